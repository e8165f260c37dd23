/*
 * Reads an after-sales request as a chain of three queries: the request, its items, and the
 * manufacture dates of the current item. Only the first takes its key from a caller, in Abrir; the
 * other two take theirs from the row above them through data sources. A move to another request or
 * item therefore decides what the lower levels hold, and the links must keep that order.
 */
#include "client/sales/VisualizarAssistenciaDados.h"

#include "client/backoffice/DadosLeitura.h"
#include "client/sales/AtendimentoAssistenciaRegras.h"
#include "platform/data/DataSource.h"
#include "platform/data/QueryDataSet.h"
#include "qn/utils/QNNamed.h"

using namespace Qt::StringLiterals;
using namespace TelasLeitura;

TVisualizarAssistenciaDados::TVisualizarAssistenciaDados(const TDataContext &context, QObject *parent)
    : QObject(parent)
    , m_TVisualizarAssistencia(novaConsulta(this, "TVisualizarAssistencia"))
    , m_dsAssistencia(named(new DataSource(m_TVisualizarAssistencia, this), "dsAssistencia"))
    , m_TitensAssistencia(novaConsulta(this, "TitensAssistencia"))
    , m_dsItensAssistencia(named(new DataSource(m_TitensAssistencia, this), "dsItensAssistencia"))
    , m_TDtAssistenciaRetirada(novaConsulta(this, "TDtAssistenciaRetirada"))
    , m_dsDataValidade(named(new DataSource(m_TDtAssistenciaRetirada, this), "dsDataValidade"))
{
    FbTransaction &transacao = context.transaction();
    // The request with its customer: none without one.
    consulta(*m_TVisualizarAssistencia, transacao,
             u"SELECT A.*, C.RAZAO_SOCIAL, C.FANTASIA FROM ASSISTENCIA A "
             u"JOIN CLIENTE C ON C.ID_PESSOA = A.ID_PESSOA WHERE A.ID_ASSISTENCIA = :PID_ASSISTENCIA"_s);
    // A comparison with null matches no row, so until Abrir sets a key the query can only be
    // empty.
    m_TVisualizarAssistencia->paramByName(u"PID_ASSISTENCIA").setValue(QVariant());
    AtendimentoAssistenciaRegras::MostrarDataEHora(*m_TVisualizarAssistencia);
    // Each item names two products, the parent and the component, so PRODUTO and DERIVACAO are
    // joined twice. Left joins keep an item that lacks either one. The parent's variant is reached
    // through PRODUTO_DERIVACAO and appears only if that product has it, while the component's is
    // looked up by its code alone.
    consulta(*m_TitensAssistencia, transacao,
             u"SELECT I.*, CAST('' AS VARCHAR(1)) AS SELECTED, PP.CODREF, PP.DS_PRODUTO, DP.DS_DERIVACAO, "
             u"PC.DS_PRODUTO AS DS_COMPONENTE, PC.CODREF AS CODREF_COMPONENTE, "
             u"DC.DS_DERIVACAO AS DERIVACAO_COMPONENTE FROM ASSISTENCIA_PRODUTO I "
             u"LEFT JOIN PRODUTO PP ON PP.CD_PRODUTO = I.CD_PRODUTO_PAI AND PP.CD_EMPRESA = I.CD_EMPRESA "
             u"LEFT JOIN PRODUTO_DERIVACAO PD ON PD.CD_EMPRESA = I.CD_EMPRESA AND PD.CD_PRODUTO = I.CD_PRODUTO_PAI "
             u"AND PD.CD_DERIVACAO = I.CD_DERIVACAO_PAI "
             u"LEFT JOIN DERIVACAO DP ON DP.CD_EMPRESA = PD.CD_EMPRESA AND DP.CD_DERIVACAO = PD.CD_DERIVACAO "
             u"LEFT JOIN PRODUTO PC ON PC.CD_PRODUTO = I.CD_COMPONENTE AND PC.CD_EMPRESA = I.CD_EMPRESA "
             u"LEFT JOIN DERIVACAO DC ON DC.CD_EMPRESA = I.CD_EMPRESA AND DC.CD_DERIVACAO = I.CD_DERIVACAO_COMPONENTE "
             u"WHERE I.ID_ASSISTENCIA = :PID_ASSISTENCIA"_s,
             m_dsAssistencia, u"ID_ASSISTENCIA"_s, u"PID_ASSISTENCIA"_s);
    // ID_ASSISTENCIA_PRODUTO of the current item feeds PID_ASSIS_PRODUC, so the dates belong to
    // one item, not to the whole request.
    consulta(*m_TDtAssistenciaRetirada, transacao,
             u"SELECT ID_DERIVACAODATAFABRICACAO, ID_ASSISTENCIA_PRODUTO, DT_FABRICACAO, QUANTIDADE, ID_SINCRONISMO "
             u"FROM ASSISTENCIA_DTFABRICACAO WHERE ID_ASSISTENCIA_PRODUTO = :PID_ASSIS_PRODUC"_s,
             m_dsItensAssistencia, u"ID_ASSISTENCIA_PRODUTO"_s, u"PID_ASSIS_PRODUC"_s);
}

TVisualizarAssistenciaDados::~TVisualizarAssistenciaDados() = default;

void TVisualizarAssistenciaDados::Abrir(qint64 idAssistencia)
{
    // The request is read first because the items need its key.
    reabrir(*m_TVisualizarAssistencia, { { u"PID_ASSISTENCIA"_s, idAssistencia } });
    // Items come before dates, as the dates need an item's row. On the first call both are opened;
    // on later calls those still active are left to follow the new request through their links.
    for (QueryDataSet *detalhe : { m_TitensAssistencia, m_TDtAssistenciaRetirada })
        if (!detalhe->isActive())
            detalhe->open();
}
