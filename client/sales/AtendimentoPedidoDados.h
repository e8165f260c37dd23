#pragma once

#include "client/sales/AtendimentoPedidoEdicao.h"
#include "client/sales/DadosPedido.h"
#include "client/sales/DescontoAcrescimoRegras.h"
#include "client/sales/EnderecosEntregaPedido.h"
#include "client/sales/PedidoDivisao.h"
#include "qn/appframe/DataContext.h"

#include <QList>
#include <QObject>
#include <QVariantList>

#include <functional>
#include <optional>

class DataSource;
class Exception;
class QueryDataSet;
class Savepoint;
class TItemPedidoDados;

// What the call screen lends the order screen: its order row and company,
// whether the call is in edit, and the steps of its savepoint and reload.
// The call's data module (TAtendimentoDados) implements it; tests implement
// it over an order row of their own.
class IChamadaPedido
{
public:
    virtual ~IChamadaPedido() = default;

    virtual QueryDataSet &TPedido() = 0;
    virtual qint64 IdEmpresaLogado() const = 0;
    virtual bool Editando() const = 0; // the call in edit or insert
    virtual void VoltarTransacao() = 0; // back to the call's savepoint, which stays set
    // The call's items read again, its screen brought to the front.
    virtual void RecarregarAtendimento() = 0;
    virtual void gravarLog(const QString &linha) const = 0;

protected:
    IChamadaPedido() = default;
    IChamadaPedido(const IChamadaPedido &) = default;
    IChamadaPedido &operator=(const IChamadaPedido &) = default;
};

// What the save asks of its screen on the way: the questions (Yes the
// default), what it says, and the conditions of a split's two orders, each
// chosen in a dialog over the order row and the restricted list (true
// keeps it). An empty condition step leaves that order's condition alone.
struct TPassosSalvarPedido
{
    std::function<bool(const QString &pergunta)> Confirmar;
    std::function<void(const QString &texto)> Avisar; // a refusal, a warning
    std::function<void(const QString &texto)> Informar; // a failure of the save, as information
    std::function<bool(QueryDataSet &pedido, QueryDataSet &condicoes)> CondicaoARMARIO;
    std::function<bool(QueryDataSet &pedido, QueryDataSet &condicoes)> CondicaoOUTROS;
    bool perguntarGravar = true; // "Gravar o Pedido ?" first
};

// The data of the order screen of a service call, without widgets: the
// call's order row, its items and their variant, its customer, totals,
// modality, charge types, conditions, price tables and the order a split
// makes. Everything is read and written in the call's transaction under its
// savepoint: nothing here commits but the e-mail copy request. The datasets
// keep their names. Two parts have their own state and class: the delivery
// addresses (Enderecos(), which write only the order row's delivery address)
// and the item dialog's data (ItemPedido()).
class TAtendimentoPedidoDados : public QObject
{
    Q_OBJECT

public:
    TAtendimentoPedidoDados(const TDataContext &context, IChamadaPedido &chamada, QObject *parent = nullptr);
    ~TAtendimentoPedidoDados() override;

    IChamadaPedido &chamada() const { return m_chamada; }
    const TDataContext &context() const { return m_context; }

    QueryDataSet &TPedido() const { return *m_TPedido; } // the call screen's
    QueryDataSet &TPedidoItem() const { return *m_TPedidoItem; }
    QueryDataSet &TItemDerivacaoConsulta() const { return *m_TItemDerivacaoConsulta; }
    QueryDataSet &TConsultaPedido() const { return *m_TConsultaPedido; }
    QueryDataSet &TClienteRegiao() const { return *m_TClienteRegiao; }
    QueryDataSet &TValoresPedido() const { return *m_TValoresPedido; }
    QueryDataSet &TModalidade() const { return *m_TModalidade; }
    QueryDataSet &TTipoCobranca() const { return *m_TTipoCobranca; }
    QueryDataSet &TCondicaoPagamento() const { return *m_TCondicaoPagamento; }
    QueryDataSet &TTabelaPrecoCliente() const { return *m_TTabelaPrecoCliente; }
    QueryDataSet &TPedidoAtendimentoDivisao() const { return *m_TPedidoAtendimentoDivisao; }
    DataSource &dsPedido() const { return *m_dsPedido; }
    DataSource &dsPedidoItem() const { return *m_dsPedidoItem; }
    DataSource &dsItemDerivacao() const { return *m_dsItemDerivacao; }
    // The item dialog's data: the current item priced and written.
    TItemPedidoDados &ItemPedido() const { return *m_itemPedido; }
    // The order customer's delivery addresses with their phones and e-mails.
    TEnderecosEntregaPedido &Enderecos() const { return *m_enderecos; }

    qint64 idPedido() const;
    qint64 idPessoa() const;
    bool pedidoEmEdicao() const;
    bool modalidadeVenda() const;
    QString NomeModalidade() const;
    // The order's charge type is the development bank's card.
    bool cobrancaBndes() const;
    // What the item and discount dialogs price with: the order's customer,
    // protocol, chosen condition and modality.
    TDadosPedido DadosPedido() const;
    // The customer's TP_CLIENTE, for the delivery address's document checks.
    QString TipoCliente() const;
    // The data's part of what the screen enables.
    AtendimentoPedidoEdicao::TEstadoPedido EstadoPedido() const;
    // The user's BO_IMPRIMIR_PEDIDO; without a user row the printout stays allowed.
    bool ImpressaoPermitida() const;

