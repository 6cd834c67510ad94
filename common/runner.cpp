#include "common/runner.h"

#include "common/events.h"
#include "common/numeric.h"

#include <QDir>
#include <QFile>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

using namespace Qt::StringLiterals;

namespace {

// The process group's members that are still alive (zombies write nothing). Linux only; other
// systems trust the signal.
bool groupHasLiveMembers(pid_t group)
{
#ifdef Q_OS_LINUX
    const QStringList entries = QDir(u"/proc"_s).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        bool numeric = false;
        entry.toInt(&numeric);
        if (!numeric)
            continue;
        QFile stat(u"/proc/"_s + entry + u"/stat"_s);
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray line = stat.readAll();
        // pid (comm) state ppid pgrp ...; comm may hold anything, so parse after the last ')'.
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 2 && fields.at(2).toInt() == group && fields.at(0) != "Z" && fields.at(0) != "X")
            return true;
    }
    return false;
#else
    Q_UNUSED(group);
    return false;
#endif
}

// Standard input, output and error on the null device, nothing else of ours inherited.
class QuietFileActions
{
public:
    QuietFileActions()
    {
        posix_spawn_file_actions_init(&m_actions);
        posix_spawn_file_actions_addopen(&m_actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&m_actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_adddup2(&m_actions, 1, 2);
#if defined(__GLIBC__) && __GLIBC_PREREQ(2, 34)
        posix_spawn_file_actions_addclosefrom_np(&m_actions, 3);
#endif
    }
    ~QuietFileActions()
    {
        posix_spawn_file_actions_destroy(&m_actions);
    }
    QuietFileActions(const QuietFileActions&) = delete;
    QuietFileActions& operator=(const QuietFileActions&) = delete;
    const posix_spawn_file_actions_t* get() const
    {
        return &m_actions;
    }

private:
    posix_spawn_file_actions_t m_actions;
};

// 128 + N for a process ended by signal N.
int exitCodeOf(int status)
{
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    if (WIFSIGNALED(status))
        return 128 + WTERMSIG(status);
    return 0;
}

class ShellChild final : public ChildProcess
{
public:
    explicit ShellChild(pid_t pid) : m_pid(pid)
    {
#ifdef SYS_pidfd_open
        m_pidfd = int(::syscall(SYS_pidfd_open, pid, 0));
#endif
    }

    ~ShellChild() override
    {
        if (!m_ended)
            killAll();
        closePidfd();
    }

    bool waitFor(int ms) override
    {
        if (m_ended || reap(WNOHANG))
            return true;
        using Clock = std::chrono::steady_clock;
        const auto deadline = Clock::now() + std::chrono::milliseconds(ms);
        for (;;) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
            if (left <= 0)
                return reap(WNOHANG);
            if (m_pidfd >= 0) {
                pollfd p{m_pidfd, POLLIN, 0};
                const int r = ::poll(&p, 1, int(left));
                if (r > 0)
                    return reap(0);
                if (r < 0 && errno != EINTR)
                    closePidfd();
            } else {
                // Without process descriptors, look often enough that a fast tool costs little.
                std::this_thread::sleep_for(std::chrono::milliseconds(std::min<long long>(left, 1)));
                if (reap(WNOHANG))
                    return true;
            }
        }
    }

    int exitCode() const override
    {
        return exitCodeOf(m_status);
    }

    void signalKill() override
    {
        if (!m_ended)
            ::kill(-m_pid, SIGKILL);
    }

    int waitHandle() const override
    {
        return m_ended ? -1 : m_pidfd;
    }

