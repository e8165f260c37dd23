/*
 * A fixed list of queries is built once and then only read: one function returns the whole list,
 * the other searches it by kind. Both give access to the same static storage, so a reference or
 * pointer taken from here stays valid until static objects are destroyed at program end. Callers
 * therefore share the entries and need not copy or free them.
 */
#include "schema/HistoricoCatalogo.h"

using namespace Qt::StringLiterals;

namespace HistoricoCatalogo {

// Local statics are initialised at the first call, and a second thread arriving meanwhile waits
// for them, so the list is complete before anyone reads it.
const QList<THistoricoConsulta> &Consultas()
{
    // The card's security code stays on the server.
    static const QStringList pedido{
        u"ID_PEDIDO"_s,
        u"NR_PEDIDO"_s,
        u"ID_PESSOA"_s,
        u"ID_ATENDIMENTO"_s,
        u"ID_REGIAO"_s,
        u"SITUACAO"_s,
        u"ID_MODALIDADE_NEGOCIACAO"_s,
        u"DT_PEDIDO"_s,
        u"DT_EMISSAO"_s,
        u"NR_PROTOCOLO"_s,
        u"NR_ORDEMCOMPRA"_s,
        u"NR_CARTAOBNDES"_s,
        u"DT_VALIDADE_CARTAOBNDES"_s,
        u"DS_BANDEIRA_CARTAOBNDES"_s,
        u"NR_ROTEIRO_CARGA"_s,
        u"VL_IPI"_s,
        u"VL_ICMS"_s,
        u"PERC_PRODUCAO"_s,
        u"ID_ENDERECO_LOCAL_ENTREGA"_s,
        u"CD_EMPRESA"_s,
        u"CD_CONDICAO_PGTO"_s,
        u"TIPOCOB"_s,
        u"VL_TOTAL_LIQUIDO"_s,
        u"VL_TOTAL_BRUTO"_s,
        u"VL_ICMS_SUBST"_s,
        u"VL_ICMS_DESC"_s,
        u"VL_DESC_PIS_COFINS"_s,
        u"CARGA"_s,
        u"ORDEM_PRODUCAO"_s,
        u"DT_SAIDA"_s,
        u"DT_PRAZO_ENTREGA"_s,
        u"BO_CLIENTE_RETIRAR_PRODUTO"_s,
    };
    // CD_EMPRESA and CD_PRODUTO together are the key of the product entries below, so an item row
    // can be joined to its product.
    static const QStringList item{
        u"ID_PEDIDO_ITEM"_s,
        u"ID_PEDIDO"_s,
        u"CD_EMPRESA"_s,
        u"CD_PRODUTO"_s,
        u"ID_TABELA_PRECO"_s,
        u"QT_PRODUTO"_s,
        u"VL_UNITARIO"_s,
        u"VL_UNITARIO_ORIGINAL"_s,
        u"VL_TOTAL_BRUTO"_s,
        u"VL_TOTAL_LIQUIDO"_s,
        u"VL_DESCONTO"_s,
        u"PC_DESCONTO"_s,
        u"VL_IPI"_s,
        u"VL_ICMS"_s,
        u"VL_ICMS_SUBST"_s,
        u"VL_DESC_ICMS"_s,
        u"VL_DESC_PISCOFINS"_s,
        u"VL_COMISSAO"_s,
        u"DT_FABRICACAO"_s,
        u"NR_ITEMORDEMCOMPRA"_s,
    };
    // Two entries below share this list, the products of the orders and those of the after-sales
    // requests. Both land in PRODUTO, so a column added here changes both reads alike.
    static const QStringList produto{
        u"CD_EMPRESA"_s, u"CD_PRODUTO"_s,           u"CODREF"_s,         u"TP_PRODUTO"_s,
        u"DS_PRODUTO"_s, u"FORA_LINHA"_s,           u"BO_ISENTO_ICMS"_s, u"BO_ASSISTENCIA_TECNICA"_s,
        u"PC_IPI"_s,     u"GRUPO_DIVISAO_PEDIDO"_s, u"CUBICO_TOTAL"_s,   u"PESOBRUTO_TOTAL"_s,
        u"DS_FAMILIA"_s,
    };
    // The table does not identify an entry, since PRODUTO occurs twice; the kind does, and must
    // stay unique because the lookup stops at the first match. A key column must also appear among
    // the columns carried, as CD_EMPRESA and CD_PRODUTO do at the head of the product list.
    static const QList<THistoricoConsulta> consultas{
        { Pedidos, u"PEDIDO"_s, { u"ID_PEDIDO"_s }, pedido },
        { PedidoItens, u"PEDIDO_ITEM"_s, { u"ID_PEDIDO_ITEM"_s }, item },
        { PedidoDerivacoes,
          u"PEDIDO_ITEM_DERIVACAO"_s,
          { u"ID_PEDIDO_DERIVACAO"_s },
          { u"ID_PEDIDO_DERIVACAO"_s, u"ID_PEDIDO_ITEM"_s, u"CD_EMPRESA"_s, u"CD_DERIVACAO"_s, u"QT_DERIVACAO"_s } },
        { PedidoProdutos, u"PRODUTO"_s, { u"CD_EMPRESA"_s, u"CD_PRODUTO"_s }, produto },
        { Assistencias,
          u"ASSISTENCIA"_s,
          { u"ID_ASSISTENCIA"_s },
          { u"ID_ASSISTENCIA"_s, u"ID_PESSOA"_s, u"ID_ATENDIMENTO"_s, u"DT_ASSISTENCIA"_s, u"ID_REGIAO"_s,
            u"SITUACAO"_s, u"CARGA"_s, u"ORDEM_PRODUCAO"_s, u"ID_ENDERECO_ENTREGA"_s } },
        { AssistenciaItens,
          u"ASSISTENCIA_PRODUTO"_s,
          { u"ID_ASSISTENCIA_PRODUTO"_s },
          { u"ID_ASSISTENCIA_PRODUTO"_s, u"ID_ASSISTENCIA"_s, u"CD_EMPRESA"_s, u"CD_COMPONENTE"_s,
            u"CD_DERIVACAO_COMPONENTE"_s, u"CD_PRODUTO_PAI"_s, u"CD_DERIVACAO_PAI"_s, u"QT_PRODUTO"_s, u"MOTIVO"_s,
            u"DT_FABRICACAO"_s } },
        { AssistenciaDatas,
          u"ASSISTENCIA_DTFABRICACAO"_s,
          { u"ID_DERIVACAODATAFABRICACAO"_s },
          { u"ID_DERIVACAODATAFABRICACAO"_s, u"ID_ASSISTENCIA_PRODUTO"_s, u"DT_FABRICACAO"_s, u"QUANTIDADE"_s } },
        { AssistenciaProdutos, u"PRODUTO"_s, { u"CD_EMPRESA"_s, u"CD_PRODUTO"_s }, produto },
    };
    return consultas;
}

const THistoricoConsulta *Consulta(const QString &tipo)
{
    // The loop variable must remain a reference: its address is returned, and the address of a
    // copy would dangle. The comparison is exact, so "PEDIDOS" is found and "pedidos" gives
    // nullptr.
    for (const THistoricoConsulta &consulta : Consultas())
        if (consulta.tipo == tipo)
            return &consulta;
    return nullptr;
}

} // namespace HistoricoCatalogo
