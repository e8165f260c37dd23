#pragma once

#include "platform/data/QueryDataSet.h"
#include "qn/controls/edits/QNSearchHooks.h"
#include "qn/search/runtime/QNSearchDialogTypes.h"

#include <QPointer>
#include <QStringList>

#include <functional>

class DataSet;
class Field;

// A data search: an SQL text with variables, its result fields and the
// fields its filter panel offers. It runs through its data component and
// its view form, and is stored as component text ("object SearchDlg12:
// TQNSearchDialogEX ... end").
class TQNSearchDialogEX : public TQNSearchDialog
{
    Q_OBJECT
    Q_PROPERTY(TFieldsFilterSearchSQL FieldsFilterSearchSQL READ fieldsFilterSearchSQL WRITE setFieldsFilterSearchSQL)
    Q_PROPERTY(TFieldsSearchSQL FieldsSearchSQL READ fieldsSearchSQL WRITE setFieldsSearchSQL)
    Q_PROPERTY(TParamsSearchSQL ParamsSearchSQL READ paramsSearchSQL WRITE setParamsSearchSQL)
    Q_PROPERTY(QStringList SQLSearch READ getSQLSearch WRITE setSQLSearch)

public:
    // The search view (ExecuteSearchView): runs the search in its form and
    // answers the value chosen; cancelled when the user left without one.
    using SearchView
        = std::function<void(TQNSearchDialogEX &search, bool &cancelled, bool replaceFieldsGrid, QString &value,
                             TFieldFilterEditorEditListFormat listFormat, const QString &fieldSelect)>;
    // The search editor, opened with its caption ("Propriedades da Consulta
    // -> " + SearchCaption); the search catalogue supplies it.
    using PropertiesEditor = std::function<void(TQNSearchDialogEX &search, const QString &caption)>;

    explicit TQNSearchDialogEX(QObject *parent = nullptr);
    ~TQNSearchDialogEX() override;

    TFieldsFilterSearchSQL &FieldsFilterSearchSQL() { return m_fieldsFilter; }
    const TFieldsFilterSearchSQL &fieldsFilterSearchSQL() const { return m_fieldsFilter; }
    void setFieldsFilterSearchSQL(const TFieldsFilterSearchSQL &fields) { m_fieldsFilter = fields; }
    TFieldsSearchSQL &FieldsSearchSQL() { return m_fields; }
    const TFieldsSearchSQL &fieldsSearchSQL() const { return m_fields; }
    void setFieldsSearchSQL(const TFieldsSearchSQL &fields) { m_fields = fields; }
    TParamsSearchSQL &ParamsSearchSQL() { return m_params; }
    const TParamsSearchSQL &paramsSearchSQL() const { return m_params; }
    void setParamsSearchSQL(const TParamsSearchSQL &params) { m_params = params; }
    QStringList &SQLSearch() { return m_sqlSearch; }
    const TOnReplaceVarSystem &onReplaceVarSystem() const { return m_onReplaceVarSystem; }
    void setOnReplaceVarSystem(TOnReplaceVarSystem handler) { m_onReplaceVarSystem = std::move(handler); }

    // The dataset that runs the search (made by the data component, owned by
    // the search) and the command text as last opened.
    QueryDataSet *DatasetSearch() const { return m_datasetSearch; }
    QPointer<QueryDataSet> &DatasetSearchRef() { return m_datasetSearch; }
    QStringList &SQLOpen() { return m_sqlOpen; }

    static void setSearchView(SearchView view);
    static void setPropertiesEditor(PropertiesEditor editor);

    void Clear() override;
    void CreateDatasetSearch();
    // The object name; the dataset follows as "DatasetSearch_" + name.
    void SetName(const QString &name);
    bool ExecuteSearchDialog(QString &value, bool replaceFieldsGrid, const QString &fieldSelect,
                             TFieldFilterEditorEditListFormat listFormat) override;
    void EditPropertiesSearchDialog();
    bool OpenSearchSQL(bool viewSQL);
    void ShowSQL();
    QString GetSQLDataSetSearch();
    void SetSQLDataSetSearch(const QString &newSQL);
    const QStringList &getSQLSearch() const { return m_sqlSearch; }
    void setSQLSearch(const QStringList &lines) { m_sqlSearch = lines; }
    // By name without regard to case; null when none.
    TFieldSearchSQL *FindFieldSearchSQL(const QString &fieldSearchName);
    // Every definition named paramName (after one leading ":", exactly)
    // takes the value as text.
    void SetValueParamSearch(const QString &paramName, const QVariant &paramValue);
    // The variables table of the search editor (VARNAME, VARTYPE, VARVALUE).
    void ReadParamsSearchSQL(DataSet &tableSQL);
    void WriteParamsSearchSQL(DataSet &tableSQL);

    QString SaveSearchToStr();
    // Clears the search, then reads the text (when there is one): the search
    // takes the name the text carries; what the text does not set is kept.
    void LoadSearchFromStr(const QString &value);
    void SaveSearchToBlobField(Field &fieldB);
    void LoadSearchFromBlobField(const Field &fieldB);

    // The edits' button handler: OnBeforeExecuteSearch, the search, then
    // OnProcessSelectData, and unless that is done the value into the edit.
    void EventoOnClickSearchData(QObject *sender) override;

    // The published properties, in their stored order.
    static const ComponentClass &StoredClass();

private:
    void readText(const QString &value);

    TFieldsFilterSearchSQL m_fieldsFilter;
    TFieldsSearchSQL m_fields;
    TParamsSearchSQL m_params;
    QStringList m_sqlSearch;
    TOnReplaceVarSystem m_onReplaceVarSystem;
    QPointer<QueryDataSet> m_datasetSearch;
    QStringList m_sqlOpen;
};
