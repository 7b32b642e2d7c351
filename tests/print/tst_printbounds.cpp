#include "printfixtures.h"

#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

using namespace PrintFixtures;

namespace {

// The paper's corner lies 18 points up and left of the surface's origin.
constexpr double inset = 18;
// The page model's margins in points: an inch left and right, three
// quarters of an inch top and bottom.
constexpr double sideMargin = 72;
constexpr double endMargin = 54;
// Room the rendered file has beyond the paper the page model is told of, so
// that whatever it draws past the paper's edges shows.
constexpr double overhang = 400;

const QChar ellipsis(0x2026);

const QString longCriterion = QStringLiteral(
    "Total cost of ownership over ten years including maintenance, insurance, fuel, depreciation and financing for "
    "the whole fleet");

// A text of that many characters, words of the stem repeated.
QString longText(const QString &stem, int length)
{
    QString text = stem;
    while (text.size() < length)
        text += QStringLiteral(" ") + stem;
    return text.left(length);
}

enum class Table { Matrix, Global };

// The table a case prints, and the values every one of which must print.
struct Printout
{
    PrintedMatrix matrix;
    QList<GlobalPriorityRow> rows;
    QStringList values;
};

Printout printoutOf(Table table, const QStringList &names, const QString &matrixName)
{
    Printout printout;
    if (table == Table::Matrix) {
        const PrintedMatrix m = matrix(names.size(), [&names](qint64 r) { return names.at(r); }, matrixName);
        for (qsizetype r = 0; r < names.size(); ++r) {
            printout.values << m.priorities.at(r);
            for (qsizetype c = 0; c < names.size(); ++c) {
                if (r != c)
                    printout.values << m.cells.at(r).at(c);
            }
        }
        printout.values << m.consistencyRatio;
        printout.matrix = m;
    } else {
        for (qsizetype r = 0; r < names.size(); ++r) {
            const GlobalPriorityRow row{names.at(r), QStringLiteral("%1.5%").arg(10 + r)};
            printout.values << row.priority;
            printout.rows << row;
        }
    }
    return printout;
}

// One page of the file as a black-and-white picture at 72 dots per inch, so
// a pixel is a point.
QImage renderPage(const QString &file, int page, const QString &stem)
{
    const QStringList arguments{QStringLiteral("-r"),  QStringLiteral("72"),         QStringLiteral("-aa"),
                                QStringLiteral("no"),  QStringLiteral("-aaVector"),  QStringLiteral("no"),
                                QStringLiteral("-f"),  QString::number(page),        QStringLiteral("-l"),
                                QString::number(page), QStringLiteral("-singlefile"), QStringLiteral("-png"),
                                file,                  stem};
    PrintTest::run(QStringLiteral("pdftoppm"), arguments);
    return QImage(stem + QStringLiteral(".png")).convertToFormat(QImage::Format_Grayscale8);
}

// The box of the page label "Page N" at the foot of a page.
QRectF pageLabelBox(const QList<PrintTest::Word> &onPage, int page)
{
    for (qsizetype i = 0; i + 1 < onPage.size(); ++i) {
        if (onPage.at(i).text == u"Page" && onPage.at(i + 1).text == QString::number(page)) {
            const PrintTest::Word &a = onPage.at(i);
            const PrintTest::Word &b = onPage.at(i + 1);
            return QRectF(QPointF(a.xMin, std::min(a.yMin, b.yMin)), QPointF(b.xMax, std::max(a.yMax, b.yMax)));
        }
    }
    return QRectF();
}

// The first place where the page has ink outside the margins, or below the
// footer rule other than in the page label; empty when there is none.
QString inkOutOfBounds(const QImage &sheet, const QRectF &margins, double footerRule, const QRectF &label)
{
    // A line one point wide may blacken the pixel on either side of its
    // position; text may reach a point past the box pdftotext gives it.
    const QRectF allowed = margins.adjusted(-1, -1, 1, 1);
    const QRectF labelAllowed = label.adjusted(-2, -2, 2, 2);
    for (int y = 0; y < sheet.height(); ++y) {
        const uchar *line = sheet.constScanLine(y);
        for (int x = 0; x < sheet.width(); ++x) {
            if (line[x] >= 128)
                continue;
            const QPointF pixel(x + 0.5, y + 0.5);
            if (!allowed.contains(pixel))
                return QStringLiteral("ink at (%1, %2) outside the margins").arg(x).arg(y);
            if (pixel.y() > footerRule + 1.5 && !labelAllowed.contains(pixel))
                return QStringLiteral("ink at (%1, %2) below the footer rule").arg(x).arg(y);
        }
    }
    return QString();
}

// The name as cut on a line of the file: at least three characters of the
// name's start, beginning a word, and "…" after them; empty when no line has
// it. Columns of a line stand apart by two blanks or more.
QString printedCut(const QString &text, const QString &name)
{
    static const QRegularExpression gap(QStringLiteral("\\s{2,}"));
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        for (const QString &run : line.split(gap, Qt::SkipEmptyParts)) {
            for (qsizetype end = run.indexOf(ellipsis); end >= 0; end = run.indexOf(ellipsis, end + 1)) {
                for (qsizetype start = 0; start + 3 <= end; ++start) {
                    const bool wordStart = start == 0 || run.at(start - 1) == QLatin1Char(' ');
                    if (wordStart && name.startsWith(run.mid(start, end - start)))
                        return run.mid(start, end - start + 1);
                }
            }
        }
    }
    return QString();
}

} // namespace

