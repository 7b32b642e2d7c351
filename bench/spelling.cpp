#include "generatedtext.h"
#include "spellchecker.h"
#include "spellhighlighter.h"
#include "zivdocument.h"
#include "zivutilitiesmodel.h"
#include "zivwindow.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QKeyEvent>
#include <QRandomGenerator>
#include <QTextEdit>

#include "widgetbenchmarks.h"

#include <benchmark/benchmark.h>

#include <memory>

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

const QString &twoMegabytesOfLines()
{
    static const QString text = linesWithUnknownWords(TwoMegabytes);
    return text;
}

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
    qint64 finishSpelling(qint64 *turns = nullptr)
    {
        qint64 longest = 0;
        while (spelling()) {
            QElapsedTimer turn;
            turn.start();
            QCoreApplication::processEvents();
            longest = std::max(longest, turn.elapsed());
            if (turns)
                ++*turns;
        }
        return longest;
    }

    // A key typed as the user types it, handled and drawn.
    void typeKey()
    {
        QTextEdit *edit = field();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_E, Qt::NoModifier, QStringLiteral("e"));
        QCoreApplication::sendEvent(edit, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_E, Qt::NoModifier, QStringLiteral("e"));
        QCoreApplication::sendEvent(edit, &release);
        QCoreApplication::processEvents();
        if (m_target.size() != edit->size())
            m_target = QImage(edit->size(), QImage::Format_ARGB32_Premultiplied);
        edit->render(&m_target);
    }

private:
    ZIVWindow *m_window = nullptr;
    std::unique_ptr<QTextEdit> m_bare;
    QImage m_target;
};

bool haveDictionary(benchmark::State &state)
{
    if (SpellChecker::shared())
        return true;
    state.SkipWithError("no spelling dictionary");
    return false;
}

// The whole spelling of 2 MB of short lines, each with an unknown word, in
// the goal of a window: from opening the window on the document until no
// paragraph waits. Target: seconds, with no turn of the event loop over 50 ms.
void spellingPass(benchmark::State &state)
{
    if (!haveDictionary(state))
        return;
    qint64 longest = 0;
    qint64 turns = 0;
    for (auto _ : state) {
        auto goal = std::make_unique<GoalFixture>(Field::Goal, twoMegabytesOfLines());
        longest = std::max(longest, goal->finishSpelling(&turns));
        state.PauseTiming();
        goal.reset();
        state.ResumeTiming();
    }
    state.counters["longest_turn_ms"] = double(longest);
    state.counters["turns"] = double(turns);
}

// A key at the end of the goal of 2 MB of short lines, each with an unknown
// word, handled and drawn, while the spelling of the text runs (range(0) a
// Field). Target: under 50 ms.
void keyWhileSpelling(benchmark::State &state)
{
    const auto kind = Field(state.range(0));
    if ((kind == Field::BareChecked || kind == Field::Goal) && !haveDictionary(state))
        return;
    GoalFixture goal(kind, twoMegabytesOfLines());
    for (auto _ : state)
        goal.typeKey();
    // The row measures what it says only if the spelling ran throughout.
    state.counters["still_spelling"] = goal.spelling() ? 1 : 0;
}

// The same once the spelling is done.
void keyAfterSpelling(benchmark::State &state)
{
    const auto kind = Field(state.range(0));
    if ((kind == Field::BareChecked || kind == Field::Goal) && !haveDictionary(state))
        return;
    GoalFixture goal(kind, twoMegabytesOfLines());
    goal.finishSpelling();
    for (auto _ : state)
        goal.typeKey();
}

} // namespace

BENCHMARK(spellingPass)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(keyWhileSpelling)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(keyAfterSpelling)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->Iterations(20);

int main(int argc, char **argv)
{
    return runWidgetBenchmarks(argc, argv, [] { ZIVUtilities::initialize(); });
}
