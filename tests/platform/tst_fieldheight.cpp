#include "fieldheight.h"
#include "fieldtext.h"
#include "layoutbounds.h"
#include "watchdog.h"

#include <QAbstractTextDocumentLayout>
#include <QGuiApplication>
#include <QBuffer>
#include <QFontMetricsF>
#include <QImage>
#include <QTextDocumentFragment>
#include <QTextFrame>
#include <QTextTable>
#include <QRandomGenerator>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QtTest>

#include <chrono>
#include <cstring>
#include <memory>

// The count of a field's height against the height Qt's own layout gives
// the same text, at the same width: generated documents of every kind of
// content a field takes (lines and line separators, unbroken runs, pictures
// with and without sizes, nested tables with borders, paddings and
// spacings, lists, margins, large fonts, line heights, letter and word
// spacing, raised text, tabs, floats, text in fallback fonts), small ones in
// their hundreds and large ones up to Qt's page. A count below what Qt lays
// out would let a text past Qt's page freeze the window.
namespace {

// Far above what laying out a page of text takes on a loaded machine; a
// layout past Qt's page never ends.
constexpr std::chrono::seconds LayoutBound(300);

// Sizes from small to the largest a field keeps, most of them small.
int sizeUpTo(QRandomGenerator &random, int most)
{
    switch (random.bounded(4)) {
    case 0:
        return random.bounded(8);
    case 1:
        return random.bounded(60);
    case 2:
        return random.bounded(std::min(most, 600) + 1);
    default:
        return random.bounded(most + 1);
    }
}

QString words(QRandomGenerator &random, int count)
{
    static const QStringList all = {QStringLiteral("a"), QStringLiteral("field"), QStringLiteral("Wide"),
                                    QStringLiteral("mmmmmmmm"), QStringLiteral("iii"), QStringLiteral("WWW"),
                                    QStringLiteral("\u4E00\u4E8C\u4E09"), QStringLiteral("\u0F40\u0F7C\u0F0B"),
                                    QStringLiteral("\u0645\u0631\u062D\u0628\u0627"), QStringLiteral("\U0001F600"),
                                    QStringLiteral("x\u0301\u0302"), QStringLiteral("\uFDFD"),
                                    QStringLiteral("&amp;"), QStringLiteral("\u0928\u092E\u0938\u094D\u0924\u0947")};
    QString text;
    for (int word = 0; word < count; ++word)
        text += all.at(random.bounded(all.size())) + (random.bounded(6) ? QStringLiteral(" ") : QString());
    return text;
}

// The pictures a generated document carries, by name, at their sizes.
struct Pictures
{
    QList<std::pair<QString, QSize>> sizes;

    QString add(QRandomGenerator &random)
    {
        const QSize size(1 + sizeUpTo(random, 120), 1 + sizeUpTo(random, 10000));
        const QString name = QStringLiteral("picture%1").arg(sizes.size());
        sizes.append({name, size});
        return name;
    }

    void into(QTextDocument &document) const
    {
        for (const auto &[name, size] : sizes) {
            QImage image(size, QImage::Format_Mono);
            image.fill(0);
            document.addResource(QTextDocument::ImageResource, QUrl(name), image);
        }
    }
};

QString table(QRandomGenerator &random, Pictures &pictures, int depth);

// One piece of styled text of a random kind.
QString piece(QRandomGenerator &random, Pictures &pictures, int depth = 0)
{
    const int most = int(LayoutBounds::Largest);
    switch (random.bounded(depth > 0 ? 13 : 14)) {
    case 0:
        return QStringLiteral("<p>%1</p>").arg(words(random, sizeUpTo(random, 400)));
    case 1: {
        // Lines kept apart by line separators.
        QString lines;
        for (int line = sizeUpTo(random, 300); line >= 0; --line)
            lines += words(random, random.bounded(3)) + QStringLiteral("<br>");
        return QStringLiteral("<p>%1</p>").arg(lines);
    }
    case 2:
        return QStringLiteral("<p>%1</p>").arg(QString(sizeUpTo(random, 12000), QLatin1Char("wWi.m"[random.bounded(5)])));
    case 3:
        return QStringLiteral("<p><img src=\"%1\" width=%2 height=%3>%4</p>")
            .arg(random.bounded(2) ? pictures.add(random) : QStringLiteral("x"))
            .arg(sizeUpTo(random, most))
            .arg(sizeUpTo(random, most))
            .arg(words(random, random.bounded(4)));
    case 4:
        return QStringLiteral("<img src=\"%1\">%2").arg(pictures.add(random), words(random, random.bounded(3)));
    case 5:
        return QStringLiteral("<img src=\"%1\" width=%2>").arg(random.bounded(3) ? pictures.add(random) : QStringLiteral("x")).arg(sizeUpTo(random, most));
    case 6:
        return QStringLiteral("<ul style=\"margin-left:%1px\"><li>%2</li><li>%3<ol><li>%4</li></ol></li></ul>")
            .arg(sizeUpTo(random, 600))
            .arg(words(random, sizeUpTo(random, 60)), words(random, 5), words(random, sizeUpTo(random, 60)));
    case 7:
        return QStringLiteral("<p style=\"margin-top:%1px; margin-bottom:%2px; margin-left:%3px; margin-right:%4px; "
                              "text-indent:%5px\">%6</p>")
            .arg(sizeUpTo(random, most))
            .arg(sizeUpTo(random, most))
            .arg(sizeUpTo(random, 700))
            .arg(sizeUpTo(random, 700))
            .arg(sizeUpTo(random, 500) - 100)
            .arg(words(random, sizeUpTo(random, 100)));
    case 8:
        return QStringLiteral("<p style=\"font-size:%1px\">%2<span style=\"font-size:%3pt\">%4</span></p>")
            .arg(1 + sizeUpTo(random, 1000))
            .arg(words(random, sizeUpTo(random, 40)))
            .arg(1 + sizeUpTo(random, 600))
            .arg(words(random, sizeUpTo(random, 10)));
    case 9: {
        const char *kinds[] = {"%", "px"};
        return QStringLiteral("<p style=\"line-height:%1%2\">%3</p>")
            .arg(sizeUpTo(random, 1000))
            .arg(QLatin1String(kinds[random.bounded(2)]))
            .arg(words(random, sizeUpTo(random, 100)));
    }
    case 10:
        return QStringLiteral("<p style=\"letter-spacing:%1px; word-spacing:%2px\">%3</p>")
            .arg(sizeUpTo(random, 200) - 2)
            .arg(sizeUpTo(random, 400) - 2)
            .arg(words(random, sizeUpTo(random, 100)));
    case 11:
        return QStringLiteral("<p>%1<sup>%2</sup><sub>%3</sub><span style=\"vertical-align:super\">x</span></p>"
                              "<pre>%4</pre>")
            .arg(words(random, 5), words(random, 3), words(random, 3))
            .arg(QStringLiteral("a\tb\t\tc\t").repeated(1 + sizeUpTo(random, 40)));
    case 12:
        return QStringLiteral("<img src=\"%1\" style=\"float:%2\" width=%3 height=%4><p>%5</p>")
            .arg(pictures.add(random), QLatin1String(random.bounded(2) ? "left" : "right"))
            .arg(sizeUpTo(random, 2000))
            .arg(sizeUpTo(random, 3000))
            .arg(words(random, sizeUpTo(random, 200)));
    default:
        return table(random, pictures, depth);
    }
}

QString table(QRandomGenerator &random, Pictures &pictures, int depth)
{
    const int most = int(LayoutBounds::Largest);
    QString rows;
    const int columns = 1 + random.bounded(3);
    for (int row = random.bounded(3); row >= 0; --row) {
        rows += QStringLiteral("<tr>");
        for (int column = 0; column < columns; ++column) {
            QString cell = depth < 2 && random.bounded(2) ? table(random, pictures, depth + 1)
                                                           : piece(random, pictures, depth + 1);
            rows += QStringLiteral("<td>%1</td>").arg(cell);
        }
        rows += QStringLiteral("</tr>");
    }
    return QStringLiteral("<table border=%1 cellpadding=%2 cellspacing=%3 style=\"margin-top:%4px%5\">%6</table>")
        .arg(sizeUpTo(random, most))
        .arg(sizeUpTo(random, most))
        .arg(sizeUpTo(random, most))
        .arg(sizeUpTo(random, 600))
        .arg(QLatin1String(random.bounded(4) ? "" : "; float:right"))
        .arg(rows);
}

// A field's document holding the HTML, its sizes bounded as a paste's are,
// laid out at the width.
struct Field
{
    QTextDocument document;

