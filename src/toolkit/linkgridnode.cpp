/*
 * Holds one node of a tree of boxes laid out in columns; each node owns its children through
 * unique pointers in a vector, so removing a child destroys its whole subtree. Layout runs in two
 * passes: adjustLayout fills the relative positions and spans from the top down, and
 * offsetPosition then copies them, shifted, into the display positions that findNode tests
 * against. Most sweeps stop at a collapsed node, but deleteNode, findNodeById, deselectAll,
 * expandAll, collapseAll and getMaximumNameWidth also reach hidden descendants.
 */
#include "linkgridnode.h"

#include "boundscheck.h"
#include "errors.h"

#include <QFontMetricsF>
#include <QPainter>

LinkGridNode::LinkGridNode(LinkGrid *grid, LinkGridNode *parent, qint64 id, const QString &name,
                           const QVariant &userData)
    : m_parent(parent), m_userData(userData), m_id(id), m_name(name), m_grid(grid)
{
}

LinkGridNode::~LinkGridNode() = default;

void LinkGridNode::addChild(std::unique_ptr<LinkGridNode> child)
{
    if (!child)
        throw NilObjectException(QStringLiteral("A link grid node was given no child to add"));
    // The parent link is set before the move, while child still holds the node.
    child->m_parent = this;
    m_children.push_back(std::move(child));
}

LinkGridNode *LinkGridNode::getChildNode(qint64 index) const
{
    checkIndex(m_children, index);
    return m_children[std::size_t(index)].get();
}

qint64 LinkGridNode::getNodeCount() const
{
    return qint64(m_children.size());
}

void LinkGridNode::remove(qint64 index)
{
    checkIndex(m_children, index);
    m_children.erase(m_children.begin() + std::ptrdiff_t(index));
}

void LinkGridNode::clear()
{
    m_children.clear();
}

void LinkGridNode::setUserData(const QVariant &data)
{
    m_userData = data;
}

QVariant LinkGridNode::getUserData() const
{
    return m_userData;
}

qint64 LinkGridNode::getId() const
{
    return m_id;
}

QString LinkGridNode::getName() const
{
    return m_name;
}

void LinkGridNode::setName(const QString &name)
{
    m_name = name;
}

LinkGridNode *LinkGridNode::createNewChild(qint64 id, const QString &name, const QVariant &userData)
{
    // The child lives on the heap, so the pointer answered stays valid when the vector grows,
    // until the child is removed or this node is destroyed.
    auto child = std::make_unique<LinkGridNode>(m_grid, this, id, name, userData);
    LinkGridNode *made = child.get();
    m_children.push_back(std::move(child));
    return made;
}

bool LinkGridNode::childrenVisible() const
{
    return m_areChildrenVisible;
}

void LinkGridNode::setPosition(qint64 x, qint64 y)
{
    m_xPos = x;
    m_yPos = y;
}

void LinkGridNode::getPosition(qint64 &x, qint64 &y) const
{
    x = m_xPos;
    y = m_yPos;
}

void LinkGridNode::offsetPosition(qint64 xOffset, qint64 yOffset)
{
    // The display position is rebuilt from the relative one each time rather than shifted in
    // place, so repeating the call with the same offsets gives the same result.
    m_xPos = m_xRelPos + xOffset;
    m_yPos = m_yRelPos + yOffset;
    if (!m_areChildrenVisible)
        return;
    for (const auto &child : m_children)
        child->offsetPosition(xOffset, yOffset);
}

void LinkGridNode::setRelPosition(qint64 x, qint64 y)
{
    m_xRelPos = x;
    m_yRelPos = y;
}

void LinkGridNode::getRelPosition(qint64 &x, qint64 &y) const
{
    x = m_xRelPos;
    y = m_yRelPos;
}

qint64 LinkGridNode::getSpanHeight() const
{
    return m_spanHeight;
}

void LinkGridNode::setSpanHeight(qint64 span)
{
    m_spanHeight = span;
}

void LinkGridNode::adjustLayout(qint64 level, qint64 columnSpacing, qint64 rowHeight, qint64 yOffset,
                                qint64 &span, qint64 &widestX)
{
    // Column x depends only on depth: at level 2 with spacing 150 the node sits at x 300.
    m_xRelPos = level * columnSpacing;
    widestX = std::max(widestX, m_xRelPos);

    // A collapsed node takes one row for itself and its hidden subtree, so it places itself at the
    // offset here instead of waiting for centerParent.
    if (!m_areChildrenVisible) {
        m_yRelPos = yOffset;
        span = rowHeight;
        m_spanHeight = rowHeight;
        return;
    }

    qint64 sum = 0;
    for (const auto &child : m_children) {
        qint64 childSpan = 0;
        // Each child starts where the spans of its earlier siblings end. For two leaf children
        // with row height 20 from offset 0, the first lands at y 0, the second at 20, and the span
        // is 40.
        child->adjustLayout(level + 1, columnSpacing, rowHeight, yOffset + sum, childSpan, widestX);
        // An expanded child did not set its own y in its pass, so it is placed here from its
        // children; a collapsed child already placed itself.
        if (child->m_areChildrenVisible)
            child->centerParent(yOffset + sum);
        sum += childSpan;
    }
    // An expanded node with no children still takes one row.
    span = m_children.empty() ? rowHeight : sum;
    m_spanHeight = span;
}

