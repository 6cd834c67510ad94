#include "engine/tools/pdftools.h"

#include "common/errorreport.h"
#include "common/filehelpers.h"
#include "engine/tools/titletools.h"

#include <QFile>
#include <cerrno>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

// A PDF copied out of T for want of room there; removed with the copy in T. Process-wide: the
// pass removes its files through RemoveToolFiles, which knows no run, and the system's folder
// may hold another process's copy that must stay.
QString& SpareCopy()
{
    static QString path;
    return path;
}

// Copies the PDF to "result.pdf" in T, or, when it does not fit there, in the private folder
// under the system's temporary folder (usually on disk, while T is often a small RAM disk).
// Returns 0 with the folder of the copy, or the errno of the failure.
int CopyForText(const QString& pdfPath, const QString& temp, const FreeSpaceProbe& freeSpace, QString& folder)
{
    struct stat st
    {
    };
    const qint64 size = ::stat(QFile::encodeName(pdfPath).constData(), &st) == 0 ? qint64(st.st_size) : 0;
    int error = ENOSPC;
    for (int attempt = 0; attempt < 2; ++attempt) {
        folder = attempt == 0 ? temp : SystemPrivateFolder();
        if (folder.isEmpty() || (attempt == 1 && folder == temp))
            break;
        const QString copy = SlotPdfCopy(folder);
        if (attempt == 1) {
            DeleteFile(copy);
            SpareCopy() = copy;
        }
        if (!FitsInFolder(folder, size, freeSpace))
            continue;
        error = CopyFileChecked(pdfPath, copy, 0600);
        if (error == 0 && !ListingFindsFile(copy))
            error = ENOENT;
        if (error != ENOSPC && error != EDQUOT)
            return error;
    }
    return error;
}

} // namespace

TempRun PrepareTempRun(Tool tool, const QString& pdfPath, const ToolRun& run, InfoRead read)
{
    TempRun r;
    r.tool = tool;
    r.temp = TempFolderPath();
    const QString result = SlotResultFile(r.temp);
    QString command;
    if (tool == Tool::Info) {
        DeleteFile(result);
        EnsureTool(Tool::Info);
        if (read != InfoRead::Plain) {
            DeleteFile(SlotXmpFile(r.temp));
            DeleteFile(SlotLayoutFile(r.temp));
            EnsureTool(Tool::Text);
        }
        command = InfoCommand(read, r.temp, pdfPath);
    } else {
        // A copy left by a run killed before its clean-up must not stand in for this file's.
        DeleteFile(SlotPdfCopy(r.temp));
        QString copyFolder;
        if (const int error = CopyForText(pdfPath, r.temp, run.freeSpace, copyFolder); error != 0) {
            TextResult failed;
            failed.outcome = TextOutcome::CopyFailed;
            failed.failure = Failure{CopyFailure(error), error};
            r.copyFailed = failed;
            return r;
        }
        DeleteFile(result);
        if (run.markBusy)
            run.markBusy();
        EnsureTool(Tool::Text);
        command = ToolCommand(Tool::Text, r.temp, pdfPath);
        // The text still goes to T, where it is read.
        if (copyFolder != r.temp)
            command = ShellQuoted(JoinPath(r.temp, ToolCopyName(Tool::Text))) + u" "_s +
                      ShellQuoted(SlotPdfCopy(copyFolder)) + u" "_s + ShellQuoted(result);
    }
    r.batch = SlotBatchFile(r.temp);
    WriteTextFile(command, r.batch, 0600);
    r.listed = ListingFindsFile(r.batch);
    return r;
}

Result<DocumentInfo> FinishInfoRun(const TempRun& prepared, RunEnd end, int startError, int exitCode)
{
    const QString result = SlotResultFile(prepared.temp);
    const DocumentInfo info = InfoFromRun(end, result);
    DeleteFile(result);
    if (end != RunEnd::Exited)
        return Failure{RunFailure(Tool::Info, end, startError), startError};
    if (const QString failed = InfoExitFailure(exitCode); !failed.isEmpty())
        return Failure{failed};
    return info;
}

TextResult FinishTextRun(const TempRun& prepared, RunEnd end, int startError)
{
    return TextOutcomeOfRun(end, startError, SlotResultFile(prepared.temp));
}

