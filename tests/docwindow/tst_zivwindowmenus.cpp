/*
 * Qt Test suite that drives a document window's menu commands through the menu bar that all
 * windows share, and checks the checks, enabled states, captions and document changes that follow.
 * FakeShell stands in for the application: it records which windows are tracked and released,
 * keeps a file-to-window registry, and scripts the page setup and print dialogs. ScriptedDialogs
 * queues answers for the choice and save-as dialogs and records each call. init installs the fake
 * shell and resets it before each test. Tests build windows through makeWindow, then fire commands
 * by shared AppMenu item, by keyboard shortcut or by the window's _..._Action methods. cleanup
 * closes the windows, waits until all are destroyed and fails the test if any unhandled error was
 * reported.
 */
#include "appmenu.h"
#include "appmenucommands.h"
#include "consoleutilities.h"
#include "enhancedcheckbox.h"
#include "tst_windowviewsfixture.h"
#include "errors.h"
#include "scripteddialogs.h"
#include "snapshotmanager.h"
#include "snapshotwindow.h"
#include "tabpanel.h"
#include "unhandlederror.h"
#include "windowshell.h"
#include "zivdocument.h"
#include "zivgridlistbox.h"
#include "zivundomanager.h"
#include "zivwindow.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

namespace {

// The application's side of the window, recorded.
class FakeShell : public WindowShell
{
public:
    // Every window goes into tracked. A window whose document key comes back empty is tracked but
    // never put in the registry.
    void trackWindow(ZIVWindow *window) override
    {
        tracked.append(window);
        const QString key = registryKey(window->getDoc()->getFolderItem());
        if (!key.isEmpty())
            registry.insert(key, window);
    }
    // The registry entry is removed only while it still maps to this window, so releasing one
    // window cannot drop another window registered under the same key.
    void releaseWindow(ZIVWindow *window) override
    {
        released.append(window);
        const QString key = registryKey(window->getDoc()->getFolderItem());
        if (registry.value(key) == window)
            registry.remove(key);
    }
    // Lookups pass through the same registryKey as trackWindow, so a file finds its window in
    // whatever form it was stored.
    ZIVWindow *windowForFile(const QString &file) const override { return registry.value(registryKey(file)); }
    qint64 prefNumericDisplay() const override { return 0; }
    bool appQuitting() const override { return quitting; }
    QString fileTypeFilter(const QString &typeName) const override { return defaultFileTypeFilter(typeName); }
    QPrinter *printer() override { return pageSetup.get(); }
    // Counts every call. The first call made while confirmPageSetup is set creates a
    // high-resolution PDF printer, and that printer stays until init resets it.
    bool doPageSetup(bool force, QWidget *) override
    {
        ++pageSetups;
        if (!pageSetup && confirmPageSetup) {
            pageSetup = std::make_unique<QPrinter>(QPrinter::HighResolution);
            pageSetup->setOutputFormat(QPrinter::PdfFormat);
        }
        // With no printer and confirmPageSetup false this returns false, which is why a first
        // Ctrl+P ends with pageSetups 1 and printDialogs 0. Once a printer exists, a call without
        // force returns true even when confirmPageSetup is false.
        return (pageSetup && !force) || confirmPageSetup;
    }
    // Counts every call. On confirmation it points the printer at printPath, so a confirmed print
    // writes a PDF there.
    bool printDialog(QPrinter *printer, QWidget *) override
    {
        ++printDialogs;
        if (confirmPrint)
            printer->setOutputFileName(printPath);
        return confirmPrint;
    }

