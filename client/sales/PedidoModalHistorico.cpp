/*
 * Shows an order's history rows in a read-only grid with one OK button, in a full and a summary
 * form. Both public constructors delegate to the protected one, whose comDescricao flag sets the
 * name, columns, window frame and starting size. The dataset comes from the caller and is neither
 * opened nor filtered here. After the layout is built, the dialog widens to fit its columns and
 * does so again whenever a section changes size.
 */
#include "client/sales/PedidoModalHistorico.h"

#include "client/sales/PedidoModalHistoricoResumo.h"
#include "client/sales/TelasHistorico.h"
#include "platform/data/DataSource.h"
#include "qn/controls/grids/QNcxGridDBTableView.h"
#include "qn/utils/QNNamed.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The width that shows every column of the grid whole: the columns, the row
// header, the frame and a vertical scroll bar.
int larguraDasColunas(const QTableView &grade)
{
    // The size hint is used because the row header may not have been laid out yet; a hidden one
    // takes no room.
    const int linhas = grade.verticalHeader()->isHidden() ? 0 : grade.verticalHeader()->sizeHint().width();
    return grade.horizontalHeader()->length() + linhas + 2 * grade.frameWidth()
        + grade.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &grade);
}

} // namespace

TFPedidoModalHistorico::TFPedidoModalHistorico(DataSet &historico, QWidget *parent)
    : TFPedidoModalHistorico(historico, true, parent)
{
}

TFPedidoModalHistorico::TFPedidoModalHistorico(DataSet &historico, bool comDescricao, QWidget *parent)
    : QDialog(parent)
    , dsHistorico(named(new DataSource(&historico, this), "dsHistorico"))
    , grdHistorico(named(new TQNcxGridDBTableView(this), "grdHistorico"))
    , botoes(named(new QDialogButtonBox(QDialogButtonBox::Ok, this), "botoes"))
{
    setObjectName(comDescricao ? u"FPedidoModalHistorico"_s : u"FPedidoModalHistoricoResumo"_s);
    setWindowTitle(u"Histórico do pedido"_s);
    QList<GridColumn> colunas{ { u"DH_HISTORICO"_s, u"Data"_s, 120 },
                               { u"GRUPO"_s, u"Setor"_s, 120 },
                               { u"SITUACAO"_s, u"Situação"_s, 100 },
                               { u"ESTAGIO"_s, u"Estágio"_s, 100 } };
    // Put in front, so the description is the first column.
    if (comDescricao)
        colunas.prepend({ u"DS_HISTORICO"_s, u"Histórico"_s, 200 });
    TelasHistorico::gradeLeitura(*grdHistorico, dsHistorico, u"ID_HISTORICOPEDIDO"_s, colunas);
    grdHistorico->horizontalHeader()->setFixedHeight(32);
    named(botoes->button(QDialogButtonBox::Ok), "btnOk");
    connect(botoes, &QDialogButtonBox::accepted, this, &QDialog::accept);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(grdHistorico, 1);
    layout->addWidget(botoes);
    if (comDescricao) {
        // With CustomizeWindowHint only the listed parts of the frame are asked for: a title, but
        // no close button.
        setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
        resize(587, 202);
    } else {
        resize(670, 221);
    }
    // As wide as its columns, also once they have been measured on their rows.
    const auto caberColunas = [this, layout] {
        const QMargins margens = layout->contentsMargins();
        // The dialog only grows: if columns and extras need 670 pixels, a width of 587 becomes 670
        // and one of 700 stays. The height is kept.
        resize(qMax(width(), larguraDasColunas(*grdHistorico) + margens.left() + margens.right()), height());
    };
    caberColunas();
    // Connected after the first fit; the dialog as context object ends the connection with it.
    connect(grdHistorico->horizontalHeader(), &QHeaderView::sectionResized, this, caberColunas);
}

TFPedidoModalHistoricoResumo::TFPedidoModalHistoricoResumo(DataSet &historico, QWidget *parent)
    : TFPedidoModalHistorico(historico, false, parent)
{
}
