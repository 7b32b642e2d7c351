/*
 * Qt Test cases that open a ZIVWindow on a fixture document, usually a fresh Plan, and check how
 * typing, Save, Save As, snapshots, demo data and damaged files change the document, the window's
 * modified flag, its title and the WindowShell registry of open files. ScriptedDialogs objects
 * record each error, choice and Save As call the window makes and answer with replies queued
 * beforehand, so no dialog waits for a user. Saved files go into m_dir, which initTestCase checks
 * before any test writes there. Each test builds its own Plan and windows, so no document state
 * passes from one test to the next.
 */
#include "errors.h"
#include "linkgrid.h"
#include "linkgridnode.h"
#include "nonrootuser.h"
#include "scripteddialogs.h"
#include "snapshotmanager.h"
#include "testfiles.h"
#include "tst_editingfixture.h"
#include "windowshell.h"

#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QtTest>

using namespace EditingFixture;

// QTEST_MAIN runs each private slot in the order declared; a slot ending in _data supplies the
// rows for the slot of the same name, which then runs once per row.
class TestZIVWindowDocument : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void goalTypingMarksChanged();
    void selectingRowShowsNotesUnchanged();
    void notesReachMatrixOnNextGridClick();
    void lockedNotesAreReadOnly();
    void storeNotesOutsideRows_data();
    void storeNotesOutsideRows();
    void saveWritesNotesBeingTyped();
    void saveKeepsSnapshotDue();
    void saveFailureKeepsWindowChanged();
    void saveInFolderThatTakesNoNewFile();
    void dirtyFlagChangesOnce();
    void saveAsTitlesAfterFileName();
    void saveAsCancelledChangesNothing();
    void saveAsMovesRegistryEntry();
    void saveAsFailureRestoresFileTitleAndEntry();
    void saveAsOntoFileOfAnotherWindowRefuses();
    void saveAsProposals();
    void nextWindowNumberAcrossWindows();
    void initializeSnapshot_data();
    void initializeSnapshot();
    void createDemoDataReplacesDocument();
    void damagedFilesOpenForEditing_data();
    void damagedFilesOpenForEditing();

private:
    // A temporary folder shared by every test for the files they save; its files go when it is
    // destroyed with the test object.
    QTemporaryDir m_dir;
};

namespace {

// Counts the changes of a window's contents-changed flag.
class ModifiedCounter : public QObject
{
public:
    // Counts every ModifiedChange event, whether the flag went on or off.
    int changes = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::ModifiedChange)
            ++changes;
        // Returning false lets the event go on to the window, so counting changes nothing in its
        // behaviour.
        return false;
    }
};

// Reads a saved file into a new document, separate from the window's, so that tests check what
// reached the disk; returns null when the file cannot be opened, which callers catch with QVERIFY.
std::shared_ptr<ZIVDocument> readFile(const QString &path)
{
    auto doc = std::make_shared<ZIVDocument>();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return nullptr;
    doc->parseData(QString::fromUtf8(file.readAll()));
    return doc;
}

// Builds the title a snapshot copy should carry from the system locale's short date and time
// formats: for parent "Plan" it is "<Plan - ", then the short date, a space, the short time and
// ">"; an empty parent gives "< - ...>".
QString expectedSnapshotTitle(const QString &parent, const Snapshot &snapshot)
{
    const QLocale locale = QLocale::system();
    return QStringLiteral("<") + parent + QStringLiteral(" - ")
           + locale.toString(snapshot.dateTime().date(), QLocale::ShortFormat) + QLatin1Char(' ')
           + locale.toString(snapshot.dateTime().time(), QLocale::ShortFormat) + QStringLiteral(">");
}

} // namespace

void TestZIVWindowDocument::initTestCase()
{
    // Runs before any window is opened, since every test opens at least one.
    ZIVUtilities::initialize();
    QVERIFY(m_dir.isValid());
}

