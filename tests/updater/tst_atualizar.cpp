/*
 * Drives the updater window TFAtualizar with Qt Test through the version check, the download, the
 * signature check, the installation and the failures of each. Before every test, init() builds a
 * fresh installation folder and HTTP stub and points the environment variables at them. A test
 * then sets the stub's replies, shows the window and usually clicks btn1. A message handler takes
 * the place of the dialogs: it records each message in m_mensagens and answers from m_respostas.
 * Afterwards the test compares the labels, the buttons, the recorded messages and the files on
 * disk. One test calls TInstalacao directly, and another runs the real updater program as a child
 * process.
 */
#include "updater/Atualizar.h"

#include "platform/Exception.h"
#include "platform/data/FbAttachment.h"
#include "platform/data/FbTransaction.h"
#include "qn/appframe/QNSingleInstance.h"
#include "qn/messagebox/QNMessageDlg.h"
#include "qn/update/QNSignature.h"
#include "qn/update/QNUpdateServer.h"
#include "qn/utils/QNEnvironment.h"
#include "support/HttpStub.h"
#include "support/ProcessState.h"
#include "support/ProgramStub.h"
#include "support/TestSigning.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <unistd.h>

#include <memory>

using namespace QNMessageDlg;
using Reply = HttpStub::Reply;
using namespace Qt::StringLiterals;

namespace {

// The texts below are compared character by character with labels and recorded messages, so a
// changed wording in the window has to be changed here as well.
const QString Atualizada = QStringLiteral("A aplicação Tavimor Zorir Odedoza está atualizada.");
const QString NovaVersao = QStringLiteral("Há uma nova versão 1.0.3.13 da aplicação disponível...");
const QString PerguntaInstalar = QStringLiteral("Download realizado com sucesso... Deseja instalar?");
const QString PerguntaSincronizar = QStringLiteral("Antes de realizar a atualização, certifique-se de que todos os "
                                                   "dados foram sincronizados.... Deseja continuar mesmo assim?");
const QString PerguntaAbrir = QStringLiteral("Aplicação instalada. Deseja abrir?");

// Content of the installed program before an update. It only has to differ from what the tests
// download, so that a comparison tells whether the file was replaced.
const QByteArray ProgramaAnterior("installed client 1.0.3.12");

// The tables created in the template database. The pending rows test inserts into some of them, so
// a table used there has to be in this list.
const char *const TabelasEnvio[] = {
    "CLIENTE",
    "CONTATO",
    "CLIENTE_CONTATO",
    "ENDERECO",
    "ENDERECO_EMAIL",
    "TELEFONE",
    "ATENDIMENTO",
    "ATENDIMENTO_MOTIVO_NVENDA",
    "ASSISTENCIA",
    "ASSISTENCIA_PRODUTO",
    "ASSISTENCIA_DTFABRICACAO",
    "PEDIDO",
    "PEDIDO_ITEM",
    "PEDIDO_ITEM_DERIVACAO",
    "OPCAO_RESPOSTA_VALOR",
    "COMPOSICAOCARGA",
    "COMPOSICAOCARGAPEDIDO",
    "MENSAGEM",
    "MENSAGEM_DESTINO",
    "ANEXO",
    "PEDIDOEMAIL",
};

// One message as the handler received it. The kind is kept beside the text because several tests
// tell an error or a warning from a plain question by it.
struct Mensagem
{
    QString texto;
    TMsgDlgType tipo;
};

} // namespace

// The updater in a temporary installation folder against a local HTTP server.
class tst_Atualizar : public QObject
{
    Q_OBJECT

private slots:
    // An empty database with the upload tables, copied into every test.
    void initTestCase()
    {
        // The database is built once and copied as a file for each test, which spares every test
        // the creation of the tables. The attachment is local to this method, so it is gone before
        // init() makes the first copy.
        FbConnectionParams params;
        params.database = m_modelo.filePath(QStringLiteral("TAVIMOR.GDB"));
        FbCreateOptions opcoes;
        opcoes.forcedWrites = false; // a test database: no disk sync per commit
        FbAttachment banco;
        banco.create(params, opcoes);
        FbTransaction &transacao = banco.defaultTransaction();
        for (const char *tabela : TabelasEnvio)
            transacao.executeImmediate(
                QStringLiteral("CREATE TABLE %1 (ID INTEGER, ID_SINCRONISMO INTEGER)").arg(QLatin1String(tabela)));
        // Without the commit the tables would not be in the file that init() copies.
        transacao.commit();
    }