    // --- Opening ----------------------------------------------------------------
    // A new order appended to the call's TPedido (the call screen sets its
    // defaults), its customer read; the modality is chosen next.
    void IniciarNovoPedido();
    // The new order given up (its modality not chosen).
    void DesistirNovoPedido();
    // The modality chosen: the lists, the items and the totals.
    void CarregarNovoPedido();
    // The call's TPedido in edit on that order, everything of it loaded.
    void EditarPedido(qint64 id);
    // An order read only.
    void VisualizarPedido(qint64 id);

    // --- Items ------------------------------------------------------------------
    // A new item appended with its variant row, for the item dialog.
    void NovoItem();
    // The current item (and its variant) in edit, for the item dialog.
    void EditarItem();
    // The item dialog cancelled: its rows cancelled; after a new one, the current item's variant back.
    void CancelarItem(bool novo);
    void ExcluirItem();
    // After items were stored (the item dialog writes through ItemPedido()):
    // the list and the totals read again.
    void ItemGravado();
    // The variant of the current item.
    void ReabrirDerivacao();
    // The price tables valid today for the item dialog; false when none is.
    bool AbrirTabelasPreco();
    // The items of those keys back at their table price, repriced; only the
    // totals are read again.
    void VoltarPrecoOriginal(const QList<qint64> &itens);
    // A pass over many items: no variant read and no view repaint per item.
    void setEmLote(bool emLote);
    // The discount or surcharge dialog's percentage over the items of those
    // keys (in the order ticked): each priced with the order rules and posted,
    // nothing committed, up to the first new price outside its limits (the
    // answer's message names it). A refused percentage changes nothing. A
    // failed post takes back those posted before it and is raised.
    DescontoAcrescimoRegras::TResultadoDesconto AplicarDescontoAcrescimo(double percentual, const QList<qint64> &itens);

    // --- Save, cancel, copy, printout --------------------------------------------------
    // The save of the order row: the checks, the split when the items are of
    // several groups and the rules ask for it (its conditions chosen through
    // `passos`), the totals, the post. True when the order was stored; a
    // refusal or a split given up leave the order in edit as it was.
    bool Salvar(const TPassosSalvarPedido &passos);
    // The order's edits cancelled and the call's savepoint rolled back.
    void Cancelar();
    // The e-mail copy request of the order, committed; the text to show.
    QString EnviarCopia();
    // The printout's datasets read: the order, its totals, the addresses on
    // the order's stored delivery one; false when it has none (nothing
    // chosen prints no address).
    bool PrepararRelatorio();
    void log(const QString &linha) const;

signals:
    // The lists, condition or modality of the header read again.
    void cabecalhoAlterado();
    // Items, totals or addresses read again: what is enabled may change.
    void dadosAlterados();
    // A read that follows a move between rows failed.
    void falha(const Exception &erro);

private:
    void montarDados();
    void carregarPedido(qint64 id);
    void abrirListas();
    void reabrirCondicoes();
    void restringirCondicoes(qint64 id, double total);
    std::optional<QString> limiteDosPedidos(qint64 id, PedidoDivisao::TExigenciaDivisao exigencia) const;
    enum class TDivisao { Nenhuma, Feita, Cancelada };
    TDivisao dividir(qint64 id, const TPassosSalvarPedido &passos);
    bool escolherCondicaoGrupo(const QString &grupo, QueryDataSet &pedido, const TPassosSalvarPedido &passos);
    void desfazerDivisao(Savepoint &ponto, const QVariantList &pedidoAntes, qsizetype restricoesAntes);
    bool salvarPedido(const TPassosSalvarPedido &passos);
    void seguirLinha(const std::function<void()> &passo);

    TDataContext m_context;
    IChamadaPedido &m_chamada;
    QueryDataSet *const m_TPedido;
    QueryDataSet *const m_TPedidoItem;
    QueryDataSet *const m_TItemDerivacaoConsulta;
    QueryDataSet *const m_TConsultaPedido;
    QueryDataSet *const m_TClienteRegiao;
    QueryDataSet *const m_TValoresPedido;
    QueryDataSet *const m_TModalidade;
    QueryDataSet *const m_TTipoCobranca;
    QueryDataSet *const m_TCondicaoPagamento;
    QueryDataSet *const m_TTabelaPrecoCliente;
    QueryDataSet *const m_TPedidoAtendimentoDivisao;
    DataSource *const m_dsPedido;
    DataSource *const m_dsPedidoItem;
    DataSource *const m_dsItemDerivacao;
    TItemPedidoDados *const m_itemPedido;
    TEnderecosEntregaPedido *const m_enderecos;
    bool m_emLote = false;
    QString m_sqlCondicoes; // the condition list's query before any restriction
    QList<std::pair<int, double>> m_restricoes; // instalments and term of each split's restriction
};
