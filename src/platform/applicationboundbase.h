#pragma once

#include <QtGlobal>

class QObject;

// The untyped half of ApplicationBound: the object held, and the holder's place
// in the list of holders whose objects the application deletes as it ends.
// Constant-initialised and trivially destroyed, so a holder in static storage
// is ready before main and is left alone by the teardown that exit() runs.
// Used from the application's thread only.
class ApplicationBoundBase
{
protected:
    constexpr ApplicationBoundBase() = default;
    Q_DISABLE_COPY_MOVE(ApplicationBoundBase)

    QObject *heldObject() const { return m_object; }
    // Holds the object (nullptr for none) and deletes the one held before; the
    // holder answers the new one while the earlier one is being deleted. The
    // object is deleted as the running application is destroyed, or the next
    // one when none is running.
    void hold(QObject *object);

private:
    // Qt's post routine: empties every listed holder, the last filled first.
    static void deleteHeldObjects();

    QObject *m_object = nullptr;
    ApplicationBoundBase *m_next = nullptr;
    bool m_listed = false;
};
