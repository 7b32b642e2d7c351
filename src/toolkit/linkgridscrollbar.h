#pragma once

#include <QPointer>
#include <QScrollBar>

class LinkGrid;

// A scroll bar that drives a LinkGrid. The grid binds itself with setGrid when
// it opens; from then on every change of the bar's value, by the user or by
// code, scrolls the grid. Whether the bar scrolls vertically follows from its
// shape when it opens, not from the orientation it was made with. With the
// focus, the arrow and page keys move it; Left and Right as they point.
class LinkGridScrollbar : public QScrollBar
{
    Q_OBJECT

public:
    // Line step 1, page step 20, range 0 to 100 and live scrolling until the
    // grid sets its own range.
    explicit LinkGridScrollbar(QWidget *parent = nullptr);

    // Takes the bar's direction from its shape: vertical exactly when it is
    // taller than it is wide. Call it once the bar has its size.
    void open();
    void setGrid(LinkGrid *grid);

    LinkGrid *grid() const;
    bool verticalScroll() const;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void onValueChanged(int value);

    QPointer<LinkGrid> m_grid;
    bool m_verticalScroll = false;
};
