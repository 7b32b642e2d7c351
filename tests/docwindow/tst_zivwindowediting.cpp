#include "enhancedcheckbox.h"
#include "iconbevelbutton.h"
#include "linkgrid.h"
#include "linkgridnode.h"
#include "scripteddialogs.h"
#include "tabpanel.h"
#include "tst_editingfixture.h"

#include <QApplication>
#include <QLineEdit>
#include <QMap>
#include <QTabBar>
#include <QTextEdit>
#include <QtTest>

#include <limits>
#include <utility>

using namespace EditingFixture;

enum class Edit { DeleteRow, DeleteRowWithSubmatrices, DeleteSubmatrices, CreateSubmatrixOverData, ClearAll,
                  DeleteAlternative };
Q_DECLARE_METATYPE(Edit)

enum class Refusal { DeleteWithoutRow, DeleteOnAlternativesMatrix, DeleteSubmatricesOfPlainRow,
                     CreateSubmatrixTwice, CreateSubmatrixOnLockedMatrix, AddRowToLockedMatrix };
Q_DECLARE_METATYPE(Refusal)

// The ways a user makes an undo step in the matrix on show.
enum class Step { CellMenu, KeyboardMenu, Invert, ClearEntry, TypedName, AddRow, DeleteRow, MoveRow, Lock, ClearAll,
                  CreateSubmatrix, DeleteSubmatrices };
Q_DECLARE_METATYPE(Step)

enum class AlternativesStep { Add, Delete, Rename, Move };
Q_DECLARE_METATYPE(AlternativesStep)

// The window's text fields.
enum class Field { Goal, Notes };
Q_DECLARE_METATYPE(Field)

// How a user makes an undo step: by its key, in the grid or from the menu bar.
enum class StepWay { Shortcut, Grid, MenuBar };
Q_DECLARE_METATYPE(StepWay)

class TestZIVWindowEditing : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void questions_data();
    void questions();
    void refusals_data();
    void refusals();
    void deleteButtonDeletesSelectedRow();
    void deleteRowWithTwoLevelsOfSubmatrices();
    void deleteSubmatricesKeepsRow();
    void createSubmatrixUndoAndRedo();
    void createSubmatrixAsksNothingWithoutData();
    void addRowOpensNameAndUndoes();
    void addRowStopsAtFifty();
    void clearAllMarksChangedAndUndoes();
    void lockBoxRecordsLock();
    void lockWhileNameEditorOpen();
    void lockAndClearKeepSelectedRow_data();
    void lockAndClearKeepSelectedRow();
    void renameRowRenamesSubmatrixAndNode();
    void buttonStates_data();
    void buttonStates();
    void undoAndRedoMarkChanged();
    void undoWhileNameEditorOpenUndoesTheName();
    void undoOfMoveKeepsNotesOnTheirRows();
    void typedNotesSurviveUndoAndRedo_data();
    void typedNotesSurviveUndoAndRedo();
    void notesTypedBeforeAStepSurviveItsUndoAndRedo_data();
    void notesTypedBeforeAStepSurviveItsUndoAndRedo();
    void notesTypedBeforeAnAlternativesStepSurviveItsUndoAndRedo_data();
    void notesTypedBeforeAnAlternativesStepSurviveItsUndoAndRedo();
    void undoKeysInAFieldWithNothingToUndoRunTheEditMenu_data();
    void undoKeysInAFieldWithNothingToUndoRunTheEditMenu();
    void undoKeysInAFieldUndoItsTypingFirst_data();
    void undoKeysInAFieldUndoItsTypingFirst();
    void undoKeysWhereAddRowLeavesTheFocus_data();
    void undoKeysWhereAddRowLeavesTheFocus();
    void undoKeysInTheNameEditor_data();
    void undoKeysInTheNameEditor();
    void undoKeysUndoTheGoalsTypingBeforeAnAddedRow_data();
    void undoKeysUndoTheGoalsTypingBeforeAnAddedRow();
    void notesOfTheNextRowHaveNothingToUndo();
    void editsRefuseWithoutIds_data();
    void editsRefuseWithoutIds();
    void getUndoAlternateMatricesCopiesAlternativesOnly();
};

namespace {

void perform(ZIVWindow &window, const Plan &plan, Edit edit)
{
    switch (edit) {
    case Edit::DeleteRow:
        window.deleteButtonAction(2, true);
        break;
    case Edit::DeleteRowWithSubmatrices:
        window.deleteButtonAction(0, true);
        break;
    case Edit::DeleteSubmatrices:
        window.deleteButtonAction(0, false);
        break;
    case Edit::CreateSubmatrixOverData:
        window.createSubmatrix(plan.main, 1);
        break;
    case Edit::ClearAll:
        window.clearAllValues();
        break;
    case Edit::DeleteAlternative:
        window.AlternativesListbox()->setListIndex(1);
        window.DeleteAlternativeButton_Action(window.DeleteAlternativeButton());
        break;
    }
}

// The index of the row with that name in the matrix, -1 when it has none.
qint64 rowNamed(const ZIVMatrix &matrix, const QString &name)
{
    for (qint64 row = 0; row < matrix.getRowCount(); ++row) {
        if (matrix.getName(row) == name)
            return row;
    }
    return -1;
}

// Enters the judgement menu's entry on grid cell (row, column) with a right
// click.
void chooseFromCellMenu(ZIVWindow &window, MenuChoice &menu, int row, int column, qint64 tag)
{
    ZIVGridListbox *grid = window.ZIVGrid();
    menu.tag = tag;
    QTest::mouseClick(grid->viewport(), Qt::RightButton, {}, cellCentre(grid, row, column));
    QVERIFY(!menu.tag);
}

// Opens the window on the document in front, as a user finds it, with the
// grid's contextual menus scripted.
std::unique_ptr<ZIVWindow> activeWindow(const std::shared_ptr<ZIVDocument> &doc, MenuChoice &menu)
{
    auto window = openWindow(doc);
    window->show();
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window.get()))
        return nullptr;
    window->ZIVGrid()->setMenuPresenter(&menu);
    return window;
}

// Shows the page of the item panel by a click on its tab.
void showItemPage(ZIVWindow &window, int page)
{
    QTabBar *tabs = window.ItemTabPanel()->tabBar();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(page).center());
}

// Shows the page of the field and clicks into it; answers the field when
// that gives it the focus.
QTextEdit *clickIntoField(ZIVWindow &window, Field which)
{
    showItemPage(window, which == Field::Goal ? 0 : 2);
    QTextEdit *field = which == Field::Goal ? window.GoalField() : window.NotesField();
    if (!field->isVisible())
        return nullptr;
    QTest::mouseClick(field->viewport(), Qt::LeftButton, {}, QPoint(4, 4));
    return field->hasFocus() ? field : nullptr;
}

