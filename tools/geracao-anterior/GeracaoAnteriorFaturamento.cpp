// The invoices of the sent orders with their lines, colours and three
// instalments each (one paid, one overdue, one to fall due), and returned
// cheques of the first customers (one open, one settled).
#include "tools/geracao-anterior/GeracaoAnteriorAreas.h"

using namespace Qt::StringLiterals;
using namespace GeracaoAnterior;

namespace {

// Turns the sent orders into invoices with product lines, colour quantities and instalments, and
// adds a few returned cheques. GerarFaturamento reads geracao.pedidos, so the orders must be in
// place before it runs. Each sent order takes the next number from this first one, and that number
// links its rows in the four invoice tables. Rows are gathered in lists and passed to
// geracao.adicionar after the loop, with values and column names matched by position. The cheques
// come last and depend only on the source customers.
constexpr int PrimeiraNota = 5001;

// Instalments' amounts are floating values.
double reais(qint64 valor)
{
    // The input counts hundredths, so 12345 becomes 123.45.
    return double(valor) / 100.0;
}

// Index 0 stays open and index 1 is settled, so both states appear when there are at least two
// customers.
void gerarCheques(TGeracaoAnterior &geracao)
{
    const TFonteAnterior &fonte = geracao.fonte;
    QList<QVariantList> cheques;
    // The second condition lets a source with one customer or none yield fewer cheques instead of
    // reading past the list.
    for (int i = 0; i < 2 && i < fonte.clientes.size(); ++i) {
        const bool baixado = i == 1;
        // For index 1 the cheque number is 850121, DTVENC lies 35 days back and CHEQUE_VCT 40.
        // DTBAIXA and TPBAIXA are filled together or both left null, and only the settled cheque
        // carries interest.
        cheques.append({ fonte.empresa, Filial, fonte.clientes.at(i).codigo, 1, 1, centesimos(135000 + i * 10000),
                         centesimos(baixado ? 1250 : 0), centesimos(0), geracao.dia(-25 - 10 * i),
                         QString::number(850120 + i), 1, geracao.dia(-30 - 10 * i), u"S"_s, Representante,
                         baixado ? QVariant(geracao.dia(-5)) : QVariant(), baixado ? QVariant(1) : QVariant() });
    }
    geracao.adicionar(u"CRCHEQUESDEV"_s,
                      { u"CODEMP"_s, u"CODFIL"_s, u"CODCLI"_s, u"CHEQUE"_s, u"BANCO"_s, u"VALOR"_s, u"JUROS"_s,
                        u"DESCONTOS"_s, u"DTVENC"_s, u"CHEQUE_NUM"_s, u"CHEQUE_BCO"_s, u"CHEQUE_VCT"_s, u"CHEQUE_DEV"_s,
                        u"CODREP"_s, u"DTBAIXA"_s, u"TPBAIXA"_s },
                      cheques);
}

} // namespace

