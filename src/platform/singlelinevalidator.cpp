#include "singlelinevalidator.h"

#include "qsstring.h"

SingleLineValidator::SingleLineValidator(QObject *parent)
    : QValidator(parent)
{
}

QValidator::State SingleLineValidator::validate(QString &input, int &position) const
{
    const QString line = QSString::singleLine(input);
    if (line.size() != input.size()) {
        // A carriage return and line feed become one blank: the cursor stays
        // after the same character.
        position = int(QSString::singleLine(input.left(position)).size());
    }
    input = line;
    return Acceptable;
}

void SingleLineValidator::fixup(QString &input) const
{
    input = QSString::singleLine(input);
}
