#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class ZIVMatrix;

// A matrix as it prints: its name, its row names (which also name the
// columns), and the texts the comparison grid shows for its judgements, its
// priorities and its consistency ratio. A text missing from a short list
// prints empty.
struct PrintedMatrix
{
    QString name;
    QStringList rowNames;
    // cells[row][column]
    QList<QStringList> cells;
    QStringList priorities;
    QString consistencyRatio;

    // The matrix's texts in the numeric display mode given by its two
    // switches, as the comparison grid shows them; the matrix is computed
    // first when a change marked it.
    static PrintedMatrix fromMatrix(ZIVMatrix &matrix, bool normal, bool percentage);

    qint64 rowCount() const { return rowNames.size(); }
    QString rowName(qint64 row) const { return rowNames.value(row); }
    QString cell(qint64 row, qint64 column) const { return cells.value(row).value(column); }
    QString priority(qint64 row) const { return priorities.value(row); }
};
