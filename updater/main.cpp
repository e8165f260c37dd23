#include "platform/core/SignalHandler.h"
#include "platform/ui/Application.h"
#include "platform/ui/ApplicationErrors.h"
#include "qn/messagebox/QNMessageDlg.h"
#include "qn/utils/ProgramSetup.h"
#include "updater/Atualizar.h"

int main(int argc, char *argv[])
{
    Application app(argc, argv);
    // SIGTERM, SIGINT, SIGHUP end the event loops; leaving main rolls back and
    // closes the database.
    const SignalHandler sinais;
    QCoreApplication::setApplicationName(QStringLiteral("TavimorRiruzoziviz"));
    ApplicationErrors::setHandler([](const Exception &error) {
        QNMessageDlg::MensagemDlg(error.message(), QNMessageDlg::mtError, QNMessageDlg::mbOK, 0, QNMessageDlg::mbOK);
    });
    ProgramSetup::Apply();

    TFAtualizar form;
    form.show();
    return app.exec();
}
