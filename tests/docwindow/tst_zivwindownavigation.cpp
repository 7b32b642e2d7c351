/*
 * Qt Test cases for how a ZIVWindow keeps its two navigation trees, the matrix on show, the path
 * popup and the node colours in step with the document. Most tests build the shared Hierarchy
 * fixture, open a window through navigationWindow, and then drive it with direct calls or
 * simulated clicks. They then compare tree shapes, selections, current nodes, scroll positions or
 * fill colours. The undo and redo tests use the document's XML, taken before and after an edit, as
 * the proof of document state. The helpers in the anonymous namespace turn popup rows and node
 * fills into values that QCOMPARE can check.
 */
#include "tst_windowviewsfixture.h"

#include "listbox.h"
#include "popupmenu.h"
#include "scripteddialogs.h"
#include "tabpanel.h"
#include "undomatrixproxy.h"
#include "zivundomanager.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTextEdit>
#include <QtTest>

using namespace ViewsFixture;

// QTest runs these private slots in the order they are declared, and each one builds its own
// document and window, so no test depends on another. Each slot ending in _data supplies the rows
// for the slot of the same name without that suffix.
class TestZIVWindowNavigation : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before the first test, so every window built below finds the utilities ready.
    void initTestCase() { ZIVUtilities::initialize(); }
    void treesOfTheHierarchy();
    void clicksOnTheTrees();
    void scrollBackOnlyForAnotherMatrix();
    void clickEndsNameEditFirst();
    void moveToShownMatrixChangesNothing();
    void missingIdShowsMain();
    void moveToAlternativesMatrix();
    void expansionKeepsSelection();
    void undoRestoresAlternativesOfOtherBranch();
    // Paired by name with redoAfterMovingDown, which then runs once per data row.
    void redoAfterMovingDown_data();
    void redoAfterMovingDown();
    void damagedLinksEnd();
    void pathPopup_data();
    void pathPopup();
    void pathPopupChoiceShowsAncestor();
    void pathPopupWithGlobalPriorities();
    void pathPopupCutsALongName();
    void nodeColors_data();
    void nodeColors();
    void lockingAlternativesCompletesParent();
    void lockAllThenNavigationPage();
    void redrawHeldWhileInhibited();
    void deletedNodeIsForgotten();
    void selectedNodesComeIntoView();
};

namespace {

// The window shown at a size that shows both trees, on its Navigation page.
std::unique_ptr<ZIVWindow> navigationWindow(std::shared_ptr<ZIVDocument> doc)
{
    // The size has to be large enough for both trees to fit side by side; the tree geometry checks
    // further down depend on it.
    auto window = openWindow(std::move(doc));
    window->resize(1100, 900);
    window->show();
    // Page 1 of the item tab panel is the page with the trees. The processEvents call lets queued
    // show, resize and page-change events run before a test reads positions or colours.
    window->ItemTabPanel()->setValue(1);
    QCoreApplication::processEvents();
    return window;
}

// Renders each row as "text=id", with the item's data read as a 64-bit matrix id, so one list
// comparison checks both names and ids; the main matrix row reads "Main=0".
QStringList popupRows(const QComboBox *popup)
{
    QStringList rows;
    for (int i = 0; i < popup->count(); ++i)
        rows << QStringLiteral("%1=%2").arg(popup->itemText(i)).arg(popup->itemData(i).toLongLong());
    return rows;
}

QRgb fill(const LinkGrid *grid, qint64 id)
{
    // Masks off the alpha byte so the result compares directly with plain 24-bit constants such as
    // 0xF3F3F3. The node must be present in the given tree.
    return grid->findNodeByID(id)->getFillColor().rgb() & 0xFFFFFF;
}

// Every judgement of the matrix off the diagonal filled.
void fillAll(ZIVMatrix &matrix)
{
    // With n = 3 this sets cells (0,1), (0,2) and (1,2) to 3. A matrix with zero or one row gets
    // nothing set.
    const qint64 n = matrix.getRowCount();
    for (qint64 i = 0; i < n; ++i)
        for (qint64 j = i + 1; j < n; ++j)
            matrix.setValue(i, j, 3);
}

} // namespace

