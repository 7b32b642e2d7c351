/*
 * Checks that an integrity-test report stays silent when the test passed. When it failed, the
 * report must raise one parentless error alert and only then open the console on the log written
 * before it. FakeConsole is handed to the console utilities through a factory lambda. It records
 * how many alerts the ScriptedDialogs had logged each time it is shown, and the last text it was
 * given, so the test can check the order of events as well as their content.
 */
#include "consoleutilities.h"
#include "consoleview.h"
#include "scripteddialogs.h"
#include "vantorutilities.h"

#include <QtTest>

namespace {

// A console that notes when it is shown and how many alerts came before.
class FakeConsole : public ConsoleView
{
public:
    explicit FakeConsole(const ScriptedDialogs &dialogs) : m_dialogs(dialogs) {}
    void appendLine(const QString &) override {}
    void setOutputText(const QString &text) override { shownText = text; }
    void setTimestampsChecked(bool) override {}
    void setLogOutputChecked(bool) override {}
    void setAutoLogFileShown(const QString &, bool) override {}
    // Stores the alert count at the moment of showing: a show before the alert would record 0, a
    // show after it records 1.
    void showView() override { alertsBeforeShow.append(m_dialogs.calls().size()); }
    void closeView() override {}

    QList<int> alertsBeforeShow;
    QString shownText;

private:
    // Held by reference, so the ScriptedDialogs must outlive the console; in reporter both are
    // locals and dialogs is declared first.
    const ScriptedDialogs &m_dialogs;
};

} // namespace

class TestVantorUtilities : public QObject
{
    Q_OBJECT

private slots:
    void reporter_data();
    void reporter();
};

void TestVantorUtilities::reporter_data()
{
    QTest::addColumn<bool>("failed");
    QTest::newRow("passed") << false;
    QTest::newRow("failed") << true;
}

void TestVantorUtilities::reporter()
{
    QFETCH(bool, failed);
    ScriptedDialogs dialogs;
    auto console = std::make_unique<FakeConsole>(dialogs);
    FakeConsole *shown = console.get();
    // The factory gives ownership away by releasing the unique_ptr, so a pointer still filled
    // after a passed report shows that no console was asked for.
    ConsoleUtilities::installConsoleWindow([&console]() -> ConsoleView * { return console.release(); });
    // Logged before the report, so the console's text must already hold it when it opens.
    ConsoleUtilities::prt(QStringLiteral("matrix 3 has no parent"));

    VantorUtilities::integrityTestFailure(failed, QStringLiteral("Matrix 3 is orphaned."));

    if (!failed) {
        QVERIFY(dialogs.calls().isEmpty());
        QVERIFY(console);
        return;
    }
    QCOMPARE(dialogs.count(ScriptedDialogs::Kind::Error), 1);
    const ScriptedDialogs::Call alert = dialogs.last(ScriptedDialogs::Kind::Error);
    QCOMPARE(alert.message, QStringLiteral("Integrity test failed."));
    QCOMPARE(alert.explanation, QStringLiteral("Matrix 3 is orphaned."));
    QCOMPARE(alert.parent, nullptr);
    // The console opens after the alert, on the whole log.
    QCOMPARE(shown->alertsBeforeShow, QList<int>{1});
    QVERIFY(shown->shownText.contains(QStringLiteral("matrix 3 has no parent")));
    // The released console is deleted through shown, the one pointer the test still keeps to it.
    ConsoleUtilities::closeConsole();
    delete shown;
}

QTEST_MAIN(TestVantorUtilities)
#include "tst_vantorutilities.moc"
