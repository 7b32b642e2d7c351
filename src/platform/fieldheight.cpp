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
#include <QTextLayout>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>
#include <QVariant>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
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
// descent may be far larger than the font's own; where that font cannot be
// told from the character alone, its lines count this many of the font's.
constexpr qreal FallbackLines = 3;
// The pixel's share the kept counts are kept in.
constexpr qreal Unit = 16;
// The share of each height the count takes: all of it, but in a test.
qreal countedShare = 1;
// What one item past every bound counts as: more than Most, and small
// enough that the counts of millions of items sum without overflow.
constexpr qint64 PastAll = qint64(2 * FieldHeight::Most * Unit);
// Characters up to here are measured once for each format.
constexpr char16_t TableEnd = 0x250;
// Fallback characters measured and kept, at the most, before they are
// measured anew.
constexpr qsizetype FallbacksKept = 1 << 16;
constexpr qreal Unmeasured = std::numeric_limits<qreal>::infinity();

qreal positive(qreal value)
{
    return std::isnan(value) ? 0 : std::max<qreal>(value, 0);
}

qreal size(qreal value)
{
    return std::isnan(value) ? 0 : std::abs(value);
}

// A size as Qt's frame layout takes it: scaled to the device, rounded to
// whole pixels.
qreal whole(qreal value, qreal scale)
{
    return std::round(std::min<qreal>(size(value) * scale, FieldHeight::Most));
}

// How far a line's glyphs reach above and below its baseline.
struct Extents
{
    qreal ascent = 0;
    qreal descent = 0;
    qreal leading = 0;

    void unite(const Extents &other)
    {
        ascent = std::max(ascent, other.ascent);
        descent = std::max(descent, other.descent);
        leading = std::max(leading, other.leading);
    }

    // A line's height as Qt's layout gives it, on whole pixels.
    qreal height() const
    {
        return std::ceil(ascent) + std::ceil(descent) + std::max<qreal>(std::ceil(leading), 0);
    }
};

} // namespace

// The extents of characters drawn from fallback fonts, by font and
// character, as Qt's own layout of each character alone gives them.
class FieldHeight::Fallbacks
{
public:
    Extents of(const QFont &font, const QString &key, char32_t code)
    {
        QHash<char32_t, Extents> &known = m_known[key];
        const auto found = known.constFind(code);
        if (found != known.cend())
            return *found;
        if (m_size >= FallbacksKept) {
            m_known.clear();
            m_size = 0;
            return of(font, key, code);
        }
        QTextLayout layout(QString::fromUcs4(&code, 1), font);
        layout.beginLayout();
        QTextLine line = layout.createLine();
        Extents extents;
        if (line.isValid()) {
            line.setLineWidth(FieldHeight::Most);
            extents = {line.ascent(), line.descent(), line.leading()};
        }
        layout.endLayout();
        ++m_size;
        return *known.insert(code, extents);
    }

private:
    QHash<QString, QHash<char32_t, Extents>> m_known;
    qsizetype m_size = 0;
};

// One item of the root frame's flow as kept, at its first paragraph; the
// other paragraphs of a frame keep nothing.
struct FieldHeight::Entry
{
    qint64 count = 0;
    // The same with each character of its paragraphs a line, as Qt lays
    // them out beside floats that leave no room for them.
    qint64 crowded = 0;
    // The widths of the things floating from it.
    qint64 floatWidths = 0;
    // The item's tallest line, which a float beside it may push down.
    qint64 line = 0;
    qint64 floats = 0;
    bool starts = true;
};

namespace {

// The words of a run between forced line breaks, as they are measured: the
// longest, with room for its last glyph's overhang, bounds what a line Qt
// breaks before the next word leaves empty.
struct Words
{
    qreal current = 0;
    qreal longest = 0;
    qreal overhang = 0;

    void close()
    {
        if (current > 0)
            longest = std::max(longest, current + overhang);
        current = 0;
    }
};

// Whether Qt's line breaking may break after the space at `at`: a space
// between words breaks, but Unicode's rules keep some spaces within what a
// line never breaks (before a closing bracket or a "!", after an opening
// one, around quotes). Only a space after a letter, a digit or a closing
// mark, before a letter or a digit, is taken to break; any other is counted
// as part of the word around it, which only makes that word longer.
bool breaksAfterSpace(QStringView piece, qsizetype at)
{
    qsizetype before = at;
    while (before > 0 && piece[before - 1] == u' ')
        --before;
    qsizetype after = at;
    while (after < piece.size() && piece[after] == u' ')
        ++after;
    if (before == 0 || after == piece.size() || !piece[after].isLetterOrNumber())
        return false;
    const QChar previous = piece[before - 1];
    return previous.isLetterOrNumber() || QStringView(u".,;:!?)]}").contains(previous);
}

// The font given, made anew from its description. Qt keeps the small
// capitals a font is first drawn in with it, and hands them on to every font
// copied or derived from it since: a format's font is made from the
// application's and then resolved against the document's default font, so
// two equal fonts may draw small capitals in different fonts (their own, or
// the application's), as they came to be. One made anew draws them in its
// own.
QFont madeAnew(const QFont &font)
{
    QFont made(QStringList{font.family()});
    made.fromString(font.toString());
    made.setFamilies(font.families());
    made.setKerning(font.kerning());
    made.setHintingPreference(font.hintingPreference());
    return made;
}

QFont inSmallCaps(QFont font)
{
    font.setCapitalization(QFont::SmallCaps);
    return font;
}

// What laying out text in one character format takes.
class Metrics
{
public:
    // The font is the one Qt's layout takes for the format: a document's
    // formats carry theirs resolved against the document's default font,
    // relative sizes (headings, <font size>) scaled from it. The layout's
    // font is the document's default font.
    Metrics(const QTextCharFormat &format, const QFont &font, const QFont &layoutFont,
            FieldHeight::Fallbacks &fallbacks)
        : m_font(font.capitalization() == QFont::SmallCaps ? madeAnew(font) : font)
        , m_key(m_font.key())
        , m_metrics(m_font)
        , m_own(QRawFont::fromFont(m_font))
        , m_fallbacks(fallbacks)
    {
        // Qt's layout may place each line on whole pixels of ascent, descent
        // and leading.
        m_extents = {m_metrics.ascent(), m_metrics.descent(), m_metrics.leading()};
        m_lineHeight = std::max({m_metrics.height(), m_metrics.lineSpacing(), m_extents.height()});
        // Qt draws a small-capitals piece's lowercase letters, capitalized,
        // in the small capitals its format's font holds, or, asked for the
        // piece's fonts again, in those of the layout's font, and either may
        // be those of a font it was derived from: each such letter counts
        // the widest of them, and the lines their heights. The format's font
        // is measured made anew, so that its count does not rest on which
        // small capitals it came to hold.
        if (m_font.capitalization() == QFont::SmallCaps) {
            QList<QFont> others{font, inSmallCaps(layoutFont), inSmallCaps(madeAnew(layoutFont))};
            if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
                others << inSmallCaps(QGuiApplication::font());
            for (const QFont &other : std::as_const(others)) {
                const QFontMetricsF &metrics = m_smallCaps.emplace_back(other);
                m_extents.unite({metrics.ascent(), metrics.descent(), metrics.leading()});
                m_lineHeight = std::max({m_lineHeight, metrics.height(), metrics.lineSpacing()});
            }
            m_lineHeight = std::max(m_lineHeight, m_extents.height());
        }
        // Text raised or lowered takes its line's height that much further.
        const bool shifted = format.hasProperty(QTextFormat::TextBaselineOffset)
                             || format.verticalAlignment() == QTextCharFormat::AlignSuperScript
                             || format.verticalAlignment() == QTextCharFormat::AlignSubScript;
        if (shifted) {
            const qreal most = std::max({size(format.baselineOffset()), size(format.superScriptBaseline()),
                                         size(format.subScriptBaseline())});
            m_shift = m_metrics.height() * most / 100;
            m_lineHeight += m_shift;
            m_extents.ascent += m_shift;
            m_extents.descent += m_shift;
        }
        // Spacing that draws characters back over each other lets a line
        // take any number of them.
        m_unsure = m_font.letterSpacing() < 0 || m_font.wordSpacing() < 0;
        m_advances.fill(-2);
    }

