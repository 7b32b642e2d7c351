#pragma once

#include <QColor>
#include <QString>

// The colour form of the shared text routines (the rest are in qsstring.h).
namespace QSString {

// The red, green and blue components in decimal, separated by single blanks
// ("255 128 0"); QSMisc::stringToColor reads it back.
QString Str(const QColor &color);

} // namespace QSString
