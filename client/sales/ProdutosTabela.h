#pragma once

#include <QDialog>

class DataSource;
class QDialogButtonBox;
class TQNcxGridDBTableView;

// "Produtos Tabela de Preço": the rows of the item dialog's price table
// (its TProdutosTabela, already open); "Selecionar" or a double click leaves
// the dataset on the chosen row.
class TFProdutosTabela : public QDialog
{
    Q_OBJECT

public:
    TFProdutosTabela(DataSource *dsProdutosTabela, QWidget *parent = nullptr);
    ~TFProdutosTabela() override;

    TQNcxGridDBTableView *const grdProdutos;
    QDialogButtonBox *const botoes;
};
