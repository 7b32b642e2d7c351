/*
 * Drives the snapshot sheet through its widgets and checks what it lists and what it opens. Its
 * snapshots come from a SnapshotManager that records one Plan document three times, changing only
 * the goal to first, second and third. Each snapshot is then told apart by parsing its data and
 * reading the goal back. Tests that open a document find the new window by comparing the set of
 * top-level ZIVWindow widgets before and after the action. cleanup deletes every such window, so
 * each test starts with none.
 */
#include "scripteddialogs.h"
#include "snapshotmanager.h"
#include "snapshotwindow.h"
#include "tst_editingfixture.h"

#include <QApplication>
#include <QPushButton>
#include <QtTest>

#include <set>

using namespace EditingFixture;

// QTest runs each private slot as one test case, calls cleanup after each one, and calls
// initTestCase once before the first.
class TestSnapshotWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void emptyListHasOpenDisabled();
    void rowsStandNewestFirst();
    void selectionEnablesOpen();
    void oddRowsAreStriped();
    void doubleClickOpensWindowFromSnapshot();
    void doubleClickBelowRowsOpensNothing();
    void openButtonOpensSelectedSnapshot();
    void returnPressesClose();
    void showWithinIsModalToParent();
};

namespace {

// The document windows that stand now.
std::set<ZIVWindow *> documentWindows()
{
    // qobject_cast skips the sheet and any other top-level widget that is not a ZIVWindow. A set
    // makes the before-and-after comparison independent of the order in which widgets are listed.
    std::set<ZIVWindow *> windows;
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (auto *window = qobject_cast<ZIVWindow *>(widget))
            windows.insert(window);
    return windows;
}

// The one document window that was not there before.
ZIVWindow *newWindow(const std::set<ZIVWindow *> &before)
{
    ZIVWindow *found = nullptr;
    for (ZIVWindow *window : documentWindows()) {
        if (before.count(window))
            continue;
        // A second new window gives null, just as no new window does, so opening one window too
        // many fails at QVERIFY(opened) instead of checking the wrong window.
        if (found)
            return nullptr;
        found = window;
    }
    return found;
}

// Three snapshots of a growing document, newest first.
QList<Snapshot> threeSnapshots()
{
    SnapshotManager manager;
    Plan plan;
    // The same document is recorded three times with only the goal changed, so the goal is what
    // identifies each snapshot. rowsStandNewestFirst relies on front() being the one whose goal is
    // third.
    for (const char *goal : {"first", "second", "third"}) {
        plan.doc->goal = QString::fromLatin1(goal);
        manager.addSnapshot(plan.doc->getXMLData());
    }
    return manager.getSnapshots();
}

QString goalOf(const Snapshot &snapshot)
{
    // Parses the raw snapshot data, read as UTF-8, into a fresh document only to read its goal.
    ZIVDocument doc;
    doc.parseData(QString::fromUtf8(snapshot.data()));
    return doc.goal;
}

} // namespace

void TestSnapshotWindow::initTestCase()
{
    // Called once before any test, so every test below finds the utilities initialized.
    ZIVUtilities::initialize();
}

// Windows opened from the list belong to nobody; each test closes its own.
void TestSnapshotWindow::cleanup()
{
    // Deleting at once, rather than closing, keeps these windows out of the next test's before
    // set.
    for (ZIVWindow *window : documentWindows())
        delete window;
}

void TestSnapshotWindow::emptyListHasOpenDisabled()
{
    // With no snapshots there are zero rows and nothing to open, yet Close must still hide the
    // shown sheet.
    SnapshotWindow sheet(QStringLiteral("Plan"), {});
    QCOMPARE(sheet.windowTitle(), QStringLiteral("Snapshots"));
    QCOMPARE(sheet.SnapshotListbox()->rowCount(), 0);
    QVERIFY(!sheet.OpenButton()->isEnabled());
    sheet.show();
    QVERIFY(QTest::qWaitForWindowExposed(&sheet));
    QTest::mouseClick(sheet.CloseButton(), Qt::LeftButton);
    QVERIFY(!sheet.isVisible());
}

