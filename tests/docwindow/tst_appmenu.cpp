/*
 * Checks the application's shared menu bar: the menus and items it builds from its table, lookup
 * by exact name, shortcuts and menu roles, the enabling pass that runs each window's enabler, the
 * Window menu built from the window stack, and how a chosen item reaches handlers. Every slot
 * works on the one AppMenu instance, and Qt Test runs slots in declaration order, so the order is
 * part of the test. accessorsBeforeTheBarRaise must come before anything builds the bar, and
 * clearModuleMenuLeavesTitle comes last because it strips the Module items. Between slots, cleanup
 * hides the windows each test showed and empties the errors that the UnhandledError handler from
 * initTestCase collected.
 */
#include "appmenu.h"
#include "appmenucommands.h"
#include "appmenuitems.h"
#include "errors.h"
#include "textfield.h"
#include "unhandlederror.h"
#include "windowmenuutilities.h"
#include "windowsmenuitem.h"
#include "windowstack.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

#include <memory>
#include <vector>

namespace {

// One row of a menu as the user sees it: caption ("-" for a separator) and the
// stored shortcut text.
QStringList rowsOf(const QMenu *menu)
{
    QStringList rows;
    for (const QAction *action : menu->actions()) {
        const QString caption = action->isSeparator() ? QStringLiteral("-") : action->text();
        // A shortcut is looked up only for actions the bar knows by name, so "Save" with stored
        // text "Cmd+S" becomes "Save|Cmd+S", while a row without a shortcut, such as "Export",
        // stays a bare caption.
        const QString shortcut = AppMenu::instance().nameOf(action).isEmpty()
            ? QString()
            : AppMenu::instance().shortcutText(action->objectName());
        rows.append(shortcut.isEmpty() ? caption : caption + QLatin1Char('|') + shortcut);
    }
    return rows;
}

// Counts every action and every menu title in the bar whose object name is exactly the given name,
// so a name used twice or on the wrong object shows up as a count other than one.
int countNamed(const QString &name)
{
    int found = 0;
    // A std::function is used because the lambda calls itself for nested menus. A submenu is
    // counted once, through its own menuAction when walk enters it, and never also as a plain
    // action, because the else-if skips actions that carry a menu.
    std::function<void(const QMenu *)> walk = [&](const QMenu *menu) {
        if (menu->menuAction()->objectName() == name)
            ++found;
        for (const QAction *action : menu->actions()) {
            if (action->menu())
                walk(action->menu());
            else if (action->objectName() == name)
                ++found;
        }
    };
    // Starting at each top-level menu counts the five titles themselves as well.
    for (const QMenu *menu : AppMenu::instance().menus())
        walk(menu);
    return found;
}

// A top-level window of the document kind showing the shared bar.
class BarWindow : public QWidget
{
public:
    // Delete-on-close is off, so closing the window through FileClose only hides it and the
    // unique_ptr stays the owner. The bar is built from the shared instance, as a document
    // window's would be.
    explicit BarWindow(const QString &title)
    {
        setWindowTitle(title);
        setAttribute(Qt::WA_DeleteOnClose, false);
        AppMenu::instance().createMenuBar(this);
        resize(300, 200);
    }
};

// Each window shown becomes the front one. A window that is never exposed only gives a warning,
// and the calling test then fails on its own checks.
std::unique_ptr<BarWindow> showWindow(const QString &title)
{
    auto window = std::make_unique<BarWindow>(title);
    window->show();
    window->activateWindow();
    if (!QTest::qWaitForWindowExposed(window.get()))
        qWarning("window not exposed");
    return window;
}

} // namespace

// The slots share the bar, the window stack and any handlers or enablers still bound. Tests that
// add application-wide handlers or default actions remove them again before they return.
class TestAppMenu : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void accessorsBeforeTheBarRaise();
    void sharedAndInOrder();
    void menuContents_data();
    void menuContents();
    void everyNameOnce();
    void namesDifferingInOneLetterFindNothing_data();
    void namesDifferingInOneLetterFindNothing();
    void noKeySequenceTwice();
    void specialItemsTakeMenuRoles();
    void globalAccessors();
    void brokenTableRaises();

    void windowMenuBeforeAndAfterFirstPass();
    void enablingWithoutWindows();
    void enablingAutoEnableOffNeedsAnEnabler();
    void windowMenuLists();
    void windowMenuTitlesArePlainText();
    void windowMenuChoosingBringsForward();
    void windowMenuEqualTitlesAndDots();
    void windowMenuPositionsComparedAsText();

    void dispatchOrder();
    void dispatchToControlOfFrontWindow();
    void bindingsEndWithTheirWindow();
    void defaultActionWhenNobodyHandles();
    void choosingKeepsCheckMark();
    void shortcutRunsFrontWindowHandler();
    void shortcutSeesStateChangedSinceLastPass();
    void platformUndoKeysRunUndoAndRedo_data();
    void platformUndoKeysRunUndoAndRedo();
    void handlerErrorGoesToUnhandledError();
    void fileCloseClosesFrontDocumentKindWindow();

    void clearModuleMenuLeavesTitle();

private:
    // The handler in place before initTestCase installed the one that collects errors.
    UnhandledError::Handler m_previousHandler;
    // Descriptions of errors caught by the bar, as "Type: message". cleanup empties it after every
    // slot.
    QStringList m_errors;
};

