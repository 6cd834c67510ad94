/*
 * Tests RunAndWait, which starts a job through a ProcessStarter, polls it until it ends, keeps a
 * progress bar moving and maps the ending to an exit code and a RunEnd. The fake starter and child
 * let polling run with no time passing, so tests control the exact number of polls; RunnerTicks
 * points the settings at that starter and clears the event hook and quit request after each test.
 * The last tests run real shell scripts to check the locale given to the job, exit codes after
 * signals, and that ending a wait kills every process the job started.
 */
#include "common/events.h"
#include "common/runner.h"
#include "tests/support/scratch.h"

#include <QFile>
#include <QStringList>
#include <csignal>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Keeps every value and text the runner sets, in order, so tests can check the whole history and
// not only the final state.
class RecordingBar : public ProgressBar
{
public:
    int value() const override { return m_value; }
    void setValue(int v) override
    {
        m_value = v;
        values.append(v);
    }
    QString text() const override { return m_text; }
    void setText(const QString& t) override
    {
        m_text = t;
        texts.append(t);
    }
    QList<int> values;
    QStringList texts;

private:
    int m_value = 0;
    QString m_text;
};

// A process that keeps running for a given number of ticks, with no time passing at all.
class TickedChild : public ChildProcess
{
public:
    TickedChild(int ticks, bool& killed) : m_ticks(ticks), m_killed(killed) {}
    // Reports still running for the first m_ticks calls and finished from then on; the timeout
    // argument is ignored.
    bool waitFor(int) override
    {
        if (m_ticks == 0)
            return true;
        --m_ticks;
        return false;
    }
    // 137 marks a child ended by killAll and 7 a normal end, so a test can tell the two apart by
    // the returned code.
    int exitCode() const override { return m_killed ? 137 : 7; }
    void killAll() override
    {
        m_killed = true;
        // Zeroing the ticks makes the next waitFor report the end.
        m_ticks = 0;
    }

private:
    int m_ticks;
    bool& m_killed;
};

class TickedStarter : public ProcessStarter
{
public:
    std::unique_ptr<ChildProcess> start(const QString&, int& error) override
    {
        // A nonzero startError makes the start fail with that error and no child.
        if (startError) {
            error = startError;
            return nullptr;
        }
        return std::make_unique<TickedChild>(ticks, killed);
    }
    int ticks = 0;
    int startError = 0;
    bool killed = false;
};

class RunnerTicks : public ::testing::Test
{
protected:
    // Routes every start in these tests through the fake starter.
    void SetUp() override { settings.starter = &starter; }
    void TearDown() override
    {
        // Clears the hook and the quit flag so a test that set them cannot end the next test's
        // run.
        SetEventHook({});
        ResetQuitRequest();
    }
    TickedStarter starter;
    RunSettings settings;
    RecordingBar bar;
};

struct TextCase
{
    int ticks;
    QString label;
    QString lastWaitingText; // empty: the bar's text never changed before the restore
    QString restored;
};

void PrintTo(const TextCase& c, std::ostream* os)
{
    *os << c.ticks << " polls, label \"" << c.label.toStdString() << '"';
}

class RunnerWaitingText : public RunnerTicks, public ::testing::WithParamInterface<TextCase>
{
};

TEST_P(RunnerWaitingText, CountsFromTheFiftiethPollAndRestoresTheLabel)
{
    const TextCase& c = GetParam();
    starter.ticks = c.ticks;
    // The job runs ticks polls and returns the child's normal code 7. Example: with 53 polls a
    // waiting text first appears at poll 50 with count 0, and the count reaches 3 by poll 53; an
    // empty label drops the prefix and its comma.
    EXPECT_EQ(RunAndWait(u"job"_s, 0, &bar, c.label, 25, 4, nullptr, settings), 7);
    ASSERT_FALSE(bar.texts.isEmpty());
    // With an empty label the text put back is "Progress Bar"; otherwise it is the label.
    EXPECT_EQ(bar.texts.last(), c.restored);
    // Fewer than 50 polls record only the restore; otherwise the text just before it is the last
    // waiting text.
    if (c.lastWaitingText.isEmpty())
        EXPECT_EQ(bar.texts.size(), 1);
    else
        EXPECT_EQ(bar.texts.at(bar.texts.size() - 2), c.lastWaitingText);
}

