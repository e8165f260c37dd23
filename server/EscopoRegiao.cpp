/*
 * Builds the SQL condition that keeps a user to the rows of a table he may read or send. A fixed
 * map says how each table's rows belong: to everyone, a region, a representative or a person, by a
 * column of their own or by links to parent tables. FiltroRegiao starts filtro, which turns that
 * entry into text; for a link it calls condicaoLigacao, which puts the parent's own filter in a
 * subquery, so the two call each other up to a table that decides by itself. An empty text means
 * no limit. The text names session parameters that have to be bound when it runs.
 */
#include "server/EscopoRegiao.h"

#include <QHash>

using namespace Qt::StringLiterals;

// Firebird takes quoted names case-sensitively, so they must be spelled as in the database.
QString quoted(const QString &name)
{
    return u'"' + name + u'"';
}

namespace {

using T = TEscopoTabela;

// For a link whose column has the same name in both tables. An optional one lets a null column
// pass in filtro, except where the table's links have rules of their own.
TLigacao liga(const QString &coluna, const QString &pai, bool obrigatoria = true)
{
    return { coluna, pai, coluna, obrigatoria, true };
}

// Yields an empty filter, so a table listed as shared is open in full to every user.
T compartilhada()
{
    return { T::Compartilhada, {}, {}, false, false, {} };
}

// The table's own ID_REGIAO decides. filtro does not look at the links given here unless ouLigacao
// is set.
T daRegiao(QList<TLigacao> ligacoes = {})
{
    return { T::Regiao, u"ID_REGIAO"_s, std::move(ligacoes), false, false, {} };
}

// No column of its own: the rows belong where their links lead, so at least one link has to be
// usable on a read.
T ligada(QList<TLigacao> ligacoes)
{
    return { T::Regiao, {}, std::move(ligacoes), false, false, {} };
}

// Every table the company server serves or takes, and how its rows belong.
const QHash<QString, TEscopoTabela> &escopos()
{
    // Built on the first call and constant from then on, so the references handed out stay valid.
    static const QHash<QString, TEscopoTabela> tabelas = [] {
        QHash<QString, TEscopoTabela> e;
        for (const char *nome : { "ASSISTENCIA_MAPEAMENTO",
                                  "ASSISTENCIA_MAPEAMENTO_IMAGEM",
                                  "ASSISTENCIA_MAPEAMENTO_FIGURA",
                                  "BANDEIRA_CARTAO",
                                  "CIDADE",
                                  "CONDICAO_PAGAMENTO",
                                  "COORDENADA",
                                  "DERIVACAO",
                                  "FIGURA",
                                  "GRUPO",
                                  "ICMSSUBST",
                                  "MODALIDADE_NEGOCIACAO",
                                  "MOTIVO_NAO_VENDA",
                                  "PESQUISA_COMERCIAL",
                                  "OPCAO_RESPOSTA",
                                  "PESQUISA_COMERCIAL_QUESTAO",
                                  "PRODUTO",
                                  "PRODUTO_DERIVACAO",
                                  "PRODUTO_FOTO",
                                  "PRODUTO_PAI_COMPONENTE",
                                  "PRODUTOICMS",
                                  "RAMO_ATIVIDADE_INTERNO",
                                  "REGIAO",
                                  "TABELA_PRECO",
                                  "TABELA_PRECO_ITEM",
                                  "TIPO_COBRANCA",
                                  "TIPO_LOGRADOURO",
                                  "USUARIO" })
            e.insert(QString::fromLatin1(nome), compartilhada());
        // Each of these must have an ID_REGIAO column, as the filter compares it directly.
        for (const char *nome :
             { "CIDADE_REGIAO", "GRUPO_VOLUME_NEGOCIO", "NOTAFISCALSAIDA", "REGIAO_CONDICAO_PAGAMENTO",
               "REGIAO_MODALIDADE_NEGOCIACAO", "REGIAO_TIPO_COBRANCA", "RESUMO_FAMILIA_CLIENTE", "ROTA",
               "ROTAPLANEJAMENTO", "SITUACAO_CLIENTE", "VOLUME_NEGOCIO", "VOLUME_NEGOCIO_DETALHE" })
            e.insert(QString::fromLatin1(nome), daRegiao());
        const QString cliente = u"CLIENTE"_s;
        const TLigacao doCliente = liga(u"ID_PESSOA"_s, cliente);
        e.insert(cliente, daRegiao());
        e.insert(
            u"ATENDIMENTO"_s,
            daRegiao({ doCliente, liga(u"ID_CONTATO"_s, u"CONTATO"_s, false), liga(u"ID_ROTA"_s, u"ROTA"_s, false) }));
        // The delivery address is written out because its column differs from the parent's key
        // ID_ENDERECO, which liga could not express.
        e.insert(u"PEDIDO"_s,
                 daRegiao({ doCliente,
                            liga(u"ID_ATENDIMENTO"_s, u"ATENDIMENTO"_s, false),
                            { u"ID_ENDERECO_LOCAL_ENTREGA"_s, u"ENDERECO"_s, u"ID_ENDERECO"_s, false, true } }));
        e.insert(u"ASSISTENCIA"_s,
                 daRegiao({ doCliente,
                            liga(u"ID_ATENDIMENTO"_s, u"ATENDIMENTO"_s, false),
                            { u"ID_ENDERECO_ENTREGA"_s, u"ENDERECO"_s, u"ID_ENDERECO"_s, false, true } }));
        e.insert(u"COMPOSICAOCARGA"_s, daRegiao());
        // A price table applies to a region or to one customer.
        T tabelaPreco = daRegiao({ liga(u"ID_PESSOA"_s, cliente, false) });
        // Region and customer are alternatives here, as in the relations SemearPedido writes,
        // where one of the two is null. With the region column alone a customer's row would be
        // lost.
        tabelaPreco.ouLigacao = true;
        e.insert(u"TABELA_PRECO_RELACIONAMENTO"_s, tabelaPreco);
        for (const char *nome : { "CHEQUEDEVOLVIDO", "CLIENTE_CONDICAO_PAGAMENTO", "CLIENTERESUMO", "CONTASRECEBER",
                                  "ENDERECO", "PEDIDO_RESUMO", "PESQUISA_CLIENTE", "TABELA_PRECO_ITEM_CLIENTE" })
            e.insert(QString::fromLatin1(nome), ligada({ doCliente }));
        // A contact belongs to the customers it is linked to; the link, to
        // its customer (and, on a send, to a contact of the region or of
        // the same send).
        e.insert(u"CONTATO"_s, ligada({ liga(u"ID_CONTATO"_s, u"CLIENTE_CONTATO"_s) }));
        // The last false keeps the contact link out of filtro. CONTATO is itself reached through
        // CLIENTE_CONTATO, so following it would go round in a circle until the depth limit
        // refused every row.
        e.insert(u"CLIENTE_CONTATO"_s,
                 ligada({ doCliente, { u"ID_CONTATO"_s, u"CONTATO"_s, u"ID_CONTATO"_s, true, false } }));
        // A phone or e-mail hangs off an address or a contact, one and not both.
        T umaDe = ligada({ liga(u"ID_ENDERECO"_s, u"ENDERECO"_s, false), liga(u"ID_CONTATO"_s, u"CONTATO"_s, false) });
        umaDe.umaLigacao = true;
        e.insert(u"TELEFONE"_s, umaDe);
        e.insert(u"ENDERECO_EMAIL"_s, umaDe);
        const TLigacao doAtendimento = liga(u"ID_ATENDIMENTO"_s, u"ATENDIMENTO"_s);
        e.insert(u"ATENDIMENTO_MOTIVO_NVENDA"_s, ligada({ doAtendimento }));
        e.insert(u"OPCAO_RESPOSTA_VALOR"_s, ligada({ doAtendimento }));
        e.insert(u"ASSISTENCIA_PRODUTO"_s, ligada({ liga(u"ID_ASSISTENCIA"_s, u"ASSISTENCIA"_s) }));
        // A chain of links: the date leads to the request's product, that to the request, and only
        // the request has a region column.
        e.insert(u"ASSISTENCIA_DTFABRICACAO"_s,
                 ligada({ liga(u"ID_ASSISTENCIA_PRODUTO"_s, u"ASSISTENCIA_PRODUTO"_s) }));
        const TLigacao doPedido = liga(u"ID_PEDIDO"_s, u"PEDIDO"_s);
        e.insert(u"PEDIDO_ITEM"_s, ligada({ doPedido }));
        e.insert(u"PEDIDO_HISTORICO"_s, ligada({ doPedido }));
        // The order is required; the customer may be null, but when set must be in reach as well.
        e.insert(u"PEDIDOEMAIL"_s, ligada({ doPedido, liga(u"ID_PESSOA"_s, cliente, false) }));
        e.insert(u"PEDIDO_ITEM_DERIVACAO"_s, ligada({ liga(u"ID_PEDIDO_ITEM"_s, u"PEDIDO_ITEM"_s) }));
        e.insert(u"COMPOSICAOCARGAPEDIDO"_s, ligada({ liga(u"ID_COMPOSICAOCARGA"_s, u"COMPOSICAOCARGA"_s), doPedido }));
        // A colour line names its invoice by NOTAFISC, which invoices of two
        // regions may share: served only when every invoice of the number is the user's.
        TLigacao daNota = liga(u"NOTAFISC"_s, u"NOTAFISCALSAIDA"_s);
        // Makes condicaoLigacao add the check over all rows of the number, not just one.
        daNota.todos = true;
        e.insert(u"NOTAFISCALSAIDACOR"_s, ligada({ daNota }));
        // A commission period is the representative's; its documents follow
        // the period, their ID_PESSOA being the customer.
        e.insert(u"COMISSAO"_s, { T::Representante, u"ID_PESSOA"_s, {}, false, false, {} });
        e.insert(u"COMISSAO_DOCUMENTO"_s,
                 { T::Representante, {}, { liga(u"ID_COMISSAO"_s, u"COMISSAO"_s) }, false, false, {} });
        // Personal tables compare with the user, not the region, so an office user gets no
        // exemption for them.
        e.insert(u"MENSAGEM"_s, { T::Pessoal, u"ID_REMETENTE"_s, {}, false, false, {} });
        e.insert(u"MENSAGEM_DESTINO"_s,
                 { T::Pessoal, {}, { liga(u"ID_MENSAGEM"_s, u"MENSAGEM"_s) }, false, false, u"ID_DESTINATARIO"_s });
        // An attachment hangs off a call or a message; one off neither is
        // the company's (the pictures of the product maps).
        T anexo = ligada(
            { liga(u"ID_ATENDIMENTO"_s, u"ATENDIMENTO"_s, false), liga(u"ID_MENSAGEM"_s, u"MENSAGEM"_s, false) });
        // Exactly one link may be set; the next flag also lets a row with none be read, though not
        // sent.
        anexo.umaLigacao = true;
        anexo.avulsaDaEmpresa = true;
        e.insert(u"ANEXO"_s, anexo);
        return e;
    }();
    return tabelas;
}

QString sessao(const QString &nome)
{
    return u":"_s + nome;
}

// True for an office user (no region), else `condicao`.
QString daRegiaoDoUsuario(const QString &condicao)
{
    // The CAST gives the parameter a type, which a comparison with NULL alone does not supply. The
    // outer brackets keep the OR together when the text is joined to others by AND.
    return u"(CAST(:"_s + ParametroRegiao + u" AS NUMERIC(18)) IS NULL OR "_s + condicao + u')';
}

// Declared ahead because condicaoLigacao and filtro call each other.
QString filtro(const QString &tabela, const QString &apelido, bool envio, int nivel);

// True when the link's value is found among the parent's rows in reach. The level numbers the
// alias, so nested subqueries do not hide one another: a date of manufacture reads
// ASSISTENCIA_PRODUTO as E0 and, inside it, ASSISTENCIA as E1. A shared parent has no filter, and
// then the WHERE is left out.
QString condicaoLigacao(const TLigacao &ligacao, const QString &apelido, bool envio, int nivel)
{
    const QString interno = u"E"_s + QString::number(nivel);
    const QString condicao = filtro(ligacao.pai, interno, envio, nivel + 1);
    const QString algum = apelido + u'.' + quoted(ligacao.coluna) + u" IN (SELECT "_s + interno + u'.'
        + quoted(ligacao.chavePai) + u" FROM "_s + quoted(ligacao.pai) + u' ' + interno
        + (condicao.isEmpty() ? QString() : u" WHERE "_s + condicao) + u')';
    if (!ligacao.todos || condicao.isEmpty())
        return algum;
    // And none of the value's rows out of reach.
    const QString outro = u"F"_s + QString::number(nivel);
    // If invoice 50000 exists in regions 1 and 2, a user of region 1 passes the IN, but the row of
    // region 2 fails here and the line is withheld. IS NOT TRUE also counts an unknown result,
    // from a null column, as out of reach.
    return u"("_s + algum + u" AND NOT EXISTS (SELECT 1 FROM "_s + quoted(ligacao.pai) + u' ' + outro + u" WHERE "_s
        + outro + u'.' + quoted(ligacao.chavePai) + u" = "_s + apelido + u'.' + quoted(ligacao.coluna) + u" AND ("_s
        + filtro(ligacao.pai, outro, envio, nivel + 1) + u") IS NOT TRUE))"_s;
}

// The condition for one table under the given alias. envio selects the stricter rules for rows
// being sent; nivel is the depth of the links followed so far.
QString filtro(const QString &tabela, const QString &apelido, bool envio, int nivel)
{
    const TEscopoTabela escopo = EscopoTabela(tabela);
    // Stops a circle of links in the map from recursing without end, and refuses the rows instead
    // of letting them through.
    if (nivel > 8)
        return u"1 = 0"_s;
    switch (escopo.tipo) {
    case TEscopoTabela::Desconhecida:
        return u"1 = 0"_s;
    case TEscopoTabela::Compartilhada:
        return {};
    case TEscopoTabela::Representante:
        // The column is compared with the representative, yet the office user is still recognised
        // by the null region.
        if (!escopo.coluna.isEmpty())
            return daRegiaoDoUsuario(apelido + u'.' + quoted(escopo.coluna) + u" = "_s
                                     + sessao(ParametroRepresentante));
        // The parent's filter already carries the office exemption, so it is not wrapped again.
        // first() relies on the map giving such a table a link.
        return condicaoLigacao(escopo.ligacoes.first(), apelido, envio, nivel);
    case TEscopoTabela::Pessoal: {
        if (escopo.coluna.isEmpty())
            return condicaoLigacao(escopo.ligacoes.first(), apelido, envio, nivel);
        const QString remetente = apelido + u'.' + quoted(escopo.coluna) + u" = "_s + sessao(ParametroUsuario);
        // Only the sender may write a message, so the recipients' branch is left out on a send.
        if (envio)
            return remetente;
        // Read by its recipients too.
        const QString destinos = u"D"_s + QString::number(nivel);
        // Written out instead of using the scope of MENSAGEM_DESTINO, which links back to MENSAGEM
        // and would recurse. The fixed ID_MENSAGEM fits because MENSAGEM is the only personal
        // table with a column of its own.
        return u"("_s + remetente + u" OR "_s + apelido + u".\"ID_MENSAGEM\" IN (SELECT "_s + destinos
            + u".\"ID_MENSAGEM\" FROM \"MENSAGEM_DESTINO\" "_s + destinos + u" WHERE "_s + destinos
            + u".\"ID_DESTINATARIO\" = "_s + sessao(ParametroUsuario) + u"))"_s;
    }
    case TEscopoTabela::Regiao:
        break;
    }
    if (!escopo.coluna.isEmpty()) {
        const QString coluna = apelido + u'.' + quoted(escopo.coluna);
        const QString daColuna = coluna + u" = "_s + sessao(ParametroRegiao);
        if (!escopo.ouLigacao)
            return daRegiaoDoUsuario(daColuna);
        // Three lists over the same columns: any one in reach, each one null or in reach, and all
        // of them null. A read uses the first, a send the other two.
        QStringList alguma{ daColuna };
        QStringList cada{ u"("_s + coluna + u" IS NULL OR "_s + daColuna + u')' };
        QStringList vazias{ coluna + u" IS NULL"_s };
        for (const TLigacao &ligacao : escopo.ligacoes) {
            const QString ligada = apelido + u'.' + quoted(ligacao.coluna);
            const QString condicao = condicaoLigacao(ligacao, apelido, envio, nivel);
            alguma += condicao;
            cada += u"("_s + ligada + u" IS NULL OR "_s + condicao + u')';
            vazias += ligada + u" IS NULL"_s;
        }
        // One way to the user is enough to read. A row with the user's region and a customer of
        // another region is read, but refused on a send, where each value set must be in reach.
        if (!envio)
            return daRegiaoDoUsuario(u"("_s + alguma.join(u" OR "_s) + u')');
        // Written when each one set leads to the user, and one is set.
        cada += u"NOT ("_s + vazias.join(u" AND "_s) + u')';
        return daRegiaoDoUsuario(cada.join(u" AND "_s));
    }
    QStringList partes;
    if (escopo.umaLigacao) {
        // Exactly one link set, leading where the user may read.
        QStringList umaDe;
        QStringList vazias;
        for (const TLigacao &ligacao : escopo.ligacoes)
            vazias += apelido + u'.' + quoted(ligacao.coluna) + u" IS NULL"_s;
        // One alternative for each link: it is set, the others are null and its parent is in
        // reach.
        for (int i = 0; i < escopo.ligacoes.size(); ++i) {
            const TLigacao &ligacao = escopo.ligacoes[i];
            QString condicao = condicaoLigacao(ligacao, apelido, envio, nivel);
            // The exemption goes on each link and not on the whole, so the office sees the
            // attachments of all calls but, of messages, just those it may read.
            if (EscopoTabela(ligacao.pai).tipo == TEscopoTabela::Regiao)
                condicao = daRegiaoDoUsuario(condicao);
            QStringList outras = vazias;
            outras.removeAt(i);
            umaDe += u"("_s + apelido + u'.' + quoted(ligacao.coluna) + u" IS NOT NULL AND "_s
                + (outras.isEmpty() ? QString() : outras.join(u" AND "_s) + u" AND "_s) + condicao + u')';
        }
        // Offered on reads alone, so a sent row must hang off something.
        if (escopo.avulsaDaEmpresa && !envio)
            umaDe += u"("_s + vazias.join(u" AND "_s) + u')';
        return u"("_s + umaDe.join(u" OR "_s) + u')';
    }
    // The links are joined by AND. Those without naLeitura are passed over here for reads and
    // sends alike.
    for (const TLigacao &ligacao : escopo.ligacoes) {
        if (!ligacao.naLeitura)
            continue;
        const QString condicao = condicaoLigacao(ligacao, apelido, envio, nivel);
        partes += ligacao.obrigatoria
            ? condicao
            : u"("_s + apelido + u'.' + quoted(ligacao.coluna) + u" IS NULL OR "_s + condicao + u')';
    }
    // Needs at least one part: with none the text would end after the OR and not be valid SQL.
    return daRegiaoDoUsuario(partes.join(u" AND "_s));
}

} // namespace

TEscopoTabela EscopoTabela(const QString &tabela)
{
    // A table outside the map gets a default-constructed scope. The lookup is case-sensitive, so
    // names come in upper case.
    return escopos().value(tabela);
}

// apelido is the alias the caller's query gives the table; it should not be one the subqueries
// use, such as E0, F0 or D0. The caller must also handle an empty result, which cannot stand after
// a WHERE.
QString FiltroRegiao(const QString &tabela, const QString &apelido, bool envio)
{
    return filtro(tabela, apelido, envio, 0);
}
