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
#include <QTimer>

#include <algorithm>
#include <cmath>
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

// The unknown words among the first `length` characters of the text; a word
// cut off there is not judged.
QList<SpellHighlighter::Mark> unknownWords(const SpellChecker &checker, const QString &text, int length)
{
    QList<SpellHighlighter::Mark> marks;
    const bool cut = length < text.size();
    QTextBoundaryFinder words(QTextBoundaryFinder::Word, text.constData(), length);
    qsizetype start = -1;
    for (qsizetype at = 0; at >= 0; at = words.toNextBoundary()) {
        const QTextBoundaryFinder::BoundaryReasons reasons = words.boundaryReasons();
        if (start >= 0 && reasons.testFlag(QTextBoundaryFinder::EndOfItem)) {
            const QStringView word = QStringView(text).mid(start, at - start);
            if (!(cut && at == length) && isCheckedWord(word) && !checker.isCorrect(word.toString()))
                marks.append({int(start), int(at - start)});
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
// sit side by side, so only the paragraphs of the text's own frame come one
// under the other. A text with no table or other frame, as a plain text, is
// that frame alone, and needs nothing more than the layouts. It holds while
// the text is not changed, as through a share of the checking or a drawing.
class SpellHighlighter::Placement
{
public:
    explicit Placement(const QTextDocument *document)
        : m_document(document), m_root(document->rootFrame()), m_framed(!m_root->childFrames().isEmpty())
    {
    }

    bool framed() const { return m_framed; }

    // True for a paragraph that lies below every paragraph and frame before
    // it, other than a floating frame, and above every one after it: one of
    // the text's own frame. Not so the one right after a frame, which Qt puts
    // beside the frame's last line, where the caret after the frame goes.
    bool flows(const QTextBlock &paragraph) const
    {
        if (!m_framed)
            return true;
        const QTextBlock previous = paragraph.previous();
        return inRoot(paragraph) && (!previous.isValid() || inRoot(previous));
    }

    // The frame of the text's own that holds the paragraph, or none.
    QTextFrame *outerFrame(const QTextBlock &paragraph) const
    {
        if (!m_framed)
            return nullptr;
        QTextFrame *frame = m_document->frameAt(paragraph.position());
        if (frame == m_root)
            return nullptr;
        while (frame->parentFrame() != m_root)
            frame = frame->parentFrame();
        return frame;
    }

    // The paragraph that flows after the one given, past any frame between.
    QTextBlock nextFlowing(QTextBlock paragraph) const
    {
        paragraph = paragraph.next();
        while (paragraph.isValid() && !flows(paragraph)) {
            const QTextFrame *frame = outerFrame(paragraph);
            paragraph = frame ? m_document->findBlock(frame->lastPosition() + 1) : paragraph.next();
        }
        return paragraph;
    }

    // The paragraph that flows before the one given, past any frame between.
    QTextBlock previousFlowing(QTextBlock paragraph) const
    {
        paragraph = paragraph.previous();
        while (paragraph.isValid() && !flows(paragraph)) {
            const QTextFrame *frame = outerFrame(paragraph);
            paragraph = frame ? m_document->findBlock(frame->firstPosition() - 1) : paragraph.previous();
        }
        return paragraph;
    }

    // The first paragraph of the frames and paragraphs that do not flow right
    // before the one given, or before the end of the text if none is given;
    // the one given if none come right before it.
    QTextBlock firstOfFramesBefore(const QTextBlock &paragraph) const
    {
        QTextBlock first = paragraph;
        QTextBlock before = paragraph.isValid() ? paragraph.previous() : m_document->lastBlock();
        while (before.isValid() && !flows(before)) {
            const QTextFrame *frame = outerFrame(before);
            first = frame ? m_document->findBlock(frame->firstPosition()) : before;
            before = first.previous();
        }
        return first;
    }

    // The frames of the text's own that float beside its paragraphs, in order.
    QList<QTextFrame *> floatingFrames() const
    {
        QList<QTextFrame *> floating;
        if (m_framed) {
            for (QTextFrame *frame : m_root->childFrames()) {
                if (frame->frameFormat().position() != QTextFrameFormat::InFlow)
                    floating.append(frame);
            }
        }
        return floating;
    }

    // Where the paragraph's layout puts the corner its lines are placed from,
    // in the document. Qt answers it for a paragraph in a frame with the
    // frames' places added, once it has laid the text out as far as it; the
    // text's own frame is at the document's corner.
    QPointF origin(const QTextBlock &paragraph, const QTextLayout *layout) const
    {
        if (!m_framed || inRoot(paragraph))
            return layout->position();
        return m_document->documentLayout()->blockBoundingRect(paragraph).topLeft();
    }

private:
    bool inRoot(const QTextBlock &paragraph) const { return m_document->frameAt(paragraph.position()) == m_root; }

    const QTextDocument *m_document;
    QTextFrame *m_root;
    bool m_framed;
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

// The first paragraph of the text's own frame whose lines reach below the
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
    QTextBlock paragraph = document->findBlock(std::clamp(m_firstInView, 0, document->characterCount() - 1));
    if (!placement.flows(paragraph)) {
        const QTextBlock after = placement.nextFlowing(paragraph);
        paragraph = after.isValid() ? after : placement.previousFlowing(paragraph);
    }
    for (QTextBlock previous = placement.previousFlowing(paragraph);
         previous.isValid() && (!laidOut(paragraph) || bottom(previous) > height);
         previous = placement.previousFlowing(paragraph))
        paragraph = previous;
    while (paragraph.isValid() && laidOut(paragraph) && bottom(paragraph) <= height)
        paragraph = placement.nextFlowing(paragraph);
    if (paragraph.isValid())
        m_firstInView = paragraph.position();
    return paragraph;
}

// The marks of the paragraphs that cross the area of the document, with where
// the layout of each puts it and the line of each that they are on; a mark
// over two lines comes twice. Only the paragraphs Qt has laid out are shown,
// and those in view are.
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
    // The frames before the first paragraph that reaches the area lie above
    // that paragraph, so above the area if it starts there; but those that
    // float beside the paragraphs may reach down any way.
    QTextBlock paragraph = firstParagraphReaching(placement, area.top());
    if (placement.framed()) {
        const QTextLayout *layout = paragraph.isValid() ? paragraph.layout() : nullptr;
        if (!layout || layout->lineCount() == 0 || layout->position().y() + layout->boundingRect().top() > area.top())
            paragraph = placement.firstOfFramesBefore(paragraph);
        const QTextDocument *document = m_field->document();
        for (const QTextFrame *frame : placement.floatingFrames()) {
            if (paragraph.isValid() && frame->lastPosition() >= paragraph.position())
                break;
            for (QTextBlock inside = document->findBlock(frame->firstPosition());
                 inside.isValid() && inside.position() <= frame->lastPosition(); inside = inside.next()) {
                if (inside.layout()->lineCount() > 0)
                    visitLines(inside, placement.origin(inside, inside.layout()));
            }
        }
    }
    // Past the first paragraph of the text's own frame that starts below the
    // area, all does; the paragraphs of a frame before it may lie anywhere in
    // the frame.
    for (; paragraph.isValid(); paragraph = paragraph.next()) {
        const QTextLayout *layout = paragraph.layout();
        const bool flows = placement.flows(paragraph);
        if (layout->lineCount() == 0) {
            if (flows)
                break;
            continue;
        }
        const QPointF origin = placement.origin(paragraph, layout);
        if (origin.y() + layout->boundingRect().top() > area.bottom()) {
            if (flows)
                break;
            continue;
        }
        visitLines(paragraph, origin);
    }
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
