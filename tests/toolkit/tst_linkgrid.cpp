/*
 * Qt Test cases for LinkGrid, a widget that lays out trees of named boxes joined by lines, draws
 * them into a picture and drives a vertical and a horizontal scrollbar. Each test builds its own
 * GridFixture, opens it with tree texts such as "R(A,B)", where a name followed by "-" marks a
 * collapsed node, and then checks geometry, pixels, signals or lookups. Data-driven cases pair a
 * _data slot, which fills a table, with a slot that runs once per row. Pixel checks use the small
 * colour helpers below, so a change to the grid's palette only needs those values updated.
 */
#include "errors.h"
#include "linkgrid.h"
#include "linkgridscrollbar.h"
#include "tst_linkgridfixture.h"
#include "unhandlederror.h"

#include <QSignalSpy>
#include <QtTest>

namespace {

// Background of the grid's picture wherever no box, shadow or line is drawn.
QColor white()
{
    return QColor(255, 255, 255);
}

// Inside of a box, selected or not.
QColor fill()
{
    return QColor(243, 243, 243);
}

// One-pixel border of an unselected box.
QColor frame()
{
    return QColor(77, 77, 77);
}

// Shadow drawn two pixels wide to the right of and below each box.
QColor shadow()
{
    return QColor(215, 215, 215);
}

// Colour of the spine, the stubs to each child and the join from the parent.
QColor black()
{
    return QColor(0, 0, 0);
}

// Border of a selected box, which replaces the frame and is two pixels wide.
QColor selectedFrame()
{
    return QColor(58, 99, 255);
}

// Outermost pixel ring of the widget as grab() returns it.
QColor controlFrame()
{
    return QColor(202, 202, 202);
}

// The indicator as it shows on a box: its pixels over the box's fill.
QImage indicatorOnFill()
{
    const QImage indicator = indicatorPicture();
    // The premultiplied format makes drawImage blend the indicator's alpha over the fill, as the
    // grid does when it paints onto a box.
    QImage composed(indicator.size(), QImage::Format_ARGB32_Premultiplied);
    composed.fill(fill());
    QPainter surface(&composed);
    surface.drawImage(0, 0, indicator);
    return composed;
}

bool regionEquals(const QImage &image, QPoint at, const QImage &expected)
{
    // Both sides are converted to RGB32, so a difference in alpha or pixel format alone does not
    // make the comparison fail.
    const QImage part = image.copy(QRect(at, expected.size())).convertToFormat(QImage::Format_RGB32);
    return part == expected.convertToFormat(QImage::Format_RGB32);
}

} // namespace

// Each slot runs on a fresh fixture, so no state is carried from one test to the next.
class TestLinkGrid : public QObject
{
    Q_OBJECT

private slots:
    void boxMetrics();
    void opening();
    void emptyGrid();
    void layout_data();
    void layout();
    void drawnPixels_data();
    void drawnPixels();
    void indicatorAndLongNames();
    void childrenOfAParentAboveTheView();
    void clicks_data();
    void clicks();
    void ownerSeesEachStepOfAClick();
    void ownerErrorStopsAtTheClick();
    void expansionKeepsTheBoxInPlace_data();
    void expansionKeepsTheBoxInPlace();
    void lookups_data();
    void lookups();
    void getRootOutOfBounds();
    void addNodeWithoutParent();
    void deleteNode_data();
    void deleteNode();
    void deleteAll();
    void selectNode_data();
    void selectNode();
    void selectionOperations();
    void inhibitUpdate();
    void clip_data();
    void clip();
    void paintSignal();
};

// The box geometry follows the design values, the font's ascent and the
// indicator's size.
void TestLinkGrid::boxMetrics()
{
    // Example: with a font ascent of 13, the box is 23 pixels high and rows are 17 pixels apart;
    // the indicator is centred vertically with integer division, so an odd remainder rounds up the
    // gap below it.
    GridFixture f(QSize(400, 300));
    f.open();
    const qint64 ascent = screenAscent();
    const QImage indicator = indicatorPicture();
    QCOMPARE(f.grid->nodeWidth(), 116 + indicator.width());
    QCOMPARE(f.grid->nodeHeight(), 10 + ascent);
    QCOMPARE(f.grid->nameHeight(), ascent);
    QCOMPARE(f.grid->rowSpace(), 30 - ascent);
    QCOMPARE(f.grid->xLinkIndicator(), qint64(113));
    QCOMPARE(f.grid->yLinkIndicator(), (10 + ascent - indicator.height()) / 2);
    // The name may use the indicator's width only when the argument is false; with true it is held
    // to a fixed 100.
    QCOMPARE(f.grid->getNameWidth(false), 100 + indicator.width());
    QCOMPARE(f.grid->getNameWidth(true), qint64(100));
}

