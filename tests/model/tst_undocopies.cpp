/*
 * Checks undo copies of matrices: UndoMatrixProxy snapshots one matrix, and getUndoAlternates
 * snapshots the alternatives matrices its rows link to. restore plays them back, the matrix first
 * and then each alternatives matrix looked up by its id. applyEdit makes one kind of edit on the
 * main matrix of the fixture's sample document and recomputes. The tests compare describe before
 * and after, compare restored computed values bit for bit against a fresh recomputation, and check
 * the fields a copy holds. The last tests cover replaceAlternativeMatrices, which puts copied
 * alternatives matrices and a name list back into a document.
 */
#include "errors.h"
#include "modelfixture.h"
#include "zivutilitiesmodel.h"

#include <QtTest>

#include <cstring>

using namespace ModelFixture;

// Kinds of edit applyEdit can make; Everything combines a delete, a judgement, a rename and
// locking.
enum class Edit { AddRow, DeleteMiddleRow, MoveRow, ChangeJudgements, ClearAll, Rename, Lock, Everything };
Q_DECLARE_METATYPE(Edit)

class TestUndoCopies : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void restoreUndoesEdits_data();
    void restoreUndoesEdits();
    void restoredValuesMatchRecomputation_data();
    void restoredValuesMatchRecomputation();
    void copyOfMarkedMatrixIsComputedOnRestore();
    void copyIsIndependentOfLaterChanges();
    void copyShape();
    void restoreAloneLeavesAlternativesEmpty();
    void restoreWithoutDocumentRaises();
    void undoAlternatesFollowRows();
    void undoAlternatesRaiseForUnregisteredLink();
    void replaceAlternativeMatricesRestoresAll();
    void replaceWithoutCopiesEmptiesButKeepsMatrices();
    void replaceKeepsNamesWithoutAlternativesMatrices();
    void replaceRaisesForUnregisteredCopy();
};

// The edits the window and the grid make, without their undo records.
static void applyEdit(ZIVDocument &doc, ZIVMatrix &main, Edit edit)
{
    switch (edit) {
    case Edit::AddRow:
        addRow(doc, main, QStringLiteral("Extra"));
        // The new last row also gets an alternatives matrix, which the restore has to remove
        // again.
        doc.addAlternativeMatrix(main, main.getRowCount() - 1);
        break;
    case Edit::DeleteMiddleRow:
        main.deleteItem(1);
        break;
    case Edit::MoveRow:
        main.moveRow(0, 2);
        break;
    case Edit::ChangeJudgements:
        main.setValue(0, 1, 9);
        main.setValue(1, 2, 0);
        // An alternatives matrix is changed as well, which only the alternates copies can undo.
        doc.lookupMatrix(main.getItem(2)->alternateMatrix)->setValue(0, 2, 8);
        break;
    case Edit::ClearAll:
        main.clear();
        break;
    case Edit::Rename:
        main.updateItemName(0, QStringLiteral("Cost"));
        main.setNotes(2, QStringLiteral("changed"));
        main.updateAltMatrixNames();
        break;
    case Edit::Lock:
        main.setLocked(true);
        // Locking reaches one alternatives matrix too.
        doc.lookupMatrix(main.getItem(1)->alternateMatrix)->setLocked(true);
        break;
    case Edit::Everything:
        main.deleteItem(1);
        main.setValue(0, 1, 2);
        main.updateItemName(1, QStringLiteral("Support"));
        main.updateAltMatrixNames();
        main.setLocked(true);
        doc.lookupMatrix(main.getItem(1)->alternateMatrix)->setLocked(true);
        break;
    }
    // Recomputing lets describe and the computed values reflect the edit.
    computeAll(doc);
}

static void restore(const UndoMatrixProxy &copy, const std::vector<ZIVUndoMatrixAlternateMatrix> &alternates,
                    ZIVDocument &doc, ZIVMatrix &matrix)
{
    // The matrix goes back first: its undo alone leaves empty matrices at its alternatives links
    // (see restoreAloneLeavesAlternativesEmpty), which the alternates copies then fill.
    copy.undo(matrix);
    for (const ZIVUndoMatrixAlternateMatrix &alternate : alternates)
        alternate.proxy().undo(*doc.lookupMatrix(alternate.id()));
}

