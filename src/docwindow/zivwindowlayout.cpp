/*
 * Lays out the document window's controls in m_content's coordinates. controlRect and
 * setControlRect convert each control's geometry to and from that frame, so controls in nested
 * containers can be placed against one another. setMainControlPositions arranges the title row,
 * grid and button row. setItemPanelPositions and setTabPanelPosition fill the item tab panel, and
 * configureWindow stacks table, buttons and panel for the Both, Matrix and Info layouts.
 * resizeControls and adjustNavigationItems keep the navigation splitter between the matrices grid
 * and the alternatives link grid and 130 pixels from each content edge, and a timer turns a
 * pending-snapshot flag into a stored snapshot.
 */
#include "zivwindow.h"

#include "edgelocks.h"
#include "enhancedcheckbox.h"
#include "iconbevelbutton.h"
#include "unifiedlistbox.h"
#include "errors.h"
#include "linkgrid.h"
#include "listbox.h"
#include "qsmiscui.h"
#include "snapshotmanager.h"
#include "tabpanel.h"
#include "windowsplitter.h"
#include "zivdocument.h"
#include "zivgridlistbox.h"

#include <QComboBox>
#include <QLabel>
#include <QTextEdit>
#include <QTimer>

#include <optional>

// Geometry in m_content's coordinates: a control in a nested container is shifted by where that
// container's origin lies in m_content, which must be one of its ancestors.
QRect ZIVWindow::controlRect(const QWidget *control) const
{
    const QPoint origin = control->parentWidget() == m_content
                              ? QPoint()
                              : control->parentWidget()->mapTo(m_content, QPoint());
    return control->geometry().translated(origin);
}

// Inverse of controlRect, so a rect read there, changed and written here lands where meant: with
// the parent at content (20, 40), content x 100 becomes geometry x 80.
void ZIVWindow::setControlRect(QWidget *control, const QRect &rect) const
{
    const QPoint origin = control->parentWidget() == m_content
                              ? QPoint()
                              : control->parentWidget()->mapTo(m_content, QPoint());
    control->setGeometry(rect.translated(-origin));
    // A hidden container hears of its new size only when shown.
    if (EdgeLocks *locks = EdgeLocks::find(control))
        locks->follow();
}

void ZIVWindow::ItemTabPanel_Change(TabPanel *panel)
{
    // The colours are brought up to date whenever the trees come into view.
    if (panel->value() == 1)
        updateLinkGridColors();
}

// The panel's children are laid out first because the splitter placement reads the grid rects set
// there. The splitter takes the matrices grid's top and height and spans the gap to the
// alternatives link grid, one pixel clear on each side: matrices at x 14 width 200 give m 214, and
// alternatives at 242 give a splitter at 215, 26 wide.
void ZIVWindow::ItemTabPanel_Open(TabPanel *panel)
{
    setItemPanelPositions();
    setTabPanelPosition(NotesField());
    panel->setValue(0);
    const QRect matrices = controlRect(MatricesGrid());
    const qint64 m = qint64(matrices.x()) + matrices.width();
    WindowSplitter *splitter = NavigationSplitter();
    QRect place = controlRect(splitter);
    place.setHeight(matrices.height());
    place.setWidth(int(controlRect(AlternativesLinkGrid()).x() - m - 2));
    place.moveLeft(int(m + 1));
    place.moveTop(matrices.y());
    setControlRect(splitter, place);
}

// The matrices label and grid go in with true, the alternatives pair with false; neither side may
// shrink below 130 pixels.
void ZIVWindow::NavigationSplitter_Open(WindowSplitter *splitter)
{
    splitter->addControl(MatricesLinkLabel(), true);
    splitter->addUnmanagedControl(MatricesGrid(), true);
    splitter->addControl(AlternativesLinkLabel(), false);
    splitter->addUnmanagedControl(AlternativesLinkGrid(), false);
    splitter->setMinBeforeArea(130);
    splitter->setMinAfterArea(130);
}

void ZIVWindow::NavigationSplitter_SplitterMoved(WindowSplitter *, qint64, qint64)
{
    MatricesGrid()->resize();
    AlternativesLinkGrid()->resize();
}

