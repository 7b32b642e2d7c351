#include "breaktexts.h"
#include "fieldheight.h"
#include "fieldtext.h"
#include "generatedtext.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>
#include <QTextEdit>
#include <QtTest>

namespace {

constexpr qsizetype Paragraph = FieldText::LongestParagraph;
constexpr qsizetype Run = FieldText::LongestUnbrokenRun;

// Words that fill `length` characters, spaces between them.
QString words(qsizetype length)
{
    return QStringLiteral("word ").repeated(length / 5 + 1).left(length);
}

// A field's document at the narrowest a field is made.
const QTextDocument &narrowField()
{
    static QTextDocument *const field = [] {
        auto *document = new QTextDocument;
        FieldHeight::setNarrowestWidth(*document, 280);
        return document;
    }();
    return *field;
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
    void keepsEveryCharacter_data();
    void keepsEveryCharacter();
    void handsOnARange_data();
    void handsOnARange();
    void breaksNeverJoin_data();
    void breaksNeverJoin();
    void otherProgramsGetLineFeeds_data();
    void otherProgramsGetLineFeeds();
    void removalsFromAParagraphsStartKeepItsBreak();
    void cellSelectionsReadCellByCell_data();
    void cellSelectionsReadCellByCell();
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
    QTest::newRow("runs just within their bound between spaces")
        << (data.left(Run - 1) + QLatin1Char(' ')).repeated(5) << qsizetype(-1);
    QTest::newRow("runs at their bound between tabs")
        << (data.left(Run) + QLatin1Char('\t')).repeated(4) << qsizetype(-1);
    QTest::newRow("no-break spaces do not break a run")
        << (data.left(Run / 2) + QChar(QChar::Nbsp)).repeated(4) << Run;
    QTest::newRow("ideographs break anywhere") << QString(Paragraph, QChar(0x4E00)) << qsizetype(-1);
    QTest::newRow("hyphens break a run")
        << (data.left(Run / 2) + QLatin1Char('-')).repeated(8) << qsizetype(-1);
    QTest::newRow("one break in a long run")
        << data.left(Run * 3 / 4) + QLatin1Char('-') + data.left(Run * 3 / 4) << qsizetype(-1);
    // Each paragraph and each line separator is a line, and a long line
    // wraps: a text taller than Qt's page at the field's narrowest width is
    // shown up to where it keeps well within it (-2).
    QTest::newRow("lines within their bound") << QStringLiteral("x\n").repeated(150000) << qsizetype(-1);
    QTest::newRow("lines ended by carriage returns and line feeds within their bound")
        << QStringLiteral("x\r\n").repeated(150000) << qsizetype(-1);
    QTest::newRow("a log of 620,000 lines") << QStringLiteral("x\n").repeated(620000) << qsizetype(-2);
    QTest::newRow("long lines that wrap") << (QString(99, QLatin1Char('w')) + QLatin1Char('\n')).repeated(100000)
                                           << qsizetype(-2);
    QTest::newRow("600,000 lines kept apart by line separators, in 30 paragraphs")
        << (QStringLiteral("x") + QChar(QChar::LineSeparator)).repeated(20000).chopped(1).append(u'\n').repeated(30)
        << qsizetype(-2);
    QTest::newRow("a break, then too long a run")
        << data.left(Run / 2) + QLatin1Char('-') + data.left(Run + 1) << Run / 2 + 1 + Run;
}

// A field shows a text whole, of any length, unless a paragraph, a run with
// no place to break a line or its lines go past their bound; then it shows
// the text up to there.
void TestFieldText::showableLength()
{
    QFETCH(QString, text);
    QFETCH(qsizetype, shown);
    const QTextDocument &field = narrowField();
    const qsizetype showable = FieldText::showableLength(text, field);
    if (shown != -2) {
        QCOMPARE(showable, shown < 0 ? text.size() : shown);
        return;
    }
    // Cut by its height: what is shown counts within the bound, and little
    // short of it.
    QVERIFY(showable < text.size());
    QTextDocument shownPart;
    FieldHeight::setNarrowestWidth(shownPart, FieldHeight::narrowestWidth(field));
    QTextCursor cursor(&shownPart);
    FieldText::insert(cursor, text.left(showable) + QChar(0x2026));
    const qreal height = FieldHeight::of(shownPart);
    QVERIFY2(height <= FieldHeight::Most && height > FieldHeight::Most * 0.9, qPrintable(QString::number(height)));
}

// A field's document is judged as the text it hands on: the answer for the
// document is the answer for that text.
void TestFieldText::showsWhole()
{
    QFETCH(QString, text);
    QTextDocument document;
    FieldHeight::setNarrowestWidth(document, FieldHeight::narrowestWidth(narrowField()));
    QTextCursor cursor(&document);
    FieldText::insert(cursor, text);
    const QString handed = FieldText::text(document);
    QCOMPARE(handed, text);
    QCOMPARE(FieldText::showsWhole(document), FieldText::showableLength(handed, document) == handed.size());
}

void TestFieldText::keepsEveryCharacter_data()
{
    BreakTexts::addRows();
    QTest::newRow("empty") << QString();
    QTest::newRow("breaks at both ends") << QStringLiteral("\r\nmiddle\r\n");
    QTest::newRow("frame marks") << QStringLiteral("one\uFDD0two\uFDD1three");
}

// Whatever a text holds, a field hands it back as it was put in, inserted or
// replacing the field's text, in a fresh field and after an edit.
void TestFieldText::keepsEveryCharacter()
{
    QFETCH(QString, text);

    QTextEdit field;
    FieldText::setText(&field, text, false);
    QCOMPARE(FieldText::text(*field.document()), text);
    QCOMPARE(field.textCursor().position(), 0);
    QVERIFY(!field.document()->isUndoAvailable());

    // Put in over a text of another kind of line break, after an edit: one
    // undo gives back the edited text as it was.
    const QString other = QStringLiteral("other\r\ntext\u2029here");
    FieldText::setText(&field, other, false);
    QTextCursor end(field.document());
    end.movePosition(QTextCursor::End);
    end.insertText(QStringLiteral("!"));
    FieldText::setText(&field, text, true);
    QCOMPARE(FieldText::text(*field.document()), text);
    field.undo();
    const QString edited = other + QLatin1Char('!');
    QCOMPARE(FieldText::text(*field.document()), edited);

    // Inserted in the middle of that text, in place of a selection.
    QTextCursor middle(field.document());
    middle.setPosition(2);
    middle.setPosition(8, QTextCursor::KeepAnchor);
    FieldText::insert(middle, text);
    const QString inserted = edited.left(2) + text + edited.mid(9);
    QCOMPARE(FieldText::text(*field.document()), inserted);
    field.undo();
    QCOMPARE(FieldText::text(*field.document()), edited);
    field.redo();
    QCOMPARE(FieldText::text(*field.document()), inserted);
}

void TestFieldText::handsOnARange_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");

