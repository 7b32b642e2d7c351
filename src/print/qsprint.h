#pragma once

#include <QtGlobal>

struct PageSetup;

// Page margins from a page setup, in device units measured on the drawing
// surface (whose origin is the printable area's corner, not the paper's), and
// the printer's scale against a nominal resolution. Fractions are dropped.
namespace QSPrint {

// The x that lies that many inches in from the paper's left edge.
qint64 getLeftMargin(const PageSetup &setup, double inches);
// The x that lies that many inches in from the paper's right edge.
qint64 getRightMargin(const PageSetup &setup, double inches);
// The y that lies that many inches down from the paper's top edge.
qint64 getTopMargin(const PageSetup &setup, double inches);
// The y that lies that many inches up from the paper's bottom edge.
qint64 getBottomMargin(const PageSetup &setup, double inches);
// How many device units the printer has for one unit at that resolution.
double getHorizontalScaleFactor(const PageSetup &setup, qint64 resolution);

} // namespace QSPrint