// Orders that were not sent are skipped before a number is used, so invoice numbers run without
// gaps in the order of geracao.pedidos.
void GerarFaturamento(TGeracaoAnterior &geracao)
{
    const TFonteAnterior &fonte = geracao.fonte;
    QList<QVariantList> notas, linhas, cores, duplicatas;
    int nota = PrimeiraNota;
    for (const TPedidoAnterior &pedido : std::as_const(geracao.pedidos)) {
        if (!pedido.enviado)
            continue;
        // A sent order must point to a customer, since the pointer is dereferenced without a test.
        const TFonteAnterior::Cliente &cliente = *pedido.cliente;
        const QDateTime emissao = pedido.data.addDays(5);
        const int codtns = fonte.transacaoDe(cliente);
        // The invoice value includes the IPI, while TOTAL_PRODS below keeps the order total
        // without it. The instalments split this larger sum.
        const qint64 valorNota = pedido.total + pedido.ipi;
        // These three values open the rows of the invoice, its lines and its colours, so a change
        // here alters the key of all three tables.
        const QVariantList chave = { fonte.empresa, Filial, nota };
        // The number fills both NOTAFISC and NR_NOTAFISCAL, and the issue date fills DTSISTEMA,
        // DTEMISSAO and DTSAIDA. The first payment condition and first payment kind are used, so
        // neither source list may be empty.
        notas.append(chave
                     + QVariantList{ nota,
                                     u"55"_s,
                                     u"1"_s,
                                     cliente.codigo,
                                     Representante,
                                     fonte.regiaoDe(cliente),
                                     codtns,
                                     u"EMITIDA"_s,
                                     pedido.numero,
                                     u"P"_s,
                                     pedido.data,
                                     emissao,
                                     emissao,
                                     emissao,
                                     QTime(14, 0),
                                     fonte.condicoes.constFirst().codigo,
                                     fonte.cobrancas.constFirst().tipo,
                                     centesimos(0),
                                     centesimos(pedido.total),
                                     centesimos(valorNota),
                                     centesimos(pedido.ipi),
                                     centesimos(0),
                                     1 });
        for (const TPedidoAnterior::Linha &linha : pedido.linhas) {
            // Price and total each go in twice, so PVENDA equals PRECO_ORIGINAL and TOT_PRODUTO
            // equals TOT_LIQUIDO.
            linhas.append(chave
                          + QVariantList{ linha.produto, linha.quantidade, u"PC"_s, centesimos(linha.preco),
                                          centesimos(linha.preco), centesimos(linha.aliquotaIpi), centesimos(linha.ipi),
                                          centesimos(linha.total), centesimos(linha.total), codtns });
            for (const auto &[cor, quantidade] : linha.cores)
                cores.append(chave + QVariantList{ linha.produto, cor, quantidade });
        }
        // Paid a month ago, overdue since ten days, to fall due in twenty.
        const int deslocamento = nota - PrimeiraNota;
        // Days relative to the reference day. Each further invoice moves the past dates back and
        // the future one forward: number 5003 gets -42, -12 and 22.
        const QList<int> vencimentos = { -40 - deslocamento, -10 - deslocamento, 20 + deslocamento };
        const qint64 parcela = valorNota / 3;
        for (int p = 0; p < 3; ++p) {
            // The first instalment takes what the integer division drops, so the three add up to
            // the invoice: 10000 splits into 3334, 3333 and 3333.
            const qint64 valor = p == 0 ? valorNota - 2 * parcela : parcela;
            const QDateTime vencimento = geracao.dia(vencimentos.at(p));
            const bool paga = p == 0;
            // Invoice 5001 gives DUPLICATA "5001/1" and NOSSONUM "000050011", the number padded to
            // eight digits plus the instalment. NDIAS runs from the issue date to the due date.
            // Only the first instalment has a settlement, two days after it fell due.
            duplicatas.append({ fonte.empresa, Filial, u"%1/%2"_s.arg(nota).arg(p + 1), nota,
                                u"%1%2"_s.arg(nota, 8, 10, QChar(u'0')).arg(p + 1), reais(valor),
                                int(emissao.daysTo(vencimento)), vencimento, 0.0, 0.0,
                                paga ? QVariant(vencimento.addDays(2)) : QVariant(), paga ? QVariant(1) : QVariant(),
                                fonte.cobrancas.constFirst().tipo, 1, u"SIMPLES"_s, u"DM"_s, 0.33 });
        }
        ++nota;
    }
    geracao.adicionar(u"FTNFSAIDA"_s,
                      { u"CODEMP"_s,    u"CODFIL"_s,      u"NOTAFISC"_s,   u"NR_NOTAFISCAL"_s, u"CD_MODDOC_GOV"_s,
                        u"SERIE"_s,     u"CODCLI"_s,      u"CODREP"_s,     u"CODREG"_s,        u"CODTNS"_s,
                        u"SITUACAO"_s,  u"PEDIDO"_s,      u"TIPO"_s,       u"DTPEDIDO"_s,      u"DTSISTEMA"_s,
                        u"DTEMISSAO"_s, u"DTSAIDA"_s,     u"HORA"_s,       u"CODCPG"_s,        u"TIPOCOB"_s,
                        u"VDESCONTO"_s, u"TOTAL_PRODS"_s, u"VALOR_NOTA"_s, u"VALORIPI"_s,      u"VALORSUBST"_s,
                        u"CARGA"_s },
                      notas);
    geracao.adicionar(u"FTNFSAIDAPRO"_s,
                      { u"CODEMP"_s, u"CODFIL"_s, u"NOTAFISC"_s, u"CODPRO"_s, u"QUANT"_s, u"UNIDADE"_s, u"PVENDA"_s,
                        u"PRECO_ORIGINAL"_s, u"ALIQIPI"_s, u"VALORIPI"_s, u"TOT_PRODUTO"_s, u"TOT_LIQUIDO"_s,
                        u"CODTNS"_s },
                      linhas);
    geracao.adicionar(u"FTNFSAIDACOR"_s, { u"CODEMP"_s, u"CODFIL"_s, u"NOTAFISC"_s, u"CODPRO"_s, u"COR"_s, u"QUANT"_s },
                      cores);
    geracao.adicionar(u"FTNFSAIDADUP"_s,
                      { u"CODEMP"_s, u"CODFIL"_s, u"DUPLICATA"_s, u"NOTAFISC"_s, u"NOSSONUM"_s, u"VALOR"_s, u"NDIAS"_s,
                        u"DTVENC"_s, u"JUROS"_s, u"DESCONTOS"_s, u"DTBAIXA"_s, u"TPBAIXA"_s, u"TIPOCOB"_s,
                        u"BANCO_COBR"_s, u"CARTEIRA"_s, u"ESPECIE"_s, u"JUROS_DIA"_s },
                      duplicatas);
    gerarCheques(geracao);
}
