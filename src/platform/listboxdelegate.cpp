#include "listboxdelegate.h"

#include "listbox.h"
#include "singlelinevalidator.h"
#include "undokeys.h"

#include <QLineEdit>
#include <QPainter>

ListBoxDelegate::ListBoxDelegate(ListBox *list)
    : QStyledItemDelegate(list), m_list(list)
{
}

void ListBoxDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                            const QModelIndex &index) const
{
    m_list->paintCell(*painter, index.row(), index.column(), option.rect, option.palette);
}

QWidget *ListBoxDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                       const QModelIndex &index) const
{
    auto *editor = new QLineEdit(parent);
    editor->setFrame(false);
    editor->setFont(m_list->font());
    // Every cell holds a name or a value, one line each.
    editor->setValidator(new SingleLineValidator(editor));
    // A name just opened for editing has nothing to undo: the keys undo the
    // window's last step, as the Edit menu shows, the new row among them.
    UndoKeys::watch(editor);
    m_list->editorCreated(editor, index.row(), index.column());
    return editor;
}

void ListBoxDelegate::updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                                           const QModelIndex &index) const
{
    editor->setGeometry(option.rect);
}
