#include "textfield.h"

#include "fieldmimedata.h"
#include "fieldtext.h"
#include "lineselection.h"
#include "paragraphbreaks.h"
#include "stylednesting.h"
#include "tablenesting.h"
#include "undokeys.h"

#include <QHelpEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QToolTip>

#include <optional>

namespace {

const QString MarkdownFormat = QStringLiteral("text/markdown");
const QString QtRichTextFormat = QStringLiteral("application/x-qrichtext");

// The styled forms of the data that Qt's own import takes, as it chooses
// them, read as it reads them; none when the field is to take the data's text.
// Markdown goes into every field, plain or styled, with what it brings: its
// tables and the HTML written in it. Data nested too deep to read cheaply
// comes in as its text. What the data names is answered by the document it
// is read with, reading.
std::optional<QTextDocumentFragment> styledFragment(const QMimeData &source, bool acceptsStyles,
                                                    QTextDocument *reading)
{
    if (source.formats().constFirst() == MarkdownFormat)
        return StyledNesting::fromMarkdown(QString::fromUtf8(source.data(MarkdownFormat)), reading);
    if (!acceptsStyles)
        return std::nullopt;
    if (source.hasFormat(QtRichTextFormat))
        return StyledNesting::fromHtml(QStringLiteral("<meta name=\"qrichtext\" content=\"1\" />")
                                           + QString::fromUtf8(source.data(QtRichTextFormat)),
                                       reading);
    if (source.hasHtml())
        return StyledNesting::fromHtml(source.html(), reading);
    return std::nullopt;
}

} // namespace

TextField::TextField(QWidget *parent)
    : QTextEdit(parent)
{
    UndoKeys::watch(this);
}

bool TextField::event(QEvent *event)
{
    if (event->type() != QEvent::ToolTip)
        return QTextEdit::event(event);
    // Qt's text edit would show the tooltip itself, as markup where it looks
    // like markup; what it does with the event besides is its scroll area's.
    showToolTip(*static_cast<QHelpEvent *>(event));
    return QAbstractScrollArea::event(event);
}

void TextField::keyPressEvent(QKeyEvent *event)
{
    if (LineSelection::keyPress(this, event, [this] { return createMimeDataFromSelection(); })) {
        event->accept();
        return;
    }
    if (isEditable() && event->matches(QKeySequence::InsertParagraphSeparator)) {
        QTextCursor cursor = textCursor();
        FieldText::insertParagraph(cursor);
        showCaret(cursor);
        event->accept();
        return;
    }
    // A paragraph separator or line break that comes as a character (from a
    // compose sequence, a character map or an input method's key) is kept as
    // that character, where Qt would make a paragraph of it as Return does.
    const bool command = event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier);
    if (isEditable() && !command && event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter
        && FieldText::breaksParagraph(event->text())) {
        insertAtCaret(event->text());
        event->accept();
        return;
    }
    QTextEdit::keyPressEvent(event);
}

void TextField::inputMethodEvent(QInputMethodEvent *event)
{
    // Qt would end the paragraphs of committed text as the character before
    // the caret does; each break in it starts a paragraph as Return does.
    if (!isEditable() || !FieldText::breaksParagraph(event->commitString())) {
        QTextEdit::inputMethodEvent(event);
        return;
    }
    QTextCursor cursor = textCursor();
    cursor.beginEditBlock();
    if (event->replacementLength() > 0) {
        const int at = cursor.position() + event->replacementStart();
        cursor.setPosition(at);
        cursor.setPosition(at + event->replacementLength(), QTextCursor::KeepAnchor);
    }
    const QString committed = event->commitString();
    const QStringView all(committed);
    qsizetype start = 0;
    for (qsizetype at = 0; at < all.size();) {
        if (const qsizetype length = ParagraphBreaks::lineBreakAt(all, at)) {
            FieldText::insert(cursor, all.sliced(start, at - start).toString());
            FieldText::insertParagraph(cursor);
            at = start = at + length;
        } else {
            ++at;
        }
    }
    FieldText::insert(cursor, all.sliced(start).toString());
    cursor.endEditBlock();
    showCaret(cursor);
    // What the input method is still composing is Qt's to show.
    QInputMethodEvent composing(event->preeditString(), event->attributes());
    QTextEdit::inputMethodEvent(&composing);
    event->accept();
}

QMimeData *TextField::createMimeDataFromSelection() const
{
    const QTextCursor selection = textCursor();
    return new FieldMimeData(QTextDocumentFragment(selection), FieldText::selectedText(selection));
}

void TextField::insertFromMimeData(const QMimeData *source)
{
    // Every way in (paste by key or menu, middle click, drop) comes through
    // here, so this is the one place that keeps data without formats away.
    if (!source || source->formats().isEmpty() || !isEditable())
        return;
    // A copy from a field of the program's goes back in as the field held
    // it, into a styled field too: the styled forms of the same copy may
    // leave characters out (Qt's HTML of a paragraph that holds an object
    // replacement character is empty), and the document keeps only the text.
    const bool ownText = source->hasFormat(FieldMimeData::FieldTextFormat);
    if (!ownText) {
        const auto reading = m_resources.readingDocument(*document());
        if (const auto styled = styledFragment(*source, acceptRichText(), reading.get())) {
            QTextCursor cursor = textCursor();
            cursor.insertFragment(TableNesting::fitted(*styled, cursor));
            showCaret(cursor);
            return;
        }
    }
    const QString text =
        ownText ? QString::fromUtf8(source->data(FieldMimeData::FieldTextFormat)) : source->text();
    if (!text.isEmpty())
        insertAtCaret(text);
}

QVariant TextField::loadResource(int type, const QUrl &name)
{
    return m_resources.load(type, name);
}

bool TextField::isEditable() const
{
    return textInteractionFlags() & Qt::TextEditable;
}

void TextField::insertAtCaret(const QString &text)
{
    QTextCursor cursor = textCursor();
    FieldText::insert(cursor, text);
    showCaret(cursor);
}

void TextField::showCaret(const QTextCursor &cursor)
{
    setTextCursor(cursor);
    ensureCursorVisible();
}

void TextField::showToolTip(const QHelpEvent &event)
{
    // Where, for whom and when Qt's text edit shows a tooltip: for the
    // character at the event's place, at the mouse, over the viewport, none
    // in a field that takes no interaction, and nothing done where the
    // character has none.
    if (textInteractionFlags() == Qt::NoTextInteraction)
        return;
    QString tip = cursorForPosition(event.pos()).charFormat().toolTip();
    if (tip.isEmpty())
        return;
    // The tooltip's label reads what looks like markup as markup; such a
    // tooltip goes to it escaped, its spaces and lines kept as a plain label
    // keeps them. Any other goes as it is, and shows as it did.
    if (Qt::mightBeRichText(tip))
        tip = Qt::convertFromPlainText(tip, Qt::WhiteSpacePre);
    QToolTip::showText(event.globalPos(), tip, viewport());
}