    QTest::newRow("all") << 0 << -1;
    QTest::newRow("nothing") << 5 << 5;
    QTest::newRow("within a paragraph") << 1 << 3;
    QTest::newRow("up to a break") << 0 << 2;
    QTest::newRow("the break alone") << 2 << 3;
    QTest::newRow("across breaks") << 1 << 9;
    QTest::newRow("from a paragraph's start") << 3 << 11;
    QTest::newRow("past the end") << 4 << 1000;
}

// Part of the field's text, as what is copied from a selection: its breaks
// are the text's own. The range counts the field's positions, a break one.
void TestFieldText::handsOnARange()
{
    QFETCH(int, from);
    QFETCH(int, to);

    // Positions:        0 1 2    3 4 5   6 7 8      9 10 11
    const QString text = QStringLiteral("ab\r\ncd\u00A0\ref\u2029gh\u2028i");
    QTextEdit field;
    FieldText::setText(&field, text, false);
    // Each break is one position of the field's.
    const auto offset = [&](int position) {
        qsizetype at = 0;
        for (int p = 0; p < position && at < text.size(); ++p)
            at += text.mid(at, 2) == QLatin1String("\r\n") ? 2 : 1;
        return at;
    };
    const qsizetype start = offset(from);
    const qsizetype end = to < 0 ? text.size() : offset(to);
    QCOMPARE(FieldText::text(*field.document(), from, to), text.mid(start, end - start));
}

