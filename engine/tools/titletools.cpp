#include "engine/tools/titletools.h"

#include "common/filehelpers.h"
#include "engine/tools/tooloutput.h"

#include <QByteArrayView>
#include <QFile>
#include <QRegularExpression>
#include <algorithm>
#include <charconv>
#include <iterator>

using namespace Qt::StringLiterals;

namespace {

QString XmlText(QString text)
{
    if (!text.contains(u'&'))
        return text;
    static const QRegularExpression numeric(u"&#(x[0-9a-fA-F]+|[0-9]+);"_s);
    QString out;
    qsizetype last = 0;
    auto it = numeric.globalMatch(text);
    while (it.hasNext()) {
        const auto m = it.next();
        const QString n = m.captured(1);
        bool ok = false;
        const uint code = n.startsWith(u'x') ? n.mid(1).toUInt(&ok, 16) : n.toUInt(&ok, 10);
        out += text.mid(last, m.capturedStart() - last);
        if (ok && code > 0 && code <= 0x10FFFF)
            out += QString::fromUcs4(reinterpret_cast<const char32_t*>(&code), 1);
        last = m.capturedEnd();
    }
    out += text.mid(last);
    out.replace(u"&lt;"_s, u"<"_s).replace(u"&gt;"_s, u">"_s).replace(u"&quot;"_s, u"\""_s);
    out.replace(u"&apos;"_s, u"'"_s).replace(u"&amp;"_s, u"&"_s);
    return out;
}

// The number attributes of a layout tag, read in one pass over the tag: a dense page has
// thousands of words, and a search of the tag per attribute cost more than the tool's run.
// Each is taken where its name first stands after a blank and is followed by ="; 0 if none.
struct TagNumbers
{
    double xMin = 0;
    double yMin = 0;
    double xMax = 0;
    double yMax = 0;
    double width = 0;
    double height = 0;
};

// The layout's numbers are plain decimals ("56.800000"); those are read without the locale
// machinery of QStringView::toDouble, which cost most of a dense page's reading. Both round
// correctly, so the value is the same; anything else is left to toDouble.
double ToDouble(QStringView text)
{
    char plain[32];
    const qsizetype size = text.size();
    bool simple = size > 0 && size <= qsizetype(sizeof plain);
    for (qsizetype i = 0; simple && i < size; ++i) {
        const char16_t c = text.at(i).unicode();
        simple = (c >= u'0' && c <= u'9') || c == u'.' || (c == u'-' && i == 0);
        plain[i] = char(c);
    }
    if (simple) {
        double value = 0;
        const auto [end, error] = std::from_chars(plain, plain + size, value);
        if (error == std::errc() && end == plain + size)
            return value;
    }
    return text.toDouble();
}

TagNumbers ReadTagNumbers(QStringView tag)
{
    static constexpr struct
    {
        char16_t first;
        QStringView rest;
        double TagNumbers::*field;
    } kNames[] = {
        {u'x', u"Min", &TagNumbers::xMin}, {u'y', u"Min", &TagNumbers::yMin},
        {u'x', u"Max", &TagNumbers::xMax}, {u'y', u"Max", &TagNumbers::yMax},
        {u'w', u"idth", &TagNumbers::width}, {u'h', u"eight", &TagNumbers::height},
    };
    TagNumbers numbers;
    bool seen[std::size(kNames)] = {};
    const qsizetype size = tag.size();
    for (qsizetype at = 0; at < size; ++at) {
        if (at > 0 && !tag.at(at - 1).isSpace())
            continue;
        const char16_t c = tag.at(at).unicode();
        for (size_t k = 0; k < std::size(kNames); ++k) {
            const auto& n = kNames[k];
            if (seen[k] || c != n.first)
                continue;
            const qsizetype quote = at + 1 + n.rest.size();
            if (quote + 2 > size || tag.mid(at + 1, n.rest.size()) != n.rest || tag.at(quote) != u'=' ||
                tag.at(quote + 1) != u'"')
                continue;
            seen[k] = true;
            const qsizetype end = tag.indexOf(u'"', quote + 2);
            numbers.*n.field = end < 0 ? 0 : ToDouble(tag.mid(quote + 2, end - quote - 2));
        }
    }
    return numbers;
}

} // namespace

