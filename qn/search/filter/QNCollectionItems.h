#pragma once

#include "platform/data/ComponentText.h"
#include "platform/data/Field.h"
#include "qn/controls/edits/QNSearchProperties.h"
#include "qn/utils/QNFunctions.h"

#include <QList>
#include <QString>
#include <QStringList>

// The records of the filter and sort panels: the fields they offer, the
// searches a row can run, and the flat list into which a filter tree is
// copied for storing. Each record is written to and read from component text
// under its class's published properties.

// The data types a field record names, stored by these names (ftLargeint).
enum TFieldType {
    ftUnknown,
    ftString,
    ftSmallint,
    ftInteger,
    ftWord,
    ftBoolean,
    ftFloat,
    ftCurrency,
    ftBCD,
    ftDate,
    ftTime,
    ftDateTime,
    ftBytes,
    ftVarBytes,
    ftAutoInc,
    ftBlob,
    ftMemo,
    ftGraphic,
    ftFmtMemo,
    ftParadoxOle,
    ftDBaseOle,
    ftTypedBinary,
    ftCursor,
    ftFixedChar,
    ftWideString,
    ftLargeint,
    ftADT,
    ftArray,
    ftReference,
    ftDataSet,
    ftOraBlob,
    ftOraClob,
    ftVariant,
    ftInterface,
    ftIDispatch,
    ftGuid,
    ftTimeStamp,
    ftFMTBcd,
    ftFixedWideChar,
    ftWideMemo,
    ftOraTimeStamp,
    ftOraInterval,
    ftLongWord,
    ftShortint,
    ftByte,
    ftExtended,
    ftConnection,
    ftParams,
    ftStream,
    ftTimeStampOffset,
    ftObject,
    ftSingle
};

QString FieldTypeName(TFieldType type);
// ftUnknown for a name that is no data type.
TFieldType FieldTypeFromName(const QString &name);
// The data type kept for a dataset field of the type.
TFieldType FieldTypeOf(FieldType type);

// How the filter treats a field: which operators and value editors it gets
// and how its values are written into SQL.
enum class TFieldClass { Date, Text, Numeric, Other };

TFieldClass FieldClassOf(TFieldType type);
TFieldClass FieldClassOf(FieldType type);
// A date class type whose values carry a time of day.
bool IsTimeStampType(TFieldType type);
bool IsTimeStampType(FieldType type);

// One field offered by the filter panel (and by the sort panel).
struct TFieldFilter
{
    QString FieldName = QStringLiteral("FieldName");
    QString FieldNameSQL;
    QString DisplayLabel;
    QString EditMask;
    TFieldFilterEditorType FieldTypeEditor = tfeSimple;
    TFieldFilterEditorEditType FieldEditType = tftEditField;
    TFieldFilterEditorEditListFormat FieldEditListFormat = tffAlfaNumericList;
    QString SearchSystemFormName;
    QString SearchDataName;
    QString SearchListValuesName;
    QString SearchFieldSelect;
    bool ViewInSort = true;
    bool ViewInFilter = true;
    bool FieldVirtual = false;
    QStringList SubSelect;
    TFieldType Datatype = ftUnknown;

    friend bool operator==(const TFieldFilter &, const TFieldFilter &) = default;
};
using TFieldsFilter = QList<TFieldFilter>;
using TFieldsSort = QList<TFieldFilter>;

struct TFormSearchSystem
{
    QString SearchSystemFormName = QStringLiteral("FormName");
    QString SearchSystemID;
    QString SearchSystemTitle;
    friend bool operator==(const TFormSearchSystem &, const TFormSearchSystem &) = default;
};
struct TFormSearchData
{
    QString SearchDataName = QStringLiteral("SearchDataName");
    QString SearchDataID;
    QString SearchDataTitle;
    friend bool operator==(const TFormSearchData &, const TFormSearchData &) = default;
};
struct TFormSearchListValues
{
    QString SearchListValuesName = QStringLiteral("SearchListValues");
    QString SearchListValuesID;
    QString SearchListValuesTitle;
    friend bool operator==(const TFormSearchListValues &, const TFormSearchListValues &) = default;
};
using TFormsSearchSystem = QList<TFormSearchSystem>;
using TFormsSearchData = QList<TFormSearchData>;
using TFormsSearchListValues = QList<TFormSearchListValues>;

// Colour values used by the filter tree's labels.
namespace FilterColors {
constexpr QNFunctions::ColorValue clNone = 0x1FFFFFFF;
constexpr QNFunctions::ColorValue clRed = 0x0000FF;
constexpr QNFunctions::ColorValue clGreen = 0x008000;
constexpr QNFunctions::ColorValue clMaroon = 0x000080;
constexpr QNFunctions::ColorValue clNavy = 0x800000;
} // namespace FilterColors

// One control of the filter tree in its flat, storable form.
struct TListCondition
{
    QString ComponentName = QStringLiteral("ComponentName");
    QString ComponentOwnerName;
    int ComponentTop = 0;
    int ComponentLeft = 0;
    int ComponentWidth = 0;
    int ComponentHeight = 0;
    QString ComponentClassName;
    QString ComponentCaption;
    bool ComponentChecked = false;
    QString ComponentFieldNameFilter;
    QString ComponentLabelEventName;
    QNFunctions::ColorValue ComponentLabelColor = FilterColors::clNone;
    QString ComponentDisplayFormat;
    int ComponentTag = 0;
    int ComponentTagID = 0;
    TQNSearchProperties SearchProperties;

    friend bool operator==(const TListCondition &, const TListCondition &) = default;
};
using TListConditions = QList<TListCondition>;

// Component text of the records: the properties to store (defaults left out)
// and the records read back (absent properties take their defaults; unknown
// ones are ignored, so texts of older versions still read).
namespace CollectionText {

const ComponentClass &FieldFilterClass();
const ComponentClass &ListConditionClass();

ComponentValue FieldsToValue(const TFieldsFilter &fields);
TFieldsFilter FieldsFromValue(const ComponentValue *value);
ComponentValue FormsSearchSystemToValue(const TFormsSearchSystem &items);
TFormsSearchSystem FormsSearchSystemFromValue(const ComponentValue *value);
ComponentValue FormsSearchDataToValue(const TFormsSearchData &items);
TFormsSearchData FormsSearchDataFromValue(const ComponentValue *value);
ComponentValue FormsSearchListValuesToValue(const TFormsSearchListValues &items);
TFormsSearchListValues FormsSearchListValuesFromValue(const ComponentValue *value);
ComponentValue ListConditionsToValue(const TListConditions &items);
TListConditions ListConditionsFromValue(const ComponentValue *value);

// A colour as an identifier when it has a name, else as a number; and back.
ComponentValue ColorToValue(QNFunctions::ColorValue color);
QNFunctions::ColorValue ColorFromValue(const ComponentValue *value, QNFunctions::ColorValue fallback);

// Property readers with a default for an absent property.
QString ReadString(const ComponentProperties &properties, QStringView name, const QString &fallback = {});
qint64 ReadInteger(const ComponentProperties &properties, QStringView name, qint64 fallback = 0);
bool ReadBool(const ComponentProperties &properties, QStringView name, bool fallback);
QStringList ReadLines(const ComponentProperties &properties, QStringView name);

} // namespace CollectionText
