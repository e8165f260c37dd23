#pragma once

#include "qn/appframe/StandardTemplateForm.h"

class DataSetModel;
class DataSource;
class QTableView;
class QueryDataSet;
class TQNEdit;

// A customer over CLIENTE with its addresses over ENDERECO in a grid, written
// as CONTRIBUTING.md describes a screen: no open() and no key copied by hand.
class TFClienteTeste : public TFStandardTemplateForm
{
    Q_OBJECT

public:
    explicit TFClienteTeste(const TScreenContext &context, QWidget *parent = nullptr);

    QueryDataSet *const TCliente;
    DataSource *const dsCliente;
    QueryDataSet *const TEndereco;
    DataSource *const dsEndereco;
    TQNEdit *const edRazaoSocial;
    TQNEdit *const edFantasia;
    QTableView *const grdEndereco;
    DataSetModel *const grdEnderecoModel;
};
