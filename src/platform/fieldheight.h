#pragma once

#include <QObject>
#include <QFont>
#include <QString>

#include <vector>

class QTextBlock;
class QTextDocument;

// A count of the height a text field's text takes, in pixels, that Qt's
// layout never goes past. Qt lays a field's text out as one page of 2^23 - 1
// pixels (8,388,607) and, once a line comes to lie past that page's foot,
// looks for the next page without end: the window freezes for good. A text
// whose count keeps within Most is laid out within that page at any width
// the field can take, whatever it holds.
//
// The count takes the field at the narrowest it can be made, and counts:
// every paragraph and every line separator a line; a run between such
// breaks that wraps at most 2 * advance / width + 2 lines, where the advance
// is the run's width in its fonts and widest letter and word spacing (two
// lines in a row are wider together than the field, or the second would
// have been taken into the first), and never more lines than characters;
// each line the height of the tallest font or line height of its paragraph
// (three times a font's where a character is drawn from a fallback font,
// whose lines may be taller), or of its tallest picture; each picture at
// twice its own height (Qt's layout gives the line before it its height
// too, where it finds no room for it there), and a line more; each paragraph's margins; for a paragraph in a table, the borders,
// paddings, spacings and margins of each table around it, as if it were a
// row of its own, and its lines as if each character took one; the same for
// every paragraph of a text that holds anything floating.
class FieldHeight : public QObject
{
    Q_OBJECT

public:
    // The most pixels a field's text may take, counted: below Qt's page,
    // with room for the field's own margins.
    static constexpr qreal Most = 8000000;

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

private:
    FieldHeight(QTextDocument &document, ParagraphCheck check);

    void recount();
    void changed(int from, int added);
    qreal total() const;

    QTextDocument &m_document;
    ParagraphCheck m_check;
    // Each paragraph's count, in sixteenths of a pixel, so that sums stay
    // exact, and their sum.
    std::vector<qint64> m_counts;
    qint64 m_total = 0;
    // What the counts were counted for; another font or width counts anew.
    QFont m_font;
    qreal m_width = 0;
    bool m_floats = false;
    bool m_valid = false;
};
