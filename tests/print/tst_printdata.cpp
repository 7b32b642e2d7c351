/*
 * Unit tests for the print layer: QSPrint's margin and scale arithmetic, a PageSetup read from a
 * QPrinter, PrintData's header and footer furniture, its page-range handling and grid drawing, and
 * QSGraphics centering. Each test either prints to a PDF in a temporary directory and reads it
 * back through the PrintTest helpers (words with their boxes, page text, page count), or draws on
 * a QImage and samples pixels with inked and inkRuns. A PrintData is built on a device with a
 * PageSetup, pages are begun with nextNewPage, and finish ends the job. The PDF tests scope the
 * PrintData in a block so that it is gone before the file is inspected.
 */
#include "errors.h"
#include "pagesetup.h"
#include "printdata.h"
#include "printtestsupport.h"
#include "qsgraphics.h"
#include "qsprint.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>

// Lets PageSetup serve as a QTest data column in margins_data.
Q_DECLARE_METATYPE(PageSetup)

namespace {

// US Letter in points: 8.5 by 11 inches at 72 points to the inch.
constexpr QSizeF letter(612, 792);

// Sets only the two offsets. Every other field keeps PageSetup's defaults, which the first margins
// row measures as a 72 dpi letter page.
PageSetup letterAt72(double offset = -18)
{
    PageSetup setup;
    setup.pageLeft = offset;
    setup.pageTop = offset;
    return setup;
}

// Whether the pixel is inked: darker than mid grey.
bool inked(const QImage &image, int x, int y)
{
    // qGray weighs the three colour channels, so anything darker than mid grey counts as ink,
    // whatever its colour.
    return qGray(image.pixel(x, y)) < 128;
}

// How many separate runs of ink a straight scan from one point to another crosses.
int inkRuns(const QImage &image, QPoint from, QPoint to)
{
    // Each component of the step is the sign of that coordinate's difference. The callers scan
    // along a single axis, e.g. (90, 310) to (170, 310) gives the step (1, 0).
    const QPoint step((to.x() > from.x()) - (to.x() < from.x()), (to.y() > from.y()) - (to.y() < from.y()));
    int runs = 0;
    bool inRun = false;
    for (QPoint p = from;; p += step) {
        const bool ink = inked(image, p.x(), p.y());
        // A run is counted where ink begins after a blank pixel or at the start, so a line two
        // pixels thick still counts once.
        if (ink && !inRun)
            ++runs;
        inRun = ink;
        // Tested after sampling, so both end points are examined.
        if (p == to)
            break;
    }
    return runs;
}

} // namespace

class TestPrintData : public QObject
{
    Q_OBJECT

private slots:
    void margins_data();
    void margins();
    void pageSetupFromPrinter_data();
    void pageSetupFromPrinter();
    void furnitureSize_data();
    void furnitureSize();
    void footerBand_data();
    void footerBand();
    void firstPage();
    void footerTextKeepsClearOfPageLabel();
    void footerTextChangedAfterConstruction();
    void callerTextStateSurvivesPageChange();
    void pageAfterRangeRefused();
    void pagesBeforeRangeLaidOutUnprinted();
    void jobBeforeItsRangeLeavesDeviceUntouched();
    void rangeNotChosenPrintsEveryPage();
    void centerStringOffset_data();
    void centerStringOffset();
    void printGrid();
    void printGridMeasureOnly();

private:
    // Holds the PDFs the tests write; a single directory is shared across tests, so each test uses
    // its own file name.
    QTemporaryDir m_dir;
};

