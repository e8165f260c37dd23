#include "client/shell/Menu.h"

#include <QMdiArea>

TFMenu::TFMenu(QWidget *parent)
    : QMainWindow(parent)
    , VersaoSistema(QStringLiteral(TAVIMOR_VERSION))
{
    setObjectName(QStringLiteral("FMenu"));
    m_mdiArea = new QMdiArea(this);
    m_mdiArea->setObjectName(QStringLiteral("mdiArea"));
    setCentralWidget(m_mdiArea);
    setWindowTitle(QStringLiteral("TavimorZorirOdedoza"));
}