void TestZIVWindowDocument::goalTypingMarksChanged()
{
    Plan plan;
    plan.doc->goal = QStringLiteral("Pick");
    const auto window = openWindow(plan.doc);
    QVERIFY(!window->isWindowModified());
    QTextEdit *goal = window->GoalField();
    // Puts the cursor at the end so the typed "s" turns "Pick" into "Picks".
    goal->moveCursor(QTextCursor::End);
    QTest::keyClicks(goal, QStringLiteral("s"));
    QVERIFY(window->isWindowModified());
    // The goal reaches the document while typing, with no row change or save needed.
    QCOMPARE(plan.doc->goal, QStringLiteral("Picks"));
}

void TestZIVWindowDocument::selectingRowShowsNotesUnchanged()
{
    Plan plan;
    const auto window = openWindow(plan.doc);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    // Grid row n shows matrix row n - 1, so grid row 2 is B and its notes are "about B".
    clickGridRow(*window, 2);
    QCOMPARE(window->NotesField()->toPlainText(), QStringLiteral("about B"));
    QVERIFY(!window->NotesField()->isReadOnly());
    // Merely showing a row's notes must not count as an unsaved change.
    QVERIFY(!window->isWindowModified());
}

// Typing marks the document changed; the row takes the text when a click in
// the grid selects another row.
void TestZIVWindowDocument::notesReachMatrixOnNextGridClick()
{
    Plan plan;
    const auto window = openWindow(plan.doc);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    clickGridRow(*window, 1);
    QTextEdit *notes = window->NotesField();
    notes->moveCursor(QTextCursor::End);
    QTest::keyClicks(notes, QStringLiteral("!"));
    QVERIFY(window->isWindowModified());
    // The typed "!" stays in the field only; the matrix still holds the old notes until the
    // selection moves.
    QCOMPARE(plan.main->getNotes(0), QStringLiteral("about A"));
    clickGridRow(*window, 3);
    QCOMPARE(plan.main->getNotes(0), QStringLiteral("about A!"));
    // Row C has no notes in the plan, so the field empties once it shows that row.
    QCOMPARE(notes->toPlainText(), QString());
}

void TestZIVWindowDocument::lockedNotesAreReadOnly()
{
    Plan plan;
    // Locked before the window opens, so the window starts with a locked matrix.
    plan.main->setLocked(true);
    const auto window = openWindow(plan.doc);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    clickGridRow(*window, 1);
    QTextEdit *notes = window->NotesField();
    QCOMPARE(notes->toPlainText(), QStringLiteral("about A"));
    QVERIFY(notes->isReadOnly());
    // Keys sent to a read-only field are dropped: the text and the modified flag stay as they
    // were.
    QTest::keyClicks(notes, QStringLiteral("x"));
    QCOMPARE(notes->toPlainText(), QStringLiteral("about A"));
    QVERIFY(!window->isWindowModified());
}

void TestZIVWindowDocument::storeNotesOutsideRows_data()
{
    QTest::addColumn<int>("row");
    // -1 stands for no selected row; 3 is one past the last of the plan's three rows.
    QTest::newRow("no row") << -1;
    QTest::newRow("one past the last row") << 3;
}

void TestZIVWindowDocument::storeNotesOutsideRows()
{
    QFETCH(int, row);
    Plan plan;
    const auto window = openWindow(plan.doc);
    const QString before = fileText(*window);
    window->NotesField()->setPlainText(QStringLiteral("stray"));
    // Storing notes at a row outside the matrix must write nothing; comparing the whole file text
    // catches a write anywhere.
    window->storeNotes(row);
    QCOMPARE(fileText(*window), before);
}

// A save while notes are being typed writes them, and leaves the window
// unchanged only because they are in the file.
void TestZIVWindowDocument::saveWritesNotesBeingTyped()
{
    Plan plan;
    const QString path = m_dir.filePath(QStringLiteral("notes.brvd"));
    // Gives the document a path, so save() writes there without asking for one.
    plan.doc->setFile(path);
    const auto window = openWindow(plan.doc);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    clickGridRow(*window, 2);
    QTextEdit *notes = window->NotesField();
    notes->moveCursor(QTextCursor::End);
    QTest::keyClicks(notes, QStringLiteral(" and more"));
    // The save first takes the notes field into row 1 (B), then writes; the check reads the file
    // back rather than the document.
    QVERIFY(window->save());
    QVERIFY(!window->isWindowModified());
    const auto saved = readFile(path);
    QVERIFY(saved);
    QCOMPARE(saved->getMatrix(0)->getNotes(1), QStringLiteral("about B and more"));
    // The field still shows the row's notes, now stored.
    QCOMPARE(notes->toPlainText(), QStringLiteral("about B and more"));
}

