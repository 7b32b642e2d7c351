#include "instancechannel.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QPointer>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QThread>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <type_traits>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A user other than the one running the test, as "nobody" is on most systems.
constexpr uid_t OtherUser = 65534;

// Far below the half minute a start waits for an owner that takes no
// request: a bound that tells waiting from not waiting, not a speed.
constexpr qint64 AtOnceMs = 10000;

// The owner and kind of the entry at the path, as lstat() tells them; none
// when there is no entry.
std::optional<std::pair<uid_t, mode_t>> entryAt(const QString &path)
{
    struct stat info = {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return std::nullopt;
    return std::make_pair(info.st_uid, info.st_mode & S_IFMT);
}

bool giveToOtherUser(const QString &path)
{
    return ::lchown(QFile::encodeName(path).constData(), OtherUser, OtherUser) == 0;
}

// The channel of a running program on a thread of its own, so that this
// thread can wait on it as a later start does. Its channel ends with the
// thread.
class OwnerThread : public QThread
{
public:
    explicit OwnerThread(InstanceChannel::Handler handler) : m_handler(std::move(handler)) {}
    ~OwnerThread() override { end(); }

    void begin()
    {
        start();
        m_ready.acquire();
    }
    void end()
    {
        quit();
        wait();
    }
    // Runs the callable on the channel, on the channel's thread.
    template <typename Callable>
    auto with(Callable callable)
    {
        if constexpr (std::is_void_v<std::invoke_result_t<Callable, InstanceChannel &>>) {
            QMetaObject::invokeMethod(m_channel, [&] { callable(*m_channel); }, Qt::BlockingQueuedConnection);
        } else {
            std::invoke_result_t<Callable, InstanceChannel &> result{};
            QMetaObject::invokeMethod(
                m_channel, [&] { result = callable(*m_channel); }, Qt::BlockingQueuedConnection);
            return result;
        }
    }

protected:
    void run() override
    {
        InstanceChannel channel(m_handler);
        m_channel = &channel;
        m_ready.release();
        exec();
        m_channel = nullptr;
    }

private:
    InstanceChannel::Handler m_handler;
    InstanceChannel *m_channel = nullptr;
    QSemaphore m_ready;
};

// Sends the bytes as the whole of a request and answers the reply line;
// empty when the channel closed the connection without one. The channel may
// run on this thread: events are processed while waiting.
QByteArray exchange(const QByteArray &request)
{
    QLocalSocket client;
    client.connectToServer(InstanceChannel::serverName());
    if (!client.waitForConnected(5000))
        return QByteArray();
    client.write(request);
    (void)QTest::qWaitFor([&] { return client.canReadLine() || client.state() == QLocalSocket::UnconnectedState; },
                    30000);
    return client.canReadLine() ? client.readLine() : QByteArray();
}

// A socket file nobody listens on, as a program that died leaves it.
bool leaveDeadSocket(const QString &path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0)
        return false;
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    std::copy_n(name.constData(), std::min<size_t>(name.size(), sizeof(address.sun_path) - 1), address.sun_path);
    const bool bound = ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof(address)) == 0;
    ::close(fd);
    return bound && QFileInfo::exists(path);
}

// The number of a process that has ended.
qint64 deadProcess()
{
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

} // namespace

