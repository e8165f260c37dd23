/*
 * Drives the synchronisation window and its details, login and error dialogs against an in-process
 * server and a real client database, both in a temporary folder. Window tests build an Ambiente,
 * prepare rows, settings and callbacks in it, construct the window, then press its buttons or call
 * its methods and compare labels, grids, collected messages and committed rows. Preparation comes
 * first because the constructor already reads the settings and opens the database. Conectar and
 * Sincronizar return only when they are over, so whatever must happen meanwhile is done by timers
 * started beforehand. Server faults are chosen per request by a handler.
 */
#include "client/shell/EntradaRegras.h"
#include "client/sync/DetalhesSincronismo.h"
#include "client/sync/MensagemErro.h"
#include "client/sync/SincronizacaoDados.h"
#include "client/sync/SincronizacaoDadosLogin.h"
#include "platform/Exception.h"
#include "platform/core/Clock.h"
#include "platform/core/IniFile.h"
#include "platform/core/PasswordVerifier.h"
#include "platform/data/DataSetModel.h"
#include "platform/data/FbStatement.h"
#include "platform/data/MemTable.h"
#include "platform/data/QueryDataSet.h"
#include "qn/controls/grids/QNcxGridDBTableView.h"
#include "qn/messagebox/QNMessageDlg.h"
#include "server/EmpresaDemo.h"
#include "server/StandInServer.h"
#include "support/FitChecks.h"
#include "support/GridText.h"
#include "support/MessageAnswers.h"
#include "support/SchemaDatabase.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QCollator>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTableView>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

// The client's database file, the stand-in server and the settings files in
// one temporary folder; what the window shows is collected.
struct Ambiente
{
    // The order matters: the database file must exist before anything attaches to it, and the
    // server must be listening before its port is copied to the settings. The main user is not
    // created here; a test that wants one calls usuarioPrincipal().
    Ambiente()
    {
        const QString banco = pasta.filePath(u"cliente.fdb"_s);
        // qFatal ends the whole program, since no test could say anything useful without the
        // schema.
        if (!copySchemaDatabase(banco))
            qFatal("Could not copy the schema database");
        servidor = std::make_unique<TStandInServer>(pasta.filePath(u"servidor.fdb"_s));
        // The port is read back two lines below, so listening has to come first.
        servidor->listen();
        ini(u"CONF. INTERNET"_s, u"ENDERECO_IP"_s, u"127.0.0.1"_s);
        ini(u"CONF. INTERNET"_s, u"PORTA"_s, QString::number(servidor->port()));
        ini(u"ID_EQUIPAMENTO"_s, u"ID_EQUIPAMENTO"_s, u"77"_s);
        servicos.Conexao.database = banco;
        servicos.ArquivoIni = pasta.filePath(u"Tavimor-ZorirOdedoza.ini"_s);
        servicos.ArquivoSincronismo = pasta.filePath(u"SINCRONISMO.INI"_s);
        servicos.Versao = u"1.0.0.0"_s;
        // Each message goes into two lists: mensagens holds messages alone, while mostrados
        // interleaves them with the error dialogs so a test can check which was shown first. A
        // test that needs the box's kind empties this callback and reads the boxes through the
        // context.
        servicos.Mensagem = [this](const QString &t, QNMessageDlg::TMsgDlgType) {
            mensagens += t;
            mostrados += t;
        };
        // These two counts have to end equal: 1 and 1 for a window that opened its connection and
        // was destroyed, 0 and 0 for one that gave up before touching the main connection.
        servicos.DesconectarPrincipal = [this] { ++desconexoes; };
        servicos.ReconectarPrincipal = [this] { ++reconexoes; };
        servicos.RecriarLog = [this] { ++logs; };
        servicos.BuscarVersao = [this] { ++versoes; };
        // erros keeps text and detail apart for separate checks; mostrados joins them as "Erro:
        // text | Detalhes: detail", the form the tests compare against.
        servicos.MostrarErro = [this](const QString &texto, const QString &detalhe) {
            erros += { texto, detalhe };
            mostrados += u"Erro: "_s + texto + u" | Detalhes: "_s + detalhe;
        };
        // A pause asked for through this callback takes no time here, which keeps the tests quick.
        servicos.Pausa = [](int) {};
    }

    // The main user REP on both sides, its password S1 typed at the local login.
    void usuarioPrincipal()
    {
        // One statement serves both sides because SENHA is a parameter: the client stores a
        // verifier made from S1, the server receives S1 itself.
        const QString usuario
            = u"INSERT INTO USUARIO (ID_USUARIO, LOGIN, SENHA, BO_USUARIO_PRINCIPAL) VALUES (1, 'REP', ?, 'S')"_s;
        FbAttachment conexao;
        conexao.attach(servicos.Conexao);
        FbStatement inserir(conexao.defaultTransaction(), usuario);
        inserir.setValue(0, PasswordVerifier::make(u"S1"_s));
        inserir.execute();
        // The window reads through a connection of its own and sees only committed rows.
        conexao.defaultTransaction().commit();
        servidor->run(usuario, { u"S1"_s });
        // With this callback set, Conectar has a password at hand and need not ask; tests of the
        // login dialog replace it with one that gives an empty text.
        servicos.SenhaLogin = [] { return u"S1"_s; };
    }

    // Writes one key of the client's settings file. Call it before the window is made:
    // portaInvalida shows that the constructor already reads the port.
    void ini(const QString &secao, const QString &chave, const QString &valor)
    {
        TIniFile(pasta.filePath(u"Tavimor-ZorirOdedoza.ini"_s)).WriteString(secao, chave, valor);
    }

    // Runs one statement, data or schema change alike, over a short connection of its own and
    // commits it, so that connections opened afterwards find it.
    void sql(const QString &comando)
    {
        FbAttachment conexao;
        conexao.attach(servicos.Conexao);
        conexao.defaultTransaction().executeImmediate(comando);
        conexao.defaultTransaction().commit();
    }

    // Reads through a fresh connection, so it sees only what was committed: a table whose rows
    // were rolled back counts 0 here even though the window had started writing them.
    QVariant valor(const QString &consulta)
    {
        FbAttachment conexao;
        conexao.attach(servicos.Conexao);
        return queryValue(conexao.defaultTransaction(), consulta);
    }

    // Declared first and therefore destroyed last: the server, declared below it, is gone before
    // the folder holding its database file is removed.
    QTemporaryDir pasta;
    // Held by pointer so that a test can stop the server halfway with reset().
    std::unique_ptr<TStandInServer> servidor;
    FbAttachment principal; // closed while the window is open: the context's messages only
    TScreenContext contexto{ principal };
    // The callbacks stored here by the constructor capture this, so an Ambiente has to stay at the
    // address where it was made.
    TServicosSincronizacao servicos;
    QStringList mensagens;
    QList<std::pair<QString, QString>> erros;
    QStringList mostrados; // messages and error dialogs in the order shown
    int desconexoes = 0, reconexoes = 0, logs = 0, versoes = 0;
};

// Checks the grid's model and the dataset model under it for as long as it lives.
struct ModelosVigiados
{
    // Failures are reported as failures of the running test. The testers only watch the models and
    // do not own them, so declare this after the window or dialog, to have it destroyed first.
    explicit ModelosVigiados(TQNcxGridDBTableView *grade)
        : visao(grade->model(), QAbstractItemModelTester::FailureReportingMode::QtTest)
        , dados(grade->dataModel(), QAbstractItemModelTester::FailureReportingMode::QtTest)
    {
    }
    QAbstractItemModelTester visao;
    QAbstractItemModelTester dados;
};

// The labels and bars of the window, in the window's order: a text, then
// "value/maximum".
QStringList progresso(const TFSincronizacaoDados &janela)
{
    // Gives six strings: label then bar for sending, receiving and the current table. After the
    // third of 22 tables is sent, a new window gives "", "3/22", "", "0/1", "", "0/1".
    QStringList estado;
    for (const auto &[texto, barra] : { std::pair{ janela.lblEnvioGeral, janela.ContadorEnvioGeral },
                                        std::pair{ janela.lblRecebimentoGeral, janela.ContadorRecebimentoGeral },
                                        std::pair{ janela.lblTabela, janela.ContadorRecebimentoTabela } })
        estado << texto->text() << u"%1/%2"_s.arg(barra->value()).arg(barra->maximum());
    return estado;
}

} // namespace

// Each private slot is run as a test, except those ending in _data: they fill the table for the
// slot of the same name, which then runs once per row with a fresh window.
class tst_SincronizacaoDados : public QObject
{
    Q_OBJECT
private slots:
    void mostraCadaPasso_data();
    void mostraCadaPasso();
    void perguntasEAvisosPeloContexto();
    void detalhesComOsFormatosDosCampos();
    void semEquipamento();
    void portaInvalida();
    void linhaDoLogNomeiaOEnderecoUsado_data();
    void linhaDoLogNomeiaOEnderecoUsado();
    void falhaAoAbrirDevolveAConexaoPrincipal();
    void sincronizaPelaJanela();
    void tabelasRecebidasNaExecucaoPrimeiro();
    void resumoContaAsFilhas();
    void erroDoServidorNoDialogo();
    void falhaDaExecucaoEDaVersaoCadaUmaNoSeuDialogo_data();
    void falhaDaExecucaoEDaVersaoCadaUmaNoSeuDialogo();
    void fecharDuranteExecucaoERecusado();
    void interromperDuranteAGravacao();
    void janelaAtendeDuranteUmaInsercaoLenta();
    void faltaDeMemoriaNaoPrendeAJanela();
    void cancelarInterrompeAConexao();
    void loginBloqueadoNaJanela();
    void respostaMalformadaDoLogin_data();
    void respostaMalformadaDoLogin();
    void semUsuarioPrincipalPedeLogin();
    void dialogoDeLoginPedeSoOQueUsa_data();
    void dialogoDeLoginPedeSoOQueUsa();
    void dialogoDeLoginExigeOsDois();
    void dialogoDeErroMostraDetalhes();
    void dialogoDeErroQuebraAsLinhas();
    void clienteNovoComAEmpresaDemo();
};

