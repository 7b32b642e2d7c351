/*
 * Tests that a ZIVWindow builds its form as designed: the 29 controls in creation order with their
 * classes and parents, the design values in force after opening, which scroll bars show, what the
 * accessors throw, that each control event reaches its named handler, what the controls' Open
 * handlers set up, and how construction fails when a control cannot be made or has the wrong kind.
 * Windows come from m_windows and dialogs are answered by m_dialogs. Two tests replace the
 * process-wide control factory of FormDesign, and cleanup() puts the default back after every test
 * function so the next window is built normally.
 */
#include "formdesign.h"
#include "linkgrid.h"
#include "linkgridnode.h"
#include "linkgridscrollbar.h"
#include "listbox.h"
#include "snapshotmanager.h"
#include "tabpanel.h"
#include "windowshell.h"
#include "windowsplitter.h"
#include "zivdocument.h"
#include "zivgridlistbox.h"
#include "scripteddialogs.h"
#include "zivwindowfixture.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QTabBar>
#include <QTextEdit>
#include <QTimer>

#include <functional>

namespace {

// Builds every control as the form does, but raises at one chosen control,
// after checking what the window holds at that moment.
struct FailingFactory
{
    // One-based creation position of the control to fail at; with 0 the counter, raised before the
    // comparison, never matches, so nothing fails.
    int failAt = 0;
    // Counts every call, the failing one included, so after a failure at position 9 it holds 9.
    int made = 0;
    // How many control names the window had registered when the failure struck; stays -1 while no
    // failure has happened.
    int registeredAtFailure = -1;

    // Called once per control by the form builder; before the chosen control is created it records
    // the window's registered names and throws, and otherwise it hands the request to the default
    // FormDesign::createControl. With failAt 2 the title label is made, then the second call
    // records 1 name and throws.
    QObject *operator()(FormDesign::Kind kind, const FormDesign::Builder &builder)
    {
        ++made;
        if (made == failAt) {
            // builder.window is cast to ZIVWindow without a check; the factory is installed only
            // around BaseWindow::create<ZIVWindow>.
            registeredAtFailure = int(static_cast<ZIVWindow *>(builder.window)->controlNames().size());
            throw NilObjectException(QStringLiteral("no memory for a control"));
        }
        return FormDesign::createControl(kind, builder);
    }
};

} // namespace

// Each test opens its own window, so the checks in one test do not depend on what another test did
// to its window.
class TestZIVWindowForm : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void controlsInCreationOrder_data();
    void controlsInCreationOrder();
    void designValuesInForce();
    void scrollBarsOfThePages_data();
    void scrollBarsOfThePages();
    void accessorErrors();
    void bindings_data();
    void bindings();
    void openEventsRanBeforeTheDocumentWasLoaded();
    void failureAtControl_data();
    void failureAtControl();
    void controlOfAnotherKindFailsTheConstruction();
    void treesTakeTheFocus_data();
    void treesTakeTheFocus();

private:
    // No dialog ever blocks a test: every question answers "Cancel".
    ScriptedDialogs m_dialogs;
    WindowFixture m_windows;
};

// Runs after every test function, whether it passed or failed.
void TestZIVWindowForm::cleanup()
{
    // An empty factory puts the default back, so a failing or kind-swapping factory set by one
    // test cannot break the windows of the tests after it.
    FormDesign::setControlFactory({});
}

