#pragma once

#include <QDialog>

class DataSet;
class DataSource;
class QDialogButtonBox;
class TQNcxGridDBTableView;

// "Histórico do pedido": the status history rows of one order that the
// owning screen has loaded into its dataset (THistPedidoBloqueado). Shows
// them, changes nothing.
class TFPedidoModalHistorico : public QDialog
{
    Q_OBJECT
public:
    TFPedidoModalHistorico(DataSet &historico, QWidget *parent);

    DataSource *const dsHistorico;
    TQNcxGridDBTableView *const grdHistorico;
    QDialogButtonBox *const botoes;

protected:
    // The summary's twin lists no description and is a little wider.
    TFPedidoModalHistorico(DataSet &historico, bool comDescricao, QWidget *parent);
};
