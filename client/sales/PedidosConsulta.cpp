/*
 * Runs the order search page: the filter fields are gathered into one value, checked by the rules
 * in PedidosConsultaRegras, turned into SQL with named parameters and opened into the grid. A
 * refused filter stops before the query is touched and moves the focus to the field to correct.
 * The page shares the transaction and the branch context of the order form through IPedidoEdicao
 * and does not load an order itself: it only emits the number of the current row. Whether the
 * query is active is the state that the search, the focus and the return all depend on.
 */
#include "client/sales/PedidosConsulta.h"

#include "client/backoffice/ClientesConsulta.h"
#include "client/sales/PedidosConsultaRegras.h"
#include "client/sales/PedidosEdicao.h"
#include "platform/Exception.h"
#include "platform/data/DataSource.h"
#include "platform/data/FormatFloat.h"
#include "platform/data/QueryDataSet.h"
#include "qn/controls/edits/QNDateEdit.h"
#include "qn/controls/edits/QNNumber.h"
#include "qn/controls/grids/QNcxGridDBTableView.h"
#include "qn/utils/QNNamed.h"

#include <QAction>
#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// The initialisers follow the declaration order in the header: the data source needs the query and
// the F5 action needs edCodCli as its parent, so those members must stay declared first. The page
// keeps a reference to pedido, which must outlive it.
TPedidosConsulta::TPedidosConsulta(const TScreenContext &context, IPedidoEdicao &pedido, QWidget *parent)
    : QWidget(parent)
    , TVDPedidosCliente(named(new QueryDataSet(this), "TVDPedidosCliente"))
    , dsVDPedidosCliente(named(new DataSource(TVDPedidosCliente, this), "dsVDPedidosCliente"))
    , edCodCli(named(new TQNNumber(this), "edCodCli"))
    , bConCli(named(new QPushButton(u"..."_s, this), "bConCli"))
    , actConCli(named(new QAction(u"Consulta"_s, edCodCli), "actConCli"))
    , edPeriodo1(named(new TQNDateEdit(this), "edPeriodo1"))
    , edPeriodo2(named(new TQNDateEdit(this), "edPeriodo2"))
    , chPedidosNaoEnviados(named(new QCheckBox(u"Somente pedidos não enviados"_s, this), "chPedidosNaoEnviados"))
    , bSeleciona(named(new QPushButton(u"Seleciona"_s, this), "bSeleciona"))
    , bRetorna(named(new QPushButton(u"Retorna"_s, this), "bRetorna"))
    , GConsulta(named(new TQNcxGridDBTableView(this), "GConsulta"))
    , m_context(context)
    , m_pedido(pedido)
{
    setObjectName(u"TPedidosConsulta"_s);
    // Sharing the form's transaction lets the search see rows which that transaction has changed
    // but not yet committed.
    TVDPedidosCliente->setTransaction(&pedido.Transacao());
    TVDPedidosCliente->setReadOnly(true);
    edCodCli->setDecimalPlaces(0);
    edCodCli->setDisplayFormat(u"####0"_s);
    edCodCli->setMaxLength(5);
    edCodCli->setZeroEmpty(true);
    bConCli->setToolTip(u"Consulta [F5]"_s);
    // Without focus of its own, the button leaves the cursor in the field being typed in when it
    // is clicked.
    bConCli->setFocusPolicy(Qt::NoFocus);
    actConCli->setShortcut(Qt::Key_F5);
    // Limits F5 to the moments when edCodCli has the focus. This also needs the addAction below,
    // as being the action's parent does not register the shortcut with the widget.
    actConCli->setShortcutContext(Qt::WidgetShortcut);
    edCodCli->addAction(actConCli);
    GConsulta->setDataSource(dsVDPedidosCliente);
    GConsulta->CreateColumns({ { u"PEDIDO"_s, u"Nº pedido"_s, 12 },
                               { u"CODCLI"_s, u"Cliente"_s, 8 },
                               { u"DTPEDIDO"_s, u"Data pedido"_s, 10 },
                               { u"DTSISTEMA"_s, u"Data sistema"_s, 10 },
                               { u"DTEMISSAO"_s, u"Data emissão"_s, 10 },
                               { u"SITUACAO"_s, u"Situação"_s, 11 },
                               { u"CODTNS"_s, u"Transação"_s, 8 },
                               { u"VALOR_NOTA"_s, u"Valor pedido"_s, 12 } });
    GConsulta->configureAsLookup(TQNcxGridDBTableView::LookupColumns::OwnWidths);
    // The grid and the button share one slot, so both pass the same check for an empty result.
    connect(GConsulta, &TQNcxGridDBTableView::recordChosen, this, &TPedidosConsulta::bRetornaClick);
    connect(bConCli, &QPushButton::clicked, this, &TPedidosConsulta::bConCliClick);
    connect(actConCli, &QAction::triggered, this, &TPedidosConsulta::bConCliClick);
    connect(bSeleciona, &QPushButton::clicked, this, &TPedidosConsulta::bSelecionaClick);
    connect(bRetorna, &QPushButton::clicked, this, &TPedidosConsulta::bRetornaClick);

    auto *filtro = new QGridLayout;
    filtro->addWidget(new QLabel(u"Cliente"_s, this), 0, 0);
    filtro->addWidget(edCodCli, 0, 1);
    filtro->addWidget(bConCli, 0, 2);
    filtro->addWidget(new QLabel(u"Período"_s, this), 1, 0);
    filtro->addWidget(edPeriodo1, 1, 1);
    filtro->addWidget(new QLabel(u"a"_s, this), 1, 2);
    filtro->addWidget(edPeriodo2, 1, 3);
    filtro->addWidget(chPedidosNaoEnviados, 2, 1, 1, 3);
    filtro->addWidget(bSeleciona, 0, 5);
    filtro->addWidget(bRetorna, 1, 5);
    // The empty column 4 takes the spare width and keeps the buttons in column 5 at the right
    // edge.
    filtro->setColumnStretch(4, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(filtro);
    layout->addWidget(GConsulta, 1);
}

TPedidosConsulta::~TPedidosConsulta() = default;

void TPedidosConsulta::Localizar()
{
    // A search that found nothing still counts as active, so the focus then goes to an empty grid.
    if (TVDPedidosCliente->isActive())
        GConsulta->setFocus();
    else
        edCodCli->setFocus();
}

void TPedidosConsulta::bConCliClick()
{
    TFClientesConsulta consulta(m_context, this);
    // Cancelling the dialog leaves the typed customer code as it was.
    if (consulta.exec() != QDialog::Accepted)
        return;
    edCodCli->setValue(double(consulta.IdPessoa()));
    edCodCli->setFocus();
}

void TPedidosConsulta::bSelecionaClick()
{
    const PedidosConsultaRegras::TFiltroPedidosConsulta filtro{ qint64(edCodCli->value()), edPeriodo1->date(),
                                                                edPeriodo2->date(), chPedidosNaoEnviados->isChecked() };
    if (const auto recusa = PedidosConsultaRegras::VerificaPedidosConsulta(filtro)) {
        m_context.Mensagem(recusa->mensagem, QNMessageDlg::mtWarning);
        // The rules know no widgets and return an object name, which must match a name given in
        // the constructor. An unmatched name leaves the focus where it is.
        if (auto *campo = findChild<QWidget *>(recusa->campo))
            campo->setFocus();
        return;
    }
    try {
        const TContextoPedidos &contexto = m_pedido.Contexto();
        const PedidosConsultaRegras::TConsultaPedidos consulta
            = PedidosConsultaRegras::ConsultaPedidos(filtro, contexto.codEmp, contexto.codFil, contexto.codReg);
        // Closing first drops the previous rows, so after a failed search no old order is left to
        // return.
        TVDPedidosCliente->close();
        TVDPedidosCliente->setSql(consulta.sql);
        // The SQL names different parameters for each filter, so the map decides which are set.
        // This has to come after setSql, since the names belong to the new text.
        for (auto parametro = consulta.parametros.cbegin(); parametro != consulta.parametros.cend(); ++parametro)
            TVDPedidosCliente->paramByName(parametro.key()).setValue(parametro.value());
        TVDPedidosCliente->open();
        GConsulta->setFocus();
    } catch (const Exception &erro) {
        m_context.ShowError(erro);
    }
}

void TPedidosConsulta::bRetornaClick()
{
    // The button can be pressed before any search or after one without rows, when there is no
    // current record to read.
    if (!TVDPedidosCliente->isActive() || TVDPedidosCliente->isEmpty())
        return;
    emit retornar(TVDPedidosCliente->fieldByName(u"PEDIDO").asLargeInt());
}