    // Windows in the order trackWindow saw them.
    QList<ZIVWindow *> tracked;
    // Windows in the order they were released; closeQuestion expects exactly one entry after a
    // confirmed close.
    QList<ZIVWindow *> released;
    // Registry key to window, kept by trackWindow and releaseWindow;
    // saveAsOntoAnotherWindowsFileRefuses reads it through windowForFile.
    QHash<QString, ZIVWindow *> registry;
    // Returned by appQuitting; when it is true, closing a modified window asks nothing.
    bool quitting = false;
    // Owned here and handed out as a raw pointer by printer().
    std::unique_ptr<QPrinter> pageSetup;
    bool confirmPageSetup = false;
    bool confirmPrint = false;
    QString printPath;
    // Call counters that tests compare to tell which of the two print dialogs was reached.
    int pageSetups = 0;
    int printDialogs = 0;
};

using Accessor = QAction *(ZIVWindow::*)() const;

// Pairs an accessor's name with its member pointer. The name serves both as the data-row tag and
// as the AppMenu item name it is checked against.
struct NamedAccessor
{
    const char *name;
    Accessor accessor;
};

// #name stringizes the same token that forms the member pointer, so the name and the accessor
// cannot disagree.
#define ACCESSOR(name) NamedAccessor{#name, &ZIVWindow::name}

// A function-local static built once, so the index each data row carries picks the same entry when
// the test body runs.
const QList<NamedAccessor> &accessors()
{
    static const QList<NamedAccessor> all = {
        ACCESSOR(FileMenu), ACCESSOR(FileNew), ACCESSOR(FileOpen), ACCESSOR(FileClose), ACCESSOR(FileSeperator1),
        ACCESSOR(FileSave), ACCESSOR(FileSaveAs), ACCESSOR(FileExport), ACCESSOR(ExportCSV),
        ACCESSOR(ExportTabbedText), ACCESSOR(FilePreferenceSeparator), ACCESSOR(FilePreferences),
        ACCESSOR(FileSeperator4), ACCESSOR(FilePageSetup), ACCESSOR(FilePrint), ACCESSOR(FileSeperator5),
        ACCESSOR(FileQuit), ACCESSOR(EditMenu), ACCESSOR(EditUndo), ACCESSOR(EditRedo),
        ACCESSOR(UntitledSeparator4), ACCESSOR(EditSnapshots), ACCESSOR(EditTakeSnapshotNow),
        ACCESSOR(EditSeperator1), ACCESSOR(EditCut), ACCESSOR(EditCopy), ACCESSOR(EditPaste), ACCESSOR(EditClear),
        ACCESSOR(EditSeperaor2), ACCESSOR(EditSelectAll), ACCESSOR(EditDeselectAll), ACCESSOR(ModuleMenu),
        ACCESSOR(ModuleConfigureWindow), ACCESSOR(ConfigureWindowBoth), ACCESSOR(UntitledSeparator2),
        ACCESSOR(ConfigureWindowMatrix), ACCESSOR(ConfigureWindowInfo), ACCESSOR(ModuleShowGlobalPriorities),
        ACCESSOR(ModuleShowMainMatrix), ACCESSOR(UntitledSeparator1), ACCESSOR(ModuleAddRow),
        ACCESSOR(ModuleDeleteRow), ACCESSOR(ModuleClearAllValues), ACCESSOR(UntitledSeparator3),
        ACCESSOR(ModuleCreateSubMatrix), ACCESSOR(ModuleDeleteMatrix), ACCESSOR(UntitledSeparator),
        ACCESSOR(ModuleLockMatrices), ACCESSOR(LockMatricesLockAll), ACCESSOR(LockMatricesUnlockAll),
        ACCESSOR(UntitledSeparator0), ACCESSOR(ModuleFooterText), ACCESSOR(WindowMenu), ACCESSOR(UntitledMenu3),
        ACCESSOR(HelpMenu), ACCESSOR(HelpInspect), ACCESSOR(HelpDump), ACCESSOR(HelpTest),
        ACCESSOR(HelpBrevanderHelp), ACCESSOR(AppleAboutBrevander)};
    return all;
}

#undef ACCESSOR

// The five row and submatrix commands, which only the window enables.
const QStringList EditingItems = {"ModuleAddRow", "ModuleDeleteRow", "ModuleClearAllValues", "ModuleCreateSubMatrix",
                                  "ModuleDeleteMatrix"};

// Reads enabled state from the shared AppMenu in EditingItems order, so expected lists must use
// that order. It does not run an enabling pass itself.
QStringList enabledEditingItems()
{
    QStringList enabled;
    for (const QString &name : EditingItems) {
        if (AppMenu::instance().item(name)->isEnabled())
            enabled.append(name);
    }
    return enabled;
}

} // namespace

// Each test starts from the shell and dialog state that init resets, and cleanup must leave no
// window alive.
class TestZIVWindowMenus : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void barHoldsSharedMenus();
    void accessorsFindTheSharedItems_data();
    void accessorsFindTheSharedItems();
    void openChecksBoth();
    void configurationCommands_data();
    void configurationCommands();
    void activationBringsChecksInLine();

    void enablingNewWindow();
    void enablingLockedOrHidden_data();
    void enablingLockedOrHidden();
    void enablingAnotherWindowInFront();
    void enablingBySelectionAndMatrix_data();
    void enablingBySelectionAndMatrix();

    void lockAllDeclined();
    void lockAllLocksEveryMatrixAndDropsTheStep();
    void unlockAllChangingNothingKeepsTheStep();
    void dumpWritesTheDocumentToTheLog();
    void showGlobalPrioritiesTwice();
    void globalPrioritiesCheckFollowsTheFrontWindow();
    void showMainMatrix();
    void undoRedoCaptionsFollowTheStep();
    void rowCommandsByShortcut();
    void addRowOnAFullMatrixDoesNothing();
    void saveWithoutAFileAsksForOne();
    void saveWritesTheFileWithoutAsking();
    void snapshotsSheetNamesItsParent();
    void saveAsOntoAnotherWindowsFileRefuses();

    void closeQuestion();
    void closeWhileQuittingAsksNothing();
    void closeUnchangedAsksNothing();

    void takeSnapshotNow();
    void printCancelledOrFailed();
    void printWritesThePages();

private:
    // A null document is passed straight to BaseWindow::create.
    ZIVWindow *makeWindow(std::shared_ptr<ZIVDocument> document = nullptr);

    // A member, so its address stays the same for WindowShell::install throughout the run; init
    // resets its fields rather than replacing it.
    FakeShell m_shell;
    // Recreated in init so queued answers and recorded calls never carry from one test into the
    // next.
    std::unique_ptr<ScriptedDialogs> m_dialogs;
    // QPointer lets cleanup skip windows that are already destroyed and wait for the rest to
    // become null.
    QList<QPointer<ZIVWindow>> m_windows;
    // Filled by the handler installed in initTestCase; cleanup requires it to be empty.
    QStringList m_errors;
};

// Installed once for the whole run. Each unhandled error is recorded instead of stopping the run,
// and it fails the current test at cleanup.
void TestZIVWindowMenus::initTestCase()
{
    UnhandledError::setHandler([this](std::exception_ptr error) { m_errors.append(UnhandledError::describe(error)); });
}

// The shell is installed before any window is made. Each counter and flag is reset because the
// shell object outlives every test.
void TestZIVWindowMenus::init()
{
    WindowShell::install(&m_shell);
    m_shell.tracked.clear();
    m_shell.released.clear();
    m_shell.registry.clear();
    m_shell.quitting = false;
    m_shell.pageSetup.reset();
    m_shell.confirmPageSetup = false;
    m_shell.confirmPrint = false;
    m_shell.pageSetups = 0;
    m_shell.printDialogs = 0;
    m_dialogs = std::make_unique<ScriptedDialogs>();
    m_errors.clear();
}

