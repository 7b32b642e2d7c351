#pragma once

class QPrinter;

// What printing reads of a page setup, in device units of the printer: the
// resolution (units per inch), the whole paper's size, and where the paper's
// left and top edges lie from the origin of the drawing surface, which is the
// top-left corner of the printable area.
struct PageSetup
{
    double horizontalResolution = 72;
    double verticalResolution = 72;
    double pageWidth = 612;
    double pageHeight = 792;
    double pageLeft = 0;
    double pageTop = 0;

    // The printer's resolution, paper and printable area as they stand now.
    static PageSetup fromPrinter(const QPrinter &printer);
};
