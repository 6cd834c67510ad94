#include "engine/tools/toolfetch.h"

#include "common/errorreport.h"
#include "common/filehelpers.h"
#include "common/runner.h"
#include "engine/tools/resultcache.h"
#include "engine/tools/tempfolder.h"
#include "engine/tools/toolcopy.h"
#include "engine/tools/tooloutput.h"
#include "engine/tools/toolslots.h"

#include <QFile>
#include <QThread>
#include <cerrno>
#include <exception>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// How far ahead of the file in turn runs are started: enough to keep every slot busy while the
// file in turn waits, and no more, so that a mode change wastes little.
int lookAhead(int jobs)
{
    return jobs > 1 ? 2 * jobs : 0;
}

bool cacheable(TextOutcome o)
{
    return o == TextOutcome::NoText || o == TextOutcome::Unreadable || o == TextOutcome::TextReady;
}

int toolIndex(Tool t)
{
    return t == Tool::Info ? 0 : 1;
}

} // namespace

std::optional<int> ParseJobs(const QString& text)
{
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    if (!ok || n < 1 || n > kMaxJobs)
        return std::nullopt;
    return n;
}

int DefaultJobs()
{
    if (const auto fromEnv = ParseJobs(qEnvironmentVariable("PENDREL_JOBS")))
        return *fromEnv;
    return std::clamp(QThread::idealThreadCount(), 1, kDefaultJobsCap);
}

struct ToolFetcher::Impl
{
    struct Entry
    {
        QString path;
        Tool tool = Tool::Info;
        enum class State
        {
            Pending,
            Running,
            Done,
        } state = State::Pending;
        int slot = -1;
        std::unique_ptr<ChildProcess> child;
        std::optional<FileStamp> stamp;
        // Left to its turn, and then read one at a time: the file could not be looked at ahead,
        // or its copy does not fit into the slot.
        bool deferred = false;
        // Run at its turn in the temporary folder itself, as one job runs every file; such a run
        // shows itself on the window as it goes.
        bool inTemp = false;
        bool shown = false; // it did so

        bool ran = false; // a tool was started for it
        std::optional<Failure> failure;
        RunEnd end = RunEnd::Exited;
        DocumentInfo info;
        TextResult text;
        std::exception_ptr error;
    };

    Impl(FileSource f, ResultCache* c, int j) : files(std::move(f)), cache(c), jobs(std::max(1, j)) {}

    FileSource files;
    ResultCache* cache;
    const int jobs;
    // How the runs of the file in turn start and wait; those started ahead go the same way.
    RunSettings settings;
    const ToolRun* turnRun = nullptr;
    std::optional<ToolIdentity> identities[2];

    // Several jobs.
    std::map<int, Entry> entries;
    FreeSpaceProbe freeSpace;
    SlotFolders slots{jobs > 1 ? jobs : 0};
    ChildWaiter waiter;
    bool quit = false;

    const ToolIdentity& identity(Tool t)
    {
        auto& id = identities[toolIndex(t)];
        if (!id)
            id = IdentifyTool(t);
        return *id;
    }

    void release(Entry& e)
    {
        slots.give(e.slot);
        e.slot = -1;
        e.child.reset();
    }

    void drop(std::map<int, Entry>::iterator it)
    {
        Entry& e = it->second;
        if (e.state == Entry::State::Running && e.child) {
            waiter.forget(*e.child);
            e.child->killAll();
            slots.clean(e.slot);
        }
        release(e);
        entries.erase(it);
    }

    // The one look-up of the cache: true when it held the file's result.
    bool lookUp(Entry& e)
    {
        if (!cache || !e.stamp)
            return false;
        const ToolIdentity& id = identity(e.tool);
        if (e.tool == Tool::Info) {
            if (auto hit = cache->info(*e.stamp, id)) {
                e.info = *hit;
                return true;
            }
        } else if (auto hit = cache->text(*e.stamp, id)) {
            e.text = *hit;
            return true;
        }
        return false;
    }

    // The one store into the cache: only a run that reached its end tells what the file holds,
    // and a file that changed while the tool read it keeps no result.
    void keep(const Entry& e, RunEnd end)
    {
        if (!cache || end != RunEnd::Exited || !e.stamp || StampOf(e.path) != e.stamp)
            return;
        if (e.tool == Tool::Info)
            cache->putInfo(*e.stamp, identity(Tool::Info), e.info);
        else if (cacheable(e.text.outcome))
            cache->putText(*e.stamp, identity(Tool::Text), e.text);
    }

