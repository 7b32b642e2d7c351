/*
 * Exercises the model's undo records against the fixture's sample document. Each test applies an
 * edit and takes copies before and after it: the matrix, its alternatives, and the list of
 * registered matrices. It builds a record from those copies and checks that undo and redo bring
 * back exactly the earlier and later states. States are compared through the fixture's text
 * description and through the document's XML. RecordingWindow stands in for the window, so the
 * order of window calls each record makes is checked too. The later tests cover records whose
 * window was detached or destroyed, and a manager dropping redo when a new record is pushed.
 */
#include "errors.h"
#include "modelfixture.h"
#include "zivcreatesubmatrixundo.h"
#include "zivdocument.h"
#include "zivundomanager.h"
#include "zivupdatealternativesundo.h"
#include "zivutilitiesmodel.h"

#include <QtTest>

#include <set>

using namespace ModelFixture;

// Stands in for the document window: logs every call and restores the
// alternatives through the document as the window does.
class RecordingWindow : public UndoWindow
{
public:
    // The document is kept so replaceAlternativeMatrices can forward to it; the alternatives tests
    // need the document really changed, not only the call logged.
    explicit RecordingWindow(std::shared_ptr<ZIVDocument> doc) : m_doc(std::move(doc)) {}

    void updateAll() override { log << QStringLiteral("updateAll"); }
    void selectMatrix(qint64 id, bool storeNotes) override
    {
        // storeNotes is printed as a number, so the "selectMatrix <id> 1" that matrixRecordLog
        // expects means the records ask the window to store notes.
        log << QStringLiteral("selectMatrix %1 %2").arg(id).arg(storeNotes);
    }
    void resetNavigationGrids(qint64 id) override { log << QStringLiteral("resetNavigationGrids %1").arg(id); }
    void replaceAlternativeMatrices(const std::vector<UndoMatrixProxy> &copies, const QStringList &alternatives) override
    {
        // Only the number of copies is logged. The sample document has five alternatives matrices
        // (Quality and Service in the main matrix, Labour in Price, Steel and Glass in Parts), so
        // the alternatives test expects 5, or 0 for its document without rows.
        log << QStringLiteral("replaceAlternativeMatrices %1").arg(copies.size());
        m_doc->replaceAlternativeMatrices(copies, alternatives);
    }
    void focusGrid() override { log << QStringLiteral("focusGrid"); }
    void deselectGridRow() override { log << QStringLiteral("deselectGridRow"); }
    void focusAlternativesList() override { log << QStringLiteral("focusAlternativesList"); }

    using UndoWindow::detachUndoRecords;

    // Every window call in order. Tests clear it before each undo and redo and compare it with the
    // expected sequence.
    QStringList log;

private:
    std::shared_ptr<ZIVDocument> m_doc;
};

// One kind of edit per row of the matrix record table; applyEdit carries out each one as the
// window would, and only CreateSubmatrix makes recordEdit build a ZIVCreateSubmatrixUndo.
enum class Edit {
    ChangeValue,
    InvertValue,
    ClearValue,
    Move,
    Lock,
    ClearAll,
    DeleteRow,
    DeleteSubmatrices,
    AddRow,
    CellEdit,
    RenameRowWithSubmatrix,
    CreateSubmatrix,
};
// The metatype declarations let QTest::addColumn and QFETCH carry these enums through the data
// tables.
Q_DECLARE_METATYPE(Edit)

// Which matrices the record carries: none, those the edit removed from the
// document, or the submatrix it created.
enum class Children { None, Removed, Created };
Q_DECLARE_METATYPE(Children)

// The sample document's ids.
constexpr qint64 MainId = 0;
constexpr qint64 PriceId = 5;
constexpr qint64 PartsId = 16;
// Used by the table row that edits an alternatives matrix directly rather than a criteria matrix.
constexpr qint64 ServiceAlternativesId = -10;

class TestUndoRecords : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void matrixRecordUndoesAndRedoes_data();
    void matrixRecordUndoesAndRedoes();
    void deleteRowBringsBackTheSameMatrices();
    void createSubmatrixRedoRegistersTheSameSubmatrix();
    void undoOfMoveRenewsParentRows();
    void undoRecreatesMissingAlternativesMatrix();
    void alternativesRecordUndoesAndRedoes_data();
    void alternativesRecordUndoesAndRedoes();
    void baseRecordIsNeutral();
    void recordOutlivingItsWindow();
    void newActionDiscardsRedo();
};