// Saving keeps a due snapshot due.
void TestZIVWindowDocument::saveKeepsSnapshotDue()
{
    Plan plan;
    plan.doc->setFile(m_dir.filePath(QStringLiteral("due.brvd")));
    const auto window = openWindow(plan.doc);
    // Marks the window changed without an edit, so the save has a flag to clear.
    window->setDirtyState(true);
    QVERIFY(window->save());
    QVERIFY(!window->isWindowModified());
    QVERIFY(window->saveSnapshot());
}

// A file that cannot be written: the user hears of it once and the window
// stays marked changed, so closing it still asks.
void TestZIVWindowDocument::saveFailureKeepsWindowChanged()
{
    Plan plan;
    // The folder is never created, so the write must fail.
    const QString path = m_dir.filePath(QStringLiteral("missing-folder/plan.brvd"));
    plan.doc->setFile(path);
    const auto window = openWindow(plan.doc);
    window->setDirtyState(true);
    // Created before the save, so the alert it raises is recorded and counted instead of shown.
    ScriptedDialogs dialogs;
    QVERIFY(!window->save());
    QVERIFY(window->isWindowModified());
    QCOMPARE(dialogs.count(ScriptedDialogs::Kind::Error), 1);
    QCOMPARE(dialogs.last(ScriptedDialogs::Kind::Error).message, QStringLiteral("Unable to save the file."));
    // The failed save leaves no file behind at the path.
    QVERIFY(!QFile::exists(path));
}

// A folder that takes no new file, holding a file its user may write: Save
// writes the file where it is, and the window is no longer changed.
void TestZIVWindowDocument::saveInFolderThatTakesNoNewFile()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("plan.brvd"));
    QVERIFY(TestFiles::writeFile(path, "the old file"));
    NonRootUser user;
    // A non-empty reason from unavailable() skips the test instead of failing it.
    if (!user.unavailable().isEmpty())
        QSKIP(qPrintable(user.unavailable()));
    QVERIFY(user.give(path, 0644));
    // 0644 lets the owner write the file; 0555 lets no one add entries to the folder, so the save
    // can only succeed by writing into the existing file.
    QVERIFY(user.give(dir.path(), 0555));
    Plan plan;
    plan.doc->setFile(path);
    const auto window = openWindow(plan.doc);
    window->setDirtyState(true);
    ScriptedDialogs dialogs;
    {
        // The braces end this guard before the checks below run.
        const NonRootUser::AsUser asUser(user);
        QVERIFY(window->save());
    }
    QVERIFY(!window->isWindowModified());
    QCOMPARE(dialogs.count(ScriptedDialogs::Kind::Error), 0);
    // The file must hold exactly the document's XML bytes, so no part of "the old file" may be
    // left over.
    QCOMPARE(TestFiles::fileBytes(path), plan.doc->getXMLBytes());
}

void TestZIVWindowDocument::dirtyFlagChangesOnce()
{
    const auto window = openWindow();
    ModifiedCounter counter;
    window->installEventFilter(&counter);
    // Setting the same state twice must send one event: the count goes to 1, then to 2 after
    // clearing twice.
    window->setDirtyState(true);
    window->setDirtyState(true);
    QCOMPARE(counter.changes, 1);
    window->setDirtyState(false);
    window->setDirtyState(false);
    QCOMPARE(counter.changes, 2);
    // The counter is destroyed before the window, so it is detached first.
    window->removeEventFilter(&counter);
}

