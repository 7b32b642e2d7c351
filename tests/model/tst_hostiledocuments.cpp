#include "scripteddialogs.h"
#include "testfiles.h"
#include "xmlelementreader.h"
#include "zivdocument.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>

#include <memory>

namespace {

const QString ReadingAlert = QStringLiteral("There was a problem in opening this file.");

// Far above what reading any of these takes, even on a loaded machine; what
// it catches is a reading that grows with the square of an element's size.
constexpr qint64 HangBoundMs = 20000;

QByteArray base64(const QString &text)
{
    return text.toUtf8().toBase64();
}

// A document as the writer lays it out: the goal, a main matrix with the
// name and two rows, the first named, its element carrying `extra` more
// attributes than its own; `after` goes after the main matrix.
QByteArray documentBytes(const QString &goal, const QString &mainName, const QString &rowName, int extra,
                         const QByteArray &after = QByteArray())
{
    QByteArray attributes;
    for (int i = 0; i < extra; ++i)
        attributes += " a" + QByteArray::number(i) + "=\"x\"";
    return R"(<?xml version="1.0"?><root><doc_settings next_id="9"/><global_data goal=")" + base64(goal)
           + R"(" alternatives="" footer_text=""/><matrix name=")" + base64(mainName)
           + R"(" id="0" parent_id="-1" parent_index="-1" locked="false")" + attributes
           + R"(><matrix_row item_child="5" item_id="2" item_name=")" + base64(rowName)
           + R"(" item_notes="" row_number="0" row_data="-1 3"/>)"
           + R"(<matrix_row item_child="0" item_id="6" item_name="U3BlZWQ=" item_notes="" row_number="1" row_data="-2 -1"/>)"
           + R"(</matrix>)" + after + "</root>";
}

QByteArray submatrix(qint64 id, int rows)
{
    QByteArray text = R"(<matrix name="U3Vi" id=")" + QByteArray::number(id) + R"(" parent_id="0" parent_index="0" locked="false">)";
    for (int r = 0; r < rows; ++r) {
        QByteArray cells;
        for (int c = 0; c < rows; ++c)
            cells += (c ? " " : "") + QByteArray(c == r ? "-1" : "0");
        text += R"(<matrix_row item_child="0" item_id=")" + QByteArray::number(10 + r) + R"(" item_name="" item_notes="" row_number=")"
                + QByteArray::number(r) + R"(" row_data=")" + cells + R"("/>)";
    }
    return text + "</matrix>";
}

} // namespace

// Documents made to hurt the reader: elements with very many attributes,
// texts of many megabytes, matrices that share an id. Each opens whole or is
// refused with the one reading alert, in a time that grows with the file.
class TestHostileDocuments : public QObject
{
    Q_OBJECT

private slots:
    void opensOrIsRefused_data();
    void opensOrIsRefused();
    void duplicateIdKeepsTheEarlierMatrix();
    void longValuesReadExactly();
    void longValuesReadAsTheParserReadsThem_data();
    void longValuesReadAsTheParserReadsThem();
    void longValuesKeepTheParsersRules_data();
    void longValuesKeepTheParsersRules();

private:
    QTemporaryDir m_dir;
};

