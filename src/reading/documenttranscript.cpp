#include "documenttranscript.h"

#include "formatproperties.h"
#include "fragmentdocument.h"
#include "stylednesting.h"

#include <QBrush>
#include <QBuffer>
#include <QColor>
#include <QDataStream>
#include <QHash>
#include <QImage>
#include <QPen>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLength>
#include <QTextList>
#include <QTextTable>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

namespace {

constexpr quint32 Magic = 0x42525633; // "BRV3"
constexpr QDataStream::Version StreamVersion = QDataStream::Qt_6_4;

// What comes next in a frame's content.
enum Item : quint8 { Block = 1, Frame, Table, End };

// The kinds of value a format's property holds, as written.
enum Tag : quint8 { Bool = 1, Int, UInt, LongLong, ULongLong, Double, Float, Char, String, StringList, Color, Brush,
                    Pen, Length, List };

// How deep frames may lie within each other: Qt's reading of HTML makes a
// frame of a table, its row and its cell, and reads nothing nested deeper
// than StyledNesting::Deepest. Inserting frames costs Qt the square of their
// depth.
constexpr int DeepestFrame = StyledNesting::Deepest / 3 + 1;

// The least bytes a cell of a table takes in a transcript: the spans of a
// cell, which a cell that another spans has as none.
constexpr qint64 LeastCellBytes = 8;

// The largest number a property may hold: Qt lays text out in fixed point
// of 26 bits to the left of the point. Qt's reading gives larger sizes to
// what asks for them (a margin of 1e9px, a border of "inf"), which no screen
// shows: they read back as the largest.
constexpr double MostNumber = 1 << 24;

// Properties whose values name one of a few kinds, by which Qt picks from
// tables of its own, with the values Qt's reading gives them.
struct Enumeration
{
    int property;
    int least;
    int most;
};

constexpr Enumeration Enumerations[] = {
    {QTextFormat::FrameBorderStyle, QTextFrameFormat::BorderStyle_None, QTextFrameFormat::BorderStyle_Outset},
    {QTextFormat::TableCellTopBorderStyle, QTextFrameFormat::BorderStyle_None, QTextFrameFormat::BorderStyle_Outset},
    {QTextFormat::TableCellBottomBorderStyle, QTextFrameFormat::BorderStyle_None,
     QTextFrameFormat::BorderStyle_Outset},
    {QTextFormat::TableCellLeftBorderStyle, QTextFrameFormat::BorderStyle_None, QTextFrameFormat::BorderStyle_Outset},
    {QTextFormat::TableCellRightBorderStyle, QTextFrameFormat::BorderStyle_None,
     QTextFrameFormat::BorderStyle_Outset},
    {QTextFormat::ListStyle, QTextListFormat::ListUpperRoman, QTextListFormat::ListStyleUndefined},
    {QTextFormat::TextVerticalAlignment, QTextCharFormat::AlignNormal, QTextCharFormat::AlignBaseline},
    {QTextFormat::TextUnderlineStyle, QTextCharFormat::NoUnderline, QTextCharFormat::SpellCheckUnderline},
    {QTextFormat::FontCapitalization, QFont::MixedCase, QFont::Capitalize},
    {QTextFormat::FontLetterSpacingType, QFont::PercentageSpacing, QFont::AbsoluteSpacing},
    {QTextFormat::FontHintingPreference, QFont::PreferDefaultHinting, QFont::PreferFullHinting},
    {QTextFormat::FontStyleHint, QFont::Helvetica, QFont::Fantasy},
    {QTextFormat::LayoutDirection, Qt::LeftToRight, Qt::LayoutDirectionAuto},
    {QTextFormat::LineHeightType, QTextBlockFormat::SingleHeight, QTextBlockFormat::LineDistanceHeight},
    {QTextFormat::BlockMarker, int(QTextBlockFormat::MarkerType::NoMarker), int(QTextBlockFormat::MarkerType::Checked)},
    {QTextFormat::CssFloat, QTextFrameFormat::InFlow, QTextFrameFormat::FloatRight},
    {QTextFormat::HeadingLevel, 0, 6},
    {QTextFormat::ObjectType, QTextFormat::NoObject, QTextFormat::TableCellObject},
};

bool isGradient(Qt::BrushStyle style)
{
    return style == Qt::LinearGradientPattern || style == Qt::RadialGradientPattern
        || style == Qt::ConicalGradientPattern;
}

// Formats whose pixels name colours of a table.
bool isIndexed(QImage::Format format)
{
    return format == QImage::Format_Mono || format == QImage::Format_MonoLSB || format == QImage::Format_Indexed8;
}

class Writer
{
public:
    Writer(const QTextDocument &document, QDataStream &out)
        : m_document(document)
        , m_out(out)
    {
    }

