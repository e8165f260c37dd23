#include "client/app/Programa.h"

#include "client/app/MenuSincronismo.h"
#include "client/app/RegistroAtendimento.h"
#include "client/app/RegistroClientes.h"
#include "client/app/RegistroContasReceber.h"
#include "client/app/RegistroHistorico.h"
#include "client/app/RegistroMensagens.h"
#include "client/app/RegistroPedidos.h"
#include "client/app/RegistroPessoa.h"
#include "client/app/RegistroRelatorios.h"
#include "client/shell/Menu.h"
#include "qn/messagebox/QNMessageDlg.h"
#include "schema/EscritaSincronizada.h"
#include "schema/LegendasTabelas.h"

#include <QGuiApplication>
#include <QScreen>

namespace Programa {

void Identificar()
{
    QCoreApplication::setApplicationName(QStringLiteral("TavimorZorirOdedoza"));
    QCoreApplication::setApplicationVersion(QStringLiteral(TAVIMOR_VERSION));
}

void RegistrarTelas(TFMenu &menu)
{
    QNMessageDlg::SetTableCaptions(LegendaTabela); // the database's refusals name tables by these
    EscritaSincronizada::Instalar(); // rows posted to a sent table are marked for sending, numbers kept in range
    // Screens of the menu register here: menu.RegistrarTela("actClientes", ...).
    MenuSincronismo::Registrar(menu);
    RegistroMensagens::Registrar(menu); // messages, database maintenance and restore
    RegistroPessoa::Registrar(menu); // the people register
    RegistroClientes::Registrar(menu); // the customer search for browsing
    RegistroAtendimento::Registrar(menu); // the service calls
    RegistroRelatorios::Registrar(menu); // customer, commission and price-table reports
    RegistroContasReceber::Registrar(menu); // receivables and their reports
    RegistroHistorico::Registrar(menu); // the customer history and the order summary
    RegistroPedidos::Registrar(menu); // the older order form
}

void PrepararJanela(TFMenu &menu)
{
    if (const QScreen *tela = QGuiApplication::primaryScreen())
        menu.setGeometry(tela->availableGeometry());
    menu.winId();
    menu.ensurePolished();
    menu.PrepararEntrada();
}

} // namespace Programa
