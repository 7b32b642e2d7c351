/*
 * Tests FieldLayout, installed on a shown QTextEdit's document with a height bound. It checks
 * which page height Qt's layout is left with after each kind of edit: negative for the endless
 * page, FieldLayout::PageHeight otherwise. It checks that after a run of edits every block,
 * top-level frame and the document size match a clone laid out afresh at the same size, and that
 * typing before Qt's piecewise layout is done leaves no paragraph without lines. It also checks
 * that an edit carrying content past the bound sets isPast, emits pastBound once and gives a
 * position inside the document. Each case builds a Field, applies an Edit to it, then forces the
 * layout through documentSize before checking.
 */
#include "fieldlayout.h"
#include "watchdog.h"

#include <QAbstractTextDocumentLayout>
#include <private/qtextdocumentlayout_p.h>
#include <QSignalSpy>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocumentFragment>
#include <QTextEdit>
#include <QTextFrame>
#include <QTextLayout>
#include <QTextTable>
#include <QtTest>

#include <chrono>
#include <functional>
#include <memory>

// A text field's layout on the page each change needs: Qt's endless page,
// on which it moves what follows an edit instead of laying it out anew, for
// edits whose paragraphs cannot reach past it; a page that ends Qt's layout
// for everything else. Either way the layout is the one a document laid out
// afresh has, and what lies past the bound is told.
namespace {

// Far above what a step takes on a loaded machine, in the sanitizer build
// too; a layout that fails to end never would.
constexpr std::chrono::seconds StepBound(60);

// Builds HTML of count numbered paragraphs starting at from. For example, paragraphs(20, 40)
// numbers them 20 to 59, so the three runs in Field number 0 to 64 without overlap.
QString paragraphs(int from, int count)
{
    QString html;
    for (int i = from; i < from + count; ++i)
        html += QStringLiteral("<p>Paragraph %1 of the notes, a few words on what was weighed.</p>").arg(i);
    return html;
}

// A bordered table of the given rows with three cells each, the first holding the row number. The
// 40-row table in Field makes the cells used below, such as (3,1), (5,2) and (2,0), all exist.
QString table(int rows)
{
    QString html = QStringLiteral("<table border=1>");
    for (int row = 0; row < rows; ++row)
        html += QStringLiteral("<tr><td>%1</td><td>12.5</td><td>north</td></tr>").arg(row);
    return html + QStringLiteral("</table>");
}

// A field of notes holding a table between paragraphs, shown and laid out.
struct Field
{
    // The FieldLayout is installed before the HTML is set, so the notes are first laid out with it
    // in place. documentSize then forces the whole layout and processEvents lets the shown edit
    // settle, so every case starts from a finished layout.
    explicit Field(qreal bound = 4000000)
    {
        edit.resize(500, 400);
        // Kept to read isPast and pastFrom and to watch pastBound; the tests never delete it.
        watch = FieldLayout::install(*edit.document(), bound);
        edit.setHtml(paragraphs(0, 20) + table(40) + paragraphs(20, 40) + table(10) + paragraphs(60, 5));
        edit.show();
        edit.document()->documentLayout()->documentSize();
        QCoreApplication::processEvents();
    }

    QTextDocument &document() { return *edit.document(); }
    // The root frame's first child frame, which is the 40-row table until a table is pasted above
    // it; null if there are no child frames or the first is not a table.
    QTextTable *firstTable()
    {
        const QList<QTextFrame *> frames = document().rootFrame()->childFrames();
        return frames.isEmpty() ? nullptr : qobject_cast<QTextTable *>(frames.first());
    }
    // The height of the page Qt laid the last change out on.
    qreal page() { return document().pageSize().height(); }

