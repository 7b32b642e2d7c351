#include "linkgrid.h"
#include "tst_linkgridfixture.h"

#include <QFile>
#include <QPageSize>
#include <QPrinter>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Page surfaces of 300 × 200 at 72 dpi, where boxes print at 0.8 of their
// screen size.
constexpr int pageWidth = 300;
constexpr int pageHeight = 200;

// Ten leaves print about 320 high: two pages down, one across.
QStringList tallTree()
{
    return {rootWithLeaves(QStringLiteral("R"), 10)};
}

// Ten leaves, and below them eight levels that print wider than one page: two
// pages down and two across. The boxes keep clear of every page's top right
// corner, where the label goes.
QStringList tallAndWideTrees()
{
    return {rootWithLeaves(QStringLiteral("S"), 10), chain(QStringLiteral("R"), 8)};
}

QStringList treesOfKind(const QString &kind)
{
    return kind == u"tall" ? tallTree() : tallAndWideTrees();
}

void setUpPrinter(QPrinter &printer, int from, int to)
{
    printer.setResolution(72);
    printer.setPageSize(QPageSize(QSizeF(pageWidth, pageHeight), QPageSize::Point, QString(),
                                  QPageSize::ExactMatch));
    printer.setPageOrientation(QPageLayout::Portrait);
    printer.setFullPage(true);
    printer.setPageMargins(QMarginsF(0, 0, 0, 0));
    if (from > 0)
        printer.setFromTo(from, to);
}

int pdfPages(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QString text = QString::fromLatin1(file.readAll());
    return int(text.count(QRegularExpression(QStringLiteral("/Type\\s*/Page(?!s)"))));
}

// The pages a grid reports as printed, as "column,row" in order, with the
// surface and printer each page was handed.
struct PrintedPages
{
    QStringList pages;
    QList<QPainter *> surfaces;
    QList<QPrinter *> printers;

    explicit PrintedPages(LinkGrid *grid)
    {
        QObject::connect(grid, &LinkGrid::printPage, grid,
                         [this](QPainter *surface, QPrinter *printer, qint64 column, qint64 row) {
                             pages << QStringLiteral("%1,%2").arg(column).arg(row);
                             surfaces << surface;
                             printers << printer;
                         });
    }
};

// The page furniture alone: the frame and the label at the top right.
QImage furniture(const QString &label)
{
    QImage page(pageWidth, pageHeight, QImage::Format_ARGB32_Premultiplied);
    page.fill(Qt::white);
    QPainter surface(&page);
    surface.setPen(Qt::black);
    surface.drawRect(0, 0, pageWidth - 1, pageHeight - 1);
    QFont font(QStringLiteral("Geneva"));
    font.setPixelSize(8);
    font.setBold(true);
    surface.setFont(font);
    const int width = int(QFontMetricsF(font, &page).horizontalAdvance(label));
    surface.drawText(QPoint(pageWidth - width, surface.fontMetrics().height()), label);
    return page;
}

QImage blankPage()
{
    QImage page(pageWidth, pageHeight, QImage::Format_ARGB32_Premultiplied);
    page.fill(Qt::white);
    return page;
}

// The grid printed onto one page-sized picture, keeping to the page range from
// … to (0 for all pages).
QImage printedPicture(LinkGrid &grid, int from, int to, bool frame, bool label)
{
    QPrinter setup;
    setUpPrinter(setup, from, to);
    QImage printed = blankPage();
    QPainter surface(&printed);
    grid.print(surface, setup, frame, label);
    surface.end();
    return printed;
}

} // namespace

class TestLinkGridPrint : public QObject
{
    Q_OBJECT

private slots:
    void pages_data();
    void pages();
    void labels_data();
    void labels();
    void printedBoxes();
    void screenStateRestored();
    void clickAfterPrinting();
    void surfaceWithoutArea();
};