// Performs one window action on the matrix, then recomputes every matrix so the after-state that
// describe records carries fresh priorities instead of "(not computed)".
static void applyEdit(ZIVDocument &doc, ZIVMatrix &matrix, Edit edit)
{
    switch (edit) {
    case Edit::ChangeValue:
        matrix.setValue(0, 1, 7);
        break;
    case Edit::InvertValue:
        // Writes below the diagonal the truncated value of the judgement above it, so the mirror
        // cell is the one edited.
        matrix.setValue(1, 0, qint64(matrix.getValue(0, 1)));
        break;
    case Edit::ClearValue:
        matrix.setValue(0, 1, 0);
        break;
    case Edit::Move:
        // Moves the first row to the end: in the three-row main matrix, row 0 becomes row 2 and
        // rows 1 and 2 shift up to 0 and 1.
        matrix.moveRow(0, matrix.getRowCount() - 1);
        // Each submatrix's parent index follows its row's new position; undoOfMoveRenewsParentRows
        // checks that undo and redo renew these too.
        for (qint64 row = 0; row < matrix.getRowCount(); ++row)
            if (matrix.hasChild(row))
                doc.getMatrix(matrix.getChild(row))->setParentIndex(row);
        break;
    case Edit::Lock:
        matrix.setLocked(!matrix.isLocked());
        break;
    case Edit::ClearAll:
        matrix.clear();
        break;
    case Edit::DeleteRow:
        // Deleting row 0 leaves the matrices below it detached; removeOrphans then takes them out
        // of the registry, which is how recordEdit finds them with Children::Removed.
        matrix.deleteItem(0);
        doc.removeOrphans();
        break;
    case Edit::DeleteSubmatrices:
        // Gives row 0 an alternatives matrix and then lets removeOrphans drop whatever is no
        // longer attached.
        doc.addAlternativeMatrix(matrix, 0);
        doc.removeOrphans();
        break;
    case Edit::AddRow:
        addRow(doc, matrix, QStringLiteral("Delivery"));
        // The new row is the last one, so its alternatives matrix goes at getRowCount() - 1.
        doc.addAlternativeMatrix(matrix, matrix.getRowCount() - 1);
        break;
    case Edit::CellEdit:
        matrix.updateItemName(1, QStringLiteral("Build"));
        matrix.updateAltMatrixNames();
        break;
    case Edit::RenameRowWithSubmatrix:
        // As the window renames a row: its submatrix takes the name too.
        matrix.updateItemName(0, QStringLiteral("Cost"));
        // The submatrix of row 0 is renamed along with the row, so the record must undo a change
        // that reaches beyond the edited matrix.
        doc.getMatrix(matrix.getChild(0))->setMatrixName(QStringLiteral("Cost"));
        break;
    case Edit::CreateSubmatrix:
        // Row 1, Quality, holds an alternatives matrix;
        // createSubmatrixRedoRegistersTheSameSubmatrix checks that it is gone afterwards.
        addSubmatrix(doc, matrix, 1);
        break;
    }
    computeAll(doc);
}

