#include "childprocess.h"
#include "fieldtext.h"
#include "layoutfonts.h"
#include "pastedresources.h"
#include "scriptpages.h"
#include "seeds.h"
#include "styledpastes.h"
#include "textfield.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QImage>
#include <QMimeData>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>
#include <QTextTable>
#include <QtTest>

#include <chrono>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

// A styled paste lays out and draws in a text field as a bare QTextEdit lays
// out and draws Qt's own reading of the same page (insertHtml) at the same
// place and width: every paragraph breaks into the same lines, and the
// document draws the same pixels. Nothing the field does besides Qt's
// reading (the fonts it keeps loaded, the bounds it holds sizes within, the
// process the paste is read in) changes what is laid out and drawn.
namespace {

constexpr char ChildSwitch[] = "--compare-pages";

// Where in the field the page goes.
const QString AfterText = QStringLiteral("after text");
const QString InTableCell = QStringLiteral("in a table's cell");

// The kinds of generated page.
const QString ScriptPage = QStringLiteral("script");
const QString StyledPage = QStringLiteral("styled");

// Far above what a batch takes on a loaded machine, in the sanitizer build
// too, and within the time the test is given.
constexpr int BatchBoundMs = 4 * 60 * 1000;

// What a child ends with when a page laid out or drew otherwise.
constexpr int Differed = 3;

// A bare QTextEdit, but for the pictures: a picture the text names shows as
// the field's placeholder, where Qt would draw its own, so that the two
// draw alike wherever Qt's reading and the field agree.
class QtReadingEdit : public QTextEdit
{
protected:
    QVariant loadResource(int type, const QUrl &name) override { return m_resources.load(type, name); }

private:
    PastedResources m_resources;
};

// The edit holding the text before the page, its text at the width given,
// the caret where the page goes.
void prepare(QTextEdit &edit, const QString &place, int width)
{
    edit.setLineWrapMode(QTextEdit::FixedPixelWidth);
    edit.setLineWrapColumnOrWidth(width);
    edit.resize(width + 60, 300);
    edit.show();
    FieldText::setText(&edit, QStringLiteral("Words before the paste "), false);
    edit.moveCursor(QTextCursor::End);
    if (place == InTableCell) {
        QTextCursor cursor = edit.textCursor();
        QTextTable *table = cursor.insertTable(2, 2);
        table->cellAt(0, 0).firstCursorPosition().insertText(QStringLiteral("cell"));
        edit.setTextCursor(table->cellAt(1, 0).firstCursorPosition());
    }
}

// How many lines the paragraph breaks into, and where each starts and ends.
QString lineBreaks(const QTextBlock &block)
{
    // Laid out up to the paragraph first: laying a field's text out shows or
    // hides its scroll bar, after which its document is laid out anew.
    block.document()->documentLayout()->blockBoundingRect(block);
    const QTextLayout *layout = block.layout();
    QStringList lines;
    for (int i = 0; i < layout->lineCount(); ++i) {
        const QTextLine line = layout->lineAt(i);
        lines << QStringLiteral("%1+%2").arg(line.textStart()).arg(line.textLength());
    }
    return QStringLiteral("%1 lines (%2)").arg(layout->lineCount()).arg(lines.join(QLatin1Char(' ')));
}

QString quoted(const QString &text)
{
    constexpr int Shown = 40;
    return QLatin1Char('"') + (text.size() > Shown ? text.left(Shown) + QStringLiteral("…") : text) + QLatin1Char('"');
}

// The document drawn whole, at its size, on white.
QImage drawn(QTextDocument &document)
{
    const QSize size = document.size().toSize();
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    document.drawContents(&painter, QRectF(QPointF(0, 0), document.size()));
    return image;
}

// Where the pasted document first lays out or draws otherwise than Qt's
// reading; empty when it does neither.
QString difference(QTextDocument &pasted, QTextDocument &expected)
{
    int paragraph = 0;
    QTextBlock got = pasted.begin();
    QTextBlock wanted = expected.begin();
    for (; got.isValid() && wanted.isValid(); got = got.next(), wanted = wanted.next(), ++paragraph) {
        if (got.text() != wanted.text()) {
            return QStringLiteral("paragraph %1 holds %2 where Qt's reading holds %3")
                .arg(paragraph)
                .arg(quoted(got.text()), quoted(wanted.text()));
        }
        const QString gotLines = lineBreaks(got);
        const QString wantedLines = lineBreaks(wanted);
        if (gotLines != wantedLines) {
            return QStringLiteral("paragraph %1, %2, breaks into %3 where Qt's reading breaks it into %4")
                .arg(paragraph)
                .arg(quoted(got.text()), gotLines, wantedLines);
        }
    }
    if (got.isValid() || wanted.isValid())
        return QStringLiteral("the pasted document has %1 paragraphs more than Qt's reading")
            .arg(pasted.blockCount() - expected.blockCount());
    if (pasted.size() != expected.size()) {
        return QStringLiteral("the pasted document is %1 by %2 px where Qt's reading is %3 by %4 px")
            .arg(pasted.size().width())
            .arg(pasted.size().height())
            .arg(expected.size().width())
            .arg(expected.size().height());
    }
    const QImage gotImage = drawn(pasted);
    const QImage wantedImage = drawn(expected);
    for (int y = 0; y < gotImage.height(); ++y) {
        if (std::memcmp(gotImage.constScanLine(y), wantedImage.constScanLine(y), size_t(gotImage.bytesPerLine())) != 0)
            return QStringLiteral("the drawings differ from %1 px down").arg(y);
    }
    return QString();
}

// Lays the page out once, as Qt reads it, at the place and width given.
//
// Qt 6.4 lays the same text out otherwise before and after it has laid out
// small capitals once: the line layout, asking again for the font of a
// small capitals piece it has just shaped, makes the small capitals of the
// application's font and keeps them in that font's shared data; a font
// detached from it (as each format's font is made, from a default QFont)
// copies them as its own small capitals, whatever its face and size. So
// that both readings compared meet the same fonts, the page is laid out
// once before either.
void layOutBefore(const QString &page, const QString &place, int width)
{
    QtReadingEdit first;
    prepare(first, place, width);
    first.insertHtml(page);
    first.document()->size();
}

// How the page, pasted by Ctrl+V into a field, lays out or draws otherwise
// than Qt's reading of it inserted into a bare QTextEdit; empty when alike.
QString pageDifference(const QString &page, const QString &place, int width)
{
    layOutBefore(page, place, width);
    QtReadingEdit expected;
    prepare(expected, place, width);
    expected.insertHtml(page);
    expected.document()->size();
    TextField pasted;
    prepare(pasted, place, width);
    auto *data = new QMimeData;
    data->setHtml(page);
    QGuiApplication::clipboard()->setMimeData(data);
    QTest::keyClick(&pasted, Qt::Key_V, Qt::ControlModifier);
    QGuiApplication::clipboard()->clear();
    return difference(*pasted.document(), *expected.document());
}

// How Qt's reading of the page lays out or draws otherwise in a document
// whose fonts are held (see LayoutFonts) than in one whose are not.
QString heldFontsDifference(const QString &page, const QString &place, int width)
{
    layOutBefore(page, place, width);
    QtReadingEdit expected;
    prepare(expected, place, width);
    expected.insertHtml(page);
    expected.document()->size();
    QtReadingEdit held;
    LayoutFonts::hold(held.document());
    prepare(held, place, width);
    held.insertHtml(page);
    return difference(*held.document(), *expected.document());
}

// The generated page of the kind and seed: a page of scripts and fonts, or
// styled text of every family in turn.
QString generatedPage(const QString &kind, quint32 seed)
{
    if (kind == ScriptPage)
        return ScriptPages::make(seed, 1500);
    QList<std::pair<const char *, StyledPastes::Family>> families = StyledPastes::families();
    families.removeIf([](const auto &family) { return family.second == StyledPastes::Family::Markdown; });
    return StyledPastes::make(families.at(seed % families.size()).second, seed).text;
}

// The child: compares each page of the seeds listed ("1,2,3") of the kind,
// at the place and width given, and tells each that differs on its standard
// output.
int runChild(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc != 6)
        return 2;
    const QString kind = QString::fromLocal8Bit(argv[2]);
    const QString place = QString::fromLocal8Bit(argv[3]);
    const int width = QByteArray(argv[4]).toInt();
    const QStringList seeds = QString::fromLocal8Bit(argv[5]).split(QLatin1Char(','));
    // Read styled, however loaded the machine.
    TextField::setStyledReadingTime(std::chrono::minutes(1), std::chrono::minutes(1));
    QFile out;
    if (!out.open(stdout, QIODevice::WriteOnly))
        return 2;
    bool differed = false;
    for (const QString &seed : seeds) {
        const QString found = pageDifference(generatedPage(kind, seed.toUInt()), place, width);
        if (!found.isEmpty()) {
            out.write(QStringLiteral("seed %1: %2\n").arg(seed, found).toUtf8());
            differed = true;
        }
    }
    return differed ? Differed : 0;
}

} // namespace

