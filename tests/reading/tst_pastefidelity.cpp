#include "costlyhtml.h"
#include "documentcomparison.h"
#include "fieldtext.h"
#include "pastedresources.h"
#include "seeds.h"
#include "stylednesting.h"
#include "styledpastes.h"
#include "tablenesting.h"
#include "textfield.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QScopeGuard>
#include <QTextCursor>
#include <QTextTable>
#include <QtTest>

#include <chrono>

// What a styled paste draws in a text field is what Qt's own reading of the
// paste, done in the program with the field's settings and resources, would
// insert there: however the program carries the reading over from its
// reading process, the field shows the paste as Qt reads it. Each paste is
// compared, document against document and drawing against drawing, at each
// of the places a paste goes, under the default application font and under
// a larger one (a field's document takes its font from the widget, and Qt's
// reading takes sizes in em and markdown's code font from the program's).
namespace {

using Paste = StyledPastes::Paste;

// Where in a field the paste goes.
enum class Place { EmptyField, AfterText, BetweenWords, InTableCell };

const QList<std::pair<const char *, Place>> Places{{"at the start of an empty field", Place::EmptyField},
    {"after text", Place::AfterText}, {"between two words", Place::BetweenWords},
    {"in a table's cell", Place::InTableCell}};

// The size of the fields, and of the drawings compared.
const QSize FieldSize(420, 320);
const QSize DrawingSize(440, 900);

// The field holding what it holds before the paste, its caret where the
// paste goes; the same for the pasted field and for the one Qt's reading
// goes into.
void prepare(TextField &field, Place place)
{
    // The text's width is the viewport's, which a scroll bar shown after one
    // paste's layout and not yet after the other's would narrow.
    field.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    field.resize(FieldSize);
    field.show();
    switch (place) {
    case Place::EmptyField:
        break;
    case Place::AfterText:
        FieldText::setText(&field, QStringLiteral("Words before the paste"), false);
        field.moveCursor(QTextCursor::End);
        break;
    case Place::BetweenWords: {
        const QString before = QStringLiteral("first ");
        FieldText::setText(&field, before + QStringLiteral("second"), false);
        QTextCursor cursor = field.textCursor();
        cursor.setPosition(int(before.size()));
        field.setTextCursor(cursor);
        break;
    }
    case Place::InTableCell: {
        FieldText::setText(&field, QStringLiteral("above\nbelow"), false);
        QTextCursor cursor = field.textCursor();
        cursor.setPosition(5);
        cursor.insertBlock();
        QTextTable *table = cursor.insertTable(2, 2);
        for (int row = 0; row < 2; ++row) {
            for (int column = 0; column < 2; ++column)
                table->cellAt(row, column)
                    .firstCursorPosition()
                    .insertText(QStringLiteral("cell %1%2").arg(row).arg(column));
        }
        field.setTextCursor(table->cellAt(1, 0).lastCursorPosition());
        break;
    }
    }
}

// The paste as the clipboard brings it: markdown as its first format, HTML
// as browsers copy it.
QMimeData *clipboardData(const Paste &paste)
{
    auto *data = new QMimeData;
    if (paste.markdown)
        data->setData(QStringLiteral("text/markdown"), paste.text.toUtf8());
    else
        data->setHtml(paste.text);
    return data;
}

// The paste read as Qt reads it in the program, as the field's styled path
// reads it (its resources answered as the field answers them, its tables
// fitted to where it goes), and inserted at the field's caret as the field
// inserts what it reads.
void insertAsQtReads(TextField &field, const Paste &paste)
{
    PastedResources resources;
    const auto reading = resources.readingDocument(*field.document());
    const QTextDocumentFragment read = paste.markdown ? StyledNesting::fromMarkdown(paste.text, reading.get())
                                                      : StyledNesting::fromHtml(paste.text, reading.get());
    QTextCursor cursor = field.textCursor();
    cursor.insertFragment(TableNesting::fitted(read, cursor));
    field.setTextCursor(cursor);
    field.ensureCursorVisible();
}

// How the paste differs, at each place, from Qt's reading of it: the first
// difference of the documents, else of their drawings; empty when the
// paste is Qt's reading everywhere.
QString differences(const Paste &paste, const QString &name)
{
    QStringList found;
    for (const auto &[placeName, place] : Places) {
        TextField pasted;
        TextField expected;
        prepare(pasted, place);
        prepare(expected, place);
        QGuiApplication::clipboard()->setMimeData(clipboardData(paste));
        QTest::keyClick(&pasted, Qt::Key_V, Qt::ControlModifier);
        insertAsQtReads(expected, paste);
        QString difference = DocumentComparison::firstDifference(*pasted.document(), *expected.document());
        if (difference.isEmpty()) {
            difference = DocumentComparison::drawingDifference(*pasted.document(), *expected.document(), DrawingSize,
                name + QLatin1Char(' ') + QLatin1String(placeName));
        }
        if (!difference.isEmpty())
            found << QStringLiteral("%1: %2").arg(QLatin1String(placeName), difference);
    }
    QGuiApplication::clipboard()->clear();
    return found.join(QLatin1Char('\n'));
}

// The application fonts a case runs under: the default one, and one of
// another size, as a user may choose for the program.
enum class AppFont { Default, Larger };

QList<std::pair<const char *, AppFont>> appFonts()
{
    return {{"default font", AppFont::Default}, {"16 pt font", AppFont::Larger}};
}

// Sets the application font for the case; the default comes back when the
// returned guard goes.
auto useFont(AppFont font)
{
    const QFont before = QApplication::font();
    if (font == AppFont::Larger) {
        QFont larger = before;
        larger.setPointSizeF(16);
        QApplication::setFont(larger);
    }
    return qScopeGuard([before] { QApplication::setFont(before); });
}

} // namespace

