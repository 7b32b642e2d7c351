#include "spellhighlighter.h"

#include "spellchecker.h"

#include <QAbstractTextDocumentLayout>
#include <QCoreApplication>
#include <QGlyphRun>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextFrame>
#include <QTextLayout>
#include <QTextTable>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <utility>

namespace {

// Numbers, codes and the like are not words to look up.
bool isCheckedWord(QStringView word)
{
    bool letter = false;
    for (const QChar c : word) {
        if (c.isDigit())
            return false;
        letter = letter || c.isLetter();
    }
    return letter;
}

// The invisible characters that only steer which way text runs. The word
// finder takes one that follows a letter, or stands between letters, into the
// word, as it does joiners; no dictionary spells a word with one.
bool isDirectionMark(QChar c)
{
    const char16_t code = c.unicode();
    return code == u'\u200E' || code == u'\u200F' || (code >= u'\u202A' && code <= u'\u202E')
           || (code >= u'\u2066' && code <= u'\u2069');
}

// The word as a dictionary spells it.
QString spelling(QStringView word)
{
    QString letters = word.toString();
    letters.removeIf(isDirectionMark);
    return letters;
}

// The unknown words among the first `length` characters of the text; a word
// cut off there is not judged. A word is looked up without its direction
// marks, and its mark leaves out those at its ends.
QList<SpellHighlighter::Mark> unknownWords(const SpellChecker &checker, const QString &text, int length)
{
    QList<SpellHighlighter::Mark> marks;
    const bool cut = length < text.size();
    QTextBoundaryFinder words(QTextBoundaryFinder::Word, text.constData(), length);
    qsizetype start = -1;
    for (qsizetype at = 0; at >= 0; at = words.toNextBoundary()) {
        const QTextBoundaryFinder::BoundaryReasons reasons = words.boundaryReasons();
        if (start >= 0 && reasons.testFlag(QTextBoundaryFinder::EndOfItem)) {
            qsizetype first = start;
            qsizetype end = at;
            while (first < end && isDirectionMark(text.at(first)))
                ++first;
            while (end > first && isDirectionMark(text.at(end - 1)))
                --end;
            const QStringView word = QStringView(text).sliced(first, end - first);
            if (!(cut && at == length) && isCheckedWord(word) && !checker.isCorrect(spelling(word)))
                marks.append({int(first), int(end - first)});
            start = -1;
        }
        if (reasons.testFlag(QTextBoundaryFinder::StartOfItem))
            start = at;
    }
    return marks;
}

// A paragraph's marks, kept with the paragraph, so that Qt drops them with it.
class ParagraphMarks final : public QTextBlockUserData
{
public:
    explicit ParagraphMarks(QList<SpellHighlighter::Mark> marks) : words(std::move(marks)) {}

    const QList<SpellHighlighter::Mark> words;
};

// The font a paragraph's text is drawn in at the offset.
QFont fontAt(const QTextBlock &paragraph, int offset)
{
    const QFont base = paragraph.document()->defaultFont();
    const int at = paragraph.position() + offset;
    for (auto piece = paragraph.begin(); !piece.atEnd(); ++piece) {
        if (const QTextFragment fragment = piece.fragment(); fragment.contains(at))
            return fragment.charFormat().font().resolve(base);
    }
    return base;
}

// The smallest radius of a wave, which a font with little room under its
// baseline still gets.
constexpr qreal SmallestWaveRadius = 1;
// How far below the bottom of its line a wave may reach: it is drawn in a band
// under the baseline twice its radius and two pixels deep, and one of a
// larger radius leaves at most a pixel of that band below the font's descent.
constexpr qreal WaveBelowLine = 2 * SmallestWaveRadius + 2;

// A wave under the text from `left` to `right` on the baseline, sized to the
// font as Qt sizes the spell-check underline it draws.
void drawWave(QPainter &painter, const QFont &font, qreal left, qreal right, qreal baseline)
{
    const QFontMetricsF metrics(font);
    const qreal room = std::max(qreal(1), metrics.descent() - 1);
    const qreal height = std::min(std::max(metrics.underlinePos(), metrics.lineWidth()), room / 2);
    const qreal radius = std::floor(std::max(SmallestWaveRadius, height) * 2) / 2;
    const qreal halfPeriod = std::max(qreal(2), radius * qreal(1.61803399));
    const qreal middle = baseline + 1 + radius;
    QPainterPath wave(QPointF(left, middle));
    qreal peak = -radius;
    for (qreal x = left; x < right; x += halfPeriod, peak = -peak)
        wave.quadTo(x + halfPeriod / 2, middle + peak, x + halfPeriod, middle);
    painter.save();
    painter.setClipRect(QRectF(left, baseline, right - left, 2 * radius + 2), Qt::IntersectClip);
    painter.setPen(QPen(Qt::red, metrics.lineWidth(), Qt::SolidLine, Qt::SquareCap));
    painter.drawPath(wave);
    painter.restore();
}

// Where a line shows the characters from `start` up to `end`, as spans
// across it, left to right. A place between characters cannot tell it: where
// the text changes direction, and at the line's end, the caret's place there
// belongs to one neighbour, which need not be the word's. Runs of one
// direction or font that meet show as one span.
QList<std::pair<qreal, qreal>> spansOf(const QTextLine &line, int start, int end)
{
    QList<std::pair<qreal, qreal>> runs;
    for (const QGlyphRun &run : line.glyphRuns(start, end - start)) {
        const QRectF place = run.boundingRect();
        runs.append({place.left(), place.right()});
    }
    std::sort(runs.begin(), runs.end());
    QList<std::pair<qreal, qreal>> spans;
    for (const auto &run : runs) {
        // Less than a pixel between them is where one run ends and the next
        // starts, not a gap.
        if (!spans.isEmpty() && run.first < spans.last().second + 1)
            spans.last().second = std::max(spans.last().second, run.second);
        else
            spans.append(run);
    }
    return spans;
}

} // namespace

