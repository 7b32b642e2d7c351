/*
 * Unit tests for a tree node used on its own, with no grid around it. Each test builds a tree from
 * bracket text through LinkGridTrees::build, where a trailing minus marks a node whose children
 * are hidden. The tests then check layout, placement, hit testing, lookup by id, deletion,
 * selection sweeps, collapsing and child access. Layout is read back as relative positions and
 * span heights. offsetPosition turns those into placed positions, which findNode then tests
 * against.
 */
#include "errors.h"
#include "linkgridnode.h"
#include "tst_linkgridtrees.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QtTest>

#include <memory>

namespace {

// A tree of plain nodes, without a grid, owned by the fixture.
struct Tree
{
    // Nodes made through createNewChild hang off this root, so the Tree keeps the whole tree alive
    // through it.
    std::unique_ptr<LinkGridNode> root;

    explicit Tree(const QString &text)
    {
        // Handed to build, which numbers the nodes from 1 in the order the text lists them; the
        // id-based rows below depend on that order.
        qint64 nextId = 1;
        LinkGridTrees::build(
            text,
            [this](LinkGridNode *parent, qint64 id, const QString &name) -> LinkGridNode * {
                // build calls back with a null parent only for the root, which is made here with
                // the same null first arguments as in newNode.
                if (parent)
                    return parent->createNewChild(id, name);
                root = std::make_unique<LinkGridNode>(nullptr, nullptr, id, name);
                return root.get();
            },
            nextId);
    }

    LinkGridNode *node(const QString &name) const { return LinkGridTrees::byName(*root, name); }

    // The layout pass as the grid runs it on a root.
    qint64 layOut(qint64 columnSpacing, qint64 rowHeight, qint64 *widestX = nullptr) const
    {
        // adjustLayout fills span and widest as out-parameters, so both must start at 0.
        qint64 span = 0;
        qint64 widest = 0;
        root->adjustLayout(0, columnSpacing, rowHeight, 0, span, widest);
        // Runs after adjustLayout: the rows below expect each parent to sit midway between its
        // children once the pair has run.
        root->centerParent(0);
        if (widestX)
            *widestX = widest;
        return span;
    }

    // Coordinates as the layout pass left them, before any offsetPosition, formatted "x,y" so rows
    // can compare them as text.
    QString relPosition(const QString &name) const
    {
        qint64 x = 0;
        qint64 y = 0;
        node(name)->getRelPosition(x, y);
        return QStringLiteral("%1,%2").arg(x).arg(y);
    }

    // Placed coordinates, the ones offsetPosition moves and findNode tests against.
    QString position(const QString &name) const
    {
        qint64 x = 0;
        qint64 y = 0;
        node(name)->getPosition(x, y);
        return QStringLiteral("%1,%2").arg(x).arg(y);
    }

    // The list comes back in tree pre-order, not in the order nodes were selected (see the
    // pre-order row).
    QStringList selectedNames() const
    {
        QList<LinkGridNode *> nodes;
        root->getSelectedNodes(nodes);
        QStringList names;
        for (const LinkGridNode *n : nodes)
            names << n->getName();
        return names;
    }
};

} // namespace

class TestLinkGridNode : public QObject
{
    Q_OBJECT

private slots:
    void newNode();
    void layout_data();
    void layout();
    void hiddenSubtreeKeepsItsLayout();
    void offsetPosition();
    void findNode_data();
    void findNode();
    void findNodeById_data();
    void findNodeById();
    void deleteNode_data();
    void deleteNode();
    void selectionSweeps_data();
    void selectionSweeps();
    void collapseAllThenShowRoot();
    void expandAll();
    void childAccessErrors_data();
    void childAccessErrors();
    void addChildReparents();
    void maximumNameWidth();
};

