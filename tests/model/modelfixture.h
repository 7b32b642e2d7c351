#pragma once

#include "zivdocument.h"

#include <QStringList>

#include <memory>

// A small decision document for the undo tests, and a text picture of a
// document that two states can be compared by.
namespace ModelFixture {

// Adds a row to the matrix and gives its index.
inline qint64 addRow(ZIVDocument &doc, ZIVMatrix &matrix, const QString &name, const QString &notes = QString())
{
    matrix.addItem(name, doc.getNewID(), notes);
    return matrix.getRowCount() - 1;
}

// Registers a submatrix for the row, named after it, as the window does.
inline ZIVMatrixPtr addSubmatrix(ZIVDocument &doc, ZIVMatrix &parent, qint64 row)
{
    const qint64 id = doc.getNewID();
    auto sub = std::make_shared<ZIVMatrix>(&doc, id, parent.getId(), row, parent.getName(row));
    doc.addMatrix(id, sub);
    parent.setChild(id, row);
    return sub;
}

// Fills every pair above the diagonal with a judgement that depends on seed.
inline void judge(ZIVMatrix &matrix, int seed)
{
    const qint64 n = matrix.getRowCount();
    for (qint64 i = 0; i < n; ++i)
        for (qint64 j = i + 1; j < n; ++j)
            matrix.setValue(i, j, 1 + (i * 3 + j + seed) % 9);
}

inline void computeAll(const ZIVDocument &doc)
{
    for (const ZIVMatrixPtr &matrix : doc.getMatrixList())
        matrix->computeMatrix();
}

// Alternatives Cost, Speed, Comfort. Main: Price, Quality, Service.
// Price has the submatrix Price (rows Parts, Labour); Parts has the submatrix
// Parts (rows Steel, Glass); every other row has an alternatives matrix, and
// every matrix has judgements.
inline std::shared_ptr<ZIVDocument> sampleDocument()
{
    auto doc = std::make_shared<ZIVDocument>();
    doc->alternatives = {QStringLiteral("Cost"), QStringLiteral("Speed"), QStringLiteral("Comfort")};
    ZIVMatrix &main = *doc->getMatrix(0);
    addRow(*doc, main, QStringLiteral("Price"), QStringLiteral("per unit"));
    addRow(*doc, main, QStringLiteral("Quality"));
    addRow(*doc, main, QStringLiteral("Service"), QStringLiteral("after sale"));
    const ZIVMatrixPtr price = addSubmatrix(*doc, main, 0);
    doc->addAlternativeMatrix(main, 1);
    doc->addAlternativeMatrix(main, 2);
    addRow(*doc, *price, QStringLiteral("Parts"));
    addRow(*doc, *price, QStringLiteral("Labour"));
    const ZIVMatrixPtr parts = addSubmatrix(*doc, *price, 0);
    doc->addAlternativeMatrix(*price, 1);
    addRow(*doc, *parts, QStringLiteral("Steel"));
    addRow(*doc, *parts, QStringLiteral("Glass"));
    doc->addAlternativeMatrix(*parts, 0);
    doc->addAlternativeMatrix(*parts, 1);
    int seed = 0;
    for (const ZIVMatrixPtr &matrix : doc->getMatrixList())
        judge(*matrix, seed++);
    computeAll(*doc);
    return doc;
}

// One copy of every alternatives matrix in registry order, as the window
// takes them around a change of the alternatives.
inline std::vector<UndoMatrixProxy> copyAlternatives(const ZIVDocument &doc)
{
    std::vector<UndoMatrixProxy> copies;
    for (const ZIVMatrixPtr &matrix : doc.getMatrixList())
        if (matrix->isAlternativeMatrix())
            copies.emplace_back(*matrix);
    return copies;
}

// Every tagged member, every row, every cell, and the derived values unless
// the matrix waits for recomputation.
inline QString describe(const ZIVMatrix &matrix)
{
    QStringList lines;
    lines << QStringLiteral("matrix %1 parent=%2 index=%3 name=%4 locked=%5")
                 .arg(matrix.getId())
                 .arg(matrix.getParentId())
                 .arg(matrix.getParentIndex())
                 .arg(matrix.getMatrixName())
                 .arg(matrix.isLocked());
    for (qint64 i = 0; i < matrix.getRowCount(); ++i) {
        const auto item = matrix.getItem(i);
        lines << QStringLiteral("  row %1 id=%2 child=%3 name=%4 notes=%5 alt=%6")
                     .arg(i)
                     .arg(item->id)
                     .arg(item->child)
                     .arg(item->name, item->notes)
                     .arg(item->alternateMatrix);
    }
    const NumericMatrix &grid = matrix.getGrid();
    for (qint64 r = 0; r <= grid.size(); ++r) {
        QStringList cells;
        for (qint64 c = 0; c <= grid.size(); ++c)
            cells << QString::number(grid.data(r, c), 'g', 6);
        lines << QStringLiteral("  grid ") + cells.join(QLatin1Char(' '));
    }
    if (matrix.isDirty()) {
        lines << QStringLiteral("  (not computed)");
    } else {
        QStringList priorities;
        for (qint64 i = 0; i < matrix.getRowCount(); ++i)
            priorities << QString::number(matrix.getPriorityVector(i), 'f', 4);
        lines << QStringLiteral("  priorities %1 cr=%2")
                     .arg(priorities.join(QLatin1Char(' ')))
                     .arg(matrix.getConsistencyRatio(), 0, 'f', 4);
    }
    return lines.join(QLatin1Char('\n'));
}

// The list of alternatives and every registered matrix in registry order.
inline QStringList describe(const ZIVDocument &doc)
{
    QStringList lines{QStringLiteral("alternatives ") + doc.alternatives.join(QLatin1Char('|'))};
    for (const ZIVMatrixPtr &matrix : doc.getMatrixList())
        lines << describe(*matrix);
    return lines;
}

} // namespace ModelFixture
