#include "linkgrid.h"
#include "linkgridnode.h"
#include "linkgridscrollbar.h"

#include <QApplication>

#include "widgetbenchmarks.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// A navigation grid as the document window builds it, 400 × 600 with its two
// bars, holding one tree of 501 nodes: a root, 10 matrices under it, 7 under
// each of those and 6 under each of those.
struct Navigator
{
    LinkGrid grid;
    LinkGridScrollbar *vbar = new LinkGridScrollbar(&grid);
    LinkGridScrollbar *hbar = new LinkGridScrollbar(&grid);
    qint64 nodes = 0;

    Navigator()
    {
        grid.resize(400, 600);
        grid.setVItemIndent(5);
        grid.setHItemIndent(10);
        grid.setNameWidth(100);
        grid.setRowHeight(40);
        grid.setColumnSpace(180);
        grid.setAlwaysSelect(true);
        vbar->setGeometry(0, 0, 16, 100);
        vbar->open();
        hbar->setGeometry(0, 0, 100, 16);
        hbar->open();
        grid.onGetVerticalScrollbar([this] { return vbar; });
        grid.onGetHorizontalScrollbar([this] { return hbar; });
        grid.open();

        qint64 id = 0;
        LinkGridNode *root = grid.createNewTree(id++, QStringLiteral("Main"));
        ++nodes;
        for (int i = 0; i < 10; ++i) {
            LinkGridNode *criterion = grid.addNode(root, id++, QStringLiteral("Criterion %1").arg(i));
            ++nodes;
            for (int j = 0; j < 7; ++j) {
                LinkGridNode *sub = grid.addNode(criterion, id++, QStringLiteral("Sub-criterion %1.%2").arg(i).arg(j));
                ++nodes;
                for (int k = 0; k < 6; ++k) {
                    grid.addNode(sub, id++, QStringLiteral("Detail %1.%2.%3").arg(i).arg(j).arg(k));
                    ++nodes;
                }
            }
        }
        grid.updateDisplay(true);
        // Somewhere in the middle of the trees, as a user would look at them.
        grid.scrollTo(200, 4000);
    }
};

// The layout pass alone over the whole tree.
void layout(benchmark::State &state)
{
    Navigator navigator;
    LinkGridNode *root = navigator.grid.getRoot(0);
    for (auto _ : state) {
        qint64 span = 0;
        qint64 widestX = 0;
        root->adjustLayout(0, navigator.grid.columnSpace(), navigator.grid.rowHeight(), 0, span, widestX);
        root->centerParent(0);
        benchmark::DoNotOptimize(span);
    }
    state.SetItemsProcessed(state.iterations() * navigator.nodes);
}

// A redraw of the picture with the last layout: a change of selection or a
// scroll step.
void redraw(benchmark::State &state)
{
    Navigator navigator;
    for (auto _ : state)
        navigator.grid.updateDisplay(false);
    state.SetItemsProcessed(state.iterations() * navigator.nodes);
}

// A redraw with a new layout: nodes added or removed, a branch shown or hidden.
void layoutAndRedraw(benchmark::State &state)
{
    Navigator navigator;
    for (auto _ : state)
        navigator.grid.updateDisplay(true);
    state.SetItemsProcessed(state.iterations() * navigator.nodes);
}

} // namespace

BENCHMARK(layout)->Unit(benchmark::kMicrosecond);
BENCHMARK(redraw)->Unit(benchmark::kMicrosecond);
BENCHMARK(layoutAndRedraw)->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv)
{
    return runWidgetBenchmarks(argc, argv);
}
