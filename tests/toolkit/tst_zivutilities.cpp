/*
 * Qt Test cases for the ZIVUtilities helpers: border styling of ListBox rows and columns, cleaning
 * a ListBox, building menu items, rotating images, numbering untitled items and rejecting null
 * arguments. Each *_data function fills a table, and QTest runs the test of the same name once per
 * row, reading the columns back with QFETCH. The cellsWith helper turns a list's border state on
 * one edge into "row,column" strings, so expected cells compare as plain string lists.
 * untitledNumbers expects the counter to start at 1, and it is the only test that draws from it.
 */
#include "errors.h"
#include "listbox.h"
#include "zivutilities.h"

#include <QMenu>
#include <QSignalSpy>
#include <QtTest>

using ZIVUtilities::ListboxCellSide;

namespace {

// The cells of the list whose given side has the style, as "row,column".
QStringList cellsWith(const ListBox &list, Qt::Edge side, int style)
{
    QStringList cells;
    // The scan goes row by row, then column by column, so every expected list in the data tables
    // must be written in that order.
    for (int row = 0; row < list.rowCount(); ++row) {
        for (int column = 0; column < list.columnCount(); ++column) {
            if (list.cellBorder(row, column, side) == style)
                cells.append(QStringLiteral("%1,%2").arg(row).arg(column));
        }
    }
    return cells;
}

} // namespace

class TestZIVUtilities : public QObject
{
    Q_OBJECT

private slots:
    void adornRow_data();
    void adornRow();
    void adornCol_data();
    void adornCol();
    void adornOutsideTheList();
    void cleanLargeGrid();
    void cleanEmptyList();
    void menuItems();
    void rotatePicture_data();
    void rotatePicture();
    void untitledNumbers();
    void missingObjects();
};

void TestZIVUtilities::adornRow_data()
{
    QTest::addColumn<int>("side");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("last");
    QTest::addColumn<int>("edge");
    QTest::addColumn<QStringList>("cells");

    // In these rows side 0 to 3 maps to the left, top, right and bottom edges. A last of -1 runs
    // to the final column, so row 2 gets the style in all 5 columns, 0 through 4.
    QTest::newRow("whole row, bottom") << 3 << 0 << -1 << int(Qt::BottomEdge)
                                       << QStringList{"2,0", "2,1", "2,2", "2,3", "2,4"};
    QTest::newRow("middle, left") << 0 << 1 << 3 << int(Qt::LeftEdge) << QStringList{"2,1", "2,2", "2,3"};
    QTest::newRow("one cell, top") << 1 << 4 << 4 << int(Qt::TopEdge) << QStringList{"2,4"};
    QTest::newRow("right side") << 2 << 0 << 0 << int(Qt::RightEdge) << QStringList{"2,0"};
    // When first is past last, no cell changes and nothing is thrown.
    QTest::newRow("first past last") << 3 << 3 << 2 << int(Qt::BottomEdge) << QStringList{};
    // Side values outside 0 to 3 change no border and do not throw.
    QTest::newRow("side 4 ignored") << 4 << 0 << -1 << int(Qt::BottomEdge) << QStringList{};
    QTest::newRow("side -1 ignored") << -1 << 0 << -1 << int(Qt::LeftEdge) << QStringList{};
}

void TestZIVUtilities::adornRow()
{
    QFETCH(int, side);
    QFETCH(int, first);
    QFETCH(int, last);
    QFETCH(int, edge);
    QFETCH(QStringList, cells);
    ListBox list;
    list.setColumnCount(5);
    list.setRowCount(4);
    // Only the edge named in the row is checked for style 4, so a stray border on another edge
    // would go unnoticed.
    ZIVUtilities::adornListboxRow(&list, 2, static_cast<ListboxCellSide>(side), 4, first, last);
    QCOMPARE(cellsWith(list, Qt::Edge(edge), 4), cells);
}

void TestZIVUtilities::adornCol_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("last");
    QTest::addColumn<QStringList>("cells");

    // Column 1 gets style 2 on its right edge; with last -1 that covers every row.
    QTest::newRow("whole column") << 3 << 0 << -1 << QStringList{"0,1", "1,1", "2,1"};
    QTest::newRow("part") << 3 << 1 << 2 << QStringList{"1,1", "2,1"};
    // With zero rows, the whole-column range 0 to -1 marks nothing and does not throw.
    QTest::newRow("no rows") << 0 << 0 << -1 << QStringList{};
}

