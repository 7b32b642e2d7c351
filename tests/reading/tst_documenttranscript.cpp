#include "costlyhtml.h"
#include "documenttranscript.h"
#include "fragmentdocument.h"
#include "documentcomparison.h"
#include "pastedresources.h"
#include "seeds.h"
#include "stylednesting.h"
#include "styledpastes.h"
#include "tablenesting.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QPainter>
#include <QPen>
#include <QPixmap>
#include <QRandomGenerator>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

// A document written out and read back inserts as the document itself does,
// wherever it goes; a damaged transcript reads as nothing.
namespace {

// Where a fragment goes in a field: its places differ in how Qt merges the
// fragment's first and last paragraphs with the ones around.
enum class Place { Empty, AfterText, InsideText, InCell };

void insertAt(QTextDocument &field, const QTextDocumentFragment &fragment, Place place)
{
    QTextCursor cursor(&field);
    switch (place) {
    case Place::Empty:
        break;
    case Place::AfterText:
        cursor.insertText(QStringLiteral("before"));
        break;
    case Place::InsideText:
        cursor.insertText(QStringLiteral("ab"));
        cursor.insertBlock();
        cursor.insertText(QStringLiteral("cd"));
        cursor.setPosition(1);
        break;
    case Place::InCell:
        cursor = cursor.insertTable(2, 2)->cellAt(1, 0).firstCursorPosition();
        break;
    }
    cursor.insertFragment(fragment);
}

QString insertedAt(const QTextDocumentFragment &fragment, Place place)
{
    QTextDocument field;
    insertAt(field, fragment, place);
    return field.toHtml();
}

QByteArray transcriptOf(const QString &html)
{
    QTextDocument document;
    QTextCursor(&document).insertFragment(QTextDocumentFragment::fromHtml(html));
    return DocumentTranscript::write(document);
}

// The document Qt's reading of the text gives, with the resources a field
// answers (the backgrounds the text carries among them).
std::unique_ptr<QTextDocument> readAsQtReads(const QString &text, bool markdown)
{
    const QTextDocument field;
    PastedResources resources;
    const auto reading = resources.readingDocument(field);
    const QTextDocumentFragment read = markdown ? StyledNesting::fromMarkdown(text, reading.get())
                                                : StyledNesting::fromHtml(text, reading.get());
    auto document = std::make_unique<QTextDocument>();
    QTextCursor(document.get()).insertFragment(read);
    return document;
}

// A picture of the format given, a few pixels of a few colours, some of
// them seen through.
QImage smallPicture(QImage::Format format)
{
    QImage picture(5, 3, QImage::Format_ARGB32);
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, qRgba(40 * x, 90 * y, 200 - 30 * x, x == 4 ? 0 : 255 - 60 * y));
    }
    return picture.convertToFormat(format);
}

QString carriedBackground(QImage::Format format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    smallPicture(format).save(&buffer, "PNG");
    return QStringLiteral("data:image/png;base64,") + QString::fromLatin1(bytes.toBase64());
}

// The same picture: the same pixels, whatever the format holding them.
bool samePicture(const QImage &a, const QImage &b)
{
    return a.convertToFormat(QImage::Format_ARGB32) == b.convertToFormat(QImage::Format_ARGB32);
}

// Two brushes alike: Qt tells two pictures apart by which copy they are,
// the reader by what they show.
bool sameBrush(const QBrush &a, const QBrush &b)
{
    if (a.style() != Qt::TexturePattern || b.style() != Qt::TexturePattern)
        return a == b;
    return a.color() == b.color() && a.transform() == b.transform() && samePicture(a.textureImage(), b.textureImage());
}

bool sameValue(const QVariant &a, const QVariant &b)
{
    if (a.metaType() != b.metaType())
        return false;
    if (a.metaType() == QMetaType::fromType<QBrush>())
        return sameBrush(a.value<QBrush>(), b.value<QBrush>());
    if (a.metaType() == QMetaType::fromType<QPen>()) {
        QPen first = a.value<QPen>();
        QPen second = b.value<QPen>();
        if (!sameBrush(first.brush(), second.brush()))
            return false;
        first.setBrush(Qt::NoBrush);
        second.setBrush(Qt::NoBrush);
        return first == second;
    }
    if (a.metaType() == QMetaType::fromType<QVariantList>()) {
        const QVariantList first = a.toList();
        const QVariantList second = b.toList();
        return first.size() == second.size() && std::equal(first.cbegin(), first.cend(), second.cbegin(), sameValue);
    }
    return a == b;
}

// Where the two formats' properties part, but for the index of the object
// each belongs to (two documents number them otherwise); empty when alike.
QString formatDifference(const QTextFormat &read, const QTextFormat &written)
{
    QMap<int, QVariant> got = read.properties();
    QMap<int, QVariant> wanted = written.properties();
    got.remove(QTextFormat::ObjectIndex);
    wanted.remove(QTextFormat::ObjectIndex);
    QList<int> keys = got.keys() + wanted.keys();
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    for (const int key : keys) {
        if (!sameValue(got.value(key), wanted.value(key))) {
            QString text;
            QDebug(&text) << "property" << Qt::hex << key << Qt::dec << "reads back as" << got.value(key)
                          << "written as" << wanted.value(key);
            return text;
        }
    }
    return QString();
}

// Every format of the document in the order a reader meets them: frames',
// tables' and their cells', lists', paragraphs' and runs'.
void collectFormats(const QTextFrame *frame, QList<QTextFormat> &formats)
{
    formats << frame->frameFormat();
    if (const auto *table = qobject_cast<const QTextTable *>(frame)) {
        for (int row = 0; row < table->rows(); ++row) {
            for (int column = 0; column < table->columns(); ++column)
                formats << table->cellAt(row, column).format();
        }
    }
    for (auto it = frame->begin(); !it.atEnd(); ++it) {
        if (const QTextFrame *child = it.currentFrame()) {
            collectFormats(child, formats);
            continue;
        }
        const QTextBlock block = it.currentBlock();
        formats << block.blockFormat() << block.charFormat();
        if (const QTextList *list = block.textList())
            formats << list->format();
        for (auto run = block.begin(); !run.atEnd(); ++run)
            formats << run.fragment().charFormat();
    }
}

// Where the document read back first parts from the one written, format by
// format; empty when every format reads back as written. The root frame's
// format is the document's, which a fragment does not carry.
QString firstFormatDifference(const QTextDocument &read, const QTextDocument &written)
{
    QList<QTextFormat> got;
    QList<QTextFormat> wanted;
    collectFormats(read.rootFrame(), got);
    collectFormats(written.rootFrame(), wanted);
    if (got.size() != wanted.size())
        return QStringLiteral("%1 formats read back, %2 written").arg(got.size()).arg(wanted.size());
    for (qsizetype i = 1; i < got.size(); ++i) {
        const QString difference = formatDifference(got.at(i), wanted.at(i));
        if (!difference.isEmpty())
            return QStringLiteral("format %1: %2").arg(i).arg(difference);
    }
    return QString();
}

// The kinds of format a document holds a property on.
enum class Holder { Run, Paragraph, Frame, Table, Cell, List, Picture };

// A document holding the property on a format of the kind given, in the
// middle of other text.
std::unique_ptr<QTextDocument> holding(Holder holder, int property, const QVariant &value)
{
    auto document = std::make_unique<QTextDocument>();
    QTextCursor cursor(document.get());
    cursor.insertText(QStringLiteral("before"));
    cursor.insertBlock();
    switch (holder) {
    case Holder::Run: {
        QTextCharFormat format;
        format.setProperty(property, value);
        cursor.insertText(QStringLiteral("run"), format);
        break;
    }
    case Holder::Paragraph: {
        QTextBlockFormat format;
        format.setProperty(property, value);
        cursor.setBlockFormat(format);
        cursor.insertText(QStringLiteral("paragraph"));
        break;
    }
    case Holder::Frame: {
        QTextFrameFormat format;
        format.setProperty(property, value);
        cursor.insertFrame(format);
        cursor.insertText(QStringLiteral("in the frame"));
        break;
    }
    case Holder::Table:
    case Holder::Cell: {
        // A list of widths is one for each column.
        const int columns = value.metaType() == QMetaType::fromType<QVariantList>() ? int(value.toList().size()) : 2;
        QTextTableFormat tableFormat;
        if (holder == Holder::Table)
            tableFormat.setProperty(property, value);
        QTextTable *const table = cursor.insertTable(2, std::max(columns, 1), tableFormat);
        QTextTableCell cell = table->cellAt(1, 0);
        if (holder == Holder::Cell) {
            QTextCharFormat format = cell.format();
            format.setProperty(property, value);
            cell.setFormat(format);
        }
        cell.firstCursorPosition().insertText(QStringLiteral("cell"));
        break;
    }
    case Holder::List: {
        QTextListFormat format;
        format.setStyle(QTextListFormat::ListDecimal);
        format.setProperty(property, value);
        cursor.insertList(format);
        cursor.insertText(QStringLiteral("item"));
        cursor.insertBlock();
        cursor.insertText(QStringLiteral("another"));
        break;
    }
    case Holder::Picture: {
        QTextImageFormat format;
        format.setName(QStringLiteral("picture.png"));
        format.setProperty(property, value);
        cursor.insertImage(format);
        break;
    }
    }
    cursor.movePosition(QTextCursor::End);
    cursor.insertBlock();
    cursor.insertText(QStringLiteral("after"));
    return document;
}

