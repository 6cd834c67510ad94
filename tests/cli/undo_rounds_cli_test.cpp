// Undo with the real pendrel-cli: blocked, resumed, stopped by signals, and every file back home.

#include "common/filehelpers.h"
#include "engine/journal/journal.h"
#include "engine/plan/planformat.h"
#include "tests/cli/clirun.h"
#include "tests/support/pdffiles.h"
#include "tests/support/qstringprint.h"
#include "tests/support/scratch.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QThread>
#include <csignal>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <random>
#include <vector>

using namespace Qt::StringLiterals;

namespace {
QStringList Records(const ScratchCli& cli)
{
    return QDir(cli.journal()).entryList({u"*.tsv"_s}, QDir::Files, QDir::Name);
}

// Rows of a record so far: one line per renamed file after its identity line.
int RecordRows(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    int rows = 0;
    const QList<QByteArray> lines = f.readAll().split('\n');
    for (const QByteArray& line : lines)
        rows += !line.isEmpty() && !line.startsWith('#');
    return rows;
}

constexpr char kNothingToUndo[] = "There are no renames to undo.\n";

// --- The cases a careful user tried, each as steps on a scratch folder ---------------------------

enum class Op
{
    Write,   // a: name, b: contents
    Pdf,     // a: name, b: title; its contents are remembered under the name
    Apply,   // a: plan rows "from>to;from>to"
    Execute, // a: arguments separated by '|'
    Move,    // a: from, b: to
    Undo,    // a: ID of the pass made by that step (empty: the newest), b: what stderr holds
};

struct Step
{
    Op op;
    const char* a;
    const char* b = "";
    int code = 0;
};

struct UndoCase
{
    const char* name;
    std::vector<Step> steps;
    // name=contents, or name=@name for the PDF first made under that name; "-" for no file.
    std::vector<std::pair<const char*, const char*>> after;
};

void PrintTo(const UndoCase& c, std::ostream* os)
{
    *os << c.name;
}

const std::vector<UndoCase> kUndoCases = {
    {"ResumedUndoOfASwap",
     {{Op::Write, "a.pdf", "A"},
      {Op::Write, "b.pdf", "B"},
      {Op::Write, "c.pdf", "C"},
      {Op::Apply, "a.pdf>t.pdf;b.pdf>a.pdf;t.pdf>b.pdf;c.pdf>d.pdf"},
      {Op::Write, "c.pdf", "newcomer"},
      {Op::Undo, "", "the old name is taken by now", 1},
      {Op::Move, "c.pdf", "aside.pdf"},
      {Op::Undo, "", "Done.\n"},
      {Op::Undo, "", kNothingToUndo, 1}},
     {{"a.pdf", "A"},
      {"b.pdf", "B"},
      {"c.pdf", "C"},
      {"aside.pdf", "newcomer"},
      {"t.pdf", "-"},
      {"d.pdf", "-"}}},
    {"RenumberingChain",
     {{Op::Pdf, "z.pdf", "Zed"},
      {Op::Pdf, "003.pdf", "Three"},
      {Op::Pdf, "004.pdf", "Four"},
      {Op::Pdf, "005.pdf", "Five"},
      {Op::Execute, "--template|%No:000%|--execute|z.pdf|003.pdf|004.pdf|005.pdf"},
      {Op::Write, "z.pdf", "newcomer"},
      {Op::Undo, "", "the old name is taken by now", 1},
      {Op::Move, "z.pdf", "aside.pdf"},
      {Op::Undo, "", "Done.\n"},
      {Op::Undo, "", kNothingToUndo, 1}},
     {{"z.pdf", "@z.pdf"},
      {"003.pdf", "@003.pdf"},
      {"004.pdf", "@004.pdf"},
      {"005.pdf", "@005.pdf"},
      {"001.pdf", "-"},
      {"002.pdf", "-"},
      {"aside.pdf", "newcomer"}}},
    {"UndoByIdOfAnOlderPassWhoseNewNameWasReused",
     {{Op::Write, "a.pdf", "A"},
      {Op::Write, "z.pdf", "Z"},
      {Op::Apply, "a.pdf>Invoice.pdf"},
      {Op::Apply, "Invoice.pdf>Invoice-2021.pdf"},
      {Op::Apply, "z.pdf>Invoice.pdf"},
      {Op::Undo, "2", "Invoice.pdf is another file now", 1},
      {Op::Undo, "", "Done.\n"},
      {Op::Undo, "", "Done.\n"},
      {Op::Undo, "", "Done.\n"},
      {Op::Undo, "", kNothingToUndo, 1}},
     {{"a.pdf", "A"}, {"z.pdf", "Z"}, {"Invoice.pdf", "-"}, {"Invoice-2021.pdf", "-"}}},
    // A name longer than the file system allows fails the rename, for root as well.
    {"APassWhoseRenamesAllFailedIsNoPassToUndo",
     {{Op::Write, "a.pdf", "A"},
      {Op::Write, "b.pdf", "B"},
      {Op::Apply, "a.pdf>x.pdf"},
      {Op::Apply, "b.pdf>@long"},
      {Op::Undo, "", "Done.\n"},
      {Op::Undo, "", kNothingToUndo, 1}},
     {{"a.pdf", "A"}, {"b.pdf", "B"}, {"x.pdf", "-"}}},
};

class CliUndoCases : public ::testing::TestWithParam<UndoCase>
{
};

TEST_P(CliUndoCases, EndWithEveryFileUnderItsOwnOldNameOrKeptWithItsReason)
{
    Scratch s;
    ScratchCli cli(s);
    const UndoCase& c = GetParam();
    const auto path = [&](const char* name) {
        const QString n = QString::fromUtf8(name);
        return s.file(n == u"@long"_s ? QString(300, u'x') + u".pdf"_s : n);
    };
    QMap<QString, QByteArray> pdfs;
    QMap<int, QString> passOfStep;
    for (int i = 0; i < int(c.steps.size()); ++i) {
        const Step& st = c.steps[size_t(i)];
        SCOPED_TRACE(i);
        switch (st.op) {
        case Op::Write:
            s.write(QString::fromUtf8(st.a), st.b);
            break;
        case Op::Pdf:
            pdfs.insert(QString::fromUtf8(st.a),
                        FileContents(MakeTextPdf(s, QString::fromUtf8(st.a), QString::fromUtf8(st.b))));
            break;
        case Op::Move:
            ASSERT_TRUE(QFile::rename(path(st.a), path(st.b)));
            break;
        case Op::Apply:
        case Op::Execute: {
            const QStringList before = Records(cli);
            CliRun r;
            if (st.op == Op::Apply) {
                QString plan;
                for (const QString& row : QString::fromUtf8(st.a).split(u';')) {
                    const QStringList ends = row.split(u'>');
                    plan +=
                        FormatPlanRow(path(ends[0].toUtf8().constData()), path(ends[1].toUtf8().constData()));
                }
                r = cli.run({u"--apply"_s, u"-"_s}, plan.toUtf8());
            } else {
                r = cli.run(QString::fromUtf8(st.a).split(u'|'));
            }
            for (const QString& name : Records(cli))
                if (!before.contains(name))
                    passOfStep.insert(i, name.chopped(4));
            // Every rename failing is the one pass expected to fail.
            EXPECT_EQ(r.code, passOfStep.contains(i) ? 0 : 1) << r.err.toStdString();
            break;
        }
        case Op::Undo: {
            QStringList args{u"--undo"_s};
            if (*st.a) {
                ASSERT_TRUE(passOfStep.contains(atoi(st.a)));
                args.append(passOfStep.value(atoi(st.a)));
            }
            const CliRun r = cli.run(args);
            EXPECT_EQ(r.code, st.code) << r.err.toStdString();
            EXPECT_TRUE(r.err.contains(QString::fromUtf8(st.b))) << r.err.toStdString();
            break;
        }
        }
    }
    for (const auto& [name, contents] : c.after) {
        const QString n = QString::fromUtf8(name);
        const QByteArray want = contents[0] == '@' ? pdfs.value(QString::fromUtf8(contents + 1))
                                : QByteArrayView(contents) == "-" ? QByteArray("<absent>")
                                                                  : QByteArray(contents);
        EXPECT_FALSE(want.isEmpty()) << name;
        EXPECT_EQ(FileContents(s.file(n)), want) << name;
    }
}

INSTANTIATE_TEST_SUITE_P(Seen, CliUndoCases, ::testing::ValuesIn(kUndoCases),
                         [](const auto& info) { return std::string(info.param.name); });

// --- Signals ------------------------------------------------------------------------------------

// Swaps through a free name: a_i to t_i, b_i to a_i, t_i to b_i; cycles: c0 to c1, c1 to c2, c2 to c0.
struct Files
{
    QStringList names;
    QString plan;
};

Files SwapsAndCycles(const Scratch& s, int swaps, int cycles)
{
    Files f;
    for (int i = 0; i < swaps; ++i) {
        const QString a = s.write(u"a%1.pdf"_s.arg(i), u"a%1.pdf"_s.arg(i).toUtf8());
        const QString b = s.write(u"b%1.pdf"_s.arg(i), u"b%1.pdf"_s.arg(i).toUtf8());
        const QString t = s.file(u"t%1.pdf"_s.arg(i));
        f.names << a << b;
        f.plan += FormatPlanRow(a, t) + FormatPlanRow(b, a) + FormatPlanRow(t, b);
    }
    for (int i = 0; i < cycles; ++i) {
        QStringList c;
        for (int k = 0; k < 3; ++k)
            c << s.write(u"c%1-%2.pdf"_s.arg(i).arg(k), u"c%1-%2.pdf"_s.arg(i).arg(k).toUtf8());
        const QString t = s.file(u"u%1.pdf"_s.arg(i));
        f.names << c;
        f.plan += FormatPlanRow(c[2], t) + FormatPlanRow(c[1], c[2]) + FormatPlanRow(c[0], c[1]) +
                  FormatPlanRow(t, c[0]);
    }
    return f;
}

// Names of the files not under their own old name; each file's contents are its old name.
QStringList Astray(const Files& f)
{
    QStringList astray;
    for (const QString& name : f.names)
        if (FileContents(name) != QFileInfo(name).fileName().toUtf8())
            astray << name;
    return astray;
}

// Runs the program; once a new record holds `rows` rows (or after `sleepUs`, when rows < 0), sends
// `sig` (0: none). Returns the exit code, -1 for a crash or kill.
int RunAndSignal(const ScratchCli& cli, const QStringList& args, int sig, int rows, int sleepUs)
{
    const QStringList before = Records(cli);
    std::unique_ptr<QProcess> p(cli.start(args));
    if (!p->waitForStarted())
        return -2;
    QElapsedTimer clock;
    clock.start();
    if (sig != 0 && rows < 0) {
        QThread::usleep(unsigned(sleepUs));
        ::kill(pid_t(p->processId()), sig);
    } else if (sig != 0) {
        QString record;
        while (p->state() != QProcess::NotRunning && !p->waitForFinished(1) && clock.elapsed() < 30000) {
            if (record.isEmpty()) {
                for (const QString& name : Records(cli))
                    if (!before.contains(name))
                        record = JoinPath(cli.journal(), name);
            } else if (RecordRows(record) >= rows) {
                ::kill(pid_t(p->processId()), sig);
                break;
            }
        }
    }
    if (p->state() != QProcess::NotRunning && !p->waitForFinished(120000)) {
        ADD_FAILURE() << "pendrel-cli did not finish";
        p->kill();
        p->waitForFinished();
        return -2;
    }
    return p->exitStatus() == QProcess::NormalExit ? p->exitCode() : -1;
}

// Undoes until nothing is left; each undo must succeed or find nothing.
void UndoAll(const ScratchCli& cli)
{
    for (int i = 0; i < 10; ++i) {
        const CliRun r = cli.run({u"--undo"_s});
        if (r.code == 1 && r.err == QString::fromLatin1(kNothingToUndo))
            return;
        ASSERT_EQ(r.code, 0) << r.err.toStdString();
    }
    ADD_FAILURE() << "undo did not come to an end";
}
} // namespace