void TestAppMenu::initTestCase()
{
    // Touched first so the shared window stack exists before any window of the run is shown.
    WindowStack::instance();
    m_previousHandler = UnhandledError::setHandler([this](std::exception_ptr error) {
        m_errors.append(UnhandledError::describe(error));
    });
}

void TestAppMenu::cleanup()
{
    m_errors.clear();
    // Windows are hidden, not deleted, because the tests own them through unique_ptrs. Menus are
    // skipped because a popup QMenu is a top-level widget too.
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window->isVisible() && !qobject_cast<QMenu *>(window))
            window->hide();
    }
}

void TestAppMenu::accessorsBeforeTheBarRaise()
{
    // Runs first: nothing has built the bar yet.
    QVERIFY(!AppMenu::existing());
    // Each global accessor raises NilObjectException while no bar exists, instead of returning
    // null.
    QVERIFY_THROWS_EXCEPTION(NilObjectException, AppleAboutBrevander());
    QVERIFY_THROWS_EXCEPTION(NilObjectException, FileQuit());
    QVERIFY_THROWS_EXCEPTION(NilObjectException, FileClose());
    QVERIFY_THROWS_EXCEPTION(NilObjectException, HelpTest());
    QVERIFY_THROWS_EXCEPTION(NilObjectException, WindowMenu());
    QVERIFY_THROWS_EXCEPTION(NilObjectException, ModuleMenu());
    QVERIFY_THROWS_EXCEPTION(NilObjectException, AppMenuCommands::clearModuleMenu());
}

void TestAppMenu::sharedAndInOrder()
{
    // The first call to instance() builds the bar; after that, existing() returns the same object.
    AppMenu &first = AppMenu::instance();
    QCOMPARE(&AppMenu::instance(), &first);
    QCOMPARE(AppMenu::existing(), &first);
    QStringList titles;
    for (const QMenu *menu : first.menus())
        titles.append(menu->title());
    QCOMPARE(titles, QStringList({"File", "Edit", "Module", "Window", "Help"}));

    // Every window's bar holds the very same menus: hiding an item hides it everywhere.
    QWidget a, b;
    // Both bars must hold the same five QMenu pointers, not copies.
    QMenuBar *barA = first.createMenuBar(&a);
    QMenuBar *barB = first.createMenuBar(&b);
    QCOMPARE(barA->actions().size(), 5);
    for (int i = 0; i < 5; ++i)
        QCOMPARE(barA->actions().at(i)->menu(), barB->actions().at(i)->menu());
}

void TestAppMenu::menuContents_data()
{
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QStringList>("rows");

    // Each row gives a menu's object name and its rows as rowsOf renders them: "-" for a separator
    // and "|Cmd+..." for a stored shortcut.
    QTest::newRow("File") << "FileMenu"
                          << QStringList{"New|Cmd+N",  "Open...|Cmd+O",    "Close|Cmd+W", "-",
                                         "Save|Cmd+S", "Save As...|Cmd+Shift+S", "Export",      "-",
                                         "Preferences...", "-", "Page Setup...", "Print...|Cmd+P",
                                         "-",          "Quit|Cmd+Q"};
    QTest::newRow("Export") << "FileExport" << QStringList{"CSV", "Tabbed Text"};
    QTest::newRow("Edit") << "EditMenu"
                          << QStringList{"Undo|Cmd+Z", "Redo|Cmd+Shift+Z", "-",     "Snapshots",
                                         "Take Snapshot Now", "-",          "Cut|Cmd+X", "Copy|Cmd+C",
                                         "Paste|Cmd+V", "Clear", "-", "Select All|Cmd+A", "Deselect All|Cmd+D"};
    QTest::newRow("Module") << "ModuleMenu"
                            << QStringList{"Configure Window", "Show Global Priorities|Cmd+T",
                                           "Show Main Matrix|Cmd+G", "-", "Add Row|Cmd+R",
                                           "Delete Row|Cmd+Shift+R", "Clear All Values", "-",
                                           "Create Submatrix|Cmd+M", "Delete Matrix|Cmd+Shift+M", "-",
                                           "Lock Matrices", "-", "Footer Text..."};
    QTest::newRow("Configure Window") << "ModuleConfigureWindow"
                                      << QStringList{"Both|Cmd+1", "-", "Matrix|Cmd+2", "Info|Cmd+3"};
    QTest::newRow("Lock Matrices") << "ModuleLockMatrices" << QStringList{"Lock All", "Unlock All"};
    QTest::newRow("Help") << "HelpMenu"
                          << QStringList{"Inspect", "Dump", "Test", "Brevander Help", "About Brevander"};
}

void TestAppMenu::menuContents()
{
    QFETCH(QString, menu);
    QFETCH(QStringList, rows);
    // menu() finds submenus such as FileExport as well as top-level menus.
    QMenu *found = AppMenu::instance().menu(menu);
    QVERIFY(found);
    QCOMPARE(rowsOf(found), rows);
    for (const QAction *action : found->actions()) {
        QVERIFY(action->isVisible());
        QVERIFY(!action->isChecked());
        // Captions end in three full stops, never the single ellipsis character.
        QVERIFY(!action->text().contains(QChar(0x2026)));
    }
}

