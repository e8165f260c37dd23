#include "ClienteTestScreen.h"

#include "ClienteDados.h"

#include "platform/data/DataSetModel.h"
#include "platform/data/QueryDataSet.h"
#include "qn/appframe/QNTemplateControl.h"
#include "qn/controls/edits/QNDataBinding.h"
#include "qn/controls/edits/QNEdit.h"
#include "qn/utils/QNNamed.h"

#include <QFormLayout>
#include <QTableView>

TFClienteTeste::TFClienteTeste(const TScreenContext &context, QWidget *parent)
    : TFStandardTemplateForm(context, parent)
    , m_dados(new TClienteDados(context, this))
    , edRazaoSocial(named(new TQNEdit(this), "edRazaoSocial"))
    , edFantasia(named(new TQNEdit(this), "edFantasia"))
    , grdEndereco(named(new QTableView(this), "grdEndereco"))
    , grdEnderecoModel(named(new DataSetModel(&m_dados->dsEndereco(), this), "grdEnderecoModel"))
{
    setObjectName(QStringLiteral("FClienteTeste"));
    setWindowTitle(QStringLiteral("Cliente"));

    // Data: the module's master and detail under the form's Save and Cancel.
    templateControl->setDataSource(&m_dados->dsCliente());
    templateControl->addDetail(&m_dados->TEndereco());
    templateControl->setOpenDataSetOnShowForm(true);

    // Controls: one line per bound edit; the grid's columns are its model's.
    TQNDataBinding::Bind(*edRazaoSocial, &m_dados->dsCliente(), QStringLiteral("RAZAO_SOCIAL"));
    TQNDataBinding::Bind(*edFantasia, &m_dados->dsCliente(), QStringLiteral("FANTASIA"));
    grdEnderecoModel->setColumns({ { QStringLiteral("DS_LOGRADOURO"), QStringLiteral("Logradouro"), 200, true },
                                   { QStringLiteral("NR_LOGRADOURO"), QStringLiteral("Número"), 60, true },
                                   { QStringLiteral("BAIRRO"), QStringLiteral("Bairro"), 120, true } });
    grdEndereco->setModel(grdEnderecoModel);
    grdEnderecoModel->linkSelectionModel(grdEndereco->selectionModel());

    auto *layout = new QFormLayout(this);
    layout->addRow(QStringLiteral("Razão social"), edRazaoSocial);
    layout->addRow(QStringLiteral("Fantasia"), edFantasia);
    layout->addRow(grdEndereco);
}

TFClienteTeste::~TFClienteTeste()
{
    // The grid's model goes before the data it shows (children go in the
    // order they were made).
    delete grdEnderecoModel;
}
