/*
 * Holds the two dialogs through which a component is chosen for an exchange item and its quantity
 * is given. The first shows the parent product's views with clickable figures beside a list of
 * components, and keeps the two selections in step through the figure id. The second shows the
 * names of the chosen component and edits the quantity. Both work on the current row of
 * TitensAssistencia: the first writes the component into it, which the second then reads. Neither
 * posts the row on OK, while cancelling either one cancels the pending row.
 */
#include "client/sales/AssistenciaTroca.h"

#include "client/backoffice/DadosLeitura.h"
#include "client/backoffice/DialogoRegistro.h"
#include "client/sales/AssistenciaItens.h"
#include "client/sales/AtendimentoAssistenciaDados.h"
#include "client/sales/AtendimentoAssistenciaRegras.h"
#include "client/sales/MapeamentoImagem.h"
#include "platform/Exception.h"
#include "platform/data/DataSource.h"
#include "platform/data/QueryDataSet.h"
#include "qn/controls/edits/QNDBNumber.h"
#include "qn/controls/visual/QNImageMapper.h"
#include "qn/utils/QNNamed.h"

#include <utility>

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QResizeEvent>
#include <QScopeGuard>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
namespace Regras = AtendimentoAssistenciaRegras;

namespace {

// One set for all figures, green at rest and yellow when selected, with the border in the colour
// of its fill. The equal low opacities let the picture show through.
TShapeColors coresFigura()
{
    TShapeColors cores;
    cores.FillColor = cores.BorderColor = QColor(0, 128, 0);
    cores.DisabledColor = cores.DisabledBorderColor = QColor(Qt::white);
    cores.SelectedColor = cores.SelectedBorderColor = QColor(255, 255, 0);
    cores.FillOpacity = cores.DisabledOpacity = cores.SelectedOpacity = 30;
    cores.BorderWidth = cores.DisabledBorderWith = cores.SelectedBorderWith = 1;
    return cores;
}

} // namespace

TFAssistenciaTroca::TFAssistenciaTroca(TAtendimentoAssistenciaDados &dados, const TScreenContext &context,
                                       QWidget *parent)
    : QDialog(parent)
    , TMapeamento(named(new QueryDataSet(this), "TMapeamento"))
    , TAssistenciaMapeamentoFigura(named(new QueryDataSet(this), "TAssistenciaMapeamentoFigura"))
    , dsAssistenciaMap(named(new DataSource(TAssistenciaMapeamentoFigura, this), "dsAssistenciaMap"))
    , TCoordenada(named(new QueryDataSet(this), "TCoordenada"))
    , lstComponentes(named(new QListWidget(this), "lstComponentes"))
    , impImagem(named(new TQNImageMapper(this), "impImagem"))
    , btnAnterior(named(new QPushButton(u"<"_s, this), "btnAnterior"))
    , btnProximo(named(new QPushButton(u">"_s, this), "btnProximo"))
    , botoes(DialogoRegistro::Botoes(*this))
    , m_dados(dados)
    , m_context(context)
{
    setObjectName(u"FAssistenciaTroca"_s);
    setWindowTitle(u"Assistência Troca"_s);
    FbTransaction *transacao = &context.transaction();
    // All three queries run in the caller's transaction and are only read. Inside this loop
    // `dados` names the query of the pair and hides the constructor's parameter.
    for (auto [dados, sql] : { std::pair{ TMapeamento, Regras::SqlMapeamento() },
                               std::pair{ TAssistenciaMapeamentoFigura, Regras::SqlFiguras() },
                               std::pair{ TCoordenada, Regras::SqlCoordenadas() } }) {
        dados->setTransaction(transacao);
        dados->setSql(sql);
        dados->setReadOnly(true);
    }
    lstComponentes->setFont(QFont(u"Tahoma"_s));
    impImagem->setBackgroundBrush(Qt::white);
    impImagem->SetBehavior(btSelectable);
    impImagem->SetTolerance(15);
    impImagem->SetCornerRadius(30);
    impImagem->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    impImagem->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    btnAnterior->setToolTip(u"Vista anterior"_s);
    btnProximo->setToolTip(u"Próxima vista"_s);

    // Shape and list are linked in both directions. itemClicked comes only from a user's click, so
    // the selection that impImagemSelectShape makes in the list does not call lstComponentesClick
    // back.
    connect(impImagem, &TQNImageMapper::selectShape, this, &TFAssistenciaTroca::impImagemSelectShape);
    connect(lstComponentes, &QListWidget::itemClicked, this, &TFAssistenciaTroca::lstComponentesClick);
    connect(btnAnterior, &QPushButton::clicked, this, [this] { mover(-1); });
    connect(btnProximo, &QPushButton::clicked, this, [this] { mover(1); });

    auto *layout = new QGridLayout(this);
    layout->addWidget(lstComponentes, 0, 0);
    layout->addWidget(impImagem, 0, 1);
    layout->addWidget(botoes, 1, 0);
    auto *vistas = new QHBoxLayout;
    vistas->addStretch();
    vistas->addWidget(btnAnterior);
    vistas->addWidget(btnProximo);
    vistas->addStretch();
    layout->addLayout(vistas, 1, 1);
    layout->setColumnStretch(1, 1);
    lstComponentes->setMaximumWidth(260);
    resize(988, 554);
}

