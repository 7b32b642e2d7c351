#include "layoutbounds.h"

#include <QFont>
#include <QList>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLength>
#include <QTextList>
#include <QTextTable>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace {

// What a property's number stands for, and so how far it may go.
enum class Kind {
    // Pixels, either way.
    Length,
    // Pixels down the page, never up: Qt's layout of a frame whose margin,
    // border or padding is less than none starts the text above the page's
    // top, and once the page it finds the text on is one before the first,
    // the text that follows is found past the foot of the page without end.
    Depth,
    // A share of the font's height or of the line's, in per cent.
    Percentage,
    // A font's size, in points or pixels.
    FontSize,
    // Letter spacing: a share of the font's own in per cent, or pixels, as
    // the format's spacing type says.
    LetterSpacing,
    // Steps of Qt's indent, 40 pixels each.
    Indent,
    // A QTextLength, or a list of them.
    TextLength,
    TextLengths,
};

struct Bound
{
    QTextFormat::Property property;
    Kind kind;
};

// The sizes Qt's layout gives room to; the line height and the picture's
// width and height are looked at on their own.
constexpr Bound Bounds[] = {
    {QTextFormat::BlockTopMargin, Kind::Length},
    {QTextFormat::BlockBottomMargin, Kind::Length},
    {QTextFormat::BlockLeftMargin, Kind::Length},
    {QTextFormat::BlockRightMargin, Kind::Length},
    {QTextFormat::TextIndent, Kind::Length},
    {QTextFormat::BlockIndent, Kind::Indent},
    {QTextFormat::BlockTrailingHorizontalRulerWidth, Kind::TextLength},
    {QTextFormat::FontWordSpacing, Kind::Length},
    {QTextFormat::FontLetterSpacing, Kind::LetterSpacing},
    {QTextFormat::FontPointSize, Kind::FontSize},
    {QTextFormat::FontPixelSize, Kind::FontSize},
    {QTextFormat::TextBaselineOffset, Kind::Percentage},
    {QTextFormat::TextSuperScriptBaseline, Kind::Percentage},
    {QTextFormat::TextSubScriptBaseline, Kind::Percentage},
    {QTextFormat::ListIndent, Kind::Indent},
    {QTextFormat::FrameBorder, Kind::Depth},
    {QTextFormat::FrameMargin, Kind::Depth},
    {QTextFormat::FramePadding, Kind::Depth},
    {QTextFormat::FrameWidth, Kind::TextLength},
    {QTextFormat::FrameHeight, Kind::TextLength},
    {QTextFormat::FrameTopMargin, Kind::Depth},
    {QTextFormat::FrameBottomMargin, Kind::Depth},
    {QTextFormat::FrameLeftMargin, Kind::Length},
    {QTextFormat::FrameRightMargin, Kind::Length},
    {QTextFormat::TableColumnWidthConstraints, Kind::TextLengths},
    {QTextFormat::TableCellSpacing, Kind::Length},
    {QTextFormat::TableCellPadding, Kind::Length},
    {QTextFormat::TableCellTopPadding, Kind::Length},
    {QTextFormat::TableCellBottomPadding, Kind::Length},
    {QTextFormat::TableCellLeftPadding, Kind::Length},
    {QTextFormat::TableCellRightPadding, Kind::Length},
    {QTextFormat::TableCellTopBorder, Kind::Length},
    {QTextFormat::TableCellBottomBorder, Kind::Length},
    {QTextFormat::TableCellLeftBorder, Kind::Length},
    {QTextFormat::TableCellRightBorder, Kind::Length},
};

// Ten times a line's or a font's own height, or its width's: more than any
// page is styled with.
constexpr qreal LargestPercentage = 1000;
// A glyph taller than a screen.
constexpr qreal LargestFont = LayoutBounds::Largest / 10;

qreal limitOf(Kind kind, const QTextFormat &format)
{
    switch (kind) {
    case Kind::LetterSpacing:
        return format.intProperty(QTextFormat::FontLetterSpacingType) == QFont::AbsoluteSpacing
                   ? LayoutBounds::Largest
                   : LargestPercentage;
    case Kind::Percentage:
        return LargestPercentage;
    case Kind::FontSize:
        return LargestFont;
    case Kind::Indent:
        return LayoutBounds::Largest / 40;
    default:
        return LayoutBounds::Largest;
    }
}

// Not a number counts as past every bound.
bool within(qreal value, qreal limit)
{
    return std::abs(value) <= limit;
}

qreal inBounds(qreal value, qreal limit)
{
    return std::isnan(value) ? 0 : std::clamp(value, -limit, limit);
}

