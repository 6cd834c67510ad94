#include "engine/naming/besttitle.h"

#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QStringDecoder>
#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

using RE = QRegularExpression;

bool IsCjk(char32_t c)
{
    return (c >= 0x3040 && c <= 0x30FF) || (c >= 0x3400 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) ||
           (c >= 0xF900 && c <= 0xFAFF);
}

int CountLetters(const QString& text)
{
    int n = 0;
    for (char32_t c : text.toUcs4())
        n += QChar::isLetter(c);
    return n;
}

// Letters, a CJK character counting as two: two of them name as much as a short word.
int LetterWeight(const QString& text)
{
    int n = 0;
    for (char32_t c : text.toUcs4())
        if (QChar::isLetter(c))
            n += IsCjk(c) ? 2 : 1;
    return n;
}

// What a font without a usable Unicode map, or a broken decoding, leaves behind.
bool HasBrokenCharacters(const QString& text)
{
    for (char32_t c : text.toUcs4()) {
        if (c == 0xFFFD || (c < 0x20 && c != u'\t') || (c >= 0x7F && c < 0xA0) || (c >= 0xE000 && c <= 0xF8FF) ||
            c >= 0xF0000)
            return true;
    }
    return false;
}

// The byte Windows-1252 puts at a code point above Latin-1, or 0.
char Cp1252Byte(char16_t u)
{
    static const char16_t high[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
    for (int i = 0; i < 32; ++i)
        if (high[i] == u)
            return char(0x80 + i);
    return 0;
}

QChar CombiningFor(QChar accent)
{
    switch (accent.unicode()) {
    case 0x00B4: return QChar(0x0301);
    case u'`': return QChar(0x0300);
    case 0x00A8: return QChar(0x0308);
    case 0x02C6:
    case u'^': return QChar(0x0302);
    case 0x02DC:
    case u'~': return QChar(0x0303);
    case 0x00B8: return QChar(0x0327);
    case 0x02DA: return QChar(0x030A);
    case 0x02C7: return QChar(0x030C);
    case 0x02D8: return QChar(0x0306);
    case 0x02D9: return QChar(0x0307);
    case 0x02DD: return QChar(0x030B);
    case 0x02DB: return QChar(0x0328);
    default: return QChar(0x0304);
    }
}

// Capitals whose accent arrived as a glyph of its own, before or after the letter.
QString JoinSplitAccents(const QString& text)
{
    static const RE before(u"([\u00B4`\u00A8\u02C6\u02DC\u00B8\u02DA\u02C7\u02D8\u02D9\u02DD\u02DB\u00AF]) ?(\\p{Lu})"_s);
    static const RE after(u"(\\p{Lu}) ?([\u00B4\u00A8\u02C6\u02DC\u00B8\u02DA\u02C7\u02D8\u02D9\u02DD\u02DB\u00AF])(?=\\P{L}|$)"_s);
    QString out = text;
    for (const RE* re : {&before, &after}) {
        const bool accentFirst = re == &before;
        QString rebuilt;
        qsizetype last = 0;
        auto it = re->globalMatch(out);
        while (it.hasNext()) {
            const auto m = it.next();
            const QString letter = m.captured(accentFirst ? 2 : 1);
            const QChar accent = m.captured(accentFirst ? 1 : 2).at(0);
            rebuilt += out.mid(last, m.capturedStart() - last) + letter + CombiningFor(accent);
            last = m.capturedEnd();
        }
        rebuilt += out.mid(last);
        out = rebuilt.normalized(QString::NormalizationForm_C);
    }
    return out;
}

// A line set with its letters spread ("T H E  T I T L E"): the gaps between words are the wide ones.
QString CollapseLetterSpacing(const PageLine& line)
{
    const auto& w = line.words;
    if (w.size() < 4) {
        // Words that touch were split by a change of font (small capitals), not by a space.
        if (w.size() < 2)
            return line.text;
        QString out = w.first().text;
        for (qsizetype i = 1; i < w.size(); ++i)
            out += (w[i].xMin - w[i - 1].xMax < 0.06 * line.size ? QString() : u" "_s) + w[i].text;
        return out;
    }
    int single = 0;
    for (const PageWord& word : w)
        single += CountLetters(word.text) <= 1 && word.text.size() <= 2;
    if (single * 10 < int(w.size()) * 7) {
        QString out = w.first().text;
        for (qsizetype i = 1; i < w.size(); ++i)
            out += (w[i].xMin - w[i - 1].xMax < 0.06 * line.size ? QString() : u" "_s) + w[i].text;
        return out;
    }
    QList<double> gaps;
    for (qsizetype i = 1; i < w.size(); ++i)
        gaps.append(w[i].xMin - w[i - 1].xMax);
    QList<double> sorted = gaps;
    std::sort(sorted.begin(), sorted.end());
    const double typical = std::max(0.0, sorted.at(sorted.size() / 2));
    QString out = w.first().text;
    for (qsizetype i = 1; i < w.size(); ++i) {
        const double gap = gaps.at(i - 1);
        const bool wordBreak = gap > typical * 1.8 + 0.05 * line.size && gap > 0.25 * line.size;
        out += (wordBreak ? u" "_s : QString()) + w[i].text;
    }
    return out;
}

const RE& StampPattern()
{
    static const RE re(
        u"^(microsoft\\s*(word|powerpoint|excel|visio|publisher|office)\\b.*"
        "|untitled([-_ ]?\\d*|\\s+document.*)|\\(untitled\\)|document\\s*\\d*|doc\\d+|slide\\s*\\d+|presentation\\d*"
        "|powerpoint presentation|powerpoint \u6f14\u793a\u6587\u7a3f|powerpoint-pr\u00e4sentation|pr\u00e9sentation powerpoint"
        "|r graphics output|book\\d*|new pdf document.*|no title|title|titel|sans titre|unbenannt.*"
        "|ohne titel|diapositive\\s*\\d+|folie\\s*\\d+|layout\\s*\\d+|page\\s*\\d+|blank|unknown|default"
        "|template|print|test|draft|pdf|none|null|\\(?anonymous\\)?"
        "|overleaf example|lorem ipsum.*|(insert |enter )?(your )?(paper |document |thesis |article )?title( here)?"
        "|title of (the |your )?(paper|document|article|thesis|report)|(sample|example|my) document"
        "|scan(ned)?(\\s+(document|image|file|page|pdf))?[-_ ]?\\d*)$"_s,
        RE::CaseInsensitiveOption | RE::UseUnicodePropertiesOption);
    return re;
}

const RE& FileNamePattern()
{
    static const RE re(
        u"\\.(docx?|dotx?|dvi|tex|ltx|indd|indt|qxd|qxp|ps|eps|pdf|rtf|odt|odp|ods|odg|sxw|sxi|txt|html?|xlsx?"
        "|pptx?|wpd|wps|fm|mif|book|cdr|ai|psd|p65|pm\\d|pmd|pub|key|pages|texi|xml|md|rst|jpe?g|png|tiff?"
        "|gif|bmp|svg|fig|glyphs|sfd|vsdx?|mdi|cls|sty|dtx|ins|lyx)$"_s,
        RE::CaseInsensitiveOption);
    return re;
}

const RE& PathPattern()
{
    static const RE re(u"^([a-z]:[\\\\/]|[a-z]:$|~/|file:|/[^/\\s]+/)|\\\\"_s, RE::CaseInsensitiveOption);
    return re;
}

// Words that label a part of a document rather than name it.
const RE& SectionLabel()
{
    static const RE re(
        u"^(\\d+\\.?\\s*)?(contents|table of contents|abstract|summary|preface|foreword|introduction|acknowledge?ments?"
        "|index|references|bibliography|appendix( [a-z0-9]+)?|chapter [\\w.]+|part [\\w.]+|inhalt|inhaltsverzeichnis"
        "|zusammenfassung|einleitung|vorwort|sommaire|table des mati\u00e8res|r\u00e9sum\u00e9|avant-propos"
        "|keywords?|key words|(research|original|review|short|brief|full|regular|invited|technical)?\\s*"
        "(article|paper|communication|letter|note)s?|review|editorial|commentary|case report|letter to the editor"
        "|draft|confidential|preprint"
        "|copyright|all rights reserved|name|synopsis|description)\\W*$"_s,
        RE::CaseInsensitiveOption | RE::UseUnicodePropertiesOption);
    return re;
}

// Page, volume and paper numbers, dates, addresses: they tell where, not what.
const RE& NumberLine()
{
    static const RE re(
        u"^((page|p\\.|seite|pag\\.|pp\\.)\\s*\\d+(\\s*(of|/|von|de)\\s*\\d+)?"
        "|(vol\\.?|volume|no\\.|number|issue|issn|isbn|doi|arxiv|submitted|received|accepted|published|"
        "printed|copyright|\u00a9|\\(c\\))\\b.*|(version|revision|rev\\.|edition|release|v\\.?)\\s*[0-9][-0-9.a-z]*"
        "|\\S*(https?://|www\\.|@)\\S*|(generated|created|produced|typeset|made|converted) (by|with|using)\\b.*|(\\d{1,2}\\s+)?(jan|feb|mar|apr|may|jun|jul|aug|sep|oct|nov|dec)[a-z]*\\.?"
        "(\\s+\\d{1,2},?)?\\s+\\d{4}|\\d{4}-\\d{2}-\\d{2})$"_s,
        RE::CaseInsensitiveOption | RE::UseUnicodePropertiesOption);
    return re;
}

// A code such as "MSA-2643 D_S", "MIE 1.1" or "manualA4": digits, and no word among its tokens. A
// word is four letters and nothing else, or two letters of a script beyond Latin.
// On a page a name may run letters and one digit together ("3Depict"): there five letters are word
// enough.
bool IsIdentifier(const QString& text, bool onPage = false)
{
    bool digit = false;
    for (QChar c : text)
        digit = digit || c.isDigit();
    if (!digit)
        return false;
    QString spaced;
    for (QChar c : text)
        spaced += c.isLetterOrNumber() || c.isMark() ? c : u' ';
    for (const QString& token : spaced.split(u' ', Qt::SkipEmptyParts)) {
        int letters = 0;
        bool beyondLatin = false;
        for (char32_t c : token.toUcs4()) {
            if (QChar::isLetter(c) || QChar::isMark(c)) {
                ++letters;
                beyondLatin = beyondLatin || c > 0x24F;
            }
        }
        if (beyondLatin ? letters >= 2 : letters >= 4 && letters == token.size())
            return false;
        if (onPage && letters >= 5 && letters + 1 == token.size())
            return false;
    }
    return true;
}

// Glyphs of a font without a Unicode map: mostly symbols, or mostly Latin-1's accented letters, or
// UTF-8 read as Latin-1 that could not be repaired.
bool LooksBroken(const QString& text)
{
    static const RE latin1Mojibake(u"[\u00c3\u00c2][\u0080-\u00bf]|\u00e2\u20ac"_s);
    if (HasBrokenCharacters(text) || latin1Mojibake.match(text).hasMatch())
        return true;
    int letters = 0, alnum = 0, visible = 0, latin1 = 0;
    for (char32_t c : text.toUcs4()) {
        const bool letter = QChar::isLetter(c) || QChar::isMark(c);
        letters += letter;
        alnum += letter || QChar::isNumber(c);
        visible += !QChar::isSpace(c);
        latin1 += letter && c >= 0xC0 && c <= 0xFF;
    }
    return alnum * 10 < visible * 6 || (letters >= 4 && latin1 * 10 > letters * 3);
}

bool IsGlyphSpecimen(const QString& text)
{
    QString letters;
    for (QChar c : text)
        if (c.isLetterOrNumber())
            letters += c.toLower();
    // A run of accented letters set one after another, as a font's character set is shown.
    for (const QString& token : text.split(u' ', Qt::SkipEmptyParts)) {
        int accented = 0;
        for (char32_t c : token.toUcs4())
            accented += c >= 0xC0 && c <= 0x24F && QChar::isLetter(c);
        if (accented >= 8 && accented * 10 >= int(token.size()) * 7)
            return true;
    }
    for (const QString& run : {u"abcdef"_s, u"uvwxyz"_s, u"klmnop"_s, u"012345"_s, u"456789"_s,
                               u"\u03b1\u03b2\u03b3\u03b4"_s, u"\u0430\u0431\u0432\u0433\u0434"_s})
        if (letters.contains(run))
            return true;
    return false;
}

// Whether a line of page 1 could name the document at all.
bool CouldName(const QString& text)
{
    const int letters = LetterWeight(text);
    if (letters < 3 || LooksBroken(text))
        return false;
    // A line with an e-mail address names its writer ("John Rehr, jjr@phys.washington.edu").
    static const RE mail(u"\\S@\\S+\\.\\S"_s);
    if (mail.match(text).hasMatch())
        return false;
    // Some word of three letters at least: "f (u) du = f (x)" is a formula.
    static const RE word(u"\\p{L}{3}|[\\p{Lo}]"_s, RE::UseUnicodePropertiesOption);
    if (!word.match(text).hasMatch())
        return false;
    int visible = 0;
    for (QChar c : text)
        visible += !c.isSpace();
    if (letters * 2 < visible)
        return false;
    // A label waiting for its value, as on a form.
    if ((text.endsWith(u':') || text.endsWith(QChar(0xFF1A))) && text.count(u' ') < 2 && letters < 12)
        return false;
    return !IsGlyphSpecimen(text) && !IsIdentifier(text, true) && !SectionLabel().match(text).hasMatch() &&
           !NumberLine().match(text).hasMatch();
}

struct Line
{
    QString text;
    double size;
    double top;
    double bottom;
    double left;
    double right;
    bool usable;
    bool margin; // in the top or bottom strip where running heads and page numbers sit
    bool lead;   // a label ending in a colon that can open a title ("CVS II:")
};

bool SameSize(double a, double b)
{
    return std::abs(a - b) <= 0.12 * std::max(a, b);
}

QString JoinTitleLines(const QString& a, const QString& b)
{
    if (a.size() > 1 && a.endsWith(u'-') && a.at(a.size() - 2).isLetter() && !b.isEmpty() && b.at(0).isLower())
        return a.chopped(1) + b;
    return a + u' ' + b;
}

} // namespace