    void write()
    {
        m_out << Magic;
        const QList<QTextFormat> formats = m_document.allFormats();
        m_out << quint32(formats.size());
        for (const QTextFormat &format : formats)
            writeFormat(format);
        writeContent(m_document.rootFrame()->begin());
        m_out << qint32(m_document.characterCount());
    }

private:
    void writeFormat(const QTextFormat &format)
    {
        const auto properties = m_properties.inOrder(format);
        // Properties of kinds no reading makes are left out.
        QList<std::pair<int, QVariant>> written;
        for (const auto &property : properties) {
            if (writable(property.second))
                written.push_back(property);
        }
        m_out << qint32(format.type()) << quint32(written.size());
        for (const auto &[key, value] : written) {
            m_out << qint32(key);
            writeValue(value);
        }
    }

    static bool writable(const QVariant &value)
    {
        switch (value.metaType().id()) {
        case QMetaType::Bool:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Double:
        case QMetaType::Float:
        case QMetaType::QChar:
        case QMetaType::QString:
        case QMetaType::QStringList:
        case QMetaType::QColor:
            return true;
        case QMetaType::QBrush:
        case QMetaType::QPen:
            return true;
        case QMetaType::QVariantList: {
            const QVariantList list = value.toList();
            return std::all_of(list.cbegin(), list.cend(), [](const QVariant &item) {
                return item.metaType().id() != QMetaType::QVariantList && writable(item);
            });
        }
        default:
            return value.metaType() == QMetaType::fromType<QTextLength>();
        }
    }

    void writeValue(const QVariant &value)
    {
        switch (value.metaType().id()) {
        case QMetaType::Bool:
            m_out << quint8(Bool) << value.toBool();
            return;
        case QMetaType::Int:
            m_out << quint8(Int) << qint32(value.toInt());
            return;
        case QMetaType::UInt:
            m_out << quint8(UInt) << quint32(value.toUInt());
            return;
        case QMetaType::LongLong:
            m_out << quint8(LongLong) << value.toLongLong();
            return;
        case QMetaType::ULongLong:
            m_out << quint8(ULongLong) << value.toULongLong();
            return;
        case QMetaType::Double:
            m_out << quint8(Double) << value.toDouble();
            return;
        case QMetaType::Float:
            m_out << quint8(Float) << value.toFloat();
            return;
        case QMetaType::QChar:
            m_out << quint8(Char) << quint16(value.toChar().unicode());
            return;
        case QMetaType::QString:
            m_out << quint8(String) << value.toString();
            return;
        case QMetaType::QStringList: {
            const QStringList list = value.toStringList();
            m_out << quint8(StringList) << quint32(list.size());
            for (const QString &item : list)
                m_out << item;
            return;
        }
        case QMetaType::QColor:
            m_out << quint8(Color) << value.value<QColor>();
            return;
        case QMetaType::QBrush:
            m_out << quint8(Brush);
            writeBrush(value.value<QBrush>());
            return;
        case QMetaType::QPen:
            m_out << quint8(Pen);
            writePen(value.value<QPen>());
            return;
        case QMetaType::QVariantList: {
            const QVariantList list = value.toList();
            m_out << quint8(List) << quint32(list.size());
            for (const QVariant &item : list)
                writeValue(item);
            return;
        }
        default: {
            const QTextLength length = value.value<QTextLength>();
            m_out << quint8(Length) << qint32(length.type()) << double(length.rawValue());
            return;
        }
        }
    }

