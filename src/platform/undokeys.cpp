#include "undokeys.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QTextDocument>
#include <QTextEdit>

UndoKeys::UndoKeys(QWidget *editor)
    : QObject(editor)
{
}

void UndoKeys::leaveToWindow(QWidget *editor)
{
    editor->installEventFilter(new UndoKeys(editor));
}

bool UndoKeys::belongToWindow(const QWidget *editor, const QKeyEvent *key)
{
    const bool undo = key->matches(QKeySequence::Undo);
    if (!undo && !key->matches(QKeySequence::Redo))
        return false;
    if (const auto *text = qobject_cast<const QTextEdit *>(editor))
        return undo ? !text->document()->isUndoAvailable() : !text->document()->isRedoAvailable();
    if (const auto *line = qobject_cast<const QLineEdit *>(editor))
        return undo ? !line->isUndoAvailable() : !line->isRedoAvailable();
    return false;
}

bool UndoKeys::eventFilter(QObject *watched, QEvent *event)
{
    // Left unaccepted, a shortcut override lets the shortcut run, and a key
    // press goes on to the editor's parents.
    if ((event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) && watched == parent()
        && belongToWindow(static_cast<QWidget *>(watched), static_cast<QKeyEvent *>(event))) {
        event->ignore();
        return true;
    }
    return QObject::eventFilter(watched, event);
}
