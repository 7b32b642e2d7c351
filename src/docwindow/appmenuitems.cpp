/*
 * Looks up the application's named items and menus in the shared bar by their exact names. Every
 * lookup goes through bar(), so each raises NilObjectException while no bar exists, and a name the
 * bar lacks answers nullptr. The three special items also compare the kind stored with the name
 * and raise IllegalCastException on a mismatch.
 */
#include "appmenuitems.h"

#include "appmenu.h"
#include "errors.h"

#include <QAction>
#include <QMenu>

namespace {

AppMenu &bar()
{
    AppMenu *menu = AppMenu::existing();
    if (!menu)
        throw NilObjectException(QStringLiteral("The application has no menu bar."));
    return *menu;
}

QAction *plainItem(const QString &name)
{
    return bar().item(name);
}

QAction *itemOfKind(const QString &name, AppMenu::ItemKind kind)
{
    AppMenu &menu = bar();
    QAction *found = menu.item(name);
    // A missing item is not a kind mismatch: it falls through and answers nullptr.
    if (found && menu.kind(name) != kind)
        throw IllegalCastException(QStringLiteral("The menu item %1 is not of the kind asked for.").arg(name));
    return found;
}

} // namespace

QAction *AppleAboutBrevander()
{
    return itemOfKind(QStringLiteral("AppleAboutBrevander"), AppMenu::ItemKind::About);
}

QAction *FilePreferences()
{
    return itemOfKind(QStringLiteral("FilePreferences"), AppMenu::ItemKind::Preferences);
}

// Page Setup, Close and the Help items are plain items, so they skip the kind check.
QAction *FilePageSetup()
{
    return plainItem(QStringLiteral("FilePageSetup"));
}

QAction *FileQuit()
{
    return itemOfKind(QStringLiteral("FileQuit"), AppMenu::ItemKind::Quit);
}

QAction *FileClose()
{
    return plainItem(QStringLiteral("FileClose"));
}

QAction *HelpInspect()
{
    return plainItem(QStringLiteral("HelpInspect"));
}

QAction *HelpDump()
{
    return plainItem(QStringLiteral("HelpDump"));
}

QAction *HelpTest()
{
    return plainItem(QStringLiteral("HelpTest"));
}

// Answers the QMenu that the title opens, not the title's own action.
QMenu *WindowMenu()
{
    return bar().menu(QStringLiteral("WindowMenu"));
}

QMenu *ModuleMenu()
{
    return bar().menu(QStringLiteral("ModuleMenu"));
}