// Sets quitting first, so closing a modified window asks no unsaved-data question;
// closeWhileQuittingAsksNothing checks that path.
void TestZIVWindowMenus::cleanup()
{
    m_shell.quitting = true;
    for (const QPointer<ZIVWindow> &window : std::as_const(m_windows)) {
        if (window)
            window->close();
    }
    // Windows are destroyed after close returns, so this polls with event processing until every
    // pointer is null.
    QTRY_VERIFY(std::all_of(m_windows.cbegin(), m_windows.cend(), [](const auto &w) { return w.isNull(); }));
    m_windows.clear();
    m_dialogs.reset();
    // Uninstalled only once no window is left to call it.
    WindowShell::install(nullptr);
    // Checked last, so errors raised while the windows were closing also count.
    QCOMPARE(m_errors, QStringList());
}

// Shared utilities are set up only once, while globalRI is still unset. The window is kept for
// cleanup and activated so it becomes the front window. A failed activation only warns. The final
// enabling pass makes the shared items reflect this window before the test reads them.
ZIVWindow *TestZIVWindowMenus::makeWindow(std::shared_ptr<ZIVDocument> document)
{
    if (!ZIVUtilities::globalRI)
        ZIVUtilities::initialize();
    ZIVWindow *window = BaseWindow::create<ZIVWindow>(std::move(document));
    m_windows.append(window);
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window))
        qWarning("window not active");
    AppMenu::instance().enableMenuItems();
    return window;
}

// The bar's five titles must carry the very QMenu objects AppMenu holds, in the same order, so the
// menus are shared rather than copied per window.
void TestZIVWindowMenus::barHoldsSharedMenus()
{
    ZIVWindow *window = makeWindow();
    const QList<QAction *> titles = window->windowMenuBar()->actions();
    QCOMPARE(titles.size(), 5);
    for (int i = 0; i < 5; ++i)
        QCOMPARE(titles.at(i)->menu(), AppMenu::instance().menus().at(i));
}

// One row per accessor, tagged with its name and carrying its index into accessors().
void TestZIVWindowMenus::accessorsFindTheSharedItems_data()
{
    QTest::addColumn<int>("index");
    for (int i = 0; i < accessors().size(); ++i)
        QTest::newRow(accessors().at(i).name) << i;
}

// Calls the accessor through its member pointer and expects the same QAction the shared menu holds
// under that name.
void TestZIVWindowMenus::accessorsFindTheSharedItems()
{
    QFETCH(int, index);
    ZIVWindow *window = makeWindow();
    const NamedAccessor &named = accessors().at(index);
    QAction *item = (window->*named.accessor)();
    const QString name = QString::fromLatin1(named.name);
    if (name == "UntitledMenu3") {
        // The placeholder is gone once the first enabling pass has rebuilt the Window menu.
        QVERIFY(!item);
        return;
    }
    QVERIFY(item);
    QCOMPARE(item, AppMenu::instance().item(name));
}

// A fresh window opens in the Both arrangement with global priorities off.
void TestZIVWindowMenus::openChecksBoth()
{
    ZIVWindow *window = makeWindow();
    QVERIFY(window->ConfigureWindowBoth()->isChecked());
    QVERIFY(!window->ConfigureWindowMatrix()->isChecked());
    QVERIFY(!window->ConfigureWindowInfo()->isChecked());
    QVERIFY(!window->ModuleShowGlobalPriorities()->isChecked());
}

// key is used only in shortcut rows: Ctrl+2 for Matrix and Ctrl+3 for Info. Matrix should leave
// only the grid on show, and Info only the tab panel.
void TestZIVWindowMenus::configurationCommands_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<bool>("byShortcut");
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("gridShown");
    QTest::addColumn<bool>("panelShown");
    QTest::newRow("Matrix from the menu") << "ConfigureWindowMatrix" << false << int(Qt::Key_2) << true << false;
    QTest::newRow("Matrix by shortcut") << "ConfigureWindowMatrix" << true << int(Qt::Key_2) << true << false;
    QTest::newRow("Info from the menu") << "ConfigureWindowInfo" << false << int(Qt::Key_3) << false << true;
    QTest::newRow("Info by shortcut") << "ConfigureWindowInfo" << true << int(Qt::Key_3) << false << true;
}

// The three arrangement items act as a group: after the command, only the chosen one is checked.
void TestZIVWindowMenus::configurationCommands()
{
    QFETCH(QString, item);
    QFETCH(bool, byShortcut);
    QFETCH(int, key);
    QFETCH(bool, gridShown);
    QFETCH(bool, panelShown);
    ZIVWindow *window = makeWindow();
    if (byShortcut)
        QTest::keyClick(window, Qt::Key(key), Qt::ControlModifier);
    else
        AppMenu::instance().item(item)->trigger();
    for (const char *name : {"ConfigureWindowBoth", "ConfigureWindowMatrix", "ConfigureWindowInfo"})
        QCOMPARE(AppMenu::instance().item(name)->isChecked(), item == name);
    QCOMPARE(window->ZIVGrid()->isVisible(), gridShown);
    QCOMPARE(window->ItemTabPanel()->isVisible(), panelShown);
    // The row commands need the grid on show.
    AppMenu::instance().enableMenuItems();
    // The row commands are all off exactly when the grid is hidden: none for Info, some for
    // Matrix.
    QCOMPARE(enabledEditingItems().isEmpty(), !gridShown);

    // Both again, by its shortcut, checks Both alone.
    QTest::keyClick(window, Qt::Key_1, Qt::ControlModifier);
    QVERIFY(window->ConfigureWindowBoth()->isChecked());
    QVERIFY(!window->ConfigureWindowMatrix()->isChecked());
    QVERIFY(!window->ConfigureWindowInfo()->isChecked());
    QVERIFY(window->ZIVGrid()->isVisible());
    QVERIFY(window->ItemTabPanel()->isVisible());
}

