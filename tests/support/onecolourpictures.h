#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

// Pictures carried in the text as data: URLs: PNGs of one colour, one bit a
// pixel, which compress to almost nothing however large they are.
namespace OneColourPictures {

inline QString carried(QSize size, QRgb colour)
{
    QImage picture(size, QImage::Format_Mono);
    picture.setColorTable({colour, colour});
    picture.fill(0);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.toBase64());
}

} // namespace OneColourPictures
