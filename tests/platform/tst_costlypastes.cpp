#include "fieldtext.h"
#include "pasteways.h"
#include "textfield.h"
#include "watchdog.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTextBlock>
#include <QtTest>

#include <chrono>
#include <memory>

// Styled text that Qt's own reading takes seconds to minutes over, pasted
// into a field: it comes in within the bound, every word Qt would show in
// order; and ordinary documents keep their styles.
namespace {

const QString Kept = QStringLiteral("Keep");

// The words every costly case holds around what makes it costly: "bold" is
// bold where the text comes in styled.
const QString Opening = QStringLiteral("<p>alpha <b>bold</b> ");

QString repeated(const QString &text, int times)
{
    return text.repeated(times);
}

QString spans(int depth, const QString &core)
{
    return repeated(QStringLiteral("<span>"), depth) + core + repeated(QStringLiteral("</span>"), depth);
}

// A rule of descendants that finds nothing walks up from every element.
const QString CostlyRules = QStringLiteral("td span { color: #ff0000 } td div span { margin: 0 } ");

// A one-pixel PNG, carried in the text.
const QString CarriedPixel =
    QStringLiteral("<img src=\"data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR4"
                   "2mP8z8DwHwAFBQIAX8jx0gAAAABJRU5ErkJggg==\">");

QStringList wordsOf(const QString &text)
{
    return text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
}

void showField(TextField &field, bool styled)
{
    field.setAcceptRichText(styled);
    FieldText::setText(&field, Kept + QLatin1Char(' '), false);
    field.resize(400, 200);
    field.show();
    QVERIFY(QTest::qWaitForWindowExposed(&field));
    field.activateWindow();
    field.setFocus();
    field.moveCursor(QTextCursor::End);
}

void paste(TextField &field, const QString &text, const QString &format)
{
    auto data = std::make_unique<QMimeData>();
    data->setData(format, text.toUtf8());
    QGuiApplication::clipboard()->setMimeData(data.release());
    QTest::keyClick(&field, Qt::Key_V, Qt::ControlModifier);
}

QTextCharFormat formatOf(const TextField &field, const QString &word)
{
    const QTextCursor found = field.document()->find(word, 0, QTextDocument::FindCaseSensitively | QTextDocument::FindWholeWords);
    if (found.isNull())
        return {};
    return found.charFormat();
}

} // namespace

class TestCostlyPastes : public QObject
{
    Q_OBJECT

private slots:
    void costlyHtmlComesInWithinTheBound_data();
    void costlyHtmlComesInWithinTheBound();
    void costlyMarkdownComesInWithinTheBound_data();
    void costlyMarkdownComesInWithinTheBound();
    void ordinaryDocumentsKeepTheirStyles_data();
    void ordinaryDocumentsKeepTheirStyles();
};