    QTextEdit edit;
    FieldLayout *watch = nullptr;
};

// A cursor at the end of the first paragraph. Text typed there joins that paragraph, insertBlock
// splits after it, deleteChar joins it to the second and deletePreviousChar removes its last
// character.
QTextCursor atTop(QTextDocument &document)
{
    QTextCursor cursor(&document);
    cursor.movePosition(QTextCursor::EndOfBlock);
    return cursor;
}

// lastPosition is the table's last position inside its frame; one past it is the first position
// after the table, the start of the paragraph that follows.
QTextCursor afterTable(Field &field)
{
    QTextCursor cursor(&field.document());
    cursor.setPosition(field.firstTable()->lastPosition() + 1);
    return cursor;
}

// Every paragraph's and frame's place as laid out, to compare with a copy
// of the document laid out afresh.
QList<QRectF> places(QTextDocument &document)
{
    QAbstractTextDocumentLayout &layout = *document.documentLayout();
    // Forces the full layout first, so paragraphs not yet reached are not read with empty rects.
    layout.documentSize();
    QList<QRectF> found;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        found.append(layout.blockBoundingRect(block));
    // Only the root's direct children are compared; tables nested in cells are covered through
    // their enclosing table's rect.
    for (QTextFrame *frame : document.rootFrame()->childFrames())
        found.append(layout.frameBoundingRect(frame));
    // The size goes in last, so a document whose parts match but whose overall size differs still
    // fails.
    found.append(QRectF(QPointF(), layout.documentSize()));
    return found;
}

using Edit = std::function<void(Field &)>;

} // namespace

// Lets QTest::addColumn and QFETCH carry std::function edits.
Q_DECLARE_METATYPE(Edit)

class TestFieldLayout : public QObject
{
    Q_OBJECT

private slots:
    void editsTakeThePageTheyNeed_data();
    void editsTakeThePageTheyNeed();
    void editsLayOutAsAFreshLayoutDoes();
    void editsWhileQtLaysOutLeaveNothingOut();
    void editsPastTheBoundAreTold_data();
    void editsPastTheBoundAreTold();
};

