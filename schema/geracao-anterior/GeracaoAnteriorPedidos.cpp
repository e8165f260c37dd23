// Orders of the first customers, one each: every other one sent to the
// company (and invoiced later), the others still open here; two lines of
// two colours each. The sent ones travel in a load. Before them, every
// customer has two to four orders of the last months, invoiced (one of them
// cancelled).
#include "schema/geracao-anterior/GeracaoAnteriorAreas.h"

using namespace Qt::StringLiterals;
using namespace GeracaoAnterior;

namespace {

// An upper limit: GerarPedidos makes fewer when there are less than three customers.
constexpr int Pedidos = 6;
// Recent orders take 1001 to 1006 at most, well below PrimeiroFaturado, so the two series share no
// number in the order key.
constexpr int PrimeiroPedido = 1001;
constexpr int PrimeiroFaturado = 2001;

// Two lines of the products that follow `variacao`, two colours each.
void montarLinhas(const TGeracaoAnterior &geracao, TPedidoAnterior &pedido, int variacao)
{
    const TFonteAnterior &fonte = geracao.fonte;
    const int produtos = int(fonte.produtos.size());
    // Consecutive products, wrapping at the end of the list: with five products and `variacao` 4,
    // the lines take products 4 and 0.
    for (const int deslocamento : { 0, 1 }) {
        // With a single product the second turn would wrap to the same one and repeat the order's
        // key with the same CODPRO, so only one line is made.
        if (deslocamento >= produtos)
            break;
        const TFonteAnterior::Produto &produto = fonte.produtos.at((variacao + deslocamento) % produtos);
        TPedidoAnterior::Linha linha;
        linha.produto = produto.codigo;
        // Gives 2, 4 or 6 pieces, always even, so the two colours share them equally. For
        // `variacao` 4 the first line has 2 * (1 + 1) = 4 and the second 2 * (1 + 2) = 6.
        linha.quantidade = 2 * (1 + (variacao + deslocamento) % 3);
        linha.preco = produto.preco;
        linha.total = linha.preco * linha.quantidade;
        linha.aliquotaIpi = produto.ipi;
        // Amount and rate are both in hundredths, hence the division by 10000; adding 5000 first
        // rounds to the nearest cent. A total of 3998 at 500 (5%) gives 1999000 + 5000, divided to
        // 200, where plain division would give 199.
        linha.ipi = (linha.total * linha.aliquotaIpi + 5000) / 10000;
        // The quantity split over two colours.
        const int cor = (pedido.numero + deslocamento) % int(std::size(Cores));
        // The second colour is the next in the array, wrapping at its end. Its quantity is what
        // the first half leaves, so the two always add up to the line.
        linha.cores = { { Cores[cor], linha.quantidade / 2 },
                        { Cores[(cor + 1) % std::size(Cores)], linha.quantidade - linha.quantidade / 2 } };
        // The order's totals are sums of amounts already rounded by line, so the header agrees
        // with its lines to the cent.
        pedido.total += linha.total;
        pedido.ipi += linha.ipi;
        pedido.linhas.append(linha);
    }
}

// Everything follows from `indice`, so the same source data gives the same orders, apart from
// dates.
TPedidoAnterior montarPedido(const TGeracaoAnterior &geracao, int indice)
{
    const TFonteAnterior &fonte = geracao.fonte;
    TPedidoAnterior pedido;
    pedido.numero = PrimeiroPedido + indice;
    // A pointer into the list in `geracao.fonte`, not a copy. That list must not be changed while
    // the orders, later kept in `geracao.pedidos`, are in use.
    pedido.cliente = &fonte.clientes.at(indice % fonte.clientes.size());
    pedido.enviado = indice % 2 == 0;
    pedido.condicao = fonte.condicoes.at(indice % fonte.condicoes.size()).codigo;
    // Even indices are sent and dated further back: index 2 uses day -22, while index 3, still
    // open, uses day -3.
    pedido.data = geracao.dia(pedido.enviado ? -20 - indice : -indice).addSecs(10 * 3600);
    // Load 1 belongs to these orders, and the invoiced ones number theirs from above it. Zero
    // means no load and is written as NULL.
    pedido.carga = pedido.enviado ? 1 : 0;
    montarLinhas(geracao, pedido, indice);
    return pedido;
}

// The earlier orders of each customer, six weeks apart, the newest a month
// ago; every third one paid in cash, the others on terms. The fourth
// customer's oldest one was cancelled after its invoice.
QList<TPedidoAnterior> montarFaturados(const TGeracaoAnterior &geracao)
{
    const TFonteAnterior &fonte = geracao.fonte;
    QStringList aPrazo, aVista;
    // A condition whose only term is 0 days is cash; any other list of terms counts as on terms.
    for (const TFonteAnterior::Condicao &condicao : fonte.condicoes)
        (PrazosDe(condicao.codigo) == QList<int>{ 0 } ? aVista : aPrazo) << condicao.codigo;
    // Each group borrows from the other when empty. The source has at least one condition, so both
    // end up filled, as the constFirst and the modulo below require.
    if (aPrazo.isEmpty())
        aPrazo = aVista;
    if (aVista.isEmpty())
        aVista = aPrazo;
    QList<TPedidoAnterior> faturados;
    for (qsizetype c = 0; c < fonte.clientes.size(); ++c) {
        // Two, three or four orders, by the customer's position modulo 3.
        const int quantos = 2 + int(c % 3);
        for (int k = 0; k < quantos; ++k) {
            TPedidoAnterior pedido;
            // Numbers run on across customers: the first takes 2001 and 2002, the second 2003 to
            // 2005, the third 2006 to 2009.
            pedido.numero = PrimeiroFaturado + int(faturados.size());
            pedido.cliente = &fonte.clientes.at(c);
            pedido.enviado = true;
            pedido.faturado = true;
            // The fourth customer has two orders, 2010 and 2011, so the second is the cancelled
            // one. With fewer than four customers none is cancelled.
            pedido.cancelado = c == 3 && k == quantos - 1;
            pedido.condicao = k % 3 == 2 ? aVista.constFirst() : aPrazo.at((c + k) % aPrazo.size());
            // Orders of one customer are 45 days apart, and customers are staggered by four days
            // in cycles of seven. The second customer's third order uses day -30 - 90 - 4 = -124,
            // with eleven hours added.
            pedido.data = geracao.dia(-30 - 45 * k - 4 * int(c % 7)).addSecs((9 + k) * 3600);
            // The loads of the past, one a fortnight.
            pedido.carga = 2 + int(pedido.data.daysTo(geracao.hoje) / 14);
            // Stepping by two moves each further order of a customer to the next pair of products:
            // the first customer starts at 1, then 3. It wraps when products run out.
            montarLinhas(geracao, pedido, int(c) + 2 * k + 1);
            faturados.append(pedido);
        }
    }
    return faturados;
}

} // namespace

