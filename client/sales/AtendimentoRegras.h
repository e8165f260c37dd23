#pragma once

#include "client/backoffice/ClientesConsultaRegras.h"
#include "qn/search/filter/QNFilterModel.h"

#include <QDate>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

class FbTransaction;
class HeldSavepoint;

// The rules of the service call screen (TFAtendimento) without widgets: the
// checks before saving, the savepoint the order and after-sales editors work
// under, the removals, the list's query and its standard filters, and what
// is enabled when.
namespace AtendimentoRegras {

// One audit line (the main form's gravarLog).
using TLog = std::function<void(const QString &linha)>;

// The name of the savepoint the call's module holds (TAtendimentoDados::
// SalvarTransacao): set before an editor opens and before an order or a
// request is removed, undone to when an editor is cancelled.
extern const QString PontoEditores;

// A refusal of a check: the message and the control that takes the focus
// (its objectName, empty for none). An empty text lets the step go on.
struct TRecusa
{
    QString texto;
    QString controle;
    bool recusado() const { return !texto.isEmpty(); }
};

// The refusal while an order or a request is still in edit (save, cancel, close).
TRecusa ItensEmEdicao(bool pedidoEmEdicao, bool assistenciaEmEdicao);

// The call's own fields, as the record holds them (text, trimmed here).
struct TCamposAtendimento
{
    QString idPessoa;
    QString idContato;
    QString modalidade;
};
// Customer, contact and modality, in that order.
TRecusa VerificaObrigatorios(const TCamposAtendimento &campos);

// The message of Add when no route is planned for today.
QString MensagemSemRota(QDate hoje);

// The customer belongs to the region (CLIENTE.ID_REGIAO).
bool ClienteDaRegiao(FbTransaction &transacao, qint64 idPessoa, qint64 idRegiao);

// The region's minimum against the gross total of the call's "VENDA"
// orders; the refusal, or an empty text when it passes or no sale order exists.
QString VerificaMinimoRegiao(FbTransaction &transacao, qint64 idAtendimento, qint64 idRegiao, qint64 idEmpresa);

// The call has an order or a no-sale reason.
bool PossuiPedidoOuMotivo(FbTransaction &transacao, qint64 idAtendimento);

// Appends one ATENDIMENTO_MOTIVO_NVENDA row per reason, in the order given,
// pending upload; a reason the call has already is skipped.
void GravarMotivos(FbTransaction &transacao, qint64 idAtendimento, const QList<qint64> &motivos);

// Gives the call's orders and requests the call's customer (their marker unchanged).
void AtualizaPessoaDosItens(FbTransaction &transacao, qint64 idAtendimento, qint64 idPessoa);

// Removes the call with its attachments, no-sale reasons, orders (items and
// derivations) and requests (items and manufacture dates), and commits,
// keeping the transaction. A failure in any step removes nothing: back to
// where it started, and raised naming the step.
void ExcluirAtendimento(FbTransaction &transacao, qint64 idAtendimento, const TLog &log);

// Removes an order with its items and their derivations, each with its audit
// line; nothing committed. A failure rolls back to `ponto` (set before) and
// is raised.
void ExcluirPedido(FbTransaction &transacao, HeldSavepoint &ponto, qint64 idPedido, const TLog &log);
// Removes a request with its items and their manufacture dates; nothing
// committed. A failure rolls back to `ponto` and is raised.
void ExcluirAssistencia(FbTransaction &transacao, HeldSavepoint &ponto, qint64 idAssistencia);

// Deletes a delivery address with its phones and e-mails, all or nothing;
// nothing committed. Refused, with the text answered and nothing written, for
// an address received from the server (positive key: deletions are never
// sent) and while an order or a request other than the ones being edited
// (idPedido, idAssistencia; 0 for none) points at it.
std::optional<QString> ExcluirEnderecoEntrega(FbTransaction &transacao, qint64 idEndereco, qint64 idPedido,
                                              qint64 idAssistencia);
// Its refusal alone, nothing deleted: the screens say it before they ask.
std::optional<QString> RecusaExcluirEnderecoEntrega(FbTransaction &transacao, qint64 idEndereco, qint64 idPedido,
                                                    qint64 idAssistencia);

// --- The list page

// The list's query before any filter: the region's calls with names.
QString SqlConsulta();
// A filter text that selects nothing in particular ("", "1=1", "()").
bool FiltroVazio(const QString &filtro);
// The base text, the filter after AND (or WHERE) and the ORDER BY list.
QString ComporConsulta(const QString &base, const QString &filtro, const QString &ordem);
// The fields of the filter panel (sort as well, but for NR_ROTEIRO).
TFieldsFilter CamposFiltro();

// A standard saved filter: one condition on a field, one sort field.
struct TFiltroPadrao
{
    QString nome;
    QString campo;
    TLogicalType comparacao;
    QString ordem;
};
// The seven, in the order they are seeded.
const QList<TFiltroPadrao> &FiltrosPadrao();
// A saved filter of that name exists (RPFILTRO, of any form).
bool FiltroExiste(FbTransaction &transacao, const QString &nome);

// The list's route flag BO_ROTA from NR_ROTEIRO ("S", or "N" for 0 and empty).
using ClientesConsultaRegras::BoRota;

// The colours of a cell of the list: the call's id by where it was made,
// the modality by its value; the grid's own (DaGrade) for any other cell.
using ClientesConsultaRegras::TCor;
struct TCoresCelula
{
    TCor texto;
    TCor fundo;
    bool negrito = false;

    friend bool operator==(const TCoresCelula &, const TCoresCelula &) = default;
};
TCoresCelula CoresConsulta(const QString &campo, const QVariant &valor);

// --- What is enabled when

enum class TAbaItens { Pedido, Assistencia, Motivo, Anexos };

struct TEstadoTela
{
    bool addHabilitado = true;
    bool editHabilitado = false;
    bool saveHabilitado = false;
    bool paginaConsulta = true; // the list page is the active one
    TAbaItens aba = TAbaItens::Pedido;
    bool atendimentoTemLinha = false;
    bool pessoaNula = true;
    qint64 idPessoa = 0;
    qint64 idContato = 0;
    QString modalidade;
    qint64 idSincronismo = 0;
    bool pedidosTemLinhas = false;
    bool assistenciasTemLinhas = false;
    bool motivosTemLinhas = false;
    bool pedidoAtualTemLinha = false; // TPedido holds a row
};

struct THabilitacao
{
    bool abaConsulta = true;
    bool barSelecao = true;
    bool barContato = false;
    bool barPedido = false;
    bool barAssistencia = false;
    bool barMotivo = false;
    bool barAnexo = false;
    bool edit = false;
    bool remove = false;
    bool addPedido = false;
    bool editarPedido = false;
    bool excluirPedido = false;
    bool visualizarPedido = false;
    bool addAssistencia = false;
    bool editarAssistencia = false;
    bool excluirAssistencia = false;
    bool visualizarAssistencia = false;
    bool adicionarContato = false;
    bool adicionarMotivo = false;
    bool excluirMotivo = false;
    bool selectData = true;

    friend bool operator==(const THabilitacao &, const THabilitacao &) = default;
};

// The screen's rules over the standard ones: `anterior` is what the actions
// and bars show now (some keep their state in some modes), `estado` the
// edit state the standard rules left (edit and remove as they set them).
THabilitacao Habilitar(const TEstadoTela &estado, THabilitacao anterior);

} // namespace AtendimentoRegras
