#include "client/shell/MenuDados.h"

#include "platform/data/DataSource.h"
#include "platform/data/FbTransaction.h"
#include "platform/data/QueryDataSet.h"
#include "qn/utils/QNNamed.h"

namespace {

QueryDataSet *consulta(QObject *dono, const char *nome, const QString &sql)
{
    auto *dataSet = named(new QueryDataSet(dono), nome);
    dataSet->setSql(sql);
    return dataSet;
}

DataSource *fonte(QObject *dono, const char *nome, DataSet *dataSet)
{
    auto *source = named(new DataSource(dono), nome);
    source->setDataSet(dataSet);
    return source;
}

} // namespace

TMenuDados::TMenuDados(FbTransaction &transacao, QObject *parent)
    : QObject(parent)
    , TUsuarioLogado(consulta(this, "TUsuarioLogado",
                              QStringLiteral("SELECT ID_USUARIO, LOGIN, NOME, SENHA, ID_GRUPO FROM USUARIO "
                                             "WHERE ID_USUARIO = :PID_USUARIO")))
    , TUsuarioRepresentante(consulta(this, "TUsuarioRepresentante",
                                     QStringLiteral("SELECT * FROM USUARIO WHERE BO_USUARIO_PRINCIPAL = 'S'")))
    , TVerificaMensagem(consulta(this, "TVerificaMensagem",
                                 QStringLiteral("SELECT COUNT(*) AS QUANT_MENSAGEM FROM MENSAGEM_DESTINO "
                                                "WHERE BO_LIDA = 'N' AND ID_DESTINATARIO = :PID_USUARIO")))
    , TValidaRota(consulta(this, "TValidaRota",
                           QStringLiteral("SELECT ID_ROTA, DS_ROTA, ID_REGIAO, DT_INICIO_ROTA, DT_FINAL_ROTA FROM ROTA "
                                          "WHERE ID_REGIAO = :PID_REGIAO AND CURRENT_TIMESTAMP BETWEEN "
                                          "DT_INICIO_ROTA AND DT_FINAL_ROTA")))
    // The engine's clock, whether or not any city has arrived yet.
    , TDataHoraServidor(consulta(this, "TDataHoraServidor",
                                 QStringLiteral("SELECT CURRENT_TIMESTAMP AS DH_SERVIDOR, CURRENT_DATE AS DT_SERVIDOR, "
                                                "CURRENT_TIME AS HR_SERVIDOR FROM RDB$DATABASE")))
    , TRegioes(consulta(this, "TRegioes", QStringLiteral("SELECT * FROM REGIAO WHERE ID_REGIAO = :PID_REGIAO")))
    , TTBEmpresas(consulta(this, "TTBEmpresas",
                           QStringLiteral("SELECT CODEMP, RAZSOC, FANTASIA, SIGLA, LOGOTIPO FROM TBEMPRESAS")))
    , TTBFiliais(consulta(this, "TTBFiliais",
                          QStringLiteral("SELECT CODEMP, CODFIL, RAZSOC, FANTASIA, SIGLA, VLRMINPED FROM TBFILIAIS "
                                         "WHERE CODEMP = :PCODEMP")))
    , TTBRegioes(consulta(this, "TTBRegioes",
                          QStringLiteral("SELECT CODEMP, CODREG, DESCRICAO, SIGLA, SENHA, ULTIMO_CODREP, SEQ_CODCLI, "
                                         "SEQ_CARGA FROM TBREGIOES")))
    , TTBReprese(consulta(this, "TTBReprese", QStringLiteral("SELECT * FROM TBREPRESE WHERE CODEMP = :PCODEMP")))
    , TTBComp_Pluvan(consulta(this, "TTBComp_Pluvan", QStringLiteral("SELECT IDCOMP, DESCRICAO FROM TBCOMP_PLUVAN")))
    , dsTBEmpresas(fonte(this, "dsTBEmpresas", TTBEmpresas))
    , dsTBFiliais(fonte(this, "dsTBFiliais", TTBFiliais))
    , dsTBRegioes(fonte(this, "dsTBRegioes", TTBRegioes))
    , dsTBReprese(fonte(this, "dsTBReprese", TTBReprese))
    , dsTBComp_Pluvan(fonte(this, "dsTBComp_Pluvan", TTBComp_Pluvan))
    , m_transacao(transacao)
{
    for (QueryDataSet *dataSet : Conjuntos())
        dataSet->setTransaction(&transacao);
}

QList<QueryDataSet *> TMenuDados::Conjuntos() const
{
    return findChildren<QueryDataSet *>(QString(), Qt::FindDirectChildrenOnly);
}

void TMenuDados::AbrirUsuarioLogado(const QVariant &idUsuario)
{
    TUsuarioLogado->close();
    TUsuarioLogado->paramByName(u"PID_USUARIO").setValue(idUsuario);
    TUsuarioLogado->open();
}

int TMenuDados::MensagensNaoLidas()
{
    if (!TUsuarioLogado->isActive() || TUsuarioLogado->isEmpty())
        return 0;
    TVerificaMensagem->close();
    TVerificaMensagem->paramByName(u"PID_USUARIO").setValue(TUsuarioLogado->fieldByName(u"ID_USUARIO").value());
    TVerificaMensagem->open();
    return TVerificaMensagem->fieldByName(u"QUANT_MENSAGEM").asInteger();
}

QString TMenuDados::DescricaoRegiao(double idRegiao)
{
    TRegioes->close();
    TRegioes->paramByName(u"PID_REGIAO").setValue(idRegiao);
    TRegioes->open();
    return TRegioes->isEmpty() ? QString() : TRegioes->fieldByName(u"DS_REGIAO").asString();
}

void TMenuDados::ValidaRotaRegiao(double idRegiao)
{
    TValidaRota->close();
    TValidaRota->paramByName(u"PID_REGIAO").setValue(idRegiao);
    TValidaRota->open();
}

bool TMenuDados::ExisteRotaHoje(double idRegiao)
{
    ValidaRotaRegiao(idRegiao);
    return !TValidaRota->isEmpty();
}

std::optional<QString> TMenuDados::SenhaAcesso()
{
    TUsuarioRepresentante->close();
    TUsuarioRepresentante->open();
    if (TUsuarioRepresentante->isEmpty() || TUsuarioRepresentante->fieldByName(u"BO_INFORMAR_SENHA").asString() != u"S")
        return std::nullopt;
    return TUsuarioRepresentante->fieldByName(u"SENHA").asString();
}

void TMenuDados::SeguirEmpresa()
{
    const QVariant empresa = TTBEmpresas->fieldByName(u"CODEMP").value();
    for (QueryDataSet *dependente : { TTBRegioes, TTBReprese }) {
        dependente->close();
        if (QueryParam *parametro = dependente->findParam(u"PCODEMP"))
            parametro->setValue(empresa);
        dependente->open();
    }
    TTBComp_Pluvan->close();
    TTBComp_Pluvan->open();
}
