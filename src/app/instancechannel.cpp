#include "instancechannel.h"

#include "unhandlederror.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QThread>

#include <algorithm>
#include <memory>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QByteArray OpenPrefix = QByteArrayLiteral("open ");
const QByteArray NewRequest = QByteArrayLiteral("new");

// How long a start waits for an owner that holds the lock but takes no
// request: one between taking the lock and listening, or one that is ending.
// Beyond it the owner is taken to be stuck, and the start runs on its own
// rather than lose its files.
constexpr int PatienceMs = 30000;
// Connecting to a program that is there takes no time; this only bounds a
// program too busy to take the connection.
constexpr int ConnectMs = 3000;
constexpr unsigned long FirstPauseMs = 20;
constexpr unsigned long LongestPauseMs = 250;

// Whether the folder is the user's alone: a folder, not a link to one, that
// belongs to the user and that nobody else may enter, list or write in.
bool isPrivateFolder(const QString &folder)
{
    struct stat info = {};
    return !folder.isEmpty() && ::lstat(QFile::encodeName(folder).constData(), &info) == 0
           && S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() && (info.st_mode & 077) == 0;
}

// A folder of the user's own in the cache folder, for when the session has no
// runtime folder that is the user's alone; empty when none can be had.
QString privateCacheFolder()
{
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (cache.isEmpty() || !QDir().mkpath(cache))
        return QString();
    const QString folder = QDir(cache).filePath(QStringLiteral("Brevander"));
    const QByteArray native = QFile::encodeName(folder);
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
        return QString();
    // A folder the user made open to others earlier is closed; one that is
    // someone else's, or a link, is left as it is and not used.
    const int descriptor = ::open(native.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (descriptor < 0)
        return QString();
    struct stat info = {};
    const bool closed = ::fstat(descriptor, &info) == 0 && info.st_uid == ::geteuid()
                        && ((info.st_mode & 077) == 0 || ::fchmod(descriptor, 0700) == 0);
    ::close(descriptor);
    return closed && isPrivateFolder(folder) ? folder : QString();
}

// Whether the entry at the path is one of the user's own of the kind (S_IFREG,
// S_IFSOCK), or there is none. Whatever else is there may have been put there
// by someone else, and is neither used nor removed.
bool isOwnOrAbsent(const QString &path, mode_t kind)
{
    struct stat info = {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return errno == ENOENT;
    return (info.st_mode & S_IFMT) == kind && info.st_uid == ::geteuid();
}

bool isControl(unsigned char byte)
{
    return byte < 0x20 || byte == 0x7f;
}

QByteArray encodeField(const QString &text)
{
    static const char Hex[] = "0123456789ABCDEF";
    const QByteArray utf8 = text.toUtf8();
    QByteArray encoded;
    encoded.reserve(utf8.size());
    for (const char c : utf8) {
        const auto byte = static_cast<unsigned char>(c);
        if (isControl(byte) || c == '%') {
            encoded += '%';
            encoded += Hex[byte >> 4];
            encoded += Hex[byte & 0xf];
        } else {
            encoded += c;
        }
    }
    return encoded;
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// The text of a field; none when it is not one encodeField() could have
// written: a bare control character, a "%" without two hexadecimal digits,
// bytes that are not UTF-8.
std::optional<QString> decodeField(QByteArrayView field)
{
    QByteArray bytes;
    bytes.reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        const char c = field[i];
        if (isControl(static_cast<unsigned char>(c)))
            return std::nullopt;
        if (c != '%') {
            bytes += c;
            continue;
        }
        if (field.size() - i < 3)
            return std::nullopt;
        const int high = hexValue(field[i + 1]);
        const int low = hexValue(field[i + 2]);
        if (high < 0 || low < 0)
            return std::nullopt;
        bytes += char(high * 16 + low);
        i += 2;
    }
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

QByteArray requestFor(const QStringList &paths)
{
    QByteArray request;
    for (const QString &path : paths)
        request += OpenPrefix + encodeField(QFileInfo(path).absoluteFilePath()) + '\n';
    if (paths.isEmpty())
        request += NewRequest + '\n';
    request += '\n';
    return request;
}

// Gathers a request as its bytes arrive on the owner's side. The other end
// may be anything that can reach the socket, so what does not have the form
// of a request, or grows past the bound without ending, is refused whole.
class RequestReader
{
public:
    enum class State { Incomplete, Complete, Malformed };

    State add(const QByteArray &bytes)
    {
        m_bytes += bytes;
        if (m_bytes.size() > InstanceChannel::MaxRequestBytes)
            return State::Malformed;
        // The empty line that ends the request; only the new bytes (and the
        // line feed before them) are searched again.
        qsizetype end = -1;
        if (m_bytes.startsWith('\n'))
            end = 0;
        else
            end = m_bytes.indexOf("\n\n", std::max<qsizetype>(0, m_scanned - 1));
        m_scanned = m_bytes.size();
        if (end < 0)
            return State::Incomplete;
        return parse(QByteArrayView(m_bytes).first(end)) ? State::Complete : State::Malformed;
    }

    // The paths of a complete request; none for a new-document request.
    QStringList paths() const { return m_paths; }

private:
    bool parse(QByteArrayView lines)
    {
        bool newDocument = false;
        qsizetype start = 0;
        while (start < lines.size()) {
            qsizetype end = lines.indexOf('\n', start);
            if (end < 0)
                end = lines.size();
            const QByteArrayView line = lines.sliced(start, end - start);
            start = end + 1;
            if (line == NewRequest && !newDocument) {
                newDocument = true;
                continue;
            }
            if (!line.startsWith(OpenPrefix))
                return false;
            const std::optional<QString> path = decodeField(line.sliced(OpenPrefix.size()));
            if (!path || path->isEmpty() || path->contains(QChar(0)))
                return false;
            m_paths << *path;
        }
        // Either the one "new" line or files to open.
        return newDocument != !m_paths.isEmpty();
    }

    QByteArray m_bytes;
    qsizetype m_scanned = 0;
    QStringList m_paths;
};

} // namespace

InstanceChannel::InstanceChannel(Handler handler, QObject *parent)
    : QObject(parent), m_handler(std::move(handler)), m_lock(lockFileName())
{
    // An owner may run for days: only a lock whose program has died (or
    // whose number now belongs to another program) is stale.
    m_lock.setStaleLockTime(0);
}

InstanceChannel::~InstanceChannel()
{
    // The socket goes before the lock, so the next owner finds none alive.
    delete m_server;
    m_server = nullptr;
    m_lock.unlock();
}

QString InstanceChannel::serverName()
{
    // Worked out once: the folders stay for the run, and asking for the
    // runtime folder warns every time when the session names none.
    static const QString name = [] {
        const QString settings = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
        QByteArray key = QDir::cleanPath(settings).toUtf8();
        // The folder is the user's alone, so nobody else can hold the lock or
        // listen under the socket's name. A shared folder never is: another
        // user could keep every start waiting, or be told which files it opens.
        QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
        if (!isPrivateFolder(folder)) {
            folder = privateCacheFolder();
            // The home folder may be shared by several machines, each with
            // programs of its own: a lock made on another one never goes stale.
            key += '\n' + QSysInfo::machineHostName().toUtf8();
        }
        if (folder.isEmpty())
            return QString();
        const QByteArray hash = QCryptographicHash::hash(key, QCryptographicHash::Sha1);
        return QDir(folder).filePath(QStringLiteral("brevander-") + QString::fromLatin1(hash.toHex().left(16)));
    }();
    return name;
}

QString InstanceChannel::lockFileName()
{
    const QString server = serverName();
    return server.isEmpty() ? QString() : server + QStringLiteral(".lock");
}

bool InstanceChannel::isPrivate()
{
    return !serverName().isEmpty() && isOwnOrAbsent(lockFileName(), S_IFREG)
           && isOwnOrAbsent(serverName(), S_IFSOCK);
}

bool InstanceChannel::forward(const QStringList &paths, int timeoutMs)
{
    return deliver(paths, timeoutMs) == Delivery::Answered;
}

InstanceChannel::Delivery InstanceChannel::deliver(const QStringList &paths, int timeoutMs)
{
    const QByteArray request = requestFor(paths);
    if (request.size() > MaxRequestBytes || !isPrivate())
        return Delivery::Unreachable;
    QLocalSocket socket;
    socket.connectToServer(serverName());
    if (!socket.waitForConnected(timeoutMs))
        return Delivery::Unreachable;
    // Once connected, the program at the other end is there: it reads the
    // request when it gets to it (it may be starting, or reading a file),
    // and carrying it out may wait on the user (an alert about the file).
    // Giving up earlier would start a second program on the same request.
    socket.write(request);
    while (socket.bytesToWrite() > 0) {
        if (!socket.waitForBytesWritten(-1))
            return Delivery::Refused;
    }
    while (!socket.canReadLine()) {
        if (!socket.waitForReadyRead(-1))
            return Delivery::Refused;
    }
    return Delivery::Answered;
}

bool InstanceChannel::handOver(const QStringList &paths)
{
    // Patience runs out only while the owner takes no request: the time it
    // held one (a start-up alert, a file being read) does not count.
    QElapsedTimer waiting;
    waiting.start();
    qint64 heldMs = 0;
    unsigned long pause = FirstPauseMs;
    for (;;) {
        if (claim())
            return false;
        // Without a channel of this user's own no program owns it, and a
        // lock that cannot be made at all leaves none owning it for long;
        // this start runs on its own.
        if (!isPrivate())
            return false;
        if (m_lock.error() != QLockFile::LockFailedError)
            return forward(paths);
        QElapsedTimer delivering;
        delivering.start();
        switch (deliver(paths, ConnectMs)) {
        case Delivery::Answered:
            return true;
        case Delivery::Refused:
            // The owner is ending (or ended while this start waited on it)
            // and gives the channel up shortly.
            heldMs += delivering.elapsed();
            pause = FirstPauseMs;
            break;
        case Delivery::Unreachable:
            break;
        }
        if (waiting.elapsed() - heldMs > PatienceMs)
            return false;
        QThread::msleep(pause);
        pause = std::min(pause * 2, LongestPauseMs);
    }
}

bool InstanceChannel::claim()
{
    return m_lock.isLocked() || (isPrivate() && m_lock.tryLock(0));
}

bool InstanceChannel::listen()
{
    if (m_server)
        return true;
    if (!claim())
        return false;
    // Only a socket of the user's own is removed as left behind.
    if (!isPrivate()) {
        m_lock.unlock();
        return false;
    }
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    // A socket found here was left by a program that died: a living one
    // would still hold the lock.
    QLocalServer::removeServer(serverName());
    if (!m_server->listen(serverName())) {
        delete m_server;
        m_server = nullptr;
        // An owner that cannot be reached would only keep later starts
        // waiting; each runs on its own instead.
        m_lock.unlock();
        return false;
    }
    connect(m_server, &QLocalServer::newConnection, this,
            [this] { UnhandledError::guard([this] { acceptConnections(); }); });
    return true;
}

void InstanceChannel::serve()
{
    m_serving = true;
    const auto waiting = std::exchange(m_waiting, {});
    for (const auto &[socket, paths] : waiting) {
        if (!socket)
            continue;
        QMetaObject::invokeMethod(
            this, [this, socket = socket.data(), request = paths] { answer(socket, request); }, Qt::QueuedConnection);
    }
}

void InstanceChannel::acceptConnections()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        // A later start that gives up before its request is whole simply leaves.
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        auto reader = std::make_shared<RequestReader>();
        connect(socket, &QLocalSocket::readyRead, this, [this, socket, reader] {
            UnhandledError::guard([&] {
                const RequestReader::State state = reader->add(socket->readAll());
                if (state == RequestReader::State::Malformed) {
                    socket->abort();
                    return;
                }
                if (state == RequestReader::State::Incomplete)
                    return;
                // Carrying the request out may show an alert, whose event loop
                // sees the other program hang up. The socket must outlive the
                // request, and its own signal must be off the stack by then:
                // the request is carried out from the event loop, and the
                // socket is deleted only once it has been answered.
                socket->disconnect(this);
                disconnect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
                if (!m_serving) {
                    m_waiting.emplace_back(socket, reader->paths());
                    return;
                }
                QMetaObject::invokeMethod(
                    this, [this, socket, request = reader->paths()] { answer(socket, request); },
                    Qt::QueuedConnection);
            });
        });
    }
}

void InstanceChannel::answer(QLocalSocket *socket, const QStringList &paths)
{
    const QPointer<QLocalSocket> alive(socket);
    const std::optional<QString> reply =
        UnhandledError::guard([&] { return m_handler(paths); }, std::optional<QString>());
    if (!alive)
        return;
    if (!reply || alive->state() != QLocalSocket::ConnectedState) {
        alive->abort();
        alive->deleteLater();
        return;
    }
    connect(alive, &QLocalSocket::disconnected, alive, &QObject::deleteLater);
    alive->write(encodeField(*reply) + '\n');
    alive->flush();
    alive->disconnectFromServer();
}
