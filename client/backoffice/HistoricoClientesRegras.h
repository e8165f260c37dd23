#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

#include <optional>

// What the older customer history and its report read and decide, without
// their widgets. Every statement binds the branch (:PCODEMP, :PCODFIL), the
// customer (:PCODCLI) and the dates; none splices a value. Totals are summed
// by the engine and read as exact NUMERIC values.
namespace HistoricoClientesRegras {

// The customer of the company and region (:PCODREG) with its city, state
// (MASCARA_INSC), country, line of business, region, the region's last
// representative, its collection type and its purchase statistics (MEDIA,
// and ULTIMACOMPRA: whole days from the last purchase to :PAGORA).
QString SqlCliente();
// The first blocking observation without a solution, and the first pending
// credit consultation (:PCODEMP, :PCODCLI).
QString SqlObservacaoBloqueio();
QString SqlConsultaPendente();
// The count (QUANT) of returned cheques still to be received.
QString SqlQuantChequesDev();

// The customer's instalments, latest due date first, with the invoice's
// SITUACAO, the collection type (COBRANCA), the payoff type's or the cheque's
// state (TIPOBAIXA) and the date that goes with it (DATABAIXA); with
// `periodo`, only those due between :PPERIODO1 and :PPERIODO2.
QString SqlDuplicatas(bool periodo);
// VENCIDAS, VENCENDO, AVENCER and TOTALABERTO of the open instalments
// (no payoff, no cheque, a term other than 999) against :PHOJE.
QString SqlTotaisDuplicatas();
// MEDIA_ATRASO (whole days) and MEDIA_VALOR of the instalments paid late.
QString SqlMediaAtraso();
// The customer's returned cheques, newest number first, with the
// representative's name (NOMEREP) and the payoff type (TIPOBAIXA); with
// `periodo`, only those due between :PPERIODO1 and :PPERIODO2.
QString SqlChequesDev(bool periodo);
// DEVOLVIDOS: the sum of the cheques with no payoff and no replacing cheque.
QString SqlTotalChequesDev();
// The customer's orders with the payment condition (CONDPAGAMENTO); with
// `periodo`, only those ordered between :PPERIODO1 and :PPERIODO2.
QString SqlPedidos(bool periodo);
// One line per situation of the orders of type "P": SITUACAO, QUANT, VALOR.
QString SqlTotaisPedidos();
// The items of the customer's valid invoices, newest first, with DESCONTO
// and ACRESCIMO; with `limitado`, the first :PQUANT of them.
QString SqlProdutos(bool limitado);
// The customer's invoices emitted between :PPERIODO1 and :PPERIODO2.
QString SqlNotasFiscais();
// The credit consultations of one day (:PDATA), newest first, and one
// observation by its number (:PSEQUENCIA).
QString SqlConsultasCredito();
QString SqlObservacao();

// Colours as 0xRRGGBB.
using Cor = quint32;

// A panel of the status strip.
struct Painel
{
    QString texto;
    Cor fundo = 0;
    Cor fonte = 0;
};

struct Observacao
{
    qint64 sequencia = 0;
    QDate data;
    QTime hora;
    QString usuario;
};

struct Consulta
{
    QDateTime data;
    QString orgao;
};

// The strip of a customer: active or not, released or blocked by an
// observation or a pending consultation (which enable their buttons), and
// whether returned cheques are still to be received.
struct Situacao
{
    Painel ativo;
    Painel liberado;
    Painel observacao;
    Painel consulta;
    bool botaoObservacao = false;
    bool botaoConsulta = false;
    Painel chequeDev;
};
Situacao SituacaoCliente(const QString &situacao, const std::optional<Observacao> &observacao,
                         const std::optional<Consulta> &consulta, qint64 chequesDevolvidos);

// Cell colours of the grids' "Situação" columns; nothing for other values.
struct CoresCelula
{
    Cor fonte = 0;
    Cor fundo = 0;
    bool negrito = false;
    QString familia{}; // empty: the grid's own
};
std::optional<CoresCelula> CorSituacaoNota(const QString &situacao);
std::optional<CoresCelula> CorSituacaoPedido(const QString &situacao);
// The background of the order and invoice number columns.
inline constexpr Cor Aqua = 0x00FFFF;

// The checks of the report's "OK": the refusal text, or empty.
struct OpcoesRelatorio
{
    bool duplicatas = false;
    bool pedidos = false;
    bool notasFiscais = false;
    QDate vencimento1;
    QDate vencimento2;
    QDate emissao1;
    QDate emissao2;
};
enum class Recusa { Nenhuma, Vencimento, Emissao };
Recusa VerificarOpcoes(const OpcoesRelatorio &opcoes);
QString TextoRecusa(Recusa recusa);

inline const QString ClienteNaoEncontrado
    = QStringLiteral("Cliente não Encontrado ou não pertence a Região Selecionada !");
inline const QString InscricaoInvalida = QStringLiteral(
    "Inscrição Estadual Inválida para o Estado do Cliente - Favor Contatar o Cliente para confirmar Inscrição "
    "Estadual !");
inline const QString SomenteLeitura
    = QStringLiteral("Os Dados do Cliente só podem ser alterados no módulo de Clientes !");

} // namespace HistoricoClientesRegras
