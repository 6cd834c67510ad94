#include "engine/plan/planformat.h"

#include <QStringList>
#include <utility>

using namespace Qt::StringLiterals;

namespace {
// \xHH, or \uHHHH for the bidirectional controls above U+00FF.
QString hexEscape(char32_t c)
{
    if (c > 0xFF)
        return u"\\u"_s + QString::number(uint(c), 16).rightJustified(4, u'0').toUpper();
    return u"\\x"_s + QString::number(uint(c), 16).rightJustified(2, u'0').toUpper();
}

// What a plan field, a JSON string and a terminal message escape beyond the short escapes.
bool NeedsHexEscape(char32_t c)
{
    return IsControlCharacter(c) || IsBidiControl(c);
}

// The escapes that plan fields and JSON strings share: a character and the letter after its
// backslash.
constexpr std::pair<char16_t, char16_t> kShortEscapes[] = {
    {u'\\', u'\\'},
    {u'\t', u't'},
    {u'\n', u'n'},
    {u'\r', u'r'},
};

// The backslash and letter that escape c, or empty when it has no short escape.
QString shortEscape(QChar c)
{
    for (const auto& [character, letter] : kShortEscapes) {
        if (c == character)
            return QString(u'\\') + QChar(letter);
    }
    return {};
}

// The character a letter after a backslash stands for, or 0 when it is no short escape.
char16_t unescapeLetter(QChar letter)
{
    for (const auto& [character, escapeLetter] : kShortEscapes) {
        if (letter == escapeLetter)
            return character;
    }
    return 0;
}

int hexValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}
} // namespace

bool IsControlCharacter(char32_t c)
{
    return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

bool IsBidiControl(char32_t c)
{
    return c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) ||
           (c >= 0x2066 && c <= 0x2069);
}

QString EscapePlanField(const QString& field)
{
    QString out;
    out.reserve(field.size());
    for (const QChar c : field) {
        if (const QString escape = shortEscape(c); !escape.isEmpty())
            out += escape;
        else if (NeedsHexEscape(c.unicode()))
            out += hexEscape(c.unicode());
        else
            out += c;
    }
    return out;
}

std::optional<QString> UnescapePlanField(const QString& field)
{
    QString out;
    out.reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        const QChar c = field.at(i);
        if (c != u'\\') {
            out += c;
            continue;
        }
        if (++i >= field.size())
            return std::nullopt;
        if (const char16_t character = unescapeLetter(field.at(i))) {
            out += QChar(character);
            continue;
        }
        if (field.at(i) != u'x' && field.at(i) != u'u')
            return std::nullopt;
        const int digits = field.at(i) == u'x' ? 2 : 4;
        int value = 0;
        for (int d = 1; d <= digits; ++d) {
            const int v = i + d < field.size() ? hexValue(field.at(i + d)) : -1;
            if (v < 0)
                return std::nullopt;
            value = value * 16 + v;
        }
        // Half of a surrogate pair names no character a file name could hold.
        if (QChar::isSurrogate(char32_t(value)))
            return std::nullopt;
        out += QChar(char16_t(value));
        i += digits;
    }
    return out;
}

QString FormatPlanRow(const QString& from, const QString& to)
{
    return EscapePlanField(from) + u'\t' + EscapePlanField(to) + u'\n';
}

QString FormatPlan(const QList<PlanRow>& rows)
{
    QString out;
    for (const PlanRow& row : rows)
        out += FormatPlanRow(row.from, row.to);
    return out;
}

PlanParse ParsePlan(const QString& text)
{
    PlanParse parse;
    const QStringList lines = text.split(u'\n');
    for (qsizetype n = 0; n < lines.size(); ++n) {
        QString line = lines.at(n);
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (line.isEmpty())
            continue;
        const auto fail = [&](const QString& why) {
            parse.rows.clear();
            parse.errorLine = int(n + 1);
            parse.error = why;
            return parse;
        };
        // A plan written to a full disk ends inside a row; its To may look like a sound name.
        if (n + 1 == lines.size())
            return fail(u"the last row has no line end; the plan may have been cut short"_s);
        const QStringList fields = line.split(u'\t');
        if (fields.size() != 2)
            return fail(u"a row needs exactly two fields, From and To, separated by one TAB"_s);
        // An editor shows a raw CR as nothing or as a line end, so the name it gives is not the
        // one the user read; the escape \r writes one on purpose.
        if (line.contains(u'\r'))
            return fail(u"From and To must not hold a raw CR; write it as \\r"_s);
        const std::optional<QString> from = UnescapePlanField(fields.at(0));
        const std::optional<QString> to = UnescapePlanField(fields.at(1));
        if (!from || !to)
            return fail(u"a backslash must start \\\\, \\t, \\n, \\r, \\xHH or \\uHHHH"_s);
        if (from->isEmpty() || to->isEmpty())
            return fail(u"From and To must not be empty"_s);
        // The system would end the name at a NUL and rename to what comes before it.
        if (from->contains(QChar(u'\0')) || to->contains(QChar(u'\0')))
            return fail(u"From and To must not hold a NUL (\\x00)"_s);
        parse.rows.append({*from, *to});
    }
    return parse;
}

// QJsonDocument would pass C1 controls (U+0080 to U+009F) through raw, and some terminals obey
// them; every control character is escaped here instead.
QString JsonString(const QString& text)
{
    QString out = u"\""_s;
    for (const QChar c : text) {
        if (c == u'"')
            out += u"\\\""_s;
        else if (const QString escape = shortEscape(c); !escape.isEmpty())
            out += escape;
        else if (NeedsHexEscape(c.unicode()))
            out += u"\\u"_s + QString::number(c.unicode(), 16).rightJustified(4, u'0');
        else
            out += c;
    }
    return out + u'"';
}

QString PlanRowJsonFields(const PlanRow& row)
{
    return u"\"from\": "_s + JsonString(row.from) + u", \"to\": "_s + JsonString(row.to);
}

QString JsonArray(const QStringList& objects)
{
    if (objects.isEmpty())
        return u"[]\n"_s;
    return u"[\n  "_s + objects.join(u",\n  "_s) + u"\n]\n"_s;
}

QString FormatPlanJson(const QList<PlanRow>& rows)
{
    QStringList objects;
    for (const PlanRow& row : rows)
        objects.append(u'{' + PlanRowJsonFields(row) + u'}');
    return JsonArray(objects);
}

QString EscapeForTerminal(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        // Doubled, so that a name holding the text "\x1B" cannot pass for one holding ESC.
        if (c == u'\\')
            out += u"\\\\"_s;
        else if (c != u'\n' && c != u'\t' && NeedsHexEscape(c.unicode()))
            out += hexEscape(c.unicode());
        else
            out += c;
    }
    return out;
}
