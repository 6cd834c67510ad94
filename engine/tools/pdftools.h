#pragma once

#include "common/progress.h"
#include "common/result.h"
#include "common/runner.h"
#include "engine/naming/documentinfo.h"
#include "engine/tools/tempfolder.h"
#include "engine/tools/toolcopy.h"
#include "engine/tools/tooloutput.h"
#include "engine/tools/tooltypes.h"

#include <QString>
#include <functional>

// How a pass lets a tool run: the bar to animate while it waits, the number of files of the
// job, what to call when the run makes the pass busy, how runs start and wait, and how free
// space is told.
struct ToolRun
{
    ProgressBar* bar = nullptr;
    int total = 0;
    std::function<void()> markBusy;
    RunSettings settings;
    FreeSpaceProbe freeSpace;
};

// A run in the temporary folder itself, with its fixed names, readied: the one-off runs below and
// a fetcher's run at a file's turn take the same steps, only waited for differently.
struct TempRun
{
    Tool tool = Tool::Info;
    QString temp;
    QString batch;
    bool listed = false;                  // a batch file that cannot be listed is not started
    std::optional<TextResult> copyFailed; // the text tool's copy failed: nothing to run
};
// Readies the temporary folder for the tool on the PDF and writes the batch file; a text run calls
// run.markBusy once its copy is in place. An information run for the best title goes as read
// says; the text tool's copy it needs is the caller's to remove.
TempRun PrepareTempRun(Tool tool, const QString& pdfPath, const ToolRun& run, InfoRead read = InfoRead::Plain);
// What the run told, the temporary folder tidied as after every run.
// An information run that ran to its end with a failing exit status fails too: what the tool
// could not open has no information, and the user hears why its name may be poor.
Result<DocumentInfo> FinishInfoRun(const TempRun& prepared, RunEnd end, int startError, int exitCode = 0);
TextResult FinishTextRun(const TempRun& prepared, RunEnd end, int startError);

// One run of the information tool in the temporary folder. A run that did not reach its end, or
// whose tool could not open the PDF, fails with its reason for the failure list ("  - the
// information tool did not finish in time.").
Result<DocumentInfo> ReadDocumentInfo(const QString& pdfPath, const ToolRun& run);
// What a run of the information tool that wrote resultFile tells.
DocumentInfo InfoFromRun(RunEnd end, const QString& resultFile);

// One run of the text tool in the temporary folder; the text also stays in its "result.txt". A
// PDF too large for the temporary folder is copied to the private folder under the system's
// temporary folder instead.
TextResult ExtractDocumentText(const QString& pdfPath, const ToolRun& run);
// What a run of the text tool that was to write resultFile tells, the text read; a run that did
// not reach its end leaves its file deleted.
TextResult TextOutcomeOfRun(RunEnd end, int startError, const QString& resultFile);

// The whole of "result.txt", its blocks joined.
QString ReadResultText();

enum class ToolFiles
{
    TemplateRowAdded,
    ContentTextReady,
    ContentNoText, // also Unreadable and TimedOut
    ContentCopyFailed,
};
void RemoveToolFiles(ToolFiles situation);
