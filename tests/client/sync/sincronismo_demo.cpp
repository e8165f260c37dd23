// The synchronisation window against the stand-in server with its demo
// company, for looking at it: a fresh client that connects once shown, with
// one order waiting to be sent. SINCRONIZAR=1 also synchronises; FALHAR=1
// then has the server drop every request after the connection. The update
// server is never reachable, as in the demo set-up.
#include "client/sync/SincronizacaoDados.h"
#include "platform/Exception.h"
#include "platform/core/IniFile.h"
#include "qn/utils/ProgramSetup.h"
#include "server/EmpresaDemo.h"
#include "server/StandInServer.h"
#include "support/SchemaDatabase.h"

#include <QApplication>
#include <QTimer>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    ProgramSetup::Apply();
    QTemporaryDir pasta;
    const QString banco = pasta.filePath(QStringLiteral("cliente.fdb"));
    if (!copySchemaDatabase(banco))
        return 1;
    TStandInServer servidor(pasta.filePath(QStringLiteral("servidor.fdb")));
    SemearEmpresaDemo(servidor, QStringLiteral("DEMO"), QStringLiteral("DEMO"));
    servidor.listen();
    {
        FbAttachment conexao;
        FbConnectionParams params;
        params.database = banco;
        conexao.attach(params);
        conexao.defaultTransaction().executeImmediate(
            QStringLiteral("INSERT INTO PEDIDO (ID_PEDIDO, ID_PESSOA, ID_REGIAO, VL_TOTAL_LIQUIDO, ID_SINCRONISMO) "
                           "VALUES (-2612141, 101, 10, 4599.00, -1)"));
        conexao.defaultTransaction().commit();
    }
    TIniFile ini(pasta.filePath(QStringLiteral("Tavimor-ZorirOdedoza.ini")));
    ini.WriteString(QStringLiteral("CONF. INTERNET"), QStringLiteral("ENDERECO_IP"), QStringLiteral("127.0.0.1"));
    ini.WriteInteger(QStringLiteral("CONF. INTERNET"), QStringLiteral("PORTA"), servidor.port());
    ini.WriteInteger(QStringLiteral("ID_EQUIPAMENTO"), QStringLiteral("ID_EQUIPAMENTO"), 77);

    TServicosSincronizacao servicos;
    servicos.Conexao.database = banco;
    servicos.ArquivoIni = ini.FileName();
    servicos.ArquivoSincronismo = pasta.filePath(QStringLiteral("SINCRONISMO.INI"));
    servicos.Versao = QStringLiteral(TAVIMOR_VERSION);
    servicos.BuscarVersao = [] {
        // What the client says when no update server answers.
        throw Exception(QStringLiteral("Falha na comunicação com o servidor de atualização: conexão recusada pelo "
                                       "servidor."));
    };
    servicos.Login = [](const QString &) {
        return std::optional(std::pair{ QStringLiteral("DEMO"), QStringLiteral("DEMO") });
    };
    servicos.Pausa = [](int) {};
    FbAttachment principal; // the window works on its own connection
    TFSincronizacaoDados janela(TScreenContext(principal), servicos);
    janela.show();
    if (qEnvironmentVariableIsSet("SINCRONIZAR"))
        QTimer::singleShot(300, &janela, [&janela, &servidor] {
            janela.Conectar();
            if (qEnvironmentVariableIsSet("FALHAR"))
                servidor.setFaultHandler([](const TStandInRequest &) {
                    TStandInFault falha;
                    falha.kind = TStandInFault::DropBefore;
                    return falha;
                });
            janela.Sincronizar();
        });
    else
        QTimer::singleShot(300, &janela, [&janela] { janela.Conectar(); });
    return app.exec();
}
