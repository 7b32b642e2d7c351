#pragma once

#include <QObject>
#include <QPointer>

class QAction;
class QKeyEvent;
class QWidget;

// The undo and redo keys in a text editor (a QTextEdit or a QLineEdit) are
// the editor's own while it has a step to undo or redo, whatever their
// modifiers: the platform's keys for the commands and every key of the
// window's Undo and Redo items. Otherwise they go on to the window's
// shortcuts, so that they run its Edit menu's Undo and Redo, as the menu
// shows. Qt's editors claim their keys whether or not they have a step, and
// a key they claim never reaches a shortcut; yet they leave a key without
// Ctrl or Alt (X11's F14, the Undo key of some keyboards) to the shortcut
// even when they have a step, and answer none of the items' other keys.
class UndoKeys : public QObject
{
    Q_OBJECT

public:
    // Watches the editor's keys from now on; the editor owns the watcher.
    static void watch(QWidget *editor);
    // The items whose keys, besides the platform's, are every editor's undo
    // and redo keys while it has a step: the Edit menu's Undo and Redo. The
    // keys are read as they are when pressed.
    static void followItems(QAction *undo, QAction *redo);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    enum class Command { None, Undo, Redo };

    explicit UndoKeys(QWidget *editor);

    static Command commandOf(const QKeyEvent *key);
    // Whether the editor can undo or redo a step of its own now.
    static bool hasStep(const QWidget *editor, Command command);

    static QPointer<QAction> s_undoItem;
    static QPointer<QAction> s_redoItem;
};
