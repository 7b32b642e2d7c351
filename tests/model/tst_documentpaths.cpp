/*
 * Builds, in a fresh temporary folder, a regular document, a named pipe, a bound Unix socket and a
 * folder, then hands one path, picked by the row's kind, to a ZIVDocument. The pipe, socket and
 * folder exist in every row, so a refusal can't come from a missing path; only the symbolic link
 * is made just for the rows that need it. Rows expected to open must show no dialog and give a
 * main matrix with rows. The others must raise exactly one error dialog with the reading alert and
 * leave one empty matrix. For a pipe that holds data, the test also checks that none of it was
 * consumed.
 */
#include "scripteddialogs.h"
#include "testfiles.h"
#include "zivdocument.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// The exact text that the last error dialog must carry whenever a path is refused.
const QString ReadingAlert = QStringLiteral("There was a problem in opening this file.");


// A socket file bound in the folder; it stays as long as the descriptor.
class SocketFile
{
public:
    // If the socket call fails, or the encoded path plus its terminating NUL does not fit in
    // sun_path, the path is left unbound rather than cut short, and isBound reports false.
    explicit SocketFile(const QString &path)
        : m_fd(::socket(AF_UNIX, SOCK_STREAM, 0))
    {
        // Zero-filled, so the name copied below is NUL-terminated and the unused bytes stay zero.
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray name = QFile::encodeName(path);
        if (m_fd < 0 || size_t(name.size()) >= sizeof(address.sun_path))
            return;
        qstrcpy(address.sun_path, name.constData());
        // A successful bind creates the socket's entry at the path in the file system.
        m_bound = ::bind(m_fd, reinterpret_cast<const sockaddr *>(&address), sizeof(address)) == 0;
    }
    ~SocketFile()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    // A copy would close the same descriptor twice.
    SocketFile(const SocketFile &) = delete;
    SocketFile &operator=(const SocketFile &) = delete;

    bool isBound() const { return m_bound; }

private:
    int m_fd = -1;
    bool m_bound = false;
};

} // namespace

// Only a regular file holds a document. Anything else a path can name is
// refused with the reading alert before a byte is read from it: a device
// that never ends, a pipe that nothing writes into, a socket, a folder.
class TestDocumentPaths : public QObject
{
    Q_OBJECT

private slots:
    void pathKinds_data();
    void pathKinds();
};

// Kinds that begin with "/dev/" are used as paths as they stand; every other kind names a file
// that pathKinds builds.
void TestDocumentPaths::pathKinds_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("opens");

    QTest::newRow("regular file") << "file" << true;
    QTest::newRow("link to a regular file") << "link to file" << true;
    QTest::newRow("endless device") << "/dev/zero" << false;
    QTest::newRow("empty device") << "/dev/null" << false;
    QTest::newRow("link to a device") << "link to /dev/zero" << false;
    QTest::newRow("named pipe without a writer") << "pipe" << false;
    // Even a pipe that holds a whole, valid document must be refused.
    QTest::newRow("named pipe holding a document") << "pipe with writer" << false;
    QTest::newRow("socket") << "socket" << false;
    QTest::newRow("folder") << "folder" << false;
}

void TestDocumentPaths::pathKinds()
{
    QFETCH(QString, kind);
    QFETCH(bool, opens);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString document = dir.filePath(QStringLiteral("plan.brvd"));
    const QByteArray contents = TestFiles::fileBytes(QStringLiteral(BRV_TEST_DATA_DIR "/smalldocument.brvd"));
    QVERIFY(TestFiles::writeFile(document, contents));
    const QString pipe = dir.filePath(QStringLiteral("pipe.brvd"));
    // Read and write for the owner only. Like the socket and the folder, the pipe is created in
    // every row.
    QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString socketPath = dir.filePath(QStringLiteral("s.brvd"));
    SocketFile socket(socketPath);
    QVERIFY(socket.isBound());
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder.brvd")));
    // Only the link rows create this name, so every row can share it.
    const QString link = dir.filePath(QStringLiteral("link.brvd"));

    QString path;
    int writer = -1;
    if (kind == QLatin1String("file")) {
        path = document;
    } else if (kind == QLatin1String("link to file")) {
        QVERIFY(QFile::link(document, link));
        path = link;
    } else if (kind == QLatin1String("link to /dev/zero")) {
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), link));
        path = link;
    } else if (kind.startsWith(QLatin1String("/dev/"))) {
        path = kind;
    } else if (kind == QLatin1String("pipe")) {
        path = pipe;
    } else if (kind == QLatin1String("pipe with writer")) {
        // Opened for reading and writing, the pipe has a writer of its own
        // without blocking; what it holds would read as a document.
        writer = ::open(QFile::encodeName(pipe).constData(), O_RDWR | O_NONBLOCK);
        QVERIFY(writer >= 0);
        // Writes the whole document into the pipe's buffer in one call. O_NONBLOCK makes a write
        // that does not fit fail instead of waiting, and the comparison rejects a short write.
        QCOMPARE(::write(writer, contents.constData(), size_t(contents.size())), ssize_t(contents.size()));
        path = pipe;
    } else if (kind == QLatin1String("socket")) {
        path = socketPath;
    } else {
        path = dir.filePath(QStringLiteral("folder.brvd"));
    }
    // Closes the test's descriptor on every way out of the function, including the early return of
    // a failed QVERIFY or QCOMPARE.
    const auto closeWriter = qScopeGuard([writer] {
        if (writer >= 0)
            ::close(writer);
    });

    // Set up before the document is built, so the dialog counts below cover whatever loading
    // shows.
    ScriptedDialogs dialogs;
    const ZIVDocument doc(path);
    QCOMPARE(doc.loadSucceeded(), opens);
    // The path is kept as the folder item whether or not loading succeeded.
    QCOMPARE(doc.getFolderItem(), path);
    if (opens) {
        QCOMPARE(dialogs.calls().size(), 0);
        QVERIFY(doc.getMatrix(0)->getRowCount() > 0);
        return;
    }
    QCOMPARE(dialogs.count(ScriptedDialogs::Kind::Error), 1);
    QCOMPARE(dialogs.last(ScriptedDialogs::Kind::Error).message, ReadingAlert);
    // A refused path still leaves one matrix, and that matrix has no rows.
    QCOMPARE(doc.getNumberOfMatrices(), 1);
    QCOMPARE(doc.getMatrix(0)->getRowCount(), 0);
    if (writer >= 0) {
        // Nothing was taken out of the pipe.
        QByteArray held(contents.size() + 1, Qt::Uninitialized);
        QCOMPARE(::read(writer, held.data(), size_t(held.size())), ssize_t(contents.size()));
    }
}

QTEST_APPLESS_MAIN(TestDocumentPaths)
#include "tst_documentpaths.moc"
