/*
 * Builds the printed layouts of a load's composition, of the loads in a period and of the orders
 * in a period. Each public function creates a report, registers its datasets under aliases and
 * fills bands with texts whose bracketed expressions name those aliases, so alias and expression
 * must change together. Small helpers turn lists of columns into bands; positions are absolute
 * within a band and in millimetres, which is why headers made of several lines are composed by
 * passing a top offset.
 */
#include "client/backoffice/CargasLayout.h"

#include "platform/data/FormatFloat.h"
#include "platform/report/LayoutKit.h"

using namespace Qt::StringLiterals;
using namespace report;

namespace CargasLayout {

namespace {

// Height of one text line. Rules, frames and band heights are computed from it, so a change moves
// them along with the texts.
constexpr qreal kAltura = 5;
// The orders' weights and volumes.
const Format kPeso = Format::number(u"###,###,##0.000"_s);

const LayoutKit &kit()
{
    // Built on the first call and shared by the later ones, so the font is made when a layout is
    // first needed and not while the program loads.
    static const LayoutKit k(kAltura, reportFont(8));
    return k;
}

// A line of columns: left, width, text, format, alignment.
struct Coluna
{
    // Left edge and width count from the band's left side. Columns do not push one another: a
    // header, its row and its footer line up only because they repeat the same numbers.
    qreal left;
    qreal width;
    QString text;
    Format format{};
    Qt::Alignment align = Qt::AlignLeft;
    bool wrap = false; // a longer text wraps and grows its line
    bool elide = false; // a longer text ends in "…" at the column's edge
};

// Lays all the columns on one line that starts at `topo`, and makes the band just high enough for
// it: with `topo` 15 the texts start at 15 and the band is 20 high. The space above is left for
// the caller to fill.
Band linha(std::initializer_list<Coluna> colunas, bool negrito = false, qreal topo = 0)
{
    Band band{ .height = topo + kAltura };
    for (const Coluna &coluna : colunas) {
        Text text = kit().text(coluna.left, topo, coluna.width, coluna.text, coluna.format, coluna.align,
                               kit().font(8, negrito));
        if (coluna.wrap) {
            text.wordWrap = true;
            text.stretch = Stretch::ActualHeight;
        }
        text.elide = coluna.elide;
        band.add(text);
    }
    return band;
}

// The dashed rule lies at 1, so the band passed in should start its text below that; the summaries
// use a top of 2.
Band tracejado(Band band, qreal largura)
{
    band.add(LayoutKit::rule(1, largura, Qt::DashLine));
    return band;
}

// The framed "TOTAL:" line of the totals of the load.
Band totais(qreal largura, std::initializer_list<Coluna> colunas)
{
    // The text starts at 1 and the band grows from 6 to 7, so the frame, from 0.5 to 6.5,
    // surrounds the line and stays inside the band.
    Band band = linha(colunas, true, 1);
    band.height += 1;
    band.add(Frame{ .rect = { 0, 0.5, largura, kAltura + 1 } });
    return band;
}

// The centred title, the date, time and page line under it, a rule, the
// column titles and a rule.
Band cabecalhoPeriodo(const QString &titulo, qreal largura, std::initializer_list<Coluna> colunas)
{
    // With lines of 5, the title starts at 0, the date line at 6 and the column titles at 13; the
    // rules lie at 12 and 18.5 in a band 19 high.
    Band band = linha({ { 0, largura, titulo, {}, Qt::AlignHCenter } }, true);
    kit().addDateTimePageLine(band, largura, kAltura + 1);
    Band titulos = linha(colunas, true, 2 * kAltura + 3);
    // The objects already carry their offset from `linha`, so they are moved over without being
    // shifted.
    for (ReportObject &objeto : titulos.objects)
        band.add(std::move(objeto));
    // Set before the closing rule, whose position is taken from this height.
    band.height = 3 * kAltura + 4;
    band.add(LayoutKit::rule(2 * kAltura + 2, largura));
    band.add(LayoutKit::rule(band.height - 0.5, largura));
    return band;
}

} // namespace

// The three tables print their totals from the `dbTotal` dataset and do not add up their own rows,
// so that dataset must describe the same load as the orders, products and families given with it.
Report Composicao(DataSet *empresa, DataSet *cargas, DataSet *pedidos, DataSet *total, DataSet *produtos,
                  DataSet *familias)
{
    Report report;
    const qreal largura = report.page.printableWidth();
    report.addDataSet(u"dbEmpresa"_s, empresa);
    report.addDataSet(u"dbComposicao"_s, cargas);
    report.addDataSet(u"dbComposicaoPedido"_s, pedidos);
    report.addDataSet(u"dbTotal"_s, total);
    report.addDataSet(u"dbResumoProduto"_s, produtos);
    report.addDataSet(u"dbFamilia"_s, familias);

    // The logo and the company's name above the load's line.
    constexpr qreal kLogo = 14;
    // The load's line starts at 15, one below the logo, and ends the band at 20. The rule then
    // goes to 20.5 and the height to 21, so that the rule stays inside the band.
    report.pageHeader = linha({ { 0, 70, u"COMPOSIÇÃO No.: [dbComposicao.NR_COMPOSICAO]"_s },
                                { 75, 50, u"DATA: [dbComposicao.DT_COMPOSICAO]"_s },
                                { 130, 60, u"REGIÃO: [dbComposicao.ID_REGIAO]"_s } },
                              true, kLogo + 1);
    report.pageHeader.add(Picture{ .rect = { 0, 0, 35, kLogo }, .source = u"dbEmpresa.LOGOTIPO"_s });
    // Starts at 38, clear of the logo that ends at 35, and takes the rest of the width. Its box
    // gets the logo's height, leaving room for the larger font.
    Text nome = kit().text(38, 0, largura - 38, u"[dbEmpresa.RAZSOC]"_s, {}, Qt::AlignLeft, kit().font(14, true));
    nome.rect.setHeight(kLogo);
    report.pageHeader.add(nome);
    report.pageHeader.add(LayoutKit::rule(kLogo + 1 + kAltura + 0.5, largura));
    report.pageHeader.height += 1;

    DataBand ordens{ .dataSet = u"dbComposicaoPedido"_s };
    ordens.header = linha({ { 0, 10, u"SEQ."_s },
                            { 11, 18, u"PEDIDO"_s },
                            { 30, 15, u"No.PEÇAS"_s, {}, Qt::AlignRight },
                            { 46, 20, u"BRUTO"_s, {}, Qt::AlignRight },
                            { 67, 20, u"CÚBICO"_s, {}, Qt::AlignRight },
                            { 88, 22, u"TOT. PROD"_s, {}, Qt::AlignRight },
                            { 112, 40, u"CIDADE"_s },
                            { 153, 37, u"RAZÃO SOCIAL"_s } },
                          true);
    // Repeats the left edges and widths of the header. City and company name may wrap, so a row
    // can become higher than one line.
    ordens.row
        = linha({ { 0, 10, u"[dbComposicaoPedido.SEQUENCIAENTREGA]"_s },
                  { 11, 18, u"[dbComposicaoPedido.NR_PEDIDO]"_s },
                  { 30, 15, u"[dbComposicaoPedido.QT_PECAS]"_s, {}, Qt::AlignRight },
                  { 46, 20, u"[dbComposicaoPedido.PESOBRUTO]"_s, kPeso, Qt::AlignRight },
                  { 67, 20, u"[dbComposicaoPedido.CUBICO]"_s, kPeso, Qt::AlignRight },
                  { 88, 22, u"[dbComposicaoPedido.TOTALPRODUTOS]"_s, LayoutKit::money(), Qt::AlignRight },
                  { 112, 40, u"[dbComposicaoPedido.CIDADE] - [dbComposicaoPedido.UF]"_s, {}, Qt::AlignLeft, true },
                  { 153, 37, u"[dbComposicaoPedido.RAZAO_SOCIAL]"_s, {}, Qt::AlignLeft, true } });
    // Reuses the positions of the four numeric columns, from 30 to 110, so each total stands under
    // its own column; the city and name columns have none.
    ordens.footer = totais(largura,
                           { { 1, 28, u"TOTAL:"_s },
                             { 30, 15, u"[dbTotal.QUANT_PECAS]"_s, {}, Qt::AlignRight },
                             { 46, 20, u"[dbTotal.PESO_BRUTO]"_s, {}, Qt::AlignRight },
                             { 67, 20, u"[dbTotal.CUBICO]"_s, {}, Qt::AlignRight },
                             { 88, 22, u"[dbTotal.TOTALPRO]"_s, {}, Qt::AlignRight } });
    report.dataBands.push_back(std::move(ordens));

    // The two summaries: a title under a dashed rule, their columns, their
    // lines and the load's "TOTAL:" line again, its pieces included; the
    // last column ends 1.5 mm inside the line's frame.
    const auto resumo = [&](const QString &dataSet, const QString &titulo, Coluna primeira, Coluna segunda,
                            const QString &campo1, const QString &campo2) {
        DataBand band{ .dataSet = dataSet };
        // The title runs from 2 to 7 under the dashed rule, and this height of 7 becomes the top
        // offset of the column titles just below.
        band.header = tracejado(linha({ { 0, largura, titulo } }, true, 2), largura);
        Band colunas = linha({ primeira,
                               segunda,
                               { 94, 20, u"QUANTIDADE"_s, {}, Qt::AlignRight },
                               { 115, 22, u"BRUTO"_s, {}, Qt::AlignRight },
                               { 138, 22, u"CÚBICO"_s, {}, Qt::AlignRight },
                               { 159.5, 29, u"TOTAL PRODUTOS"_s, {}, Qt::AlignRight } },
                             true, band.header.height);
        // The height of `colunas` already includes its offset, so it replaces the header's height
        // and is not added to it: 7 + 5 gives 12.
        band.header.height = colunas.height;
        for (ReportObject &objeto : colunas.objects)
            band.header.add(std::move(objeto));
        // `arg` puts the alias into the expression, for example "[dbFamilia.QT_PRODUTO]", so both
        // summary datasets must offer the same numeric field names. The last column is narrower
        // than its title, but both end at 188.5 and so align on the right.
        band.row = linha({ { primeira.left, primeira.width, campo1 },
                           { segunda.left, segunda.width, campo2 },
                           { 94, 20, u"[%1.QT_PRODUTO]"_s.arg(dataSet), {}, Qt::AlignRight },
                           { 115, 22, u"[%1.PESO_BRUTO]"_s.arg(dataSet), {}, Qt::AlignRight },
                           { 138, 22, u"[%1.CUBICO_TOTAL]"_s.arg(dataSet), {}, Qt::AlignRight },
                           { 165.5, 23, u"[%1.TOTALPRODUTOS]"_s.arg(dataSet), {}, Qt::AlignRight } });
        band.footer = totais(largura,
                             { { 1, 28, u"TOTAL:"_s },
                               { 94, 20, u"[dbTotal.QUANT_PECAS]"_s, {}, Qt::AlignRight },
                               { 115, 22, u"[dbTotal.PESO_BRUTO]"_s, {}, Qt::AlignRight },
                               { 138, 22, u"[dbTotal.CUBICO]"_s, {}, Qt::AlignRight },
                               { 165.5, 23, u"[dbTotal.TOTALPRO]"_s, {}, Qt::AlignRight } });
        return band;
    };
    report.dataBands.push_back(resumo(u"dbResumoProduto"_s, u"RESUMO DOS PRODUTOS"_s, { 0, 20, u"CÓDIGO"_s },
                                      { 21, 72, u"DESCRIÇÃO"_s }, u"[dbResumoProduto.CODREF]"_s,
                                      u"[dbResumoProduto.DS_PRODUTO]"_s));
    // A family has a single descriptive column, as wide as the code and description together. The
    // second one, empty and of width 0, only fills the slot that the shared layout expects.
    report.dataBands.push_back(resumo(u"dbFamilia"_s, u"RESUMO DAS FAMÍLIAS"_s, { 0, 93, u"FAMÍLIA"_s },
                                      { 93, 0, QString() }, u"[dbFamilia.DS_FAMILIA]"_s, QString()));
    return report;
}

// The two period texts appear only in the title, exactly as given. No row is filtered here, so the
// caller must pass a dataset already limited to that period.
Report Cargas(DataSet *cargas, const QString &periodo1, const QString &periodo2)
{
    Report report;
    const qreal largura = report.page.printableWidth();
    report.addDataSet(u"TEXCargas"_s, cargas);
    report.setVariable(u"XPERIODO1"_s, periodo1);
    report.setVariable(u"XPERIODO2"_s, periodo2);
    report.pageHeader = cabecalhoPeriodo(u"RELAÇÃO DE CARGAS NO PERÍODO DE [XPERIODO1] A [XPERIODO2] "_s, largura,
                                         { { 0, 25, u"CARGA"_s, {}, Qt::AlignRight }, { 30, 160, u"ITINERÁRIO"_s } });
    report.dataBands.push_back(DataBand{ .dataSet = u"TEXCargas"_s,
                                         .row = linha({ { 0, 25, u"[TEXCargas.CARGA]"_s, {}, Qt::AlignRight },
                                                        { 30, 160, u"[TEXCargas.ITINERARIO]"_s } }) });
    return report;
}

// As with the loads, the period only labels the title and the rows come as the dataset holds them.
Report Pedidos(DataSet *pedidos, const QString &periodo1, const QString &periodo2)
{
    Report report;
    const qreal largura = report.page.printableWidth();
    report.addDataSet(u"TVDPedidos"_s, pedidos);
    report.setVariable(u"XPERIODO1"_s, periodo1);
    report.setVariable(u"XPERIODO2"_s, periodo2);
    report.pageHeader = cabecalhoPeriodo(u"RELAÇÃO DE PEDIDOS NO PERÍODO DE [XPERIODO1] A [XPERIODO2]  "_s, largura,
                                         { { 0, 16, u"ROTEIRO"_s },
                                           { 17, 22, u"PEDIDO"_s },
                                           { 40, 20, u"DT.SAÍDA"_s },
                                           { 61, 18, u"CLIENTE"_s },
                                           { 80, 60, u"RAZÃO SOCIAL"_s },
                                           { 141, 33, u"CIDADE"_s },
                                           { 175, 15, u"ESTADO"_s } });
    // The two flags after the alignment are wrap and elide, in that order. Here the name and the
    // city are cut at the column's edge, which keeps each order on one line, whereas the
    // composition lets them wrap.
    report.dataBands.push_back(
        DataBand{ .dataSet = u"TVDPedidos"_s,
                  .row = linha({ { 0, 16, u"[TVDPedidos.ROTEIRO]"_s },
                                 { 17, 22, u"[TVDPedidos.PEDIDO]"_s },
                                 { 40, 20, u"[TVDPedidos.DTSAIDA]"_s },
                                 { 61, 18, u"[TVDPedidos.CODCLI]"_s },
                                 { 80, 60, u"[TVDPedidos.RAZSOC]"_s, {}, Qt::AlignLeft, false, true },
                                 { 141, 33, u"[TVDPedidos.CIDADE]"_s, {}, Qt::AlignLeft, false, true },
                                 { 175, 15, u"[TVDPedidos.ESTADO]"_s } }) });
    return report;
}

} // namespace CargasLayout
