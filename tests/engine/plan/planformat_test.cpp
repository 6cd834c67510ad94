/*
 * Tests the plan text format in four parts: how one path field is escaped and read back, how a
 * plan of tab-separated from/to rows is formatted and parsed, the JSON form, and escaping for
 * terminal messages. The escape cases run both ways, so each escaped text must unescape to exactly
 * the original field. UnescapePlanField returns std::optional and gives nullopt for a malformed
 * escape. A malformed row makes ParsePlan report its line and return no rows at all.
 */
#include "engine/plan/planformat.h"
#include "tests/support/qstringprint.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// One raw field and the exact text escaping must produce from it; both parameterised suites use
// it.
struct EscapeCase
{
    QString field;
    QString escaped;
};

// Names a failing case by its escaped form, which carries the escapes in place of raw controls.
void PrintTo(const EscapeCase& c, std::ostream* os)
{
    *os << c.escaped.toStdString();
}

class PlanEscape : public ::testing::TestWithParam<EscapeCase>
{
};

TEST_P(PlanEscape, EscapesAndComesBack)
{
    const EscapeCase& c = GetParam();
    EXPECT_EQ(EscapePlanField(c.field), c.escaped);
    EXPECT_EQ(UnescapePlanField(c.escaped), std::optional<QString>(c.field));
}

INSTANTIATE_TEST_SUITE_P(Fields, PlanEscape,
                         ::testing::ValuesIn(std::vector<EscapeCase>{
                             {u"/docs/plain name.pdf"_s, u"/docs/plain name.pdf"_s},
                             {u"a\\b\\\\c"_s, u"a\\\\b\\\\\\\\c"_s},
                             {u"tab\there\nline\rcr"_s, u"tab\\there\\nline\\rcr"_s},
                             {u"\x1b[31mred"_s, u"\\x1B[31mred"_s},
                             {QString(QChar(0)) + u"nul\x7f"_s, u"\\x00nul\\x7F"_s},
                             {QString(QChar(0x9b)) + u"csi"_s, u"\\x9Bcsi"_s},
                             {u"Übersicht – €, 日本"_s, u"Übersicht – €, 日本"_s},
                             {u"\\x41 stays text"_s, u"\\\\x41 stays text"_s},
                             // Bidirectional controls would show the name reordered: "exe.pdf".
                             {u"/d/report\u202Efdp.exe"_s, u"/d/report\\u202Efdp.exe"_s},
                             {u"\u061C\u200E\u200F\u202A\u202B\u202C"_s,
                              u"\\u061C\\u200E\\u200F\\u202A\\u202B\\u202C"_s},
                             {u"\u202D\u2066\u2067\u2068\u2069"_s, u"\\u202D\\u2066\\u2067\\u2068\\u2069"_s},
                             // Their neighbours are ordinary text.
                             {u"\u200D\u2029\u206A\u2065"_s, u"\u200D\u2029\u206A\u2065"_s},
                         }));

TEST(PlanFormat, MalformedEscapesAreRefused)
{
    for (const QString& bad : {u"end\\"_s, u"\\q"_s, u"\\x4"_s, u"\\xZZ"_s, u"\\x"_s, u"\\u202"_s,
                               u"\\u20G2"_s, u"\\uD800"_s, u"\\udfff"_s})
        EXPECT_EQ(UnescapePlanField(bad), std::nullopt) << bad.toStdString();
    EXPECT_EQ(UnescapePlanField(u"\\x4a\\x4A"_s), std::optional<QString>(u"JJ"_s));
    EXPECT_EQ(UnescapePlanField(u"\\u202e\\u00411"_s), std::optional<QString>(u"\u202EA1"_s));
}

TEST(PlanFormat, ParsesWhatItFormats)
{
    // The fields hold tab, LF, CR and a backslash, the characters that would otherwise split a row
    // or a line.
    const QList<PlanRow> rows = {{u"/a/x\ty.pdf"_s, u"/a/new\nname\r.pdf"_s}, {u"/b.pdf"_s, u"/c\\d.pdf"_s}};
    const PlanParse back = ParsePlan(FormatPlan(rows));
    EXPECT_EQ(back.errorLine, 0);
    ASSERT_EQ(back.rows.size(), 2);
    EXPECT_EQ(back.rows[0].from, rows[0].from);
    EXPECT_EQ(back.rows[0].to, rows[0].to);
    EXPECT_EQ(back.rows[1].to, rows[1].to);

    // CR LF line ends and blank lines, as an editor may leave them.
    const PlanParse edited = ParsePlan(u"/a.pdf\t/b.pdf\r\n\r\n/c.pdf\t/d.pdf\r\n"_s);
    ASSERT_EQ(edited.rows.size(), 2);
    EXPECT_EQ(edited.rows[0].to, u"/b.pdf"_s);
    EXPECT_EQ(edited.rows[1].to, u"/d.pdf"_s);
}

