#pragma once

#include <QList>
#include <QString>
#include <QVariantMap>

class DataSet;
class FbTransaction;

// The change mask CAMPOS_ALTERADOS of the register rows (CLIENTE, ENDERECO,
// TELEFONE, ENDERECO_EMAIL, CONTATO): one "S" or "N" per tracked column, in a
// fixed order per table, telling the company server which columns were changed
// on this machine. A dataset posting such a row builds it through
// applyMaskOnSave, run by the rule EscritaSincronizada installs.
namespace CamposAlterados {

// How a tracked column is compared.
enum class TTipoCampo { Texto, Inteiro, DataHora, Valor };

struct TCampoRastreado
{
    QString nome;
    TTipoCampo tipo;
};

// The tracked columns of a table, in mask order (position 1 first); empty for
// a table without a mask. The server reads the mask by these positions.
const QList<TCampoRastreado> &CamposRastreados(const QString &tabela);

// The new mask of a row: "S" where the column changed between `antes` (the
// values when the edit began; empty for a new row) and `agora`, else the
// stored mask's flag at that position ("N" when missing). A column blank
// (null or empty) before and now is unchanged, whatever its kind; otherwise a
// null before value counts as changed, except for amounts, where null reads
// as 0. Always the table's full length.
QString buildMask(const QString &tabela, const QVariantMap &antes, const QVariantMap &agora,
                  const QVariant &armazenada);

// On a row being saved (dataset in edit or insert, before its post): builds
// the mask from the fields' old and current values and the stored mask (or
// the one the writer set in this edit), and stores it (at full length). The row waits to be sent (ID_SINCRONISMO -1)
// when a flag changes or when any column the synchronisation sends changed,
// one without a place in the mask or flagged already included. Columns the
// dataset lacks count as unchanged. True when the row became pending.
bool applyMaskOnSave(DataSet &dataSet, const QString &tabela);

// "Cancelar alterações não enviadas" of a customer: the customer and its
// addresses that came from the server get ID_SINCRONISMO 0 and a null mask;
// rows created here (negative keys) stay pending, and phones, e-mails and
// contacts are not touched. The two tables' load dates are cleared, so the
// next receive replaces the values the cancel leaves on the rows with the
// company's (rows waiting to be sent stay). Commits keeping the transaction's
// context; on a failure rolls back to where it started and raises.
void CancelarAlteracoes(FbTransaction &transacao, qint64 idPessoa);

} // namespace CamposAlterados