// A step carries its stage, the table's label, the amount done and the total; the last three may
// be left out. Every row starts from a new window, so an empty text or "0/1" in the expected list
// means the step must leave that label or bar alone.
void tst_SincronizacaoDados::mostraCadaPasso_data()
{
    using enum TPassoSincronizacao::Etapa;
    QTest::addColumn<TPassoSincronizacao>("passo");
    QTest::addColumn<QStringList>("esperado"); // as progresso() gives it, from a window just made
    const QString vazio;
    // The total becomes the bar's maximum before anything is done, so 0 of 22 reads "0/22" and no
    // text appears yet.
    QTest::newRow("envio iniciado") << TPassoSincronizacao{ EnvioIniciado, {}, 0, 22 }
                                    << QStringList{ vazio, u"0/22"_s, vazio, u"0/1"_s, vazio, u"0/1"_s };
    QTest::newRow("verificando") << TPassoSincronizacao{
        VerificandoTransacao
    } << QStringList{ u"Verificando transação"_s, u"0/1"_s, vazio, u"0/1"_s, vazio, u"0/1"_s };
    QTest::newRow("iniciando") << TPassoSincronizacao{ IniciandoTransacao }
                               << QStringList{ u"Iniciando transação"_s, u"0/1"_s, vazio, u"0/1"_s, vazio, u"0/1"_s };
    // Only the sending bar moves; the table's name is not written in any label.
    QTest::newRow("tabela enviada") << TPassoSincronizacao{ TabelaEnviada, u"Pedido"_s, 3, 22 }
                                    << QStringList{ vazio, u"3/22"_s, vazio, u"0/1"_s, vazio, u"0/1"_s };
    QTest::newRow("finalizando") << TPassoSincronizacao{
        FinalizandoTransacao
    } << QStringList{ u"Finalizando transação"_s, u"0/1"_s, vazio, u"0/1"_s, vazio, u"0/1"_s };
    QTest::newRow("envio concluído") << TPassoSincronizacao{
        EnvioConcluido, {}, 22, 22
    } << QStringList{ u"Envio Concluído"_s, u"22/22"_s, vazio, u"0/1"_s, vazio, u"0/1"_s };
    QTest::newRow("envio interrompido") << TPassoSincronizacao{
        EnvioInterrompido
    } << QStringList{ u"Envio Interrompido"_s, u"0/1"_s, vazio, u"0/1"_s, vazio, u"0/1"_s };
    QTest::newRow("recebimento iniciado") << TPassoSincronizacao{ RecebimentoIniciado, {}, 0, 73 }
                                          << QStringList{ vazio, u"0/1"_s, vazio, u"0/73"_s, vazio, u"0/1"_s };
    // The name goes to the general receiving label at this stage, while the download and the
    // writing below use the label of the current table.
    QTest::newRow("recebendo") << TPassoSincronizacao{ RecebendoTabela, u"Região"_s }
                               << QStringList{ vazio, u"0/1"_s, u"Recebendo: Região"_s, u"0/1"_s, vazio, u"0/1"_s };
    QTest::newRow("baixa iniciada") << TPassoSincronizacao{ BaixaIniciada, u"Região"_s }
                                    << QStringList{ vazio, u"0/1"_s, vazio, u"0/1"_s, vazio, u"0/1"_s };
    QTest::newRow("baixando") << TPassoSincronizacao{ Baixando, u"Região"_s }
                              << QStringList{ vazio, u"0/1"_s, vazio, u"0/1"_s, u"Baixando: Região"_s, u"0/1"_s };
    // Without a total the count is shown alone, and the bar stays at "0/1" because there is no
    // maximum to measure 1001 against.
    QTest::newRow("gravando, total not told")
        << TPassoSincronizacao{ Gravando, u"Região"_s, 1001 }
        << QStringList{ vazio, u"0/1"_s, vazio, u"0/1"_s, u"Gravando: Região 1001"_s, u"0/1"_s };
    // With a total, both the text and the bar give 1001 of 100000.
    QTest::newRow("gravando") << TPassoSincronizacao{
        Gravando, u"Região"_s, 1001, 100000
    } << QStringList{ vazio, u"0/1"_s, vazio, u"0/1"_s, u"Gravando: Região 1001/100000"_s, u"1001/100000"_s };
    QTest::newRow("baixa concluída") << TPassoSincronizacao{ BaixaConcluida, u"Região"_s, 1500, 1500 }
                                     << QStringList{ vazio, u"0/1"_s, vazio, u"0/1"_s, vazio, u"1500/1500"_s };
    // A table with no rows keeps the maximum at 1. In Qt a progress bar with a range of 0 to 0
    // turns into a busy indicator.
    QTest::newRow("baixa sem linhas") << TPassoSincronizacao{ BaixaConcluida, u"Região"_s }
                                      << QStringList{ vazio, u"0/1"_s, vazio, u"0/1"_s, vazio, u"0/1"_s };
    QTest::newRow("tabela recebida") << TPassoSincronizacao{ TabelaRecebida, u"Região"_s, 5, 73 }
                                     << QStringList{ vazio, u"0/1"_s, vazio, u"5/73"_s, vazio, u"0/1"_s };
    // The end of receiving writes both receiving labels and fills the table's bar up to the
    // maximum it has, here 1, hence "1/1". The interrupted case below writes both labels too but
    // leaves the bars where they stood.
    QTest::newRow("recebimento concluído")
        << TPassoSincronizacao{ RecebimentoConcluido, {}, 73, 73 }
        << QStringList{ vazio, u"0/1"_s, u"Recebimento Concluído"_s, u"73/73"_s, u"Recebimento Concluído"_s, u"1/1"_s };
    QTest::newRow("recebimento interrompido")
        << TPassoSincronizacao{ RecebimentoInterrompido }
        << QStringList{ vazio,   u"0/1"_s, u"Recebimento Interrompido"_s, u"0/1"_s, u"Recebimento Interrompido"_s,
                        u"0/1"_s };
}

void tst_SincronizacaoDados::mostraCadaPasso()
{
    QFETCH(TPassoSincronizacao, passo);
    QFETCH(QStringList, esperado);
    // Without an equipment number the window opens no connection: the labels and bars alone.
    QTemporaryDir pasta;
    TServicosSincronizacao servicos;
    // The file is named but never created, so there is no equipment number to be found in it.
    servicos.ArquivoIni = pasta.filePath(u"Tavimor-ZorirOdedoza.ini"_s);
    // Swallows the notice that no equipment is registered, which the constructor gives.
    servicos.Mensagem = [](const QString &, QNMessageDlg::TMsgDlgType) {};
    FbAttachment principal;
    TFSincronizacaoDados janela(TScreenContext(principal), servicos);
    janela.Passo(passo);
    QCOMPARE(progresso(janela), esperado);
}

// Checks that the interruption question and the connection failures reach the screen context's
// message handler with the right kind, buttons and default button, not only the right text.
void tst_SincronizacaoDados::perguntasEAvisosPeloContexto()
{
    using namespace QNMessageDlg;
    // Folds the four properties of a box into one string, so that a single comparison of the lists
    // covers them all and their order.
    const auto linha = [](const QString &texto, TMsgDlgType tipo, TMsgDlgButtons botoes, TMsgDlgBtn padrao) {
        return u"%1 | %2 | %3 | %4"_s.arg(texto).arg(tipo).arg(int(botoes)).arg(padrao);
    };
    Ambiente a;
    a.usuarioPrincipal();
    // After the refusal the password is asked for again.
    a.servicos.Login = [](const QString &) { return std::optional(std::pair{ u"REP"_s, u"S1"_s }); };
    QStringList mostradas;
    // Answers No to everything. Ambiente's Mensagem callback is still set here, yet these boxes
    // arrive at the context, so connection failures and the question do not depend on that
    // callback.
    a.contexto.setMessages([&](const MessageRequest &pedido) {
        mostradas += linha(pedido.text, pedido.kind, pedido.buttons, pedido.defaultButton);
        return int(mrNo);
    });
    TFSincronizacaoDados janela(a.contexto, a.servicos);
    janela.Interromper();
    QVERIFY(!janela.sincronizacao().interromper()); // answered No
    // The loop's order is the order of the last two expected boxes: a refused login is an error
    // about user or password, a dropped connection is a warning that carries its cause on a second
    // line.
    for (const TStandInFault::Kind falha : { TStandInFault::RefuseLogin, TStandInFault::DropBefore }) {
        a.servidor->setFaultHandler([falha](const TStandInRequest &) {
            TStandInFault resposta;
            resposta.kind = falha;
            return resposta;
        });
        janela.Conectar();
        QVERIFY(!janela.Conectado());
    }
    QCOMPARE(mostradas,
             QStringList({ linha(u"Interromper a Atualização dos Dados ?"_s, mtConfirmation, mbYes | mbNo, mbNo),
                           linha(u"Usuário ou Senha Incorretos !"_s, mtError, mbOK, mbOK),
                           linha(u"Não foi possível conectar no Servidor. Verifique as Configurações ou se o "
                                 u"Servidor está ativo e Tente novamente !\nO servidor 127.0.0.1:%1 encerrou a "
                                 u"conexão antes do fim da resposta."_s.arg(a.servidor->port()),
                                 mtWarning, mbOK, mbOK) }));
}