    void init()
    {
        // The previous test left TMPDIR pointing into its own folder. QTemporaryDir would create
        // the new folder inside that one, and the assignment to m_pasta then deletes the old
        // folder with everything in it.
        qunsetenv("TMPDIR");
        m_pasta = std::make_unique<QTemporaryDir>();
        m_stub = std::make_unique<HttpStub>();
        // The folder is a new one for each test, so the variables are set again each time. The
        // public key is the counterpart of m_chave: what m_chave signs verifies, and what another
        // key signs does not.
        qputenv(QNEnvironment::HomeVariable, m_pasta->path().toUtf8());
        qputenv(QNUpdateServer::ServerVariable, m_stub->url().toString().toUtf8());
        qputenv(QNSignature::PublicKeyVariable, m_chave.publicKeyBase64());
        QVERIFY(QDir(m_pasta->path()).mkdir(QStringLiteral("BANCODADOS")));
        // Downloads go to the temporary folder: one of the test's own.
        QVERIFY(QDir(m_pasta->path()).mkdir(QStringLiteral("tmp")));
        // A temporary folder of the test's own lets the checks demand that it is empty afterwards,
        // which shows that no downloaded file was left behind.
        qputenv("TMPDIR", arquivo("tmp").toUtf8());
        QVERIFY(ProgramStub::WriteFile(arquivo("versaoEmUso.txt"), "1.0.3.12\r\n"));
        QVERIFY(ProgramStub::WriteFile(arquivo("TavimorZorirOdedoza"), ProgramaAnterior, ProgramStub::Executable));
        QVERIFY(QFile::copy(m_modelo.filePath(QStringLiteral("TAVIMOR.GDB")), arquivo("BANCODADOS/TAVIMOR.GDB")));
        // Qt Test uses one object for all test methods and data rows, so what an earlier one
        // recorded or left unanswered has to be cleared here.
        m_mensagens.clear();
        m_respostas.clear();
        m_encerrado = 0;
    }

    void versionCheck_data()
    {
        QTest::addColumn<Reply>("resposta");
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("atualizar");
        QTest::addColumn<bool>("erro");

        QTest::newRow("same version") << Reply{ 200, "1.0.3.12", "text/html" } << Atualizada << false << false;
        QTest::newRow("same version and a line break")
            << Reply{ 200, "1.0.3.12\r\n", "text/html" } << Atualizada << false << false;
        QTest::newRow("newer") << Reply{ 200, "1.0.3.13", "text/html" } << NovaVersao << true << false;
        QTest::newRow("older") << Reply{ 200, "1.0.3.11", "text/html" } << Atualizada << false << false;
        // The HTTP status is 200 here, so the failure has to come from the body: it does not hold
        // a version.
        QTest::newRow("error page") << Reply{ 200, "<html><body>Erro</body></html>", "text/html" } << QString() << false
                                    << true;
        QTest::newRow("empty reply") << Reply{ 200, "", "text/html" } << QString() << false << true;
        QTest::newRow("not found") << Reply{ 404, "<html>Not Found</html>", "text/html" } << QString() << false << true;
    }
    void versionCheck()
    {
        QFETCH(Reply, resposta);
        QFETCH(QString, status);
        QFETCH(bool, atualizar);
        QFETCH(bool, erro);
        m_stub->setReply(QNUpdateServer::VersionPath, resposta);
        // In place before the window is shown, because the version check starts with the window
        // and may report an error straight away.
        const ScopedHandler respostas(responder());

        TFAtualizar form(encerrar());
        form.show();
        QTRY_COMPARE(m_stub->requests().size(), 1);
        // For a row without an error this holds at once, before the reply is in. The comparison of
        // the status label that follows is what waits for the check to end.
        QTRY_COMPARE(m_mensagens.size(), erro ? 1 : 0);
        // A failed check leaves its message in the status.
        QTRY_COMPARE(texto(form, "lblStatus"), erro ? m_mensagens.first().texto : status);

        QCOMPARE(texto(form, "lblversao"), QStringLiteral("1.0.3.12"));
        // Only btn1 depends on the outcome of the check; btn2 stays enabled after a failure too.
        QCOMPARE(botao(form, "btn1")->isEnabled(), atualizar);
        QVERIFY(botao(form, "btn2")->isEnabled());
        const HttpStub::Request &pedido = m_stub->requests().first();
        QCOMPARE(pedido.method, QByteArray("POST"));
        QCOMPARE(pedido.path, QByteArray(QNUpdateServer::VersionPath));
        QCOMPARE(pedido.body, QByteArray("id=1"));
    }

    // A version file that cannot be read or holds no version offers nothing
    // and asks the server nothing.
    void installedVersionUnknown_data()
    {
        // The missing file is reported in a message as well as in the status, hence one error. A
        // file that is there but holds no version changes the status only, hence none.
        QTest::addColumn<QByteArray>("conteudo"); // empty: no file
        QTest::addColumn<QString>("status");
        QTest::addColumn<int>("erros");

        const QString desconhecida = QStringLiteral("Não foi possível identificar a versão instalada.");
        QTest::newRow("no file") << QByteArray() << QStringLiteral("O Tavimor Zorir Odedoza não está instalado em")
                                 << 1;
        // Only the first line counts: the valid version on the second line must not be picked up.
        QTest::newRow("empty first line") << QByteArray("\r\n1.0.3.12\r\n") << desconhecida << 0;
        // The installed version becomes part of a file name when the database is set aside, as in
        // VERSAO-1.0.3.12.GDB, so text with path separators must not pass as a version.
        QTest::newRow("path in the version") << QByteArray("../../etc/x\r\n") << desconhecida << 0;
    }
    void installedVersionUnknown()
    {
        QFETCH(QByteArray, conteudo);
        QFETCH(QString, status);
        QFETCH(int, erros);
        QFile::remove(arquivo("versaoEmUso.txt"));
        if (!conteudo.isEmpty())
            QVERIFY(ProgramStub::WriteFile(arquivo("versaoEmUso.txt"), conteudo));
        // The server would offer a newer version if it were asked, so a disabled btn1 at the end
        // comes from the unknown installed version and not from the reply.
        m_stub->setReply(QNUpdateServer::VersionPath, Reply{ 200, "1.0.3.13", "text/html" });
        const ScopedHandler respostas(responder());

        TFAtualizar form(encerrar());
        form.show();
        QTRY_VERIFY(m_mensagens.size() == erros && texto(form, "lblStatus").startsWith(status));
        if (conteudo.isEmpty()) { // says what is missing and what to do
            QCOMPARE(m_mensagens.first().texto, texto(form, "lblStatus"));
            QVERIFY(texto(form, "lblStatus").contains(QStringLiteral("TAVIMOR_HOME")));
            QCOMPARE(texto(form, "lblversao"), QStringLiteral("não encontrada"));
        }
        // Gives a request sent by mistake time to reach the stub. Without the pause the check for
        // no requests could pass before the request arrives.
        QTest::qWait(50);

        QVERIFY(m_stub->requests().isEmpty());
        QVERIFY(!botao(form, "btn1")->isEnabled());
    }

