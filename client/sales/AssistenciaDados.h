#pragma once

#include "client/backoffice/ContextoPedidos.h"
#include "qn/appframe/DataContext.h"

#include <QDate>
#include <QObject>

#include <memory>

class DataSource;
class FbTransaction;
class QueryDataSet;

// The data of the older after-sales form without widgets: the branch's
// requests of a period (TBASSISTENCIAS) and the current request's items
// (TBASSISTENCIASPRODUTOS), its customer and the customer's contacts, in a
// transaction of its own on the context's attachment, so that Save commits
// and Cancel rolls back only the form's work. The picture dialog
// (TFAssistenciaLan) adds and changes the items through it.
class TAssistenciaDados : public QObject
{
    Q_OBJECT

public:
    TAssistenciaDados(const TDataContext &principal, TContextoPedidos contexto, QObject *parent = nullptr);
    ~TAssistenciaDados() override;

    const TContextoPedidos &Contexto() const { return m_contexto; }
    // The requests' own transaction.
    FbTransaction &Transacao() const { return *m_transacao; }
    // The context over that transaction.
    const TDataContext &context() const { return m_context; }
    // The main connection's default transaction: the picture and lookup queries.
    const TDataContext &contextoPrincipal() const { return m_principal; }

    QueryDataSet &TTBAssistencias() const { return *m_assistencias; }
    DataSource &dsTBAssistencias() const { return *m_dsAssistencias; }
    QueryDataSet &TTBAssistenciasProdutos() const { return *m_produtos; }
    DataSource &dsTBAssistenciasProdutos() const { return *m_dsProdutos; }
    QueryDataSet &TTBClientes() const { return *m_clientes; }
    QueryDataSet &TTBClientesCont() const { return *m_clientesCont; }

    // A request is shown (read or being written).
    bool TemSolicitacao() const;
    bool TemItens() const;
    // The request's customer's name; empty without one.
    QString RazaoSocial() const;

    // The branch's requests of the region from `inicio` to `fim` (the whole day).
    void Selecionar(const QDate &inicio, const QDate &fim);
    // The list opened (empty) when it is not.
    void AbrirLista();
    // The current request's customer and items read again (not while
    // inserting).
    void SolicitacaoMudou();
    // The customer of that code (none for null).
    void AbrirCliente(const QVariant &codCli);
    // The current request's items.
    void AbrirItens();
    // The contacts of the request's customer, by name.
    QStringList Contatos();

    // The request's checks before its save (a customer of the company, a
    // date), its customer read again; empty when it may be saved.
    QString VerificarSolicitacao();
    // Posts the item and the request and commits; answers the request's key.
    // A refused request raises Exception with its refusal, after recusada().
    QVariant Salvar();
    // Cancels the edits, rolls back and reads the list again.
    void Cancelar();
    // The current request with its items, committed; on a failure nothing
    // is removed, the request read again, and the error raised.
    void Remover();

    // The item of the request with the key, made current; false when none.
    bool LocalizarItem(const QString &codProPai, const QVariant &derivacaoPai, const QString &codPro,
                       const QVariant &derivacao);
    // A component picked on the parent's picture: the item with that key
    // changed (`existe`, current) or added, posted; the list read again on
    // the component.
    void GravarItem(bool existe, const QString &codProPai, const QVariant &derivacaoPai, const QString &codPro,
                    const QVariant &derivacao, double quantidade, const QString &motivo);

signals:
    // TTBClientes was read again or closed.
    void clienteLido();
    // The request's save was refused with that text.
    void recusada(const QString &recusa);

private:
    TDataContext m_principal;
    std::unique_ptr<FbTransaction> m_transacao;
    TDataContext m_context;
    TContextoPedidos m_contexto;
    QueryDataSet *const m_assistencias;
    DataSource *const m_dsAssistencias;
    QueryDataSet *const m_produtos;
    DataSource *const m_dsProdutos;
    QueryDataSet *const m_clientes;
    QueryDataSet *const m_clientesCont;
};
