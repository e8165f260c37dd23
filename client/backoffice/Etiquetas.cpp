/*
 * Keeps a list of address labels in memory and prints it on sheets of a chosen label stock. Rows
 * reach TEtiquetas from a customer's code, from the entry dialog or from a saved file, and the
 * grid only displays them. The chosen stock is held solely as the text of edEtiquetasSel, which
 * printing and saving turn back into a stock with EstoqueDoTexto. Printing fills the second table,
 * TEtiquetasRel, and Relatorio lays out the label from the stock's measures. The button handlers
 * run inside guardar, which turns an Exception into a warning.
 */
#include "client/backoffice/Etiquetas.h"

#include "client/backoffice/ClientesConsulta.h"
#include "client/backoffice/EtiquetasLan.h"
#include "client/backoffice/EtiquetasRegras.h"
#include "client/backoffice/EtiquetasSel.h"
#include "platform/Exception.h"
#include "platform/data/DataSetModel.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/data/MemTable.h"
#include "platform/data/QueryDataSet.h"
#include "platform/report/ReportEngine.h"
#include "platform/report/ReportModel.h"
#include "platform/report/ReportOutput.h"
#include "platform/report/ReportUnits.h"
#include "qn/controls/edits/QNNumber.h"
#include "qn/controls/grids/QNcxGridDBTableView.h"
#include "qn/utils/QNEnvironment.h"
#include "qn/utils/QNFunctions.h"
#include "qn/utils/QNNamed.h"

#include <QFile>
#include <QFileDialog>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QScopeGuard>
#include <QSpinBox>
#include <QVBoxLayout>

#include <memory>

using namespace Qt::StringLiterals;
using namespace EtiquetasRegras;

TFEtiquetas::TFEtiquetas(const TScreenContext &context, QWidget *parent)
    : QDialog(parent)
    , TEtiquetas(named(new MemTable(this), "TEtiquetas"))
    , dsEtiquetas(named(new DataSource(TEtiquetas, this), "dsEtiquetas"))
    , TEtiquetasRel(named(new MemTable(this), "TEtiquetasRel"))
    , TTBClientes(named(new QueryDataSet(this), "TTBClientes"))
    , edCodigo(named(new TQNNumber(this), "edCodigo"))
    , btnConsulta(named(new QPushButton(u"..."_s, this), "btnConsulta"))
    , edQtde(named(new QSpinBox(this), "edQtde"))
    , btnTotal(named(new QPushButton(u"Total"_s, this), "btnTotal"))
    , GEtiquetas(named(new TQNcxGridDBTableView(this), "GEtiquetas"))
    , edEtiquetasSel(named(new QLineEdit(this), "edEtiquetasSel"))
    , btnModelo(named(new QPushButton(u"..."_s, this), "btnModelo"))
    , btnAdicionar(named(new QPushButton(u"Adicionar"_s, this), "btnAdicionar"))
    , btnAlterar(named(new QPushButton(u"Alterar"_s, this), "btnAlterar"))
    , btnRemover(named(new QPushButton(u"Remover"_s, this), "btnRemover"))
    , btnImprimir(named(new QPushButton(u"Imprimir"_s, this), "btnImprimir"))
    , btnSalvar(named(new QPushButton(u"Salvar"_s, this), "btnSalvar"))
    , btnAbrir(named(new QPushButton(u"Abrir"_s, this), "btnAbrir"))
    , btnSair(named(new QPushButton(u"Sair"_s, this), "btnSair"))
    , m_context(context)
{
    setObjectName(u"FEtiquetas"_s);
    setWindowTitle(u"Emissão de Etiquetas"_s);
    CriarTabela(*TEtiquetas);
    // The list is open from the start, since rows can be added at once; TEtiquetasRel is only
    // prepared here and opens for each print.
    TEtiquetas->open();
    CriarTabela(*TEtiquetasRel);
    TTBClientes->setTransaction(&context.transaction());
    TTBClientes->setReadOnly(true);
    // Its PCODCLI parameter is set by edCodigoExit just before each opening.
    TTBClientes->setSql(SqlCliente());
    montarTela();
}