    // The fixed window: the panel is filled by its picture, and the longest
    // status (the missing version file) stays inside the window.
    void windowShowsWhatItHas()
    {
        // Removing the version file brings up the longest status text, which is the hardest case
        // for the fixed layout.
        QFile::remove(arquivo("versaoEmUso.txt"));
        const ScopedHandler respostas(responder());
        TFAtualizar form(encerrar());
        form.show();
        QTRY_COMPARE(m_mensagens.size(), 1);
        QCOMPARE(form.size(), QSize(490, 268));

        const auto *imagem = form.findChild<QLabel *>(QStringLiteral("img1"));
        QVERIFY(imagem);
        QVERIFY(!imagem->pixmap().isNull());
        QCOMPARE(imagem->pixmap().size(), imagem->contentsRect().size());
        const auto *status = form.findChild<QLabel *>(QStringLiteral("lblStatus"));
        // heightForWidth gives the height the wrapped text needs at the label's width. If it were
        // more than the label's height, the last lines would be cut off.
        QVERIFY(status->heightForWidth(status->width()) <= status->height());
        const QList<QWidget *> filhos = form.findChildren<QWidget *>();
        for (const QWidget *filho : filhos)
            QVERIFY2(form.rect().contains(filho->geometry()), qPrintable(filho->objectName()));
    }

    void updateInstallsAndStartsTheClient()
    {
        const QString marcador = m_pasta->filePath(QStringLiteral("cliente-iniciado.txt"));
        // The program leaves a marker file when it runs, which proves that it was started. The
        // 300000 added characters make the download large enough for its progress to be watched.
        const QByteArray programa = ProgramStub::WritingMarker(marcador) + QByteArray(300000, '#') + '\n';
        TFAtualizar form(encerrar());
        abrirComNovaVersao(form, m_chave.sign(programa, "1.0.3.13"));

        // Buttons stay off and the window stays open while the download runs.
        bool liberadoDuranteDownload = false;
        // The progress bar gives the test a way in while the download is running. Both buttons are
        // looked at and a close is attempted; close() returns true only if the window accepted it,
        // so one true value from any of the three fails the test.
        connect(form.findChild<QProgressBar *>(QStringLiteral("pb1")), &QProgressBar::valueChanged, &form, [&] {
            if (texto(form, "lblStatus") == QStringLiteral("Download em andamento..."))
                liberadoDuranteDownload
                    |= botao(form, "btn1")->isEnabled() || botao(form, "btn2")->isEnabled() || form.close();
        });
        const ScopedHandler respostas(responder());
        // The click returns after the whole update has run, since the handler answers the
        // questions at once. That is why the checks below compare directly instead of waiting.
        QTest::mouseClick(botao(form, "btn1"), Qt::LeftButton);

        QVERIFY(!liberadoDuranteDownload);
        QCOMPARE(textos(), (QStringList{ PerguntaInstalar, PerguntaSincronizar, PerguntaAbrir }));
        QCOMPARE(m_stub->requests().last().method, QByteArray("GET"));
        QCOMPARE(m_stub->requests().last().path, QByteArray(QNUpdateServer::ClientProgramPath));
        QCOMPARE(texto(form, "lblStatus"), QStringLiteral("Download Concluído!"));
        QVERIFY(!QFile::exists(arquivo("BANCODADOS/TAVIMOR.GDB")));
        QVERIFY(QFile::exists(arquivo("BANCODADOS/VERSAO-1.0.3.12.GDB")));
        QCOMPARE(ProgramStub::Contents(arquivo("TavimorZorirOdedoza")), programa);
        // The downloaded file has to end up executable, or the new client could not be started.
        QCOMPARE(ProgramStub::Mode(arquivo("TavimorZorirOdedoza")), ProgramStub::Executable);
        QVERIFY(!botao(form, "btn1")->isEnabled());
        // Yes to the last question starts the client and calls the callback given to the window,
        // exactly once.
        QCOMPARE(m_encerrado, 1);
        // The client runs as a process of its own, so its marker may appear after the click has
        // returned.
        QTRY_VERIFY(QFile::exists(marcador));
        QCOMPARE(QDir(arquivo("tmp")).entryList(QDir::Files | QDir::Hidden), QStringList());
    }

