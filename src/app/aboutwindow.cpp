/*
 * Builds the About box as a fixed-size window whose backdrop is a named picture, with a version
 * label drawn over it. The constructor builds the window, then its controls as named children,
 * then fills them in `Event_Open`. Later code reaches the controls only by name through
 * `control<T>`, so a renamed or retyped child raises an exception rather than returning null.
 * Closing runs through `closeEvent` into `Event_Close`, which stops the timer and emits `closed`
 * at most once.
 */
#include "aboutwindow.h"

#include "errors.h"
#include "namedpictures.h"
#include "unhandlederror.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QVersionNumber>

namespace {

constexpr int DesignWidth = 563;
constexpr int DesignHeight = 289;

} // namespace

AboutWindow::AboutWindow(bool autoClose, const QString &pictureName)
    : QWidget(nullptr, Qt::Window), m_pictureName(pictureName)
{
    Layout();
    CreateControls();
    // `Event_Open` looks up `VersionLabel` by name, so it must follow `CreateControls`, or it
    // would throw `NilObjectException`.
    Event_Open();
    if (autoClose)
        CloseTimer()->start();
}

void AboutWindow::Layout()
{
    setObjectName(QStringLiteral("AboutWindow"));
    setWindowTitle(QStringLiteral("About Brevander"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);
    setAttribute(Qt::WA_DeleteOnClose);
    // The design size stays in force only when `Event_Open` finds no picture.
    setFixedSize(DesignWidth, DesignHeight);
    // The picture is the backdrop: the window paints it, and nothing else
    // behind the controls.
    setAutoFillBackground(false);
}

void AboutWindow::CreateControls()
{
    CreateControls0();
}

void AboutWindow::CreateControls0()
{
    auto *version = new QLabel(this);
    version->setObjectName(QStringLiteral("VersionLabel"));
    // The label's position is fixed in design pixels, so it lines up with the picture only at the
    // design size.
    version->setGeometry(312, 162, 168, 20);
    version->setText(QStringLiteral("Version x.x.x"));
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(14);
    font.setBold(true);
    version->setFont(font);
    QPalette colours = version->palette();
    colours.setColor(QPalette::WindowText, QColor(0x39, 0x46, 0xFF));
    version->setPalette(colours);
    version->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    version->setAttribute(Qt::WA_TranslucentBackground);
    version->setTextInteractionFlags(Qt::NoTextInteraction);

    auto *timer = new QTimer(this);
    timer->setObjectName(QStringLiteral("CloseTimer"));
    // Single shot: when `autoClose` is set, it fires once, 3000 ms after the constructor starts
    // it.
    timer->setInterval(3000);
    timer->setSingleShot(true);
    // The timer is the window's child, so it never outlives or keeps the box.
    connect(timer, &QTimer::timeout, this,
            [this, timer] { UnhandledError::guard([&] { CloseTimer_Action(timer); }); });
}

template<typename Control>
Control *AboutWindow::control(const char *name) const
{
    // Only direct children with exactly this object name are found, so the names set when the
    // controls are built must match the accessors' strings.
    QObject *found = findChild<QObject *>(QString::fromLatin1(name), Qt::FindDirectChildrenOnly);
    if (!found)
        throw NilObjectException(QStringLiteral("The About box has no control %1.").arg(QLatin1String(name)));
    auto *typed = qobject_cast<Control *>(found);
    if (!typed)
        throw IllegalCastException(QStringLiteral("The control %1 is of another kind.").arg(QLatin1String(name)));
    return typed;
}

QLabel *AboutWindow::VersionLabel() const
{
    return control<QLabel>("VersionLabel");
}

QTimer *AboutWindow::CloseTimer() const
{
    return control<QTimer>("CloseTimer");
}

void AboutWindow::CloseTimer_Action(QTimer *)
{
    close();
}

QString AboutWindow::createVersionString()
{
    QString text = QCoreApplication::applicationVersion();
    if (text.isEmpty())
        text = QStringLiteral(BRV_VERSION);
    // Missing parts read as 0 and trailing text is dropped: "2.1" gives "2.1.0", "2.1.3-beta"
    // gives "2.1.3", and text with no leading number gives "0.0.0".
    const QVersionNumber version = QVersionNumber::fromString(text);
    return QStringLiteral("%1.%2.%3").arg(version.majorVersion()).arg(version.minorVersion()).arg(version.microVersion());
}

void AboutWindow::Event_Open()
{
    // Without its picture the box keeps its design size: a missing picture
    // is no reason to end the run.
    const QImage picture = NamedPictures::get(m_pictureName);
    if (!picture.isNull())
        setFixedSize(picture.deviceIndependentSize().toSize());
    VersionLabel()->setText(QStringLiteral("Version ") + createVersionString());
}

void AboutWindow::Event_Close()
{
    // A second close event emits nothing more and leaves the timer alone.
    if (m_closed)
        return;
    m_closed = true;
    CloseTimer()->stop();
    emit closed();
}

void AboutWindow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QImage picture = NamedPictures::get(m_pictureName);
    if (picture.isNull())
        painter.fillRect(rect(), palette().window());
    else
        painter.drawImage(QPoint(0, 0), picture);
}

void AboutWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Placement happens on the first show only; a box shown again stays where it was.
    if (m_placed)
        return;
    m_placed = true;
    // Centred on the screen of the window in front, the box's parent in spirit.
    QWidget *front = QApplication::activeWindow();
    QScreen *screen = front ? front->screen() : QApplication::primaryScreen();
    // With no screen at all, the window system picks the position.
    if (screen) {
        QRect frame = geometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}

void AboutWindow::closeEvent(QCloseEvent *event)
{
    // Accepted before `Event_Close` runs, so the window closes whatever happens in `Event_Close`.
    event->accept();
    UnhandledError::guard([this] { Event_Close(); });
}
