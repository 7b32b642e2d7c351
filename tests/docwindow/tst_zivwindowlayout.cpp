/*
 * Checks where ZIVWindow places its controls, read back through controlRect, for each window
 * configuration and content size. Each test opens a window from the fixture and sizes its content,
 * usually to the 810 by 695 design size. It then calls one of the window's layout methods
 * (configureWindow, setItemPanelPositions, setMainControlPositions, adjustNavigationItems,
 * resizeControls, trimLabelLength) and compares the resulting rectangles. Shown numbers follow
 * fixed margins: 20 around the content, 14 inside the item panel, and gaps of 3 or 7 between
 * neighbours.
 */
#include "edgelocks.h"
#include "linkgrid.h"
#include "listbox.h"
#include "qsmiscui.h"
#include "tabpanel.h"
#include "windowsplitter.h"
#include "zivgridlistbox.h"
#include "scripteddialogs.h"
#include "zivwindowfixture.h"

#include <QComboBox>
#include <QLabel>
#include <QTextEdit>

using Config = ZIVWindow::WindowConfig;

namespace {

// Every expected rectangle in these tests is the one the window records for the control, so a
// control's place is read the same way for hidden and shown controls.
QRect rectOf(ZIVWindow *window, const QWidget *control)
{
    return window->controlRect(control);
}

} // namespace

// Each slot builds its own window, so no test depends on the layout another test left behind.
class TestZIVWindowLayout : public QObject
{
    Q_OBJECT

private slots:
    void configurations_data();
    void configurations();
    void configurationKeepsItsShapeWhileResizing_data();
    void configurationKeepsItsShapeWhileResizing();
    void infoThenBothRestores();
    void infoThenMatrixKeepsPanelLockedToTop();
    void itemPanelAtDesignGeometry();
    void itemPanelColumnWidths_data();
    void itemPanelColumnWidths();
    void tabPanelPositionWithoutControl();
    void mainControlsAtDesignGeometry();
    void mainControlsFollowAWiderGrid();
    void trimmedLabelIsMeasuredPlain();
    void resizeKeepsSplitterAgainstAlternativesTree();
    void adjustNavigationItems_data();
    void adjustNavigationItems();
    void pageControlsFollowAHiddenPanel();

private:
    // No dialog ever blocks a test: every question answers "Cancel".
    ScriptedDialogs m_dialogs;
    // Source of the window each test opens and lays out.
    WindowFixture m_windows;
};

// The grid keeps a 20-pixel margin, so at 810 wide the grid and panel are 770 wide. For Both at
// design size, the grid ends at 39 + 363 = 402 and the button row starts 7 lower, at 409. For
// Matrix, the grid grows to 606, so the row sits at 39 + 606 + 7 = 652. For Info, the panel fills
// from 39 to 675, giving a height of 636.
void TestZIVWindowLayout::configurations_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<qint64>("config");
    QTest::addColumn<bool>("tableVisible");
    QTest::addColumn<int>("rowTop");
    QTest::addColumn<int>("tableHeight");
    QTest::addColumn<bool>("panelVisible");
    QTest::addColumn<int>("panelTop");
    QTest::addColumn<int>("panelHeight");

    // The button row, the grid's height and the panel after configureWindow;
    // the grid's top is 39 throughout.
    QTest::newRow("Both, design size") << 810 << 695 << qint64(0) << true << 409 << 363 << true << 432 << 243;
    QTest::newRow("Matrix, design size") << 810 << 695 << qint64(1) << true << 652 << 606 << false << 432 << 243;
    QTest::newRow("Info, design size") << 810 << 695 << qint64(2) << false << 409 << 363 << true << 39 << 636;
    // At 646 by 600 every top and height that depends on the window height is 95 less than at
    // design size, while the panel's 243 stays fixed. The Info panel becomes 600 - 20 - 39 = 541
    // tall.
    QTest::newRow("Both, minimum size") << 646 << 600 << qint64(0) << true << 314 << 268 << true << 337 << 243;
    QTest::newRow("Matrix, minimum size") << 646 << 600 << qint64(1) << true << 557 << 511 << false << 337 << 243;
    QTest::newRow("Info, minimum size") << 646 << 600 << qint64(2) << false << 314 << 268 << true << 39 << 541;
    // Values outside 0 to 2 leave the layout exactly as the preceding Both call set it.
    QTest::newRow("3 changes nothing") << 810 << 695 << qint64(3) << true << 409 << 363 << true << 432 << 243;
    QTest::newRow("-1 changes nothing") << 810 << 695 << qint64(-1) << true << 409 << 363 << true << 432 << 243;
}

