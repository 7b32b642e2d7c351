/*
 * Checks UnhandledError: describe names a captured exception's kind and message, guard runs a
 * callable and hands anything it throws to the installed handler, and setHandler swaps the handler
 * and returns the old one. Tests that install a handler restore the previous one before comparing,
 * since a failing comparison returns at once.
 */
#include "errors.h"
#include "scripteddialogs.h"
#include "unhandlederror.h"

#include <QtTest>

#include <stdexcept>

class TestUnhandledError : public QObject
{
    Q_OBJECT

private slots:
    void describe_data();
    void describe();
    void defaultHandlerLogsAndReports();
    void installedHandlerReplacesDefault();
    void errorWhileHandlingIsOnlyLogged();
    void guardAnswersFallback();
};

void TestUnhandledError::describe_data()
{
    QTest::addColumn<std::function<void()>>("raise");
    QTest::addColumn<QString>("text");

    QTest::newRow("named kind") << std::function<void()>([] { throw NilObjectException("no window"); })
                                << "NilObjectException: no window";
    // BrvError itself and a standard exception both read as unknown, and each keeps its message.
    QTest::newRow("base kind") << std::function<void()>([] { throw BrvError("odd"); }) << "Unknown error: odd";
    QTest::newRow("standard") << std::function<void()>([] { throw std::runtime_error("disk"); })
                              << "Unknown error: disk";
    // An int carries no message, so the text ends after the colon and space.
    QTest::newRow("not an exception class") << std::function<void()>([] { throw 42; }) << "Unknown error: ";
}

void TestUnhandledError::describe()
{
    QFETCH(std::function<void()>, raise);
    QFETCH(QString, text);
    try {
        raise();
    } catch (...) {
        // current_exception is taken inside the catch, the only place where the exception is still
        // current.
        QCOMPARE(UnhandledError::describe(std::current_exception()), text);
        return;
    }
    QFAIL("nothing raised");
}

void TestUnhandledError::defaultHandlerLogsAndReports()
{
    ScriptedDialogs dialogs;
    QTest::ignoreMessage(QtCriticalMsg, "Unhandled error: OutOfBoundsException: row 9");
    // The default handler logs with an "Unhandled error: " prefix and opens one error dialog whose
    // explanation has no prefix.
    UnhandledError::guard([] { throw OutOfBoundsException("row 9"); });
    QCOMPARE(dialogs.count(ScriptedDialogs::Kind::Error), 1);
    QCOMPARE(dialogs.last(ScriptedDialogs::Kind::Error).explanation, QStringLiteral("OutOfBoundsException: row 9"));
}

void TestUnhandledError::installedHandlerReplacesDefault()
{
    ScriptedDialogs dialogs;
    QStringList seen;
    UnhandledError::Handler previous = UnhandledError::setHandler(
        [&](std::exception_ptr error) { seen.append(UnhandledError::describe(error)); });
    UnhandledError::guard([] { throw StackOverflowException("deep"); });
    UnhandledError::setHandler(previous);
    QCOMPARE(seen, QStringList{QStringLiteral("StackOverflowException: deep")});
    // No dialog appears, which shows that the installed handler ran instead of the default one.
    QCOMPARE(dialogs.calls().size(), 0);
}

// A handler that itself fails, or raises a new unhandled error, must not loop.
void TestUnhandledError::errorWhileHandlingIsOnlyLogged()
{
    int calls = 0;
    UnhandledError::Handler previous = UnhandledError::setHandler([&](std::exception_ptr) {
        ++calls;
        // A guard nested inside the handling is only logged, as the expected message shows, and
        // calls staying at 1 shows that the handler is not entered again.
        UnhandledError::guard([] { throw RegExException("inner"); });
        throw ShellNotRunningException("handler broke");
    });
    QTest::ignoreMessage(QtCriticalMsg, "Error while reporting an error: RegExException: inner");
    QTest::ignoreMessage(QtCriticalMsg, "The error handler failed: ShellNotRunningException: handler broke");
    // guard returns normally even though the handler throws, and that failure is only logged.
    UnhandledError::guard([] { throw IllegalCastException("outer"); });
    UnhandledError::setHandler(previous);
    QCOMPARE(calls, 1);
}

void TestUnhandledError::guardAnswersFallback()
{
    // A handler that does nothing keeps the throwing call below from logging or showing a dialog.
    UnhandledError::Handler previous = UnhandledError::setHandler([](std::exception_ptr) {});
    QCOMPARE(UnhandledError::guard([] { return 5; }, -1), 5);
    // The explicit int return type lets the throwing lambda match the fallback -1, which guard
    // answers in place of a value.
    QCOMPARE(UnhandledError::guard([]() -> int { throw TypeMismatchException("x"); }, -1), -1);
    UnhandledError::setHandler(previous);
}

QTEST_APPLESS_MAIN(TestUnhandledError)
#include "tst_unhandlederror.moc"