void tst_SincronizacaoDados::detalhesComOsFormatosDosCampos()
{
    Ambiente a;
    // An ID_SINCRONISMO of -1 marks a row still to be sent; 0 marks one that is not waiting. The
    // date carries a time of day, so the grid's format has something to leave out.
    a.sql(u"INSERT INTO CLIENTE (ID_PESSOA, ID_REGIAO, RAZAO_SOCIAL, DT_CADASTRO, ID_SINCRONISMO) VALUES "
          u"(-1001, 10, 'CLIENTE NOVO', '2024-03-15 10:20:30', -1)"_s);
    a.sql(u"INSERT INTO PEDIDO (ID_PEDIDO, NR_PEDIDO, ID_PESSOA, ID_REGIAO, DT_PEDIDO, VL_TOTAL_BRUTO, "
          u"VL_TOTAL_LIQUIDO, ID_SINCRONISMO) VALUES (-2001, 2001, -1001, 10, '2024-03-15 10:20:30', 1300.00, "
          u"1234.50, -1)"_s);
    // This order has no date and does not wait to be sent, yet it must be listed and must enter
    // the totals.
    a.sql(u"INSERT INTO PEDIDO (ID_PEDIDO, NR_PEDIDO, ID_PESSOA, ID_REGIAO, VL_TOTAL_BRUTO, VL_TOTAL_LIQUIDO, "
          u"ID_SINCRONISMO) VALUES (-2002, 2002, -1001, 10, 100000.00, 99000.00, 0)"_s);
    FbAttachment conexao;
    conexao.attach(a.servicos.Conexao);
    // The dialog reads in the transaction it is given; the rows above were committed first and are
    // therefore visible to it.
    FbTransaction leitura(conexao);
    TFDetalhesSincronismo dialogo(leitura);
    const ModelosVigiados clientes(dialogo.grdClientes);
    const ModelosVigiados pedidos(dialogo.grdPedidos);
    const ModelosVigiados assistencias(dialogo.grdAssistencias);
    dialogo.show();

    QCOMPARE(GridText::headers(*dialogo.grdClientes),
             QStringList(
                 { u"Região"_s, u"Cód. Cliente"_s, u"Razão Social"_s, u"Fantasia"_s, u"CNPJ"_s, u"Data cadastro"_s }));
    QCOMPARE(GridText::cell(*dialogo.grdClientes, 0, 1), u"-1001"_s); // a key, not an amount
    // Stored as 2024-03-15 10:20:30, shown as day, month and year without the time.
    QCOMPARE(GridText::cell(*dialogo.grdClientes, 0, 5), u"15/03/2024"_s);
    QCOMPARE(dialogo.grdPedidos->model()->rowCount(), 2); // sent or not
    QCOMPARE(GridText::headers(*dialogo.grdPedidos).mid(8),
             QStringList({ u"Total Bruto"_s, u"Total Liquido"_s, u"Id. Sincronismo"_s }));
    // The order is found by its key, so the test does not depend on which of the two is listed
    // first.
    dialogo.TPedidoDetalhe->locate(u"ID_PEDIDO", -2001);
    const int linha = dialogo.grdPedidos->dataModel()->currentRow();
    QCOMPARE(GridText::cell(*dialogo.grdPedidos, linha, 1), u"2001"_s);
    QCOMPARE(GridText::cell(*dialogo.grdPedidos, linha, 5), u"15/03/2024"_s);
    QCOMPARE(GridText::cell(*dialogo.grdPedidos, linha, 9), u"1.234,50"_s);
    // The totals add both orders: 1,300.00 + 100,000.00 = 101,300.00 gross, and 1,234.50 +
    // 99,000.00 = 100,234.50 net.
    QCOMPARE(dialogo.edTotalBruto->text(), u"101.300,00"_s);
    QCOMPARE(dialogo.edTotalLiquido->text(), u"100.234,50"_s);
    QVERIFY(dialogo.edTotalLiquido->isReadOnly());
    QCOMPARE(dialogo.grdAssistencias->model()->rowCount(), 0);
}

void tst_SincronizacaoDados::semEquipamento()
{
    Ambiente a;
    // A stored 0 counts as no equipment, just like a missing key.
    a.ini(u"ID_EQUIPAMENTO"_s, u"ID_EQUIPAMENTO"_s, u"0"_s);
    {
        // The inner block destroys the window before the counters are read, so a reconnection made
        // on destruction would be noticed too.
        TFSincronizacaoDados janela(a.contexto, a.servicos);
        QVERIFY(!janela.Valido());
        QCOMPARE(a.mensagens, QStringList{ u"Não existe equipamento cadastrado"_s });
        QVERIFY(!janela.bConectar->isEnabled());
    }
    // The window gave up before taking the database, so the main connection was neither closed nor
    // reopened.
    QCOMPARE(a.desconexoes, 0);
    QCOMPARE(a.reconexoes, 0);
}

void tst_SincronizacaoDados::portaInvalida()
{
    Ambiente a;
    a.ini(u"CONF. INTERNET"_s, u"PORTA"_s, u"90x"_s);
    // The port is read before the main connection is dropped: the constructor throws and
    // desconexoes stays 0.
    QVERIFY_THROWS_EXCEPTION(Exception, TFSincronizacaoDados janela(a.contexto, a.servicos));
    QCOMPARE(a.desconexoes, 0);
    QStringList mostradas;
    QNMessageDlg::ScopedHandler registra([&](const QNMessageDlg::MessageRequest &pedido) {
        mostradas += pedido.text;
        return int(QNMessageDlg::mrOk);
    });
    // The same failure through the function that opens the window: the exception does not leave it
    // but becomes one message box with the exception's text.
    AbrirSincronismo(a.contexto, nullptr, a.servicos);
    QCOMPARE(mostradas, QStringList{ u"'90x' não é um valor inteiro válido"_s });
}

// The first two rows have no usable address, so their log line goes straight to the cause. The
// third has a valid address with nothing answering on the port, so its line names the URL that was
// tried.
void tst_SincronizacaoDados::linhaDoLogNomeiaOEnderecoUsado_data()
{
    QTest::addColumn<QString>("endereco"); // ENDERECO_IP
    QTest::addColumn<QString>("linha"); // the log line, a pattern
    QTest::addColumn<QString>("mensagem"); // the cause under the window's first sentence, a pattern
    QTest::newRow("empty: no server named")
        << QString() << u"^Falha ao conectar: O endereço do servidor \"\" não é válido\\.$"_s
        << u"^O endereço do servidor \"\" não é válido\\.$"_s;
    QTest::newRow("blanks: no server named")
        << u"servidor da empresa"_s
        << u"^Falha ao conectar: O endereço do servidor \"servidor da empresa\" não é válido: ele contém "
           u"espaços\\.$"_s
        << u"^O endereço do servidor \"servidor da empresa\" não é válido: ele contém espaços\\.$"_s;
    // The reason is matched loosely with ".+" because its wording is not fixed by the window.
    QTest::newRow("a closed port: the URL tried")
        << u"127.0.0.1"_s << u"^Falha ao conectar em http://127\\.0\\.0\\.1:1: .+$"_s << u"^.*127\\.0\\.0\\.1:1.*$"_s;
}

// The log line of a failed connection names the URL it tried, and none
// when the address gave no server to try.
void tst_SincronizacaoDados::linhaDoLogNomeiaOEnderecoUsado()
{
    QFETCH(QString, endereco);
    QFETCH(QString, linha);
    QFETCH(QString, mensagem);
    Ambiente a;
    a.usuarioPrincipal();
    a.ini(u"CONF. INTERNET"_s, u"ENDERECO_IP"_s, endereco);
    // The same port is written for every row, but only the row with a valid address gets as far as
    // trying it.
    a.ini(u"CONF. INTERNET"_s, u"PORTA"_s, u"1"_s);
    MessageAnswers caixas;
    TFSincronizacaoDados janela(a.contexto, a.servicos);
    // Has to be registered before Conectar. It also works as a check: QTest fails the test when an
    // announced message never arrives.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(linha));
    janela.Conectar();
    QVERIFY(!janela.Conectado());
    QCOMPARE(caixas.texts().size(), 1);
    const QString inicio = u"Não foi possível conectar no Servidor. Verifique as Configurações ou se o Servidor "
                           u"está ativo e Tente novamente !\n"_s;
    QVERIFY2(caixas.texts().first().startsWith(inicio), qPrintable(caixas.texts().first()));
    // Removes the fixed first sentence, so the pattern is applied to the cause alone.
    const QString causa = caixas.texts().first().sliced(inicio.size());
    QVERIFY2(QRegularExpression(mensagem).match(causa).hasMatch(), qPrintable(causa));
}

void tst_SincronizacaoDados::falhaAoAbrirDevolveAConexaoPrincipal()
{
    Ambiente a;
    a.sql(u"DROP TABLE TABELA_SINCRONISMO"_s); // the window's own connection opens, then its list fails
    QVERIFY_THROWS_EXCEPTION(Exception, TFSincronizacaoDados janela(a.contexto, a.servicos));
    // The constructor had already closed the main connection when the list failed. No destructor
    // runs for an object whose constructor throws, so the reconnection has to happen on the way
    // out; without it the program would go on with no database.
    QCOMPARE(a.desconexoes, 1);
    QCOMPARE(a.reconexoes, 1);
}