// Where the paragraphs of a text lie. A paragraph's layout places it in its
// frame: in a table's cell it starts at the cell's corner, and a table's cells
// sit side by side. A frame's own paragraphs and the frames among them, those
// of the text's own frame, of a table's cell or of another frame, make its
// flow: they come one under the other, but for the frames that float beside
// them, and for a paragraph right after a frame, which Qt puts beside the
// frame's last line, where the caret after the frame goes. A paragraph's
// place, where its layout puts it as high as its lines are tall (the place
// the document's layout answers for it), is where the flow goes on from; its
// lines may lie lower: Qt moves a line that finds no room beside a floating
// frame under the frame, and keeps the lines of a paragraph it only moves, or
// of an empty one after a table, where they were. A table's rows come one
// under the other, and the places of a row's cells' paragraphs lie between
// its top and the next row's. A text with no table or other frame, as a
// plain text, is its own frame's flow alone, and needs nothing more than the
// layouts. It holds while the text is not changed, as through a share of the
// checking or a drawing.
class SpellHighlighter::Placement
{
public:
    // A frame's own paragraphs from the first to the last. The layouts of
    // those of a cell or a frame all place them from the same corner.
    struct Flow
    {
        const QTextFrame *frame;
        QTextBlock first;
        QTextBlock last;
        // Where the layouts place the paragraphs from, in the document.
        QPointF corner;
        bool holdsFrames;
    };
    // Given a paragraph and where its layout puts the corner its lines are
    // placed from, in the document.
    using Visit = std::function<void(const QTextBlock &, const QPointF &)>;

    explicit Placement(const QTextDocument *document)
        : m_document(document), m_framed(!document->rootFrame()->childFrames().isEmpty()),
          m_text{document->rootFrame(), document->begin(), document->lastBlock(), QPointF(), m_framed}
    {
    }

    // The flow of the text's own frame.
    const Flow &text() const { return m_text; }

    // True for a paragraph of the flow that lies below every paragraph and
    // frame of the flow before it, other than a floating frame, and above
    // every one after it.
    bool flows(const Flow &flow, const QTextBlock &paragraph) const
    {
        return !flow.holdsFrames
               || (!frameHolding(flow, paragraph)
                   && (paragraph == flow.first || !frameHolding(flow, paragraph.previous())));
    }

    // The paragraph that flows after the one given, past any frame between,
    // or none at the flow's end.
    QTextBlock nextFlowing(const Flow &flow, const QTextBlock &paragraph) const
    {
        return flowingFrom(flow, paragraph.next());
    }

    // The first paragraph that flows from the one given on, past any frame
    // between, or none at the flow's end.
    QTextBlock flowingFrom(const Flow &flow, QTextBlock paragraph) const
    {
        const QTextBlock end = flow.last.next();
        while (paragraph.isValid() && paragraph != end) {
            if (const QTextFrame *frame = frameHolding(flow, paragraph))
                paragraph = after(frame);
            else if (flows(flow, paragraph))
                return paragraph;
            else
                paragraph = paragraph.next();
        }
        return {};
    }

