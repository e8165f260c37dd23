#pragma once

#include "client/sales/AtendimentoPedidoDados.h"
#include "client/sales/AtendimentoRegras.h"
#include "platform/data/Savepoint.h"
#include "qn/appframe/DataContext.h"

#include <QObject>

#include <functional>

class DataSet;
class DataSource;
class QueryDataSet;

// The data of the service call screen without widgets: the list of the
// region's calls, the call being shown with its orders, after-sales
// requests, no-sale reasons and attachments, and the lookups of its route,
// customer and contact. Everything is read and written in the context's
// shared transaction; the order and after-sales editors work on TPedido and
// TAssistencia under the savepoint PONTO1, the order editor through
// IChamadaPedido.
class TAtendimentoDados : public QObject, public IChamadaPedido
{
    Q_OBJECT

public:
    // `gravarLog` takes the audit lines of the order editor.
    TAtendimentoDados(const TDataContext &context, qint64 idEmpresaLogado,
                      std::function<void(const QString &)> gravarLog = {}, QObject *parent = nullptr);
    ~TAtendimentoDados() override;

    QueryDataSet &TAtendimentoCadastro() { return *m_atendimentoCadastro; }
    DataSource &dsAtendimentos() { return *m_dsAtendimentos; }
    QueryDataSet &TAtendimentoConsulta() { return *m_atendimentoConsulta; }
    DataSource &dsAtendimentoConsulta() { return *m_dsAtendimentoConsulta; }
    QueryDataSet &TPedido() override { return *m_pedido; }
    QueryDataSet &TConsultaPedido() { return *m_consultaPedido; }
    DataSource &dsConsultaPedido() { return *m_dsConsultaPedido; }
    QueryDataSet &TAssistencia() { return *m_assistencia; }
    DataSource &dsAssistencia() { return *m_dsAssistencia; }
    QueryDataSet &TConsultaAssistencia() { return *m_consultaAssistencia; }
    DataSource &dsConsultaAssistencia() { return *m_dsConsultaAssistencia; }
    QueryDataSet &TConsultaMotivoNVenda() { return *m_consultaMotivoNVenda; }
    DataSource &dsConsultaMotivoNVenda() { return *m_dsConsultaMotivoNVenda; }
    QueryDataSet &TAnexo() { return *m_anexo; }
    DataSource &dsAnexo() { return *m_dsAnexo; }
    QueryDataSet &TRota() { return *m_rota; }
    QueryDataSet &TClienteRegiao() { return *m_clienteRegiao; }
    QueryDataSet &TContato() { return *m_contato; }

    qint64 IdEmpresaLogado() const override { return m_idEmpresaLogado; }
    // The call shown (0 when none) and its customer.
    qint64 idAtendimento() const;
    qint64 idPessoa() const;
    bool Editando() const override;

    // The savepoint the editors work under (set again, it replaces the one
    // before); VoltarTransacao undoes the work since and keeps it set.
    void SalvarTransacao();
    void VoltarTransacao() override;
    // TAtendimentoCadastroAfterScroll, then pedidoDevolvido.
    void RecarregarAtendimento() override;
    void gravarLog(const QString &linha) const override;

    // The list with the query given (the filter and sort applied), in the
    // logged region. Raises Exception when the query fails.
    void AbrirConsulta(const QString &sql);
    // Call `id` on the record page (the items not read again).
    void AbrirAtendimento(const QVariant &id);
    // Reloads what hangs on the call: orders, requests, reasons, attachments;
    // then itensRecarregados.
    void TAtendimentoCadastroAfterScroll();
    // The call's orders or requests again; the current one (TPedido,
    // TAssistencia) follows: opening moves to the first row, an empty list is told.
    void ReabrirItens(QueryDataSet &lista);
    void ReabrirMotivos();
    // TPedido and TAssistencia on the lists' current rows.
    void SeguirPedido();
    void SeguirAssistencia();