void TestSnapshotWindow::rowsStandNewestFirst()
{
    // Row 0 must hold the newest snapshot (goal third) and row 2 the oldest. Columns 0 and 1 carry
    // the date and time that getDateTime reports, and the line under a row is thin dotted.
    const QList<Snapshot> snapshots = threeSnapshots();
    SnapshotWindow sheet(QStringLiteral("Plan"), snapshots);
    UnifiedListbox *list = sheet.SnapshotListbox();
    QCOMPARE(list->rowCount(), 3);
    QCOMPARE(goalOf(list->rowTag(0).value<Snapshot>()), QStringLiteral("third"));
    QCOMPARE(goalOf(list->rowTag(2).value<Snapshot>()), QStringLiteral("first"));
    QString date;
    QString time;
    snapshots.front().getDateTime(date, time);
    QCOMPARE(list->cellText(0, 0), date);
    QCOMPARE(list->cellText(0, 1), time);
    QCOMPARE(list->cellBorder(1, 1, Qt::BottomEdge), int(ListBox::BorderThinDotted));
}

void TestSnapshotWindow::selectionEnablesOpen()
{
    SnapshotWindow sheet(QStringLiteral("Plan"), threeSnapshots());
    UnifiedListbox *list = sheet.SnapshotListbox();
    // Open follows the selection: selecting row 1 enables it, and index -1 clears the selection
    // and disables it again.
    list->setListIndex(1);
    QVERIFY(sheet.OpenButton()->isEnabled());
    list->setListIndex(-1);
    QVERIFY(!sheet.OpenButton()->isEnabled());
}

// Every second row is shaded unless it is the selected one.
void TestSnapshotWindow::oddRowsAreStriped()
{
    SnapshotWindow sheet(QStringLiteral("Plan"), threeSnapshots());
    sheet.show();
    QVERIFY(QTest::qWaitForWindowExposed(&sheet));
    UnifiedListbox *list = sheet.SnapshotListbox();
    // Grabs the viewport on each call, so the colour reflects the current selection. Sampling 5
    // pixels in from the corner of the cell in column 1 keeps clear of its border.
    auto colourOf = [list](int row) {
        const QImage image = list->viewport()->grab().toImage();
        return image.pixelColor(list->columnViewportPosition(1) + 5, list->rowViewportPosition(row) + 5);
    };
    // Of three rows only row 1 is striped; once it is selected, the selection colour is drawn
    // instead of the stripe.
    QCOMPARE(colourOf(1), SnapshotWindow::stripeColor());
    QVERIFY(colourOf(0) != SnapshotWindow::stripeColor());
    QVERIFY(colourOf(2) != SnapshotWindow::stripeColor());
    list->setListIndex(1);
    QCOMPARE(colourOf(1), UnifiedListbox::selectionColor());
}

// A double click opens a new window filled from that snapshot, marked
// changed, titled after the parent, proposing "Untitled.brvd"; the sheet
// closes and the parent keeps its document.
void TestSnapshotWindow::doubleClickOpensWindowFromSnapshot()
{
    Plan plan;
    const auto parent = openWindow(plan.doc);
    const QString parentText = fileText(*parent);
    const QList<Snapshot> snapshots = threeSnapshots();
    SnapshotWindow sheet(QStringLiteral("Plan"), snapshots, parent.get());
    sheet.show();
    QVERIFY(QTest::qWaitForWindowExposed(&sheet));
    const auto before = documentWindows();

    UnifiedListbox *list = sheet.SnapshotListbox();
    // A point 5 pixels inside row 1, column 0 hits the second snapshot, whose goal is second.
    const QPoint second(list->columnViewportPosition(0) + 5, list->rowViewportPosition(1) + 5);
    // A double click arrives after the first click of the pair.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, second);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, second);

    // Exactly one window must be new; the parent was already in the before set.
    ZIVWindow *opened = newWindow(before);
    QVERIFY(opened);
    QVERIFY(!sheet.isVisible());
    QVERIFY(opened->isVisible());
    QCOMPARE(opened->getDoc()->goal, QStringLiteral("second"));
    QVERIFY(opened->isWindowModified());
    QVERIFY(opened->documentTitle().startsWith(QStringLiteral("<Plan - ")));
    // The parent's file text must be unchanged, so the snapshot went into a new document rather
    // than into the parent's.
    QCOMPARE(fileText(*parent), parentText);

    // The scripted dialogs record the Save As request, and their last SaveAs call carries the name
    // offered to the user.
    ScriptedDialogs dialogs;
    opened->saveFileAs();
    QCOMPARE(dialogs.last(ScriptedDialogs::Kind::SaveAs).proposedName, QStringLiteral("Untitled.brvd"));
}

