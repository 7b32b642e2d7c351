#include "childprocess.h"
#include "fieldtext.h"
#include "fontpages.h"
#include "layoutfonts.h"
#include "scriptpages.h"
#include "seeds.h"
#include "textfield.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QFontMetrics>
#include <QInputMethodEvent>
#include <QMimeData>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>
#include <QtTest>
#include <private/qfont_p.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <vector>

// Pages whose lines mix fonts, scripts, small capitals and line breaks,
// pasted into a field: Qt's line layout uses fonts it does not hold (the
// font of the last glyph before a line break, small capitals, a font of many
// faces that loads a fallback font), which a font cache trimmed in the middle
// of the layout deletes. Each paste runs in a child process, so that one that
// ends the program fails its case instead of the suite.
namespace {

constexpr char ChildSwitch[] = "--paste-pages";
constexpr char HeldFontsSwitch[] = "--held-fonts";
constexpr char SmallCapitalsSwitch[] = "--small-capitals";
constexpr char PreeditSwitch[] = "--preedit";

// Where in a field the pages go.
const QString AfterText = QStringLiteral("after text");
const QString InTableCell = QStringLiteral("in a table's cell");

// The widths of the fields: the narrowest a field takes, and the notes'.
constexpr int Narrowest = 47;
constexpr int NotesWidth = 572;

// What the children are given: pages of one generator or the other, by
// their seeds, or a file.
const QString ScriptSeeds = QStringLiteral("seeds:");
const QString FontSeeds = QStringLiteral("fonts:");

// What the child does after each paste besides laying it out: nothing, or
// give the field another font, which Qt lays its text out in at once.
const QString PasteOnly = QStringLiteral("paste");
const QString NewFont = QStringLiteral("new font");

// Far above what a batch takes on a loaded machine, in the sanitizer build
// too, and within the time the test is given.
constexpr int BatchBoundMs = 4 * 60 * 1000;

// The length of a generated page, in characters.
constexpr int PageLength = 1500;

// What a child ends with when a page that should have come in styled came in
// as its text.
constexpr int CameAsText = 3;

// Qt's font cache trims itself while fonts are loaded only once it holds 256
// fonts or more; a program that has shown many texts is past that. Fonts of
// every pixel size from 5 to 300, held for the child's life, take the
// child's cache past it, so that every font a paste loads trims the cache in
// the middle of the paste's layout.
std::vector<QFont> fillFontCache()
{
    std::vector<QFont> held;
    for (int pixels = 5; pixels <= 300; ++pixels) {
        QFont font = QApplication::font();
        font.setPixelSize(pixels);
        QFontMetrics(font).height();
        held.push_back(font);
    }
    return held;
}

// The field holding text before the paste, its caret where the paste goes.
void prepare(TextField &field, const QString &place)
{
    FieldText::setText(&field, QStringLiteral("Words before the paste "), false);
    field.moveCursor(QTextCursor::End);
    if (place == InTableCell) {
        QTextCursor cursor = field.textCursor();
        QTextTable *table = cursor.insertTable(2, 2);
        field.setTextCursor(table->cellAt(1, 0).firstCursorPosition());
    }
}

bool hasSmallCapitals(const QTextDocument &document)
{
    const QList<QTextFormat> formats = document.allFormats();
    return std::any_of(formats.begin(), formats.end(), [](const QTextFormat &format) {
        return format.isCharFormat() && format.toCharFormat().fontCapitalization() == QFont::SmallCaps;
    });
}

// The child: pastes each page, by Ctrl+V, into a field of the width given,
// at the place given, and lays the field out; after each, gives the field
// another font where told to. The pages are a file's, or those of the seeds
// listed ("seeds:1,2,3", "fonts:4,5").
int runChild(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc != 6)
        return 2;
    const QString place = QString::fromLocal8Bit(argv[2]);
    const int width = QByteArray(argv[3]).toInt();
    const QString source = QString::fromLocal8Bit(argv[4]);
    const bool newFonts = QString::fromLocal8Bit(argv[5]) == NewFont;
    QStringList pages;
    bool fixture = false;
    if (source.startsWith(ScriptSeeds) || source.startsWith(FontSeeds)) {
        const bool scripts = source.startsWith(ScriptSeeds);
        const QStringList seeds = source.section(QLatin1Char(':'), 1).split(QLatin1Char(','));
        for (const QString &seed : seeds)
            pages << (scripts ? ScriptPages::make(seed.toUInt(), PageLength) : FontPages::make(seed.toUInt(), PageLength));
    } else {
        QFile file(source);
        if (!file.open(QIODevice::ReadOnly))
            return 2;
        pages << QString::fromUtf8(file.readAll());
        fixture = true;
    }
    // Read styled, however loaded the machine.
    TextField::setStyledReadingTime(std::chrono::minutes(1), std::chrono::minutes(1));
    const std::vector<QFont> held = fillFontCache();
    TextField field;
    field.setLineWrapMode(QTextEdit::FixedPixelWidth);
    field.setLineWrapColumnOrWidth(width);
    field.resize(width + 60, 300);
    field.show();
    field.setFocus();
    int pasted = 0;
    for (const QString &page : pages) {
        prepare(field, place);
        auto *data = new QMimeData;
        data->setHtml(page);
        QGuiApplication::clipboard()->setMimeData(data);
        QTest::keyClick(&field, Qt::Key_V, Qt::ControlModifier);
        field.document()->documentLayout()->documentSize();
        if (newFonts) {
            QFont font = QApplication::font();
            font.setPixelSize(9 + pasted % 17);
            font.setItalic(pasted % 2 == 1);
            field.setFont(font);
            field.document()->documentLayout()->documentSize();
        }
        QCoreApplication::processEvents();
        if (fixture && !hasSmallCapitals(*field.document()))
            return CameAsText;
        ++pasted;
    }
    return 0;
}

