#pragma once

#include <QTextEdit>

class QMimeData;

// The program's editable text field. Text reaches a field by paste (key,
// menu, middle click) and by drop; Qt 6.4 reads the first of the data's
// formats without looking whether there is one, and so dies on data that
// holds no format at all, which is what an empty clipboard gives, or a
// clipboard whose owner has quit. A field made here takes such data as
// nothing to insert; any other data it takes as a text edit of Qt does.
class TextField : public QTextEdit
{
    Q_OBJECT

public:
    explicit TextField(QWidget *parent = nullptr);

protected:
    void insertFromMimeData(const QMimeData *source) override;
};
