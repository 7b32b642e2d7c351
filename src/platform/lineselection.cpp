#include "lineselection.h"

#include <QAbstractTextDocumentLayout>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>
#include <QTextTable>

#include <cmath>

namespace {

// The x that Qt's moves up and down keep, in the layout of the line they
// start from.
int verticalX(const QTextCursor &cursor)
{
    if (cursor.verticalMovementX() >= 0)
        return cursor.verticalMovementX();
    QTextCursor at(cursor.document());
    at.setPosition(cursor.position());
    return at.verticalMovementX();
}

// The top of the caret at the position, in the document, as Qt's page move
// measures it.
qreal caretTop(const QTextCursor &cursor)
{
    const QTextBlock block = cursor.block();
    const qreal blockTop = cursor.document()->documentLayout()->blockBoundingRect(block).top();
    const QTextLine line = block.layout()->lineForTextPosition(cursor.positionInBlock());
    return line.isValid() ? blockTop + line.y() : blockTop;
}

bool anchorInTable(const QTextCursor &cursor)
{
    QTextCursor anchor(cursor.document());
    anchor.setPosition(cursor.anchor());
    return anchor.currentTable();
}

} // namespace

bool LineSelection::keyPress(QTextEdit *editor, const QKeyEvent *event, const SelectionData &selectionData)
{
    if (!(editor->textInteractionFlags() & Qt::TextSelectableByKeyboard))
        return false;
    const bool pageDown = event->matches(QKeySequence::SelectNextPage);
    const bool page = pageDown || event->matches(QKeySequence::SelectPreviousPage);
    const bool lineDown = event->matches(QKeySequence::SelectNextLine);
    const bool line = lineDown || event->matches(QKeySequence::SelectPreviousLine);
    const QTextCursor::MoveOperation direction = pageDown || lineDown ? QTextCursor::Down : QTextCursor::Up;
    QTextCursor cursor = editor->textCursor();

    if (line) {
        if (!cursor.hasComplexSelection())
            return false;
        extendByLine(cursor, direction);
        editor->setTextCursor(cursor);
        return true;
    }
    if (!page || !anchorInTable(cursor))
        return false;

    // As Qt's page move: line by line until the caret has gone the height
    // of the view, then back the last line; the view then scrolls by a page.
    const qreal height = editor->viewport()->height();
    qreal lastTop = caretTop(cursor);
    qreal distance = 0;
    bool moved = false;
    do {
        const qreal top = caretTop(cursor);
        distance += std::abs(top - lastTop);
        lastTop = top;
        moved = extendByLine(cursor, direction);
    } while (moved && distance < height);
    if (moved) {
        const bool down = direction == QTextCursor::Down;
        extendByLine(cursor, down ? QTextCursor::Up : QTextCursor::Down);
        editor->verticalScrollBar()->triggerAction(down ? QAbstractSlider::SliderPageStepAdd
                                                        : QAbstractSlider::SliderPageStepSub);
    }
    editor->setTextCursor(cursor);
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (cursor.hasSelection() && clipboard->supportsSelection())
        clipboard->setMimeData(selectionData(), QClipboard::Selection);
    return true;
}

bool LineSelection::extendByLine(QTextCursor &cursor, QTextCursor::MoveOperation direction)
{
    QTextCursor moved = cursor;
    if (QTextTable *table = cursor.hasComplexSelection() ? cursor.currentTable() : nullptr) {
        // The position stands for its whole cell: the line next to the cell
        // is found from the cell's last line down, or its first line up.
        const QTextTableCell cell = table->cellAt(cursor.position());
        const int x = verticalX(cursor);
        QTextCursor edge = direction == QTextCursor::Down ? cell.lastCursorPosition() : cell.firstCursorPosition();
        edge.setVerticalMovementX(x);
        if (!edge.movePosition(direction))
            return false;
        moved.setPosition(edge.position(), QTextCursor::KeepAnchor);
        moved.setVerticalMovementX(x);
    } else if (!moved.movePosition(direction, QTextCursor::KeepAnchor)) {
        return false;
    }
    // Moves that go nowhere, or back, would let a page move run for ever.
    const bool onward = direction == QTextCursor::Down ? moved.position() > cursor.position()
                                                       : moved.position() < cursor.position();
    if (!onward)
        return false;
    cursor = moved;
    return true;
}