QString TitleSourceKey(TitleSource source)
{
    switch (source) {
    case TitleSource::Info: return u"info"_s;
    case TitleSource::Xmp: return u"xmp"_s;
    case TitleSource::Heading: return u"heading"_s;
    case TitleSource::Line: return u"line"_s;
    case TitleSource::None: break;
    }
    return u"none"_s;
}

QString TitleSourceWords(TitleSource source)
{
    switch (source) {
    case TitleSource::Info: return u"title from the document's information"_s;
    case TitleSource::Xmp: return u"title from the document's XMP metadata"_s;
    case TitleSource::Heading: return u"title from the first page's heading"_s;
    case TitleSource::Line: return u"title from the first page's first line"_s;
    case TitleSource::None: break;
    }
    return u"no title found"_s;
}

QString RepairMojibake(const QString& text)
{
    QByteArray bytes;
    bool high = false;
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x80) {
            bytes += char(u);
        } else if (u <= 0xFF) {
            bytes += char(u);
            high = true;
        } else if (const char b = Cp1252Byte(u)) {
            bytes += b;
            high = true;
        } else {
            return text; // not text read a byte at a time
        }
    }
    if (!high)
        return text;
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString repaired = utf8(bytes);
    if (utf8.hasError() || repaired == text || repaired.contains(QChar(0xFFFD)))
        return text;
    return repaired;
}