// Writes the document and reads it back into a document of its own; null
// when it does not read.
std::unique_ptr<QTextDocument> writtenAndRead(const QTextDocument &written)
{
    QTextDocumentFragment read;
    if (!DocumentTranscript::read(DocumentTranscript::write(written), read))
        return nullptr;
    auto document = std::make_unique<QTextDocument>();
    QTextCursor(document.get()).insertFragment(read);
    return document;
}

// Inserts the fragment where the place says and lays the field out, as a
// field shows it, and writes it out as a copy of it would.
void layOut(const QTextDocumentFragment &fragment, Place place)
{
    QTextDocument field;
    field.setTextWidth(300);
    insertAt(field, fragment, place);
    field.documentLayout()->documentSize();
    field.toHtml();
}

// The largest number a transcript's property reads back as.
constexpr double MostNumber = 1 << 24;

double held(double number)
{
    return std::clamp(number, -MostNumber, MostNumber);
}

// A number of a gradient or a pen read back: held, and where it is no number
// the value given.
double drawnBack(double number, double unset)
{
    return std::isnan(number) ? unset : held(number);
}

QPointF drawnBack(const QPointF &point)
{
    return {drawnBack(point.x(), 0), drawnBack(point.y(), 0)};
}

// A brush read back: a gradient's coordinates, radii, angle and stops that
// are no number at 0, where Qt's reading puts what a style leaves out.
QBrush brushReadBack(const QBrush &written)
{
    const QGradient *const gradient = written.gradient();
    if (!gradient)
        return written;
    QGradient made;
    switch (gradient->type()) {
    case QGradient::LinearGradient: {
        const auto *const linear = static_cast<const QLinearGradient *>(gradient);
        made = QLinearGradient(drawnBack(linear->start()), drawnBack(linear->finalStop()));
        break;
    }
    case QGradient::RadialGradient: {
        const auto *const radial = static_cast<const QRadialGradient *>(gradient);
        made = QRadialGradient(drawnBack(radial->center()), drawnBack(radial->centerRadius(), 0),
                               drawnBack(radial->focalPoint()), drawnBack(radial->focalRadius(), 0));
        break;
    }
    default: {
        const auto *const conical = static_cast<const QConicalGradient *>(gradient);
        made = QConicalGradient(drawnBack(conical->center()), drawnBack(conical->angle(), 0));
        break;
    }
    }
    made.setSpread(gradient->spread());
    made.setCoordinateMode(gradient->coordinateMode());
    made.setInterpolationMode(gradient->interpolationMode());
    QGradientStops stops;
    for (const auto &[at, colour] : gradient->stops())
        stops.push_back({drawnBack(at, 0), colour});
    made.setStops(stops);
    QBrush brush(made);
    brush.setColor(written.color());
    brush.setTransform(written.transform());
    return brush;
}

// A pen read back: its numbers that are no number as a pen's that sets none.
QPen penReadBack(const QPen &written)
{
    const QPen unset;
    QPen pen(brushReadBack(written.brush()), drawnBack(written.widthF(), unset.widthF()), written.style(),
             written.capStyle(), written.joinStyle());
    pen.setCosmetic(written.isCosmetic());
    pen.setMiterLimit(drawnBack(written.miterLimit(), unset.miterLimit()));
    if (written.style() == Qt::CustomDashLine && !written.dashPattern().isEmpty()) {
        QList<qreal> dashes = written.dashPattern();
        for (qreal &dash : dashes)
            dash = drawnBack(dash, 0);
        pen.setDashPattern(dashes);
    }
    pen.setDashOffset(drawnBack(written.dashOffset(), unset.dashOffset()));
    return pen;
}

// What a property's value written reads back as: a number past the largest
// (an infinite one among them) as the largest of its sign, a number that is no number as none (unset), a length
// that is no number as a fixed length of none, a brush's and a pen's as
// brushReadBack and penReadBack give them; any other as itself.
QVariant readBackAs(const QVariant &written)
{
    switch (written.metaType().id()) {
    case QMetaType::QBrush:
        return brushReadBack(written.value<QBrush>());
    case QMetaType::QPen:
        return penReadBack(written.value<QPen>());
    case QMetaType::Double:
        return std::isnan(written.toDouble()) ? QVariant() : QVariant(held(written.toDouble()));
    case QMetaType::Float:
        return std::isnan(written.toFloat()) ? QVariant() : QVariant(float(held(written.toFloat())));
    case QMetaType::QVariantList: {
        QVariantList items = written.toList();
        for (QVariant &item : items)
            item = readBackAs(item);
        return items;
    }
    default:
        break;
    }
    if (written.metaType() != QMetaType::fromType<QTextLength>())
        return written;
    const QTextLength length = written.value<QTextLength>();
    if (std::isnan(length.rawValue()))
        return QVariant::fromValue(QTextLength(QTextLength::FixedLength, 0));
    return QVariant::fromValue(QTextLength(length.type(), held(length.rawValue())));
}

// Where the document read back first parts from the one written, each
// property written taken as readBackAs gives it; empty when it reads back
// so. Whether any property read back otherwise than written.
QString firstDifferenceReadBack(const QTextDocument &read, const QTextDocument &written, bool &changed)
{
    QList<QTextFormat> got;
    QList<QTextFormat> wanted;
    collectFormats(read.rootFrame(), got);
    collectFormats(written.rootFrame(), wanted);
    if (got.size() != wanted.size())
        return QStringLiteral("%1 formats read back, %2 written").arg(got.size()).arg(wanted.size());
    for (qsizetype i = 1; i < got.size(); ++i) {
        QTextFormat expected = wanted.at(i);
        const QMap<int, QVariant> properties = expected.properties();
        for (auto it = properties.cbegin(); it != properties.cend(); ++it) {
            const QVariant readBack = readBackAs(it.value());
            changed = changed || !sameValue(readBack, it.value());
            expected.setProperty(it.key(), readBack);
        }
        const QString difference = formatDifference(got.at(i), expected);
        if (!difference.isEmpty())
            return QStringLiteral("format %1: %2").arg(i).arg(difference);
    }
    return QString();
}

// A number of a gradient as a page may write it: mostly in its range, now
// and then none, infinite or far out.
QString gradientNumber(QRandomGenerator &random)
{
    static const QStringList odd{QStringLiteral("nan"), QStringLiteral("inf"), QStringLiteral("-inf"),
        QStringLiteral("NaN"), QStringLiteral("1e300"), QStringLiteral("-1e30"), QStringLiteral("-0.5"),
        QStringLiteral("2")};
    if (random.bounded(4) == 0)
        return odd.at(random.bounded(odd.size()));
    return QString::number(random.bounded(101) / 100.0);
}

