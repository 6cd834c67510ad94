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
    const int count = argc > 1 ? std::atoi(argv[1]) : 10000;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 5;

    QTemporaryDir scratch;
    const QString docs = scratch.path() + u"/docs"_s;
    QDir().mkpath(docs);
    QByteArray forward;
    QByteArray back;
    for (int i = 0; i < count; ++i) {
        const QByteArray a = QFile::encodeName(docs + u"/scan %1.pdf"_s.arg(i, 5, 10, QChar(u'0')));
        const QByteArray b = QFile::encodeName(docs + u"/%1 Invoice.pdf"_s.arg(i, 5, 10, QChar(u'0')));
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

    const QByteArray cli = QByteArray(PENDREL_CLI_PATH);
    const auto ours = [&](const QString& plan) {
        int status = 0;
        const double ms =
            TimedRun({cli, "--apply", QFile::encodeName(plan)}, "/dev/null", "/dev/null", &status);
        if (status != 0) {
            std::fprintf(stderr, "pendrel-cli --apply failed (status %d)\n", status);
            std::exit(1);
        }
        return ms;
    };
    const auto python = [&](const QString& plan) {
        return TimedRun({"python3", QFile::encodeName(script), QFile::encodeName(plan)});
    };
    const auto allAt = [&](const char* name) {
        return QFile::exists(docs + u"/"_s + QString::fromLatin1(name));
    };

    std::vector<double> o, p;
    for (int r = 0; r < rounds; ++r) {
        // Each renames the whole folder one way; who goes first changes every round.
        if (r % 2 == 0) {
            o.push_back(ours(forwardPlan));
            p.push_back(python(backPlan));
        } else {
            p.push_back(python(forwardPlan));
            o.push_back(ours(backPlan));
        }
    }
    if (!allAt("scan 00000.pdf") || !allAt(qPrintable(u"scan %1.pdf"_s.arg(count - 1, 5, 10, QChar(u'0'))))) {
        std::fprintf(stderr, "the renames did not all happen\n");
        return 1;
    }
    const double mo = Median(o), mp = Median(p);
    std::printf("--apply of %d renames, median of %d rounds\n", count, rounds);
    std::printf("pendrel-cli --apply (whole process) %8.1f ms\n", mo);
    std::printf("python3 loop (whole process)        %8.1f ms\n", mp);
    std::printf("pendrel-cli / python3 = %.2f   (aim <= 1.20)\n", mo / mp);
    const double fo = *std::min_element(o.begin(), o.end()), fp = *std::min_element(p.begin(), p.end());
    std::printf("fastest rounds: %.1f ms against %.1f ms, ratio %.2f\n", fo, fp, fo / fp);
    return 0;
}