// Opening asks for the vertical bar, then the horizontal one, binds both to the
// grid and raises opened() once.
void TestLinkGrid::opening()
{
    GridFixture f(QSize(400, 300));
    // The handler is connected before open() so that opened() is seen in order after the fixture's
    // own scrollbar records.
    connect(f.grid, &LinkGrid::opened, f.grid, [&f] { f.handlerCalls << QStringLiteral("opened"); });
    f.open();
    QCOMPARE(f.handlerCalls, (QStringList{"vertical", "horizontal", "opened"}));
    QCOMPARE(f.grid->verticalScrollbar(), f.vbar);
    QCOMPARE(f.grid->horizontalScrollbar(), f.hbar);
    QCOMPARE(f.vbar->grid(), f.grid);
    QCOMPARE(f.hbar->grid(), f.grid);
    QVERIFY(f.vbar->verticalScroll());
    QVERIFY(!f.hbar->verticalScroll());
}

// Without trees the extent is the bare margin, both bars hide, and the grid
// shows only its grey frame.
void TestLinkGrid::emptyGrid()
{
    GridFixture f(QSize(200, 150));
    f.open();
    // 31 is the bare margin on each axis; the height subtracts one row space because no row
    // follows the last one.
    QCOMPARE(f.extent(), QSize(31, int(31 - f.grid->rowSpace())));
    QVERIFY(f.vbar->isHidden());
    QVERIFY(f.hbar->isHidden());
    QCOMPARE(f.vbar->maximum(), 0);
    QCOMPARE(f.vbar->pageStep(), 0);
    QCOMPARE(f.hbar->maximum(), 0);
    QCOMPARE(f.hbar->pageStep(), 0);

    // grab() renders the whole widget, so its outer ring is the control frame and the white
    // picture starts one pixel in.
    const QImage shown = f.grid->grab().toImage();
    QCOMPARE(shown.pixelColor(0, 0), controlFrame());
    QCOMPARE(shown.pixelColor(199, 149), controlFrame());
    QCOMPARE(shown.pixelColor(100, 0), controlFrame());
    QCOMPARE(shown.pixelColor(1, 1), white());
    QCOMPARE(shown.pixelColor(100, 75), white());
    QCOMPARE(shown.pixelColor(198, 148), white());
}

void TestLinkGrid::layout_data()
{
    QTest::addColumn<QStringList>("trees");
    QTest::addColumn<QStringList>("positions");
    QTest::addColumn<int>("gridWidth");
    QTest::addColumn<int>("span");

    // Levels are 180 pixels apart and rows 40; a parent sits midway between its first and last
    // child, so R at y 34 = (14 + 54) / 2, and the width is the deepest x offset plus 20 + 100 +
    // 31.
    QTest::newRow("root with two leaves")
        << QStringList{"R(A,B)"} << QStringList{"R:14,34", "A:194,14", "B:194,54"} << 180 + 20 + 100 + 31 << 80;
    // S starts one span of 80 below R's tree, at 14 + 80 = 94, and the three rows make a span of
    // 120.
    QTest::newRow("second tree one span lower")
        << QStringList{"R(A,B)", "S"} << QStringList{"R:14,34", "S:14,94"} << 331 << 120;
    QTest::newRow("three levels")
        << QStringList{"R(A(A1))"} << QStringList{"R:14,14", "A:194,14", "A1:374,14"} << 360 + 20 + 100 + 31 << 40;
    // A collapsed root hides its children, so the tree takes one row and one level: 20 + 100 + 31
    // = 151.
    QTest::newRow("collapsed root")
        << QStringList{"R-(A,B)"} << QStringList{"R:14,14"} << 20 + 100 + 31 << 40;
    // The grid is as wide as its deepest tree, 511 here, whichever order the trees come in.
    QTest::newRow("widest tree sets the width")
        << QStringList{"S(B)", "R(A(A1))"} << QStringList{"S:14,14", "R:14,54", "A1:374,54"} << 511 << 80;
}

void TestLinkGrid::layout()
{
    QFETCH(QStringList, trees);
    QFETCH(QStringList, positions);
    QFETCH(int, gridWidth);
    QFETCH(int, span);

    // A 600 by 400 grid keeps every tested tree inside the view, so positions are not shifted by
    // scrolling.
    GridFixture f(QSize(600, 400));
    f.open(trees);
    for (const QString &expected : positions) {
        const QString name = expected.section(u':', 0, 0);
        // The name is the text before the colon, and the whole "name:x,y" string is rebuilt so
        // that a failure shows which box is off.
        const QPoint at = f.position(name);
        QCOMPARE(QStringLiteral("%1:%2,%3").arg(name).arg(at.x()).arg(at.y()), expected);
    }
    // The extent height is the span less one row space, plus the 31-pixel margin; for two rows
    // that is 80 - rowSpace + 31.
    QCOMPARE(f.extent(), QSize(gridWidth, span - int(f.grid->rowSpace()) + 31));
}