void TestCostlyPastes::costlyHtmlComesInWithinTheBound_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<QStringList>("words");
    // Whether Qt reads it within the bound, so that it comes in styled.
    QTest::addColumn<bool>("styled");

    const QStringList around = {QStringLiteral("alpha"), QStringLiteral("bold")};
    const QStringList core = around + QStringList{QStringLiteral("core"), QStringLiteral("omega")};
    const QString closing = QStringLiteral(" omega</p>");

    // Qt reads a style sheet again at each closing tag in it, adding a copy.
    QTest::newRow("closing tags in a style sheet over nested spans")
        << QStringLiteral("<style>") + CostlyRules + repeated(QStringLiteral("</x>"), 200) + QStringLiteral("</style>")
               + Opening + spans(150, QStringLiteral("core")) + closing
        << core << false;
    QTest::newRow("3,000 closing tags in a style sheet")
        << QStringLiteral("<style>") + repeated(QStringLiteral("</x> p { margin: 0 } "), 3000)
               + QStringLiteral("</style>") + Opening + QStringLiteral("core") + closing
        << core << false;
    QTest::newRow("a style sheet named by entities over spans 990 deep")
        << QStringLiteral("<&#115;tyle>") + CostlyRules + QStringLiteral("</&#115;tyle><table><tr><td>") + Opening
               + spans(990, QStringLiteral("core")) + closing + QStringLiteral("</td></tr></table>")
        << core << false;
    QStringList selectors;
    for (int i = 0; i < 3000; ++i)
        selectors << QStringLiteral("td .c%1 span").arg(i);
    QTest::newRow("one rule of 3,000 selectors over spans 265 deep")
        << QStringLiteral("<style>") + selectors.join(QStringLiteral(", ")) + QStringLiteral(" { color: #ff0000 }</style>")
               + QStringLiteral("<table><tr><td>") + Opening + spans(265, QStringLiteral("core")) + closing
               + QStringLiteral("</td></tr></table>")
        << core << false;
    {
        QString rules;
        for (int i = 0; i < 300; ++i)
            rules += QStringLiteral("td .c%1 span { color: #ff0000 } ").arg(i);
        QString chains;
        QStringList words = around;
        for (int i = 0; i < 600; ++i) {
            chains += spans(30, QStringLiteral("w%1 ").arg(i));
            words << QStringLiteral("w%1").arg(i);
        }
        QTest::newRow("300 rules over 600 chains of spans 30 deep")
            << QStringLiteral("<style>") + rules + QStringLiteral("</style><table><tr><td>") + Opening + chains
                   + QStringLiteral("</p></td></tr></table>")
            << words << false;
    }
    QTest::newRow("10,000 paragraphs of italics in the head")
        << QStringLiteral("<html><head>") + repeated(QStringLiteral("<p><i>"), 10000)
               + QStringLiteral("</head><body>") + Opening + QStringLiteral("core") + closing
               + QStringLiteral("</body></html>")
        << core << false;
    for (const int pictures : {8000, 30000}) {
        QTest::addRow("%d named pictures in one paragraph", pictures)
            << Opening + repeated(QStringLiteral("<img src=\"a.png\">"), pictures) + QStringLiteral(" core") + closing
            << core << false;
    }
    QTest::newRow("10,000 carried pictures in one paragraph")
        << Opening + repeated(CarriedPixel, 10000) + QStringLiteral(" core") + closing << core << false;
    // Past the depth at which the text comes in at once.
    const QString deep = spans(1001, QStringLiteral("core")) + QStringLiteral("<p>omega</p>");
    QTest::newRow("cells in a page's head, nested deep after")
        << QStringLiteral("<html><head><title>Sheet</title><td>alpha</td><td>bold</td></head><body>") + deep
               + QStringLiteral("</body></html>")
        << core << false;
    QTest::newRow("a cell in a script, nested deep after")
        << QStringLiteral("<p>alpha</p><script><td>bold</script>") + deep << core << false;
    QTest::newRow("a style sheet ended by entities, nested deep after")
        << QStringLiteral("<style>p { margin: 0 }</&#115;tyle>") + Opening + deep << core << false;
    QTest::newRow("a rule of descendants over spans 400 deep")
        << QStringLiteral("<style>") + CostlyRules + QStringLiteral("</style><table><tr><td>") + Opening
               + spans(400, QStringLiteral("core")) + QStringLiteral(" omega</p></td></tr></table>")
        << core << false;
    QTest::newRow("a link named by entities")
        << QStringLiteral("<p>alpha</p><&#108;ink rel=stylesheet href=x.css><p><b>bold</b> core omega</p>") << core << true;
}