QString SimplifiedTitle(const QString& text)
{
    QString t = text;
    t.replace(QChar(0x00A0), u' ').replace(QChar(0x00AD), QString());
    // Typesetters' ligatures ("ﬁ") as the letters they stand for.
    for (char16_t lig = 0xFB00; lig <= 0xFB06; ++lig)
        if (t.contains(QChar(lig)))
            t.replace(QChar(lig), QString(QChar(lig)).normalized(QString::NormalizationForm_KC));
    return t.simplified();
}

bool IsJunkTitle(const QString& raw, const DocumentInfo& info)
{
    const QString t = SimplifiedTitle(RepairMojibake(raw));
    if (LetterWeight(t) < 3 || LooksBroken(t))
        return true;
    if (StampPattern().match(t).hasMatch() || FileNamePattern().match(t).hasMatch() ||
        PathPattern().match(t).hasMatch() || SectionLabel().match(t).hasMatch())
        return true;
    // A writer's name in the title field names the person, not the document.
    for (const QString& tool : {info.creator, info.producer, info.author})
        if (!tool.isEmpty() && SimplifiedTitle(tool).compare(t, Qt::CaseInsensitive) == 0)
            return true;
    if (IsIdentifier(t))
        return true;
    // Words run together with underscores are a file's or a variable's name ("Vollmacht_Formular_2009").
    static const RE underscored(u"\\p{L}_\\p{L}"_s, RE::UseUnicodePropertiesOption);
    if (underscored.match(t).hasMatch())
        return true;
    // A person's name with its middle initial ("Thaddeus H. Black") names the writer.
    static const RE person(u"^\\p{Lu}\\p{Ll}+\\s+(\\p{Lu}\\.\\s*)+\\p{Lu}\\p{Ll}+$"_s, RE::UseUnicodePropertiesOption);
    if (person.match(t).hasMatch())
        return true;
    // One token: a job number or a file's stem rather than words.
    if (!t.contains(u' ')) {
        int letters = CountLetters(t);
        if (t.contains(u'_') || letters * 2 < int(t.size()) || t.count(u'-') >= 2)
            return true;
        // All lower case, as file names are written ("basic", "t-french"); a name has a capital.
        if (t == t.toLower() && t != t.toUpper())
            return true;
        static const RE code(u"^[A-Za-z]{0,4}[-.]?\\d[\\w.-]*$"_s);
        if (code.match(t).hasMatch() && letters < 4)
            return true;
    }
    return false;
}