// The pages of a row go in batches, a child each, some at once; no child
// may end otherwise than well.
void pasteInBatches(const QString &place, int width, const QString &generator, const QList<quint32> &seeds,
                    const QString &after)
{
    // Spread over the children at once, none given more than a batch.
    constexpr qsizetype AtOnce = 4;
    const qsizetype Batch = std::clamp<qsizetype>((seeds.size() + AtOnce - 1) / AtOnce, 1, 125);
    QStringList failed;
    for (qsizetype start = 0; start < seeds.size(); start += Batch * AtOnce) {
        QTemporaryDir folders;
        QVERIFY(folders.isValid());
        const std::optional<QProcessEnvironment> environment = ChildProcess::privateEnvironment(folders.path());
        QVERIFY(environment);
        std::vector<std::unique_ptr<QProcess>> children;
        QStringList batches;
        for (qsizetype first = start; first < std::min(seeds.size(), start + Batch * AtOnce); first += Batch) {
            QStringList batch;
            for (qsizetype i = first; i < std::min(seeds.size(), first + Batch); ++i)
                batch << QString::number(seeds.at(i));
            batches << generator + batch.join(QLatin1Char(','));
            children.push_back(std::make_unique<QProcess>());
        }
        for (qsizetype i = 0; i < qsizetype(children.size()); ++i) {
            QProcess &child = *children[i];
            child.setProcessEnvironment(*environment);
            child.setProcessChannelMode(QProcess::ForwardedChannels);
            child.start(QCoreApplication::applicationFilePath(),
                        {QLatin1String(ChildSwitch), place, QString::number(width), batches.at(i), after});
        }
        for (qsizetype i = 0; i < qsizetype(children.size()); ++i) {
            const QString ended = ChildProcess::awaitEnd(*children[i], BatchBoundMs);
            if (ended != ChildProcess::exitedWith(0))
                failed << QStringLiteral("the batch %1: %2").arg(batches.at(i).section(QLatin1Char(','), 0, 0), ended);
        }
    }
    QVERIFY2(failed.isEmpty(), qPrintable(failed.join(QLatin1Char('\n'))));
}

QList<quint32> firstSeeds(quint32 count)
{
    QList<quint32> seeds;
    for (quint32 seed = 1; seed <= count; ++seed)
        seeds << seed;
    return seeds;
}