    Field(const QString &html, const Pictures &pictures, qreal width)
    {
        document.setDefaultFont(QGuiApplication::font());
        document.setHtml(html);
        pictures.into(document);
        LayoutBounds::bound(document, 0, document.characterCount());
        document.setTextWidth(width + 2 * document.documentMargin());
        FieldHeight::setNarrowestWidth(document, width);
    }

    qreal laidOut()
    {
        const Watchdog watchdog(LayoutBound, "Qt's layout of a text counted within its page");
        return document.documentLayout()->documentSize().height();
    }
};

// A layout that lays nothing out: a document announces its changes only
// once it has a layout, and the count kept follows them, whatever Qt's own
// layout would spend on them.
class Unlaid : public QAbstractTextDocumentLayout
{
public:
    using QAbstractTextDocumentLayout::QAbstractTextDocumentLayout;

    void draw(QPainter *, const PaintContext &) override { }
    int hitTest(const QPointF &, Qt::HitTestAccuracy) const override { return -1; }
    int pageCount() const override { return 1; }
    QSizeF documentSize() const override { return QSizeF(); }
    QRectF frameBoundingRect(QTextFrame *) const override { return QRectF(); }
    QRectF blockBoundingRect(const QTextBlock &) const override { return QRectF(); }

protected:
    void documentChanged(int, int, int) override { }
};

// A count, or, past the bound, where counting stops.
qreal capped(qreal count)
{
    return std::min(count, FieldHeight::Most + 1);
}

// Of the generated documents, the one with the largest share of its count
// that Qt lays out, and that share.
struct Worst
{
    qreal share = 0;
    QString html;
};

} // namespace

class TestFieldHeight : public QObject
{
    Q_OBJECT

private slots:
    void countIsNeverBelowQtsLayout_data();
    void countIsNeverBelowQtsLayout();
    void shapesCountAtLeastQtsLayout_data();
    void shapesCountAtLeastQtsLayout();
    void countKeepsQtsLayoutOnOnePage_data();
    void countKeepsQtsLayoutOnOnePage();
    void countKeptMatchesCountAnew();
    void countKeptFollowsTableOperations();
    void countKeptIsNeverBelowCountOfCopy_data();
    void countKeptIsNeverBelowCountOfCopy();
    void tallContentIsCaught_data();
    void tallContentIsCaught();
    void ordinaryTextCountsNearQtsLayout_data();
    void ordinaryTextCountsNearQtsLayout();
    void ordinaryTextIsShownWhole_data();
    void ordinaryTextIsShownWhole();
};

void TestFieldHeight::countIsNeverBelowQtsLayout_data()
{
    QTest::addColumn<quint32>("seed");
    QTest::addColumn<int>("documents");
    // How many pieces each document holds, at the most; with enough, the
    // documents reach Qt's page.
    QTest::addColumn<int>("pieces");
    QTest::newRow("small documents") << quint32(71) << 400 << 6;
    QTest::newRow("documents of a few dozen pieces") << quint32(2371) << 30 << 60;
    QTest::newRow("documents up to Qt's page") << quint32(9071) << 4 << 1500;
}

