#pragma once

#include <QString>
#include <QtGlobal>

// Characters count as Unicode code points. ContentCut throws AppError for a position below 1 or
// a negative length.
QString ContentCut(const QString& text, qint32 position, qint32 length);
QString FilterPrintable(const QString& text);
bool IsPrintable(char32_t c);
QString ContentName(const QString& text, qint32 position, qint32 length);
