#pragma once

#include "linkgridnode.h"

#include <QString>
#include <QStringList>

#include <functional>

// Trees for the link grid tests, written as text: a node is its name, a "-"
// when it is collapsed, and its children in brackets, so "R(A,B-(B1))" is a
// root R with a leaf A and a collapsed B over B1. Ids are handed out in
// pre-order from the counter, starting at 1.
namespace LinkGridTrees {

// Makes one node: under the parent, or a root when the parent is none.
using MakeNode = std::function<LinkGridNode *(LinkGridNode *parent, qint64 id, const QString &name)>;

namespace detail {

inline LinkGridNode *parseNode(const QString &text, int &at, LinkGridNode *parent, qint64 &nextId,
                               const MakeNode &make)
{
    QString name;
    while (at < text.size() && (text[at].isLetterOrNumber() || text[at] == u'_'))
        name += text[at++];
    bool collapsed = false;
    if (at < text.size() && text[at] == u'-') {
        collapsed = true;
        ++at;
    }
    LinkGridNode *node = make(parent, nextId++, name);
    if (at < text.size() && text[at] == u'(') {
        ++at;
        for (;;) {
            parseNode(text, at, node, nextId, make);
            if (at < text.size() && text[at] == u',') {
                ++at;
                continue;
            }
            ++at; // ')'
            break;
        }
    }
    if (collapsed)
        node->setChildrenVisible(false);
    return node;
}

} // namespace detail

// Builds one tree and answers its root.
inline LinkGridNode *build(const QString &text, const MakeNode &make, qint64 &nextId)
{
    int at = 0;
    return detail::parseNode(text, at, nullptr, nextId, make);
}

// The tree written back as text, collapsed nodes marked.
inline QString describe(const LinkGridNode &node)
{
    QString text = node.getName();
    if (!node.childrenVisible())
        text += u'-';
    if (node.getNodeCount() > 0) {
        QStringList children;
        for (qint64 i = 0; i < node.getNodeCount(); ++i)
            children << describe(*node.getChildNode(i));
        text += u'(' + children.join(u',') + u')';
    }
    return text;
}

// The first node of that name in pre-order, hidden ones included.
inline LinkGridNode *byName(LinkGridNode &node, const QString &name)
{
    if (node.getName() == name)
        return &node;
    for (qint64 i = 0; i < node.getNodeCount(); ++i) {
        if (LinkGridNode *found = byName(*node.getChildNode(i), name))
            return found;
    }
    return nullptr;
}

} // namespace LinkGridTrees