TFEtiquetas::~TFEtiquetas() = default;

void TFEtiquetas::montarTela()
{
    edCodigo->setDisplayFormat(u"#####0"_s);
    edCodigo->setMaximumWidth(110);
    for (QPushButton *busca : { btnConsulta, btnModelo })
        busca->setFixedWidth(32);
    btnConsulta->setToolTip(u"Consulta [F5]"_s);
    QNFunctions::SearchKey(*edCodigo, *btnConsulta);
    // Without focus of its own, a click on the button does not by itself take the focus out of
    // edCodigo, whose exit starts a lookup.
    btnConsulta->setFocusPolicy(Qt::NoFocus);
    edQtde->setRange(1, 9999);
    edQtde->setValue(1);
    edEtiquetasSel->setReadOnly(true);
    // Wide enough for the longest stock's text.
    edEtiquetasSel->setMinimumWidth(
        edEtiquetasSel->fontMetrics().horizontalAdvance(TextoEstoque(*Estoque(5261)) + u"    "_s));
    // The text must come from TextoEstoque, or EstoqueDoTexto could not find the stock again.
    // Stocks 5160 and 5261 are dereferenced unchecked here, so both must remain in the table
    // behind Estoque.
    edEtiquetasSel->setText(TextoEstoque(*Estoque(5160)));
    GEtiquetas->setDataSource(dsEtiquetas);
    // Rows change only through the buttons and the code field; the grid itself neither edits nor
    // sorts them.
    GEtiquetas->setAllowSelectRecords(false);
    GEtiquetas->setEditingEnabled(false);
    GEtiquetas->setSortingEnabled(false);
    GEtiquetas->CreateColumns({ { u"CODCLI"_s, {}, 130 }, // a code made here has 15 digits and its sign
                                { u"RAZSOC"_s, {}, 220 },
                                { u"CIDADE"_s, {}, 140 },
                                { u"UF"_s, u"UF"_s, 30 }, // the entry dialog captions the field "Estado"
                                { u"CEP"_s, {}, 80 },
                                { u"QTDE"_s, {}, 50 },
                                { u"ENDERECO"_s, {}, 200 },
                                { u"COMPLEMENTO"_s, {}, 120 },
                                { u"BAIRRO"_s, {}, 120 } });

    auto *topo = new QHBoxLayout;
    topo->addWidget(new QLabel(u"Código"_s, this));
    topo->addWidget(edCodigo);
    topo->addWidget(btnConsulta);
    topo->addSpacing(16);
    topo->addWidget(new QLabel(u"Nº Etiqs.Registro"_s, this));
    topo->addWidget(edQtde);
    topo->addWidget(btnTotal);
    topo->addStretch();
    auto *base = new QHBoxLayout;
    base->addWidget(new QLabel(u"Modelo"_s, this));
    base->addWidget(edEtiquetasSel, 1);
    base->addWidget(btnModelo);
    for (QPushButton *botao : { btnAdicionar, btnAlterar, btnRemover, btnImprimir, btnSalvar, btnAbrir, btnSair })
        base->addWidget(botao);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(topo);
    layout->addWidget(GEtiquetas, 1);
    layout->addLayout(base);
    resize(1100, 520);

    // Each step is wrapped in guardar because Qt does not support an exception leaving a slot. A
    // new button that runs a step needs the same wrapping.
    connect(edCodigo, &TQNCustomComboEdit::exited, this, [this] { guardar([this] { edCodigoExit(); }); });
    connect(btnConsulta, &QPushButton::clicked, this, [this] { guardar([this] { btnConsultaClick(); }); });
    connect(btnTotal, &QPushButton::clicked, this, [this] { guardar([this] { btnTotalClick(); }); });
    connect(btnModelo, &QPushButton::clicked, this, [this] { guardar([this] { btnModeloClick(); }); });
    connect(btnAdicionar, &QPushButton::clicked, this, [this] { guardar([this] { btnAdicionarClick(); }); });
    connect(btnAlterar, &QPushButton::clicked, this, [this] { guardar([this] { btnAlterarClick(); }); });
    connect(btnRemover, &QPushButton::clicked, this, [this] { guardar([this] { btnRemoverClick(); }); });
    connect(btnImprimir, &QPushButton::clicked, this, [this] { guardar([this] { btnImprimirClick(); }); });
    connect(btnSalvar, &QPushButton::clicked, this, [this] { guardar([this] { btnSalvarClick(); }); });
    connect(btnAbrir, &QPushButton::clicked, this, [this] { guardar([this] { btnAbrirClick(); }); });
    connect(btnSair, &QPushButton::clicked, this, &QDialog::reject);
}

