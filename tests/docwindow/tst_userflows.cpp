// Whole working sessions with the document window, carried out the way a user
// does them: buttons, typing, the grid's contextual menus and the menu bar.

#include "appmenu.h"
#include "basewindow.h"
#include "iconbevelbutton.h"
#include "listbox.h"
#include "modalrunner.h"
#include "scripteddialogs.h"
#include "tst_editingfixture.h"
#include "unifiedlistbox.h"
#include "zivdocument.h"
#include "zivgridlistbox.h"
#include "zivutilitiesmodel.h"
#include "zivwindow.h"

#include "exportwindow.h"

#include <QComboBox>
#include <QLabel>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QtTest>

#include <memory>

namespace {

using DocWindowTestSupport::cellCentre;

// Reads the whole file as UTF-8. A file that cannot be opened gives an empty string, so a missing
// file fails the later comparisons rather than the read.
QString fileContents(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

} // namespace

// QTest calls init and cleanup around each test. Every window is opened through openWindow so that
// cleanup can find and close it. The scripted dialogs are rebuilt for each test, so queued answers
// and recorded calls never carry over from one test to the next.
class TestUserFlows : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void buildDecisionSaveAndReopen();
    void undoAndRedoSubmatrixCreation();
    void exportAllMatricesOfWhatWasBuilt();
    void deleteRefinedCriterionAndUndo();
    void sampleDocumentShownSavedAndReopened();

private:
    ZIVWindow *openWindow(std::shared_ptr<ZIVDocument> doc = nullptr);
    // Runs the menu command as the menu bar does: the enabling pass, then the
    // item, which does nothing while disabled.
    static void addAlternative(ZIVWindow *window, const QString &name);
    static void addRow(ZIVWindow *window, const QString &name);
    // Enters a judgement through the judgement menu of grid cell (row, column);
    // Shift chooses the reciprocal.
    void judge(ZIVWindow *window, int row, int column, qint64 tag, bool reciprocal = false);
    static void selectRow(ZIVWindow *window, int row);
    static qint64 submatrixOf(ZIVWindow *window, qint64 item);
    static qint64 alternativesOf(ZIVWindow *window, qint64 item);
    static QStringList shownGlobalPriorities(ZIVWindow *window);
    // A decision with two criteria, one refined into two sub-criteria, and
    // two alternatives judged under all three leaves, built through the window.
    void buildCarDecision(ZIVWindow *window);

    // Made in init and reset in cleanup, so each test starts with no queued answers.
    std::unique_ptr<ScriptedDialogs> m_dialogs;
    // Shared by every window this fixture opens. judge arms its tag just before each right click,
    // and present clears the tag.
    EditingFixture::MenuChoice m_menu;
    // A QPointer becomes null once its window is destroyed, which cleanup waits for.
    QList<QPointer<ZIVWindow>> m_windows;
    // Lives as long as the test object, so files written by one test stay until the run ends.
    QTemporaryDir m_dir;
};

void TestUserFlows::init()
{
    // init runs before every test, but the utilities are initialized only while globalRI is not
    // yet set.
    if (!ZIVUtilities::globalRI)
        ZIVUtilities::initialize();
    m_dialogs = std::make_unique<ScriptedDialogs>();
}

void TestUserFlows::cleanup()
{
    // Each window still alive is marked clean and closed; windows already destroyed are skipped by
    // the null check.
    for (const QPointer<ZIVWindow> &window : std::as_const(m_windows)) {
        if (window) {
            window->setDirtyState(false);
            window->close();
        }
    }
    // Destruction may come only after the event loop turns, so QTRY_VERIFY waits until every
    // pointer is null and no window leaks into the next test.
    QTRY_VERIFY(std::all_of(m_windows.cbegin(), m_windows.cend(), [](const auto &w) { return w.isNull(); }));
    m_windows.clear();
    // Clearing the modal hook and dropping the scripted dialogs after the windows are gone leaves
    // no test's scripting active for the next one.
    ModalRunner::install({});
    m_dialogs.reset();
}

