/*
 * Shows the records of a dataset in a grid and lets the user move through them, change them and
 * tick them through the SELECTED field. The grid reads a DataSetModel through a colouring proxy,
 * so code that receives a grid index must first map it back to the source model. Button and tick
 * actions run through executar, which shows their exceptions and, for actions that store or
 * delete, calls the handler set with setAoGravar. The free functions for ticking work on any
 * dataset with a SELECTED field and are shared with the restore dialog.
 */
#include "client/maintenance/ManutencaoTabelasVis.h"

#include "platform/data/DataSetModel.h"
#include "platform/data/DataSource.h"
#include "platform/ui/ApplicationErrors.h"

#include <QAbstractProxyModel>
#include <QBrush>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

bool linhaSelecionada(const QModelIndex &index)
{
    // The index must already belong to the DataSetModel; with another model the row counts as not
    // selected. The field is searched among the model's columns, so a column list without SELECTED
    // leaves all rows unmarked.
    const auto *modelo = qobject_cast<const DataSetModel *>(index.model());
    if (!modelo)
        return false;
    for (int coluna = 0; coluna < modelo->columnCount(); ++coluna) {
        const Field *campo = modelo->fieldAt(coluna);
        // The value is read through ValueRole because the dialogs replace this field's display
        // text with an empty string.
        if (campo && campo->fieldName().compare(u"SELECTED"_s, Qt::CaseInsensitive) == 0)
            return modelo->data(modelo->index(index.row(), coluna), DataSetModel::ValueRole).toBool();
    }
    return false;
}

} // namespace

QVariant TLinhasSelecionadasModel::data(const QModelIndex &index, int role) const
{
    // The role is tested first, so the column search runs only for the two colour roles and not
    // for each request of the view.
    if ((role == Qt::BackgroundRole || role == Qt::ForegroundRole) && linhaSelecionada(mapToSource(index)))
        return QBrush(role == Qt::BackgroundRole ? QColor(Qt::yellow) : QColor(0, 0, 128));
    return QIdentityProxyModel::data(index, role);
}

bool AlternarSelecao(DataSet &dados)
{
    Field *campo = dados.findField(u"SELECTED");
    if (!campo || !dados.isActive() || dados.isEmpty())
        return false;
    // The record is posted right away, so a tick does not leave the dataset in edit mode.
    const bool selecionado = campo->asBoolean();
    dados.edit();
    campo->setAsBoolean(!selecionado);
    dados.post();
    return true;
}

bool CliqueMarcaSelecao(const QModelIndex &index)
{
    // The grid's index belongs to the outermost proxy. The loop peels off one proxy at a time
    // until the model is no proxy; an invalid index has no model and ends in false.
    QModelIndex origem = index;
    while (const auto *proxy = qobject_cast<const QAbstractProxyModel *>(origem.model()))
        origem = proxy->mapToSource(origem);
    const auto *modelo = qobject_cast<const DataSetModel *>(origem.model());
    const Field *campo = modelo ? modelo->fieldAt(origem.column()) : nullptr;
    // When the cell is user-checkable the delegate already switches the value on a click.
    // Switching it here as well would put it back to what it was.
    return campo && campo->fieldName().compare(u"SELECTED"_s, Qt::CaseInsensitive) == 0
        && !(modelo->flags(origem) & Qt::ItemIsUserCheckable);
}

void SelecionarTodos(DataSet &dados, bool selecionado)
{
    Field *campo = dados.findField(u"SELECTED");
    if (!campo || !dados.isActive())
        return;
    // The loop below ends past the last record, so the position is remembered before it starts.
    const Bookmark marca = dados.bookmark();
    dados.disableControls();
    for (dados.first(); !dados.eof(); dados.next()) {
        // Records that already have the wanted value are not posted: with 5 records of which 2 are
        // ticked, selecting all posts 3.
        if (campo->asBoolean() != selecionado) {
            dados.edit();
            campo->setAsBoolean(selecionado);
            dados.post();
        }
    }
    // A null bookmark, or one that is no longer valid, is not followed, and the position stays
    // where the loop ended.
    if (!marca.isNull() && dados.bookmarkValid(marca))
        dados.gotoBookmark(marca);
    dados.enableControls();
}