    void killAll() override
    {
        // The shell leads its own group; as long as it is not reaped its id cannot be reused, so
        // the group is killed and watched before the shell is reaped.
        ::kill(-m_pid, SIGKILL);
        for (int i = 0; i < 400 && groupHasLiveMembers(m_pid); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        if (!m_ended)
            reap(0);
    }

private:
    bool reap(int flags)
    {
        int status = 0;
        pid_t r;
        do {
            r = ::waitpid(m_pid, &status, flags);
        } while (r < 0 && errno == EINTR);
        if (r == m_pid)
            m_status = status;
        else if (!(r < 0 && errno == ECHILD))
            return false;
        // ECHILD: someone else reaped it; the exit code stays 0, as for a process that cannot
        // be queried.
        m_ended = true;
        closePidfd();
        return true;
    }

    void closePidfd()
    {
        if (m_pidfd >= 0)
            ::close(m_pidfd);
        m_pidfd = -1;
    }

    pid_t m_pid;
    int m_pidfd = -1;
    bool m_ended = false;
    int m_status = 0;
};

// Starts the program in a process group of its own (so that a time-out can end whatever it
// started too), with LC_ALL=C.UTF-8, the default signal handling and the null device for its
// standard streams. Files it creates are private to the user: they may hold a private PDF's text.
std::unique_ptr<ChildProcess> spawnInGroup(const char* program, char* const argv[], int& error)
{
    std::vector<std::string> env;
    for (char** e = environ; e && *e; ++e) {
        if (std::strncmp(*e, "LC_ALL=", 7) != 0)
            env.emplace_back(*e);
    }
    env.emplace_back("LC_ALL=C.UTF-8");
    std::vector<char*> envp;
    for (std::string& s : env)
        envp.push_back(s.data());
    envp.push_back(nullptr);

    const QuietFileActions actions;
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    posix_spawnattr_setpgroup(&attr, 0);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attr, &none);
    sigset_t defaults;
    sigemptyset(&defaults);
    for (int sig : {SIGPIPE, SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGCHLD})
        sigaddset(&defaults, sig);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    pid_t pid = 0;
    // The child takes the mask as it starts; spawning has no attribute for it. All runs start
    // on the one thread that owns the passes.
    const mode_t mask = ::umask(077);
    const int rc = ::posix_spawn(&pid, program, actions.get(), &attr, argv, envp.data());
    ::umask(mask);
    posix_spawnattr_destroy(&attr);
    if (rc != 0) {
        error = rc;
        return nullptr;
    }
    return std::make_unique<ShellChild>(pid);
}

class Shell final : public ProcessStarter
{
public:
    std::unique_ptr<ChildProcess> start(const QString& command, int& error) override
    {
        const QByteArray script = QFile::encodeName(command);
        struct stat st
        {
        };
        // A script that is not there cannot be started, as a missing program cannot.
        if (command.isEmpty() || ::stat(script.constData(), &st) != 0) {
            error = command.isEmpty() ? ENOENT : errno;
            return nullptr;
        }
        char sh[] = "/bin/sh";
        std::string scriptArg = script.toStdString();
        char* argv[] = {sh, scriptArg.data(), nullptr};
        return spawnInGroup(sh, argv, error);
    }
};

} // namespace

void AnimateWait(ProgressBar& bar, qint64 counter, const QString& label, std::optional<qint32> currentValue,
                 std::optional<qint32> total)
{
    const qint64 waited = counter - 50;
    bar.setText(label + (label.isEmpty() ? QString() : u", "_s) + u"Please wait.. "_s +
                QString::number(waited));
    if (!currentValue || waited % 150 != 0)
        return;
    const double current = *currentValue;
    double step;
    double cap;
    // A total of 0 or less would divide by zero; the bar then creeps as if none were given.
    if (total && *total > 0) {
        step = RoundHalfEven(100.0 / *total / 10.0);
        cap = RoundHalfEven(current + 100.0 / *total - step);
    } else {
        step = RoundHalfEven((100.0 - current) / 10.0);
        cap = RoundHalfEven(100.0 - step);
    }
    const double x = double(waited) / 150.0 * step + current;
    // A small total puts the cap past the bar's end (90 + 100 / 1 - 10); the bar stops at 100.
    bar.setValue(int(std::min(100.0, RoundHalfEven(x < cap ? x : cap))));
}

int SettleWindowStyle(int style)
{
    return style < 0 || style > 6 ? kDefaultWindowStyle : style;
}

ProcessStarter& ShellStarter()
{
    static Shell shell;
    return shell;
}

namespace {
constexpr qint64 kTickNs = qint64(kTickMs) * 1000000;

// Waits until one of the children may have ended, or ms pass; true when the time passed.
bool pollChildren(const std::vector<ChildProcess*>& children, int ms)
{
    std::vector<pollfd> fds;
    for (ChildProcess* c : children) {
        const int fd = c->waitHandle();
        if (fd < 0) {
            // One child without a descriptor: look often enough that a fast tool costs little.
            std::this_thread::sleep_for(std::chrono::milliseconds(std::min(ms, 1)));
            return ms <= 1;
        }
        fds.push_back({fd, POLLIN, 0});
    }
    if (fds.empty()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        return true;
    }
    return ::poll(fds.data(), nfds_t(fds.size()), ms) == 0;
}
} // namespace

qint64 ChildWaiter::nowNs() const
{
    return (m_clock.isValid() ? m_clock.nsecsElapsed() : 0) + m_lagNs;
}

void ChildWaiter::watch(ChildProcess& child, Ended ended)
{
    if (!m_clock.isValid())
        m_clock.start();
    m_watched.push_back({&child, nowNs(), std::move(ended)});
}

void ChildWaiter::forget(ChildProcess& child)
{
    std::erase_if(m_watched, [&](const Watched& w) { return w.child == &child; });
}

