/*
 * Prints a customer's history: the dialog gathers which sections and periods are wanted, has them
 * checked, loads the data and hands a finished document to a display function. The layout is built
 * in code from small helpers that place texts on bands, in millimetres. Texts name their data as
 * [DataSet.FIELD], resolved when the report is prepared, so the names in the bands must match
 * those registered in relatorio. Each optional section is always added to the report and is shown
 * or hidden by a variable set from its check box.
 */
#include "client/backoffice/RelHistCliente.h"

#include "client/backoffice/HistoricoClientesDados.h"
#include "client/backoffice/HistoricoClientesRegras.h"
#include "client/backoffice/RelHistClienteDados.h"
#include "platform/Exception.h"
#include "platform/data/EditMask.h"
#include "platform/data/FormatFloat.h"
#include "platform/data/MemTable.h"
#include "platform/data/QueryDataSet.h"
#include "platform/report/LayoutKit.h"
#include "platform/report/ReportEngine.h"
#include "platform/report/ReportModel.h"
#include "platform/report/ReportOutput.h"
#include "qn/controls/edits/QNDateEdit.h"
#include "qn/utils/QNMontarUi.h"
#include "ui_RelHistCliente.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QPushButton>
#include <QScopeGuard>
#include <QSpinBox>

#include <algorithm>

using namespace Qt::StringLiterals;
using namespace report;
namespace Regras = HistoricoClientesRegras;