void TestLinkGrid::drawnPixels_data()
{
    QTest::addColumn<bool>("selectRoot");
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<QColor>("color");

    // Root R at (14, 34) with leaves A at (194, 14) and B at (194, 54); R's box
    // is drawn one pixel lower, at (14, 35).
    const int h = int(10 + screenAscent());
    // h and w are the box height and width from the box-metric rules; right is the first column
    // past R's box.
    const int w = 116 + indicatorPicture().width();
    const int half = h / 2;
    const int right = 14 + w;
    // The spine runs midway between the parent's right edge and its children's left edge at 194.
    const int spine = right + (194 - right) / 2;

    QTest::newRow("fill, top left") << false << QPoint(15, 36) << fill();
    QTest::newRow("fill, bottom left") << false << QPoint(15, 35 + h - 2) << fill();
    QTest::newRow("frame, top left") << false << QPoint(14, 35) << frame();
    QTest::newRow("frame, bottom right") << false << QPoint(right - 1, 35 + h - 1) << frame();
    QTest::newRow("left of the frame") << false << QPoint(13, 40) << white();
    QTest::newRow("above the frame") << false << QPoint(20, 34) << white();
    QTest::newRow("shadow below") << false << QPoint(15, 35 + h) << shadow();
    // The shadow is two pixels deep, so the second row below the box is still shadow, and the
    // third row (under the shadow) is white again.
    QTest::newRow("shadow below, second row") << false << QPoint(60, 35 + h + 1) << shadow();
    QTest::newRow("shadow right") << false << QPoint(right, 37) << shadow();
    QTest::newRow("shadow corner") << false << QPoint(right + 1, 35 + h + 1) << shadow();
    QTest::newRow("past the shadow") << false << QPoint(right + 2, 37) << white();
    QTest::newRow("under the shadow") << false << QPoint(15, 35 + h + 2) << white();
    // When R is selected, its outer frame and the ring just inside both take the selected colour,
    // and the fill starts two pixels in.
    QTest::newRow("selected frame") << true << QPoint(14, 35) << selectedFrame();
    QTest::newRow("selected frame, inner ring") << true << QPoint(15, 36) << selectedFrame();
    QTest::newRow("selected frame, right inner ring") << true << QPoint(right - 2, 40) << selectedFrame();
    QTest::newRow("selected fill inside the ring") << true << QPoint(16, 37) << fill();
    QTest::newRow("spine, middle") << false << QPoint(spine, 14 + half + 10) << black();
    // The spine ends exactly at the first and last child's mid-height rows; one pixel beyond
    // either end is white.
    QTest::newRow("spine, top") << false << QPoint(spine, 14 + half) << black();
    QTest::newRow("above the spine") << false << QPoint(spine, 14 + half - 1) << white();
    QTest::newRow("spine, bottom") << false << QPoint(spine, 54 + half) << black();
    QTest::newRow("below the spine") << false << QPoint(spine, 54 + half + 1) << white();
    QTest::newRow("beside the spine") << false << QPoint(spine + 1, 14 + half + 10) << white();
    QTest::newRow("stub to the first child") << false << QPoint(spine + 10, 14 + half) << black();
    // Stubs overdraw the child's left frame pixel at x 194.
    QTest::newRow("stub over the child's frame") << false << QPoint(194, 14 + half) << black();
    QTest::newRow("stub to the last child") << false << QPoint(spine + 10, 54 + half) << black();
    // The join from the parent starts at R's layout y 34 plus half the height, not at the drawn
    // box's y 35, and it overdraws the shadow column.
    QTest::newRow("join from the parent") << false << QPoint(right + 5, 34 + half) << black();
    QTest::newRow("join over the shadow") << false << QPoint(right, 34 + half) << black();
    // Six pixels into the place where A's indicator would sit, the leaf shows plain fill, since A
    // has no children.
    QTest::newRow("leaf without indicator")
        << false << QPoint(194 + 113 + 6, 15 + int((h - indicatorPicture().height()) / 2) + 6) << fill();
}

void TestLinkGrid::drawnPixels()
{
    QFETCH(bool, selectRoot);
    QFETCH(QPoint, at);
    QFETCH(QColor, color);

    GridFixture f(QSize(400, 200));
    f.open({"R(A,B)"});
    if (selectRoot)
        f.grid->selectNode(f.node("R")->getId());
    // getDisplay() is the grid's own picture, without the widget frame, so layout coordinates
    // index it directly.
    QCOMPARE(f.grid->getDisplay().pixelColor(at), color);
}

