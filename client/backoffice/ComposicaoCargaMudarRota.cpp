/*
 * Lets the user reorder a load's stops in a list in memory and writes the positions to the order
 * rows when applied. The buttons and the grid's ticks call the list functions of
 * ComposicaoCargaRegras, which edit the sequence field of m_pedidos. It starts with a numbered
 * list whose stops can be moved; ordering by hand clears the numbers and gives them again tick by
 * tick. The list belongs to the caller and keeps its edits after Cancelar, while the database is
 * touched in btnAplicarClick alone and not committed there.
 */
#include "client/backoffice/ComposicaoCargaMudarRota.h"

#include "client/backoffice/ComposicaoCargaRegras.h"
#include "client/backoffice/ComposicaoOrdemPosicao.h"
#include "platform/Exception.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/data/MemTable.h"
#include "qn/controls/grids/QNcxGridDBTableView.h"
#include "qn/utils/QNNamed.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace ComposicaoCargaRegras;

namespace {
}

TFComposicaoCargaMudarRota::TFComposicaoCargaMudarRota(const TScreenContext &context, MemTable *pedidos,
                                                       QWidget *parent)
    : QDialog(parent)
    , dsComposicaoCargaPedido(named(new DataSource(pedidos, this), "dsComposicaoCargaPedido"))
    , gPedido(named(new TQNcxGridDBTableView(this), "gPedido"))
    , btnCancelar(named(new QPushButton(u"Cancelar"_s, this), "btnCancelar"))
    , btnMudarRoteiro(named(new QPushButton(u"Mudar Roteiro"_s, this), "btnMudarRoteiro"))
    , btnCima(named(new QPushButton(u"Move para Cima"_s, this), "btnCima"))
    , btnBaixo(named(new QPushButton(u"Mover para Baixo"_s, this), "btnBaixo"))
    , btnOrdenarManualmente(named(new QPushButton(u"Ordenar manualmente"_s, this), "btnOrdenarManualmente"))
    , btnAplicar(named(new QPushButton(u"Aplicar"_s, this), "btnAplicar"))
    , m_context(context)
    , m_pedidos(pedidos)
{
    setObjectName(u"FComposicaoCargaMudarRota"_s);
    setWindowTitle(u"Roteiro dos pedidos"_s);
    // Sorted by position, the row above or below a stop is its neighbour in the route, which
    // TrocarSequencia relies on.
    m_pedidos->sortOn(ComposicaoCargaRegras::CampoSequencia);
    gPedido->setDataSource(dsComposicaoCargaPedido);
    gPedido->setKeyFieldNames(u"ID_COMPOSICAOCARGAPEDIDO"_s);
    // Created before the other columns, so it is column 0, the index hidden below and shown again
    // by btnOrdenarManualmenteClick.
    gPedido->setColumnSelectedRecord(gPedido->CreateColumn());
    gPedido->columnSelectedRecord()->setVisible(false);
    gPedido->CreateColumns({ { ComposicaoCargaRegras::CampoSequencia, u"Sequência"_s, 70 },
                             { u"NR_PEDIDO"_s, u"Pedido"_s, 70 },
                             { u"CIDADE"_s, u"Cidade"_s, 160 },
                             { u"UF"_s, u"UF"_s, 30 },
                             { u"BAIRRO"_s, u"Bairro"_s, 140 },
                             { u"RAZAO_SOCIAL"_s, u"Cliente"_s, 240 } });
    // Sorting by another column would put rows side by side that are not neighbours in the route,
    // and the up and down moves would then be refused.
    gPedido->setSortingEnabled(false);
    gPedido->setColumnHidden(0, true); // the ticks only while ordering by hand

    auto *botoes = new QHBoxLayout;
    for (QPushButton *botao : { btnMudarRoteiro, btnCima, btnBaixo, btnOrdenarManualmente })
        botoes->addWidget(botao);
    botoes->addStretch();
    botoes->addWidget(btnCancelar);
    botoes->addWidget(btnAplicar);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(gPedido, 1);
    layout->addLayout(botoes);
    resize(860, 480);

    connect(btnCancelar, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnCima, &QPushButton::clicked, this, &TFComposicaoCargaMudarRota::MoverParaCima);
    connect(btnBaixo, &QPushButton::clicked, this, &TFComposicaoCargaMudarRota::MoverParaBaixo);
    connect(btnMudarRoteiro, &QPushButton::clicked, this, &TFComposicaoCargaMudarRota::btnMudarRoteiroClick);
    connect(btnOrdenarManualmente, &QPushButton::clicked, this,
            &TFComposicaoCargaMudarRota::btnOrdenarManualmenteClick);
    connect(btnAplicar, &QPushButton::clicked, this, &TFComposicaoCargaMudarRota::btnAplicarClick);
    connect(gPedido, &GridTableView::recordSelected, this, &TFComposicaoCargaMudarRota::marcado);
    connect(gPedido, &GridTableView::recordUnselected, this, &TFComposicaoCargaMudarRota::desmarcado);
}

