#include "contextmenupresenter.h"
#include "gridframe.h"
#include "linkgrid.h"
#include "linkgridnode.h"
#include "linkgridscrollbar.h"
#include "scripteddialogs.h"
#include "tabpanel.h"
#include "zivdocument.h"
#include "zivgridlistbox.h"
#include "zivundomanager.h"
#include "zivutilitiesmodel.h"
#include "zivwindowfixture.h"

#include <QAction>
#include <QApplication>
#include <QKeySequence>
#include <QMenu>

#include <optional>

namespace {

// Picks the entry with the tag from the grid's next contextual menu and keeps
// the captions of every menu shown.
class MenuChoice : public ContextMenuPresenter
{
public:
    std::optional<qint64> tag;
    QList<QStringList> menus;

    QAction *present(QMenu &menu, const QPoint &) override
    {
        QStringList captions;
        QAction *chosen = nullptr;
        for (QAction *action : menu.actions()) {
            captions << action->text();
            if (!action->isSeparator() && tag && action->data().toLongLong() == *tag)
                chosen = action;
        }
        menus << captions;
        return chosen;
    }
};

// A main matrix of that many criteria over three alternatives.
std::shared_ptr<ZIVDocument> criteria(int rows)
{
    ZIVUtilities::initialize();
    auto doc = std::make_shared<ZIVDocument>();
    doc->alternatives = {QStringLiteral("Oak"), QStringLiteral("Pine"), QStringLiteral("Birch")};
    ZIVMatrix &main = *doc->getMatrix(0);
    for (int i = 0; i < rows; ++i) {
        main.addItem(QStringLiteral("Criterion %1").arg(i + 1), doc->getNewID(), QString());
        doc->addAlternativeMatrix(main, i);
    }
    return doc;
}

// The window's control that holds the widget: the tab bar of the item panel
// answers "ItemTabPanel".
QString controlOf(const ZIVWindow *window, const QWidget *widget)
{
    const QStringList names = window->controlNames();
    for (const QWidget *up = widget; up; up = up->parentWidget()) {
        for (const QString &name : names) {
            if (window->controlByName(name) == up)
                return name;
        }
    }
    return widget ? QStringLiteral("<%1>").arg(QLatin1String(widget->metaObject()->className())) : QString();
}

// Presses the key in the focused control over and over and names each
// control the focus goes to, until it comes back to the one it left or has
// gone round more often than the window has controls.
QStringList walk(ZIVWindow *window, Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QWidget *start = QApplication::focusWidget();
    QStringList reached;
    for (qsizetype step = 0; step <= window->controlNames().size(); ++step) {
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
        reached << controlOf(window, QApplication::focusWidget());
        if (QApplication::focusWidget() == start)
            break;
    }
    return reached;
}

// Fills the tree with rows of boxes three levels deep, taller and wider than
// the tree, so that it shows both its scroll bars.
void fillBeyondTheTree(LinkGrid *tree)
{
    LinkGridNode *root = tree->createNewTree(-1, QStringLiteral("Everything"));
    for (int i = 0; i < 12; ++i)
        tree->addNode(tree->addNode(root, -10 - i, QStringLiteral("Level one")), -100 - i, QStringLiteral("Two"));
    tree->expandAll();
}

// Plays the steps on the grid: "click ROW COLUMN" presses the cell with the
// left button, "Tab round" presses Tab until the focus comes back to the grid,
// any other step is a key as QKeySequence names it ("Down", "Shift+F10").
void play(ZIVGridListbox *grid, const QStringList &steps)
{
    for (const QString &step : steps) {
        const QStringList words = step.split(QLatin1Char(' '));
        if (words.first() == QLatin1String("click")) {
            const QModelIndex cell = grid->model()->index(words.at(1).toInt(), words.at(2).toInt());
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(cell).center());
        } else if (step == QLatin1String("Tab round")) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            for (int press = 0; press < 20 && !grid->hasFocus(); ++press)
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        } else {
            const QKeyCombination key = QKeySequence(step)[0];
            QTest::keyClick(grid, key.key(), key.keyboardModifiers());
        }
    }
}

} // namespace