class TestPasteFidelity : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void knownShapes_data();
    void knownShapes();
    void drawsAsQtReads_data();
    void drawsAsQtReads();
    void numbersThatAreNoneComeInStyled_data();
    void numbersThatAreNoneComeInStyled();

private:
    void comparesToQtsReading();
};

void TestPasteFidelity::initTestCase()
{
    // What the pastes come in as, styled, is the point here: however loaded
    // the machine, reading them is not to run out of time.
    TextField::setStyledReadingTime(std::chrono::minutes(1), std::chrono::minutes(1));
}

void TestPasteFidelity::knownShapes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("markdown");
    QTest::addColumn<AppFont>("font");

    const QList<std::tuple<const char *, QString, bool>> shapes{
        {"a point-sized span in a pixel-sized paragraph",
            QStringLiteral("<p style='font-size:20px'><span style='font-size:8pt'>small words</span> normal</p>"),
            false},
        {"a pixel-sized span in a point-sized paragraph",
            QStringLiteral("<p style='font-size:8pt'><span style='font-size:20px'>large words</span> normal</p>"),
            false},
        {"a span sized twice", QStringLiteral("<p><span style='font-size:8pt; font-size:20px'>sized twice</span></p>"),
            false},
        {"a named picture floated left",
            QStringLiteral("<p><img src='picture.png' width=80 height=60 align=left>Words beside it</p>"), false},
        {"a named picture floated right",
            QStringLiteral("<p><img src='picture.png' width=80 height=60 align=right>Words beside it</p>"), false},
        {"a carried picture floated by its style",
            QStringLiteral("<p><img src='%1' style='float:left'>Words beside it</p>")
                .arg(StyledPastes::carriedPicture(40, 30)),
            false},
        {"small capitals in a bold paragraph",
            QStringLiteral(
                "<p style='font-weight:bold'><span style='font-variant:small-caps'>small capitals</span> bold</p>"),
            false},
        {"small capitals in an italic paragraph",
            QStringLiteral(
                "<p style='font-style:italic'>slanted <span style='font-variant:small-caps'>small capitals</span></p>"),
            false},
        {"a named picture in the line",
            QStringLiteral("<p>Words <img src='picture.png' width=20 height=16> around it</p>"), false},
        {"a margin in em", QStringLiteral("<p style='margin-left:3em'>Indented words</p><p>Plain words</p>"), false},
        {"markdown code fence", QStringLiteral("Before\n\n```\nint x = 1;\n```\n\nAfter\n"), true},
        {"markdown code span", QStringLiteral("Words with `code` in them\n"), true},
        {"a paragraph's background picture",
            QStringLiteral("<p style='background-image:url(%1)'><b>bold</b> words</p>")
                .arg(StyledPastes::carriedPicture(14, 10)),
            false},
        {"a span's background picture in a layout table",
            QStringLiteral("<table width=100% cellpadding=4><tr><td>Left</td><td><span style='background-image:"
                           "url(%1)'>words on a picture</span> and <b>bold</b></td></tr></table>")
                .arg(StyledPastes::carriedPicture(9, 13)),
            false},
        {"a cell's background picture",
            QStringLiteral("<table border=1 cellpadding=6><tr><td background=\"%1\">cell <i>words</i></td>"
                           "<td>other</td></tr><tr><td colspan=2 style='background-image:url(%1)'>wide</td></tr>"
                           "</table>")
                .arg(StyledPastes::carriedPicture(11, 7)),
            false},
        {"a table's background picture",
            QStringLiteral("<table background=\"%1\" cellspacing=4 cellpadding=8><tr><td>a</td><td><b>b</b></td>"
                           "</tr><tr><td>c</td><td bgcolor=yellow>d</td></tr></table><p>after</p>")
                .arg(StyledPastes::carriedPicture(16, 12)),
            false},
        {"the body's background picture",
            QStringLiteral("<html><body style='background-image:url(%1)'><p>Some <b>words</b></p><ul><li>item</li>"
                           "</ul></body></html>")
                .arg(StyledPastes::carriedPicture(10, 10)),
            false},
        {"ordinary words", QStringLiteral("<p>Some <b>bold</b> and <i>italic</i> words.</p>"), false},
        {"a newsletter", CostlyHtml::newsletter(), false},
        {"a newsletter-like mix",
            QStringLiteral("<h1>News</h1><p>Dear <b>reader</b>, <span style='color:#c00'>this month</span>:</p>"
                           "<ul><li>a <a href='https://example.org'>link</a></li><li><i>slanted</i> item</li></ul>"
                           "<table border=1 cellpadding=4><tr><th>What</th><th>When</th></tr>"
                           "<tr><td>Meeting</td><td>Monday</td></tr></table><hr><p><small>Unsubscribe</small></p>"),
            false},
    };
    for (const auto &[name, text, markdown] : shapes) {
        for (const auto &[fontName, font] : appFonts())
            QTest::addRow("%s, %s", name, fontName) << text << markdown << font;
    }
}

