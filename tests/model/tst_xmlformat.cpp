#include "documenttext.h"
#include "errors.h"
#include "modelfixture.h"
#include "scripteddialogs.h"
#include "shellservices.h"
#include "tst_xmlfixture.h"
#include "zivdocument.h"
#include "zivutilitiesmodel.h"

#include <QDir>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <limits>

using namespace XmlFixture;

namespace {

class FakeShell : public ShellServices
{
public:
    QString prefFooterText() const override { return QStringLiteral("Page footer"); }
};

const QString ReadingAlert = QStringLiteral("There was a problem in opening this file.");

QString attributeValue(const QString &text, const QString &attribute)
{
    const QRegularExpression pattern(attribute + QStringLiteral("=\"([^\"]*)\""));
    return pattern.match(text).captured(1);
}

// The fixture's text with one replacement made, which must be found.
QString smallTextWith(const QString &from, const QString &to)
{
    QString text = fixtureText(QStringLiteral("smalldocument.brvd"));
    if (!text.contains(from))
        qFatal("fixture text lacks %s", qPrintable(from));
    return text.replace(from, to);
}

// The reading answered false and showed the reading alert once, without an
// explanation.
void verifyReadingAlertOnce(const ReadResult &read)
{
    QVERIFY(!read.answer);
    QCOMPARE(read.alerts, 1);
    QCOMPARE(read.lastAlert, ReadingAlert);
    QCOMPARE(read.lastExplanation, QString());
}

} // namespace

class TestXmlFormat : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { ZIVUtilities::initialize(); }

    void newDocumentText();
    void smallDocumentText();
    void smallDocumentReadsBack();
    void writeReadWriteIsStable_data();
    void writeReadWriteIsStable();
    void readerTolerance_data();
    void readerTolerance();
    void lockedFlag_data();
    void lockedFlag();
    void integerAttributes_data();
    void integerAttributes();
    void missingAttributesReadAsZero();
    void readerErrors_data();
    void readerErrors();
    void linkCycleIsCut();
    void damagedDocuments_data();
    void damagedDocuments();
    void nothingToRead_data();
    void nothingToRead();
    void readerAddsToDocument();
    void missingSectionsKeepValues();
    void idCounterCoversIdsRead();
    void misdirectedLinks_data();
    void misdirectedLinks();
    void usedUpIdCounter_data();
    void usedUpIdCounter();
    void alternativesList_data();
    void alternativesList();
    void alternativesAgainstRows_data();
    void alternativesAgainstRows();
    void base64Wrap_data();
    void base64Wrap();
    void unlinkedMatrices();
    void cellTexts_data();
    void cellTexts();
    void wholeTextChecked_data();
    void wholeTextChecked();
    void decodeRow();

    void saveWritesTheText();
    void saveFailures_data();
    void saveFailures();
    void saveRaisesBeforeTouchingFile();
    void openFromFile();
    void openFailures_data();
    void openFailures();
    void openFileLargerThanMemory();
};

void TestXmlFormat::newDocumentText()
{
    FakeShell shell;
    ShellServices::install(&shell);
    const ZIVDocument doc;
    ShellServices::install(nullptr);
    QCOMPARE(doc.getXMLData(),
             QStringLiteral(R"(<?xml version="1.0"?><root><doc_settings next_id="1"/>)"
                            R"(<global_data goal="" alternatives="" footer_text="UGFnZSBmb290ZXI="/>)"
                            R"(<matrix name="TWFpbg==" id="0" parent_id="-1" parent_index="-1" locked="false"/></root>)"));
}

void TestXmlFormat::smallDocumentText()
{
    QCOMPARE(smallDocument()->getXMLData(), fixtureText(QStringLiteral("smalldocument.brvd")));
}

void TestXmlFormat::smallDocumentReadsBack()
{
    const ReadResult read = readText(fixtureText(QStringLiteral("smalldocument.brvd")));
    QVERIFY(read.answer);
    QCOMPARE(read.alerts, 0);
    QCOMPARE(ModelFixture::describe(*read.doc), ModelFixture::describe(*smallDocument()));
    QCOMPARE(read.doc->nextId, 9);
    QCOMPARE(read.doc->getFooterText(), QStringLiteral("Footer"));

    // The reciprocal comes back from its mirror, exactly, and the matrix
    // waits for its priorities to be computed again.
    const ZIVMatrixPtr main = read.doc->getMatrix(0);
    QCOMPARE(main->getValue(1, 0), 1.0 / 3.0);
    QVERIFY(main->isDirty());
    main->computeMatrix();
    QCOMPARE(main->getPriorityVector(0), 0.75);
    QCOMPARE(main->getPriorityVector(1), 0.25);
    QCOMPARE(main->getItem(0)->alternateMatrix, -3);
    QCOMPARE(read.doc->getMatrix(-7)->getName(1), QStringLiteral("Blue"));
}

void TestXmlFormat::writeReadWriteIsStable_data()
{
    QTest::addColumn<std::shared_ptr<ZIVDocument>>("doc");

    QTest::newRow("small") << std::shared_ptr<ZIVDocument>(smallDocument());
    QTest::newRow("three levels") << ModelFixture::sampleDocument();

    auto locked = ModelFixture::sampleDocument();
    locked->getMatrix(0)->setLocked(true);
    locked->getMatrixList().front()->setLocked(true);
    QTest::newRow("locked matrices") << locked;

    auto texts = std::shared_ptr<ZIVDocument>(smallDocument());
    texts->goal = QStringLiteral("Ziel: größer, schöner, \"besser\" & <billiger>\nzweite Zeile ") + QString(40, QChar(0x263A));
    texts->getMatrix(0)->updateItem(0, QStringLiteral("Preis €"), QStringLiteral("notes\r\nwith breaks\tand tabs"));
    texts->setFooterText(QString(120, QLatin1Char('x')));
    QTest::newRow("texts") << texts;

    auto uneven = std::shared_ptr<ZIVDocument>(smallDocument());
    uneven->getMatrix(0)->getGrid().data(0, 1) = 2.5;
    uneven->getMatrix(0)->getGrid().data(1, 0) = 1 / 2.5;
    uneven->getMatrix(-3)->getGrid().data(0, 1) = 1e6;
    uneven->getMatrix(-3)->getGrid().data(1, 0) = 1e-6;
    QTest::newRow("values no editing stores") << uneven;

    QTest::newRow("51 matrices of 50 rows") << std::shared_ptr<ZIVDocument>(largestDocument());

    auto deleted = ModelFixture::sampleDocument();
    deleted->getMatrix(0)->addItem(QStringLiteral("Looks"), deleted->getNewID(), QString());
    ModelFixture::addSubmatrix(*deleted, *deleted->getMatrix(0), 3);
    deleted->getMatrix(0)->deleteItem(1);
    QTest::newRow("after a row deletion") << deleted;

    for (const quint32 seed : {1u, 2u, 3u}) {
        QRandomGenerator random(seed);
        auto sample = std::make_shared<ZIVDocument>();
        sample->createDemoData(3, random);
        QTest::addRow("sample %u", seed) << sample;
    }
}