// At most one snapshot per tick: the flag marks pending changes and is cleared only after
// addSnapshot returns, so several changes between ticks make one snapshot.
void ZIVWindow::SnapshotTimer_Action(QTimer *)
{
    if (!m_saveSnapshot)
        return;
    m_ssm->addSnapshot(m_doc->getXMLBytes());
    m_saveSnapshot = false;
}

void ZIVWindow::configureWindow(WindowConfig config)
{
    // Reached only by the cases that use the table, and before anything moves, so a missing
    // m_targetListbox throws NilObjectException with the layout untouched.
    auto table = [this] {
        ListBox *target = m_targetListbox;
        if (!target)
            throw NilObjectException(QStringLiteral("The window has no table on show."));
        return target;
    };
    QWidget *const buttonRow[] = {AddButton(), DeleteButton(), DisplayLabel(), DisplayField()};
    const qint64 windowHeight = m_content->height();
    TabPanel *panel = ItemTabPanel();
    EdgeLocks *locks = EdgeLocks::of(m_content);
    switch (config) {
    case WindowConfig::Both:
    case WindowConfig::Matrix: {
        ListBox *target = table();
        target->setVisible(true);
        for (QWidget *control : buttonRow)
            control->setVisible(true);
        const bool both = config == WindowConfig::Both;
        if (both) {
            panel->setVisible(true);
            // Both clears the panel's top lock and Info sets it, so the lock is on only while the
            // panel runs down from the table's top.
            locks->setLocks(panel, locks->locks(panel) & ~EdgeLocks::Edges(EdgeLocks::LockTop));
        }
        const qint64 buttonHeight = controlRect(AddButton()).height();
        // Counted up from the bottom: height 600, 22-pixel buttons and m_itemPanelHeight 200 give
        // y 358 for Both, with the panel from 380 to 580, and 558 for Matrix; 20 pixels stay free
        // below either.
        const qint64 y = windowHeight - ((both ? m_itemPanelHeight : 0) + buttonHeight + 20);
        for (QWidget *control : buttonRow) {
            QRect place = controlRect(control);
            place.moveTop(int(y));
            setControlRect(control, place);
        }
        QRect tablePlace = controlRect(target);
        // Measured from the button row just placed, so this must follow that loop; the table ends
        // 7 pixels above it.
        tablePlace.setHeight(int(controlRect(AddButton()).y() - tablePlace.y() - 7));
        setControlRect(target, tablePlace);
        if (both) {
            QRect panelPlace = controlRect(panel);
            panelPlace.moveTop(int(y + buttonHeight));
            panelPlace.setHeight(int(m_itemPanelHeight));
            setControlRect(panel, panelPlace);
        } else {
            panel->setVisible(false);
        }
        break;
    }
    case WindowConfig::Info: {
        const qint64 top = controlRect(table()).y();
        table()->setVisible(false);
        for (QWidget *control : buttonRow)
            control->setVisible(false);
        panel->setVisible(true);
        QRect panelPlace = controlRect(panel);
        panelPlace.moveTop(int(top));
        panelPlace.setHeight(int(windowHeight - top - 20));
        setControlRect(panel, panelPlace);
        locks->setLocks(panel, locks->locks(panel) | EdgeLocks::LockTop);
        break;
    }
    }
    MatricesGrid()->resize();
    AlternativesLinkGrid()->resize();
}

