#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <functional>

// For a child that runs the real program: steps taken once the program has
// reached a state.
namespace ProgramState {

// Runs the step once the program is in the state, checking at every turn of
// whichever event loop runs, nested ones included; ends the process with the
// status given, saying so, when it is not in the state within the time.
inline void whenReady(std::function<bool()> ready, std::function<void()> step, int withinMs, int notReached)
{
    auto *poll = new QTimer(QCoreApplication::instance());
    poll->setInterval(20);
    const QDeadlineTimer deadline(withinMs);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, deadline, ready, step, notReached] {
        if (ready()) {
            poll->stop();
            step();
        } else if (deadline.hasExpired()) {
            std::fputs("The program never reached the state it was to reach.\n", stderr);
            std::exit(notReached);
        }
    });
    poll->start();
}

// Whether the program runs its main event loop, no dialog's.
inline bool inMainLoop()
{
    return QThread::currentThread()->loopLevel() == 1;
}

} // namespace ProgramState