// The shapes known to come in otherwise than Qt reads them, and ordinary
// ones, read as Qt reads them wherever they go.
void TestPasteFidelity::knownShapes()
{
    comparesToQtsReading();
}

void TestPasteFidelity::drawsAsQtReads_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("markdown");
    QTest::addColumn<AppFont>("font");

    QList<quint32> few;
    for (quint32 seed = 1; seed <= 8; ++seed)
        few << seed;
    const QList<quint32> seeds = Seeds::chosen("BRV_PASTE_FIDELITY_SEEDS", few);
    for (const auto &[familyName, family] : StyledPastes::families()) {
        for (const quint32 seed : seeds) {
            const Paste paste = StyledPastes::make(family, seed);
            for (const auto &[fontName, font] : appFonts())
                QTest::addRow("%s, seed %u, %s", familyName, seed, fontName) << paste.text << paste.markdown << font;
        }
    }
}

// Styled text of every kind, made from seeds, comes in as Qt reads it
// wherever it goes.
void TestPasteFidelity::drawsAsQtReads()
{
    comparesToQtsReading();
}

void TestPasteFidelity::numbersThatAreNoneComeInStyled_data()
{
    QTest::addColumn<QString>("html");
    // Whether Qt's own reading, laid out, draws the paste at all: where it
    // does, the paste draws as it does.
    QTest::addColumn<bool>("drawnByQt");

    const auto table = [](const QString &attributes, const QString &cellAttributes) {
        return QStringLiteral("<p>before</p><table border=1 %1><tr><td %2><b>bold</b> words</td><td>other</td></tr>"
                              "</table><p>after</p>")
            .arg(attributes, cellAttributes);
    };
    // Qt's layout covers the page with the border.
    QTest::newRow("a table's border of inf") << table(QStringLiteral("border=inf"), QString()) << false;
    QTest::newRow("a table's border of nan") << table(QStringLiteral("border=nan"), QString()) << false;
    // Qt's layout leaves the table out.
    QTest::newRow("a table's width of nan%") << table(QStringLiteral("width=nan%"), QString()) << false;
    // Qt's layout does not end.
    QTest::newRow("cells' padding of inf") << table(QStringLiteral("cellpadding=inf"), QString()) << false;
    QTest::newRow("cells' spacing of nan") << table(QStringLiteral("cellspacing=nan"), QString()) << false;
    // Qt's layout leaves the paragraph out.
    QTest::newRow("a picture of nan by inf")
        << QStringLiteral("<p>before</p><p><img width=nan height=inf><b>bold</b> words</p>") << false;
    QTest::newRow("a column's width of nan") << table(QString(), QStringLiteral("width=nan")) << true;
    QTest::newRow("a column's width of nan%") << table(QString(), QStringLiteral("width=nan%")) << true;
    // Qt's drawing of a gradient of no number is undefined.
    const auto gradient = [](const char *written) {
        return QStringLiteral("<p>before</p><p style=\"background:%1\">a <b>bold</b> words</p>")
            .arg(QLatin1String(written));
    };
    const QList<std::pair<const char *, const char *>> gradients{
        {"a linear gradient's end of nan", "qlineargradient(x1:0, y1:0, x2:nan, y2:1, stop:0 red, stop:1 green)"},
        {"a linear gradient's stop at nan", "qlineargradient(x1:0, y1:0, x2:1, y2:1, stop:nan red, stop:1 green)"},
        {"a radial gradient's radius of nan", "qradialgradient(cx:0.5, cy:0.5, radius:nan, fx:0.3, fy:0.3, "
                                              "stop:0 white, stop:1 green)"},
        {"a radial gradient's centre at inf", "qradialgradient(cx:inf, cy:0.5, radius:0.5, fx:0.3, fy:0.3, "
                                              "stop:0 white, stop:1 green)"},
        {"a radial gradient's focal point at nan", "qradialgradient(cx:0.5, cy:0.5, radius:0.5, fx:0.3, fy:nan, "
                                                   "stop:0 white, stop:1 green)"},
        {"a conical gradient's angle of nan", "qconicalgradient(cx:0.5, cy:0.5, angle:nan, stop:0 cyan, "
                                              "stop:1 magenta)"},
    };
    for (const auto &[name, written] : gradients)
        QTest::newRow(name) << gradient(written) << false;
}