INSTANTIATE_TEST_SUITE_P(Table, RunnerWaitingText,
                         ::testing::ValuesIn(std::vector<TextCase>{
                             {53, u"Progress Bar"_s, u"Progress Bar, Please wait.. 3"_s, u"Progress Bar"_s},
                             {53, u""_s, u"Please wait.. 3"_s, u"Progress Bar"_s},
                             {50, u"Reading"_s, u"Reading, Please wait.. 0"_s, u"Reading"_s},
                             {49, u"Reading"_s, u""_s, u"Reading"_s},
                             {0, u""_s, u""_s, u"Progress Bar"_s},
                         }));

struct CreepCase
{
    std::optional<qint32> current;
    std::optional<qint32> total;
    QList<int> values; // set at polls 50, 200, 350
};

void PrintTo(const CreepCase& c, std::ostream* os)
{
    *os << "current " << c.current.value_or(-1) << ", total " << c.total.value_or(-1);
}

class RunnerCreep : public RunnerTicks, public ::testing::WithParamInterface<CreepCase>
{
};

TEST_P(RunnerCreep, StepsEveryHundredAndFiftyPollsUpToTheCap)
{
    const CreepCase& c = GetParam();
    // 360 polls reach the three set points at 50, 200 and 350, then end.
    starter.ticks = 360;
    RunAndWait(u"job"_s, 0, &bar, u"x"_s, c.current, c.total, nullptr, settings);
    // The table fixes the steps: 25 with a total of 4 climbs by 2 each time, 20 with no total or a
    // total of 0 climbs by 8, and 90 with a total of 1 stops at 100; with no current value the bar
    // is never set.
    EXPECT_EQ(bar.values, c.values);
}

INSTANTIATE_TEST_SUITE_P(Table, RunnerCreep,
                         ::testing::ValuesIn(std::vector<CreepCase>{
                             {25, 4, {25, 27, 29}},
                             {25, 50, {25, 25, 25}}, // a step of 0.2 rounds to none
                             {20, std::nullopt, {20, 28, 36}},
                             {90, 1, {90, 100, 100}},          // the cap of 180 lies past the bar's end
                             {96, std::nullopt, {96, 96, 96}}, // step 0.4 rounds to 0, cap 100
                             {20, 0, {20, 28, 36}},            // no total to divide by: as if none
                             {std::nullopt, 4, {}},
                         }));

TEST(WindowStyle, IsSettledToOneOfTheSeven)
{
    const std::vector<std::pair<std::optional<int>, int>> cases = {{9, 6}, {-1, 6}, {7, 6}, {std::nullopt, 6},
                                                                   {0, 0}, {3, 3},  {6, 6}};
    // A missing style falls back to kDefaultWindowStyle, which settles to 6; 0 to 6 are kept, and
    // anything outside, such as 9, 7 or -1, becomes 6.
    for (const auto& [given, settled] : cases)
        EXPECT_EQ(SettleWindowStyle(given.value_or(kDefaultWindowStyle)), settled) << given.value_or(-999);
}

TEST_F(RunnerTicks, StartFailureReturnsErrnoPlusTheBaseAndLeavesTheBarAlone)
{
    starter.startError = 13;
    bar.setText(u"before"_s);
    RunEnd end = RunEnd::Exited;
    // The result is the errno, 13, plus the same fixed base the missing-script test uses with
    // ENOENT; the bar's text is never touched, so the only entry is the one the test set.
    EXPECT_EQ(RunAndWait(u"job"_s, 0, &bar, u"before"_s, 10, 4, &end, settings), 13 - 2147221504);
    EXPECT_EQ(end, RunEnd::StartFailed);
    EXPECT_EQ(bar.texts, QStringList{u"before"_s});
}

TEST_F(RunnerTicks, TimeLimitAndQuitEndTheProcess)
{
    // Enough ticks that only the time limit can end the run.
    starter.ticks = 1000000;
    settings.timeLimitMs = 2000;
    RunEnd end = RunEnd::Exited;
    int services = 0;
    SetEventHook([&] { ++services; });
    // waitFor takes no time, so the limit is counted in polls: 2000 ms at 100 ms a poll is 20
    // services, after which the child is killed and reports 137.
    EXPECT_EQ(RunAndWait(u"job"_s, 0, &bar, {}, 0, 1, &end, settings), 137);
    EXPECT_EQ(end, RunEnd::TimedOut);
    EXPECT_TRUE(starter.killed);
    EXPECT_EQ(services, 20); // one service per 100 ms tick, then the limit

    starter.killed = false;
    settings.timeLimitMs = kDefaultRunTimeLimitMs;
    // services keeps its count of 20 from the first run, so the quit comes on the fifth poll of
    // this one.
    SetEventHook([&] {
        if (++services == 25)
            RequestQuit();
    });
    // No bar and no progress values, so only the quit request ends this run.
    RunAndWait(u"job"_s, 0, nullptr, {}, std::nullopt, std::nullopt, &end, settings);
    EXPECT_EQ(end, RunEnd::QuitRequested);
    EXPECT_TRUE(starter.killed);
}

