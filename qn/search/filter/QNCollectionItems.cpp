/*
 * Converts the records of the filter and sort panels to component text values and back, and sorts
 * data types into the classes the filter works with. Each record kind has a static class object
 * listing its published properties with their defaults; the writers pass a record's full set of
 * properties through that class's store(), and the readers start from a default record and take
 * what the text holds. The defaults in the class objects, the initialisers in the header and the
 * fallbacks in the readers must agree, or a record changes on its way through text. Enums travel
 * as names from the tables at the top.
 */
#include "qn/search/filter/QNCollectionItems.h"

#include "platform/Exception.h"

#include <array>

namespace {

using Kind = ComponentValue::Kind;

// Indexed by the TFieldType value, so the order must follow the enum exactly: ftLargeint is 25 and
// its name is entry 25 counted from zero. Stored filters contain these names, so a renamed entry
// would make older texts read as ftUnknown.
constexpr std::array fieldTypeNames{
    "ftUnknown",    "ftString",          "ftSmallint",      "ftInteger",     "ftWord",         "ftBoolean",
    "ftFloat",      "ftCurrency",        "ftBCD",           "ftDate",        "ftTime",         "ftDateTime",
    "ftBytes",      "ftVarBytes",        "ftAutoInc",       "ftBlob",        "ftMemo",         "ftGraphic",
    "ftFmtMemo",    "ftParadoxOle",      "ftDBaseOle",      "ftTypedBinary", "ftCursor",       "ftFixedChar",
    "ftWideString", "ftLargeint",        "ftADT",           "ftArray",       "ftReference",    "ftDataSet",
    "ftOraBlob",    "ftOraClob",         "ftVariant",       "ftInterface",   "ftIDispatch",    "ftGuid",
    "ftTimeStamp",  "ftFMTBcd",          "ftFixedWideChar", "ftWideMemo",    "ftOraTimeStamp", "ftOraInterval",
    "ftLongWord",   "ftShortint",        "ftByte",          "ftExtended",    "ftConnection",   "ftParams",
    "ftStream",     "ftTimeStampOffset", "ftObject",        "ftSingle"
};
// Compares the counts alone: a type added in one place and forgotten in the other stops the build,
// while two swapped names would pass. ftSingle has to stay the last enum value, since 51 + 1 is
// the size checked here.
static_assert(fieldTypeNames.size() == ftSingle + 1);

// ident() indexes this table and the next two with an enum value, and readEnum() turns a position
// back into one, so their order must follow the enums of the search settings. No assertion ties
// them together here; an enum value without a name makes ident() throw.
constexpr std::array editorTypeNames{ "tfeSimple", "tfeFormSearchSystem", "tfeFormSearchData",
                                      "tfeFormSearchListValuesSelect", "tfeFormSearchListValuesSimple" };
constexpr std::array editTypeNames{ "tftEditField", "tftSelectField" };
constexpr std::array listFormatNames{ "tffNumericList", "tffAlfaNumericList" };

// Goes through the table in order and returns the position of the first name equal to the text
// without regard to case, so "FTSTRING" gives 1 in fieldTypeNames. A text that matches nothing
// gives the fallback instead of an error.
template<std::size_t N>
int indexOfName(const std::array<const char *, N> &names, const QString &name, int fallback)
{
    for (std::size_t i = 0; i < N; ++i)
        if (name.compare(QLatin1StringView(names[i]), Qt::CaseInsensitive) == 0)
            return int(i);
    return fallback;
}

// at() checks the index, so a value outside the table throws std::out_of_range instead of reading
// past its end. A negative index is caught too, because the cast turns it into a very large
// std::size_t.
template<std::size_t N>
ComponentValue ident(const std::array<const char *, N> &names, int index)
{
    return ComponentValue::fromIdentifier(QString::fromLatin1(names.at(std::size_t(index))));
}

// Called without an argument it gives the default of the string properties that have no preset
// text.
ComponentValue str(const char *text = "")
{
    return ComponentValue::fromString(QString::fromUtf8(text));
}

ComponentValue integer(qint64 value)
{
    return ComponentValue::fromInteger(value);
}

ComponentValue boolean(bool value)
{
    return ComponentValue::fromBool(value);
}

// The search settings as the sub-object "SearchProperties" of a record.
QList<ComponentClass::Property> searchPropertiesClass()
{
    // The dotted names keep the settings flat beside the record's own properties, where
    // ListConditionClass() appends them. The defaults match the fallbacks in
    // searchPropertiesFrom(): a setting left out because it equals its default must come back as
    // that same default.
    return {
        { QStringLiteral("SearchProperties.FieldEditListFormat"), Kind::Identifier,
          ident(listFormatNames, tffAlfaNumericList) },
        { QStringLiteral("SearchProperties.FieldEditType"), Kind::Identifier, ident(editTypeNames, tftEditField) },
        { QStringLiteral("SearchProperties.FieldTypeEditor"), Kind::Identifier, ident(editorTypeNames, tfeSimple) },
        { QStringLiteral("SearchProperties.SearchDataName"), Kind::String, str() },
        { QStringLiteral("SearchProperties.SearchFieldSelect"), Kind::String, str() },
        { QStringLiteral("SearchProperties.SearchID"), Kind::Integer, integer(0) },
        { QStringLiteral("SearchProperties.SearchListValuesName"), Kind::String, str() },
        { QStringLiteral("SearchProperties.SearchParams"), Kind::String, str() },
        { QStringLiteral("SearchProperties.SearchSystemFormName"), Kind::String, str() },
    };
}

// Returns the full set under the same dotted names, defaults included; ListConditionsToValue()
// merges it into a condition and leaves the choice of what to write to store(). The names must be
// spelled as in searchPropertiesClass(), or a setting no longer pairs up with its property.
ComponentProperties searchPropertiesToProperties(const TQNSearchProperties &p)
{
    return {
        { QStringLiteral("SearchProperties.FieldEditListFormat"), ident(listFormatNames, p.FieldEditListFormat) },
        { QStringLiteral("SearchProperties.FieldEditType"), ident(editTypeNames, p.FieldEditType) },
        { QStringLiteral("SearchProperties.FieldTypeEditor"), ident(editorTypeNames, p.FieldTypeEditor) },
        { QStringLiteral("SearchProperties.SearchDataName"), ComponentValue::fromString(p.SearchDataName) },
        { QStringLiteral("SearchProperties.SearchFieldSelect"), ComponentValue::fromString(p.SearchFieldSelect) },
        { QStringLiteral("SearchProperties.SearchID"), integer(p.SearchID) },
        { QStringLiteral("SearchProperties.SearchListValuesName"), ComponentValue::fromString(p.SearchListValuesName) },
        { QStringLiteral("SearchProperties.SearchParams"), ComponentValue::fromString(p.SearchParams) },
        { QStringLiteral("SearchProperties.SearchSystemFormName"), ComponentValue::fromString(p.SearchSystemFormName) },
    };
}

// Accepts an enum stored as a name or as a number. An absent property, a name not in the table and
// a number outside 0 to N - 1 all end in the fallback, so one unknown setting doesn't keep the
// rest of a record from loading.
template<std::size_t N>
int readEnum(const ComponentProperties &properties, QStringView name, const std::array<const char *, N> &names,
             int fallback)
{
    const ComponentValue *value = properties.find(name);
    if (!value)
        return fallback;
    // The number is the enum value itself: with editTypeNames, where N is 2, a stored 1 gives
    // tftSelectField, while 2 and -1 give the fallback.
    if (value->kind() == Kind::Integer)
        return int(value->toInteger()) >= 0 && std::size_t(value->toInteger()) < N ? int(value->toInteger()) : fallback;
    return indexOfName(names, value->toString(), fallback);
}

// Takes the condition's whole property list and picks out the dotted names, so the other
// properties in it don't matter. A list with none of them yields the default enums, empty strings
// and ID 0.
TQNSearchProperties searchPropertiesFrom(const ComponentProperties &p)
{
    using namespace CollectionText;
    TQNSearchProperties s;
    s.FieldEditListFormat = TFieldFilterEditorEditListFormat(
        readEnum(p, u"SearchProperties.FieldEditListFormat", listFormatNames, tffAlfaNumericList));
    s.FieldEditType
        = TFieldFilterEditorEditType(readEnum(p, u"SearchProperties.FieldEditType", editTypeNames, tftEditField));
    s.FieldTypeEditor
        = TFieldFilterEditorType(readEnum(p, u"SearchProperties.FieldTypeEditor", editorTypeNames, tfeSimple));
    s.SearchDataName = ReadString(p, u"SearchProperties.SearchDataName");
    s.SearchFieldSelect = ReadString(p, u"SearchProperties.SearchFieldSelect");
    s.SearchID = int(ReadInteger(p, u"SearchProperties.SearchID"));
    s.SearchListValuesName = ReadString(p, u"SearchProperties.SearchListValuesName");
    s.SearchParams = ReadString(p, u"SearchProperties.SearchParams");
    s.SearchSystemFormName = ReadString(p, u"SearchProperties.SearchSystemFormName");
    return s;
}

// Gives a pointer into the value's own collection, so it must not be used longer than the value
// lives. A null value and a value of another kind both give nullptr, which the readers below treat
// as an empty list rather than an error.
const QList<ComponentProperties> *items(const ComponentValue *value)
{
    return value && value->kind() == Kind::Collection ? &value->toCollection() : nullptr;
}

// Built on the first call and shared afterwards; the language makes that first construction
// thread-safe. triplesToValue() and triplesFromValue() address the properties by position, so
// name, ID and title have to stay in this order.
const ComponentClass &formSearchSystemClass()
{
    static const ComponentClass c(QStringLiteral("TFormSearchSystem"),
                                  { { QStringLiteral("SearchSystemFormName"), Kind::String, str("FormName") },
                                    { QStringLiteral("SearchSystemID"), Kind::String, str() },
                                    { QStringLiteral("SearchSystemTitle"), Kind::String, str() } });
    return c;
}

// The preset name equals the initialiser of TFormSearchData::SearchDataName, which
// triplesFromValue() falls back on when the text has no name.
const ComponentClass &formSearchDataClass()
{
    static const ComponentClass c(QStringLiteral("TFormSearchData"),
                                  { { QStringLiteral("SearchDataName"), Kind::String, str("SearchDataName") },
                                    { QStringLiteral("SearchDataID"), Kind::String, str() },
                                    { QStringLiteral("SearchDataTitle"), Kind::String, str() } });
    return c;
}

const ComponentClass &formSearchListValuesClass()
{
    static const ComponentClass c(QStringLiteral("TFormSearchListValues"),
                                  { { QStringLiteral("SearchListValuesName"), Kind::String, str("SearchListValues") },
                                    { QStringLiteral("SearchListValuesID"), Kind::String, str() },
                                    { QStringLiteral("SearchListValuesTitle"), Kind::String, str() } });
    return c;
}

// Items of name, ID and title: the three search lists share this shape.
template<typename Item>
ComponentValue triplesToValue(const QList<Item> &list, const ComponentClass &cls, QString Item::*name,
                              QString Item::*id, QString Item::*title)
{
    QList<ComponentProperties> stored;
    for (const Item &item : list) {
        const QList<ComponentClass::Property> &p = cls.properties();
        // Pairs members and property names by position: p[0] is the name, p[1] the ID and p[2] the
        // title. The member pointers passed in must follow that order; they have the same type, so
        // the compiler would not notice a swap.
        stored.append(cls.store({ { p[0].name, ComponentValue::fromString(item.*name) },
                                  { p[1].name, ComponentValue::fromString(item.*id) },
                                  { p[2].name, ComponentValue::fromString(item.*title) } }));
    }
    return ComponentValue::fromCollection(stored);
}

// The mirror of triplesToValue(), in which the class serves only as the list of property names.
// Each stored entry becomes one item, in the same order and with duplicates kept.
template<typename Item>
QList<Item> triplesFromValue(const ComponentValue *value, const ComponentClass &cls, QString Item::*name,
                             QString Item::*id, QString Item::*title)
{
    using namespace CollectionText;
    QList<Item> list;
    if (const auto *stored = items(value)) {
        const QList<ComponentClass::Property> &p = cls.properties();
        for (const ComponentProperties &properties : *stored) {
            Item item;
            // The fallback is the name a new item starts with. For a TFormSearchSystem whose name
            // was left out as the default this brings back "FormName", whereas a missing ID or
            // title becomes empty.
            item.*name = ReadString(properties, p[0].name, item.*name);
            item.*id = ReadString(properties, p[1].name);
            item.*title = ReadString(properties, p[2].name);
            list.append(item);
        }
    }
    return list;
}

} // namespace