void TestHostileDocuments::opensOrIsRefused_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("readable");
    // What must have been read: the main matrix's rows, the goal's length
    // and the main matrix's name's length.
    QTest::addColumn<qint64>("mainRows");
    QTest::addColumn<qint64>("goalLength");
    QTest::addColumn<qint64>("nameLength");

    const QString goal = QStringLiteral("Choose a car");
    const QString main = QStringLiteral("Main");
    const QString price = QStringLiteral("Price");
    for (const int count : {40000, 80000, 160000, 1000000})
        QTest::addRow("%d attributes", count) << documentBytes(goal, main, price, count) << false << qint64(0)
                                              << qint64(0) << qint64(4);
    // The main matrix's element has five attributes of its own.
    QTest::newRow("100 attributes, the most allowed")
        << documentBytes(goal, main, price, 95, submatrix(5, 1)) << true << qint64(2) << goal.size() << main.size();
    QTest::newRow("101 attributes") << documentBytes(goal, main, price, 96) << false << qint64(0) << qint64(0)
                                    << qint64(4);
    // Only attributes count: '=' in values, comments, instructions and
    // CDATA sections is text.
    const QString equalsSigns(5000, QLatin1Char('='));
    QByteArray comment = "<!-- " + equalsSigns.toLatin1() + " -->";
    QTest::newRow("signs inside values and comments")
        << documentBytes(goal, main, price, 0, comment + submatrix(5, 1) + "<?note " + equalsSigns.toLatin1() + "?>")
               .replace(R"(footer_text="")", R"(footer_text=")" + equalsSigns.toLatin1() + R"(")")
        << true << qint64(2) << goal.size() << main.size();
    QTest::newRow("many attributes after a comment")
        << documentBytes(goal, main, price, 0, comment + R"(<other )" + QByteArray(" b=\"1\"").repeated(1000) + "/>")
        << false << qint64(0) << qint64(0) << qint64(4);

    const qint64 megabytes = 8 * 1024 * 1024;
    const QString longText(megabytes, QLatin1Char('n'));
    QTest::newRow("8 MB matrix name") << documentBytes(goal, longText, price, 0, submatrix(5, 1)) << true << qint64(2)
                                      << goal.size() << megabytes;
    QTest::newRow("8 MB row name") << documentBytes(goal, main, longText, 0, submatrix(5, 1)) << true << qint64(2)
                                   << goal.size() << main.size();
    QTest::newRow("8 MB goal") << documentBytes(longText, main, price, 0, submatrix(5, 1)) << true << qint64(2)
                               << megabytes << main.size();

    QTest::newRow("two matrices with one id")
        << documentBytes(goal, main, price, 0, submatrix(5, 1) + submatrix(5, 3)) << false << qint64(2)
        << goal.size() << main.size();
}

void TestHostileDocuments::opensOrIsRefused()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, readable);
    QFETCH(qint64, mainRows);
    QFETCH(qint64, goalLength);
    QFETCH(qint64, nameLength);

    const QString path = m_dir.filePath(QStringLiteral("hostile.brvd"));
    QVERIFY(TestFiles::writeFile(path, bytes));
    ScriptedDialogs dialogs;
    QElapsedTimer clock;
    clock.start();
    auto doc = std::make_unique<ZIVDocument>(path);
    QVERIFY2(clock.elapsed() < HangBoundMs, qPrintable(QStringLiteral("%1 ms").arg(clock.elapsed())));

    QCOMPARE(doc->loadSucceeded(), readable);
    QCOMPARE(dialogs.count(ScriptedDialogs::Kind::Error), readable ? 0 : 1);
    if (!readable)
        QCOMPARE(dialogs.last(ScriptedDialogs::Kind::Error).message, ReadingAlert);
    QCOMPARE(doc->getMatrix(0)->getRowCount(), mainRows);
    QCOMPARE(doc->goal.size(), goalLength);
    QCOMPARE(doc->getMatrix(0)->getMatrixName().size(), nameLength);

    // Whatever was read is written back whole.
    ZIVDocument again;
    QVERIFY(again.parseData(doc->getXMLData()));
    QCOMPARE(again.goal, doc->goal);
    QCOMPARE(again.getMatrix(0)->getMatrixName(), doc->getMatrix(0)->getMatrixName());
    if (mainRows > 0)
        QCOMPARE(again.getMatrix(0)->getName(0), doc->getMatrix(0)->getName(0));
}

// The later of two matrices with one id is not read over the earlier: the
// reading stops there with the alert, and what came before stays.
void TestHostileDocuments::duplicateIdKeepsTheEarlierMatrix()
{
    ScriptedDialogs dialogs;
    ZIVDocument doc;
    QVERIFY(!doc.parseData(QString::fromLatin1(
        documentBytes(QString(), QStringLiteral("Main"), QStringLiteral("Price"), 0,
                      submatrix(5, 1) + submatrix(5, 3) + submatrix(7, 2)))));
    QCOMPARE(dialogs.count(ScriptedDialogs::Kind::Error), 1);
    QCOMPARE(doc.getNumberOfMatrices(), 2);
    QCOMPARE(doc.getMatrix(5)->getRowCount(), 1);
    QVERIFY(!doc.hasMatrix(7));
}

