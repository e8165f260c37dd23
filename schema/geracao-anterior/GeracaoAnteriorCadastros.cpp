// The company, its branch, the synchronised regions with their
// representative, the places, transactions, payment conditions, collection
// kinds, kinds of settlement, the line of business and the day intervals.
#include "schema/geracao-anterior/GeracaoAnteriorAreas.h"

using namespace Qt::StringLiterals;
using namespace GeracaoAnterior;

namespace {

// Adds the company ahead of the branch, regions and representative, whose rows all carry its code.
void gerarEmpresa(TGeracaoAnterior &geracao)
{
    const TFonteAnterior &fonte = geracao.fonte;
    // Needs at least one region, which LerFonteAnterior ensures by raising an exception when there
    // is none.
    const TFonteAnterior::Regiao &primeira = fonte.regioes.constFirst();
    geracao.adicionar(u"TBEMPRESAS"_s, { u"CODEMP"_s, u"RAZSOC"_s, u"FANTASIA"_s, u"SIGLA"_s, u"LOGOTIPO"_s },
                      { { fonte.empresa, u"MÓVEIS DEMONSTRAÇÃO S.A."_s, u"MÓVEIS DEMO"_s, u"DEMO"_s,
                          DesenhosAnteriores::Logotipo() } });
    // The branch's minimum order is that of the first region: 120000 cents become 1200.00. When
    // that region has none, 50000 cents are used, that is 500.00.
    geracao.adicionar(u"TBFILIAIS"_s,
                      { u"CODEMP"_s, u"CODFIL"_s, u"RAZSOC"_s, u"FANTASIA"_s, u"SIGLA"_s, u"VLRMINPED"_s },
                      { { fonte.empresa, Filial, u"MÓVEIS DEMONSTRAÇÃO S.A. - MATRIZ"_s, u"MATRIZ"_s, u"MTZ"_s,
                          centesimos(primeira.minimoPedido > 0 ? primeira.minimoPedido : 50000) } });
    geracao.adicionar(u"PLUVAN_FILIAIS"_s, { u"CODEMP"_s, u"CODFIL"_s }, { { fonte.empresa, Filial } });
    geracao.adicionar(u"TBCOMP_PLUVAN"_s, { u"IDCOMP"_s, u"DESCRICAO"_s },
                      { { 1, u"EQUIPAMENTO DO REPRESENTANTE"_s } });

    QList<QVariantList> regioes;
    // The short name is built from the code, so region 7 becomes "R7". All regions share the one
    // representative, and their customer and load sequences start at 100 and 1.
    for (const TFonteAnterior::Regiao &regiao : fonte.regioes)
        regioes.append({ fonte.empresa, regiao.codigo, regiao.descricao.left(40),
                         u"R"_s + QString::number(regiao.codigo), Representante, 100, 1 });
    geracao.adicionar(
        u"TBREGIOES"_s,
        { u"CODEMP"_s, u"CODREG"_s, u"DESCRICAO"_s, u"SIGLA"_s, u"ULTIMO_CODREP"_s, u"SEQ_CODCLI"_s, u"SEQ_CARGA"_s },
        regioes);
    // The contact is the representative's name up to the first space. The start of activity lies
    // 1095 days before the day of the run.
    geracao.adicionar(u"TBREPRESE"_s, { u"CODEMP"_s, u"CODREP"_s, u"RAZSOC"_s, u"CONTATO"_s, u"INICIOATV"_s },
                      { { fonte.empresa, Representante, fonte.representante.left(40),
                          fonte.representante.section(u' ', 0, 0).left(30), geracao.dia(-3 * 365) } });
}

// One pass over the cities also yields their countries and states, in the order first met. The two
// string lists remember which have already been taken.
void gerarLugares(TGeracaoAnterior &geracao)
{
    QList<QVariantList> cidades, estados;
    QStringList paises, siglas;
    for (const TFonteAnterior::Cidade &cidade : geracao.fonte.cidades) {
        // The default is applied before the country is used as a key, so a city with no country
        // and one with "BR" share the same state row.
        const QString pais = cidade.pais.isEmpty() ? u"BR"_s : cidade.pais;
        cidades.append({ cidade.codigo, cidade.nome.left(40), cidade.estado, pais });
        // The key joins country and state, as in "BRSP", so equal state codes of two countries
        // stay apart. The first city met in a state decides its ICMS rate; later ones are ignored.
        if (!siglas.contains(pais + cidade.estado)) {
            siglas << pais + cidade.estado;
            const QString mascara = FormatoInscricaoDe(cidade.estado).mascara;
            // A state with no known mask gets null rather than an empty text. The rate is in
            // hundredths: 1800 gives 18.00, and 0 or less falls back to 17.00.
            estados.append({ pais, cidade.estado, mascara.isEmpty() ? QVariant() : QVariant(mascara),
                             QVariant::fromValue(Numeric(cidade.icms > 0 ? cidade.icms : 1700, 2)) });
        }
        if (!paises.contains(pais))
            paises << pais;
    }
    QList<QVariantList> nomesPaises;
    // BR is the one code spelled out; another country's code doubles as its name. as_const keeps
    // the loop from detaching the list.
    for (const QString &pais : std::as_const(paises))
        nomesPaises.append({ pais, pais == u"BR" ? u"BRASIL"_s : pais });
    // Written from country to state to city, the reverse of how they were derived, so that parents
    // come first.
    geracao.adicionar(u"TBPAISES"_s, { u"PAIS"_s, u"NOME_PAIS"_s }, nomesPaises);
    geracao.adicionar(u"TBESTADOS"_s, { u"PAIS"_s, u"ESTADO"_s, u"MASCARA_INSC"_s, u"ICMSSAI_CONT"_s }, estados);
    geracao.adicionar(u"TBCIDADES"_s, { u"CODCID"_s, u"CIDADE"_s, u"ESTADO"_s, u"PAIS"_s }, cidades);
}

// Regions are crossed with payment conditions and with collection kinds: 3 regions and 4
// conditions give 12 rows in TBREGIOESCONDPAG. If the source holds no conditions, those lists stay
// empty and Gravar skips their tables.
void gerarCondicoes(TGeracaoAnterior &geracao)
{
    const TFonteAnterior &fonte = geracao.fonte;
    // Both transaction codes need a row here, since these two constants are the codes for sales
    // inside and outside the state.
    geracao.adicionar(
        u"TBTRANSEMP"_s,
        { u"CODEMP"_s, u"CODFIL"_s, u"CODTNS"_s, u"DESCRICAO"_s, u"VDIPI_BASESUBST"_s, u"VDDESCICMS_PERC"_s },
        { { fonte.empresa, Filial, VendaEstado, u"VENDA PRODUÇÃO NO ESTADO"_s, u"N"_s, 0 },
          { fonte.empresa, Filial, VendaForaEstado, u"VENDA PRODUÇÃO FORA DO ESTADO"_s, u"N"_s, 0 } });
    QList<QVariantList> condicoes, daRegiao, cobrancas, cobrancasDaRegiao;
    for (const TFonteAnterior::Condicao &condicao : fonte.condicoes)
        condicoes.append({ fonte.empresa, condicao.codigo, condicao.descricao.left(40), condicao.tipo });
    for (const TFonteAnterior::Cobranca &cobranca : fonte.cobrancas)
        cobrancas.append({ fonte.empresa, cobranca.tipo, cobranca.descricao.left(25) });
    for (const TFonteAnterior::Regiao &regiao : fonte.regioes) {
        for (const TFonteAnterior::Condicao &condicao : fonte.condicoes)
            daRegiao.append({ fonte.empresa, regiao.codigo, condicao.codigo });
        for (const TFonteAnterior::Cobranca &cobranca : fonte.cobrancas)
            cobrancasDaRegiao.append({ fonte.empresa, regiao.codigo, cobranca.tipo });
    }
    // Conditions and kinds come ahead of the rows that link them to regions.
    geracao.adicionar(u"TBCONDPAG"_s, { u"CODEMP"_s, u"CODCPG"_s, u"SIGLA"_s, u"TP_CONDICAO"_s }, condicoes);
    geracao.adicionar(u"TBREGIOESCONDPAG"_s, { u"CODEMP"_s, u"CODREG"_s, u"CODCPG"_s }, daRegiao);
    geracao.adicionar(u"TBTIPCOBR"_s, { u"CODEMP"_s, u"TIPOCOB"_s, u"DESCRICAO"_s }, cobrancas);
    geracao.adicionar(u"TBREGIOESTIPCOBR"_s, { u"CODEMP"_s, u"CODREG"_s, u"TIPOCOB"_s }, cobrancasDaRegiao);
    geracao.adicionar(u"TBRAMOSATIV"_s, { u"CODATV"_s, u"DESCRICAO"_s }, { { 1, u"LOJA DE MÓVEIS"_s } });
    geracao.adicionar(u"TBTIPOSBAIX"_s, { u"TPBAIXA"_s, u"SIGLA"_s, u"DESCRICAO"_s, u"ATIVO"_s },
                      { { 1, u"LIQ"_s, u"LIQUIDAÇÃO"_s, u"S"_s }, { 2, u"DEV"_s, u"DEVOLUÇÃO"_s, u"S"_s } });
    // Both ends of a range are included, so day 30 falls in the first range and day 31 in the
    // second. Overdue starts at 1 and to fall due at 0, so an instalment due today belongs to the
    // latter.
    geracao.adicionar(u"INTERVALOS"_s, { u"INICIAL"_s, u"FINAL"_s, u"TIPO"_s, u"DESCRICAO"_s },
                      { { 1, 30, u"VENCIDOS"_s, u"VENCIDOS ATÉ 30 DIAS"_s },
                        { 31, 60, u"VENCIDOS"_s, u"VENCIDOS 31-60 DIAS"_s },
                        { 61, 9999, u"VENCIDOS"_s, u"VENCIDOS +60 DIAS"_s },
                        { 0, 30, u"A VENCER"_s, u"A VENCER ATÉ 30 DIAS"_s },
                        { 31, 60, u"A VENCER"_s, u"A VENCER 31-60 DIAS"_s },
                        { 61, 9999, u"A VENCER"_s, u"A VENCER +60 DIAS"_s } });
}

} // namespace

// The length counts the digits without separators: "99999999-99" has 8 + 2 = 10. The comparison is
// case-sensitive, so "sp" gets the empty format, which gerarLugares stores as a null mask.
TFormatoInscricao FormatoInscricaoDe(const QString &estado)
{
    if (estado == u"SP")
        return { u"999.999.999.999"_s, 12 };
    if (estado == u"PR")
        return { u"99999999-99"_s, 10 };
    if (estado == u"SC")
        return { u"999.999.999"_s, 9 };
    return {};
}

// gerarEmpresa goes first because gerarCondicoes links its rows to the regions added there.
void GerarCadastros(TGeracaoAnterior &geracao)
{
    gerarEmpresa(geracao);
    gerarLugares(geracao);
    gerarCondicoes(geracao);
}
