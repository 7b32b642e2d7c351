/*
 * Exercises ListBox through its public calls, through real paints made with grab(), and through
 * simulated keys and mouse events. RecordingListBox overrides the two cell paint hooks to log
 * their order and the rectangles they receive, then hands each call back to the base class. fill
 * builds a grid whose texts name their own cells, so later checks can tell which cell a text came
 * from. ErrorCatcher replaces the unhandled-error handler for the length of one test and puts the
 * previous one back when it is destroyed. Tests that need focus, painting or input show the widget
 * and wait until it is exposed or active before they send anything.
 */
#include "errors.h"
#include "listbox.h"
#include "unhandlederror.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPainter>
#include <QVBoxLayout>
#include <QScrollBar>
#include <QSignalSpy>
#include <QtTest>

namespace {

// A list box that records each paint step it is asked for.
class RecordingListBox : public ListBox
{
public:
    // One entry per hook call, either "background r,c" or "text r,c", in call order;
    // paintStepsInOrder expects each text entry to sit at the index right after its background
    // entry.
    QStringList steps;
    // Rectangles given to the background hook, one per call; only background calls add to it, so
    // its indexes do not line up with those of steps.
    QList<QRect> cells;

protected:
    // Logs the call and then delegates, so the list still paints the cell and the hook returns the
    // base class's answer.
    bool cellBackgroundPaintEvent(QPainter &painter, int row, int column, const QRect &cell) override
    {
        steps.append(QStringLiteral("background %1,%2").arg(row).arg(column));
        cells.append(cell);
        return ListBox::cellBackgroundPaintEvent(painter, row, column, cell);
    }
    bool cellTextPaintEvent(QPainter &painter, int row, int column, const QRect &cell, int x, int y) override
    {
        steps.append(QStringLiteral("text %1,%2").arg(row).arg(column));
        return ListBox::cellTextPaintEvent(painter, row, column, cell, x, y);
    }
};

// Makes a shown list of rows × columns with "r,c" texts.
void fill(ListBox &list, int rows, int columns)
{
    list.setColumnCount(columns);
    list.setRowCount(rows);
    // For example, fill(list, 3, 2) leaves six cells holding "0,0" through "2,1"; tests rely on
    // each text naming its own cell.
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column)
            list.setCellText(row, column, QStringLiteral("%1,%2").arg(row).arg(column));
    }
}

// Reads column 0 of every row from top to bottom, giving an empty list when there are no rows;
// dragReorder compares this against the expected row order.
QStringList firstColumn(const ListBox &list)
{
    QStringList texts;
    for (int row = 0; row < list.rowCount(); ++row)
        texts.append(list.cellText(row, 0));
    return texts;
}

// Captures what reaches the unhandled-error boundary during a test.
class ErrorCatcher
{
public:
    // setHandler returns the handler it replaces, and that one is kept in m_previous; the new
    // handler captures this, which is why the destructor must put the old one back before the
    // catcher goes away.
    ErrorCatcher()
        : m_previous(UnhandledError::setHandler(
              [this](std::exception_ptr error) { descriptions.append(UnhandledError::describe(error)); }))
    {
    }
    ~ErrorCatcher() { UnhandledError::setHandler(m_previous); }
    // One entry per error that reaches the handler, in the text that UnhandledError::describe
    // gives for it.
    QStringList descriptions;

private:
    UnhandledError::Handler m_previous;
};

} // namespace

// QtTest runs every private slot as a test case; each slot ending in _data fills the rows that its
// companion slot reads with QFETCH.
class TestListBox : public QObject
{
    Q_OBJECT

private slots:
    void returnWhoseHandlerTakesTheFocus();
    void cellsOutsideTheListThrow_data();
    void cellsOutsideTheListThrow();
    void cellStateReadsBack();
    void tagsTravelWithTheirRow();
    void resetAllCellsSendsNoCellSignals();
    void selection();
    void scrollPositions();
    void paintStepsInOrder();
    void emptyRowsBelowGetBackgroundOnly();
    void textColourGoesWithItsBackground_data();
    void textColourGoesWithItsBackground();
    void thickBorderIsDrawn();
    void longTextStaysInItsCell_data();
    void longTextStaysInItsCell();
    void editorTextIsInCellWhenLostFocusRuns_data();
    void editorTextIsInCellWhenLostFocusRuns();
    void userEditsOnlyEditableColumns();
    void tabMovesTheEditToEditableCells_data();
    void tabMovesTheEditToEditableCells();
    void typingReportsTextChange();
    void tabMovesTheFocusOn_data();
    void tabMovesTheFocusOn();
    void editorKeepsOneLine_data();
    void editorKeepsOneLine();
    void clickHandlerSwallowsPress();
    void dragReorder_data();
    void dragReorder();
    void dragReorderHandlerMovesItself();
    void handlerExceptionStopsAtBoundary();
};

void TestListBox::cellsOutsideTheListThrow_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");

    // Against the 3×2 grid, each row is one step off the grid: row 3 is one past the last row 2,
    // and column 2 is one past the last column 1.
    QTest::newRow("row below") << 3 << 0;
    QTest::newRow("negative row") << -1 << 0;
    QTest::newRow("column right") << 0 << 2;
    QTest::newRow("negative column") << 0 << -1;
}

