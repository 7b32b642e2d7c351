/*
 * Tests the document window's alternatives list: how it shows the document, adding up to fifty,
 * deleting, renaming, reordering by drag, and how each change reaches the rows of every
 * alternatives matrix. Most tests build a Plan with the alternatives X, Y and Z and open it
 * through shownWindow, which exposes the window and shows tab page 0. They act through the list's
 * buttons or its cell editor, then compare the document's alternatives, rowNames and the file text
 * before and after undo. ScriptedDialogs with a queued true choice answers the delete question;
 * without a queued choice every question is cancelled.
 */
#include "iconbevelbutton.h"
#include "scripteddialogs.h"
#include "tabpanel.h"
#include "tst_editingfixture.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QtTest>

using namespace EditingFixture;

class TestZIVWindowAlternatives : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void listShowsTheDocument();
    void addUpToFifty();
    void addOpensEmptyNameAndUndoes();
    void addKeepsSelectedGridRow_data();
    void addKeepsSelectedGridRow();
    void deleteKeepsSelectedCriteriaRow_data();
    void deleteKeepsSelectedCriteriaRow();
    void deleteRemovesRowEverywhereAndUndoes();
    void renameFollowsEveryAlternativesMatrix();
    void renameToSameNameChangesNothing();
    void dragReorder_data();
    void dragReorder();
    void newCriteriaRowGetsEveryAlternative();
    void pastedLineBreaksBecomeBlanks_data();
    void pastedLineBreaksBecomeBlanks();
    void unnamedAlternativeSurvivesSaving_data();
    void unnamedAlternativeSurvivesSaving();
    void typingAnAlternativeMarksTheWindowChanged();
};

namespace {

// Every alternatives matrix's row names, in registry order.
QStringList rowNames(const ZIVDocument &doc)
{
    // One line per alternatives matrix, its row names joined with commas: rows X, Y, Z and an
    // unnamed fourth give "X,Y,Z,".
    QStringList lines;
    for (const ZIVMatrixPtr &matrix : doc.getMatrixList()) {
        if (!matrix->isAlternativeMatrix())
            continue;
        QStringList names;
        for (qint64 row = 0; row < matrix->getRowCount(); ++row)
            names << matrix->getName(row);
        lines << names.join(QLatin1Char(','));
    }
    return lines;
}

std::unique_ptr<ZIVWindow> shownWindow(const std::shared_ptr<ZIVDocument> &doc)
{
    auto window = openWindow(doc);
    window->show();
    // Returns null if the window is not exposed in time; callers check the result with QVERIFY.
    if (!QTest::qWaitForWindowExposed(window.get()))
        return nullptr;
    // Every test starts on tab page 0 of the item tab panel.
    window->ItemTabPanel()->setValue(0);
    return window;
}

// A shown window on the plan with the first row of Main, or of B's
// alternatives matrix, selected in the grid.
std::unique_ptr<ZIVWindow> windowWithSelectedRow(const Plan &plan, bool alternativesMatrix)
{
    auto window = shownWindow(plan.doc);
    if (!window)
        return nullptr;
    if (alternativesMatrix)
        window->moveToMatrix(plan.altB->getId());
    // Clicking grid row 2 selects what getSelectedGridRow reports as row 1.
    clickGridRow(*window, 2);
    return window;
}

void matrixOnShowRows()
{
    // Shared data for the add and delete tests: the same check runs with the criteria matrix and
    // with an alternatives matrix on show.
    QTest::addColumn<bool>("alternativesMatrix");
    QTest::newRow("criteria matrix") << false;
    QTest::newRow("alternatives matrix") << true;
}

} // namespace

void TestZIVWindowAlternatives::initTestCase()
{
    ZIVUtilities::initialize();
}

void TestZIVWindowAlternatives::listShowsTheDocument()
{
    Plan plan;
    const auto window = openWindow(plan.doc);
    QCOMPARE(listNames(*window), (QStringList{"X", "Y", "Z"}));
    const UnifiedListbox *list = window->AlternativesListbox();
    // Every row of the list has a thin dotted bottom border.
    for (int row = 0; row < list->rowCount(); ++row)
        QCOMPARE(list->cellBorder(row, 0, Qt::BottomEdge), int(ListBox::BorderThinDotted));
    // Nothing is selected yet, so deleting is disabled.
    QVERIFY(!window->DeleteAlternativeButton()->isEnabled());
}

