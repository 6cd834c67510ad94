#include "engine/tools/titletools.h"

#include "common/filehelpers.h"
#include "engine/tools/tooloutput.h"

#include <QRegularExpression>
#include <algorithm>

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

// The value of a number attribute; a plain scan, since a page may hold thousands of words.
double Attribute(QStringView tag, QStringView name)
{
    for (qsizetype at = tag.indexOf(name); at >= 0; at = tag.indexOf(name, at + 1)) {
        const qsizetype quote = at + name.size();
        if ((at > 0 && !tag.at(at - 1).isSpace()) || tag.mid(quote, 2) != u"=\"")
            continue;
        const qsizetype end = tag.indexOf(u'"', quote + 2);
        return end < 0 ? 0 : tag.mid(quote + 2, end - quote - 2).toDouble();
    }
    return 0;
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
            page.width = Attribute(tag, u"width");
            page.height = Attribute(tag, u"height");
            inPage = true;
        } else if (tag == u"/page") {
            break;
        } else if (tag.startsWith(u"line ") && inPage) {
            line = PageLine{};
            heights.clear();
            line.xMin = Attribute(tag, u"xMin");
            line.yMin = Attribute(tag, u"yMin");
            line.xMax = Attribute(tag, u"xMax");
            line.yMax = Attribute(tag, u"yMax");
            inLine = true;
        } else if (tag.startsWith(u"word ") && inLine) {
            const qsizetype end = all.indexOf(u"</word>", close);
            if (end < 0)
                break;
            PageWord w;
            w.text = XmlText(all.mid(close + 1, end - close - 1).toString());
            w.xMin = Attribute(tag, u"xMin");
            w.xMax = Attribute(tag, u"xMax");
            w.yMin = Attribute(tag, u"yMin");
            w.yMax = Attribute(tag, u"yMax");
            heights.append(Attribute(tag, u"yMax") - Attribute(tag, u"yMin"));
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

QString XmpCommand(const QString& folder, const QString& pdfPath)
{
    // Page 1 is read whatever the packet holds, in the same run, sparing a start.
    const QString result = ShellQuoted(SlotResultFile(folder));
    return ShellQuoted(JoinPath(folder, ToolCopyName(Tool::Info))) + u" -meta "_s + ShellQuoted(pdfPath) +
           u" > "_s + result + u'\n' + LayoutCommand(folder, pdfPath, SlotLayoutFile(folder)) + u'\n';
}

QString SlotLayoutFile(const QString& folder)
{
    return JoinPath(folder, u"layout.txt"_s);
}

QString LayoutCommand(const QString& folder, const QString& pdfPath, const QString& resultFile)
{
    return ShellQuoted(JoinPath(folder, ToolCopyName(Tool::Text))) + u" -bbox-layout -f 1 -l 1 "_s +
           ShellQuoted(pdfPath) + u" "_s + ShellQuoted(resultFile);
}

void TakeXmpResult(const QString& resultFile, DocumentInfo& info)
{
    info.titleRead = DocumentInfo::TitleRead::Xmp;
    if (ListingFindsFile(resultFile))
        info.xmpTitle = XmpTitle(ReadFileToStringFSO(resultFile).join(QString()));
}

void TakeLayoutResult(const QString& resultFile, DocumentInfo& info)
{
    info.titleRead = DocumentInfo::TitleRead::Page;
    if (!ListingFindsFile(resultFile))
        return;
    const PageLayout page = ParsePageLayout(ReadFileToStringFSO(resultFile).join(QString()));
    const PageTitle title = TitleFromPage(page.lines, page.height);
    info.pageHeading = title.heading;
    info.pageLine = title.firstLine;
    if (const QString meta = PassingMetadataTitle(info); !meta.isEmpty())
        info.pageBearsTitle = PageBearsTitle(meta, title.lines);
}