// The layout's pieces; a namespace of its own keeps them apart from other layouts' helpers.
namespace RelHistClienteBandas {

namespace {

constexpr qreal Largura = 195; // A4 less 10 mm left and 5 mm right
// Height of one printed row, used by the detail bands and as the step between the summary's lines.
constexpr qreal Linha = 4;

// Built on the first call and then shared by all the helpers. A static at namespace scope would be
// made before main, when the Qt application that fonts depend on does not exist yet.
const LayoutKit &kit()
{
    static const LayoutKit k(Linha, reportFont(8, false, QFont(u"Courier New"_s)));
    return k;
}

QFont courier(qreal pontos = 8, bool negrito = false)
{
    return kit().font(pontos, negrito);
}

// The other text helpers end here, so position, format and font defaults are settled in one place.
// The default font is evaluated at each call, giving the regular 8-point one.
Text texto(qreal esquerda, qreal topo, qreal largura, QString conteudo, Format formato = {},
           Qt::Alignment alinhamento = Qt::AlignLeft, QFont fonte = courier())
{
    return kit().text(esquerda, topo, largura, std::move(conteudo), std::move(formato), alinhamento, std::move(fonte));
}

// For amounts: right-aligned and passed through a number format, which is MoneyFormat unless the
// caller gives another.
Text valor(qreal esquerda, qreal topo, qreal largura, const QString &campo, const QString &formato = MoneyFormat)
{
    return texto(esquerda, topo, largura, campo, Format::number(formato), Qt::AlignRight);
}

// A number as its field shows it.
Text numero(qreal esquerda, qreal topo, qreal largura, const QString &campo)
{
    return texto(esquerda, topo, largura, campo, {}, Qt::AlignRight);
}

// The width of 22 is fixed here, and the headings over date columns are given the same width so
// that both line up.
Text dataTexto(qreal esquerda, qreal topo, const QString &campo)
{
    return texto(esquerda, topo, 22, campo);
}

Line regra(qreal y)
{
    return LayoutKit::rule(y, Largura);
}

Condition marcado(const QString &variavel)
{
    // The name is captured by value because the condition runs later, while the report is
    // prepared, when the caller's string may be gone. The answer therefore follows the variable's
    // value at that time.
    return [variavel](const ReportContext &contexto) { return contexto.value(variavel).toBool(); };
}

// A section's title and its column headings, printed when its variable is set.
Band cabecalhoSecao(const QString &variavel, const QString &titulo, const QList<Text> &colunas)
{
    Band banda{ .height = 11, .visible = marcado(variavel) };
    banda.add(texto(0, 1, Largura, titulo, {}, Qt::AlignLeft, courier(9, true)));
    // Taken by copy, since the list is const and each text is altered. Callers need only give
    // left, width and caption: the top and the font they arrive with are replaced here.
    for (Text coluna : colunas) {
        // moveTop shifts the rectangle and keeps its height, where setTop would stretch or shrink
        // it. The headings sit at 5.5, under the title at 1 and above the rule at 10, inside the
        // band's 11.
        coluna.rect.moveTop(5.5);
        coluna.font = courier(8, true);
        banda.add(coluna);
    }
    banda.add(regra(10));
    return banda;
}

DataBand secao(const QString &dados, const QString &variavel, Band cabecalho, Band linha)
{
    // The header already carries its own condition from cabecalhoSecao, so only the row is set
    // here. Both must be given the same variable, or headings could print without rows or rows
    // without headings.
    linha.visible = marcado(variavel);
    return DataBand{ .dataSet = dados, .header = std::move(cabecalho), .row = std::move(linha) };
}

Band cabecalhoPagina(const TContextoPedidos &filial)
{
    Band banda{ .height = 21 };
    // The logo is left out when the branch has none or its bytes do not decode to an image; the
    // other texts keep their places either way.
    if (const QImage logo = QImage::fromData(filial.logotipo); !logo.isNull())
        banda.add(Picture{ .rect = { 0, 0, 30, 15 }, .image = logo });
    banda.add(texto(35, 0, 120, filial.razSocFilial, {}, Qt::AlignHCenter, courier(11, true)))
        .add(texto(35, 7, 120, u"HISTÓRICO DE CLIENTE"_s, {}, Qt::AlignHCenter, courier(12, true)));
    // Date, time and page go in the right-hand block, which starts at 150; the branch's short name
    // is placed lower in that block, at 12, just above the rule.
    kit().addDateTimePage(banda, 150, 0, Qt::AlignRight);
    banda.add(texto(150, 12, 45, filial.siglaFilial, {}, Qt::AlignRight)).add(regra(19));
    return banda;
}

Band blocoCliente()
{
    // The labels are padded with dots to one length, such as "CLIENTE..:" and "ENDEREÇO.:", which
    // lines up the colons because the font has a fixed width. CEP and CNPJ keep label and value in
    // separate texts, as a mask formats the whole text it is given.
    Band banda{ .height = 26 };
    banda.add(texto(0, 0, Largura, u"CLIENTE..: [DBClientes.CODCLI] - [DBClientes.RAZSOC]"_s))
        .add(texto(0, 4, Largura, u"ENDEREÇO.: [DBClientes.ENDERECO] [DBClientes.NR_ENDERECO]"_s))
        .add(texto(0, 8, Largura, u"BAIRRO...: [DBClientes.BAIRRO]"_s))
        .add(texto(0, 12, 140, u"CIDADE...: [DBCidades.CIDADE] - [DBCidades.ESTADO]"_s))
        .add(texto(140, 12, 16, u"CEP...:"_s))
        .add(texto(156, 12, 39, u"[DBClientes.CEP]"_s, Format::mask(u"00000-000;0"_s)))
        .add(texto(0, 16, 20, u"CNPJ.....:"_s))
        .add(texto(20, 16, 60, u"[DBClientes.CGC]"_s, Format::mask(u"00.000.000/0000-00;0"_s)))
        .add(texto(140, 16, 55, u"INSCR.: [DBClientes.INSCEST]"_s))
        .add(regra(23));
    return banda;
}

Band resumo()
{
    // Two areas side by side: the open titles on the left, ending at 52, and the purchases from 75
    // on. The last line starts at 27 and is 4 high, so it ends at 31, within the band's 32.
    Band banda{ .height = 32 };
    banda.add(texto(0, 1, 60, u"DUPLICATAS"_s, {}, Qt::AlignLeft, courier(9, true)))
        .add(texto(75, 1, 60, u"COMPRAS"_s, {}, Qt::AlignLeft, courier(9, true)));
    // Pairs of caption and field of DBResumoClientes, printed from top to bottom in this order. A
    // sixth pair would start at 26 and still fit the band.
    const QList<std::pair<QString, QString>> duplicatas{ { u"VENCIDAS...:"_s, u"VENCIDAS"_s },
                                                         { u"VENCENDO...:"_s, u"VENCENDO"_s },
                                                         { u"A VENCER...:"_s, u"AVENCER"_s },
                                                         { u"TOT.ABERTO.:"_s, u"TOTALBERTO"_s },
                                                         { u"MED.ATRASO.:"_s, u"MEDIA_ATRASO"_s } };
    for (int i = 0; i < duplicatas.size(); ++i) {
        // The lines start at 6, below the titles, and are 4 apart: 6, 10, 14, 18 and 22.
        const qreal y = 6 + i * Linha;
        banda.add(texto(0, y, 22, duplicatas[i].first))
            .add(valor(22, y, 30, u"[DBResumoClientes.%1]"_s.arg(duplicatas[i].second)));
    }
    banda.add(texto(75, 6, 22, u"N. COMPRAS.:"_s))
        .add(texto(97, 6, 30, u"[DBClientesRes.NUMCOMPRAS]"_s, {}, Qt::AlignRight))
        .add(texto(75, 10, 22, u"VALOR......:"_s))
        .add(valor(97, 10, 30, u"[DBClientesRes.VALORCOMPRAS]"_s));
    // First and last purchase share one block of lines. The suffix picks the fields, so "1" reads
    // NF1, DATA1 and VALOR1 and "2" reads NF2, DATA2 and VALOR2. Each block is 52 wide, so the
    // first ends at 127 and the second, from 137, at 189, within the page's 195.
    for (const auto &[esquerda, titulo, sufixo] :
         { std::tuple{ 75.0, u"PRIMEIRA"_s, u"1"_s }, std::tuple{ 137.0, u"ÚLTIMA"_s, u"2"_s } }) {
        banda.add(texto(esquerda, 15, 50, titulo, {}, Qt::AlignLeft, courier(8, true)))
            .add(texto(esquerda, 19, 22, u"N.F........:"_s))
            .add(texto(esquerda + 22, 19, 30, u"[DBClientesRes.NF%1]"_s.arg(sufixo), {}, Qt::AlignRight))
            .add(texto(esquerda, 23, 22, u"EMISSÃO....:"_s))
            .add(texto(esquerda + 22, 23, 30, u"[DBClientesRes.DATA%1]"_s.arg(sufixo), {}, Qt::AlignRight))
            .add(texto(esquerda, 27, 22, u"VALOR......:"_s))
            .add(valor(esquerda + 22, 27, 30, u"[DBClientesRes.VALOR%1]"_s.arg(sufixo)));
    }
    return banda;
}

} // namespace

// Declared here because Relatorio calls it before its body appears, and because a member of a
// namespace can be defined outside it by its qualified name only after being declared inside.
Report relatorio(TFRelHistCliente &dialogo, TRelHistClienteDados &dados);

} // namespace RelHistClienteBandas