void TestZIVWindowForm::controlsInCreationOrder_data()
{
    QTest::addColumn<int>("order");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("parent");

    // parent: "window", "page N" of the item panel, or the containing control.
    const char *const table[][3] = {
        {"TitleLabel", "QLabel", "window"},
        {"ItemTabPanel", "TabPanel", "window"},
        {"MatricesGrid", "LinkGrid", "page 2"},
        {"hNavigationScrollbar", "LinkGridScrollbar", "MatricesGrid"},
        {"vNavigationScrollbar", "LinkGridScrollbar", "MatricesGrid"},
        {"NotesField", "TextField", "page 3"},
        {"GoalField", "TextField", "page 1"},
        {"AlternativesLinkGrid", "LinkGrid", "page 2"},
        {"VAlternativesLinkGridScrollbar", "LinkGridScrollbar", "AlternativesLinkGrid"},
        {"HAlternativesLinkGridScrollbar", "LinkGridScrollbar", "AlternativesLinkGrid"},
        {"DeleteAlternativeButton", "IconBevelButton", "page 1"},
        {"AddAlternativeButton", "IconBevelButton", "page 1"},
        {"AlternativesListbox", "UnifiedListbox", "page 1"},
        {"GoalLabel", "QLabel", "page 1"},
        {"AlternativesLabel", "QLabel", "page 1"},
        {"MatricesLinkLabel", "QLabel", "page 2"},
        {"AlternativesLinkLabel", "QLabel", "page 2"},
        {"NavigationSplitter", "WindowSplitter", "page 2"},
        {"TitleField", "QLabel", "window"},
        {"DisplayField", "QLabel", "window"},
        {"DisplayLabel", "QLabel", "window"},
        {"DeleteButton", "IconBevelButton", "window"},
        {"AddButton", "IconBevelButton", "window"},
        {"ZIVGrid", "ZIVGridListbox", "window"},
        {"AlternativesTableListbox", "ListBox", "window"},
        {"LockedCheckbox", "EnhancedCheckbox", "window"},
        {"NumericDisplayPopup", "PopupMenu", "window"},
        {"SnapshotTimer", "QTimer", "window"},
        {"PathPopupMenu", "PopupMenu", "window"},
    };
    // The row index is the expected creation position: TitleLabel is 0, NotesField 5,
    // PathPopupMenu 28.
    int order = 0;
    for (const auto &row : table) {
        QTest::newRow(row[0]) << order++ << QString::fromLatin1(row[0]) << QString::fromLatin1(row[1])
                              << QString::fromLatin1(row[2]);
    }
}

void TestZIVWindowForm::controlsInCreationOrder()
{
    QFETCH(int, order);
    QFETCH(QString, name);
    QFETCH(QString, kind);
    QFETCH(QString, parent);

    ZIVWindow *window = m_windows.open();
    // 29 is the number of rows in the table, so a control added to or dropped from the form fails
    // every row.
    QCOMPARE(window->controlNames().size(), 29);
    QCOMPARE(window->controlNames().at(order), name);
    QObject *control = window->controlByName(name);
    QVERIFY(control);
    QCOMPARE(control->objectName(), name);
    // className() gives the most derived class, so a control created as a subclass or base of the
    // designed kind does not match.
    QCOMPARE(QLatin1String(control->metaObject()->className()), kind);
    if (parent == QLatin1String("window")) {
        // Controls placed on the window sit in its content widget, except the timer, which is not
        // a widget and is parented to the window itself.
        QObject *expected = kind == QLatin1String("QTimer") ? static_cast<QObject *>(window)
                                                            : window->contentWidget();
        QCOMPARE(control->parent(), expected);
    } else if (parent.startsWith(QLatin1String("page "))) {
        // Table pages are counted from 1 and page() from 0: "page 2" gives mid(5) "2" and page
        // index 1.
        QCOMPARE(control->parent(), window->ItemTabPanel()->page(parent.mid(5).toInt() - 1));
    } else {
        QCOMPARE(control->parent(), window->controlByName(parent));
    }
}