void TestXmlFormat::writeReadWriteIsStable()
{
    QFETCH(std::shared_ptr<ZIVDocument>, doc);
    const QString first = doc->getXMLData();
    const ReadResult read = readText(first);
    QVERIFY(read.answer);
    QCOMPARE(read.alerts, 0);
    QCOMPARE(read.doc->getXMLData(), first);
    QCOMPARE(ModelFixture::describe(*read.doc), ModelFixture::describe(*doc).replaceInStrings(
                                                    QRegularExpression(QStringLiteral("\n  priorities .*$")),
                                                    QStringLiteral("\n  (not computed)")));
    QCOMPARE(read.doc->goal, doc->goal);
    QCOMPARE(read.doc->getFooterText(), doc->getFooterText());
    QCOMPARE(read.doc->nextId, doc->nextId);
    // Every character of the text is ASCII.
    QCOMPARE(QString::fromLatin1(first.toLatin1()), first);
    QVERIFY(!first.contains(QRegularExpression(QStringLiteral("[^\\x20-\\x7e]"))));
}

void TestXmlFormat::readerTolerance_data()
{
    QTest::addColumn<QString>("text");

    const QString small = fixtureText(QStringLiteral("smalldocument.brvd"));
    QTest::newRow("as written") << small;
    QTest::newRow("declaration with encoding")
        << smallTextWith(QStringLiteral(R"(<?xml version="1.0"?>)"),
                         QStringLiteral(R"(<?xml version="1.0" encoding="UTF-8"?>)"));
    QTest::newRow("no declaration") << smallTextWith(QStringLiteral(R"(<?xml version="1.0"?>)"), QString());
    QTest::newRow("surrounding blanks") << QStringLiteral("\n\t  ") + small + QStringLiteral("  \r\n\n");
    QTest::newRow("other document element")
        << smallTextWith(QStringLiteral("<root>"), QStringLiteral("<document>"))
               .replace(QStringLiteral("</root>"), QStringLiteral("</document>"));
    QTest::newRow("letter case of names")
        << QString(small)
               .replace(QStringLiteral("<matrix "), QStringLiteral("<MATRIX "))
               .replace(QStringLiteral("</matrix>"), QStringLiteral("</MATRIX>"))
               .replace(QStringLiteral("matrix_row"), QStringLiteral("Matrix_Row"))
               .replace(QStringLiteral("alternate_matrix"), QStringLiteral("Alternate_MATRIX"))
               .replace(QStringLiteral("doc_settings"), QStringLiteral("DOC_SETTINGS"))
               .replace(QStringLiteral("global_data"), QStringLiteral("Global_Data"));
    QTest::newRow("indented") << QString(small)
                                     .replace(QStringLiteral("><"), QStringLiteral(">\n  <"));
    QTest::newRow("unknown elements skipped")
        << smallTextWith(QStringLiteral("<doc_settings"), QStringLiteral("<extra a=\"1\"><deeper/></extra><doc_settings"))
               .replace(QStringLiteral("<alternate_matrix name=\"UHJpY2U"),
                        QStringLiteral("<note/><alternate_matrix name=\"UHJpY2U"));
    QTest::newRow("wrapped names with CR LF")
        << smallTextWith(QStringLiteral(R"(item_name="UHJpY2U=")"), QStringLiteral(R"(item_name="UHJp&#13;&#10;Y2U=")"));
    QTest::newRow("a count of alternatives the names tell anyway")
        << smallTextWith(QStringLiteral("alternatives=\""), QStringLiteral("alternative_count=\"1\" alternatives=\""));
}

void TestXmlFormat::readerTolerance()
{
    QFETCH(QString, text);
    const ReadResult read = readText(text);
    QVERIFY(read.answer);
    QCOMPARE(read.alerts, 0);
    QCOMPARE(ModelFixture::describe(*read.doc), ModelFixture::describe(*smallDocument()));
    QCOMPARE(read.doc->goal, QStringLiteral("Choose a car"));
}

void TestXmlFormat::lockedFlag_data()
{
    QTest::addColumn<QString>("attribute");
    QTest::addColumn<bool>("locked");

    QTest::newRow("true") << R"(locked="true")" << true;
    QTest::newRow("TRUE") << R"(locked="TRUE")" << true;
    QTest::newRow("True") << R"(locked="True")" << true;
    QTest::newRow("false") << R"(locked="false")" << false;
    QTest::newRow("yes") << R"(locked="yes")" << false;
    QTest::newRow("1") << R"(locked="1")" << false;
    QTest::newRow("true with blank") << R"(locked="true ")" << false;
    QTest::newRow("missing") << QString() << false;
}

void TestXmlFormat::lockedFlag()
{
    QFETCH(QString, attribute);
    QFETCH(bool, locked);
    const ReadResult read = readText(documentXml(
        QStringLiteral(R"(<matrix name="" id="0" parent_id="-1" parent_index="-1" %1/>)").arg(attribute)));
    QVERIFY(read.answer);
    QCOMPARE(read.doc->getMatrix(0)->isLocked(), locked);
}

void TestXmlFormat::integerAttributes_data()
{
    QTest::addColumn<QString>("idText");
    QTest::addColumn<qint64>("id");

    QTest::newRow("plain") << "12" << qint64(12);
    QTest::newRow("fraction dropped") << "3.7" << qint64(3);
    QTest::newRow("negative fraction toward zero") << "-2.9" << qint64(-2);
    QTest::newRow("number then text") << "7abc" << qint64(7);
    QTest::newRow("text") << "abc" << qint64(0);
    QTest::newRow("empty") << "" << qint64(0);
    QTest::newRow("exponent") << "1e3" << qint64(1000);
    QTest::newRow("largest") << "9223372036854775807" << std::numeric_limits<qint64>::max();
}

void TestXmlFormat::integerAttributes()
{
    QFETCH(QString, idText);
    QFETCH(qint64, id);
    const ReadResult read = readText(documentXml(matrixXml(0, rowXml(0, QStringLiteral("-1")))
                                                     .replace(QStringLiteral("item_id=\"0\""),
                                                              QStringLiteral("item_id=\"%1\"").arg(idText))));
    // The largest id is read as it stands, and leaves the counter no id to
    // hand out, which the reading reports.
    QCOMPARE(read.answer, id != std::numeric_limits<qint64>::max());
    QCOMPARE(read.doc->getMatrix(0)->getItemID(0), id);
}

// A matrix element without its attributes reads each number as 0.
void TestXmlFormat::missingAttributesReadAsZero()
{
    const ReadResult missing = readText(documentXml(QStringLiteral("<matrix/>")));
    QVERIFY(missing.answer);
    QCOMPARE(missing.doc->getMatrix(0)->getParentId(), 0);
    QCOMPARE(missing.doc->getMatrix(0)->getParentIndex(), 0);
    QVERIFY(!missing.doc->getMatrix(0)->isLocked());
}

void TestXmlFormat::readerErrors_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<qint64>>("idsAfter");
    QTest::addColumn<qint64>("mainRowsAfter");

    const QString main = matrixXml(0, rowXml(0, QStringLiteral("-1")));
    const QList<qint64> justMain{0};

    QTest::newRow("malformed XML") << QStringLiteral("<root><matrix id=\"0\"></root>") << justMain << qint64(0);
    QTest::newRow("not XML at all") << QStringLiteral("hello") << justMain << qint64(0);
    QTest::newRow("comment inside a matrix")
        << documentXml(main + matrixXml(5, QStringLiteral("<!-- note -->") + rowXml(0, QStringLiteral("-1"))))
        << justMain << qint64(1);
    QTest::newRow("text inside a matrix")
        << documentXml(main + matrixXml(5, QStringLiteral("words"))) << justMain << qint64(1);
    QTest::newRow("row number beyond the rows")
        << documentXml(main + matrixXml(5, rowXml(2, QStringLiteral("-1 0")))) << justMain << qint64(1);
    QTest::newRow("negative row number")
        << documentXml(main + matrixXml(5, rowXml(-1, QStringLiteral("-1")))) << justMain << qint64(1);
    QTest::newRow("empty row data") << documentXml(main + matrixXml(5, rowXml(0, QString()))) << justMain
                                    << qint64(1);
    QTest::newRow("alternate row beyond the rows")
        << documentXml(main
                       + matrixXml(5, rowXml(0, QStringLiteral("-1"))
                                          + alternateXml(-9, 1, rowXml(0, QStringLiteral("-1")))))
        << justMain << qint64(1);
    QTest::newRow("alternatives inside alternatives")
        << documentXml(main
                       + matrixXml(5, rowXml(0, QStringLiteral("-1"))
                                          + alternateXml(-9, 0, rowXml(0, QStringLiteral("-1"))
                                                                    + alternateXml(-10, 0, QString()))))
        << justMain << qint64(1);
    QTest::newRow("alternatives matrix with a criteria id")
        << documentXml(main + matrixXml(5, rowXml(0, QStringLiteral("-1")) + alternateXml(0, 0, QString())))
        << justMain << qint64(1);
    QTest::newRow("id beyond 64 bits")
        << documentXml(main + matrixXml(5, QString()).replace(QStringLiteral("id=\"5\""),
                                                               QStringLiteral("id=\"9223372036854775808\"")))
        << justMain << qint64(1);
    QTest::newRow("row id beyond 64 bits")
        << documentXml(main + matrixXml(5, rowXml(0, QStringLiteral("-1"), 0, 0).replace(
                                               QStringLiteral("item_id=\"0\""),
                                               QStringLiteral("item_id=\"-99999999999999999999\""))))
        << justMain << qint64(1);
    QTest::newRow("counter beyond 64 bits")
        << QStringLiteral(R"(<root><doc_settings next_id="123456789012345678901234567890"/></root>)") << justMain
        << qint64(0);

    QStringList many(ZIVMatrix::MaxRowFields + 1, QStringLiteral("0"));
    many[0] = QStringLiteral("-1");
    QTest::newRow("row with too many judgements")
        << documentXml(main + matrixXml(5, rowXml(0, many.join(QLatin1Char(' '))))) << justMain << qint64(1);

    QString deep = QStringLiteral("<a>").repeated(200000) + QStringLiteral("</a>").repeated(200000);
    QTest::newRow("elements nested without end") << documentXml(main + deep) << justMain << qint64(0);
    QTest::newRow("document type declaration")
        << QStringLiteral(R"(<!DOCTYPE root [<!ENTITY row "<matrix_row row_number='0' row_data='-1'/>">]>)")
               + documentXml(matrixXml(0, QStringLiteral("&row;")))
        << justMain << qint64(0);

    QTest::newRow("link to a matrix not read")
        << documentXml(matrixXml(0, rowXml(0, QStringLiteral("-1"), 8))) << justMain << qint64(1);
    QTest::newRow("one submatrix linked twice")
        << documentXml(matrixXml(0, rowXml(0, QStringLiteral("-1 0"), 5) + rowXml(1, QStringLiteral("0 -1"), 5))
                       + matrixXml(5, QString()))
        << QList<qint64>{0, 5} << qint64(2);
    QTest::newRow("submatrix linking itself")
        << documentXml(matrixXml(0, rowXml(0, QStringLiteral("-1"), 5))
                       + matrixXml(5, rowXml(0, QStringLiteral("-1"), 5)))
        << QList<qint64>{0, 5} << qint64(1);
    QTest::newRow("parent id naming no matrix")
        << documentXml(matrixXml(0, rowXml(0, QStringLiteral("-1"), 5))
                       + matrixXml(5, QString()).replace(QStringLiteral("parent_id=\"0\""),
                                                         QStringLiteral("parent_id=\"99\"")))
        << QList<qint64>{0, 5} << qint64(1);
    QTest::newRow("parent ids in a circle")
        << documentXml(matrixXml(0, rowXml(0, QStringLiteral("-1"), 5))
                       + matrixXml(5, rowXml(0, QStringLiteral("-1"), 6))
                             .replace(QStringLiteral("parent_id=\"0\""), QStringLiteral("parent_id=\"6\""))
                       + matrixXml(6, QString()).replace(QStringLiteral("parent_id=\"0\""),
                                                         QStringLiteral("parent_id=\"6\"")))
        << QList<qint64>{0, 5, 6} << qint64(1);
    QTest::newRow("alternatives matrix naming another parent")
        << documentXml(matrixXml(0, rowXml(0, QStringLiteral("-1"))
                                        + alternateXml(-9, 0, rowXml(0, QStringLiteral("-1")))
                                              .replace(QStringLiteral("parent_id=\"0\""),
                                                       QStringLiteral("parent_id=\"-9\""))))
        << QList<qint64>{-9, 0} << qint64(1);
}

void TestXmlFormat::readerErrors()
{
    QFETCH(QString, text);
    QFETCH(QList<qint64>, idsAfter);
    QFETCH(qint64, mainRowsAfter);

    const ReadResult read = readText(text);
    verifyReadingAlertOnce(read);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(registeredIds(*read.doc), idsAfter);
    QCOMPARE(read.doc->getMatrix(0)->getRowCount(), mainRowsAfter);
    QVERIFY(parentsLeadToMain(*read.doc));
    QCOMPARE(hierarchyFault(*read.doc), QString());
    QCOMPARE(titleExportClimbFault(*read.doc), QString());

    // What is left is a tree whose every link is registered: it is written
    // and read back without complaint.
    QVERIFY(!read.doc->integrityTestsAlternativesLinkage());
    QCOMPARE(readBackFault(*read.doc), QString());
}

void TestXmlFormat::linkCycleIsCut()
{
    const ReadResult read = readText(fixtureText(QStringLiteral("linkcycle.brvd")));
    QVERIFY(!read.answer);
    QCOMPARE(read.alerts, 1);
    QCOMPARE(registeredIds(*read.doc), (QList<qint64>{0, 5, 6}));
    QCOMPARE(read.doc->getMatrix(0)->getChild(0), 5);
    QCOMPARE(read.doc->getMatrix(5)->getChild(0), 6);
    QCOMPARE(read.doc->getMatrix(6)->getChild(0), 0);
    QCOMPARE(read.doc->alternatives, QStringList{QStringLiteral("A")});

    // Walking down the hierarchy ends.
    qint64 id = 0;
    int steps = 0;
    while (read.doc->getMatrix(id)->getRowCount() > 0 && read.doc->getMatrix(id)->hasChild(0) && steps < 10) {
        id = read.doc->getMatrix(id)->getChild(0);
        ++steps;
    }
    QCOMPARE(steps, 2);
    read.doc->removeOrphans();
    QCOMPARE(registeredIds(*read.doc), (QList<qint64>{0, 5, 6}));
}

void TestXmlFormat::damagedDocuments_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("alert");
    QTest::addColumn<QList<qint64>>("idsAfter");

    const auto withParent = [](QString element, qint64 parentId) {
        return element.replace(QStringLiteral("parent_id=\"0\""), QStringLiteral("parent_id=\"%1\"").arg(parentId));
    };
    const QString oneRow = rowXml(0, QStringLiteral("-1"));
    const QString main = matrixXml(0, oneRow);

    // Two alternatives matrices for one row: the later takes the link, the
    // earlier is left linked by nothing, its parent id naming no matrix.
    QTest::newRow("stray alternatives matrix naming no parent")
        << documentXml(matrixXml(0, oneRow + withParent(alternateXml(-9, 0, oneRow), 77) + alternateXml(-10, 0, oneRow)))
        << false << QList<qint64>{-10, 0};
    QTest::newRow("alternatives matrix outside any matrix")
        << documentXml(main + withParent(matrixXml(-9, oneRow), 77)) << false << QList<qint64>{0};
    QTest::newRow("unlinked submatrix in a parent-id circle with its child")
        << documentXml(main + withParent(matrixXml(5, rowXml(0, QStringLiteral("-1"), 6)), 6)
                       + withParent(matrixXml(6, oneRow), 5))
        << false << QList<qint64>{0};
    QTest::newRow("unlinked chain of submatrices")
        << documentXml(main + matrixXml(5, rowXml(0, QStringLiteral("-1"), 6))
                       + withParent(matrixXml(6, rowXml(0, QStringLiteral("-1"), 7)), 5) + withParent(matrixXml(7, oneRow), 6))
        << false << QList<qint64>{0};
    QTest::newRow("matrices linking only each other")
        << documentXml(main + matrixXml(5, rowXml(0, QStringLiteral("-1"), 6))
                       + matrixXml(6, rowXml(0, QStringLiteral("-1"), 5)))
        << false << QList<qint64>{0};
    QTest::newRow("stale parent row renewed")
        << documentXml(matrixXml(0, rowXml(0, QStringLiteral("-1 0")) + rowXml(1, QStringLiteral("0 -1"), 5))
                       + matrixXml(5, oneRow))
        << false << QList<qint64>{0, 5};
    QTest::newRow("matrix linked from two rows")
        << documentXml(matrixXml(0, rowXml(0, QStringLiteral("-1 0"), 5) + rowXml(1, QStringLiteral("0 -1"), 5))
                       + matrixXml(5, oneRow))
        << true << QList<qint64>{0, 5};
    QTest::newRow("matrix linked from two matrices")
        << documentXml(matrixXml(0, rowXml(0, QStringLiteral("-1 0"), 5) + rowXml(1, QStringLiteral("0 -1"), 6))
                       + matrixXml(5, oneRow) + matrixXml(6, rowXml(0, QStringLiteral("-1"), 5)))
        << true << QList<qint64>{0, 5, 6};
    // Two matrices with one id: the reading ends at the later one, which
    // would otherwise replace the earlier unseen.
    QTest::newRow("two submatrices with one id")
        << documentXml(matrixXml(0, rowXml(0, QStringLiteral("-1"), 5)) + matrixXml(5, oneRow) + matrixXml(5, oneRow))
        << true << QList<qint64>{0, 5};
    QTest::newRow("two main matrices")
        << documentXml(main + matrixXml(0, rowXml(0, QStringLiteral("-1"), 5)) + matrixXml(5, oneRow))
        << true << QList<qint64>{0};
    QTest::newRow("two alternatives matrices with one id")
        << documentXml(matrixXml(0, rowXml(0, QStringLiteral("-1 0")) + rowXml(1, QStringLiteral("0 -1"))
                                        + alternateXml(-9, 0, oneRow) + alternateXml(-9, 1, oneRow)))
        << true << QList<qint64>{0};
    QTest::newRow("no main matrix")
        << documentXml(QStringLiteral("<other/>") + matrixXml(5, oneRow))
        << true << QList<qint64>{0};
    QTest::newRow("only settings, no main matrix")
        << QStringLiteral(R"(<root><doc_settings next_id="7"/></root>)") << true << QList<qint64>{0};
}

