#pragma once

#include "client/backoffice/TelefoneEmailRegras.h"

#include <QString>
#include <QVariantMap>

#include <optional>

class DataSet;
class FbTransaction;

// Rules of the people register without its widgets.
namespace PessoaRegras {

using TRecusa = TelefoneEmailRegras::TRecusa;

// The CNPJ's check digits: false for any text but fourteen digits, and for
// the fourteen-equal-digit numbers.
bool isCNPJ(const QString &cnpj);

// A state registration as the register's check reads it: blanks and
// punctuation dropped, in capitals ("Isento " reads "ISENTO", "110.042.490.114"
// reads "110042490114"). Only the check reads it so; the stored text stays
// as it was typed or received.
QString InscricaoParaVerificar(const QString &inscricao);

// The register's own check of a state registration typed in the address
// dialog: valid for the state of the address's city (read as
// InscricaoParaVerificar reads it), else refused naming the address by its
// street. A registration the user did not type (received, or stored by a
// delivery page) is never judged: it blocks no save.
std::optional<TRecusa> VerificaInscricaoEstadual(const QString &inscricao, const QString &estado,
                                                 const QString &logradouro);

// The address dialog's OK, before its question on the principal address:
// CEP, street type, street, number, city, state registration and bairro
// filled (blank after trimming counts as empty). `endereco` holds the row's
// values by column.
std::optional<TRecusa> VerificaEnderecoObrigatorios(const QVariantMap &endereco);

// An address's texts within their columns (VARCHAR(250)): the first one
// past, named by its caption. Part of VerificaEnderecoObrigatorios; the
// order's and the request's delivery address use it alone.
std::optional<TRecusa> VerificaEnderecoTextos(const QVariantMap &endereco);

// The same OK after that question: a type ticked, the delivery CPF or CNPJ
// of a delivery address by the customer's TP_CLIENTE, the SUFRAMA number and
// its date together.
std::optional<TRecusa> VerificaEnderecoTipos(const QVariantMap &endereco, const QString &TP_CLIENTE);

// The contact dialog's OK: a name that is not blank.
std::optional<TRecusa> VerificaContato(const QString &DS_NOME);

// The register's checks before saving a customer, in their order, on what
// the transaction holds (the lists' rows are posted as they are edited):
// the person type's documents (the CNPJ's digits and that no other customer
// has it), the required fields, the selected address's phone and e-mails
// (one of them for invoices, "NFE"), a contact with a phone, then every
// address with a phone and an e-mail, every contact with a phone, and exactly
// one principal address. `cliente` holds the customer's values by column; the selected
// address and contact are 0 when there is none.
std::optional<TRecusa> VerificaCliente(FbTransaction &transacao, const QVariantMap &cliente, qint64 idEnderecoAtual,
                                       qint64 idContatoAtual);

// The tax flags of the city of the customer's principal address, by the
// customer's column names (BO_POSSUI_DESCONTO_ICMS, BO_POSSUI_DESCONTO_PISCOFINS,
// BO_CALCULA_ICMS_SUBST); empty when it has no principal address.
QVariantMap CopiaImpostosCidade(FbTransaction &transacao, qint64 idPessoa);

// The number of an order delivered to the address; null when none.
QVariant PedidoDoEndereco(FbTransaction &transacao, qint64 idEndereco);
// A service call naming the contact; null when none.
QVariant AtendimentoDoContato(FbTransaction &transacao, qint64 idContato);
// Before an address or a contact is deleted: its phones and e-mails, and a
// contact's links to customers. Nothing is committed.
void ExcluirListasEndereco(FbTransaction &transacao, qint64 idEndereco);
void ExcluirListasContato(FbTransaction &transacao, qint64 idContato);

// What a situation panel of the register shows: its caption, its text and
// background colours as 0xRRGGBB; CinzaTexto stands for the system's grey
// text colour.
struct TPainelSituacao
{
    static constexpr qint64 CinzaTexto = -1;
    QString texto;
    qint64 corTexto;
    qint64 corFundo;
};
enum class TSituacao { Fiscal, Comercial, Credito };
// The panel for a situation's value (empty when the customer has none).
TPainelSituacao PainelSituacao(TSituacao situacao, const QString &valor);

// The colours of a row's status (TP_STATUS) in the register's six grids,
// as 0xRRGGBB, drawn bold: "ATIVO" white on green, "INATIVO" white on red;
// none for another value (the grid's own colours).
struct TCorStatus
{
    qint64 corTexto;
    qint64 corFundo;
};
std::optional<TCorStatus> CorStatus(const QString &valor);

// The customer has a service call (it cannot be removed).
bool PossuiAtendimento(FbTransaction &transacao, qint64 idPessoa);

// Removes the customer with its contacts, addresses and their phones and
// e-mails, and commits keeping the transaction's context: all of it or,
// when a list fails, nothing (rolled back to where it started), raising
// Exception that names the list.
void RemoverCliente(FbTransaction &transacao, qint64 idPessoa);

} // namespace PessoaRegras
