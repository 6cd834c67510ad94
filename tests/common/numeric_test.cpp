/*
 * Checks the text-to-number rules: which strings count as numeric, how ToInt32 and ToInt16 round
 * and when they throw AppError, and that the process's default QLocale has no effect. The table
 * tests feed each converter through checkWhole, which expects either a value or a thrown AppError
 * with a matching description, so each row states exactly one of the two.
 */
#include "common/errorreport.h"
#include "common/numeric.h"

#include <QLocale>
#include <gtest/gtest.h>
#include <limits>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

TEST(Numeric, IsNumericTable)
{
    // Leading and trailing spaces or tabs pass, but a newline or a no-break space does not; digits
    // outside ASCII, thousands separators, hex forms and nan or infinity are all refused.
    const struct
    {
        QString text;
        bool numeric;
    } cases[] = {
        {u"12"_s, true},         {u" 12 "_s, true},   {u"\t-1.5e3\t"_s, true}, {u"+.5"_s, true},
        {u"5."_s, true},         {u"1.5E+3"_s, true}, {u"-0"_s, true},         {u"007"_s, true},
        {QString(), false},      {u" "_s, false},     {u"."_s, false},         {u"-"_s, false},
        {u"1e"_s, false},        {u"e5"_s, false},    {u"1 2"_s, false},       {u"--1"_s, false},
        {u"+-1"_s, false},       {u"nan"_s, false},   {u"NaN"_s, false},       {u"inf"_s, false},
        {u"-Infinity"_s, false}, {u"0x10"_s, false},  {u"&H10"_s, false},      {u"1,000"_s, false},
        {u"1,5"_s, false},       {u"1 000"_s, false}, {u"12abc"_s, false},     {u"\u0661\u0662"_s, false},
        {u"\uff11"_s, false},    {u"1\n"_s, false},   {u"1\u00a0"_s, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsNumeric(c.text), c.numeric) << c.text.toStdString();
}

// nullopt: the conversion must fail with that description.
struct WholeCase
{
    QString text;
    std::optional<qint64> value;
    QString error;
};

template <typename Convert> void checkWhole(const std::vector<WholeCase>& cases, Convert convert)
{
    for (const WholeCase& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        // A returned value where an error was expected fails the first check, and a throw where a
        // value was expected fails the one in the catch, so neither mistake passes silently.
        try {
            const qint64 got = convert(c.text);
            EXPECT_TRUE(c.value.has_value()) << "no error, got " << got;
            if (c.value) {
                EXPECT_EQ(got, *c.value);
            }
        } catch (const AppError& e) {
            EXPECT_FALSE(c.value.has_value()) << e.description().toStdString();
            EXPECT_EQ(e.description(), c.error);
        }
    }
}

// Descriptions AppError carries for a value out of range and for text that is not a number.
const QString overflow = u"Overflow"_s;
const QString mismatch = u"Type mismatch"_s;

TEST(Numeric, ToInt32RoundsHalfEvenAndOverflows)
{
    // Halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4. At the top, 2147483647.5
    // rounds to 2147483648, one past the range, so it overflows, while 1e-400 underflows to 0 and
    // is no error.
    checkWhole(
        {
            {u"0.5"_s, 0, {}},
            {u"1.5"_s, 2, {}},
            {u"2.5"_s, 2, {}},
            {u"3.5"_s, 4, {}},
            {u"-2.5"_s, -2, {}},
            {u"-3.5"_s, -4, {}},
            {u"2.5000001"_s, 3, {}},
            {u"2.4999999"_s, 2, {}},
            {u" 42 "_s, 42, {}},
            {u"1e3"_s, 1000, {}},
            {u"2147483647"_s, 2147483647, {}},
            {u"2147483647.4"_s, 2147483647, {}},
            {u"2147483647.5"_s, std::nullopt, overflow},
            {u"2147483648"_s, std::nullopt, overflow},
            {u"-2147483648"_s, -2147483648LL, {}},
            {u"-2147483648.5"_s, -2147483648LL, {}}, // the even neighbour is in range
            {u"-2147483649"_s, std::nullopt, overflow},
            {u"1e10"_s, std::nullopt, overflow},
            {u"1e400"_s, std::nullopt, overflow},
            {u"-1e400"_s, std::nullopt, overflow},
            {u"1e-400"_s, 0, {}},
            {u"abc"_s, std::nullopt, mismatch},
            {QString(), std::nullopt, mismatch},
            {u"0x10"_s, std::nullopt, mismatch},
            {u"inf"_s, std::nullopt, mismatch},
            {u"1,000"_s, std::nullopt, mismatch},
        },
        [](const QString& t) { return qint64(ToInt32(t)); });
}

TEST(Numeric, ToInt16RangeIsSigned16Bit)
{
    // The same rounding in 16 bits: 32767.5 rounds up to 32768 and overflows, 7.5 rounds to 8 and
    // 6.5 to 6.
    checkWhole(
        {
            {u"32767"_s, 32767, {}},
            {u"32767.5"_s, std::nullopt, overflow},
            {u"32768"_s, std::nullopt, overflow},
            {u"-32768"_s, -32768, {}},
            {u"-32768.5"_s, -32768, {}},
            {u"-32769"_s, std::nullopt, overflow},
            {u"\t6.5\t"_s, 6, {}},
            {u"7.5"_s, 8, {}},
            {u"70000"_s, std::nullopt, overflow},
            {u"1,5"_s, std::nullopt, mismatch},
        },
        [](const QString& t) { return qint64(ToInt16(t)); });
}

TEST(Numeric, DoubleConversionRefusesNonFinite)
{
    // The overloads taking a double also round half to even, -0.5 to 0 and 12.5 to 12, and throw
    // for NaN, infinity and values past the range.
    EXPECT_EQ(ToInt32(-0.5), 0);
    EXPECT_EQ(ToInt32(12.5), 12);
    EXPECT_THROW(ToInt32(std::numeric_limits<double>::quiet_NaN()), AppError);
    EXPECT_THROW(ToInt32(std::numeric_limits<double>::infinity()), AppError);
    EXPECT_THROW(ToInt32(2147483648.0), AppError);
}

TEST(Numeric, UserLocaleDoesNotMatter)
{
    // Taken before the change so the default can be put back for later tests.
    const QLocale saved;
    // A German default uses a comma as its decimal mark; the checks show parsing still takes only
    // the dot.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(ToInt32(u"1.5"_s), 2);
    EXPECT_FALSE(IsNumeric(u"1,5"_s));
    EXPECT_DOUBLE_EQ(ParseNumber(u" -0.25e1 "_s), -2.5);
    QLocale::setDefault(saved);
}

} // namespace