    // The paragraph that flows before the one given, past any frame between,
    // or none at the flow's start.
    QTextBlock previousFlowing(const Flow &flow, QTextBlock paragraph) const
    {
        while (paragraph.isValid() && paragraph != flow.first) {
            paragraph = paragraph.previous();
            if (const QTextFrame *frame = frameHolding(flow, paragraph))
                paragraph = m_document->findBlock(frame->firstPosition());
            else if (flows(flow, paragraph))
                return paragraph;
        }
        return {};
    }

    // Where the paragraph's layout puts the corner its lines are placed from,
    // in the document. Qt answers it for a paragraph in a frame with the
    // frames' places added, once it has laid the text out as far as it; the
    // text's own frame is at the document's corner.
    QPointF origin(const QTextBlock &paragraph, const QTextLayout *layout) const
    {
        if (!m_framed || m_document->frameAt(paragraph.position()) == m_text.frame)
            return layout->position();
        return m_document->documentLayout()->blockBoundingRect(paragraph).topLeft();
    }

    // Visits the paragraphs of the flow that Qt has laid out and that may
    // cross the area, and those of the frames among them, in the order of the
    // text: from the first paragraph given, the first that flows and whose
    // lines reach down to the area's top, or none past the flow's end, up to
    // the first that flows and whose place starts below the area. The frames
    // before that first paragraph lie above it, so above the area if it
    // starts there; but those that float beside the paragraphs may reach
    // down any way, and the lines of the paragraphs after one may lie under
    // it, so the paragraphs are visited from the first such frame on that
    // reaches the area, or the first paragraphs after which do. Answers the
    // bottom of the lowest place it visited.
    qreal forEachFrom(const Flow &flow, QTextBlock paragraph, const QRectF &area, const Visit &visit) const
    {
        if (flow.holdsFrames) {
            const QTextLayout *layout = paragraph.isValid() ? paragraph.layout() : nullptr;
            if (!layout || layout->lineCount() == 0 || lines(flow, paragraph).top() > area.top())
                paragraph = firstOfFramesBefore(flow, paragraph);
            const QList<QTextFrame *> frames = flow.frame->childFrames();
            const int to = paragraph.isValid() ? paragraph.position() : flow.last.position() + 1;
            const auto first = std::lower_bound(frames.cbegin(), frames.cend(), flow.first.position(),
                                                [](const QTextFrame *frame, int position) {
                                                    return frame->lastPosition() < position;
                                                });
            auto end = std::find_if(first, frames.cend(), [to](const QTextFrame *frame) {
                return frame->lastPosition() >= to;
            });
            // A paragraph that finds no room beside a floating frame has its
            // lines moved under it; Qt may then move the paragraph alone,
            // and the ones after it follow its place, not its lines.
            const auto reaching = std::find_if(first, end, [&](QTextFrame *frame) {
                if (!floats(frame))
                    return false;
                if (m_document->documentLayout()->frameBoundingRect(frame).bottom() >= area.top())
                    return true;
                const auto reachesTheArea = [&](const QTextBlock &paragraph) {
                    return paragraph.isValid() && paragraph.layout()->lineCount() > 0
                           && lines(flow, paragraph).bottom() >= area.top();
                };
                return reachesTheArea(after(frame)) || reachesTheArea(flowingFrom(flow, after(frame)));
            });
            if (reaching != end) {
                paragraph = after(*reaching);
                end = std::next(reaching);
            }
            for (auto frame = first; frame != end; ++frame) {
                if (floats(*frame))
                    forEachIn(*frame, area, visit);
            }
        }
        qreal lowest = -std::numeric_limits<qreal>::infinity();
        const QTextBlock end = flow.last.next();
        while (paragraph.isValid() && paragraph != end) {
            if (const QTextFrame *frame = frameHolding(flow, paragraph)) {
                forEachIn(frame, area, visit);
                paragraph = after(frame);
                continue;
            }
            const QTextLayout *layout = paragraph.layout();
            const bool flowing = flows(flow, paragraph);
            if (layout->lineCount() == 0) {
                if (flowing)
                    break;
            } else {
                const QPointF origin = layout->position() + flow.corner;
                const QRectF lines = layout->boundingRect();
                lowest = std::max(lowest, origin.y() + lines.height());
                if (origin.y() + lines.top() <= area.bottom())
                    visit(paragraph, origin);
                else if (flowing && origin.y() > area.bottom())
                    break;
            }
            paragraph = paragraph.next();
        }
        return lowest;
    }

private:
    // The frame of the flow's own that holds the paragraph, or none for a
    // paragraph of the flow.
    QTextFrame *frameHolding(const Flow &flow, const QTextBlock &paragraph) const
    {
        if (!flow.holdsFrames)
            return nullptr;
        QTextFrame *frame = m_document->frameAt(paragraph.position());
        if (frame == flow.frame)
            return nullptr;
        while (frame->parentFrame() != flow.frame)
            frame = frame->parentFrame();
        return frame;
    }