    void noToAQuestionChangesNothing_data()
    {
        // Each row lists the answers in the order of the questions. A No ends the update there, so
        // the number of messages equals the number of answers: one for { No } and two for { Yes,
        // No }.
        QTest::addColumn<QList<int>>("respostas");
        QTest::addColumn<int>("perguntas");

        QTest::newRow("No to installing") << QList<int>{ mrNo } << 1;
        QTest::newRow("No to the synchronisation warning") << QList<int>{ mrYes, mrNo } << 2;
    }
    void noToAQuestionChangesNothing()
    {
        QFETCH(QList<int>, respostas);
        QFETCH(int, perguntas);
        TFAtualizar form(encerrar());
        abrirComNovaVersao(form, m_chave.sign("new client", "1.0.3.13"));
        m_respostas = respostas;
        const ScopedHandler respostasUsuario(responder());

        QTest::mouseClick(botao(form, "btn1"), Qt::LeftButton);

        QCOMPARE(m_mensagens.size(), perguntas);
        verificarNadaAlterado(form);
    }

    void answerAfterNoToOpen()
    {
        TFAtualizar form(encerrar());
        abrirComNovaVersao(form, m_chave.sign("new client", "1.0.3.13"));
        m_respostas = { mrYes, mrYes, mrNo };
        const ScopedHandler respostas(responder());

        QTest::mouseClick(botao(form, "btn1"), Qt::LeftButton);

        QCOMPARE(ProgramStub::Contents(arquivo("TavimorZorirOdedoza")), QByteArray("new client"));
        QVERIFY(!botao(form, "btn1")->isEnabled());
        QVERIFY(form.isVisible());
        QCOMPARE(m_encerrado, 0);
        QCOMPARE(texto(form, "lblversao"), QStringLiteral("1.0.3.13"));
    }

    void downloadThatDoesNotVerify_data()
    {
        QTest::addColumn<QByteArray>("recebido");

        const QByteArray programa("#!/bin/sh\necho tampered\n");
        QByteArray alterado = m_chave.sign(programa, "1.0.3.13");
        // The exclusive or with 0x04 flips a single bit and leaves the length as it was, so only
        // the signature check can notice the change.
        alterado[12] = char(alterado[12] ^ 0x04);
        QTest::newRow("one byte changed") << alterado;
        QTest::newRow("no signature") << programa;
        // This signature is well formed, but its key is not the one init() put in the environment.
        QTest::newRow("signed by another key") << TestSigningKey().sign(programa, "1.0.3.13");
    }
    void downloadThatDoesNotVerify()
    {
        QFETCH(QByteArray, recebido);
        TFAtualizar form(encerrar());
        abrirComNovaVersao(form, recebido);
        const ScopedHandler respostas(responder());

        QTest::mouseClick(botao(form, "btn1"), Qt::LeftButton);

        // The error is the only message: the question whether to install must not appear for a
        // download that was discarded.
        QCOMPARE(m_mensagens.size(), 1);
        QCOMPARE(m_mensagens.first().tipo, mtError);
        QVERIFY(m_mensagens.first().texto.contains(QStringLiteral("assinatura")));
        QCOMPARE(texto(form, "lblStatus"), QStringLiteral("Download descartado."));
        verificarNadaAlterado(form);
    }

    // A validly signed release is installed only as the version the server
    // offers, and only when that is newer than the installed one.
    void signedVersionMustBeTheOfferedOne_data()
    {
        QTest::addColumn<QByteArray>("oferecida");
        QTest::addColumn<QByteArray>("assinada");
        QTest::addColumn<QString>("recusa"); // empty: the version check offers nothing

        QTest::newRow("older release replayed as a new version")
            << QByteArray("1.0.3.13") << QByteArray("1.0.3.11") << "assinado como versão 1.0.3.11";
        QTest::newRow("signed version differs from the offered one")
            << QByteArray("1.0.3.13") << QByteArray("1.0.3.14") << "assinado como versão 1.0.3.14";
        QTest::newRow("offered version is the installed one")
            << QByteArray("1.0.3.12") << QByteArray("1.0.3.12") << QString();
        QTest::newRow("offered version is older") << QByteArray("1.0.3.11") << QByteArray("1.0.3.11") << QString();
    }
    void signedVersionMustBeTheOfferedOne()
    {
        QFETCH(QByteArray, oferecida);
        QFETCH(QByteArray, assinada);
        QFETCH(QString, recusa);
        m_stub->setReply(QNUpdateServer::VersionPath, Reply{ 200, oferecida, "text/html" });
        m_stub->setReply(QNUpdateServer::ClientProgramPath, Reply{ 200, m_chave.sign("old client", assinada) });
        const ScopedHandler respostas(responder());
        TFAtualizar form(encerrar());
        form.show();
        QTRY_COMPARE(m_stub->requests().size(), 1);
        // The request reaches the stub before its reply is shown in the window, so the outcome of
        // the check needs a wait of its own.
        QTRY_VERIFY(!texto(form, "lblStatus").isEmpty());

        if (recusa.isEmpty()) {
            QCOMPARE(texto(form, "lblStatus"), Atualizada);
            QVERIFY(!botao(form, "btn1")->isEnabled());
            // A click on a disabled button has no effect, so the number of requests stays at the
            // one from the version check.
            QTest::mouseClick(botao(form, "btn1"), Qt::LeftButton);
            QCOMPARE(m_stub->requests().size(), 1);
            QVERIFY(m_mensagens.isEmpty());
        } else {
            QTest::mouseClick(botao(form, "btn1"), Qt::LeftButton);
            QCOMPARE(m_mensagens.size(), 1);
            QCOMPARE(m_mensagens.first().tipo, mtError);
            QVERIFY2(m_mensagens.first().texto.contains(recusa), qPrintable(m_mensagens.first().texto));
            QCOMPARE(texto(form, "lblStatus"), QStringLiteral("Download descartado."));
            // After a refusal btn1 stays enabled, so the user can try the download again.
            QVERIFY(botao(form, "btn1")->isEnabled());
        }
        QVERIFY(QFile::exists(arquivo("BANCODADOS/TAVIMOR.GDB")));
        QVERIFY(!QFile::exists(arquivo("BANCODADOS/VERSAO-1.0.3.12.GDB")));
        QCOMPARE(ProgramStub::Contents(arquivo("TavimorZorirOdedoza")), ProgramaAnterior);
        QCOMPARE(m_encerrado, 0);
    }