    qreal lineHeight() const { return m_lineHeight; }
    const Extents &extents() const { return m_extents; }
    bool unsure() const { return m_unsure; }
    // How far a line's last glyph may reach past its advance, which Qt's
    // line breaking takes from the line's width.
    qreal overhang() const { return m_metrics.height() / 2; }

    // The advance of the piece, which holds no line separator, in this
    // format, tabs at the width given. The extents of the characters drawn
    // from fallback fonts join `line`; `unsure` is set where a character is
    // drawn from a font that cannot be told from the character alone.
    qreal advance(QStringView piece, qreal tabWidth, Extents &line, bool &unsure, Words &words)
    {
        qreal sum = 0;
        bool shaped = false;
        words.overhang = std::max(words.overhang, overhang());
        for (qsizetype at = 0; at < piece.size(); ++at) {
            const QChar c = piece[at];
            if (c == u'\t') {
                sum += tabWidth;
                words.close();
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
            qreal width = known;
            if (!m_smallCaps.empty() && c.isLower())
                width += smallCapsExtra(code);
            sum += width;
            if (c == u' ' && breaksAfterSpace(piece, at))
                words.close();
            else
                words.current += width * AdvanceSlack;
        }
        if (!shaped)
            return sum * AdvanceSlack;
        // Where Qt may break such text is not told here.
        words.longest = Unmeasured;
        // Shaped as a whole, as Qt's layout shapes it, fallback fonts and all.
        qsizetype tabs = 0;
        qreal extra = 0;
        for (qsizetype at = 0; at < piece.size(); ++at) {
            const QChar c = piece[at];
            if (c == u'\t') {
                ++tabs;
                continue;
            }
            char32_t code = c.unicode();
            if (c.isHighSurrogate() && at + 1 < piece.size() && piece[at + 1].isLowSurrogate())
                code = QChar::surrogateToUcs4(c, piece[++at]);
            if (!m_smallCaps.empty() && QChar::isLower(code))
                extra += smallCapsExtra(code);
            if (m_own.supportsCharacter(code) || code < 0x20)
                continue;
            // Qt picks a fallback font by the script of the text around a
            // character; marks and signs common to scripts take theirs.
            const QChar::Script script = QChar::script(code);
            if (script == QChar::Script_Common || script == QChar::Script_Inherited
                || script == QChar::Script_Unknown) {
                unsure = true;
                continue;
            }
            Extents extents = m_fallbacks.of(m_font, m_key, code);
            extents.ascent += m_shift;
            extents.descent += m_shift;
            line.unite(extents);
        }
        return (m_metrics.horizontalAdvance(piece.toString()) + extra) * AdvanceSlack + qreal(tabs) * tabWidth;
    }

private:
    // What a lowercase letter in small capitals may take past its advance in
    // the format's font made anew, drawn in the other small capitals Qt may
    // draw it in.
    qreal smallCapsExtra(char32_t code)
    {
        const auto found = m_smallCapsExtras.find(code);
        if (found != m_smallCapsExtras.end())
            return found->second;
        const QString letter = QString::fromUcs4(&code, 1);
        const qreal own = m_metrics.horizontalAdvance(letter);
        qreal widest = own;
        for (const QFontMetricsF &other : m_smallCaps)
            widest = std::max(widest, other.horizontalAdvance(letter));
        return m_smallCapsExtras.emplace(code, widest - own).first->second;
    }

    QFont m_font;
    QString m_key;
    QFontMetricsF m_metrics;
    // The font itself, without the fonts Qt falls back on for characters
    // it lacks.
    QRawFont m_own;
    FieldHeight::Fallbacks &m_fallbacks;
    Extents m_extents;
    qreal m_lineHeight = 0;
    qreal m_shift = 0;
    bool m_unsure = false;
    // Each character's advance as measured, -1 when the font lacks it, -2
    // until it is first met.
    std::array<float, TableEnd> m_advances;
    // For a format in small capitals, the other fonts Qt may draw its
    // lowercase letters in, and what each letter takes more in them.
    std::vector<QFontMetricsF> m_smallCaps;
    std::unordered_map<char32_t, qreal> m_smallCapsExtras;
};

// A run of text between forced line breaks, as it is measured.
struct Run
{
    qreal advance = 0;
    qsizetype characters = 0;
    bool unsure = false;
    bool pictures = false;
    qreal longestWord = Unmeasured;