// The dataset is held by reference and must outlive the dialog. The initializers use the parameter
// and not m_dados, which is declared after these members and is not bound yet when they are built.
TFManutencaoTabelasVis::TFManutencaoTabelasVis(DataSet &dados, QWidget *parent)
    : QDialog(parent)
    , dsDados(new DataSource(&dados, this))
    , modelo(new DataSetModel(dsDados, this))
    , grdDados(new QTableView(this))
    , btnOK(new QPushButton(u"OK"_s, this))
    , btnCancela(new QPushButton(u"Cancela"_s, this))
    , btnTodos(new QPushButton(u"Todos"_s, this))
    , btnNenhum(new QPushButton(u"Nenhum"_s, this))
    , m_dados(dados)
{
    setObjectName(u"FManutencaoTabelasVis"_s);
    setWindowTitle(u"Visualizando Tabela:"_s);
    resize(900, 560);
    // The selection shows as its check box alone.
    if (Field *selecionado = dados.findField(u"SELECTED"))
        selecionado->setOnGetText([](const Field &, bool) { return QString(); });
    dsDados->setObjectName(u"dsDados"_s);
    dsDados->setAutoEdit(false);

    auto *selecao = new TLinhasSelecionadasModel(this);
    selecao->setSourceModel(modelo);
    grdDados->setObjectName(u"grdDados"_s);
    grdDados->setModel(selecao);
    // This keeps cell editors closed, but a click on a checkable cell still reaches the delegate;
    // hence the flag test in CliqueMarcaSelecao.
    grdDados->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdDados->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdDados->setSelectionMode(QAbstractItemView::SingleSelection);
    grdDados->setWordWrap(true);
    grdDados->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    grdDados->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    grdDados->horizontalHeader()->setDefaultSectionSize(110);
    // Must follow setModel, which gives the view a new selection model; one fetched earlier would
    // no longer be the grid's.
    modelo->linkSelectionModel(grdDados->selectionModel());
    grdDados->installEventFilter(this);
    // A click on a row's tick box ticks it, as Space does.
    connect(grdDados, &QTableView::clicked, this, [this](const QModelIndex &index) {
        // Ticks pass false to executar: they are posted to the dataset but do not run the
        // setAoGravar handler.
        if (CliqueMarcaSelecao(index))
            executar([this] { AlternarSelecao(m_dados); }, false);
    });

    // Of the buttons below only btnExcluir and btnGravar pass true, because they complete a
    // change. Inserting and editing merely open a record, which btnGravar stores later.
    auto *navegacao = new QHBoxLayout;
    navegacao->addWidget(botao(u"btnPrimeiro"_s, u"|<"_s, [this] { m_dados.first(); }));
    navegacao->addWidget(botao(u"btnAnterior10"_s, u"<<"_s, [this] { m_dados.moveBy(-10); }));
    navegacao->addWidget(botao(u"btnAnterior"_s, u"<"_s, [this] { m_dados.prior(); }));
    navegacao->addWidget(botao(u"btnProximo"_s, u">"_s, [this] { m_dados.next(); }));
    navegacao->addWidget(botao(u"btnProximo10"_s, u">>"_s, [this] { m_dados.moveBy(10); }));
    navegacao->addWidget(botao(u"btnUltimo"_s, u">|"_s, [this] { m_dados.last(); }));
    navegacao->addSpacing(16);
    navegacao->addWidget(botao(u"btnIncluir"_s, u"+"_s, [this] { m_dados.insert(); }));
    navegacao->addWidget(botao(
        u"btnExcluir"_s, u"-"_s, [this] { m_dados.deleteRecord(); }, true));
    navegacao->addWidget(botao(u"btnAlterar"_s, u"Alterar"_s, [this] { m_dados.edit(); }));
    navegacao->addWidget(botao(
        u"btnGravar"_s, u"Gravar"_s, [this] { m_dados.post(); }, true));
    navegacao->addWidget(botao(u"btnCancelar"_s, u"Cancelar"_s, [this] { m_dados.cancel(); }));
    navegacao->addWidget(botao(u"btnAtualizar"_s, u"Atualizar"_s, [this] { m_dados.refresh(); }));
    navegacao->addWidget(botao(u"btnMarcar"_s, u"Marcar"_s, [this] { m_marca = m_dados.bookmark(); }));
    // Does nothing until btnMarcar has stored a position.
    navegacao->addWidget(botao(u"btnVoltarMarca"_s, u"Voltar à marca"_s, [this] {
        if (!m_marca.isNull())
            m_dados.gotoBookmark(m_marca);
    }));
    navegacao->addStretch();

    btnOK->setObjectName(u"btnOK"_s);
    btnCancela->setObjectName(u"btnCancela"_s);
    btnTodos->setObjectName(u"btnTodos"_s);
    btnNenhum->setObjectName(u"btnNenhum"_s);
    btnTodos->hide();
    btnNenhum->hide();
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancela, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnTodos, &QPushButton::clicked, this,
            [this] { executar([this] { SelecionarTodos(m_dados, true); }, false); });
    connect(btnNenhum, &QPushButton::clicked, this,
            [this] { executar([this] { SelecionarTodos(m_dados, false); }, false); });

    auto *botoes = new QHBoxLayout;
    botoes->addWidget(btnTodos);
    botoes->addWidget(btnNenhum);
    botoes->addStretch();
    botoes->addWidget(btnOK);
    botoes->addWidget(btnCancela);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(navegacao);
    layout->addWidget(grdDados, 1);
    layout->addLayout(botoes);
}