class TestPasteLayout : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void heldFonts_data();
    void heldFonts();
    void savedPage_data();
    void savedPage();
    void generatedPages_data();
    void generatedPages();
};

void TestPasteLayout::initTestCase()
{
    TextField::setStyledReadingTime(std::chrono::minutes(1), std::chrono::minutes(1));
}

void TestPasteLayout::heldFonts_data()
{
    QTest::addColumn<QString>("html");

    // A face, a size and a weight of the span's own: a format's font that
    // sets only one of them keeps the small capitals of the application's
    // font it was copied from (see layOutBefore), which Qt draws whatever is
    // held.
    const auto span = [](const QString &style) {
        return QStringLiteral("<p>Words <span style='font-family:DejaVu Sans; font-size:26.8pt; font-weight:bold; "
                              "font-variant:small-caps; letter-spacing:1.3em; %1'>small capitals and more of them, "
                              "вода iota привет</span> after</p>")
            .arg(style);
    };
    QTest::newRow("small capitals") << span(QString());
    QTest::newRow("small capitals raised") << span(QStringLiteral("vertical-align:super"));
    QTest::newRow("small capitals lowered") << span(QStringLiteral("vertical-align:sub"));
    QTest::newRow("small capitals raised, sized in pixels")
        << span(QStringLiteral("vertical-align:super; font-size:31px"));
    QFile page(QStringLiteral(BRV_TEST_DATA_DIR "/smallcapitalsraised.html"));
    QVERIFY(page.open(QIODevice::ReadOnly));
    QTest::newRow("a page of scripts") << QString::fromUtf8(page.readAll());
}

