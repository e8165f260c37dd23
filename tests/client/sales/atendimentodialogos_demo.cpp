// The service call's dialogs over the tests' database: -c the contact
// dialog, -p the contact picker, -t the outdated phones, -m the no-sale
// reasons (the default): for looking at them alone.
#include "AtendimentoDialogosFixture.h"
#include "support/ScreenTestContext.h"

#include "client/sales/AtendimentoContatoCadastro.h"
#include "client/sales/AtendimentoTelefone.h"
#include "client/sales/ConsultaContato.h"
#include "client/sales/MotivoNaoVenda.h"
#include "qn/utils/ProgramSetup.h"

#include <QApplication>

#include <memory>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    ProgramSetup::Apply();
    const QString modo = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    ScreenTestContext db;
    db.run(AtendimentoDialogosFixture);
    std::unique_ptr<QDialog> dialogo;
    if (modo == u"-c")
        dialogo = std::make_unique<TFCadastroContatoAtendimento>(db.context, 1);
    else if (modo == u"-p")
        dialogo = std::make_unique<TFConsultaContato>(db.context, 1);
    else if (modo == u"-t")
        dialogo = std::make_unique<TFAtendimentoTelefone>(db.context, 1);
    else
        dialogo = std::make_unique<TFMotivoNaoVenda>(db.context, std::nullopt);
    return dialogo->exec() == QDialog::Accepted ? 0 : 1;
}