// The channel a later start talks to: who owns it, the request it carries
// out and what the running program survives while carrying it out.
class TestInstanceChannel : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // A settings folder and a runtime folder of its own, so the channel
        // and its lock are this test's.
        QVERIFY(m_folder.isValid());
        qputenv("XDG_CONFIG_HOME", m_folder.filePath(QStringLiteral("config")).toUtf8());
        qputenv("XDG_RUNTIME_DIR", m_folder.filePath(QStringLiteral("runtime")).toUtf8());
        QVERIFY(InstanceChannel::serverName().startsWith(m_folder.path()));
        QCOMPARE(QFileInfo(InstanceChannel::lockFileName()).path(), QFileInfo(InstanceChannel::serverName()).path());
    }

    void cleanup()
    {
        // Nothing left for the next case to meet.
        QVERIFY(!QFileInfo::exists(InstanceChannel::serverName()));
        QVERIFY(!QFileInfo::exists(InstanceChannel::lockFileName()));
    }

    void requestCarriedOutAndAnswered()
    {
        QStringList seen;
        InstanceChannel channel([&](const QStringList &paths) {
            seen = paths;
            return QStringLiteral("plan");
        });
        QVERIFY(channel.listen());
        QVERIFY(channel.isOwner());
        channel.serve();

        QCOMPARE(exchange("open /tmp/a.brvd\nopen /tmp/b c.brvd\n\n"), QByteArray("plan\n"));
        QCOMPARE(seen, (QStringList{QStringLiteral("/tmp/a.brvd"), QStringLiteral("/tmp/b c.brvd")}));
    }

    void pathsCarriedWhole_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("received");

        const QString folder = QStringLiteral("/nowhere/");
        for (const QString &name :
             {QStringLiteral("plan.brvd"), QStringLiteral("Car\nBus.brvd"), QStringLiteral("Car\r\nBus.brvd"),
              QStringLiteral("a\n\nb.brvd"), QStringLiteral("trailing line\n"), QStringLiteral("tab\there"),
              QStringLiteral("100%.brvd"), QStringLiteral("%0A and %zz.brvd"), QStringLiteral("open x\nnew\n\n"),
              QStringLiteral(" spaced .brvd"), QStringLiteral("bell\a escape\x1b delete\x7f"),
              QStringLiteral("back\\slash"), QString::fromUtf8("Entscheidung über Fahrzeuge €.brvd"),
              QString::fromUtf8("\xe6\xb1\xba\xe5\xae\x9a \xf0\x9f\x9a\x97.brvd")})
            QTest::addRow("%s", qPrintable(QString(name).toUtf8().toPercentEncoding(" ")))
                << folder + name << folder + name;
        QTest::newRow("relative") << QStringLiteral("Car\nBus.brvd")
                                  << QDir::current().absoluteFilePath(QStringLiteral("Car\nBus.brvd"));
    }

    // Whatever the system allows in a file name reaches the running program
    // as it was given.
    void pathsCarriedWhole()
    {
        QFETCH(QString, path);
        QFETCH(QString, received);
        QStringList seen;
        OwnerThread owner([&](const QStringList &paths) {
            seen = paths;
            return QStringLiteral("plan");
        });
        owner.begin();
        QVERIFY(owner.with([](InstanceChannel &channel) { return channel.listen(); }));
        owner.with([](InstanceChannel &channel) { channel.serve(); });

        QVERIFY(InstanceChannel::forward({path, QStringLiteral("/nowhere/next.brvd")}));
        QCOMPARE(seen, (QStringList{received, QStringLiteral("/nowhere/next.brvd")}));
    }

    // The answer is one line whatever the title holds.
    void answerIsOneLine()
    {
        InstanceChannel channel([](const QStringList &) { return QStringLiteral("Car\nBus 100%"); });
        QVERIFY(channel.listen());
        channel.serve();
        QCOMPARE(exchange("new\n\n"), QByteArray("Car%0ABus 100%25\n"));
    }

    void malformedRequestsRefused_data()
    {
        QTest::addColumn<QByteArray>("request");

        QTest::newRow("unknown command") << QByteArray("close /tmp/a.brvd\n\n");
        QTest::newRow("nothing asked") << QByteArray("\n");
        QTest::newRow("new twice") << QByteArray("new\nnew\n\n");
        QTest::newRow("new and a file") << QByteArray("new\nopen /tmp/a.brvd\n\n");
        QTest::newRow("no path") << QByteArray("open \n\n");
        QTest::newRow("escape without digits") << QByteArray("open /tmp/a%zz.brvd\n\n");
        QTest::newRow("escape cut off") << QByteArray("open /tmp/a.brvd%4\n\n");
        QTest::newRow("escaped zero byte") << QByteArray("open /tmp/a%00.brvd\n\n");
        QTest::newRow("not UTF-8") << QByteArray("open /tmp/a%FF%FE.brvd\n\n");
        QTest::newRow("raw not UTF-8") << QByteArray("open /tmp/a\xff.brvd\n\n");
        QTest::newRow("raw carriage return") << QByteArray("open /tmp/a.brvd\r\n\r\n\n");
        QByteArray everyByte;
        for (int byte = 0; byte < 256; ++byte)
            everyByte += char(byte);
        QTest::newRow("every byte") << everyByte + "\n\n";
        QTest::newRow("endless") << QByteArray(InstanceChannel::MaxRequestBytes + 1, 'x');
        QTest::newRow("endless file")
            << "open /" + QByteArray(InstanceChannel::MaxRequestBytes, 'x') + "\n\n";
    }

    // Anything that can reach the socket may send anything: what is not a
    // request is refused without an answer and carries nothing out, and the
    // channel goes on serving.
    void malformedRequestsRefused()
    {
        QFETCH(QByteArray, request);
        int handled = 0;
        InstanceChannel channel([&](const QStringList &) {
            ++handled;
            return QStringLiteral("plan");
        });
        QVERIFY(channel.listen());
        channel.serve();

        QCOMPARE(exchange(request), QByteArray());
        QCOMPARE(handled, 0);
        QCOMPARE(exchange("new\n\n"), QByteArray("plan\n"));
        QCOMPARE(handled, 1);
    }

    // The handler shows an alert (its own event loop) while the other program
    // gives up and hangs up: the running program must go on, not write to the
    // socket that went away meanwhile.
    void clientHangingUpDuringTheHandler()
    {
        QLocalSocket *client = new QLocalSocket;
        bool handled = false;
        InstanceChannel channel([&](const QStringList &) {
            if (client) {
                client->abort();
                delete client;
                client = nullptr;
                QEventLoop alert;
                QTimer::singleShot(200, &alert, &QEventLoop::quit);
                alert.exec();
                handled = true;
            }
            return QStringLiteral("plan");
        });
        QVERIFY(channel.listen());
        channel.serve();

        client->connectToServer(InstanceChannel::serverName());
        QVERIFY(client->waitForConnected(2000));
        client->write("new\n\n");
        client->flush();
        QTRY_VERIFY(handled);
        QTest::qWait(50);

        // Still serving the next start.
        QCOMPARE(exchange("new\n\n"), QByteArray("plan\n"));
    }

    // The request is carried out from the event loop, not from the socket's
    // own signal, and the socket the other program hung up on meanwhile is
    // deleted only after the request has been answered: deleting it earlier
    // crashed the running program once the alert was answered.
    void socketOutlivesItsRequest()
    {
        QLocalSocket client;
        QList<QPointer<QLocalSocket>> served;
        bool aliveThroughout = false;
        InstanceChannel *channelSeen = nullptr;
        InstanceChannel channel([&](const QStringList &) {
            for (QLocalSocket *socket : channelSeen->findChildren<QLocalSocket *>())
                served << socket;
            // The other program gives up while the user reads an alert.
            client.abort();
            QEventLoop alert;
            QTimer::singleShot(300, &alert, &QEventLoop::quit);
            alert.exec();
            aliveThroughout = !served.isEmpty() && std::all_of(served.cbegin(), served.cend(), [](const auto &socket) {
                return !socket.isNull();
            });
            return QStringLiteral("plan");
        });
        channelSeen = &channel;
        QVERIFY(channel.listen());
        channel.serve();

        client.connectToServer(InstanceChannel::serverName());
        QVERIFY(client.waitForConnected(2000));
        client.write("open /tmp/damaged.brvd\n\n");
        client.flush();
        QTRY_VERIFY(!served.isEmpty());
        QTRY_VERIFY(aliveThroughout);
        // Answered, then let go.
        QTRY_VERIFY(std::all_of(served.cbegin(), served.cend(), [](const auto &socket) { return socket.isNull(); }));
    }

    // A program that is ending refuses the request: the connection closes
    // without an answer, and the later start runs on its own.
    void refusedRequest()
    {
        int handled = 0;
        InstanceChannel channel([&](const QStringList &) -> std::optional<QString> {
            ++handled;
            return std::nullopt;
        });
        QVERIFY(channel.listen());
        channel.serve();

        QCOMPARE(exchange("new\n\n"), QByteArray());
        QCOMPARE(handled, 1);
    }

    // A request that arrives while the running program is still starting
    // waits for it, connected, and is carried out once it serves.
    void requestWaitsForStartUp()
    {
        QStringList seen;
        InstanceChannel channel([&](const QStringList &paths) {
            seen = paths;
            return QStringLiteral("plan");
        });
        QVERIFY(channel.listen());

        QLocalSocket client;
        client.connectToServer(InstanceChannel::serverName());
        QVERIFY(client.waitForConnected(2000));
        client.write("open /tmp/a.brvd\n\n");
        QVERIFY(client.waitForBytesWritten(2000));
        QTRY_VERIFY(!channel.findChildren<QLocalSocket *>().isEmpty());
        QTest::qWait(200);
        QVERIFY(seen.isEmpty());
        QCOMPARE(client.state(), QLocalSocket::ConnectedState);

        channel.serve();
        QTRY_VERIFY(client.canReadLine());
        QCOMPARE(client.readLine(), QByteArray("plan\n"));
        QCOMPARE(seen, QStringList{QStringLiteral("/tmp/a.brvd")});
    }

    // The running program may take its time (the user reading an alert about
    // the file): the later start waits for the answer instead of giving up and
    // carrying the request out a second time on its own.
    void laterStartWaitsForASlowAnswer()
    {
        OwnerThread owner([](const QStringList &) {
            QThread::msleep(600);
            return QStringLiteral("plan");
        });
        owner.begin();
        QVERIFY(owner.with([](InstanceChannel &channel) { return channel.listen(); }));
        owner.with([](InstanceChannel &channel) { channel.serve(); });

        QVERIFY(InstanceChannel::forward({QStringLiteral("/tmp/a.brvd")}, 100));
    }

    // One program owns the channel at a time: another cannot open it or take
    // it away, and takes it over once the owner is gone.
    void oneOwnerAtATime()
    {
        auto owner = std::make_unique<InstanceChannel>([](const QStringList &) { return QStringLiteral("owner"); });
        QVERIFY(owner->listen());
        owner->serve();

        InstanceChannel next([](const QStringList &) { return QStringLiteral("next"); });
        QVERIFY(!next.claim());
        QVERIFY(!next.listen());
        QVERIFY(!next.isOwner());
        QCOMPARE(exchange("new\n\n"), QByteArray("owner\n"));

        owner.reset();
        QVERIFY(next.listen());
        QVERIFY(next.isOwner());
        next.serve();
        QCOMPARE(exchange("new\n\n"), QByteArray("next\n"));
    }

    // A program that holds the lock serves on its socket; a start must not
    // remove that socket as if it had been left behind.
    void livingOwnersSocketKept()
    {
        QLockFile held(InstanceChannel::lockFileName());
        QVERIFY(held.tryLock(0));
        QLocalServer living;
        QVERIFY(living.listen(InstanceChannel::serverName()));

        InstanceChannel channel([](const QStringList &) { return QStringLiteral("second"); });
        QVERIFY(!channel.listen());

        QLocalSocket client;
        client.connectToServer(InstanceChannel::serverName());
        QVERIFY(client.waitForConnected(2000));
        QVERIFY(living.waitForNewConnection(5000));
        client.abort();
        living.close();
        held.unlock();
    }

    void leftBehindTakenOver_data()
    {
        QTest::addColumn<bool>("lock");
        QTest::addColumn<bool>("socket");

        QTest::newRow("lock and socket") << true << true;
        QTest::newRow("lock") << true << false;
        QTest::newRow("socket") << false << true;
    }

    // What a program that died left behind belongs to nobody: the next start
    // takes it over and serves.
    void leftBehindTakenOver()
    {
        QFETCH(bool, lock);
        QFETCH(bool, socket);
        if (lock) {
            QFile file(InstanceChannel::lockFileName());
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(QByteArray::number(deadProcess()) + "\nbrevander\n" + QSysInfo::machineHostName().toUtf8()
                       + "\n");
        }
        if (socket)
            QVERIFY(leaveDeadSocket(InstanceChannel::serverName()));

        InstanceChannel channel([](const QStringList &) { return QStringLiteral("plan"); });
        QVERIFY(channel.listen());
        channel.serve();
        QCOMPARE(exchange("new\n\n"), QByteArray("plan\n"));
        qint64 owner = 0;
        QVERIFY(QLockFile(InstanceChannel::lockFileName()).getLockInfo(&owner, nullptr, nullptr));
        QCOMPARE(owner, QCoreApplication::applicationPid());
    }

    void handOver_data()
    {
        QTest::addColumn<QString>("owner");
        QTest::addColumn<bool>("handedOver");

        QTest::newRow("no owner") << "none" << false;
        QTest::newRow("owner serving") << "serving" << true;
        QTest::newRow("owner not listening yet") << "locked" << true;
        QTest::newRow("owner still starting") << "starting" << true;
        QTest::newRow("owner ending") << "ending" << false;
    }

    // A start hands its files to the owner, waiting while the owner starts;
    // without a living owner it takes the channel over.
    void handOver()
    {
        QFETCH(QString, owner);
        QFETCH(bool, handedOver);
        const QStringList files{QStringLiteral("/tmp/a.brvd"), QStringLiteral("/tmp/b\nc.brvd")};
        QStringList seen;
        OwnerThread running([&](const QStringList &paths) -> std::optional<QString> {
            seen = paths;
            if (owner == QLatin1String("ending")) {
                QThread::currentThread()->quit();
                return std::nullopt;
            }
            return QStringLiteral("plan");
        });
        if (owner != QLatin1String("none")) {
            running.begin();
            QVERIFY(running.with([](InstanceChannel &channel) { return channel.claim(); }));
        }
        if (owner == QLatin1String("serving") || owner == QLatin1String("ending")) {
            running.with([](InstanceChannel &channel) {
                channel.listen();
                channel.serve();
            });
        } else if (owner == QLatin1String("starting")) {
            running.with([](InstanceChannel &channel) {
                channel.listen();
                QTimer::singleShot(300, &channel, &InstanceChannel::serve);
            });
        } else if (owner == QLatin1String("locked")) {
            running.with([](InstanceChannel &channel) {
                QTimer::singleShot(300, &channel, [&channel] {
                    channel.listen();
                    channel.serve();
                });
            });
        }

        InstanceChannel start([](const QStringList &) { return QStringLiteral("start"); });
        QCOMPARE(start.handOver(files), handedOver);
        QCOMPARE(start.isOwner(), !handedOver);
        if (owner != QLatin1String("none"))
            QCOMPARE(seen, files);
        running.end();
    }

    void othersEntriesRefused_data()
    {
        QTest::addColumn<QString>("situation");
        QTest::addColumn<bool>("lock");
        QTest::addColumn<bool>("socket");

        QTest::newRow("another user's lock, left behind") << "left behind" << true << false;
        QTest::newRow("another user's socket, left behind") << "left behind" << false << true;
        QTest::newRow("another user's program starting") << "starting" << true << false;
        QTest::newRow("another user's program serving") << "serving" << true << true;
        QTest::newRow("link in the lock's place") << "link" << true << false;
        QTest::newRow("link in the socket's place") << "link" << false << true;
    }

    // A lock or socket that is not the user's own may have been put there by
    // someone else: a start neither waits on it, nor hands it its files, nor
    // removes it, and runs on its own at once.
    void othersEntriesRefused()
    {
        QFETCH(QString, situation);
        QFETCH(bool, lock);
        QFETCH(bool, socket);
        const bool link = situation == QLatin1String("link");
        if (!link && ::geteuid() != 0)
            QSKIP("Giving a file to another user needs root.");
        const QString elsewhere = m_folder.filePath(QStringLiteral("elsewhere"));
        const auto removeAll = qScopeGuard([&] {
            for (const QString &path : {InstanceChannel::lockFileName(), InstanceChannel::serverName(), elsewhere})
                QFile::remove(path);
        });

        QStringList seen;
        OwnerThread other([&](const QStringList &paths) {
            seen = paths;
            return QStringLiteral("other");
        });
        if (situation == QLatin1String("starting") || situation == QLatin1String("serving")) {
            other.begin();
            QVERIFY(other.with([](InstanceChannel &channel) { return channel.claim(); }));
            if (socket) {
                other.with([](InstanceChannel &channel) {
                    channel.listen();
                    channel.serve();
                });
            }
        } else if (link) {
            if (lock) {
                QFile target(elsewhere);
                QVERIFY(target.open(QIODevice::WriteOnly));
            } else {
                QVERIFY(leaveDeadSocket(elsewhere));
            }
            QVERIFY(QFile::link(elsewhere, lock ? InstanceChannel::lockFileName() : InstanceChannel::serverName()));
        } else if (lock) {
            QFile file(InstanceChannel::lockFileName());
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(QByteArray::number(deadProcess()) + "\nbrevander\n" + QSysInfo::machineHostName().toUtf8()
                       + "\n");
        } else {
            QVERIFY(leaveDeadSocket(InstanceChannel::serverName()));
        }
        QStringList planted;
        if (lock)
            planted << InstanceChannel::lockFileName();
        if (socket)
            planted << InstanceChannel::serverName();
        QList<std::pair<uid_t, mode_t>> before;
        for (const QString &path : std::as_const(planted)) {
            if (!link)
                QVERIFY(giveToOtherUser(path));
            const auto entry = entryAt(path);
            QVERIFY(entry);
            before << *entry;
        }

        const QStringList files{QStringLiteral("/tmp/a.brvd")};
        QElapsedTimer starting;
        starting.start();
        InstanceChannel start([](const QStringList &) { return QStringLiteral("start"); });
        QVERIFY(!start.handOver(files));
        QVERIFY(starting.elapsed() < AtOnceMs);
        QVERIFY(!start.isOwner());
        QVERIFY(!start.listen());
        QVERIFY(!InstanceChannel::forward(files));
        QVERIFY(seen.isEmpty());
        for (qsizetype i = 0; i < planted.size(); ++i)
            QCOMPARE(entryAt(planted.at(i)), before.at(i));
    }

private:
    QTemporaryDir m_folder;
};

QTEST_MAIN(TestInstanceChannel)
#include "tst_instancechannel.moc"