void TestListBox::cellsOutsideTheListThrow()
{
    QFETCH(int, row);
    QFETCH(int, column);
    ListBox list;
    fill(list, 3, 2);
    // All four accessors must throw rather than clamp the index, and the counts checked afterwards
    // show the failed calls did not grow the grid.
    QVERIFY_THROWS_EXCEPTION(OutOfBoundsException, list.cellText(row, column));
    QVERIFY_THROWS_EXCEPTION(OutOfBoundsException, list.setCellText(row, column, QStringLiteral("x")));
    QVERIFY_THROWS_EXCEPTION(OutOfBoundsException, list.setCellBorder(row, column, Qt::TopEdge, 2));
    QVERIFY_THROWS_EXCEPTION(OutOfBoundsException, list.editCell(row, column));
    QCOMPARE(list.rowCount(), 3);
    QCOMPARE(list.columnCount(), 2);
}

void TestListBox::cellStateReadsBack()
{
    ListBox list;
    fill(list, 2, 2);
    // Untouched cells report the defaults.
    QCOMPARE(list.cellBorder(1, 1, Qt::LeftEdge), int(ListBox::BorderDefault));
    QVERIFY(!list.cellBold(1, 1));
    QCOMPARE(list.cellAlignment(1, 1), Qt::Alignment());
    // A fresh cell has an empty alignment while its column starts at AlignLeft, so the two are
    // stored apart.
    QCOMPARE(list.columnAlignment(1), Qt::Alignment(Qt::AlignLeft));

    list.setCellBorder(1, 1, Qt::LeftEdge, ListBox::BorderThickSolid);
    list.setCellBorder(1, 1, Qt::BottomEdge, ListBox::BorderDoubleThinSolid);
    list.setCellBold(1, 1, true);
    list.setCellItalic(1, 0, true);
    list.setCellAlignment(0, 1, Qt::AlignRight);
    list.setColumnAlignment(1, Qt::AlignHCenter);

    QCOMPARE(list.cellBorder(1, 1, Qt::LeftEdge), int(ListBox::BorderThickSolid));
    QCOMPARE(list.cellBorder(1, 1, Qt::BottomEdge), int(ListBox::BorderDoubleThinSolid));
    // Setting the left and bottom edges of (1,1) leaves its top edge, and the left edge of (0,1),
    // at the default.
    QCOMPARE(list.cellBorder(1, 1, Qt::TopEdge), int(ListBox::BorderDefault));
    QCOMPARE(list.cellBorder(0, 1, Qt::LeftEdge), int(ListBox::BorderDefault));
    QVERIFY(list.cellBold(1, 1));
    QVERIFY(!list.cellItalic(1, 1));
    QVERIFY(list.cellItalic(1, 0));
    QCOMPARE(list.cellAlignment(0, 1), Qt::Alignment(Qt::AlignRight));
    QCOMPARE(list.columnAlignment(1), Qt::Alignment(Qt::AlignHCenter));
    // The formatting calls above leave the cell's text untouched.
    QCOMPARE(list.cellText(1, 1), QStringLiteral("1,1"));
}

void TestListBox::tagsTravelWithTheirRow()
{
    ListBox list;
    list.setColumnCount(1);
    list.addRow(QStringLiteral("a"));
    list.addRow(QStringLiteral("b"));
    list.setRowTag(1, 42);
    list.setCellTag(1, 0, QStringLiteral("cell b"));
    // Inserting at 0 pushes "b" from row 1 to row 2, and both its row tag and its cell tag move
    // with it; the new row 0 has an invalid tag.
    list.insertListRow(0);
    QCOMPARE(list.rowCount(), 3);
    QCOMPARE(list.cellText(2, 0), QStringLiteral("b"));
    QCOMPARE(list.rowTag(2), QVariant(42));
    QCOMPARE(list.cellTag(2, 0), QVariant(QStringLiteral("cell b")));
    QVERIFY(!list.rowTag(0).isValid());
    // With three rows, index 5 is past the end and must throw.
    QVERIFY_THROWS_EXCEPTION(OutOfBoundsException, list.insertListRow(5));
    list.deleteAllRows();
    QCOMPARE(list.rowCount(), 0);
    // deleteAllRows removes the rows but keeps the column count.
    QCOMPARE(list.columnCount(), 1);
}

