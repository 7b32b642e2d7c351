/*
 * Tests the document window's life cycle and layout: creation and closing, titles taken from file
 * names, the numeric display preference, the snapshot timer, registration with the window shell,
 * the navigation splitter's limits, grid scrolling on resize, the minimum size and the title-bar
 * buttons. Before each test, init installs a fresh RecordingShell through WindowShell::install, so
 * every window opened through the WindowFixture registers with it and reads its preference from
 * it. Tests set the shell's mode and failTracking fields to steer a window, then read its
 * registry. cleanup deletes the fixture first and only then uninstalls the shell. Every dialog a
 * window raises is answered by the ScriptedDialogs member.
 */
#include "linkgrid.h"
#include "linkgridnode.h"
#include "linkgridscrollbar.h"
#include "shellservices.h"
#include "snapshotmanager.h"
#include "tabpanel.h"
#include "windowshell.h"
#include "windowsplitter.h"
#include "zivdocument.h"
#include "zivgridlistbox.h"
#include "zivundomanager.h"
#include "zivutilities.h"
#include "zivutilitiesmodel.h"
#include "scripteddialogs.h"
#include "zivwindowfixture.h"

#include <QApplication>
#include <QComboBox>
#include <QScrollBar>
#include <QDir>
#include <QLabel>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTimer>

namespace {

// Records what the window asks of the application.
class RecordingShell final : public WindowShell
{
public:
    // The window is inserted before the throw, so an empty registry after a failed creation shows
    // that the failure path called releaseWindow again.
    void trackWindow(ZIVWindow *window) override
    {
        const QString key = registryKey(window->getDoc()->getFolderItem());
        // An empty key is not recorded, which is why an untitled window leaves the registry empty
        // in firstStateOfANewWindow.
        if (!key.isEmpty())
            registry.insert(key, window);
        // Throwing only after the insert lets failedRegistrationLeavesNothingBehind check the
        // cleanup of a window that is already registered.
        if (failTracking)
            throw KeyNotFoundException(QStringLiteral("the registry refused the window"));
    }
    void releaseWindow(ZIVWindow *window) override
    {
        const QString key = registryKey(window->getDoc()->getFolderItem());
        // The entry is removed only while it still points at this window, so releasing one window
        // never drops another window's entry for the same file.
        if (registry.value(key) == window)
            registry.remove(key);
    }
    // The lookup goes through the same registryKey as trackWindow; titlesFromFileNames expects
    // that key to be the file's absolute path.
    ZIVWindow *windowForFile(const QString &file) const override { return registry.value(registryKey(file)); }
    qint64 prefNumericDisplay() const override { return mode; }
    bool appQuitting() const override { return false; }
    QString fileTypeFilter(const QString &typeName) const override { return defaultFileTypeFilter(typeName); }

    QHash<QString, ZIVWindow *> registry;
    // Handed to windows as the numeric display preference; it is read when a window opens, so
    // tests set it before open().
    qint64 mode = 0;
    // Makes trackWindow throw after it has recorded the window.
    bool failTracking = false;
};

// A document file with that name and a goal, written through the model.
QString writeDocument(const QDir &dir, const QString &name, const QString &goal)
{
    // The document is saved through the model, so the file holds exactly what a ZIVDocument
    // writes; an empty return means the save failed.
    const QString path = dir.filePath(name);
    ZIVDocument doc;
    doc.goal = goal;
    doc.setFile(path);
    if (!doc.save())
        return QString();
    return path;
}

// A window whose opening fails after its construction has registered it and
// started its timer.
class FailingOpenWindow final : public ZIVWindow
{
public:
    using ZIVWindow::ZIVWindow;
    // Throwing here makes the opening fail after registration; failedOpenLeavesNothingBehind
    // checks that neither a window nor a registry entry survives.
    void changeControlFonts() override { throw NilObjectException(QStringLiteral("no fonts")); }
};

// A main matrix of eight criteria: a grid wider than the window's.
std::shared_ptr<ZIVDocument> eightCriteria()
{
    // A plain ZIVDocument without alternatives; with eight items at an 810×695 content size, the
    // grid's table is 1500 wide, wider than the grid.
    auto doc = std::make_shared<ZIVDocument>();
    ZIVMatrix &main = *doc->getMatrix(0);
    for (int i = 0; i < 8; ++i)
        main.addItem(QStringLiteral("Criterion %1").arg(i), doc->getNewID(), QString());
    return doc;
}

} // namespace

class TestZIVWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void constructsAndCloses();
    void deletedWhileAFieldHasTheFocus_data();
    void deletedWhileAFieldHasTheFocus();
    void firstStateOfANewWindow();
    void untitledNumbersCountOnTheirOwn();
    void titlesFromFileNames_data();
    void titlesFromFileNames();
    void goalReadFromTheFileLeavesTheWindowUnchanged();
    void preferredDisplayMode_data();
    void preferredDisplayMode();
    void inhibitGridDraw();
    void failedRegistrationLeavesNothingBehind();
    void failedOpenLeavesNothingBehind();
    void defaultShellKeepsItsOwnRegistry();
    void timerTakesASnapshotOnlyWhenDue();
    void timerStopsWhenTheWindowCloses();
    void splitterKeepsItsMinimumAreas();
    void navigationPageRepaintsTheTreesColours_data();
    void navigationPageRepaintsTheTreesColours();
    void resizeLeavesTheGridsScrollingAlone();
    void resizeKeepsTheTablesRightEndAtTheGridsEdge_data();
    void resizeKeepsTheTablesRightEndAtTheGridsEdge();
    void windowKeepsItsMinimumSize();
    void titleBarButtons();

private:
    // No dialog ever blocks a test: every question answers "Cancel".
    ScriptedDialogs m_dialogs;
    // init reassigns this member, so each test starts with an empty registry, mode 0 and
    // failTracking false.
    RecordingShell m_shell;
    // Created in init and deleted in cleanup, so windows opened through it belong to a single
    // test.
    WindowFixture *m_windows = nullptr;
};

void TestZIVWindow::initTestCase()
{
    // Runs once before any window is made in this test case.
    ZIVUtilities::initialize();
}

void TestZIVWindow::init()
{
    // Assigning a fresh shell clears the previous test's state and keeps the address that install
    // receives.
    m_shell = RecordingShell();
    WindowShell::install(&m_shell);
    m_windows = new WindowFixture;
}

void TestZIVWindow::cleanup()
{
    // The fixture is deleted while m_shell is still installed, so windows being torn down still
    // report to it.
    delete m_windows;
    m_windows = nullptr;
    WindowShell::install(nullptr);
}

void TestZIVWindow::constructsAndCloses()
{
    // A null document makes the window start untitled; the QPointer clears when the window is
    // deleted.
    QPointer<ZIVWindow> window = BaseWindow::create<ZIVWindow>(nullptr);
    QVERIFY(window);
    QVERIFY(window->hasOpened());
    QVERIFY(window->isVisible());
    QVERIFY(window->close());
    // Deletion happens only once events are processed, so the check polls rather than testing
    // straight after close().
    QTRY_VERIFY(window.isNull());
}

void TestZIVWindow::deletedWhileAFieldHasTheFocus_data()
{
    QTest::addColumn<QString>("field");
    QTest::newRow("goal") << "goal";
    QTest::newRow("notes") << "notes";
}

// A window deleted while shown takes its focused field down with it: the
// field's loss of the focus must not reach the half-destroyed window.
void TestZIVWindow::deletedWhileAFieldHasTheFocus()
{
    QFETCH(QString, field);
    // BRV_TEST_DATA_DIR is a build macro that points at the test data folder.
    auto doc = std::make_shared<ZIVDocument>(QStringLiteral(BRV_TEST_DATA_DIR "/smalldocument.brvd"));
    QVERIFY(doc->load());
    QPointer<ZIVWindow> window = BaseWindow::create<ZIVWindow>(doc);
    QVERIFY(window);
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    if (field == QLatin1String("notes")) {
        // The notes field belongs to the selected row and sits on tab page 2, so a row is selected
        // and that page is shown before the field can take the focus; the goal field needs
        // neither.
        window->selectRow(1);
        window->ItemTabPanel()->setValue(2);
    }
    QTextEdit *edit = field == QLatin1String("notes") ? window->NotesField() : window->GoalField();
    edit->setFocus();
    QTRY_VERIFY(edit->hasFocus());
    QTest::keyClicks(edit, QStringLiteral("typed"));
    // The window is deleted while the field has the focus and typed text; the test passes if
    // nothing crashes and the QPointer clears.
    delete window.data();
    QVERIFY(window.isNull());
}

