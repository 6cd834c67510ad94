#pragma once

#include "common/progress.h"
#include "engine/documentinfo.h"
#include "engine/passhost.h"

#include <QString>
#include <functional>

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

// Whether a pass can run the tool: it is found and a copy in the temporary folder really runs.
// On failure, the one message the user sees.
struct ToolCheck
{
    bool ok = false;
    QString message;
};
ToolCheck CheckTool(Tool tool);

// Parses the information tool's text; fields that no line sets keep the values of start.
DocumentInfo ParseDocumentInfo(const QString& toolText, const DocumentInfo& start = {});
DocumentInfo ReadDocumentInfo(const QString& pdfPath, const ToolRun& run);

enum class TextOutcome
{
    CopyFailed,
    NoText,
    Unreadable,
    TextReady, // the text lies in the temporary folder's "result.txt"
    TimedOut,
};
TextOutcome ExtractDocumentText(const QString& pdfPath, const ToolRun& run);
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
