#pragma once

#include "docwindowtestsupport.h"
#include "linkgrid.h"
#include "linkgridnode.h"
#include "zivdocument.h"
#include "zivgridlistbox.h"
#include "zivutilitiesmodel.h"
#include "zivwindow.h"

#include <QCoreApplication>
#include <QStringList>
#include <QTest>

#include <memory>

// Documents and window helpers for the tests of what the document window
// shows: the grid, the description line, the trees, the path popup.
namespace ViewsFixture {

using DocWindowTestSupport::addRow;
using DocWindowTestSupport::addSubmatrix;
using DocWindowTestSupport::cellCentre;
using DocWindowTestSupport::openWindow;

// A new document with the alternatives X and Y.
inline std::shared_ptr<ZIVDocument> emptyDocument()
{
    auto doc = std::make_shared<ZIVDocument>();
    doc->alternatives = {QStringLiteral("X"), QStringLiteral("Y")};
    return doc;
}

// Rows A, B, C in the main matrix, each with its alternatives matrix; A is
// twice B, B twice C and A four times C, which is perfectly consistent.
inline std::shared_ptr<ZIVDocument> consistentDocument()
{
    auto doc = emptyDocument();
    ZIVMatrix &main = *doc->getMatrix(0);
    for (const char *name : {"A", "B", "C"}) {
        const qint64 row = addRow(*doc, main, QString::fromLatin1(name));
        doc->addAlternativeMatrix(main, row);
    }
    main.setValue(0, 1, 2);
    main.setValue(0, 2, 4);
    main.setValue(1, 2, 2);
    return doc;
}

// A main matrix of n rows named R1 … Rn, each with its alternatives matrix.
inline std::shared_ptr<ZIVDocument> rowsDocument(int n)
{
    auto doc = emptyDocument();
    ZIVMatrix &main = *doc->getMatrix(0);
    for (int i = 0; i < n; ++i) {
        const qint64 row = addRow(*doc, main, QStringLiteral("R%1").arg(i + 1));
        doc->addAlternativeMatrix(main, row);
    }
    return doc;
}

// The hierarchy: Main has the rows A and B; A has the submatrix SA with the
// rows A1 and A2; A1 has the submatrix SA1 with the row Z; every other row
// (A2, B, Z) has an alternatives matrix.
struct Hierarchy
{
    std::shared_ptr<ZIVDocument> doc = emptyDocument();
    ZIVMatrixPtr main;
    ZIVMatrixPtr sa;
    ZIVMatrixPtr sa1;
    ZIVMatrixPtr altA2;
    ZIVMatrixPtr altB;
    ZIVMatrixPtr altZ;

    Hierarchy()
    {
        main = doc->getMatrix(0);
        addRow(*doc, *main, QStringLiteral("A"));
        addRow(*doc, *main, QStringLiteral("B"));
        sa = addSubmatrix(*doc, *main, 0);
        altB = doc->addAlternativeMatrix(*main, 1);
        addRow(*doc, *sa, QStringLiteral("A1"));
        addRow(*doc, *sa, QStringLiteral("A2"));
        sa1 = addSubmatrix(*doc, *sa, 0);
        altA2 = doc->addAlternativeMatrix(*sa, 1);
        addRow(*doc, *sa1, QStringLiteral("Z"));
        altZ = doc->addAlternativeMatrix(*sa1, 0);
    }
};

// The tree as text: "Main(SA(SA1),B)" style, names of the nodes.
inline QString describe(const LinkGridNode *node)
{
    QString text = node->getName();
    if (node->getNodeCount() == 0)
        return text;
    QStringList children;
    for (qint64 i = 0; i < node->getNodeCount(); ++i)
        children << describe(node->getChildNode(i));
    return text + QLatin1Char('(') + children.join(QLatin1Char(',')) + QLatin1Char(')');
}

inline QString describeTree(const LinkGrid *grid)
{
    QStringList roots;
    for (qint64 i = 0; i < grid->getRootCount(); ++i)
        roots << describe(grid->getTreeByIndex(i));
    return roots.join(QLatin1Char(';'));
}

// The names of the selected nodes, hidden ones included, in pre-order.
inline QStringList selectedNames(const LinkGrid *grid)
{
    QStringList names;
    std::vector<const LinkGridNode *> pending;
    for (qint64 i = grid->getRootCount() - 1; i >= 0; --i)
        pending.push_back(grid->getTreeByIndex(i));
    while (!pending.empty()) {
        const LinkGridNode *node = pending.back();
        pending.pop_back();
        if (node->getSelectionState())
            names << node->getName();
        for (qint64 i = node->getNodeCount() - 1; i >= 0; --i)
            pending.push_back(node->getChildNode(i));
    }
    return names;
}

// A point inside the node's box, left of its indicator strip, in the grid's
// own coordinates.
inline QPoint boxPoint(const LinkGrid *grid, qint64 id)
{
    qint64 x = 0;
    qint64 y = 0;
    grid->findNodeByID(id)->getPosition(x, y);
    return QPoint(int(x) + 10, int(y + grid->nodeHeight() / 2));
}

inline void clickNode(LinkGrid *grid, qint64 id)
{
    QTest::mouseClick(grid, Qt::LeftButton, Qt::NoModifier, boxPoint(grid, id));
}

} // namespace ViewsFixture