TFAssistenciaTroca::~TFAssistenciaTroca() = default;

void TFAssistenciaTroca::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The exchange reads the flag and sets it in one step, so the views load on the first show and
    // a later show keeps the current view and selection.
    if (!std::exchange(m_aberto, true))
        FormShow();
}

void TFAssistenciaTroca::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    // The fit depends on the widget's size, so it is redone after each resize as well as after
    // each load.
    AjustarImagem();
}

void TFAssistenciaTroca::AjustarImagem()
{
    AjustarImagemMapeamento(*impImagem);
}

// Finds the views of the current item's parent product and colour, so the item row must already
// carry CD_PRODUTO_PAI, CD_EMPRESA and CD_DERIVACAO_PAI. Errors are shown here, and the dialog
// then stays open with what was loaded.
void TFAssistenciaTroca::FormShow()
{
    m_aberto = true;
    try {
        QueryDataSet *itens = &m_dados.TitensAssistencia();
        reabrir(*TMapeamento,
                { { u"PCD_PRODUTO"_s, itens->fieldByName(u"CD_PRODUTO_PAI").value() },
                  { u"PCD_EMPRESA"_s, itens->fieldByName(u"CD_EMPRESA").value() },
                  { u"PCD_DERIVACAO"_s, itens->fieldByName(u"CD_DERIVACAO_PAI").value() } });
        CarregarMapeamento();
    } catch (const Exception &erro) {
        m_context.ShowError(erro);
    }
}

void TFAssistenciaTroca::mover(int passo)
{
    try {
        if (!TMapeamento->isActive() || TMapeamento->isEmpty())
            return;
        const int antes = TMapeamento->recNo();
        TMapeamento->moveBy(passo);
        // At the first or last view the row number does not change. Skipping the reload there
        // keeps the entry the user has chosen, which CarregarMapeamento would clear.
        if (TMapeamento->recNo() != antes)
            CarregarMapeamento();
    } catch (const Exception &erro) {
        m_context.ShowError(erro);
    }
}

void TFAssistenciaTroca::LimparComponentes()
{
    lstComponentes->clear();
}

bool TFAssistenciaTroca::ExisteComponente(const QString &grupo) const
{
    // Figures without a group must not be taken for one another, so an empty group is never
    // reported as present and each such figure gets its own entry.
    if (grupo.isEmpty())
        return false;
    for (int i = 0; i < lstComponentes->count(); ++i)
        if (lstComponentes->item(i)->data(Grupo).toString() == grupo)
            return true;
    return false;
}

