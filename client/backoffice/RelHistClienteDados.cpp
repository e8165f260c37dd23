#include "client/backoffice/RelHistClienteDados.h"

#include "client/backoffice/DadosLeitura.h"
#include "client/backoffice/HistoricoClientesDados.h"
#include "platform/data/Field.h"
#include "platform/data/MemTable.h"
#include "platform/data/QueryDataSet.h"
#include "qn/utils/QNNamed.h"

#include <algorithm>

using namespace Qt::StringLiterals;
namespace Regras = HistoricoClientesRegras;

TRelHistClienteDados::TRelHistClienteDados(THistoricoClientesDados &historico, QObject *parent)
    : QObject(parent)
    , TVDPedidos(TelasLeitura::novaConsulta(this, "TVDPedidos"))
    , TFTNFSaida(TelasLeitura::novaConsulta(this, "TFTNFSaida"))
    , TCRChequesDev(TelasLeitura::novaConsulta(this, "TCRChequesDev"))
    , TProdutosComprados(TelasLeitura::novaConsulta(this, "TProdutosComprados"))
    , TResumoCliente(named(new MemTable(this), "TResumoCliente"))
    , m_historico(historico)
{
    FbTransaction &t = historico.transacao();
    TelasLeitura::consulta(*TVDPedidos, t, Regras::SqlPedidos(true));
    TelasLeitura::consulta(*TFTNFSaida, t, Regras::SqlNotasFiscais());
    TelasLeitura::consulta(*TCRChequesDev, t, Regras::SqlChequesDev(true));
    TelasLeitura::consulta(*TProdutosComprados, t, Regras::SqlProdutos(true));
    for (const QString &campo :
         { u"VENCIDAS"_s, u"VENCENDO"_s, u"AVENCER"_s, u"TOTALBERTO"_s, u"MEDIA_ATRASO"_s, u"VALOR_MEDIO"_s })
        TResumoCliente->fieldDefs().add(FieldDef{ campo, FieldType::Numeric, 0, 18, 2 });
    TResumoCliente->createTable();
    TResumoCliente->open();
}

TRelHistClienteDados::~TRelHistClienteDados() = default;

void TRelHistClienteDados::abrir(QueryDataSet &dados, bool marcado, const QDate &inicio, const QDate &fim,
                                 int quantidade)
{
    dados.close();
    if (!marcado)
        return;
    const TContextoPedidos &filial = m_historico.filial();
    dados.paramByName(u"PCODEMP").setValue(filial.codEmp);
    dados.paramByName(u"PCODFIL").setValue(filial.codFil);
    dados.paramByName(u"PCODCLI").setValue(m_historico.codCli());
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
    abrir(*TProdutosComprados, produtos, {}, {}, quantidade);
    abrir(*TVDPedidos, opcoes.pedidos, opcoes.emissao1, opcoes.emissao2, quantidade);
    abrir(*TFTNFSaida, opcoes.notasFiscais, opcoes.emissao1, opcoes.emissao2, quantidade);
    // The cheques due in the emission period; all of them without one.
    const bool comPeriodo = opcoes.emissao1.isValid() && opcoes.emissao2.isValid();
    TCRChequesDev->setSql(Regras::SqlChequesDev(comPeriodo));
    abrir(*TCRChequesDev, cheques, opcoes.emissao1, opcoes.emissao2, quantidade);
    preencherResumo();
}

// The history's open-instalment totals; the averages print as zero.
void TRelHistClienteDados::preencherResumo()
{
    QueryDataSet &totais = *m_historico.TTotaisDuplicatas;
    if (!totais.isActive())
        m_historico.AbrirDuplicatas(); // the totals the page would show
    TResumoCliente->emptyTable();
    TResumoCliente->append();
    for (const auto &[destino, origem] : { std::pair{ u"VENCIDAS", u"VENCIDAS" },
                                           { u"VENCENDO", u"VENCENDO" },
                                           { u"AVENCER", u"AVENCER" },
                                           { u"TOTALBERTO", u"TOTALABERTO" } })
        TResumoCliente->fieldByName(destino).setValue(QVariant::fromValue(totais.fieldByName(origem).asNumeric()));
    TResumoCliente->fieldByName(u"MEDIA_ATRASO").setValue(QVariant::fromValue(Numeric(0, 2)));
    TResumoCliente->fieldByName(u"VALOR_MEDIO").setValue(QVariant::fromValue(Numeric(0, 2)));
    TResumoCliente->post();
}
