/*
 * Builds the queries behind the main form with their SQL fixed at construction and binds them all
 * to the transaction of the data context. The methods that read a query share one pattern: close
 * it, set its parameter if it has one and open it again, so that the rows are read anew at each
 * call. The queries stay open afterwards on their last parameter, and callers go on reading the
 * current row. AbrirUsuarioLogado has to come before MensagensNaoLidas, which takes the user from
 * the row it opened.
 */
#include "client/shell/MenuDados.h"

#include "platform/data/DataSource.h"
#include "platform/data/FbTransaction.h"
#include "platform/data/QueryDataSet.h"
#include "qn/utils/QNNamed.h"

namespace {

// The dataset is parented to `dono`, so nothing here deletes it. It comes back without a
// transaction, which the constructor assigns once all of them exist.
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

// Members are initialised in the order the class declares them: the datasets, then the sources
// that take their pointers, then m_context. A source declared above its dataset would be handed an
// uninitialised pointer.
TMenuDados::TMenuDados(const TDataContext &context, QObject *parent)
    : QObject(parent)
    , m_TUsuarioLogado(consulta(this, "TUsuarioLogado",
                                QStringLiteral("SELECT ID_USUARIO, LOGIN, NOME, SENHA, ID_GRUPO FROM USUARIO "
                                               "WHERE ID_USUARIO = :PID_USUARIO")))
    , m_TUsuarioRepresentante(consulta(this, "TUsuarioRepresentante",
                                       QStringLiteral("SELECT * FROM USUARIO WHERE BO_USUARIO_PRINCIPAL = 'S'")))
    , m_TVerificaMensagem(consulta(this, "TVerificaMensagem",
                                   QStringLiteral("SELECT COUNT(*) AS QUANT_MENSAGEM FROM MENSAGEM_DESTINO "
                                                  "WHERE BO_LIDA = 'N' AND ID_DESTINATARIO = :PID_USUARIO")))
    , m_TValidaRota(
          consulta(this, "TValidaRota",
                   QStringLiteral("SELECT ID_ROTA, DS_ROTA, ID_REGIAO, DT_INICIO_ROTA, DT_FINAL_ROTA FROM ROTA "
                                  "WHERE ID_REGIAO = :PID_REGIAO AND CURRENT_TIMESTAMP BETWEEN "
                                  "DT_INICIO_ROTA AND DT_FINAL_ROTA")))
    // The engine's clock, whether or not any city has arrived yet.
    , m_TDataHoraServidor(
          consulta(this, "TDataHoraServidor",
                   QStringLiteral("SELECT CURRENT_TIMESTAMP AS DH_SERVIDOR, CURRENT_DATE AS DT_SERVIDOR, "
                                  "CURRENT_TIME AS HR_SERVIDOR FROM RDB$DATABASE")))
    , m_TRegioes(consulta(this, "TRegioes", QStringLiteral("SELECT * FROM REGIAO WHERE ID_REGIAO = :PID_REGIAO")))
    , m_TTBEmpresas(consulta(this, "TTBEmpresas",
                             QStringLiteral("SELECT CODEMP, RAZSOC, FANTASIA, SIGLA, LOGOTIPO FROM TBEMPRESAS")))
    , m_TTBFiliais(consulta(this, "TTBFiliais",
                            QStringLiteral("SELECT CODEMP, CODFIL, RAZSOC, FANTASIA, SIGLA, VLRMINPED FROM TBFILIAIS "
                                           "WHERE CODEMP = :PCODEMP")))
    , m_TTBRegioes(consulta(this, "TTBRegioes",
                            QStringLiteral("SELECT CODEMP, CODREG, DESCRICAO, SIGLA, SENHA, ULTIMO_CODREP, SEQ_CODCLI, "
                                           "SEQ_CARGA FROM TBREGIOES")))
    , m_TTBReprese(consulta(this, "TTBReprese", QStringLiteral("SELECT * FROM TBREPRESE WHERE CODEMP = :PCODEMP")))
    , m_TTBComp_Pluvan(consulta(this, "TTBComp_Pluvan", QStringLiteral("SELECT IDCOMP, DESCRICAO FROM TBCOMP_PLUVAN")))
    , m_dsTBEmpresas(fonte(this, "dsTBEmpresas", m_TTBEmpresas))
    , m_dsTBFiliais(fonte(this, "dsTBFiliais", m_TTBFiliais))
    , m_dsTBRegioes(fonte(this, "dsTBRegioes", m_TTBRegioes))
    , m_dsTBReprese(fonte(this, "dsTBReprese", m_TTBReprese))
    , m_dsTBComp_Pluvan(fonte(this, "dsTBComp_Pluvan", m_TTBComp_Pluvan))
    , m_context(context)
{
    // Done in the body because m_context is initialised after the datasets. Going through
    // Conjuntos also covers a dataset added later, as long as it is a direct child of this object.
    for (QueryDataSet *dataSet : Conjuntos())
        dataSet->setTransaction(&m_context.transaction());
}

QList<QueryDataSet *> TMenuDados::Conjuntos() const
{
    // Found by parentage, not from a list kept by hand; a dataset parented to another object, even
    // to a child of this one, is left out.
    return findChildren<QueryDataSet *>(QString(), Qt::FindDirectChildrenOnly);
}

void TMenuDados::AbrirUsuarioLogado(const QVariant &idUsuario)
{
    m_TUsuarioLogado->close();
    m_TUsuarioLogado->paramByName(u"PID_USUARIO").setValue(idUsuario);
    m_TUsuarioLogado->open();
}

int TMenuDados::MensagensNaoLidas()
{
    // Both tests are needed: the dataset may be closed, or open on an id that has no row.
    if (!m_TUsuarioLogado->isActive() || m_TUsuarioLogado->isEmpty())
        return 0;
    m_TVerificaMensagem->close();
    m_TVerificaMensagem->paramByName(u"PID_USUARIO").setValue(m_TUsuarioLogado->fieldByName(u"ID_USUARIO").value());
    m_TVerificaMensagem->open();
    // COUNT(*) without grouping gives one row even when no message matches, so the field is read
    // without a test for an empty dataset.
    return m_TVerificaMensagem->fieldByName(u"QUANT_MENSAGEM").asInteger();
}

QString TMenuDados::DescricaoRegiao(double idRegiao)
{
    m_TRegioes->close();
    m_TRegioes->paramByName(u"PID_REGIAO").setValue(idRegiao);
    m_TRegioes->open();
    return m_TRegioes->isEmpty() ? QString() : m_TRegioes->fieldByName(u"DS_REGIAO").asString();
}

// The time window is in the SQL and follows the engine's clock. BETWEEN takes in both ends: a
// route ending at 18:00:00 still counts at that instant and no longer one second later.
void TMenuDados::ValidaRotaRegiao(double idRegiao)
{
    m_TValidaRota->close();
    m_TValidaRota->paramByName(u"PID_REGIAO").setValue(idRegiao);
    m_TValidaRota->open();
}

bool TMenuDados::ExisteRotaHoje(double idRegiao)
{
    ValidaRotaRegiao(idRegiao);
    return !m_TValidaRota->isEmpty();
}

std::optional<QString> TMenuDados::SenhaAcesso()
{
    m_TUsuarioRepresentante->close();
    m_TUsuarioRepresentante->open();
    // Only the first main user's row is looked at, and the mark must be exactly 'S'. A marked user
    // with a blank password still gives a value, which is not the same as nullopt.
    if (m_TUsuarioRepresentante->isEmpty()
        || m_TUsuarioRepresentante->fieldByName(u"BO_INFORMAR_SENHA").asString() != u"S")
        return std::nullopt;
    return m_TUsuarioRepresentante->fieldByName(u"SENHA").asString();
}

void TMenuDados::SeguirEmpresa()
{
    // Read from the current row of TTBEmpresas, so that dataset must be open and placed on the
    // wanted company before the call.
    const QVariant empresa = m_TTBEmpresas->fieldByName(u"CODEMP").value();
    for (QueryDataSet *dependente : { m_TTBRegioes, m_TTBReprese }) {
        dependente->close();
        // The parameter is optional here: the TTBRegioes query set by the constructor has no
        // PCODEMP and is only reread, while TTBReprese is narrowed to the company.
        if (QueryParam *parametro = dependente->findParam(u"PCODEMP"))
            parametro->setValue(empresa);
        dependente->open();
    }
    m_TTBComp_Pluvan->close();
    m_TTBComp_Pluvan->open();
}
