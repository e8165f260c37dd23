/*
 * Keeps the city lookup's SQL, field declarations and search apart from the dialog.
 * prepararCidades must run on a query before procurarCidades, because it sets the SQL that holds
 * the :CIDADE parameter bound there.
 */
#include "CidadesProcuraRegras.h"

#include "platform/data/QueryDataSet.h"

using namespace Qt::StringLiterals;

// STARTING WITH takes the typed text as it is: a '%' or '_' typed finds
// names holding it, not any character.
QString CidadesProcuraRegras::sqlCidades()
{
    return u"SELECT CODCID, CIDADE, CEP, FAIXA, ESTADO, PAIS FROM TBCIDADES "
           "WHERE CIDADE STARTING WITH :CIDADE ORDER BY CIDADE"_s;
}

void CidadesProcuraRegras::prepararCidades(QueryDataSet &cidades)
{
    cidades.setSql(sqlCidades());
    struct Coluna
    {
        QString nome;
        QString rotulo;
        int largura;
        bool visivel;
    };
    // One entry for each column the SELECT returns, so a change in one needs the other. Hidden
    // fields can still be read: the dialog takes CODCID from here.
    const Coluna colunas[] = {
        { u"CODCID"_s, u"Código"_s, 7, false }, { u"CIDADE"_s, u"Cidade"_s, 40, true },
        { u"CEP"_s, u"CEP"_s, 5, false },       { u"FAIXA"_s, u"Faixa"_s, 10, false },
        { u"ESTADO"_s, u"Uf"_s, 2, true },      { u"PAIS"_s, u"País"_s, 2, false },
    };
    for (const Coluna &coluna : colunas) {
        Field &field = cidades.addField({ coluna.nome });
        field.setDisplayLabel(coluna.rotulo);
        field.setDisplayWidth(coluna.largura);
        field.setVisible(coluna.visivel);
    }
}

void CidadesProcuraRegras::procurarCidades(QueryDataSet &cidades, const QString &texto)
{
    // The query must be closed for open to run it again with the new text.
    cidades.close();
    cidades.paramByName(u"CIDADE").setValue(texto);
    cidades.open();
}