void TestZIVWindowForm::designValuesInForce()
{
    ZIVWindow *window = m_windows.open();
    QCOMPARE(window->TitleLabel()->text(), QStringLiteral("Matrix:"));
    QCOMPARE(window->LockedCheckbox()->text(), QStringLiteral("Locked"));
    QVERIFY(!window->LockedCheckbox()->isChecked());
    QComboBox *modes = window->NumericDisplayPopup();
    QCOMPARE(modes->count(), 4);
    const QStringList rows{QStringLiteral("Normal"), QStringLiteral("Normal - %"), QStringLiteral("Idealized"),
                           QStringLiteral("Idealized - %")};
    for (int i = 0; i < rows.size(); ++i)
        QCOMPARE(modes->itemText(i), rows.at(i));
    QCOMPARE(modes->currentIndex(), 0);
    QCOMPARE(window->DisplayField()->text(), QStringLiteral("---"));
    QCOMPARE(window->DisplayLabel()->text(), QStringLiteral("Description:"));
    QVERIFY(window->DisplayLabel()->alignment().testFlag(Qt::AlignRight));
    QCOMPARE(window->GoalLabel()->text(), QStringLiteral("Goal:"));
    QCOMPARE(window->AlternativesLabel()->text(), QStringLiteral("Alternatives:"));
    QCOMPARE(window->MatricesLinkLabel()->text(), QStringLiteral("Matrices:"));
    QCOMPARE(window->AlternativesLinkLabel()->text(), QStringLiteral("Alternatives:"));

    QCOMPARE(window->AddButton()->toolTip(), QStringLiteral("Add Item"));
    QCOMPARE(window->DeleteButton()->toolTip(), QStringLiteral("Delete Item"));
    QCOMPARE(window->AddAlternativeButton()->toolTip(), QStringLiteral("Add Item"));
    QCOMPARE(window->DeleteAlternativeButton()->toolTip(), QStringLiteral("Delete Item"));
    QVERIFY(window->AddButton()->isEnabled());
    QVERIFY(!window->DeleteAlternativeButton()->isEnabled());
    // The four buttons are read through QToolButton for their icons; none of them may take the
    // keyboard focus.
    for (QWidget *button : {static_cast<QWidget *>(window->AddButton()), static_cast<QWidget *>(window->DeleteButton()),
                            static_cast<QWidget *>(window->AddAlternativeButton()),
                            static_cast<QWidget *>(window->DeleteAlternativeButton())}) {
        QCOMPARE(button->focusPolicy(), Qt::NoFocus);
        QVERIFY(!static_cast<QToolButton *>(button)->icon().isNull());
    }
    // The goal field is plain text and lets Tab move the focus on; the notes field takes rich text
    // and keeps Tab as a character.
    QCOMPARE(window->GoalField()->focusPolicy(), Qt::ClickFocus);
    QVERIFY(!window->GoalField()->acceptRichText());
    QVERIFY(window->GoalField()->tabChangesFocus());
    QVERIFY(window->NotesField()->acceptRichText());
    QVERIFY(!window->NotesField()->tabChangesFocus());

    QCOMPARE(window->ItemTabPanel()->tabDefinition(),
             (QStringList{QStringLiteral("Goal"), QStringLiteral("Navigation"), QStringLiteral("Notes")}));
    // Value 0 selects the first page, "Goal".
    QCOMPARE(window->ItemTabPanel()->value(), qint64(0));
    QCOMPARE(window->MatricesGrid()->columnSpace(), qint64(180));
    QCOMPARE(window->AlternativesLinkGrid()->rowHeight(), qint64(40));
    QCOMPARE(window->MatricesGrid()->nameWidth(), qint64(100));
    QVERIFY(window->MatricesGrid()->alwaysSelect());
    QVERIFY(!window->AlternativesLinkGrid()->multipleSelection());

    QCOMPARE(window->AlternativesListbox()->columnCount(), 1);
    QCOMPARE(window->AlternativesListbox()->defaultRowHeight(), 22);
    QVERIFY(window->AlternativesListbox()->dragReorderRows());
    ListBox *table = window->AlternativesTableListbox();
    // The priorities table starts hidden even though it belongs to the window.
    QVERIFY(!table->isVisibleTo(window));
    QCOMPARE(table->columnCount(), 2);
    QCOMPARE(table->horizontalHeaderItem(0)->text(), QStringLiteral("Alternatives"));
    QCOMPARE(table->horizontalHeaderItem(1)->text(), QStringLiteral("Global Priorities"));
    QCOMPARE(window->ZIVGrid()->defaultRowHeight(), 24);
    QCOMPARE(window->ZIVGrid()->mouseMoveCellX(), qint64(-1));

    // 300000 ms is five minutes between snapshots.
    QCOMPARE(window->SnapshotTimer()->interval(), 300000);
}