void TestZIVWindow::firstStateOfANewWindow()
{
    ZIVWindow *window = m_windows->open();
    QVERIFY(window->documentTitle().startsWith(QStringLiteral("Untitled ")));
    QVERIFY(!window->isWindowModified());
    QVERIFY(!window->isSnapshot());
    QCOMPARE(window->TitleField()->text(), QStringLiteral("Main"));

    const QList<Snapshot> &snapshots = window->snapshotManager().getSnapshots();
    QCOMPARE(snapshots.size(), 1);
    // The single snapshot equals a default document's XML, so opening stores the starting state
    // exactly once.
    QCOMPARE(snapshots.first().data(), ZIVDocument().getXMLData().toUtf8());
    QVERIFY(!window->undo().isUndoable());
    QVERIFY(!window->undo().isRedoable());

    QTimer *timer = window->SnapshotTimer();
    QVERIFY(timer->isActive());
    // The timer repeats every 300000 milliseconds rather than firing once.
    QCOMPARE(timer->interval(), 300000);
    QVERIFY(!timer->isSingleShot());

    QVERIFY(window->numericDisplayNormal());
    QVERIFY(!window->numericDisplayPercentage());
    QCOMPARE(window->currentMatrix(), window->getDoc()->getMatrix(0));
    QCOMPARE(window->targetListbox(), static_cast<ListBox *>(window->ZIVGrid()));
    QCOMPARE(window->itemPanelHeight(), qint64(243));
    // An untitled window has no file and so is not registered.
    QVERIFY(m_shell.registry.isEmpty());
    // The outer height is the 695 content height plus the content widget's vertical offset inside
    // the window.
    QCOMPARE(window->size(), QSize(810, 695 + window->contentWidget()->y()));
}

void TestZIVWindow::untitledNumbersCountOnTheirOwn()
{
    ZIVWindow *first = m_windows->open();
    // mid(9) skips the nine characters of "Untitled ", so "Untitled 4" gives 4.
    const int number = first->documentTitle().mid(9).toInt();
    QVERIFY(number > 0);
    first->close();
    ZIVWindow *second = m_windows->open();
    // Closing the first window does not give its number back: the next window takes the next one.
    QCOMPARE(second->documentTitle(), QStringLiteral("Untitled %1").arg(number + 1));
    // Another user of the untitled counter takes a number of its own.
    const QString taken = ZIVUtilities::getUntitledNumber();
    // getUntitledNumber hands out the next number and uses it up, so the third window gets number
    // + 3.
    QCOMPARE(taken, QString::number(number + 2));
    QCOMPARE(m_windows->open()->documentTitle(), QStringLiteral("Untitled %1").arg(number + 3));
}

void TestZIVWindow::titlesFromFileNames_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("title");

    // Only the final ".brvd" is dropped: "my.plan.brvd" keeps its inner dot, a name without the
    // suffix stays as it is, and ".brvd" alone leaves an empty title.
    QTest::newRow("Plan.brvd") << QStringLiteral("Plan.brvd") << QStringLiteral("Plan");
    QTest::newRow("my.plan.brvd") << QStringLiteral("my.plan.brvd") << QStringLiteral("my.plan");
    QTest::newRow("Plan") << QStringLiteral("Plan") << QStringLiteral("Plan");
    QTest::newRow(".brvd") << QStringLiteral(".brvd") << QString();
}

void TestZIVWindow::titlesFromFileNames()
{
    QFETCH(QString, fileName);
    QFETCH(QString, title);

    QTemporaryDir dir;
    const QString path = writeDocument(QDir(dir.path()), fileName, QString());
    QVERIFY(!path.isEmpty());
    ZIVWindow *window = m_windows->open(std::make_shared<ZIVDocument>(path));
    QCOMPARE(window->documentTitle(), title);
    QVERIFY(!window->isWindowModified());
    // Opening a titled document registers its window under the file's absolute path.
    QCOMPARE(m_shell.registry.value(QFileInfo(path).absoluteFilePath()), window);
    QCOMPARE(m_shell.windowForFile(path), window);

    QVERIFY(window->close());
    // Closing the window removes its registry entry.
    QVERIFY(m_shell.registry.isEmpty());
}

