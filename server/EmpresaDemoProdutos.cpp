// The products the demo company sells and its price table.
#include "server/EmpresaDemoAreas.h"

using namespace Qt::StringLiterals;

// Has to run before SemearHistorico, which picks its order items from PRODUTO. SemearPedido later
// adds more products and prices beside these.
void SemearProdutos(TEmpresaDemo &empresa)
{
    struct Produto
    {
        QString codigo;
        qint64 codref; // the reference typed in the item dialog
        QString descricao;
        qint64 preco; // cents
    };
    const QList<Produto> produtos = {
        { u"CAD001"_s, 3001, u"CADEIRA ESTOFADA MILÃO"_s, 45990 },
        { u"MES010"_s, 3002, u"MESA DE JANTAR 6 LUGARES"_s, 189900 },
        { u"SOF220"_s, 3003, u"SOFÁ 3 LUGARES RETRÁTIL"_s, 329950 },
    };
    // Both lists are filled in one pass, so each product has exactly one price row.
    QList<QVariantList> linhas, precos;
    for (const Produto &produto : produtos) {
        linhas.append({ 1, produto.codigo, produto.codref, produto.descricao, u"ACABADO"_s, u"N"_s, centavos(500) });
        // The keys come from the list's size before the append: 1, 2 and 3, well below the 5001 at
        // which SemearPedido starts in the same table.
        precos.append({ precos.size() + 1, 1, 1, produto.codigo, 1, centavos(produto.preco), u"S"_s });
    }
    empresa.inserir(
        u"PRODUTO"_s,
        { u"CD_EMPRESA"_s, u"CD_PRODUTO"_s, u"CODREF"_s, u"DS_PRODUTO"_s, u"TP_PRODUTO"_s, u"FORA_LINHA"_s,
          u"PC_IPI"_s },
        linhas);
    // ID 1 is the table that the price rows here and SemearPedido's standard prices name.
    empresa.inserir(u"TABELA_PRECO"_s, { u"ID_TABELA_PRECO"_s, u"DESCRICAO"_s, u"BO_TABELA_MOSTRUARIO"_s },
                    { { 1, u"TABELA PADRÃO"_s, u"N"_s } });
    empresa.inserir(u"TABELA_PRECO_ITEM"_s,
                    { u"ID_TABELA_PRECO_ITEM"_s, u"ID_TABELA_PRECO"_s, u"CD_EMPRESA"_s, u"CD_PRODUTO"_s,
                      u"QUANTIDADE"_s, u"VL_PRECO_VENDA"_s, u"BO_PRINCIPAL"_s },
                    precos);
}
