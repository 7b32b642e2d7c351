#include "tst_zivgridfixture.h"

#include "zivutilitiesmodel.h"

#include <QApplication>
#include <QMouseEvent>

#include "widgetbenchmarks.h"

#include <benchmark/benchmark.h>

namespace {

// A main matrix of n rows with every pair judged.
std::shared_ptr<ZIVDocument> judgedDocument(int n)
{
    auto doc = GridFixture::criteria(n);
    ZIVMatrix &main = *doc->getMatrix(0);
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j)
            main.setValue(i, j, 1 + (i * 7 + j) % 9);
    return doc;
}

// Counts the paint events of the grid's viewport.
class PaintCounter : public QObject
{
public:
    qint64 paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        paints += event->type() == QEvent::Paint;
        return false;
    }
};

// One judgement edit as the window answers it: the matrix recomputes, the
// grid is refilled and ruled, and every cell is painted again. range(0) is
// the matrix's rows (n + 3 cells each way).
void rebuildAndPaint(benchmark::State &state)
{
    GridOwnerFake owner(judgedDocument(int(state.range(0))));
    owner.grid->resize(1600, 1000);
    QImage target(owner.grid->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        owner.current->makeDirty();
        owner.updateMatrix();
        owner.grid->render(&target);
    }
}

// The same without the recomputation: a rename, a selection or a scroll.
void refillAndPaint(benchmark::State &state)
{
    GridOwnerFake owner(judgedDocument(int(state.range(0))));
    owner.grid->resize(1600, 1000);
    QImage target(owner.grid->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        owner.updateMatrix();
        owner.grid->render(&target);
    }
}

// The grid's own share: painting every cell of a filled 50-row grid.
void paintOnly(benchmark::State &state)
{
    GridOwnerFake owner(judgedDocument(int(state.range(0))));
    owner.grid->resize(1600, 1000);
    QImage target(owner.grid->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state)
        owner.grid->render(&target);
}

// Pointer moves that stay inside one cell: the owner describes the cell once
// and nothing is repainted.
void hoverInOneCell(benchmark::State &state)
{
    GridOwnerFake owner(judgedDocument(50));
    owner.show(1600, 1000);
    QCoreApplication::processEvents();
    PaintCounter counter;
    owner.viewport()->installEventFilter(&counter);
    const QPoint centre = owner.cellCentre(3, 4);
    int step = 0;
    for (auto _ : state) {
        const QPointF position(centre.x() + (step++ % 20) - 10, centre.y());
        QMouseEvent move(QEvent::MouseMove, position, owner.viewport()->mapToGlobal(position), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(owner.viewport(), &move);
    }
    QCoreApplication::processEvents();
    state.counters["descriptions"] = owner.describeCount;
    state.counters["paints"] = double(counter.paints);
}

} // namespace

BENCHMARK(rebuildAndPaint)->Arg(4)->Arg(50)->Unit(benchmark::kMillisecond);
BENCHMARK(refillAndPaint)->Arg(50)->Unit(benchmark::kMillisecond);
BENCHMARK(paintOnly)->Arg(50)->Unit(benchmark::kMillisecond);
BENCHMARK(hoverInOneCell)->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv)
{
    return runWidgetBenchmarks(argc, argv, [] { ZIVUtilities::initialize(); });
}
