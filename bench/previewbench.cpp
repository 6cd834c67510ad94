// The whole pendrel-cli process previewing generated PDFs in template mode with J runs at once,
// against (a) a plain shell loop doing the same per file (write a one-line script, run it with sh,
// read the result), (b) xargs -P J starting pdfinfo directly per file, and (c) exiftool -Title on
// the same files where it is installed. See README.md.

#include "bench/benchsupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <cstdio>
#include <cstdlib>
#include <functional>

using namespace Qt::StringLiterals;

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int count = argc > 1 ? std::atoi(argv[1]) : 500;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 5;
    const int jobs = argc > 3 ? std::atoi(argv[3]) : std::clamp(QThread::idealThreadCount(), 1, 8);
    const QByteArray jobsText = QByteArray::number(jobs);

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

    const QByteArray cli = QByteArray(PENDREL_CLI_PATH);
    const QList<QByteArray> ours = {cli,          "--jobs",  jobsText,
                                    "--template", "%Title%", QFile::encodeName(docs)};
    const QList<QByteArray> oursOne = {cli, "--jobs", "1", "--template", "%Title%", QFile::encodeName(docs)};
    const QByteArray exiftool = QFile::encodeName(QStandardPaths::findExecutable(u"exiftool"_s));
    if (exiftool.isEmpty())
        std::printf("exiftool is not installed (Debian package libimage-exiftool-perl): (c) is left out\n\n");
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

    std::vector<double> o, o1, a, b, b1, c;
    const int methods = 6;
    for (int r = 0; r < rounds; ++r) {
        // The methods take turns, so that load from elsewhere falls on all of them alike.
        for (int turn = 0; turn < methods; ++turn) {
            switch ((turn + r) % methods) {
            case 0:
                o.push_back(TimedRun(ours));
                break;
            case 1:
                o1.push_back(TimedRun(oursOne));
                break;
            case 2:
                a.push_back(TimedRun(
                    {"/bin/sh", QFile::encodeName(loop), QFile::encodeName(list), QFile::encodeName(other)}));
                break;
            case 3:
                // J processes at a time, each pdfinfo started directly: the floor of J runs at once.
                b.push_back(TimedRun({"xargs", "-d", "\n", "-P", jobsText, "-n", "1", pdfinfo, "-isodates"},
                                     result, QFile::encodeName(list)));
                break;
            case 4: {
                QElapsedTimer timer;
                timer.start();
                for (const QString& file : files)
                    SpawnAndWait({pdfinfo, "-isodates", QFile::encodeName(file)}, result);
                b1.push_back(double(timer.nsecsElapsed()) / 1e6);
                break;
            }
            default:
                if (!exiftool.isEmpty())
                    c.push_back(TimedRun({exiftool, "-q", "-Title", "-@", QFile::encodeName(list)}, result));
            }
        }
    }
    // Other work on the machine comes and goes: the median says what a user sees, the fastest
    // round what each method costs when left alone.
    const auto report = [&](const char* what, const std::function<double(std::vector<double>)>& pick) {
        const double mo = pick(o), mo1 = pick(o1), ma = pick(a), mb = pick(b), mb1 = pick(b1);
        std::printf("preview of %d PDFs in template mode, J = %d, %s of %d rounds\n", count, jobs, what,
                    rounds);
        std::printf("pendrel-cli --jobs %-2d       %8.1f ms  %6.2f ms/file\n", jobs, mo, mo / count);
        std::printf("pendrel-cli --jobs 1        %8.1f ms  %6.2f ms/file\n", mo1, mo1 / count);
        std::printf("(a) shell loop              %8.1f ms  %6.2f ms/file\n", ma, ma / count);
        std::printf("(b) xargs -P %-2d pdfinfo     %8.1f ms  %6.2f ms/file\n", jobs, mb, mb / count);
        std::printf("(b1) pdfinfo one at a time  %8.1f ms  %6.2f ms/file\n", mb1, mb1 / count);
        if (!c.empty()) {
            const double mc = pick(c);
            std::printf("(c) exiftool -Title         %8.1f ms  %6.2f ms/file\n", mc, mc / count);
            std::printf("pendrel-cli / (c)  = %.2f\n", mo / mc);
        }
        std::printf("pendrel-cli / (a)  = %.2f   (aim <= 0.55)\n", mo / ma);
        std::printf("pendrel-cli / (b)  = %.2f   (aim <= 1.30)\n", mo / mb);
        std::printf("--jobs 1 / (a)     = %.2f\n", mo1 / ma);
        std::printf("--jobs 1 / (b1)    = %.2f\n\n", mo1 / mb1);
    };
    report("median", Median);
    report("fastest", [](std::vector<double> v) { return *std::min_element(v.begin(), v.end()); });
    return 0;
}