void TestAppMenu::everyNameOnce()
{
    // Names come in table order and cover titles, separators and items alike, 60 in all.
    const QStringList names = AppMenu::instance().itemNames();
    QCOMPARE(names.size(), 60);
    const QStringList expected = {
        "FileMenu", "FileNew", "FileOpen", "FileClose", "FileSeperator1", "FileSave", "FileSaveAs", "FileExport",
        "ExportCSV", "ExportTabbedText", "FilePreferenceSeparator", "FilePreferences", "FileSeperator4",
        "FilePageSetup", "FilePrint", "FileSeperator5", "FileQuit", "EditMenu", "EditUndo", "EditRedo",
        "UntitledSeparator4", "EditSnapshots", "EditTakeSnapshotNow", "EditSeperator1", "EditCut", "EditCopy",
        "EditPaste", "EditClear", "EditSeperaor2", "EditSelectAll", "EditDeselectAll", "ModuleMenu",
        "ModuleConfigureWindow", "ConfigureWindowBoth", "UntitledSeparator2", "ConfigureWindowMatrix",
        "ConfigureWindowInfo", "ModuleShowGlobalPriorities", "ModuleShowMainMatrix", "UntitledSeparator1",
        "ModuleAddRow", "ModuleDeleteRow", "ModuleClearAllValues", "UntitledSeparator3", "ModuleCreateSubMatrix",
        "ModuleDeleteMatrix", "UntitledSeparator", "ModuleLockMatrices", "LockMatricesLockAll",
        "LockMatricesUnlockAll", "UntitledSeparator0", "ModuleFooterText", "WindowMenu", "UntitledMenu3",
        "HelpMenu", "HelpInspect", "HelpDump", "HelpTest", "HelpBrevanderHelp", "AppleAboutBrevander"};
    QCOMPARE(names, expected);
    for (const QString &name : expected) {
        QVERIFY2(AppMenu::instance().item(name), qPrintable(name));
        // Each name sits on exactly one object across the whole bar.
        QVERIFY2(countNamed(name) == 1, qPrintable(name));
    }
    // Separators are named items too and can be looked up.
    QCOMPARE(AppMenu::instance().item("FileSeperator4")->isSeparator(), true);
    // The name and the caption differ in the case of the "M"; lookup goes by the name as stored.
    QCOMPARE(AppMenu::instance().item("ModuleCreateSubMatrix")->text(), QString("Create Submatrix"));
}

void TestAppMenu::namesDifferingInOneLetterFindNothing_data()
{
    QTest::addColumn<QString>("name");
    // Each row is one small change from a real name. Lookup is exact and case-sensitive, with no
    // nearest match.
    QTest::newRow("Separator spelled right") << "FileSeparator4";
    QTest::newRow("Seperaor spelled right") << "EditSeperator2";
    QTest::newRow("lower-case m") << "ModuleCreateSubmatrix";
    QTest::newRow("lower-case first") << "fileSave";
    QTest::newRow("one letter short") << "FileSav";
    QTest::newRow("console has no item") << "HelpConsole";
}

void TestAppMenu::namesDifferingInOneLetterFindNothing()
{
    QFETCH(QString, name);
    QVERIFY(!AppMenu::instance().item(name));
    QVERIFY(!AppMenu::instance().menu(name));
    QCOMPARE(countNamed(name), 0);
}

void TestAppMenu::noKeySequenceTwice()
{
    // Every key sequence, including each platform alternative an item carries, may belong to at
    // most one item.
    QSet<QKeySequence> seen;
    int withShortcut = 0;
    for (const QString &name : AppMenu::instance().itemNames()) {
        const QKeySequence keys = AppMenu::instance().item(name)->shortcut();
        // An item's shortcut is always what keySequence makes of its stored text, or empty when
        // there is no text.
        QCOMPARE(keys, AppMenu::keySequence(AppMenu::instance().shortcutText(name)));
        if (keys.isEmpty())
            continue;
        ++withShortcut;
        // The platform's keys of an item too.
        for (const QKeySequence &each : AppMenu::instance().item(name)->shortcuts()) {
            QVERIFY2(!seen.contains(each), qPrintable(name + QLatin1Char(' ') + each.toString()));
            seen.insert(each);
        }
    }
    QVERIFY(withShortcut > 0);
    // "Cmd" maps to Qt::CTRL, which Qt shows as Command on macOS and Control elsewhere.
    QCOMPARE(AppMenu::keySequence("Cmd+Shift+Z"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z));
    QCOMPARE(AppMenu::keySequence("Cmd+1"), QKeySequence(Qt::CTRL | Qt::Key_1));
    QVERIFY(AppMenu::keySequence(QString()).isEmpty());
}

void TestAppMenu::specialItemsTakeMenuRoles()
{
    AppMenu &bar = AppMenu::instance();
    QCOMPARE(bar.item("FilePreferences")->menuRole(), QAction::PreferencesRole);
    QCOMPARE(bar.item("FileQuit")->menuRole(), QAction::QuitRole);
    QCOMPARE(bar.item("AppleAboutBrevander")->menuRole(), QAction::AboutRole);
    // No other item is moved by a guess from its caption.
    for (const QString &name : bar.itemNames()) {
        if (bar.kind(name) == AppMenu::ItemKind::Plain)
            QVERIFY2(bar.item(name)->menuRole() == QAction::NoRole, qPrintable(name));
    }
}