// 49 alternatives take a 50th, after which the button is disabled; deleting
// one enables it again.
void TestZIVWindowAlternatives::addUpToFifty()
{
    auto doc = std::make_shared<ZIVDocument>();
    for (int i = 0; i < 49; ++i)
        doc->alternatives << QStringLiteral("A%1").arg(i);
    const auto window = shownWindow(doc);
    QVERIFY(window);
    QVERIFY(window->AddAlternativeButton()->isEnabled());
    QTest::mouseClick(window->AddAlternativeButton(), Qt::LeftButton);
    // The 50th alternative disables the button, and calling the action directly still adds none,
    // so the limit holds in the action itself.
    QCOMPARE(doc->alternatives.size(), 50);
    QVERIFY(!window->AddAlternativeButton()->isEnabled());
    window->AddAlternativeButton_Action(window->AddAlternativeButton());
    QCOMPARE(doc->alternatives.size(), 50);

    ScriptedDialogs dialogs;
    dialogs.queueChoice(true);
    // Selecting a row enables deleting; the queued true choice confirms the deletion.
    window->AlternativesListbox()->setListIndex(0);
    QVERIFY(window->DeleteAlternativeButton()->isEnabled());
    QTest::mouseClick(window->DeleteAlternativeButton(), Qt::LeftButton);
    QCOMPARE(doc->alternatives.size(), 49);
    QVERIFY(window->AddAlternativeButton()->isEnabled());
}

void TestZIVWindowAlternatives::addOpensEmptyNameAndUndoes()
{
    Plan plan;
    const auto window = shownWindow(plan.doc);
    QVERIFY(window);
    const QString before = fileText(*window);
    QTest::mouseClick(window->AddAlternativeButton(), Qt::LeftButton);

    // The new alternative comes last with an empty name, and every alternatives matrix gains a
    // matching row.
    QCOMPARE(plan.doc->alternatives, (QStringList{"X", "Y", "Z", ""}));
    QCOMPARE(listNames(*window), plan.doc->alternatives);
    for (const QString &names : rowNames(*plan.doc))
        QCOMPARE(names, QStringLiteral("X,Y,Z,"));
    UnifiedListbox *list = window->AlternativesListbox();
    QVERIFY(list->isEditing());
    // The editor opens on the new row, index 3.
    QCOMPARE(list->editRow(), 3);
    QVERIFY(window->isWindowModified());
    QCOMPARE(window->undo().getUndoName(), QStringLiteral("Add Alternative"));

    // Undo restores the file text exactly, and redo brings the empty alternative back.
    QVERIFY(window->undoEdit());
    QCOMPARE(fileText(*window), before);
    QCOMPARE(listNames(*window), (QStringList{"X", "Y", "Z"}));
    QVERIFY(window->redoEdit());
    QCOMPARE(listNames(*window), (QStringList{"X", "Y", "Z", ""}));
}

// A new alternative comes last in every alternatives matrix and renumbers no
// row: the row selected in the grid stays selected, its notes on show.
void TestZIVWindowAlternatives::addKeepsSelectedGridRow_data()
{
    matrixOnShowRows();
}

void TestZIVWindowAlternatives::addKeepsSelectedGridRow()
{
    QFETCH(bool, alternativesMatrix);
    Plan plan;
    const auto window = windowWithSelectedRow(plan, alternativesMatrix);
    QVERIFY(window);
    QCOMPARE(window->getSelectedGridRow(), 1);
    const QString notes = window->NotesField()->toPlainText();
    QTest::mouseClick(window->AddAlternativeButton(), Qt::LeftButton);

    QCOMPARE(window->undo().getUndoName(), QStringLiteral("Add Alternative"));
    QCOMPARE(window->getSelectedGridRow(), 1);
    QVERIFY(window->NotesField()->isEnabled());
    // The selected row is not renumbered, so its notes stay on show.
    QCOMPARE(window->NotesField()->toPlainText(), notes);
}

// Deleting an alternative renumbers the rows of alternatives matrices only:
// a selected criteria row stays selected with its notes, a selected row of
// an alternatives matrix is let go.
void TestZIVWindowAlternatives::deleteKeepsSelectedCriteriaRow_data()
{
    matrixOnShowRows();
}