    void start(Entry& e)
    {
        try {
            e.stamp = StampOf(e.path);
            if (!e.stamp && !e.inTemp) {
                e.deferred = true;
                e.state = Entry::State::Done;
                return;
            }
            if (lookUp(e)) {
                e.state = Entry::State::Done;
                return;
            }
            if (e.inTemp) {
                startInTemp(e);
                return;
            }
            e.slot = slots.take();
            QString folder;
            try {
                folder = slots.folder(e.slot);
            } catch (const AppError&) {
                // A slot folder that is not ours alone (left by a run under another user, or
                // opened up since) is never used; the file is read at its turn the old way.
                release(e);
                e.deferred = true;
                e.state = Entry::State::Done;
                return;
            }
            const Result<QString> prepared = PrepareSlotRun(e.tool, folder, e.path, e.stamp->size, freeSpace);
            if (!prepared) {
                e.deferred = prepared.failure().error == ENOSPC || prepared.failure().error == EDQUOT;
                e.text.outcome = TextOutcome::CopyFailed;
                e.text.failure = prepared.failure();
                e.state = Entry::State::Done;
                release(e);
                return;
            }
            const QString& batch = *prepared;
            if (!ListingFindsFile(batch)) {
                complete(e, RunEnd::Exited);
                return;
            }
            int error = 0;
            e.child = settings.starter->start(batch, error);
            if (!e.child) {
                complete(e, RunEnd::StartFailed, error);
                return;
            }
            e.ran = true;
            waiter.watch(*e.child, [this, &e](RunEnd end) { complete(e, end); });
            e.state = Entry::State::Running;
        } catch (...) {
            e.error = std::current_exception();
            e.state = Entry::State::Done;
            if (e.slot >= 0)
                slots.clean(e.slot);
            release(e);
        }
    }

    void complete(Entry& e, RunEnd end, int startError = 0)
    {
        try {
            const QString folder = slots.folder(e.slot);
            const QString result = SlotResultFile(folder);
            e.end = end;
            if (e.tool == Tool::Info) {
                e.info = InfoFromRun(end, result);
                if (end != RunEnd::Exited)
                    e.failure = Failure{RunFailure(Tool::Info, end, startError), startError};
            } else {
                e.text = TextOutcomeOfRun(end, startError, result);
            }
            slots.clean(e.slot);
            keep(e, end);
        } catch (...) {
            e.error = std::current_exception();
        }
        e.state = Entry::State::Done;
        release(e);
    }

    void startPending()
    {
        // A run in the temporary folder takes no slot.
        for (auto& [k, e] : entries)
            if (e.state == Entry::State::Pending && (e.inTemp || slots.held() < jobs))
                start(e);
    }

    void scheduleAhead(int i, Tool tool)
    {
        if (lookAhead(jobs) == 0)
            return;
        int count = 0;
        try {
            count = files.count();
        } catch (...) {
            return;
        }
        const int last = std::min(count, i + lookAhead(jobs));
        for (int k = i + 1; k <= last; ++k) {
            if (entries.count(k))
                continue;
            Entry e;
            try {
                e.path = files.at(k);
            } catch (...) {
                return;
            }
            e.tool = tool;
            entries.emplace(k, std::move(e));
        }
    }

    // A run at the file's turn in the temporary folder, the one-off run's steps: the window
    // shows the hourglass once the copy is in place and gets its bar back when the wait ends.
    void startInTemp(Entry& e)
    {
        const ToolRun& run = *turnRun;
        e.shown = true;
        const TempRun prepared = PrepareTempRun(e.tool, e.path, run);
        if (prepared.copyFailed) {
            e.text = *prepared.copyFailed;
            e.state = Entry::State::Done;
            return;
        }
        if (!prepared.listed) {
            completeInTemp(e, prepared, RunEnd::Exited);
            return;
        }
        int error = 0;
        e.child = settings.starter->start(prepared.batch, error);
        if (!e.child) {
            DeleteFile(prepared.batch);
            completeInTemp(e, prepared, RunEnd::StartFailed, error);
            return;
        }
        e.ran = true;
        const QString label = run.bar ? run.bar->text() : QString();
        ProgressBar* bar = run.bar;
        waiter.watch(*e.child, [this, &e, prepared, label, bar](RunEnd end) {
            if (bar)
                bar->setText(label.isEmpty() ? kProgressRestText : label);
            DeleteFile(prepared.batch);
            completeInTemp(e, prepared, end);
        });
        e.state = Entry::State::Running;
    }