// Everything hangs off the grid's left c and the title's top t; the labels are trimmed to their
// text first so the widths read below are the trimmed ones.
void ZIVWindow::setMainControlPositions()
{
    const qint64 c = controlRect(ZIVGrid()).x();
    const qint64 t = controlRect(TitleLabel()).y();
    trimLabelLength(TitleLabel());
    trimLabelLength(DisplayLabel());
    auto place = [this](QWidget *control, std::optional<qint64> left, std::optional<qint64> top,
                        std::optional<qint64> width = std::nullopt) {
        QRect rect = controlRect(control);
        if (left)
            rect.moveLeft(int(*left));
        if (top)
            rect.moveTop(int(*top));
        if (width)
            rect.setWidth(int(*width));
        setControlRect(control, rect);
    };
    auto rect = [this](QWidget *control) { return controlRect(control); };
    auto right = [](const QRect &r) { return qint64(r.x()) + r.width(); };

    const qint64 gridRight = c + rect(ZIVGrid()).width();
    // Right-aligned with the grid: c 10, grid width 500 and an 80-wide popup give x 430, and a
    // 60-wide checkbox then sits 7 to its left at 363.
    place(NumericDisplayPopup(), gridRight - rect(NumericDisplayPopup()).width(), t);
    place(LockedCheckbox(), rect(NumericDisplayPopup()).x() - rect(LockedCheckbox()).width() - 7, t);
    place(TitleLabel(), c, std::nullopt);
    place(PathPopupMenu(), right(rect(TitleLabel())) + 7, t);
    place(TitleField(), right(rect(PathPopupMenu())) + 7, t);
    // Second step, since the width reaching 7 pixels short of the checkbox is taken from the x
    // just set; the display field below is done the same way up to the grid's right edge.
    place(TitleField(), std::nullopt, std::nullopt, rect(LockedCheckbox()).x() - rect(TitleField()).x() - 7);
    place(ZIVGrid(), std::nullopt, qint64(rect(TitleLabel()).y()) + rect(TitleLabel()).height() + 7);
    place(AddButton(), c, qint64(rect(ZIVGrid()).y()) + rect(ZIVGrid()).height() + 7);
    const qint64 row = rect(AddButton()).y();
    place(DeleteButton(), c + rect(AddButton()).width() + 3, row);
    place(DisplayLabel(), right(rect(DeleteButton())) + 7, row);
    place(DisplayField(), right(rect(DisplayLabel())) + 3, row);
    place(DisplayField(), std::nullopt, std::nullopt, c + rect(ZIVGrid()).width() - rect(DisplayField()).x());
}

void ZIVWindow::setItemPanelPositions()
{
    auto rect = [this](QWidget *control) { return controlRect(control); };
    auto set = [this](QWidget *control, std::optional<qint64> left, std::optional<qint64> top,
                      std::optional<qint64> width, std::optional<qint64> height) {
        QRect place = controlRect(control);
        if (left)
            place.moveLeft(int(*left));
        if (top)
            place.moveTop(int(*top));
        if (width)
            place.setWidth(int(*width));
        if (height)
            place.setHeight(int(*height));
        setControlRect(control, place);
    };
    const std::nullopt_t same = std::nullopt;

    const qint64 panelLeft = rect(ItemTabPanel()).x();
    const qint64 panelTop = rect(ItemTabPanel()).y();
    const qint64 goalLabelHeight = rect(GoalLabel()).height();
    const qint64 panelWidth = rect(ItemTabPanel()).width();
    const qint64 panelHeight = rect(ItemTabPanel()).height();
    // Two columns of width u with 14 pixels at each side and between: a 442-wide panel gives u 200
    // and columns at 14 and 228 from its left; an odd width leaves the spare pixel at the right.
    const qint64 u = (panelWidth - 42) / 2;
    const qint64 x1 = panelLeft + 14;
    const qint64 x2 = panelLeft + u + 28;
    const qint64 y0 = panelTop + 35;

    set(GoalLabel(), x1, y0, u, same);
    set(AlternativesLabel(), x2, y0, u, same);
    // Fields start 3 pixels under the labels. The goal field reaches 14 pixels above the panel's
    // bottom, and the list box gives up the button height plus 7 so its button row ends level with
    // the goal field.
    const qint64 fieldTop = panelTop + goalLabelHeight + 38;
    set(GoalField(), x1, fieldTop, u, same);
    set(GoalField(), same, same, same, panelTop + panelHeight - 14 - rect(GoalField()).y());
    set(AlternativesListbox(), rect(AlternativesLabel()).x(), fieldTop, u,
        rect(GoalField()).height() - rect(AddAlternativeButton()).height() - 7);
    set(AddAlternativeButton(), rect(AlternativesLabel()).x(),
        qint64(rect(AlternativesListbox()).y()) + rect(AlternativesListbox()).height() + 7, same, same);
    set(DeleteAlternativeButton(), qint64(rect(AlternativesLabel()).x()) + rect(AddAlternativeButton()).width() + 3,
        rect(AddAlternativeButton()).y(), same, same);
    set(MatricesLinkLabel(), x1, y0, u, same);
    set(AlternativesLinkLabel(), x2, y0, u, same);
    set(MatricesGrid(), x1, panelTop + rect(MatricesLinkLabel()).height() + 38, u, same);
    // The matrices grid ends 14 pixels above the panel's bottom, and the alternatives link grid
    // copies its top and height 14 pixels to its right.
    const QRect panelNow = rect(ItemTabPanel());
    set(MatricesGrid(), same, same, same, qint64(panelNow.y()) + panelNow.height() - 14 - rect(MatricesGrid()).y());
    const QRect matrices = rect(MatricesGrid());
    set(AlternativesLinkGrid(), qint64(matrices.x()) + matrices.width() + 14, matrices.y(), u, matrices.height());
}

