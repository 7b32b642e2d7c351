#include "fieldtext.h"
#include "layoutbounds.h"
#include "pasteways.h"
#include "testfiles.h"
#include "textfield.h"
#include "watchdog.h"

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocumentFragment>
#include <QTextFrame>
#include <QTextTable>
#include <QtTest>

#include <chrono>

using PasteWays::Data;
using PasteWays::Way;

// Styled text that asks for sizes no screen shows, pasted or dropped into a
// field that holds text: Qt's layout of the field takes it as one page of
// some 8.4 million pixels, and would look for the next page without end
// once a line lies past it. The field takes the text in styled, its sizes
// within the bounds, and goes on answering.
namespace {

// The field's text before the paste: lines of notes.
QString notes()
{
    QString text;
    for (int line = 0; line < 2000; ++line)
        text += QStringLiteral("Note %1\n").arg(line);
    return text;
}

QString repeated(const QString &piece, int times)
{
    QString all;
    for (int time = 0; time < times; ++time)
        all += piece;
    return all;
}

// Far above what the step takes on a loaded machine, in the sanitizer build
// too; the layout that fails to end never would.
constexpr std::chrono::seconds StepBound(60);

// The tallest a field's laid-out text may be: a line past Qt's page of
// QFIXED_MAX pixels (2^23 - 1) would have frozen the field.
constexpr qreal QtPage = 8388607;

void showField(TextField &field)
{
    PasteWays::showForPaste(field, notes(), true);
}

// Every format's sizes within the bounds, the field's whole text laid out
// within Qt's page, and its height in view.
void checkLaidOutWithinBounds(TextField &field)
{
    QTextDocument &document = *field.document();
    QVERIFY(!LayoutBounds::holdsOversized(document)
            || !LayoutBounds::oversizedIn(document, 0, document.characterCount()));
    const qreal height = document.documentLayout()->documentSize().height();
    QVERIFY2(height > 0 && height < QtPage, qPrintable(QString::number(height)));
}

int tablesIn(const QTextDocument &document)
{
    int tables = 0;
    const QList<QTextFrame *> frames = document.rootFrame()->childFrames();
    for (const QTextFrame *frame : frames)
        tables += qobject_cast<const QTextTable *>(frame) ? 1 : 0;
    return tables;
}

} // namespace

class TestTallLayouts : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void oversizedPasteComesInAndFieldAnswers_data();
    void oversizedPasteComesInAndFieldAnswers();
    void ordinarySizesAreKept_data();
    void ordinarySizesAreKept();
    void pastesDrawAsABareDocumentDrawsThem_data();
    void pastesDrawAsABareDocumentDrawsThem();
};

void TestTallLayouts::initTestCase()
{
    // What is tested is what the paste becomes, not what reading it costs.
    TextField::setStyledReadingTime(std::chrono::minutes(1), std::chrono::minutes(1));
}

void TestTallLayouts::oversizedPasteComesInAndFieldAnswers_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<int>("way");
    // The text the paste brings, as the field holds it.
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("tables");

    const QString table = QStringLiteral("<table border=16000000><tr><td>c</td></tr></table>");
    const QString margins = repeated(QStringLiteral("<p style=\"margin-top:99999px\">x</p>"), 100);
    const QString pictures = repeated(QStringLiteral("<img src=x width=99999 height=99999>"), 84);
    const QString tallLines = repeated(QStringLiteral("<p style=\"line-height:999999px\">x</p>"), 20);
    const QString bigFont = repeated(QStringLiteral("<p style=\"font-size:999999px\">x</p>"), 20);
    const QString paddedCells =
        QStringLiteral("<table cellpadding=9000000 cellspacing=9000000><tr><td>c</td></tr></table>");
    // Sizes less than none take the text up the page; back down past a
    // table, Qt's layout finds it past the page's foot without end.
    const auto upAndDown = [](const QString &up, const QString &down) {
        return repeated(up, 20) + QStringLiteral("<table><tr><td>c</td></tr></table>") + repeated(down, 40);
    };
    const QString downAgain = QStringLiteral("<p style=\"margin-top:10000px\">x</p>");
    const QString negativeLines
        = upAndDown(QStringLiteral("<p style=\"line-height:-10000px; -qt-line-height-type:fixed\">x</p>"), downAgain);
    const QString negativeDistances = upAndDown(
        QStringLiteral("<p style=\"line-height:-10000px; -qt-line-height-type:line-distance\">x</p>"), downAgain);
    const QString negativeFrameMargins = upAndDown(
        QStringLiteral("<table style=\"-qt-table-type: frame; margin-top:-10000px\"><tr><td>x</td></tr></table>"),
        downAgain);
    const QString negativeFrameBorders = upAndDown(
        QStringLiteral("<table border=-10000 style=\"-qt-table-type: frame\"><tr><td>x</td></tr></table>"), downAgain);
    const QString upAndDownText = repeated(QStringLiteral("\nx"), 20) + QStringLiteral("\nc\n") + repeated(QStringLiteral("\nx"), 40);
    QString xs = repeated(QStringLiteral("\nx"), 100);
    QString shortXs = repeated(QStringLiteral("\nx"), 20);
    const QString objects = repeated(QString(QChar::ObjectReplacementCharacter), 84);
    const struct
    {
        const char *name;
        QString html;
        Way way;
        QString text;
        int tables;
    } cases[] = {
        {"table with a border of 16 million pixels", table, Way::CtrlV, QStringLiteral("\nc\n"), 1},
        {"table with a border of 16 million pixels, dropped", table, Way::Drop, QStringLiteral("\nc\n"), 1},
        {"paragraphs with margins of 99,999 pixels", margins, Way::CtrlV, xs, 0},
        {"pictures of 99,999 by 99,999 pixels", pictures, Way::CtrlV, objects, 0},
        {"paragraphs with lines of 999,999 pixels", tallLines, Way::CtrlV, shortXs, 0},
        {"paragraphs in a font of 999,999 pixels", bigFont, Way::CtrlV, shortXs, 0},
        {"cells padded and spaced by 9 million pixels", paddedCells, Way::CtrlV, QStringLiteral("\nc\n"), 1},
        {"fixed line heights of less than none, a table, then margins", negativeLines, Way::CtrlV, upAndDownText, 1},
        {"line distances of less than none, a table, then margins", negativeDistances, Way::CtrlV, upAndDownText, 1},
        {"frames with top margins of less than none, a table, then margins", negativeFrameMargins, Way::CtrlV,
         upAndDownText, 1},
        {"frames with borders of less than none, a table, then margins", negativeFrameBorders, Way::CtrlV,
         upAndDownText, 1},
    };
    for (const auto &shape : cases)
        QTest::newRow(shape.name) << shape.html << int(shape.way) << shape.text << shape.tables;
}

