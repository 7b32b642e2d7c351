#pragma once

#include <QTextFormat>

class QTextDocument;

// The sizes a text field's layout is given. Qt lays a field's text out in
// fixed-point numbers, and takes the field as one page of 2^23 - 1 pixels
// (8,388,607): a line that comes to lie past that page's foot, in a layout
// that began above it, has Qt look for the next page without end, and the
// window freezes for good. Styled text may ask for sizes that no screen can
// show (a border of 16 million pixels, margins of 99,999): each such size is
// brought within Largest before the field lays the text out, so that a few
// elements cannot make the text that tall. Plain text is kept short enough
// by the count of its height a field shows it within (FieldHeight).
class LayoutBounds
{
public:
    // The largest length, in pixels (borders, margins, paddings, spacings,
    // indents, line heights, pictures' widths and heights), that a field's
    // text keeps: more than any screen shows. Fonts keep to a tenth of it,
    // a glyph taller than a screen.
    static constexpr qreal Largest = 10000;

    // A break to a new page, which a field never has, is no size it keeps
    // either: what follows it is laid out right after what comes before.

    // Whether any format the document holds asks for a size past the
    // bounds: cheap, one look at each distinct format.
    static bool holdsOversized(const QTextDocument &document);

    // Whether the characters from `from`, as many as `length`, their
    // paragraphs, cells and lists, or any frame or table of the document, ask
    // for a size past the bounds. Answered within an edit too, before Qt has
    // placed the frames the edit made.
    static bool oversizedIn(const QTextDocument &document, int from, int length);

    // Whether the format asks for a size past the bounds.
    static bool isOversized(const QTextFormat &format);
    // The format with each of its sizes within the bounds, and those that
    // are kept as they were; a picture's width and height are scaled alike,
    // so that it keeps its shape.
    static QTextFormat bounded(const QTextFormat &format);

    // Brings every size that oversizedIn looks at within the bounds, as
    // edits of the document: within the caller's edit block, before Qt lays
    // out what it changed.
    static void bound(QTextDocument &document, int from, int length);

    // Sizes less than none are kept as they are read, and drawn as Qt draws
    // them; where they take the text up above the field's top, out of
    // sight, they are brought up to none. Whether the characters from
    // `from`, as many as `length`, and what oversizedIn looks at with them,
    // ask for a margin, border, padding, cell spacing or line height less
    // than none that takes what follows up the page.
    static bool belowZeroIn(const QTextDocument &document, int from, int length);
    // Brings those sizes up to none, as edits of the document.
    static void raise(QTextDocument &document, int from, int length);
};
