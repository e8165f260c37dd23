/*
 * Lets the user add or change a request's items by clicking figures drawn over a product's
 * picture. Typing the parent product fills its colours, choosing a colour loads the pictures
 * mapped to that pair, and each picture brings its figures as shapes whose ids lead from a click
 * back to a component. The chosen component's quantity and reason come from a small dialog and are
 * written through the shared data object, whose items the grid below shows. The lookup queries are
 * read-only and run on the main connection's transaction, apart from the one that holds the items.
 * Handlers depend on that order: product, colour, picture, click.
 */
#include "client/sales/AssistenciaLan.h"

#include "client/backoffice/DadosLeitura.h"
#include "client/sales/AssistenciaComponente.h"
#include "client/sales/AssistenciaDados.h"
#include "client/sales/AssistenciaRegras.h"
#include "client/sales/MapeamentoImagem.h"
#include "platform/Exception.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/data/QueryDataSet.h"
#include "qn/controls/edits/QNNumber.h"
#include "qn/controls/grids/QNcxGridDBTableView.h"
#include "qn/controls/visual/QNColors.h"
#include "qn/controls/visual/QNImageMapper.h"
#include "qn/utils/QNNamed.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>

using namespace Qt::StringLiterals;
namespace Regras = AssistenciaRegras;
namespace Mapa = AtendimentoAssistenciaRegras;

namespace {

// A figure's colour text (a colour name or a number); an empty one keeps
// the mapper's default.
void corFigura(QColor &cor, const Field &campo)
{
    // Trimmed first, so a text of blanks counts as empty and also keeps the default.
    const QString texto = campo.asString().trimmed();
    if (!texto.isEmpty())
        cor = QNColors::ToQColor(QNFunctions::StringToColor(texto));
}

// Null keeps the mapper's default, while 0 is a value and replaces it: an opacity of 0 is passed
// on as 0.
void numeroFigura(int &valor, const Field &campo)
{
    if (!campo.isNull())
        valor = int(campo.asLargeInt());
}

} // namespace

