#pragma once

#include "platform/ui/BarManager.h"
#include "qn/appframe/QNMdiFocus.h"
#include "qn/appframe/QNRibbon.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidget>

// The main form's frame for screen tests: the ribbon over an MDI area, so a
// screen shown in the area merges its bars into the ribbon as in the program.
struct JanelaPrincipalTeste
{
    QWidget janela;
    TQNRibbon *const ribbon = new TQNRibbon(&janela);
    BarManager *const barras = new BarManager(&janela);
    QMdiArea *const area = new QMdiArea(&janela);

    JanelaPrincipalTeste()
    {
        auto *layout = new QVBoxLayout(&janela);
        layout->addWidget(ribbon);
        layout->addWidget(area);
        ribbon->setBarManager(barras);
        ribbon->Loaded();
        barras->setMdiArea(area);
        QNMdiFocus::Keep(*area);
        janela.resize(1200, 800);
        janela.show();
    }

    // The area in tabs, as the main form shows its screens.
    void emAbas()
    {
        area->setViewMode(QMdiArea::TabbedView);
        area->setTabsClosable(true);
        area->setDocumentMode(true);
    }

    // The ribbon's button of `acao` the user sees; null when none shows.
    QToolButton *botao(const QAction *acao) const
    {
        for (QToolButton *botao : ribbon->findChildren<QToolButton *>())
            if (botao->defaultAction() == acao && botao->isVisible())
                return botao;
        return nullptr;
    }

    // A screen opened as the main form opens it: a maximised child, active.
    QMdiSubWindow *abrir(QWidget *tela)
    {
        auto *filho = new QMdiSubWindow;
        filho->setAttribute(Qt::WA_DeleteOnClose);
        area->addSubWindow(filho);
        filho->setWidget(tela);
        tela->show();
        filho->showMaximized();
        area->setActiveSubWindow(filho);
        return filho;
    }
};
