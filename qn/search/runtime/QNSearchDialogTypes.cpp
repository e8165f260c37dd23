/*
 * Turns the definition lists of a data search into the parameters of its SQL command, and both
 * lists into component text and back. A command text is scanned for ":name" marks;
 * AssignSearchParams then lays the definitions over the names found, ReplaceVarsSystem puts the
 * host's answers in place of system variables, and RemoveUnusedParams drops what the text does not
 * use. The definitions must follow setCommandText, since a new text keeps only parameters it names
 * itself. The stored form relies on tables whose order is that of the variable kinds.
 */
#include "qn/search/runtime/QNSearchDialogTypes.h"

#include "platform/Exception.h"
#include "qn/messagebox/QNMessageDlg.h"

#include <QRegularExpression>

#include <array>

using namespace Qt::StringLiterals;

namespace {

// The position is the kind's number: ParamsToValue indexes with the kind and paramTypeFromName
// returns the index, so a new kind needs its name at the same place here and in the captions.
constexpr std::array paramTypeNames{ "ptsString", "ptsDate", "ptsInteger", "ptsFloat", "ptsSubst" };

// Indexed by kind like paramTypeNames; ParamTypeSearchFromCaption turns the position straight back
// into a kind.
const QStringList &paramTypeCaptions()
{
    static const QStringList captions{ u"Texto"_s, u"Data"_s, u"Num.Inteiros"_s, u"Valores"_s, u"Substituição"_s };
    return captions;
}

void showEnvironmentError(const Exception &error, QNMessageDlg::TMsgDlgType kind)
{
    QNMessageDlg::MensagemDlg(u"Erro atribuindo variáveis de Ambiente -> "_s + error.message(), kind,
                              QNMessageDlg::mbOK, 0, QNMessageDlg::mbOK);
}

} // namespace

QString SearchValueText(const QVariant &value)
{
    return value.isNull() || !value.isValid() ? QString() : value.toString();
}

QString ParamTypeSearchCaption(TParamTypeSearchSQL type)
{
    // A kind outside the list reads as "Texto" instead of failing on the index.
    return paramTypeCaptions().value(int(type), paramTypeCaptions().first());
}

TParamTypeSearchSQL ParamTypeSearchFromCaption(const QString &caption)
{
    // The match is exact, case included: "data" is not "Data" and so gives ptsString.
    const qsizetype index = paramTypeCaptions().indexOf(caption);
    return index < 0 ? ptsString : TParamTypeSearchSQL(index);
}

TSearchParamType SearchTypeToFieldType(int type)
{
    // The switch works on a plain int, so numbers that are no kind reach the default together with
    // ptsString.
    switch (type) {
    case ptsDate:
        return TSearchParamType::Date;
    case ptsInteger:
        return TSearchParamType::Integer;
    case ptsFloat:
        return TSearchParamType::Float;
    case ptsSubst:
        return TSearchParamType::Variant;
    default:
        return TSearchParamType::WideString;
    }
}

// The pointer leads into the list itself: appending or removing a parameter may leave it dangling.
// Null when no name matches.
TSearchParam *TSearchParams::findParam(QStringView name)
{
    for (TSearchParam &param : *this) {
        if (param.name.compare(name, Qt::CaseInsensitive) == 0)
            return &param;
    }
    return nullptr;
}

const TSearchParam *TSearchParams::findParam(QStringView name) const
{
    return const_cast<TSearchParams *>(this)->findParam(name);
}