void TestZIVWindowDocument::saveAsTitlesAfterFileName()
{
    const auto window = openWindow();
    window->setDirtyState(true);
    ScriptedDialogs dialogs;
    const QString path = m_dir.filePath(QStringLiteral("report.final.brvd"));
    dialogs.queueSaveAs(path);
    QVERIFY(window->saveFileAs());
    // Only the last suffix is dropped from the file name: "report.final.brvd" gives
    // "report.final".
    QCOMPARE(window->documentTitle(), QStringLiteral("report.final"));
    QCOMPARE(window->getDoc()->getFolderItem(), path);
    QVERIFY(!window->isWindowModified());
    QVERIFY(QFile::exists(path));
    // The window is registered under the path it now has.
    QCOMPARE(WindowShell::instance().windowForFile(path), window.get());
}

void TestZIVWindowDocument::saveAsCancelledChangesNothing()
{
    Plan plan;
    const QString path = m_dir.filePath(QStringLiteral("kept.brvd"));
    plan.doc->setFile(path);
    const auto window = openWindow(plan.doc);
    window->setDirtyState(true);
    ScriptedDialogs dialogs;
    // An empty reply stands for the user cancelling the Save As dialog.
    dialogs.queueSaveAs(std::nullopt);
    QVERIFY(!window->saveFileAs());
    QCOMPARE(window->documentTitle(), QStringLiteral("kept"));
    QCOMPARE(window->getDoc()->getFolderItem(), path);
    QVERIFY(window->isWindowModified());
    QCOMPARE(WindowShell::instance().windowForFile(path), window.get());
    // setFile alone writes nothing, and a cancelled Save As must not either.
    QVERIFY(!QFile::exists(path));
}

void TestZIVWindowDocument::saveAsMovesRegistryEntry()
{
    Plan plan;
    const QString oldPath = m_dir.filePath(QStringLiteral("old.brvd"));
    const QString newPath = m_dir.filePath(QStringLiteral("new.brvd"));
    plan.doc->setFile(oldPath);
    const auto window = openWindow(plan.doc);
    QCOMPARE(WindowShell::instance().windowForFile(oldPath), window.get());
    ScriptedDialogs dialogs;
    dialogs.queueSaveAs(newPath);
    QVERIFY(window->saveFileAs());
    // The dialog proposes the current file's name.
    QCOMPARE(dialogs.last(ScriptedDialogs::Kind::SaveAs).proposedName, QStringLiteral("old.brvd"));
    // The registry drops the old path and holds the window under the new one.
    QCOMPARE(WindowShell::instance().windowForFile(oldPath), nullptr);
    QCOMPARE(WindowShell::instance().windowForFile(newPath), window.get());
}

// Save As into a folder that does not exist: file, title and registry entry
// stay as they were, the window stays changed, one error.
void TestZIVWindowDocument::saveAsFailureRestoresFileTitleAndEntry()
{
    Plan plan;
    const QString oldPath = m_dir.filePath(QStringLiteral("stays.brvd"));
    plan.doc->setFile(oldPath);
    const auto window = openWindow(plan.doc);
    window->setDirtyState(true);
    ScriptedDialogs dialogs;
    // The folder "nowhere" does not exist, so the write fails.
    const QString badPath = m_dir.filePath(QStringLiteral("nowhere/moved.brvd"));
    dialogs.queueSaveAs(badPath);
    QVERIFY(!window->saveFileAs());
    QCOMPARE(dialogs.count(ScriptedDialogs::Kind::Error), 1);
    QCOMPARE(window->documentTitle(), QStringLiteral("stays"));
    QCOMPARE(window->getDoc()->getFolderItem(), oldPath);
    QVERIFY(window->isWindowModified());
    QCOMPARE(WindowShell::instance().windowForFile(oldPath), window.get());
    QCOMPARE(WindowShell::instance().windowForFile(badPath), nullptr);
}

void TestZIVWindowDocument::saveAsOntoFileOfAnotherWindowRefuses()
{
    Plan plan;
    const QString path = m_dir.filePath(QStringLiteral("shared.brvd"));
    plan.doc->setFile(path);
    const auto owner = openWindow(plan.doc);
    // A new window with no file, which tries to take the owner's path.
    const auto other = openWindow();
    const QString title = other->documentTitle();
    other->setDirtyState(true);
    ScriptedDialogs dialogs;
    dialogs.queueSaveAs(path);
    QVERIFY(!other->saveFileAs());
    QCOMPARE(dialogs.count(ScriptedDialogs::Kind::Error), 1);
    QCOMPARE(dialogs.last(ScriptedDialogs::Kind::Error).message, QStringLiteral("This file is open in another window."));
    // The refusal comes before any write, so the owner's file is never created.
    QVERIFY(!QFile::exists(path));
    QCOMPARE(other->documentTitle(), title);
    QCOMPARE(other->getDoc()->getFolderItem(), QString());
    QVERIFY(other->isWindowModified());
    QCOMPARE(WindowShell::instance().windowForFile(path), owner.get());
    QVERIFY(owner->isVisible());
}

