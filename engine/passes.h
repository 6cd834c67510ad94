#pragma once

#include "engine/outcome.h"
#include "engine/planformat.h"

#include <QList>
#include <QString>

class PassHost;

struct PreviewResult
{
    bool ran = false;              // false when the pass stopped before looking at any file
    bool inputMissing = false;     // no files, or content mode without position or length
    bool otherPassRunning = false; // another pass holds the temporary folder (the host has been told)
    bool toolsFailed = false;      // a tool's check failed, at the start or on a change of mode (told)
    bool quit = false;             // the user asked to quit; the pass stopped at once
    int filesWithoutRow = 0;
    int filesUnread = 0; // rows made without the document information, which could not be read
};

struct RenameResult
{
    int renamed = 0;
    int failed = 0; // renames the file system refused (each reported)
    bool quit = false;
    bool notStarted = false;    // no undo record could be made and the host would not go without
    bool journalFailed = false; // the undo record stopped taking rows; the pass stopped there
    QList<KeptFile> kept;       // files that kept their names, in row order
    QList<PlanRow> done;        // the renames made, in order
    QString journalId;          // the pass's undo record; empty when it made none
};

// "3. Start Previewing Renames": rebuilds the preview rows from the file list.
PreviewResult RunPreview(PassHost& host);
// "4. Start Executing Renames": carries out the preview rows, never overwriting.
RenameResult RunRenames(PassHost& host);
// Takes back the renames of the recorded pass `id` (the newest one not undone when empty), as a
// rename pass of its own: newest rename first, never overwriting.
RenameResult RunUndo(PassHost& host, const QString& id = {});

// How long a preview waits for another one to leave the temporary folder.
inline constexpr int kTempFolderWaitMs = 3000;