// The shared items follow the front window. The first window is switched to Matrix, and the second
// opens in Both.
void TestZIVWindowMenus::activationBringsChecksInLine()
{
    ZIVWindow *first = makeWindow();
    QVERIFY(first->_ConfigureWindowMatrix_Action());
    ZIVWindow *second = makeWindow();
    // The new window opens in Both and says so on the shared bar.
    QVERIFY(second->ConfigureWindowBoth()->isChecked());
    first->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(first));
    // Polled, because the checks are brought back after the activation event has been handled, not
    // during activateWindow.
    QTRY_VERIFY(first->ConfigureWindowMatrix()->isChecked());
    QVERIFY(!first->ConfigureWindowBoth()->isChecked());
}

// With nothing selected only Add Row and Clear All Values are on. Undo and Redo keep their bare
// captions and stay off.
void TestZIVWindowMenus::enablingNewWindow()
{
    ZIVWindow *window = makeWindow();
    QCOMPARE(enabledEditingItems(), QStringList({"ModuleAddRow", "ModuleClearAllValues"}));
    QCOMPARE(window->EditUndo()->text(), QString("Undo"));
    QCOMPARE(window->EditRedo()->text(), QString("Redo"));
    QVERIFY(!window->EditUndo()->isEnabled());
    QVERIFY(!window->EditRedo()->isEnabled());
    // Save follows its own flag, changed or not.
    QVERIFY(window->FileSave()->isEnabled());
    QVERIFY(window->FileClose()->isEnabled());
}

// Each row stands for one state that must switch all five row commands off: a locked main matrix,
// or the grid hidden as in the Info arrangement.
void TestZIVWindowMenus::enablingLockedOrHidden_data()
{
    QTest::addColumn<QString>("state");
    QTest::newRow("locked main matrix") << "locked";
    QTest::newRow("Info arrangement") << "info";
}

void TestZIVWindowMenus::enablingLockedOrHidden()
{
    QFETCH(QString, state);
    ZIVWindow *window = makeWindow();
    if (state == "locked")
        window->currentMatrix()->setLocked(true);
    else
        window->ZIVGrid()->hide();
    AppMenu::instance().enableMenuItems();
    QCOMPARE(enabledEditingItems(), QStringList());
}

// With a plain widget in front, the pass disables the window's items but leaves the Undo caption
// it set, "Undo Change Value", as it was.
void TestZIVWindowMenus::enablingAnotherWindowInFront()
{
    ZIVWindow *window = makeWindow();
    window->EditUndo()->setText("Undo Change Value");
    QWidget console;
    console.setWindowTitle("Console");
    console.show();
    QVERIFY(QTest::qWaitForWindowExposed(&console));
    AppMenu::instance().enableMenuItems();
    QCOMPARE(AppMenu::frontWindow(), &console);
    QCOMPARE(enabledEditingItems(), QStringList());
    QVERIFY(!window->EditUndo()->isEnabled());
    QCOMPARE(window->EditUndo()->text(), QString("Undo Change Value"));
}

// A declined question makes close return false and leaves the window visible, modified,
// snapshotting and unreleased. File ▸ Close returns true while still asking. An accepted close
// stops the snapshot timer, expires the undo handle, releases the window once and lets it be
// destroyed.
void TestZIVWindowMenus::closeQuestion()
{
    QPointer<ZIVWindow> window = makeWindow();
    window->setWindowModified(true);
    m_dialogs->queueChoice(false);
    QVERIFY(!window->close());
    QVERIFY(window);
    QCOMPARE(m_dialogs->count(ScriptedDialogs::Kind::Choice), 1);
    const ScriptedDialogs::Call asked = m_dialogs->last(ScriptedDialogs::Kind::Choice);
    QCOMPARE(asked.message, QString("This document contains unsaved data."));
    QCOMPARE(asked.explanation, QString("Are you sure you want to close this document?"));
    QCOMPARE(asked.actionCaption, QString("Close"));
    QCOMPARE(asked.parent, window.data());
    QVERIFY(window->isVisible());
    QVERIFY(window->isWindowModified());
    QVERIFY(window->SnapshotTimer()->isActive());
    QVERIFY(!window->hasClosed());
    QVERIFY(m_shell.released.isEmpty());

    // File ▸ Close asks the same question and keeps the window on Cancel.
    m_dialogs->queueChoice(false);
    QVERIFY(AppMenuCommands::fileClose());
    QCOMPARE(m_dialogs->count(ScriptedDialogs::Kind::Choice), 2);
    QVERIFY(window->isVisible());

    m_dialogs->queueChoice(true);
    ZIVWindow *raw = window.data();
    const std::weak_ptr<UndoWindow> records = raw->undoHandle();
    QVERIFY(!records.expired());
    QVERIFY(window->close());
    QVERIFY(!raw->SnapshotTimer()->isActive());
    // Undo records kept elsewhere can no longer reach the closed window.
    QVERIFY(records.expired());
    QCOMPARE(m_shell.released, QList<ZIVWindow *>({raw}));
    QTRY_VERIFY(window.isNull());
}

// Quitting skips the question even for a modified window.
void TestZIVWindowMenus::closeWhileQuittingAsksNothing()
{
    QPointer<ZIVWindow> window = makeWindow();
    window->setWindowModified(true);
    m_shell.quitting = true;
    QVERIFY(window->close());
    QCOMPARE(m_dialogs->count(ScriptedDialogs::Kind::Choice), 0);
    QTRY_VERIFY(window.isNull());
}