void TestZIVWindowForm::scrollBarsOfThePages_data()
{
    // page is the 0-based value given to the tab panel: 0 is Goal and 2 is Notes.
    QTest::addColumn<QString>("control");
    QTest::addColumn<qint64>("page");
    QTest::addColumn<bool>("verticalBar");

    // The text areas show their vertical bar, empty or full; the list only
    // while its rows overflow it.
    QTest::newRow("goal field") << "GoalField" << qint64(0) << true;
    QTest::newRow("notes field") << "NotesField" << qint64(2) << true;
    QTest::newRow("alternatives list") << "AlternativesListbox" << qint64(0) << false;
}

// A new window's pages, their fields empty: which scroll bars are in sight.
// None of them scrolls sideways.
void TestZIVWindowForm::scrollBarsOfThePages()
{
    QFETCH(QString, control);
    QFETCH(qint64, page);
    QFETCH(bool, verticalBar);

    ZIVWindow *window = m_windows.open();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    window->ItemTabPanel()->setValue(page);
    // Lets the page switch and its layout take effect before visibility is read.
    QCoreApplication::processEvents();
    auto *area = qobject_cast<QAbstractScrollArea *>(window->controlByName(control));
    QVERIFY(area);
    QVERIFY(area->isVisible());
    QCOMPARE(area->verticalScrollBar()->isVisible(), verticalBar);
    QVERIFY(!area->horizontalScrollBar()->isVisible());
}

void TestZIVWindowForm::accessorErrors()
{
    ZIVWindow *window = m_windows.open();
    // Deleting the control leaves the window without it; its accessor must then throw
    // NilObjectException instead of handing back a dead pointer.
    delete window->DisplayField();
    QVERIFY_THROWS_EXCEPTION(NilObjectException, window->DisplayField());
    // Only the deleted control's accessor fails; its neighbours still resolve.
    QVERIFY(window->DisplayLabel());
}

void TestZIVWindowForm::bindings_data()
{
    // Handler names take the form ControlName_Event.
    QTest::addColumn<QString>("handler");
    const char *const handlers[] = {
        "ItemTabPanel_Change", "MatricesGrid_nodeExpansion", "MatricesGrid_nodeSelected", "NotesField_LostFocus",
        "NotesField_TextChange", "GoalField_LostFocus", "GoalField_TextChange",
        "AlternativesLinkGrid_nodeExpansion", "AlternativesLinkGrid_nodeSelected",
        "DeleteAlternativeButton_Action", "AddAlternativeButton_Action", "AlternativesListbox_CellLostFocus",
        "AlternativesListbox_CellTextChange", "AlternativesListbox_Change", "AlternativesListbox_CellAction", "AlternativesListbox_DragReorderRows",
        "AlternativesListbox_DragRow", "AlternativesListbox_DropObject", "NavigationSplitter_SplitterMoved",
        "DeleteButton_Action", "AddButton_Action", "ZIVGrid_MouseUp",
        "AlternativesTableListbox_CellBackgroundPaint", "AlternativesTableListbox_CellClick",
        "LockedCheckbox_Action", "NumericDisplayPopup_Change", "SnapshotTimer_Action", "PathPopupMenu_Change",
        "MatricesGrid_getHorizontalScrollbar", "MatricesGrid_getVerticalScrollbar",
        "AlternativesLinkGrid_getHorizontalScrollbar", "AlternativesLinkGrid_getVerticalScrollbar"};
    for (const char *handler : handlers)
        QTest::newRow(handler) << QString::fromLatin1(handler);
}

