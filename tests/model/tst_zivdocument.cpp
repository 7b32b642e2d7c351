/*
 * Exercises the ZIVDocument registry of matrices and its list of alternatives through Qt Test
 * slots. Most cases build a Fixture: a main matrix whose row 0 is refined by a registered
 * submatrix and whose row 1 has an alternatives matrix, with one more alternatives matrix under
 * the submatrix's only row. Alternatives matrices are found by filtering getMatrixList on
 * isAlternativeMatrix, so each check of them covers both. initTestCase runs
 * ZIVUtilities::initialize before any case, and the footer case installs a FakeShell and clears it
 * again with install(nullptr), so documents built afterwards see no shell.
 */
#include "errors.h"
#include "shellservices.h"
#include "zivdocument.h"
#include "zivutilitiesmodel.h"

#include <QtTest>

#include <limits>

namespace {

// Stands in for the shell preferences: prefFooterText returns whatever footer holds at the moment
// of the call, so a test can change it after a document has read it.
class FakeShell : public ShellServices
{
public:
    QString footer;
    QString prefFooterText() const override { return footer; }
};

// A main matrix with two rows and three alternatives: row 0 refined by a
// submatrix with one row, row 1 by an alternatives matrix.
struct Fixture
{
    ZIVDocument doc;
    qint64 sub = 0;

    // Order matters: the alternatives A, B and C exist before either addAlternativeMatrix call, so
    // each alternatives matrix is filled with three rows. The submatrix is registered with parent
    // 0 and parent index 0 and only then linked through setChild on row 0, leaving four matrices
    // in the registry: 0, sub and two negative alternatives ids.
    Fixture()
    {
        auto main = doc.getMatrix(0);
        main->addItem(QStringLiteral("Cost"), doc.getNewID(), QString());
        main->addItem(QStringLiteral("Site"), doc.getNewID(), QString());
        // Index -1 appends a new alternative; a valid index renames that alternative instead, as
        // the rename case of alternativesStayInStep shows.
        doc.setRowInAlternativeMatrices(QStringLiteral("A"), -1);
        doc.setRowInAlternativeMatrices(QStringLiteral("B"), -1);
        doc.setRowInAlternativeMatrices(QStringLiteral("C"), -1);
        doc.addAlternativeMatrix(*main, 1);
        sub = doc.getNewID();
        doc.addMatrix(sub, std::make_shared<ZIVMatrix>(&doc, sub, 0, 0, QStringLiteral("Cost")));
        main->setChild(sub, 0);
        auto subMatrix = doc.getMatrix(sub);
        subMatrix->addItem(QStringLiteral("Build"), doc.getNewID(), QString());
        doc.addAlternativeMatrix(*subMatrix, 0);
    }

    // Returns the alternatives matrices in registry order, which is ascending by id; being a fresh
    // filter of getMatrixList, it reflects matrices added or removed since any earlier call.
    std::vector<ZIVMatrixPtr> alternativesMatrices() const
    {
        std::vector<ZIVMatrixPtr> list;
        for (const auto &m : doc.getMatrixList())
            if (m->isAlternativeMatrix())
                list.push_back(m);
        return list;
    }
};

} // namespace

class TestZIVDocument : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { ZIVUtilities::initialize(); }
    void newDocument();
    void footerComesFromPreferencesAtConstruction();
    void idCounterNeverWraps();
    void registry();
    void registryOrderIsStable();
    void matrixTitles();
    void lockMatricesReachesAlternatives();
    void addAlternativeMatrix();
    void alternativesStayInStep_data();
    void alternativesStayInStep();
    void renameKeepsEachMatrixNotes();
    void addAlternativeWithoutMatrices();
    void deleteOnlyAlternative();
    void moveAlternativeKeepsList();
    void alternativeOutOfRange();
    void removeOrphansOneLevelPerPass();
    void removeOrphansKeepsLinked();
};