void TestPrintData::margins_data()
{
    QTest::addColumn<PageSetup>("setup");
    QTest::addColumn<qint64>("left");
    QTest::addColumn<qint64>("right");
    QTest::addColumn<qint64>("top");
    QTest::addColumn<qint64>("bottom");
    QTest::addColumn<double>("scale");

    // Offset -18 at 72 dpi: left 72 - 18 = 54, right 612 - 72 - 18 = 522, top 54 - 18 = 36, bottom
    // 792 - 54 - 18 = 720.
    QTest::newRow("72 dpi letter, offsets -18") << letterAt72() << qint64(54) << qint64(522) << qint64(36)
                                                << qint64(720) << 1.0;
    // An offset of +18 gives the same margins as -18.
    QTest::newRow("offsets count by their size") << letterAt72(18) << qint64(54) << qint64(522) << qint64(36)
                                                 << qint64(720) << 1.0;
    PageSetup fine;
    fine.horizontalResolution = 300;
    fine.verticalResolution = 300;
    fine.pageWidth = 2550;
    fine.pageHeight = 3300;
    fine.pageLeft = -50.7;
    fine.pageTop = -75;
    // At 300 dpi: left 300 - 50 = 250 (50.7 drops its fraction), right 2550 - 300 - 50 = 2200, top
    // 225 - 75 = 150, bottom 3300 - 225 - 75 = 3000.
    QTest::newRow("300 dpi, fractional offset truncated")
        << fine << qint64(250) << qint64(2200) << qint64(150) << qint64(3000) << 300.0 / 72.0;
}

void TestPrintData::margins()
{
    QFETCH(PageSetup, setup);
    QFETCH(qint64, left);
    QFETCH(qint64, right);
    QFETCH(qint64, top);
    QFETCH(qint64, bottom);
    QFETCH(double, scale);
    // The margins are asked for in inches: 1 at the sides and 0.75 at top and bottom. The scale is
    // taken against 72 units per inch.
    QCOMPARE(QSPrint::getLeftMargin(setup, 1), left);
    QCOMPARE(QSPrint::getRightMargin(setup, 1), right);
    QCOMPARE(QSPrint::getTopMargin(setup, 0.75), top);
    QCOMPARE(QSPrint::getBottomMargin(setup, 0.75), bottom);
    QCOMPARE(QSPrint::getHorizontalScaleFactor(setup, 72), scale);
}

void TestPrintData::pageSetupFromPrinter_data()
{
    QTest::addColumn<bool>("fullPage");
    QTest::addColumn<double>("offset");
    // A printable-area printer reports offsets of 18 points; a full-page one reports none.
    QTest::newRow("printable area") << false << 18.0;
    QTest::newRow("full page") << true << 0.0;
}

// The printer's paper and printable area become the page setup the margins are
// measured on.
void TestPrintData::pageSetupFromPrinter()
{
    QFETCH(bool, fullPage);
    QFETCH(double, offset);
    QPrinter printer;
    PrintTest::setUpPdfPrinter(printer, m_dir.filePath(QStringLiteral("setup.pdf")), letter);
    printer.setFullPage(fullPage);
    const PageSetup setup = PageSetup::fromPrinter(printer);
    QCOMPARE(setup.horizontalResolution, 72.0);
    QCOMPARE(setup.verticalResolution, 72.0);
    QCOMPARE(setup.pageWidth, 612.0);
    QCOMPARE(setup.pageHeight, 792.0);
    // std::abs lets the check hold whichever sign the setup gives the offset.
    QCOMPARE(std::abs(setup.pageLeft), offset);
    QCOMPARE(std::abs(setup.pageTop), offset);
}

void TestPrintData::furnitureSize_data()
{
    QTest::addColumn<double>("resolution");
    QTest::addColumn<int>("textSize");
    QTest::addColumn<qint64>("width");
    // At 72 dpi the text is 12 pixels and the width is 612 - 2 * 72 = 468. At 300 dpi, 12 * 300 /
    // 72 = 50 and 2550 - 2 * 300 = 1950.
    QTest::newRow("72 dpi") << 72.0 << 12 << qint64(468);
    QTest::newRow("300 dpi") << 300.0 << 50 << qint64(1950);
}

