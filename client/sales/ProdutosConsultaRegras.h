#pragma once

#include <QString>

// The price-table product lookup of the older order without its widgets.
namespace ProdutosConsultaRegras {

// The orders a column title gives the list; every one starts by table.
enum class TOrdemProdutos {
    Tabela, // CODTAB, CODREF, DESCRICAO: the first order, and "Produto"'s
    Descricao, // CODTAB, DESCRICAO, CODREF
    PrecoVenda, // CODTAB, PVENDA, DESCRICAO, CODREF
};

// The products of the region's tables that no relationship row names and of
// the tables related to the customer (:PCODCLI, NULL: none), for the branch
// (:PCODEMP, :PCODFIL) and region (:PCODREG); duplicates removed. Columns
// CODEMP, DESCRICAO, CODREF, CODPRO, PVENDA, DATATAB, CODTAB.
QString SqlProdutosConsulta(TOrdemProdutos ordem = TOrdemProdutos::Tabela);

// The order of a column's field, the first order for any other.
TOrdemProdutos OrdemDaColuna(const QString &campo);

} // namespace ProdutosConsultaRegras