// Whatever the damage, the document left is one the window can show: every
// matrix hangs from the main matrix by one link, titles, and climbs back.
void TestXmlFormat::damagedDocuments()
{
    QFETCH(QString, text);
    QFETCH(bool, alert);
    QFETCH(QList<qint64>, idsAfter);

    const ReadResult read = readText(text);
    QCOMPARE(read.answer, !alert);
    QCOMPARE(read.alerts, alert ? 1 : 0);
    if (alert)
        QCOMPARE(read.lastAlert, ReadingAlert);
    QCOMPARE(registeredIds(*read.doc), idsAfter);
    QCOMPARE(hierarchyFault(*read.doc), QString());
    QCOMPARE(titleExportClimbFault(*read.doc), QString());

    const QString rewritten = read.doc->getXMLData();
    const ReadResult again = readText(rewritten);
    QVERIFY(again.answer);
    QCOMPARE(again.doc->getXMLData(), rewritten);
}

void TestXmlFormat::nothingToRead_data()
{
    QTest::addColumn<QString>("text");

    QTest::newRow("empty") << QString();
    QTest::newRow("blanks only") << QStringLiteral(" \t\r\n  ");
    QTest::newRow("document element without children") << QStringLiteral("<root/>");
    QTest::newRow("with declaration") << QStringLiteral(R"(<?xml version="1.0"?>  <root></root>)");
}

