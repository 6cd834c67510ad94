#include "common/numeric.h"

#include "common/errorreport.h"

#include <QRegularExpression>
#include <cmath>
#include <limits>

namespace {
const QRegularExpression& numberPattern()
{
    // Blanks are spaces and tabs, as the classic conversion functions take them. \z, not $: a
    // dollar sign would also accept a final line feed.
    static const QRegularExpression re(
        QStringLiteral(R"(\A[ \t]*[+-]?([0-9]+\.?[0-9]*|\.[0-9]+)([eE][+-]?[0-9]+)?[ \t]*\z)"));
    return re;
}

template <typename Int> Int toWhole(double value)
{
    const double rounded = RoundHalfEven(value);
    if (!std::isfinite(rounded) || rounded < double(std::numeric_limits<Int>::min()) ||
        rounded > double(std::numeric_limits<Int>::max()))
        throw AppError(QStringLiteral("Overflow"));
    return Int(rounded);
}
} // namespace

bool IsNumeric(const QString& text)
{
    return numberPattern().match(text).hasMatch();
}

double ParseNumber(const QString& text)
{
    if (!IsNumeric(text))
        throw AppError(QStringLiteral("Type mismatch"));
    // QString's conversion is the C locale's whatever the user's locale is.
    return text.trimmed().toDouble();
}

double RoundHalfEven(double value)
{
    return std::nearbyint(value); // the default rounding mode rounds a half to even
}

qint32 ToInt32(double value)
{
    return toWhole<qint32>(value);
}

qint32 ToInt32(const QString& text)
{
    return toWhole<qint32>(ParseNumber(text));
}

qint16 ToInt16(const QString& text)
{
    return toWhole<qint16>(ParseNumber(text));
}