// A value outside the enum throws std::out_of_range from at().
QString FieldTypeName(TFieldType type)
{
    return QString::fromLatin1(fieldTypeNames.at(std::size_t(type)));
}

TFieldType FieldTypeFromName(const QString &name)
{
    return TFieldType(indexOfName(fieldTypeNames, name, ftUnknown));
}

// Types not listed fall to Other, among them ftTime, ftBoolean, ftAutoInc and ftBlob. The overload
// for FieldType gives the same class for what FieldTypeOf() maps to these types, so the two have
// to be changed together.
TFieldClass FieldClassOf(TFieldType type)
{
    switch (type) {
    case ftDate:
    case ftDateTime:
    case ftTimeStamp:
        return TFieldClass::Date;
    case ftString:
    case ftMemo:
    case ftWideString:
    case ftOraClob:
    case ftWideMemo:
    case ftFixedChar:
    case ftFixedWideChar:
        return TFieldClass::Text;
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftFloat:
    case ftCurrency:
    case ftLargeint:
    case ftExtended:
    case ftSingle:
    case ftBCD:
    case ftFMTBcd:
        return TFieldClass::Numeric;
    default:
        return TFieldClass::Other;
    }
}

// Gives one data type per dataset type: Numeric becomes ftBCD, which FieldClassOf() again counts
// as Numeric. Finer types of the enum, such as ftSmallint or ftWideString, never come out of here;
// they reach a record through its stored name.
TFieldType FieldTypeOf(FieldType type)
{
    switch (type) {
    case FieldType::String:
        return ftString;
    case FieldType::FixedChar:
        return ftFixedChar;
    case FieldType::Integer:
        return ftInteger;
    case FieldType::LargeInt:
        return ftLargeint;
    case FieldType::Float:
        return ftFloat;
    case FieldType::Numeric:
        return ftBCD;
    case FieldType::Date:
        return ftDate;
    case FieldType::Time:
        return ftTime;
    case FieldType::DateTime:
        return ftDateTime;
    case FieldType::Boolean:
        return ftBoolean;
    case FieldType::Memo:
        return ftMemo;
    case FieldType::Blob:
        return ftBlob;
    }
    // Reached by a value that has no case above. The switch has no default label, which lets
    // compilers warn about an enumerator that was not given a case.
    return ftUnknown;
}