// The whole path through the buttons: open, connect, synchronise, close. The enabled state of the
// two buttons is checked at each stage because it tells the user which step is possible.
void tst_SincronizacaoDados::sincronizaPelaJanela()
{
    Ambiente a;
    a.usuarioPrincipal();
    a.servidor->run(u"INSERT INTO ROTAPLANEJAMENTO (ID_ROTA, ID_REGIAO, ID_PESSOA) VALUES (1, 1, 1)"_s);
    // One order waiting to be sent: it is the 1 and the "Total R$ 1.234,50" expected in the
    // summary, and must be gone from there after the run.
    a.sql(u"INSERT INTO PEDIDO (ID_PEDIDO, VL_TOTAL_LIQUIDO, ID_SINCRONISMO) VALUES (-1, 1234.50, -1)"_s);
    a.servidor->run(u"INSERT INTO REGIAO (ID_REGIAO, DS_REGIAO) VALUES (3, 'NORTE')"_s);
    // The server's date for the table decides what the client fetches; after the run the same date
    // has to appear beside "Região" in the list of received tables.
    a.servidor->setTableDate(u"REGIAO"_s, QDateTime(QDate(2024, 6, 1), QTime(12, 0)));
    {
        TFSincronizacaoDados janela(a.contexto, a.servicos);
        const ModelosVigiados resumo(janela.GResumoRemessa);
        const ModelosVigiados tabelas(janela.GTabGerais);
        janela.show();
        QVERIFY(janela.Valido());
        QCOMPARE(GridText::headers(*janela.GResumoRemessa), QStringList({ u"Tabela"_s, u"Qtd."_s, u"Obs."_s }));
        QCOMPARE(GridText::headers(*janela.GTabGerais), QStringList({ u"Tabela"_s, u"Dt. Sincronismo"_s }));
        // Filling the summary must leave it on its first line.
        QCOMPARE(janela.TMEnvioDetalhes->recNo(), 1);
        // The main connection is released as soon as the window is open, not when the user
        // connects.
        QCOMPARE(a.desconexoes, 1);
        QCOMPARE(janela.PainelStatus->text(), u"Desconectado"_s);
        QCOMPARE(GridText::cell(*janela.GResumoRemessa, 2, 0), u"Pedidos"_s);
        QCOMPARE(GridText::cell(*janela.GResumoRemessa, 2, 1), u"1"_s);
        QCOMPARE(GridText::cell(*janela.GResumoRemessa, 2, 2), u" Total R$ 1.234,50"_s);
        QVERIFY(janela.bConectar->isEnabled());
        QVERIFY(!janela.btnSincronizar->isEnabled());

        QTest::mouseClick(janela.bConectar, Qt::LeftButton);
        QVERIFY(janela.Conectado());
        QCOMPARE(janela.PainelStatus->text(), u"Conectado Servidor"_s);
        QVERIFY(janela.btnSincronizar->isEnabled());
        QVERIFY(!janela.bConectar->isEnabled());

        // The click returns only after the run has ended, so the lines below look at the finished
        // state.
        QTest::mouseClick(janela.btnSincronizar, Qt::LeftButton);
        // The description may be evaluated even when the check holds, and first() must not be
        // called on an empty list; hence the conditional.
        QVERIFY2(a.erros.isEmpty(), a.erros.isEmpty() ? "" : qPrintable(a.erros.first().second));
        QCOMPARE(a.mensagens, QStringList{ u"Sincronismo concluído!"_s });
        QCOMPARE(a.logs, 1);
        QCOMPARE(a.versoes, 1);
        // A run ends disconnected, whatever its result, so another run needs a new Conectar.
        QVERIFY(!janela.Conectado());
        QVERIFY(janela.bConectar->isEnabled());
        QCOMPARE(GridText::cell(*janela.GResumoRemessa, 2, 1), u"0"_s);
        QCOMPARE(janela.lblEnvioGeral->text(), u"Envio Concluído"_s);
        QCOMPARE(janela.lblRecebimentoGeral->text(), u"Recebimento Concluído"_s);
        // Looks through all the rows for label and date together, since this test does not depend
        // on the list's order.
        bool achou = false;
        for (int i = 0; i < janela.GTabGerais->model()->rowCount(); ++i)
            achou = achou
                || (GridText::cell(*janela.GTabGerais, i, 0) == u"Região"
                    && GridText::cell(*janela.GTabGerais, i, 1) == u"01/06/2024 12:00:00");
        QVERIFY(achou);
        // Both received columns show whole in the list, none behind its scrollbar.
        const QHeaderView &recebidas = *janela.GTabGerais->horizontalHeader();
        // length() adds up the column widths and the viewport leaves out the vertical scrollbar,
        // so this fails if part of a column would lie beyond the visible area.
        QVERIFY2(recebidas.length() <= janela.GTabGerais->viewport()->width(),
                 qPrintable(u"%1 of %2 px"_s.arg(recebidas.length()).arg(janela.GTabGerais->viewport()->width())));
        QVERIFY(FitChecks::headerCut(recebidas).isEmpty());
        // The cast is needed to call the function: QTableView overrides it as protected, while
        // QAbstractItemView declares it public.
        const int datas = static_cast<const QAbstractItemView *>(janela.GTabGerais)->sizeHintForColumn(1);
        QVERIFY2(datas <= janela.GTabGerais->columnWidth(1),
                 qPrintable(u"dates: %1 of %2 px"_s.arg(janela.GTabGerais->columnWidth(1)).arg(datas)));
        QVERIFY(janela.close());
    }
    // Read after the block because the main connection comes back when the window goes away.
    QCOMPARE(a.reconexoes, 1);
    QCOMPARE(a.valor(u"SELECT DS_REGIAO FROM REGIAO"_s).toString(), u"NORTE"_s);
}

// The received-tables list: what this run loaded first, then the rest, each
// part in the order of the names shown.
void tst_SincronizacaoDados::tabelasRecebidasNaExecucaoPrimeiro()
{
    const auto colunaTabela = [](QTableView *grade) {
        QStringList rotulos;
        for (int linha = 0; linha < grade->model()->rowCount(); ++linha)
            rotulos += GridText::cell(*grade, linha, 0);
        return rotulos;
    };
    // Compares by Brazilian Portuguese collation instead of character codes, which would place
    // accented letters after z. The strict "less than" lets equal neighbours pass.
    const auto emOrdem = [](const QStringList &rotulos) {
        const QCollator ordem(QLocale(QLocale::Portuguese, QLocale::Brazil));
        return std::is_sorted(rotulos.begin(), rotulos.end(),
                              [&](const QString &a, const QString &b) { return ordem.compare(a, b) < 0; });
    };
    Ambiente a;
    a.usuarioPrincipal();
    a.servidor->run(u"INSERT INTO ROTAPLANEJAMENTO (ID_ROTA, ID_REGIAO, ID_PESSOA) VALUES (1, 1, 1)"_s);
    a.servidor->setTableDate(u"REGIAO"_s, QDateTime(QDate(2024, 6, 1), QTime(12, 0)));
    TFSincronizacaoDados janela(a.contexto, a.servicos);
    const ModelosVigiados tabelas(janela.GTabGerais);
    int vistasDurante = 0; // the most rows the list showed while the run went on: it fills as they arrive
    // The list is reopened as tables arrive. Only openings during the run are counted, so the list
    // filled at the start or at the end cannot satisfy the check.
    connect(janela.TTabelasSincronismo, &DataSet::afterOpen, &janela, [&](DataSet *lista) {
        if (janela.Sincronizando())
            vistasDurante = qMax(vistasDurante, lista->recordCount());
    });
    janela.Conectar();
    janela.Sincronizar();
    QVERIFY2(a.erros.isEmpty(), a.erros.isEmpty() ? "" : qPrintable(a.erros.first().second));
    QVERIFY(vistasDurante > 0);
    QStringList rotulos = colunaTabela(janela.GTabGerais);
    // One row for each of the 73 tables to receive, loaded or not; the second run must neither add
    // nor lose any.
    QCOMPARE(rotulos.size(), 73);
    // Only REGIAO had a date on the server, so it alone forms the first part and everything after
    // it is the second part.
    QCOMPARE(rotulos.constFirst(), u"Região"_s);
    QVERIFY(emOrdem(rotulos.mid(1)));

    // The next run loads two others: they come first, Região goes back among the rest.
    for (const QString &tabela : { u"GRUPO"_s, u"CIDADE"_s })
        a.servidor->setTableDate(tabela, QDateTime(QDate(2024, 7, 1), QTime(9, 0)));
    // The first run ended its own connection, so this one has to connect again. REGIAO keeps its
    // June date on the server and is not loaded a second time.
    janela.Conectar();
    janela.Sincronizar();
    rotulos = colunaTabela(janela.GTabGerais);
    QCOMPARE(rotulos.mid(0, 2), QStringList({ u"Cidade"_s, u"Grupo de usuários"_s }));
    QVERIFY(emOrdem(rotulos.mid(2)));
    QVERIFY(rotulos.mid(2).contains(u"Região"_s));
    QCOMPARE(rotulos.size(), 73);
}

// The send summary counts the records with something to send: a pending row
// of a child table counts its record once, under the line it hangs off; an
// order counts only when the order itself waits (an item of an order sent,
// or of none, is no order to send), nor is an e-mail copy request.
void tst_SincronizacaoDados::resumoContaAsFilhas()
{
    Ambiente a;
    // The customer, the address, the contact and their link are all at 0, so nothing here waits by
    // itself; what is counted comes from the rows below them.
    a.sql(u"INSERT INTO CLIENTE (ID_PESSOA, RAZAO_SOCIAL, ID_REGIAO, ID_SINCRONISMO) VALUES (1, 'LOJA', 1, 0)"_s);
    a.sql(u"INSERT INTO ENDERECO (ID_ENDERECO, ID_PESSOA, ID_SINCRONISMO) VALUES (2, 1, 0)"_s);
    a.sql(u"INSERT INTO CONTATO (ID_CONTATO, DS_NOME, ID_SINCRONISMO) VALUES (3, 'ANA', 0)"_s);
    a.sql(u"INSERT INTO CLIENTE_CONTATO (ID_CONTATO, ID_PESSOA, ID_SINCRONISMO) VALUES (3, 1, 0)"_s);
    // phones corrected on the address and on the contact, an e-mail of the contact
    a.sql(u"INSERT INTO TELEFONE (ID_TELEFONE, ID_ENDERECO, NUMERO, ID_SINCRONISMO) VALUES (4, 2, '4733334444', -1)"_s);
    a.sql(u"INSERT INTO TELEFONE (ID_TELEFONE, ID_CONTATO, NUMERO, ID_SINCRONISMO) VALUES (5, 3, '4799998888', -1)"_s);
    a.sql(u"INSERT INTO ENDERECO_EMAIL (ID_ENDERECO_EMAIL, ID_CONTATO, DS_EMAIL, ID_SINCRONISMO) "
          u"VALUES (6, 3, 'ana@loja.com', -1)"_s);
    // a new order with two items, one with a variant, and an old order with an item changed
    a.sql(u"INSERT INTO PEDIDO (ID_PEDIDO, ID_PESSOA, VL_TOTAL_LIQUIDO, ID_SINCRONISMO) VALUES (-7, 1, 10, -1)"_s);
    a.sql(u"INSERT INTO PEDIDO_ITEM (ID_PEDIDO_ITEM, ID_PEDIDO, ID_SINCRONISMO) VALUES (-8, -7, -1)"_s);
    a.sql(u"INSERT INTO PEDIDO_ITEM (ID_PEDIDO_ITEM, ID_PEDIDO, ID_SINCRONISMO) VALUES (-9, -7, -1)"_s);
    a.sql(u"INSERT INTO PEDIDO_ITEM_DERIVACAO (ID_PEDIDO_DERIVACAO, ID_PEDIDO_ITEM, ID_SINCRONISMO) "
          u"VALUES (-10, -9, -1)"_s);
    a.sql(u"INSERT INTO PEDIDO (ID_PEDIDO, ID_PESSOA, VL_TOTAL_LIQUIDO, ID_SINCRONISMO) VALUES (11, 1, 20, 0)"_s);
    a.sql(u"INSERT INTO PEDIDO_ITEM (ID_PEDIDO_ITEM, ID_PEDIDO, ID_SINCRONISMO) VALUES (12, 11, 0)"_s);
    a.sql(u"INSERT INTO PEDIDO_ITEM_DERIVACAO (ID_PEDIDO_DERIVACAO, ID_PEDIDO_ITEM, ID_SINCRONISMO) "
          u"VALUES (13, 12, -1)"_s);
    // e-mail copy requests of a received order and of the new one: no order of their own
    a.sql(u"INSERT INTO PEDIDO (ID_PEDIDO, ID_PESSOA, VL_TOTAL_LIQUIDO, ID_SINCRONISMO) VALUES (14, 1, 30, 0)"_s);
    a.sql(u"INSERT INTO PEDIDOEMAIL (ID_PEDIDOEMAIL, ID_PESSOA, ID_PEDIDO, ID_SINCRONISMO) VALUES (-15, 1, 14, -1)"_s);
    a.sql(u"INSERT INTO PEDIDOEMAIL (ID_PEDIDOEMAIL, ID_PESSOA, ID_PEDIDO, ID_SINCRONISMO) VALUES (-16, 1, -7, -1)"_s);
    TFSincronizacaoDados janela(a.contexto, a.servicos);
    const ModelosVigiados resumo(janela.GResumoRemessa);
    janela.show();
    // Phone 4 waits and belongs to address 2 of customer 1, so the customer counts once although
    // its own row does not wait.
    QCOMPARE(GridText::cell(*janela.GResumoRemessa, 0, 0), u"Clientes"_s);
    QCOMPARE(GridText::cell(*janela.GResumoRemessa, 0, 1), u"1"_s);
    // Only order -7 waits. Its two items and the variant do not add to it, order 11 does not count
    // through its waiting variant 13, and the e-mail requests -15 and -16 do not count either.
    QCOMPARE(GridText::cell(*janela.GResumoRemessa, 2, 0), u"Pedidos"_s);
    QCOMPARE(GridText::cell(*janela.GResumoRemessa, 2, 1), u"1"_s);
    // Phone 5 and e-mail 6 both wait under contact 3, which gives one contact, not two.
    QCOMPARE(GridText::cell(*janela.GResumoRemessa, 5, 0), u"Contatos"_s);
    QCOMPARE(GridText::cell(*janela.GResumoRemessa, 5, 1), u"1"_s);
}