void TestAppMenu::globalAccessors()
{
    AppMenu &bar = AppMenu::instance();
    QCOMPARE(AppleAboutBrevander(), bar.item("AppleAboutBrevander"));
    QCOMPARE(FilePreferences(), bar.item("FilePreferences"));
    QCOMPARE(FilePageSetup(), bar.item("FilePageSetup"));
    QCOMPARE(FileQuit(), bar.item("FileQuit"));
    QCOMPARE(FileClose(), bar.item("FileClose"));
    QCOMPARE(HelpInspect(), bar.item("HelpInspect"));
    QCOMPARE(HelpDump(), bar.item("HelpDump"));
    QCOMPARE(HelpTest(), bar.item("HelpTest"));
    QCOMPARE(WindowMenu(), bar.menu("WindowMenu"));
    QCOMPARE(WindowMenu()->title(), QString("Window"));
    QCOMPARE(ModuleMenu()->title(), QString("Module"));
}

void TestAppMenu::brokenTableRaises()
{
    // Works on a copy of the table, so the shared bar never sees the change.
    QList<AppMenu::ItemDesign> items = AppMenu::standardItems();
    // The Help title goes missing: its entries have no parent to go to.
    items.removeIf([](const AppMenu::ItemDesign &design) { return design.name == "HelpMenu"; });
    // Building a second, local bar from a broken table raises NilObjectException instead of
    // leaving items without a parent.
    QVERIFY_THROWS_EXCEPTION(NilObjectException, AppMenu broken(items));
    // The shared bar is untouched by the failed build.
    QVERIFY(AppMenu::instance().item("HelpTest"));
}

void TestAppMenu::windowMenuBeforeAndAfterFirstPass()
{
    QMenu *window = AppMenu::instance().menu("WindowMenu");
    // The placeholder exists only until the first enabling pass, so the check is guarded in case a
    // pass has already run.
    if (AppMenu::instance().item("UntitledMenu3")) {
        QCOMPARE(window->actions().size(), 1);
        QCOMPARE(window->actions().first()->text(), QString());
    }
    AppMenu::instance().enableMenuItems();
    QVERIFY(!AppMenu::instance().item("UntitledMenu3"));
    QCOMPARE(window->actions().size(), 1);
    // The first pass swaps the placeholder for a single disabled "None" entry whose window
    // position is -1.
    auto *none = qobject_cast<WindowsMenuItem *>(window->actions().first());
    QVERIFY(none);
    QCOMPARE(none->caption(), QString("None"));
    QCOMPARE(none->wn(), -1);
    QVERIFY(!none->isEnabled());
    QVERIFY(!none->isChecked());
    // A second pass gives the same single entry, not two.
    AppMenu::instance().enableMenuItems();
    // Each pass rebuilds the Window menu, so no entries pile up.
    QCOMPARE(window->actions().size(), 1);
}

void TestAppMenu::enablingWithoutWindows()
{
    AppMenu &bar = AppMenu::instance();
    // A custom caption is set so the test can show that a pass with no document window leaves it
    // alone. The caption is put back at the end so later tests see "Undo".
    bar.item("EditUndo")->setText("Undo Change Value");
    bar.enableMenuItems();
    const QStringList enabled = {"FileNew", "FileOpen", "FileSave", "FileSaveAs", "ExportCSV",
                                 "ExportTabbedText", "FilePreferences", "FilePageSetup", "FilePrint",
                                 "FileQuit", "EditSnapshots", "EditTakeSnapshotNow", "EditSelectAll",
                                 "ConfigureWindowBoth", "ConfigureWindowMatrix", "ConfigureWindowInfo",
                                 "ModuleShowGlobalPriorities", "ModuleShowMainMatrix", "LockMatricesLockAll",
                                 "LockMatricesUnlockAll", "ModuleFooterText", "HelpInspect", "HelpDump",
                                 "HelpTest", "HelpBrevanderHelp", "AppleAboutBrevander"};
    // These items need a window or a selection, so with no window shown the pass turns them off,
    // FileClose among them.
    const QStringList disabled = {"FileClose",   "EditUndo",     "EditRedo",       "EditCut",
                                  "EditCopy",    "EditPaste",    "EditClear",      "EditDeselectAll",
                                  "ModuleAddRow", "ModuleDeleteRow", "ModuleClearAllValues",
                                  "ModuleCreateSubMatrix", "ModuleDeleteMatrix"};
    for (const QString &name : enabled)
        QVERIFY2(bar.item(name)->isEnabled(), qPrintable(name));
    for (const QString &name : disabled)
        QVERIFY2(!bar.item(name)->isEnabled(), qPrintable(name));
    // Titles stay usable whatever their flag.
    for (const char *name : {"FileMenu", "EditMenu", "ModuleMenu", "WindowMenu", "HelpMenu", "FileExport"})
        QVERIFY2(bar.item(name)->isEnabled(), name);
    // With no document window in front the Undo caption stays as last given.
    QCOMPARE(bar.item("EditUndo")->text(), QString("Undo Change Value"));
    bar.item("EditUndo")->setText("Undo");
}

