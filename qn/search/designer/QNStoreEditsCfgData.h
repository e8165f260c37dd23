#pragma once

#include "qn/controls/edits/QNSearchProperties.h"

#include <QString>

// Where the search settings of the edits are kept, by system, form and
// control name.
class IQNStoreEditsCfgData
{
public:
    virtual ~IQNStoreEditsCfgData() = default;

    // True when a configuration exists; it is then written into `properties`.
    virtual bool GetPropertiesComponent(const QString &SystemName, const QString &FormName, const QString &CompName,
                                        TQNSearchProperties &properties)
        = 0;
    // True when stored.
    virtual bool SavePropertiesComponent(const QString &SystemName, const QString &FormName, const QString &CompName,
                                         int FieldTypeEditor, int FieldEditType, int FieldEditListFormat,
                                         const QString &SearchSystemFormName, const QString &SearchDataName,
                                         const QString &SearchListValuesName, const QString &SearchFieldSelect,
                                         int SearchID, const QString &SearchParams)
        = 0;
};
