/*
 * Reads and writes one RPCONFIGEDICAO row per system, form and control name inside a transaction
 * that the caller supplies. Both directions return false until that transaction is set. Reading
 * turns nulls and out-of-range enum numbers into defaults before the caller sees them, while
 * saving writes the values as given, under a savepoint. An Exception raised during a save is shown
 * to the user and becomes false; during a read it reaches the caller.
 */
#include "qn/search/designer/QNStoreEditsCfgDataDB.h"

#include "platform/Exception.h"
#include "platform/data/FbStatement.h"
#include "platform/data/FbTransaction.h"
#include "platform/data/Savepoint.h"
#include "qn/messagebox/QNMessageDlg.h"

using namespace QNMessageDlg;

namespace {

const QString SavepointConfigEdicao = QStringLiteral("QN_CONFIG_EDICAO");

// Turns a stored number into an enum value; null or anything outside 0 to `last` gives `fallback`.
// With `last` at 4, a stored 4 is kept, while 5 or -1 gives the fallback. `last` must be the
// highest value of the enum, or valid rows would be read as the fallback.
template<typename Enum>
Enum ordinal(const FbStatement &row, int column, int last, Enum fallback)
{
    if (row.isNull(column))
        return fallback;
    const qint64 value = row.getInt64(column);
    return value >= 0 && value <= last ? Enum(value) : fallback;
}

QString text(const FbStatement &row, int column)
{
    return row.isNull(column) ? QString() : row.getString(column);
}

} // namespace

TQNStoreEditsCfgDataDB::TQNStoreEditsCfgDataDB(QObject *owner)
    : QObject(owner)
{
}

bool TQNStoreEditsCfgDataDB::GetPropertiesComponent(const QString &SystemName, const QString &FormName,
                                                    const QString &CompName, TQNSearchProperties &properties)
{
    if (!m_transaction)
        return false;
    FbStatement row(*m_transaction,
                    QStringLiteral("SELECT TIPO_EDITOR, TIPO_EDICAO, FORMATO_LISTA, NOMEFORM_SISTEMA, "
                                   "NOMECONSULTA_DADOS, NOMELISTA_VALORES, CAMPO_SELECAO, ID_CONSULTA, PARAMETROS "
                                   "FROM RPCONFIGEDICAO WHERE SISTEMA = :SISTEMA AND FORMULARIO = :FORM AND "
                                   "COMPONENTE = :COMP"));
    row.setString(u"SISTEMA", SystemName);
    row.setString(u"FORM", FormName);
    row.setString(u"COMP", CompName);
    row.open();
    if (!row.fetch())
        return false;
    // Filled apart and assigned at the end, so `properties` keeps its values when a column read
    // throws. The column numbers follow the order of the SELECT list, so both must change
    // together.
    TQNSearchProperties read;
    read.FieldTypeEditor = ordinal(row, 0, tfeFormSearchListValuesSimple, tfeSimple);
    read.FieldEditType = ordinal(row, 1, tftSelectField, tftEditField);
    // The fallback here is the last value, not the first: a missing format counts as alphanumeric.
    read.FieldEditListFormat = ordinal(row, 2, tffAlfaNumericList, tffAlfaNumericList);
    read.SearchSystemFormName = text(row, 3);
    read.SearchDataName = text(row, 4);
    read.SearchListValuesName = text(row, 5);
    read.SearchFieldSelect = text(row, 6);
    read.SearchID = row.isNull(7) ? 0 : int(row.getInt64(7));
    read.SearchParams = text(row, 8);
    properties = read;
    return true;
}

bool TQNStoreEditsCfgDataDB::SavePropertiesComponent(const QString &SystemName, const QString &FormName,
                                                     const QString &CompName, int FieldTypeEditor, int FieldEditType,
                                                     int FieldEditListFormat, const QString &SearchSystemFormName,
                                                     const QString &SearchDataName, const QString &SearchListValuesName,
                                                     const QString &SearchFieldSelect, int SearchID,
                                                     const QString &SearchParams)
{
    if (!m_transaction)
        return false;
    try {
        // Declared before the statement so that it is destroyed after it, and inside the try so
        // that its scope has ended before the handler shows the message.
        Savepoint ponto(*m_transaction, SavepointConfigEdicao);
        // MATCHING on the three key columns lets one statement serve both a first save and a later
        // one.
        FbStatement store(*m_transaction,
                          QStringLiteral("UPDATE OR INSERT INTO RPCONFIGEDICAO (SISTEMA, FORMULARIO, COMPONENTE, "
                                         "TIPO_EDITOR, TIPO_EDICAO, FORMATO_LISTA, NOMEFORM_SISTEMA, "
                                         "NOMECONSULTA_DADOS, NOMELISTA_VALORES, CAMPO_SELECAO, ID_CONSULTA, "
                                         "PARAMETROS) VALUES (:SISTEMA, :FORM, :COMP, :TIPO, :EDICAO, :FORMATO, "
                                         ":SISTEMAFORM, :DADOS, :LISTA, :CAMPO, :ID, :PARAMETROS) "
                                         "MATCHING (SISTEMA, FORMULARIO, COMPONENTE)"));
        store.setString(u"SISTEMA", SystemName);
        store.setString(u"FORM", FormName);
        store.setString(u"COMP", CompName);
        store.setInt64(u"TIPO", FieldTypeEditor);
        store.setInt64(u"EDICAO", FieldEditType);
        store.setInt64(u"FORMATO", FieldEditListFormat);
        store.setString(u"SISTEMAFORM", SearchSystemFormName);
        store.setString(u"DADOS", SearchDataName);
        store.setString(u"LISTA", SearchListValuesName);
        store.setString(u"CAMPO", SearchFieldSelect);
        store.setInt64(u"ID", SearchID);
        store.setString(u"PARAMETROS", SearchParams);
        store.execute();
        ponto.commitRetaining();
        return true;
    } catch (const Exception &e) {
        MensagemDlg(e, mtError, mbOK, 0, mbOK);
        return false;
    }
}