void TestZIVWindowForm::bindings()
{
    QFETCH(QString, handler);

    ZIVWindow *window = m_windows.open();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QStringList reached;
    // The connection lives only as long as this local context object, so it ends when the test
    // function returns.
    QObject listening;
    connect(window, &ZIVWindow::handlerCalled, &listening, [&](const QString &name) { reached.append(name); });

    // Three rows of 22 pixels: the press at y 11 is in row 0, the moves pass the drag distance,
    // and the release at y 60 lands in row 2; the one drag serves three handlers.
    auto dragAlternative = [window] {
        UnifiedListbox *list = window->AlternativesListbox();
        list->addRow(QStringLiteral("a"));
        list->addRow(QStringLiteral("b"));
        list->addRow(QStringLiteral("c"));
        QWidget *viewport = list->viewport();
        QTest::mousePress(viewport, Qt::LeftButton, {}, QPoint(20, 11));
        QTest::mouseMove(viewport, QPoint(20, 30));
        QTest::mouseMove(viewport, QPoint(20, 60));
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, QPoint(20, 60));
    };
    // Clicks the tab itself, so the change comes through the tab bar as a user's would.
    auto showPage = [window](int page) {
        QTabBar *bar = window->ItemTabPanel()->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(page).center());
    };
    // A root with id 0 and one child with id 1; the grid's signals are then emitted directly with
    // that root.
    auto makeTree = [](LinkGrid *grid) {
        LinkGridNode *root = grid->createNewTree(0, QStringLiteral("Main"));
        grid->addNode(root, 1, QStringLiteral("Cost"));
        grid->updateDisplay(true);
        return root;
    };
    auto editAndReturn = [window] {
        UnifiedListbox *list = window->AlternativesListbox();
        list->addRow(QStringLiteral("a"));
        list->editCell(0, 0);
        QTest::keyClick(list->cellEditor(), Qt::Key_Return);
    };

    const std::map<QString, std::function<void()>> drivers{
        {"ItemTabPanel_Change", [&] { showPage(1); }},
        {"MatricesGrid_nodeExpansion",
         [&] { emit window->MatricesGrid()->nodeExpansion(makeTree(window->MatricesGrid())); }},
        {"MatricesGrid_nodeSelected",
         [&] { emit window->MatricesGrid()->nodeSelected(makeTree(window->MatricesGrid())); }},
        {"NotesField_LostFocus",
         [&] {
             // A synthetic focus-out reaches the field without moving the real focus elsewhere.
             QFocusEvent out(QEvent::FocusOut);
             QApplication::sendEvent(window->NotesField(), &out);
         }},
        {"NotesField_TextChange", [&] { window->NotesField()->setPlainText(QStringLiteral("note")); }},
        {"GoalField_LostFocus",
         [&] {
             QFocusEvent out(QEvent::FocusOut);
             QApplication::sendEvent(window->GoalField(), &out);
         }},
        {"GoalField_TextChange",
         [&] {
             window->GoalField()->setFocus();
             QTest::keyClicks(window->GoalField(), QStringLiteral("g"));
         }},
        {"AlternativesLinkGrid_nodeExpansion",
         [&] { emit window->AlternativesLinkGrid()->nodeExpansion(makeTree(window->AlternativesLinkGrid())); }},
        {"AlternativesLinkGrid_nodeSelected",
         [&] { emit window->AlternativesLinkGrid()->nodeSelected(makeTree(window->AlternativesLinkGrid())); }},
        {"DeleteAlternativeButton_Action",
         [&] {
             // The button starts disabled (see designValuesInForce), and a disabled button ignores
             // the click.
             window->DeleteAlternativeButton()->setEnabled(true);
             QTest::mouseClick(window->DeleteAlternativeButton(), Qt::LeftButton);
         }},
        {"AddAlternativeButton_Action", [&] { QTest::mouseClick(window->AddAlternativeButton(), Qt::LeftButton); }},
        {"AlternativesListbox_CellLostFocus",
         [&] {
             UnifiedListbox *list = window->AlternativesListbox();
             list->addRow(QStringLiteral("a"));
             list->editCell(0, 0);
             list->closeCellEditor();
         }},
        {"AlternativesListbox_CellTextChange",
         [&] {
             UnifiedListbox *list = window->AlternativesListbox();
             list->addRow(QStringLiteral("a"));
             list->editCell(0, 0);
             QTest::keyClick(list->cellEditor(), Qt::Key_B);
         }},
        {"AlternativesListbox_Change",
         [&] {
             window->AlternativesListbox()->addRow(QStringLiteral("a"));
             window->AlternativesListbox()->setListIndex(0);
         }},
        {"AlternativesListbox_CellAction", editAndReturn},
        {"AlternativesListbox_DragReorderRows", dragAlternative},
        {"AlternativesListbox_DragRow", dragAlternative},
        {"AlternativesListbox_DropObject", dragAlternative},
        {"NavigationSplitter_SplitterMoved",
         [&] {
             showPage(1);
             WindowSplitter *splitter = window->NavigationSplitter();
             // Pressing 6 pixels into the splitter and dragging to x -30 moves it left, past the
             // start of its own widget.
             QTest::mousePress(splitter, Qt::LeftButton, {}, QPoint(6, 50));
             QTest::mouseMove(splitter, QPoint(-30, 50));
             QTest::mouseRelease(splitter, Qt::LeftButton, {}, QPoint(-30, 50));
         }},
        {"DeleteButton_Action",
         [&] {
             // Enabled first for the same reason as the alternative delete button.
             window->DeleteButton()->setEnabled(true);
             QTest::mouseClick(window->DeleteButton(), Qt::LeftButton);
         }},
        {"AddButton_Action", [&] { QTest::mouseClick(window->AddButton(), Qt::LeftButton); }},
        {"ZIVGrid_MouseUp", [&] { QTest::mouseClick(window->ZIVGrid()->viewport(), Qt::LeftButton, {}, QPoint(5, 5)); }},
        {"AlternativesTableListbox_CellBackgroundPaint",
         [&] {
             ListBox *table = window->AlternativesTableListbox();
             table->addRow(QStringLiteral("a"));
             // The table starts hidden, so it is laid over the comparison grid and shown before
             // grab() forces a paint of its cells.
             table->setGeometry(window->ZIVGrid()->geometry());
             table->show();
             table->grab();
         }},
        {"AlternativesTableListbox_CellClick",
         [&] {
             ListBox *table = window->AlternativesTableListbox();
             table->addRow(QStringLiteral("a"));
             table->setGeometry(window->ZIVGrid()->geometry());
             table->show();
             QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, QPoint(10, 5));
         }},
        {"LockedCheckbox_Action", [&] { QTest::mouseClick(window->LockedCheckbox(), Qt::LeftButton); }},
        {"NumericDisplayPopup_Change", [&] { window->NumericDisplayPopup()->setCurrentIndex(2); }},
        {"SnapshotTimer_Action", [&] { window->SnapshotTimer()->start(1); }},
        {"PathPopupMenu_Change",
         [&] {
             window->PathPopupMenu()->addItems({QStringLiteral("Main"), QStringLiteral("Cost")});
             window->PathPopupMenu()->setCurrentIndex(1);
         }},
        {"MatricesGrid_getHorizontalScrollbar", [&] { window->MatricesGrid()->open(); }},
        {"MatricesGrid_getVerticalScrollbar", [&] { window->MatricesGrid()->open(); }},
        {"AlternativesLinkGrid_getHorizontalScrollbar", [&] { window->AlternativesLinkGrid()->open(); }},
        {"AlternativesLinkGrid_getVerticalScrollbar", [&] { window->AlternativesLinkGrid()->open(); }},
    };
    // at() throws std::out_of_range when a data row names a handler with no driver.
    drivers.at(handler)();
    // Retries while events are processed; on failure the message lists the handlers that were
    // reached.
    QTRY_VERIFY2(reached.contains(handler), qPrintable(reached.join(QLatin1Char(' '))));
}

