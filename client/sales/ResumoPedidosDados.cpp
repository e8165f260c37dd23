/*
 * Reads one company's order list for a period, the totals of that selection, and the details its
 * printed copies need, through the transaction of the context it is given. The constructor ties
 * each query to its SQL, and the reading happens on demand in AbrirRegioes, AbrirLista,
 * AbrirImpressao and AbrirHistorico. The copies' details take their parameters from the list's
 * current row through m_dsResumoImpressao, so the list has to be open before AbrirImpressao.
 */
#include "client/sales/ResumoPedidosDados.h"

#include "client/backoffice/DadosLeitura.h"
#include "client/sales/ResumoPedidosRegras.h"
#include "client/sales/VisualizarPedidoRegras.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/data/QueryDataSet.h"
#include "qn/utils/QNNamed.h"

using namespace Qt::StringLiterals;
using namespace TelasLeitura;
namespace RegrasResumo = ResumoPedidosRegras;

TResumoPedidosDados::TResumoPedidosDados(const TDataContext &context, qint64 idEmpresa, QObject *parent)
    : QObject(parent)
    , m_TResumoPedidos(novaConsulta(this, "TResumoPedidos"))
    , m_dsResumoPedido(named(new DataSource(m_TResumoPedidos, this), "dsResumoPedido"))
    , m_TRegiao(novaConsulta(this, "TRegiao"))
    , m_TResumo(novaConsulta(this, "TResumo"))
    , m_dsResumoValor(named(new DataSource(m_TResumo, this), "dsResumoValor"))
    , m_THistPedidoBloqueado(novaConsulta(this, "THistPedidoBloqueado"))
    , m_TPedidoItem(novaConsulta(this, "TPedidoItem"))
    , m_TEnderecoCliente(novaConsulta(this, "TEnderecoCliente"))
    , m_TEnderecoEntrega(novaConsulta(this, "TEnderecoEntrega"))
    , m_TConfiguracao(novaConsulta(this, "TConfiguracao"))
    , m_dsResumoImpressao(named(new DataSource(m_TResumoPedidos, this), "dsResumoImpressao"))
    , m_idEmpresa(idEmpresa)
{
    FbTransaction &t = context.transaction();
    // A starting text without region or order; abrir replaces it, like that of the totals, on each
    // read.
    consulta(*m_TResumoPedidos, t, RegrasResumo::SqlPedidos(false));
    consulta(*m_TResumo, t, RegrasResumo::SqlTotais(false));
    consulta(*m_TRegiao, t, u"SELECT ID_REGIAO, DS_REGIAO FROM REGIAO ORDER BY ID_REGIAO"_s);
    consulta(*m_TConfiguracao, t, u"SELECT * FROM USUARIO ORDER BY ID_USUARIO"_s);
    consulta(*m_THistPedidoBloqueado, t, VisualizarPedidoRegras::SqlHistorico());
    // The copies' details follow the list while they are open (a printout).
    consulta(*m_TPedidoItem, t, VisualizarPedidoRegras::SqlItens(), m_dsResumoImpressao, u"ID_PEDIDO;CD_EMPRESA"_s,
             u"PID_PEDIDO;PID_EMPRESA"_s);
    // Both address queries hang on the order's ID_PESSOA, so two orders of one customer lead to
    // the same addresses.
    consulta(*m_TEnderecoCliente, t, VisualizarPedidoRegras::SqlEnderecoCliente(), m_dsResumoImpressao, u"ID_PESSOA"_s,
             u"PID_PESSOA"_s);
    consulta(*m_TEnderecoEntrega, t, RegrasResumo::SqlEnderecosEntrega(), m_dsResumoImpressao, u"ID_PESSOA"_s,
             u"PID_PESSOA"_s);
}

TResumoPedidosDados::~TResumoPedidosDados() = default;

QList<std::pair<QString, QVariant>> TResumoPedidosDados::AbrirRegioes()
{
    QList<std::pair<QString, QVariant>> regioes;
    // TRegiao stays open after the first call, and that open state is the guard.
    if (m_TRegiao->isActive())
        return regioes;
    m_TRegiao->open();
    m_TConfiguracao->open();
    for (m_TRegiao->first(); !m_TRegiao->eof(); m_TRegiao->next())
        regioes.append({ m_TRegiao->fieldByName(u"ID_REGIAO"_s).asString() + u" - "_s
                             + m_TRegiao->fieldByName(u"DS_REGIAO"_s).asString(),
                         m_TRegiao->fieldByName(u"ID_REGIAO"_s).value() });
    return regioes;
}

void TResumoPedidosDados::AbrirLista(const QDate &de, const QDate &ate, const QVariant &regiao, const QString &ordem)
{
    // A null region drops the filter instead of looking for a null key. abrir makes the same test
    // before it sets PID_REGIAO, so the SQL text and its parameters agree.
    const bool comRegiao = !regiao.isNull();
    abrir(*m_TResumoPedidos, RegrasResumo::SqlPedidos(comRegiao, ordem), de, ate, regiao);
    // The totals belong to the selection, not to an ordering.
    if (ordem.isEmpty())
        abrir(*m_TResumo, RegrasResumo::SqlTotais(comRegiao), de, ate, regiao);
}

void TResumoPedidosDados::AbrirImpressao(bool copias)
{
    if (!copias)
        return;
    for (QueryDataSet *detalhe : { m_TPedidoItem, m_TEnderecoCliente, m_TEnderecoEntrega })
        detalhe->open();
}

void TResumoPedidosDados::FecharImpressao()
{
    // Left open, the details would go on following each move in the list.
    for (QueryDataSet *detalhe : { m_TPedidoItem, m_TEnderecoCliente, m_TEnderecoEntrega })
        detalhe->close();
}

void TResumoPedidosDados::abrir(QueryDataSet &dados, const QString &sql, const QDate &de, const QDate &ate,
                                const QVariant &regiao) const
{
    // The text is replaced while the query is closed, and the parameters are set afterwards
    // because PID_REGIAO exists only in the text with a region.
    dados.close();
    dados.setSql(sql);
    dados.paramByName(u"CD_EMPRESA").setValue(m_idEmpresa);
    // Both bounds are midnights; the SQL adds a day to the second. From 1 to 31 March the rows run
    // from 1 March 00:00 up to, but not including, 1 April 00:00.
    dados.paramByName(u"PPERIODO1").setValue(de.startOfDay());
    dados.paramByName(u"PPERIODO2").setValue(ate.startOfDay());
    if (!regiao.isNull())
        dados.paramByName(u"PID_REGIAO").setValue(regiao);
    dados.open();
}

bool TResumoPedidosDados::ImprimeResumo() const
{
    // AbrirRegioes opens TConfiguracao, so it has to run first; without a row the answer is false.
    return temLinhas(*m_TConfiguracao)
        && m_TConfiguracao->fieldByName(u"BO_IMPRIMIR_RESUMO_PEDIDO"_s).asString() == u"S";
}

void TResumoPedidosDados::AbrirHistorico()
{
    // The key is taken once from the list's current row: after a move to another order, the
    // history needs a new call.
    reabrir(*m_THistPedidoBloqueado, { { u"PID_PEDIDO"_s, m_TResumoPedidos->fieldByName(u"ID_PEDIDO"_s).value() } });
}