namespace {

// A line under a title in the title's size that dates, numbers or stamps it rather than names it.
const RE& DateVersionOrHash()
{
    static const RE re(
        u"^((version|release|revision|rev\\.|edition)\\s*\\d[\\w.-]*"
        "|.*\\b\\d{4}-\\d{1,2}-\\d{1,2}\\b.*"
        "|\\d{1,2}[-./ ]\\s*(jan|feb|mar|apr|may|jun|jul|aug|sep|oct|nov|dec)[a-z]*\\.?[-./ ]\\s*\\d{2,4}"
        "|\\d{1,2}[./]\\d{1,2}[./]\\d{2,4}"
        "|.*\\b(?=[0-9a-f]*\\d)(?=[0-9a-f]*[a-f])[0-9a-f]{7,40}\\b.*"
        "|(\\w+,?\\s+)?(\\d{1,2}\\.?\\s+)?(january|february|march|april|may|june|july|august|september"
        "|october|november|december|jan|feb|mar|apr|jun|jul|aug|sep|sept|oct|nov|dec)\\.?\\s+"
        "(\\d{1,2}(st|nd|rd|th)?,?\\s+)?\\d{4})$"_s,
        RE::CaseInsensitiveOption | RE::UseUnicodePropertiesOption);
    return re;
}

// Names of people, two or more ("Ric Hilderink, Thorsten Grötker"): the authors under a title.
bool IsNameList(const QString& text)
{
    static const RE re(
        u"^(\\p{Lu}[\\p{Ll}'\u2019-]+(\\s+(\\p{Lu}\\.|\\p{Lu}[\\p{Ll}'\u2019-]+)){1,2}[\\d*\u2217\u2020\u2021]*"
        "(\\s*(,|\\band\\b|&|\\bund\\b|\\bet\\b)\\s*|$)){2,}$"_s,
        RE::UseUnicodePropertiesOption);
    return re.match(text).hasMatch();
}

// A bare version ("V3.5") set in the title block reads as part of the title.
bool IsBareVersion(const QString& text)
{
    static const RE version(u"^v?\\d+(\\.\\d+)+[a-z]?$"_s, RE::CaseInsensitiveOption);
    return version.match(text).hasMatch();
}

// A line under a title that says who paid for the work or when and in which version it was set.
bool EndsTitleBlock(const QString& text)
{
    static const RE funding(u"\\b(grant|funded|funding|sponsored by|supported by)\\b"_s,
                            RE::CaseInsensitiveOption | RE::UseUnicodePropertiesOption);
    static const RE dashes(u"^[\\s\\p{Pd}\\p{Ps}]+|[\\s\\p{Pd}\\p{Pe}]+$"_s, RE::UseUnicodePropertiesOption);
    const QString bare = QString(text).remove(dashes);
    // A session's or a course's code ("DEVWKS-1542", "DNW07").
    static const RE code(u"^[A-Z]{2,}[-_ ]?\\d{2,}[A-Z]?$"_s);
    if (code.match(text).hasMatch())
        return true;
    // A transcription or an editor's note in square brackets.
    if (text.startsWith(u'[') && text.endsWith(u']'))
        return true;
    return DateVersionOrHash().match(bare).hasMatch() || (IsIdentifier(bare) && !IsBareVersion(bare)) ||
           funding.match(text).hasMatch() || IsNameList(text);
}

// A title line cannot end on "with" or "for", nor on a dash: the next line goes on with it,
// whatever its size.
bool EndsOnJoiner(const QString& text)
{
    static const RE re(u"\\b(with|for|of|to|and|the|a|an|in|on|from|by|und|f\u00fcr|mit|der|die|das|von|zum|zur"
                       "|de|la|le|les|des|du|et|pour|sur|en|del|el|los|las|y|per|di|e)$|\\s[-\u2013\u2014]$"_s,
                       RE::CaseInsensitiveOption | RE::UseUnicodePropertiesOption);
    return re.match(text).hasMatch();
}

// What kind of document a heading names, set under a product's name ("User Manual").
bool IsDocumentKind(const QString& text)
{
    static const RE re(
        u"^(((the\\s+)?(user|users|user's|user\u2019s|users'|users\u2019|reference|programmer's|programmer\u2019s"
        "|programmers'?|installation|install|administrator's|administrator\u2019s|admin|quick\\s*start|getting started"
        "|developer's|developer\u2019s|developers'?|owner's|owner\u2019s|technical|operator's|operator\u2019s|release"
        "|training|reference and user)\\s+)?(manual|guide|handbook|documentation|reference|tutorial|primer|cookbook"
        "|notes|overview|instructions)"
        "|benutzerhandbuch|handbuch|anleitung|bedienungsanleitung|dokumentation|benutzeranleitung"
        "|manuel( de l'utilisateur| d'utilisation| de r\u00e9f\u00e9rence)?|guide de l'utilisateur"
        "|manual( de usuario| del usuario| de referencia| de ayuda| do usu\u00e1rio)?|gu\u00eda del usuario)$"_s,
        RE::CaseInsensitiveOption | RE::UseUnicodePropertiesOption);
    return re.match(text).hasMatch();
}

// A footnote's mark set raised after a word ("UNIX¹") is no part of the line's text.
PageLine WithoutRaisedMarks(const PageLine& line)
{
    double baseline = 0;
    for (const PageWord& w : line.words)
        baseline = std::max(baseline, w.yMax);
    PageLine out = line;
    out.words.clear();
    for (qsizetype i = 0; i < line.words.size(); ++i) {
        const PageWord& w = line.words[i];
        const bool raised = w.yMax > w.yMin && baseline - w.yMax > 0.25 * line.size &&
                            w.yMax - w.yMin <= line.size && w.text.size() <= 2;
        // One that runs into the next word is a logo's letter, as the A of LaTeX is set.
        const bool touchesNext = i + 1 < line.words.size() && line.words[i + 1].xMin - w.xMax < 0.06 * line.size;
        if (!(raised && i > 0 && !touchesNext))
            out.words.append(w);
    }
    if (out.words.size() == line.words.size())
        return line;
    QStringList texts;
    for (const PageWord& w : out.words)
        texts.append(w.text);
    out.text = texts.join(u' ');
    return out;
}

// The TeX logos drop their lowered E and raised A into capitals ("LATEX", "ConTEXt"): spelled as
// their makers write them, except in a line set all in capitals.
QString TeXLogos(const QString& text)
{
    if (!text.contains(u"TEX"_s) || text.toUpper() == text)
        return text;
    static const RE xelatex(u"\\bXELATEX"_s);
    static const RE latex(u"LATEX"_s);
    static const RE tex(u"(?<=\\p{Ll}|\\b)TEX(?=\\p{Ll}|\\b|\\d)"_s, RE::UseUnicodePropertiesOption);
    QString out = text;
    out.replace(xelatex, u"XeLaTeX"_s).replace(latex, u"LaTeX"_s).replace(tex, u"TeX"_s);
    return out;
}

// Dingbats and arrows set before or after a line's words ("MIRAGE \u27A2"): ornament, not text.
QString WithoutOrnaments(const QString& text)
{
    QStringList words = text.split(u' ', Qt::SkipEmptyParts);
    const auto ornament = [](const QString& w) {
        bool symbol = false;
        for (char32_t c : w.toUcs4()) {
            const QChar::Category cat = QChar::category(c);
            if (cat == QChar::Symbol_Other || cat == QChar::Symbol_Math)
                symbol = true;
            else if (c < 0x250 && QChar::isLetterOrNumber(c))
                return false;
        }
        return symbol;
    };
    while (!words.isEmpty() && ornament(words.last()))
        words.removeLast();
    while (!words.isEmpty() && ornament(words.first()))
        words.removeFirst();
    return words.size() == text.count(u' ') + 1 ? text : words.join(u' ');
}

} // namespace

