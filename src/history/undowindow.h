#pragma once

#include "undomatrixproxy.h"

#include <QStringList>

#include <memory>
#include <vector>

// What the undo records need of the document window that shows their
// document. The window implements it; the records hold it through
// undoHandle(), which expires when the window goes, so a record never calls a
// closed window.
class UndoWindow
{
public:
    virtual ~UndoWindow();

    // Refills the grid from the current matrix, redraws the navigation trees
    // and refreshes the buttons.
    virtual void updateAll() = 0;
    // Makes the matrix under the id current (the main matrix when the id is
    // not registered), storing the notes of the grid's last selected row first
    // when asked.
    virtual void selectMatrix(qint64 id, bool storeNotes) = 0;
    // Selects the matrix, rebuilds both navigation trees and selects its node.
    virtual void resetNavigationGrids(qint64 id) = 0;
    // Has the document restore every alternatives matrix and the list of
    // alternatives, then reloads the window's list of alternatives.
    virtual void replaceAlternativeMatrices(const std::vector<UndoMatrixProxy> &copies, const QStringList &alternatives) = 0;
    // Gives the comparison grid the keyboard focus.
    virtual void focusGrid() = 0;
    // Leaves no row of the comparison grid selected.
    virtual void deselectGridRow() = 0;
    // Gives the list of alternatives the keyboard focus.
    virtual void focusAlternativesList() = 0;

    // A weak reference for the records; it expires with the window.
    std::weak_ptr<UndoWindow> undoHandle() const { return m_handle; }

    UndoWindow(const UndoWindow &) = delete;
    UndoWindow &operator=(const UndoWindow &) = delete;

protected:
    UndoWindow();
    // Cuts the records off this window; a window whose teardown could reach a
    // record calls it first, the destructor does at the latest.
    void detachUndoRecords();

private:
    // Owns nothing: it lends the window's address to weak references.
    std::shared_ptr<UndoWindow> m_handle;
};
