#pragma once

#include <QString>

// Leading and trailing spaces removed, as the classic Trim does; tabs and other blanks stay.
QString TrimSpaces(const QString& text);

// Code points as names and read blocks count them: a surrogate pair is one, a lone surrogate too.
// The QChars of the code point that starts at index i: 2 for a surrogate pair, else 1.
qsizetype CodePointWidth(const QString& text, qsizetype i);
// The code point that starts at index i; a lone surrogate is returned as it is.
char32_t CodePointAt(const QString& text, qsizetype i);
qsizetype CountCodePoints(const QString& text);
// The index of the QChar where code point number n (from 0), counted from index `from`, begins,
// or text.size().
qsizetype IndexOfCodePoint(const QString& text, qint64 n, qsizetype from = 0);