void TestXmlFormat::nothingToRead()
{
    QFETCH(QString, text);
    auto before = smallDocument();
    const QString expected = before->getXMLData();
    ScriptedDialogs dialogs;
    QVERIFY(before->parseData(text));
    QCOMPARE(dialogs.count(ScriptedDialogs::Kind::Error), 0);
    QCOMPARE(before->getXMLData(), expected);
}

void TestXmlFormat::readerAddsToDocument()
{
    auto doc = smallDocument();
    doc->addMatrix(30, std::make_shared<ZIVMatrix>(doc.get(), 30, 0, 1, QStringLiteral("kept")));
    ScriptedDialogs dialogs;
    QVERIFY(doc->parseData(documentXml(
        matrixXml(0, rowXml(0, QStringLiteral("-1 0"), 12) + rowXml(1, QStringLiteral("0 -1"), 30))
        + matrixXml(12, rowXml(0, QStringLiteral("-1"))))));
    QCOMPARE(dialogs.count(ScriptedDialogs::Kind::Error), 0);
    // The main matrix is replaced, and with it the links to the alternatives
    // matrices, which go; the matrix registered before and linked by the new
    // main matrix stays.
    QCOMPARE(registeredIds(*doc), (QList<qint64>{0, 12, 30}));
    QCOMPARE(doc->getMatrix(0)->getRowCount(), 2);
    QCOMPARE(doc->getMatrix(12)->getRowCount(), 1);
    QCOMPARE(doc->getMatrix(30)->getMatrixName(), QStringLiteral("kept"));
    QCOMPARE(doc->alternatives, (QStringList{QStringLiteral("Red"), QStringLiteral("Blue")}));
}

void TestXmlFormat::missingSectionsKeepValues()
{
    FakeShell shell;
    ShellServices::install(&shell);
    ZIVDocument doc;
    ShellServices::install(nullptr);
    doc.nextId = 40;
    ScriptedDialogs dialogs;
    QVERIFY(doc.parseData(QStringLiteral(R"(<root><matrix name="TWFpbg==" id="0"/></root>)")));
    QCOMPARE(doc.getFooterText(), QStringLiteral("Page footer"));
    QCOMPARE(doc.nextId, 40);
    QCOMPARE(doc.getMatrix(0)->getMatrixName(), QStringLiteral("Main"));
}

