/*
 * Runs the add, edit, remove, save and cancel steps of a data form on the template control's
 * dataset, its details and their transaction. The enabled state of the Save action doubles as the
 * flag that an edit is under way: Add() and Edit() switch it on, a completed Save() or Cancel()
 * switches it off, and the other actions are enabled from it. Changes are posted first and
 * committed together, so a failure or a cancel can still roll them back.
 */
#include "qn/appframe/StandardFormRules.h"

#include "platform/Exception.h"
#include "platform/data/DataSet.h"
#include "platform/data/FbTransaction.h"
#include "platform/ui/Bar.h"
#include "qn/appframe/QNTemplateControl.h"
#include "qn/appframe/ScreenContext.h"

#include <QAction>

#include <algorithm>

using namespace QNMessageDlg;

namespace {

// Values of m_lastAction; Cancel() compares it with the first to tell an abandoned add from an
// edit.
const QString added = QStringLiteral("Incluir");
const QString edited = QStringLiteral("Alterar");
const QString removed = QStringLiteral("Excluir");

// Open, with at least one stored row (a record being inserted aside).
bool hasRows(DataSet *dataSet)
{
    return dataSet && !dataSet->isEmpty() && dataSet->fetchedRowCount() > 0;
}

bool isOnToolBar(const QAction &action)
{
    const QList<QObject *> places = action.associatedObjects();
    return std::any_of(places.cbegin(), places.cend(), [](QObject *place) { return qobject_cast<ui::Bar *>(place); });
}

// Moves to the record and runs the after-scroll listeners once, also when
// the dataset is there already.
void scrollTo(DataSet &dataSet, int recNo)
{
    if (dataSet.recNo() == recNo)
        emit dataSet.afterScroll(&dataSet);
    else
        dataSet.setRecNo(recNo);
}

} // namespace

TQNStandardFormRules::TQNStandardFormRules(TQNTemplateControl &control, const TQNStandardFormActions &actions)
    : m_control(control)
    , m_actions(actions)
{
}

bool TQNStandardFormRules::Saving() const
{
    return m_actions.actSave.isEnabled();
}

bool TQNStandardFormRules::EditPending() const
{
    const DataSet *data = m_control.DataSet();
    const QList<DataSet *> details = m_control.Details();
    // Saving() counts by itself, because after a failed commit the records may be posted and no
    // longer in edit.
    return Saving() || (data && data->isEditing())
        || std::any_of(details.cbegin(), details.cend(), [](const DataSet *detail) { return detail->isEditing(); });
}

void TQNStandardFormRules::EnableActions()
{
    // For example, browsing an empty dataset leaves Add and Close enabled, and Edit, Remove and
    // Print disabled.
    const bool browsing = !Saving();
    const bool browsingRows = browsing && hasRows(m_control.DataSet());
    m_actions.actAdd.setEnabled(browsing);
    m_actions.actEdit.setEnabled(browsingRows);
    m_actions.actRemove.setEnabled(browsingRows);
    m_actions.actClose.setEnabled(browsing);
    m_actions.actPrint.setEnabled(browsingRows && isOnToolBar(m_actions.actPrint));
}

void TQNStandardFormRules::Add()
{
    DataSet &data = dataSet();
    // Read before append(), which leaves the current record; 0 tells Cancel() that there is no
    // record to go back to.
    m_previousRecord = data.isEmpty() ? 0 : data.recNo();
    data.append();
    // Switched before the form's rules run, since they may read Saving(). An append() that throws
    // gets to neither, and the form stays in browsing.
    setSaving(true);
    m_control.EnableActions();
    m_lastAction = added;
}

void TQNStandardFormRules::Edit()
{
    DataSet &data = dataSet();
    if (!data.isEditing()) {
        data.edit();
        setSaving(true);
        m_control.EnableActions();
    }
    m_lastAction = edited;
}

void TQNStandardFormRules::Remove()
{
    DataSet &data = dataSet();
    if (data.isEditing() || !confirmed(QStringLiteral("Excluir os Dados ?"), mbNo))
        return;
    // A refused delete and a failed commit take the same way back, and m_lastAction keeps its
    // earlier value.
    try {
        data.deleteRecord();
        commitRetaining();
    } catch (const Exception &error) {
        show(error, mtWarning);
        // Nothing of the removal stays: a deleted row comes back.
        rollbackRetaining();
        data.refresh();
        return;
    }
    m_control.EnableActions();
    m_lastAction = removed;
}

