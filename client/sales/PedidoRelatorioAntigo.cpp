/*
 * Builds the printout of an order as a layout of bands whose bracketed placeholders, such as
 * [DBPedidos.PEDIDO], name a registered dataset and one of its fields. The helpers draw the bands,
 * RPedido registers the four datasets and joins the bands into a report, and PrepararRPedido fills
 * it. Imprimir and SalvarParaArquivo both take their document from PrepararRPedido, so the preview
 * and the PDF show the same content. Both look for an order first and turn an Exception from the
 * preparation into an error message.
 */
#include "client/sales/PedidoRelatorioAntigo.h"

#include "client/sales/PedidosEdicao.h"
#include "platform/Exception.h"
#include "platform/data/EditMask.h"
#include "platform/data/FormatFloat.h"
#include "platform/data/QueryDataSet.h"
#include "platform/report/LayoutKit.h"
#include "platform/report/ReportEngine.h"
#include "platform/report/ReportModel.h"
#include "platform/report/ReportOutput.h"

#include <QFileDialog>

using namespace Qt::StringLiterals;
using namespace report;

namespace PedidoRelatorioAntigo {

namespace {

// Height of one text row. Band heights and row positions are derived from it, so a change also
// calls for a look at the fixed numbers of the page header.
constexpr qreal kLinhaAntigo = 4.5;

// Built on the first call and shared from then on, so all texts of the layout start from the same
// row height and the same font of size 8.
const LayoutKit &kitAntigo()
{
    static const LayoutKit kit(kLinhaAntigo, reportFont(8));
    return kit;
}

// Base of the texts in this layout: the caller gives position and width, the kit the rest.
// rotuloAntigo comes through here with an empty format and bold on, so a change here reaches
// labels and values alike.
Text textoAntigo(qreal esquerda, qreal topo, qreal largura, QString conteudo, Format formato = {},
                 Qt::Alignment alinhamento = Qt::AlignLeft, bool negrito = false)
{
    const Text texto = kitAntigo().text(esquerda, topo, largura, std::move(conteudo), std::move(formato), alinhamento);
    return negrito ? LayoutKit::bold(texto) : texto;
}

Text rotuloAntigo(qreal esquerda, qreal topo, qreal largura, QString conteudo,
                  Qt::Alignment alinhamento = Qt::AlignLeft)
{
    return textoAntigo(esquerda, topo, largura, std::move(conteudo), {}, alinhamento, true);
}

// One shared Format, so that unit prices, line totals and order totals print in the same way.
const Format &valorAntigo()
{
    static const Format formato = LayoutKit::money();
    return formato;
}

// Stacks three parts: the company name, the order data from 9 down and the framed customer block
// from 20 down. The name is fixed text taken from contexto; the other values are placeholders, so
// no dataset is read here.
Band cabecalhoAntigo(const TContextoPedidos &contexto, qreal largura)
{
    // The height must cover the customer frame, which starts at 20, is 37 high and so ends at 57.
    Band band{ .height = 58 };
    // Held in a variable because it departs from the kit: 12 points in a box 7 high, which still
    // ends above the order data at 9.
    Text empresa = rotuloAntigo(0, 0, largura, contexto.razSocFilial, Qt::AlignHCenter);
    empresa.font.setPointSizeF(12);
    empresa.rect.setHeight(7);
    band.add(empresa);
    const qreal t = 9;
    band.add(rotuloAntigo(0, t, 24, u"No. PEDIDO.:"_s))
        .add(textoAntigo(24, t, 40, u"[DBPedidos.PEDIDO]"_s))
        .add(rotuloAntigo(66, t, 24, u"DATA PEDIDO:"_s))
        .add(textoAntigo(90, t, 22, u"[DBPedidos.DTPEDIDO]"_s))
        .add(rotuloAntigo(114, t, 26, u"DATA EMISSÃO.:"_s))
        .add(textoAntigo(140, t, 22, u"[DBPedidos.DTEMISSAO]"_s))
        .add(rotuloAntigo(0, t + kLinhaAntigo, 24, u"DATA SISTEMA.:"_s))
        .add(textoAntigo(24, t + kLinhaAntigo, 40, u"[DBPedidos.DTSISTEMA]"_s))
        .add(rotuloAntigo(66, t + kLinhaAntigo, 10, u"REP:"_s))
        .add(textoAntigo(76, t + kLinhaAntigo, largura - 76, u"[DBRepresentantes.RAZSOC]"_s));
    const qreal c = 20;
    band.add(Frame{ .rect = { 0, c, largura, 37 } }).add(rotuloAntigo(2, c + 1, 60, u"DADOS DO CLIENTE"_s));
    // Top of customer row n. The first row is at 20 + 6 = 26; the sixth, n = 5, is at 26 + 5 * 4.5
    // = 48.5 and ends at 53, inside the frame.
    const auto linha = [&](int n) { return c + 6 + n * kLinhaAntigo; };
    band.add(rotuloAntigo(2, linha(0), 24, u"CLIENTE....:"_s))
        .add(textoAntigo(26, linha(0), 150, u"[DBPedidos.CODCLI] - [DBClientes.RAZSOC]"_s))
        .add(rotuloAntigo(2, linha(1), 24, u"ENDEREÇO...:"_s))
        .add(textoAntigo(26, linha(1), 150, u"[DBClientes.ENDERECO], [DBClientes.NR_ENDERECO]"_s))
        .add(rotuloAntigo(2, linha(2), 24, u"BAIRRO...:"_s))
        .add(textoAntigo(26, linha(2), 70, u"[DBClientes.BAIRRO]"_s))
        .add(rotuloAntigo(2, linha(3), 24, u"CIDADE.....:"_s))
        .add(textoAntigo(26, linha(3), 70, u"[DBClientes.CIDADE] - [DBClientes.ESTADO]"_s))
        .add(rotuloAntigo(100, linha(3), 18, u"CEP......:"_s))
        .add(textoAntigo(118, linha(3), 30, u"[DBClientes.CEP]"_s, Format::mask(u"00000-000;0"_s)))
        .add(rotuloAntigo(2, linha(4), 24, u"CNPJ.......:"_s))
        .add(textoAntigo(26, linha(4), 70, u"[DBClientes.CGC]"_s, Format::mask(u"00.000.000/0000-00;0"_s)))
        .add(rotuloAntigo(100, linha(4), 18, u"INSCR. EST:"_s))
        .add(textoAntigo(118, linha(4), 50, u"[DBClientes.INSCEST]"_s));
    const Format fone = Format::mask(FormatoTelefone.toString());
    band.add(rotuloAntigo(2, linha(5), 24, u"FONE1......:"_s))
        .add(textoAntigo(26, linha(5), 32, u"[DBClientes.FONE1]"_s, fone))
        .add(rotuloAntigo(60, linha(5), 12, u"FONE2: "_s))
        .add(textoAntigo(72, linha(5), 32, u"[DBClientes.FONE2]"_s, fone))
        .add(rotuloAntigo(106, linha(5), 10, u"FAX: "_s))
        .add(textoAntigo(116, linha(5), 32, u"[DBClientes.FAX]"_s, fone))
        .add(rotuloAntigo(150, linha(5), 10, u"ROT.:"_s))
        .add(textoAntigo(160, linha(5), 12, u"[DBPedidos.ROTEIRO]"_s))
        .add(rotuloAntigo(172, linha(5), 8, u"ROT:"_s))
        .add(textoAntigo(180, linha(5), 10, u"[DBClientes.ROTEIRO]"_s));
    return band;
}

// The columns of the lines: left, width and alignment.
struct TColunaAntigo
{
    qreal esquerda;
    qreal largura;
    Qt::Alignment alinhamento;
};
// The headings and the item rows both read these constants, so a heading stays above its values
// when a column moves. Neighbours must not overlap: kDescricao ends at 16 + 54 = 70, just before
// kUnidade at 71, and kCores ends at 152 + 38 = 190.
constexpr TColunaAntigo kCodigo{ 0, 14, Qt::AlignRight };
constexpr TColunaAntigo kDescricao{ 16, 54, Qt::AlignLeft };
constexpr TColunaAntigo kUnidade{ 71, 8, Qt::AlignLeft };
constexpr TColunaAntigo kQuant{ 79, 18, Qt::AlignRight };
constexpr TColunaAntigo kUnitario{ 97, 20, Qt::AlignRight };
constexpr TColunaAntigo kTotal{ 117, 22, Qt::AlignRight };
constexpr TColunaAntigo kIpi{ 139, 11, Qt::AlignRight };
constexpr TColunaAntigo kCores{ 152, 38, Qt::AlignLeft };

Band tituloLinhasAntigo(qreal largura)
{
    // Two rows, the title and the headings, plus 2 for the rule: 2 * 4.5 + 2 = 11, with the rule
    // at 10.
    Band band{ .height = 2 * kLinhaAntigo + 2 };
    band.add(rotuloAntigo(0, 0, largura, u"DADOS DO PEDIDO"_s));
    const qreal t = kLinhaAntigo;
    // The first entry spells out std::pair because the element type of the list is deduced from
    // it; the plain braces after it are converted to that type.
    for (const auto &[coluna, titulo] : { std::pair{ kCodigo, u"CÓD."_s },
                                          { kDescricao, u"DESCRIÇÃO PRODUTO"_s },
                                          { kUnidade, u"UN"_s },
                                          { kQuant, u"QUANT"_s },
                                          { kUnitario, u"VR.UNIT."_s },
                                          { kTotal, u"VR.TOTAL"_s },
                                          { kIpi, u"% IPI"_s },
                                          { kCores, u"CORES DOS PRODUTOS"_s } })
        band.add(rotuloAntigo(coluna.esquerda, t, coluna.largura, titulo, coluna.alinhamento));
    band.add(Line{ .from = { 0, 2 * kLinhaAntigo + 1 }, .to = { largura, 2 * kLinhaAntigo + 1 } });
    return band;
}

Band linhaAntigo()
{
    Band band{ .height = kLinhaAntigo };
    // Turns a field name into a placeholder in the column's place and alignment: campo(kCodigo,
    // "CODREF") prints [DBPedidosPro.CODREF]. The name is read as Latin-1.
    const auto campo = [&band](const TColunaAntigo &coluna, const char *nome, Format formato = {}) {
        band.add(textoAntigo(coluna.esquerda, 0, coluna.largura, u"[DBPedidosPro."_s + QString::fromLatin1(nome) + u']',
                             std::move(formato), coluna.alinhamento));
    };
    campo(kCodigo, "CODREF");
    campo(kDescricao, "DESCRICAO");
    campo(kUnidade, "UNIDADE");
    campo(kQuant, "QUANT", Format::number(u"###,##0.000"_s));
    campo(kUnitario, "PVENDA", valorAntigo());
    campo(kTotal, "TOT_PRODUTO", valorAntigo());
    campo(kIpi, "ALIQIPI");
    campo(kCores, "CORES");
    return band;
}

Band totaisAntigo(qreal largura)
{
    Band band{ .height = 3 * kLinhaAntigo };
    band.add(Line{ .from = { 0, 1 }, .to = { largura, 1 } });
    const qreal t = 2;
    // Four blocks of a label above its value, each 48 to the right of the one before; the last
    // value ends at 144 + 40 = 184. The amounts come ready from DBPedidos, so nothing is summed in
    // the layout.
    for (const auto &[esquerda, rotulo, campo] : { std::tuple{ 0.0, u"VR.ICMS SUBST"_s, u"VALORSUBST"_s },
                                                   { 48.0, u"TOTAL IPI"_s, u"VALORIPI"_s },
                                                   { 96.0, u"TOTAL PRODUTOS"_s, u"TOTAL_PRODS"_s },
                                                   { 144.0, u"TOTAL PEDIDO"_s, u"VALOR_NOTA"_s } }) {
        band.add(rotuloAntigo(esquerda, t, 46, rotulo));
        band.add(textoAntigo(esquerda, t + kLinhaAntigo, 40, u"[DBPedidos."_s + campo + u']', valorAntigo(),
                             Qt::AlignRight));
    }
    return band;
}

Band sumarioAntigo(qreal largura)
{
    // Nine rows give 40.5. The last remark starts at 2 + 7 * 4.5 = 33.5 and ends at 38, so it
    // still fits.
    Band band{ .height = 9 * kLinhaAntigo };
    band.add(Line{ .from = { 0, 1 }, .to = { largura, 1 } })
        .add(rotuloAntigo(0, 2, 40, u"CONDICOES PAGMENTO"_s))
        .add(textoAntigo(40, 2, largura - 40, u"[DBPedidos.CONDPAGAMENTO]"_s))
        .add(rotuloAntigo(0, 2 + kLinhaAntigo, 40, u"TIPO COBRANÇA"_s))
        .add(textoAntigo(40, 2 + kLinhaAntigo, largura - 40, u"[DBPedidos.TIPOCOB] - [DBPedidos.TIPOCOBRANCA]"_s))
        .add(rotuloAntigo(0, 2 + 2 * kLinhaAntigo, 40, u"LOCAL DE ENTREGA"_s))
        .add(textoAntigo(40, 2 + 2 * kLinhaAntigo, largura - 40, u"[DBClientes.RAZSOC]"_s))
        .add(textoAntigo(40, 2 + 3 * kLinhaAntigo, largura - 40, u"[DBPedidos.ENDER_ENT] - [DBPedidos.BAIRRO_ENT]"_s))
        .add(textoAntigo(40, 2 + 4 * kLinhaAntigo, largura - 40,
                         u"[DBPedidos.CIDADE_LOCENTR] - [DBPedidos.UF_LOCENTR]"_s))
        .add(rotuloAntigo(0, 2 + 5 * kLinhaAntigo, 40, u"OBSERVAÇÃO"_s));
    // i counts from 0 and the fields from 1, giving OBSERV1 to OBSERV3; the first remark shares
    // the row of its label.
    for (int i = 0; i < 3; ++i)
        band.add(textoAntigo(40, 2 + (5 + i) * kLinhaAntigo, largura - 40, u"[DBPedidos.OBSERV%1]"_s.arg(i + 1)));
    return band;
}

// The order of the tests matters: the field is looked up only once the dataset is known to be
// active and to hold a record. A record whose PEDIDO is still null does not count as an order.
bool temPedidoAntigo(IPedidoEdicao &pedido)
{
    DataSet &dados = pedido.Pedido();
    return dados.isActive() && !dados.isEmpty() && !dados.fieldByName(u"PEDIDO").isNull();
}

} // namespace

// The names registered here must match the prefixes used in the bands. The report receives
// pointers, so the datasets have to stay alive until it has been prepared.
Report RPedido(IPedidoEdicao &pedido, DataSet &representante)
{
    Report relatorio;
    const qreal largura = relatorio.page.printableWidth();
    relatorio.addDataSet(u"DBPedidos"_s, &pedido.Pedido());
    relatorio.addDataSet(u"DBPedidosPro"_s, &pedido.Linhas());
    relatorio.addDataSet(u"DBClientes"_s, &pedido.Cliente());
    relatorio.addDataSet(u"DBRepresentantes"_s, &representante);
    relatorio.pageHeader = cabecalhoAntigo(pedido.Contexto(), largura);
    // The band over DBPedidos has no row of its own: its group, keyed by PEDIDO, prints the
    // headings before the detail lines and the totals after them.
    relatorio.dataBands.push_back(
        DataBand{ .dataSet = u"DBPedidos"_s,
                  .groups = { GroupBand{ .key = valueOf(u"DBPedidos.PEDIDO"_s),
                                         .header = tituloLinhasAntigo(largura),
                                         .footer = totaisAntigo(largura) } },
                  .details = { DataBand{ .dataSet = u"DBPedidosPro"_s, .row = linhaAntigo() } } });
    relatorio.summary = sumarioAntigo(largura);
    return relatorio;
}

// Reads the representative by the CODEMP and CODREP of the current order. The report must be
// prepared before this function returns, because representante is local and RPedido registers only
// its address.
ReportDocument PrepararRPedido(IPedidoEdicao &pedido)
{
    QueryDataSet representante;
    representante.setTransaction(&pedido.Transacao());
    representante.setSql(u"SELECT RAZSOC, INICIOATV FROM TBREPRESE WHERE CODEMP = :CODEMP AND CODREP = :CODREP"_s);
    representante.paramByName(u"CODEMP").setValue(pedido.Pedido().fieldByName(u"CODEMP").value());
    representante.paramByName(u"CODREP").setValue(pedido.Pedido().fieldByName(u"CODREP").value());
    representante.open();
    DataSet &linhas = pedido.Linhas();
    // Preparing the report walks through the lines the form is showing, so their position is saved
    // before and restored after. An inactive dataset gives a null bookmark, which skips the
    // restoring.
    const Bookmark atual = linhas.isActive() ? linhas.bookmark() : Bookmark();
    ReportDocument documento = prepareReport(RPedido(pedido, representante));
    if (!atual.isNull() && linhas.bookmarkValid(atual))
        linhas.gotoBookmark(atual);
    return documento;
}

// Without an order the user gets a warning and nothing is prepared. The document is local, so
// visualizar must not keep the reference after it returns.
void Imprimir(const TScreenContext &context, IPedidoEdicao &pedido, QWidget *parent, const TVisualizar &visualizar)
{
    try {
        if (!temPedidoAntigo(pedido)) {
            context.Mensagem(u"Não há pedido selecionado !"_s, QNMessageDlg::mtWarning);
            return;
        }
        const ReportDocument documento = PrepararRPedido(pedido);
        if (visualizar)
            visualizar(documento);
        else
            previewReport(documento, parent);
    } catch (const Exception &erro) {
        context.ShowError(erro);
    }
}

QString EscolherArquivoPdf(QWidget *parent)
{
    QFileDialog dialogo(parent, u"Salvar para arquivo PDF"_s, QString(), u"Arquivo PDF (*.pdf *.PDF)"_s);
    dialogo.setObjectName(u"SaveDialog"_s);
    dialogo.setAcceptMode(QFileDialog::AcceptSave);
    // AnyFile accepts a name that does not exist yet. The default suffix completes a name typed
    // without one, so pedido12 becomes pedido12.PDF.
    dialogo.setFileMode(QFileDialog::AnyFile);
    dialogo.setDefaultSuffix(u"PDF"_s);
    // The export replaces the file without asking.
    dialogo.setOption(QFileDialog::DontConfirmOverwrite);
    if (dialogo.exec() != QDialog::Accepted || dialogo.selectedFiles().isEmpty())
        return {};
    return dialogo.selectedFiles().constFirst();
}

bool SalvarParaArquivo(const TScreenContext &context, IPedidoEdicao &pedido, QWidget *parent,
                       const TEscolherArquivo &escolher)
{
    if (!temPedidoAntigo(pedido))
        return false;
    // The file is chosen before the report is prepared, so a cancelled dialog, which gives an
    // empty name, costs no query and no layout work.
    const QString arquivo = escolher ? escolher(parent) : EscolherArquivoPdf(parent);
    if (arquivo.isEmpty())
        return false;
    try {
        const ReportDocument documento = PrepararRPedido(pedido);
        // The two failures are told apart: a false from the export becomes a warning that names
        // the file, while an Exception goes to ShowError. Both return false.
        if (!exportReportPdf(documento, arquivo)) {
            context.Mensagem(u"Não foi possível gravar o arquivo %1."_s.arg(arquivo), QNMessageDlg::mtWarning);
            return false;
        }
    } catch (const Exception &erro) {
        context.ShowError(erro);
        return false;
    }
    return true;
}

} // namespace PedidoRelatorioAntigo
