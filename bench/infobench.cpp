// Reads the document information of many generated PDFs three ways and prints the times:
// through ReadDocumentInfo (the program's whole per-file work in template mode), through a plain
// shell loop, and through pdfinfo started directly. See README.md.

#include "common/events.h"
#include "engine/pdftools.h"
#include "fixtures/pdfwriter.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

using namespace Qt::StringLiterals;

namespace {

int Spawn(const QList<QByteArray>& args, const QByteArray& stdoutPath = {})
{
    std::vector<char*> argv;
    for (const QByteArray& a : args)
        argv.push_back(const_cast<char*>(a.constData()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!stdoutPath.isEmpty())
        posix_spawn_file_actions_addopen(&actions, 1, stdoutPath.constData(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0600);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int rc = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0)
        return -1;
    int status = 0;
    ::waitpid(pid, &status, 0);
    return status;
}

double Ours(const QStringList& files)
{
    QElapsedTimer timer;
    timer.start();
    ToolRun run;
    int titled = 0;
    for (const QString& file : files) {
        titled += !ReadDocumentInfo(file, run).title.isEmpty();
        RemoveToolFiles(ToolFiles::TemplateRowAdded);
    }
    const double ms = timer.nsecsElapsed() / 1e6;
    if (titled != files.size())
        std::fprintf(stderr, "only %d of %d titles read\n", titled, int(files.size()));
    return ms;
}

double ShellLoop(const QString& loop, const QString& list, const QString& temp)
{
    QElapsedTimer timer;
    timer.start();
    Spawn({"/bin/sh", QFile::encodeName(loop), QFile::encodeName(list), QFile::encodeName(temp)});
    return timer.nsecsElapsed() / 1e6;
}

double Direct(const QStringList& files, const QString& temp)
{
    const QByteArray tool = QFile::encodeName(QStandardPaths::findExecutable(u"pdfinfo"_s));
    const QByteArray result = QFile::encodeName(temp + u"/result.txt"_s);
    QElapsedTimer timer;
    timer.start();
    qsizetype bytes = 0;
    for (const QString& file : files) {
        Spawn({tool, "-isodates", QFile::encodeName(file)}, result);
        QFile out(QFile::decodeName(result));
        out.open(QIODevice::ReadOnly);
        bytes += out.readAll().size();
    }
    return timer.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    SetEventHook([] { QCoreApplication::processEvents(); });
    const int count = argc > 1 ? std::atoi(argv[1]) : 300;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 5;

    QTemporaryDir scratch;
    const QString temp = scratch.path() + u"/temp"_s;
    QDir().mkpath(temp);
    QFile::setPermissions(temp, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("TEMP", QFile::encodeName(temp));
    const QString other = scratch.path() + u"/other"_s;
    QDir().mkpath(other);

    QStringList files;
    for (int i = 0; i < count; ++i) {
        pdfwriter::PdfDoc doc;
        doc.info["Title"] = u"Report number %1"_s.arg(i);
        doc.info["Author"] = u"Bench"_s;
        doc.info["ModDate"] = pdfwriter::PdfDate(2021, 8, 1 + i % 28, i % 24, 38, 22, u"+02'00'"_s);
        doc.pages = {{u"Page one of report %1"_s.arg(i)}, {u"Page two"_s}};
        files << scratch.path() + u"/doc %1.pdf"_s.arg(i, 4, 10, QChar(u'0'));
        pdfwriter::WritePdfFile(doc, files.last());
    }
    const QString list = scratch.path() + u"/list"_s;
    // What a user would write: a one-line script per file, run with sh, its result read back.
    const QString loop = scratch.path() + u"/loop.sh"_s;
    {
        QFile f(loop);
        f.open(QIODevice::WriteOnly);
        f.write("T=\"$2\"\n"
                "while IFS= read -r f; do\n"
                "  printf '%s\\n' \"pdfinfo -isodates '$f' > '$T/result.txt'\" > \"$T/tarnix.sh\"\n"
                "  sh \"$T/tarnix.sh\"\n"
                "  info=$(cat \"$T/result.txt\")\n"
                "done < \"$1\"\n");
    }

    // The same loop reading the result with the shell's own read: no process for the reading.
    const QString loopRead = scratch.path() + u"/loopread.sh"_s;
    {
        QFile f(loopRead);
        f.open(QIODevice::WriteOnly);
        f.write("T=\"$2\"\n"
                "while IFS= read -r f; do\n"
                "  printf '%s\\n' \"pdfinfo -isodates '$f' > '$T/result.txt'\" > \"$T/tarnix.sh\"\n"
                "  sh \"$T/tarnix.sh\"\n"
                "  while IFS= read -r line; do :; done < \"$T/result.txt\"\n"
                "done < \"$1\"\n");
    }

    const QString check = CheckTool(Tool::Info).message;
    if (!check.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(check));
        return 1;
    }
    // Chunks of files, the methods taking turns on each, so that load from elsewhere on the
    // machine falls on all of them alike.
    const int chunk = 20;
    std::vector<double> ours, shell, shellRead, direct;
    for (int r = 0; r < rounds; ++r) {
        double o = 0, a = 0, a2 = 0, b = 0;
        for (int first = 0; first < count; first += chunk) {
            const QStringList part = files.mid(first, chunk);
            QFile f(list);
            f.open(QIODevice::WriteOnly);
            f.write(part.join(u'\n').toUtf8() + '\n');
            f.close();
            for (int turn = 0; turn < 4; ++turn) {
                switch ((turn + first / chunk) % 4) {
                case 0:
                    o += Ours(part);
                    break;
                case 1:
                    a += ShellLoop(loop, list, other);
                    break;
                case 2:
                    a2 += ShellLoop(loopRead, list, other);
                    break;
                default:
                    b += Direct(part, other);
                }
            }
        }
        ours.push_back(o);
        shell.push_back(a);
        shellRead.push_back(a2);
        direct.push_back(b);
    }
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    const double o = median(ours), a = median(shell), b = median(direct);
    std::printf("%d files, median of %d rounds\n", count, rounds);
    std::printf("ReadDocumentInfo  %8.1f ms  %6.2f ms/file\n", o, o / count);
    std::printf("(a) shell loop    %8.1f ms  %6.2f ms/file\n", a, a / count);
    const double a2 = median(shellRead);
    std::printf("(a') loop, read   %8.1f ms  %6.2f ms/file\n", a2, a2 / count);
    std::printf("(b) direct        %8.1f ms  %6.2f ms/file\n", b, b / count);
    // The share of the per-file tool copy into T and its removal.
    QElapsedTimer copyTimer;
    copyTimer.start();
    for (int i = 0; i < count; ++i) {
        EnsureTool(Tool::Info);
        RemoveToolFiles(ToolFiles::TemplateRowAdded);
    }
    std::printf("tool copy+remove  %8.1f ms  %6.3f ms/file\n", copyTimer.nsecsElapsed() / 1e6,
                copyTimer.nsecsElapsed() / 1e6 / count);
    std::printf("ours / (a) = %.2f   (aim <= 0.80)\n", o / a);
    std::printf("ours / (a') = %.2f\n", o / a2);
    std::printf("ours / (b) = %.2f   (aim <= 1.25)\n", o / b);
    return 0;
}
