/*
 * Tests the pure helpers that turn the PDF tools' output into naming material: ParseDocumentInfo
 * reading the information tool's "Label: value" lines into a DocumentInfo, ParseToolDate checking
 * the tool's date forms, ContentName and its parts cutting and cleaning a name from page text, and
 * ParsePageLayout reading the text tool's XHTML layout. Most suites are table-driven: a case
 * struct, a PrintTo that prints only the case's label, and a TEST_P that feeds each row to the
 * function under test. No case shares state with another, so rows can be added or reordered
 * freely.
 */
#include "common/errorreport.h"
#include "engine/naming/contentname.h"
#include "engine/tools/pdftools.h"
#include "engine/tools/titletools.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The field start is what ParseDocumentInfo begins from, so a case can show which fields a parse
// overwrites, empties or leaves as they were; it defaults to an empty DocumentInfo.
struct ParseCase
{
    const char* name;
    QString text;
    DocumentInfo expected;
    DocumentInfo start = {};
};

// gtest finds this through argument-dependent lookup and prints the label instead of the raw bytes
// of the QString and DocumentInfo fields when a case fails.
void PrintTo(const ParseCase& c, std::ostream* os)
{
    *os << c.name;
}

// Each pair names a QString member by pointer-to-member and the value to store there, and every
// other field keeps its default. For example, Fields({{&D::title, u"a"_s}}) gives a title of "a"
// and empty subject, author, date and so on.
DocumentInfo Fields(std::initializer_list<std::pair<QString DocumentInfo::*, QString>> set)
{
    DocumentInfo info;
    for (const auto& [field, value] : set)
        info.*field = value;
    return info;
}

class ParseInfo : public ::testing::TestWithParam<ParseCase>
{
};

TEST_P(ParseInfo, FillsTheFieldsAsTheToolTextSays)
{
    const ParseCase& c = GetParam();
    // Fields are compared one by one so that a failure names the field; metadataStream is left to
    // its own test below.
    const DocumentInfo got = ParseDocumentInfo(c.text, c.start);
    const DocumentInfo& want = c.expected;
    EXPECT_EQ(got.title, want.title);
    EXPECT_EQ(got.subject, want.subject);
    EXPECT_EQ(got.keywords, want.keywords);
    EXPECT_EQ(got.author, want.author);
    EXPECT_EQ(got.creator, want.creator);
    EXPECT_EQ(got.producer, want.producer);
    EXPECT_EQ(got.date, want.date);
    EXPECT_EQ(got.time, want.time);
    EXPECT_EQ(got.fileSize, want.fileSize);
}

using D = DocumentInfo;

