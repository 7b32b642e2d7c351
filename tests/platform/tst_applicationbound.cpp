#include "applicationbound.h"
#include "childprocess.h"

#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <cstdlib>
#include <memory>
#include <optional>

namespace {

// Makes this executable run as a process that ends by exit() with a holder
// still filled, not as the test.
constexpr char ChildSwitch[] = "--exit-holding";
constexpr int ExitStatus = 1;
// A generous bound: it only tells an ending child from one that hangs.
constexpr int EndMs = 60000;

// Static, as the program's holders are.
constinit ApplicationBound<QObject> heldUntilTheEnd;
constinit ApplicationBound<QObject> refilled;
constinit ApplicationBound<QObject> replaced;
constinit ApplicationBound<QMenu> heldAtExit;

int applicationArgc = 1;
char applicationName[] = "tst_applicationbound";
char *applicationArgv[] = {applicationName, nullptr};

std::unique_ptr<QApplication> makeApplication()
{
    return std::make_unique<QApplication>(applicationArgc, applicationArgv);
}

// Watches an object for its deletion and for what was still standing then.
struct DeletionProbe
{
    explicit DeletionProbe(QObject *object, const ApplicationBound<QObject> &holder)
        : watched(object)
    {
        QObject::connect(object, &QObject::destroyed, [this, &holder] {
            deleted = true;
            // Still a QApplication: deleted before the widget and GUI parts
            // of the application ended, not by QObject's own destructor.
            withinApplication = qobject_cast<QApplication *>(QCoreApplication::instance()) != nullptr;
            heldMeanwhile = holder.get();
        });
    }

    QPointer<QObject> watched;
    bool deleted = false;
    bool withinApplication = false;
    QObject *heldMeanwhile = nullptr;
};

// The child: a held menu shown in a window's bar, as the program shares its
// menus, then exit() from the event loop. The window's own menu stays in the
// bar, so that the bar measures its titles again when the held menu goes,
// which needs Qt's fonts.
int runChild(int argc, char **argv)
{
    QApplication app(argc, argv);
    heldAtExit.reset(new QMenu(QStringLiteral("Held")));
    heldAtExit->addAction(QStringLiteral("Item"));
    auto *window = new QWidget;
    auto *bar = new QMenuBar(window);
    bar->addMenu(heldAtExit.get());
    bar->addMenu(QStringLiteral("Window's own"));
    window->show();
    QTimer::singleShot(0, &app, [] { std::exit(ExitStatus); });
    app.exec();
    return 0;
}

} // namespace

class TestApplicationBound : public QObject
{
    Q_OBJECT

private slots:
    void deletedAsTheApplicationIsDestroyed();
    void filledAgainForTheNextApplication_data();
    void filledAgainForTheNextApplication();
    void replacingDeletesTheEarlierObjectAtOnce_data();
    void replacingDeletesTheEarlierObjectAtOnce();
    void leftFilledWhenExitEndsTheProcess();
};

// Not when the event loop ends (exit() never gets that far either), but as the
// application object itself goes, while it is still a whole QApplication.
void TestApplicationBound::deletedAsTheApplicationIsDestroyed()
{
    auto app = makeApplication();
    DeletionProbe probe(new QObject, heldUntilTheEnd);
    heldUntilTheEnd.reset(probe.watched);
    QTimer::singleShot(0, app.get(), &QCoreApplication::quit);
    app->exec();
    QVERIFY(!probe.deleted);
    QCOMPARE(heldUntilTheEnd.get(), probe.watched.data());

    app.reset();
    QVERIFY(probe.deleted);
    QVERIFY(probe.withinApplication);
    QVERIFY(!heldUntilTheEnd);
}

void TestApplicationBound::filledAgainForTheNextApplication_data()
{
    QTest::addColumn<bool>("beforeTheNextApplication");

    QTest::newRow("filled while no application runs") << true;
    QTest::newRow("filled while the next application runs") << false;
}

// Tests and a program that starts over make one application after another;
// each takes the objects held by its time with it.
void TestApplicationBound::filledAgainForTheNextApplication()
{
    QFETCH(bool, beforeTheNextApplication);
    auto first = makeApplication();
    DeletionProbe firstObject(new QObject, refilled);
    refilled.reset(firstObject.watched);
    first.reset();
    QVERIFY(firstObject.deleted);
    QVERIFY(!refilled);

    std::unique_ptr<QApplication> next;
    if (!beforeTheNextApplication)
        next = makeApplication();
    DeletionProbe nextObject(new QObject, refilled);
    refilled.reset(nextObject.watched);
    if (beforeTheNextApplication)
        next = makeApplication();
    QCoreApplication::processEvents();
    QVERIFY(!nextObject.deleted);
    QCOMPARE(refilled.get(), nextObject.watched.data());

    next.reset();
    QVERIFY(nextObject.deleted);
    QVERIFY(nextObject.withinApplication);
    QVERIFY(!refilled);
}

void TestApplicationBound::replacingDeletesTheEarlierObjectAtOnce_data()
{
    QTest::addColumn<bool>("byAnother");

    QTest::newRow("replaced by another object") << true;
    QTest::newRow("emptied") << false;
}

// The holder answers its new content while the earlier object is being
// deleted, so that object's destructor never finds itself still held; an
// object deleted that way is not deleted a second time with the application.
void TestApplicationBound::replacingDeletesTheEarlierObjectAtOnce()
{
    QFETCH(bool, byAnother);
    auto app = makeApplication();
    DeletionProbe earlier(new QObject, replaced);
    replaced.reset(earlier.watched);
    QPointer<QObject> later = byAnother ? new QObject : nullptr;

    replaced.reset(later);
    QVERIFY(earlier.deleted);
    QCOMPARE(earlier.heldMeanwhile, later.data());
    QCOMPARE(replaced.get(), later.data());

    app.reset();
    QVERIFY(!later);
    QVERIFY(!replaced);
}

// exit() runs the teardown of static storage while the application object
// still exists and after Qt's own statics have gone: a holder still filled
// then must end the process with its status, not crash it.
void TestApplicationBound::leftFilledWhenExitEndsTheProcess()
{
    const auto app = makeApplication();
    QTemporaryDir folders;
    QVERIFY(folders.isValid());
    const std::optional<QProcessEnvironment> environment = ChildProcess::privateEnvironment(folders.path());
    QVERIFY(environment);
    QProcess child;
    QCOMPARE(ChildProcess::runSelf(child, {QString::fromLatin1(ChildSwitch)}, *environment, EndMs),
             ChildProcess::exitedWith(ExitStatus));
}

int main(int argc, char **argv)
{
    if (argc > 1 && qstrcmp(argv[1], ChildSwitch) == 0)
        return runChild(argc, argv);
    TestApplicationBound test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_applicationbound.moc"
