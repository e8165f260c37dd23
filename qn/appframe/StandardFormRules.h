#pragma once

#include "qn/messagebox/QNMessageDlg.h"

#include <QString>

#include <functional>

class DataSet;
class Exception;
class QAction;
class TQNTemplateControl;
class TScreenContext;

// The seven actions of a standard data form (not owned).
struct TQNStandardFormActions
{
    QAction &actAdd;
    QAction &actEdit;
    QAction &actRemove;
    QAction &actSave;
    QAction &actCancel;
    QAction &actClose;
    QAction &actPrint;
};

// The rules of a standard data form over the dataset of its template
// control: what is enabled when, the add, edit, remove, save and cancel
// steps with their questions (through QNMessageDlg), and whether the form
// may close. A record is being saved while Save is enabled; Add, Edit and
// Cancel switch Save and Cancel, EnableActions() the others. The steps
// raise an Exception when the control has no dataset.
class TQNStandardFormRules
{
public:
    TQNStandardFormRules(TQNTemplateControl &control, const TQNStandardFormActions &actions);

    // Save is enabled.
    bool Saving() const;
    // Saving, or the dataset still in edit or insert: the form's edit is not
    // over (the editing lock and closing wait for it).
    bool EditPending() const;

    // Add and Close while not saving; Edit and Remove also need rows; Print
    // also needs its action on a toolbar.
    void EnableActions();

    // Remembers the current record number (0 when empty) and appends.
    void Add();
    // Puts the dataset in edit unless it is editing or inserting.
    void Edit();
    // Asks, deletes and commits; nothing while editing or inserting. An
    // error is shown as a warning and nothing stays removed.
    void Remove();
    // Asks when ShowSaveMessage is set, posts and commits. An error is shown
    // and the record stays in edit.
    void Save();
    // Asks, cancels and rolls back; goes back to the record the dataset was
    // on before an add, or re-reads it after an edit.
    void Cancel();
    // Whether the form may close: with its edit pending, asks; on Yes runs
    // cancelHandler (the form's cancel), and answers whether the edit is over.
    bool CloseQuery(const std::function<void()> &cancelHandler);

    // Questions and errors go through the context's message service when
    // set (not owned), else through the message box.
    void setContext(const TScreenContext *context) { m_context = context; }

    // The record number remembered by Add.
    int previousRecord() const { return m_previousRecord; }
    // Ask before saving; set again after every save.
    bool ShowSaveMessage() const { return m_showSaveMessage; }
    void setShowSaveMessage(bool show) { m_showSaveMessage = show; }
    // "Incluir", "Alterar" or "Excluir" after add, edit and remove.
    const QString &LasTQNAction() const { return m_lastAction; }

private:
    DataSet &dataSet() const;
    void setSaving(bool saving);
    void commitRetaining();
    void rollbackRetaining();
    bool confirmed(const QString &question, QNMessageDlg::TMsgDlgBtn defaultButton) const;
    void show(const Exception &error, QNMessageDlg::TMsgDlgType kind) const;

    TQNTemplateControl &m_control;
    const TQNStandardFormActions m_actions;
    const TScreenContext *m_context = nullptr;
    int m_previousRecord = 0;
    bool m_showSaveMessage = true;
    QString m_lastAction;
};