// The paste comes in styled after the field's text, laid out within Qt's page;
// typing goes on; one undo takes the paste back and redo brings it again.
void TestTallLayouts::oversizedPasteComesInAndFieldAnswers()
{
    QFETCH(QString, html);
    QFETCH(int, way);
    QFETCH(QString, text);
    QFETCH(int, tables);
    TextField field;
    showField(field);
    QVERIFY(!QTest::currentTestFailed());
    const QString before = FieldText::text(*field.document());
    {
        const Watchdog watchdog(StepBound, "the paste");
        QVERIFY(PasteWays::bringIn(&field, Way(way), Data::Markup, html));
        QCoreApplication::processEvents();
    }
    QString pasted = FieldText::text(*field.document());
    QVERIFY(pasted.startsWith(before));
    // A paragraph before a table, or after it, may come with it.
    QVERIFY2(pasted.mid(before.size()).remove(QLatin1Char('\n')) == QString(text).remove(QLatin1Char('\n')),
             qPrintable(pasted.mid(before.size()).toHtmlEscaped()));
    QCOMPARE(tablesIn(*field.document()), tables);
    {
        const Watchdog watchdog(StepBound, "laying the pasted text out");
        checkLaidOutWithinBounds(field);
        QVERIFY(!QTest::currentTestFailed());
    }
    {
        const Watchdog watchdog(StepBound, "undoing and redoing the paste");
        QTest::keySequence(&field, QKeySequence::Undo);
        QCoreApplication::processEvents();
        QCOMPARE(FieldText::text(*field.document()), before);
        QTest::keySequence(&field, QKeySequence::Redo);
        QCoreApplication::processEvents();
        QCOMPARE(FieldText::text(*field.document()), pasted);
        checkLaidOutWithinBounds(field);
        QVERIFY(!QTest::currentTestFailed());
    }
    {
        const Watchdog watchdog(StepBound, "typing after the paste");
        field.moveCursor(QTextCursor::End);
        QTest::keyClicks(&field, QStringLiteral("typed"));
        QCoreApplication::processEvents();
        QVERIFY(FieldText::text(*field.document()).endsWith(QStringLiteral("typed")));
        checkLaidOutWithinBounds(field);
    }
}

void TestTallLayouts::ordinarySizesAreKept_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<int>("property");
    QTest::addColumn<qreal>("size");

    QTest::newRow("photo at its size, width")
        << QStringLiteral("<img src=x width=4000 height=3000>") << int(QTextFormat::ImageWidth) << qreal(4000);
    QTest::newRow("photo at its size, height")
        << QStringLiteral("<img src=x width=4000 height=3000>") << int(QTextFormat::ImageHeight) << qreal(3000);
    // Scaled alike, a picture keeps its shape.
    QTest::newRow("oversized picture, width")
        << QStringLiteral("<img src=x width=99999 height=33333>") << int(QTextFormat::ImageWidth)
        << LayoutBounds::Largest;
    QTest::newRow("oversized picture, height")
        << QStringLiteral("<img src=x width=99999 height=33333>") << int(QTextFormat::ImageHeight)
        << LayoutBounds::Largest * 33333 / 99999;
    QTest::newRow("wide margin") << QStringLiteral("<p>a</p><p style=\"margin-top:600px\">x</p>")
                                 << int(QTextFormat::BlockTopMargin) << qreal(600);
    QTest::newRow("oversized margin") << QStringLiteral("<p>a</p><p style=\"margin-top:99999px\">x</p>")
                                      << int(QTextFormat::BlockTopMargin) << LayoutBounds::Largest;
    QTest::newRow("letter spacing") << QStringLiteral("<p>a</p><p style=\"letter-spacing:3px\">x</p>")
                                    << int(QTextFormat::FontLetterSpacing) << qreal(3);
    QTest::newRow("oversized letter spacing") << QStringLiteral("<p>a</p><p style=\"letter-spacing:999999px\">x</p>")
                                              << int(QTextFormat::FontLetterSpacing) << LayoutBounds::Largest;
}