void TestZIVWindowAlternatives::deleteKeepsSelectedCriteriaRow()
{
    QFETCH(bool, alternativesMatrix);
    Plan plan;
    const auto window = windowWithSelectedRow(plan, alternativesMatrix);
    QVERIFY(window);
    const QString notes = window->NotesField()->toPlainText();
    window->AlternativesListbox()->setListIndex(0);
    ScriptedDialogs dialogs;
    dialogs.queueChoice(true);
    window->DeleteAlternativeButton_Action(window->DeleteAlternativeButton());

    QCOMPARE(plan.doc->alternatives, (QStringList{"Y", "Z"}));
    // In an alternatives matrix the selection is let go, shown as -2, and the notes are cleared; a
    // criteria row stays at 1.
    QCOMPARE(window->getSelectedGridRow(), alternativesMatrix ? -2 : 1);
    QCOMPARE(window->NotesField()->isEnabled(), !alternativesMatrix);
    QCOMPARE(window->NotesField()->toPlainText(), alternativesMatrix ? QString() : notes);
}

// Alternative j goes from every alternatives matrix, locked ones too, with
// its judgements; the others keep theirs.
void TestZIVWindowAlternatives::deleteRemovesRowEverywhereAndUndoes()
{
    Plan plan;
    // Locking altC shows that deletion reaches locked matrices too.
    plan.altC->setLocked(true);
    // The X–Z judgement sits at (0, 2); once Y is gone, Z moves to index 1, so the same value is
    // read at (0, 1).
    const double xz = plan.altB->getValue(0, 2);
    const auto window = openWindow(plan.doc);
    const QString before = fileText(*window);
    ScriptedDialogs dialogs;
    dialogs.queueChoice(true);
    window->AlternativesListbox()->setListIndex(1);
    window->DeleteAlternativeButton_Action(window->DeleteAlternativeButton());

    QCOMPARE(plan.doc->alternatives, (QStringList{"X", "Z"}));
    QCOMPARE(listNames(*window), (QStringList{"X", "Z"}));
    for (const QString &names : rowNames(*plan.doc))
        QCOMPARE(names, QStringLiteral("X,Z"));
    QCOMPARE(plan.altB->getValue(0, 1), xz);
    QVERIFY(window->isWindowModified());

    QVERIFY(window->undoEdit());
    QCOMPARE(fileText(*window), before);
    QCOMPARE(listNames(*window), (QStringList{"X", "Y", "Z"}));
}

// A rename reaches row j of every alternatives matrix, keeps notes and
// judgements, marks the document changed and can be undone.
void TestZIVWindowAlternatives::renameFollowsEveryAlternativesMatrix()
{
    Plan plan;
    // Notes and a judgement on Y's row must survive the rename.
    plan.altB->setNotes(1, QStringLiteral("why Y"));
    const double judged = plan.altB->getValue(1, 2);
    const auto window = shownWindow(plan.doc);
    QVERIFY(window);
    const QString before = fileText(*window);
    UnifiedListbox *list = window->AlternativesListbox();
    list->editCell(1, 0);
    typeIntoEditor(list, QStringLiteral("Yonder"));
    // Closing the editor commits the typed name.
    list->closeCellEditor();

    QCOMPARE(plan.doc->alternatives, (QStringList{"X", "Yonder", "Z"}));
    for (const QString &names : rowNames(*plan.doc))
        QCOMPARE(names, QStringLiteral("X,Yonder,Z"));
    QCOMPARE(plan.altB->getNotes(1), QStringLiteral("why Y"));
    QCOMPARE(plan.altB->getValue(1, 2), judged);
    QVERIFY(window->isWindowModified());

    QVERIFY(window->undoEdit());
    QCOMPARE(fileText(*window), before);
    QCOMPARE(listNames(*window), (QStringList{"X", "Y", "Z"}));
}

