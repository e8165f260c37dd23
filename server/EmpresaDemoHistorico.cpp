// The customers' history on the company's side: a year of orders (one a
// month) with their items, colours and status history, and after-sales
// requests, so that a customer history's live fetch has something to bring;
// and the user groups the status history names.
#include "server/EmpresaDemoAreas.h"

#include "platform/data/FbStatement.h"

using namespace Qt::StringLiterals;

namespace {

// Reads at most six codes in code order, so the same products are picked on every run. PRODUTO has
// to be filled before; with an empty table the list comes back empty.
QStringList produtos(TEmpresaDemo &empresa)
{
    FbStatement consulta(empresa.transacao, u"SELECT FIRST 6 CD_PRODUTO FROM PRODUTO ORDER BY CD_PRODUTO"_s);
    consulta.open();
    QStringList codigos;
    while (consulta.fetch())
        codigos.append(consulta.getString(0));
    return codigos;
}

// The customer's first call: the call the requests came with.
QVariant atendimento(TEmpresaDemo &empresa, qint64 cliente)
{
    // FIRST 1 with the ORDER BY picks the lowest ID, so the answer does not depend on the order in
    // which the database finds the rows.
    FbStatement consulta(
        empresa.transacao,
        u"SELECT FIRST 1 ID_ATENDIMENTO FROM ATENDIMENTO WHERE ID_PESSOA = ? ORDER BY ID_ATENDIMENTO"_s);
    consulta.setValue(0, cliente);
    consulta.open();
    // A customer without a call gives a null QVariant, which goes as it is into the request's
    // ID_ATENDIMENTO.
    return consulta.fetch() ? consulta.values().first() : QVariant();
}

} // namespace

