#pragma once

#include "zivprintoffsets.h"

#include <QList>
#include <QString>

class PrintData;

// One row of the printed global priorities: an alternative and its global
// priority as the window's table shows it.
struct GlobalPriorityRow
{
    QString alternative;
    QString priority;
};

// Printing the global priorities as a two-column box table, as many rows to
// a page as fit, every page headed "Global Priorities" with the column
// headings "Alternatives" and "Priority". Errors of the job (a page after the
// range, a failing printer) pass to the caller.
namespace GlobalPrint {

// Prints every row in order; no rows start no page.
void printGlobalPriorities(PrintData &pd, const QList<GlobalPriorityRow> &rows, const QString &title);

// The table's geometry with its grid's top-left corner at (x, y).
ZIVPrintOffsets calculateGlobalPrintOffsets(PrintData &pd, const QList<GlobalPriorityRow> &rows, qint64 x,
                                            qint64 y);

// Draws one page's boxes for rows first … last with the title and headings.
void printGlobalFramework(PrintData &pd, const ZIVPrintOffsets &offsets, qint64 first, qint64 last);

// Starts a page and prints rows first … last on it.
void printGlobalRows(PrintData &pd, const ZIVPrintOffsets &offsets, const QList<GlobalPriorityRow> &rows,
                     qint64 first, qint64 last, const QString &title);

// How many rows a page holds below the headings; at least 1, so a small page
// still makes progress.
qint64 rowsPerPage(const PrintData &pd, const ZIVPrintOffsets &offsets);

} // namespace GlobalPrint
