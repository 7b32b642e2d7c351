#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>

// The program's top-level windows from front to back. Qt knows which window
// is active but, on X11, not how the others are stacked, so the order is kept
// here: a window moves to the front when it is shown or activated. Each window
// also has a kind; the front-most-window lookups ask for one kind.
class WindowStack : public QObject
{
    Q_OBJECT

public:
    // Window kinds. Unless given one, a window's kind follows its Qt window
    // type: Qt::Dialog is MovableModal, Qt::Sheet Sheet, Qt::Tool Floating and
    // every other top-level window (document windows, the console, the help
    // viewer, the About box) Document.
    enum Kind {
        Document = 0,
        MovableModal = 1,
        ModalDialog = 2,
        Floating = 3,
        Sheet = 8,
    };

    // The one stack, watching the running application from its first use.
    static WindowStack &instance();

    // Gives the window its kind.
    static void setKind(QWidget *window, int kind);
    // The window's kind: the one given, else the one its window type implies.
    static int kind(const QWidget *window);

    // The open top-level windows, front-most first, visible or hidden.
    QList<QWidget *> windows() const;
    // The front-most visible window of that kind, or nullptr.
    QWidget *topWindow(int kind) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    WindowStack();
    void bringToFront(QWidget *window);

    mutable QList<QPointer<QWidget>> m_order;
};
