#pragma once

#include "undomatrixproxy.h"
#include "zivmatrix.h"
#include "zivundomatrixalternatematrix.h"

#include <QString>

#include <vector>

class QPainter;
class ZIVUndoManager;

// What the comparison grid needs of the document window that owns it: exactly
// the window operations the grid calls. The document window implements it;
// tests implement it over the real model and undo manager. Every operation
// runs on the user-interface thread, and errors propagate to the grid as
// exceptions.
class ZIVGridOwner
{
public:
    // What an edit's undo record keeps of the matrix on show from before the
    // edit: the matrix and its rows' alternatives matrices.
    struct BeforeCopies
    {
        UndoMatrixProxy matrix;
        std::vector<ZIVUndoMatrixAlternateMatrix> alternatives;
    };

    virtual ~ZIVGridOwner() = default;

    // Reshapes and refills the grid from the current matrix (n + 3 rows and
    // columns), recomputing the matrix first; leaves the grid's selection,
    // editor and drag state alone.
    virtual void updateMatrix() = 0;
    // Describes the grid cell under the point in the description line, unless
    // it is the cell the grid's mouseMoveCell fields hold; a negative
    // coordinate resets the line.
    virtual void updateDisplay(qint64 x, qint64 y) = 0;
    // Styles the painter for the name of item i - 1: bold blue for an item with
    // a submatrix, dark grey otherwise, underlined when it has notes; an index
    // past the rows changes nothing.
    virtual void setupItemDraw(QPainter &painter, qint64 i) = 0;
    // Shows the notes of the grid's selected item in the notes field.
    virtual void processSelect() = 0;
    // Empties, disables and locks the notes field.
    virtual void processDeselect() = 0;
    // Copies the notes field into that item; an index outside the rows does
    // nothing.
    virtual void storeNotes(qint64 itemIndex) = 0;
    // Renames item row - 1 (and its submatrix and tree node when it has one),
    // then refills the grid. Neither marks the document changed nor records
    // undo.
    virtual void updateRow(qint64 row, const QString &name) = 0;
    // Names the alternatives matrices after their rows and refreshes their tree.
    virtual void updateAlternativeMatrices() = 0;
    // Marks the document changed (true) or not, arming the next snapshot.
    virtual void setDirtyState(bool dirty) = 0;
    // Every edit of the matrix on show takes its before-copies here, just
    // before it changes the matrix. The notes being typed go into their row
    // first: copies without them would put the older notes back over what was
    // typed on the edit's Undo and on its Redo. A missing matrix on show
    // raises NilObjectException.
    virtual BeforeCopies takeBeforeCopies() = 0;
    // Takes the after-copies of the current matrix and its alternatives
    // matrices and pushes the matrix record made with the before-copies.
    virtual void undoPushMatrix(const QString &name, const BeforeCopies &before,
                                const std::vector<ZIVMatrixPtr> &submatrices) = 0;
    // Refreshes the window's buttons and notes field from the grid's selection.
    virtual void updateButtonStates() = 0;
    // Creates a submatrix for the row (asking first when its alternatives matrix
    // holds data) and records it.
    virtual void createSubmatrix(const ZIVMatrixPtr &matrix, qint64 itemIndex) = 0;
    // Asks, then deletes the row with its submatrices (deleteRow) or only its
    // submatrices, clears the grid's selection and records it.
    virtual void deleteButtonAction(qint64 itemIndex, bool deleteRow) = 0;
    // Shows the matrix with that id unless it is on show already.
    virtual void moveToMatrix(qint64 id) = 0;
    // Shows the matrix and rebuilds the navigation trees around it.
    virtual void resetNavigationGrids(qint64 id) = 0;
    // The item index of the grid's selected row, -2 when none is selected.
    virtual qint64 getSelectedGridRow() const = 0;
    // The document's matrix; an id it does not hold raises KeyNotFoundException.
    virtual ZIVMatrixPtr getMatrix(qint64 id) const = 0;

    // The matrix on show, or none.
    virtual ZIVMatrixPtr currentMatrix() const = 0;
    // The window's undo manager.
    virtual ZIVUndoManager &undo() = 0;
};
