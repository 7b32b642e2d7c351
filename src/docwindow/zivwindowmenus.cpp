/*
 * Finds the window's menu items by object name and binds menu commands to the window's action
 * handlers. Every accessor searches the menu bar afresh through menuItem, which walks submenus
 * depth-first; three of them also check the item's kind with AppMenu. installMenus fills the bar
 * from the shared AppMenu instance and registers this window's enabler. AddMenuHandlers ties item
 * names to member handlers, so both rely on the menus and names AppMenu::instance() holds.
 */
#include "zivwindow.h"

#include "appmenu.h"
#include "errors.h"
#include "unhandlederror.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace {

// The item of that name among the actions of the widget, its submenus included.
QAction *findItem(const QList<QAction *> &actions, const QString &name)
{
    // Depth-first: each action is tested before its submenu is searched, so when names repeat the
    // first in menu order wins; nullptr if nothing matches, including for an empty list.
    for (QAction *action : actions) {
        if (action->objectName() == name)
            return action;
        if (QMenu *menu = action->menu()) {
            if (QAction *found = findItem(menu->actions(), name))
                return found;
        }
    }
    return nullptr;
}

} // namespace

// A missing menu bar throws NilObjectException, but an absent name gives nullptr, so callers of
// the accessors below must check the result.
QAction *ZIVWindow::menuItem(const QString &name) const
{
    QMenuBar *bar = windowMenuBar();
    if (!bar)
        throw NilObjectException(QStringLiteral("The window has no menu bar."));
    return findItem(bar->actions(), name);
}

// The kind is checked only when the item exists: a missing item returns nullptr without asking
// AppMenu, while a found one whose registered kind differs throws IllegalCastException. The kind
// is looked up by name, not read from the action.
QAction *ZIVWindow::menuItemOfKind(const QString &name, AppMenu::ItemKind kind) const
{
    QAction *item = menuItem(name);
    if (item && AppMenu::instance().kind(name) != kind)
        throw IllegalCastException(QStringLiteral("The menu item %1 is not of the kind asked for.").arg(name));
    return item;
}

// The bar is cleared before the shared menus are added, so running this again replaces the bar's
// menus rather than appending a second set. The enabler lambda captures this, tying
// Event_EnableMenuItems to this window.
void ZIVWindow::installMenus()
{
    AppMenu &menus = AppMenu::instance();
    QMenuBar *bar = windowMenuBar();
    if (!bar)
        throw NilObjectException(QStringLiteral("The window has no menu bar."));
    bar->clear();
    for (QMenu *menu : menus.menus())
        bar->addMenu(menu);
    menus.setWindowEnabler(this, [this] { Event_EnableMenuItems(); });
}

// Registers each named command with AppMenu for this window; the bool each handler returns is
// passed straight back through its lambda.
void ZIVWindow::AddMenuHandlers()
{
    AppMenu &menus = AppMenu::instance();
    // The stored lambda captures this and the member pointer by value; menus is taken by reference
    // only while this call runs.
    const auto bind = [&](const char *name, bool (ZIVWindow::*handler)()) {
        menus.addMenuHandler(this, QString::fromLatin1(name), [this, handler] { return (this->*handler)(); });
    };
    bind("ModuleClearAllValues", &ZIVWindow::_ModuleClearAllValues_Action);
    bind("ModuleCreateSubMatrix", &ZIVWindow::_ModuleCreateSubMatrix_Action);
    bind("ModuleDeleteMatrix", &ZIVWindow::_ModuleDeleteMatrix_Action);
    bind("HelpDump", &ZIVWindow::_HelpDump_Action);
    bind("ConfigureWindowMatrix", &ZIVWindow::_ConfigureWindowMatrix_Action);
    bind("ConfigureWindowBoth", &ZIVWindow::_ConfigureWindowBoth_Action);
    bind("ConfigureWindowInfo", &ZIVWindow::_ConfigureWindowInfo_Action);
    bind("ModuleShowGlobalPriorities", &ZIVWindow::_ModuleShowGlobalPriorities_Action);
    bind("FilePrint", &ZIVWindow::_FilePrint_Action);
    bind("FileSave", &ZIVWindow::_FileSave_Action);
    bind("FileSaveAs", &ZIVWindow::_FileSaveAs_Action);
    bind("EditUndo", &ZIVWindow::_EditUndo_Action);
    bind("EditRedo", &ZIVWindow::_EditRedo_Action);
    bind("ModuleAddRow", &ZIVWindow::_ModuleAddRow_Action);
    bind("ModuleDeleteRow", &ZIVWindow::_ModuleDeleteRow_Action);
    bind("HelpTest", &ZIVWindow::_HelpTest_Action);
    bind("LockMatricesLockAll", &ZIVWindow::_LockMatricesLockAll_Action);
    bind("LockMatricesUnlockAll", &ZIVWindow::_LockMatricesUnlockAll_Action);
    bind("ModuleShowMainMatrix", &ZIVWindow::_ModuleShowMainMatrix_Action);
    bind("EditSnapshots", &ZIVWindow::_EditSnapshots_Action);
    bind("ModuleFooterText", &ZIVWindow::_ModuleFooterText_Action);
    bind("ExportCSV", &ZIVWindow::_ExportCSV_Action);
    bind("ExportTabbedText", &ZIVWindow::_ExportTabbedText_Action);
    bind("EditTakeSnapshotNow", &ZIVWindow::_EditTakeSnapshotNow_Action);
}