// Each row pairs an edit with whether Qt's endless page should be left in use after it. Rows
// marked false add tables or pictures, touch the last table or a nested one, paste over 20,000
// characters, bring in very tall lines or change the width.
void TestFieldLayout::editsTakeThePageTheyNeed_data()
{
    QTest::addColumn<Edit>("edit");
    QTest::addColumn<bool>("endless");

    // Turns a cursor-placing function and a text into an Edit that types the text there. top wraps
    // atTop because atTop takes a document, not a Field.
    const auto type = [](QTextCursor (*where)(Field &), const QString &text) {
        return Edit([where, text](Field &field) { where(field).insertText(text); });
    };
    const auto top = [](Field &field) { return atTop(field.document()); };
    QTest::newRow("letter above a table") << type(top, QStringLiteral("x")) << true;
    QTest::newRow("letter right after a table") << type(afterTable, QStringLiteral("x")) << true;
    QTest::newRow("Return above a table") << Edit([](Field &field) { atTop(field.document()).insertBlock(); })
                                          << true;
    QTest::newRow("Backspace above a table")
        << Edit([](Field &field) { atTop(field.document()).deletePreviousChar(); }) << true;
    QTest::newRow("paragraphs joined") << Edit([](Field &field) {
        QTextCursor cursor = atTop(field.document());
        cursor.deleteChar();
    }) << true;
    QTest::newRow("a hundred lines of text pasted")
        << type(top, QStringLiteral("A line of pasted text.\n").repeated(100)) << true;
    QTest::newRow("styled paragraphs pasted") << Edit([](Field &field) {
        atTop(field.document()).insertFragment(QTextDocumentFragment::fromHtml(paragraphs(0, 30)));
    }) << true;
    QTest::newRow("letter in a cell") << Edit([](Field &field) {
        field.firstTable()->cellAt(3, 1).firstCursorPosition().insertText(QStringLiteral("x"));
    }) << true;
    QTest::newRow("lines pasted in a cell") << Edit([](Field &field) {
        field.firstTable()->cellAt(3, 1).firstCursorPosition().insertText(QStringLiteral("A line\n").repeated(50));
    }) << true;
    QTest::newRow("Undo of a letter") << Edit([](Field &field) {
        atTop(field.document()).insertText(QStringLiteral("x"));
        field.document().undo();
    }) << true;
    QTest::newRow("a table pasted taken back") << Edit([](Field &field) {
        atTop(field.document()).insertFragment(QTextDocumentFragment::fromHtml(table(5)));
        field.document().undo();
    }) << true;

    // Pastes a paragraph holding the picture at the start and lays it out. It then types a letter
    // at the end of that first paragraph, so the measured edit is a letter beside an already laid
    // out picture.
    const auto withPicture = [](const QString &picture) {
        return Edit([picture](Field &field) {
            QTextCursor cursor(&field.document());
            cursor.insertFragment(QTextDocumentFragment::fromHtml(
                QStringLiteral("<p>Some %1 notes</p>").arg(picture)));
            field.document().documentLayout()->documentSize();
            cursor.movePosition(QTextCursor::Start);
            cursor.movePosition(QTextCursor::EndOfBlock);
            cursor.insertText(QStringLiteral("x"));
        });
    };
    QTest::newRow("letter beside a picture") << withPicture(QStringLiteral("<img src='none' width=16 height=16>"))
                                             << true;
    QTest::newRow("letter beside a floating picture")
        << withPicture(QStringLiteral("<img src='none' width=16 height=16 style='float:left'>")) << true;

    QTest::newRow("a table pasted") << Edit([](Field &field) {
        atTop(field.document()).insertFragment(QTextDocumentFragment::fromHtml(table(5)));
    }) << false;
    QTest::newRow("a pasted table brought back") << Edit([](Field &field) {
        atTop(field.document()).insertFragment(QTextDocumentFragment::fromHtml(table(5)));
        field.document().undo();
        field.document().redo();
    }) << false;
    QTest::newRow("a picture pasted") << Edit([](Field &field) {
        atTop(field.document())
            .insertFragment(QTextDocumentFragment::fromHtml(QStringLiteral("<img src='none' width=10 height=10>")));
    }) << false;
    QTest::newRow("letter in a cell of the last table") << Edit([](Field &field) {
        const QList<QTextFrame *> frames = field.document().rootFrame()->childFrames();
        qobject_cast<QTextTable *>(frames.last())->cellAt(1, 1).firstCursorPosition().insertText(QStringLiteral("x"));
    }) << false;
    // The inner table is laid out before the letter is typed, so the row measures the letter typed
    // in a cell that already holds a table.
    QTest::newRow("a table within a cell changed") << Edit([](Field &field) {
        QTextCursor cell = field.firstTable()->cellAt(3, 1).firstCursorPosition();
        cell.insertTable(1, 2);
        field.document().documentLayout()->documentSize();
        field.firstTable()->cellAt(3, 1).firstCursorPosition().insertText(QStringLiteral("x"));
    }) << false;
    // 4001 copies of the five characters "word " make 20,005 characters, just over 20,000.
    QTest::newRow("more than 20,000 characters pasted")
        << type(top, QStringLiteral("word ").repeated(4001)) << false;
    QTest::newRow("lines of a huge font pasted") << Edit([](Field &field) {
        atTop(field.document())
            .insertFragment(QTextDocumentFragment::fromHtml(
                QStringLiteral("<p style='font-size:3000px'>%1</p>").arg(QStringLiteral("w ").repeated(900))));
    }) << false;
    QTest::newRow("lines of a set height pasted") << Edit([](Field &field) {
        atTop(field.document())
            .insertFragment(QTextDocumentFragment::fromHtml(
                QStringLiteral("<p>a</p><p style='line-height:10000px'>%1</p>").arg(QStringLiteral("w ").repeated(500))));
    }) << false;
    // The first paragraph gets fixed 10000-pixel lines and the second 500 words, all laid out.
    // Then the two are joined, which brings those words into the paragraph of tall lines.
    QTest::newRow("a paragraph joined to one of tall lines") << Edit([](Field &field) {
        QTextCursor cursor = atTop(field.document());
        QTextBlockFormat tall;
        tall.setLineHeight(10000, QTextBlockFormat::FixedHeight);
        cursor.mergeBlockFormat(tall);
        cursor.movePosition(QTextCursor::NextBlock);
        cursor.insertText(QStringLiteral("w ").repeated(500));
        field.edit.document()->documentLayout()->documentSize();
        cursor = atTop(field.document());
        cursor.deleteChar();
    }) << false;
    // Resizing the view changes the width the document is laid out at, which touches every
    // paragraph.
    QTest::newRow("the width changed") << Edit([](Field &field) { field.edit.resize(300, 400); }) << false;
}