// The least a size of the kind may be.
qreal leastOf(Kind, qreal limit)
{
    return -limit;
}

// The sizes that take what follows them up the page when they are less
// than none.
constexpr std::array Raised = {
    QTextFormat::BlockTopMargin,       QTextFormat::BlockBottomMargin,      QTextFormat::LineHeight,
    QTextFormat::FrameBorder,          QTextFormat::FrameMargin,            QTextFormat::FramePadding,
    QTextFormat::FrameTopMargin,       QTextFormat::FrameBottomMargin,      QTextFormat::TableCellSpacing,
    QTextFormat::TableCellPadding,     QTextFormat::TableCellTopPadding,    QTextFormat::TableCellBottomPadding,
    QTextFormat::TableCellTopBorder,   QTextFormat::TableCellBottomBorder,
};

// The format with each size of Raised below zero brought up to zero.
QTextFormat raised(const QTextFormat &format)
{
    QTextFormat kept = format;
    for (const auto property : Raised) {
        if (format.hasProperty(property) && format.doubleProperty(property) < 0)
            kept.setProperty(property, format.property(property).typeId() == QMetaType::Int ? QVariant(0)
                                                                                          : QVariant(qreal(0)));
    }
    return kept;
}

bool isBelowZero(const QTextFormat &format)
{
    return raised(format) != format;
}

bool lengthWithin(const QTextLength &length)
{
    const qreal limit = length.type() == QTextLength::PercentageLength ? LargestPercentage : LayoutBounds::Largest;
    return within(length.rawValue(), limit);
}

QTextLength lengthInBounds(const QTextLength &length)
{
    const qreal limit = length.type() == QTextLength::PercentageLength ? LargestPercentage : LayoutBounds::Largest;
    return QTextLength(length.type(), inBounds(length.rawValue(), limit));
}

// The limit of the format's line height: a share of the line's own in
// per cent, or pixels.
qreal lineHeightLimit(const QTextFormat &format)
{
    return format.intProperty(QTextFormat::LineHeightType) == QTextBlockFormat::ProportionalHeight
               ? LargestPercentage
               : LayoutBounds::Largest;
}

bool pictureWithin(const QTextFormat &format)
{
    for (const auto property : {QTextFormat::ImageWidth, QTextFormat::ImageHeight}) {
        if (format.hasProperty(property) && !within(format.doubleProperty(property), LayoutBounds::Largest))
            return false;
    }
    return true;
}

// The frames and tables of the document whose formats ask for a size past
// the bounds. Qt finds where its frames lie only once an edit has ended, but
// makes each at once, as a child of the document's.
QList<QTextFrame *> framesWith(const QTextDocument &document, bool (*check)(const QTextFormat &))
{
    QList<QTextFrame *> frames = document.findChildren<QTextFrame *>();
    frames.removeIf([check](const QTextFrame *frame) { return !check(frame->frameFormat()); });
    return frames;
}

// Whether the characters from `from`, as many as `length`, their
// paragraphs, cells and lists, or any frame or table of the document, have
// a format the check finds.
bool formatIn(const QTextDocument &document, int from, int length, bool (*check)(const QTextFormat &))
{
    if (!framesWith(document, check).isEmpty())
        return true;
    // A cell's format is the character format of its first paragraph's.
    const QTextBlock last = document.findBlock(from + length);
    for (QTextBlock block = document.findBlock(from); block.isValid(); block = block.next()) {
        if (check(block.blockFormat()) || check(block.charFormat()))
            return true;
        if (const QTextList *list = block.textList(); list && check(list->format()))
            return true;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            if (check(it.fragment().charFormat()))
                return true;
        }
        if (block == last)
            break;
    }
    return false;
}

// Changes each format formatIn looks at that the check finds, as edits of
// the document.
void changeFormats(QTextDocument &document, int from, int length, bool (*check)(const QTextFormat &),
                   QTextFormat (*change)(const QTextFormat &))
{
    const QList<QTextFrame *> frames = framesWith(document, check);
    for (QTextFrame *frame : frames) {
        if (QTextTable *table = qobject_cast<QTextTable *>(frame))
            table->setFormat(change(table->format()).toTableFormat());
        else
            frame->setFrameFormat(change(frame->frameFormat()).toFrameFormat());
    }
    const QTextBlock last = document.findBlock(from + length);
    for (QTextBlock block = document.findBlock(from); block.isValid(); block = block.next()) {
        QTextCursor cursor(block);
        if (check(block.blockFormat()))
            cursor.setBlockFormat(change(block.blockFormat()).toBlockFormat());
        // A cell's format among them, its table kept.
        if (check(block.charFormat()))
            cursor.setBlockCharFormat(change(block.charFormat()).toCharFormat());
        if (QTextList *list = block.textList(); list && check(list->format()))
            list->setFormat(change(list->format()).toListFormat());
        // The fragments' places, as a change of format may join fragments.
        std::vector<QTextFragment> found;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            if (check(it.fragment().charFormat()))
                found.push_back(it.fragment());
        }
        for (const QTextFragment &fragment : found) {
            cursor.setPosition(fragment.position());
            cursor.setPosition(fragment.position() + fragment.length(), QTextCursor::KeepAnchor);
            cursor.setCharFormat(change(fragment.charFormat()).toCharFormat());
        }
        if (block == last)
            break;
    }
}

} // namespace

