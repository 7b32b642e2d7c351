#include "fieldtext.h"

#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextDocument>
#include <QTextEdit>

#include <memory>
#include <optional>

namespace {

// The characters that start a new paragraph of a text field's document.
bool endsParagraph(QChar c)
{
    return c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QChar::ParagraphSeparator;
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
            // The plain text holds a space for each no-break space, and ends
            // a paragraph at each line separator.
            QString text = block.text();
            text.replace(QChar::Nbsp, QLatin1Char(' ')).replace(QChar::LineSeparator, QLatin1Char('\n'));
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

} // namespace FieldText