// A gradient of any kind, its numbers written in any order, some left out,
// with a few stops, some of them out of order or at the same place.
QString gradient(QRandomGenerator &random)
{
    static const QList<std::pair<const char *, QStringList>> kinds{
        {"qlineargradient", {QStringLiteral("x1"), QStringLiteral("y1"), QStringLiteral("x2"), QStringLiteral("y2")}},
        {"qradialgradient", {QStringLiteral("cx"), QStringLiteral("cy"), QStringLiteral("radius"),
                                QStringLiteral("fx"), QStringLiteral("fy")}},
        {"qconicalgradient", {QStringLiteral("cx"), QStringLiteral("cy"), QStringLiteral("angle")}},
    };
    static const QStringList colours{QStringLiteral("red"), QStringLiteral("#336699"),
        QStringLiteral("rgba(20, 140, 60, 50%)"), QStringLiteral("navy"), QStringLiteral("transparent")};
    static const QStringList spreads{QStringLiteral("pad"), QStringLiteral("reflect"), QStringLiteral("repeat")};
    const auto &[kind, names] = kinds.at(random.bounded(kinds.size()));
    QStringList parts;
    for (const QString &name : names) {
        if (random.bounded(6) != 0)
            parts << name + u':' + gradientNumber(random);
    }
    const int stops = random.bounded(4);
    for (int i = 0; i < stops; ++i)
        parts << QStringLiteral("stop:%1 %2").arg(gradientNumber(random), colours.at(random.bounded(colours.size())));
    if (random.bounded(3) == 0)
        parts << QStringLiteral("spread:") + spreads.at(random.bounded(spreads.size()));
    for (qsizetype i = parts.size() - 1; i > 0; --i)
        parts.swapItemsAt(i, random.bounded(int(i) + 1));
    return QStringLiteral("%1(%2)").arg(QLatin1String(kind), parts.join(QStringLiteral(", ")));
}

// A page of paragraphs, spans, tables and cells whose backgrounds and
// colours are gradients.
QString gradientPage(QRandomGenerator &random)
{
    QString html;
    const int parts = 1 + random.bounded(5);
    for (int part = 0; part < parts; ++part) {
        const QString property = random.bounded(3) == 0 ? QStringLiteral("color") : QStringLiteral("background");
        const QString style = QStringLiteral("%1:%2").arg(property, gradient(random));
        switch (random.bounded(4)) {
        case 0:
            html += QStringLiteral("<p style=\"%1\">words <b>bold</b></p>").arg(style);
            break;
        case 1:
            html += QStringLiteral("<p>a <span style=\"%1\">span</span> b</p>").arg(style);
            break;
        case 2:
            html += QStringLiteral("<table style=\"%1\" border=1><tr><td>cell</td><td style=\"background:%2\">"
                                   "other</td></tr></table>")
                        .arg(style, gradient(random));
            break;
        default:
            html += QStringLiteral("<div style=\"%1\"><i>in a division</i></div>").arg(style);
            break;
        }
    }
    return html;
}

// The address space the process takes, and the most it has taken, and the
// same of its memory in use, in kilobytes, as the system counts them.
struct MemoryTaken
{
    qint64 space = 0;
    qint64 mostSpace = 0;
    qint64 resident = 0;
    qint64 mostResident = 0;
};

MemoryTaken memoryTaken()
{
    QFile status(QStringLiteral("/proc/self/status"));
    MemoryTaken taken;
    if (!status.open(QIODevice::ReadOnly))
        return taken;
    const QList<std::pair<QByteArray, qint64 *>> fields{{"VmSize:", &taken.space}, {"VmPeak:", &taken.mostSpace},
        {"VmRSS:", &taken.resident}, {"VmHWM:", &taken.mostResident}};
    for (const QByteArray &line : status.readAll().split('\n')) {
        for (const auto &[name, value] : fields) {
            if (line.startsWith(name))
                *value = line.mid(name.size()).trimmed().split(' ').value(0).toLongLong();
        }
    }
    return taken;
}

} // namespace

Q_DECLARE_METATYPE(Holder)

class TestDocumentTranscript : public QObject
{
    Q_OBJECT

private slots:
    void readsBackAsWritten_data();
    void readsBackAsWritten();
    void everyValueReadsBack_data();
    void everyValueReadsBack();
    void qtsReadingsReadBack_data();
    void qtsReadingsReadBack();
    void sizesPastTheLayoutReadBackAsTheLargest();
    void numbersThatAreNoneReadBackUnset_data();
    void numbersThatAreNoneReadBackUnset();
    void penNumbersThatAreNoneReadBackUnset_data();
    void penNumbersThatAreNoneReadBackUnset();
    void generatedGradientsReadBack_data();
    void generatedGradientsReadBack();
    void deepTablesReadBackFitted_data();
    void deepTablesReadBackFitted();
    void damagedTranscriptsReadAsNothing_data();
    void damagedTranscriptsReadAsNothing();
    void everyChangedValueReadsSafely_data();
    void everyChangedValueReadsSafely();
    void claimsCostNoMoreThanTheirLength_data();
    void claimsCostNoMoreThanTheirLength();
    void claimsAreRefusedBeforeAnythingIsMade_data();
    void claimsAreRefusedBeforeAnythingIsMade();
    void tablesClaimingMoreReadAsNothing_data();
    void tablesClaimingMoreReadAsNothing();
};

void TestDocumentTranscript::readsBackAsWritten_data()
{
    QTest::addColumn<QString>("html");

    QTest::newRow("nothing") << QString();
    QTest::newRow("words") << QStringLiteral("plain words");
    QTest::newRow("styled runs") << QStringLiteral("<p>Small <b>bold</b> <i style='color:red'>paste</i></p>");
    QTest::newRow("headings and paragraphs") << QStringLiteral("<h1>Head</h1><p align=center>para</p><p>two</p>");
    QTest::newRow("a rule first") << QStringLiteral("<hr><p>after the rule</p>");
    QTest::newRow("lists within lists")
        << QStringLiteral("<ul><li>one</li><li>two<ol><li>n</li></ol></li></ul><p>after</p><ul><li>again</li></ul>");
    QTest::newRow("line breaks and separators") << QStringLiteral("a<br>b<pre>c\nd</pre>e&#8232;f&#x2029;g");
    QTest::newRow("a table with spans")
        << QStringLiteral("<table border=1><tr><td colspan=2 rowspan=2>a</td><td>b</td></tr><tr><td>c</td></tr>"
                          "<tr><td>d</td><td bgcolor=yellow>e</td><td>f</td></tr></table>");
    QTest::newRow("tables within cells, lists in cells")
        << QStringLiteral("<p>x</p><table><tr><td><ul><li>a</li><li>b</li></ul></td><td><table><tr><td>in</td>"
                          "</tr></table>after</td></tr></table>tail");
    QTest::newRow("a table first and last") << QStringLiteral("<table><tr><td>only</td></tr></table>");
    QTest::newRow("frames") << QStringLiteral("<div style='margin:10px'>div</div><blockquote>q</blockquote>");
    QTest::newRow("pictures and links")
        << QStringLiteral("<img src=a.png width=20> pic <a href='x' title='a tip'>link</a>");
    QTest::newRow("weights past the named ones")
        << QStringLiteral("<span style='font-weight:950'>heavy</span> <span style='font-weight:50'>light</span>");
    QTest::newRow("backgrounds and sizes")
        << QStringLiteral("<p style='background:red'>bg</p><span style='font-size:20pt'>big</span>");
    QTest::newRow("a newsletter, eight tables deep") << CostlyHtml::newsletter();
}

// The fragment read back inserts, at the start of a field, after text, in
// the middle of a paragraph and in a cell, as the document written does.
void TestDocumentTranscript::readsBackAsWritten()
{
    QFETCH(QString, html);

    QTextDocument written;
    QTextCursor(&written).insertFragment(QTextDocumentFragment::fromHtml(html));
    QTextDocumentFragment read;
    QVERIFY(DocumentTranscript::read(DocumentTranscript::write(written), read));
    const QTextDocumentFragment whole(&written);
    for (const Place place : {Place::Empty, Place::AfterText, Place::InsideText, Place::InCell})
        QCOMPARE(insertedAt(read, place), insertedAt(whole, place));
}

