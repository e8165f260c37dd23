/*
 * Modal dialog that lists the orders still free for a load in a chosen period and lets the user
 * tick them in delivery order. A search reads the orders through a query and copies them into a
 * memory table, which the grid shows and which takes the positions. Each tick or untick rewrites
 * those positions and then recomputes the remaining and selected totals. The position field is the
 * shared state: a row counts as chosen when it holds one. OK turns the chosen rows into a list
 * sorted by position and accepts the dialog; the handlers here write nothing to the database.
 */
#include "client/backoffice/ComposicaoCargaSelecionarPedido.h"

#include "client/backoffice/RelatoriosRegras.h"
#include "platform/Exception.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/data/FormatFloat.h"
#include "platform/data/MemTable.h"
#include "platform/data/QueryDataSet.h"
#include "qn/controls/edits/QNDateEdit.h"
#include "qn/controls/edits/QNNumber.h"
#include "qn/controls/grids/QNcxGridDBTableView.h"
#include "qn/utils/QNNamed.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;
using namespace ComposicaoCargaRegras;

namespace {

// The order of these names matters: the sums, the title row and the two arrays of edits are all
// matched by index 0 to 3, and the money format is chosen by index 3. A field moved here has to
// move in those places too.
const QStringList kValores = { u"QUANTIDADE"_s, u"PESO_BRUTO"_s, u"CUBICO_TOTAL"_s, u"TOTAL_PRODUTOS"_s };
// Pieces, weight and volume: the decimals they have, four at most.
const QString FormatoTotais = u"########0.####"_s;

} // namespace

TFComposicaoCargaSelecionarPedido::TFComposicaoCargaSelecionarPedido(const TScreenContext &context, qint64 idEmpresa,
                                                                     QWidget *parent)
    : QDialog(parent)
    , TPedido(named(new QueryDataSet(this), "TPedido"))
    , TPedidoMem(named(new MemTable(this), "TPedidoMem"))
    , dsPedidos(named(new DataSource(TPedidoMem, this), "dsPedidos"))
    , edPeriodo1(named(new TQNDateEdit(this), "edPeriodo1"))
    , edPeriodo2(named(new TQNDateEdit(this), "edPeriodo2"))
    , BSelecionar(named(new QPushButton(u"Selecionar"_s, this), "BSelecionar"))
    , gPedido(named(new TQNcxGridDBTableView(this), "gPedido"))
    , edNumPecasRest(named(new TQNNumber(this), "edNumPecasRest"))
    , edNumPecasSel(named(new TQNNumber(this), "edNumPecasSel"))
    , edPesoRest(named(new TQNNumber(this), "edPesoRest"))
    , edPesoSel(named(new TQNNumber(this), "edPesoSel"))
    , edCubicoRest(named(new TQNNumber(this), "edCubicoRest"))
    , edCubicoSel(named(new TQNNumber(this), "edCubicoSel"))
    , edTotalProdRest(named(new TQNNumber(this), "edTotalProdRest"))
    , edTotalProdSel(named(new TQNNumber(this), "edTotalProdSel"))
    , bOK(named(new QPushButton(u"OK"_s, this), "bOK"))
    , bCancela(named(new QPushButton(u"Cancela"_s, this), "bCancela"))
    , m_context(context)
    , m_idEmpresa(idEmpresa)
{
    setObjectName(u"FComposicaoCargaSelecionarPedido"_s);
    setWindowTitle(u"Selecionar pedidos"_s);
    // The query reads in the context's transaction and is never edited; positions are written to
    // TPedidoMem instead.
    TPedido->setTransaction(&context.transaction());
    TPedido->setReadOnly(true);
    TPedido->setSql(SqlPedidosDisponiveis());
    montarTela();
    connect(BSelecionar, &QPushButton::clicked, this, &TFComposicaoCargaSelecionarPedido::BSelecionarClick);
    connect(bOK, &QPushButton::clicked, this, &TFComposicaoCargaSelecionarPedido::bOKClick);
    connect(bCancela, &QPushButton::clicked, this, &QDialog::reject);
    // The grid's tick signals are what keeps the positions and the totals in step with the
    // selection.
    connect(gPedido, &GridTableView::recordSelected, this, &TFComposicaoCargaSelecionarPedido::marcado);
    connect(gPedido, &GridTableView::recordUnselected, this, &TFComposicaoCargaSelecionarPedido::desmarcado);
}