void TestZIVWindowNavigation::treesOfTheHierarchy()
{
    Hierarchy h;
    addRow(*h.doc, *h.main, QStringLiteral("C"));
    addSubmatrix(*h.doc, *h.main, 2);
    auto window = navigationWindow(h.doc);
    // SA1 comes before Main's later child C.
    QCOMPARE(describeTree(window->MatricesGrid()), QStringLiteral("Main(A(A1),C)"));
    // Main's alternatives tree is rooted at Main itself and holds the alternatives matrix of its
    // row B.
    QCOMPARE(describeTree(window->AlternativesLinkGrid()), QStringLiteral("Main(B)"));
    QCOMPARE(window->MatricesGrid()->findNodeByID(h.sa->getId())->getName(), QStringLiteral("A"));
    QVERIFY(window->AlternativesLinkGrid()->findNodeByID(h.altB->getId()));
    // On opening, both trees select their root, and the window's current nodes are those same root
    // objects, not copies found by id.
    QCOMPARE(selectedNames(window->MatricesGrid()), QStringList{"Main"});
    QCOMPARE(selectedNames(window->AlternativesLinkGrid()), QStringList{"Main"});
    QCOMPARE(window->currentNavigationNode(), window->MatricesGrid()->getRoot(0));
    QCOMPARE(window->currentAlternativeNavigationNode(), window->AlternativesLinkGrid()->getRoot(0));

    // Moving to SA rebuilds the alternatives tree around SA, whose only alternatives matrix is A2.
    window->moveToMatrix(h.sa->getId());
    QCOMPARE(describeTree(window->AlternativesLinkGrid()), QStringLiteral("A(A2)"));
    QCOMPARE(window->AlternativesLinkGrid()->getRoot(0)->getId(), h.sa->getId());
    QCOMPARE(window->AlternativesLinkGrid()->getRoot(0)->getNodeCount(), qint64(1));
    QCOMPARE(window->AlternativesLinkGrid()->getRoot(0)->getChildNode(0)->getId(), h.altA2->getId());

    // Rebuilt alone, as after a change of the alternatives, the tree leaves
    // the window holding its new root, never a node it removed.
    window->populateAlternativeNavigationGrid();
    QCOMPARE(window->currentAlternativeNavigationNode(), window->AlternativesLinkGrid()->getRoot(0));
    QCOMPARE(selectedNames(window->AlternativesLinkGrid()), QStringList{"A"});
}

void TestZIVWindowNavigation::clicksOnTheTrees()
{
    Hierarchy h;
    auto window = navigationWindow(h.doc);
    LinkGrid *matrices = window->MatricesGrid();
    LinkGrid *alternatives = window->AlternativesLinkGrid();

    // A click in the matrices tree does three things: it shows the clicked matrix, selects it, and
    // rebuilds the alternatives tree around it.
    clickNode(matrices, h.sa->getId());
    QCOMPARE(window->currentMatrix(), h.sa);
    QCOMPARE(selectedNames(matrices), QStringList{"A"});
    QCOMPARE(describeTree(alternatives), QStringLiteral("A(A2)"));
    QCOMPARE(selectedNames(alternatives), QStringList{"A"});
    QCOMPARE(window->currentNavigationNode()->getId(), h.sa->getId());

    // A click in the alternatives tree changes only the matrix on show and the alternatives
    // selection.
    clickNode(alternatives, h.altA2->getId());
    QCOMPARE(window->currentMatrix(), h.altA2);
    QCOMPARE(selectedNames(alternatives), QStringList{"A2"});
    // The matrices tree keeps the parent criteria matrix selected.
    QCOMPARE(selectedNames(matrices), QStringList{"A"});
    QCOMPARE(window->currentAlternativeNavigationNode()->getId(), h.altA2->getId());
    QCOMPARE(window->ZIVGrid()->cellText(0, 1), QStringLiteral("X"));

    // The root shows its criteria matrix again.
    clickNode(alternatives, h.sa->getId());
    QCOMPARE(window->currentMatrix(), h.sa);

    // Choosing a different criteria matrix rebuilds the alternatives tree again, this time for A1
    // and its alternatives matrix Z.
    clickNode(matrices, h.sa1->getId());
    QCOMPARE(window->currentMatrix(), h.sa1);
    QCOMPARE(describeTree(alternatives), QStringLiteral("A1(Z)"));
}

void TestZIVWindowNavigation::scrollBackOnlyForAnotherMatrix()
{
    // Thirty rows give the grid something to scroll at the 700 by 620 size used below.
    auto doc = rowsDocument(30);
    const ZIVMatrixPtr sub = addSubmatrix(*doc, *doc->getMatrix(0), 0);
    // Every row of the submatrix gets its own alternatives matrix, so the submatrix is also large
    // enough to scroll.
    for (int i = 0; i < 30; ++i)
        doc->addAlternativeMatrix(*sub, addRow(*doc, *sub, QStringLiteral("S%1").arg(i + 1)));
    auto window = openWindow(doc);
    window->resize(700, 620);
    window->show();
    QCoreApplication::processEvents();
    ZIVGridListbox *grid = window->ZIVGrid();
    // Selecting the matrix on show again keeps the grid where it was.
    grid->setScrollPosition(5);
    grid->setScrollPositionX(150);
    QCOMPARE(grid->scrollPosition(), 5);
    QCOMPARE(grid->scrollPositionX(), 150);
    // Id 0 is the main matrix, which is already on show, so neither scroll position may move.
    window->selectMatrix(0, true);
    QCOMPARE(grid->scrollPosition(), 5);
    QCOMPARE(grid->scrollPositionX(), 150);
    // A node-selected report for the root is likewise treated as a reselection of the matrix on
    // show.
    window->MatricesGrid_nodeSelected(window->MatricesGrid(), window->MatricesGrid()->getRoot(0));
    QCOMPARE(grid->scrollPosition(), 5);
    QCOMPARE(grid->scrollPositionX(), 150);

    // Moving to a different matrix puts both scroll positions back at the top-left.
    window->moveToMatrix(sub->getId());
    QCOMPARE(grid->scrollPosition(), 0);
    QCOMPARE(grid->scrollPositionX(), 0);
}

