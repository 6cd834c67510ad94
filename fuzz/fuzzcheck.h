#pragma once

#include "engine/plan/planformat.h"

#include <QByteArray>
#include <QString>
#include <cstdio>
#include <cstdlib>

// A property that must hold for every input. A broken one aborts, which libFuzzer records as
// a crash and saves the input for.
#define FUZZ_CHECK(condition)                                                                                \
    do {                                                                                                     \
        if (!(condition)) {                                                                                  \
            std::fprintf(stderr, "%s:%d: property broken: %s\n", __FILE__, __LINE__, #condition);            \
            std::abort();                                                                                    \
        }                                                                                                    \
    } while (false)

inline QString FuzzText(const uint8_t* data, size_t size)
{
    return QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
}

// Splits off the text before the first LF; the rest stays in `rest`.
inline QString TakeLine(QString& rest)
{
    const qsizetype end = rest.indexOf(u'\n');
    const QString line = end < 0 ? rest : rest.left(end);
    rest = end < 0 ? QString() : rest.mid(end + 1);
    return line;
}

inline bool HasControlCharacter(const QString& text, const QString& allowed = QString())
{
    for (const QChar c : text) {
        if (IsControlCharacter(c.unicode()) && !allowed.contains(c))
            return true;
    }
    return false;
}