namespace {

// Page 1's lines as read, in reading order: top down, lines that share a baseline left to right.
QList<Line> ReadLines(const QList<PageLine>& pageLines, double pageHeight)
{
    QList<Line> lines;
    for (const PageLine& raw : pageLines) {
        const PageLine p = WithoutRaisedMarks(raw);
        const QString read = TeXLogos(SimplifiedTitle(JoinSplitAccents(CollapseLetterSpacing(p))));
        QString text = WithoutOrnaments(read);
        // A footnote's mark after a title.
        static const RE mark(u"\\s*[*\u2217\u2020\u2021]+$"_s);
        text.remove(mark);
        if (text.isEmpty())
            continue;
        const bool margin =
            pageHeight > 0 && (p.yMax < pageHeight * 0.07 || p.yMin > pageHeight * 0.93);
        // Text set upright across the page (an axis label) is drawn, not a heading.
        const bool vertical = p.yMax - p.yMin > 1.5 * (p.xMax - p.xMin) && text.size() > 1;
        // Ornaments aside, a line from a font without a Unicode map still reads as broken.
        const bool usable = CouldName(text) && !LooksBroken(read) && !vertical;
        const bool lead = !usable && !vertical && text.endsWith(u':') && CouldName(text.chopped(1));
        lines.append({text, vertical ? std::min(p.size, p.xMax - p.xMin) : p.size, p.yMin, p.yMax, p.xMin,
                      p.xMax, usable, margin, lead});
    }
    // Reading order top down; lines that share a baseline left to right.
    std::stable_sort(lines.begin(), lines.end(), [](const Line& a, const Line& b) {
        const double tolerance = 0.3 * std::min(a.size, b.size);
        if (std::abs(a.top - b.top) > tolerance)
            return a.top < b.top;
        return a.left < b.left;
    });
    return lines;
}

// The size most of the page's letters are set in.
double BodySize(const QList<Line>& lines)
{
    // The margins are left out where the page has text elsewhere: their running heads are many.
    QMap<int, int> lettersBySize;
    for (const Line& l : lines)
        if (!l.margin)
            lettersBySize[int(std::lround(l.size * 2))] += CountLetters(l.text);
    if (lettersBySize.isEmpty())
        for (const Line& l : lines)
            lettersBySize[int(std::lround(l.size * 2))] += CountLetters(l.text);
    double body = 0;
    int most = -1;
    for (auto it = lettersBySize.cbegin(); it != lettersBySize.cend(); ++it)
        if (it.value() > most) {
            most = it.value();
            body = it.key() / 2.0;
        }
    return body;
}

// A manual page names itself in the line under NAME ("bash - GNU Bourne-Again SHell").
QString ManualPageName(const QList<Line>& lines)
{
    static const RE nameLine(u"^\\S+(,\\s*\\S+)*\\s+[-\u2212\u2013\u2014]+\\s+\\S.*"_s);
    for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
        if (lines[i].text != u"NAME"_s || lines[i].margin)
            continue;
        const Line& next = lines[i + 1];
        if (next.top > lines[i].top && next.top - lines[i].bottom < 3 * lines[i].size &&
            nameLine.match(next.text).hasMatch() && LetterWeight(next.text) >= 4)
            return next.text;
        break;
    }
    return {};
}

