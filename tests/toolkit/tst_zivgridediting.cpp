/*
 * Drives the ZIV grid with real mouse and key events through GridOwnerFake. Afterwards it checks
 * the grid's state, the matrix document, the undo manager's last step and the owner's counters.
 * Each test builds a document with GridFixture, shows it and acts on the viewport, with positions
 * worked out from cellCentre and RowHeight. A press may select a row, open the name editor, commit
 * a pending edit or, with Alt held, start a row move. The tests pin which of these happens for
 * each place and state, and that renames and moves can be undone.
 */
#include "tst_zivgridfixture.h"

#include "zivutilitiesmodel.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QtTest>

namespace {

// Every press in these tests goes to the viewport, with no modifiers unless one is given.
void click(GridOwnerFake &owner, const QPoint &point, Qt::KeyboardModifiers modifiers = {})
{
    QTest::mouseClick(owner.viewport(), Qt::LeftButton, modifiers, point);
}

// Counts the paint events a widget receives.
class PaintCounter : public QObject
{
public:
    int paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        // Adds one for each paint event and returns false, so the widget still gets and handles
        // every event.
        paints += event->type() == QEvent::Paint;
        return false;
    }
};

} // namespace

// Presses, selection, in-place renaming, row moves and hover feedback, driven
// through the pointer and the keyboard.
class TestZIVGridEditing : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void pressRoutes_data();
    void pressRoutes();
    void renameThroughEditor_data();
    void renameThroughEditor();
    void renameRefinedRow();
    void pressOnOpenEditor();
    void pressPlacesCaret();
    void tabLeavesTheName_data();
    void tabLeavesTheName();
    void closingDropsTheEdit();
    void dragSelectsRows();
    void altDragMovesRow_data();
    void altDragMovesRow();
    void altDragWithSubmatrixAndUndo();
    void altDragFromOpenEditor();
    void hoverDescribesEachCellOnce();
    void releaseRaisesMouseUp();
};

void TestZIVGridEditing::initTestCase()
{
    // Run once before any test builds a grid.
    ZIVUtilities::initialize();
}

void TestZIVGridEditing::pressRoutes_data()
{
    QTest::addColumn<QString>("matrix");
    QTest::addColumn<bool>("locked");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<qint64>("selected");
    QTest::addColumn<bool>("editing");

    // Three rows: columns 0 and 5 name them, 4 holds the priorities; column
    // -1 is right of the last column, row 9 below the rows.
    QTest::newRow("judgement cell") << "main" << false << 2 << 3 << qint64(2) << false;
    // Only name cells on an unlocked main matrix open an editor. selected is the row the press
    // leaves selected, or -1 for none.
    QTest::newRow("left name") << "main" << false << 1 << 0 << qint64(1) << true;
    QTest::newRow("right name") << "main" << false << 3 << 5 << qint64(3) << true;
    QTest::newRow("priority") << "main" << false << 3 << 4 << qint64(3) << false;
    QTest::newRow("right of the last column") << "main" << false << 2 << -1 << qint64(2) << false;
    QTest::newRow("heading row") << "main" << false << 0 << 2 << qint64(-1) << false;
    QTest::newRow("ratio row") << "main" << false << 4 << 1 << qint64(-1) << false;
    QTest::newRow("empty last row") << "main" << false << 5 << 1 << qint64(-1) << false;
    QTest::newRow("below the rows") << "main" << false << 9 << 1 << qint64(-1) << false;
    // A locked matrix or an alternatives matrix still selects the row but opens no editor.
    QTest::newRow("locked name") << "main" << true << 1 << 0 << qint64(1) << false;
    QTest::newRow("alternatives name") << "alternatives" << false << 1 << 0 << qint64(1) << false;
}