    // The installation itself refuses the same releases, touching nothing.
    void installRefusesVersionsThatDoNotAgree_data()
    {
        QTest::addColumn<QString>("oferecida");
        QTest::addColumn<QByteArray>("assinada");

        QTest::newRow("replayed older release") << "1.0.3.13" << QByteArray("1.0.3.11");
        QTest::newRow("signed version differs") << "1.0.3.13" << QByteArray("1.0.3.14");
        QTest::newRow("not newer than the installed one") << "1.0.3.12" << QByteArray("1.0.3.12");
    }
    void installRefusesVersionsThatDoNotAgree()
    {
        QFETCH(QString, oferecida);
        QFETCH(QByteArray, assinada);
        QByteArray assinado = m_chave.sign("old client", assinada);
        // QBuffer reads from assinado without copying it, so the array has to live as long as the
        // buffer.
        QBuffer arquivoAssinado(&assinado);
        QVERIFY(arquivoAssinado.open(QIODevice::ReadOnly));
        const std::optional<QNSignature::Release> release = QNSignature::Verify(arquivoAssinado, m_chave.publicKey());
        // The signature has to be accepted first. Only then does the exception below show that the
        // versions were refused, and only then may release be dereferenced.
        QVERIFY(release);

        const TInstalacao instalacao;
        QVERIFY_THROWS_EXCEPTION(Exception,
                                 instalacao.Instalar(*QNVersion::parse(u"1.0.3.12"), *QNVersion::parse(oferecida),
                                                     arquivoAssinado, *release));

        QVERIFY(QFile::exists(arquivo("BANCODADOS/TAVIMOR.GDB")));
        QVERIFY(!QFile::exists(arquivo("BANCODADOS/VERSAO-1.0.3.12.GDB")));
        QCOMPARE(ProgramStub::Contents(arquivo("TavimorZorirOdedoza")), ProgramaAnterior);
    }

    void downloadThatFails_data()
    {
        QTest::addColumn<Reply>("resposta");
        QTest::addColumn<QString>("mensagem");

        // The body has 1000 bytes where 4000 are announced, so the transfer ends 3000 bytes early
        // and must count as failed.
        QTest::newRow("cut short") << Reply{ 200, QByteArray(1000, 'p'), "application/octet-stream", 4000 }
                                   << "Falha na comunicação com o servidor de atualização";
        QTest::newRow("not found") << Reply{ 404, "<html>Not Found</html>", "text/html" }
                                   << "o servidor respondeu com o código HTTP 404 (arquivo não encontrado).";
    }
    void downloadThatFails()
    {
        QFETCH(Reply, resposta);
        QFETCH(QString, mensagem);
        TFAtualizar form(encerrar());
        abrirComNovaVersao(form, QByteArray(1000, 'p'));
        // Has to come after abrirComNovaVersao, which sets a reply for the same path and would
        // replace this one.
        m_stub->setReply(QNUpdateServer::ClientProgramPath, resposta);
        const ScopedHandler respostas(responder());

        QTest::mouseClick(botao(form, "btn1"), Qt::LeftButton);

        QCOMPARE(m_mensagens.size(), 1);
        QCOMPARE(m_mensagens.first().tipo, mtError);
        QVERIFY2(m_mensagens.first().texto.contains(mensagem), qPrintable(m_mensagens.first().texto));
        // A failed transfer clears the status, unlike a download that arrives but does not verify,
        // which leaves "Download descartado." there.
        QVERIFY(texto(form, "lblStatus").isEmpty());
        verificarNadaAlterado(form);
    }

    // Installing fails: the database is put back and the user told.
    void failedInstallPutsTheDatabaseBack_data()
    {
        QTest::addColumn<bool>("pastaSomenteLeitura");

        QTest::newRow("read-only folder") << true;
        QTest::newRow("program path taken by a folder") << false;
    }
    void failedInstallPutsTheDatabaseBack()
    {
        QFETCH(bool, pastaSomenteLeitura);
        // Permission bits do not stop root from writing, so under root the installation would
        // succeed and the row would test nothing.
        if (pastaSomenteLeitura && geteuid() == 0)
            QSKIP("root writes into read-only folders");
        TFAtualizar form(encerrar());
        abrirComNovaVersao(form, m_chave.sign("new client", "1.0.3.13"));
        const ScopedHandler respostas(responder());
        const QFile::Permissions permissoes = QFile::permissions(m_pasta->path());
        if (pastaSomenteLeitura) {
            // Without write permission no file can be created or replaced in the folder itself.
            // BANCODADOS keeps its own permissions, so the database can still be set aside and put
            // back, which is the path under test.
            QVERIFY(QFile::setPermissions(m_pasta->path(), QFile::ReadOwner | QFile::ExeOwner));
        } else {
            // A folder under the program's name cannot be replaced by a file, so the installation
            // fails at that point.
            QVERIFY(QFile::remove(arquivo("TavimorZorirOdedoza")));
            QVERIFY(QDir(m_pasta->path()).mkdir(QStringLiteral("TavimorZorirOdedoza")));
        }

        QTest::mouseClick(botao(form, "btn1"), Qt::LeftButton);
        // Restored before the first check, because a failing check leaves the method at once and
        // the temporary folder could then not be deleted.
        QFile::setPermissions(m_pasta->path(), permissoes);

        QCOMPARE(textos().mid(0, 2), (QStringList{ PerguntaInstalar, PerguntaSincronizar }));
        // The third message is the error, in the place where a successful update asks whether to
        // open the client.
        QCOMPARE(m_mensagens.size(), 3);
        QCOMPARE(m_mensagens.last().tipo, mtError);
        QVERIFY(m_mensagens.last().texto.contains(QStringLiteral("A atualização não foi instalada")));
        QVERIFY(QFile::exists(arquivo("BANCODADOS/TAVIMOR.GDB")));
        QVERIFY(!QFile::exists(arquivo("BANCODADOS/VERSAO-1.0.3.12.GDB")));
        QVERIFY(botao(form, "btn1")->isEnabled());
        QCOMPARE(m_encerrado, 0);
    }