TEST(CliUndoSignals, AnUndoStoppedByCtrlCIsTakenUpAgainAndEveryFileComesHome)
{
    Scratch s;
    ScratchCli cli(s);
    const Files f = SwapsAndCycles(s, 400, 0);
    const QString planFile = s.write(u"plan.tsv"_s, f.plan.toUtf8());

    // The signal must land while the undo renames; an undo that ended first is applied again.
    bool stopped = false;
    QElapsedTimer clock;
    clock.start();
    for (int attempt = 0; attempt < 10 && !stopped && clock.elapsed() < 60000; ++attempt) {
        const CliRun applied = cli.run({u"--apply"_s, planFile});
        ASSERT_EQ(applied.code, 0) << applied.err.toStdString();
        ASSERT_EQ(FileContents(f.names.first()), "b0.pdf");
        const int code = RunAndSignal(cli, {u"--undo"_s}, SIGINT, 3, 0);
        stopped = code != 0;
        if (stopped)
            EXPECT_EQ(code, 130);
        else
            ASSERT_TRUE(Astray(f).isEmpty());
    }
    // A signal after the last rename back leaves nothing for a second undo.
    if (stopped && !Astray(f).isEmpty()) {
        const CliRun r = cli.run({u"--undo"_s});
        EXPECT_EQ(r.code, 0) << r.err.toStdString();
        EXPECT_EQ(r.err, u"Done.\n"_s);
    }
    RecordProperty("stopped", stopped);
    EXPECT_EQ(Astray(f), QStringList());
    EXPECT_EQ(cli.run({u"--undo"_s}).err, QString::fromLatin1(kNothingToUndo));
}