// A big grid is cleaned before every refill: one repaint, no cell-by-cell
// change notifications, and the tags the window keeps survive.
void TestListBox::resetAllCellsSendsNoCellSignals()
{
    ListBox list;
    // 53 × 53 makes 2809 cells, and the two spies watch both the model's dataChanged and the
    // widget's itemChanged.
    fill(list, 53, 53);
    list.setCellTag(52, 52, 7);
    list.setCellBold(3, 4, true);
    list.setCellAlignment(5, 6, Qt::AlignRight);
    list.setCellBorder(7, 8, Qt::RightEdge, ListBox::BorderThickSolid);

    QSignalSpy changed(list.model(), &QAbstractItemModel::dataChanged);
    QSignalSpy itemChanged(&list, &QTableWidget::itemChanged);
    list.resetAllCells();
    QCOMPARE(changed.count(), 0);
    QCOMPARE(itemChanged.count(), 0);

    for (int row = 0; row < 53; ++row) {
        for (int column = 0; column < 53; ++column) {
            QVERIFY(list.cellText(row, column).isEmpty());
            QVERIFY(!list.cellBold(row, column));
            QCOMPARE(list.cellAlignment(row, column), Qt::Alignment());
            for (Qt::Edge side : {Qt::LeftEdge, Qt::TopEdge, Qt::RightEdge, Qt::BottomEdge})
                QCOMPARE(list.cellBorder(row, column, side), int(ListBox::BorderNone));
        }
    }
    // The tag survives the reset even though text and formatting are cleared.
    QCOMPARE(list.cellTag(52, 52), QVariant(7));
}

void TestListBox::selection()
{
    ListBox list;
    fill(list, 4, 2);
    // Nothing is selected at first, so the index is -1 and the count is 0.
    QCOMPARE(list.listIndex(), -1);
    QCOMPARE(list.selCount(), 0);
    QSignalSpy changed(&list, &QTableWidget::itemSelectionChanged);
    list.setListIndex(2);
    QCOMPARE(list.listIndex(), 2);
    QVERIFY(list.isRowSelected(2));
    QVERIFY(!list.isRowSelected(1));
    QCOMPARE(list.selCount(), 1);
    // Checked with >= rather than == because one change may emit the signal more than once.
    QVERIFY(changed.count() >= 1);
    // Index 9 is past the four rows; it clears the selection instead of throwing, and out-of-range
    // rows, 9 or -3, simply read as not selected.
    list.setListIndex(9);
    QCOMPARE(list.listIndex(), -1);
    QVERIFY(!list.isRowSelected(9));
    QVERIFY(!list.isRowSelected(-3));

    list.setSelectionMode(QAbstractItemView::MultiSelection);
    list.setRowSelected(3, true);
    list.setRowSelected(1, true);
    QCOMPARE(list.selCount(), 2);
    // With rows 3 and 1 selected, listIndex gives 1, and once row 1 is cleared it falls back to 3.
    QCOMPARE(list.listIndex(), 1);
    list.setRowSelected(1, false);
    QCOMPARE(list.listIndex(), 3);
}

// The vertical position counts rows, the horizontal one pixels.
void TestListBox::scrollPositions()
{
    ListBox list;
    // Thirty rows of 20 make 600 pixels and four columns of 150 also make 600, both beyond the 200
    // × 100 widget, so both scrollbars have room to move.
    list.resize(200, 100);
    list.setDefaultRowHeight(20);
    fill(list, 30, 4);
    for (int column = 0; column < 4; ++column)
        list.setColumnWidth(column, 150);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    list.setScrollPosition(5);
    QCOMPARE(list.scrollPosition(), 5);
    // A vertical position of 5 puts row 5 at the top, while an X of 37 shifts column 0 to -37
    // pixels.
    QCOMPARE(list.rowAt(0), 5);
    list.setScrollPositionX(37);
    QCOMPARE(list.scrollPositionX(), 37);
    QCOMPARE(list.columnViewportPosition(0), -37);
}

void TestListBox::paintStepsInOrder()
{
    RecordingListBox list;
    // 3 × 24 + 4 = 76 leaves room for the two filled rows and one more; grab() paints without the
    // widget being shown.
    list.resize(220, 3 * 24 + 4);
    list.setDefaultRowHeight(24);
    fill(list, 2, 2);
    list.setColumnWidth(0, 100);
    list.setColumnWidth(1, 60);
    list.grab();

    QVERIFY(!list.steps.isEmpty());
    // Every cell's background comes right before its text.
    for (int row = 0; row < 2; ++row) {
        for (int column = 0; column < 2; ++column) {
            const int background = list.steps.indexOf(QStringLiteral("background %1,%2").arg(row).arg(column));
            QVERIFY(background >= 0);
            // QStringList::value gives an empty string past the end, so a background logged as the
            // very last step fails the comparison instead of reading out of range.
            QCOMPARE(list.steps.value(background + 1), QStringLiteral("text %1,%2").arg(row).arg(column));
        }
    }
    // The hooks work in the cell's own coordinates.
    QVERIFY(list.cells.contains(QRect(0, 0, 100, 24)));
    // The 60 × 24 rectangle comes from column 1, but it too starts at 0,0.
    QVERIFY(list.cells.contains(QRect(0, 0, 60, 24)));
}

void TestListBox::emptyRowsBelowGetBackgroundOnly()
{
    RecordingListBox list;
    // The 100-pixel height holds one filled row of 20 and empty space below it; the hook must be
    // asked for backgrounds of rows 1 and 2 there, but never for their text.
    list.resize(200, 5 * 20);
    list.setDefaultRowHeight(20);
    fill(list, 1, 1);
    list.setColumnWidth(0, 150);
    list.grab();
    QVERIFY(list.steps.contains(QStringLiteral("background 1,0")));
    QVERIFY(list.steps.contains(QStringLiteral("background 2,0")));
    QVERIFY(!list.steps.contains(QStringLiteral("text 1,0")));
}