void tst_SincronizacaoDados::erroDoServidorNoDialogo()
{
    Ambiente a;
    a.usuarioPrincipal();
    a.servidor->setFaultHandler([](const TStandInRequest &pedido) {
        TStandInFault falha;
        // Only this action fails, so the login goes through and the error happens inside the run.
        if (pedido.action == u"Verificar ROTA") {
            falha.kind = TStandInFault::ErrorText;
            falha.text = u"ORA-20001: Cliente bloqueado ORA-06512 at line 5"_s;
        }
        return falha;
    });
    TFSincronizacaoDados janela(a.contexto, a.servicos);
    janela.Conectar();
    janela.Sincronizar();
    QCOMPARE(a.erros.size(), 1);
    QCOMPARE(a.erros[0].first.trimmed().endsWith(u"Cliente bloqueado"_s), true);
    QVERIFY(!a.erros[0].first.contains(u"ORA"_s));
    QVERIFY(a.erros[0].second.contains(u"ORA-20001: Cliente bloqueado ORA-06512 at line 5"_s));
    QVERIFY(a.mensagens.isEmpty());
    // The log is recreated after a failed run as well, and the success message is not shown.
    QCOMPARE(a.logs, 1);
    QVERIFY(!janela.Conectado());
}

void tst_SincronizacaoDados::falhaDaExecucaoEDaVersaoCadaUmaNoSeuDialogo_data()
{
    QTest::addColumn<bool>("servidorNoAr");
    QTest::newRow("server stopped after Conectar") << false;
    QTest::newRow("run finished") << true;
}

// The update server is unreachable, as in the demo set-up: the run's own
// outcome comes first, then the version check's failure in a dialog of its
// own. Success is an information box.
void tst_SincronizacaoDados::falhaDaExecucaoEDaVersaoCadaUmaNoSeuDialogo()
{
    QFETCH(bool, servidorNoAr);
    const QString falhaVersao = u"Falha na comunicação com o servidor de atualização: Connection refused"_s;
    Ambiente a;
    a.usuarioPrincipal();
    a.servidor->run(u"INSERT INTO ROTAPLANEJAMENTO (ID_ROTA, ID_REGIAO, ID_PESSOA) VALUES (1, 1, 1)"_s);
    // Replaces the version check with one that fails every time; the check runs after the run
    // itself, whether that succeeded or not.
    a.servicos.BuscarVersao = [&] { throw Exception(falhaVersao); };
    // With no callback the success message becomes a real box through the context, where its kind
    // can be checked; the error dialogs still go to MostrarErro.
    a.servicos.Mensagem = {}; // the context's, answered below
    MessageAnswers caixas;
    TFSincronizacaoDados janela(a.contexto, a.servicos);
    janela.Conectar();
    QVERIFY(janela.Conectado());
    // The server is stopped after the login succeeded, so it is the run, not the connection, that
    // fails.
    if (!servidorNoAr)
        a.servidor.reset();
    janela.Sincronizar();

    const QString falhaVersaoMostrada = u"Erro: "_s + falhaVersao + u" | Detalhes: "_s + falhaVersao;
    // The success box lands in caixas and the version failure in mostrados, so each list holds
    // exactly one entry.
    if (servidorNoAr) {
        QCOMPARE(caixas.texts(), QStringList{ u"Sincronismo concluído!"_s });
        QCOMPARE(caixas.shown.constFirst().kind, QNMessageDlg::mtInformation);
        QCOMPARE(a.mostrados, QStringList{ falhaVersaoMostrada });
    } else {
        QCOMPARE(caixas.texts(), QStringList());
        // Both failures go through MostrarErro here, so the list also proves their order: the
        // run's first, the version check's second.
        QCOMPARE(a.mostrados.size(), 2);
        QVERIFY2(a.mostrados[0].startsWith(u"Erro: Nenhuma resposta foi devolvida pelo servidor"_s),
                 qPrintable(a.mostrados[0]));
        QVERIFY2(a.erros[0].second.contains(u"Se o problema persistir"_s), qPrintable(a.erros[0].second));
        QCOMPARE(a.mostrados[1], falhaVersaoMostrada);
    }
    QCOMPARE(a.logs, 1);
    QVERIFY(!janela.Conectado());
}

void tst_SincronizacaoDados::fecharDuranteExecucaoERecusado()
{
    Ambiente a;
    a.usuarioPrincipal();
    // The missing reply keeps the run waiting, which gives the timer below its chance to act while
    // the run is still going on.
    a.servidor->setFaultHandler([](const TStandInRequest &pedido) {
        TStandInFault falha;
        if (pedido.action == u"Verificar ROTA")
            falha.kind = TStandInFault::NoReply;
        return falha;
    });
    // Answers Yes to the interruption question; with No the run would go on waiting for its reply.
    QNMessageDlg::ScopedHandler sim([](const QNMessageDlg::MessageRequest &) { return int(QNMessageDlg::mrYes); });
    TFSincronizacaoDados janela(a.contexto, a.servicos);
    janela.show();
    janela.Conectar();
    bool fechou = true, interromperHabilitado = false;
    // Fires inside Sincronizar, whose wait keeps handling the window's events. The close is tried
    // before the interruption, while there is still a run to protect.
    QTimer::singleShot(100, &janela, [&] {
        fechou = janela.close();
        interromperHabilitado = janela.bInterromper->isEnabled();
        QTest::mouseClick(janela.bInterromper, Qt::LeftButton);
    });
    janela.Sincronizar();
    QVERIFY(!fechou);
    QVERIFY(interromperHabilitado);
    QCOMPARE(a.erros.size(), 1);
    QVERIFY(a.erros[0].second.startsWith(u"Nenhuma resposta foi devolvida pelo servidor"_s));
    // A request to interrupt must not outlive its run, or the next run would be stopped as soon as
    // it looked at it.
    QVERIFY(!janela.sincronizacao().interromper()); // cleared when the run ended
    // The same close that was refused during the run is accepted now.
    QVERIFY(janela.close());
}