// Selects the grid row, clicks into its notes and types ", typed" at their end.
void typeIntoNotes(ZIVWindow &window, int row)
{
    clickGridRow(window, row);
    QTextEdit *notes = clickIntoField(window, Field::Notes);
    QVERIFY(notes);
    const QString before = notes->toPlainText();
    QTest::keyClick(notes, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(notes, QStringLiteral(", typed"));
    QCOMPARE(notes->toPlainText(), before + QStringLiteral(", typed"));
}

// Gives the bar's item a key besides its own while it lasts, as a platform
// with a key for the command without Ctrl or Alt does (X11's F14 for Undo).
class GivenKey
{
public:
    GivenKey(const QString &item, const QKeySequence &key)
        : m_item(AppMenu::instance().item(item))
        , m_own(m_item->shortcuts())
    {
        if (!m_own.contains(key))
            m_item->setShortcuts(m_own + QList{key});
    }
    ~GivenKey() { m_item->setShortcuts(m_own); }
    GivenKey(const GivenKey &) = delete;
    GivenKey &operator=(const GivenKey &) = delete;

private:
    QAction *m_item;
    QList<QKeySequence> m_own;
};

// Rows of the undo and redo keys that Edit > Undo and Redo hold: their own
// and keys without Ctrl or Alt.
void undoKeyRows()
{
    QTest::addColumn<QKeySequence>("undoKey");
    QTest::addColumn<QKeySequence>("redoKey");

    QTest::newRow("Ctrl+Z and Ctrl+Shift+Z") << QKeySequence(Qt::CTRL | Qt::Key_Z)
                                             << QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z);
    QTest::newRow("F14 and Shift+F14") << QKeySequence(Qt::Key_F14) << QKeySequence(Qt::SHIFT | Qt::Key_F14);
}

// Every row's notes, by the row's name.
QMap<QString, QString> notesByName(const ZIVMatrix &matrix)
{
    QMap<QString, QString> notes;
    for (qint64 row = 0; row < matrix.getRowCount(); ++row)
        notes.insert(matrix.getName(row), matrix.getNotes(row));
    return notes;
}

// The notes typed into the row as the notes field shows them once the row is
// selected, as the document holds them and as its file holds them; every
// other row of the matrix still named as before keeps its own notes, also
// once the selection has moved.
void checkNotes(ZIVWindow &window, const ZIVMatrix &matrix, const QString &row,
                const QMap<QString, QString> &expected)
{
    const QString typed = expected.value(row);
    const qint64 item = rowNamed(matrix, row);
    QVERIFY(item >= 0);
    clickGridRow(window, int(item) + 1);
    QCOMPARE(window.getSelectedGridRow(), item);
    QCOMPARE(window.NotesField()->toPlainText(), typed);
    for (qint64 other = 0; other < matrix.getRowCount(); ++other) {
        const QString name = matrix.getName(other);
        // Named, so that a failure tells the row.
        if (expected.contains(name))
            QCOMPARE(name + QStringLiteral(": ") + matrix.getNotes(other),
                     name + QStringLiteral(": ") + expected.value(name));
    }
    QVERIFY(fileText(window).contains(QString::fromLatin1(typed.toUtf8().toBase64())));
}

} // namespace

void TestZIVWindowEditing::initTestCase()
{
    ZIVUtilities::initialize();
}

void TestZIVWindowEditing::questions_data()
{
    QTest::addColumn<Edit>("edit");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("explanation");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("record");

    QTest::newRow("delete a row without submatrix")
        << Edit::DeleteRow << "Are you sure you want to delete this item?" << "" << "Delete" << "Delete Row";
    QTest::newRow("delete a row with submatrices")
        << Edit::DeleteRowWithSubmatrices << "Deleting this item will delete the attached matrices."
        << "Are you sure you want to delete this item and its matrices?" << "Delete" << "Delete Row";
    QTest::newRow("delete only the submatrices")
        << Edit::DeleteSubmatrices << "Are you sure you want to delete the attached matrices?" << "" << "Delete"
        << "Delete Submatrices";
    QTest::newRow("create a submatrix over judged alternatives")
        << Edit::CreateSubmatrixOverData << "Are you sure you want to create the submatrix?"
        << "Creating the submaxtrix will delete the alternatives matrix which has data." << "Create"
        << "Create Submatrix";
    QTest::newRow("clear all values") << Edit::ClearAll << "Are you sure you want to clear all values in this matix?"
                                      << "" << "Clear" << "Clear All";
    QTest::newRow("delete an alternative")
        << Edit::DeleteAlternative << "Are you sure you want to delete the row?"
        << "This row will be deleted for all the alternative matrices." << "Delete" << "Delete Alternative";
}

// Each question's texts; "Cancel" changes nothing, records nothing and leaves
// the window unmarked, the action does all three.
void TestZIVWindowEditing::questions()
{
    QFETCH(Edit, edit);
    QFETCH(QString, message);
    QFETCH(QString, explanation);
    QFETCH(QString, button);
    QFETCH(QString, record);

    for (const bool confirm : {false, true}) {
        Plan plan;
        const auto window = openWindow(plan.doc);
        const QString before = fileText(*window);
        ScriptedDialogs dialogs;
        dialogs.queueChoice(confirm);
        perform(*window, plan, edit);

        QCOMPARE(dialogs.count(ScriptedDialogs::Kind::Choice), 1);
        const ScriptedDialogs::Call call = dialogs.last(ScriptedDialogs::Kind::Choice);
        QCOMPARE(call.message, message);
        QCOMPARE(call.explanation, explanation);
        QCOMPARE(call.actionCaption, button);
        QCOMPARE(call.parent, window.get());
        if (confirm) {
            QVERIFY(fileText(*window) != before);
            QCOMPARE(window->undo().getUndoName(), record);
            QVERIFY(window->isWindowModified());
        } else {
            QCOMPARE(fileText(*window), before);
            QCOMPARE(window->undo().getUndoName(), QString());
            QVERIFY(!window->isWindowModified());
        }
    }
}

void TestZIVWindowEditing::refusals_data()
{
    QTest::addColumn<Refusal>("refusal");
    QTest::newRow("delete with no row selected") << Refusal::DeleteWithoutRow;
    QTest::newRow("delete a row of an alternatives matrix") << Refusal::DeleteOnAlternativesMatrix;
    QTest::newRow("delete the submatrices of a row without any") << Refusal::DeleteSubmatricesOfPlainRow;
    QTest::newRow("create a submatrix for a row that has one") << Refusal::CreateSubmatrixTwice;
    QTest::newRow("create a submatrix in a locked matrix") << Refusal::CreateSubmatrixOnLockedMatrix;
    QTest::newRow("add a row to a locked matrix") << Refusal::AddRowToLockedMatrix;
}

// Commands that shortcuts can reach without the menu's enabling refuse at
// once: no question, no change, no record.
void TestZIVWindowEditing::refusals()
{
    QFETCH(Refusal, refusal);
    Plan plan;
    const auto window = openWindow(plan.doc);
    ScriptedDialogs dialogs;
    dialogs.queueChoice(true);
    if (refusal == Refusal::CreateSubmatrixOnLockedMatrix || refusal == Refusal::AddRowToLockedMatrix)
        plan.main->setLocked(true);
    if (refusal == Refusal::DeleteOnAlternativesMatrix) {
        window->moveToMatrix(plan.altB->getId());
        window->selectRow(1);
    }
    const QString before = fileText(*window);

    switch (refusal) {
    case Refusal::DeleteWithoutRow:
        QCOMPARE(window->getSelectedGridRow(), -2);
        window->DeleteButton_Action(window->DeleteButton());
        break;
    case Refusal::DeleteOnAlternativesMatrix:
        window->deleteButtonAction(window->getSelectedGridRow(), true);
        break;
    case Refusal::DeleteSubmatricesOfPlainRow:
        window->deleteButtonAction(1, false);
        break;
    case Refusal::CreateSubmatrixTwice:
        window->createSubmatrix(plan.main, 0);
        break;
    case Refusal::CreateSubmatrixOnLockedMatrix:
        window->createSubmatrix(plan.main, 2);
        break;
    case Refusal::AddRowToLockedMatrix:
        window->addButtonAction();
        break;
    }

    QCOMPARE(dialogs.count(ScriptedDialogs::Kind::Choice), 0);
    QCOMPARE(fileText(*window), before);
    QCOMPARE(window->undo().getUndoName(), QString());
    QVERIFY(!window->isWindowModified());
}