void TestZIVUtilities::adornCol()
{
    QFETCH(int, rows);
    QFETCH(int, first);
    QFETCH(int, last);
    QFETCH(QStringList, cells);
    ListBox list;
    list.setColumnCount(3);
    list.setRowCount(rows);
    ZIVUtilities::adornListboxCol(&list, 1, ListboxCellSide::Right, 2, first, last);
    QCOMPARE(cellsWith(list, Qt::RightEdge, 2), cells);
}

void TestZIVUtilities::adornOutsideTheList()
{
    ListBox list;
    list.setColumnCount(2);
    list.setRowCount(2);
    // Row 5 of a 2-row list, a last column of 7 in a 2-column list, and a last index of 2^40,
    // which does not fit in an int, are all expected to raise OutOfBoundsException.
    QVERIFY_THROWS_EXCEPTION(OutOfBoundsException,
                             ZIVUtilities::adornListboxRow(&list, 5, ListboxCellSide::Top, 2, 0, -1));
    QVERIFY_THROWS_EXCEPTION(OutOfBoundsException,
                             ZIVUtilities::adornListboxRow(&list, 0, ListboxCellSide::Top, 2, 0, 7));
    QVERIFY_THROWS_EXCEPTION(OutOfBoundsException,
                             ZIVUtilities::adornListboxCol(&list, 0, ListboxCellSide::Top, 2, 0, qint64(1) << 40));
}

// The window cleans the comparison grid before every refill; a 50-row matrix
// makes a 53 × 53 grid.
void TestZIVUtilities::cleanLargeGrid()
{
    ListBox list;
    list.setColumnCount(53);
    list.setRowCount(53);
    for (int row = 0; row < 53; ++row) {
        for (int column = 0; column < 53; ++column) {
            list.setCellText(row, column, QStringLiteral("x"));
            list.setCellBold(row, column, (row + column) % 2 == 0);
            list.setCellItalic(row, column, row % 3 == 0);
            list.setCellAlignment(row, column, Qt::AlignHCenter);
        }
        ZIVUtilities::adornListboxRow(&list, row, ListboxCellSide::Bottom, 2, 0, -1);
        ZIVUtilities::adornListboxRow(&list, row, ListboxCellSide::Left, 4, 0, -1);
    }
    // The spy counts dataChanged emissions, so the test requires the clean to reset all 2809 cells
    // without emitting any.
    QSignalSpy changed(list.model(), &QAbstractItemModel::dataChanged);
    ZIVUtilities::cleanListbox(&list);
    QCOMPARE(changed.count(), 0);
    // Each of the four edges must read BorderNone on all 53 × 53 = 2809 cells, including top and
    // right, which were never set.
    for (Qt::Edge side : {Qt::LeftEdge, Qt::TopEdge, Qt::RightEdge, Qt::BottomEdge})
        QCOMPARE(cellsWith(list, side, ListBox::BorderNone).size(), 53 * 53);
    for (int row = 0; row < 53; ++row) {
        for (int column = 0; column < 53; ++column) {
            QVERIFY(list.cellText(row, column).isEmpty());
            QVERIFY(!list.cellBold(row, column));
            QVERIFY(!list.cellItalic(row, column));
            // Alignment must go back to the empty flag set, not stay at the AlignHCenter set
            // above.
            QCOMPARE(list.cellAlignment(row, column), Qt::Alignment());
        }
    }
}

void TestZIVUtilities::cleanEmptyList()
{
    ListBox list;
    list.setColumnCount(4);
    // Cleaning clears cell contents but keeps the list's size: zero rows stay zero and the 4
    // columns remain.
    ZIVUtilities::cleanListbox(&list);
    QCOMPARE(list.rowCount(), 0);
    QCOMPARE(list.columnCount(), 4);
}

