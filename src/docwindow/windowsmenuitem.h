#pragma once

#include <QAction>
#include <QString>

// One entry of the Window menu: a window's title and its position in the list
// of open windows, front-most first, at the time the menu was built; -1 for
// the entry "None". New entries start disabled; the menu layer never enables
// them by itself.
class WindowsMenuItem : public QAction
{
    Q_OBJECT

public:
    WindowsMenuItem(const QString &caption, qint64 index, QObject *parent = nullptr);

    // The title as shown, plain text ("&" included).
    QString caption() const { return m_caption; }
    qint64 wn() const { return m_wn; }

    // Brings the window at the entry's position to the front and answers false.
    // Raises NilObjectException when no window stands there any more.
    bool Event_Action();

private:
    QString m_caption;
    qint64 m_wn = -1;
};