// The Delete button acts on the row selected in the grid, the last one too.
void TestZIVWindowEditing::deleteButtonDeletesSelectedRow()
{
    Plan plan;
    const auto window = openWindow(plan.doc);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    clickGridRow(*window, 3);
    QCOMPARE(window->getSelectedGridRow(), 2);
    QVERIFY(window->DeleteButton()->isEnabled());
    const qint64 altC = plan.altC->getId();

    ScriptedDialogs dialogs;
    dialogs.queueChoice(true);
    QTest::mouseClick(window->DeleteButton(), Qt::LeftButton);
    QCOMPARE(plan.main->getRowCount(), 2);
    QCOMPARE(plan.main->getName(1), QStringLiteral("B"));
    QVERIFY(!plan.doc->hasMatrix(altC));
    QCOMPARE(window->getSelectedGridRow(), -2);
    QVERIFY(!window->DeleteButton()->isEnabled());
}

// The whole subtree leaves the document, parents first in the record, and
// comes back with its ids; the row points to it again.
void TestZIVWindowEditing::deleteRowWithTwoLevelsOfSubmatrices()
{
    Plan plan;
    const auto window = openWindow(plan.doc);
    const QString before = fileText(*window);
    const QList<qint64> subtree{plan.sa->getId(), plan.sa1->getId(), plan.altZ1->getId(), plan.altA2->getId()};

    ScriptedDialogs dialogs;
    dialogs.queueChoice(true);
    window->deleteButtonAction(0, true);
    for (const qint64 id : subtree)
        QVERIFY2(!plan.doc->hasMatrix(id), qPrintable(QString::number(id)));
    QCOMPARE(plan.main->getRowCount(), 2);
    QCOMPARE(plan.main->getName(0), QStringLiteral("B"));
    QCOMPARE(plan.doc->getNumberOfMatrices(), 3);
    const QString after = fileText(*window);

    for (int round = 0; round < 2; ++round) {
        QVERIFY(window->undoEdit());
        QCOMPARE(fileText(*window), before);
        for (const qint64 id : subtree)
            QVERIFY(plan.doc->hasMatrix(id));
        QCOMPARE(plan.main->getChild(0), plan.sa->getId());
        QCOMPARE(plan.doc->getMatrix(plan.sa->getId()), plan.sa);
        QCOMPARE(plan.sa->getChild(0), plan.sa1->getId());
        QCOMPARE(window->currentMatrix(), plan.main);
        QCOMPARE(window->getSelectedGridRow(), -2);

        QVERIFY(window->redoEdit());
        QCOMPARE(fileText(*window), after);
    }
}

void TestZIVWindowEditing::deleteSubmatricesKeepsRow()
{
    Plan plan;
    const auto window = openWindow(plan.doc);
    const QString before = fileText(*window);
    ScriptedDialogs dialogs;
    dialogs.queueChoice(true);
    window->deleteButtonAction(0, false);

    QCOMPARE(plan.main->getRowCount(), 3);
    QCOMPARE(plan.main->getName(0), QStringLiteral("A"));
    QVERIFY(!plan.main->hasChild(0));
    const ZIVMatrixPtr fresh = plan.main->getAlternativeMatrix(0);
    QCOMPARE(fresh->getRowCount(), 3);
    QVERIFY(!fresh->hasData());
    QVERIFY(!plan.doc->hasMatrix(plan.sa->getId()));
    QVERIFY(!window->MatricesGrid()->findNodeByID(plan.sa->getId()));
    QCOMPARE(window->undo().getUndoName(), QStringLiteral("Delete Submatrices"));

    QVERIFY(window->undoEdit());
    QCOMPARE(fileText(*window), before);
    QVERIFY(window->MatricesGrid()->findNodeByID(plan.sa->getId()));
}

void TestZIVWindowEditing::createSubmatrixUndoAndRedo()
{
    Plan plan;
    const auto window = openWindow(plan.doc);
    const QString before = fileText(*window);
    const qint64 altB = plan.altB->getId();
    ScriptedDialogs dialogs;
    dialogs.queueChoice(true);
    window->createSubmatrix(plan.main, 1);

    const qint64 sub = plan.main->getChild(1);
    QVERIFY(sub > 0);
    const ZIVMatrixPtr submatrix = plan.doc->getMatrix(sub);
    QCOMPARE(submatrix->getRowCount(), 0);
    QCOMPARE(submatrix->getMatrixName(), QStringLiteral("B"));
    QCOMPARE(submatrix->getParentId(), 0);
    QCOMPARE(submatrix->getParentIndex(), 1);
    QVERIFY(!plan.doc->hasMatrix(altB));
    QVERIFY(window->MatricesGrid()->findNodeByID(sub));
    QVERIFY(window->isWindowModified());
    const QString after = fileText(*window);

    QVERIFY(window->undoEdit());
    QCOMPARE(fileText(*window), before);
    QVERIFY(!plan.doc->hasMatrix(sub));
    QVERIFY(plan.doc->getMatrix(altB)->hasData());
    QVERIFY(!window->MatricesGrid()->findNodeByID(sub));

    QVERIFY(window->redoEdit());
    QCOMPARE(fileText(*window), after);
    QCOMPARE(plan.doc->getMatrix(sub), submatrix);
    QCOMPARE(plan.main->getChild(1), sub);
    QVERIFY(!plan.doc->hasMatrix(altB));
}

void TestZIVWindowEditing::createSubmatrixAsksNothingWithoutData()
{
    Plan plan;
    plan.altC->clear();
    const auto window = openWindow(plan.doc);
    ScriptedDialogs dialogs;
    window->selectRow(3);
    window->createSubmatrix();
    QCOMPARE(dialogs.count(ScriptedDialogs::Kind::Choice), 0);
    QVERIFY(plan.main->hasChild(2));
    QCOMPARE(window->undo().getUndoName(), QStringLiteral("Create Submatrix"));
}

void TestZIVWindowEditing::addRowOpensNameAndUndoes()
{
    Plan plan;
    const auto window = openWindow(plan.doc);
    const QString before = fileText(*window);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    QTest::mouseClick(window->AddButton(), Qt::LeftButton);

    QCOMPARE(plan.main->getRowCount(), 4);
    QCOMPARE(plan.main->getName(3), QString());
    QCOMPARE(plan.main->getNotes(3), QString());
    const ZIVMatrixPtr alternatives = plan.main->getAlternativeMatrix(3);
    QCOMPARE(alternatives->getRowCount(), 3);
    ZIVGridListbox *grid = window->ZIVGrid();
    QVERIFY(grid->isEditing());
    QCOMPARE(grid->editRow(), 4);
    QCOMPARE(grid->editColumn(), 0);
    QCOMPARE(window->getSelectedGridRow(), 3);
    QVERIFY(window->isWindowModified());
    QCOMPARE(window->undo().getUndoName(), QStringLiteral("Add Row"));

    QVERIFY(window->undoEdit());
    QCOMPARE(fileText(*window), before);
    QVERIFY(!plan.doc->hasMatrix(alternatives->getId()));

    // Typing a name empties the undo manager.
    window->addButtonAction();
    typeIntoEditor(grid, QStringLiteral("D"));
    QVERIFY(!window->undo().isUndoable());
}

void TestZIVWindowEditing::addRowStopsAtFifty()
{
    auto doc = std::make_shared<ZIVDocument>();
    for (int i = 0; i < 49; ++i)
        addRow(*doc, *doc->getMatrix(0), QStringLiteral("R%1").arg(i));
    const auto window = openWindow(doc);
    QVERIFY(window->AddButton()->isEnabled());
    window->addButtonAction();
    QCOMPARE(doc->getMatrix(0)->getRowCount(), 50);
    QVERIFY(!window->AddButton()->isEnabled());
    const QString full = fileText(*window);
    window->addButtonAction();
    QCOMPARE(fileText(*window), full);
}

