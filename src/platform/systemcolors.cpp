#include "systemcolors.h"

#include <algorithm>
#include <cmath>

namespace SystemColors {

QColor lightGray()
{
    return QColor(170, 170, 170);
}

QColor blended(const QColor &color, double fraction, const QColor &other)
{
    const double f = std::clamp(fraction, 0.0, 1.0);
    auto mix = [f](int from, int to) { return int(std::lround((1.0 - f) * from + f * to)); };
    const QColor from = color.toRgb();
    const QColor to = other.toRgb();
    return QColor(mix(from.red(), to.red()), mix(from.green(), to.green()), mix(from.blue(), to.blue()),
                  from.alpha());
}

} // namespace SystemColors