QStringList ParseSQLParamNames(const QString &sql)
{
    // In "A = :ID AND B = ':X' AND C = :id" the result is just "ID": ":X" lies inside a literal,
    // and "id" repeats a known name in another case.
    QStringList names;
    const auto isQuote = [](QChar ch) { return ch == u'\'' || ch == u'"' || ch == u'`'; };
    const auto endsName
        = [](QChar ch) { return ch == u' ' || ch == u',' || ch == u';' || ch == u')' || ch == u'\r' || ch == u'\n'; };
    // Holds the quote that opened the current literal; a null character means the scan is outside
    // one.
    QChar literal;
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar ch = sql.at(i);
        if (!literal.isNull()) {
            // Only the same quote closes the literal. A doubled quote closes it and opens it again
            // at once, so in 'it''s :x' the ":x" is still skipped.
            if (ch == literal)
                literal = QChar();
            continue;
        }
        if (isQuote(ch)) {
            literal = ch;
            continue;
        }
        if (ch != u':')
            continue;
        if (i + 1 < sql.size() && sql.at(i + 1) == u':') {
            ++i; // "::" stands for one ":"
            continue;
        }
        qsizetype start = i + 1;
        qsizetype end = start;
        QString name;
        if (start < sql.size() && isQuote(sql.at(start))) {
            const QChar quote = sql.at(start);
            // A quoted name may hold blanks and commas. Without a closing quote it runs to the end
            // of the text, and the outer loop then stops.
            end = sql.indexOf(quote, start + 1);
            if (end < 0)
                end = sql.size();
            name = sql.mid(start + 1, end - start - 1);
            i = end;
        } else {
            while (end < sql.size() && !endsName(sql.at(end)))
                ++end;
            name = sql.mid(start, end - start);
            // The loop's own step moves on to the character that ended the name. With an empty
            // name, as in ": X", this is the colon itself, so the scan still advances.
            i = end - 1;
        }
        if (!name.isEmpty() && !names.contains(name, Qt::CaseInsensitive))
            names.append(name);
    }
    return names;
}

void ParseSQLParams(TSearchParams &params, const QString &sql)
{
    // Built apart from params because the old entries are looked up while the new list grows. The
    // result follows the order of the text, and old parameters the text does not name are gone.
    TSearchParams parsed;
    for (const QString &name : ParseSQLParamNames(sql)) {
        if (const TSearchParam *old = params.findParam(name)) {
            TSearchParam kept = *old;
            // The lookup ignores case, so the spelling of the new text replaces the old one while
            // type, direction and value stay.
            kept.name = name;
            parsed.append(kept);
        } else {
            parsed.append(TSearchParam{ name });
        }
    }
    params = parsed;
}

void TSearchCommand::setCommandText(const QString &text)
{
    commandText = text;
    ParseSQLParams(params, text);
}

void AssignSearchParams(TSearchParams &params, const TParamsSearchSQL &definitions)
{
    for (const TParamSearchSQL &definition : definitions) {
        // Parsed names carry no colon, so ":ID" has to become "ID" before the lookup.
        const QString name = QString(definition.ParamSearchName).remove(u':');
        TSearchParam *param = params.findParam(name);
        if (!param) {
            // A definition the text does not mention still becomes a parameter; RemoveUnusedParams
            // can take it out later. The pointer is taken after the append, as the list may have
            // moved.
            params.append(TSearchParam{ name });
            param = &params.last();
        }
        param->name = name;
        param->input = true;
        param->dataType = SearchTypeToFieldType(definition.ParamSearchType);
        // The value stays a string whatever dataType says; nothing is converted here.
        if (!definition.ParamSearchValue.isEmpty())
            param->value = definition.ParamSearchValue;
    }
}

bool IsSystemVariable(const QString &value)
{
    static const QRegularExpression pattern(u"^\\$[A-Za-z0-9_#$]+$"_s);
    // At least one character must follow the "$", so a lone "$" is plain text.
    return pattern.match(value).hasMatch();
}

bool ReplaceVarsSystem(TSearchParams &params, const TOnReplaceVarSystem &handler)
{
    try {
        for (TSearchParam &param : params) {
            // Parameters without a value are not offered to the handler and keep their input flag.
            if (param.isNull())
                continue;
            QString varName = SearchValueText(param.value);
            // A system variable nobody answers ends up as empty text, so its "$" name does not
            // stay behind as the value. This holds without a handler too.
            QVariant varValue = IsSystemVariable(varName) ? QVariant(QString()) : param.value;
            // varName is a local copy: what the handler writes there is dropped, and only varValue
            // reaches the parameter.
            if (handler)
                handler(nullptr, varName, varValue);
            param.value = varValue;
            param.input = true;
        }
    } catch (const Exception &error) {
        // Parameters handled before the error keep their new values; the one that failed and those
        // after it keep the old.
        showEnvironmentError(error, QNMessageDlg::mtError);
    }
    // False is also the answer after a run without errors, so it cannot tell success from failure.
    return false;
}

