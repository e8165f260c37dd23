/*
 * Keeps field captions in the table RPDICFIELDS and moves them between that table and the fields
 * of other datasets. The object is itself the dataset of dictionary rows: ReadFields appends to it
 * and EditFieldsLabel shows it in a dialog. What the table already holds is asked through
 * storedLabels, a separate statement in the same transaction. Commit and RollBack leave the ending
 * of that transaction to the host's handler.
 */
#include "qn/search/runtime/QNStoreFieldsLabelCDS.h"

#include "platform/data/FbStatement.h"
#include "platform/data/FbTransaction.h"
#include "qn/messagebox/QNMessageDlg.h"
#include "qn/search/runtime/QNStoreFieldsLabelEdit.h"

using namespace Qt::StringLiterals;

namespace {

void showMessage(const QString &text, QNMessageDlg::TMsgDlgType kind)
{
    QNMessageDlg::MensagemDlg(text, kind, QNMessageDlg::mbOK, 0, QNMessageDlg::mbOK);
}

void showError(const Exception &error, QNMessageDlg::TMsgDlgType kind)
{
    QNMessageDlg::MensagemDlg(error, kind, QNMessageDlg::mbOK, 0, QNMessageDlg::mbOK);
}

} // namespace

TQNStoreFieldsLabelCDS::TQNStoreFieldsLabelCDS(QObject *parent)
    : QueryDataSet(parent)
{
}

void TQNStoreFieldsLabelCDS::Commit()
{
    if (!m_onEndTransaction) {
        showMessage(u"Evento para Finalizar Transação não foi preenchido !"_s, QNMessageDlg::mtError);
        return;
    }
    m_onEndTransaction(true, this);
}

void TQNStoreFieldsLabelCDS::RollBack()
{
    if (!m_onEndTransaction) {
        showMessage(u"Evento para Finalizar Transação não foi preenchido !"_s, QNMessageDlg::mtError);
        return;
    }
    m_onEndTransaction(false, this);
}

bool TQNStoreFieldsLabelCDS::StartTransaction()
{
    if (!m_onStartTransaction) {
        showMessage(u"Evento para Iniciar Transação não foi preenchido !"_s, QNMessageDlg::mtError);
        return false;
    }
    // The handler answers through this reference, so a handler that leaves it alone counts as not
    // started.
    bool started = false;
    m_onStartTransaction(this, started);
    return started;
}

bool TQNStoreFieldsLabelCDS::OpenDataSet(QueryDataSet &tableSQL, const QString &searchText, bool notModified)
{
    // Closed before its SQL is replaced; EditFieldsLabel and the dialog pass this very object as
    // tableSQL.
    tableSQL.close();
    // A dataset with a transaction of its own keeps it; only one without borrows the dictionary's.
    if (!tableSQL.transaction())
        tableSQL.setTransaction(transaction());
    // "CLI" with notModified gives WHERE FIELDNAME STARTING WITH :SEARCHTEXT AND FIELDNAME =
    // DISPLAYLABEL; an empty text without notModified gives no WHERE, hence every row.
    QStringList conditions;
    if (!searchText.isEmpty())
        conditions << u"FIELDNAME STARTING WITH :SEARCHTEXT"_s;
    if (notModified)
        conditions << u"FIELDNAME = DISPLAYLABEL"_s;
    QString sql = u"SELECT * FROM RPDICFIELDS"_s;
    if (!conditions.isEmpty())
        sql += u" WHERE "_s + conditions.join(u" AND "_s);
    sql += u" ORDER BY FIELDNAME"_s;
    tableSQL.setSql(sql);
    // The parameter is in the SQL only when the search condition was added, so both places must
    // keep the same test.
    if (!searchText.isEmpty())
        tableSQL.paramByName(u"SEARCHTEXT").setValue(searchText);
    tableSQL.open();
    // Updates go to the table by its key.
    tableSQL.setUpdateTable(u"RPDICFIELDS"_s);
    tableSQL.setKeyFields(u"FIELDNAME"_s);
    return false;
}

QHash<QString, QVariant> TQNStoreFieldsLabelCDS::storedLabels()
{
    FbTransaction *work = transaction();
    if (!work)
        throw Exception(u"O dicionário de rótulos não tem transação."_s);
    // Captions stay variants instead of text so that ApplyLabels can tell a null one from a stored
    // text.
    QHash<QString, QVariant> labels;
    FbStatement statement(*work, u"SELECT FIELDNAME, DISPLAYLABEL FROM RPDICFIELDS"_s);
    statement.open();
    while (statement.fetch())
        labels.insert(statement.value(0).toString(), statement.value(1));
    return labels;
}

int TQNStoreFieldsLabelCDS::ReadFields(const QList<DataSet *> &dataSets)
{
    int added = 0;
    try {
        QHash<QString, QVariant> labels = storedLabels();
        // Rows are appended to this dataset, so it has to be open; when the dialog calls, it
        // normally is, and its current search stays.
        if (!isActive())
            OpenDataSet(*this, QString(), false);
        for (DataSet *dataSet : dataSets) {
            if (!dataSet)
                continue;
            for (const Field *field : dataSet->fields()) {
                if (field->fieldKind() != FieldKind::Data || labels.contains(field->fieldName()))
                    continue;
                append();
                fieldByName(u"FIELDNAME").setAsString(field->fieldName());
                fieldByName(u"DISPLAYLABEL").setAsString(field->displayLabel());
                post();
                // Noted at once because two datasets may share a field name: with CODIGO in both,
                // the first one's caption is stored and the second field is skipped.
                labels.insert(field->fieldName(), field->displayLabel());
                Commit();
                ++added;
            }
        }
    } catch (const Exception &error) {
        // A failure between append and post leaves a half-filled row, which is dropped before the
        // transaction is rolled back. Rows committed in earlier rounds are still counted in the
        // answer.
        if (isEditing())
            cancel();
        RollBack();
        showError(error, QNMessageDlg::mtInformation);
        return added;
    }
    if (added > 0)
        showMessage(QString::number(added) + u" Campos alterados !"_s, QNMessageDlg::mtInformation);
    return added;
}

int TQNStoreFieldsLabelCDS::ApplyLabels(const QList<DataSet *> &dataSets)
{
    const QHash<QString, QVariant> labels = storedLabels();
    int changed = 0;
    for (DataSet *dataSet : dataSets) {
        if (!dataSet)
            continue;
        for (Field *field : dataSet->fields()) {
            const auto found = labels.constFind(field->fieldName());
            if (found == labels.constEnd())
                continue;
            const QString label = found->isNull() ? u" "_s : found->toString();
            field->setDisplayLabel(label);
            // Counts each field that found a row, even when its label was already the same.
            ++changed;
        }
    }
    if (changed > 0)
        showMessage(QString::number(changed) + u" Campos alterados !"_s, QNMessageDlg::mtInformation);
    return changed;
}

void TQNStoreFieldsLabelCDS::EditFieldsLabel(const QList<DataSet *> &dataSets)
{
    if (dataSets.isEmpty()) {
        showMessage(u"Não foram informado(s) o(s) DataSet(s) para Ler/Gravar os Campos !"_s,
                    QNMessageDlg::mtInformation);
        return;
    }
    try {
        // A failure here goes straight to the message and no dialog opens. Once built, the form
        // runs the query again with its own search text and check box.
        OpenDataSet(*this, QString(), true);
        TFQNStoreFieldsLabelEdit form(*this, dataSets);
        form.exec();
    } catch (const Exception &error) {
        showError(error, QNMessageDlg::mtError);
    }
    // Reached after the dialog and after an error alike, so the dictionary does not stay open.
    close();
}