Q_DECLARE_METATYPE(Table)

class TestPrintBounds : public QObject
{
    Q_OBJECT

private slots:
    void longNamesStayOnThePage_data();
    void longNamesStayOnThePage();

private:
    QTemporaryDir m_dir;
};

void TestPrintBounds::longNamesStayOnThePage_data()
{
    QTest::addColumn<Table>("table");
    QTest::addColumn<QSizeF>("paper");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QString>("matrixName");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("cut");

    const QSizeF letter(612, 792);
    const QSizeF landscape(792, 612);
    const QSizeF a6(298, 420);
    const QString main = QStringLiteral("Main");
    const QString title = QStringLiteral("Fleet");
    const QStringList criteria{QStringLiteral("Safety"), longCriterion, QStringLiteral("Comfort"),
                               QStringLiteral("Looks")};
    const QString longAlternative = longText(QStringLiteral("Alternative bus with a very long description"), 300);
    const QStringList alternatives{QStringLiteral("Car"), longAlternative, QStringLiteral("Bus")};

    // The global priorities print no matrix name.
    const QString none;
    const QStringList fitting{QStringLiteral("Safety"),
                              QStringLiteral("The longest name, which sets the width of its column")};
    QTest::newRow("longest criterion name that fits") << Table::Matrix << letter << fitting << main << title
                                                      << QStringList();
    QTest::newRow("longest alternative name that fits") << Table::Global << letter << fitting << none << title
                                                        << QStringList();
    QTest::newRow("long criterion name") << Table::Matrix << letter << criteria << main << title
                                         << QStringList{longCriterion};
    QTest::newRow("long criterion name, landscape") << Table::Matrix << landscape << criteria << main << title
                                                    << QStringList{longCriterion};
    QStringList allLong;
    for (int i = 1; i <= 7; ++i)
        allLong << longText(QStringLiteral("Criterion%1 with a name that goes on and on").arg(i), 150 + 20 * i);
    QTest::newRow("every criterion name long") << Table::Matrix << letter << allLong << main << title << allLong;
    QTest::newRow("long alternative name in the global table")
        << Table::Global << letter << alternatives << none << title << QStringList{longAlternative};
    const QString longMatrixName = longText(QStringLiteral("Hierarchy of the fleet renewal decision"), 300);
    QTest::newRow("long matrix name in headings")
        << Table::Matrix << letter << QStringList{QStringLiteral("Safety"), QStringLiteral("Cost")}
        << longMatrixName << title << QStringList{longMatrixName};
    const QString longTitle = longText(QStringLiteral("Renewal of the municipal fleet"), 300);
    QTest::newRow("long window title in the page header")
        << Table::Matrix << letter << criteria << main << longTitle << QStringList{longCriterion, longTitle};
    QTest::newRow("narrow paper") << Table::Matrix << a6 << criteria << QStringLiteral("M") << QString()
                                  << QStringList{longCriterion};
    QTest::newRow("narrow paper, global table")
        << Table::Global << a6 << alternatives << none << QString() << QStringList{longAlternative};
}

