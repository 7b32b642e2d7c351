#pragma once

#include "pagesetup.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPageRanges>
#include <QPainter>
#include <QString>

class QPaintDevice;

// The page model of one print job: the margins, the header band with the
// title and the print time, the footer band with the footer text and the page
// number, page counting and the page range. Callers draw their tables on
// getGraphics() between getPageLocation() and getFooterTop().
//
// Nothing reaches the device before the first page of its page range (a
// QPrinter's pageRanges() when its print range is PageRange, any other
// QPagedPaintDevice's pageRanges(); every page for any other device). Pages
// before that, and pages in gaps of the range, are laid out in full on a
// scratch surface, so the pages that do print are exactly those a printout of
// every page would show. A page after the range is refused with
// PageOutOfRangeException. A job that starts no page in its range leaves the
// device untouched.
//
// All measuring is done against the device, so positions do not depend on
// which surface a page was drawn on. Positions and sizes are in device units,
// y downwards; text positions are baselines; fractions are dropped.
class PrintData
{
public:
    // A job on the device with the page setup's geometry and the footer text
    // (trailing white space dropped). The device must outlive the job.
    PrintData(QPaintDevice *device, const PageSetup &setup, const QString &footerText);
    ~PrintData();
    PrintData(const PrintData &) = delete;
    PrintData &operator=(const PrintData &) = delete;

    // Starts the next page with its header (the title in bold, the print
    // time) and its footer, and puts the page location at the top of the body
    // band; the caller's text and pen state carry over to the new page.
    // Throws PageOutOfRangeException carrying the page's number for a page
    // after the range, changing nothing, and PrinterException when the device
    // cannot start the sheet.
    void nextNewPage(const QString &title);
    qint64 getFooterTop() const { return m_footerTop; }
    qint64 getLeftMargin() const { return m_leftMargin; }
    qint64 getPageLocation() const { return m_pageLocation; }
    void setPageLocation(qint64 y) { m_pageLocation = y; }
    // Right margin less left margin.
    qint64 getWidth() const { return m_width; }
    // Height of the body band, between header rule and footer rule.
    qint64 getHeight() const { return m_height; }
    // Height of one line in the surface's current font.
    qint64 getLineHeight() const;
    // The surface of the page being laid out.
    QPainter &getGraphics() { return *m_g; }
    // Lays a grid of rows × columns boxes from (x, y), pen one unit wide, and
    // lowers bottom to the grid's bottom edge when that lies lower; with
    // measureOnly only bottom changes.
    void printGrid(qint64 x, qint64 y, qint64 rows, qint64 columns, qint64 rowHeight, qint64 columnWidth,
                   qint64 &bottom, bool measureOnly);
    // The last page of the range; the largest number when every page prints.
    qint64 getLastPage() const { return m_lastPage; }
    // The footer text of the pages still to come; the footer band keeps the
    // height measured for the job's first footer text.
    void setFooterText(const QString &text) { m_footerText = text; }

    // Ends the job and hands its pages to the device. Throws PrinterException
    // when the device reports a failure.
    void finish();

    // Measures in the surface's current font, on the device.
    QFontMetricsF metrics() const;
    // Width of the text in the current font, fraction dropped.
    qint64 textWidth(const QString &text) const;
    // The text whole when textWidth finds it within width, else cut and
    // ended with "…" as the program's controls show a name too long for them;
    // never less than "…" itself, even where that is wider than width.
    QString fittedText(const QString &text, qint64 width) const;
    // Height and ascent of the current font, fractions dropped.
    qint64 textHeight() const;
    qint64 textAscent() const;
    // Sets the current font's bold flag.
    void setBold(bool bold);

    qint64 getRightMargin() const { return m_rightMargin; }
    qint64 getTopMargin() const { return m_topMargin; }
    qint64 getBottomMargin() const { return m_bottomMargin; }
    qint64 getHeaderBottom() const { return m_headerBottom; }
    qint64 getFooterTextWidth() const { return m_footerTextWidth; }
    qint64 getCurrentPageNumber() const { return m_currentPageNumber; }
    // Whether a page has reached the device.
    bool hasPrintedFirstPage() const { return m_printedFirstPage; }

private:
    void setPrintTime();
    void setPageNumber(qint64 n) { m_currentPageNumber = n; }
    void printHeader(const QString &title);
    void printFooter();
    void printPageHeaders(const QString &title);
    void resetGraphics();
    // Whether the page may be laid out at all: not after the range.
    bool isPageInRange() const;
    // Whether the page reaches the device.
    bool isPageEmitted() const;
    // Makes the device's surface the current one on its next sheet.
    void startDeviceSheet();
    qint64 wrappedHeight(const QString &text, qint64 width) const;
    void drawWrapped(qint64 x, qint64 baseline, qint64 width, const QString &text);

    QString m_printTime;
    qint64 m_headerBottom = 0;
    qint64 m_footerTop = 0;
    double m_footerTextSize = 12;
    QString m_footerTextFont = QStringLiteral("Arial");
    qint64 m_currentPageNumber = 1;
    qint64 m_pageLocation = 0;
    qint64 m_rightMargin = 0;
    qint64 m_leftMargin = 0;
    qint64 m_topMargin = 0;
    qint64 m_bottomMargin = 0;
    QPaintDevice *m_device;
    QString m_footerText;
    PageSetup m_ps;
    qint64 m_width = 0;
    qint64 m_height = 0;
    bool m_printedFirstPage = false;
    qint64 m_lineHeight = 0;
    qint64 m_footerTextWidth = 0;
    qint64 m_footerTextHeight = 0;

    QPageRanges m_ranges;
    qint64 m_lastPage = 0;
    // The device's own surface, begun with the first page that prints.
    QPainter m_printer;
    // Pages that do not print are drawn here and thrown away.
    QImage m_scratchSheet;
    QPainter m_scratch;
    // The surface of the page being laid out.
    QPainter *m_g = nullptr;
};