void TestZIVWindowNavigation::clickEndsNameEditFirst()
{
    Hierarchy h;
    auto window = navigationWindow(h.doc);
    ZIVGridListbox *grid = window->ZIVGrid();
    grid->editItem(2, 0);
    QVERIFY(grid->isEditing());
    grid->cellEditor()->setText(QStringLiteral("Beta"));
    // The click arrives while the cell editor is still open, so the edit has to be committed
    // before the window switches matrices.
    clickNode(window->MatricesGrid(), h.sa->getId());
    QVERIFY(!grid->isEditing());
    QCOMPARE(window->currentMatrix(), h.sa);
    // The typed name went into the matrix that was on show, recorded, and
    // the matrix now on show kept its own names.
    QCOMPARE(h.main->getName(1), QStringLiteral("Beta"));
    // Renaming row B also renames the alternatives matrix that hangs from that row.
    QCOMPARE(h.altB->getMatrixName(), QStringLiteral("Beta"));
    QCOMPARE(window->undo().getUndoName(), QStringLiteral("Cell Edit"));
    QCOMPARE(h.sa->getName(1), QStringLiteral("A2"));
    // In SA's grid, rows 1 and 2 show items A1 and A2, following the same one-row offset as Main's
    // grid.
    QCOMPARE(grid->cellText(1, 0), QStringLiteral("A1"));
    QCOMPARE(grid->cellText(2, 0), QStringLiteral("A2"));
}

void TestZIVWindowNavigation::moveToShownMatrixChangesNothing()
{
    Hierarchy h;
    h.main->setNotes(0, QStringLiteral("kept"));
    auto window = navigationWindow(h.doc);
    ZIVGridListbox *grid = window->ZIVGrid();
    grid->selectRow(1);
    // With grid row 1, which is Main's item 0, selected, this text would replace "kept" if the
    // field were saved into the document.
    window->NotesField()->setPlainText(QStringLiteral("typed"));
    LinkGridNode *root = window->MatricesGrid()->getRoot(0);
    // Id 0 is the matrix already on show, so the call must neither save the notes field nor
    // rebuild the trees.
    window->moveToMatrix(0);
    QCOMPARE(h.main->getNotes(0), QStringLiteral("kept"));
    QCOMPARE(grid->getSelectedRow(), qint64(1));
    // Not rebuilt: the very same node.
    QCOMPARE(window->MatricesGrid()->getRoot(0), root);
}

void TestZIVWindowNavigation::missingIdShowsMain()
{
    Hierarchy h;
    auto window = navigationWindow(h.doc);
    window->selectMatrix(h.sa->getId(), true);
    // An id the document does not hold falls back to the main matrix.
    window->selectMatrix(9999, true);
    QCOMPARE(window->currentMatrix(), h.main);
    window->moveToMatrix(h.sa->getId());
    // Rebuilding the trees for an unknown id also falls back to Main and selects it in the
    // matrices tree.
    window->resetNavigationGrids(-9999);
    QCOMPARE(window->currentMatrix(), h.main);
    QCOMPARE(selectedNames(window->MatricesGrid()), QStringList{"Main"});
}

void TestZIVWindowNavigation::moveToAlternativesMatrix()
{
    Hierarchy h;
    auto window = navigationWindow(h.doc);
    window->moveToMatrix(h.sa->getId());
    // Moving straight to an alternatives matrix keeps its parent criteria matrix as the selection
    // in the matrices tree.
    window->moveToMatrix(h.altA2->getId());
    QCOMPARE(window->currentMatrix(), h.altA2);
    QCOMPARE(selectedNames(window->MatricesGrid()), QStringList{"A"});
    QCOMPARE(selectedNames(window->AlternativesLinkGrid()), QStringList{"A2"});
    QCOMPARE(window->currentNavigationNode()->getId(), h.sa->getId());
    QCOMPARE(window->currentAlternativeNavigationNode()->getId(), h.altA2->getId());
    // Drawing must be switched back on once the move has finished.
    QVERIFY(!window->inhibitGridDraw());
}