// A page of one word in each of the fonts given: every family in sizes from
// the first up, in the weight and style given.
QString manyFonts(const QStringList &families, int smallest, int sizes, int weight, bool italic)
{
    QString html;
    for (int size = smallest; size < smallest + sizes; ++size) {
        for (const QString &family : families) {
            html += QStringLiteral("<span style=\"font-family:'%1'; font-size:%2px; font-weight:%3; font-style:%4\">"
                                   "w\u05D0</span> ")
                        .arg(family)
                        .arg(size)
                        .arg(weight)
                        .arg(italic ? QStringLiteral("italic") : QStringLiteral("normal"));
        }
    }
    return html;
}

// The child that puts pages of many fonts into a field and takes them out
// again; it tells what went wrong and ends with 1.
int runHeldFontsChild(int argc, char **argv)
{
    QApplication app(argc, argv);
    const std::vector<QFont> held = fillFontCache();
    TextField field;
    field.setLineWrapMode(QTextEdit::FixedPixelWidth);
    field.setLineWrapColumnOrWidth(NotesWidth);
    field.resize(NotesWidth + 60, 300);
    field.show();
    FieldText::setText(&field, QStringLiteral("Words before"), false);
    QCoreApplication::processEvents();
    const int before = LayoutFonts::heldFonts(field.document());
    if (before <= 0) {
        qCritical("No font is held for the field's text");
        return 1;
    }
    const QStringList families{QStringLiteral("DejaVu Sans"), QStringLiteral("DejaVu Serif"),
                               QStringLiteral("DejaVu Sans Mono"), QStringLiteral("serif"), QStringLiteral("monospace")};
    constexpr int Sizes = 240;
    constexpr int Pages = 5;
    qsizetype cacheAfterFirst = 0;
    for (int page = 0; page < Pages; ++page) {
        // Fonts no page before took: another weight and style each time.
        QTextCursor cursor(field.document());
        cursor.movePosition(QTextCursor::End);
        cursor.insertHtml(manyFonts(families, 4, Sizes, 100 + 100 * (page % 9), page % 2 == 1));
        field.document()->documentLayout()->documentSize();
        const int holding = LayoutFonts::heldFonts(field.document());
        if (holding < Sizes * int(families.size()) / 2) {
            qCritical("Only %d fonts are held for a page of %d", holding, Sizes * int(families.size()));
            return 1;
        }
        const qsizetype cache = QFontCache::instance()->engineCache.size();
        if (page == 0)
            cacheAfterFirst = cache;
        if (cache >= cacheAfterFirst * 3 / 2) {
            qCritical("%lld fonts are in the cache after page %d, %lld after the first", qlonglong(cache), page + 1,
                      qlonglong(cacheAfterFirst));
            return 1;
        }
        FieldText::setText(&field, QStringLiteral("Words before"), false);
        QCoreApplication::processEvents();
        if (LayoutFonts::heldFonts(field.document()) != before) {
            qCritical("%d fonts are held after page %d, %d before", LayoutFonts::heldFonts(field.document()), page + 1,
                      before);
            return 1;
        }
    }
    return 0;
}

// The child that types into a field of the width given, pastes a page by
// Ctrl+V, draws the field, gives it the font given in small capitals and
// draws it again.
int runSmallCapitalsChild(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc != 5)
        return 2;
    QFile file(QString::fromLocal8Bit(argv[2]));
    if (!file.open(QIODevice::ReadOnly))
        return 2;
    const int width = QByteArray(argv[3]).toInt();
    TextField::setStyledReadingTime(std::chrono::minutes(1), std::chrono::minutes(1));
    TextField field;
    field.resize(width, 200);
    field.show();
    field.setFocus();
    QTest::keyClicks(&field, QStringLiteral("Some texte"));
    auto *data = new QMimeData;
    data->setHtml(QString::fromUtf8(file.readAll()));
    QGuiApplication::clipboard()->setMimeData(data);
    QTest::keyClick(&field, Qt::Key_V, Qt::ControlModifier);
    if (!hasSmallCapitals(*field.document()))
        return CameAsText;
    field.grab();
    QFont font(QString::fromLocal8Bit(argv[4]));
    font.setPointSizeF(16.5);
    font.setCapitalization(QFont::SmallCaps);
    field.setFont(font);
    field.grab();
    return 0;
}

