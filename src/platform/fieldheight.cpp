#include "fieldheight.h"

#include "paragraphbreaks.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHash>
#include <QImage>
#include <QImageReader>
#include <QPixmap>
#include <QRawFont>
#include <QScreen>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>
#include <QVariant>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <unordered_map>

namespace {

// Where a document keeps its count.
const char *const KeptProperty = "fieldHeightKept";
const char *const WidthProperty = "fieldHeightNarrowest";

// A run's advance as shaped may exceed the sum of its characters' own, by a
// kerning that widens a pair or a rounding: room for both.
constexpr qreal AdvanceSlack = 1.02;
// A character the font lacks is drawn from a fallback font, whose ascent and
// descent may be far larger than the font's own.
constexpr qreal FallbackLines = 3;
// The pixel's share the kept counts are kept in.
constexpr qreal Unit = 16;
// What one paragraph past every bound counts as: more than Most, and small
// enough that the counts of millions of paragraphs sum without overflow.
constexpr qint64 PastAll = qint64(2 * FieldHeight::Most * Unit);
// Characters up to here are measured once for each format.
constexpr char16_t TableEnd = 0x250;

qreal positive(qreal value)
{
    return std::isnan(value) ? 0 : std::max<qreal>(value, 0);
}

qreal size(qreal value)
{
    return std::isnan(value) ? 0 : std::abs(value);
}

// What laying out text in one character format takes.
class Metrics
{
public:
    Metrics(const QTextCharFormat &format, const QFont &defaultFont)
        : m_font(format.font().resolve(defaultFont))
        , m_metrics(m_font)
        , m_own(QRawFont::fromFont(m_font))
    {
        // Qt's layout may place each line on whole pixels of ascent, descent
        // and leading.
        m_lineHeight = std::max({m_metrics.height(), m_metrics.lineSpacing(),
                                 std::ceil(m_metrics.ascent()) + std::ceil(m_metrics.descent())
                                     + std::max<qreal>(std::ceil(m_metrics.leading()), 0)});
        // Text raised or lowered takes its line's height that much further.
        const bool shifted = format.hasProperty(QTextFormat::TextBaselineOffset)
                             || format.verticalAlignment() == QTextCharFormat::AlignSuperScript
                             || format.verticalAlignment() == QTextCharFormat::AlignSubScript;
        if (shifted) {
            const qreal most = std::max({size(format.baselineOffset()), size(format.superScriptBaseline()),
                                         size(format.subScriptBaseline())});
            m_lineHeight += m_metrics.height() * most / 100;
        }
        // Spacing that draws characters back over each other lets a line
        // take any number of them.
        m_unsure = m_font.letterSpacing() < 0 || m_font.wordSpacing() < 0;
        m_advances.fill(-2);
    }

    qreal lineHeight() const { return m_lineHeight; }
    bool unsure() const { return m_unsure; }
    // How far a line's last glyph may reach past its advance, which Qt's
    // line breaking takes from the line's width.
    qreal overhang() const { return m_metrics.height() / 2; }

    // The advance of the piece, which holds no line separator, in this
    // format, tabs at the width given; `fallback` is set when a character
    // of it is not in the font.
    qreal advance(QStringView piece, qreal tabWidth, bool &fallback)
    {
        qreal sum = 0;
        bool shaped = false;
        for (const QChar c : piece) {
            if (c == u'\t') {
                sum += tabWidth;
                continue;
            }
            const char16_t code = c.unicode();
            if (code >= TableEnd || code < 0x20) {
                shaped = true;
                break;
            }
            float &known = m_advances[code];
            if (known == -2)
                known = m_own.supportsCharacter(c) ? float(m_metrics.horizontalAdvance(QString(c))) : -1;
            if (known < 0) {
                shaped = true;
                break;
            }
            sum += known;
        }
        if (!shaped)
            return sum * AdvanceSlack;
        // Shaped as a whole, as Qt's layout shapes it, fallback fonts and all.
        qsizetype tabs = 0;
        for (qsizetype at = 0; at < piece.size(); ++at) {
            const QChar c = piece[at];
            if (c == u'\t') {
                ++tabs;
            } else if (!fallback) {
                char32_t code = c.unicode();
                if (c.isHighSurrogate() && at + 1 < piece.size() && piece[at + 1].isLowSurrogate())
                    code = QChar::surrogateToUcs4(c, piece[++at]);
                if (!m_own.supportsCharacter(code))
                    fallback = true;
            }
        }
        return m_metrics.horizontalAdvance(piece.toString()) * AdvanceSlack + qreal(tabs) * tabWidth;
    }

private:
    QFont m_font;
    QFontMetricsF m_metrics;
    // The font itself, without the fonts Qt falls back on for characters
    // it lacks.
    QRawFont m_own;
    qreal m_lineHeight = 0;
    bool m_unsure = false;
    // Each character's advance as measured, -1 when the font lacks it, -2
    // until it is first met.
    std::array<float, TableEnd> m_advances;
};

// A run of text between forced line breaks, as it is measured.
struct Run
{
    qreal advance = 0;
    qsizetype characters = 0;
    bool unsure = false;