// The document window from the keyboard: the Tab key goes round the window's
// controls and the grid and the lists never keep it, the trees' scroll bars
// take the focus and scroll with the keys, and a judgement can be entered
// without the pointer.
class TestZIVWindowKeyboard : public QObject
{
    Q_OBJECT

private slots:
    void tabGoesRoundTheWindow_data();
    void tabGoesRoundTheWindow();
    void tabLeavesTheAlternativesList_data();
    void tabLeavesTheAlternativesList();
    void scrollBarsTakeTheFocus_data();
    void scrollBarsTakeTheFocus();
    void judgementWithoutThePointer_data();
    void judgementWithoutThePointer();
    void currentCellFramedForTheKeyboard_data();
    void currentCellFramedForTheKeyboard();

private:
    ZIVWindow *openActive(std::shared_ptr<ZIVDocument> doc);

    ScriptedDialogs m_dialogs;
    WindowFixture m_windows;
};

ZIVWindow *TestZIVWindowKeyboard::openActive(std::shared_ptr<ZIVDocument> doc)
{
    ZIVWindow *window = m_windows.open(std::move(doc));
    window->show();
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window))
        return nullptr;
    return window;
}

void TestZIVWindowKeyboard::tabGoesRoundTheWindow_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<bool>("treeBars");
    QTest::addColumn<QStringList>("round");

    QTest::newRow("Goal page") << 0 << false << QStringList{"LockedCheckbox", "NumericDisplayPopup", "PathPopupMenu",
                                                             "ItemTabPanel", "ZIVGrid"};
    // The twelve alternatives matrices stand taller than their tree.
    QTest::newRow("Navigation page")
        << 1 << false
        << QStringList{"LockedCheckbox", "NumericDisplayPopup", "PathPopupMenu", "ItemTabPanel",
                       "MatricesGrid", "AlternativesLinkGrid", "VAlternativesLinkGridScrollbar", "ZIVGrid"};
    QTest::newRow("Navigation page, trees with scroll bars")
        << 1 << true
        << QStringList{"LockedCheckbox", "NumericDisplayPopup", "PathPopupMenu", "ItemTabPanel",
                       "MatricesGrid", "hNavigationScrollbar", "vNavigationScrollbar",
                       "AlternativesLinkGrid", "VAlternativesLinkGridScrollbar", "HAlternativesLinkGridScrollbar",
                       "ZIVGrid"};
}

// From the comparison grid Tab goes round every control of the window that
// takes the Tab key and back to the grid, Shift+Tab the same way backwards;
// the grid keeps its scroll position and its current cell all the while.
void TestZIVWindowKeyboard::tabGoesRoundTheWindow()
{
    QFETCH(int, page);
    QFETCH(bool, treeBars);
    QFETCH(QStringList, round);

    ZIVWindow *window = openActive(criteria(12));
    QVERIFY(window);
    window->ItemTabPanel()->setValue(page);
    if (treeBars) {
        fillBeyondTheTree(window->MatricesGrid());
        fillBeyondTheTree(window->AlternativesLinkGrid());
    }
    ZIVGridListbox *grid = window->ZIVGrid();
    grid->setFocus(Qt::OtherFocusReason);
    QVERIFY(grid->hasFocus());
    grid->setCurrentCell(6, 7);
    grid->setScrollPosition(4);
    grid->setScrollPositionX(150);
    const QModelIndex current = grid->currentIndex();
    const QPoint scrolled(grid->scrollPositionX(), grid->scrollPosition());
    QVERIFY(scrolled.x() > 0);

    QCOMPARE(walk(window, Qt::Key_Tab, Qt::NoModifier), round);
    QStringList backwards(round.crbegin() + 1, round.crend());
    backwards << QStringLiteral("ZIVGrid");
    QCOMPARE(walk(window, Qt::Key_Backtab, Qt::ShiftModifier), backwards);

    QCOMPARE(grid->currentIndex(), current);
    QCOMPARE(QPoint(grid->scrollPositionX(), grid->scrollPosition()), scrolled);
}

void TestZIVWindowKeyboard::tabLeavesTheAlternativesList_data()
{
    QTest::addColumn<bool>("forward");
    QTest::addColumn<QString>("next");

    QTest::newRow("Tab") << true << "ZIVGrid";
    QTest::newRow("Shift+Tab") << false << "ItemTabPanel";
}

