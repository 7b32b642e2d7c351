#pragma once

#include "undoproxyitem.h"

#include <QMetaObject>

#include <type_traits>
#include <utility>
#include <vector>

class QObject;

// The tag of an argument-less Q_INVOKABLE method that a restore runs after it
// has written the captured members back: Q_INVOKABLE UNDO void refresh();
#ifndef Q_MOC_RUN
#define UNDO
#endif

// A memento driven by declarations on the model's classes: it captures the
// members a class tags for undo and can write them back onto that object or
// another of its class, any number of times.
//
// A class tags its properties by listing their names in
// Q_CLASSINFO("undo", "name,name,..."), and its methods with UNDO. Members are
// keyed by their position in the class's property list, so a copy is restored
// onto an object of the class it was made from. Restoring never converts: a
// captured value whose type differs from the property's raises
// TypeMismatchException, and the properties written before it keep their new
// values.
class UndoProxy
{
public:
    template<typename T>
        requires(!std::is_base_of_v<QObject, T>) && requires { T::staticMetaObject; }
    explicit UndoProxy(const T &gadget)
        : UndoProxy(T::staticMetaObject, &gadget)
    {
    }
    // A copy of an object of the object's own (most derived) class.
    explicit UndoProxy(const QObject &object);
    // A copy of a gadget of the given class.
    UndoProxy(const QMetaObject &type, const void *gadget);
    UndoProxy(const UndoProxy &) = default;
    UndoProxy(UndoProxy &&) noexcept = default;
    UndoProxy &operator=(const UndoProxy &) = default;
    UndoProxy &operator=(UndoProxy &&) noexcept = default;
    virtual ~UndoProxy() = default;

    template<typename T>
        requires(!std::is_base_of_v<QObject, T>) && requires { T::staticMetaObject; }
    void undo(T &target) const
    {
        undo(T::staticMetaObject, &target);
    }
    void undo(QObject &target) const;
    void undo(const QMetaObject &type, void *gadget) const;

    // The captured members keyed by property position, in ascending order.
    using PropertyDictionary = std::vector<std::pair<qint64, UndoProxyItem>>;
    const PropertyDictionary &propertyDictionary() const { return m_propertyDictionary; }
    // The member captured at that position; KeyNotFoundException when none was.
    const UndoProxyItem &property(qint64 position) const;

private:
    struct Subject;
    struct Layout;

    void encode(const Subject &subject);
    void restore(const Subject &subject) const;
    const UndoProxyItem *find(qint64 position) const;
    static const Layout &layoutOf(const QMetaObject &type);
    static bool hasUndoAttribute(const QMetaProperty &property);
    static bool isUndoMethod(const QMetaMethod &method);

    PropertyDictionary m_propertyDictionary;
};