    // A database set aside by an earlier update from the same version is never
    // overwritten: the current one stays in place.
    void earlierSetAsideDatabaseKept()
    {
        QVERIFY(ProgramStub::WriteFile(arquivo("BANCODADOS/VERSAO-1.0.3.12.GDB"), "earlier"));
        TFAtualizar form(encerrar());
        abrirComNovaVersao(form, m_chave.sign("new client", "1.0.3.13"));
        m_respostas = { mrYes, mrYes, mrNo };
        const ScopedHandler respostas(responder());

        QTest::mouseClick(botao(form, "btn1"), Qt::LeftButton);

        // The update itself still goes through: the program is replaced, while both database files
        // stay as they were.
        QCOMPARE(ProgramStub::Contents(arquivo("BANCODADOS/VERSAO-1.0.3.12.GDB")), QByteArray("earlier"));
        QVERIFY(QFile::exists(arquivo("BANCODADOS/TAVIMOR.GDB")));
        QCOMPARE(ProgramStub::Contents(arquivo("TavimorZorirOdedoza")), QByteArray("new client"));
    }

    // The warning names where the waiting rows go and how to send them later,
    // unless an earlier file set aside keeps the database in place.
    // What the company does not hold, told before the database is set aside
    // (rows waiting, loads composed and not released), in agreeing number,
    // with the file they stay in and the guide's section that brings them
    // back; rows received or stamped by a send count for nothing.
    void pendingRowsWarning_data()
    {
        QTest::addColumn<int>("registros"); // -1: the database is not readable
        QTest::addColumn<int>("cargas");
        QTest::addColumn<bool>("reservadoAntes");
        QTest::addColumn<QString>("aviso"); // <pasta>: the installation folder

        // This part ends with a line break of its own. The row with an earlier file set aside
        // leaves the part out and therefore adds the line break itself.
        const QString guardados
            = u" A atualização guarda esses dados em \"<pasta>/BANCODADOS/VERSAO-1.0.3.12.GDB\", que o novo "
              u"programa não abre; para recuperá-los, siga a seção \"Recuperar os dados guardados por uma "
              u"atualização\" do guia (docs/GUIDE.md).\n"_s;
        QTest::newRow("nothing pending") << 0 << 0 << false << PerguntaSincronizar;
        QTest::newRow("one row") << 1 << 0 << false
                                 << u"Existe 1 registro aguardando envio ao servidor."_s + guardados
                + PerguntaSincronizar;
        QTest::newRow("three rows") << 3 << 0 << false
                                    << u"Existem 3 registros aguardando envio ao servidor."_s + guardados
                + PerguntaSincronizar;
        QTest::newRow("one load") << 0 << 1 << false
                                  << u"Existe 1 composição de carga não liberada."_s + guardados + PerguntaSincronizar;
        QTest::newRow("two loads") << 0 << 2 << false
                                   << u"Existem 2 composições de carga não liberadas."_s + guardados
                + PerguntaSincronizar;
        QTest::newRow("one row, one load")
            << 1 << 1 << false
            << u"Existe 1 registro aguardando envio ao servidor e 1 composição de carga não liberada."_s + guardados
                + PerguntaSincronizar;
        QTest::newRow("one row, two loads")
            << 1 << 2 << false
            << u"Existe 1 registro aguardando envio ao servidor e 2 composições de carga não liberadas."_s + guardados
                + PerguntaSincronizar;
        QTest::newRow("three rows, one load")
            << 3 << 1 << false
            << u"Existem 3 registros aguardando envio ao servidor e 1 composição de carga não liberada."_s + guardados
                + PerguntaSincronizar;
        QTest::newRow("three rows, two loads")
            << 3 << 2 << false
            << u"Existem 3 registros aguardando envio ao servidor e 2 composições de carga não liberadas."_s + guardados
                + PerguntaSincronizar;
        QTest::newRow("three rows, an earlier file set aside")
            << 3 << 0 << true << u"Existem 3 registros aguardando envio ao servidor.\n"_s + PerguntaSincronizar;
        QTest::newRow("database not readable")
            << -1 << 0 << false << u"Não foi possível verificar os registros aguardando envio ao servidor: "_s;
    }
    void pendingRowsWarning()
    {
        QFETCH(int, registros);
        QFETCH(int, cargas);
        QFETCH(bool, reservadoAntes);
        QFETCH(QString, aviso);
        if (registros < 0) {
            QVERIFY(ProgramStub::WriteFile(arquivo("BANCODADOS/TAVIMOR.GDB"), "not a database"));
        } else {
            // Rows waiting in tables far apart (a released load waits too),
            // besides rows received and stamped by a send.
            const char *const aguardando[] = { "CLIENTE", "PEDIDOEMAIL", "COMPOSICAOCARGA" };
            // These two rows are there in every readable case, also where nothing is pending. With
            // 0 and 4711 in ID_SINCRONISMO they must not be counted, so the first data row still
            // expects the plain question.
            QStringList comandos{ QStringLiteral("INSERT INTO CLIENTE VALUES (100, 0)"),
                                  QStringLiteral("INSERT INTO PEDIDO VALUES (101, 4711)") };
            // A waiting row has -1 in ID_SINCRONISMO. Three rows go one each to CLIENTE,
            // PEDIDOEMAIL and COMPOSICAOCARGA, so a count that skips one of these tables gives a
            // wrong number.
            for (int i = 0; i < registros; ++i)
                comandos
                    += QStringLiteral("INSERT INTO %1 VALUES (%2, -1)").arg(QLatin1String(aguardando[i % 3])).arg(i);
            // A load not yet released has 1 in the same column. Two loads get the IDs 200 and 201,
            // apart from those of the waiting rows, and are counted separately from them.
            for (int i = 0; i < cargas; ++i)
                comandos += QStringLiteral("INSERT INTO COMPOSICAOCARGA VALUES (%1, 1)").arg(200 + i);
            executar(comandos);
        }
        if (reservadoAntes)
            QVERIFY(ProgramStub::WriteFile(arquivo("BANCODADOS/VERSAO-1.0.3.12.GDB"), "earlier"));
        TFAtualizar form(encerrar());
        abrirComNovaVersao(form, m_chave.sign("new client", "1.0.3.13"));
        // Yes to installing brings up the warning and No stops there, so the database is still in
        // place for the checks at the end.
        m_respostas = { mrYes, mrNo };
        const ScopedHandler respostas(responder());

        QTest::mouseClick(botao(form, "btn1"), Qt::LeftButton);

        QCOMPARE(m_mensagens.size(), 2);
        // Something pending, or a database that cannot be read, turns the question into a warning.
        // With registros at -1 the condition is false, which gives mtWarning.
        QCOMPARE(m_mensagens[1].tipo, registros == 0 && cargas == 0 ? mtConfirmation : mtWarning);
        if (registros < 0) { // the engine's text between the two
            QVERIFY2(m_mensagens[1].texto.startsWith(aviso), qPrintable(m_mensagens[1].texto));
            QVERIFY(m_mensagens[1].texto.endsWith(PerguntaSincronizar));
        } else {
            QCOMPARE(m_mensagens[1].texto, aviso.replace(QStringLiteral("<pasta>"), m_pasta->path()));
        }
        QVERIFY(QFile::exists(arquivo("BANCODADOS/TAVIMOR.GDB")));
        QCOMPARE(QFile::exists(arquivo("BANCODADOS/VERSAO-1.0.3.12.GDB")), reservadoAntes);
    }