// An unmodified window closes without a question.
void TestZIVWindowMenus::closeUnchangedAsksNothing()
{
    QPointer<ZIVWindow> window = makeWindow();
    QVERIFY(window->close());
    QCOMPARE(m_dialogs->count(ScriptedDialogs::Kind::Choice), 0);
    QTRY_VERIFY(window.isNull());
}

// A new window already holds one snapshot. The command stores another only after the document has
// changed. The first entry of the list then equals the current XML as UTF-8, so the newest
// snapshot is at the front.
void TestZIVWindowMenus::takeSnapshotNow()
{
    ZIVWindow *window = makeWindow();
    QCOMPARE(window->snapshotManager().getSnapshots().size(), 1);
    QVERIFY(window->_EditTakeSnapshotNow_Action());
    // Nothing changed since the first snapshot: nothing stored.
    QCOMPARE(window->snapshotManager().getSnapshots().size(), 1);
    window->getDoc()->setFooterText("Changed");
    AppMenu::instance().item("EditTakeSnapshotNow")->trigger();
    QCOMPARE(window->snapshotManager().getSnapshots().size(), 2);
    QCOMPARE(window->snapshotManager().getSnapshots().first().data(), window->getDoc()->getXMLData().toUtf8());
}

// Covers three stages: page setup declined, print dialog declined, and an output path that cannot
// be written.
void TestZIVWindowMenus::printCancelledOrFailed()
{
    ZIVWindow *window = makeWindow();
    // No page setup yet, and its dialog cancelled: no print dialog, nothing shown.
    QTest::keyClick(window, Qt::Key_P, Qt::ControlModifier);
    QCOMPARE(m_shell.pageSetups, 1);
    QCOMPARE(m_shell.printDialogs, 0);
    // The page setup confirmed, the print dialog cancelled: silent.
    m_shell.confirmPageSetup = true;
    QVERIFY(window->_FilePrint_Action());
    QCOMPARE(m_shell.printDialogs, 1);
    QCOMPARE(m_dialogs->count(ScriptedDialogs::Kind::Error), 0);
    // A printer that cannot write: the user is told once, and the window goes on working.
    m_shell.confirmPrint = true;
    m_shell.printPath = "/nonexistent-folder/out.pdf";
    AppMenu::instance().item("FilePrint")->trigger();
    QCOMPARE(m_dialogs->count(ScriptedDialogs::Kind::Error), 1);
    QCOMPARE(m_dialogs->last(ScriptedDialogs::Kind::Error).message, QString("The document could not be printed."));
    // After the failure the window holds no print state and still handles other commands.
    QVERIFY(!window->pd());
    QVERIFY(window->_EditTakeSnapshotNow_Action());
}

// With both dialogs confirmed and a writable path, Ctrl+P leaves a non-empty PDF and no error.
void TestZIVWindowMenus::printWritesThePages()
{
    QTemporaryDir folder;
    ZIVWindow *window = makeWindow();
    m_shell.confirmPageSetup = true;
    m_shell.confirmPrint = true;
    m_shell.printPath = folder.filePath("matrix.pdf");
    QTest::keyClick(window, Qt::Key_P, Qt::ControlModifier);
    QCOMPARE(m_dialogs->count(ScriptedDialogs::Kind::Error), 0);
    QVERIFY(QFileInfo(m_shell.printPath).size() > 0);
    QVERIFY(!window->pd());
}

// As the tests use it, grid row n shows matrix row n-1: in rowCommandsByShortcut, selecting grid
// row 2 gives matrix row 1 its submatrix. So gridRow 0 selects no item, and the fifty-row case
// selects its last row with 50. Add Row never appears for fifty rows, since
// addRowOnAFullMatrixDoesNothing shows 50 rows cannot grow.
void TestZIVWindowMenus::enablingBySelectionAndMatrix_data()
{
    QTest::addColumn<QString>("document");
    QTest::addColumn<QString>("matrix");
    QTest::addColumn<int>("gridRow");
    QTest::addColumn<QStringList>("enabled");
    QTest::newRow("row with a submatrix")
        << "hierarchy" << "main" << 1
        << QStringList{"ModuleAddRow", "ModuleDeleteRow", "ModuleClearAllValues", "ModuleDeleteMatrix"};
    QTest::newRow("last row, without a submatrix")
        << "hierarchy" << "main" << 2
        << QStringList{"ModuleAddRow", "ModuleDeleteRow", "ModuleClearAllValues", "ModuleCreateSubMatrix"};
    QTest::newRow("submatrix, no selection")
        << "hierarchy" << "sa" << 0 << QStringList{"ModuleAddRow", "ModuleClearAllValues"};
    QTest::newRow("alternatives matrix") << "hierarchy" << "altB" << 1 << QStringList();
    QTest::newRow("fifty rows") << "fifty" << "main" << 0 << QStringList{"ModuleClearAllValues"};
    QTest::newRow("fifty rows, one selected")
        << "fifty" << "main" << 50
        << QStringList{"ModuleDeleteRow", "ModuleClearAllValues", "ModuleCreateSubMatrix"};
}

// The main matrix is id 0. The move is checked before the selection so that a failed move cannot
// pass as an enabling result.
void TestZIVWindowMenus::enablingBySelectionAndMatrix()
{
    QFETCH(QString, document);
    QFETCH(QString, matrix);
    QFETCH(int, gridRow);
    QFETCH(QStringList, enabled);
    ViewsFixture::Hierarchy hierarchy;
    std::shared_ptr<ZIVDocument> doc = document == "fifty" ? ViewsFixture::rowsDocument(50) : hierarchy.doc;
    const QHash<QString, qint64> ids = {{"main", 0}, {"sa", hierarchy.sa->getId()}, {"altB", hierarchy.altB->getId()}};
    ZIVWindow *window = makeWindow(doc);
    window->moveToMatrix(ids.value(matrix));
    QCOMPARE(window->currentMatrix()->getId(), ids.value(matrix));
    window->ZIVGrid()->selectRow(gridRow);
    AppMenu::instance().enableMenuItems();
    QCOMPARE(enabledEditingItems(), enabled);
}