// A name too long for the page is cut with "…" as the screen cuts it, so the
// names leave room for values on every page: every value prints within the
// margins, nothing is drawn outside them or under the footer rule, and a name
// that fits prints whole.
void TestPrintBounds::longNamesStayOnThePage()
{
    QFETCH(Table, table);
    QFETCH(QSizeF, paper);
    QFETCH(QStringList, names);
    QFETCH(QString, matrixName);
    QFETCH(QString, title);
    QFETCH(QStringList, cut);

    const Printout printout = printoutOf(table, names, matrixName);

    // The page model is told of the paper; the file's pages are larger, so
    // drawing past the paper's edges is not lost.
    const QString file = m_dir.filePath(QStringLiteral("bounds.pdf"));
    QPrinter printer;
    PrintTest::setUpPdfPrinter(printer, file, paper + QSizeF(overhang, overhang), inset);
    PageSetup setup;
    setup.pageWidth = paper.width();
    setup.pageHeight = paper.height();
    setup.pageLeft = -inset;
    setup.pageTop = -inset;
    qint64 footerTop = 0;
    {
        const PrintData pd(&printer, setup, QString());
        footerTop = pd.getFooterTop();
    }
    const PrintJob::Result result = PrintJob::run(&printer, setup, QString(), [&](PrintData &pd) {
        if (table == Table::Matrix)
            MatrixPrint::printMatrix(pd, printout.matrix, title);
        else
            GlobalPrint::printGlobalPriorities(pd, printout.rows, title);
    });
    QVERIFY(result.printed);

    const QRectF margins(QPointF(sideMargin, endMargin),
                         QPointF(paper.width() - sideMargin, paper.height() - endMargin));
    const QList<PrintTest::Word> words = PrintTest::words(file);
    for (const QString &value : printout.values) {
        int count = 0;
        for (const PrintTest::Word &word : words) {
            const QRectF box(QPointF(word.xMin, word.yMin), QPointF(word.xMax, word.yMax));
            count += word.text == value && margins.adjusted(-1, -1, 1, 1).contains(box) ? 1 : 0;
        }
        QVERIFY2(count == 1, qPrintable(QStringLiteral("%1 printed %2 times").arg(value).arg(count)));
    }

    const QString text = PrintTest::pageText(file);
    for (const QString &name : cut) {
        QVERIFY2(!text.simplified().contains(name), qPrintable(name.left(20)));
        QVERIFY2(!printedCut(text, name).isEmpty(),
                 qPrintable(QStringLiteral("%1 not cut with …").arg(name.left(20))));
    }
    for (const QString &name : names + QStringList{matrixName, title}) {
        if (!cut.contains(name))
            QVERIFY2(text.simplified().contains(name), qPrintable(name));
    }

    const int pages = PrintTest::pageCount(file);
    QVERIFY(pages >= 1);
    for (int page = 1; page <= pages; ++page) {
        const QImage sheet = renderPage(file, page, m_dir.filePath(QStringLiteral("page")));
        QVERIFY(!sheet.isNull());
        const QRectF label = pageLabelBox(PrintTest::wordsOnPage(words, page), page);
        QVERIFY2(label.isValid(), qPrintable(QStringLiteral("page %1 has no label").arg(page)));
        const QString fault = inkOutOfBounds(sheet, margins, inset + double(footerTop), label);
        QVERIFY2(fault.isEmpty(), qPrintable(QStringLiteral("page %1: %2").arg(page).arg(fault)));
    }
}

QTEST_MAIN(TestPrintBounds)
#include "tst_printbounds.moc"
