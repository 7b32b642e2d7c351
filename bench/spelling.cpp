#include "generatedtext.h"
#include "spellchecker.h"
#include "spellhighlighter.h"
#include "zivdocument.h"
#include "zivutilitiesmodel.h"
#include "zivwindow.h"

#include <QAbstractTextDocumentLayout>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextTable>

#include "widgetbenchmarks.h"

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

constexpr qsizetype TwoMegabytes = 2 * 1024 * 1024;

// Short lines as pasted data or a list brings them: a known word and a made-up
// one, such as a name or a code in letters, that no dictionary holds. The
// made-up words come back now and then, as names in a list do.
QString linesWithUnknownWords(qsizetype length)
{
    static const QStringList syllables{
        QStringLiteral("zor"), QStringLiteral("qua"), QStringLiteral("vex"), QStringLiteral("plin"),
        QStringLiteral("drak"), QStringLiteral("mub"), QStringLiteral("tiq"), QStringLiteral("fesh"),
        QStringLiteral("gro"), QStringLiteral("yal"), QStringLiteral("kwe"), QStringLiteral("brun"),
        QStringLiteral("sni"), QStringLiteral("osk"), QStringLiteral("wup"), QStringLiteral("hazz"),
        QStringLiteral("jel"), QStringLiteral("urv"), QStringLiteral("pim"), QStringLiteral("cax"),
        QStringLiteral("dov"), QStringLiteral("lek"), QStringLiteral("nar"), QStringLiteral("thim"),
        QStringLiteral("iff"), QStringLiteral("rox"), QStringLiteral("bel"), QStringLiteral("gwa"),
        QStringLiteral("ept"), QStringLiteral("suz"), QStringLiteral("mok"), QStringLiteral("vru")};
    QRandomGenerator random(31);
    const QStringList &known = GeneratedText::proseWords();
    QString text;
    text.reserve(length + 32);
    while (text.size() < length) {
        text += known.at(random.bounded(int(known.size())));
        text += QLatin1Char(' ');
        const int parts = random.bounded(2, 4);
        for (int part = 0; part < parts; ++part)
            text += syllables.at(random.bounded(int(syllables.size())));
        text += QLatin1Char('\n');
    }
    text.truncate(length);
    return text;
}

// Prose in paragraphs of some 25 of those of GeneratedText::prose, each
// under what a field lets the user edit.
QString proseInLongParagraphs(qsizetype length)
{
    QString text = GeneratedText::prose(length);
    int paragraphs = 0;
    for (QChar &c : text) {
        if (c == u'\n' && ++paragraphs % 25 != 0)
            c = u' ';
    }
    return text;
}

// The texts typed in: 2 MB of short lines, each with an unknown word (some
// 158,000 lines), of prose in paragraphs of 40 to 250 known words, or of the
// same prose in paragraphs of some 25,000 characters.
enum class Text { Lines, Prose, LongParagraphs };

const QString &twoMegabytesOf(Text kind)
{
    static const QString lines = linesWithUnknownWords(TwoMegabytes);
    static const QString prose = GeneratedText::prose(TwoMegabytes);
    static const QString longParagraphs = proseInLongParagraphs(TwoMegabytes);
    return kind == Text::Lines ? lines : kind == Text::Prose ? prose : longParagraphs;
}

// The heap the program holds, in megabytes.
double heapInUse()
{
    const struct mallinfo2 heap = mallinfo2();
    return double(heap.uordblks + heap.hblkhd) / (1024 * 1024);
}

// The most memory the process has held at once, in megabytes: a figure of
// one row when the row runs alone (--benchmark_filter).
double peakResidentMemory()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024;
}

// The processor time the thread has taken, in milliseconds: on a busy
// machine, what a key costs the program itself.
double threadTime()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// Counts the times a widget is drawn.
class PaintCounter final : public QObject
{
public:
    explicit PaintCounter(QWidget *widget) { widget->installEventFilter(this); }

    int count = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        count += event->type() == QEvent::Paint;
        return false;
    }
};

// Where the text is typed: a bare QTextEdit of the goal field's size beside
// the window (0), the same with the program's spelling checker (1), the goal
// of the window (2), or the goal with no spelling checker (3), which leaves
// the window's own work on each key.
enum class Field { Bare, BareChecked, Goal, GoalUnchecked };