// The alternatives list takes the focus by a click only, and Tab and
// Shift+Tab take it on from there as from any control, leaving the list's
// chosen row as it was.
void TestZIVWindowKeyboard::tabLeavesTheAlternativesList()
{
    QFETCH(bool, forward);
    QFETCH(QString, next);

    ZIVWindow *window = openActive(criteria(2));
    QVERIFY(window);
    ListBox *list = window->AlternativesListbox();
    QCOMPARE(list->rowCount(), 3);
    const QRect row = list->visualRect(list->model()->index(1, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row.center());
    QVERIFY(list->hasFocus());
    QCOMPARE(list->listIndex(), 1);

    QTest::keyClick(list, forward ? Qt::Key_Tab : Qt::Key_Backtab, forward ? Qt::NoModifier : Qt::ShiftModifier);
    QCOMPARE(controlOf(window, QApplication::focusWidget()), next);
    QCOMPARE(list->listIndex(), 1);
    QCOMPARE(list->currentIndex().row(), 1);
}

void TestZIVWindowKeyboard::scrollBarsTakeTheFocus_data()
{
    QTest::addColumn<QString>("bar");

    QTest::newRow("matrices tree, horizontal") << "hNavigationScrollbar";
    QTest::newRow("matrices tree, vertical") << "vNavigationScrollbar";
    QTest::newRow("alternatives tree, vertical") << "VAlternativesLinkGridScrollbar";
    QTest::newRow("alternatives tree, horizontal") << "HAlternativesLinkGridScrollbar";
}

// A click on a tree's scroll bar gives the bar the keyboard focus; the arrow
// and page keys then scroll that tree, one pixel and one page at a time.
void TestZIVWindowKeyboard::scrollBarsTakeTheFocus()
{
    QFETCH(QString, bar);

    ZIVWindow *window = openActive(criteria(2));
    QVERIFY(window);
    window->ItemTabPanel()->setValue(1);
    auto *scrollbar = qobject_cast<LinkGridScrollbar *>(window->controlByName(bar));
    QVERIFY(scrollbar);
    LinkGrid *tree = scrollbar->grid();
    QVERIFY(tree);
    fillBeyondTheTree(tree);
    QVERIFY(scrollbar->isVisible());
    const bool vertical = scrollbar->verticalScroll();
    auto offset = [&] { return vertical ? tree->yDisplayPosition() : tree->xDisplayPosition(); };
    auto across = [&] { return vertical ? tree->xDisplayPosition() : tree->yDisplayPosition(); };

    // The middle of the bar, whatever lies there.
    QTest::mouseClick(scrollbar, Qt::LeftButton, {}, scrollbar->rect().center());
    QCOMPARE(QApplication::focusWidget(), scrollbar);
    scrollbar->setValue(scrollbar->maximum() / 2);
    const int start = scrollbar->value();
    QVERIFY(start > 0);
    QCOMPARE(offset(), qint64(start));
    const qint64 acrossAtStart = across();

    QWidget *focused = QApplication::focusWidget();
    const Qt::Key forwards = vertical ? Qt::Key_Down : Qt::Key_Right;
    const Qt::Key backwards = vertical ? Qt::Key_Up : Qt::Key_Left;
    QTest::keyClick(focused, backwards);
    QCOMPARE(scrollbar->value(), start - 1);
    QCOMPARE(offset(), qint64(start - 1));
    QTest::keyClick(focused, forwards);
    QTest::keyClick(focused, forwards);
    QCOMPARE(scrollbar->value(), start + 1);
    QCOMPARE(offset(), qint64(start + 1));
    QTest::keyClick(focused, Qt::Key_PageUp);
    QCOMPARE(scrollbar->value(), std::max(0, start + 1 - scrollbar->pageStep()));
    QCOMPARE(offset(), qint64(scrollbar->value()));
    QTest::keyClick(focused, Qt::Key_End);
    QCOMPARE(scrollbar->value(), scrollbar->maximum());
    QCOMPARE(offset(), qint64(scrollbar->maximum()));
    QCOMPARE(across(), acrossAtStart);
}

void TestZIVWindowKeyboard::judgementWithoutThePointer_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<bool>("framed");

    // Each leaves item 1 against item 3 current, from the top-left corner
    // by the arrows alone, or by a click, the frame of the current cell then
    // hidden until Tab brings the focus back in.
    for (const char *key : {"Menu", "Shift+F10"}) {
        QTest::addRow("%s", key) << QStringList{"Down", "Right", "Right", "Right", key} << true;
        QTest::addRow("%s, after a click", key) << QStringList{"click 1 3", key} << false;
        QTest::addRow("%s, after a click and Tab", key) << QStringList{"click 1 3", "Tab round", key} << true;
    }
}