// Styled text in which Qt's reading gives numbers that are infinite or no
// number (a border of "inf", a width of "nan%", a gradient's end at "nan")
// comes in styled, its tables and its bold with it, and draws as Qt's
// reading does wherever Qt's layout draws it at all.
void TestPasteFidelity::numbersThatAreNoneComeInStyled()
{
    QFETCH(QString, html);
    QFETCH(bool, drawnByQt);

    const Paste paste{html, false};
    for (const auto &[placeName, place] : Places) {
        TextField pasted;
        prepare(pasted, place);
        const int tablesBefore = int(pasted.document()->findChildren<QTextTable *>().size());
        QGuiApplication::clipboard()->setMimeData(clipboardData(paste));
        QTest::keyClick(&pasted, Qt::Key_V, Qt::ControlModifier);
        const QByteArray context = QByteArray(placeName) + ": " + pasted.toPlainText().toUtf8();
        const QTextCursor bold = pasted.document()->find(QStringLiteral("bold"));
        QVERIFY2(!bold.isNull() && bold.charFormat().fontWeight() == QFont::Bold, context);
        const int tables = int(pasted.document()->findChildren<QTextTable *>().size()) - tablesBefore;
        QVERIFY2(tables == (html.contains(QStringLiteral("<table")) ? 1 : 0), context);
        if (!drawnByQt)
            continue;
        TextField expected;
        prepare(expected, place);
        insertAsQtReads(expected, paste);
        const QString difference = DocumentComparison::drawingDifference(*pasted.document(), *expected.document(),
            DrawingSize, QString::fromLatin1(QTest::currentDataTag()) + QLatin1Char(' ') + QLatin1String(placeName));
        QVERIFY2(difference.isEmpty(), qPrintable(QLatin1String(placeName) + QStringLiteral(": ") + difference));
    }
    QGuiApplication::clipboard()->clear();
}

// The row's paste, under the row's application font, against Qt's reading.
void TestPasteFidelity::comparesToQtsReading()
{
    QFETCH(QString, text);
    QFETCH(bool, markdown);
    QFETCH(AppFont, font);

    const auto restore = useFont(font);
    const QString difference = differences({text, markdown}, QString::fromLatin1(QTest::currentDataTag()));
    if (!difference.isEmpty())
        QFAIL(qPrintable(QStringLiteral("\n") + difference + QStringLiteral("\npasted: ") + text));
}

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    TestPasteFidelity test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_pastefidelity.moc"