void TestZIVWindowAlternatives::renameToSameNameChangesNothing()
{
    Plan plan;
    const auto window = shownWindow(plan.doc);
    QVERIFY(window);
    ScriptedDialogs dialogs;
    dialogs.queueChoice(true);
    // Clear All is confirmed and the dirty mark is reset, so it is the newest undo step and the
    // window starts unmodified.
    window->clearAllValues();
    window->setDirtyState(false);
    UnifiedListbox *list = window->AlternativesListbox();
    list->editCell(0, 0);
    // Opening and closing the editor without typing adds no undo step and leaves the window
    // unmodified.
    list->closeCellEditor();
    QVERIFY(!window->isWindowModified());
    QCOMPARE(window->undo().getUndoName(), QStringLiteral("Clear All"));
}

void TestZIVWindowAlternatives::dragReorder_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<QStringList>("order");
    QTest::newRow("first to last") << 0 << 2 << QStringList{"Y", "Z", "X"};
    QTest::newRow("last to first") << 2 << 0 << QStringList{"Z", "X", "Y"};
    QTest::newRow("middle down") << 1 << 2 << QStringList{"X", "Z", "Y"};
}

// Every alternatives matrix moves the row with its judgements and notes, the
// names follow the list, and the move is one undoable step.
void TestZIVWindowAlternatives::dragReorder()
{
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QStringList, order);

    Plan plan;
    plan.altZ1->setNotes(from, QStringLiteral("moved along"));
    // The judgement between the moved alternative and the next one in turn: from 2 reads (2, 0), Z
    // against X.
    const double movedJudgement = plan.altC->getValue(from, (from + 1) % 3);
    const auto window = shownWindow(plan.doc);
    QVERIFY(window);
    const QString before = fileText(*window);
    dragAlternative(*window, from, to);

    QCOMPARE(listNames(*window), order);
    QCOMPARE(plan.doc->alternatives, order);
    for (const QString &names : rowNames(*plan.doc))
        QCOMPARE(names, order.join(QLatin1Char(',')));
    // The moved alternative's new index: in "first to last", X goes from 0 to 2.
    const qint64 moved = order.indexOf(QStringList{"X", "Y", "Z"}.at(from));
    QCOMPARE(plan.altZ1->getNotes(moved), QStringLiteral("moved along"));
    // The partner's new index: in "first to last", Y goes to 0, so the judgement is read at (2,
    // 0).
    const qint64 partner = order.indexOf(QStringList{"X", "Y", "Z"}.at((from + 1) % 3));
    QCOMPARE(plan.altC->getValue(moved, partner), movedJudgement);
    QVERIFY(window->isWindowModified());
    QCOMPARE(window->undo().getUndoName(), QStringLiteral("Move Alternative"));

    QVERIFY(window->undoEdit());
    QCOMPARE(fileText(*window), before);
    QCOMPARE(listNames(*window), (QStringList{"X", "Y", "Z"}));
}

void TestZIVWindowAlternatives::newCriteriaRowGetsEveryAlternative()
{
    Plan plan;
    const auto window = openWindow(plan.doc);
    // The new criteria row is row 3 of Main; its alternatives matrix gets all three names, Z last.
    window->addButtonAction();
    const ZIVMatrixPtr alternatives = plan.main->getAlternativeMatrix(3);
    QCOMPARE(alternatives->getRowCount(), 3);
    QCOMPARE(alternatives->getName(2), QStringLiteral("Z"));
    QCOMPARE(alternatives->getParentId(), 0);
}

void TestZIVWindowAlternatives::pastedLineBreaksBecomeBlanks_data()
{
    QTest::addColumn<bool>("inGrid");
    QTest::newRow("alternative") << false;
    QTest::newRow("criteria row") << true;
}

