/*
 * Serves a preview's tool results in list order, while running the same tool ahead on later files
 * in slot folders. A call for file i drops every entry that no longer fits: an earlier index,
 * another tool, another path, or a weaker title request. It then makes sure i and the next files
 * are queued and waits until i is done, starting queued runs as slots free up. Entries share one
 * map keyed by file number, the slot pool, the waiter and the flags wantTitle and titleOnly, which
 * info and text set before each turn.
 */
#include "engine/tools/toolfetch.h"

#include "common/errorreport.h"
#include "common/filehelpers.h"
#include "common/runner.h"
#include "engine/tools/fetchimpl.h"
#include "engine/tools/resultcache.h"
#include "engine/tools/tempfolder.h"
#include "engine/tools/toolcopy.h"
#include "engine/tools/tooloutput.h"
#include "engine/tools/toolslots.h"

#include <cerrno>
#include <exception>
#include <map>

using namespace Qt::StringLiterals;

namespace {

// How far ahead of the file in turn runs are started: enough to keep every slot busy while the
// file in turn waits, and no more, so that a mode change wastes little.
int lookAhead(int jobs)
{
    // With 3 jobs, six files past the current one are queued; with one job none are, so every run
    // happens at its turn.
    return jobs > 1 ? 2 * jobs : 0;
}

int toolIndex(Tool t)
{
    return t == Tool::Info ? 0 : 1;
}

} // namespace

const ToolIdentity& ToolFetcher::Impl::identity(Tool t)
{
    auto& id = identities[toolIndex(t)];
    if (!id)
        id = IdentifyTool(t);
    return *id;
}

void ToolFetcher::Impl::release(Entry& e)
{
    slots.give(e.slot);
    e.slot = -1;
    e.child.reset();
}

void ToolFetcher::Impl::drop(std::map<int, Entry>::iterator it)
{
    Entry& e = it->second;
    // Only a run still going has a process to stop; its half-written files are removed so the next
    // file using the slot starts without them.
    if (e.state == Entry::State::Running && e.child) {
        waiter.forget(*e.child);
        e.child->killAll();
        slots.clean(e.slot);
    }
    release(e);
    entries.erase(it);
}

// Called while waiting, so queued runs start as soon as a slot frees; the held count is read again
// for each entry.
void ToolFetcher::Impl::startPending()
{
    // A run in the temporary folder takes no slot.
    for (auto& [k, e] : entries)
        if (e.state == Entry::State::Pending && (e.inTemp || slots.held() < jobs))
            start(e);
}

void ToolFetcher::Impl::scheduleAhead(int i, Tool tool)
{
    if (lookAhead(jobs) == 0)
        return;
    int count = 0;
    // The file list is read afresh and may throw; running ahead is only a head start, so any
    // failure just stops the queuing.
    try {
        count = files.count();
    } catch (...) {
        return;
    }
    // For i = 4, two jobs and ten files, files 5 to 8 are queued; files already in the map keep
    // their entries.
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
        e.wantTitle = wantTitle;
        e.titleOnly = titleOnly;
        entries.emplace(k, std::move(e));
    }
}

void ToolFetcher::Impl::endEverything()
{
    waiter.endAll(RunEnd::QuitRequested);
    while (!entries.empty())
        drop(entries.begin());
}

bool ToolFetcher::Impl::waitFor(int i, const ToolRun& run)
{
    WaitBar bar;
    if (run.bar)
        bar = {run.bar, run.bar->text(), run.bar->value(), run.total};
    const bool done = waiter.waitUntil([&] { return entries.at(i).state == Entry::State::Done; }, settings,
                                       bar, [this] { startPending(); });
    // A wait that ends without the entry done counts as the user quitting, and every later turn
    // then returns at once.
    if (!done) {
        quit = true;
        endEverything();
    }
    return done;
}

void ToolFetcher::Impl::asIfRun(Tool tool, const ToolRun& run, const QString& label)
{
    if (tool == Tool::Text && run.markBusy)
        run.markBusy();
    if (run.bar)
        run.bar->setText(label.isEmpty() ? kProgressRestText : label);
}

void ToolFetcher::Impl::release(int i, Entry* e)
{
    // The error is copied first because erasing the entry destroys what e points to; a failure the
    // run captured is then rethrown.
    const std::exception_ptr error = e->error;
    entries.erase(i);
    if (error)
        std::rethrow_exception(error);
}

ToolFetcher::Impl::Entry* ToolFetcher::Impl::turn(int i, const QString& path, Tool tool, const ToolRun& run)
{
    if (quit)
        return nullptr;
    settings = run.settings;
    turnRun = &run;
    freeSpace = run.freeSpace;
    for (auto it = entries.begin(); it != entries.end();) {
        // An entry for file i with another path means the list changed under it; one read without
        // the title, or for the title only, cannot answer the current request.
        if (it->first < i || it->second.tool != tool || (it->first == i && it->second.path != path) ||
            (wantTitle && !it->second.wantTitle) || (!titleOnly && it->second.titleOnly))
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
            e.wantTitle = wantTitle;
            e.titleOnly = titleOnly;
            entries.emplace(i, std::move(e));
        }
        scheduleAhead(i, tool);
        if (!waitFor(i, run))
            return nullptr;
        Entry& e = entries.at(i);
        // A run that was put off is redone in the temporary folder, even with several jobs.
        if (e.deferred) {
            // Read now, one at a time, as one job reads every file.
            entries.erase(i);
            Entry again;
            again.path = path;
            again.tool = tool;
            again.inTemp = true;
            again.wantTitle = wantTitle;
            again.titleOnly = titleOnly;
            entries.emplace(i, std::move(again));
            continue;
        }
        // What was read ahead of a file that changed since is read again; a run at the turn
        // is as fresh as can be.
        if (attempt < 2 && !e.error && !e.inTemp && StampOf(path) != e.stamp) {
            // The loop counter grows on every retry, deferred ones included, so after two rereads
            // the third result is taken even if the file changed again.
            drop(entries.find(i));
            continue;
        }
        // Entries with an error, those marked shown, and text runs whose PDF copy failed leave the
        // bar as it is.
        if (!e.error && !e.shown && (tool == Tool::Info || e.text.outcome != TextOutcome::CopyFailed))
            asIfRun(tool, run, label);
        return &e;
    }
}

ToolFetcher::ToolFetcher(FileSource files, ResultCache* cache, int jobs)
    : m(std::make_unique<Impl>(std::move(files), cache, jobs))
{}

ToolFetcher::~ToolFetcher()
{
    m->endEverything();
}

Result<DocumentInfo> ToolFetcher::info(int i, const QString& path, const ToolRun& run, bool bestTitle,
                                       bool titleOnly)
{
    m->wantTitle = bestTitle;
    m->titleOnly = bestTitle && titleOnly;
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
    m->wantTitle = false;
    m->titleOnly = false;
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