// Takes the copies around the edit as the window does and builds the record.
static std::shared_ptr<ZIVMatrixUndo> recordEdit(const QString &name, const std::shared_ptr<ZIVDocument> &doc,
                                                 RecordingWindow &window, qint64 matrixId, Edit edit,
                                                 Children children)
{
    // All "before" copies must be taken ahead of applyEdit, and all "after" copies only once it
    // has recomputed.
    const ZIVMatrixPtr matrix = doc->getMatrix(matrixId);
    UndoMatrixProxy before(*matrix);
    auto alternativesBefore = matrix->getUndoAlternates();
    // Kept as shared pointers, so matrices the edit removes from the registry can still be found
    // and handed to the record.
    const std::vector<ZIVMatrixPtr> registeredBefore = doc->getMatrixList();

    applyEdit(*doc, *matrix, edit);

    std::vector<ZIVMatrixPtr> childMatrices;
    // Removed children are the matrices registered before the edit whose ids are no longer valid
    // after it.
    if (children == Children::Removed) {
        for (const ZIVMatrixPtr &m : registeredBefore)
            if (!doc->isValidMatrixId(m->getId()))
                childMatrices.push_back(m);
    } else if (children == Children::Created) {
        // Created children are ids absent before the edit, keeping only positive ones, so a new
        // matrix with id zero or below is left out.
        std::set<qint64> old;
        for (const ZIVMatrixPtr &m : registeredBefore)
            old.insert(m->getId());
        for (const ZIVMatrixPtr &m : doc->getMatrixList())
            if (!old.count(m->getId()) && m->getId() > 0)
                childMatrices.push_back(m);
    }
    UndoMatrixProxy after(*matrix);
    auto alternativesAfter = matrix->getUndoAlternates();
    // Both record types take the same arguments; only the submatrix creation needs its own class.
    if (edit == Edit::CreateSubmatrix)
        return std::make_shared<ZIVCreateSubmatrixUndo>(name, doc, window.undoHandle(), matrix, std::move(before),
                                                        std::move(after), std::move(childMatrices),
                                                        std::move(alternativesBefore), std::move(alternativesAfter));
    return std::make_shared<ZIVMatrixUndo>(name, doc, window.undoHandle(), matrix, std::move(before), std::move(after),
                                           std::move(childMatrices), std::move(alternativesBefore),
                                           std::move(alternativesAfter));
}

// The window calls every matrix record makes, the same on undo as on redo, for the edited matrix's
// id.
static QStringList matrixRecordLog(qint64 id)
{
    return {QStringLiteral("focusGrid"), QStringLiteral("selectMatrix %1 1").arg(id),
            QStringLiteral("resetNavigationGrids %1").arg(id), QStringLiteral("updateAll"),
            QStringLiteral("deselectGridRow")};
}

void TestUndoRecords::initTestCase()
{
    ZIVUtilities::initialize();
}

// Each row gives the record name, the edited matrix, the edit, and which matrices the record
// should carry.
void TestUndoRecords::matrixRecordUndoesAndRedoes_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<qint64>("matrixId");
    QTest::addColumn<Edit>("edit");
    QTest::addColumn<Children>("children");

    QTest::newRow("change value in a submatrix") << "Change Value" << PriceId << Edit::ChangeValue << Children::None;
    QTest::newRow("change value in an alternatives matrix")
        << "Change Value" << ServiceAlternativesId << Edit::ChangeValue << Children::None;
    QTest::newRow("invert value") << "Invert Value" << MainId << Edit::InvertValue << Children::None;
    QTest::newRow("clear value") << "Clear Value" << MainId << Edit::ClearValue << Children::None;
    QTest::newRow("move a row with a submatrix") << "Move" << MainId << Edit::Move << Children::None;
    QTest::newRow("move in a submatrix") << "Move" << PriceId << Edit::Move << Children::None;
    QTest::newRow("lock") << "Lock" << PartsId << Edit::Lock << Children::None;
    QTest::newRow("clear all") << "Clear All" << MainId << Edit::ClearAll << Children::None;
    QTest::newRow("delete a row with three levels below")
        << "Delete Row" << MainId << Edit::DeleteRow << Children::Removed;
    QTest::newRow("delete a row without submatrix")
        << "Delete Row" << PartsId << Edit::DeleteRow << Children::Removed;
    // As the window records it: no submatrix, so no child matrices; the row's
    // alternatives matrix comes back from the alternatives copies alone.
    QTest::newRow("delete a row without submatrix, no child matrices")
        << "Delete Row" << PartsId << Edit::DeleteRow << Children::None;
    QTest::newRow("delete submatrices") << "Delete Submatrices" << MainId << Edit::DeleteSubmatrices
                                        << Children::Removed;
    QTest::newRow("add row with its alternatives matrix") << "Add Row" << MainId << Edit::AddRow << Children::None;
    QTest::newRow("cell edit") << "Cell Edit" << PriceId << Edit::CellEdit << Children::None;
    QTest::newRow("cell edit of a row with a submatrix")
        << "Cell Edit" << MainId << Edit::RenameRowWithSubmatrix << Children::None;
    QTest::newRow("create submatrix over judged alternatives")
        << "Create Submatrix" << MainId << Edit::CreateSubmatrix << Children::Created;
}

