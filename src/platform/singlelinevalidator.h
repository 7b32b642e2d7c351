#pragma once

#include <QValidator>

// Keeps a line editor's text on one line: a line break typed, pasted or
// dropped into it becomes a blank at once (QSString::singleLine), so a name
// never holds one. The text is always acceptable.
class SingleLineValidator : public QValidator
{
    Q_OBJECT

public:
    explicit SingleLineValidator(QObject *parent = nullptr);

    State validate(QString &input, int &position) const override;
    void fixup(QString &input) const override;
};