// The view of TMapeamento's current row: its figures listed and drawn. A
// figure that fails stops the loading; what was added before it stays.
void TFAssistenciaTroca::CarregarMapeamento()
{
    const bool temVista = TMapeamento->isActive() && !TMapeamento->isEmpty();
    // Without a view a null id is passed, since there is no current row to read it from.
    reabrir(*TAssistenciaMapeamentoFigura,
            { { u"PID_MAPEAMENTO"_s, temVista ? TMapeamento->fieldByName(u"ID_MAPEAMENTO").value() : QVariant() } });
    LimparComponentes();
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    // Restores the cursor on every way out, including an exception from a figure, which is caught
    // only in FormShow or mover.
    const auto restaurar = qScopeGuard([] { QGuiApplication::restoreOverrideCursor(); });
    // The old shapes go before the new picture is set; otherwise the figures of the previous view
    // would remain over it.
    impImagem->Clear();
    if (temVista)
        impImagem->SetPicture(CarregarImagemMapeamento(TMapeamento->fieldByName(u"CONTEUDO").asBytes()));
    const TShapeColors cores = coresFigura();
    QueryDataSet *figuras = TAssistenciaMapeamentoFigura;
    for (figuras->first(); !figuras->eof(); figuras->next()) {
        const int id = int(figuras->fieldByName(u"ID_FIGURA").asLargeInt());
        const QString titulo = figuras->fieldByName(u"DS_PRODUTO").asString();
        const QString grupo = figuras->fieldByName(u"DS_GRUPO").asString();
        // A group is listed once, but all its figures are drawn. With figures 11 and 12 in group
        // "A" and 13 without a group, the picture gets three shapes and the list two entries,
        // holding ids 11 and 13.
        if (!ExisteComponente(grupo)) {
            // Creating the entry with the list as its parent adds it there and hands it over;
            // clear() later deletes it.
            auto *entrada = new QListWidgetItem(titulo, lstComponentes);
            entrada->setData(IdFigura, id);
            entrada->setData(IdProduto, figuras->fieldByName(u"CD_PRODUTO").asString());
            entrada->setData(Grupo, grupo);
        }
        // The points are read anew for each figure, so TCoordenada holds those of one figure at a
        // time.
        reabrir(*TCoordenada, { { u"PID_FIGURA"_s, id } });
        QList<QPointF> coordenadas;
        for (TCoordenada->first(); !TCoordenada->eof(); TCoordenada->next())
            coordenadas << QPointF(TCoordenada->fieldByName(u"X").asFloat(), TCoordenada->fieldByName(u"Y").asFloat());
        const Regras::TFormaFigura forma = Regras::FormaDaFigura(figuras->fieldByName(u"TP_FIGURA").asString());
        const QList<QPoint> pontos = Regras::PontosDaFigura(forma, coordenadas);
        // The shape gets the same id as the figure row and the list entry. This id is what the
        // click handlers and accept use to get from one to the other.
        AdicionarFiguraMapeamento(*impImagem, forma, id, titulo, grupo, true, true, cores, pontos);
    }
    // The redraw and the fit wait until all shapes are in place.
    impImagem->refresh();
    AjustarImagem();
}

void TFAssistenciaTroca::impImagemSelectShape(TShapeItem *shape)
{
    // Without a shape the handler returns before touching the list, so the chosen entry stays.
    if (!shape)
        return;
    QString grupo;
    // This moves the figures' cursor. accept does not rely on that position and locates its row
    // again.
    if (TAssistenciaMapeamentoFigura->locate(u"ID_FIGURA", shape->Id()))
        grupo = TAssistenciaMapeamentoFigura->fieldByName(u"DS_GRUPO").asString();
    // Selection and current entry are both dropped first, so a shape without a matching entry
    // leaves nothing chosen and accept will ask for a component.
    lstComponentes->clearSelection();
    lstComponentes->setCurrentItem(nullptr);
    for (int i = 0; i < lstComponentes->count(); ++i) {
        QListWidgetItem *entrada = lstComponentes->item(i);
        // The id matches a figure that has its own entry, and the group covers the others: a click
        // on figure 12 of group "A" finds the entry of figure 11. accept then takes the component
        // from figure 11's row, because it goes by the entry's id.
        if (entrada->data(IdFigura).toInt() == shape->Id()
            || (!grupo.isEmpty() && entrada->data(Grupo).toString() == grupo)) {
            lstComponentes->setCurrentItem(entrada);
            entrada->setSelected(true);
            return;
        }
    }
}