void TestListBox::textColourGoesWithItsBackground_data()
{
    QTest::addColumn<QColor>("ground");
    QTest::addColumn<bool>("selected");
    QTest::addColumn<QString>("text");

    // An invalid ground: the hook leaves the palette's background.
    QTest::newRow("palette's background") << QColor() << false << "Text";
    QTest::newRow("palette's selection") << QColor() << true << "HighlightedText";
    // Light fills expect black text and the near-black fill expects white, whatever the palette's
    // own Text colour.
    QTest::newRow("light grey") << QColor(0xDB, 0xDB, 0xDB) << false << "black";
    QTest::newRow("pale cyan") << QColor(0xEE, 0xFF, 0xFE) << false << "black";
    QTest::newRow("near black") << QColor(0x2a, 0x2a, 0x2a) << false << "white";
    // A fill on a selected row still picks its text colour by the fill, not by HighlightedText.
    QTest::newRow("fill on a selected row") << QColor(0xB4, 0xD5, 0xFF) << true << "black";
}

// A hook that fills a cell with a colour of its own gets the text colour that
// reads on it, whatever the palette; a cell on the palette's background or
// selection gets the palette's text colour for it.
void TestListBox::textColourGoesWithItsBackground()
{
    QFETCH(QColor, ground);
    QFETCH(bool, selected);
    QFETCH(QString, text);

    ListBox list;
    QPalette palette = list.palette();
    // Both the Active and the Inactive groups are set, so the colours hold whichever group the
    // paint ends up using.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::Base, QColor(0x2a, 0x2a, 0x2a));
        palette.setColor(group, QPalette::Text, QColor(0xF0, 0xF0, 0xF0));
        palette.setColor(group, QPalette::Highlight, QColor(0x2a, 0x82, 0xda));
        palette.setColor(group, QPalette::HighlightedText, QColor(0x10, 0x10, 0x10));
    }
    list.setPalette(palette);
    // Maps the row's name for the text colour to the colour the pen must carry.
    const QMap<QString, QColor> expected{
        {QStringLiteral("Text"), QColor(0xF0, 0xF0, 0xF0)},
        {QStringLiteral("HighlightedText"), QColor(0x10, 0x10, 0x10)},
        {QStringLiteral("black"), QColor(Qt::black)},
        {QStringLiteral("white"), QColor(Qt::white)},
    };
    list.resize(200, 60);
    fill(list, 1, 1);
    list.setColumnWidth(0, 150);
    list.setRowSelected(0, selected);
    // Returning false leaves the background to the list; after fillCellBackground it returns true
    // to show the cell is already painted.
    list.setCellBackgroundPaintHandler([&](QPainter &painter, int row, int, const QRect &cell) {
        if (row != 0 || !ground.isValid())
            return false;
        list.fillCellBackground(painter, cell, ground);
        return true;
    });
    QColor pen;
    // Records the pen the list set for the text and returns false, so the list still draws the
    // text itself.
    list.setCellTextPaintHandler([&](QPainter &painter, int, int, const QRect &, int, int) {
        pen = painter.pen().color();
        return false;
    });
    list.grab();
    // If the text hook never ran, pen stays an invalid QColor and the comparison fails.
    QCOMPARE(pen, expected.value(text));
}

void TestListBox::thickBorderIsDrawn()
{
    ListBox list;
    // With no frame, image pixels match viewport pixels: row 0 covers y 0 to 19, so the thick
    // bottom edge must ink y 18 and 19 but not 17.
    list.setFrameShape(QFrame::NoFrame);
    list.resize(100, 40);
    list.setDefaultRowHeight(20);
    fill(list, 1, 1);
    list.setColumnWidth(0, 80);
    // The cell is left empty so that no glyph pixels can be taken for border ink.
    list.setCellText(0, 0, QString());
    list.setCellBorder(0, 0, Qt::BottomEdge, ListBox::BorderThickSolid);
    list.setCellBorder(0, 0, Qt::RightEdge, ListBox::BorderNone);
    const QImage shot = list.grab().toImage();
    QCOMPARE(shot.pixelColor(40, 19), QColor(Qt::black));
    QCOMPARE(shot.pixelColor(40, 18), QColor(Qt::black));
    QVERIFY(shot.pixelColor(40, 17) != QColor(Qt::black));
    // x 79 is the last pixel of the 80-wide column, and its right edge was set to BorderNone.
    QVERIFY(shot.pixelColor(79, 10) != QColor(Qt::black));
}

void TestListBox::longTextStaysInItsCell_data()
{
    QTest::addColumn<Qt::Alignment>("alignment");
    QTest::newRow("left") << Qt::Alignment(Qt::AlignLeft);
    QTest::newRow("centred") << Qt::Alignment(Qt::AlignHCenter);
    QTest::newRow("right") << Qt::Alignment(Qt::AlignRight);
}

