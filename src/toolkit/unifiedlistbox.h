#pragma once

#include "listbox.h"

// A list box whose selected row always looks the same, focused or not: a flat
// light-blue fill (180, 213, 255) under black text. The owner still paints
// under the selection (with fillCellBackground, so that the text reads on its
// fill), draws over a cell's text and hears when a cell edit ends, through the
// two signals below and the list's cellLostFocus, after which the edited cell
// is redrawn. Rows the owner leaves on the palette's background take the
// palette's text colour. An exception from the owner's handler skips the steps
// after it.
class UnifiedListbox : public ListBox
{
    Q_OBJECT

public:
    explicit UnifiedListbox(QWidget *parent = nullptr);

    static QColor selectionColor();

signals:
    // After the cell's text has been drawn, at the position the list proposed.
    void cellTextPaint(QPainter *painter, int row, int column, int x, int y);
    // Before the selection fill. The cell is the painter's whole area.
    void cellBackGroundPaint(QPainter *painter, int row, int column, const QRect &cell);

protected:
    bool cellBackgroundPaintEvent(QPainter &painter, int row, int column, const QRect &cell) override;
    bool cellTextPaintEvent(QPainter &painter, int row, int column, const QRect &cell, int x, int y) override;
    void cellLostFocusEvent(int row, int column) override;
};
