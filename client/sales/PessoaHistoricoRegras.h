#pragma once

#include <QDate>
#include <QString>
#include <QVariant>

#include <optional>

// The rules of the customer history: its queries, the colours of its
// situation panels and cells, its texts.
namespace PessoaHistoricoRegras {

// A colour as 0xRRGGBB; CinzaSistema stands for the system's grey-text colour.
inline constexpr quint32 CinzaSistema = 0xFF000000u;
struct TCores
{
    QString texto; // the text shown (panels)
    quint32 fonte = 0;
    quint32 fundo = 0;
    bool negrito = false;
    bool operator==(const TCores &) const = default;
};

TCores SituacaoFiscal(const QString &valor);
// Empty for a value outside the list: the panel keeps what it showed.
std::optional<TCores> SituacaoComercial(const QString &valor);
TCores SituacaoCredito(const QString &valor);

// Cells: the order's situation, its produced percentage, a receivable's due date.
std::optional<TCores> CorSituacaoPedido(const QString &situacao);
std::optional<TCores> CorPercentualProduzido(const QVariant &percentual);
TCores CorVencimento(const QDate &vencimento, const QDate &hoje);

// The customer's rows, all with :PID_PESSOA.
QString SqlCliente();
QString SqlContatos();
QString SqlPedidos(); // with BO_POSSUI_HIST, "S" when the order has status history
QString SqlAssistencias();
QString SqlDuplicatas();
QString SqlTotalDuplicatas(); // VENCIDAS, VENCENDO, A_VENCER against :HOJE
QString SqlCheques();
QString SqlResumo();

QString SemPedidos(const QString &razaoSocial);
inline const QString ClienteNaoEncontrado = QStringLiteral("Cliente não encontrado.");
inline const QString PedidoEmUso
    = QStringLiteral("Não é possível iniciar uma nova transação pois o Formulário Pedido já esta em uso");
inline const QString AssistenciaEmUso
    = QStringLiteral("Não é possível iniciar uma nova transação pois o Formulário Assistência já esta em uso");
inline const QString SemConexao
    = QStringLiteral("Não foi possivel conectar ao servidor, verifica sua conexão com a internet e tente novamente.");

} // namespace PessoaHistoricoRegras
