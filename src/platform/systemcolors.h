#pragma once

#include <QColor>

// The few system colours the program draws with where Qt's palette has no
// counterpart.
namespace SystemColors {

// The light grey that disabled pictures fade toward: 170, 170, 170.
QColor lightGray();

// The colour moved toward the other by the fraction (0 keeps the colour, 1
// gives the other), component by component, rounded; the colour's alpha stays.
QColor blended(const QColor &color, double fraction, const QColor &other);

} // namespace SystemColors
