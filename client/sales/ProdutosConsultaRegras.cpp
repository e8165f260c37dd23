#include "client/sales/ProdutosConsultaRegras.h"

using namespace Qt::StringLiterals;

namespace ProdutosConsultaRegras {

QString SqlProdutosConsulta(TOrdemProdutos ordem)
{
    // Positions of the first select: 2 DESCRICAO, 3 CODREF, 5 PVENDA, 7 CODTAB.
    QString ordenacao;
    switch (ordem) {
    case TOrdemProdutos::Tabela:
        ordenacao = u"7, 3, 2"_s;
        break;
    case TOrdemProdutos::Descricao:
        ordenacao = u"7, 2, 3"_s;
        break;
    case TOrdemProdutos::PrecoVenda:
        ordenacao = u"7, 5, 2, 3"_s;
        break;
    }
    return uR"(SELECT P.CODEMP, P.DESCRICAO, P.CODREF, P.CODPRO, TP.PVENDA, TP.DATATAB, T.CODTAB
FROM TBTABPRECO T
JOIN TBTABPRECPRO TP ON TP.CODEMP = T.CODEMP AND TP.CODFIL = T.CODFIL AND TP.CODREG = T.CODREG
  AND TP.CODTAB = T.CODTAB
JOIN TBPRODUTOS P ON P.CODEMP = TP.CODEMP AND P.CODPRO = TP.CODPRO
WHERE T.CODEMP = :PCODEMP AND T.CODFIL = :PCODFIL AND T.CODREG = :PCODREG
  AND NOT EXISTS (SELECT 1 FROM TBTABPRECORELACIONAMENTO R
    WHERE R.CODEMP = T.CODEMP AND R.CODFIL = T.CODFIL AND R.CODREG = T.CODREG AND R.CODTAB = T.CODTAB)
UNION
SELECT P.CODEMP, P.DESCRICAO, P.CODREF, P.CODPRO, TP.PVENDA, TP.DATATAB, T.CODTAB
FROM TBTABPRECORELACIONAMENTO R
JOIN TBTABPRECO T ON T.CODEMP = R.CODEMP AND T.CODFIL = R.CODFIL AND T.CODREG = R.CODREG AND T.CODTAB = R.CODTAB
JOIN TBTABPRECPRO TP ON TP.CODEMP = T.CODEMP AND TP.CODFIL = T.CODFIL AND TP.CODREG = T.CODREG
  AND TP.CODTAB = T.CODTAB
JOIN TBPRODUTOS P ON P.CODEMP = TP.CODEMP AND P.CODPRO = TP.CODPRO
WHERE R.CODEMP = :PCODEMP AND R.CODFIL = :PCODFIL AND R.CODREG = :PCODREG AND R.CODCLI = :PCODCLI
ORDER BY )"_s
        + ordenacao;
}

TOrdemProdutos OrdemDaColuna(const QString &campo)
{
    if (campo == u"DESCRICAO")
        return TOrdemProdutos::Descricao;
    if (campo == u"PVENDA")
        return TOrdemProdutos::PrecoVenda;
    return TOrdemProdutos::Tabela;
}

} // namespace ProdutosConsultaRegras