void TestAppMenu::enablingAutoEnableOffNeedsAnEnabler()
{
    AppMenu &bar = AppMenu::instance();
    // Binding an enabler to a shown window makes the pass call it. Inside the pass, enable() only
    // marks an item, and items left unmarked that do not enable themselves end the pass disabled.
    auto window = showWindow("Enabler");
    bool addRow = true;
    bar.setWindowEnabler(window.get(), [&] {
        bar.enable("FileSave");
        if (addRow)
            bar.enable(bar.item("ModuleAddRow"));
    });
    QSignalSpy changes(bar.item("FileSave"), &QAction::changed);
    bar.enableMenuItems();
    QVERIFY(bar.item("ModuleAddRow")->isEnabled());
    // FileClose turns on by itself because a document-kind window is open, with no enabler
    // involved.
    QVERIFY(bar.item("FileClose")->isEnabled());
    QVERIFY(!bar.item("ModuleDeleteRow")->isEnabled());
    // An item whose state holds is written once per pass, not switched off and on.
    QCOMPARE(changes.count(), 0);
    addRow = false;
    bar.enableMenuItems();
    QVERIFY(!bar.item("ModuleAddRow")->isEnabled());
    // Outside a pass enable acts at once.
    bar.enable("ModuleAddRow");
    QVERIFY(bar.item("ModuleAddRow")->isEnabled());
    QVERIFY_THROWS_EXCEPTION(NilObjectException, bar.enable("NoSuchItem"));
    // Destroying the window drops its enabler, so the next pass leaves ModuleAddRow off again.
    window.reset();
    bar.enableMenuItems();
    QVERIFY(!bar.item("ModuleAddRow")->isEnabled());
}

void TestAppMenu::windowMenuLists()
{
    auto beta = showWindow("Beta");
    auto alpha = showWindow("alpha");
    auto gamma = showWindow("Gamma");
    // The sheet is given the Sheet kind, so it is not listed, though it stands in front of Gamma.
    QWidget sheet(gamma.get(), Qt::Sheet);
    WindowStack::setKind(&sheet, WindowStack::Sheet);
    sheet.setWindowTitle("A sheet");
    sheet.show();
    // A document-kind window shown and hidden again keeps its place in the
    // window list, here in front of all the others.
    QWidget hiddenDoc;
    hiddenDoc.setWindowTitle("Hidden");
    hiddenDoc.show();
    QVERIFY(QTest::qWaitForWindowExposed(&hiddenDoc));
    hiddenDoc.hide();
    // Hiding keeps the window in the stack, so it still takes up a position, here 0, but it is not
    // listed in the menu.
    QVERIFY(WindowStack::instance().windows().contains(&hiddenDoc));

    AppMenu::instance().enableMenuItems();
    QMenu *menu = WindowMenu();
    QStringList captions;
    QStringList checked;
    const QList<QWidget *> windows = WindowStack::instance().windows();
    for (QAction *action : menu->actions()) {
        auto *entry = qobject_cast<WindowsMenuItem *>(action);
        QVERIFY(entry);
        // Entries for real windows are enabled, unlike the "None" entry.
        QVERIFY(entry->isEnabled());
        captions.append(entry->caption());
        if (entry->isChecked())
            checked.append(entry->caption());
        // Positions count the hidden window too.
        QCOMPARE(windows.at(entry->wn())->windowTitle(), entry->caption());
    }
    // Sorted by title ignoring case; the front-most listed window is checked
    // although a sheet stands in front of it.
    QCOMPARE(captions, QStringList({"alpha", "Beta", "Gamma"}));
    QCOMPARE(checked, QStringList({"Gamma"}));
    QVERIFY(FileClose()->isEnabled());
}

void TestAppMenu::windowMenuTitlesArePlainText()
{
    // The "[*]" is Qt's modified-marker placeholder and is left out of the caption. The entry's
    // text doubles the "&" so Qt does not read it as a mnemonic.
    auto window = showWindow("R&D plan[*]");
    AppMenu::instance().enableMenuItems();
    auto *entry = qobject_cast<WindowsMenuItem *>(WindowMenu()->actions().first());
    QCOMPARE(entry->caption(), QString("R&D plan"));
    QCOMPARE(entry->text(), QString("R&&D plan"));

    // A "[*]" typed into a title stands doubled in Qt's title and shows once.
    window->setWindowTitle("Draft [*][*][*]");
    AppMenu::instance().enableMenuItems();
    entry = qobject_cast<WindowsMenuItem *>(WindowMenu()->actions().first());
    // Of the three markers, a doubled pair stands for one literal "[*]" and the remaining
    // placeholder is dropped.
    QCOMPARE(entry->caption(), QString("Draft [*]"));
}

void TestAppMenu::windowMenuChoosingBringsForward()
{
    auto first = showWindow("First");
    auto second = showWindow("Second");
    AppMenu::instance().enableMenuItems();
    QCOMPARE(AppMenu::frontWindow(), second.get());
    WindowsMenuItem *entryOfFirst = nullptr;
    for (QAction *action : WindowMenu()->actions()) {
        auto *entry = qobject_cast<WindowsMenuItem *>(action);
        if (entry->caption() == "First")
            entryOfFirst = entry;
    }
    QVERIFY(entryOfFirst);
    QVERIFY(!entryOfFirst->isChecked());
    // Event_Action returns false and raises the window. The raise can land later, which is why
    // QTRY_COMPARE waits for the front window to change.
    QCOMPARE(entryOfFirst->Event_Action(), false);
    QTRY_COMPARE(AppMenu::frontWindow(), first.get());
    AppMenu::instance().enableMenuItems();
    for (QAction *action : WindowMenu()->actions()) {
        auto *entry = qobject_cast<WindowsMenuItem *>(action);
        QCOMPARE(entry->isChecked(), entry->caption() == "First");
    }

    // An entry whose window has gone raises the missing-object error.
    WindowsMenuItem stale("Gone", 999);
    QVERIFY_THROWS_EXCEPTION(NilObjectException, stale.Event_Action());
}

