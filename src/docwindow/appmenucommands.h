#pragma once

// The application's share of the menus: its part of every enabling pass and
// its commands on windows and menus. The application object binds these under
// its own handler names; the menu bar runs enableMenuItems as the application's
// enabling event unless the application installs another.
namespace AppMenuCommands {

// Enables About, Preferences, Page Setup and Quit, Close while a window of the
// document kind shows, then rebuilds the Window menu. Raises
// NilObjectException when the bar lacks one of these items.
void enableMenuItems();

// File ▸ Close: closes the front-most visible window of the document kind,
// whatever its class (a document window asks its own question first and may
// stay open). Answers true, also when there was nothing to close.
bool fileClose();

// Opens the console on the whole log so far. Answers true.
bool helpConsole();

// Removes every entry of the Module menu, the last first; the title stays.
// Raises NilObjectException when the bar has no Module menu.
void clearModuleMenu();

} // namespace AppMenuCommands
