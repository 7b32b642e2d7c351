#include "fieldlayout.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHash>
#include <QPointer>
#include <QScreen>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>
#include <QTextTable>
#include <QTimerEvent>

#include <private/qtextdocument_p.h>
#include <private/qtextdocumentlayout_p.h>

#include <algorithm>

namespace {

// Where the document keeps its watch.
constexpr char WatchProperty[] = "brv_fieldLayout";

// Qt's endless page: one page of 2^23 - 1 pixels whose foot its layout
// cannot move past. What an edit lays out on it anew stays above
// FieldLayout::PageHeight, well above that foot.
constexpr qreal EndlessPage = -1;

// The most characters an edit laid out on the endless page may bring in.
constexpr int MostOrdinaryCharacters = 20000;

// How many times a font's height a line of it may take at the most: its
// leading, and glyphs Qt draws from taller fonts it falls back on.
constexpr qreal LineHeightsOfFont = 4;

} // namespace

// Qt's document layout on pages that end it, judging what it lays out.
//
// Qt's layout only ends on a page of finite height; but there it lays out
// anew every frame and table it passes after an edit, down to the end of
// the document, where on its endless page it only moves them. So each
// layout goes on the page it needs:
// - on a page of FieldLayout::PageHeight: a layout of the whole document
//   (a text set or opened, a change of width, font or resolution), and an
//   edit that brings in or changes a frame, a table or a picture, or more
//   than MostOrdinaryCharacters characters, or whose paragraphs could, at
//   every character a line of their tallest font, reach past the page;
// - on Qt's endless page: any other edit (typing, Return, deleting, a
//   pasted stretch of text, their Undo and Redo), whose paragraphs, each
//   character a line as tall as four times their tallest font, stay within
//   FieldLayout::PageHeight below the lowest place laid out so far.
// Either page lays a document that keeps within the bound out alike, since
// all of it lies on the first page; the page is switched under Qt without
// laying anything out anew.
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
        // Nothing is laid out while the page is null.
        if (document.pageSize().isNull()) {
            QTextDocumentLayout::documentChanged(from, oldLength, length);
            return;
        }
        const bool whole = oldLength == 0 && length == QTextDocumentPrivate::get(&document)->length();
        const bool ordinary = !whole && m_settled && ordinaryEdit(from, length);
        m_settled = false;
        setPage(ordinary ? EndlessPage : FieldLayout::PageHeight);
        const qreal heightBefore = m_height;
        const bool laying = layoutStatus() != 100;
        QTextDocumentLayout::documentChanged(from, oldLength, length);
        // Qt lays out an edit made while it lays the text out a piece at a
        // time down to the end, where its walk finds no place to stop, and
        // takes the paragraphs it has not reached yet as laid out: they
        // would show as nothing. They are laid out now.
        if (laying && layoutStatus() == 100)
            layOutWhatWasLeft(std::min(from, m_next));
        // What lies before the change, and before where the last look
        // stopped, was laid out as it was.
        const int past = m_watch->m_past ? m_watch->m_pastFrom : m_next;
        m_watch->m_past = false;
        m_watch->m_pastFrom = document.characterCount();
        if (whole) {
            m_next = 0;
            m_lowest = m_highest = 0;
        } else {
            m_next = std::min({from, m_next, past});
        }
        if (ordinary && m_next == from)
            judgeEdit(from, length, heightBefore);
        else
            judge();
    }

    void resizeInlineObject(QTextInlineObject item, int position, const QTextFormat &format) override
    {
        QTextDocumentLayout::resizeInlineObject(item, position, format);
        qreal &height = m_objects[objectKey(format)];
        height = std::max(height, item.height());
    }

    void timerEvent(QTimerEvent *event) override
    {
        QTextDocumentLayout::timerEvent(event);
        judge();
    }