void TestZIVGridEditing::pressRoutes()
{
    QFETCH(QString, matrix);
    QFETCH(bool, locked);
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(qint64, selected);
    QFETCH(bool, editing);

    auto doc = GridFixture::criteria(3);
    GridOwnerFake owner(doc);
    const ZIVMatrixPtr main = doc->getMatrix(0);
    owner.showMatrix(matrix == QLatin1String("alternatives") ? main->getAlternativeMatrix(0) : main, locked);
    owner.show();
    // Row 2 is selected first, so a press that selects nothing must actively clear it.
    owner.grid->selectRow(2);
    const int n = int(owner.current->getRowCount());
    // Five pixels into the visual row: row 0 is the heading, so row r shows matrix item r-1.
    const int y = row * GridOwnerFake::RowHeight + 5;
    // A negative column means 20 pixels past the grid's full width.
    const int x = column < 0 ? int(owner.grid->calculateMaxWidth()) + 20 : owner.cellCentre(0, column).x();
    // Reset after the setup, so only this press's rebuilds are counted.
    owner.updateMatrixCount = 0;
    click(owner, QPoint(x, y));

    QCOMPARE(owner.grid->getSelectedRow(), selected);
    QCOMPARE(owner.grid->isEditing(), editing);
    QCOMPARE(owner.grid->activeCellFlag(), editing);
    if (editing) {
        QCOMPARE(owner.grid->activeRow(), qint64(row));
        QCOMPARE(owner.grid->activeColumn(), qint64(column));
        // Grid row r edits item r-1; for the left name at row 1, the editor holds item 0's name.
        QCOMPARE(owner.grid->cellEditor()->text(), owner.current->getName(row - 1));
    }
    // The grid's own selection is all there is: the list's stays empty.
    QCOMPARE(owner.grid->listIndex(), -1);
    // Every press away from an editor rebuilds the grid, except one right of
    // the columns on a matrix row while no editor is open.
    const bool rebuilt = !editing && !(column < 0 && row >= 1 && row <= n);
    // Example: column -1 on row 2 of 3 is not editing, has a negative column and has 1 ≤ 2 ≤ 3, so
    // there is no rebuild; on row 9 the row test fails and the grid rebuilds.
    QCOMPARE(owner.updateMatrixCount > 0, rebuilt);
}

void TestZIVGridEditing::renameThroughEditor_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("changed");
    QTest::addColumn<QString>("record");

    // The window starts unchanged, with a judgement as its one undo step.
    QTest::newRow("renamed") << "2" << "A2" << true << "Cell Edit";
    // Typing x and then Backspace leaves the name unchanged but still marks the window changed.
    // The first keystroke emptied the undo manager, so no step is recorded.
    QTest::newRow("typed and taken back") << "x\b" << "A" << true << "";
    // With no keystroke the name is not committed as an edit, and the judgement's Change Value
    // stays the last undo step.
    QTest::newRow("untouched") << "" << "A" << false << "Change Value";
}

void TestZIVGridEditing::renameThroughEditor()
{
    QFETCH(QString, keys);
    QFETCH(QString, name);
    QFETCH(bool, changed);
    QFETCH(QString, record);

    GridOwnerFake owner(GridFixture::criteria(3));
    ScriptedMenuPresenter presenter;
    presenter.choice = 4;
    // The scripted menu answers the right-click on the judgement cell at row 1, column 2, giving
    // the one undo step checked next.
    owner.grid->setMenuPresenter(&presenter);
    owner.show();
    QTest::mouseClick(owner.viewport(), Qt::RightButton, {}, owner.cellCentre(1, 2));
    QCOMPARE(owner.undoManager.getUndoName(), QStringLiteral("Change Value"));
    // Cleared so the keystrokes' effect on it can be seen.
    owner.contentsChanged = false;

    click(owner, owner.cellCentre(1, 0));
    QLineEdit *editor = owner.grid->cellEditor();
    QVERIFY(editor);
    // End places the caret after the name, so typed keys append: A with 2 typed becomes A2.
    QTest::keyClick(editor, Qt::Key_End);
    for (const QChar key : keys) {
        if (key == QLatin1Char('\b'))
            QTest::keyClick(editor, Qt::Key_Backspace);
        else
            QTest::keyClicks(editor, QString(key));
        // The first keystroke marks the window changed and empties the undo
        // manager.
        QVERIFY(owner.contentsChanged);
        QVERIFY(!owner.undoManager.isUndoable());
    }

    // Leaving the cell commits.
    click(owner, owner.cellCentre(2, 3));
    QVERIFY(!owner.grid->isEditing());
    QVERIFY(!owner.grid->activeCellFlag());
    QCOMPARE(owner.current->getName(0), name);
    // The committed name shows in both name columns of its row and in row 0, the heading, over its
    // judgement column.
    QCOMPARE(owner.grid->cellText(1, 0), name);
    QCOMPARE(owner.grid->cellText(1, 5), name);
    QCOMPARE(owner.grid->cellText(0, 1), name);
    QCOMPARE(owner.contentsChanged, changed);
    QCOMPARE(owner.undoManager.getUndoName(), record);
    // The alternatives matrix follows its row's name.
    QCOMPARE(owner.current->getAlternativeMatrix(0)->getMatrixName(), name);

    // Only a committed rename leaves a step to undo.
    if (record == QLatin1String("Cell Edit")) {
        owner.editUndo();
        QCOMPARE(owner.current->getName(0), QStringLiteral("A"));
        QCOMPARE(owner.grid->cellText(1, 0), QStringLiteral("A"));
        // Undo restores the name but leaves the window marked changed.
        QVERIFY(owner.contentsChanged);
    }
}

