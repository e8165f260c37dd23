// The invoices of the sent orders, numbered in the order they were emitted,
// with their lines, colours and instalments by the order's payment
// condition: the past ones paid (some late, with interest), except the
// second of every four customers, who owes what fell due in the last four
// months; one instalment falls due today, one is covered by a post-dated
// cheque, the oldest debt went to the notary. A cancelled invoice's
// instalments are settled by the cancellation. Then each customer's
// purchase summary and the returned cheques of the first customers.
#include "schema/geracao-anterior/GeracaoAnteriorAreas.h"

#include <algorithm>

using namespace Qt::StringLiterals;
using namespace GeracaoAnterior;

namespace {

constexpr int PrimeiraNota = 5001;
constexpr int BancoCobranca = 1;
constexpr int Liquidacao = 1; // TBTIPOSBAIX
// Settles the instalments of cancelled orders. Their rows get this type but no paying bank or
// branch, which only Liquidacao fills in.
constexpr int Devolucao = 2;
// A debtor leaves unpaid what fell due in this many days.
constexpr int DiasEmAberto = 120;

// Instalments' amounts are floating values.
double reais(qint64 valor)
{
    // Amounts stay whole hundredths through all the arithmetic and become floating only here, when
    // the row is written.
    return double(valor) / 100.0;
}

// An invoice in preparation. It does not own its order: the pointer leads into geracao.pedidos, so
// that list must not change while invoices are in use.
struct Nota
{
    const TPedidoAnterior *pedido = nullptr;
    // Position in the source's customer list, not the code. It decides who is a debtor, how late
    // payments are and which billing type applies.
    int indiceCliente = 0;
    QDateTime emissao; // 00:00, as every date that follows it
    int numero = 0;
};

// One instalment, in one of three states: open, settled (baixa and tipoBaixa set) or covered by a
// cheque. It points to its invoice without owning it, so the list of invoices must outlive it and
// must not be reallocated.
struct Parcela
{
    const Nota *nota = nullptr;
    QString duplicata;
    int sequencia = 0;
    qint64 valor = 0; // hundredths
    int dias = 0; // NDIAS
    // vencimento is set for each instalment; the other two stay invalid until there is a
    // settlement or a notary date, and are then written as null.
    QDateTime vencimento, baixa, cartorio;
    qint64 juros = 0; // hundredths
    // Zero means not settled and is written as null.
    int tipoBaixa = 0;
    QString cheque;

