/*
 * Builds the models of several customer, order, commission and price reports over datasets the
 * caller passes in; nothing is printed here. Each function registers its datasets under a fixed
 * name, and texts quote fields as [Name.FIELD], so the name must match in addDataSet, in the texts
 * and in the data band. Small helpers place a text, move it down, cut it or gather texts into a
 * band, with positions and sizes in millimetres. Headings and rows are separate lists that repeat
 * the same left and width, so moving a column means changing both.
 */
#include "client/backoffice/RelatoriosLayout.h"

#include "platform/data/DataSet.h"
#include "platform/data/EditMask.h"
#include "platform/data/FormatFloat.h"
#include "platform/report/LayoutKit.h"

using namespace Qt::StringLiterals;
using namespace report;

namespace RelatoriosLayout {

namespace {

// Height of one text line. Most positions and band heights below are multiples of it, so changing
// it moves whole layouts, but not the tops written as plain numbers in TabelaPreco.
constexpr qreal kLinha = 5;
const Format kValor = Format::number(MoneyFormat);
const Format kValorN = Format::number(u"%2.2n"_s);
const Format kFone = Format::mask(FormatoTelefone.toString());

// A local static is built at the first call and then shared, so the kit does not depend on the
// order in which globals of different files are initialised.
const LayoutKit &kit()
{
    static const LayoutKit k(kLinha);
    return k;
}

// The top is fixed at 0, the first line of the band; a text meant for a lower line goes through
// abaixo afterwards.
Text texto(qreal left, qreal width, QString conteudo, Format format = {}, Qt::Alignment align = Qt::AlignLeft)
{
    return kit().text(left, 0, width, std::move(conteudo), std::move(format), align);
}

constexpr auto negrito = &LayoutKit::bold;

// A text longer than its column ends in an ellipsis at its edge.
Text cortando(Text text)
{
    text.elide = true;
    return text;
}

// Works on its own copy, so the caller's text stays where it was. moveTop shifts the box and keeps
// its height; setTop would move only the upper edge and change the height.
Text abaixo(Text text, qreal top)
{
    text.rect.moveTop(top);
    return text;
}

// The height is not worked out from the texts: it is one line unless the caller gives another, so
// texts moved down with abaixo need a larger altura.
Band faixa(std::initializer_list<Text> textos, qreal altura = kLinha)
{
    Band band{ .height = altura };
    for (const Text &text : textos)
        band.add(text);
    return band;
}

// The title on the left, the date, time and page on the right, a rule below;
// further lines (column titles) under it.
Band cabecalho(const QString &titulo, qreal largura, std::initializer_list<Text> colunas = {})
{
    // 3 × 5 + 2 = 17 mm without column titles. With them the band grows by one line to 22: the
    // titles start at 16 and the rule lies at 21.5.
    Band band{ .height = 3 * kLinha + 2 };
    // The title stops 50 mm before the right edge and the date block starts 45 mm before it, which
    // leaves 5 mm between them. On a width of 287 the title ends at 237 and the block begins at
    // 242.
    Text principal = negrito(texto(0, largura - 50, titulo));
    principal.font.setPointSizeF(12);
    band.add(principal);
    kit().addDateTimePage(band, largura - 45);
    if (colunas.size() > 0) {
        band.height += kLinha;
        // Taken by copy because the elements of an initializer_list are const; bold and the new
        // top are applied to the copy.
        for (Text coluna : colunas)
            band.add(abaixo(negrito(std::move(coluna)), 3 * kLinha + 1));
    }
    // Added last, since its position depends on the height after any line for the column titles
    // has been counted.
    band.add(LayoutKit::rule(band.height - 0.5, largura));
    return band;
}

// A4 on its side less 5 mm at each edge leaves 297 - 10 = 287 mm, the width that the landscape
// layouts fill: in PedidosSituacao the last column ends at 248 + 39 = 287.
Report paisagem()
{
    Report report;
    report.page = LayoutKit::pageSetup({ 5, 5, 5, 5 }, QPageLayout::Landscape);
    return report;
}

} // namespace

// Prints each customer as a block of five lines in place of a table row. The captions are set on
// the fields of the caller's own dataset, so they remain there after the report; a null dataset or
// an absent field is passed over.
Report RelacaoClientes(DataSet *clientes)
{
    Report report = paisagem();
    const qreal largura = report.page.printableWidth();
    report.addDataSet(u"TClientes"_s, clientes);
    // Printed after another field with no caption of their own: so headed in the CSV.
    for (const auto &[campo, rotulo] :
         { std::pair{ u"RAZSOC", u"RAZÃO SOCIAL"_s }, std::pair{ u"NR_ENDERECO", u"NÚMERO"_s },
           std::pair{ u"ESTADO", u"ESTADO"_s } })
        if (Field *field = clientes ? clientes->findField(campo) : nullptr)
            field->setDisplayLabel(rotulo);
    report.pageHeader = cabecalho(u"RELAÇÃO DE CLIENTES"_s, largura);
    // Five lines and 2 mm give 27 mm, with the closing rule at 26. keepTogether stops a page break
    // from splitting a customer's block.
    Band bloco{ .height = 5 * kLinha + 2, .keepTogether = true };
    const auto linha = [&bloco](int n, std::initializer_list<Text> textos) {
        for (const Text &text : textos)
            bloco.add(abaixo(text, n * kLinha));
    };
    linha(0,
          { negrito(texto(0, 140, u"CLIENTE: [TClientes.CODCLI] - [TClientes.RAZSOC]"_s)),
            texto(145, 90, u"FANTASIA: [TClientes.FANTASIA]"_s), texto(235, 52, u"CEP: [TClientes.CEP]"_s) });
    linha(1,
          { texto(0, 140, u"ENDEREÇO: [TClientes.ENDERECO]  -  [TClientes.BAIRRO], [TClientes.NR_ENDERECO]"_s),
            texto(145, 90, u"CIDADE: [TClientes.CIDADE]/[TClientes.ESTADO]"_s),
            texto(235, 52, u"CONTATO: [TClientes.CONTATO]"_s) });
    linha(2,
          { texto(0, 70, u"COMERCIAL: [TClientes.FONE1]"_s, kFone),
            texto(70, 70, u"CELULAR: [TClientes.FONE2]"_s, kFone), texto(145, 60, u"FAX: [TClientes.FAX]"_s, kFone),
            texto(205, 82, u"SUFRAMA: [TClientes.SUFRAMA]"_s) });
    linha(3,
          { texto(0, 70, u"CGC: [TClientes.CGC]"_s, Format::mask(u"00.000.000/0000-00;0"_s)),
            texto(70, 70, u"INSC. EST.:[TClientes.INSCEST]"_s),
            texto(145, 60, u"VL. ULTIMA COMPRA: [TClientes.VALOR2]"_s, kValorN),
            texto(205, 82, u"DT. ULTIMA COMPRA: [TClientes.DATA2]"_s) });
    linha(4, { texto(0, largura, u"E-MAIL: [TClientes.EMAIL]"_s) });
    bloco.add(LayoutKit::rule(bloco.height - 1, largura));
    report.dataBands.push_back(DataBand{ .dataSet = u"TClientes"_s, .row = std::move(bloco) });
    return report;
}

// compraram chooses the title and nothing else: the rows are not filtered here, so the caller must
// pass a dataset that already fits the choice. The columns end at 173 + 27 = 200 mm, the width of
// upright A4 less 5 mm on each side.
Report ClientesCompras(DataSet *clientes, bool compraram, int meses)
{
    Report report;
    report.page.margins = { 5, 5, 5, 5 };
    const qreal largura = report.page.printableWidth();
    report.addDataSet(u"TClientes"_s, clientes);
    // XDIAS carries a number of months, which the titles then quote: with 6 the first one reads
    // "CLIENTES QUE COMPRARAM ATÉ 6 MESES ATRÁS".
    report.setVariable(u"XDIAS"_s, meses);
    report.pageHeader
        = cabecalho(compraram ? u"CLIENTES QUE COMPRARAM ATÉ [XDIAS] MESES ATRÁS"_s
                              : u"CLIENTES QUE NAO COMPRAM À MAIS DE [XDIAS] MÊS(ES)"_s,
                    largura,
                    { texto(0, 15, u"CÓDIGO"_s), texto(16, 73, u"RAZÃO SOCIAL"_s), texto(90, 32, u"CIDADE"_s),
                      texto(123, 49, u"ENDEREÇO"_s), texto(173, 27, u"TELEFONE"_s) });
    // A name longer than its column wraps and the line grows.
    Text razao = texto(16, 73, u"[TClientes.RAZSOC]"_s);
    razao.wordWrap = true;
    razao.stretch = Stretch::ActualHeight;
    // The sum adds 1 for each row, so TOTALCLIENTES is a row count: three customers print 3 in the
    // summary. A customer present in two rows would count twice.
    report.dataBands.push_back(DataBand{
        .dataSet = u"TClientes"_s,
        .row = faixa({ texto(0, 15, u"[TClientes.CODCLI]"_s), razao, texto(90, 32, u"[TClientes.CIDADE]"_s),
                       texto(123, 49, u"[TClientes.ENDERECO]"_s), texto(173, 27, u"[TClientes.FONE1]"_s, kFone) }),
        .sums = { Sum{ u"TOTALCLIENTES"_s, [](const ReportContext &) { return QVariant(1); } } } });
    report.summary = faixa({ negrito(texto(0, 80, u"TOTAL CLIENTE-> [TOTALCLIENTES]"_s)) }, kLinha + 2);
    return report;
}

// Used both for the grid's dataset and for the one read again for the printout, so both must
// supply the fields quoted in the row.
Report PedidosSituacao(DataSet *pedidos)
{
    Report report = paisagem();
    const qreal largura = report.page.printableWidth();
    report.addDataSet(u"TPedido"_s, pedidos);
    report.pageHeader
        = cabecalho(u"RELATÓRIO DE PEDIDO POR SITUAÇÃO"_s, largura,
                    { texto(0, 22, u"Nº PEDIDO"_s), texto(23, 80, u"CLIENTE"_s), texto(104, 27, u"DATA EMISSÃO"_s),
                      texto(132, 26, u"SITUAÇÃO"_s), texto(159, 22, u"VL. LÍQUIDO"_s, {}, Qt::AlignRight),
                      texto(182, 22, u"VL. BRUTO"_s, {}, Qt::AlignRight), texto(207, 40, u"COND. PAG."_s),
                      texto(248, 39, u"MODALID. NEGOC."_s) });
    // The two amounts are right-aligned in boxes ending at 181 and 204, and the next column starts
    // at 207; without that gap the gross amount would touch the payment terms.
    report.dataBands.push_back(DataBand{
        .dataSet = u"TPedido"_s,
        .row = faixa({ texto(0, 22, u"[TPedido.NR_PEDIDO]"_s),
                       cortando(texto(23, 80, u"[TPedido.ID_PESSOA]-[TPedido.RAZAO_SOCIAL]"_s)),
                       texto(104, 27, u"[TPedido.DT_EMISSAO]"_s), texto(132, 26, u"[TPedido.SITUACAO]"_s),
                       texto(159, 22, u"[TPedido.VL_TOTAL_LIQUIDO]"_s, kValorN, Qt::AlignRight),
                       texto(182, 22, u"[TPedido.VL_TOTAL_BRUTO]"_s, kValorN, Qt::AlignRight),
                       texto(207, 40, u"[TPedido.DS_CONDICAO_PGTO]"_s), texto(248, 39, u"[TPedido.NOME]"_s) }) });
    return report;
}

// Changes the captions of DT_INICIAL and DT_FINAL in the caller's dataset, not in a copy; a null
// dataset or an absent field is skipped.
Report Comissao(DataSet *comissao)
{
    Report report;
    const qreal largura = report.page.printableWidth();
    report.addDataSet(u"TComissao"_s, comissao);
    // The period's two dates printed in one text: both headed so in the CSV.
    for (const char16_t *campo : { u"DT_INICIAL", u"DT_FINAL" })
        if (Field *field = comissao ? comissao->findField(campo) : nullptr)
            field->setDisplayLabel(u"PERIODO"_s);
    // Six columns in 9 points: the name, the period and four amounts up to
    // 999.999,99, each 2 mm or more from the next.
    const auto nove = [](Text text) {
        text.font.setPointSizeF(9);
        return text;
    };
    // The boxes end at 70, 108, 134, 153, 172 and 190 and the next ones start at 72, 110, 137, 156
    // and 174. A wider column has to take its space from those narrow gaps.
    report.pageHeader = cabecalho(u"COMISSÃO"_s, largura,
                                  { nove(texto(0, 70, u"REPRESENTANTE"_s)), nove(texto(72, 36, u"PERIODO"_s)),
                                    nove(texto(110, 24, u"VL. COMISSÃO"_s, {}, Qt::AlignRight)),
                                    nove(texto(137, 16, u"12 AVOS"_s, {}, Qt::AlignRight)),
                                    nove(texto(156, 16, u"I.R."_s, {}, Qt::AlignRight)),
                                    nove(texto(174, 16, u"TOTAL"_s, {}, Qt::AlignRight)) });
    // One line a period: a representative's name of the usual length
    // whole, a longer one cut with "…" at its column's edge.
    report.dataBands.push_back(
        DataBand{ .dataSet = u"TComissao"_s,
                  .row = faixa({ nove(cortando(texto(0, 70, u"[TComissao.RAZAO_SOCIAL]"_s))),
                                 nove(texto(72, 36, u"[TComissao.DT_INICIAL] - [TComissao.DT_FINAL]"_s)),
                                 nove(texto(110, 24, u"[TComissao.VL_COMISSAO]"_s, {}, Qt::AlignRight)),
                                 nove(texto(137, 16, u"[TComissao.VL_12AVOS]"_s, {}, Qt::AlignRight)),
                                 nove(texto(156, 16, u"[TComissao.VL_IR]"_s, {}, Qt::AlignRight)),
                                 nove(texto(174, 16, u"[TComissao.VL_TOTAL]"_s, kValor, Qt::AlignRight)) }) });
    return report;
}

// documentos supplies the rows. totais has no data band, so this layout does not walk it: its
// fields are quoted directly in the page header and in the totals at the end.
Report ComissaoDocumentos(DataSet *documentos, DataSet *totais)
{
    Report report;
    const qreal largura = report.page.printableWidth();
    report.addDataSet(u"TComissaoDoc"_s, documentos);
    report.addDataSet(u"TTotaisDoc"_s, totais);
    report.pageHeader = cabecalho(u"PERÍODO: [TTotaisDoc.DT_INICIAL] - [TTotaisDoc.DT_FINAL]"_s, largura,
                                  { texto(0, 22, u"CÓD."_s), texto(23, 62, u"RAZÃO SOCIAL"_s),
                                    texto(86, 20, u"PEDIDO"_s), texto(107, 22, u"VL.BASE"_s, {}, Qt::AlignRight),
                                    texto(131, 18, u"N.F."_s), texto(150, 10, u"%"_s, {}, Qt::AlignRight),
                                    texto(162, 28, u"VL.COMISSÃO"_s, {}, Qt::AlignRight) });
    report.dataBands.push_back(
        DataBand{ .dataSet = u"TComissaoDoc"_s,
                  .row = faixa({ texto(0, 22, u"[TComissaoDoc.ID_PESSOA]"_s),
                                 cortando(texto(23, 62, u"[TComissaoDoc.RAZAO_SOCIAL]"_s)),
                                 texto(86, 20, u"[TComissaoDoc.NR_PEDIDO]"_s),
                                 texto(107, 22, u"[TComissaoDoc.VL_BASE]"_s, {}, Qt::AlignRight),
                                 texto(131, 18, u"[TComissaoDoc.NOTAFISC]"_s),
                                 texto(150, 10, u"[TComissaoDoc.PERC_COMISSAO]"_s, {}, Qt::AlignRight),
                                 texto(162, 28, u"[TComissaoDoc.VL_COMISSAO]"_s, {}, Qt::AlignRight) }) });
    // The framed totals: each label padded to 34 characters, then "->".
    Band rodape{ .height = 4 * kLinha + 4 };
    // The band is 4 × 5 + 4 = 24 mm high and the frame runs from 1 to 23, which keeps 1 mm free
    // above and below it.
    rodape.add(Frame{ .rect = { 60, 1, 130, 4 * kLinha + 2 } });
    // Line of the current total. The tops come out as 2, 7, 12 and 17, so the last line ends at
    // 22, inside the frame; a fifth total would need a higher band and frame.
    int n = 0;
    for (const auto &[rotulo, campo] :
         { std::pair{ u"COMISSÃO"_s, u"VL_COMISSAO"_s },
           std::pair{ u"1/12 AVOS DO VALOR DA COMISSÃO"_s, u"VL_12AVOS"_s },
           std::pair{ u"IMPOSTO DE RENDA"_s, u"VL_IR"_s }, std::pair{ u"TOTAL"_s, u"REL_VLTOTAL"_s } }) {
        // leftJustified pads but does not cut: the longest label has 30 characters and gets 4
        // spaces, while one above 34 would push its arrow to the right.
        Text linha = texto(62, 90, rotulo.leftJustified(34, u' ') + u"->"_s);
        // The arrows line up only in a font whose characters all have the same width, because the
        // padding is made of spaces.
        linha.font.setFamily(u"Courier New"_s);
        rodape.add(abaixo(linha, 2 + n * kLinha));
        // The reference is put together from the field's name: VL_IR becomes [TTotaisDoc.VL_IR].
        rodape.add(abaixo(texto(155, 33, u"[TTotaisDoc."_s + campo + u']', {}, Qt::AlignRight), 2 + n * kLinha));
        ++n;
    }
    report.summary = std::move(rodape);
    return report;
}

// Needs comissao sorted by region and a periodo that supplies the two dates of the title.
Report PrevisaoComissao(DataSet *comissao, DataSet *periodo)
{
    Report report;
    report.page.margins = { 5, 5, 5, 5 };
    const qreal largura = report.page.printableWidth();
    report.addDataSet(u"TComissao"_s, comissao);
    report.addDataSet(u"TPeriodo"_s, periodo);
    report.pageHeader
        = cabecalho(u"PREVISÃO DO PERÍODO: [TPeriodo.PPERIODO1] - [TPeriodo.PPERIODO2]"_s, largura,
                    { texto(0, 22, u"NR.NF."_s), texto(23, 35, u"DT.EMISSÃO"_s), texto(59, 22, u"CÓDIGO"_s),
                      texto(82, 79, u"RAZÃO SOCIAL"_s), texto(162, 38, u"VL.PREVISÃO"_s, {}, Qt::AlignRight) });
    // A new group begins when ID_REGIAO differs from the row before. In an unsorted dataset the
    // same region would be headed and totalled more than once. PREVISAO, summed in the data band,
    // is printed in the footer as the region's total.
    GroupBand regiao{
        .key = valueOf(u"TComissao.ID_REGIAO"_s),
        .header
        = faixa({ negrito(texto(0, 150, u"REGIÃO: [TComissao.ID_REGIAO] - [TComissao.DS_REGIAO]"_s)) }, kLinha + 1),
        .footer
        = faixa({ negrito(texto(80, 120, u"VALOR BRUTO PREVISÃO: [PREVISAO]"_s, kValor, Qt::AlignRight)) }, kLinha + 2),
    };
    report.dataBands.push_back(DataBand{
        .dataSet = u"TComissao"_s,
        // The date and time whole ("31/12/2026 18:00:00"); a long name ends in "…".
        .row = faixa({ texto(0, 22, u"[TComissao.NR_NOTAFISCAL]"_s), texto(23, 35, u"[TComissao.DT_EMISSAO]"_s),
                       texto(59, 22, u"[TComissao.CODCLI]"_s), cortando(texto(82, 79, u"[TComissao.RAZSOC]"_s)),
                       texto(162, 38, u"[TComissao.VL_COMISSAO]"_s, {}, Qt::AlignRight) }),
        .groups = { std::move(regiao) },
        .sums = { Sum{ u"PREVISAO"_s, valueOf(u"TComissao.VL_COMISSAO"_s) } } });
    return report;
}

// Each product is one line printed as a group header, and its colours follow in a sub-report
// inside the group's footer. Nothing in this layout ties TTCoresProd to the current product, so
// that link has to come from the datasets.
Report PecasFaturadas(DataSet *pecas, DataSet *coresProduto, const QDate &inicio, const QDate &fim, bool cores)
{
    Report report;
    const qreal largura = report.page.printableWidth();
    report.addDataSet(u"TTPecasFaturadas"_s, pecas);
    report.addDataSet(u"TTCoresProd"_s, coresProduto);
    report.setVariable(u"XPERIODO1"_s, inicio);
    report.setVariable(u"XPERIODO2"_s, fim);
    report.setVariable(u"XCORES"_s, cores);
    report.pageHeader = cabecalho(u"RESUMO DE PEÇAS FATURADAS"_s, largura);
    // Without column titles the page header is 17 mm high; this line goes at 7, under the title
    // and above the rule at 16.5.
    report.pageHeader.add(abaixo(texto(0, 120, u"PERIODO DE [XPERIODO1] A [XPERIODO2]  "_s), kLinha + 2));
    // cores is captured by value because the condition is evaluated when the report is produced,
    // after this function has returned.
    SubReport coresSub{
        .left = 20,
        .visible = [cores](const ReportContext &) { return cores; },
        .dataBands = { DataBand{
            .dataSet = u"TTCoresProd"_s,
            .row = faixa({ texto(0, 80, u"[TTCoresProd.DESCRICAO]"_s), texto(82, 30, u"[TTCoresProd.SIGLA]"_s),
                           texto(114, 30, u"[TTCoresProd.QUANT]"_s, {}, Qt::AlignRight) }) } }
    };
    // The footer exists only to carry the sub-report. Its own height is kept near zero so that a
    // product without colours leaves hardly any space below it.
    Band rodape{ .height = 0.5 };
    rodape.subReports.push_back(std::move(coresSub));
    GroupBand produto{ .key = valueOf(u"TTPecasFaturadas.CODREF"_s),
                       .header = faixa({ negrito(texto(0, 25, u"[TTPecasFaturadas.CODREF]"_s)),
                                         negrito(texto(27, 110, u"[TTPecasFaturadas.DESCRICAO]"_s)),
                                         negrito(texto(140, 30, u"[TTPecasFaturadas.QUANT]"_s, {}, Qt::AlignRight)) }),
                       .footer = std::move(rodape) };
    // There is no row band: the rows of TTPecasFaturadas only drive the grouping, and several rows
    // with one CODREF in succession share a single printed line.
    report.dataBands.push_back(DataBand{ .dataSet = u"TTPecasFaturadas"_s, .groups = { std::move(produto) } });
    return report;
}

// The rows flow down the left half of a landscape page and then down the right one. The page
// header spans both halves, while the column header belongs to each.
Report TabelaPreco(DataSet *produtos)
{
    Report report = paisagem();
    report.page.columns = 2;
    // Two columns of 143.5 make up the 287 mm of the landscape page; other margins would call for
    // another width.
    report.page.columnWidth = 143.5;
    const qreal largura = report.page.printableWidth();
    report.addDataSet(u"dbProdutos"_s, produtos);
    Band cabeca{ .height = 4 * kLinha + 2 };
    Text titulo = negrito(texto(0, largura, u"TABELA DE PREÇO"_s, {}, Qt::AlignHCenter));
    titulo.font.setPointSizeF(14);
    // The 14 point title needs more than the usual 5 mm line. With 7 mm it ends just above the
    // next texts, which start at 8.
    titulo.rect.setHeight(7);
    cabeca.add(titulo);
    cabeca.add(abaixo(texto(0, 95, u"Pias e Tanques IPI Isento"_s), 8));
    cabeca.add(abaixo(texto(96, 95, u"Frete - CIF"_s, {}, Qt::AlignHCenter), 8));
    cabeca.add(abaixo(texto(192, 95, u"Armários Cozinha e Banheiro: IPI 4,00 %"_s, {}, Qt::AlignRight), 8));
    cabeca.add(abaixo(texto(largura - 45, 45, u"PÁGINA: [PAGE#]"_s, {}, Qt::AlignRight), 14));
    report.pageHeader = std::move(cabeca);
    // Leaves 3 mm free at the right of each column, so the prices of the left half do not run into
    // the references of the right one. The usable width is 140.5.
    const qreal coluna = report.page.columnWidth - 3;
    // The description runs from 23 to 113.5 and the price from 114.5 to 140.5. Both are derived
    // from coluna, as in the row below, so they follow a change of column width together.
    report.columnHeader
        = faixa({ negrito(texto(0, 22, u"REF"_s)), negrito(texto(23, coluna - 50, u"DESCRIÇÃO PRODUTO"_s)),
                  negrito(texto(coluna - 26, 26, u"PREÇO"_s, {}, Qt::AlignRight)) });
    // Drawn on the lower edge of the 5 mm band, across the usable width only, so the gap between
    // the halves stays open.
    report.columnHeader.add(LayoutKit::rule(kLinha, coluna));
    report.dataBands.push_back(DataBand{
        .dataSet = u"dbProdutos"_s,
        .row = faixa({ texto(0, 22, u"[dbProdutos.CODREF]"_s), texto(23, coluna - 50, u"[dbProdutos.DS_PRODUTO]"_s),
                       texto(coluna - 26, 26, u"[dbProdutos.VL_PRECO_VENDA]"_s, {}, Qt::AlignRight) }) });
    return report;
}

} // namespace RelatoriosLayout