void TestZIVWindowNavigation::expansionKeepsSelection()
{
    Hierarchy h;
    auto window = navigationWindow(h.doc);
    window->moveToMatrix(h.sa1->getId());
    LinkGrid *matrices = window->MatricesGrid();
    // The point sits 5 pixels to the left of the link indicator's x offset on SA's box. That hits
    // the expand/collapse control rather than the node itself.
    const QPoint indicator = boxPoint(matrices, h.sa->getId()) + QPoint(int(matrices->xLinkIndicator()) - 5, 0);
    QTest::mouseClick(matrices, Qt::LeftButton, Qt::NoModifier, indicator);
    // SA is collapsed, which hides the A1 node, yet both the matrix on show and the selection stay
    // on A1.
    QVERIFY(!matrices->findNodeByID(h.sa->getId())->childrenVisible());
    QCOMPARE(window->currentMatrix(), h.sa1);
    QCOMPARE(selectedNames(matrices), QStringList{"A1"});
    QCOMPARE(window->currentNavigationNode()->getId(), h.sa1->getId());
}

// An undo that restores an alternatives matrix of one branch while a
// criteria matrix of another is on show: the alternatives tree is built for
// the restored matrix's parent, and its own node is selected.
void TestZIVWindowNavigation::undoRestoresAlternativesOfOtherBranch()
{
    Hierarchy h;
    auto window = navigationWindow(h.doc);
    window->moveToMatrix(h.sa1->getId());
    QCOMPARE(describeTree(window->AlternativesLinkGrid()), QStringLiteral("A1(Z)"));
    // These two calls are the direct form of the undo case; the real undo record further down has
    // to reach the same state.
    window->selectMatrix(h.altB->getId(), true);
    window->resetNavigationGrids(h.altB->getId());
    QCOMPARE(window->currentMatrix(), h.altB);
    QCOMPARE(describeTree(window->AlternativesLinkGrid()), QStringLiteral("Main(B)"));
    QCOMPARE(selectedNames(window->AlternativesLinkGrid()), QStringList{"B"});
    QCOMPARE(selectedNames(window->MatricesGrid()), QStringList{"Main"});
    QVERIFY(window->currentAlternativeNavigationNode());
    QCOMPARE(window->currentAlternativeNavigationNode()->getId(), h.altB->getId());

    // The same through a real undo record of a judgement in B's matrix.
    const ZIVGridOwner::BeforeCopies before = window->takeBeforeCopies();
    h.altB->setValue(0, 1, 5);
    window->undoPushMatrix(QStringLiteral("Change Value"), before, {});
    window->moveToMatrix(h.sa1->getId());
    QCOMPARE(describeTree(window->AlternativesLinkGrid()), QStringLiteral("A1(Z)"));
    // Undo brings back B's value of 0, even though A1 from the other branch is on show at that
    // moment.
    window->undo().undo();
    QCOMPARE(window->currentMatrix(), h.altB);
    QCOMPARE(h.altB->getValue(0, 1), 0.0);
    QCOMPARE(describeTree(window->AlternativesLinkGrid()), QStringLiteral("Main(B)"));
    QCOMPARE(selectedNames(window->AlternativesLinkGrid()), QStringList{"B"});
    QCOMPARE(selectedNames(window->MatricesGrid()), QStringList{"Main"});
}

// Names which matrix below the deleted branch is on show when Redo runs. Q_DECLARE_METATYPE lets
// QTest keep the value in a data column.
enum class Shown { Grandchild, AlternativesUnderBranch, GrandchildAlternatives };
Q_DECLARE_METATYPE(Shown)

void TestZIVWindowNavigation::redoAfterMovingDown_data()
{
    QTest::addColumn<bool>("deleteRow");
    QTest::addColumn<Shown>("shown");
    for (const bool deleteRow : {true, false}) {
        // The row name joins the edit with the shown case. Two edits times three cases gives six
        // rows.
        const QByteArray edit = deleteRow ? "Delete Row" : "Delete Submatrices";
        QTest::newRow(edit + ", grandchild") << deleteRow << Shown::Grandchild;
        QTest::newRow(edit + ", alternatives matrix under the branch") << deleteRow << Shown::AlternativesUnderBranch;
        QTest::newRow(edit + ", grandchild's alternatives matrix") << deleteRow << Shown::GrandchildAlternatives;
    }
}

