#pragma once

#include "numericmatrix.h"
#include "undoproxy.h"

#include <optional>
#include <vector>

class ZIVMatrix;

// The restorable copy of one comparison matrix: its tagged members, its grid,
// its rows' tagged members and the identity of each row's alternatives
// matrix. It holds nothing of the live model, so later edits never reach it.
//
// Restoring puts the rows, the grid and the tagged members back, registers an
// empty alternatives matrix under every id the rows link (their contents come
// back from ZIVUndoMatrixAlternateMatrix copies taken at the same moment),
// drops the matrices that no longer hang from a row and recomputes the matrix.
class UndoMatrixProxy : public UndoProxy
{
public:
    using UndoProxy::undo;

    explicit UndoMatrixProxy(const ZIVMatrix &matrix);
    // Fills the row copies; a linked alternatives matrix the document does not
    // hold raises KeyNotFoundException.
    void copyItems(const ZIVMatrix &matrix);
    // Onto the matrix copied or one standing in its place; a matrix without a
    // document raises NilObjectException.
    void undo(ZIVMatrix &matrix) const;
    void restoreItems(ZIVMatrix &matrix) const;

    // One copy per row, in row order.
    const std::vector<UndoProxy> &items() const { return m_items; }
    const NumericMatrix &grid() const { return m_grid; }
    // One entry per row: the row's alternatives matrix's tagged members, or none.
    const std::vector<std::optional<UndoProxy>> &alternateMatricies() const { return m_alternateMatricies; }
    qint64 id() const { return m_id; }

private:
    std::vector<UndoProxy> m_items;
    NumericMatrix m_grid;
    std::vector<std::optional<UndoProxy>> m_alternateMatricies;
    qint64 m_id = 0;
};