// "Interromper" clicked while a table's rows are written, the whole table in
// one piece of the transfer and every row slow to write: the question is
// asked at once, the table is rolled back whole, the one before it stays
// and the one after it is not received. Meanwhile a close and a second
// "Sincronizar" do nothing.
void tst_SincronizacaoDados::interromperDuranteAGravacao()
{
    Ambiente a;
    a.usuarioPrincipal();
    a.servidor->run(u"INSERT INTO ROTAPLANEJAMENTO (ID_ROTA, ID_REGIAO, ID_PESSOA) VALUES (1, 1, 1)"_s);
    a.servidor->run(u"INSERT INTO BANDEIRA_CARTAO (ID_BANCOBANDEIRACARTAOCREDITO, BANDEIRA) VALUES (1, 'BNDES')"_s);
    // Joining a system table with itself yields plenty of rows, cut at 2000 and numbered from 1,
    // without a statement per city.
    a.servidor->run(u"INSERT INTO CIDADE (CODCID, DS_CIDADE) SELECT N, 'CIDADE ' || N FROM (SELECT ROW_NUMBER() "
                    u"OVER () AS N FROM RDB$RELATION_FIELDS A CROSS JOIN RDB$RELATION_FIELDS B ROWS 2000)"_s);
    a.servidor->run(u"INSERT INTO REGIAO (ID_REGIAO, DS_REGIAO) VALUES (3, 'NORTE')"_s);
    // These three are received in this order, so CIDADE has one table before it that must stay and
    // one after it that must not arrive.
    for (const QString &tabela : { u"BANDEIRA_CARTAO"_s, u"CIDADE"_s, u"REGIAO"_s })
        a.servidor->setTableDate(tabela, QDateTime(QDate(2024, 6, 1), QTime(12, 0)));
    // Counts to 5000 for each city inserted, which makes the table slow enough for a 5 ms timer to
    // catch it half written.
    a.sql(u"CREATE TRIGGER CIDADE_LENTA FOR CIDADE BEFORE INSERT AS DECLARE I INTEGER = 0; "
          u"BEGIN WHILE (I < 5000) DO I = I + 1; END"_s);
    MessageAnswers caixas({ int(QNMessageDlg::mrYes) });
    TFSincronizacaoDados janela(a.contexto, a.servicos);
    janela.show();
    janela.Conectar();
    QVERIFY(janela.Conectado());
    // What a timer of the window sees, the first time it turns while cities are written.
    QString visto;
    bool fechou = true, sincronizarHabilitado = true;
    QTimer vigia;
    vigia.setInterval(5);
    connect(&vigia, &QTimer::timeout, &janela, [&] {
        static const QRegularExpression gravando(u"^Gravando: Cidade (\\d+)/(\\d+)$"_s);
        const QRegularExpressionMatch linhas = gravando.match(janela.lblTabela->text());
        // Acts only once, and only while rows are still missing: "1/2000" qualifies, "2000/2000"
        // does not, nor does any other text of the label.
        if (!visto.isEmpty() || !linhas.hasMatch() || linhas.captured(1).toInt() >= linhas.captured(2).toInt())
            return;
        visto = janela.lblTabela->text();
        // The close and the second "Sincronizar" come before the interruption, since they have to
        // be tried with the run still active.
        fechou = janela.close();
        sincronizarHabilitado = janela.btnSincronizar->isEnabled();
        QTest::mouseClick(janela.btnSincronizar, Qt::LeftButton);
        QTest::mouseClick(janela.bInterromper, Qt::LeftButton);
    });
    vigia.start();
    QTest::mouseClick(janela.btnSincronizar, Qt::LeftButton);
    vigia.stop();

    // The very first report of the table was seen, so the window was handling events with 1999
    // rows still unreported.
    QCOMPARE(visto, u"Gravando: Cidade 1/2000"_s);
    QVERIFY(!fechou);
    QVERIFY(!sincronizarHabilitado);
    // A single box: neither the refused close nor the click on the disabled button asked anything.
    QCOMPARE(caixas.shown.size(), 1);
    QCOMPARE(caixas.shown[0].text, u"Interromper a Atualização dos Dados ?"_s);
    QCOMPARE(caixas.shown[0].kind, QNMessageDlg::mtConfirmation);
    QCOMPARE(caixas.shown[0].defaultButton, QNMessageDlg::mbNo);
    const QString falha = u"Erro ao receber os dados da tabela CIDADE. Não foi possível obter os dados do servidor. "
                          u"A espera pela resposta do servidor foi interrompida."_s;
    // The detail repeats the message and adds the table's label, while the message itself names
    // the table as the database does.
    QCOMPARE(a.mostrados, QStringList{ u"Erro: "_s + falha + u" | Detalhes: "_s + falha + u"\n\nTabela: Cidade"_s });
    // Skips the sending label and bar. The bars stay where the run stopped, 14 of 73 tables and 1
    // of 2000 rows, and both labels tell of the interruption.
    QCOMPARE(progresso(janela).mid(2),
             QStringList({ u"Recebimento Interrompido"_s, u"14/73"_s, u"Recebimento Interrompido"_s, u"1/2000"_s }));
    QCOMPARE(a.valor(u"SELECT COUNT(*) FROM CIDADE"_s).toLongLong(), 0);
    QCOMPARE(a.valor(u"SELECT LIST(BANDEIRA) FROM BANDEIRA_CARTAO"_s).toString(), u"BNDES"_s);
    QCOMPARE(a.valor(u"SELECT COUNT(*) FROM REGIAO"_s).toLongLong(), 0);
    // The date is kept only for a table whose rows were committed; CIDADE stays undated, in line
    // with its rows having been rolled back.
    QCOMPARE(a.valor(u"SELECT LIST(DS_NOME) FROM TABELA_SINCRONISMO WHERE DT_SINCRONISMO IS NOT NULL"_s).toString(),
             u"BANDEIRA_CARTAO"_s);
    QVERIFY(!janela.Sincronizando());
    QVERIFY(janela.bConectar->isEnabled());
    QVERIFY(janela.close());
}

// A table's rows are written off the window's thread: while one insert
// waits (its trigger loops until a timer of the window lets it go, or gives
// up), the window takes its events. "Detalhes", clicked then, reads with
// the writing stopped until it closes, and the table arrives whole.
void tst_SincronizacaoDados::janelaAtendeDuranteUmaInsercaoLenta()
{
    Ambiente a;
    a.usuarioPrincipal();
    a.servidor->run(u"INSERT INTO ROTAPLANEJAMENTO (ID_ROTA, ID_REGIAO, ID_PESSOA) VALUES (1, 1, 1)"_s);
    a.servidor->run(u"INSERT INTO CIDADE (CODCID, DS_CIDADE) SELECT N, 'CIDADE ' || N FROM (SELECT ROW_NUMBER() "
                    u"OVER () AS N FROM RDB$RELATION_FIELDS A CROSS JOIN RDB$RELATION_FIELDS B ROWS 300)"_s);
    a.servidor->setTableDate(u"CIDADE"_s, QDateTime(QDate(2024, 6, 1), QTime(12, 0)));
    // Sequences: every connection sees them at once, outside any transaction.
    for (const QString &sequencia : { u"CIDADE_ESPERANDO"_s, u"CIDADE_LIBERADA"_s, u"CIDADE_GRAVADAS"_s })
        a.sql(u"CREATE SEQUENCE "_s + sequencia);
    // City 2 raises CIDADE_ESPERANDO to announce that it waits, then loops until CIDADE_LIBERADA
    // leaves 0 or 3,000,000 turns pass. Its name records which of the two ended the loop. Every
    // city then loops 5000 times and adds one to CIDADE_GRAVADAS, so that sequence tells how many
    // were inserted so far, even before any commit.
    a.sql(u"CREATE TRIGGER CIDADE_ESPERA FOR CIDADE BEFORE INSERT AS DECLARE I INTEGER = 0; BEGIN "
          u"IF (NEW.CODCID = 2) THEN BEGIN "
          u"I = GEN_ID(CIDADE_ESPERANDO, 1); I = 0; "
          u"WHILE (I < 3000000 AND GEN_ID(CIDADE_LIBERADA, 0) = 0) DO I = I + 1; "
          u"NEW.DS_CIDADE = IIF(GEN_ID(CIDADE_LIBERADA, 0) = 0, 'ESPEROU EM VAO', 'LIBERADA PELA JANELA'); "
          u"I = GEN_ID(CIDADE_ESPERANDO, -1); END "
          u"I = 0; WHILE (I < 5000) DO I = I + 1; "
          u"I = GEN_ID(CIDADE_GRAVADAS, 1); END"_s);
    // A connection apart from those of the window, so that watching the sequences does not disturb
    // the run.
    FbAttachment vigiaConexao;
    vigiaConexao.attach(a.servicos.Conexao);
    // A step of 0 reads the sequence without changing it; a step of 1 raises it.
    const auto sequencia = [&](const QString &nome, int passo) {
        FbTransaction leitura(vigiaConexao);
        return queryValue(leitura, u"SELECT GEN_ID(%1, %2) FROM RDB$DATABASE"_s.arg(nome).arg(passo)).toLongLong();
    };
    MessageAnswers caixas;
    TFSincronizacaoDados janela(a.contexto, a.servicos);
    janela.show();
    janela.Conectar();
    QVERIFY(janela.Conectado());
    bool liberada = false;
    QString dialogo;
    qint64 gravadasAoAbrir = -1, gravadasAoFechar = -1;
    QTimer vigia;
    vigia.setInterval(5);
    connect(&vigia, &QTimer::timeout, &janela, [&] {
        // Waits until city 2 is inside its trigger, and does nothing more once it has been
        // released.
        if (liberada || sequencia(u"CIDADE_ESPERANDO"_s, 0) == 0)
            return;
        // Reaching this line proves that the window handles events during the insert. The release
        // comes before the click, so the insert can finish by the time the dialog needs the
        // writing to stop.
        sequencia(u"CIDADE_LIBERADA"_s, 1);
        // Set before the click below: that click opens a modal dialog whose event loop keeps this
        // timer ticking, and a second pass would open another one.
        liberada = true;
        // Once the dialog shows: the rows written then, and a moment later, as it closes.
        auto *mostrado = new QTimer(&janela);
        mostrado->setInterval(5);
        // The timer's pointer is captured by value because the variable ends with this pass. The
        // rest are locals of the test, which is still waiting in the click that started the run.
        connect(mostrado, &QTimer::timeout, &janela, [&, mostrado] {
            auto *detalhes = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            // Another modal dialog may be active at this moment; only the details dialog is of
            // interest, so other ticks are ignored.
            if (!detalhes || detalhes->objectName() != u"FDetalhesSincronismo")
                return;
            mostrado->deleteLater();
            dialogo = detalhes->windowTitle();
            gravadasAoAbrir = sequencia(u"CIDADE_GRAVADAS"_s, 0);
            // In these 100 ms many rows would be written if the writing were not stopped. With the
            // dialog as context object, the call is dropped if the dialog disappears first.
            QTimer::singleShot(100, detalhes, [&, detalhes] {
                gravadasAoFechar = sequencia(u"CIDADE_GRAVADAS"_s, 0);
                QTest::mouseClick(detalhes->findChild<QPushButton *>(u"btnSair"_s), Qt::LeftButton);
            });
        });
        mostrado->start();
        // Returns only when the dialog closes, which is why the timer that closes it was started
        // before.
        QTest::mouseClick(janela.btn1, Qt::LeftButton); // "Detalhes"
    });
    vigia.start();
    QTest::mouseClick(janela.btnSincronizar, Qt::LeftButton);
    vigia.stop();

    QVERIFY(liberada);
    QCOMPARE(dialogo, u"Detalhes do Sincronismo"_s);
    // At least cities 1 and 2 were in, and the table was not complete: the dialog really opened in
    // the middle of the writing.
    QVERIFY2(gravadasAoAbrir >= 2 && gravadasAoAbrir < 300, qPrintable(QString::number(gravadasAoAbrir)));
    // No row was inserted while the dialog was open.
    QCOMPARE(gravadasAoFechar, gravadasAoAbrir);
    QCOMPARE(caixas.texts(), QStringList());
    QCOMPARE(a.mostrados, QStringList{ u"Sincronismo concluído!"_s });
    // The other text would mean that the trigger gave up by itself, with the window blocked
    // meanwhile.
    QCOMPARE(a.valor(u"SELECT DS_CIDADE FROM CIDADE WHERE CODCID = 2"_s).toString(), u"LIBERADA PELA JANELA"_s);
    QCOMPARE(a.valor(u"SELECT COUNT(*) FROM CIDADE"_s).toLongLong(), 300);
    QCOMPARE(a.valor(u"SELECT LIST(DS_NOME) FROM TABELA_SINCRONISMO WHERE DT_SINCRONISMO IS NOT NULL"_s).toString(),
             u"CIDADE"_s);
    QVERIFY(janela.close());
}