// The title block that begins with the line at start, set in size: the lines of its size right
// below it, what opens it above, and the kind of document set under a product's name. Empty
// when it is no title after all (a code with nothing after it). joinedLines, when given, is how
// many lines of the title's size it took.
QString TitleBlock(const QList<Line>& lines, qsizetype start, double size, double body, int* joinedLines = nullptr)
{
    // A code set as the heading's first line ("MIE 1.1") leads it.
    if (start > 0 && SameSize(lines[start - 1].size, size) && IsIdentifier(lines[start - 1].text) &&
        CountLetters(lines[start - 1].text) >= 2 && lines[start].top - lines[start - 1].bottom < 1.2 * size &&
        !lines[start - 1].margin)
        --start;
    const bool codeLeads = !lines[start].usable;
    // So does a label ending in a colon ("CVS II:"), and a smaller line that cannot end a title
    // ("Typesetting multilingual documents with").
    QString lead;
    if (start > 0 && !lines[start - 1].margin && lines[start].top - lines[start - 1].bottom < 0.8 * size &&
        lines[start].top > lines[start - 1].top &&
        ((lines[start - 1].lead && SameSize(lines[start - 1].size, size)) ||
         (lines[start - 1].usable && EndsOnJoiner(lines[start - 1].text) && lines[start - 1].size >= 0.6 * size)))
        lead = lines[start - 1].text;
    const Line& first = lines[start];
    QString heading = first.text;
    double bottom = first.bottom;
    double top = first.top;
    double left = first.left;
    double right = first.right;
    int joined = 1;
    qsizetype last = start;
    for (qsizetype i = start + 1; i < lines.size() && joined < 4; ++i) {
        const Line& next = lines[i];
        const bool sameRow = std::abs(next.top - top) < 0.3 * size;
        const bool beside = next.left > right || next.right < left;
        const bool close = next.top - bottom < (sameRow ? 1.6 : 1.0) * first.size;
        if (!SameSize(next.size, first.size)) {
            if (sameRow || beside)
                continue; // a smaller note beside the heading
            // A logo's letters set larger across the title block.
            if (next.size > first.size && LetterWeight(next.text) < 4) {
                bottom = std::max(bottom, next.bottom);
                continue;
            }
            if (!(EndsOnJoiner(heading) && next.usable && close && next.size >= body * 1.15))
                break;
        }
        // Loosely set titles leave up to one and a half sizes between their lines.
        if (!sameRow && next.top - bottom > 1.6 * first.size)
            break;
        // Words on a row stand a space apart; two sizes' gap parts labels set side by side, as a
        // chart's titles over its plots.
        if (sameRow && std::max(next.left - right, left - next.right) > 2 * first.size)
            continue;
        if (!next.usable && LetterWeight(next.text) == 0)
            continue;
        // A line that could not name anything itself (an address, a page number) is not the title's.
        if (!next.usable && LetterWeight(next.text) >= 3 && !IsBareVersion(next.text) &&
            !(heading.endsWith(u',') && EndsTitleBlock(next.text)))
            break;
        if (EndsTitleBlock(next.text) && !heading.endsWith(u','))
            break;
        heading = JoinTitleLines(heading, next.text);
        bottom = std::max(bottom, next.bottom);
        top = next.top;
        left = std::min(left, next.left);
        right = std::max(right, next.right);
        last = i;
        ++joined;
    }
    if (joinedLines)
        *joinedLines = joined;
    // A code with nothing after it is no title.
    if (codeLeads && joined == 1)
        return {};
    // A product's name over the kind of document it is ("expEYES-17" over "User Manual").
    if (joined == 1 && heading.count(u' ') < 2 && !IsDocumentKind(heading)) {
        for (qsizetype i = last + 1; i < lines.size(); ++i) {
            const Line& next = lines[i];
            if (next.margin || next.top - bottom > 12 * size)
                break;
            if (!next.usable)
                continue;
            if (IsDocumentKind(next.text) && next.size >= body)
                heading += u' ' + next.text;
            break;
        }
    }
    if (!lead.isEmpty())
        heading = JoinTitleLines(lead, heading);
    return heading;
}

