#pragma once

class QAction;
class QMenu;

// The application's named menu items, each found by its name anywhere in the
// shared menu bar. Each answers nullptr when the bar holds no item of its name,
// raises NilObjectException while no menu bar has been built, and
// IllegalCastException when the item found is not of its kind (About,
// Preferences, Quit).
QAction *AppleAboutBrevander();
QAction *FilePreferences();
QAction *FilePageSetup();
QAction *FileQuit();
QAction *FileClose();
QAction *HelpInspect();
QAction *HelpDump();
QAction *HelpTest();
// The Window and Module menus themselves.
QMenu *WindowMenu();
QMenu *ModuleMenu();