// A std::exception in the run (out of memory) is shown as the run's error,
// worded in Portuguese; the window is usable and closes afterwards.
void tst_SincronizacaoDados::faltaDeMemoriaNaoPrendeAJanela()
{
    Ambiente a;
    a.usuarioPrincipal();
    // Throws from a callback the run uses, which puts a std::bad_alloc inside it without using up
    // any memory.
    a.servicos.Mensagem = [](const QString &, QNMessageDlg::TMsgDlgType) { throw std::bad_alloc(); };
    TFSincronizacaoDados janela(a.contexto, a.servicos);
    janela.show();
    janela.Conectar();
    QVERIFY(janela.Conectado());
    janela.Sincronizar();
    QCOMPARE(a.mostrados.size(), 1);
    QVERIFY2(a.mostrados[0].startsWith(u"Erro: Memória insuficiente para concluir a operação."_s),
             qPrintable(a.mostrados[0]));
    QVERIFY(!janela.Sincronizando());
    QVERIFY(janela.bConectar->isEnabled());
    // A new connection after the failure proves that the run left no state behind that blocks the
    // window.
    janela.Conectar();
    QVERIFY(janela.Conectado());
    QVERIFY(janela.close());
}

// "Cancelar" on "Conectando Servidor..." ends a login the server never
// answers; the window can connect again.
void tst_SincronizacaoDados::cancelarInterrompeAConexao()
{
    Ambiente a;
    a.usuarioPrincipal();
    // Captured by reference, so the same server is silent for the first login and answers the
    // second.
    bool mudo = true;
    a.servidor->setFaultHandler([&mudo](const TStandInRequest &pedido) {
        TStandInFault falha;
        if (mudo && pedido.path == u"/login")
            falha.kind = TStandInFault::NoReply;
        return falha;
    });
    MessageAnswers caixas;
    TFSincronizacaoDados janela(a.contexto, a.servicos);
    janela.show();
    bool cancelou = false;
    QTimer::singleShot(200, &janela, [&] {
        auto *conectando = janela.findChild<QDialog *>(u"FAtualizacaoDadosStatus"_s);
        // In a lambda a failed QVERIFY leaves only the lambda, so the flag set below is checked
        // again after Conectar.
        QVERIFY(conectando && conectando->isVisible());
        QTest::mouseClick(conectando->findChild<QPushButton *>(u"btnCancelar"_s), Qt::LeftButton);
        cancelou = true;
    });
    janela.Conectar();
    QVERIFY(cancelou);
    QVERIFY(!janela.Conectado());
    QVERIFY(janela.bConectar->isEnabled());
    // A cancelled login is reported like any other failed connection, with the interruption as its
    // cause.
    QCOMPARE(caixas.texts(),
             QStringList{ u"Não foi possível conectar no Servidor. Verifique as Configurações ou se o "
                          u"Servidor está ativo e Tente novamente !\nA espera pela resposta do servidor foi "
                          u"interrompida."_s });
    mudo = false;
    janela.Conectar();
    QVERIFY(janela.Conectado());
}

// Wrong passwords are answered as wrong, never refused for their number;
// a user past his correct logins of a minute is told how long to wait, not
// that the server cannot be reached. The clock stands still.
void tst_SincronizacaoDados::loginBloqueadoNaJanela()
{
    // The limit is counted per minute; with the clock stopped, that minute cannot run out during
    // the test.
    const Clock::Fixed relogio(QDateTime(QDate(2026, 5, 4), QTime(10, 0)));
    Ambiente a;
    a.usuarioPrincipal();
    TStandInServer::LoginLimits limites;
    // One correct login a minute is allowed, so the second one is already too many. The delay for
    // wrong passwords is kept at 10 ms so the test stays quick.
    limites.perUser = 1;
    limites.wrongWaitMs = 10;
    a.servidor->setLoginLimits(limites);
    QString senha = u"ERRADA"_s;
    // Both sources of the password read the same variable, so changing it below changes what the
    // next attempt sends, wherever that attempt takes it from.
    a.servicos.SenhaLogin = [&senha] { return senha; };
    a.servicos.Login = [&senha](const QString &) { return std::optional(std::pair{ u"REP"_s, senha }); };
    MessageAnswers caixas;
    {
        TFSincronizacaoDados janela(a.contexto, a.servicos);
        for (int i = 0; i < 4; ++i)
            janela.Conectar();
        QVERIFY(!janela.Conectado());
        senha = u"S1"_s;
        janela.Conectar();
        QVERIFY(janela.Conectado());
    }
    // The login above used the one allowed in this minute, so the same correct password is now
    // told to wait. The message speaks of waiting, not of an unreachable server, and the window
    // can be used again.
    TFSincronizacaoDados janela(a.contexto, a.servicos);
    janela.Conectar();
    QVERIFY(!janela.Conectado());
    QVERIFY(janela.bConectar->isEnabled());
    const QString errada = u"Usuário ou Senha Incorretos !"_s;
    QCOMPARE(caixas.texts(),
             QStringList({ errada, errada,
                           u"Muitas tentativas de login sem sucesso. Aguarde 1 minuto e tente "
                           u"novamente."_s }));
}

void tst_SincronizacaoDados::respostaMalformadaDoLogin_data()
{
    QTest::addColumn<QByteArray>("corpo");
    QTest::addColumn<QString>("texto"); // what the message starts with
    // Compared with the start of the box's detail, not with its main text, which is the same for
    // every row.
    QTest::newRow("10-byte map") << QByteArray::fromHex("a863ffc1ff7ac1ffe8ff")
                                 << u"Resposta malformada do servidor ("_s;
    QTest::newRow("a 2^62-byte text") << QByteArray::fromHex("a1617b4000000000000000")
                                      << u"Resposta malformada do servidor ("_s;
    // This body can be read, unlike the two above, and fails later because the token is absent;
    // its text is therefore known in full.
    QTest::newRow("no token") << Wire::encodeMap({}) << u"Resposta malformada do servidor (login sem token)."_s;
}

// A login reply the client cannot read: the window says why, and can
// connect again.
void tst_SincronizacaoDados::respostaMalformadaDoLogin()
{
    QFETCH(QByteArray, corpo);
    QFETCH(QString, texto);
    // Compressed to match the Content-Encoding header sent below, so the fault is found in the
    // body itself and not in unpacking it.
    const QByteArray compactado = Wire::deflate(corpo);
    QTcpServer falso;
    // No port is given, so the system picks a free one; serverPort() hands it to the settings
    // below.
    QVERIFY(falso.listen(QHostAddress::LocalHost));
    connect(&falso, &QTcpServer::newConnection, &falso, [&] {
        QTcpSocket *conexao = falso.nextPendingConnection();
        connect(conexao, &QTcpSocket::readyRead, conexao, [conexao, compactado] {
            // Whatever the client sent is dropped without being read: the answer is the same for
            // every request.
            conexao->readAll();
            conexao->write("HTTP/1.1 200 OK\r\nContent-Type: application/cbor\r\nContent-Encoding: deflate\r\n"
                           "Content-Length: "
                           + QByteArray::number(compactado.size()) + "\r\n\r\n" + compactado);
            // Qt sends what is still waiting to be written before it closes the connection, so the
            // reply arrives whole.
            conexao->disconnectFromHost();
        });
    });
    Ambiente a;
    a.usuarioPrincipal();
    // Replaces the port of Ambiente's own server, which receives nothing in this test.
    a.ini(u"CONF. INTERNET"_s, u"PORTA"_s, QString::number(falso.serverPort()));
    MessageAnswers caixas;
    TFSincronizacaoDados janela(a.contexto, a.servicos);
    janela.Conectar();
    QVERIFY(!janela.Conectado());
    // Whatever answered is not the company server: said so, the reply's fault behind "Detalhes".
    QCOMPARE(caixas.texts(),
             QStringList{ u"Não foi possível conectar no Servidor. Verifique as Configurações ou se o Servidor está "
                          u"ativo e Tente novamente !\nO endereço 127.0.0.1:%1 respondeu, mas a resposta não é do "
                          u"servidor de sincronização."_s.arg(falso.serverPort()) });
    QVERIFY2(caixas.shown.first().detail.startsWith(texto), qPrintable(caixas.shown.first().detail));
    QVERIFY(janela.bConectar->isEnabled());
}

void tst_SincronizacaoDados::semUsuarioPrincipalPedeLogin()
{
    Ambiente a;
    // The user exists only on the server. The client database has no main user, which is what
    // makes Conectar ask for both name and password.
    a.servidor->run(u"INSERT INTO USUARIO (ID_USUARIO, LOGIN, SENHA) VALUES (1, 'JOAO', 'X9')"_s);
    int pedidos = 0;
    // Starts empty, which stands for a cancelled dialog; the callback reads it by reference, so it
    // can be filled in for the second attempt.
    std::optional<std::pair<QString, QString>> resposta;
    a.servicos.Login = [&](const QString &) {
        ++pedidos;
        return resposta;
    };
    TFSincronizacaoDados janela(a.contexto, a.servicos);
    janela.Conectar();
    QCOMPARE(pedidos, 1);
    QVERIFY(!janela.Conectado());
    QVERIFY(a.servidor->requests().isEmpty()); // Cancel: nothing sent
    resposta = std::pair{ u"JOAO"_s, u"X9"_s };
    janela.Conectar();
    QVERIFY(janela.Conectado());
}

void tst_SincronizacaoDados::dialogoDeLoginPedeSoOQueUsa_data()
{
    QTest::addColumn<bool>("principal");
    QTest::addColumn<QString>("mostrado"); // the user shown, whether it can be typed, where the focus is
    QTest::addColumn<QString>("digitado"); // typed into the focused edit, Tab moving on
    // The main user's name is already known, so it is shown read-only and the focus starts on the
    // password. The text is typed in small letters; the edits turn it into capitals, which is how
    // the passwords are stored here.
    QTest::newRow("main user: the password alone") << true << u"REP | somente leitura | ePassword"_s << u"s1"_s;
    QTest::newRow("no main user: both") << false << u" | editável | eUserName"_s << u"joao\tx9"_s;
}

