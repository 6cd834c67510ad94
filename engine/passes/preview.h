#pragma once

class PassHost;
struct PassContext;

struct PreviewResult
{
    bool ran = false;              // false when the pass stopped before looking at any file
    bool inputMissing = false;     // no files, or content mode without position or length
    bool otherPassRunning = false; // another pass holds the temporary folder (the host has been told)
    bool toolsFailed = false;      // a tool's check failed, at the start or on a change of mode (told)
    bool quit = false;             // the user asked to quit; the pass stopped at once
    bool cancelled = false;        // the user stopped the pass between two files
    int filesWithoutRow = 0;
    int filesUnread = 0; // rows made without the document information, which could not be read
};

// "3. Start Previewing Renames": rebuilds the preview rows from the file list.
PreviewResult RunPreview(PassHost& host, const PassContext& context);

// How long a preview waits for another one to leave the temporary folder.
inline constexpr int kTempFolderWaitMs = 3000;
