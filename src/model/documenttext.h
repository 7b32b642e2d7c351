#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

// The text forms of the document file: numbers, flags, Base64 and names as the
// writer puts them into attributes and the reader takes them out again, and
// the two number patterns of the developer dumps. Always the C locale.
namespace DocumentText {

// Names match without regard to letter case (row names against alternatives).
bool sameName(const QString &name, const QString &expected);

// Decimal digits with a leading "-" when negative: 0, 12, -7.
QString integerText(qint64 value);

// A whole value as integer text (-1, 0, 9, 1000000: never a point or an
// exponent); any other value in the shortest text that reads back to the
// same double.
QString realText(double value);

// A judgement cell: "-2" for a reciprocal (0 < v < 1), which the reader
// rebuilds from its mirror; every other value as realText.
QString cellText(double value);

// Base64 of the text's UTF-8 bytes. With wrapLines the code is broken into
// lines of 76 characters, the last line holding the rest, with no break after
// it; the empty text gives the empty value.
QString toBase64(const QString &text, bool wrapLines);

// Appends the Base64 code of the text's UTF-8 bytes to `out`, broken into
// lines of 76 characters by `lineBreak` when that is not empty, as toBase64
// breaks them.
void appendBase64(QByteArray &out, QStringView text, QByteArrayView lineBreak);

// The text whose UTF-8 bytes the value encodes, character for character (a
// U+FEFF at its start is kept). Line breaks and any other character outside
// the Base64 alphabet are skipped.
QString fromBase64(QStringView value);

// The same for a value as it stands in the document text, where the writer
// breaks lines by the reference "&#10;": such a reference is skipped whole,
// and so is any other byte outside the Base64 alphabet.
QString fromWrittenBase64(QByteArrayView written);

// The size of the UTF-8 bytes less a last character they do not hold whole:
// cut there, a text read a piece at a time has no character split between
// two pieces.
qsizetype wholeUtf8Size(QByteArrayView bytes);

// The UTF-8 text less the white space at either end that QString::trimmed
// takes off the same text.
QByteArrayView trimmedUtf8(QByteArrayView text);

// An integer value: the decimal number at the start of the text, the
// fraction dropped toward zero, 0 when there is none (a missing attribute).
// A number beyond 64 bits raises OutOfBoundsException.
qint64 readInteger(QStringView value);

// A flag value: true exactly when it reads "true" in any letter case.
bool readFlag(QStringView value);

// A number of the "row_data" list: the decimal number at the start of the
// field, 0 when there is none.
double readReal(QStringView field);

// The rule of 39 hyphens between the parts of a dump.
QString dumpRule();

// The pattern "00": at least two digits (0 gives 00, 12 gives 12).
QString twoDigits(qint64 value);

// The pattern "#.000": three decimals, no 0 before the point (0.5 gives .500,
// 3 gives 3.000, -1 gives -1.000).
QString threeDecimals(double value);

} // namespace DocumentText