    void writeBrush(const QBrush &brush)
    {
        m_out << qint32(brush.style()) << brush.color() << brush.transform();
        if (brush.style() == Qt::TexturePattern) {
            // A background the text carries, decoded: written as its pixels,
            // which read back at no more cost than their length.
            QImage picture = brush.textureImage();
            // Pixels that name colours of a table carry them as themselves.
            if (isIndexed(picture.format()))
                picture = picture.convertToFormat(QImage::Format_ARGB32);
            m_out << qint32(picture.width()) << qint32(picture.height()) << qint32(picture.format())
                  << qint32(picture.bytesPerLine());
            m_out.writeRawData(reinterpret_cast<const char *>(picture.constBits()), int(picture.sizeInBytes()));
            return;
        }
        if (!isGradient(brush.style()))
            return;
        const QGradient &gradient = *brush.gradient();
        m_out << qint32(gradient.spread()) << qint32(gradient.coordinateMode())
              << qint32(gradient.interpolationMode());
        const QGradientStops stops = gradient.stops();
        m_out << quint32(stops.size());
        for (const auto &[at, color] : stops)
            m_out << double(at) << color;
        switch (gradient.type()) {
        case QGradient::LinearGradient: {
            const auto &linear = static_cast<const QLinearGradient &>(gradient);
            m_out << linear.start() << linear.finalStop();
            break;
        }
        case QGradient::RadialGradient: {
            const auto &radial = static_cast<const QRadialGradient &>(gradient);
            m_out << radial.center() << double(radial.centerRadius()) << radial.focalPoint()
                  << double(radial.focalRadius());
            break;
        }
        default: {
            const auto &conical = static_cast<const QConicalGradient &>(gradient);
            m_out << conical.center() << double(conical.angle());
            break;
        }
        }
    }

    void writePen(const QPen &pen)
    {
        m_out << qint32(pen.style()) << qint32(pen.capStyle()) << qint32(pen.joinStyle()) << double(pen.widthF())
              << pen.isCosmetic() << double(pen.miterLimit()) << double(pen.dashOffset());
        writeBrush(pen.brush());
        const QList<qreal> dashes = pen.style() == Qt::CustomDashLine ? pen.dashPattern() : QList<qreal>();
        m_out << quint32(dashes.size());
        for (const qreal dash : dashes)
            m_out << double(dash);
    }

    void writeContent(QTextFrame::iterator it)
    {
        for (; !it.atEnd(); ++it) {
            if (QTextFrame *const frame = it.currentFrame()) {
                auto *const table = qobject_cast<QTextTable *>(frame);
                if (table)
                    writeTable(*table);
                else
                    writeFrame(*frame);
            } else {
                writeBlock(it.currentBlock());
            }
        }
        m_out << quint8(End);
    }

    void writeBlock(const QTextBlock &block)
    {
        // A paragraph of a list names the list by the object it has in the
        // document, and the list's format with it.
        const QTextList *const list = block.textList();
        const qint32 listIndex = list ? list->objectIndex() : -1;
        m_out << quint8(Block) << qint32(block.blockFormatIndex()) << qint32(block.charFormatIndex()) << listIndex
              << qint32(list ? list->formatIndex() : -1);
        qint32 runs = 0;
        for (auto it = block.begin(); !it.atEnd(); ++it)
            ++runs;
        m_out << runs;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment run = it.fragment();
            m_out << qint32(run.charFormatIndex()) << anchoredPosition(run) << run.text();
        }
    }

    // Where the picture the run holds lies, when it has a frame of its own
    // (Qt gives every picture it reads one, which floats it left or right or
    // leaves it in the line); else -1.
    qint8 anchoredPosition(const QTextFragment &run) const
    {
        const QTextCharFormat format = run.charFormat();
        if (!format.isImageFormat() || run.length() != 1)
            return -1;
        const auto *const frame = qobject_cast<const QTextFrame *>(m_document.objectForFormat(format));
        if (!frame || qobject_cast<const QTextTable *>(frame))
            return -1;
        return qint8(frame->frameFormat().position());
    }

