/*
 * Runs the history and undo command-line actions and turns each outcome into an exit status, where
 * a failed write to the output also counts as failure.
 */
#include "cli/undocommands.h"

#include "cli/checkedoutput.h"
#include "common/filehelpers.h"
#include "engine/journal/journal.h"
#include "engine/passes/passes.h"
#include "engine/plan/planformat.h"

using namespace Qt::StringLiterals;

int PrintHistory(const QString& journalFolder, CheckedOutput& output)
{
    QString out;
    for (const JournalRecord& r : ReadJournals(journalFolder)) {
        // Each record becomes one tab-separated line: id, local start time, a count that says
        // "rename" only at exactly 1, and the first row's folder, which is empty when there are no
        // rows.
        QStringList fields{
            r.id,
            r.start.toLocalTime().toString(u"yyyy-MM-dd HH:mm:ss"_s),
            QString::number(r.renameCount()) + (r.renameCount() == 1 ? u" rename"_s : u" renames"_s),
            r.rows.isEmpty() ? QString() : EscapePlanField(FolderOfPath(r.rows.first().from)),
        };
        if (!r.undoOf.isEmpty())
            fields.append(u"undo of "_s + r.undoOf);
        if (r.undone)
            fields.append(u"undone"_s);
        out += fields.join(u'\t') + u'\n';
    }
    return output.write(out.toUtf8()) ? 0 : 1;
}

int UndoPass(PassHost& host, const PassContext& context, const QString& id, bool json, CheckedOutput& out, int stopped)
{
    const RenameResult result = RunUndo(host, context, id);
    if (result.quit)
        return stopped;
    const bool printed = out.write((json ? FormatPlanJson(result.done) : FormatPlan(result.done)).toUtf8());
    // Complete means the undo started, the journal held up, and no rename failed or was kept.
    // Anything else, or a failed write, gives 1, while a quit returns `stopped` before anything is
    // printed.
    const bool complete =
        !result.notStarted && !result.journalFailed && result.failed == 0 && result.kept.isEmpty();
    return complete && printed ? 0 : 1;
}
