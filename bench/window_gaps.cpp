// Logs every gap in which a running program's window thread neither
// repaints nor takes input, and every change of the cursor shown, for a walk
// made by hand (or by xdotool) on an X display. The window named by --title
// is sent the window manager's ping (_NET_WM_PING) every 10 ms; the program
// answers on its window thread, so an answer that comes late is that thread
// busy for as long. Each line: the wall clock in ms since the epoch, then
// "gap MS" (the longest wait of a run of late answers, at its first ping) or
// "cursor NAME" (the cursor the pointer shows, by its theme name: "watch"
// while the program waits); every 10 s, "answers N": the pings answered so
// far (none: the window found does not answer). Runs until SIGINT or SIGTERM.
//   bench_window_gaps --title TEXT [--limit MS]   (50 ms by default)
// Exit status 2 on wrong arguments or no display.

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>

#include <poll.h>
#include <signal.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

volatile sig_atomic_t parar = 0;

long long agoraMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

std::string nome(Display *display, Window janela)
{
    char *texto = nullptr;
    std::string resultado;
    if (XFetchName(display, janela, &texto) && texto)
        resultado = texto;
    if (texto)
        XFree(texto);
    return resultado;
}

// The first window under pai whose name holds titulo, looked for in the
// frames a window manager puts the programs' windows in as well (a window
// mapped before the meter started is no longer a child of the root).
Window procurar(Display *display, const char *titulo, Window pai, int niveis = 3)
{
    Window raiz = 0, acima = 0, *filhas = nullptr;
    unsigned quantas = 0;
    Window achada = 0;
    if (!XQueryTree(display, pai, &raiz, &acima, &filhas, &quantas))
        return 0;
    for (unsigned i = 0; i < quantas && !achada; ++i)
        if (nome(display, filhas[i]).find(titulo) != std::string::npos)
            achada = filhas[i];
    for (unsigned i = 0; i < quantas && !achada && niveis > 1; ++i)
        achada = procurar(display, titulo, filhas[i], niveis - 1);
    if (filhas)
        XFree(filhas);
    return achada;
}

int uso()
{
    std::fputs("usage: bench_window_gaps --title TEXT [--limit MS]\n", stderr);
    return 2;
}

} // namespace

int main(int argc, char *argv[])
{
    const char *titulo = nullptr;
    long long limite = 50;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--title") && i + 1 < argc)
            titulo = argv[++i];
        else if (!std::strcmp(argv[i], "--limit") && i + 1 < argc)
            limite = std::atoll(argv[++i]);
        else
            return uso();
    }
    if (!titulo || limite <= 0)
        return uso();
    Display *display = XOpenDisplay(nullptr);
    if (!display)
        return 2;
    signal(SIGINT, [](int) { parar = 1; });
    signal(SIGTERM, [](int) { parar = 1; });
    const Window raiz = DefaultRootWindow(display);
    // the answer goes to the root window with the structure masks
    XSelectInput(display, raiz, StructureNotifyMask | SubstructureNotifyMask);
    int eventoFixes = 0, erroFixes = 0;
    const bool cursores = XFixesQueryExtension(display, &eventoFixes, &erroFixes);
    if (cursores)
        XFixesSelectCursorInput(display, raiz, XFixesDisplayCursorNotifyMask);
    const Atom protocolos = XInternAtom(display, "WM_PROTOCOLS", False);
    const Atom ping = XInternAtom(display, "_NET_WM_PING", False);

    Window janela = 0;
    long numero = 0, respostas = 0;
    long long proximo = agoraMs(), fimUltima = 0, contagem = agoraMs() + 10000;
    while (!parar) {
        const long long agora = agoraMs();
        if (!janela) {
            janela = procurar(display, titulo, DefaultRootWindow(display));
            if (!janela) {
                poll(nullptr, 0, 100);
                continue;
            }
            std::printf("%lld window 0x%lx\n", agora, janela);
            std::fflush(stdout);
        }
        if (agora >= contagem) {
            std::printf("%lld answers %ld\n", agora, respostas);
            std::fflush(stdout);
            contagem = agora + 10000;
        }
        if (agora >= proximo) {
            XEvent evento{};
            evento.xclient.type = ClientMessage;
            evento.xclient.window = janela;
            evento.xclient.message_type = protocolos;
            evento.xclient.format = 32;
            evento.xclient.data.l[0] = long(ping);
            evento.xclient.data.l[1] = ++numero;
            evento.xclient.data.l[2] = long(janela);
            // the send time in the two last words (ms), as the answer carries them back
            evento.xclient.data.l[3] = long(agora >> 24);
            evento.xclient.data.l[4] = long(agora & 0xffffff);
            XSendEvent(display, janela, False, NoEventMask, &evento);
            XFlush(display);
            proximo = agora + 10;
        }
        pollfd entrada{ ConnectionNumber(display), POLLIN, 0 };
        if (!XPending(display))
            poll(&entrada, 1, int(std::max(1LL, proximo - agoraMs())));
        while (XPending(display)) {
            XEvent evento;
            XNextEvent(display, &evento);
            if (evento.type == ClientMessage && Atom(evento.xclient.data.l[0]) == ping
                && evento.xclient.window == raiz) {
                const long long enviado = (evento.xclient.data.l[3] << 24) | evento.xclient.data.l[4];
                const long long espera = agoraMs() - enviado;
                ++respostas;
                // a run of late answers is one gap, told once at its first ping
                if (espera > limite && enviado >= fimUltima) {
                    std::printf("%lld gap %lld\n", enviado, espera);
                    std::fflush(stdout);
                    fimUltima = enviado + espera;
                }
            } else if (evento.type == DestroyNotify && evento.xdestroywindow.window == janela) {
                janela = 0;
            } else if (cursores && evento.type == eventoFixes + XFixesCursorNotify) {
                const auto &cursor = reinterpret_cast<const XFixesCursorNotifyEvent &>(evento);
                char *texto = cursor.cursor_name ? XGetAtomName(display, cursor.cursor_name) : nullptr;
                std::printf("%lld cursor %s\n", agoraMs(), texto ? texto : "(sem nome)");
                std::fflush(stdout);
                if (texto)
                    XFree(texto);
            }
        }
    }
    XCloseDisplay(display);
    return 0;
}
