#include "errors.h"
#include "printfixtures.h"
#include "qsgraphics.h"

#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>

using namespace PrintFixtures;

namespace {

// The paper's corner lies 18 points up and left of the surface's origin.
constexpr double inset = 18;

// One piece's heading as printed: the page and the row and column numbers.
struct Heading
{
    int page = 0;
    qint64 row = 0;
    qint64 column = 0;
    bool operator==(const Heading &) const = default;
};

QString describe(const QList<Heading> &headings)
{
    QStringList parts;
    for (const Heading &h : headings)
        parts << QStringLiteral("p%1 r%2 c%3").arg(h.page).arg(h.row).arg(h.column);
    return parts.join(QStringLiteral(", "));
}

// Every piece heading of the file, in printing order.
QList<Heading> headings(const QString &file, const QString &matrixName = QStringLiteral("Main"))
{
    const QRegularExpression pattern(
        QStringLiteral("Matrix:\\s+%1\\s+\\(Row\\s+=\\s+(\\d+),\\s+Column\\s+=\\s+(\\d+)\\)")
            .arg(QRegularExpression::escape(matrixName)));
    QList<Heading> found;
    const int pages = PrintTest::pageCount(file);
    for (int page = 1; page <= pages; ++page) {
        auto matches = pattern.globalMatch(PrintTest::pageText(file, page));
        while (matches.hasNext()) {
            const QRegularExpressionMatch match = matches.next();
            found << Heading{page, match.captured(1).toLongLong(), match.captured(2).toLongLong()};
        }
    }
    return found;
}

// The row and column numbers of the pieces, in order: bands of R rows, each
// cut into runs of C columns, the priority column joining the last run when
// that run has at most P columns and following as a piece of its own
// (column 0) otherwise.
QList<Heading> expectedPieces(qint64 rows, qint64 r, qint64 c, qint64 p)
{
    QList<Heading> pieces;
    const qint64 last = rows - 1;
    for (qint64 start = 0; start <= last; start += r) {
        if (last <= 0) {
            pieces << Heading{0, start + 1, 0};
            continue;
        }
        bool owed = true;
        for (qint64 u = 0; u <= last;) {
            qint64 v = u + c - 1;
            if (v >= last) {
                v = last;
                if (last - u + 1 <= p)
                    owed = false;
            }
            pieces << Heading{0, start + 1, u + 1};
            u = v + 1;
        }
        if (owed)
            pieces << Heading{0, start + 1, 0};
    }
    return pieces;
}

QList<Heading> withoutPages(QList<Heading> headings)
{
    for (Heading &h : headings)
        h.page = 0;
    return headings;
}

// The geometry a job on this printer gives the matrix, with its piece counts
// found from that geometry and the page's measures: the rows of a band, the
// judgement columns of a piece and those that leave room for the priority
// column.
struct Layout
{
    ZIVPrintOffsets g;
    qint64 r = 0;
    qint64 c = 0;
    qint64 p = 0;
    qint64 footerTop = 0;
    qint64 headerBottom = 0;
    qint64 textHeight = 0;
    qint64 width = 0;
    // Whether a piece heading with numbers of two digits fits the page width
    // without cutting the matrix's name.
    bool headingFits = false;
};

Layout layoutOn(QPrinter &printer, const PrintedMatrix &m)
{
    PrintData pd(&printer, PageSetup::fromPrinter(printer), QString());
    Layout layout;
    layout.textHeight = pd.textHeight();
    layout.g = MatrixPrint::calculatePrintOffsets(pd, pd.getLeftMargin(),
                                                  pd.getPageLocation() + 3 * layout.textHeight, m);
    layout.footerTop = pd.getFooterTop();
    layout.headerBottom = pd.getHeaderBottom();
    const ZIVPrintOffsets &g = layout.g;
    // A band's frame, from its heading row down to its ratio row, ends above
    // the footer rule; a band that cannot still holds one row.
    layout.r = 1;
    while (g.y + g.itemWidth + (layout.r + 2) * g.rowHeight < layout.footerTop)
        ++layout.r;
    // The names and the piece's columns, and the priority column with them,
    // keep within the page width; a piece that cannot still holds a column.
    layout.width = pd.getWidth();
    layout.c = 1;
    while (g.itemWidth + (layout.c + 1) * g.cellWidth <= layout.width)
        ++layout.c;
    layout.p = 0;
    while (g.itemWidth + (layout.p + 1) * g.cellWidth + g.priorityColumnWidth <= layout.width)
        ++layout.p;
    pd.setBold(true);
    const qint64 label = pd.textWidth(QStringLiteral("Matrix: "));
    pd.setBold(false);
    // A unit for each width whose fraction was dropped, and one to spare.
    layout.headingFits =
        label + pd.textWidth(m.name + QStringLiteral(" (Row = 99, Column = 99)")) + 4 <= layout.width;
    return layout;
}

QString longName(qint64 row)
{
    return QStringLiteral("Long criterion name number %1 of the hierarchy").arg(row + 1);
}

int countWords(const QList<PrintTest::Word> &words, const QString &text)
{
    int n = 0;
    for (const PrintTest::Word &word : words)
        n += word.text == text ? 1 : 0;
    return n;
}

// How far above its baseline pdftotext puts the top of "Matrix:" in the page
// model's bold font. pdftotext takes the ascent from the font as embedded in
// the file, which is not always the ascent Qt measures, so it is found by
// printing the word on a known baseline.
double printedBoldAscent(const QString &file)
{
    constexpr double baseline = 100;
    QPrinter printer;
    PrintTest::setUpPdfPrinter(printer, file, QSizeF(612, 792));
    QPainter painter(&printer);
    QFont bold(QStringLiteral("Arial"));
    bold.setPixelSize(12);
    bold.setBold(true);
    painter.setFont(bold);
    painter.drawText(QPointF(100, baseline), QStringLiteral("Matrix:"));
    painter.end();
    return inset + baseline - PrintTest::findWord(PrintTest::words(file), QStringLiteral("Matrix:")).yMin;
}

// Every page holds at least one piece and no table text reaches the footer.
void verifyPagesHoldTables(const QString &file, const QList<Heading> &found, qint64 footerTop)
{
    const int pages = PrintTest::pageCount(file);
    for (int page = 1; page <= pages; ++page) {
        bool hasPiece = false;
        for (const Heading &h : found)
            hasPiece = hasPiece || h.page == page;
        QVERIFY2(hasPiece, qPrintable(QStringLiteral("page %1 holds no piece").arg(page)));
    }
    for (const PrintTest::Word &word : PrintTest::words(file)) {
        if (word.text == u"Page" || word.yMax < inset + footerTop - 40)
            continue;
        // Only the page label may lie below the footer rule.
        static const QRegularExpression pageNumber(QStringLiteral("^\\d+$"));
        QVERIFY2(word.yMax <= inset + footerTop || pageNumber.match(word.text).hasMatch(),
                 qPrintable(QStringLiteral("%1 on page %2 at %3").arg(word.text).arg(word.page).arg(word.yMax)));
    }
}

} // namespace

