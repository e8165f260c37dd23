// The demo company's invoices, their colour lines, the orders they came
// from, the representative's commissions, and a regional price table.
#include "platform/data/FbStatement.h"
#include "server/EmpresaDemoAreas.h"

using namespace Qt::StringLiterals;

namespace {

constexpr qint64 kTabelaRegional = 2;

struct Produto
{
    qint64 codref;
    QString descricao;
    qint64 preco; // cents
};

QList<Produto> produtos()
{
    const QStringList nomes = { u"ARMÁRIO AÉREO"_s,     u"BALCÃO COZINHA"_s, u"GABINETE BANHEIRO"_s, u"PIA INOX"_s,
                                u"TANQUE LAVANDERIA"_s, u"PANELEIRO"_s,      u"CRISTALEIRA"_s,       u"NICHO"_s,
                                u"ESPELHEIRA"_s,        u"ROUPEIRO"_s };
    QList<Produto> lista;
    for (int i = 0; i < 60; ++i)
        lista.append({ 1001 + i, nomes[i % nomes.size()] + u' ' + QString::number(1 + i / nomes.size()) + u"0 CM"_s,
                       19990 + i * 1250 });
    return lista;
}

QString codigo(const Produto &produto)
{
    return u"P"_s + QString::number(produto.codref);
}

void semearProdutos(TEmpresaDemo &empresa, const QList<Produto> &lista)
{
    QList<QVariantList> linhas, itens;
    for (const Produto &produto : lista) {
        linhas.append({ 1, codigo(produto), produto.codref, produto.descricao, u"ACABADO"_s, u"N"_s, centavos(0) });
        itens.append({ 1000 + itens.size(), kTabelaRegional, 1, codigo(produto), 1, centavos(produto.preco), u"S"_s });
    }
    empresa.inserir(u"PRODUTO"_s,
                    { u"CD_EMPRESA"_s, u"CD_PRODUTO"_s, u"CODREF"_s, u"DS_PRODUTO"_s, u"TP_PRODUTO"_s, u"FORA_LINHA"_s,
                      u"PC_IPI"_s },
                    linhas);
    empresa.inserir(
        u"DERIVACAO"_s, { u"CD_EMPRESA"_s, u"CD_DERIVACAO"_s, u"DS_DERIVACAO"_s, u"SIGLA"_s },
        { { 1, 1, u"BRANCO"_s, u"BR"_s }, { 1, 2, u"TABACO"_s, u"TB"_s }, { 1, 3, u"CARVALHO"_s, u"CV"_s } });
    empresa.inserir(u"TABELA_PRECO"_s, { u"ID_TABELA_PRECO"_s, u"DESCRICAO"_s, u"BO_TABELA_MOSTRUARIO"_s },
                    { { kTabelaRegional, u"TABELA REGIONAL SUL"_s, u"N"_s } });
    empresa.inserir(u"TABELA_PRECO_ITEM"_s,
                    { u"ID_TABELA_PRECO_ITEM"_s, u"ID_TABELA_PRECO"_s, u"CD_EMPRESA"_s, u"CD_PRODUTO"_s,
                      u"QUANTIDADE"_s, u"VL_PRECO_VENDA"_s, u"BO_PRINCIPAL"_s },
                    itens);
    // Both tables serve the region; the copies of the customers get them as customers.
    QList<QVariantList> relacoes;
    const qsizetype base = empresa.clientes.size() / empresa.escala;
    for (int copia = 0; copia < empresa.escala; ++copia) {
        for (const qint64 tabela : { qint64(1), kTabelaRegional }) {
            const bool regiao = copia == 0;
            relacoes.append({ relacoes.size() + 1, tabela,
                              regiao ? QVariant() : QVariant(empresa.clientes[copia * base]),
                              regiao ? QVariant(EmpresaDemo::Regiao) : QVariant(), regiao ? u"REGIAO"_s : u"CLIENTE"_s,
                              empresa.hoje.addYears(-1) });
        }
    }
    empresa.inserir(u"TABELA_PRECO_RELACIONAMENTO"_s,
                    { u"ID_TABPRECO_RELAC"_s, u"ID_TABELA_PRECO"_s, u"ID_PESSOA"_s, u"ID_REGIAO"_s,
                      u"TP_RELACIONAMENTO"_s, u"DT_INICIO_VIGENCIA"_s },
                    relacoes);
}

// The representative's commissions of the four months before this one,
// `escala` times (each copy of the customers four months further back, up
// to 250 copies): a document per invoice of a customer who bought in the
// month, and the month's totals as the sums of its documents. The
// commission is 5 % (4 % on every third customer's discounted sales), a
// twelfth of it is added and 1.5 % of it withheld as income tax; paid on
// the 10th of the next month.
void semearComissoes(TEmpresaDemo &empresa, const QDate &inicioMes)
{
    const qsizetype base = empresa.clientes.size() / empresa.escala;
    QList<QVariantList> periodos, documentos;
    qint64 documento = 0; // older invoices and orders have lower numbers
    for (int copia = empresa.escala - 1; copia >= 0; --copia) {
        for (int mes = 3; mes >= 0; --mes) {
            const qint64 comissao = 1 + mes + copia * 4;
            // Past 250 copies (83 years back) the periods start over.
            const QDate inicio = inicioMes.addMonths(-1 - mes - (copia % 250) * 4);
            qint64 somaBase = 0, somaValor = 0, somaAvos = 0, somaIr = 0;
            for (qsizetype j = 0; j < base; ++j) {
                // Every fourth customer last bought months ago; a third buy nothing in a month.
                if (j % 4 == 3 || (j + mes) % 3 == 2)
                    continue;
                const qint64 cliente = empresa.clientes[copia * base + j];
                const qint64 percentual = j % 3 == 0 ? 4 : 5;
                const qint64 vlBase = 120000 + (j * 5 + mes * 3) % 11 * 18735;
                const qint64 valor = (vlBase * percentual + 50) / 100;
                const qint64 avos = (valor + 6) / 12;
                const qint64 ir = (valor * 15 + 500) / 1000;
                ++documento;
                documentos.append({ comissao, 1, 1, 40000 + documento, cliente, centavos(percentual * 100),
                                    690000 + documento, centavos(vlBase), centavos(valor), centavos(avos),
                                    centavos(ir) });
                somaBase += vlBase;
                somaValor += valor;
                somaAvos += avos;
                somaIr += ir;
            }
            periodos.append({ comissao, 1, 1, QDateTime(inicio, QTime(0, 0)),
                              QDateTime(inicio.addMonths(1).addDays(-1), QTime(0, 0)),
                              QDateTime(inicio.addMonths(1).addDays(9), QTime(0, 0)), centavos(somaBase),
                              centavos(somaValor), centavos(somaAvos), centavos(somaIr),
                              centavos(somaValor + somaAvos - somaIr), EmpresaDemo::Representante,
                              u"REPRESENTAÇÕES DEMONSTRAÇÃO LTDA"_s });
        }
    }
    empresa.inserir(u"COMISSAO"_s,
                    { u"ID_COMISSAO"_s, u"ID_EMPRESA"_s, u"ID_FILIAL"_s, u"DT_INICIAL"_s, u"DT_FINAL"_s,
                      u"DT_PAGAMENTO"_s, u"VL_BASE"_s, u"VL_COMISSAO"_s, u"VL_12AVOS"_s, u"VL_IR"_s, u"VL_TOTAL"_s,
                      u"ID_PESSOA"_s, u"RAZAO_SOCIAL"_s },
                    periodos);
    empresa.inserir(u"COMISSAO_DOCUMENTO"_s,
                    { u"ID_COMISSAO"_s, u"ID_EMPRESA"_s, u"ID_FILIAL"_s, u"NOTAFISC"_s, u"ID_PESSOA"_s,
                      u"PERC_COMISSAO"_s, u"NR_PEDIDO"_s, u"VL_BASE"_s, u"VL_COMISSAO"_s, u"VL_12AVOS"_s, u"VL_IR"_s },
                    documentos);
    // The documents carry the customer's name.
    FbStatement(empresa.transacao,
                u"UPDATE COMISSAO_DOCUMENTO D SET RAZAO_SOCIAL = (SELECT C.RAZAO_SOCIAL FROM "
                u"CLIENTE C WHERE C.ID_PESSOA = D.ID_PESSOA)"_s)
        .execute();
}

} // namespace