// The furniture is 12 points in device units, and the width lies between the
// one-inch side margins.
void TestPrintData::furnitureSize()
{
    QFETCH(double, resolution);
    QFETCH(int, textSize);
    QFETCH(qint64, width);
    PageSetup setup;
    setup.horizontalResolution = resolution;
    setup.verticalResolution = resolution;
    setup.pageWidth = 8.5 * resolution;
    setup.pageHeight = 11 * resolution;
    // A 10 by 10 image is enough, since the sizes come from the setup and only measures are read.
    QImage sheet(10, 10, QImage::Format_ARGB32);
    PrintData pd(&sheet, setup, QString());
    QCOMPARE(pd.getGraphics().font().pixelSize(), textSize);
    QCOMPARE(pd.getGraphics().font().family(), QStringLiteral("Arial"));
    QCOMPARE(pd.getWidth(), width);
    QCOMPARE(pd.getCurrentPageNumber(), qint64(1));
    // Layout starts at the header's bottom, and the usable height runs from there to the footer
    // top.
    QCOMPARE(pd.getPageLocation(), pd.getHeaderBottom());
    QCOMPARE(pd.getHeight(), pd.getFooterTop() - pd.getHeaderBottom());
}

void TestPrintData::footerBand_data()
{
    QTest::addColumn<QString>("footer");
    QTest::addColumn<int>("footerLines");
    QTest::newRow("none") << QString() << 0;
    // A footer of blanks counts as no lines; trailing blank lines are dropped before counting.
    QTest::newRow("blanks only") << QStringLiteral("  \n ") << 0;
    QTest::newRow("one line, trailing blanks dropped") << QStringLiteral("Prepared by the board  \n\n") << 1;
    QTest::newRow("two lines") << QStringLiteral("First line\nSecond line") << 2;
}

// The footer rule stands one line above the footer text, or two line heights
// above the bottom margin without one.
void TestPrintData::footerBand()
{
    QFETCH(QString, footer);
    QFETCH(int, footerLines);
    QImage sheet(10, 10, QImage::Format_ARGB32);
    PrintData pd(&sheet, letterAt72(), footer);
    const QFontMetricsF metrics = pd.metrics();
    // Truncated to match the integer device units PrintData works in. The footer's height is one
    // line's height plus the line spacing for each further line.
    const qint64 line = qint64(std::trunc(metrics.height()));
    const qint64 footerHeight =
        qint64(std::trunc(metrics.height() + (footerLines - 1) * metrics.lineSpacing()));
    QCOMPARE(pd.getFooterTop(),
             footerLines == 0 ? pd.getBottomMargin() - 2 * line : pd.getBottomMargin() - footerHeight - line);
    // The top margin is 36 at offset -18 (54 - 18), and the header takes a line and a half below
    // it.
    QCOMPARE(pd.getHeaderBottom(), qint64(std::trunc(36 + 1.5 * double(line))));
}

// The first page is the device's first sheet: header, footer with "Page 1",
// and the page number moves on to 2.
void TestPrintData::firstPage()
{
    const QString path = m_dir.filePath(QStringLiteral("first.pdf"));
    QPrinter printer;
    PrintTest::setUpPdfPrinter(printer, path, letter);
    {
        PrintData pd(&printer, PageSetup::fromPrinter(printer), QString());
        QVERIFY(!pd.hasPrintedFirstPage());
        pd.nextNewPage(QStringLiteral("Quarterly"));
        QVERIFY(pd.hasPrintedFirstPage());
        QCOMPARE(pd.getCurrentPageNumber(), qint64(2));
        QCOMPARE(pd.getPageLocation(), pd.getHeaderBottom());
        pd.finish();
    }
    QCOMPARE(PrintTest::pageCount(path), 1);
    const QList<PrintTest::Word> words = PrintTest::words(path);
    const PrintTest::Word title = PrintTest::findWord(words, QStringLiteral("Quarterly"));
    QCOMPARE(title.page, 1);
    // The title starts at the left margin, 72 points from the paper's edge.
    QVERIFY2(std::abs(title.xMin - 72) < 2, qPrintable(QString::number(title.xMin)));
    const PrintTest::Word page = PrintTest::findWord(words, QStringLiteral("Page"));
    const PrintTest::Word number = PrintTest::findWord(words, QStringLiteral("1"));
    QCOMPARE(page.page, 1);
    QCOMPARE(number.page, 1);
    // The label ends at the right margin, 540 points from the paper's edge.
    QVERIFY2(std::abs(number.xMax - 540) < 2, qPrintable(QString::number(number.xMax)));
    // Nothing but the header and the label: no footer text.
    for (const PrintTest::Word &word : words) {
        // The header band: top margin 36, plus the 18-point offset, plus 20 points of room for the
        // title line.
        const bool inHeader = word.yMax < 36 + 18 + 20;
        QVERIFY2(inHeader || word.text == u"Page" || word.text == u"1", qPrintable(word.text));
    }
}

