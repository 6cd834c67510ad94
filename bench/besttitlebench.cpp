// The cost of the best title: the whole pendrel-cli process previewing a folder of real PDFs with
// "%BestTitle%" against the same preview with "%Title%", each round a fresh process (no cache
// carried over). See README.md.

#include "bench/benchsupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <cstdio>
#include <cstdlib>
#include <sys/resource.h>

using namespace Qt::StringLiterals;

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : qEnvironmentVariable("PENDREL_CORPUS");
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 5;
    const int jobs = argc > 3 ? std::atoi(argv[3]) : std::clamp(QThread::idealThreadCount(), 1, 8);
    if (folder.isEmpty() || !QDir(folder).exists()) {
        std::fprintf(stderr, "usage: pendrel-bench-besttitle FOLDER-OF-PDFS [rounds=5] [jobs]\n"
                             "(or set PENDREL_CORPUS to the folder)\n");
        return 2;
    }
    const int count = int(QDir(folder).entryList({u"*.pdf"_s}, QDir::Files).size());

    QTemporaryDir scratch;
    qputenv("TEMP", QFile::encodeName(PrivateFolder(scratch.path() + u"/temp"_s)));
    const QByteArray cli = QByteArray(PENDREL_CLI_PATH);
    const QByteArray jobsText = QByteArray::number(jobs);
    const auto run = [&](const QByteArray& nameTemplate, const QByteArray& j) {
        return QList<QByteArray>{cli, "--jobs", j, "--template", nameTemplate, QFile::encodeName(folder)};
    };

    // Wall time and the processor time of the whole process tree: on a shared machine the second
    // moves far less with load from elsewhere.
    struct Times
    {
        std::vector<double> wall, cpu;
    };
    const auto childCpuMs = [] {
        rusage u{};
        getrusage(RUSAGE_CHILDREN, &u);
        return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
    };
    const auto timed = [&](Times& t, const QList<QByteArray>& args) {
        const double before = childCpuMs();
        t.wall.push_back(TimedRun(args));
        t.cpu.push_back(childCpuMs() - before);
    };
    Times title, best, title1, best1;
    for (int r = 0; r < rounds; ++r) {
        // The four take turns, so that load from elsewhere falls on all of them alike.
        for (int turn = 0; turn < 4; ++turn) {
            switch ((turn + r) % 4) {
            case 0: timed(title, run("%Title%", jobsText)); break;
            case 1: timed(best, run("%BestTitle%", jobsText)); break;
            case 2: timed(title1, run("%Title%", "1")); break;
            default: timed(best1, run("%BestTitle%", "1")); break;
            }
        }
    }
    std::printf("preview of %d PDFs in %s, median of %d rounds (wall, processor)\n", count, qPrintable(folder),
                rounds);
    std::printf("--jobs %-2d %%Title%%      %8.1f ms %8.1f ms\n", jobs, Median(title.wall), Median(title.cpu));
    std::printf("--jobs %-2d %%BestTitle%%  %8.1f ms %8.1f ms\n", jobs, Median(best.wall), Median(best.cpu));
    std::printf("--jobs 1  %%Title%%      %8.1f ms %8.1f ms\n", Median(title1.wall), Median(title1.cpu));
    std::printf("--jobs 1  %%BestTitle%%  %8.1f ms %8.1f ms\n", Median(best1.wall), Median(best1.cpu));
    std::printf("%%BestTitle%% / %%Title%%, --jobs %d = %.2f (processor %.2f)   (aim <= 2.0)\n", jobs,
                Median(best.wall) / Median(title.wall), Median(best.cpu) / Median(title.cpu));
    std::printf("%%BestTitle%% / %%Title%%, --jobs 1 = %.2f (processor %.2f)   (aim <= 2.0)\n",
                Median(best1.wall) / Median(title1.wall), Median(best1.cpu) / Median(title1.cpu));
    return 0;
}
