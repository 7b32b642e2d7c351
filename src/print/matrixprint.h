#pragma once

#include "zivprintoffsets.h"

#include <QString>

class PrintData;
struct PrintedMatrix;

// Printing one matrix as a table: a column of row names, a row of column
// headings turned to run upwards, the judgement cells, a priority column and a
// consistency-ratio row. A matrix that does not fit one page is cut into
// bands of rows and, within each band, runs of columns; each piece is headed
// "Matrix:", the matrix's name and its first row and column, and the pieces
// flow down the pages of the job.
//
// Everything is drawn and measured through the job's surface; the bold flag
// is the only text state changed, and it is off again on return. Errors of
// the job (a page after the range, a failing printer) pass to the caller.
namespace MatrixPrint {

// Prints the whole matrix from a new page whose header bears the title.
void printMatrix(PrintData &pd, const PrintedMatrix &matrix, const QString &title);

// Prints rows firstRow … lastRow as column pieces, left to right, followed
// by a piece of names and priorities when the priority column did not fit
// beside the last columns.
void printMatrixColumns(PrintData &pd, const PrintedMatrix &matrix, const ZIVPrintOffsets &geometry,
                        qint64 firstRow, qint64 lastRow, const QString &title);

// Prints one piece below the page location; a first or last column of -1
// makes a piece of names and priorities only.
void printMatrixChunk(PrintData &pd, const PrintedMatrix &matrix, qint64 firstRow, qint64 lastRow,
                      qint64 firstColumn, qint64 lastColumn, bool withPriority, const QString &title);

// Prints one piece with its heading line, first starting a new page when the
// piece would reach the footer and the page already holds something.
void printPage(PrintData &pd, const QString &title, ZIVPrintOffsets geometry, const PrintedMatrix &matrix,
               qint64 firstRow, qint64 lastRow, qint64 firstColumn, qint64 lastColumn, bool withRatio,
               bool withPriority, qint64 rowNumber, qint64 columnNumber);

// The geometry of the matrix's table with its top-left corner at (left, top).
ZIVPrintOffsets calculatePrintOffsets(PrintData &pd, qint64 left, qint64 top, const PrintedMatrix &matrix);

// Raises the maximum to the text's truncated width when that is larger.
void compareStringLength(const PrintData &pd, const QString &text, qint64 &maximum);

// Lays the boxes of a piece and answers the lowest edge of its frame; with
// measureOnly nothing is drawn and the answer is the same.
qint64 printFramework(PrintData &pd, const ZIVPrintOffsets &geometry, qint64 firstRow, qint64 lastRow,
                      qint64 firstColumn, qint64 lastColumn, bool withRatio, bool withPriority, bool measureOnly);

// Draws every text of a piece.
void printCells(PrintData &pd, const ZIVPrintOffsets &geometry, const PrintedMatrix &matrix, qint64 firstRow,
                qint64 lastRow, qint64 firstColumn, qint64 lastColumn, bool withRatio, bool withPriority);

// Rows per band R, columns per piece C and columns that leave room for the
// priority column P, for the geometry of a table on a fresh page. R and C are
// at least 1, so a long name or a small page still makes progress.
qint64 rowsPerBand(const PrintData &pd, const ZIVPrintOffsets &geometry);
qint64 columnsPerPiece(const PrintData &pd, const ZIVPrintOffsets &geometry);
qint64 columnsBesidePriority(const PrintData &pd, const ZIVPrintOffsets &geometry);

} // namespace MatrixPrint