void TestZIVWindowForm::openEventsRanBeforeTheDocumentWasLoaded()
{
    ZIVWindow *window = m_windows.open();
    // What the controls' Open handlers leave behind.
    QCOMPARE(window->ZIVGrid()->win(), static_cast<ZIVGridOwner *>(window));
    QVERIFY(window->AlternativesListbox()->columnEditable(0));
    // 130 is the least room each side of the splitter keeps.
    QCOMPARE(window->NavigationSplitter()->minBeforeArea(), qint64(130));
    QCOMPARE(window->NavigationSplitter()->minAfterArea(), qint64(130));
    QCOMPARE(window->NavigationSplitter()->controlsBefore(),
             (QList<QWidget *>{window->MatricesLinkLabel(), window->MatricesGrid()}));
    QCOMPARE(window->NavigationSplitter()->controlsAfter(),
             (QList<QWidget *>{window->AlternativesLinkLabel(), window->AlternativesLinkGrid()}));
    QCOMPARE(window->MatricesGrid()->horizontalScrollbar(), window->hNavigationScrollbar());
    QCOMPARE(window->MatricesGrid()->verticalScrollbar(), window->vNavigationScrollbar());
    QCOMPARE(window->AlternativesLinkGrid()->horizontalScrollbar(), window->HAlternativesLinkGridScrollbar());
    QCOMPARE(window->AlternativesLinkGrid()->verticalScrollbar(), window->VAlternativesLinkGridScrollbar());
    QVERIFY(window->vNavigationScrollbar()->verticalScroll());
    QVERIFY(!window->hNavigationScrollbar()->verticalScroll());
    QVERIFY(window->VAlternativesLinkGridScrollbar()->verticalScroll());
    QVERIFY(!window->HAlternativesLinkGridScrollbar()->verticalScroll());
}