    // The most lines the run takes at the width: one, at most one for each
    // character, and at most two for each width's worth of its advance, and
    // two more.
    qreal lines(qreal width) const
    {
        if (characters == 0)
            return 1;
        const qreal each = qreal(characters);
        if (unsure || width < 1)
            return each;
        return std::min(each, std::floor(2 * advance / width) + 2);
    }
};

// The scale Qt's layout draws a picture at: the screen's logical resolution
// against Qt's own.
qreal pictureScale()
{
    qreal scale = 1;
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        const QList<QScreen *> screens = QGuiApplication::screens();
        for (const QScreen *screen : screens)
            scale = std::max(scale, screen->logicalDotsPerInchY() / 96);
    }
    return scale;
}

// The size of the picture the document holds under the name, as Qt's layout
// finds it; an empty size when it has none it can read.
QSizeF ownSize(const QTextDocument &document, const QString &name)
{
    const QVariant resource = document.resource(QTextDocument::ImageResource, QUrl(name));
    if (resource.userType() == QMetaType::QImage)
        return resource.value<QImage>().size();
    if (resource.userType() == QMetaType::QPixmap)
        return resource.value<QPixmap>().size();
    if (resource.userType() == QMetaType::QByteArray) {
        QByteArray data = resource.toByteArray();
        QBuffer buffer(&data);
        QImageReader reader(&buffer);
        return reader.size();
    }
    return QSizeF();
}

// The height a picture is drawn at, as Qt's layout finds it from the sizes
// given and the picture's own; one whose size is not known counts at the
// largest a field keeps.
qreal pictureHeight(const QTextDocument &document, const QTextImageFormat &image, qreal scale)
{
    const bool hasWidth = image.hasProperty(QTextFormat::ImageWidth);
    const bool hasHeight = image.hasProperty(QTextFormat::ImageHeight);
    qreal height = size(image.height());
    if (!hasHeight) {
        const QSizeF own = ownSize(document, image.name());
        if (own.isEmpty())
            height = std::max<qreal>(10000, hasWidth ? size(image.width()) : 0);
        else
            height = hasWidth ? size(image.width()) * own.height() / own.width() : own.height();
    }
    return height * scale;
}

// What a table or frame around a paragraph adds to its height, counted as
// if the paragraph were a row of its own.
qreal aroundOf(const QTextFrame &frame, const QTextBlock &block)
{
    const QTextFrameFormat format = frame.frameFormat();
    qreal around = 2 * size(format.border()) + 2 * size(format.padding()) + 2 * size(format.margin())
                   + size(format.topMargin()) + size(format.bottomMargin());
    const QTextLength height = format.height();
    if (height.type() != QTextLength::VariableLength)
        around += height.type() == QTextLength::FixedLength ? size(height.rawValue()) : FieldHeight::Most;
    if (const auto *table = qobject_cast<const QTextTable *>(&frame)) {
        const QTextTableFormat tableFormat = table->format();
        // The cells' borders, each the table's own unless the cell has one.
        around += 2 * size(tableFormat.border()) + 2 * size(tableFormat.cellSpacing())
                  + 2 * size(tableFormat.cellPadding());
        const QTextTableCell cell = table->cellAt(block.position());
        if (cell.isValid()) {
            const QTextTableCellFormat cellFormat = cell.format().toTableCellFormat();
            around += size(cellFormat.topPadding()) + size(cellFormat.bottomPadding())
                      + size(cellFormat.topBorder()) + size(cellFormat.bottomBorder());
        }
    }
    return around;
}

// Whether the document holds a picture, a table or a frame that floats: the
// lines beside it may be narrower than a character, and those of the
// paragraphs that follow it too.
bool holdsFloats(const QTextDocument &document)
{
    const QList<QTextFormat> formats = document.allFormats();
    return std::any_of(formats.cbegin(), formats.cend(), [](const QTextFormat &format) {
        return format.intProperty(QTextFormat::CssFloat) != QTextFrameFormat::InFlow;
    });
}

