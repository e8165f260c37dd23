/*
 * Fills the data behind a customer history report: four queries, one per section, and a one-row
 * summary table held in memory. The constructor ties the queries to the history's transaction and
 * builds the table once. Each call to Abrir then closes every section, reopens the ticked ones for
 * the history's current branch and customer, and refills the summary last. Branch, customer and
 * instalment totals are read from the history object, which is kept by reference and so must
 * outlive this one.
 */
#include "client/backoffice/RelHistClienteDados.h"

#include "client/backoffice/DadosLeitura.h"
#include "client/backoffice/HistoricoClientesDados.h"
#include "platform/data/Field.h"
#include "platform/data/FormatFloat.h"
#include "platform/data/MemTable.h"
#include "platform/data/QueryDataSet.h"
#include "qn/utils/QNNamed.h"

#include <algorithm>

using namespace Qt::StringLiterals;
namespace Regras = HistoricoClientesRegras;

TRelHistClienteDados::TRelHistClienteDados(THistoricoClientesDados &historico, QObject *parent)
    : QObject(parent)
    , m_TVDPedidos(TelasLeitura::novaConsulta(this, "TVDPedidos"))
    , m_TFTNFSaida(TelasLeitura::novaConsulta(this, "TFTNFSaida"))
    , m_TCRChequesDev(TelasLeitura::novaConsulta(this, "TCRChequesDev"))
    , m_TProdutosComprados(TelasLeitura::novaConsulta(this, "TProdutosComprados"))
    , m_TResumoCliente(named(new MemTable(this), "TResumoCliente"))
    , m_historico(historico)
{
    FbTransaction &t = historico.transacao();
    TelasLeitura::consulta(*m_TVDPedidos, t, Regras::SqlPedidos(true));
    TelasLeitura::consulta(*m_TFTNFSaida, t, Regras::SqlNotasFiscais());
    TelasLeitura::consulta(*m_TCRChequesDev, t, Regras::SqlChequesDev(true));
    TelasLeitura::consulta(*m_TProdutosComprados, t, Regras::SqlProdutos(true));
    // The products' prices as the history's list shows them.
    TelasLeitura::formatar(*m_TProdutosComprados, { u"PVENDA"_s }, MoneyFormat);
    // The definitions have to be in place before createTable, and the table open before
    // preencherResumo appends to it. TOTALBERTO is spelled this way on the summary side only; the
    // totals it is filled from say TOTALABERTO.
    for (const QString &campo :
         { u"VENCIDAS"_s, u"VENCENDO"_s, u"AVENCER"_s, u"TOTALBERTO"_s, u"MEDIA_ATRASO"_s, u"VALOR_MEDIO"_s })
        m_TResumoCliente->fieldDefs().add(FieldDef{ campo, FieldType::Numeric, 0, 18, 2 });
    m_TResumoCliente->createTable();
    m_TResumoCliente->open();
}

TRelHistClienteDados::~TRelHistClienteDados() = default;

void TRelHistClienteDados::abrir(QueryDataSet &dados, bool marcado, const QDate &inicio, const QDate &fim,
                                 int quantidade)
{
    // Closing comes before the test, so a section unticked since the last run does not keep its
    // old rows.
    dados.close();
    if (!marcado)
        return;
    const TContextoPedidos &filial = m_historico.filial();
    dados.paramByName(u"PCODEMP").setValue(filial.codEmp);
    dados.paramByName(u"PCODFIL").setValue(filial.codFil);
    dados.paramByName(u"PCODCLI").setValue(m_historico.codCli());
    // One routine serves statements with different parameters: those looked up with findParam are
    // skipped where the statement lacks them. A negative quantity is bound as zero, so -3 becomes
    // 0.
    if (QueryParam *quant = dados.findParam(u"PQUANT"))
        quant->setValue(std::max(0, quantidade));
    if (QueryParam *p1 = dados.findParam(u"PPERIODO1"))
        p1->setValue(inicio);
    if (QueryParam *p2 = dados.findParam(u"PPERIODO2"))
        p2->setValue(fim);
    dados.open();
}

void TRelHistClienteDados::Abrir(const Regras::OpcoesRelatorio &opcoes, bool produtos, bool cheques, int quantidade)
{
    abrir(*m_TProdutosComprados, produtos, {}, {}, quantidade);
    abrir(*m_TVDPedidos, opcoes.pedidos, opcoes.emissao1, opcoes.emissao2, quantidade);
    abrir(*m_TFTNFSaida, opcoes.notasFiscais, opcoes.emissao1, opcoes.emissao2, quantidade);
    // The cheques due in the emission period; all of them without one.
    const bool comPeriodo = opcoes.emissao1.isValid() && opcoes.emissao2.isValid();
    // The statement must be chosen before abrir, which binds whatever parameters the current one
    // has. Both dates are needed for the period variant: with only emissao1 valid, comPeriodo is
    // false.
    m_TCRChequesDev->setSql(Regras::SqlChequesDev(comPeriodo));
    abrir(*m_TCRChequesDev, cheques, opcoes.emissao1, opcoes.emissao2, quantidade);
    preencherResumo();
}

// The history's open-instalment totals; the averages print as zero.
void TRelHistClienteDados::preencherResumo()
{
    QueryDataSet &totais = m_historico.TTotaisDuplicatas();
    // Totals that are already open are used as they stand, not read again.
    if (!totais.isActive())
        m_historico.AbrirDuplicatas(); // the totals the page would show
    // Emptying first keeps the table at a single row however often Abrir runs.
    m_TResumoCliente->emptyTable();
    m_TResumoCliente->append();
    for (const auto &[destino, origem] : { std::pair{ u"VENCIDAS", u"VENCIDAS" },
                                           { u"VENCENDO", u"VENCENDO" },
                                           { u"AVENCER", u"AVENCER" },
                                           { u"TOTALBERTO", u"TOTALABERTO" } })
        m_TResumoCliente->fieldByName(destino).setValue(QVariant::fromValue(totais.fieldByName(origem).asNumeric()));
    m_TResumoCliente->fieldByName(u"MEDIA_ATRASO").setValue(QVariant::fromValue(Numeric(0, 2)));
    m_TResumoCliente->fieldByName(u"VALOR_MEDIO").setValue(QVariant::fromValue(Numeric(0, 2)));
    m_TResumoCliente->post();
}
