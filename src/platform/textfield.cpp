#include "textfield.h"

#include "fieldtext.h"

#include <QKeyEvent>
#include <QMimeData>
#include <QTextCursor>

#include <memory>

namespace {

// The form in which a field's copy holds the field's text as it is, for a
// styled paste of that copy to end its paragraphs with the same breaks.
const QString FieldTextFormat = QStringLiteral("application/x-brevander-field-text");

} // namespace

TextField::TextField(QWidget *parent)
    : QTextEdit(parent)
{
}

void TextField::keyPressEvent(QKeyEvent *event)
{
    // Return and Enter make a new paragraph, which ends its line as the text
    // does; a paragraph separator or line break that comes as a character
    // (from a compose sequence, a character map or an input method's key) is
    // kept as that character, where Qt would make a paragraph of it too.
    const bool command = event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier);
    if (isEditable() && !command && event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter
        && FieldText::breaksParagraph(event->text())) {
        insertAtCaret(event->text());
        event->accept();
        return;
    }
    QTextEdit::keyPressEvent(event);
}

QMimeData *TextField::createMimeDataFromSelection() const
{
    // Qt's data holds the plain text as QTextEdit::toPlainText gives it; the
    // styled forms it holds beside it are kept as they are.
    const std::unique_ptr<QMimeData> made(QTextEdit::createMimeDataFromSelection());
    auto *data = new QMimeData;
    if (made) {
        for (const QString &format : made->formats())
            data->setData(format, made->data(format));
    }
    const QTextCursor selection = textCursor();
    const QString text = FieldText::text(*document(), selection.selectionStart(), selection.selectionEnd());
    data->setText(text);
    data->setData(FieldTextFormat, text.toUtf8());
    return data;
}

void TextField::insertFromMimeData(const QMimeData *source)
{
    // Every way in (paste by key or menu, middle click, drop) comes through
    // here, so this is the one place that keeps data without formats away.
    if (!source || source->formats().isEmpty() || !isEditable())
        return;
    // The forms Qt imports with their styles, as it chooses them.
    const bool markdown = source->formats().constFirst() == QLatin1String("text/markdown");
    const bool styled = acceptRichText()
                        && (source->hasFormat(QStringLiteral("application/vnd.qt.richtext.fragment")) || source->hasHtml());
    if (markdown || styled) {
        QTextCursor edit(document());
        edit.beginEditBlock();
        const int start = textCursor().selectionStart();
        QTextEdit::insertFromMimeData(source);
        if (source->hasFormat(FieldTextFormat))
            FieldText::takeLineBreaks(*document(), start, textCursor().position(),
                                      QString::fromUtf8(source->data(FieldTextFormat)));
        edit.endEditBlock();
        return;
    }
    const QString text = source->text();
    if (!text.isEmpty())
        insertAtCaret(text);
}

bool TextField::isEditable() const
{
    return textInteractionFlags() & Qt::TextEditable;
}

void TextField::insertAtCaret(const QString &text)
{
    QTextCursor cursor = textCursor();
    FieldText::insert(cursor, text);
    setTextCursor(cursor);
    ensureCursorVisible();
}
