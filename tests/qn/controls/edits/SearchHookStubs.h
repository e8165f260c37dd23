/*
 * Lets a test watch what a control asks of its helpers. The spy counts load and edit requests from
 * zero and touches no widget, while the searches do nothing: the dialog returns false and leaves
 * the caller's text as it was.
 */
#pragma once

// Search hooks that record what a control asked of them.

#include "qn/controls/edits/QNSearchHooks.h"

class StoreSpy : public TQNStoreEditsCfg
{
public:
    int loads = 0;
    int edits = 0;
    void LoadPropertiesComponent(QWidget *) override { ++loads; }
    void EditPropertiesComponent(QWidget *) override { ++edits; }
};

class SearchStub : public TQNSearchDialog
{
public:
    bool ExecuteSearchDialog(QString &, bool, const QString &, TFieldFilterEditorEditListFormat) override
    {
        return false;
    }
    void EventoOnClickSearchData(QObject *) override { }
};

class ListValuesStub : public TQNSearchListValuesDialog
{
public:
    void EventoOnClickSearchListValues(QObject *) override { }
};