    void writeFrame(const QTextFrame &frame)
    {
        m_out << quint8(Frame) << qint32(frame.formatIndex());
        writeContent(frame.begin());
    }

    void writeTable(const QTextTable &table)
    {
        m_out << quint8(Table) << qint32(table.formatIndex()) << qint32(table.rows()) << qint32(table.columns());
        for (int row = 0; row < table.rows(); ++row) {
            for (int column = 0; column < table.columns(); ++column) {
                const QTextTableCell cell = table.cellAt(row, column);
                // A spanning cell is written once, where it starts; where it
                // spans, spans of none.
                if (cell.row() != row || cell.column() != column) {
                    m_out << qint32(0) << qint32(0);
                    continue;
                }
                m_out << qint32(cell.rowSpan()) << qint32(cell.columnSpan()) << qint32(cell.tableCellFormatIndex());
                writeContent(cell.begin());
            }
        }
    }

    const QTextDocument &m_document;
    QDataStream &m_out;
    FormatProperties m_properties;
};

// A transcript that does not read as one written here.
struct Damaged
{
};

class Reader
{
public:
    Reader(QDataStream &in, qint64 length, int tableRoom)
        : m_in(in)
        , m_length(length)
        , m_tableRoom(tableRoom)
    {
    }

    // The document read into the one given, which is empty.
    void read(QTextDocument &document)
    {
        check(next<quint32>() == Magic);
        const auto formats = next<quint32>();
        // A format takes eight bytes at least.
        check(formats <= left() / 8);
        for (quint32 i = 0; i < formats; ++i)
            m_formats.push_back(readFormat());
        QTextCursor cursor(&document);
        // One edit: the document tells of its changes once, at the end.
        cursor.beginEditBlock();
        readContent(cursor, 0, 0);
        cursor.endEditBlock();
        check(document.characterCount() == next<qint32>());
    }

private:
    void check(bool sound)
    {
        if (!sound || m_in.status() != QDataStream::Ok)
            throw Damaged();
    }

    qint64 left() const { return m_in.device()->bytesAvailable(); }

    static bool sound(double number) { return std::isfinite(number) && std::abs(number) <= MostNumber; }

    // Lengths and sizes Qt lays text out by in fixed point: a number past
    // what it holds, an infinite one among them, is held at the largest.
    template<typename T>
    static T held(T number)
    {
        return std::clamp(number, T(-MostNumber), T(MostNumber));
    }

    // A number of a format's property, held (see held); none where it is
    // not a number, as Qt's reading gives for a border of "nan", which no
    // layout takes: such a property is left unset.
    template<typename T>
    std::optional<T> number()
    {
        T value{};
        m_in >> value;
        check(true);
        if (std::isnan(value))
            return std::nullopt;
        return held(value);
    }

    // A number of a gradient or a pen, held (see held). Qt's reading gives
    // a gradient whatever numbers its style asks for, "nan" among them,
    // which no drawing takes: one that is no number reads as the value the
    // number has where the style leaves it out.
    double drawn(double unset)
    {
        return number<double>().value_or(unset);
    }

    QPointF drawnPoint()
    {
        const double x = drawn(0);
        return QPointF(x, drawn(0));
    }

    template<typename T>
    T next()
    {
        T value{};
        m_in >> value;
        // Qt's reading moves no brush: a brush moved past what the layout
        // holds, or by no number, is damage.
        if constexpr (std::is_same_v<T, QTransform>) {
            check(sound(value.m11()) && sound(value.m12()) && sound(value.m13()) && sound(value.m21())
                  && sound(value.m22()) && sound(value.m23()) && sound(value.m31()) && sound(value.m32())
                  && sound(value.m33()));
        }
        check(true);
        return value;
    }

    // A count of items that take at least `least` bytes each.
    quint32 count(qint64 least)
    {
        const auto n = next<quint32>();
        check(n <= left() / least);
        return n;
    }