void TestZIVWindowLayout::configurations()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(qint64, config);
    QFETCH(bool, tableVisible);
    QFETCH(int, rowTop);
    QFETCH(int, tableHeight);
    QFETCH(bool, panelVisible);
    QFETCH(int, panelTop);
    QFETCH(int, panelHeight);

    ZIVWindow *window = m_windows.open();
    WindowFixture::resizeContent(window, width, height);
    // Starting from Both makes every row begin from the same layout, whatever the configuration
    // under test then changes.
    window->configureWindow(Config::Both);
    window->configureWindow(static_cast<Config>(config));
    // Width is checked for every configuration, so hiding the grid or panel never narrows it: 810
    // - 40 = 770.
    QCOMPARE(rectOf(window, window->ZIVGrid()).width(), width - 40);
    QCOMPARE(rectOf(window, window->ItemTabPanel()).width(), width - 40);

    // Whichever part is shown, the grid stays the list box the window targets.
    QCOMPARE(window->targetListbox(), static_cast<ListBox *>(window->ZIVGrid()));
    QCOMPARE(window->ZIVGrid()->isVisibleTo(window), tableVisible);
    // Hidden controls keep a place. In Info the grid keeps the 363 height that Both gave it, and
    // in Matrix the panel keeps 432 and 243.
    QCOMPARE(rectOf(window, window->ZIVGrid()).top(), 39);
    QCOMPARE(rectOf(window, window->ZIVGrid()).height(), tableHeight);
    const QWidget *row[] = {window->AddButton(), window->DeleteButton(), window->DisplayLabel(),
                            window->DisplayField()};
    for (const QWidget *control : row) {
        QCOMPARE(control->isVisibleTo(window), tableVisible);
        QCOMPARE(rectOf(window, control).top(), rowTop);
    }
    QCOMPARE(window->ItemTabPanel()->isVisibleTo(window), panelVisible);
    QCOMPARE(rectOf(window, window->ItemTabPanel()).top(), panelTop);
    QCOMPARE(rectOf(window, window->ItemTabPanel()).height(), panelHeight);
    // The trees follow the panel: they end 14 pixels above its bottom.
    const QRect panel = rectOf(window, window->ItemTabPanel());
    // With bottom() being top + height - 1, the Both panel ends at 674, so the trees end at 660.
    QCOMPARE(rectOf(window, window->MatricesGrid()).bottom(), panel.bottom() - 14);
    QCOMPARE(rectOf(window, window->AlternativesLinkGrid()).bottom(), panel.bottom() - 14);
}

void TestZIVWindowLayout::configurationKeepsItsShapeWhileResizing_data()
{
    QTest::addColumn<qint64>("config");
    QTest::addColumn<int>("rowTop");
    QTest::addColumn<int>("tableHeight");
    QTest::addColumn<int>("panelTop");
    QTest::addColumn<int>("panelHeight");

    // The content grows 100 pixels taller after configuring. Whatever fills the space absorbs it:
    // the grid grows from 363 to 463 in Both and from 606 to 706 in Matrix, and the Info panel
    // grows from 636 to 736. The Both and Matrix panel keeps 243 and moves down to 532.
    QTest::newRow("Both") << qint64(0) << 509 << 463 << 532 << 243;
    QTest::newRow("Matrix") << qint64(1) << 752 << 706 << 532 << 243;
    QTest::newRow("Info") << qint64(2) << 509 << 463 << 39 << 736;
}

