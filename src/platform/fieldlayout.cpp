#include "fieldlayout.h"

#include <QPointer>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>
#include <QTextTable>
#include <QTimerEvent>

#include <private/qtextdocumentlayout_p.h>

#include <algorithm>

namespace {

// Where the document keeps its watch.
constexpr char WatchProperty[] = "brv_fieldLayout";

} // namespace

// Qt's document layout on pages of FieldLayout::PageHeight, judging what it
// lays out.
class PagedLayout final : public QTextDocumentLayout
{
public:
    PagedLayout(QTextDocument *document, qreal bound)
        : QTextDocumentLayout(document)
        , m_watch(new FieldLayout(this))
        , m_bound(bound)
    {
    }

    FieldLayout *watch() const { return m_watch; }

    void draw(QPainter *painter, const PaintContext &context) override
    {
        // Qt's draw lays out first as far as it is to draw; what that lays
        // out is judged before anything is drawn from it.
        if (!document()->pageSize().isNull()) {
            if (context.clip.isValid())
                ensureLayouted(context.clip.bottom());
            else
                documentSize();
            judge();
        }
        if (m_watch->m_past)
            return;
        QTextDocumentLayout::draw(painter, context);
    }

protected:
    void documentChanged(int from, int oldLength, int length) override
    {
        QTextDocument &document = *this->document();
        const QSizeF page = document.pageSize();
        // A page set anew lays everything out anew: one of endless height
        // (QTextEdit's, QTextDocument::setTextWidth's) gives way to a page
        // of finite height before anything is laid out on it.
        if (!page.isNull() && !(page.height() > 0 && page.height() <= FieldLayout::PageHeight)) {
            document.setPageSize(QSizeF(page.width(), FieldLayout::PageHeight));
            return;
        }
        QTextDocumentLayout::documentChanged(from, oldLength, length);
        // Nothing is laid out while the page is null.
        if (page.isNull())
            return;
        // What lies before the change, and before where the last look
        // stopped, was laid out as it was.
        m_next = std::min({from, m_next, m_watch->m_past ? m_watch->m_pastFrom : m_next});
        m_watch->m_past = false;
        m_watch->m_pastFrom = document.characterCount();
        judge();
    }

    void timerEvent(QTimerEvent *event) override
    {
        QTextDocumentLayout::timerEvent(event);
        judge();
    }

private:
    bool outside(qreal top, qreal bottom) const
    {
        // Not a comparison that lets NaN through.
        return !(top >= -m_bound && top <= m_bound && bottom >= -m_bound && bottom <= m_bound);
    }

    // The position from which the item of the root frame's flow that holds
    // the position starts.
    int rootItemStart(int position) const
    {
        const QTextDocument &document = *this->document();
        QTextFrame *frame = document.frameAt(position);
        if (!frame || frame == document.rootFrame())
            return document.findBlock(position).position();
        while (frame->parentFrame() && frame->parentFrame() != document.rootFrame())
            frame = frame->parentFrame();
        return std::max(0, frame->firstPosition() - 1);
    }

    // Tells the layout past the bound from the item holding the position.
    void pastAt(int position)
    {
        m_watch->m_past = true;
        m_watch->m_pastFrom = rootItemStart(position);
        m_next = m_watch->m_pastFrom;
        emit m_watch->pastBound();
    }

    // Looks at what was laid out since the last look, from m_next on.
    void judge()
    {
        const QTextDocument &document = *this->document();
        if (m_watch->m_past || document.pageSize().isNull())
            return;
        const bool finished = layoutStatus() == 100;
        const QTextFrame *root = document.rootFrame();
        const int from = m_next;
        for (QTextBlock block = document.findBlock(from); block.isValid(); block = block.next()) {
            const QTextLayout *layout = block.layout();
            if (!layout || layout->lineCount() == 0) {
                if (!finished) {
                    // Not laid out yet: a later step of Qt's layout is.
                    m_next = block.position();
                    return;
                }
                continue;
            }
            QRectF rect;
            if (document.frameAt(block.position()) == root) {
                rect = layout->boundingRect();
                rect.translate(layout->position());
            } else {
                rect = blockBoundingRect(block);
            }
            if (outside(rect.top(), rect.bottom()) || rect.height() < 0) {
                pastAt(block.position());
                return;
            }
        }
        m_next = document.characterCount();
        if (!finished)
            return;
        // Frames and tables hold sizes of their own (margins, rows with no
        // paragraph of their own), as the root frame does.
        const QList<QTextFrame *> frames = root->childFrames();
        for (QTextFrame *frame : frames) {
            if (frame->lastPosition() >= from && judgeFrame(frame))
                return;
        }
        const qreal height = dynamicDocumentSize().height();
        if (outside(height, height))
            pastAt(document.lastBlock().position());
    }

    bool judgeFrame(QTextFrame *frame)
    {
        const QRectF rect = frameBoundingRect(frame);
        bool past = outside(rect.top(), rect.bottom()) || rect.height() < 0;
        if (auto *table = qobject_cast<QTextTable *>(frame)) {
            for (int row = 0; row < table->rows() && !past; ++row) {
                const QRectF cell = tableCellBoundingRect(table, table->cellAt(row, 0));
                past = outside(cell.top(), cell.bottom()) || cell.height() < 0;
            }
        }
        if (past) {
            pastAt(frame->firstPosition());
            return true;
        }
        const QList<QTextFrame *> children = frame->childFrames();
        return std::any_of(children.begin(), children.end(), [this](QTextFrame *child) { return judgeFrame(child); });
    }

    FieldLayout *m_watch;
    const qreal m_bound;
    // Where the next look starts: what lies before was looked at.
    int m_next = 0;
};

FieldLayout::FieldLayout(QObject *layout)
    : QObject(layout)
{
}

FieldLayout *FieldLayout::install(QTextDocument &document, qreal bound)
{
    if (FieldLayout *watch = of(document))
        return watch;
    auto *layout = new PagedLayout(&document, bound);
    document.setDocumentLayout(layout);
    document.setProperty(WatchProperty, QVariant::fromValue(QPointer<QObject>(layout->watch())));
    return layout->watch();
}

FieldLayout *FieldLayout::of(const QTextDocument &document)
{
    return qobject_cast<FieldLayout *>(document.property(WatchProperty).value<QPointer<QObject>>().data());
}

bool FieldLayout::isPast() const
{
    return m_past;
}

int FieldLayout::pastFrom() const
{
    return m_pastFrom;
}
