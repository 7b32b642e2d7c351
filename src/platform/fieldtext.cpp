#include "fieldtext.h"

#include <QHash>
#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

#include <algorithm>
#include <memory>
#include <optional>

namespace {

// The characters that start a new paragraph of a text field's document, as
// QTextCursor::insertText takes them: line breaks, the paragraph separator and
// the marks Qt keeps at the start and end of a frame.
bool endsParagraph(QChar c)
{
    switch (c.unicode()) {
    case u'\n':
    case u'\r':
    case QChar::ParagraphSeparator:
    case 0xFDD0:
    case 0xFDD1:
        return true;
    default:
        return false;
    }
}

// The number of characters of the line break at `at`: two for a carriage
// return and line feed, which a field takes as one, one for any other
// character that ends a paragraph, none for the rest.
qsizetype lineBreakAt(QStringView text, qsizetype at)
{
    if (text[at] == u'\r')
        return at + 1 < text.size() && text[at + 1] == u'\n' ? 2 : 1;
    return endsParagraph(text[at]) ? 1 : 0;
}

bool isLineBreak(QStringView text)
{
    return !text.isEmpty() && lineBreakAt(text, 0) == text.size();
}

// The field's characters hold the line break that starts their paragraph: the
// paragraph's separator does, which stays with that break whatever is edited
// around it, and so does the text put or pasted after it, so that a paragraph
// typed there (which takes the format of the character before the caret for
// its separator) ends its line in the same way.
constexpr int LineBreakProperty = QTextFormat::UserProperty + 0x4272;

QString lineBreakOf(const QTextCharFormat &format)
{
    QString lineBreak = format.stringProperty(LineBreakProperty);
    return isLineBreak(lineBreak) ? lineBreak : QString();
}

QTextCharFormat withLineBreak(QTextCharFormat format, const QString &lineBreak)
{
    if (lineBreak.isEmpty())
        format.clearProperty(LineBreakProperty);
    else
        format.setProperty(LineBreakProperty, lineBreak);
    return format;
}

// The line break the field's text is written with, for paragraphs that came
// without one of their own (pasted as styled text, or typed into a text put
// there without any): its first kept one, or a line feed.
QString ownLineBreak(const QTextDocument &document)
{
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        if (QString lineBreak = lineBreakOf(block.charFormat()); !lineBreak.isEmpty())
            return lineBreak;
    }
    return QStringLiteral("\n");
}

// A line may break at white space, but for the spaces meant to hold words
// together.
bool breaksLine(QChar c)
{
    return c.isSpace() && c != QChar::Nbsp && c.unicode() != 0x2007 && c.unicode() != 0x202F;
}

// The last place between `from` and `to` where Unicode lets a line break,
// other than at their ends; `from` when there is none.
qsizetype lastLineBreak(const QString &text, qsizetype from, qsizetype to)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Line, text.constData() + from, to - from);
    finder.toEnd();
    for (qsizetype at = finder.toPreviousBoundary(); at > 0; at = finder.toPreviousBoundary()) {
        if (at < to - from)
            return from + at;
    }
    return from;
}

} // namespace

