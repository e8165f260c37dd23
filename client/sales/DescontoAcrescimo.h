#pragma once

#include "client/sales/DadosPedido.h"
#include "qn/appframe/ScreenContext.h"

#include <QDialog>

class DataSet;
class QDialogButtonBox;
class TQNNumber;

// "Desconto/Acréscimo (%)": one percentage over the selected items of the
// order screen's TPedidoItem (their ID_PEDIDO_ITEM in the order they were
// ticked). All or nothing: when one new price leaves its limits the message
// names that item, no item changes and the dialog stays open; otherwise each
// item is priced with the order rules and posted (nothing is committed), and
// the caller clears its selection.
//
//     TFDescontoAcrescimo desconto(context(), dados, TPedidoItem, selecionados, this);
//     if (desconto.exec() == QDialog::Accepted) grdItens->UnSelectAllRecords();
class TFDescontoAcrescimo : public QDialog
{
    Q_OBJECT

public:
    TFDescontoAcrescimo(const TScreenContext &context, const TDadosPedido &pedido, DataSet *TPedidoItem,
                        const QList<qint64> &itensSelecionados, QWidget *parent = nullptr);
    ~TFDescontoAcrescimo() override;

    void accept() override;

    TQNNumber *const edPDesconto;
    QDialogButtonBox *const botoes;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void bOkClick();
    // False when refused (the message shown).
    bool aplicar(double percentual);

    TScreenContext m_context;
    TDadosPedido m_pedido;
    DataSet *m_itens;
    QList<qint64> m_selecionados;
};
