#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// The text form of preview rows that the command line prints and reads back: one row a line,
// From, a TAB, To. Inside a field a backslash, TAB, LF, CR and every other control character are
// escaped (\\, \t, \n, \r, \xHH; a bidirectional control \uHHHH), so no file name can break a
// row or reach a terminal as a control sequence.

struct PlanRow
{
    QString from;
    QString to;
};

QString EscapePlanField(const QString& field);
// nullopt for a backslash that starts no known escape.
std::optional<QString> UnescapePlanField(const QString& field);

// One row of the text form, its line break included.
QString FormatPlanRow(const QString& from, const QString& to);
QString FormatPlan(const QList<PlanRow>& rows);

struct PlanParse
{
    QList<PlanRow> rows;
    int errorLine = 0; // 1-based line of the first malformed row, 0 when all are sound
    QString error;
};
// Empty lines are passed over; a CR before a line's LF is dropped, any other raw CR refuses the
// plan. Every row ends with a line break, and no field holds a NUL.
PlanParse ParsePlan(const QString& text);

// A JSON string literal, quotes included, with every control character escaped.
QString JsonString(const QString& text);
// The "from" and "to" members that every JSON row begins with, without braces.
QString PlanRowJsonFields(const PlanRow& row);
// The objects as a JSON array, one a line; "[]" when there are none.
QString JsonArray(const QStringList& objects);
QString FormatPlanJson(const QList<PlanRow>& rows);

// Control characters: C0, DEL and C1.
bool IsControlCharacter(char32_t c);
// The bidirectional controls (U+061C, U+200E, U+200F, U+202A to U+202E, U+2066 to U+2069): on a
// terminal they reorder what follows them, so a name could show as another. Escaped as \uHHHH
// wherever control characters are escaped.
bool IsBidiControl(char32_t c);
// Control characters other than LF and TAB written as \xHH and a backslash doubled, for messages
// shown on a terminal; UnescapePlanField reads them back.
QString EscapeForTerminal(const QString& text);