// A text longer than its cell is drawn inside the cell's paddings, its end
// cut and marked with "…", whatever its alignment; the cells beside it stay
// clear.
void TestListBox::longTextStaysInItsCell()
{
    QFETCH(Qt::Alignment, alignment);
    ListBox list;
    list.setFrameShape(QFrame::NoFrame);
    // Grid, frame and borders are all turned off, so only text ink can differ from the background.
    list.setShowGrid(false);
    list.resize(300, 40);
    list.setDefaultRowHeight(20);
    fill(list, 1, 3);
    for (int column = 0; column < 3; ++column)
        list.setColumnWidth(column, 100);
    list.setCellText(0, 0, QString());
    list.setCellText(0, 2, QString());
    list.setColumnAlignment(1, alignment);
    for (int column = 0; column < 3; ++column)
        for (const Qt::Edge side : {Qt::TopEdge, Qt::LeftEdge, Qt::BottomEdge, Qt::RightEdge})
            list.setCellBorder(0, column, side, ListBox::BorderNone);
    const QString text = QStringLiteral("General condition of the buildings and grounds");
    list.setCellText(0, 1, text);

    // The elided string ends with U+2026, and what comes before it is a prefix of the full text.
    const QString shown = list.shownText(0, 1, QRect(0, 0, 100, 20), list.font());
    QVERIFY(shown.endsWith(QChar(0x2026)));
    QVERIFY(text.startsWith(shown.chopped(1)));

    const QImage shot = list.grab().toImage();
    // The background is sampled at 250,10, inside the empty third cell.
    const QColor background = shot.pixelColor(250, 10);
    QList<int> inked;
    // Each column of pixels that has any ink in y 0 to 19 is recorded once, so inked comes out in
    // ascending x.
    for (int x = 0; x < 300; ++x)
        for (int y = 0; y < 20; ++y)
            if (shot.pixelColor(x, y) != background) {
                inked << x;
                break;
            }
    QVERIFY(!inked.isEmpty());
    // The paddings are four pixels on either side.
    QVERIFY2(inked.first() >= 104 && inked.last() <= 195,
             qPrintable(QStringLiteral("ink from %1 to %2").arg(inked.first()).arg(inked.last())));
}

void TestListBox::editorTextIsInCellWhenLostFocusRuns_data()
{
    QTest::addColumn<bool>("byFocusChange");
    QTest::newRow("closed by the program") << false;
    QTest::newRow("focus moved away") << true;
}

void TestListBox::editorTextIsInCellWhenLostFocusRuns()
{
    QFETCH(bool, byFocusChange);
    QWidget window;
    // The list sits inside a window next to a line edit placed at y 150, giving the focus
    // somewhere to go.
    auto *list = new ListBox(&window);
    auto *other = new QLineEdit(&window);
    other->move(0, 150);
    fill(*list, 3, 2);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));

    QStringList seen;
    // The slot reads the cell while the signal is being delivered; "1,1=renamed" proves the
    // editor's text is already in the cell by then, on both paths, and that the signal comes only
    // once.
    connect(list, &ListBox::cellLostFocus, this, [&](int row, int column) {
        seen.append(QStringLiteral("%1,%2=%3").arg(row).arg(column).arg(list->cellText(row, column)));
    });
    QSignalSpy gotFocus(list, &ListBox::cellGotFocus);

    list->editCell(1, 1);
    QVERIFY(list->isEditing());
    QCOMPARE(list->editRow(), 1);
    QCOMPARE(list->editColumn(), 1);
    // Opening the editor reports cellGotFocus once.
    QCOMPARE(gotFocus.count(), 1);
    QCOMPARE(list->cellEditor()->text(), QStringLiteral("1,1"));
    list->cellEditor()->setText(QStringLiteral("renamed"));

    if (byFocusChange)
        other->setFocus();
    else
        list->closeCellEditor();

    QCOMPARE(seen, QStringList{QStringLiteral("1,1=renamed")});
    QVERIFY(!list->isEditing());
    QCOMPARE(list->editRow(), -1);
}

void TestListBox::userEditsOnlyEditableColumns()
{
    ListBox list;
    fill(list, 2, 2);
    list.setColumnEditable(0, true);
    list.show();
    QVERIFY(QTest::qWaitForWindowActive(&list));
    list.setFocus();

    list.setCurrentCell(0, 1);
    // F2 on (0,1) opens nothing because column 1 is not editable; on column 0 it opens the editor.
    QTest::keyClick(&list, Qt::Key_F2);
    QVERIFY(!list.isEditing());

    list.setCurrentCell(1, 0);
    QTest::keyClick(&list, Qt::Key_F2);
    QVERIFY(list.isEditing());
    QCOMPARE(list.editRow(), 1);
    QCOMPARE(list.editColumn(), 0);
    // Column 2 does not exist in a two-column list.
    QVERIFY_THROWS_EXCEPTION(OutOfBoundsException, list.setColumnEditable(2, true));
}