// Declining Lock All leaves every matrix unlocked, the Locked checkbox clear and the window
// unmodified. The question has no explanation line.
void TestZIVWindowMenus::lockAllDeclined()
{
    ViewsFixture::Hierarchy hierarchy;
    ZIVWindow *window = makeWindow(hierarchy.doc);
    m_dialogs->queueChoice(false);
    AppMenu::instance().item("LockMatricesLockAll")->trigger();
    const ScriptedDialogs::Call asked = m_dialogs->last(ScriptedDialogs::Kind::Choice);
    QCOMPARE(asked.message, QString("Are you sure you want to lock all the matrices?"));
    QCOMPARE(asked.explanation, QString());
    QCOMPARE(asked.actionCaption, QString("Lock"));
    for (const ZIVMatrixPtr &matrix : hierarchy.doc->getMatrixList())
        QVERIFY(!matrix->isLocked());
    QVERIFY(!window->LockedCheckbox()->isChecked());
    QVERIFY(!window->isWindowModified());
}

namespace {

// An undo step that only records what is done with it.
class RecordedStep : public UndoItemInterface
{
public:
    void finish() override {}
    // This caption reaches the Edit menu as "Undo Change Value" in
    // unlockAllChangingNothingKeepsTheStep.
    QString getUndoName() const override { return QStringLiteral("Change Value"); }
    // Reports both directions as available, so the step keeps Undo enabled for as long as it stays
    // on the stack.
    bool isRedoable() const override { return true; }
    bool isUndoable() const override { return true; }
    void redo() override {}
    void undo() override {}
};

} // namespace

// A step is pushed first, so the test can tell whether Lock All discards it.
void TestZIVWindowMenus::lockAllLocksEveryMatrixAndDropsTheStep()
{
    ViewsFixture::Hierarchy hierarchy;
    ZIVWindow *window = makeWindow(hierarchy.doc);
    window->undo().push(std::make_shared<RecordedStep>());
    m_dialogs->queueChoice(true);
    AppMenu::instance().item("LockMatricesLockAll")->trigger();
    QCOMPARE(m_dialogs->last(ScriptedDialogs::Kind::Choice).actionCaption, QString("Lock"));
    for (const ZIVMatrixPtr &matrix : hierarchy.doc->getMatrixList())
        QVERIFY(matrix->isLocked());
    QVERIFY(window->LockedCheckbox()->isChecked());
    QVERIFY(window->isWindowModified());
    // The step from before would have put lock flags back without a word.
    QVERIFY(!window->undo().isUndoable());
    // The row commands follow the new state at once, through the shortcut too.
    const qint64 rows = hierarchy.main->getRowCount();
    // While everything is locked, Ctrl+R must leave the row count unchanged.
    QTest::keyClick(window, Qt::Key_R, Qt::ControlModifier);
    QCOMPARE(hierarchy.main->getRowCount(), rows);
    QCOMPARE(enabledEditingItems(), QStringList());

    m_dialogs->queueChoice(true);
    AppMenu::instance().item("LockMatricesUnlockAll")->trigger();
    QCOMPARE(m_dialogs->last(ScriptedDialogs::Kind::Choice).message,
             QString("Are you sure you want to unlock all the matrices?"));
    QCOMPARE(m_dialogs->last(ScriptedDialogs::Kind::Choice).actionCaption, QString("Unlock"));
    for (const ZIVMatrixPtr &matrix : hierarchy.doc->getMatrixList())
        QVERIFY(!matrix->isLocked());
    QVERIFY(!window->LockedCheckbox()->isChecked());
    AppMenu::instance().enableMenuItems();
    QVERIFY(enabledEditingItems().contains("ModuleAddRow"));
}

// Unlock All with nothing locked still marks the window modified, but it keeps the pushed step,
// and Undo stays enabled under the step's caption.
void TestZIVWindowMenus::unlockAllChangingNothingKeepsTheStep()
{
    ViewsFixture::Hierarchy hierarchy;
    ZIVWindow *window = makeWindow(hierarchy.doc);
    window->undo().push(std::make_shared<RecordedStep>());
    m_dialogs->queueChoice(true);
    QVERIFY(window->_LockMatricesUnlockAll_Action());
    QVERIFY(window->isWindowModified());
    QVERIFY(window->undo().isUndoable());
    AppMenu::instance().enableMenuItems();
    QCOMPARE(window->EditUndo()->text(), QString("Undo Change Value"));
    QVERIFY(window->EditUndo()->isEnabled());
}

// The console is emptied, filled once by the command and once by debug(). A doubled text shows
// that both write the same dump.
void TestZIVWindowMenus::dumpWritesTheDocumentToTheLog()
{
    ZIVWindow *window = makeWindow(ViewsFixture::rowsDocument(2));
    ConsoleUtilities::setConsoleText(QString());
    AppMenu::instance().item("HelpDump")->trigger();
    const QString log = ConsoleUtilities::getConsoleText();
    QVERIFY(!log.isEmpty());
    window->debug();
    // The command writes exactly what the window's dump writes.
    QCOMPARE(ConsoleUtilities::getConsoleText(), log + log);
}