// Counts paragraphs of one document, the metrics of each format it meets
// made once.
class Counter
{
public:
    Counter(const QTextDocument &document, qreal width)
        : m_document(document)
        , m_width(width)
        , m_tabWidth(std::min(positive(document.defaultTextOption().tabStopDistance()), width))
        , m_scale(pictureScale())
        , m_floats(holdsFloats(document))
    {
    }

    bool floats() const { return m_floats; }

    Metrics &metrics(int index, const QTextCharFormat &format)
    {
        std::unique_ptr<Metrics> &known = m_metrics[index];
        if (!known)
            known = std::make_unique<Metrics>(format, m_document.defaultFont());
        return *known;
    }

    // The paragraph's count, in pixels.
    qreal count(const QTextBlock &block)
    {
        const QTextBlockFormat paragraph = block.blockFormat();
        qreal around = 0;
        bool framed = false;
        const QTextFrame *root = m_document.rootFrame();
        for (const QTextFrame *frame = m_document.frameAt(block.position()); frame && frame != root;
             frame = frame->parentFrame()) {
            framed = true;
            around += aroundOf(*frame, block);
        }
        qreal width = m_width - positive(paragraph.leftMargin()) - positive(paragraph.rightMargin())
                      - size(paragraph.textIndent()) - positive(paragraph.indent()) * m_document.indentWidth();
        if (const QTextList *list = block.textList())
            width -= positive(list->format().indent()) * m_document.indentWidth();
        // Tab stops of the paragraph's own reach further.
        qreal tabWidth = m_tabWidth;
        const QList<QTextOption::Tab> tabs = paragraph.tabPositions();
        for (const QTextOption::Tab &tab : tabs)
            tabWidth = std::max(tabWidth, size(tab.position));
        // A cell or frame may be far narrower than the field, and so may the
        // room beside a float: each character counts as a line of its own.
        if (framed || m_floats)
            width = 0;
        Metrics &own = metrics(block.charFormatIndex(), block.charFormat());
        qreal lineHeight = own.lineHeight();
        qreal overhang = own.overhang();
        qreal pictures = 0;
        qreal tallestPicture = 0;
        qsizetype pictureCount = 0;
        std::vector<Run> runs(1);
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            if (format.isImageFormat()) {
                const qreal picture = pictureHeight(m_document, format.toImageFormat(), m_scale);
                pictures += picture;
                tallestPicture = std::max(tallestPicture, picture);
                ++pictureCount;
                runs.back().characters += fragment.length();
                continue;
            }
            Metrics &metrics = this->metrics(fragment.charFormatIndex(), format);
            overhang = std::max(overhang, metrics.overhang());
            const QString text = fragment.text();
            const QStringView all(text);
            bool fallback = false;
            qsizetype start = 0;
            for (qsizetype at = 0; at <= all.size(); ++at) {
                if (at < all.size() && all[at] != QChar::LineSeparator)
                    continue;
                const QStringView piece = all.sliced(start, at - start);
                Run &run = runs.back();
                run.advance += metrics.advance(piece, tabWidth, fallback);
                run.characters += piece.size();
                run.unsure = run.unsure || metrics.unsure();
                if (at < all.size())
                    runs.emplace_back();
                start = at + 1;
            }
            lineHeight = std::max(lineHeight, metrics.lineHeight() * (fallback ? FallbackLines : 1));
        }
        width -= overhang;
        qreal lines = 0;
        for (const Run &run : runs)
            lines += run.lines(width);
        // A proportional line height stretches lines that hold pictures too.
        qreal proportion = 1;
        switch (paragraph.lineHeightType()) {
        case QTextBlockFormat::ProportionalHeight:
            proportion = std::max<qreal>(positive(paragraph.lineHeight()), 100) / 100;
            lineHeight *= proportion;
            break;
        case QTextBlockFormat::FixedHeight:
        case QTextBlockFormat::MinimumHeight:
            lineHeight = std::max(lineHeight, positive(paragraph.lineHeight()));
            break;
        case QTextBlockFormat::LineDistanceHeight:
            lineHeight += positive(paragraph.lineHeight());
            break;
        default:
            break;
        }
        // Each picture lies on a line of its own, the line's text beside it;
        // the line before, where Qt tried it and found no room, takes its
        // height too, and so does each line Qt cuts from a run of text that
        // offers no place to break before the picture.
        lineHeight = std::max(lineHeight, tallestPicture * proportion);
        return (lines + qreal(pictureCount)) * lineHeight + 2 * pictures * proportion + positive(paragraph.topMargin())
               + positive(paragraph.bottomMargin()) + around;
    }

