// The main window after a login with an unread message: the notice (answered
// OK) opens the message centre as a tab. With --manutencao the database
// maintenance, with --restauracao the restore from copy files (the message
// read, so that nothing holds them). Run under the screenshot tool.
#include "client/app/RegistroMensagens.h"
#include "client/shell/Entrada.h"
#include "client/shell/Menu.h"
#include "platform/core/IniFile.h"
#include "platform/data/FbAttachment.h"
#include "platform/data/FbTransaction.h"
#include "platform/ui/Application.h"
#include "qn/messagebox/QNMessageDlg.h"
#include "qn/utils/ProgramSetup.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>

using namespace Qt::StringLiterals;

int main(int argc, char *argv[])
{
    Application app(argc, argv);
    ProgramSetup::Apply();
    QCoreApplication::setApplicationName(u"TavimorZorirOdedoza"_s);
    QTemporaryDir pasta;
    // The environment is set before TFMenu is built, so whatever the menu reads from it already
    // points into the temporary folder, which QTemporaryDir removes when main returns.
    qputenv("TAVIMOR_HOME", QFile::encodeName(pasta.path()));
    qputenv("TAVIMOR_PASSWORD_STORE", "file");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(pasta.filePath(u"config"_s)));
    TIniFile(pasta.filePath(u"Tavimor-ZorirOdedoza.ini"_s)).WriteInteger(u"ID_EQUIPAMENTO"_s, u"ID_EQUIPAMENTO"_s, 4);
    // The handler answers OK for as long as this object lives. Declared before the menu, it is
    // destroyed after it.
    const QNMessageDlg::ScopedHandler ok([](const QNMessageDlg::MessageRequest &) { return int(QNMessageDlg::mrOk); });

    const QStringList argumentos = QCoreApplication::arguments();
    const bool manutencao = argumentos.contains(u"--manutencao"_s);
    const bool restauracao = argumentos.contains(u"--restauracao"_s);
    TFMenu menu;
    menu.BancoLocal().setGravacaoForcada(false);
    RegistroMensagens::Registrar(menu);
    if (const QScreen *tela = QGuiApplication::primaryScreen())
        menu.setGeometry(tela->availableGeometry());
    menu.show();
    QString senha; // the first login: nobody yet
    // The password is captured by reference, so each login types the value it has at that moment:
    // empty during FormShow, ABC at the later btnLogoffClick. Dialogs other than the login run
    // normally and wait for the user.
    menu.setExecutarDialogo([&senha](QDialog &dialogo) {
        if (auto *entrada = qobject_cast<TFEntrada *>(&dialogo)) {
            entrada->edSenha->setText(senha);
            entrada->btnOk->click();
            return entrada->result();
        }
        return dialogo.exec();
    });
    menu.FormShow();
    FbTransaction &transacao = menu.BancoLocal().SessaoInterbase().defaultTransaction();
    // Message 1 goes from user 6 to user 5, the one with the password ABC. The .arg() applies to
    // the last statement only: BO_LIDA becomes 'S' with either option, 'N' with neither.
    for (const QString &sql :
         { u"INSERT INTO REGIAO (ID_REGIAO, DS_REGIAO, ID_EMPRESA) VALUES (12, 'NORTE', 3)"_s,
           u"INSERT INTO USUARIO (ID_USUARIO, LOGIN, NOME, SENHA, BO_USUARIO_PRINCIPAL) "
           u"VALUES (5, 'REP', 'Representante', 'ABC', 'S')"_s,
           u"INSERT INTO USUARIO (ID_USUARIO, LOGIN, NOME) VALUES (6, 'EMP', 'Empresa')"_s,
           u"INSERT INTO MENSAGEM (ID_MENSAGEM, ID_REMETENTE, ASSUNTO, DH_MENSAGEM, PRIORIDADE_MENSAGEM, "
           u"ID_SINCRONISMO) VALUES (1, 6, 'Nova tabela de preços', CURRENT_TIMESTAMP, '2', 0)"_s,
           u"INSERT INTO MENSAGEM_DESTINO (ID_MENSAGEMDESTINO, ID_MENSAGEM, ID_DESTINATARIO, BO_LIDA) "
           u"VALUES (1, 1, 5, '%1')"_s.arg(manutencao || restauracao ? u"S"_s : u"N"_s) })
        transacao.executeImmediate(sql);
    transacao.commitRetaining();
    // Opening for writing creates the file but not its folder. Without BANCODADOS the open fails
    // and the demo goes on with no copy.
    QFile copia(pasta.filePath(u"BANCODADOS/TBClientesCopia1.BAK"_s));
    if (copia.open(QIODevice::WriteOnly))
        copia.write("CODEMP,CODCLI,RAZSOC\r\n3,30,\"Casa & Cia\"\r\n");
    copia.close();
    // This must come before btnLogoffClick, whose login dialog reads it.
    senha = u"ABC"_s;
    menu.btnLogoffClick();

    // The timer fires only once app.exec() runs the event loop, when the window is already up. As
    // context object, the menu cancels it if destroyed first.
    if (manutencao)
        QTimer::singleShot(300, &menu, [&menu] { menu.acao(u"btnManutencaoBancoDados"_s)->trigger(); });
    if (restauracao)
        QTimer::singleShot(300, &menu, [&menu] { menu.acao(u"btnRestaurarBancoDados"_s)->trigger(); });
    return app.exec();
}