    QTextFormat readFormat()
    {
        const auto type = next<qint32>();
        check(type == QTextFormat::BlockFormat || type == QTextFormat::CharFormat
              || type == QTextFormat::ListFormat || type == QTextFormat::FrameFormat);
        QTextFormat format(type);
        const quint32 properties = count(5);
        for (quint32 i = 0; i < properties; ++i) {
            const auto key = next<qint32>();
            check(key >= 0);
            const QVariant value = readValue(true);
            if (value.isValid())
                format.setProperty(key, value);
        }
        // Objects of the writer's document (lists, frames) do not exist here.
        format.setObjectIndex(-1);
        check(std::all_of(std::begin(Enumerations), std::end(Enumerations), [&format](const Enumeration &e) {
            if (!format.hasProperty(e.property))
                return true;
            const QVariant value = format.property(e.property);
            return value.metaType().id() == QMetaType::Int && value.toInt() >= e.least && value.toInt() <= e.most;
        }));
        return format;
    }

    // A property's own value, which may be a list, or an item of a list;
    // none (an invalid value) for a property that is a number but no number.
    QVariant readValue(bool property)
    {
        switch (next<quint8>()) {
        case Bool:
            return next<bool>();
        case Int:
            return next<qint32>();
        case UInt:
            return next<quint32>();
        case LongLong:
            return next<qint64>();
        case ULongLong:
            return next<quint64>();
        case Double:
            return numberValue(number<double>(), property);
        case Float:
            return numberValue(number<float>(), property);
        case Char:
            return QChar(next<quint16>());
        case String:
            return next<QString>();
        case StringList: {
            QStringList list;
            const quint32 items = count(4);
            for (quint32 i = 0; i < items; ++i)
                list.push_back(next<QString>());
            return list;
        }
        case Color:
            return next<QColor>();
        case Brush:
            return readBrush();
        case Pen:
            return readPen();
        case Length: {
            const auto type = next<qint32>();
            check(type >= QTextLength::VariableLength && type <= QTextLength::PercentageLength);
            // A length that is no number, of pixels or of a share, is none,
            // as Qt lays out a column of such a width: as narrow as what it
            // holds.
            const std::optional<double> length = number<double>();
            return QVariant::fromValue(length ? QTextLength(QTextLength::Type(type), *length)
                                              : QTextLength(QTextLength::FixedLength, 0));
        }
        case List: {
            check(property);
            QVariantList list;
            const quint32 items = count(2);
            for (quint32 i = 0; i < items; ++i)
                list.push_back(readValue(false));
            return list;
        }
        default:
            check(false);
            return {};
        }
    }

    template<typename T>
    QVariant numberValue(const std::optional<T> &number, bool property)
    {
        // Qt's reading gives lists of lengths only.
        check(number || property);
        return number ? QVariant(*number) : QVariant();
    }

    QBrush readBrush()
    {
        const auto style = next<qint32>();
        check((style >= Qt::NoBrush && style <= Qt::ConicalGradientPattern) || style == Qt::TexturePattern);
        const auto color = next<QColor>();
        const auto transform = next<QTransform>();
        if (style == Qt::TexturePattern) {
            QBrush brush(readPicture());
            brush.setColor(color);
            brush.setTransform(transform);
            return brush;
        }
        if (!isGradient(Qt::BrushStyle(style))) {
            QBrush brush(color, Qt::BrushStyle(style));
            brush.setTransform(transform);
            return brush;
        }
        const auto spread = next<qint32>();
        const auto mode = next<qint32>();
        const auto interpolation = next<qint32>();
        check(spread >= QGradient::PadSpread && spread <= QGradient::RepeatSpread
              && mode >= QGradient::LogicalMode && mode <= QGradient::ObjectMode
              && interpolation >= QGradient::ColorInterpolation && interpolation <= QGradient::ComponentInterpolation);
        QGradientStops stops;
        const quint32 stopCount = count(8);
        for (quint32 i = 0; i < stopCount; ++i) {
            // A stop at no place, which Qt keeps before all others, is at
            // the start.
            const double at = drawn(0);
            stops.push_back({at, next<QColor>()});
        }
        const auto finish = [&](QGradient &&gradient) {
            gradient.setSpread(QGradient::Spread(spread));
            gradient.setCoordinateMode(QGradient::CoordinateMode(mode));
            gradient.setInterpolationMode(QGradient::InterpolationMode(interpolation));
            gradient.setStops(stops);
            QBrush brush(gradient);
            brush.setColor(color);
            brush.setTransform(transform);
            return brush;
        };
        // Qt's reading of a gradient's style takes a coordinate, radius or
        // angle the style leaves out as 0.
        if (style == Qt::LinearGradientPattern) {
            const QPointF start = drawnPoint();
            return finish(QLinearGradient(start, drawnPoint()));
        }
        if (style == Qt::RadialGradientPattern) {
            const QPointF center = drawnPoint();
            const double radius = drawn(0);
            const QPointF focal = drawnPoint();
            return finish(QRadialGradient(center, radius, focal, drawn(0)));
        }
        const QPointF center = drawnPoint();
        return finish(QConicalGradient(center, drawn(0)));
    }

