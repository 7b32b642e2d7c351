#pragma once

#include <QString>

// Numbers read from text the way documents store them: the decimal number at
// the start of the text (after leading blanks), 0 when there is none. Always
// the C locale; no "inf", "nan" or hexadecimal forms.
namespace TextNumber {

double toDouble(const QString &text);

// The number with its fraction dropped toward zero. A value beyond the range
// of 64 bits is clamped to the nearest limit and reported through overflow.
qint64 toInt64(const QString &text, bool *overflow = nullptr);

} // namespace TextNumber
