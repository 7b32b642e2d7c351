/*
 * Reads mutated documents and checks that reading either succeeds or fails with a single alert. It
 * then checks that whatever was read can be walked, written, computed, cleaned and read back
 * unchanged. The sources are the fixture's small document and a demo document made with seed 11,
 * and Mutator uses a fixed seed. The rows are therefore the same on every run: 60 rounds × 2
 * sources × 7 mutations = 840. Each mutation cuts, garbles or rewrites attributes and rows, or
 * points row links and parent ids at existing matrices to form cycles, shared matrices and lost
 * matrices.
 */
#include "consoleutilities.h"
#include "tst_xmlfixture.h"
#include "zivdocument.h"
#include "zivutilitiesmodel.h"

#include <QRandomGenerator>
#include <QRegularExpression>
#include <QtTest>

#include <exception>

namespace {

// Integers beyond 64 bits and at their limits, extreme and subnormal doubles, nan, inf, hex,
// empty, a lone minus, -2 and -3, and small and large whole numbers.
const QStringList OddValues{
    QStringLiteral("99999999999999999999"), QStringLiteral("-99999999999999999999"),
    QStringLiteral("9223372036854775807"), QStringLiteral("-9223372036854775808"),
    QStringLiteral("1e308"), QStringLiteral("-1e308"), QStringLiteral("1e-320"), QStringLiteral("nan"),
    QStringLiteral("inf"), QStringLiteral("0x10"), QStringLiteral("-"), QString(), QStringLiteral("3.7"),
    QStringLiteral("-2"), QStringLiteral("-3"), QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("49"),
    QStringLiteral("200"), QStringLiteral("====")};

// Characters that matter to the XML and to the numbers inside it.
const QString Noise = QStringLiteral("<>/\"'=&;- 0123456789.eE#abcxyz\t\n");

struct Mutator
{
    QRandomGenerator random;

    // Returns a value in [0, n). When n is zero or less it returns 0, so random.bounded is never
    // called with 0.
    qsizetype below(qsizetype n) { return qsizetype(random.bounded(quint32(std::max<qsizetype>(n, 1)))); }

    // Keeps a prefix of 0 to size - 1 characters, so the text is always shortened.
    QString truncated(const QString &text) { return text.left(below(text.size())); }

    QString flipped(QString text)
    {
        // Makes one to six changes, and positions may repeat.
        const int flips = 1 + int(below(6));
        for (int i = 0; i < flips; ++i)
            text[below(text.size())] = Noise[below(Noise.size())];
        return text;
    }

    // The span of every attribute, name and value.
    QList<QRegularExpressionMatch> attributes(const QString &text)
    {
        QList<QRegularExpressionMatch> found;
        // Group 1 is the name and group 2 the value. The leading space is part of the match.
        static const QRegularExpression pattern(QStringLiteral(" ([a-z_]+)=\"([^\"]*)\""));
        auto it = pattern.globalMatch(text);
        while (it.hasNext())
            found << it.next();
        return found;
    }

    QString withoutAttribute(QString text)
    {
        const auto found = attributes(text);
        const auto &match = found[below(found.size())];
        // Removes the whole match, including the leading space, so no double blank is left.
        return text.remove(match.capturedStart(), match.capturedLength());
    }

    QString withOddValue(QString text)
    {
        const auto found = attributes(text);
        const auto &match = found[below(found.size())];
        // Only group 2 is replaced, so the quotes stay in place.
        return text.replace(match.capturedStart(2), match.capturedLength(2), OddValues[below(OddValues.size())]);
    }

    // A random attribute of the name made to name a matrix of the text: row
    // links and parent ids redirected into circles, shared or lost matrices.
    QString withIdRedirected(QString text, const QString &attribute)
    {
        // The lazy [^>]*? keeps the id in the same tag as its matrix element.
        static const QRegularExpression matrixId(QStringLiteral(R"re(<(?:matrix|alternate_matrix) [^>]*? id="(-?[0-9]+)")re"));
        QStringList ids;
        auto it = matrixId.globalMatch(text);
        while (it.hasNext())
            ids << it.next().captured(1);
        // Not static, because the attribute name differs from call to call.
        const QRegularExpression pattern(QStringLiteral(" %1=\"([^\"]*)\"").arg(attribute));
        QList<QRegularExpressionMatch> found;
        auto at = pattern.globalMatch(text);
        while (at.hasNext())
            found << at.next();
        if (found.isEmpty() || ids.isEmpty())
            return text;
        const auto &match = found[below(found.size())];
        return text.replace(match.capturedStart(1), match.capturedLength(1), ids[below(ids.size())]);
    }

