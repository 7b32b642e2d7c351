/*
 * Checks ModalRunner: the default runner shows a window modally and returns once the window is
 * hidden, closed or deleted, leaving any surviving window hidden and no longer modal. install
 * swaps in another runner and returns the one it replaced. cleanup puts the empty runner back
 * after every test, so a replacement cannot leak into the next one.
 */
#include "modalrunner.h"

#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QtTest>

class TestModalRunner : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void returnsOnceTheWindowIsGone_data();
    void returnsOnceTheWindowIsGone();
    void installedRunnerStandsInAndIsRestored();
};

void TestModalRunner::cleanup()
{
    ModalRunner::install({});
}

void TestModalRunner::returnsOnceTheWindowIsGone_data()
{
    QTest::addColumn<int>("ending");

    QTest::newRow("hidden") << 0;
    QTest::newRow("closed") << 1;
    QTest::newRow("deleted") << 2;
}

// The program's own runner shows the window modally and returns when it goes;
// a timer stands in for the user, and a second one ends a run that would hang.
void TestModalRunner::returnsOnceTheWindowIsGone()
{
    QFETCH(int, ending);
    // The QPointer turns null when the "deleted" row destroys the label, so the checks below skip
    // it.
    QPointer<QLabel> window = new QLabel(QStringLiteral("modal"));
    bool wasModalAndShown = false;
    QTimer::singleShot(20, window, [&] {
        wasModalAndShown = window->isVisible() && window->isModal();
        if (ending == 0)
            window->hide();
        else if (ending == 1)
            window->close();
        else
            delete window;
    });
    bool hung = false;
    // After 10 seconds the guard hides the window so run returns, and hung then fails the test.
    QTimer::singleShot(10000, [&] {
        hung = true;
        if (window)
            window->hide();
    });
    ModalRunner::run(window);
    QVERIFY(!hung);
    QVERIFY(wasModalAndShown);
    if (window) {
        QVERIFY(!window->isVisible());
        QVERIFY(!window->isModal());
        delete window;
    }
}

void TestModalRunner::installedRunnerStandsInAndIsRestored()
{
    QLabel window;
    QList<QWidget *> ran;
    ModalRunner::install([&](QWidget *shown) { ran << shown; });
    ModalRunner::run(&window);
    ModalRunner::run(nullptr);
    // Only &window was recorded, so run(nullptr) never called the runner; the recording runner
    // also never showed the window.
    QCOMPARE(ran, QList<QWidget *>{&window});
    QVERIFY(!window.isVisible());

    // The previous runner returned here is the recording one, so it is not empty.
    const ModalRunner::Runner previous = ModalRunner::install({});
    QVERIFY(bool(previous));
}

QTEST_MAIN(TestModalRunner)
#include "tst_modalrunner.moc"