    // The most lines the run takes at the width: one where it fits, at most
    // one for each character, and at most two for each width's worth of its
    // advance, and two more.
    qreal lines(qreal width) const
    {
        if (characters == 0)
            return 1;
        const qreal each = qreal(characters);
        if (unsure || !(width >= 1))
            return each;
        if (pictures)
            return std::min(each, std::floor(2 * advance / width) + 2);
        if (advance <= width)
            return 1;
        // Each line but the last, with the next word, is wider than the
        // width, or Qt would have put that word on it.
        qreal lines = std::min(each, std::floor(2 * advance / width) + 2);
        if (longestWord < width)
            lines = std::min(lines, std::floor(advance / (width - longestWord)) + 1);
        return lines;
    }
};

// The scale Qt's layout of a field takes pictures, margins, borders,
// paddings, spacings and set line heights at: the screen's logical
// resolution against Qt's own.
qreal deviceScale()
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

// The size a picture is drawn at, as Qt's layout finds it from the sizes
// given and the picture's own; one whose size is not known counts at the
// largest a field keeps.
QSizeF pictureSize(const QTextDocument &document, const QTextImageFormat &image, qreal scale)
{
    const bool hasWidth = image.hasProperty(QTextFormat::ImageWidth);
    const bool hasHeight = image.hasProperty(QTextFormat::ImageHeight);
    qreal width = size(image.width());
    qreal height = size(image.height());
    if (!hasWidth || !hasHeight) {
        const QSizeF own = ownSize(document, image.name());
        if (own.isEmpty()) {
            const qreal largest = std::max<qreal>({10000, width, height});
            width = hasWidth ? width : largest;
            height = hasHeight ? height : largest;
        } else if (!hasWidth && !hasHeight) {
            width = own.width();
            height = own.height();
        } else if (!hasHeight) {
            height = width * own.height() / own.width();
        } else {
            width = height * own.width() / own.height();
        }
    }
    return QSizeF(width, height) * scale;
}

// A paragraph as measured, to be counted at any width.
struct Paragraph
{
    std::vector<Run> runs;
    qreal lineHeight = 0;
    // Twice the pictures' heights.
    qreal pictures = 0;
    // Top and bottom margins.
    qreal margins = 0;
    // What the margins, indents and the last glyph's overhang take from
    // the width.
    qreal inset = 0;
    // At least the width Qt's layout finds the paragraph cannot be laid
    // out narrower than.
    qreal widest = 0;
    // The heights of the pictures floating from it, and their widths.
    std::vector<qreal> floats;
    qreal floatWidths = 0;
    bool past = false;

    qreal height(qreal width) const
    {
        if (past)
            return FieldHeight::Most * 2;
        width -= inset;
        qreal lines = 0;
        for (const Run &run : runs)
            lines += run.lines(width);
        return lines * lineHeight + pictures + margins;
    }
};

// A flow as measured: its paragraphs and frames in order.
struct Flow
{
    struct Item
    {
        Paragraph paragraph;
        const QTextFrame *frame = nullptr;
    };
    std::vector<Item> items;
    // At least the width Qt's layout finds the flow cannot be laid out
    // narrower than, or Unmeasured.
    qreal widest = 0;
};

// Whether floats of the widths given, in a flow of the width given whose
// tallest line is given, leave room beside them for a line's glyphs. Where
// they may not, Qt lays a paragraph out beside them wrapping anywhere and
// keeps to that for the paragraph's lines below them too: a character a line.
bool roomBeside(qreal floatWidths, qreal width, qreal tallestLine)
{
    return floatWidths <= width / 2 && 4 * tallestLine <= width / 2;
}

// What a flow adds up to at a width.
struct FlowCount
{
    qreal width = 0;
    // Its paragraphs and frames as if nothing floated, and with each
    // character of its paragraphs a line.
    qreal height = 0;
    qreal heightCrowded = 0;
    qreal floats = 0;
    qreal floatWidths = 0;
    qsizetype floatCount = 0;
    qreal tallestLine = 0;

    qreal total() const
    {
        const bool room = floatCount == 0 || roomBeside(floatWidths, width, tallestLine);
        return (room ? height : heightCrowded) + floats + qreal(floatCount) * tallestLine;
    }
};

bool floatsFrame(const QTextFrame &frame)
{
    return frame.frameFormat().position() != QTextFrameFormat::InFlow;
}

// Counts the frames, tables and paragraphs of one document, the metrics of
// each format it meets made once.
class Counter
{
public:
    Counter(const QTextDocument &document, FieldHeight::ParagraphCheck check, FieldHeight::Fallbacks &fallbacks)
        : m_document(document)
        , m_check(check)
        , m_fallbacks(fallbacks)
        , m_tabWidth(positive(document.defaultTextOption().tabStopDistance()))
        , m_scale(deviceScale())
        , m_rootTop(topOf(document.rootFrame()->frameFormat()))
    {
    }

    // What a frame takes above its flow: its top margin, border and padding.
    qreal topOf(const QTextFrameFormat &format) const
    {
        return whole(format.topMargin(), m_scale) + whole(format.border(), m_scale) + whole(format.padding(), m_scale);
    }

    Metrics &metrics(int index, const QTextCharFormat &format)
    {
        std::unique_ptr<Metrics> &known = m_metrics[index];
        if (!known)
            known = std::make_unique<Metrics>(format, format.font(), m_document.defaultFont(), m_fallbacks);
        return *known;
    }

    // Half the x-height of the format's font, as Qt's layout centres a
    // picture aligned to the middle on it.
    qreal halfXHeight(int index, const QTextCharFormat &format)
    {
        const auto found = m_halfXHeights.find(index);
        if (found != m_halfXHeights.end())
            return found->second;
        const qreal half = std::ceil(QFontMetricsF(format.font()).xHeight()) / 2;
        m_halfXHeights.emplace(index, half);
        return half;
    }

    // The frame of the flow of `parent` that holds the paragraph, or null
    // where the paragraph is in that flow itself.
    const QTextFrame *childOf(const QTextFrame &parent, const QTextBlock &block) const
    {
        const QTextFrame *frame = m_document.frameAt(block.position());
        if (frame == &parent)
            return nullptr;
        while (frame && frame->parentFrame() != &parent)
            frame = frame->parentFrame();
        return frame;
    }

    QTextBlock lastOf(const QTextFrame &frame) const { return m_document.findBlock(frame.lastPosition()); }

