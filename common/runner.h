#pragma once

#include "common/events.h"
#include "common/progress.h"

#include <QElapsedTimer>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// Added to the start error's number when a command cannot be started.
inline constexpr qint32 kStartErrorBase = -2147221504;
inline constexpr int kTickMs = 100;
inline constexpr int kDefaultWindowStyle = 6;
inline constexpr int kDefaultRunTimeLimitMs = 3 * 60 * 1000;

// Window styles 0 to 6 pass as they come; anything else becomes 6.
int SettleWindowStyle(int style);

// A started command.
class ChildProcess
{
public:
    virtual ~ChildProcess() = default;
    // Waits until the process ends or ms pass; true once it has ended.
    virtual bool waitFor(int ms) = 0;
    // The exit code once ended; 128 + N for a process ended by signal N.
    virtual int exitCode() const = 0;
    // Ends the process and everything it started, and returns once none of them can still
    // write a file.
    virtual void killAll() = 0;
    // Sends the kill to the process and everything it started without waiting, so that many
    // groups can be ended at once before each is waited for with killAll.
    virtual void signalKill() {}
    // A descriptor that polls readable once the process has ended, or -1 when there is none.
    virtual int waitHandle() const { return -1; }
};

class ProcessStarter
{
public:
    virtual ~ProcessStarter() = default;
    // Starts the command, or returns null with the start error's errno in error.
    virtual std::unique_ptr<ChildProcess> start(const QString& command, int& error) = 0;
};

// Runs "/bin/sh command" (the command being a script's path) in a process group of its own, with
// LC_ALL=C.UTF-8 and standard input, output and error on the null device.
ProcessStarter& ShellStarter();

// How runs are started and waited for. The defaults are the program's own: the shell, the time
// limit, and the program's event queue; a pass hands in its own, tests their replacements.
struct RunSettings
{
    ProcessStarter* starter = &ShellStarter();
    // A command still running after this is ended with everything it started.
    int timeLimitMs = kDefaultRunTimeLimitMs;
    EventPump* events = &ProcessEvents();
};

// The bar's "Please wait.. " text and creep for the given poll counter (from the 50th poll on).
void AnimateWait(ProgressBar& bar, qint64 counter, const QString& label, std::optional<qint32> currentValue,
                 std::optional<qint32> total);

enum class RunEnd
{
    Exited,
    StartFailed,
    TimedOut,
    QuitRequested, // the user closed the window meanwhile
};

// The bar a wait animates, and what it showed when the wait began.
struct WaitBar
{
    ProgressBar* bar = nullptr;
    QString label;
    std::optional<qint32> currentValue;
    std::optional<qint32> total;
};

// The one wait of every run, for one child or many at once, in ticks of kTickMs: the event queue
// is serviced every tick, a child that outlives the time limit is ended with everything it
// started, a quit request ends them all, and the bar creeps from the 50th tick on.
class ChildWaiter
{
public:
    using Ended = std::function<void(RunEnd)>;
    // Watches the started child from now on; ended is called once, when it has ended, with how.
    void watch(ChildProcess& child, Ended ended);
    // Stops watching a child that is to be ended some other way.
    void forget(ChildProcess& child);
    // Waits until done() holds, calling beforeEachWait (if any) first every time round. False when
    // the user asked to quit meanwhile: every child watched has been ended then.
    bool waitUntil(const std::function<bool()>& done, const RunSettings& settings, const WaitBar& bar = {},
                   const std::function<void()>& beforeEachWait = {});
    // Ends every child watched, each group sent its kill before any is waited for.
    void endAll(RunEnd how);

private:
    struct Watched
    {
        ChildProcess* child;
        qint64 startedNs;
        Ended ended;
    };
    // Time since the first watch, plus every tick that a child reported over sooner than the
    // clock did: a child that ends no tick of its own (a test's) still runs out of time.
    qint64 nowNs() const;
    // Waits for the rest of the tick; true when it passed with no child ended.
    bool waitTick(qint64 leftMs);
    void finish(std::vector<Watched>::iterator it, RunEnd how);

    std::vector<Watched> m_watched;
    QElapsedTimer m_clock;
    qint64 m_lagNs = 0;
};

// Starts the command and waits for it, servicing the event queue every tick and animating the
// bar while it waits. Returns the exit code, or errno + kStartErrorBase when the command cannot
// be started. The wait ends as soon as the process does; a command that outlives the time limit,
// or a quit request, ends it together with everything it started.
qint32 RunAndWait(const QString& command, std::optional<int> windowStyle = std::nullopt,
                  ProgressBar* bar = nullptr, const QString& label = {},
                  std::optional<qint32> currentValue = std::nullopt,
                  std::optional<qint32> total = std::nullopt, RunEnd* end = nullptr,
                  const RunSettings& settings = {});

// Runs the program with the arguments directly, no shell between, and waits for it as RunAndWait
// does (time limit, events, quit). Returns the same as RunAndWait.
qint32 RunProgramAndWait(const QString& program, const QStringList& arguments, RunEnd* end = nullptr,
                         const RunSettings& settings = {});