// A window shown with the text in its goal, or in a QTextEdit beside it, the
// caret at the end.
class GoalFixture
{
public:
    GoalFixture(Field kind, const QString &text)
    {
        auto doc = std::make_shared<ZIVDocument>();
        doc->alternatives = {QStringLiteral("North"), QStringLiteral("South")};
        m_window = BaseWindow::create<ZIVWindow>(doc);
        m_window->show();
        if (kind == Field::GoalUnchecked)
            delete SpellHighlighter::of(m_window->GoalField());
        if (kind == Field::Bare || kind == Field::BareChecked) {
            m_bare = std::make_unique<QTextEdit>();
            m_bare->setAcceptRichText(false);
            m_bare->resize(m_window->GoalField()->size());
            if (kind == Field::BareChecked)
                new SpellHighlighter(m_bare.get(), SpellChecker::shared());
            m_bare->show();
            m_bare->setPlainText(text);
        } else {
            doc->goal = text;
            m_window->loadDocument();
        }
        field()->setFocus();
        QTextCursor cursor = field()->textCursor();
        cursor.movePosition(QTextCursor::End);
        field()->setTextCursor(cursor);
        QCoreApplication::processEvents();
    }

    ~GoalFixture()
    {
        m_bare.reset();
        m_window->setDirtyState(false);
        m_window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    QTextEdit *field() const { return m_bare ? m_bare.get() : m_window->GoalField(); }

    bool spelling() const
    {
        const SpellHighlighter *highlighter = SpellHighlighter::of(field());
        return highlighter && highlighter->hasPendingParagraphs();
    }

    // Lets the program work while it waits for the user until the spelling is
    // done; answers the longest turn of the event loop in milliseconds, the
    // longest a key typed meanwhile would have waited, and counts the turns.
    // The most heap held after a turn goes to `peakHeap`.
    qint64 finishSpelling(qint64 *turns = nullptr, double *peakHeap = nullptr)
    {
        qint64 longest = 0;
        while (spelling()) {
            QElapsedTimer turn;
            turn.start();
            QCoreApplication::processEvents();
            longest = std::max(longest, turn.elapsed());
            if (turns)
                ++*turns;
            if (peakHeap)
                *peakHeap = std::max(*peakHeap, heapInUse());
        }
        return longest;
    }

    // A key typed as the user types it, in milliseconds from the key until
    // the field has drawn it. It comes as the program is busy with the
    // spelling, if it is: it waits for a turn of that first, as a key the
    // user types meanwhile waits for the turn under way. Then it is handled,
    // and the program goes on with what it has to do until it has drawn the
    // field.
    double typeKey(double *processorTime = nullptr)
    {
        QTextEdit *edit = field();
        if (!m_paints)
            m_paints = std::make_unique<PaintCounter>(edit->viewport());
        const double processorStart = threadTime();
        QElapsedTimer clock;
        clock.start();
        if (spelling())
            QCoreApplication::processEvents();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_E, Qt::NoModifier, QStringLiteral("e"));
        QCoreApplication::sendEvent(edit, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_E, Qt::NoModifier, QStringLiteral("e"));
        QCoreApplication::sendEvent(edit, &release);
        const int drawn = m_paints->count;
        while (m_paints->count == drawn)
            QCoreApplication::processEvents();
        if (processorTime)
            *processorTime = threadTime() - processorStart;
        return double(clock.nsecsElapsed()) / 1e6;
    }

private:
    ZIVWindow *m_window = nullptr;
    std::unique_ptr<QTextEdit> m_bare;
    std::unique_ptr<PaintCounter> m_paints;
};

bool haveDictionary(benchmark::State &state)
{
    if (SpellChecker::shared())
        return true;
    state.SkipWithError("no spelling dictionary");
    return false;
}

