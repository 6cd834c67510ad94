#pragma once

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
};

// "3. Start Previewing Renames": rebuilds the preview rows from the file list.
PreviewResult RunPreview(PassHost& host);
// "4. Start Executing Renames": carries out the preview rows, never overwriting.
RenameResult RunRenames(PassHost& host);

// How long a preview waits for another one to leave the temporary folder.
inline constexpr int kTempFolderWaitMs = 3000;