void TestZIVGridEditing::renameRefinedRow()
{
    auto doc = GridFixture::criteria(0);
    ZIVMatrix &main = *doc->getMatrix(0);
    GridFixture::addRow(*doc, main, QStringLiteral("Cost"));
    GridFixture::addRow(*doc, main, QStringLiteral("Time"));
    // Row 0 gets a submatrix, whose name has to follow the rename.
    const ZIVMatrixPtr sub = GridFixture::addSubmatrix(*doc, main, 0);
    doc->addAlternativeMatrix(main, 1);
    GridOwnerFake owner(doc);
    owner.show();

    // Edit the right-hand name cell.
    click(owner, owner.cellCentre(1, 4));
    // With two rows the columns are name, two judgements, priority and name, so column 4 is the
    // right-hand name.
    QVERIFY(owner.grid->cellEditor());
    owner.grid->cellEditor()->selectAll();
    QTest::keyClicks(owner.grid->cellEditor(), QStringLiteral("Price"));
    // A press on the heading row commits the edit and leaves no row selected.
    click(owner, owner.cellCentre(0, 2));
    QCOMPARE(main.getName(0), QStringLiteral("Price"));
    QCOMPARE(sub->getMatrixName(), QStringLiteral("Price"));
    QCOMPARE(owner.undoManager.getUndoName(), QStringLiteral("Cell Edit"));
    QCOMPARE(owner.grid->getSelectedRow(), qint64(-1));

    owner.editUndo();
    QCOMPARE(main.getName(0), QStringLiteral("Cost"));
    // Undo restores the name and keeps the submatrix linked as row 0's child.
    QCOMPARE(main.getChild(0), sub->getId());
}

void TestZIVGridEditing::pressOnOpenEditor()
{
    GridOwnerFake owner(GridFixture::criteria(3));
    owner.show();
    // Waits until the window is exposed, so presses land on a laid-out grid.
    QVERIFY(QTest::qWaitForWindowExposed(owner.grid.get()));
    click(owner, owner.cellCentre(2, 0));
    QLineEdit *editor = owner.grid->cellEditor();
    QVERIFY(editor);
    QTest::keyClick(editor, Qt::Key_End);
    QTest::keyClicks(editor, QStringLiteral("ee"));
    // Reset so the later check sees only the rebuild caused by the commit.
    owner.updateMatrixCount = 0;

    // A press on the open editor's cell leaves it open with its text.
    click(owner, owner.cellCentre(2, 0) + QPoint(40, 0));
    QCOMPARE(owner.grid->cellEditor(), editor);
    QCOMPARE(editor->text(), QStringLiteral("Bee"));
    // The matrix still holds B; typing alone does not commit.
    QCOMPARE(owner.current->getName(1), QStringLiteral("B"));

    // A press on a judgement cell of the same row commits and rebuilds.
    click(owner, owner.cellCentre(2, 1));
    QVERIFY(!owner.grid->isEditing());
    QCOMPARE(owner.current->getName(1), QStringLiteral("Bee"));
    QCOMPARE(owner.grid->getSelectedRow(), qint64(2));
    // The commit ends with a grid rebuild and a Cell Edit undo step.
    QVERIFY(owner.updateMatrixCount > 0);
    QCOMPARE(owner.undoManager.getUndoName(), QStringLiteral("Cell Edit"));

    // Opening the editor on the other name cell of the row moves it there.
    click(owner, owner.cellCentre(2, 5));
    QVERIFY(owner.grid->isEditing());
    QCOMPARE(owner.grid->activeColumn(), qint64(5));
    QCOMPARE(owner.grid->cellEditor()->text(), QStringLiteral("Bee"));
}

