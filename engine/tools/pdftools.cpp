#include "engine/tools/pdftools.h"

#include "common/errorreport.h"
#include "common/filehelpers.h"
#include "common/filestat.h"
#include "common/runner.h"
#include "common/textutil.h"
#include "engine/naming/contentname.h"
#include "probes/addresswidth.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTime>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

const QString kBatchName = u"tarnix.bat"_s;
const QString kResultText = u"result.txt"_s;
const QString kResultPdf = u"result.pdf"_s;

QString ToolCopyName(Tool tool)
{
    return tool == Tool::Info ? u"pdfinfo.exe"_s : u"pdftotext.exe"_s;
}

QString ToolProgramName(Tool tool)
{
    return tool == Tool::Info ? u"pdfinfo"_s : u"pdftotext"_s;
}

// Owned by this user, a real folder (not a link), and open to nobody else: the PDFs and texts
// in it are as private as their sources.
bool IsPrivateFolder(const QString& path)
{
    if (!QDir::isAbsolutePath(path))
        return false;
    struct stat st
    {
    };
    const QByteArray native = QFile::encodeName(path);
    return ::lstat(native.constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() &&
           (st.st_mode & (S_IRWXG | S_IRWXO)) == 0;
}

QString MadePrivateFolder(const QString& path)
{
    ::mkdir(QFile::encodeName(path).constData(), 0700);
    return IsPrivateFolder(path) ? path : QString();
}

QString& FreshFolder()
{
    static QString folder;
    return folder;
}

// The private folder under the system's temporary folder: "pendrel-UID", or a fresh one when
// someone else holds that name, kept for the rest of the run. Empty when none can be had.
QString SystemPrivateFolder()
{
    const QString system = WithoutTrailingSeparators(QDir::tempPath());
    const QString named = MadePrivateFolder(JoinPath(system, u"pendrel-"_s + QString::number(::geteuid())));
    if (!named.isEmpty())
        return named;
    QString& fresh = FreshFolder();
    if (fresh.isEmpty() || !IsPrivateFolder(fresh)) {
        QByteArray pattern = QFile::encodeName(JoinPath(system, u"pendrel-XXXXXX"_s));
        fresh = ::mkdtemp(pattern.data()) ? QFile::decodeName(pattern) : QString();
        if (!fresh.isEmpty() && !IsPrivateFolder(fresh))
            fresh.clear();
    }
    return fresh;
}

std::optional<qint64> StatvfsFreeSpace(const QString& folder)
{
    struct statvfs st
    {
    };
    if (::statvfs(QFile::encodeName(folder).constData(), &st) != 0)
        return std::nullopt;
    return qint64(st.f_bavail) * qint64(st.f_frsize);
}

// A PDF copied out of T for want of room there; removed with the copy in T.
QString& SpareCopy()
{
    static QString path;
    return path;
}

QString StartFailureText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// Where the tool's bytes come from: next to the program first, then on PATH. Read once and kept,
// as a resource would be, until the file on disk changes.
QString FindTool(Tool tool)
{
    const QString name = ToolProgramName(tool);
    if (QCoreApplication::instance()) {
        const QString beside = JoinPath(QCoreApplication::applicationDirPath(), name);
        if (::access(QFile::encodeName(beside).constData(), X_OK) == 0 && IsExistingFile(beside))
            return beside;
    }
    return QStandardPaths::findExecutable(name);
}

struct CachedTool
{
    QString path;
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = -1;
    qint64 mtimeNs = 0;
    QByteArray bytes;
};

QByteArray ToolBytes(Tool tool)
{
    static CachedTool cache[2];
    CachedTool& c = cache[tool == Tool::Info ? 0 : 1];
    const QString path = FindTool(tool);
    struct stat st
    {
    };
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &st) != 0)
        throw AppError(u"The program \"%1\" was not found. Please install the package poppler-utils."_s.arg(
            ToolProgramName(tool)));
    const qint64 mtimeNs = Nanoseconds(st.st_mtim);
    if (c.path == path && c.dev == st.st_dev && c.ino == st.st_ino && c.size == st.st_size &&
        c.mtimeNs == mtimeNs)
        return c.bytes;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw AppError(u"Permission denied"_s);
    c = {path, st.st_dev, st.st_ino, st.st_size, mtimeNs, file.readAll()};
    return c.bytes;
}

// Single quotes make the shell take a path literally; a quote inside becomes '\''. A path that
// begins with "-" would read as an option.
QString ShellQuoted(const QString& path)
{
    QString p = path.startsWith(u'-') ? u"./"_s + path : path;
    return u"'"_s + p.replace(u"'"_s, u"'\\''"_s) + u"'"_s;
}

