#include "fieldtext.h"
#include "generatedtext.h"

#include <QTextDocument>
#include <QtTest>

namespace {

constexpr qsizetype Paragraph = FieldText::LongestParagraph;
constexpr qsizetype Run = FieldText::LongestUnbrokenRun;

// Words that fill `length` characters, spaces between them.
QString words(qsizetype length)
{
    return QStringLiteral("word ").repeated(length / 5 + 1).left(length);
}

} // namespace

class TestFieldText : public QObject
{
    Q_OBJECT

private slots:
    void showableLength_data();
    void showableLength();
    void showsWhole_data() { showableLength_data(); }
    void showsWhole();
};

void TestFieldText::showableLength_data()
{
    QTest::addColumn<QString>("text");
    // How much a field shows; -1 for the whole text.
    QTest::addColumn<qsizetype>("shown");

    const QString prose = GeneratedText::prose(2 * 1024 * 1024);
    const QString data = GeneratedText::unbroken(4 * 1024 * 1024);
    const qsizetype lead = 1000;
    const QString before = GeneratedText::prose(lead - 1) + QLatin1Char('\n');

    QTest::newRow("empty") << QString() << qsizetype(-1);
    QTest::newRow("2 MB of prose") << prose << qsizetype(-1);
    QTest::newRow("paragraph at its bound") << before + words(Paragraph) << qsizetype(-1);
    QTest::newRow("paragraph past its bound") << before + words(Paragraph + 1) << lead + Paragraph;
    QTest::newRow("paragraphs at their bound, many")
        << (words(Paragraph) + QLatin1Char('\n')).repeated(40) << qsizetype(-1);
    QTest::newRow("paragraphs ended by carriage returns")
        << (words(Paragraph) + QStringLiteral("\r\n")).repeated(4) << qsizetype(-1);
    QTest::newRow("paragraphs ended by paragraph separators")
        << (words(Paragraph) + QChar(QChar::ParagraphSeparator)).repeated(4) << qsizetype(-1);
    QTest::newRow("line separators do not end a paragraph")
        << (words(Paragraph / 2) + QChar(QChar::LineSeparator)).repeated(4) << Paragraph;
    QTest::newRow("run at its bound") << before + data.left(Run) + QLatin1Char(' ') + prose.left(5000)
                                      << qsizetype(-1);
    QTest::newRow("run past its bound") << before + data.left(Run + 1) + QLatin1Char(' ') + prose.left(5000)
                                        << lead + Run;
    QTest::newRow("4 MB of data") << data << Run;
    QTest::newRow("data after 2 MB of prose") << prose + QLatin1Char('\n') + data << prose.size() + 1 + Run;
    QTest::newRow("runs at their bound between spaces")
        << (data.left(Run) + QLatin1Char(' ')).repeated(4) << qsizetype(-1);
    QTest::newRow("runs at their bound between tabs")
        << (data.left(Run) + QLatin1Char('\t')).repeated(4) << qsizetype(-1);
    QTest::newRow("no-break spaces do not break a run")
        << (data.left(Run / 2) + QChar(QChar::Nbsp)).repeated(4) << Run;
    QTest::newRow("ideographs break anywhere") << QString(Paragraph, QChar(0x4E00)) << qsizetype(-1);
    QTest::newRow("hyphens break a run")
        << (data.left(Run / 2) + QLatin1Char('-')).repeated(8) << qsizetype(-1);
    QTest::newRow("one break in a long run")
        << data.left(Run * 3 / 4) + QLatin1Char('-') + data.left(Run * 3 / 4) << qsizetype(-1);
    QTest::newRow("a break, then too long a run")
        << data.left(Run / 2) + QLatin1Char('-') + data.left(Run + 1) << Run / 2 + 1 + Run;
}

// A field shows a text whole, of any length, unless a paragraph or a run with
// no place to break a line goes past its bound; then it shows the text up to
// there.
void TestFieldText::showableLength()
{
    QFETCH(QString, text);
    QFETCH(qsizetype, shown);
    QCOMPARE(FieldText::showableLength(text), shown < 0 ? text.size() : shown);
}

// A field's document is judged as the text it hands on: the answer for the
// document is the answer for its plain text.
void TestFieldText::showsWhole()
{
    QFETCH(QString, text);
    QTextDocument document;
    document.setPlainText(text);
    const QString plain = document.toPlainText();
    QCOMPARE(FieldText::showsWhole(document), FieldText::showableLength(plain) == plain.size());
}

QTEST_MAIN(TestFieldText)
#include "tst_fieldtext.moc"
