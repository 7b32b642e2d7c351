#include "iconbevelbutton.h"

#include "errors.h"
#include "systemcolors.h"

#include <QPixmap>
#include <QStyleOptionToolButton>
#include <QStylePainter>

namespace {

// The exact image stored for one size: icons made from pictures for several
// display densities keep each as a pixmap with its own device pixel ratio.
QPixmap storedImage(const QIcon &icon, const QSize &size)
{
    for (int ratio = 1; ratio <= 4; ++ratio) {
        if (size.width() % ratio != 0 || size.height() % ratio != 0)
            continue;
        const QPixmap candidate = icon.pixmap(size / ratio, qreal(ratio));
        if (candidate.size() == size && qFuzzyCompare(candidate.devicePixelRatio(), qreal(ratio)))
            return candidate;
    }
    return icon.pixmap(size);
}

} // namespace

IconBevelButton::IconBevelButton(QWidget *parent)
    : QToolButton(parent)
{
}

void IconBevelButton::updateEnabledState(bool enabled)
{
    setEnabled(enabled);
    if (m_disabledIcon.isNull()) {
        if (icon().isNull())
            throw NilObjectException(QStringLiteral("The button has no icon to grey."));
        m_originalIcon = icon();
        m_disabledIcon = createDisabledIcon(m_originalIcon, iconSize());
    }
    setIcon(enabled ? m_originalIcon : m_disabledIcon);
}

QIcon IconBevelButton::createDisabledIcon(const QIcon &icon, const QSize &plainSize)
{
    QList<QPixmap> images;
    for (const QSize &size : icon.availableSizes())
        images.append(storedImage(icon, size));
    if (images.isEmpty() && !icon.isNull())
        images.append(icon.pixmap(plainSize));

    QIcon greyed;
    for (const QPixmap &stored : std::as_const(images)) {
        QImage copy = clonePicture(stored.toImage());
        changeToDisabled(copy);
        QPixmap result = QPixmap::fromImage(copy);
        result.setDevicePixelRatio(stored.devicePixelRatio());
        // The greyed image also serves the disabled mode, so the style does
        // not grey it a second time.
        greyed.addPixmap(result, QIcon::Normal);
        greyed.addPixmap(result, QIcon::Disabled);
    }
    return greyed;
}

QImage IconBevelButton::clonePicture(const QImage &image)
{
    QImage copy = image.convertToFormat(QImage::Format_ARGB32);
    copy.setDotsPerMeterX(image.dotsPerMeterX());
    copy.setDotsPerMeterY(image.dotsPerMeterY());
    return copy;
}

void IconBevelButton::changeToDisabled(QImage &image)
{
    const QColor gray = SystemColors::lightGray();
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (pixel.alpha() == 0)
                continue;
            image.setPixelColor(x, y, SystemColors::blended(pixel, 0.9, gray));
        }
    }
}

void IconBevelButton::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    QStyleOptionToolButton option;
    initStyleOption(&option);
    if (isEnabled() && !option.icon.isNull()) {
        // The greyed icon of a disabled button is meant to fade; an enabled
        // one must show on the face the style gives the button.
        // A raised-on-hover button has no face of its own until hovered.
        const QColor face = option.palette.color(autoRaise() ? QPalette::Window : QPalette::Button);
        const QColor ink = option.palette.color(autoRaise() ? QPalette::WindowText : QPalette::ButtonText);
        const QPixmap shown = option.icon.pixmap(option.iconSize, devicePixelRatio());
        QPixmap readable = QPixmap::fromImage(SystemColors::readableOn(shown.toImage(), face, ink));
        readable.setDevicePixelRatio(shown.devicePixelRatio());
        option.icon = QIcon(readable);
    }
    painter.drawComplexControl(QStyle::CC_ToolButton, option);
}