// Letters of running text (lines of several words in the body size) set above the line at start.
int RunningTextAbove(const QList<Line>& lines, qsizetype start, double size, double body)
{
    int letters = 0;
    for (const Line& l : lines)
        if (l.usable && !l.margin && l.bottom <= lines[start].top && SameSize(l.size, body) &&
            !SameSize(l.size, size) && l.text.count(u' ') >= 4)
            letters += CountLetters(l.text);
    return letters;
}

// Whether the line at start goes on from smaller words on its baseline right beside it: a name
// or a link set in a taller font inside a line of text, not a heading, which stands alone.
bool SetInText(const QList<Line>& lines, qsizetype start)
{
    const Line& h = lines[start];
    // A baseline sits about a fifth of the size above the foot of the box, where descenders end.
    const auto baseline = [](const Line& l) { return l.bottom - 0.2 * l.size; };
    for (const Line& l : lines) {
        if (&l == &h || l.size >= h.size || SameSize(l.size, h.size) ||
            std::abs(baseline(h) - baseline(l)) > 0.3 * l.size)
            continue;
        const double gap = l.right <= h.left ? h.left - l.right : l.left - h.right;
        if (gap >= -0.5 * l.size && gap < l.size)
            return true;
    }
    return false;
}

} // namespace

PageTitle TitleFromPage(const QList<PageLine>& pageLines, double pageHeight)
{
    const QList<Line> lines = ReadLines(pageLines, pageHeight);
    const double body = BodySize(lines);

    PageTitle found;
    for (const Line& l : lines)
        found.lines.append(l.text);
    const auto names = [](const Line& l) { return l.usable && (l.text.contains(u' ') || LetterWeight(l.text) >= 4); };
    for (const Line& l : lines)
        if (names(l) && !l.margin) {
            found.firstLine = l.text;
            break;
        }
    // A running head runs over text; where nothing below it could name the page (a chart, a
    // table of glyphs), a line alone on its row at the head of the page is its title. A printer's
    // slug carries its date and page number beside it.
    if (found.firstLine.isEmpty())
        for (const Line& l : lines)
            if (names(l) && l.bottom < pageHeight / 2 &&
                std::none_of(lines.cbegin(), lines.cend(), [&l](const Line& o) {
                    return &o != &l && o.bottom > l.top && o.top < l.bottom;
                })) {
                found.firstLine = l.text;
                break;
            }

    found.heading = ManualPageName(lines);
    if (!found.heading.isEmpty())
        return found;

    // The heading: the first line in the largest text that stands out from the body, with the
    // lines of that size right below it. A sparse page (a cover) may have no body to speak of:
    // there its largest text stands out from any smaller text.
    int letters = 0;
    double smallest = 0;
    for (const Line& l : lines) {
        letters += CountLetters(l.text);
        if (l.usable && (smallest == 0 || l.size < smallest))
            smallest = l.size;
    }
    const bool sparse = letters < 300;
    QList<double> sizes;
    for (const Line& l : lines)
        if (l.usable && !(l.margin && l.size <= body * 1.05))
            sizes.append(l.size);
    std::sort(sizes.begin(), sizes.end(), std::greater<>());
    for (double size : sizes) {
        if (size < body * 1.15 && !(sparse && (size >= smallest * 1.15 || size >= 20)))
            break;
        qsizetype start = -1;
        for (qsizetype i = 0; i < lines.size(); ++i)
            if (lines[i].usable && lines[i].size == size) {
                start = i;
                break;
            }
        // Earlier lines of the same size belong to the same heading: begin with the first.
        for (qsizetype i = 0; i < start; ++i)
            if (lines[i].usable && SameSize(lines[i].size, size) && !lines[i].margin) {
                start = i;
                break;
            }
        // A title heads the text it names: display type below a few lines of running text is a
        // figure's label, a logo or a later section's heading.
        if (RunningTextAbove(lines, start, size, body) >= 200)
            continue;
        if (SetInText(lines, start))
            continue;
        int joined = 0;
        const QString block = TitleBlock(lines, start, size, body, &joined);
        // A logo's letters or a lone initial are too little to name a document; a short word that
        // the title goes on from in its size ("CVS" over "Client/Server") is its first line.
        if (LetterWeight(lines[start].text) < 4 && joined < 2)
            continue;
        found.heading = block;
        if (!found.heading.isEmpty())
            break;
    }
    return found;
}

bool InfoTitlePasses(const DocumentInfo& info)
{
    return !IsJunkTitle(info.title, info);
}