// Every generated document counts at least the height Qt lays it out at,
// at widths from a narrow goal's to a wide notes field's; documents counted
// past the bound are cut down until they count within it, and then laid out.
void TestFieldHeight::countIsNeverBelowQtsLayout()
{
    QFETCH(quint32, seed);
    QFETCH(int, documents);
    QFETCH(int, pieces);
    QRandomGenerator random(seed);
    Worst worst;
    int compared = 0;
    for (int made = 0; made < documents; ++made) {
        Pictures pictures;
        QStringList all;
        for (int count = 1 + random.bounded(pieces); count > 0; --count)
            all << piece(random, pictures);
        const qreal width = 120 + random.bounded(600);
        for (;;) {
            Field field(all.join(QString()), pictures, width);
            const qreal count = FieldHeight::of(field.document);
            if (count > FieldHeight::Most && all.size() > 1) {
                all = all.first(all.size() * 3 / 4);
                continue;
            }
            if (count > FieldHeight::Most)
                break;
            const qreal height = field.laidOut();
            ++compared;
            if (height > count) {
                // The piece that alone comes nearest to its count, or past it.
                QString nearest;
                qreal share = 0;
                for (const QString &one : std::as_const(all)) {
                    Field alone(one, pictures, width);
                    const qreal shareOfOne = alone.laidOut() / FieldHeight::of(alone.document);
                    if (shareOfOne > share) {
                        share = shareOfOne;
                        nearest = one;
                    }
                }
                QFAIL(qPrintable(QStringLiteral("Qt lays out %1 px, counted %2, at %3 px; alone, %4 of its count: %5")
                                     .arg(height)
                                     .arg(count)
                                     .arg(width)
                                     .arg(share)
                                     .arg(nearest.left(3000))));
            }
            if (height / count > worst.share)
                worst = {height / count, all.join(QString()).left(400)};
            break;
        }
    }
    qInfo("%d documents laid out; the largest share of its count Qt lays out: %.3f (%s)", compared, worst.share,
          qPrintable(worst.html));
}

// Shapes whose height rests on what the count must take as Qt does: sizes
// relative to the document's font (headings, <font size>), which Qt scales
// from it, and spaces that Unicode's rules keep within what a line never
// breaks, so that a line holds fewer words than its width would suggest.
// The widths are found from the text's own advance: a line that takes one
// such piece and not two.
void TestFieldHeight::shapesCountAtLeastQtsLayout_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("piece");
    QTest::addColumn<qreal>("pieces");
    const QString words = QStringLiteral("word ").repeated(500);
    QTest::newRow("font size 7") << QStringLiteral("<p><font size=7>%1</font></p>").arg(words)
                                 << QString() << 0.0;
    QTest::newRow("heading") << QStringLiteral("<h1>%1</h1>").arg(words) << QString() << 0.0;
    QTest::newRow("xx-large") << QStringLiteral("<p style='font-size:xx-large'>%1</p>").arg(words)
                              << QString() << 0.0;
    QTest::newRow("small") << QStringLiteral("<p><small>%1</small></p>").arg(words) << QString() << 0.0;
    const QString exclaimed = QStringLiteral("aaaa !bbbb ");
    QTest::newRow("space before an exclamation mark")
        << QStringLiteral("<p>%1</p>").arg(exclaimed.repeated(400)) << exclaimed << 2.0;
    const QString bracketed = QStringLiteral("aaaa ( bbbb ");
    QTest::newRow("space after an opening bracket")
        << QStringLiteral("<p>%1</p>").arg(bracketed.repeated(400)) << bracketed << 2.0;
    const QString quoted = QStringLiteral("aaaa \" bbbb ");
    QTest::newRow("space around a quote") << QStringLiteral("<p>%1</p>").arg(quoted.repeated(400)) << quoted
                                          << 2.0;
    const QString closed = QStringLiteral("aaaa ) bbbb ");
    QTest::newRow("space before a closing bracket")
        << QStringLiteral("<p>%1</p>").arg(closed.repeated(400)) << closed << 2.0;
}

void TestFieldHeight::shapesCountAtLeastQtsLayout()
{
    QFETCH(QString, html);
    QFETCH(QString, piece);
    QFETCH(qreal, pieces);
    QList<qreal> widths{47, 100, 200, 400, 720};
    if (!piece.isEmpty()) {
        const qreal advance = QFontMetricsF(QGuiApplication::font()).horizontalAdvance(piece);
        widths.clear();
        for (qreal share = 1.05; share < pieces; share += 0.05)
            widths << share * advance;
    }
    for (const qreal width : std::as_const(widths)) {
        Field field(html, Pictures(), width);
        const qreal count = FieldHeight::of(field.document);
        const qreal height = field.laidOut();
        if (height > count)
            QFAIL(qPrintable(QStringLiteral("Qt lays out %1 px, counted %2, at %3 px").arg(height).arg(count).arg(width)));
    }
}

