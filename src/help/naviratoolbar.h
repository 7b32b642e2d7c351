#pragma once

#include <QToolBar>

class QAction;

// The help viewer's toolbar: Home; Back and Forward; Down and Up (smaller and
// larger text), parted by two spacing items. The help window tells the buttons
// apart by their captions.
class NaviraToolbar : public QToolBar
{
    Q_OBJECT

public:
    explicit NaviraToolbar(QWidget *parent = nullptr);

    // The items in the order they stand on the toolbar; each action's object
    // name is the accessor's name.
    QAction *ToolItem1() const { return m_toolItem1; }
    QAction *ToolItem7() const { return m_toolItem7; }
    QAction *ToolItem2() const { return m_toolItem2; }
    QAction *ToolItem3() const { return m_toolItem3; }
    QAction *ToolItem4() const { return m_toolItem4; }
    QAction *ToolItem5() const { return m_toolItem5; }
    QAction *ToolItem6() const { return m_toolItem6; }

private:
    QAction *addButton(const char *name, const QString &caption, const QString &picture);

    QAction *m_toolItem1 = nullptr;
    QAction *m_toolItem7 = nullptr;
    QAction *m_toolItem2 = nullptr;
    QAction *m_toolItem3 = nullptr;
    QAction *m_toolItem4 = nullptr;
    QAction *m_toolItem5 = nullptr;
    QAction *m_toolItem6 = nullptr;
};