// A long footer wraps short of the page label, leaving half an inch beside a
// label of four digits.
void TestPrintData::footerTextKeepsClearOfPageLabel()
{
    const QString path = m_dir.filePath(QStringLiteral("footer.pdf"));
    QString footer;
    // 40 copies make 360 characters, far wider than a line, so the footer must wrap.
    for (int i = 0; i < 40; ++i)
        footer += QStringLiteral("footnote ");
    QPrinter printer;
    PrintTest::setUpPdfPrinter(printer, path, letter);
    qint64 footerWidth = 0;
    {
        PrintData pd(&printer, PageSetup::fromPrinter(printer), footer);
        footerWidth = pd.getFooterTextWidth();
        // The footer width is the 468-point text width, less room for a four-digit label "Page
        // xxxx", less a 36-point (half-inch) gap.
        QCOMPARE(footerWidth,
                 qint64(std::trunc(468 - pd.metrics().horizontalAdvance(QStringLiteral("Page xxxx")) - 36)));
        pd.nextNewPage(QStringLiteral("Title"));
        pd.finish();
    }
    const QList<PrintTest::Word> words = PrintTest::words(path);
    const PrintTest::Word label = PrintTest::findWord(words, QStringLiteral("Page"));
    int footnotes = 0;
    for (const PrintTest::Word &word : words) {
        if (word.text != u"footnote")
            continue;
        ++footnotes;
        // One point of slack over the measured footer width, counted from the 72-point left edge
        // in paper coordinates.
        QVERIFY2(word.xMax <= 72 + footerWidth + 1, qPrintable(QString::number(word.xMax)));
        QVERIFY(word.xMax < label.xMin - 30);
    }
    QCOMPARE(footnotes, 40);
}

// A footer text given later prints on the pages that follow, in the band
// measured for the first one.
void TestPrintData::footerTextChangedAfterConstruction()
{
    const QString path = m_dir.filePath(QStringLiteral("later.pdf"));
    QPrinter printer;
    PrintTest::setUpPdfPrinter(printer, path, letter);
    {
        PrintData pd(&printer, PageSetup::fromPrinter(printer), QString());
        const qint64 footerTop = pd.getFooterTop();
        pd.setFooterText(QStringLiteral("Line one\nLine two\nLine three"));
        // The footer band is measured once at construction; new text does not move it.
        QCOMPARE(pd.getFooterTop(), footerTop);
        pd.nextNewPage(QStringLiteral("Title"));
        pd.finish();
    }
    const QString text = PrintTest::pageText(path);
    QVERIFY(text.contains(QStringLiteral("Line one")));
    QVERIFY(text.contains(QStringLiteral("Line three")));
}

// The furniture is drawn in its own settings; the caller's come back after it.
void TestPrintData::callerTextStateSurvivesPageChange()
{
    QImage sheet(612, 792, QImage::Format_ARGB32);
    PrintData pd(&sheet, letterAt72(), QStringLiteral("Footer"));
    // Two rounds, so the caller's font and pen are checked as restored both after the first page
    // and after a later one.
    for (int page = 0; page < 2; ++page) {
        QFont font = pd.getGraphics().font();
        font.setBold(true);
        font.setItalic(true);
        font.setPixelSize(20);
        pd.getGraphics().setFont(font);
        pd.getGraphics().setPen(QPen(Qt::red, 1));
        pd.nextNewPage(QStringLiteral("Title"));
        QVERIFY(pd.getGraphics().font().bold());
        QVERIFY(pd.getGraphics().font().italic());
        QCOMPARE(pd.getGraphics().font().pixelSize(), 20);
        QCOMPARE(pd.getGraphics().pen().color(), QColor(Qt::red));
    }
    pd.finish();
}