void TestFieldLayout::editsTakeThePageTheyNeed()
{
    QFETCH(Edit, edit);
    QFETCH(bool, endless);
    Field field;
    QVERIFY(field.firstTable());
    {
        // The braces end the watchdog's scope, so only the edit and the layout it brings are
        // bounded by StepBound.
        const Watchdog watchdog(StepBound, "the edit's layout");
        edit(field);
        // Forces the layout through so the page read below is the one the edit's layout used.
        field.document().documentLayout()->documentSize();
        QCoreApplication::processEvents();
    }
    // Qt's endless page is one of a negative height; the page that ends its
    // layout one of FieldLayout::PageHeight.
    QCOMPARE(field.page() < 0, endless);
    if (!endless)
        QCOMPARE(field.page(), FieldLayout::PageHeight);
}

void TestFieldLayout::editsLayOutAsAFreshLayoutDoes()
{
    // Edits on either page, one after another: each time, every paragraph,
    // frame and the document's size where a copy laid out afresh has them.
    Field field;
    const QList<Edit> edits = {
        [](Field &f) { atTop(f.document()).insertText(QStringLiteral("x ").repeated(80)); },
        [](Field &f) { afterTable(f).insertBlock(); },
        [](Field &f) { atTop(f.document()).insertFragment(QTextDocumentFragment::fromHtml(table(3))); },
        [](Field &f) { afterTable(f).insertText(QStringLiteral("A line after the table.")); },
        [](Field &f) { f.document().undo(); },
        [](Field &f) { f.firstTable()->cellAt(1, 1).firstCursorPosition().insertText(QStringLiteral("wide cell")); },
        [](Field &f) { f.firstTable()->cellAt(2, 0).firstCursorPosition().insertText(QStringLiteral("one\ntwo")); },
        [](Field &f) { atTop(f.document()).deletePreviousChar(); },
        [](Field &f) { f.document().redo(); },
    };
    // The edits build on one another in a single field, so each step checks the layout left by
    // every earlier one. For example, step 3 pastes a 3-row table at the top, after which
    // firstTable and afterTable refer to it and cell (2,0) still falls in its three rows.
    for (int step = 0; step < edits.size(); ++step) {
        edits.at(step)(field);
        // A fresh view of the same size holds a clone, so both lay out at the same width.
        QTextEdit fresh;
        fresh.resize(field.edit.size());
        // The clone's parent is fresh, so it goes away with the view at the end of each step.
        fresh.setDocument(field.document().clone(&fresh));
        fresh.show();
        QCOMPARE(places(field.document()), places(*fresh.document()));
        // None of these edits may carry anything past the default bound; the step number names the
        // one that did.
        QVERIFY2(!field.watch->isPast(), qPrintable(QString::number(step)));
    }
}

