#pragma once

#include "undomatrixproxy.h"

// A full copy of one alternatives matrix with its id and the index of the
// parent's row it hangs from.
class ZIVUndoMatrixAlternateMatrix
{
public:
    ZIVUndoMatrixAlternateMatrix(const ZIVMatrix &matrix, qint64 index);

    // The copied matrix's id (negative).
    qint64 id() const { return m_id; }
    const UndoMatrixProxy &proxy() const { return m_proxy; }
    // The parent's row; kept for reference, restoring finds the matrix by id.
    qint64 index() const { return m_index; }

private:
    qint64 m_id;
    UndoMatrixProxy m_proxy;
    qint64 m_index;
};
