#pragma once

#include "pastereading.h"

#include <QObject>

class QTextDocument;

// Qt's own layout of a text field's document, made to end and judged by
// what it laid out.
//
// QTextEdit gives its document a page of endless height (-1) whenever it
// lays it out anew, which Qt's layout takes as one page of 2^23 - 1 pixels;
// a line laid out past that page's foot has Qt's layout look for the next
// page without end (QTextDocumentLayout's layoutBlock, whose newPage() does
// nothing on such a page), and the window freezes for good. On a page of
// finite height the same loop moves the line to the next page and ends;
// but on such a page Qt lays out anew, after every edit, every frame and
// table down to the document's end, where on its endless page it moves
// them. A document watched here has each layout on the page it needs (see
// PagedLayout): pages PageHeight tall for the layout of the whole document
// and for edits that could reach past the endless page's foot, the endless
// page for the others; a document that takes more than a page, or
// positions past the fixed-point numbers Qt lays text out in (some 33.5
// million pixels, where they wrap below zero), is told as laid out past
// the bound.
//
// After each layout, and each step of a layout Qt does a piece at a time,
// the paragraphs and frames laid out anew are looked at: the document is
// past the bound when one of them lies below the bound, or above its
// negative (where positions wrap), or its height is. Nothing is drawn while
// it is, so that no one sees a wrapped layout; the field's owner is told
// once each time a layout comes to lie past the bound, and is to show less.
class FieldLayout : public QObject
{
    Q_OBJECT

public:
    // The pages' height: under Qt's own page, so that positions on the first
    // page never wrap.
    static constexpr qreal PageHeight = PasteReading::PageHeight;

    // Lays the document out from now on on the pages each layout needs,
    // judged past `bound` pixels. The watch lives with the document's layout.
    static FieldLayout *install(QTextDocument &document, qreal bound);
    // The watch over the document's layout; none where none was installed.
    static FieldLayout *of(const QTextDocument &document);

    // Whether the layout as it stands lies past the bound.
    bool isPast() const;
    // Where in the document the first paragraph or frame laid out past the
    // bound starts; the document's length while none is.
    int pastFrom() const;

signals:
    // The layout has come to lie past the bound.
    void pastBound();

private:
    friend class PagedLayout;
    explicit FieldLayout(QObject *layout);

    bool m_past = false;
    int m_pastFrom = 0;
};