void TestFieldLayout::editsWhileQtLaysOutLeaveNothingOut()
{
    // Qt lays a text set in a field out a piece at a time; a key typed
    // before it is done has it take the paragraphs it has not reached as
    // laid out, with no lines and no height, unless they are laid out then.
    QTextEdit edit;
    edit.resize(500, 400);
    FieldLayout::install(*edit.document(), 4000000);
    edit.show();
    // The text is set after show, so Qt starts laying out its 20,000 lines a piece at a time.
    edit.setPlainText(QStringLiteral("A short line of the notes\n").repeated(20000));
    QTextDocument &document = *edit.document();
    // Confirms the layout is still unfinished when the key is typed.
    QVERIFY(qobject_cast<QTextDocumentLayout *>(document.documentLayout())->layoutStatus() < 100);
    QTextCursor(&document).insertText(QStringLiteral("x"));
    // Each line is short enough to fit on one line, so any block without a layout, or with no
    // lines, fails with its number.
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        QVERIFY2(block.layout() && block.layout()->lineCount() == 1, qPrintable(QString::number(block.blockNumber())));
    QTextEdit fresh;
    fresh.resize(edit.size());
    fresh.setDocument(document.clone(&fresh));
    fresh.show();
    QCOMPARE(places(document), places(*fresh.document()));
}

void TestFieldLayout::editsPastTheBoundAreTold_data()
{
    QTest::addColumn<Edit>("edit");

    // The notes end a little above the bound below.
    QTest::newRow("Return at the end") << Edit([](Field &field) {
        QTextCursor cursor(&field.document());
        cursor.movePosition(QTextCursor::End);
        // The edit block makes the 20 new paragraphs a single change.
        cursor.beginEditBlock();
        for (int line = 0; line < 20; ++line)
            cursor.insertBlock();
        cursor.endEditBlock();
    });
    QTest::newRow("lines at the top move the last past")
        << Edit([](Field &field) { atTop(field.document()).insertText(QStringLiteral("\n").repeated(20)); });
    QTest::newRow("lines after the table move it past")
        << Edit([](Field &field) { afterTable(field).insertText(QStringLiteral("\n").repeated(20)); });
    QTest::newRow("lines in a cell move the last past")
        << Edit([](Field &field) {
               field.firstTable()->cellAt(5, 2).firstCursorPosition().insertText(QStringLiteral("\n").repeated(20));
           });
    QTest::newRow("a table pasted at the top") << Edit([](Field &field) {
        atTop(field.document()).insertFragment(QTextDocumentFragment::fromHtml(table(20)));
    });
}

void TestFieldLayout::editsPastTheBoundAreTold()
{
    QFETCH(Edit, edit);
    // A field whose notes end a few lines above the bound.
    Field measured;
    // The field measured with the default bound gives the height the same notes take at the same
    // size.
    const qreal height = measured.document().documentLayout()->documentSize().height();
    const qreal line = measured.document().begin().layout()->lineAt(0).height();
    // The bound sits five lines below the notes' end, so each edit's 20 lines or rows cross it.
    // For example, a height of 3000 with lines of 17 gives a bound of 3085.
    Field field(height + 5 * line);
    // Before the edit nothing lies past the bound, so what follows is due to the edit alone.
    QVERIFY(!field.watch->isPast());
    // Connected before the edit, so a signal sent while the edit is laid out is counted.
    QSignalSpy told(field.watch, &FieldLayout::pastBound);
    edit(field);
    field.document().documentLayout()->documentSize();
    QVERIFY(field.watch->isPast());
    // Told once, although several paragraphs or rows cross the bound.
    QCOMPARE(told.count(), 1);
    // Told from the first paragraph or frame that lies past the bound.
    QVERIFY(field.watch->pastFrom() > 0);
    // The position lies inside the document, after its start and before its end.
    QVERIFY(field.watch->pastFrom() < field.document().characterCount());
}

// Generates main with the application the widgets need; the moc include is required because the
// Q_OBJECT class is declared in this file.
QTEST_MAIN(TestFieldLayout)
#include "tst_fieldlayout.moc"
