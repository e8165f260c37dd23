/*
 * Lists the tables found in a backup folder, lets the user tick them and view their contents, and
 * starts the restore of the list. TLista holds one record per table and feeds the grid through a
 * DataSetModel and the colouring proxy; its SELECTED and IMAGEINDEX fields carry the tick and the
 * restored state. The restore itself is done by m_restauracao, which asks and reports through
 * callbacks that the dialog fills with defaults. The methods behind the buttons and keys catch
 * exceptions themselves, since they run as Qt slots or inside an event filter.
 */
#include "client/maintenance/RestaurarCopia.h"

#include "client/maintenance/ManutencaoTabelasVis.h"
#include "client/maintenance/Perguntas.h"
#include "platform/data/DataSetModel.h"
#include "platform/data/DataSource.h"
#include "platform/data/MemTable.h"
#include "platform/ui/ApplicationErrors.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Cursor of the restore: hourglass while it lives.
class Ampulheta
{
public:
    // Qt keeps override cursors on a stack, so each set needs its own restore. Leaving it to the
    // destructor keeps the pair intact when an exception is thrown.
    Ampulheta() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~Ampulheta() { QApplication::restoreOverrideCursor(); }
};

} // namespace

TFRestaurarCopia::TFRestaurarCopia(FbAttachment &conexao, const QDir &pasta, const QVariant &codigoEmpresa,
                                   QWidget *parent)
    : QDialog(parent)
    , TLista(new MemTable(this))
    , dsLista(new DataSource(TLista, this))
    , modelo(new DataSetModel(dsLista, this))
    , grdLista(new QTableView(this))
    , btnVisualizar(new QPushButton(u"Visualizar"_s, this))
    , btnRestaurar(new QPushButton(u"Restaurar"_s, this))
    , btnTodas(new QPushButton(u"Todas"_s, this))
    , btnNenhuma(new QPushButton(u"Nenhuma"_s, this))
    , btnSair(new QPushButton(u"Sair"_s, this))
    , m_restauracao(conexao, pasta, {})
    , m_codigoEmpresa(codigoEmpresa)
{
    setObjectName(u"FRestaurarCopia"_s);
    setWindowTitle(u"Restaurar Cópia de Segurança"_s);
    resize(560, 420);
    // Installs the defaults at once, so the dialog works even when its creator never calls
    // setServicos.
    setServicos({});
    TLista->setObjectName(u"TLista"_s);
    dsLista->setAutoEdit(false);
    {
        // The inner block limits the hourglass to building the list. An exception here is not
        // caught and leaves the constructor.
        Ampulheta ampulheta;
        RestaurarCopiaRegras::CriarLista(*TLista);
        RestaurarCopiaRegras::MontarLista(*TLista, m_restauracao.transacao(), pasta);
    }
    TLista->fieldByName(u"SELECTED").setOnGetText([](const Field &, bool) { return QString(); });
    // Only the value 0 shows a text; others, such as the -1 written by selecionarTodas, leave the
    // cell blank.
    TLista->fieldByName(u"IMAGEINDEX").setOnGetText([](const Field &campo, bool) {
        return campo.asInteger() == 0 ? u"Restaurada"_s : QString();
    });
    // SELECTED has to stay in this list: the row colouring and the click test look for it among
    // the model's columns.
    modelo->setColumns({ { u"SELECTED"_s, u" "_s, 24, true },
                         { u"IMAGEINDEX"_s, u"SITUAÇÃO"_s, 80, true },
                         { u"PADRAO"_s, u"PADRÃO"_s, 60, true },
                         { u"NOMEFANTASIA"_s, u"NOME TABELA"_s, 240, true },
                         { u"DATAORIGEM"_s, u"DATA CÓPIA"_s, 150, true } });
    auto *selecao = new TLinhasSelecionadasModel(this);
    selecao->setSourceModel(modelo);
    grdLista->setObjectName(u"grdLista"_s);
    grdLista->setModel(selecao);
    grdLista->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdLista->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdLista->setSelectionMode(QAbstractItemView::SingleSelection);
    grdLista->verticalHeader()->hide();
    grdLista->horizontalHeader()->setStretchLastSection(true);
    // The selection model exists only after setModel and belongs to the proxy, so the link is made
    // here and not when modelo is created.
    modelo->linkSelectionModel(grdLista->selectionModel());
    // Column widths need the model in place. The last column takes the remaining room instead of
    // its 150, because the header stretches its last section.
    for (int coluna = 0; coluna < modelo->columns().size(); ++coluna)
        grdLista->setColumnWidth(coluna, modelo->columns().at(coluna).width);
    grdLista->installEventFilter(this);
    connect(grdLista, &QTableView::doubleClicked, this, &TFRestaurarCopia::Visualizar);
    connect(grdLista, &QTableView::clicked, this, [this](const QModelIndex &index) {
        // Clicks outside the tick column only move the current row.
        if (!CliqueMarcaSelecao(index))
            return;
        try {
            AlternarSelecao(*TLista);
        } catch (const Exception &erro) {
            ApplicationErrors::show(erro);
        }
    });

    const QList<std::pair<QPushButton *, QString>> botoes = {
        { btnVisualizar, u"btnVisualizar"_s }, { btnRestaurar, u"btnRestaurar"_s }, { btnTodas, u"btnTodas"_s },
        { btnNenhuma, u"btnNenhuma"_s },       { btnSair, u"btnSair"_s },
    };
    auto *linha = new QHBoxLayout;
    for (const auto &[botao, nome] : botoes) {
        botao->setObjectName(nome);
        // The stretch before btnSair pushes it to the right edge, away from the other four
        // buttons.
        if (botao == btnSair)
            linha->addStretch();
        linha->addWidget(botao);
    }
    connect(btnVisualizar, &QPushButton::clicked, this, &TFRestaurarCopia::Visualizar);
    connect(btnRestaurar, &QPushButton::clicked, this, &TFRestaurarCopia::Restaurar);
    connect(btnTodas, &QPushButton::clicked, this, &TFRestaurarCopia::Todas);
    connect(btnNenhuma, &QPushButton::clicked, this, &TFRestaurarCopia::Nenhuma);
    connect(btnSair, &QPushButton::clicked, this, &QDialog::accept);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(grdLista, 1);
    layout->addLayout(linha);
}

