#include "largedocument.h"
#include "zivdocument.h"
#include "zivgridlistbox.h"
#include "zivutilitiesmodel.h"
#include "zivwindow.h"

#include <QCoreApplication>
#include <QMouseEvent>

#include "widgetbenchmarks.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

std::unique_ptr<ZIVWindow> shownWindow(std::shared_ptr<ZIVDocument> doc)
{
    std::unique_ptr<ZIVWindow> window(BaseWindow::create<ZIVWindow>(std::move(doc)));
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    window->resize(1400, 1000);
    window->show();
    QCoreApplication::processEvents();
    return window;
}

// One move between the main matrix and an alternatives matrix, both of 50
// rows, alternately there and back: the grid refilled, both trees rebuilt,
// coloured and laid out, the path popup refilled. With range(0) set the
// window is also painted once after each move, as the event loop would.
// Each iteration is one move.
void moveBetweenLargeMatrices(benchmark::State &state)
{
    const std::shared_ptr<ZIVDocument> doc = largeDocument();
    const auto window = shownWindow(doc);
    const qint64 alternatives = doc->getMatrix(0)->getItem(7)->alternateMatrix;
    QImage target(window->size(), QImage::Format_ARGB32_Premultiplied);
    const bool paint = state.range(0) != 0;
    bool there = false;
    for (auto _ : state) {
        there = !there;
        window->moveToMatrix(there ? alternatives : 0);
        if (paint)
            window->render(&target);
    }
}

// Pointer moves that stay inside one judgement cell of a 50-row matrix: the
// cell is described once; every later move stops before building any text.
void hoverWithinOneCell(benchmark::State &state)
{
    const auto window = shownWindow(largeDocument());
    ZIVGridListbox *grid = window->ZIVGrid();
    QWidget *viewport = grid->viewport();
    const QPoint centre(grid->columnViewportPosition(3) + grid->columnWidth(3) / 2,
                        grid->rowViewportPosition(4) + grid->rowHeight(4) / 2);
    int step = 0;
    for (auto _ : state) {
        const QPointF position(centre.x() + (step++ % 20) - 10, centre.y());
        QMouseEvent move(QEvent::MouseMove, position, viewport->mapToGlobal(position), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &move);
    }
}

} // namespace

BENCHMARK(moveBetweenLargeMatrices)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(hoverWithinOneCell)->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv)
{
    return runWidgetBenchmarks(argc, argv, [] { ZIVUtilities::initialize(); });
}
