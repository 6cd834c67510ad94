#pragma once

#include <QString>
#include <QtGlobal>

// Characters count as Unicode code points. ContentCut throws AppError for a position below 1 or
// a negative length; a file whose cut (or whose position or length text) raises an error gets no
// preview row: the error is reported and the pass goes on with the next file.
QString ContentCut(const QString& text, qint32 position, qint32 length);
QString FilterPrintable(const QString& text);
bool IsPrintable(char32_t c);
QString ContentName(const QString& text, qint32 position, qint32 length);