void TestListBox::tabMovesTheEditToEditableCells_data()
{
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("nextRow");
    QTest::addColumn<int>("nextColumn");

    // Column 0 is editable; Tab from cell (0, 0) goes on to the next cell.
    QTest::newRow("next cell not editable") << 2 << -1 << -1;
    // With one column there is no cell to the right, so Tab wraps to row 1, column 0.
    QTest::newRow("next cell editable") << 1 << 1 << 0;
}

// A program-opened editor may sit on any cell, but Tab from it is the user's
// move and only reaches editable columns; the edit it ends is committed.
void TestListBox::tabMovesTheEditToEditableCells()
{
    QFETCH(int, columns);
    QFETCH(int, nextRow);
    QFETCH(int, nextColumn);

    ListBox list;
    fill(list, 2, columns);
    list.setColumnEditable(0, true);
    list.show();
    QVERIFY(QTest::qWaitForWindowActive(&list));
    QStringList steps;
    connect(&list, &ListBox::cellLostFocus, this, [&](int row, int column) {
        steps.append(QStringLiteral("lost %1,%2 %3").arg(row).arg(column).arg(list.cellText(row, column)));
    });
    list.editCell(0, 0);
    // Connected only after editCell, so the got-focus report of the editor the program opened
    // stays out of steps.
    connect(&list, &ListBox::cellGotFocus, this,
            [&](int row, int column) { steps.append(QStringLiteral("got %1,%2").arg(row).arg(column)); });
    list.cellEditor()->setText(QStringLiteral("typed"));
    QTest::keyClick(list.cellEditor(), Qt::Key_Tab);

    // The edit that ends is reported before the next one begins.
    QStringList expected{QStringLiteral("lost 0,0 typed")};
    if (nextRow >= 0)
        expected << QStringLiteral("got %1,%2").arg(nextRow).arg(nextColumn);
    QCOMPARE(steps, expected);
    QCOMPARE(list.isEditing(), nextRow >= 0);
    QCOMPARE(list.editRow(), nextRow);
    QCOMPARE(list.editColumn(), nextColumn);
}

void TestListBox::typingReportsTextChange()
{
    ListBox list;
    fill(list, 2, 1);
    list.show();
    QVERIFY(QTest::qWaitForWindowActive(&list));
    QSignalSpy changes(&list, &ListBox::cellTextChange);
    QSignalSpy actions(&list, &ListBox::cellAction);
    list.editCell(1, 0);
    list.cellEditor()->selectAll();
    // Typing over the selection yields one cellTextChange per key, two in all, each carrying row 1
    // and column 0.
    QTest::keyClicks(list.cellEditor(), QStringLiteral("ab"));
    QCOMPARE(changes.count(), 2);
    // Each entry in the spy holds the signal's arguments as variants.
    QCOMPARE(changes.at(0), (QList<QVariant>{1, 0}));
    QTest::keyClick(list.cellEditor(), Qt::Key_Return);
    // Return in the editor reports cellAction once.
    QCOMPARE(actions.count(), 1);
}

void TestListBox::editorKeepsOneLine_data()
{
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<bool>("byKeys");
    QTest::addColumn<QString>("cell");

    // The cell held "AB"; the cursor stood between A and B, "!" is typed
    // after the text arrives.
    QTest::newRow("CR LF pasted") << "Car\r\nBus" << true << "ACar Bus!B";
    QTest::newRow("LF pasted") << "Car\nBus" << true << "ACar Bus!B";
    QTest::newRow("CR pasted") << "Car\rBus" << true << "ACar Bus!B";
    // A trailing break still becomes one blank, which is why "!" follows a space.
    QTest::newRow("trailing break pasted") << "Car\r\n" << true << "ACar !B";
    QTest::newRow("paragraph separator pasted") << QStringLiteral("Car\u2029Bus") << true << "ACar Bus!B";
    QTest::newRow("one line pasted") << "Car" << true << "ACar!B";
    // insert() puts the text in directly, without going through the clipboard.
    QTest::newRow("CR LF inserted as a drop does") << "Car\r\nBus" << false << "ACar Bus!B";
}

// A name is one line: the cell gets the text with each line break a blank,
// and the cursor goes on after what arrived.
void TestListBox::editorKeepsOneLine()
{
    QFETCH(QString, pasted);
    QFETCH(bool, byKeys);
    QFETCH(QString, cell);

    ListBox list;
    fill(list, 1, 1);
    list.setCellText(0, 0, QStringLiteral("AB"));
    list.show();
    QVERIFY(QTest::qWaitForWindowActive(&list));
    QSignalSpy changes(&list, &ListBox::cellTextChange);
    list.editCell(0, 0);
    QLineEdit *editor = list.cellEditor();
    // Position 1 puts the cursor between A and B.
    editor->setCursorPosition(1);
    if (byKeys) {
        QGuiApplication::clipboard()->setText(pasted);
        QTest::keySequence(editor, QKeySequence::Paste);
    } else {
        editor->insert(pasted);
    }
    QVERIFY(!editor->text().contains(QLatin1Char('\r')));
    QVERIFY(changes.count() >= 1);
    QTest::keyClicks(editor, QStringLiteral("!"));
    // Closing the editor commits its text, so the cell shows where the cursor was left when "!"
    // was typed.
    list.closeCellEditor();
    QCOMPARE(list.cellText(0, 0), cell);
}

