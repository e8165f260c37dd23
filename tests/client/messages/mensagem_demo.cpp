// A message centre over a demo database, or the editor with -e, or the
// maintenance dialog with -m, or the restore from copy files with -r, or the
// table viewer with -v: for looking at the screens without the main form.
#include "MensagemFixture.h"

#include "client/maintenance/ManutencaoBancoDados.h"
#include "client/maintenance/ManutencaoTabelasVis.h"
#include "client/maintenance/RestaurarCopia.h"
#include "client/messages/Mensagem.h"
#include "client/messages/MensagemLan.h"
#include "platform/data/MemTable.h"
#include "qn/appframe/QNTransactionControlManager.h"
#include "qn/utils/ProgramSetup.h"

#include <QApplication>
#include <QFile>

using namespace Qt::StringLiterals;

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    ProgramSetup::Apply();
    // Without an argument, or with one not matched below, the message centre opens.
    const QString modo = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    // The dialogs of the modes below are locals declared later, so they are destroyed before the
    // database they work on.
    ScreenTestContext db;
    inserirUsuarios(db);
    const QString hoje = QDate::currentDate().toString(u"yyyy-MM-dd"_s);
    db.run(u"INSERT INTO MENSAGEM (ID_MENSAGEM, ID_REMETENTE, DH_MENSAGEM, ASSUNTO, PRIORIDADE_MENSAGEM, "
           u"ID_SINCRONISMO) VALUES (10, 2, '%1 10:00:00', 'Tabela de preços nova', '2', 0)"_s.arg(hoje));
    // Message 10 is unread for Ana. Message 11 is already read and has the attachment, so her
    // inbox shows both states.
    db.run(u"INSERT INTO MENSAGEM_DESTINO (ID_MENSAGEMDESTINO, ID_MENSAGEM, ID_DESTINATARIO, EMAIL, NOME_EMAIL, "
           u"BO_LIDA) VALUES (101, 10, 1, 'ANA', 'Ana', 'N')"_s);
    db.run(u"INSERT INTO MENSAGEM (ID_MENSAGEM, ID_REMETENTE, DH_MENSAGEM, ASSUNTO, PRIORIDADE_MENSAGEM, "
           u"ID_SINCRONISMO) VALUES (11, 3, '%1 08:30:00', 'Visita ao cliente', '1', 0)"_s.arg(hoje));
    db.run(u"INSERT INTO MENSAGEM_DESTINO (ID_MENSAGEMDESTINO, ID_MENSAGEM, ID_DESTINATARIO, EMAIL, NOME_EMAIL, "
           u"BO_LIDA, DH_LEITURA) VALUES (111, 11, 1, 'ANA', 'Ana', 'S', '%1')"_s.arg(hoje));
    db.run(u"INSERT INTO ANEXO (ID_ANEXO, ID_MENSAGEM, DS_ANEXO, NOME_ARQUIVO, TP_CONTEUDO, CONTEUDO) "
           u"VALUES (1, 11, 'Roteiro', 'roteiro.txt', 'TEXTO', 'Seg: Avaré')"_s);

    if (modo == u"-e"_s) {
        TFMensagemLan editor(db.context, usuario(1));
        editor.PrepararResposta(u"RESPONDER_TODOS"_s, 11);
        editor.show();
        return app.exec();
    }
    if (modo == u"-m"_s) {
        // The explicit return type matters: without it the lambda would return by value and try to
        // copy the attachment instead of handing out the one held by db.
        TFManutencaoBancoDados dialogo(db.path, {}, [&db]() -> FbAttachment & { return db.attachment; });
        dialogo.show();
        return app.exec();
    }
    if (modo == u"-r"_s || modo == u"-v"_s) {
        const QDir pasta(db.folder.path());
        // The copies are comma-separated text with a header line. \xF3 is a single-byte ó, not
        // UTF-8, and the escape ends there because v is no hex digit. The second customer ends in
        // a comma, which leaves its CGC empty.
        for (const auto &[nome, conteudo] :
             { std::pair{ u"TBClientesCopia1.BAK"_s,
                          QByteArray("CODEMP,CODCLI,RAZSOC,CGC\r\n1,10,\"M\xF3veis Avila\",11222333000181\r\n"
                                     "1,11,\"Casa & Cia\",\r\n") },
               std::pair{ u"VDPedidosCopia1.BAK"_s, QByteArray("CODEMP,CODFIL,PEDIDO,TIPO\r\n1,1,500,P\r\n") } }) {
            // Being local to the loop, the file is closed at the end of each pass, so its bytes
            // are on disk before the copies are read below.
            QFile arquivo(pasta.filePath(nome));
            arquivo.open(QIODevice::WriteOnly);
            arquivo.write(conteudo);
        }
        if (modo == u"-v"_s) {
            // Declared before the viewer that takes it, so it is destroyed after it.
            MemTable copia;
            RestaurarCopiaRegras::RetornaTabelaOrigem(copia, pasta, u"TBCLIENTES"_s);
            copia.first();
            AlternarSelecao(copia);
            TFManutencaoTabelasVis visualizador(copia);
            visualizador.setWindowTitle(u"Visualizando Tabela: Clientes"_s);
            visualizador.MostrarBotoesSelecao(true);
            visualizador.show();
            return app.exec();
        }
        TFRestaurarCopia dialogo(db.attachment, pasta, 1);
        dialogo.show();
        return app.exec();
    }
    QWidget principal;
    // Owned by principal through Qt's parent link, so it needs no delete; principal itself stays
    // hidden.
    new TQNTransactionControlManager(&principal);
    // The form destroys itself once its closing is accepted, so it lives on the heap and is not
    // deleted here; a local would be destroyed twice.
    auto *centro = new TFMensagem(db.context, usuario(1));
    centro->show();
    return app.exec();
}