// A size any screen shows is kept as it came; one past the bounds is brought
// to them.
void TestTallLayouts::ordinarySizesAreKept()
{
    QFETCH(QString, html);
    QFETCH(int, property);
    QFETCH(qreal, size);
    TextField field;
    showField(field);
    QVERIFY(!QTest::currentTestFailed());
    {
        const Watchdog watchdog(StepBound, "the paste");
        QVERIFY(PasteWays::bringIn(&field, Way::CtrlV, Data::Markup, html));
    }
    // The paragraph the paste brought, "x", or its picture.
    QTextBlock block = field.document()->lastBlock();
    while (block.isValid() && block.text() != u"x" && !block.text().contains(QChar::ObjectReplacementCharacter))
        block = block.previous();
    QVERIFY(block.isValid());
    QTextCursor cursor(block);
    cursor.movePosition(QTextCursor::NextCharacter);
    const QTextFormat format = property == QTextFormat::BlockTopMargin ? QTextFormat(cursor.blockFormat())
                                                                        : QTextFormat(cursor.charFormat());
    QVERIFY(format.hasProperty(property));
    QCOMPARE(format.doubleProperty(property), size);
}

QTEST_MAIN(TestTallLayouts)
void TestTallLayouts::pastesDrawAsABareDocumentDrawsThem_data()
{
    QTest::addColumn<QString>("html");
    QTest::newRow("tables with a top margin of a pixel less than none")
        << repeated(QStringLiteral("<table style=\"margin-top:-1px\"><tr><td>news</td></tr></table><p>text</p>"), 11);
    QTest::newRow("paragraphs with top margins less than none")
        << repeated(QStringLiteral("<p style=\"margin-top:-8px\">x</p>"), 30);
    QTest::newRow("fixed line heights less than none")
        << repeated(QStringLiteral("<p style=\"line-height:-4px; -qt-line-height-type:fixed\">x</p>"), 5)
               + QStringLiteral("<p>after</p>");
    QTest::newRow("a paragraph on a page of its own") << QStringLiteral(
        "<p>start</p><p style=\"page-break-before:always\">end</p>");
    QTest::newRow("tables each on a page of its own")
        << QString::fromUtf8(TestFiles::fileBytes(QStringLiteral(BRV_TEST_DATA_DIR "/page-breaks-tables.html")));
    QTest::newRow("tables of a cell spacing of 10,000 pixels less than none")
        << QString::fromUtf8(TestFiles::fileBytes(QStringLiteral(BRV_TEST_DATA_DIR "/negative-cell-spacing.html")));
}

// Sizes less than none and breaks to a new page come in as Qt reads them,
// and the field draws the paste as a bare text edit draws it, on its one
// page; where sizes less than none would take text above the field's top,
// out of sight, they come in as none instead.
void TestTallLayouts::pastesDrawAsABareDocumentDrawsThem()
{
    QFETCH(QString, html);
    TextField field;
    showField(field);
    QVERIFY(!QTest::currentTestFailed());
    FieldText::setText(&field, QString(), false);
    QVERIFY(PasteWays::bringIn(&field, Way::CtrlV, Data::Markup, html));
    QCoreApplication::processEvents();
    QTextDocument &pasted = *field.document();

    // The same fragment in a bare document of the field's font and width.
    QTextDocument bare;
    bare.setDefaultFont(pasted.defaultFont());
    bare.setDocumentMargin(pasted.documentMargin());
    bare.setTextWidth(pasted.textWidth());
    QTextCursor(&bare).insertFragment(QTextDocumentFragment::fromHtml(html, &bare));
    const auto inSight = [](QTextDocument &document) {
        QAbstractTextDocumentLayout *layout = document.documentLayout();
        if (layout->documentSize().height() < 0)
            return false;
        for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
            if (layout->blockBoundingRect(block).top() < 0)
                return false;
        }
        return true;
    };
    QVERIFY(inSight(pasted));
    if (inSight(bare))
        QCOMPARE(pasted.documentLayout()->documentSize().height(), bare.documentLayout()->documentSize().height());
}

#include "tst_talllayouts.moc"
