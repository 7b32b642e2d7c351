#pragma once

#include <QStyledItemDelegate>

class ListBox;

// Paints every cell of a ListBox through the list's own paint steps and makes
// its in-place line editor.
class ListBoxDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit ListBoxDelegate(ListBox *list);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                              const QModelIndex &index) const override;

private:
    ListBox *m_list;
};