// Each case comes into the field within the bound (the watchdog allows many
// times the bound, where Qt's own reading takes seconds to minutes), with
// every word Qt's reading would show, in order, and the field goes on.
void TestCostlyPastes::costlyHtmlComesInWithinTheBound()
{
    QFETCH(QString, html);
    QFETCH(QStringList, words);
    QFETCH(bool, styled);

    TextField field;
    showField(field, true);
    const auto restore = qScopeGuard(&PasteWays::emptyClipboard);
    {
        const Watchdog watchdog(std::chrono::seconds(8), QTest::currentDataTag());
        paste(field, html, QStringLiteral("text/html"));
    }
    QStringList shown = wordsOf(field.document()->toPlainText().remove(QChar::ObjectReplacementCharacter));
    QCOMPARE(shown.takeFirst(), Kept);
    QCOMPARE(shown, words);
    QCOMPARE(formatOf(field, QStringLiteral("bold")).fontWeight() == QFont::Bold, styled);

    QTest::keyClick(&field, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(&field, QStringLiteral(" on"));
    QVERIFY(FieldText::text(*field.document()).endsWith(QStringLiteral(" on")));
    field.undo();
    field.undo();
    QCOMPARE(FieldText::text(*field.document()), Kept + QLatin1Char(' '));
}

void TestCostlyPastes::costlyMarkdownComesInWithinTheBound_data()
{
    QTest::addColumn<QString>("markdown");
    QTest::addColumn<bool>("styled");
    // Whether Qt's reading takes longer than the bound, so that the markdown
    // comes in as it is written.
    QTest::addColumn<bool>("asWritten");

    // Runs of backticks of growing length, none closed: 1.2 MB on a line.
    QString runs = QStringLiteral("alpha ");
    for (int length = 1; runs.size() < 1'200'000; ++length)
        runs += QString(length, u'`') + QStringLiteral(" x ");
    runs += QStringLiteral(" omega");
    QTest::newRow("backtick runs of growing length, styled field") << runs << true << false;
    QTest::newRow("backtick runs of growing length, plain field") << runs << false << false;
    const QString pictures =
        QStringLiteral("alpha ") + repeated(QStringLiteral("![x](a.png)"), 30000) + QStringLiteral(" omega\n");
    QTest::newRow("30,000 pictures in one paragraph, styled field") << pictures << true << true;
    QTest::newRow("30,000 pictures in one paragraph, plain field") << pictures << false << true;
}

// Markdown that costs Qt's reading seconds comes in within the bound, as it
// is written, its first and last words in place.
void TestCostlyPastes::costlyMarkdownComesInWithinTheBound()
{
    QFETCH(QString, markdown);
    QFETCH(bool, styled);
    QFETCH(bool, asWritten);

    TextField field;
    showField(field, styled);
    const auto restore = qScopeGuard(&PasteWays::emptyClipboard);
    {
        const Watchdog watchdog(std::chrono::seconds(8), QTest::currentDataTag());
        paste(field, markdown, QStringLiteral("text/markdown"));
    }
    const QStringList shown = wordsOf(field.document()->toPlainText());
    QVERIFY(shown.size() > 2);
    QCOMPARE(shown.first(), Kept);
    QCOMPARE(shown.at(1), QStringLiteral("alpha"));
    QCOMPARE(shown.last(), QStringLiteral("omega"));
    if (asWritten)
        QCOMPARE(FieldText::text(*field.document()), Kept + QLatin1Char(' ') + markdown);
}

void TestCostlyPastes::ordinaryDocumentsKeepTheirStyles_data()
{
    QTest::addColumn<QString>("html");

    // A newsletter: layout tables within each other, a division in each
    // cell, and a style sheet of hundreds of classes.
    QString newsletter = QStringLiteral("<html><head><style>");
    for (int i = 0; i < 400; ++i)
        newsletter += QStringLiteral(".c%1 { color: #0000%2 } ").arg(i).arg(i % 256, 2, 16, QLatin1Char('0'));
    newsletter += QStringLiteral(".red { color: #ff0000 } .big { font-size: 20pt } .it { font-style: italic }"
                                 "</style></head><body>");
    QString letter = QStringLiteral("<table><tbody><tr><td class=\"big\">large</td></tr></tbody></table>"
                                    "<p class=\"it\">slanted words</p><p>alpha <span class=\"red\">warm</span> omega</p>");
    for (int level = 8; level > 0; --level) {
        letter = QStringLiteral("<table width=\"100%\" class=\"c%1\"><tbody><tr><td class=\"c%2\"><div>")
                     .arg(level)
                     .arg(level + 100)
                 + letter + QStringLiteral("</div></td></tr></tbody></table>");
    }
    newsletter += letter;
    newsletter += QStringLiteral("</body></html>");
    QTest::newRow("a newsletter") << newsletter;

    // An office document: its own namespaces, a style sheet in a comment,
    // which Qt's reading passes over as a comment, conditional comments and
    // styles on the elements.
    QTest::newRow("an office document")
        << QStringLiteral(
               "<html xmlns:o=\"urn:schemas-microsoft-com:office:office\"><head><meta charset=utf-8>"
               "<style><!-- p.MsoNormal { margin: 0cm; font-size: 11pt } .red { color: #ff0000 }"
               " .it { font-style: italic } --></style><!--[if gte mso 9]><xml><o:OfficeDocumentSettings>"
               "</o:OfficeDocumentSettings></xml><![endif]--></head><body lang=EN-GB>"
               "<p class=MsoNormal><i><span style='font-family:\"Calibri\",sans-serif'>slanted words</span></i><o:p></o:p></p>"
               "<table class=MsoTableGrid border=1><tr><td><p class=MsoNormal>alpha <span style='color:red'>warm</span>"
               " omega</p></td><td><p class=MsoNormal><span style='font-size:20.0pt'>large</span></p></td></tr>"
               "</table></body></html>");

    // A web page: a style sheet of descendants, a few levels deep.
    QString page = QStringLiteral("<html><head><title>Page</title><style>body div p span.red { color: #ff0000 }"
                                  " div .it { font-style: italic } td.big { font-size: 20pt }</style></head><body>");
    for (int level = 0; level < 12; ++level)
        page += QStringLiteral("<div>");
    page += QStringLiteral("<p class=\"it\">slanted words</p><p>alpha <span class=\"red\">warm</span> omega</p>"
                           "<table><tr><td class=\"big\">large</td></tr></table>");
    for (int level = 0; level < 12; ++level)
        page += QStringLiteral("</div>");
    QTest::newRow("a web page") << page + QStringLiteral("</body></html>");
}

// Ordinary documents come in styled as Qt reads them.
void TestCostlyPastes::ordinaryDocumentsKeepTheirStyles()
{
    QFETCH(QString, html);

    TextField field;
    showField(field, true);
    const auto restore = qScopeGuard(&PasteWays::emptyClipboard);
    paste(field, html, QStringLiteral("text/html"));

    const QStringList shown = wordsOf(field.document()->toPlainText());
    QVERIFY2(shown.contains(QStringLiteral("alpha")) && shown.contains(QStringLiteral("omega")),
             qPrintable(shown.join(u' ')));
    QCOMPARE(formatOf(field, QStringLiteral("warm")).foreground().color(), QColor(Qt::red));
    QVERIFY(formatOf(field, QStringLiteral("slanted")).fontItalic());
    QCOMPARE(formatOf(field, QStringLiteral("large")).fontPointSize(), 20.0);
    QVERIFY(!formatOf(field, QStringLiteral("alpha")).fontItalic());
}

QTEST_MAIN(TestCostlyPastes)
#include "tst_costlypastes.moc"