// A new window proposes its title, a window opened from a snapshot
// "Untitled", until it is saved.
void TestZIVWindowDocument::saveAsProposals()
{
    const auto fresh = openWindow();
    ScriptedDialogs dialogs;
    // The result is not checked; only the name the dialog was offered matters.
    fresh->saveFileAs();
    QCOMPARE(dialogs.last(ScriptedDialogs::Kind::SaveAs).proposedName, fresh->documentTitle() + QStringLiteral(".brvd"));
    QVERIFY(fresh->documentTitle().startsWith(QStringLiteral("Untitled ")));

    Plan plan;
    const auto parent = openWindow(plan.doc);
    const auto copy = openWindow();
    // The copy takes the parent window's first snapshot; its title then has the "<Plan - ...>"
    // form, yet the proposal is "Untitled.brvd".
    copy->initializeSnapshot(parent->snapshotManager().getSnapshots().front(), QStringLiteral("Plan"));
    copy->saveFileAs();
    QCOMPARE(dialogs.last(ScriptedDialogs::Kind::SaveAs).proposedName, QStringLiteral("Untitled.brvd"));
    dialogs.queueSaveAs(m_dir.filePath(QStringLiteral("from snapshot.brvd")));
    QVERIFY(copy->saveFileAs());
    QVERIFY(!copy->isSnapshot());
    copy->saveFileAs();
    // Once saved, the copy proposes its own file name.
    QCOMPARE(dialogs.last(ScriptedDialogs::Kind::SaveAs).proposedName, QStringLiteral("from snapshot.brvd"));
}

void TestZIVWindowDocument::nextWindowNumberAcrossWindows()
{
    const auto a = openWindow();
    const auto b = openWindow();
    // One counter serves every window: each call, from any window, answers one more than the last,
    // e.g. 5, then 6 from b, then 7 from a.
    const qint64 first = a->getNextWindowNumber();
    QVERIFY(first >= 1);
    QCOMPARE(b->getNextWindowNumber(), first + 1);
    QCOMPARE(a->getNextWindowNumber(), first + 2);
}

void TestZIVWindowDocument::initializeSnapshot_data()
{
    QTest::addColumn<QString>("parent");
    QTest::newRow("parent title") << QStringLiteral("Plan");
    // Checks that an empty parent title still gives the "< - " form.
    QTest::newRow("empty parent title") << QString();
}

// The window is filled from the snapshot's text, lists that text as its one
// snapshot, is titled after it and starts changed.
void TestZIVWindowDocument::initializeSnapshot()
{
    QFETCH(QString, parent);
    Plan plan;
    plan.doc->goal = QStringLiteral("Choose well");
    const auto source = openWindow(plan.doc);
    const Snapshot snapshot = source->snapshotManager().getSnapshots().front();

    const auto window = openWindow();
    window->initializeSnapshot(snapshot, parent);
    // The copy holds the same text as the source had when the snapshot was taken.
    QCOMPARE(fileText(*window), fileText(*source));
    QCOMPARE(window->GoalField()->toPlainText(), QStringLiteral("Choose well"));
    QCOMPARE(window->documentTitle(), expectedSnapshotTitle(parent, snapshot));
    QVERIFY(window->documentTitle().startsWith(QStringLiteral("<") + parent + QStringLiteral(" - ")));
    QVERIFY(window->isWindowModified());
    QVERIFY(window->isSnapshot());
    QVERIFY(window->saveSnapshot());
    QCOMPARE(window->snapshotManager().getSnapshots().size(), 1);
    QCOMPARE(window->snapshotManager().getSnapshots().front().data(), fileText(*window).toUtf8());
    // The copy shows the root matrix, id 0, and has no file yet.
    QCOMPARE(window->currentMatrix()->getId(), 0);
    QCOMPARE(window->getDoc()->getFolderItem(), QString());
}

