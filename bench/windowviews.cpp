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

constexpr qint64 Criteria = 50;
constexpr qint64 Alternatives = 50;

// The largest document the editor makes: 50 criteria, each with an
// alternatives matrix of 50 alternatives, every judgement filled: 51
// matrices of 50 rows.
std::shared_ptr<ZIVDocument> largeDocument()
{
    auto doc = std::make_shared<ZIVDocument>();
    for (qint64 a = 0; a < Alternatives; ++a)
        doc->alternatives << QStringLiteral("Supplier number %1").arg(a + 1);
    ZIVMatrix &main = *doc->getMatrix(0);
    for (qint64 c = 0; c < Criteria; ++c) {
        main.addItem(QStringLiteral("Criterion number %1").arg(c + 1), doc->getNewID(),
                     QStringLiteral("Notes on criterion %1").arg(c + 1));
        doc->addAlternativeMatrix(main, c);
    }
    for (const ZIVMatrixPtr &matrix : doc->getMatrixList()) {
        const qint64 n = matrix->getRowCount();
        for (qint64 i = 0; i < n; ++i)
            for (qint64 j = i + 1; j < n; ++j)
                matrix->setValue(i, j, 1 + (i * 7 + j * 3) % 9);
    }
    return doc;
}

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
    const auto doc = largeDocument();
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