    // The route of the day of the logged region; whether there is one.
    bool AbrirRota();
    QString DsRota() const;
    // The customer typed looked up in the logged region; whether found.
    bool AbrirClienteRegiao();
    // The contact of the call looked up; its name, empty when none.
    QString AbrirContato();
    // The name of the main user, who adds the attachments.
    QString NomeUsuarioPrincipal() const;

    // The rules' checks and steps on this call and its items.
    bool ClienteDaRegiao() const;
    QString VerificaMinimoRegiao() const;
    bool FiltroExiste(const QString &nome) const;
    // The reasons ticked written to the call, the list read again.
    void EscreverMotivos(const QList<qint64> &motivos);
    // Gives the orders and requests the call's customer while the call is
    // edited and has any.
    void AtualizaPessoaDosItens();
    // Stamps the conclusion and the region before the call is saved.
    void Concluir();
    void ExcluirAtendimento(const AtendimentoRegras::TLog &log);
    // The current order or request removed (nothing committed).
    void ExcluirPedido(const AtendimentoRegras::TLog &log);
    void ExcluirAssistencia();

signals:
    // What hangs on the call was read again.
    void itensRecarregados();
    // The order editor handed the call back: its screen comes to the front.
    void pedidoDevolvido();

private:
    void novoAtendimento(DataSet &atendimento);
    void novoPedido(DataSet &pedido);

    TDataContext m_context;
    qint64 m_idEmpresaLogado;
    std::function<void(const QString &)> m_gravarLog;
    HeldSavepoint m_ponto; // the editors' and the removals'
    QueryDataSet *const m_atendimentoCadastro;
    DataSource *const m_dsAtendimentos;
    QueryDataSet *const m_atendimentoConsulta;
    DataSource *const m_dsAtendimentoConsulta;
    QueryDataSet *const m_pedido;
    QueryDataSet *const m_consultaPedido;
    DataSource *const m_dsConsultaPedido;
    QueryDataSet *const m_assistencia;
    DataSource *const m_dsAssistencia;
    QueryDataSet *const m_consultaAssistencia;
    DataSource *const m_dsConsultaAssistencia;
    QueryDataSet *const m_consultaMotivoNVenda;
    DataSource *const m_dsConsultaMotivoNVenda;
    QueryDataSet *const m_anexo;
    DataSource *const m_dsAnexo;
    QueryDataSet *const m_rota;
    QueryDataSet *const m_clienteRegiao;
    QueryDataSet *const m_contato;
};

// The order and after-sales editors that open from the call screen's items
// tabs, on its data module: the order editor on TPedido through
// IChamadaPedido, the after-sales editor on TAssistencia. They work under the
// savepoint PONTO1, which the screen sets before calling NovoPedido,
// EditarPedido, NovaAssistencia or EditarAssistencia; an editor that cancels
// calls the module's VoltarTransacao() and then
// TAtendimentoCadastroAfterScroll(). The read-only views take the row's id.
// The program's wiring implements it (the editors open beside the screen).
class IEditoresAtendimento
{
public:
    virtual ~IEditoresAtendimento() = default;

    virtual void NovoPedido(TAtendimentoDados &atendimento) = 0; // TPedido appended with the new-order defaults
    virtual void EditarPedido(TAtendimentoDados &atendimento, qint64 idPedido) = 0;
    virtual void AbrirVisualizarPedido(TAtendimentoDados &atendimento, qint64 idPedido) = 0;
    // TAssistencia appended with the new-request defaults.
    virtual void NovaAssistencia(TAtendimentoDados &atendimento) = 0;
    virtual void EditarAssistencia(TAtendimentoDados &atendimento, qint64 idAssistencia) = 0;
    virtual void AbrirVisualizarAssistencia(TAtendimentoDados &atendimento, qint64 idAssistencia) = 0;

protected:
    IEditoresAtendimento() = default;
    IEditoresAtendimento(const IEditoresAtendimento &) = default;
    IEditoresAtendimento &operator=(const IEditoresAtendimento &) = default;
};