void TestZIVWindowLayout::configurationKeepsItsShapeWhileResizing()
{
    QFETCH(qint64, config);
    QFETCH(int, rowTop);
    QFETCH(int, tableHeight);
    QFETCH(int, panelTop);
    QFETCH(int, panelHeight);

    ZIVWindow *window = m_windows.open();
    WindowFixture::resizeContent(window, 810, 695);
    window->configureWindow(static_cast<Config>(config));
    // No second configureWindow call follows, so the resize alone must keep the configuration's
    // shape.
    WindowFixture::resizeContent(window, 810, 795);

    QCOMPARE(rectOf(window, window->ZIVGrid()).height(), tableHeight);
    QCOMPARE(rectOf(window, window->AddButton()).top(), rowTop);
    QCOMPARE(rectOf(window, window->DisplayField()).top(), rowTop);
    QCOMPARE(rectOf(window, window->ItemTabPanel()).top(), panelTop);
    QCOMPARE(rectOf(window, window->ItemTabPanel()).height(), panelHeight);
    const QRect panel = rectOf(window, window->ItemTabPanel());
    QCOMPARE(rectOf(window, window->MatricesGrid()).bottom(), panel.bottom() - 14);
    // The goal field on the panel's first page ends 14 above the panel's bottom, the same as the
    // trees.
    QCOMPARE(rectOf(window, window->GoalField()).bottom(), panel.bottom() - 14);
}

// Going back to Both from Info must undo Info's stretching of the panel and show the grid and
// button row again.
void TestZIVWindowLayout::infoThenBothRestores()
{
    ZIVWindow *window = m_windows.open();
    WindowFixture::resizeContent(window, 810, 695);
    window->configureWindow(Config::Info);
    window->configureWindow(Config::Both);
    QVERIFY(window->ZIVGrid()->isVisibleTo(window));
    QVERIFY(window->AddButton()->isVisibleTo(window));
    QCOMPARE(rectOf(window, window->ZIVGrid()), QRect(20, 39, 770, 363));
    QCOMPARE(rectOf(window, window->ItemTabPanel()), QRect(20, 432, 770, 243));
    // Both must release the panel's top lock that Info set; otherwise a later resize would keep
    // pinning the panel to the top.
    QVERIFY(!EdgeLocks::of(window->contentWidget())->locks(window->ItemTabPanel()).testFlag(EdgeLocks::LockTop));
}

// Matrix after Info hides the panel but leaves it locked to the top with Info's full-height
// rectangle, while the button row moves to Matrix's 652.
void TestZIVWindowLayout::infoThenMatrixKeepsPanelLockedToTop()
{
    ZIVWindow *window = m_windows.open();
    WindowFixture::resizeContent(window, 810, 695);
    window->configureWindow(Config::Info);
    window->configureWindow(Config::Matrix);
    QVERIFY(window->ZIVGrid()->isVisibleTo(window));
    QCOMPARE(rectOf(window, window->AddButton()).top(), 652);
    QVERIFY(!window->ItemTabPanel()->isVisibleTo(window));
    QVERIFY(EdgeLocks::of(window->contentWidget())->locks(window->ItemTabPanel()).testFlag(EdgeLocks::LockTop));
    QCOMPARE(rectOf(window, window->ItemTabPanel()), QRect(20, 39, 770, 636));
}