void TestXmlFormat::idCounterCoversIdsRead()
{
    const QString text = smallTextWith(QStringLiteral(R"(next_id="9")"), QStringLiteral(R"(next_id="1")"))
                             .replace(QStringLiteral(R"(item_id="8")"), QStringLiteral(R"(item_id="30")"));
    const ReadResult read = readText(text);
    QVERIFY(read.answer);
    QCOMPARE(read.doc->nextId, 30);
    QCOMPARE(read.doc->getNewID(), 31);

    const ReadResult negative = readText(QStringLiteral(R"(<root><doc_settings next_id="-50"/></root>)"));
    QCOMPARE(negative.doc->nextId, 1);

    const ReadResult alternativesId = readText(
        smallTextWith(QStringLiteral(R"(id="-7")"), QStringLiteral(R"(id="-77")")));
    QVERIFY(alternativesId.answer);
    QCOMPARE(alternativesId.doc->nextId, 77);
}

void TestXmlFormat::misdirectedLinks_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<qint64>>("idsAfter");
    QTest::addColumn<qint64>("mainAlternativesLinkAfter");

    const QString oneRow = rowXml(0, QStringLiteral("-1"));
    QTest::newRow("child -1, the 74-byte document")
        << fixtureText(QStringLiteral("misdirectedlink.brvd")) << QList<qint64>{0} << qint64(0);
    QTest::newRow("child naming the row's own alternatives matrix")
        << documentXml(matrixXml(0, rowXml(0, QStringLiteral("-1"), -9) + alternateXml(-9, 0, oneRow)))
        << QList<qint64>{-9, 0} << qint64(-9);
    QTest::newRow("child naming a matrix element with a negative id")
        << documentXml(matrixXml(0, rowXml(0, QStringLiteral("-1"), -5)) + matrixXml(-5, oneRow))
        << QList<qint64>{0} << qint64(0);
    QTest::newRow("child at the 64-bit limit below 0")
        << documentXml(matrixXml(0, rowXml(0, QStringLiteral("-1"), std::numeric_limits<qint64>::min())))
        << QList<qint64>{0} << qint64(0);
    QTest::newRow("child naming a submatrix not read")
        << documentXml(matrixXml(0, rowXml(0, QStringLiteral("-1"), 5))) << QList<qint64>{0} << qint64(0);
}

// A row link that names no matrix of its kind is cleared after reading with
// the reading alert, whatever it names; what is left is a hierarchy the
// window can walk, and it reads back without complaint.
void TestXmlFormat::misdirectedLinks()
{
    QFETCH(QString, text);
    QFETCH(QList<qint64>, idsAfter);
    QFETCH(qint64, mainAlternativesLinkAfter);

    const ReadResult read = readText(text);
    verifyReadingAlertOnce(read);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(registeredIds(*read.doc), idsAfter);
    const ZIVMatrix &main = *read.doc->getMatrix(0);
    QCOMPARE(main.getRowCount(), 1);
    QCOMPARE(main.getChild(0), 0);
    QCOMPARE(main.getItem(0)->alternateMatrix, mainAlternativesLinkAfter);
    QCOMPARE(hierarchyFault(*read.doc), QString());
    QCOMPARE(titleExportClimbFault(*read.doc), QString());

    QCOMPARE(readBackFault(*read.doc), QString());
}

void TestXmlFormat::usedUpIdCounter_data()
{
    constexpr qint64 Last = std::numeric_limits<qint64>::max();
    const QString last = QString::number(Last);
    const auto counter = [](const QString &value) {
        return smallTextWith(QStringLiteral(R"(next_id="9")"), QStringLiteral(R"(next_id="%1")").arg(value));
    };
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("alert");
    QTest::addColumn<qint64>("counterAfter");

    QTest::newRow("used up, the 68-byte document")
        << fixtureText(QStringLiteral("usedupcounter.brvd")) << true << qint64(1);
    QTest::newRow("used up, ids in use up to 9") << counter(last) << true << qint64(9);
    QTest::newRow("one id left") << counter(QString::number(Last - 1)) << false << Last - 1;
    QTest::newRow("below the largest id in use") << counter(QStringLiteral("3")) << false << qint64(9);
    QTest::newRow("used up, an id in use at the limit")
        << smallTextWith(QStringLiteral(R"(next_id="9")"), QStringLiteral(R"(next_id="%1")").arg(last))
               .replace(QStringLiteral(R"(item_id="8")"), QStringLiteral(R"(item_id="%1")").arg(last))
        << true << Last;
    // The counter is raised to that id, and the document's save writes it:
    // refused now as it would be on reopening.
    QTest::newRow("an id in use at the limit")
        << smallTextWith(QStringLiteral(R"(item_id="8")"), QStringLiteral(R"(item_id="%1")").arg(last)) << true
        << Last;
    QTest::newRow("a matrix id at the limit, negated")
        << smallTextWith(QStringLiteral(R"(id="-3")"), QStringLiteral(R"(id="-%1")").arg(last)) << true << Last;
}

// A counter read with no id left is refused: the reading alert, and the
// count starts again from the largest id in use. A low counter is raised to
// that id without a word; when an id in use stands at the end of the range,
// that leaves no id to hand out, and the counter is refused as well: the
// edits then refuse for want of ids.
void TestXmlFormat::usedUpIdCounter()
{
    QFETCH(QString, text);
    QFETCH(bool, alert);
    QFETCH(qint64, counterAfter);

    const ReadResult read = readText(text);
    QCOMPARE(read.answer, !alert);
    QCOMPARE(read.alerts, alert ? 1 : 0);
    if (alert)
        QCOMPARE(read.lastAlert, ReadingAlert);
    QCOMPARE(read.doc->nextId, counterAfter);
    QCOMPARE(read.doc->hasNewIDs(1), counterAfter != std::numeric_limits<qint64>::max());
    if (read.doc->hasNewIDs(1))
        QCOMPARE(read.doc->getNewID(), counterAfter + 1);
    else
        QVERIFY_THROWS_EXCEPTION(OutOfBoundsException, read.doc->getNewID());
}

// One unnamed alternative joins to the same empty value as none at all:
// with no alternatives matrix to carry its row, a count written after the
// names tells them apart. Every other document keeps the text it always had.
void TestXmlFormat::alternativesList_data()
{
    QTest::addColumn<QStringList>("written");
    QTest::addColumn<bool>("withMatrix");
    QTest::addColumn<QStringList>("read");
    QTest::addColumn<QString>("count");

    const QString a = QStringLiteral("A");
    const QString b = QStringLiteral("B");
    const QString c = QStringLiteral("C");
    QTest::newRow("three") << QStringList{a, b, c} << false << QStringList{a, b, c} << "";
    QTest::newRow("one") << QStringList{a} << false << QStringList{a} << "";
    QTest::newRow("none") << QStringList() << false << QStringList() << "";
    QTest::newRow("carriage return inside a name")
        << QStringList{QStringLiteral("A") + QChar(13) + QStringLiteral("B"), c} << false << QStringList{a, b, c}
        << "";
    QTest::newRow("empty names among others") << QStringList{QString(), b, QString()} << true
                                              << QStringList{QString(), b, QString()} << "";
    QTest::newRow("two unnamed alternatives") << QStringList{QString(), QString()} << false
                                              << QStringList{QString(), QString()} << "";
    QTest::newRow("one unnamed alternative") << QStringList{QString()} << true << QStringList{QString()} << "";
    QTest::newRow("one unnamed alternative, no matrix") << QStringList{QString()} << false << QStringList{QString()}
                                                        << "1";
}

