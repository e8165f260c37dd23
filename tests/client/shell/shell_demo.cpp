// The main window after a login, for a look at it: a temporary program
// folder with region 12 - NORTE, a main user (password ABC) and equipment 4,
// and the customer test screen opened from "Clientes" (its toolbars merged
// into the ribbon); with --config, the system settings dialog over it; with --login, the login
// again; with --consultas, the search catalogue's editor. Run
// under the screenshot tool.
#include "client/shell/Entrada.h"
#include "client/shell/Menu.h"
#include "platform/core/IniFile.h"
#include "platform/data/FbAttachment.h"
#include "platform/data/FbTransaction.h"
#include "platform/ui/Application.h"
#include "qn/search/designer/QNSearchDesigner.h"
#include "qn/utils/ProgramSetup.h"
#include "support/ClienteTestScreen.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>

int main(int argc, char *argv[])
{
    Application app(argc, argv);
    ProgramSetup::Apply();
    QCoreApplication::setApplicationName(QStringLiteral("TavimorZorirOdedoza"));
    QTemporaryDir pasta;
    qputenv("TAVIMOR_HOME", QFile::encodeName(pasta.path()));
    qputenv("TAVIMOR_PASSWORD_STORE", "file");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(pasta.filePath(QStringLiteral("config"))));
    TIniFile(pasta.filePath(QStringLiteral("Tavimor-ZorirOdedoza.ini")))
        .WriteInteger(QStringLiteral("ID_EQUIPAMENTO"), QStringLiteral("ID_EQUIPAMENTO"), 4);

    TFMenu menu;
    menu.BancoLocal().setGravacaoForcada(false);
    if (const QScreen *tela = QGuiApplication::primaryScreen())
        menu.setGeometry(tela->availableGeometry());
    menu.show();

    QString senha; // the first login: nobody yet
    menu.setExecutarDialogo([&senha](QDialog &dialogo) {
        if (auto *entrada = qobject_cast<TFEntrada *>(&dialogo)) {
            entrada->edSenha->setText(senha);
            entrada->btnOk->click();
            return entrada->result();
        }
        return int(QDialog::Rejected);
    });
    menu.FormShow();
    FbTransaction &transacao = menu.BancoLocal().SessaoInterbase().defaultTransaction();
    transacao.executeImmediate(
        QStringLiteral("INSERT INTO REGIAO (ID_REGIAO, DS_REGIAO, ID_EMPRESA) VALUES (12, 'NORTE', 3)"));
    transacao.executeImmediate(QStringLiteral("INSERT INTO USUARIO (ID_USUARIO, LOGIN, NOME, SENHA, "
                                              "BO_USUARIO_PRINCIPAL) VALUES (5, 'REP', 'Representante', 'ABC', 'S')"));
    transacao.commitRetaining();
    senha = QStringLiteral("ABC");
    menu.btnLogoffClick();
    menu.setExecutarDialogo({});

    menu.RegistrarTela(QStringLiteral("actClientes"), [](const TScreenContext &context, QWidget *parent) {
        return new TFClienteTeste(context, parent);
    });
    menu.acao(QStringLiteral("actClientes"))->trigger();
    // "--config": the system settings dialog over it.
    if (QCoreApplication::arguments().contains(QStringLiteral("--config")))
        QTimer::singleShot(300, &menu, [&menu] { menu.btnConfiguracoesClick(); });
    // "--login": the log-off and the login dialog again.
    if (QCoreApplication::arguments().contains(QStringLiteral("--login")))
        QTimer::singleShot(300, &menu, [&menu] { menu.btnLogoffClick(); });
    // "--consultas": the search catalogue's editor beside it.
    if (QCoreApplication::arguments().contains(QStringLiteral("--consultas")))
        QTimer::singleShot(300, &menu, [&menu] { menu.GerenciadorConsultas->Execute(); });
    return app.exec();
}
