// The yardstick of the start-up benchmark: an empty main window with an MDI
// area, built with the same Qt as the client.

#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QMainWindow janela;
    janela.setCentralWidget(new QMdiArea);
    janela.showMaximized();
    return app.exec();
}
