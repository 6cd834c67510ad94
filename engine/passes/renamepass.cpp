/*
 * Carries out a rename pass: each row is judged, put in the undo journal, then tried through
 * SafeRename, and the outcomes gather in a RenameResult. RunRenames feeds the pass the preview
 * list through PreviewListRows, which judges each row against the live disk; an undo supplies its
 * own RenameRows. openJournal takes the journal lock and opens the record before the first row,
 * and the endJournal lambda closes both on every exit after that. Each host or rows call runs
 * inside a numbered trap step, so a throw in one step is caught and the loop goes on to the next
 * row.
 */
#include "engine/passes/renamepass.h"

#include "common/errorreport.h"
#include "common/filehelpers.h"
#include "common/filestat.h"
#include "common/renamecheck.h"
#include "common/saferename.h"
#include "engine/journal/journal.h"
#include "engine/passes/passcontext.h"
#include "engine/passes/passhost.h"
#include "engine/passes/passsteps.h"
#include "engine/plan/outcometext.h"

#include <cerrno>

using namespace Qt::StringLiterals;

namespace {
// Given to the Trap, with ReportStyle::WithFiles, for every step the pass guards.
const QString kRenameProcedure = u"Pendrel2021/08/31.Form1.PushButton5_Click"_s;

// The preview list's rows, judged against the disk as the pass reaches them.
class PreviewListRows : public RenameRows
{
public:
    explicit PreviewListRows(PassHost& host) : m_host(host) {}

    int count() override { return m_host.previewCount(); }
    QString from(int i) override { return m_host.previewFrom(i); }
    QString to(int i) override { return m_host.previewTo(i); }
    // Outcome::Rename gives the default Step, whose kind is Rename; outcomes KeepsItsName rejects
    // pass silently; the rest are listed as kept, in KeptReason's wording.
    Step judge(int, const QString& from, const QString& to) override
    {
        const RowOutcome o = m_judge.judge(from, to);
        if (o.outcome == Outcome::Rename)
            return {};
        if (!KeepsItsName(o.outcome))
            return {Step::Pass, {}};
        return {Step::KeepsName, KeptReason(o, to)};
    }
    // The judge that hears of each made rename is the one that judges the later rows.
    void renamed(int i, const QString& from, const QString& to) override { m_judge.renamed(i, from, to); }
    QString raceReason(const QString& to) override
    {
        // Worded as an Exists outcome naming whoever holds the target now, so a name taken since
        // the preview reads like the preview's own reason.
        return KeptReason({Outcome::Exists, 0, HolderOf(to)}, to);
    }

private:
    PassHost& m_host;
    // One judge for the whole pass, reading the live disk.
    OutcomeJudge m_judge{OutcomeJudge::Disk::Live};
};

// The rows not reached, then the kept files as "Done." would list them.
QString StoppedMessage(const RenameResult& result, int shown)
{
    QString text =
        u"Stopped. %1 renamed; these %2 rows were not reached and keep their names:"_s.arg(result.renamed)
            .arg(result.notReached.size());
    for (const PlanRow& row : result.notReached)
        text += u'\n' + row.from;
    if (!result.kept.isEmpty()) {
        QString kept = DoneMessage(result.kept, shown);
        // "Done." is five characters; cutting it and the newlines after it lets the kept list
        // follow the stopped summary after one blank line.
        if (kept.startsWith(u"Done."_s))
            kept.remove(0, 5);
        while (kept.startsWith(u'\n'))
            kept.remove(0, 1);
        text += u"\n\n"_s + kept;
    }
    return text;
}

// Returns true when the pass may go on, with or without an open journal; false sets notStarted. A
// host that keeps no undo record goes on with none.
bool openJournal(PassHost& host, const PassContext& context, JournalLock& lock, JournalWriter& journal,
                 const QString& undoOf, RenameResult& result)
{
    if (!host.keepsUndoRecord())
        return true;
    Result<void> opened;
    // An undo runs under the lock its caller took before reading the record.
    if (undoOf.isEmpty())
        opened = lock.acquire(host.journalFolder(), JournalLock::Use::Rename, context.journalLockWaitMs,
                              [&] { return context.serviceWhileWaiting(); });
    // A lock still busy after the wait stops the pass; a quit during the wait is not told as a
    // failure.
    if (!opened && lock.busy()) {
        result.quit = context.events->quitRequested();
        if (!result.quit)
            Tell(context, opened.failure().reason + u'.');
        result.notStarted = true;
        return false;
    }
    if (opened)
        opened = journal.open(host.journalFolder(), context.clock(), undoOf);
    // The lock is let go on any failure here, so a pass the host lets run without a record holds
    // no lock and every journal.isOpen() check skips.
    if (!opened)
        lock.release();
    if (opened || host.renameWithoutUndoRecord(opened.failure().reason, *context.messenger))
        return true;
    result.notStarted = true;
    return false;
}
} // namespace

// Errors RefusalOfError does not know give nothing, and the pass then reports them as failures.
std::optional<RenameRows::Refusal> RenameRows::refusal(const QString& from, const QString& to, int error)
{
    if (RefusalOfError(error) == RenameRefusal::None)
        return std::nullopt;
    // The source went away between the test and the rename.
    if ((error == ENOENT || error == ENOTDIR) && !IsExistingFile(from))
        return Refusal{KeptReason({Outcome::Gone}, to), false};
    // Asked as the preview asks, so that the reason is the one it predicted; the error itself
    // speaks where the file system says no more.
    RenameRefusal refusal = RefusalCheck().predict(from, to);
    if (refusal == RenameRefusal::None)
        refusal = RefusalOfError(error);
    return Refusal{KeptReason({OutcomeOf(refusal)}, to)};
}

