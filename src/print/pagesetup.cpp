#include "pagesetup.h"

#include <QPageLayout>
#include <QPrinter>

PageSetup PageSetup::fromPrinter(const QPrinter &printer)
{
    const int resolution = printer.resolution();
    const QPageLayout layout = printer.pageLayout();
    const QRect paper = layout.fullRectPixels(resolution);
    // A full-page printer draws from the paper's corner; otherwise the
    // surface starts where the margins end.
    const QRect surface = printer.fullPage() ? paper : layout.paintRectPixels(resolution);
    PageSetup setup;
    setup.horizontalResolution = resolution;
    setup.verticalResolution = resolution;
    setup.pageWidth = paper.width();
    setup.pageHeight = paper.height();
    setup.pageLeft = paper.left() - surface.left();
    setup.pageTop = paper.top() - surface.top();
    return setup;
}