    // One element's text copied to another place between elements.
    QString withElementCopied(QString text)
    {
        static const QRegularExpression element(QStringLiteral(R"(<matrix_row [^>]*/>)"));
        QList<QRegularExpressionMatch> rows;
        auto it = element.globalMatch(text);
        while (it.hasNext())
            rows << it.next();
        // The copy and the target may be the same row. indexOf finds the first row with the
        // target's text, which may be an earlier duplicate.
        const QString copy = rows[below(rows.size())].captured(0);
        const QString target = rows[below(rows.size())].captured(0);
        const qsizetype at = text.indexOf(target);
        return text.insert(at, copy);
    }
};

// Walks down from the main matrix as the window's views do, through every
// submatrix and alternatives matrix. A link to nothing raises; a loop shows
// as more visits than there are matrices.
bool walkEnds(const ZIVDocument &doc)
{
    // Each matrix reached through a tree is visited once. More visits than matrices can therefore
    // only come from a shared or circular link, and the count also stops the loop.
    qint64 visits = 0;
    std::vector<qint64> pending{0};
    while (!pending.empty()) {
        if (++visits > doc.getNumberOfMatrices())
            return false;
        const ZIVMatrixPtr matrix = doc.getMatrix(pending.back());
        pending.pop_back();
        for (qint64 row = 0; row < matrix->getRowCount(); ++row) {
            // A row with a child is followed to the child, not to its alternatives matrix.
            if (matrix->hasChild(row))
                pending.push_back(matrix->getChild(row));
            else if (matrix->getItem(row)->alternatesMatrixExits())
                pending.push_back(matrix->getAlternativeMatrix(row)->getId());
        }
    }
    return true;
}

} // namespace

class TestFuzzReader : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void mutatedDocuments_data();
    void mutatedDocuments();

private:
    QStringList m_sources;
};

void TestFuzzReader::initTestCase()
{
    ZIVUtilities::initialize();
    QRandomGenerator random(11);
    ZIVDocument sample;
    sample.createDemoData(3, random);
    m_sources << XmlFixture::smallDocument()->getXMLData() << sample.getXMLData();
}

void TestFuzzReader::mutatedDocuments_data()
{
    QTest::addColumn<QString>("text");

    Mutator mutate{QRandomGenerator(20240307)};
    for (int round = 0; round < 60; ++round) {
        for (int s = 0; s < m_sources.size(); ++s) {
            const QString &source = m_sources[s];
            QTest::addRow("truncated %d/%d", s, round) << mutate.truncated(source);
            QTest::addRow("characters changed %d/%d", s, round) << mutate.flipped(source);
            QTest::addRow("attribute removed %d/%d", s, round) << mutate.withoutAttribute(source);
            QTest::addRow("odd value %d/%d", s, round) << mutate.withOddValue(source);
            QTest::addRow("row copied %d/%d", s, round) << mutate.withElementCopied(source);
            QTest::addRow("row link redirected %d/%d", s, round)
                << mutate.withIdRedirected(source, QStringLiteral("item_child"));
            QTest::addRow("parent id redirected %d/%d", s, round)
                << mutate.withIdRedirected(source, QStringLiteral("parent_id"));
        }
    }
}

void TestFuzzReader::mutatedDocuments()
{
    QFETCH(QString, text);
    // Each row starts with empty console text.
    ConsoleUtilities::setConsoleText(QString());

    const XmlFixture::ReadResult read = XmlFixture::readText(text);
    QVERIFY(read.alerts <= 1);
    // The answer must be true exactly when no alert was raised.
    QCOMPARE(read.answer, read.alerts == 0);

    // Whatever was read is a document the program can work with: every
    // matrix hangs from the main matrix by one link, titles and climbs back
    // to it; it is written, checked, computed and cleaned without an error,
    // and what is written reads back whole.
    try {
        ZIVDocument &doc = *read.doc;
        QCOMPARE(XmlFixture::hierarchyFault(doc), QString());
        QCOMPARE(XmlFixture::titleExportClimbFault(doc), QString());
        // Written before the integrity tests, computation and orphan removal, so the round trip
        // checks the text as it was read.
        const QString written = doc.getXMLData();
        doc.integrityTests();
        for (const ZIVMatrixPtr &matrix : doc.getMatrixList()) {
            matrix->computeMatrix();
            matrix->integrityTests();
        }
        QVERIFY(walkEnds(doc));
        QVERIFY(XmlFixture::parentsLeadToMain(doc));
        doc.removeOrphans();
        // Orphan removal must keep the main matrix, id 0.
        QVERIFY(doc.hasMatrix(0));

        const XmlFixture::ReadResult again = XmlFixture::readText(written);
        QVERIFY(again.answer);
        QCOMPARE(again.alerts, 0);
        // The rewritten text must read back with no alert and write out identically.
        QCOMPARE(again.doc->getXMLData(), written);
    } catch (const std::exception &error) {
        QFAIL(error.what());
    }
}

QTEST_APPLESS_MAIN(TestFuzzReader)
#include "tst_fuzzreader.moc"