// Both columns start 14 inside the panel: 20 + 14 = 34 and 412. Each is 364 wide, so the left one
// ends at 397 and the 12-pixel splitter fills 399 to 410. Fields start at 490, 3 below the 20-high
// labels at 467. The alternatives buttons, 23 high at 638, end at 660 with the goal field.
void TestZIVWindowLayout::itemPanelAtDesignGeometry()
{
    ZIVWindow *window = m_windows.open();
    WindowFixture::resizeContent(window, 810, 695);
    window->ItemTabPanel_Open(window->ItemTabPanel());

    QCOMPARE(rectOf(window, window->GoalLabel()), QRect(34, 467, 364, 20));
    QCOMPARE(rectOf(window, window->AlternativesLabel()), QRect(412, 467, 364, 20));
    QCOMPARE(rectOf(window, window->GoalField()), QRect(34, 490, 364, 171));
    QCOMPARE(rectOf(window, window->AlternativesListbox()), QRect(412, 490, 364, 141));
    QCOMPARE(rectOf(window, window->AddAlternativeButton()), QRect(412, 638, 23, 23));
    QCOMPARE(rectOf(window, window->DeleteAlternativeButton()), QRect(438, 638, 23, 23));
    QCOMPARE(rectOf(window, window->MatricesLinkLabel()), QRect(34, 467, 364, 20));
    QCOMPARE(rectOf(window, window->AlternativesLinkLabel()), QRect(412, 467, 364, 20));
    QCOMPARE(rectOf(window, window->MatricesGrid()), QRect(34, 490, 364, 171));
    QCOMPARE(rectOf(window, window->AlternativesLinkGrid()), QRect(412, 490, 364, 171));
    // The notes field spans both columns: 770 - 2 × 14 = 742 wide, and from the label top down to
    // 660, so 194 high.
    QCOMPARE(rectOf(window, window->NotesField()), QRect(34, 467, 742, 194));
    QCOMPARE(rectOf(window, window->NavigationSplitter()), QRect(399, 490, 12, 171));
    // The page opened is the first one.
    QCOMPARE(window->ItemTabPanel()->value(), qint64(0));

    // resizeControls moves the splitter one pixel left, to 398. It shrinks the matrices tree to
    // 363 so that the tree ends at 396, which is 2 before the splitter.
    window->resizeControls();
    QCOMPARE(rectOf(window, window->NavigationSplitter()), QRect(398, 490, 12, 171));
    QCOMPARE(rectOf(window, window->MatricesGrid()).width(), 363);
}

// The column width is (panelWidth - 42) / 2 in whole pixels: 728 / 2 = 364, and 729 / 2 also gives
// 364. The right column starts 14 + column + 14 into the panel. The notes field stays at
// panelWidth - 28: 742, 743, 744.
void TestZIVWindowLayout::itemPanelColumnWidths_data()
{
    QTest::addColumn<int>("panelWidth");
    QTest::addColumn<int>("columnWidth");
    QTest::addColumn<int>("rightColumnLeft");
    QTest::addColumn<int>("notesWidth");

    QTest::newRow("770") << 770 << 364 << 20 + 392 << 742;
    QTest::newRow("771, the half pixel dropped") << 771 << 364 << 20 + 392 << 743;
    QTest::newRow("772") << 772 << 365 << 20 + 393 << 744;
}

void TestZIVWindowLayout::itemPanelColumnWidths()
{
    QFETCH(int, panelWidth);
    QFETCH(int, columnWidth);
    QFETCH(int, rightColumnLeft);
    QFETCH(int, notesWidth);

    ZIVWindow *window = m_windows.open();
    WindowFixture::resizeContent(window, 810, 695);
    // Only the panel's rectangle is set here. setItemPanelPositions then derives the columns from
    // it, and setTabPanelPosition sizes the notes field on its own.
    window->setControlRect(window->ItemTabPanel(), QRect(20, 432, panelWidth, 243));
    window->setItemPanelPositions();
    window->setTabPanelPosition(window->NotesField());

    QCOMPARE(rectOf(window, window->GoalField()).width(), columnWidth);
    QCOMPARE(rectOf(window, window->AlternativesLabel()).left(), rightColumnLeft);
    QCOMPARE(rectOf(window, window->AlternativesLinkGrid()).left(), rightColumnLeft);
    QCOMPARE(rectOf(window, window->AlternativesListbox()).width(), columnWidth);
    QCOMPARE(rectOf(window, window->NotesField()).width(), notesWidth);
    // The notes field ends 14 pixels from the panel's right edge whatever
    // the column arithmetic dropped.
    QCOMPARE(rectOf(window, window->NotesField()).right(), 20 + panelWidth - 1 - 14);
}

