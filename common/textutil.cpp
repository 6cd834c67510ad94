/*
 * Helpers that trim spaces and step through a QString by code point rather than by QChar.
 */
#include "common/textutil.h"

QString TrimSpaces(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin) == u' ')
        ++begin;
    while (end > begin && text.at(end - 1) == u' ')
        --end;
    return text.mid(begin, end - begin);
}

qsizetype CodePointWidth(const QString& text, qsizetype i)
{
    // A high surrogate at the end, or one not followed by a low surrogate, counts as one QChar.
    return text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate() ? 2 : 1;
}

char32_t CodePointAt(const QString& text, qsizetype i)
{
    return CodePointWidth(text, i) == 2 ? QChar::surrogateToUcs4(text.at(i), text.at(i + 1))
                                        : char32_t(text.at(i).unicode());
}

qsizetype CountCodePoints(const QString& text)
{
    qsizetype n = 0;
    for (qsizetype i = 0; i < text.size(); i += CodePointWidth(text, i))
        ++n;
    return n;
}

qsizetype IndexOfCodePoint(const QString& text, qint64 n, qsizetype from)
{
    qsizetype i = from;
    // Stops at text.size() when n runs past the end; for "a😀b" with n 2, i goes 0, 1, 3.
    for (; n > 0 && i < text.size(); --n)
        i += CodePointWidth(text, i);
    return i;
}