void TestZIVWindow::goalReadFromTheFileLeavesTheWindowUnchanged()
{
    QTemporaryDir dir;
    const QString path = writeDocument(QDir(dir.path()), QStringLiteral("Goal.brvd"), QStringLiteral("Pick a car"));
    ZIVWindow *window = m_windows->open(std::make_shared<ZIVDocument>(path));
    QCOMPARE(window->GoalField()->toPlainText(), QStringLiteral("Pick a car"));
    QVERIFY(!window->isWindowModified());
    QCOMPARE(window->snapshotManager().getSnapshots().size(), 1);
    // Putting the loaded goal into the goal field neither marks the window changed nor stores a
    // second snapshot.
    QCOMPARE(window->snapshotManager().getSnapshots().first().data(), window->getDoc()->getXMLData().toUtf8());
}

void TestZIVWindow::preferredDisplayMode_data()
{
    QTest::addColumn<qint64>("preference");
    QTest::addColumn<int>("shown");
    QTest::addColumn<bool>("normal");
    QTest::addColumn<bool>("percentage");

    // Preferences 0 to 3 select the popup entry with the same index; normal is true for 0 and 1,
    // percentage for 1 and 3; values outside that range, such as 4 and -1, fall back to entry 0.
    QTest::newRow("0") << qint64(0) << 0 << true << false;
    QTest::newRow("1") << qint64(1) << 1 << true << true;
    QTest::newRow("2") << qint64(2) << 2 << false << false;
    QTest::newRow("3") << qint64(3) << 3 << false << true;
    QTest::newRow("4 shows Normal") << qint64(4) << 0 << true << false;
    QTest::newRow("-1 shows Normal") << qint64(-1) << 0 << true << false;
}

void TestZIVWindow::preferredDisplayMode()
{
    QFETCH(qint64, preference);
    QFETCH(int, shown);
    QFETCH(bool, normal);
    QFETCH(bool, percentage);

    // The preference is read when the window opens, so it is set first.
    m_shell.mode = preference;
    ZIVWindow *window = m_windows->open();
    QCOMPARE(window->NumericDisplayPopup()->currentIndex(), shown);
    QCOMPARE(window->numericDisplayNormal(), normal);
    QCOMPARE(window->numericDisplayPercentage(), percentage);
    // A later change of the preference leaves an open window alone.
    m_shell.mode = 2;
    QCOMPARE(window->NumericDisplayPopup()->currentIndex(), shown);
}

void TestZIVWindow::inhibitGridDraw()
{
    ZIVWindow *window = m_windows->open();
    QVERIFY(!window->inhibitGridDraw());
    window->setInhibitGridDraw(true);
    QVERIFY(window->inhibitGridDraw());
    // Neither tree redraws its picture while inhibited.
    LinkGrid *tree = window->MatricesGrid();
    const QImage before = tree->getDisplay();
    // A new tree makes a real redraw change the picture, so an unchanged image shows that the
    // forced update was held back.
    tree->createNewTree(99, QStringLiteral("Extra"));
    tree->updateDisplay(true);
    QCOMPARE(tree->getDisplay(), before);
    window->setInhibitGridDraw(false);
    // Once the inhibition is lifted, the same forced update paints the new tree.
    tree->updateDisplay(true);
    QVERIFY(tree->getDisplay() != before);
}

void TestZIVWindow::failedRegistrationLeavesNothingBehind()
{
    QTemporaryDir dir;
    const QString path = writeDocument(QDir(dir.path()), QStringLiteral("Plan.brvd"), QString());
    m_shell.failTracking = true;
    // The top-level widgets are counted before creation so the check can show that none is left
    // behind.
    const QWidgetList before = QApplication::topLevelWidgets();
    QVERIFY_THROWS_EXCEPTION(KeyNotFoundException,
                             BaseWindow::create<ZIVWindow>(std::make_shared<ZIVDocument>(path)));
    QVERIFY(m_shell.registry.isEmpty());
    // Deferred deletions are flushed so that a window scheduled for deletion is really gone before
    // the widgets are counted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(QApplication::topLevelWidgets().size(), before.size());
    for (QWidget *widget : QApplication::topLevelWidgets())
        QVERIFY(!qobject_cast<ZIVWindow *>(widget));
}

void TestZIVWindow::failedOpenLeavesNothingBehind()
{
    QTemporaryDir dir;
    const QString path = writeDocument(QDir(dir.path()), QStringLiteral("Plan.brvd"), QString());
    QVERIFY_THROWS_EXCEPTION(NilObjectException,
                             BaseWindow::create<FailingOpenWindow>(std::make_shared<ZIVDocument>(path)));
    QVERIFY(m_shell.registry.isEmpty());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (QWidget *widget : QApplication::topLevelWidgets())
        QVERIFY(!qobject_cast<ZIVWindow *>(widget));
}