// The child that types into a narrow field, leaves an input method's text
// composing after it, over lines of their own, presses the key given and
// then Return, and types on; it tells what went wrong and ends with 1.
int runPreeditChild(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc != 3)
        return 2;
    TextField field;
    field.resize(200, 200);
    field.show();
    field.setFocus();
    QTest::keyClicks(&field, QStringLiteral("Some text"));
    const QString composing = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ abcdefghijklmnopqrstuvwxyz ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    QTextCharFormat underlined;
    underlined.setFontUnderline(true);
    const QList<QInputMethodEvent::Attribute> attributes{
        {QInputMethodEvent::TextFormat, 0, int(composing.size()), underlined},
        {QInputMethodEvent::Cursor, 3, 1}};
    QInputMethodEvent event(composing, attributes);
    QApplication::sendEvent(&field, &event);
    field.grab();
    QTest::keyClick(&field, Qt::Key(QByteArray(argv[2]).toInt()));
    const int caret = field.textCursor().position();
    if (caret >= field.document()->characterCount()) {
        qCritical("The caret stands at %d, past the text's end", caret);
        return 1;
    }
    QTest::keyClick(&field, Qt::Key_Return);
    QTest::keyClicks(&field, QStringLiteral("x"));
    field.grab();
    const QString text = field.toPlainText();
    if (text != QStringLiteral("Some text\nx")) {
        qCritical("The field holds \"%s\"", qPrintable(text));
        return 1;
    }
    return 0;
}

} // namespace

class TestLayoutFonts : public QObject {
    Q_OBJECT

private slots:
    void savedPages_data();
    void savedPages();
    void generatedPages_data();
    void generatedPages();
    void fontsChangedAfterPaste_data();
    void fontsChangedAfterPaste();
    void heldFontsFollowTheText();
    void smallCapitalsFieldFont_data();
    void smallCapitalsFieldFont();
    void returnAfterPreedit_data();
    void returnAfterPreedit();
};

void TestLayoutFonts::savedPages_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("place");
    QTest::addColumn<int>("width");

    const QStringList files{QStringLiteral("layoutcrash-4k.html"), QStringLiteral("layoutcrash-28k.html"),
                            QStringLiteral("paste-crash-fallback-452.html")};
    for (const QString &file : files) {
        for (const QString &place : {AfterText, InTableCell}) {
            for (const int width : {Narrowest, 300, NotesWidth}) {
                QTest::addRow("%s %s, %d px", qPrintable(file), qPrintable(place), width)
                    << QStringLiteral(BRV_TEST_DATA_DIR "/") + file << place << width;
            }
        }
    }
}

// Pages that ended the program when pasted, at a narrow and a wide field,
// come in styled, and the program goes on.
void TestLayoutFonts::savedPages()
{
    QFETCH(QString, file);
    QFETCH(QString, place);
    QFETCH(int, width);
    const QString ended = ChildProcess::inPrivateFolders([&](const QProcessEnvironment &environment) {
        QProcess child;
        return ChildProcess::runSelf(child, {QLatin1String(ChildSwitch), place, QString::number(width), file, PasteOnly},
                                     environment, BatchBoundMs);
    });
    QCOMPARE(ended, ChildProcess::exitedWith(0));
}

void TestLayoutFonts::generatedPages_data()
{
    QTest::addColumn<QString>("place");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("generator");
    QTest::addColumn<QList<quint32>>("seeds");

    // Each row a width of its own; the narrowest a field takes among them.
    const QList<quint32> scriptSeeds = Seeds::chosen("BRV_LAYOUT_PAGE_SEEDS", firstSeeds(1000));
    const QList<quint32> fontSeeds = Seeds::chosen("BRV_LAYOUT_FONT_SEEDS", firstSeeds(250));
    QTest::newRow("scripts after text, 47 px") << AfterText << Narrowest << ScriptSeeds << scriptSeeds;
    QTest::newRow("scripts in a table's cell, 160 px") << InTableCell << 160 << ScriptSeeds << scriptSeeds;
    QTest::newRow("fonts after text, 47 px") << AfterText << Narrowest << FontSeeds << fontSeeds;
    QTest::newRow("fonts in a table's cell, 47 px") << InTableCell << Narrowest << FontSeeds << fontSeeds;
    QTest::newRow("fonts after text, 572 px") << AfterText << NotesWidth << FontSeeds << fontSeeds;
    QTest::newRow("fonts in a table's cell, 572 px") << InTableCell << NotesWidth << FontSeeds << fontSeeds;
}

