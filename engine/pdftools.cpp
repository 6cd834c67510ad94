/*
 * Finds the two PDF tools beside the program or on PATH, copies their bytes into a private
 * temporary folder, and runs them there through a one-line shell batch file whose output lands in
 * fixed file names. TempFolderPath chooses that folder again on every call: TEMP as given, then a
 * folder under XDG_RUNTIME_DIR, then a per-user folder under the system temporary folder, then a
 * random one kept for the run. ReadDocumentInfo and ExtractDocumentText each clear stale results,
 * call EnsureTool, build the command with ToolCommand and turn the way the run ended into a
 * result. The slot helpers and RemoveToolFiles name and delete the same fixed files.
 */
#include "engine/pdftools.h"

#include "common/errorreport.h"
#include "common/filehelpers.h"
#include "common/runner.h"
#include "common/textutil.h"
#include "engine/contentname.h"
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
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// Fixed names inside the temporary folder, reused by every run; this is why each run deletes stale
// copies before it starts.
const QString kBatchName = u"tarnix.bat"_s;
const QString kResultText = u"result.txt"_s;
const QString kResultPdf = u"result.pdf"_s;

// Any tool other than Info gets the text tool's name; SlotFileNames and RemoveToolFiles delete the
// copies by these same names.
QString ToolCopyName(Tool tool)
{
    return tool == Tool::Info ? u"pdfinfo.exe"_s : u"pdftotext.exe"_s;
}

QString ToolProgramName(Tool tool)
{
    return tool == Tool::Info ? u"pdfinfo"_s : u"pdftotext"_s;
}

// Owned by this user, a real folder (not a link), and writable by nobody else.
bool IsPrivateFolder(const QString& path)
{
    // A relative TEMP would depend on the current folder, so it is refused outright.
    if (!QDir::isAbsolutePath(path))
        return false;
    struct stat st
    {
    };
    // lstat rather than stat, so a symbolic link to a folder fails S_ISDIR and is refused; mode
    // 0755 passes the write-bit test, while 0775 or 0757 fails it.
    const QByteArray native = QFile::encodeName(path);
    return ::lstat(native.constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() &&
           (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

// The mkdir result is ignored on purpose: a folder that already exists is accepted when it passes
// the check, and anything else yields an empty string.
QString MadePrivateFolder(const QString& path)
{
    ::mkdir(QFile::encodeName(path).constData(), 0700);
    return IsPrivateFolder(path) ? path : QString();
}

// One process-wide slot for the folder made by mkdtemp, so later calls reuse it instead of making
// a new folder each time.
QString& FreshFolder()
{
    static QString folder;
    return folder;
}

// Where the tool's bytes come from: next to the program first, then on PATH. Read once and kept,
// as a resource would be, until the file on disk changes.
QString FindTool(Tool tool)
{
    // Without an application object the program's own folder cannot be asked, so only PATH is
    // searched.
    const QString name = ToolProgramName(tool);
    if (QCoreApplication::instance()) {
        const QString beside = JoinPath(QCoreApplication::applicationDirPath(), name);
        // The file beside the program must be executable by this user and a real file, not a
        // folder; otherwise findExecutable searches PATH and returns an empty string when nothing
        // is found.
        if (::access(QFile::encodeName(beside).constData(), X_OK) == 0 && IsExistingFile(beside))
            return beside;
    }
    return QStandardPaths::findExecutable(name);
}

// The identity of the file the cached bytes were read from, compared on every call to tell whether
// it changed.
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
    // One entry per tool, kept for the life of the process: index 0 for Info and 1 for Text.
    static CachedTool cache[2];
    CachedTool& c = cache[tool == Tool::Info ? 0 : 1];
    const QString path = FindTool(tool);
    struct stat st
    {
    };
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &st) != 0)
        throw AppError(u"The program \"%1\" was not found. Please install the package poppler-utils."_s.arg(
            ToolProgramName(tool)));
    // Nanoseconds since the epoch, for example 12 s and 345 ns give 12000000345; this fits easily
    // in qint64.
    const qint64 mtimeNs = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    // A change to any one of path, device, inode, size or time rereads the file, so a replacement
    // with a new inode is caught even when size and time match.
    if (c.path == path && c.dev == st.st_dev && c.ino == st.st_ino && c.size == st.st_size &&
        c.mtimeNs == mtimeNs)
        return c.bytes;
    QFile file(path);
    // stat succeeded, so a failed open is reported as a permission problem.
    if (!file.open(QIODevice::ReadOnly))
        throw AppError(u"Permission denied"_s);
    // The cache is replaced only after a successful open, so a failed read keeps the earlier
    // entry.
    c = {path, st.st_dev, st.st_ino, st.st_size, mtimeNs, file.readAll()};
    return c.bytes;
}