ZIVWindow *TestUserFlows::openWindow(std::shared_ptr<ZIVDocument> doc)
{
    // The window is recorded for cleanup at once. Its grid's contextual menus are answered by
    // m_menu instead of the platform's menu loop.
    ZIVWindow *window = BaseWindow::create<ZIVWindow>(std::move(doc));
    m_windows.append(window);
    window->ZIVGrid()->setMenuPresenter(&m_menu);
    window->activateWindow();
    // A window that does not become active only gives a warning, but the key and mouse input below
    // is sent to it.
    if (!QTest::qWaitForWindowActive(window))
        qWarning("window not active");
    return window;
}

void TestUserFlows::addAlternative(ZIVWindow *window, const QString &name)
{
    // The Add button must open an editor in the alternatives list. The name is typed into it and
    // Return commits it, without waiting for the edit to end as addRow does.
    QTest::mouseClick(window->AddAlternativeButton(), Qt::LeftButton);
    QLineEdit *editor = window->AlternativesListbox()->cellEditor();
    QVERIFY(editor);
    QTest::keyClicks(editor, name);
    QTest::keyClick(editor, Qt::Key_Return);
}

void TestUserFlows::addRow(ZIVWindow *window, const QString &name)
{
    QTest::mouseClick(window->AddButton(), Qt::LeftButton);
    QLineEdit *editor = window->ZIVGrid()->cellEditor();
    QVERIFY(editor);
    QTest::keyClicks(editor, name);
    QTest::keyClick(editor, Qt::Key_Return);
    // Return ends the edit once the event loop turns.
    QTRY_VERIFY(!window->ZIVGrid()->isEditing());
    // The grid shows a header row, then the criteria from row 1, then two more rows, so the newest
    // criterion sits at rowCount() - 3. For example, with two criteria the grid has 5 rows and the
    // second criterion is at row 2.
    QCOMPARE(window->ZIVGrid()->cellText(window->ZIVGrid()->rowCount() - 3, 0), name);
}

void TestUserFlows::judge(ZIVWindow *window, int row, int column, qint64 tag, bool reciprocal)
{
    ZIVGridListbox *grid = window->ZIVGrid();
    // Arming the tag makes the next contextual menu return the enabled entry carrying it. Shift on
    // the right click asks for the reciprocal.
    m_menu.tag = tag;
    QTest::mouseClick(grid->viewport(), Qt::RightButton, reciprocal ? Qt::ShiftModifier : Qt::NoModifier,
                      cellCentre(grid, row, column));
    // present clears the tag whether or not an entry matched, so this proves only that a menu was
    // presented.
    QVERIFY(!m_menu.tag);
}

void TestUserFlows::selectRow(ZIVWindow *window, int row)
{
    ZIVGridListbox *grid = window->ZIVGrid();
    // A judgement cell off the diagonal selects its row without editing.
    const int column = row == 1 ? 2 : 1;
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, cellCentre(grid, row, column));
    QCOMPARE(grid->getSelectedRow(), qint64(row));
}

qint64 TestUserFlows::submatrixOf(ZIVWindow *window, qint64 item)
{
    // The tests take an id above zero as a created submatrix, since 0 is the main matrix's id.
    return window->currentMatrix()->getChild(item);
}

qint64 TestUserFlows::alternativesOf(ZIVWindow *window, qint64 item)
{
    // The item index refers to the matrix on show, so callers must move to the matrix holding the
    // row first.
    return window->currentMatrix()->getItem(item)->getAlternateMatrixId();
}

QStringList TestUserFlows::shownGlobalPriorities(ZIVWindow *window)
{
    ListBox *table = window->AlternativesTableListbox();
    QStringList shown;
    // Each entry is name=shown value, for example Car A=0.479, so whole tables can be compared as
    // one list in the current number format.
    for (int row = 0; row < table->rowCount(); ++row)
        shown << table->cellText(row, 0) + QLatin1Char('=') + table->cellText(row, 1);
    return shown;
}