    // Whether the character format is of a picture Qt lays out as a float.
    bool floats(const QTextCharFormat &format) const
    {
        const auto *frame = qobject_cast<const QTextFrame *>(m_document.objectForFormat(format));
        return frame && floatsFrame(*frame);
    }

    Paragraph measure(const QTextBlock &block)
    {
        Paragraph measured;
        if (m_check && m_check(block)) {
            measured.past = true;
            return measured;
        }
        const QTextBlockFormat paragraph = block.blockFormat();
        measured.margins = (positive(paragraph.topMargin()) + positive(paragraph.bottomMargin())) * m_scale;
        qreal inset = size(paragraph.leftMargin()) + size(paragraph.rightMargin()) + size(paragraph.textIndent())
                      + positive(paragraph.indent()) * m_document.indentWidth() * m_scale;
        if (const QTextList *list = block.textList())
            inset += positive(list->format().indent()) * m_document.indentWidth() * m_scale;
        // Tab stops of the paragraph's own reach further.
        qreal tabWidth = m_tabWidth;
        const QList<QTextOption::Tab> tabs = paragraph.tabPositions();
        for (const QTextOption::Tab &tab : tabs)
            tabWidth = std::max(tabWidth, size(tab.position));
        Metrics &own = metrics(block.charFormatIndex(), block.charFormat());
        qreal lineHeight = own.lineHeight();
        Extents extents = own.extents();
        qreal overhang = own.overhang();
        qreal tallestPicture = 0;
        qreal pictureWidths = 0;
        qreal pictureHeights = 0;
        std::vector<Run> &runs = measured.runs;
        runs.emplace_back();
        Words words;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            if (format.isImageFormat()) {
                const QSizeF picture = pictureSize(m_document, format.toImageFormat(), m_scale);
                runs.back().characters += fragment.length();
                const bool floating = floats(format);
                // Qt centres a picture aligned to the middle on half the
                // x-height of its own format's font, however large that font:
                // it reaches that far above its line's baseline, a floating
                // one (no height on its line) too.
                qreal height = floating ? 0 : picture.height();
                if (format.verticalAlignment() == QTextCharFormat::AlignMiddle)
                    height = std::max(height, (height + halfXHeight(fragment.charFormatIndex(), format)) / 2);
                if (floating) {
                    measured.floats.insert(measured.floats.end(), std::size_t(fragment.length()), picture.height());
                    measured.floatWidths += picture.width() * qreal(fragment.length());
                    pictureWidths = std::max(pictureWidths, picture.width());
                    pictureHeights += height * qreal(fragment.length());
                    tallestPicture = std::max(tallestPicture, height);
                    continue;
                }
                pictureHeights += height * qreal(fragment.length());
                pictureWidths += picture.width() * qreal(fragment.length());
                tallestPicture = std::max(tallestPicture, height);
                // A picture is as wide on its line as it is drawn: one too
                // wide for what is left of a line takes a line of its own,
                // and the text after it goes on to the next.
                runs.back().advance += picture.width() * qreal(fragment.length());
                runs.back().pictures = true;
                continue;
            }
            Metrics &metrics = this->metrics(fragment.charFormatIndex(), format);
            overhang = std::max(overhang, metrics.overhang());
            extents.unite(metrics.extents());
            const QString text = fragment.text();
            const QStringView all(text);
            bool unsure = false;
            qsizetype start = 0;
            for (qsizetype at = 0; at <= all.size(); ++at) {
                if (at < all.size() && all[at] != QChar::LineSeparator)
                    continue;
                const QStringView piece = all.sliced(start, at - start);
                Run &run = runs.back();
                run.advance += metrics.advance(piece, tabWidth, extents, unsure, words);
                run.characters += piece.size();
                run.unsure = run.unsure || metrics.unsure();
                if (at < all.size()) {
                    words.close();
                    run.longestWord = words.longest;
                    words = Words();
                    runs.emplace_back();
                }
                start = at + 1;
            }
            lineHeight = std::max(lineHeight, metrics.lineHeight() * (unsure ? FallbackLines : 1));
        }
        words.close();
        runs.back().longestWord = words.longest;
        lineHeight = std::max(lineHeight, extents.height());
        measured.inset = inset + overhang;
        measured.widest = measured.inset + pictureWidths;
        qreal longest = 0;
        for (const Run &run : runs) {
            if (run.unsure)
                measured.widest = Unmeasured;
            longest = std::max(longest, run.advance);
        }
        measured.widest += longest;
        // A proportional line height stretches lines that hold pictures too.
        qreal proportion = 1;
        switch (paragraph.lineHeightType()) {
        case QTextBlockFormat::ProportionalHeight:
            proportion = std::max<qreal>(positive(paragraph.lineHeight()), 100) / 100;
            lineHeight *= proportion;
            break;
        case QTextBlockFormat::FixedHeight:
        case QTextBlockFormat::MinimumHeight:
            lineHeight = std::max(lineHeight, positive(paragraph.lineHeight()) * m_scale);
            break;
        case QTextBlockFormat::LineDistanceHeight:
            lineHeight += positive(paragraph.lineHeight()) * m_scale;
            break;
        default:
            break;
        }
        // Every line may hold the tallest picture, and so take its height or
        // the line height set, whichever is more. A line holding a picture
        // takes the text's descent below it too, and the line before, where
        // Qt tried the picture and found no room, may take the picture's
        // height: each picture counts twice its height more.
        measured.lineHeight = std::max(lineHeight, tallestPicture * proportion);
        measured.pictures = 2 * pictureHeights * proportion;
        return measured;
    }

    // The paragraphs and frames of the flow of `parent` from `first` to
    // `last`.
    Flow measure(const QTextFrame &parent, QTextBlock first, const QTextBlock &last)
    {
        Flow flow;
        const int end = last.position();
        for (QTextBlock block = first; block.isValid() && block.position() <= end;) {
            if (const QTextFrame *child = childOf(parent, block)) {
                flow.items.push_back({Paragraph(), child});
                flow.widest = Unmeasured;
                block = lastOf(*child).next();
                continue;
            }
            flow.items.push_back({measure(block), nullptr});
            const Paragraph &paragraph = flow.items.back().paragraph;
            flow.widest = std::max(flow.widest, paragraph.widest);
            block = block.next();
        }
        return flow;
    }

