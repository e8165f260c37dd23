#pragma once

#include <QAnyStringView>
#include <QObject>

// The object (a widget, an action, a dataset) with its component name as
// objectName, for member initialisers:
//
//     , edCidade(named(new TQNEdit(this), "edCidade"))
template<typename T>
T *named(T *object, QAnyStringView name)
{
    object->setObjectName(name);
    return object;
}