void TestUndoRecords::matrixRecordUndoesAndRedoes()
{
    QFETCH(QString, name);
    QFETCH(qint64, matrixId);
    QFETCH(Edit, edit);
    QFETCH(Children, children);

    const auto doc = sampleDocument();
    RecordingWindow window(doc);
    ZIVUndoManager manager;
    const QStringList before = describe(*doc);
    const QString textBefore = doc->getXMLData();
    manager.push(recordEdit(name, doc, window, matrixId, edit, children));
    const QStringList after = describe(*doc);
    const QString textAfter = doc->getXMLData();
    // Guards against an edit that changes nothing, which would make every undo check pass
    // trivially.
    QVERIFY(after != before);
    QCOMPARE(manager.getUndoName(), name);

    // Two rounds show a record can be undone and redone repeatedly, not just once.
    for (int round = 0; round < 2; ++round) {
        window.log.clear();
        manager.undo();
        QCOMPARE(describe(*doc), before);
        // The file too, id counter included.
        QCOMPARE(doc->getXMLData(), textBefore);
        QCOMPARE(window.log, matrixRecordLog(matrixId));
        // After undo the manager offers the same record for redo under the same name.
        QCOMPARE(manager.getRedoName(), name);

        window.log.clear();
        manager.redo();
        QCOMPARE(describe(*doc), after);
        QCOMPARE(doc->getXMLData(), textAfter);
        QCOMPARE(window.log, matrixRecordLog(matrixId));
    }
}

// Undo must put back the very matrix objects the edit removed, not equal copies, and relink them.
void TestUndoRecords::deleteRowBringsBackTheSameMatrices()
{
    const auto doc = sampleDocument();
    RecordingWindow window(doc);
    const std::vector<ZIVMatrixPtr> all = doc->getMatrixList();
    const auto record = recordEdit(QStringLiteral("Delete Row"), doc, window, MainId, Edit::DeleteRow,
                                   Children::Removed);
    QVERIFY(!doc->isValidMatrixId(PriceId));
    QVERIFY(!doc->isValidMatrixId(PartsId));

    record->undo();
    for (const ZIVMatrixPtr &matrix : all)
        if (matrix->getId() > 0)
            QCOMPARE(doc->getMatrix(matrix->getId()), matrix);
    // Parts is reached again through Price's row 0, with both its rows and a judged alternatives
    // matrix for Glass, row 1.
    const ZIVMatrixPtr parts = doc->getMatrix(doc->getMatrix(PriceId)->getChild(0));
    QCOMPARE(parts->getId(), PartsId);
    QCOMPARE(parts->getRowCount(), 2);
    QVERIFY(parts->getAlternativeMatrix(1)->getValue(0, 1) > 0);
}

// Creating a submatrix over Quality removes Quality's alternatives matrix. Undo drops the
// submatrix and restores that matrix with its judgements; redo registers the same submatrix object
// again.
void TestUndoRecords::createSubmatrixRedoRegistersTheSameSubmatrix()
{
    const auto doc = sampleDocument();
    RecordingWindow window(doc);
    const qint64 quality = doc->getMatrix(MainId)->getItem(1)->alternateMatrix;
    const auto record = recordEdit(QStringLiteral("Create Submatrix"), doc, window, MainId, Edit::CreateSubmatrix,
                                   Children::Created);
    const qint64 subId = doc->getMatrix(MainId)->getChild(1);
    const ZIVMatrixPtr sub = doc->getMatrix(subId);
    QVERIFY(!doc->isValidMatrixId(quality));

    record->undo();
    QVERIFY(!doc->isValidMatrixId(subId));
    QCOMPARE(doc->getMatrix(MainId)->getItem(1)->alternateMatrix, quality);
    QVERIFY(doc->getMatrix(quality)->hasData());

    record->redo();
    QCOMPARE(doc->getMatrix(subId), sub);
    QVERIFY(!doc->isValidMatrixId(quality));
}