    // The paragraph right after the frame, which Qt keeps in the frame's
    // own flow.
    QTextBlock after(const QTextFrame *frame) const { return m_document->findBlock(frame->lastPosition() + 1); }

    // The flow of a frame's own paragraphs from the first to the last given.
    Flow flowOf(const QTextFrame *frame, const QTextBlock &first, const QTextBlock &last) const
    {
        const QList<QTextFrame *> frames = frame->childFrames();
        const auto next = std::lower_bound(frames.cbegin(), frames.cend(), first.position(),
                                           [](const QTextFrame *frame, int position) {
                                               return frame->lastPosition() < position;
                                           });
        return {frame, first, last, origin(first, first.layout()) - first.layout()->position(),
                next != frames.cend() && (*next)->firstPosition() <= last.position()};
    }

    // Where the lines of a paragraph of the flow lie in the document.
    static QRectF lines(const Flow &flow, const QTextBlock &paragraph)
    {
        const QTextLayout *layout = paragraph.layout();
        return layout->boundingRect().translated(layout->position() + flow.corner);
    }

    static bool floats(const QTextFrame *frame)
    {
        return frame->frameFormat().position() != QTextFrameFormat::InFlow;
    }

    // The first paragraph of the frames and paragraphs of the flow that do
    // not flow right before the one given, or before the flow's end if none
    // is given; the one given if none come right before it.
    QTextBlock firstOfFramesBefore(const Flow &flow, const QTextBlock &paragraph) const
    {
        QTextBlock first = paragraph;
        QTextBlock before = !paragraph.isValid() ? flow.last : paragraph != flow.first ? paragraph.previous()
                                                                                        : QTextBlock();
        while (before.isValid() && !flows(flow, before)) {
            const QTextFrame *frame = frameHolding(flow, before);
            first = frame ? m_document->findBlock(frame->firstPosition()) : before;
            before = first != flow.first ? first.previous() : QTextBlock();
        }
        return first;
    }

    // The first paragraph of the flow that flows and whose lines reach down
    // to the height, or none. A paragraph's number names the first that flows
    // from it on, and those lie in order of their numbers.
    QTextBlock firstReaching(const Flow &flow, qreal height) const
    {
        int low = flow.first.blockNumber();
        int high = flow.last.blockNumber() + 1;
        while (low < high) {
            const int middle = low + (high - low) / 2;
            const QTextBlock paragraph = flowingFrom(flow, m_document->findBlockByNumber(middle));
            if (paragraph.isValid() && lines(flow, paragraph).bottom() < height)
                low = paragraph.blockNumber() + 1;
            else
                high = middle;
        }
        return flowingFrom(flow, m_document->findBlockByNumber(low));
    }

    // Visits the paragraphs of a frame of a flow that may cross the area, as
    // forEachFrom does; a frame that Qt has not laid out is not shown yet. Qt
    // lays out a frame whole.
    void forEachIn(const QTextFrame *frame, const QRectF &area, const Visit &visit) const
    {
        const QTextBlock first = m_document->findBlock(frame->firstPosition());
        if (first.layout()->lineCount() == 0)
            return;
        if (const auto *table = qobject_cast<const QTextTable *>(frame)) {
            forEachInTable(table, area, visit);
        } else {
            const Flow flow = flowOf(frame, first, m_document->findBlock(frame->lastPosition()));
            forEachFrom(flow, firstReaching(flow, area.top()), area, visit);
        }
    }