// Checks the defaults: children shown, not selected, grey frame and light fill, no parent, no
// children.
void TestLinkGridNode::newNode()
{
    const LinkGridNode node(nullptr, nullptr, 7, QStringLiteral("Main"), QVariant(42));
    QCOMPARE(node.getId(), qint64(7));
    QCOMPARE(node.getName(), QStringLiteral("Main"));
    QCOMPARE(node.getUserData(), QVariant(42));
    QVERIFY(node.childrenVisible());
    QVERIFY(!node.getSelectionState());
    QCOMPARE(node.getNodeColor(), QColor(77, 77, 77));
    QCOMPARE(node.getFillColor(), QColor(243, 243, 243));
    QCOMPARE(node.getParent(), nullptr);
    QCOMPARE(node.getNodeCount(), qint64(0));
}

void TestLinkGridNode::layout_data()
{
    QTest::addColumn<QString>("tree");
    QTest::addColumn<qint64>("columnSpacing");
    QTest::addColumn<qint64>("rowHeight");
    QTest::addColumn<QStringList>("positions");
    QTest::addColumn<QStringList>("spans");
    QTest::addColumn<qint64>("widestX");

    // One row of height 40 and nothing to the right of the root, so the widest x stays 0.
    QTest::newRow("lone root") << "R" << qint64(180) << qint64(40) << QStringList{"R:0,0"} << QStringList{"R:40"}
                               << qint64(0);
    // A takes row 0 and B row 40 in column 180; R centres at (0 + 40) / 2 = 20 over a span of 2 ×
    // 40 = 80.
    QTest::newRow("root with two leaves")
        << "R(A,B)" << qint64(180) << qint64(40) << QStringList{"R:0,20", "A:180,0", "B:180,40"}
        << QStringList{"R:80", "A:40", "B:40"} << qint64(180);
    // With height 41, B lands at 41 and R at (0 + 41) / 2 = 20.5, kept as 20, so halving rounds
    // down.
    QTest::newRow("odd row height halves down")
        << "R(A,B)" << qint64(180) << qint64(41) << QStringList{"R:0,20", "A:180,0", "B:180,41"}
        << QStringList{"R:82", "A:41", "B:41"} << qint64(180);
    // Collapsed C takes one row like a leaf. B centres at (40 + 80) / 2 = 60, and R at (0 + 120) /
    // 2 = 60 over four rows, 160.
    QTest::newRow("expanded and collapsed branches")
        << "R(A,B(B1,B2),C-(C1,C2))" << qint64(180) << qint64(40)
        << QStringList{"A:180,0", "B1:360,40", "B2:360,80", "B:180,60", "C:180,120", "R:0,60"}
        << QStringList{"A:40", "B1:40", "B2:40", "B:80", "C:40", "R:160"} << qint64(360);
    // A1 sits at (0 + 30) / 2 = 15, and A stays level with A1. R lands at (15 + 60) / 2 = 37.5,
    // kept as 37. The widest x is 3 × 100.
    QTest::newRow("three levels")
        << "R(A(A1(A11,A12)),B)" << qint64(100) << qint64(30)
        << QStringList{"A11:300,0", "A12:300,30", "A1:200,15", "A:100,15", "B:100,60", "R:0,37"}
        << QStringList{"A11:30", "A12:30", "A1:60", "A:60", "B:30", "R:90"} << qint64(300);
    // The hidden children are not laid out, so the root spans one row and no column lies to its
    // right.
    QTest::newRow("collapsed root takes one row")
        << "R-(A,B)" << qint64(180) << qint64(40) << QStringList{"R:0,0"} << QStringList{"R:40"} << qint64(0);
    // A single child stays level with its parent, so every node sits on row 0, and the widest x is
    // 4 × 50.
    QTest::newRow("deep single chain")
        << "R(A(B(C(D))))" << qint64(50) << qint64(20)
        << QStringList{"D:200,0", "C:150,0", "B:100,0", "A:50,0", "R:0,0"} << QStringList{"R:20", "D:20"}
        << qint64(200);
}