void TestAppMenu::windowMenuEqualTitlesAndDots()
{
    auto one = showWindow("plan.final");
    auto two = showWindow("plan.final");
    QMenu menu;
    // Builds into a fresh menu, apart from the bar's Window menu.
    WindowMenuUtilities::buildWindowsMenu(&menu);
    QCOMPARE(menu.actions().size(), 2);
    const auto *first = qobject_cast<WindowsMenuItem *>(menu.actions().at(0));
    const auto *second = qobject_cast<WindowsMenuItem *>(menu.actions().at(1));
    QCOMPARE(first->caption(), QString("plan.final"));
    QCOMPARE(second->caption(), QString("plan.final"));
    // Equal titles go by their positions, front first here (0 before 1).
    QVERIFY(first->wn() < second->wn());
    // The checked entry is the front window, at position 0.
    QVERIFY(first->isChecked());
    // A null menu raises NilObjectException instead of being ignored.
    QVERIFY_THROWS_EXCEPTION(NilObjectException, WindowMenuUtilities::buildWindowsMenu(nullptr));
}

// Equal titles at positions 2 and 10 go by their position digits compared as
// text, so the window at position 10 comes first.
void TestAppMenu::windowMenuPositionsComparedAsText()
{
    // Eleven windows, each shown in front of the last. The first one shown ends at position 10 and
    // the eighth at position 10 - 8 = 2; both are titled "Twin".
    std::vector<std::unique_ptr<BarWindow>> windows;
    for (int shown = 0; shown <= 10; ++shown)
        windows.push_back(showWindow(shown == 0 || shown == 8 ? QStringLiteral("Twin")
                                                              : QStringLiteral("Window %1").arg(shown)));
    QWidget *atTen = windows.at(0).get();
    QWidget *atTwo = windows.at(8).get();
    // QTRY waits for the stack to settle after the last show.
    QTRY_COMPARE(WindowStack::instance().windows().indexOf(atTen), 10);
    QCOMPARE(WindowStack::instance().windows().indexOf(atTwo), 2);

    QMenu menu;
    WindowMenuUtilities::buildWindowsMenu(&menu);
    QList<qint64> twins;
    for (QAction *action : menu.actions()) {
        const auto *entry = qobject_cast<WindowsMenuItem *>(action);
        if (entry->caption() == u"Twin")
            twins.append(entry->wn());
    }
    // As text, "10" sorts before "2", so the entry at position 10 is listed first.
    QCOMPARE(twins, (QList<qint64>{10, 2}));
}

void TestAppMenu::dispatchOrder()
{
    AppMenu &bar = AppMenu::instance();
    auto back = showWindow("Back");
    auto front = showWindow("Front");
    QStringList calls;
    bool frontAnswers = true;
    // Handlers are bound per window and per item name. Only the front window's handler is asked,
    // and the back window's is never reached, even when the front one declines.
    bar.addMenuHandler(back.get(), "FilePrint", [&] { calls << "back"; return true; });
    bar.addMenuHandler(front.get(), "FilePrint", [&] { calls << "front"; return frontAnswers; });
    bar.addApplicationHandler("FilePrint", [&] { calls << "app"; return true; });

    QVERIFY(bar.dispatch("FilePrint"));
    QCOMPARE(calls, QStringList({"front"}));
    calls.clear();
    frontAnswers = false;
    // When the front handler returns false, the application handler runs next, and dispatch still
    // reports the item as handled.
    QVERIFY(bar.dispatch("FilePrint"));
    QCOMPARE(calls, QStringList({"front", "app"}));
    calls.clear();
    // Choosing the item goes the same way.
    bar.item("FilePrint")->trigger();
    QCOMPARE(calls, QStringList({"front", "app"}));
    // An empty function removes the application handler so later slots do not see it.
    bar.addApplicationHandler("FilePrint", {});
}

void TestAppMenu::dispatchToControlOfFrontWindow()
{
    AppMenu &bar = AppMenu::instance();
    auto window = showWindow("Viewer");
    auto *control = new QWidget(window.get());
    int copies = 0;
    // A handler bound to a child control of the front window is reached too.
    bar.addMenuHandler(control, "EditCopy", [&] { ++copies; return true; });
    QVERIFY(bar.dispatch("EditCopy"));
    QCOMPARE(copies, 1);
    delete control;
    // Deleting the control drops its binding, and dispatch returns false when nobody handles the
    // item.
    QVERIFY(!bar.dispatch("EditCopy"));
    QCOMPARE(copies, 1);
}

void TestAppMenu::bindingsEndWithTheirWindow()
{
    AppMenu &bar = AppMenu::instance();
    int runs = 0;
    {
        auto window = showWindow("Short-lived");
        bar.addMenuHandler(window.get(), "EditSnapshots", [&] { ++runs; return true; });
        bar.setWindowEnabler(window.get(), [&] { ++runs; });
    }
    auto other = showWindow("Other");
    QVERIFY(!bar.dispatch("EditSnapshots"));
    bar.enableMenuItems();
    QCOMPARE(runs, 0);
    // Nobody handles Deselect All.
    QVERIFY(!bar.dispatch("EditDeselectAll"));
}