TFComposicaoCargaSelecionarPedido::~TFComposicaoCargaSelecionarPedido() = default;

void TFComposicaoCargaSelecionarPedido::montarTela()
{
    gPedido->setDataSource(dsPedidos);
    gPedido->setKeyFieldNames(u"ID_PEDIDO"_s);
    // Created before the data columns, so the tick box has a column of its own that is not bound
    // to a field.
    gPedido->setColumnSelectedRecord(gPedido->CreateColumn());
    gPedido->CreateColumns({ { u"NR_PEDIDO"_s, u"Pedido"_s, 60 },
                             { ComposicaoCargaRegras::CampoSequencia, u"Seq."_s, 40 },
                             { u"SITUACAO"_s, u"Situação"_s, 90 },
                             { u"DS_CIDADE"_s, u"Cidade"_s, 120 },
                             { u"PESO_BRUTO"_s, u"Peso bruto"_s, 70 },
                             { u"QUANTIDADE"_s, u"Quantidade"_s, 70 },
                             { u"CUBICO_TOTAL"_s, u"Cúbico"_s, 70 },
                             { u"TOTAL_PRODUTOS"_s, u"Total produtos"_s, 90 },
                             { u"ID_PESSOA"_s, u"Id pessoa"_s, 60 },
                             { u"RAZAO_SOCIAL"_s, u"Cliente"_s, 200 },
                             { u"DT_PEDIDO"_s, u"Dt pedido"_s, 80 },
                             { u"DT_EMISSAO"_s, u"Dt emissão"_s, 80 },
                             { u"SIGLA"_s, u"UF"_s, 30 } });
    // Rows stay in the order they were loaded; the delivery order is read from the Seq. column,
    // not from a row's place in the grid.
    gPedido->setSortingEnabled(false);
    gPedido->setOnCustomDrawCell([](const Field &field, const QVariant &value, TQNcxGridDBTableView::TCellColors &c) {
        if (field.fieldName().compare(u"SITUACAO", Qt::CaseInsensitive) != 0)
            return;
        // Background first, then font colour. Being static, the table is built once, at the first
        // cell painted, and not for each cell.
        static const QHash<QString, std::pair<QColor, QColor>> cores
            = { { u"RECEBIDO"_s, { Qt::white, QColor(0, 0, 128) } },
                { u"BLOQUEADO"_s, { QColor(255, 100, 100), Qt::white } },
                { u"A PROGRAMAR"_s, { QColor(146, 202, 26), QColor(0, 0, 128) } },
                { u"PROGRAMADO"_s, { QColor(200, 225, 255), QColor(0, 0, 128) } },
                { u"CANCELADO"_s, { QColor(244, 222, 221), QColor(0, 0, 128) } },
                { u"FATURADO"_s, { QColor(8, 103, 214), Qt::white } } };
        // The field name is compared without regard to case, but the status text must match
        // exactly. A status not in the table, or an empty one, keeps the grid's own colours.
        const auto cor = cores.constFind(value.toString());
        if (cor != cores.cend()) {
            c.brush = cor->first;
            c.fontColor = cor->second;
        }
    });

    auto *topo = new QHBoxLayout;
    topo->addWidget(new QLabel(u"Período:"_s, this));
    topo->addWidget(edPeriodo1);
    topo->addWidget(new QLabel(u"a"_s, this));
    topo->addWidget(edPeriodo2);
    topo->addWidget(BSelecionar);
    topo->addStretch();

    auto *totais = new QGridLayout;
    const QStringList titulos = { u"Nº Peças"_s, u"Peso KG"_s, u"Cúbico(m3)"_s, u"Total Produtos"_s };
    TQNNumber *const restantes[] = { edNumPecasRest, edPesoRest, edCubicoRest, edTotalProdRest };
    TQNNumber *const selecionados[] = { edNumPecasSel, edPesoSel, edCubicoSel, edTotalProdSel };
    totais->addWidget(new QLabel(u"Restante"_s, this), 1, 0);
    totais->addWidget(new QLabel(u"Selecionados"_s, this), 2, 0);
    for (int i = 0; i < 4; ++i) {
        totais->addWidget(new QLabel(titulos[i], this), 0, i + 1);
        // Row 1 takes the remaining edit and row 2 the selected one, under the same title; with i
        // = 1 that is edPesoRest above edPesoSel, both in column 2 because column 0 holds the row
        // labels.
        for (auto [edit, linha, cor] : { std::tuple{ restantes[i], 1, QColor(255, 255, 192) },
                                         std::tuple{ selecionados[i], 2, QColor(192, 255, 255) } }) {
            edit->setDisplayFormat(i == 3 ? MoneyFormat : FormatoTotais);
            edit->setReadOnly(true);
            edit->setButtonVisible(false);
            QPalette paleta = edit->palette();
            paleta.setColor(QPalette::Base, cor);
            edit->setPalette(paleta);
            edit->setValue(0);
            totais->addWidget(edit, linha, i + 1);
        }
    }
    bOK->setDefault(true);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(bCancela);
    botoes->addWidget(bOK);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(topo);
    layout->addWidget(gPedido, 1);
    layout->addLayout(totais);
    layout->addLayout(botoes);
    resize(1000, 560);
}