    // A frame's width as its format gives it in a flow of the width given:
    // `otherwise` where it gives none.
    static qreal givenWidthOf(const QTextFrame &frame, qreal width, qreal otherwise)
    {
        const QTextLength length = frame.frameFormat().width();
        switch (length.type()) {
        case QTextLength::FixedLength:
            return size(length.rawValue());
        case QTextLength::PercentageLength:
            return size(length.rawValue()) * positive(width) / 100;
        default:
            return otherwise;
        }
    }

    // The width a frame in a flow of the width given is laid out at, at the
    // least: in a cell, one in the flow takes the cell's width.
    static qreal widthOf(const QTextFrame &frame, qreal width, bool inCell)
    {
        if (inCell && !floatsFrame(frame))
            return width;
        return givenWidthOf(frame, width, width);
    }

    // At most the width a floating frame takes in a flow of at least the
    // width given.
    static qreal floatWidthOf(const QTextFrame &frame, qreal width)
    {
        return givenWidthOf(frame, width, Unmeasured);
    }

    // `chain` is what the frames and tables around the flow take from the
    // top and the foot of Qt's page for it, past the root frame's own, and
    // `headers` what they take from its top alone: the header rows of the
    // tables in whose body rows the flow lies.
    FlowCount count(const Flow &flow, qreal width, bool inCell, qreal above, qreal parentHeight, qreal chain,
                    qreal headers)
    {
        FlowCount counted;
        counted.width = width;
        m_foot = std::max(m_foot, chain);
        for (const Flow::Item &item : flow.items) {
            if (item.frame) {
                const bool floating = floatsFrame(*item.frame);
                // Qt lays a float out as if its parent lay at the page's top,
                // so a table in it finds its first row above the page's top
                // margin, all the frames around it take, and the header rows
                // of the tables around it, and moves it down that far.
                const qreal pushedBy = floating ? above + m_rootTop + chain + headers : above;
                const qreal height = count(*item.frame, widthOf(*item.frame, width, inCell), pushedBy,
                                           inCell && !floating ? -1 : parentHeight, chain, headers);
                if (floating) {
                    counted.floats += height;
                    counted.floatWidths += floatWidthOf(*item.frame, width);
                    ++counted.floatCount;
                } else {
                    counted.height += height;
                    counted.heightCrowded += height;
                }
                continue;
            }
            const Paragraph &paragraph = item.paragraph;
            counted.height += paragraph.height(width);
            counted.heightCrowded += paragraph.height(0);
            counted.tallestLine = std::max(counted.tallestLine, paragraph.lineHeight);
            for (const qreal picture : paragraph.floats)
                counted.floats += picture;
            counted.floatWidths += paragraph.floatWidths;
            counted.floatCount += qsizetype(paragraph.floats.size());
        }
        return counted;
    }

    // The height of a frame or table laid out at the width; `above` is what
    // the tables around it may push their first rows down by,
    // `parentHeight` the height its parent gives its flow, or -1, and
    // `chain` what the frames around it take from the page's top and foot,
    // `headers` what the header rows around it take from the page's top.
    qreal count(const QTextFrame &frame, qreal width, qreal above, qreal parentHeight, qreal chain, qreal headers)
    {
        const QTextFrameFormat format = frame.frameFormat();
        const qreal border = whole(format.border(), m_scale);
        const qreal padding = whole(format.padding(), m_scale);
        const qreal around
            = whole(format.topMargin(), m_scale) + whole(format.bottomMargin(), m_scale) + 2 * (border + padding);
        const qreal inner = width - 2 * (border + padding) - whole(format.leftMargin(), m_scale)
                            - whole(format.rightMargin(), m_scale);
        // A frame given a height takes it, whatever its flow takes.
        qreal given = 0;
        qreal contents = -1;
        const QTextLength height = format.height();
        if (height.type() == QTextLength::FixedLength)
            given = size(height.rawValue());
        else if (height.type() == QTextLength::PercentageLength && parentHeight >= 0)
            given = size(height.rawValue()) * parentHeight / 100;
        if (height.type() != QTextLength::VariableLength && (height.type() != QTextLength::PercentageLength || parentHeight >= 0))
            contents = std::min(given, FieldHeight::Most * 2);
        // Qt takes the frame's top margin, border and padding from the foot
        // of the page for everything within it, as much as from its top.
        const qreal within = chain + topOf(format);
        if (const auto *table = qobject_cast<const QTextTable *>(&frame))
            return around + padding + std::min(given, FieldHeight::Most * 2)
                   + count(*table, inner, border, above, contents, within, headers);
        const Flow flow = measure(frame, m_document.findBlock(frame.firstPosition()), lastOf(frame));
        return around + std::min(given, FieldHeight::Most * 2)
               + count(flow, inner, false, above, contents, within, headers).total();
    }

    // A cell's edge's border width, as Qt's table layout takes it.
    static qreal edgeOf(const QTextTableCellFormat &cell, QTextFormat::Property style, QTextFormat::Property width,
                        bool grid, qreal tableBorder)
    {
        if (cell.hasProperty(style))
            return cell.hasProperty(width) ? size(cell.doubleProperty(width)) : 3;
        return grid ? std::max<qreal>(tableBorder, 1) : 0;
    }