// With the range 1 to 1 the second page is refused with its number and
// nothing changes.
void TestPrintData::pageAfterRangeRefused()
{
    const QString path = m_dir.filePath(QStringLiteral("refused.pdf"));
    QPrinter printer;
    // The last two arguments set the print range, here from page 1 to page 1.
    PrintTest::setUpPdfPrinter(printer, path, letter, 18, 1, 1);
    {
        PrintData pd(&printer, PageSetup::fromPrinter(printer), QString());
        QCOMPARE(pd.getLastPage(), qint64(1));
        pd.nextNewPage(QStringLiteral("Title"));
        // A distinct location shows that the refused page leaves it untouched.
        pd.setPageLocation(400);
        try {
            pd.nextNewPage(QStringLiteral("Title"));
            QFAIL("the second page was started");
        } catch (const PageOutOfRangeException &refusal) {
            // The refusal carries the refused page's number as its error number.
            QCOMPARE(refusal.errorNumber(), qint64(2));
            QCOMPARE(refusal.message(), QStringLiteral("Page out of range."));
        }
        QCOMPARE(pd.getPageLocation(), qint64(400));
        // Already 2 after the first page, as firstPage shows, so the count has not moved.
        QCOMPARE(pd.getCurrentPageNumber(), qint64(2));
        pd.finish();
    }
    QCOMPARE(PrintTest::pageCount(path), 1);
}

// Pages 2 to 2: the first page is laid out but never printed, so the one
// sheet printed is the second page, and the third is refused.
void TestPrintData::pagesBeforeRangeLaidOutUnprinted()
{
    const QString path = m_dir.filePath(QStringLiteral("second.pdf"));
    QPrinter printer;
    // Range from page 2 to page 2.
    PrintTest::setUpPdfPrinter(printer, path, letter, 18, 2, 2);
    {
        PrintData pd(&printer, PageSetup::fromPrinter(printer), QString());
        pd.nextNewPage(QStringLiteral("Title"));
        QVERIFY(!pd.hasPrintedFirstPage());
        // Drawn while page 1 is laid out but unprinted; it must not reach the file.
        pd.getGraphics().drawText(QPointF(100, 200), QStringLiteral("skipped"));
        pd.nextNewPage(QStringLiteral("Title"));
        QVERIFY(pd.hasPrintedFirstPage());
        pd.getGraphics().drawText(QPointF(100, 200), QStringLiteral("kept"));
        QVERIFY_THROWS_EXCEPTION(PageOutOfRangeException, pd.nextNewPage(QStringLiteral("Title")));
        pd.finish();
    }
    QCOMPARE(PrintTest::pageCount(path), 1);
    const QString text = PrintTest::pageText(path);
    QVERIFY(text.contains(QStringLiteral("kept")));
    QVERIFY(!text.contains(QStringLiteral("skipped")));
    QVERIFY(text.contains(QStringLiteral("Page 2")));
    QVERIFY(!text.contains(QStringLiteral("Page 1")));
}

// A job whose pages all lie before its range prints nothing at all.
void TestPrintData::jobBeforeItsRangeLeavesDeviceUntouched()
{
    const QString path = m_dir.filePath(QStringLiteral("none.pdf"));
    QPrinter printer;
    // The range 3 to 4 lies beyond the two pages laid out.
    PrintTest::setUpPdfPrinter(printer, path, letter, 18, 3, 4);
    {
        PrintData pd(&printer, PageSetup::fromPrinter(printer), QString());
        pd.nextNewPage(QStringLiteral("Title"));
        pd.nextNewPage(QStringLiteral("Title"));
        pd.finish();
    }
    // No page is in range, so the PDF file is never created.
    QVERIFY(!QFile::exists(path));
}

