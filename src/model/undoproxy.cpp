#include "undoproxy.h"

#include "errors.h"

#include <QByteArrayView>
#include <QMetaMethod>
#include <QMetaProperty>
#include <QObject>

namespace {

bool isUndoName(const char *name)
{
    return qstricmp(name, "undo") == 0;
}

} // namespace

// The object a copy reads from or writes to: a gadget through its class, or
// an object through its pointer.
struct UndoProxy::Subject
{
    const QMetaObject *type;
    void *gadget;
    QObject *object;

    QVariant read(const QMetaProperty &property) const
    {
        return object ? property.read(object) : property.readOnGadget(gadget);
    }
    bool write(const QMetaProperty &property, const QVariant &value) const
    {
        return object ? property.write(object, value) : property.writeOnGadget(gadget, value);
    }
    bool invoke(const QMetaMethod &method) const
    {
        return object ? method.invoke(object, Qt::DirectConnection) : method.invokeOnGadget(gadget);
    }
};

UndoProxy::UndoProxy(const QObject &object)
{
    encode({object.metaObject(), nullptr, const_cast<QObject *>(&object)});
}

UndoProxy::UndoProxy(const QMetaObject &type, const void *gadget)
{
    encode({&type, const_cast<void *>(gadget), nullptr});
}

void UndoProxy::undo(QObject &target) const
{
    restore({target.metaObject(), nullptr, &target});
}

void UndoProxy::undo(const QMetaObject &type, void *gadget) const
{
    restore({&type, gadget, nullptr});
}

void UndoProxy::encode(const Subject &subject)
{
    m_propertyDictionary.clear();
    const int count = subject.type->propertyCount();
    for (int i = 0; i < count; ++i) {
        const QMetaProperty property = subject.type->property(i);
        if (hasUndoAttribute(property))
            m_propertyDictionary.emplace(i, UndoProxyItem(QString::fromLatin1(property.name()), subject.read(property)));
    }
}

void UndoProxy::restore(const Subject &subject) const
{
    const int count = subject.type->propertyCount();
    for (int i = 0; i < count; ++i) {
        const QMetaProperty property = subject.type->property(i);
        const auto entry = m_propertyDictionary.find(i);
        if (entry == m_propertyDictionary.end() || !hasUndoAttribute(property))
            continue;
        const UndoProxyItem &item = entry->second;
        if (item.isData()) {
            if (item.value().metaType() != property.metaType())
                throw TypeMismatchException(QStringLiteral("The captured %1 does not fit the property %2 of type %3")
                                                .arg(QString::fromLatin1(item.value().metaType().name()),
                                                     QString::fromLatin1(property.name()),
                                                     QString::fromLatin1(property.metaType().name())));
            if (!subject.write(property, item.value()))
                throw TypeMismatchException(QStringLiteral("The property %1 cannot be written")
                                                .arg(QString::fromLatin1(property.name())));
            continue;
        }
        QVariant member = subject.read(property);
        item.undoProxy(member);
        // A gadget member was restored in a copy; an object member in place.
        if ((member.metaType().flags() & QMetaType::IsGadget) && !subject.write(property, member))
            throw TypeMismatchException(QStringLiteral("The property %1 cannot be written")
                                            .arg(QString::fromLatin1(property.name())));
    }

    const int methods = subject.type->methodCount();
    for (int i = 0; i < methods; ++i) {
        const QMetaMethod method = subject.type->method(i);
        if (isUndoMethod(method) && !subject.invoke(method))
            throw TypeMismatchException(QStringLiteral("The tagged method %1 cannot be run without arguments")
                                            .arg(QString::fromLatin1(method.methodSignature())));
    }
}

// The tag of a property is its name in the "undo" class information of the
// class that declares it.
bool UndoProxy::hasUndoAttribute(const QMetaProperty &property)
{
    const QMetaObject *type = property.enclosingMetaObject();
    if (!type)
        return false;
    const QByteArrayView name(property.name());
    for (int i = 0; i < type->classInfoCount(); ++i) {
        const QMetaClassInfo info = type->classInfo(i);
        if (!isUndoName(info.name()))
            continue;
        const QByteArrayView names(info.value());
        qsizetype start = 0;
        while (start <= names.size()) {
            qsizetype end = start;
            while (end < names.size() && names[end] != ',')
                ++end;
            if (names.sliced(start, end - start).trimmed() == name)
                return true;
            start = end + 1;
        }
    }
    return false;
}

bool UndoProxy::isUndoMethod(const QMetaMethod &method)
{
    return isUndoName(method.tag());
}