TFRestaurarCopia::~TFRestaurarCopia() = default;

// Callbacks already given are kept and only empty ones are filled. The default row chooser
// captures the dialog, so the returned set must not be used after the dialog is gone.
TServicosRestauracao TFRestaurarCopia::ServicosPadrao(TServicosRestauracao servicos)
{
    if (!servicos.Confirmar)
        servicos.Confirmar = Perguntas::ConfirmarNao;
    if (!servicos.Mensagem)
        servicos.Mensagem = Perguntas::Aviso;
    if (!servicos.EscolherLinhas)
        servicos.EscolherLinhas = [this](MemTable &copia, const QString &titulo) {
            // The chooser runs modally on the caller's table, so the ticks made in it are in that
            // table when exec returns. Only OK gives true; closing the window counts as a cancel.
            TFManutencaoTabelasVis visualizador(copia, this);
            visualizador.setWindowTitle(titulo);
            visualizador.MostrarBotoesSelecao(true);
            return visualizador.exec() == QDialog::Accepted;
        };
    if (!servicos.ProcessarEventos)
        servicos.ProcessarEventos = [] { QCoreApplication::processEvents(); };
    return servicos;
}

void TFRestaurarCopia::setServicos(TServicosRestauracao servicos)
{
    // The whole set is replaced: a callback left empty goes back to its default and not to the one
    // set before.
    m_restauracao.setServicos(ServicosPadrao(std::move(servicos)));
}

void TFRestaurarCopia::Visualizar()
{
    try {
        // With no record there is no table name to look up.
        if (TLista->isEmpty())
            return;
        // Declared before the viewer, which keeps a reference to it, so that it is destroyed after
        // the viewer.
        MemTable copia;
        // A false result ends the method without a message; errors raised as exceptions are shown
        // below.
        if (!RestaurarCopiaRegras::RetornaTabelaOrigem(copia, m_restauracao.pasta(),
                                                       TLista->fieldByName(u"NOMETABELA").asString()))
            return;
        RestaurarCopiaRegras::RotularColunas(copia, m_restauracao.transacao());
        TFManutencaoTabelasVis visualizador(copia, this);
        visualizador.setWindowTitle(u"Visualizando Tabela: "_s + TLista->fieldByName(u"NOMEFANTASIA").asString());
        visualizador.exec();
    } catch (const Exception &erro) {
        ApplicationErrors::show(erro);
    }
}

void TFRestaurarCopia::Restaurar()
{
    try {
        // The restore can process events while it runs, so the grid is disabled to keep its clicks
        // and keys from changing the list meanwhile.
        grdLista->setEnabled(false);
        m_restauracao.Restaurar(*TLista, m_codigoEmpresa);
    } catch (const Exception &erro) {
        ApplicationErrors::show(erro);
    }
    // Placed after the try block, so the grid works again after a failed restore too.
    grdLista->setEnabled(true);
}

void TFRestaurarCopia::Todas()
{
    selecionarTodas(true);
}

void TFRestaurarCopia::Nenhuma()
{
    selecionarTodas(false);
}

void TFRestaurarCopia::selecionarTodas(bool selecionar)
{
    try {
        TLista->disableControls();
        for (TLista->first(); !TLista->eof(); TLista->next()) {
            TLista->edit();
            // Selecting or clearing all also wipes the "Restaurada" mark of each row, whereas a
            // single tick through AlternarSelecao leaves it. Unlike SelecionarTodos, this loop
            // posts every record, even an unchanged one, and ends on the first.
            TLista->fieldByName(u"IMAGEINDEX").setAsInteger(-1);
            TLista->fieldByName(u"SELECTED").setAsBoolean(selecionar);
            TLista->post();
        }
        TLista->first();
        TLista->enableControls();
    } catch (const Exception &erro) {
        // Repeated here because an exception in the loop skips the call above, and the grid would
        // stay cut off from the list.
        TLista->enableControls();
        ApplicationErrors::show(erro);
    }
}

bool TFRestaurarCopia::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == grdLista && event->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent *>(event)->key();
        // Modifiers are not looked at, so Shift or Ctrl with Space ticks the row as well.
        if (tecla == Qt::Key_Space) {
            try {
                AlternarSelecao(*TLista);
            } catch (const Exception &erro) {
                ApplicationErrors::show(erro);
            }
            return true;
        }
        if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
            Visualizar();
            // Consumed so that Enter opens the table without also pressing the dialog's default
            // button.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
