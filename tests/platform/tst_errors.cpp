/*
 * Checks that each error kind can be caught as BrvError and still reports its own name from
 * kindName(), with its text given by both message() and what(). PageOutOfRangeException is built
 * from a page number and keeps a fixed message.
 */
#include "errors.h"

#include <QtTest>

#include <functional>

class TestErrors : public QObject
{
    Q_OBJECT

private slots:
    void kindNames_data();
    void kindNames();
    void pageOutOfRangeCarriesThePageNumber();
};

void TestErrors::kindNames_data()
{
    // Each row holds a thrower rather than an exception, so the throw happens inside the test's
    // try block.
    QTest::addColumn<std::function<void()>>("raise");
    QTest::addColumn<QString>("kind");

    QTest::newRow("cast") << std::function<void()>([] { throw IllegalCastException("m"); }) << "IllegalCastException";
    QTest::newRow("key") << std::function<void()>([] { throw KeyNotFoundException("m"); }) << "KeyNotFoundException";
    QTest::newRow("nil") << std::function<void()>([] { throw NilObjectException("m"); }) << "NilObjectException";
    QTest::newRow("bounds") << std::function<void()>([] { throw OutOfBoundsException("m"); }) << "OutOfBoundsException";
    QTest::newRow("regex") << std::function<void()>([] { throw RegExException("m"); }) << "RegExException";
    QTest::newRow("shell") << std::function<void()>([] { throw ShellNotRunningException("m"); }) << "ShellNotRunningException";
    QTest::newRow("stack") << std::function<void()>([] { throw StackOverflowException("m"); }) << "StackOverflowException";
    QTest::newRow("type") << std::function<void()>([] { throw TypeMismatchException("m"); }) << "TypeMismatchException";
    QTest::newRow("printer") << std::function<void()>([] { throw PrinterException("m"); }) << "PrinterException";
    // The base class itself reports "Unknown error" as its kind.
    QTest::newRow("base") << std::function<void()>([] { throw BrvError("m"); }) << "Unknown error";
}

// Every kind is caught through the common base and still reports its own name.
void TestErrors::kindNames()
{
    QFETCH(std::function<void()>, raise);
    QFETCH(QString, kind);
    try {
        raise();
        // Reached only when raise returns without throwing.
        QFAIL("nothing raised");
    } catch (const BrvError &e) {
        QCOMPARE(e.kindName(), kind);
        QCOMPARE(e.message(), QStringLiteral("m"));
        // what() gives the same text as bytes.
        QCOMPARE(QByteArray(e.what()), QByteArray("m"));
    }
}

// The refusal names itself and the page, and is still caught as any other error.
void TestErrors::pageOutOfRangeCarriesThePageNumber()
{
    try {
        throw PageOutOfRangeException(7);
    } catch (const BrvError &e) {
        QCOMPARE(e.kindName(), QStringLiteral("PageOutOfRangeException"));
        QCOMPARE(e.message(), QStringLiteral("Page out of range."));
        // The cast gives access to errorNumber through the derived type; a null result would mean
        // a different kind was caught.
        const auto *refusal = dynamic_cast<const PageOutOfRangeException *>(&e);
        QVERIFY(refusal);
        QCOMPARE(refusal->errorNumber(), qint64(7));
    }
}

// These checks need no font or event loop, so no application object is created.
QTEST_APPLESS_MAIN(TestErrors)
#include "tst_errors.moc"