    // The table's rows and what lies around them but the frame's margins,
    // its contents laid out at `inner`, within a border of `border`; `chain`
    // is what the table and the frames around it take from the page's foot,
    // `headers` what the header rows of the tables around it take from the
    // page's top.
    qreal count(const QTextTable &table, qreal inner, qreal border, qreal above, qreal contents, qreal chain,
                qreal headers)
    {
        const QTextTableFormat format = table.format();
        const int rows = std::max(table.rows(), 1);
        const int columns = std::max(table.columns(), 1);
        const bool collapse = format.borderCollapse();
        const qreal borderCell = collapse ? 0 : border;
        const qreal spacing = collapse ? 0 : whole(format.cellSpacing(), m_scale);
        const qreal cellPadding = size(format.cellPadding()) * m_scale;
        const bool grid = collapse && format.border() >= 1;
        struct Cell
        {
            int row;
            int column;
            int rowSpan;
            int columnSpan;
            qreal top;
            qreal bottom;
            qreal sides;
            Flow flow;
        };
        std::vector<Cell> cells;
        qreal widestEdge = 0;
        qreal widestPadding = cellPadding;
        for (int row = 0; row < table.rows(); ++row) {
            for (int column = 0; column < table.columns(); ++column) {
                const QTextTableCell cell = table.cellAt(row, column);
                if (!cell.isValid() || cell.row() != row || cell.column() != column)
                    continue;
                const QTextTableCellFormat own = cell.format().toTableCellFormat();
                const auto padding = [&](QTextFormat::Property property) {
                    return own.hasProperty(property) ? size(own.doubleProperty(property)) * m_scale : cellPadding;
                };
                const qreal top = m_scale * edgeOf(own, QTextFormat::TableCellTopBorderStyle, QTextFormat::TableCellTopBorder,
                                         grid, format.border());
                const qreal bottom = m_scale * edgeOf(own, QTextFormat::TableCellBottomBorderStyle,
                                            QTextFormat::TableCellBottomBorder, grid, format.border());
                const qreal left = m_scale * edgeOf(own, QTextFormat::TableCellLeftBorderStyle, QTextFormat::TableCellLeftBorder,
                                          grid, format.border());
                const qreal right = m_scale * edgeOf(own, QTextFormat::TableCellRightBorderStyle,
                                           QTextFormat::TableCellRightBorder, grid, format.border());
                widestEdge = std::max({widestEdge, top, bottom, left, right});
                widestPadding = std::max({widestPadding, padding(QTextFormat::TableCellTopPadding),
                                          padding(QTextFormat::TableCellBottomPadding)});
                cells.push_back({row, column, std::max(cell.rowSpan(), 1), std::max(cell.columnSpan(), 1),
                                 padding(QTextFormat::TableCellTopPadding) + top,
                                 padding(QTextFormat::TableCellBottomPadding) + bottom,
                                 padding(QTextFormat::TableCellLeftPadding) + left
                                     + padding(QTextFormat::TableCellRightPadding) + right,
                                 measure(table, m_document.findBlock(cell.firstPosition()),
                                         m_document.findBlock(cell.lastPosition()))});
            }
        }
        // Where borders collapse, each cell takes half of the widest border
        // on each of its edges, its own or its neighbour's.
        if (collapse) {
            for (Cell &cell : cells) {
                cell.top += widestEdge / 2;
                cell.bottom += widestEdge / 2;
                cell.sides += widestEdge;
            }
        }
        const qreal outerEdge = collapse ? widestEdge / 2 + 1 : border;
        // The columns' widths: at least what Qt gives each, from above what
        // their minimum widths take.
        qreal available = inner - qreal(columns) * 2 * borderCell - qreal(columns + 1) * spacing
                          - (collapse ? 2 * outerEdge : 0);
        std::vector<qreal> minimum(std::size_t(columns), 1);
        for (const Cell &cell : cells) {
            const qreal widest = cell.flow.widest + cell.sides;
            for (int column = cell.column; column < std::min(cell.column + cell.columnSpan, columns); ++column)
                minimum[std::size_t(column)] = std::max(minimum[std::size_t(column)], std::ceil(widest) + 1);
        }
        QList<QTextLength> constraints = format.columnWidthConstraints();
        constraints.resize(columns);
        qreal left = available;
        int variable = 0;
        for (int column = 0; column < columns; ++column) {
            const QTextLength &length = constraints.at(column);
            const qreal least = minimum[std::size_t(column)];
            if (length.type() == QTextLength::FixedLength) {
                left -= std::max(size(length.rawValue()), least);
            } else if (length.type() == QTextLength::PercentageLength) {
                left -= std::max(least, positive(available) * size(length.rawValue()) / 100);
            } else {
                left -= least;
                ++variable;
            }
        }
        // Qt gives a column of variable width its minimum, and where the
        // minimum widths leave room, at least an even share of it or all it
        // takes to lay each of its paragraphs out on a line of its own
        // (Qt's first pass over the columns never gives one less than the
        // first share): at least a pixel, and the room the other columns'
        // minimum widths leave, shared with them.
        std::vector<qreal> widths(std::size_t(columns), 0);
        for (int column = 0; column < columns; ++column) {
            const QTextLength &length = constraints.at(column);
            const qreal others = left + minimum[std::size_t(column)] - 1;
            qreal width = variable > 0 ? std::max<qreal>(1, 1 - qreal(1) / variable + others / variable) : 1;
            if (length.type() == QTextLength::FixedLength)
                width = size(length.rawValue());
            else if (length.type() == QTextLength::PercentageLength)
                width = 1;
            // Qt rounds each column's width, passing the error on.
            widths[std::size_t(column)] = std::max<qreal>(width - 1, 0);
        }
        // Each row the tallest of the cells that end in it.
        std::vector<qreal> rowHeights(std::size_t(rows), 0);
        const qreal pushed = above + border + widestEdge + cellPadding;
        // A cell's flow, and the table's rows, take the cell spacing, the
        // table's border and the cell's padding from the page's foot too.
        const qreal cellChain = chain + spacing + whole(format.border(), m_scale) + widestEdge + widestPadding;
        // Where borders collapse, a table with header rows moves the text of
        // its first row and of its first body row down by half the border
        // below the header rows.
        const qreal headerEdge = collapse && format.headerRowCount() > 0 ? widestEdge / 2 : 0;
        // Once its header rows are laid out, Qt adds their height to the
        // table's top margin for the flows of its body rows: a float there
        // is laid out as if its cell lay at the page's top, and a table in
        // it moves its first row down by that height too. The cells come
        // by the rows they start in, so the header rows' heights are known
        // when the first body row's cell comes.
        const int headerRows = std::min(format.headerRowCount(), rows - 1);
        qreal bodyHeaders = headers;
        bool headersCounted = headerRows <= 0;
        for (const Cell &cell : cells) {
            if (!headersCounted && cell.row >= headerRows) {
                qreal header = headerEdge + qreal(headerRows) * (spacing + 2 * borderCell);
                for (int row = 0; row < headerRows; ++row)
                    header += rowHeights[std::size_t(row)];
                bodyHeaders = headers + std::min(header, FieldHeight::Most * 2);
                headersCounted = true;
            }
            qreal width = qreal(cell.columnSpan - 1) * (spacing + 2 * borderCell) - cell.sides;
            for (int column = cell.column; column < std::min(cell.column + cell.columnSpan, columns); ++column)
                width += widths[std::size_t(column)];
            const qreal height
                = cell.top + cell.bottom + 1 + count(cell.flow, width, true, pushed, contents, cellChain, bodyHeaders).total();
            const int last = std::min(cell.row + cell.rowSpan, rows) - 1;
            rowHeights[std::size_t(last)] = std::max(rowHeights[std::size_t(last)], height);
        }
        qreal sum = 0;
        for (const qreal height : rowHeights)
            sum += height;
        return 2 * outerEdge + border + qreal(rows + 1) * spacing + qreal(rows - 1) * 2 * borderCell + sum
               + pushed + 2 * headerEdge;
    }

