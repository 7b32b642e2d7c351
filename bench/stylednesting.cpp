#include "stylednesting.h"

#include <QStringList>

#include "widgetbenchmarks.h"

#include <benchmark/benchmark.h>

namespace {

// About as many kilobytes as given of HTML that makes the scan's work hard, by the number:
// tables in rows outside their cells, each unclosed and deeper, whose text
// Qt moves to the next cell; cells in hidden elements, header cells that
// close what they lie in; single spaces after hidden elements; lists and
// spans thousands deep, never closed; entities, read and not; tags with
// attributes and names Qt does not know; small tables one after another;
// closing line breaks right after paragraphs that close bold text, which
// Qt's reading goes back into; rows of one table whose cells span ever more
// rows, each row's first cell put past all those spanning into it, so that
// the table grows as wide as it is long; style sheets and styles that keep
// spaces, around tables and elements closed by '/'; definitions that close
// every span and bold open, ever more, right after line breaks whose
// closing tags go back into them.
QString hostileHtml(int which, qsizetype kilobytes)
{
    static const QStringList units = {
        QStringLiteral("<table><tr><td>a</td><p><table></p> b <td> c "),
        QStringLiteral("<title><span><td>a</td><th> b </span> c <script><td>d</table>e"),
        QStringLiteral("a<style></style> <b>b<link href=x> </b>c"),
        QStringLiteral("<ul><li><span><b>a "),
        QStringLiteral("&amp;&lt;b&gt;&#x41;&nbsp;&bogus;&#1234567;&AMP "),
        QStringLiteral("<b>a</b><i class=x title='y>'>b</i><x-y>c</x-y>"),
        QStringLiteral("<table><tr><td>a<td>b</table>"),
        QStringLiteral("<p><b><br><p></br>a "),
        QStringLiteral("<tr><td rowspan=99999>a<td colspan=3>b "),
        QStringLiteral("<style>p { white-space: pre }</style><p style=\"white-space:pre-wrap\">a<table></table> b<b/> "),
        QStringLiteral("<span><b><br><dd></br>a "),
    };
    const QString &unit = units.at(which);
    return unit.repeated(kilobytes * 1024 / unit.size());
}

// Styled text nested too deep for Qt's reading comes in as its text: the
// scan that reads it must stay linear in the HTML's length (a quarter of
// the HTML, a quarter of the time). Target: a megabyte of any of these
// well under a second.
void textOfHostileHtml(benchmark::State &state)
{
    const QString html = hostileHtml(int(state.range(0)), qsizetype(state.range(1)));
    qsizetype words = 0;
    for (auto _ : state) {
        words = StyledNesting::textOfHtml(html).size();
        benchmark::DoNotOptimize(words);
    }
    if (words == 0)
        state.SkipWithError("the text came in empty");
    state.counters["html_KB"] = double(html.size()) / 1024.0;
}

// Pasted text heavy in line breaks, the characters given of "w<br>", read as
// its text: the fallback must cost about what the same lines cost pasted as
// plain text. Target: a megabyte well under a fifth of a second.
void textOfLineBreaks(benchmark::State &state)
{
    const QString html = QStringLiteral("w<br>").repeated(state.range(0) / 5);
    qsizetype length = 0;
    for (auto _ : state) {
        length = StyledNesting::textOfHtml(html).size();
        benchmark::DoNotOptimize(length);
    }
    if (length != html.size() / 5 * 2)
        state.SkipWithError("the text came in wrong");
    state.counters["html_KB"] = double(html.size()) / 1024.0;
}

// How deep markdown nests, on one line of backtick runs of growing length,
// none closed, of the kilobytes given: the code spans are found in time
// linear in the line's length. Target: a megabyte well under a tenth of a
// second.
void depthOfBacktickRuns(benchmark::State &state)
{
    QString runs = QStringLiteral("alpha ");
    for (int length = 1; runs.size() < state.range(0) * 1024; ++length)
        runs += QString(length, u'`') + QStringLiteral(" x ");
    int depth = -1;
    for (auto _ : state) {
        depth = StyledNesting::ofMarkdown(runs);
        benchmark::DoNotOptimize(depth);
    }
    if (depth != 0)
        state.SkipWithError("the runs were taken for nesting");
    state.counters["markdown_KB"] = double(runs.size()) / 1024.0;
}

} // namespace

BENCHMARK(depthOfBacktickRuns)->Arg(300)->Arg(1200)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(textOfLineBreaks)->Arg(200000)->Arg(800000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(textOfHostileHtml)->ArgsProduct({{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, {256, 1024}})->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char **argv)
{
    return runWidgetBenchmarks(argc, argv);
}
