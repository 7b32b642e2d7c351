#pragma once

#include <QSizeF>
#include <QTextFormat>

class QTextDocument;

// The sizes a text field's layout is given. Qt lays a field's text out in
// fixed-point numbers, and takes the field as one page of 2^23 pixels
// (8,388,607): a line that comes to lie past that page's foot, in a layout
// that began above it, has Qt look for the next page without end, and the
// window freezes for good. Styled text may ask for sizes that no screen can
// show (a border of 16 million pixels, margins of 99,999): each such size is
// brought within Largest before the field lays the text out, so that a few
// elements cannot make the text that tall. Plain text is kept short enough
// by the bound on the lines a field shows (FieldText::MostLines).
class LayoutBounds
{
public:
    // The largest length, in pixels (borders, margins, paddings, spacings,
    // indents, line heights, font sizes, pictures' widths and heights), that
    // a field's text keeps: more than any screen shows.
    static constexpr qreal Largest = 10000;

    // Whether any format the document holds asks for a size past the
    // bounds: cheap, one look at each distinct format.
    static bool holdsOversized(const QTextDocument &document);

    // Whether the characters from `from`, as many as `length`, or the frames
    // and lists they lie in, ask for a size past the bounds.
    static bool oversizedIn(const QTextDocument &document, int from, int length);

    // The format with each of its sizes within the bounds; a picture's width
    // and height are scaled alike, so that it keeps its shape.
    static QTextFormat bounded(const QTextFormat &format);
    static bool isOversized(const QTextFormat &format);

    // Brings every size that the characters from `from`, as many as
    // `length`, and the frames, tables, cells and lists they lie in ask for
    // within the bounds, as edits of the document (joined to the edit in
    // hand by the caller).
    static void bound(QTextDocument &document, int from, int length);
};
