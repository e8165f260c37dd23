#pragma once

#include "platform/ui/BarManager.h"
#include "qn/appframe/QNRibbon.h"

#include <QMdiArea>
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
        janela.resize(1200, 800);
        janela.show();
    }
};