// Row A of Main goes with two levels below it, comes back through Undo; the
// user clicks down into the branch and chooses Redo, which takes the matrix
// on show out of the document again. The redo completes and shows a matrix
// the document holds, whose path names no matrix that is gone.
void TestZIVWindowNavigation::redoAfterMovingDown()
{
    QFETCH(bool, deleteRow);
    QFETCH(Shown, shown);
    Hierarchy h;
    auto window = navigationWindow(h.doc);
    const QString before = h.doc->getXMLData();

    // The queued true answers the confirmation that deleteButtonAction asks for, so row 0 (A) is
    // deleted without a real dialog appearing.
    ScriptedDialogs dialogs;
    dialogs.queueChoice(true);
    window->deleteButtonAction(0, deleteRow);
    const QString after = h.doc->getXMLData();
    QVERIFY(after != before);
    QVERIFY(!h.doc->hasMatrix(h.sa->getId()));

    // Undo must bring back exactly the XML from before the delete.
    QVERIFY(window->_EditUndo_Action());
    QCOMPARE(h.doc->getXMLData(), before);
    QCoreApplication::processEvents();

    LinkGrid *matrices = window->MatricesGrid();
    LinkGrid *alternatives = window->AlternativesLinkGrid();
    // A must be clicked first, so that its children and its alternatives tree exist to be clicked
    // next.
    clickNode(matrices, h.sa->getId());
    ZIVMatrixPtr target;
    switch (shown) {
    case Shown::Grandchild:
        clickNode(matrices, h.sa1->getId());
        target = h.sa1;
        break;
    case Shown::AlternativesUnderBranch:
        clickNode(alternatives, h.altA2->getId());
        target = h.altA2;
        break;
    case Shown::GrandchildAlternatives:
        clickNode(matrices, h.sa1->getId());
        clickNode(alternatives, h.altZ->getId());
        target = h.altZ;
        break;
    }
    QCOMPARE(window->currentMatrix(), target);
    // Clicking through the trees must leave the document untouched; redo then applies to the same
    // state that undo left.
    QCOMPARE(h.doc->getXMLData(), before);

    QVERIFY(window->_EditRedo_Action());
    QCOMPARE(h.doc->getXMLData(), after);
    const ZIVMatrixPtr onShow = window->currentMatrix();
    QVERIFY(onShow);
    QCOMPARE(h.doc->getMatrix(onShow->getId()), onShow);
    // With its branch gone, the window falls back to Main. The popup, the tree and the error count
    // all show that nothing refers to the removed matrices.
    QCOMPARE(onShow, h.main);
    QCOMPARE(popupRows(window->PathPopupMenu()), QStringList{"Main=0"});
    QVERIFY(!matrices->findNodeByID(h.sa->getId()));
    QVERIFY(!matrices->findNodeByID(h.sa1->getId()));
    QCOMPARE(dialogs.count(ScriptedDialogs::Kind::Error), 0);

    // The step goes on working both ways.
    QVERIFY(window->_EditUndo_Action());
    QCOMPARE(h.doc->getXMLData(), before);
    QVERIFY(window->_EditRedo_Action());
    QCOMPARE(h.doc->getXMLData(), after);
}

// Links that come back on themselves: the walks down the rows and up the
// parents end.
void TestZIVWindowNavigation::damagedLinksEnd()
{
    Hierarchy h;
    // SA1's row Z now links SA, which links SA1 again; SA's parent is SA1.
    h.doc->deleteMatrix(h.altZ->getId());
    h.sa1->getItem(0)->alternateMatrix = 0;
    h.sa1->getItem(0)->child = h.sa->getId();
    auto window = navigationWindow(h.doc);
    // Building the tree stops at A1 instead of descending through the loop forever.
    QCOMPARE(describeTree(window->MatricesGrid()), QStringLiteral("Main(A(A1))"));
    window->moveToMatrix(h.sa1->getId());
    // The path from A1 up to the root has a finite length of three rows.
    QCOMPARE(window->PathPopupMenu()->count(), 3);

    // A parent chain that never reaches the main matrix.
    auto loop = std::make_shared<ZIVDocument>();
    const qint64 a = loop->getNewID();
    const qint64 b = loop->getNewID();
    // Each matrix is built with the other's id as its parent, so walking up the parents from P
    // cycles P, Q, P.
    loop->addMatrix(a, std::make_shared<ZIVMatrix>(loop.get(), a, b, 0, QStringLiteral("P")));
    loop->addMatrix(b, std::make_shared<ZIVMatrix>(loop.get(), b, a, 0, QStringLiteral("Q")));
    auto other = openWindow(loop);
    other->selectMatrix(a, false);
    // Each matrix appears once and the walk stops; no Main row is added because neither matrix
    // reaches it.
    QCOMPARE(popupRows(other->PathPopupMenu()), (QStringList{QStringLiteral("P=%1").arg(a),
                                                              QStringLiteral("Q=%1").arg(b)}));
}

