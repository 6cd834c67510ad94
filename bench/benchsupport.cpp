/*
 * Helpers shared by the benchmarks: starting a program with posix_spawnp and reaping it, timing
 * that, writing input files whole or stopping, making a private folder, and writing report PDFs
 * through the fixture writer. TimedRun wraps SpawnAndWait, so its time includes starting and
 * reaping the process. The two shell scripts take the list file as $1 and, as $2, the folder for
 * each file's script and result.
 */
#include "bench/benchsupport.h"

#include "fixtures/pdfwriter.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

// The child gets this process's environment, so TEMP or XDG_STATE_HOME set with qputenv before a
// run reaches the program.
extern char** environ;

using namespace Qt::StringLiterals;

int SpawnAndWait(const QList<QByteArray>& args, const QByteArray& stdoutPath, const QByteArray& stdinPath)
{
    std::vector<char*> argv;
    for (const QByteArray& a : args)
        argv.push_back(const_cast<char*>(a.constData()));
    // The spawn needs a null-terminated argv. Its pointers point into args' data, which stays
    // alive until the child has started.
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, stdinPath.constData(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, stdoutPath.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // Standard error always goes to the null device, so tool messages stay out of the printed
    // figures.
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int rc = ::posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0)
        return -1;
    int status = 0;
    // The wait is retried when a signal interrupts it; otherwise the child would go unreaped and
    // status would stay 0.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
}

double TimedRun(const QList<QByteArray>& args, const QByteArray& stdoutPath, const QByteArray& stdinPath,
                int* status)
{
    QElapsedTimer timer;
    timer.start();
    const int s = SpawnAndWait(args, stdoutPath, stdinPath);
    // Nanoseconds divided by 1e6: 2,500,000 ns gives 2.5 ms.
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    if (status)
        *status = s;
    return ms;
}

void WriteFileOrExit(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    // A short write counts as a failure, just as a failed open does.
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        std::exit(1);
    }
}

QString PrivateFolder(const QString& path)
{
    QDir().mkpath(path);
    // Owner-only permissions are set even when mkpath finds the folder already there.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return path;
}

QStringList WriteReportPdfs(const QString& folder, int count)
{
    QStringList files;
    for (int i = 0; i < count; ++i) {
        pdfwriter::PdfDoc doc;
        doc.info["Title"] = u"Report number %1"_s.arg(i);
        doc.info["Author"] = u"Bench"_s;
        // The day runs through 1 to 28 and the hour through 0 to 23, so i = 30 gives day 3, hour
        // 6.
        doc.info["ModDate"] = pdfwriter::PdfDate(2021, 8, 1 + i % 28, i % 24, 38, 22, u"+02'00'"_s);
        doc.pages = {{u"Page one of report %1"_s.arg(i)}, {u"Page two"_s}};
        // Numbers are padded to four digits, so i = 12 gives "doc 0012.pdf".
        files << folder + u"/doc %1.pdf"_s.arg(i, 4, 10, QChar(u'0'));
        pdfwriter::WritePdfFile(doc, files.last());
    }
    return files;
}

const char kShellLoopScript[] =
    "T=\"$2\"\n"
    "while IFS= read -r f; do\n"
    "  printf '%s\\n' \"pdfinfo -isodates '$f' > '$T/result.txt'\" > \"$T/tarnix.sh\"\n"
    "  sh \"$T/tarnix.sh\"\n"
    "  info=$(cat \"$T/result.txt\")\n"
    "done < \"$1\"\n";

const char kShellLoopReadScript[] =
    "T=\"$2\"\n"
    "while IFS= read -r f; do\n"
    "  printf '%s\\n' \"pdfinfo -isodates '$f' > '$T/result.txt'\" > \"$T/tarnix.sh\"\n"
    "  sh \"$T/tarnix.sh\"\n"
    "  while IFS= read -r line; do :; done < \"$T/result.txt\"\n"
    "done < \"$1\"\n";