void TestZIVGridEditing::pressPlacesCaret()
{
    auto doc = GridFixture::criteria(2);
    doc->getMatrix(0)->updateItemName(0, QStringLiteral("Alpha Beta Gamma"));
    GridOwnerFake owner(doc);
    owner.show();
    QVERIFY(QTest::qWaitForWindowExposed(owner.grid.get()));
    // x is the width of "Alpha Be" plus 4 pixels, inside the name, so the caret should land
    // mid-text with nothing selected.
    const QPoint inText(owner.grid->fontMetrics().horizontalAdvance(QStringLiteral("Alpha Be")) + 4,
                        owner.cellCentre(1, 0).y());
    click(owner, inText);
    QLineEdit *editor = owner.grid->cellEditor();
    QVERIFY(editor);
    QVERIFY(!editor->hasSelectedText());
    QVERIFY(editor->cursorPosition() > 0);
    QVERIFY(editor->cursorPosition() < editor->text().size());
}

void TestZIVGridEditing::tabLeavesTheName_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("key");

    QTest::newRow("Tab from the left name") << 0 << int(Qt::Key_Tab);
    QTest::newRow("Backtab from the left name") << 0 << int(Qt::Key_Backtab);
    QTest::newRow("Tab from the right name") << 5 << int(Qt::Key_Tab);
    QTest::newRow("Backtab from the right name") << 5 << int(Qt::Key_Backtab);
}

// Tab ends the name edit like Return; it never opens an editor on a judgement
// or priority cell, whose text is the window's.
void TestZIVGridEditing::tabLeavesTheName()
{
    QFETCH(int, column);
    QFETCH(int, key);

    GridOwnerFake owner(GridFixture::criteria(3));
    owner.show();
    owner.grid->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(owner.grid.get()));
    click(owner, owner.cellCentre(2, column));
    QLineEdit *editor = owner.grid->cellEditor();
    QVERIFY(editor);
    QTest::keyClick(editor, Qt::Key_End);
    QTest::keyClicks(editor, QStringLiteral("ee"));
    // The key is kept in the data table as an int and cast back to Qt::Key here.
    QTest::keyClick(editor, Qt::Key(key));

    QVERIFY(!owner.grid->isEditing());
    QVERIFY(!owner.grid->activeCellFlag());
    QCOMPARE(owner.current->getName(1), QStringLiteral("Bee"));
    QCOMPARE(owner.undoManager.getUndoName(), QStringLiteral("Cell Edit"));
}

void TestZIVGridEditing::closingDropsTheEdit()
{
    GridOwnerFake owner(GridFixture::criteria(2));
    owner.show();
    click(owner, owner.cellCentre(1, 0));
    QVERIFY(owner.grid->cellEditor());
    QTest::keyClicks(owner.grid->cellEditor(), QStringLiteral("Z"));
    // Closed with an uncommitted Z: the name stays A and no step is left to undo.
    owner.grid->closeGrid();
    QVERIFY(!owner.grid->isEditing());
    QVERIFY(owner.grid->closeZIVGridFlag());
    QCOMPARE(owner.current->getName(0), QStringLiteral("A"));
    QVERIFY(!owner.undoManager.isUndoable());
}

