#include "appmenu.h"
#include "fieldtext.h"
#include "pasteways.h"
#include "tabpanel.h"
#include "textfield.h"
#include "tst_editingfixture.h"

#include <QAction>
#include <QMimeData>
#include <QScopeGuard>
#include <QTextBlock>
#include <QTextEdit>
#include <QtTest>

#include <optional>

using namespace EditingFixture;
using PasteWays::Data;
using PasteWays::Way;

namespace {

const QString Goal = QStringLiteral("Pick");
// What the fixture gives the first row as notes.
const QString Notes = QStringLiteral("about A");

} // namespace

// A paste or a drop into the goal or the notes, with whatever the clipboard
// or the drag holds, leaves the window running; text goes into the field and
// the document as typed text does, a copy from a field of the program's every
// character of it, and data without text changes nothing.
class TestZIVWindowPaste : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        ZIVUtilities::initialize();
        // What pastes become in the window is the point here: however loaded
        // the machine, reading them is not to run out of time.
        TextField::setStyledReadingTime(std::chrono::minutes(1), std::chrono::minutes(1));
    }
    void pasteIntoGoalOrNotes_data();
    void pasteIntoGoalOrNotes();
    void undoneStyledPasteTypesAsBefore_data();
    void undoneStyledPasteTypesAsBefore();
};

void TestZIVWindowPaste::pasteIntoGoalOrNotes_data()
{
    QTest::addColumn<bool>("notes");
    // No way of the field: the Edit menu's Paste.
    QTest::addColumn<std::optional<Way>>("way");
    QTest::addColumn<Data>("data");

    for (const bool notes : {false, true}) {
        const char *field = notes ? "notes" : "goal";
        for (const auto &[dataName, data] : PasteWays::allData()) {
            for (const auto &[wayName, way] : PasteWays::fieldWays())
                QTest::addRow("%s, %s, %s", field, wayName, dataName) << notes << std::optional(way) << data;
            QTest::addRow("%s, Edit menu Paste, %s", field, dataName) << notes << std::optional<Way>() << data;
        }
    }
}

void TestZIVWindowPaste::pasteIntoGoalOrNotes()
{
    QFETCH(bool, notes);
    using OptionalWay = std::optional<Way>;
    QFETCH(OptionalWay, way);
    QFETCH(Data, data);

    Plan plan;
    plan.doc->goal = Goal;
    const auto window = openWindow(plan.doc);
    window->show();
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    QTextEdit *field = window->GoalField();
    if (notes) {
        clickGridRow(*window, 1);
        window->ItemTabPanel()->setValue(2);
        field = window->NotesField();
    }
    field->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), field);
    field->moveCursor(QTextCursor::End);
    QVERIFY(!window->isWindowModified());

    const auto restore = qScopeGuard(&PasteWays::emptyClipboard);
    bool pasted = PasteWays::bringsText(data);
    if (!way) {
        // The document window leaves Cut, Copy and Paste to the field's own
        // keys and context menu: its Edit menu's Paste stays disabled and
        // bound to nothing, so choosing it changes nothing.
        QGuiApplication::clipboard()->setMimeData(PasteWays::makeData(data).release());
        AppMenu &bar = AppMenu::instance();
        bar.enableMenuItems();
        QVERIFY(!window->EditPaste()->isEnabled());
        window->EditPaste()->trigger();
        QVERIFY(!bar.dispatch(QStringLiteral("EditPaste")));
        pasted = false;
    } else if (!PasteWays::bringIn(field, *way, data)) {
        QSKIP("This platform has no selection to paste with a middle click.");
    }

    const QString before = notes ? Notes : Goal;
    const QString expected = pasted ? before + PasteWays::pastedText(data) : before;
    QCOMPARE(FieldText::text(*field->document()), expected);
    QCOMPARE(window->isWindowModified(), pasted);
    if (notes) {
        // The row takes its notes when another row is selected.
        clickGridRow(*window, 2);
        QCOMPARE(plan.main->getNotes(0), expected);
    } else {
        QCOMPARE(plan.doc->goal, expected);
    }
}

void TestZIVWindowPaste::undoneStyledPasteTypesAsBefore_data()
{
    QTest::addColumn<QString>("html");

    QTest::newRow("a heading") << QStringLiteral("<h2>x</h2>");
    QTest::newRow("a coloured paragraph") << QStringLiteral("<p style=\"color:#303\">x</p>");
    QTest::newRow("a heading and a table") << QStringLiteral("<h1>x</h1><table><tr><td>c</td></tr></table>");
}

// Styled text pasted into empty notes (the goal takes HTML as its text) and
// undone with the platform's key leaves the field as it was: what is typed
// next takes the field's own format, as in notes where nothing was pasted.
void TestZIVWindowPaste::undoneStyledPasteTypesAsBefore()
{
    QFETCH(QString, html);

    // The notes of the row without any, on show with the focus.
    constexpr int EmptyNotesRow = 3;
    const auto emptyNotes = [](ZIVWindow &window) {
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        clickGridRow(window, EmptyNotesRow);
        window.ItemTabPanel()->setValue(2);
        QTextEdit *notes = window.NotesField();
        notes->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), notes);
        QVERIFY(notes->document()->isEmpty());
    };

    // What "y" typed into the notes comes out as where nothing was pasted.
    Plan untouchedPlan;
    const auto untouchedWindow = openWindow(untouchedPlan.doc);
    emptyNotes(*untouchedWindow);
    QTextEdit *untouched = untouchedWindow->NotesField();
    QTest::keyClicks(untouched, QStringLiteral("y"));
    const QTextBlock typed = untouched->document()->firstBlock();
    const QTextCharFormat typedFormat = typed.begin().fragment().charFormat();
    const QTextBlockFormat typedBlockFormat = typed.blockFormat();
    const QTextCharFormat typedBlockCharFormat = typed.charFormat();
    untouchedWindow->hide();

    Plan plan;
    const auto window = openWindow(plan.doc);
    emptyNotes(*window);
    QTextEdit *notes = window->NotesField();
    const auto restore = qScopeGuard(&PasteWays::emptyClipboard);
    auto data = std::make_unique<QMimeData>();
    data->setHtml(html);
    QGuiApplication::clipboard()->setMimeData(data.release());
    QTest::keyClick(notes, Qt::Key_V, Qt::ControlModifier);
    QVERIFY(FieldText::text(*notes->document()).startsWith(QLatin1Char('x')));
    QVERIFY(notes->document()->firstBlock().charFormat() != typedBlockCharFormat);

    QTest::keySequence(notes, QKeySequence::Undo);
    QCOMPARE(FieldText::text(*notes->document()), QString());
    QTest::keyClicks(notes, QStringLiteral("y"));
    QCOMPARE(FieldText::text(*notes->document()), QStringLiteral("y"));
    const QTextBlock block = notes->document()->firstBlock();
    QCOMPARE(block.begin().fragment().charFormat(), typedFormat);
    QCOMPARE(block.blockFormat(), typedBlockFormat);
    QCOMPARE(block.charFormat(), typedBlockCharFormat);
}

QTEST_MAIN(TestZIVWindowPaste)
#include "tst_zivwindowpaste.moc"
