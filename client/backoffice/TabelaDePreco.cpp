/*
 * Shows the regional price tables as a data screen around a TQuadroTabelaPreco. The first show
 * opens the tables through that frame and keeps its answer on printing, which then decides whether
 * the print toolbar appears. Printing passes the frame the viewer callback, and an accepted close
 * shuts its datasets.
 */
#include "client/backoffice/TabelaDePreco.h"

#include "platform/Exception.h"
#include "qn/appframe/QNAction.h"
#include "qn/appframe/QNTemplateControl.h"
#include "qn/utils/QNNamed.h"

#include <QCloseEvent>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TFTabelaDePreco::TFTabelaDePreco(const TScreenContext &context, QWidget *parent)
    : TFStandardTemplateForm(context, parent)
    , quadro(fontePrincipal(named(new TQuadroTabelaPreco(context, this), "quadro"), &TQuadroTabelaPreco::dsTabelaPreco))
{
    setObjectName(u"FTabelaDePreco"_s);
    setWindowTitle(u"Tabela de Preço"_s);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(quadro);
    connect(actPrint, &QAction::triggered, this, [this] {
        try {
            actPrintExecute();
        } catch (const Exception &error) {
            this->context().ShowError(error);
        }
    });
}

void TFTabelaDePreco::showEvent(QShowEvent *event)
{
    TFStandardTemplateForm::showEvent(event);
    if (!std::exchange(m_aberto, true))
        FormShow();
}

void TFTabelaDePreco::FormShow()
{
    // The answer must be stored before templateControlEnableActions runs below, because that
    // method reads it. A failed open leaves printing off.
    try {
        m_podeImprimir = quadro->Abrir();
    } catch (const Exception &error) {
        m_podeImprimir = false;
        context().ShowError(error);
    }
    templateControlEnableActions();
}

void TFTabelaDePreco::templateControlEnableActions()
{
    TFStandardTemplateForm::templateControlEnableActions();
    HideToolBar(toolBarActionEdit);
    HideToolBar(toolBarSave);
    ShowHideToolbar(toolBarPrint, m_podeImprimir);
    actPrint->setEnabled(m_podeImprimir);
}

void TFTabelaDePreco::FormClose(QCloseEvent &event)
{
    // The datasets close only if the event is still accepted after the base class has handled it;
    // a refused close keeps the list open.
    TFStandardTemplateForm::FormClose(event);
    if (event.isAccepted())
        quadro->Fechar();
}

void TFTabelaDePreco::actPrintExecute()
{
    quadro->Imprimir(m_visualizar);
}
