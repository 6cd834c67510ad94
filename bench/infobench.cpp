// Reads the document information of many generated PDFs three ways and prints the times:
// through ReadDocumentInfo (the program's whole per-file work in template mode), through a plain
// shell loop, and through pdfinfo started directly. See README.md.

#include "bench/benchsupport.h"
#include "common/events.h"
#include "engine/tools/pdftools.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

// Times ReadDocumentInfo over the files with one shared ToolRun. It counts the titles that come
// back non-empty and warns when fewer than all do; the warning is printed after the time is taken,
// so it costs nothing.
double Ours(const QStringList& files)
{
    QElapsedTimer timer;
    timer.start();
    ToolRun run;
    int titled = 0;
    for (const QString& file : files) {
        const Result<DocumentInfo> info = ReadDocumentInfo(file, run);
        titled += info && !info->title.isEmpty();
        // RemoveToolFiles runs after every file, as it would after each template row, so each file
        // pays for whatever this clears; the loop after the table times that share on its own.
        RemoveToolFiles(ToolFiles::TemplateRowAdded);
    }
    const double ms = timer.nsecsElapsed() / 1e6;
    if (titled != files.size())
        std::fprintf(stderr, "only %d of %d titles read\n", titled, int(files.size()));
    return ms;
}

// The whole sh process is timed, including the sh and pdfinfo it starts for every path in list;
// temp becomes the script's $2, where it writes tarnix.sh and result.txt.
double ShellLoop(const QString& loop, const QString& list, const QString& temp)
{
    return TimedRun({"/bin/sh", QFile::encodeName(loop), QFile::encodeName(list), QFile::encodeName(temp)});
}

double Direct(const QStringList& files, const QString& temp)
{
    // pdfinfo is looked up on the path once, before the timer starts, so the search is not
    // counted.
    const QByteArray tool = QFile::encodeName(QStandardPaths::findExecutable(u"pdfinfo"_s));
    const QByteArray result = QFile::encodeName(temp + u"/result.txt"_s);
    QElapsedTimer timer;
    timer.start();
    qsizetype bytes = 0;
    for (const QString& file : files) {
        // Each file's output goes to result.txt and is read back inside the timed loop, matching
        // the shell loop's own read of the result.
        SpawnAndWait({tool, "-isodates", QFile::encodeName(file)}, result);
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
    // Whatever calls the hook makes this process handle its pending Qt events.
    SetEventHook([] { QCoreApplication::processEvents(); });
    const int count = argc > 1 ? std::atoi(argv[1]) : 300;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 5;

    QTemporaryDir scratch;
    const QString temp = PrivateFolder(scratch.path() + u"/temp"_s);
    // TEMP names the private folder, set before any tool work starts. The shell loops and Direct
    // write into "other" instead, so their result.txt and tarnix.sh never share a folder with
    // ours.
    qputenv("TEMP", QFile::encodeName(temp));
    const QString other = scratch.path() + u"/other"_s;
    QDir().mkpath(other);

    const QStringList files = WriteReportPdfs(scratch.path(), count);
    const QString list = scratch.path() + u"/list"_s;
    const QString loop = scratch.path() + u"/loop.sh"_s;
    WriteFileOrExit(loop, kShellLoopScript);
    const QString loopRead = scratch.path() + u"/loopread.sh"_s;
    WriteFileOrExit(loopRead, kShellLoopReadScript);

    // The tool is checked before any timing, so a missing pdfinfo stops with its reason instead of
    // printing times for empty titles.
    const Result<void> check = CheckTool(Tool::Info);
    if (!check) {
        std::fprintf(stderr, "%s\n", qPrintable(check.failure().reason));
        return 1;
    }
    // Chunks of files, the methods taking turns on each, so that load from elsewhere on the
    // machine falls on all of them alike.
    const int chunk = 20;
    std::vector<double> ours, shell, shellRead, direct;
    for (int r = 0; r < rounds; ++r) {
        double o = 0, a = 0, a2 = 0, b = 0;
        for (int first = 0; first < count; first += chunk) {
            // With count 300 and chunk 20 there are 15 chunks; mid gives a short last chunk when
            // count is not a multiple of 20, so 310 ends with 10 files.
            const QStringList part = files.mid(first, chunk);
            QFile f(list);
            f.open(QIODevice::WriteOnly);
            // The list holds only this chunk's paths, one per line, and the final newline lets
            // read -r return the last path too.
            f.write(part.join(u'\n').toUtf8() + '\n');
            f.close();
            for (int turn = 0; turn < 4; ++turn) {
                // The order rotates with the chunk index: chunk 0 starts with Ours, chunk 1 with
                // the shell loop, chunk 2 with the read loop, and chunk 3 with Direct.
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
        // Each round's time is the sum over all chunks, and the median is taken across rounds;
        // with 5 rounds it is the third of the sorted totals.
        ours.push_back(o);
        shell.push_back(a);
        shellRead.push_back(a2);
        direct.push_back(b);
    }
    const double o = Median(ours), a = Median(shell), b = Median(direct);
    std::printf("%d files, median of %d rounds\n", count, rounds);
    std::printf("ReadDocumentInfo  %8.1f ms  %6.2f ms/file\n", o, o / count);
    std::printf("(a) shell loop    %8.1f ms  %6.2f ms/file\n", a, a / count);
    const double a2 = Median(shellRead);
    std::printf("(a') loop, read   %8.1f ms  %6.2f ms/file\n", a2, a2 / count);
    std::printf("(b) direct        %8.1f ms  %6.2f ms/file\n", b, b / count);
    // The share of the per-file tool copy into T and its removal.
    QElapsedTimer copyTimer;
    copyTimer.start();
    // This runs after all measurements and outside them, count times, to give the tool copy's
    // share per file.
    for (int i = 0; i < count; ++i) {
        EnsureTool(Tool::Info);
        RemoveToolFiles(ToolFiles::TemplateRowAdded);
    }
    std::printf("tool copy+remove  %8.1f ms  %6.3f ms/file\n", copyTimer.nsecsElapsed() / 1e6,
                copyTimer.nsecsElapsed() / 1e6 / count);
    // Below 1 means ReadDocumentInfo is faster; 800 ms against 1000 ms gives 0.80, exactly at the
    // aim.
    std::printf("ours / (a) = %.2f   (aim <= 0.80)\n", o / a);
    std::printf("ours / (a') = %.2f\n", o / a2);
    std::printf("ours / (b) = %.2f   (aim <= 1.25)\n", o / b);
    return 0;
}