void TestXmlFormat::alternativesList()
{
    QFETCH(QStringList, written);
    QFETCH(bool, withMatrix);
    QFETCH(QStringList, read);
    QFETCH(QString, count);

    ZIVDocument doc;
    doc.alternatives = written;
    if (withMatrix) {
        ZIVMatrix &main = *doc.getMatrix(0);
        main.addItem(QStringLiteral("Row"), doc.getNewID(), QString());
        doc.addAlternativeMatrix(main, 0);
    }
    const QString text = doc.getXMLData();
    QCOMPARE(DocumentText::fromBase64(attributeValue(text, QStringLiteral("alternatives"))),
             written.join(QChar(13)));
    QCOMPARE(text.contains(QStringLiteral("alternative_count")), !count.isEmpty());
    if (!count.isEmpty())
        QVERIFY(text.contains(QStringLiteral(R"( alternative_count="%1"/>)").arg(count)));
    const ReadResult result = readText(text);
    QVERIFY(result.answer);
    QCOMPARE(result.doc->alternatives, read);
}

namespace {

// Main has the rows P and Q, each with an alternatives matrix of the names,
// every pair judged.
std::unique_ptr<ZIVDocument> documentWithAlternatives(const QStringList &names)
{
    auto doc = std::make_unique<ZIVDocument>();
    doc->alternatives = names;
    ZIVMatrix &main = *doc->getMatrix(0);
    for (const QString &row : {QStringLiteral("P"), QStringLiteral("Q")}) {
        main.addItem(row, doc->getNewID(), QString());
        ZIVMatrix &alternatives = *doc->addAlternativeMatrix(main, main.getRowCount() - 1);
        for (qint64 r = 0; r < alternatives.getRowCount(); ++r)
            for (qint64 c = r + 1; c < alternatives.getRowCount(); ++c)
                alternatives.setValue(r, c, 2 + r + c);
    }
    return doc;
}

} // namespace

void TestXmlFormat::alternativesAgainstRows_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<int>("extraRows");
    QTest::addColumn<QString>("listWritten");
    QTest::addColumn<QStringList>("read");
    QTest::addColumn<bool>("alert");

    const QString a = QStringLiteral("A");
    const QString b = QStringLiteral("B");
    const QString cr = QString(QChar(13));
    const QString asWritten; // the list as the document writes it

    // A name with a line break, as earlier versions wrote it: the list
    // splits it, the rows keep it whole.
    QTest::newRow("line break in a name") << QStringList{a, QStringLiteral("Car\r\nBus")} << 0 << asWritten
                                          << QStringList{a, QStringLiteral("Car Bus")} << true;
    QTest::newRow("list agrees") << QStringList{a, b} << 0 << asWritten << QStringList{a, b} << false;
    QTest::newRow("list longer than the rows") << QStringList{a, b} << 0 << (a + cr + b + cr + QStringLiteral("C"))
                                               << QStringList{a, b} << true;
    QTest::newRow("list shorter than the rows") << QStringList{a, b} << 0 << a << QStringList{a, b} << true;
    QTest::newRow("empty list, named rows") << QStringList{a, b} << 0 << "" << QStringList{a, b} << true;
    QTest::newRow("empty list, one named row") << QStringList{a} << 0 << "" << QStringList{a} << true;
    QTest::newRow("empty list, one unnamed row") << QStringList{QString()} << 0 << asWritten
                                                 << QStringList{QString()} << false;
    // The alternatives matrices disagree among themselves: the count of the
    // list, when one of them has it, else the first one's.
    QTest::newRow("one matrix with a row too many") << QStringList{a, b} << 1 << asWritten << QStringList{a, b}
                                                    << true;
    QTest::newRow("matrices disagree, list with neither count")
        << QStringList{a, b} << 1 << a << QStringList{a, b, QStringLiteral("Extra")} << true;
}

