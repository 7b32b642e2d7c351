#pragma once

#include <QtGlobal>

// Where and how large one printed table is drawn, in device units of the
// printer surface. A matrix fills every field; the global priorities use all
// but priorityColumnWidth.
struct ZIVPrintOffsets
{
    // Height of one table row.
    qint64 rowHeight = 0;
    // Width of the names column; for a matrix also the height of the row of
    // turned column headings.
    qint64 itemWidth = 0;
    // Width of one judgement column, or of the global-priority column.
    qint64 cellWidth = 0;
    // Left edge of the table.
    qint64 x = 0;
    // Top edge of the table: the top of a matrix's heading row, or of the
    // first box row of the global priorities.
    qint64 y = 0;
    // Rows of the whole table, not of one piece.
    qint64 rows = 0;
    // Width of a matrix's priority column and of its consistency-ratio box.
    qint64 priorityColumnWidth = 0;
};