void TestUndoCopies::initTestCase()
{
    ZIVUtilities::initialize();
}

void TestUndoCopies::restoreUndoesEdits_data()
{
    QTest::addColumn<Edit>("edit");
    QTest::newRow("added last row, with its alternatives matrix") << Edit::AddRow;
    QTest::newRow("deleted middle row") << Edit::DeleteMiddleRow;
    QTest::newRow("moved row") << Edit::MoveRow;
    QTest::newRow("changed judgements, also in an alternatives matrix") << Edit::ChangeJudgements;
    QTest::newRow("cleared all") << Edit::ClearAll;
    QTest::newRow("renamed row and notes") << Edit::Rename;
    QTest::newRow("locked everything") << Edit::Lock;
    QTest::newRow("deleted, judged, renamed, locked") << Edit::Everything;
}

void TestUndoCopies::restoreUndoesEdits()
{
    QFETCH(Edit, edit);
    const auto doc = sampleDocument();
    ZIVMatrix &main = *doc->getMatrix(0);
    const QStringList before = describe(*doc);
    // Both copies are taken before the edit; undoing edits that touch alternatives matrices needs
    // both.
    const UndoMatrixProxy copy(main);
    const auto alternates = main.getUndoAlternates();

    applyEdit(*doc, main, edit);
    // The edit must really change the description, or the restore check below would prove nothing.
    QVERIFY(describe(*doc) != before);
    restore(copy, alternates, *doc, main);
    QCOMPARE(describe(*doc), before);

    // Copies are not used up: a second restore changes nothing further.
    restore(copy, alternates, *doc, main);
    QCOMPARE(describe(*doc), before);
}

void TestUndoCopies::restoredValuesMatchRecomputation_data()
{
    // Uses the same eight edits as restoreUndoesEdits.
    restoreUndoesEdits_data();
}

// A restore puts the computed values back instead of computing them again;
// what the window, the file and the export show must not differ from a full
// recomputation in a single bit.
void TestUndoCopies::restoredValuesMatchRecomputation()
{
    QFETCH(Edit, edit);
    const auto doc = sampleDocument();
    ZIVMatrix &main = *doc->getMatrix(0);
    const UndoMatrixProxy copy(main);
    const auto alternates = main.getUndoAlternates();
    applyEdit(*doc, main, edit);
    restore(copy, alternates, *doc, main);

    for (const ZIVMatrixPtr &matrix : doc->getMatrixList()) {
        // A restore must leave every matrix marked as computed.
        QVERIFY(!matrix->isDirty());
        const auto restored = matrix->computedValues();
        // Marking it dirty forces computeMatrix to work the values out afresh.
        matrix->makeDirty();
        matrix->computeMatrix();
        const auto recomputed = matrix->computedValues();
        QCOMPARE(restored.has_value(), recomputed.has_value());
        if (!restored)
            continue;
        QVERIFY2(restored->priorities == recomputed->priorities, qPrintable(matrix->getMatrixName()));
        QVERIFY2(restored->idealizedPriorities == recomputed->idealizedPriorities, qPrintable(matrix->getMatrixName()));
        // memcmp compares bits, so a NaN ratio matches only identical bits and 0.0 differs from
        // -0.0, where == would judge both cases the other way.
        QVERIFY(std::memcmp(&restored->consistencyRatio, &recomputed->consistencyRatio, sizeof(double)) == 0);
    }
}

// A copy taken before the matrix was computed has nothing to put back: the
// restore computes.
void TestUndoCopies::copyOfMarkedMatrixIsComputedOnRestore()
{
    const auto doc = sampleDocument();
    ZIVMatrix &main = *doc->getMatrix(0);
    main.setValue(0, 2, 5);
    QVERIFY(main.isDirty());
    const UndoMatrixProxy copy(main);
    // Back to the old value and computed, so the matrix now holds computed values that the copy
    // does not.
    main.setValue(0, 2, 0);
    main.computeMatrix();

    copy.undo(main);
    QVERIFY(!main.isDirty());
    const auto restored = main.computedValues();
    main.makeDirty();
    main.computeMatrix();
    QVERIFY(restored->priorities == main.computedValues()->priorities);
    // The value from the time of the copy, 5, is back.
    QCOMPARE(main.getValue(0, 2), 5.0);
}

