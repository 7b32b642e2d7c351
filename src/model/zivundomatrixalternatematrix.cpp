/*
 * Captures a matrix's id, an undo proxy built from it and the given row index.
 */
#include "zivundomatrixalternatematrix.h"

#include "zivmatrix.h"

ZIVUndoMatrixAlternateMatrix::ZIVUndoMatrixAlternateMatrix(const ZIVMatrix &matrix, qint64 index)
    : m_id(matrix.getId()), m_proxy(matrix), m_index(index)
{
}