void TestListBox::returnWhoseHandlerTakesTheFocus()
{
    // The owner answers Return by focusing the list, which ends the edit before
    // the editor's own Return handling comes round to close it.
    QTest::failOnWarning(QRegularExpression(QStringLiteral("does not belong to this view")));
    ListBox list;
    fill(list, 2, 1);
    list.show();
    QVERIFY(QTest::qWaitForWindowActive(&list));
    QSignalSpy ended(&list, &ListBox::cellLostFocus);
    connect(&list, &ListBox::cellAction, &list, [&list] { list.setFocus(); });
    list.editCell(1, 0);
    list.cellEditor()->selectAll();
    QTest::keyClicks(list.cellEditor(), QStringLiteral("ab"));
    QTest::keyClick(list.cellEditor(), Qt::Key_Return);
    // sendPostedEvents without a type skips DeferredDelete, so the second call runs pending
    // deleteLater deletions; the final processEvents clears whatever is left before the checks.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    QVERIFY(!list.isEditing());
    // The edit ends once, even though both the focus change and the editor's Return try to end it.
    QCOMPARE(ended.count(), 1);
    QCOMPARE(list.cellText(1, 0), QStringLiteral("ab"));
}

void TestListBox::tabMovesTheFocusOn_data()
{
    QTest::addColumn<bool>("forward");
    QTest::addColumn<int>("columns");

    // Twelve columns of 80 are wider than the list, so it can scroll sideways; with one column it
    // cannot, and X stays 0.
    QTest::newRow("Tab from a table") << true << 12;
    QTest::newRow("Shift+Tab from a table") << false << 12;
    QTest::newRow("Tab from a list") << true << 1;
    QTest::newRow("Shift+Tab from a list") << false << 1;
}

// Tab and Shift+Tab take the focus out of the list to its neighbours and back
// in, from a cell in the middle, and the list neither scrolls nor moves its
// current cell for them.
void TestListBox::tabMovesTheFocusOn()
{
    QFETCH(bool, forward);
    QFETCH(int, columns);

    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *before = new QLineEdit(&window);
    auto *list = new ListBox(&window);
    auto *after = new QLineEdit(&window);
    layout->addWidget(before);
    layout->addWidget(list);
    layout->addWidget(after);
    fill(*list, 30, columns);
    for (int column = 0; column < columns; ++column)
        list->setColumnWidth(column, 80);
    window.resize(240, 260);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    // The focus goes to the list, the current cell is placed mid-grid and the view is scrolled;
    // the values are then recorded for comparison at the end.
    list->setFocus(Qt::OtherFocusReason);
    list->setCurrentCell(5, columns / 2);
    list->setScrollPosition(3);
    list->setScrollPositionX(columns > 1 ? 100 : 0);
    const QModelIndex current = list->currentIndex();
    const QPoint scrolled(list->scrollPositionX(), list->scrollPosition());
    const Qt::Key key = forward ? Qt::Key_Tab : Qt::Key_Backtab;
    const Qt::KeyboardModifiers modifiers = forward ? Qt::NoModifier : Qt::ShiftModifier;
    const Qt::Key back = forward ? Qt::Key_Backtab : Qt::Key_Tab;
    const Qt::KeyboardModifiers backModifiers = forward ? Qt::ShiftModifier : Qt::NoModifier;

    // Leaving the list, coming back in and leaving again on the other side checks that the focus
    // crosses both ways.
    QTest::keyClick(list, key, modifiers);
    QCOMPARE(QApplication::focusWidget(), forward ? after : before);
    QTest::keyClick(QApplication::focusWidget(), back, backModifiers);
    QCOMPARE(QApplication::focusWidget(), list);
    QTest::keyClick(list, back, backModifiers);
    QCOMPARE(QApplication::focusWidget(), forward ? before : after);

    QCOMPARE(list->currentIndex(), current);
    QCOMPARE(QPoint(list->scrollPositionX(), list->scrollPosition()), scrolled);
}

void TestListBox::clickHandlerSwallowsPress()
{
    ListBox list;
    list.setDefaultRowHeight(20);
    fill(list, 3, 1);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    int clicks = 0;
    list.setCellClickHandler([&](int, int, int, int) {
        ++clicks;
        return true;
    });
    // y 30 falls in row 1, which spans 20 to 39; the handler returns true, so the press is
    // swallowed and nothing gets selected.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, QPoint(10, 30));
    QCOMPARE(clicks, 1);
    QCOMPARE(list.listIndex(), -1);

    // With the handler cleared, the same click selects row 1.
    list.setCellClickHandler({});
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, QPoint(10, 30));
    QCOMPARE(list.listIndex(), 1);
}

