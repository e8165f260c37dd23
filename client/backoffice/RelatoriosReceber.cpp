/*
 * Lays out two receivables reports: trade bills grouped by customer, and returned cheques grouped
 * by representative and then by customer. A sum is declared once on the data band, and its name,
 * quoted in a group footer or in the summary, gives the total of that level. Groups follow changes
 * of the key from row to row, so the datasets must come sorted by their group keys. They are
 * registered by address and must outlive the returned Report.
 */
#include "client/backoffice/RelatoriosReceber.h"

#include "platform/data/DataSet.h"
#include "platform/data/EditMask.h"
#include "platform/data/Field.h"
#include "platform/report/LayoutKit.h"
#include "platform/report/ReportModel.h"

using namespace Qt::StringLiterals;
using namespace report;

namespace RelatoriosReceber {

namespace {

constexpr qreal Largura = 195; // A4 less 10 mm left and 5 mm right
constexpr qreal Linha = 4.5;
const QString Fone = FormatoTelefone.toString();

// The kit is given a font, and Qt expects the application object to exist before fonts are made,
// so it is built at the first call and not as a global.
const LayoutKit &kit()
{
    static const LayoutKit k(Linha, reportFont(8));
    return k;
}

QFont fonte(qreal pontos, bool negrito = false)
{
    return kit().font(pontos, negrito);
}

// Takes the alignment before the format and the top near the end, unlike the kit's own text(),
// because most texts here need only the first few arguments. Mind the order when moving a call
// from one to the other.
Text texto(qreal esquerda, qreal largura, QString conteudo, Qt::Alignment alinhamento = Qt::AlignLeft,
           Format formato = {}, qreal topo = 0, QFont f = fonte(8))
{
    return kit().text(esquerda, topo, largura, std::move(conteudo), std::move(formato), alinhamento, std::move(f));
}

constexpr auto valor = &LayoutKit::money;

Line regra(qreal y, Qt::PenStyle estilo = Qt::SolidLine)
{
    return LayoutKit::rule(y, Largura, estilo);
}

// Title, date, time and page, then the column headings between rules.
Band cabecalho(const QString &titulo, const QList<Text> &colunas)
{
    // From the top: title to 9, date line at 11, rule at 17, headings at 18.5, rule at 24, and 1
    // mm before the first row.
    Band banda{ .height = 25 };
    banda.add(
        Text{ .rect = { 0, 0, Largura, 9 }, .text = titulo, .font = fonte(15, true), .alignment = Qt::AlignCenter });
    kit().addDateTimePageLine(banda, Largura, 11, fonte(9));
    banda.add(regra(17));
    // Works on a copy and replaces its top and font, so callers set only the position, width, text
    // and alignment of a heading.
    for (Text coluna : colunas) {
        coluna.rect.moveTop(18.5);
        coluna.font = fonte(8, true);
        banda.add(coluna);
    }
    banda.add(regra(24));
    return banda;
}

// QMarginsF takes left, top, right, bottom: 210 - 10 - 5 gives the 195 of Largura. The two are not
// linked in code, so a change to the side margins must be made in both.
PageSetup pagina()
{
    return LayoutKit::pageSetup(QMarginsF(10, 10, 5, 5));
}

} // namespace

Report RelatorioDuplicatas(DataSet &duplicatas)
{
    // Turns a field name into its reference: CODCLI becomes [TDuplicatas.CODCLI].
    const auto campo = [](const char *nome) { return u"[TDuplicatas.%1]"_s.arg(QLatin1StringView(nome)); };
    Report relatorio;
    relatorio.page = pagina();
    relatorio.noDataMessage = SemDados();
    relatorio.addDataSet(u"TDuplicatas"_s, &duplicatas);
    relatorio.pageHeader
        = cabecalho(u"RELAÇÃO DE DUPLICATAS"_s,
                    { texto(0, 20, u"DUPLICATA"_s), texto(21, 18, u"EMISSÃO"_s), texto(40, 20, u"VENCIMENTO"_s),
                      texto(61, 9, u"DIAS"_s, Qt::AlignRight), texto(71, 23, u"VR.VENCIDAS"_s, Qt::AlignRight),
                      texto(95, 23, u"VR.VENCER"_s, Qt::AlignRight), texto(119, 21, u"ABATIMENTO"_s, Qt::AlignRight),
                      texto(142, 34, u"COBRANÇA"_s), texto(177, 18, u"REMESSA"_s) });

    Band cliente{ .height = 5, .color = QColor(216, 216, 216) };
    cliente.add(texto(0, 85, campo("CODCLI") + u" - "_s + campo("RAZSOC"), Qt::AlignLeft, {}, 0.25, fonte(8, true)))
        .add(texto(86, 40, campo("CIDADE"), Qt::AlignLeft, {}, 0.25))
        .add(texto(127, 27, campo("FONE1"), Qt::AlignLeft, Format::mask(Fone), 0.25))
        .add(texto(155, 40, campo("CONTATO"), Qt::AlignRight, {}, 0.25));

    Band linha{ .height = Linha };
    // A collection type wider than its column wraps and the line grows.
    Text cobranca = texto(142, 34, campo("COBRANCA"));
    cobranca.wordWrap = true;
    cobranca.stretch = Stretch::ActualHeight;
    linha.add(texto(0, 20, campo("DUPLICATA")))
        .add(texto(21, 18, campo("DTEMISSAO")))
        .add(texto(40, 20, campo("DTVENC")))
        .add(texto(61, 9, campo("NDIAS"), Qt::AlignRight))
        .add(texto(71, 23, campo("VENCIDOS"), Qt::AlignRight, valor()))
        .add(texto(95, 23, campo("AVENCER"), Qt::AlignRight, valor()))
        .add(texto(119, 21, campo("ABATIMENTO"), Qt::AlignRight, valor()))
        .add(std::move(cobranca))
        .add(texto(177, 18, campo("DATA_REMESSA")));

    // Closes each customer with the totals under their columns and again as a small summary at the
    // right. The last line starts at 20.5 and ends at 25, within the 26 mm. TOTAL GERAL is also
    // the customer's own total, since this band is a group footer.
    Band rodape{ .height = 26 };
    rodape.add(regra(0.5, Qt::DotLine))
        .add(texto(0, 60, u"TOTAL DO CLIENTE"_s, Qt::AlignLeft, {}, 1, fonte(8, true)))
        .add(texto(71, 23, u"[SOMA_VENCIDOS]"_s, Qt::AlignRight, valor(), 1, fonte(8, true)))
        .add(texto(95, 23, u"[SOMA_AVENCER]"_s, Qt::AlignRight, valor(), 1, fonte(8, true)))
        .add(regra(6, Qt::DotLine))
        .add(texto(120, 75, u"RESUMO DA CARTEIRAS DE PEDIDOS"_s, Qt::AlignLeft, {}, 7, fonte(8, true)))
        .add(texto(120, 40, u"TOTAL VENCIDO...:"_s, Qt::AlignLeft, {}, 11.5))
        .add(texto(160, 35, u"[SOMA_VENCIDOS]"_s, Qt::AlignRight, valor(), 11.5))
        .add(texto(120, 40, u"TOTAL A VENCER..:"_s, Qt::AlignLeft, {}, 16))
        .add(texto(160, 35, u"[SOMA_AVENCER]"_s, Qt::AlignRight, valor(), 16))
        .add(texto(120, 40, u"TOTAL GERAL.....:"_s, Qt::AlignLeft, {}, 20.5))
        .add(texto(160, 35, u"[SOMA_GERAL]"_s, Qt::AlignRight, valor(), 20.5));

    // reprintOnNewPage repeats the customer's header when the rows run on to another page.
    // SOMA_GERAL adds up the field VALOR by itself; it is not computed from the other two sums.
    relatorio.dataBands.push_back(DataBand{ .dataSet = u"TDuplicatas"_s,
                                            .row = std::move(linha),
                                            .groups = { GroupBand{ .key = valueOf(u"TDuplicatas.CODCLI"_s),
                                                                   .header = std::move(cliente),
                                                                   .footer = std::move(rodape),
                                                                   .reprintOnNewPage = true } },
                                            .sums = { Sum{ u"SOMA_VENCIDOS"_s, valueOf(u"TDuplicatas.VENCIDOS"_s) },
                                                      Sum{ u"SOMA_AVENCER"_s, valueOf(u"TDuplicatas.AVENCER"_s) },
                                                      Sum{ u"SOMA_GERAL"_s, valueOf(u"TDuplicatas.VALOR"_s) } } });
    return relatorio;
}

// variaveis has no data band: only its field PUMAFOLHAREP is read, to decide on page breaks.
Report RelatorioChequesDev(DataSet &cheques, DataSet &variaveis)
{
    const auto campo = [](const char *nome) { return u"[TCRChequesDev.%1]"_s.arg(QLatin1StringView(nome)); };
    Report relatorio;
    relatorio.page = pagina();
    relatorio.addDataSet(u"TCRChequesDev"_s, &cheques);
    relatorio.addDataSet(u"TListaVariaveis"_s, &variaveis);
    relatorio.pageHeader
        = cabecalho(u"RELAÇÃO DE CHEQUES DEVOLVIDOS A RECEBER"_s,
                    { texto(0, 60, u"CLIENTE"_s), texto(61, 40, u"CIDADE"_s), texto(102, 23, u"FONE"_s),
                      texto(124, 16, u"CHEQUE"_s), texto(141, 11, u"BANCO"_s, Qt::AlignRight),
                      texto(153, 20, u"VALOR"_s, Qt::AlignRight), texto(175, 20, u"VENCIMENTO"_s) });
    // The city and, when known, its state in parentheses.
    relatorio.addFunction(u"CIDADE_UF"_s, [](const ReportContext &contexto) -> QVariant {
        // Printed through [CIDADE_UF] in the customer's header: Campinas with SP gives "Campinas
        // (SP)", and with an empty state just "Campinas". The two-argument arg() replaces both
        // marks in one pass, so a percent mark within the city's name is left alone.
        const QString cidade = contexto.field(u"TCRChequesDev.CIDADE").asString();
        const QString estado = contexto.field(u"TCRChequesDev.ESTADO").asString();
        return estado.isEmpty() ? cidade : u"%1 (%2)"_s.arg(cidade, estado);
    });

    Band representante{ .height = 5.5, .color = QColor(192, 192, 192) };
    representante.add(
        texto(0, Largura, campo("CODREP") + u" - "_s + campo("NOME"), Qt::AlignLeft, {}, 0.5, fonte(9, true)));
    // The label is right-aligned and ends at 85 + 66 = 151, 2 mm before the amount, which stands
    // in the same 153 to 173 box as the cheques' values.
    Band totalRepresentante{ .height = 6 };
    totalRepresentante.add(texto(85, 66, u"TOTAL REPRESENTANTE->"_s, Qt::AlignRight, {}, 0.75, fonte(8, true)))
        .add(texto(153, 20, u"[SOMA_VALOR]"_s, Qt::AlignRight, valor(), 0.75, fonte(8, true)));

    Band cliente{ .height = 5.5 };
    cliente.add(regra(0.25))
        .add(texto(0, 60, campo("CODCLI") + u" - "_s + campo("RAZSOC"), Qt::AlignLeft, {}, 0.75, fonte(8, true)))
        .add(texto(61, 40, u"[CIDADE_UF]"_s, Qt::AlignLeft, {}, 0.75))
        .add(texto(102, 23, campo("FONE1"), Qt::AlignLeft, Format::mask(Fone), 0.75));
    Band totalCliente{ .height = 5 };
    totalCliente.add(texto(85, 66, u"TOTAL CLIENTE->"_s, Qt::AlignRight, {}, 0.25))
        .add(texto(153, 20, u"[SOMA_VALOR]"_s, Qt::AlignRight, valor(), 0.25));

    // Fills only the columns from 124 on; the headings CLIENTE, CIDADE and FONE belong to the
    // customer's header, printed once above its cheques.
    Band linha{ .height = Linha };
    linha.add(texto(124, 16, campo("CHEQUE")))
        .add(texto(141, 11, campo("BANCO"), Qt::AlignRight))
        .add(texto(153, 20, campo("VALOR"), Qt::AlignRight, valor()))
        .add(texto(175, 20, campo("DTVENC")));

    // The outer group comes first, so customers are headed and totalled within their
    // representative. SOMA_VALOR is declared once and serves both footers and the summary.
    relatorio.dataBands.push_back(DataBand{
        .dataSet = u"TCRChequesDev"_s,
        .row = std::move(linha),
        .groups = { GroupBand{ .key = valueOf(u"TCRChequesDev.CODREP"_s),
                               .header = std::move(representante),
                               .footer = std::move(totalRepresentante),
                               .startNewPage =
                                   [](const ReportContext &contexto) {
                                       // Evaluated while the report is produced, not when the
                                       // layout is built. Only a capital "S" starts a new page for
                                       // a representative; an empty or different value lets them
                                       // follow on.
                                       return contexto.field(u"TListaVariaveis.PUMAFOLHAREP").asString() == u"S";
                                   } },
                    GroupBand{ .key = valueOf(u"TCRChequesDev.CODCLI"_s),
                               .header = std::move(cliente),
                               .footer = std::move(totalCliente) } },
        .sums = { Sum{ u"SOMA_VALOR"_s, valueOf(u"TCRChequesDev.VALOR"_s) } } });

    relatorio.summary = Band{ .height = 7 };
    // The grand total's box is wider than the others but ends at the same edge, 145 + 28 = 173, so
    // a longer figure in larger type still lines up with the column.
    relatorio.summary.add(regra(0.5))
        .add(texto(85, 66, u"TOTAL GERAL->"_s, Qt::AlignRight, {}, 1.5, fonte(9, true)))
        .add(texto(145, 28, u"[SOMA_VALOR]"_s, Qt::AlignRight, valor(), 1.5, fonte(9, true)));
    return relatorio;
}

} // namespace RelatoriosReceber