RenameResult RunRenamePass(PassHost& host, const PassContext& context, RenameRows& rows,
                           const QString& undoOf)
{
    MessengerScope scope(*context.messenger);
    RenameResult result;
    Trap trap(kRenameProcedure, ReportStyle::WithFiles);
    QString source;
    QString target;

    JournalLock lock;
    JournalWriter journal;
    if (!openJournal(host, context, lock, journal, undoOf, result))
        return result;
    result.journalId = journal.id();
    // Checks isOpen so a pass without a record skips it; the lock is let go whether or not finish
    // succeeds, and a journal failure is told only once.
    const auto endJournal = [&] {
        if (!journal.isOpen())
            return;
        const Result<void> finished = journal.finish(result.renamed);
        lock.release();
        if (!finished && !result.journalFailed) {
            result.journalFailed = true;
            Tell(context, finished.failure().reason);
        }
    };

    // If counting throws, n stays 0 and no row is tried.
    int n = 0;
    trap.step(110, [&] { n = rows.count(); });
    for (int i = 1; i <= n; ++i) {
        // read turns false if either name could not be read, so that row is not also listed as
        // kept.
        bool read = trap.step(112, [&] {
            source = rows.from(i);
            trap.setFiles(source, target);
        });
        read = trap.step(114, [&] {
            target = rows.to(i);
            trap.setFiles(source, target);
        }) && read;
        trap.step(116, [&] { host.progressBar().setValue(Percent(i, n)); });
        trap.step(118, [&] { host.progressBar().setText(u"Processing: "_s + FileNameOfPath(source)); });
        trap.step(120, [&] { context.events->service(); });
        // A quit ends at once: the journal is closed and no closing message is told.
        if (context.events->quitRequested()) {
            result.quit = true;
            endJournal();
            RestHost(host);
            return result;
        }
        if (context.events->cancelRequested()) {
            result.cancelled = true;
            trap.step(0, [&] {
                // Starts at i, since the current row has not been tried yet; with i = 3 and n = 5,
                // rows 3, 4 and 5 are listed.
                for (int j = i; j <= n; ++j)
                    result.notReached.append({rows.from(j), rows.to(j)});
            });
            break;
        }
        host.passAt(i, n);
        trap.step(122, [&] { host.setBusy(true); });
        // Defaults to Pass, so a row whose judging throws is skipped silently.
        RenameRows::Step step{RenameRows::Step::Pass, {}};
        trap.step(124, [&] { step = rows.judge(i, source, target); });
        // A row that could not be read has had its report; it is not a kept file as well.
        if (step.kind == RenameRows::Step::KeepsName && read)
            result.kept.append({source, step.reason});
        if (step.kind != RenameRows::Step::Rename)
            continue;
        // On record before it is tried, so that a kill at any moment leaves no rename unrecorded.
        if (journal.isOpen()) {
            if (const Result<void> kept = journal.append(source, target, IdentityOf(source)); !kept) {
                result.journalFailed = true;
                Tell(context, kept.failure().reason +
                                  u"\nThe renames stopped there; those made so far can be undone."_s);
                // The rows after this one are not listed in notReached.
                break;
            }
        }
        RenameOutcome made;
        std::optional<RenameRows::Refusal> refused;
        // asked is false when SafeRename or the thrown AppError ended the step; that row counts as
        // failed.
        const bool asked = trap.step(126, [&] {
            made = SafeRename(source, target);
            // A name taken since the test is a kept file, not an error; so is what the user's
            // disks and folders refuse.
            if (made.ok || made.error == EEXIST || made.error == ENOTEMPTY)
                return;
            refused = rows.refusal(source, target, made.error);
            if (!refused)
                throw AppError(RenameErrorText(made.error));
        });
        if (asked && made.ok) {
            ++result.renamed;
            result.done.append({source, target});
            rows.renamed(i, source, target);
            continue;
        }
        if (asked && refused) {
            result.kept.append({source, refused->reason});
            result.refused += refused->failed;
        } else if (asked) {
            // Reached for EEXIST or ENOTEMPTY: the target got taken after it was judged.
            result.kept.append({source, rows.raceReason(target)});
        } else {
            ++result.failed;
        }
        // An undo passes over a row so marked, whatever holds either name by then.
        if (journal.isOpen()) {
            // Marks the row appended just before, whose rename did not happen.
            if (const Result<void> kept = journal.notRenamed(); !kept) {
                result.journalFailed = true;
                Tell(context, kept.failure().reason +
                                  u"\nThe renames stopped there; those made so far can be undone."_s);
                break;
            }
        }
    }
    // Also reached after a cancel or a journal failure breaks the loop.
    endJournal();
    trap.step(132, [&] { host.setBusy(false); });
    trap.step(134, [&] {
        host.progressBar().setValue(0);
        host.progressBar().setText(kProgressRestText);
        // A cancelled pass lists its unreached rows before the kept files.
        Tell(context, result.cancelled ? StoppedMessage(result, host.keptLinesShown())
                                       : DoneMessage(result.kept, host.keptLinesShown()));
    });
    return result;
}

RenameResult RunRenames(PassHost& host, const PassContext& context)
{
    PreviewListRows rows(host);
    // undoOf stays empty, so openJournal takes the Rename lock itself.
    return RunRenamePass(host, context, rows);
}
