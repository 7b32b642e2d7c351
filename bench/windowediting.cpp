#include "basewindow.h"
#include "fieldheight.h"
#include "fieldtext.h"
#include "../tests/support/generatedtext.h"
#include "../tests/support/ordinarydocuments.h"
#include "largedocument.h"
#include "widgetbenchmarks.h"
#include "zivdocument.h"
#include "zivgridlistbox.h"
#include "zivundomanager.h"
#include "zivutilitiesmodel.h"
#include "zivwindow.h"

#include "tabpanel.h"

#include <QBuffer>
#include <QClipboard>
#include <QImage>
#include <QKeyEvent>
#include <QTextBlock>
#include <QTextFrame>
#include <QTextTable>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTextEdit>

#include <algorithm>
#include <ctime>
#include <memory>
#include <vector>

namespace {

std::unique_ptr<ZIVWindow> openWindow(std::shared_ptr<ZIVDocument> doc)
{
    std::unique_ptr<ZIVWindow> window(BaseWindow::create<ZIVWindow>(std::move(doc)));
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    return window;
}

// Save from the window: the pending text edits, the file text and the write.
void BM_SaveLargeDocument(benchmark::State &state)
{
    QTemporaryDir dir;
    const std::shared_ptr<ZIVDocument> doc = computedLargeDocument();
    doc->setFile(dir.filePath(QStringLiteral("large.brvd")));
    const auto window = openWindow(doc);
    for (auto _ : state) {
        window->setDirtyState(true);
        if (!window->save())
            state.SkipWithError("the file could not be written");
    }
}
BENCHMARK(BM_SaveLargeDocument)->Unit(benchmark::kMillisecond);

// A judgement of the main matrix changed through the grid: both copies of the
// largest record, the change and the refreshed views.
void BM_JudgementEditWithRecord(benchmark::State &state)
{
    const auto window = openWindow(computedLargeDocument());
    ZIVGridListbox *grid = window->ZIVGrid();
    qint64 value = 1;
    for (auto _ : state) {
        value = value % 9 + 1;
        grid->handleDataContextualMenu(value, 1, 2);
    }
}
BENCHMARK(BM_JudgementEditWithRecord)->Unit(benchmark::kMillisecond);

// Undo and redo of that record from the window, views included.
void BM_UndoRedoLargestRecord(benchmark::State &state)
{
    const auto window = openWindow(computedLargeDocument());
    window->ZIVGrid()->handleDataContextualMenu(9, 1, 2);
    bool undo = true;
    for (auto _ : state) {
        if (undo)
            window->undoEdit();
        else
            window->redoEdit();
        undo = !undo;
    }
}
BENCHMARK(BM_UndoRedoLargestRecord)->Unit(benchmark::kMillisecond);

// A window on a small document, on show and active, its first row selected
// and its notes field, on show, with the focus, as the user has it before a
// paste.
std::unique_ptr<ZIVWindow> windowWithNotesFocused(const QString &notes = QStringLiteral("per unit"))
{
    auto doc = std::make_shared<ZIVDocument>();
    doc->goal = QStringLiteral("Choose a car");
    ZIVMatrix &main = *doc->getMatrix(0);
    main.addItem(QStringLiteral("Price"), doc->getNewID(), notes);
    main.addItem(QStringLiteral("Speed"), doc->getNewID(), QString());
    auto window = openWindow(doc);
    window->show();
    window->selectRow(1);
    window->ItemTabPanel()->setValue(2);
    window->activateWindow();
    QTextEdit *field = window->NotesField();
    field->setFocus();
    QElapsedTimer waited;
    waited.start();
    while (QApplication::focusWidget() != field && waited.elapsed() < 10000)
        QCoreApplication::processEvents();
    field->moveCursor(QTextCursor::End);
    return window;
}

// 620,000 short lines pasted into a row's notes, past what the field shows
// whole (arg 0), and that paste undone from the window (arg 1), each with the
// events it leaves to handle; for comparison, the lines the field shows of
// them pasted alone (arg 2), which the field shows whole. Target: the paste
// costs about what pasting the part shown does, the undo what showing the
// notes from before does.
void BM_PasteManyLinesIntoNotes(benchmark::State &state)
{
    const bool undo = state.range(0) == 1;
    const auto window = windowWithNotesFocused();
    QTextEdit *field = window->NotesField();
    QString lines = GeneratedText::manyLines();
    if (state.range(0) == 2) {
        const qsizetype kept = field->toPlainText().size();
        lines.truncate(FieldText::showableLength(field->toPlainText() + lines, *field->document()) - kept);
    }
    if (QApplication::focusWidget() != field) {
        state.SkipWithError("the notes field did not take the focus");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        QGuiApplication::clipboard()->setText(lines);
        QCoreApplication::processEvents();
        if (undo) {
            field->paste();
            QCoreApplication::processEvents();
        }
        state.ResumeTiming();
        bool undone = undo ? window->undoEdit() : (field->paste(), true);
        QCoreApplication::processEvents();
        state.PauseTiming();
        if (state.range(0) == 2) {
            // Shown whole, it is the field's own to undo.
            field->undo();
            QCoreApplication::processEvents();
        } else if (!undo) {
            undone = window->undoEdit();
            QCoreApplication::processEvents();
        }
        const bool back = undone && field->toPlainText() == QStringLiteral("per unit");
        state.ResumeTiming();
        if (!back) {
            state.SkipWithError("the paste was not undone");
            break;
        }
    }
    state.SetLabel(undo ? "undo" : state.range(0) == 2 ? "paste of the part shown" : "paste");
}
BENCHMARK(BM_PasteManyLinesIntoNotes)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(3);

// A line pasted at the end of notes of 2 MB of short paragraphs, which the
// field shows whole before and after, with the events it leaves to handle.
// The counter reading_ms is what reading the field's text and the line to
// decide first whether the field shows the result whole would take, which
// the paste of so short a text is spared. Target: a few milliseconds.
void BM_PasteLineIntoLongNotes(benchmark::State &state)
{
    const QString paragraph = QStringLiteral("Some words of a long note, one line of many, as notes hold them.\n");
    const QString notes = paragraph.repeated(2'000'000 / paragraph.size());
    const auto window = windowWithNotesFocused(notes);
    QTextEdit *field = window->NotesField();
    const QString line = QStringLiteral("One more line of the note.");
    QGuiApplication::clipboard()->setText(line);
    QCoreApplication::processEvents();
    if (QApplication::focusWidget() != field || field->isReadOnly()) {
        state.SkipWithError("the notes field did not take the focus");
        return;
    }
    QElapsedTimer reading;
    reading.start();
    const QString whole = FieldText::textWithInsert(field->textCursor(), line);
    const bool shownWhole = FieldText::showableLength(whole, *field->document()) == whole.size();
    state.counters["reading_ms"] = double(reading.nsecsElapsed()) / 1e6;
    for (auto _ : state) {
        field->paste();
        QCoreApplication::processEvents();
        state.PauseTiming();
        const bool pasted = field->toPlainText() == notes + line;
        field->undo();
        QCoreApplication::processEvents();
        state.ResumeTiming();
        if (!shownWhole || !pasted) {
            state.SkipWithError("the line was not pasted into notes shown whole");
            break;
        }
    }
}
BENCHMARK(BM_PasteLineIntoLongNotes)->Unit(benchmark::kMillisecond)->Iterations(5);

// Sends the key to the field, as the keyboard does, and handles the events
// it leaves, drawing included: the milliseconds that took.
double typeKey(QTextEdit *field, Qt::Key key, const QString &text, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QElapsedTimer timer;
    timer.start();
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QCoreApplication::sendEvent(field, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QCoreApplication::sendEvent(field, &release);
    QCoreApplication::processEvents();
    field->viewport()->repaint();
    return double(timer.nsecsElapsed()) / 1e6;
}

// Whether the field's text holds a picture floating beside it.
bool holdsFloatingPicture(const QTextEdit *field)
{
    for (QTextBlock block = field->document()->begin(); block.isValid(); block = block.next()) {
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
            const QTextCharFormat format = fragment.fragment().charFormat();
            // Qt floats a picture by the position of the object it gives it.
            const QTextObject *object = format.isImageFormat() ? field->document()->objectForFormat(format) : nullptr;
            if (object && object->format().toFrameFormat().position() != QTextFrameFormat::InFlow)
                return true;
        }
    }
    return false;
}

// Keys typed at the end of 600 KB of notes after one small picture floating
// left is pasted at their end (arg 0), after that paste is undone (arg 1),
// and with no picture ever pasted (arg 2), each key timed until the field
// has drawn it; the row's time is the mean, the median and the longest come
// as counters. Target: under 50 ms a key, the picture or its undo changing
// nothing.
void BM_KeysAfterFloatInLongNotes(benchmark::State &state)
{
    const QString notes = GeneratedText::prose(600 * 1024);
    const auto window = windowWithNotesFocused(notes);
    QTextEdit *field = window->NotesField();
    if (QApplication::focusWidget() != field || field->isReadOnly()) {
        state.SkipWithError("the notes field did not take the focus");
        return;
    }
    if (state.range(0) != 2) {
        QImage picture(16, 16, QImage::Format_RGB32);
        picture.fill(Qt::red);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "PNG");
        auto *data = new QMimeData;
        data->setHtml(QStringLiteral("<img src=\"data:image/png;base64,%1\" style=\"float:left\" width=16 height=16>")
                          .arg(QString::fromLatin1(png.toBase64())));
        QGuiApplication::clipboard()->setMimeData(data);
        field->paste();
        QCoreApplication::processEvents();
        // Whether the field shows the notes styled, the picture with them.
        state.counters["picture_shown"] = holdsFloatingPicture(field) ? 1 : 0;
        if (!field->toPlainText().startsWith(notes)) {
            state.SkipWithError("the picture was not pasted after the notes");
            return;
        }
        if (state.range(0) == 1) {
            typeKey(field, Qt::Key_Z, QString(), Qt::ControlModifier);
            if (holdsFloatingPicture(field) || field->toPlainText() != notes) {
                state.SkipWithError("the paste was not undone");
                return;
            }
        }
    }
    field->moveCursor(QTextCursor::End);
    std::vector<double> keys;
    for (auto _ : state) {
        const double milliseconds = typeKey(field, Qt::Key_X, QStringLiteral("x"));
        state.SetIterationTime(milliseconds / 1000);
        keys.push_back(milliseconds);
    }
    if (!field->toPlainText().endsWith(QStringLiteral("xxx")))
        state.SkipWithError("the keys did not reach the notes");
    keyCounters(state, keys, {});
    state.SetLabel(state.range(0) == 0 ? "after the picture" : state.range(0) == 1 ? "after its undo" : "no picture");
}
BENCHMARK(BM_KeysAfterFloatInLongNotes)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(30);