    // Visits the cells of the rows that may cross the area, each cell as a
    // flow, in the order of the text: a cell comes after those of the rows
    // above it and of its row before it. The lines of a cell that starts in a
    // row lie below the row's top, so the rows above the last row whose first
    // cell's lines start above the area end above it; and the lines of the
    // cells that end above a row lie above its top, so once those reach below
    // the area, the rows from there on start below it. Qt finds a cell's row
    // and column, and the cell of a place in the text, by a search through
    // the table's cells, but the cell at a row and column on a grid: the
    // cells are told apart on the grid, and only those with paragraphs to
    // visit, and one a row for its top, are placed.
    void forEachInTable(const QTextTable *table, const QRectF &area, const Visit &visit) const
    {
        const int rows = table->rows();
        const int columns = table->columns();
        if (rows == 0 || columns == 0)
            return;
        // The cells that reach the row, each once, in order, and for each
        // whether it starts in a row above, up to one that the caller takes
        // no more after.
        const auto forEachCellIn = [&](int row, const auto &take) {
            for (int column = 0; column < columns;) {
                const QTextTableCell cell = table->cellAt(row, column);
                if (!take(cell, column, row > 0 && table->cellAt(row - 1, column) == cell))
                    return;
                while (++column < columns && table->cellAt(row, column) == cell) {
                }
            }
        };
        const auto firstOf = [&](const QTextTableCell &cell) { return m_document->findBlock(cell.firstPosition()); };
        const auto bottomOf = [&](const QTextBlock &paragraph) {
            return origin(paragraph, paragraph.layout()).y() + paragraph.layout()->boundingRect().height();
        };
        // The top of the place of the first cell that starts in the row;
        // none for a row all under cells that reach down from above.
        const auto topOf = [&](int row) {
            std::optional<qreal> top;
            forEachCellIn(row, [&](const QTextTableCell &cell, int, bool fromAbove) {
                if (fromAbove)
                    return true;
                const QTextBlock first = firstOf(cell);
                top = origin(first, first.layout()).y();
                return false;
            });
            return top;
        };
        // The last row whose top lies above the area, or the first row. Rows
        // are often of one height, so the first guesses take the row's number
        // from the heights of the rows between those known; the rest halve
        // the rows left.
        int first = 0;
        qreal firstTop = topOf(0).value_or(area.top());
        int past = rows;
        std::optional<qreal> pastTop;
        for (int guesses = 0; firstTop < area.top() && past - first > 1; ++guesses) {
            int middle = guesses == 0 ? past - 1 : first + (past - first) / 2;
            if (guesses < 4 && pastTop && *pastTop > firstTop) {
                const qreal share = (area.top() - firstTop) / (*pastTop - firstTop);
                middle = std::clamp(first + int(share * (past - first)), first + 1, past - 1);
            }
            const std::optional<qreal> top = topOf(middle);
            if (top && *top < area.top()) {
                first = middle;
                firstTop = *top;
            } else {
                past = middle;
                pastTop = top;
            }
        }
        // The first paragraph of the cell that comes after the one that
        // starts at the row and column, or of the text after the table.
        const auto paragraphAfter = [&](int row, int column) {
            for (++column; row < rows; ++row, column = 0) {
                for (; column < columns; ++column) {
                    const QTextTableCell cell = table->cellAt(row, column);
                    if ((row == 0 || table->cellAt(row - 1, column) != cell)
                        && (column == 0 || table->cellAt(row, column - 1) != cell))
                        return firstOf(cell);
                }
            }
            return after(table);
        };
        // As far as the lines of the cells visited tell, the top of each row
        // below them.
        std::map<int, qreal> floors;
        const auto raiseFloor = [&](int row, qreal height) {
            auto floor = floors.try_emplace(row, height).first;
            floor->second = std::max(floor->second, height);
        };
        // A cell of one paragraph with no marks has nothing to visit, and is
        // placed only for the top of the row below it; answers whether it was
        // visited.
        const auto visitCell = [&](const QTextTableCell &cell, int row, int column) {
            const QTextBlock paragraph = firstOf(cell);
            const QTextBlock last = paragraphAfter(row, column).previous();
            if (paragraph == last && marks(paragraph).isEmpty())
                return false;
            const Flow flow = flowOf(table, paragraph, last);
            raiseFloor(row + std::max(1, cell.rowSpan()),
                       forEachFrom(flow, firstReaching(flow, area.top()), area, visit));
            return true;
        };
        QList<QTextTableCell> fromAbove;
        forEachCellIn(first, [&](const QTextTableCell &cell, int, bool above) {
            if (above)
                fromAbove.append(cell);
            return true;
        });
        std::sort(fromAbove.begin(), fromAbove.end(), [](const QTextTableCell &one, const QTextTableCell &other) {
            return one.firstPosition() < other.firstPosition();
        });
        for (const QTextTableCell &cell : fromAbove)
            visitCell(cell, cell.row(), cell.column());
        qreal floor = -std::numeric_limits<qreal>::infinity();
        for (int row = first; row < rows; ++row) {
            for (auto known = floors.begin(); known != floors.end() && known->first <= row; known = floors.erase(known))
                floor = std::max(floor, known->second);
            if (floor > area.bottom())
                break;
            QTextTableCell unplacedEnding;
            forEachCellIn(row, [&](const QTextTableCell &cell, int column, bool above) {
                if (!above && !visitCell(cell, row, column) && !unplacedEnding.isValid()
                    && (row + 1 == rows || table->cellAt(row + 1, column) != cell))
                    unplacedEnding = cell;
                return true;
            });
            if (unplacedEnding.isValid() && !floors.contains(row + 1))
                raiseFloor(row + 1, bottomOf(firstOf(unplacedEnding)));
        }
    }

