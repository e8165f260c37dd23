/*
 * Drives the client's version check, updater start and support program download against a local
 * HTTP stub and a temporary home folder. Environment variables set before each test point the
 * client at both and at the public half of the test key. Notices, questions and requests to close
 * land in members through callbacks and a message handler, so a test prepares the stub's reply,
 * calls the client and then compares what was collected. Programs that really get started prove it
 * by writing a marker file.
 */
#include "client/shell/VersaoAtualizacao.h"

#include "platform/Exception.h"
#include "qn/messagebox/QNMessageDlg.h"
#include "qn/update/QNSignature.h"
#include "qn/update/QNUpdateServer.h"
#include "qn/utils/QNEnvironment.h"
#include "support/HttpStub.h"
#include "support/ProgramStub.h"
#include "support/TestSigning.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace QNMessageDlg;
using Reply = HttpStub::Reply;

class tst_VersaoAtualizacao : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before each test function and again before each data row. Replacing the
    // home folder deletes the previous one, so no version file, updater or marker from an earlier
    // row can satisfy a later check.
    void init()
    {
        m_home = std::make_unique<QTemporaryDir>();
        m_stub = std::make_unique<HttpStub>();
        qputenv(QNEnvironment::HomeVariable, m_home->path().toUtf8());
        qputenv(QNUpdateServer::ServerVariable, m_stub->url().toString().toUtf8());
        qputenv(QNSignature::PublicKeyVariable, m_key.publicKeyBase64());
        m_avisos.clear();
        m_perguntas.clear();
        m_encerrado = 0;
    }

    void versionFile()
    {
        // Nothing creates this folder here, so the test passes only if writing the version file
        // also makes the missing home folder.
        const QString pasta = m_home->filePath(QStringLiteral("nova"));
        qputenv(QNEnvironment::HomeVariable, pasta.toUtf8());
        versaoAtualizacao(QStringLiteral("2.1.3.4")).getVersaoAtualizacao();
        QCOMPARE(ProgramStub::Contents(pasta + QStringLiteral("/versaoEmUso.txt")), QByteArray("2.1.3.4\r\n"));
        QVERIFY(m_avisos.isEmpty());
    }

    void versionFileNotWritable()
    {
        // A folder that already holds the file's name blocks the write even for an administrator,
        // whom permission bits would not stop.
        QVERIFY(QDir(m_home->path()).mkdir(QStringLiteral("versaoEmUso.txt")));
        versaoAtualizacao(QStringLiteral("2.1.3.4")).getVersaoAtualizacao();
        QCOMPARE(m_avisos, QStringList{ QStringLiteral("Erro ao criar arquivo com a versão do sistema.") });
    }

    // An empty question or notice column means that none may appear. The answer is Yes in the rows
    // that expect no question, so a question asked by mistake would go on to start the updater and
    // fail the row.
    void checkFromTheRibbon_data()
    {
        QTest::addColumn<QByteArray>("resposta");
        QTest::addColumn<int>("resposta_usuario");
        QTest::addColumn<QString>("pergunta");
        QTest::addColumn<QString>("aviso");
        QTest::addColumn<bool>("iniciaAtualizador");

        const QString semAtualizacao = QStringLiteral("O sistema não possui atualização. Versão em uso: 1.0.0.67");
        const QString novaVersao
            = QStringLiteral("Há uma nova versão 1.0.0.68 da aplicação disponível... Deseja atualizar?");

        QTest::newRow("same version") << QByteArray("1.0.0.67") << int(mrYes) << QString() << semAtualizacao << false;
        // The trailing line break must not make an equal version count as different.
        QTest::newRow("same version and a line break")
            << QByteArray("1.0.0.67\r\n") << int(mrYes) << QString() << semAtualizacao << false;
        QTest::newRow("older on the server")
            << QByteArray("1.0.0.66") << int(mrYes) << QString() << semAtualizacao << false;
        QTest::newRow("newer, Yes") << QByteArray("1.0.0.68") << int(mrYes) << novaVersao << QString() << true;
        QTest::newRow("newer, No") << QByteArray("1.0.0.68") << int(mrNo) << novaVersao << QString() << false;
    }
    void checkFromTheRibbon()
    {
        QFETCH(QByteArray, resposta);
        QFETCH(int, resposta_usuario);
        QFETCH(QString, pergunta);
        QFETCH(QString, aviso);
        QFETCH(bool, iniciaAtualizador);
        const QString marcador = instalarAtualizadorFalso();
        m_stub->setReply(QNUpdateServer::VersionPath, Reply{ 200, resposta, "text/html" });
        const ScopedHandler respostas(responder(resposta_usuario));

        TVersaoAtualizacao versao = versaoAtualizacao(QStringLiteral("1.0.0.67"));
        versao.VerificarAtualizacao();

        // One check sends exactly one request, and the form body is compared byte for byte.
        QCOMPARE(m_stub->requests().size(), 1);
        QCOMPARE(m_stub->requests().first().method, QByteArray("POST"));
        QCOMPARE(m_stub->requests().first().body, QByteArray("id=1"));
        QCOMPARE(m_perguntas, pergunta.isEmpty() ? QStringList() : QStringList{ pergunta });
        QCOMPARE(m_avisos, aviso.isEmpty() ? QStringList() : QStringList{ aviso });
        QCOMPARE(m_encerrado, iniciaAtualizador ? 1 : 0);
        // The updater is a separate process that writes its marker some time after the call
        // returns, so the check polls instead of looking once.
        if (iniciaAtualizador)
            QTRY_VERIFY(QFile::exists(marcador));
    }

    // Yes to the update with no updater that can start: the client says
    // where it looked and goes on running.
    void updaterThatCannotStart_data()
    {
        QTest::addColumn<QString>("atualizador");
        QTest::addColumn<QString>("motivo");

        QTest::newRow("missing") << QString() << QStringLiteral("o arquivo não existe");
        QTest::newRow("a folder") << QStringLiteral("pasta")
                                  << QStringLiteral("o arquivo não é um programa executável");
        QTest::newRow("not executable") << QStringLiteral("#!/bin/sh\n")
                                        << QStringLiteral("o arquivo não é um programa executável");
        QTest::newRow("not a program") << QStringLiteral("executavel")
                                       << QStringLiteral("o sistema não conseguiu iniciá-lo");
    }
    void updaterThatCannotStart()
    {
        QFETCH(QString, atualizador);
        QFETCH(QString, motivo);
        // The folder exists in every row, so the rows differ only in what stands at the updater's
        // path; the "missing" row puts nothing there.
        QDir(m_home->path()).mkdir(QStringLiteral("Riruzoziviz"));
        const QString caminho = TVersaoAtualizacao::Atualizador();
        // The column holds either a keyword or the file's text: "pasta" makes a folder,
        // "executavel" an empty file with the executable mode, and other text a file written
        // without asking for that mode.
        if (atualizador == u"pasta")
            QVERIFY(QDir().mkdir(caminho));
        else if (atualizador == u"executavel")
            QVERIFY(ProgramStub::WriteFile(caminho, QByteArray(), ProgramStub::Executable)); // empty: no format
        else if (!atualizador.isEmpty())
            QVERIFY(ProgramStub::WriteFile(caminho, atualizador.toUtf8()));
        m_stub->setReply(QNUpdateServer::VersionPath, Reply{ 200, "1.0.0.68", "text/html" });
        const ScopedHandler respostas(responder(mrYes));
        TVersaoAtualizacao versao = versaoAtualizacao(QStringLiteral("1.0.0.67"));

        try {
            versao.VerificarAtualizacao();
            QFAIL("no exception");
        } catch (const Exception &erro) {
            QCOMPARE(erro.message(),
                     QStringLiteral("Não foi possível iniciar o atualizador \"%1\": %2. O Tavimor Zorir Odedoza "
                                    "continua aberto. A instalação guarda os seus programas na pasta \"%3/\" (a "
                                    "pasta da variável de ambiente TAVIMOR_HOME, quando definida).")
                         .arg(caminho, motivo, m_home->path()));
        }
        // The user was asked and said Yes, yet the close callback must not run: closing comes only
        // with an updater that did start.
        QCOMPARE(m_perguntas.size(), 1);
        QCOMPARE(m_encerrado, 0);
    }

    // The status is 200, so only the text itself shows that the reply is no version. It must
    // neither raise a question nor be kept as the server's version.
    void errorPageOffersNothing()
    {
        m_stub->setReply(QNUpdateServer::VersionPath,
                         Reply{ 200, "<html><body>Service Unavailable</body></html>", "text/html" });
        const ScopedHandler respostas(responder(mrYes));
        TVersaoAtualizacao versao = versaoAtualizacao(QStringLiteral("1.0.0.67"));

        QVERIFY_THROWS_EXCEPTION(Exception, versao.VerificarAtualizacao());
        QVERIFY(m_perguntas.isEmpty());
        QVERIFY(m_avisos.isEmpty());
        QCOMPARE(m_encerrado, 0);
        QVERIFY(versao.VersaoCalvor().isEmpty());
    }

    // The version reply is read only up to its small limit.
    void hugeVersionReplyRefused()
    {
        // The text is a valid newer version, so size alone can cause the refusal: 512 * 1024 *
        // 1024 is 536870912 bytes against a limit of 4096.
        Reply enorme{ 200, "1.0.0.68", "text/html" };
        enorme.generatedSize = qint64(512) * 1024 * 1024;
        m_stub->setReply(QNUpdateServer::VersionPath, enorme);
        const ScopedHandler respostas(responder(mrYes));
        TVersaoAtualizacao versao = versaoAtualizacao(QStringLiteral("1.0.0.67"));

        try {
            versao.VerificarAtualizacao();
            QFAIL("no exception");
        } catch (const Exception &erro) {
            QVERIFY2(erro.message().contains(QStringLiteral("acima do limite de 4096 bytes")),
                     qPrintable(erro.message()));
        }
        QVERIFY(m_perguntas.isEmpty());
        QVERIFY(versao.VersaoCalvor().isEmpty());
    }

    // The reply carries the signed form, while the installed file must equal the bare program,
    // byte for byte. Starting it afterwards runs the file that the download has just put in place.
    void supportProgramInstalledWhenSigned()
    {
        const QByteArray programa = ProgramStub::WritingMarker(m_home->filePath(QStringLiteral("suporte.txt")));
        m_stub->setReply(QNUpdateServer::SupportProgramPath, Reply{ 200, m_key.sign(programa, "1.0.0.68") });
        TVersaoAtualizacao versao = versaoAtualizacao(QStringLiteral("1.0.0.67"));

        versao.downloadSuporte();

        QCOMPARE(m_stub->requests().first().method, QByteArray("GET"));
        QCOMPARE(ProgramStub::Contents(TVersaoAtualizacao::SuporteRemoto()), programa);
        QCOMPARE(ProgramStub::Mode(TVersaoAtualizacao::SuporteRemoto()), ProgramStub::Executable);

        versao.IniciarSuporte();
        QCOMPARE(m_encerrado, 1);
        QTRY_VERIFY(QFile::exists(m_home->filePath(QStringLiteral("suporte.txt"))));
    }

    void supportProgramRefused_data()
    {
        QTest::addColumn<Reply>("resposta");

        const QByteArray programa("#!/bin/sh\necho new support program\n");
        QByteArray alterado = m_key.sign(programa, "1.0.0.68");
        // Flipping the lowest bit always changes the byte and leaves the length as it was, so a
        // check of size alone would not notice.
        alterado[5] = char(alterado[5] ^ 0x01);
        QTest::newRow("one byte changed") << Reply{ 200, alterado };
        QTest::newRow("unsigned") << Reply{ 200, programa };
        // A newly made key signs the same bytes; its public half is not the one that init()
        // exported.
        QTest::newRow("signed by another key") << Reply{ 200, TestSigningKey().sign(programa, "1.0.0.68") };
        QTest::newRow("not found") << Reply{ 404, "<html>Not Found</html>", "text/html" };
    }
    void supportProgramRefused()
    {
        QFETCH(Reply, resposta);
        const QByteArray anterior("earlier support program");
        // An earlier program is put in place first, because a refused download must leave it
        // untouched.
        QVERIFY(ProgramStub::WriteFile(TVersaoAtualizacao::SuporteRemoto(), anterior, ProgramStub::Executable));
        m_stub->setReply(QNUpdateServer::SupportProgramPath, resposta);

        QVERIFY_THROWS_EXCEPTION(Exception, versaoAtualizacao(QStringLiteral("1.0.0.67")).downloadSuporte());

        QCOMPARE(ProgramStub::Contents(TVersaoAtualizacao::SuporteRemoto()), anterior);
        // Hidden files are listed too, so a partial or temporary download left behind would fail
        // the comparison.
        QCOMPARE(QDir(m_home->path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{ QStringLiteral("TavimorSuporteRemoto") });
    }

private:
    // The callbacks capture this test object and write to its lists and counter, so the returned
    // object must not outlive it. The third callback is left empty.
    TVersaoAtualizacao versaoAtualizacao(const QString &versaoSistema)
    {
        return TVersaoAtualizacao(
            versaoSistema, { [this](const QString &texto) { m_avisos.append(texto); }, [this] { ++m_encerrado; }, {} });
    }

    Handler responder(int resposta)
    {
        // QCOMPARE leaves the enclosing function with a bare return, which a lambda returning int
        // does not accept; the inner void lambda gives it a place to return from. After a failed
        // comparison the question is still recorded and answered.
        return [this, resposta](const MessageRequest &request) {
            [&] {
                QCOMPARE(request.kind, mtConfirmation);
                QCOMPARE(request.defaultButton, mbYes);
            }();
            m_perguntas.append(request.text);
            return resposta;
        };
    }

    // A stand-in updater at its fixed path; answers the marker it writes.
    QString instalarAtualizadorFalso() const
    {
        const QString marcador = m_home->filePath(QStringLiteral("atualizador.txt"));
        QDir(m_home->path()).mkdir(QStringLiteral("Riruzoziviz"));
        // QVERIFY cannot be used in a function that returns a string, so a failed write aborts the
        // whole program.
        if (!ProgramStub::WriteFile(TVersaoAtualizacao::Atualizador(), ProgramStub::WritingMarker(marcador),
                                    ProgramStub::Executable))
            qFatal("cannot write the stand-in updater");
        return marcador;
    }

    // One key serves all tests: init() exports its public half, and replies signed with it are the
    // ones the client accepts.
    const TestSigningKey m_key;
    std::unique_ptr<QTemporaryDir> m_home;
    std::unique_ptr<HttpStub> m_stub;
    QStringList m_avisos;
    QStringList m_perguntas;
    // A counter rather than a flag, so that a second request to close would also be noticed.
    int m_encerrado = 0;
};

QTEST_MAIN(tst_VersaoAtualizacao)
#include "tst_versaoatualizacao.moc"
