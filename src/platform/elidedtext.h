#pragma once

#include <QString>

class QFontMetrics;

// Texts cut to the room a control has for them. A name, the goal or notes may
// run to millions of characters, and Qt lays a text out whole before it
// measures, elides or draws it, taking time and memory in proportion to its
// length; these routines look at no more of a text than can show.
namespace ElidedText {

// The mark that ends a cut text.
inline constexpr QChar Ellipsis(0x2026);

// The text as it fits in `width` pixels in the font: whole when it fits, else
// its start followed by "…", or nothing when not even that fits. Its cost
// grows with the width, not with the length of the text.
QString fit(const QString &text, const QFontMetrics &metrics, int width);

// The text when it holds at most `limit` characters, else its first `limit`
// characters (a character pair is never split) followed by "…".
QString excerpt(const QString &text, qsizetype limit);

// The same, and cut besides before the break that would start line
// `lines + 1`, where the text runs to more lines. A line ends at a line feed,
// a carriage return, the two together, a line separator or a paragraph
// separator. It looks at no more of the text than the `limit` characters.
QString excerpt(const QString &text, qsizetype limit, qsizetype lines);

} // namespace ElidedText