TFAssistenciaLan::TFAssistenciaLan(TAssistenciaDados &dados, const TScreenContext &context,
                                   std::function<int(QDialog &)> executarDialogo, QWidget *parent)
    : QDialog(parent)
    , TTBProdutos(named(new QueryDataSet(this), "TTBProdutos"))
    , dsTBProdutos(named(new DataSource(TTBProdutos, this), "dsTBProdutos"))
    , TTBDerivacoesPai(named(new QueryDataSet(this), "TTBDerivacoesPai"))
    , TTBProdutosAssistenciaMapeamento(named(new QueryDataSet(this), "TTBProdutosAssistenciaMapeamento"))
    , dsTBProdutosAssistenciaMapeamento(
          named(new DataSource(TTBProdutosAssistenciaMapeamento, this), "dsTBProdutosAssistenciaMapeamento"))
    , TTBFiguras(named(new QueryDataSet(this), "TTBFiguras"))
    , TTBFigurasCoordenadas(named(new QueryDataSet(this), "TTBFigurasCoordenadas"))
    , TTBMapeamentoFigura(named(new QueryDataSet(this), "TTBMapeamentoFigura"))
    , edCodRefPai(named(new TQNNumber(this), "edCodRefPai"))
    , lblDescricaoPai(named(new QLabel(this), "lblDescricaoPai"))
    , dbDerivacaoPai(named(new QComboBox(this), "dbDerivacaoPai"))
    , mapaImagem(named(new TQNImageMapper(this), "mapaImagem"))
    , btnAnterior(named(new QPushButton(u"<"_s, this), "btnAnterior"))
    , btnProximo(named(new QPushButton(u">"_s, this), "btnProximo"))
    , grdItens(named(new TQNcxGridDBTableView(this), "grdItens"))
    , botoes(named(new QDialogButtonBox(QDialogButtonBox::Ok, this), "botoes"))
    , m_dados(dados)
    , m_context(context)
    , m_executarDialogo(std::move(executarDialogo))
{
    setObjectName(u"FAssistenciaLan"_s);
    setWindowTitle(u"Lançamento da Solicitação da Assistência"_s);
    // Fetched before the loop because the loop's own `dados`, the query of each pair, hides the
    // parameter of that name.
    FbTransaction *transacao = &dados.contextoPrincipal().transaction();
    for (auto [dados, sql] :
         { std::pair{ TTBProdutos, Regras::SqlProdutos() }, std::pair{ TTBDerivacoesPai, Regras::SqlDerivacoesPai() },
           std::pair{ TTBProdutosAssistenciaMapeamento, Regras::SqlMapeamento() },
           std::pair{ TTBFiguras, Regras::SqlFiguras() },
           std::pair{ TTBFigurasCoordenadas, Regras::SqlFigurasCoordenadas() },
           std::pair{ TTBMapeamentoFigura, Regras::SqlMapeamentoFigura() } }) {
        dados->setTransaction(transacao);
        // The queries are only prepared here. The handlers open them through reabrir() with the
        // product, colour, picture or figure at hand.
        dados->setSql(sql);
        dados->setReadOnly(true);
    }
    edCodRefPai->setDecimalPlaces(0);
    mapaImagem->setBackgroundBrush(Qt::white);
    mapaImagem->SetBehavior(btSelectable);
    mapaImagem->SetTolerance(15);
    mapaImagem->SetCornerRadius(30);
    // The picture is fitted to the view, so bars are not needed. If they could come and go, each
    // change would resize the viewport and start another fitting.
    mapaImagem->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    mapaImagem->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    btnAnterior->setToolTip(u"Figura anterior"_s);
    btnProximo->setToolTip(u"Próxima figura"_s);
    grdItens->setDataSource(&dados.dsTBAssistenciasProdutos());
    grdItens->CreateColumns({ { u"PRODUTO_PAI"_s, u"Produto"_s, 400 },
                              { u"CODREF"_s, u"Ref.Comp"_s, 60 },
                              { u"DESCRICAO"_s, u"Descrição componente"_s, 220 },
                              { u"SIGLA"_s, u"Drv"_s, 50 },
                              { u"QUANTIDADE"_s, u"Quantidade"_s, 70 },
                              { u"MOTIVO"_s, u"Motivo"_s, 80 } });
    grdItens->setEditingEnabled(false);
    grdItens->setAllowSelectRecords(false);
    botoes->button(QDialogButtonBox::Ok)->setObjectName(u"bOk"_s);
    botoes->button(QDialogButtonBox::Ok)->setText(u"OK"_s);

    // Each handler runs inside proteger(), since an exception must not travel out of a slot into
    // Qt's event loop.
    connect(edCodRefPai, &TQNNumber::exited, this, [this] { proteger([this] { edCodRefPaiExit(); }); });
    // activated comes only from a choice by the user, not from clear() or setCurrentIndex().
    // Refilling the colours therefore loads no picture, and EditarItem() has to call the handler
    // itself.
    connect(dbDerivacaoPai, &QComboBox::activated, this, [this] { proteger([this] { dbDerivacaoPaiExit(); }); });
    // Covers leaving the combo with a colour other than the loaded one; see eventFilter().
    dbDerivacaoPai->installEventFilter(this);
    mapaImagem->viewport()->installEventFilter(this); // the picture fits the view at every resize
    connect(mapaImagem, &TQNImageMapper::selectShape, this,
            [this](TShapeItem *shape) { proteger([this, shape] { mapaImagemSelectShape(shape); }); });
    connect(btnAnterior, &QPushButton::clicked, this, [this] { proteger([this] { mover(-1); }); });
    connect(btnProximo, &QPushButton::clicked, this, [this] { proteger([this] { mover(1); }); });
    connect(botoes, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto *layout = new QGridLayout(this);
    layout->addWidget(new QLabel(u"Produto Pai"_s, this), 0, 0);
    layout->addWidget(edCodRefPai, 0, 1);
    layout->addWidget(lblDescricaoPai, 0, 2);
    layout->addWidget(new QLabel(u"Cor"_s, this), 1, 0);
    layout->addWidget(dbDerivacaoPai, 1, 1);
    layout->addWidget(mapaImagem, 2, 0, 1, 3);
    auto *figuras = new QHBoxLayout;
    figuras->addStretch();
    figuras->addWidget(btnAnterior);
    figuras->addWidget(btnProximo);
    figuras->addStretch();
    layout->addLayout(figuras, 3, 0, 1, 3);
    layout->addWidget(grdItens, 4, 0, 1, 3);
    layout->addWidget(botoes, 5, 0, 1, 3);
    layout->setColumnStretch(2, 1);
    layout->setRowStretch(2, 3);
    layout->setRowStretch(4, 1);
    resize(960, 700);
}

TFAssistenciaLan::~TFAssistenciaLan() = default;

// Shows the error as a warning and goes on, so a failed step leaves the dialog open. Steps already
// done are not undone.
void TFAssistenciaLan::proteger(const std::function<void()> &passo)
{
    try {
        passo();
    } catch (const Exception &erro) {
        m_context.ShowError(erro, QNMessageDlg::mtWarning);
    }
}

// Needs a current item. It replays what the user would do, in the same order: the product first,
// because its handler empties the colour list and leaves none chosen, then the colour, then the
// picture. It does not go through proteger(), so an exception reaches the caller.
void TFAssistenciaLan::EditarItem()
{
    QueryDataSet &itens = m_dados.TTBAssistenciasProdutos();
    edCodRefPai->setValue(itens.fieldByName(u"CODREF_PAI").asFloat());
    edCodRefPaiExit();
    // findData() gives -1 for a colour that is not in the list; then no colour is selected and the
    // pictures are asked for without one.
    const int cor = dbDerivacaoPai->findData(itens.fieldByName(u"CD_DERIVACAO_PAI").value());
    dbDerivacaoPai->setCurrentIndex(cor);
    dbDerivacaoPaiExit();
    edCodRefPai->setReadOnly(true);
    dbDerivacaoPai->setEnabled(false);
}

// An unknown code is no error: the description is emptied and the colours are read for that code
// anyway, so those of the previous product do not stay in the list.
void TFAssistenciaLan::edCodRefPaiExit()
{
    const qint64 referencia = qint64(edCodRefPai->value());
    reabrir(*TTBProdutos, { { u"PCODEMP"_s, m_dados.Contexto().codEmp }, { u"PCODREF"_s, referencia } });
    lblDescricaoPai->setText(temLinhas(*TTBProdutos) ? TTBProdutos->fieldByName(u"DESCRICAO").asString() : QString());
    preencherCores();
}

// The colours of the typed product, as the lookup's list (SIGLA shown, COR kept).
void TFAssistenciaLan::preencherCores()
{
    reabrir(*TTBDerivacoesPai,
            { { u"PCODEMP"_s, m_dados.Contexto().codEmp }, { u"PCODREF"_s, qint64(edCodRefPai->value()) } });
    // The list is emptied only after the query was opened, so a query that fails leaves the old
    // entries as they were.
    dbDerivacaoPai->clear();
    for (TTBDerivacoesPai->first(); !TTBDerivacoesPai->eof(); TTBDerivacoesPai->next())
        dbDerivacaoPai->addItem(TTBDerivacoesPai->fieldByName(u"SIGLA").asString(),
                                TTBDerivacoesPai->fieldByName(u"COR").value());
    // QComboBox selects the first entry added to an empty list by itself; this takes it back, so
    // that a colour counts only once chosen.
    dbDerivacaoPai->setCurrentIndex(-1);
}

void TFAssistenciaLan::dbDerivacaoPaiExit()
{
    // Remembers the colour the pictures belong to; clicks on figures use it as the parent's
    // colour. It is set before the query, so when loading fails, moving the focus away does not
    // start the same load again.
    m_corCarregada = dbDerivacaoPai->currentData();
    reabrir(*TTBProdutosAssistenciaMapeamento,
            { { u"PCODEMP"_s, m_dados.Contexto().codEmp },
              { u"PCODREF"_s, qint64(edCodRefPai->value()) },
              { u"PCD_DERIVACAO"_s, m_corCarregada } });
    CarregarFiguras();
}

// Steps through the pictures of the product and colour, by -1 or 1. With three pictures, going
// from 2 to 3 loads the third; another step forward that leaves the record at 3 loads nothing.
void TFAssistenciaLan::mover(int passo)
{
    if (!temLinhas(*TTBProdutosAssistenciaMapeamento))
        return;
    const int antes = TTBProdutosAssistenciaMapeamento->recNo();
    TTBProdutosAssistenciaMapeamento->moveBy(passo);
    if (TTBProdutosAssistenciaMapeamento->recNo() != antes)
        CarregarFiguras();
}

// A figure that fails ends the loading; the shapes added before it stay.
void TFAssistenciaLan::CarregarFiguras()
{
    // Override cursors are stacked, so this one needs exactly one restore, which the guard below
    // gives on every way out.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    // Runs on the early return and on an exception too, so even a partly loaded picture is redrawn
    // and fitted to the view.
    const auto restaurar = qScopeGuard([this] {
        mapaImagem->refresh();
        AjustarImagemMapeamento(*mapaImagem);
        QGuiApplication::restoreOverrideCursor();
    });
    const bool temFigura = temLinhas(*TTBProdutosAssistenciaMapeamento);
    // Opened again even without a picture, with a null id, so the list is not left on the figures
    // of the picture shown before.
    reabrir(*TTBFiguras,
            { { u"PID_IMAGEM_MAPEAMENTO"_s,
                temFigura ? TTBProdutosAssistenciaMapeamento->fieldByName(u"ID_IMAGEM_MAPEAMENTO").value()
                          : QVariant() } });
    mapaImagem->Clear();
    if (!temFigura)
        return;
    mapaImagem->SetPicture(
        CarregarImagemMapeamento(TTBProdutosAssistenciaMapeamento->fieldByName(u"CONTEUDO").asBytes()));
    // Lets pending events such as repainting run before the figures are read one by one. User
    // input is held back: a click on the arrow buttons handled here would enter this method again
    // in the middle of the load.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    for (TTBFiguras->first(); !TTBFiguras->eof(); TTBFiguras->next())
        adicionarFigura();
}

// Turns the current row of TTBFiguras into one shape. The form decides how its stored coordinates
// become points, so it has to be known before they are converted.
void TFAssistenciaLan::adicionarFigura()
{
    const DataSet &figura = *TTBFiguras;
    const auto campo = [&figura](QStringView nome) -> const Field & { return figura.fieldByName(nome); };
    const int id = int(campo(u"ID_FIGURA").asLargeInt());
    reabrir(*TTBFigurasCoordenadas, { { u"PID_FIGURA"_s, id } });
    QList<QPointF> coordenadas;
    // There is no first() here: the loop starts on the row where the query just opened.
    for (; !TTBFigurasCoordenadas->eof(); TTBFigurasCoordenadas->next())
        coordenadas << QPointF(TTBFigurasCoordenadas->fieldByName(u"X").asFloat(),
                               TTBFigurasCoordenadas->fieldByName(u"Y").asFloat());
    const Mapa::TFormaFigura forma = Mapa::FormaDaFigura(campo(u"TP_FIGURA").asString());
    const QList<QPoint> pontos = Mapa::PontosDaFigura(forma, coordenadas);
    // Starts from the mapper's defaults; the calls below replace only those the row has a value
    // for.
    TShapeColors cores;
    corFigura(cores.FillColor, campo(u"CORPREENCHIMENTO"));
    corFigura(cores.BorderColor, campo(u"CORBORDAPREENCHIMENTO"));
    corFigura(cores.DisabledColor, campo(u"CORDESABILITADO"));
    corFigura(cores.DisabledBorderColor, campo(u"CORBORDADESABILITADO"));
    corFigura(cores.SelectedColor, campo(u"CORSELECIONADO"));
    corFigura(cores.SelectedBorderColor, campo(u"CORBORDASELECIONADO"));
    numeroFigura(cores.FillOpacity, campo(u"OPACIDADEPREENCHIMENTO"));
    numeroFigura(cores.DisabledOpacity, campo(u"OPACIDADEDESABILITADO"));
    numeroFigura(cores.SelectedOpacity, campo(u"OPACIDADESELECIONADO"));
    numeroFigura(cores.BorderWidth, campo(u"LARGURABORDAPREENCHIMENTO"));
    numeroFigura(cores.DisabledBorderWith, campo(u"LARGURABORDADESABILITADO"));
    numeroFigura(cores.SelectedBorderWith, campo(u"LARGURABORDASELECIONADO"));
    // The figure's key becomes the shape's id, which mapaImagemSelectShape() uses to find the
    // component. Only an exact S enables or shows a figure; null or any other text counts as no.
    AdicionarFiguraMapeamento(*mapaImagem, forma, id, campo(u"TITULO").asString(), campo(u"GRUPO").asString(),
                              campo(u"HABILITADO").asString() == u"S", campo(u"VISIVEL").asString() == u"S", cores,
                              pontos);
}

// Goes from the clicked shape to its component and from there to the item. A first click on a
// figure finds no item and adds one; if it was saved with quantity 2, the next click opens the
// dialog with 2 and changes that same item.
void TFAssistenciaLan::mapaImagemSelectShape(TShapeItem *shape)
{
    if (!shape || !shape->Enabled() || !temLinhas(*TTBProdutos))
        return;
    const QString codProPai = TTBProdutos->fieldByName(u"CODPRO").asString();
    reabrir(*TTBMapeamentoFigura,
            { { u"PCODEMP"_s, m_dados.Contexto().codEmp },
              { u"PCODPRO"_s, codProPai },
              { u"PCD_DERIVACAO"_s, m_corCarregada },
              { u"PID_FIGURA"_s, shape->Id() } });
    // A figure without a component for this product and colour is simply not answered.
    if (TTBMapeamentoFigura->isEmpty())
        return;
    const QString codPro = TTBMapeamentoFigura->fieldByName(u"CODPRO_COMP").asString();
    const QVariant derivacao = TTBMapeamentoFigura->fieldByName(u"CD_DERIVACAO_COMP").value();
    QueryDataSet &itens = m_dados.TTBAssistenciasProdutos();
    TFAssistenciaComponente componente(m_context, this);
    // Also makes the item found the current one, which the two reads below and the later change
    // rely on.
    const bool existe = m_dados.LocalizarItem(codProPai, m_corCarregada, codPro, derivacao);
    if (existe) {
        componente.setMotivo(itens.fieldByName(u"MOTIVO").asString());
        componente.setQuantidade(itens.fieldByName(u"QUANTIDADE").asFloat());
    }
    const int resultado = m_executarDialogo ? m_executarDialogo(componente) : componente.exec();
    // Nothing was written before this point, so leaving without OK needs no undoing.
    if (resultado != QDialog::Accepted)
        return;
    m_dados.GravarItem(existe, codProPai, m_corCarregada, codPro, derivacao, componente.Quantidade(),
                       componente.Motivo());
}

// Only watches: the events go on to the base class and are not swallowed here. When a choice has
// already loaded its colour, the comparison keeps the focus change from loading it twice. After a
// new product left the combo without a choice, the empty value differs from the last colour and
// the pictures are read again.
bool TFAssistenciaLan::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == mapaImagem->viewport() && event->type() == QEvent::Resize)
        AjustarImagemMapeamento(*mapaImagem);
    if (watched == dbDerivacaoPai && event->type() == QEvent::FocusOut
        && dbDerivacaoPai->currentData() != m_corCarregada)
        proteger([this] { dbDerivacaoPaiExit(); });
    return QDialog::eventFilter(watched, event);
}
