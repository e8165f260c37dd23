#pragma once

#include <QtGlobal>

class FbTransaction;

// The customers made on this machine that no confirmed send has carried
// (CLIENTE_NAO_ENVIADO, local, never synchronised). The rows of CLIENTE alone
// cannot tell: a customer sent and then edited is pending again. A customer
// made before the record existed counts as sent.
namespace ClientesNaoEnviados {

// Records a customer made here, in the caller's transaction.
void Registrar(FbTransaction &transacao, qint64 idPessoa);
// A send the company confirmed: the customers it carried (stamped with its
// identifier) leave the record.
void EnvioConfirmado(FbTransaction &transacao, qint64 idSincronismo);
// Whether the company holds the customer (or may: a send took it and has
// not been confirmed yet): one of its own keys, one made here that is not in
// the record, or one a send has stamped.
bool NaEmpresa(FbTransaction &transacao, qint64 idPessoa);

} // namespace ClientesNaoEnviados
