#include "zivwindow.h"

#include "linkgrid.h"
#include "snapshotmanager.h"
#include "tabpanel.h"
#include "windowsplitter.h"
#include "zivdocument.h"
#include "zivgridlistbox.h"

#include <QLabel>
#include <QTextEdit>
#include <QTimer>

QRect ZIVWindow::controlRect(const QWidget *control) const
{
    const QPoint origin = control->parentWidget() == m_content
                              ? QPoint()
                              : control->parentWidget()->mapTo(m_content, QPoint());
    return control->geometry().translated(origin);
}

void ZIVWindow::setControlRect(QWidget *control, const QRect &rect) const
{
    const QPoint origin = control->parentWidget() == m_content
                              ? QPoint()
                              : control->parentWidget()->mapTo(m_content, QPoint());
    control->setGeometry(rect.translated(-origin));
}

void ZIVWindow::ItemTabPanel_Change(TabPanel *panel)
{
}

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

void ZIVWindow::SnapshotTimer_Action(QTimer *)
{
    if (!m_saveSnapshot)
        return;
    m_ssm->addSnapshot(m_doc->getXMLData());
    m_saveSnapshot = false;
}

void ZIVWindow::configureWindow(WindowConfig config)
{
}

void ZIVWindow::setMainControlPositions()
{
}

void ZIVWindow::setItemPanelPositions()
{
}

void ZIVWindow::setTabPanelPosition(QWidget *control)
{
    const QRect panel = controlRect(ItemTabPanel());
    setControlRect(control, QRect(panel.x() + 14, panel.y() + 35, panel.width() - 28, panel.height() - 35 - 14));
}

void ZIVWindow::resizeControls()
{
}

void ZIVWindow::trimLabelLength(QLabel *label)
{
    label->resize(label->fontMetrics().horizontalAdvance(label->text()), label->height());
}

void ZIVWindow::adjustNavigationItems()
{
}
