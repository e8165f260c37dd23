#include "client/app/Programa.h"
#include "client/shell/Menu.h"
#include "client/shell/Splash.h"
#include "platform/core/HeapSettings.h"
#include "platform/core/ProgramImage.h"
#include "platform/core/SignalHandler.h"
#include "platform/ui/Application.h"
#include "qn/appframe/QNSingleInstance.h"
#include "qn/utils/ProgramSetup.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QProgressBar>
#include <QTimer>
#include <QWindow>

#include <chrono>
#include <future>
#include <memory>

namespace {

// Lets the splash be seen while the window stays alive.
void esperarAte(std::chrono::steady_clock::time_point prazo)
{
    const auto restante = std::chrono::ceil<std::chrono::milliseconds>(prazo - std::chrono::steady_clock::now());
    if (restante.count() <= 0)
        return;
    QEventLoop espera;
    QTimer::singleShot(restante, Qt::PreciseTimer, &espera, &QEventLoop::quit);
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
    // The loader is done with the program's symbols and relocations.
    ProgramImage::releaseLoadTables();
    Application app(argc, argv);
    // SIGTERM, SIGINT, SIGHUP end the event loops; leaving main rolls back and
    // closes the database.
    const SignalHandler sinais;
    // A signal read by the splash's waits ends their loops, not the program:
    // remembered, so start-up goes no further.
    int sinalRecebido = 0;
    QObject::connect(&sinais, &SignalHandler::received, [&sinalRecebido](int sinal) { sinalRecebido = sinal; });
    Programa::Identificar();
    if (!QNSingleInstance::StartUpCheck())
        return 0;

    // Shown at once with the background of its picture, before the program's
    // icons, style and language, which every new window would read first. It
    // stays two seconds, the gauge reaching 100 in four steps of 500 ms; what
    // is set up meanwhile takes none of that time.
    auto splash = std::make_unique<TfrmSplash>();
    // The display maps it inside show(): the two seconds count from there.
    const auto mostrado = std::chrono::steady_clock::now();
    splash->show();
    mostrarJa(*splash);
    ProgramSetup::Apply();
    // The picture's icon and name, drawn and the fonts loaded on a thread
    // while the main form is built: after the set-up, whose font
    // substitutes it draws with, and after the splash is seen, whose showing
    // that work would slow.
    auto figura = std::async(std::launch::async, &TfrmSplash::Figura);
    TFMenu menu;
    if (!menu.Encerrando())
        menu.BancoLocal().PrepararConexao(); // on a thread of its own
    splash->setFigura(figura.get());
    splash->setProgresso(10);
    splash->setProgresso(30);
    TQNSingleInstance singleInstance(&menu);
    splash->setProgresso(40);
    menu.setVersaoSistema(splash->Versao());
    Programa::RegistrarTelas(menu);
    splash->setProgresso(60);
    // Placed, and its window made, meanwhile: maximised.
    Programa::PrepararJanela(menu);
    for (int passo = 1; passo <= 4; ++passo) {
        esperarAte(mostrado + passo * std::chrono::milliseconds(500));
        if (sinalRecebido != 0)
            return 128 + sinalRecebido;
        if (passo < 4)
            splash->setProgresso(60 + 10 * passo);
        else // hidden at once: not painted again
            splash->BarraProgresso->setValue(100);
    }
    // Freed once the login shows: its window goes at once.
    splash->hide();
    splash.release()->deleteLater();

    // The show sequence (connection, login) runs before the window appears,
    // as a show event does.
    menu.FormShow();
    if (sinalRecebido != 0)
        return 128 + sinalRecebido;
    // What the login freed goes back as the main window shows, not at the
    // event loop's next look, seconds later.
    HeapSettings::giveBackFreed();
    if (!menu.Encerrando())
        menu.showMaximized();
    // And what its first paint freed, all of it, just after.
    QTimer::singleShot(100, &menu, &HeapSettings::giveBackNow);
    return app.exec();
}
