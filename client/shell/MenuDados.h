#pragma once

#include "qn/appframe/DataContext.h"

#include <QObject>
#include <QVariant>

#include <optional>

class DataSource;
class FbTransaction;
class QueryDataSet;

// The main form's data without widgets: the logged session and user, the
// unread messages, the region and its route of today, the representative's
// access password and the older company set other screens print from, all
// on the context's transaction (the main connection's). The login works on it.
class TMenuDados : public QObject
{
    Q_OBJECT

public:
    explicit TMenuDados(const TDataContext &context, QObject *parent = nullptr);

    // The main connection's transaction the datasets read in.
    FbTransaction &Transacao() const { return m_context.transaction(); }

    // The logged session: the region and its company, 0 while nobody is
    // logged in; the password typed at the login, for the company server's
    // login while the session lasts (in memory only, never written; empty
    // when none).
    double IdRegiaoLogado() const { return m_idRegiaoLogado; }
    double IdEmpresaLogado() const { return m_idEmpresaLogado; }
    const QString &SenhaLogin() const { return m_senhaLogin; }
    void SetIdRegiaoLogado(double idRegiao) { m_idRegiaoLogado = idRegiao; }
    void SetIdEmpresaLogado(double idEmpresa) { m_idEmpresaLogado = idEmpresa; }
    void SetSenhaLogin(const QString &senha) { m_senhaLogin = senha; }
    // The table the last new order item took, offered to the next new item
    // while the run lasts (0: none yet).
    qint64 UltimaTabelaItem() const { return m_ultimaTabelaItem; }
    void SetUltimaTabelaItem(qint64 idTabela) { m_ultimaTabelaItem = idTabela; }
    // The program's version, shown in the status bar and at the login.
    const QString &VersaoSistema() const { return m_versaoSistema; }
    void SetVersaoSistema(const QString &versao) { m_versaoSistema = versao; }

    // The user row of the login.
    void AbrirUsuarioLogado(const QVariant &idUsuario);
    // The logged user's unread messages; 0 when no user is open.
    int MensagensNaoLidas();
    // The region's description; empty when it is missing.
    QString DescricaoRegiao(double idRegiao);
    // Reopens TValidaRota with the region; ExisteRotaHoje: whether a route
    // of the region covers now.
    void ValidaRotaRegiao(double idRegiao);
    bool ExisteRotaHoje(double idRegiao);
    // The password asked before restricted screens: the main user's, when
    // he is marked to be asked (BO_INFORMAR_SENHA 'S'); none otherwise.
    std::optional<QString> SenhaAcesso();
    // The older set follows its company: regions and representatives of the
    // current company, the counter reread.
    void SeguirEmpresa();

    // Every dataset, in the order made.
    QList<QueryDataSet *> Conjuntos() const;

    QueryDataSet &TUsuarioLogado() const { return *m_TUsuarioLogado; }
    QueryDataSet &TUsuarioRepresentante() const { return *m_TUsuarioRepresentante; }
    QueryDataSet &TVerificaMensagem() const { return *m_TVerificaMensagem; }
    QueryDataSet &TValidaRota() const { return *m_TValidaRota; }
    QueryDataSet &TDataHoraServidor() const { return *m_TDataHoraServidor; }
    QueryDataSet &TRegioes() const { return *m_TRegioes; }
    // Older set: never opened here; an empty table gives an empty dataset.
    QueryDataSet &TTBEmpresas() const { return *m_TTBEmpresas; }
    QueryDataSet &TTBFiliais() const { return *m_TTBFiliais; }
    QueryDataSet &TTBRegioes() const { return *m_TTBRegioes; }
    QueryDataSet &TTBReprese() const { return *m_TTBReprese; }
    QueryDataSet &TTBComp_Pluvan() const { return *m_TTBComp_Pluvan; }
    DataSource &dsTBEmpresas() const { return *m_dsTBEmpresas; }
    DataSource &dsTBFiliais() const { return *m_dsTBFiliais; }
    DataSource &dsTBRegioes() const { return *m_dsTBRegioes; }
    DataSource &dsTBReprese() const { return *m_dsTBReprese; }
    DataSource &dsTBComp_Pluvan() const { return *m_dsTBComp_Pluvan; }

private:
    QueryDataSet *const m_TUsuarioLogado;
    QueryDataSet *const m_TUsuarioRepresentante;
    QueryDataSet *const m_TVerificaMensagem;
    QueryDataSet *const m_TValidaRota;
    QueryDataSet *const m_TDataHoraServidor;
    QueryDataSet *const m_TRegioes;
    QueryDataSet *const m_TTBEmpresas;
    QueryDataSet *const m_TTBFiliais;
    QueryDataSet *const m_TTBRegioes;
    QueryDataSet *const m_TTBReprese;
    QueryDataSet *const m_TTBComp_Pluvan;
    DataSource *const m_dsTBEmpresas;
    DataSource *const m_dsTBFiliais;
    DataSource *const m_dsTBRegioes;
    DataSource *const m_dsTBReprese;
    DataSource *const m_dsTBComp_Pluvan;
    TDataContext m_context;
    double m_idRegiaoLogado = 0;
    double m_idEmpresaLogado = 0;
    QString m_senhaLogin;
    qint64 m_ultimaTabelaItem = 0;
    QString m_versaoSistema;
};