void TestUserFlows::buildCarDecision(ZIVWindow *window)
{
    // Every alternativesOf or submatrixOf lookup reads the matrix on show, so each is done before
    // the next moveToMatrix.
    QTest::keyClicks(window->GoalField(), QStringLiteral("Buy a car"));
    addAlternative(window, QStringLiteral("Car A"));
    addAlternative(window, QStringLiteral("Car B"));
    addRow(window, QStringLiteral("Price"));
    addRow(window, QStringLiteral("Comfort"));
    // Price is moderately more important than Comfort: 0.75 and 0.25.
    judge(window, 1, 2, 3);
    // Entering 3 at (1,2) fills the mirror cell (2,1) with its reciprocal.
    QCOMPARE(window->ZIVGrid()->cellText(1, 2), QStringLiteral("3"));
    QCOMPARE(window->ZIVGrid()->cellText(2, 1), QStringLiteral("1/3"));

    // Comfort: Car B strongly over Car A (1/5): 1/6 and 5/6.
    const qint64 comfortAlternatives = alternativesOf(window, 1);
    window->moveToMatrix(comfortAlternatives);
    QCOMPARE(window->currentMatrix()->getId(), comfortAlternatives);
    // With Shift, the reciprocal of 5 goes into row 1, column 2 and shows as 1/5, so Car B is
    // favoured.
    judge(window, 1, 2, 5, true);
    QCOMPARE(window->ZIVGrid()->cellText(1, 2), QStringLiteral("1/5"));

    // Price is refined into Cost (4 times Upkeep: 0.8, 0.2).
    window->moveToMatrix(0);
    selectRow(window, 1);
    // The command acts on the selected row, Price, and the new matrix's id is then read from item
    // 0.
    QVERIFY(EditingFixture::runCommand("ModuleCreateSubMatrix"));
    const qint64 price = submatrixOf(window, 0);
    QVERIFY(price > 0);
    window->moveToMatrix(price);
    // The path popup names the submatrix after the row it refines.
    QCOMPARE(window->PathPopupMenu()->currentText(), QStringLiteral("Price"));
    addRow(window, QStringLiteral("Cost"));
    addRow(window, QStringLiteral("Upkeep"));
    // Entering 4 at (1,2) puts Cost above Upkeep.
    judge(window, 1, 2, 4);

    // Cost: Car A over Car B by 2 (2/3, 1/3); Upkeep: Car B by 3 (1/4, 3/4).
    const qint64 costAlternatives = alternativesOf(window, 0);
    const qint64 upkeepAlternatives = alternativesOf(window, 1);
    window->moveToMatrix(costAlternatives);
    judge(window, 1, 2, 2);
    window->moveToMatrix(upkeepAlternatives);
    // Entering 3 below the diagonal at (2,1) favours Car B, and row 1 then shows the reciprocal
    // 1/3.
    judge(window, 2, 1, 3);
    QCOMPARE(window->ZIVGrid()->cellText(1, 2), QStringLiteral("1/3"));
}