    QImage readPicture()
    {
        const auto width = next<qint32>();
        const auto height = next<qint32>();
        const auto format = next<qint32>();
        const auto bytesPerLine = next<qint32>();
        check(width > 0 && height > 0 && format > QImage::Format_Invalid && format < QImage::NImageFormats
              && !isIndexed(QImage::Format(format)));
        // The picture's pixels follow, in lines as QImage lays them out, of
        // whole words of 32 bits: what they claim is checked against what
        // is left before the picture is made.
        const qint64 depth = QImage::toPixelFormat(QImage::Format(format)).bitsPerPixel();
        const qint64 line = (qint64(width) * depth + 31) / 32 * 4;
        check(bytesPerLine == line && line * height <= left());
        QImage picture(width, height, QImage::Format(format));
        check(!picture.isNull() && picture.bytesPerLine() == bytesPerLine);
        check(m_in.readRawData(reinterpret_cast<char *>(picture.bits()), int(picture.sizeInBytes()))
              == picture.sizeInBytes());
        return picture;
    }

    QPen readPen()
    {
        const auto style = next<qint32>();
        const auto cap = next<qint32>();
        const auto join = next<qint32>();
        check(style >= Qt::NoPen && style <= Qt::CustomDashLine
              && (cap == Qt::FlatCap || cap == Qt::SquareCap || cap == Qt::RoundCap)
              && (join == Qt::MiterJoin || join == Qt::BevelJoin || join == Qt::RoundJoin
                  || join == Qt::SvgMiterJoin));
        // A pen's numbers that are none read as those of a pen that sets
        // none.
        const QPen unset;
        const double width = drawn(unset.widthF());
        const auto cosmetic = next<bool>();
        const double miterLimit = drawn(unset.miterLimit());
        const double dashOffset = drawn(unset.dashOffset());
        QPen pen(readBrush(), width, Qt::PenStyle(style), Qt::PenCapStyle(cap), Qt::PenJoinStyle(join));
        pen.setCosmetic(cosmetic);
        pen.setMiterLimit(miterLimit);
        QList<qreal> dashes;
        const quint32 dashCount = count(8);
        for (quint32 i = 0; i < dashCount; ++i)
            dashes.push_back(drawn(0));
        // A pen of dashes of its own may yet have none.
        check(dashes.isEmpty() || style == Qt::CustomDashLine);
        if (!dashes.isEmpty())
            pen.setDashPattern(dashes);
        pen.setDashOffset(dashOffset);
        return pen;
    }

    // The format of the index given, of a kind the caller names.
    QTextFormat format(qint32 index, bool (QTextFormat::*kind)() const)
    {
        check(index >= 0 && index < qint64(m_formats.size()));
        const QTextFormat &found = m_formats.at(index);
        check((found.*kind)());
        return found;
    }

