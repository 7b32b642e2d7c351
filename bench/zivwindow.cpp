#include "costlyhtml.h"
#include "fieldtext.h"
#include "generatedtext.h"
#include "largedocument.h"
#include "nestedtablehtml.h"
#include "spellchecker.h"
#include "spellhighlighter.h"
#include "stylednesting.h"
#include "tablenesting.h"
#include "tabpanel.h"
#include "textfield.h"
#include "zivdocument.h"
#include "zivutilitiesmodel.h"
#include "zivwindow.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMimeData>
#include <QTextEdit>

#include "widgetbenchmarks.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr qsizetype TwoMegabytes = 2 * 1024 * 1024;
// The length of the texts in a file of about 50 MB.
constexpr qsizetype FiftyMegabyteFile = 50 * 1000 * 1000 / 4 * 3;

// A few criteria and alternatives; the goal and the first row's notes hold
// the given texts.
std::shared_ptr<ZIVDocument> sampleDocument(const QString &goal, const QString &notes)
{
    auto doc = std::make_shared<ZIVDocument>();
    doc->goal = goal;
    doc->alternatives = {QStringLiteral("North"), QStringLiteral("South"), QStringLiteral("East")};
    ZIVMatrix &main = *doc->getMatrix(0);
    main.addItem(QStringLiteral("Price"), doc->getNewID(), notes);
    main.addItem(QStringLiteral("Quality"), doc->getNewID(), QStringLiteral("Checked at delivery"));
    main.addItem(QStringLiteral("Service"), doc->getNewID(), QString());
    main.setValue(0, 1, 3);
    for (qint64 row = 0; row < main.getRowCount(); ++row)
        doc->addAlternativeMatrix(main, row)->setValue(0, 1, 5);
    return doc;
}

