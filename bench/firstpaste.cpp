// The first styled paste of a run: the program started afresh as it starts
// (its reading process with it), its first window shown, and two seconds
// later a styled document pasted into the notes of that window. What the
// paste keeps the window waiting, handled and drawn, is the time measured;
// beside it are counted how long the program took to show its first window
// and what the same paste costs again later in the run.
// Each iteration is a program of its own, run as a child process of this
// one, on a quiet machine or on a busy one (16 processes that only spin,
// each a session of its own as other programs' work is).

#include "../tests/support/ordinarydocuments.h"

#include "app.h"
#include "zivwindow.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QMimeData>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <csignal>
#include <cstdio>
#include <memory>
#include <optional>
#include <vector>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Makes this executable run as the program that pastes, the document's
// number the next argument.
constexpr char ChildSwitch[] = "--first-paste";
// How long after its first window shows the program is pasted into.
constexpr int PasteAfterMs = 2000;

struct Document
{
    const char *name;
    QString text;
    // A word that is bold when the document came in styled.
    QString styledWord;
};

const std::vector<Document> &documents()
{
    static const std::vector<Document> all = {
        {"a 15 KB word processor's page", OrdinaryDocuments::office(15), QStringLiteral("bold")},
        {"a 20 KB e-mail", OrdinaryDocuments::email(20), QStringLiteral("totals")},
        {"a 2 MB word processor's document", OrdinaryDocuments::office(2000), QStringLiteral("bold")},
    };
    return all;
}

// Notes the first paint of anything inside a document window.
class FirstPaint : public QObject
{
public:
    ZIVWindow *window = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!window && event->type() == QEvent::Paint) {
            auto *widget = qobject_cast<QWidget *>(watched);
            if (widget)
                window = qobject_cast<ZIVWindow *>(widget->window());
        }
        return false;
    }
};

// Pastes the document into the field as the paste command does; answers the
// microseconds it kept the window waiting, handled and drawn.
qint64 pasteInto(QTextEdit *field, const Document &document)
{
    auto data = std::make_unique<QMimeData>();
    data->setHtml(document.text);
    QGuiApplication::clipboard()->setMimeData(data.release());
    field->setFocus();
    QCoreApplication::processEvents();
    QElapsedTimer clock;
    clock.start();
    field->paste();
    QCoreApplication::processEvents();
    return clock.nsecsElapsed() / 1000;
}

bool cameInStyled(const QTextEdit *field, const Document &document)
{
    return field->document()->find(document.styledWord).charFormat().fontWeight() == QFont::Bold;
}

// The program that pastes: started as the program starts, it writes the
// milliseconds to its first window, the microseconds its first paste took
// and those the same paste took again, whether both came in styled, and
// ends.
int runChild(int argc, char **argv, const Document &document)
{
    QElapsedTimer sinceStart;
    sinceStart.start();
    App app(argc, argv);
    FirstPaint watcher;
    app.installEventFilter(&watcher);
    qint64 shownMs = -1;
    QTimer look;
    look.setInterval(1);
    QObject::connect(&look, &QTimer::timeout, &app, [&] {
        if (!watcher.window)
            return;
        look.stop();
        shownMs = sinceStart.elapsed();
        app.removeEventFilter(&watcher);
        QTimer::singleShot(PasteAfterMs, &app, [&] {
            // The notes take styled text; a new document's are open to
            // editing once a row is selected, as here.
            QTextEdit *const field = watcher.window->NotesField();
            field->setEnabled(true);
            field->setReadOnly(false);
            const qint64 firstUs = pasteInto(field, document);
            const bool styled = cameInStyled(field, document);
            // The same paste again, into the emptied field: what later
            // pastes of the run cost, for comparison.
            field->clear();
            QCoreApplication::processEvents();
            QTimer::singleShot(PasteAfterMs, &app, [&, field, firstUs, styled] {
                const qint64 laterUs = pasteInto(field, document);
                std::printf("%lld %lld %lld %d\n", static_cast<long long>(shownMs), static_cast<long long>(firstUs),
                            static_cast<long long>(laterUs), styled && cameInStyled(field, document) ? 1 : 0);
                std::fflush(stdout);
                // The run ends here: its document, changed by the pastes,
                // would ask to be saved.
                ::_exit(0);
            });
        });
    });
    look.start();
    return app.run({});
}

