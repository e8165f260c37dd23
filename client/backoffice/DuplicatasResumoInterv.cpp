/*
 * Lets the user add, change and delete day intervals directly in a grid bound to the caller's data
 * source. Changes go to the data set as the user works, but nothing here commits them: the result
 * of exec() tells the caller whether to keep them. However the dialog ends, a row still in edit is
 * cancelled first.
 */
#include "client/backoffice/DuplicatasResumoInterv.h"

#include "platform/Exception.h"
#include "platform/data/DataSet.h"
#include "platform/data/DataSource.h"
#include "qn/appframe/ScreenContext.h"
#include "qn/controls/grids/QNcxGridDBTableView.h"
#include "qn/utils/QNNamed.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TFDuplicatasResumoInterv::TFDuplicatasResumoInterv(const TScreenContext &context, DataSource *dsIntervalos,
                                                   QWidget *parent)
    : QDialog(parent)
    , GIntervalos(named(new TQNcxGridDBTableView(this), "GIntervalos"))
    , btnIncluir(named(new QPushButton(u"Incluir"_s, this), "btnIncluir"))
    , btnExcluir(named(new QPushButton(u"Excluir"_s, this), "btnExcluir"))
    , botoes(named(new QDialogButtonBox(this), "botoes"))
    , m_context(context)
    , m_dsIntervalos(dsIntervalos)
{
    setObjectName(u"FDuplicatasResumoInterv"_s);
    setWindowTitle(u"Intervalos em Dias para Resumo da Carteira de Duplicatas"_s);
    resize(560, 320);
    GIntervalos->setDataSource(dsIntervalos);
    // The same four columns the data set uses as its key, since a row has no id of its own.
    GIntervalos->setKeyFieldNames(u"INICIAL;FINAL;TIPO;DESCRICAO"_s);
    GIntervalos->CreateColumns({ { u"INICIAL"_s, u"Inicial"_s, 60 },
                                 { u"FINAL"_s, u"Final"_s, 60 },
                                 { u"TIPO"_s, u"Tipo"_s, 90 },
                                 { u"DESCRICAO"_s, u"Descrição"_s, 220 } });
    GIntervalos->setEditingEnabled(true);
    GIntervalos->setAllowSelectRecords(false);
    GIntervalos->setSortingEnabled(false);
    named(botoes->addButton(u"OK"_s, QDialogButtonBox::AcceptRole), "btnOk");
    named(botoes->addButton(u"Cancela"_s, QDialogButtonBox::RejectRole), "btnCancela");

    auto *linhas = new QHBoxLayout;
    linhas->addWidget(btnIncluir);
    linhas->addWidget(btnExcluir);
    linhas->addStretch(1);
    linhas->addWidget(botoes);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(GIntervalos, 1);
    layout->addLayout(linhas);

    connect(btnIncluir, &QPushButton::clicked, this, [this] {
        // Caught here because an exception must not leave a slot and pass through Qt's event loop.
        try {
            m_dsIntervalos->dataSet()->append();
            GIntervalos->setFocus();
        } catch (const Exception &erro) {
            m_context.ShowError(erro);
        }
    });
    connect(btnExcluir, &QPushButton::clicked, this, [this] { btnExcluirClick(); });
    // Leaving the dialog leaves no row half typed.
    connect(this, &QDialog::finished, this, [this] {
        // finished is emitted for OK as well as for Cancela, and before exec() returns, so the
        // caller finds no pending row when it commits or rolls back.
        if (DataSet *dados = m_dsIntervalos->dataSet(); dados && dados->isEditing())
            dados->cancel();
    });
    connect(botoes, &QDialogButtonBox::accepted, this, &TFDuplicatasResumoInterv::accept);
    connect(botoes, &QDialogButtonBox::rejected, this, &TFDuplicatasResumoInterv::reject);
}

// Looks for a row before asking, so the user is not asked to confirm deleting nothing.
void TFDuplicatasResumoInterv::btnExcluirClick()
{
    DataSet *dados = m_dsIntervalos->dataSet();
    if (!dados || !dados->isActive() || dados->isEmpty())
        return;
    if (!m_context.Confirm(u"Excluir os Dados ?"_s, QNMessageDlg::mbNo))
        return;
    try {
        // The deletion makes the data set emit afterDelete, which marks the intervals as changed;
        // it stays pending until the caller commits.
        dados->deleteRecord();
    } catch (const Exception &erro) {
        m_context.ShowError(erro);
    }
}
