#pragma once

#include <QLockFile>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

class QLocalServer;
class QLocalSocket;

// One running program per user and settings: a later start hands its request
// to the running one (the platform's open-document request for the files it
// names, the new-document request for none) and ends, so opening a file that
// is already open brings its window forward instead of reading it twice.
//
// The program that serves later starts owns the channel: it holds a lock file
// beside the channel's socket for as long as it runs. Only the owner listens,
// and only the owner removes a socket left behind, which is then known to be
// dead; a lock whose program has died is taken over. The owner listens from
// before its start-up steps, and the requests that arrive meanwhile wait, with
// their later starts, until start-up is over.
//
// A request is one line per file, "open " and its absolute path, or the
// single line "new"; an empty line ends it. Paths are UTF-8 with "%" and every
// control character written as "%" and two hexadecimal digits, so a file name
// with a line break travels whole. The running program answers with the title
// of the window in front after the request, written the same way, then a line
// feed, and closes the connection; a program that is ending closes it without
// an answer, and the later start tries again: it hands the request to the
// next owner or becomes the owner itself.
class InstanceChannel : public QObject
{
    Q_OBJECT

public:
    // Carries out a request and answers the reply text; none refuses it.
    using Handler = std::function<std::optional<QString>(const QStringList &paths)>;

    // The most a request may hold; a larger one is not one of ours.
    static constexpr qsizetype MaxRequestBytes = 16 * 1024 * 1024;

    explicit InstanceChannel(Handler handler, QObject *parent = nullptr);
    // Closes the channel, then gives up owning it.
    ~InstanceChannel() override;

    // The channel's socket: one per user and settings folder, in a folder
    // that is the user's alone: the runtime folder, else one the channel
    // makes in the cache folder. Empty when there is no such folder; each
    // start then runs on its own.
    static QString serverName();
    // The lock file that says which program owns the channel; empty with the
    // socket's name.
    static QString lockFileName();
    // Hands the request to a running program once; true when one carried it
    // out. timeoutMs bounds connecting; once connected, the request is sent
    // and the answer awaited for as long as the running program keeps the
    // connection.
    static bool forward(const QStringList &paths, int timeoutMs = 3000);

    // Hands the request to the program that owns the channel, waiting while
    // that program starts or ends, or takes the channel over when no living
    // program owns it. True when the owner carried the request out; false
    // when this start is to run itself, as the owner (isOwner()) or, at once
    // when the channel is not the user's alone, and when no owner answered in
    // time or the lock cannot be made, on its own.
    bool handOver(const QStringList &paths);
    // Takes the channel over when its lock is free or was left by a program
    // of the user's that has died; true when this start owns the channel.
    bool claim();
    bool isOwner() const { return m_lock.isLocked(); }
    // Opens the channel, taking it over first when this start does not own
    // it yet; false when it is owned by another program or cannot be opened
    // (the program then runs on its own). Requests wait until serve().
    bool listen();
    // Carries out the requests that have waited, and later ones as they come.
    void serve();

private:
    enum class Delivery { Unreachable, Refused, Answered };

    // Whether the channel is the user's alone: it has a folder, and the lock
    // and the socket there, where there are any, are the user's own. Another
    // user's are neither used nor removed.
    static bool isPrivate();
    static Delivery deliver(const QStringList &paths, int timeoutMs);
    void acceptConnections();
    // Carries out one complete request and answers it on its socket, which
    // is deleted afterwards.
    void answer(QLocalSocket *socket, const QStringList &paths);

    Handler m_handler;
    QLockFile m_lock;
    QLocalServer *m_server = nullptr;
    bool m_serving = false;
    // Requests that arrived before serve(), in order.
    std::vector<std::pair<QPointer<QLocalSocket>, QStringList>> m_waiting;
};