class TestMatrixPrint : public QObject
{
    Q_OBJECT

private slots:
    void smallMatrixOnOnePage();
    void matrixWithoutRows();
    void bandsAndColumnPieces_data();
    void bandsAndColumnPieces();
    void priorityColumnJoinsOrFollows_data();
    void priorityColumnJoinsOrFollows();
    void oneRowMatrixTooWide();
    void tableAtTheFooterBound_data();
    void tableAtTheFooterBound();
    void progressOnHopelessPages_data();
    void progressOnHopelessPages();
    void secondPageOnly();
    void rangeEndingBeforeThePrintout();
    void measuringMatchesDrawing_data();
    void measuringMatchesDrawing();

private:
    QString path(const QString &name) const { return m_dir.filePath(name); }
    QTemporaryDir m_dir;
};

// Title, heading, turned column names, judgements, priorities, ratio and page
// label on one page, each where the geometry puts it.
void TestMatrixPrint::smallMatrixOnOnePage()
{
    const QString file = path(QStringLiteral("small.pdf"));
    QPrinter printer;
    PrintTest::setUpPdfPrinter(printer, file, QSizeF(612, 792));
    const PrintedMatrix m = matrix(3, [](qint64 r) { return QStringList{"Cost", "Safety", "Comfort"}.at(r); });
    const Layout layout = layoutOn(printer, m);
    QVERIFY(printMatrix(printer, m, QStringLiteral("Car choice")).printed);

    QCOMPARE(PrintTest::pageCount(file), 1);
    QCOMPARE(headings(file), (QList<Heading>{{1, 1, 1}}));
    const QList<PrintTest::Word> words = PrintTest::words(file);
    QCOMPARE(PrintTest::findWord(words, QStringLiteral("Car")).page, 1);
    // Each name twice: once heading its row, once turned over its column.
    for (const QString &name : m.rowNames)
        QCOMPARE(countWords(words, name), 2);
    for (const QString &text : {"1.2", "1.3", "2.1", "2.3", "3.1", "3.2", "p1", "p2", "p3", "0.042", "Priority",
                                "Consistency", "Ratio", "Page"})
        QCOMPARE(countWords(words, text), 1);
    QCOMPARE(countWords(words, QStringLiteral("1")), 3 + 1);

    // The table starts three text heights below the header rule.
    const ZIVPrintOffsets &g = layout.g;
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(12);
    const QFontMetricsF metrics(font, &printer);
    const double left = inset + double(g.x);
    const double bodyTop = inset + double(g.y + g.itemWidth);
    // Row names one blank in; judgements centred in their cells.
    QList<PrintTest::Word> safeties;
    for (const PrintTest::Word &w : words) {
        if (w.text == u"Safety")
            safeties << w;
    }
    const PrintTest::Word rowName = safeties.at(0).yMax - safeties.at(0).yMin < 20 ? safeties.at(0) : safeties.at(1);
    QVERIFY(std::abs(rowName.xMin - (left + std::trunc(metrics.horizontalAdvance(QStringLiteral(" "))))) < 1.5);
    QVERIFY(rowName.yMin > bodyTop + g.rowHeight && rowName.yMax < bodyTop + 2 * g.rowHeight);
    const PrintTest::Word cell = PrintTest::findWord(words, QStringLiteral("2.3"));
    const double cellLeft = left + double(g.itemWidth + 2 * g.cellWidth);
    const double centred = cellLeft + QSGraphics::centerStringOffset(metrics, QStringLiteral("2.3"), g.cellWidth);
    QVERIFY(std::abs(cell.xMin - centred) < 1.5);
    // The turned names stand in the heading row, above the body.
    const PrintTest::Word turned = safeties.at(0).yMax - safeties.at(0).yMin < 20 ? safeties.at(1) : safeties.at(0);
    QVERIFY(turned.yMin > inset + double(g.y) && turned.yMax <= bodyTop + 1);
    QVERIFY(turned.xMin > left + double(g.itemWidth + g.cellWidth)
            && turned.xMax < left + double(g.itemWidth + 2 * g.cellWidth));
    // The ratio sits in the row under the last row.
    const PrintTest::Word ratio = PrintTest::findWord(words, QStringLiteral("0.042"));
    QVERIFY(ratio.yMin > bodyTop + 3 * g.rowHeight && ratio.yMax < bodyTop + 4 * g.rowHeight);
}