void TestZIVWindowDocument::createDemoDataReplacesDocument()
{
    Plan plan;
    const auto window = openWindow(plan.doc);
    ScriptedDialogs dialogs;
    // Answers the Clear All question, so the clear runs and leaves an undo step.
    dialogs.queueChoice(true);
    window->clearAllValues();
    const QString before = fileText(*window);
    // A count of 0 throws before anything changes: the text and the Clear All step are both kept.
    QVERIFY_THROWS_EXCEPTION(OutOfBoundsException, window->createDemoData(0));
    QCOMPARE(fileText(*window), before);
    QVERIFY(window->undo().isUndoable());

    // Two items replace the document: a sample goal, at least four rows, no undo history and one
    // snapshot of the new text.
    window->createDemoData(2);
    QCOMPARE(window->getDoc()->goal, QStringLiteral("This is a sample goal."));
    QCOMPARE(window->GoalField()->toPlainText(), QStringLiteral("This is a sample goal."));
    QVERIFY(window->getDoc()->getMatrix(0)->getRowCount() >= 4);
    QCOMPARE(window->currentMatrix(), window->getDoc()->getMatrix(0));
    QVERIFY(window->isWindowModified());
    QVERIFY(!window->undo().isUndoable());
    QCOMPARE(window->snapshotManager().getSnapshots().size(), 1);
    QCOMPARE(window->snapshotManager().getSnapshots().front().data(), fileText(*window).toUtf8());
    QCOMPARE(window->AlternativesListbox()->rowCount(), window->getDoc()->alternatives.size());
}

void TestZIVWindowDocument::damagedFilesOpenForEditing_data()
{
    QTest::addColumn<QString>("fixture");
    // Fixture files from BRV_TEST_DATA_DIR, each damaged in the way its row name tells.
    QTest::newRow("row linking matrix -1") << "misdirectedlink.brvd";
    QTest::newRow("id counter used up") << "usedupcounter.brvd";
}

// A damaged file read as the application reads it: one reading alert, then a
// window whose trees build, and whose first Add Row is an edit like any
// other, undone and redone to the exact text.
void TestZIVWindowDocument::damagedFilesOpenForEditing()
{
    QFETCH(QString, fixture);
    ScriptedDialogs dialogs;
    // Constructing from a path reads the file; a failed read gives one error alert and
    // loadSucceeded() false, yet the document is still handed to a window.
    auto doc = std::make_shared<ZIVDocument>(QStringLiteral(BRV_TEST_DATA_DIR "/") + fixture);
    QVERIFY(!doc->loadSucceeded());
    QCOMPARE(dialogs.count(ScriptedDialogs::Kind::Error), 1);
    QCOMPARE(dialogs.last(ScriptedDialogs::Kind::Error).message,
             QStringLiteral("There was a problem in opening this file."));

    const auto window = openWindow(doc);
    // The matrices tree holds just the root, with no nodes under it.
    QCOMPARE(window->MatricesGrid()->getRootCount(), 1);
    QCOMPARE(window->MatricesGrid()->getRoot(0)->getNodeCount(), 0);
    const qint64 rows = doc->getMatrix(0)->getRowCount();
    const QString before = fileText(*window);
    window->addButtonAction();
    window->ZIVGrid()->editItem(-1, -1);
    // Add Row followed by editItem(-1, -1) must raise no alert beyond the reading one.
    QCOMPARE(dialogs.count(ScriptedDialogs::Kind::Error), 1);
    QCOMPARE(doc->getMatrix(0)->getRowCount(), rows + 1);
    const QString after = fileText(*window);
    // Undo and redo must restore the exact texts from before and after the added row.
    QVERIFY(window->undoEdit());
    QCOMPARE(fileText(*window), before);
    QVERIFY(window->redoEdit());
    QCOMPARE(fileText(*window), after);
}

// The .moc include is needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestZIVWindowDocument)
#include "tst_zivwindowdocument.moc"
