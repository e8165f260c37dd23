#include "updater/Atualizar.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("TavimorRiruzoziviz"));

    TFAtualizar form;
    form.show();
    return app.exec();
}
