// The whole pendrel-cli process previewing generated PDFs in template mode, against (a) a plain
// shell loop doing the same per file (write a one-line script, run it with sh, read the result)
// and (b) pdfinfo started directly per file with its output into a file. See README.md.

#include "bench/benchsupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <functional>

using namespace Qt::StringLiterals;

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int count = argc > 1 ? std::atoi(argv[1]) : 500;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 5;

    QTemporaryDir scratch;
    const QString docs = scratch.path() + u"/docs"_s;
    QDir().mkpath(docs);
    qputenv("TEMP", QFile::encodeName(PrivateFolder(scratch.path() + u"/temp"_s)));
    const QString other = PrivateFolder(scratch.path() + u"/other"_s);

    const QStringList files = WriteReportPdfs(docs, count);
    const QString list = scratch.path() + u"/list"_s;
    WriteFileOrExit(list, files.join(u'\n').toUtf8() + '\n');
    const QString loop = scratch.path() + u"/loop.sh"_s;
    WriteFileOrExit(loop, kShellLoopScript);
    const QString loopRead = scratch.path() + u"/loopread.sh"_s;
    WriteFileOrExit(loopRead, kShellLoopReadScript);

    const QByteArray cli = QByteArray(PENDREL_CLI_PATH);
    const QList<QByteArray> ours = {cli, "--template", "%Title%", QFile::encodeName(docs)};
    const QByteArray pdfinfo = QFile::encodeName(QStandardPaths::findExecutable(u"pdfinfo"_s));
    const QByteArray result = QFile::encodeName(other + u"/result.txt"_s);

    // One run to check that the program really names every file.
    const QString out = scratch.path() + u"/out.tsv"_s;
    int status = 0;
    TimedRun(ours, QFile::encodeName(out), "/dev/null", &status);
    QFile check(out);
    check.open(QIODevice::ReadOnly);
    const QString rows = QString::fromUtf8(check.readAll());
    int titled = 0;
    for (int i = 0; i < count; ++i)
        titled += rows.contains(u"/Report number %1.pdf\n"_s.arg(i));
    if (status != 0 || titled != count) {
        std::fprintf(stderr, "pendrel-cli named %d of %d files by their titles (status %d)\n", titled, count,
                     status);
        return 1;
    }

    std::vector<double> o, a, a2, b;
    for (int r = 0; r < rounds; ++r) {
        // The methods take turns, so that load from elsewhere falls on all of them alike.
        for (int turn = 0; turn < 4; ++turn) {
            switch ((turn + r) % 4) {
            case 0:
                o.push_back(TimedRun(ours));
                break;
            case 1:
                a.push_back(TimedRun(
                    {"/bin/sh", QFile::encodeName(loop), QFile::encodeName(list), QFile::encodeName(other)}));
                break;
            case 2:
                a2.push_back(TimedRun({"/bin/sh", QFile::encodeName(loopRead), QFile::encodeName(list),
                                       QFile::encodeName(other)}));
                break;
            default: {
                QElapsedTimer timer;
                timer.start();
                qsizetype bytes = 0;
                for (const QString& file : files) {
                    SpawnAndWait({pdfinfo, "-isodates", QFile::encodeName(file)}, result);
                    QFile f(QFile::decodeName(result));
                    f.open(QIODevice::ReadOnly);
                    bytes += f.readAll().size();
                }
                b.push_back(double(timer.nsecsElapsed()) / 1e6);
            }
            }
        }
    }
    // Other work on the machine comes and goes: the median says what a user sees, the fastest
    // round what each method costs when left alone.
    const auto report = [&](const char* what, const std::function<double(std::vector<double>)>& pick) {
        const double mo = pick(o), ma = pick(a), ma2 = pick(a2), mb = pick(b);
        std::printf("preview of %d PDFs in template mode, %s of %d rounds\n", count, what, rounds);
        std::printf("pendrel-cli (whole process) %8.1f ms  %6.2f ms/file\n", mo, mo / count);
        std::printf("(a) shell loop              %8.1f ms  %6.2f ms/file\n", ma, ma / count);
        std::printf("(a') shell loop, read       %8.1f ms  %6.2f ms/file\n", ma2, ma2 / count);
        std::printf("(b) pdfinfo directly        %8.1f ms  %6.2f ms/file\n", mb, mb / count);
        std::printf("pendrel-cli / (a)  = %.2f   (aim <= 0.80)\n", mo / ma);
        std::printf("pendrel-cli / (a') = %.2f\n", mo / ma2);
        std::printf("pendrel-cli / (b)  = %.2f   (aim <= 1.25)\n\n", mo / mb);
    };
    report("median", Median);
    report("fastest", [](std::vector<double> v) { return *std::min_element(v.begin(), v.end()); });
    return 0;
}
