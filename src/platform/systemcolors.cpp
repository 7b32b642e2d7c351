/*
 * Colour helpers for the SystemColors functions: blending, the WCAG luminance and contrast that
 * textOn and readableOn build on, and a recolouring of pictures whose visible pixels sit too close
 * to their face.
 */
#include "systemcolors.h"

#include <algorithm>
#include <cmath>

namespace {

// A component of an sRGB colour, 0 … 1, as linear light.
double linear(double component)
{
    // The sRGB decoding curve: linear below the threshold, a power above; 0.5 gives about 0.214.
    return component <= 0.04045 ? component / 12.92 : std::pow((component + 0.055) / 1.055, 2.4);
}

// Pictures and other marks that are not text read at this contrast.
constexpr double pictureContrast = 3.0;

} // namespace

namespace SystemColors {

QColor lightGray()
{
    return QColor(170, 170, 170);
}

QColor blended(const QColor &color, double fraction, const QColor &other)
{
    // Fractions outside 0…1 are clamped, so the result never overshoots either colour; 0.25 from
    // red 0 toward 200 gives 50.
    const double f = std::clamp(fraction, 0.0, 1.0);
    auto mix = [f](int from, int to) { return int(std::lround((1.0 - f) * from + f * to)); };
    const QColor from = color.toRgb();
    const QColor to = other.toRgb();
    return QColor(mix(from.red(), to.red()), mix(from.green(), to.green()), mix(from.blue(), to.blue()),
                  from.alpha());
}

double relativeLuminance(const QColor &color)
{
    const QColor rgb = color.toRgb();
    return 0.2126 * linear(rgb.redF()) + 0.7152 * linear(rgb.greenF()) + 0.0722 * linear(rgb.blueF());
}

double contrastRatio(const QColor &one, const QColor &other)
{
    const double a = relativeLuminance(one);
    const double b = relativeLuminance(other);
    // The 0.05 keeps the ratio finite against black: black on white gives 1.05 / 0.05 = 21.
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

QColor textOn(const QColor &background)
{
    const QColor black(Qt::black);
    const QColor white(Qt::white);
    // On a tie black wins.
    return contrastRatio(background, black) >= contrastRatio(background, white) ? black : white;
}

QImage readableOn(const QImage &picture, const QColor &face, const QColor &ink)
{
    QImage image = picture.convertToFormat(QImage::Format_ARGB32);
    double weight = 0;
    double red = 0;
    double green = 0;
    double blue = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            weight += pixel.alphaF();
            red += pixel.alphaF() * pixel.redF();
            green += pixel.alphaF() * pixel.greenF();
            blue += pixel.alphaF() * pixel.blueF();
        }
    }
    // The weight is zero for an empty or wholly transparent picture, which has no mean colour.
    if (weight <= 0)
        return picture;
    const QColor mean = QColor::fromRgbF(float(red / weight), float(green / weight), float(blue / weight));
    if (contrastRatio(mean, face) >= pictureContrast)
        return picture;
    const QColor opaqueInk = ink.toRgb();
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            QColor pixel = opaqueInk;
            // Only the colour is replaced; each pixel keeps its own alpha, and the ink's alpha is
            // dropped.
            pixel.setAlpha(image.pixelColor(x, y).alpha());
            image.setPixelColor(x, y, pixel);
        }
    }
    return image;
}

} // namespace SystemColors
