/*
 * Checks that TimedTrial::run answers Ended only when the work returns within the bound, and
 * Failed for every other ending. It also checks that nothing of the copy the work runs in outlives
 * the call: outcomes compares the /proc child lists and the thread count from before the run with
 * those after it.
 */
#include "timedtrial.h"

#include <QDir>
#include <QFile>
#include <QtTest>

#include <cerrno>
#include <csignal>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <sys/wait.h>

using namespace std::chrono_literals;

namespace {

// The processes the test's process has started and not yet waited for, its
// own threads' included.
QStringList childrenLeft()
{
    QStringList children;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString &task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile file(tasks.filePath(task + QStringLiteral("/children")));
        // A thread that ends between the listing and the open leaves no file, and it is skipped.
        if (file.open(QIODevice::ReadOnly))
            children += QString::fromLatin1(file.readAll()).split(u' ', Qt::SkipEmptyParts);
    }
    return children;
}

int threads()
{
    return int(QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
}

} // namespace

class TestTimedTrial : public QObject
{
    Q_OBJECT

private slots:
    void outcomes_data();
    void outcomes();
    void effectsStayInTheCopy();
};

void TestTimedTrial::outcomes_data()
{
    QTest::addColumn<std::function<void()>>("work");
    QTest::addColumn<TimedTrial::Outcome>("outcome");

    using Outcome = TimedTrial::Outcome;
    QTest::newRow("work that ends") << std::function<void()>([] {}) << Outcome::Ended;
    // 50 ms is well inside the 300 ms bound that outcomes uses, so this work still ends.
    QTest::newRow("work that ends after a while")
        << std::function<void()>([] { std::this_thread::sleep_for(50ms); }) << Outcome::Ended;
    QTest::newRow("work without end") << std::function<void()>([] {
        for (;;)
            std::this_thread::sleep_for(1s);
    }) << Outcome::Failed;
    QTest::newRow("work that waits on a pipe for ever") << std::function<void()>([] {
        // The copy holds both ends of the pipe, so the read never sees end of file and blocks
        // until the trial stops it at the bound.
        int ends[2];
        if (::pipe(ends) == 0) {
            char byte = 0;
            [[maybe_unused]] const ssize_t read = ::read(ends[0], &byte, 1);
        }
    }) << Outcome::Failed;
    QTest::newRow("work that throws")
        << std::function<void()>([] { throw std::runtime_error("no"); }) << Outcome::Failed;
    QTest::newRow("work that dies") << std::function<void()>([] { ::raise(SIGKILL); }) << Outcome::Failed;
    // Exiting with status 0 is still Failed: only a return from the work counts as Ended.
    QTest::newRow("work that exits") << std::function<void()>([] { ::_exit(0); }) << Outcome::Failed;
    // Even a copy that ignores SIGTERM must be gone once the trial returns, and its outcome is
    // Failed.
    QTest::newRow("work that ignores the request to end") << std::function<void()>([] {
        ::signal(SIGTERM, SIG_IGN);
        for (;;)
            std::this_thread::sleep_for(1s);
    }) << Outcome::Failed;
}

// The outcome is the work's, the time up at the bound; whatever the work
// does, nothing of the copy is left when the trial returns.
void TestTimedTrial::outcomes()
{
    QFETCH(std::function<void()>, work);
    QFETCH(TimedTrial::Outcome, outcome);

    const QStringList before = childrenLeft();
    const int threadsBefore = threads();
    QCOMPARE(TimedTrial::run(300ms, work), outcome);
    QCOMPARE(childrenLeft(), before);
    QCOMPARE(threads(), threadsBefore);
    int status = 0;
    // A positive pid here would be a copy that finished but was never reaped.
    QCOMPARE(::waitpid(-1, &status, WNOHANG) <= 0, true);
}

// What the work changes in memory stays in the copy: the process's own
// memory is as it was.
void TestTimedTrial::effectsStayInTheCopy()
{
    QString text = QStringLiteral("kept");
    // Ended shows that the assignment ran, and the unchanged text below shows that it ran in the
    // copy.
    QCOMPARE(TimedTrial::run(5s, [&text] { text = QStringLiteral("changed"); }), TimedTrial::Outcome::Ended);
    QCOMPARE(text, QStringLiteral("kept"));
}

QTEST_GUILESS_MAIN(TestTimedTrial)
#include "tst_timedtrial.moc"
