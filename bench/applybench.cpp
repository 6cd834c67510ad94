// The whole pendrel-cli process applying a plan of many renames, against a whole python3 process
// looping over the same plan with the same two tests and os.rename. See README.md.

#include "bench/benchsupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>

using namespace Qt::StringLiterals;

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // The plan size and the round count come from the first two arguments; atoi gives 0 for text
    // that is not a number.
    const int count = argc > 1 ? std::atoi(argv[1]) : 10000;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 5;

    QTemporaryDir scratch;
    const QString docs = scratch.path() + u"/docs"_s;
    QDir().mkpath(docs);
    QByteArray forward;
    QByteArray back;
    for (int i = 0; i < count; ++i) {
        // Numbers are padded to five digits, so i = 7 gives "scan 00007.pdf" and "00007
        // Invoice.pdf"; the back plan lists the same pairs with source and target swapped, one
        // tab-separated pair per line.
        const QByteArray a = QFile::encodeName(docs + u"/scan %1.pdf"_s.arg(i, 5, 10, QChar(u'0')));
        const QByteArray b = QFile::encodeName(docs + u"/%1 Invoice.pdf"_s.arg(i, 5, 10, QChar(u'0')));
        // Only the scan names are written, so the forward plan's sources exist and its targets do
        // not; the python script's two tests then let every rename through.
        WriteFileOrExit(QFile::decodeName(a), "%PDF-1.4\n");
        forward += a + '\t' + b + '\n';
        back += b + '\t' + a + '\n';
    }
    const QString forwardPlan = scratch.path() + u"/forward.tsv"_s;
    const QString backPlan = scratch.path() + u"/back.tsv"_s;
    WriteFileOrExit(forwardPlan, forward);
    WriteFileOrExit(backPlan, back);
    const QString script = scratch.path() + u"/apply.py"_s;
    WriteFileOrExit(script, "import os, sys\n"
                            "with open(sys.argv[1], encoding='utf-8') as plan:\n"
                            "    for line in plan:\n"
                            "        line = line.rstrip('\\n')\n"
                            "        if not line:\n"
                            "            continue\n"
                            "        src, dst = line.split('\\t')\n"
                            "        if os.path.isfile(src) and not os.path.isfile(dst):\n"
                            "            os.rename(src, dst)\n");

    // The undo records go to the scratch folder, never to the user's own.
    qputenv("XDG_STATE_HOME", QFile::encodeName(scratch.path() + u"/state"_s));
    const QByteArray cli = QByteArray(PENDREL_CLI_PATH);
    // Any nonzero status ends the whole benchmark, since a failed apply or undo would leave the
    // files where the next run cannot find them; the first argument names the run in the message.
    const auto ours = [&](const QList<QByteArray>& args) {
        int status = 0;
        QList<QByteArray> all{cli};
        all += args;
        const double ms = TimedRun(all, "/dev/null", "/dev/null", &status);
        if (status != 0) {
            std::fprintf(stderr, "pendrel-cli %s failed (status %d)\n", args.first().constData(), status);
            std::exit(1);
        }
        return ms;
    };
    // The python run's status is not checked; only its time is kept.
    const auto python = [&](const QString& plan) {
        return TimedRun({"python3", QFile::encodeName(script), QFile::encodeName(plan)});
    };
    const auto allAt = [&](const char* name) {
        return QFile::exists(docs + u"/"_s + QString::fromLatin1(name));
    };

    // Each round: our --apply (undo record on) and our --undo of it, the python loop there and
    // back; who goes first changes every round.
    std::vector<double> applied, undone, there, returned;
    for (int r = 0; r < rounds; ++r) {
        const auto oursBoth = [&] {
            applied.push_back(ours({"--apply", QFile::encodeName(forwardPlan)}));
            // This must put the files back under their scan names, or the python forward plan that
            // follows finds no sources and its tests skip every pair.
            undone.push_back(ours({"--undo"}));
        };
        const auto pythonBoth = [&] {
            there.push_back(python(forwardPlan));
            returned.push_back(python(backPlan));
        };
        // Even rounds run ours first and odd rounds run python first; with 5 rounds, ours leads in
        // rounds 0, 2 and 4.
        if (r % 2 == 0) {
            oursBoth();
            pythonBoth();
        } else {
            pythonBoth();
            oursBoth();
        }
    }
    // Only the first and last files are looked for, and the last one's name is built from count,
    // so 10000 gives "scan 09999.pdf". Whichever method runs last in the final round, python's
    // back plan or --undo, should leave every file under its scan name.
    if (!allAt("scan 00000.pdf") || !allAt(qPrintable(u"scan %1.pdf"_s.arg(count - 1, 5, 10, QChar(u'0'))))) {
        std::fprintf(stderr, "the renames did not all happen\n");
        return 1;
    }
    const auto fastest = [](const std::vector<double>& v) {
        // The smallest time is the round least disturbed by other load on the machine.
        return *std::min_element(v.begin(), v.end());
    };
    std::printf("%d renames with the undo record on, median of %d rounds (fastest in brackets)\n", count,
                rounds);
    // Median sorts a copy and takes the middle element; for an even count it takes the upper of
    // the two middle values.
    std::printf("pendrel-cli --apply (whole process) %8.1f ms (%.1f)\n", Median(applied), fastest(applied));
    std::printf("pendrel-cli --undo  (whole process) %8.1f ms (%.1f)\n", Median(undone), fastest(undone));
    std::printf("python3 loop there (whole process)  %8.1f ms (%.1f)\n", Median(there), fastest(there));
    std::printf("python3 loop back  (whole process)  %8.1f ms (%.1f)\n", Median(returned), fastest(returned));
    // A ratio above 1 means pendrel-cli is slower; medians of 1200 and 1000 ms give 1.20, exactly
    // at the aim.
    std::printf("--apply / python3 = %.2f (%.2f)   (aim <= 1.20)\n", Median(applied) / Median(there),
                fastest(applied) / fastest(there));
    std::printf("--undo  / python3 = %.2f (%.2f)   (aim <= 1.20)\n", Median(undone) / Median(returned),
                fastest(undone) / fastest(returned));
    return 0;
}