// Worked example for the second row: the line "Subject:        Title: draft" holds both labels, so
// it sets subject to "Title: draft" and also sets title, with "Title:" removed from the line, to
// "Subject:" followed by the spaces of both sides, overwriting "real". The times keep their
// 24-hour digits and add AM or PM by the hour, and an offset in the date is taken as written, not
// applied.
INSTANTIATE_TEST_SUITE_P(
    Table, ParseInfo,
    ::testing::ValuesIn(std::vector<ParseCase>{
        {"all labels in the tool's order",
         u"Title:           Annual report\nSubject:         Q3\nKeywords:        a, b\nAuthor:          "
         u"Jürgen "
         "Ωmega\nCreator:         Writer\nProducer:        Maker 1.0\nCreationDate:    "
         "2020-01-01T10:00:00Z\nModDate:         2021-08-31T00:38:22+02\nPages:           3\nFile size:      "
         " "
         "48213 bytes\n"_s,
         Fields({{&D::title, u"Annual report"_s},
                 {&D::subject, u"Q3"_s},
                 {&D::keywords, u"a, b"_s},
                 {&D::author, u"Jürgen Ωmega"_s},
                 {&D::creator, u"Writer"_s},
                 {&D::producer, u"Maker 1.0"_s},
                 {&D::date, u"08/31/2021"_s},
                 {&D::time, u"00:38:22 AM"_s},
                 {&D::fileSize, u"48213 bytes"_s}})},
        {"a label anywhere in a line sets its field too",
         u"Title:           real\nSubject:        Title: draft\n"_s,
         Fields({{&D::title, u"Subject:         draft"_s}, {&D::subject, u"Title: draft"_s}})},
        {"every occurrence of the label goes", u"Title: Title: twice Title:\n"_s,
         Fields({{&D::title, u"twice"_s}})},
        {"only spaces are trimmed; tabs and inner spaces stay", u"Author:   \t Ann  Lee\t   \n"_s,
         Fields({{&D::author, u"\t Ann  Lee\t"_s}})},
        {"labels are case-sensitive", u"title:  x\nAUTHOR: y\n"_s, D{}},
        {"CR LF reads as LF", u"Title:  a\r\nAuthor:  b\r\n"_s,
         Fields({{&D::title, u"a"_s}, {&D::author, u"b"_s}})},
        {"a later line overwrites", u"Title: first\nTitle: second\n"_s, Fields({{&D::title, u"second"_s}})},
        {"an empty value empties the field", u"Title:\n"_s, Fields({{&D::title, u""_s}}),
         Fields({{&D::title, u"before"_s}})},
        {"Pages and CreationDate are ignored", u"Pages:  3\nCreationDate:    2020-01-01T10:00:00Z\n"_s, D{}},
        {"ISO date in UTC", u"ModDate:         2021-08-31T14:05:09Z\n"_s,
         Fields({{&D::date, u"08/31/2021"_s}, {&D::time, u"14:05:09 PM"_s}})},
        {"ISO date without zone", u"ModDate:         2021-12-01T12:00:00\n"_s,
         Fields({{&D::date, u"12/01/2021"_s}, {&D::time, u"12:00:00 PM"_s}})},
        {"ISO date with minutes in the offset, taken as written",
         u"ModDate:         2021-08-31T00:38:22+05:30\n"_s,
         Fields({{&D::date, u"08/31/2021"_s}, {&D::time, u"00:38:22 AM"_s}})},
        {"C-locale form with a zone word", u"ModDate:         Tue Aug  3 02:38:22 2021 CEST\n"_s,
         Fields({{&D::date, u"08/03/2021"_s}, {&D::time, u"02:38:22 AM"_s}})},
        {"C-locale form without a zone", u"ModDate:         Wed Dec 29 23:59:59 1999\n"_s,
         Fields({{&D::date, u"12/29/1999"_s}, {&D::time, u"23:59:59 PM"_s}})},
        {"February 31 is no date", u"ModDate:         2021-02-31T00:38:22Z\n"_s, D{}},
        {"hour 25 is no time", u"ModDate:         2021-08-31T25:38:22Z\n"_s, D{}},
        {"a raw PDF date is not recognised", u"ModDate:         D:20210831003822+02'00'\n"_s, D{}},
        {"an unrecognised date empties Date but keeps Time",
         u"ModDate:         2021-08-31T00:38:22Z\nModDate:         garbage\n"_s,
         Fields({{&D::date, u""_s}, {&D::time, u"00:38:22 AM"_s}})},
        {"an unrecognised date keeps the Time it started with", u"ModDate: soon\n"_s,
         Fields({{&D::time, u"01:02:03 AM"_s}}), Fields({{&D::date, u"x"_s}, {&D::time, u"01:02:03 AM"_s}})},
        {"a NUL in a value goes, and the spaces around it are trimmed",
         u"Title:   \0 Annual\0 report \0\nAuthor: \0\n"_s,
         Fields({{&D::title, u"Annual report"_s}, {&D::author, u""_s}})},
        {"File size keeps its unit word", u"File size:      1234 bytes\n"_s,
         Fields({{&D::fileSize, u"1234 bytes"_s}})},
        {"the standard's indented block after PDF subtype sets no field",
         u"Title:           Novel Document Class\nPDF version:     1.4\nPDF subtype:    PDF/X-1:2001\n"
         u"    Title:         ISO 15930 - Electronic document file format for prepress digital data exchange "
         u"(PDF/X)\n    Abbreviation:  PDF/X-1:2001\n    Subtitle:      Part 1: Complete exchange\n"
         u"    Standard:      ISO 15930-1\n"_s,
         Fields({{&D::title, u"Novel Document Class"_s}})},
        {"a file without a title keeps none for the standard's",
         u"PDF subtype:    PDF/A-1b:2005\n"
         u"    Title:         ISO 19005 - (PDF/A)\n"
         u"\tAuthor:        tabbed\n"_s,
         D{}},
        {"the block ends at the first line that is not indented",
         u"PDF subtype:    PDF/A-2b\n    Title:  ISO 19005\nAuthor:  after\n    Title:  indented elsewhere\n"_s,
         Fields({{&D::author, u"after"_s}, {&D::title, u"indented elsewhere"_s}})},
    }));

