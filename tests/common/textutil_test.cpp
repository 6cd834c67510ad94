/*
 * Checks the code-point helpers on UTF-16 text, where a high surrogate followed by a low one forms
 * one code point and any other half stands alone. Each case also walks the text with
 * CodePointWidth and CodePointAt, and checks that IndexOfCodePoint clamps to the text's length.
 */
#include "common/textutil.h"

#include <QList>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Halves of one pair, which together give 0x1F600.
const QChar kHigh(char16_t(0xD83D));
const QChar kLow(char16_t(0xDE00));

// A pair counts once; a lone half, or halves in the wrong order, count once each.
TEST(TextUtil, CodePointsTable)
{
    const QString pair = QString(kHigh) + kLow;
    const struct
    {
        QString text;
        qsizetype count;
        QList<char32_t> points;
    } cases[] = {
        {QString(), 0, {}},
        {u"ab"_s, 2, {u'a', u'b'}},
        {u"a"_s + pair + u"b"_s, 3, {u'a', 0x1F600, u'b'}},
        {QString(kHigh) + u"a"_s, 2, {0xD83D, u'a'}},
        {QString(kLow) + kHigh, 2, {0xDE00, 0xD83D}},
        {QString(kHigh) + pair, 2, {0xD83D, 0x1F600}},
        {pair + kLow, 2, {0x1F600, 0xDE00}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CountCodePoints(c.text), c.count) << c.text.toStdString();
        QList<char32_t> points;
        for (qsizetype i = 0; i < c.text.size(); i += CodePointWidth(c.text, i))
            points.append(CodePointAt(c.text, i));
        EXPECT_EQ(points, c.points) << c.text.toStdString();
        // Asking for the count of code points, or more, yields the end of the text.
        EXPECT_EQ(IndexOfCodePoint(c.text, c.count), c.text.size());
        EXPECT_EQ(IndexOfCodePoint(c.text, c.count + 5), c.text.size());
    }
}

TEST(TextUtil, IndexOfCodePointStepsOverPairs)
{
    // Indices: a at 0, the pair at 1 and 2, b at 3, the pair at 4 and 5, length 6. From index 1
    // one step lands at 3, past the pair; a negative count stays at the start index.
    const QString text = u"a"_s + kHigh + kLow + u"b"_s + kHigh + kLow;
    const struct
    {
        qint64 n;
        qsizetype from;
        qsizetype index;
    } cases[] = {
        {0, 0, 0}, {1, 0, 1}, {2, 0, 3}, {3, 0, 4}, {4, 0, 6},
        {0, 1, 1}, {1, 1, 3}, {2, 1, 4}, {1, 4, 6}, {-1, 1, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IndexOfCodePoint(text, c.n, c.from), c.index) << c.n << " from " << c.from;
}

} // namespace