// The fonts a field holds for its layout leave Qt's layout of its text as it
// was: the small capitals of a superscript or subscript take their size from
// the raised or lowered text.
void TestPasteLayout::heldFonts()
{
    QFETCH(QString, html);
    const QString found = heldFontsDifference(html, AfterText, 200);
    QVERIFY2(found.isEmpty(), qPrintable(found));
}

void TestPasteLayout::savedPage_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("place");
    QTest::addColumn<int>("width");

    // Small capitals raised as superscript, with letter spacing, in a
    // paragraph of many scripts.
    const QString file = QStringLiteral(BRV_TEST_DATA_DIR "/smallcapitalsraised.html");
    QTest::newRow("small capitals raised, after text, 200 px") << file << AfterText << 200;
    QTest::newRow("small capitals raised, in a table's cell, 200 px") << file << InTableCell << 200;
    QTest::newRow("small capitals raised, after text, 420 px") << file << AfterText << 420;
}

// A page that wrapped into more lines in the field than in Qt's reading.
void TestPasteLayout::savedPage()
{
    QFETCH(QString, file);
    QFETCH(QString, place);
    QFETCH(int, width);
    QFile page(file);
    QVERIFY(page.open(QIODevice::ReadOnly));
    const QString found = pageDifference(QString::fromUtf8(page.readAll()), place, width);
    QVERIFY2(found.isEmpty(), qPrintable(found));
}

