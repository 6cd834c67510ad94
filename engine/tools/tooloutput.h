#pragma once

#include "common/runner.h"
#include "engine/naming/documentinfo.h"
#include "engine/tools/tooltypes.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>

// The fixed names inside a folder where a tool runs: the temporary folder itself, or a slot of a
// preview that runs several at once.
QString ToolCopyName(Tool tool);
QString ToolProgramName(Tool tool);
QString SlotResultFile(const QString& slot);
QString SlotPdfCopy(const QString& slot);
// Where the best title's readings of page 1 and of the XMP packet go beside the result file.
QString SlotLayoutFile(const QString& slot);
QString SlotXmpFile(const QString& slot);
QString SlotBatchFile(const QString& slot);
QStringList SlotFileNames();

// Single quotes make the shell take a path literally.
QString ShellQuoted(const QString& path);
// The one line of "tarnix.bat", every path quoted for the shell.
QString ToolCommand(Tool tool, const QString& tempFolder, const QString& pdfPath);

// A date and time as the information tool prints it, recognised only when it is a real one.
std::optional<QDateTime> ParseToolDate(const QString& text);
// Parses the information tool's text; fields that no line sets keep the values of start.
DocumentInfo ParseDocumentInfo(const QString& toolText, const DocumentInfo& start = {});
bool NoTextPDF(const QString& textFilePath);

// The failure list's reason for a run that did not reach its end; empty for one that did.
QString RunFailure(Tool tool, RunEnd end, int startError);
// The failure list's reason for an information run that ended with a failing exit status (the
// tool could not open the PDF: password protected or damaged); empty for status 0.
QString InfoExitFailure(int exitCode);
// The failure list's reason for a copy into the temporary folder that failed with errno error.
QString CopyFailure(int error);