void TestListBox::dragReorder_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("dropY");
    QTest::addColumn<int>("newPosition");
    QTest::addColumn<QStringList>("order");

    // Rows are 20 high: row r spans r*20 .. r*20+19.
    QTest::newRow("down into lower half of row 2") << 0 << 55 << 2 << QStringList{"1", "2", "0", "3"};
    QTest::newRow("down into upper half of row 3") << 0 << 62 << 2 << QStringList{"1", "2", "0", "3"};
    QTest::newRow("up into upper half of row 1") << 3 << 22 << 1 << QStringList{"0", "3", "1", "2"};
    // Four rows end at y 79, so y 150 drops after the last row, at position 3.
    QTest::newRow("below the last row") << 1 << 150 << 3 << QStringList{"0", "2", "3", "1"};
    QTest::newRow("to the top") << 2 << 3 << 0 << QStringList{"2", "0", "1", "3"};
    // y 38 is in the lower half of row 1 itself, so the row stays where it is and nothing is
    // reported.
    QTest::newRow("onto its own gap") << 1 << 38 << -1 << QStringList{"0", "1", "2", "3"};
}

void TestListBox::dragReorder()
{
    QFETCH(int, from);
    QFETCH(int, dropY);
    QFETCH(int, newPosition);
    QFETCH(QStringList, order);

    ListBox list;
    list.resize(200, 200);
    list.setDefaultRowHeight(20);
    list.setColumnCount(1);
    for (int row = 0; row < 4; ++row) {
        list.addRow(QString::number(row));
        list.setRowTag(row, row * 10);
    }
    list.setDragReorderRows(true);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));

    QList<int> reported;
    QSignalSpy started(&list, &ListBox::dragRow);
    QSignalSpy dropped(&list, &ListBox::dropObject);
    // Gets the new position; returning false leaves the move to the list, and parentRow goes
    // unused.
    list.setDragReorderHandler([&](int position, int parentRow) {
        reported.append(position);
        // The list has not moved its row yet.
        return false;
    });

    QWidget *viewport = list.viewport();
    const QPoint press(20, from * 20 + 10);
    QTest::mousePress(viewport, Qt::LeftButton, {}, press);
    // A first move of 12 pixels toward the drop begins the drag, before the move to the drop
    // point.
    QTest::mouseMove(viewport, QPoint(20, dropY < press.y() ? press.y() - 12 : press.y() + 12));
    QTest::mouseMove(viewport, QPoint(20, dropY));
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, QPoint(20, dropY));

    QCOMPARE(started.count(), 1);
    QCOMPARE(started.at(0).at(0).toInt(), from);
    QCOMPARE(firstColumn(list), order);
    if (newPosition < 0) {
        QVERIFY(reported.isEmpty());
        QCOMPARE(dropped.count(), 0);
    } else {
        QCOMPARE(reported, QList<int>{newPosition});
        QCOMPARE(dropped.count(), 1);
        // The tag set as row × 10 arrives with the moved row, and that row becomes the current
        // one.
        QCOMPARE(list.rowTag(newPosition), QVariant(from * 10));
        QCOMPARE(list.listIndex(), newPosition);
    }
}

void TestListBox::dragReorderHandlerMovesItself()
{
    ListBox list;
    list.resize(200, 200);
    list.setDefaultRowHeight(20);
    list.setColumnCount(1);
    for (int row = 0; row < 3; ++row)
        list.addRow(QString::number(row));
    list.setDragReorderRows(true);
    // Returning true tells the list the handler moves the row itself; as it does nothing, the
    // order stays 0, 1, 2.
    list.setDragReorderHandler([](int, int) { return true; });
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    QTest::mousePress(list.viewport(), Qt::LeftButton, {}, QPoint(20, 10));
    QTest::mouseMove(list.viewport(), QPoint(20, 30));
    QTest::mouseMove(list.viewport(), QPoint(20, 55));
    QTest::mouseRelease(list.viewport(), Qt::LeftButton, {}, QPoint(20, 55));
    QCOMPARE(firstColumn(list), (QStringList{"0", "1", "2"}));
}

// A throwing handler must not unwind through Qt; the error is reported once
// and the list stays usable.
void TestListBox::handlerExceptionStopsAtBoundary()
{
    // Declared before the list, so its handler is still in place while the list is destroyed.
    ErrorCatcher catcher;
    ListBox list;
    list.setDefaultRowHeight(20);
    fill(list, 3, 1);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    list.setCellClickHandler([](int, int, int, int) -> bool { throw KeyNotFoundException("no such row"); });
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, QPoint(10, 10));
    // The description gives the exception type and its message, separated by ": ".
    QCOMPARE(catcher.descriptions, QStringList{QStringLiteral("KeyNotFoundException: no such row")});

    catcher.descriptions.clear();
    // The slot takes no arguments and throws on every cellLostFocus.
    connect(&list, &ListBox::cellLostFocus, this, [] { throw TypeMismatchException("bad name"); });
    list.editCell(0, 0);
    list.closeCellEditor();
    QCOMPARE(catcher.descriptions, QStringList{QStringLiteral("TypeMismatchException: bad name")});
    // Although the slot threw, closing still ended the edit.
    QVERIFY(!list.isEditing());
}

// QTEST_MAIN provides main with an application object; the moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestListBox)
#include "tst_listbox.moc"
