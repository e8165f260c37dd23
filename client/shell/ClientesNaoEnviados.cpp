/*
 * Keeps a table of customer ids and works out from it, and from the customer's own row, whether a
 * send has taken that customer. Registrar adds an id, EnvioConfirmado removes those stamped with
 * one send, and Envio only reads. All three run in the caller's transaction.
 */
#include "client/shell/ClientesNaoEnviados.h"

#include "schema/EstadoSincronismo.h"
#include "platform/data/FbStatement.h"
#include "platform/data/FbTransaction.h"

using namespace Qt::StringLiterals;

namespace ClientesNaoEnviados {

namespace {

void executarComId(FbTransaction &transacao, const QString &sql, qint64 id)
{
    FbStatement comando(transacao, sql);
    comando.setInt64(u"ID", id);
    comando.execute();
}

} // namespace

void Registrar(FbTransaction &transacao, qint64 idPessoa)
{
    // MATCHING makes a repeated call for the same customer update its row instead of adding a
    // second one.
    executarComId(transacao,
                  u"UPDATE OR INSERT INTO CLIENTE_NAO_ENVIADO (ID_PESSOA) VALUES (:ID) MATCHING (ID_PESSOA)"_s,
                  idPessoa);
}

void EnvioConfirmado(FbTransaction &transacao, qint64 idSincronismo)
{
    executarComId(transacao,
                  u"DELETE FROM CLIENTE_NAO_ENVIADO N WHERE EXISTS (SELECT 1 FROM CLIENTE C "
                  "WHERE C.ID_PESSOA = N.ID_PESSOA AND C.ID_SINCRONISMO = :ID)"_s,
                  idSincronismo);
}

TEnvio Envio(FbTransaction &transacao, qint64 idPessoa)
{
    if (idPessoa >= 0)
        return TEnvio::Enviado;
    // A send that stamped it may have reached the company though its answer
    // did not come back: only a customer no send has taken is not held.
    FbStatement consulta(
        transacao,
        u"SELECT CASE WHEN C.ID_SINCRONISMO IS NULL OR "_s + EstadoSincronismo::SqlAguardando(u"C.ID_SINCRONISMO"_s)
            + u" THEN 1 ELSE 0 END, "
              "CASE WHEN N.ID_PESSOA IS NULL THEN 0 ELSE 1 END FROM CLIENTE C "
              "LEFT JOIN CLIENTE_NAO_ENVIADO N ON N.ID_PESSOA = C.ID_PESSOA WHERE C.ID_PESSOA = :ID"_s);
    consulta.setInt64(u"ID", idPessoa);
    consulta.open();
    // A customer with no row in CLIENTE also counts as sent. For id -5 with a null ID_SINCRONISMO,
    // column 0 is 1 and column 1 decides: NaoEnviado if recorded, else SemRegistro.
    if (!consulta.fetch() || consulta.getInt64(0) == 0)
        return TEnvio::Enviado;
    return consulta.getInt64(1) != 0 ? TEnvio::NaoEnviado : TEnvio::SemRegistro;
}

} // namespace ClientesNaoEnviados
