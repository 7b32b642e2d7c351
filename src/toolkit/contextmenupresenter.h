#pragma once

class QAction;
class QMenu;
class QPoint;

// Shows a contextual menu and answers the entry the user chose. The comparison
// grid shows its menus through one, so that tests can read a menu and choose
// from it without running the platform's modal menu loop.
class ContextMenuPresenter
{
public:
    virtual ~ContextMenuPresenter() = default;

    // Pops the menu up at the global position and waits for the choice: the
    // chosen action, or nullptr when the menu was dismissed.
    virtual QAction *present(QMenu &menu, const QPoint &globalPos);

    // The presenter that runs the platform's own menu loop.
    static ContextMenuPresenter &platform();
};
