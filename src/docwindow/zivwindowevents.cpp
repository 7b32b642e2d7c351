#include "zivwindow.h"

#include "linkgrid.h"
#include "snapshotmanager.h"
#include "tabpanel.h"
#include "windowshell.h"
#include "zivgridlistbox.h"

#include <QResizeEvent>
#include <QTimer>

void ZIVWindow::handleOpen()
{
    m_targetListbox = ZIVGrid();
    m_itemPanelHeight = ItemTabPanel()->height();
    processDeselect();
    setMainControlPositions();
    setItemPanelPositions();
    resizeControls();
    configureWindow(WindowConfig::Both);
    ZIVGrid()->setFocus();
    show();
}

void ZIVWindow::handleClose()
{
    SnapshotTimer()->stop();
    WindowShell::instance().releaseWindow(this);
    ZIVGrid()->closeGrid();
    detachUndoRecords();
}

void ZIVWindow::resizeEvent(QResizeEvent *event)
{
    BaseWindow::resizeEvent(event);
    placeContent();
    if (hasOpened())
        resizeControls();
}