// The row move renews each submatrix's parent row; undo must renew it back.
void TestUndoRecords::undoOfMoveRenewsParentRows()
{
    const auto doc = sampleDocument();
    RecordingWindow window(doc);
    ZIVMatrix &main = *doc->getMatrix(MainId);
    // Service gets a submatrix too, so the move shifts two parent indices: Price from 0 to 2 and
    // Service's from 2 to 1.
    addSubmatrix(*doc, main, 2);
    const qint64 serviceSub = main.getChild(2);
    const auto record = recordEdit(QStringLiteral("Move"), doc, window, MainId, Edit::Move, Children::None);
    QCOMPARE(doc->getMatrix(PriceId)->getParentIndex(), 2);
    QCOMPARE(doc->getMatrix(serviceSub)->getParentIndex(), 1);

    record->undo();
    QCOMPARE(doc->getMatrix(PriceId)->getParentIndex(), 0);
    QCOMPARE(doc->getMatrix(serviceSub)->getParentIndex(), 2);
    record->redo();
    QCOMPARE(doc->getMatrix(PriceId)->getParentIndex(), 2);
    QCOMPARE(doc->getMatrix(serviceSub)->getParentIndex(), 1);
}

// Service's alternatives matrix is deleted behind the record's back; undo must rebuild it under
// the main matrix from the alternatives copies, leaving the whole document as before.
void TestUndoRecords::undoRecreatesMissingAlternativesMatrix()
{
    const auto doc = sampleDocument();
    RecordingWindow window(doc);
    const QStringList before = describe(*doc);
    const auto record = recordEdit(QStringLiteral("Change Value"), doc, window, MainId, Edit::ChangeValue,
                                   Children::None);
    const qint64 service = doc->getMatrix(MainId)->getItem(2)->alternateMatrix;
    doc->deleteMatrix(service);

    record->undo();
    const ZIVMatrixPtr recreated = doc->getMatrix(service);
    QCOMPARE(recreated->getParentId(), MainId);
    QCOMPARE(describe(*doc), before);
}

void TestUndoRecords::alternativesRecordUndoesAndRedoes_data()
{
    QTest::addColumn<bool>("withMatrices");
    QTest::addColumn<bool>("add");

    QTest::newRow("add alternative") << true << true;
    QTest::newRow("delete alternative") << true << false;
    QTest::newRow("add alternative, no alternatives matrix") << false << true;
    QTest::newRow("delete alternative, no alternatives matrix") << false << false;
}

void TestUndoRecords::alternativesRecordUndoesAndRedoes()
{
    QFETCH(bool, withMatrices);
    QFETCH(bool, add);

    std::shared_ptr<ZIVDocument> doc = sampleDocument();
    // A document with alternatives but no rows has no alternatives matrices, so the record carries
    // zero copies while the list of names still changes.
    if (!withMatrices) {
        doc = std::make_shared<ZIVDocument>();
        doc->alternatives = {QStringLiteral("Cost"), QStringLiteral("Speed"), QStringLiteral("Comfort")};
        computeAll(*doc);
    }
    RecordingWindow window(doc);
    ZIVUndoManager manager;
    const QString name = add ? QStringLiteral("Add Alternative") : QStringLiteral("Delete Alternative");

    const QStringList before = describe(*doc);
    const QString textBefore = doc->getXMLData();
    auto copiesBefore = copyAlternatives(*doc);
    const QStringList namesBefore = doc->alternatives;
    if (add)
        doc->setRowInAlternativeMatrices(QStringLiteral("Range"), -1);
    else
        doc->deleteAlternativeRow(1);
    computeAll(*doc);
    const QStringList after = describe(*doc);
    const QString textAfter = doc->getXMLData();
    // The record holds the alternatives copies and the name lists from both sides of the change.
    manager.push(std::make_shared<ZIVUpdateAlternativesUndo>(name, doc, window.undoHandle(), std::move(copiesBefore),
                                                             copyAlternatives(*doc), namesBefore, doc->alternatives));
    // Alternatives records select no matrix: they focus the list, replace the matrices, then
    // refresh.
    const QStringList log{QStringLiteral("focusAlternativesList"),
                          QStringLiteral("replaceAlternativeMatrices %1").arg(withMatrices ? 5 : 0),
                          QStringLiteral("updateAll"), QStringLiteral("deselectGridRow")};

    for (int round = 0; round < 2; ++round) {
        window.log.clear();
        manager.undo();
        QCOMPARE(describe(*doc), before);
        QCOMPARE(doc->getXMLData(), textBefore);
        QCOMPARE(window.log, log);

        window.log.clear();
        manager.redo();
        QCOMPARE(describe(*doc), after);
        QCOMPARE(doc->getXMLData(), textAfter);
        QCOMPARE(window.log, log);
    }
}