void LinkGridNode::centerParent(qint64 yOffset)
{
    if (m_children.empty() || !m_areChildrenVisible) {
        m_yRelPos = yOffset;
        return;
    }
    // Uses the tops of the children, so with children at y 0 and 20 the parent sits at 10; with a
    // single child it sits level with that child.
    const qint64 first = m_children.front()->m_yRelPos;
    const qint64 last = m_children.back()->m_yRelPos;
    m_yRelPos = first + (last - first) / 2;
}

LinkGridNode *LinkGridNode::findNode(qint64 x, qint64 y, qint64 boxWidth, qint64 boxHeight)
{
    // The point is tested against this node before its children, so an overlapping ancestor is
    // found first.
    if (m_xPos <= x && x <= m_xPos + boxWidth && m_yPos <= y && y <= m_yPos + boxHeight)
        return this;
    if (!m_areChildrenVisible)
        return nullptr;
    for (const auto &child : m_children) {
        if (LinkGridNode *hit = child->findNode(x, y, boxWidth, boxHeight))
            return hit;
    }
    return nullptr;
}

void LinkGridNode::selectNode(bool selected)
{
    m_selectState = selected;
}

bool LinkGridNode::getSelectionState() const
{
    return m_selectState;
}

void LinkGridNode::deselectAll()
{
    m_selectState = false;
    for (const auto &child : m_children)
        child->deselectAll();
}

void LinkGridNode::setChildrenVisible(bool visible)
{
    m_areChildrenVisible = visible;
}

void LinkGridNode::expandAll()
{
    m_areChildrenVisible = true;
    for (const auto &child : m_children)
        child->expandAll();
}

void LinkGridNode::collapseAll()
{
    m_areChildrenVisible = false;
    for (const auto &child : m_children)
        child->collapseAll();
}

bool LinkGridNode::deleteNode(qint64 id)
{
    if (m_id == id)
        return true;
    // erase invalidates the iterator, so the loop stops right after removing a match. A match
    // found deeper is removed by its own parent, which answers false, so this loop goes on to
    // later children.
    for (auto it = m_children.begin(); it != m_children.end(); ++it) {
        if ((*it)->deleteNode(id)) {
            m_children.erase(it);
            break;
        }
    }
    return false;
}

void LinkGridNode::setNodeColor(const QColor &color)
{
    m_nodeColor = color;
}

QColor LinkGridNode::getNodeColor() const
{
    return m_nodeColor;
}

qint64 LinkGridNode::countSelectedNodes() const
{
    // Unlike deselectAll, this stops at a collapsed node, so selected nodes hidden under it are
    // not counted.
    qint64 count = m_selectState ? 1 : 0;
    if (m_areChildrenVisible) {
        for (const auto &child : m_children)
            count += child->countSelectedNodes();
    }
    return count;
}

void LinkGridNode::getSelectedNodes(QList<LinkGridNode *> &nodes)
{
    if (m_selectState)
        nodes.append(this);
    if (!m_areChildrenVisible)
        return;
    for (const auto &child : m_children)
        child->getSelectedNodes(nodes);
}

void LinkGridNode::selectAll()
{
    m_selectState = true;
    if (!m_areChildrenVisible)
        return;
    for (const auto &child : m_children)
        child->selectAll();
}

void LinkGridNode::getMaximumNameWidth(const QPainter &surface, qint64 &widest) const
{
    for (const auto &child : m_children)
        child->getMaximumNameWidth(surface, widest);
    // Built on the surface's paint device, so widths follow that device's resolution rather than
    // the screen's.
    const QFontMetricsF metrics(surface.font(), surface.device());
    widest = std::max(widest, qint64(metrics.horizontalAdvance(m_name)));
}

LinkGridNode *LinkGridNode::findNodeById(qint64 id)
{
    if (m_id == id)
        return this;
    for (const auto &child : m_children) {
        if (LinkGridNode *found = child->findNodeById(id))
            return found;
    }
    return nullptr;
}

void LinkGridNode::setFillColor(const QColor &color)
{
    m_fillColor = color;
}

QColor LinkGridNode::getFillColor() const
{
    return m_fillColor;
}

LinkGridNode *LinkGridNode::getParent() const
{
    return m_parent;
}

LinkGrid *LinkGridNode::getGrid() const
{
    return m_grid;
}