TFComposicaoCargaMudarRota::~TFComposicaoCargaMudarRota() = default;

// Two rows change, whatever the length of the list.
void TFComposicaoCargaMudarRota::mover(int deslocamento)
{
    if (m_pedidos->isEmpty())
        return;
    try {
        // The answer is not used: at the top or the bottom of the list nothing changes and no
        // message is shown.
        TrocarSequencia(*m_pedidos, ComposicaoCargaRegras::CampoSequencia, deslocamento);
    } catch (const Exception &) {
        // the list is shown as it then stands
    }
}

bool TFComposicaoCargaMudarRota::MudarRoteiro(int nova)
{
    if (m_pedidos->isEmpty())
        return false;
    const Field &atual = m_pedidos->fieldByName(ComposicaoCargaRegras::CampoSequencia);
    // A stop without a position is passed as 0, the value the list functions use for a null. An
    // empty text means the stop was moved; otherwise the text is the reason shown.
    const QString recusa
        = MudarPosicao(*m_pedidos, ComposicaoCargaRegras::CampoSequencia, atual.isNull() ? 0 : atual.asInteger(), nova);
    if (!recusa.isEmpty()) {
        m_context.Mensagem(recusa, QNMessageDlg::mtWarning);
        return false;
    }
    return true;
}

void TFComposicaoCargaMudarRota::btnMudarRoteiroClick()
{
    if (m_pedidos->isEmpty())
        return;
    TFCargasOrdemPosicao posicao(this);
    if (posicao.exec() != QDialog::Accepted)
        return;
    // The answer can be dropped here, since MudarRoteiro has already shown any refusal.
    MudarRoteiro(posicao.posicao());
}

void TFComposicaoCargaMudarRota::btnOrdenarManualmenteClick()
{
    if (m_pedidos->isEmpty())
        return;
    // Old ticks go before the numbers are cleared, so both start from nothing and the first tick
    // becomes position 1.
    gPedido->UnSelectAllRecords();
    m_pedidos->disableControls();
    for (m_pedidos->first(); !m_pedidos->eof(); m_pedidos->next()) {
        m_pedidos->edit();
        m_pedidos->fieldByName(ComposicaoCargaRegras::CampoSequencia).clear();
        m_pedidos->post();
    }
    m_pedidos->first();
    m_pedidos->enableControls();
    gPedido->columnSelectedRecord()->setVisible(true);
    gPedido->setColumnHidden(0, false);
    // These moves need numbered stops, which the list has just lost. Nothing in the dialog enables
    // them again, so ordering by hand lasts until it is closed.
    for (QPushButton *botao : { btnMudarRoteiro, btnCima, btnBaixo })
        botao->setEnabled(false);
}

void TFComposicaoCargaMudarRota::marcado()
{
    // Marcar numbers the list's current row, so the ticked record must be the current one when the
    // signal arrives; the same holds for Desmarcar below.
    Marcar(*m_pedidos, ComposicaoCargaRegras::CampoSequencia);
}

void TFComposicaoCargaMudarRota::desmarcado()
{
    Desmarcar(*m_pedidos, ComposicaoCargaRegras::CampoSequencia);
}

// Stops left without a position follow the numbered ones, so that the load
// keeps 1..n.
void TFComposicaoCargaMudarRota::btnAplicarClick()
{
    try {
        // Fills the gaps before the positions are read. With four stops of which two were ticked,
        // the other two get 3 and 4.
        CompletarSequencia(*m_pedidos, ComposicaoCargaRegras::CampoSequencia);
        // Keys and positions are gathered first and written afterwards, so the walk through the
        // list is over before the database is touched.
        QList<std::pair<double, int>> sequencias;
        m_pedidos->disableControls();
        for (m_pedidos->first(); !m_pedidos->eof(); m_pedidos->next())
            sequencias.append({ m_pedidos->fieldByName(u"ID_COMPOSICAOCARGAPEDIDO").asFloat(),
                                m_pedidos->fieldByName(ComposicaoCargaRegras::CampoSequencia).asInteger() });
        m_pedidos->enableControls();
        GravarSequencias(m_context.transaction(), sequencias);
        // Reached when every position was written, so Accepted tells the caller that the rows
        // changed in the transaction. After an error the dialog stays open with the list as it is.
        accept();
    } catch (const Exception &error) {
        m_pedidos->enableControls();
        m_context.ShowError(error, QNMessageDlg::mtWarning);
    }
}
