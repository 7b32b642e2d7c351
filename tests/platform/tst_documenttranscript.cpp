#include "costlyhtml.h"
#include "documenttranscript.h"
#include "fragmentdocument.h"
#include "documentcomparison.h"
#include "styledpastes.h"
#include "tablenesting.h"

#include <QAbstractTextDocumentLayout>
#include <QRandomGenerator>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>
#include <QtTest>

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

} // namespace

class TestDocumentTranscript : public QObject
{
    Q_OBJECT

private slots:
    void readsBackAsWritten_data();
    void readsBackAsWritten();
    void deepTablesReadBackFitted_data();
    void deepTablesReadBackFitted();
    void damagedTranscriptsReadAsNothing_data();
    void damagedTranscriptsReadAsNothing();
    void everyChangedValueReadsSafely_data();
    void everyChangedValueReadsSafely();
    void claimsCostNoMoreThanTheirLength_data();
    void claimsCostNoMoreThanTheirLength();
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
}

// One value of the transcript, wherever it lies, changed to any of the values
// that name another thing (a format of another kind, a count, a depth): what
// is read back is no fragment, or some fragment that inserts and lays out,
// never a crash. A process gone wrong may write anything.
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
            QTextDocument field;
            field.setTextWidth(300);
            QTextCursor(&field).insertFragment(read);
            field.documentLayout()->documentSize();
            field.toHtml();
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

QTEST_MAIN(TestDocumentTranscript)
#include "tst_documenttranscript.moc"
