/*
 * Lets the user pick a product from a price table's rows, which the caller has already opened. It
 * hands back no value: the grid works on the caller's dataset, so after exec() returns Accepted
 * the caller reads the current row. Accepting does not prove there is a row, so the caller also
 * tests for an empty dataset.
 */
#include "client/sales/ProdutosTabela.h"

#include "client/backoffice/DialogoRegistro.h"
#include "platform/data/DataSource.h"
#include "qn/controls/grids/QNcxGridDBTableView.h"
#include "qn/utils/QNNamed.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TFProdutosTabela::TFProdutosTabela(DataSource *dsProdutosTabela, QWidget *parent)
    : QDialog(parent)
    , grdProdutos(named(new TQNcxGridDBTableView(this), "grdProdutos"))
    , botoes(DialogoRegistro::Botoes(*this))
{
    setObjectName(u"FProdutosTabela"_s);
    setWindowTitle(u"Produtos Tabela de Preço"_s);
    botoes->button(QDialogButtonBox::Ok)->setText(u"Selecionar"_s);

    grdProdutos->setDataSource(dsProdutosTabela);
    grdProdutos->CreateColumns({ { u"CODREF"_s, u"Referência"_s, 90 },
                                 { u"DS_PRODUTO"_s, u"Descrição"_s, 280 },
                                 { u"VL_PRECO_VENDA"_s, u"Preço Venda"_s, 100 },
                                 { u"BO_PRINCIPAL"_s, u"Principal"_s, 60 } });
    grdProdutos->configureAsLookup(TQNcxGridDBTableView::LookupColumns::OwnWidths);
    // Choosing a record in the grid closes the dialog as Accepted.
    connect(grdProdutos, &TQNcxGridDBTableView::recordChosen, this, &TFProdutosTabela::accept);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(grdProdutos);
    layout->addWidget(botoes);
    resize(620, 380);
}

TFProdutosTabela::~TFProdutosTabela() = default;
