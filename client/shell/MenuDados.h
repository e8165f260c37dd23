#pragma once

#include <QObject>
#include <QVariant>

#include <optional>

class DataSource;
class FbTransaction;
class QueryDataSet;

// The main form's data without widgets: the logged user, the unread
// messages, the region and its route of today, the representative's access
// password and the older company set other screens print from, all on the
// main connection's transaction.
class TMenuDados : public QObject
{
    Q_OBJECT

public:
    explicit TMenuDados(FbTransaction &transacao, QObject *parent = nullptr);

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

    QueryDataSet *const TUsuarioLogado;
    QueryDataSet *const TUsuarioRepresentante;
    QueryDataSet *const TVerificaMensagem;
    QueryDataSet *const TValidaRota;
    QueryDataSet *const TDataHoraServidor;
    QueryDataSet *const TRegioes;
    // Older set: never opened here; an empty table gives an empty dataset.
    QueryDataSet *const TTBEmpresas;
    QueryDataSet *const TTBFiliais;
    QueryDataSet *const TTBRegioes;
    QueryDataSet *const TTBReprese;
    QueryDataSet *const TTBComp_Pluvan;
    DataSource *const dsTBEmpresas;
    DataSource *const dsTBFiliais;
    DataSource *const dsTBRegioes;
    DataSource *const dsTBReprese;
    DataSource *const dsTBComp_Pluvan;
};