void TestFieldHeight::countKeepsQtsLayoutOnOnePage_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<qreal>("width");
    const auto pictures = [](int count, int width, const QString &after) {
        return QStringLiteral("<img src=x width=%1 height=1>%2").arg(width).arg(after).repeated(count);
    };
    // A picture wider than what is left of its line takes a line of its own,
    // the text after it the next; each line takes the height set.
    const QString lettered = pictures(50, 600, QStringLiteral("x"));
    QTest::newRow("pictures wider than the line, each before a letter, fixed line height")
        << QStringLiteral("<p style='line-height:1000px; -qt-line-height-type:fixed'>%1</p>").arg(lettered) << 544.0;
    QTest::newRow("pictures wider than the line, each before a letter, minimum line height")
        << QStringLiteral("<p style='line-height:1000px'>%1</p>").arg(lettered) << 544.0;
    QTest::newRow("pictures wider than the line, each before a letter, line distance")
        << QStringLiteral("<p style='line-height:1000px; -qt-line-height-type:line-distance'>%1</p>").arg(lettered)
        << 544.0;
    QTest::newRow("pictures wider than the line, each before a letter, proportional line height")
        << QStringLiteral("<p style='line-height:5000%'>%1</p>").arg(lettered) << 544.0;
    QTest::newRow("pictures wider than the line, each before a letter, 20 px lines")
        << QStringLiteral("<p style='line-height:20px'>%1</p>").arg(lettered) << 544.0;
    QTest::newRow("pictures before words in a narrow field")
        << QStringLiteral("<p style='line-height:40px'>%1</p>").arg(pictures(200, 300, QStringLiteral("aa bb "))) << 172.0;
    QTest::newRow("pictures in a list, in a cell")
        << QStringLiteral("<table border=3><tr><td><ul><li style='line-height:900px'>%1</li></ul></td><td>b</td></tr></table>")
               .arg(pictures(40, 500, QStringLiteral("y")))
        << 300.0;
    // A picture aligned to the middle is centred on half the x-height of its
    // own format's font, however small the picture and the text around it.
    const QString middle = QStringLiteral("<img src=x width=%1 height=1 style='vertical-align:middle; "
                                          "font-size:1000px%2'>%3");
    QTest::newRow("small pictures aligned to the middle in a large font, in small text")
        << QStringLiteral("<p style='font-size:1px'>%1</p>").arg(middle.arg(1).arg(QString(), QStringLiteral("<br>")).repeated(30))
        << 200.0;
    QTest::newRow("floating pictures aligned to the middle in a large font")
        << QStringLiteral("<p style='font-size:1px'>%1</p>")
               .arg(middle.arg(1).arg(QStringLiteral("; float:left"), QStringLiteral("x<br>")).repeated(30))
        << 200.0;
    QTest::newRow("wide pictures aligned to the middle in a large font")
        << QStringLiteral("<p style='font-size:1px'>%1</p>").arg(middle.arg(600).arg(QString(), QStringLiteral("x")).repeated(30))
        << 200.0;
    // Qt takes each frame's top margin, border and padding from the foot of
    // its page for everything within it, and a table's cell spacing, border
    // and padding too.
    const QString frame = QStringLiteral("<table style='-qt-table-type: frame; margin-top:9000px' border=40 "
                                         "cellpadding=300><tr><td>%1</td></tr></table>");
    QString nested = QStringLiteral("x");
    for (int depth = 0; depth < 8; ++depth)
        nested = frame.arg(nested);
    QTest::newRow("frames within frames, each with a top margin") << nested << 400.0;
    QTest::newRow("frames within frames after tall paragraphs")
        << QStringLiteral("<p style='margin-top:9000px'>a</p>").repeated(60) + nested << 400.0;
    const QString table = QStringLiteral("<table style='margin-top:9000px' border=1 cellspacing=700 cellpadding=800>"
                                         "<tr><td>%1</td></tr><tr><td>y</td></tr></table>");
    QTest::newRow("tables within tables, each with a top margin")
        << table.arg(table.arg(table.arg(QStringLiteral("x")))) << 400.0;
    // Qt lays out a float as if its frame lay at the page's top: a table in
    // it finds its first row above the page's top margin and moves it down.
    QFile floating(QStringLiteral(BRV_TEST_DATA_DIR "/frame-float-margin.html"));
    QVERIFY(floating.open(QIODevice::ReadOnly));
    const QString frameFloat = QString::fromUtf8(floating.readAll());
    QTest::newRow("a floating table in a frame with a top margin") << frameFloat << 200.0;
    QTest::newRow("floating tables in frames with top margins, in a row") << frameFloat.repeated(30) << 200.0;
    QTest::newRow("a floating table in frames within frames")
        << frame.arg(frame.arg(frame.arg(QStringLiteral("<table border=1 style='float:right; margin-top:50px'>"
                                                         "<tr><td>a</td></tr></table>b"))))
        << 300.0;
    QFile generated(QStringLiteral(BRV_TEST_DATA_DIR "/frame-float-generated.html"));
    QVERIFY(generated.open(QIODevice::ReadOnly));
    QTest::newRow("a generated float in a frame with a top margin") << QString::fromUtf8(generated.readAll()) << 47.0;
    // Once a table's header rows are laid out, Qt adds their height to the
    // table's top margin for its body rows: a float in a body row is laid
    // out as if its cell lay at the page's top, and a table floating there
    // moves its first row down by the header rows' whole height.
    const auto padded = [](int rows, int padding) {
        return QStringLiteral("<tr><td style='padding-top:%1px; padding-bottom:%1px'>h</td></tr>").arg(padding).repeated(rows);
    };
    const QString lines = QStringLiteral("<tr><td>%1</td></tr>").arg(QStringLiteral("h<br>").repeated(50));
    const QString tall = QStringLiteral("<tr><td><p style='line-height:5000px'>h</p></td></tr>");
    const QString floatingTable = QStringLiteral("<table style='float:left' border=1><tr><td>f</td></tr></table>");
    const auto headed = [](const QString &header, int bodyRows, const QString &body,
                           const QString &attributes = QString()) {
        return QStringLiteral("<table %1><thead>%2</thead><tbody>%3</tbody></table>")
            .arg(attributes, header, QStringLiteral("<tr><td>%1</td></tr>").arg(body).repeated(bodyRows));
    };
    QTest::newRow("a floating table in a body row, below 20 header rows padded 1,000 px")
        << headed(padded(20, 1000), 1, floatingTable) << 300.0;
    QTest::newRow("floating tables in 5 body rows, below a header row padded 10,000 px")
        << headed(padded(1, 10000), 5, floatingTable) << 300.0;
    QTest::newRow("floating tables in 5 body rows, below a header row of a tall line")
        << headed(tall, 5, floatingTable) << 300.0;
    QTest::newRow("floating tables in 20 body rows, below 10 header rows of a line")
        << headed(padded(10, 0), 20, floatingTable) << 300.0;
    QTest::newRow("floating tables in 20 body rows, below a header row of 50 lines")
        << headed(lines, 20, floatingTable) << 300.0;
    QTest::newRow("floating tables in 20 body rows, below a header row padded 10,000 px")
        << headed(padded(1, 10000), 20, floatingTable) << 300.0;
    QTest::newRow("floating tables in 300 body rows, below 4 header rows padded 1,000 px")
        << headed(padded(4, 1000), 300, floatingTable) << 300.0;
    QTest::newRow("floating tables in body rows, borders collapsed")
        << headed(padded(1, 10000), 5, floatingTable, QStringLiteral("border=3 style='border-collapse:collapse'"))
        << 300.0;
    QTest::newRow("floating tables in the body rows of a floating table")
        << headed(padded(1, 10000), 5, floatingTable, QStringLiteral("style='float:left'")) << 300.0;
    QTest::newRow("floating frames holding a table, in body rows")
        << headed(padded(1, 10000), 5,
                  QStringLiteral("<table style='-qt-table-type: frame; float:left'><tr><td>"
                                 "<table border=1><tr><td>t</td></tr></table></td></tr></table>"))
        << 300.0;
    // Within a body row, the header rows of the tables around add up.
    QTest::newRow("floating tables with header rows, holding floating tables in their body rows, in body rows")
        << headed(tall, 3, headed(tall, 1, floatingTable, QStringLiteral("style='float:right' border=1"))) << 300.0;
    QTest::newRow("tables with header rows, holding floating tables in their body rows, in body rows")
        << headed(tall, 3, headed(tall, 3, floatingTable)) << 300.0;
}