TEST(PlanFormat, AMalformedRowNamesItsLineAndYieldsNoRows)
{
    const struct
    {
        QString text;
        int line;
    } cases[] = {
        {u"/a.pdf\t/b.pdf\n/c.pdf\n"_s, 2},
        {u"/a.pdf\t/b.pdf\t/c.pdf\n"_s, 1},
        {u"\n\n/a.pdf\t\n"_s, 3},
        {u"/a.pdf\t/b\\q.pdf\n"_s, 1},
        // Cut short: the last row has no line end.
        {u"/a.pdf\t/b.pdf\n/c.pdf\t/Quarterly Rep"_s, 2},
        {u"/a.pdf\t/b.pdf\r"_s, 1},
        // A NUL would end the name early, escaped or not.
        {u"/a.pdf\t/b\\x00.pdf\n"_s, 1},
        {u"/a.pdf\t/b"_s + QChar(0) + u".pdf\n"_s, 1},
        {u"/a\\x00.pdf\t/b.pdf\n"_s, 1},
        // A raw CR anywhere but before the line end; only its escape \r writes one.
        {u"/a.pdf\t/b\r.pdf\n"_s, 1},
        {u"/x.pdf\t/y.pdf\n/a\r.pdf\t/b.pdf\r\n"_s, 2},
        {u"/a.pdf\t/b.pdf\r\r\n"_s, 1},
        {u"/a.pdf\t/b.pdf\r/c.pdf\t/d.pdf\n"_s, 1},
    };
    for (const auto& c : cases) {
        const PlanParse parse = ParsePlan(c.text);
        EXPECT_EQ(parse.errorLine, c.line) << c.text.toStdString();
        EXPECT_TRUE(parse.rows.isEmpty());
        EXPECT_FALSE(parse.error.isEmpty());
    }
}

TEST(PlanFormat, JsonEscapesQuotesBackslashesAndEveryControlCharacter)
{
    EXPECT_EQ(JsonString(u"say \"hi\"\\\t\n\x1b"_s + QChar(0x85) + u"ü\u202E"_s),
              u"\"say \\\"hi\\\"\\\\\\t\\n\\u001b\\u0085ü\\u202e\""_s);
    EXPECT_EQ(FormatPlanJson({}), u"[]\n"_s);
    EXPECT_EQ(
        FormatPlanJson({{u"/a.pdf"_s, u"/b.pdf"_s}, {u"/c.pdf"_s, u"/d.pdf"_s}}),
        u"[\n  {\"from\": \"/a.pdf\", \"to\": \"/b.pdf\"},\n  {\"from\": \"/c.pdf\", \"to\": \"/d.pdf\"}\n]\n"_s);
}

TEST(PlanFormat, TerminalTextKeepsLineBreaksAndTabsOnly)
{
    // Unlike the plan escape, terminal text leaves LF and tab raw so messages keep their layout,
    // and it writes CR as \x0D rather than \r.
    EXPECT_EQ(EscapeForTerminal(u"a\nb\tc\x1b[2Jd\re"_s), u"a\nb\tc\\x1B[2Jd\\x0De"_s);
}

class TerminalEscape : public ::testing::TestWithParam<EscapeCase>
{
};

// Terminal output must also read back through the plan unescaper, so every escape it writes has to
// use the plan format's forms.
TEST_P(TerminalEscape, ShowsControlsAndReadsBack)
{
    const EscapeCase& c = GetParam();
    EXPECT_EQ(EscapeForTerminal(c.field), c.escaped);
    EXPECT_EQ(UnescapePlanField(c.escaped), std::optional<QString>(c.field));
}

INSTANTIATE_TEST_SUITE_P(Messages, TerminalEscape,
                         ::testing::ValuesIn(std::vector<EscapeCase>{
                             {u"a\nb\tc\x1b[2Jd\re"_s, u"a\nb\tc\\x1B[2Jd\\x0De"_s},
                             // A name holding the four characters \x1B must not read as ESC.
                             {u"\\x1B[2J.pdf"_s, u"\\\\x1B[2J.pdf"_s},
                             {u"back\\slash \\\\ twice"_s, u"back\\\\slash \\\\\\\\ twice"_s},
                             {QString(QChar(0x9b)) + u"ü"_s, u"\\x9Bü"_s},
                             {u"invoice\u202Efdp.exe\u2066"_s, u"invoice\\u202Efdp.exe\\u2066"_s},
                         }));