void TFAssistenciaTroca::lstComponentesClick()
{
    const QList<QListWidgetItem *> escolhidas = lstComponentes->selectedItems();
    if (escolhidas.isEmpty())
        return;
    // The entry carries the id of one figure, so just the shape with that id is selected; other
    // shapes of its group stay unselected.
    const int id = escolhidas.first()->data(IdFigura).toInt();
    impImagem->UnselectAll();
    for (int i = 0; i < impImagem->Count(); ++i)
        if (impImagem->GetItem(i)->Id() == id)
            impImagem->GetItem(i)->SetSelected(true);
}

// Without an entry chosen there is no component to take: the dialog stays.
void TFAssistenciaTroca::accept()
{
    try {
        const QList<QListWidgetItem *> escolhidas = lstComponentes->selectedItems();
        // The order matters: first() needs a non-empty list, and a successful locate puts the
        // cursor on the row whose product and colour are read below.
        if (escolhidas.isEmpty()
            || !TAssistenciaMapeamentoFigura->locate(u"ID_FIGURA", escolhidas.first()->data(IdFigura))) {
            m_context.Mensagem(u"Selecione o componente."_s, QNMessageDlg::mtWarning);
            return;
        }
        QueryDataSet *itens = &m_dados.TitensAssistencia();
        // The component's code and colour go into the pending item without posting it.
        // TFAssistenciaTrocaForm::AbrirComponente looks the names up by these two fields, so they
        // have to be set before it is called.
        itens->fieldByName(u"CD_COMPONENTE").setValue(TAssistenciaMapeamentoFigura->fieldByName(u"CD_PRODUTO").value());
        itens->fieldByName(u"CD_DERIVACAO_COMPONENTE")
            .setValue(TAssistenciaMapeamentoFigura->fieldByName(u"CD_DERIVACAO").value());
    } catch (const Exception &erro) {
        m_context.ShowError(erro);
        return;
    }
    QDialog::accept();
}

void TFAssistenciaTroca::reject()
{
    // Discards the whole pending item, not just the choice of component.
    m_dados.TitensAssistencia().cancel();
    QDialog::reject();
}

// The name labels stay empty until AbrirComponente is called; the constructor does not call it.
TFAssistenciaTrocaForm::TFAssistenciaTrocaForm(TAtendimentoAssistenciaDados &dados, const TScreenContext &context,
                                               QWidget *parent)
    : QDialog(parent)
    , TNomesComDerivacao(named(new QueryDataSet(this), "TNomesComDerivacao"))
    , lblProduto(named(new QLabel(this), "lblProduto"))
    , lblDerivacao(named(new QLabel(this), "lblDerivacao"))
    , lblComponente(named(new QLabel(this), "lblComponente"))
    , lblDerivacaoComponente(named(new QLabel(this), "lblDerivacaoComponente"))
    , dbQuantidade(named(new TQNDBNumber(this), "dbQuantidade"))
    , botoes(DialogoRegistro::Botoes(*this))
    , m_dados(dados)
    , m_context(context)
{
    setObjectName(u"FAssistenciaTrocaForm"_s);
    setWindowTitle(u"Assistência Troca"_s);
    TNomesComDerivacao->setTransaction(&context.transaction());
    TNomesComDerivacao->setSql(Regras::SqlNomesComDerivacao());
    TNomesComDerivacao->setReadOnly(true);
    // Bound to the item itself, so the quantity goes to QT_PRODUTO of the pending row and is
    // cancelled along with it.
    dbQuantidade->setDataSource(&dados.dsitensAssistencia());
    dbQuantidade->setDataField(u"QT_PRODUTO"_s);
    PrepararQuantidade(*dbQuantidade);
    auto *layout = new QFormLayout(this);
    layout->addRow(u"Produto"_s, lblProduto);
    layout->addRow(u"Derivação"_s, lblDerivacao);
    layout->addRow(u"Componente"_s, lblComponente);
    layout->addRow(u"Derivação"_s, lblDerivacaoComponente);
    layout->addRow(u"Quantidade"_s, dbQuantidade);
    layout->addRow(botoes);
    resize(452, 211);
    dbQuantidade->setFocus();
}