// A box with children carries the indicator, untouched by its name however
// long; a leaf's long name stays inside the box.
void TestLinkGrid::indicatorAndLongNames()
{
    GridFixture f(QSize(400, 200));
    const QString longName = QStringLiteral("An exceedingly long name for a matrix that cannot fit");
    f.open({QStringLiteral("R(A,B)")});
    // One pixel is added because boxes are drawn one row below their layout position.
    const QPoint rootBox = f.position("R") + QPoint(0, 1);
    const QPoint leafBox = f.position("B") + QPoint(0, 1);
    f.node("R")->setName(longName);
    f.node("B")->setName(longName);
    // Renaming a node does not redraw by itself, so the picture is refreshed before it is
    // inspected.
    f.grid->updateDisplay(false);
    const QImage display = f.grid->getDisplay();

    const QPoint indicatorAt = rootBox + QPoint(int(f.grid->xLinkIndicator()), int(f.grid->yLinkIndicator()));
    // The indicator must match pixel for pixel, which fails if the long name is drawn over it.
    QVERIFY(regionEquals(display, indicatorAt, indicatorOnFill()));

    // The leaf's name may use the box less its insets on both sides.
    const int textEnd = leafBox.x() + int(f.grid->nodeWidth() - f.grid->hItemIndent());
    int inked = 0;
    // The scan skips the outer two pixels of the box so that frame or selection colours are not
    // counted as ink.
    for (int y = leafBox.y() + 2; y < leafBox.y() + f.grid->nodeHeight() - 2; ++y) {
        for (int x = leafBox.x() + 2; x < leafBox.x() + f.grid->nodeWidth() - 2; ++x) {
            if (display.pixelColor(x, y) == fill())
                continue;
            QVERIFY2(x < textEnd, qPrintable(QStringLiteral("ink at %1,%2").arg(x).arg(y)));
            ++inked;
        }
    }
    // This makes sure the name was drawn at all, so the bound check above did not pass on an empty
    // box.
    QVERIFY(inked > 0);
}

// A parent scrolled off the top is not drawn, but its shown children below it,
// their stubs and the spine are.
void TestLinkGrid::childrenOfAParentAboveTheView()
{
    GridFixture f(QSize(400, 200));
    f.open({rootWithLeaves("R", 12)});
    // After scrolling, positions are reported relative to the view; the next check makes sure R
    // lies wholly above it.
    f.grid->scrollTo(0, 260);
    QVERIFY(f.position("R").y() + f.grid->nodeHeight() < 0);

    const QImage display = f.grid->getDisplay();
    const QPoint leaf = f.position("L8");
    // L8 is picked because it sits wholly inside the 200-pixel-high view after the scroll.
    QVERIFY(leaf.y() > 0 && leaf.y() + f.grid->nodeHeight() < 200);
    const int half = int(f.grid->nodeHeight() / 2);
    const int right = 14 + int(f.grid->nodeWidth());
    // Same spine rule as in drawnPixels_data, using the shown child's x instead of the fixed 194.
    const int spine = right + (leaf.x() - right) / 2;
    QCOMPARE(display.pixelColor(leaf + QPoint(0, 1)), frame());
    QCOMPARE(display.pixelColor(leaf + QPoint(1, 2)), fill());
    QCOMPARE(display.pixelColor(spine + 5, leaf.y() + half), black());
    QCOMPARE(display.pixelColor(spine, leaf.y() + half + 10), black());
}

void TestLinkGrid::clicks_data()
{
    QTest::addColumn<bool>("multiple");
    QTest::addColumn<bool>("always");
    QTest::addColumn<QStringList>("clicks");
    QTest::addColumn<QStringList>("selected");
    QTest::addColumn<int>("selectedSignals");
    QTest::addColumn<int>("expansionSignals");
    QTest::addColumn<QString>("trees");

    // "A" clicks A's box, "A>" its indicator strip, "-" empty space.
    QTest::newRow("always select keeps a box selected")
        << false << true << QStringList{"A", "A", "A"} << QStringList{"A"} << 3 << 0 << "R(A,B)";
    QTest::newRow("second click clears without always select")
        << false << false << QStringList{"A", "A"} << QStringList() << 2 << 0 << "R(A,B)";
    QTest::newRow("single selection moves") << false << true << QStringList{"A", "B"} << QStringList{"B"} << 2 << 0
                                            << "R(A,B)";
    QTest::newRow("multiple selection adds") << true << false << QStringList{"A", "B"} << QStringList{"A", "B"} << 2
                                             << 0 << "R(A,B)";
    QTest::newRow("multiple selection toggles")
        << true << true << QStringList{"A", "B", "A"} << QStringList{"B"} << 3 << 0 << "R(A,B)";
    QTest::newRow("indicator strip hides children")
        << false << true << QStringList{"A", "R>"} << QStringList{"R-"} << 1 << 1 << "R(A,B)";
    QTest::newRow("indicator strip of a leaf") << false << true << QStringList{"A>"} << QStringList{"A-"} << 0 << 1
                                               << "R(A,B)";
    QTest::newRow("empty space") << false << true << QStringList{"-"} << QStringList() << 0 << 0 << "R(A,B)";
}