void RemoveUnusedParams(TSearchCommand &command)
{
    try {
        bool removed = true;
        while (removed) {
            // Each removal shifts the indexes and ends the reference held in the loop, so the scan
            // breaks off and starts again from the first parameter until a full pass removes
            // nothing.
            removed = false;
            for (qsizetype i = 0; i < command.params.size(); ++i) {
                const TSearchParam &param = command.params.at(i);
                // The name is sought as a bare piece of text, without its colon: "ID" stays as
                // long as the text holds "CLIENTE_ID". Variant parameters stay whatever the text
                // holds.
                if (param.dataType != TSearchParamType::Variant && !command.commandText.contains(param.name)) {
                    command.params.removeAt(i);
                    removed = true;
                    break;
                }
            }
        }
    } catch (const Exception &error) {
        showEnvironmentError(error, QNMessageDlg::mtInformation);
    }
}

namespace SearchDialogText {
namespace {

using Kind = ComponentValue::Kind;

ComponentValue text(const QString &value)
{
    return ComponentValue::fromString(value);
}

// Null for a missing value and for one that is no collection, which makes both readers below
// answer an empty list.
const QList<ComponentProperties> *items(const ComponentValue *value)
{
    return value && value->kind() == Kind::Collection ? &value->toCollection() : nullptr;
}

// Stored names match in any case; an unknown one falls back to ptsString, as an unknown caption
// does.
int paramTypeFromName(const QString &name)
{
    for (std::size_t i = 0; i < paramTypeNames.size(); ++i) {
        if (name.compare(QLatin1StringView(paramTypeNames[i]), Qt::CaseInsensitive) == 0)
            return int(i);
    }
    return ptsString;
}

} // namespace

// Built once, on first use. The property names must stay equal to those FieldsToValue writes and
// FieldsFromValue reads, or stored definitions lose that property.
const ComponentClass &FieldSearchClass()
{
    static const ComponentClass c(u"TFieldSearchSQL"_s,
                                  {
                                      { u"FieldSearchCaption"_s, Kind::String, text(QString()) },
                                      { u"FieldSearchDefaultSort"_s, Kind::Boolean },
                                      { u"FieldSearchMask"_s, Kind::String, text(QString()) },
                                      { u"FieldSearchName"_s, Kind::String, text(QString()) },
                                      { u"FieldSearchNameSQL"_s, Kind::String, text(QString()) },
                                      { u"FieldSearchSize"_s, Kind::Integer },
                                      { u"FieldSearchSizeInGrid"_s, Kind::Integer },
                                      { u"FieldSearchType"_s, Kind::Identifier },
                                      { u"FieldSearchVisibleGrid"_s, Kind::Boolean },
                                  });
    return c;
}

const ComponentClass &ParamSearchClass()
{
    static const ComponentClass c(u"TParamSearchSQL"_s,
                                  {
                                      { u"ParamSearchName"_s, Kind::String, text(QString()) },
                                      { u"ParamSearchType"_s, Kind::Identifier },
                                      { u"ParamSearchValue"_s, Kind::String, text(QString()) },
                                  });
    return c;
}

// Items are written in list order, which is also the order of the grid's columns.
ComponentValue FieldsToValue(const TFieldsSearchSQL &fields)
{
    QList<ComponentProperties> stored;
    for (const TFieldSearchSQL &f : fields) {
        stored.append(FieldSearchClass().store({
            { u"FieldSearchCaption"_s, text(f.FieldSearchCaption) },
            { u"FieldSearchDefaultSort"_s, ComponentValue::fromBool(f.FieldSearchDefaultSort) },
            { u"FieldSearchMask"_s, text(f.FieldSearchMask) },
            { u"FieldSearchName"_s, text(f.FieldSearchName) },
            { u"FieldSearchNameSQL"_s, text(f.FieldSearchNameSQL) },
            { u"FieldSearchSize"_s, ComponentValue::fromInteger(f.FieldSearchSize) },
            { u"FieldSearchSizeInGrid"_s, ComponentValue::fromInteger(f.FieldSearchSizeInGrid) },
            { u"FieldSearchType"_s, ComponentValue::fromIdentifier(FieldTypeName(f.FieldSearchType)) },
            { u"FieldSearchVisibleGrid"_s, ComponentValue::fromBool(f.FieldSearchVisibleGrid) },
        }));
    }
    return ComponentValue::fromCollection(stored);
}

TFieldsSearchSQL FieldsFromValue(const ComponentValue *value)
{
    TFieldsSearchSQL fields;
    if (const auto *stored = items(value)) {
        for (const ComponentProperties &p : *stored) {
            // The struct's own defaults serve for a missing caption and name. A missing type reads
            // as ftString and a missing visibility as visible, so sparse stored items still give a
            // shown text column.
            TFieldSearchSQL f;
            f.FieldSearchCaption = CollectionText::ReadString(p, u"FieldSearchCaption", f.FieldSearchCaption);
            f.FieldSearchDefaultSort = CollectionText::ReadBool(p, u"FieldSearchDefaultSort", false);
            f.FieldSearchMask = CollectionText::ReadString(p, u"FieldSearchMask");
            f.FieldSearchName = CollectionText::ReadString(p, u"FieldSearchName", f.FieldSearchName);
            f.FieldSearchNameSQL = CollectionText::ReadString(p, u"FieldSearchNameSQL");
            f.FieldSearchSize = int(CollectionText::ReadInteger(p, u"FieldSearchSize"));
            f.FieldSearchSizeInGrid = int(CollectionText::ReadInteger(p, u"FieldSearchSizeInGrid"));
            const QString type = CollectionText::ReadString(p, u"FieldSearchType", u"ftString"_s);
            f.FieldSearchType = FieldTypeFromName(type);
            f.FieldSearchVisibleGrid = CollectionText::ReadBool(p, u"FieldSearchVisibleGrid", true);
            fields.append(f);
        }
    }
    return fields;
}

ComponentValue ParamsToValue(const TParamsSearchSQL &params)
{
    QList<ComponentProperties> stored;
    for (const TParamSearchSQL &p : params) {
        // at() checks the range: a kind beyond the five names throws std::out_of_range instead of
        // reading past the table.
        stored.append(ParamSearchClass().store({
            { u"ParamSearchName"_s, text(p.ParamSearchName) },
            { u"ParamSearchType"_s,
              ComponentValue::fromIdentifier(QString::fromLatin1(paramTypeNames.at(std::size_t(p.ParamSearchType)))) },
            { u"ParamSearchValue"_s, text(p.ParamSearchValue) },
        }));
    }
    return ComponentValue::fromCollection(stored);
}

TParamsSearchSQL ParamsFromValue(const ComponentValue *value)
{
    TParamsSearchSQL params;
    if (const auto *stored = items(value)) {
        for (const ComponentProperties &p : *stored) {
            TParamSearchSQL param;
            param.ParamSearchName = CollectionText::ReadString(p, u"ParamSearchName", param.ParamSearchName);
            // The name passes through paramTypeFromName, so the cast only meets numbers that have
            // a stored name.
            param.ParamSearchType = TParamTypeSearchSQL(
                paramTypeFromName(CollectionText::ReadString(p, u"ParamSearchType", u"ptsString"_s)));
            param.ParamSearchValue = CollectionText::ReadString(p, u"ParamSearchValue");
            params.append(param);
        }
    }
    return params;
}

} // namespace SearchDialogText