// Runs the one-line batch file; RunEnd::Exited when the tool ran to its end (or the batch file
// was not found). For a start that failed, startError holds its errno.
RunEnd RunTool(const QString& temp, const QString& command, const ToolRun& run, int& startError)
{
    const QString batch = JoinPath(temp, kBatchName);
    WriteTextFile(command, batch, 0600);
    RunEnd end = RunEnd::Exited;
    startError = 0;
    if (ListingFindsFile(batch)) {
        qint32 code;
        if (run.bar)
            code = RunAndWait(batch, 0, run.bar, run.bar->text(), run.bar->value(), run.total, &end,
                              run.settings);
        else
            code = RunAndWait(batch, 0, nullptr, {}, std::nullopt, std::nullopt, &end, run.settings);
        if (end == RunEnd::StartFailed)
            startError = int(code - kStartErrorBase);
        DeleteFile(batch);
    }
    return end;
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
        const QString copy = JoinPath(folder, kResultPdf);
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

QString RunFailure(Tool tool, RunEnd end, int startError)
{
    const QString name = tool == Tool::Info ? u"the information tool"_s : u"the text tool"_s;
    switch (end) {
    case RunEnd::Exited:
        return {};
    case RunEnd::StartFailed:
        return u"  - "_s + name + u" could not be started: "_s + StartFailureText(startError) + u"."_s;
    case RunEnd::TimedOut:
    case RunEnd::QuitRequested:
        break;
    }
    return u"  - "_s + name + u" did not finish in time."_s;
}

QString TempFolderPath()
{
    const QString temp = WithoutTrailingSeparators(qEnvironmentVariable("TEMP"));
    if (!temp.isEmpty() && IsPrivateFolder(temp))
        return temp;
    const QString runtime = WithoutTrailingSeparators(qEnvironmentVariable("XDG_RUNTIME_DIR"));
    if (!runtime.isEmpty() && QDir::isAbsolutePath(runtime)) {
        const QString own = MadePrivateFolder(JoinPath(runtime, u"pendrel"_s));
        if (!own.isEmpty())
            return own;
    }
    const QString system = SystemPrivateFolder();
    if (system.isEmpty())
        throw AppError(u"No private temporary folder can be had in \"%1\". Please set TEMP to a folder of "
                       "your own that other users can neither read nor write, for example:\nmkdir -m 700 "
                       "~/.pendrel-temp && TEMP=~/.pendrel-temp pendrel"_s.arg(
                           WithoutTrailingSeparators(QDir::tempPath())));
    return system;
}

int ToolResourceId(Tool tool)
{
    const bool wide = GetAddressWidth() == u"64";
    if (tool == Tool::Text)
        return wide ? 102 : 101;
    return wide ? 104 : 103;
}

void EnsureTool(Tool tool)
{
    EnsureToolIn(tool, TempFolderPath());
}

void EnsureToolIn(Tool tool, const QString& folder)
{
    ToolResourceId(tool); // one build serves both widths, yet the width is asked before every copy
    const QByteArray bytes = ToolBytes(tool);
    const QString copy = JoinPath(folder, ToolCopyName(tool));
    WriteBytesIfAbsent(bytes, copy, 0700);
    QFile::setPermissions(copy, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

ToolCheck CheckTool(Tool tool, const RunSettings& settings)
{
    const QString program = ToolProgramName(tool);
    const QString found = FindTool(tool);
    if (found.isEmpty())
        return {false, u"The program \"%1\" was not found next to %2 or on PATH. Please install the package "
                       "poppler-utils."_s.arg(program, QCoreApplication::applicationName())};
    QString temp;
    QString copy;
    try {
        temp = TempFolderPath();
        copy = JoinPath(temp, ToolCopyName(tool));
        // A copy left by an earlier run may be damaged; the check starts from a fresh one.
        DeleteFile(copy);
        EnsureTool(tool);
    } catch (const AppError& e) {
        return {false, e.description()};
    }
    // Started directly, as the batch file would start it, to learn why it cannot run; waited for
    // as every tool is, since a copy that hangs must not freeze the window.
    RunEnd end = RunEnd::Exited;
    const qint32 code = RunProgramAndWait(copy, {u"-v"_s}, &end, settings);
    DeleteFile(copy);
    const int error = end == RunEnd::StartFailed ? int(code - kStartErrorBase) : 0;
    if (end == RunEnd::QuitRequested)
        return {false, {}};
    if (end == RunEnd::TimedOut)
        return {false, u"The program \"%1\" (%2) did not answer in time when asked for its version. Please "
                       "check that it runs, or reinstall the package poppler-utils."_s.arg(program, found)};
    if (error == EACCES || error == EPERM)
        return {false,
                u"Programs cannot run in the temporary folder \"%1\" (its file system may be mounted "
                "noexec). Please set TEMP to a folder of your own, writable only by you, where programs "
                "may run, for example:\nmkdir -m 700 ~/.pendrel-temp && TEMP=~/.pendrel-temp pendrel"_s.arg(
                    temp)};
    if (error != 0 || code != 0)
        return {
            false,
            u"The program \"%1\" (%2) could not be run. Please reinstall the package poppler-utils."_s.arg(
                program, found)};
    return {true, {}};
}

QString ToolCommand(Tool tool, const QString& temp, const QString& pdfPath)
{
    if (tool == Tool::Info)
        return ShellQuoted(JoinPath(temp, ToolCopyName(tool))) + u" -isodates "_s + ShellQuoted(pdfPath) +
               u" > "_s + ShellQuoted(JoinPath(temp, kResultText));
    return ShellQuoted(JoinPath(temp, ToolCopyName(tool))) + u" "_s + ShellQuoted(JoinPath(temp, kResultPdf));
}

std::optional<QDateTime> ParseToolDate(const QString& text)
{
    // The form -isodates prints: the PDF's own date and time, the zone ignored.
    static const QRegularExpression iso(
        u"^([0-9]{4})-([0-9]{2})-([0-9]{2})T([0-9]{2}):([0-9]{2}):([0-9]{2})(Z|[+-][0-9]{2}(:?[0-9]{2})?)?$"_s);
    // The C locale's "%c", optionally followed by a zone word or offset.
    static const QRegularExpression c(
        u"^(Sun|Mon|Tue|Wed|Thu|Fri|Sat) (Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|"
        "Nov|Dec) ([ 0-9][0-9]) ([0-9]{2}):([0-9]{2}):([0-9]{2}) ([0-9]{4})"
        "( [A-Za-z]{1,6}| [+-][0-9]{2,4})?$"_s);
    QDate date;
    QTime time;
    if (const auto m = iso.match(text); m.hasMatch()) {
        date = QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
        time = QTime(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
    } else if (const auto m = c.match(text); m.hasMatch()) {
        static const QStringList months = {u"Jan"_s, u"Feb"_s, u"Mar"_s, u"Apr"_s, u"May"_s, u"Jun"_s,
                                           u"Jul"_s, u"Aug"_s, u"Sep"_s, u"Oct"_s, u"Nov"_s, u"Dec"_s};
        date = QDate(m.captured(7).toInt(), int(months.indexOf(m.captured(2))) + 1,
                     m.captured(3).trimmed().toInt());
        time = QTime(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
    }
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    // Taken as written: a local-time value would shift an hour that the user's zone skips.
    return QDateTime(date, time, Qt::UTC);
}

DocumentInfo ParseDocumentInfo(const QString& toolText, const DocumentInfo& start)
{
    DocumentInfo info = start;
    const struct
    {
        QString label;
        QString DocumentInfo::*field;
    } labels[] = {
        {u"Title:"_s, &DocumentInfo::title},
        {u"Subject:"_s, &DocumentInfo::subject},
        {u"Keywords:"_s, &DocumentInfo::keywords},
        {u"Author:"_s, &DocumentInfo::author},
        {u"Creator:"_s, &DocumentInfo::creator},
        {u"Producer:"_s, &DocumentInfo::producer},
        {u"ModDate:"_s, nullptr},
        {u"File size:"_s, &DocumentInfo::fileSize},
    };
    QStringList lines = toolText.split(u'\n');
    for (QString& line : lines) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        for (const auto& l : labels) {
            if (!line.contains(l.label))
                continue;
            const QString value = TrimSpaces(QString(line).remove(l.label));
            if (l.field) {
                info.*l.field = value;
                continue;
            }
            if (const auto when = ParseToolDate(value)) {
                const QTime t = when->time();
                info.time = t.toString(u"hh:mm:ss"_s) + (t.hour() < 12 ? u" AM"_s : u" PM"_s);
                info.date = when->date().toString(u"MM/dd/yyyy"_s);
            } else {
                info.date.clear();
            }
        }
    }
    return info;
}

DocumentInfo ReadDocumentInfo(const QString& pdfPath, const ToolRun& run, QString* failure)
{
    const QString temp = TempFolderPath();
    const QString result = JoinPath(temp, kResultText);
    DeleteFile(result);
    EnsureTool(Tool::Info);
    int startError = 0;
    const RunEnd end = RunTool(temp, ToolCommand(Tool::Info, temp, pdfPath), run, startError);
    if (failure)
        *failure = RunFailure(Tool::Info, end, startError);
    const DocumentInfo info = InfoFromRun(end, result);
    DeleteFile(result);
    return info;
}

DocumentInfo InfoFromRun(RunEnd end, const QString& resultFile)
{
    // What a killed tool left is not to be trusted.
    if (end == RunEnd::Exited && ListingFindsFile(resultFile))
        return ParseDocumentInfo(ReadFileToStringFSO(resultFile).join(QString()));
    return {};
}

TextOutcome TextOutcomeOfRun(RunEnd end, int startError, const QString& resultFile, QString* failure)
{
    if (end != RunEnd::Exited) {
        DeleteFile(resultFile);
        if (failure)
            *failure = RunFailure(Tool::Text, end, startError);
        return end == RunEnd::StartFailed ? TextOutcome::StartFailed : TextOutcome::TimedOut;
    }
    if (!ListingFindsFile(resultFile))
        return TextOutcome::NoText;
    if (NoTextPDF(resultFile))
        return TextOutcome::Unreadable;
    return TextOutcome::TextReady;
}

bool FitsInFolder(const QString& folder, qint64 size, const FreeSpaceProbe& freeSpace)
{
    const std::optional<qint64> free = freeSpace ? freeSpace(folder) : StatvfsFreeSpace(folder);
    return !free || *free >= size;
}

QString CopyFailure(int error)
{
    return u"  - the file could not be copied to the temporary folder: "_s + StartFailureText(error) + u"."_s;
}

ToolIdentity IdentifyTool(Tool tool)
{
    ToolIdentity id;
    id.path = FindTool(tool);
    struct stat st
    {
    };
    if (!id.path.isEmpty() && ::stat(QFile::encodeName(id.path).constData(), &st) == 0) {
        id.size = st.st_size;
        id.mtimeNs = Nanoseconds(st.st_mtim);
    }
    return id;
}

QString SlotResultFile(const QString& slot)
{
    return JoinPath(slot, kResultText);
}

QString SlotPdfCopy(const QString& slot)
{
    return JoinPath(slot, kResultPdf);
}

QString SlotBatchFile(const QString& slot)
{
    return JoinPath(slot, kBatchName);
}

QStringList SlotFileNames()
{
    return {kBatchName, kResultText, kResultPdf, ToolCopyName(Tool::Info), ToolCopyName(Tool::Text)};
}

TextOutcome ExtractDocumentText(const QString& pdfPath, const ToolRun& run, QString* failure)
{
    const QString temp = TempFolderPath();
    const QString result = JoinPath(temp, kResultText);
    // A copy left by a run killed before its clean-up must not stand in for this file's.
    DeleteFile(JoinPath(temp, kResultPdf));
    QString copyFolder;
    if (const int error = CopyForText(pdfPath, temp, run.freeSpace, copyFolder); error != 0) {
        if (failure)
            *failure = CopyFailure(error);
        return TextOutcome::CopyFailed;
    }
    DeleteFile(result);
    if (run.markBusy)
        run.markBusy();
    EnsureTool(Tool::Text);
    QString command = ToolCommand(Tool::Text, temp, pdfPath);
    // The text still goes to T, where it is read.
    if (copyFolder != temp)
        command = ShellQuoted(JoinPath(temp, ToolCopyName(Tool::Text))) + u" "_s +
                  ShellQuoted(JoinPath(copyFolder, kResultPdf)) + u" "_s + ShellQuoted(result);
    int startError = 0;
    const RunEnd end = RunTool(temp, command, run, startError);
    return TextOutcomeOfRun(end, startError, result, failure);
}

bool NoTextPDF(const QString& textFilePath)
{
    Trap trap(u"Pendrel2021/08/31.Main.NoTextPDF"_s);
    bool result = false;
    trap.step(1, [&] {
        int printable = 0;
        for (const QString& line : ReadFileToStringFSOLine(textFilePath)) {
            for (char32_t c : line.toUcs4()) {
                if (!IsPrintable(c)) {
                    result = true;
                } else if (++printable > 5) {
                    result = false;
                    return;
                }
            }
        }
    });
    return result;
}

QString ReadResultText()
{
    return ReadFileToStringFSO(JoinPath(TempFolderPath(), kResultText)).join(QString());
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
    switch (situation) {
    case ToolFiles::TemplateRowAdded:
        names = {ToolCopyName(Tool::Info)};
        break;
    case ToolFiles::ContentTextReady:
        names = {kResultText, kResultPdf, ToolCopyName(Tool::Text)};
        break;
    case ToolFiles::ContentNoText:
        names = {kResultPdf, ToolCopyName(Tool::Text)};
        break;
    case ToolFiles::ContentCopyFailed:
        names = {ToolCopyName(Tool::Text)};
        break;
    }
    for (const QString& name : names)
        DeleteFile(JoinPath(temp, name));
    if (names.contains(kResultPdf) && !SpareCopy().isEmpty()) {
        DeleteFile(SpareCopy());
        SpareCopy().clear();
    }
}