void TQNStandardFormRules::Save()
{
    if (m_showSaveMessage && !confirmed(QStringLiteral("Gravar os Dados ?"), mbYes))
        return;
    DataSet &data = dataSet();
    try {
        // Details first: their pending rows already carry the master's keys.
        // Nothing is committed until all are stored; on a failure the form
        // stays in edit with everything stored so far still pending.
        for (DataSet *detail : m_control.Details()) {
            if (detail->isEditing()) {
                detail->post();
                if (detail->isEditing())
                    return; // a postError callback kept the record in edit
            }
        }
        // Not in edit when an earlier Save() posted the record and then failed to commit; the
        // retry goes straight to the commit.
        if (data.isEditing()) {
            data.post();
            if (data.isEditing())
                return;
        }
        commitRetaining();
    } catch (const Exception &error) {
        show(error, mtError);
        return;
    }
    setSaving(false);
    m_control.EnableActions();
    // Reached after a successful commit only, so a form that switched the question off is not
    // asked when it retries a failed save.
    m_showSaveMessage = true;
}

void TQNStandardFormRules::Cancel()
{
    if (!confirmed(QStringLiteral("Cancelar as alterações ?"), mbNo))
        return;
    DataSet &data = dataSet();
    const QList<DataSet *> details = m_control.Details();
    for (DataSet *detail : details) {
        if (detail->isEditing())
            detail->cancel();
    }
    // Pending records are dropped before the rollback, and rows are read again after it, so that
    // the refresh shows what the database still holds.
    data.cancel();
    rollbackRetaining();
    // Detail rows posted and now rolled back leave the detail's rows.
    for (DataSet *detail : details) {
        if (detail->isActive())
            detail->refresh();
    }
    // After an edit the row is re-read and afterScroll is sent by hand, so its listeners see the
    // restored values. After an add begun on record 7 the form returns to record 7; one begun on
    // an empty dataset has 0 remembered and does not move.
    if (m_lastAction != added) {
        data.refresh();
        emit data.afterScroll(&data);
    } else if (!data.isEmpty() && m_previousRecord > 0) {
        scrollTo(data, m_previousRecord);
    }
    // The scroll listeners above ran with Save still enabled, so the rules run once more after it
    // is switched off.
    setSaving(false);
    m_control.EnableActions();
}

bool TQNStandardFormRules::CloseQuery(const std::function<void()> &cancelHandler)
{
    if (!EditPending())
        return true;
    if (!confirmed(QStringLiteral("Deseja cancelar as alterações ?"), mbNo))
        return false;
    cancelHandler();
    // Checked again because the handler may leave the edit standing, as Cancel() does when its own
    // question is answered No; the form then stays open.
    return !EditPending();
}

DataSet &TQNStandardFormRules::dataSet() const
{
    if (DataSet *data = m_control.DataSet())
        return *data;
    throw Exception(QStringLiteral("Componente Fonte de Dados(DataSource.DataSet) não foi definido !"));
}

void TQNStandardFormRules::setSaving(bool saving)
{
    m_actions.actSave.setEnabled(saving);
    m_actions.actCancel.setEnabled(saving);
}

void TQNStandardFormRules::commitRetaining()
{
    // A dataset kept in memory has no transaction, and its posted changes stand without a commit.
    if (FbTransaction *transaction = m_control.Transaction())
        transaction->commitRetaining();
}

void TQNStandardFormRules::rollbackRetaining()
{
    if (FbTransaction *transaction = m_control.Transaction())
        transaction->rollbackRetaining();
}

bool TQNStandardFormRules::confirmed(const QString &question, TMsgDlgBtn defaultButton) const
{
    if (m_context)
        return m_context->Confirm(question, defaultButton);
    // Any result other than Yes counts as a refusal.
    return MensagemDlg(question, mtConfirmation, mbYes | mbNo, 0, defaultButton) == mrYes;
}

// The message box words the error: an engine error by its kind, never with its statement.
void TQNStandardFormRules::show(const Exception &error, TMsgDlgType kind) const
{
    if (m_context)
        m_context->ShowError(error, kind);
    else
        MensagemDlg(error, kind, mbOK, 0, mbOK);
}
