#include "zivwindow.h"

#include "linkgrid.h"
#include "zivdocument.h"
#include "zivgridlistbox.h"

#include <QComboBox>
#include <QTextEdit>

#include <algorithm>

void ZIVWindow::loadDocument()
{
    GoalField()->setPlainText(m_doc->goal);
    selectMatrix(0, false);
}

void ZIVWindow::updateMatrix()
{
}

void ZIVWindow::updateDisplay(qint64, qint64)
{
}

void ZIVWindow::setupItemDraw(QPainter &, qint64)
{
}

void ZIVWindow::processSelect()
{
}

void ZIVWindow::processDeselect()
{
    NotesField()->clear();
    NotesField()->setReadOnly(true);
    NotesField()->setEnabled(false);
}

void ZIVWindow::moveToMatrix(qint64 id)
{
    selectMatrix(id, true);
}

void ZIVWindow::resetNavigationGrids(qint64 id)
{
    selectMatrix(id, false);
}

void ZIVWindow::selectMatrix(qint64 id, bool)
{
    m_currentMatrix = m_doc->isValidMatrixId(id) ? m_doc->getMatrix(id) : m_doc->getMatrix(0);
}

void ZIVWindow::focusGrid()
{
    ZIVGrid()->setFocus();
}

void ZIVWindow::deselectGridRow()
{
    ZIVGrid()->selectRow(-1);
}

void ZIVWindow::setNumericDisplay(qint64 mode, bool setPopup)
{
    m_numericDisplayNormal = mode < 2;
    m_numericDisplayPercentage = mode == 1 || mode == 3;
    if (setPopup)
        NumericDisplayPopup()->setCurrentIndex(int(std::clamp<qint64>(mode, 0, 3)));
}

void ZIVWindow::MatricesGrid_nodeExpansion(LinkGrid *, LinkGridNode *)
{
}

void ZIVWindow::MatricesGrid_nodeSelected(LinkGrid *, LinkGridNode *)
{
}

LinkGridScrollbar *ZIVWindow::MatricesGrid_getHorizontalScrollbar(LinkGrid *)
{
    return hNavigationScrollbar();
}

LinkGridScrollbar *ZIVWindow::MatricesGrid_getVerticalScrollbar(LinkGrid *)
{
    return vNavigationScrollbar();
}

LinkGridScrollbar *ZIVWindow::AlternativesLinkGrid_getVerticalScrollbar(LinkGrid *)
{
    return VAlternativesLinkGridScrollbar();
}

void ZIVWindow::AlternativesLinkGrid_nodeExpansion(LinkGrid *, LinkGridNode *)
{
}

void ZIVWindow::AlternativesLinkGrid_nodeSelected(LinkGrid *, LinkGridNode *)
{
}

LinkGridScrollbar *ZIVWindow::AlternativesLinkGrid_getHorizontalScrollbar(LinkGrid *)
{
    return HAlternativesLinkGridScrollbar();
}

void ZIVWindow::NumericDisplayPopup_Change(QComboBox *popup)
{
    setNumericDisplay(popup->currentIndex(), false);
}

void ZIVWindow::PathPopupMenu_Change(QComboBox *)
{
}