// One whole window: built, opened, shown and painted once, then destroyed
// (the destruction is outside the measured time). With a row to select, the
// row's notes are shown on the Notes page as well.
void constructWindow(benchmark::State &state, const std::shared_ptr<ZIVDocument> &doc, qint64 row = -1)
{
    QImage target(810, 720, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        std::unique_ptr<ZIVWindow> window(BaseWindow::create<ZIVWindow>(doc));
        if (row >= 0) {
            window->selectRow(row);
            window->ItemTabPanel()->setValue(2);
        }
        window->render(&target);
        QCoreApplication::processEvents();
        state.PauseTiming();
        window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
}

void newWindow(benchmark::State &state)
{
    constructWindow(state, nullptr);
}

void windowOnLargeDocument(benchmark::State &state)
{
    constructWindow(state, largeDocument());
}

// The small sample (a sentence of goal and notes) against the same document
// with 2 MB of prose in the goal and in the first row's notes. Target: the
// long texts add under 1 s.
void windowOnProse(benchmark::State &state)
{
    const QString text = GeneratedText::prose(state.range(0));
    constructWindow(state, sampleDocument(text, text), 1);
    state.counters["text_MB"] = double(text.size()) / (1024.0 * 1024.0);
}

// A goal and notes of 50 MB with no place to break a line, such as pasted
// Base64 data.
void windowOnUnbrokenText(benchmark::State &state)
{
    const QString text = GeneratedText::unbroken(FiftyMegabyteFile);
    constructWindow(state, sampleDocument(text, text), 1);
}

// Processes events until the window has done what it leaves for idle time:
// the spelling, and the layout that Qt goes on with in the background.
// Answers the longest turn of the event loop, in milliseconds: the longest a
// key typed meanwhile would wait.
qint64 settle(const QTextEdit *field)
{
    const SpellHighlighter *spelling = SpellHighlighter::of(field);
    qint64 longest = 0;
    QElapsedTimer clock;
    clock.start();
    QElapsedTimer quiet;
    quiet.start();
    while (quiet.elapsed() < 2000 && clock.elapsed() < 600000) {
        if (spelling && spelling->hasPendingParagraphs())
            quiet.restart();
        QElapsedTimer turn;
        turn.start();
        QCoreApplication::processEvents();
        longest = std::max(longest, turn.elapsed());
    }
    return longest;
}

// A key typed as the user types it.
void type(QWidget *field, Qt::Key key, const QString &text)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(field, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(field, &release);
}

// A key typed in the middle of 2 MB of goal (0) or notes (1), handled and
// drawn. Target: under 50 ms.
void keystrokeInLongText(benchmark::State &state)
{
    const QString text = GeneratedText::prose(TwoMegabytes);
    ZIVWindow *window = BaseWindow::create<ZIVWindow>(sampleDocument(text, text));
    window->show();
    QTextEdit *field = window->GoalField();
    if (state.range(0) == 1) {
        window->selectRow(1);
        window->ItemTabPanel()->setValue(2);
        field = window->NotesField();
    }
    field->setFocus();
    QTextCursor cursor = field->textCursor();
    cursor.setPosition(int(field->document()->characterCount() / 2));
    field->setTextCursor(cursor);
    state.counters["longest_idle_turn_ms"] = double(settle(field));
    QImage target(field->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        type(field, Qt::Key_E, QStringLiteral("e"));
        QCoreApplication::processEvents();
        field->render(&target);
    }
    if (field->toPlainText().size() <= text.size())
        state.SkipWithError("the field took no keystroke");
    // Closed as the user closes it, so that the field loses the focus to a
    // whole window.
    window->setDirtyState(false);
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A key typed in a spell-checked text field of the goal field's size, outside
// any window, in the middle of a paragraph of prose (0) or of a run with no
// place to break a line amid prose (1), of range(1) characters. The field
// takes texts past the window's bounds too: these figures choose the bounds
// (FieldText). Target, within the bounds: under 50 ms.
void keystrokeInLongParagraph(benchmark::State &state)
{
    const bool run = state.range(0) == 1;
    const qsizetype length = state.range(1);
    QString text = GeneratedText::prose(run ? 2000 : length);
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    if (run)
        text = text + QLatin1Char(' ') + GeneratedText::unbroken(length) + QLatin1Char(' ') + text;
    QTextEdit field;
    field.setAcceptRichText(false);
    field.resize(404, 180);
    if (std::shared_ptr<const SpellChecker> checker = SpellChecker::shared())
        new SpellHighlighter(&field, std::move(checker));
    else
        state.SkipWithError("no spelling dictionary");
    field.setPlainText(text);
    field.show();
    field.setFocus();
    QTextCursor cursor = field.textCursor();
    cursor.setPosition(int(run ? 2001 + length / 2 : length / 2));
    field.setTextCursor(cursor);
    settle(&field);
    QImage target(field.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        type(&field, Qt::Key_E, QStringLiteral("e"));
        QCoreApplication::processEvents();
        field.render(&target);
    }
    state.counters["within_bounds"] = FieldText::showableLength(text, *field.document()) == text.size() ? 1 : 0;
}

// Pasting range(0) characters with no place to break a line into the empty
// goal of a new window, handled and drawn: the field takes the paste, and
// past the bounds shows it in part. Target: under 100 ms for a megabyte.
void pasteIntoGoal(benchmark::State &state)
{
    const QString text = GeneratedText::unbroken(state.range(0));
    ZIVWindow *window = BaseWindow::create<ZIVWindow>(sampleDocument(QString(), QString()));
    window->show();
    QTextEdit *field = window->GoalField();
    field->setFocus();
    QGuiApplication::clipboard()->setText(text);
    QImage target(field->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        state.PauseTiming();
        window->getDoc()->goal.clear();
        window->loadDocument();
        settle(field);
        state.ResumeTiming();
        field->paste();
        QCoreApplication::processEvents();
        field->render(&target);
    }
    if (window->getDoc()->goal != text)
        state.SkipWithError("the document did not take the paste");
    state.counters["read_only"] = field->isReadOnly() ? 1 : 0;
    window->setDirtyState(false);
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Pasting HTML of tables nested range(0) deep, each of range(2) rows of
// range(1) cells, the first holding the next table, into the empty notes of a
// window, handled and drawn: tables deeper than a field keeps come in as their
// cells' paragraphs, which then lie in the deepest table kept. The depths are
// the deepest a field keeps, one more and 200; 200 deep, the HTML holds some
// 1,800 or 6,000 words (40 or 110 KB). 1x1 tables come as deep as styled text
// is read (three elements a level) and 20,000 deep (1.5 MB), which comes in
// as its text. Target: well under a second.
// Pastes the data into the notes of a window on show, emptied before each
// paste, handled and drawn; answers the notes' text after the last paste.
QString pasteIntoNotes(benchmark::State &state, std::unique_ptr<QMimeData> data)
{
    ZIVWindow *window = BaseWindow::create<ZIVWindow>(sampleDocument(QStringLiteral("Choose a site"), QString()));
    window->show();
    window->selectRow(1);
    window->ItemTabPanel()->setValue(2);
    QTextEdit *field = window->NotesField();
    field->setFocus();
    QGuiApplication::clipboard()->setMimeData(data.release());
    QImage target(field->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        state.PauseTiming();
        window->setNotesField(QString());
        settle(field);
        state.ResumeTiming();
        field->paste();
        QCoreApplication::processEvents();
        field->render(&target);
    }
    const QString notes = field->toPlainText();
    window->setDirtyState(false);
    window->close();
    QGuiApplication::clipboard()->clear();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return notes;
}

void pasteNestedTables(benchmark::State &state)
{
    const NestedTableHtml::Tables tables =
        NestedTableHtml::nested(int(state.range(0)), int(state.range(1)), int(state.range(2)));
    auto data = std::make_unique<QMimeData>();
    data->setHtml(tables.html);
    data->setText(tables.words.join(QLatin1Char(' ')));
    if (pasteIntoNotes(state, std::move(data)).simplified() != tables.words.join(QLatin1Char(' ')))
        state.SkipWithError("the notes did not take every word of the paste");
    state.counters["html_KB"] = double(tables.html.size()) / 1024.0;
    state.counters["words"] = double(tables.words.size());
}

// Pasting into the notes styled text that Qt's own reading takes seconds to
// minutes over (each of the costly cases, by its number), and, as the last
// number, an ordinary newsletter, which keeps its styles. Target: each under
// two seconds, the newsletter under a tenth of a second.
void pasteCostlyHtml(benchmark::State &state)
{
    const QList<CostlyHtml::Case> cases = CostlyHtml::cases();
    const qsizetype which = qsizetype(state.range(0));
    const QString html = which < cases.size() ? cases.at(which).html : CostlyHtml::newsletter();
    state.SetLabel((which < cases.size() ? cases.at(which).name : QStringLiteral("a newsletter")).toStdString());
    const QString last = which < cases.size() ? cases.at(which).words.constLast() : QStringLiteral("omega");
    auto data = std::make_unique<QMimeData>();
    data->setHtml(html);
    if (!pasteIntoNotes(state, std::move(data)).contains(last))
        state.SkipWithError("the notes did not take the paste's last word");
    state.counters["html_KB"] = double(html.size()) / 1024.0;
}

// Moving from a row with 2 MB of spell-checked notes to a row whose notes
// are shown only in part, read-only, and back. Target: each under 1 s.
void switchFromLongNotes(benchmark::State &state)
{
    auto doc = sampleDocument(QStringLiteral("Choose a site"), GeneratedText::prose(TwoMegabytes));
    doc->getMatrix(0)->setNotes(2, GeneratedText::unbroken(1024 * 1024));
    ZIVWindow *window = BaseWindow::create<ZIVWindow>(doc);
    window->show();
    window->ItemTabPanel()->setValue(2);
    for (auto _ : state) {
        state.PauseTiming();
        window->selectRow(1);
        settle(window->NotesField());
        state.ResumeTiming();
        window->selectRow(3);
        QCoreApplication::processEvents();
        window->selectRow(1);
        QCoreApplication::processEvents();
    }
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// `count` short lines of two known words each, some 13 characters a line.
QString shortLines(int count)
{
    const QStringList &words = GeneratedText::proseWords();
    QString text;
    for (int line = 0; line < count; ++line) {
        text += words.at(line % words.size()) + QLatin1Char(' ') + words.at(line * 7 % words.size());
        text += QLatin1Char('\n');
    }
    return text;
}

// A letter (range(1) 0) or a Return (1) typed at the end of a goal of
// range(0) short lines, spell-checked, in a window (range(2) 0), against the
// same in a bare QTextEdit of the goal's size (1); handled and drawn.
// Target: under 50 ms.
void keystrokeInShortLines(benchmark::State &state)
{
    const QString text = shortLines(int(state.range(0)));
    const bool newLine = state.range(1) == 1;
    const bool bare = state.range(2) == 1;
    // The window goes with its closing.
    ZIVWindow *window = nullptr;
    std::unique_ptr<QTextEdit> plain;
    QTextEdit *field = nullptr;
    if (bare) {
        plain = std::make_unique<QTextEdit>();
        plain->setAcceptRichText(false);
        plain->resize(404, 180);
        plain->setPlainText(text);
        plain->show();
        field = plain.get();
    } else {
        window = BaseWindow::create<ZIVWindow>(sampleDocument(text, QString()));
        window->show();
        field = window->GoalField();
    }
    field->setFocus();
    field->moveCursor(QTextCursor::End);
    settle(field);
    QImage target(field->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        if (newLine)
            type(field, Qt::Key_Return, QStringLiteral("\r"));
        else
            type(field, Qt::Key_E, QStringLiteral("e"));
        QCoreApplication::processEvents();
        field->render(&target);
    }
    if (window) {
        window->setDirtyState(false);
        window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// A letter typed at the end of notes of 150,000 short lines, in a window,
// before (range(0) 0) and after a styled (1) or a plain (2) paragraph is
// pasted at their start; handled and drawn. Target: no slower after the
// styled paste than after the plain one.
void keystrokeAfterStyledParagraph(benchmark::State &state)
{
    ZIVWindow *window =
        BaseWindow::create<ZIVWindow>(sampleDocument(QStringLiteral("Choose a site"), shortLines(150000)));
    window->show();
    window->ItemTabPanel()->setValue(2);
    window->selectRow(1);
    QTextEdit *field = window->NotesField();
    field->setFocus();
    if (state.range(0) >= 1) {
        field->moveCursor(QTextCursor::Start);
        auto *styled = new QMimeData;
        if (state.range(0) == 1)
            styled->setHtml(QStringLiteral("<p style=\"margin-top:12px\"><b>Styled</b> paragraph</p>"));
        else
            styled->setText(QStringLiteral("Plain paragraph\n"));
        QGuiApplication::clipboard()->setMimeData(styled);
        field->paste();
    }
    field->moveCursor(QTextCursor::End);
    settle(field);
    QImage target(field->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        type(field, Qt::Key_E, QStringLiteral("e"));
        QCoreApplication::processEvents();
        field->render(&target);
    }
    state.counters["shown_whole"] = field->isReadOnly() ? 0 : 1;
    window->setDirtyState(false);
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Reading back a field's text of range(0) short lines, each ended by a line
// feed or, every third line, a carriage return and line feed: the program's
// own reading (0) against QTextEdit::toPlainText (1). Target: about the same.
void readBack(benchmark::State &state)
{
    QString text;
    const QStringList lines = shortLines(int(state.range(0))).split(QLatin1Char('\n'));
    for (qsizetype line = 0; line < lines.size(); ++line)
        text += lines.at(line) + QLatin1String(line % 3 == 0 ? "\r\n" : "\n");
    QTextEdit field;
    FieldText::setText(&field, text, false);
    const bool plain = state.range(1) == 1;
    qsizetype read = 0;
    for (auto _ : state) {
        read = plain ? field.toPlainText().size() : FieldText::text(*field.document()).size();
        benchmark::DoNotOptimize(read);
    }
    if (!plain && read != text.size())
        state.SkipWithError("the text read back is not the text put in");
}

// Copying all of a field of 2 MB of short lines (range(0) 1) or prose (0), in the program's text field (range(1) 0) or a bare
// QTextEdit (1): the program's copy makes each form only when it is asked
// for. Target: about the same.
void copyAll(benchmark::State &state)
{
    const QString text = state.range(0) == 1 ? shortLines(158000) : GeneratedText::prose(TwoMegabytes);
    std::unique_ptr<QTextEdit> field;
    if (state.range(1) == 1)
        field = std::make_unique<QTextEdit>();
    else
        field = std::make_unique<TextField>();
    field->setPlainText(text);
    field->show();
    field->setFocus();
    settle(field.get());
    field->selectAll();
    QCoreApplication::processEvents();
    for (auto _ : state) {
        field->copy();
        QCoreApplication::processEvents();
        state.PauseTiming();
        QGuiApplication::clipboard()->clear();
        state.ResumeTiming();
    }
}

} // namespace

BENCHMARK(newWindow)->Unit(benchmark::kMillisecond);
BENCHMARK(windowOnLargeDocument)->Unit(benchmark::kMillisecond);
BENCHMARK(windowOnProse)->Arg(100)->Arg(TwoMegabytes)->Unit(benchmark::kMillisecond);
BENCHMARK(windowOnUnbrokenText)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(keystrokeInLongText)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(keystrokeInLongParagraph)
    ->ArgsProduct({{0}, {25000, 50000, 100000, 200000}})
    ->ArgsProduct({{1}, {5000, 10000, 20000, 40000}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);
BENCHMARK(pasteIntoGoal)->Arg(20000)->Arg(200000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(pasteNestedTables)
    ->ArgsProduct({{TableNesting::Deepest, TableNesting::Deepest + 1, 200}, {3, 10}, {3}})
    ->Args({(StyledNesting::Deepest - 1) / 3, 1, 1})
    ->Args({20000, 1, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(pasteCostlyHtml)
    ->DenseRange(0, int(CostlyHtml::cases().size()))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(switchFromLongNotes)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(keystrokeInShortLines)
    ->ArgsProduct({{20000, 158000}, {0, 1}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);
BENCHMARK(keystrokeAfterStyledParagraph)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(readBack)->ArgsProduct({{66666, 158000}, {0, 1}})->Unit(benchmark::kMillisecond);
BENCHMARK(copyAll)->ArgsProduct({{0, 1}, {0, 1}})->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char **argv)
{
    return runWidgetBenchmarks(argc, argv, [] { ZIVUtilities::initialize(); });
}