void TestLinkGridNode::layout()
{
    QFETCH(QString, tree);
    QFETCH(qint64, columnSpacing);
    QFETCH(qint64, rowHeight);
    QFETCH(QStringList, positions);
    QFETCH(QStringList, spans);
    QFETCH(qint64, widestX);

    const Tree t(tree);
    // Starting at -1 proves layOut writes the widest x even when it is 0.
    qint64 widest = -1;
    const qint64 span = t.layOut(columnSpacing, rowHeight, &widest);
    // The span layOut returns is the root's own stored span height.
    QCOMPARE(span, t.root->getSpanHeight());
    QCOMPARE(widest, widestX);
    for (const QString &expected : positions) {
        const QString name = expected.section(u':', 0, 0);
        // Rebuilding "name:x,y" makes a failing row show which node moved.
        QCOMPARE(name + u':' + t.relPosition(name), expected);
    }
    for (const QString &expected : spans) {
        const QString name = expected.section(u':', 0, 0);
        QCOMPARE(name + u':' + QString::number(t.node(name)->getSpanHeight()), expected);
    }
}

// Hiding a branch leaves its nodes where the last layout put them; showing it
// again lays them out anew.
void TestLinkGridNode::hiddenSubtreeKeepsItsLayout()
{
    const Tree t(QStringLiteral("R(A,B(B1,B2))"));
    t.layOut(180, 40);
    QCOMPARE(t.relPosition("B2"), QStringLiteral("360,80"));

    t.node("A")->setChildrenVisible(false);
    t.node("B")->setChildrenVisible(false);
    // Moving B1 by hand shows that the next layout leaves hidden nodes alone.
    t.node("B1")->setRelPosition(-5, -5);
    // With both branches hidden, A and B take one row of 30 each: span 60, and B lands at 30.
    QCOMPARE(t.layOut(180, 30), qint64(60));
    QCOMPARE(t.relPosition("B"), QStringLiteral("180,30"));
    QCOMPARE(t.relPosition("B1"), QStringLiteral("-5,-5"));
    QCOMPARE(t.relPosition("B2"), QStringLiteral("360,80"));

    t.node("B")->setChildrenVisible(true);
    t.layOut(180, 30);
    // Once shown again, B1 and B2 get fresh rows at 30 and 60 in column 360.
    QCOMPARE(t.relPosition("B1"), QStringLiteral("360,30"));
    QCOMPARE(t.relPosition("B2"), QStringLiteral("360,60"));
}

void TestLinkGridNode::offsetPosition()
{
    const Tree t(QStringLiteral("R(A,B-(B1))"));
    t.layOut(180, 40);
    // B1 lies under collapsed B, so this absolute place is the only one it gets.
    t.node("B1")->setPosition(1, 2);
    // Each shown node moves by (14, 34): R goes from 0,20 to 14,54 and A from 180,0 to 194,34. B1,
    // under collapsed B, keeps 1,2.
    t.root->offsetPosition(14, 34);
    QCOMPARE(t.position("R"), QStringLiteral("14,54"));
    QCOMPARE(t.position("A"), QStringLiteral("194,34"));
    QCOMPARE(t.position("B"), QStringLiteral("194,74"));
    QCOMPARE(t.position("B1"), QStringLiteral("1,2"));
}

