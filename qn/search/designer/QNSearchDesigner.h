#pragma once

#include "qn/controls/edits/QNSearchProperties.h"
#include "qn/search/designer/QNSearchDesignerData.h"
#include "qn/search/designer/QNSearchDialogFactory.h"
#include "qn/search/filter/QNSearchDesignerIntf.h"

#include <QPointer>
#include <QStringList>

#include <functional>
#include <memory>

class DataSet;
class QDialog;
class TQNSearchDialogData;
class TQNcxGridDBTableView;

// The front of the catalogue of stored searches: the lists of searches of
// each kind and a search's fields for the filter panel and the stored edit
// configuration, adding a search with its object and fields, running a
// stored search by its ID (system form, data search or list of values), the
// edits' search-button handlers and the catalogue editor. Every read and
// write goes through the catalogue (SearchDesignerData).
class TQNSearchDesignerEX : public TQNSearchDesigner
{
    Q_OBJECT
    // Read by the search view, which knows the designer only as an object.
    Q_PROPERTY(QObject *FilterData READ filterData WRITE setFilterData)
    Q_PROPERTY(QString UserName READ userName WRITE setUserName)
    Q_PROPERTY(TQNSearchDialogData *SearchDialogData READ SearchDialogData WRITE setSearchDialogData)
    Q_PROPERTY(TQNSearchDialogFactory *SearchDialogFactory READ SearchDialogFactory WRITE setSearchDialogFactory)
    Q_MOC_INCLUDE("qn/controls/edits/QNSearchHooks.h")
public:
    // Supplies the form of a system-form search: the form to show, its grid
    // and the dataset behind it, whether to show it, and, optionally, the
    // chosen values straight away.
    using TOnBeforeExecuteFormSystemEvent
        = std::function<void(QObject *sender, const QString &formName, QDialog *&formDef, TQNcxGridDBTableView *&grid,
                             DataSet *&table, bool &execute, const QString &searchParams, QString &listValues)>;
    using TOnBeforeExecuteSearchActionEvent = std::function<void(QObject *sender, TQNSearchDesignerActionType action,
                                                                 int id, const QString &userName, bool &allowAction)>;
    using TOnReplaceVarSystemEvent = std::function<void(QObject *sender, QString &varName, QVariant &varValue)>;

    explicit TQNSearchDesignerEX(QObject *owner = nullptr);
    ~TQNSearchDesignerEX() override;

    // The saved-filter store handed on to the search view's filter panel.
    QObject *filterData() const { return m_filterData; }
    void setFilterData(QObject *store) { m_filterData = store; }
    // The user the catalogue records as author and hands to every search run.
    const QString &userName() const { return m_userName; }
    void setUserName(const QString &name) { m_userName = name; }
    void setOnBeforeExecuteFormSystem(TOnBeforeExecuteFormSystemEvent handler)
    {
        m_onBeforeExecuteFormSystem = std::move(handler);
    }
    // Asked before each action of the catalogue editor; may refuse it.
    const TOnBeforeExecuteSearchActionEvent &onBeforeExecuteSearchAction() const
    {
        return m_onBeforeExecuteSearchAction;
    }
    void setOnBeforeExecuteSearchAction(TOnBeforeExecuteSearchActionEvent handler)
    {
        m_onBeforeExecuteSearchAction = std::move(handler);
    }
    // Handed to every data search the designer runs.
    const TOnReplaceVarSystemEvent &onReplaceVarSystem() const { return m_onReplaceVarSystem; }
    void setOnReplaceVarSystem(TOnReplaceVarSystemEvent handler) { m_onReplaceVarSystem = std::move(handler); }
    // Shows a system form modally; tests replace it.
    void setExecForm(std::function<int(QDialog &)> exec) { m_execForm = std::move(exec); }
    // Shows the catalogue editor (a new top-level window) in the program's
    // window area; without it the editor is shown as it is.
    void setShowEditor(std::function<void(QWidget &editor)> show) { m_showEditor = std::move(show); }

    // The catalogue; `implementer` is the object behind it: when it is
    // destroyed the designer forgets the catalogue.
    IQNSearchDesignerData *SearchDesignerData() const;
    void setSearchDesignerData(IQNSearchDesignerData *data, QObject *implementer);
    TQNSearchDialogData *SearchDialogData() const;
    void setSearchDialogData(TQNSearchDialogData *data);
    TQNSearchDialogFactory *SearchDialogFactory() const { return m_factory; }
    void setSearchDialogFactory(TQNSearchDialogFactory *factory) { m_factory = factory; }

    // Opens the catalogue editor ("Gerenciador de Consultas"), not modal.
    QWidget *Execute();