void TestZIVWindow::defaultShellKeepsItsOwnRegistry()
{
    // With no shell installed, WindowShell::instance() yields the default shell, whose registry is
    // its own and not m_shell's.
    WindowShell::install(nullptr);
    WindowShell &shell = WindowShell::instance();
    QCOMPARE(shell.prefNumericDisplay(), qint64(0));
    QVERIFY(!shell.appQuitting());
    // Known type names map to a filter with their suffix; an unknown name gives an empty filter.
    QCOMPARE(shell.fileTypeFilter(QStringLiteral("ZIV")), QStringLiteral("ZIV (*.brvd)"));
    QCOMPARE(shell.fileTypeFilter(QStringLiteral("TAB")), QStringLiteral("TAB (*.tab)"));
    QVERIFY(shell.fileTypeFilter(QStringLiteral("PDF")).isEmpty());

    QTemporaryDir dir;
    const QString path = writeDocument(QDir(dir.path()), QStringLiteral("Plan.brvd"), QString());
    QPointer<ZIVWindow> window = m_windows->open(std::make_shared<ZIVDocument>(path));
    // The "./" spelling finds the same window, so the default shell normalises paths before
    // looking them up.
    QCOMPARE(shell.windowForFile(QDir(dir.path()).filePath(QStringLiteral("./Plan.brvd"))), window.data());
    QVERIFY(!shell.windowForFile(QString()));
    QVERIFY(window->close());
    QTRY_VERIFY(window.isNull());
    QVERIFY(!shell.windowForFile(path));
    // Puts m_shell back so the fixture's teardown in cleanup reports to it.
    WindowShell::install(&m_shell);
}

void TestZIVWindow::timerTakesASnapshotOnlyWhenDue()
{
    ZIVWindow *window = m_windows->open();
    QTimer *timer = window->SnapshotTimer();
    const SnapshotManager &snapshots = window->snapshotManager();

    // A firing with no change stores nothing.
    window->SnapshotTimer_Action(timer);
    QCOMPARE(snapshots.getSnapshots().size(), 1);

    // A change whose text equals the newest snapshot stores nothing new but
    // is no longer due.
    window->setDirtyState(true);
    QVERIFY(window->saveSnapshot());
    window->SnapshotTimer_Action(timer);
    QCOMPARE(snapshots.getSnapshots().size(), 1);
    QVERIFY(!window->saveSnapshot());

    // One real change, several firings: one snapshot.
    window->getDoc()->goal = QStringLiteral("Choose a house");
    window->setDirtyState(true);
    // Three firings after one change add one snapshot: after the first firing the document is no
    // longer due.
    window->SnapshotTimer_Action(timer);
    window->SnapshotTimer_Action(timer);
    window->SnapshotTimer_Action(timer);
    QCOMPARE(snapshots.getSnapshots().size(), 2);
    // The newest snapshot comes first in the list.
    QCOMPARE(snapshots.getSnapshots().first().data(), window->getDoc()->getXMLData().toUtf8());
}

void TestZIVWindow::timerStopsWhenTheWindowCloses()
{
    QPointer<ZIVWindow> window = m_windows->open();
    QPointer<QTimer> timer = window->SnapshotTimer();
    window->getDoc()->goal = QStringLiteral("changed");
    window->setDirtyState(true);
    // With a 1 ms interval the timer would fire almost at once if it outlived the window; clearing
    // the modified mark lets close() succeed without a save question.
    timer->setInterval(1);
    window->setWindowModified(false);
    QVERIFY(window->close());
    QTRY_VERIFY(window.isNull());
    // The timer goes with the window that owns it.
    QVERIFY(timer.isNull());
}

