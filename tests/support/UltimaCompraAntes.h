#pragma once

#include <QString>

// "Últimas Compras" as it was first written: every order joined to its
// customer, principal address and city, then grouped. Its rows and their
// order are what the faster statement must give.
inline QString UltimaCompraAntesSQL()
{
    return QStringLiteral("SELECT C.RAZAO_SOCIAL AS RAZSOC, C.ID_PESSOA AS CODCLI, C.FANTASIA, CI.DS_CIDADE AS CIDADE, "
                          "CI.SIGLA AS ESTADO, MAX(P.DT_PEDIDO) AS ULTIMA_COMPRA FROM CLIENTE C "
                          "JOIN ENDERECO E ON E.ID_PESSOA = C.ID_PESSOA AND E.BO_ENDERECO_PRINCIPAL = 'S' "
                          "JOIN CIDADE CI ON CI.CODCID = E.CODCID "
                          "JOIN PEDIDO P ON P.ID_PESSOA = C.ID_PESSOA "
                          "WHERE P.CD_EMPRESA = :PCODEMP AND P.ID_REGIAO = :PCODREG "
                          "GROUP BY C.RAZAO_SOCIAL, C.ID_PESSOA, C.FANTASIA, CI.DS_CIDADE, CI.SIGLA ORDER BY 1");
}
