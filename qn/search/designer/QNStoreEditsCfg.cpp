/*
 * Holds the stateless rules behind an edit's stored search settings: how a form name becomes part
 * of a storage key, which text identifies the search, and what each kind enables and clears.
 */
#include "qn/search/designer/QNStoreEditsCfg.h"

QString StoreEditsFormName(const QString &ownerName, bool ownerIsForm)
{
    const qsizetype underscore = ownerName.indexOf(QLatin1Char('_'));
    if (!ownerIsForm || underscore < 0)
        return ownerName;
    bool number = false;
    // Everything after the first "_" must be the number: "FCadastro_3_1" leaves "3_1", which toInt
    // refuses, so the full name is kept, as it is for "FCadastro_0".
    const int copy = ownerName.mid(underscore + 1).toInt(&number);
    return number && copy > 0 ? ownerName.left(underscore) : ownerName;
}

QString StoreEditsSearchText(TFieldFilterEditorType kind, const TQNSearchProperties &properties)
{
    switch (kind) {
    case tfeFormSearchSystem:
        return properties.SearchSystemFormName;
    case tfeFormSearchData:
        return properties.SearchDataName;
    case tfeFormSearchListValuesSelect:
    case tfeFormSearchListValuesSimple:
        return properties.SearchListValuesName;
    case tfeSimple:
        break;
    }
    return {};
}

TStoreEditsKindRule TStoreEditsKindRule::For(TFieldFilterEditorType kind, bool onlyListValues)
{
    TStoreEditsKindRule rule;
    // Runs before the switch so that the flags match the kind returned: tfeFormSearchData with
    // onlyListValues becomes tfeSimple and clears all four texts.
    if (onlyListValues && kind != tfeSimple && kind != tfeFormSearchListValuesSimple)
        kind = tfeSimple;
    rule.kind = kind;
    switch (kind) {
    case tfeSimple:
        rule.clearSystem = rule.clearData = rule.clearField = rule.clearList = true;
        break;
    case tfeFormSearchSystem:
        // The field text is kept here and for a data search, since both kinds enable the field
        // control.
        rule.clearData = rule.clearList = true;
        rule.systemEnabled = rule.fieldEnabled = rule.paramsEnabled = true;
        break;
    case tfeFormSearchData:
        rule.clearSystem = rule.clearList = true;
        rule.dataEnabled = rule.fieldEnabled = true;
        break;
    case tfeFormSearchListValuesSelect:
    case tfeFormSearchListValuesSimple:
        rule.listEnabled = true;
        break;
    }
    return rule;
}

void TStoreEditsKindRule::Apply(TQNSearchProperties &properties) const
{
    if (clearSystem)
        properties.SearchSystemFormName.clear();
    if (clearData)
        properties.SearchDataName.clear();
    if (clearField)
        properties.SearchFieldSelect.clear();
    if (clearList)
        properties.SearchListValuesName.clear();
}
