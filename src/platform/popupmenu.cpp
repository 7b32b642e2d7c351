/*
 * Draws a non-editable combo box's closed face itself, so that the chosen row's text, or the
 * placeholder when no row is chosen, is cut to fit the style's edit field. Both shownText and
 * paintEvent measure with the same textRoom, so what a caller reads matches what is painted.
 */
#include "popupmenu.h"

#include "elidedtext.h"

#include <QStyleOptionComboBox>
#include <QStylePainter>

#include <algorithm>

namespace {

// The style draws the label one pixel clear of each side of its field, and an
// icon with this gap before the text.
constexpr int labelMargin = 1;
constexpr int iconGap = 4;

} // namespace

PopupMenu::PopupMenu(QWidget *parent)
    : QComboBox(parent)
{
}

int PopupMenu::textRoom() const
{
    QStyleOptionComboBox option;
    initStyleOption(&option);
    return textRoom(option);
}

QString PopupMenu::shownText() const
{
    return ElidedText::fit(currentText(), fontMetrics(), textRoom());
}

void PopupMenu::paintEvent(QPaintEvent *event)
{
    // An editable box shows its text in its own line editor, so the default painting is kept.
    if (isEditable()) {
        QComboBox::paintEvent(event);
        return;
    }
    QStylePainter painter(this);
    painter.setPen(palette().color(QPalette::Text));
    QStyleOptionComboBox option;
    initStyleOption(&option);
    // Draws the frame and arrow only; the label follows once its text is cut.
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    // With no row chosen (index -1), a placeholder is shown in the placeholder colour and is cut
    // like any other text.
    if (currentIndex() < 0 && !placeholderText().isEmpty()) {
        option.palette.setBrush(QPalette::ButtonText, option.palette.placeholderText());
        option.currentText = placeholderText();
    }
    option.currentText = ElidedText::fit(option.currentText, fontMetrics(), textRoom(option));
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}

int PopupMenu::textRoom(const QStyleOptionComboBox &option) const
{
    const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    // For example, a field 120 wide with a 16-pixel icon leaves 120 - 2 - (16 + 4) = 98.
    int room = field.width() - 2 * labelMargin;
    if (!option.currentIcon.isNull())
        room -= option.iconSize.width() + iconGap;
    // A field narrower than its margins gives 0 rather than a negative width.
    return std::max(0, room);
}
