#pragma once

#include "platform/data/Savepoint.h"
#include "qn/appframe/DataContext.h"

#include <QObject>

#include <optional>

class DataSet;
class DataSource;
class QueryDataSet;
class TAtendimentoDados;

// The data of the after-sales request editor without widgets: the request
// is the call screen's TAssistencia (or, read-only, TConsultaAssistencia);
// here are its items with their manufacture dates, the products offered,
// and the customer's delivery addresses with their phones and e-mails.
// Everything is written in the call's transaction under its savepoint
// PONTO1; each item add or edit (each pass of the replace loop) sets
// ASSISTENCIAPRODUTO. Save posts the request; the call's save commits it.
class TAtendimentoAssistenciaDados : public QObject
{
    Q_OBJECT

public:
    TAtendimentoAssistenciaDados(const TDataContext &context, TAtendimentoDados &atendimento, qint64 idEmpresaLogado,
                                 QObject *parent = nullptr);
    ~TAtendimentoAssistenciaDados() override;

    // The call screen's module and its request being edited.
    TAtendimentoDados &Atendimento() const { return m_atendimento; }
    QueryDataSet &TAssistencia() const;
    DataSource &dsAssistencia() const;

    QueryDataSet &TConsultaAssistencia() { return *m_consultaAssistencia; }
    QueryDataSet &TClienteRegiao() { return *m_clienteRegiao; }
    DataSource &dsClienteRegiao() { return *m_dsClienteRegiao; }
    QueryDataSet &TitensAssistencia() { return *m_itensAssistencia; }
    DataSource &dsitensAssistencia() { return *m_dsitensAssistencia; }
    QueryDataSet &TDtAssistenciaRetirada() { return *m_dtAssistenciaRetirada; }
    DataSource &dsDtAssistencia() { return *m_dsDtAssistencia; }
    QueryDataSet &TProdutosAssistencia() { return *m_produtosAssistencia; }
    DataSource &dsProdAssistencia() { return *m_dsProdAssistencia; }
    QueryDataSet &TProdutosAssistenciaMap() { return *m_produtosAssistenciaMap; }
    DataSource &dsProdutosAssistenciaMap() { return *m_dsProdutosAssistenciaMap; }
    QueryDataSet &TEndereco() { return *m_endereco; }
    DataSource &dsEndereco() { return *m_dsEndereco; }
    QueryDataSet &TEnderecoTelefone() { return *m_enderecoTelefone; }
    DataSource &dsEnderecoTelefone() { return *m_dsEnderecoTelefone; }
    QueryDataSet &TEnderecoEmail() { return *m_enderecoEmail; }
    DataSource &dsEnderecoEmail() { return *m_dsEnderecoEmail; }

    qint64 IdEmpresaLogado() const { return m_idEmpresaLogado; }
    // The request being edited or shown.
    qint64 IdAssistencia() const;
    bool Visualizar() const { return m_visualizar; }
    // The call's request is being edited here.
    bool Editando() const;

    // The three ways in: a new request (TAssistencia appended), the call's
    // request `idAssistencia` in edit, and the read-only view of it (read
    // here, its customer, items and addresses by Carregar).
    void NovaAssistencia();
    void EditarAssistencia(qint64 idAssistencia);
    void VisualizarAssistencia(qint64 idAssistencia);
    // The customer, items, products and addresses of the request.
    void Carregar();

    void ReabrirItens();
    void ReabrirDatas();
    void ReabrirEnderecos();
    // The current address's phones and e-mails read again (they follow the
    // address by themselves).
    void ReabrirContatos();
    // The products offered for collection or replacement, read again.
    void AbrirProdutos(QueryDataSet &produtos);

    // The item's savepoint, set before an item is added or edited (again, it
    // replaces the one before).
    void SalvarTransacao();
    // Back to the item's savepoint, which stays set; the datasets read again.
    void Voltar_Transacao();

    // Items of different reasons: the request must be split to be saved.
    bool PrecisaDividir() const;
    // The split (when asked) and the post, all or nothing: a failure leaves
    // the request as it was, in edit, and is raised.
    void Salvar(bool dividir);
    // The request's edits dropped and the call's savepoint PONTO1 rolled back.
    void Cancelar();
    // The call screen reads what hangs on the call again.
    void RecarregarAtendimento();

    // Save's check of the delivery address and its phone.
    bool FaltaTelefone() const;
    // The current address becomes the request's delivery address.
    void DefinirEnderecoEntrega();
    // Removes the current address with its phones and e-mails; the refusal
    // when it may not go. The request loses it as delivery address.
    std::optional<QString> ExcluirEndereco();
    // Why the current address cannot be deleted, before anything is asked.
    std::optional<QString> RecusaExcluirEndereco();
    // Removes the current item with its manufacture dates.
    void ExcluirItem();

private:
    void novoItem(DataSet &item);

    TDataContext m_context;
    TAtendimentoDados &m_atendimento;
    qint64 m_idEmpresaLogado;
    HeldSavepoint m_pontoItem;
    bool m_visualizar = false;
    QueryDataSet *const m_consultaAssistencia;
    QueryDataSet *const m_clienteRegiao;
    DataSource *const m_dsClienteRegiao;
    QueryDataSet *const m_itensAssistencia;
    DataSource *const m_dsitensAssistencia;
    QueryDataSet *const m_dtAssistenciaRetirada;
    DataSource *const m_dsDtAssistencia;
    QueryDataSet *const m_produtosAssistencia;
    DataSource *const m_dsProdAssistencia;
    QueryDataSet *const m_produtosAssistenciaMap;
    DataSource *const m_dsProdutosAssistenciaMap;
    QueryDataSet *const m_endereco;
    DataSource *const m_dsEndereco;
    QueryDataSet *const m_enderecoTelefone;
    DataSource *const m_dsEnderecoTelefone;
    QueryDataSet *const m_enderecoEmail;
    DataSource *const m_dsEnderecoEmail;
};
