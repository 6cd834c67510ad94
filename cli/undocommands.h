#pragma once

#include <QString>

class CheckedOutput;
class PassHost;
struct PassContext;

// --history: the recorded passes, newest first, one a line. Returns the exit status.
int PrintHistory(const QString& journalFolder, CheckedOutput& out);

// --undo [ID]: takes back a recorded pass and prints the renames it made, as a plan or as JSON.
// Returns the exit status: 0 when every rename that had happened was taken back, `stopped` when
// the user stopped it.
int UndoPass(PassHost& host, const PassContext& context, const QString& id, bool json, CheckedOutput& out, int stopped);
