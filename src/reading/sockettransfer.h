#pragma once

#include <QtGlobal>

#include <functional>

// Whole messages over a stream socket: what is sent or received goes on
// until all of it has, the socket closes, or the one waiting gives up.
class SocketTransfer
{
public:
    // Waits until the socket is ready for the poll events; false to give up.
    using Wait = std::function<bool(short events)>;

    // Sends all the bytes; false when the socket closed or the wait gave
    // up. A closed socket raises no signal.
    static bool sendAll(int socket, const char *from, qint64 length, const Wait &wait);
    // Receives exactly the bytes asked for; false when the socket closed
    // first or the wait gave up.
    static bool receiveAll(int socket, char *into, qint64 length, const Wait &wait);

    // Waits for as long as it takes.
    static bool waitForever(int socket, short events);
};
