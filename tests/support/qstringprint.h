#pragma once

#include <QString>
#include <QStringList>
#include <ostream>

// Readable failures: texts print as UTF-8 with line breaks and tabs shown, not as code units.
inline void PrintTo(const QString& text, std::ostream* os)
{
    QString shown = text;
    shown.replace(QChar(u'\n'), QStringLiteral("\\n")).replace(QChar(u'\t'), QStringLiteral("\\t"));
    *os << '"' << shown.toStdString() << '"';
}

inline void PrintTo(const QStringList& list, std::ostream* os)
{
    *os << "{";
    for (const QString& text : list) {
        *os << "\n  ";
        PrintTo(text, os);
    }
    *os << " }";
}
