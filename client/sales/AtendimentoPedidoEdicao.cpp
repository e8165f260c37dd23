#include "client/sales/AtendimentoPedidoEdicao.h"

#include "platform/Exception.h"
#include "platform/data/DataSet.h"
#include "platform/data/FbStatement.h"
#include "platform/data/FbTransaction.h"
#include "platform/data/Field.h"

#include <QDateTime>

using namespace Qt::StringLiterals;
using namespace AtendimentoPedidoRegras;

namespace AtendimentoPedidoEdicao {

namespace {

double numero(const FbStatement &consulta, int coluna)
{
    return consulta.isNull(coluna) ? 0.0 : consulta.getNumeric(coluna).toDouble();
}

} // namespace

bool FaltaCobranca(const TPedidoSalvar &pedido)
{
    return pedido.modalidadeVenda && (pedido.TIPOCOB == 0 || pedido.CD_CONDICAO_PGTO.isEmpty())
        && pedido.NR_PROTOCOLO.isEmpty();
}

std::optional<QString> VerificaAntesSalvar(const TPedidoSalvar &pedido)
{
    if (!pedido.temItens)
        return u"Pedido não contém itens."_s;
    if (FaltaCobranca(pedido))
        return u"Tipo de cobrança e/ou condição de pagamento deve ser informado."_s;
    if (pedido.modalidadeVenda && pedido.cobrancaBndes && pedido.NR_CARTAOBNDES.isEmpty())
        return u"Informe o número do cartão BNDES."_s;
    if (pedido.temEnderecoEntrega && pedido.enderecoSemTelefone)
        return u"Informe o telefone para o endereço."_s;
    return std::nullopt;
}

std::optional<QString> VerificaAutorizacao(bool exigeAutorizacao, const QString &nomeModalidade,
                                           const QString &protocolo)
{
    if (exigeAutorizacao && protocolo.isEmpty())
        return u"A Modalidade de venda "_s + nomeModalidade + u" exige que seja informado uma Autorização de Venda."_s;
    return std::nullopt;
}

std::optional<QString> VerificaPisos(FbTransaction &transacao, qint64 idPedido, qint64 cdEmpresa, qint64 idPessoa,
                                     const TCondicao &condicao)
{
    struct TItem
    {
        qint64 tabela;
        QString produto;
        double quantidade;
        double unitario;
        QString descricao;
    };
    QList<TItem> itens;
    {
        FbStatement consulta(transacao,
                             u"SELECT I.ID_TABELA_PRECO, I.CD_PRODUTO, I.QT_PRODUTO, I.VL_UNITARIO, P.DS_PRODUTO "
                             "FROM PEDIDO_ITEM I LEFT JOIN PRODUTO P ON P.CD_PRODUTO = I.CD_PRODUTO "
                             "AND P.CD_EMPRESA = I.CD_EMPRESA WHERE I.ID_PEDIDO = :ID_PEDIDO "
                             "ORDER BY P.CODREF, I.ID_PEDIDO_ITEM"_s);
        consulta.setInt64(u"ID_PEDIDO", idPedido);
        consulta.open();
        while (consulta.fetch())
            itens.append({ consulta.isNull(0) ? 0 : consulta.getInt64(0), consulta.getString(1), numero(consulta, 2),
                           numero(consulta, 3), consulta.getString(4) });
    }
    const bool aVista = CondicaoAVista(condicao.TP_CONDICAO);
    for (const TItem &item : itens) {
        const auto tabela = TValidaPrecos(transacao, item.tabela, item.produto, cdEmpresa);
        const auto cliente = TValidaPorClienteSalvar(transacao, idPessoa, item.tabela, item.produto, cdEmpresa);
        const auto faixa = TPrecoComissao(
            transacao,
            { item.tabela, cdEmpresa, item.produto, item.quantidade, condicao.PRAZOMEDIO, aVista, item.unitario });
        const double piso = PisoSalvar(condicao.TP_CONDICAO, tabela, cliente, faixa);
        if (auto recusa = VerificaPisoSalvar(item.unitario, piso, item.descricao))
            return recusa;
    }
    return std::nullopt;
}

void RecalcularItem(DataSet &itens, FbTransaction &transacao, qint64 cdEmpresa, qint64 idPessoa,
                    const QString &boIpiBaseCalculo)
{
    const TFontesImposto fontes = LerFontesImposto(transacao, cdEmpresa, itens.fieldByName(u"CD_PRODUTO").asString(),
                                                   idPessoa, boIpiBaseCalculo);
    const TItemPedidoValores item = calcularProdutos(LerItemPedido(itens), fontes.produto.PC_IPI);
    GravarItemPedido(itens, calculaImposto(item, fontes));
}

TTotaisPedido SomarPedido(FbTransaction &transacao, qint64 idPedido)
{
    FbStatement soma(transacao,
                     u"SELECT COALESCE(SUM(VL_TOTAL_LIQUIDO), 0), COALESCE(SUM(VL_TOTAL_BRUTO), 0), "
                     "COALESCE(SUM(VL_IPI), 0), COALESCE(SUM(VL_ICMS), 0), COALESCE(SUM(VL_ICMS_SUBST), 0), "
                     "COALESCE(SUM(VL_DESC_ICMS), 0), COALESCE(SUM(VL_DESC_PISCOFINS), 0) "
                     "FROM PEDIDO_ITEM WHERE ID_PEDIDO = :ID_PEDIDO"_s);
    soma.setInt64(u"ID_PEDIDO", idPedido);
    soma.open();
    soma.fetch();
    return { soma.getNumeric(0), soma.getNumeric(1), soma.getNumeric(2), soma.getNumeric(3),
             soma.getNumeric(4), soma.getNumeric(5), soma.getNumeric(6) };
}

void GravarTotais(DataSet &pedido, const TTotaisPedido &totais)
{
    pedido.fieldByName(u"VL_TOTAL_LIQUIDO").setAsNumeric(totais.VL_TOTAL_LIQUIDO);
    pedido.fieldByName(u"VL_TOTAL_BRUTO").setAsNumeric(totais.VL_TOTAL_BRUTO);
    pedido.fieldByName(u"VL_IPI").setAsNumeric(totais.VL_IPI);
    pedido.fieldByName(u"VL_ICMS").setAsNumeric(totais.VL_ICMS);
    pedido.fieldByName(u"VL_ICMS_SUBST").setAsNumeric(totais.VL_ICMS_SUBST);
    pedido.fieldByName(u"VL_ICMS_DESC").setAsNumeric(totais.VL_ICMS_DESC);
    pedido.fieldByName(u"VL_DESC_PIS_COFINS").setAsNumeric(totais.VL_DESC_PIS_COFINS);
}

int GruposDoPedido(FbTransaction &transacao, qint64 idPedido)
{
    FbStatement grupos(transacao,
                       u"SELECT COUNT(DISTINCT COALESCE(P.GRUPO_DIVISAO_PEDIDO, '')) FROM PEDIDO_ITEM I "
                       "JOIN PRODUTO P ON P.CD_PRODUTO = I.CD_PRODUTO AND P.CD_EMPRESA = I.CD_EMPRESA "
                       "WHERE I.ID_PEDIDO = :ID_PEDIDO"_s);
    grupos.setInt64(u"ID_PEDIDO", idPedido);
    grupos.open();
    return grupos.fetch() ? int(grupos.getInt64(0)) : 0;
}

int DividirPedido(FbTransaction &transacao, qint64 idPedido, const DataSet &pedido, const TDivisao &divisao)
{
    transacao.executeImmediate(u"SAVEPOINT DIVISAO"_s);
    try {
        FbStatement novo(transacao,
                         u"INSERT INTO PEDIDO (ID_PEDIDO, NR_PEDIDO, CD_EMPRESA, ID_REGIAO, ID_SINCRONISMO, "
                         "ID_ATENDIMENTO, ID_PESSOA, DT_PEDIDO, SITUACAO, TIPOCOB, ID_MODALIDADE_NEGOCIACAO, "
                         "NR_CARTAOBNDES, DS_BANDEIRA_CARTAOBNDES, DT_VALIDADE_CARTAOBNDES, "
                         "ID_ENDERECO_LOCAL_ENTREGA) VALUES (:ID, :NR, :EMPRESA, :REGIAO, -1, :ATENDIMENTO, "
                         ":PESSOA, :DATA, 'DIGITADO', :TIPOCOB, :MODALIDADE, :CARTAO, :BANDEIRA, :VALIDADE, "
                         ":ENDERECO)"_s);
        novo.setInt64(u"ID", divisao.idNovo);
        novo.setInt64(u"NR", divisao.nrNovo);
        novo.setInt64(u"EMPRESA", divisao.cdEmpresa);
        novo.setInt64(u"REGIAO", divisao.idRegiao);
        const auto copiar = [&](QStringView parametro, QStringView coluna) {
            novo.setValue(parametro, pedido.fieldByName(coluna).value());
        };
        copiar(u"ATENDIMENTO", u"ID_ATENDIMENTO");
        copiar(u"PESSOA", u"ID_PESSOA");
        copiar(u"DATA", u"DT_PEDIDO");
        copiar(u"TIPOCOB", u"TIPOCOB");
        copiar(u"MODALIDADE", u"ID_MODALIDADE_NEGOCIACAO");
        copiar(u"CARTAO", u"NR_CARTAOBNDES");
        copiar(u"BANDEIRA", u"DS_BANDEIRA_CARTAOBNDES");
        copiar(u"VALIDADE", u"DT_VALIDADE_CARTAOBNDES");
        copiar(u"ENDERECO", u"ID_ENDERECO_LOCAL_ENTREGA");
        novo.execute();

        FbStatement mover(transacao,
                          u"UPDATE PEDIDO_ITEM I SET I.ID_PEDIDO = :NOVO WHERE I.ID_PEDIDO = :ORIGEM "
                          "AND EXISTS (SELECT 1 FROM PRODUTO P WHERE P.CD_PRODUTO = I.CD_PRODUTO "
                          "AND P.CD_EMPRESA = I.CD_EMPRESA AND P.GRUPO_DIVISAO_PEDIDO = 'ARMARIO')"_s);
        mover.setInt64(u"NOVO", divisao.idNovo);
        mover.setInt64(u"ORIGEM", idPedido);
        mover.execute();
        const int movidos = int(mover.rowsAffected());

        const TTotaisPedido totais = SomarPedido(transacao, divisao.idNovo);
        FbStatement gravar(transacao,
                           u"UPDATE PEDIDO SET VL_TOTAL_LIQUIDO = :L, VL_TOTAL_BRUTO = :B, VL_IPI = :IPI, "
                           "VL_ICMS = :ICMS, VL_ICMS_SUBST = :ST, VL_ICMS_DESC = :DI, VL_DESC_PIS_COFINS = :DP "
                           "WHERE ID_PEDIDO = :ID"_s);
        gravar.setNumeric(u"L", totais.VL_TOTAL_LIQUIDO);
        gravar.setNumeric(u"B", totais.VL_TOTAL_BRUTO);
        gravar.setNumeric(u"IPI", totais.VL_IPI);
        gravar.setNumeric(u"ICMS", totais.VL_ICMS);
        gravar.setNumeric(u"ST", totais.VL_ICMS_SUBST);
        gravar.setNumeric(u"DI", totais.VL_ICMS_DESC);
        gravar.setNumeric(u"DP", totais.VL_DESC_PIS_COFINS);
        gravar.setInt64(u"ID", divisao.idNovo);
        gravar.execute();
        transacao.executeImmediate(u"RELEASE SAVEPOINT DIVISAO"_s);
        return movidos;
    } catch (...) {
        transacao.executeImmediate(u"ROLLBACK TO SAVEPOINT DIVISAO"_s);
        throw;
    }
}

std::optional<QString> VerificaParcelasPedido(FbTransaction &transacao, double vlTotalLiquido, qint64 tipoCob,
                                              qint64 idRegiao, qint64 cdEmpresa, bool modalidadeVenda, int qtParcelas)
{
    FbStatement cobranca(transacao,
                         u"SELECT BO_BORDERO FROM TIPO_COBRANCA WHERE TIPOCOB = :TIPOCOB AND CD_EMPRESA = :EMPRESA"_s);
    cobranca.setInt64(u"TIPOCOB", tipoCob);
    cobranca.setInt64(u"EMPRESA", cdEmpresa);
    cobranca.open();
    const bool bordero = cobranca.fetch() && Sim(cobranca.getString(0));

    FbStatement regiao(transacao,
                       u"SELECT VL_MINIMO_DUPLICATA, VL_MINIMO_BOLETO FROM REGIAO WHERE ID_REGIAO = :REGIAO"_s);
    regiao.setInt64(u"REGIAO", idRegiao);
    regiao.open();
    TMinimosParcela minimos;
    if (regiao.fetch())
        minimos = { numero(regiao, 0), numero(regiao, 1) };
    return VerificaParcelas(qtParcelas, vlTotalLiquido, bordero, modalidadeVenda, minimos);
}

THabilitacao Habilitar(const TEstadoPedido &estado)
{
    THabilitacao h;
    h.barraEmail = !estado.pedidoEmEdicao && !estado.atendimentoEmEdicao && estado.nomeModalidade == u"VENDA";
    h.enviarPedido = h.barraEmail && estado.ID_SINCRONISMO == 0;
    h.barrasItens = estado.pedidoEmEdicao && estado.paginaItens;
    h.cobranca = estado.modalidadeVenda && estado.NR_PROTOCOLO.isEmpty();
    h.acoesItem = estado.temItens;
    h.barrasEndereco = !estado.paginaItens && estado.pedidoEmEdicao;
    h.adicionarEndereco = !estado.paginaItens && estado.pedidoEmEdicao;
    h.acoesEndereco = h.adicionarEndereco && estado.temEnderecos;
    return h;
}

} // namespace AtendimentoPedidoEdicao