// The processor time this thread has taken, in milliseconds.
double threadMilliseconds()
{
    timespec time{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &time);
    return double(time.tv_sec) * 1e3 + double(time.tv_nsec) / 1e6;
}

// Keys sent to the field, each timed until the field has drawn it; the row's
// time is the mean, the median and the longest come as counters, and the
// median of the processor time each key took, which other work on the
// machine changes less.
void typeTimedKeys(benchmark::State &state, QTextEdit *field, Qt::Key key, const QString &text)
{
    std::vector<double> keys;
    std::vector<double> processor;
    for (auto _ : state) {
        const double before = threadMilliseconds();
        const double milliseconds = typeKey(field, key, text);
        processor.push_back(threadMilliseconds() - before);
        state.SetIterationTime(milliseconds / 1000);
        keys.push_back(milliseconds);
    }
    keyCounters(state, keys, processor);
}

// What counting the height of the field's text afresh takes, in
// milliseconds: the count the field keeps, done over for the whole text, for
// comparison with what an edit costs.
double wholeCountMilliseconds(const QTextEdit *field)
{
    const QTextDocument &shown = *field->document();
    // Beside the field's own document, so that it finds its pictures as the
    // field does.
    const std::unique_ptr<QTextDocument> copy(shown.clone(shown.parent()));
    FieldHeight::setNarrowestWidth(*copy, FieldHeight::narrowestWidth(shown));
    QElapsedTimer timer;
    timer.start();
    benchmark::DoNotOptimize(FieldHeight::of(*copy));
    return double(timer.nsecsElapsed()) / 1e6;
}

