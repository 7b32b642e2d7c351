#include "fieldtext.h"

#include "fieldheight.h"
#include "fieldlayout.h"
#include "paragraphbreaks.h"

#include <QHash>
#include <QStyle>
#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextTable>

#include <algorithm>
#include <memory>
#include <optional>
#include <utility>

namespace {

// The breaks that Return and Enter may type: the noncharacters a text from
// elsewhere may end a paragraph with are kept where they stand, never typed.
bool isTypedBreak(const QString &lineBreak)
{
    return lineBreak == u"\n" || lineBreak == u"\r\n" || lineBreak == u"\r"
           || lineBreak == QString(QChar(QChar::ParagraphSeparator));
}

// Reads the break of each paragraph in turn, from the start of the document
// or from any paragraph on: in constant time from the paragraph's block format,
// unless the document's keeper has found that copy astray.
class BreakReader
{
public:
    explicit BreakReader(const QTextDocument &document)
        : m_document(document)
    {
        if (const ParagraphBreaks *keeper = ParagraphBreaks::of(document))
            m_astray = keeper->astray();
    }

    // The break of the paragraph, which starts at the position; the
    // positions asked for must grow from one call to the next.
    const QString &of(const QTextBlock &block, int position)
    {
        while (m_nextAstray < m_astray.size() && m_astray[m_nextAstray] < position)
            ++m_nextAstray;
        if (m_nextAstray < m_astray.size() && m_astray[m_nextAstray] == position) {
            m_recorded = ParagraphBreaks::recordedBreak(block);
            return m_recorded;
        }
        // Paragraphs share a few formats, and neighbours mostly the same.
        const int index = block.blockFormatIndex();
        if (index != m_lastIndex) {
            m_lastIndex = index;
            auto known = std::find_if(m_copied.cbegin(), m_copied.cend(),
                                      [index](const auto &copied) { return copied.first == index; });
            if (known == m_copied.cend()) {
                m_copied.emplace_back(index, ParagraphBreaks::copiedBreak(block));
                known = m_copied.cend() - 1;
            }
            m_last = known - m_copied.cbegin();
        }
        return m_copied[m_last].second;
    }

    // The break the paragraph is written with: its own, or the text's
    // where it came without one.
    const QString &written(const QTextBlock &block, int position)
    {
        const QString &lineBreak = of(block, position);
        return lineBreak.isEmpty() ? own() : lineBreak;
    }

