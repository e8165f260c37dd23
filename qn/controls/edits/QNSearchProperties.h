#pragma once

#include <QMetaType>
#include <QString>

// Whether the values of a list are numbers or texts.
enum TFieldFilterEditorEditListFormat { tffNumericList, tffAlfaNumericList };
enum TFieldFilterEditorEditType { tftEditField, tftSelectField };
// Which search the button of a control runs: none, a system search form, a
// data search, a list of values chosen in a dialog, or a list of values
// offered as the items of a combo.
enum TFieldFilterEditorType {
    tfeSimple,
    tfeFormSearchSystem,
    tfeFormSearchData,
    tfeFormSearchListValuesSelect,
    tfeFormSearchListValuesSimple
};

// The search settings of an edit or combo: which search its button runs, with
// which names and parameters. Data only; the search framework reads and
// writes them. A value type: assigning copies every setting.
struct TQNSearchProperties
{
    TFieldFilterEditorEditListFormat FieldEditListFormat = tffAlfaNumericList;
    TFieldFilterEditorEditType FieldEditType = tftEditField;
    TFieldFilterEditorType FieldTypeEditor = tfeSimple;
    QString SearchDataName;
    QString SearchFieldSelect; // the result field written into the control
    int SearchID = 0; // the search's identifier in the search catalogue
    QString SearchListValuesName;
    QString SearchParams; // handed to a system search form
    QString SearchSystemFormName;

    friend bool operator==(const TQNSearchProperties &, const TQNSearchProperties &) = default;
};
Q_DECLARE_METATYPE(TQNSearchProperties)