private:
    // Lays the layouts to come out on a page of the height given, leaving
    // what is laid out as it is.
    void setPage(qreal height)
    {
        QSizeF &page = QTextDocumentPrivate::get(document())->pageSize;
        page.setHeight(height);
    }

    // Lays out the paragraphs from the one holding `from` on that Qt's
    // layout left without lines, and all after them.
    void layOutWhatWasLeft(int from)
    {
        const QTextDocument &document = *this->document();
        for (QTextBlock block = document.findBlock(from); block.isValid(); block = block.next()) {
            const QTextLayout *layout = block.layout();
            if (!layout || layout->lineCount() == 0) {
                const int length = document.characterCount() - block.position();
                QTextDocumentLayout::documentChanged(block.position(), length, length);
                return;
            }
        }
    }

    // Whether the edit that changed the characters from `from` on, `length`
    // of them now, may be laid out on Qt's endless page.
    bool ordinaryEdit(int from, int length) const
    {
        const QTextDocument &document = *this->document();
        if (m_watch->m_past || layoutStatus() != 100 || length > MostOrdinaryCharacters)
            return false;
        const int to = std::min(from + length, document.characterCount() - 1);
        QTextFrame *const root = document.rootFrame();
        QTextFrame *const holder = outermostFrame(from);
        if (holder != outermostFrame(to))
            return false;
        // Set sizes are in pixels at 96 dots an inch, drawn at the screen's
        // resolution.
        const QScreen *screen = QGuiApplication::primaryScreen();
        const qreal scale = std::max(1.0, screen ? screen->logicalDotsPerInchY() / 96 : 1.0);
        QHash<int, qreal> fonts;
        qreal height = m_lowest;
        if (holder != root) {
            // Qt lays a table an edit changes out anew whole, on either
            // page: it is reckoned whole, when it holds no frame of its own.
            // With no frame after it, the page that ends Qt's layout costs
            // no more, and no reckoning is needed.
            const auto *table = qobject_cast<const QTextTable *>(holder);
            if (!table || !table->childFrames().isEmpty()
                || table->frameFormat().position() != QTextFrameFormat::InFlow || root->childFrames().last() == table)
                return false;
            height += tableFrame(*table, scale);
            return paragraphsFit(document.findBlock(table->firstPosition()), document.findBlock(table->lastPosition()),
                                 from, to, scale, fonts, height);
        }
        const QTextBlock first = document.findBlock(from);
        const QTextBlock last = document.findBlock(to);
        // Frames and tables lay out what they hold as a whole: one the edit
        // brings in or changes is not looked into here. One that floats
        // beside the paragraphs it changes Qt only moves, as tall as it was.
        const int start = first.position();
        const int end = last.position() + last.length();
        for (QTextFrame *frame : root->childFrames()) {
            if (frame->firstPosition() - 1 < to && frame->lastPosition() >= from)
                return false;
            if (frame->firstPosition() > start && frame->lastPosition() < end)
                height += std::max(0.0, frameBoundingRect(frame).height());
        }
        return paragraphsFit(first, last, from, to, scale, fonts, height);
    }

    // The frame of the root frame's flow that holds the position; the root
    // frame for a paragraph of its own.
    QTextFrame *outermostFrame(int position) const
    {
        QTextFrame *const root = document()->rootFrame();
        QTextFrame *frame = document()->frameAt(position);
        while (frame && frame->parentFrame() && frame->parentFrame() != root)
            frame = frame->parentFrame();
        return frame ? frame : root;
    }

    // Whether the paragraphs from `first` to `last`, every character a line
    // as tall as the tallest their fonts, pictures and line height make,
    // and with their margins, keep `height` within a page.
    bool paragraphsFit(const QTextBlock &first, const QTextBlock &last, int from, int to, qreal scale,
                       QHash<int, qreal> &fonts, qreal height) const
    {
        for (QTextBlock block = first; block.isValid(); block = block.next()) {
            const qreal tallest = tallestLine(block, from, to, scale, fonts);
            if (tallest < 0)
                return false;
            const QTextBlockFormat format = block.blockFormat();
            height += qreal(block.length() + 1) * tallest + std::max(0.0, format.topMargin())
                + std::max(0.0, format.bottomMargin());
            if (!(height <= FieldLayout::PageHeight))
                return false;
            if (block == last)
                break;
        }
        return true;
    }

    // The most a table adds to its paragraphs: its margins, borders and
    // padding, and for every row its spacing, borders and paddings.
    static qreal tableFrame(const QTextTable &table, qreal scale)
    {
        const auto size = [](qreal value) { return std::max(0.0, value); };
        const QTextTableFormat format = table.format();
        const QTextLength set = format.height();
        qreal height = size(format.topMargin()) + size(format.bottomMargin())
            + 2 * (size(format.border()) + size(format.padding())) + size(format.cellSpacing())
            + (set.type() == QTextLength::FixedLength ? size(set.rawValue()) : 0);
        const qreal row = size(format.cellSpacing()) + 2 * (size(format.border()) + size(format.cellPadding()));
        height += qreal(table.rows()) * row;
        for (int r = 0; r < table.rows(); ++r) {
            for (int c = 0; c < table.columns(); ++c) {
                const QTextTableCell cell = table.cellAt(r, c);
                if (cell.row() != r || cell.column() != c)
                    continue;
                const QTextTableCellFormat cellFormat = cell.format().toTableCellFormat();
                height += size(cellFormat.topPadding()) + size(cellFormat.bottomPadding())
                    + size(cellFormat.topBorder()) + size(cellFormat.bottomBorder());
            }
        }
        return height * scale;
    }

    // The tallest a line of the paragraph may be, by its fonts, pictures
    // and its line height; less than none where it holds a picture or an
    // object the edit from `from` to `to` brought in, or one Qt has not
    // laid out. Fonts' heights are kept by their formats' index in `fonts`.
    qreal tallestLine(const QTextBlock &block, int from, int to, qreal scale, QHash<int, qreal> &fonts) const
    {
        const QTextDocument &document = *this->document();
        const auto fontOf = [&](int index, const QTextCharFormat &format) {
            auto found = fonts.find(index);
            if (found == fonts.end())
                found = fonts.insert(index, fontHeight(format, document));
            return *found;
        };
        const QTextBlockFormat format = block.blockFormat();
        qreal font = fontOf(block.charFormatIndex(), block.charFormat());
        qreal object = 0;
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat charFormat = fragment.charFormat();
            font = std::max(font, fontOf(fragment.charFormatIndex(), charFormat));
            if (charFormat.objectType() == QTextFormat::NoObject)
                continue;
            const auto laidOut = m_objects.constFind(objectKey(charFormat));
            if (laidOut == m_objects.cend() || (fragment.position() < to && fragment.position() + fragment.length() > from))
                return -1;
            object = std::max(object, *laidOut);
        }
        const qreal line = LineHeightsOfFont * font + object;
        const qreal set = format.lineHeight();
        switch (format.lineHeightType()) {
        case QTextBlockFormat::ProportionalHeight:
            return line * std::max(1.0, set / 100);
        case QTextBlockFormat::FixedHeight:
        case QTextBlockFormat::MinimumHeight:
            return std::max(line, set * scale);
        case QTextBlockFormat::LineDistanceHeight:
            return line + std::max(0.0, set * scale);
        default:
            return line;
        }
    }

    // Pictures and other objects are told by what they show and at what
    // size they are asked to show it.
    static QString objectKey(const QTextFormat &format)
    {
        const QTextImageFormat image = format.toImageFormat();
        return QString::number(format.objectType()) + u'|' + QString::number(format.objectIndex()) + u'|'
            + image.name() + u'|' + QString::number(image.width()) + u'|' + QString::number(image.height());
    }

    static qreal fontHeight(const QTextCharFormat &format, const QTextDocument &document)
    {
        const qreal height = QFontMetricsF(format.font().resolve(document.defaultFont())).height();
        // A height Qt cannot tell counts as no room at all.
        return height >= 0 && height < FieldLayout::PageHeight ? height : FieldLayout::PageHeight;
    }

    bool outside(qreal top, qreal bottom) const
    {
        // Not a comparison that lets NaN through.
        return !(top >= -m_bound && top <= m_bound && bottom >= -m_bound && bottom <= m_bound);
    }

    // Keeps the highest and lowest place judged.
    void seen(qreal top, qreal bottom)
    {
        m_highest = std::min(m_highest, top);
        m_lowest = std::max(m_lowest, bottom);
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

    // The paragraph's place as laid out; false where it is not laid out.
    bool blockRect(const QTextBlock &block, QRectF *rect) const
    {
        const QTextLayout *layout = block.layout();
        if (!layout || layout->lineCount() == 0)
            return false;
        if (document()->frameAt(block.position()) == document()->rootFrame()) {
            *rect = layout->boundingRect();
            rect->translate(layout->position());
        } else {
            *rect = blockBoundingRect(block);
        }
        return true;
    }

    // Looks at an edit laid out on the endless page: Qt laid out anew only
    // the paragraphs it changed, and moved all that follows them by what
    // the document's height changed, so that what follows needs no look of
    // its own while it keeps within the bound moved so.
    void judgeEdit(int from, int length, qreal heightBefore)
    {
        const QTextDocument &document = *this->document();
        const QTextBlock last = document.findBlock(std::min(from + length, document.characterCount() - 1));
        for (QTextBlock block = document.findBlock(from); block.isValid(); block = block.next()) {
            QRectF rect;
            if (blockRect(block, &rect)) {
                if (outside(rect.top(), rect.bottom()) || rect.height() < 0) {
                    pastAt(block.position());
                    return;
                }
                seen(rect.top(), rect.bottom());
            }
            if (block == last)
                break;
        }
        // A table changed was laid out anew whole.
        QTextFrame *const holder = outermostFrame(from);
        if (holder != document.rootFrame() && judgeFrame(holder))
            return;
        m_height = dynamicDocumentSize().height();
        const qreal moved = m_height - heightBefore;
        const qreal lowest = m_lowest + std::max(0.0, moved);
        const qreal highest = m_highest + std::min(0.0, moved);
        if (outside(m_height, m_height) || outside(highest, lowest)) {
            // Looked at whole, as after a layout of the whole document.
            m_next = 0;
            m_lowest = m_highest = 0;
            judge();
            return;
        }
        m_lowest = std::max(lowest, m_height);
        m_highest = highest;
        m_next = document.characterCount();
        m_settled = true;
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
        QTextBlock block = document.findBlock(from);
        while (block.isValid()) {
            const QTextLayout *layout = block.layout();
            if (!layout || layout->lineCount() == 0) {
                if (!finished) {
                    // Not laid out yet: a later step of Qt's layout is.
                    m_next = block.position();
                    return;
                }
                block = block.next();
                continue;
            }
            // Qt lays a frame or table out whole; its paragraphs lie within
            // it, or within the row of the table, and it is judged below.
            if (document.frameAt(block.position()) != root) {
                const QTextBlock after = document.findBlock(outermostFrame(block.position())->lastPosition() + 1);
                block = after.isValid() && after.position() > block.position() ? after : block.next();
                continue;
            }
            QRectF rect = layout->boundingRect();
            rect.translate(layout->position());
            if (outside(rect.top(), rect.bottom()) || rect.height() < 0) {
                pastAt(block.position());
                return;
            }
            seen(rect.top(), rect.bottom());
            block = block.next();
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
        m_height = dynamicDocumentSize().height();
        if (outside(m_height, m_height)) {
            pastAt(document.lastBlock().position());
            return;
        }
        seen(m_height, m_height);
        m_settled = true;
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
        seen(rect.top(), rect.bottom());
        const QList<QTextFrame *> children = frame->childFrames();
        return std::any_of(children.begin(), children.end(), [this](QTextFrame *child) { return judgeFrame(child); });
    }

    FieldLayout *m_watch;
    const qreal m_bound;
    // Where the next look starts: what lies before was looked at.
    int m_next = 0;
    // The highest and lowest place judged within the bound, and the
    // document's height, after the last look.
    qreal m_highest = 0;
    qreal m_lowest = 0;
    qreal m_height = 0;
    // The tallest each picture or object was laid out, by objectKey().
    QHash<QString, qreal> m_objects;
    // Whether the last look reached the end of a finished layout, so that
    // the places above are those of the whole document.
    bool m_settled = false;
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