// An empty matrix still prints its ratio row and priority heading.
void TestMatrixPrint::matrixWithoutRows()
{
    const QString file = path(QStringLiteral("empty.pdf"));
    QPrinter printer;
    PrintTest::setUpPdfPrinter(printer, file, QSizeF(612, 792));
    const PrintedMatrix m = numberedMatrix(0);
    const Layout layout = layoutOn(printer, m);
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(12);
    const QFontMetricsF metrics(font, &printer);
    QCOMPARE(layout.g.itemWidth, qint64(std::trunc(metrics.horizontalAdvance(QStringLiteral("Consistency Ratio"))))
                                     + qint64(std::trunc(metrics.horizontalAdvance(QStringLiteral("    ")))));
    QVERIFY(printMatrix(printer, m).printed);
    QCOMPARE(PrintTest::pageCount(file), 1);
    const QString text = PrintTest::pageText(file);
    QVERIFY(text.contains(QStringLiteral("Consistency Ratio")));
    QVERIFY(text.contains(QStringLiteral("Priority")));
    QVERIFY(text.contains(QStringLiteral("0.042")));
}

void TestMatrixPrint::bandsAndColumnPieces_data()
{
    QTest::addColumn<qint64>("rows");
    QTest::addColumn<bool>("longNames");
    QTest::addColumn<QSizeF>("paper");
    QTest::newRow("50 long names, letter") << qint64(50) << true << QSizeF(612, 792);
    QTest::newRow("50 short names, wide paper: bands only") << qint64(50) << false << QSizeF(2200, 792);
    QTest::newRow("20 short names, narrow paper: column pieces only") << qint64(20) << false << QSizeF(400, 1400);
}