// A: 0.75 * 0.8 * 2/3 + 0.75 * 0.2 * 1/4 + 0.25 * 1/6 = 0.479167
// B: 0.75 * 0.8 * 1/3 + 0.75 * 0.2 * 3/4 + 0.25 * 5/6 = 0.520833
void TestUserFlows::buildDecisionSaveAndReopen()
{
    ZIVWindow *window = openWindow();
    buildCarDecision(window);
    QVERIFY(window->isWindowModified());

    QVERIFY(EditingFixture::runCommand("ModuleShowGlobalPriorities"));
    QVERIFY(window->AlternativesTableListbox()->isVisible());
    QCOMPARE(window->TitleField()->text(), QStringLiteral("Global Priorities"));
    // Shown to three decimals, 0.479167 and 0.520833 become 0.479 and 0.521.
    QCOMPARE(shownGlobalPriorities(window), QStringList({"Car A=0.479", "Car B=0.521"}));
    // Idealized percentages divide by the better one.
    window->NumericDisplayPopup()->setCurrentIndex(3);
    // 0.479167 / 0.520833 = 0.920, so Car A shows 92.0% and Car B 100.0%.
    QCOMPARE(shownGlobalPriorities(window), QStringList({"Car A=92.0%", "Car B=100.0%"}));
    // Index 0 restores the decimal form that the later comparisons expect.
    window->NumericDisplayPopup()->setCurrentIndex(0);

    const QString path = m_dir.filePath(QStringLiteral("car.brvd"));
    // The scripted dialog answers Save As with a path in the temporary directory. No error may
    // appear, the window becomes clean, and its title is the file name without the extension.
    m_dialogs->queueSaveAs(path);
    QVERIFY(EditingFixture::runCommand("FileSaveAs"));
    QCOMPARE(m_dialogs->count(ScriptedDialogs::Kind::Error), 0);
    QVERIFY(!window->isWindowModified());
    QCOMPARE(window->documentTitle(), QStringLiteral("car"));
    const QString saved = fileContents(path);
    QVERIFY(saved.contains(QStringLiteral("Q2FyIEENQ2FyIEI=")));  // "Car A\rCar B"
    QVERIFY(saved.contains(QStringLiteral("QnV5IGEgY2Fy")));      // "Buy a car"
    window->setDirtyState(false);
    window->close();
    // The window's QPointer is the last one added, and it becomes null once closing has destroyed
    // the window.
    QTRY_VERIFY(m_windows.constLast().isNull());

    // The saved file is read into a new document and window, which must keep the goal, both
    // alternatives and the judgement 3.
    ZIVWindow *reopened = openWindow(std::make_shared<ZIVDocument>(path));
    QCOMPARE(reopened->GoalField()->toPlainText(), QStringLiteral("Buy a car"));
    QCOMPARE(reopened->AlternativesListbox()->rowCount(), 2);
    QCOMPARE(reopened->AlternativesListbox()->cellText(1, 0), QStringLiteral("Car B"));
    QCOMPARE(reopened->ZIVGrid()->cellText(1, 2), QStringLiteral("3"));
    QCOMPARE(reopened->ZIVGrid()->cellText(reopened->ZIVGrid()->rowCount() - 2, 1), QStringLiteral("0.000"));
    QVERIFY(EditingFixture::runCommand("ModuleShowGlobalPriorities"));
    QCOMPARE(shownGlobalPriorities(reopened), QStringList({"Car A=0.479", "Car B=0.521"}));
    // Saving what was read writes the same file again.
    QCOMPARE(reopened->getDoc()->getXMLData(), saved);
    QVERIFY(EditingFixture::runCommand("FileSave"));
    QCOMPARE(fileContents(path), saved);
}

void TestUserFlows::undoAndRedoSubmatrixCreation()
{
    ZIVWindow *window = openWindow();
    addAlternative(window, QStringLiteral("North"));
    addAlternative(window, QStringLiteral("South"));
    addRow(window, QStringLiteral("Climate"));
    addRow(window, QStringLiteral("Cost"));
    judge(window, 1, 2, 7);
    // The document text before the submatrix exists is what undo must restore exactly.
    const QString before = window->getDoc()->getXMLData();
    // Climate's alternatives matrix, which is removed when Climate gets a submatrix.
    const qint64 alternativesBefore = alternativesOf(window, 0);

    selectRow(window, 1);
    QVERIFY(EditingFixture::runCommand("ModuleCreateSubMatrix"));
    const qint64 sub = submatrixOf(window, 0);
    QVERIFY(sub > 0);
    QVERIFY(!window->getDoc()->hasMatrix(alternativesBefore));
    // The enabling pass updates the Undo item's text, which names the last edit.
    AppMenu::instance().enableMenuItems();
    QCOMPARE(AppMenu::instance().item("EditUndo")->text(), QStringLiteral("Undo Create Submatrix"));
    const QString after = window->getDoc()->getXMLData();

    // Undo returns to the main matrix and removes the submatrix. It brings back the same
    // alternatives matrix id and the judgement 7, and leaves the document text as it was.
    QVERIFY(EditingFixture::runCommand("EditUndo"));
    QCOMPARE(window->currentMatrix()->getId(), qint64(0));
    QVERIFY(!window->currentMatrix()->hasChild(0));
    QVERIFY(!window->getDoc()->hasMatrix(sub));
    QCOMPARE(alternativesOf(window, 0), alternativesBefore);
    QCOMPARE(window->getDoc()->getXMLData(), before);
    QCOMPARE(window->ZIVGrid()->cellText(1, 2), QStringLiteral("7"));

    // Redo brings the submatrix back under its former id, with the text as it was after creation.
    QVERIFY(EditingFixture::runCommand("EditRedo"));
    QCOMPARE(submatrixOf(window, 0), sub);
    QCOMPARE(window->getDoc()->getXMLData(), after);
    // The restored submatrix is one to work in: the navigation reaches it.
    window->moveToMatrix(sub);
    QCOMPARE(window->currentMatrix()->getId(), sub);
    addRow(window, QStringLiteral("Summer"));
    QCOMPARE(window->currentMatrix()->getRowCount(), qint64(1));
}

