#include "childprocess.h"

#include <QtTest>

#include <algorithm>
#include <csignal>
#include <memory>
#include <optional>

// A bound on a child process that runs out says where the child was, so that
// a failure seen once, on a loaded machine, tells its cause.
class TestChildProcess : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void describesWhereAChildIs_data();
    void describesWhereAChildIs();
    void endOnRequestSaysWhereAChildWas();
    void awaitStageSaysWhereAChildWas();
    void awaitEndInProcessorTimeBoundsProcessorTime_data();
    void awaitEndInProcessorTimeBoundsProcessorTime();

private:
    // Starts the command; the child is killed after each case.
    QProcess *start(const QStringList &command);

    std::unique_ptr<QProcess> m_child;
};

namespace {

constexpr int BoundMs = 10000;

} // namespace

QProcess *TestChildProcess::start(const QStringList &command)
{
    m_child = std::make_unique<QProcess>();
    m_child->start(command.first(), command.mid(1));
    return m_child->waitForStarted(BoundMs) ? m_child.get() : nullptr;
}

void TestChildProcess::cleanup()
{
    if (m_child)
        ChildProcess::endOnRequest(*m_child, BoundMs, SIGKILL);
    m_child.reset();
}

void TestChildProcess::describesWhereAChildIs_data()
{
    QTest::addColumn<QStringList>("command");
    // The signal the child is sent once it runs; 0 for none.
    QTest::addColumn<int>("signal");
    // What the description names, each piece of it.
    QTest::addColumn<QStringList>("named");

    const QStringList sleep{QStringLiteral("sleep"), QStringLiteral("30")};
    QTest::newRow("asleep") << sleep << 0
                            << QStringList{QStringLiteral("sleep"), QStringLiteral("main thread S (sleeping)"),
                                           QStringLiteral("nanosleep)")};
    QTest::newRow("stopped") << sleep << int(SIGSTOP)
                             << QStringList{QStringLiteral("sleep"), QStringLiteral("main thread T (stopped)"),
                                            QStringLiteral("nanosleep)")};
    QTest::newRow("busy") << QStringList{QStringLiteral("sh"), QStringLiteral("-c"),
                                         QStringLiteral("while :; do :; done")}
                          << 0
                          << QStringList{QStringLiteral("main thread R (running)"),
                                         QStringLiteral("on a processor")};
}

// The description names the program, the main thread's state and the system
// call it waits in, as the system shows them once the child has got there.
void TestChildProcess::describesWhereAChildIs()
{
    QFETCH(QStringList, command);
    QFETCH(int, signal);
    QFETCH(QStringList, named);
    QProcess *child = start(command);
    QVERIFY(child);
    // Stopped once it sleeps, not while it starts.
    if (signal) {
        QVERIFY(QTest::qWaitFor(
            [child] { return ChildProcess::whereItIs(*child).contains(QStringLiteral("nanosleep)")); }, BoundMs));
        QCOMPARE(::kill(pid_t(child->processId()), signal), 0);
    }

    QString where;
    const auto namesAll = [&] {
        where = ChildProcess::whereItIs(*child);
        return std::all_of(named.cbegin(), named.cend(),
                           [&where](const QString &piece) { return where.contains(piece); });
    };
    QVERIFY2(QTest::qWaitFor(namesAll, BoundMs), qPrintable(where));
    QVERIFY2(where.startsWith(QStringLiteral("process %1 ").arg(child->processId())), qPrintable(where));
    QVERIFY2(where.contains(QStringLiteral("threads: %1 ").arg(child->processId())), qPrintable(where));
}

// A child that does not end on request is described before it is killed.
void TestChildProcess::endOnRequestSaysWhereAChildWas()
{
    // The ignored request stays ignored across the exec.
    QProcess *child =
        start({QStringLiteral("sh"), QStringLiteral("-c"), QStringLiteral("trap '' TERM; exec sleep 30")});
    QVERIFY(child);
    QVERIFY(QTest::qWaitFor([child] { return ChildProcess::whereItIs(*child).contains(QStringLiteral("nanosleep)")); },
                            BoundMs));

    const QString ending = ChildProcess::endOnRequest(*child, 300);

    QVERIFY2(ending.startsWith(QStringLiteral("still running 300 ms after signal %1 (process ").arg(SIGTERM)),
             qPrintable(ending));
    QVERIFY2(ending.contains(QStringLiteral("main thread S (sleeping), in system call")), qPrintable(ending));
    QVERIFY2(ending.endsWith(QStringLiteral("), then killed")), qPrintable(ending));
    QCOMPARE(child->state(), QProcess::NotRunning);
}