// From the window as it opens, the keys alone reach the grid, move to a
// judgement cell and enter a judgement through the cell's menu; the menu keys
// open the current cell's menu whether its frame shows or not, and leave the
// frame as it was.
void TestZIVWindowKeyboard::judgementWithoutThePointer()
{
    QFETCH(QStringList, steps);
    QFETCH(bool, framed);

    ZIVWindow *window = openActive(criteria(3));
    QVERIFY(window);
    MenuChoice menu;
    menu.tag = 5;
    ZIVGridListbox *grid = window->ZIVGrid();
    grid->setMenuPresenter(&menu);
    if (!QApplication::focusWidget())
        QTest::keyClick(window, Qt::Key_Tab);
    for (int step = 0; step < 10 && !grid->hasFocus(); ++step)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QVERIFY(grid->hasFocus());

    play(grid, steps);

    QCOMPARE(menu.menus.size(), 1);
    QCOMPARE(menu.menus.first().first(), QStringLiteral("1 - Equal Importance"));
    const ZIVMatrixPtr main = window->currentMatrix();
    QCOMPARE(main->getValue(0, 2), 5.0);
    QCOMPARE(main->getValue(2, 0), 0.2);
    QCOMPARE(grid->cellText(1, 3), QStringLiteral("5"));
    QCOMPARE(window->undo().getUndoName(), QStringLiteral("Change Value"));
    QVERIFY(window->isWindowModified());
    QVERIFY(grid->hasFocus());
    QCOMPARE(grid->currentIndex(), grid->model()->index(1, 3));
    QCOMPARE(GridFrame::framedCells(grid), framed ? QList<QPoint>{QPoint(3, 1)} : QList<QPoint>{});
}

void TestZIVWindowKeyboard::currentCellFramedForTheKeyboard_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QPoint>("current");
    QTest::addColumn<bool>("framed");

    // Cells as (column, row) of a 3-row matrix: 6 rows and 6 columns.
    QTest::newRow("as opened") << QStringList{} << QPoint(0, 0) << false;
    QTest::newRow("a click") << QStringList{"click 2 1"} << QPoint(1, 2) << false;
    QTest::newRow("a click on a priority") << QStringList{"click 1 4"} << QPoint(4, 1) << false;
    QTest::newRow("Down") << QStringList{"Down"} << QPoint(0, 1) << true;
    QTest::newRow("Right") << QStringList{"click 1 4", "Right"} << QPoint(5, 1) << true;
    QTest::newRow("Page Down") << QStringList{"PgDown"} << QPoint(0, 5) << true;
    QTest::newRow("Home") << QStringList{"click 2 3", "Home"} << QPoint(0, 2) << true;
    QTest::newRow("End") << QStringList{"End"} << QPoint(5, 0) << true;
    QTest::newRow("Tab into the grid") << QStringList{"Tab round"} << QPoint(0, 0) << true;
    QTest::newRow("Tab in after a click") << QStringList{"click 2 2", "Tab round"} << QPoint(2, 2) << true;
    QTest::newRow("a click after the keys") << QStringList{"Down", "Right", "click 3 3"} << QPoint(3, 3) << false;
    QTest::newRow("a click after Tab") << QStringList{"Tab round", "click 1 2"} << QPoint(2, 1) << false;
    QTest::newRow("the keys again") << QStringList{"Down", "click 3 3", "Up"} << QPoint(3, 2) << true;
}

// A window opens with the focus in the grid and no frame in it: the current
// cell is framed only once the keys move it or Tab brings the focus in, and a
// click hides the frame again.
void TestZIVWindowKeyboard::currentCellFramedForTheKeyboard()
{
    QFETCH(QStringList, steps);
    QFETCH(QPoint, current);
    QFETCH(bool, framed);

    ZIVWindow *window = openActive(criteria(3));
    QVERIFY(window);
    ZIVGridListbox *grid = window->ZIVGrid();
    QVERIFY(grid->hasFocus());

    play(grid, steps);

    QVERIFY(grid->hasFocus());
    QCOMPARE(grid->currentIndex(), grid->model()->index(current.y(), current.x()));
    QCOMPARE(GridFrame::framedCells(grid), framed ? QList<QPoint>{current} : QList<QPoint>{});
}

QTEST_MAIN(TestZIVWindowKeyboard)
#include "tst_zivwindowkeyboard.moc"
