#pragma once

#include "client/sales/AtendimentoPedidoDados.h"
#include "qn/appframe/StandardTemplateForm.h"

#include <QList>

#include <functional>
#include <memory>
#include <optional>

namespace ui {
class Bar;
}
class QueryDataSet;
class TQNAction;
namespace report {
class ReportDocument;
}
namespace Ui {
class TFAtendimentoPedido;
}

// The dialogs the order screen opens, each on the screen's datasets, which it
// edits in place (rows appended or edited, nothing posted or committed); true
// means keep. A dialog that needs the order's values is given the screen's
// data module. An empty member disables its action.
struct TDialogosPedido
{
    // The modality chooser, while the new order is appended to TPedido.
    std::function<bool(QueryDataSet *TPedido, QWidget *dono)> Modalidade;
    // The item dialog, over the module's ItemPedido(): the item row in insert
    // or edit and its derivation row, priced and posted through it when kept.
    std::function<bool(TAtendimentoPedidoDados &dados, QWidget *dono)> ProdutosPedido;
    // Discount or surcharge over the selected items of TPedidoItem
    // (ID_PEDIDO_ITEM, in the order ticked); true when every item took it.
    std::function<bool(TAtendimentoPedidoDados &dados, const QList<qint64> &selecionados, QWidget *dono)>
        DescontoAcrescimo;
    // The condition of the new order of a split, and of the remaining one.
    std::function<bool(QueryDataSet *TPedidoAtendimentoDivisao, QueryDataSet *TCondicaoPagamento, QWidget *dono)>
        CondicaoPagamentoARMARIO;
    std::function<bool(QueryDataSet *TPedido, QueryDataSet *TCondicaoPagamento, QWidget *dono)> CondicaoPagamentoOUTROS;
    // The delivery address row (TEndereco) in insert or edit, of the order TPedido.
    std::function<bool(TAtendimentoPedidoDados &dados, QWidget *dono)> LocalEntrega;
    // The development-bank card of the order.
    std::function<bool(QueryDataSet *TPedido, QWidget *dono)> DadosBNDES;
    // A phone (TELEFONE) or an e-mail (ENDERECO_EMAIL) row of the current
    // delivery address in insert or edit.
    std::function<bool(QueryDataSet *TEnderecoTelefone, QWidget *dono)> Telefone;
    std::function<bool(QueryDataSet *TEnderecoEmail, QWidget *dono)> Email;
};

// "Pedido": one order of a service call, edited in the call's transaction
// under its savepoint (nothing here commits but the e-mail copy request), or
// shown read-only with print and the e-mail copy request. Its data are a
// TAtendimentoPedidoDados.
class TFAtendimentoPedido : public TFStandardTemplateForm
{
    Q_OBJECT
    std::unique_ptr<Ui::TFAtendimentoPedido> m_ui; // made first: the members below are its widgets

public:
    TFAtendimentoPedido(const TScreenContext &context, IChamadaPedido &chamada, TDialogosPedido dialogos,
                        QWidget *parent = nullptr);
    ~TFAtendimentoPedido() override;

    // A new order appended to the call's TPedido, its modality chosen; false
    // (the order cancelled) when the chooser is cancelled.
    bool NovoPedido();
    // The call's TPedido in edit on that order, everything of it loaded.
    void EditarPedido(qint64 idPedido);
    // The read-only view of an order.
    void VisualizarPedido(qint64 idPedido);
    static TFAtendimentoPedido *AbrirVisualizarPedido(const TScreenContext &context, IChamadaPedido &chamada,
                                                      qint64 idPedido, QWidget *parent = nullptr);

    TAtendimentoPedidoDados &dados() const { return *m_dados; }

    // The printout frPedido of the loaded order.
    report::ReportDocument PrepararRelatorio();
    // How the printout is shown (default: the program's preview).
    void setVisualizar(std::function<void(const report::ReportDocument &)> visualizar);

    void FormCreate() override;
    void FormClose(QCloseEvent &event) override;
    void templateControlEnableActions() override;
    void actAddExecute() override;
    void actEditExecute() override;
    void actSaveExecute() override;
    void actCancelExecute() override;

    void actAdicionarProdutoExecute();
    void actEditarProdutoExecute();
    void actExcluirProdutoExecute();
    void actAutorizacaoExecute();
    void actDescontoExecute();
    void actPrecoOriginalExecute();
    void actAdicionarEnderecoExecute();
    void actEditarEnderecoExecute();
    void actExcluirEnderecoExecute();
    void actDefinirEnderecoExecute();
    void actAdicionarTelefoneEnderecoExecute();
    void actEditarTelefoneEnderecoExecute();
    void actExcluirTelefoneEnderecoExecute();
    void actAdicionarEmailEnderecoExecute();
    void actEditarEmailEnderecoExecute();
    void actExcluirEmailEnderecoExecute();
    void actEnviarPedidoExecute();
    void actPrintExecute();

    TQNAction *const actAdicionarProduto;
    TQNAction *const actEditarProduto;
    TQNAction *const actExcluirProduto;
    TQNAction *const actAutorizacao;
    TQNAction *const actDesconto;
    TQNAction *const actPrecoOriginal;
    TQNAction *const actAdicionarEndereco;
    TQNAction *const actEditarEndereco;
    TQNAction *const actExcluirEndereco;
    TQNAction *const actDefinirEndereco;
    TQNAction *const actAdicionarTelefoneEndereco;
    TQNAction *const actEditarTelefoneEndereco;
    TQNAction *const actExcluirTelefoneEndereco;
    TQNAction *const actAdicionarEmailEndereco;
    TQNAction *const actEditarEmailEndereco;
    TQNAction *const actExcluirEmailEndereco;
    TQNAction *const actEnviarPedido;

private:
    void montarGrades();
    void ligarControles();
    void mostrarCabecalho();
    void mostrarTotais();
    // The address grid's tick on the order's stored delivery address only.
    void mostrarEnderecoEntrega();
    void salvar();
    bool adicionarItem();
    bool abrirTabelasPreco();
    void escolherCobranca();
    void escolherCondicao();
    void editarContato(QueryDataSet &linhas, bool novo);
    void editarEndereco(bool novo);
    bool paginaEntrega() const;
    QList<qint64> itensSelecionados() const;
    bool pedidoEmEdicao() const;
    void fechar();

    TAtendimentoPedidoDados *const m_dados;
    TEnderecosEntregaPedido &m_enderecos; // the module's delivery addresses
    TDialogosPedido m_dialogos;
    std::function<void(const report::ReportDocument &)> m_visualizar;
    ui::Bar *const barProdutos;
    ui::Bar *const barAutorizacao;
    ui::Bar *const barDesconto;
    ui::Bar *const barEndereco;
    ui::Bar *const barEmail;
    ui::Bar *const barTelefoneEndereco;
    ui::Bar *const barEmailEndereco;
    bool m_preenchendo = false;
    bool m_imprimirPermitido = true; // the user's BO_IMPRIMIR_PEDIDO
    std::optional<QString> m_nomeEmpresa; // the printout's heading, read at the first print
};