void TestLinkGridPrint::pages_data()
{
    QTest::addColumn<QString>("trees");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<QString>("printed");

    // Pages run down the first column of pages, then down the next.
    QTest::newRow("two pages down") << "tall" << 0 << 0 << "0,0 0,1";
    QTest::newRow("only the second page") << "tall" << 2 << 2 << "0,1";
    QTest::newRow("two by two") << "both" << 0 << 0 << "0,0 0,1 1,0 1,1";
    QTest::newRow("middle of two by two") << "both" << 2 << 3 << "0,1 1,0";
    QTest::newRow("range past the last page") << "both" << 4 << 9 << "1,1";
    QTest::newRow("range beyond the pages") << "tall" << 5 << 6 << "";
}

// Each printed page raises printPage and takes one sheet of the PDF; a new
// sheet starts only between printed pages.
void TestLinkGridPrint::pages()
{
    QFETCH(QString, trees);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QString, printed);

    GridFixture f(QSize(300, 200));
    f.open(treesOfKind(trees));
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("trees.pdf"));

    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    setUpPrinter(printer, from, to);
    const PrintedPages pagesPrinted(f.grid);
    {
        QPainter surface(&printer);
        QCOMPARE(surface.device()->width(), pageWidth);
        QCOMPARE(surface.device()->height(), pageHeight);
        f.grid->print(surface, printer, true, true);
        for (QPainter *handed : pagesPrinted.surfaces)
            QCOMPARE(handed, &surface);
    }
    QCOMPARE(pagesPrinted.pages.join(u' '), printed);
    for (QPrinter *handed : pagesPrinted.printers)
        QCOMPARE(handed, &printer);
    // An empty range still leaves the sheet the printer always starts with.
    QCOMPARE(pdfPages(path), std::max<qsizetype>(1, printed.split(u' ', Qt::SkipEmptyParts).size()));
}

void TestLinkGridPrint::labels_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("label");

    QTest::newRow("first page") << 1 << "(row 1, col 1)  ";
    QTest::newRow("second page, below the first") << 2 << "(row 2, col 1)  ";
    QTest::newRow("third page, right of the first") << 3 << "(row 1, col 2)  ";
    QTest::newRow("fourth page") << 4 << "(row 2, col 2)  ";
}

// With both flags each page is framed and labelled at its top right.
void TestLinkGridPrint::labels()
{
    QFETCH(int, page);
    QFETCH(QString, label);

    GridFixture f(QSize(300, 200));
    f.open(tallAndWideTrees());
    const QImage printed = printedPicture(*f.grid, page, page, true, true);

    const QImage expected = furniture(label);
    const QRect labelArea(pageWidth - 90, 1, 89, 14);
    QCOMPARE(printed.copy(labelArea), expected.copy(labelArea));
    QCOMPARE(printed.pixelColor(0, 100), QColor(Qt::black));
    QCOMPARE(printed.pixelColor(299, 100), QColor(Qt::black));
    QCOMPARE(printed.pixelColor(150, 199), QColor(Qt::black));
}

// On paper a box has a black frame, no shadow and no indicator, and the trees
// start at the page's corner.
void TestLinkGridPrint::printedBoxes()
{
    GridFixture f(QSize(300, 200));
    f.open({QStringLiteral("R(A)")});
    const QImage printed = printedPicture(*f.grid, 0, 0, false, false);

    // R's box is drawn one pixel below its place at the top left corner.
    QCOMPARE(printed.pixelColor(0, 0), QColor(Qt::white));
    QCOMPARE(printed.pixelColor(0, 1), QColor(Qt::black));
    int boxWidth = 0;
    while (printed.pixelColor(boxWidth, 1) == QColor(Qt::black))
        ++boxWidth;
    int boxHeight = 0;
    while (printed.pixelColor(0, 1 + boxHeight) == QColor(Qt::black))
        ++boxHeight;
    QVERIFY(boxWidth > 20 && boxWidth < f.grid->nodeWidth());
    QVERIFY(boxHeight > 5 && boxHeight < f.grid->nodeHeight());
    QCOMPARE(printed.pixelColor(boxWidth - 1, boxHeight), QColor(Qt::black));
    QCOMPARE(printed.pixelColor(1, 2), QColor(243, 243, 243));

    // No shadow beside or below the box.
    QCOMPARE(printed.pixelColor(boxWidth, 3), QColor(Qt::white));
    QCOMPARE(printed.pixelColor(3, boxHeight + 1), QColor(Qt::white));
    // No indicator: nothing inside the box is lighter than its fill.
    for (int y = 2; y < boxHeight; ++y) {
        for (int x = 1; x < boxWidth - 1; ++x)
            QVERIFY(printed.pixelColor(x, y).lightness() <= QColor(243, 243, 243).lightness());
    }
    // The join to the child leaves the box's right edge half-way down.
    const int half = (boxHeight) / 2;
    QCOMPARE(printed.pixelColor(boxWidth + 1, half), QColor(Qt::black));
    // Without the frame flag the page has no frame.
    QCOMPARE(printed.pixelColor(299, 100), QColor(Qt::white));
}