// Agrees with FieldClassOf(FieldTypeOf(type)): FixedChar maps to ftFixedChar and ends in Text both
// ways, and Time ends in Other both ways.
TFieldClass FieldClassOf(FieldType type)
{
    switch (type) {
    case FieldType::Date:
    case FieldType::DateTime:
        return TFieldClass::Date;
    case FieldType::String:
    case FieldType::FixedChar:
    case FieldType::Memo:
        return TFieldClass::Text;
    case FieldType::Integer:
    case FieldType::LargeInt:
    case FieldType::Float:
    case FieldType::Numeric:
        return TFieldClass::Numeric;
    default:
        return TFieldClass::Other;
    }
}

// ftDate answers false although FieldClassOf() puts it in the Date class, so the class alone does
// not tell whether a time belongs to the value.
bool IsTimeStampType(TFieldType type)
{
    return type == ftDateTime || type == ftTimeStamp;
}

// DateTime is enough here, since FieldTypeOf() maps it to ftDateTime and never produces
// ftTimeStamp.
bool IsTimeStampType(FieldType type)
{
    return type == FieldType::DateTime;
}

namespace CollectionText {

// The fallback stands for an absent property only; a property that is present but empty stays
// empty. Kinds other than string, identifier and integer throw, and the exception carries the
// property's name.
QString ReadString(const ComponentProperties &properties, QStringView name, const QString &fallback)
{
    const ComponentValue *value = properties.find(name);
    if (!value)
        return fallback;
    if (value->kind() == Kind::String || value->kind() == Kind::Identifier)
        return value->toString();
    // A text property may be written as a bare number, so an ID stored as 12 reads as "12".
    if (value->kind() == Kind::Integer)
        return QString::number(value->toInteger());
    throw Exception(QStringLiteral("Invalid property value: %1").arg(name));
}

// The fallback covers absence alone; a value of another kind is handed to toInteger() as it is.
// Callers that keep an int narrow the 64-bit result themselves.
qint64 ReadInteger(const ComponentProperties &properties, QStringView name, qint64 fallback)
{
    const ComponentValue *value = properties.find(name);
    return value ? value->toInteger() : fallback;
}

// There is no default argument, so the caller has to state the default that the property's class
// declares: true for ViewInSort and ViewInFilter, false for FieldVirtual and ComponentChecked.
bool ReadBool(const ComponentProperties &properties, QStringView name, bool fallback)
{
    const ComponentValue *value = properties.find(name);
    return value ? value->toBool() : fallback;
}

// An absent list and an empty one look the same to the caller.
QStringList ReadLines(const ComponentProperties &properties, QStringView name)
{
    const ComponentValue *value = properties.find(name);
    return value ? value->toStringList() : QStringList();
}

// A colour whose text starts with "$" has no name and is stored as a signed 32-bit number. An
// unnamed 0xFF000005 would become -16777211, because its top bit is set, while an unnamed 0x000005
// would stay 5.
ComponentValue ColorToValue(QNFunctions::ColorValue color)
{
    const QString name = QNFunctions::ColorToString(color);
    if (name.startsWith(u'$'))
        return ComponentValue::fromInteger(qint32(color));
    return ComponentValue::fromIdentifier(name);
}

// Null gives the fallback, an integer is cast back to the colour, and other kinds go to
// StringToColor() as text. Unlike the Read functions it takes the value itself, so the caller does
// the lookup.
QNFunctions::ColorValue ColorFromValue(const ComponentValue *value, QNFunctions::ColorValue fallback)
{
    if (!value)
        return fallback;
    if (value->kind() == Kind::Integer)
        return QNFunctions::ColorValue(value->toInteger());
    return QNFunctions::StringToColor(value->toString());
}

// The defaults equal the initialisers of TFieldFilter. A new member of the record needs four
// matching places: the struct, this list, FieldsToValue() and FieldsFromValue().
const ComponentClass &FieldFilterClass()
{
    static const ComponentClass c = [] {
        QList<ComponentClass::Property> p{
            { QStringLiteral("FieldName"), Kind::String, str("FieldName") },
            { QStringLiteral("FieldNameSQL"), Kind::String, str() },
            { QStringLiteral("DisplayLabel"), Kind::String, str() },
            { QStringLiteral("EditMask"), Kind::String, str() },
            { QStringLiteral("FieldTypeEditor"), Kind::Identifier, ident(editorTypeNames, tfeSimple) },
            { QStringLiteral("FieldEditType"), Kind::Identifier, ident(editTypeNames, tftEditField) },
            { QStringLiteral("FieldEditListFormat"), Kind::Identifier, ident(listFormatNames, tffAlfaNumericList) },
            { QStringLiteral("SearchSystemFormName"), Kind::String, str() },
            { QStringLiteral("SearchDataName"), Kind::String, str() },
            { QStringLiteral("SearchListValuesName"), Kind::String, str() },
            { QStringLiteral("SearchFieldSelect"), Kind::String, str() },
            { QStringLiteral("ViewInSort"), Kind::Boolean, boolean(true) },
            { QStringLiteral("ViewInFilter"), Kind::Boolean, boolean(true) },
            { QStringLiteral("FieldVirtual"), Kind::Boolean, boolean(false) },
            { QStringLiteral("SubSelect.Strings"), Kind::StringList, ComponentValue::fromStringList({}) },
            { QStringLiteral("Datatype"), Kind::Identifier, ident(fieldTypeNames, ftUnknown) },
        };
        return ComponentClass(QStringLiteral("TFieldFilter"), p);
    }();
    return c;
}

// Passes the complete set of properties for each field and lets store() decide from the class what
// goes into the text. The order of the fields is kept, and an empty list gives an empty
// collection.
ComponentValue FieldsToValue(const TFieldsFilter &fields)
{
    QList<ComponentProperties> stored;
    for (const TFieldFilter &f : fields) {
        stored.append(FieldFilterClass().store({
            { QStringLiteral("FieldName"), ComponentValue::fromString(f.FieldName) },
            { QStringLiteral("FieldNameSQL"), ComponentValue::fromString(f.FieldNameSQL) },
            { QStringLiteral("DisplayLabel"), ComponentValue::fromString(f.DisplayLabel) },
            { QStringLiteral("EditMask"), ComponentValue::fromString(f.EditMask) },
            { QStringLiteral("FieldTypeEditor"), ident(editorTypeNames, f.FieldTypeEditor) },
            { QStringLiteral("FieldEditType"), ident(editTypeNames, f.FieldEditType) },
            { QStringLiteral("FieldEditListFormat"), ident(listFormatNames, f.FieldEditListFormat) },
            { QStringLiteral("SearchSystemFormName"), ComponentValue::fromString(f.SearchSystemFormName) },
            { QStringLiteral("SearchDataName"), ComponentValue::fromString(f.SearchDataName) },
            { QStringLiteral("SearchListValuesName"), ComponentValue::fromString(f.SearchListValuesName) },
            { QStringLiteral("SearchFieldSelect"), ComponentValue::fromString(f.SearchFieldSelect) },
            { QStringLiteral("ViewInSort"), boolean(f.ViewInSort) },
            { QStringLiteral("ViewInFilter"), boolean(f.ViewInFilter) },
            { QStringLiteral("FieldVirtual"), boolean(f.FieldVirtual) },
            { QStringLiteral("SubSelect.Strings"), ComponentValue::fromStringList(f.SubSelect) },
            { QStringLiteral("Datatype"), ident(fieldTypeNames, f.Datatype) },
        }));
    }
    return ComponentValue::fromCollection(stored);
}

// Each entry starts as a default TFieldFilter, and the fallbacks repeat the defaults of
// FieldFilterClass(). A value that is null or no collection gives an empty list, so a filter
// stored without fields is no error.
TFieldsFilter FieldsFromValue(const ComponentValue *value)
{
    TFieldsFilter fields;
    if (const auto *stored = items(value)) {
        for (const ComponentProperties &p : *stored) {
            TFieldFilter f;
            // Falls back on the initial "FieldName" of the new record, not on an empty string,
            // because that is the default a stored text may leave out.
            f.FieldName = ReadString(p, u"FieldName", f.FieldName);
            f.FieldNameSQL = ReadString(p, u"FieldNameSQL");
            f.DisplayLabel = ReadString(p, u"DisplayLabel");
            f.EditMask = ReadString(p, u"EditMask");
            f.FieldTypeEditor = TFieldFilterEditorType(readEnum(p, u"FieldTypeEditor", editorTypeNames, tfeSimple));
            f.FieldEditType = TFieldFilterEditorEditType(readEnum(p, u"FieldEditType", editTypeNames, tftEditField));
            f.FieldEditListFormat = TFieldFilterEditorEditListFormat(
                readEnum(p, u"FieldEditListFormat", listFormatNames, tffAlfaNumericList));
            f.SearchSystemFormName = ReadString(p, u"SearchSystemFormName");
            f.SearchDataName = ReadString(p, u"SearchDataName");
            f.SearchListValuesName = ReadString(p, u"SearchListValuesName");
            f.SearchFieldSelect = ReadString(p, u"SearchFieldSelect");
            // True has to be named here: a visible field is the default, so its text may lack the
            // property, and false as fallback would hide it.
            f.ViewInSort = ReadBool(p, u"ViewInSort", true);
            f.ViewInFilter = ReadBool(p, u"ViewInFilter", true);
            f.FieldVirtual = ReadBool(p, u"FieldVirtual", false);
            f.SubSelect = ReadLines(p, u"SubSelect.Strings");
            // A type name that is not in the table becomes ftUnknown, which FieldClassOf() counts
            // as Other.
            f.Datatype = TFieldType(readEnum(p, u"Datatype", fieldTypeNames, ftUnknown));
            fields.append(f);
        }
    }
    return fields;
}

// The class object and the member pointers tell triplesToValue() which record it handles; the
// pointers go name, ID, title. The five wrappers after this one follow the same pattern.
ComponentValue FormsSearchSystemToValue(const TFormsSearchSystem &list)
{
    return triplesToValue(list, formSearchSystemClass(), &TFormSearchSystem::SearchSystemFormName,
                          &TFormSearchSystem::SearchSystemID, &TFormSearchSystem::SearchSystemTitle);
}

TFormsSearchSystem FormsSearchSystemFromValue(const ComponentValue *value)
{
    return triplesFromValue(value, formSearchSystemClass(), &TFormSearchSystem::SearchSystemFormName,
                            &TFormSearchSystem::SearchSystemID, &TFormSearchSystem::SearchSystemTitle);
}

ComponentValue FormsSearchDataToValue(const TFormsSearchData &list)
{
    return triplesToValue(list, formSearchDataClass(), &TFormSearchData::SearchDataName, &TFormSearchData::SearchDataID,
                          &TFormSearchData::SearchDataTitle);
}

TFormsSearchData FormsSearchDataFromValue(const ComponentValue *value)
{
    return triplesFromValue(value, formSearchDataClass(), &TFormSearchData::SearchDataName,
                            &TFormSearchData::SearchDataID, &TFormSearchData::SearchDataTitle);
}

ComponentValue FormsSearchListValuesToValue(const TFormsSearchListValues &list)
{
    return triplesToValue(list, formSearchListValuesClass(), &TFormSearchListValues::SearchListValuesName,
                          &TFormSearchListValues::SearchListValuesID, &TFormSearchListValues::SearchListValuesTitle);
}

TFormsSearchListValues FormsSearchListValuesFromValue(const ComponentValue *value)
{
    return triplesFromValue(value, formSearchListValuesClass(), &TFormSearchListValues::SearchListValuesName,
                            &TFormSearchListValues::SearchListValuesID, &TFormSearchListValues::SearchListValuesTitle);
}

// A lambda builds the list because it comes in two parts, the condition's own properties and the
// search settings. The default colour goes through ColorToValue() so that it has the same form as
// a written one.
const ComponentClass &ListConditionClass()
{
    static const ComponentClass c = [] {
        QList<ComponentClass::Property> p{
            { QStringLiteral("ComponentName"), Kind::String, str("ComponentName") },
            { QStringLiteral("ComponentOwnerName"), Kind::String, str() },
            { QStringLiteral("ComponentTop"), Kind::Integer, integer(0) },
            { QStringLiteral("ComponentLeft"), Kind::Integer, integer(0) },
            { QStringLiteral("ComponentWidth"), Kind::Integer, integer(0) },
            { QStringLiteral("ComponentHeight"), Kind::Integer, integer(0) },
            { QStringLiteral("ComponentClassName"), Kind::String, str() },
            { QStringLiteral("ComponentCaption"), Kind::String, str() },
            { QStringLiteral("ComponentChecked"), Kind::Boolean, boolean(false) },
            { QStringLiteral("ComponentFieldNameFilter"), Kind::String, str() },
            { QStringLiteral("ComponentLabelEventName"), Kind::String, str() },
            { QStringLiteral("ComponentLabelColor"), Kind::Identifier, ColorToValue(FilterColors::clNone) },
            { QStringLiteral("ComponentDisplayFormat"), Kind::String, str() },
            { QStringLiteral("ComponentTag"), Kind::Integer, integer(0) },
            { QStringLiteral("ComponentTagID"), Kind::Integer, integer(0) },
        };
        // The settings follow the condition's own properties, and their prefix keeps the two
        // groups of names apart.
        p.append(searchPropertiesClass());
        return ComponentClass(QStringLiteral("TListCondition"), p);
    }();
    return c;
}

// Writes the flat list in its given order; the tree shape survives only through ComponentOwnerName
// and the names, not through nesting.
ComponentValue ListConditionsToValue(const TListConditions &list)
{
    QList<ComponentProperties> stored;
    for (const TListCondition &r : list) {
        ComponentProperties p{
            { QStringLiteral("ComponentName"), ComponentValue::fromString(r.ComponentName) },
            { QStringLiteral("ComponentOwnerName"), ComponentValue::fromString(r.ComponentOwnerName) },
            { QStringLiteral("ComponentTop"), integer(r.ComponentTop) },
            { QStringLiteral("ComponentLeft"), integer(r.ComponentLeft) },
            { QStringLiteral("ComponentWidth"), integer(r.ComponentWidth) },
            { QStringLiteral("ComponentHeight"), integer(r.ComponentHeight) },
            { QStringLiteral("ComponentClassName"), ComponentValue::fromString(r.ComponentClassName) },
            { QStringLiteral("ComponentCaption"), ComponentValue::fromString(r.ComponentCaption) },
            { QStringLiteral("ComponentChecked"), boolean(r.ComponentChecked) },
            { QStringLiteral("ComponentFieldNameFilter"), ComponentValue::fromString(r.ComponentFieldNameFilter) },
            { QStringLiteral("ComponentLabelEventName"), ComponentValue::fromString(r.ComponentLabelEventName) },
            { QStringLiteral("ComponentLabelColor"), ColorToValue(r.ComponentLabelColor) },
            { QStringLiteral("ComponentDisplayFormat"), ComponentValue::fromString(r.ComponentDisplayFormat) },
            { QStringLiteral("ComponentTag"), integer(r.ComponentTag) },
            { QStringLiteral("ComponentTagID"), integer(r.ComponentTagID) },
        };
        // Puts the dotted settings beside the condition's own properties, giving one flat list
        // that ListConditionClass() describes as a whole.
        for (const ComponentProperty &s : searchPropertiesToProperties(r.SearchProperties))
            p.set(s.name, s.value);
        stored.append(ListConditionClass().store(p));
    }
    return ComponentValue::fromCollection(stored);
}

// The counterpart of ListConditionsToValue(). Positions, sizes and tags are read as 64-bit numbers
// and narrowed to int, and absent ones become 0.
TListConditions ListConditionsFromValue(const ComponentValue *value)
{
    TListConditions list;
    if (const auto *stored = items(value)) {
        for (const ComponentProperties &p : *stored) {
            TListCondition r;
            r.ComponentName = ReadString(p, u"ComponentName", r.ComponentName);
            r.ComponentOwnerName = ReadString(p, u"ComponentOwnerName");
            r.ComponentTop = int(ReadInteger(p, u"ComponentTop"));
            r.ComponentLeft = int(ReadInteger(p, u"ComponentLeft"));
            r.ComponentWidth = int(ReadInteger(p, u"ComponentWidth"));
            r.ComponentHeight = int(ReadInteger(p, u"ComponentHeight"));
            r.ComponentClassName = ReadString(p, u"ComponentClassName");
            r.ComponentCaption = ReadString(p, u"ComponentCaption");
            r.ComponentChecked = ReadBool(p, u"ComponentChecked", false);
            r.ComponentFieldNameFilter = ReadString(p, u"ComponentFieldNameFilter");
            r.ComponentLabelEventName = ReadString(p, u"ComponentLabelEventName");
            // The lookup may give null, which ColorFromValue() turns into clNone, the default
            // declared in ListConditionClass().
            r.ComponentLabelColor = ColorFromValue(p.find(u"ComponentLabelColor"), FilterColors::clNone);
            r.ComponentDisplayFormat = ReadString(p, u"ComponentDisplayFormat");
            r.ComponentTag = int(ReadInteger(p, u"ComponentTag"));
            r.ComponentTagID = int(ReadInteger(p, u"ComponentTagID"));
            // Reads from the same flat list p, since the settings are not stored as a nested
            // object.
            r.SearchProperties = searchPropertiesFrom(p);
            list.append(r);
        }
    }
    return list;
}

} // namespace CollectionText
