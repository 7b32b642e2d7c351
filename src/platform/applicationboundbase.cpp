#include "applicationboundbase.h"

#include <QCoreApplication>
#include <QObject>

#include <type_traits>
#include <utility>

static_assert(std::is_trivially_destructible_v<ApplicationBoundBase>,
              "exit() must find nothing of a holder to tear down");

namespace {

// Plain pointers and flags, constant-initialised, so that exit() has nothing
// of them to tear down either.
ApplicationBoundBase *firstListed = nullptr;
// Qt empties its list of post routines as it runs them, so every application
// needs the routine added anew.
bool routineAdded = false;

} // namespace

void ApplicationBoundBase::hold(QObject *object)
{
    QObject *const previous = std::exchange(m_object, object);
    if (object) {
        if (!m_listed) {
            m_next = firstListed;
            firstListed = this;
            m_listed = true;
        }
        if (!routineAdded) {
            // The post routines run first thing in the application's
            // destructor, while widgets, fonts and the rest of Qt still work.
            qAddPostRoutine(&ApplicationBoundBase::deleteHeldObjects);
            routineAdded = true;
        }
    }
    if (previous != object)
        delete previous;
}

void ApplicationBoundBase::deleteHeldObjects()
{
    routineAdded = false;
    // A destructor may fill a holder again; the loop takes that one as well.
    while (ApplicationBoundBase *holder = firstListed) {
        firstListed = holder->m_next;
        holder->m_next = nullptr;
        holder->m_listed = false;
        delete std::exchange(holder->m_object, nullptr);
    }
}