bool MetadataTitlePasses(const DocumentInfo& info)
{
    return InfoTitlePasses(info) || !IsJunkTitle(info.xmpTitle, info);
}

namespace {
// A line of the page may end its sentence; the name should not carry the stop into ".pdf".
QString WithoutClosingStop(QString text)
{
    if (text.endsWith(u'.') && !text.endsWith(u".."_s))
        text.chop(1);
    return text;
}

// A date after the title ("DRAWxtl V5.5 March 10, 2011") or the product's name and version after a
// dash ("massXpert User Manual - massXpert 7.0.0") tells which edition, not what the document is.
QString WithoutEditionTail(const QString& text)
{
    static const RE date(
        u"[\\s,;(]+((\\d{1,2}\\.?\\s+)?(jan|feb|mar|apr|may|jun|jul|aug|sep|oct|nov|dec)[a-z]*\\.?\\s+"
        "(\\d{1,2}(st|nd|rd|th)?,?\\s+)?\\d{4}|\\d{4}-\\d{1,2}-\\d{1,2})\\)?$"_s,
        RE::CaseInsensitiveOption | RE::UseUnicodePropertiesOption);
    static const RE edition(u"\\s+[-\u2013\u2014]\\s+(\\S+\\s+)?v?\\d+(\\.\\d+)+[a-z]?$"_s,
                            RE::CaseInsensitiveOption);
    QString out = text;
    for (const RE* re : {&date, &edition}) {
        const auto m = re->match(out);
        if (m.hasMatch() && LetterWeight(out.left(m.capturedStart())) >= 4)
            out.truncate(m.capturedStart());
    }
    return out;
}
} // namespace

namespace {

// The words of a text as a person compares them: case, accents' composition, punctuation and
// symbols aside; single Latin letters and digits ("2.0", "User's") left out.
QStringList ComparableWords(const QString& text, bool all = false)
{
    QString folded = text.normalized(QString::NormalizationForm_KC).toCaseFolded();
    for (QChar& c : folded)
        if (!c.isLetterOrNumber() && !c.isMark())
            c = u' ';
    QStringList words;
    for (const QString& w : folded.split(u' ', Qt::SkipEmptyParts))
        if (all || w.size() > 1 || w.at(0).unicode() > 0x24F)
            words.append(w);
    return words;
}

bool HoldsAndMore(const QString& candidate, const QString& title)
{
    const QStringList inner = ComparableWords(title);
    const QStringList outer = ComparableWords(candidate);
    if (inner.isEmpty() || ComparableWords(candidate, true).join(u' ').size() <= ComparableWords(title, true).join(u' ').size())
        return false;
    for (const QString& w : inner)
        if (!outer.contains(w))
            return false;
    return true;
}

BestTitle MetadataTitle(const DocumentInfo& info)
{
    if (!IsJunkTitle(info.title, info))
        return {WithoutEditionTail(SimplifiedTitle(RepairMojibake(info.title))), TitleSource::Info};
    if (!IsJunkTitle(info.xmpTitle, info))
        return {WithoutEditionTail(SimplifiedTitle(RepairMojibake(info.xmpTitle))), TitleSource::Xmp};
    return {};
}

} // namespace

QString PassingMetadataTitle(const DocumentInfo& info)
{
    return MetadataTitle(info).text;
}

bool PageBearsTitle(const QString& title, const QStringList& pageLines)
{
    const QStringList words = ComparableWords(title);
    if (words.isEmpty())
        return true;
    // Scripts written right to left or shaped into clusters come out of the text layer in visual
    // order or in pieces: there the page cannot be compared word for word.
    for (char32_t c : title.toUcs4())
        if ((c >= 0x0590 && c <= 0x08FF) || (c >= 0x0900 && c <= 0x109F) || (c >= 0x1780 && c <= 0x17FF) ||
            (c >= 0xFB1D && c <= 0xFEFF))
            return true;
    // A word broken at a line's end is whole again for the comparison.
    QString text = pageLines.join(u'\n');
    static const RE broken(u"(?<=\\p{L})-\n(?=\\p{Ll})"_s, RE::UseUnicodePropertiesOption);
    text.remove(broken);
    const QStringList page = ComparableWords(text);
    const QSet<QString> onPage(page.cbegin(), page.cend());
    qsizetype found = 0;
    for (const QString& w : words)
        found += onPage.contains(w);
    return found * 10 >= words.size() * 9;
}

BestTitle ChooseBestTitle(const DocumentInfo& info)
{
    const BestTitle heading = {WithoutEditionTail(WithoutClosingStop(info.pageHeading)),
                               info.pageHeading.isEmpty() ? TitleSource::None : TitleSource::Heading};
    const BestTitle line = {WithoutClosingStop(info.pageLine),
                            info.pageLine.isEmpty() ? TitleSource::None : TitleSource::Line};
    if (const BestTitle meta = MetadataTitle(info); meta.source != TitleSource::None) {
        if (info.titleRead != DocumentInfo::TitleRead::Page)
            return meta;
        if ((!info.pageBearsTitle && heading.source != TitleSource::None) || HoldsAndMore(info.pageHeading, meta.text))
            return heading;
        if (heading.source == TitleSource::None && HoldsAndMore(info.pageLine, meta.text))
            return line;
        return meta;
    }
    if (heading.source != TitleSource::None)
        return heading;
    if (line.source != TitleSource::None)
        return line;
    return {};
}
