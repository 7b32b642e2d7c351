#pragma once

#include <QString>

// Text routines that need no window. The colour form of Str lives with the
// toolkit in qsstringui.h.
namespace QSString {

// Whether the first character is a tab, line feed, vertical tab, form feed,
// carriage return or blank. The empty text is not white space, and a
// non-breaking space does not count either.
bool isSpace(const QString &text);

// "true" or "false".
QString Str(bool value);

// The text after the last "."; empty when there is none.
QString getSuffix(const QString &text);

// The text before the last "."; the whole text when there is none.
QString getPrefix(const QString &text);

// The text as one line, as every name must be: each line break (carriage
// return and line feed together, either alone, vertical tab, form feed, next
// line, line and paragraph separator) becomes one blank. A carriage return
// is what the document's list of alternatives separates names with.
QString singleLine(const QString &text);

} // namespace QSString