// The base record changes nothing and calls the window only from updateWindow, which logs
// updateAll then deselectGridRow.
void TestUndoRecords::baseRecordIsNeutral()
{
    const auto doc = sampleDocument();
    RecordingWindow window(doc);
    ZIVUndoItem item(QStringLiteral("Nothing"), doc, window.undoHandle());
    const QStringList before = describe(*doc);
    item.finish();
    item.undo();
    item.redo();
    QVERIFY(item.isUndoable());
    QVERIFY(item.isRedoable());
    QCOMPARE(item.getUndoName(), QStringLiteral("Nothing"));
    QVERIFY(window.log.isEmpty());
    QCOMPARE(describe(*doc), before);

    item.updateWindow();
    QCOMPARE(window.log, (QStringList{"updateAll", "deselectGridRow"}));

    // A record built with only a name accepts updateWindow too.
    const ZIVUndoItem loose(QStringLiteral("Loose"));
    loose.updateWindow();
}

// After detachUndoRecords, records raise NilObjectException on undo and redo without changing the
// document, and updateWindow reaches nothing.
void TestUndoRecords::recordOutlivingItsWindow()
{
    const auto doc = sampleDocument();
    auto window = std::make_unique<RecordingWindow>(doc);
    const auto record = recordEdit(QStringLiteral("Change Value"), doc, *window, PriceId, Edit::ChangeValue,
                                   Children::None);
    const auto alternatives = std::make_shared<ZIVUpdateAlternativesUndo>(
        QStringLiteral("Add Alternative"), doc, window->undoHandle(), copyAlternatives(*doc), copyAlternatives(*doc),
        doc->alternatives, doc->alternatives);
    const QStringList after = describe(*doc);

    window->detachUndoRecords();
    QVERIFY_THROWS_EXCEPTION(NilObjectException, record->undo());
    QVERIFY_THROWS_EXCEPTION(NilObjectException, alternatives->redo());
    QCOMPARE(describe(*doc), after);
    record->updateWindow();
    QVERIFY(window->log.isEmpty());

    // A window that goes cuts off its own records only.
    auto second = std::make_unique<RecordingWindow>(doc);
    const auto secondRecord = recordEdit(QStringLiteral("Lock"), doc, *second, PriceId, Edit::Lock, Children::None);
    const std::weak_ptr<UndoWindow> handle = second->undoHandle();
    RecordingWindow third(doc);
    const auto thirdRecord = recordEdit(QStringLiteral("Lock"), doc, third, PriceId, Edit::Lock, Children::None);
    window.reset();
    // Destroying the first window leaves other windows' handles alive, and their records still
    // reach them.
    QVERIFY(!handle.expired());
    thirdRecord->undo();
    QVERIFY(!third.log.isEmpty());

    // Destroyed without being detached first, the window's handle expires
    // all the same, and its record raises instead of reaching it.
    second.reset();
    QVERIFY(handle.expired());
    QVERIFY_THROWS_EXCEPTION(NilObjectException, secondRecord->undo());
}

// Pushing after an undo clears the redo side, so the undone Change Value can no longer be redone.
void TestUndoRecords::newActionDiscardsRedo()
{
    const auto doc = sampleDocument();
    RecordingWindow window(doc);
    ZIVUndoManager manager;
    manager.push(recordEdit(QStringLiteral("Change Value"), doc, window, PriceId, Edit::ChangeValue, Children::None));
    manager.undo();
    QVERIFY(manager.isRedoable());
    manager.push(recordEdit(QStringLiteral("Lock"), doc, window, PriceId, Edit::Lock, Children::None));
    QVERIFY(!manager.isRedoable());
    QCOMPARE(manager.getUndoName(), QStringLiteral("Lock"));
}

// Runs without creating any application object.
QTEST_APPLESS_MAIN(TestUndoRecords)
#include "tst_undorecords.moc"
