#include "naviratoolbar.h"

#include "namedpictures.h"

#include <QAction>
#include <QPixmap>

NaviraToolbar::NaviraToolbar(QWidget *parent)
    : QToolBar(parent)
{
    setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    setMovable(false);

    m_toolItem1 = addButton("ToolItem1", QStringLiteral("Home"), QStringLiteral("HomeButton"));

    m_toolItem7 = addSeparator();
    m_toolItem7->setObjectName(QStringLiteral("ToolItem7"));

    m_toolItem2 = addButton("ToolItem2", QStringLiteral("Back"), QStringLiteral("BackButton"));
    m_toolItem3 = addButton("ToolItem3", QStringLiteral("Forward"), QStringLiteral("ForwardButton"));

    // A flexible space sets the text-size buttons apart from the navigation.
    auto *space = new QWidget(this);
    space->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_toolItem4 = addWidget(space);
    m_toolItem4->setObjectName(QStringLiteral("ToolItem4"));
    m_toolItem4->setText(QStringLiteral("Untitled"));

    m_toolItem5 = addButton("ToolItem5", QStringLiteral("Down"), QStringLiteral("DownButton"));
    m_toolItem6 = addButton("ToolItem6", QStringLiteral("Up"), QStringLiteral("UpButton"));
}

QAction *NaviraToolbar::addButton(const char *name, const QString &caption, const QString &picture)
{
    auto *item = new QAction(caption, this);
    item->setObjectName(QString::fromLatin1(name));
    const QImage icon = NamedPictures::get(picture);
    if (!icon.isNull())
        item->setIcon(QIcon(QPixmap::fromImage(icon)));
    addAction(item);
    // An action's tooltip falls back to its caption, which the button already
    // shows under its icon; the buttons carry none.
    if (QWidget *button = widgetForAction(item))
        button->setToolTip(QString());
    return item;
}