void GerarPedidos(TGeracaoAnterior &geracao)
{
    const TFonteAnterior &fonte = geracao.fonte;
    QList<QVariantList> pedidos, linhas, cores, daCarga;
    // The recent orders first: the after-sales requests refer to them.
    QList<TPedidoAnterior> todos;
    // At most two orders per customer: two customers give four orders, one gives a sent and an
    // open one.
    const int quantos = int(qMin<qsizetype>(Pedidos, fonte.clientes.size() * 2));
    for (int indice = 0; indice < quantos; ++indice)
        todos.append(montarPedido(geracao, indice));
    todos += montarFaturados(geracao);
    for (const TPedidoAnterior &pedido : std::as_const(todos)) {
        const TFonteAnterior::Cliente &cliente = *pedido.cliente;
        // The order of the tests matters. A cancelled order is also marked invoiced and sent, and
        // an invoiced one is also sent, so the most advanced state must be asked first.
        const QString situacao = pedido.cancelado ? u"CANCELADO"_s
            : pedido.faturado                     ? u"FATURADO"_s
            : pedido.enviado                      ? u"PROGRAMADO"_s
                                                  : u"A PROGRAMAR"_s;
        const int codtns = fonte.transacaoDe(cliente);
        // Header, lines and colours all start with this key, which is what ties the three tables
        // together.
        const QVariantList chave = { fonte.empresa, Filial, pedido.numero, u"P"_s };
        // Values go by position and must keep the order of the VDPEDIDOS columns named below; a
        // change to one list needs the same change in the other. Exit date, load and ORDPRO are
        // NULL where they do not apply, and ORDPRO is the number plus 5000, so 1001 gives 6001.
        pedidos.append(
            chave
            + QVariantList{ pedido.data,
                            pedido.data,
                            pedido.data,
                            situacao,
                            pedido.enviado ? u"S"_s : u"N"_s,
                            pedido.enviado ? u"S"_s : u"N"_s,
                            cliente.codigo,
                            fonte.regiaoDe(cliente),
                            Representante,
                            pedido.condicao,
                            fonte.cobrancas.constFirst().tipo,
                            codtns,
                            centesimos(pedido.total),
                            centesimos(pedido.total),
                            centesimos(pedido.ipi),
                            centesimos(0),
                            centesimos(pedido.total + pedido.ipi),
                            cliente.cnpj.left(14),
                            cliente.cidade.left(7),
                            cliente.logradouro.left(40),
                            cliente.cep.left(8),
                            cliente.bairro.left(20),
                            u"Pedido de demonstração"_s,
                            Tabela,
                            1,
                            pedido.data.addDays(30),
                            pedido.faturado ? QVariant(pedido.data.date().addDays(4).startOfDay()) : QVariant(),
                            pedido.carga ? QVariant(pedido.carga) : QVariant(),
                            pedido.enviado ? QVariant(pedido.numero + 5000) : QVariant() });
        // No discount is given, so gross and net totals of a line are the same amount.
        for (const TPedidoAnterior::Linha &linha : pedido.linhas) {
            linhas.append(chave
                          + QVariantList{ linha.produto, linha.quantidade, u"PC"_s, centesimos(linha.preco),
                                          centesimos(linha.preco), centesimos(500), centesimos(linha.aliquotaIpi),
                                          centesimos(linha.total), centesimos(linha.ipi), centesimos(0), centesimos(0),
                                          centesimos(linha.total), centesimos(linha.total), codtns, Tabela });
            for (const auto &[cor, quantidade] : linha.cores)
                cores.append(chave + QVariantList{ linha.produto, cor, quantidade, 0 });
        }
        // Invoiced orders carry a load number but get no row here. The sequence is the count
        // before the append plus one, so with six orders 1001, 1003 and 1005 take 1, 2 and 3.
        if (pedido.enviado && !pedido.faturado)
            daCarga.append({ fonte.empresa, Filial, 1, int(daCarga.size() + 1), int(daCarga.size() + 1), pedido.numero,
                             cliente.codigo, int(pedido.linhas.size() * 2), centesimos(4500),
                             QVariant::fromValue(Numeric(1250, 3)), centesimos(pedido.total), 1 });
        // Kept for the generators that run after this one; the copy still points to its customer
        // in the source.
        geracao.pedidos.append(pedido);
    }
    const QStringList chave = { u"CODEMP"_s, u"CODFIL"_s, u"PEDIDO"_s, u"TIPO"_s };
    geracao.adicionar(
        u"VDPEDIDOS"_s,
        chave + QStringList{ u"DTPEDIDO"_s,         u"DTSISTEMA"_s,  u"DTEMISSAO"_s,   u"SITUACAO"_s, u"ENVIADO"_s,
                             u"CONFIRMADO"_s,       u"CODCLI"_s,     u"CODREG"_s,      u"CODREP"_s,   u"CODCPG"_s,
                             u"TIPOCOB"_s,          u"CODTNS"_s,     u"TOTAL_PRODS"_s, u"BASEIPI"_s,  u"VALORIPI"_s,
                             u"VDESCONTO"_s,        u"VALOR_NOTA"_s, u"CGC"_s,         u"CODCID"_s,   u"ENDER_ENT"_s,
                             u"CEP_ENT"_s,          u"BAIRRO_ENT"_s, u"OBSERV1"_s,     u"CODTAB"_s,   u"IDCOMP"_s,
                             u"DT_PRAZO_ENTREGA"_s, u"DTSAIDA"_s,    u"CARGA"_s,       u"ORDPRO"_s },
        pedidos);
    geracao.adicionar(u"VDPEDIDOSPRO"_s,
                      chave
                          + QStringList{ u"CODPRO"_s, u"QUANT"_s, u"UNIDADE"_s, u"PVENDA"_s, u"PRECO_ORIGINAL"_s,
                                         u"PCOMISSAO"_s, u"ALIQIPI"_s, u"BASEIPI"_s, u"VALORIPI"_s, u"PDESCONTO"_s,
                                         u"VDESCONTO"_s, u"TOT_PRODUTO"_s, u"TOT_LIQUIDO"_s, u"CODTNS"_s, u"CODTAB"_s },
                      linhas);
    geracao.adicionar(u"VDPEDIDOSCOR"_s, chave + QStringList{ u"CODPRO"_s, u"COR"_s, u"QUANT"_s, u"COR2"_s }, cores);
    const QDate dia = geracao.hoje.date();
    // The one load written here has sequence 1, the number given to sent orders and to the rows of
    // TBCOMPOSPEDI. Its label joins "001/" with the month, "001/03" in March.
    geracao.adicionar(u"TBCOMPOSICAO"_s,
                      { u"CODEMP"_s, u"CODFIL"_s, u"SEQUENCIA"_s, u"SEQCOMPOSICAO"_s, u"CODREG"_s, u"DATACOM"_s,
                        u"ENVIAR"_s, u"ENVIADO"_s },
                      { { fonte.empresa, Filial, 1, u"001/"_s + dia.toString(u"MM"_s),
                          fonte.regioes.constFirst().codigo, geracao.dia(-2), u"S"_s, u"S"_s } });
    geracao.adicionar(u"TBCOMPOSPEDI"_s,
                      { u"CODEMP"_s, u"CODFIL"_s, u"SEQUENCIA"_s, u"CHAVE"_s, u"SEQENTREGA"_s, u"PEDIDO"_s, u"CODCLI"_s,
                        u"NUMPECAS"_s, u"PESOBRUTO"_s, u"CUBICO"_s, u"TOTALPRODUTOS"_s, u"MODELO"_s },
                      daCarga);
}