void TFComposicaoCargaSelecionarPedido::BSelecionarClick()
{
    const QDate inicio = edPeriodo1->date(), fim = edPeriodo2->date();
    // An empty text means the period is accepted. Otherwise the text is shown and the focus goes
    // to the date to correct: the start when it is missing or later than a valid end, as with
    // 10/05 to 01/05, and the end in the other cases. The list already loaded stays as it was.
    if (const QString recusa
        = RelatoriosRegras::VerificarPeriodo(inicio, fim, u"Informe o período para executar a pesquisa."_s);
        !recusa.isEmpty()) {
        m_context.Mensagem(recusa, QNMessageDlg::mtWarning);
        (!inicio.isValid() || (fim.isValid() && inicio > fim) ? edPeriodo1 : edPeriodo2)->setFocus();
        return;
    }
    try {
        // Ticks belong to the rows about to be replaced, so they are dropped while those rows are
        // still there. OK checks the grid's selection count but builds its list from the
        // positions, so both must start afresh together.
        gPedido->UnSelectAllRecords();
        TPedido->close();
        TPedido->paramByName(u"PID_EMPRESA").setValue(m_idEmpresa);
        TPedido->paramByName(u"PPERIODO1").setValue(edPeriodo1->date());
        TPedido->paramByName(u"PPERIODO2").setValue(edPeriodo2->date());
        TPedido->open();
        TPedidoMem->disableControls();
        if (TPedidoMem->isActive())
            TPedidoMem->emptyTable();
        // The rows are copied so that the query can be closed at once and the positions can be
        // edited without touching the database.
        TPedidoMem->loadFromDataSet(*TPedido);
        TPedido->close();
        TPedidoMem->enableControls();
        atualizarTotais();
        if (gPedido->isEnabled())
            gPedido->setFocus();
    } catch (const Exception &error) {
        TPedidoMem->enableControls();
        m_context.ShowError(error, QNMessageDlg::mtWarning);
    }
}

