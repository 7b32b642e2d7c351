#include "tablenesting.h"

#include "fragmentdocument.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

namespace {

bool isTable(const QTextFrame *frame)
{
    return qobject_cast<const QTextTable *>(frame) != nullptr;
}

// Where the document's tables lie that are nested more than `room` deep and
// lie in none such: the position of their first and last character, the last
// table first. The frames are walked without recursion, for frames within
// frames may nest as deep as the data asks.
std::vector<std::pair<int, int>> tablesDeeperThan(const QTextDocument &document, int room)
{
    std::vector<std::pair<int, int>> deep;
    std::vector<std::pair<const QTextFrame *, int>> pending{{document.rootFrame(), 0}};
    while (!pending.empty()) {
        const auto [frame, depth] = pending.back();
        pending.pop_back();
        for (const QTextFrame *child : frame->childFrames()) {
            const int childDepth = depth + isTable(child);
            if (childDepth > room)
                deep.emplace_back(child->firstPosition(), child->lastPosition());
            else
                pending.emplace_back(child, childDepth);
        }
    }
    std::sort(deep.begin(), deep.end(), std::greater<>());
    return deep;
}

// The characters with which Qt's documents mark where a frame or a cell of a
// table starts and where a frame ends.
bool isFrameMark(QChar c)
{
    return c == QChar(0xFDD0) || c == QChar(0xFDD1);
}

struct Paragraph
{
    QTextBlockFormat format;
    QTextCharFormat charFormat;
    std::vector<std::pair<QString, QTextCharFormat>> runs;
};

// Puts the paragraphs of the table from `first` to `last`, those of the
// tables within it included, in its place, one after another as a reader
// meets them, but for those that only held a cell open. The text after the
// table stays a paragraph of its own.
void makeParagraphs(QTextDocument &document, int first, int last)
{
    std::vector<Paragraph> paragraphs;
    for (QTextBlock block = document.findBlock(first); block.isValid() && block.position() <= last;
         block = block.next()) {
        if (TableNesting::onlyHoldsCellOpen(block))
            continue;
        // The items of a list go back into their list, which outlives them.
        Paragraph paragraph{block.blockFormat(), block.charFormat(), {}};
        for (auto run = block.begin(); !run.atEnd(); ++run)
            paragraph.runs.emplace_back(run.fragment().text(), run.fragment().charFormat());
        paragraphs.push_back(std::move(paragraph));
    }
    const QTextBlock after = document.findBlock(last + 1);
    const QTextBlockFormat afterFormat = after.blockFormat();
    const QTextCharFormat afterCharFormat = after.charFormat();

    // Taking out the table's characters, from the one that starts it to the
    // one that ends it, joins the text before it and the text after it.
    QTextCursor cursor(&document);
    cursor.setPosition(first - 1);
    cursor.setPosition(last + 1, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    for (const Paragraph &paragraph : paragraphs) {
        cursor.insertBlock(paragraph.format, paragraph.charFormat);
        for (const auto &[text, format] : paragraph.runs)
            cursor.insertText(text, format);
    }
    cursor.insertBlock(afterFormat, afterCharFormat);
}

} // namespace

// Whether the paragraph only held a cell open: Qt gives each cell a paragraph
// to start with and one after each table in it, and leaves them empty where
// the cell has nothing for them. Such a paragraph lies at the start or end of
// a cell or next to a table, and shows nothing: it is empty, holds no rule
// and is no item of a list. An empty paragraph elsewhere in a cell was made
// for itself, as was a rule or a list item anywhere.
bool TableNesting::onlyHoldsCellOpen(const QTextBlock &block)
{
    const QTextDocument &document = *block.document();
    if (block.length() > 1 || block.textList()
        || block.blockFormat().hasProperty(QTextFormat::BlockTrailingHorizontalRulerWidth))
        return false;
    // Each paragraph starts after a mark: a paragraph separator, or the
    // mark of the start of a cell or of the end of a table.
    const int next = block.position() + block.length() - 1;
    return isFrameMark(document.characterAt(block.position() - 1)) || isFrameMark(document.characterAt(next));
}

int TableNesting::tablesAround(const QTextCursor &at)
{
    QTextCursor start(at.document());
    start.setPosition(at.selectionStart());
    int depth = 0;
    for (const QTextFrame *frame = start.currentFrame(); frame; frame = frame->parentFrame())
        depth += isTable(frame);
    return depth;
}

QTextDocumentFragment TableNesting::fitted(const QTextDocumentFragment &fragment, const QTextCursor &at)
{
    // Most fragments hold no table too deep, which their own document tells.
    const int room = std::max(0, Deepest - tablesAround(at));
    const QTextDocument *const own = FragmentDocument::of(fragment);
    if (!own || tablesDeeperThan(*own, room).empty())
        return fragment;
    QTextDocument document;
    document.setUndoRedoEnabled(false);
    QTextCursor(&document).insertFragment(fragment);
    const auto deep = tablesDeeperThan(document, room);
    // The last first, so that each leaves the places of those before it.
    for (const auto &[first, last] : deep)
        makeParagraphs(document, first, last);
    return QTextDocumentFragment(&document);
}