    // Reads the content of a frame (or a table's cell) whose first paragraph
    // the cursor stands in, empty; the cursor ends in the last paragraph.
    // Qt keeps a paragraph before and after every frame within another, so
    // content is a paragraph, then frames each followed by a paragraph; a
    // table made paragraphs leaves paragraphs after paragraphs.
    void readContent(QTextCursor &cursor, int frames, int tables)
    {
        bool first = true;
        for (;;) {
            const auto item = next<quint8>();
            if (item == End) {
                check(!first);
                return;
            }
            if (item == Block) {
                readBlock(cursor, !first);
            } else if (item == Frame || item == Table) {
                check(!first && frames < DeepestFrame && (item == Frame || tables < m_tableRoom));
                QTextFrame *const inner =
                    item == Frame ? readFrame(cursor, frames + 1, tables) : readTable(cursor, frames + 1, tables + 1);
                // On to the paragraph Qt keeps after the frame.
                cursor.setPosition(inner->lastPosition() + 1);
                check(next<quint8>() == Block);
                readBlock(cursor, false);
            } else {
                check(false);
            }
            first = false;
        }
    }

    // Reads a paragraph: into the one the cursor stands in, which is empty,
    // or, with a new one, into a paragraph of its own after it.
    void readBlock(QTextCursor &cursor, bool newParagraph)
    {
        const QTextBlockFormat blockFormat = format(next<qint32>(), &QTextFormat::isBlockFormat).toBlockFormat();
        const QTextCharFormat charFormat = format(next<qint32>(), &QTextFormat::isCharFormat).toCharFormat();
        const auto listIndex = next<qint32>();
        const auto listFormat = next<qint32>();
        if (newParagraph) {
            cursor.insertBlock(blockFormat, charFormat);
        } else {
            // Paragraphs Qt made (a cell's, the one after a frame) mostly
            // have the formats already. The character format of a cell's
            // first paragraph is the cell's own, which keeps what the cell
            // is and spans.
            if (cursor.blockFormat() != blockFormat)
                cursor.setBlockFormat(blockFormat);
            const QTextCharFormat made = cursor.blockCharFormat();
            check(made.objectIndex() == -1
                  || (charFormat.objectType() == made.objectType()
                      && charFormat.tableCellRowSpan() == made.tableCellRowSpan()
                      && charFormat.tableCellColumnSpan() == made.tableCellColumnSpan()));
            if (made != charFormat)
                cursor.setBlockCharFormat(charFormat);
        }
        if (listIndex >= 0) {
            QTextList *&list = m_lists[listIndex];
            if (list)
                list->add(cursor.block());
            else
                list = cursor.createList(format(listFormat, &QTextFormat::isListFormat).toListFormat());
        } else {
            check(listIndex == -1);
        }
        const quint32 runs = count(7);
        for (quint32 run = 0; run < runs; ++run) {
            const QTextCharFormat runFormat = format(next<qint32>(), &QTextFormat::isCharFormat).toCharFormat();
            const auto anchored = next<qint8>();
            const auto text = next<QString>();
            // Paragraphs and frames are marked by items, never by text.
            check(!text.isEmpty()
                  && std::none_of(text.cbegin(), text.cend(), [](QChar c) {
                         return c == QChar::ParagraphSeparator || c == u'\n' || c == u'\r' || c == QChar(0xFDD0)
                             || c == QChar(0xFDD1);
                     }));
            if (anchored < 0) {
                cursor.insertText(text, runFormat);
                continue;
            }
            check(anchored <= QTextFrameFormat::FloatRight && runFormat.isImageFormat()
                  && text == QString(QChar::ObjectReplacementCharacter));
            cursor.insertImage(runFormat.toImageFormat(), QTextFrameFormat::Position(anchored));
        }
    }

    QTextFrame *readFrame(QTextCursor &cursor, int frames, int tables)
    {
        const QTextFrameFormat frameFormat = format(next<qint32>(), &QTextFormat::isFrameFormat).toFrameFormat();
        check(!frameFormat.isTableFormat());
        QTextFrame *const frame = cursor.insertFrame(frameFormat);
        readContent(cursor, frames, tables);
        return frame;
    }