void TFComposicaoCargaSelecionarPedido::marcado()
{
    // No key is passed, so the ticked row has to be the current record of TPedidoMem. With three
    // orders ticked, the next one gets position 4.
    Marcar(*TPedidoMem, ComposicaoCargaRegras::CampoSequencia);
    atualizarTotais();
}

void TFComposicaoCargaSelecionarPedido::desmarcado()
{
    // Also acts on the current record. Unticking position 2 of 1, 2, 3 empties it and turns 3 into
    // 2. The totals come afterwards because they are split by the positions.
    Desmarcar(*TPedidoMem, ComposicaoCargaRegras::CampoSequencia);
    atualizarTotais();
}

// Ticked rows hold a position: they are the selected ones, the rest remains.
void TFComposicaoCargaSelecionarPedido::atualizarTotais()
{
    double restante[4] = {};
    double selecionado[4] = {};
    if (TPedidoMem->isActive()) {
        // The scan below moves the cursor of the table the grid is bound to, so the place is kept
        // and restored; otherwise the user's current row would be lost after each tick.
        const Bookmark atual = TPedidoMem->bookmark();
        TPedidoMem->disableControls();
        for (TPedidoMem->first(); !TPedidoMem->eof(); TPedidoMem->next()) {
            // The position alone decides which array the row adds to. With quantities 10, 5 and 20
            // and only the second row ticked, the remaining sum is 30 and the selected sum is 5.
            double *alvo
                = TPedidoMem->fieldByName(ComposicaoCargaRegras::CampoSequencia).isNull() ? restante : selecionado;
            for (int i = 0; i < 4; ++i)
                alvo[i] += TPedidoMem->fieldByName(kValores[i]).asFloat();
        }
        if (!atual.isNull())
            TPedidoMem->gotoBookmark(atual);
        TPedidoMem->enableControls();
    }
    TQNNumber *const rest[] = { edNumPecasRest, edPesoRest, edCubicoRest, edTotalProdRest };
    TQNNumber *const sel[] = { edNumPecasSel, edPesoSel, edCubicoSel, edTotalProdSel };
    for (int i = 0; i < 4; ++i) {
        // Also reached when the table is not active, in which case all the sums are 0.
        rest[i]->setValue(restante[i]);
        sel[i]->setValue(selecionado[i]);
    }
}

void TFComposicaoCargaSelecionarPedido::bOKClick()
{
    // The dialog stays open, so the user can still tick an order or cancel.
    if (gPedido->GetSelectedCount() == 0) {
        m_context.Mensagem(u"Não foi selecionado nenhum pedido."_s, QNMessageDlg::mtWarning);
        return;
    }
    // The position is kept beside each order only for sorting; it is dropped when the result is
    // filled, where the place in the list stands for it.
    QList<std::pair<int, TPedidoSelecionado>> lista;
    TPedidoMem->disableControls();
    for (TPedidoMem->first(); !TPedidoMem->eof(); TPedidoMem->next()) {
        const Field &sequencia = TPedidoMem->fieldByName(ComposicaoCargaRegras::CampoSequencia);
        if (sequencia.isNull())
            continue;
        // Takes the values as variants, not as the doubles used for the totals, so they are handed
        // on without that conversion.
        const auto valor = [this](int i) { return TPedidoMem->fieldByName(kValores[i]).value(); };
        lista.append(
            { sequencia.asInteger(),
              { TPedidoMem->fieldByName(u"ID_PEDIDO").asLargeInt(), { valor(0), valor(1), valor(2), valor(3) } } });
    }
    TPedidoMem->enableControls();
    // The scan yields rows in table order, which need not be the ticking order: if the first row
    // holds position 2 and the second holds 1, the second order comes first in the result.
    std::sort(lista.begin(), lista.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    // The result must be complete before accept() closes the dialog, and it is cleared first so
    // that an earlier OK on the same dialog leaves nothing behind.
    m_selecionados.clear();
    for (const auto &item : lista)
        m_selecionados.append(item.second);
    accept();
}
