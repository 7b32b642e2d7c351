#pragma once

#include <QWidget>

class QLabel;
class QTimer;

// The About box: the "SplashScreen" picture with the program's version
// written over it. No buttons and no input; its close box ends it, or, when
// built to close by itself, its timer 3000 ms after it was built. It deletes
// itself once closed.
class AboutWindow : public QWidget
{
    Q_OBJECT

public:
    // Built hidden and opened: sized to the picture (the design size when
    // the program has no picture of that name) with the version written.
    // With autoClose the close timer runs once.
    explicit AboutWindow(bool autoClose, const QString &pictureName = QStringLiteral("SplashScreen"));

    // The controls, found by their names: a missing one raises
    // NilObjectException, one of another kind IllegalCastException.
    QLabel *VersionLabel() const;
    QTimer *CloseTimer() const;

    void CloseTimer_Action(QTimer *timer);

    // "major.minor.bug" of the program's version, plain decimal numbers.
    static QString createVersionString();

signals:
    // Raised once, as the box closes.
    void closed();

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void Layout();
    void CreateControls();
    void CreateControls0();
    void Event_Open();
    void Event_Close();
    template<typename Control>
    Control *control(const char *name) const;

    QString m_pictureName;
    bool m_placed = false;
    bool m_closed = false;
};
