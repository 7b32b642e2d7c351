#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QVariant>

#include <memory>
#include <vector>

class LinkGrid;
class QPainter;

// One box of a tree in a LinkGrid. A node owns its children; its parent and its
// grid are plain back references. Every tree operation (layout, placement, hit
// test, selection sweeps, search, deletion, expansion) recurses from the node it
// is called on, so the grid runs it on each of its roots. Positions and spans
// are whole numbers in the grid's drawing units.
class LinkGridNode
{
public:
    // A new node is expanded and unselected, with a grey frame and a light fill.
    LinkGridNode(LinkGrid *grid, LinkGridNode *parent, qint64 id, const QString &name,
                 const QVariant &userData = QVariant());
    LinkGridNode(const LinkGridNode &) = delete;
    LinkGridNode &operator=(const LinkGridNode &) = delete;
    ~LinkGridNode();

    // Takes the child, makes this node its parent and appends it as the last
    // child. A missing child raises NilObjectException.
    void addChild(std::unique_ptr<LinkGridNode> child);
    // The child at a 0-based index; any other index raises OutOfBoundsException.
    LinkGridNode *getChildNode(qint64 index) const;
    qint64 getNodeCount() const;
    // Removes and destroys the child at the index with its subtree; an index
    // outside the children raises OutOfBoundsException.
    void remove(qint64 index);
    // Removes and destroys every child.
    void clear();
    void setUserData(const QVariant &data);
    QVariant getUserData() const;
    qint64 getId() const;
    QString getName() const;
    void setName(const QString &name);
    // Makes a node under this one with this node's grid and answers it.
    LinkGridNode *createNewChild(qint64 id, const QString &name, const QVariant &userData = QVariant());
    // Whether the children are shown (the node is expanded).
    bool childrenVisible() const;
    void setPosition(qint64 x, qint64 y);
    void getPosition(qint64 &x, qint64 &y) const;
    // Gives the node and its shown descendants their display position: the
    // position from the layout pass moved by the offsets. Nodes under a collapsed
    // node keep their old display position.
    void offsetPosition(qint64 xOffset, qint64 yOffset);
    void setRelPosition(qint64 x, qint64 y);
    void getRelPosition(qint64 &x, qint64 &y) const;
    qint64 getSpanHeight() const;
    void setSpanHeight(qint64 span);
    // The layout pass: levels go right by the column spacing, leaves and
    // collapsed nodes take one row height each, stacked from the y offset. The
    // span of the shown subtree comes back in span, and widestX is raised to the
    // largest level x met. The node's own y is left to its parent (centerParent),
    // unless it is collapsed.
    void adjustLayout(qint64 level, qint64 columnSpacing, qint64 rowHeight, qint64 yOffset,
                      qint64 &span, qint64 &widestX);
    // An expanded node with children sits half-way between the tops of its first
    // and last child; any other node sits at the y offset.
    void centerParent(qint64 yOffset);
    // The first node, this one before its shown descendants, whose box of that
    // size at its display position holds the point (edges included); none when
    // no box does.
    LinkGridNode *findNode(qint64 x, qint64 y, qint64 boxWidth, qint64 boxHeight);
    void selectNode(bool selected);
    bool getSelectionState() const;
    // Deselects this node and every descendant, hidden ones included.
    void deselectAll();
    void setChildrenVisible(bool visible);
    // Expands this node and every descendant.
    void expandAll();
    // Collapses this node and every descendant.
    void collapseAll();
    // True when this node carries the id: its holder then removes it. Otherwise
    // removes the first child carrying the id, searching depth first through
    // hidden descendants too, and answers false.
    bool deleteNode(qint64 id);
    void setNodeColor(const QColor &color);
    QColor getNodeColor() const;
    // Selected nodes among this one and its shown descendants.
    qint64 countSelectedNodes() const;
    // Appends the selected nodes among this one and its shown descendants, in
    // pre-order.
    void getSelectedNodes(QList<LinkGridNode *> &nodes);
    // Selects this node and its shown descendants.
    void selectAll();
    // Raises widest to the width of any name in the subtree, hidden nodes
    // included, measured in the surface's current font with the fraction dropped.
    void getMaximumNameWidth(const QPainter &surface, qint64 &widest) const;
    // This node or the first descendant in pre-order carrying the id, hidden
    // ones included; none when nothing matches.
    LinkGridNode *findNodeById(qint64 id);
    void setFillColor(const QColor &color);
    QColor getFillColor() const;

    // The node this one hangs under; none for a root.
    LinkGridNode *getParent() const;
    // The grid that shows the tree.
    LinkGrid *getGrid() const;

private:
    std::vector<std::unique_ptr<LinkGridNode>> m_children;
    LinkGridNode *m_parent = nullptr;
    QVariant m_userData;
    qint64 m_id = 0;
    QString m_name;
    bool m_areChildrenVisible = true;
    qint64 m_xPos = 0;
    qint64 m_yPos = 0;
    qint64 m_xRelPos = 0;
    qint64 m_yRelPos = 0;
    LinkGrid *m_grid = nullptr;
    qint64 m_spanHeight = 0;
    bool m_selectState = false;
    QColor m_nodeColor = QColor(77, 77, 77);
    QColor m_fillColor = QColor(243, 243, 243);
};