// Entry r of the list names row r of every alternatives matrix; read
// otherwise, the list is made again from the rows, one line each, with the
// alert, and the document can be edited and written like any other.
void TestXmlFormat::alternativesAgainstRows()
{
    QFETCH(QStringList, names);
    QFETCH(int, extraRows);
    QFETCH(QString, listWritten);
    QFETCH(QStringList, read);
    QFETCH(bool, alert);

    const auto doc = documentWithAlternatives(names);
    const std::vector<ZIVMatrixPtr> matrices = doc->getMatrixList();
    const ZIVMatrixPtr first = *std::find_if(matrices.begin(), matrices.end(),
                                             [](const ZIVMatrixPtr &matrix) { return matrix->isAlternativeMatrix(); });
    for (int extra = 0; extra < extraRows; ++extra)
        first->addItem(QStringLiteral("Extra"), doc->getNewID(), QString());
    QString text = doc->getXMLData();
    if (!listWritten.isNull())
        text.replace(QRegularExpression(QStringLiteral(R"(alternatives="[^"]*")")),
                     QStringLiteral(R"(alternatives="%1")").arg(DocumentText::toBase64(listWritten, false)));

    const ReadResult result = readText(text);
    if (alert) {
        verifyReadingAlertOnce(result);
    } else {
        QVERIFY(result.answer);
        QCOMPARE(result.alerts, 0);
    }
    ZIVDocument &back = *result.doc;
    QCOMPARE(back.alternatives, read);
    QVERIFY(!back.integrityTests());
    QCOMPARE(hierarchyFault(back), QString());
    QSet<qint64> ids;
    for (const ZIVMatrixPtr &matrix : back.getMatrixList()) {
        for (qint64 row = 0; row < matrix->getRowCount(); ++row) {
            QVERIFY(matrix->getItem(row)->id <= back.nextId);
            QVERIFY2(!ids.contains(matrix->getItem(row)->id), "a row id given twice");
            ids.insert(matrix->getItem(row)->id);
        }
        if (!matrix->isAlternativeMatrix())
            continue;
        for (qint64 row = 0; row < read.size(); ++row)
            QCOMPARE(matrix->getName(row), read.at(row));
        // The rows kept keep their judgements; rows added have none.
        for (qint64 r = 0; r < read.size(); ++r)
            for (qint64 c = r + 1; c < read.size(); ++c)
                QCOMPARE(matrix->getValue(r, c), c < names.size() ? double(2 + r + c) : 0.0);
    }

    // Written again, it reads back the same without a word; and the last
    // alternative goes as any other.
    const QString again = back.getXMLData();
    const ReadResult reread = readText(again);
    QVERIFY(reread.answer);
    QCOMPARE(reread.alerts, 0);
    QCOMPARE(reread.doc->getXMLData(), again);
    while (!back.alternatives.isEmpty())
        back.deleteAlternativeRow(back.alternatives.size() - 1);
    QVERIFY(!back.integrityTests());
}

void TestXmlFormat::base64Wrap_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("lines");

    QTest::newRow("empty") << QString() << 0;
    QTest::newRow("1 byte") << QStringLiteral("x") << 1;
    QTest::newRow("57 bytes, one full line") << QString(57, QLatin1Char('a')) << 1;
    QTest::newRow("58 bytes") << QString(58, QLatin1Char('a')) << 2;
    QTest::newRow("114 bytes, two full lines") << QString(114, QLatin1Char('a')) << 2;
    QTest::newRow("115 bytes") << QString(115, QLatin1Char('a')) << 3;
    // 29 characters of two bytes each: 58 bytes.
    QTest::newRow("58 bytes of UTF-8") << QString(29, QChar(0x00E9)) << 2;
}

void TestXmlFormat::base64Wrap()
{
    QFETCH(QString, text);
    QFETCH(int, lines);

    ZIVDocument doc;
    doc.goal = text;
    doc.setFooterText(text);
    ZIVMatrix &main = *doc.getMatrix(0);
    main.addItem(text, 2, text);
    main.setMatrixName(text);
    const QString xml = doc.getXMLData();

    const QString expectedCode = QString::fromLatin1(text.toUtf8().toBase64());
    QStringList wrapped;
    for (qsizetype at = 0; at < expectedCode.size(); at += 76)
        wrapped << expectedCode.mid(at, 76);
    QCOMPARE(wrapped.size(), lines);
    const QString wrappedValue = wrapped.join(QStringLiteral("&#10;"));
    QCOMPARE(attributeValue(xml, QStringLiteral("goal")), wrappedValue);
    QCOMPARE(attributeValue(xml, QStringLiteral("item_name")), wrappedValue);
    // Notes, footer and matrix names stay on one line whatever their length.
    QCOMPARE(attributeValue(xml, QStringLiteral("item_notes")), expectedCode);
    QCOMPARE(attributeValue(xml, QStringLiteral("footer_text")), expectedCode);
    QCOMPARE(attributeValue(xml, QStringLiteral(" name")), expectedCode);

    const ReadResult read = readText(xml);
    QVERIFY(read.answer);
    QCOMPARE(read.doc->goal, text);
    QCOMPARE(read.doc->getMatrix(0)->getName(0), text);
    QCOMPARE(read.doc->getMatrix(0)->getNotes(0), text);
    QCOMPARE(read.doc->getMatrix(0)->getMatrixName(), text);
    QCOMPARE(read.doc->getFooterText(), text);
}

void TestXmlFormat::unlinkedMatrices()
{
    auto doc = smallDocument();
    // An alternatives matrix no row links is not written; a submatrix no row
    // links is, and is left out on reading, as no link reaches it.
    doc->addMatrix(-40, std::make_shared<ZIVMatrix>(doc.get(), -40, 0, 0, QStringLiteral("loose")));
    doc->addMatrix(41, std::make_shared<ZIVMatrix>(doc.get(), 41, 0, 0, QStringLiteral("loose")));
    const QString text = doc->getXMLData();
    QVERIFY(!text.contains(QStringLiteral("id=\"-40\"")));
    QVERIFY(text.contains(QStringLiteral("id=\"41\"")));
    const ReadResult read = readText(text);
    QVERIFY(read.answer);
    QCOMPARE(read.alerts, 0);
    QCOMPARE(registeredIds(*read.doc), (QList<qint64>{-7, -3, 0}));
}

void TestXmlFormat::cellTexts_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");

    QTest::newRow("diagonal") << -1.0 << "-1";
    QTest::newRow("no judgement") << 0.0 << "0";
    QTest::newRow("negative zero") << -0.0 << "0";
    QTest::newRow("equal") << 1.0 << "1";
    QTest::newRow("nine") << 9.0 << "9";
    QTest::newRow("reciprocal") << 1.0 / 3.0 << "-2";
    QTest::newRow("tiny reciprocal") << 1e-300 << "-2";
    QTest::newRow("a million, no exponent") << 1e6 << "1000000";
    QTest::newRow("beyond 64 bits, whole") << 1e20 << "100000000000000000000";
    QTest::newRow("fraction above one") << 2.5 << "2.5";
    QTest::newRow("negative fraction") << -0.125 << "-0.125";
    QTest::newRow("needs every digit") << 1.0 + 1.0 / 3.0 << "1.3333333333333333";
}

void TestXmlFormat::cellTexts()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(DocumentText::cellText(value), text);
    if (text != QLatin1String("-2"))
        QCOMPARE(DocumentText::readReal(text), value == 0.0 ? 0.0 : value);
}

void TestXmlFormat::wholeTextChecked_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("readable");

    // The document element is level 1 and the small document's main matrix
    // level 2; the reader takes elements down to level 32.
    const auto nested = [](int depth) {
        return QStringLiteral("<a>").repeated(depth) + QStringLiteral("</a>").repeated(depth);
    };
    const auto after = [](const QString &inside) {
        return smallTextWith(QStringLiteral("</root>"), inside + QStringLiteral("</root>"));
    };
    QTest::newRow("31 levels under the document element") << after(nested(31)) << true;
    QTest::newRow("32 levels under the document element") << after(nested(32)) << false;
    QTest::newRow("empty element on level 33")
        << after(nested(30).insert(90, QStringLiteral("<b><c/></b>"))) << false;
    QTest::newRow("siblings stay on their level")
        << after(QStringLiteral("<a><b/><b></b><b x=\"1\"/><b/></a>").repeated(40)) << true;
    QTest::newRow("tags inside comments, instructions and character data")
        << after(QStringLiteral("<!-- <a><a><a><a><a> --><?pi <a><a><a>?><a><![CDATA[<b><b><b><b><b>]]></a>")) << true;
    QTest::newRow("markup characters in quoted values")
        << after(QStringLiteral("<a x=\"/>\"><b y='>'><c z=\"a/>b\"><d/></c></b></a>")) << true;
    QTest::newRow("end tag misspelt at the very end")
        << smallTextWith(QStringLiteral("</root>"), QStringLiteral("</roots>")) << false;
    QTest::newRow("second document element")
        << smallTextWith(QStringLiteral("</root>"), QStringLiteral("</root><root/>")) << false;
    QTest::newRow("text cut short") << fixtureText(QStringLiteral("smalldocument.brvd")).chopped(3) << false;
    QTest::newRow("fault in a matrix, then in the text")
        << smallTextWith(QStringLiteral("</root>"), QStringLiteral("</roots>"))
               .replace(QStringLiteral("</alternate_matrix><alternate_matrix"),
                        QStringLiteral("</alternate_matrix><!-- cut --><alternate_matrix"))
        << false;
}

// A text is read as it is parsed, yet one that is not sound XML throughout,
// or nests too deep anywhere, is refused whole: nothing before the fault
// stays.
void TestXmlFormat::wholeTextChecked()
{
    QFETCH(QString, text);
    QFETCH(bool, readable);

    const ReadResult read = readText(text);
    QCOMPARE(read.answer, readable);
    QCOMPARE(read.alerts, readable ? 0 : 1);
    if (readable) {
        QCOMPARE(ModelFixture::describe(*read.doc), ModelFixture::describe(*smallDocument()));
        return;
    }
    QCOMPARE(read.lastAlert, ReadingAlert);
    QCOMPARE(registeredIds(*read.doc), QList<qint64>{0});
    QCOMPARE(read.doc->getMatrix(0)->getRowCount(), 0);
    QCOMPARE(read.doc->goal, QString());
    QCOMPARE(read.doc->alternatives, QStringList());
    QCOMPARE(read.doc->nextId, 1);
}