void TestDocumentTranscript::everyValueReadsBack_data()
{
    QTest::addColumn<Holder>("holder");
    QTest::addColumn<int>("property");
    QTest::addColumn<QVariant>("value");

    const QColor colour(30, 120, 210, 180);
    // Brushes of every style, on every format that holds a brush.
    QList<std::pair<QString, QBrush>> brushes;
    for (int style = Qt::NoBrush; style <= Qt::DiagCrossPattern; ++style)
        brushes.push_back({QStringLiteral("style %1").arg(style), QBrush(colour, Qt::BrushStyle(style))});
    QBrush turned(colour, Qt::CrossPattern);
    turned.setTransform(QTransform().rotate(30).scale(2, 0.5));
    brushes.push_back({QStringLiteral("a turned pattern"), turned});
    const QList<std::pair<const char *, QGradient::Spread>> spreads{
        {"pad", QGradient::PadSpread}, {"reflect", QGradient::ReflectSpread}, {"repeat", QGradient::RepeatSpread}};
    const QList<std::pair<const char *, QGradient::CoordinateMode>> modes{{"logical", QGradient::LogicalMode},
        {"stretched", QGradient::StretchToDeviceMode}, {"object's box", QGradient::ObjectBoundingMode},
        {"object's", QGradient::ObjectMode}};
    for (const auto &[spreadName, spread] : spreads) {
        for (const auto &[modeName, mode] : modes) {
            QLinearGradient linear(0.1, 0.2, 0.9, 0.7);
            QRadialGradient radial(QPointF(0.5, 0.5), 0.4, QPointF(0.3, 0.4), 0.1);
            QConicalGradient conical(0.5, 0.5, 75);
            for (QGradient *gradient : std::initializer_list<QGradient *>{&linear, &radial, &conical}) {
                gradient->setSpread(spread);
                gradient->setCoordinateMode(mode);
                gradient->setStops({{0, Qt::red}, {0.3, colour}, {1, QColor(0, 0, 255, 40)}});
            }
            const QString name = QStringLiteral(", %1 spread, %2 coordinates").arg(spreadName, modeName);
            brushes.push_back({QStringLiteral("linear gradient") + name, QBrush(linear)});
            brushes.push_back({QStringLiteral("radial gradient") + name, QBrush(radial)});
            brushes.push_back({QStringLiteral("conical gradient") + name, QBrush(conical)});
        }
    }
    QLinearGradient plain(0, 0, 100, 0);
    plain.setInterpolationMode(QGradient::ComponentInterpolation);
    brushes.push_back({QStringLiteral("a gradient of Qt's own stops"), QBrush(plain)});
    QBrush turnedGradient{QRadialGradient(50, 50, 30)};
    turnedGradient.setTransform(QTransform::fromTranslate(5, 7));
    brushes.push_back({QStringLiteral("a moved gradient"), turnedGradient});
    // Pictures of every kind of pixels; Qt's reading gives its backgrounds
    // as pixmaps.
    const QList<std::pair<const char *, QImage::Format>> pictureFormats{{"32 bits", QImage::Format_RGB32},
        {"32 bits seen through", QImage::Format_ARGB32}, {"premultiplied", QImage::Format_ARGB32_Premultiplied},
        {"colour table", QImage::Format_Indexed8}, {"one bit", QImage::Format_Mono},
        {"one bit, least first", QImage::Format_MonoLSB}, {"grey", QImage::Format_Grayscale8},
        {"16 bits", QImage::Format_RGB16}, {"64 bits", QImage::Format_RGBA64}};
    for (const auto &[formatName, format] : pictureFormats)
        brushes.push_back({QStringLiteral("picture of %1").arg(QLatin1String(formatName)), QBrush(smallPicture(format))});
    brushes.push_back({QStringLiteral("pixmap"), QBrush(QPixmap::fromImage(smallPicture(QImage::Format_ARGB32)))});
    QBrush placedPicture(smallPicture(QImage::Format_RGB32));
    placedPicture.setColor(colour);
    placedPicture.setTransform(QTransform::fromScale(2, 3).translate(1, 1));
    brushes.push_back({QStringLiteral("a coloured, moved picture"), placedPicture});

    const QList<std::tuple<const char *, Holder, int>> brushHolders{
        {"run's background", Holder::Run, QTextFormat::BackgroundBrush},
        {"run's foreground", Holder::Run, QTextFormat::ForegroundBrush},
        {"paragraph's background", Holder::Paragraph, QTextFormat::BackgroundBrush},
        {"frame's background", Holder::Frame, QTextFormat::BackgroundBrush},
        {"frame's border", Holder::Frame, QTextFormat::FrameBorderBrush},
        {"table's background", Holder::Table, QTextFormat::BackgroundBrush},
        {"cell's background", Holder::Cell, QTextFormat::BackgroundBrush},
        {"cell's top border", Holder::Cell, QTextFormat::TableCellTopBorderBrush},
    };
    for (const auto &[holderName, holder, property] : brushHolders) {
        for (const auto &[brushName, brush] : brushes)
            QTest::addRow("%s, %s", holderName, qPrintable(brushName)) << holder << property << QVariant(brush);
    }

    // Pens, as a run's outline.
    QList<std::pair<QString, QPen>> pens;
    for (int style = Qt::NoPen; style <= Qt::DashDotDotLine; ++style)
        pens.push_back({QStringLiteral("pen style %1").arg(style), QPen(colour, 1.5, Qt::PenStyle(style))});
    QPen dashes(QBrush(Qt::darkGreen), 2.25, Qt::CustomDashLine, Qt::RoundCap, Qt::BevelJoin);
    dashes.setDashPattern({1, 3, 4.5, 2});
    dashes.setDashOffset(1.5);
    pens.push_back({QStringLiteral("dashes of its own"), dashes});
    QPen noDashes(colour);
    noDashes.setStyle(Qt::CustomDashLine);
    pens.push_back({QStringLiteral("dashes of its own, none yet"), noDashes});
    QPen mitred(colour, 3, Qt::SolidLine, Qt::SquareCap, Qt::SvgMiterJoin);
    mitred.setMiterLimit(4.5);
    mitred.setCosmetic(true);
    pens.push_back({QStringLiteral("mitred, cosmetic"), mitred});
    pens.push_back({QStringLiteral("of a gradient"), QPen(QBrush(QLinearGradient(0, 0, 1, 1)), 2)});
    pens.push_back({QStringLiteral("of a picture"), QPen(QBrush(smallPicture(QImage::Format_ARGB32)), 4)});
    for (const auto &[penName, pen] : pens)
        QTest::addRow("run's outline, %s", qPrintable(penName)) << Holder::Run << int(QTextFormat::TextOutline)
                                                                << QVariant(pen);

    // Colours, lengths and lists of them, fonts, words and lists of words,
    // numbers of every kind.
    const QList<std::tuple<const char *, Holder, int, QVariant>> values{
        {"underline colour", Holder::Run, QTextFormat::TextUnderlineColor, QColor(colour)},
        {"underline colour of hue", Holder::Run, QTextFormat::TextUnderlineColor, QColor::fromHsv(200, 90, 30, 77)},
        {"underline colour of none", Holder::Run, QTextFormat::TextUnderlineColor, QColor()},
        {"frame's fixed width", Holder::Frame, QTextFormat::FrameWidth,
            QVariant::fromValue(QTextLength(QTextLength::FixedLength, 120.5))},
        {"frame's height in percent", Holder::Frame, QTextFormat::FrameHeight,
            QVariant::fromValue(QTextLength(QTextLength::PercentageLength, 40))},
        {"table's width of its own", Holder::Table, QTextFormat::FrameWidth,
            QVariant::fromValue(QTextLength(QTextLength::VariableLength, 0))},
        {"columns' widths", Holder::Table, QTextFormat::TableColumnWidthConstraints,
            QVariantList{QVariant::fromValue(QTextLength(QTextLength::FixedLength, 50)),
                QVariant::fromValue(QTextLength(QTextLength::PercentageLength, 25)),
                QVariant::fromValue(QTextLength())}},
        {"a rule's width", Holder::Paragraph, QTextFormat::BlockTrailingHorizontalRulerWidth,
            QVariant::fromValue(QTextLength(QTextLength::PercentageLength, 50))},
        {"font families", Holder::Run, QTextFormat::FontFamilies,
            QStringList{QStringLiteral("Some Face"), QStringLiteral("serif")}},
        {"font style name", Holder::Run, QTextFormat::FontStyleName, QStringLiteral("Condensed Bold")},
        {"size in points", Holder::Run, QTextFormat::FontPointSize, 13.25},
        {"size in pixels", Holder::Run, QTextFormat::FontPixelSize, 21},
        {"weight", Holder::Run, QTextFormat::FontWeight, 950},
        {"letter spacing", Holder::Run, QTextFormat::FontLetterSpacing, 115.5},
        {"kerning", Holder::Run, QTextFormat::FontKerning, false},
        {"anchor names", Holder::Run, QTextFormat::AnchorName, QStringList{QStringLiteral("a"), QStringLiteral("b")}},
        {"anchor", Holder::Run, QTextFormat::AnchorHref, QStringLiteral("https://example.org/?a=1&b=\u00e9")},
        {"tool tip", Holder::Run, QTextFormat::TextToolTip, QString()},
        {"background's name", Holder::Cell, QTextFormat::BackgroundImageUrl, QStringLiteral("data:image/png,x")},
        {"code fence", Holder::Paragraph, QTextFormat::BlockCodeFence, QChar(u'~')},
        {"code language", Holder::Paragraph, QTextFormat::BlockCodeLanguage, QStringLiteral("c++")},
        {"quote level", Holder::Paragraph, QTextFormat::BlockQuoteLevel, 3},
        {"line height", Holder::Paragraph, QTextFormat::LineHeight, 150.0},
        {"list's indent", Holder::List, QTextFormat::ListIndent, 3},
        {"list's prefix", Holder::List, QTextFormat::ListNumberPrefix, QStringLiteral("(")},
        {"list's style, the last", Holder::List, QTextFormat::ListStyle, int(QTextListFormat::ListUpperRoman)},
        {"picture's width", Holder::Picture, QTextFormat::ImageWidth, 64.5},
        {"picture's height", Holder::Picture, QTextFormat::ImageHeight, 0.25},
        {"picture's title", Holder::Picture, QTextFormat::ImageTitle, QStringLiteral("a title")},
        {"cell's padding", Holder::Cell, QTextFormat::TableCellLeftPadding, 7.5},
        {"cell's border style", Holder::Cell, QTextFormat::TableCellBottomBorderStyle,
            int(QTextFrameFormat::BorderStyle_Outset)},
        {"table's head", Holder::Table, QTextFormat::TableHeaderRowCount, 2},
        {"table's borders collapsed", Holder::Table, QTextFormat::TableBorderCollapse, true},
        {"a float", Holder::Run, QTextFormat::UserProperty, 2.5f},
        {"an unsigned number", Holder::Run, QTextFormat::UserProperty + 1, 4000000000u},
        {"a long number", Holder::Run, QTextFormat::UserProperty + 2, Q_INT64_C(-9000000000)},
        {"a long unsigned number", Holder::Run, QTextFormat::UserProperty + 3, Q_UINT64_C(18000000000000000000)},
        {"a letter", Holder::Run, QTextFormat::UserProperty + 4, QChar(0x263a)},
    };
    for (const auto &[name, holder, property, value] : values)
        QTest::newRow(name) << holder << property << value;

    QFont font(QStringLiteral("Some Face"), 11, QFont::DemiBold, true);
    font.setFamilies({QStringLiteral("Some Face"), QStringLiteral("Other")});
    font.setUnderline(true);
    font.setStrikeOut(true);
    font.setCapitalization(QFont::SmallCaps);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 1.5);
    font.setWordSpacing(2);
    font.setStretch(QFont::Condensed);
    font.setStyleHint(QFont::Monospace, QFont::PreferAntialias);
    font.setHintingPreference(QFont::PreferVerticalHinting);
    QTextCharFormat withFont;
    withFont.setFont(font);
    const QMap<int, QVariant> fontProperties = withFont.properties();
    for (auto it = fontProperties.cbegin(); it != fontProperties.cend(); ++it)
        QTest::addRow("a font's property 0x%x", it.key()) << Holder::Run << it.key() << it.value();
}