// A fresh document holds only the main matrix, id 0, with -1 as parent id and parent index. nextId
// starts at 1 and getNewID advances it before returning, so the first id handed out is 2, then 3.
void TestZIVDocument::newDocument()
{
    ZIVDocument doc;
    QCOMPARE(doc.getNumberOfMatrices(), 1);
    const auto main = doc.getMatrix(0);
    QCOMPARE(main->getId(), 0);
    QCOMPARE(main->getMatrixName(), QStringLiteral("Main"));
    QCOMPARE(main->getParentId(), -1);
    QCOMPARE(main->getParentIndex(), -1);
    QCOMPARE(main->getRowCount(), 0);
    QCOMPARE(main->getDoc(), &doc);
    QCOMPARE(doc.nextId, 1);
    QCOMPARE(doc.getNewID(), 2);
    QCOMPARE(doc.getNewID(), 3);
    QVERIFY(doc.goal.isEmpty());
    QVERIFY(doc.alternatives.isEmpty());
    QVERIFY(doc.getFolderItem().isEmpty());
}

// The footer is read from the installed shell once, in the constructor: changing FakeShell::footer
// afterwards does not reach doc, and with no shell installed the footer is empty. install(nullptr)
// runs before the function returns because shell is a local.
void TestZIVDocument::footerComesFromPreferencesAtConstruction()
{
    FakeShell shell;
    shell.footer = QStringLiteral("Acme Corp.");
    ShellServices::install(&shell);
    ZIVDocument doc;
    shell.footer = QStringLiteral("changed later");
    QCOMPARE(doc.getFooterText(), QStringLiteral("Acme Corp."));
    ShellServices::install(nullptr);
    QVERIFY(ZIVDocument().getFooterText().isEmpty());
}

// Worked case: nextId at max-1 yields max; the next call would go past the largest qint64, so it
// raises OutOfBoundsException and leaves nextId at max instead of wrapping to a negative id.
void TestZIVDocument::idCounterNeverWraps()
{
    ZIVDocument doc;
    doc.nextId = std::numeric_limits<qint64>::max() - 1;
    QCOMPARE(doc.getNewID(), std::numeric_limits<qint64>::max());
    QVERIFY_THROWS_EXCEPTION(OutOfBoundsException, doc.getNewID());
    QCOMPARE(doc.nextId, std::numeric_limits<qint64>::max());
}

// Unknown ids raise KeyNotFoundException in getMatrix and lookupMatrix, while deleteMatrix ignores
// both the main matrix and unknown ids. A second addMatrix under id 5 replaces the first entry
// instead of adding one, so the count stays at 2.
void TestZIVDocument::registry()
{
    ZIVDocument doc;
    QVERIFY_THROWS_EXCEPTION(KeyNotFoundException, doc.getMatrix(5));
    QVERIFY_THROWS_EXCEPTION(KeyNotFoundException, doc.lookupMatrix(-5));
    QVERIFY(!doc.hasMatrix(5));
    doc.deleteMatrix(0);
    doc.deleteMatrix(42);
    QVERIFY(doc.hasMatrix(0));
    QCOMPARE(doc.getNumberOfMatrices(), 1);

    auto first = std::make_shared<ZIVMatrix>(&doc, 5, 0, 0, QStringLiteral("one"));
    auto second = std::make_shared<ZIVMatrix>(&doc, 5, 0, 0, QStringLiteral("two"));
    doc.addMatrix(5, first);
    doc.addMatrix(5, second);
    QCOMPARE(doc.getNumberOfMatrices(), 2);
    QCOMPARE(doc.getMatrix(5), second);
    QVERIFY(doc.isValidMatrixId(5));

    // getMatrixByIndex answers -1 for an index outside 0..count-1, whereas getMatrixID raises for
    // the same index.
    QCOMPARE(doc.getMatrixByIndex(-1), -1);
    QCOMPARE(doc.getMatrixByIndex(2), -1);
    QVERIFY(!doc.isValidMatrixIndex(2));
    QVERIFY_THROWS_EXCEPTION(OutOfBoundsException, doc.getMatrixID(2));

    // The list returned earlier keeps both entries after deleteMatrix, so a caller may hold it
    // while the registry changes.
    const auto handedOut = doc.getMatrixList();
    doc.deleteMatrix(5);
    QCOMPARE(handedOut.size(), std::size_t(2));
    QCOMPARE(doc.getNumberOfMatrices(), 1);
}