void TestZIVGridEditing::dragSelectsRows()
{
    auto doc = GridFixture::criteria(5);
    ZIVMatrix &main = *doc->getMatrix(0);
    for (int i = 0; i < 5; ++i)
        main.setNotes(i, QStringLiteral("notes %1").arg(i));
    GridOwnerFake owner(doc);
    owner.show();
    const QPoint start = owner.cellCentre(2, 3);
    QTest::mousePress(owner.viewport(), Qt::LeftButton, {}, start);
    // Cleared after the press, so only the selections made by the moves are compared.
    owner.log.clear();
    for (int row : {3, 4, 5})
        QTest::mouseMove(owner.viewport(), owner.cellCentre(row, 3));
    // One processSelect for each row entered, in order.
    QCOMPARE(owner.log.filter(QStringLiteral("processSelect")),
             (QStringList{"processSelect 3", "processSelect 4", "processSelect 5"}));
    QCOMPARE(owner.grid->getSelectedRow(), qint64(5));
    // The notes field follows the selection: grid row 5 is item 4.
    QCOMPARE(owner.notesField, QStringLiteral("notes 4"));
    QTest::mouseRelease(owner.viewport(), Qt::LeftButton, {}, owner.cellCentre(5, 3));
    // A drag without Alt only selects: notes, names and the changed flag all stay as they were.
    for (int i = 0; i < 5; ++i)
        QCOMPARE(main.getNotes(i), QStringLiteral("notes %1").arg(i));
    QVERIFY(!owner.contentsChanged);
    QCOMPARE(GridFixture::names(main), (QStringList{"A", "B", "C", "D", "E"}));

    // Dragging onto the ratio row leaves nothing selected.
    QTest::mousePress(owner.viewport(), Qt::LeftButton, {}, owner.cellCentre(1, 3));
    // With five items, row 6 is the ratio row.
    QTest::mouseMove(owner.viewport(), owner.cellCentre(6, 3));
    QCOMPARE(owner.grid->getSelectedRow(), qint64(-1));
    QTest::mouseRelease(owner.viewport(), Qt::LeftButton, {}, owner.cellCentre(6, 3));
}

void TestZIVGridEditing::altDragMovesRow_data()
{
    QTest::addColumn<QString>("matrix");
    QTest::addColumn<bool>("locked");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("toY");
    QTest::addColumn<QString>("order");

    // h is the row height. From row 1 into the lower half of row 3, A moves after C, giving BCAD.
    // From row 4 into the upper half of row 2, D moves before B, giving ADBC.
    const int h = GridOwnerFake::RowHeight;
    QTest::newRow("down into the lower half of row 3") << "main" << false << 1 << 3 * h + 18 << "BCAD";
    QTest::newRow("up into the upper half of row 2") << "main" << false << 4 << 2 * h + 4 << "ADBC";
    // Below the last row sends the row to the end, and above the grid sends it to the top.
    // Dropping a row on itself, or on a locked or alternatives matrix, leaves the order alone.
    QTest::newRow("below the last row") << "main" << false << 2 << 12 * h << "ACDB";
    QTest::newRow("above the grid") << "main" << false << 3 << -30 << "CABD";
    QTest::newRow("upper half of itself") << "main" << false << 2 << 2 * h + 4 << "ABCD";
    QTest::newRow("from a name cell") << "main" << false << 1 << 2 * h + 18 << "BACD";
    QTest::newRow("locked matrix") << "main" << true << 1 << 3 * h + 18 << "ABCD";
    QTest::newRow("alternatives matrix") << "alternatives" << false << 1 << 2 * h + 18 << "XY";
}

void TestZIVGridEditing::altDragMovesRow()
{
    QFETCH(QString, matrix);
    QFETCH(bool, locked);
    QFETCH(int, from);
    QFETCH(int, toY);
    QFETCH(QString, order);

    auto doc = GridFixture::criteria(4);
    GridOwnerFake owner(doc);
    const ZIVMatrixPtr main = doc->getMatrix(0);
    owner.showMatrix(matrix == QLatin1String("alternatives") ? main->getAlternativeMatrix(0) : main, locked);
    owner.show();
    // Only the name-cell case presses on column 0; the others press on judgement column 2.
    const int column = QTest::currentDataTag() == QByteArray("from a name cell") ? 0 : 2;
    const QPoint start = owner.cellCentre(from, column);
    QTest::mousePress(owner.viewport(), Qt::LeftButton, Qt::AltModifier, start);
    // The Alt-press allows a drag only on an unlocked main matrix, and opens no editor even on a
    // name cell.
    QCOMPARE(owner.grid->allowDrag(), !locked && matrix == QLatin1String("main"));
    QVERIFY(!owner.grid->isEditing());
    QTest::mouseMove(owner.viewport(), QPoint(start.x(), toY), 5);
    QTest::mouseRelease(owner.viewport(), Qt::LeftButton, Qt::AltModifier, QPoint(start.x(), toY));

    QCOMPARE(GridFixture::names(*owner.current).join(QString()), order);
    // After the release the drag state resets: no drag allowed and no target row.
    QVERIFY(!owner.grid->allowDrag());
    QCOMPARE(owner.grid->targetDropRow(), qint64(-1));
    // A move is any order that differs from the starting ABCD or XY.
    const bool moved = QString::fromLatin1("ABCD") != order && QString::fromLatin1("XY") != order;
    QCOMPARE(owner.undoManager.getUndoName(), moved ? QStringLiteral("Move") : QString());
    QCOMPARE(owner.contentsChanged, moved);
}

