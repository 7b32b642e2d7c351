#pragma once

#include <QObject>
#include <QFont>
#include <QString>

#include <memory>
#include <vector>

class QTextBlock;
class QTextDocument;

// A count of the height a text field's text takes, in pixels, that Qt's
// layout never goes past. Qt lays a field's text out as one page of 2^23 - 1
// pixels (8,388,607) and, once a line comes to lie past that page's foot,
// looks for the next page without end: the window freezes for good. A text
// whose count keeps within Most is laid out within that page at any width
// the field can take, whatever it holds. Most is under half that page: a
// term of Qt's layout the count takes once where Qt takes it twice still
// keeps the text within the page, and so does a float laid out at the
// place it held before an edit.
//
// The count takes the field at the narrowest it can be made and follows Qt's
// layout (QTextDocumentLayout) frame by frame, each term at least what Qt
// adds:
// - A frame (the root frame, a frame of its own): its top and bottom
//   margins, twice its border and padding, its fixed height (or its share of
//   its parent's) on top of its flow, as Qt's layoutFrame takes them; its
//   flow laid out at its width less its left and right margins, borders and
//   paddings. Qt takes a frame's top margin, border and padding from the
//   foot of its page too, for every flow within it, on top of what its
//   parent takes (and within a table, the table's cell spacing, border and
//   cell padding): each item of the root frame's flow adds the most the
//   frames and tables around any of its flows so take, since a line within
//   them lies above the item's foot.
// - A flow (the frame's, a cell's): the sum of its paragraphs and frames, as
//   layoutFlow stacks them, and for each thing floating in it (a floating
//   picture, frame or table), that thing's own height and one line of the
//   flow's tallest: lines beside a float are laid out within the floats'
//   heights (findY moves a line or frame too wide for the room beside them
//   below them), and the text after them goes on at the flow's whole width,
//   so the flow is counted at that width as if nothing floated. Qt lays a
//   float out as if its parent frame lay at the page's top: a table within
//   it moves its first row below the top margins, borders and paddings of
//   all the frames around it (and the header rows of the tables around it,
//   below), which its count adds.
// - A paragraph (layoutBlock): its top and bottom margins, both (Qt takes
//   the larger of a bottom and the next top); each run between forced line
//   breaks one line when its advance (its fonts, widest letter and word
//   spacing, room for kerning and for the last glyph's overhang) fits the
//   width less the paragraph's margins and indents, else at most
//   2 * advance / width + 2 lines (two lines in a row are wider together
//   than the width, or the second would have started on the first), and
//   never more lines than characters, a picture in the run as wide as it is
//   drawn (one wider than what is left of a line takes a line of its own,
//   the text after it the next); each line the height of the tallest font,
//   line height or picture of the paragraph, its set line height applied
//   (fixed, minimum, line distance, proportional), where a character drawn
//   from a fallback font takes that font's ascent and descent as Qt's own
//   layout of it gives them; a lowercase letter in small capitals as wide
//   and tall as the widest and tallest small capitals Qt may draw it in
//   (its format's font's, or, asked for a piece's fonts again, the layout
//   font's, or those of a font either was made from, which Qt hands on),
//   the format's font measured made anew, so that no count rests on which
//   small capitals a font came to hold; each picture twice its height more
//   (the line before it may take its height too), a picture aligned to the
//   middle taken as reaching half the x-height of its own format's font
//   above its middle, as resizeInlineObject centres it, a floating one too.
// - A table (layoutTable, updateTableSize): its frame's margins, three
//   paddings and two borders, its outermost cell borders, a cell spacing
//   and two cell borders for every row (covered, empty or not) and one
//   spacing more, and for each row the tallest cell ending in it (its
//   paddings, its own borders and its flow; a cell spanning rows grows only
//   the last row it spans, by at most its whole height); a first row pushed
//   down by the page's top margin, as layoutCell does, by at most the
//   table's border, widest cell border and the cell paddings of the tables
//   around it. A cell's flow is counted at a width Qt never lays it out
//   narrower than: each column gets at least its minimum and an even share
//   of what the columns' minimum widths leave (estimated from above by their
//   widest paragraphs), a column of fixed width that width, and a column
//   whose cells hold what cannot be measured so (a frame, a table, spacing
//   that draws characters back) no more than a pixel, each of its
//   characters then a line.
// - A table's header rows (QTextTableFormat::headerRowCount, <thead>): once
//   they are laid out, layoutTable adds their height to the table's top
//   margin while it lays out the body rows, and every frame within a body
//   row takes that margin on. A float there is laid out as if its cell lay
//   at the page's top, so a table within it moves its first row down by the
//   header rows' whole height, and by that of each table around it in whose
//   body rows it lies: such a float counts the header rows (as their rows
//   are counted, with their spacings and cell borders) once more. Where
//   borders collapse, the text of the first row and of the first body row
//   moves down by half the border below the header rows.
class FieldHeight : public QObject
{
    Q_OBJECT

public:
    // The most pixels a field's text may take, counted: below half of Qt's
    // page, with room for the field's own margins.
    static constexpr qreal Most = 4000000;

    // Whether a paragraph goes past a bound of its own: such a paragraph
    // counts as taller than Most.
    using ParagraphCheck = bool (*)(const QTextBlock &block);

    // The narrowest the document's text is laid out at, in pixels (the
    // field's narrowest, less the document's margins and a scroll bar):
    // given by the field's owner. Without one, the document's text width,
    // else DefaultWidth, is taken.
    static void setNarrowestWidth(QTextDocument &document, qreal width);
    static qreal narrowestWidth(const QTextDocument &document);
    static constexpr qreal DefaultWidth = 100;

    // The count of the document's text: the one kept, where the document
    // keeps one, else counted paragraph by paragraph.
    static qreal of(const QTextDocument &document, ParagraphCheck check = nullptr);

    // Keeps a count of each of the document's paragraphs from now on,
    // counting again, at each change, only the paragraphs it touched.
    static void keep(QTextDocument &document, ParagraphCheck check);

    // How many characters of the plain text, from its start, an opened
    // document shows in a field of the document's font and narrowest width:
    // all of them when its count keeps within Most, else as many as keep
    // well within it, in whole paragraphs where they can.
    static qsizetype showableLength(const QString &text, const QTextDocument &field);

    // From now on every count takes only this share of each height it counts
    // (1 by default): for a test that proves that the field's layout ends
    // and is judged whatever the count misses. The program keeps the whole.
    static void setCountedShare(qreal share);

    ~FieldHeight() override;

    // What the count keeps between changes: the heights of characters drawn
    // from fallback fonts, and each item of the root frame's flow.
    class Fallbacks;
    struct Entry;

private:

    FieldHeight(QTextDocument &document, ParagraphCheck check);

    void recount();
    void changed(int from, int added);
    qreal total() const;

    QTextDocument &m_document;
    ParagraphCheck m_check;
    // The count of each item of the root frame's flow (a paragraph, or a
    // frame with all its paragraphs), in sixteenths of a pixel, so that sums
    // stay exact, kept at the item's first paragraph, and their sums.
    std::vector<Entry> m_entries;
    std::unique_ptr<Entry> m_sums;
    // What the counts were counted for; another font, width or screen
    // resolution counts anew.
    QFont m_font;
    qreal m_width = 0;
    qreal m_scale = 1;
    bool m_valid = false;
    // The heights of characters drawn from fallback fonts, as measured.
    std::unique_ptr<Fallbacks> m_fallbacks;
};