// What bringing the count up to date after a key takes, in milliseconds,
// the median of a few keys: a letter (or, for a paragraph, Return) put at the
// cursor's place in a copy of the field's text that keeps the count and is
// never laid out, and the count then asked for, as the field asks after each
// key. The share of a key's cost that is the count's.
double keyCountMilliseconds(const QTextEdit *field, bool paragraph)
{
    const QTextDocument &shown = *field->document();
    const std::unique_ptr<QTextDocument> copy(shown.clone(shown.parent()));
    // Qt lays out no document whose page size is null.
    copy->setPageSize(QSizeF(0, 0));
    FieldHeight::setNarrowestWidth(*copy, FieldHeight::narrowestWidth(shown));
    FieldHeight::keep(*copy, nullptr);
    FieldHeight::of(*copy);
    QTextCursor cursor(copy.get());
    cursor.setPosition(field->textCursor().position());
    std::vector<double> keys;
    for (int key = 0; key < 9; ++key) {
        QElapsedTimer timer;
        timer.start();
        if (paragraph)
            cursor.insertBlock();
        else
            cursor.insertText(QStringLiteral("x"));
        benchmark::DoNotOptimize(FieldHeight::of(*copy));
        keys.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(keys.begin(), keys.end());
    return keys[keys.size() / 2];
}

// Puts styled data on the clipboard, as a browser or word processor does.
void copyHtml(const QString &html)
{
    auto *data = new QMimeData;
    data->setHtml(html);
    QGuiApplication::clipboard()->setMimeData(data);
    QCoreApplication::processEvents();
}

// Whether the field shows its text whole and open to editing, as typing and
// pasting into it need.
bool editableWhole(const QTextEdit *field)
{
    return QApplication::focusWidget() == field && !field->isReadOnly() && FieldText::showsWhole(*field->document());
}

// A key typed in notes of 150,000 short lines, which the field shows whole:
// a letter at the end (arg 0), a letter at the start (arg 1), Return in the
// middle (arg 2). Each key is timed until the field has drawn it. The count
// of the notes' height is brought up to date with each key: the counter
// key_count_ms is what that takes of a key, count_ms what counting the whole
// notes afresh takes. Target: a change to
// the count makes a key no more than 1.2 times dearer.
void BM_KeyInLongNotes(benchmark::State &state)
{
    constexpr qsizetype Lines = 150'000;
    // Lines of seven characters and a line feed.
    const QString notes = GeneratedText::manyLines().first(Lines * 8);
    const auto window = windowWithNotesFocused(notes);
    QTextEdit *field = window->NotesField();
    if (!editableWhole(field) || field->document()->blockCount() < Lines) {
        state.SkipWithError("the notes are not shown whole, open to editing");
        return;
    }
    QTextCursor cursor = field->textCursor();
    if (state.range(0) == 1)
        cursor.movePosition(QTextCursor::Start);
    else if (state.range(0) == 2)
        cursor = QTextCursor(field->document()->findBlockByNumber(Lines / 2));
    field->setTextCursor(cursor);
    const int blocks = field->document()->blockCount();
    state.counters["count_ms"] = wholeCountMilliseconds(field);
    state.counters["key_count_ms"] = keyCountMilliseconds(field, state.range(0) == 2);
    if (state.range(0) == 2)
        typeTimedKeys(state, field, Qt::Key_Return, QStringLiteral("\r"));
    else
        typeTimedKeys(state, field, Qt::Key_X, QStringLiteral("x"));
    const bool typed = state.range(0) == 2 ? field->document()->blockCount() == blocks + int(state.iterations())
                                           : field->toPlainText().count(u'x') == state.iterations();
    if (!typed || !editableWhole(field))
        state.SkipWithError("the keys did not reach the notes");
    state.SetLabel(state.range(0) == 0 ? "letter at the end" : state.range(0) == 1 ? "letter at the start"
                                                                                    : "Return in the middle");
}
// A key at the end costs far less than one that moves what follows it: more
// of them for the same steadiness.
BENCHMARK(BM_KeyInLongNotes)->Arg(0)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(120);
BENCHMARK(BM_KeyInLongNotes)->Arg(1)->Arg(2)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);