// "Conectar" without a password from the local login: the real dialog asks
// only for what the login uses.
void tst_SincronizacaoDados::dialogoDeLoginPedeSoOQueUsa()
{
    QFETCH(bool, principal);
    QFETCH(QString, mostrado);
    QFETCH(QString, digitado);
    Ambiente a;
    if (principal)
        a.usuarioPrincipal();
    else
        a.servidor->run(u"INSERT INTO USUARIO (ID_USUARIO, LOGIN, SENHA) VALUES (1, 'JOAO', 'X9')"_s);
    a.servicos.SenhaLogin = [] { return QString(); }; // the local login had no password
    MessageAnswers caixas;
    TFSincronizacaoDados janela(a.contexto, a.servicos);
    janela.show();
    QString visto;
    // Runs as soon as an event loop turns, which is the one of the login dialog that Conectar
    // opens.
    QTimer::singleShot(0, &janela, [&] {
        auto *dialogo = qobject_cast<TFSincronizacaoDadosLogin *>(QApplication::activeModalWidget());
        QVERIFY(dialogo);
        QWidget *foco = dialogo->focusWidget();
        QVERIFY(foco);
        visto = u"%1 | %2 | %3"_s.arg(dialogo->eUserName->text(),
                                      dialogo->eUserName->isReadOnly() ? u"somente leitura"_s : u"editável"_s,
                                      foco ? foco->objectName() : QString());
        // For "joao\tx9" the first piece goes to the name, Tab moves the focus and the second goes
        // to the password. A text without a tab is a single piece and goes to the password alone.
        for (const QString &parte : digitado.split(u"\t"_s)) {
            QTest::keyClicks(dialogo->focusWidget(), parte);
            QTest::keyClick(dialogo->focusWidget(), Qt::Key_Tab);
        }
        QTest::mouseClick(dialogo->findChild<QPushButton *>(u"btnOk"_s), Qt::LeftButton);
    });
    janela.Conectar();
    // Compared after Conectar because the timer's callback has only recorded what it saw while the
    // dialog was open.
    QCOMPARE(visto, mostrado);
    QCOMPARE(caixas.texts(), QStringList());
    QVERIFY(janela.Conectado());
}

void tst_SincronizacaoDados::dialogoDeLoginExigeOsDois()
{
    QStringList mostradas;
    QNMessageDlg::ScopedHandler registra([&](const QNMessageDlg::MessageRequest &pedido) {
        mostradas += pedido.text;
        return int(QNMessageDlg::mrOk);
    });
    FbAttachment principal;
    TFSincronizacaoDadosLogin dialogo{ TScreenContext(principal) };
    // Shown without exec(), so the test can call accept() itself and look at the dialog between
    // the two attempts.
    dialogo.show();
    QTest::keyClicks(dialogo.eUserName, u"joao"_s);
    // The name is turned into capitals while it is typed.
    QCOMPARE(dialogo.eUserName->text(), u"JOAO"_s);
    QCOMPARE(dialogo.ePassword->echoMode(), QLineEdit::Password);
    // With the password still empty, accepting only gives the message and leaves the dialog open.
    dialogo.accept();
    QCOMPARE(mostradas, QStringList{ u"Informe o usuário e senha !"_s });
    QVERIFY(dialogo.isVisible());
    QTest::keyClicks(dialogo.ePassword, u"x9"_s);
    dialogo.accept();
    QCOMPARE(dialogo.result(), int(QDialog::Accepted));
    QCOMPARE(dialogo.ePassword->text(), u"X9"_s);
}

void tst_SincronizacaoDados::dialogoDeErroMostraDetalhes()
{
    TFMensagemErro dialogo(u"Cliente bloqueado "_s, u"ORA-20001: Cliente bloqueado ORA-06512 at line 5"_s);
    dialogo.show();
    QCOMPARE(dialogo.windowTitle(), u"Atenção!"_s);
    // The details start hidden; the two buttons then show and hide them, and only the one that
    // applies is offered.
    QVERIFY(!dialogo.mmo2->isVisible());
    QTest::mouseClick(dialogo.btnDetalhesMais, Qt::LeftButton);
    QVERIFY(dialogo.mmo2->isVisible());
    QVERIFY(dialogo.btnDetalhesMenos->isVisible());
    QCOMPARE(dialogo.mmo2->toPlainText(), u"ORA-20001: Cliente bloqueado ORA-06512 at line 5"_s);
    QTest::mouseClick(dialogo.btnDetalhesMenos, Qt::LeftButton);
    QVERIFY(!dialogo.mmo2->isVisible());

    // Offered also when it repeats the message: the run's error always has its details.
    const QString falha = u"Falha na comunicação com o servidor de atualização: conexão recusada pelo servidor."_s;
    TFMensagemErro repetido(falha, falha);
    repetido.show();
    QVERIFY(repetido.btnDetalhesMais->isVisible());
    QTest::mouseClick(repetido.btnDetalhesMais, Qt::LeftButton);
    QCOMPARE(repetido.mmo2->toPlainText(), falha);
    QVERIFY(repetido.mmo2->isVisible());
}

// The run's error keeps the lines its text ends with a bare carriage return.
void tst_SincronizacaoDados::dialogoDeErroQuebraAsLinhas()
{
    TFMensagemErro dialogo(u"Ocorreu um erro ao iniciar a transação: NÃO.\rSe o problema persistir, entre em "
                           u"contato com o suporte técnico."_s,
                           QString());
    // The outer parentheses are needed: the preprocessor does not treat braces as grouping and
    // would take the comma between the two texts as another macro argument.
    QCOMPARE(dialogo.mmo1->toPlainText().split(u'\n'),
             (QStringList{ u"Ocorreu um erro ao iniciar a transação: NÃO."_s,
                           u"Se o problema persistir, entre em contato com o suporte técnico."_s }));
}

// The first use of a client with an empty database: the demonstration company is set up on the
// server only, and one run has to bring all that the local login and the screens need.
void tst_SincronizacaoDados::clienteNovoComAEmpresaDemo()
{
    Ambiente a;
    SemearEmpresaDemo(*a.servidor, u"DEMO"_s, u"DEMO"_s);
    // The client has no main user yet, so the credentials have to be asked for; the run then
    // brings that user.
    a.servicos.Login = [](const QString &) { return std::optional(std::pair{ u"DEMO"_s, u"DEMO"_s }); };
    {
        TFSincronizacaoDados janela(a.contexto, a.servicos);
        janela.Conectar();
        QVERIFY(janela.Conectado());
        janela.Sincronizar();
        QVERIFY2(a.erros.isEmpty(), a.erros.isEmpty() ? "" : qPrintable(a.erros.first().second));
    }
    QCOMPARE(a.valor(u"SELECT DS_REGIAO FROM REGIAO"_s).toString(), u"REGIÃO DEMONSTRAÇÃO"_s);
    QCOMPARE(a.valor(u"SELECT LOGIN FROM USUARIO WHERE BO_USUARIO_PRINCIPAL = 'S'"_s).toString(), u"DEMO"_s);
    QCOMPARE(a.valor(u"SELECT COUNT(*) FROM CLIENTE"_s).toLongLong(), 8);
    // The addresses arrive with the cities of the region and the street types the screens join them to.
    QCOMPARE(a.valor(u"SELECT LIST(C.DS_CIDADE || '/' || C.SIGLA, ', ') FROM ENDERECO E "
                     u"JOIN CIDADE C ON C.CODCID = E.CODCID JOIN CIDADE_REGIAO R ON R.CODCID = C.CODCID "
                     u"JOIN TIPO_LOGRADOURO T ON T.ID_TPLOGRADOURO = E.ID_TPLOGRADOURO WHERE E.ID_PESSOA = 102 "
                     u"AND E.BO_ENDERECO_PRINCIPAL = 'S'"_s)
                 .toString(),
             u"SAO PAULO/SP"_s);
    // Every address has to find its city, as an inner join silently drops those that do not.
    QCOMPARE(a.valor(u"SELECT COUNT(*) FROM ENDERECO E JOIN CIDADE C ON C.CODCID = E.CODCID"_s).toLongLong(), 16);
    // The products' prices and the three the orders are priced with (3,960.00).
    QCOMPARE(a.valor(u"SELECT SUM(VL_PRECO_VENDA) FROM TABELA_PRECO_ITEM WHERE ID_TABELA_PRECO = 1"_s).value<Numeric>(),
             Numeric(961840, 2));
    // The main user came with a verifier, which the local login checks...
    const QString senha = a.valor(u"SELECT SENHA FROM USUARIO WHERE BO_USUARIO_PRINCIPAL = 'S'"_s).toString();
    // This prefix is the standard text form of an Argon2id hash, so the client did not store the
    // password as typed.
    QVERIFY2(senha.startsWith(u"$argon2id$"), qPrintable(senha));
    QVERIFY(EntradaRegras::SenhaAceita(u"DEMO"_s, senha, QString()));
    // The stored text is a verifier and not a password: typing it in must be refused.
    QVERIFY(!EntradaRegras::SenhaAceita(senha, senha, QString()));
    // A region-mate came for the messages without his verifier: only DEMO logs in on this notebook.
    QCOMPARE(a.valor(u"SELECT COUNT(*) FROM USUARIO WHERE LOGIN = 'DEMO2' AND SENHA IS NULL"_s).toLongLong(), 1);
    // Exactly one user carries a verifier, the main one.
    QCOMPARE(a.valor(u"SELECT COUNT(*) FROM USUARIO WHERE SENHA IS NOT NULL"_s).toLongLong(), 1);
    QCOMPARE(EntradaRegras::AvaliarEntrada(u"REGIÃO DEMONSTRAÇÃO"_s, SegundaSenhaDemo,
                                           EntradaRegras::TUsuarioPrincipal{ 0, senha, u"S"_s }, QString()),
             EntradaRegras::TResultadoEntrada::SenhaIncorreta);
    // ...and the next connection logs in with the password typed there, without asking.
    a.servicos.Login = [](const QString &) { return std::optional<std::pair<QString, QString>>(); };
    a.servicos.SenhaLogin = [] { return u"DEMO"_s; };
    TFSincronizacaoDados janela(a.contexto, a.servicos);
    janela.Conectar();
    QVERIFY(janela.Conectado());
}

// The class with Q_OBJECT is declared in a source file and not in a header, so the code moc
// generates for it has to be included here, after the class.
QTEST_MAIN(tst_SincronizacaoDados)
#include "tst_sincronizacaodados.moc"