QTextFormat LayoutBounds::bounded(const QTextFormat &format)
{
    QTextFormat kept = format;
    for (const Bound &bound : Bounds) {
        if (!format.hasProperty(bound.property))
            continue;
        switch (bound.kind) {
        case Kind::TextLength:
            if (!lengthWithin(format.lengthProperty(bound.property)))
                kept.setProperty(bound.property, lengthInBounds(format.lengthProperty(bound.property)));
            break;
        case Kind::TextLengths: {
            QList<QTextLength> lengths = format.lengthVectorProperty(bound.property);
            if (std::all_of(lengths.cbegin(), lengths.cend(), lengthWithin))
                break;
            std::transform(lengths.cbegin(), lengths.cend(), lengths.begin(), lengthInBounds);
            kept.setProperty(bound.property, lengths);
            break;
        }
        default: {
            // A size within its bound is kept as it is, of its own type.
            const qreal limit = limitOf(bound.kind, format);
            const qreal least = leastOf(bound.kind, limit);
            const QVariant size = format.property(bound.property);
            if (within(size.toDouble(), limit) && size.toDouble() >= least)
                break;
            if (size.typeId() == QMetaType::Int)
                kept.setProperty(bound.property, std::clamp(size.toInt(), int(least), int(limit)));
            else
                kept.setProperty(bound.property, std::max(inBounds(size.toDouble(), limit), least));
        }
        }
    }
    if (format.hasProperty(QTextFormat::LineHeight)) {
        const qreal height = format.doubleProperty(QTextFormat::LineHeight);
        if (!within(height, lineHeightLimit(format)))
            kept.setProperty(QTextFormat::LineHeight, inBounds(height, lineHeightLimit(format)));
    }
    // A field is one page: a break to the next would have the rest of the
    // text drawn past the page's foot, where Qt's own text edit, whose page
    // has no foot, lays it out right after.
    if (format.hasProperty(QTextFormat::PageBreakPolicy))
        kept.clearProperty(QTextFormat::PageBreakPolicy);
    if (!pictureWithin(format)) {
        // Scaled alike, the picture keeps its shape; a size that is no
        // number gives way to the picture's own.
        qreal scale = 1;
        for (const auto property : {QTextFormat::ImageWidth, QTextFormat::ImageHeight}) {
            const qreal size = format.doubleProperty(property);
            if (!format.hasProperty(property))
                continue;
            if (std::isnan(size) || std::isinf(size))
                kept.clearProperty(property);
            else if (std::abs(size) > Largest)
                scale = std::min(scale, Largest / std::abs(size));
        }
        for (const auto property : {QTextFormat::ImageWidth, QTextFormat::ImageHeight}) {
            if (kept.hasProperty(property))
                kept.setProperty(property, kept.doubleProperty(property) * scale);
        }
    }
    return kept;
}

bool LayoutBounds::isOversized(const QTextFormat &format)
{
    // A format within the bounds comes back as itself, its properties shared.
    return bounded(format) != format;
}

bool LayoutBounds::holdsOversized(const QTextDocument &document)
{
    const QList<QTextFormat> formats = document.allFormats();
    return std::any_of(formats.cbegin(), formats.cend(), isOversized);
}

bool LayoutBounds::oversizedIn(const QTextDocument &document, int from, int length)
{
    return formatIn(document, from, length, isOversized);
}

void LayoutBounds::bound(QTextDocument &document, int from, int length)
{
    changeFormats(document, from, length, isOversized, bounded);
}

bool LayoutBounds::belowZeroIn(const QTextDocument &document, int from, int length)
{
    return formatIn(document, from, length, isBelowZero);
}

void LayoutBounds::raise(QTextDocument &document, int from, int length)
{
    changeFormats(document, from, length, isBelowZero, raised);
}