// Collects the rows of all customers in lists and inserts them table by table at the end. The
// customers, their calls, the products and the users must be there already, since they are read or
// updated here.
void SemearHistorico(TEmpresaDemo &empresa)
{
    // PEDIDO_HISTORICO names its group by this text, not by the ID, so the names here and in the
    // history rows below have to agree.
    empresa.inserir(u"GRUPO"_s, { u"ID_GRUPO"_s, u"NOME"_s },
                    { { 1, u"COMERCIAL"_s }, { 2, u"CRÉDITO"_s }, { 3, u"PRODUÇÃO"_s }, { 4, u"EXPEDIÇÃO"_s } });
    const QStringList codigos = produtos(empresa);
    // Orders and requests pick a product by remainder of the list's size, so an empty list would
    // divide by zero. By now the groups are already inserted.
    if (codigos.isEmpty())
        return;
    // The order matters: the first three rotate over the older orders, the last two belong to the
    // two newest months.
    const QStringList situacoes{ u"FATURADO"_s, u"PROGRAMADO"_s, u"A PROGRAMAR"_s, u"BLOQUEADO"_s, u"RECEBIDO"_s };
    QList<QVariantList> pedidos, itens, derivacoes, historicos, assistencias, itensAssistencia, datas;
    for (qsizetype i = 0; i < empresa.clientes.size(); ++i) {
        const qint64 cliente = empresa.clientes[i];
        for (int mes = 0; mes < 12; ++mes) {
            // Twelve consecutive numbers a customer: the third customer (i = 2) has its order of
            // mes = 3 at the first number + 27.
            const qint64 pedido = empresa.primeiroPedidoHistorico() + i * 12 + mes;
            // addMonths keeps to the end of a shorter month: from 31 March, mes = 1 gives the last
            // day of February, and then three days less.
            const QDateTime data = empresa.hoje.addMonths(-mes).addDays(-3).addSecs(9 * 3600);
            // mes 0 is BLOQUEADO and mes 1 RECEBIDO for every customer; later ones rotate, so i =
            // 1 and mes = 4 give index 2, A PROGRAMAR.
            const QString situacao = mes < 2 ? situacoes[3 + mes] : situacoes[(i + mes) % 3];
            qint64 liquido = 0;
            for (int k = 0; k < 2; ++k) {
                // The factor 10 leaves room for ten items an order without two orders sharing a
                // key.
                const qint64 item = pedido * 10 + k;
                const qint64 quantidade = 1 + (i + k) % 3;
                // In cents. For i = 0 and mes = 0 the items are 1 x 45000 and 2 x 57550, so the
                // order's total is 160100, or 1601.00.
                const qint64 unitario = 45000 + 12550 * ((mes + k) % 4);
                liquido += quantidade * unitario;
                itens.append({ item, pedido, 1, codigos[(i + mes + k) % codigos.size()], quantidade, centavos(unitario),
                               centavos(unitario), centavos(quantidade * unitario), centavos(quantidade * unitario),
                               centavos(0), centavos(0) });
                // A single colour, 1 to 3, carries the item's whole quantity, so the colours add
                // up to the item.
                derivacoes.append({ item * 10, item, 1, 1 + (mes + k) % 3, quantidade });
            }
            // The total has to be summed over the items first, so the order's row comes after the
            // loop. Production stands at 0, 40 and 80 percent for the three newest orders and at
            // 100 for older ones.
            pedidos.append({ pedido, pedido, cliente, 1, u"306090"_s, 1, data, situacao, 1, centavos(liquido),
                             centavos(liquido), data.addDays(2), EmpresaDemo::Regiao, mes < 3 ? 40 * mes : 100,
                             u"OC-"_s + QString::number(pedido), 0 });
            // Only the order of mes 0 has this status, so each customer gets two history rows, the
            // second dated later than the first.
            if (situacao == u"BLOQUEADO") {
                historicos.append({ pedido * 10, pedido, u"BLOQUEADO POR LIMITE DE CRÉDITO"_s, u"BLOQUEADO"_s,
                                    u"ANÁLISE"_s, u"CRÉDITO"_s, data.addSecs(3600) });
                historicos.append({ pedido * 10 + 1, pedido, u"AGUARDANDO DEPÓSITO ANTECIPADO"_s, u"BLOQUEADO"_s,
                                    u"PENDENTE"_s, u"COMERCIAL"_s, data.addDays(1) });
            }
        }
        // Two requests a customer: one that came with a call, one keyed in at the office.
        const QVariant chamado = atendimento(empresa, cliente);
        // k = 0 carries the call and is one month old; k = 1 has no call and is three months old.
        for (int k = 0; k < 2; ++k) {
            const qint64 assistencia = 850000 + i * 2 + k;
            assistencias.append({ assistencia, cliente, k == 0 ? chamado : QVariant(),
                                  empresa.hoje.addMonths(-1 - k * 2), EmpresaDemo::Regiao, u"EM ANÁLISE"_s, 0 });
            // The product and its component are neighbours in the code list; with a single product
            // both are the same code.
            itensAssistencia.append({ assistencia * 10, assistencia, 1, codigos[(i + 1) % codigos.size()],
                                      codigos[i % codigos.size()], 1, u"TECIDO RASGADO"_s, 0 });
            // Eight months back lies before both request dates, so the goods were made before the
            // complaint.
            datas.append({ assistencia * 100, assistencia * 10, empresa.hoje.addMonths(-8), 1, 0 });
        }
    }
    // Parents go in before their children from here on: orders, items, colours and history, then
    // requests, their products and the manufacturing dates.
    empresa.inserir(u"PEDIDO"_s,
                    { u"ID_PEDIDO"_s, u"NR_PEDIDO"_s, u"ID_PESSOA"_s, u"CD_EMPRESA"_s, u"CD_CONDICAO_PGTO"_s,
                      u"TIPOCOB"_s, u"DT_PEDIDO"_s, u"SITUACAO"_s, u"ID_MODALIDADE_NEGOCIACAO"_s, u"VL_TOTAL_LIQUIDO"_s,
                      u"VL_TOTAL_BRUTO"_s, u"DT_EMISSAO"_s, u"ID_REGIAO"_s, u"PERC_PRODUCAO"_s, u"NR_ORDEMCOMPRA"_s,
                      u"ID_SINCRONISMO"_s },
                    pedidos);
    empresa.inserir(u"PEDIDO_ITEM"_s,
                    { u"ID_PEDIDO_ITEM"_s, u"ID_PEDIDO"_s, u"CD_EMPRESA"_s, u"CD_PRODUTO"_s, u"QT_PRODUTO"_s,
                      u"VL_UNITARIO"_s, u"VL_UNITARIO_ORIGINAL"_s, u"VL_TOTAL_BRUTO"_s, u"VL_TOTAL_LIQUIDO"_s,
                      u"VL_DESCONTO"_s, u"PC_DESCONTO"_s },
                    itens);
    empresa.inserir(
        u"PEDIDO_ITEM_DERIVACAO"_s,
        { u"ID_PEDIDO_DERIVACAO"_s, u"ID_PEDIDO_ITEM"_s, u"CD_EMPRESA"_s, u"CD_DERIVACAO"_s, u"QT_DERIVACAO"_s },
        derivacoes);
    empresa.inserir(u"PEDIDO_HISTORICO"_s,
                    { u"ID_HISTORICOPEDIDO"_s, u"ID_PEDIDO"_s, u"DS_HISTORICO"_s, u"SITUACAO"_s, u"ESTAGIO"_s,
                      u"GRUPO"_s, u"DH_HISTORICO"_s },
                    historicos);
    empresa.inserir(u"ASSISTENCIA"_s,
                    { u"ID_ASSISTENCIA"_s, u"ID_PESSOA"_s, u"ID_ATENDIMENTO"_s, u"DT_ASSISTENCIA"_s, u"ID_REGIAO"_s,
                      u"SITUACAO"_s, u"ID_SINCRONISMO"_s },
                    assistencias);
    empresa.inserir(u"ASSISTENCIA_PRODUTO"_s,
                    { u"ID_ASSISTENCIA_PRODUTO"_s, u"ID_ASSISTENCIA"_s, u"CD_EMPRESA"_s, u"CD_PRODUTO_PAI"_s,
                      u"CD_COMPONENTE"_s, u"QT_PRODUTO"_s, u"MOTIVO"_s, u"ID_SINCRONISMO"_s },
                    itensAssistencia);
    empresa.inserir(u"ASSISTENCIA_DTFABRICACAO"_s,
                    { u"ID_DERIVACAODATAFABRICACAO"_s, u"ID_ASSISTENCIA_PRODUTO"_s, u"DT_FABRICACAO"_s, u"QUANTIDADE"_s,
                      u"ID_SINCRONISMO"_s },
                    datas);
    // Without a WHERE this reaches the users present at this moment; one inserted later keeps its
    // own value.
    FbStatement(empresa.transacao, u"UPDATE USUARIO SET BO_IMPRIMIR_RESUMO_PEDIDO = 'S'"_s).execute();
}