    // The program ends within five seconds of the signal, also while it
    // shows an error message (here: the server cannot be reached).
    void programEndsOnSignal_data()
    {
        QTest::addColumn<int>("sinal");
        QTest::newRow("SIGTERM") << SIGTERM;
        QTest::newRow("SIGHUP") << SIGHUP;
    }
    void programEndsOnSignal()
    {
        QFETCH(int, sinal);
        // Listening for a moment yields a free port. Once it is closed nothing answers there, so
        // the updater's version check fails and its error message is on the screen when the signal
        // comes.
        QTcpServer fechado;
        QVERIFY(fechado.listen(QHostAddress::LocalHost));
        const QString servidor = QStringLiteral("http://127.0.0.1:%1").arg(fechado.serverPort());
        fechado.close();
        QProcess atualizador;
        // The copied environment includes the variables set by init(), so the child process works
        // on the test's folder and not on a real installation.
        QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
        ambiente.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        ambiente.insert(QString::fromLatin1(QNUpdateServer::ServerVariable), servidor);
        atualizador.setProcessEnvironment(ambiente);
        atualizador.start(QStringLiteral(UPDATER_PROGRAM), {});
        QVERIFY(atualizador.waitForStarted());
        // Signalled once its handler is in place.
        const qint64 pid = atualizador.processId();
        // Both signals end a process by default. Sent before the handler is installed, the signal
        // would kill the updater and the exit code below would not be reached.
        QTRY_VERIFY_WITH_TIMEOUT(ProcessState::CatchesSignal(pid, sinal), 120000);
        QCOMPARE(atualizador.state(), QProcess::Running);

        QCOMPARE(::kill(pid_t(pid), sinal), 0);

        QVERIFY2(atualizador.waitForFinished(120000), "still running after the signal");
        // The usual convention for an end by signal: 128 + 15 = 143 for SIGTERM and 128 + 1 = 129
        // for SIGHUP.
        QCOMPARE(atualizador.exitCode(), 128 + sinal);
        QVERIFY(QFile::exists(arquivo("BANCODADOS/TAVIMOR.GDB")));
        QCOMPARE(ProgramStub::Contents(arquivo("TavimorZorirOdedoza")), ProgramaAnterior);
    }

