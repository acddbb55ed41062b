#pragma once

#include <QMetaType>
#include <QVariant>

namespace skin {

// A record pointer carried by a list row, a tree item or a combo box entry. The pointer's
// type must be declared (Q_DECLARE_METATYPE beside the type) so reading it back as another
// type gives null instead of a stray pointer.
template <typename T>
QVariant itemData(T* record)
{
    static_assert(QMetaTypeId2<T*>::Defined, "declare the record pointer with Q_DECLARE_METATYPE");
    return QVariant::fromValue(record);
}

template <typename T>
T* itemRecord(const QVariant& data)
{
    static_assert(QMetaTypeId2<T*>::Defined, "declare the record pointer with Q_DECLARE_METATYPE");
    return data.value<T*>();
}

} // namespace skin
