/*
 * Two lookups turn database names into captions, both ignoring case. Table captions come from the
 * synchronisation catalogue, hashed at the first call; column captions come from a constant array
 * scanned in order. They differ on a miss: the table lookup returns an empty string, while the
 * column lookup gives back the name it received.
 */
#include "schema/LegendasTabelas.h"

#include "schema/TabelasSincronismo.h"

#include <QHash>

QString LegendaTabela(const QString &tabela)
{
    // The lambda runs at the first call alone, which saves rebuilding the catalogue for each
    // message.
    static const QHash<QString, QString> legendas = [] {
        QHash<QString, QString> porNome;
        // Keys are stored in upper case to match the upper-cased name in the lookup. Should two
        // entries differ only in case, the later one replaces the earlier.
        for (const TSyncronismTable &entrada : MontarTabelasSincronismo())
            porNome.insert(entrada.TableName.toUpper(), entrada.DisplayLabel);
        return porNome;
    }();
    return legendas.value(tabela.toUpper());
}

QString LegendaColuna(const QString &tabela, const QString &coluna)
{
    // Views over string literals let the array be constexpr with no allocation; the literals live
    // as long as the program.
    struct Legenda
    {
        QStringView tabela;
        QStringView coluna;
        QStringView legenda;
    };
    // The number edits of the register, the order item and the after-sales
    // item; the amounts the order screen and its items' grid show.
    static constexpr Legenda legendas[] = {
        { u"CLIENTE", u"AREA_FISICA_COMERCIAL", u"Área Comercial" },
        { u"CLIENTE", u"AREA_FISICA_ESTOQUE", u"Área Estoque" },
        { u"CLIENTE", u"VL_CAPITAL", u"Capital" },
        { u"CLIENTE", u"VL_RECEITA_ANUAL", u"Receita Anual" },
        { u"CLIENTE", u"NR_FUNCIONARIOS", u"№ Funcionários" },
        { u"PEDIDO_ITEM", u"QT_PRODUTO", u"Quantidade" },
        { u"PEDIDO_ITEM", u"VL_UNITARIO", u"Preço Und." },
        { u"PEDIDO_ITEM", u"VL_UNITARIO_ORIGINAL", u"Valor Unitário Original" },
        { u"PEDIDO_ITEM", u"VL_DESCONTO", u"Valor Desconto" },
        { u"PEDIDO_ITEM", u"VL_IPI", u"Valor IPI" },
        { u"PEDIDO_ITEM", u"VL_ICMS", u"ICMS" },
        { u"PEDIDO_ITEM", u"VL_ICMS_SUBST", u"ICMS Subst." },
        { u"PEDIDO_ITEM", u"VL_TOTAL_BRUTO", u"Total Bruto" },
        { u"PEDIDO_ITEM", u"VL_TOTAL_LIQUIDO", u"Total Líquido" },
        { u"PEDIDO", u"VL_TOTAL_BRUTO", u"Total Bruto" },
        { u"PEDIDO", u"VL_TOTAL_LIQUIDO", u"Total Liquido" },
        { u"ASSISTENCIA_PRODUTO", u"QT_PRODUTO", u"Quantidade" },
        // The register's columns without a place in the change mask.
        { u"CLIENTE", u"TP_CLIENTE", u"Tipo Pessoa" },
        { u"CLIENTE", u"TP_SEXO", u"Sexo" },
        { u"CLIENTE", u"CNPJ", u"CNPJ" },
        { u"CLIENTE", u"CPF", u"CPF" },
        { u"CLIENTE", u"RG", u"RG" },
        { u"CLIENTE", u"BO_CLIENTEPOTENCIAL", u"Cliente Potencial" },
        { u"ENDERECO", u"INSC_ESTADUAL", u"Insc. Estadual" },
        { u"ENDERECO", u"INSC_SUFRAMA", u"Insc. Suframa" },
        { u"ENDERECO", u"DT_VALIDADE_SUFRAMA", u"Data validade" },
        { u"ENDERECO", u"TP_STATUS", u"Status" },
        { u"CONTATO", u"TP_STATUS", u"Status" },
    };
    // Table and column must both match, because names such as VL_TOTAL_BRUTO and TP_STATUS occur
    // under more than one table. The first match wins.
    for (const Legenda &legenda : legendas)
        if (tabela.compare(legenda.tabela, Qt::CaseInsensitive) == 0
            && coluna.compare(legenda.coluna, Qt::CaseInsensitive) == 0)
            return legenda.legenda.toString();
    // The name comes back in the caller's own spelling, so a message still has something to show.
    return coluna;
}
