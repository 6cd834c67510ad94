/*
 * Looks up, runs and stores the tool results of the fetcher's entries. start takes an entry from
 * Pending: a file with no stamp is deferred, a cache hit ends it (or goes on to the title runs),
 * and otherwise the tool runs in a slot folder, or in the temporary folder at the file's turn.
 * When the child ends, the waiter calls complete or completeInTemp, which read the run's result,
 * may start the next title run through continueTitle, store the result with keep, and mark the
 * entry Done. Any exception is held in the entry's error rather than thrown from a callback.
 */
#include "common/errorreport.h"
#include "common/filehelpers.h"
#include "engine/tools/fetchimpl.h"
#include "engine/tools/titletools.h"
#include "engine/tools/toolcopy.h"
#include "engine/tools/tooloutput.h"

#include <cerrno>

using namespace Qt::StringLiterals;

namespace {

// Only these outcomes describe the file itself; every other text outcome is never stored.
bool cacheable(TextOutcome o)
{
    return o == TextOutcome::NoText || o == TextOutcome::Unreadable || o == TextOutcome::TextReady;
}

} // namespace

// Needs both a cache and the stamp taken at start; without either, nothing is found.
bool ToolFetcher::Impl::lookUp(Entry& e)
{
    if (!cache || !e.stamp)
        return false;
    // What page 1's head told serves only a name that needs nothing more.
    if (e.tool == Tool::Info && e.titleOnly) {
        // keep stores information read from page 1's head under the Text tool's identity. Only a
        // success is taken here; a stored failure falls through to the Info look-up below.
        if (auto hit = cache->info(*e.stamp, identity(Tool::Text)); hit && *hit) {
            e.info = **hit;
            e.fromLayout = true;
            return true;
        }
    }
    const ToolIdentity& id = identity(e.tool);
    if (e.tool == Tool::Info) {
        // A stored failure is a hit too: the entry gets empty information and the failure, so a
        // PDF the tool could not open is not run again while unchanged.
        if (auto hit = cache->info(*e.stamp, id)) {
            e.info = *hit ? **hit : DocumentInfo{};
            if (!*hit)
                e.failure = hit->failure();
            return true;
        }
    } else if (auto hit = cache->text(*e.stamp, id)) {
        e.text = *hit;
        return true;
    }
    return false;
}

// The file's stamp is taken again and must equal the one from start; a run that did not exit, or a
// file with no stamp, stores nothing.
void ToolFetcher::Impl::keep(const Entry& e, RunEnd end)
{
    if (!cache || end != RunEnd::Exited || !e.stamp || StampOf(e.path) != e.stamp)
        return;
    // A PDF the tool could not open stays so while it is unchanged: its failure is kept too.
    if (e.tool == Tool::Info)
        cache->putInfo(*e.stamp, identity(e.fromLayout ? Tool::Text : Tool::Info),
                       e.failure ? Result<DocumentInfo>(*e.failure) : Result<DocumentInfo>(e.info));
    else if (cacheable(e.text.outcome))
        cache->putText(*e.stamp, identity(Tool::Text), e.text);
}