// Whether the field's text holds a picture, and a table.
struct Styles
{
    bool picture = false;
    bool table = false;
};

Styles stylesOf(const QTextDocument &document)
{
    Styles found;
    for (QTextBlock block = document.begin(); block.isValid() && !found.picture; block = block.next()) {
        for (auto fragment = block.begin(); !fragment.atEnd() && !found.picture; ++fragment)
            found.picture = fragment.fragment().charFormat().isImageFormat();
    }
    for (const QTextFrame *frame : document.rootFrame()->childFrames())
        found.table = found.table || qobject_cast<const QTextTable *>(frame);
    return found;
}

// A page of styled prose with pictures, some floating, and tables,
// a few holding a floating picture or a table of their own, pasted at the
// end of a row's short notes, with the events it leaves to handle, drawing
// included: the paste command's whole cost, the page's reading by the
// reading process, the insertion and the count of its height among it. The
// counter count_ms is what counting the height of the notes with the page
// afresh takes. Target: a change to the count makes the paste no more than 1.2
// times dearer. Arg: the page's size in kilobytes (20 KB, 500 KB, 2 MB).
void BM_PasteLargePage(benchmark::State &state)
{
    const QString page = OrdinaryDocuments::illustratedReport(int(state.range(0)));
    const auto window = windowWithNotesFocused();
    QTextEdit *field = window->NotesField();
    if (!editableWhole(field)) {
        state.SkipWithError("the notes field did not take the focus");
        return;
    }
    const QString before = field->toPlainText();
    // The program has started its reading process long before a paste.
    copyHtml(QStringLiteral("<p><b>ready</b></p>"));
    field->paste();
    QCoreApplication::processEvents();
    field->undo();
    copyHtml(page);
    bool styled = true;
    bool back = true;
    bool whole = true;
    for (auto _ : state) {
        field->paste();
        QCoreApplication::processEvents();
        state.PauseTiming();
        const Styles styles = stylesOf(*field->document());
        styled = styled && styles.picture && styles.table;
        whole = whole && editableWhole(field);
        if (!state.counters.count("count_ms"))
            state.counters["count_ms"] = wholeCountMilliseconds(field);
        field->undo();
        QCoreApplication::processEvents();
        back = back && field->toPlainText() == before;
        state.ResumeTiming();
    }
    if (!back)
        state.SkipWithError("the paste was not undone");
    state.counters["page_KB"] = double(page.size()) / 1000;
    state.SetLabel(!whole ? "SHOWN IN PART" : styled ? "styled" : "AS TEXT");
}
BENCHMARK(BM_PasteLargePage)->Arg(20)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond)->Iterations(3);

