#include "busymachine.h"
#include "costlyhtml.h"
#include "fieldtext.h"
#include "ordinarydocuments.h"
#include "pasteways.h"
#include "processorwatchdog.h"
#include "textfield.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTextBlock>
#include <QtTest>

#include <chrono>
#include <memory>
#include <optional>

// Styled text that Qt's own reading takes seconds to minutes over, pasted
// into a field: it comes in within the bound, every word Qt would show in
// order; and ordinary documents keep their styles.
namespace {

const QString Kept = QStringLiteral("Keep");

QStringList wordsOf(const QString &text)
{
    return text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
}

void showField(TextField &field, bool styled)
{
    PasteWays::showForPaste(field, Kept + QLatin1Char(' '), styled);
}

void paste(TextField &field, const QString &text, const QString &format)
{
    auto data = std::make_unique<QMimeData>();
    data->setData(format, text.toUtf8());
    QGuiApplication::clipboard()->setMimeData(data.release());
    QTest::keyClick(&field, Qt::Key_V, Qt::ControlModifier);
}

// How many times the program's processor time the reading of a paste is
// given here. The sanitizers slow the reading process many times over (its
// own part of a paste, and Qt's reading through every allocation it makes),
// the most where Qt's reading allocates the most: a paragraph of 5,000
// carried pictures costs it some fifteen times what it costs without them.
// A paste that is to come in styled has as much more time as that; one
// that is to run out of its time has four times the program's, which Qt's
// reading of it, minutes long, runs out of all the same.
#ifdef __SANITIZE_ADDRESS__
constexpr int Slower = 4;
constexpr int SlowerStyled = 16;
#else
constexpr int Slower = 1;
constexpr int SlowerStyled = 1;
#endif

// Gives the reading of the pastes from now on `times` the program's time.
void giveReadingTime(int times)
{
    TextField::setStyledReadingTime(TextField::StyledReadingTime * times, TextField::LeastReadingTime * times);
}

// Gives the reading of a case's pastes `times` the program's time; the
// guard returned empties the clipboard and gives back the time of pastes
// that are to run out.
auto givenReadingTime(int times)
{
    giveReadingTime(times);
    return qScopeGuard([] {
        PasteWays::emptyClipboard();
        giveReadingTime(Slower);
    });
}

// The processor time the field gives the reading of text of the length, as
// the program reckons it, `times` the program's.
std::chrono::milliseconds readingTime(qsizetype length, int times)
{
    const std::chrono::milliseconds forLength(TextField::StyledReadingTime.count() * qint64(length) / 1'000'000);
    return std::max(TextField::LeastReadingTime, forLength) * times;
}

// Pastes as paste does, failing the test should the paste cost more than
// the bound: the processor time of the reading process, which is ended at
// its bound (`times` the program's), and as much again, and the field's
// own part, a minute (four in the sanitizer build). The bound is on the
// processor time the paste costs, which a busy machine spreads over more
// of the wall's, while Qt's own reading of the costly cases takes minutes of
// it.
void pasteWithinTheBound(TextField &field, const QString &text, const QString &format, int times)
{
    const std::chrono::milliseconds ownPart = std::chrono::minutes(1) * Slower;
    const ProcessorWatchdog watchdog(ownPart + 2 * readingTime(text.size(), times), QTest::currentDataTag(),
                                     "brevander-reader");
    paste(field, text, format);
}

QTextCharFormat formatOf(const TextField &field, const QString &word)
{
    const QTextCursor found =
        field.document()->find(word, 0, QTextDocument::FindCaseSensitively | QTextDocument::FindWholeWords);
    if (found.isNull())
        return {};
    return found.charFormat();
}

} // namespace

class TestCostlyPastes : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void costlyHtmlComesInWithinTheBound_data();
    void costlyHtmlComesInWithinTheBound();
    void costlyMarkdownComesInWithinTheBound_data();
    void costlyMarkdownComesInWithinTheBound();
    void ordinaryDocumentsKeepTheirStyles_data();
    void ordinaryDocumentsKeepTheirStyles();
    void smallPastesKeepTheirStylesInLongText_data();
    void smallPastesKeepTheirStylesInLongText();
    void longDocumentsKeepTheirStyles_data();
    void longDocumentsKeepTheirStyles();
};

