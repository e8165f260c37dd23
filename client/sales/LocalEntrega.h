#pragma once

#include "client/backoffice/PessoaEndereco.h"

// "Local de Entrega": one delivery address of the order's customer, the order
// screen's TEndereco row already appended (defaults of a new delivery
// address) or in edit. OK runs the register's address checks, writes the
// change mask, posts the address and makes it the order's delivery address
// (ID_ENDERECO_LOCAL_ENTREGA of TPedido, in edit or insert; not posted here).
// Cancela cancels the address row.
//
//     TFLocalEntrega local(context(), TEndereco, TPedido, TP_CLIENTE, this);
//     local.exec();
class TFLocalEntrega : public TFPessoaEndereco
{
    Q_OBJECT

public:
    TFLocalEntrega(const TScreenContext &context, DataSet *TEndereco, DataSet *TPedido, const QString &TP_CLIENTE,
                   QWidget *parent = nullptr);
    ~TFLocalEntrega() override;

    void accept() override;

private:
    TScreenContext m_context;
    DataSet *m_pedido;
};