// Whatever the insertion order, index positions follow ascending id: adding 7, -3, 2 and -9 next
// to the main matrix 0 gives -9, -3, 0, 2, 7, and getMatrixList uses the same order as
// getMatrixID.
void TestZIVDocument::registryOrderIsStable()
{
    ZIVDocument doc;
    for (qint64 id : {7, -3, 2, -9})
        doc.addMatrix(id, std::make_shared<ZIVMatrix>(&doc, id, 0, 0, QString::number(id)));
    const auto list = doc.getMatrixList();
    QList<qint64> ids;
    for (qint64 i = 0; i < doc.getNumberOfMatrices(); ++i) {
        ids.append(doc.getMatrixID(i));
        QCOMPARE(list[std::size_t(i)]->getId(), doc.getMatrixByIndex(i));
    }
    QCOMPARE(ids, (QList<qint64>{-9, -3, 0, 2, 7}));
}

// Titles: null gives an empty string, a criteria matrix its own name, and an alternatives matrix
// its parent matrix's name, then " : ", its row name and " (Alternatives)".
void TestZIVDocument::matrixTitles()
{
    Fixture f;
    QCOMPARE(f.doc.getMatrixTitle(nullptr), QString());
    QCOMPARE(f.doc.getMatrixTitle(f.doc.getMatrix(0).get()), QStringLiteral("Main"));
    QCOMPARE(f.doc.getMatrixTitle(f.doc.getMatrix(f.sub).get()), QStringLiteral("Cost"));
    const auto main = f.doc.getMatrix(0);
    QCOMPARE(f.doc.getMatrixTitle(main->getAlternativeMatrix(1).get()),
             QStringLiteral("Main : Site (Alternatives)"));
    const auto sub = f.doc.getMatrix(f.sub);
    QCOMPARE(f.doc.getMatrixTitle(sub->getAlternativeMatrix(0).get()),
             QStringLiteral("Cost : Build (Alternatives)"));
}

// lockMatrices sets or clears the lock on every registered matrix, the two alternatives matrices
// included.
void TestZIVDocument::lockMatricesReachesAlternatives()
{
    Fixture f;
    f.doc.lockMatrices(true);
    for (const auto &m : f.doc.getMatrixList())
        QVERIFY(m->isLocked());
    f.doc.lockMatrices(false);
    for (const auto &m : f.doc.getMatrixList())
        QVERIFY(!m->isLocked());
}

void TestZIVDocument::addAlternativeMatrix()
{
    Fixture f;
    auto main = f.doc.getMatrix(0);
    main->addItem(QStringLiteral("Staff"), f.doc.getNewID(), QString());
    // Worked ids: if nextId is n before the call, the matrix takes -(n+1) and its three rows n+2
    // to n+4, leaving nextId at n+4, hence the check against -nextId + 3.
    auto alt = f.doc.addAlternativeMatrix(*main, 2);
    QVERIFY(alt->getId() < 0);
    QCOMPARE(alt->getId(), -f.doc.nextId + 3); // the id came before the three rows' ids
    QCOMPARE(alt->getParentId(), 0);
    // The parent index is 0 although the row is 2; the row reaches this matrix through its item's
    // alternateMatrix instead.
    QCOMPARE(alt->getParentIndex(), 0);
    QCOMPARE(alt->getMatrixName(), QStringLiteral("Staff"));
    QCOMPARE(alt->getRowCount(), 3);
    QCOMPARE(alt->getName(2), QStringLiteral("C"));
    QCOMPARE(main->getItem(2)->alternateMatrix, alt->getId());
    QCOMPARE(f.doc.getMatrix(alt->getId()), alt);

    // A criteria matrix is never filled with alternatives.
    ZIVMatrix criteria(&f.doc, 40, 0, 0, QStringLiteral("c"));
    f.doc.populateAlternativeMatrix(criteria);
    QCOMPARE(criteria.getRowCount(), 0);
}