void ChildWaiter::finish(std::vector<Watched>::iterator it, RunEnd how)
{
    const Ended ended = std::move(it->ended);
    m_watched.erase(it);
    ended(how);
}

bool ChildWaiter::waitTick(qint64 leftMs)
{
    const int ms = int(std::max<qint64>(leftMs, 0));
    std::vector<ChildProcess*> ended;
    bool passed;
    if (m_watched.size() == 1) {
        // A lone child is asked once a wait: it may count its waits as ticks.
        passed = !m_watched.front().child->waitFor(ms);
        if (!passed)
            ended.push_back(m_watched.front().child);
    } else {
        std::vector<ChildProcess*> children;
        for (const Watched& w : m_watched)
            children.push_back(w.child);
        passed = ms > 0 ? pollChildren(children, ms) : true;
        for (ChildProcess* c : children) {
            if (c->waitFor(0)) {
                ended.push_back(c);
                passed = false;
            }
        }
    }
    for (ChildProcess* c : ended) {
        const auto it =
            std::find_if(m_watched.begin(), m_watched.end(), [&](const Watched& w) { return w.child == c; });
        if (it != m_watched.end())
            finish(it, RunEnd::Exited);
    }
    return passed;
}

bool ChildWaiter::waitUntil(const std::function<bool()>& done, const RunSettings& settings,
                            const WaitBar& bar, const std::function<void()>& beforeEachWait)
{
    qint64 counter = 0;
    QElapsedTimer tick;
    tick.start();
    for (;;) {
        if (beforeEachWait)
            beforeEachWait();
        if (done())
            return true;
        const bool passed = waitTick(kTickMs - tick.elapsed());
        if (done())
            return true;
        const qint64 tickNs = tick.nsecsElapsed();
        if (!passed && tickNs < kTickNs)
            continue;
        if (tickNs < kTickNs)
            m_lagNs += kTickNs - tickNs;
        tick.restart();
        settings.events->serviceWhileWaiting();
        if (settings.events->quitRequested()) {
            endAll(RunEnd::QuitRequested);
            return false;
        }
        const qint64 now = nowNs();
        for (auto it = m_watched.begin(); it != m_watched.end();) {
            if (now - it->startedNs >= qint64(settings.timeLimitMs) * 1000000) {
                it->child->killAll();
                const Ended ended = std::move(it->ended);
                it = m_watched.erase(it);
                ended(RunEnd::TimedOut);
            } else {
                ++it;
            }
        }
        if (bar.bar && !done() && ++counter >= 50) {
            AnimateWait(*bar.bar, counter, bar.label, bar.currentValue, bar.total);
            settings.events->serviceWhileWaiting();
        }
    }
}

void ChildWaiter::endAll(RunEnd how)
{
    for (const Watched& w : m_watched)
        w.child->signalKill();
    std::vector<Watched> all = std::move(m_watched);
    m_watched.clear();
    for (Watched& w : all) {
        w.child->killAll();
        w.ended(how);
    }
}

namespace {
qint32 waitForChild(ChildProcess& child, const WaitBar& bar, RunEnd* end, const RunSettings& settings)
{
    std::optional<RunEnd> how;
    ChildWaiter waiter;
    waiter.watch(child, [&](RunEnd e) { how = e; });
    waiter.waitUntil([&] { return how.has_value(); }, settings, bar);
    if (bar.bar)
        bar.bar->setText(bar.label.isEmpty() ? kProgressRestText : bar.label);
    if (end)
        *end = *how;
    return child.exitCode();
}

qint32 startFailed(int error, RunEnd* end)
{
    if (end)
        *end = RunEnd::StartFailed;
    return qint32(error + kStartErrorBase);
}
} // namespace

qint32 RunAndWait(const QString& command, std::optional<int> windowStyle, ProgressBar* bar,
                  const QString& label, std::optional<qint32> currentValue, std::optional<qint32> total,
                  RunEnd* end, const RunSettings& settings)
{
    Q_UNUSED(windowStyle); // a command-line tool has no window
    int error = 0;
    std::unique_ptr<ChildProcess> child = settings.starter->start(command, error);
    if (!child)
        return startFailed(error, end);
    return waitForChild(*child, {bar, label, currentValue, total}, end, settings);
}

qint32 RunProgramAndWait(const QString& program, const QStringList& arguments, RunEnd* end,
                         const RunSettings& settings)
{
    std::vector<QByteArray> args{QFile::encodeName(program)};
    for (const QString& a : arguments)
        args.push_back(a.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    int error = 0;
    std::unique_ptr<ChildProcess> child = spawnInGroup(argv.front(), argv.data(), error);
    if (!child)
        return startFailed(error, end);
    return waitForChild(*child, {}, end, settings);
}