// Laid out on a page as tall as its count, a document takes one page: no
// line lies past the page's foot as Qt finds it for its flow, and no table
// row is moved down past the page's top; on a field's page of 2^23 pixels,
// a line found past its foot is laid out again without end.
void TestFieldHeight::countKeepsQtsLayoutOnOnePage()
{
    QFETCH(QString, html);
    QFETCH(qreal, width);
    // Read whole, and pasted after a line of text into a field that keeps
    // its count.
    for (const bool pasted : {false, true}) {
        Field field(pasted ? QStringLiteral("<p>Some words before</p>") : html, Pictures(), width);
        if (pasted) {
            field.document.setDocumentLayout(new Unlaid(&field.document));
            FieldHeight::keep(field.document, nullptr);
            QTextCursor cursor(&field.document);
            cursor.movePosition(QTextCursor::End);
            cursor.insertHtml(html);
            LayoutBounds::bound(field.document, 0, field.document.characterCount());
        }
        const qreal count = FieldHeight::of(field.document);
        QVERIFY2(count <= FieldHeight::Most, qPrintable(QString::number(count)));
        field.document.setDocumentLayout(nullptr);
        field.document.setPageSize(QSizeF(width + 2 * field.document.documentMargin(), std::ceil(count)));
        const Watchdog watchdog(LayoutBound, "Qt's layout of a text on pages");
        const int pages = field.document.documentLayout()->pageCount();
        QVERIFY2(pages == 1, qPrintable(QStringLiteral("%1: %2 pages of the count, %3 px")
                                            .arg(QLatin1String(pasted ? "pasted" : "read whole"))
                                            .arg(pages)
                                            .arg(count)));
    }
}

// The count a field keeps, changed paragraph by paragraph as the text is
// edited, is the count of its text anew.
void TestFieldHeight::countKeptMatchesCountAnew()
{
    QRandomGenerator random(404);
    Pictures pictures;
    QString html;
    for (int count = 0; count < 30; ++count)
        html += piece(random, pictures);
    // The same text, edited alike: one keeps its count, the other is
    // counted anew each time.
    Field field(html, pictures, 300);
    Field anew(html, pictures, 300);
    field.document.setDocumentLayout(new Unlaid(&field.document));
    FieldHeight::keep(field.document, nullptr);
    QCOMPARE(capped(FieldHeight::of(field.document)), capped(FieldHeight::of(anew.document)));
    QTextCursor cursor(&field.document);
    QTextCursor alike(&anew.document);
    for (int edit = 0; edit < 200; ++edit) {
        const int size = field.document.characterCount() - 1;
        const int from = random.bounded(size + 1);
        const int to = std::min(size, from + int(random.bounded(40)));
        for (QTextCursor *each : {&cursor, &alike}) {
            each->setPosition(from);
            each->setPosition(to, QTextCursor::KeepAnchor);
        }
        const int kind = random.bounded(4);
        const QString words = ::words(random, random.bounded(30));
        const QString inserted = piece(random, pictures);
        for (QTextCursor *each : {&cursor, &alike}) {
            // A field finds the pictures a text carries by their names, the
            // moment the text comes in.
            pictures.into(*each->document());
            switch (kind) {
            case 0:
                each->insertText(words);
                break;
            case 1:
                FieldText::insert(*each, QStringLiteral("one\ntwo\u2028three\r\n"));
                break;
            case 2:
                each->insertHtml(inserted);
                break;
            default:
                each->removeSelectedText();
            }
        }
        QCOMPARE(capped(FieldHeight::of(field.document)), capped(FieldHeight::of(anew.document)));
    }
    // Undone and redone, the count follows.
    while (field.document.isUndoAvailable()) {
        field.document.undo();
        anew.document.undo();
    }
    QCOMPARE(capped(FieldHeight::of(field.document)), capped(FieldHeight::of(anew.document)));
    while (field.document.isRedoAvailable()) {
        field.document.redo();
        anew.document.redo();
    }
    QCOMPARE(capped(FieldHeight::of(field.document)), capped(FieldHeight::of(anew.document)));
}

namespace {

// The document's tables, outermost first, in the order they start.
QList<QTextTable *> tablesOf(QTextFrame *frame)
{
    QList<QTextTable *> tables;
    const QList<QTextFrame *> children = frame->childFrames();
    for (QTextFrame *child : children) {
        if (auto *table = qobject_cast<QTextTable *>(child))
            tables << table;
        tables << tablesOf(child);
    }
    return tables;
}

// Whether a merged cell lies within the rows (or columns) given.
bool mergedWithin(const QTextTable &table, int first, int count, bool rows)
{
    for (int row = 0; row < table.rows(); ++row) {
        for (int column = 0; column < table.columns(); ++column) {
            const QTextTableCell cell = table.cellAt(row, column);
            const int at = rows ? cell.row() : cell.column();
            const int span = rows ? cell.rowSpan() : cell.columnSpan();
            if ((cell.rowSpan() > 1 || cell.columnSpan() > 1) && at + span > first && at < first + count)
                return true;
        }
    }
    return false;
}

// One table operation, the same on each document.
void operate(QTextDocument &document, int kind, quint32 a, quint32 b, quint32 c, quint32 d)
{
    const QList<QTextTable *> tables = tablesOf(document.rootFrame());
    if (tables.isEmpty())
        return;
    QTextTable &table = *tables.at(int(a % quint32(tables.size())));
    const int rows = table.rows();
    const int columns = table.columns();
    const int row = int(b % quint32(rows));
    const int column = int(c % quint32(columns));
    const int many = 1 + int(d % 3);
    switch (kind) {
    case 0:
        table.insertRows(row, many);
        break;
    case 1: {
        // Qt 6.4 may crash taking a table's last row or column away, or
        // rows and columns across merged cells or around a table within.
        const int first = std::min(row, rows - 2);
        const int count = std::min(many, rows - 1 - first);
        if (rows > 1 && !mergedWithin(table, first, count, true) && table.childFrames().isEmpty())
            table.removeRows(first, count);
        break;
    }
    case 2:
        table.insertColumns(column, many);
        break;
    case 3: {
        const int first = std::min(column, columns - 2);
        const int count = std::min(many, columns - 1 - first);
        if (columns > 1 && !mergedWithin(table, first, count, false) && table.childFrames().isEmpty())
            table.removeColumns(first, count);
        break;
    }
    case 4:
        table.mergeCells(row, column, std::min(many, rows - row), std::min(1 + int(a % 2), columns - column));
        break;
    case 5: {
        const QTextTableCell cell = table.cellAt(row, column);
        table.splitCell(cell.row(), cell.column(), 1, 1);
        break;
    }
    case 6: {
        QTextTableFormat format = table.format();
        format.setCellSpacing(qreal(d % 5000));
        format.setBorder(qreal(b % 3000));
        table.setFormat(format);
        break;
    }
    default: {
        QTextCursor cursor = table.cellAt(row, column).firstCursorPosition();
        cursor.insertText(QStringLiteral("a few words in a cell ").repeated(1 + int(d % 20)));
    }
    }
}

} // namespace