void TestCostlyPastes::initTestCase()
{
    giveReadingTime(Slower);
}

void TestCostlyPastes::costlyHtmlComesInWithinTheBound_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<QStringList>("words");
    QTest::addColumn<bool>("styled");

    for (const CostlyHtml::Case &costly : CostlyHtml::cases())
        QTest::newRow(qPrintable(costly.name)) << costly.html << costly.words << costly.styled;
}

// Each case comes into the field within the bound, with every word Qt's
// reading would show, in order, and the field goes on.
void TestCostlyPastes::costlyHtmlComesInWithinTheBound()
{
    QFETCH(QString, html);
    QFETCH(QStringList, words);
    QFETCH(bool, styled);

    TextField field;
    showField(field, true);
    const int times = styled ? SlowerStyled : Slower;
    const auto restore = givenReadingTime(times);
    pasteWithinTheBound(field, html, QStringLiteral("text/html"), times);
    QStringList shown = wordsOf(field.document()->toPlainText().remove(QChar::ObjectReplacementCharacter));
    QCOMPARE(shown.takeFirst(), Kept);
    QCOMPARE(shown, words);
    QCOMPARE(formatOf(field, QStringLiteral("bold")).fontWeight() == QFont::Bold, styled);

    // The field goes on.
    PasteWays::checkGoesOn(&field, Kept + QLatin1Char(' '));
}

void TestCostlyPastes::costlyMarkdownComesInWithinTheBound_data()
{
    QTest::addColumn<QString>("markdown");
    // Whether the field takes styles.
    QTest::addColumn<bool>("styled");

    const QString pictures =
        QStringLiteral("alpha ") + QStringLiteral("![x](a.png)").repeated(30000) + QStringLiteral(" omega\n");
    QTest::newRow("30,000 pictures in one paragraph, styled field") << pictures << true;
    QTest::newRow("30,000 pictures in one paragraph, plain field") << pictures << false;
}

// Markdown that costs Qt's reading seconds comes in within the bound: as it
// is written, or, where the Qt it runs on reads it within the bound, as its
// pictures.
void TestCostlyPastes::costlyMarkdownComesInWithinTheBound()
{
    QFETCH(QString, markdown);
    QFETCH(bool, styled);

    TextField field;
    showField(field, styled);
    const auto restore = qScopeGuard(&PasteWays::emptyClipboard);
    pasteWithinTheBound(field, markdown, QStringLiteral("text/markdown"), Slower);
    const QStringList shown = wordsOf(field.document()->toPlainText());
    QVERIFY(shown.size() > 2);
    QCOMPARE(shown.first(), Kept);
    QCOMPARE(shown.at(1), QStringLiteral("alpha"));
    QCOMPARE(shown.last(), QStringLiteral("omega"));
    const QString text = FieldText::text(*field.document());
    if (text != Kept + QLatin1Char(' ') + markdown)
        QCOMPARE(text.count(QChar::ObjectReplacementCharacter), markdown.count(QStringLiteral("![x]")));
}