void TestZIVUtilities::menuItems()
{
    QMenu menu;
    // addMenuItem appends actions in call order and stores the number in the action's data.
    QAction *scale = ZIVUtilities::addMenuItem(&menu, QStringLiteral("3 - Moderate Importance"), 3);
    // A "-" text becomes a separator, and when no number is given its data stays an invalid
    // QVariant.
    QAction *line = ZIVUtilities::addMenuItem(&menu, QStringLiteral("-"));
    QAction *invert = ZIVUtilities::addMenuItem(&menu, QStringLiteral("Invert"), 10);
    QCOMPARE(menu.actions(), (QList<QAction *>{scale, line, invert}));
    QCOMPARE(scale->text(), QStringLiteral("3 - Moderate Importance"));
    QCOMPARE(scale->data().toInt(), 3);
    QVERIFY(line->isSeparator());
    QVERIFY(!line->data().isValid());
    QCOMPARE(invert->data().toInt(), 10);
    QVERIFY(!invert->isSeparator());
}

void TestZIVUtilities::rotatePicture_data()
{
    QTest::addColumn<double>("angle");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QPoint>("redAt");
    QTest::addColumn<QPoint>("blueAt");

    // Source: 4 × 2, red in the left half, blue in the right half.
    QTest::newRow("quarter turn back") << -90.0 << QSize(2, 4) << QPoint(0, 3) << QPoint(0, 0);
    // Trace: red fills columns 0 and 1, so a quarter turn puts red in the top row (0,0) and blue
    // in the bottom row (0,3), while -90 does the reverse.
    QTest::newRow("quarter turn") << 90.0 << QSize(2, 4) << QPoint(0, 0) << QPoint(0, 3);
    QTest::newRow("half turn") << 180.0 << QSize(4, 2) << QPoint(3, 0) << QPoint(0, 0);
    QTest::newRow("no turn") << 0.0 << QSize(4, 2) << QPoint(0, 0) << QPoint(3, 1);
}

void TestZIVUtilities::rotatePicture()
{
    QFETCH(double, angle);
    QFETCH(QSize, size);
    QFETCH(QPoint, redAt);
    QFETCH(QPoint, blueAt);
    QImage source(4, 2, QImage::Format_RGB32);
    source.fill(Qt::blue);
    for (int y = 0; y < 2; ++y) {
        source.setPixelColor(0, y, Qt::red);
        source.setPixelColor(1, y, Qt::red);
    }
    // The copy is taken before the call, so the final compare proves rotatePicture left its input
    // unchanged.
    const QImage before = source.copy();
    const QImage turned = ZIVUtilities::rotatePicture(source, angle);
    QCOMPARE(turned.size(), size);
    QCOMPARE(turned.pixelColor(redAt), QColor(Qt::red));
    QCOMPARE(turned.pixelColor(blueAt), QColor(Qt::blue));
    QCOMPARE(source, before);
}

void TestZIVUtilities::untitledNumbers()
{
    // The counter is shared across the process and each call returns the next number as text,
    // starting at 1.
    QCOMPARE(ZIVUtilities::getUntitledNumber(), QStringLiteral("1"));
    QCOMPARE(ZIVUtilities::getUntitledNumber(), QStringLiteral("2"));
    QCOMPARE(ZIVUtilities::getUntitledNumber(), QStringLiteral("3"));
}

void TestZIVUtilities::missingObjects()
{
    QVERIFY_THROWS_EXCEPTION(NilObjectException, ZIVUtilities::addMenuItem(nullptr, QStringLiteral("Invert"), 10));
    QVERIFY_THROWS_EXCEPTION(NilObjectException,
                             ZIVUtilities::adornListboxRow(nullptr, 0, ListboxCellSide::Top, 2, 0, -1));
    QVERIFY_THROWS_EXCEPTION(NilObjectException,
                             ZIVUtilities::adornListboxCol(nullptr, 0, ListboxCellSide::Top, 2, 0, -1));
    QVERIFY_THROWS_EXCEPTION(NilObjectException, ZIVUtilities::cleanListbox(nullptr));
    // A null QImage counts as a missing object and raises NilObjectException, just as a null
    // pointer does.
    QVERIFY_THROWS_EXCEPTION(NilObjectException, ZIVUtilities::rotatePicture(QImage(), -90));
}

// QTEST_MAIN supplies main and the application object that QMenu and ListBox need when widgets are
// linked.
QTEST_MAIN(TestZIVUtilities)
#include "tst_zivutilities.moc"
