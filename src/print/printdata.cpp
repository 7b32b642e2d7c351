#include "printdata.h"

#include "elidedtext.h"
#include "errors.h"
#include "graphicssettings.h"
#include "qsgraphics.h"
#include "qsmisc.h"
#include "qsprint.h"

#include <QFontMetrics>
#include <QLocale>
#include <QPagedPaintDevice>
#include <QPrinter>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

qint64 truncated(double value)
{
    return qint64(std::trunc(value));
}

// Taller than any wrapped text the page model measures.
constexpr double unboundedHeight = 1.0e7;
// Wide enough that a measured line never wraps.
constexpr qint64 unboundedWidth = 10000000;

QString withoutTrailingSpace(const QString &text)
{
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1).isSpace())
        --end;
    return text.left(end);
}

} // namespace

PrintData::PrintData(QPaintDevice *device, const PageSetup &setup, const QString &footerText)
    : m_device(device), m_scratchSheet(1, 1, QImage::Format_ARGB32_Premultiplied)
{
    if (!device)
        throw NilObjectException(QStringLiteral("A print job needs a device to print on."));
    // A printer's range counts only when its print dialog chose one: a range
    // left from an earlier job must not cut the next.
    if (auto *printer = dynamic_cast<QPrinter *>(device)) {
        if (printer->printRange() == QPrinter::PageRange)
            m_ranges = printer->pageRanges();
    } else if (auto *paged = dynamic_cast<QPagedPaintDevice *>(device)) {
        m_ranges = paged->pageRanges();
    }
    m_lastPage = m_ranges.isEmpty() ? std::numeric_limits<qint64>::max() : m_ranges.lastPage();
    m_scratch.begin(&m_scratchSheet);
    m_g = &m_scratch;

    m_printedFirstPage = false;
    m_ps = setup;
    m_footerText = withoutTrailingSpace(footerText);
    m_footerTextSize = 12 * QSPrint::getHorizontalScaleFactor(m_ps, 72);
    m_leftMargin = QSPrint::getLeftMargin(m_ps, 1);
    m_rightMargin = QSPrint::getRightMargin(m_ps, 1);
    m_topMargin = QSPrint::getTopMargin(m_ps, 0.75);
    m_bottomMargin = QSPrint::getBottomMargin(m_ps, 0.75);
    m_width = m_rightMargin - m_leftMargin;
    resetGraphics();
    setPrintTime();
    m_lineHeight = wrappedHeight(QStringLiteral("xxx"), m_width);
    // The footer text keeps clear of a page label of four digits and half an
    // inch more, so a long footer never runs into "Page N".
    m_footerTextWidth = truncated(double(m_width) - metrics().horizontalAdvance(QStringLiteral("Page xxxx"))
                                  - 0.5 * m_ps.horizontalResolution);
    m_footerTextHeight = wrappedHeight(m_footerText, m_footerTextWidth);
    m_footerTop = m_footerText.isEmpty() ? m_bottomMargin - 2 * m_lineHeight
                                         : m_bottomMargin - m_footerTextHeight - m_lineHeight;
    m_headerBottom = truncated(double(m_topMargin) + 1.5 * double(m_lineHeight));
    setPageNumber(1);
    m_height = m_footerTop - m_headerBottom;
    m_pageLocation = m_headerBottom;
}

PrintData::~PrintData()
{
    if (m_printer.isActive())
        m_printer.end();
    m_scratch.end();
}

void PrintData::setPrintTime()
{
    const QDateTime now = QSMisc::getCurrentDate();
    const QLocale locale;
    m_printTime = locale.toString(now.date(), QLocale::ShortFormat) + QLatin1Char(' ')
        + locale.toString(now.time(), QLocale::ShortFormat);
}

void PrintData::printHeader(const QString &title)
{
    m_g->drawLine(QLineF(m_leftMargin, m_headerBottom, m_rightMargin, m_headerBottom));
    resetGraphics();
    const qint64 baseline = truncated(double(m_headerBottom) - 0.5 * double(m_lineHeight));
    const qint64 timeLeft = truncated(double(m_rightMargin) - metrics().horizontalAdvance(m_printTime));
    m_g->drawText(QPointF(timeLeft, baseline), m_printTime);
    // A long title stops short of the print time by the width of a few blanks.
    const qint64 titleRoom = timeLeft - textWidth(QStringLiteral("    ")) - m_leftMargin;
    resetGraphics();
    setBold(true);
    m_g->drawText(QPointF(m_leftMargin, baseline), fittedText(title, titleRoom));
}

void PrintData::printFooter()
{
    resetGraphics();
    const QString label = QStringLiteral("Page ") + QString::number(m_currentPageNumber);
    m_g->drawLine(QLineF(m_leftMargin, m_footerTop, m_rightMargin, m_footerTop));
    if (!m_footerText.isEmpty())
        drawWrapped(m_leftMargin, m_bottomMargin - m_footerTextHeight, m_footerTextWidth, m_footerText);
    m_g->drawText(QPointF(truncated(double(m_rightMargin) - metrics().horizontalAdvance(label)),
                          m_bottomMargin - m_lineHeight),
                  label);
}

void PrintData::printPageHeaders(const QString &title)
{
    printHeader(title);
    printFooter();
}

