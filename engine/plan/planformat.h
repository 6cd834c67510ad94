#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// The text form of preview rows that the command line prints and reads back: one row a line,
// From, a TAB, To. Inside a field a backslash, TAB, LF, CR and every other control character are
// escaped (\\, \t, \n, \r, \xHH), so no file name can break a row or reach a terminal as a
// control sequence.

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
// Empty lines are passed over; a CR before a line's LF is dropped. Every row ends with a line
// break, and no field holds a NUL.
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
// Control characters other than LF and TAB written as \xHH and a backslash doubled, for messages
// shown on a terminal; UnescapePlanField reads them back.
QString EscapeForTerminal(const QString& text);