// Bands of R rows headed 1, R + 1, …; within a band pieces of C columns headed
// 1, C + 1, …, the last column always printed; the ratio row only once.
void TestMatrixPrint::bandsAndColumnPieces()
{
    QFETCH(qint64, rows);
    QFETCH(bool, longNames);
    QFETCH(QSizeF, paper);
    const QString file = path(QStringLiteral("bands.pdf"));
    QPrinter printer;
    PrintTest::setUpPdfPrinter(printer, file, paper);
    const PrintedMatrix m = longNames ? matrix(rows, longName) : numberedMatrix(rows, QStringLiteral("C"));
    const Layout layout = layoutOn(printer, m);
    QVERIFY(printMatrix(printer, m).printed);

    const QList<Heading> found = headings(file);
    QCOMPARE(describe(withoutPages(found)), describe(expectedPieces(rows, layout.r, layout.c, layout.p)));
    QVERIFY(found.size() > 1);
    verifyPagesHoldTables(file, found, layout.footerTop);
    const QList<PrintTest::Word> words = PrintTest::words(file);
    QCOMPARE(countWords(words, QStringLiteral("Ratio")), 1);
    // The ratio row belongs to the last band's first piece.
    const qint64 lastBand = ((rows - 1) / layout.r) * layout.r + 1;
    int ratioPage = 0;
    for (const Heading &h : found) {
        if (h.row == lastBand && h.column == 1)
            ratioPage = h.page;
    }
    QCOMPARE(PrintTest::findWord(words, QStringLiteral("Ratio")).page, ratioPage);
    // The pages are numbered in order, and each page's first heading stands
    // two text heights below the header rule.
    const double ascent = printedBoldAscent(path(QStringLiteral("ascent.pdf")));
    QVERIFY(ascent > 0);
    const int pages = PrintTest::pageCount(file);
    for (int page = 1; page <= pages; ++page) {
        QVERIFY(PrintTest::pageText(file, page).contains(QStringLiteral("Page %1").arg(page)));
        const QList<PrintTest::Word> onPage = PrintTest::wordsOnPage(words, page);
        const PrintTest::Word heading = PrintTest::findWord(onPage, QStringLiteral("Matrix:"));
        const double baseline = inset + double(layout.headerBottom + 2 * layout.textHeight);
        QVERIFY2(std::abs(heading.yMin - (baseline - ascent)) < 0.5, qPrintable(QString::number(heading.yMin)));
    }
}

void TestMatrixPrint::priorityColumnJoinsOrFollows_data()
{
    QTest::addColumn<bool>("joins");
    QTest::newRow("joins the last piece") << true;
    QTest::newRow("follows as a piece of its own") << false;
}

// Whether the priority column fits beside the band's last columns decides
// between the two; the widths are found for the font in use.
void TestMatrixPrint::priorityColumnJoinsOrFollows()
{
    QFETCH(bool, joins);
    const qint64 rows = 9;
    const PrintedMatrix m = numberedMatrix(rows, QStringLiteral("C"));
    const QString file = path(QStringLiteral("priority.pdf"));
    QPrinter printer;
    Layout layout;
    bool found = false;
    for (int width = 300; width < 900 && !found; ++width) {
        PrintTest::setUpPdfPrinter(printer, file, QSizeF(width, 792));
        layout = layoutOn(printer, m);
        const qint64 lastPiece = rows - ((rows - 1) / layout.c) * layout.c;
        const bool severalPieces = layout.c < rows;
        found = layout.headingFits && severalPieces && (lastPiece <= layout.p) == joins;
    }
    QVERIFY(found);
    QVERIFY(printMatrix(printer, m).printed);
    const QList<Heading> printed = headings(file);
    QCOMPARE(describe(withoutPages(printed)), describe(expectedPieces(rows, layout.r, layout.c, layout.p)));
    QCOMPARE(printed.last().column == 0, !joins);
    QCOMPARE(countWords(PrintTest::words(file), QStringLiteral("Priority")), 1);
}