// Ctrl+T toggles global priorities. When they are on, commands target the alternatives table and
// all row commands are off. The second press returns the target to the grid.
void TestZIVWindowMenus::showGlobalPrioritiesTwice()
{
    ZIVWindow *window = makeWindow(ViewsFixture::consistentDocument());
    QAction *item = window->ModuleShowGlobalPriorities();
    QTest::keyClick(window, Qt::Key_T, Qt::ControlModifier);
    QVERIFY(item->isChecked());
    QVERIFY(window->showGlobalPriorities());
    QCOMPARE(window->targetListbox(), static_cast<ListBox *>(window->AlternativesTableListbox()));
    AppMenu::instance().enableMenuItems();
    QCOMPARE(enabledEditingItems(), QStringList());
    QTest::keyClick(window, Qt::Key_T, Qt::ControlModifier);
    QVERIFY(!item->isChecked());
    QVERIFY(!window->showGlobalPriorities());
    QCOMPARE(window->targetListbox(), static_cast<ListBox *>(window->ZIVGrid()));
}

// The check follows whichever window is in front. The shared item toggles only the front window's
// view: the table window turns off and the grid window stays off.
void TestZIVWindowMenus::globalPrioritiesCheckFollowsTheFrontWindow()
{
    ZIVWindow *table = makeWindow(ViewsFixture::consistentDocument());
    QVERIFY(table->_ModuleShowGlobalPriorities_Action());
    ZIVWindow *grid = makeWindow(ViewsFixture::consistentDocument());
    QTRY_VERIFY(!grid->ModuleShowGlobalPriorities()->isChecked());
    table->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(table));
    QTRY_VERIFY(table->ModuleShowGlobalPriorities()->isChecked());
    // The command toggles the front window's own view.
    AppMenu::instance().item("ModuleShowGlobalPriorities")->trigger();
    QVERIFY(!table->showGlobalPriorities());
    QVERIFY(!grid->showGlobalPriorities());
}

// Ctrl+G from a submatrix with priorities on returns to matrix id 0, turns priorities off and
// targets the grid.
void TestZIVWindowMenus::showMainMatrix()
{
    ViewsFixture::Hierarchy hierarchy;
    ZIVWindow *window = makeWindow(hierarchy.doc);
    window->moveToMatrix(hierarchy.sa->getId());
    QVERIFY(window->_ModuleShowGlobalPriorities_Action());
    QTest::keyClick(window, Qt::Key_G, Qt::ControlModifier);
    QVERIFY(!window->showGlobalPriorities());
    QVERIFY(!window->ModuleShowGlobalPriorities()->isChecked());
    QCOMPARE(window->currentMatrix()->getId(), 0);
    QCOMPARE(window->targetListbox(), static_cast<ListBox *>(window->ZIVGrid()));
}