    const QTextDocument *m_document;
    bool m_framed;
    Flow m_text;
};

SpellHighlighter::SpellHighlighter(QTextEdit *field, std::shared_ptr<const SpellChecker> checker)
    : QObject(field), m_field(field), m_fieldObject(field), m_viewport(field->viewport()),
      m_checker(std::move(checker)), m_readOnly(field->isReadOnly())
{
    QTextDocument *document = field->document();
    connect(document, &QTextDocument::contentsChange, this, &SpellHighlighter::checkChange);
    field->installEventFilter(this);
    field->viewport()->installEventFilter(this);
    if (!document->isEmpty() && !m_readOnly)
        checkAllAnew();
}

SpellHighlighter *SpellHighlighter::of(const QTextEdit *field)
{
    return field ? field->findChild<SpellHighlighter *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

QList<SpellHighlighter::Mark> SpellHighlighter::marks(const QTextBlock &paragraph)
{
    const auto *kept = dynamic_cast<const ParagraphMarks *>(paragraph.userData());
    return kept ? kept->words : QList<Mark>();
}

QList<SpellHighlighter::Mark> SpellHighlighter::marksInView() const
{
    QList<Mark> shown;
    if (m_readOnly || !m_field->isVisible())
        return shown;
    const QRect view = m_field->viewport()->rect().translated(scrolled());
    forEachMarkIn(view, [&shown](const QTextBlock &paragraph, const QPointF &, const Mark &mark, const QTextLine &) {
        const Mark inDocument{paragraph.position() + mark.start, mark.length};
        if (shown.isEmpty() || shown.constLast() != inDocument)
            shown.append(inDocument);
    });
    return shown;
}

bool SpellHighlighter::hasPendingParagraphs() const
{
    return m_pending;
}

void SpellHighlighter::checkChange(int from, int removed, int added)
{
    // The paragraphs that wait keep their place in the text.
    if (from + removed <= m_pendingFrom && from < m_pendingFrom)
        m_pendingFrom += added - removed;
    else if (from <= m_pendingFrom)
        m_pendingFrom = from;
    m_edited = true;
    if (m_readOnly)
        return;
    if (!m_shareOpen)
        openShare();
    const QTextDocument *document = m_field->document();
    const Placement placement(document);
    const QTextBlock last = document->findBlock(from + added + (removed > 0 ? 1 : 0));
    // The paragraph typed in is marked at once; once one waits, the edit's
    // paragraphs after it wait as well, to be checked in order.
    bool first = true;
    bool waiting = false;
    for (QTextBlock paragraph = document->findBlock(from); paragraph.isValid(); paragraph = paragraph.next()) {
        if (!waiting && (first || shareHolds(paragraph))) {
            check(paragraph, placement);
        } else {
            if (!waiting && (!m_pending || paragraph.position() < m_pendingFrom))
                m_pendingFrom = paragraph.position();
            waiting = true;
            leavePending(paragraph, placement);
        }
        if (paragraph == last)
            break;
        first = false;
    }
    if (waiting)
        schedulePending();
}

void SpellHighlighter::checkPending()
{
    if (!m_pending || m_readOnly)
        return;
    m_shareOpen = true;
    m_share = CheckedAtOnce;
    m_shareClock.start();
    bool checked = false;
    const QTextDocument *document = m_field->document();
    const Placement placement(document);
    QTextBlock paragraph = document->findBlock(std::clamp(m_pendingFrom, 0, document->characterCount() - 1));
    for (; paragraph.isValid(); paragraph = paragraph.next()) {
        if (checked && !shareHolds(paragraph))
            break;
        if (paragraph.userState() == Pending) {
            check(paragraph, placement);
            checked = true;
        }
    }
    m_shareOpen = false;
    m_pending = paragraph.isValid();
    if (m_pending) {
        m_pendingFrom = paragraph.position();
        schedulePending();
    }
}

void SpellHighlighter::check(QTextBlock &paragraph, const Placement &placement)
{
    const QString text = paragraph.text();
    const int length = int(std::min<qsizetype>(text.size(), MaxCheckedParagraph));
    QList<Mark> found = unknownWords(*m_checker, text, length);
    if (found != marks(paragraph)) {
        paragraph.setUserData(found.isEmpty() ? nullptr : new ParagraphMarks(std::move(found)));
        showMarksOf(paragraph, placement);
    }
    paragraph.setUserState(Checked);
    m_share -= length;
}

bool SpellHighlighter::shareHolds(const QTextBlock &paragraph) const
{
    const int length = std::min(paragraph.length() - 1, MaxCheckedParagraph);
    return length <= m_share && m_shareClock.elapsed() < ShareMilliseconds;
}

void SpellHighlighter::openShare()
{
    m_shareOpen = true;
    m_share = CheckedAtOnce;
    m_shareClock.start();
    QTimer::singleShot(0, this, [this] { m_shareOpen = false; });
}

void SpellHighlighter::leavePending(QTextBlock &paragraph, const Placement &placement)
{
    // Its marks no longer fit its text.
    if (paragraph.userData()) {
        paragraph.setUserData(nullptr);
        showMarksOf(paragraph, placement);
    }
    paragraph.setUserState(Pending);
    m_pending = true;
}

void SpellHighlighter::schedulePending()
{
    if (m_pendingScheduled)
        return;
    m_pendingScheduled = true;
    QTimer::singleShot(0, this, [this] {
        m_pendingScheduled = false;
        // The field draws an edit in a later turn of the event loop than
        // the one that made it, and would wait for a share in between.
        if (std::exchange(m_edited, false)) {
            schedulePending();
            return;
        }
        checkPending();
    });
}

void SpellHighlighter::checkAllAnew()
{
    for (QTextBlock paragraph = m_field->document()->begin(); paragraph.isValid(); paragraph = paragraph.next())
        paragraph.setUserState(Pending);
    m_pendingFrom = 0;
    m_pending = true;
    // The first share at once, the rest while the program waits for the user.
    checkPending();
}

void SpellHighlighter::takeReadOnly()
{
    m_readOnly = m_field->isReadOnly();
    if (m_readOnly) {
        for (QTextBlock paragraph = m_field->document()->begin(); paragraph.isValid(); paragraph = paragraph.next()) {
            if (paragraph.userData())
                paragraph.setUserData(nullptr);
        }
        m_pending = false;
    } else {
        checkAllAnew();
    }
    m_field->viewport()->update();
}

// Where the view's top left corner is in the document, as the field draws it.
QPoint SpellHighlighter::scrolled() const
{
    const QScrollBar *across = m_field->horizontalScrollBar();
    const int x = m_field->isRightToLeft() ? across->maximum() - across->value() : across->value();
    return {x, m_field->verticalScrollBar()->value()};
}

// Has the field draw the paragraph again where it is in view; one Qt has not
// laid out is not shown yet, and gets its marks when it is.
void SpellHighlighter::showMarksOf(const QTextBlock &paragraph, const Placement &placement) const
{
    const QTextLayout *layout = paragraph.layout();
    if (layout->lineCount() == 0 || !m_field->isVisible())
        return;
    QWidget *viewport = m_field->viewport();
    const QRectF lines =
        layout->boundingRect().translated(placement.origin(paragraph, layout)).adjusted(0, 0, 0, WaveBelowLine);
    const QRect shown = lines.toAlignedRect().translated(-scrolled());
    if (shown.intersects(viewport->rect()))
        viewport->update(shown);
}

// The first paragraph of the text's own frame whose lines reach down to the
// height in the document, looked for from the one found last; the frames
// between those paragraphs are passed over whole. Qt has laid out the text as
// far as the view, and lays out the rest a piece at a time; past that piece
// paragraphs keep lines from before the field last changed width, out of
// order, so that only what comes before a paragraph of the view can be
// trusted to be where it says.
QTextBlock SpellHighlighter::firstParagraphReaching(const Placement &placement, qreal height) const
{
    const auto laidOut = [](const QTextBlock &paragraph) { return paragraph.layout()->lineCount() > 0; };
    const auto bottom = [](const QTextBlock &paragraph) {
        const QTextLayout *layout = paragraph.layout();
        return layout->position().y() + layout->boundingRect().bottom();
    };
    const QTextDocument *document = m_field->document();
    const Placement::Flow &text = placement.text();
    QTextBlock paragraph = document->findBlock(std::clamp(m_firstInView, 0, document->characterCount() - 1));
    if (!placement.flows(text, paragraph)) {
        const QTextBlock after = placement.nextFlowing(text, paragraph);
        paragraph = after.isValid() ? after : placement.previousFlowing(text, paragraph);
    }
    for (QTextBlock previous = placement.previousFlowing(text, paragraph);
         previous.isValid() && (!laidOut(paragraph) || bottom(previous) >= height);
         previous = placement.previousFlowing(text, paragraph))
        paragraph = previous;
    while (paragraph.isValid() && laidOut(paragraph) && bottom(paragraph) < height)
        paragraph = placement.nextFlowing(text, paragraph);
    if (paragraph.isValid())
        m_firstInView = paragraph.position();
    return paragraph;
}

// The marks of the paragraphs that cross the area of the document, with where
// the layout of each puts it and the line of each that they are on; a mark
// over two lines comes twice. Only the paragraphs Qt has laid out are shown,
// and those in view are. The paragraphs looked at are those near the area:
// the search for them passes over the rest, so that it takes no longer for a
// long text or a large table.
void SpellHighlighter::forEachMarkIn(
    const QRectF &area,
    const std::function<void(const QTextBlock &, const QPointF &, const Mark &, const QTextLine &)> &visit) const
{
    const Placement placement(m_field->document());
    // A long paragraph has many lines out of view, which are not to be shaped
    // for their marks.
    const auto visitLines = [&](const QTextBlock &paragraph, const QPointF &origin) {
        const QTextLayout *layout = paragraph.layout();
        for (const Mark &mark : marks(paragraph)) {
            const int end = mark.start + mark.length;
            for (int at = mark.start; at < end;) {
                const QTextLine line = layout->lineForTextPosition(at);
                if (!line.isValid())
                    break;
                const qreal top = origin.y() + line.y();
                if (top <= area.bottom() && top + line.height() >= area.top())
                    visit(paragraph, origin, mark, line);
                at = line.textStart() + line.textLength();
            }
        }
    };
    placement.forEachFrom(placement.text(), firstParagraphReaching(placement, area.top()), area, visitLines);
}

void SpellHighlighter::paintMarks(QWidget *viewport, const QRect &area) const
{
    if (m_readOnly)
        return;
    const QPoint offset = scrolled();
    QPainter painter(viewport);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(-offset);
    forEachMarkIn(area.translated(offset), [&painter](const QTextBlock &paragraph, const QPointF &origin,
                                                      const Mark &mark, const QTextLine &line) {
        const int start = std::max(mark.start, line.textStart());
        const int end = std::min(mark.start + mark.length, line.textStart() + line.textLength());
        const QFont font = fontAt(paragraph, start);
        for (const auto &[left, right] : spansOf(line, start, end))
            drawWave(painter, font, origin.x() + left, origin.x() + right, origin.y() + line.y() + line.ascent());
    });
}

bool SpellHighlighter::eventFilter(QObject *watched, QEvent *event)
{
    // The type first: only a field that lives sends these.
    if (event->type() == QEvent::ReadOnlyChange && watched == m_fieldObject && m_field->isReadOnly() != m_readOnly) {
        takeReadOnly();
    } else if (event->type() == QEvent::Paint && watched == m_viewport && !m_painting) {
        // The field draws its selection over all it has drawn before, so the
        // marks come after it: the field paints, then they are drawn.
        m_painting = true;
        QCoreApplication::sendEvent(watched, event);
        m_painting = false;
        paintMarks(m_field->viewport(), static_cast<const QPaintEvent *>(event)->rect());
        return true;
    }
    return QObject::eventFilter(watched, event);
}