// Inset 14 from the panel's sides and bottom and 35 from its top; the height is written after the
// top so it is measured from the y read back.
void ZIVWindow::setTabPanelPosition(QWidget *control)
{
    if (!control)
        throw NilObjectException(QStringLiteral("No control to fit to the item panel."));
    QRect place = controlRect(control);
    place.moveLeft(controlRect(ItemTabPanel()).x() + 14);
    place.moveTop(controlRect(ItemTabPanel()).y() + 35);
    place.setWidth(controlRect(ItemTabPanel()).width() - 28);
    setControlRect(control, place);
    const QRect panel = controlRect(ItemTabPanel());
    place = controlRect(control);
    place.setHeight(panel.y() + panel.height() - 14 - place.y());
    setControlRect(control, place);
}

// The splitter keeps its width and ends 2 pixels before the alternatives link grid, the matrices
// grid ends 1 pixel before the splitter, and adjustNavigationItems then clamps the splitter.
void ZIVWindow::resizeControls()
{
    WindowSplitter *splitter = NavigationSplitter();
    QRect splitterPlace = controlRect(splitter);
    splitterPlace.moveLeft(controlRect(AlternativesLinkGrid()).x() - splitterPlace.width() - 2);
    setControlRect(splitter, splitterPlace);
    QRect matrices = controlRect(MatricesGrid());
    matrices.setWidth(controlRect(splitter).x() - matrices.x() - 1);
    setControlRect(MatricesGrid(), matrices);
    adjustNavigationItems();
    MatricesGrid()->resize();
    AlternativesLinkGrid()->resize();

    // Stops the grid scrolling past its table: width 800, viewport 500 and scroll x 400 would end
    // the view at 900, so it goes back to 300. A width of 0 or less skips this.
    if (m_gridTableWidth > 0) {
        ZIVGridListbox *grid = ZIVGrid();
        const qint64 x = grid->scrollPositionX();
        // What the table scrolls against is the grid's inside: its frame and
        // vertical scroll bar take their share of the outer width.
        const qint64 w = grid->viewport()->width();
        // The list box reads -1 as 0; "leave it" must not scroll the grid home.
        if (m_gridTableWidth < x + w)
            grid->setScrollPositionX(int(m_gridTableWidth - w));
    }
}

// The width becomes the text's measured width in the font and size held in the TextFont and
// TextSize properties, the size truncated to int; position and height are kept.
void ZIVWindow::trimLabelLength(QLabel *label)
{
    if (!label)
        throw NilObjectException(QStringLiteral("No label to trim."));
    const QString font = label->property("TextFont").toString();
    const int size = int(label->property("TextSize").toFloat());
    QRect place = controlRect(label);
    place.setWidth(QSMisc::getStringWidth(font, size, label->text()));
    setControlRect(label, place);
}

// Keeps the splitter's left at least 130 from the content's left and its right edge 130 from the
// content's right; the left rule runs first and wins when both fail.
void ZIVWindow::adjustNavigationItems()
{
    WindowSplitter *splitter = NavigationSplitter();
    const QRect place = controlRect(splitter);
    // The splitter's Position is in its parent's coordinates.
    const qint64 origin = place.x() - splitter->x();
    // Parent at content x 20 and splitter at 100: origin 20, Position 110, content x 130.
    if (place.x() < 130) {
        splitter->setPosition(130 - origin);
        return;
    }
    const qint64 width = m_content->width();
    if (width - 130 >= qint64(place.x()) + place.width())
        return;
    // Width 800, splitter 26 wide, origin 20: Position 624 puts it at content x 644, ending at
    // 670.
    splitter->setPosition(width - place.width() - 130 - origin);
}