void SemearFaturamento(TEmpresaDemo &empresa)
{
    const QList<Produto> lista = produtos();
    semearProdutos(empresa, lista);
    // The orders' collection kind 1, condition "306090" and modality 1 come
    // from the service call's seed, which runs first.

    // Per customer: an invoiced order and a received one; two invoices of
    // this month (one cancelled) with two colour lines each. They are issued
    // before today, so the customer's overdue instalment can be theirs: on
    // the 1st, that is in the month before.
    const QStringList situacoes = { u"FATURADO"_s, u"RECEBIDO"_s, u"PROGRAMADO"_s };
    QList<QVariantList> pedidos, notas, cores;
    const QDate hoje = empresa.hoje.date();
    const QDate inicioMes(hoje.year(), hoje.month(), 1);
    const QDate ontem = hoje.addDays(-1);
    const QDate inicioNotas(ontem.year(), ontem.month(), 1);
    const qsizetype base = empresa.clientes.size() / empresa.escala; // the colour lines keep their count
    for (qsizetype i = 0; i < empresa.clientes.size(); ++i) {
        const qint64 cliente = empresa.clientes[i];
        const qint64 nota = 50000 + i * 2;
        // Every fourth customer last bought five months ago.
        const QDate dia
            = i % 4 == 3 ? inicioMes.addMonths(-5) : inicioNotas.addDays(i % (inicioNotas.daysTo(ontem) + 1));
        const QDateTime emissao(dia, QTime(10, 30));
        const qint64 bruto = 150000 + (i % 7) * 23755;
        for (int k = 0; k < 2; ++k) {
            const qint64 pedido = empresa.primeiroPedidoFaturamento() + i * 2 + k;
            pedidos.append({ pedido, pedido, cliente, 1, u"306090"_s, 1,
                             k == 0 ? emissao.addDays(-5) : empresa.hoje.addDays(-1 - i % 20),
                             k == 0 ? situacoes[0] : situacoes[1 + i % 2], 1, centavos(bruto - bruto / 10),
                             centavos(bruto), k == 0 ? QVariant(emissao) : QVariant(), EmpresaDemo::Regiao });
        }
        for (int k = 0; k < 2; ++k) {
            notas.append({ nota + k, nota + k, nota + k, cliente, emissao, EmpresaDemo::Regiao,
                           k == 0 ? u"NORMAL"_s : u"CANCELADA"_s, centavos((bruto - bruto / 10) * 5 / 100) });
            for (int c = 0; i < base && c < 2; ++c) {
                const Produto &produto = lista[(i * 3 + c * 7 + k) % 12];
                cores.append({ (nota + k) * 10 + c, nota + k, codigo(produto), 1 + (i + c) % 3,
                               centavos(100 * (1 + (i + c) % 4)) });
            }
        }
    }
    empresa.inserir(u"PEDIDO"_s,
                    { u"ID_PEDIDO"_s, u"NR_PEDIDO"_s, u"ID_PESSOA"_s, u"CD_EMPRESA"_s, u"CD_CONDICAO_PGTO"_s,
                      u"TIPOCOB"_s, u"DT_PEDIDO"_s, u"SITUACAO"_s, u"ID_MODALIDADE_NEGOCIACAO"_s, u"VL_TOTAL_LIQUIDO"_s,
                      u"VL_TOTAL_BRUTO"_s, u"DT_EMISSAO"_s, u"ID_REGIAO"_s },
                    pedidos);
    empresa.inserir(u"NOTAFISCALSAIDA"_s,
                    { u"ID_NOTAFISCALSAIDA"_s, u"NR_NOTAFISCAL"_s, u"NOTAFISC"_s, u"ID_PESSOA"_s, u"DT_EMISSAO"_s,
                      u"ID_REGIAO"_s, u"SITUACAO"_s, u"VL_COMISSAO"_s },
                    notas);
    empresa.inserir(u"NOTAFISCALSAIDACOR"_s,
                    { u"ID_NOTAFISCALSAIDACOR"_s, u"NOTAFISC"_s, u"CD_PRODUTO"_s, u"CD_DERIVACAO"_s, u"QUANTIDADE"_s },
                    cores);
    semearComissoes(empresa, inicioMes);
    // The customers' last sale is their invoice.
    FbStatement(empresa.transacao,
                u"UPDATE CLIENTERESUMO R SET "
                u"NR_NF_ULTIMA_VENDA = (SELECT FIRST 1 N.NR_NOTAFISCAL FROM NOTAFISCALSAIDA N "
                u"WHERE N.ID_PESSOA = R.ID_PESSOA AND N.SITUACAO = 'NORMAL'), "
                u"DT_NF_ULTIMA_VENDA = (SELECT FIRST 1 N.DT_EMISSAO FROM NOTAFISCALSAIDA N "
                u"WHERE N.ID_PESSOA = R.ID_PESSOA AND N.SITUACAO = 'NORMAL'), "
                u"VL_NF_ULTIMA_VENDA = (SELECT FIRST 1 P.VL_TOTAL_LIQUIDO FROM PEDIDO P "
                u"WHERE P.ID_PESSOA = R.ID_PESSOA AND P.SITUACAO = 'FATURADO')"_s)
        .execute();
    // The demo user prints orders and price tables.
    FbStatement(empresa.transacao, u"UPDATE USUARIO SET BO_IMPRIMIR_PEDIDO = 'S', BO_IMPRIMIR_TABELA_PRECO = 'S'"_s)
        .execute();
}