// The whole spelling of 2 MB of text (range(0) a Text) in the goal of a
// window (range(1) a Field: the goal, or the goal unchecked, for the memory
// the window takes without spelling): from opening the window on the
// document until no paragraph waits. Beside the time, the heap the window
// holds once the spelling is done and Qt has laid out the whole text, the
// most it held meanwhile (both over what the program held before the window
// opened), and the most memory the process held (run the row alone for it).
// Target: seconds, with no turn of the event loop over 50 ms; the spelling
// adds no more than some megabytes to the heap the window holds.
void spellingPass(benchmark::State &state)
{
    const auto text = Text(state.range(0));
    const auto kind = Field(state.range(1));
    if (kind == Field::Goal && !haveDictionary(state))
        return;
    qint64 longest = 0;
    qint64 turns = 0;
    double held = 0;
    double peak = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const double before = heapInUse();
        state.ResumeTiming();
        auto goal = std::make_unique<GoalFixture>(kind, twoMegabytesOf(text));
        double most = heapInUse();
        longest = std::max(longest, goal->finishSpelling(&turns, &most));
        state.PauseTiming();
        goal->field()->document()->documentLayout()->documentSize();
        held = std::max(held, heapInUse() - before);
        peak = std::max(peak, std::max(most, heapInUse()) - before);
        goal.reset();
        state.ResumeTiming();
    }
    state.counters["longest_turn_ms"] = double(longest);
    state.counters["turns"] = double(turns);
    state.counters["heap_held_MB"] = held;
    state.counters["heap_peak_MB"] = peak;
    state.counters["process_peak_MB"] = peakResidentMemory();
}

// Keys typed one after another, each timed from the key until the field has
// drawn it; the row's time is the mean, and the median and the longest come
// as counters, with the median of the processor time each took.
void typeKeys(benchmark::State &state, GoalFixture &goal)
{
    std::vector<double> keys;
    std::vector<double> processor;
    for (auto _ : state) {
        double processorTime = 0;
        const double milliseconds = goal.typeKey(&processorTime);
        state.SetIterationTime(milliseconds / 1000);
        keys.push_back(milliseconds);
        processor.push_back(processorTime);
    }
    keyCounters(state, keys, processor);
}

// A key at the end of 2 MB of text (range(1) a Text) in the goal or a field
// beside it (range(0) a Field), from the key until it is drawn, while the
// spelling of the text runs. Target: under 50 ms, however long the text.
void keyWhileSpelling(benchmark::State &state)
{
    const auto kind = Field(state.range(0));
    if ((kind == Field::BareChecked || kind == Field::Goal) && !haveDictionary(state))
        return;
    GoalFixture goal(kind, twoMegabytesOf(Text(state.range(1))));
    typeKeys(state, goal);
    // The row measures what it says only if the spelling ran throughout.
    state.counters["still_spelling"] = goal.spelling() ? 1 : 0;
}

// The same once the spelling is done.
void keyAfterSpelling(benchmark::State &state)
{
    const auto kind = Field(state.range(0));
    if ((kind == Field::BareChecked || kind == Field::Goal) && !haveDictionary(state))
        return;
    GoalFixture goal(kind, twoMegabytesOf(Text(state.range(1))));
    goal.finishSpelling();
    typeKeys(state, goal);
}

// A table of 10,000 rows of range(0) cells (2 or 10), each row with one
// unknown word and known words in its other cells, between a paragraph and
// 100 paragraphs of known words, in a field of the program's spelling
// checker, the spelling done. The caret, and with it the view, is in the
// table's middle row (range(1) 0), in its last row (1), or in the paragraph
// right after it (2).
enum class InTable { Middle, End, After };

class TableFixture
{
public:
    static constexpr int Rows = 10000;

    TableFixture(int columns, InTable place)
    {
        m_field.resize(600, 400);
        new SpellHighlighter(&m_field, SpellChecker::shared());
        m_field.show();
        QString html = QStringLiteral("<p>the table</p><table>");
        const QString known = QStringLiteral("<td>a good car</td>").repeated(columns - 1);
        for (int row = 0; row < Rows; ++row)
            html += QStringLiteral("<tr><td>row zqxvbnm</td>") + known + QStringLiteral("</tr>");
        html += QStringLiteral("</table>") + QStringLiteral("<p>the good car</p>").repeated(100);
        m_field.setHtml(html);
        while (SpellHighlighter::of(&m_field)->hasPendingParagraphs())
            QCoreApplication::processEvents();
        QTextCursor cursor(m_field.document());
        cursor.movePosition(QTextCursor::NextBlock);
        const QTextTable *table = cursor.currentTable();
        if (place == InTable::After)
            cursor.setPosition(table->lastPosition() + 1);
        else
            cursor = table->cellAt(place == InTable::Middle ? Rows / 2 : Rows - 1, 0).firstCursorPosition();
        m_field.setFocus();
        m_field.setTextCursor(cursor);
        m_field.ensureCursorVisible();
        QCoreApplication::processEvents();
        m_paints = std::make_unique<PaintCounter>(m_field.viewport());
    }