void TestSnapshotWindow::doubleClickBelowRowsOpensNothing()
{
    SnapshotWindow sheet(QStringLiteral("Plan"), threeSnapshots());
    sheet.show();
    QVERIFY(QTest::qWaitForWindowExposed(&sheet));
    const auto before = documentWindows();
    UnifiedListbox *list = sheet.SnapshotListbox();
    // Five pixels above the viewport's bottom is taken to lie below the three rows, so the double
    // click hits no row: no window opens and the sheet stays up.
    const QPoint below(10, list->viewport()->height() - 5);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, below);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, below);
    QCOMPARE(documentWindows(), before);
    QVERIFY(sheet.isVisible());
}

void TestSnapshotWindow::openButtonOpensSelectedSnapshot()
{
    SnapshotWindow sheet(QStringLiteral("Plan"), threeSnapshots());
    sheet.show();
    QVERIFY(QTest::qWaitForWindowExposed(&sheet));
    const auto before = documentWindows();
    // Index 2 is the oldest snapshot, whose goal is first; the Open button opens it and hides the
    // sheet.
    sheet.SnapshotListbox()->setListIndex(2);
    QTest::mouseClick(sheet.OpenButton(), Qt::LeftButton);
    ZIVWindow *opened = newWindow(before);
    QVERIFY(opened);
    QCOMPARE(opened->getDoc()->goal, QStringLiteral("first"));
    QVERIFY(!sheet.isVisible());
}

void TestSnapshotWindow::returnPressesClose()
{
    SnapshotWindow sheet(QStringLiteral("Plan"), threeSnapshots());
    sheet.show();
    QVERIFY(QTest::qWaitForWindowExposed(&sheet));
    sheet.SnapshotListbox()->setFocus();
    const auto before = documentWindows();
    // Return sent to the focused list acts as Close: the sheet hides and no window opens, with no
    // row selected.
    QTest::keyClick(sheet.SnapshotListbox(), Qt::Key_Return);
    QVERIFY(!sheet.isVisible());
    QCOMPARE(documentWindows(), before);
}

void TestSnapshotWindow::showWithinIsModalToParent()
{
    // The list comes from the parent's own snapshot manager and must hold exactly one snapshot.
    const auto parent = openWindow();
    // showWithin creates the sheet itself, so a QPointer tracks it; the sheet must be window-modal
    // and parented to the document window.
    QPointer<SnapshotWindow> sheet =
        SnapshotWindow::showWithin(parent.get(), QStringLiteral("Plan"), parent->snapshotManager().getSnapshots());
    QVERIFY(sheet);
    QVERIFY(sheet->isVisible());
    QCOMPARE(sheet->windowModality(), Qt::WindowModal);
    QCOMPARE(sheet->parentWidget(), parent.get());
    QCOMPARE(sheet->SnapshotListbox()->rowCount(), 1);
    // The close handler is called directly; QTRY_VERIFY then turns the event loop until the sheet
    // is destroyed and the QPointer becomes null.
    sheet->CloseButton_Action(sheet->CloseButton());
    QTRY_VERIFY(!sheet);
}

QTEST_MAIN(TestSnapshotWindow)
#include "tst_snapshotwindow.moc"