    // The item of the root frame's flow that starts at the paragraph, at the
    // root frame's width; `blocks` is set to its number of paragraphs.
    FieldHeight::Entry entry(const QTextBlock &block, qreal width, int &blocks)
    {
        FieldHeight::Entry counted;
        const QTextFrame &root = *m_document.rootFrame();
        if (const QTextFrame *child = childOf(root, block)) {
            blocks = lastOf(*child).blockNumber() - block.blockNumber() + 1;
            // Whatever lies within the frame lies above the count's foot by
            // at least what follows it in the count; the frames around the
            // deepest of its flows take that much more from the page's foot.
            m_foot = 0;
            const qreal pushedBy = floatsFrame(*child) ? m_rootTop : 0;
            const qreal height = count(*child, widthOf(*child, width, false), pushedBy, rootHeight(), 0, 0);
            counted.count = seen(kept(height + m_foot));
            counted.crowded = counted.count;
            if (floatsFrame(*child)) {
                counted.floats = 1;
                counted.floatWidths = kept(floatWidthOf(*child, width));
            }
            return counted;
        }
        blocks = 1;
        const Paragraph paragraph = measure(block);
        qreal floats = 0;
        for (const qreal picture : paragraph.floats)
            floats += picture;
        counted.count = seen(kept(paragraph.height(width) + floats));
        counted.crowded = seen(kept(paragraph.height(0) + floats));
        counted.floatWidths = kept(paragraph.floatWidths);
        counted.line = kept(paragraph.lineHeight);
        counted.floats = qint64(paragraph.floats.size());
        return counted;
    }

    // The height the root frame gives its flow, or -1.
    qreal rootHeight() const
    {
        const QTextLength height = m_document.rootFrame()->frameFormat().height();
        return height.type() == QTextLength::FixedLength ? size(height.rawValue()) : -1;
    }

    static qint64 kept(qreal count)
    {
        if (!(count < FieldHeight::Most * 2))
            return PastAll;
        return qint64(std::ceil(count * Unit));
    }

    // A height as a test that blinds the count has it counted.
    static qint64 seen(qint64 count) { return count == PastAll ? count : qint64(std::ceil(count * countedShare)); }

private:
    const QTextDocument &m_document;
    FieldHeight::ParagraphCheck m_check;
    FieldHeight::Fallbacks &m_fallbacks;
    qreal m_tabWidth;
    qreal m_scale;
    // What the root frame takes above its flow.
    qreal m_rootTop;
    // The most the frames around any flow counted since it was last reset
    // take from the page's foot, past the root frame's own.
    qreal m_foot = 0;
    std::unordered_map<int, std::unique_ptr<Metrics>> m_metrics;
    std::unordered_map<int, qreal> m_halfXHeights;
};

// What the root frame's own margins, borders, paddings and height add.
qreal rootAround(const QTextDocument &document)
{
    const QTextFrameFormat format = document.rootFrame()->frameFormat();
    const qreal scale = deviceScale();
    qreal around = whole(format.topMargin(), scale) + whole(format.bottomMargin(), scale)
                   + 2 * (whole(format.border(), scale) + whole(format.padding(), scale));
    const QTextLength height = format.height();
    if (height.type() == QTextLength::FixedLength)
        around += size(height.rawValue());
    return around;
}

// The root frame's flow's width at the document's narrowest: the narrowest
// less what the root frame's borders and paddings take, and margins beyond
// the document's own.
qreal textWidthOf(const QTextDocument &document)
{
    const QTextFrameFormat format = document.rootFrame()->frameFormat();
    const qreal scale = deviceScale();
    const qreal margins
        = whole(format.leftMargin(), scale) + whole(format.rightMargin(), scale) - 2 * positive(document.documentMargin());
    return FieldHeight::narrowestWidth(document) - 2 * (whole(format.border(), scale) + whole(format.padding(), scale))
           - std::max<qreal>(margins, 0);
}

// The whole count of the root frame's flow from its items' sums, their
// floats and tallest line.
qreal totalOf(const QTextDocument &document, qreal width, const FieldHeight::Entry &sums, qint64 tallestLine)
{
    const bool room = sums.floats == 0 || roomBeside(qreal(sums.floatWidths) / Unit, width, qreal(tallestLine) / Unit);
    return (qreal(room ? sums.count : sums.crowded) + qreal(sums.floats) * qreal(tallestLine)) / Unit
           + rootAround(document);
}

void add(FieldHeight::Entry &sums, const FieldHeight::Entry &entry, int sign)
{
    sums.count += sign * entry.count;
    sums.crowded += sign * entry.crowded;
    sums.floatWidths += sign * entry.floatWidths;
    sums.floats += sign * entry.floats;
}

} // namespace

FieldHeight::FieldHeight(QTextDocument &document, ParagraphCheck check)
    : QObject(&document)
    , m_document(document)
    , m_check(check)
    , m_sums(std::make_unique<Entry>())
    , m_fallbacks(std::make_unique<Fallbacks>())
{
    connect(&document, &QTextDocument::contentsChange, this,
            [this](int from, int, int added) { changed(from, added); });
}

FieldHeight::~FieldHeight() = default;

void FieldHeight::setNarrowestWidth(QTextDocument &document, qreal width)
{
    document.setProperty(WidthProperty, width);
}

qreal FieldHeight::narrowestWidth(const QTextDocument &document)
{
    const QVariant given = document.property(WidthProperty);
    if (given.isValid())
        return given.toReal();
    const qreal width = document.textWidth() - 2 * positive(document.documentMargin());
    return width > 0 ? width : DefaultWidth;
}

void FieldHeight::setCountedShare(qreal share)
{
    countedShare = share;
}