// Fills the labels from the current item. It catches nothing, so an exception from the query
// reaches the caller.
void TFAssistenciaTrocaForm::AbrirComponente()
{
    QueryDataSet *itens = &m_dados.TitensAssistencia();
    reabrir(*TNomesComDerivacao,
            { { u"PID_EMPRESA"_s, itens->fieldByName(u"CD_EMPRESA").value() },
              { u"CD_PRODUTO"_s, itens->fieldByName(u"CD_COMPONENTE").value() },
              { u"CD_DERIVACAO"_s, itens->fieldByName(u"CD_DERIVACAO_COMPONENTE").value() } });
    // When no name is found the labels keep their previous text.
    if (!TNomesComDerivacao->isEmpty()) {
        lblComponente->setText(TNomesComDerivacao->fieldByName(u"DS_PRODUTO").asString());
        lblDerivacaoComponente->setText(TNomesComDerivacao->fieldByName(u"SIGLA").asString());
    }
    // A new item names the product just picked; an item being edited its own.
    QueryDataSet *pai = itens->state() == DataSetState::Insert ? &m_dados.TProdutosAssistenciaMap()
                                                               : static_cast<QueryDataSet *>(itens);
    if (pai->isActive() && !pai->isEmpty()) {
        lblProduto->setText(pai->fieldByName(u"DS_PRODUTO").asString());
        lblDerivacao->setText(pai->fieldByName(u"DS_DERIVACAO").asString());
    }
}

void TFAssistenciaTrocaForm::accept()
{
    try {
        QueryDataSet *itens = &m_dados.TitensAssistencia();
        itens->updateRecord(); // what is still in the edit
        // The quantity is tested first, which spares the database query below when the input is
        // refused anyway.
        if (const QString recusa = Regras::VerificaQuantidade(Regras::Quantidade(itens->fieldByName(u"QT_PRODUTO")));
            !recusa.isEmpty()) {
            m_context.Mensagem(recusa, QNMessageDlg::mtWarning);
            return;
        }
        // Just a new item is checked for a repeated component. One being edited already belongs to
        // the request and could be found as its own duplicate.
        if (itens->state() == DataSetState::Insert
            && Regras::PossuiComponente(m_context.transaction(), itens->fieldByName(u"ID_ASSISTENCIA").asLargeInt(),
                                        itens->fieldByName(u"CD_EMPRESA").asLargeInt(),
                                        itens->fieldByName(u"CD_COMPONENTE").asString())) {
            m_context.Mensagem(Regras::MensagemComponenteTroca(), QNMessageDlg::mtWarning);
            return;
        }
    } catch (const Exception &erro) {
        m_context.ShowError(erro);
        return;
    }
    // The item is left in insert or edit state here; storing it is up to whoever opened the
    // dialog.
    QDialog::accept();
}

void TFAssistenciaTrocaForm::reject()
{
    try {
        // The row is cancelled before the transaction call, so no pending edit is left when that
        // runs. Unlike in accept, an error is shown but the dialog still closes, so the user
        // cannot be trapped in it.
        m_dados.TitensAssistencia().cancel();
        m_dados.Voltar_Transacao();
    } catch (const Exception &erro) {
        m_context.ShowError(erro);
    }
    QDialog::reject();
}