void TestUndoCopies::copyIsIndependentOfLaterChanges()
{
    const auto doc = sampleDocument();
    ZIVMatrix &main = *doc->getMatrix(0);
    const UndoMatrixProxy copy(main);
    const auto alternates = main.getUndoAlternates();
    const QStringList before = describe(*doc);

    applyEdit(*doc, main, Edit::Everything);
    // These write straight through getters after the copy; none of them may reach the copy.
    main.getGrid().data(0, 1) = 7;
    main.getItem(0)->name = QStringLiteral("Changed");
    doc->lookupMatrix(alternates.back().id())->getItem(0)->notes = QStringLiteral("changed");

    restore(copy, alternates, *doc, main);
    QCOMPARE(describe(*doc), before);
    // The copy's first item keeps its name from the time of the copy.
    QCOMPARE(copy.items().front().name, QStringLiteral("Price"));
}

void TestUndoCopies::copyShape()
{
    const auto doc = sampleDocument();
    const ZIVMatrix &main = *doc->getMatrix(0);
    const UndoMatrixProxy copy(main);
    // The sample's main matrix has id 0 and three rows. The first row has no copied alternatives
    // matrix, and the second row's copy holds the linked id as its first property.
    QCOMPARE(copy.id(), 0);
    QCOMPARE(copy.items().size(), std::size_t(3));
    QCOMPARE(copy.alternateMatricies().size(), std::size_t(3));
    QVERIFY(!copy.alternateMatricies()[0]);
    QVERIFY(copy.alternateMatricies()[1]);
    QCOMPARE(copy.alternateMatricies()[1]->property(0).value().toLongLong(),
             main.getItem(1)->alternateMatrix);
    // A three-row matrix reports grid size 2 and a matrix without rows reports -1.
    QCOMPARE(copy.grid().size(), 2);

    const UndoMatrixProxy empty(ZIVMatrix(doc.get(), 3, 0, 1, QStringLiteral("Empty")));
    QVERIFY(empty.items().empty());
    QVERIFY(empty.alternateMatricies().empty());
    QCOMPARE(empty.grid().size(), -1);
}

void TestUndoCopies::restoreAloneLeavesAlternativesEmpty()
{
    const auto doc = sampleDocument();
    ZIVMatrix &main = *doc->getMatrix(0);
    const qint64 quality = main.getItem(1)->alternateMatrix;
    const ZIVMatrixPtr old = doc->lookupMatrix(quality);
    old->setLocked(true);
    const UndoMatrixProxy copy(main);
    const double judged = main.getValue(0, 1);
    main.setValue(0, 1, 3);

    copy.undo(main);
    const ZIVMatrixPtr placeholder = doc->lookupMatrix(quality);
    // Undo alone puts a new empty matrix at the old id, keeping its name, parent, locked flag and
    // document. The main matrix comes back computed with its old judgement.
    QVERIFY(placeholder != old);
    QCOMPARE(placeholder->getRowCount(), 0);
    QCOMPARE(placeholder->getGrid().size(), -1);
    QCOMPARE(placeholder->getMatrixName(), QStringLiteral("Quality"));
    QCOMPARE(placeholder->getParentId(), 0);
    QVERIFY(placeholder->isLocked());
    QCOMPARE(placeholder->getDoc(), doc.get());
    QVERIFY(!main.isDirty());
    QCOMPARE(main.getValue(0, 1), judged);
}

void TestUndoCopies::restoreWithoutDocumentRaises()
{
    ZIVMatrix loose(nullptr, 4, 0, 0, QStringLiteral("Loose"));
    const UndoMatrixProxy copy(loose);
    // A matrix with no document cannot be restored; undo throws NilObjectException.
    QVERIFY_THROWS_EXCEPTION(NilObjectException, copy.undo(loose));
}

