#include "instancechannel.h"

#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

// The real program as a process, headless: it starts on a document, carries
// out the requests of later starts, and ends cleanly with status 0 when the
// system asks it to.
class TestEndToEnd : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void runOnADocument();
    void cleanupTestCase();

private:
    QProcess *startProgram(const QStringList &arguments);
    // Sends a request as a later start does and answers the program's reply;
    // empty when the program did not answer within the time.
    QString request(const QByteArray &lines, int timeoutMs);

    QTemporaryDir m_home;
    QProcessEnvironment m_environment;
    QList<QProcess *> m_programs;
};

void TestEndToEnd::initTestCase()
{
    QVERIFY(m_home.isValid());
    const QString config = m_home.filePath(QStringLiteral("config"));
    QVERIFY(QDir().mkpath(config));
    // The program and this test agree on the settings, and so on the channel.
    qputenv("XDG_CONFIG_HOME", config.toLocal8Bit());
    m_environment = QProcessEnvironment::systemEnvironment();
    m_environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    m_environment.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
}

void TestEndToEnd::cleanupTestCase()
{
    for (QProcess *program : m_programs) {
        if (program->state() != QProcess::NotRunning) {
            program->kill();
            program->waitForFinished(5000);
        }
        delete program;
    }
}

QProcess *TestEndToEnd::startProgram(const QStringList &arguments)
{
    auto *program = new QProcess;
    m_programs << program;
    program->setProcessEnvironment(m_environment);
    program->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program->start(QStringLiteral(BRV_PROGRAM), arguments);
    return program;
}

QString TestEndToEnd::request(const QByteArray &lines, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    QLocalSocket socket;
    while (!deadline.hasExpired()) {
        socket.connectToServer(InstanceChannel::serverName());
        if (socket.waitForConnected(200))
            break;
        QTest::qWait(100);
    }
    if (socket.state() != QLocalSocket::ConnectedState)
        return QString();
    socket.write(lines + '\n');
    socket.waitForBytesWritten(1000);
    while (!socket.canReadLine() && !deadline.hasExpired())
        socket.waitForReadyRead(200);
    return QString::fromUtf8(socket.readLine()).trimmed();
}

void TestEndToEnd::runOnADocument()
{
    const QString plan = m_home.filePath(QStringLiteral("plan.brvd"));
    QVERIFY(QFile::copy(QStringLiteral(BRV_TEST_DATA_DIR "/smalldocument.brvd"), plan));

    QProcess *program = startProgram({plan});
    QVERIFY(program->waitForStarted(10000));

    // Opening the open file again brings its window forward.
    QCOMPARE(request("open " + plan.toUtf8() + '\n', 20000), QStringLiteral("plan"));
    // A new-document request opens an untitled window in front.
    QCOMPARE(request("new\n", 5000), QStringLiteral("Untitled 1"));
    // A later start hands its file over and ends at once.
    QProcess *later = startProgram({plan});
    QVERIFY(later->waitForFinished(10000));
    QCOMPARE(later->exitStatus(), QProcess::NormalExit);
    QCOMPARE(later->exitCode(), 0);
    QCOMPARE(request("new\n", 5000), QStringLiteral("Untitled 2"));
    QCOMPARE(program->state(), QProcess::Running);

    // Start-up wrote the preferences' defaults.
    QSettings settings(m_home.filePath(QStringLiteral("config/Brevander/Brevander.ini")), QSettings::IniFormat);
    QCOMPARE(settings.value(QStringLiteral("Brevander/numeric_display")).toString(), QStringLiteral("0"));

    // The system asks the program to end: it closes and reports success.
    program->terminate();
    QVERIFY(program->waitForFinished(10000));
    QCOMPARE(program->exitStatus(), QProcess::NormalExit);
    QCOMPARE(program->exitCode(), 0);
    QCOMPARE(request("new\n", 300), QString());
}

QTEST_GUILESS_MAIN(TestEndToEnd)
#include "tst_endtoend.moc"