void TestZIVWindowNavigation::pathPopup_data()
{
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QStringList>("rows");
    QTest::newRow("main") << "main" << QStringList{"Main=0"};
    // Names in braces stand for ids that exist only once Hierarchy has been built; pathPopup swaps
    // them for numbers. Rows run from the matrix on show up to Main.
    QTest::newRow("two levels down") << "sa1" << QStringList{"A1={sa1}", "A={sa}", "Main=0"};
    QTest::newRow("alternatives") << "altA2" << QStringList{"A2={altA2}", "A={sa}", "Main=0"};
}

void TestZIVWindowNavigation::pathPopup()
{
    QFETCH(QString, shown);
    QFETCH(QStringList, rows);
    Hierarchy h;
    const QMap<QString, ZIVMatrixPtr> matrices{
        {"main", h.main}, {"sa", h.sa}, {"sa1", h.sa1}, {"altA2", h.altA2}};
    // For example, "A={sa}" becomes "A=" followed by SA's id.
    for (QString &row : rows)
        for (auto it = matrices.begin(); it != matrices.end(); ++it)
            row.replace(QLatin1Char('{') + it.key() + QLatin1Char('}'), QString::number(it.value()->getId()));
    auto window = navigationWindow(h.doc);
    window->moveToMatrix(matrices.value(shown)->getId());
    QComboBox *popup = window->PathPopupMenu();
    QCOMPARE(popupRows(popup), rows);
    // Row 0, the matrix on show, is the popup's current row.
    QCOMPARE(popup->currentIndex(), 0);
    QVERIFY(popup->isEnabled());
}

void TestZIVWindowNavigation::pathPopupChoiceShowsAncestor()
{
    Hierarchy h;
    auto window = navigationWindow(h.doc);
    window->moveToMatrix(h.sa1->getId());
    QComboBox *popup = window->PathPopupMenu();
    // Choosing the first row (the matrix on show) changes nothing.
    popup->setCurrentIndex(0);
    window->PathPopupMenu_Change(popup);
    QCOMPARE(window->currentMatrix(), h.sa1);
    popup->setCurrentIndex(1);
    window->PathPopupMenu_Change(popup);
    QCOMPARE(window->currentMatrix(), h.sa);
    // After the move to SA, the popup is rebuilt for SA's path, which has two rows: A and Main.
    QCOMPARE(popup->count(), 2);
    QCOMPARE(selectedNames(window->MatricesGrid()), QStringList{"A"});
    // A report with no row chosen is ignored.
    popup->setCurrentIndex(-1);
    window->PathPopupMenu_Change(popup);
    QCOMPARE(window->currentMatrix(), h.sa);
}

// A name longer than the popup is shown cut between letters and ended with
// "…" on its face, and whole in its list.
void TestZIVWindowNavigation::pathPopupCutsALongName()
{
    const QString name = QStringLiteral("Modern facilities and general upkeep");
    Hierarchy h;
    h.sa->setMatrixName(name);
    auto window = navigationWindow(h.doc);
    window->moveToMatrix(h.sa->getId());
    auto *popup = qobject_cast<PopupMenu *>(window->PathPopupMenu());
    QVERIFY(popup);
    const QFontMetrics metrics = popup->fontMetrics();
    // This is a precondition: if the name fit, the cut checks below would prove nothing.
    QVERIFY(metrics.horizontalAdvance(name) > popup->textRoom());
    // The popup's current text keeps the full name; only the drawn text is cut.
    QCOMPARE(popup->currentText(), name);

    const QString shown = popup->shownText();
    QVERIFY(shown.endsWith(QChar(0x2026)));
    // With the "…" removed, what remains must be a prefix of the name.
    QVERIFY(name.startsWith(shown.chopped(1)));
    QVERIFY(metrics.horizontalAdvance(shown) <= popup->textRoom());
    // The main matrix's name fits and is shown whole.
    popup->setCurrentIndex(1);
    QCOMPARE(popup->shownText(), QStringLiteral("Main"));
}

void TestZIVWindowNavigation::pathPopupWithGlobalPriorities()
{
    Hierarchy h;
    auto window = navigationWindow(h.doc);
    // After this call the popup is empty and disabled.
    window->showHideGlobalPriorities(false);
    QCOMPARE(window->PathPopupMenu()->count(), 0);
    QVERIFY(!window->PathPopupMenu()->isEnabled());
    // Selecting a matrix puts the grid back on show.
    window->moveToMatrix(h.sa->getId());
    // Moving to a matrix makes the matrix grid the target listbox again, and the popup is rebuilt
    // and enabled.
    QCOMPARE(window->targetListbox(), window->ZIVGrid());
    QCOMPARE(window->PathPopupMenu()->count(), 2);
    QVERIFY(window->PathPopupMenu()->isEnabled());
}

