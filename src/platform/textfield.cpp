#include "textfield.h"

#include <QMimeData>

TextField::TextField(QWidget *parent)
    : QTextEdit(parent)
{
}

void TextField::insertFromMimeData(const QMimeData *source)
{
    // Every way in (paste by key or menu, middle click, drop) comes through
    // here, so this is the one place that keeps data without formats away.
    if (!source || source->formats().isEmpty())
        return;
    QTextEdit::insertFromMimeData(source);
}