void TestZIVWindowForm::failureAtControl_data()
{
    // Positions follow the table of controlsInCreationOrder, counted from 1: 1 TitleLabel, 2
    // ItemTabPanel, 9 VAlternativesLinkGridScrollbar, 24 ZIVGrid, 28 SnapshotTimer, 29
    // PathPopupMenu.
    QTest::addColumn<int>("failAt");
    QTest::newRow("first control") << 1;
    QTest::newRow("the tab panel") << 2;
    QTest::newRow("a scroll bar inside a tree") << 9;
    QTest::newRow("the comparison grid") << 24;
    QTest::newRow("the timer") << 28;
    QTest::newRow("the last control") << 29;
}

void TestZIVWindowForm::failureAtControl()
{
    QFETCH(int, failAt);

    // Shared so the copy of the lambda held by FormDesign and this test read and write the same
    // counters.
    auto factory = std::make_shared<FailingFactory>();
    factory->failAt = failAt;
    FormDesign::setControlFactory([factory](FormDesign::Kind kind, const FormDesign::Builder &builder) {
        return (*factory)(kind, builder);
    });
    // Top-level widgets before construction, to show afterwards that the failed window left none
    // behind.
    const QWidgetList before = QApplication::topLevelWidgets();
    QVERIFY_THROWS_EXCEPTION(NilObjectException, BaseWindow::create<ZIVWindow>(nullptr));
    // Every control made before the failing one was registered: a failure at 9 finds 8 names.
    QCOMPARE(factory->registeredAtFailure, failAt - 1);
    // Construction stops at the throw; no control after the failing one is requested.
    QCOMPARE(factory->made, failAt);
    // The half-built window is gone and nothing of it is shown.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The flush above runs pending deleteLater calls, so a window removed that way no longer
    // counts here.
    QCOMPARE(QApplication::topLevelWidgets().size(), before.size());
}

