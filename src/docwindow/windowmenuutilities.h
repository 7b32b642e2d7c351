#pragma once

class QMenu;

// The Window menu's rebuild.
namespace WindowMenuUtilities {

// Fills the menu with one entry per visible window of the document kind,
// captioned with its title, sorted by title and then by position (compared as
// text), the front-most checked; with no such window, the single disabled entry
// "None". Whatever the menu held before goes. Raises NilObjectException for a
// missing menu.
void buildWindowsMenu(QMenu *menu);

} // namespace WindowMenuUtilities
