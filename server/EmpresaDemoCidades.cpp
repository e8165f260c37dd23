// The cities of the demo customers' addresses (IBGE codes; names in upper
// case without accents), all of them in the demo region (CURITIBA demands
// that orders of mixed groups be split), and the street types.
#include "server/EmpresaDemoAreas.h"

using namespace Qt::StringLiterals;

void SemearCidades(TEmpresaDemo &empresa)
{
    struct Cidade
    {
        QString codigo, nome, estado;
        qint64 icmsContribuinte; // cents of a percent
        bool exigeDividir; // orders of mixed groups are split
    };
    const QList<Cidade> cidades = {
        { u"4209102"_s, u"JOINVILLE"_s, u"SC"_s, 1700, false },
        { u"3550308"_s, u"SAO PAULO"_s, u"SP"_s, 1200, false },
        { u"4106902"_s, u"CURITIBA"_s, u"PR"_s, 1200, true },
    };
    QList<QVariantList> linhas, daRegiao;
    for (const Cidade &cidade : cidades) {
        linhas.append({ cidade.codigo, cidade.nome, cidade.estado, u"BR"_s, centavos(cidade.icmsContribuinte),
                        centavos(1700), u"N"_s, u"N"_s, u"N"_s, u"N"_s, cidade.exigeDividir ? u"S"_s : u"N"_s, u"N"_s,
                        centavos(0), centavos(0) });
        daRegiao.append({ EmpresaDemo::Regiao, cidade.codigo, u"N"_s });
    }
    empresa.inserir(u"CIDADE"_s,
                    { u"CODCID"_s, u"DS_CIDADE"_s, u"SIGLA"_s, u"PAIS"_s, u"ALIQ_ICMS_CONTRIBUINTE"_s,
                      u"ALIQ_ICMS_CONSUMIDOR"_s, u"BO_VER_REGIME_APUR_ICMS"_s, u"BO_VER_REGIME_APUR_PISCOFINS"_s,
                      u"BO_DESCONTO_PISCOFINS"_s, u"BO_DESCONTO_ICMS"_s, u"BO_EXIGE_DIVIDIR_PEDIDOS"_s,
                      u"BO_CALCULA_ICMS_SUBST"_s, u"PC_DESCONTO_PISCOFINS"_s, u"PC_DESCONTO_ICMS"_s },
                    linhas);
    empresa.inserir(u"CIDADE_REGIAO"_s, { u"ID_REGIAO"_s, u"CODCID"_s, u"BO_EXCECAO_CONTRATO"_s }, daRegiao);

    // Keys from 1 in this order: RUA is EmpresaDemo::TipoLogradouroRua.
    QList<QVariantList> tipos;
    for (const QString &tipo :
         { u"RUA"_s, u"AVENIDA"_s, u"TRAVESSA"_s, u"ALAMEDA"_s, u"PRACA"_s, u"RODOVIA"_s, u"ESTRADA"_s })
        tipos.append({ tipos.size() + 1, tipo });
    empresa.inserir(u"TIPO_LOGRADOURO"_s, { u"ID_TPLOGRADOURO"_s, u"DS_TPLOGRADOURO"_s }, tipos);
}