// The focus starts on the count although the code stands first in the row: edCodigoExit uses the
// count as it is when the code is left, so it has to be set beforehand.
void TFEtiquetas::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    edQtde->setFocus();
}

// A step that throws is abandoned at that point, and its local objects are still cleaned up before
// the warning shows. Only Exception is caught; other types pass through.
void TFEtiquetas::guardar(const std::function<void()> &passo)
{
    try {
        passo();
    } catch (const Exception &error) {
        m_context.ShowError(error, QNMessageDlg::mtWarning);
    }
}

// The customer search, the entry dialog, the stock choice and the file dialogs all run through
// here, so m_executar, when set, answers in place of the user. Calling exec() directly would
// bypass it.
int TFEtiquetas::executar(QDialog &dialogo)
{
    return m_executar ? m_executar(dialogo) : dialogo.exec();
}

void TFEtiquetas::Insere(qint64 codigo, const QString &razSoc, const QString &cidade, const QString &uf,
                         const QString &cep, const QString &endereco, const QString &complemento, const QString &bairro,
                         int qtde)
{
    // The namespace is spelled out because this member hides the function of the same name. The
    // values are matched by position, so their order must follow the target's fields.
    EtiquetasRegras::Insere(*TEtiquetas, { codigo, razSoc, cidade, uf, cep, endereco, complemento, bairro, qtde });
}

// A customer without a principal address adds nothing and says nothing.
void TFEtiquetas::edCodigoExit()
{
    // Zero means no code was given, so merely passing through the field looks nothing up.
    const qint64 codigo = qint64(edCodigo->value());
    if (codigo == 0)
        return;
    // Closed first because an earlier lookup that threw may have left it open, and the new code
    // only takes effect at the next opening.
    TTBClientes->close();
    TTBClientes->paramByName(u"PCODCLI").setValue(codigo);
    TTBClientes->open();
    if (!TTBClientes->isEmpty()) {
        const auto texto = [this](QStringView campo) { return TTBClientes->fieldByName(campo).asString(); };
        // The count is read now, from edQtde, and the house number is joined to the street before
        // the row is stored.
        Insere(codigo, texto(u"RAZSOC"), texto(u"CIDADE"), texto(u"ESTADO"), texto(u"CEP"),
               EnderecoEtiqueta(texto(u"ENDERECO"), texto(u"NR_LOGRADOURO")), texto(u"COMPLEMENTO"), texto(u"BAIRRO"),
               edQtde->value());
    }
    TTBClientes->close();
}

void TFEtiquetas::btnConsultaClick()
{
    TFClientesConsulta consulta(m_context, this);
    if (executar(consulta) != QDialog::Accepted)
        return;
    // Nothing is added to the list yet: the focus goes back to the field, and the customer is
    // looked up when it is left. The conversion to double is exact up to 9007199254740992, so a
    // 15-digit code passes unchanged.
    edCodigo->setValue(double(consulta.IdPessoa()));
    edCodigo->setFocus();
}

