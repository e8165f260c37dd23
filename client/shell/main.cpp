#include "client/shell/Menu.h"
#include "client/shell/MenuSincronismo.h"
#include "client/shell/RegistroMensagens.h"
#include "client/shell/Splash.h"
#include "platform/core/SignalHandler.h"
#include "platform/ui/Application.h"
#include "qn/appframe/QNSingleInstance.h"
#include "qn/utils/QNIconUtils.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <future>
#include <memory>

namespace {

// Lets the splash be seen while the window stays alive.
void esperar(int milissegundos)
{
    QEventLoop espera;
    QTimer::singleShot(milissegundos, &espera, &QEventLoop::quit);
    espera.exec(QEventLoop::ExcludeUserInputEvents);
}

// Shows a window now: waits, briefly, until the display has mapped it and
// then paints it, so it is seen before the long steps that follow.
void mostrarJa(QWidget &janela)
{
    QWindow *nativa = janela.windowHandle();
    QDeadlineTimer prazo(250);
    QTimer despertador;
    despertador.start(10);
    while (nativa && !nativa->isExposed() && !prazo.hasExpired())
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::WaitForMoreEvents);
    janela.repaint();
}

} // namespace

int main(int argc, char *argv[])
{
    Application app(argc, argv);
    // SIGTERM, SIGINT, SIGHUP end the event loops; leaving main rolls back and
    // closes the database.
    const SignalHandler sinais;
    // A signal read by the splash's waits ends their loops, not the program:
    // remembered, so start-up goes no further.
    int sinalRecebido = 0;
    QObject::connect(&sinais, &SignalHandler::received, [&sinalRecebido](int sinal) { sinalRecebido = sinal; });
    QCoreApplication::setApplicationName(QStringLiteral("TavimorZorirOdedoza"));
    QCoreApplication::setApplicationVersion(QStringLiteral(TAVIMOR_VERSION));
    // Drawn, and the fonts loaded, while the icons and the guard are set up.
    auto figura = std::async(std::launch::async, &TfrmSplash::Figura);
    QNIconUtils::UseProgramIcons();
    if (!QNSingleInstance::StartUpCheck())
        return 0;

    auto splash = std::make_unique<TfrmSplash>(figura.get());
    splash->show();
    mostrarJa(*splash);
    splash->setProgresso(10);
    splash->setProgresso(30);
    TFMenu menu;
    menu.BancoDados().PrepararConexao(); // during the waits below
    TQNSingleInstance singleInstance(&menu);
    splash->setProgresso(40);
    menu.setVersaoSistema(splash->Versao());
    splash->setProgresso(60);
    for (int progresso = 70; progresso <= 100; progresso += 10) {
        esperar(500);
        if (sinalRecebido != 0)
            return 128 + sinalRecebido;
        splash->setProgresso(progresso);
    }
    splash.reset();

    // Screens of the menu register here: menu.RegistrarTela("actClientes", ...).
    MenuSincronismo::Registrar(menu);
    RegistroMensagens::Registrar(menu); // messages, database maintenance and restore
    // Maximised; placed on the whole screen also where no window manager maximises.
    if (const QScreen *tela = QGuiApplication::primaryScreen())
        menu.setGeometry(tela->availableGeometry());
    menu.showMaximized();
    QTimer::singleShot(0, &menu, &TFMenu::FormShow);
    return app.exec();
}