// Clear All sets value (0,1) from 2.0 to 0.0 under the caption "Undo Clear All". Ctrl+Z restores
// 2.0 and moves the caption to Redo. Only one step is kept, so a second undo returns false.
// Ctrl+Shift+Z clears the value again.
void TestZIVWindowMenus::undoRedoCaptionsFollowTheStep()
{
    ZIVWindow *window = makeWindow(ViewsFixture::consistentDocument());
    m_dialogs->queueChoice(true);
    AppMenu::instance().item("ModuleClearAllValues")->trigger();
    QCOMPARE(m_dialogs->last(ScriptedDialogs::Kind::Choice).message,
             QString("Are you sure you want to clear all values in this matix?"));
    AppMenu::instance().enableMenuItems();
    QCOMPARE(window->EditUndo()->text(), QString("Undo Clear All"));
    QVERIFY(window->EditUndo()->isEnabled());
    QCOMPARE(window->EditRedo()->text(), QString("Redo"));
    QVERIFY(!window->EditRedo()->isEnabled());
    QCOMPARE(window->currentMatrix()->getValue(0, 1), 0.0);

    QTest::keyClick(window, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(window->currentMatrix()->getValue(0, 1), 2.0);
    AppMenu::instance().enableMenuItems();
    QCOMPARE(window->EditUndo()->text(), QString("Undo"));
    QVERIFY(!window->EditUndo()->isEnabled());
    QCOMPARE(window->EditRedo()->text(), QString("Redo Clear All"));
    QVERIFY(window->EditRedo()->isEnabled());
    // One step is kept: a second undo has nothing to do.
    QVERIFY(!window->_EditUndo_Action());

    QTest::keyClick(window, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(window->currentMatrix()->getValue(0, 1), 0.0);
    QVERIFY(!window->_EditRedo_Action());
    QVERIFY(window->_EditUndo_Action());
}

// Shortcuts used: Ctrl+R adds a row, Ctrl+Shift+R deletes a row, Ctrl+M creates a submatrix and
// Ctrl+Shift+M deletes a matrix. The hierarchy's main matrix starts with 2 rows.
void TestZIVWindowMenus::rowCommandsByShortcut()
{
    ViewsFixture::Hierarchy hierarchy;
    ZIVWindow *window = makeWindow(hierarchy.doc);
    ZIVMatrix &main = *hierarchy.main;

    // Nothing selected: Delete Row and Delete Matrix do nothing, and ask nothing.
    QTest::keyClick(window, Qt::Key_R, Qt::ControlModifier | Qt::ShiftModifier);
    QTest::keyClick(window, Qt::Key_M, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(main.getRowCount(), 2);
    QCOMPARE(m_dialogs->count(ScriptedDialogs::Kind::Choice), 0);

    // Add Row appends a row.
    QTest::keyClick(window, Qt::Key_R, Qt::ControlModifier);
    QCOMPARE(main.getRowCount(), 3);
    QTest::keyClick(window->ZIVGrid()->viewport(), Qt::Key_Escape);

    // Delete Matrix on a row without a submatrix: nothing.
    window->ZIVGrid()->selectRow(2);
    QTest::keyClick(window, Qt::Key_M, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(m_dialogs->count(ScriptedDialogs::Kind::Choice), 0);
    // Create Submatrix gives it one.
    QTest::keyClick(window, Qt::Key_M, Qt::ControlModifier);
    QVERIFY(main.hasChild(1));

    // Delete Matrix on it asks, and keeps the row.
    window->ZIVGrid()->selectRow(2);
    m_dialogs->queueChoice(true);
    QTest::keyClick(window, Qt::Key_M, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(m_dialogs->last(ScriptedDialogs::Kind::Choice).message,
             QString("Are you sure you want to delete the attached matrices?"));
    QVERIFY(!main.hasChild(1));
    QCOMPARE(main.getRowCount(), 3);

    // Delete Row asks and removes the row.
    window->ZIVGrid()->selectRow(3);
    m_dialogs->queueChoice(true);
    QTest::keyClick(window, Qt::Key_R, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(m_dialogs->last(ScriptedDialogs::Kind::Choice).message,
             QString("Are you sure you want to delete this item?"));
    QCOMPARE(main.getRowCount(), 2);
}

// Both the shortcut and the action leave 50 rows, and the action still reports the command as
// handled.
void TestZIVWindowMenus::addRowOnAFullMatrixDoesNothing()
{
    ZIVWindow *window = makeWindow(ViewsFixture::rowsDocument(50));
    QTest::keyClick(window, Qt::Key_R, Qt::ControlModifier);
    QVERIFY(window->_ModuleAddRow_Action());
    QCOMPARE(window->currentMatrix()->getRowCount(), 50);
}

// Saving a document with no file opens Save As, proposing the title plus ".brvd". Cancelling
// leaves the document without a folder item.
void TestZIVWindowMenus::saveWithoutAFileAsksForOne()
{
    ZIVWindow *window = makeWindow();
    m_dialogs->queueSaveAs(std::nullopt);
    QTest::keyClick(window, Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(m_dialogs->count(ScriptedDialogs::Kind::SaveAs), 1);
    QCOMPARE(m_dialogs->last(ScriptedDialogs::Kind::SaveAs).proposedName, window->documentTitle() + ".brvd");
    // Cancelled: the command is handled all the same and nothing changed.
    m_dialogs->queueSaveAs(std::nullopt);
    QVERIFY(window->_FileSaveAs_Action());
    QVERIFY(window->getDoc()->getFolderItem().isEmpty());
}

// Save As takes the title from the file's base name, "Plan". After the file is deleted and the
// window dirtied, Ctrl+S writes it again without a second dialog and clears the modified mark.
void TestZIVWindowMenus::saveWritesTheFileWithoutAsking()
{
    QTemporaryDir folder;
    const QString path = folder.filePath("Plan.brvd");
    ZIVWindow *window = makeWindow(ViewsFixture::consistentDocument());
    m_dialogs->queueSaveAs(path);
    QTest::keyClick(window, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(window->documentTitle(), QString("Plan"));
    QVERIFY(QFileInfo::exists(path));
    QFile::remove(path);
    window->setDirtyState(true);
    QTest::keyClick(window, Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(m_dialogs->count(ScriptedDialogs::Kind::SaveAs), 1);
    QVERIFY(QFileInfo::exists(path));
    QVERIFY(!window->isWindowModified());
}

// The snapshot sheet is created as a child of the window and carries the window's title. It is
// closed here before cleanup.
void TestZIVWindowMenus::snapshotsSheetNamesItsParent()
{
    ZIVWindow *window = makeWindow();
    AppMenu::instance().item("EditSnapshots")->trigger();
    auto *sheet = window->findChild<SnapshotWindow *>();
    QVERIFY(sheet);
    QCOMPARE(sheet->parentName(), window->documentTitle());
    sheet->close();
}

// The second window's Save As onto a file the first window shows yields one error and changes
// nothing. The file's bytes, the title, the folder item and the registry stay as they were, and
// the first window comes to the front. The first window can still save onto its own file without
// an error.
void TestZIVWindowMenus::saveAsOntoAnotherWindowsFileRefuses()
{
    QTemporaryDir folder;
    const QString path = folder.filePath("Shared.brvd");
    ZIVWindow *first = makeWindow(ViewsFixture::consistentDocument());
    m_dialogs->queueSaveAs(path);
    QVERIFY(first->_FileSaveAs_Action());
    const QByteArray written = [&] {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    QVERIFY(!written.isEmpty());

    ZIVWindow *second = makeWindow(ViewsFixture::rowsDocument(4));
    const QString title = second->documentTitle();
    m_dialogs->queueSaveAs(path);
    QTest::keyClick(second, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(m_dialogs->count(ScriptedDialogs::Kind::Error), 1);
    QCOMPARE(m_dialogs->last(ScriptedDialogs::Kind::Error).message, QString("This file is open in another window."));
    // Nothing moved: the file, the second window's title and file, and the registry.
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), written);
    QCOMPARE(second->documentTitle(), title);
    QVERIFY(second->getDoc()->getFolderItem().isEmpty());
    QCOMPARE(m_shell.windowForFile(path), first);
    // The window that shows the file comes forward.
    QTRY_COMPARE(AppMenu::frontWindow(), first);
    // Saving it over its own file stays possible.
    m_dialogs->queueSaveAs(path);
    QVERIFY(first->_FileSaveAs_Action());
    QCOMPARE(m_dialogs->count(ScriptedDialogs::Kind::Error), 1);
}

// QTEST_MAIN supplies main(). The moc include is needed because the Q_OBJECT test class is defined
// in this .cpp file.
QTEST_MAIN(TestZIVWindowMenus)
#include "tst_zivwindowmenus.moc"