// Each accessor walks the whole menu tree on every call and keeps nothing, so it reflects the
// bar's contents at the time of the call.
QAction *ZIVWindow::FileMenu() const
{
    return menuItem(QStringLiteral("FileMenu"));
}

QAction *ZIVWindow::FileNew() const
{
    return menuItem(QStringLiteral("FileNew"));
}

QAction *ZIVWindow::FileOpen() const
{
    return menuItem(QStringLiteral("FileOpen"));
}

QAction *ZIVWindow::FileClose() const
{
    return menuItem(QStringLiteral("FileClose"));
}

// Separators are looked up by name like any other item; the comparison is exact QString equality
// on objectName.
QAction *ZIVWindow::FileSeperator1() const
{
    return menuItem(QStringLiteral("FileSeperator1"));
}

QAction *ZIVWindow::FileSave() const
{
    return menuItem(QStringLiteral("FileSave"));
}

QAction *ZIVWindow::FileSaveAs() const
{
    return menuItem(QStringLiteral("FileSaveAs"));
}

QAction *ZIVWindow::FileExport() const
{
    return menuItem(QStringLiteral("FileExport"));
}

QAction *ZIVWindow::ExportCSV() const
{
    return menuItem(QStringLiteral("ExportCSV"));
}

QAction *ZIVWindow::ExportTabbedText() const
{
    return menuItem(QStringLiteral("ExportTabbedText"));
}

QAction *ZIVWindow::FilePreferenceSeparator() const
{
    return menuItem(QStringLiteral("FilePreferenceSeparator"));
}

// Checked against AppMenu::ItemKind::Preferences, so a found item registered under another kind
// throws rather than returning.
QAction *ZIVWindow::FilePreferences() const
{
    return menuItemOfKind(QStringLiteral("FilePreferences"), AppMenu::ItemKind::Preferences);
}

QAction *ZIVWindow::FileSeperator4() const
{
    return menuItem(QStringLiteral("FileSeperator4"));
}

QAction *ZIVWindow::FilePageSetup() const
{
    return menuItem(QStringLiteral("FilePageSetup"));
}

QAction *ZIVWindow::FilePrint() const
{
    return menuItem(QStringLiteral("FilePrint"));
}

QAction *ZIVWindow::FileSeperator5() const
{
    return menuItem(QStringLiteral("FileSeperator5"));
}

QAction *ZIVWindow::FileQuit() const
{
    // Checked against AppMenu::ItemKind::Quit in the same way.
    return menuItemOfKind(QStringLiteral("FileQuit"), AppMenu::ItemKind::Quit);
}

QAction *ZIVWindow::EditMenu() const
{
    return menuItem(QStringLiteral("EditMenu"));
}

QAction *ZIVWindow::EditUndo() const
{
    return menuItem(QStringLiteral("EditUndo"));
}

QAction *ZIVWindow::EditRedo() const
{
    return menuItem(QStringLiteral("EditRedo"));
}

QAction *ZIVWindow::UntitledSeparator4() const
{
    return menuItem(QStringLiteral("UntitledSeparator4"));
}

QAction *ZIVWindow::EditSnapshots() const
{
    return menuItem(QStringLiteral("EditSnapshots"));
}

QAction *ZIVWindow::EditTakeSnapshotNow() const
{
    return menuItem(QStringLiteral("EditTakeSnapshotNow"));
}

QAction *ZIVWindow::EditSeperator1() const
{
    return menuItem(QStringLiteral("EditSeperator1"));
}

QAction *ZIVWindow::EditCut() const
{
    return menuItem(QStringLiteral("EditCut"));
}

QAction *ZIVWindow::EditCopy() const
{
    return menuItem(QStringLiteral("EditCopy"));
}

QAction *ZIVWindow::EditPaste() const
{
    return menuItem(QStringLiteral("EditPaste"));
}

QAction *ZIVWindow::EditClear() const
{
    return menuItem(QStringLiteral("EditClear"));
}

QAction *ZIVWindow::EditSeperaor2() const
{
    return menuItem(QStringLiteral("EditSeperaor2"));
}

