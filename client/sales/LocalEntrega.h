#pragma once

#include "client/backoffice/PessoaEndereco.h"

class TAtendimentoPedidoDados;

// "Local de Entrega": one delivery address of the order's customer, the
// order module's TEndereco row (of Enderecos()) already appended (defaults of
// a new delivery address) or in edit; the document checks follow the
// customer's type. OK runs the register's address checks, writes the change
// mask, posts the address and makes it the order's delivery address
// (Enderecos().DefinirEndereco(); the order is not posted here). Cancela
// cancels the address row.
//
//     TFLocalEntrega local(context(), *m_dados, this);
//     local.exec();
class TFLocalEntrega : public TFPessoaEndereco
{
    Q_OBJECT

public:
    TFLocalEntrega(const TScreenContext &context, TAtendimentoPedidoDados &dados, QWidget *parent = nullptr);
    ~TFLocalEntrega() override;

    void accept() override;

private:
    TScreenContext m_context;
    TAtendimentoPedidoDados &m_dados;
};
