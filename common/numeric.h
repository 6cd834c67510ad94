#pragma once

#include <QString>
#include <QtGlobal>

// C-locale number rules: blanks, optional sign, digits, optional "." and fraction, optional
// exponent, blanks. No "nan", "inf", hexadecimal or thousands separators.
bool IsNumeric(const QString& text);

// The value of a numeric text; throws AppError("Type mismatch") for anything else.
double ParseNumber(const QString& text);

// Rounds a half to the even neighbour.
double RoundHalfEven(double value);

// Whole-number conversions: the numeric rules, half-even rounding, and AppError("Overflow")
// outside the type's range.
qint32 ToInt32(const QString& text);
qint16 ToInt16(const QString& text);
qint32 ToInt32(double value);
