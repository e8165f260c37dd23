/*
 * Lays out a customer form over a data module made in the constructor. The module's customer
 * source goes to the base form through fontePrincipal and feeds the two edits, while its address
 * source feeds the grid. Nothing is opened here: the queries wait until the form is shown.
 */
#include "ClienteTestScreen.h"

#include "ClienteDados.h"

#include "platform/data/QueryDataSet.h"
#include "qn/appframe/QNTemplateControl.h"
#include "qn/controls/edits/QNDataBinding.h"
#include "qn/controls/edits/QNEdit.h"
#include "qn/controls/grids/QNcxGridDBTableView.h"
#include "qn/utils/QNNamed.h"

#include <QFormLayout>

using namespace Qt::StringLiterals;

TFClienteTeste::TFClienteTeste(const TScreenContext &context, QWidget *parent)
    : TFStandardTemplateForm(context, parent)
    , m_dados(fontePrincipal(new TClienteDados(context, this), &TClienteDados::dsCliente))
    , edRazaoSocial(named(new TQNEdit(this), "edRazaoSocial"))
    , edFantasia(named(new TQNEdit(this), "edFantasia"))
    , grdEndereco(named(new TQNcxGridDBTableView(this), "grdEndereco"))
{
    setObjectName(u"FClienteTeste"_s);
    setWindowTitle(u"Cliente"_s);

    // Data: the module's master and detail under the form's Save and Cancel.
    templateControl->addDetail(&m_dados->TEndereco());
    templateControl->setOpenDataSetOnShowForm(true);

    // Controls: one line per bound edit; the grid shows the detail's data source.
    TQNDataBinding::Bind(*edRazaoSocial, &m_dados->dsCliente(), u"RAZAO_SOCIAL"_s);
    TQNDataBinding::Bind(*edFantasia, &m_dados->dsCliente(), u"FANTASIA"_s);
    grdEndereco->setDataSource(&m_dados->dsEndereco());
    // Three of the seven fields TEndereco selects; the keys, ID_SINCRONISMO and CAMPOS_ALTERADOS
    // get no column.
    grdEndereco->CreateColumns({ { u"DS_LOGRADOURO"_s, u"Logradouro"_s, 200 },
                                 { u"NR_LOGRADOURO"_s, u"Número"_s, 60 },
                                 { u"BAIRRO"_s, u"Bairro"_s, 120 } });

    auto *layout = new QFormLayout(this);
    layout->addRow(u"Razão social"_s, edRazaoSocial);
    layout->addRow(u"Fantasia"_s, edFantasia);
    // Without a label, the row gives the grid the full width of the form.
    layout->addRow(grdEndereco);
}

// m_dados is a child of the form, so Qt's parent ownership deletes it.
TFClienteTeste::~TFClienteTeste() = default;