// The count kept follows table operations, their Undo and Redo: rows,
// columns and spans inserted, removed, merged and split, and formats
// changed, each time the count of the document anew.
void TestFieldHeight::countKeptFollowsTableOperations()
{
    const QString cell = QStringLiteral("<td>%1</td>");
    QString rows;
    for (int row = 0; row < 12; ++row) {
        rows += QStringLiteral("<tr>");
        for (int column = 0; column < 3; ++column)
            rows += cell.arg(row % 4 == 1 && column == 1
                                 ? QStringLiteral("<table border=40 cellspacing=300><tr><td rowspan=3>x</td><td>y</td></tr>"
                                                  "<tr></tr><tr><td>z</td></tr></table>")
                                 : QStringLiteral("cell %1 %2").arg(row).arg(column));
        rows += QStringLiteral("</tr>");
    }
    const QString html = QStringLiteral("<p>before</p><table border=500 cellspacing=2000 cellpadding=30>%1</table>"
                                        "<p>between</p><table border=1>%1</table><p>after</p>")
                             .arg(rows);
    QRandomGenerator random(35);
    Field field(html, Pictures(), 400);
    Field anew(html, Pictures(), 400);
    field.document.setDocumentLayout(new Unlaid(&field.document));
    FieldHeight::keep(field.document, nullptr);
    QCOMPARE(FieldHeight::of(field.document), FieldHeight::of(anew.document));
    for (int step = 0; step < 300; ++step) {
        const int kind = random.bounded(10);
        if (kind == 8 && field.document.isUndoAvailable()) {
            field.document.undo();
            anew.document.undo();
        } else if (kind == 9 && field.document.isRedoAvailable()) {
            field.document.redo();
            anew.document.redo();
        } else {
            const quint32 a = random.generate();
            const quint32 b = random.generate();
            const quint32 c = random.generate();
            const quint32 d = random.generate();
            const int operation = random.bounded(8);
            operate(field.document, operation, a, b, c, d);
            operate(anew.document, operation, a, b, c, d);
        }
        QCOMPARE(capped(FieldHeight::of(field.document)), capped(FieldHeight::of(anew.document)));
    }
}

namespace {

QString testData(const QString &name)
{
    QFile file(QStringLiteral(BRV_TEST_DATA_DIR "/") + name);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The application's font, for as long as it lives, is one made anew from the
// description of the one it had. Qt keeps the small capitals a font is first
// drawn in with it and hands them on to every font made from it since; each
// format's font is made from the application's. A font made anew has drawn
// none yet, whatever ran before.
class FreshApplicationFont
{
public:
    FreshApplicationFont()
        : m_before(QGuiApplication::font())
    {
        QFont fresh(QStringList{m_before.family()});
        fresh.fromString(m_before.toString());
        QGuiApplication::setFont(fresh);
    }
    ~FreshApplicationFont() { QGuiApplication::setFont(m_before); }

private:
    QFont m_before;
};

// Qt's layout of text in small capitals, which draws a piece, asked for its
// fonts again, in the small capitals of the layout's font, the application's
// font here, and has that font keep them.
void layOutSmallCapitals()
{
    QTextDocument document;
    document.setDefaultFont(QGuiApplication::font());
    document.setHtml(QStringLiteral("<p style='font-variant:small-caps'>small capitals, <i>and more of them</i></p>"));
    document.setTextWidth(300);
    document.documentLayout()->documentSize();
}

// A copy of the document's text at the same narrowest width, counted anew.
// Qt's copy takes the first paragraph's formats from the copy's own empty
// paragraph: they are given it as the document has them.
qreal countOfCopy(const QTextDocument &document)
{
    const std::unique_ptr<QTextDocument> copy(document.clone());
    QTextCursor first(copy.get());
    first.setBlockFormat(document.begin().blockFormat());
    first.setBlockCharFormat(document.begin().charFormat());
    FieldHeight::setNarrowestWidth(*copy, FieldHeight::narrowestWidth(document));
    return FieldHeight::of(*copy);
}

} // namespace

void TestFieldHeight::countKeptIsNeverBelowCountOfCopy_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<qreal>("width");
    // What the edit takes away (from, to), and what it pastes there.
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<QString>("pasted");
    // A page in several scripts, a paragraph in small capitals pasted into
    // its <pre> at a field's narrowest: with fonts whose italic and upright
    // small capitals differ (Noto, DejaVu), the count kept was a line short
    // of a copy's.
    const QString before = testData(QStringLiteral("kept-count-before.html"));
    const QString paste = testData(QStringLiteral("kept-count-paste.html"));
    QTest::newRow("a page's paragraph in small capitals pasted into its <pre>") << before << 172.0 << 9 << 9 << paste;
    QTest::newRow("the same, after the combining marks of the <pre>") << before << 172.0 << 56 << 56 << paste;
    // Small capitals smaller than the application's: Qt may draw them in
    // the application font's small capitals, as wide again, whatever the
    // fonts.
    const QString small = QStringLiteral("<p style='font-variant:small-caps; font-size:6px'>%1</p>")
                              .arg(QStringLiteral("lowercase words in small capitals ").repeated(20));
    // Where the text of a page's paragraph ends.
    const auto endOf = [](const QString &html, int paragraph) {
        QTextDocument document;
        document.setHtml(html);
        const QTextBlock block = document.findBlockByNumber(paragraph);
        return block.position() + block.length() - 1;
    };
    const QString pre = QStringLiteral("<pre>preformatted text</pre>");
    QTest::newRow("small capitals pasted inside a <pre>") << pre << 300.0 << 5 << 5 << small;
    const QString paragraphs = QStringLiteral("<p>first paragraph of words</p><p>second paragraph of words</p>");
    const int second = endOf(paragraphs, 0) + 1;
    QTest::newRow("small capitals pasted at a paragraph's start") << paragraphs << 300.0 << second << second << small;
    QTest::newRow("small capitals pasted at a paragraph's end")
        << paragraphs << 300.0 << second - 1 << second - 1 << small;
    QTest::newRow("small capitals pasted over words") << paragraphs << 300.0 << 6 << 15 << small;
    const QString table = QStringLiteral("<table border=1><tr><td>cell text</td><td>other</td></tr></table>");
    QTest::newRow("small capitals pasted inside a table's cell") << table << 300.0 << 5 << 5 << small;
    const QString joinedAfter = QStringLiteral("<p>words before</p>") + small;
    QTest::newRow("a paragraph in small capitals joined to the one before by deletion")
        << joinedAfter << 300.0 << endOf(joinedAfter, 0) << endOf(joinedAfter, 0) + 1 << QString();
    const QString joinedBefore = small + QStringLiteral("<p>words after</p>");
    QTest::newRow("a paragraph joined to one in small capitals by deletion")
        << joinedBefore << 300.0 << endOf(joinedBefore, 0) << endOf(joinedBefore, 0) + 1 << QString();
}