// A null control raises NilObjectException before anything moves, so the notes field keeps the
// rectangle it had.
void TestZIVWindowLayout::tabPanelPositionWithoutControl()
{
    ZIVWindow *window = m_windows.open();
    const QRect notes = rectOf(window, window->NotesField());
    QVERIFY_THROWS_EXCEPTION(NilObjectException, window->setTabPanelPosition(nullptr));
    QCOMPARE(rectOf(window, window->NotesField()), notes);
}

// t and d are the text widths of the two captions in System at 12. Along the top row each control
// starts 7 after the previous one ends: the popup at 20 + t + 7, the title at 27 + t + 174 + 7,
// and the checkbox at 580 + 7. The numeric popup ends at 790, the grid's right edge. Along the
// button row, Delete sits 3 after Add; the label sits 7 after Delete, at 46 + 23 + 7; and the
// display field sits 3 after the label and also ends at 790.
void TestZIVWindowLayout::mainControlsAtDesignGeometry()
{
    ZIVWindow *window = m_windows.open();
    WindowFixture::resizeContent(window, 810, 695);
    const int t = QSMisc::getStringWidth(QStringLiteral("System"), 12, QStringLiteral("Matrix:"));
    const int d = QSMisc::getStringWidth(QStringLiteral("System"), 12, QStringLiteral("Description:"));

    struct Expected
    {
        QWidget *control;
        int left, top, width;
    };
    const Expected expected[] = {
        {window->TitleLabel(), 20, 11, t},
        {window->PathPopupMenu(), 27 + t, 11, 174},
        {window->TitleField(), 208 + t, 11, 372 - t},
        {window->LockedCheckbox(), 587, 11, 73},
        {window->NumericDisplayPopup(), 667, 11, 123},
        {window->ZIVGrid(), 20, 39, 770},
        {window->DeleteButton(), 46, 409, 23},
        {window->AddButton(), 20, 409, 23},
        {window->DisplayLabel(), 76, 409, d},
        {window->DisplayField(), 79 + d, 409, 711 - d},
    };
    for (const Expected &e : expected) {
        const QRect place = rectOf(window, e.control);
        // The control's object name is the failure message, so a wrong row in the table shows
        // which control moved.
        QVERIFY2(place.left() == e.left && place.top() == e.top && place.width() == e.width,
                 qPrintable(e.control->objectName()));
    }
}

void TestZIVWindowLayout::mainControlsFollowAWiderGrid()
{
    ZIVWindow *window = m_windows.open();
    WindowFixture::resizeContent(window, 810, 695);
    const QRect popup = rectOf(window, window->NumericDisplayPopup());
    const QRect box = rectOf(window, window->LockedCheckbox());
    const QRect title = rectOf(window, window->TitleField());
    const QRect display = rectOf(window, window->DisplayField());

    // Only the grid's width changes, so every shift below comes from setMainControlPositions
    // reading the grid's right edge.
    QRect grid = rectOf(window, window->ZIVGrid());
    grid.setWidth(grid.width() + 20);
    window->setControlRect(window->ZIVGrid(), grid);
    window->setMainControlPositions();

    // Controls right of the title move by the 20 pixels, and the two stretching fields absorb
    // them. Their right edges stay flush with the grid.
    QCOMPARE(rectOf(window, window->NumericDisplayPopup()).left(), popup.left() + 20);
    QCOMPARE(rectOf(window, window->LockedCheckbox()).left(), box.left() + 20);
    QCOMPARE(rectOf(window, window->TitleField()).width(), title.width() + 20);
    QCOMPARE(rectOf(window, window->DisplayField()).width(), display.width() + 20);
    QCOMPARE(rectOf(window, window->NumericDisplayPopup()).right(), grid.right());
    QCOMPARE(rectOf(window, window->DisplayField()).right(), grid.right());
}