void TestAppMenu::defaultActionWhenNobodyHandles()
{
    AppMenu &bar = AppMenu::instance();
    int quits = 0;
    bool declines = false;
    // The default action runs only when no handler returns true, and dispatch then returns false.
    bar.setDefaultAction("FileQuit", [&] { ++quits; });
    bar.addApplicationHandler("FileQuit", [&] { return declines; });
    QVERIFY(!bar.dispatch("FileQuit"));
    QCOMPARE(quits, 1);
    declines = true;
    QVERIFY(bar.dispatch("FileQuit"));
    QCOMPARE(quits, 1);
    // Both are cleared so later slots dispatch FileQuit with nothing bound.
    bar.setDefaultAction("FileQuit", {});
    bar.addApplicationHandler("FileQuit", {});
}

void TestAppMenu::choosingKeepsCheckMark()
{
    AppMenu &bar = AppMenu::instance();
    auto window = showWindow("Checks");
    QAction *global = bar.item("ModuleShowGlobalPriorities");
    QList<bool> seen;
    bar.addMenuHandler(window.get(), "ModuleShowGlobalPriorities", [&] {
        seen << global->isChecked();
        global->setChecked(!global->isChecked());
        return true;
    });
    // If triggering toggled the mark itself, the handler would see true first. The {false, true}
    // result shows only the handler changes it.
    global->trigger();
    global->trigger();
    // The handler reads the mark as the program left it and only it changes it.
    QCOMPARE(seen, QList<bool>({false, true}));
    QVERIFY(!global->isChecked());
}

