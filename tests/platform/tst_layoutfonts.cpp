#include "childprocess.h"
#include "fieldtext.h"
#include "scriptpages.h"
#include "seeds.h"
#include "textfield.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QFontMetrics>
#include <QMimeData>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>
#include <QtTest>

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <vector>

// Pages whose lines mix fonts, scripts, small capitals and line breaks,
// pasted into a field: Qt 6.4's line layout asks a font it no longer holds
// about the last glyph before a line break, which a font cache trimmed in
// the middle of the layout has deleted. Each paste runs in a child process,
// so that one that ends the program fails its case instead of the suite.
namespace {

constexpr char ChildSwitch[] = "--paste-pages";

// Where in a field the pages go.
const QString AfterText = QStringLiteral("after text");
const QString InTableCell = QStringLiteral("in a table's cell");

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
// at the place given, and lays the field out. The pages are a file's, or
// those of the seeds listed ("seeds:1,2,3").
int runChild(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc != 5)
        return 2;
    const QString place = QString::fromLocal8Bit(argv[2]);
    const int width = QByteArray(argv[3]).toInt();
    const QString source = QString::fromLocal8Bit(argv[4]);
    QStringList pages;
    bool fixture = false;
    if (source.startsWith(QStringLiteral("seeds:"))) {
        const QStringList seeds = source.mid(6).split(QLatin1Char(','));
        for (const QString &seed : seeds)
            pages << ScriptPages::make(seed.toUInt(), PageLength);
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
    for (const QString &page : pages) {
        prepare(field, place);
        auto *data = new QMimeData;
        data->setHtml(page);
        QGuiApplication::clipboard()->setMimeData(data);
        QTest::keyClick(&field, Qt::Key_V, Qt::ControlModifier);
        field.document()->documentLayout()->documentSize();
        QCoreApplication::processEvents();
        if (fixture && !hasSmallCapitals(*field.document()))
            return CameAsText;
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
};

void TestLayoutFonts::savedPages_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("place");
    QTest::addColumn<int>("width");

    const QStringList files{QStringLiteral("layoutcrash-4k.html"), QStringLiteral("layoutcrash-28k.html")};
    for (const QString &file : files) {
        for (const QString &place : {AfterText, InTableCell}) {
            for (const int width : {47, 300}) {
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
        return ChildProcess::runSelf(child, {QLatin1String(ChildSwitch), place, QString::number(width), file},
                                     environment, BatchBoundMs);
    });
    QCOMPARE(ended, ChildProcess::exitedWith(0));
}

void TestLayoutFonts::generatedPages_data()
{
    QTest::addColumn<QString>("place");
    QTest::addColumn<int>("width");
    QTest::addColumn<QList<quint32>>("seeds");

    // The pages of a row go in batches, a child each, some at once; each row
    // a width of its own, the narrowest a field takes among them.
    const QList<quint32> seeds = Seeds::chosen("BRV_LAYOUT_PAGE_SEEDS", [] {
        QList<quint32> few;
        for (quint32 seed = 1; seed <= 1000; ++seed)
            few << seed;
        return few;
    }());
    QTest::newRow("after text, 47 px") << AfterText << 47 << seeds;
    QTest::newRow("in a table's cell, 160 px") << InTableCell << 160 << seeds;
}

// No generated page of that kind ends the program, at either place.
void TestLayoutFonts::generatedPages()
{
    QFETCH(QString, place);
    QFETCH(int, width);
    QFETCH(QList<quint32>, seeds);
    constexpr qsizetype Batch = 125;
    constexpr qsizetype AtOnce = 4;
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
            batches << QStringLiteral("seeds:") + batch.join(QLatin1Char(','));
            children.push_back(std::make_unique<QProcess>());
        }
        for (qsizetype i = 0; i < qsizetype(children.size()); ++i) {
            QProcess &child = *children[i];
            child.setProcessEnvironment(*environment);
            child.setProcessChannelMode(QProcess::ForwardedChannels);
            child.start(QCoreApplication::applicationFilePath(),
                        {QLatin1String(ChildSwitch), place, QString::number(width), batches.at(i)});
        }
        for (qsizetype i = 0; i < qsizetype(children.size()); ++i) {
            const QString ended = ChildProcess::awaitEnd(*children[i], BatchBoundMs);
            if (ended != ChildProcess::exitedWith(0))
                failed << QStringLiteral("the batch from seed %1: %2").arg(batches.at(i).section(QLatin1Char(','), 0, 0).mid(6), ended);
        }
    }
    QVERIFY2(failed.isEmpty(), qPrintable(failed.join(QLatin1Char('\n'))));
}

int main(int argc, char **argv)
{
    if (argc > 1 && qstrcmp(argv[1], ChildSwitch) == 0)
        return runChild(argc, argv);
    QCoreApplication app(argc, argv);
    TestLayoutFonts test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_layoutfonts.moc"
