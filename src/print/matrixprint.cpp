#include "matrixprint.h"

#include "elidedtext.h"
#include "errors.h"
#include "printdata.h"
#include "printedmatrix.h"
#include "qsgraphics.h"

#include <algorithm>
#include <cmath>

namespace MatrixPrint {

namespace {

qint64 truncated(double value)
{
    return qint64(std::trunc(value));
}

// The rows and columns of a piece and where its parts lie.
struct Piece
{
    qint64 rows = 0;
    qint64 columns = 0;
    bool hasColumns = false;
    qint64 bodyTop = 0;
    qint64 priorityLeft = 0;

    Piece(const ZIVPrintOffsets &g, qint64 firstRow, qint64 lastRow, qint64 firstColumn, qint64 lastColumn,
          qint64 textHeight)
        : rows(lastRow - firstRow + 1), columns(lastColumn - firstColumn + 1),
          hasColumns(firstColumn != -1 && lastColumn != -1)
    {
        bodyTop = hasColumns ? g.y + g.itemWidth : g.y + textHeight;
        priorityLeft = hasColumns ? g.x + g.itemWidth + columns * g.cellWidth : g.x + g.itemWidth;
    }

    // Centres the font's ascent in row k of the piece.
    qint64 baseline(const ZIVPrintOffsets &g, qint64 k, qint64 ascent) const
    {
        return bodyTop + truncated(double(g.rowHeight) - double(g.rowHeight - ascent) * 0.5) + k * g.rowHeight;
    }
};

// A column's name along its heading box, reading upwards from one blank above
// the box's bottom, with the font's ascent centred across the box.
void drawHeading(QPainter &surface, const QString &name, qint64 left, qint64 top, qint64 width, qint64 height,
                 qint64 blank, qint64 ascent)
{
    surface.save();
    surface.translate(double(left + (width + ascent) / 2), double(top + height - blank));
    surface.rotate(-90);
    surface.drawText(QPointF(0, 0), name);
    surface.restore();
}

// The top of the body band, where a fresh page puts the page location.
qint64 bodyBandTop(const PrintData &pd)
{
    return pd.getFooterTop() - pd.getHeight();
}

const QString columnPadding = QStringLiteral("    ");

// The widest names column that still leaves a judgement column and the
// priority column beside it narrower than the page width (so a matrix of one
// row prints whole), and, on a fresh page, a row and the consistency-ratio
// row below its turned headings above the footer. Where that would squeeze
// the column below its label, the priority column alone need fit beside it;
// never so narrow that not even "…" fits. The same for every piece, so the
// column does not change from page to page.
qint64 nameColumnLimit(const PrintData &pd, const ZIVPrintOffsets &g, qint64 labelWidth, qint64 padding)
{
    const qint64 besideValues = pd.getWidth() - g.cellWidth - g.priorityColumnWidth - 1;
    const qint64 besideWidest = pd.getWidth() - std::max(g.cellWidth, g.priorityColumnWidth);
    const qint64 across = std::max(besideValues, std::min(labelWidth + padding, besideWidest));
    const qint64 down = pd.getHeight() - 3 * pd.textHeight() - 2 * g.rowHeight - 1;
    return std::max(std::min(across, down), padding + pd.textWidth(QString(ElidedText::Ellipsis)));
}

// Room for a text in the names column and along a turned heading: whole
// names fit it unless the column was bounded.
qint64 nameRoom(const PrintData &pd, const ZIVPrintOffsets &g)
{
    return g.itemWidth - pd.textWidth(columnPadding);
}

} // namespace

void printMatrix(PrintData &pd, const PrintedMatrix &matrix, const QString &title)
{
    const ZIVPrintOffsets g =
        calculatePrintOffsets(pd, pd.getLeftMargin(), pd.getPageLocation() + 3 * pd.textHeight(), matrix);
    const qint64 tableWidth = g.rows * g.cellWidth + g.itemWidth + g.priorityColumnWidth;
    const qint64 tableHeight = g.itemWidth + (g.rows + 1) * g.rowHeight;
    pd.nextNewPage(title);
    // The same bound as a piece's own page break, so a table that passes it is
    // never moved to a second page nor drawn over the footer.
    if (tableWidth < pd.getWidth() && g.y + tableHeight < pd.getFooterTop()) {
        printPage(pd, title, g, matrix, 0, g.rows - 1, 0, g.rows - 1, true, true, 1, 1);
        return;
    }
    const qint64 bandRows = rowsPerBand(pd, g);
    for (qint64 first = 0; first <= g.rows - 1; first += bandRows)
        printMatrixColumns(pd, matrix, g, first, std::min(first + bandRows - 1, g.rows - 1), title);
}

void printMatrixColumns(PrintData &pd, const PrintedMatrix &matrix, const ZIVPrintOffsets &geometry,
                        qint64 firstRow, qint64 lastRow, const QString &title)
{
    const qint64 perPiece = columnsPerPiece(pd, geometry);
    const qint64 besidePriority = columnsBesidePriority(pd, geometry);
    const qint64 lastColumn = geometry.rows - 1;
    if (lastColumn <= 0) {
        printMatrixChunk(pd, matrix, firstRow, lastRow, -1, -1, true, title);
        return;
    }
    bool priorityOwed = true;
    qint64 first = 0;
    do {
        qint64 last = first + perPiece - 1;
        bool withPriority = false;
        if (last >= lastColumn) {
            last = lastColumn;
            if (lastColumn - first + 1 <= besidePriority) {
                withPriority = true;
                priorityOwed = false;
            }
        }
        try {
            printMatrixChunk(pd, matrix, firstRow, lastRow, first, last, withPriority, title);
        } catch (const PageOutOfRangeException &refusal) {
            // A page refused before the end of the range costs only its piece.
            if (refusal.errorNumber() > pd.getLastPage())
                throw;
        }
        first = last + 1;
    } while (first <= lastColumn);
    if (priorityOwed)
        printMatrixChunk(pd, matrix, firstRow, lastRow, -1, -1, true, title);
}

void printMatrixChunk(PrintData &pd, const PrintedMatrix &matrix, qint64 firstRow, qint64 lastRow,
                      qint64 firstColumn, qint64 lastColumn, bool withPriority, const QString &title)
{
    const ZIVPrintOffsets g =
        calculatePrintOffsets(pd, pd.getLeftMargin(), pd.getPageLocation() + 3 * pd.textHeight(), matrix);
    const bool withRatio = firstColumn == 0 && lastRow == matrix.rowCount() - 1;
    printPage(pd, title, g, matrix, firstRow, lastRow, firstColumn, lastColumn, withRatio, withPriority,
              firstRow + 1, firstColumn + 1);
}

void printPage(PrintData &pd, const QString &title, ZIVPrintOffsets geometry, const PrintedMatrix &matrix,
               qint64 firstRow, qint64 lastRow, qint64 firstColumn, qint64 lastColumn, bool withRatio,
               bool withPriority, qint64 rowNumber, qint64 columnNumber)
{
    const qint64 measured = printFramework(pd, geometry, firstRow, lastRow, firstColumn, lastColumn, withRatio,
                                           withPriority, true);
    // On a page that holds nothing yet a new page would only add a blank one.
    if (measured >= pd.getFooterTop() && pd.getPageLocation() > bodyBandTop(pd)) {
        pd.nextNewPage(title);
        geometry = calculatePrintOffsets(pd, pd.getLeftMargin(), pd.getPageLocation() + 3 * pd.textHeight(), matrix);
    }
    QPainter &surface = pd.getGraphics();
    const qint64 baseline = geometry.y - pd.textHeight();
    pd.setBold(true);
    surface.drawText(QPointF(double(geometry.x), double(baseline)), QStringLiteral("Matrix:"));
    const double labelWidth = pd.metrics().horizontalAdvance(QStringLiteral("Matrix: "));
    pd.setBold(false);
    const qint64 nameLeft = truncated(double(geometry.x) + labelWidth);
    const QString place = QStringLiteral(" (Row = ") + QString::number(rowNumber) + QStringLiteral(", Column = ")
        + QString::number(columnNumber) + QLatin1Char(')');
    // The name gives way so that the line ends within the page width (the
    // two units cover the fractions the widths dropped); on paper too narrow
    // for even the row and column, the line's end gives way too.
    const qint64 room = geometry.x + pd.getWidth() - nameLeft;
    const QString line = pd.fittedText(matrix.name, room - pd.textWidth(place) - 2) + place;
    surface.drawText(QPointF(double(nameLeft), double(baseline)), pd.fittedText(line, room));
    printCells(pd, geometry, matrix, firstRow, lastRow, firstColumn, lastColumn, withRatio, withPriority);
    pd.setPageLocation(printFramework(pd, geometry, firstRow, lastRow, firstColumn, lastColumn, withRatio,
                                      withPriority, false));
}

ZIVPrintOffsets calculatePrintOffsets(PrintData &pd, qint64 left, qint64 top, const PrintedMatrix &matrix)
{
    ZIVPrintOffsets g;
    g.x = left;
    g.y = top;
    g.rows = matrix.rowCount();
    g.rowHeight = truncated(double(pd.getLineHeight()) * 1.4);
    g.cellWidth = pd.textWidth(QStringLiteral("X/X"));
    qint64 itemWidth = 0;
    compareStringLength(pd, QStringLiteral("Consistency Ratio"), itemWidth);
    const qint64 labelWidth = itemWidth;
    for (qint64 row = 0; row < g.rows; ++row)
        compareStringLength(pd, matrix.rowName(row), itemWidth);
    g.itemWidth = itemWidth;
    pd.setBold(true);
    const qint64 priorityWidth = pd.textWidth(QStringLiteral(" Priority "));
    pd.setBold(false);
    g.priorityColumnWidth = std::max<qint64>(0, priorityWidth);
    const qint64 padding = pd.textWidth(columnPadding);
    g.cellWidth += padding;
    g.priorityColumnWidth += padding;
    g.itemWidth = std::min(g.itemWidth + padding, nameColumnLimit(pd, g, labelWidth, padding));
    return g;
}

void compareStringLength(const PrintData &pd, const QString &text, qint64 &maximum)
{
    const qint64 width = pd.textWidth(text);
    if (width > maximum)
        maximum = width;
}

qint64 printFramework(PrintData &pd, const ZIVPrintOffsets &g, qint64 firstRow, qint64 lastRow,
                      qint64 firstColumn, qint64 lastColumn, bool withRatio, bool withPriority, bool measureOnly)
{
    const Piece piece(g, firstRow, lastRow, firstColumn, lastColumn, pd.textHeight());
    qint64 bottom = 0;
    if (withRatio)
        pd.printGrid(g.x + g.itemWidth, piece.bodyTop + piece.rows * g.rowHeight, 1, 1, g.rowHeight,
                     g.priorityColumnWidth, bottom, measureOnly);
    pd.printGrid(g.x, piece.bodyTop, piece.rows + (withRatio ? 1 : 0), 1, g.rowHeight, g.itemWidth, bottom,
                 measureOnly);
    if (piece.hasColumns) {
        pd.printGrid(g.x + g.itemWidth, g.y, 1, piece.columns, g.itemWidth, g.cellWidth, bottom, measureOnly);
        pd.printGrid(g.x + g.itemWidth, piece.bodyTop, piece.rows, piece.columns, g.rowHeight, g.cellWidth, bottom,
                     measureOnly);
    }
    if (withPriority)
        pd.printGrid(piece.priorityLeft, piece.bodyTop, piece.rows, 1, g.rowHeight, g.priorityColumnWidth, bottom,
                     measureOnly);
    if (measureOnly)
        return bottom;
    pd.setBold(true);
    if (withPriority) {
        const QString heading = QStringLiteral("Priority");
        const double height = double(pd.textHeight());
        const double ascent = double(pd.textAscent());
        const qint64 baseline = piece.bodyTop - truncated((height - ascent) + (double(g.rowHeight) - height) * 0.5);
        pd.getGraphics().drawText(
            QPointF(double(piece.priorityLeft + QSGraphics::centerStringOffset(pd.metrics(), heading,
                                                                               g.priorityColumnWidth)),
                    double(baseline)),
            heading);
    }
    pd.setBold(false);
    return bottom;
}

void printCells(PrintData &pd, const ZIVPrintOffsets &g, const PrintedMatrix &matrix, qint64 firstRow,
                qint64 lastRow, qint64 firstColumn, qint64 lastColumn, bool withRatio, bool withPriority)
{
    pd.setBold(false);
    QPainter &surface = pd.getGraphics();
    const Piece piece(g, firstRow, lastRow, firstColumn, lastColumn, pd.textHeight());
    const qint64 ascent = pd.textAscent();
    const QFontMetricsF metrics = pd.metrics();
    const auto draw = [&surface](qint64 x, qint64 y, const QString &text) {
        surface.drawText(QPointF(double(x), double(y)), text);
    };

    const qint64 room = nameRoom(pd, g);
    const qint64 nameLeft = g.x + pd.textWidth(QStringLiteral(" "));
    for (qint64 row = firstRow; row <= lastRow; ++row)
        draw(nameLeft, piece.baseline(g, row - firstRow, ascent), pd.fittedText(matrix.rowName(row), room));

    if (piece.hasColumns) {
        const qint64 blank = pd.textWidth(QStringLiteral(" "));
        for (qint64 column = firstColumn; column <= lastColumn; ++column)
            drawHeading(surface, pd.fittedText(matrix.rowName(column), room),
                        g.x + g.itemWidth + (column - firstColumn) * g.cellWidth, g.y, g.cellWidth, g.itemWidth,
                        blank, ascent);
        for (qint64 row = firstRow; row <= lastRow; ++row) {
            const qint64 baseline = piece.baseline(g, row - firstRow, ascent);
            for (qint64 column = firstColumn; column <= lastColumn; ++column) {
                const QString text = matrix.cell(row, column);
                draw(g.x + g.itemWidth + (column - firstColumn) * g.cellWidth
                         + QSGraphics::centerStringOffset(metrics, text, g.cellWidth),
                     baseline, text);
            }
        }
    }

    if (withPriority) {
        for (qint64 row = firstRow; row <= lastRow; ++row) {
            const QString text = matrix.priority(row);
            draw(piece.priorityLeft + QSGraphics::centerStringOffset(metrics, text, g.priorityColumnWidth),
                 piece.baseline(g, row - firstRow, ascent), text);
        }
    }

    if (withRatio) {
        const qint64 baseline = piece.baseline(g, matrix.rowCount() - firstRow, ascent);
        draw(g.x + g.itemWidth + QSGraphics::centerStringOffset(metrics, matrix.consistencyRatio,
                                                                g.priorityColumnWidth),
             baseline, matrix.consistencyRatio);
        const QString label = pd.fittedText(QStringLiteral("Consistency Ratio"), room);
        draw(g.x + QSGraphics::centerStringOffset(metrics, label, g.itemWidth), baseline, label);
    }
}

qint64 rowsPerBand(const PrintData &pd, const ZIVPrintOffsets &g)
{
    if (g.rowHeight <= 0)
        return 1;
    // Strictly above the footer top: a band's frame that ended on it would
    // make its piece start a page of its own.
    const qint64 room = pd.getFooterTop() - 1 - g.y - g.itemWidth - g.rowHeight;
    return std::max<qint64>(1, room / g.rowHeight);
}

qint64 columnsPerPiece(const PrintData &pd, const ZIVPrintOffsets &g)
{
    if (g.cellWidth <= 0)
        return 1;
    return std::max<qint64>(1, (pd.getWidth() - g.itemWidth) / g.cellWidth);
}

qint64 columnsBesidePriority(const PrintData &pd, const ZIVPrintOffsets &g)
{
    if (g.cellWidth <= 0)
        return 0;
    return (pd.getWidth() - g.itemWidth - g.priorityColumnWidth) / g.cellWidth;
}

} // namespace MatrixPrint