// The form is built into m_ui first, as the pointers after it are taken from its widgets. The data
// object is a child of the dialog and is deleted along with it.
TFRelHistCliente::TFRelHistCliente(const TScreenContext &context, THistoricoClientesDados &historico, TMostrar mostrar,
                                   QWidget *parent)
    : QDialog(parent)
    , m_ui(montarUi<Ui::TFRelHistCliente>(*this))
    , CDuplicatas(m_ui->CDuplicatas)
    , CProdutos(m_ui->CProdutos)
    , CPedidos(m_ui->CPedidos)
    , CNotasFiscais(m_ui->CNotasFiscais)
    , cChequesDev(m_ui->cChequesDev)
    , PeriodoVen1(m_ui->PeriodoVen1)
    , PeriodoVen2(m_ui->PeriodoVen2)
    , PeriodoEmi1(m_ui->PeriodoEmi1)
    , PeriodoEmi2(m_ui->PeriodoEmi2)
    , sedQuant(m_ui->sedQuant)
    , btnOk(m_ui->btnOk)
    , btnCancela(m_ui->btnCancela)
    , m_context(context)
    , m_dados(new TRelHistClienteDados(historico, this))
    , m_mostrar(std::move(mostrar))
{
    // Without a function from the caller, the document opens in a preview owned by this dialog. A
    // caller that passes its own receives the prepared document instead.
    if (!m_mostrar)
        m_mostrar = [this](const ReportDocument &documento) { previewReport(documento, this); };
    CDuplicatas->setFocus();
    // toggled also fires when the state is changed by code, while clicked answers only to a click.
    // Ticking the box takes the user straight to the due dates it needs; unticking leaves the
    // focus alone.
    connect(CDuplicatas, &QCheckBox::toggled, this, [this](bool marcado) {
        if (marcado)
            PeriodoVen1->setFocus();
    });
    for (QCheckBox *caixa : { CNotasFiscais, cChequesDev })
        connect(caixa, &QCheckBox::clicked, this, [this] {
            if (CNotasFiscais->isChecked())
                PeriodoEmi1->setFocus();
        });
    connect(btnOk, &QPushButton::clicked, this, &TFRelHistCliente::btnOkClick);
    connect(btnCancela, &QPushButton::clicked, this, &QDialog::reject);
    // Makes Enter run btnOkClick from the other fields of the dialog.
    btnOk->setDefault(true);
}