// Clicks select and expand, raising each signal once per click. The expected
// list holds the selected names, then "X-" for each collapsed node X.
void TestLinkGrid::clicks()
{
    QFETCH(bool, multiple);
    QFETCH(bool, always);
    QFETCH(QStringList, clicks);
    QFETCH(QStringList, selected);
    QFETCH(int, selectedSignals);
    QFETCH(int, expansionSignals);
    QFETCH(QString, trees);

    GridFixture f(QSize(400, 200));
    f.grid->setMultipleSelectionMode(multiple);
    f.grid->setAlwaysSelect(always);
    f.open({trees});
    f.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.window));
    QSignalSpy selections(f.grid, &LinkGrid::nodeSelected);
    QSignalSpy expansions(f.grid, &LinkGrid::nodeExpansion);
    QSignalSpy presses(f.grid, &LinkGrid::mouseDown);

    for (const QString &click : clicks) {
        // The default point (5, 190) lies below every box of "R(A,B)" in the 400 by 200 grid, so
        // it stands for a click on empty space.
        QPoint at(5, 190);
        if (click.endsWith(u'>'))
            at = f.indicatorPoint(click.chopped(1));
        else if (click != u"-")
            at = f.boxPoint(click);
        QTest::mouseClick(f.grid, Qt::LeftButton, Qt::NoModifier, at);
    }

    QStringList state = f.selectedNames();
    // Collapsed markers follow the selected names in the fixed order R, A, B, matching how the
    // expected lists are written.
    for (const QString name : {"R", "A", "B"}) {
        if (!f.node(name)->childrenVisible())
            state << name + u'-';
    }
    QCOMPARE(state, selected);
    // A click that deselects still raises nodeSelected, as the rows where a second click clears or
    // toggles show.
    QCOMPARE(selections.count(), selectedSignals);
    QCOMPARE(expansions.count(), expansionSignals);
    // mouseDown is raised once for every click, including clicks on empty space or an indicator.
    QCOMPARE(presses.count(), clicks.size());
    for (const auto &signal : selections)
        QVERIFY(signal.at(0).value<LinkGridNode *>() != nullptr);
}

// The press reaches the owner before the grid acts on it; the selection is
// reported once the picture shows it.
void TestLinkGrid::ownerSeesEachStepOfAClick()
{
    GridFixture f(QSize(400, 200));
    f.open({"R(A,B)"});
    f.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.window));
    const QPoint boxCorner = f.position("A") + QPoint(0, 1);
    QStringList seen;
    // The handler records the selection count at press time; 0 in the expected list shows the grid
    // had not selected yet.
    connect(f.grid, &LinkGrid::mouseDown, f.grid, [&](qint64 x, qint64 y) {
        seen << QStringLiteral("down %1,%2 selected %3").arg(x).arg(y).arg(f.grid->countSelectedNodes());
    });
    connect(f.grid, &LinkGrid::nodeSelected, f.grid, [&](LinkGridNode *node) {
        // The check reads the grid's picture inside the nodeSelected handler, so "shown 1" proves
        // the redraw happened before the signal.
        const bool shown = f.grid->getDisplay().pixelColor(boxCorner) == selectedFrame();
        seen << QStringLiteral("selected %1 shown %2").arg(node->getName()).arg(shown);
    });
    const QPoint at = f.boxPoint("A");
    QTest::mouseClick(f.grid, Qt::LeftButton, Qt::NoModifier, at);
    QCOMPARE(seen, (QStringList{QStringLiteral("down %1,%2 selected 0").arg(at.x()).arg(at.y()),
                                QStringLiteral("selected A shown 1")}));
}

// An error raised by the owner's handler ends at the grid's event boundary.
void TestLinkGrid::ownerErrorStopsAtTheClick()
{
    GridFixture f(QSize(400, 200));
    f.open({"R(A,B)"});
    f.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.window));
    QStringList reported;
    // The previous handler is kept so that it can be put back; the lambda captures a local list by
    // reference.
    const auto previous = UnhandledError::setHandler(
        [&reported](std::exception_ptr error) { reported << UnhandledError::describe(error); });
    connect(f.grid, &LinkGrid::nodeSelected, f.grid,
            [](LinkGridNode *) { throw KeyNotFoundException(QStringLiteral("no such matrix")); });

    QTest::mouseClick(f.grid, Qt::LeftButton, Qt::NoModifier, f.boxPoint("B"));
    // The handler is restored before any QCOMPARE, because a failing compare returns from the test
    // and would leave it pointing at the dead list.
    UnhandledError::setHandler(previous);
    QCOMPARE(reported, QStringList{"KeyNotFoundException: no such matrix"});
    // The throw escapes the owner's handler but the selection made before the signal stays.
    QCOMPARE(f.selectedNames(), QStringList{"B"});
}

