#pragma once

#include "basewindow.h"
#include "modelfixture.h"
#include "zivdocument.h"
#include "zivgridlistbox.h"
#include "zivutilitiesmodel.h"
#include "zivwindow.h"

#include <QPoint>

#include <memory>

// What the fixtures of the document window's tests share: documents built
// row by row as the model's tests build them, the window made as the
// application makes it, and the places of the comparison grid's cells.
namespace DocWindowTestSupport {

using ModelFixture::addRow;
using ModelFixture::addSubmatrix;

// Makes the window on the document and runs its Open, as the application
// does; the test owns it.
inline std::unique_ptr<ZIVWindow> openWindow(std::shared_ptr<ZIVDocument> doc = nullptr)
{
    if (!ZIVUtilities::globalRI)
        ZIVUtilities::initialize();
    std::unique_ptr<ZIVWindow> window(BaseWindow::create<ZIVWindow>(std::move(doc)));
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    return window;
}

// The centre of a cell of the comparison grid, in its viewport's coordinates.
inline QPoint cellCentre(const ZIVGridListbox *grid, int row, int column)
{
    return QPoint(grid->columnViewportPosition(column) + grid->columnWidth(column) / 2,
                  grid->rowViewportPosition(row) + grid->rowHeight(row) / 2);
}

} // namespace DocWindowTestSupport
