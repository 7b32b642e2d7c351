#pragma once

#include "applicationboundbase.h"

#include <QObject>

#include <concepts>

// A home in static storage for one Qt object that the program keeps for the
// length of the application: the shared menu bar, the open auto-log file. The
// holder owns the object and deletes it when the application object is
// destroyed, before Qt's own parts end, so no such object outlives the
// application. Ending the process by exit(), which tears static storage down
// while the application still exists but after Qt's own statics have gone,
// leaves the object to the system: the holder has nothing to tear down. A
// holder filled again after its application has ended keeps the new object
// until the next application ends.
template <typename T>
    requires std::derived_from<T, QObject>
class ApplicationBound : private ApplicationBoundBase
{
public:
    constexpr ApplicationBound() = default;

    // The object held, or nullptr: before the first fill, after reset() and
    // once the application has ended.
    T *get() const { return static_cast<T *>(heldObject()); }
    T *operator->() const { return get(); }
    T &operator*() const { return *get(); }
    explicit operator bool() const { return heldObject() != nullptr; }

    // Takes the object (nullptr for none) and deletes the one held before.
    void reset(T *object = nullptr) { hold(object); }
};