TFRelHistCliente::~TFRelHistCliente() = default;

// Checks the options, loads the data, prepares the document and shows it, in that order. A refusal
// or an error leaves the dialog open with the choices as they were, so the user can correct them
// and try again.
void TFRelHistCliente::btnOkClick()
{
    try {
        // Holds the choices that the check looks at. Products, returned cheques and the quantity
        // are not part of it and go to Abrir as separate arguments.
        Regras::OpcoesRelatorio opcoes;
        opcoes.duplicatas = CDuplicatas->isChecked();
        opcoes.pedidos = CPedidos->isChecked();
        opcoes.notasFiscais = CNotasFiscais->isChecked();
        opcoes.vencimento1 = PeriodoVen1->date();
        opcoes.vencimento2 = PeriodoVen2->date();
        opcoes.emissao1 = PeriodoEmi1->date();
        opcoes.emissao2 = PeriodoEmi2->date();
        // Judged before anything is queried. After the message, the focus goes to the due-date
        // period when that is what was refused, and to the issue-date period for any other
        // refusal.
        const Regras::Recusa recusa = Regras::VerificarOpcoes(opcoes);
        if (recusa != Regras::Recusa::Nenhuma) {
            m_context.Mensagem(Regras::TextoRecusa(recusa), QNMessageDlg::mtWarning, QNMessageDlg::mbOK,
                               QNMessageDlg::mbOK);
            (recusa == Regras::Recusa::Vencimento ? PeriodoVen1 : PeriodoEmi1)->setFocus();
            return;
        }
        // Declared outside the block below because it is filled inside and shown after it;
        // optional lets it start empty without needing a default document.
        std::optional<ReportDocument> documento;
        {
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
            // Restores the cursor when the block ends, whether normally or by an exception. The
            // block closes before m_mostrar, so neither the preview nor an error message appears
            // under the wait cursor.
            const auto restaurar = qScopeGuard([] { QGuiApplication::restoreOverrideCursor(); });
            // The data must be opened before Relatorio and prepareReport run, since the bands read
            // their fields from these data sets.
            m_dados->Abrir(opcoes, CProdutos->isChecked(), cChequesDev->isChecked(), sedQuant->value());
            documento = prepareReport(Relatorio());
        }
        m_mostrar(*documento);
    } catch (const Exception &erro) {
        m_context.ShowError(erro);
    }
}

Report TFRelHistCliente::Relatorio()
{
    return RelHistClienteBandas::relatorio(*this, *m_dados);
}