namespace {
// Runs what was readied, waiting for it alone; RunEnd::Exited when the tool ran to its end (or
// the batch file was not found), with its exit status in exitCode. For a start that failed,
// startError holds its errno.
RunEnd RunAlone(const TempRun& prepared, const ToolRun& run, int& startError, int& exitCode)
{
    RunEnd end = RunEnd::Exited;
    startError = 0;
    exitCode = 0;
    if (!prepared.listed)
        return end;
    qint32 code;
    if (run.bar)
        code = RunAndWait(prepared.batch, 0, run.bar, run.bar->text(), run.bar->value(), run.total, &end,
                          run.settings);
    else
        code = RunAndWait(prepared.batch, 0, nullptr, {}, std::nullopt, std::nullopt, &end, run.settings);
    if (end == RunEnd::StartFailed)
        startError = int(code - kStartErrorBase);
    else if (end == RunEnd::Exited)
        exitCode = code;
    DeleteFile(prepared.batch);
    return end;
}
} // namespace

Result<DocumentInfo> ReadDocumentInfo(const QString& pdfPath, const ToolRun& run)
{
    const TempRun prepared = PrepareTempRun(Tool::Info, pdfPath, run);
    int startError = 0;
    int exitCode = 0;
    const RunEnd end = RunAlone(prepared, run, startError, exitCode);
    return FinishInfoRun(prepared, end, startError, exitCode);
}

DocumentInfo InfoFromRun(RunEnd end, const QString& resultFile)
{
    // What a killed tool left is not to be trusted.
    if (end == RunEnd::Exited && ListingFindsFile(resultFile))
        return ParseDocumentInfo(ReadFileToStringFSO(resultFile).join(QString()));
    return {};
}

TextResult TextOutcomeOfRun(RunEnd end, int startError, const QString& resultFile)
{
    TextResult r;
    if (end != RunEnd::Exited) {
        DeleteFile(resultFile);
        r.outcome = end == RunEnd::StartFailed ? TextOutcome::StartFailed : TextOutcome::TimedOut;
        r.failure = Failure{RunFailure(Tool::Text, end, startError), startError};
    } else if (!ListingFindsFile(resultFile)) {
        r.outcome = TextOutcome::NoText;
    } else if (NoTextPDF(resultFile)) {
        r.outcome = TextOutcome::Unreadable;
    } else {
        r.outcome = TextOutcome::TextReady;
        r.text = ReadFileToStringFSO(resultFile).join(QString());
    }
    return r;
}

TextResult ExtractDocumentText(const QString& pdfPath, const ToolRun& run)
{
    const TempRun prepared = PrepareTempRun(Tool::Text, pdfPath, run);
    if (prepared.copyFailed)
        return *prepared.copyFailed;
    int startError = 0;
    int exitCode = 0;
    const RunEnd end = RunAlone(prepared, run, startError, exitCode);
    return FinishTextRun(prepared, end, startError);
}

QString ReadResultText()
{
    return ReadFileToStringFSO(SlotResultFile(TempFolderPath())).join(QString());
}

void RemoveToolFiles(ToolFiles situation)
{
    QString temp;
    try {
        temp = TempFolderPath();
    } catch (const AppError&) {
        return; // no private folder, so nothing of ours to remove
    }
    QStringList names;
    const QString pdfCopy = SlotPdfCopy(temp);
    switch (situation) {
    case ToolFiles::TemplateRowAdded:
        names = {JoinPath(temp, ToolCopyName(Tool::Info))};
        break;
    case ToolFiles::ContentTextReady:
        names = {SlotResultFile(temp), pdfCopy, JoinPath(temp, ToolCopyName(Tool::Text))};
        break;
    case ToolFiles::ContentNoText:
        names = {pdfCopy, JoinPath(temp, ToolCopyName(Tool::Text))};
        break;
    case ToolFiles::ContentCopyFailed:
        names = {JoinPath(temp, ToolCopyName(Tool::Text))};
        break;
    }
    for (const QString& name : names)
        DeleteFile(name);
    if (names.contains(pdfCopy) && !SpareCopy().isEmpty()) {
        DeleteFile(SpareCopy());
        SpareCopy().clear();
    }
}
