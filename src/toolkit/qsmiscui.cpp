/*
 * Measures text at 72 dots per inch on a one-pixel scratch image, turns space-separated colour
 * text into a colour, and lines one control up after another. The image and font are shared module
 * state: checkScratchGraphic makes the image once and must run before it is used, which both
 * measuring functions do first, and each measuring call resets the font's family and size.
 */
#include "qsmiscui.h"

#include "errors.h"
#include "textnumber.h"
#include "windowstack.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QImage>
#include <QLabel>

#include <algorithm>
#include <cmath>
#include <optional>

namespace QSMisc {

namespace {

// 72 dots per inch, so that a font's size is its height in pixels.
constexpr int dotsPerMeterAt72Dpi = 2835;

std::optional<QImage> scratchPicture;
QFont scratchFont;

void setScratchFont(const QString &fontName, int textSize)
{
    // An empty name or any casing of System picks the application font's family.
    const bool system = fontName.isEmpty() || fontName.compare(QLatin1String("System"), Qt::CaseInsensitive) == 0;
    scratchFont.setFamily(system ? QApplication::font().family() : fontName);
    // A size of zero or less falls back to the application font's point size, truncated and at
    // least 1: 9.75 points gives 9.
    const int defaultSize = qMax(1, int(QApplication::font().pointSizeF()));
    scratchFont.setPointSize(textSize > 0 ? textSize : defaultSize);
}

int truncated(double value)
{
    // Cuts toward zero, so a width of 12.9 pixels reports 12.
    return int(std::trunc(value));
}

} // namespace

QWidget *getTopWindow(int kind)
{
    return WindowStack::instance().topWindow(kind);
}

QWidget *getTopDocumentWindow()
{
    return getTopWindow(WindowStack::Document);
}

int getStringWidth(const QString &fontName, int textSize, const QString &text)
{
    checkScratchGraphic();
    setScratchFont(fontName, textSize);
    scratchFont.setBold(false);
    scratchFont.setItalic(false);
    scratchFont.setUnderline(false);
    return truncated(QFontMetricsF(scratchFont, &*scratchPicture).horizontalAdvance(text));
}

int getStringHeight(const QString &fontName, int textSize)
{
    checkScratchGraphic();
    setScratchFont(fontName, textSize);
    return truncated(QFontMetricsF(scratchFont, &*scratchPicture).ascent());
}

void checkScratchGraphic()
{
    if (scratchPicture)
        return;
    QImage picture(1, 1, QImage::Format_ARGB32_Premultiplied);
    picture.setDotsPerMeterX(dotsPerMeterAt72Dpi);
    picture.setDotsPerMeterY(dotsPerMeterAt72Dpi);
    scratchPicture = picture;
}

QColor stringToColor(const QString &text)
{
    const QStringList fields = text.split(QLatin1Char(' '));
    int components[3] = {0, 0, 0};
    // Missing fields leave 0 and extra fields are ignored. Values are truncated, then clamped:
    // "300 12.7 -4" gives 255, 12, 0.
    for (int i = 0; i < 3 && i < fields.size(); ++i) {
        const double value = TextNumber::toDouble(fields.at(i));
        components[i] = std::isnan(value) ? 0 : int(std::clamp(std::trunc(value), 0.0, 255.0));
    }
    return QColor(components[0], components[1], components[2]);
}

void adjustSpacing(QWidget *first, QWidget *second, int gap, bool keepRightEdge)
{
    if (!first || !second)
        throw NilObjectException(QStringLiteral("adjustSpacing needs two controls."));

    if (auto *label = qobject_cast<QLabel *>(first)) {
        // Measured on the label itself, at the resolution it is drawn at: the
        // 72-dpi measure of getStringWidth would cut the text on a screen.
        const QFontMetricsF metrics(label->font(), label);
        const int measured = int(std::ceil(metrics.horizontalAdvance(label->text())));
        QRect frame = label->geometry();
        // A right-aligned label keeps its right edge: left 10, width 100 and text 40 wide give
        // left 70, width 40.
        if (label->alignment() & Qt::AlignRight)
            frame.moveLeft(frame.left() + frame.width() - measured);
        frame.setWidth(measured);
        label->setGeometry(frame);
    }

    const QRect before = second->geometry();
    QRect placed = before;
    placed.moveLeft(first->x() + first->width() + gap);
    // The width grows by the distance moved so the old right edge stays put: left 200 and width
    // 80, moved to 150, give width 130.
    if (keepRightEdge)
        placed.setWidth(before.left() + before.width() - placed.left());
    second->setGeometry(placed);
}

} // namespace QSMisc
