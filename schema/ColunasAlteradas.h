#pragma once

#include <QString>
#include <QVariant>

class FbTransaction;

// The columns a change mask has no place for (an address's state
// registration, SUFRAMA number and date, status and coordinates; a
// customer's CNPJ, CPF, RG and sex; a contact's status; the links), changed
// on this machine in a row of the five masked tables: COLUNA_ALTERADA,
// local, never synchronised. The company keeps such a column's change that
// reached it first; the record lets the synchronisation tell a user whose
// saved change it did not keep. Each row keeps the value before the first
// change made here since the row was received, and the value of the last
// send the company confirmed.
namespace ColunasAlteradas {

// The key column of a masked table; empty for another table.
QString ColunaChave(const QString &tabela);
// Whether `coluna` of a masked table is one its mask has no place for: not
// the key, a tracked column, the marker or the mask.
bool SemPosicao(const QString &tabela, const QString &coluna);
// A value as recorded and compared: its text as a field gives it, null when
// blank (null and empty are the same value).
QVariant Texto(const QVariant &valor);
// A change of `coluna` on the row `chave`, in the writer's transaction:
// `antes` is kept when the column has no record yet (an earlier change's
// value before stays).
void Registrar(FbTransaction &transacao, const QString &tabela, const QVariant &chave, const QString &coluna,
               const QVariant &antes);

} // namespace ColunasAlteradas