    // Last: this process then holds the client's single-instance guard for
    // the folder, as the running client would.
    void refusesWhileTheClientRuns()
    {
        // Qt Test runs the methods in the order they are declared, so a new test that installs
        // something has to go above this one.
        TFAtualizar form(encerrar());
        abrirComNovaVersao(form, m_chave.sign("new client", "1.0.3.13"));
        const QString nome = QCoreApplication::applicationName();
        // The guard is taken under the client's application name and the test's own name is put
        // back straight after. It is restored before the check of guarda, which may leave the
        // method.
        QCoreApplication::setApplicationName(QStringLiteral("TavimorZorirOdedoza"));
        const bool guarda = QNSingleInstance::StartUpCheck();
        QCoreApplication::setApplicationName(nome);
        QVERIFY(guarda);
        const ScopedHandler respostas(responder());

        QTest::mouseClick(botao(form, "btn1"), Qt::LeftButton);

        // The first message is the question whether to install. The running client is reported
        // after that Yes, in place of the synchronisation question.
        QCOMPARE(m_mensagens.size(), 2);
        QCOMPARE(m_mensagens[1].tipo, mtError);
        QVERIFY(m_mensagens[1].texto.contains(QStringLiteral("em execução")));
        verificarNadaAlterado(form);
    }

private:
    QString arquivo(const char *nome) const { return m_pasta->filePath(QString::fromLatin1(nome)); }

    static QString texto(const QWidget &form, const char *nome)
    {
        return form.findChild<QLabel *>(QString::fromLatin1(nome))->text();
    }
    static QPushButton *botao(const QWidget &form, const char *nome)
    {
        return form.findChild<QPushButton *>(QString::fromLatin1(nome));
    }

    std::function<void()> encerrar()
    {
        // Stands in for ending the program. Counting the calls lets a test tell one call from none
        // or from two.
        return [this] { ++m_encerrado; };
    }

    // Records every message and answers from m_respostas, then Yes.
    Handler responder()
    {
        return [this](const MessageRequest &request) {
            m_mensagens.append({ request.text, request.kind });
            // An empty list means Yes, so tests of the normal course need no answers. Others list
            // answers up to the last one that matters.
            return m_respostas.isEmpty() ? int(mrYes) : m_respostas.takeFirst();
        };
    }

    QStringList textos() const
    {
        QStringList lista;
        for (const Mensagem &mensagem : m_mensagens)
            lista.append(mensagem.texto);
        return lista;
    }

    // The window shown with 1.0.3.13 offered and programa ready for download.
    void abrirComNovaVersao(TFAtualizar &form, const QByteArray &programa)
    {
        // Both replies are set before the window is shown, because showing it starts the version
        // check. An enabled btn1 is the sign that the newer version was recognised.
        m_stub->setReply(QNUpdateServer::VersionPath, Reply{ 200, "1.0.3.13", "text/html" });
        m_stub->setReply(QNUpdateServer::ClientProgramPath, Reply{ 200, programa });
        form.show();
        QTRY_VERIFY(botao(form, "btn1")->isEnabled());
    }

    // Shared check for updates that were declined, refused or failed. A failing check returns from
    // this helper only: the test is marked as failed, but its caller goes on.
    void verificarNadaAlterado(const TFAtualizar &form)
    {
        QVERIFY(QFile::exists(arquivo("BANCODADOS/TAVIMOR.GDB")));
        QVERIFY(!QFile::exists(arquivo("BANCODADOS/VERSAO-1.0.3.12.GDB")));
        QCOMPARE(ProgramStub::Contents(arquivo("TavimorZorirOdedoza")), ProgramaAnterior);
        // Only files are listed, so BANCODADOS and tmp do not appear. The list comes sorted by
        // name, and a partly installed program left in the folder would show up as an extra entry.
        QCOMPARE(QDir(m_pasta->path()).entryList(QDir::Files),
                 (QStringList{ QStringLiteral("TavimorZorirOdedoza"), QStringLiteral("versaoEmUso.txt") }));
        QVERIFY(botao(form, "btn1")->isEnabled());
        QVERIFY(botao(form, "btn2")->isEnabled());
        QCOMPARE(m_encerrado, 0);
        QCOMPARE(QDir(arquivo("tmp")).entryList(QDir::Files | QDir::Hidden), QStringList());
    }

    // Changes the test's own copy of the database and commits. The attachment ends with the
    // method, so the updater finds the file without a connection from the test.
    void executar(const QStringList &comandos)
    {
        FbConnectionParams params;
        params.database = arquivo("BANCODADOS/TAVIMOR.GDB");
        FbAttachment banco;
        banco.attach(params);
        for (const QString &comando : comandos)
            banco.defaultTransaction().executeImmediate(comando);
        banco.defaultTransaction().commit();
    }

    // One key pair serves the whole run. init() publishes its public half, and the tests sign
    // their downloads with it.
    const TestSigningKey m_chave;
    // Holds the template database, which is only copied from after initTestCase() and so stays
    // empty for every test.
    QTemporaryDir m_modelo;
    // The folder and the stub are replaced in init() and not at the end of a test, so they outlive
    // the window, which is local to the test method.
    std::unique_ptr<QTemporaryDir> m_pasta;
    std::unique_ptr<HttpStub> m_stub;
    QList<Mensagem> m_mensagens;
    QList<int> m_respostas;
    int m_encerrado = 0;
};

QTEST_MAIN(tst_Atualizar)
#include "tst_atualizar.moc"