QString XmpTitle(const QString& xmp)
{
    static const QRegularExpression block(u"<dc:title\\b[^>]*>(.*?)</dc:title>"_s,
                                          QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression item(u"<rdf:li\\b([^>]*)>(.*?)</rdf:li>"_s,
                                         QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression tags(u"<[^>]*>"_s);
    const QString inside = block.match(xmp).captured(1);
    if (inside.isEmpty())
        return {};
    QString chosen;
    bool found = false;
    auto it = item.globalMatch(inside);
    while (it.hasNext()) {
        const auto m = it.next();
        if (!found || m.captured(1).contains(u"x-default"_s)) {
            chosen = m.captured(2);
            if (found)
                break;
            found = true;
        }
    }
    if (!found)
        chosen = inside;
    return SimplifiedTitle(XmlText(chosen.remove(tags)));
}

PageLayout ParsePageLayout(const QString& xhtml)
{
    // A plain scan: the layout of a dense page runs to thousands of words.
    PageLayout page;
    PageLine line;
    QList<double> heights;
    bool inLine = false;
    bool inPage = false;
    const QStringView all(xhtml);
    for (qsizetype at = all.indexOf(u'<'); at >= 0; at = all.indexOf(u'<', at + 1)) {
        const qsizetype close = all.indexOf(u'>', at);
        if (close < 0)
            break;
        const QStringView tag = all.mid(at + 1, close - at - 1);
        if (tag.startsWith(u"page ")) {
            if (inPage)
                break; // page 1 only
            const TagNumbers n = ReadTagNumbers(tag);
            page.width = n.width;
            page.height = n.height;
            inPage = true;
        } else if (tag == u"/page") {
            break;
        } else if (tag.startsWith(u"line ") && inPage) {
            line = PageLine{};
            heights.clear();
            const TagNumbers n = ReadTagNumbers(tag);
            line.xMin = n.xMin;
            line.yMin = n.yMin;
            line.xMax = n.xMax;
            line.yMax = n.yMax;
            inLine = true;
        } else if (tag.startsWith(u"word ") && inLine) {
            const qsizetype end = all.indexOf(u"</word>", close);
            if (end < 0)
                break;
            PageWord w;
            w.text = XmlText(all.mid(close + 1, end - close - 1).toString());
            const TagNumbers n = ReadTagNumbers(tag);
            w.xMin = n.xMin;
            w.xMax = n.xMax;
            w.yMin = n.yMin;
            w.yMax = n.yMax;
            heights.append(n.yMax - n.yMin);
            line.text += (line.text.isEmpty() ? QString() : u" "_s) + w.text;
            line.words.append(w);
            at = end;
        } else if (tag == u"/line" && inLine) {
            if (!line.words.isEmpty()) {
                // A word's height follows its font size; the median speaks for the line.
                std::sort(heights.begin(), heights.end());
                line.size = heights.at(heights.size() / 2);
                page.lines.append(line);
            }
            inLine = false;
        }
    }
    return page;
}

void ReadDatesAndPages(const QStringList& lines, DocumentInfo& info)
{
    for (const QString& raw : lines) {
        const QString line = raw.endsWith(u'\r') ? raw.chopped(1) : raw;
        const qsizetype colon = line.indexOf(u':');
        if (colon < 0)
            continue;
        const QString label = line.left(colon);
        const QString value = line.mid(colon + 1).trimmed();
        if (label == u"CreationDate"_s || label == u"ModDate"_s) {
            const auto when = ParseToolDate(value);
            (label == u"ModDate"_s ? info.modified : info.created) =
                when ? when->date().toString(u"yyyy-MM-dd"_s) : QString();
        } else if (label == u"Pages"_s) {
            bool ok = false;
            const int n = value.toInt(&ok);
            info.pages = ok && n >= 0 ? QString::number(n) : QString();
        }
    }
}

QString XmpCommand(const QString& folder, const QString& pdfPath, bool withPage)
{
    // Page 1 in the same run spares a start.
    const QString result = ShellQuoted(SlotResultFile(folder));
    return ShellQuoted(JoinPath(folder, ToolCopyName(Tool::Info))) + u" -meta "_s + ShellQuoted(pdfPath) +
           u" > "_s + result + u'\n' + (withPage ? LayoutCommand(folder, pdfPath, SlotLayoutFile(folder)) + u'\n' : QString());
}

QString InfoAheadCommand(const QString& folder, const QString& pdfPath)
{
    // Shell builtins only past the information tool: "set --" counts a value's words, so a Title
    // line with none is an empty title, which needs the packet. As in the parser, the indented
    // lines of an ISO standard after "PDF subtype:" are skipped and the last Title line counts; a
    // line that looks otherwise goes back to be judged. The layout file is made first, so that it
    // tells the run got there.
    const QString layout = ShellQuoted(SlotLayoutFile(folder));
    const QString xmp = ShellQuoted(SlotXmpFile(folder));
    const QString page = LayoutCommand(folder, pdfPath, SlotLayoutFile(folder));
    return ToolCommand(Tool::Info, folder, pdfPath) +
           u"\ns=$?\n[ $s = 0 ] || exit $s\nset -f\nt=0 m=1 u=\n"
           "while IFS= read -r l || [ -n \"$l\" ]; do\n"
           "case $u$l in 1' '* | 1'\t'*) continue ;; esac\n"
           "u=\n"
           "case $l in\n"
           "'PDF subtype:'*) u=1 ;;\n"
           "'Metadata Stream:'*) set -- ${l#'Metadata Stream:'}; case $#$1 in 1no) m= ;; *) m=1 ;; esac ;;\n"
           "esac\n"
           "case $l in\n"
           "Title:*) set -- ${l#Title:}; t=$# ;;\n"
           "*Title:*) t=1 ;;\n"
           "esac\n"
           "done < "_s +
           ShellQuoted(SlotResultFile(folder)) + u"\n: > "_s + layout + u"\nif [ $t = 0 ] && [ -n \"$m\" ]; then\n"_s +
           ShellQuoted(JoinPath(folder, ToolCopyName(Tool::Info))) + u" -meta "_s + ShellQuoted(pdfPath) +
           u" > "_s + xmp + u"\nfi\n"_s + page + u"\nexit 0"_s;
}

QString TitleFirstCommand(const QString& folder, const QString& pdfPath, bool packet)
{
    // As in InfoAheadCommand, "set --" counts the title's words: a blank title is no title.
    const QString layout = ShellQuoted(SlotLayoutFile(folder));
    const QString first = LayoutCommand(folder, pdfPath, SlotLayoutFile(folder)) +
                          u"\nif [ $? != 0 ]; then\nrm -f "_s + layout + u"\n"_s + InfoAheadCommand(folder, pdfPath) +
                          u"\nfi\n"_s;
    if (!packet)
        return first + u"exit 0"_s;
    return first + u"set -f\nt=1\n"
           "while IFS= read -r l; do\n"
           "case $l in\n"
           "'<title>'*) l=${l#'<title>'}; set -- ${l%'</title>'}; [ $# = 0 ] && t=0; break ;;\n"
           "'</head>'*) t=0; break ;;\n"
           "esac\n"
           "done < "_s +
           layout + u"\nif [ $t = 0 ]; then\n"_s + ShellQuoted(JoinPath(folder, ToolCopyName(Tool::Info))) +
           u" -meta "_s + ShellQuoted(pdfPath) + u" > "_s + ShellQuoted(SlotXmpFile(folder)) + u"\nfi\nexit 0"_s;
}

bool MayHoldXmpPacket(const QString& pdfPath)
{
    // A packet is a stream whose dictionary says /Type /Metadata, and no stream sits inside a
    // compressed object stream, nor is a name ever encrypted: a file without those bytes holds no
    // packet. A large file is not looked through; its packet is asked for.
    constexpr qint64 kLookLimit = qint64(64) * 1024 * 1024;
    QFile file(pdfPath);
    if (!file.open(QIODevice::ReadOnly) || file.size() <= 0 || file.size() > kLookLimit)
        return true;
    // Read, not mapped: a file cut short meanwhile must end the read, not the program.
    constexpr qsizetype kOverlap = sizeof("/Metadata") - 2;
    QByteArray carry;
    while (!file.atEnd()) {
        const QByteArray chunk = carry + file.read(1 << 20);
        if (chunk.size() == carry.size())
            break;
        if (chunk.contains("/Metadata"))
            return true;
        carry = chunk.right(kOverlap);
    }
    return file.error() != QFileDevice::NoError;
}

DocumentInfo InfoFromLayoutHead(const QString& xhtml)
{
    const qsizetype end = xhtml.indexOf(u"</head>"_s);
    const QString head = xhtml.left(end < 0 ? 0 : end);
    static const QRegularExpression title(u"<title>(.*?)</title>"_s, QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression meta(u"<meta name=\"([A-Za-z]+)\" content=\"([^\"]*)\"/>"_s);
    // The information tool's order and labels, so that the designed reading of its lines holds.
    static const QStringList labels = {u"Subject"_s, u"Keywords"_s, u"Author"_s,
                                       u"Creator"_s, u"Producer"_s, u"CreationDate"_s, u"ModDate"_s};
    QString lines;
    if (const auto m = title.match(head); m.hasMatch())
        lines += u"Title:           "_s + XmlText(m.captured(1)) + u'\n';
    QStringList values(labels.size());
    for (auto it = meta.globalMatch(head); it.hasNext();) {
        const auto m = it.next();
        if (const qsizetype k = labels.indexOf(m.captured(1)); k >= 0)
            values[k] = XmlText(m.captured(2));
    }
    for (qsizetype k = 0; k < labels.size(); ++k)
        if (!values.at(k).isNull())
            lines += labels.at(k) + u":"_s + QString(16 - labels.at(k).size(), u' ') + values.at(k) + u'\n';
    return ParseDocumentInfo(lines);
}

QString InfoCommand(InfoRead read, const QString& folder, const QString& pdfPath)
{
    switch (read) {
    case InfoRead::Plain:
        break;
    case InfoRead::Ahead:
        return InfoAheadCommand(folder, pdfPath);
    case InfoRead::TitleFirst:
    case InfoRead::TitleFirstNoPacket:
        return TitleFirstCommand(folder, pdfPath, read == InfoRead::TitleFirst);
    }
    return ToolCommand(Tool::Info, folder, pdfPath);
}

bool RanAhead(const QString& folder)
{
    return ListingFindsFile(SlotXmpFile(folder)) || ListingFindsFile(SlotLayoutFile(folder));
}

QString LayoutCommand(const QString& folder, const QString& pdfPath, const QString& resultFile)
{
    return ShellQuoted(JoinPath(folder, ToolCopyName(Tool::Text))) + u" -bbox-layout -f 1 -l 1 "_s +
           ShellQuoted(pdfPath) + u" "_s + ShellQuoted(resultFile);
}

void TakeXmpResult(const QString& resultFile, DocumentInfo& info)
{
    info.xmpRead = true;
    if (info.titleRead == DocumentInfo::TitleRead::InfoOnly)
        info.titleRead = DocumentInfo::TitleRead::Xmp;
    if (ListingFindsFile(resultFile))
        info.xmpTitle = XmpTitle(ReadFileToStringFSO(resultFile).join(QString()));
}

void TakeLayoutResult(const QString& resultFile, DocumentInfo& info)
{
    if (!ListingFindsFile(resultFile)) {
        info.titleRead = DocumentInfo::TitleRead::Page;
        return;
    }
    TakePageLayout(ReadFileToStringFSO(resultFile).join(QString()), info);
}

void TakePageLayout(const QString& xhtml, DocumentInfo& info)
{
    info.titleRead = DocumentInfo::TitleRead::Page;
    const PageLayout page = ParsePageLayout(xhtml);
    const PageTitle title = TitleFromPage(page.lines, page.height);
    info.pageHeading = title.heading;
    info.pageLine = title.firstLine;
    if (const QString meta = PassingMetadataTitle(info); !meta.isEmpty())
        info.pageBearsTitle = PageBearsTitle(meta, title.lines);
}