// Single quotes make the shell take a path literally; a quote inside becomes '\''. A path that
// begins with "-" would read as an option.
QString ShellQuoted(const QString& path)
{
    // A path with a quote traces as it's giving 'it'\''s', and -a.pdf becomes './-a.pdf'.
    QString p = path.startsWith(u'-') ? u"./"_s + path : path;
    return u"'"_s + p.replace(u"'"_s, u"'\\''"_s) + u"'"_s;
}

// Runs the one-line batch file; RunEnd::Exited when the tool ran to its end (or never started).
RunEnd RunTool(const QString& temp, const QString& command, const ToolRun& run)
{
    const QString batch = JoinPath(temp, kBatchName);
    // The command is written fresh each time, so a batch file left by an earlier run is
    // overwritten.
    WriteTextFile(command, batch);
    RunEnd end = RunEnd::Exited;
    // When the listing does not show the batch file, nothing runs and the result stays Exited;
    // callers then find no result file.
    if (ListingFindsFile(batch)) {
        // With a bar the wait continues from its current text and value toward run.total; without
        // one, nothing is drawn.
        if (run.bar)
            RunAndWait(batch, 0, run.bar, run.bar->text(), run.bar->value(), run.total, &end);
        else
            RunAndWait(batch, 0, nullptr, {}, std::nullopt, std::nullopt, &end);
        DeleteFile(batch);
    }
    return end;
}

} // namespace

QString TempFolderPath()
{
    // TEMP is used only when it already exists and passes the check; it is never created.
    const QString temp = WithoutTrailingSeparators(qEnvironmentVariable("TEMP"));
    if (!temp.isEmpty() && IsPrivateFolder(temp))
        return temp;
    const QString runtime = WithoutTrailingSeparators(qEnvironmentVariable("XDG_RUNTIME_DIR"));
    if (!runtime.isEmpty() && QDir::isAbsolutePath(runtime)) {
        // The subfolder is created with mode 0700 and accepted only when it then passes the
        // privacy check.
        const QString own = MadePrivateFolder(JoinPath(runtime, u"pendrel"_s));
        if (!own.isEmpty())
            return own;
    }
    const QString system = WithoutTrailingSeparators(QDir::tempPath());
    // The effective user id goes into the name, for example uid 1000 gives pendrel-1000 under the
    // system temporary folder.
    const QString named = MadePrivateFolder(JoinPath(system, u"pendrel-"_s + QString::number(::geteuid())));
    if (!named.isEmpty())
        return named;
    // The name is taken by someone else: a fresh folder, kept for the rest of the run.
    QString& fresh = FreshFolder();
    // The folder from an earlier call is reused while it stays private, and made anew otherwise.
    if (fresh.isEmpty() || !IsPrivateFolder(fresh)) {
        QByteArray pattern = QFile::encodeName(JoinPath(system, u"pendrel-XXXXXX"_s));
        // mkdtemp replaces the six X characters in place, so on success pattern holds the name of
        // the new folder.
        fresh = ::mkdtemp(pattern.data()) ? QFile::decodeName(pattern) : QString();
        if (fresh.isEmpty() || !IsPrivateFolder(fresh)) {
            // Cleared so that the next call tries again instead of returning a folder that failed
            // the check.
            fresh.clear();
            throw AppError(
                u"No private temporary folder can be had. Please set TEMP to a folder of your own."_s);
        }
    }
    return fresh;
}

