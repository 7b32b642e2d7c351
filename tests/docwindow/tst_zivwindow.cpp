#include "errors.h"
#include "snapshotmanager.h"
#include "windowshell.h"
#include "zivdocument.h"
#include "zivwindow.h"

#include <QLabel>
#include <QTimer>
#include <QtTest>

class TestZIVWindow : public QObject
{
    Q_OBJECT

private slots:
    void constructsAndCloses();
};

void TestZIVWindow::constructsAndCloses()
{
    QPointer<ZIVWindow> window = BaseWindow::create<ZIVWindow>(nullptr);
    QVERIFY(window);
    QVERIFY(window->hasOpened());
    QCOMPARE(window->controlNames().size(), 29);
    QCOMPARE(window->TitleField()->text(), QStringLiteral("Main"));
    QVERIFY(window->SnapshotTimer()->isActive());
    QCOMPARE(window->snapshotManager().getSnapshots().size(), 1);
    QVERIFY(window->close());
    QTRY_VERIFY(window.isNull());
}

QTEST_MAIN(TestZIVWindow)
#include "tst_zivwindow.moc"
