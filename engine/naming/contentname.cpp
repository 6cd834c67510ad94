#include "engine/naming/contentname.h"

#include "common/errorreport.h"
#include "engine/naming/nametemplate.h"

using namespace Qt::StringLiterals;

namespace {

// The index of the QChar where code point number n (from 0) begins, or text.size().
qsizetype IndexOfCodePoint(const QString& text, qint64 n, qsizetype from = 0)
{
    qsizetype i = from;
    while (n > 0 && i < text.size()) {
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
        ++i;
        --n;
    }
    return i;
}

} // namespace

bool IsPrintable(char32_t c)
{
    return (c >= 32 && c <= 126) || c >= 160;
}

QString ContentCut(const QString& text, qint32 position, qint32 length)
{
    if (position < 1 || length < 0)
        throw AppError(u"Invalid procedure call or argument"_s);
    const qsizetype begin = IndexOfCodePoint(text, qint64(position) - 1);
    const qsizetype end = IndexOfCodePoint(text, length, begin);
    return text.mid(begin, end - begin);
}

QString FilterPrintable(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text.at(i).unicode();
        qsizetype width = 1;
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
            width = 2;
        }
        if (IsPrintable(c))
            out += text.mid(i, width);
        i += width - 1;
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
