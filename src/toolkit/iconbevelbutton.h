#pragma once

#include <QIcon>
#include <QToolButton>

// A button that shows a greyed copy of its icon while it is disabled. The copy
// is made once, from the icon the button has at the first updateEnabledState;
// an icon given later is not picked up.
//
// An enabled button's icon shows as it is on a face it stands out from; on a
// face too close to it, such as a black picture on a dark theme's button, it
// shows in the face's text colour instead (SystemColors::readableOn). icon()
// stays the icon as given.
class IconBevelButton : public QToolButton
{
    Q_OBJECT

public:
    explicit IconBevelButton(QWidget *parent = nullptr);

    // Enables or disables the button and shows its normal or its greyed icon.
    // Throws NilObjectException, after setting the enabled state, when the
    // button has no icon to grey at the first call.
    virtual void updateEnabledState(bool enabled);

    // Every image of the icon (one per size or display density) greyed: each
    // visible pixel becomes 10 % of its colour and 90 % of the light grey,
    // fully transparent pixels stay as they are. An icon that holds no images
    // of its own (one drawn at any size, such as a scalable picture) is greyed
    // as drawn at plainSize.
    static QIcon createDisabledIcon(const QIcon &icon, const QSize &plainSize = QSize(16, 16));

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    static QImage clonePicture(const QImage &image);
    static void changeToDisabled(QImage &image);

    QIcon m_disabledIcon;
    QIcon m_originalIcon;
};