int ToolResourceId(Tool tool)
{
    // Any answer other than the exact text 64 selects the first id of each pair.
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
    // ToolBytes throws AppError before anything is written when the tool cannot be found or read.
    const QByteArray bytes = ToolBytes(tool);
    const QString copy = JoinPath(folder, ToolCopyName(tool));
    WriteBytesIfAbsent(bytes, copy);
    // The owner-only read, write and execute bits are set on every call, including on a copy that
    // was already there.
    QFile::setPermissions(copy, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

ToolCheck CheckTool(Tool tool)
{
    const QString program = ToolProgramName(tool);
    const QString found = FindTool(tool);
    if (found.isEmpty())
        return {false, u"The program \"%1\" was not found next to %2 or on PATH. Please install the package "
                       "poppler-utils."_s.arg(program, QCoreApplication::applicationName())};
    QString temp;
    QString copy;
    // Both TempFolderPath and EnsureTool may throw AppError; its description becomes the single
    // message the user sees.
    try {
        temp = TempFolderPath();
        copy = JoinPath(temp, ToolCopyName(tool));
        // A copy left by an earlier run may be damaged; the check starts from a fresh one.
        DeleteFile(copy);
        EnsureTool(tool);
    } catch (const AppError& e) {
        return {false, e.description()};
    }
    int exitCode = 0;
    // Started directly, as the batch file would start it, to learn why it cannot run.
    const int error = RunDirect(copy, {u"-v"_s}, exitCode);
    // Deleted whatever happened, so the next EnsureTool writes a new copy.
    DeleteFile(copy);
    // Permission refused on a file that was just made executable points to the folder's mount
    // rather than to the tool.
    if (error == EACCES || error == EPERM)
        return {false,
                u"Programs cannot run in the temporary folder \"%1\" (its file system may be mounted "
                "noexec). Please set TEMP to a folder of your own, writable only by you, where programs "
                "may run, for example:\nmkdir -m 700 ~/.pendrel-temp && TEMP=~/.pendrel-temp pendrel"_s.arg(
                    temp)};
    // Any other start error, or a non-zero exit, is reported against the path where the tool was
    // found.
    if (error != 0 || exitCode != 0)
        return {
            false,
            u"The program \"%1\" (%2) could not be run. Please reinstall the package poppler-utils."_s.arg(
                program, found)};
    return {true, {}};
}

QString ToolCommand(Tool tool, const QString& temp, const QString& pdfPath)
{
    // For temp /t and PDF /d/a.pdf this gives '/t/pdfinfo.exe' -isodates '/d/a.pdf' >
    // '/t/result.txt'.
    if (tool == Tool::Info)
        return ShellQuoted(JoinPath(temp, ToolCopyName(tool))) + u" -isodates "_s + ShellQuoted(pdfPath) +
               u" > "_s + ShellQuoted(JoinPath(temp, kResultText));
    // The text tool ignores pdfPath and reads the copy result.pdf; given no output name, pdftotext
    // writes result.txt beside its input, in the same folder.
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
    // Date and time fields go through QDate and QTime, so a month of 13 or a 30 February gives an
    // invalid value and therefore no result.
    if (const auto m = iso.match(text); m.hasMatch()) {
        date = QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
        time = QTime(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
    } else if (const auto m = c.match(text); m.hasMatch()) {
        static const QStringList months = {u"Jan"_s, u"Feb"_s, u"Mar"_s, u"Apr"_s, u"May"_s, u"Jun"_s,
                                           u"Jul"_s, u"Aug"_s, u"Sep"_s, u"Oct"_s, u"Nov"_s, u"Dec"_s};
        // indexOf plus one turns Jan into 1; the pattern allows only words that are in the list.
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
    // Splitting on line feeds and then chopping a trailing carriage return handles both line
    // endings.
    QStringList lines = toolText.split(u'\n');
    for (QString& line : lines) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        for (const auto& l : labels) {
            // contains, not startsWith: a label anywhere in a line matches, so one line can set
            // several fields, and a later label in the table overwrites an earlier one.
            if (!line.contains(l.label))
                continue;
            // remove drops every occurrence of the label before the spaces are trimmed.
            const QString value = TrimSpaces(QString(line).remove(l.label));
            // Only the ModDate row has a null field; it fills date and time instead.
            if (l.field) {
                info.*l.field = value;
                continue;
            }
            if (const auto when = ParseToolDate(value)) {
                const QTime t = when->time();
                // The hour keeps its 24-hour form with a suffix added, so 14:05:09 becomes
                // 14:05:09 PM and 00:10:00 becomes 00:10:00 AM.
                info.time = t.toString(u"hh:mm:ss"_s) + (t.hour() < 12 ? u" AM"_s : u" PM"_s);
                info.date = when->date().toString(u"MM/dd/yyyy"_s);
            } else {
                // An unreadable date clears only the date; the time keeps the value it had before.
                info.date.clear();
            }
        }
    }
    return info;
}

DocumentInfo ReadDocumentInfo(const QString& pdfPath, const ToolRun& run, RunEnd* ended)
{
    const QString temp = TempFolderPath();
    const QString result = JoinPath(temp, kResultText);
    // Removed first so that a result from an earlier PDF cannot be read as this one's.
    DeleteFile(result);
    EnsureTool(Tool::Info);
    const RunEnd end = RunTool(temp, ToolCommand(Tool::Info, temp, pdfPath), run);
    const DocumentInfo info = InfoFromRun(end, result);
    DeleteFile(result);
    // ended is optional; a null pointer skips the report of how the run ended.
    if (ended)
        *ended = end;
    return info;
}

DocumentInfo InfoFromRun(RunEnd end, const QString& resultFile)
{
    // What a killed tool left is not to be trusted.
    if (end == RunEnd::Exited && ListingFindsFile(resultFile))
        return ParseDocumentInfo(ReadFileToStringFSO(resultFile).join(QString()));
    return {};
}

TextOutcome TextOutcomeOfRun(RunEnd end, const QString& resultFile)
{
    // A run that did not end is reported as TimedOut, and any partial text is deleted.
    if (end != RunEnd::Exited) {
        DeleteFile(resultFile);
        return TextOutcome::TimedOut;
    }
    if (!ListingFindsFile(resultFile))
        return TextOutcome::NoText;
    // The order matters: a missing file means NoText, and only a file that exists is tested for
    // readable text.
    if (NoTextPDF(resultFile))
        return TextOutcome::Unreadable;
    return TextOutcome::TextReady;
}

ToolIdentity IdentifyTool(Tool tool)
{
    ToolIdentity id;
    id.path = FindTool(tool);
    struct stat st
    {
    };
    // When the tool is not found or stat fails, size and mtimeNs keep the defaults of
    // ToolIdentity; the time uses the same nanosecond formula as the cache.
    if (!id.path.isEmpty() && ::stat(QFile::encodeName(id.path).constData(), &st) == 0) {
        id.size = st.st_size;
        id.mtimeNs = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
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
    // All five fixed names a slot folder can hold, so a caller can clear them together.
    return {kBatchName, kResultText, kResultPdf, ToolCopyName(Tool::Info), ToolCopyName(Tool::Text)};
}

TextOutcome ExtractDocumentText(const QString& pdfPath, const ToolRun& run)
{
    const QString temp = TempFolderPath();
    const QString copy = JoinPath(temp, kResultPdf);
    const QString result = JoinPath(temp, kResultText);
    // A copy left by a run killed before its clean-up must not stand in for this file's.
    DeleteFile(copy);
    // Checked afterwards through the listing rather than by trusting the copy call alone.
    CopyFileChecked(pdfPath, copy);
    if (!ListingFindsFile(copy))
        return TextOutcome::CopyFailed;
    DeleteFile(result);
    // setPointer is optional; when set, the pointer shows busy before the tool is ensured and run.
    if (run.setPointer)
        run.setPointer(Pointer::Busy);
    EnsureTool(Tool::Text);
    // pdfPath is passed only for the signature; the text command itself runs on the copy in the
    // temporary folder.
    return TextOutcomeOfRun(RunTool(temp, ToolCommand(Tool::Text, temp, pdfPath), run), result);
}

bool NoTextPDF(const QString& textFilePath)
{
    Trap trap(u"Pendrel2021/08/31.Main.NoTextPDF"_s);
    bool result = false;
    // Stops with false at the sixth printable character; until then any non-printable character
    // sets true. For example, ab followed by a control character gives true, while abcdef gives
    // false at f, and a file with only three printable characters gives false.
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
    // Reads from whatever folder TempFolderPath picks now, so it throws AppError when no private
    // folder can be had.
    return ReadFileToStringFSO(JoinPath(TempFolderPath(), kResultText)).join(QString());
}

void RemoveToolFiles(ToolFiles situation)
{
    QString temp;
    try {
        // Only an AppError is caught here; any other exception reaches the caller.
        temp = TempFolderPath();
    } catch (const AppError&) {
        return; // no private folder, so nothing of ours to remove
    }
    QStringList names;
    switch (situation) {
    // Each case lists only the files that its situation leaves behind; ContentNoText leaves
    // result.txt in place.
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
}