// Clearing counts as an unsaved change; undo brings the judgements back.
void TestZIVWindowEditing::clearAllMarksChangedAndUndoes()
{
    Plan plan;
    const auto window = openWindow(plan.doc);
    const QString before = fileText(*window);
    ScriptedDialogs dialogs;
    dialogs.queueChoice(true);
    window->clearAllValues();
    QCOMPARE(plan.main->getValue(0, 1), 0.0);
    QVERIFY(window->isWindowModified());
    QVERIFY(window->undoEdit());
    QCOMPARE(fileText(*window), before);
    QVERIFY(plan.main->getValue(0, 1) != 0.0);
}

void TestZIVWindowEditing::lockBoxRecordsLock()
{
    Plan plan;
    const auto window = openWindow(plan.doc);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    QTest::mouseClick(window->LockedCheckbox(), Qt::LeftButton);
    QVERIFY(plan.main->isLocked());
    QVERIFY(window->isWindowModified());
    QCOMPARE(window->undo().getUndoName(), QStringLiteral("Lock"));
    QVERIFY(!window->AddButton()->isEnabled());

    QVERIFY(window->undoEdit());
    QVERIFY(!plan.main->isLocked());
    QVERIFY(!window->LockedCheckbox()->isChecked());
    QVERIFY(window->AddButton()->isEnabled());
}

// The name being typed is committed before the lock's before-copy: undoing
// the lock keeps the new name.
void TestZIVWindowEditing::lockWhileNameEditorOpen()
{
    Plan plan;
    const auto window = openWindow(plan.doc);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    ZIVGridListbox *grid = window->ZIVGrid();
    grid->editItem(2, 0);
    typeIntoEditor(grid, QStringLiteral("Bee"));
    QTest::mouseClick(window->LockedCheckbox(), Qt::LeftButton);
    QVERIFY(!grid->isEditing());
    QCOMPARE(plan.main->getName(1), QStringLiteral("Bee"));
    QVERIFY(plan.main->isLocked());

    QVERIFY(window->undoEdit());
    QVERIFY(!plan.main->isLocked());
    QCOMPARE(plan.main->getName(1), QStringLiteral("Bee"));
}

// Locking and clearing renumber no rows: the selected row stays selected,
// its notes on show, and notes typed before the edit are part of it.
void TestZIVWindowEditing::lockAndClearKeepSelectedRow_data()
{
    QTest::addColumn<bool>("lock");
    QTest::newRow("lock") << true;
    QTest::newRow("clear all values") << false;
}

void TestZIVWindowEditing::lockAndClearKeepSelectedRow()
{
    QFETCH(bool, lock);
    Plan plan;
    const auto window = openWindow(plan.doc);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    clickGridRow(*window, 2);
    QCOMPARE(window->getSelectedGridRow(), 1);
    QTextEdit *notes = window->NotesField();
    notes->setFocus();
    notes->moveCursor(QTextCursor::End);
    QTest::keyClicks(notes, QStringLiteral("!"));
    ScriptedDialogs dialogs;
    dialogs.queueChoice(true);
    if (lock)
        QTest::mouseClick(window->LockedCheckbox(), Qt::LeftButton);
    else
        window->clearAllValues();

    QCOMPARE(window->undo().getUndoName(), lock ? QStringLiteral("Lock") : QStringLiteral("Clear All"));
    QCOMPARE(window->getSelectedGridRow(), 1);
    QCOMPARE(plan.main->getNotes(1), QStringLiteral("about B!"));
    QVERIFY(notes->isEnabled());
    QCOMPARE(notes->toPlainText(), QStringLiteral("about B!"));
    QCOMPARE(notes->isReadOnly(), lock);

    QVERIFY(window->undoEdit());
    QCOMPARE(plan.main->getNotes(1), QStringLiteral("about B!"));
}

void TestZIVWindowEditing::renameRowRenamesSubmatrixAndNode()
{
    Plan plan;
    const auto window = openWindow(plan.doc);
    renameGridRow(*window, 1, QStringLiteral("Alpha"));
    QCOMPARE(plan.main->getName(0), QStringLiteral("Alpha"));
    QCOMPARE(plan.sa->getMatrixName(), QStringLiteral("Alpha"));
    QCOMPARE(window->MatricesGrid()->findNodeByID(plan.sa->getId())->getName(), QStringLiteral("Alpha"));
    QCOMPARE(window->undo().getUndoName(), QStringLiteral("Cell Edit"));
    QVERIFY(window->undoEdit());
    QCOMPARE(plan.main->getName(0), QStringLiteral("A"));
    QCOMPARE(plan.sa->getMatrixName(), QStringLiteral("A"));
    QCOMPARE(window->MatricesGrid()->findNodeByID(plan.sa->getId())->getName(), QStringLiteral("A"));
    QVERIFY(window->redoEdit());
    QCOMPARE(plan.sa->getMatrixName(), QStringLiteral("Alpha"));

    // Undo and redo put copies in place of the alternatives matrices: look them up.
    const qint64 altB = plan.altB->getId();
    renameGridRow(*window, 2, QStringLiteral("Beta"));
    QCOMPARE(plan.main->getName(1), QStringLiteral("Beta"));
    QCOMPARE(plan.doc->getMatrix(altB)->getMatrixName(), QStringLiteral("Beta"));
    // The alternatives matrix's new name is part of the step: redo keeps it.
    QVERIFY(window->undoEdit());
    QCOMPARE(plan.doc->getMatrix(altB)->getMatrixName(), QStringLiteral("B"));
    QVERIFY(window->redoEdit());
    QCOMPARE(plan.doc->getMatrix(altB)->getMatrixName(), QStringLiteral("Beta"));
}

void TestZIVWindowEditing::buttonStates_data()
{
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("select");
    QTest::addColumn<bool>("lock");
    QTest::addColumn<bool>("addEnabled");
    QTest::addColumn<bool>("deleteEnabled");
    QTest::addColumn<bool>("notesReadOnly");
    QTest::addColumn<bool>("lockChecked");

    QTest::newRow("criteria, no row") << "main" << false << false << true << false << true << false;
    QTest::newRow("criteria, a row") << "main" << true << false << true << true << false << false;
    QTest::newRow("locked criteria, a row") << "main" << true << true << false << false << true << true;
    QTest::newRow("alternatives, a row") << "alternatives" << true << false << false << false << false << false;
    QTest::newRow("global priorities over a locked matrix")
        << "table" << true << true << false << false << true << false;
}

void TestZIVWindowEditing::buttonStates()
{
    QFETCH(QString, shown);
    QFETCH(bool, select);
    QFETCH(bool, lock);
    QFETCH(bool, addEnabled);
    QFETCH(bool, deleteEnabled);
    QFETCH(bool, notesReadOnly);
    QFETCH(bool, lockChecked);

    Plan plan;
    const auto window = openWindow(plan.doc);
    if (shown == QLatin1String("alternatives"))
        window->moveToMatrix(plan.altB->getId());
    if (lock)
        window->currentMatrix()->setLocked(true);
    if (select)
        window->selectRow(1);
    if (shown == QLatin1String("table"))
        window->showAlternativesTable(true);
    window->updateButtonStates();
    QCOMPARE(window->AddButton()->isEnabled(), addEnabled);
    QCOMPARE(window->DeleteButton()->isEnabled(), deleteEnabled);
    QCOMPARE(window->NotesField()->isReadOnly(), notesReadOnly);
    QCOMPARE(window->LockedCheckbox()->isChecked(), lockChecked);
}