namespace FieldText {

qsizetype showableLength(const QString &text)
{
    const qsizetype length = text.size();
    qsizetype paragraph = 0;
    // No line can break between here and the character in hand.
    qsizetype run = 0;
    for (qsizetype at = 0; at < length; ++at) {
        const QChar c = text.at(at);
        if (endsParagraph(c)) {
            paragraph = run = at + 1;
            continue;
        }
        if (at - paragraph >= LongestParagraph)
            return paragraph + LongestParagraph;
        if (breaksLine(c)) {
            run = at + 1;
            continue;
        }
        if (at - run >= LongestUnbrokenRun) {
            // Only a text without white space for so long is looked at for
            // the other places to break, and only in the run: the search
            // takes memory in proportion to what it reads.
            const qsizetype last = lastLineBreak(text, run, at + 1);
            if (last == run)
                return run + LongestUnbrokenRun;
            run = last;
        }
    }
    return length;
}

bool showsWhole(const QTextDocument &document)
{
    return showsWhole(document, 0, document.characterCount());
}

bool showsWhole(const QTextDocument &document, int from, int length)
{
    const QTextBlock last = document.findBlock(from + length);
    for (QTextBlock block = document.findBlock(from); block.isValid(); block = block.next()) {
        // A shorter paragraph keeps within both bounds.
        if (block.length() > LongestUnbrokenRun) {
            const QString text = block.text();
            if (showableLength(text) < text.size())
                return false;
        }
        if (block == last)
            break;
    }
    return true;
}

void holdLayoutPastBounds(QTextEdit *field)
{
    QTextDocument *document = field->document();
    // The field's page size while the layout waits; none while it lays out.
    auto held = std::make_shared<std::optional<QSizeF>>();
    // Qt lays out what changed as soon as it has announced the change, and
    // only when the document's page size is not null.
    QObject::connect(document, &QTextDocument::contentsChange, field, [document, held](int from, int, int added) {
        if (held->has_value() || showsWhole(*document, from, added))
            return;
        *held = document->pageSize();
        document->setPageSize(QSizeF(0, 0));
    });
    const auto release = [document, held] {
        if (!held->has_value())
            return;
        const QSizeF size = **held;
        held->reset();
        document->setPageSize(size);
    };
    // After the handlers connected before, and in any case once the change
    // is done.
    QObject::connect(field, &QTextEdit::textChanged, field, release);
    QObject::connect(document, &QTextDocument::contentsChanged, field, release, Qt::QueuedConnection);
}

QString text(const QTextDocument &document, int from, int to)
{
    const QString raw = document.toRawText();
    const QStringView all(raw);
    const int size = int(all.size());
    from = std::clamp(from, 0, size);
    to = to < 0 ? size : std::clamp(to, from, size);
    QString text;
    text.reserve(to - from);
    QString own;
    int at = from;
    // The raw text ends each paragraph but the last with its separator, the
    // character before the next paragraph's first.
    for (QTextBlock block = document.findBlock(from).next(); block.isValid(); block = block.next()) {
        const int separator = block.position() - 1;
        if (separator >= to)
            break;
        text += all.sliced(at, separator - at);
        QString lineBreak = lineBreakOf(block.charFormat());
        if (lineBreak.isEmpty()) {
            if (own.isEmpty())
                own = ownLineBreak(document);
            lineBreak = own;
        }
        text += lineBreak;
        at = separator + 1;
    }
    text += all.sliced(at, to - at);
    return text;
}

void setText(QTextEdit *field, const QString &text, bool afterEdit)
{
    QTextDocument *document = field->document();
    QTextCursor cursor(document);
    if (afterEdit) {
        cursor.joinPreviousEditBlock();
        cursor.select(QTextCursor::Document);
        cursor.removeSelectedText();
        insert(cursor, text);
        cursor.endEditBlock();
        return;
    }
    // The field announces the change once, when the whole text is in: a
    // handler reading it back never meets a part of it.
    const bool undoable = document->isUndoRedoEnabled();
    document->setUndoRedoEnabled(false);
    cursor.beginEditBlock();
    document->clear();
    insert(cursor, text);
    cursor.endEditBlock();
    document->setUndoRedoEnabled(undoable);
    document->setModified(false);
    // The insertion has stretched the caret's selection over the whole text;
    // taking it back to the start repaints that selection, which would have
    // the field lay the whole text out at once. Without a page the field
    // lays nothing out, and given it back, it lays the text out a piece at a
    // time as it shows it, as after QTextEdit::setPlainText.
    const QSizeF page = document->pageSize();
    document->setPageSize(QSizeF(0, 0));
    field->setTextCursor(QTextCursor(document));
    document->setPageSize(page);
}

void insert(QTextCursor &cursor, const QString &text)
{
    const QStringView all(text);
    cursor.beginEditBlock();
    cursor.removeSelectedText();
    const QTextBlockFormat blockFormat = cursor.blockFormat();
    const QTextCharFormat charFormat = cursor.charFormat();
    // One format for each kind of line break met, made once: a long text
    // has as many paragraphs as lines.
    QHash<QString, QTextCharFormat> formats;
    const auto formatFor = [&](const QString &lineBreak) {
        auto found = formats.find(lineBreak);
        if (found == formats.end())
            found = formats.insert(lineBreak, withLineBreak(charFormat, lineBreak));
        return *found;
    };
    // Text before the first break goes in as typed text would; text after a
    // break holds that break.
    std::optional<QTextCharFormat> format;
    const auto insertPiece = [&](QStringView piece) {
        if (piece.isEmpty())
            return;
        if (format)
            cursor.insertText(piece.toString(), *format);
        else
            cursor.insertText(piece.toString());
    };
    qsizetype start = 0;
    for (qsizetype at = 0; at < all.size();) {
        const qsizetype length = lineBreakAt(all, at);
        if (length == 0) {
            ++at;
            continue;
        }
        insertPiece(all.sliced(start, at - start));
        format = formatFor(all.sliced(at, length).toString());
        cursor.insertBlock(blockFormat, *format);
        at = start = at + length;
    }
    insertPiece(all.sliced(start));
    cursor.endEditBlock();
}

void takeLineBreaks(QTextDocument &document, int from, int to, const QString &text)
{
    QStringList lineBreaks;
    const QStringView all(text);
    for (qsizetype at = 0; at < all.size(); ++at) {
        if (const qsizetype length = lineBreakAt(all, at)) {
            lineBreaks << all.sliced(at, length).toString();
            at += length - 1;
        }
    }
    // Each new paragraph's separator sits before its first character.
    QList<int> separators;
    for (QTextBlock block = document.findBlock(from).next(); block.isValid() && block.position() - 1 < to;
         block = block.next())
        separators << block.position() - 1;
    if (separators.size() != lineBreaks.size())
        return;
    QTextCursor cursor(&document);
    cursor.beginEditBlock();
    for (qsizetype i = 0; i < separators.size(); ++i) {
        cursor.setPosition(separators.at(i));
        cursor.setPosition(i + 1 < separators.size() ? separators.at(i + 1) : to, QTextCursor::KeepAnchor);
        QTextCharFormat format;
        format.setProperty(LineBreakProperty, lineBreaks.at(i));
        cursor.mergeCharFormat(format);
    }
    cursor.endEditBlock();
}

bool breaksParagraph(const QString &text)
{
    return std::any_of(text.cbegin(), text.cend(), endsParagraph);
}

} // namespace FieldText
