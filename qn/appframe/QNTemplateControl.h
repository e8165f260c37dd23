#pragma once

#include "platform/data/DataSource.h"

#include <QActionGroup>
#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>

class FbTransaction;

using TOnEnableActions = std::function<void(QObject *Sender)>;

// Binds a data form to the data source it edits and to its action list.
// Configure() checks both and hooks the dataset's after-open, after-close
// and after-scroll events, each of which then runs EnableActions(), the
// form's enabling rules (OnEnableActions). Referenced components are not
// owned; a reference is cleared when its component is destroyed.
class TQNTemplateControl : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool OpenDataSetOnShowForm READ OpenDataSetOnShowForm WRITE setOpenDataSetOnShowForm)
    Q_PROPERTY(bool AllowRunSqlWithoutFilter READ AllowRunSqlWithoutFilter WRITE setAllowRunSqlWithoutFilter)
    Q_PROPERTY(bool DisableFormIfEmptyDataset READ DisableFormIfEmptyDataset WRITE setDisableFormIfEmptyDataset)
    Q_PROPERTY(bool ShowToolbarForEdition READ ShowToolbarForEdition WRITE setShowToolbarForEdition)
    Q_PROPERTY(bool ShowToolbarForPrinting READ ShowToolbarForPrinting WRITE setShowToolbarForPrinting)
    Q_PROPERTY(bool ShowToolbarForSave READ ShowToolbarForSave WRITE setShowToolbarForSave)
    Q_PROPERTY(::DataSource *DataSource READ DataSource WRITE setDataSource)
    Q_PROPERTY(FbTransaction *Transaction READ Transaction WRITE setTransaction)
    Q_PROPERTY(QActionGroup *ActionList READ ActionList WRITE setActionList)
    Q_PROPERTY(QWidget *SetFocusTabOnShowForm READ SetFocusTabOnShowForm WRITE setSetFocusTabOnShowForm)
    Q_PROPERTY(QWidget *SetFocusOnAppend READ SetFocusOnAppend WRITE setSetFocusOnAppend)
    Q_PROPERTY(QWidget *SetFocusOnEdit READ SetFocusOnEdit WRITE setSetFocusOnEdit)
    Q_PROPERTY(QWidget *SetFocusOnError READ SetFocusOnError WRITE setSetFocusOnError)
    Q_MOC_INCLUDE("platform/data/FbTransaction.h")

public:
    explicit TQNTemplateControl(QObject *owner = nullptr);

    // The data source whose dataset the form edits. Destroying it unhooks
    // its dataset.
    ::DataSource *DataSource() const { return m_dataSource; }
    void setDataSource(::DataSource *source);
    // Its dataset; null without one.
    ::DataSet *DataSet() const;

    // The database transaction the dataset stores its changes in: the one
    // set here, else a query dataset's own; null for a dataset kept in
    // memory. Save and remove commit it and cancel rolls it back, keeping
    // its context. A transaction set here must outlive its use.
    FbTransaction *Transaction() const;
    void setTransaction(FbTransaction *transaction) { m_transaction = transaction; }

    // Detail datasets edited with the form's dataset (the master): opened
    // and closed with it, counted in the edit-pending and close checks,
    // posted before Save commits, cancelled and rolled back with it, in the
    // same transaction (a query detail in another one is refused). A detail
    // without a master source follows DataSource(); set its masterFields.
    // A record inserted into a detail takes the master's link values (see
    // DataSet::setMasterSource). Raises Exception without a dataset.
    void addDetail(::DataSet *detail);
    void removeDetail(::DataSet *detail);
    QList<::DataSet *> Details() const;

    QActionGroup *ActionList() const { return m_actionList; }
    void setActionList(QActionGroup *actionList) { m_actionList = actionList; }

    // The form's enabling rules (OnEnableActions), run by EnableActions()
    // with this control as the sender.
    void setOnEnableActions(TOnEnableActions handler) { m_onEnableActions = std::move(handler); }

    // Stored references for the forms.
    QWidget *SetFocusTabOnShowForm() const { return m_focusTabOnShowForm; }
    void setSetFocusTabOnShowForm(QWidget *tab) { m_focusTabOnShowForm = tab; }
    QWidget *SetFocusOnAppend() const { return m_focusOnAppend; }
    void setSetFocusOnAppend(QWidget *control) { m_focusOnAppend = control; }
    QWidget *SetFocusOnEdit() const { return m_focusOnEdit; }
    void setSetFocusOnEdit(QWidget *control) { m_focusOnEdit = control; }
    QWidget *SetFocusOnError() const { return m_focusOnError; }
    void setSetFocusOnError(QWidget *control) { m_focusOnError = control; }

    // Open the dataset again at the end of Configure(). On by default.
    bool OpenDataSetOnShowForm() const { return m_openDataSetOnShowForm; }
    void setOpenDataSetOnShowForm(bool open) { m_openDataSetOnShowForm = open; }
    // Forms may run their query without a filter. Off by default.
    bool AllowRunSqlWithoutFilter() const { return m_allowRunSqlWithoutFilter; }
    void setAllowRunSqlWithoutFilter(bool allow) { m_allowRunSqlWithoutFilter = allow; }
    // Stored only. On by default.
    bool DisableFormIfEmptyDataset() const { return m_disableFormIfEmptyDataset; }
    void setDisableFormIfEmptyDataset(bool disable) { m_disableFormIfEmptyDataset = disable; }
    // The form shows its edition and save toolbars when activated. On by
    // default.
    bool ShowToolbarForEdition() const { return m_showToolbarForEdition; }
    void setShowToolbarForEdition(bool show) { m_showToolbarForEdition = show; }
    // Stored only. On by default.
    bool ShowToolbarForPrinting() const { return m_showToolbarForPrinting; }
    void setShowToolbarForPrinting(bool show) { m_showToolbarForPrinting = show; }
    bool ShowToolbarForSave() const { return m_showToolbarForSave; }
    void setShowToolbarForSave(bool show) { m_showToolbarForSave = show; }

    // Checks the action list, the data source and its dataset (showing an
    // error box and answering false for the first one missing), hooks the
    // dataset's events, closes the dataset and opens it again when
    // OpenDataSetOnShowForm is set. Errors of opening go on to the caller.
    bool Configure();
    // Runs OnEnableActions when set.
    void EnableActions();

private:
    void hook(::DataSet &dataSet);
    void unhook();

    struct Detail
    {
        QPointer<::DataSet> dataSet;
        QList<QMetaObject::Connection> hooks;
    };

    QPointer<::DataSource> m_dataSource;
    QList<Detail> m_details;
    TOnEnableActions m_onEnableActions;
    QMetaObject::Connection m_sourceDestroyed;
    QList<QMetaObject::Connection> m_dataSetHooks;
    FbTransaction *m_transaction = nullptr;
    QPointer<QActionGroup> m_actionList;
    QPointer<QWidget> m_focusTabOnShowForm;
    QPointer<QWidget> m_focusOnAppend;
    QPointer<QWidget> m_focusOnEdit;
    QPointer<QWidget> m_focusOnError;
    bool m_openDataSetOnShowForm = true;
    bool m_allowRunSqlWithoutFilter = false;
    bool m_disableFormIfEmptyDataset = true;
    bool m_showToolbarForEdition = true;
    bool m_showToolbarForPrinting = true;
    bool m_showToolbarForSave = true;
};
