/*
 * Checks the byte limits on file names. FitName cuts a name to a byte budget in its on-disk
 * encoding while keeping the extension and whole characters. FitToFolder applies the limit a
 * NameLimits reports for the target's folder, and NumberedName adds a counter before the extension
 * without going over the same limit.
 */
#include "common/renamecheck.h"
#include "engine/naming/namefit.h"
#include "tests/support/qstringprint.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <ostream>

using namespace Qt::StringLiterals;

namespace {
struct FitCase
{
    const char* what;
    QString name;
    // Byte budget for the whole name, extension included; -1 means no limit.
    qsizetype maxBytes;
    QString fitted;
};

// GoogleTest prints a parameter through this overload, so failures show the case label instead of
// raw bytes.
void PrintTo(const FitCase& c, std::ostream* os)
{
    *os << c.what;
}

QString times(const QString& piece, int n)
{
    return piece.repeated(n);
}

class Fit : public testing::TestWithParam<FitCase>
{
};

TEST_P(Fit, CutsToTheLimitAndKeepsTheExtension)
{
    const FitCase& c = GetParam();
    const QString fitted = FitName(c.name, c.maxBytes);
    EXPECT_EQ(fitted, c.fitted);
    // The bound is the larger of the limit and the original size, because a name too long for a
    // limit too small to cut it comes back whole.
    EXPECT_LE(QFile::encodeName(fitted).size(), std::max(c.maxBytes, QFile::encodeName(c.name).size()));
    // What comes out is whole text again: no half of a character is left.
    EXPECT_EQ(QFile::decodeName(QFile::encodeName(fitted)), fitted);
}

// Worked: .pdf takes 4 of 255 bytes, leaving 251, which holds 125 two-byte letters, 83 three-byte
// ones, 62 four-byte ones or 83 letter-and-accent pairs of 3 bytes. With a limit of 27 the stem
// gets 23; the space after byte 19 lies past four fifths of 23, so the cut goes back to it.
INSTANTIATE_TEST_SUITE_P(
    Names, Fit,
    testing::ValuesIn(std::vector<FitCase>{
        {"FitsAlready", u"Short title.pdf"_s, 255, u"Short title.pdf"_s},
        {"ExactlyAtTheLimit", times(u"a"_s, 251) + u".pdf"_s, 255, times(u"a"_s, 251) + u".pdf"_s},
        {"OneByteOverWithoutSpaces", times(u"a"_s, 252) + u".pdf"_s, 255, times(u"a"_s, 251) + u".pdf"_s},
        // Words of 9 letters and a space: the cut at 23 bytes falls in the third word; the space
        // before it lies in the last fifth of what is kept.
        {"BackToASpaceInTheLastFifth", times(u"Wordwordw "_s, 30) + u".pdf"_s, 27,
         u"Wordwordw Wordwordw.pdf"_s},
        {"SpaceTooFarBackIsNotUsed", u"ab "_s + times(u"c"_s, 40) + u".pdf"_s, 24,
         u"ab "_s + times(u"c"_s, 17) + u".pdf"_s},
        {"CutJustBeforeASpaceKeepsTheWholeWord", u"Alpha Beta Gamma.pdf"_s, 14, u"Alpha Beta.pdf"_s},
        {"TrailingDotsAndSpacesGo", u"Report v1. . . Appendix.pdf"_s, 18, u"Report v1.pdf"_s},
        {"TwoByteLetters", times(u"é"_s, 200) + u".pdf"_s, 255, times(u"é"_s, 125) + u".pdf"_s},
        {"ThreeByteLetters", times(u"漢"_s, 100) + u".pdf"_s, 255, times(u"漢"_s, 83) + u".pdf"_s},
        {"FourByteLettersAreNeverSplit", times(u"😀"_s, 70) + u".pdf"_s, 255, times(u"😀"_s, 62) + u".pdf"_s},
        {"AnAccentStaysWithItsLetter", times(u"e\u0301"_s, 100) + u".pdf"_s, 255,
         times(u"e\u0301"_s, 83) + u".pdf"_s},
        {"NothingLeftBecomesNoName", u"..........pdf.pdf"_s, 10, u"No_Name.pdf"_s},
        {"NoExtensionToKeep", times(u"b"_s, 20), 10, times(u"b"_s, 10)},
        {"LimitTooSmallForAnything", u"abcdef.pdf"_s, 4, u"abcdef.pdf"_s},
        {"NoLimitKnown", times(u"a"_s, 400) + u".pdf"_s, -1, times(u"a"_s, 400) + u".pdf"_s},
    }),
    [](const auto& info) { return std::string(info.param.what); });

TEST(FitToFolder, AsksTheFoldersOwnLimit)
{
    NameLimits limits;
    const QString folder = QDir::tempPath() + u'/';
    const qsizetype max = limits.bytes(folder);
    ASSERT_GT(max, 14);
    // The stem is twice the limit in bytes, since ü takes two.
    const QString target = folder + times(u"ü"_s, int(max)) + u".pdf"_s;
    const QString fitted = FitToFolder(target, limits);
    EXPECT_TRUE(fitted.startsWith(folder));
    EXPECT_LE(QFile::encodeName(fitted.mid(folder.size())).size(), max);
    EXPECT_TRUE(fitted.endsWith(u"ü.pdf"_s));
    EXPECT_EQ(FitToFolder(folder + u"short.pdf"_s, limits), folder + u"short.pdf"_s);
}
} // namespace

// Worked: for Quarterly at 28 bytes, " (2).pdf" takes 8 and leaves 20, which cuts inside "are",
// and going back to the space gives "Quarterly results". For é at 13 the stem gets 5 bytes, so two
// letters fit.
TEST(NumberedName, SetsTheNumberBeforeTheExtensionAndStillFits)
{
    struct Case
    {
        QString name;
        int n;
        qsizetype maxBytes;
        QString expected;
    };
    const QString e = u"\u00e9"_s; // two bytes
    const QList<Case> cases = {
        {u"Report.pdf"_s, 2, 255, u"Report (2).pdf"_s},
        {u"Report.pdf"_s, 12, 255, u"Report (12).pdf"_s},
        {u"Report"_s, 3, 255, u"Report (3)"_s}, // no extension: the number goes last
        {u"Quarterly results are in.pdf"_s, 2, 28, u"Quarterly results (2).pdf"_s}, // back to the space
        {u"ABCDEFGHIJ.pdf"_s, 2, 14, u"ABCDEF (2).pdf"_s},                      // cut inside a word
        {e.repeated(5) + u".pdf"_s, 2, 13, e.repeated(2) + u" (2).pdf"_s}, // never half a character
        {u"Report.pdf"_s, 2, 0, u"Report (2).pdf"_s},                          // no limit known
    };
    for (const Case& c : cases) {
        const QString got = NumberedName(c.name, c.n, c.maxBytes);
        EXPECT_EQ(got, c.expected) << c.name.toStdString();
        if (c.maxBytes > 0)
            EXPECT_LE(QFile::encodeName(got).size(), c.maxBytes) << c.name.toStdString();
    }
}