void TestFieldText::breaksNeverJoin_data()
{
    QTest::addColumn<QString>("text");
    // Field positions: the text from `from` to `to` is taken out, and the
    // insertion put in its place.
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<QString>("insertion");
    QTest::addColumn<QString>("expected");

    QTest::newRow("line feed pasted after a carriage return")
        << QStringLiteral("one\rtwo") << 4 << 4 << QStringLiteral("\nnew line")
        << QStringLiteral("one\r\r\nnew linetwo");
    QTest::newRow("line feed pasted at the end after a carriage return")
        << QStringLiteral("one\r") << 4 << 4 << QStringLiteral("\n") << QStringLiteral("one\r\r\n");
    QTest::newRow("all between a carriage return and a line feed deleted")
        << QStringLiteral("a\rb\nc") << 2 << 3 << QString() << QStringLiteral("a\r\r\nc");
    QTest::newRow("all between a carriage return and a later line feed deleted")
        << QStringLiteral("a\rb\nc\nd") << 2 << 5 << QString() << QStringLiteral("a\r\r\nd");
    QTest::newRow("carriage return pasted before a line feed")
        << QStringLiteral("one\ntwo") << 3 << 3 << QStringLiteral("\r") << QStringLiteral("one\r\r\ntwo");
    QTest::newRow("line feed after a carriage return and line feed stays")
        << QStringLiteral("one\r\ntwo") << 4 << 4 << QStringLiteral("\n") << QStringLiteral("one\r\n\ntwo");
    QTest::newRow("line feed after a paragraph separator stays")
        << QStringLiteral("one\u2029two") << 4 << 4 << QStringLiteral("\n") << QStringLiteral("one\u2029\ntwo");
    QTest::newRow("line feed after text stays")
        << QStringLiteral("one\rtwo") << 5 << 5 << QStringLiteral("\n") << QStringLiteral("one\rt\nwo");
    QTest::newRow("lines ending in a carriage return pasted over lines before a line feed")
        << QStringLiteral("a\r\nb\u2029c\nd") << 3 << 5 << QStringLiteral("x\ny\r")
        << QStringLiteral("a\r\nbx\ny\r\r\nd");
}

// Two breaks of the field's never come back as one: what is read back reads
// again as the same paragraphs, and again as the same text; read before the
// insertion, as what it will be, it is the same text.
void TestFieldText::breaksNeverJoin()
{
    QFETCH(QString, text);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QString, insertion);
    QFETCH(QString, expected);

    QTextEdit field;
    FieldText::setText(&field, text, false);
    QTextCursor cursor(field.document());
    cursor.setPosition(from);
    cursor.setPosition(to, QTextCursor::KeepAnchor);
    QCOMPARE(FieldText::textWithInsert(cursor, insertion), expected);
    FieldText::insert(cursor, insertion);
    QCOMPARE(FieldText::text(*field.document()), expected);

    QTextEdit again;
    FieldText::setText(&again, expected, false);
    QCOMPARE(again.document()->blockCount(), field.document()->blockCount());
    QCOMPARE(FieldText::text(*again.document()), expected);
}

void TestFieldText::otherProgramsGetLineFeeds_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    QTest::newRow("every break") << QStringLiteral("a\rb\u2029c\r\nd\u2028e\nf")
                                 << QStringLiteral("a\nb\nc\nd\ne\nf");
    QTest::newRow("breaks in a row") << QStringLiteral("\r\r\n\n\r") << QStringLiteral("\n\n\n\n");
    QTest::newRow("no-break spaces and tabs stay") << QStringLiteral("10\u00A0€\t20\u202F€")
                                                   << QStringLiteral("10\u00A0€\t20\u202F€");
    QTest::newRow("frame marks") << QStringLiteral("a\uFDD0b\uFDD1c") << QStringLiteral("a\nb\nc");
    QTest::newRow("empty") << QString() << QString();
}