private:
    const QTextDocument &m_document;
    qreal m_width;
    qreal m_tabWidth;
    qreal m_scale;
    bool m_floats;
    std::unordered_map<int, std::unique_ptr<Metrics>> m_metrics;
};

qint64 kept(qreal count)
{
    if (!(count < FieldHeight::Most * 2))
        return PastAll;
    return qint64(std::ceil(count * Unit));
}

// The count of a paragraph, in units, past every bound when it goes past
// a bound of its own.
qint64 countOf(Counter &counter, const QTextBlock &block, FieldHeight::ParagraphCheck check)
{
    if (check && check(block))
        return PastAll;
    return kept(counter.count(block));
}

// The text width of the document at its narrowest.
qreal textWidthOf(const QTextDocument &document)
{
    return FieldHeight::narrowestWidth(document);
}

qreal marginsOf(const QTextDocument &document)
{
    return 2 * positive(document.documentMargin());
}

} // namespace

FieldHeight::FieldHeight(QTextDocument &document, ParagraphCheck check)
    : QObject(&document)
    , m_document(document)
    , m_check(check)
{
    connect(&document, &QTextDocument::contentsChange, this,
            [this](int from, int, int added) { changed(from, added); });
}

void FieldHeight::setNarrowestWidth(QTextDocument &document, qreal width)
{
    document.setProperty(WidthProperty, width);
}

qreal FieldHeight::narrowestWidth(const QTextDocument &document)
{
    const QVariant given = document.property(WidthProperty);
    if (given.isValid())
        return given.toReal();
    const qreal width = document.textWidth() - marginsOf(document);
    return width > 0 ? width : DefaultWidth;
}

qreal FieldHeight::of(const QTextDocument &document, ParagraphCheck check)
{
    if (auto *kept = document.property(KeptProperty).value<FieldHeight *>())
        return kept->total();
    Counter counter(document, textWidthOf(document));
    qint64 total = 0;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        total += countOf(counter, block, check);
        if (total > Most * Unit)
            break;
    }
    return qreal(total) / Unit + marginsOf(document);
}

void FieldHeight::keep(QTextDocument &document, ParagraphCheck check)
{
    if (document.property(KeptProperty).value<FieldHeight *>())
        return;
    // Qt announces changes only of a document that has a layout.
    document.documentLayout();
    auto *kept = new FieldHeight(document, check);
    document.setProperty(KeptProperty, QVariant::fromValue(kept));
}

qreal FieldHeight::total() const
{
    auto *self = const_cast<FieldHeight *>(this);
    if (!m_valid || m_font != m_document.defaultFont() || m_width != textWidthOf(m_document)
        || m_floats != holdsFloats(m_document))
        self->recount();
    return qreal(m_total) / Unit + marginsOf(m_document);
}

void FieldHeight::recount()
{
    m_font = m_document.defaultFont();
    m_width = textWidthOf(m_document);
    Counter counter(m_document, m_width);
    m_floats = counter.floats();
    m_counts.clear();
    m_counts.reserve(std::size_t(m_document.blockCount()));
    m_total = 0;
    for (QTextBlock block = m_document.begin(); block.isValid(); block = block.next()) {
        m_counts.push_back(countOf(counter, block, m_check));
        m_total += m_counts.back();
    }
    m_valid = true;
}

