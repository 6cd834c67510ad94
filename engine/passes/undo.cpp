#include "engine/passes/undo.h"

#include "common/filehelpers.h"
#include "common/filestat.h"
#include "engine/journal/journal.h"
#include "engine/passes/passcontext.h"
#include "engine/passes/passhost.h"
#include "engine/passes/passsteps.h"

#include <QHash>

using namespace Qt::StringLiterals;

namespace {

// The record's rows backwards, each from its new name to its old one.
class ReversedRows : public RenameRows
{
public:
    ReversedRows(const QList<JournalRow>& rows, const QList<JournalRecord>& earlierUndos) : m_rows(rows)
    {
        // What an earlier undo of the pass took back is done with, whoever holds the names now. Only
        // the last row of an undo cut short may be on record without its rename tried.
        for (const JournalRecord& undo : earlierUndos) {
            for (qsizetype i = 0; i < undo.rows.size(); ++i) {
                const JournalRow& r = undo.rows.at(i);
                if (!r.notRenamed && (undo.renamed >= 0 || i + 1 < undo.rows.size()))
                    ++m_takenBack[{r.from, r.to}];
            }
        }
    }

    int count() override { return int(m_rows.size()); }
    QString from(int i) override { return row(i).to; }
    QString to(int i) override { return row(i).from; }
    Step judge(int i, const QString& from, const QString& to) override
    {
        const JournalRow& r = row(i);
        if (r.notRenamed)
            return {Step::Pass, {}};
        if (const auto done = m_takenBack.find({from, to}); done != m_takenBack.end() && *done > 0) {
            --*done;
            return {Step::Pass, {}};
        }
        if (r.file)
            return judgeByIdentity(*r.file, from, to);
        // Records of older versions name no file: the names alone must do.
        const bool renamedFile = IsExistingFile(from);
        const bool oldNameHeld = NameHeld(to);
        if (!renamedFile && oldNameHeld && !NameHeld(from))
            return {Step::Pass, {}}; // the rename never happened (or is taken back already)
        if (!renamedFile)
            return {Step::KeepsName, u"the renamed file is gone"_s};
        if (oldNameHeld)
            return {Step::KeepsName, raceReason(to)};
        return {};
    }
    void renamed(int, const QString&, const QString&) override {}
    QString raceReason(const QString&) override { return u"the old name is taken by now"_s; }

private:
    const JournalRow& row(int i) const { return m_rows.at(m_rows.size() - i); }

    // Only the file the pass renamed goes back; a file that took its new name since stays.
    Step judgeByIdentity(const FileIdentity& file, const QString& from, const QString& to)
    {
        const std::optional<FileIdentity> now = IdentityOf(from);
        if (now == file)
            return NameHeld(to) ? Step{Step::KeepsName, raceReason(to)} : Step{};
        if (IdentityOf(to) == file)
            return {Step::Pass, {}}; // back under its old name, or never moved
        if (now)
            return {Step::KeepsName, FileNameOfPath(from) + u" is another file now"_s};
        return {Step::KeepsName, u"the renamed file is gone"_s};
    }

    const QList<JournalRow>& m_rows;
    QHash<std::pair<QString, QString>, int> m_takenBack;
};
} // namespace

RenameResult RunUndo(PassHost& host, const PassContext& context, const QString& id)
{
    const QString folder = host.journalFolder();
    RenameResult result;
    JournalLock lock;
    if (const Result<void> locked = lock.acquire(folder, JournalLock::Use::Undo, context.journalLockWaitMs,
                                                 [&] { return context.serviceWhileWaiting(); });
        !locked) {
        result.quit = lock.busy() && context.events->quitRequested();
        if (!result.quit)
            Tell(context, locked.failure().reason + u'.');
        result.notStarted = true;
        return result;
    }
    const Result<std::optional<JournalRecord>> loaded =
        id.isEmpty() ? FindNewestUndoable(folder) : LoadJournal(folder, id);
    if (!loaded) {
        result.notStarted = true;
        Tell(context, loaded.failure().reason + u'.');
        return result;
    }
    const std::optional<JournalRecord>& found = *loaded;
    if (!found) {
        result.notStarted = true;
        Tell(context, id.isEmpty() ? u"There are no renames to undo."_s
                                   : u"There is no record of the renames "_s + id + u'.');
        return result;
    }
    const JournalRecord& record = *found;
    // Taking back an undo would bring a pass back while its record still says undone, and a later
    // undo would then skip it and move files that are not the ones it renamed.
    if (!record.undoOf.isEmpty()) {
        result.notStarted = true;
        Tell(context, u"The renames "_s + record.id + u" took back an earlier pass and cannot be undone."_s);
        return result;
    }
    ReversedRows rows(record.rows, UndoRecordsOf(folder, record.id));
    result = RunRenamePass(host, context, rows, record.id);
    // Only a pass taken back whole is done with: otherwise the next undo must come back to it, not
    // go on to older passes whose files this one may still hold.
    if (result.quit || result.cancelled || result.notStarted || result.journalFailed || result.failed > 0 ||
        !result.kept.isEmpty())
        return result;
    if (const Result<void> marked = MarkJournalUndone(folder, record.id, context.clock()); !marked) {
        result.journalFailed = true;
        Tell(context, marked.failure().reason +
                          u".\nThe renames are taken back, but the next undo comes back to them."_s);
    }
    return result;
}