// Every kind of value a format's property holds reads back as written,
// wherever it is held: every brush (patterns, gradients, pictures of any
// pixels), pen, colour, length and list of lengths, word, list of words,
// font and number. Pictures read back by what they show.
void TestDocumentTranscript::everyValueReadsBack()
{
    QFETCH(Holder, holder);
    QFETCH(int, property);
    QFETCH(QVariant, value);

    const auto written = holding(holder, property, value);
    const auto read = writtenAndRead(*written);
    QVERIFY2(read, "the transcript does not read");
    const QString difference = firstFormatDifference(*read, *written);
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
}

void TestDocumentTranscript::qtsReadingsReadBack_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("markdown");

    const QString picture = carriedBackground(QImage::Format_ARGB32);
    const QString opaque = carriedBackground(QImage::Format_RGB32);
    const QString indexed = carriedBackground(QImage::Format_Indexed8);
    const QList<std::pair<const char *, QString>> html{
        {"a paragraph's background picture",
            QStringLiteral("<p style='background-image:url(%1)'><b>bold</b> words</p>").arg(picture)},
        {"a span's background picture in a layout table",
            QStringLiteral("<table width=100%><tr><td><span style='background-image:url(%1)'>span</span></td>"
                           "</tr></table>").arg(opaque)},
        {"a cell's and a table's background pictures",
            QStringLiteral("<table background=\"%1\" border=1><tr><td background=\"%2\">cell</td><td>other</td></tr>"
                           "</table>").arg(picture, indexed)},
        {"the body's background picture",
            QStringLiteral("<body style='background-image:url(%1)'><p>words</p></body>").arg(picture)},
        {"a style sheet's background picture",
            QStringLiteral("<html><head><style>p { background-image: url(%1) }</style></head><body><p>a</p>"
                           "</body></html>").arg(indexed)},
        {"backgrounds of colour",
            QStringLiteral("<p style='background:#abc'>p</p><span style='background-color:rgba(10,20,30,40%)'>s"
                           "</span><table bgcolor=yellow><tr><td bgcolor=red>c</td></tr></table>")},
        {"gradients",
            QStringLiteral("<p style='background: qlineargradient(x1:0, y1:0, x2:1, y2:1, stop:0 red, stop:1 blue)'>"
                           "l</p><span style='background: qradialgradient(cx:0.5, cy:0.5, radius:0.5, fx:0.3, "
                           "fy:0.3, stop:0 white, stop:1 green)'>r</span><span style='color: qconicalgradient("
                           "cx:0.5, cy:0.5, angle:30, stop:0 cyan, stop:1 magenta)'>c</span>")},
        {"tables with heads, borders and widths",
            QStringLiteral("<table border=2 cellspacing=3 cellpadding=4 width=80% style='border-collapse:collapse; "
                           "border-color:#123; border-style:dashed'><thead><tr><th width=30>h</th><th width=40%>i"
                           "</th><th>j</th></tr></thead><tr><td style='border:3px dotted red; padding:2px' "
                           "colspan=2>a</td><td valign=bottom>b</td></tr></table>")},
        {"a table all head", QStringLiteral("<table><thead><tr><td>a</td></tr><tr><td>b</td></tr></thead></table>")},
        {"fonts",
            QStringLiteral("<p style=\"font-family:'Some Face', serif; font-size:13pt\"><span style='font-size:20px; "
                           "font-weight:300; font-style:italic; text-decoration:underline overline line-through; "
                           "font-variant:small-caps; letter-spacing:2px; word-spacing:3px; vertical-align:super'>"
                           "f</span><tt>mono</tt><small>s</small><big>b</big></p>")},
        {"paragraphs",
            QStringLiteral("<p align=justify style='margin:1px 2px 3px 4px; text-indent:5px; line-height:150%; "
                           "-qt-block-indent:2; white-space:pre-wrap; page-break-before:always' dir=rtl>p</p>"
                           "<h3>head</h3><hr width=50%><pre>code</pre><blockquote>q</blockquote>")},
        {"lists of every style",
            QStringLiteral("<ul><li>d</li></ul><ul type=circle><li>c</li></ul><ul type=square><li>s</li></ul><ol><li>1"
                           "</li></ol><ol type=a><li>a</li></ol><ol type=A><li>A</li></ol><ol type=i><li>i</li>"
                           "</ol><ol type=I start=4><li>I</li></ol><ul style='-qt-list-indent:3; "
                           "-qt-list-number-prefix:\"(\"; -qt-list-number-suffix:\")\"'><li>x</li></ul>")},
        {"links, anchors and pictures",
            QStringLiteral("<a name=here></a><a href='https://example.org' title='tip'>link</a><img src='%1' "
                           "width=30 height=20 style='float:right' alt='alt' title='title'><img src=named.png>")
                .arg(picture)},
    };
    for (const auto &[name, text] : html)
        QTest::newRow(name) << text << false;
    QTest::newRow("markdown")
        << QStringLiteral("# Head\n\nSome *slanted* **bold** ~~struck~~ `code` [link](https://example.org)\n\n"
                          "> quoted\n>> deeper\n\n- [ ] to do\n- [x] done\n\n1. one\n2. two\n\n```c++\nint x;\n```\n\n"
                          "| a | b |\n|:--|--:|\n| c | d |\n\n---\n\n![pic](named.png)\n")
        << true;
}