void TestLinkGrid::expansionKeepsTheBoxInPlace_data()
{
    QTest::addColumn<QString>("tree");
    QTest::addColumn<int>("scrollY");
    QTest::addColumn<QString>("clicked");
    QTest::addColumn<int>("yAfter");
    QTest::addColumn<int>("offsetAfter");

    const QString leaves = QStringLiteral("C1,C2,C3,C4,C5");
    const QString under = QStringLiteral("A1,A2,A3,A4,A5,A6,A7,A8,A9,A10");
    // Collapsing at the top: the box moves up only as far as the range allows.
    QTest::newRow("unscrolled collapse") << "R(A(A1,A2,A3),B)" << 0 << "A" << 14 << 0;
    // The collapse shrinks the trees below the offset shown: the box still
    // stays where it was.
    QTest::newRow("collapse that shrinks the range")
        << QStringLiteral("R(%1,A(%2))").arg(leaves, under) << 220 << "A" << 174 << 40;
    // The reverse of the previous row: A- at 214 with offset 40 shows at 174, and expanding moves
    // A to 394, so the offset becomes 220.
    QTest::newRow("expand back") << QStringLiteral("R(%1,A-(%2))").arg(leaves, under) << 40 << "A" << 174 << 220;
}

void TestLinkGrid::expansionKeepsTheBoxInPlace()
{
    QFETCH(QString, tree);
    QFETCH(int, scrollY);
    QFETCH(QString, clicked);
    QFETCH(int, yAfter);
    QFETCH(int, offsetAfter);

    GridFixture f(QSize(400, 200));
    f.open({tree});
    f.grid->scrollTo(0, scrollY);
    // scrollTo is checked first, so a later mismatch points at the expansion and not at the
    // initial scroll.
    QCOMPARE(f.grid->yDisplayPosition(), qint64(scrollY));
    f.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.window));
    QSignalSpy expansions(f.grid, &LinkGrid::nodeExpansion);

    QTest::mouseClick(f.grid, Qt::LeftButton, Qt::NoModifier, f.indicatorPoint(clicked));
    QCOMPARE(expansions.count(), 1);
    QCOMPARE(expansions.at(0).at(0).value<LinkGridNode *>(), f.node(clicked));
    QCOMPARE(f.position(clicked).y(), yAfter);
    QCOMPARE(f.grid->yDisplayPosition(), qint64(offsetAfter));
    // The vertical bar's value must follow the new offset, not only the grid's own position.
    QCOMPARE(f.vbar->value(), offsetAfter);
    // A click on the indicator strip expands or collapses without selecting anything.
    QVERIFY(f.selectedNames().isEmpty());
}

void TestLinkGrid::lookups_data()
{
    QTest::addColumn<QString>("lookup");
    QTest::addColumn<qint64>("argument");
    QTest::addColumn<QString>("found");

    // Ids in pre-order over the trees "R(A,B-(B1))" and "S(C)": R 1, A 2, B 3,
    // B1 4, S 5, C 6.
    QTest::newRow("tree by root id") << "getTree" << qint64(5) << "S";
    // getTree matches root ids only; a child's id gives no tree.
    QTest::newRow("tree by a child's id") << "getTree" << qint64(2) << "";
    QTest::newRow("tree by index") << "getTreeByIndex" << qint64(1) << "S";
    // Unlike getRoot, getTreeByIndex answers an index out of range, either end, with no node
    // rather than an error.
    QTest::newRow("tree by index past the end") << "getTreeByIndex" << qint64(2) << "";
    QTest::newRow("tree by negative index") << "getTreeByIndex" << qint64(-1) << "";
    QTest::newRow("root by index") << "getRoot" << qint64(0) << "R";
    // findNodeByID also searches beneath collapsed nodes.
    QTest::newRow("node under a collapsed node") << "findNodeByID" << qint64(4) << "B1";
    QTest::newRow("node in the second tree") << "findNodeByID" << qint64(6) << "C";
    QTest::newRow("missing node") << "findNodeByID" << qint64(60) << "";
}

void TestLinkGrid::lookups()
{
    QFETCH(QString, lookup);
    QFETCH(qint64, argument);
    QFETCH(QString, found);

    GridFixture f(QSize(400, 300));
    f.open({"R(A,B-(B1))", "S(C)"});
    const LinkGridNode *node = nullptr;
    if (lookup == u"getTree")
        node = f.grid->getTree(argument);
    else if (lookup == u"getTreeByIndex")
        node = f.grid->getTreeByIndex(argument);
    else if (lookup == u"getRoot")
        node = f.grid->getRoot(argument);
    else
        node = f.grid->findNodeByID(argument);
    // A null result is turned into an empty name, matching the "" rows.
    QCOMPARE(node ? node->getName() : QString(), found);
    QCOMPARE(f.grid->getRootCount(), qint64(2));
}

