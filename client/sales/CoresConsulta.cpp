/*
 * Lets the user pick one colour among those linked to a product. The constructor prepares the
 * query, the grid and the buttons but opens nothing; Consultar binds the company and product and
 * opens the query, so it has to run before the dialog has rows to offer. A record chosen in the
 * grid and the OK button both end in accept(), which copies the current row's COR into m_cor
 * before closing, and the caller then reads it through cor().
 */
#include "client/sales/CoresConsulta.h"

#include "platform/Exception.h"
#include "platform/data/DataSource.h"
#include "platform/data/QueryDataSet.h"
#include "qn/controls/grids/QNcxGridDBTableView.h"
#include "qn/utils/QNNamed.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TFCoresConsulta::TFCoresConsulta(const TScreenContext &context, QWidget *parent)
    : QDialog(parent)
    , TCores(named(new QueryDataSet(this), "TCores"))
    , dsCores(named(new DataSource(TCores, this), "dsCores"))
    , GCores(named(new TQNcxGridDBTableView(this), "GCores"))
    , botoes(named(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this), "botoes"))
    , m_context(context)
{
    setObjectName(u"FCoresConsulta"_s);
    setWindowTitle(u"Consulta Cores"_s);
    // The query runs in the caller's transaction, so it also sees what that transaction has
    // changed and not yet committed.
    TCores->setTransaction(&context.transaction());
    // The inner join drops a colour linked to the product that has no TBCORES row for the same
    // company.
    TCores->setSql(u"SELECT C.CODEMP, C.COR, C.SIGLA, C.DESCRICAO, C.FLINHA, C.DTLINHA, C.FESTOQUE, C.DTESTOQUE "
                   "FROM TBPRODUTOSCOR P JOIN TBCORES C ON C.CODEMP = P.CODEMP AND C.COR = P.COR "
                   "WHERE P.CODEMP = :CODEMP AND P.CODPRO = :CODPRO ORDER BY C.COR"_s);
    TCores->setReadOnly(true);
    GCores->setDataSource(dsCores);
    GCores->CreateColumns({ { u"COR"_s, u"COR"_s, 6 },
                            { u"SIGLA"_s, u"SIGLA"_s, 10 },
                            { u"DESCRICAO"_s, u"DESCRIÇÃO"_s, 30 },
                            { u"FLINHA"_s, u"FORA\nLINHA ?"_s, 7 },
                            { u"DTLINHA"_s, u"DATA"_s, 10 },
                            { u"FESTOQUE"_s, u"FORA\nESTOQUE ?"_s, 10 },
                            { u"DTESTOQUE"_s, u"DATA"_s, 10 } });
    GCores->configureAsLookup();
    named(botoes->button(QDialogButtonBox::Ok), "bSelecionar")->setText(u"Selecionar"_s);
    named(botoes->button(QDialogButtonBox::Cancel), "bSair")->setText(u"&Sair"_s);
    connect(GCores, &TQNcxGridDBTableView::recordChosen, this, &TFCoresConsulta::accept);
    connect(botoes, &QDialogButtonBox::accepted, this, &TFCoresConsulta::accept);
    connect(botoes, &QDialogButtonBox::rejected, this, &TFCoresConsulta::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(GCores);
    layout->addWidget(botoes);
    resize(640, 360);
}

TFCoresConsulta::~TFCoresConsulta() = default;

void TFCoresConsulta::Consultar(qint64 codEmp, const QString &codPro)
{
    // Closed first so that one dialog can serve several products: open() then runs again with the
    // new parameters.
    TCores->close();
    TCores->paramByName(u"CODEMP").setValue(codEmp);
    TCores->paramByName(u"CODPRO").setValue(codPro);
    TCores->open();
}

void TFCoresConsulta::accept()
{
    // Without a current row there is nothing to return, so OK leaves the dialog open and the user
    // can still cancel.
    if (!TCores->isActive() || TCores->isEmpty())
        return;
    m_cor = TCores->fieldByName(u"COR").asLargeInt();
    QDialog::accept();
}

void TFCoresConsulta::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    GCores->setFocus();
}