void TestZIVWindowForm::controlOfAnotherKindFailsTheConstruction()
{
    // A label where the tab panel belongs: its accessor finds the wrong kind.
    FormDesign::setControlFactory([](FormDesign::Kind kind, const FormDesign::Builder &builder) -> QObject * {
        // Only the tab panel is swapped for a label; every other control is made as designed.
        if (kind == FormDesign::Kind::TabPanel)
            return FormDesign::createControl(FormDesign::Kind::Label, builder);
        return FormDesign::createControl(kind, builder);
    });
    // The tab panel's accessor finds a QLabel and throws IllegalCastException, which ends
    // construction.
    QVERIFY_THROWS_EXCEPTION(IllegalCastException, BaseWindow::create<ZIVWindow>(nullptr));
}

void TestZIVWindowForm::treesTakeTheFocus_data()
{
    QTest::addColumn<QString>("tree");
    QTest::addColumn<bool>("byTab");
    // ring is true only for the alternatives tree.
    QTest::addColumn<bool>("ring");

    QTest::newRow("matrices tree, click") << "MatricesGrid" << false << false;
    QTest::newRow("matrices tree, Tab") << "MatricesGrid" << true << false;
    QTest::newRow("alternatives tree, click") << "AlternativesLinkGrid" << false << true;
    QTest::newRow("alternatives tree, Tab") << "AlternativesLinkGrid" << true << true;
}

// Both trees take the keyboard focus by a click and by the Tab key; only the
// alternatives tree draws a focus ring while it has it.
void TestZIVWindowForm::treesTakeTheFocus()
{
    QFETCH(QString, tree);
    QFETCH(bool, byTab);
    QFETCH(bool, ring);

    ZIVWindow *window = m_windows.open();
    window->show();
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    // Value 1 is the Navigation page, where both trees sit.
    window->ItemTabPanel()->setValue(1);
    auto *grid = qobject_cast<LinkGrid *>(window->controlByName(tree));
    QVERIFY(grid);
    LinkGrid *other = grid == window->MatricesGrid() ? window->AlternativesLinkGrid() : window->MatricesGrid();
    // Snapshot before any focus, to compare against once the tree has it and again after it loses
    // it.
    const QImage unfocused = grid->grab().toImage();

    if (byTab) {
        // Tab leads from the matrices tree to the alternatives tree, Shift+Tab
        // back.
        other->setFocus(Qt::OtherFocusReason);
        QVERIFY(other->hasFocus());
        // Tab reaches the alternatives tree from the matrices tree; the matrices tree is reached
        // from the alternatives tree by Backtab with Shift.
        const bool forward = grid == window->AlternativesLinkGrid();
        QTest::keyClick(other, forward ? Qt::Key_Tab : Qt::Key_Backtab, forward ? Qt::NoModifier : Qt::ShiftModifier);
    } else {
        // Empty space, clear of the boxes and the scroll bars.
        QTest::mouseClick(grid, Qt::LeftButton, {}, QPoint(grid->width() - 40, grid->height() - 40));
    }
    QVERIFY(grid->hasFocus());

    const QImage focused = grid->grab().toImage();
    QCOMPARE(focused != unfocused, ring);
    // The ring is looked for in the two leftmost pixel columns at mid height, where it would be
    // drawn in the palette's highlight colour.
    const QPoint edge(0, grid->height() / 2);
    const QColor highlight = grid->palette().color(QPalette::Highlight);
    QCOMPARE(focused.pixelColor(edge) == highlight, ring);
    QCOMPARE(focused.pixelColor(edge + QPoint(1, 0)) == highlight, ring);

    // Losing the focus takes the ring away.
    window->ZIVGrid()->setFocus(Qt::OtherFocusReason);
    QVERIFY(!grid->hasFocus());
    // Once the focus leaves, the tree must draw exactly as it did before it ever had it.
    QCOMPARE(grid->grab().toImage(), unfocused);
}

QTEST_MAIN(TestZIVWindowForm)
#include "tst_zivwindowform.moc"