void TestZIVWindowNavigation::nodeColors_data()
{
    QTest::addColumn<QString>("state");
    QTest::addColumn<QRgb>("color");
    // Each row name gives the state of a node, paired with the one of three fills expected for it.
    QTest::newRow("unlocked with judgements") << "unlocked" << QRgb(0xF3F3F3);
    QTest::newRow("locked alternatives, one judgement missing") << "alt-missing" << QRgb(0xF9FF00);
    QTest::newRow("locked alternatives, full") << "alt-full" << QRgb(0x82FF05);
    QTest::newRow("locked full criteria, alternatives unlocked") << "criteria-alt-unlocked" << QRgb(0xF9FF00);
    QTest::newRow("locked full criteria, alternatives locked") << "criteria-alt-locked" << QRgb(0x82FF05);
    QTest::newRow("locked criteria not full, alternatives locked") << "criteria-not-full" << QRgb(0xF9FF00);
    QTest::newRow("locked full criteria, only submatrices") << "criteria-submatrices" << QRgb(0x82FF05);
}

void TestZIVWindowNavigation::nodeColors()
{
    QFETCH(QString, state);
    QFETCH(QRgb, color);
    Hierarchy h;
    // Every matrix whose fill is tested starts full, so each case below needs to change only the
    // one condition it names.
    fillAll(*h.altB);
    fillAll(*h.sa);
    fillAll(*h.main);
    ZIVMatrixPtr subject = h.altB;
    if (state == QLatin1String("unlocked")) {
        subject = h.sa;
    } else if (state == QLatin1String("alt-missing")) {
        h.altB->setValue(0, 1, 0);
        h.altB->setLocked(true);
    } else if (state == QLatin1String("alt-full")) {
        h.altB->setLocked(true);
    } else if (state.startsWith(QLatin1String("criteria"))) {
        subject = h.sa;
        h.sa->setLocked(true);
        // A2 is locked in every criteria case except criteria-alt-unlocked.
        h.altA2->setLocked(state != QLatin1String("criteria-alt-unlocked"));
        if (state == QLatin1String("criteria-not-full"))
            h.sa->setValue(0, 1, 0);
        if (state == QLatin1String("criteria-submatrices")) {
            subject = h.main;
            h.main->setLocked(true);
            // The submatrix added under row 1 (B) gives locked Main a criteria child.
            addSubmatrix(*h.doc, *h.main, 1);
        }
    }
    auto window = navigationWindow(h.doc);
    // An alternatives node exists only in the alternatives tree built for its parent, so the
    // window moves to the parent and reads the colour from that tree.
    window->moveToMatrix(subject->isAlternativeMatrix() ? subject->getParentId() : subject->getId());
    const LinkGrid *tree = subject->isAlternativeMatrix() ? window->AlternativesLinkGrid() : window->MatricesGrid();
    QCOMPARE(fill(tree, subject->getId()), color);
}

void TestZIVWindowNavigation::lockingAlternativesCompletesParent()
{
    Hierarchy h;
    fillAll(*h.sa);
    h.sa->setLocked(true);
    auto window = navigationWindow(h.doc);
    window->moveToMatrix(h.sa->getId());
    // SA is full and locked, but its alternatives matrix A2 is still unlocked.
    QCOMPARE(fill(window->MatricesGrid(), h.sa->getId()), QRgb(0xF9FF00));
    h.altA2->setLocked(true);
    // The lock was changed on the matrix, outside the window, so the window is asked to recolour
    // its nodes.
    window->updateLinkGridColors();
    QCOMPARE(fill(window->MatricesGrid(), h.sa->getId()), QRgb(0x82FF05));
    // SA's node is the root of the alternatives tree, and it takes the same colour there.
    QCOMPARE(fill(window->AlternativesLinkGrid(), h.sa->getId()), QRgb(0x82FF05));
    // Main, which is still unlocked, keeps the unlocked fill.
    QCOMPARE(fill(window->MatricesGrid(), 0), QRgb(0xF3F3F3));
}