// No generated page of either kind ends the program, at any place.
void TestLayoutFonts::generatedPages()
{
    QFETCH(QString, place);
    QFETCH(int, width);
    QFETCH(QString, generator);
    QFETCH(QList<quint32>, seeds);
    pasteInBatches(place, width, generator, seeds, PasteOnly);
}

void TestLayoutFonts::fontsChangedAfterPaste_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<QList<quint32>>("seeds");

    const QList<quint32> seeds = Seeds::chosen("BRV_LAYOUT_FONT_SEEDS", firstSeeds(125));
    QTest::newRow("47 px") << Narrowest << seeds;
    QTest::newRow("572 px") << NotesWidth << seeds;
}

// A field given another font lays its text out anew in the fonts that makes,
// all at once: that, too, never ends the program.
void TestLayoutFonts::fontsChangedAfterPaste()
{
    QFETCH(int, width);
    QFETCH(QList<quint32>, seeds);
    pasteInBatches(AfterText, width, FontSeeds, seeds, NewFont);
}

// What a field holds follows what its text is laid out in: pages of
// thousands of fonts each, put in and taken out again, leave held only what
// the field held before, and Qt's font cache no larger than one page takes.
void TestLayoutFonts::heldFontsFollowTheText()
{
    const QString ended = ChildProcess::inPrivateFolders([&](const QProcessEnvironment &environment) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        return ChildProcess::runSelf(child, {QLatin1String(HeldFontsSwitch)}, environment, BatchBoundMs);
    });
    QCOMPARE(ended, ChildProcess::exitedWith(0));
}

void TestLayoutFonts::smallCapitalsFieldFont_data()
{
    QTest::addColumn<int>("width");

    for (const int width : {Narrowest, 200, NotesWidth})
        QTest::addRow("%d px", width) << width;
}

// A field given a font in small capitals after a paste lays its text out
// anew in the small capitals of the fonts its formats now take, which were
// not those of any font it was laid out in before.
void TestLayoutFonts::smallCapitalsFieldFont()
{
    QFETCH(int, width);
    const QString ended = ChildProcess::inPrivateFolders([&](const QProcessEnvironment &environment) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        return ChildProcess::runSelf(child,
                                     {QLatin1String(SmallCapitalsSwitch),
                                      QStringLiteral(BRV_TEST_DATA_DIR "/smallcaps-field-font-page.html"),
                                      QString::number(width), QStringLiteral("DejaVu Sans Mono")},
                                     environment, BatchBoundMs);
    });
    QCOMPARE(ended, ChildProcess::exitedWith(0));
}

void TestLayoutFonts::returnAfterPreedit_data()
{
    QTest::addColumn<int>("key");

    QTest::newRow("down") << int(Qt::Key_Down);
    QTest::newRow("page down") << int(Qt::Key_PageDown);
    QTest::newRow("end") << int(Qt::Key_End);
}

// A key pressed while an input method's text is still composing moves the
// caret in the document's own text, never into what is composed, and Return
// then starts a paragraph there.
void TestLayoutFonts::returnAfterPreedit()
{
    QFETCH(int, key);
    const QString ended = ChildProcess::inPrivateFolders([&](const QProcessEnvironment &environment) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        return ChildProcess::runSelf(child, {QLatin1String(PreeditSwitch), QString::number(key)}, environment,
                                     BatchBoundMs);
    });
    QCOMPARE(ended, ChildProcess::exitedWith(0));
}

int main(int argc, char **argv)
{
    if (argc > 1 && qstrcmp(argv[1], ChildSwitch) == 0)
        return runChild(argc, argv);
    if (argc > 1 && qstrcmp(argv[1], HeldFontsSwitch) == 0)
        return runHeldFontsChild(argc, argv);
    if (argc > 1 && qstrcmp(argv[1], SmallCapitalsSwitch) == 0)
        return runSmallCapitalsChild(argc, argv);
    if (argc > 1 && qstrcmp(argv[1], PreeditSwitch) == 0)
        return runPreeditChild(argc, argv);
    QCoreApplication app(argc, argv);
    TestLayoutFonts test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_layoutfonts.moc"
