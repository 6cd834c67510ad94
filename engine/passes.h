#pragma once

class PassHost;

struct PreviewResult
{
    bool ran = false;        // false when the pass stopped before looking at any file
    bool toolsFailed = false; // the tools' check failed (the host has been told)
    int filesWithoutRow = 0;
};

struct RenameResult
{
    int renamed = 0;
    int failed = 0; // renames the file system refused (each reported)
};

// "3. Start Previewing Renames": rebuilds the preview rows from the file list.
PreviewResult RunPreview(PassHost& host);
// "4. Start Executing Renames": carries out the preview rows, never overwriting.
RenameResult RunRenames(PassHost& host);
