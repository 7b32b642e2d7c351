#include "app.h"
#include "zivdocument.h"
#include "zivmatrix.h"
#include "zivwindow.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr qint64 Criteria = 50;
constexpr qint64 Alternatives = 50;

// The largest document the editor makes: 50 criteria, each with an
// alternatives matrix of 50 alternatives, every judgement filled: 51
// matrices of 50 rows.
QString writeLargeDocument(const QString &path)
{
    ZIVDocument doc;
    doc.goal = QStringLiteral("Choose the supplier for the next five years of parts and service");
    for (qint64 a = 0; a < Alternatives; ++a)
        doc.alternatives << QStringLiteral("Supplier number %1").arg(a + 1);
    ZIVMatrix &main = *doc.getMatrix(0);
    for (qint64 c = 0; c < Criteria; ++c) {
        main.addItem(QStringLiteral("Criterion number %1").arg(c + 1), doc.getNewID(),
                     QStringLiteral("Notes on criterion %1").arg(c + 1));
        doc.addAlternativeMatrix(main, c);
    }
    for (const ZIVMatrixPtr &matrix : doc.getMatrixList()) {
        const qint64 n = matrix->getRowCount();
        for (qint64 i = 0; i < n; ++i)
            for (qint64 j = i + 1; j < n; ++j)
                matrix->setValue(i, j, 1 + (i * 7 + j * 3) % 9);
    }
    doc.setFile(path);
    return doc.save() ? path : QString();
}

// Notes the first paint of anything inside a document window.
class FirstPaint : public QObject
{
public:
    bool painted = false;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            auto *widget = qobject_cast<QWidget *>(watched);
            if (widget && qobject_cast<ZIVWindow *>(widget->window()))
                painted = true;
        }
        return false;
    }
};

// From the construction of the application object to the first paint of the
// first document window: start-up (menu bar, preferences, dialogs), the open
// request and the window's first drawing. Each iteration builds and ends a
// whole application.
void coldStart(benchmark::State &state, const QString &document)
{
    static int argc = 1;
    static char name[] = "bench_app";
    static char *argv[] = {name, nullptr};
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        {
            App app(argc, argv);
            FirstPaint watcher;
            app.installEventFilter(&watcher);
            if (!app.startUp()) {
                state.SkipWithError("start-up failed");
                break;
            }
            app.handleRequest(document.isEmpty() ? QStringList() : QStringList{document});
            while (!watcher.painted)
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
            state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
            app.removeEventFilter(&watcher);
            // End the run as the program does, so the next one starts afresh.
            QTimer::singleShot(0, &app, [&app] { app.quitApplication(0); });
            QCoreApplication::exec();
        }
    }
}

void coldStartEmptyDocument(benchmark::State &state)
{
    coldStart(state, QString());
}

void coldStartLargeDocument(benchmark::State &state)
{
    static QTemporaryDir dir;
    static const QString path = writeLargeDocument(dir.filePath(QStringLiteral("suppliers.brvd")));
    if (path.isEmpty()) {
        state.SkipWithError("the sample document could not be written");
        return;
    }
    coldStart(state, path);
}

BENCHMARK(coldStartEmptyDocument)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(coldStartLargeDocument)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The runs keep their preferences to themselves.
    QTemporaryDir settings;
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings.path());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