// Long values side by side, in one element and in the next, some broken
// into lines as the writer breaks them, read back character for character.
void TestHostileDocuments::longValuesReadExactly()
{
    ZIVDocument doc;
    doc.goal = QStringLiteral("goal ").repeated(40000);
    ZIVMatrix &main = *doc.getMatrix(0);
    main.setMatrixName(QStringLiteral("name \u00e9\U0001F600 ").repeated(30000));
    main.addItem(QStringLiteral("row one ").repeated(30000), doc.getNewID(), QStringLiteral("notes one ").repeated(30000));
    main.addItem(QStringLiteral("Short"), doc.getNewID(), QStringLiteral("notes two ").repeated(30000));
    main.setValue(0, 1, 3);
    const QString text = doc.getXMLData();

    ZIVDocument read;
    QVERIFY(read.parseData(text));
    QCOMPARE(read.goal, doc.goal);
    const ZIVMatrix &readMain = *read.getMatrix(0);
    QCOMPARE(readMain.getMatrixName(), main.getMatrixName());
    for (qint64 row = 0; row < 2; ++row) {
        QCOMPARE(readMain.getName(row), main.getName(row));
        QCOMPARE(readMain.getNotes(row), main.getNotes(row));
    }
    QCOMPARE(readMain.getValue(1, 0), 1.0 / 3.0);
    QCOMPARE(read.getXMLData(), text);
}

void TestHostileDocuments::longValuesReadAsTheParserReadsThem_data()
{
    QTest::addColumn<QString>("value");

    const QString line = QString(76, QLatin1Char('Q'));
    for (const QString &lineBreak : {QStringLiteral("&#10;"), QStringLiteral("\n"), QStringLiteral("\r\n"),
                                     QStringLiteral("\r"), QStringLiteral("\t")}) {
        QStringList lines(2000, line);
        QTest::addRow("lines broken by %s", qPrintable(QString(lineBreak).toUtf8().toPercentEncoding()))
            << lines.join(lineBreak);
    }
    QTest::newRow("one line") << QString(200000, QLatin1Char('/'));
}

// A long value is answered as the parser would have answered it, line
// breaks and all, in an element among others.
void TestHostileDocuments::longValuesReadAsTheParserReadsThem()
{
    QFETCH(QString, value);
    const QString text = QStringLiteral(R"(<root><a v="1"/><b w="2" v="%1" x="3"/><c v="%1"/></root>)").arg(value);

    QXmlStreamReader parser(text);
    QStringList expected;
    while (!parser.atEnd())
        if (parser.readNext() == QXmlStreamReader::StartElement)
            for (const char *name : {"v", "w", "x"})
                expected << parser.attributes().value(QLatin1StringView(name)).toString();
    QVERIFY(!parser.hasError());

    const QByteArray utf8 = text.toUtf8();
    XmlElementReader reader(utf8, 32, 100);
    QStringList read;
    QVERIFY(reader.readDocumentElement());
    for (const char *name : {"v", "w", "x"})
        read << reader.attribute(QLatin1StringView(name)).toString();
    while (reader.readNextChild(XmlElementReader::Children::ElementsOnly)) {
        for (const char *name : {"v", "w", "x"})
            read << reader.attribute(QLatin1StringView(name)).toString();
        reader.skipElement();
    }
    QVERIFY(reader.textSound());
    QCOMPARE(read.size(), expected.size());
    for (qsizetype i = 0; i < read.size(); ++i)
        QVERIFY2(read[i] == expected[i], qPrintable(QStringLiteral("attribute %1 differs").arg(i)));
}

void TestHostileDocuments::longValuesKeepTheParsersRules_data()
{
    QTest::addColumn<QByteArray>("value");

    const QByteArray base64(100000, 'A');
    QTest::newRow("unknown entity") << base64 + "&bogus;";
    QTest::newRow("raw angle bracket") << base64 + "<";
    QTest::newRow("repeated attribute") << base64 + R"(" name="TWFpbg==)";
}

// A long value is read by the same rules as a short one: what the parser
// refuses in it, or around it, is refused.
void TestHostileDocuments::longValuesKeepTheParsersRules()
{
    QFETCH(QByteArray, value);
    ScriptedDialogs dialogs;
    ZIVDocument doc;
    const QByteArray text = documentBytes(QString(), QStringLiteral("Main"), QStringLiteral("Price"), 0)
                                .replace(R"(<matrix name="TWFpbg==")", R"(<matrix name=")" + value + '"');
    QVERIFY(!doc.parseData(QString::fromLatin1(text)));
    QCOMPARE(dialogs.count(ScriptedDialogs::Kind::Error), 1);
    QCOMPARE(doc.getMatrix(0)->getRowCount(), 0);
}

QTEST_GUILESS_MAIN(TestHostileDocuments)
#include "tst_hostiledocuments.moc"
