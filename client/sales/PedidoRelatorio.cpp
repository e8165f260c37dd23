/*
 * Builds two report definitions: the full print of orders with their items, and a
 * one-line-per-order summary. Helper functions return bands of text placed by coordinates, whose
 * bracketed names stand for dataset fields or for functions registered on the report and are
 * resolved when it runs. Pedidos registers its datasets and functions, then nests the bands by
 * customer, order and item. Resumo lays out header and rows from a single column table. Both hand
 * back the Report without printing it.
 */
#include "client/sales/PedidoRelatorio.h"

#include "platform/data/EditMask.h"
#include "platform/data/FormatFloat.h"
#include "platform/report/LayoutKit.h"

using namespace Qt::StringLiterals;
using namespace report;

namespace PedidoRelatorio {

namespace {

constexpr qreal kLinha = 5;
const Format kValorN = Format::number(u"%2.2n"_s);

// Built on first use and then shared by the texts in the normal type.
const LayoutKit &kit()
{
    static const LayoutKit k(kLinha);
    return k;
}

Text texto(qreal left, qreal top, qreal width, QString conteudo, Format format = {},
           Qt::Alignment align = Qt::AlignLeft)
{
    return kit().text(left, top, width, std::move(conteudo), std::move(format), align);
}

// The summary's list: eight columns across the page in a smaller type.
const LayoutKit &kitLista()
{
    static const LayoutKit k(kLinha, reportFont(8));
    return k;
}

// Same arguments as texto but in the smaller type; the line height is the same, so both can be
// mixed in one band.
Text textoLista(qreal left, qreal top, qreal width, QString conteudo, Format format = {},
                Qt::Alignment align = Qt::AlignLeft)
{
    return kitLista().text(left, top, width, std::move(conteudo), std::move(format), align);
}

// Wraps a finished Text, so bold can be put around any texto or textoLista call.
constexpr auto negrito = &LayoutKit::bold;

// p("CARGA") gives the placeholder of the order's field CARGA, brackets included.
QString p(const char *campo)
{
    return u'[' + Pedido + u'.' + QString::fromLatin1(campo) + u']';
}

// The order: its numbers, the customer's block and the items' captions.
// The summary's copies lead their dates with one dot more than the view.
Band blocoPedido(const QString &empresa, qreal largura, bool copias)
{
    // 18 lines make 90: the captions start at 80 and the closing rule lies at 86. A line added to
    // this block means moving those and raising the height.
    Band band{ .height = 18 * kLinha, .keepTogether = true };
    Text titulo = negrito(texto(0, 0, largura, empresa, {}, Qt::AlignHCenter));
    titulo.font.setPointSizeF(13);
    band.add(titulo);
    // Left open on purpose: each use appends the field name and the closing bracket.
    const QString c = u'[' + EnderecoCliente + u'.';
    band.add(texto(0, 2 * kLinha, 95, u"Número Pedido: "_s + p("NR_PEDIDO")));
    band.add(texto(0, 3 * kLinha, 95, (copias ? u"Data Pedido...: "_s : u"Data Pedido..: "_s) + p("DT_PEDIDO")));
    band.add(texto(0, 4 * kLinha, 95, (copias ? u"Data Emissão..: "_s : u"Data Emissão.: "_s) + p("DT_EMISSAO")));
    band.add(texto(95, 2 * kLinha, 95, u"Região: "_s + p("ID_REGIAO") + u" - "_s + p("DS_REGIAO")));
    band.add(negrito(texto(0, 6 * kLinha, largura, u"DADOS DO CLIENTE"_s)));
    band.add(texto(0, 7 * kLinha, largura, u"Cliente.....: "_s + p("ID_PESSOA") + u" - "_s + p("RAZAO_SOCIAL")));
    band.add(texto(0, 8 * kLinha, 130,
                   u"Endereço....: "_s + c + u"DS_TPLOGRADOURO] "_s + c + u"DS_LOGRADOURO] - Nr. "_s + c
                       + u"NR_LOGRADOURO]"_s));
    band.add(texto(0, 9 * kLinha, 130, u"Complemento.: "_s + c + u"COMPLEMENTO]"_s));
    // CEP_CLIENTE, FONE_CLIENTE and CNPJ_CLIENTE have no dataset in front because they are
    // functions registered in Pedidos; the names must agree there and here.
    band.add(texto(130, 9 * kLinha, 60, u"CEP.: [CEP_CLIENTE]"_s));
    band.add(texto(130, 8 * kLinha, 60, u"Telefone: [FONE_CLIENTE]"_s));
    band.add(texto(0, 10 * kLinha, 130, u"Bairro......: "_s + c + u"BAIRRO]"_s));
    band.add(texto(0, 11 * kLinha, 130, u"Cidade/UF...: "_s + c + u"DS_CIDADE] - "_s + c + u"SIGLA]"_s));
    band.add(texto(0, 12 * kLinha, 130, u"CNPJ/CPF....: [CNPJ_CLIENTE]"_s));
    band.add(texto(130, 12 * kLinha, 60, u"Inscr.Est: "_s + c + u"INSC_ESTADUAL]"_s));
    band.add(negrito(texto(0, 14 * kLinha, largura, u"DADOS DO PRODUTO"_s, {}, Qt::AlignHCenter)));
    // The captions share their positions with the fields of linhaItem: 90+18=108, 108+22=130,
    // 130+14=144, 144+24=168, then a gap of 2 before the colour at 170. PRODUTO spans both the
    // code and the description. A column moved here has to be moved there too.
    const qreal topo = 16 * kLinha;
    band.add(negrito(texto(0, topo, 90, u"PRODUTO"_s)));
    band.add(negrito(texto(90, topo, 18, u"QUANT"_s, {}, Qt::AlignRight)));
    band.add(negrito(texto(108, topo, 22, u"VL.UNIT"_s, {}, Qt::AlignRight)));
    band.add(negrito(texto(130, topo, 14, u"%IPI"_s, {}, Qt::AlignRight)));
    band.add(negrito(texto(144, topo, 24, u"TOTAL"_s, {}, Qt::AlignRight)));
    band.add(negrito(texto(170, topo, 20, u"COR"_s)));
    band.add(LayoutKit::rule(17 * kLinha + 1, largura));
    return band;
}

// The copies print the quantity in the amounts' format too.
Band linhaItem(bool copias)
{
    const auto i = [](const char *campo) { return u'[' + Itens + u'.' + QString::fromLatin1(campo) + u']'; };
    Band band{ .height = kLinha };
    // The code is right-aligned and ends at 16, leaving 2 before the description at 18.
    band.add(texto(0, 0, 16, i("CODREF"), {}, Qt::AlignRight));
    band.add(texto(18, 0, 72, i("DS_PRODUTO")));
    const Format valorItem = Format::number(u"###,##0.00"_s);
    band.add(texto(90, 0, 18, i("QT_PRODUTO"), copias ? valorItem : Format(), Qt::AlignRight));
    band.add(texto(108, 0, 22, i("VL_UNITARIO"), valorItem, Qt::AlignRight));
    band.add(texto(130, 0, 14, i("PC_IPI"), valorItem, Qt::AlignRight));
    band.add(texto(144, 0, 24, i("VL_TOTAL_LIQUIDO"), valorItem, Qt::AlignRight));
    band.add(texto(170, 0, 20, i("DS_DERIVACAO_COR")));
    return band;
}

// The order's amounts under its items (none: right under the order); an
// amount not filled in prints as 0,00.
const QStringList kTotais{ u"VL_ICMS_SUBST"_s, u"VL_IPI"_s, u"VL_ICMS_DESC"_s, u"VL_TOTAL_BRUTO"_s,
                           u"VL_TOTAL_LIQUIDO"_s };

// Gives for example [TOTAL_VL_IPI], a function that Pedidos registers from kTotais. An amount
// printed this way must therefore be in that list.
QString total(const QString &campo)
{
    return u"[TOTAL_"_s + campo + u']';
}

Band rodapeItens(qreal largura)
{
    // Four lines of text start at 2, 7, 12 and 17 below the rule, so the last ends at 22 within
    // the height of 25.
    Band band{ .height = 5 * kLinha, .keepTogether = true };
    band.add(LayoutKit::rule(1, largura));
    band.add(texto(0, 2, 60, u"VALOR ICMS SUBST "_s + total(u"VL_ICMS_SUBST"_s), kValorN));
    band.add(texto(62, 2, 60, u"VALOR IPI "_s + total(u"VL_IPI"_s), kValorN));
    band.add(texto(124, 2, 66, u"DESC.ICMS "_s + total(u"VL_ICMS_DESC"_s), kValorN));
    band.add(texto(0, 2 + kLinha, 60, u"TOT.PRODUTOS "_s + total(u"VL_TOTAL_BRUTO"_s), kValorN));
    band.add(negrito(texto(62, 2 + kLinha, 60, u"VLR.PEDIDO "_s + total(u"VL_TOTAL_LIQUIDO"_s), kValorN)));
    band.add(texto(0, 2 + 2 * kLinha, largura, u"CONDIÇÕES PAGAMENTO "_s + p("DS_CONDICAO_PGTO")));
    band.add(texto(0, 2 + 3 * kLinha, largura, u"TIPO COBRANÇA "_s + p("DS_TIPOCOBRANCA")));
    return band;
}

// After the customer's last order: where it goes and whose it is.
Band localEntrega(qreal largura)
{
    // An open prefix as in blocoPedido, to be completed with a field name and a bracket.
    const QString e = u'[' + EnderecoEntrega + u'.';
    Band band{ .height = 7 * kLinha, .keepTogether = true };
    band.add(texto(0, kLinha, largura,
                   u"LOCAL DE ENTREGA: "_s + e + u"DS_TPLOGRADOURO] "_s + e + u"DS_LOGRADOURO] - "_s + e
                       + u"NR_LOGRADOURO] "_s + e + u"COMPLEMENTO] "_s + e + u"DS_CIDADE] [CEP_ENTREGA] "_s + e
                       + u"BAIRRO] "_s + e + u"SIGLA]"_s));
    band.add(texto(0, 2 * kLinha, largura, u"ORDEM DE COMPRA: "_s + p("NR_ORDEMCOMPRA")));
    // The box runs from 16 to 22 and holds the load and the production number, whose texts start
    // at 16.5 and end at 21.5.
    band.add(Frame{ .rect = { 0, 3 * kLinha + 1, 90, kLinha + 1 } });
    band.add(texto(2, 3 * kLinha + 1.5, 40, u"CARGA: "_s + p("CARGA")));
    band.add(texto(45, 3 * kLinha + 1.5, 44, u"PRODUÇÃO: "_s + p("ORDEM_PRODUCAO")));
    // Placed from the right margin, so it follows the printable width.
    band.add(negrito(texto(largura - 100, 5 * kLinha + 1, 100, p("RAZAO_SOCIAL"), {}, Qt::AlignRight)));
    return band;
}

} // namespace

report::Report Pedidos(DataSet *pedidos, DataSet *itens, DataSet *enderecoCliente, DataSet *enderecoEntrega,
                       const QString &empresa, bool copias)
{
    Report report;
    const qreal largura = report.page.printableWidth();
    report.addDataSet(Pedido, pedidos);
    report.addDataSet(Itens, itens);
    report.addDataSet(EnderecoCliente, enderecoCliente);
    report.addDataSet(EnderecoEntrega, enderecoEntrega);
    // The customer's postcode, phone and CNPJ through their masks; the
    // delivery place's postcode as stored.
    const auto mascara = [](QString campo, QString mascara) {
        // The mask is prepared once, when the function is registered; the field is read at each
        // evaluation, so the result follows the current row. With the postcode mask, 12345678
        // prints as 12345-678.
        return [campo = std::move(campo), formato = Format::mask(std::move(mascara))](const ReportContext &contexto) {
            return QVariant(formato.apply(contexto.value(campo)));
        };
    };
    report.addFunction(u"CEP_CLIENTE"_s, mascara(EnderecoCliente + u".CEP"_s, u"00000-000;0"_s));
    report.addFunction(u"FONE_CLIENTE"_s, mascara(EnderecoCliente + u".NR_TELEFONE"_s, FormatoTelefone.toString()));
    report.addFunction(u"CNPJ_CLIENTE"_s, mascara(Pedido + u".CNPJ"_s, u"00.000.000/0000-00;0"_s));
    report.addFunction(u"CEP_ENTREGA"_s, [campo = EnderecoEntrega + u".CEP"_s](const ReportContext &contexto) {
        return contexto.value(campo);
    });
    for (const QString &campo : kTotais) {
        // The full field name is captured by value because the function runs long after the loop
        // variable is gone. Only null turns into 0; any other value passes unchanged.
        report.addFunction(u"TOTAL_"_s + campo, [nome = Pedido + u'.' + campo](const ReportContext &contexto) {
            const QVariant valor = contexto.value(nome);
            return valor.isNull() ? QVariant(0) : valor;
        });
    }

    const auto novaPagina = [](const ReportContext &) { return true; };
    // The outer group is the customer and the inner one the order, each starting a new page. If
    // customer A has orders 1 and 2 and customer B has order 3, each order closes with its
    // amounts, and the delivery block follows orders 2 and 3 only. The rows must come with each
    // customer's orders together, or the customer's group would close more than once.
    report.dataBands.push_back(DataBand{ .dataSet = Pedido,
                                         .row = blocoPedido(empresa, largura, copias),
                                         .groups = { GroupBand{ .key = valueOf(Pedido + u".ID_PESSOA"_s),
                                                                .footer = localEntrega(largura),
                                                                .startNewPage = novaPagina },
                                                     GroupBand{ .key = valueOf(Pedido + u".ID_PEDIDO"_s),
                                                                .footer = rodapeItens(largura),
                                                                .startNewPage = novaPagina } },
                                         .details = { DataBand{ .dataSet = Itens, .row = linhaItem(copias) } } });
    report.pageFooter = Band{ .height = kLinha };
    report.pageFooter.add(texto(0, 0, largura, u"SISTEMA - [DATE] - [TIME]"_s));
    report.noDataMessage = u"Não há dados para imprimir."_s;
    return report;
}

// The rows come from `lista` and the closing sums from `totais`; nothing is added up here, so the
// caller has to fill both from the same selection.
report::Report Resumo(DataSet *lista, DataSet *totais, const QString &empresa)
{
    Report report;
    const qreal largura = report.page.printableWidth();
    report.addDataSet(u"dbResumoPedido"_s, lista);
    report.addDataSet(u"dbTotais"_s, totais);
    // 27 in height: three lines for the titles, two for the captions, and the rule at 26.
    Band cabecalho{ .height = 5 * kLinha + 2 };
    cabecalho.add(negrito(texto(0, 0, largura - 50, empresa)));
    Text titulo = negrito(texto(0, kLinha, largura - 50, u"RESUMO DE PEDIDOS"_s));
    titulo.font.setPointSizeF(12);
    cabecalho.add(titulo);
    // The titles stop 50 short of the right edge and this block starts 45 short of it, so the two
    // do not touch.
    kit().addDateTimePage(cabecalho, largura - 45);
    // Each column with room for its caption and its longest value, and a
    // millimetre to spare for the screen's type, 2 mm apart: a notebook's
    // own order number (16 characters), a date, "A PROGRAMAR", a six-digit
    // production number, a four-digit load, 999.999,99; the customer takes the rest,
    // a name of some 22 letters whole beside its code.
    // A longer name ends in "…", a longer number wraps.
    struct Coluna
    {
        qreal left;
        qreal width;
        QString caption;
        QString value;
        Format format{};
        Qt::Alignment align = Qt::AlignLeft;
    };
    // The summary's counterpart of p, for fields of dbResumoPedido.
    const auto r = [](const char *campo) { return u"[dbResumoPedido."_s + QString::fromLatin1(campo) + u']'; };
    // Each left is the previous left plus its width plus 2: 0+26+2=28, 28+49.5+2=79.5, and so on
    // to 174.5+15.5=190. Widening a column shifts all those after it, unless the customer's width
    // gives up the same amount.
    const Coluna colunas[] = {
        { 0, 26, u"PEDIDO"_s, r("NR_PEDIDO") },
        { 28, 49.5, u"CLIENTE"_s, r("ID_PESSOA") + u" "_s + r("RAZAO_SOCIAL") },
        { 79.5, 17.5, u"DT. PEDIDO"_s, r("DT_PEDIDO") },
        { 99, 22, u"SITUAÇÃO"_s, r("SITUACAO") },
        { 123, 18, u"PRODUÇÃO"_s, r("ORDEM_PRODUCAO") },
        { 143, 12, u"CARGA"_s, r("CARGA") },
        { 157, 15.5, u"VALOR\nLÍQUIDO"_s, r("VL_TOTAL_LIQUIDO"), {}, Qt::AlignRight },
        { 174.5, 15.5, u"VALOR\nBRUTO"_s, r("VL_TOTAL_BRUTO"), {}, Qt::AlignRight },
    };
    const qreal topo = 3 * kLinha;
    Band linha{ .height = kLinha };
    for (const Coluna &coluna : colunas) {
        const QStringList linhas = coluna.caption.split(u'\n');
        // A caption of two lines starts at 15 and fills 15 to 25; a single line starts half a line
        // lower, at 17.5, and so stands centred beside it.
        qreal y = linhas.size() > 1 ? topo : topo + kLinha / 2;
        for (const QString &parte : linhas) {
            cabecalho.add(negrito(textoLista(coluna.left, y, coluna.width, parte, {}, coluna.align)));
            y += kLinha;
        }
        Text valorColuna = textoLista(coluna.left, 0, coluna.width, coluna.value, coluna.format, coluna.align);
        // The column is recognised by its caption, so renaming CLIENTE in the table would make it
        // wrap like the others. The name is cut to keep the row to one line.
        if (coluna.caption == u"CLIENTE") {
            valorColuna.elide = true;
        } else if (coluna.align != Qt::AlignRight) {
            // Only the left-aligned columns wrap and grow with their text; the amounts keep a
            // fixed line.
            valorColuna.wordWrap = true;
            valorColuna.stretch = Stretch::ActualHeight;
        }
        linha.add(valorColuna);
    }
    cabecalho.add(LayoutKit::rule(5 * kLinha + 1, largura));
    // The header is moved away here, so anything to be added to it has to come before.
    report.pageHeader = std::move(cabecalho);
    Band total{ .height = 2 * kLinha };
    total.add(LayoutKit::rule(1, largura));
    total.add(negrito(texto(0, 2, 20, u"TOTAL:"_s)));
    // Read from the totals dataset, so these two amounts do not depend on the rows printed.
    total.add(texto(60, 2, 65, u"Total Líquido [dbTotais.VALOR_LIQUIDO]"_s));
    total.add(texto(125, 2, 65, u"Total Bruto [dbTotais.VALOR_BRUTO]"_s));
    // As the footer of the data band, the totals close the list instead of repeating on each page.
    report.dataBands.push_back(DataBand{ .dataSet = u"dbResumoPedido"_s, .row = std::move(linha), .footer = total });
    report.noDataMessage = u"Não há dados para imprimir."_s;
    return report;
}

} // namespace PedidoRelatorio
