#pragma once

#include "qn/controls/edits/QNSearchProperties.h"

#include <QString>

// The rules of the stored edit configuration that need no widget.

// The form part of a control's storage key: the owner's name, except that a
// form name whose text after the first "_" is a whole number above 0 (a
// second copy, "FCadastro_3") gives only the part before the "_".
QString StoreEditsFormName(const QString &ownerName, bool ownerIsForm = true);

// The text a search ID is looked up by for a kind: the system-form title,
// the data-search name or the list name; empty for kind 0.
QString StoreEditsSearchText(TFieldFilterEditorType kind, const TQNSearchProperties &properties);

// What the configuration form shows for a kind: which of the five controls
// (system form, data search, field, list, parameters) are enabled, and
// which texts are cleared. A lists-only control (plain, data-aware and
// lookup combo boxes) takes only kinds 0 and 4; any other turns into 0.
struct TStoreEditsKindRule
{
    TFieldFilterEditorType kind = tfeSimple;
    bool systemEnabled = false;
    bool dataEnabled = false;
    bool fieldEnabled = false;
    bool listEnabled = false;
    bool paramsEnabled = false;
    bool clearSystem = false;
    bool clearData = false;
    bool clearField = false;
    bool clearList = false;

    static TStoreEditsKindRule For(TFieldFilterEditorType kind, bool onlyListValues);
    // Clears in `properties` the texts the rule clears.
    void Apply(TQNSearchProperties &properties) const;
};