    bool aberta() const { return !baixa.isValid() && cheque.isEmpty(); }
};

QList<Nota> montarNotas(const TGeracaoAnterior &geracao)
{
    // The loop takes each order by reference so that the stored pointer leads to the list's own
    // element. Subtracting the start of the customer array from the order's customer pointer gives
    // the index, which requires that pointer to lead into this same array.
    QList<Nota> notas;
    for (const TPedidoAnterior &pedido : std::as_const(geracao.pedidos))
        if (pedido.enviado)
            notas.append({ &pedido, int(pedido.cliente - geracao.fonte.clientes.constData()),
                           pedido.data.date().addDays(pedido.faturado ? 3 : 5).startOfDay(), 0 });
    // Numbers are given only after sorting, so they rise with the emission date. Orders are
    // invoiced 3 or 5 days after their date, so a later order can come out first. The stable sort
    // keeps the order of the list for invoices of the same day, and the numbering can be repeated.
    std::stable_sort(notas.begin(), notas.end(), [](const Nota &a, const Nota &b) { return a.emissao < b.emissao; });
    for (qsizetype i = 0; i < notas.size(); ++i)
        notas[i].numero = PrimeiraNota + int(i);
    return notas;
}

// The instalments of one invoice, paid or not as of `hoje`.
QList<Parcela> montarParcelas(const TGeracaoAnterior &geracao, const Nota &nota)
{
    const TPedidoAnterior &pedido = *nota.pedido;
    // PrazosDe returns at least one term, so the division below has no zero divisor.
    const QList<int> prazos = PrazosDe(pedido.condicao);
    const qint64 valorNota = pedido.total + pedido.ipi;
    // The division drops the remainder, and the first instalment takes it so that the parts add up
    // to the invoice: 10000 hundredths in three make 3334, 3333 and 3333.
    const qint64 parte = valorNota / prazos.size();
    const bool devedor = nota.indiceCliente % 4 == 1;
    QList<Parcela> parcelas;
    for (int p = 0; p < prazos.size(); ++p) {
        Parcela parcela;
        parcela.nota = &nota;
        parcela.sequencia = p + 1;
        // A single instalment bears the invoice number alone; several add a letter, as in 5001A,
        // 5001B and 5001C.
        parcela.duplicata
            = prazos.size() == 1 ? QString::number(nota.numero) : QString::number(nota.numero) + QChar(u'A' + p);
        parcela.valor = p == 0 ? valorNota - parte * (prazos.size() - 1) : parte;
        parcela.dias = prazos.at(p);
        parcela.vencimento = nota.emissao.addDays(prazos.at(p));
        // Days past due: positive when overdue, zero today, negative in the future.
        const qint64 vencida = parcela.vencimento.daysTo(geracao.hoje);
        // Cancellation is tested first, so that even a cash instalment of a cancelled invoice is
        // settled as a return and not as a payment.
        if (pedido.cancelado) {
            parcela.baixa = nota.emissao.addDays(1);
            parcela.tipoBaixa = Devolucao;
        } else if (prazos.at(p) == 0) {
            parcela.baixa = nota.emissao;
            parcela.tipoBaixa = Liquidacao;
        } else if (vencida > 0 && !(devedor && vencida <= DiasEmAberto)) {
            // From three days early to a week late.
            const int atraso = (nota.indiceCliente * 5 + p * 3 + nota.numero) % 11 - 3;
            // A payment must lie before today. An instalment that fell due 2 days ago and drew a
            // delay of 5 would be paid in the future, so it stays open instead, even for a
            // customer who is no debtor.
            if (atraso < vencida) {
                parcela.baixa = parcela.vencimento.addDays(atraso);
                parcela.tipoBaixa = Liquidacao;
                // Interest is 0.33% for each day late, with 5000 added to round to the nearest
                // hundredth. For 100000 hundredths and 4 days, (13200000 + 5000) / 10000 gives
                // 1320, that is 13.20. Early or punctual payments carry none.
                parcela.juros = atraso > 0 ? (parcela.valor * 33 * atraso + 5000) / 10000 : 0;
            }
        }
        parcelas.append(parcela);
    }
    return parcelas;
}

// One instalment due today, the next one covered by a post-dated cheque, the
// oldest overdue one at the notary.
void marcarParcelas(const TGeracaoAnterior &geracao, QList<Parcela> &parcelas)
{
    // These pointers lead into the caller's list, so changes made through them reach the rows
    // written later. Nothing may be added to that list while they are in use.
    QList<Parcela *> futuras;
    Parcela *maisAntiga = nullptr;
    for (Parcela &parcela : parcelas) {
        if (!parcela.aberta() || parcela.nota->pedido->cancelado)
            continue;
        // What falls due exactly today is not counted as future and goes to the search for the
        // oldest debt, where the 30-day test below keeps it from the notary.
        if (parcela.vencimento > geracao.hoje)
            futuras << &parcela;
        else if (!maisAntiga || parcela.vencimento < maisAntiga->vencimento)
            maisAntiga = &parcela;
    }
    std::stable_sort(futuras.begin(), futuras.end(),
                     [](const Parcela *a, const Parcela *b) { return a->vencimento < b->vencimento; });
    if (!futuras.isEmpty()) {
        // Taking it out of the list makes the next instalment the first, so the cheque below goes
        // to a different one.
        Parcela &hoje = *futuras.takeFirst();
        // The term must be corrected before the due date is overwritten, so that emission plus
        // term still gives the due date: with a term of 30 days and 4 still to run, the difference
        // is -4 and the term becomes 26.
        hoje.dias += int(hoje.vencimento.daysTo(geracao.hoje));
        hoje.vencimento = geracao.hoje;
    }
    // Setting the number is enough to make the instalment no longer open. For invoice 5001 it is
    // "0005418".
    if (!futuras.isEmpty())
        futuras.constFirst()->cheque = u"000"_s + QString::number(417 + futuras.constFirst()->nota->numero);
    // The notary date is 25 days after the due date. As the debt must be more than 30 days old,
    // that date is already past: at 31 days overdue it was 6 days ago.
    if (maisAntiga && maisAntiga->vencimento.daysTo(geracao.hoje) > 30)
        maisAntiga->cartorio = maisAntiga->vencimento.addDays(25);
}

QVariant data(const QDateTime &dia)
{
    // Turns an invalid date into a null value, so that the column is empty and does not hold an
    // invalid date.
    return dia.isValid() ? QVariant(dia) : QVariant();
}

void gerarDuplicatas(TGeracaoAnterior &geracao, const QList<Parcela> &parcelas)
{
    const TFonteAnterior &fonte = geracao.fonte;
    QList<QVariantList> duplicatas;
    for (const Parcela &parcela : parcelas) {
        const Nota &nota = *parcela.nota;
        // The same rotation as in the customers' rows, so an instalment has its customer's billing
        // type.
        const int tipoCobranca = fonte.cobrancas.at(nota.indiceCliente % fonte.cobrancas.size()).tipo;
        const bool cheque = !parcela.cheque.isEmpty();
        // NOSSONUM is the invoice number padded to eight digits followed by the sequence: invoice
        // 5001, instalment 2, gives "000050012". The cheque columns are filled together or left
        // null together. The last value is one day's interest at the same 0.33%: 50000 hundredths
        // give 165, that is 1.65.
        duplicatas.append({ fonte.empresa,
                            Filial,
                            parcela.duplicata,
                            nota.numero,
                            u"%1%2"_s.arg(nota.numero, 8, 10, QChar(u'0')).arg(parcela.sequencia),
                            reais(parcela.valor),
                            parcela.dias,
                            parcela.vencimento,
                            reais(parcela.juros),
                            0.0,
                            0.0,
                            nota.emissao.addDays(1),
                            data(parcela.baixa),
                            parcela.tipoBaixa ? QVariant(parcela.tipoBaixa) : QVariant(),
                            parcela.tipoBaixa == Liquidacao ? QVariant(BancoCobranca) : QVariant(),
                            parcela.tipoBaixa == Liquidacao ? QVariant(u"1234"_s) : QVariant(),
                            parcela.cartorio.isValid() ? u"S"_s : u"N"_s,
                            data(parcela.cartorio),
                            u"N"_s,
                            cheque ? QVariant(parcela.cheque) : QVariant(),
                            cheque ? QVariant(341) : QVariant(),
                            cheque ? QVariant(parcela.vencimento) : QVariant(),
                            cheque ? QVariant(u"N"_s) : QVariant(),
                            tipoCobranca,
                            BancoCobranca,
                            u"1234"_s,
                            u"5"_s,
                            u"SIMPLES"_s,
                            u"DM"_s,
                            reais((parcela.valor * 33 + 5000) / 10000) });
    }
    geracao.adicionar(u"FTNFSAIDADUP"_s,
                      { u"CODEMP"_s,      u"CODFIL"_s,       u"DUPLICATA"_s,   u"NOTAFISC"_s,   u"NOSSONUM"_s,
                        u"VALOR"_s,       u"NDIAS"_s,        u"DTVENC"_s,      u"JUROS"_s,      u"DESCONTOS"_s,
                        u"ABATIMENTO"_s,  u"DATA_REMESSA"_s, u"DTBAIXA"_s,     u"TPBAIXA"_s,    u"BANCO_BAIXA"_s,
                        u"AGENC_BAIXA"_s, u"CARTORIO"_s,     u"DT_CARTORIO"_s, u"PROTESTADO"_s, u"CHEQUE_NUM"_s,
                        u"CHEQUE_BCO"_s,  u"CHEQUE_VCT"_s,   u"CHEQUE_DEV"_s,  u"TIPOCOB"_s,    u"BANCO_COBR"_s,
                        u"AGENC_COBR"_s,  u"DAGEN_COBR"_s,   u"CARTEIRA"_s,    u"ESPECIE"_s,    u"JUROS_DIA"_s },
                      duplicatas);
}

// Number and amount of each customer's valid invoices, the first and the
// last one.
void gerarResumos(TGeracaoAnterior &geracao, const QList<Nota> &notas)
{
    const TFonteAnterior &fonte = geracao.fonte;
    QList<QVariantList> resumos;
    for (qsizetype c = 0; c < fonte.clientes.size(); ++c) {
        // The invoices arrive sorted by emission, so the first match is the customer's earliest
        // and the last match the latest; no dates are compared here. With a single invoice both
        // pointers lead to the same one.
        const Nota *primeira = nullptr;
        const Nota *ultima = nullptr;
        int compras = 0;
        qint64 valor = 0;
        for (const Nota &nota : notas) {
            if (nota.indiceCliente != c || nota.pedido->cancelado)
                continue;
            primeira = primeira ? primeira : &nota;
            ultima = &nota;
            ++compras;
            // Total plus IPI is the same sum that the instalments divide, so the summary agrees
            // with them.
            valor += nota.pedido->total + nota.pedido->ipi;
        }
        // A customer with no invoice, or with cancelled ones only, gets no summary row.
        if (!primeira)
            continue;
        const auto valorDe = [](const Nota &nota) { return centesimos(nota.pedido->total + nota.pedido->ipi); };
        resumos.append({ fonte.empresa, fonte.clientes.at(c).codigo, compras, centesimos(valor), primeira->numero,
                         primeira->emissao, valorDe(*primeira), ultima->numero, ultima->emissao, valorDe(*ultima) });
    }
    geracao.adicionar(u"TBCLIENTESRES"_s,
                      { u"CODEMP"_s, u"CODCLI"_s, u"NUMCOMPRAS"_s, u"VALORCOMPRAS"_s, u"NF1"_s, u"DATA1"_s, u"VALOR1"_s,
                        u"NF2"_s, u"DATA2"_s, u"VALOR2"_s },
                      resumos);
}

// Returned cheques: two of the first customer still to be paid, one of the
// second replaced by a post-dated cheque, one of the third paid with
// interest.
void gerarCheques(TGeracaoAnterior &geracao)
{
    const TFonteAnterior &fonte = geracao.fonte;
    struct Cheque
    {
        int cliente, numero, banco;
        qint64 valor;
        int vencimento; // days from today
        // Aberto leaves the replacement and settlement columns null, Substituido fills the three
        // of the new cheque, and Pago fills the interest, the date and the type of settlement.
        enum { Aberto, Substituido, Pago } situacao;
    };
    const QList<Cheque> lista = { { 0, 850120, 1, 135000, -25, Cheque::Aberto },
                                  { 0, 850133, 1, 98000, -70, Cheque::Aberto },
                                  { 1, 112045, 237, 145000, -35, Cheque::Substituido },
                                  { 2, 304418, 341, 87650, -50, Cheque::Pago } };
    QList<QVariantList> cheques;
    for (const Cheque &cheque : lista) {
        // The list names customers by position, so a source with fewer customers skips the cheques
        // that would have no owner.
        if (cheque.cliente >= fonte.clientes.size())
            continue;
        const bool substituido = cheque.situacao == Cheque::Substituido;
        const bool pago = cheque.situacao == Cheque::Pago;
        const QDateTime vencimento = geracao.dia(cheque.vencimento);
        // A paid cheque carries 2% interest: 87650 hundredths give 1753. The replacement's number
        // is the old one plus 7, so 112045 becomes 112052, due in 20 days. LOTE counts the rows
        // already added, beginning at 100, so a skipped cheque leaves no gap.
        cheques.append({ fonte.empresa, Filial, fonte.clientes.at(cheque.cliente).codigo, cheque.numero, cheque.banco,
                         centesimos(cheque.valor), centesimos(pago ? cheque.valor * 2 / 100 : 0), centesimos(0),
                         vencimento, substituido ? QVariant(QString::number(cheque.numero + 7)) : QVariant(),
                         substituido ? QVariant(cheque.banco) : QVariant(),
                         substituido ? QVariant(geracao.dia(20)) : QVariant(), u"N"_s, Representante,
                         100 + int(cheques.size()), pago ? QVariant(geracao.dia(-5)) : QVariant(),
                         pago ? QVariant(Liquidacao) : QVariant() });
    }
    geracao.adicionar(u"CRCHEQUESDEV"_s,
                      { u"CODEMP"_s, u"CODFIL"_s, u"CODCLI"_s, u"CHEQUE"_s, u"BANCO"_s, u"VALOR"_s, u"JUROS"_s,
                        u"DESCONTOS"_s, u"DTVENC"_s, u"CHEQUE_NUM"_s, u"CHEQUE_BCO"_s, u"CHEQUE_VCT"_s, u"CHEQUE_DEV"_s,
                        u"CODREP"_s, u"LOTE"_s, u"DTBAIXA"_s, u"TPBAIXA"_s },
                      cheques);
}

} // namespace

