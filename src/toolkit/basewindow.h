#pragma once

#include <QDialog>

#include <memory>
#include <utility>

// The common base of the document window and the program's dialogs. It raises
// Open once, right after the window is built, and Close once, when the window
// closes, with a hook beside each:
//   Event_Open:  changeControlFonts, then Open;
//   Event_Close: Close, then checkLastWindowOpen (skipped when a Close
//                handler throws).
// A subclass handles Open and Close by connecting to the signals. Open runs
// through create() or an explicit Event_Open() after construction, never on
// the first show, so a dialog built hidden still runs it.
//
// Closing goes through close() however it is asked for (the title-bar button,
// accept(), reject(), Escape in a dialog), so Close always runs; Escape does
// not close a window of type Qt::Window. No exception leaves an event handler
// of the window: those that reach it go to UnhandledError::handle.
class BaseWindow : public QDialog
{
    Q_OBJECT

public:
    // flags as for QDialog: none makes a dialog, Qt::Window a document window.
    explicit BaseWindow(QWidget *parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());

    // Builds the window and runs its Open.
    template <typename Window, typename... Args>
    static Window *create(Args &&...args)
    {
        auto window = std::make_unique<Window>(std::forward<Args>(args)...);
        window->Event_Open();
        return window.release();
    }

    // Runs the opening once in the window's life; later calls do nothing.
    void Event_Open();
    // Runs the closing once in the window's life; later calls do nothing.
    void Event_Close();
    // Hooks that do nothing here.
    virtual void changeControlFonts();
    virtual void checkLastWindowOpen();
    virtual void unfreezeUpdate();
    virtual void freezeUpdate();
    // Ignores its arguments and answers 0.
    static qint64 SendMessage(qint64 first, qint64 second, qint64 third, qint64 fourth);

    bool hasOpened() const { return m_opened; }
    bool hasClosed() const { return m_closed; }

public slots:
    void done(int result) override;
    void reject() override;

signals:
    void Open();
    void Close();

protected:
    bool event(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    bool m_opened = false;
    bool m_closed = false;
};
