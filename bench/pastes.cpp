// Styled documents pasted into a text field on show: what a paste keeps the
// window waiting, handled and drawn, by shape and size, into an empty field
// and into one holding 4 MB of lines, on a quiet machine and on a busy one
// (two busy processes of other programs on each of the processors the paste
// runs on).

#include "../tests/support/ordinarydocuments.h"
#include "widgetbenchmarks.h"
#include "../tests/support/busymachine.h"

#include "fieldtext.h"
#include "textfield.h"
#if __has_include("pastereader.h")
#include "pastereader.h"
#endif

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMimeData>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextCursor>
#include <QTextFrame>

#include <memory>
#include <optional>

namespace {

struct Document
{
    const char *name;
    QString format;
    QString text;
    // A word that is bold or a link when the document came in styled; none
    // for a table, which is a table then.
    QString styledWord;
};

// Whether what was pasted after the text the field held came in styled.
bool cameInStyled(const QTextDocument &pasted, int after, const Document &document)
{
    if (document.styledWord.isEmpty())
        return !pasted.rootFrame()->childFrames().isEmpty();
    const QTextCharFormat format = pasted.find(document.styledWord, after).charFormat();
    return format.fontWeight() == QFont::Bold || format.isAnchor();
}

const QList<Document> &documents()
{
    static const QList<Document> all = {
        {"a 15 KB page", QStringLiteral("text/html"), OrdinaryDocuments::webPage(15), QStringLiteral("more")},
        {"a 200 KB page", QStringLiteral("text/html"), OrdinaryDocuments::webPage(200), QStringLiteral("more")},
        {"a 2 MB office document", QStringLiteral("text/html"), OrdinaryDocuments::office(2000),
         QStringLiteral("bold")},
        {"a 5 MB table", QStringLiteral("text/html"), OrdinaryDocuments::table(5000), QString()},
        {"a 1 MB markdown document", QStringLiteral("text/markdown"), OrdinaryDocuments::markdown(1000),
         QStringLiteral("strong")},
        {"a small paste", QStringLiteral("text/html"), QStringLiteral("<p>Small <b>bold</b> paste</p>"),
         QStringLiteral("bold")},
        {"a 200 KB page of broken tables", QStringLiteral("text/html"), OrdinaryDocuments::brokenTables(200),
         QStringLiteral("bold")},
        {"a 700 KB page of broken tables", QStringLiteral("text/html"), OrdinaryDocuments::brokenTables(700),
         QStringLiteral("bold")},
    };
    return all;
}

// Args: the document, the megabytes the field holds before, and whether the
// machine is kept busy.
void pasteDocument(benchmark::State &state)
{
    const Document &document = documents().at(state.range(0));
    const int megabytes = int(state.range(1));
    const QString line = QStringLiteral("Some words of a long note, one line of many, as notes hold them.\n");
    const QString before = line.repeated(megabytes * 1'000'000 / line.size());
    TextField field;
    field.resize(600, 400);
    field.show();
    std::optional<BusyMachine> busy;
    if (state.range(2))
        busy.emplace(2, BusyMachine::Load::Processes);
    bool styled = true;
    for (auto _ : state) {
        state.PauseTiming();
        FieldText::setText(&field, before, false);
        field.moveCursor(QTextCursor::End);
        QCoreApplication::processEvents();
        auto data = std::make_unique<QMimeData>();
        data->setData(document.format, document.text.toUtf8());
        QGuiApplication::clipboard()->setMimeData(data.release());
        state.ResumeTiming();
        field.paste();
        QCoreApplication::processEvents();
        state.PauseTiming();
        styled = styled && cameInStyled(*field.document(), int(before.size()), document);
        state.ResumeTiming();
    }
    state.SetLabel(styled ? std::string(document.name) + ", styled" : std::string(document.name) + ", AS TEXT");
}

void arguments(benchmark::internal::Benchmark *benchmark)
{
    for (int busy : {0, 1})
        for (int megabytes : {0, 4})
            for (int document = 0; document < documents().size(); ++document)
                benchmark->Args({document, megabytes, busy});
}

} // namespace

BENCHMARK(pasteDocument)->Apply(arguments)->Unit(benchmark::kMillisecond)->Iterations(3);

// Lines pasted into an empty field as text, by thousands of characters: HTML
// that comes in as its text (nested too deep to be read styled), against the
// same lines pasted as plain text. Arg 1: 0 for the HTML, 1 for plain text.
void pasteAsText(benchmark::State &state)
{
    const int lines = int(state.range(0)) * 1000 / 2;
    const bool plain = state.range(1);
    auto data = std::make_unique<QMimeData>();
    if (plain) {
        data->setText(QStringLiteral("w\n").repeated(lines));
    } else {
        const int deep = 1001;
        data->setHtml(QStringLiteral("<span>").repeated(deep) + QStringLiteral("w<br>").repeated(lines)
                      + QStringLiteral("</span>").repeated(deep));
    }
    QGuiApplication::clipboard()->setMimeData(data.release());
    TextField field;
    field.resize(600, 400);
    field.show();
    for (auto _ : state) {
        state.PauseTiming();
        FieldText::setText(&field, QString(), false);
        QCoreApplication::processEvents();
        state.ResumeTiming();
        field.paste();
        QCoreApplication::processEvents();
    }
    state.SetLabel(plain ? "plain text" : "HTML as its text");
}

BENCHMARK(pasteAsText)
    ->ArgsProduct({{200, 800}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

int main(int argc, char **argv)
{
    // The program starts its reading process as it starts, well before a
    // paste; so do the benchmarks.
    return runWidgetBenchmarks(argc, argv, [] {
#if __has_include("pastereader.h")
        PasteReading::Request first;
        first.text = QStringLiteral("<b>ready</b>");
        QTextDocumentFragment read;
        PasteReader::instance().read(first, std::chrono::minutes(1), read);
#endif
    });
}