// Undo and redo change the document, so it counts as changed even right
// after a save.
void TestZIVWindowEditing::undoAndRedoMarkChanged()
{
    Plan plan;
    const auto window = openWindow(plan.doc);
    ScriptedDialogs dialogs;
    dialogs.queueChoice(true);
    window->clearAllValues();
    window->setDirtyState(false);
    QVERIFY(window->undoEdit());
    QVERIFY(window->isWindowModified());
    window->setDirtyState(false);
    QVERIFY(window->redoEdit());
    QVERIFY(window->isWindowModified());
    QVERIFY(!window->redoEdit());
}

// Undo while a new name is being typed undoes that name, and nothing is
// committed half way through the undo.
void TestZIVWindowEditing::undoWhileNameEditorOpenUndoesTheName()
{
    Plan plan;
    const auto window = openWindow(plan.doc);
    const QString before = fileText(*window);
    ZIVGridListbox *grid = window->ZIVGrid();
    grid->editItem(3, 0);
    typeIntoEditor(grid, QStringLiteral("Cee"));
    QVERIFY(window->undoEdit());
    QVERIFY(!grid->isEditing());
    QCOMPARE(fileText(*window), before);
    QCOMPARE(window->undo().getRedoName(), QStringLiteral("Cell Edit"));
}

// A row moved with the notes of another row on show: after the undo every
// row has its own notes.
void TestZIVWindowEditing::undoOfMoveKeepsNotesOnTheirRows()
{
    Plan plan;
    const auto window = openWindow(plan.doc);
    window->selectRow(1);
    QCOMPARE(window->NotesField()->toPlainText(), QStringLiteral("about A"));
    window->ZIVGrid()->handleDrop(4);
    QCOMPARE(plan.main->getName(2), QStringLiteral("A"));
    QCOMPARE(window->undo().getUndoName(), QStringLiteral("Move"));

    QVERIFY(window->undoEdit());
    QCOMPARE(plan.main->getName(0), QStringLiteral("A"));
    QCOMPARE(plan.main->getNotes(0), QStringLiteral("about A"));
    QCOMPARE(plan.main->getNotes(1), QStringLiteral("about B"));
    QCOMPARE(plan.main->getNotes(2), QString());
}

void TestZIVWindowEditing::typedNotesSurviveUndoAndRedo_data()
{
    QTest::addColumn<bool>("redo");
    QTest::newRow("Undo after the typing") << false;
    QTest::newRow("Redo after the typing") << true;
}

// Notes typed after an edit of their matrix (or after its undo): Edit > Undo
// and Edit > Redo find no step to replay over them, as after a typed name,
// and the notes stay in the field, in their row and in the document's text.
void TestZIVWindowEditing::typedNotesSurviveUndoAndRedo()
{
    QFETCH(bool, redo);
    Plan plan;
    const auto window = openWindow(plan.doc);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    ScriptedDialogs dialogs;
    dialogs.queueChoice(true);
    window->clearAllValues();
    QCOMPARE(window->undo().getUndoName(), QStringLiteral("Clear All"));
    if (redo) {
        QVERIFY(window->_EditUndo_Action());
        QCOMPARE(window->undo().getRedoName(), QStringLiteral("Clear All"));
    }

    clickGridRow(*window, 2);
    QTextEdit *notes = window->NotesField();
    notes->setFocus();
    notes->moveCursor(QTextCursor::End);
    QTest::keyClicks(notes, QStringLiteral(", typed"));

    const bool replayed = redo ? window->_EditRedo_Action() : window->_EditUndo_Action();
    QCOMPARE(plan.main->getNotes(1), QStringLiteral("about B, typed"));
    QVERIFY(!replayed);
    QVERIFY(!window->undo().isUndoable());
    QVERIFY(!window->undo().isRedoable());
    const QString typed = fileText(*window);
    QVERIFY(typed.contains(QString::fromLatin1(QStringLiteral("about B, typed").toUtf8().toBase64())));
    window->selectRow(2);
    QCOMPARE(notes->toPlainText(), QStringLiteral("about B, typed"));

    // The next edit is a step of its own, its copies holding the notes.
    dialogs.queueChoice(true);
    window->clearAllValues();
    QVERIFY(window->_EditUndo_Action());
    QCOMPARE(fileText(*window), typed);
    QVERIFY(window->_EditRedo_Action());
    QCOMPARE(plan.main->getNotes(1), QStringLiteral("about B, typed"));
}

void TestZIVWindowEditing::notesTypedBeforeAStepSurviveItsUndoAndRedo_data()
{
    QTest::addColumn<Step>("step");
    // The row whose notes are typed in, and the undo step the edit makes.
    QTest::addColumn<QString>("row");
    QTest::addColumn<QString>("record");

    QTest::newRow("judgement by the cell's menu") << Step::CellMenu << "B" << "Change Value";
    QTest::newRow("judgement by the keyboard's menu") << Step::KeyboardMenu << "B" << "Change Value";
    QTest::newRow("Invert") << Step::Invert << "B" << "Invert Value";
    QTest::newRow("Clear Entry") << Step::ClearEntry << "B" << "Clear Value";
    QTest::newRow("typed name of another row") << Step::TypedName << "B" << "Cell Edit";
    QTest::newRow("Add Row") << Step::AddRow << "B" << "Add Row";
    QTest::newRow("Delete Row of another row") << Step::DeleteRow << "B" << "Delete Row";
    QTest::newRow("row move") << Step::MoveRow << "B" << "Move";
    QTest::newRow("Lock") << Step::Lock << "B" << "Lock";
    QTest::newRow("Clear All") << Step::ClearAll << "B" << "Clear All";
    QTest::newRow("Create Submatrix") << Step::CreateSubmatrix << "B" << "Create Submatrix";
    QTest::newRow("Delete Submatrices") << Step::DeleteSubmatrices << "A" << "Delete Submatrices";
}