void TestXmlFormat::decodeRow()
{
    ZIVMatrix matrix(nullptr, 5, 0, 0, QStringLiteral("m"));
    matrix.setRowCount(3);
    matrix.decodeRow(QStringLiteral("1 4 -1 0.5"));
    QCOMPARE(matrix.getValue(1, 0), 4.0);
    QCOMPARE(matrix.getValue(1, 1), -1.0);
    QCOMPARE(matrix.getValue(1, 2), 0.5);
    QVERIFY_THROWS_EXCEPTION(OutOfBoundsException, matrix.decodeRow(QStringLiteral("3 1")));
    QVERIFY_THROWS_EXCEPTION(OutOfBoundsException, matrix.decodeRow(QStringLiteral("0 1 2 3 4")));
    QVERIFY_THROWS_EXCEPTION(OutOfBoundsException, matrix.decodeRow(QStringLiteral("99999999999999999999 1")));
}

void TestXmlFormat::saveWritesTheText()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("car.brvd"));
    QVERIFY(writeFile(path, QByteArray(5000, 'z')));
    auto doc = smallDocument();
    doc->setFile(path);
    ScriptedDialogs dialogs;
    QVERIFY(doc->save());
    QCOMPARE(dialogs.calls().size(), 0);
    // Exactly the text, no line ending added, the longer old contents gone.
    QCOMPARE(fileBytes(path), doc->getXMLData().toUtf8());
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("car.brvd")});
}

void TestXmlFormat::saveFailures_data()
{
    QTest::addColumn<QString>("relativePath");

    QTest::newRow("folder that does not exist") << "missing/car.brvd";
    QTest::newRow("a folder in the way") << "folder";
    QTest::newRow("no file") << "";
}

void TestXmlFormat::saveFailures()
{
    QFETCH(QString, relativePath);
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder")));
    QVERIFY(writeFile(dir.filePath(QStringLiteral("folder/keep")), "kept"));
    auto doc = smallDocument();
    doc->setFile(relativePath.isEmpty() ? QString() : dir.filePath(relativePath));
    ScriptedDialogs dialogs;
    QVERIFY(!doc->save());
    QCOMPARE(dialogs.count(ScriptedDialogs::Kind::Error), 1);
    QCOMPARE(dialogs.last(ScriptedDialogs::Kind::Error).message, QStringLiteral("Unable to save the file."));
    QCOMPARE(dialogs.last(ScriptedDialogs::Kind::Error).explanation, QString());
    QCOMPARE(fileBytes(dir.filePath(QStringLiteral("folder/keep"))), QByteArray("kept"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("folder")});
}

void TestXmlFormat::saveRaisesBeforeTouchingFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("car.brvd"));
    QVERIFY(writeFile(path, "old contents"));
    auto doc = smallDocument();
    doc->setFile(path);
    doc->getMatrix(0)->getItem(1)->alternateMatrix = -99;
    ScriptedDialogs dialogs;
    QVERIFY_THROWS_EXCEPTION(KeyNotFoundException, doc->save());
    QCOMPARE(dialogs.calls().size(), 0);
    QCOMPARE(fileBytes(path), QByteArray("old contents"));
}

void TestXmlFormat::openFromFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("car.brvd"));
    QVERIFY(writeFile(path, QByteArray("\xEF\xBB\xBF\r\n") + fixtureText(QStringLiteral("smalldocument.brvd")).toUtf8()));
    ScriptedDialogs dialogs;
    const ZIVDocument doc(path);
    QVERIFY(doc.loadSucceeded());
    QCOMPARE(dialogs.calls().size(), 0);
    QCOMPARE(doc.getFolderItem(), path);
    QCOMPARE(ModelFixture::describe(doc), ModelFixture::describe(*smallDocument()));
}

void TestXmlFormat::openFailures_data()
{
    QTest::addColumn<QString>("relativePath");
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<QList<qint64>>("idsAfter");

    QTest::newRow("no such file") << "gone.brvd" << QByteArray() << QList<qint64>{0};
    QTest::newRow("a folder") << "folder" << QByteArray() << QList<qint64>{0};
    QTest::newRow("not a document") << "bad.brvd" << QByteArray("<root><matrix") << QList<qint64>{0};
    const QByteArray partial = fixtureText(QStringLiteral("smalldocument.brvd"))
                                   .replace(QStringLiteral("row_number=\"1\" row_data=\"0 -1\"/></alternate_matrix><alternate_matrix"),
                                            QStringLiteral("row_number=\"1\" row_data=\"0 -1\"/></alternate_matrix><!-- cut --><alternate_matrix"))
                                   .toUtf8();
    QTest::newRow("fault in the main matrix") << "partial.brvd" << partial << QList<qint64>{0};
}

void TestXmlFormat::openFailures()
{
    QFETCH(QString, relativePath);
    QFETCH(QByteArray, contents);
    QFETCH(QList<qint64>, idsAfter);

    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder")));
    const QString path = dir.filePath(relativePath);
    if (!contents.isEmpty())
        QVERIFY(writeFile(path, contents));
    ScriptedDialogs dialogs;
    const ZIVDocument doc(path);
    QVERIFY(!doc.loadSucceeded());
    QCOMPARE(dialogs.count(ScriptedDialogs::Kind::Error), 1);
    QCOMPARE(dialogs.last(ScriptedDialogs::Kind::Error).message, ReadingAlert);
    QCOMPARE(registeredIds(doc), idsAfter);
    // The main matrix being read when the fault came is not registered, and
    // the alternatives matrix read inside it before the fault, which no link
    // reaches then, does not stay either.
    QCOMPARE(doc.getMatrix(0)->getRowCount(), 0);
    QCOMPARE(doc.getFolderItem(), path);
}

// A file that no buffer can hold is a failed read, not the end of the program.
void TestXmlFormat::openFileLargerThanMemory()
{
#ifdef BRV_SANITIZER_EXIT_STATUS
    // The sanitizers stop the program at an allocation past memory unless
    // told to answer null; only this test is told so, in a run of its own.
    if (!qEnvironmentVariable("ASAN_OPTIONS").split(u':').contains(QStringLiteral("allocator_may_return_null=1")))
        QSKIP("runs on its own, where an allocation past memory answers null");
#endif
    QFile overcommit(QStringLiteral("/proc/sys/vm/overcommit_memory"));
    if (!overcommit.open(QIODevice::ReadOnly) || overcommit.readAll().trimmed() == "1")
        QSKIP("the system may grant any allocation, and the read would then take hours");
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("huge.brvd"));
    QFile file(path);
    // Eight tebibytes, mostly a hole: far beyond the memory and swap of any
    // machine this runs on.
    if (!file.open(QIODevice::WriteOnly) || !file.write("<root>") || !file.resize(qint64(1) << 43))
        QSKIP("this file system holds no file that large");
    file.close();
    ScriptedDialogs dialogs;
    const ZIVDocument doc(path);
    QVERIFY(!doc.loadSucceeded());
    QCOMPARE(dialogs.count(ScriptedDialogs::Kind::Error), 1);
    QCOMPARE(dialogs.last(ScriptedDialogs::Kind::Error).message, ReadingAlert);
    QCOMPARE(registeredIds(doc), QList<qint64>{0});
}

QTEST_APPLESS_MAIN(TestXmlFormat)
#include "tst_xmlformat.moc"