void TestZIVWindow::splitterKeepsItsMinimumAreas()
{
    ZIVWindow *window = m_windows->open();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    // Page 1 of the item tab panel shows the navigation trees and the splitter between them.
    window->ItemTabPanel()->setValue(1);
    WindowSplitter *splitter = window->NavigationSplitter();
    QStringList reached;
    QObject listening;
    // The receiver object bounds the connection's life to this test.
    connect(window, &ZIVWindow::handlerCalled, &listening, [&](const QString &name) { reached.append(name); });

    const QRect matrices = window->controlRect(window->MatricesGrid());
    const QRect label = window->controlRect(window->MatricesLinkLabel());
    const QRect alternatives = window->controlRect(window->AlternativesLinkGrid());
    // Far to the left: the matrices side keeps 130 pixels.
    QTest::mousePress(splitter, Qt::LeftButton, {}, QPoint(6, 40));
    QTest::mouseMove(splitter, QPoint(-600, 40));
    QTest::mouseRelease(splitter, Qt::LeftButton, {}, QPoint(-600, 40));
    // The drag stops where the matrices side keeps 130 pixels from the grid's left edge.
    QCOMPARE(window->controlRect(splitter).left(), matrices.left() + 130);
    // The matrices grid ends 2 pixels left of the splitter, and the alternatives grid starts 3
    // pixels right of it and keeps its right edge.
    QCOMPARE(window->controlRect(window->MatricesGrid()).right(), window->controlRect(splitter).left() - 2);
    // The label goes with its tree.
    QCOMPARE(window->controlRect(window->MatricesLinkLabel()).right() - label.right(),
             window->controlRect(window->MatricesGrid()).right() - matrices.right());
    QCOMPARE(window->controlRect(window->AlternativesLinkGrid()).left(), window->controlRect(splitter).right() + 3);
    QCOMPARE(window->controlRect(window->AlternativesLinkGrid()).right(), alternatives.right());
    // One drag calls the moved handler exactly once.
    QCOMPARE(reached, QStringList{QStringLiteral("NavigationSplitter_SplitterMoved")});

    // A tree that fits its wide side shows no horizontal scroll bar.
    LinkGrid *tree = window->AlternativesLinkGrid();
    // Each of three level-one nodes gets one child, with negative IDs; after expandAll the tree
    // still fits the wide side.
    LinkGridNode *root = tree->createNewTree(-1, QStringLiteral("Alternatives"));
    for (int i = 0; i < 3; ++i)
        tree->addNode(tree->addNode(root, -10 - i, QStringLiteral("Level one")), -20 - i, QStringLiteral("Two"));
    tree->expandAll();
    QVERIFY(!window->HAlternativesLinkGridScrollbar()->isVisibleTo(tree));

    // Far to the right: the alternatives side keeps 130 pixels, and the moved
    // handler lays the tree out for its new width, which now needs the bar.
    QTest::mousePress(splitter, Qt::LeftButton, {}, QPoint(6, 40));
    QTest::mouseMove(splitter, QPoint(900, 40));
    QTest::mouseRelease(splitter, Qt::LeftButton, {}, QPoint(900, 40));
    // Dragged far right, the splitter stops 130 pixels short of the alternatives grid's original
    // right edge.
    QCOMPARE(window->controlRect(splitter).right() + 1, alternatives.right() + 1 - 130);
    QCOMPARE(window->controlRect(window->AlternativesLinkGrid()).width(),
             window->controlRect(window->AlternativesLinkLabel()).width());
    // The second drag makes the second handler call, and the narrower tree now needs its
    // horizontal bar.
    QCOMPARE(reached.size(), 2);
    QVERIFY(window->HAlternativesLinkGridScrollbar()->isVisibleTo(tree));
}

void TestZIVWindow::navigationPageRepaintsTheTreesColours_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<bool>("repainted");

    // Only the navigation page repaints the trees' colours; the notes page leaves the root's fill
    // colour as it was.
    QTest::newRow("Navigation") << 1 << true;
    QTest::newRow("Notes") << 2 << false;
}

void TestZIVWindow::navigationPageRepaintsTheTreesColours()
{
    QFETCH(int, page);
    QFETCH(bool, repainted);

    ZIVWindow *window = m_windows->open();
    LinkGridNode *root = window->MatricesGrid()->getRoot(0);
    const QColor before = root->getFillColor();
    // Locked behind the trees' back: only a repaint of the colours shows it.
    window->getDoc()->getMatrix(0)->setLocked(true);
    window->ItemTabPanel()->setValue(page);
    QCOMPARE(root->getFillColor() != before, repainted);
}