// Each operation is applied once to the document; expected is the alternatives list and the row
// names every alternatives matrix must show afterwards.
void TestZIVDocument::alternativesStayInStep_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("add") << "add" << QStringList{"A", "B", "C", "D"};
    QTest::newRow("rename") << "rename" << QStringList{"A", "Bee", "C"};
    QTest::newRow("delete") << "delete" << QStringList{"A", "C"};
    QTest::newRow("move") << "move" << QStringList{"B", "C", "A"};
}

void TestZIVDocument::alternativesStayInStep()
{
    QFETCH(QString, operation);
    QFETCH(QStringList, expected);
    Fixture f;
    for (const auto &m : f.alternativesMatrices())
        m->setValue(0, 1, 7); // A over B in every alternatives matrix

    if (operation == "add") {
        f.doc.setRowInAlternativeMatrices(QStringLiteral("D"), -1);
    } else if (operation == "rename") {
        f.doc.setRowInAlternativeMatrices(QStringLiteral("Bee"), 1);
    } else if (operation == "delete") {
        f.doc.deleteAlternativeRow(1);
    } else {
        // moveAlternativeRow reorders only the matrices' rows; the document's list is set
        // separately through updateAlternatives, as moveAlternativeKeepsList shows.
        f.doc.moveAlternativeRow(0, 2);
        f.doc.updateAlternatives({QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("A")});
    }

    QCOMPARE(f.doc.alternatives, expected);
    QSet<qint64> rowIds;
    for (const auto &m : f.alternativesMatrices()) {
        QCOMPARE(m->getRowCount(), expected.size());
        for (int r = 0; r < expected.size(); ++r) {
            QCOMPARE(m->getName(r), expected[r]);
            rowIds.insert(m->getItemID(r));
        }
        // The A-B judgement must follow the rows wherever they move; after delete B is gone,
        // indexOf gives -1 and the check is skipped.
        const qint64 a = expected.indexOf("A");
        const qint64 b = expected.indexOf(operation == "rename" ? "Bee" : "B");
        if (b >= 0)
            QCOMPARE(m->getValue(a, b), 7.0);
    }
    // Every row of every alternatives matrix has an id of its own.
    QCOMPARE(rowIds.size(), qsizetype(2 * expected.size()));
}

// Renaming alternative 1 rewrites that row's name in both alternatives matrices but keeps the
// notes each matrix holds for it.
void TestZIVDocument::renameKeepsEachMatrixNotes()
{
    Fixture f;
    const auto alts = f.alternativesMatrices();
    alts[0]->setNotes(1, QStringLiteral("first"));
    alts[1]->setNotes(1, QStringLiteral("second"));
    f.doc.setRowInAlternativeMatrices(QStringLiteral("Bee"), 1);
    QCOMPARE(alts[0]->getNotes(1), QStringLiteral("first"));
    QCOMPARE(alts[1]->getNotes(1), QStringLiteral("second"));
}

// With no alternatives matrix in the registry, adding an alternative only extends the list and
// creates no matrix.
void TestZIVDocument::addAlternativeWithoutMatrices()
{
    ZIVDocument doc;
    doc.setRowInAlternativeMatrices(QStringLiteral("Only"), -1);
    QCOMPARE(doc.alternatives, QStringList{QStringLiteral("Only")});
    QCOMPARE(doc.getNumberOfMatrices(), 1);
}

// Removing the last alternative empties the alternatives matrix; its grid size then reads -1, one
// less than the zero row count, as it does for any row count.
void TestZIVDocument::deleteOnlyAlternative()
{
    ZIVDocument doc;
    auto main = doc.getMatrix(0);
    main->addItem(QStringLiteral("a"), doc.getNewID(), QString());
    doc.setRowInAlternativeMatrices(QStringLiteral("X"), -1);
    auto alt = doc.addAlternativeMatrix(*main, 0);
    doc.deleteAlternativeRow(0);
    QVERIFY(doc.alternatives.isEmpty());
    QCOMPARE(alt->getRowCount(), 0);
    QCOMPARE(alt->getGrid().size(), -1);
}