    QTextEdit &field() { return m_field; }

    // A key pressed in the field, in milliseconds from the key until the
    // field has drawn it.
    double press(Qt::Key key, const QString &text = QString())
    {
        QElapsedTimer clock;
        clock.start();
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QCoreApplication::sendEvent(&m_field, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
        QCoreApplication::sendEvent(&m_field, &release);
        const int drawn = m_paints->count;
        while (m_paints->count == drawn)
            QCoreApplication::processEvents();
        return double(clock.nsecsElapsed()) / 1e6;
    }

private:
    QTextEdit m_field;
    std::unique_ptr<PaintCounter> m_paints;
};

// The field draws its whole view, its text and then its marks, as after a
// scroll. Target: as fast as with the table's paragraphs outside any table,
// however many rows it has.
void tableViewPaint(benchmark::State &state)
{
    if (!haveDictionary(state))
        return;
    TableFixture table(int(state.range(0)), InTable(state.range(1)));
    for (auto _ : state)
        table.field().viewport()->repaint();
}

// The field draws the caret's place, as each blink of the caret does while
// the user does nothing. Target: a fraction of a millisecond.
void tableCaretBlink(benchmark::State &state)
{
    if (!haveDictionary(state))
        return;
    TableFixture table(int(state.range(0)), InTable(state.range(1)));
    QTextEdit &field = table.field();
    const QRect caret = field.cursorRect().adjusted(-2, -2, 2, 2);
    for (auto _ : state)
        field.viewport()->repaint(caret);
}

// A letter typed where the caret is, from the key until it is drawn.
// Target: a few milliseconds.
void tableKey(benchmark::State &state)
{
    if (!haveDictionary(state))
        return;
    TableFixture table(int(state.range(0)), InTable(state.range(1)));
    for (auto _ : state)
        state.SetIterationTime(table.press(Qt::Key_E, QStringLiteral("e")) / 1000);
}

// Page Down from the table's middle row on, from the key until the field
// has drawn the page. Target: a few milliseconds.
void tablePageDown(benchmark::State &state)
{
    if (!haveDictionary(state))
        return;
    TableFixture table(int(state.range(0)), InTable::Middle);
    for (auto _ : state)
        state.SetIterationTime(table.press(Qt::Key_PageDown) / 1000);
}

} // namespace

BENCHMARK(tableViewPaint)
    ->ArgsProduct({{2, 10}, {int(InTable::Middle), int(InTable::End), int(InTable::After)}})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(tableCaretBlink)
    ->ArgsProduct({{2, 10}, {int(InTable::Middle), int(InTable::End), int(InTable::After)}})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(tableKey)
    ->ArgsProduct({{2, 10}, {int(InTable::Middle), int(InTable::After)}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);
BENCHMARK(tablePageDown)->Arg(2)->Arg(10)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(spellingPass)
    ->ArgsProduct({{int(Text::Lines), int(Text::Prose), int(Text::LongParagraphs)},
                   {int(Field::Goal), int(Field::GoalUnchecked)}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(keyWhileSpelling)
    ->ArgsProduct({benchmark::CreateDenseRange(0, 3, 1), benchmark::CreateDenseRange(0, 2, 1)})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);
BENCHMARK(keyAfterSpelling)
    ->ArgsProduct({benchmark::CreateDenseRange(0, 3, 1), benchmark::CreateDenseRange(0, 2, 1)})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);

int main(int argc, char **argv)
{
    return runWidgetBenchmarks(argc, argv, [] { ZIVUtilities::initialize(); });
}
