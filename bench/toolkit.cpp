#include "iconbevelbutton.h"
#include "listbox.h"
#include "qsmiscui.h"
#include "zivutilities.h"

#include <QApplication>
#include <QPainter>

#include "widgetbenchmarks.h"

#include <benchmark/benchmark.h>

namespace {

using ZIVUtilities::ListboxCellSide;

// A comparison grid of a matrix with n rows: n + 3 rows and columns, filled
// and ruled the way the document window does it.
void fillGrid(ListBox &grid, int n)
{
    const int size = n + 3;
    grid.setColumnCount(size);
    grid.setRowCount(size);
    grid.setDefaultRowHeight(24);
    for (int column = 0; column < size; ++column)
        grid.setColumnWidth(column, column == 0 || column == size - 1 ? 300 : 100);
    for (int row = 0; row < size; ++row) {
        for (int column = 0; column < size; ++column)
            grid.setCellText(row, column, QStringLiteral("%1").arg(row * column));
        ZIVUtilities::adornListboxRow(&grid, row, ListboxCellSide::Bottom, 2, 0, -1);
    }
    for (int column = 1; column <= n; ++column)
        ZIVUtilities::adornListboxCol(&grid, column, ListboxCellSide::Right, 2, 0, n);
}

// Cleaning the grid before every refill; range(0) is the matrix's rows.
void cleanGrid(benchmark::State &state)
{
    ListBox grid;
    fillGrid(grid, int(state.range(0)));
    for (auto _ : state)
        ZIVUtilities::cleanListbox(&grid);
    state.SetItemsProcessed(state.iterations() * grid.rowCount() * grid.columnCount());
}

// Clean, refill and rule: what one updateMatrix costs in the list box.
void refillGrid(benchmark::State &state)
{
    ListBox grid;
    const int n = int(state.range(0));
    fillGrid(grid, n);
    for (auto _ : state) {
        ZIVUtilities::cleanListbox(&grid);
        fillGrid(grid, n);
    }
}

// Painting every visible cell of a full-screen grid through the paint steps.
void paintGrid(benchmark::State &state)
{
    ListBox grid;
    grid.resize(1600, 1000);
    fillGrid(grid, int(state.range(0)));
    QImage target(grid.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state)
        grid.render(&target);
}

// Label trimming measures text on the scratch picture at every call.
void stringWidth(benchmark::State &state)
{
    const QString text = QStringLiteral("A criterion with a fairly ordinary name");
    for (auto _ : state)
        benchmark::DoNotOptimize(QSMisc::getStringWidth(QStringLiteral("DejaVu Sans"), 12, text));
}

// Greying a two-density button icon, once per button.
void greyIcon(benchmark::State &state)
{
    QIcon icon;
    QImage standard(16, 16, QImage::Format_ARGB32);
    standard.fill(Qt::black);
    QImage sharp(32, 32, QImage::Format_ARGB32);
    sharp.fill(Qt::black);
    icon.addPixmap(QPixmap::fromImage(standard));
    QPixmap sharpPixmap = QPixmap::fromImage(sharp);
    sharpPixmap.setDevicePixelRatio(2.0);
    icon.addPixmap(sharpPixmap);
    for (auto _ : state)
        benchmark::DoNotOptimize(IconBevelButton::createDisabledIcon(icon));
}

} // namespace

BENCHMARK(cleanGrid)->Arg(4)->Arg(50)->Unit(benchmark::kMicrosecond);
BENCHMARK(refillGrid)->Arg(4)->Arg(50)->Unit(benchmark::kMicrosecond);
BENCHMARK(paintGrid)->Arg(4)->Arg(50)->Unit(benchmark::kMillisecond);
BENCHMARK(stringWidth)->Unit(benchmark::kMicrosecond);
BENCHMARK(greyIcon)->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv)
{
    return runWidgetBenchmarks(argc, argv);
}