TEST(ParseInfo, TellsWhetherAnXmpPacketIsThere)
{
    // Only the explicit "no" makes metadataStream false.
    EXPECT_FALSE(ParseDocumentInfo(u"Title:   A\nMetadata Stream: no\nPages:   2\n"_s, {}).metadataStream);
    EXPECT_TRUE(ParseDocumentInfo(u"Metadata Stream: yes\n"_s, {}).metadataStream);
    // An older tool that does not say is read as if a packet might be there.
    EXPECT_TRUE(ParseDocumentInfo(u"Title:   A\n"_s, {}).metadataStream);
    // The Metadata Stream line does not disturb the fields read before it.
    EXPECT_EQ(ParseDocumentInfo(u"Title:   A\nMetadata Stream: no\n"_s, {}).title, u"A"_s);
}

struct DateCase
{
    QString text;
    bool recognised;
};

TEST(ParseToolDate, RecognisesOnlyRealDatesInTheToolsForms)
{
    // The rows cover a leap day in a leap year and out of one, second 60, month 13, a blank
    // instead of "T", one trailing zone word against several, and the empty string.
    const std::vector<DateCase> cases = {
        {u"2024-02-29T00:00:00Z"_s, true},
        {u"2023-02-29T00:00:00Z"_s, false},
        {u"2021-08-31T23:59:60Z"_s, false},
        {u"2021-13-01T00:00:00Z"_s, false},
        {u"2021-08-31T00:38:22-08"_s, true},
        {u"2021-08-31 00:38:22"_s, false},
        {u"Tue Aug  3 02:38:22 2021"_s, true},
        {u"Tue Aug 31 02:38:22 2021 UTC"_s, true},
        {u"Tue Feb 30 02:38:22 2021"_s, false},
        {u"Tue Aug  3 02:38:22 2021 extra words"_s, false},
        {u""_s, false},
    };
    for (const DateCase& c : cases)
        EXPECT_EQ(ParseToolDate(c.text).has_value(), c.recognised) << c.text.toStdString();
}

// The fields position and length are passed to ContentName as they stand, position counting from
// 1, and name_ holds the result the row expects.
struct CutCase
{
    const char* name;
    QString text;
    qint32 position;
    qint32 length;
    QString name_;
};

void PrintTo(const CutCase& c, std::ostream* os)
{
    *os << c.name;
}

class ContentNames : public ::testing::TestWithParam<CutCase>
{
};

TEST_P(ContentNames, CutsCleansAndKeepsTheRest)
{
    const CutCase& c = GetParam();
    // ContentName both cuts and cleans: per the rows, a colon becomes "-", a slash or question
    // mark becomes "_", and unprintable characters, line breaks included, are dropped after the
    // cut, so they still count toward the length.
    EXPECT_EQ(ContentName(c.text, c.position, c.length), c.name_);
}

// Worked example for "CR LF inside the cut": from position 2 of "ab\r\ncd", four characters are b,
// CR, LF and c; cleaning drops CR and LF, leaving "bc". Position and length count code points, so
// the emoji in the "code points" row is one character although it takes two UTF-16 units.
INSTANTIATE_TEST_SUITE_P(
    Table, ContentNames,
    ::testing::ValuesIn(std::vector<CutCase>{
        {"colon and line break", u"INVOICE No: 4711\r\nmore text"_s, 1, 16, u"INVOICE No- 4711"_s},
        {"CR LF inside the cut", u"ab\r\ncd"_s, 2, 4, u"bc"_s},
        {"position on the last character", u"abc"_s, 3, 5, u"c"_s},
        {"a run past the end stops there", u"abcdef"_s, 4, 100, u"def"_s},
        {"position past the end", u"abc"_s, 4, 2, u""_s},
        {"length 0", u"abc"_s, 1, 0, u""_s},
        {"largest position and length", u"abc"_s, 2147483647, 2147483647, u""_s},
        {"only unprintable characters", u"\f\t\x01\u0085\u007f\r\n"_s, 1, 7, u""_s},
        {"slash and question mark", u"Total: 5/7 ?"_s, 1, 12, u"Total- 5_7 _"_s},
        {"spaces at both ends stay", u"  ab  "_s, 1, 6, u"  ab  "_s},
        {"code points, not UTF-16 units", u"a\U0001F600bé"_s, 2, 2, u"\U0001F600b"_s},
        {"no-break space and Latin letters are printable", u"x\u00a0Éy"_s, 1, 4, u"x\u00a0Éy"_s},
    }));

