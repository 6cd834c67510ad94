/*
 * Names the fixed files a tool run uses in a folder, builds the shell line that runs a tool copy
 * there, and turns the information tool's text and each run's end into document facts and
 * failure-list reasons. The same names are joined onto any folder, the temporary folder or a slot,
 * and the same list is what clean-up removes. ParseDocumentInfo reads fields by label, hands dates
 * to ParseToolDate and passes the lines on to ReadDatesAndPages.
 */
#include "engine/tools/tooloutput.h"

#include "common/errorreport.h"
#include "common/filehelpers.h"
#include "common/textutil.h"
#include "engine/naming/contentname.h"
#include "engine/tools/titletools.h"

#include <QDate>
#include <QRegularExpression>
#include <QTime>
#include <cstring>

using namespace Qt::StringLiterals;

namespace {

// Every folder where a tool runs holds these names, so a run needs only the folder to find its
// batch, its input copy and its outputs.
const QString kBatchName = u"tarnix.bat"_s;
const QString kResultText = u"result.txt"_s;
const QString kResultPdf = u"result.pdf"_s;
const QString kLayoutText = u"layout.txt"_s;
const QString kXmpText = u"xmp.txt"_s;

QString StartFailureText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace

QString ToolCopyName(Tool tool)
{
    return tool == Tool::Info ? u"pdfinfo.exe"_s : u"pdftotext.exe"_s;
}

QString ToolProgramName(Tool tool)
{
    return tool == Tool::Info ? u"pdfinfo"_s : u"pdftotext"_s;
}

QString SlotResultFile(const QString& slot)
{
    return JoinPath(slot, kResultText);
}

QString SlotPdfCopy(const QString& slot)
{
    return JoinPath(slot, kResultPdf);
}

QString SlotLayoutFile(const QString& slot)
{
    return JoinPath(slot, kLayoutText);
}

QString SlotXmpFile(const QString& slot)
{
    return JoinPath(slot, kXmpText);
}

QString SlotBatchFile(const QString& slot)
{
    return JoinPath(slot, kBatchName);
}

QStringList SlotFileNames()
{
    // The five fixed files and both tool copies: the names that clean-up unlinks.
    return {kBatchName,  kResultText, kResultPdf, kLayoutText, kXmpText, ToolCopyName(Tool::Info),
            ToolCopyName(Tool::Text)};
}

// A quote inside becomes '\''. A path that begins with "-" would read as an option.
QString ShellQuoted(const QString& path)
{
    // For example -a'b becomes './-a'\''b': the ./ keeps the tool from reading an option, and each
    // quote closes the quoted text, adds an escaped quote and reopens it.
    QString p = path.startsWith(u'-') ? u"./"_s + path : path;
    return u"'"_s + p.replace(u"'"_s, u"'\\''"_s) + u"'"_s;
}

QString ToolCommand(Tool tool, const QString& temp, const QString& pdfPath)
{
    // The information tool writes to standard output, redirected into the result file; -isodates
    // gives its dates the ISO form that ParseToolDate tries first.
    if (tool == Tool::Info)
        return ShellQuoted(JoinPath(temp, ToolCopyName(tool))) + u" -isodates "_s + ShellQuoted(pdfPath) +
               u" > "_s + ShellQuoted(SlotResultFile(temp));
    // The text tool reads the folder's copy result.pdf, not the original path; given no output
    // name, pdftotext writes result.txt beside it, which is the result file.
    return ShellQuoted(JoinPath(temp, ToolCopyName(tool))) + u" "_s + ShellQuoted(SlotPdfCopy(temp));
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
        // The day may be space-padded, hence the trim; the month is its place in the list plus
        // one, so Jan gives 1.
        date = QDate(m.captured(7).toInt(), int(months.indexOf(m.captured(2))) + 1,
                     m.captured(3).trimmed().toInt());
        time = QTime(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
    }
    // QDate and QTime reject impossible values such as a 13th month or hour 24, so such text gives
    // no date at all.
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    // Taken as written: a local-time value would shift an hour that the user's zone skips.
    return QDateTime(date, time, Qt::UTC);
}

DocumentInfo ParseDocumentInfo(const QString& toolText, const DocumentInfo& start)
{
    DocumentInfo info = start;
    // ModDate has no field: its value goes through the date parser into date and time instead.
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
    // After "PDF subtype:" the tool describes the ISO standard the file claims, in indented lines
    // of its own ("    Title:         ISO 19005 - ..."): they are no fields of the document.
    bool inSubtype = false;
    for (QString& line : lines) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (inSubtype && (line.startsWith(u' ') || line.startsWith(u'\t')))
            continue;
        inSubtype = line.startsWith(u"PDF subtype:"_s);
        if (line.startsWith(u"Metadata Stream:"_s))
            info.metadataStream = TrimSpaces(line.mid(16)) != u"no"_s;
        for (const auto& l : labels) {
            // A label found anywhere in the line counts, and the label is removed from the line
            // before the value is trimmed.
            if (!line.contains(l.label))
                continue;
            // A NUL in a field would reach the file system's name for the file and cut it short there.
            const QString value = TrimSpaces(QString(line).remove(l.label).remove(QChar(u'\0')));
            if (l.field) {
                info.*l.field = value;
                continue;
            }
            if (const auto when = ParseToolDate(value)) {
                const QTime t = when->time();
                // Stored as 24-hour text plus a marker: 09:30:00 becomes "09:30:00 AM", and the
                // date is written MM/dd/yyyy.
                info.time = t.toString(u"hh:mm:ss"_s) + (t.hour() < 12 ? u" AM"_s : u" PM"_s);
                info.date = when->date().toString(u"MM/dd/yyyy"_s);
            } else {
                info.date.clear();
            }
        }
    }
    ReadDatesAndPages(lines, info);
    return info;
}

bool NoTextPDF(const QString& textFilePath)
{
    Trap trap(u"Pendrel2021/08/31.Main.NoTextPDF"_s);
    // The sixth printable character ends the scan with false; before that, any non-printable
    // character makes it true. So a control character followed by "ab" gives true, "abcdef" gives
    // false, and an empty file gives false.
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

QString RunFailure(Tool tool, RunEnd end, int startError)
{
    const QString name = tool == Tool::Info ? u"the information tool"_s : u"the text tool"_s;
    switch (end) {
    case RunEnd::Exited:
        return {};
    case RunEnd::StartFailed:
        return u"  - "_s + name + u" could not be started: "_s + StartFailureText(startError) + u"."_s;
    // A quit and a timeout read alike in the failure list.
    case RunEnd::TimedOut:
    case RunEnd::QuitRequested:
        break;
    }
    return u"  - "_s + name + u" did not finish in time."_s;
}

QString InfoExitFailure(int exitCode)
{
    if (exitCode == 0)
        return {};
    // The tool's own status for a PDF it cannot open, whether for a password or for damage.
    if (exitCode == 1)
        return u"  - password protected or damaged: the information tool could not open it."_s;
    return u"  - the information tool failed (exit status "_s + QString::number(exitCode) + u")."_s;
}

QString CopyFailure(int error)
{
    // The errno is shown as the system's own text for it.
    return u"  - the file could not be copied to the temporary folder: "_s + StartFailureText(error) + u"."_s;
}