void TestAppMenu::shortcutRunsFrontWindowHandler()
{
    AppMenu &bar = AppMenu::instance();
    auto back = showWindow("Back");
    auto front = showWindow("Front");
    QVERIFY(QTest::qWaitForWindowActive(front.get()));
    QStringList calls;
    bar.addMenuHandler(back.get(), "FileSaveAs", [&] { calls << "back"; return true; });
    bar.addMenuHandler(front.get(), "FileSaveAs", [&] { calls << "front"; return true; });
    bar.addMenuHandler(front.get(), "FileSave", [&] { calls << "save"; return true; });
    // Ctrl+Shift+S reaches the front window's Save As handler only, and Ctrl+S its Save handler,
    // because "Cmd" maps to Ctrl.
    QTest::keyClick(front.get(), Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    QTest::keyClick(front.get(), Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(calls, QStringList({"front", "save"}));
}

void TestAppMenu::shortcutSeesStateChangedSinceLastPass()
{
    AppMenu &bar = AppMenu::instance();
    auto window = showWindow("Rows");
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    bool canAdd = false;
    int adds = 0;
    bar.setWindowEnabler(window.get(), [&] {
        if (canAdd)
            bar.enable("ModuleAddRow");
    });
    bar.addMenuHandler(window.get(), "ModuleAddRow", [&] { ++adds; return true; });
    // After this pass ModuleAddRow is disabled, so the first Ctrl+R finds nothing to run.
    bar.enableMenuItems();
    QTest::keyClick(window.get(), Qt::Key_R, Qt::ControlModifier);
    QCOMPARE(adds, 0);
    // The state changes with no menu opened in between: the shortcut still sees it.
    canAdd = true;
    // No pass runs in between, so the key press itself must rerun the enabler for the handler to
    // see canAdd.
    QTest::keyClick(window.get(), Qt::Key_R, Qt::ControlModifier);
    QCOMPARE(adds, 1);
    canAdd = false;
    QTest::keyClick(window.get(), Qt::Key_R, Qt::ControlModifier);
    QCOMPARE(adds, 1);
}

void TestAppMenu::platformUndoKeysRunUndoAndRedo_data()
{
    QTest::addColumn<QKeySequence::StandardKey>("command");
    QTest::addColumn<QString>("item");
    // Whether the focus is in a text field with nothing to undo or redo,
    // else in the window.
    QTest::addColumn<bool>("inField");
    // A key the item is given besides its own, which is then the one
    // pressed; empty for each of the platform's keys in turn.
    QTest::addColumn<QKeySequence>("given");

    // Keys without Ctrl or Alt, as X11 gives F14 to Undo.
    const QKeySequence f14(Qt::Key_F14);
    // Shift+F14 is the matching Redo key in these rows.
    const QKeySequence shiftF14(Qt::SHIFT | Qt::Key_F14);
    const QKeySequence none;
    QTest::newRow("Undo") << QKeySequence::Undo << "EditUndo" << false << none;
    QTest::newRow("Redo") << QKeySequence::Redo << "EditRedo" << false << none;
    QTest::newRow("Undo in a text field") << QKeySequence::Undo << "EditUndo" << true << none;
    QTest::newRow("Redo in a text field") << QKeySequence::Redo << "EditRedo" << true << none;
    QTest::newRow("Undo, F14") << QKeySequence::Undo << "EditUndo" << false << f14;
    QTest::newRow("Redo, Shift+F14") << QKeySequence::Redo << "EditRedo" << false << shiftF14;
    QTest::newRow("Undo in a text field, F14") << QKeySequence::Undo << "EditUndo" << true << f14;
    QTest::newRow("Redo in a text field, Shift+F14") << QKeySequence::Redo << "EditRedo" << true << shiftF14;
}

// Each of the platform's keys for Undo and Redo runs the item, and sees the
// state changed since the last pass, as the item's own shortcut does; so
// does a key without Ctrl or Alt that the item holds.
void TestAppMenu::platformUndoKeysRunUndoAndRedo()
{
    QFETCH(QKeySequence::StandardKey, command);
    QFETCH(QString, item);
    QFETCH(bool, inField);
    QFETCH(QKeySequence, given);

    AppMenu &bar = AppMenu::instance();
    QAction *action = bar.item(item);
    const QList<QKeySequence> own = action->shortcuts();
    // Puts the item's own shortcuts back when the row ends, even if a check fails part way.
    const auto restore = qScopeGuard([&] { action->setShortcuts(own); });
    // The given key is added beside the item's own shortcuts only if the item does not hold it
    // already.
    if (!given.isEmpty() && !own.contains(given))
        action->setShortcuts(own + QList{given});
    auto window = showWindow("Keys");
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    QWidget *focus = window.get();
    if (inField) {
        // A TextField with focus and nothing to undo must still let the key reach the menu item.
        focus = new TextField(window.get());
        focus->show();
        focus->setFocus();
        QCOMPARE(QApplication::focusWidget(), focus);
    }
    bool canRun = false;
    int runs = 0;
    bar.setWindowEnabler(window.get(), [&] {
        if (canRun)
            bar.enable(item);
    });
    bar.addMenuHandler(window.get(), item, [&] { ++runs; return true; });
    // With no given key, every platform binding for the command is tried in turn; otherwise only
    // the given key is pressed.
    const QList<QKeySequence> keys = given.isEmpty() ? QKeySequence::keyBindings(command) : QList{given};
    // When no key is given, the item's own shortcut must be among the platform bindings.
    QVERIFY(!given.isEmpty() || keys.contains(AppMenu::keySequence(bar.shortcutText(item))));
    for (const QKeySequence &key : keys) {
        canRun = false;
        // Before each key, a pass leaves the item disabled, so a run proves the press rechecked
        // the enabler.
        bar.enableMenuItems();
        QVERIFY(!bar.item(item)->isEnabled());
        canRun = true;
        const int before = runs;
        QTest::keySequence(focus, key);
        QVERIFY2(runs == before + 1, qPrintable(key.toString()));
    }
}

void TestAppMenu::handlerErrorGoesToUnhandledError()
{
    AppMenu &bar = AppMenu::instance();
    auto window = showWindow("Faulty");
    bar.addMenuHandler(window.get(), "EditTakeSnapshotNow",
                       []() -> bool { throw KeyNotFoundException(QStringLiteral("abc")); });
    bar.item("EditTakeSnapshotNow")->trigger();
    QCOMPARE(m_errors, QStringList({"KeyNotFoundException: abc"}));
    m_errors.clear();
    // An enabler that throws is reported the same way, and the pass still finishes.
    bar.setWindowEnabler(window.get(), [] { throw NilObjectException(QStringLiteral("gone")); });
    bar.enableMenuItems();
    QCOMPARE(m_errors, QStringList({"NilObjectException: gone"}));
    // The items still end the pass in their flags' state.
    QVERIFY(bar.item("FileSave")->isEnabled());
    QVERIFY(!bar.item("ModuleAddRow")->isEnabled());
}

void TestAppMenu::fileCloseClosesFrontDocumentKindWindow()
{
    // With no window open, fileClose still returns true.
    QVERIFY(AppMenuCommands::fileClose());
    auto back = showWindow("Back");
    auto front = showWindow("Front");
    // Only the front document-kind window closes. Delete-on-close is off, so it is hidden, not
    // destroyed.
    QVERIFY(AppMenuCommands::fileClose());
    QVERIFY(!front->isVisible());
    QVERIFY(back->isVisible());
    AppMenu::instance().enableMenuItems();
    // FileClose stays enabled while Back is still shown, and the next pass disables it once no
    // document window is left.
    QVERIFY(FileClose()->isEnabled());
    QVERIFY(AppMenuCommands::fileClose());
    QVERIFY(!back->isVisible());
    AppMenu::instance().enableMenuItems();
    QVERIFY(!FileClose()->isEnabled());
}

void TestAppMenu::clearModuleMenuLeavesTitle()
{
    // Removes every item of the Module menu, its submenus' items included, but keeps the menu and
    // its title. This runs last because later slots would not find those items.
    AppMenuCommands::clearModuleMenu();
    QMenu *module = ModuleMenu();
    QVERIFY(module);
    QCOMPARE(module->actions().size(), 0);
    QCOMPARE(module->title(), QString("Module"));
    QVERIFY(!AppMenu::instance().item("ModuleAddRow"));
    QVERIFY(!AppMenu::instance().item("LockMatricesLockAll"));
    // A second call on an empty menu changes nothing and raises no error.
    AppMenuCommands::clearModuleMenu();
    QCOMPARE(module->actions().size(), 0);
    // A pass over a bar without those items runs as before.
    AppMenu::instance().enableMenuItems();
    QVERIFY(m_errors.isEmpty());
}

// QTEST_MAIN creates the QApplication and runs the slots in order. The moc include is needed
// because the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TestAppMenu)
#include "tst_appmenu.moc"