void TestLinkGrid::getRootOutOfBounds()
{
    GridFixture f(QSize(400, 300));
    f.open();
    // getRoot throws on an empty grid and on any index outside 0 to count - 1.
    QVERIFY_THROWS_EXCEPTION(OutOfBoundsException, f.grid->getRoot(0));
    f.add({"R"});
    QVERIFY_THROWS_EXCEPTION(OutOfBoundsException, f.grid->getRoot(1));
    QVERIFY_THROWS_EXCEPTION(OutOfBoundsException, f.grid->getRoot(-1));
}

void TestLinkGrid::addNodeWithoutParent()
{
    GridFixture f(QSize(400, 300));
    f.open({"R"});
    QVERIFY_THROWS_EXCEPTION(NilObjectException, f.grid->addNode(nullptr, 5, QStringLiteral("X")));
    // Both addNode overloads, by id and name or by a ready node, reject a null parent.
    QVERIFY_THROWS_EXCEPTION(NilObjectException,
                             f.grid->addNode(nullptr, std::make_unique<LinkGridNode>(f.grid, nullptr, 6, "Y")));

    auto moved = std::make_unique<LinkGridNode>(f.grid, nullptr, 7, QStringLiteral("M"));
    // The node is built with no parent; addNode takes ownership and sets R as its parent.
    f.grid->addNode(f.node("R"), std::move(moved));
    QCOMPARE(f.treeTexts(), QStringList{"R(M)"});
    QCOMPARE(f.node("M")->getParent(), f.node("R"));
}

void TestLinkGrid::deleteNode_data()
{
    QTest::addColumn<qint64>("id");
    QTest::addColumn<QStringList>("after");

    // Ids in pre-order over "R(A(A1,A2),B)" and "S(C)": R 1, A 2, A1 3, A2 4,
    // B 5, S 6, C 7.
    QTest::newRow("a root takes its tree") << qint64(1) << QStringList{"S(C)"};
    QTest::newRow("the last root") << qint64(6) << QStringList{"R(A(A1,A2),B)"};
    QTest::newRow("two levels down") << qint64(4) << QStringList{"R(A(A1),B)", "S(C)"};
    QTest::newRow("a branch") << qint64(2) << QStringList{"R(B)", "S(C)"};
    // An id that matches no node leaves the trees unchanged.
    QTest::newRow("missing id") << qint64(42) << QStringList{"R(A(A1,A2),B)", "S(C)"};
}

// Deleting changes the trees but not the picture until the next redraw.
void TestLinkGrid::deleteNode()
{
    QFETCH(qint64, id);
    QFETCH(QStringList, after);

    GridFixture f(QSize(600, 400));
    f.open({"R(A(A1,A2),B)", "S(C)"});
    const QImage before = f.grid->getDisplay();
    f.grid->deleteNode(id);
    QCOMPARE(f.treeTexts(), after);
    // Deleting alone does not redraw; the old picture stays until updateDisplay is called.
    QCOMPARE(f.grid->getDisplay(), before);
    f.grid->updateDisplay(true);
    // After the redraw, the picture is unchanged only for the missing id, where nothing was
    // removed.
    QCOMPARE(f.grid->getDisplay() == before, id == 42);
}

void TestLinkGrid::deleteAll()
{
    GridFixture f(QSize(300, 200));
    // Twelve leaves overflow the 200-pixel view, so the vertical bar shows before the deletion.
    f.open({rootWithLeaves("R", 12)});
    QVERIFY(!f.vbar->isHidden());
    f.grid->deleteAll();
    QCOMPARE(f.grid->getRootCount(), qint64(0));
    // After deleteAll the extent shrinks back to the empty-grid margin and the bar hides again.
    QCOMPARE(f.extent(), QSize(31, int(31 - f.grid->rowSpace())));
    QVERIFY(f.vbar->isHidden());
}

void TestLinkGrid::selectNode_data()
{
    QTest::addColumn<qint64>("id");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QStringList>("selected");

    // Ids: R 1, A 2, B 3, B1 4. B1 lies under the collapsed B.
    QTest::newRow("a shown node") << qint64(2) << "A" << QStringList{"A"};
    // Selecting a node hidden under a collapsed parent returns it and marks it, yet it does not
    // appear among the shown selected names.
    QTest::newRow("a hidden node") << qint64(4) << "B1" << QStringList();
    // An unknown id returns no node but still clears the earlier selection.
    QTest::newRow("missing id clears") << qint64(9) << "" << QStringList();
}