// The label is given a bold italic font and a fractional TextSize first. Its trimmed width must
// still equal the plain System 12 width of its caption.
void TestZIVWindowLayout::trimmedLabelIsMeasuredPlain()
{
    ZIVWindow *window = m_windows.open();
    QLabel *label = window->DisplayLabel();
    QFont bold = label->font();
    bold.setBold(true);
    bold.setItalic(true);
    label->setFont(bold);
    label->setProperty("TextSize", 12.9f);
    window->trimLabelLength(label);
    QCOMPARE(label->width(), QSMisc::getStringWidth(QStringLiteral("System"), 12, QStringLiteral("Description:")));
    // Like setTabPanelPosition, trimLabelLength raises NilObjectException for a null label.
    QVERIFY_THROWS_EXCEPTION(NilObjectException, window->trimLabelLength(nullptr));
}

void TestZIVWindowLayout::resizeKeepsSplitterAgainstAlternativesTree()
{
    ZIVWindow *window = m_windows.open();
    WindowFixture::resizeContent(window, 810, 695);
    QCOMPARE(rectOf(window, window->NavigationSplitter()), QRect(398, 490, 12, 171));
    QCOMPARE(rectOf(window, window->MatricesGrid()).width(), 363);

    // Forty pixels wider: the alternatives tree moves from 412 to 452 with the splitter 2 before
    // it at 438, and the matrices tree widens by the whole 40, from 363 to 403.
    WindowFixture::resizeContent(window, 850, 695);
    QCOMPARE(rectOf(window, window->AlternativesLinkGrid()).left(), 452);
    QCOMPARE(rectOf(window, window->NavigationSplitter()).left(), 438);
    QCOMPARE(rectOf(window, window->MatricesGrid()), QRect(34, 490, 403, 171));

    // Narrowing to the minimum keeps the splitter 130 from the right edge.
    WindowFixture::resizeContent(window, 646, 600);
    const QRect splitter = rectOf(window, window->NavigationSplitter());
    // The splitter stays at least 130 from both edges of the 646 content, and the matrices tree
    // still ends 2 before it.
    QVERIFY(splitter.left() >= 130);
    QVERIFY(splitter.left() + splitter.width() <= 646 - 130);
    QCOMPARE(rectOf(window, window->MatricesGrid()).right(), splitter.left() - 2);
}

void TestZIVWindowLayout::adjustNavigationItems_data()
{
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("expected");

    // adjustNavigationItems clamps the splitter's left to at least 130 and its right end, left +
    // 12, to at most 810 - 130 = 680. So 669 + 12 = 681 is pulled back to 668.
    QTest::newRow("129 goes to 130") << 129 << 130;
    QTest::newRow("130 stays") << 130 << 130;
    QTest::newRow("right edge at 680 stays") << 668 << 668;
    QTest::newRow("right edge at 681 comes back") << 669 << 668;
}

void TestZIVWindowLayout::adjustNavigationItems()
{
    QFETCH(int, left);
    QFETCH(int, expected);

    ZIVWindow *window = m_windows.open();
    WindowFixture::resizeContent(window, 810, 695);
    QRect splitter = rectOf(window, window->NavigationSplitter());
    splitter.moveLeft(left);
    window->setControlRect(window->NavigationSplitter(), splitter);
    window->adjustNavigationItems();
    QCOMPARE(rectOf(window, window->NavigationSplitter()).left(), expected);
}

void TestZIVWindowLayout::pageControlsFollowAHiddenPanel()
{
    ZIVWindow *window = m_windows.open();
    WindowFixture::resizeContent(window, 810, 695);
    // The panel is hidden in Matrix, yet widening to 910 still sets it to 910 - 40 = 870. The
    // controls of pages not on show end 14 inside it, at 889 - 14 = 875.
    window->configureWindow(Config::Matrix);
    WindowFixture::resizeContent(window, 910, 695);
    // The hidden panel and the controls of its hidden pages moved along.
    const QRect panel = rectOf(window, window->ItemTabPanel());
    QCOMPARE(panel.width(), 870);
    QCOMPARE(rectOf(window, window->NotesField()).right(), panel.right() - 14);
    QCOMPARE(rectOf(window, window->AlternativesListbox()).right(), panel.right() - 14);
    QCOMPARE(rectOf(window, window->AlternativesLinkGrid()).right(), panel.right() - 14);
}

QTEST_MAIN(TestZIVWindowLayout)
#include "tst_zivwindowlayout.moc"