// Real shells from here on.
class RunnerShell : public ::testing::Test
{
protected:
    void TearDown() override
    {
        SetEventHook({});
        ResetQuitRequest();
    }
    // Each call writes job.sh over the previous one and returns its path.
    QString script(const QByteArray& body) { return scratch.write(u"job.sh"_s, body + '\n'); }
    Scratch scratch;
};

TEST_F(RunnerShell, ReturnsTheExitCodeAndSetsTheToolsLocale)
{
    // A different locale in the test's own environment; the job must still see C.UTF-8.
    qputenv("LC_ALL", "fr_FR.ISO-8859-1");
    const QString out = scratch.file(u"locale"_s);
    const QByteArray line = "echo \"$LC_ALL\" > '" + out.toUtf8() + "'; exit 3";
    RunEnd end = RunEnd::TimedOut;
    EXPECT_EQ(RunAndWait(script(line), 0, nullptr, {}, std::nullopt, std::nullopt, &end), 3);
    qputenv("LC_ALL", "C.UTF-8");
    EXPECT_EQ(end, RunEnd::Exited);
    QFile f(out);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "C.UTF-8\n");

    // A shell killed by a signal returns 128 plus the signal number.
    EXPECT_EQ(RunAndWait(script("kill -TERM $$")), 128 + SIGTERM);
}

TEST_F(RunnerShell, AMissingScriptIsAStartError)
{
    RunEnd end = RunEnd::Exited;
    // A missing file fails at start, so the result is ENOENT plus the base used for start errors
    // rather than an exit code from a shell.
    EXPECT_EQ(RunAndWait(scratch.file(u"absent.sh"_s), 0, nullptr, {}, std::nullopt, std::nullopt, &end),
              ENOENT - 2147221504);
    EXPECT_EQ(end, RunEnd::StartFailed);
}

// True when the id has no /proc entry or its state is Z or X. The state letter follows the ") "
// after the command name; the last ')' is used because the name itself may contain one.
bool Gone(const QByteArray& pid)
{
    QFile stat(u"/proc/"_s + QString::fromLatin1(pid.trimmed()) + u"/stat"_s);
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray line = stat.readAll();
    const char state = line.at(line.lastIndexOf(')') + 2);
    return state == 'Z' || state == 'X';
}

TEST_F(RunnerShell, AnEndedWaitEndsTheShellAndEverythingItStarted)
{
    // The shell starts a child that would outlive it, reports both ids, then hangs.
    const QString pids = scratch.file(u"pids"_s);
    // The ids go to a temporary file that is then moved into place, so the hook never sees the
    // file half written.
    const QString job =
        script("sleep 300 & echo $! > '" + pids.toUtf8() + ".tmp'; echo $$ >> '" + pids.toUtf8() +
               ".tmp'; mv '" + pids.toUtf8() + ".tmp' '" + pids.toUtf8() + "'; wait");
    // Asks to quit only once both ids are on disk.
    SetEventHook([&] {
        if (QFile::exists(pids))
            RequestQuit();
    });
    RunEnd end = RunEnd::Exited;
    RunAndWait(job, 0, nullptr, {}, std::nullopt, std::nullopt, &end);
    EXPECT_EQ(end, RunEnd::QuitRequested);
    QFile f(pids);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QList<QByteArray> ids = f.readAll().trimmed().split('\n');
    ASSERT_EQ(ids.size(), 2);
    // Both the shell and its background sleep must be gone, so ending the wait kills more than the
    // shell alone.
    for (const QByteArray& id : ids)
        EXPECT_TRUE(Gone(id)) << id.constData();

    SetEventHook({});
    ResetQuitRequest();
    RunSettings settings;
    // A real 200 ms limit ends the shell, which is then reported as killed: 128 plus SIGKILL.
    settings.timeLimitMs = 200;
    EXPECT_EQ(
        RunAndWait(script("sleep 300 & wait"), 0, nullptr, {}, std::nullopt, std::nullopt, &end, settings),
        128 + SIGKILL);
    EXPECT_EQ(end, RunEnd::TimedOut);
}

} // namespace
