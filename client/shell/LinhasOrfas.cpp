/*
 * Deletes rows whose parent row no longer exists and returns one log line for each.
 * RemoverLinhasOrfas first asks the database which tables it has, then clears the no-sale reasons,
 * then walks the list of child and parent links in order. Each step selects the orphans for the
 * log and deletes them with the same condition, all in the caller's transaction. A single commit
 * at the end covers the whole pass, and only when something was removed.
 */
#include "client/shell/LinhasOrfas.h"

#include "platform/data/FbStatement.h"
#include "platform/data/FbTransaction.h"

using namespace Qt::StringLiterals;

namespace {

// A row of `tabela` hangs off the `pai` row whose `chavePai` its `coluna`
// holds. Parents come before their children, so that a child of a row
// removed here goes in the same pass.
struct TLigacaoOrfa
{
    QString tabela;
    QString chave; // what names the row in the log
    QString coluna;
    QString pai;
    QString chavePai;
};

const QList<TLigacaoOrfa> &ligacoes()
{
    // The order carries the cascade. If call 7 is gone, its waiting PEDIDO goes first, then the
    // PEDIDO_ITEM rows of that order, then their PEDIDO_ITEM_DERIVACAO. With the children listed
    // first, they would still find their parent and stay until another run. A table with two
    // possible parents, such as TELEFONE, has one entry for each. These names go straight into the
    // SQL text, so they must remain fixed identifiers.
    static const QList<TLigacaoOrfa> lista{
        { u"CLIENTE_CONTATO"_s, u"ID_CONTATO"_s, u"ID_PESSOA"_s, u"CLIENTE"_s, u"ID_PESSOA"_s },
        { u"ENDERECO"_s, u"ID_ENDERECO"_s, u"ID_PESSOA"_s, u"CLIENTE"_s, u"ID_PESSOA"_s },
        { u"ENDERECO_EMAIL"_s, u"ID_ENDERECO_EMAIL"_s, u"ID_ENDERECO"_s, u"ENDERECO"_s, u"ID_ENDERECO"_s },
        { u"ENDERECO_EMAIL"_s, u"ID_ENDERECO_EMAIL"_s, u"ID_CONTATO"_s, u"CONTATO"_s, u"ID_CONTATO"_s },
        { u"TELEFONE"_s, u"ID_TELEFONE"_s, u"ID_ENDERECO"_s, u"ENDERECO"_s, u"ID_ENDERECO"_s },
        { u"TELEFONE"_s, u"ID_TELEFONE"_s, u"ID_CONTATO"_s, u"CONTATO"_s, u"ID_CONTATO"_s },
        { u"OPCAO_RESPOSTA_VALOR"_s, u"ID_RESPOSTA"_s, u"ID_ATENDIMENTO"_s, u"ATENDIMENTO"_s, u"ID_ATENDIMENTO"_s },
        { u"ASSISTENCIA"_s, u"ID_ASSISTENCIA"_s, u"ID_ATENDIMENTO"_s, u"ATENDIMENTO"_s, u"ID_ATENDIMENTO"_s },
        { u"ASSISTENCIA_PRODUTO"_s, u"ID_ASSISTENCIA_PRODUTO"_s, u"ID_ASSISTENCIA"_s, u"ASSISTENCIA"_s,
          u"ID_ASSISTENCIA"_s },
        { u"ASSISTENCIA_DTFABRICACAO"_s, u"ID_DERIVACAODATAFABRICACAO"_s, u"ID_ASSISTENCIA_PRODUTO"_s,
          u"ASSISTENCIA_PRODUTO"_s, u"ID_ASSISTENCIA_PRODUTO"_s },
        { u"PEDIDO"_s, u"ID_PEDIDO"_s, u"ID_ATENDIMENTO"_s, u"ATENDIMENTO"_s, u"ID_ATENDIMENTO"_s },
        { u"PEDIDO_ITEM"_s, u"ID_PEDIDO_ITEM"_s, u"ID_PEDIDO"_s, u"PEDIDO"_s, u"ID_PEDIDO"_s },
        { u"PEDIDO_ITEM_DERIVACAO"_s, u"ID_PEDIDO_DERIVACAO"_s, u"ID_PEDIDO_ITEM"_s, u"PEDIDO_ITEM"_s,
          u"ID_PEDIDO_ITEM"_s },
        { u"PEDIDOEMAIL"_s, u"ID_PEDIDOEMAIL"_s, u"ID_PEDIDO"_s, u"PEDIDO"_s, u"ID_PEDIDO"_s },
        { u"COMPOSICAOCARGAPEDIDO"_s, u"ID_COMPOSICAOCARGAPEDIDO"_s, u"ID_COMPOSICAOCARGA"_s, u"COMPOSICAOCARGA"_s,
          u"ID_COMPOSICAOCARGA"_s },
        { u"MENSAGEM_DESTINO"_s, u"ID_MENSAGEMDESTINO"_s, u"ID_MENSAGEM"_s, u"MENSAGEM"_s, u"ID_MENSAGEM"_s },
        { u"ANEXO"_s, u"ID_ANEXO"_s, u"ID_ATENDIMENTO"_s, u"ATENDIMENTO"_s, u"ID_ATENDIMENTO"_s },
        { u"ANEXO"_s, u"ID_ANEXO"_s, u"ID_MENSAGEM"_s, u"MENSAGEM"_s, u"ID_MENSAGEM"_s },
    };
    return lista;
}

QStringList tabelasExistentes(FbTransaction &transacao)
{
    QStringList tabelas;
    // The engine pads its catalogue names with blanks; without TRIM the contains() tests would
    // find no table. A null system flag counts as 0, a user's table.
    FbStatement consulta(transacao,
                         u"SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0"_s);
    consulta.open();
    while (consulta.fetch())
        tabelas += consulta.getString(0);
    return tabelas;
}

// The no-sale reasons of a call that is gone, whatever their marker.
QStringList removerMotivosOrfaos(FbTransaction &transacao)
{
    // The SELECT and the DELETE share this text, alias included, so that the rows logged are the
    // rows removed.
    const QString semAtendimento = u"FROM ATENDIMENTO_MOTIVO_NVENDA M WHERE NOT EXISTS "
                                   u"(SELECT 1 FROM ATENDIMENTO A WHERE A.ID_ATENDIMENTO = M.ID_ATENDIMENTO)"_s;
    QStringList linhas;
    {
        // The block ends the reading statement before the DELETE touches the same table.
        FbStatement orfas(transacao, u"SELECT M.ID_ATENDIMENTO, M.ID_MOTIVO "_s + semAtendimento);
        orfas.open();
        while (orfas.fetch())
            linhas += u"Motivo de não venda %1 do atendimento %2, que não existe, removido."_s.arg(
                QString::number(orfas.getInt64(1)), QString::number(orfas.getInt64(0)));
    }
    if (!linhas.isEmpty())
        FbStatement(transacao, u"DELETE "_s + semAtendimento).execute();
    return linhas;
}

// The rows waiting to be sent (-1, or stamped by a send not finished) whose
// parent is gone.
QStringList removerPendentesOrfas(FbTransaction &transacao, const TLigacaoOrfa &ligacao)
{
    // Markers -1 and 57 match; 0 and 1 do not, nor does a null marker, since its comparisons are
    // not true. A null parent column is skipped: a phone that belongs to a contact has no address
    // to miss. All four names are filled in by one arg() call, which puts %2 in both of its
    // places.
    const QString condicao = u" FROM %1 F WHERE (F.ID_SINCRONISMO < 0 OR F.ID_SINCRONISMO > 1) "
                             u"AND F.%2 IS NOT NULL AND NOT EXISTS (SELECT 1 FROM %3 P WHERE P.%4 = F.%2)"_s.arg(
                                 ligacao.tabela, ligacao.coluna, ligacao.pai, ligacao.chavePai);
    QStringList linhas;
    {
        FbStatement orfas(transacao, u"SELECT F.%1, F.%2"_s.arg(ligacao.chave, ligacao.coluna) + condicao);
        orfas.open();
        while (orfas.fetch())
            linhas += u"Linha de %1 (%2 = %3) a enviar, cujo %4 = %5 não existe, removida."_s.arg(
                ligacao.tabela, ligacao.chave, orfas.value(0).toString(), ligacao.coluna, orfas.value(1).toString());
    }
    // The DELETE reuses the condition and is spared when the SELECT found nothing.
    if (!linhas.isEmpty())
        FbStatement(transacao, u"DELETE"_s + condicao).execute();
    return linhas;
}

} // namespace

QStringList RemoverLinhasOrfas(FbTransaction &transacao)
{
    // A file without the tables (made by other means) has nothing to mend.
    const QStringList tabelas = tabelasExistentes(transacao);
    QStringList linhas;
    // Both tables must exist, as the query names both; a missing one would raise an error and stop
    // the pass.
    if (tabelas.contains(u"ATENDIMENTO"_s) && tabelas.contains(u"ATENDIMENTO_MOTIVO_NVENDA"_s))
        linhas += removerMotivosOrfaos(transacao);
    for (const TLigacaoOrfa &ligacao : ligacoes()) {
        if (tabelas.contains(ligacao.tabela) && tabelas.contains(ligacao.pai))
            linhas += removerPendentesOrfas(transacao, ligacao);
    }
    // An error on the way throws before this commit, so the pass itself commits no partial result.
    if (!linhas.isEmpty())
        transacao.commitRetaining();
    return linhas;
}
