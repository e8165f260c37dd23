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
enum class TEnvio {
    NaoEnviado, // in the record, no send has taken it
    Enviado, // one of the company's keys, or a send took it (confirmed or not)
    SemRegistro, // made here, waiting to be sent, not in the record: made
                 // before it existed, or sent and then changed
};
// Whether the company holds the customer, or may: anything but NaoEnviado.
TEnvio Envio(FbTransaction &transacao, qint64 idPessoa);

} // namespace ClientesNaoEnviados
