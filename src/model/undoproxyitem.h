#pragma once

#include <QString>
#include <QVariant>

#include <memory>

class UndoProxy;

// One member captured by an undo copy: its name, its value, and for a member
// that holds an object, a copy of that object's own tagged members.
class UndoProxyItem
{
public:
    UndoProxyItem(const QString &name, const QVariant &value);
    // Whether the value is plain data, neither an object nor an array; only
    // plain data is written back as it stands.
    bool isData() const;
    // Restores the nested copy onto the object the variant holds: a gadget is
    // changed inside the variant, an object through its pointer. A member
    // captured without a nested copy (an array, or a missing object) raises
    // NilObjectException.
    void undoProxy(QVariant &member) const;

    const QString &name() const { return m_name; }
    const QVariant &value() const { return m_value; }
    // The nested copy, or none.
    const UndoProxy *proxy() const { return m_proxy.get(); }

    // Whether a value of this type holds an object: a gadget or an object pointer.
    static bool isObjectType(QMetaType type);
    // Whether a value of this type holds an array; texts do not count.
    static bool isArrayType(QMetaType type);

private:
    QString m_name;
    QVariant m_value;
    std::shared_ptr<const UndoProxy> m_proxy;
};