void TestPasteLayout::generatedPages_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("place");
    QTest::addColumn<int>("width");
    QTest::addColumn<QList<quint32>>("seeds");

    const QList<quint32> seeds = Seeds::chosen("BRV_PASTE_LAYOUT_SEEDS", [] {
        QList<quint32> few;
        for (quint32 seed = 1; seed <= 100; ++seed)
            few << seed;
        return few;
    }());
    QTest::newRow("pages of scripts, after text, 200 px") << ScriptPage << AfterText << 200 << seeds;
    QTest::newRow("pages of scripts, in a table's cell, 300 px") << ScriptPage << InTableCell << 300 << seeds;
    QTest::newRow("styled text, after text, 200 px") << StyledPage << AfterText << 200 << seeds;
}

// Generated pages, in batches, a child each, some at once.
void TestPasteLayout::generatedPages()
{
    QFETCH(QString, kind);
    QFETCH(QString, place);
    QFETCH(int, width);
    QFETCH(QList<quint32>, seeds);
    constexpr qsizetype Batch = 20;
    constexpr qsizetype AtOnce = 3;
    // What the children told, a page a line, and how batches ended otherwise.
    QStringList differing;
    QStringList failed;
    for (qsizetype start = 0; start < seeds.size(); start += Batch * AtOnce) {
        QTemporaryDir folders;
        QVERIFY(folders.isValid());
        const std::optional<QProcessEnvironment> environment = ChildProcess::privateEnvironment(folders.path());
        QVERIFY(environment);
        std::vector<std::unique_ptr<QProcess>> children;
        for (qsizetype first = start; first < std::min(seeds.size(), start + Batch * AtOnce); first += Batch) {
            QStringList batch;
            for (qsizetype i = first; i < std::min(seeds.size(), first + Batch); ++i)
                batch << QString::number(seeds.at(i));
            auto child = std::make_unique<QProcess>();
            child->setProcessEnvironment(*environment);
            child->setProcessChannelMode(QProcess::ForwardedErrorChannel);
            child->start(QCoreApplication::applicationFilePath(),
                {QLatin1String(ChildSwitch), kind, place, QString::number(width), batch.join(QLatin1Char(','))});
            children.push_back(std::move(child));
        }
        for (const auto &child : children) {
            const QString ended = ChildProcess::awaitEnd(*child, BatchBoundMs);
            differing << QString::fromUtf8(child->readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
            if (ended != ChildProcess::exitedWith(0) && ended != ChildProcess::exitedWith(Differed)) {
                failed << QStringLiteral("the batch from seed %1: %2")
                              .arg(child->arguments().constLast().section(QLatin1Char(','), 0, 0), ended);
            }
        }
    }
    // Qt Test cuts a long message short: the count, and the first few.
    constexpr qsizetype Told = 5;
    if (!differing.isEmpty()) {
        failed.prepend(QStringLiteral("%1 of %2 pages lay out or draw otherwise than Qt's reading:\n%3")
                           .arg(differing.size())
                           .arg(seeds.size())
                           .arg(differing.mid(0, Told).join(QLatin1Char('\n'))));
    }
    QVERIFY2(failed.isEmpty(), qPrintable(failed.join(QLatin1Char('\n'))));
}

int main(int argc, char **argv)
{
    if (argc > 1 && qstrcmp(argv[1], ChildSwitch) == 0)
        return runChild(argc, argv);
    QApplication app(argc, argv);
    TestPasteLayout test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_pastelayout.moc"
