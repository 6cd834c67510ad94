/*
 * Turns a slice of a document's text into a base file name. ContentName cuts the code points from
 * position over length, swaps slashes for underscores, keeps only printable characters, and passes
 * the result through CleanName.
 */
#include "engine/naming/contentname.h"

#include "common/errorreport.h"
#include "common/textutil.h"
#include "engine/naming/nametemplate.h"

using namespace Qt::StringLiterals;

bool IsPrintable(char32_t c)
{
    // Characters below 32 fail, and so do DEL and the C1 controls from 127 to 159. Anything from
    // 160 up passes.
    return (c >= 32 && c <= 126) || c >= 160;
}

QString ContentCut(const QString& text, qint32 position, qint32 length)
{
    if (position < 1 || length < 0)
        throw AppError(u"Invalid procedure call or argument"_s);
    // Position 3 with length 4 makes begin the index of code point 2, counted from 0, and end four
    // code points further, so code points 3 to 6 are kept.
    const qsizetype begin = IndexOfCodePoint(text, qint64(position) - 1);
    const qsizetype end = IndexOfCodePoint(text, length, begin);
    return text.mid(begin, end - begin);
}

QString FilterPrintable(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype width = CodePointWidth(text, i);
        if (IsPrintable(CodePointAt(text, i)))
            out += text.mid(i, width);
        i += width;
    }
    return out;
}

QString ContentName(const QString& text, qint32 position, qint32 length)
{
    QString cut = ContentCut(text, position, length);
    cut.replace(u'/', u'_');
    if (!cut.isEmpty())
        cut = FilterPrintable(cut);
    return CleanName(cut);
}
