#pragma once

#include "spellhighlighter.h"

#include <QAbstractTextDocumentLayout>
#include <QImage>
#include <QPixmap>
#include <QScrollBar>
#include <QStringList>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

// What a text field marks as misspelt, and what it shows of that.
namespace SpellMarks {

// The marked words, paragraph by paragraph, in order, whether in view or not.
inline QStringList markedWords(const QTextDocument *document)
{
    QStringList words;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        for (const SpellHighlighter::Mark &mark : SpellHighlighter::marks(block))
            words << block.text().mid(mark.start, mark.length);
    }
    return words;
}

// The words the field draws marked: those of the paragraphs in view.
inline QStringList drawnWords(const QTextEdit *field)
{
    QStringList words;
    const SpellHighlighter *highlighter = SpellHighlighter::of(field);
    if (!highlighter)
        return words;
    // The raw text has a character for each place in the document.
    const QString text = field->document()->toRawText();
    for (const SpellHighlighter::Mark &mark : highlighter->marksInView())
        words << text.mid(mark.start, mark.length);
    return words;
}

// The place under the characters of a line from `position` on, as many as
// `length`, in the field's view: from the line's baseline to its bottom, as
// the field's layout puts them.
inline QRect placeUnder(const QTextEdit *field, int position, int length)
{
    const QTextBlock block = field->document()->findBlock(position);
    const QTextLayout *layout = block.layout();
    const QTextLine line = layout->lineForTextPosition(position - block.position());
    if (!line.isValid())
        return {};
    const qreal from = line.cursorToX(position - block.position());
    const qreal to = line.cursorToX(position - block.position() + length);
    // A paragraph's layout places it in its frame, such as a table's cell;
    // the document's layout knows where the frame is.
    const QPointF origin = field->document()->documentLayout()->blockBoundingRect(block).topLeft()
                           - QPointF(field->horizontalScrollBar()->value(), field->verticalScrollBar()->value());
    const qreal baseline = origin.y() + line.y() + line.ascent();
    return QRectF(QPointF(origin.x() + std::min(from, to), baseline),
                  QPointF(origin.x() + std::max(from, to), origin.y() + line.y() + line.height() + 1))
        .toAlignedRect();
}

// A picture of the field's view as it draws it.
inline QImage viewPicture(const QTextEdit *field)
{
    return field->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The pixels of the marks' red in a place of the view, in a picture of it.
inline int redPixelsIn(const QImage &view, const QRect &place)
{
    const qreal ratio = view.devicePixelRatio();
    const QRect scaled = QRect(QPoint(std::floor(place.left() * ratio), std::floor(place.top() * ratio)),
                               QPoint(std::ceil((place.right() + 1) * ratio) - 1,
                                      std::ceil((place.bottom() + 1) * ratio) - 1))
                             .intersected(view.rect());
    int red = 0;
    for (int y = scaled.top(); y <= scaled.bottom(); ++y) {
        for (int x = scaled.left(); x <= scaled.right(); ++x) {
            const QColor pixel = view.pixelColor(x, y);
            red += pixel.red() - std::max(pixel.green(), pixel.blue()) > 60;
        }
    }
    return red;
}

// The pixels of the marks' red under the characters of a line, in a picture
// of the field's view.
inline int redPixelsUnder(const QTextEdit *field, int position, int length)
{
    return redPixelsIn(viewPicture(field), placeUnder(field, position, length));
}

// True when the field shows a red mark under each word it draws marked.
inline bool marksShowInRed(const QTextEdit *field)
{
    const SpellHighlighter *highlighter = SpellHighlighter::of(field);
    const QList<SpellHighlighter::Mark> shown = highlighter ? highlighter->marksInView() : QList<SpellHighlighter::Mark>();
    return std::all_of(shown.cbegin(), shown.cend(), [field](const SpellHighlighter::Mark &mark) {
        return redPixelsUnder(field, mark.start, mark.length) > 0;
    });
}

} // namespace SpellMarks