// Reads the terms in days out of the digits of a payment condition. Text that is not a number,
// zero or a negative value gives a single term of 0, which montarParcelas treats as paid on
// emission.
QList<int> PrazosDe(const QString &condicao)
{
    bool numero = false;
    const int dias = condicao.toInt(&numero);
    if (!numero || dias <= 0)
        return { 0 };
    // An odd number of digits cannot be split into pairs and is read as one term: "120" is 120
    // days, while "306090" goes on to become 30, 60 and 90.
    if (condicao.size() % 2 != 0)
        return { dias };
    QList<int> prazos;
    for (qsizetype i = 0; i < condicao.size(); i += 2)
        prazos << condicao.mid(i, 2).toInt();
    return prazos;
}

// Turns the sent orders into invoices and everything that hangs from them. geracao.pedidos must be
// filled beforehand, as the invoices are built from it alone.
void GerarFaturamento(TGeracaoAnterior &geracao)
{
    const TFonteAnterior &fonte = geracao.fonte;
    // The instalments keep pointers to these elements, so the list is constant and lives until the
    // function ends.
    const QList<Nota> notas = montarNotas(geracao);
    QList<QVariantList> linhasNotas, linhas, cores;
    QList<Parcela> parcelas;
    for (const Nota &nota : notas) {
        const TPedidoAnterior &pedido = *nota.pedido;
        const TFonteAnterior::Cliente &cliente = *pedido.cliente;
        const int codtns = fonte.transacaoDe(cliente);
        // The key that begins the rows of invoices, lines and colours, and ties the three tables
        // together.
        const QVariantList chave = { fonte.empresa, Filial, nota.numero };
        linhasNotas.append(chave
                           + QVariantList{ nota.numero,
                                           u"55"_s,
                                           u"1"_s,
                                           cliente.codigo,
                                           Representante,
                                           fonte.regiaoDe(cliente),
                                           codtns,
                                           pedido.cancelado ? u"CANCELADA"_s : u"NORMAL"_s,
                                           pedido.numero,
                                           u"P"_s,
                                           pedido.data,
                                           nota.emissao,
                                           nota.emissao,
                                           nota.emissao.addDays(1),
                                           QTime(14, 0),
                                           pedido.condicao,
                                           fonte.cobrancas.at(nota.indiceCliente % fonte.cobrancas.size()).tipo,
                                           centesimos(0),
                                           centesimos(pedido.total),
                                           centesimos(pedido.total + pedido.ipi),
                                           centesimos(pedido.ipi),
                                           centesimos(0),
                                           pedido.carga });
        for (const TPedidoAnterior::Linha &linha : pedido.linhas) {
            linhas.append(chave
                          + QVariantList{ linha.produto, linha.quantidade, u"PC"_s, centesimos(linha.preco),
                                          centesimos(linha.preco), centesimos(linha.aliquotaIpi), centesimos(linha.ipi),
                                          centesimos(linha.total), centesimos(linha.total), codtns });
            for (const auto &[cor, quantidade] : linha.cores)
                cores.append(chave + QVariantList{ linha.produto, cor, quantidade });
        }
        parcelas += montarParcelas(geracao, nota);
    }
    // Must run once, after the instalments of all invoices are gathered, because it picks the
    // nearest and the oldest among all of them, and before gerarDuplicatas, which writes the
    // result.
    marcarParcelas(geracao, parcelas);
    geracao.adicionar(u"FTNFSAIDA"_s,
                      { u"CODEMP"_s,    u"CODFIL"_s,      u"NOTAFISC"_s,   u"NR_NOTAFISCAL"_s, u"CD_MODDOC_GOV"_s,
                        u"SERIE"_s,     u"CODCLI"_s,      u"CODREP"_s,     u"CODREG"_s,        u"CODTNS"_s,
                        u"SITUACAO"_s,  u"PEDIDO"_s,      u"TIPO"_s,       u"DTPEDIDO"_s,      u"DTSISTEMA"_s,
                        u"DTEMISSAO"_s, u"DTSAIDA"_s,     u"HORA"_s,       u"CODCPG"_s,        u"TIPOCOB"_s,
                        u"VDESCONTO"_s, u"TOTAL_PRODS"_s, u"VALOR_NOTA"_s, u"VALORIPI"_s,      u"VALORSUBST"_s,
                        u"CARGA"_s },
                      linhasNotas);
    geracao.adicionar(u"FTNFSAIDAPRO"_s,
                      { u"CODEMP"_s, u"CODFIL"_s, u"NOTAFISC"_s, u"CODPRO"_s, u"QUANT"_s, u"UNIDADE"_s, u"PVENDA"_s,
                        u"PRECO_ORIGINAL"_s, u"ALIQIPI"_s, u"VALORIPI"_s, u"TOT_PRODUTO"_s, u"TOT_LIQUIDO"_s,
                        u"CODTNS"_s },
                      linhas);
    geracao.adicionar(u"FTNFSAIDACOR"_s, { u"CODEMP"_s, u"CODFIL"_s, u"NOTAFISC"_s, u"CODPRO"_s, u"COR"_s, u"QUANT"_s },
                      cores);
    gerarDuplicatas(geracao, parcelas);
    gerarResumos(geracao, notas);
    gerarCheques(geracao);
}
