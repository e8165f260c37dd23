/*
 * Builds the printed form of an order as a report model and looks up the company name that heads
 * it. RelatorioPedido registers the data sets under fixed names, then lays out bands whose
 * bracketed placeholders refer to those names, so a renamed data set or field has to be changed in
 * the text as well. The small helpers above it give the texts and rules a common width and font.
 * The items hang as a detail under the order, with the column captions and the totals as their
 * header and footer. NomeEmpresa is independent of the layout and reads the name from the
 * database.
 */
#include "client/sales/AtendimentoPedidoRelatorio.h"

#include "platform/data/FbStatement.h"
#include "platform/report/LayoutKit.h"

#include <limits>

using namespace Qt::StringLiterals;
using namespace report;

namespace AtendimentoPedidoRelatorio {

namespace {

// Right edge of the layout: the last item column starts at 181 and is 9 wide, which ends exactly
// at 190.
constexpr qreal Largura = 190;
// Row pitch: the heading's texts step by it (10, 14.5, 19), and the item band has this height so
// that items follow each other without gaps.
constexpr qreal Linha = 4.5;

// The static is built on the first call, so reportFont does not run during static initialisation
// of the program.
const LayoutKit &kit()
{
    static const LayoutKit k(Linha, reportFont(8));
    return k;
}

QFont fonte(qreal pontos, bool negrito = false)
{
    return kit().font(pontos, negrito);
}

// The alignment comes before the format here, while kit().text takes them the other way round;
// keep that in mind when passing both.
Text texto(qreal esquerda, qreal topo, qreal largura, QString conteudo, Qt::Alignment alinhamento = Qt::AlignLeft,
           Format formato = {}, QFont f = fonte(8))
{
    return kit().text(esquerda, topo, largura, std::move(conteudo), std::move(formato), alinhamento, std::move(f));
}

Line regra(qreal y)
{
    return LayoutKit::rule(y, Largura);
}

} // namespace

Report RelatorioPedido(DataSet &pedido, DataSet &cliente, DataSet &itens, DataSet *endereco, DataSet &totais,
                       const QString &empresa)
{
    Report relatorio;
    relatorio.addDataSet(u"dbAtendimentoPedido"_s, &pedido);
    relatorio.addDataSet(u"dbDadosCliente"_s, &cliente);
    relatorio.addDataSet(u"dbDadosItens"_s, &itens);
    // The same null test picks the delivery line in the footer below. Both must agree, or the
    // placeholders would name a data set that was not registered.
    if (endereco)
        relatorio.addDataSet(u"dbEnderecoEntrega"_s, endereco);
    relatorio.addDataSet(u"dbTotalPedido"_s, &totais);
    // Fills the [EMPRESA] placeholder of the title.
    relatorio.setVariable(u"EMPRESA"_s, empresa);

    // Positions are relative to the band. CNPJ and CPF are printed with nothing between them,
    // which reads well when just one of the two is filled.
    Band cabecalho{ .height = 62 };
    cabecalho
        .add(Text{ .rect = { 0, 0, Largura, 8 },
                   .text = u"[EMPRESA]"_s,
                   .font = fonte(13, true),
                   .alignment = Qt::AlignCenter })
        .add(texto(0, 10, 95, u"Número Pedido: [dbAtendimentoPedido.NR_PEDIDO]"_s))
        .add(texto(0, 14.5, 95, u"Data Pedido..: [dbAtendimentoPedido.DT_PEDIDO]"_s))
        .add(texto(0, 19, 95, u"Data Emissão.: [dbAtendimentoPedido.DT_EMISSAO]"_s))
        .add(regra(24))
        .add(texto(0, 25, Largura, u"DADOS DO CLIENTE"_s, Qt::AlignLeft, {}, fonte(9, true)))
        .add(
            texto(0, 29.5, Largura, u"Cliente.....: [dbAtendimentoPedido.ID_PESSOA] - [dbDadosCliente.RAZAO_SOCIAL]"_s))
        .add(texto(0, 34, Largura,
                   u"Endereço....: [dbDadosCliente.DS_TPLOGRADOURO] [dbDadosCliente.DS_LOGRADOURO] - Nr. "
                   "[dbDadosCliente.NR_LOGRADOURO]"_s))
        .add(texto(0, 38.5, 120, u"Complemento.: [dbDadosCliente.COMPLEMENTO]"_s))
        .add(texto(0, 43, 95, u"Bairro......: [dbDadosCliente.BAIRRO]"_s))
        .add(texto(100, 43, 45, u"CEP.: [dbDadosCliente.CEP]"_s))
        .add(texto(145, 43, 45, u"Telefone: [dbDadosCliente.NR_TELEFONE]"_s))
        .add(texto(0, 47.5, 95, u"Cidade/UF...: [dbDadosCliente.DS_CIDADE] - [dbDadosCliente.SIGLA]"_s))
        .add(texto(100, 47.5, 90, u"Região: [dbDadosCliente.ID_REGIAO] - [dbDadosCliente.DS_REGIAO]"_s))
        .add(texto(0, 52, 95, u"CNPJ/CPF....: [dbDadosCliente.CNPJ][dbDadosCliente.CPF]"_s))
        .add(texto(100, 52, 90, u"Inscr.Est: [dbDadosCliente.INSC_ESTADUAL]"_s))
        .add(texto(0, 57, Largura, u"DADOS DO PRODUTO"_s, Qt::AlignLeft, {}, fonte(9, true)));

    // Captions and item fields are separate texts that share left edges and widths (0/95, 96/15,
    // 113/25, 139/20, 160/20, 181/9), so a column has to be moved in both bands.
    Band colunas{ .height = 6 };
    colunas.add(texto(0, 0.5, 95, u"PRODUTO"_s, Qt::AlignLeft, {}, fonte(8, true)))
        .add(texto(96, 0.5, 15, u"QUANT"_s, Qt::AlignRight, {}, fonte(8, true)))
        .add(texto(113, 0.5, 25, u"COR"_s, Qt::AlignLeft, {}, fonte(8, true)))
        .add(texto(139, 0.5, 20, u"VL.UNIT"_s, Qt::AlignRight, {}, fonte(8, true)))
        .add(texto(160, 0.5, 20, u"TOTAL"_s, Qt::AlignRight, {}, fonte(8, true)))
        .add(texto(181, 0.5, 9, u"%IPI"_s, Qt::AlignRight, {}, fonte(8, true)))
        .add(regra(5.5));
    Band item{ .height = Linha };
    item.add(texto(0, 0, 95, u"[dbDadosItens.CODREF] [dbDadosItens.DS_PRODUTO]"_s))
        .add(texto(96, 0, 15, u"[dbDadosItens.QT_PRODUTO]"_s, Qt::AlignRight))
        .add(texto(113, 0, 25, u"[dbDadosItens.DS_DERIVACAO]"_s))
        .add(texto(139, 0, 20, u"[dbDadosItens.VL_UNITARIO]"_s, Qt::AlignRight))
        .add(texto(160, 0, 20, u"[dbDadosItens.VL_TOTAL_LIQUIDO]"_s, Qt::AlignRight))
        .add(texto(181, 0, 9, u"[dbDadosItens.PC_IPI]"_s, Qt::AlignRight));

    // Two pairs of label and value per row: the left values end at 45 + 40 = 85, the right ones at
    // 145 + 45 = 190. The amounts come from dbTotalPedido and are not summed from the printed
    // items.
    Band rodape{ .height = 52 };
    rodape.add(regra(1))
        .add(texto(0, 2, 45, u"TOT.PRODUTOS"_s))
        .add(texto(45, 2, 40, u"[dbTotalPedido.VALORBRUTO]"_s, Qt::AlignRight))
        .add(texto(100, 2, 45, u"VLR.PEDIDO"_s, Qt::AlignLeft, {}, fonte(8, true)))
        .add(texto(145, 2, 45, u"[dbTotalPedido.VALORLIQUIDO]"_s, Qt::AlignRight, {}, fonte(8, true)))
        .add(texto(0, 6.5, 45, u"VALOR IPI"_s))
        .add(texto(45, 6.5, 40, u"[dbTotalPedido.IPI]"_s, Qt::AlignRight))
        .add(texto(100, 6.5, 45, u"DESC.ICMS"_s))
        .add(texto(145, 6.5, 45, u"[dbTotalPedido.DESCICMS]"_s, Qt::AlignRight))
        .add(texto(0, 11, 45, u"VALOR ICMS SUBST"_s))
        .add(texto(45, 11, 40, u"[dbTotalPedido.VLICMSSUBS]"_s, Qt::AlignRight))
        .add(texto(100, 11, 45, u"DESCONTOS"_s))
        .add(texto(145, 11, 45, u"[dbTotalPedido.VALORDESCONTO]"_s, Qt::AlignRight))
        .add(texto(0, 15.5, Largura, u"CONDIÇÕES PAGAMENTO: [dbAtendimentoPedido.DS_CONDICAO_PGTO]"_s))
        .add(texto(0, 20, Largura, u"TIPO COBRANÇA: [dbAtendimentoPedido.DS_TIPOCOBRANCA]"_s))
        .add(regra(25))
        .add(texto(0, 26, Largura,
                   endereco
                       ? u"LOCAL DE ENTREGA: [dbEnderecoEntrega.DS_LOGRADOURO], [dbEnderecoEntrega.NR_LOGRADOURO] "
                         "[dbEnderecoEntrega.COMPLEMENTO] - [dbEnderecoEntrega.BAIRRO] - [dbEnderecoEntrega.CEP] - "
                         "[dbEnderecoEntrega.DS_CIDADE]/[dbEnderecoEntrega.SIGLA]"_s
                       : u"LOCAL DE ENTREGA:"_s))
        .add(texto(0, 31, 60, u"CARGA: [dbAtendimentoPedido.CARGA]"_s))
        .add(texto(60, 31, 60, u"PRODUÇÃO: [dbAtendimentoPedido.ORDEM_PRODUCAO]"_s))
        .add(texto(0, 35.5, Largura, u"ORDEM DE COMPRA: [dbAtendimentoPedido.NR_ORDEMCOMPRA]"_s))
        .add(texto(0, 44, Largura, u"[dbDadosCliente.RAZAO_SOCIAL]"_s, Qt::AlignCenter));

    // The captions and totals belong to the nested item band, not to the order band. The bands are
    // moved in, so they must be complete by this point.
    relatorio.dataBands.push_back(DataBand{ .dataSet = u"dbAtendimentoPedido"_s,
                                            .row = std::move(cabecalho),
                                            .details = { DataBand{ .dataSet = u"dbDadosItens"_s,
                                                                   .header = std::move(colunas),
                                                                   .row = std::move(item),
                                                                   .footer = std::move(rodape) } } });
    relatorio.pageFooter = Band{ .height = 6 };
    relatorio.pageFooter.add(texto(0, 1, Largura, u"SISTEMA - [DATE] - [TIME]"_s, Qt::AlignRight));
    return relatorio;
}

// An empty result covers a code out of range, a missing row and a null name alike; the caller
// cannot tell them apart. For example, 2147483648 returns before a statement is even created.
QString NomeEmpresa(FbTransaction &transacao, qint64 cdEmpresa)
{
    // CODEMP is an INTEGER: a code beyond it has no row.
    if (cdEmpresa < std::numeric_limits<qint32>::min() || cdEmpresa > std::numeric_limits<qint32>::max())
        return {};
    FbStatement empresa(transacao, u"SELECT RAZSOC FROM TBEMPRESAS WHERE CODEMP = :CODEMP"_s);
    empresa.setInt64(u"CODEMP", cdEmpresa);
    empresa.open();
    // The order of the tests matters: the column may be examined only once fetch has delivered a
    // row.
    return empresa.fetch() && !empresa.isNull(0) ? empresa.getString(0) : QString();
}

} // namespace AtendimentoPedidoRelatorio