void TestZIVDocument::moveAlternativeKeepsList()
{
    Fixture f;
    f.doc.moveAlternativeRow(2, 0);
    QCOMPARE(f.doc.alternatives, (QStringList{"A", "B", "C"}));
    QCOMPARE(f.alternativesMatrices()[0]->getName(0), QStringLiteral("C"));
}

// Index 3 is one past the three alternatives; both calls raise without changing the list or any
// matrix.
void TestZIVDocument::alternativeOutOfRange()
{
    Fixture f;
    QVERIFY_THROWS_EXCEPTION(OutOfBoundsException, f.doc.deleteAlternativeRow(3));
    QVERIFY_THROWS_EXCEPTION(OutOfBoundsException, f.doc.setRowInAlternativeMatrices("x", 3));
    QCOMPARE(f.doc.alternatives, (QStringList{"A", "B", "C"}));
    for (const auto &m : f.alternativesMatrices())
        QCOMPARE(m->getRowCount(), 3);
}

// Builds a branch three levels deep below main row 0: sub, its row Deeper refined by the matrix
// deeper, and deeper's alternatives matrix deepest, plus sub's own alternatives matrix. Once row 0
// is unlinked, a single removeOrphans call must remove all four, leaving only main and row 1's
// alternatives matrix.
void TestZIVDocument::removeOrphansOneLevelPerPass()
{
    Fixture f;
    // Unlink the submatrix: it, and everything below it, must go.
    auto main = f.doc.getMatrix(0);
    auto sub = f.doc.getMatrix(f.sub);
    const qint64 subAlt = sub->getItem(0)->alternateMatrix;
    sub->addItem(QStringLiteral("Deeper"), f.doc.getNewID(), QString());
    const qint64 deeper = f.doc.getNewID();
    f.doc.addMatrix(deeper, std::make_shared<ZIVMatrix>(&f.doc, deeper, f.sub, 1, QStringLiteral("Deeper")));
    sub->setChild(deeper, 1);
    auto deeperMatrix = f.doc.getMatrix(deeper);
    deeperMatrix->addItem(QStringLiteral("x"), f.doc.getNewID(), QString());
    const qint64 deepest = f.doc.addAlternativeMatrix(*deeperMatrix, 0)->getId();
    // Drops row 0's link to sub; kept is read afterwards to show row 1's alternatives link is
    // untouched.
    main->deleteChild(0);
    const qint64 kept = main->getItem(1)->alternateMatrix;

    f.doc.removeOrphans();
    QVERIFY(!f.doc.hasMatrix(f.sub));
    QVERIFY(!f.doc.hasMatrix(subAlt));
    QVERIFY(!f.doc.hasMatrix(deeper));
    QVERIFY(!f.doc.hasMatrix(deepest));
    QVERIFY(f.doc.hasMatrix(0));
    QVERIFY(f.doc.hasMatrix(kept));
    QCOMPARE(f.doc.getNumberOfMatrices(), 2);
}

void TestZIVDocument::removeOrphansKeepsLinked()
{
    // With every matrix linked from a row of a registered parent, removeOrphans removes nothing.
    Fixture f;
    const qint64 before = f.doc.getNumberOfMatrices();
    f.doc.removeOrphans();
    QCOMPARE(f.doc.getNumberOfMatrices(), before);

    // A matrix linked only by its own rows is an orphan all the same.
    ZIVDocument doc;
    const qint64 self = doc.getNewID();
    auto loop = std::make_shared<ZIVMatrix>(&doc, self, 0, 0, QStringLiteral("loop"));
    doc.addMatrix(self, loop);
    loop->addItem(QStringLiteral("r"), doc.getNewID(), QString());
    // The matrix's only row points at the matrix itself and main has no rows, so no other matrix
    // links to it.
    loop->setChild(self, 0);
    doc.removeOrphans();
    QVERIFY(!doc.hasMatrix(self));
    QCOMPARE(doc.getNumberOfMatrices(), 1);
}

// Builds main() for the slots without creating a QApplication.
QTEST_APPLESS_MAIN(TestZIVDocument)
#include "tst_zivdocument.moc"
