#pragma once

#include "spellhighlighter.h"

#include <QAbstractTextDocumentLayout>
#include <QGlyphRun>
#include <QImage>
#include <QPixmap>
#include <QRawFont>
#include <QRegion>
#include <QScrollBar>
#include <QStringList>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <limits>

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

// The places under the glyphs of the characters from `position` on, as many
// as `length`, in the field's view: one for each run of their glyphs, so
// several for characters over two lines or of both directions, each across
// the run's glyphs' advances, from its line's baseline to its bottom, as the
// field's layout puts them.
inline QList<QRect> placesUnder(const QTextEdit *field, int position, int length)
{
    QList<QRect> places;
    const QTextBlock block = field->document()->findBlock(position);
    const QTextLayout *layout = block.layout();
    // A paragraph's layout places it in its frame, such as a table's cell;
    // the document's layout knows where the frame is.
    const QPointF origin = field->document()->documentLayout()->blockBoundingRect(block).topLeft()
                           - QPointF(field->horizontalScrollBar()->value(), field->verticalScrollBar()->value());
    const int end = position - block.position() + length;
    for (int at = position - block.position(); at < end;) {
        const QTextLine line = layout->lineForTextPosition(at);
        if (!line.isValid())
            break;
        const int lineEnd = line.textStart() + line.textLength();
        for (const QGlyphRun &run : line.glyphRuns(at, std::min(end, lineEnd) - at)) {
            const QList<QPointF> glyphs = run.positions();
            const QList<QPointF> advances = run.rawFont().advancesForGlyphIndexes(run.glyphIndexes());
            qreal left = std::numeric_limits<qreal>::max();
            qreal right = std::numeric_limits<qreal>::lowest();
            for (qsizetype glyph = 0; glyph < glyphs.size(); ++glyph) {
                left = std::min(left, glyphs.at(glyph).x());
                right = std::max(right, glyphs.at(glyph).x() + advances.at(glyph).x());
            }
            if (left < right)
                places.append(QRectF(QPointF(origin.x() + left, origin.y() + line.y() + line.ascent()),
                                     QPointF(origin.x() + right, origin.y() + line.y() + line.height() + 1))
                                  .toAlignedRect());
        }
        at = lineEnd;
    }
    return places;
}

// The place under all those characters.
inline QRegion placeUnder(const QTextEdit *field, int position, int length)
{
    QRegion place;
    for (const QRect &piece : placesUnder(field, position, length))
        place += piece;
    return place;
}

// A picture of the field's view as it draws it.
inline QImage viewPicture(const QTextEdit *field)
{
    return field->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The pixels of the marks' red in a place of the view, in a picture of it.
inline int redPixelsIn(const QImage &view, const QRegion &place)
{
    const qreal ratio = view.devicePixelRatio();
    QRegion scaled;
    for (const QRect &piece : place)
        scaled += QRect(QPoint(std::floor(piece.left() * ratio), std::floor(piece.top() * ratio)),
                        QPoint(std::ceil((piece.right() + 1) * ratio) - 1, std::ceil((piece.bottom() + 1) * ratio) - 1));
    int red = 0;
    for (const QRect &piece : scaled.intersected(view.rect())) {
        for (int y = piece.top(); y <= piece.bottom(); ++y) {
            for (int x = piece.left(); x <= piece.right(); ++x) {
                const QColor pixel = view.pixelColor(x, y);
                red += pixel.red() - std::max(pixel.green(), pixel.blue()) > 60;
            }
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
