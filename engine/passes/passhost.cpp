/*
 * Default host answers: undo records go to the journal folder, and the user is asked yes or no
 * whether to rename without one.
 */
#include "engine/passes/passhost.h"

#include "common/branding.h"
#include "common/messenger.h"
#include "engine/journal/journal.h"

using namespace Qt::StringLiterals;

QString PassHost::journalFolder()
{
    return JournalFolder();
}

bool PassHost::renameWithoutUndoRecord(const QString& why, Messenger& messenger)
{
    return messenger.askYesNo(why + u".\n\nRename without an undo record?"_s, ApplicationTitle());
}
