#pragma once

#include <QString>

class ZIVMatrix;

// The texts the program shows, prints and exports for a matrix's cells: the
// judgement of a pair of rows, a priority in the window's numeric display
// mode, and the consistency ratio. Every view takes them from here, so the
// grid, the global-priorities table, the printouts and the exports agree.
//
// The number format, one for the whole program: always a point as decimal
// separator, whatever the user's regional settings; a plain value with three
// decimals and a 0 before the point ("0.333", "1.000"); in the percentage
// modes the value times 100 with one decimal and a percent sign ("33.3%",
// "100.0%"). A value that is not finite has the empty text, and a value that
// rounds to zero never shows a minus sign.
namespace CellText {

// The four numeric display modes ("Normal", "Normal - %", "Idealized",
// "Idealized - %") as the two switches the window holds.
struct NumericDisplay
{
    // Normal local priorities (true) or idealized ones (false).
    bool normal = true;
    // Priorities written as percentages.
    bool percentage = false;

    // The switches of mode 0 to 3; any other mode is idealized, not percent.
    static NumericDisplay fromMode(qint64 mode);
};

// The judgement of row against column as the grid shows it: "1" on the
// diagonal and for an equal judgement, "n" when the row is preferred n times,
// "1/n" when the column is (n read from the mirrored cell), and the empty text
// for no judgement or any other value. Rows outside the matrix raise
// OutOfBoundsException.
QString judgementText(const ZIVMatrix &matrix, qint64 row, qint64 column);

// The same from a stored value and the value of its mirrored cell.
QString judgementText(double value, double mirror);

// A priority or weight in the program's number format.
QString numberText(double value, bool percentage);

// The row's local priority as last computed: the normal one, or the idealized
// one (divided by the largest) when the mode is not normal.
double shownPriority(const ZIVMatrix &matrix, qint64 row, bool normal);

// The row's shown priority in the mode's number format.
QString priorityText(const ZIVMatrix &matrix, qint64 row, NumericDisplay mode);

// The consistency ratio as last computed, always as a plain value: it does
// not depend on the display mode.
QString consistencyRatioText(const ZIVMatrix &matrix);

} // namespace CellText