// Notes typed into the notes field of a selected row, then an edit of the
// same matrix, made the way a user makes it: Edit > Undo takes back the edit
// and keeps what was typed, Edit > Redo too, in the row, in the file and in
// the field once the row is selected again.
void TestZIVWindowEditing::notesTypedBeforeAStepSurviveItsUndoAndRedo()
{
    QFETCH(Step, step);
    QFETCH(QString, row);
    QFETCH(QString, record);

    Plan plan;
    MenuChoice menu;
    const auto window = activeWindow(plan.doc, menu);
    QVERIFY(window);
    ZIVGridListbox *grid = window->ZIVGrid();
    ScriptedDialogs dialogs;
    typeIntoNotes(*window, int(rowNamed(*plan.main, row)) + 1);
    if (QTest::currentTestFailed())
        return;
    QMap<QString, QString> expected = notesByName(*plan.main);
    expected[row] = QStringLiteral("about %1, typed").arg(row);

    // Rows 1 to 3 are A, B and C; B against C is judged.
    switch (step) {
    case Step::CellMenu:
        chooseFromCellMenu(*window, menu, 2, 3, 5);
        break;
    case Step::KeyboardMenu:
        // Back to the goal page: the focus leaves the hidden notes for the
        // grid, whose current cell is still the one clicked; the keys go on
        // from there to B against C.
        showItemPage(*window, 0);
        QVERIFY(grid->hasFocus());
        QTest::keyClick(grid, Qt::Key_Right);
        QTest::keyClick(grid, Qt::Key_Right);
        QCOMPARE(grid->currentIndex(), grid->model()->index(2, 3));
        menu.tag = 5;
        QTest::keyClick(grid, Qt::Key_Menu);
        QVERIFY(!menu.tag);
        break;
    case Step::Invert:
        chooseFromCellMenu(*window, menu, 2, 3, 10);
        break;
    case Step::ClearEntry:
        chooseFromCellMenu(*window, menu, 2, 3, 11);
        break;
    case Step::TypedName: {
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cellCentre(grid, 3, 0));
        QLineEdit *editor = grid->cellEditor();
        QVERIFY(editor);
        QTest::keyClick(editor, Qt::Key_End);
        QTest::keyClicks(editor, QStringLiteral("ee"));
        QTest::keyClick(editor, Qt::Key_Return);
        QTRY_VERIFY(!grid->isEditing());
        QCOMPARE(plan.main->getName(2), QStringLiteral("Cee"));
        break;
    }
    case Step::AddRow:
        QTest::mouseClick(window->AddButton(), Qt::LeftButton);
        QCOMPARE(plan.main->getRowCount(), qint64(4));
        break;
    case Step::DeleteRow:
        dialogs.queueChoice(true);
        menu.tag = 2;
        QTest::mouseClick(grid->viewport(), Qt::RightButton, {}, cellCentre(grid, 3, 0));
        QVERIFY(!menu.tag);
        QCOMPARE(plan.main->getRowCount(), qint64(2));
        break;
    case Step::MoveRow: {
        // Alt and a drag from B to below C.
        const QPoint start = cellCentre(grid, 2, 1);
        const QPoint end = cellCentre(grid, 3, 1) + QPoint(0, grid->rowHeight(3) / 4);
        QTest::mousePress(grid->viewport(), Qt::LeftButton, Qt::AltModifier, start);
        QTest::mouseMove(grid->viewport(), end);
        QTest::mouseRelease(grid->viewport(), Qt::LeftButton, Qt::AltModifier, end);
        QCOMPARE(plan.main->getName(2), QStringLiteral("B"));
        break;
    }
    case Step::Lock:
        QTest::mouseClick(window->LockedCheckbox(), Qt::LeftButton);
        QVERIFY(plan.main->isLocked());
        break;
    case Step::ClearAll:
        dialogs.queueChoice(true);
        QVERIFY(runCommand("ModuleClearAllValues"));
        break;
    case Step::CreateSubmatrix:
        dialogs.queueChoice(true);
        QVERIFY(runCommand("ModuleCreateSubMatrix"));
        QVERIFY(plan.main->hasChild(1));
        break;
    case Step::DeleteSubmatrices:
        dialogs.queueChoice(true);
        menu.tag = 3;
        QTest::mouseClick(grid->viewport(), Qt::RightButton, {}, cellCentre(grid, 1, 0));
        QVERIFY(!menu.tag);
        QVERIFY(!plan.main->hasChild(0));
        break;
    }
    QCOMPARE(window->undo().getUndoName(), record);

    QVERIFY(runCommand("EditUndo"));
    QCOMPARE(window->undo().getRedoName(), record);
    checkNotes(*window, *plan.main, row, expected);
    if (QTest::currentTestFailed())
        return;

    QVERIFY(runCommand("EditRedo"));
    QCOMPARE(window->undo().getUndoName(), record);
    checkNotes(*window, *plan.main, row, expected);
}

void TestZIVWindowEditing::notesTypedBeforeAnAlternativesStepSurviveItsUndoAndRedo_data()
{
    QTest::addColumn<AlternativesStep>("step");
    QTest::addColumn<QString>("record");

    QTest::newRow("Add Alternative") << AlternativesStep::Add << "Add Alternative";
    QTest::newRow("Delete Alternative") << AlternativesStep::Delete << "Delete Alternative";
    QTest::newRow("Rename Alternative") << AlternativesStep::Rename << "Rename Alternative";
    QTest::newRow("Move Alternative") << AlternativesStep::Move << "Move Alternative";
}

// The same for notes typed into a row of an alternatives matrix, X of B's,
// and an edit of the list of alternatives, which every alternatives matrix
// follows: the edit itself, its Undo and its Redo keep what was typed.
void TestZIVWindowEditing::notesTypedBeforeAnAlternativesStepSurviveItsUndoAndRedo()
{
    QFETCH(AlternativesStep, step);
    QFETCH(QString, record);

    Plan plan;
    plan.altB->setNotes(0, QStringLiteral("about X"));
    MenuChoice menu;
    const auto window = activeWindow(plan.doc, menu);
    QVERIFY(window);
    window->moveToMatrix(plan.altB->getId());
    QCOMPARE(window->currentMatrix(), plan.altB);
    ScriptedDialogs dialogs;
    typeIntoNotes(*window, 1);
    if (QTest::currentTestFailed())
        return;
    QMap<QString, QString> expected = notesByName(*plan.altB);
    expected[QStringLiteral("X")] = QStringLiteral("about X, typed");

    // The list of alternatives is on the goal page.
    showItemPage(*window, 0);
    UnifiedListbox *list = window->AlternativesListbox();
    QVERIFY(list->isVisible());
    const auto clickAlternative = [list](int row) {
        const QPoint centre = list->visualRect(list->model()->index(row, 0)).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, centre);
    };
    switch (step) {
    case AlternativesStep::Add:
        QTest::mouseClick(window->AddAlternativeButton(), Qt::LeftButton);
        QCOMPARE(plan.doc->alternatives.size(), 4);
        break;
    case AlternativesStep::Delete:
        clickAlternative(1);
        dialogs.queueChoice(true);
        QTest::mouseClick(window->DeleteAlternativeButton(), Qt::LeftButton);
        QCOMPARE(plan.doc->alternatives, (QStringList{"X", "Z"}));
        break;
    case AlternativesStep::Rename: {
        clickAlternative(1);
        QTest::keyClick(list, Qt::Key_F2);
        QLineEdit *editor = list->cellEditor();
        QVERIFY(editor);
        QTest::keyClick(editor, Qt::Key_End);
        QTest::keyClicks(editor, QStringLiteral("onder"));
        QTest::keyClick(editor, Qt::Key_Return);
        QTRY_VERIFY(!list->isEditing());
        QCOMPARE(plan.doc->alternatives, (QStringList{"X", "Yonder", "Z"}));
        break;
    }
    case AlternativesStep::Move:
        dragAlternative(*window, 2, 0);
        QCOMPARE(plan.doc->alternatives, (QStringList{"Z", "X", "Y"}));
        break;
    }
    QCOMPARE(window->undo().getUndoName(), record);
    // Every row keeps its own notes, also once a row is selected again after
    // rows moved under the notes field.
    checkNotes(*window, *plan.altB, QStringLiteral("X"), expected);
    if (QTest::currentTestFailed())
        return;

    QVERIFY(runCommand("EditUndo"));
    QCOMPARE(window->undo().getRedoName(), record);
    checkNotes(*window, *plan.altB, QStringLiteral("X"), expected);
    if (QTest::currentTestFailed())
        return;

    QVERIFY(runCommand("EditRedo"));
    QCOMPARE(window->undo().getUndoName(), record);
    checkNotes(*window, *plan.altB, QStringLiteral("X"), expected);
}

void TestZIVWindowEditing::undoKeysInAFieldWithNothingToUndoRunTheEditMenu_data()
{
    QTest::addColumn<Field>("field");
    QTest::addColumn<StepWay>("way");
    QTest::addColumn<QString>("record");

    for (const auto &[field, name] : {std::pair(Field::Goal, "goal"), std::pair(Field::Notes, "notes")}) {
        QTest::addRow("%s, Add Row by its key", name) << field << StepWay::Shortcut << "Add Row";
        QTest::addRow("%s, judgement by the grid's menu", name) << field << StepWay::Grid << "Change Value";
        QTest::addRow("%s, Clear All Values from the menu bar", name) << field << StepWay::MenuBar << "Clear All";
    }
}