// What Qt's reading of HTML and markdown gives (backgrounds carried as
// pictures, gradients, tables with heads, fonts, lists, links) reads back
// format by format as written.
void TestDocumentTranscript::qtsReadingsReadBack()
{
    QFETCH(QString, text);
    QFETCH(bool, markdown);

    const auto written = readAsQtReads(text, markdown);
    const auto read = writtenAndRead(*written);
    QVERIFY2(read, "the transcript does not read");
    const QString difference = firstFormatDifference(*read, *written);
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
}

// Sizes past what Qt's layout holds, which Qt's reading gives to what asks
// for them (a margin of 1e9px), read back as the largest it holds: the text
// comes in styled.
void TestDocumentTranscript::sizesPastTheLayoutReadBackAsTheLargest()
{
    const auto written = readAsQtReads(
        QStringLiteral("<p style='margin-top:1e9px; text-indent:-1e12px'>p</p><table border=1e12><tr><td "
                       "style='padding:1e9px'>c</td></tr></table><span style='letter-spacing:1e9px'>s</span>"),
        false);
    const auto read = writtenAndRead(*written);
    QVERIFY2(read, "the transcript does not read");
    QList<QTextFormat> formats;
    collectFormats(read->rootFrame(), formats);
    QList<double> sizes;
    for (const QTextFormat &format : formats) {
        for (const int property : {int(QTextFormat::BlockTopMargin), int(QTextFormat::TextIndent),
                 int(QTextFormat::FrameBorder), int(QTextFormat::TableCellLeftPadding),
                 int(QTextFormat::FontLetterSpacing)}) {
            if (format.hasProperty(property))
                sizes << format.doubleProperty(property);
        }
    }
    const double most = 1 << 24;
    QVERIFY(sizes.contains(most));
    QVERIFY(sizes.contains(-most));
    QVERIFY(std::all_of(sizes.cbegin(), sizes.cend(), [most](double size) { return std::abs(size) <= most; }));
}

void TestDocumentTranscript::numbersThatAreNoneReadBackUnset_data()
{
    QTest::addColumn<QString>("html");

    QTest::newRow("a border of inf") << QStringLiteral("<table border=inf><tr><td><b>bold</b></td></tr></table>");
    QTest::newRow("a border of -inf") << QStringLiteral("<table border=-inf><tr><td><b>bold</b></td></tr></table>");
    QTest::newRow("a border of nan") << QStringLiteral("<table border=nan><tr><td><b>bold</b></td></tr></table>");
    QTest::newRow("a width of nan%")
        << QStringLiteral("<table width=nan%><tr><td><b>bold</b></td><td>c</td></tr></table>");
    QTest::newRow("a width of inf") << QStringLiteral("<table width=inf><tr><td><b>bold</b></td></tr></table>");
    QTest::newRow("a picture of nan by inf") << QStringLiteral("<p><img width=nan height=inf><b>bold</b></p>");
    QTest::newRow("padding of inf, spacing of nan")
        << QStringLiteral("<table cellpadding=inf cellspacing=nan><tr><td><b>bold</b></td></tr></table>");
    QTest::newRow("columns of inf and nan")
        << QStringLiteral("<table><tr><td width=inf><b>bold</b></td><td width=nan>c</td><td width=nan%>d</td></tr>"
                          "</table>");
    QTest::newRow("a rule of nan%") << QStringLiteral("<hr width=nan%><p><b>bold</b></p>");
    // Every number of a gradient of each kind, as a paragraph's background
    // and a run's colour.
    const QList<std::pair<const char *, QStringList>> gradients{
        {"qlineargradient", {QStringLiteral("x1:0.1"), QStringLiteral("y1:0"), QStringLiteral("x2:1"),
                                QStringLiteral("y2:0.8")}},
        {"qradialgradient", {QStringLiteral("cx:0.5"), QStringLiteral("cy:0.4"), QStringLiteral("radius:0.5"),
                                QStringLiteral("fx:0.3"), QStringLiteral("fy:0.2")}},
        {"qconicalgradient", {QStringLiteral("cx:0.5"), QStringLiteral("cy:0.4"), QStringLiteral("angle:30")}},
    };
    for (const auto &[kind, numbers] : gradients) {
        QStringList all = numbers;
        all << QStringLiteral("stop:0") << QStringLiteral("stop:1");
        for (qsizetype changed = 0; changed < all.size(); ++changed) {
            const QString name = all.at(changed).section(u':', 0, 0);
            // Qt keeps no stop but those from 0 to 1, and those at no place.
            const bool stop = name == u"stop";
            for (const char *none : {"nan", "inf", "-inf"}) {
                if (stop && QByteArrayView(none) != "nan")
                    continue;
                QStringList written = all;
                written[changed] = name + u':' + QLatin1String(none);
                written[all.size() - 2] += QStringLiteral(" red");
                written[all.size() - 1] += QStringLiteral(" green");
                const QString gradient = QStringLiteral("%1(%2)").arg(QLatin1String(kind), written.join(u", "));
                QTest::addRow("%s, %s %s%s", kind, qPrintable(name), none, changed == all.size() - 1 ? ", the last" : "")
                    << QStringLiteral("<p style=\"background:%1\">a <b>bold</b></p><p><span style=\"color:%1\">c"
                                      "</span></p>")
                           .arg(gradient);
            }
        }
    }
}

// The numbers that are no number or infinite, which Qt's reading gives to
// what asks for them, read back within what Qt's layout holds: an infinite
// one as the largest, one that is no number as unset (a length as none, a
// gradient's at 0), and the rest of the document as written, its bold among
// it.
void TestDocumentTranscript::numbersThatAreNoneReadBackUnset()
{
    QFETCH(QString, html);

    const auto written = readAsQtReads(html, false);
    const auto read = writtenAndRead(*written);
    QVERIFY2(read, "the transcript does not read");
    bool noneFinite = false;
    const QString difference = firstDifferenceReadBack(*read, *written, noneFinite);
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
    QVERIFY2(noneFinite, "Qt's reading gave no number past the layout");
    const QTextCursor bold = read->find(QStringLiteral("bold"));
    QVERIFY(!bold.isNull());
    QCOMPARE(bold.charFormat().fontWeight(), int(QFont::Bold));
}