void TestUndoCopies::undoAlternatesFollowRows()
{
    ZIVDocument doc;
    doc.alternatives = {QStringLiteral("A"), QStringLiteral("B")};
    ZIVMatrix &main = *doc.getMatrix(0);
    addRow(doc, main, QStringLiteral("r0"));
    addRow(doc, main, QStringLiteral("r1"));
    addRow(doc, main, QStringLiteral("r2"));
    // No row links an alternatives matrix yet, so there is nothing to copy.
    QVERIFY(main.getUndoAlternates().empty());

    const ZIVMatrixPtr first = doc.addAlternativeMatrix(main, 0);
    addSubmatrix(doc, main, 1);
    const ZIVMatrixPtr third = doc.addAlternativeMatrix(main, 2);
    third->setValue(0, 1, 4);
    const auto copies = main.getUndoAlternates();
    // Two copies come back in row order with the submatrix row skipped, and index records the row
    // each copy came from.
    QCOMPARE(copies.size(), std::size_t(2));
    QCOMPARE(copies[0].id(), first->getId());
    QCOMPARE(copies[0].index(), 0);
    QCOMPARE(copies[0].proxy().id(), first->getId());
    QCOMPARE(copies[1].id(), third->getId());
    QCOMPARE(copies[1].index(), 2);
    QCOMPARE(copies[1].proxy().grid().data(0, 1), 4.0);
    // The copy has two items, one per document alternative, and keeps the judgement set before
    // copying.
    QCOMPARE(copies[1].proxy().items().size(), std::size_t(2));
}

void TestUndoCopies::undoAlternatesRaiseForUnregisteredLink()
{
    ZIVDocument doc;
    ZIVMatrix &main = *doc.getMatrix(0);
    addRow(doc, main, QStringLiteral("r0"));
    main.getItem(0)->alternateMatrix = -99;
    // A link to an id the document does not hold throws KeyNotFoundException, both here and when
    // copying the matrix itself.
    QVERIFY_THROWS_EXCEPTION(KeyNotFoundException, main.getUndoAlternates());
    QVERIFY_THROWS_EXCEPTION(KeyNotFoundException, UndoMatrixProxy{main});
}

void TestUndoCopies::replaceAlternativeMatricesRestoresAll()
{
    const auto doc = sampleDocument();
    const QStringList before = describe(*doc);
    const auto copies = copyAlternatives(*doc);
    const QStringList names = doc->alternatives;

    // Deleting an alternative row and calling setRowInAlternativeMatrices change the alternatives
    // matrices; replacing them with the copies and the old names must undo both.
    doc->deleteAlternativeRow(1);
    doc->setRowInAlternativeMatrices(QStringLiteral("Range"), -1);
    computeAll(*doc);
    doc->replaceAlternativeMatrices(copies, names);
    QCOMPARE(describe(*doc), before);
}

void TestUndoCopies::replaceWithoutCopiesEmptiesButKeepsMatrices()
{
    const auto doc = sampleDocument();
    const qint64 count = doc->getNumberOfMatrices();
    doc->replaceAlternativeMatrices({}, {QStringLiteral("Kept")});
    // Without copies each alternatives matrix is emptied but every matrix stays, the given names
    // become the list, and the other matrices keep their rows.
    QCOMPARE(doc->getNumberOfMatrices(), count);
    QCOMPARE(doc->alternatives, QStringList{QStringLiteral("Kept")});
    for (const ZIVMatrixPtr &matrix : doc->getMatrixList())
        QCOMPARE(matrix->getRowCount() == 0, matrix->isAlternativeMatrix());
}

// Without an alternatives matrix there are no rows to read the names from;
// the names given are the list.
void TestUndoCopies::replaceKeepsNamesWithoutAlternativesMatrices()
{
    ZIVDocument doc;
    doc.alternatives = {QStringLiteral("A"), QStringLiteral("B")};
    doc.replaceAlternativeMatrices({}, {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
    QCOMPARE(doc.alternatives, (QStringList{"A", "B", "C"}));
}

void TestUndoCopies::replaceRaisesForUnregisteredCopy()
{
    const auto doc = sampleDocument();
    const auto copies = copyAlternatives(*doc);
    doc->deleteMatrix(copies.back().id());
    // A copy whose matrix is no longer registered makes the replace throw KeyNotFoundException.
    QVERIFY_THROWS_EXCEPTION(KeyNotFoundException, doc->replaceAlternativeMatrices(copies, doc->alternatives));
}

QTEST_APPLESS_MAIN(TestUndoCopies)
#include "tst_undocopies.moc"