// "Car" and "Bus" on two lines, pasted as a name, make one name on one
// line: the file lists as many alternatives as the matrices have rows, and
// reads back without a word.
void TestZIVWindowAlternatives::pastedLineBreaksBecomeBlanks()
{
    QFETCH(bool, inGrid);

    Plan plan;
    const auto window = shownWindow(plan.doc);
    QVERIFY(window);
    ListBox *list = inGrid ? static_cast<ListBox *>(window->ZIVGrid()) : window->AlternativesListbox();
    if (inGrid)
        window->ZIVGrid()->editItem(2, 0);
    else
        list->editCell(1, 0);
    QVERIFY(list->cellEditor());
    list->cellEditor()->selectAll();
    // A CR-LF pair between the two words is pasted over the selected name.
    QGuiApplication::clipboard()->setText(QStringLiteral("Car\r\nBus"));
    QTest::keySequence(list->cellEditor(), QKeySequence::Paste);
    list->closeCellEditor();

    // The line break becomes one blank.
    const QString name = QStringLiteral("Car Bus");
    if (inGrid) {
        QCOMPARE(plan.main->getName(1), name);
        // The title of B's alternatives matrix follows the renamed row.
        QCOMPARE(plan.doc->getMatrixTitle(plan.altB.get()), QStringLiteral("Main : Car Bus (Alternatives)"));
    } else {
        QCOMPARE(plan.doc->alternatives, (QStringList{"X", name, "Z"}));
        for (const QString &names : rowNames(*plan.doc))
            QCOMPARE(names, QStringLiteral("X,Car Bus,Z"));
    }
    ScriptedDialogs dialogs;
    ZIVDocument reread;
    // The saved text parses without an error dialog and writes itself out unchanged.
    QVERIFY(reread.parseData(fileText(*window)));
    QCOMPARE(dialogs.count(ScriptedDialogs::Kind::Error), 0);
    QCOMPARE(reread.getXMLData(), fileText(*window));
}

void TestZIVWindowAlternatives::unnamedAlternativeSurvivesSaving_data()
{
    QTest::addColumn<bool>("withCriteria");
    QTest::newRow("new document") << false;
    QTest::newRow("criteria with alternatives matrices") << true;
}

// "+" and Escape leave one alternative without a name; saved and opened
// again, the document is the one the window showed.
void TestZIVWindowAlternatives::unnamedAlternativeSurvivesSaving()
{
    QFETCH(bool, withCriteria);

    auto doc = std::make_shared<ZIVDocument>();
    // One criterion with its alternatives matrix, so the unnamed alternative also becomes a row
    // there.
    if (withCriteria) {
        addRow(*doc, *doc->getMatrix(0), QStringLiteral("Price"));
        doc->addAlternativeMatrix(*doc->getMatrix(0), 0);
    }
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("unnamed.brvd"));
    // The file is set before opening, so save() can write it in place.
    doc->setFile(path);
    const auto window = shownWindow(doc);
    QVERIFY(window);
    QTest::mouseClick(window->AddAlternativeButton(), Qt::LeftButton);
    UnifiedListbox *list = window->AlternativesListbox();
    QVERIFY(list->cellEditor());
    // Escape ends the edit and leaves the added alternative without a name.
    QTest::keyClick(list->cellEditor(), Qt::Key_Escape);
    QVERIFY(!list->isEditing());
    QCOMPARE(listNames(*window), QStringList{QString()});
    QVERIFY(window->save());

    ScriptedDialogs dialogs;
    const auto reopened = shownWindow(std::make_shared<ZIVDocument>(path));
    QVERIFY(reopened);
    QCOMPARE(dialogs.count(ScriptedDialogs::Kind::Error), 0);
    QCOMPARE(reopened->getDoc()->alternatives, QStringList{QString()});
    QCOMPARE(listNames(*reopened), QStringList{QString()});
    QCOMPARE(fileText(*reopened), fileText(*window));
    // The reopened document exports the same data as the window that saved it.
    QCOMPARE(reopened->getAllExportData(QStringLiteral(",")), window->getAllExportData(QStringLiteral(",")));
}

// A key typed into an alternative's name marks the window changed at once,
// as in the grid's name cells, before the edit ends.
void TestZIVWindowAlternatives::typingAnAlternativeMarksTheWindowChanged()
{
    Plan plan;
    const auto window = shownWindow(plan.doc);
    QVERIFY(window);
    QVERIFY(!window->isWindowModified());
    UnifiedListbox *list = window->AlternativesListbox();
    list->editCell(0, 0);
    // One key marks the window changed while the editor is still open; the document keeps X until
    // the edit ends.
    QTest::keyClick(list->cellEditor(), Qt::Key_W);
    QVERIFY(list->isEditing());
    QVERIFY(window->isWindowModified());
    QCOMPARE(plan.doc->alternatives.constFirst(), QStringLiteral("X"));
}

QTEST_MAIN(TestZIVWindowAlternatives)
#include "tst_zivwindowalternatives.moc"