    // Whether what the table's format tells of its rows and columns fits
    // them: Qt's layout and its writing of HTML take the head's rows and
    // the columns' widths for the table's own, unchecked. Qt's reading
    // gives a head of at most all the rows, and a width to every column or
    // to none.
    static bool fits(const QTextTableFormat &format, qint32 rows, qint32 columns)
    {
        const QVariant head = format.property(QTextFormat::TableHeaderRowCount);
        if (head.isValid() && (head.metaType().id() != QMetaType::Int || head.toInt() < 0 || head.toInt() > rows))
            return false;
        const QVariant widths = format.property(QTextFormat::TableColumnWidthConstraints);
        if (!widths.isValid())
            return true;
        if (widths.metaType().id() != QMetaType::QVariantList)
            return false;
        const QVariantList list = widths.toList();
        return (list.isEmpty() || list.size() == columns)
            && std::all_of(list.cbegin(), list.cend(), [](const QVariant &width) {
                   return width.metaType() == QMetaType::fromType<QTextLength>();
               });
    }

    QTextFrame *readTable(QTextCursor &cursor, int frames, int tables)
    {
        const QTextTableFormat tableFormat = format(next<qint32>(), &QTextFormat::isTableFormat).toTableFormat();
        const auto rows = next<qint32>();
        const auto columns = next<qint32>();
        check(rows > 0 && columns > 0 && fits(tableFormat, rows, columns));
        // What the table claims is made whole before its cells are read:
        // each of its cells is written in what follows, in bytes of its own
        // (those within a cell holding tables hold their cells too), which
        // must be there before anything is made.
        const qint64 cells = qint64(rows) * columns;
        m_cells += cells;
        check(cells <= left() / LeastCellBytes && m_cells <= m_length / LeastCellBytes);
        QTextTable *const table = cursor.insertTable(rows, columns, tableFormat);
        for (int row = 0; row < rows; ++row) {
            for (int column = 0; column < columns; ++column) {
                const auto rowSpan = next<qint32>();
                const auto columnSpan = next<qint32>();
                const QTextTableCell there = table->cellAt(row, column);
                if (there.row() != row || there.column() != column) {
                    // Spanned by a cell before it.
                    check(rowSpan == 0 && columnSpan == 0);
                    continue;
                }
                check(rowSpan >= 1 && columnSpan >= 1 && rowSpan <= rows - row && columnSpan <= columns - column);
                if (rowSpan > 1 || columnSpan > 1)
                    table->mergeCells(row, column, rowSpan, columnSpan);
                QTextTableCell cell = table->cellAt(row, column);
                const QTextCharFormat cellFormat =
                    format(next<qint32>(), &QTextFormat::isCharFormat).toCharFormat();
                // The cell's format spans what the cell spans: Qt lays the
                // table out by the one and edits it by the other.
                check(cellFormat.tableCellRowSpan() == rowSpan && cellFormat.tableCellColumnSpan() == columnSpan);
                if (cell.format() != cellFormat)
                    cell.setFormat(cellFormat);
                QTextCursor inCell = cell.firstCursorPosition();
                readContent(inCell, frames, tables);
            }
        }
        return table;
    }

    QDataStream &m_in;
    const qint64 m_length;
    const int m_tableRoom;
    std::vector<QTextFormat> m_formats;
    QHash<qint32, QTextList *> m_lists;
    qint64 m_cells = 0;
};

} // namespace

QByteArray DocumentTranscript::write(const QTextDocument &document)
{
    QByteArray transcript;
    QBuffer buffer(&transcript);
    buffer.open(QIODevice::WriteOnly);
    QDataStream out(&buffer);
    out.setVersion(StreamVersion);
    Writer(document, out).write();
    return transcript;
}

bool DocumentTranscript::read(const QByteArray &transcript, QTextDocumentFragment &fragment, int tableRoom)
{
    QBuffer buffer;
    buffer.setData(transcript);
    buffer.open(QIODevice::ReadOnly);
    QDataStream in(&buffer);
    in.setVersion(StreamVersion);
    // Built in the fragment's own document, which then inserts as a copy of
    // the document read would.
    QTextDocumentFragment read = FragmentDocument::toBuild();
    fragment = QTextDocumentFragment();
    try {
        Reader(in, transcript.size(), std::max(0, tableRoom)).read(*FragmentDocument::of(read));
    } catch (const Damaged &) {
        return false;
    }
    if (!buffer.atEnd())
        return false;
    fragment = read;
    return true;
}
