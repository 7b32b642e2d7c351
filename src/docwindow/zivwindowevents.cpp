/*
 * Handles the window's lifecycle and the events Qt sends it. Opening installs menus and controls
 * and sets the layout before the window is shown. Closing stops the snapshot timer, releases the
 * window and detaches its undo records. Qt's close, change and resize events reach the Event_
 * handlers through UnhandledError::guard, so an error in a handler is caught there.
 * Event_EnableMenuItems enables the menu items and sets the Undo and Redo captions from the undo
 * state.
 */
#include "zivwindow.h"

#include "appmenu.h"
#include "qsdialogs.h"
#include "tabpanel.h"
#include "unhandlederror.h"
#include "windowshell.h"
#include "zivgridlistbox.h"
#include "zivundomanager.h"

#include <QAction>
#include <QCloseEvent>
#include <QResizeEvent>
#include <QTimer>

namespace {

// How long the size must hold before a live resize counts as finished.
constexpr int ResizeSettleMs = 150;

} // namespace

// The grid becomes the target listbox before processDeselect and the layout run. The window is
// shown only after the controls are placed and sized for the Both arrangement.
void ZIVWindow::handleOpen()
{
    installMenus();
    placeContent();
    AddMenuHandlers();

    m_targetListbox = ZIVGrid();
    m_itemPanelHeight = ItemTabPanel()->height();
    processDeselect();
    checkConfiguration(WindowConfig::Both);
    setMainControlPositions();
    setItemPanelPositions();
    resizeControls();
    configureWindow(WindowConfig::Both);
    ZIVGrid()->setFocus();
    show();
}

// The snapshot timer is stopped first, so it cannot fire while the window is being taken apart.
void ZIVWindow::handleClose()
{
    SnapshotTimer()->stop();
    WindowShell::instance().releaseWindow(this);
    ZIVGrid()->closeGrid();
    detachUndoRecords();
}

bool ZIVWindow::Event_CancelClose(bool appQuitting)
{
    // A name half typed is unsaved data too: in the document before the
    // question, it is kept when the user stays, and saved with the rest.
    finishTextEdits();
    // Returns true to keep the window open. When the application is quitting, or nothing is
    // modified, no question is asked.
    if (appQuitting || !isWindowModified())
        return false;
    return !QSDialogs::showChoice(QStringLiteral("This document contains unsaved data."),
                                  QStringLiteral("Are you sure you want to close this document?"),
                                  QStringLiteral("Close"), this);
}

void ZIVWindow::Event_Activate()
{
    // The bar is shared: bring its marks in line with the window now in front.
    ModuleShowGlobalPriorities()->setChecked(m_showGlobalPriorities);
    checkConfiguration(m_windowConfig);
    AppMenu::instance().requestEnableMenuItems();
}

void ZIVWindow::Event_ContentsChanged()
{
    AppMenu::instance().requestEnableMenuItems();
}

void ZIVWindow::Event_Resized()
{
    resizeControls();
}

void ZIVWindow::Event_Resizing()
{
    resizeControls();
}

// Enables only what applies: Save when the document is modified, and Undo or Redo when there is
// something to undo or redo. The captions name the window's record, such as "Undo Add Row". A
// pending field edit gives a plain "Undo" or "Redo".
void ZIVWindow::Event_EnableMenuItems()
{
    AppMenu &menus = AppMenu::instance();
    if (isWindowModified())
        menus.enable(FileSave());

    QAction *undoItem = EditUndo();
    QAction *redoItem = EditRedo();
    QString undoCaption = QStringLiteral("Undo");
    QString redoCaption = QStringLiteral("Redo");
    ZIVUndoManager &manager = undo();
    if (fieldEditToUndo()) {
        menus.enable(undoItem);
    } else if (manager.isUndoable()) {
        undoCaption += QLatin1Char(' ') + manager.getUndoName();
        menus.enable(undoItem);
    }
    if (fieldEditToRedo()) {
        menus.enable(redoItem);
    } else if (manager.isRedoable()) {
        redoCaption += QLatin1Char(' ') + manager.getRedoName();
        menus.enable(redoItem);
    }
    undoItem->setText(undoCaption);
    redoItem->setText(redoCaption);

    // The row commands need an editable matrix. For a valid selected row, Delete Matrix and Create
    // Submatrix exclude each other, depending on whether the row already has a submatrix.
    if (canEditCurrentMatrix()) {
        menus.enable(ModuleClearAllValues());
        if (m_currentMatrix->canAddRow())
            menus.enable(ModuleAddRow());
        if (ZIVGrid()->getSelectCount() >= 1) {
            menus.enable(ModuleDeleteRow());
            const qint64 row = getSelectedGridRow();
            if (m_currentMatrix->isValidItemIndex(row) && m_currentMatrix->hasChild(row))
                menus.enable(ModuleDeleteMatrix());
            else if (m_currentMatrix->isValidItemIndex(row))
                menus.enable(ModuleCreateSubMatrix());
        }
    }
    updateButtonStates();
}

// A matrix can be edited only when global priorities are not shown, the grid is visible, and a
// matrix with an id of zero or more is shown and unlocked.
bool ZIVWindow::canEditCurrentMatrix() const
{
    return !m_showGlobalPriorities && !ZIVGrid()->isHidden() && m_currentMatrix && m_currentMatrix->getId() >= 0
        && !m_currentMatrix->isLocked();
}

// The three arrangement items are checked so that exactly the one matching config is marked.
void ZIVWindow::checkConfiguration(WindowConfig config)
{
    m_windowConfig = config;
    ConfigureWindowBoth()->setChecked(config == WindowConfig::Both);
    ConfigureWindowMatrix()->setChecked(config == WindowConfig::Matrix);
    ConfigureWindowInfo()->setChecked(config == WindowConfig::Info);
}

// A window that has already closed is not asked again. The guard's fallback of true keeps the
// window open when the question throws.
void ZIVWindow::closeEvent(QCloseEvent *event)
{
    // The question comes before anything of the closing runs, and a window
    // whose question fails stays open rather than lose its document.
    const bool keepOpen = hasClosed() ? false : UnhandledError::guard(
        [this] { return Event_CancelClose(WindowShell::instance().appQuitting()); }, true);
    if (keepOpen) {
        event->ignore();
        return;
    }
    BaseWindow::closeEvent(event);
}

void ZIVWindow::changeEvent(QEvent *event)
{
    BaseWindow::changeEvent(event);
    // Event_Activate runs only when this window becomes active between its open and its close.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && hasOpened() && !hasClosed())
        UnhandledError::guard([this] { Event_Activate(); });
    else if (event->type() == QEvent::ModifiedChange)
        UnhandledError::guard([this] { Event_ContentsChanged(); });
}

// Content is placed on every resize, even before opening. Once the window is open, each resize
// lays out the controls at once and restarts a single-shot timer, so Event_Resized fires 150 ms
// after the last resize event.
void ZIVWindow::resizeEvent(QResizeEvent *event)
{
    BaseWindow::resizeEvent(event);
    placeContent();
    if (!hasOpened() || hasClosed())
        return;
    UnhandledError::guard([this] { Event_Resizing(); });
    if (!m_resizeSettle) {
        m_resizeSettle = new QTimer(this);
        m_resizeSettle->setSingleShot(true);
        m_resizeSettle->setInterval(ResizeSettleMs);
        connect(m_resizeSettle, &QTimer::timeout, this, [this] { UnhandledError::guard([this] { Event_Resized(); }); });
    }
    m_resizeSettle->start();
}
