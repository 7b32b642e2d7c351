/*
 * Tests how QSDialogs hands errors, yes/no questions and the save-as and open choosers to
 * whichever provider is installed. With none installed, each call logs a Qt warning and returns a
 * declining answer. A ScriptedDialogs object, while it lives, is the provider: it answers from
 * queues of its own, in order, and records every call with its arguments. Constructing one
 * installs it and destroying it puts back the one before, so nested scripts must end innermost
 * first.
 */
#include "qsdialogs.h"
#include "scripteddialogs.h"

#include <QtTest>

class TestQSDialogs : public QObject
{
    Q_OBJECT

private slots:
    void noProviderAnswersCancel();
    void scriptedAnswersInOrder();
    void scriptedRecordsEveryCall();
    void scriptedRestoresPrevious();
};

// Core-only programs have no boxes: the message goes to the log and every
// question counts as declined, so nothing destructive happens unasked.
void TestQSDialogs::noProviderAnswersCancel()
{
    // Each ignoreMessage is registered before the call whose warning it matches; a warning not
    // announced this way, or one announced but never logged, fails the test.
    QVERIFY(!QSDialogs::provider());
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Unable to save the file\\."));
    QSDialogs::showError(QStringLiteral("Unable to save the file."), QStringLiteral("disk full"));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Delete the row\\?"));
    QVERIFY(!QSDialogs::showChoice(QStringLiteral("Delete the row?"), QString(), QStringLiteral("Delete")));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("untitled\\.log"));
    // Without a provider the save-as chooser yields an empty optional, and a null parent widget is
    // accepted.
    QVERIFY(!QSDialogs::saveAsDialogSheet(nullptr, QStringLiteral("untitled.log")).has_value());
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("open chooser"));
    QVERIFY(!QSDialogs::openFileDialog(nullptr).has_value());
}

void TestQSDialogs::scriptedAnswersInOrder()
{
    // Two queued choices and two queued save-as answers, one of them an explicit empty answer,
    // drive the calls below.
    ScriptedDialogs dialogs;
    dialogs.queueChoice(true);
    dialogs.queueChoice(false);
    dialogs.queueSaveAs(QStringLiteral("/tmp/a.log"));
    dialogs.queueSaveAs(std::nullopt);

    // Trace: q1 takes the queued true, q2 the queued false, and q3 finds the choice queue empty.
    QVERIFY(QSDialogs::showChoice(QStringLiteral("q1"), QString(), QStringLiteral("Delete")));
    QVERIFY(!QSDialogs::showChoice(QStringLiteral("q2"), QString(), QStringLiteral("Delete")));
    // Past the script the answer is "Cancel".
    QVERIFY(!QSDialogs::showChoice(QStringLiteral("q3"), QString(), QStringLiteral("Delete")));
    QCOMPARE(QSDialogs::saveAsDialogSheet(nullptr, QStringLiteral("untitled.log")),
             std::optional<QString>(QStringLiteral("/tmp/a.log")));
    // This call takes the queued empty answer and the next finds the queue exhausted; both give no
    // path.
    QVERIFY(!QSDialogs::saveAsDialogSheet(nullptr, QStringLiteral("untitled.log")));
    QVERIFY(!QSDialogs::saveAsDialogSheet(nullptr, QStringLiteral("untitled.log")));
    // Zero pending on both queues shows every scripted answer was consumed, the queued empty one
    // included.
    QCOMPARE(dialogs.pendingChoices(), 0);
    QCOMPARE(dialogs.pendingSaves(), 0);

    // The open chooser answers from a queue of its own.
    dialogs.queueOpen(QStringLiteral("/tmp/b.brvd"));
    // The earlier choice and save-as calls left this queue untouched; its one answer goes to the
    // first open call and the second gets none.
    QCOMPARE(QSDialogs::openFileDialog(nullptr), std::optional<QString>(QStringLiteral("/tmp/b.brvd")));
    QVERIFY(!QSDialogs::openFileDialog(nullptr));
    QCOMPARE(dialogs.pendingOpens(), 0);
}