    void completeInTemp(Entry& e, const TempRun& prepared, RunEnd end, int startError = 0)
    {
        try {
            e.end = end;
            if (e.tool == Tool::Info) {
                const Result<DocumentInfo> info = FinishInfoRun(prepared, end, startError);
                e.info = info ? *info : DocumentInfo{};
                if (!info)
                    e.failure = info.failure();
            } else {
                e.text = FinishTextRun(prepared, end, startError);
            }
            keep(e, end);
        } catch (...) {
            e.error = std::current_exception();
        }
        e.state = Entry::State::Done;
        e.child.reset();
    }

    void endEverything()
    {
        waiter.endAll(RunEnd::QuitRequested);
        while (!entries.empty())
            drop(entries.begin());
    }

    // Waits, servicing the event queue every tick, until file i's result is in; false when the
    // user asked to quit meanwhile.
    bool waitFor(int i, const ToolRun& run)
    {
        WaitBar bar;
        if (run.bar)
            bar = {run.bar, run.bar->text(), run.bar->value(), run.total};
        const bool done = waiter.waitUntil([&] { return entries.at(i).state == Entry::State::Done; },
                                           settings, bar, [this] { startPending(); });
        if (!done) {
            quit = true;
            endEverything();
        }
        return done;
    }

    // What the window shows of a run that one file at a time would have made at this turn: the
    // hourglass before a text run, the bar's text put back after it.
    static void asIfRun(Tool tool, const ToolRun& run, const QString& label)
    {
        if (tool == Tool::Text && run.markBusy)
            run.markBusy();
        if (run.bar)
            run.bar->setText(label.isEmpty() ? kProgressRestText : label);
    }

    // Lets go of file i's finished entry, raising its error.
    void release(int i, Entry* e)
    {
        const std::exception_ptr error = e->error;
        entries.erase(i);
        if (error)
            std::rethrow_exception(error);
    }

    // File i's entry, fetched for this path with this tool, or null when the user quit.
    Entry* turn(int i, const QString& path, Tool tool, const ToolRun& run)
    {
        if (quit)
            return nullptr;
        settings = run.settings;
        turnRun = &run;
        freeSpace = run.freeSpace;
        for (auto it = entries.begin(); it != entries.end();) {
            if (it->first < i || it->second.tool != tool || (it->first == i && it->second.path != path))
                drop(it++);
            else
                ++it;
        }
        const QString label = run.bar ? run.bar->text() : QString();
        // A file that changes under its runs is read again, a few times at most.
        for (int attempt = 0;; ++attempt) {
            if (!entries.count(i)) {
                Entry e;
                e.path = path;
                e.tool = tool;
                e.inTemp = jobs == 1;
                entries.emplace(i, std::move(e));
            }
            scheduleAhead(i, tool);
            if (!waitFor(i, run))
                return nullptr;
            Entry& e = entries.at(i);
            if (e.deferred) {
                // Read now, one at a time, as one job reads every file.
                entries.erase(i);
                Entry again;
                again.path = path;
                again.tool = tool;
                again.inTemp = true;
                entries.emplace(i, std::move(again));
                continue;
            }
            // What was read ahead of a file that changed since is read again; a run at the turn
            // is as fresh as can be.
            if (attempt < 2 && !e.error && !e.inTemp && StampOf(path) != e.stamp) {
                drop(entries.find(i));
                continue;
            }
            if (!e.error && !e.shown && (tool == Tool::Info || e.text.outcome != TextOutcome::CopyFailed))
                asIfRun(tool, run, label);
            return &e;
        }
    }
};

ToolFetcher::ToolFetcher(FileSource files, ResultCache* cache, int jobs)
    : m(std::make_unique<Impl>(std::move(files), cache, jobs))
{}

ToolFetcher::~ToolFetcher()
{
    m->endEverything();
}

Result<DocumentInfo> ToolFetcher::info(int i, const QString& path, const ToolRun& run)
{
    Impl::Entry* e = m->turn(i, path, Tool::Info, run);
    if (!e)
        return DocumentInfo{};
    Result<DocumentInfo> info =
        e->failure ? Result<DocumentInfo>(*e->failure) : Result<DocumentInfo>(e->info);
    m->release(i, e);
    return info;
}

TextResult ToolFetcher::text(int i, const QString& path, const ToolRun& run)
{
    Impl::Entry* e = m->turn(i, path, Tool::Text, run);
    if (!e) {
        TextResult quit;
        quit.outcome = TextOutcome::TimedOut;
        return quit;
    }
    const TextResult text = e->text;
    m->release(i, e);
    return text;
}