void TestUserFlows::exportAllMatricesOfWhatWasBuilt()
{
    ZIVWindow *window = openWindow();
    buildCarDecision(window);
    window->moveToMatrix(0);

    // ModalRunner hands the modally shown export sheet to this callback, which chooses all
    // matrices and presses Export.
    ModalRunner::install([](QWidget *shown) {
        auto *sheet = qobject_cast<ExportWindow *>(shown);
        QVERIFY(sheet);
        QTest::mouseClick(sheet->AllMatricesButton(), Qt::LeftButton);
        QTest::mouseClick(sheet->ExportButton(), Qt::LeftButton);
    });
    const QString path = m_dir.filePath(QStringLiteral("car.csv"));
    m_dialogs->queueSaveAs(path);
    QVERIFY(EditingFixture::runCommand("ExportCSV"));
    QCOMPARE(m_dialogs->last(ScriptedDialogs::Kind::SaveAs).proposedName, QStringLiteral("untitled.csv"));
    QCOMPARE(m_dialogs->count(ScriptedDialogs::Kind::Error), 0);

    const QString text = fileContents(path);
    // The global priorities come first; every matrix follows as a block that
    // ends with an empty line.
    QVERIFY(text.startsWith(QStringLiteral("\"Global Priorities\"\n"
                                           "\"Alternatives\",\"Priority\"\n"
                                           "\"Car A\",\"0.479\"\n"
                                           "\"Car B\",\"0.521\"\n\n")));
    QVERIFY(text.contains(QStringLiteral("\"Matrix: Main\"\n"
                                         ",\"Price\",\"Comfort\",\"Priority\"\n"
                                         "\"Price\",\"1.000\",\"3.000\",\"0.750\"\n"
                                         "\"Comfort\",\".333\",\"1.000\",\"0.250\"\n"
                                         "\"Consistency Ratio:\",\"0.000\"\n\n")));
    // Each matrix block is headed by its path. Main, Price and the three alternatives matrices
    // make five blocks, which the count pins.
    for (const QString &block : {QStringLiteral("\"Matrix: Price\"\n"),
                                 QStringLiteral("\"Matrix: Main : Comfort (Alternatives)\"\n"),
                                 QStringLiteral("\"Matrix: Price : Cost (Alternatives)\"\n"),
                                 QStringLiteral("\"Matrix: Price : Upkeep (Alternatives)\"\n")})
        QVERIFY2(text.contains(block), qPrintable(block));
    QCOMPARE(text.count(QStringLiteral("\"Matrix: ")), 5);
    // Car A's row in Comfort's alternatives: 1, then 1/5 shown as .200, then priority 1/6 = 0.167.
    QVERIFY(text.contains(QStringLiteral("\"Car A\",\"1.000\",\".200\",\"0.167\"")));
    // Cost's row in the Price submatrix: 1, then 4, then priority 4/5 = 0.800.
    QVERIFY(text.contains(QStringLiteral("\"Cost\",\"1.000\",\"4.000\",\"0.800\"")));
}

