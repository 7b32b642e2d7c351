#pragma once

#include <QColor>
#include <QImage>

// The few system colours the program draws with where Qt's palette has no
// counterpart, and the rules that keep text and pictures readable on the fixed
// colours the program paints beside the palette's.
namespace SystemColors {

// The light grey that disabled pictures fade toward: 170, 170, 170.
QColor lightGray();

// The colour moved toward the other by the fraction (0 keeps the colour, 1
// gives the other), component by component, rounded; the colour's alpha stays.
QColor blended(const QColor &color, double fraction, const QColor &other);

// The relative luminance of the colour as WCAG 2 defines it: 0 for black, 1
// for white.
double relativeLuminance(const QColor &color);

// The WCAG 2 contrast ratio of two colours: 1 for equal luminance, 21 for
// black against white. Text reads at 4.5 or more, a picture at 3 or more.
double contrastRatio(const QColor &one, const QColor &other);

// The text colour for a background the program fixes whatever the palette:
// black on a light background, white on a dark one, whichever reads better.
QColor textOn(const QColor &background);

// The picture as it shows on a face of that colour. A picture whose visible
// pixels stand out from the face at 3:1 or better (by their mean colour,
// weighted by opacity) is answered as it is; any other is answered in the ink
// colour, every pixel keeping its opacity, so a black picture turns light on
// a dark button. A fully transparent picture is answered as it is.
QImage readableOn(const QImage &picture, const QColor &face, const QColor &ink);

} // namespace SystemColors