// What a child run measured.
struct Run
{
    qint64 shownMs = -1;
    qint64 pasteUs = -1;
    qint64 laterUs = -1;
    bool styled = false;
};

std::optional<Run> runProgram(int document)
{
    // Settings, runtime and temporary files of its own: the run meets no
    // other program's channel and no earlier run's settings.
    QTemporaryDir folder;
    if (!folder.isValid())
        return std::nullopt;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (!environment.contains(QStringLiteral("QT_QPA_PLATFORM")))
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    for (const char *variable : {"HOME", "XDG_RUNTIME_DIR", "XDG_CONFIG_HOME"}) {
        const QString path = folder.filePath(QString::fromLatin1(variable).toLower());
        if (!QDir().mkdir(path) || !QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
            return std::nullopt;
        environment.insert(QString::fromLatin1(variable), path);
    }
    QProcess child;
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::SeparateChannels);
    child.setReadChannel(QProcess::StandardOutput);
    child.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(ChildSwitch), QString::number(document)});
    if (!child.waitForFinished(300'000)) {
        child.kill();
        child.waitForFinished();
        return std::nullopt;
    }
    const QList<QByteArray> fields = child.readAllStandardOutput().trimmed().split(' ');
    if (fields.size() != 4)
        return std::nullopt;
    return Run{fields.at(0).toLongLong(), fields.at(1).toLongLong(), fields.at(2).toLongLong(), fields.at(3) == "1"};
}

// Processes of other programs that only spin, each a session of its own,
// as long as this lives.
class Spinners
{
public:
    explicit Spinners(int count)
    {
        for (int i = 0; i < count; ++i) {
            const pid_t spinner = ::fork();
            if (spinner == 0) {
                ::setsid();
                volatile unsigned spun = 0;
                for (;;)
                    spun = spun + 1;
            }
            if (spinner > 0)
                m_spinners.push_back(spinner);
        }
    }

    ~Spinners()
    {
        for (const pid_t spinner : m_spinners) {
            ::kill(spinner, SIGKILL);
            ::waitpid(spinner, nullptr, 0);
        }
    }

private:
    std::vector<pid_t> m_spinners;
};

// Args: the document, and whether the machine is kept busy.
void firstPaste(benchmark::State &state)
{
    const int document = int(state.range(0));
    std::optional<Spinners> busy;
    if (state.range(1))
        busy.emplace(16);
    bool styled = true;
    double shownMs = 0;
    double laterMs = 0;
    for (auto _ : state) {
        const std::optional<Run> run = runProgram(document);
        if (!run) {
            state.SkipWithError("the program did not paste");
            break;
        }
        state.SetIterationTime(double(run->pasteUs) / 1e6);
        shownMs += double(run->shownMs);
        laterMs += double(run->laterUs) / 1000;
        styled = styled && run->styled;
    }
    const double runs = double(std::max<benchmark::IterationCount>(1, state.iterations()));
    state.counters["window_ms"] = shownMs / runs;
    state.counters["later_ms"] = laterMs / runs;
    const std::string name = documents().at(std::size_t(document)).name;
    state.SetLabel(styled ? name + ", styled" : name + ", AS TEXT");
}

void arguments(benchmark::internal::Benchmark *benchmark)
{
    for (int busy : {0, 1})
        for (int document = 0; document < int(documents().size()); ++document)
            benchmark->Args({document, busy});
}

} // namespace

BENCHMARK(firstPaste)->Apply(arguments)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char **argv)
{
    if (argc > 2 && qstrcmp(argv[1], ChildSwitch) == 0) {
        const int document = QByteArray(argv[2]).toInt();
        if (document < 0 || document >= int(documents().size()))
            return 2;
        int arguments = 1;
        return runChild(arguments, argv, documents().at(std::size_t(document)));
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