void TestFieldText::otherProgramsGetLineFeeds()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(FieldText::withLineFeeds(text), expected);
}

// Text taken from a paragraph's start through the break after it leaves the
// break before it, at the start and at the end of a long text of mixed
// breaks, by Qt's own removal; undone, the text is as it was.
void TestFieldText::removalsFromAParagraphsStartKeepItsBreak()
{
    QString text;
    for (int i = 0; i < 2000; ++i)
        text += QStringLiteral("line %1").arg(i) + QLatin1String(i % 3 == 0 ? "\r\n" : i % 3 == 1 ? "\r" : "\n");
    QTextEdit field;
    FieldText::setText(&field, text, false);
    QTextCursor cursor(field.document());
    cursor.setPosition(7);
    cursor.setPosition(14, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    QString expected = text;
    expected.remove(8, 7);
    QCOMPARE(FieldText::text(*field.document()), expected);
    const int end = field.document()->characterCount() - 1;
    const QTextBlock last = field.document()->lastBlock().previous();
    cursor.setPosition(last.position());
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    expected.chop(QStringLiteral("line 1999\r").size());
    QCOMPARE(FieldText::text(*field.document()), expected);
    field.undo();
    field.undo();
    QCOMPARE(FieldText::text(*field.document()), text);
}

void TestFieldText::cellSelectionsReadCellByCell_data()
{
    // The cells where the selection starts and ends, as row and column.
    QTest::addColumn<QPoint>("anchor");
    QTest::addColumn<QPoint>("caret");
    QTest::addColumn<QString>("expected");

    QTest::newRow("all four") << QPoint(0, 0) << QPoint(1, 1) << QStringLiteral("a\r\r\nb\r\nc\n\nd");
    QTest::newRow("all four, backwards") << QPoint(1, 1) << QPoint(0, 0) << QStringLiteral("a\r\r\nb\r\nc\n\nd");
    QTest::newRow("a column") << QPoint(1, 1) << QPoint(0, 1) << QStringLiteral("b\r\nc\nd");
    QTest::newRow("a row") << QPoint(1, 0) << QPoint(1, 1) << QStringLiteral("\nd");
}

// The text of highlighted table cells is each cell's, in row order, each
// after the break that begins it, as a run from cell to cell reads: the
// cells' own breaks kept, and none two that would read again as one.
void TestFieldText::cellSelectionsReadCellByCell()
{
    QFETCH(QPoint, anchor);
    QFETCH(QPoint, caret);
    QFETCH(QString, expected);

    QTextEdit field;
    FieldText::setText(&field, QStringLiteral("top\nmid"), false);
    QTextCursor cursor(field.document());
    cursor.movePosition(QTextCursor::End);
    QTextTable *table = cursor.insertTable(2, 2);
    // A cell that ends in an empty paragraph begun by a carriage return,
    // before one that begins with the text's line feed.
    const QStringList cells{QStringLiteral("a\r"), QStringLiteral("b\r\nc"), QString(), QStringLiteral("d")};
    for (int at = 0; at < 4; ++at) {
        QTextCursor cell = table->cellAt(at / 2, at % 2).firstCursorPosition();
        FieldText::insert(cell, cells.at(at));
    }
    QTextCursor selection(field.document());
    selection.setPosition(table->cellAt(anchor.x(), anchor.y()).firstPosition());
    selection.setPosition(table->cellAt(caret.x(), caret.y()).firstPosition(), QTextCursor::KeepAnchor);
    QVERIFY(selection.hasComplexSelection());
    const QString selected = FieldText::selectedText(selection);
    QCOMPARE(selected, expected);

    QTextEdit again;
    FieldText::setText(&again, selected, false);
    QCOMPARE(FieldText::text(*again.document()), expected);
    const qsizetype breaks = expected.count(u'\r') + expected.count(u'\n') - expected.count(QLatin1String("\r\n"));
    QCOMPARE(again.document()->blockCount(), breaks + 1);
}

QTEST_MAIN(TestFieldText)
#include "tst_fieldtext.moc"