TEST(CliUndoSignals, ApplyAndUndoCutByCtrlCOrKillInAnyOrderLeaveEveryFileUnderItsOwnName)
{
    Scratch s;
    ScratchCli cli(s);
    const Files f = SwapsAndCycles(s, 6, 4);
    const QString planFile = s.write(u"plan.tsv"_s, f.plan.toUtf8());
    const int planRows = int(f.plan.count(u'\n'));

    std::mt19937 rng(20261213);
    const auto pick = [&](int n) {
        return int(rng() % unsigned(n));
    };
    const int signals[] = {0, SIGINT, SIGKILL};
    QElapsedTimer clock;
    clock.start();
    int rounds = 0;
    for (; rounds < 200 && clock.elapsed() < 20000; ++rounds) {
        SCOPED_TRACE(rounds);
        // One or two passes before any undo, each maybe cut short.
        const int passes = 1 + pick(2);
        for (int k = 0; k < passes; ++k) {
            const int sig = signals[pick(3)];
            const int code =
                RunAndSignal(cli, {u"--apply"_s, planFile}, sig, pick(2) ? pick(planRows) : -1, pick(30000));
            ASSERT_TRUE(code == 0 || code == 1 || code == 130 || code == -1) << code;
        }
        // An undo maybe cut short too, then undo until nothing is left.
        const int sig = signals[pick(3)];
        RunAndSignal(cli, {u"--undo"_s}, sig, pick(2) ? pick(planRows) : -1, pick(30000));
        UndoAll(cli);
        ASSERT_EQ(Astray(f), QStringList());
    }
    EXPECT_GT(rounds, 0);
    RecordProperty("rounds", rounds);
}
