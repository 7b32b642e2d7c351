#pragma once

#include <QObject>

class QKeyEvent;
class QWidget;

// The platform's undo and redo keys in a text editor (a QTextEdit or a
// QLineEdit) are the editor's own only while it has a step to undo or redo.
// Otherwise they go on to the window's shortcuts, so that they run its Edit
// menu's Undo and Redo, as the menu shows: Qt's editors claim the keys
// whether or not they have a step, and a key they claim never reaches a
// shortcut.
class UndoKeys : public QObject
{
    Q_OBJECT

public:
    // Watches the editor's keys from now on; the editor owns the watcher.
    static void leaveToWindow(QWidget *editor);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit UndoKeys(QWidget *editor);

    // Whether the key is an undo or redo key for which the editor has no
    // step of its own.
    static bool belongToWindow(const QWidget *editor, const QKeyEvent *key);
};