void TestLinkGrid::selectNode()
{
    QFETCH(qint64, id);
    QFETCH(QString, answer);
    QFETCH(QStringList, selected);

    GridFixture f(QSize(400, 300));
    f.open({"R(A,B-(B1))"});
    // R and the hidden B1 are selected directly on the nodes, bypassing the grid, then the picture
    // is refreshed so that later changes can be seen.
    f.node("R")->selectNode(true);
    f.node("B1")->selectNode(true);
    f.grid->updateDisplay(false);
    const QImage before = f.grid->getDisplay();

    const LinkGridNode *node = f.grid->selectNode(id);
    QCOMPARE(node ? node->getName() : QString(), answer);
    QCOMPARE(f.selectedNames(), selected);
    // The grid's selectNode clears every other selection, B1 included, unless B1 is the node asked
    // for.
    QCOMPARE(f.node("B1")->getSelectionState(), id == 4);
    // The picture differs in every row because R, drawn selected before, is no longer selected.
    QVERIFY(f.grid->getDisplay() != before);
}

void TestLinkGrid::selectionOperations()
{
    GridFixture f(QSize(400, 300));
    f.open({"R(A,B-(B1))", "S"});
    f.grid->selectAll();
    // selectAll takes shown nodes only: B1, under the collapsed B, is not selected, so the count
    // is 4.
    QCOMPARE(f.selectedNames(), (QStringList{"R", "A", "B", "S"}));
    QCOMPARE(f.grid->countSelectedNodes(), qint64(4));
    QCOMPARE(f.grid->getDisplay().pixelColor(f.position("S") + QPoint(0, 1)), selectedFrame());

    // B1 is selected behind the grid's back to check that deselectAll also clears hidden nodes.
    f.node("B1")->selectNode(true);
    f.grid->deselectAll();
    QCOMPARE(f.grid->countSelectedNodes(), qint64(0));
    QVERIFY(!f.node("B1")->getSelectionState());
    // deselectAll redraws, so S's corner is back to the plain frame colour.
    QCOMPARE(f.grid->getDisplay().pixelColor(f.position("S") + QPoint(0, 1)), frame());
}

// While updates are inhibited neither the picture nor the bars follow the trees.
void TestLinkGrid::inhibitUpdate()
{
    GridFixture f(QSize(300, 200));
    f.open({"R(A,B)"});
    const QImage before = f.grid->getDisplay();

    f.grid->setInhibitUpdate(true);
    // A twelve-leaf tree would overflow the view and show the bar if updates were not inhibited.
    f.add({rootWithLeaves("S", 12)});
    f.grid->updateDisplay(true);
    // Even selecting, which otherwise redraws at once, leaves the picture untouched while
    // inhibited.
    f.grid->selectNode(1);
    QCOMPARE(f.grid->getDisplay(), before);
    QVERIFY(f.vbar->isHidden());

    f.grid->setInhibitUpdate(false);
    // Releasing the inhibition does not redraw by itself; the explicit updateDisplay brings both
    // the picture and the bar up to date.
    f.grid->updateDisplay(true);
    QVERIFY(f.grid->getDisplay() != before);
    QVERIFY(!f.vbar->isHidden());
}

void TestLinkGrid::clip_data()
{
    QTest::addColumn<qint64>("value");
    QTest::addColumn<qint64>("clipped");

    // clip bounds values to the range -32768 to 32766; the upper bound is one below the 16-bit
    // maximum, so 32767 becomes 32766.
    QTest::newRow("far below") << qint64(-40000) << qint64(-32768);
    QTest::newRow("just below the range") << qint64(-32769) << qint64(-32768);
    QTest::newRow("lowest kept") << qint64(-32768) << qint64(-32768);
    QTest::newRow("zero") << qint64(0) << qint64(0);
    QTest::newRow("highest kept") << qint64(32766) << qint64(32766);
    QTest::newRow("16-bit top") << qint64(32767) << qint64(32766);
    QTest::newRow("far above") << qint64(40000) << qint64(32766);
}

void TestLinkGrid::clip()
{
    QFETCH(qint64, value);
    QFETCH(qint64, clipped);
    QCOMPARE(LinkGrid::clip(value), clipped);
}

// Painting copies the picture, frames it and hands the painter on.
void TestLinkGrid::paintSignal()
{
    GridFixture f(QSize(400, 200));
    f.open({"R(A,B)"});
    int painted = 0;
    // The handler checks that the painter passed on is live while the signal is raised.
    connect(f.grid, &LinkGrid::paint, f.grid, [&painted](QPainter *surface) {
        QVERIFY(surface && surface->isActive());
        ++painted;
    });
    // grab() forces a paint, so the handler must have run at least once by the time it returns.
    const QImage shown = f.grid->grab().toImage();
    QVERIFY(painted >= 1);
    const QPoint box = f.position("R") + QPoint(0, 1);
    QCOMPARE(shown.pixelColor(box), frame());
    QCOMPARE(shown.pixelColor(box + QPoint(1, 1)), fill());
    // The control frame at x 0 shows the widget draws its frame over the copied picture.
    QCOMPARE(shown.pixelColor(0, 100), controlFrame());
}

QTEST_MAIN(TestLinkGrid)
#include "tst_linkgrid.moc"