void FieldHeight::changed(int from, int added)
{
    if (!m_valid)
        return;
    if (m_font != m_document.defaultFont() || m_width != textWidthOf(m_document)) {
        m_valid = false;
        return;
    }
    const qsizetype blocks = m_document.blockCount();
    const QTextBlock first = m_document.findBlock(std::max(from, 0));
    QTextBlock last = m_document.findBlock(from + added);
    if (!last.isValid())
        last = m_document.lastBlock();
    if (!first.isValid()) {
        m_valid = false;
        return;
    }
    const qsizetype firstNumber = first.blockNumber();
    const qsizetype lastNumber = last.blockNumber();
    // The paragraphs the change replaced, as they were counted.
    const qsizetype replacedEnd = lastNumber + 1 - (blocks - qsizetype(m_counts.size()));
    if (replacedEnd < firstNumber || replacedEnd > qsizetype(m_counts.size()) || lastNumber < firstNumber) {
        m_valid = false;
        return;
    }
    for (qsizetype at = firstNumber; at < replacedEnd; ++at)
        m_total -= m_counts[std::size_t(at)];
    Counter counter(m_document, m_width);
    if (counter.floats() != m_floats) {
        m_valid = false;
        return;
    }
    std::vector<qint64> counts;
    counts.reserve(std::size_t(lastNumber - firstNumber + 1));
    for (QTextBlock block = first;; block = block.next()) {
        counts.push_back(countOf(counter, block, m_check));
        m_total += counts.back();
        if (block == last)
            break;
    }
    const auto begin = m_counts.begin() + firstNumber;
    const qsizetype replaced = replacedEnd - firstNumber;
    const qsizetype common = std::min<qsizetype>(replaced, qsizetype(counts.size()));
    std::copy_n(counts.begin(), common, begin);
    if (replaced > common)
        m_counts.erase(begin + common, begin + replaced);
    else
        m_counts.insert(begin + common, counts.begin() + common, counts.end());
}

qsizetype FieldHeight::showableLength(const QString &text, const QTextDocument &field)
{
    const qreal width = narrowestWidth(field);
    Metrics metrics(QTextCharFormat(), field.defaultFont());
    const qreal lineWidth = width - metrics.overhang();
    const qreal tabWidth = std::min(positive(field.defaultTextOption().tabStopDistance()), width);
    const QStringView all(text);
    // Each paragraph in turn: where it starts and ends, and its count.
    struct Paragraph
    {
        qsizetype start;
        qsizetype end;
        qreal lineHeight;
        qreal count;
    };
    const auto paragraphAt = [&](qsizetype start) {
        qsizetype end = start;
        while (end < all.size() && !ParagraphBreaks::endsParagraph(all[end]))
            ++end;
        bool fallback = false;
        qreal lines = 0;
        qsizetype runStart = start;
        for (qsizetype at = start; at <= end; ++at) {
            if (at < end && all[at] != QChar::LineSeparator)
                continue;
            const QStringView piece = all.sliced(runStart, at - runStart);
            Run run{metrics.advance(piece, tabWidth, fallback), piece.size(), metrics.unsure()};
            lines += run.lines(lineWidth);
            runStart = at + 1;
        }
        const qreal lineHeight = metrics.lineHeight() * (fallback ? FallbackLines : 1);
        return Paragraph{start, end, lineHeight, lines * lineHeight};
    };
    // The start of the paragraph after the one that ends at `end`.
    const auto nextStart = [&](qsizetype end) {
        if (end >= all.size())
            return all.size() + 1;
        return end + std::max<qsizetype>(ParagraphBreaks::lineBreakAt(all, end), 1);
    };
    const qreal margins = marginsOf(field);
    qreal height = margins;
    for (qsizetype start = 0; start <= all.size() && height <= Most;) {
        const Paragraph paragraph = paragraphAt(start);
        height += paragraph.count;
        start = nextStart(paragraph.end);
    }
    if (height <= Most)
        return text.size();
    // Cut well within the bound, so that the mark ending the cut text, and
    // the fonts it may call on, keep it there.
    const qreal bound = Most - Most / 50;
    height = margins;
    for (qsizetype start = 0; start <= all.size();) {
        const Paragraph paragraph = paragraphAt(start);
        if (height + paragraph.count <= bound) {
            height += paragraph.count;
            start = nextStart(paragraph.end);
            continue;
        }
        // Within the paragraph: as many whole runs as keep within the
        // bound, then as many characters of the next as do.
        qsizetype runStart = start;
        for (qsizetype at = start; at <= paragraph.end; ++at) {
            if (at < paragraph.end && all[at] != QChar::LineSeparator)
                continue;
            const auto countOf = [&](qsizetype length) {
                bool fallback = false;
                const QStringView piece = all.sliced(runStart, length);
                return Run{metrics.advance(piece, tabWidth, fallback), length, metrics.unsure()}.lines(lineWidth)
                       * paragraph.lineHeight;
            };
            const qreal whole = countOf(at - runStart);
            if (height + whole > bound) {
                qsizetype low = 0;
                qsizetype high = at - runStart;
                while (low < high) {
                    const qsizetype middle = (low + high + 1) / 2;
                    if (height + countOf(middle) <= bound)
                        low = middle;
                    else
                        high = middle - 1;
                }
                return runStart + low;
            }
            height += whole;
            runStart = at + 1;
        }
        return paragraph.end;
    }
    return text.size();
}
