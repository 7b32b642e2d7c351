#pragma once

#include "zivmatrixundo.h"

// The creation of a submatrix for a row: a matrix record whose child matrix
// (the new submatrix) is taken away by undo and registered again by redo.
class ZIVCreateSubmatrixUndo : public ZIVMatrixUndo
{
public:
    using ZIVMatrixUndo::ZIVMatrixUndo;

    void undo() override;
    void redo() override;
};