void TestLinkGridNode::findNode_data()
{
    QTest::addColumn<QString>("tree");
    QTest::addColumn<qint64>("columnSpacing");
    QTest::addColumn<qint64>("x");
    QTest::addColumn<qint64>("y");
    QTest::addColumn<QString>("hit");

    // Laid out with row height 40 and placed at (14, 14); boxes are 128 × 20.
    const QString tree = QStringLiteral("R(A,B-(B1))");
    // After the offset, R's box covers x 14 to 142 and y 34 to 54 with both edges included. So 142
    // and 54 hit, while 143, 55 and 13 miss.
    QTest::newRow("top left corner") << tree << qint64(180) << qint64(14) << qint64(34) << "R";
    QTest::newRow("right edge") << tree << qint64(180) << qint64(14 + 128) << qint64(40) << "R";
    QTest::newRow("bottom edge") << tree << qint64(180) << qint64(20) << qint64(34 + 20) << "R";
    QTest::newRow("past the right edge") << tree << qint64(180) << qint64(14 + 129) << qint64(40) << "";
    QTest::newRow("past the bottom edge") << tree << qint64(180) << qint64(20) << qint64(34 + 21) << "";
    QTest::newRow("left of the box") << tree << qint64(180) << qint64(13) << qint64(40) << "";
    // B sits at 194,54, so 200,60 falls inside its box.
    QTest::newRow("a child") << tree << qint64(180) << qint64(200) << qint64(60) << "B";
    // A covers y 14 to 34, and x 194 lies past R's right edge at 142, so only A holds this point.
    QTest::newRow("first child's bottom edge") << tree << qint64(180) << qint64(194) << qint64(34) << "A";
    // B1 is placed here by hand, but its parent is collapsed, so the search never reaches it.
    QTest::newRow("under a collapsed node") << tree << qint64(180) << qint64(374) << qint64(54) << "";
    // Column spacing 60 makes each child's box overlap its parent's.
    QTest::newRow("ancestor wins an overlap") << tree << qint64(60) << qint64(80) << qint64(34) << "R";
    // With spacing 60, A sits at 74,14. So 80,34 lies in both R's box and A's, and R is returned.
    // The point 150,20 lies above R's top at 34.
    QTest::newRow("child where only it lies") << tree << qint64(60) << qint64(150) << qint64(20) << "A";
}

void TestLinkGridNode::findNode()
{
    QFETCH(QString, tree);
    QFETCH(qint64, columnSpacing);
    QFETCH(qint64, x);
    QFETCH(qint64, y);
    QFETCH(QString, hit);

    const Tree t(tree);
    t.layOut(columnSpacing, 40);
    // Set before the offset; B1 is hidden, so offsetPosition leaves it at 374,54.
    t.node("B1")->setPosition(374, 54);
    t.root->offsetPosition(14, 14);
    // The last two arguments give the box width and height used for each node's hit area.
    const LinkGridNode *found = t.root->findNode(x, y, 128, 20);
    QCOMPARE(found ? found->getName() : QString(), hit);
}

void TestLinkGridNode::findNodeById_data()
{
    QTest::addColumn<qint64>("id");
    QTest::addColumn<QString>("found");

    // Ids in pre-order: R 1, A 2, A1 3, B 4, B1 5, B11 6.
    QTest::newRow("the root") << qint64(1) << "R";
    QTest::newRow("a grandchild") << qint64(3) << "A1";
    // Lookup by id reaches nodes under a collapsed parent, unlike findNode.
    QTest::newRow("under a collapsed node") << qint64(6) << "B11";
    QTest::newRow("missing") << qint64(99) << "";
}

void TestLinkGridNode::findNodeById()
{
    QFETCH(qint64, id);
    QFETCH(QString, found);
    const Tree t(QStringLiteral("R(A(A1),B-(B1(B11)))"));
    const LinkGridNode *node = t.root->findNodeById(id);
    QCOMPARE(node ? node->getName() : QString(), found);
}

void TestLinkGridNode::deleteNode_data()
{
    QTest::addColumn<QString>("tree");
    QTest::addColumn<qint64>("id");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<QString>("after");

    // Ids in pre-order from 1.
    QTest::newRow("own id: the holder removes it") << "R(A(A1),B)" << qint64(1) << true << "R(A(A1),B)";
    // Id 3 is A1. It is removed, yet the answer is false, the same as for a missing id.
    QTest::newRow("two levels down") << "R(A(A1,A2),B(B1))" << qint64(3) << false << "R(A(A2),B(B1))";
    // Id 2 is A, and its children go with it.
    QTest::newRow("a child with its subtree") << "R(A(A1,A2),B(B1))" << qint64(2) << false << "R(B(B1))";
    // Here id 4 is A2, which is removed even though its parent A is collapsed.
    QTest::newRow("under a collapsed node") << "R(A-(A1,A2),B)" << qint64(4) << false << "R(A-(A1),B)";
    QTest::newRow("missing id") << "R(A(A1),B)" << qint64(42) << false << "R(A(A1),B)";
}

