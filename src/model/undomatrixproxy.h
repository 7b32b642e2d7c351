#pragma once

#include "computedpriorities.h"
#include "numericmatrix.h"
#include "undoproxy.h"
#include "zivitem.h"

#include <optional>
#include <vector>

class ZIVMatrix;

// The restorable copy of one comparison matrix: its tagged members, its grid,
// its rows, the values computed from the grid and the identity of each row's
// alternatives matrix. It holds nothing of the live model, so later edits
// never reach it.
//
// Restoring puts the rows, the grid and the tagged members back, registers an
// empty alternatives matrix under every id the rows link (their contents come
// back from ZIVUndoMatrixAlternateMatrix copies taken at the same moment),
// drops the matrices that no longer hang from a row and leaves the matrix
// computed. Values computed before the copy are put back rather than computed
// again: they are a function of the grid alone, so they match a recomputation
// bit for bit.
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
    // As undo, but leaves the orphans in the document: for a caller that
    // restores several copies in one step and removes the orphans once after
    // the last.
    void undoInBatch(ZIVMatrix &matrix) const;

    // The rows as they were, in row order. Every member of a row is tagged
    // for undo, so the rows are kept as plain values.
    const std::vector<ZIVItem> &items() const { return m_items; }
    const NumericMatrix &grid() const { return m_grid; }
    // One entry per row: the row's alternatives matrix's tagged members, or none.
    const std::vector<std::optional<UndoProxy>> &alternateMatricies() const { return m_alternateMatricies; }
    // One entry per row: the name of the row's submatrix, or none. A rename
    // of a row renames its submatrix, which the copy does not otherwise hold.
    const std::vector<std::optional<QString>> &submatrixNames() const { return m_submatrixNames; }
    qint64 id() const { return m_id; }
    // The document's id counter when the copy was taken (0 without a
    // document). A restore leaves the counter alone; an undo record that puts
    // a whole step back sets it from here, so the document's text is exactly
    // what it was.
    qint64 documentNextId() const { return m_documentNextId; }

private:
    // The rows and the empty alternatives matrices, without orphan removal.
    void restoreRows(ZIVMatrix &matrix) const;
    // The grid, the tagged members and the computed values.
    void restoreValues(ZIVMatrix &matrix) const;

    std::vector<ZIVItem> m_items;
    NumericMatrix m_grid;
    std::vector<std::optional<UndoProxy>> m_alternateMatricies;
    std::vector<std::optional<QString>> m_submatrixNames;
    qint64 m_id = 0;
    std::optional<ComputedPriorities> m_computed;
    qint64 m_documentNextId = 0;
};