TEST(ContentCut, RefusesAPositionBelowOneAndANegativeLength)
{
    // Any position below 1 or any negative length throws AppError, whatever the text.
    for (const auto& [position, length] : std::vector<std::pair<qint32, qint32>>{{0, 1}, {-5, 1}, {1, -1}})
        EXPECT_THROW(ContentCut(u"abc"_s, position, length), AppError) << position << ',' << length;
    // ContentCut alone keeps control characters; removing them is left to FilterPrintable.
    EXPECT_EQ(ContentCut(u"a\r\nb"_s, 1, 4), u"a\r\nb"_s);
    // FilterPrintable drops the C1 controls from U+0080 to U+009F but keeps the no-break space at
    // U+00A0.
    EXPECT_EQ(FilterPrintable(u"a\u0080b\u009fc\u00a0"_s), u"abc\u00a0"_s);
}

} // namespace

TEST(ParsePageLayout, ReadsEveryFormOfNumberTheLocaleFreeParserWould)
{
    // The tool's own form, then forms it does not print, which must still read as toDouble reads
    // them; an attribute is found only after a blank, its first such place counting.
    const QString xhtml =
        u"<doc><page width=\"612.000000\" height=\"792.5\">"
        "<flow><block><line xMin=\"72.100000\" yMin=\"-3.25\" xMax=\"1e2\" yMax=\"+40\">"
        "<word yMax=\"20.500000\" xMin=\"72.125000\" yMin=\"10.000000\" xMax=\"99.99\" xMin=\"5\">A&amp;B</word>"
        "<word txMin=\"1\" xMin=\" 3.5\" xMax=\"0x10\" yMin=\"12.\" yMax=\".5e1\">Two</word>"
        "</line></block></flow></page><page width=\"1\" height=\"1\"></page></doc>"_s;
    // Only the first page is read: the second page's width and height of 1 never show up.
    const PageLayout page = ParsePageLayout(xhtml);
    EXPECT_EQ(page.width, 612.0);
    EXPECT_EQ(page.height, 792.5);
    ASSERT_EQ(page.lines.size(), 1);
    const PageLine& line = page.lines[0];
    // The words of a line are joined with one space, and the entity "&amp;" is decoded to "&".
    EXPECT_EQ(line.text, u"A&B Two"_s);
    // The parser takes the tool's "72.100000" to the same double as 72.1.
    EXPECT_EQ(line.xMin, 72.1);
    EXPECT_EQ(line.yMin, -3.25);
    EXPECT_EQ(line.xMax, 100.0);
    EXPECT_EQ(line.yMax, u"+40"_s.toDouble());
    ASSERT_EQ(line.words.size(), 2);
    // The word has xMin twice; the first one, 72.125, counts and the later "5" is ignored.
    EXPECT_EQ(line.words[0].xMin, 72.125);
    EXPECT_EQ(line.words[0].xMax, 99.99);
    EXPECT_EQ(line.words[0].yMin, 10.0);
    EXPECT_EQ(line.words[0].yMax, 20.5);
    // "txMin" does not match xMin because the attribute must follow a blank, so the value comes
    // from the later " 3.5".
    EXPECT_EQ(line.words[1].xMin, u" 3.5"_s.toDouble());
    EXPECT_EQ(line.words[1].xMax, u"0x10"_s.toDouble());
    EXPECT_EQ(line.words[1].yMin, 12.0);
    EXPECT_EQ(line.words[1].yMax, 5.0);
    EXPECT_EQ(line.size, 10.5); // the median of the words' heights
}