// Whatever fonts Qt draws small capitals in, an edit leaves the count a
// field keeps no less than the count of a copy of its text, made after Qt
// has laid small capitals out: an edit counts each paragraph it touched in
// the fonts that Qt may lay it out in, as a copy's count does.
void TestFieldHeight::countKeptIsNeverBelowCountOfCopy()
{
    QFETCH(QString, html);
    QFETCH(qreal, width);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QString, pasted);
    const FreshApplicationFont fresh;
    Field field(html, Pictures(), width);
    field.document.setDocumentLayout(new Unlaid(&field.document));
    FieldHeight::keep(field.document, nullptr);
    const qreal before = FieldHeight::of(field.document);
    QCOMPARE(before, countOfCopy(field.document));
    QVERIFY2(to < field.document.characterCount(), qPrintable(QString::number(field.document.characterCount())));
    QTextCursor cursor(&field.document);
    cursor.setPosition(from);
    cursor.setPosition(to, QTextCursor::KeepAnchor);
    if (pasted.isEmpty())
        cursor.removeSelectedText();
    else
        cursor.insertHtml(pasted);
    const qreal kept = FieldHeight::of(field.document);
    layOutSmallCapitals();
    const qreal copied = countOfCopy(field.document);
    QVERIFY2(kept >= copied, qPrintable(QStringLiteral("kept %1, a copy's count %2").arg(kept).arg(copied)));
}

namespace {

// The widths of the goal's and the notes' text at their narrowest.
constexpr qreal GoalWidth = 200;
constexpr qreal NotesWidth = 572;

// Ordinary text of a kind, `scale` of its size as it came to a field:
// HTML, or plain text where `plain` is set.
QString ordinary(const QString &kind, qreal scale, bool &plain)
{
    QRandomGenerator random(75);
    static const QStringList common = {QStringLiteral("the"), QStringLiteral("weight"), QStringLiteral("of"),
                                       QStringLiteral("criteria"), QStringLiteral("and"), QStringLiteral("a"),
                                       QStringLiteral("comparison"), QStringLiteral("between"),
                                       QStringLiteral("alternatives"), QStringLiteral("is"), QStringLiteral("judged")};
    const auto prose = [&](int characters) {
        QString text;
        while (text.size() < characters)
            text += common.at(random.bounded(common.size())) + QLatin1Char(' ');
        return text;
    };
    const auto count = [scale](int whole) { return std::max(1, int(whole * scale)); };
    plain = false;
    if (kind == QLatin1String("cell") || kind == QLatin1String("float")) {
        // 550 KB of words in 770 paragraphs.
        QString paragraphs;
        for (int paragraph = count(770); paragraph > 0; --paragraph)
            paragraphs += QStringLiteral("<p>%1</p>").arg(prose(714));
        if (kind == QLatin1String("cell"))
            return QStringLiteral("<table border=1><tr><td>%1</td></tr></table>").arg(paragraphs);
        return QStringLiteral("<img src=\"picture0\" style=\"float:right\" width=16 height=16>") + paragraphs;
    }
    if (kind == QLatin1String("sheet")) {
        // A spreadsheet's copy: 17,000 rows of 4 short cells.
        QString rows;
        for (int row = count(17000); row > 0; --row)
            rows += QStringLiteral("<tr><td>%1</td><td>Item %2</td><td>%3.25</td><td>2026-12-%4</td></tr>")
                        .arg(row)
                        .arg(random.bounded(1000))
                        .arg(random.bounded(100000))
                        .arg(1 + random.bounded(28));
        return QStringLiteral("<table border=1 cellspacing=0 cellpadding=2>%1</table>").arg(rows);
    }
    plain = true;
    QStringList lines;
    if (kind == QLatin1String("cjk")) {
        // 45 ideographs a line, 22,000 lines.
        for (int line = count(22000); line > 0; --line) {
            QString text;
            for (int character = 0; character < 45; ++character)
                text += QChar(char16_t(0x4E00 + random.bounded(3000)));
            lines << text;
        }
    } else {
        // 140,000 short lines.
        for (int line = 0; line < count(140000); ++line)
            lines << QStringLiteral("line %1").arg(line + 1);
    }
    return lines.join(QLatin1Char('\n'));
}

// A field's document holding ordinary text, as it comes in.
std::unique_ptr<Field> ordinaryField(const QString &kind, qreal scale, qreal width)
{
    bool plain = false;
    const QString text = ordinary(kind, scale, plain);
    Pictures pictures;
    pictures.sizes.append({QStringLiteral("picture0"), QSize(16, 16)});
    auto field = std::make_unique<Field>(plain ? QString() : text, pictures, width);
    if (plain) {
        QTextCursor cursor(&field->document);
        FieldText::insert(cursor, text);
    }
    return field;
}

// The kinds of ordinary text; those in the goal too where `goal` is set.
void addOrdinaryRows(bool goal)
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<qreal>("width");
    QTest::newRow("words in 770 paragraphs in a table's cell") << QStringLiteral("cell") << NotesWidth;
    QTest::newRow("words in 770 paragraphs beside a floating picture") << QStringLiteral("float") << NotesWidth;
    QTest::newRow("a spreadsheet's 17,000 rows of 4 short cells") << QStringLiteral("sheet") << NotesWidth;
    if (goal)
        QTest::newRow("ideographs, 45 a line, in the goal") << QStringLiteral("cjk") << GoalWidth;
    QTest::newRow("ideographs, 45 a line, in the notes") << QStringLiteral("cjk") << NotesWidth;
    QTest::newRow("140,000 short lines") << QStringLiteral("short") << NotesWidth;
}

} // namespace