void TestDocumentTranscript::penNumbersThatAreNoneReadBackUnset_data()
{
    QTest::addColumn<QPen>("pen");

    const double nothing = std::numeric_limits<double>::quiet_NaN();
    const double infinite = std::numeric_limits<double>::infinity();
    for (const auto &[name, number] : {std::pair{"nan", nothing}, {"inf", infinite}}) {
        QPen width(QColor(Qt::red), number);
        QTest::addRow("a width of %s", name) << width;
        QPen mitred(QBrush(Qt::blue), 2, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
        mitred.setMiterLimit(number);
        QTest::addRow("a miter limit of %s", name) << mitred;
        QPen dashes(QColor(Qt::green), 1.5);
        dashes.setDashPattern({2, number, number, 1});
        QTest::addRow("dashes of %s", name) << dashes;
        QPen offset(QColor(Qt::green), 1.5, Qt::DashLine);
        offset.setDashOffset(number);
        QTest::addRow("a dash offset of %s", name) << offset;
        QTest::addRow("a gradient of %s", name) << QPen(QBrush(QLinearGradient(0, number, 1, 1)), 2);
    }
}

// A text's outline, which later Qt's reading of HTML gives from styles,
// reads back with its numbers that are no number as a pen's that sets none
// and its infinite ones as the largest.
void TestDocumentTranscript::penNumbersThatAreNoneReadBackUnset()
{
    QFETCH(QPen, pen);

    const auto written = holding(Holder::Run, QTextFormat::TextOutline, QVariant(pen));
    const auto read = writtenAndRead(*written);
    QVERIFY2(read, "the transcript does not read");
    bool noneFinite = false;
    const QString difference = firstDifferenceReadBack(*read, *written, noneFinite);
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
    QVERIFY(noneFinite);
}

void TestDocumentTranscript::generatedGradientsReadBack_data()
{
    QTest::addColumn<quint32>("seed");

    for (const quint32 seed : Seeds::chosen("BRV_GRADIENT_PAGE_SEEDS", {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u}))
        QTest::addRow("seed %u", seed) << seed;
}

// Whatever numbers the gradients of a page give Qt's reading, its
// transcript reads back, every format as written but for the numbers that
// are none or infinite.
void TestDocumentTranscript::generatedGradientsReadBack()
{
    QFETCH(quint32, seed);

    QRandomGenerator random(seed);
    for (int each = 0; each < 25; ++each) {
        const QString html = gradientPage(random);
        const auto written = readAsQtReads(html, false);
        const auto read = writtenAndRead(*written);
        QVERIFY2(read, qPrintable(QStringLiteral("the transcript does not read: ") + html));
        bool noneFinite = false;
        const QString difference = firstDifferenceReadBack(*read, *written, noneFinite);
        QVERIFY2(difference.isEmpty(), qPrintable(difference + QStringLiteral("\n") + html));
        QCOMPARE(read->toPlainText(), written->toPlainText());
    }
}

void TestDocumentTranscript::deepTablesReadBackFitted_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<int>("tablesAround");

    QTest::newRow("a newsletter, at the top") << CostlyHtml::newsletter() << 0;
    QTest::newRow("a newsletter, in a cell of a table in a cell") << CostlyHtml::newsletter() << 2;
    QTest::newRow("empty cells around deep tables")
        << QStringLiteral("<p align=right>x</p><table><tr><th>a</th><td><table><tr><td><table><tr><td><p align=center>"
                          "</p><table><tr><th>deep</th><td></td></tr><tr><td><ul><li>item</li></ul></td><td><hr>"
                          "</td></tr></table><p align=right>after</p></td><td><table><tr><td>b</td></tr></table>"
                          "</td></tr></table></td></tr></table></td></tr></table>tail")
        << 1;
    QTest::newRow("spans in deep tables")
        << QStringLiteral("<table><tr><td><table><tr><td><table><tr><td rowspan=2><table><tr><td colspan=2>s"
                          "</td></tr><tr><td>t</td><td>u</td></tr></table></td><td>v</td></tr><tr><td>w</td>"
                          "</tr></table></td></tr></table></td></tr></table>")
        << 0;
    for (int seed = 1; seed <= 12; ++seed) {
        for (const int around : {0, 1, 2})
            QTest::addRow("generated tables, seed %d, %d around", seed, around)
                << StyledPastes::make(StyledPastes::Family::Tables, quint32(seed)).text << around;
    }
}

// A transcript reads back with tables as deep as the reader allows, and no
// deeper: one of a fragment fitted to the place it goes reads back as the
// fitted fragment, wherever it goes; one of tables lying deeper reads as
// nothing.
void TestDocumentTranscript::deepTablesReadBackFitted()
{
    QFETCH(QString, html);
    QFETCH(int, tablesAround);

    const QTextDocumentFragment fragment = QTextDocumentFragment::fromHtml(html);
    QTextDocument place;
    QTextCursor at(&place);
    for (int i = 0; i < tablesAround; ++i)
        at = at.insertTable(1, 1)->cellAt(0, 0).firstCursorPosition();
    const QTextDocumentFragment fitted = TableNesting::fitted(fragment, at);
    const int room = TableNesting::Deepest - tablesAround;
    QTextDocumentFragment read;
    QVERIFY(DocumentTranscript::read(DocumentTranscript::write(*FragmentDocument::of(fitted)), read, room));
    for (const Place place : {Place::Empty, Place::AfterText, Place::InsideText, Place::InCell}) {
        QTextDocument fromTranscript, fromFitted;
        insertAt(fromTranscript, read, place);
        insertAt(fromFitted, fitted, place);
        const QString difference = DocumentComparison::firstDifference(fromTranscript, fromFitted);
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
    }
    const bool deeper = FragmentDocument::of(fitted) != FragmentDocument::of(fragment);
    QCOMPARE(DocumentTranscript::read(DocumentTranscript::write(*FragmentDocument::of(fragment)), read, room),
             !deeper);
}

void TestDocumentTranscript::damagedTranscriptsReadAsNothing_data()
{
    QTest::addColumn<QByteArray>("transcript");

    const QByteArray sound = transcriptOf(QStringLiteral(
        "<ul><li>a</li></ul><table><tr><td rowspan=2>b</td><td>c</td></tr><tr><td><b>d</b></td></tr></table>e"));
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("not a transcript") << QByteArrayLiteral("<p>html</p>");
    for (const qsizetype cut : {qsizetype(4), sound.size() / 3, sound.size() / 2, sound.size() - 1})
        QTest::newRow(qPrintable(QStringLiteral("cut at %1").arg(cut))) << sound.first(cut);
    QTest::newRow("trailing bytes") << sound + QByteArrayLiteral("x");
    // Damage anywhere in the structure, the formats or the text.
    QRandomGenerator random(4711);
    for (int i = 0; i < 40; ++i) {
        QByteArray damaged = sound;
        const qsizetype at = random.bounded(qsizetype(8), sound.size());
        damaged[at] = char(damaged.at(at) ^ (1 << random.bounded(8)));
        QTest::newRow(qPrintable(QStringLiteral("bit flipped at %1").arg(at))) << damaged;
    }
    // A table that claims more cells than could ever follow.
    QByteArray huge = transcriptOf(QStringLiteral("<table><tr><td>x</td></tr></table>"));
    QTest::newRow("a table of a billion cells") << huge.replace(QByteArray::fromHex("0000000100000001"),
                                                               QByteArray::fromHex("0000800000008000"));
}

// A damaged transcript reads as no fragment, or as some fragment, but never
// crashes, hangs or takes memory out of proportion.
void TestDocumentTranscript::damagedTranscriptsReadAsNothing()
{
    QFETCH(QByteArray, transcript);

    QTextDocumentFragment read = QTextDocumentFragment::fromPlainText(QStringLiteral("left over"));
    if (!DocumentTranscript::read(transcript, read))
        QVERIFY(read.isEmpty());
}

void TestDocumentTranscript::everyChangedValueReadsSafely_data()
{
    QTest::addColumn<QString>("html");

    QTest::newRow("a table with spans")
        << QStringLiteral("<table border=1><tr><td rowspan=2>a</td><td colspan=2>b</td></tr><tr><td>c</td><td>d</td>"
                          "</tr></table>e");
    QTest::newRow("lists") << QStringLiteral("<ul><li>a</li><li>b<ol><li>c</li></ol></li></ul><p>d</p>");
    QTest::newRow("a frame in a table")
        << QStringLiteral("<table><tr><td><table style='-qt-table-type: frame'><tr><td>f</td></tr></table></td>"
                          "</tr></table>");
    QTest::newRow("a floating picture and styles")
        << QStringLiteral("<p style='font-size:20px'><img src='p.png' width=8 height=8 align=left>"
                          "<span style='font-size:8pt; background:red'>w</span></p>");
    QTest::newRow("tables with heads")
        << QStringLiteral("<table style='border-collapse:collapse' border=1><thead><tr><th>h</th><th width=20>i</th>"
                          "</tr></thead><tr><td>a</td><td>b</td></tr></table><table><thead><tr><td>all head</td>"
                          "</tr></thead></table>");
    QTest::newRow("carried backgrounds")
        << QStringLiteral("<table background=\"%1\" bgcolor=yellow><tr><td background=\"%1\">c</td></tr></table>"
                          "<p style='background-image:url(%1)'><span style='background:red'>w</span></p>")
               .arg(carriedBackground(QImage::Format_RGB32));
    QTest::newRow("every kind of format")
        << QStringLiteral("<ol><li>item</li></ol><div style='margin:4px'>frame</div><table width=50% "
                          "style='border-collapse:collapse' border=1><thead><tr><td colspan=2>head</td></tr></thead>"
                          "<tr><td width=30%>a</td><td><img src=p.png width=4 height=4></td></tr></table>"
                          "<p align=right><i>run</i></p>");
}