void TestZIVGridEditing::altDragWithSubmatrixAndUndo()
{
    auto doc = GridFixture::criteria(0);
    ZIVMatrix &main = *doc->getMatrix(0);
    for (const char *name : {"A", "B", "C", "D"})
        GridFixture::addRow(*doc, main, QString::fromLatin1(name));
    const ZIVMatrixPtr subA = GridFixture::addSubmatrix(*doc, main, 0);
    GridFixture::addRow(*doc, *subA, QStringLiteral("A1"));
    GridFixture::addRow(*doc, *subA, QStringLiteral("A2"));
    doc->addAlternativeMatrix(*subA, 0);
    doc->addAlternativeMatrix(*subA, 1);
    doc->addAlternativeMatrix(main, 1);
    const ZIVMatrixPtr subC = GridFixture::addSubmatrix(*doc, main, 2);
    doc->addAlternativeMatrix(main, 3);
    // Judgement A over B is 3 and C over D is 7, stored at (0,1) and (2,3).
    main.setValue(0, 1, 3);
    main.setValue(2, 3, 7);
    main.setNotes(0, QStringLiteral("about A"));

    GridOwnerFake owner(doc);
    owner.show();
    const QPoint start = owner.cellCentre(1, 3);
    QTest::mousePress(owner.viewport(), Qt::LeftButton, Qt::AltModifier, start);
    // Six pixels below the centre of row 3 is in its lower half, so A drops after C.
    QTest::mouseMove(owner.viewport(), owner.cellCentre(3, 3) + QPoint(0, 6));
    QTest::mouseRelease(owner.viewport(), Qt::LeftButton, Qt::AltModifier, owner.cellCentre(3, 3) + QPoint(0, 6));

    QCOMPARE(GridFixture::names(main), (QStringList{"B", "C", "A", "D"}));
    // Submatrices follow their rows: A's goes from index 0 to 2, and C's from 2 to 1.
    QCOMPARE(subA->getParentIndex(), qint64(2));
    QCOMPARE(subC->getParentIndex(), qint64(1));
    QCOMPARE(main.getChild(2), subA->getId());
    // The judgements travel with their rows: A over B is now row 2 over row 0.
    QCOMPARE(GridOwnerFake::judgementText(main.getValue(2, 0)), QStringLiteral("3"));
    QCOMPARE(GridOwnerFake::judgementText(main.getValue(1, 3)), QStringLiteral("7"));
    QCOMPARE(main.getNotes(2), QStringLiteral("about A"));
    QCOMPARE(owner.grid->cellText(3, 0), QStringLiteral("A"));
    QCOMPARE(owner.undoManager.getUndoName(), QStringLiteral("Move"));
    QVERIFY(owner.contentsChanged);

    owner.editUndo();
    QCOMPARE(GridFixture::names(main), (QStringList{"A", "B", "C", "D"}));
    QCOMPARE(subA->getParentIndex(), qint64(0));
    QCOMPARE(subC->getParentIndex(), qint64(2));
    QCOMPARE(GridOwnerFake::judgementText(main.getValue(0, 1)), QStringLiteral("3"));
    QCOMPARE(main.getNotes(0), QStringLiteral("about A"));
    // Undo leaves subA's own rows untouched.
    QCOMPARE(subA->getRowCount(), qint64(2));
    QCOMPARE(owner.grid->cellText(1, 0), QStringLiteral("A"));

    // Redo applies the same move again.
    owner.editRedo();
    QCOMPARE(GridFixture::names(main), (QStringList{"B", "C", "A", "D"}));
    QCOMPARE(subA->getParentIndex(), qint64(2));
}

