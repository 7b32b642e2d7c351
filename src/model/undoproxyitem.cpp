/*
 * Captures one member's name and value and, when the value is a gadget or a non-null object
 * pointer, a nested UndoProxy copy of that object's own tagged members, held through a shared
 * pointer so copies of the item share it. undoProxy later writes that nested copy back, choosing
 * the gadget path or the pointer path by the type the target variant holds now.
 */
#include "undoproxyitem.h"

#include "errors.h"
#include "undoproxy.h"

#include <QSequentialIterable>

UndoProxyItem::UndoProxyItem(const QString &name, const QVariant &value)
    : m_name(name), m_value(value)
{
    const QMetaType type = value.metaType();
    if (type.flags() & QMetaType::IsGadget)
        m_proxy = std::make_shared<const UndoProxy>(*type.metaObject(), value.constData());
    else if (type.flags() & QMetaType::PointerToQObject) {
        // A null object pointer leaves no nested copy, so a later undoProxy on this item raises
        // NilObjectException.
        if (const QObject *object = value.value<QObject *>())
            m_proxy = std::make_shared<const UndoProxy>(*object);
    }
}

bool UndoProxyItem::isData() const
{
    return !isObjectType(m_value.metaType()) && !isArrayType(m_value.metaType());
}

void UndoProxyItem::undoProxy(QVariant &member) const
{
    if (!m_proxy)
        throw NilObjectException(QStringLiteral("The member %1 was captured without a copy of its object").arg(m_name));
    const QMetaType type = member.metaType();
    if (type.flags() & QMetaType::IsGadget) {
        // The gadget is changed through data(), inside the caller's variant, so the caller must
        // write that variant back to apply it.
        m_proxy->undo(*type.metaObject(), member.data());
        return;
    }
    QObject *object = (type.flags() & QMetaType::PointerToQObject) ? member.value<QObject *>() : nullptr;
    if (!object)
        throw NilObjectException(QStringLiteral("The member %1 holds no object to restore").arg(m_name));
    m_proxy->undo(*object);
}

bool UndoProxyItem::isObjectType(QMetaType type)
{
    return type.flags() & (QMetaType::IsGadget | QMetaType::PointerToQObject);
}

bool UndoProxyItem::isArrayType(QMetaType type)
{
    // Texts are turned away first, so they count as plain data whatever canView would answer for
    // them.
    if (type == QMetaType::fromType<QString>() || type == QMetaType::fromType<QByteArray>())
        return false;
    return QMetaType::canView(type, QMetaType::fromType<QSequentialIterable>());
}
