#pragma once

// The record details' header holds widgets by QPointer.
#include <QWidget>

#include "platform/data/ComponentText.h"
#include "qn/controls/edits/QNSearchRecordDetails.h"
#include "qn/search/filter/QNCollectionItems.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

// The definition lists of a data search: its variables, its result fields and
// the parameters they become.

// The kind of a search variable (stored by these names): the kinds of the
// edits' record details, which share the names.
using TParamTypeSearchSQL = TParamTypeRecordSQL;

// "Texto", "Data", "Num.Inteiros", "Valores", "Substituição".
QString ParamTypeSearchCaption(TParamTypeSearchSQL type);
// A null or invalid value as empty text.
QString SearchValueText(const QVariant &value);
// By caption; any other text is ptsString.
TParamTypeSearchSQL ParamTypeSearchFromCaption(const QString &caption);

// One variable of the SQL: its name (may carry a leading ":"), kind and
// stored value (holding "$": a system variable).
struct TParamSearchSQL
{
    QString ParamSearchName = QStringLiteral("ParamSearchName");
    TParamTypeSearchSQL ParamSearchType = ptsString;
    QString ParamSearchValue;

    const QString &DisplayName() const { return ParamSearchName; }
    void SetDisplayName(const QString &name) { ParamSearchName = name; }
    friend bool operator==(const TParamSearchSQL &, const TParamSearchSQL &) = default;
};
using TParamsSearchSQL = QList<TParamSearchSQL>;
Q_DECLARE_METATYPE(TParamSearchSQL)

// One column of the search's result; the list's order is the grid's.
struct TFieldSearchSQL
{
    QString FieldSearchCaption = QStringLiteral("FieldSearchCaption");
    bool FieldSearchDefaultSort = false;
    QString FieldSearchMask;
    QString FieldSearchName = QStringLiteral("FieldSearchName"); // SELECTED: the check column
    QString FieldSearchNameSQL;
    int FieldSearchSize = 0;
    int FieldSearchSizeInGrid = 0;
    TFieldType FieldSearchType = ftString;
    bool FieldSearchVisibleGrid = true;

    const QString &DisplayName() const { return FieldSearchName; }
    void SetDisplayName(const QString &name) { FieldSearchName = name; }
    friend bool operator==(const TFieldSearchSQL &, const TFieldSearchSQL &) = default;
};
using TFieldsSearchSQL = QList<TFieldSearchSQL>;
Q_DECLARE_METATYPE(TFieldSearchSQL)
using TFieldsFilterSearchSQL = TFieldsFilter;

// The data type a parameter takes; Variant parameters are pasted into the
// text instead of being bound.
enum class TSearchParamType { WideString, Date, Integer, Float, Variant };

// SearchTypeToFieldType: any value outside ptsDate..ptsSubst is WideString.
TSearchParamType SearchTypeToFieldType(int type);

// A parameter of the command that runs a search.
struct TSearchParam
{
    QString name;
    TSearchParamType dataType = TSearchParamType::WideString;
    bool input = true;
    QVariant value{}; // invalid or null: no value

    bool isNull() const { return value.isNull() || !value.isValid(); }
};

// The parameters of a command: names compared without regard to case.
class TSearchParams : public QList<TSearchParam>
{
public:
    TSearchParam *findParam(QStringView name);
    const TSearchParam *findParam(QStringView name) const;
};

// A command text and its parameters, as a client dataset holds them.
struct TSearchCommand
{
    QString commandText;
    TSearchParams params;

    // Sets the text and finds its parameters by ParseSQLParams' rules;
    // parameters that keep their name keep their type, direction and value.
    void setCommandText(const QString &text);
};

// The parameter names of a text by the dataset layer's rules: a ":" outside
// a '...', "..." or `...` literal starts a name unless another ":" follows
// (the pair is one ":"); a name that starts with one of those quotes runs to
// the matching one, any other to the next blank, ",", ";", ")", CR or LF or
// the end. Comments mean nothing here. Each name once, as written.
QStringList ParseSQLParamNames(const QString &sql);

// ParseSQLParams: params becomes the parameters of sql, taking the values of
// the old ones of the same names.
void ParseSQLParams(TSearchParams &params, const QString &sql);

// Each definition in order becomes (or updates) the parameter of its name
// without ":", with the type of its kind; a non-empty stored value becomes
// the value, as text; an empty one leaves the value as it was.
void AssignSearchParams(TSearchParams &params, const TParamsSearchSQL &definitions);

// A system variable is a value that is exactly "$" and a name ("$EMPRESA");
// a "$" elsewhere ("R$ 10") is plain text.
bool IsSystemVariable(const QString &value);

// The host's answer to a system variable (OnReplaceVarSystem).
using TOnReplaceVarSystem = std::function<void(QObject *sender, QString &varName, QVariant &varValue)>;

// Each parameter with a value: the value as text is VarName; VarValue starts
// empty when it is a system variable, else as the value; the handler
// may answer; the parameter takes VarValue. An error shows "Erro atribuindo
// variáveis de Ambiente -> " + its text and leaves the rest. Answers false.
bool ReplaceVarsSystem(TSearchParams &params, const TOnReplaceVarSystem &handler);

// Removes, pass after pass, the parameters (not of the Variant type) whose
// name the command text no longer holds (a plain, case-sensitive search).
// An error shows "Erro atribuindo variáveis de Ambiente -> " + its text.
void RemoveUnusedParams(TSearchCommand &command);

// Component text of the lists, under their published fields.
namespace SearchDialogText {
const ComponentClass &FieldSearchClass();
const ComponentClass &ParamSearchClass();
ComponentValue FieldsToValue(const TFieldsSearchSQL &fields);
TFieldsSearchSQL FieldsFromValue(const ComponentValue *value);
ComponentValue ParamsToValue(const TParamsSearchSQL &params);
TParamsSearchSQL ParamsFromValue(const ComponentValue *value);
} // namespace SearchDialogText
