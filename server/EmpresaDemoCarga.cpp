// What load composition, the delivery route and the business-volume
// dashboard read: orders ready to load with their items, the company's
// shipped loads with their route, and the region's summary tables.
#include "platform/data/FbStatement.h"
#include "server/EmpresaDemoAreas.h"

using namespace Qt::StringLiterals;

namespace {

const QStringList kFamilias = { u"COZINHA"_s, u"BANHEIRO"_s, u"LAVANDERIA"_s, u"DORMITÓRIO"_s, u"SALA"_s };

// Volume, weight and family of the products the invoices seeded.
void completarProdutos(TEmpresaDemo &empresa)
{
    FbStatement(empresa.transacao,
                u"UPDATE PRODUTO SET CUBICO_TOTAL = 0.150 + MOD(CODREF, 7) * 0.085, "
                "PESOBRUTO_TOTAL = 8.5 + MOD(CODREF, 11) * 3.25, "
                "DS_FAMILIA = DECODE(MOD(CODREF, 5), 0, 'COZINHA', 1, 'BANHEIRO', 2, 'LAVANDERIA', "
                "3, 'DORMITÓRIO', 'SALA') WHERE CD_EMPRESA = 1 AND CODREF IS NOT NULL"_s)
        .execute();
}

// Per customer: every third has an order ready to load (received, to be
// scheduled or blocked) of the last ten days; every third after it one that
// left in a load of the company this month, with its stop.
void semearPedidos(TEmpresaDemo &empresa)
{
    const QStringList prontas = { u"RECEBIDO"_s, u"A PROGRAMAR"_s, u"BLOQUEADO"_s };
    const qsizetype base = empresa.clientes.size() / empresa.escala;
    QList<QVariantList> pedidos, itens, resumos;
    QHash<int, int> paradas;
    for (qsizetype i = 0; i < empresa.clientes.size(); ++i) {
        const qint64 cliente = empresa.clientes[i];
        const qsizetype n = i % base;
        if (n % 3 == 2)
            continue;
        const qint64 pedido = empresa.primeiroPedidoCarga() + i;
        const qint64 bruto = 98000 + (n % 9) * 17350;
        if (n % 3 == 0) {
            const QDateTime data = empresa.hoje.addDays(-(n % 10)).addSecs(9 * 3600);
            pedidos.append({ pedido, pedido, cliente, 1, u"306090"_s, 1, data, prontas[(n / 3) % 3], 1,
                             centavos(bruto - bruto / 10), centavos(bruto), QVariant(), QVariant(), QVariant(),
                             EmpresaDemo::Regiao });
            for (int k = 0; k < 2; ++k)
                itens.append({ pedido * 10 + k, pedido, 1, u"P%1"_s.arg(1001 + (n * 5 + k * 13) % 60),
                               QVariant::fromValue(Numeric(100 * (1 + (n + k) % 4), 2)), centavos(bruto / 2),
                               centavos(bruto / 2 - bruto / 20) });
        } else {
            const int carga = 5001 + int(n / 3) % 3;
            const QDateTime saida = empresa.hoje.addDays(-1 - carga % 5).addSecs(7 * 3600);
            const int parada = ++paradas[carga];
            pedidos.append({ pedido, pedido, cliente, 1, u"306090"_s, 1, saida.addDays(-10), u"FATURADO"_s, 1,
                             centavos(bruto - bruto / 10), centavos(bruto), saida, saida, carga, EmpresaDemo::Regiao });
            resumos.append({ pedido, pedido, cliente, saida.addDays(-10), saida, carga, parada, u"FATURADO"_s });
        }
    }
    empresa.inserir(u"PEDIDO"_s,
                    { u"ID_PEDIDO"_s, u"NR_PEDIDO"_s, u"ID_PESSOA"_s, u"CD_EMPRESA"_s, u"CD_CONDICAO_PGTO"_s,
                      u"TIPOCOB"_s, u"DT_PEDIDO"_s, u"SITUACAO"_s, u"ID_MODALIDADE_NEGOCIACAO"_s, u"VL_TOTAL_LIQUIDO"_s,
                      u"VL_TOTAL_BRUTO"_s, u"DT_EMISSAO"_s, u"DT_SAIDA"_s, u"CARGA"_s, u"ID_REGIAO"_s },
                    pedidos);
    empresa.inserir(u"PEDIDO_ITEM"_s,
                    { u"ID_PEDIDO_ITEM"_s, u"ID_PEDIDO"_s, u"CD_EMPRESA"_s, u"CD_PRODUTO"_s, u"QT_PRODUTO"_s,
                      u"VL_TOTAL_BRUTO"_s, u"VL_TOTAL_LIQUIDO"_s },
                    itens);
    empresa.inserir(u"PEDIDO_RESUMO"_s,
                    { u"ID_PEDIDO"_s, u"NR_PEDIDO"_s, u"ID_PESSOA"_s, u"DT_PEDIDO"_s, u"DT_SAIDA"_s, u"ID_CARGA"_s,
                      u"NR_ROTEIRO_CARGA"_s, u"SITUACAO"_s },
                    resumos);
}

// The region's sales per family in two groups, the portfolio by commercial
// situation (from the customers themselves) and the customers per family,
// each count within the portfolio it is a share of.
void semearResumos(TEmpresaDemo &empresa)
{
    FbStatement situacoes(
        empresa.transacao,
        u"INSERT INTO SITUACAO_CLIENTE (ID_SITUACAO_CLIENTE, ID_REGIAO, SITUACAO_COMERCIAL, QT_ATUAL, "
        "QT_SEMANA_ANTERIOR, QT_MES_ANTERIOR, QT_ANO_ANTERIOR) "
        "SELECT ROW_NUMBER() OVER (ORDER BY SITUACAO_COMERCIAL), ID_REGIAO, SITUACAO_COMERCIAL, COUNT(*), "
        "MAXVALUE(COUNT(*) - 1, 0), MAXVALUE(COUNT(*) - 2, 0), COUNT(*) FROM CLIENTE WHERE ID_REGIAO = ? "
        "GROUP BY ID_REGIAO, SITUACAO_COMERCIAL"_s);
    situacoes.setValue(0, EmpresaDemo::Regiao);
    situacoes.execute();
    empresa.tabelas += u"SITUACAO_CLIENTE"_s;
    // The portfolio the dashboard divides by: now and the week before.
    FbStatement carteira(empresa.transacao,
                         u"SELECT COALESCE(SUM(QT_ATUAL), 0), COALESCE(SUM(QT_SEMANA_ANTERIOR), 0) "
                         "FROM SITUACAO_CLIENTE WHERE ID_REGIAO = ? "
                         "AND COALESCE(SITUACAO_COMERCIAL, '') <> 'DESABILITADO'"_s);
    carteira.setValue(0, EmpresaDemo::Regiao);
    carteira.open();
    carteira.fetch();
    const qint64 atual = carteira.getInt64(0), anterior = carteira.getInt64(1);
    const auto parte = [](qint64 total, int percentual) { return total * percentual / 100; };

    QList<QVariantList> grupos, familias;
    for (int f = 0; f < kFamilias.size(); ++f) {
        const QString grupo = f < 3 ? u"MÓVEIS DE AÇO"_s : u"MÓVEIS DE MADEIRA"_s;
        const int semana = 12 + f * 7;
        grupos.append({ f + 1, EmpresaDemo::Regiao, grupo, u"F%1"_s.arg(f + 1), kFamilias[f], semana, semana + 5,
                        semana * 4, semana * 3, semana * 5, semana * 40, semana * 52, centavos(semana * 18990),
                        centavos((semana + 5) * 18990), centavos(semana * 4 * 18990), centavos(semana * 3 * 18990),
                        centavos(semana * 5 * 18990), centavos(semana * 40 * 18990), centavos(semana * 52 * 18990) });
        // From all of the portfolio in the year down to a few in a week.
        familias.append({ f + 1, EmpresaDemo::Regiao, grupo, kFamilias[f], semana, semana + 5, semana * 3, semana * 40,
                          parte(anterior, 40 - f * 5), parte(atual, 45 - f * 5), parte(atual, 80 - f * 10),
                          parte(atual, 100 - f * 8) });
    }
    empresa.inserir(u"GRUPO_VOLUME_NEGOCIO"_s,
                    { u"ID_RESUMO_GRUPO_VOL_NEGOCIO"_s, u"ID_REGIAO"_s, u"DS_GRUPO_VOLUME_NEGOCIO"_s, u"TIPOFAM"_s,
                      u"FAMILIA"_s, u"QT_SEMANA_ANTERIOR"_s, u"QT_SEMANA_ATUAL"_s, u"QT_MES_ANTERIOR"_s,
                      u"QT_MES_ATUAL"_s, u"QT_PROJETADO_MES_ATUAL"_s, u"QT_ANO_ATUAL"_s, u"QT_PROJETADO_ANO_ATUAL"_s,
                      u"VL_SEMANA_ANTERIOR"_s, u"VL_SEMANA_ATUAL"_s, u"VL_MES_ANTERIOR"_s, u"VL_MES_ATUAL"_s,
                      u"VL_PROJETADO_MES_ATUAL"_s, u"VL_ANO_ATUAL"_s, u"VL_PROJETADO_ANO_ATUAL"_s },
                    grupos);
    empresa.inserir(u"RESUMO_FAMILIA_CLIENTE"_s,
                    { u"ID_RESUMO_FAM_CLIENTE"_s, u"ID_REGIAO"_s, u"DS_GRUPO_VOLUME_NEGOCIO"_s, u"FAMILIA"_s,
                      u"QT_PRODUTO_SEMANA_ANTERIOR"_s, u"QT_PRODUTO_SEMANA_ATUAL"_s, u"QT_PRODUTO_MES_ATUAL"_s,
                      u"QT_PRODUTO_ANO_ATUAL"_s, u"QT_CLIENTE_SEMANA_ANTERIOR"_s, u"QT_CLIENTE_SEMANA_ATUAL"_s,
                      u"QT_CLIENTE_MES_ATUAL"_s, u"QT_CLIENTE_ANO_ATUAL"_s },
                    familias);
}

} // namespace

void SemearCarga(TEmpresaDemo &empresa)
{
    completarProdutos(empresa);
    semearPedidos(empresa);
    semearResumos(empresa);
}
