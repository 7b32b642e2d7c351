/*
 * Moves a whole buffer over a socket piece by piece: before each piece the caller's wait decides
 * whether to go on, so the wait alone can block or give up, while each send or receive returns at
 * once. waitForever is the wait with no limit.
 */
#include "sockettransfer.h"

#include <cerrno>
#include <poll.h>
#include <sys/socket.h>

bool SocketTransfer::sendAll(int socket, const char *from, qint64 length, const Wait &wait)
{
    while (length > 0) {
        if (!wait(POLLOUT))
            return false;
        // MSG_NOSIGNAL makes a closed peer an error here rather than a SIGPIPE that ends the
        // process.
        const ssize_t written = ::send(socket, from, size_t(length), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (written < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (written <= 0)
            return false;
        from += written;
        length -= written;
    }
    return true;
}

bool SocketTransfer::receiveAll(int socket, char *into, qint64 length, const Wait &wait)
{
    while (length > 0) {
        if (!wait(POLLIN))
            return false;
        const ssize_t read = ::recv(socket, into, size_t(length), MSG_DONTWAIT);
        if (read < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        // A read of 0 bytes means the peer has closed its end.
        if (read <= 0)
            return false;
        into += read;
        length -= read;
    }
    return true;
}

bool SocketTransfer::waitForever(int socket, short events)
{
    for (;;) {
        pollfd ready = {socket, events, 0};
        // A timeout of -1 waits without limit; an interrupted poll is simply retried.
        const int result = ::poll(&ready, 1, -1);
        if (result > 0)
            return true;
        if (result < 0 && errno != EINTR)
            return false;
    }
}