// A step made from the goal or notes field, or in the grid, and a click
// into the field after it: the field has nothing of its own to undo, and
// there Ctrl+Z undoes the step the Edit menu names, Ctrl+Shift+Z redoes it.
void TestZIVWindowEditing::undoKeysInAFieldWithNothingToUndoRunTheEditMenu()
{
    QFETCH(Field, field);
    QFETCH(StepWay, way);
    QFETCH(QString, record);

    Plan plan;
    plan.doc->goal = QStringLiteral("Choose");
    MenuChoice menu;
    const auto window = activeWindow(plan.doc, menu);
    QVERIFY(window);
    ScriptedDialogs dialogs;
    const QString before = fileText(*window);
    clickGridRow(*window, 2);
    QVERIFY(clickIntoField(*window, field));
    switch (way) {
    case StepWay::Shortcut:
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_R, Qt::ControlModifier);
        QCOMPARE(plan.main->getRowCount(), qint64(4));
        break;
    case StepWay::Grid:
        chooseFromCellMenu(*window, menu, 2, 3, 5);
        break;
    case StepWay::MenuBar:
        dialogs.queueChoice(true);
        QVERIFY(runCommand("ModuleClearAllValues"));
        break;
    }
    // Where the step took the focus away, the user clicks back into the field.
    QTextEdit *focused = clickIntoField(*window, field);
    QVERIFY(focused);
    const QString after = fileText(*window);
    QVERIFY(after != before);
    AppMenu::instance().enableMenuItems();
    QCOMPARE(window->EditUndo()->text(), QStringLiteral("Undo ") + record);

    QTest::keyClick(focused, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(fileText(*window), before);
    QCOMPARE(window->undo().getRedoName(), record);

    // The undo leaves the focus in the grid and no row selected; the user
    // selects the row again and clicks back into the field.
    clickGridRow(*window, 2);
    focused = clickIntoField(*window, field);
    QVERIFY(focused);
    AppMenu::instance().enableMenuItems();
    QCOMPARE(window->EditRedo()->text(), QStringLiteral("Redo ") + record);
    QTest::keyClick(focused, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(fileText(*window), after);
    QCOMPARE(window->undo().getUndoName(), record);
}

void TestZIVWindowEditing::undoKeysWhereAddRowLeavesTheFocus_data()
{
    QTest::addColumn<Field>("field");

    QTest::newRow("from the goal") << Field::Goal;
    QTest::newRow("from the notes") << Field::Notes;
}

// A row selected, a click into a field, Add Row by its key: wherever that
// leaves the focus (the new row's name editor, with nothing typed), Ctrl+Z
// takes the row away again and Ctrl+Shift+Z brings it back.
void TestZIVWindowEditing::undoKeysWhereAddRowLeavesTheFocus()
{
    QFETCH(Field, field);

    Plan plan;
    plan.doc->goal = QStringLiteral("Choose");
    MenuChoice menu;
    const auto window = activeWindow(plan.doc, menu);
    QVERIFY(window);
    const QString before = fileText(*window);
    clickGridRow(*window, 2);
    QVERIFY(clickIntoField(*window, field));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_R, Qt::ControlModifier);
    QCOMPARE(plan.main->getRowCount(), qint64(4));
    AppMenu::instance().enableMenuItems();
    QCOMPARE(window->EditUndo()->text(), QStringLiteral("Undo Add Row"));
    QWidget *focused = QApplication::focusWidget();
    QVERIFY(focused);

    QTest::keyClick(focused, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(plan.main->getRowCount(), qint64(3));
    QCOMPARE(fileText(*window), before);

    focused = QApplication::focusWidget();
    QVERIFY(focused);
    QTest::keyClick(focused, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(plan.main->getRowCount(), qint64(4));
    QCOMPARE(window->undo().getUndoName(), QStringLiteral("Add Row"));
}

void TestZIVWindowEditing::undoKeysInTheNameEditor_data()
{
    undoKeyRows();
}

// In the grid's name editor, opened with nothing typed, the undo key undoes
// the window's last step; once a name is typed there, the undo and redo
// keys undo and redo the typing.
void TestZIVWindowEditing::undoKeysInTheNameEditor()
{
    QFETCH(QKeySequence, undoKey);
    QFETCH(QKeySequence, redoKey);

    const GivenKey undoItem(QStringLiteral("EditUndo"), undoKey);
    const GivenKey redoItem(QStringLiteral("EditRedo"), redoKey);
    Plan plan;
    MenuChoice menu;
    const auto window = activeWindow(plan.doc, menu);
    QVERIFY(window);
    const QString before = fileText(*window);
    ScriptedDialogs dialogs;
    dialogs.queueChoice(true);
    QVERIFY(runCommand("ModuleClearAllValues"));
    QVERIFY(fileText(*window) != before);
    ZIVGridListbox *grid = window->ZIVGrid();
    const auto openEditor = [grid] {
        grid->editItem(2, 0);
        QLineEdit *editor = grid->cellEditor();
        if (editor)
            editor->setFocus();
        return editor && editor->hasFocus() ? editor : nullptr;
    };
    QLineEdit *editor = openEditor();
    QVERIFY(editor);

    QTest::keySequence(editor, undoKey);
    QCOMPARE(fileText(*window), before);
    QVERIFY(!grid->isEditing());

    editor = openEditor();
    QVERIFY(editor);
    const QString name = editor->text();
    QTest::keyClick(editor, Qt::Key_End);
    QTest::keyClicks(editor, QStringLiteral("ee"));
    QCOMPARE(editor->text(), name + QStringLiteral("ee"));
    QTest::keySequence(editor, undoKey);
    QCOMPARE(editor->text(), name);
    QTest::keySequence(editor, redoKey);
    QCOMPARE(editor->text(), name + QStringLiteral("ee"));
    QVERIFY(grid->isEditing());
    QCOMPARE(fileText(*window), before);
}

void TestZIVWindowEditing::undoKeysUndoTheGoalsTypingBeforeAnAddedRow_data()
{
    undoKeyRows();
}

// A row added by its key from the goal, its name editor closed by Escape,
// text typed at the goal's end: the undo key takes the typing away and
// keeps the row, the redo key brings the typing back; once the goal has
// nothing left to undo, the undo key takes the row away.
void TestZIVWindowEditing::undoKeysUndoTheGoalsTypingBeforeAnAddedRow()
{
    QFETCH(QKeySequence, undoKey);
    QFETCH(QKeySequence, redoKey);

    const GivenKey undoItem(QStringLiteral("EditUndo"), undoKey);
    const GivenKey redoItem(QStringLiteral("EditRedo"), redoKey);
    Plan plan;
    plan.doc->goal = QStringLiteral("Choose");
    MenuChoice menu;
    const auto window = activeWindow(plan.doc, menu);
    QVERIFY(window);
    const QString before = fileText(*window);
    clickGridRow(*window, 2);
    QVERIFY(clickIntoField(*window, Field::Goal));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_R, Qt::ControlModifier);
    QCOMPARE(plan.main->getRowCount(), qint64(4));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QVERIFY(!window->ZIVGrid()->isEditing());
    QTextEdit *goal = clickIntoField(*window, Field::Goal);
    QVERIFY(goal);
    goal->moveCursor(QTextCursor::End);
    QTest::keyClicks(goal, QStringLiteral(" one"));
    QCOMPARE(goal->toPlainText(), QStringLiteral("Choose one"));

    QTest::keySequence(goal, undoKey);
    QCOMPARE(goal->toPlainText(), QStringLiteral("Choose"));
    QCOMPARE(plan.main->getRowCount(), qint64(4));
    QCOMPARE(window->undo().getUndoName(), QStringLiteral("Add Row"));

    QTest::keySequence(goal, redoKey);
    QCOMPARE(goal->toPlainText(), QStringLiteral("Choose one"));
    QCOMPARE(plan.main->getRowCount(), qint64(4));

    QTest::keySequence(goal, undoKey);
    QCOMPARE(goal->toPlainText(), QStringLiteral("Choose"));
    QTest::keySequence(goal, undoKey);
    QCOMPARE(plan.main->getRowCount(), qint64(3));
    QCOMPARE(fileText(*window), before);
}

void TestZIVWindowEditing::undoKeysInAFieldUndoItsTypingFirst_data()
{
    QTest::addColumn<Field>("field");
    // Typed notes end the window's step; a typed goal keeps it.
    QTest::addColumn<bool>("stepKept");

    QTest::newRow("goal") << Field::Goal << true;
    QTest::newRow("notes") << Field::Notes << false;
}

// After a step, text typed into a field: Ctrl+Z undoes the typing and
// nothing else, Ctrl+Shift+Z redoes it; once the field has nothing left to
// undo, Ctrl+Z goes on to the window's step where there still is one.
void TestZIVWindowEditing::undoKeysInAFieldUndoItsTypingFirst()
{
    QFETCH(Field, field);
    QFETCH(bool, stepKept);

    Plan plan;
    plan.doc->goal = QStringLiteral("Choose");
    MenuChoice menu;
    const auto window = activeWindow(plan.doc, menu);
    QVERIFY(window);
    ScriptedDialogs dialogs;
    const QString before = fileText(*window);
    clickGridRow(*window, 2);
    QTextEdit *focused = clickIntoField(*window, field);
    QVERIFY(focused);
    dialogs.queueChoice(true);
    QVERIFY(runCommand("ModuleClearAllValues"));
    const QString cleared = fileText(*window);
    QVERIFY(cleared != before);
    focused = clickIntoField(*window, field);
    QVERIFY(focused);
    const QString shown = focused->toPlainText();
    focused->moveCursor(QTextCursor::End);
    QTest::keyClicks(focused, QStringLiteral(", typed"));
    QCOMPARE(focused->toPlainText(), shown + QStringLiteral(", typed"));
    QCOMPARE(window->undo().isUndoable(), stepKept);

    QTest::keyClick(focused, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(focused->toPlainText(), shown);
    QCOMPARE(fileText(*window), cleared);
    QCOMPARE(window->undo().isUndoable(), stepKept);

    QTest::keyClick(focused, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(focused->toPlainText(), shown + QStringLiteral(", typed"));
    QCOMPARE(window->undo().isUndoable(), stepKept);

    QTest::keyClick(focused, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(focused->toPlainText(), shown);
    QCOMPARE(QApplication::focusWidget(), focused);
    QTest::keyClick(focused, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(focused->toPlainText(), shown);
    QCOMPARE(fileText(*window), stepKept ? before : cleared);
}

// The notes field shows the next row's notes with nothing of its own to
// undo: Ctrl+Z there does not bring back the text typed into the row before.
void TestZIVWindowEditing::notesOfTheNextRowHaveNothingToUndo()
{
    Plan plan;
    MenuChoice menu;
    const auto window = activeWindow(plan.doc, menu);
    QVERIFY(window);
    typeIntoNotes(*window, 2);
    if (QTest::currentTestFailed())
        return;
    clickGridRow(*window, 1);
    QTextEdit *notes = clickIntoField(*window, Field::Notes);
    QVERIFY(notes);
    QCOMPARE(notes->toPlainText(), QStringLiteral("about A"));
    QVERIFY(!notes->document()->isUndoAvailable());

    QTest::keyClick(notes, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(notes->toPlainText(), QStringLiteral("about A"));
    QCOMPARE(plan.main->getNotes(0), QStringLiteral("about A"));
    QCOMPARE(plan.main->getNotes(1), QStringLiteral("about B, typed"));
}

void TestZIVWindowEditing::editsRefuseWithoutIds_data()
{
    QTest::addColumn<QString>("edit");
    QTest::addColumn<qint64>("idsNeeded");
    // Three alternatives and four alternatives matrices in the plan.
    QTest::newRow("Add Row") << "add row" << qint64(5);
    QTest::newRow("Create Submatrix") << "create submatrix" << qint64(1);
    QTest::newRow("Delete Submatrices") << "delete submatrices" << qint64(4);
    QTest::newRow("Delete Row with submatrices") << "delete row" << qint64(4);
    QTest::newRow("Add Alternative") << "add alternative" << qint64(4);
}

// An edit that needs more ids than the counter has left refuses with an
// alert before its question and changes nothing; with just enough it goes
// through, and no error reaches the fatal-error report either way.
void TestZIVWindowEditing::editsRefuseWithoutIds()
{
    QFETCH(QString, edit);
    QFETCH(qint64, idsNeeded);
    constexpr qint64 Last = std::numeric_limits<qint64>::max();

    for (const qint64 idsLeft : {idsNeeded - 1, idsNeeded}) {
        Plan plan;
        const auto window = openWindow(plan.doc);
        plan.doc->nextId = Last - idsLeft;
        const QString before = fileText(*window);
        ScriptedDialogs dialogs;
        dialogs.queueChoice(true);
        if (edit == QLatin1String("add row")) {
            window->addButtonAction();
        } else if (edit == QLatin1String("create submatrix")) {
            window->createSubmatrix(plan.main, 1);
        } else if (edit == QLatin1String("delete submatrices")) {
            window->deleteButtonAction(0, false);
        } else if (edit == QLatin1String("delete row")) {
            window->deleteButtonAction(0, true);
        } else {
            window->AddAlternativeButton_Action(window->AddAlternativeButton());
            window->AlternativesListbox()->closeCellEditor();
        }

        const QByteArray left = QByteArray::number(idsLeft) + " ids left";
        if (idsLeft < idsNeeded) {
            QCOMPARE(dialogs.count(ScriptedDialogs::Kind::Error), 1);
            const ScriptedDialogs::Call alert = dialogs.last(ScriptedDialogs::Kind::Error);
            QCOMPARE(alert.message, QStringLiteral("The document has run out of ids."));
            QCOMPARE(alert.parent, window.get());
            QCOMPARE(dialogs.count(ScriptedDialogs::Kind::Choice), 0);
            QVERIFY2(fileText(*window) == before, left.constData());
            QCOMPARE(window->undo().getUndoName(), QString());
            QVERIFY(!window->isWindowModified());
        } else {
            QCOMPARE(dialogs.count(ScriptedDialogs::Kind::Error), 0);
            QVERIFY2(fileText(*window) != before, left.constData());
            QCOMPARE(plan.doc->nextId, Last);
            QVERIFY(window->undoEdit());
            QCOMPARE(fileText(*window), before);
        }
    }
}

void TestZIVWindowEditing::getUndoAlternateMatricesCopiesAlternativesOnly()
{
    Plan plan;
    const auto window = openWindow(plan.doc);
    const auto copies = window->getUndoAlternateMatrices();
    QCOMPARE(copies.size(), std::size_t(4));
    for (const UndoMatrixProxy &copy : copies)
        QVERIFY(copy.id() < 0);

    const auto empty = openWindow();
    QVERIFY(empty->getUndoAlternateMatrices().empty());
}

QTEST_MAIN(TestZIVWindowEditing)
#include "tst_zivwindowediting.moc"