// A stage not reached in time is reported with where the child was; one
// that ended first, with how it ended.
void TestChildProcess::awaitStageSaysWhereAChildWas()
{
    QProcess *child = start({QStringLiteral("sleep"), QStringLiteral("30")});
    QVERIFY(child);
    QCOMPARE(::kill(pid_t(child->processId()), SIGSTOP), 0);
    QCOMPARE(ChildProcess::awaitStage(*child, [] { return true; }, 200), QString());

    const QString late = ChildProcess::awaitStage(*child, [] { return false; }, 200);
    QVERIFY2(late.startsWith(QStringLiteral("not there within 200 ms: process %1 ").arg(child->processId())),
             qPrintable(late));
    QVERIFY2(late.contains(QStringLiteral("T (stopped)")), qPrintable(late));
    ChildProcess::endOnRequest(*child, BoundMs, SIGKILL);

    QProcess *ends = start({QStringLiteral("sh"), QStringLiteral("-c"), QStringLiteral("exit 3")});
    QVERIFY(ends);
    QCOMPARE(ChildProcess::awaitStage(*ends, [] { return false; }, BoundMs),
             QStringLiteral("never got there: ") + ChildProcess::exitedWith(3));
}

void TestChildProcess::awaitEndInProcessorTimeBoundsProcessorTime_data()
{
    QTest::addColumn<QStringList>("command");
    // Whether the child is stopped once it runs: it then uses no processor
    // time and never ends.
    QTest::addColumn<bool>("stopped");
    QTest::addColumn<int>("processorBoundMs");
    // The safety net of wall time; 0 for the default one.
    QTest::addColumn<int>("wallBoundMs");
    // How the answer begins and how it ends.
    QTest::addColumn<QString>("begins");
    QTest::addColumn<QString>("ends");

    const QStringList sleep{QStringLiteral("sleep"), QStringLiteral("30")};
    QTest::newRow("ends on its own") << QStringList{QStringLiteral("sh"), QStringLiteral("-c"), QStringLiteral("exit 3")}
                                     << false << BoundMs << 6 * BoundMs << ChildProcess::exitedWith(3)
                                     << ChildProcess::exitedWith(3);
    // A second of wall time, several times the bound, but next to no
    // processor time: the child is let end as it would.
    QTest::newRow("waits past the bound in wall time")
        << QStringList{QStringLiteral("sleep"), QStringLiteral("1")} << false << 100 << 6 * BoundMs
        << ChildProcess::exitedWith(0) << ChildProcess::exitedWith(0);
    QTest::newRow("spins past the bound in processor time")
        << QStringList{QStringLiteral("sh"), QStringLiteral("-c"), QStringLiteral("while :; do :; done")} << false << 300
        << 6 * BoundMs << QStringLiteral("used more than 300 ms of processor time (process ")
        << QStringLiteral("; asked to end, ") + ChildProcess::endedBySignal(SIGTERM);
    QTest::newRow("stopped past the safety net")
        << sleep << true << 100 << 500
        << QStringLiteral("still running after 500 ms of wall time, having used only ")
        << QStringLiteral("), then killed");
    QTest::newRow("stopped past the default safety net")
        << sleep << true << 100 << 0
        << QStringLiteral("still running after %1 ms of wall time, having used only ")
               .arg(ChildProcess::WallPerProcessorTime * 100)
        << QStringLiteral("), then killed");
}

// A child is judged by the processor time it uses, not by the wall's: it
// may wait as long as it likes while it works little, is ended once it has
// used its bound, and only one that neither works nor ends is ended by the
// wall's time.
void TestChildProcess::awaitEndInProcessorTimeBoundsProcessorTime()
{
    QFETCH(QStringList, command);
    QFETCH(bool, stopped);
    QFETCH(int, processorBoundMs);
    QFETCH(int, wallBoundMs);
    QFETCH(QString, begins);
    QFETCH(QString, ends);
    QProcess *child = start(command);
    QVERIFY(child);
    if (stopped)
        QCOMPARE(::kill(pid_t(child->processId()), SIGSTOP), 0);

    const QString ending = ChildProcess::awaitEndInProcessorTime(
        *child, processorBoundMs, wallBoundMs ? std::optional<int>(wallBoundMs) : std::nullopt);

    QVERIFY2(ending.startsWith(begins), qPrintable(ending));
    QVERIFY2(ending.endsWith(ends), qPrintable(ending));
    QCOMPARE(child->state(), QProcess::NotRunning);
}

QTEST_GUILESS_MAIN(TestChildProcess)
#include "tst_childprocess.moc"