void TFManutencaoTabelasVis::MostrarBotoesSelecao(bool mostrar)
{
    btnTodos->setVisible(mostrar);
    btnNenhum->setVisible(mostrar);
}

bool TFManutencaoTabelasVis::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == grdDados && event->type() == QEvent::KeyPress) {
        auto *tecla = static_cast<QKeyEvent *>(event);
        // Space counts only without modifiers; Shift or Ctrl with Space goes on to the grid.
        if (tecla->key() == Qt::Key_Space && tecla->modifiers() == Qt::NoModifier) {
            executar([this] { AlternarSelecao(m_dados); }, false);
            return true;
        }
        if (tecla->key() == Qt::Key_Return || tecla->key() == Qt::Key_Enter) {
            // Enter moves to the next column.
            const QModelIndex atual = grdDados->currentIndex();
            // With 5 columns, Enter moves from column 3 to column 4 and stays there, since 4 + 1
            // is not below 5.
            if (atual.isValid() && atual.column() + 1 < grdDados->model()->columnCount())
                grdDados->setCurrentIndex(atual.siblingAtColumn(atual.column() + 1));
            // Consumed in the last column too, otherwise Enter could reach the dialog and press
            // its default button.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

QToolButton *TFManutencaoTabelasVis::botao(const QString &nome, const QString &texto, std::function<void()> acao,
                                           bool grava)
{
    auto *botao = new QToolButton(this);
    botao->setObjectName(nome);
    botao->setText(texto);
    // The action is moved into the connection, so it lives as long as the button does and not just
    // for this call.
    connect(botao, &QToolButton::clicked, this, [this, acao = std::move(acao), grava] { executar(acao, grava); });
    return botao;
}

void TFManutencaoTabelasVis::executar(const std::function<void()> &acao, bool grava)
{
    // Exceptions are caught here because they must not pass through Qt's signal delivery. The
    // handler runs inside the same try: it is skipped when the action fails, and its own error is
    // shown the same way.
    try {
        acao();
        if (grava && m_aoGravar)
            m_aoGravar();
    } catch (const Exception &erro) {
        ApplicationErrors::show(erro);
    }
}
