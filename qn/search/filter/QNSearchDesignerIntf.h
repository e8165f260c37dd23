#pragma once

#include "qn/controls/edits/QNSearchProperties.h"

#include <QObject>
#include <QString>
#include <QStringList>

// What the filter panel needs of the search catalogue: its lists of searches
// and the dialogs a value editor's search button opens. The catalogue
// implements it; a panel without one answers its search buttons with a
// message instead.
class TQNSearchDesigner : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // Lines "ID;name;title", one per system-form search, data search and
    // list of values.
    virtual QStringList GetListSearchSystem() const = 0;
    virtual QStringList GetListSearchData() const = 0;
    virtual QStringList GetListSearchListValues() const = 0;
    // The result fields of a system-form search (kind 1) or data search (kind 2).
    virtual QStringList GetListSearchFields(int searchID, TFieldFilterEditorType kind) const = 0;

    // Each dialog answers whether a choice was made, left in `value`.
    virtual bool ExecuteSearchSystemDialog(int searchID, TFieldFilterEditorEditListFormat listFormat,
                                           const QString &searchParams, const QString &fieldSelect, QString &value)
        = 0;
    virtual bool ExecuteSearchDialog(int searchID, TFieldFilterEditorEditListFormat listFormat,
                                     const QString &fieldSelect, QString &value)
        = 0;
    virtual bool ExecuteListValuesDialog(int searchID, TFieldFilterEditorEditListFormat listFormat, QString &value) = 0;
    // The values of a list of values, as the items of a drop-down.
    virtual QStringList GetListSearchListValuesItems(int searchID) const = 0;
};
