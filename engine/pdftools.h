#pragma once

#include "common/progress.h"
#include "engine/documentinfo.h"
#include "engine/passhost.h"

#include <QDateTime>
#include <QString>
#include <functional>
#include <optional>

// How a pass lets a tool run: the bar to animate while it waits, the number of files of the
// job, and where the hourglass goes.
struct ToolRun
{
    ProgressBar* bar = nullptr;
    int total = 0;
    std::function<void(Pointer)> setPointer;
};

enum class Tool
{
    Info, // pdfinfo
    Text, // pdftotext
};

// The private temporary folder, checked before every use. Throws AppError when no private
// folder can be had.
QString TempFolderPath();

// The free bytes for this user in a folder, or nothing when unknown. Tests stand in for the file
// system with it; an empty probe asks the file system.
using FreeSpaceProbe = std::function<std::optional<qint64>(const QString& folder)>;
void SetFreeSpaceProbe(FreeSpaceProbe probe);

// Whether a pass can run the tool: it is found and a copy in the temporary folder really runs.
// On failure, the one message the user sees.
struct ToolCheck
{
    bool ok = false;
    QString message;
};
ToolCheck CheckTool(Tool tool);

// The resource the processor width selects: 101/102 for the text tool, 103/104 for the
// information tool (the second of each pair on a 64-bit system).
int ToolResourceId(Tool tool);
// Makes sure the temporary folder holds the tool as "pdfinfo.exe" or "pdftotext.exe"; an
// existing copy is left alone.
void EnsureTool(Tool tool);
// The one line of "tarnix.bat", every path quoted for the shell.
QString ToolCommand(Tool tool, const QString& tempFolder, const QString& pdfPath);
// A date and time as the information tool prints it, recognised only when it is a real one.
std::optional<QDateTime> ParseToolDate(const QString& text);

// Parses the information tool's text; fields that no line sets keep the values of start.
DocumentInfo ParseDocumentInfo(const QString& toolText, const DocumentInfo& start = {});
// A run of the tool that did not reach its end leaves its reason for the failure list in failure
// ("  - the information tool did not finish in time."); failure is emptied otherwise.
DocumentInfo ReadDocumentInfo(const QString& pdfPath, const ToolRun& run, QString* failure = nullptr);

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
bool NoTextPDF(const QString& textFilePath);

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