    // The break the text is written with where a paragraph came without
    // one of its own: its first break that can be typed, or a line feed.
    const QString &own()
    {
        if (m_own.isEmpty()) {
            BreakReader reader(m_document);
            QTextBlock block = m_document.begin();
            for (int position = block.length(); (block = block.next()).isValid(); position += block.length()) {
                if (const QString &lineBreak = reader.of(block, position); isTypedBreak(lineBreak)) {
                    m_own = lineBreak;
                    break;
                }
            }
            if (m_own.isEmpty())
                m_own = QStringLiteral("\n");
        }
        return m_own;
    }

private:
    const QTextDocument &m_document;
    // Where the keeper has found paragraphs' copies astray, in order.
    std::vector<int> m_astray;
    std::size_t m_nextAstray = 0;
    QString m_recorded;
    // The break each block format seen holds, and the last one's place.
    std::vector<std::pair<int, QString>> m_copied;
    int m_lastIndex = -1;
    std::size_t m_last = 0;
    QString m_own;
};

// A carriage return ending one paragraph and a line feed ending the next,
// empty one would read again as one break: the line feed is written with a
// carriage return of its own.
bool needsReturn(const QString &lineBreak, QChar before)
{
    return lineBreak.front() == u'\n' && before == u'\r';
}

// Writes the document's raw text from `at` to `to` at `out`, each paragraph
// separator from the one that ends at `next` on, before `block`, as the break
// of the paragraph after it; `start` is where the text being written starts.
// A break of two characters, or one kept apart from the one before, takes one
// more than its separator: there is room at `out` for the run's characters
// and one more for each of its separators. Gives back the end of what it
// wrote.
QChar *writeRun(QChar *out, const QChar *start, const QChar *raw, BreakReader &breaks, QTextBlock block, int next,
                int at, int to)
{
    const auto copy = [&out](const QChar *piece, qsizetype length) {
        std::copy_n(piece, length, out);
        out += length;
    };
    for (; block.isValid(); next += block.length(), block = block.next()) {
        const int separator = next - 1;
        if (separator >= to)
            break;
        copy(raw + at, separator - at);
        const QString &lineBreak = breaks.written(block, next);
        if (needsReturn(lineBreak, out > start ? out[-1] : QChar()))
            *out++ = u'\r';
        copy(lineBreak.constData(), lineBreak.size());
        at = separator + 1;
    }
    copy(raw + at, to - at);
    return out;
}

// The break that Return or Enter makes in the paragraph: the one it begins
// with, or the text's own where that is none a user could type.
QString typedBreak(const QTextBlock &block)
{
    const QTextDocument &document = *block.document();
    QString lineBreak;
    if (block.position() > 0) {
        const ParagraphBreaks *keeper = ParagraphBreaks::of(document);
        lineBreak = keeper ? keeper->lineBreakOf(block) : ParagraphBreaks::copiedBreak(block);
    }
    return isTypedBreak(lineBreak) ? lineBreak : BreakReader(document).own();
}

// Removes the cursor's selection, and gives the paragraph the cursor is then
// in the break its separator records. Where a removal takes the text from a
// paragraph's start through the break after it, by this edit or an earlier
// one of Qt's, Qt keeps the block format of the paragraph the removal ends
// in, and with it that paragraph's break.
void removeSelection(QTextCursor &cursor)
{
    cursor.removeSelectedText();
    const QTextBlock block = cursor.block();
    const QString recorded = ParagraphBreaks::recordedBreak(block);
    if (ParagraphBreaks::copiedBreak(block) != recorded)
        cursor.setBlockFormat(ParagraphBreaks::withBreak(block.blockFormat(), recorded));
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

// True when a paragraph's text keeps within both bounds by its spaces alone,
// as prose does: found without looking at every character, which each key
// typed in a long text would otherwise have read again.
bool spacedWithinBounds(QStringView text)
{
    if (text.size() > FieldText::LongestParagraph)
        return false;
    // Where the run in hand starts: past the last space found.
    qsizetype run = 0;
    while (text.size() - run > FieldText::LongestUnbrokenRun) {
        const qsizetype space = text.lastIndexOf(u' ', run + FieldText::LongestUnbrokenRun - 1);
        if (space < run)
            return false;
        run = space + 1;
    }
    return true;
}

// The characters of a text, from its start, within the bounds on a paragraph's
// length and on a run without a place to break a line.
qsizetype withinOwnBounds(const QString &text)
{
    const qsizetype length = text.size();
    qsizetype paragraph = 0;
    // No line can break between here and the character in hand.
    qsizetype run = 0;
    for (qsizetype at = 0; at < length; ++at) {
        const QChar c = text.at(at);
        if (ParagraphBreaks::endsParagraph(c)) {
            paragraph = run = at + 1;
            continue;
        }
        if (at - paragraph >= FieldText::LongestParagraph)
            return paragraph + FieldText::LongestParagraph;
        if (breaksLine(c)) {
            run = at + 1;
            continue;
        }
        if (at - run >= FieldText::LongestUnbrokenRun) {
            // Only a text without white space for so long is looked at for
            // the other places to break, and only in the run: the search
            // takes memory in proportion to what it reads.
            const qsizetype last = lastLineBreak(text, run, at + 1);
            if (last == run)
                return run + FieldText::LongestUnbrokenRun;
            run = last;
        }
    }
    return length;
}

// Whether the paragraph goes past the bound on a paragraph's length or on
// an unbroken run. A shorter paragraph keeps within both.
bool pastOwnBounds(const QTextBlock &block)
{
    if (block.length() <= FieldText::LongestUnbrokenRun)
        return false;
    const QString text = block.text();
    return !spacedWithinBounds(text) && withinOwnBounds(text) < text.size();
}

// Puts the text in place of the whole of the cursor's document, within the
// cursor's edit block, shown as an opened document shows it: in the field's
// own style, not the style of the paragraph the edit began in, whose margins
// or font the whole text would take on. The style is given to the one empty
// paragraph the removal leaves: given to the text it replaces, it would cost
// a change of every paragraph and run of it, and as many again to undo.
void replaceAll(QTextCursor &cursor, const QString &text)
{
    cursor.select(QTextCursor::Document);
    cursor.removeSelectedText();
    cursor.setBlockFormat(QTextBlockFormat());
    cursor.setBlockCharFormat(QTextCharFormat());
    cursor.setCharFormat(QTextCharFormat());
    FieldText::insert(cursor, text);
}

} // namespace

namespace FieldText {

qsizetype showableLength(const QString &text, const QTextDocument &field)
{
    const qsizetype within = withinOwnBounds(text);
    if (within < text.size())
        return std::min(within, FieldHeight::showableLength(text.first(within), field));
    return FieldHeight::showableLength(text, field);
}

bool showsWhole(const QTextDocument &document)
{
    // The count judges a text before Qt lays it out; Qt's layout, once it
    // has, has the last word.
    const FieldLayout *layout = FieldLayout::of(document);
    return FieldHeight::of(document, pastOwnBounds) <= FieldHeight::Most && !(layout && layout->isPast());
}

qsizetype laidOutLength(const QTextDocument &document)
{
    const FieldLayout *layout = FieldLayout::of(document);
    if (!layout || !layout->isPast())
        return text(document).size();
    return text(document, 0, layout->pastFrom()).size();
}

int cutPosition(const QTextDocument &document, const QString &ending)
{
    const FieldLayout *layout = FieldLayout::of(document);
    if (!layout || !layout->isPast())
        return -1;
    // The text shown is plain: its paragraphs are the document's blocks.
    QTextBlock block = document.findBlock(layout->pastFrom());
    if (!block.isValid())
        return -1;
    // Cut there, the ending alone would take the place of the ending alone.
    if (block.next().isValid() || block.text() != ending)
        return block.position();
    block = block.previous();
    return block.isValid() ? block.position() : -1;
}

void cutText(QTextEdit *field, int position, const QString &ending, bool afterEdit)
{
    QTextDocument *document = field->document();
    QTextCursor cursor(document);
    cursor.setPosition(position);
    cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    if (afterEdit) {
        cursor.joinPreviousEditBlock();
        insert(cursor, ending);
        cursor.endEditBlock();
        return;
    }
    // With nothing to undo, the field keeps nothing to undo; its text stays
    // as unmodified as it was.
    const bool undoable = document->isUndoRedoEnabled();
    const bool modified = document->isModified();
    document->setUndoRedoEnabled(false);
    insert(cursor, ending);
    document->setUndoRedoEnabled(undoable);
    document->setModified(modified);
}

bool showsWhole(const QTextDocument &document, int, int)
{
    // The count kept is brought up to date with each change as it is
    // announced.
    return showsWhole(document);
}

void holdLayoutPastBounds(QTextEdit *field, int narrowestWidth)
{
    QTextDocument *document = field->document();
    // Laid out so that Qt's layout ends whatever the count misses, and
    // judged past the bound by what it laid out.
    FieldLayout::install(*document, FieldHeight::Most);
    // The text's width in the narrowest field: less its frame, a scroll bar
    // and the document's margins.
    const int scrollBar = field->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, field);
    FieldHeight::setNarrowestWidth(*document, narrowestWidth - 2 * field->frameWidth() - scrollBar
                                                  - 2 * document->documentMargin());
    // Counted before the handlers below, and theirs, ask for the count.
    FieldHeight::keep(*document, pastOwnBounds);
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
    QString raw = document.toRawText();
    const int size = int(raw.size());
    from = std::clamp(from, 0, size);
    to = to < 0 ? size : std::clamp(to, from, size);
    BreakReader breaks(document);
    QTextBlock block = document.findBlock(from);
    // The raw text ends each paragraph but the last with its separator, the
    // character before the next paragraph's first.
    int next = block.position() + block.length();
    block = block.next();
    // Breaks of one character go in place of the separators, in the raw text
    // itself, until one takes more room: a text of short lines has as many
    // paragraphs as lines, and a copy of it costs more than reading it.
    QChar *const data = raw.data();
    for (; block.isValid(); next += block.length(), block = block.next()) {
        const int separator = next - 1;
        if (separator >= to)
            break;
        const QString &lineBreak = breaks.written(block, next);
        if (lineBreak.size() != 1 || needsReturn(lineBreak, separator > from ? data[separator - 1] : QChar()))
            break;
        data[separator] = lineBreak.front();
    }
    if (!block.isValid() || next - 1 >= to) {
        if (from == 0) {
            raw.truncate(to);
            return raw;
        }
        return raw.mid(from, to - from);
    }
    // From there on each piece is copied in place after the last.
    QString text(to - from + std::min(to - from, document.blockCount()), Qt::Uninitialized);
    QChar *const start = text.data();
    text.truncate(writeRun(start, start, data, breaks, block, next, from, to) - start);
    return text;
}

QString textWithInsert(const QTextCursor &cursor, const QString &inserted)
{
    if (cursor.hasComplexSelection())
        return QString();
    const QTextDocument &document = *cursor.document();
    const QString before = text(document, 0, cursor.selectionStart());
    const QString after = text(document, cursor.selectionEnd());
    // Where the pieces meet, a carriage return that ends one and a line feed
    // that starts the next are two breaks in the field, and written so.
    QString whole;
    whole.reserve(before.size() + inserted.size() + after.size() + 2);
    const auto append = [&whole](const QString &piece) {
        if (!piece.isEmpty() && !whole.isEmpty() && needsReturn(piece, whole.back()))
            whole += u'\r';
        whole += piece;
    };
    append(before);
    append(inserted);
    append(after);
    return whole;
}

QString selectedText(const QTextCursor &selection)
{
    const QTextDocument &document = *selection.document();
    const QTextTable *table = selection.hasComplexSelection() ? selection.currentTable() : nullptr;
    if (!table)
        return text(document, selection.selectionStart(), selection.selectionEnd());
    int firstRow = 0;
    int rows = 0;
    int firstColumn = 0;
    int columns = 0;
    selection.selectedTableCells(&firstRow, &rows, &firstColumn, &columns);
    // The cells Qt highlights, and empties on a cut, are those at each place
    // of the rectangle: a cell that spans several is taken once, and each in
    // the document's order, which is the order of the rows they begin in.
    std::vector<QTextTableCell> cells;
    for (int row = firstRow; row < firstRow + rows; ++row) {
        for (int column = firstColumn; column < firstColumn + columns; ++column) {
            const QTextTableCell cell = table->cellAt(row, column);
            const bool metFirst =
                row == std::max(cell.row(), firstRow) && column == std::max(cell.column(), firstColumn);
            if (cell.isValid() && metFirst)
                cells.push_back(cell);
        }
    }
    std::sort(cells.begin(), cells.end(), [](const QTextTableCell &one, const QTextTableCell &other) {
        return one.firstPosition() < other.firstPosition();
    });
    // Each cell after the first comes after the break that begins it, as it
    // does where a copy runs from one cell into the next.
    const auto startOf = [&cells](const QTextTableCell &cell) {
        return &cell == &cells.front() ? cell.firstPosition() : cell.firstPosition() - 1;
    };
    qsizetype length = 0;
    for (const QTextTableCell &cell : cells)
        length += cell.lastPosition() - startOf(cell);
    const QString raw = document.toRawText();
    BreakReader breaks(document);
    QString selected(2 * length, Qt::Uninitialized);
    QChar *const start = selected.data();
    QChar *out = start;
    for (const QTextTableCell &cell : cells) {
        const int from = startOf(cell);
        const QTextBlock block = document.findBlock(from);
        out = writeRun(out, start, raw.constData(), breaks, block.next(), block.position() + block.length(), from,
                       cell.lastPosition());
    }
    selected.truncate(out - start);
    return selected;
}

QString withLineFeeds(const QString &text)
{
    QString plain;
    plain.reserve(text.size());
    const QStringView all(text);
    for (qsizetype at = 0; at < all.size(); ++at) {
        if (const qsizetype length = ParagraphBreaks::lineBreakAt(all, at)) {
            plain += u'\n';
            at += length - 1;
        } else if (all[at] == QChar::LineSeparator) {
            plain += u'\n';
        } else {
            plain += all[at];
        }
    }
    return plain;
}

void setText(QTextEdit *field, const QString &text, bool afterEdit)
{
    QTextDocument *document = field->document();
    ParagraphBreaks &keeper = ParagraphBreaks::attach(document);
    QTextCursor cursor(document);
    if (afterEdit) {
        cursor.joinPreviousEditBlock();
        replaceAll(cursor, text);
        cursor.endEditBlock();
        keeper.trustChanges();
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
    keeper.trustChanges();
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

void replaceText(QTextEdit *field, const QString &text)
{
    QTextDocument *document = field->document();
    ParagraphBreaks &keeper = ParagraphBreaks::attach(document);
    QTextCursor cursor(document);
    cursor.beginEditBlock();
    replaceAll(cursor, text);
    cursor.endEditBlock();
    keeper.trustChanges();
}

void insert(QTextCursor &cursor, const QString &text)
{
    ParagraphBreaks &keeper = ParagraphBreaks::attach(cursor.document());
    // Compared now, what this edit changes is all its own.
    keeper.settle();
    const QStringView all(text);
    cursor.beginEditBlock();
    removeSelection(cursor);
    const QTextBlockFormat blockFormat = cursor.blockFormat();
    QTextCharFormat charFormat = cursor.charFormat();
    // One pair of formats for each kind of line break met, made once: a
    // long text has as many paragraphs as lines.
    QHash<QString, std::pair<QTextBlockFormat, QTextCharFormat>> formats;
    const auto formatsFor = [&](const QString &lineBreak) {
        auto found = formats.find(lineBreak);
        if (found == formats.end())
            found = formats.insert(lineBreak, {ParagraphBreaks::withBreak(blockFormat, lineBreak),
                                               ParagraphBreaks::separatorWithBreak(charFormat, lineBreak)});
        return *found;
    };
    // Text before the first break goes in as typed text would; text after a
    // break takes the same format, without the break.
    charFormat = ParagraphBreaks::separatorWithBreak(charFormat, QString());
    bool broken = false;
    const auto insertPiece = [&](QStringView piece) {
        if (piece.isEmpty())
            return;
        if (broken)
            cursor.insertText(piece.toString(), charFormat);
        else
            cursor.insertText(piece.toString());
    };
    qsizetype start = 0;
    for (qsizetype at = 0; at < all.size();) {
        const qsizetype length = ParagraphBreaks::lineBreakAt(all, at);
        if (length == 0) {
            ++at;
            continue;
        }
        insertPiece(all.sliced(start, at - start));
        const auto &[paragraph, separator] = formatsFor(all.sliced(at, length).toString());
        cursor.insertBlock(paragraph, separator);
        broken = true;
        at = start = at + length;
    }
    insertPiece(all.sliced(start));
    cursor.endEditBlock();
    // Announced at once unless this is part of a larger edit, the change
    // wrote each of its breaks in both places.
    keeper.trustChanges();
}

void insertParagraph(QTextCursor &cursor)
{
    cursor.beginEditBlock();
    removeSelection(cursor);
    insert(cursor, typedBreak(cursor.block()));
    cursor.endEditBlock();
}

bool breaksParagraph(const QString &text)
{
    return std::any_of(text.cbegin(), text.cend(), ParagraphBreaks::endsParagraph);
}

} // namespace FieldText
