#include "app.h"
#include "appmenu.h"
#include "childprocess.h"
#include "consoleutilities.h"
#include "consolewindow.h"
#include "navira.h"
#include "navirawindow.h"
#include "programstate.h"
#include "qsmiscui.h"
#include "zivwindow.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QtTest>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>

namespace {

// Makes this executable run as the program ending from within, not as the test.
constexpr char ChildSwitch[] = "--end-from-within";

// The status the child ends with by exit(), as Qt's display connection does
// when the display goes away.
constexpr int ExitStatus = 1;
// The child's own statuses for a run that went wrong before the exit.
constexpr int RunEndedEarly = 3;
constexpr int StateNotReached = 4;

// Generous bounds for a loaded machine: they only tell a child that reaches
// its state and ends from one that never does.
constexpr int StateMs = 30000;
constexpr int EndMs = 60000;

const QString LoggedLine = QStringLiteral("Written just before the end.");

QString autoLogPath(const QString &home)
{
    return QDir(home).filePath(QStringLiteral("auto.log"));
}


// Runs the step once the program is in the state.
void whenReady(std::function<bool()> ready, std::function<void()> step)
{
    ProgramState::whenReady(std::move(ready), std::move(step), StateMs, StateNotReached);
}

ZIVWindow *shownDocument()
{
    auto *window = qobject_cast<ZIVWindow *>(QSMisc::getTopDocumentWindow());
    return window && window->isVisible() && ProgramState::inMainLoop() ? window : nullptr;
}

bool quitQuestionOpen()
{
    const auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
    return box && box->isVisible() && box->text() == QLatin1String("There are unsaved documents open.");
}

bool consoleShown()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (qobject_cast<ConsoleWindow *>(widget) && widget->isVisible())
            return ProgramState::inMainLoop();
    }
    return false;
}

bool helpShown()
{
    const NaviraWindow *help = Navira::helpWindow();
    return help && help->isVisible() && ProgramState::inMainLoop();
}

void endNow()
{
    std::exit(ExitStatus);
}

// The child: starts as the program does, brings itself into the state and
// ends by exit() from inside the event loop that runs then.
int runChild(int argc, char **argv)
{
    App app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    const QString state = arguments.value(2);
    const QStringList documents = arguments.mid(3);

    if (state == QLatin1String("noWindow")) {
        // A run always opens a window and ends when its last one closes, so
        // the steps before the first window are taken by hand.
        whenReady(ProgramState::inMainLoop, endNow);
        if (!app.startUp())
            return RunEndedEarly;
        app.exec();
        return RunEndedEarly;
    }
    if (state == QLatin1String("window")) {
        whenReady(shownDocument, endNow);
    } else if (state == QLatin1String("quitQuestion")) {
        whenReady(shownDocument, [] {
            shownDocument()->setDirtyState(true);
            whenReady(quitQuestionOpen, endNow);
            AppMenu::instance().dispatch(QStringLiteral("FileQuit"));
        });
    } else if (state == QLatin1String("console")) {
        whenReady(shownDocument, [] {
            ConsoleUtilities::showConsole();
            whenReady(consoleShown, endNow);
        });
    } else if (state == QLatin1String("help")) {
        whenReady(shownDocument, [] {
            AppMenu::instance().dispatch(QStringLiteral("HelpBrevanderHelp"));
            whenReady(helpShown, endNow);
        });
    } else if (state == QLatin1String("autoLog")) {
        whenReady(shownDocument, [] {
            if (!ConsoleUtilities::setAutoLogFile(autoLogPath(QDir::homePath())))
                std::exit(StateNotReached);
            ConsoleUtilities::setAutoLogging(true);
            ConsoleUtilities::prt(LoggedLine);
            endNow();
        });
    }
    app.run(documents);
    return RunEndedEarly;
}

} // namespace

// A process may be ended by exit() from anywhere: Qt's display connection
// does so when the display goes away (the end of a desktop session, a remote
// display dropping). The program then ends with that status in every state,
// never by a crash while static storage is torn down.
class TestAbruptExit : public QObject
{
    Q_OBJECT

private slots:
    void exitFromWithinTheRun_data();
    void exitFromWithinTheRun();
};

void TestAbruptExit::exitFromWithinTheRun_data()
{
    QTest::addColumn<QString>("state");
    QTest::addColumn<bool>("onADocument");

    QTest::newRow("no window") << "noWindow" << false;
    QTest::newRow("an untitled window") << "window" << false;
    QTest::newRow("a document window") << "window" << true;
    QTest::newRow("the quit question about a changed document") << "quitQuestion" << true;
    QTest::newRow("the console beside a document") << "console" << true;
    QTest::newRow("the help viewer beside a document") << "help" << true;
    QTest::newRow("logging to the auto-log file") << "autoLog" << true;
}

void TestAbruptExit::exitFromWithinTheRun()
{
    QFETCH(QString, state);
    QFETCH(bool, onADocument);

    QTemporaryDir folders;
    QVERIFY(folders.isValid());
    const std::optional<QProcessEnvironment> environment = ChildProcess::privateEnvironment(folders.path());
    QVERIFY(environment);
    const QString home = environment->value(QStringLiteral("HOME"));

    QStringList arguments = {QString::fromLatin1(ChildSwitch), state};
    if (onADocument) {
        const QString document = QDir(home).filePath(QStringLiteral("plan.brvd"));
        QVERIFY(QFile::copy(QStringLiteral(BRV_TEST_DATA_DIR "/smalldocument.brvd"), document));
        arguments << document;
    }

    QProcess child;
    QCOMPARE(ChildProcess::runSelf(child, arguments, *environment, EndMs), ChildProcess::exitedWith(ExitStatus));

    if (state == QLatin1String("autoLog")) {
        // Each line is flushed as it is logged, so the end loses none.
        QFile log(autoLogPath(home));
        QVERIFY(log.open(QIODevice::ReadOnly));
        QVERIFY(QString::fromUtf8(log.readAll()).contains(LoggedLine));
    }
}

int main(int argc, char **argv)
{
    if (argc > 1 && qstrcmp(argv[1], ChildSwitch) == 0)
        return runChild(argc, argv);
    QCoreApplication app(argc, argv);
    TestAbruptExit test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_abruptexit.moc"