// Page numbers left on a printer whose print range is "all" limit nothing.
void TestPrintData::rangeNotChosenPrintsEveryPage()
{
    const QString path = m_dir.filePath(QStringLiteral("all.pdf"));
    QPrinter printer;
    PrintTest::setUpPdfPrinter(printer, path, letter, 18, 2, 2);
    // The page numbers from setUpPdfPrinter stay set, but AllPages makes them ignored.
    printer.setPrintRange(QPrinter::AllPages);
    {
        PrintData pd(&printer, PageSetup::fromPrinter(printer), QString());
        for (int page = 0; page < 3; ++page)
            pd.nextNewPage(QStringLiteral("Title"));
        pd.finish();
    }
    QCOMPARE(PrintTest::pageCount(path), 3);
}

void TestPrintData::centerStringOffset_data()
{
    QTest::addColumn<double>("textWidth");
    QTest::addColumn<qint64>("width");
    QTest::addColumn<qint64>("offset");
    // The rows pin the offset at 30 for text 40.6 wide in columns of 100 and of 101. Text as wide
    // as or wider than the column, or with less than a unit to spare, gets 0 rather than a
    // negative offset.
    QTest::newRow("40.6 in 100") << 40.6 << qint64(100) << qint64(30);
    QTest::newRow("40.6 in 101") << 40.6 << qint64(101) << qint64(30);
    QTest::newRow("as wide as the column") << 40.6 << qint64(40) << qint64(0);
    QTest::newRow("wider than the column") << 80.0 << qint64(40) << qint64(0);
    QTest::newRow("one unit of room") << 40.6 << qint64(41) << qint64(0);
}

void TestPrintData::centerStringOffset()
{
    QFETCH(double, textWidth);
    QFETCH(qint64, width);
    QFETCH(qint64, offset);
    QCOMPARE(QSGraphics::centerStringOffset(textWidth, width), offset);
}

// Three rows of two boxes: three vertical lines and four horizontal ones, and
// the running bottom lowered to the grid's bottom only when it lies higher.
void TestPrintData::printGrid()
{
    QImage sheet(612, 792, QImage::Format_ARGB32);
    qint64 bottom = 0;
    qint64 alreadyLower = 500;
    {
        PrintData pd(&sheet, letterAt72(0), QString());
        pd.nextNewPage(QStringLiteral("Title"));
        // The expected results give 3 rows of 20 and 2 columns of 30 from (100, 300). The last
        // argument false draws the grid; the second call passes true and only measures.
        pd.printGrid(100, 300, 3, 2, 20, 30, bottom, false);
        pd.printGrid(100, 300, 3, 2, 20, 30, alreadyLower, true);
        pd.finish();
    }
    // Bottom 300 + 3 * 20 = 360 replaces 0, while 500 already lies lower and stays.
    QCOMPARE(bottom, qint64(360));
    QCOMPARE(alreadyLower, qint64(500));
    // The row scan at y 310 crosses the vertical lines at x 100, 130 and 160. The column scan at x
    // 115 crosses the horizontal lines at y 300, 320, 340 and 360.
    QCOMPARE(inkRuns(sheet, QPoint(90, 310), QPoint(170, 310)), 3);
    QCOMPARE(inkRuns(sheet, QPoint(115, 290), QPoint(115, 370)), 4);
    // The lines stop at the grid's edges.
    QVERIFY(!inked(sheet, 170, 300));
    QVERIFY(!inked(sheet, 100, 370));
    QVERIFY(inked(sheet, 160, 359));
}

void TestPrintData::printGridMeasureOnly()
{
    QImage sheet(612, 792, QImage::Format_ARGB32);
    qint64 bottom = 10;
    {
        PrintData pd(&sheet, letterAt72(0), QString());
        pd.nextNewPage(QStringLiteral("Title"));
        pd.printGrid(100, 300, 3, 2, 20, 30, bottom, true);
        pd.finish();
    }
    // Measure-only still moves the bottom from 10 down to 360 but draws no line.
    QCOMPARE(bottom, qint64(360));
    QCOMPARE(inkRuns(sheet, QPoint(90, 310), QPoint(170, 310)), 0);
    QCOMPARE(inkRuns(sheet, QPoint(115, 290), QPoint(115, 370)), 0);
}

QTEST_MAIN(TestPrintData)
#include "tst_printdata.moc"
