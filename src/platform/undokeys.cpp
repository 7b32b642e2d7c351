#include "undokeys.h"

#include <QAction>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTextDocument>
#include <QTextEdit>

QPointer<QAction> UndoKeys::s_undoItem;
QPointer<QAction> UndoKeys::s_redoItem;

UndoKeys::UndoKeys(QWidget *editor)
    : QObject(editor)
{
}

void UndoKeys::watch(QWidget *editor)
{
    editor->installEventFilter(new UndoKeys(editor));
}

void UndoKeys::followItems(QAction *undo, QAction *redo)
{
    s_undoItem = undo;
    s_redoItem = redo;
}

UndoKeys::Command UndoKeys::commandOf(const QKeyEvent *key)
{
    if (key->matches(QKeySequence::Undo))
        return Command::Undo;
    if (key->matches(QKeySequence::Redo))
        return Command::Redo;
    // As QKeyEvent::matches reads a key: the keypad and the keyboard group
    // make no difference.
    const QKeySequence pressed(
        QKeyCombination(key->modifiers() & ~(Qt::KeypadModifier | Qt::GroupSwitchModifier), Qt::Key(key->key())));
    if (s_undoItem && s_undoItem->shortcuts().contains(pressed))
        return Command::Undo;
    if (s_redoItem && s_redoItem->shortcuts().contains(pressed))
        return Command::Redo;
    return Command::None;
}

bool UndoKeys::hasStep(const QWidget *editor, Command command)
{
    if (const auto *text = qobject_cast<const QTextEdit *>(editor)) {
        const QTextDocument *document = text->document();
        return !text->isReadOnly()
               && (command == Command::Undo ? document->isUndoAvailable() : document->isRedoAvailable());
    }
    if (const auto *line = qobject_cast<const QLineEdit *>(editor))
        return !line->isReadOnly() && (command == Command::Undo ? line->isUndoAvailable() : line->isRedoAvailable());
    return false;
}

bool UndoKeys::eventFilter(QObject *watched, QEvent *event)
{
    const bool override = event->type() == QEvent::ShortcutOverride;
    if ((!override && event->type() != QEvent::KeyPress) || watched != parent())
        return QObject::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    const Command command = commandOf(key);
    if (command == Command::None)
        return QObject::eventFilter(watched, event);
    auto *editor = static_cast<QWidget *>(watched);
    if (!hasStep(editor, command)) {
        // Left unaccepted, a shortcut override lets the shortcut run, and a
        // key press goes on to the editor's parents.
        event->ignore();
        return true;
    }
    // An accepted shortcut override brings the key to the editor; the step
    // is taken here, as the editor would not take it for the items' keys.
    if (!override) {
        if (auto *text = qobject_cast<QTextEdit *>(editor))
            command == Command::Undo ? text->undo() : text->redo();
        else if (auto *line = qobject_cast<QLineEdit *>(editor))
            command == Command::Undo ? line->undo() : line->redo();
    }
    event->accept();
    return true;
}