qreal FieldHeight::of(const QTextDocument &document, ParagraphCheck check)
{
    if (auto *kept = document.property(KeptProperty).value<FieldHeight *>())
        return kept->total();
    Fallbacks fallbacks;
    Counter counter(document, check, fallbacks);
    const qreal width = textWidthOf(document);
    Entry sums;
    qint64 tallestLine = 0;
    for (QTextBlock block = document.begin(); block.isValid();) {
        int blocks = 1;
        const Entry entry = counter.entry(block, width, blocks);
        add(sums, entry, 1);
        tallestLine = std::max(tallestLine, entry.line);
        if (sums.count > Most * Unit)
            break;
        for (; blocks > 0 && block.isValid(); --blocks)
            block = block.next();
    }
    return totalOf(document, width, sums, tallestLine);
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
        || m_scale != deviceScale())
        self->recount();
    qint64 tallestLine = 0;
    if (m_sums->floats > 0) {
        for (const Entry &entry : m_entries)
            tallestLine = std::max(tallestLine, entry.line);
    }
    return totalOf(m_document, m_width, *m_sums, tallestLine);
}

void FieldHeight::recount()
{
    m_font = m_document.defaultFont();
    m_width = textWidthOf(m_document);
    m_scale = deviceScale();
    Counter counter(m_document, m_check, *m_fallbacks);
    m_entries.assign(std::size_t(m_document.blockCount()), Entry{0, 0, 0, 0, 0, false});
    *m_sums = Entry();
    for (QTextBlock block = m_document.begin(); block.isValid();) {
        int blocks = 1;
        const std::size_t at = std::size_t(block.blockNumber());
        if (at >= m_entries.size())
            break;
        m_entries[at] = counter.entry(block, m_width, blocks);
        add(*m_sums, m_entries[at], 1);
        for (; blocks > 0 && block.isValid(); --blocks)
            block = block.next();
    }
    m_valid = true;
}

void FieldHeight::changed(int from, int added)
{
    if (!m_valid)
        return;
    if (m_font != m_document.defaultFont() || m_width != textWidthOf(m_document) || m_scale != deviceScale()) {
        m_valid = false;
        return;
    }
    const qsizetype blocks = m_document.blockCount();
    QTextBlock first = m_document.findBlock(std::max(from, 0));
    QTextBlock last = m_document.findBlock(from + added);
    if (!last.isValid())
        last = m_document.lastBlock();
    if (!first.isValid()) {
        m_valid = false;
        return;
    }
    // A change within a frame of the root frame's flow counts that frame
    // anew, whole.
    Fallbacks &fallbacks = *m_fallbacks;
    Counter counter(m_document, m_check, fallbacks);
    const QTextFrame &root = *m_document.rootFrame();
    if (const QTextFrame *frame = counter.childOf(root, first))
        first = m_document.findBlock(frame->firstPosition());
    if (const QTextFrame *frame = counter.childOf(root, last))
        last = counter.lastOf(*frame);
    const qsizetype firstNumber = first.blockNumber();
    const qsizetype lastNumber = last.blockNumber();
    const qsizetype size = qsizetype(m_entries.size());
    // The paragraphs the change replaced, as they were counted: whole items.
    const qsizetype replacedEnd = lastNumber + 1 - (blocks - size);
    if (replacedEnd < firstNumber || replacedEnd > size || lastNumber < firstNumber
        || (firstNumber < size && !m_entries[std::size_t(firstNumber)].starts)
        || (replacedEnd < size && !m_entries[std::size_t(replacedEnd)].starts)) {
        m_valid = false;
        return;
    }
    for (qsizetype at = firstNumber; at < replacedEnd; ++at)
        add(*m_sums, m_entries[std::size_t(at)], -1);
    std::vector<Entry> entries(std::size_t(lastNumber - firstNumber + 1), Entry{0, 0, 0, 0, 0, false});
    for (QTextBlock block = first; block.isValid() && block.blockNumber() <= lastNumber;) {
        int count = 1;
        Entry &entry = entries[std::size_t(block.blockNumber() - firstNumber)];
        entry = counter.entry(block, m_width, count);
        add(*m_sums, entry, 1);
        for (; count > 0 && block.isValid(); --count)
            block = block.next();
    }
    const auto begin = m_entries.begin() + firstNumber;
    const qsizetype replaced = replacedEnd - firstNumber;
    const qsizetype common = std::min<qsizetype>(replaced, qsizetype(entries.size()));
    std::copy_n(entries.begin(), common, begin);
    if (replaced > common)
        m_entries.erase(begin + common, begin + replaced);
    else
        m_entries.insert(begin + common, entries.begin() + common, entries.end());
}

qsizetype FieldHeight::showableLength(const QString &text, const QTextDocument &field)
{
    const qreal width = narrowestWidth(field);
    Fallbacks fallbacks;
    Metrics metrics(QTextCharFormat(), field.defaultFont(), field.defaultFont(), fallbacks);
    const qreal lineWidth = width - metrics.overhang();
    const qreal tabWidth = positive(field.defaultTextOption().tabStopDistance());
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
        Extents extents = metrics.extents();
        bool unsure = false;
        qreal lines = 0;
        qsizetype runStart = start;
        for (qsizetype at = start; at <= end; ++at) {
            if (at < end && all[at] != QChar::LineSeparator)
                continue;
            const QStringView piece = all.sliced(runStart, at - runStart);
            Words words;
            Run run{metrics.advance(piece, tabWidth, extents, unsure, words), piece.size(), metrics.unsure()};
            words.close();
            run.longestWord = words.longest;
            lines += run.lines(lineWidth);
            runStart = at + 1;
        }
        const qreal lineHeight
            = std::max(metrics.lineHeight() * (unsure ? FallbackLines : 1), extents.height());
        return Paragraph{start, end, lineHeight, lines * lineHeight * countedShare};
    };
    // The start of the paragraph after the one that ends at `end`.
    const auto nextStart = [&](qsizetype end) {
        if (end >= all.size())
            return all.size() + 1;
        return end + std::max<qsizetype>(ParagraphBreaks::lineBreakAt(all, end), 1);
    };
    const qreal margins = rootAround(field);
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
                Extents extents;
                bool unsure = false;
                Words words;
                const QStringView piece = all.sliced(runStart, length);
                Run run{metrics.advance(piece, tabWidth, extents, unsure, words), length, metrics.unsure()};
                words.close();
                run.longestWord = words.longest;
                return run.lines(lineWidth) * paragraph.lineHeight * countedShare;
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
