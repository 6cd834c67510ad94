/*
 * Default undo-record hooks: the journal folder, and asking the user before renaming without a
 * record.
 */
#include "engine/passhost.h"

#include "common/branding.h"
#include "engine/journal.h"

using namespace Qt::StringLiterals;

QString PassHost::journalFolder()
{
    return JournalFolder();
}

bool PassHost::renameWithoutUndoRecord(const QString& why)
{
    return askYesNo(why + u".\n\nRename without an undo record?"_s, ApplicationTitle());
}
