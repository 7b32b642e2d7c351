#include "pastedresources.h"

#include <QBuffer>
#include <QHash>
#include <QImageReader>
#include <QPainter>
#include <QTextDocument>
#include <QTextFormat>
#include <QUrl>

#include <algorithm>
#include <optional>

namespace {

// Formats whose decoders read nothing but the bytes given: a vector format
// may name files of its own.
bool isCarriedFormat(const QByteArray &format)
{
    static const QByteArrayList formats = {"png", "jpeg", "jpg", "gif", "bmp", "webp"};
    return formats.contains(format.toLower());
}

// The bytes a data: URL carries, as Qt's own reading of it takes them; none
// for any other URL.
std::optional<QByteArray> carriedBytes(const QUrl &name)
{
    if (name.scheme().compare(QLatin1String("data"), Qt::CaseInsensitive) != 0)
        return std::nullopt;
    const QByteArray all =
        QByteArray::fromPercentEncoding(name.url(QUrl::FullyEncoded | QUrl::RemoveScheme).toLatin1());
    const qsizetype comma = all.indexOf(',');
    if (comma < 0)
        return std::nullopt;
    const QByteArray header = all.first(comma).trimmed().toLower();
    const QByteArray payload = all.sliced(comma + 1);
    return header.endsWith(";base64") ? QByteArray::fromBase64(payload) : payload;
}

// The bytes a picture of the size and format takes once it can be shown:
// shown pictures hold at least 32 bits a pixel.
qint64 shownBytes(QSize size, int depth)
{
    return qint64(size.width()) * size.height() * std::max(depth, 32) / 8;
}

} // namespace

// A document that answers what Qt's reading of HTML asks of it as the
// resources of the field reading it.
class PastedResources::Reading : public QTextDocument
{
public:
    explicit Reading(PastedResources &resources)
        : m_resources(resources)
    {
    }

protected:
    QVariant loadResource(int type, const QUrl &name) override
    {
        // A picture named again, by many cells, is decoded once and counted
        // once, as the field's document keeps what it was answered.
        const std::pair key(type, name);
        const auto known = m_answered.constFind(key);
        if (known != m_answered.cend())
            return *known;
        return *m_answered.insert(key, m_resources.loadWhileReading(type, name));
    }

private:
    PastedResources &m_resources;
    QHash<std::pair<int, QUrl>, QVariant> m_answered;
};

QVariant PastedResources::load(int type, const QUrl &name)
{
    if (type != QTextDocument::ImageResource)
        return QString();
    const QPixmap picture = carried(name);
    if (!picture.isNull())
        return picture;
    if (m_placeholder.isNull())
        m_placeholder = placeholder();
    return m_placeholder;
}

std::unique_ptr<QTextDocument> PastedResources::readingDocument(const QTextDocument &shown)
{
    auto reading = std::make_unique<Reading>(*this);
    reading->setBaseUrl(shown.baseUrl());
    reading->setDefaultStyleSheet(shown.defaultStyleSheet());
    return reading;
}

QVariant PastedResources::loadWhileReading(int type, const QUrl &name)
{
    if (type != QTextDocument::ImageResource)
        return QString();
    const QPixmap picture = carried(name);
    // Not a picture, so that Qt draws no background.
    return picture.isNull() ? QVariant(QString()) : QVariant(picture);
}

QPixmap PastedResources::placeholder()
{
    constexpr int Side = 16;
    QPixmap picture(Side, Side);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(128, 128, 128), 1));
    painter.setBrush(QColor(240, 240, 240));
    painter.drawRect(QRectF(0.5, 0.5, Side - 1, Side - 1));
    // A hill and a sun: where a picture would stand.
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(128, 128, 128));
    painter.drawPolygon(QPolygonF({QPointF(2, 13), QPointF(7, 6), QPointF(11, 11), QPointF(14, 8), QPointF(14, 13)}));
    painter.drawEllipse(QPointF(11, 4.5), 1.5, 1.5);
    return picture;
}

QPixmap PastedResources::carried(const QUrl &name)
{
    std::optional<QByteArray> bytes = carriedBytes(name);
    if (!bytes)
        return QPixmap();
    QBuffer buffer(&*bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // The format first, from the first bytes: reading the size of a picture
    // in another format may read more than its header.
    if (!isCarriedFormat(reader.format()))
        return QPixmap();
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty())
        return QPixmap();
    const qint64 room = roomLeft();
    const QImage::Format format = reader.imageFormat();
    const int depth = format == QImage::Format_Invalid ? 0 : QImage::toPixelFormat(format).bitsPerPixel();
    if (shownBytes(size, depth) > room)
        return QPixmap();
    if (m_sizesOnly) {
        const QPixmap sized(size);
        m_decoded.push_back(sized);
        return sized;
    }
    // Should the header understate the size, the decoder still stops at the room.
    constexpr qint64 Megabyte = qint64(1) << 20;
    reader.setAllocationLimit(int((room + Megabyte - 1) / Megabyte));
    QImage image = reader.read();
    if (image.isNull())
        return QPixmap();
    QPixmap picture = QPixmap::fromImage(std::move(image));
    if (shownBytes(picture.size(), picture.depth()) > room)
        return QPixmap();
    m_decoded.push_back(picture);
    return picture;
}

void PastedResources::answerSizesOnly()
{
    m_sizesOnly = true;
}

qint64 PastedResources::roomLeft()
{
    return std::min(HeldBytes, m_most) - held();
}

void PastedResources::limitRoom(qint64 bytes)
{
    m_most = bytes;
}

void PastedResources::holdPictures(const QTextDocument &document)
{
    const QList<QTextFormat> formats = document.allFormats();
    for (const QTextFormat &format : formats) {
        for (const int property : {int(QTextFormat::BackgroundBrush), int(QTextFormat::ForegroundBrush)}) {
            const QPixmap picture = format.brushProperty(property).texture();
            if (picture.isNull())
                continue;
            const bool held = std::any_of(m_decoded.cbegin(), m_decoded.cend(), [&](const QPixmap &known) {
                return known.cacheKey() == picture.cacheKey();
            });
            if (!held)
                m_decoded.push_back(picture);
        }
    }
}

qint64 PastedResources::held()
{
    // A picture only this list holds is no longer shown, nor kept to be.
    std::erase_if(m_decoded, [](const QPixmap &picture) { return picture.isDetached(); });
    qint64 bytes = 0;
    for (const QPixmap &picture : m_decoded)
        bytes += shownBytes(picture.size(), picture.depth());
    return bytes;
}