QAction *ZIVWindow::EditSelectAll() const
{
    return menuItem(QStringLiteral("EditSelectAll"));
}

QAction *ZIVWindow::EditDeselectAll() const
{
    return menuItem(QStringLiteral("EditDeselectAll"));
}

QAction *ZIVWindow::ModuleMenu() const
{
    return menuItem(QStringLiteral("ModuleMenu"));
}

// The layout entries ConfigureWindowBoth, ConfigureWindowMatrix and ConfigureWindowInfo are found
// directly by name, since the tree walk descends into each QAction::menu().
QAction *ZIVWindow::ModuleConfigureWindow() const
{
    return menuItem(QStringLiteral("ModuleConfigureWindow"));
}

QAction *ZIVWindow::ConfigureWindowBoth() const
{
    return menuItem(QStringLiteral("ConfigureWindowBoth"));
}

QAction *ZIVWindow::UntitledSeparator2() const
{
    return menuItem(QStringLiteral("UntitledSeparator2"));
}

QAction *ZIVWindow::ConfigureWindowMatrix() const
{
    return menuItem(QStringLiteral("ConfigureWindowMatrix"));
}

QAction *ZIVWindow::ConfigureWindowInfo() const
{
    return menuItem(QStringLiteral("ConfigureWindowInfo"));
}

QAction *ZIVWindow::ModuleShowGlobalPriorities() const
{
    return menuItem(QStringLiteral("ModuleShowGlobalPriorities"));
}

QAction *ZIVWindow::ModuleShowMainMatrix() const
{
    return menuItem(QStringLiteral("ModuleShowMainMatrix"));
}

QAction *ZIVWindow::UntitledSeparator1() const
{
    return menuItem(QStringLiteral("UntitledSeparator1"));
}

QAction *ZIVWindow::ModuleAddRow() const
{
    return menuItem(QStringLiteral("ModuleAddRow"));
}

QAction *ZIVWindow::ModuleDeleteRow() const
{
    return menuItem(QStringLiteral("ModuleDeleteRow"));
}

QAction *ZIVWindow::ModuleClearAllValues() const
{
    return menuItem(QStringLiteral("ModuleClearAllValues"));
}

QAction *ZIVWindow::UntitledSeparator3() const
{
    return menuItem(QStringLiteral("UntitledSeparator3"));
}

QAction *ZIVWindow::ModuleCreateSubMatrix() const
{
    return menuItem(QStringLiteral("ModuleCreateSubMatrix"));
}

QAction *ZIVWindow::ModuleDeleteMatrix() const
{
    return menuItem(QStringLiteral("ModuleDeleteMatrix"));
}

QAction *ZIVWindow::UntitledSeparator() const
{
    return menuItem(QStringLiteral("UntitledSeparator"));
}

QAction *ZIVWindow::ModuleLockMatrices() const
{
    return menuItem(QStringLiteral("ModuleLockMatrices"));
}

// Items inside a submenu need no path through their parent menu; the name alone finds them.
QAction *ZIVWindow::LockMatricesLockAll() const
{
    return menuItem(QStringLiteral("LockMatricesLockAll"));
}

QAction *ZIVWindow::LockMatricesUnlockAll() const
{
    return menuItem(QStringLiteral("LockMatricesUnlockAll"));
}

QAction *ZIVWindow::UntitledSeparator0() const
{
    return menuItem(QStringLiteral("UntitledSeparator0"));
}

QAction *ZIVWindow::ModuleFooterText() const
{
    return menuItem(QStringLiteral("ModuleFooterText"));
}

QAction *ZIVWindow::WindowMenu() const
{
    return menuItem(QStringLiteral("WindowMenu"));
}

QAction *ZIVWindow::UntitledMenu3() const
{
    return menuItem(QStringLiteral("UntitledMenu3"));
}

QAction *ZIVWindow::HelpMenu() const
{
    return menuItem(QStringLiteral("HelpMenu"));
}

QAction *ZIVWindow::HelpInspect() const
{
    return menuItem(QStringLiteral("HelpInspect"));
}

QAction *ZIVWindow::HelpDump() const
{
    return menuItem(QStringLiteral("HelpDump"));
}

QAction *ZIVWindow::HelpTest() const
{
    return menuItem(QStringLiteral("HelpTest"));
}

QAction *ZIVWindow::HelpBrevanderHelp() const
{
    return menuItem(QStringLiteral("HelpBrevanderHelp"));
}

QAction *ZIVWindow::AppleAboutBrevander() const
{
    // Checked against AppMenu::ItemKind::About like the other kind-checked accessors.
    return menuItemOfKind(QStringLiteral("AppleAboutBrevander"), AppMenu::ItemKind::About);
}