// Deleting Price takes its submatrix and both of its alternatives matrices
// with it: only Comfort is left, so the global priorities are Comfort's own.
void TestUserFlows::deleteRefinedCriterionAndUndo()
{
    ZIVWindow *window = openWindow();
    buildCarDecision(window);
    window->moveToMatrix(0);
    const QString before = window->getDoc()->getXMLData();
    const qint64 price = submatrixOf(window, 0);
    // Counted beforehand to check that exactly three matrices go.
    const qint64 matricesBefore = window->getDoc()->getNumberOfMatrices();

    selectRow(window, 1);
    // The confirmation is answered yes in advance. The recorded Choice call then shows which
    // message and button caption were offered.
    m_dialogs->queueChoice(true);
    QVERIFY(EditingFixture::runCommand("ModuleDeleteRow"));
    const ScriptedDialogs::Call asked = m_dialogs->last(ScriptedDialogs::Kind::Choice);
    QCOMPARE(asked.message, QStringLiteral("Deleting this item will delete the attached matrices."));
    QCOMPARE(asked.actionCaption, QStringLiteral("Delete"));
    QCOMPARE(window->currentMatrix()->getRowCount(), qint64(1));
    QCOMPARE(window->ZIVGrid()->cellText(1, 0), QStringLiteral("Comfort"));
    QVERIFY(!window->getDoc()->hasMatrix(price));
    // Main, Comfort's alternatives: Price, Cost's and Upkeep's are gone.
    QCOMPARE(window->getDoc()->getNumberOfMatrices(), matricesBefore - 3);
    QVERIFY(EditingFixture::runCommand("ModuleShowGlobalPriorities"));
    // Only Comfort remains, with weight 1, so the global priorities are Comfort's 1/6 and 5/6.
    QCOMPARE(shownGlobalPriorities(window), QStringList({"Car A=0.167", "Car B=0.833"}));

    // One undo brings back the row, its submatrix and both alternatives matrices, and the text
    // matches before again.
    QVERIFY(EditingFixture::runCommand("EditUndo"));
    QCOMPARE(window->getDoc()->getXMLData(), before);
    QVERIFY(EditingFixture::runCommand("ModuleShowGlobalPriorities"));
    QCOMPARE(shownGlobalPriorities(window), QStringList({"Car A=0.479", "Car B=0.521"}));
}

// The generated sample goes three levels deep: every matrix of it can be
// shown, its global priorities add up to one, and it reads back as saved.
void TestUserFlows::sampleDocumentShownSavedAndReopened()
{
    ZIVWindow *window = openWindow();
    window->createDemoData(3);
    QVERIFY(window->isWindowModified());
    const QStringList alternatives = window->getDoc()->alternatives;
    QVERIFY(alternatives.size() >= 2);
    QCOMPARE(window->AlternativesListbox()->rowCount(), int(alternatives.size()));
    QCOMPARE(window->GoalField()->toPlainText(), window->getDoc()->goal);

    // Every matrix is shown by id. The grid must list its rows from row 1 with three extra rows,
    // for example 7 rows for 4 criteria.
    for (const ZIVMatrixPtr &matrix : window->getDoc()->getMatrixList()) {
        window->moveToMatrix(matrix->getId());
        QCOMPARE(window->currentMatrix()->getId(), matrix->getId());
        QCOMPARE(window->ZIVGrid()->rowCount(), int(matrix->getRowCount()) + 3);
        for (qint64 row = 0; row < matrix->getRowCount(); ++row)
            QCOMPARE(window->ZIVGrid()->cellText(int(row) + 1, 0), matrix->getName(row));
    }

    QVERIFY(EditingFixture::runCommand("ModuleShowGlobalPriorities"));
    const QStringList normal = shownGlobalPriorities(window);
    QCOMPARE(normal.size(), alternatives.size());
    double sum = 0;
    for (const QString &entry : normal)
        sum += entry.section(QLatin1Char('='), 1).toDouble();
    // Each shown value is rounded to three decimals, so the sum may stray from 1 by up to 0.0005
    // per alternative.
    QVERIFY2(qAbs(sum - 1.0) <= 0.0005 * normal.size(), qPrintable(normal.join(QLatin1Char(' '))));
    window->NumericDisplayPopup()->setCurrentIndex(3);
    // In the idealized form the best alternative is divided by itself and shows 100.0%.
    QVERIFY(shownGlobalPriorities(window).join(QLatin1Char(' ')).contains(QStringLiteral("=100.0%")));
    window->NumericDisplayPopup()->setCurrentIndex(0);

    const QString path = m_dir.filePath(QStringLiteral("sample.brvd"));
    m_dialogs->queueSaveAs(path);
    QVERIFY(EditingFixture::runCommand("FileSaveAs"));
    QCOMPARE(m_dialogs->count(ScriptedDialogs::Kind::Error), 0);
    ZIVWindow *reopened = openWindow(std::make_shared<ZIVDocument>(path));
    // Reading the file back must reproduce its text exactly and the same shown priorities.
    QCOMPARE(reopened->getDoc()->getXMLData(), fileContents(path));
    QVERIFY(EditingFixture::runCommand("ModuleShowGlobalPriorities"));
    QCOMPARE(shownGlobalPriorities(reopened), normal);
}

QTEST_MAIN(TestUserFlows)
#include "tst_userflows.moc"
