#pragma once

#include "linkgrid.h"
#include "linkgridscrollbar.h"
#include "namedpictures.h"
#include "tst_linkgridtrees.h"

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QStringList>
#include <QWidget>

// A link grid as the document window sets it up: the design values, and two
// 16-pixel scroll bars inside the grid handed over when it opens. The grid
// lies in a holder window at the given place.
struct GridFixture
{
    QWidget window;
    LinkGrid *grid = nullptr;
    LinkGridScrollbar *vbar = nullptr;
    LinkGridScrollbar *hbar = nullptr;
    QStringList handlerCalls;

    explicit GridFixture(QSize size, bool withBars = true, QPoint at = QPoint(0, 0))
    {
        window.resize(size.width() + at.x() + 20, size.height() + at.y() + 20);
        grid = new LinkGrid(&window);
        grid->setGeometry(QRect(at, size));
        grid->setVItemIndent(5);
        grid->setHItemIndent(10);
        grid->setNameWidth(100);
        grid->setRowHeight(40);
        grid->setColumnSpace(180);
        grid->setMultipleSelectionMode(false);
        grid->setAlwaysSelect(true);
        if (withBars) {
            vbar = new LinkGridScrollbar(grid);
            vbar->setGeometry(0, 0, 16, 100);
            vbar->open();
            hbar = new LinkGridScrollbar(grid);
            hbar->setGeometry(0, 0, 100, 16);
            hbar->open();
            grid->onGetVerticalScrollbar([this] {
                handlerCalls << QStringLiteral("vertical");
                return vbar;
            });
            grid->onGetHorizontalScrollbar([this] {
                handlerCalls << QStringLiteral("horizontal");
                return hbar;
            });
        }
    }

    // Opens the grid, adds the trees and draws them.
    void open(const QStringList &trees = QStringList())
    {
        grid->open();
        add(trees);
        grid->updateDisplay(true);
    }

    void add(const QStringList &trees)
    {
        for (const QString &text : trees) {
            LinkGridTrees::build(
                text,
                [this](LinkGridNode *parent, qint64 id, const QString &name) {
                    return parent ? grid->addNode(parent, id, name) : grid->createNewTree(id, name);
                },
                m_nextId);
        }
    }

    LinkGridNode *node(const QString &name) const
    {
        for (qint64 i = 0; i < grid->getRootCount(); ++i) {
            if (LinkGridNode *found = LinkGridTrees::byName(*grid->getRoot(i), name))
                return found;
        }
        return nullptr;
    }

    QPoint position(const QString &name) const
    {
        qint64 x = 0;
        qint64 y = 0;
        node(name)->getPosition(x, y);
        return QPoint(int(x), int(y));
    }

    // A point inside the box, left of the indicator strip.
    QPoint boxPoint(const QString &name) const { return position(name) + QPoint(20, int(grid->nodeHeight() / 2)); }
    // A point in the box's indicator strip.
    QPoint indicatorPoint(const QString &name) const
    {
        return position(name) + QPoint(int(grid->xLinkIndicator()) + 5, int(grid->nodeHeight() / 2));
    }

    QStringList treeTexts() const
    {
        QStringList texts;
        for (qint64 i = 0; i < grid->getRootCount(); ++i)
            texts << LinkGridTrees::describe(*grid->getRoot(i));
        return texts;
    }

    QStringList selectedNames() const
    {
        QStringList names;
        for (const LinkGridNode *n : grid->getSelectedNodes())
            names << n->getName();
        return names;
    }

    QSize extent() const
    {
        qint64 w = 0;
        qint64 h = 0;
        grid->getGridDimensions(w, h);
        return QSize(int(w), int(h));
    }

private:
    qint64 m_nextId = 1;
};

// The ascent of the box font on screen, which the box height follows.
inline qint64 screenAscent()
{
    QImage scratch(1, 1, QImage::Format_ARGB32_Premultiplied);
    QPainter surface(&scratch);
    QFont font(QStringLiteral("Geneva"));
    font.setPixelSize(10);
    surface.setFont(font);
    return surface.fontMetrics().ascent();
}

inline QImage indicatorPicture()
{
    return NamedPictures::get(QStringLiteral("LinkIndicator"));
}

// A root with that many leaves, named after the prefix: L1 … Ln by default.
inline QString rootWithLeaves(const QString &root, int leaves, const QString &prefix = QStringLiteral("L"))
{
    QStringList names;
    for (int i = 1; i <= leaves; ++i)
        names << prefix + QString::number(i);
    return root + u'(' + names.join(u',') + u')';
}

// A chain of that many levels below the root, named after the prefix: C1 … Cn
// by default.
inline QString chain(const QString &root, int levels, const QString &prefix = QStringLiteral("C"))
{
    QString text = root;
    QString closing;
    for (int i = 1; i <= levels; ++i) {
        text += u'(' + prefix + QString::number(i);
        closing += u')';
    }
    return text + closing;
}