// Printing scales the grid's metrics for the paper and gives them back.
void TestLinkGridPrint::screenStateRestored()
{
    GridFixture f(QSize(300, 200));
    f.open(tallAndWideTrees());
    f.grid->scrollTo(30, 20);
    const QImage before = f.grid->getDisplay();
    const QSize extent = f.extent();
    const QList<qint64> metrics{f.grid->nodeWidth(),      f.grid->nodeHeight(),     f.grid->nameHeight(),
                                f.grid->rowSpace(),       f.grid->xLinkIndicator(), f.grid->yLinkIndicator(),
                                f.grid->vItemIndent(),    f.grid->hItemIndent(),    f.grid->nameWidth(),
                                f.grid->rowHeight(),      f.grid->columnSpace(),    f.grid->xDisplayPosition(),
                                f.grid->yDisplayPosition()};
    const QPoint rootBefore = f.position("R");

    printedPicture(*f.grid, 0, 0, true, true);

    const QList<qint64> after{f.grid->nodeWidth(),      f.grid->nodeHeight(),     f.grid->nameHeight(),
                              f.grid->rowSpace(),       f.grid->xLinkIndicator(), f.grid->yLinkIndicator(),
                              f.grid->vItemIndent(),    f.grid->hItemIndent(),    f.grid->nameWidth(),
                              f.grid->rowHeight(),      f.grid->columnSpace(),    f.grid->xDisplayPosition(),
                              f.grid->yDisplayPosition()};
    QCOMPARE(after, metrics);
    QCOMPARE(f.extent(), extent);
    QCOMPARE(f.grid->getDisplay(), before);
    QCOMPARE(f.grid->size(), QSize(300, 200));

    f.grid->updateDisplay(false);
    QCOMPARE(f.position("R"), rootBefore);
    QCOMPARE(f.grid->getDisplay(), before);
}

// Printing leaves the boxes where the screen shows them, so a click before the
// next redraw selects the box under the pointer.
void TestLinkGridPrint::clickAfterPrinting()
{
    GridFixture f(QSize(300, 200));
    f.open(tallAndWideTrees());
    f.grid->scrollTo(30, 20);
    f.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.window));
    const QPoint at = f.boxPoint("L3");

    printedPicture(*f.grid, 0, 0, false, false);
    QSignalSpy selections(f.grid, &LinkGrid::nodeSelected);
    QTest::mouseClick(f.grid, Qt::LeftButton, Qt::NoModifier, at);

    QCOMPARE(selections.count(), 1);
    QCOMPARE(selections.at(0).at(0).value<LinkGridNode *>(), f.node("L3"));
    QCOMPARE(f.selectedNames(), QStringList{"L3"});
}

void TestLinkGridPrint::surfaceWithoutArea()
{
    GridFixture f(QSize(300, 200));
    f.open(tallTree());
    QPrinter setup;
    setUpPrinter(setup, 0, 0);
    const PrintedPages pagesPrinted(f.grid);
    QImage nothing;
    QPainter surface;
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("QPainter::begin.*")));
    surface.begin(&nothing);
    f.grid->print(surface, setup, true, true);
    QVERIFY(pagesPrinted.pages.isEmpty());
    QCOMPARE(f.grid->nodeWidth(), 116 + indicatorPicture().width());
}

QTEST_MAIN(TestLinkGridPrint)
#include "tst_linkgridprint.moc"
