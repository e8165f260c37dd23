// The yardstick of the start-up benchmark: an empty main window with an MDI
// area, built with the same Qt as the client. With --tela it is placed on the
// screen's free area, as the client places its main window (the memory
// comparison: a window without a window manager stays at its own size).

#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QScreen>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QMainWindow janela;
    janela.setCentralWidget(new QMdiArea);
    if (argc > 1 && qstrcmp(argv[1], "--tela") == 0)
        janela.setGeometry(QGuiApplication::primaryScreen()->availableGeometry());
    janela.showMaximized();
    return app.exec();
}