void TestZIVWindowNavigation::lockAllThenNavigationPage()
{
    Hierarchy h;
    auto window = navigationWindow(h.doc);
    // Switching to page 0 makes the locking below happen while the trees are off screen.
    window->ItemTabPanel()->setValue(0);
    h.doc->lockMatrices(true);
    window->updateAllGridLocks(window->MatricesGrid()->getRoot(0), true);
    window->updateAllGridLocks(window->AlternativesLinkGrid()->getRoot(0), true);
    window->redrawGrids();
    for (const qint64 id : {qint64(0), h.sa->getId(), h.sa1->getId()})
        QCOMPARE(fill(window->MatricesGrid(), id), QRgb(0x82FF05));
    QCOMPARE(fill(window->AlternativesLinkGrid(), h.altB->getId()), QRgb(0x82FF05));
    // Nothing is judged: turning to the trees shows the matrices of two rows
    // incomplete; SA1's single row needs no judgement.
    window->ItemTabPanel()->setValue(1);
    for (const qint64 id : {qint64(0), h.sa->getId()})
        QCOMPARE(fill(window->MatricesGrid(), id), QRgb(0xF9FF00));
    QCOMPARE(fill(window->MatricesGrid(), h.sa1->getId()), QRgb(0x82FF05));
    QCOMPARE(fill(window->AlternativesLinkGrid(), h.altB->getId()), QRgb(0xF9FF00));

    // Unlocking the document and updating the locks from the root brings A1 back to the unlocked
    // fill.
    h.doc->lockMatrices(false);
    window->updateAllGridLocks(window->MatricesGrid()->getRoot(0), false);
    QCOMPARE(fill(window->MatricesGrid(), h.sa1->getId()), QRgb(0xF3F3F3));
}

void TestZIVWindowNavigation::redrawHeldWhileInhibited()
{
    Hierarchy h;
    auto window = navigationWindow(h.doc);
    LinkGrid *matrices = window->MatricesGrid();
    // The captured image serves as the baseline for spotting any redraw.
    const QImage before = matrices->getDisplay();
    window->setInhibitGridDraw(true);
    QVERIFY(window->inhibitGridDraw());
    // The fill is changed directly on the node so that only a redraw can make the change visible.
    matrices->findNodeByID(h.sa->getId())->setFillColor(Qt::red);
    window->redrawGrids();
    // While drawing is inhibited, redrawGrids leaves the picture as it was.
    QCOMPARE(matrices->getDisplay(), before);
    window->setInhibitGridDraw(false);
    window->redrawGrids();
    QVERIFY(matrices->getDisplay() != before);
}

void TestZIVWindowNavigation::deletedNodeIsForgotten()
{
    Hierarchy h;
    auto window = navigationWindow(h.doc);
    window->moveToMatrix(h.sa1->getId());
    QCOMPARE(window->getNavigationNode(h.sa1->getId()), window->currentNavigationNode());
    // Deleting SA's node also drops A1 below it, and clears the current node that pointed at A1.
    window->deleteNavigationNode(h.sa->getId());
    QVERIFY(!window->getNavigationNode(h.sa1->getId()));
    QVERIFY(!window->currentNavigationNode());
    // Expanding another node no longer reaches the forgotten one.
    window->MatricesGrid_nodeExpansion(window->MatricesGrid(), window->MatricesGrid()->getRoot(0));
    QCOMPARE(selectedNames(window->MatricesGrid()), QStringList{});
}

// A tall tree: Main with twenty rows, each refined by a submatrix.
void TestZIVWindowNavigation::selectedNodesComeIntoView()
{
    auto doc = emptyDocument();
    ZIVMatrix &main = *doc->getMatrix(0);
    std::vector<qint64> ids;
    for (int i = 0; i < 20; ++i) {
        addRow(*doc, main, QStringLiteral("C%1").arg(i + 1));
        // Each row i gets its own submatrix, and the ids are kept in the same order as the rows.
        ids.push_back(addSubmatrix(*doc, main, i)->getId());
    }
    auto window = navigationWindow(doc);
    LinkGrid *matrices = window->MatricesGrid();
    // A node counts as in view only when its whole box lies inside the widget.
    const auto inView = [matrices](qint64 id) {
        qint64 x = 0;
        qint64 y = 0;
        matrices->findNodeByID(id)->getPosition(x, y);
        return x >= 0 && y >= 0 && x + matrices->nodeWidth() <= matrices->width() &&
               y + matrices->nodeHeight() <= matrices->height();
    };
    qint64 treeWidth = 0;
    qint64 treeHeight = 0;
    matrices->getGridDimensions(treeWidth, treeHeight);
    // This is a precondition: a tree that fit entirely would need no scrolling, and the checks
    // below would then prove nothing.
    QVERIFY(treeHeight > matrices->height());
    QVERIFY(inView(0));
    // Moving to the last submatrix has to scroll its node into view, and moving to the first has
    // to scroll back to it.
    window->moveToMatrix(ids.back());
    QVERIFY(inView(ids.back()));
    window->moveToMatrix(ids.front());
    QVERIFY(inView(ids.front()));
}

// QTEST_MAIN supplies main, which creates the application and runs every slot. The .moc include is
// needed because the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TestZIVWindowNavigation)
#include "tst_zivwindownavigation.moc"