    // One line per search of the kind, in the catalogue's order (by name):
    // kind 0 "ID;form name;search name", kinds 1 and 2 "ID;name;description".
    void GetListSearchSystem(QStringList &list) const;
    void GetListSearchData(QStringList &list) const;
    void GetListSearchListValues(QStringList &list) const;
    // The search's field names.
    void GetListSearchFields(int IDSearch, QStringList &list) const;
    // The values of a stored list of values; `list` is left as it is when
    // the list has no stored text.
    void GetListSearchListValuesItems(int ListID, QStringList &list) const;

    // Runs a stored search: kind 0 (a form of the program), 1 (a data
    // search) or 2 (a list of values). True when a choice was made, left
    // in `value` as a list for an SQL condition.
    bool ExecuteSearchSystemDialog(int IDSearch, TFieldFilterEditorEditListFormat ListFormat,
                                   const QString &SearchParams, const QString &FieldSelect, QString &Value) override;
    bool ExecuteSearchDialog(int IDSearch, TFieldFilterEditorEditListFormat ListFormat, const QString &FieldSelect,
                             QString &Value) override;
    bool ExecuteListValuesDialog(int IDList, TFieldFilterEditorEditListFormat ListFormat, QString &Value) override;

    // The filter panel's view of the catalogue.
    QStringList GetListSearchSystem() const override;
    QStringList GetListSearchData() const override;
    QStringList GetListSearchListValues() const override;
    QStringList GetListSearchFields(int searchID, TFieldFilterEditorType kind) const override;
    QStringList GetListSearchListValuesItems(int searchID) const override;

    // Adds the search, its fields and, for kinds 1 and 2, its stored object
    // (the component text of the search or list, saved by the caller). The
    // new ID, or -1.
    int AddNewSearch(const QString &SearchName, const QString &SearchDescription, TQNSearchDesignerType SearchType,
                     const QString &UserName, const QString &FormName, const QString &objectText,
                     const QStringList &ListFields);
    // The same with the search or list component itself: it takes the
    // search's name, caption and new ID before it is stored.
    int AddNewSearch(const QString &SearchName, const QString &SearchDescription, TQNSearchDesignerType SearchType,
                     const QString &UserName, const QString &FormName, QObject *ObjSearch,
                     const QStringList &ListFields);
    // Makes the stored fields equal to ListFields (letter case ignored).
    bool UpdateFieldsSearch(int SearchID, const QStringList &ListFields);

    // The edits' search buttons (Sender: the edit) for system forms, data
    // searches and lists of values; the stored edit configuration attaches
    // them.
    void EventoOnClickBtnSearchSystem(QObject *Sender);
    void EventoOnClickBtnSearchData(QObject *Sender);
    void EventoOnClickBtnSearchListValues(QObject *Sender);

    // What a run of a stored search of `kind` needs: its object text (kinds
    // 1 and 2; empty answers false) and its entry. An entry of another kind
    // is refused with "Consulta N formato incorreto !".
    bool PrepareStoredRun(int id, TQNSearchDesignerType kind, QString &objectText, std::optional<TSearch> &entry) const;

    // The chosen texts as one value: alphanumeric values each in single
    // quotes (their own quotes doubled), numeric values bare with "," turned
    // into "."; joined by ",".
    static QString JoinListValues(const QStringList &texts, TFieldFilterEditorEditListFormat format);
    // The values a closed system form gives: FieldSelect's text of each
    // record ticked in the grid, in the order ticked, or of the current
    // record when none is; empty (with a warning) when the dataset has no
    // such field.
    static QString SystemFormValues(DataSet *table, TQNcxGridDBTableView *grid, const QString &FieldSelect,
                                    TFieldFilterEditorEditListFormat format);

private:
    void listOfKind(TQNSearchDesignerType kind, QStringList &list) const;
    // The run's component: one of `owner`'s children named so, or a new one.
    QObject *runComponentOwner() const;

    QPointer<QObject> m_filterData;
    QString m_userName;
    TOnBeforeExecuteFormSystemEvent m_onBeforeExecuteFormSystem;
    TOnBeforeExecuteSearchActionEvent m_onBeforeExecuteSearchAction;
    TOnReplaceVarSystemEvent m_onReplaceVarSystem;
    std::function<int(QDialog &)> m_execForm;
    std::function<void(QWidget &editor)> m_showEditor;
    IQNSearchDesignerData *m_data = nullptr;
    QPointer<QObject> m_dataObject;
    // The data component, dropped when it is destroyed.
    TQNSearchDialogData *m_searchDialogData = nullptr;
    QPointer<QObject> m_searchDialogDataObject;
    QPointer<TQNSearchDialogFactory> m_factory;
};