// The qualified name puts the body in the scope of RelHistClienteBandas, so texto, valor, secao
// and the other helpers are found without a prefix.
Report RelHistClienteBandas::relatorio(TFRelHistCliente &dialogo, TRelHistClienteDados &dados)
{
    THistoricoClientesDados &historico = dados.historico();
    Report relatorio;
    // In the order left, top, right, bottom. Left and right take 15 of A4's 210, leaving the 195
    // of Largura; changing either margin means changing that constant and the column positions
    // too.
    relatorio.page.margins = QMarginsF(10, 10, 5, 10);
    // The next three names stand for one and the same data set, so customer, city and purchase
    // fields all come from the current row of TTBClientes.
    relatorio.addDataSet(u"DBClientes"_s, &historico.TTBClientes());
    relatorio.addDataSet(u"DBCidades"_s, &historico.TTBClientes());
    relatorio.addDataSet(u"DBClientesRes"_s, &historico.TTBClientes());
    relatorio.addDataSet(u"DBResumoClientes"_s, &dados.TResumoCliente());
    relatorio.addDataSet(u"DBProdutosComprados"_s, &dados.TProdutosComprados());
    relatorio.addDataSet(u"DBPedidos"_s, &dados.TVDPedidos());
    relatorio.addDataSet(u"DBNotasFiscais"_s, &dados.TFTNFSaida());
    relatorio.addDataSet(u"DBCRChequesDev"_s, &dados.TCRChequesDev());
    // Each name here must be spelled as in the marcado conditions of its section. The boxes are
    // read at this moment, so a later click on them does not alter a report already built.
    relatorio.setVariable(u"xDuplicatas"_s, dialogo.CDuplicatas->isChecked());
    relatorio.setVariable(u"xProdutos"_s, dialogo.CProdutos->isChecked());
    relatorio.setVariable(u"xPedidos"_s, dialogo.CPedidos->isChecked());
    relatorio.setVariable(u"xNotafisc"_s, dialogo.CNotasFiscais->isChecked());
    relatorio.setVariable(u"xChequesdev"_s, dialogo.cChequesDev->isChecked());
    relatorio.pageHeader = cabecalhoPagina(historico.filial());

    // Builds the bracketed reference of a field: "DBPedidos" and "PEDIDO" give
    // "[DBPedidos.PEDIDO]". Its parameter named dados hides the function's own within the lambda.
    const auto campo = [](const char *dados, const char *nome) {
        return u"[%1.%2]"_s.arg(QLatin1StringView(dados), QLatin1StringView(nome));
    };
    relatorio.dataBands.push_back(DataBand{ .dataSet = u"DBClientes"_s, .row = blocoCliente() });
    // The summary has no column headings, so secao is not used and the condition is set on the
    // band directly, through a lambda that is called on the spot.
    relatorio.dataBands.push_back(DataBand{ .dataSet = u"DBResumoClientes"_s, .row = [] {
                                               Band banda = resumo();
                                               banda.visible = marcado(u"xDuplicatas"_s);
                                               return banda;
                                           }() });

    Band produto{ .height = Linha };
    // Each text has the left and width of its heading in the list below; the two must be changed
    // together. The last column starts at 168 and is 27 wide, ending exactly at 195.
    produto.add(texto(0, 0, 25, campo("DBProdutosComprados", "CODREF")))
        .add(texto(26, 0, 90, campo("DBProdutosComprados", "DESCRICAO")))
        .add(numero(117, 0, 22, campo("DBProdutosComprados", "QUANT")))
        .add(numero(140, 0, 27, campo("DBProdutosComprados", "PVENDA")))
        .add(numero(168, 0, 27, campo("DBProdutosComprados", "TOT_PRODUTO")));
    // The headings are given with top 0 and the plain font, because cabecalhoSecao moves them down
    // and makes them bold. The row band is moved in, so `produto` must not be used after this
    // call.
    relatorio.dataBands.push_back(secao(u"DBProdutosComprados"_s, u"xProdutos"_s,
                                        cabecalhoSecao(u"xProdutos"_s, u"PRODUTOS COMPRADOS ÚLTIMOS 6 MESES"_s,
                                                       { texto(0, 0, 25, u"CÓDIGO"_s), texto(26, 0, 90, u"PRODUTO"_s),
                                                         texto(117, 0, 22, u"QUANTIDADE"_s, {}, Qt::AlignRight),
                                                         texto(140, 0, 27, u"VALOR UNITÁRIO"_s, {}, Qt::AlignRight),
                                                         texto(168, 0, 27, u"VALOR PRODUTOS"_s, {}, Qt::AlignRight) }),
                                        std::move(produto)));

    Band pedido{ .height = Linha };
    // Eight columns share the 195, with gaps of 1 to 3 between them: the value ends at 73 and the
    // situation starts at 76, which keeps a right-aligned number apart from the text that follows
    // it.
    pedido.add(texto(0, 0, 22, campo("DBPedidos", "PEDIDO")))
        .add(dataTexto(23, 0, campo("DBPedidos", "DTPEDIDO")))
        .add(numero(46, 0, 27, campo("DBPedidos", "VALOR_NOTA")))
        .add(texto(76, 0, 26, campo("DBPedidos", "SITUACAO")))
        .add(texto(103, 0, 20, campo("DBPedidos", "ORDPRO")))
        .add(dataTexto(124, 0, campo("DBPedidos", "DTEMISSAO")))
        .add(dataTexto(147, 0, campo("DBPedidos", "DTSAIDA")))
        .add(texto(170, 0, 25, campo("DBPedidos", "CARGA")));
    relatorio.dataBands.push_back(
        secao(u"DBPedidos"_s, u"xPedidos"_s,
              cabecalhoSecao(u"xPedidos"_s, u"PEDIDOS"_s,
                             { texto(0, 0, 22, u"PEDIDO"_s), texto(23, 0, 22, u"DT.PEDIDO"_s),
                               texto(46, 0, 27, u"VALOR"_s, {}, Qt::AlignRight), texto(76, 0, 26, u"SITUAÇÃO"_s),
                               texto(103, 0, 20, u"PRODUÇÃO"_s), texto(124, 0, 22, u"DT.EMISSÃO"_s),
                               texto(147, 0, 22, u"DT.SAÍDA"_s), texto(170, 0, 25, u"CARGA"_s) }),
              std::move(pedido)));

    Band nota{ .height = Linha };
    // The invoice value has its own format with three decimals in place of MoneyFormat. The dates
    // run order, exit, issue here, while the orders section puts issue before exit, so columns
    // cannot be copied from one section to the other unchanged.
    nota.add(texto(0, 0, 20, campo("DBNotasFiscais", "NOTAFISC")))
        .add(texto(21, 0, 22, campo("DBNotasFiscais", "CODTNS")))
        .add(valor(44, 0, 30, campo("DBNotasFiscais", "VALOR_NOTA"), u"###,###,##0.000"_s))
        .add(texto(77, 0, 26, campo("DBNotasFiscais", "SITUACAO")))
        .add(dataTexto(104, 0, campo("DBNotasFiscais", "DTPEDIDO")))
        .add(dataTexto(127, 0, campo("DBNotasFiscais", "DTSAIDA")))
        .add(dataTexto(150, 0, campo("DBNotasFiscais", "DTEMISSAO")));
    relatorio.dataBands.push_back(
        secao(u"DBNotasFiscais"_s, u"xNotafisc"_s,
              cabecalhoSecao(u"xNotafisc"_s, u"NOTAS FISCAIS"_s,
                             { texto(0, 0, 20, u"NF"_s), texto(21, 0, 22, u"TRANSACAO"_s),
                               texto(44, 0, 30, u"VALOR"_s, {}, Qt::AlignRight), texto(77, 0, 26, u"SITUAÇÃO"_s),
                               texto(104, 0, 22, u"DT.PEDIDO"_s), texto(127, 0, 22, u"DT.SAÍDA"_s),
                               texto(150, 0, 22, u"DT.EMISSÃO"_s) }),
              std::move(nota)));

    Band cheque{ .height = Linha };
    // The value goes through numero, which sets no format of its own and only aligns to the right,
    // so it prints as its field shows it.
    cheque.add(texto(0, 0, 25, campo("DBCRChequesDev", "CHEQUE")))
        .add(dataTexto(26, 0, campo("DBCRChequesDev", "DTVENC")))
        .add(numero(50, 0, 27, campo("DBCRChequesDev", "VALOR")))
        .add(texto(80, 0, 20, campo("DBCRChequesDev", "BANCO")));
    relatorio.dataBands.push_back(
        secao(u"DBCRChequesDev"_s, u"xChequesdev"_s,
              cabecalhoSecao(u"xChequesdev"_s, u"CHEQUES DEVOLVIDOS"_s,
                             { texto(0, 0, 25, u"CHEQUE"_s), texto(26, 0, 22, u"DATA VENC"_s),
                               texto(50, 0, 27, u"VALOR"_s, {}, Qt::AlignRight), texto(80, 0, 20, u"BANCO"_s) }),
              std::move(cheque)));
    return relatorio;
}