void TestCostlyPastes::ordinaryDocumentsKeepTheirStyles_data()
{
    QTest::addColumn<QString>("html");

    QTest::newRow("a newsletter") << CostlyHtml::newsletter();

    // An office document: its own namespaces, a style sheet in a comment,
    // which Qt's reading passes over as a comment, conditional comments and
    // styles on the elements.
    QTest::newRow("an office document")
        << QStringLiteral(
               "<html xmlns:o=\"urn:schemas-microsoft-com:office:office\"><head><meta charset=utf-8>"
               "<style><!-- p.MsoNormal { margin: 0cm; font-size: 11pt } .red { color: #ff0000 }"
               " .it { font-style: italic } --></style><!--[if gte mso 9]><xml><o:OfficeDocumentSettings>"
               "</o:OfficeDocumentSettings></xml><![endif]--></head><body lang=EN-GB>"
               "<p class=MsoNormal><i><span style='font-family:\"Calibri\",sans-serif'>slanted words</span></i>"
               "<o:p></o:p></p>"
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
    const auto restore = givenReadingTime(SlowerStyled);
    paste(field, html, QStringLiteral("text/html"));

    const QStringList shown = wordsOf(field.document()->toPlainText());
    QVERIFY2(shown.contains(QStringLiteral("alpha")) && shown.contains(QStringLiteral("omega")),
             qPrintable(shown.join(u' ')));
    QCOMPARE(formatOf(field, QStringLiteral("warm")).foreground().color(), QColor(Qt::red));
    QVERIFY(formatOf(field, QStringLiteral("slanted")).fontItalic());
    QCOMPARE(formatOf(field, QStringLiteral("large")).fontPointSize(), 20.0);
    QVERIFY(!formatOf(field, QStringLiteral("alpha")).fontItalic());
}

void TestCostlyPastes::smallPastesKeepTheirStylesInLongText_data()
{
    QTest::addColumn<int>("megabytes");

    QTest::newRow("into an empty field") << 0;
    QTest::newRow("into a field of 4 MB of lines") << 4;
}

// What a field already holds has no part in what a paste costs: a small
// styled paste comes in styled however long the text it goes into.
void TestCostlyPastes::smallPastesKeepTheirStylesInLongText()
{
    QFETCH(int, megabytes);

    TextField field;
    showField(field, true);
    const QString line = QStringLiteral("Some words of a long note, one line of many, as notes hold them.\n");
    FieldText::setText(&field, line.repeated(megabytes * 1'000'000 / line.size()) + Kept + QLatin1Char(' '), false);
    field.moveCursor(QTextCursor::End);
    const auto restore = givenReadingTime(SlowerStyled);
    pasteWithinTheBound(field, QStringLiteral("<p>Small <b>bold</b> paste</p>"), QStringLiteral("text/html"),
                        SlowerStyled);
    QVERIFY(field.document()->toPlainText().endsWith(Kept + QStringLiteral(" Small bold paste")));
    QCOMPARE(formatOf(field, QStringLiteral("bold")).fontWeight(), int(QFont::Bold));
    QCOMPARE(formatOf(field, QStringLiteral("paste")).fontWeight(), int(QFont::Normal));
}

void TestCostlyPastes::longDocumentsKeepTheirStyles_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("format");
    QTest::addColumn<bool>("busy");

    // A spreadsheet's table of short cells, the shape Qt reads slowest for
    // its length, and a README, each of some 400 KB.
    const QString table = QStringLiteral("<table border=1><tr><td><b>bold</b></td><td>alpha</td></tr></table>")
        + OrdinaryDocuments::table(400) + QStringLiteral("<p>omega</p>");
    const QString readme = QStringLiteral("alpha and **bold** words.\n\n") + OrdinaryDocuments::markdown(400)
        + QStringLiteral("omega\n");
    for (const bool busy : {false, true}) {
        const QString load = busy ? QStringLiteral(", on a busy machine") : QString();
        QTest::newRow(qPrintable(QStringLiteral("a table of 6,000 rows of short cells") + load))
            << table << QStringLiteral("text/html") << busy;
        QTest::newRow(qPrintable(QStringLiteral("a README of 400 KB") + load))
            << readme << QStringLiteral("text/markdown") << busy;
    }
}

// Documents of hundreds of kilobytes that Qt reads at the pace it reads
// ordinary documents come in styled, whatever else keeps the machine busy.
void TestCostlyPastes::longDocumentsKeepTheirStyles()
{
    QFETCH(QString, text);
    QFETCH(QString, format);
    QFETCH(bool, busy);

    TextField field;
    showField(field, true);
    const auto restore = givenReadingTime(SlowerStyled);
    {
        std::optional<BusyMachine> load;
        if (busy)
            load.emplace(2);
        pasteWithinTheBound(field, text, format, SlowerStyled);
    }
    const QStringList shown = wordsOf(field.document()->toPlainText());
    QVERIFY(shown.contains(QStringLiteral("alpha")));
    QCOMPARE(shown.last(), QStringLiteral("omega"));
    QCOMPARE(formatOf(field, QStringLiteral("bold")).fontWeight(), int(QFont::Bold));
    QCOMPARE(formatOf(field, QStringLiteral("alpha")).fontWeight(), int(QFont::Normal));
}

QTEST_MAIN(TestCostlyPastes)
#include "tst_costlypastes.moc"