void PrintData::nextNewPage(const QString &title)
{
    if (!isPageInRange())
        throw PageOutOfRangeException(m_currentPageNumber);
    const GraphicsSettings callerState(*m_g);
    if (isPageEmitted())
        startDeviceSheet();
    else
        m_g = &m_scratch;
    printPageHeaders(title);
    ++m_currentPageNumber;
    m_pageLocation = m_headerBottom;
    callerState.restoreSettings(*m_g);
}

void PrintData::startDeviceSheet()
{
    if (m_printedFirstPage) {
        auto *paged = dynamic_cast<QPagedPaintDevice *>(m_device);
        if (paged) {
            if (!paged->newPage())
                throw PrinterException(QStringLiteral("The printer could not start page %1.").arg(m_currentPageNumber));
        } else {
            QSGraphics::erase(m_printer);
        }
    } else {
        if (!m_printer.begin(m_device))
            throw PrinterException(QStringLiteral("The printer could not begin printing."));
        m_printedFirstPage = true;
        QSGraphics::erase(m_printer);
    }
    m_g = &m_printer;
}

void PrintData::resetGraphics()
{
    QFont font = m_g->font();
    font.setFamily(m_footerTextFont);
    font.setPixelSize(std::max(1, int(std::lround(m_footerTextSize))));
    font.setUnderline(false);
    font.setBold(false);
    // Qt shares one font engine among the fonts of a face at one pixel size,
    // whatever device they are for, and a font measured for the printer
    // rewrites that engine's point size to the printer's resolution: the
    // screen's fonts of the same pixel size would then report, and the menus
    // draw their captions at, that larger point size for the rest of the run.
    // An outline-only strategy keeps the printer's engines apart from the
    // screen's, and paper wants outline fonts anyway.
    font.setStyleStrategy(QFont::PreferOutline);
    m_g->setFont(font);
    m_g->setPen(QPen(Qt::black, 1));
}

qint64 PrintData::getLineHeight() const
{
    return wrappedHeight(QStringLiteral("x"), unboundedWidth);
}

bool PrintData::isPageInRange() const
{
    return m_currentPageNumber <= m_lastPage;
}

bool PrintData::isPageEmitted() const
{
    return m_ranges.isEmpty()
        || (m_currentPageNumber <= std::numeric_limits<int>::max() && m_ranges.contains(int(m_currentPageNumber)));
}

void PrintData::printGrid(qint64 x, qint64 y, qint64 rows, qint64 columns, qint64 rowHeight, qint64 columnWidth,
                          qint64 &bottom, bool measureOnly)
{
    QPen pen = m_g->pen();
    pen.setWidth(1);
    m_g->setPen(pen);
    const qint64 gridBottom = y + rows * rowHeight;
    if (bottom < gridBottom)
        bottom = gridBottom;
    if (measureOnly)
        return;
    for (qint64 i = 0; i <= columns; ++i) {
        const double lineX = double(x + i * columnWidth);
        m_g->drawLine(QLineF(lineX, y, lineX, gridBottom));
    }
    const double right = double(x + columns * columnWidth);
    for (qint64 j = 0; j <= rows; ++j) {
        const double lineY = double(y + j * rowHeight);
        m_g->drawLine(QLineF(x, lineY, right, lineY));
    }
}

void PrintData::finish()
{
    m_g = &m_scratch;
    if (!m_printer.isActive())
        return;
    const bool ended = m_printer.end();
    const auto *printer = dynamic_cast<const QPrinter *>(m_device);
    if (!ended || (printer && (printer->printerState() == QPrinter::Error
                               || printer->printerState() == QPrinter::Aborted)))
        throw PrinterException(QStringLiteral("The printer could not finish the job."));
}

QFontMetricsF PrintData::metrics() const
{
    return QFontMetricsF(m_g->font(), m_device);
}

qint64 PrintData::textWidth(const QString &text) const
{
    return truncated(metrics().horizontalAdvance(text));
}

QString PrintData::fittedText(const QString &text, qint64 width) const
{
    const int room = int(std::clamp<qint64>(width, 0, std::numeric_limits<int>::max()));
    // A text of more characters than the room has pixels cannot fit, and is
    // not laid out whole only to learn that.
    if (text.size() <= qsizetype(room) + 1 && textWidth(text) <= width)
        return text;
    const QString fitted = ElidedText::fit(text, QFontMetrics(m_g->font(), m_device), room);
    // On paper too small for even that, the "…" still tells that a text was cut.
    return fitted.isEmpty() ? QString(ElidedText::Ellipsis) : fitted;
}

qint64 PrintData::textHeight() const
{
    return truncated(metrics().height());
}

qint64 PrintData::textAscent() const
{
    return truncated(metrics().ascent());
}

void PrintData::setBold(bool bold)
{
    QFont font = m_g->font();
    font.setBold(bold);
    m_g->setFont(font);
}

qint64 PrintData::wrappedHeight(const QString &text, qint64 width) const
{
    const QRectF area(0, 0, double(std::max<qint64>(width, 1)), unboundedHeight);
    return truncated(metrics().boundingRect(area, Qt::TextWordWrap, text).height());
}

void PrintData::drawWrapped(qint64 x, qint64 baseline, qint64 width, const QString &text)
{
    const double top = double(baseline) - metrics().ascent();
    m_g->drawText(QRectF(double(x), top, double(std::max<qint64>(width, 1)), unboundedHeight),
                  Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, text);
}
