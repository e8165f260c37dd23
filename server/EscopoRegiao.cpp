#include "server/EscopoRegiao.h"

#include <array>
#include <utility>

using namespace Qt::StringLiterals;

QString quoted(const QString &name)
{
    return u'"' + name + u'"';
}

TEscopoTabela EscopoTabela(const QString &tabela, const TColunaExiste &existe)
{
    // The region itself, the users (handled apart) and the attachments, which
    // hang off a call or a message, are not bound to one region here.
    if (tabela == u"REGIAO" || tabela == u"USUARIO" || tabela == u"ANEXO")
        return {};
    // A commission period is the representative's (ID_PESSOA); its documents
    // follow the period, their ID_PESSOA being the customer.
    if (tabela == u"COMISSAO")
        return { TEscopoTabela::Representante, u"ID_PESSOA"_s, {}, {} };
    if (tabela == u"COMISSAO_DOCUMENTO")
        return { TEscopoTabela::Pai, u"ID_COMISSAO"_s, u"COMISSAO"_s, u"ID_COMISSAO"_s };
    if (existe(tabela, u"ID_REGIAO"_s))
        return { TEscopoTabela::Regiao, u"ID_REGIAO"_s, {}, {} };
    // The first link found names the parent; parents come before their rows.
    static const std::array<std::pair<QStringView, QStringView>, 7> pais{ {
        { u"ID_PESSOA", u"CLIENTE" },
        { u"ID_PEDIDO", u"PEDIDO" },
        { u"ID_PEDIDO_ITEM", u"PEDIDO_ITEM" },
        { u"ID_ATENDIMENTO", u"ATENDIMENTO" },
        { u"ID_ASSISTENCIA", u"ASSISTENCIA" },
        { u"ID_ASSISTENCIA_PRODUTO", u"ASSISTENCIA_PRODUTO" },
        { u"ID_ENDERECO", u"ENDERECO" },
    } };
    for (const auto &[coluna, pai] : pais) {
        if (pai != tabela && existe(tabela, coluna.toString()))
            return { TEscopoTabela::Pai, coluna.toString(), pai.toString(), coluna.toString() };
    }
    return {};
}

QString FiltroRegiao(const QString &tabela, const QString &apelido, const TColunaExiste &existe)
{
    const TEscopoTabela escopo = EscopoTabela(tabela, existe);
    switch (escopo.tipo) {
    case TEscopoTabela::Compartilhada:
        return {};
    case TEscopoTabela::Regiao:
        return apelido + u'.' + quoted(escopo.coluna) + u" = :"_s + ParametroRegiao;
    case TEscopoTabela::Representante:
        return apelido + u'.' + quoted(escopo.coluna) + u" = :"_s + ParametroRepresentante;
    case TEscopoTabela::Pai: {
        // A row whose link is empty hangs off nothing of a region (a contact's phone).
        const QString interno = apelido + u'P';
        QString filtro = FiltroRegiao(escopo.pai, interno, existe);
        if (filtro.isEmpty())
            return {};
        const QString coluna = apelido + u'.' + quoted(escopo.coluna);
        return u"("_s + coluna + u" IS NULL OR "_s + coluna + u" IN (SELECT "_s + interno + u'.'
            + quoted(escopo.chavePai) + u" FROM "_s + quoted(escopo.pai) + u' ' + interno + u" WHERE "_s + filtro
            + u"))"_s;
    }
    }
    return {};
}