void TestQSDialogs::scriptedRecordsEveryCall()
{
    // Calls are recorded even when nothing is queued for them; the unanswered save-as calls still
    // count.
    ScriptedDialogs dialogs;
    QSDialogs::showError(QStringLiteral("Integrity test failed."), QStringLiteral("details"));
    QSDialogs::showChoice(QStringLiteral("Are you sure?"), QStringLiteral("why"), QStringLiteral("Create"));
    QSDialogs::saveAsDialogSheet(nullptr, QStringLiteral("untitled.log"));
    QSDialogs::saveAsDialogSheet(nullptr, QStringLiteral("untitled.csv"), QStringLiteral("CSV (*.csv)"));

    // calls() keeps the order of the calls, so the error is at index 0, the choice at 1 and the
    // first save-as at 2.
    QCOMPARE(dialogs.calls().size(), 4);
    QCOMPARE(dialogs.count(ScriptedDialogs::Kind::Error), 1);
    QCOMPARE(dialogs.count(ScriptedDialogs::Kind::Choice), 1);
    QCOMPARE(dialogs.count(ScriptedDialogs::Kind::SaveAs), 2);
    QCOMPARE(dialogs.last(ScriptedDialogs::Kind::Error).message, QStringLiteral("Integrity test failed."));
    QCOMPARE(dialogs.last(ScriptedDialogs::Kind::Error).explanation, QStringLiteral("details"));
    QCOMPARE(dialogs.last(ScriptedDialogs::Kind::Choice).actionCaption, QStringLiteral("Create"));
    QCOMPARE(dialogs.calls().at(2).proposedName, QStringLiteral("untitled.log"));
    // A save-as call made without a filter records an empty one.
    QVERIFY(dialogs.calls().at(2).filter.isEmpty());
    QCOMPARE(dialogs.last(ScriptedDialogs::Kind::SaveAs).proposedName, QStringLiteral("untitled.csv"));
    QCOMPARE(dialogs.last(ScriptedDialogs::Kind::SaveAs).filter, QStringLiteral("CSV (*.csv)"));
    // The open call is counted on its own, without changing the counts for the other kinds checked
    // above.
    QSDialogs::openFileDialog(nullptr, QStringLiteral("ZIV (*.brvd)"));
    QCOMPARE(dialogs.count(ScriptedDialogs::Kind::Open), 1);
    QCOMPARE(dialogs.last(ScriptedDialogs::Kind::Open).filter, QStringLiteral("ZIV (*.brvd)"));

    // After clear(), last() on a kind with no recorded call gives a record with an empty message.
    dialogs.clear();
    QVERIFY(dialogs.calls().isEmpty());
    QVERIFY(dialogs.last(ScriptedDialogs::Kind::Error).message.isEmpty());
}

// Nested scripts (a fixture inside a test) hand the dialogs back in turn.
void TestQSDialogs::scriptedRestoresPrevious()
{
    {
        ScriptedDialogs outer;
        {
            // The newest script becomes the provider as soon as it is constructed.
            ScriptedDialogs inner;
            QCOMPARE(QSDialogs::provider(), &inner);
            QSDialogs::showError(QStringLiteral("inner"), QString());
            QCOMPARE(inner.calls().size(), 1);
        }
        // Destroying the inner script restores the outer one, which saw none of the calls made
        // while the inner one was active.
        QCOMPARE(QSDialogs::provider(), &outer);
        QVERIFY(outer.calls().isEmpty());
    }
    QVERIFY(!QSDialogs::provider());
}

// QTEST_APPLESS_MAIN creates no QApplication, so this runs as a core-only program, as
// noProviderAnswersCancel assumes.
QTEST_APPLESS_MAIN(TestQSDialogs)
#include "tst_qsdialogs.moc"