// One label after another until "Cancela", which drops only the pending one.
void TFEtiquetas::btnAdicionarClick()
{
    TFEtiquetasLan lancamento(dsEtiquetas, this);
    for (;;) {
        // The row has to be in insert before the dialog runs, since the dialog works on it through
        // dsEtiquetas. Each round appends its own row, so the ones already posted are out of reach
        // of the final cancel.
        TEtiquetas->append();
        // The count on this screen is the starting value for each new label.
        TEtiquetas->fieldByName(u"QTDE").setValue(edQtde->value());
        if (executar(lancamento) != QDialog::Accepted) {
            TEtiquetas->cancel();
            break;
        }
        TEtiquetas->post();
    }
}

void TFEtiquetas::btnAlterarClick()
{
    TFEtiquetasLan lancamento(dsEtiquetas, this);
    // The dialog writes into the row already in edit; any answer other than Accepted cancels,
    // which brings the former values back.
    TEtiquetas->edit();
    if (executar(lancamento) == QDialog::Accepted)
        TEtiquetas->post();
    else
        TEtiquetas->cancel();
    GEtiquetas->setFocus();
}

void TFEtiquetas::btnRemoverClick()
{
    // With no row there is nothing to confirm or delete.
    if (TEtiquetas->isEmpty())
        return;
    if (m_context.Confirm(u"Deseja realmente excluir esta etiqueta?"_s, QNMessageDlg::mbNo))
        TEtiquetas->deleteRecord();
}

void TFEtiquetas::btnTotalClick()
{
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const int total = Total(*TEtiquetas);
    // Leaves the grid on the last label after the count.
    TEtiquetas->last();
    // Restored before the message, which would otherwise appear under the wait cursor.
    QGuiApplication::restoreOverrideCursor();
    m_context.Mensagem(u"Total de Etiquetas Selecionadas "_s + QString::number(total), QNMessageDlg::mtWarning);
}

void TFEtiquetas::btnModeloClick()
{
    TFEtiquetasSel selecao(this);
    // A cancelled choice, or a label number that Estoque does not know, leaves the former stock in
    // place.
    if (executar(selecao) == QDialog::Accepted)
        if (const TEstoque *estoque = Estoque(selecao.etiqueta()))
            edEtiquetasSel->setText(TextoEstoque(*estoque));
}

void TFEtiquetas::btnImprimirClick()
{
    // The stock is worked out again from the text on each print, so text that matches no stock is
    // refused just like empty text.
    const TEstoque *estoque = EstoqueDoTexto(edEtiquetasSel->text());
    if (edEtiquetasSel->text().isEmpty() || !estoque) {
        m_context.Mensagem(u"Tipo de Etiqueta deve ser Informado !"_s, QNMessageDlg::mtWarning);
        return;
    }
    // The print table holds this print's copies only: emptied when it closes
    // (closing a memory table keeps its rows).
    TEtiquetasRel->open();
    TEtiquetasRel->emptyTable();
    // Set up before the copies are made, so the table is emptied and closed on each way out: after
    // the preview, after m_visualizar, or when preparing the report throws.
    const auto fechar = qScopeGuard([this] {
        TEtiquetasRel->emptyTable();
        TEtiquetasRel->close();
    });
    // The report reads TEtiquetasRel, never the list itself, so this must come before
    // prepareReport.
    PrepararImpressao(*TEtiquetas, *TEtiquetasRel);
    TEtiquetas->last();
    const report::ReportDocument documento = report::prepareReport(Relatorio(TEtiquetasRel, *estoque));
    // When set, m_visualizar receives the finished document and no preview window opens.
    if (m_visualizar) {
        m_visualizar(documento);
        return;
    }
    // The preview works with this model, so the print table must stay filled until previewReport
    // returns. Locals end in reverse order: the model first, then its source, and only then does
    // the guard empty the table.
    DataSource fonte(TEtiquetasRel);
    DataSetModel modelo(&fonte);
    report::previewReport(documento, this, &modelo);
}