// One value of the transcript, wherever it lies, changed to any of the values
// that name another thing (a format of another kind, a count, a depth): what
// is read back is no fragment, or some fragment that inserts and lays out
// wherever it goes, never a crash. A process gone wrong may write anything.
void TestDocumentTranscript::everyChangedValueReadsSafely()
{
    QFETCH(QString, html);

    const QByteArray sound = transcriptOf(html);
    QVERIFY(!sound.isEmpty());
    const quint32 values[] = {0, 1, 2, 3, 4, 5, 7, 8, 0xffffffffu, 0x7fffffffu, 0x80000000u, 0x10000u};
    for (qsizetype at = 0; at + 4 <= sound.size(); ++at) {
        for (const quint32 value : values) {
            QByteArray damaged = sound;
            for (int i = 0; i < 4; ++i)
                damaged[at + i] = char(value >> (8 * (3 - i)));
            QTextDocumentFragment read;
            if (!DocumentTranscript::read(damaged, read, TableNesting::Deepest)) {
                QVERIFY(read.isEmpty());
                continue;
            }
            for (const Place place : {Place::Empty, Place::AfterText, Place::InCell})
                layOut(read, place);
        }
    }
}

void TestDocumentTranscript::claimsCostNoMoreThanTheirLength_data()
{
    QTest::addColumn<QByteArray>("transcript");

    const QByteArray cell = transcriptOf(QStringLiteral("<table><tr><td>x</td></tr></table>"));
    // Two billion formats, in twelve bytes.
    QTest::newRow("a count of formats") << cell.first(4) + QByteArray::fromHex("7fffffff") + cell.mid(8, 4);
    // A table of 3,000 x 3,000 cells, cut short after its claim.
    QByteArray claim = cell;
    claim.replace(QByteArray::fromHex("0000000100000001"), QByteArray::fromHex("00000bb800000bb8"));
    QTest::newRow("a table of nine million cells, cut short") << claim.first(claim.indexOf(
        QByteArray::fromHex("00000bb800000bb8")) + 8);
    QTest::newRow("a table of nine million cells") << claim;
    // Frames and tables nested deeper than a field keeps them.
    QTextDocument frames;
    QTextCursor cursor(&frames);
    for (int i = 0; i < 2000; ++i)
        cursor.insertFrame(QTextFrameFormat());
    cursor.insertText(QStringLiteral("deep"));
    QTest::newRow("frames 2,000 deep") << DocumentTranscript::write(frames);
    QTextDocument tables;
    cursor = QTextCursor(&tables);
    for (int i = 0; i < 40; ++i)
        cursor = cursor.insertTable(1, 1)->cellAt(0, 0).firstCursorPosition();
    cursor.insertText(QStringLiteral("deep"));
    QTest::newRow("tables 40 deep") << DocumentTranscript::write(tables);
}

// What a transcript claims (formats, cells, depth) costs no more than what
// it holds: such a transcript reads as nothing, at once.
void TestDocumentTranscript::claimsCostNoMoreThanTheirLength()
{
    QFETCH(QByteArray, transcript);

    QTextDocumentFragment read;
    QVERIFY(!DocumentTranscript::read(transcript, read, TableNesting::Deepest));
    QVERIFY(read.isEmpty());
}

void TestDocumentTranscript::claimsAreRefusedBeforeAnythingIsMade_data()
{
    QTest::addColumn<QByteArray>("transcript");

    // A table of one cell, before some 64 KB of text, that claims 540,000
    // cells: they would take 64 MB made, and 4 MB written.
    QTextDocument document;
    QTextCursor cursor(&document);
    cursor.insertTable(1, 1)->cellAt(0, 0).firstCursorPosition().insertText(QStringLiteral("x"));
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(QString(32'000, QLatin1Char('w')));
    const QByteArray table = DocumentTranscript::write(document);
    // The table's item (3), its format's index, its rows and columns.
    const QByteArray oneCell = QByteArray::fromHex("0000000100000001");
    qsizetype at = table.indexOf(oneCell);
    while (at >= 5 && table.at(at - 5) != 3)
        at = table.indexOf(oneCell, at + 1);
    QVERIFY(at >= 5);
    QByteArray manyCells = table;
    manyCells.replace(at, oneCell.size(), QByteArray::fromHex("0000025800000384"));
    QTest::newRow("600 by 900 cells before 64 KB") << manyCells;

    // A picture of 5 by 3 pixels, carried as a background, that claims to
    // be 2^24 pixels wide, in lines of as many bytes as before: made, it
    // would take 192 MB.
    QTextDocument background;
    QTextCharFormat format;
    format.setBackground(QBrush(smallPicture(QImage::Format_ARGB32)));
    QTextCursor(&background).insertText(QStringLiteral("on a picture"), format);
    const QByteArray picture = DocumentTranscript::write(background);
    const QByteArray size = QByteArray::fromHex("00000005000000030000000500000014");
    QVERIFY(picture.contains(size));
    QByteArray wide = picture;
    wide.replace(picture.indexOf(size), 4, QByteArray::fromHex("01000000"));
    QTest::newRow("a picture 2^24 pixels wide in lines of 20 bytes") << wide;
}

// What a transcript claims is checked against the bytes that must carry it
// before anything is made of it: such a transcript reads as nothing, and the
// process takes no more memory for it than its length asks.
void TestDocumentTranscript::claimsAreRefusedBeforeAnythingIsMade()
{
    QFETCH(QByteArray, transcript);

    // Far more than reading a transcript of 64 KB takes, far less than
    // what is claimed.
    constexpr qint64 MostTakenKilobytes = 32 << 10;
    const MemoryTaken before = memoryTaken();
    QTextDocumentFragment read;
    QVERIFY(!DocumentTranscript::read(transcript, read, TableNesting::Deepest));
    QVERIFY(read.isEmpty());
    const MemoryTaken after = memoryTaken();
    QVERIFY2(after.mostSpace <= std::max(before.mostSpace, before.space + MostTakenKilobytes),
             qPrintable(QStringLiteral("address space %1 kB, at most %2 kB before")
                            .arg(after.mostSpace)
                            .arg(before.space)));
    QVERIFY2(after.mostResident <= std::max(before.mostResident, before.resident + MostTakenKilobytes),
             qPrintable(QStringLiteral("memory in use %1 kB, at most %2 kB before")
                            .arg(after.mostResident)
                            .arg(before.resident)));
}

void TestDocumentTranscript::tablesClaimingMoreReadAsNothing_data()
{
    QTest::addColumn<QByteArray>("transcript");

    // Tables whose heads claim more rows than they have: Qt's layout looks
    // for the last row of the head among the rows.
    for (const bool collapsed : {false, true}) {
        for (int rows = 1; rows <= 5; ++rows) {
            QList<int> heads{rows + 1, -1};
            for (const int more : {5, 17, 6094848}) {
                if (more > rows + 1)
                    heads << more;
            }
            for (const int head : heads) {
                QTextDocument document;
                QTextTableFormat format;
                format.setHeaderRowCount(head);
                format.setBorderCollapse(collapsed);
                format.setBorder(1);
                QTextCursor cursor(&document);
                cursor.insertText(QStringLiteral("before"));
                QTextTable *const table = cursor.insertTable(rows, 2, format);
                table->cellAt(0, 0).firstCursorPosition().insertText(QStringLiteral("cell"));
                QTest::addRow("%d rows, a head of %d, borders %s", rows, head, collapsed ? "collapsed" : "apart")
                    << DocumentTranscript::write(document);
            }
        }
    }
    // Tables whose columns' widths are not one for each column: Qt's writing
    // of HTML takes one for each.
    const QVariant length = QVariant::fromValue(QTextLength(QTextLength::FixedLength, 20));
    const QList<std::pair<const char *, QVariant>> widths{{"one width for two columns", QVariantList{length}},
        {"three widths for two columns", QVariantList{length, length, length}},
        {"a number among the widths", QVariantList{length, 20}}};
    for (const auto &[name, value] : widths) {
        QTextDocument document;
        QTextTableFormat format;
        format.setProperty(QTextFormat::TableColumnWidthConstraints, value);
        QTextCursor(&document).insertTable(1, 2, format);
        QTest::newRow(name) << DocumentTranscript::write(document);
    }
}

// A table whose format claims more of it than the table has (rows in its
// head, columns' widths) reads as nothing: inserted after text or in a cell,
// laid out and written as HTML, it would take Qt past the table's end.
void TestDocumentTranscript::tablesClaimingMoreReadAsNothing()
{
    QFETCH(QByteArray, transcript);

    QTextDocumentFragment read;
    const bool readBack = DocumentTranscript::read(transcript, read);
    if (readBack) {
        for (const Place place : {Place::Empty, Place::AfterText, Place::InCell})
            layOut(read, place);
    }
    QVERIFY(!readBack);
    QVERIFY(read.isEmpty());
}

QTEST_MAIN(TestDocumentTranscript)
#include "tst_documenttranscript.moc"