// A row's notes holding a table of 10,000 rows of five short cells, pasted
// from a spreadsheet, which the field shows whole, with the cursor in a cell
// of the table's middle row (inCell) or in the paragraph after the table.
// Null where the table did not come in as one.
std::unique_ptr<ZIVWindow> windowWithTableNotes(bool inCell)
{
    constexpr int Rows = 10'000;
    auto window = windowWithNotesFocused();
    QTextEdit *field = window->NotesField();
    copyHtml(OrdinaryDocuments::tableOfRows(Rows));
    field->paste();
    QCoreApplication::processEvents();
    const QList<QTextFrame *> frames = field->document()->rootFrame()->childFrames();
    auto *table = frames.size() == 1 ? qobject_cast<QTextTable *>(frames.first()) : nullptr;
    if (!table || table->rows() != Rows || !editableWhole(field))
        return nullptr;
    if (inCell)
        field->setTextCursor(table->cellAt(Rows / 2, 2).lastCursorPosition());
    else
        field->moveCursor(QTextCursor::End);
    return window;
}

// A letter typed in a cell of the middle row of notes holding a table of
// 10,000 rows (arg 0), and at the end of the paragraph after it (arg 1).
// Each key is timed until the field has drawn it. A change within the table
// counts the table's height again: the counter key_count_ms is what the count
// takes of a key, count_ms what counting the whole notes afresh takes. Target: a change to the count makes
// a key no more than 1.2 times dearer.
void BM_KeyInTableNotes(benchmark::State &state)
{
    const bool inCell = state.range(0) == 0;
    const auto window = windowWithTableNotes(inCell);
    if (!window) {
        state.SkipWithError("the table did not come into the notes shown whole");
        return;
    }
    QTextEdit *field = window->NotesField();
    state.counters["count_ms"] = wholeCountMilliseconds(field);
    state.counters["key_count_ms"] = keyCountMilliseconds(field, false);
    typeTimedKeys(state, field, Qt::Key_X, QStringLiteral("x"));
    const bool typed = field->toPlainText().count(u'x') == state.iterations()
                       && (field->textCursor().currentTable() != nullptr) == inCell;
    if (!typed || !editableWhole(field))
        state.SkipWithError("the keys did not reach the notes");
    state.SetLabel(inCell ? "in a cell" : "after the table");
}
BENCHMARK(BM_KeyInTableNotes)->Arg(0)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);
BENCHMARK(BM_KeyInTableNotes)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(60);

