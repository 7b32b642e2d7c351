#pragma once

#include <QTextCursor>

#include <functional>

class QKeyEvent;
class QMimeData;
class QTextEdit;

// The keys that extend a text editor's selection by lines and by pages
// (Shift+Down, Shift+Up, Shift+Page Down, Shift+Page Up) through tables.
// Once a selection spans cells of a table, Qt 6.4 holds its moving end at the
// start of a cell, and its move down from there stays in that cell when the
// cell holds more than one line: Shift+Down extends the selection no further,
// and Shift+Page Down, which moves down until the caret has gone a page, never
// ends. Here the moving end of a selection across cells stands for its whole
// cell: a line down takes it to the line below the cell (the next row's cell
// in its column, or the line below the table), a line up to the line above the
// cell, at the x Qt keeps for moves up and down, so that the highlighted cells
// grow row by row and on past the table. A page goes line by line as Qt's
// does, until the caret has gone the viewport's height (and then back a line)
// or reached the text's first or last line, and always ends. Everywhere else
// the keys are Qt's own.
class LineSelection
{
public:
    // The data of the editor's selection, as the editor makes it for a copy.
    using SelectionData = std::function<QMimeData *()>;

    // Takes the key press when it is one of those keys and Qt's move of it
    // could stall: a line key while the selection spans cells, a page key
    // while the selection's anchor lies in a table. The view then scrolls as
    // Qt's does for the key (by a page when the caret went a page, and so that
    // the caret is in view), and a page key puts the selection's data on the
    // system's selection clipboard, where there is one, as Qt's does. Answers
    // whether it took the key; a key it leaves is the editor's to handle.
    static bool keyPress(QTextEdit *editor, const QKeyEvent *event, const SelectionData &selectionData);

    // Moves the cursor's position to the line below (direction Down) or above
    // (Up), keeping its anchor, as described above. Answers whether the
    // position moved on in that direction; when it would not, the cursor stays
    // as it was.
    static bool extendByLine(QTextCursor &cursor, QTextCursor::MoveOperation direction);
};