void TestLinkGridNode::deleteNode()
{
    QFETCH(QString, tree);
    QFETCH(qint64, id);
    QFETCH(bool, answer);
    QFETCH(QString, after);

    const Tree t(tree);
    // The tests expect true only for the node's own id, with the tree left whole so the holder can
    // remove the node itself.
    QCOMPARE(t.root->deleteNode(id), answer);
    QCOMPARE(LinkGridTrees::describe(*t.root), after);
}

void TestLinkGridNode::selectionSweeps_data()
{
    QTest::addColumn<QString>("tree");
    QTest::addColumn<QString>("sweep");
    QTest::addColumn<QStringList>("preselected");
    QTest::addColumn<QStringList>("selected");
    QTest::addColumn<qint64>("counted");
    QTest::addColumn<QStringList>("hiddenSelected");

    const QString tree = QStringLiteral("R(A(A1),B-(B1))");
    // B1 lies under collapsed B, so selectAll marks four nodes and skips it.
    QTest::newRow("select all skips hidden nodes")
        << tree << "selectAll" << QStringList() << QStringList{"R", "A", "A1", "B"} << qint64(4) << QStringList();
    // deselectAll clears B1 too, though it is hidden.
    QTest::newRow("deselect all reaches hidden nodes")
        << tree << "deselectAll" << QStringList{"R", "A1", "B1"} << QStringList() << qint64(0) << QStringList();
    QTest::newRow("pre-order: root before grandchild")
        << tree << "" << QStringList{"A1", "R"} << QStringList{"R", "A1"} << qint64(2) << QStringList();
    // B1 stays selected, but the count and the list both skip it because it is hidden.
    QTest::newRow("hidden selection is neither counted nor listed")
        << tree << "" << QStringList{"B", "B1"} << QStringList{"B"} << qint64(1) << QStringList{"B1"};
}

void TestLinkGridNode::selectionSweeps()
{
    QFETCH(QString, tree);
    QFETCH(QString, sweep);
    QFETCH(QStringList, preselected);
    QFETCH(QStringList, selected);
    QFETCH(qint64, counted);
    QFETCH(QStringList, hiddenSelected);

    const Tree t(tree);
    for (const QString &name : preselected)
        t.node(name)->selectNode(true);
    if (sweep == u"selectAll")
        t.root->selectAll();
    else if (sweep == u"deselectAll")
        t.root->deselectAll();

    QCOMPARE(t.selectedNames(), selected);
    QCOMPARE(t.root->countSelectedNodes(), counted);
    // Reads B1's own flag, which the sweeps and the hidden rule act on separately.
    QCOMPARE(t.node("B1")->getSelectionState(), hiddenSelected.contains(u"B1"));
}

// After collapsing everything, showing the root's children shows only them,
// each still collapsed.
void TestLinkGridNode::collapseAllThenShowRoot()
{
    const Tree t(QStringLiteral("R(A(A1(A11)),B(B1))"));
    t.root->collapseAll();
    // collapseAll marks leaves as collapsed too, so every name gets a minus.
    QCOMPARE(LinkGridTrees::describe(*t.root), QStringLiteral("R-(A-(A1-(A11-)),B-(B1-))"));
    // Only the root is shown, so the span is one row of 40.
    QCOMPARE(t.layOut(180, 40), qint64(40));

    // Only the root's flag is set. A and B stay collapsed, so there are two rows, 80, and R
    // centres at 20.
    t.root->setChildrenVisible(true);
    QCOMPARE(t.layOut(180, 40), qint64(80));
    QCOMPARE(t.relPosition("A"), QStringLiteral("180,0"));
    QCOMPARE(t.relPosition("B"), QStringLiteral("180,40"));
    QCOMPARE(t.relPosition("R"), QStringLiteral("0,20"));
}

