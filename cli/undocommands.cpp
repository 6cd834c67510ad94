#include "cli/undocommands.h"

#include "common/filehelpers.h"
#include "engine/journal.h"
#include "engine/passes.h"
#include "engine/passhost.h"
#include "engine/planformat.h"

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {
void print(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fflush(stdout);
}
} // namespace

int PrintHistory(const QString& journalFolder)
{
    QString out;
    for (const JournalRecord& r : ReadJournals(journalFolder)) {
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
    print(out);
    return 0;
}

int UndoPass(PassHost& host, const QString& id, bool json)
{
    const RenameResult result = RunUndo(host, id);
    if (result.quit)
        return 130;
    print(json ? FormatPlanJson(result.done) : FormatPlan(result.done));
    const bool complete =
        !result.notStarted && !result.journalFailed && result.failed == 0 && result.kept.isEmpty();
    return complete ? 0 : 1;
}
