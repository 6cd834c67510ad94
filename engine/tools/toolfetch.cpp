#include "engine/tools/toolfetch.h"

#include "common/errorreport.h"
#include "common/filehelpers.h"
#include "common/runner.h"
#include "engine/tools/resultcache.h"

#include <QElapsedTimer>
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
    return 2 * jobs;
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
        QElapsedTimer started;
        std::optional<FileStamp> stamp;
        // Left to its turn, and then read one at a time: the file could not be looked at ahead,
        // or its copy does not fit into the slot.
        bool deferred = false;
        bool ran = false; // a tool was started for it
        QString failure;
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
    std::optional<ToolIdentity> identities[2];

    // One job: the last text outcome and whether its text still lies in the temporary folder.
    TextResult last;
    bool lastInTemp = false;
    std::optional<FileStamp> lastStamp;
    QString lastPath;

    // Several jobs.
    std::map<int, Entry> entries;
    FreeSpaceProbe freeSpace;
    QStringList slots;
    std::vector<bool> slotBusy;
    bool quit = false;

    const ToolIdentity& identity(Tool t)
    {
        auto& id = identities[toolIndex(t)];
        if (!id)
            id = IdentifyTool(t);
        return *id;
    }

    int freeSlot()
    {
        for (size_t s = 0; s < slotBusy.size(); ++s)
            if (!slotBusy[s])
                return int(s);
        if (int(slotBusy.size()) >= jobs)
            return -1;
        slotBusy.push_back(false);
        slots.append(QString());
        return int(slotBusy.size()) - 1;
    }

    int runningCount() const
    {
        int n = 0;
        for (bool b : slotBusy)
            n += b ? 1 : 0;
        return n;
    }

    // The slot's own folder inside the temporary folder, private like it.
    QString slotFolder(int s)
    {
        if (slots[s].isEmpty()) {
            const QString folder = JoinPath(TempFolderPath(), u"slot-"_s + QString::number(s + 1));
            const QByteArray native = QFile::encodeName(folder);
            ::mkdir(native.constData(), 0700);
            struct stat st
            {
            };
            if (::lstat(native.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid() ||
                (st.st_mode & (S_IRWXG | S_IRWXO)) != 0)
                throw AppError(u"Permission denied"_s);
            // What a run killed before its clean-up left, a damaged tool copy included, goes first.
            for (const QString& name : SlotFileNames())
                ::unlink(QFile::encodeName(JoinPath(folder, name)).constData());
            slots[s] = folder;
        }
        return slots[s];
    }

    void cleanSlot(int s)
    {
        if (s < 0 || slots[s].isEmpty())
            return;
        for (const QString& f : {SlotBatchFile(slots[s]), SlotResultFile(slots[s]), SlotPdfCopy(slots[s])})
            DeleteFile(f);
    }

    void release(Entry& e)
    {
        if (e.slot >= 0)
            slotBusy[e.slot] = false;
        e.slot = -1;
        e.child.reset();
    }

    void drop(std::map<int, Entry>::iterator it)
    {
        Entry& e = it->second;
        if (e.state == Entry::State::Running && e.child) {
            e.child->killAll();
            cleanSlot(e.slot);
        }
        release(e);
        entries.erase(it);
    }

    void start(Entry& e)
    {
        try {
            e.stamp = StampOf(e.path);
            if (!e.stamp) {
                e.deferred = true;
                e.state = Entry::State::Done;
                return;
            }
            const ToolIdentity& id = identity(e.tool);
            if (e.tool == Tool::Info) {
                if (auto hit = cachedInfo(*e.stamp, id)) {
                    e.info = *hit;
                    e.state = Entry::State::Done;
                    return;
                }
            } else if (auto hit = cachedText(*e.stamp, id)) {
                e.text = *hit;
                e.state = Entry::State::Done;
                return;
            }
            e.slot = freeSlot();
            slotBusy[e.slot] = true;
            QString folder;
            try {
                folder = slotFolder(e.slot);
            } catch (const AppError&) {
                // A slot folder that is not ours alone (left by a run under another user, or
                // opened up since) is never used; the file is read at its turn the old way.
                release(e);
                e.deferred = true;
                e.state = Entry::State::Done;
                return;
            }
            const QString result = SlotResultFile(folder);
            if (e.tool == Tool::Info) {
                DeleteFile(result);
                EnsureToolIn(Tool::Info, folder);
            } else {
                const QString copy = SlotPdfCopy(folder);
                DeleteFile(copy);
                int error =
                    FitsInFolder(folder, e.stamp->size, freeSpace) ? CopyFileChecked(e.path, copy, 0600) : ENOSPC;
                if (error == 0 && !ListingFindsFile(copy))
                    error = ENOENT;
                if (error != 0) {
                    DeleteFile(copy);
                    e.deferred = error == ENOSPC || error == EDQUOT;
                    e.text.outcome = TextOutcome::CopyFailed;
                    e.failure = CopyFailure(error);
                    e.state = Entry::State::Done;
                    release(e);
                    return;
                }
                DeleteFile(result);
                EnsureToolIn(Tool::Text, folder);
            }
            const QString batch = SlotBatchFile(folder);
            WriteTextFile(ToolCommand(e.tool, folder, e.path), batch, 0600);
            if (!ListingFindsFile(batch)) {
                complete(e, RunEnd::Exited);
                return;
            }
            int error = 0;
            e.child = settings.starter->start(batch, 0, error);
            if (!e.child) {
                complete(e, RunEnd::StartFailed, error);
                return;
            }
            e.ran = true;
            e.started.start();
            e.state = Entry::State::Running;
        } catch (...) {
            e.error = std::current_exception();
            e.state = Entry::State::Done;
            if (e.slot >= 0)
                cleanSlot(e.slot);
            release(e);
        }
    }

    void complete(Entry& e, RunEnd end, int startError = 0)
    {
        try {
            const QString folder = slots[e.slot];
            const QString result = SlotResultFile(folder);
            e.end = end;
            if (e.tool == Tool::Info) {
                e.info = InfoFromRun(end, result);
                e.failure = RunFailure(Tool::Info, end, startError);
            } else {
                e.text.outcome = TextOutcomeOfRun(end, startError, result, &e.failure);
                if (e.text.outcome == TextOutcome::TextReady)
                    e.text.text = ReadFileToStringFSO(result).join(QString());
            }
            cleanSlot(e.slot);
            // A file that changed while the tool read it keeps no result.
            if (end == RunEnd::Exited && StampOf(e.path) == e.stamp) {
                if (e.tool == Tool::Info)
                    keepInfo(*e.stamp, identity(Tool::Info), e.info);
                else if (cacheable(e.text.outcome))
                    keepText(*e.stamp, identity(Tool::Text), e.text);
            }
        } catch (...) {
            e.error = std::current_exception();
        }
        e.state = Entry::State::Done;
        release(e);
    }

    void startPending()
    {
        for (auto& [k, e] : entries) {
            if (runningCount() >= jobs)
                return;
            if (e.state == Entry::State::Pending)
                start(e);
        }
    }

    void scheduleAhead(int i, Tool tool)
    {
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

    std::optional<DocumentInfo> cachedInfo(const FileStamp& f, const ToolIdentity& t)
    {
        return cache ? cache->info(f, t) : std::nullopt;
    }
    std::optional<TextResult> cachedText(const FileStamp& f, const ToolIdentity& t)
    {
        return cache ? cache->text(f, t) : std::nullopt;
    }
    void keepInfo(const FileStamp& f, const ToolIdentity& t, const DocumentInfo& info)
    {
        if (cache)
            cache->putInfo(f, t, info);
    }
    void keepText(const FileStamp& f, const ToolIdentity& t, const TextResult& text)
    {
        if (cache)
            cache->putText(f, t, text);
    }

    void endEverything()
    {
        // Every group gets its kill before any is waited for.
        for (auto& [k, e] : entries)
            if (e.state == Entry::State::Running && e.child)
                e.child->signalKill();
        while (!entries.empty())
            drop(entries.begin());
    }

    // Waits, servicing the event queue every tick, until file i's result is in; false when the
    // user asked to quit meanwhile.
    bool waitFor(int i, const ToolRun& run)
    {
        const QString label = run.bar ? run.bar->text() : QString();
        const std::optional<qint32> current =
            run.bar ? std::optional<qint32>(run.bar->value()) : std::nullopt;
        qint64 counter = 0;
        QElapsedTimer tick;
        tick.start();
        for (;;) {
            startPending();
            if (entries.at(i).state == Entry::State::Done)
                return true;
            std::vector<ChildProcess*> children;
            for (auto& [k, e] : entries)
                if (e.state == Entry::State::Running)
                    children.push_back(e.child.get());
            const qint64 left = kTickMs - tick.elapsed();
            if (left > 0)
                WaitForAnyChild(children, int(left));
            for (auto& [k, e] : entries)
                if (e.state == Entry::State::Running && e.child->waitFor(0))
                    complete(e, RunEnd::Exited);
            if (tick.elapsed() < kTickMs)
                continue;
            tick.restart();
            settings.events->serviceWhileWaiting();
            if (settings.events->quitRequested()) {
                quit = true;
                endEverything();
                return false;
            }
            for (auto& [k, e] : entries) {
                if (e.state == Entry::State::Running && e.started.elapsed() >= settings.timeLimitMs) {
                    e.child->killAll();
                    complete(e, RunEnd::TimedOut);
                }
            }
            if (run.bar && entries.at(i).state != Entry::State::Done && ++counter >= 50) {
                AnimateWait(*run.bar, counter, label, current, run.total);
                settings.events->serviceWhileWaiting();
            }
        }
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

    // Lets go of file i's finished entry, passing on its failure reason or raising its error.
    void release(int i, Entry* e, QString* failure)
    {
        const QString why = e->failure;
        const std::exception_ptr error = e->error;
        entries.erase(i);
        if (error)
            std::rethrow_exception(error);
        if (failure)
            *failure = why;
    }

    // File i's entry, fetched for this path with this tool, or null when the user quit.
    Entry* turn(int i, const QString& path, Tool tool, const ToolRun& run)
    {
        if (quit)
            return nullptr;
        settings = run.settings;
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
                entries.emplace(i, std::move(e));
            }
            scheduleAhead(i, tool);
            if (!waitFor(i, run))
                return nullptr;
            Entry& e = entries.at(i);
            if (attempt < 2 && !e.error && !e.deferred && StampOf(path) != e.stamp) {
                drop(entries.find(i));
                continue;
            }
            if (!e.error && !e.deferred && (tool == Tool::Info || e.text.outcome != TextOutcome::CopyFailed))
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
    for (const QString& folder : std::as_const(m->slots)) {
        if (folder.isEmpty())
            continue;
        for (const QString& name : SlotFileNames())
            ::unlink(QFile::encodeName(JoinPath(folder, name)).constData());
        ::rmdir(QFile::encodeName(folder).constData());
    }
}

DocumentInfo ToolFetcher::info(int i, const QString& path, const ToolRun& run, QString* failure)
{
    if (m->jobs > 1) {
        Impl::Entry* e = m->turn(i, path, Tool::Info, run);
        if (!e)
            return {};
        if (!e->deferred) {
            const DocumentInfo info = e->info;
            m->release(i, e, failure);
            return info;
        }
        m->entries.erase(i);
    }
    const auto stamp = StampOf(path);
    const ToolIdentity& id = m->identity(Tool::Info);
    if (stamp) {
        if (auto hit = m->cachedInfo(*stamp, id)) {
            Impl::asIfRun(Tool::Info, run, run.bar ? run.bar->text() : QString());
            if (failure)
                failure->clear();
            return *hit;
        }
    }
    QString why;
    DocumentInfo info = ReadDocumentInfo(path, run, &why);
    // Only a run that reached its end tells what the file holds.
    if (why.isEmpty() && stamp && StampOf(path) == stamp)
        m->keepInfo(*stamp, id, info);
    if (failure)
        *failure = why;
    return info;
}

TextOutcome ToolFetcher::text(int i, const QString& path, const ToolRun& run, QString* failure)
{
    m->lastInTemp = false;
    m->last = {};
    if (m->jobs > 1) {
        Impl::Entry* e = m->turn(i, path, Tool::Text, run);
        if (!e)
            return TextOutcome::TimedOut;
        if (!e->deferred) {
            m->last = e->text;
            m->release(i, e, failure);
            return m->last.outcome;
        }
        m->entries.erase(i);
    }
    m->lastPath = path;
    m->lastStamp = StampOf(path);
    const ToolIdentity& id = m->identity(Tool::Text);
    if (m->lastStamp) {
        if (auto hit = m->cachedText(*m->lastStamp, id)) {
            Impl::asIfRun(Tool::Text, run, run.bar ? run.bar->text() : QString());
            m->last = *hit;
            return hit->outcome;
        }
    }
    m->last.outcome = ExtractDocumentText(path, run, failure);
    m->lastInTemp = m->last.outcome == TextOutcome::TextReady;
    if ((m->last.outcome == TextOutcome::NoText || m->last.outcome == TextOutcome::Unreadable) &&
        m->lastStamp && StampOf(path) == m->lastStamp)
        m->keepText(*m->lastStamp, id, m->last);
    return m->last.outcome;
}

QString ToolFetcher::resultText()
{
    if (!m->lastInTemp)
        return m->last.text;
    m->lastInTemp = false;
    m->last.text = ReadResultText();
    if (m->lastStamp && StampOf(m->lastPath) == m->lastStamp)
        m->keepText(*m->lastStamp, m->identity(Tool::Text), m->last);
    return m->last.text;
}