void TestLinkGridNode::expandAll()
{
    const Tree t(QStringLiteral("R-(A-(A1-(A11)),B-(B1))"));
    t.root->expandAll();
    QCOMPARE(LinkGridTrees::describe(*t.root), QStringLiteral("R(A(A1(A11)),B(B1))"));
    // The A chain and the B chain each stay on one row, so the span is 2 × 40.
    QCOMPARE(t.layOut(180, 40), qint64(80));
}

void TestLinkGridNode::childAccessErrors_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<qint64>("index");

    QTest::newRow("get past the end") << "get" << qint64(2);
    QTest::newRow("get negative") << "get" << qint64(-1);
    QTest::newRow("remove past the end") << "remove" << qint64(2);
    QTest::newRow("remove negative") << "remove" << qint64(-1);
}

void TestLinkGridNode::childAccessErrors()
{
    QFETCH(QString, operation);
    QFETCH(qint64, index);

    const Tree t(QStringLiteral("R(A,B)"));
    if (operation == u"get")
        QVERIFY_THROWS_EXCEPTION(OutOfBoundsException, t.root->getChildNode(index));
    else
        QVERIFY_THROWS_EXCEPTION(OutOfBoundsException, t.root->remove(index));
    // A failed get or remove leaves the children as they were.
    QCOMPARE(LinkGridTrees::describe(*t.root), QStringLiteral("R(A,B)"));
}

void TestLinkGridNode::addChildReparents()
{
    const Tree t(QStringLiteral("R(A)"));
    auto child = std::make_unique<LinkGridNode>(nullptr, nullptr, 9, QStringLiteral("N"));
    LinkGridNode *added = child.get();
    // addChild takes ownership and sets the parent, as the next checks show.
    t.node("A")->addChild(std::move(child));
    QCOMPARE(added->getParent(), t.node("A"));
    QCOMPARE(t.node("A")->getChildNode(0), added);
    QCOMPARE(t.node("A")->createNewChild(10, QStringLiteral("M"))->getParent(), t.node("A"));

    // A null child is refused with NilObjectException.
    QVERIFY_THROWS_EXCEPTION(NilObjectException, t.root->addChild(nullptr));

    // Removing index 0 takes A along with N and M below it.
    t.root->remove(0);
    QCOMPARE(LinkGridTrees::describe(*t.root), QStringLiteral("R"));
    t.root->createNewChild(11, QStringLiteral("X"));
    t.root->clear();
    QCOMPARE(t.root->getNodeCount(), qint64(0));
}

// The widest name counts hidden nodes too and drops the fraction.
void TestLinkGridNode::maximumNameWidth()
{
    // The widest name lies under collapsed A, so it counts only because hidden nodes are included.
    const Tree t(QStringLiteral("R(A-(Widest_name_of_all),B)"));
    QImage image(1, 1, QImage::Format_ARGB32_Premultiplied);
    QPainter surface(&image);
    QFont font(QStringLiteral("Geneva"));
    font.setPixelSize(13);
    surface.setFont(font);
    const QFontMetricsF metrics(surface.font(), surface.device());

    qint64 widest = 0;
    t.root->getMaximumNameWidth(surface, widest);
    // The expected width is the fractional advance truncated to a whole number.
    QCOMPARE(widest, qint64(metrics.horizontalAdvance(QStringLiteral("Widest_name_of_all"))));

    // The call only raises the value it is given; a larger starting width comes back unchanged.
    qint64 alreadyWider = 100000;
    t.root->getMaximumNameWidth(surface, alreadyWider);
    QCOMPARE(alreadyWider, qint64(100000));
}

QTEST_MAIN(TestLinkGridNode)
#include "tst_linkgridnode.moc"