// Pasted into notes holding a table of 10,000 rows, in a cell of its middle
// row (arg 0 is 0) or after it (1): a line of text (arg 1 is 0), or a 15 KB
// page of a word processor, styled (1); with the events it leaves to handle,
// drawing included. Target: a change to the count makes the paste no more than 1.2
// times dearer.
void BM_PasteInTableNotes(benchmark::State &state)
{
    const bool inCell = state.range(0) == 0;
    const bool page = state.range(1) == 1;
    const auto window = windowWithTableNotes(inCell);
    if (!window) {
        state.SkipWithError("the table did not come into the notes shown whole");
        return;
    }
    QTextEdit *field = window->NotesField();
    const QString before = field->toPlainText();
    const int characters = field->document()->characterCount();
    if (page) {
        copyHtml(OrdinaryDocuments::office(15));
    } else {
        QGuiApplication::clipboard()->setText(QStringLiteral("One more line of the note."));
        QCoreApplication::processEvents();
    }
    bool pasted = true;
    bool back = true;
    for (auto _ : state) {
        field->paste();
        QCoreApplication::processEvents();
        state.PauseTiming();
        pasted = pasted && field->document()->characterCount() > characters && editableWhole(field)
                 && (field->textCursor().currentTable() != nullptr) == inCell;
        field->undo();
        QCoreApplication::processEvents();
        back = back && field->toPlainText() == before;
        state.ResumeTiming();
    }
    if (!pasted || !back)
        state.SkipWithError("the paste did not go into the notes shown whole, or was not undone");
    state.SetLabel(std::string(page ? "a styled 15 KB page " : "a line ") + (inCell ? "in a cell" : "after the table"));
}
BENCHMARK(BM_PasteInTableNotes)->ArgsProduct({{0}, {0, 1}})->Unit(benchmark::kMillisecond)->Iterations(6);
BENCHMARK(BM_PasteInTableNotes)->ArgsProduct({{1}, {0, 1}})->Unit(benchmark::kMillisecond)->Iterations(30);

// Notes as people fill them: 20 paragraphs, a table pasted from a
// spreadsheet (rows of six short cells), 120 paragraphs (arg 0: a table of
// `rows` rows); or 20 small tables of three rows, each between paragraphs
// (rows 0). Pasted as one page; null where it did not come in as tables,
// shown whole.
std::unique_ptr<ZIVWindow> windowWithNotesBesideTables(int rows)
{
    const auto paragraphs = [](int from, int count) {
        QString html;
        for (int i = from; i < from + count; ++i)
            html += QStringLiteral("<p>Paragraph %1 of the notes, a few words on what was weighed.</p>").arg(i);
        return html;
    };
    const auto table = [](int count) {
        QString html = QStringLiteral("<table border=1>");
        for (int row = 0; row < count; ++row)
            html += QStringLiteral("<tr><td>%1</td><td>12.5</td><td>north</td><td>3</td><td>ok</td><td>x</td></tr>")
                        .arg(row);
        return html + QStringLiteral("</table>");
    };
    QString html;
    int tables = 1;
    if (rows > 0) {
        html = paragraphs(0, 20) + table(rows) + paragraphs(20, 120);
    } else {
        tables = 20;
        for (int i = 0; i < tables; ++i)
            html += paragraphs(i * 3, 3) + table(3);
        html += paragraphs(60, 3);
    }
    auto window = windowWithNotesFocused();
    QTextEdit *field = window->NotesField();
    field->selectAll();
    copyHtml(html);
    field->paste();
    QCoreApplication::processEvents();
    if (field->document()->rootFrame()->childFrames().size() != tables || !editableWhole(field))
        return nullptr;
    return window;
}