// The file's name; empty when the dialog was cancelled.
QString TFEtiquetas::escolherArquivo(bool salvar)
{
    QFileDialog dialogo(this, salvar ? u"Salvar Como..."_s : u"Abrir Arquivo Etiquetas"_s,
                        salvar ? QNEnvironment::ProgramFolder() : QString(),
                        u"Arquivos Etiquetas (*.ETQ *.etq);;Todos os Arquivos (*)"_s);
    dialogo.setObjectName(salvar ? u"SaveDialog1"_s : u"OpenDialog1"_s);
    dialogo.setAcceptMode(salvar ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialogo.setFileMode(salvar ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    // Completes a name typed without an extension: "lista" becomes "lista.ETQ".
    if (salvar)
        dialogo.setDefaultSuffix(u"ETQ"_s);
    // The second test protects constFirst() below when the dialog is accepted with no file
    // selected.
    if (executar(dialogo) != QDialog::Accepted || dialogo.selectedFiles().isEmpty())
        return {};
    return dialogo.selectedFiles().constFirst();
}

void TFEtiquetas::btnSalvarClick()
{
    const QString nome = escolherArquivo(true);
    if (nome.isEmpty())
        return;
    const TEstoque *estoque = EstoqueDoTexto(edEtiquetasSel->text());
    // Text that matches no stock is written as label number 0, so the list can still be saved.
    const QByteArray conteudo = ArquivoEtiquetas(*TEtiquetas, estoque ? estoque->etiqueta : 0);
    // QSaveFile writes to a temporary file and replaces the target only at commit, so a failed
    // save leaves an earlier file of that name as it was.
    QSaveFile arquivo(nome);
    // The tests run in this order and stop at the first failure: after a short write, commit is
    // never reached and the temporary file is discarded.
    if (!arquivo.open(QIODevice::WriteOnly) || arquivo.write(conteudo) != conteudo.size() || !arquivo.commit())
        throw Exception(u"Não foi possível gravar o arquivo %1: %2"_s.arg(nome, arquivo.errorString()));
}

void TFEtiquetas::btnAbrirClick()
{
    const QString nome = escolherArquivo(false);
    if (nome.isEmpty())
        return;
    // A label list is small; anything this large is not one.
    constexpr qint64 kMaior = 16 * 1024 * 1024;
    QFile arquivo(nome);
    if (!arquivo.open(QIODevice::ReadOnly))
        throw Exception(u"Não foi possível abrir o arquivo %1: %2"_s.arg(nome, arquivo.errorString()));
    // Checked before readAll, so an oversized file is never loaded into memory. The limit is
    // 16777216 bytes; a file of exactly that size still passes.
    if (arquivo.size() > kMaior)
        throw Exception(u"O arquivo não é uma lista de etiquetas."_s);
    // The condition also does the loading: LerArquivoEtiquetas puts the rows in TEtiquetas and
    // returns the label number. If that number is unknown, the stock on screen stays as it was.
    if (const TEstoque *estoque = Estoque(LerArquivoEtiquetas(arquivo.readAll(), *TEtiquetas)))
        edEtiquetasSel->setText(TextoEstoque(*estoque));
    GEtiquetas->setFocus();
}

// Describes the sheet and one label for a stock, with lengths in millimetres. The report keeps
// only the pointer to `etiquetas`, which must stay alive while the report is prepared.
report::Report TFEtiquetas::Relatorio(DataSet *etiquetas, const TEstoque &estoque)
{
    using namespace report;
    const LabelSheet folha{ .paper = QPageSize(QPageSize::Letter),
                            .top = estoque.topo,
                            .left = estoque.esquerda,
                            .labelWidth = estoque.largura,
                            .labelHeight = estoque.altura,
                            .horizontalGap = estoque.espacoHorizontal,
                            .verticalGap = estoque.espacoVertical,
                            .columns = estoque.colunas,
                            .rows = estoque.linhas };
    Report relatorio;
    relatorio.page = folha.pageSetup();
    // The expressions and the band below refer to the table by this name, so a change must reach
    // them all.
    relatorio.addDataSet(u"dbEtiquetas"_s, etiquetas);
    // Five lines, in a font that fits the label's height; the customer's
    // code last.
    const qreal margem = std::min(2.0, estoque.altura / 10);
    // The 5 is the number of entries in `linhas`. A label 25.4 mm high gives (25.4 - 4) / 5 = 4.28
    // mm for each line.
    const qreal linha = (estoque.altura - 2 * margem) / 5;
    QFont fonte = report::defaultReportFont();
    // A point is about 0.3528 mm, and the text takes 80% of the line's height to leave room
    // between lines. A line of 4.28 mm gives about 9.7 points; the limits take over below about
    // 1.76 mm and above 4.41 mm.
    fonte.setPointSizeF(std::clamp(linha / 0.3528 * 0.8, 4.0, 10.0));
    // Every line within the label, measured as the report measures its texts:
    // the street line keeps the house number and the complement (the street
    // gives way), the city line its CEP and state (the city gives way); the
    // others wrap where the label has room for it and end in "…" where not.
    const qreal largura = estoque.largura - 2 * margem;
    // The image is never drawn on; it only lends its resolution to the font metrics, which would
    // otherwise measure for the screen.
    QImage dispositivo(1, 1, QImage::Format_Mono);
    dispositivo.setDotsPerMeterX(qRound(kMeasureDpi / kMillimetresPerInch * 1000));
    dispositivo.setDotsPerMeterY(dispositivo.dotsPerMeterX());
    // Shared and captured by copy because the report calls the functions below after this method
    // has returned, when a reference to a local would no longer be valid.
    const auto medida = std::make_shared<const QFontMetricsF>(fonte, &dispositivo);
    // Turns the measured dots into millimetres, the unit of `largura`, so the two can be compared.
    const auto medir = [medida](const QString &texto) {
        return medida->horizontalAdvance(texto) / (kMeasureDpi / kMillimetresPerInch);
    };
    // The name must match the expression in `linhas`. The text is worked out when the report asks
    // for it, from the record current at that time.
    relatorio.addFunction(u"LINHAENDERECO"_s, [largura, medir](const ReportContext &dados) {
        return QVariant(LinhaEnderecoEtiqueta(dados.value(u"dbEtiquetas.ENDERECO").toString(),
                                              dados.value(u"dbEtiquetas.COMPLEMENTO").toString(), largura, medir));
    });
    relatorio.addFunction(u"LINHACIDADE"_s, [largura, medir](const ReportContext &dados) {
        // The CEP is taken as its field displays it, while the city and the state are taken as
        // plain values.
        return QVariant(LinhaCidadeEtiqueta(dados.field(u"dbEtiquetas.CEP").displayText(),
                                            dados.value(u"dbEtiquetas.CIDADE").toString(),
                                            dados.value(u"dbEtiquetas.UF").toString(), largura, medir));
    });
    Band etiqueta;
    const QStringList linhas = { u"[dbEtiquetas.RAZSOC]"_s, u"[LINHAENDERECO]"_s, u"[dbEtiquetas.BAIRRO]"_s,
                                 u"[LINHACIDADE]"_s, u"Cód.: [dbEtiquetas.CODCLI]"_s };
    // Line i starts at the margin plus i lines. On a 25.4 mm label the fifth runs from 19.12 to
    // 23.4 mm, which leaves exactly the 2 mm margin at the bottom.
    for (int i = 0; i < linhas.size(); ++i)
        etiqueta.add(Text{ .rect = { margem, margem + i * linha, largura, linha },
                           .text = linhas[i],
                           .font = fonte,
                           .wordWrap = true,
                           .elide = true });
    relatorio.dataBands.push_back(folha.labelBand(u"dbEtiquetas"_s, std::move(etiqueta)));
    return relatorio;
}