// A single row that does not fit prints as names and priorities only, with no
// judgement columns and no ratio row. Names never make a table too wide, so
// it takes paper too narrow for the names column, as wide as its label, with
// a judgement column and the priority column beside it.
void TestMatrixPrint::oneRowMatrixTooWide()
{
    const QString file = path(QStringLiteral("onerow.pdf"));
    QPrinter printer;
    const PrintedMatrix m = matrix(1, [](qint64) { return QStringLiteral("Single"); }, QStringLiteral("M"));
    Layout layout;
    bool tooWide = false;
    for (int width = 612; width > 144 && !tooWide; --width) {
        PrintTest::setUpPdfPrinter(printer, file, QSizeF(width, 792));
        layout = layoutOn(printer, m);
        const ZIVPrintOffsets &g = layout.g;
        tooWide = layout.headingFits && g.itemWidth + g.cellWidth + g.priorityColumnWidth >= layout.width;
    }
    QVERIFY(tooWide);
    QVERIFY(printMatrix(printer, m).printed);
    QCOMPARE(describe(withoutPages(headings(file, QStringLiteral("M")))), describe({Heading{0, 1, 0}}));
    const QList<PrintTest::Word> words = PrintTest::words(file);
    QCOMPARE(countWords(words, QStringLiteral("Ratio")), 0);
    QCOMPARE(countWords(words, QStringLiteral("p1")), 1);
    QCOMPARE(countWords(words, QStringLiteral("Single")), 1);
}

void TestMatrixPrint::tableAtTheFooterBound_data()
{
    QTest::addColumn<int>("room");
    QTest::addColumn<bool>("onePiece");
    QTest::newRow("three text heights short of the body band") << -30 << false;
    QTest::newRow("one unit too tall") << -1 << false;
    QTest::newRow("ending on the footer rule") << 0 << false;
    QTest::newRow("one unit to spare") << 1 << true;
    QTest::newRow("room to spare") << 20 << true;
}

// The whole table is printed as one piece exactly when its frame ends above
// the footer rule; otherwise it is cut, without a blank first page and
// without a table over the footer.
void TestMatrixPrint::tableAtTheFooterBound()
{
    QFETCH(int, room);
    QFETCH(bool, onePiece);
    const qint64 rows = 10;
    const PrintedMatrix m = numberedMatrix(rows, QStringLiteral("C"));
    const QString file = path(QStringLiteral("bound.pdf"));
    QPrinter printer;
    PrintTest::setUpPdfPrinter(printer, file, QSizeF(700, 792));
    Layout layout = layoutOn(printer, m);
    const qint64 tableBottom = layout.g.y + layout.g.itemWidth + (rows + 1) * layout.g.rowHeight;
    const double height = 792 + double(tableBottom + room - layout.footerTop);
    PrintTest::setUpPdfPrinter(printer, file, QSizeF(700, height));
    layout = layoutOn(printer, m);
    QCOMPARE(layout.footerTop - tableBottom, qint64(room));

    QVERIFY(printMatrix(printer, m).printed);
    const QList<Heading> found = headings(file);
    QCOMPARE(found.size() == 1, onePiece);
    QCOMPARE(found.first(), (Heading{1, 1, 1}));
    verifyPagesHoldTables(file, found, layout.footerTop);
}

void TestMatrixPrint::progressOnHopelessPages_data()
{
    QTest::addColumn<bool>("noRowFits");
    QTest::newRow("paper too short for a row below the headings") << true;
    QTest::newRow("paper too narrow for a column beside the names") << false;
}

// Not one row or one column fits a piece: every row and column still prints,
// one at a time, and the printout ends.
void TestMatrixPrint::progressOnHopelessPages()
{
    QFETCH(bool, noRowFits);
    const qint64 rows = 3;
    const QString file = path(QStringLiteral("hopeless.pdf"));
    QPrinter printer;
    const PrintedMatrix m = matrix(
        rows, [](qint64 r) { return QStringLiteral("R%1").arg(r + 1) + QString(200, QLatin1Char('w')); },
        QStringLiteral("M"));
    // The names column gives way to the page down to room for "…", so the
    // paper shrinks until, in the font in use, even that leaves no room for a
    // row and the ratio row below the headings, or for a judgement column
    // beside the names.
    Layout layout;
    bool hopeless = false;
    for (int step = 0; step < 320 && !hopeless; ++step) {
        const QSizeF paper = noRowFits ? QSizeF(612, 792 - 2 * step) : QSizeF(612 - 1.5 * step, 792);
        PrintTest::setUpPdfPrinter(printer, file, paper, 9);
        layout = layoutOn(printer, m);
        const ZIVPrintOffsets &g = layout.g;
        hopeless = noRowFits ? g.y + g.itemWidth + 2 * g.rowHeight >= layout.footerTop
                             : g.itemWidth + g.cellWidth > layout.width;
    }
    QVERIFY(hopeless);
    QVERIFY(printMatrix(printer, m).printed);
    // Headings are cut on paper this small, so the pieces are counted.
    const QList<PrintTest::Word> words = PrintTest::words(file);
    const qsizetype pieces = expectedPieces(rows, layout.r, layout.c, layout.p).size();
    QCOMPARE(countWords(words, QStringLiteral("Matrix:")), int(pieces));
    for (qint64 r = 0; r < rows; ++r) {
        QCOMPARE(countWords(words, m.priorities.at(r)), 1);
        for (qint64 c = 0; c < rows; ++c) {
            if (r != c)
                QCOMPARE(countWords(words, m.cells.at(r).at(c)), 1);
        }
    }
    QVERIFY(PrintTest::pageCount(file) <= pieces);
}