void TestZIVWindow::resizeLeavesTheGridsScrollingAlone()
{
    // A grid scrolled to the right within its table stays where it is when
    // the window grows a little (the list box would read "leave it" as 0).
    ZIVWindow *window = m_windows->open(eightCriteria());
    WindowFixture::resizeContent(window, 810, 695);
    // Eight criteria at this size give a table 1500 wide.
    QCOMPARE(window->gridTableWidth(), qint64(1500));
    ZIVGridListbox *grid = window->ZIVGrid();
    grid->setScrollPositionX(300);
    QCOMPARE(grid->scrollPositionX(), 300);
    WindowFixture::resizeContent(window, 850, 695);
    // After the window grows by 40 pixels, the grid stays scrolled at 300.
    QCOMPARE(grid->scrollPositionX(), 300);
}

void TestZIVWindow::resizeKeepsTheTablesRightEndAtTheGridsEdge_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("atEdge");

    // Wider, taller and shorter windows bring the table's right end back to the grid's edge; a
    // narrower window keeps the old scroll position.
    QTest::newRow("wider") << QSize(1010, 695) << true;
    QTest::newRow("taller") << QSize(810, 795) << true;
    QTest::newRow("shorter") << QSize(810, 640) << true;
    // Narrower, the table reaches past the grid: the scrolling stays.
    QTest::newRow("narrower") << QSize(700, 695) << false;
}

// A grid scrolled fully to the right, with a vertical scroll bar of its own:
// after a resize the table's right end meets the grid's right edge, where
// the table ends inside its frame and beside the scroll bar.
void TestZIVWindow::resizeKeepsTheTablesRightEndAtTheGridsEdge()
{
    QFETCH(QSize, size);
    QFETCH(bool, atEdge);
    auto doc = std::make_shared<ZIVDocument>();
    // Twenty criteria give enough rows for the grid's own vertical scroll bar.
    for (int i = 0; i < 20; ++i)
        doc->getMatrix(0)->addItem(QStringLiteral("Criterion %1").arg(i), doc->getNewID(), QString());
    ZIVWindow *window = m_windows->open(doc);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    WindowFixture::resizeContent(window, 810, 695);
    ZIVGridListbox *grid = window->ZIVGrid();
    QVERIFY(grid->verticalScrollBar()->isVisible());
    const int last = grid->columnCount() - 1;
    // The right end of the last column, in viewport coordinates.
    auto rightEnd = [grid, last] { return grid->columnViewportPosition(last) + grid->columnWidth(last); };
    // Scrolled to the maximum, the table's end meets the viewport's right edge.
    grid->setScrollPositionX(grid->horizontalScrollBar()->maximum());
    QCOMPARE(rightEnd(), grid->viewport()->width());
    const int scrolled = grid->scrollPositionX();

    WindowFixture::resizeContent(window, size.width(), size.height());
    // The resize once more when the size has settled.
    QTest::qWait(300);
    // The viewport, both frames and the vertical bar together fill the grid's rectangle in the
    // window.
    QCOMPARE(grid->viewport()->width() + 2 * grid->frameWidth() + grid->verticalScrollBar()->width(),
             window->controlRect(grid).width());
    if (atEdge) {
        QCOMPARE(rightEnd(), grid->viewport()->width());
        // Fully scrolled means the table width minus the viewport width: a table 1500 wide in a
        // 700-wide viewport scrolls to 800.
        QCOMPARE(grid->scrollPositionX(), int(window->gridTableWidth()) - grid->viewport()->width());
    } else {
        // A narrower grid keeps the earlier position, and the table then reaches past the
        // viewport.
        QCOMPARE(grid->scrollPositionX(), scrolled);
        QVERIFY(rightEnd() > grid->viewport()->width());
    }
}

void TestZIVWindow::windowKeepsItsMinimumSize()
{
    ZIVWindow *window = m_windows->open();
    // Asking for 300×200 still leaves the content at its minimum of 646×600.
    window->resize(300, 200);
    QCoreApplication::processEvents();
    QCOMPARE(window->contentWidget()->size(), QSize(646, 600));
}

// Close, minimise and maximise, and no full-screen button.
void TestZIVWindow::titleBarButtons()
{
    ZIVWindow *window = m_windows->open();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    const Qt::WindowFlags flags = window->windowFlags();
    // The masked type is a plain window, not a dialog or tool window.
    QCOMPARE(flags & Qt::WindowType_Mask, Qt::Window);
    QVERIFY(flags.testFlag(Qt::WindowTitleHint));
    QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(flags.testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(flags.testFlag(Qt::WindowMaximizeButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowFullscreenButtonHint));
    QVERIFY(!window->isFullScreen());
}

QTEST_MAIN(TestZIVWindow)
#include "tst_zivwindow.moc"
