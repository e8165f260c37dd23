#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class FbTransaction;

// A saved change the company did not keep: a column the change mask has no
// place for, changed here and sent, whose row came back from the company
// with another value (another user or equipment changed it first, and the
// change that reached the company first stays). Read from the record the
// writers keep (ColunasAlteradas, COLUNA_ALTERADA).
namespace AlteracoesNaoMantidas {

// A send the company confirmed: the recorded columns of the rows it carried
// (stamped `idSincronismo`) keep the values sent.
void EnvioConfirmado(FbTransaction &transacao, qint64 idSincronismo);

struct TAlteracao
{
    QString registro; // the record as the user knows it ("Endereço RUA A, 10 do cliente X")
    QString campo; // the field's caption
    QString salvo; // the value saved here and sent, as a field shows it
    QString mantido; // the company's
    QString detalhe; // table, key and column
    bool operator==(const TAlteracao &) const = default;
};

// After a receive of `tabelas` (table names): the changes sent whose rows
// came back with another value, and the record of every row received again
// dropped (rows still waiting to be sent, or stamped for a send not
// confirmed, `idPendente`, keep theirs). Not committed here.
QList<TAlteracao> Conferir(FbTransaction &transacao, const QStringList &tabelas, qint64 idPendente);

// The warning a user reads, and its details.
QString Texto(const QList<TAlteracao> &alteracoes);
QString Detalhe(const QList<TAlteracao> &alteracoes);

} // namespace AlteracoesNaoMantidas