// Pages 2 to 2 print exactly the second page of the whole printout.
void TestMatrixPrint::secondPageOnly()
{
    const PrintedMatrix m = matrix(50, longName);
    const QString all = path(QStringLiteral("all.pdf"));
    const QString second = path(QStringLiteral("second.pdf"));
    QPrinter printer;
    PrintTest::setUpPdfPrinter(printer, all, QSizeF(612, 792));
    QVERIFY(printMatrix(printer, m).printed);
    QVERIFY(PrintTest::pageCount(all) >= 3);
    QPrinter ranged;
    PrintTest::setUpPdfPrinter(ranged, second, QSizeF(612, 792), inset, 2, 2);
    QVERIFY(printMatrix(ranged, m).printed);
    QCOMPARE(PrintTest::pageCount(second), 1);
    QCOMPARE(PrintTest::withoutPrintTime(PrintTest::pageText(second)),
             PrintTest::withoutPrintTime(PrintTest::pageText(all, 2)));
    QVERIFY(PrintTest::pageText(second).contains(QStringLiteral("Page 2")));
}

// The printout stops at the first piece that needs a page after the range,
// and the job counts as printed.
void TestMatrixPrint::rangeEndingBeforeThePrintout()
{
    const QString file = path(QStringLiteral("first.pdf"));
    QPrinter printer;
    PrintTest::setUpPdfPrinter(printer, file, QSizeF(612, 792), inset, 1, 1);
    QVERIFY(printMatrix(printer, matrix(50, longName)).printed);
    QCOMPARE(PrintTest::pageCount(file), 1);
    QVERIFY(!headings(file).isEmpty());
}

void TestMatrixPrint::measuringMatchesDrawing_data()
{
    QTest::addColumn<qint64>("firstColumn");
    QTest::addColumn<qint64>("lastColumn");
    QTest::addColumn<bool>("withRatio");
    QTest::addColumn<bool>("withPriority");
    QTest::newRow("columns, ratio and priority") << qint64(0) << qint64(3) << true << true;
    QTest::newRow("columns only") << qint64(1) << qint64(2) << false << false;
    QTest::newRow("names and priorities only") << qint64(-1) << qint64(-1) << false << true;
    QTest::newRow("names and ratio") << qint64(-1) << qint64(-1) << true << false;
}

// Measuring a piece draws nothing and answers the bottom that drawing it does.
void TestMatrixPrint::measuringMatchesDrawing()
{
    QFETCH(qint64, firstColumn);
    QFETCH(qint64, lastColumn);
    QFETCH(bool, withRatio);
    QFETCH(bool, withPriority);
    QImage sheet(612, 792, QImage::Format_ARGB32);
    sheet.fill(Qt::white);
    PrintData pd(&sheet, PageSetup(), QString());
    pd.nextNewPage(QStringLiteral("Title"));
    const PrintedMatrix m = numberedMatrix(4);
    const ZIVPrintOffsets g = MatrixPrint::calculatePrintOffsets(pd, 100, 200, m);
    const QImage before = sheet.copy();
    const qint64 measured =
        MatrixPrint::printFramework(pd, g, 0, 3, firstColumn, lastColumn, withRatio, withPriority, true);
    QCOMPARE(sheet, before);
    const qint64 drawn =
        MatrixPrint::printFramework(pd, g, 0, 3, firstColumn, lastColumn, withRatio, withPriority, false);
    QCOMPARE(measured, drawn);
    const qint64 bodyTop = firstColumn == -1 ? g.y + pd.textHeight() : g.y + g.itemWidth;
    QCOMPARE(drawn, bodyTop + (withRatio ? 5 : 4) * g.rowHeight);
    QVERIFY(!pd.getGraphics().font().bold());
    pd.finish();
}

QTEST_MAIN(TestMatrixPrint)
#include "tst_matrixprint.moc"
