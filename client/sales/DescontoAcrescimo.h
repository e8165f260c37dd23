#pragma once

#include "qn/appframe/ScreenContext.h"

#include <QDialog>

class QDialogButtonBox;
class TAtendimentoPedidoDados;
class TQNNumber;

// "Desconto/Acréscimo (%)": one percentage over the selected items of the
// order's module (their ID_PEDIDO_ITEM in the order they were ticked), applied
// by it: each item in turn priced with the order rules and posted (nothing is
// committed); at the first new price outside its limits the message names
// that item, it and those after it stay as they were, and the dialog closes
// all the same. A refused percentage keeps it open. The caller clears its
// selection when every item was applied.
//
//     TFDescontoAcrescimo desconto(context(), *m_dados, selecionados, this);
//     if (desconto.exec() == QDialog::Accepted && desconto.TodosAplicados()) grdItens->UnSelectAllRecords();
class TFDescontoAcrescimo : public QDialog
{
    Q_OBJECT

public:
    TFDescontoAcrescimo(const TScreenContext &context, TAtendimentoPedidoDados &dados,
                        const QList<qint64> &itensSelecionados, QWidget *parent = nullptr);
    ~TFDescontoAcrescimo() override;

    void accept() override;
    // After OK: no item stopped the percentage.
    bool TodosAplicados() const { return m_todosAplicados; }

    TQNNumber *const edPDesconto;
    QDialogButtonBox *const botoes;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void bOkClick();
    // False when refused (the message shown).
    bool aplicar(double percentual);

    TScreenContext m_context;
    TAtendimentoPedidoDados &m_dados;
    QList<qint64> m_selecionados;
    bool m_todosAplicados = false;
};
