#pragma once

#include "common/progress.h"
#include "common/runner.h"
#include "engine/naming/documentinfo.h"

#include <QDateTime>
#include <QString>
#include <functional>
#include <optional>

// The free bytes for this user in a folder, or nothing when unknown. Tests stand in for the file
// system with it; an empty probe asks the file system.
using FreeSpaceProbe = std::function<std::optional<qint64>(const QString& folder)>;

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

enum class Tool
{
    Info, // pdfinfo
    Text, // pdftotext
};

// The private temporary folder, checked before every use. Throws AppError when no private
// folder can be had.
QString TempFolderPath();

// Whether a pass can run the tool: it is found and a copy in the temporary folder really runs.
// On failure, the one message the user sees.
struct ToolCheck
{
    bool ok = false;
    QString message;
};
ToolCheck CheckTool(Tool tool, const RunSettings& settings = {});

// The resource the processor width selects: 101/102 for the text tool, 103/104 for the
// information tool (the second of each pair on a 64-bit system).
int ToolResourceId(Tool tool);
// Makes sure the temporary folder holds the tool as "pdfinfo.exe" or "pdftotext.exe"; an
// existing copy is left alone.
void EnsureTool(Tool tool);
// The same for another folder of ours (a slot of a preview that runs tools side by side).
void EnsureToolIn(Tool tool, const QString& folder);
// The one line of "tarnix.bat", every path quoted for the shell.
QString ToolCommand(Tool tool, const QString& tempFolder, const QString& pdfPath);
// A date and time as the information tool prints it, recognised only when it is a real one.
std::optional<QDateTime> ParseToolDate(const QString& text);

// Parses the information tool's text; fields that no line sets keep the values of start.
DocumentInfo ParseDocumentInfo(const QString& toolText, const DocumentInfo& start = {});
// A run of the tool that did not reach its end leaves its reason for the failure list in failure
// ("  - the information tool did not finish in time."); failure is emptied otherwise.
DocumentInfo ReadDocumentInfo(const QString& pdfPath, const ToolRun& run, QString* failure = nullptr);
// What a run of the information tool that wrote resultFile tells.
DocumentInfo InfoFromRun(RunEnd end, const QString& resultFile);
// The failure list's reason for a run that did not reach its end; empty for one that did.
QString RunFailure(Tool tool, RunEnd end, int startError);

enum class TextOutcome
{
    CopyFailed,
    NoText,
    Unreadable,
    TextReady, // the text lies in the temporary folder's "result.txt"
    TimedOut,
    StartFailed,
};
// For CopyFailed, TimedOut and StartFailed, failure receives the reason for the failure list.
// A PDF too large for the temporary folder is copied to the private folder under the system's
// temporary folder instead.
TextOutcome ExtractDocumentText(const QString& pdfPath, const ToolRun& run, QString* failure = nullptr);
// What a run of the text tool that was to write resultFile tells; a run that did not reach its
// end leaves its reason in failure and its file deleted.
TextOutcome TextOutcomeOfRun(RunEnd end, int startError, const QString& resultFile, QString* failure);
// Whether a file of the given size fits into the folder, as far as can be told.
bool FitsInFolder(const QString& folder, qint64 size, const FreeSpaceProbe& freeSpace);
// The failure list's reason for a copy into the temporary folder that failed with errno error.
QString CopyFailure(int error);
bool NoTextPDF(const QString& textFilePath);

// Which build of a tool a result came from: the file the tool's bytes are copied from.
struct ToolIdentity
{
    QString path;
    qint64 size = -1;
    qint64 mtimeNs = 0;
    bool operator==(const ToolIdentity&) const = default;
};
ToolIdentity IdentifyTool(Tool tool);

// The fixed names inside a slot folder: one tool run of a preview that runs several at once.
QString SlotResultFile(const QString& slot);
QString SlotPdfCopy(const QString& slot);
QString SlotBatchFile(const QString& slot);
QStringList SlotFileNames();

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
