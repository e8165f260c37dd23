// The customer history against the demo company's stand-in server in this
// process: a customer's orders fetched live. With -p the first order opens
// read-only; with -r the order summary of the last year opens instead.
#include "client/sales/PessoaHistorico.h"
#include "client/sales/ResumoPedidos.h"
#include "client/sales/VisualizarPedido.h"
#include "platform/data/FbTransaction.h"
#include "platform/data/QueryDataSet.h"
#include "qn/appframe/QNAction.h"
#include "qn/appframe/QNTransactionControlManager.h"
#include "qn/controls/edits/QNDateEdit.h"
#include "qn/controls/visual/QNOutlookBar.h"
#include "qn/utils/ProgramSetup.h"
#include "server/EmpresaDemo.h"
#include "server/StandInServer.h"
#include "support/FbTestDatabase.h"
#include "support/ScreenTestContext.h"

#include <QApplication>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

// The server's database is seeded before it listens, and the screen asks for orders after that.
// The directory is declared ahead of the server, so the server lets go of its database file before
// the directory is removed.
int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    ProgramSetup::Apply();
    const QByteArray opcao = argc > 1 ? QByteArray(argv[1]) : QByteArray();
    QTemporaryDir pasta;
    TStandInServer servidor(pasta.filePath(u"empresa.fdb"_s));
    SemearEmpresaDemo(servidor, u"DEMO"_s, u"DEMO"_s);
    servidor.listen();
    ScreenTestContext db;
    // The two flags set to 'S' let this user print orders and order summaries.
    db.run(u"INSERT INTO USUARIO (ID_USUARIO, LOGIN, SENHA, BO_USUARIO_PRINCIPAL, BO_IMPRIMIR_PEDIDO, "
           u"BO_IMPRIMIR_RESUMO_PEDIDO) VALUES (1, 'DEMO', 'DEMO', 'S', 'S', 'S')"_s);
    // The customer and the products as the synchronisation would have brought them.
    FbTransaction leitura(servidor.database());
    // The lowest id among the orders from 800000 up, so a run picks the same customer as the last
    // one, and one known to have orders.
    const qint64 cliente
        = queryValue(leitura, u"SELECT MIN(ID_PESSOA) FROM PEDIDO WHERE ID_PEDIDO >= 800000"_s).toLongLong();
    const QString razao
        = queryValue(leitura, u"SELECT RAZAO_SOCIAL FROM CLIENTE WHERE ID_PESSOA = "_s + QString::number(cliente))
              .toString();
    // The first arg() fills %1 with the id, the second fills %2 with the name read from the
    // server.
    db.run(u"INSERT INTO CLIENTE (ID_PESSOA, RAZAO_SOCIAL, SITUACAO_COMERCIAL, ID_REGIAO) VALUES (%1, '%2', "
           u"'ATIVO', 10)"_s.arg(cliente)
               .arg(razao));
    db.run(u"INSERT INTO MODALIDADE_NEGOCIACAO (ID_MODALIDADE_NEGOCIACAO, NOME) VALUES (1, 'VENDA')"_s);
    // Region 10 is the one the customer's row above names.
    db.run(u"INSERT INTO REGIAO (ID_REGIAO, DS_REGIAO) VALUES (10, 'REGIÃO DEMO')"_s);
    db.run(u"INSERT INTO DERIVACAO (CD_EMPRESA, CD_DERIVACAO, DS_DERIVACAO, SIGLA) VALUES (1, 1, 'BRANCO', 'BR')"_s);

    QWidget principal;
    new TQNTransactionControlManager(&principal);
    TServicosPessoaHistorico servicos;
    // The port is asked for when the screen calls this, by which time listen() has run.
    servicos.Servidor = [&servidor] { return std::pair{ u"127.0.0.1"_s, int(servidor.port()) }; };
    TFPessoaHistorico historico(db.context, servicos);
    historico.resize(1300, 720);
    historico.show();
    historico.CarregarCliente(cliente);
    historico.itemPedidos->click();
    historico.actBuscarPedidos->trigger();
    // Option -p reads ID_PEDIDO from this current row, so the last order of the list is the one it
    // opens.
    historico.dados().THistoricoPedidos().last(); // a fetched order, with its items
    if (opcao == "-p") {
        auto *pedido = TFVisualizarPedido::AbrirVisualizarPedido(
            db.context, historico.dados().THistoricoPedidos().fieldByName(u"ID_PEDIDO"_s).asLargeInt(), 1,
            [](QWidget *tela) {
                tela->resize(1300, 720);
                tela->show();
            });
        // Nothing here keeps the window, so closing it has to free it.
        pedido->setAttribute(Qt::WA_DeleteOnClose);
    } else if (opcao == "-r") {
        auto *resumo = new TFResumoPedidos(db.context, 1);
        resumo->setAttribute(Qt::WA_DeleteOnClose);
        // The start of the period has to be in place before Selecionar() runs the search.
        resumo->edPeriodo1->setDate(QDate::currentDate().addYears(-1));
        resumo->resize(1300, 720);
        resumo->show();
        resumo->Selecionar();
    }
    return app.exec();
}
