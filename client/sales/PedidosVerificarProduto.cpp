/*
 * Checks one order for lines returned by the verification query and, when there are some, lists
 * them in a dialog under a large bold warning. Verificar is the way in: it probes with a bare
 * statement, builds the window only when that finds a row, then has Abrir fill the dataset that
 * feeds the grid. Both reads use the same SQL, the same transaction and the same four key values
 * from the order's current row.
 */
#include "client/sales/PedidosVerificarProduto.h"

#include "client/sales/PedidosEdicao.h"
#include "client/sales/PedidosVerificarProdutoRegras.h"
#include "platform/data/DataSource.h"
#include "platform/data/FbStatement.h"
#include "platform/data/QueryDataSet.h"
#include "qn/controls/grids/QNcxGridDBTableView.h"
#include "qn/utils/QNNamed.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TFPedidosVerificarProduto::TFPedidosVerificarProduto(const TScreenContext &context, IPedidoEdicao &pedido,
                                                     QWidget *parent)
    : QDialog(parent)
    , TVerifica_Produtos(named(new QueryDataSet(this), "TVerifica_Produtos"))
    , dsVerifica_produtos(named(new DataSource(TVerifica_Produtos, this), "dsVerifica_produtos"))
    , LAlerta(named(new QLabel(this), "LAlerta"))
    , GVerifica(named(new TQNcxGridDBTableView(this), "GVerifica"))
    , botoes(named(new QDialogButtonBox(QDialogButtonBox::Ok, this), "botoes"))
{
    setObjectName(u"FPedidosVerificarProduto"_s);
    setWindowTitle(u"Verificar Produtos"_s);
    named(botoes->button(QDialogButtonBox::Ok), "bOk")->setText(u"OK"_s);
    connect(botoes, &QDialogButtonBox::accepted, this, &QDialog::accept);

    // Committed lines only: the main connection's transaction.
    TVerifica_Produtos->setTransaction(&context.transaction());
    TVerifica_Produtos->setSql(PedidosVerificarProdutoRegras::SqlVerificaProdutos());
    TVerifica_Produtos->setReadOnly(true);
    DataSet &dados = pedido.Pedido();
    // Read once as an integer because it serves both as the query parameter and as the number in
    // the warning text.
    const qint64 numero = dados.fieldByName(u"PEDIDO").asLargeInt();
    TVerifica_Produtos->paramByName(u"PCODEMP").setValue(dados.fieldByName(u"CODEMP").value());
    TVerifica_Produtos->paramByName(u"PCODFIL").setValue(dados.fieldByName(u"CODFIL").value());
    TVerifica_Produtos->paramByName(u"PPEDIDO").setValue(numero);
    TVerifica_Produtos->paramByName(u"PTIPO").setValue(dados.fieldByName(u"TIPO").value());

    QFont grande = LAlerta->font();
    // Scales the inherited size instead of fixing one: a 10-point font becomes 15.
    grande.setPointSizeF(grande.pointSizeF() * 1.5);
    grande.setBold(true);
    LAlerta->setFont(grande);
    LAlerta->setText(PedidosVerificarProdutoRegras::AlertaVerificaProdutos(numero));
    GVerifica->setDataSource(dsVerifica_produtos);
    GVerifica->CreateColumns({ { u"PRODUTO"_s, u"PRODUTO"_s, 43 }, { u"ASSOCIADO"_s, u"PRODUTO ASSOCIADO"_s, 43 } });
    GVerifica->configureAsLookup();

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(LAlerta);
    layout->addWidget(GVerifica);
    layout->addWidget(botoes);
    resize(760, 360);
}

TFPedidosVerificarProduto::~TFPedidosVerificarProduto() = default;

bool TFPedidosVerificarProduto::TemLinhasAVerificar(const TScreenContext &context, IPedidoEdicao &pedido)
{
    DataSet &dados = pedido.Pedido();
    FbStatement consulta(context.transaction(), PedidosVerificarProdutoRegras::SqlVerificaProdutos());
    // The parameter names are the field names with a P in front, so CODEMP fills PCODEMP; a new
    // key in the SQL has to follow that pattern or be set apart.
    for (const char16_t *campo : { u"CODEMP", u"CODFIL", u"PEDIDO", u"TIPO" })
        consulta.setValue(u"P"_s + QString::fromUtf16(campo), dados.fieldByName(campo).value());
    consulta.open();
    // One fetch is enough, since only the existence of a row matters here.
    const bool tem = consulta.fetch();
    consulta.close();
    return tem;
}

bool TFPedidosVerificarProduto::Verificar(const TScreenContext &context, IPedidoEdicao &pedido, QWidget *parent,
                                          const TExecutar &executar)
{
    // Most orders have no line to verify: the window is built for one that has.
    if (!TemLinhasAVerificar(context, pedido))
        return false;
    TFPedidosVerificarProduto dialogo(context, pedido, parent);
    // The window runs the query again through its own dataset; if that comes back empty, nothing
    // is shown and the answer is false.
    if (!dialogo.Abrir())
        return false;
    // An empty std::function tests false, so the default argument leads to exec(). The dialog
    // lives on this stack frame, so executar must not keep the reference after it returns, and its
    // result is ignored.
    if (executar)
        executar(dialogo);
    else
        dialogo.exec();
    return true;
}

bool TFPedidosVerificarProduto::Abrir()
{
    // Closing first makes a repeated call read the rows afresh with the parameters set in the
    // constructor.
    TVerifica_Produtos->close();
    TVerifica_Produtos->open();
    return !TVerifica_Produtos->isEmpty();
}

void TFPedidosVerificarProduto::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    GVerifica->setFocus();
}
