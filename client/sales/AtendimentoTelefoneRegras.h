#pragma once

#include "client/backoffice/TelefoneEmailRegras.h"

#include <QHash>
#include <QString>
#include <QVariantMap>

#include <optional>

class DataSet;
class FbTransaction;

// The service call's dialogs without their widgets: the customer's outdated
// phones (TValidaTelefone), the contact dialog's checks, the queries of the
// contact picker and of the no-sale reasons.
namespace AtendimentoTelefoneRegras {

// TValidaTelefone: the active phones with fewer than 10 characters on the
// active addresses of the customer :PID_PESSOA.
QString SqlValidaTelefone();

// True when the customer has a phone TValidaTelefone lists.
bool ExisteTelefoneDesatualizado(FbTransaction &transacao, qint64 idPessoa);

// The values of TValidaTelefone's rows by ID_TELEFONE, as they were before
// the user changed them.
using TRetrato = QHash<qint64, QVariantMap>;
TRetrato Retrato(DataSet &telefones);

// The customer's active phones of 10 characters or more on its active
// addresses: the good ones, which TValidaTelefone does not list.
int OutrosTelefonesAtivos(FbTransaction &transacao, qint64 idPessoa);

// The outdated-phones dialog's OK over TValidaTelefone's rows (none pending):
// every "ATIVO" row needs 10 characters or more, and the customer must keep
// one active phone: a listed row left "ATIVO" or one of `outrosAtivos` good
// phones. Refused: the message, nothing written. Accepted: each "ATIVO" row
// gets CAMPOS_ALTERADOS "SNS" and ID_SINCRONISMO -1; a row switched to
// "INATIVO" gets its change mask against `antes` and ID_SINCRONISMO -1, so
// that the new status reaches the company server.
std::optional<QString> ConfirmaTelefones(DataSet &telefones, const TRetrato &antes, int outrosAtivos);

// The contact dialog's OK, in order: name, phone, phone type, e-mail, a valid
// e-mail, its purpose. A refusal names the column whose control takes the focus.
std::optional<TelefoneEmailRegras::TRecusa> VerificaContato(const QString &DS_NOME, const QString &NUMERO,
                                                            const QString &TP_TELEFONE, const QString &DS_EMAIL,
                                                            const QString &TP_FINALIDADE);

// The characters an e-mail editor takes: "-", ".", digits, "@", ASCII
// letters and "_".
inline constexpr QStringView CaracteresEmail = u"[-._@0-9A-Za-z]*";

// TConsultaContato: the contacts of the customer :PID_PESSOA joined to their
// phones (a contact without one is left out) and left-joined to their
// e-mails, one row per pair.
QString SqlConsultaContato();

// TMotivoNaoVenda: the no-sale reasons the call :PID_ATENDIMENTO does not
// have yet; every reason when the parameter is null.
QString SqlMotivoNaoVenda();

} // namespace AtendimentoTelefoneRegras
