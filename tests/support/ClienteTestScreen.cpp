#include "ClienteTestScreen.h"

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
    , TCliente(named(new QueryDataSet(this), "TCliente"))
    , dsCliente(named(new DataSource(TCliente, this), "dsCliente"))
    , TEndereco(named(new QueryDataSet(this), "TEndereco"))
    , dsEndereco(named(new DataSource(TEndereco, this), "dsEndereco"))
    , edRazaoSocial(named(new TQNEdit(this), "edRazaoSocial"))
    , edFantasia(named(new TQNEdit(this), "edFantasia"))
    , grdEndereco(named(new QTableView(this), "grdEndereco"))
    , grdEnderecoModel(named(new DataSetModel(dsEndereco, this), "grdEnderecoModel"))
{
    setObjectName(QStringLiteral("FClienteTeste"));
    setWindowTitle(QStringLiteral("Cliente"));

    // Data: the master and its detail, in the context's transaction.
    TCliente->setTransaction(&context.transaction());
    TCliente->setSql(QStringLiteral("SELECT ID_PESSOA, RAZAO_SOCIAL, FANTASIA, ID_SINCRONISMO FROM CLIENTE "
                                    "ORDER BY RAZAO_SOCIAL"));
    TCliente->setUpdateTable(QStringLiteral("CLIENTE"));
    TCliente->setKeyFields(QStringLiteral("ID_PESSOA"));
    TCliente->addCallback(DataSetCallback::NewRecord, [this](DataSet &cliente) {
        cliente.fieldByName(u"ID_PESSOA").setValue(this->context().GerarNovoId());
        cliente.fieldByName(u"ID_SINCRONISMO").setAsInteger(-1);
    });

    TEndereco->setTransaction(&context.transaction());
    TEndereco->setSql(QStringLiteral("SELECT ID_ENDERECO, ID_PESSOA, DS_LOGRADOURO, NR_LOGRADOURO, BAIRRO, "
                                     "ID_SINCRONISMO FROM ENDERECO WHERE ID_PESSOA = :ID_PESSOA "
                                     "ORDER BY ID_ENDERECO DESC"));
    TEndereco->setUpdateTable(QStringLiteral("ENDERECO"));
    TEndereco->setKeyFields(QStringLiteral("ID_ENDERECO"));
    TEndereco->setMasterFields(QStringLiteral("ID_PESSOA")); // ID_PESSOA comes from the customer
    TEndereco->addCallback(DataSetCallback::NewRecord, [this](DataSet &endereco) {
        endereco.fieldByName(u"ID_ENDERECO").setValue(this->context().GerarNovoId());
        endereco.fieldByName(u"ID_SINCRONISMO").setAsInteger(-1);
    });

    templateControl->setDataSource(dsCliente);
    templateControl->addDetail(TEndereco);
    templateControl->setOpenDataSetOnShowForm(true);

    // Controls: one line per bound edit; the grid's columns are its model's.
    TQNDataBinding::Bind(*edRazaoSocial, dsCliente, QStringLiteral("RAZAO_SOCIAL"));
    TQNDataBinding::Bind(*edFantasia, dsCliente, QStringLiteral("FANTASIA"));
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