// An Alt-press on the cell whose name editor is open starts a move: the typed
// name must stay with its own row, not land on whichever row takes its place.
void TestZIVGridEditing::altDragFromOpenEditor()
{
    GridOwnerFake owner(GridFixture::criteria(4));
    owner.show();
    const QPoint start = owner.cellCentre(2, 0);
    click(owner, start);
    QLineEdit *editor = owner.grid->cellEditor();
    QVERIFY(editor);
    QTest::keyClick(editor, Qt::Key_End);
    QTest::keyClicks(editor, QStringLiteral("ee"));

    // The Alt-press first commits Bee to its own row, closes the editor and allows the drag.
    QTest::mousePress(owner.viewport(), Qt::LeftButton, Qt::AltModifier, start);
    QVERIFY(owner.grid->allowDrag());
    QVERIFY(!owner.grid->isEditing());
    QCOMPARE(GridFixture::names(*owner.current), (QStringList{"A", "Bee", "C", "D"}));
    // 4 * RowHeight + 18 lies in row 4, the last, below its upper part, so Bee moves to the end.
    const QPoint end(start.x(), 4 * GridOwnerFake::RowHeight + 18);
    QTest::mouseMove(owner.viewport(), end, 5);
    QTest::mouseRelease(owner.viewport(), Qt::LeftButton, Qt::AltModifier, end);
    QCOMPARE(GridFixture::names(*owner.current), (QStringList{"A", "C", "D", "Bee"}));

    // A later press elsewhere renames nothing.
    click(owner, owner.cellCentre(1, 3));
    QCOMPARE(GridFixture::names(*owner.current), (QStringList{"A", "C", "D", "Bee"}));
    // The last undo step is the move; no further rename was recorded.
    QCOMPARE(owner.undoManager.getUndoName(), QStringLiteral("Move"));
    owner.editUndo();
    QCOMPARE(GridFixture::names(*owner.current), (QStringList{"A", "Bee", "C", "D"}));
}

void TestZIVGridEditing::hoverDescribesEachCellOnce()
{
    GridOwnerFake owner(GridFixture::criteria(3));
    owner.show();
    QVERIFY(QTest::qWaitForWindowExposed(owner.grid.get()));
    PaintCounter counter;
    owner.viewport()->installEventFilter(&counter);
    // Paints still pending from the show are flushed before the counters are reset.
    QCoreApplication::processEvents();
    counter.paints = 0;
    owner.describeCount = 0;

    const QPoint inCell = owner.cellCentre(1, 2);
    // Five moves inside one cell, each 3 pixels right and 1 down from the centre.
    for (int step = 0; step < 5; ++step)
        QTest::mouseMove(owner.viewport(), inCell + QPoint(step * 3, step));
    QCoreApplication::processEvents();
    // Staying inside a cell describes it once and repaints nothing.
    QCOMPARE(owner.describeCount, 1);
    // Row 1, column 2 compares item A with item B.
    QCOMPARE(owner.description, QStringLiteral("A vs B"));
    QCOMPARE(counter.paints, 0);

    // Entering a new cell describes it again, with that cell's own text.
    QTest::mouseMove(owner.viewport(), owner.cellCentre(2, 4));
    QCOMPARE(owner.describeCount, 2);
    QCOMPARE(owner.description, owner.grid->cellText(2, 4));

    // Leaving the viewport clears the description.
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(owner.viewport(), &leave);
    QVERIFY(owner.description.isEmpty());
}

void TestZIVGridEditing::releaseRaisesMouseUp()
{
    GridOwnerFake owner(GridFixture::criteria(2));
    owner.show();
    // mouseUp carries the release point as two integers.
    QSignalSpy spy(owner.grid.get(), &ZIVGridListbox::mouseUp);
    const QPoint point = owner.cellCentre(1, 2);
    click(owner, point);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.first().at(0).toLongLong(), qint64(point.x()));
    QCOMPARE(spy.first().at(1).toLongLong(), qint64(point.y()));
    // After the release, the stored last mouse position is reset to -1, -1.
    QCOMPARE(owner.grid->mouseLastX(), qint64(-1));
    QCOMPARE(owner.grid->mouseLastY(), qint64(-1));
}

QTEST_MAIN(TestZIVGridEditing)
#include "tst_zivgridediting.moc"
