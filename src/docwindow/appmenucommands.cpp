/*
 * Carries out the application's own menu work on the shared bar: its part of each enabling pass,
 * the Close and console commands, and emptying the Module menu. Each reaches items through the
 * named lookups of appmenuitems and raises NilObjectException when the bar or the Module menu is
 * missing.
 */
#include "appmenucommands.h"

#include "appmenu.h"
#include "appmenuitems.h"
#include "consoleutilities.h"
#include "errors.h"
#include "qsmiscui.h"
#include "windowmenuutilities.h"

#include <QAction>
#include <QMenu>
#include <QWidget>

namespace AppMenuCommands {

void enableMenuItems()
{
    AppMenu *bar = AppMenu::existing();
    if (!bar)
        throw NilObjectException(QStringLiteral("The application has no menu bar."));
    bar->enable(AppleAboutBrevander());
    bar->enable(FilePreferences());
    bar->enable(FilePageSetup());
    bar->enable(FileQuit());
    // Close is enabled only while a window of the document kind shows; otherwise this pass leaves
    // Close as it is.
    if (QSMisc::getTopDocumentWindow())
        bar->enable(FileClose());
    WindowMenuUtilities::buildWindowsMenu(WindowMenu());
}

bool fileClose()
{
    if (QWidget *front = QSMisc::getTopDocumentWindow())
        front->close();
    return true;
}

bool helpConsole()
{
    ConsoleUtilities::showConsole();
    return true;
}

void clearModuleMenu()
{
    QMenu *module = ModuleMenu();
    if (!module)
        throw NilObjectException(QStringLiteral("The menu bar has no Module menu."));
    const qsizetype count = module->actions().size();
    // Walks from the last entry down, so removing one never shifts the indices still to visit:
    // with 3 entries it removes index 2, then 1, then 0.
    for (qsizetype i = count - 1; i >= 0; --i) {
        QMenu *menu = ModuleMenu();
        if (!menu)
            throw NilObjectException(QStringLiteral("The menu bar has no Module menu."));
        QAction *child = menu->actions().at(i);
        // A submenu title belongs to its submenu; removing the submenu removes it.
        if (QMenu *submenu = child->menu())
            delete submenu;
        else
            delete child;
    }
}

} // namespace AppMenuCommands