// A key typed in notes beside pasted tables: a letter (arg 2 is 0), Return
// (1), Backspace (2), Undo of a letter typed just before (3) and Redo of it
// (4); at the end of the first paragraph (arg 1 is 0), at the first position
// after the table (1), or, among 20 small tables (arg 0 is 0), in the
// paragraph between the tenth and the eleventh. Arg 0: the table's rows.
// Each key is timed until the field has drawn it; the median of the
// processor time is the figure to compare. Target: within 1.2 times of
// what the same key costs in a bare QTextEdit's layout.
void BM_KeyBesideTables(benchmark::State &state)
{
    const int rows = int(state.range(0));
    const int place = int(state.range(1));
    const int kind = int(state.range(2));
    const auto window = windowWithNotesBesideTables(rows);
    if (!window) {
        state.SkipWithError("the tables did not come into the notes shown whole");
        return;
    }
    QTextEdit *field = window->NotesField();
    QTextDocument &document = *field->document();
    const QList<QTextFrame *> frames = document.rootFrame()->childFrames();
    QTextCursor cursor(&document);
    if (rows == 0)
        cursor.setPosition(frames.at(9)->lastPosition() + 1);
    else if (place == 1)
        cursor.setPosition(frames.first()->lastPosition() + 1);
    else
        cursor.movePosition(QTextCursor::EndOfBlock);
    if (kind == 2)
        cursor.movePosition(QTextCursor::EndOfBlock);
    field->setTextCursor(cursor);
    const QString before = field->toPlainText();
    std::vector<double> keys;
    std::vector<double> processor;
    for (auto _ : state) {
        if (kind >= 3) {
            typeKey(field, Qt::Key_X, QStringLiteral("x"));
            if (kind == 4)
                typeKey(field, Qt::Key_Z, QString(), Qt::ControlModifier);
        }
        const double start = threadMilliseconds();
        const double milliseconds = kind == 0 ? typeKey(field, Qt::Key_X, QStringLiteral("x"))
                                    : kind == 1 ? typeKey(field, Qt::Key_Return, QStringLiteral("\r"))
                                    : kind == 2 ? typeKey(field, Qt::Key_Backspace, QString())
                                    : kind == 3 ? typeKey(field, Qt::Key_Z, QString(), Qt::ControlModifier)
                                                : typeKey(field, Qt::Key_Z, QString(),
                                                          Qt::ControlModifier | Qt::ShiftModifier);
        processor.push_back(threadMilliseconds() - start);
        state.SetIterationTime(milliseconds / 1000);
        keys.push_back(milliseconds);
        if (kind == 4) {
            // Taken back again, untimed, so that every Redo finds one.
            typeKey(field, Qt::Key_Z, QString(), Qt::ControlModifier);
        }
    }
    keyCounters(state, keys, processor);
    const bool undone = kind < 3 || field->toPlainText() == before || kind == 4;
    if (!undone || !editableWhole(field) || document.rootFrame()->childFrames().size() != frames.size())
        state.SkipWithError("the keys did not reach the notes");
    static const char *const kinds[] = {"letter", "Return", "Backspace", "Undo", "Redo"};
    state.SetLabel(std::string(kinds[kind]) + (rows == 0 ? " between 20 small tables" : place == 0 ? " at the top"
                                                                                             : " after the table"));
}
BENCHMARK(BM_KeyBesideTables)
    ->ArgsProduct({{300, 1000}, {0, 1}, {0, 1, 2, 3, 4}})
    ->Args({0, 0, 0})
    ->Args({0, 0, 1})
    ->Args({0, 0, 2})
    ->Args({0, 0, 3})
    ->Args({0, 0, 4})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);

} // namespace

int main(int argc, char **argv)
{
    return runWidgetBenchmarks(argc, argv, [] { ZIVUtilities::initialize(); });
}