// Every path here leaves the entry either Running, with a child the waiter watches, or Done.
void ToolFetcher::Impl::start(Entry& e)
{
    try {
        e.stamp = StampOf(e.path);
        // A file that cannot be stamped cannot be judged unchanged, so it waits for its turn; a
        // temporary-folder run needs no stamp.
        if (!e.stamp && !e.inTemp) {
            e.deferred = true;
            e.state = Entry::State::Done;
            return;
        }
        if (lookUp(e)) {
            // The cache may hold the Info run without what the best title reads after it.
            if (e.tool == Tool::Info && e.wantTitle) {
                // The title runs need a folder even when the cache supplied the Info run.
                if (!e.inTemp)
                    e.slot = slots.take();
                if (continueTitle(e))
                    return;
                // continueTitle started nothing, so the slot taken just above is given back.
                release(e);
            }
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
        // Set before infoRead(e), which reads it to choose the title-first form.
        e.noPacket = e.titleOnly && readsAhead(e) && !MayHoldXmpPacket(e.path);
        const Result<QString> prepared =
            PrepareSlotRun(e.tool, folder, e.path, e.stamp->size, freeSpace, infoRead(e));
        if (!prepared) {
            // Only a full disk or quota defers the file to be read one at a time at its turn; any
            // other copy failure stays a CopyFailed outcome.
            e.deferred = prepared.failure().error == ENOSPC || prepared.failure().error == EDQUOT;
            e.text.outcome = TextOutcome::CopyFailed;
            e.text.failure = prepared.failure();
            e.state = Entry::State::Done;
            release(e);
            return;
        }
        const QString& batch = *prepared;
        // No child is started; complete judges the entry from the slot folder as for a run that
        // exited.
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
        // The callback holds the entry by reference, so it must stay in entries until the run
        // ends.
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

void ToolFetcher::Impl::complete(Entry& e, RunEnd end, int startError)
{
    try {
        const QString folder = slots.folder(e.slot);
        const QString result = SlotResultFile(folder);
        if (!takeTitleFirst(e, folder, end, startError)) {
            // Taken before e.end is set, because endedPastInfo may turn a timeout into Exited.
            const bool infoEnded = readsAhead(e) && endedPastInfo(e, folder, end);
            e.end = end;
            if (e.tool == Tool::Info) {
                e.info = InfoFromRun(end, result);
                if (end != RunEnd::Exited)
                    e.failure = Failure{RunFailure(Tool::Info, end, startError), startError};
                else if (const QString failed = InfoExitFailure(e.child && !infoEnded ? e.child->exitCode() : 0);
                         !failed.isEmpty())
                    e.failure = Failure{failed};
                takeAhead(e, folder, end);
            } else {
                e.text = TextOutcomeOfRun(end, startError, result);
            }
        }
        // The slot is emptied before any title run follows in it.
        slots.clean(e.slot);
        // A PDF the information tool could not open has nothing more for the title to read.
        if (e.tool == Tool::Info && e.wantTitle && end == RunEnd::Exited && !e.failure && !e.titleFailed &&
            continueTitle(e))
            return;
        // A failed title run passes StartFailed so that keep stores nothing for the entry.
        keep(e, e.titleFailed ? RunEnd::StartFailed : end);
    } catch (...) {
        e.error = std::current_exception();
    }
    e.state = Entry::State::Done;
    release(e);
}

bool ToolFetcher::Impl::readsAhead(const Entry& e)
{
    return e.tool == Tool::Info && e.wantTitle;
}

// Plain without the best title; Ahead when the Info run leads; otherwise title-first, with or
// without the packet by noPacket.
InfoRead ToolFetcher::Impl::infoRead(const Entry& e)
{
    if (!readsAhead(e))
        return InfoRead::Plain;
    if (!e.titleOnly)
        return InfoRead::Ahead;
    return e.noPacket ? InfoRead::TitleFirstNoPacket : InfoRead::TitleFirst;
}

// Only a timed-out run whose folder shows it got past the information tool counts.
bool ToolFetcher::Impl::endedPastInfo(Entry& e, const QString& folder, RunEnd& end)
{
    if (end != RunEnd::TimedOut || !RanAhead(folder))
        return false;
    // The information tool ended well and what it wrote stands; only a later reading did not
    // end, which costs the best title its later sources, as such a run of its own would.
    end = RunEnd::Exited;
    e.titleFailed = true;
    return true;
}

// Uses the run of the file in turn, so it runs only at that turn and takes no slot.
void ToolFetcher::Impl::startInTemp(Entry& e)
{
    const ToolRun& run = *turnRun;
    e.shown = true;
    e.noPacket = e.titleOnly && readsAhead(e) && !MayHoldXmpPacket(e.path);
    const TempRun prepared = PrepareTempRun(e.tool, e.path, run, infoRead(e));
    // The copy failed: no child and no result file, and the entry is Done with that outcome.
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
        // The batch is deleted here, as the callback that would delete it is never set up.
        DeleteFile(prepared.batch);
        completeInTemp(e, prepared, RunEnd::StartFailed, error);
        return;
    }
    e.ran = true;
    // The bar's text is saved so the callback can put it back, or the rest text when it was empty.
    const QString label = run.bar ? run.bar->text() : QString();
    ProgressBar* bar = run.bar;
    // prepared is captured by value because completeInTemp needs it after this function returns.
    waiter.watch(*e.child, [this, &e, prepared, label, bar](RunEnd end) {
        if (bar)
            bar->setText(label.isEmpty() ? kProgressRestText : label);
        DeleteFile(prepared.batch);
        completeInTemp(e, prepared, end);
    });
    e.state = Entry::State::Running;
}

void ToolFetcher::Impl::completeInTemp(Entry& e, const TempRun& prepared, RunEnd end, int startError)
{
    try {
        if (takeTitleFirst(e, prepared.temp, end, startError)) {
            if (!e.failure && !e.titleFailed && continueTitle(e))
                return;
            // The temporary folder keeps only what the designed runs leave there.
            DeleteFile(JoinPath(prepared.temp, ToolCopyName(Tool::Text)));
        } else if (e.tool == Tool::Info) {
            const bool infoEnded = readsAhead(e) && endedPastInfo(e, prepared.temp, end);
            e.end = end;
            const Result<DocumentInfo> info =
                FinishInfoRun(prepared, end, startError,
                              end == RunEnd::Exited && e.child && !infoEnded ? e.child->exitCode() : 0);
            e.info = info ? *info : DocumentInfo{};
            if (!info)
                e.failure = info.failure();
            takeAhead(e, prepared.temp, end);
            // The title runs follow only when the information tool read the file.
            if (info && e.wantTitle && end == RunEnd::Exited && !e.titleFailed && continueTitle(e))
                return;
            // The temporary folder keeps only what the designed runs leave there.
            if (readsAhead(e))
                DeleteFile(JoinPath(prepared.temp, ToolCopyName(Tool::Text)));
        } else {
            e.end = end;
            e.text = FinishTextRun(prepared, end, startError);
        }
        keep(e, e.titleFailed ? RunEnd::StartFailed : end);
    } catch (...) {
        e.error = std::current_exception();
    }
    e.state = Entry::State::Done;
    // Only the child is let go: a temporary-folder run holds no slot to give back.
    e.child.reset();
}
