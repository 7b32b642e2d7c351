#pragma once

#include <QTextDocumentFragment>

class QTextBlock;
class QTextCursor;

// How deep tables lie within tables in a text field. Qt lays out each cell of
// a table at least twice (once to find the widths of the columns), and with it
// every table inside the cell, so each level of tables within tables doubles
// the time a layout of what lies inside takes: tables nested 14 deep take
// seconds, 17 deep minutes, while reading their HTML costs little. Styled text
// that goes into a field brings its tables only as deep as the field keeps
// them: a table that would lie deeper comes in as its cells' paragraphs, row
// by row, with their text in order and its styles, rules and empty
// paragraphs; only those Qt made to hold a cell open are left out. Those
// paragraphs lie in the deepest table kept, whose depth so bounds how much
// more a paste of tables costs than one of paragraphs: 100 KB of HTML of
// tables nested 200 deep goes into the notes in half a second; one level
// more kept would double that.
class TableNesting
{
public:
    // The most tables a paragraph of a field lies within.
    static constexpr int Deepest = 3;

    // How many tables hold the place where an insertion at the cursor goes
    // (the start of its selection).
    static int tablesAround(const QTextCursor &at);

    // Whether the paragraph only held a cell open: Qt gives each cell a
    // paragraph to start with and one after each table in it, and leaves them
    // empty where the cell has nothing for them. A table made paragraphs
    // leaves these out.
    static bool onlyHoldsCellOpen(const QTextBlock &block);

    // The fragment as it goes into a field at the cursor, in place of the
    // cursor's selection: the fragment itself when none of its tables would
    // lie deeper than Deepest there, counting the tables around the cursor;
    // else a copy with each such table made paragraphs. Costs time linear in
    // the fragment's size, and no layout.
    static QTextDocumentFragment fitted(const QTextDocumentFragment &fragment, const QTextCursor &at);
};