void TestFieldHeight::ordinaryTextCountsNearQtsLayout_data()
{
    // Ideographs at the goal's width wrap into lines the count cannot yet
    // tell from the text: it takes them at about three times Qt's height.
    addOrdinaryRows(false);
}

// Ordinary text far within Qt's page counts within twice the height Qt lays
// it out at, and never less: a line that fits is one line, a cell is
// counted at about the width Qt gives it, the room beside a float at the
// whole width, and a character from a fallback font at that font's height.
// A tenth of each text is laid out, to keep Qt's layout short.
void TestFieldHeight::ordinaryTextCountsNearQtsLayout()
{
    QFETCH(QString, kind);
    QFETCH(qreal, width);
    const std::unique_ptr<Field> field = ordinaryField(kind, 0.1, width);
    const qreal count = FieldHeight::of(field->document);
    QVERIFY2(count < FieldHeight::Most / 4, qPrintable(QString::number(count)));
    const qreal height = field->laidOut();
    QVERIFY2(height <= count && count <= 2 * height,
             qPrintable(QStringLiteral("Qt lays out %1 px, counted %2").arg(height).arg(count)));
}

void TestFieldHeight::ordinaryTextIsShownWhole_data()
{
    addOrdinaryRows(true);
}

// The same texts whole count within the bound: a field shows them whole,
// styled and editable, also as an opened document.
void TestFieldHeight::ordinaryTextIsShownWhole()
{
    QFETCH(QString, kind);
    QFETCH(qreal, width);
    const std::unique_ptr<Field> field = ordinaryField(kind, 1, width);
    QVERIFY2(FieldText::showsWhole(field->document), qPrintable(QString::number(FieldHeight::of(field->document))));
    const QString text = field->document.toPlainText();
    QCOMPARE(FieldText::showableLength(text, field->document), text.size());
}

void TestFieldHeight::tallContentIsCaught_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("text");
    const QString lines = (QStringLiteral("x") + QChar(QChar::LineSeparator)).repeated(20000).chopped(1);
    QTest::newRow("600,000 lines kept apart by line separators, in 30 paragraphs")
        << QString() << (lines + QLatin1Char('\n')).repeated(29) + lines;
    QTest::newRow("900 pictures given 9,999 pixels' height, each a paragraph")
        << QStringLiteral("<p><img src=x width=100 height=9999></p>").repeated(900) << QString();
    QTest::newRow("900 pictures of 9,999 by 9,999 pixels")
        << QStringLiteral("<img src=x width=9999 height=9999>").repeated(900) << QString();
    QTest::newRow("900 pictures of 1 by 10,000 pixels, no size given")
        << QStringLiteral("<p><img src=tall></p>").repeated(900) << QString();
    QTest::newRow("a picture of 1 by 10,000,000 pixels, no size given")
        << QStringLiteral("<p><img src=tallest></p>") << QString();
    const QString nested = QStringLiteral("<table border=10000 cellpadding=10000 cellspacing=10000><tr><td>%1</td></tr></table>");
    QTest::newRow("300 tables nested three deep, bordered, padded and spaced by 10,000 pixels")
        << nested.arg(nested.arg(nested.arg(QStringLiteral("x")))).repeated(300) << QString();
    QFile covered(QStringLiteral(BRV_TEST_DATA_DIR "/table-covered-rows.html"));
    QVERIFY(covered.open(QIODevice::ReadOnly));
    QTest::newRow("a cell spanning 274 rows spaced and bordered by 10,000 pixels, then wide margins")
        << QString::fromUtf8(covered.readAll()) << QString();
    // Qt moves the first row of a table floating in a body row down by the
    // height of the header rows above.
    const std::pair<const char *, const char *> headed[] = {
        {"table-header-floats-short", "18 floating tables in body rows, below 20 header rows padded 10,000 px"},
        {"table-header-floats", "the same, then 200 lines of 10,000 px"},
        {"table-header-floats-six", "six such tables"}};
    for (const auto &[file, name] : headed) {
        QFile page(QStringLiteral(BRV_TEST_DATA_DIR "/%1.html").arg(QLatin1String(file)));
        QVERIFY(page.open(QIODevice::ReadOnly));
        QTest::newRow(name) << QString::fromUtf8(page.readAll()) << QString();
    }
}

// The shapes that froze a field count past the bound, at the narrowest and
// at a wide field's width.
void TestFieldHeight::tallContentIsCaught()
{
    QFETCH(QString, html);
    QFETCH(QString, text);
    for (const qreal width : {280.0, 2000.0}) {
        QTextDocument document;
        document.setDefaultFont(QGuiApplication::font());
        FieldHeight::setNarrowestWidth(document, width);
        if (html.isEmpty()) {
            QTextCursor cursor(&document);
            FieldText::insert(cursor, text);
            QVERIFY(FieldText::showableLength(text, document) < text.size());
        } else {
            document.setHtml(html);
            // Pictures a text carries: 1 by 10,000 pixels, and one of 1 by
            // 10,000,000 as a file, never decoded.
            QImage tall(1, 10000, QImage::Format_Mono);
            tall.fill(0);
            document.addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("tall")), tall);
            QImage small(1, 1, QImage::Format_Mono);
            QByteArray bmp;
            {
                // A BMP header that gives the size alone is read for it.
                QBuffer buffer(&bmp);
                buffer.open(QIODevice::WriteOnly);
                small.save(&buffer, "BMP");
            }
            // Height of the BMP: a signed 32-bit number at offset 22.
            const qint32 height = 10000000;
            std::memcpy(bmp.data() + 22, &height, sizeof height);
            document.addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("tallest")), bmp);
            LayoutBounds::bound(document, 0, document.characterCount());
        }
        QVERIFY2(FieldHeight::of(document) > FieldHeight::Most, qPrintable(QString::number(FieldHeight::of(document))));
        QVERIFY(!FieldText::showsWhole(document));
    }
}

QTEST_MAIN(TestFieldHeight)
#include "tst_fieldheight.moc"
