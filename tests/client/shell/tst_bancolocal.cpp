/*
 * Runs TBancoLocal against real database files in a temporary folder. Tests put INI keys, rows or
 * whole files in place, connect, then check the resulting connection, the files on disk and what
 * the user would have been shown. TAVIMOR_HOME leads the code under test to that folder, so it has
 * to be set before the object is built. Janelas plays the user: it records messages and answers
 * the settings dialog from a queue, so a failed pass can be followed by a corrected one. The last
 * tests check the error text cleaning and the LogonEncrypt/LogonDecrypt pair as plain string
 * functions.
 */
#include "client/shell/BancoLocal.h"
#include "client/shell/LogonCrypt.h"
#include "platform/core/IniFile.h"
#include "platform/data/FbEngine.h"
#include "platform/data/FbError.h"
#include "platform/data/FbStatement.h"
#include "platform/data/FbTransaction.h"
#include "qn/messagebox/MessageTexts.h"
#include "qn/utils/QNIdGenerator.h"
#include "schema/CriacaoBanco.h"
#include "support/SchemaDatabase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Marks a data row whose INI key must not be written. This is not the same as an empty string,
// which is written and read back as an empty value.
const QString Ausente = QStringLiteral("<ausente>");

// Records the messages shown and answers the settings dialog from a queue
// (Cancel when it is empty).
struct Janelas
{
    // Kept in the order shown. Tests compare the size as well as the entries, so an unexpected
    // extra message fails them too.
    QList<QPair<TTipoMensagem, QString>> mensagens;
    // Taken from the front, one for each dialog opened, so a test lists the settings in the order
    // the user would enter them.
    QList<TConfiguracaoBancoDados> respostas;
    // Raised before the queue is looked at, so a cancelled dialog counts as well.
    int dialogos = 0;

    // Both lambdas capture this, so the Janelas object must keep its address and outlive the
    // TBancoLocal that holds them. The test class declares m_janelas before m_banco for that, and
    // init() assigns new contents to it instead of making another object.
    TServicosBancoLocal servicos()
    {
        return {
            [this](TTipoMensagem tipo, const QString &texto) {
                mensagens.append({ tipo, texto });
            },
            [this]() -> std::optional<TConfiguracaoBancoDados> {
                ++dialogos;
                // takeFirst() may not be called on an empty list; the empty optional stands for a
                // cancelled dialog.
                if (respostas.isEmpty())
                    return std::nullopt;
                return respostas.takeFirst();
            },
        };
    }
};

// The name is compared with the system table, where Firebird keeps unquoted names in capitals, so
// tabela must be given in capitals. COUNT(*) gives one row even when nothing matches, which is why
// the result of fetch() is not looked at.
bool tabelaExiste(FbTransaction &transacao, const QString &tabela)
{
    FbStatement consulta(
        transacao, QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = '%1'").arg(tabela));
    consulta.open();
    consulta.fetch();
    return consulta.getInt64(0) == 1;
}

} // namespace

// Qt Test runs the private slots as tests. A slot ending in _data supplies the rows of its
// namesake, and init() and cleanup() run around each row, not just around each function. What
// carries over from one row to the next is the process itself, including its environment
// variables.
class tst_BancoLocal : public QObject
{
    Q_OBJECT

private:
    // Declared before m_banco so that, even without cleanup(), the folder would be destroyed after
    // the object whose database lies in it.
    std::unique_ptr<QTemporaryDir> m_pasta;
    Janelas m_janelas;
    std::unique_ptr<TBancoLocal> m_banco;

    QString caminho(const QString &nome) const { return m_pasta->filePath(nome); }
    // A file that cannot be opened gives the same empty array as an empty file, so callers treat
    // an empty result as nothing to compare.
    static QByteArray lerArquivo(const QString &caminho)
    {
        QFile arquivo(caminho);
        return arquivo.open(QIODevice::ReadOnly) ? arquivo.readAll() : QByteArray();
    }
    // The path used when the INI names none; settingsDefaults checks that the settings reader
    // arrives at the same one.
    QString bancoPadrao() const { return caminho(QStringLiteral("BANCODADOS/TAVIMOR.GDB")); }
    // A database file made earlier, in the default place: tests about what
    // happens to an existing database skip making one.
    void bancoExistente()
    {
        // A failing QVERIFY returns from this helper and marks the test as failed, but the calling
        // test goes on with its next line.
        QVERIFY(QDir().mkpath(caminho(QStringLiteral("BANCODADOS"))));
        QVERIFY(copySchemaDatabase(bancoPadrao()));
    }
    // Keys must be spelt as the settings reader expects them, for example "BANCO DADOS" with a
    // space. A test calls this before the connection that should see the value, or between
    // PrepararConexao and ConectarBancoDados to change the settings in between.
    void gravarIni(const QString &chave, const QString &valor)
    {
        TIniFile(caminho(QStringLiteral("Tavimor-ZorirOdedoza.ini")))
            .WriteString(QStringLiteral("BANCODADOS"), chave, valor);
    }
    TConfiguracaoBancoDados configuracao(const QString &banco, const QString &protocolo = QStringLiteral("Local"),
                                         const QString &servidor = QStringLiteral("localhost")) const
    {
        // The braces follow the field order of TConfiguracaoBancoDados (server, protocol, path,
        // user, password), while the parameters above start with the path, the one value each
        // caller gives.
        return { servidor, protocolo, banco, QStringLiteral("SYSDBA"), QStringLiteral("masterkey") };
    }

private slots:
    void init()
    {
        m_pasta = std::make_unique<QTemporaryDir>();
        QVERIFY(m_pasta->isValid());
        // Set before TBancoLocal is built, so that a path looked up in the constructor or later
        // falls inside this test's folder.
        qputenv("TAVIMOR_HOME", QFile::encodeName(m_pasta->path()));
        // settingsUnscramble sets this variable in some of its rows and the environment lasts as
        // long as the process; left over, it would change the default password that later tests
        // expect.
        qunsetenv("TAVIMOR_DB_DEFAULT_PASSWORD");
        // Clears messages, answers and the dialog count of the previous row. m_banco is empty at
        // this point, so no object is using the lambdas.
        m_janelas = {};
        m_banco = std::make_unique<TBancoLocal>(m_janelas.servicos());
        m_banco->setGravacaoForcada(false); // test databases: no disk sync per commit
    }

    void cleanup()
    {
        m_banco.reset(); // detaches before the folder goes
        m_pasta.reset();
    }

    // Prepared: as the program starts, the file made (or opened) on a thread
    // of its own while the splash shows, before the connection.
    void firstStartCreatesDatabaseAndLaterStartsKeepIt_data()
    {
        QTest::addColumn<bool>("preparada");
        QTest::newRow("connection alone") << false;
        QTest::newRow("prepared") << true;
    }

    // Two starts on one folder. The first must create the file, and the second, with a new
    // TBancoLocal, must find the row the first one stored: had the file been made again, GRUPO
    // would have no row -5. Both starts must pass without a message or a dialog, prepared or not.
    void firstStartCreatesDatabaseAndLaterStartsKeepIt()
    {
        QFETCH(bool, preparada);
        if (preparada)
            m_banco->PrepararConexao();
        QVERIFY(m_banco->ConectarBancoDados());
        QVERIFY(QFile::exists(bancoPadrao()));
        QVERIFY(m_banco->SessaoInterbase().isAttached());
        QVERIFY(m_janelas.mensagens.isEmpty());
        QCOMPARE(m_janelas.dialogos, 0);

        FbTransaction &transacao = m_banco->SessaoInterbase().defaultTransaction();
        transacao.executeImmediate(QStringLiteral("INSERT INTO GRUPO (ID_GRUPO, NOME) VALUES (-5, 'VENDAS')"));
        // Without the commit the row would be lost at the disconnection and the second start could
        // not find it. The same transaction is used again on the next line without an explicit
        // start.
        transacao.commit();
        QVERIFY(tabelaExiste(transacao, QStringLiteral("USUARIO")));
        QVERIFY(m_banco->DesconectarBancoDados());
        QVERIFY(!m_banco->SessaoInterbase().isAttached());

        // The new object is built before the assignment destroys the old one, so for a moment both
        // exist. The old one was disconnected above and no longer holds the file. Forced writes
        // are set per object, hence the repeated call below.
        m_banco = std::make_unique<TBancoLocal>(m_janelas.servicos()); // a later start
        m_banco->setGravacaoForcada(false);
        if (preparada)
            m_banco->PrepararConexao();
        QVERIFY(m_banco->ConectarBancoDados());
        QVERIFY(m_janelas.mensagens.isEmpty());
        FbStatement consulta(m_banco->SessaoInterbase().defaultTransaction(),
                             QStringLiteral("SELECT NOME FROM GRUPO WHERE ID_GRUPO = -5"));
        consulta.open();
        QVERIFY(consulta.fetch());
        QCOMPARE(consulta.getString(0), QStringLiteral("VENDAS"));
    }

    // A file made without forced writes (an older version's) gets them on
    // its first open, with one line in the log; a new file has them from the start.
    void forcedWritesAreOnForTheClientsDatabase()
    {
        // init() turned this off for speed; here it is the behaviour under test and must be on
        // before the first connection.
        m_banco->setGravacaoForcada(true);
        QVERIFY(QDir().mkpath(caminho(QStringLiteral("BANCODADOS"))));
        {
            // The file is made directly through FbAttachment, as TBancoLocal would create it with
            // forced writes already on. The block ends this attachment before the connection under
            // test opens the file.
            FbConnectionParams params;
            params.database = bancoPadrao();
            FbCreateOptions opcoes;
            opcoes.forcedWrites = false;
            FbAttachment antigo;
            antigo.create(params, opcoes);
            QVERIFY(!antigo.forcedWrites());
        }
        // Must come before the connection that logs the line. It is also a check: Qt Test fails
        // the test when an announced message does not arrive. One call covers one message.
        QTest::ignoreMessage(QtInfoMsg, QRegularExpression(QStringLiteral("^Gravação forçada .* ligada")));
        QVERIFY(m_banco->ConectarBancoDados());
        QVERIFY(m_banco->SessaoInterbase().forcedWrites());
        QVERIFY(m_banco->DesconectarBancoDados());
        QVERIFY(m_banco->ConectarBancoDados()); // already on: nothing to log
        QVERIFY(m_banco->SessaoInterbase().forcedWrites());
        // With the old file gone, the next connection takes the creation path, so the setting is
        // checked for a new file as well as for a converted one.
        QVERIFY(m_banco->ExcluirBancoDados());

        QVERIFY(m_banco->ConectarBancoDados()); // created now
        QVERIFY(m_banco->SessaoInterbase().forcedWrites());
    }

    // Checks the generated firebird.conf: CRLF line ends throughout, one line that is not a
    // comment, and no change when it is generated a second time.
    void firebirdConfHasOneActiveLine()
    {
        m_banco->VerificaConfiguracaoBancoDados();
        QFile arquivo(caminho(QStringLiteral("firebird.conf")));
        QVERIFY(arquivo.open(QIODevice::ReadOnly));
        const QByteArray texto = arquivo.readAll();
        QVERIFY(texto.endsWith("\r\n"));
        // Equal counts mean that no LF stands without its CR. For example "a\r\nb\n" has two LF
        // but one CRLF and would fail.
        QCOMPARE(texto.count('\n'), texto.count("\r\n"));

        QStringList ativas;
        // Lines starting with # are comments to the engine. The others are gathered into a list
        // and compared as a whole, so a missing RootDirectory fails the test just as a second
        // active line does.
        for (const QString &linha : QString::fromLatin1(texto).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
            if (!linha.startsWith(u'#'))
                ativas += linha;
        }
        QCOMPARE(ativas, QStringList(QStringLiteral("RootDirectory = ") + m_pasta->path() + QStringLiteral("/fb")));

        // The second call meets a file that is already right and must leave it byte for byte the
        // same, with no line added again. Closing and reopening is needed because the first
        // readAll() left the read position at the end.
        m_banco->VerificaConfiguracaoBancoDados();
        arquivo.close();
        QVERIFY(arquivo.open(QIODevice::ReadOnly));
        QCOMPARE(arquivo.readAll(), texto);
    }

    // The engine's own root names the installed modules by full path and the
    // installed ICU version, so nothing is searched for at start-up.
    void engineRootNamesTheSystemModules()
    {
        m_banco->VerificaConfiguracaoBancoDados();
        QFile conf(caminho(QStringLiteral("fb/firebird.conf")));
        QFile principal(caminho(QStringLiteral("firebird.conf")));
        QVERIFY(conf.open(QIODevice::ReadOnly) && principal.open(QIODevice::ReadOnly));
        // The copy in the engine's root must match the one in the program's folder, so both name
        // the same root directory.
        QCOMPARE(conf.readAll(), principal.readAll());

        QFile plugins(caminho(QStringLiteral("fb/plugins.conf")));
        QVERIFY(plugins.open(QIODevice::ReadOnly));
        const QString textoPlugins = QString::fromUtf8(plugins.readAll());
        // Captures the path up to the next blank. The loop below checks that each named module
        // exists on disk, and on failure prints the whole plugins.conf to show which entry is
        // wrong.
        const QRegularExpression modulo(QStringLiteral("Module = (\\S+)"));
        int modulos = 0;
        for (auto m = modulo.globalMatch(textoPlugins); m.hasNext(); ++modulos)
            QVERIFY2(QFile::exists(m.next().captured(1)), qPrintable(textoPlugins));
        // Guards the loop above: if the pattern matched nothing, no path would be tested and the
        // loop would pass without proving anything.
        QVERIFY(modulos >= 2);

        QFile intl(caminho(QStringLiteral("fb/intl/fbintl.conf")));
        QVERIFY(intl.open(QIODevice::ReadOnly));
        const QString textoIntl = QString::fromUtf8(intl.readAll());
        QVERIFY(!textoIntl.contains(QStringLiteral("$(root)")));
        QVERIFY(!textoIntl.contains(QStringLiteral("icu_versions = default")));
        // The number must belong to an ICU library that is really installed: "icu_versions = 74"
        // would require libicuuc.so.74 two folders above the engine's system root. "default" has
        // no digits and would leave the captured text empty.
        const QRegularExpression versao(QStringLiteral("icu_versions = (\\d+)"));
        const QString icu = versao.match(textoIntl).captured(1);
        QVERIFY(QFile::exists(FbEngine::systemRoot() + QStringLiteral("/../../libicuuc.so.") + icu));
    }

    void settingsDefaults()
    {
        gravarIni(QStringLiteral("CONEXAO"), QStringLiteral("Local")); // the file exists, the keys do not
        const TConfiguracaoBancoDados lida = LerConfiguracaoBancoDados();
        QCOMPARE(lida.Servidor, QStringLiteral("localhost"));
        QCOMPARE(lida.Protocolo, QStringLiteral("Local"));
        QCOMPARE(lida.BancoDados, m_pasta->path() + QStringLiteral("/BANCODADOS/TAVIMOR.GDB"));
        QCOMPARE(lida.Usuario, QStringLiteral("SYSDBA"));
        QCOMPARE(lida.Senha, QStringLiteral("masterkey"));

        // An empty path (written by older versions' settings dialog) can
        // never be opened: the default file takes its place.
        gravarIni(QStringLiteral("BANCO DADOS"), QStringLiteral(" "));
        // The value written is one blank, not an empty string, so a path made of blanks must count
        // as missing too. The connection below runs with that blank still in the INI and has to
        // open the default file.
        QCOMPARE(LerConfiguracaoBancoDados().BancoDados, lida.BancoDados);
        QVERIFY(m_banco->ConectarBancoDados());
        QVERIFY(m_janelas.mensagens.isEmpty());
    }

    // A stored value is taken as clear text when it equals the default in force; otherwise it goes
    // through LogonDecrypt, which gives an empty string for text that does not start with groups
    // of digits. A missing key gives the default, whereas an empty value stays empty. The rows go
    // through these cases for user and password.
    void settingsUnscramble_data()
    {
        QTest::addColumn<QString>("usuarioIni");
        QTest::addColumn<QString>("senhaIni");
        QTest::addColumn<QString>("senhaPadrao"); // TAVIMOR_DB_DEFAULT_PASSWORD, empty: unset
        QTest::addColumn<QString>("usuario");
        QTest::addColumn<QString>("senha");

        const QString sysdba = QStringLiteral("SYSDBA");
        const QString masterkey = QStringLiteral("masterkey");
        QTest::newRow("plain defaults") << sysdba << masterkey << QString() << sysdba << masterkey;
        QTest::newRow("empty values") << QString() << QString() << QString() << QString() << QString();
        QTest::newRow("scrambled") << LogonEncrypt(QStringLiteral("VENDAS")) << LogonEncrypt(QStringLiteral("Ação1"))
                                   << QString() << QStringLiteral("VENDAS") << QStringLiteral("Ação1");
        QTest::newRow("scrambled defaults")
            << LogonEncrypt(sysdba) << LogonEncrypt(masterkey) << QString() << sysdba << masterkey;
        // The comparison with the defaults respects case. "sysdba" is therefore decrypted, its
        // first group "sysd" is not made of digits, and the result is empty.
        QTest::newRow("small letters are taken as scrambled")
            << QStringLiteral("sysdba") << QStringLiteral("MASTERKEY") << QString() << QString() << QString();
        QTest::newRow("installation's default password")
            << Ausente << QStringLiteral("chave") << QStringLiteral("chave") << sysdba << QStringLiteral("chave");
        // Once the environment names another default, the built-in one is no longer accepted as
        // clear text. It is decrypted like any other value and, being letters, comes out empty.
        QTest::newRow("masterkey is not the default any more")
            << Ausente << masterkey << QStringLiteral("chave") << sysdba << QString();
        QTest::newRow("missing password gives the installation's default")
            << Ausente << Ausente << QStringLiteral("chave") << sysdba << QStringLiteral("chave");
    }

    void settingsUnscramble()
    {
        QFETCH(QString, usuarioIni);
        QFETCH(QString, senhaIni);
        QFETCH(QString, senhaPadrao);
        if (usuarioIni != Ausente)
            gravarIni(QStringLiteral("USUARIO"), usuarioIni);
        if (senhaIni != Ausente)
            gravarIni(QStringLiteral("SENHA"), senhaIni);
        // An empty column leaves the variable unset, as init() made it, so the built-in default
        // applies.
        if (!senhaPadrao.isEmpty())
            qputenv("TAVIMOR_DB_DEFAULT_PASSWORD", senhaPadrao.toUtf8());

        const TConfiguracaoBancoDados lida = LerConfiguracaoBancoDados();
        QTEST(lida.Usuario, "usuario");
        QTEST(lida.Senha, "senha");
    }

    // Neither level of "outra/pasta" exists beforehand, so the connection has to make the folders
    // as well as the file. The default path must stay unused when the INI names another one.
    void databaseInAMissingFolderIsCreated()
    {
        const QString banco = caminho(QStringLiteral("outra/pasta/LOCAL.GDB"));
        gravarIni(QStringLiteral("BANCO DADOS"), banco);
        QVERIFY(m_banco->ConectarBancoDados());
        QVERIFY(QFile::exists(banco));
        QVERIFY(!QFile::exists(bancoPadrao()));
    }

    // Prepared, the thread's failure is not shown: the connection meets it
    // again and says why, as without it.
    void failingScriptLeavesNoFile_data()
    {
        QTest::addColumn<bool>("preparada");
        QTest::newRow("connection alone") << false;
        QTest::newRow("prepared") << true;
    }

    void failingScriptLeavesNoFile()
    {
        QFETCH(bool, preparada);
        QString script = ScriptCriacaoBancoDados();
        // The blank after PEDIDO keeps the search from stopping at a longer name such as
        // PEDIDO_ITEM. Should the script change so that the text is gone, indexOf() gives -1 and
        // the check below stops the test.
        const qsizetype meio = script.indexOf(QStringLiteral("CREATE TABLE PEDIDO "));
        QVERIFY(meio > 0);
        // The script has already made USUARIO by this point, so this second CREATE fails with part
        // of the tables in place. That is the case of interest: a half-made file must not stay
        // behind for the next start to open.
        script.insert(meio, QStringLiteral("CREATE TABLE USUARIO (ID INTEGER);\n"));
        m_banco->setScriptCriarDB(script);
        if (preparada)
            m_banco->PrepararConexao();

        // No answer is queued, so the dialog is cancelled and the connection gives up after one
        // pass. The first message quotes the failing statement and the second gives the advice.
        // The counts are the same for the prepared row, which shows that the thread's own failure
        // added no message.
        QVERIFY(!m_banco->ConectarBancoDados());
        QVERIFY(!QFile::exists(bancoPadrao()));
        QVERIFY(!m_banco->SessaoInterbase().isAttached());
        QCOMPARE(m_janelas.dialogos, 1);
        QCOMPARE(m_janelas.mensagens.size(), 2);
        QCOMPARE(m_janelas.mensagens[0].first, TTipoMensagem::Aviso);
        QVERIFY(
            m_janelas.mensagens[0].second.contains(QStringLiteral("STATEMENT:\nCREATE TABLE USUARIO (ID INTEGER)")));
        QCOMPARE(m_janelas.mensagens[1].first, TTipoMensagem::Erro);
        QCOMPARE(m_janelas.mensagens[1].second, QStringLiteral("Verifique as configurações do sistema !"));
    }

    // A file that cannot be opened as the database: the reason in Portuguese
    // with the advice, in the box itself; the file is left as it was, and the
    // path corrected in the dialog connects at the next pass.
    void unopenableFileSaysWhyAndTheNextPassConnects_data()
    {
        QTest::addColumn<QString>("arquivo"); // how the file named in the INI is made
        QTest::addColumn<QString>("motivo");
        QTest::newRow("not a database") << u"texto"_s << u"o arquivo não é um banco de dados"_s;
        QTest::newRow("an older engine's file")
            << u"ods antiga"_s << u"o arquivo é de uma versão do Firebird que este programa não abre"_s;
        QTest::newRow("a folder") << u"pasta"_s << u"não foi possível abrir o arquivo (é uma pasta, não um arquivo)"_s;
        // An interrupted copy, a full disk: not a usable database either.
        const QString curto = u"o arquivo está vazio ou incompleto e não é um banco de dados utilizável (veja o "
                              u"capítulo \"Manutenção banco de dados\" do guia do usuário)"_s;
        QTest::newRow("an empty file") << u"vazio"_s << curto;
        QTest::newRow("a file cut after 19 bytes") << u"cortado"_s << curto;
    }
    // The row's word picks the contents of texto.GDB. "pasta" makes a folder of that name, "vazio"
    // writes no bytes, "cortado" keeps the start of a real database, "ods antiga" changes two
    // bytes of one, and "texto" writes 8192 times the letter x. The same path then goes into the
    // INI, and the answer queued for the dialog names a path that works.
    void unopenableFileSaysWhyAndTheNextPassConnects()
    {
        QFETCH(QString, arquivo);
        QFETCH(QString, motivo);
        const QString naoBanco = caminho(QStringLiteral("texto.GDB"));
        if (arquivo == u"pasta") {
            QVERIFY(QDir().mkpath(naoBanco));
        } else {
            QByteArray conteudo(8192, 'x');
            if (arquivo == u"vazio")
                conteudo.clear();
            if (arquivo == u"ods antiga" || arquivo == u"cortado") {
                QVERIFY(copySchemaDatabase(naoBanco));
                QFile banco(naoBanco);
                QVERIFY(banco.open(QIODevice::ReadOnly));
                conteudo = banco.readAll();
                if (arquivo == u"cortado") {
                    // Keeps offsets 0 to 18 (0x12), so the cut falls between the two bytes of the
                    // structure number that the other branch rewrites.
                    conteudo.truncate(19);
                } else {
                    // The two bytes are stored low byte first and read as 0x800A: without the top
                    // bit 0x8000 that leaves 0x0A, which is 10. The rest of the file remains a
                    // real database, so the version alone is the cause of the refusal.
                    conteudo[0x12] = char(0x0A); // the header page's on-disk structure: 10, Firebird's flag kept
                    conteudo[0x13] = char(0x80);
                }
            }
            // The QFile closes at the end of this block, so the bytes are written out before they
            // are read back below and before the engine tries the file.
            QFile banco(naoBanco);
            QVERIFY(banco.open(QIODevice::WriteOnly | QIODevice::Truncate));
            banco.write(conteudo);
        }
        // Taken before the connection, to show that the failed open changes nothing. The folder
        // and the empty file have no contents to compare; for them the size check at the end does
        // the work.
        const QByteArray antes = QFileInfo(naoBanco).isFile() ? lerArquivo(naoBanco) : QByteArray();
        const qint64 tamanho = QFileInfo(naoBanco).size();
        gravarIni(QStringLiteral("BANCO DADOS"), naoBanco);
        const QString banco = caminho(QStringLiteral("certo/TAVIMOR.GDB"));
        // One answer is enough: the first pass fails on texto.GDB, the dialog returns this path,
        // and the second pass creates the database there. Hence one dialog, one message and a
        // successful result.
        m_janelas.respostas = { configuracao(banco) };

        QVERIFY(m_banco->ConectarBancoDados());
        QCOMPARE(m_janelas.dialogos, 1);
        QCOMPARE(m_janelas.mensagens.size(), 1);
        QCOMPARE(m_janelas.mensagens[0].first, TTipoMensagem::Erro);
        const QString &mensagem = m_janelas.mensagens[0].second;
        QCOMPARE(mensagem,
                 u"Não foi possível abrir o banco de dados \"%1\": %2.\n Verifique as configurações do sistema !"_s.arg(
                     naoBanco, motivo));
        QCOMPARE(QNMessageDlg::RetiraMensagem(mensagem), mensagem); // the box shows it whole
        QVERIFY(QFile::exists(banco));
        if (!antes.isEmpty())
            QCOMPARE(lerArquivo(naoBanco), antes);
        QCOMPARE(QFileInfo(naoBanco).size(), tamanho);
    }

    // The column embutido says whether the file is opened by the embedded engine, which works
    // here, or through a server, which does not. A server is used just when the protocol is TCP_IP
    // and the server name is something other than localhost.
    void protocol_data()
    {
        QTest::addColumn<QString>("protocolo");
        QTest::addColumn<QString>("servidor");
        QTest::addColumn<bool>("embutido");

        const QString loopback = QStringLiteral("127.0.0.1");
        QTest::newRow("Local") << QStringLiteral("Local") << loopback << true;
        // The name is compared without regard to case.
        QTest::newRow("TCP_IP to localhost") << QStringLiteral("TCP_IP") << QStringLiteral("LocalHost") << true;
        QTest::newRow("TCP_IP to a server") << QStringLiteral("TCP_IP") << loopback << false;
        // An unknown protocol read from the INI falls back to the embedded engine. One that comes
        // from the dialog behaves differently; see unknownProtocolKeepsThePreviousOne.
        QTest::newRow("TCP/IP is no protocol") << QStringLiteral("TCP/IP") << loopback << true;
        QTest::newRow("NetBEUI") << QStringLiteral("NetBEUI") << loopback << true;
    }

    // No server listens here: a remote connection fails into the dialog.
    void protocol()
    {
        QFETCH(QString, protocolo);
        QFETCH(QString, servidor);
        QFETCH(bool, embutido);
        gravarIni(QStringLiteral("PROTOCOLO"), protocolo);
        gravarIni(QStringLiteral("SERVIDOR"), servidor);

        QCOMPARE(m_banco->ConectarBancoDados(), embutido);
        QCOMPARE(QFile::exists(bancoPadrao()), embutido);
        QCOMPARE(m_janelas.dialogos, embutido ? 0 : 1);
        // value(0) gives an empty pair when no message came, so the comparison fails with a
        // readable difference where an index would run past the end of the list.
        if (!embutido)
            QCOMPARE(m_janelas.mensagens.value(0).second,
                     u"Não foi possível abrir o banco de dados \"%1\" do servidor %2: o servidor do banco de dados "
                     "não respondeu.\n Verifique as configurações do sistema !"_s.arg(bancoPadrao(), servidor));
    }

    void unknownProtocolKeepsThePreviousOne()
    {
        gravarIni(QStringLiteral("PROTOCOLO"), QStringLiteral("TCP_IP"));
        gravarIni(QStringLiteral("SERVIDOR"), QStringLiteral("127.0.0.1"));
        m_janelas.respostas = { configuracao(bancoPadrao(), QStringLiteral("TCP/IP"), QStringLiteral("127.0.0.1")),
                                configuracao(bancoPadrao(), QStringLiteral("Local"), QStringLiteral("127.0.0.1")) };

        QVERIFY(m_banco->ConectarBancoDados());
        QCOMPARE(m_janelas.dialogos, 2);
        QVERIFY(QFile::exists(bancoPadrao()));
    }

    void duplicateKeyMessageIsCleanedToTheEnginesText()
    {
        bancoExistente();
        QVERIFY(m_banco->ConectarBancoDados());
        // One statement run twice with the same key: the first run stores the row, and the second
        // breaks the primary key and gives a genuine engine error to clean.
        FbStatement inclusao(m_banco->SessaoInterbase().defaultTransaction(),
                             QStringLiteral("INSERT INTO CLIENTE (ID_PESSOA, RAZAO_SOCIAL) VALUES (-7, 'LOJA')"));
        inclusao.execute();
        try {
            inclusao.execute();
            QFAIL("the second row was accepted");
        } catch (const FbError &erro) {
            const QString limpa = LimparMensagemErro(erro.message());
            QVERIFY2(limpa.startsWith(QStringLiteral(
                         "Violation of PRIMARY or UNIQUE KEY constraint \"PK_CLIENTE\" on table \"CLIENTE\"")),
                     qPrintable(limpa));
            QVERIFY(!limpa.contains(QStringLiteral("ISC ERROR")));
            QVERIFY(!limpa.contains(QStringLiteral("INSERT")));
            // The first character is left out because cleaning may turn it into a capital; from
            // the second one on, the text must be the engine's own.
            QCOMPARE(limpa.mid(1), erro.engineText().mid(1));
        }
    }

    void dropFailsWhileAnotherAttachmentHoldsTheFile()
    {
        bancoExistente();
        QVERIFY(m_banco->ConectarBancoDados());
        {
            // A second attachment to the same file, even from this process, is enough for the
            // engine to refuse the drop. The surrounding block ends it, so the later attempt finds
            // the file free.
            FbAttachment outra;
            FbConnectionParams parametros;
            parametros.database = bancoPadrao();
            outra.attach(parametros);

            // The failure is reported as a warning with the engine's reason, and the file stays.
            // The connection remains usable too, as the disconnection after this block succeeds.
            QVERIFY(!m_banco->ExcluirBancoDados());
            QVERIFY(QFile::exists(bancoPadrao()));
            QCOMPARE(m_janelas.mensagens.size(), 1);
            QCOMPARE(m_janelas.mensagens[0].first, TTipoMensagem::Aviso);
            QVERIFY(m_janelas.mensagens[0].second.contains(QStringLiteral("in use")));
        }
        QVERIFY(m_banco->DesconectarBancoDados());
        QVERIFY(m_banco->ExcluirBancoDados()); // opens the closed connection first
        QVERIFY(!QFile::exists(bancoPadrao()));
        QVERIFY(!m_banco->SessaoInterbase().isAttached());
    }

    // What changing the equipment would lose, counted as the synchronisation
    // counts what it sends: rows marked for the next send, and those of a
    // send whose end the server has not confirmed.
    void pendingRowsAreCountedAsTheSynchronisationDoes()
    {
        bancoExistente();
        QVERIFY(m_banco->ConectarBancoDados());
        QCOMPARE(m_banco->RegistrosAguardandoEnvio(), 0);
        FbTransaction &transacao = m_banco->SessaoInterbase().defaultTransaction();
        // ID_SINCRONISMO -1 marks a row waiting to be sent, 0 one that is not waiting, and another
        // number the send it went out with. The first count is 2: contact 1 and telephone 1.
        for (const char *comando : { "INSERT INTO CONTATO (ID_CONTATO, ID_SINCRONISMO) VALUES (1, -1)",
                                     "INSERT INTO CONTATO (ID_CONTATO, ID_SINCRONISMO) VALUES (2, 0)",
                                     "INSERT INTO CONTATO (ID_CONTATO, ID_SINCRONISMO) VALUES (3, 777)",
                                     "INSERT INTO TELEFONE (ID_TELEFONE, ID_SINCRONISMO) VALUES (1, -1)" })
            transacao.executeImmediate(QString::fromLatin1(comando));
        transacao.commit();
        QCOMPARE(m_banco->RegistrosAguardandoEnvio(), 2);
        // Names 777 as the send not yet confirmed, so contact 3 joins the count and 2 becomes 3.
        // The connection stays open meanwhile: the count reads the INI again when it is called.
        TIniFile(caminho(QStringLiteral("SINCRONISMO.INI")))
            .WriteInteger(QStringLiteral("SINCRONISMO"), QStringLiteral("ID_SINCRONISMO"), 777);
        QCOMPARE(m_banco->RegistrosAguardandoEnvio(), 3);
    }

    // The equipment change: the file dropped and made again, empty, in the
    // same place; a file already gone (a recreation that failed half way)
    // is made again too.
    void recreatedDatabaseIsEmptyInTheSamePlace()
    {
        bancoExistente();
        QVERIFY(m_banco->ConectarBancoDados());
        FbTransaction &transacao = m_banco->SessaoInterbase().defaultTransaction();
        transacao.executeImmediate(QStringLiteral("INSERT INTO CONTATO (ID_CONTATO, ID_SINCRONISMO) VALUES (1, -1)"));
        transacao.commit();
        // The waiting row stored above makes the drop visible: the count falls to 0, while USUARIO
        // exists again because the creation script has run on the new file.
        m_banco->RecriarBancoDados();
        QVERIFY(QFile::exists(bancoPadrao()));
        QCOMPARE(m_banco->RegistrosAguardandoEnvio(), 0);
        // The transaction is asked for again, as the reference taken above dates from before the
        // file was dropped.
        QVERIFY(tabelaExiste(m_banco->SessaoInterbase().defaultTransaction(), QStringLiteral("USUARIO")));

        // Second case: the connection is closed and the file removed by hand. The recreation must
        // not fail for want of something to drop, nor show a message.
        QVERIFY(m_banco->DesconectarBancoDados());
        QVERIFY(QFile::remove(bancoPadrao()));
        m_banco->RecriarBancoDados();
        QVERIFY(QFile::exists(bancoPadrao()));
        QVERIFY(m_janelas.mensagens.isEmpty());
    }

    // The connection made while the splash shows is taken only while the
    // settings still name its file; otherwise it lets the file go.
    void preparedConnectionIsTakenOnlyForTheSameFile_data()
    {
        QTest::addColumn<bool>("mesmoArquivo");
        QTest::newRow("same file") << true;
        QTest::newRow("settings changed meanwhile") << false;
    }

    void preparedConnectionIsTakenOnlyForTheSameFile()
    {
        QFETCH(bool, mesmoArquivo);
        bancoExistente();
        // Starts preparing with the default path, which is what the settings name at this moment.
        // The INI is changed after this call in the second row, so ConectarBancoDados finds a
        // prepared connection to a file that is no longer wanted.
        m_banco->PrepararConexao();
        const QString outro = caminho(QStringLiteral("outro/TAVIMOR.GDB"));
        if (!mesmoArquivo) {
            QVERIFY(QDir().mkpath(QFileInfo(outro).absolutePath()));
            QVERIFY(copySchemaDatabase(outro));
            gravarIni(QStringLiteral("BANCO DADOS"), outro);
        }

        QVERIFY(m_banco->ConectarBancoDados());
        QCOMPARE(m_banco->SessaoInterbase().params().database, mesmoArquivo ? bancoPadrao() : outro);
        QVERIFY(m_janelas.mensagens.isEmpty());
        if (!mesmoArquivo) {
            // Nobody holds the file the start prepared: it can be dropped.
            FbConnectionParams parametros = m_banco->parametrosConexao();
            // Keeps the other connection settings and changes just the path. The drop needs the
            // file to itself, so it would raise an error if the prepared attachment were still
            // open; this is how the test sees that it was released.
            parametros.database = bancoPadrao();
            FbAttachment anterior;
            anterior.attach(parametros);
            anterior.drop();
        }
    }

    // Nothing shown and nothing made: what fails is left to ConectarBancoDados.
    void quietConnection_data()
    {
        QTest::addColumn<QString>("arquivo"); // "" the default file, made beforehand
        QTest::addColumn<bool>("conecta");
        QTest::newRow("existing file") << QString() << true;
        QTest::newRow("missing file") << QStringLiteral("falta/TAVIMOR.GDB") << false;
        QTest::newRow("not a database") << QStringLiteral("texto.GDB") << false;
    }

    // Contrasts with ConectarBancoDados, which would create the missing file or open the dialog.
    // Here the result is just true or false, and the connection state must agree with it.
    void quietConnection()
    {
        QFETCH(QString, arquivo);
        QFETCH(bool, conecta);
        if (arquivo.isEmpty()) {
            bancoExistente();
        } else {
            if (arquivo == u"texto.GDB") {
                QFile texto(caminho(arquivo));
                QVERIFY(texto.open(QIODevice::WriteOnly));
                texto.write(QByteArray(8192, 'x'));
            }
            gravarIni(QStringLiteral("BANCO DADOS"), caminho(arquivo));
        }

        QCOMPARE(m_banco->ConectarSemAvisos(), conecta);
        QCOMPARE(m_banco->SessaoInterbase().isAttached(), conecta);
        QVERIFY(m_janelas.mensagens.isEmpty());
        QCOMPARE(m_janelas.dialogos, 0);
        // The missing file must still be missing afterwards, and the one that is not a database
        // must still be there.
        if (!arquivo.isEmpty())
            QCOMPARE(QFileInfo(caminho(arquivo)).exists(), arquivo == u"texto.GDB");
    }

    // The open checks a file once per version: one this version checked is
    // left as it is; one another version checked, or none, is checked.
    void missingComplementaryTablesAreCreatedOnConnect_data()
    {
        // SQL text placed after COMMENT ON DATABASE IS, so it is either NULL or a literal with its
        // own quotes. Empty leaves the mark that the first connection wrote.
        QTest::addColumn<QString>("marca");
        QTest::addColumn<bool>("criada");
        QTest::newRow("none") << QStringLiteral("NULL") << true;
        QTest::newRow("another version") << QStringLiteral("'Estrutura conferida pela versão 0.0.1, scripts 00'")
                                         << true;
        QTest::newRow("this version") << QString() << false;
    }
    // The first connection checks the file and leaves this version's mark in the database comment.
    // The test then drops a table and, in two rows, replaces the mark. The second connection
    // restores RPDICFIELDS where the mark is missing or foreign. With the current mark the table
    // stays missing, which shows that the check was skipped.
    void missingComplementaryTablesAreCreatedOnConnect()
    {
        QFETCH(QString, marca);
        QFETCH(bool, criada);
        bancoExistente();
        QVERIFY(m_banco->ConectarBancoDados());
        FbTransaction &transacao = m_banco->SessaoInterbase().defaultTransaction();
        QVERIFY(EstruturaConferida(transacao));
        transacao.executeImmediate(QStringLiteral("DROP TABLE RPDICFIELDS"));
        if (!marca.isEmpty())
            transacao.executeImmediate(QStringLiteral("COMMENT ON DATABASE IS ") + marca);
        // Firebird applies the DROP and the new comment at commit, so both have to be committed
        // before the connection is made again.
        transacao.commit();
        QVERIFY(!tabelaExiste(transacao, QStringLiteral("RPDICFIELDS")));

        QVERIFY(m_banco->ConectarBancoDados());
        QCOMPARE(tabelaExiste(m_banco->SessaoInterbase().defaultTransaction(), QStringLiteral("RPDICFIELDS")), criada);
        QVERIFY(EstruturaConferida(m_banco->SessaoInterbase().defaultTransaction()));
    }

    // A file an earlier version used: no key sequences, a burst's keys held,
    // and a no-sale reason whose call's key was typed over. The open makes
    // the sequences past the keys held and removes the orphan, saying so.
    void openPreparesKeysAndRemovesOrphans()
    {
        bancoExistente();
        {
            // Attached directly: a connection through m_banco would run the preparation of keys
            // and the clean-up before the old state is in place.
            FbAttachment antigo;
            FbConnectionParams parametros;
            parametros.database = bancoPadrao();
            antigo.attach(parametros);
            FbTransaction &t = antigo.defaultTransaction();
            for (const char *sql :
                 { "DROP SEQUENCE GEN_CHAVE_13", "DROP SEQUENCE GEN_CHAVE_14", "DROP SEQUENCE GEN_CHAVE_15" })
                t.executeImmediate(QString::fromLatin1(sql));
            // Commits the dropped sequences before the rows go in, so that the next connection
            // finds the keys in use but no sequences for them.
            t.commit();
            for (const char *sql :
                 { "INSERT INTO ATENDIMENTO (ID_ATENDIMENTO, ID_SINCRONISMO) VALUES (-26021009004244, -1)",
                   "INSERT INTO ATENDIMENTO_MOTIVO_NVENDA (ID_MOTIVO, ID_ATENDIMENTO, ID_SINCRONISMO) "
                   "VALUES (3, -26021009004244, -1)",
                   "INSERT INTO ATENDIMENTO_MOTIVO_NVENDA (ID_MOTIVO, ID_ATENDIMENTO, ID_SINCRONISMO) "
                   "VALUES (4, -99, -1)",
                   // An item posted under no order, its variant, and an item as received: only the
                   // waiting ones go, the variant with its item.
                   "INSERT INTO PEDIDO (ID_PEDIDO, ID_ATENDIMENTO, ID_SINCRONISMO) VALUES (-5, -26021009004244, -1)",
                   "INSERT INTO PEDIDO_ITEM (ID_PEDIDO_ITEM, ID_PEDIDO, ID_SINCRONISMO) VALUES (-7, 0, -1)",
                   "INSERT INTO PEDIDO_ITEM (ID_PEDIDO_ITEM, ID_PEDIDO, ID_SINCRONISMO) VALUES (-8, -5, -1)",
                   "INSERT INTO PEDIDO_ITEM (ID_PEDIDO_ITEM, ID_PEDIDO, ID_SINCRONISMO) VALUES (9, 12, 0)",
                   "INSERT INTO PEDIDO_ITEM_DERIVACAO (ID_PEDIDO_DERIVACAO, ID_PEDIDO_ITEM, ID_SINCRONISMO) "
                   "VALUES (-71, -7, -1)",
                   "INSERT INTO PEDIDOEMAIL (ID_PEDIDOEMAIL, ID_PEDIDO, ID_SINCRONISMO) VALUES (-3, 44, -1)" })
                t.executeImmediate(QString::fromLatin1(sql));
            t.commit();
        }
        // One expectation covers one message, so the line appears three times for the three
        // sequences. The class [345] leaves the order in which they are created open.
        QTest::ignoreMessage(QtInfoMsg, QRegularExpression(QStringLiteral("^Sequência GEN_CHAVE_1[345] criada")));
        QTest::ignoreMessage(QtInfoMsg, QRegularExpression(QStringLiteral("^Sequência GEN_CHAVE_1[345] criada")));
        QTest::ignoreMessage(QtInfoMsg, QRegularExpression(QStringLiteral("^Sequência GEN_CHAVE_1[345] criada")));
        QTest::ignoreMessage(QtInfoMsg,
                             QRegularExpression(QStringLiteral(
                                 "^Motivo de não venda 4 do atendimento -99, que não existe, removido.$")));
        for (const char *linha : { "^Linha de PEDIDO_ITEM \\(ID_PEDIDO_ITEM = -7\\) a enviar, cujo ID_PEDIDO = 0 "
                                   "não existe, removida.$",
                                   "^Linha de PEDIDO_ITEM_DERIVACAO \\(ID_PEDIDO_DERIVACAO = -71\\) a enviar, cujo "
                                   "ID_PEDIDO_ITEM = -7 não existe, removida.$",
                                   "^Linha de PEDIDOEMAIL \\(ID_PEDIDOEMAIL = -3\\) a enviar, cujo ID_PEDIDO = 44 "
                                   "não existe, removida.$" })
            QTest::ignoreMessage(QtInfoMsg, QRegularExpression(QString::fromUtf8(linha)));
        QVERIFY(m_banco->ConectarBancoDados());
        FbTransaction &transacao = m_banco->SessaoInterbase().defaultTransaction();
        // Puts two checks in one value: "3/1" says that one reason is left and that it is number
        // 3. Reason 4 went because there is no call -99.
        QCOMPARE(queryValue(transacao,
                            QStringLiteral("SELECT MIN(ID_MOTIVO) || '/' || COUNT(*) FROM ATENDIMENTO_MOTIVO_NVENDA"))
                     .toString(),
                 QStringLiteral("3/1"));
        // Item -8 stays because its order -5 exists. Item 9 stays although there is no order 12,
        // since ID_SINCRONISMO 0 means it is not waiting to be sent. Item -7 was waiting under
        // order 0, which does not exist, and was removed.
        QCOMPARE(queryValue(transacao, QStringLiteral("SELECT LIST(ID_PEDIDO_ITEM) FROM PEDIDO_ITEM")).toString(),
                 QStringLiteral("-8,9"));
        QCOMPARE(queryValue(transacao, QStringLiteral("SELECT COUNT(*) FROM PEDIDO_ITEM_DERIVACAO")).toInt(), 0);
        QCOMPARE(queryValue(transacao, QStringLiteral("SELECT COUNT(*) FROM PEDIDOEMAIL")).toInt(), 0);
        // In the program's log too.
        QFile log(caminho(QStringLiteral("log.txt")));
        QVERIFY(log.open(QIODevice::ReadOnly));
        QVERIFY(log.readAll().contains("ID_PEDIDO = 0"));
        const QDateTime antes({ 2026, 2, 10 }, { 9, 0, 1, 45 }); // the clock of a run after the burst
        // Keys are negative and count away from zero. The highest one held is -26021009004244, so
        // the new sequence must give -26021009004245; starting anywhere before that could hand out
        // a key already in use.
        QCOMPARE(TQNIdGenerator([&] { return antes; }, TQNIdGenerator::OnDatabase(transacao)).GerarNovoId(),
                 -26021009004245.0);
    }

    // A file this version already checked: an item left under no order, with
    // its variant, would block every send; the next open removes both and
    // logs them, and leaves the received row and a waiting order's item.
    void orphansAreRemovedAtEveryOpen()
    {
        bancoExistente();
        QVERIFY(m_banco->ConectarBancoDados());
        FbTransaction &t = m_banco->SessaoInterbase().defaultTransaction();
        QVERIFY(EstruturaConferida(t));
        for (const char *sql :
             { "INSERT INTO PEDIDO (ID_PEDIDO, ID_SINCRONISMO) VALUES (-5, -1)",
               "INSERT INTO PEDIDO_ITEM (ID_PEDIDO_ITEM, ID_PEDIDO, ID_SINCRONISMO) VALUES (-7, 0, -1)",
               "INSERT INTO PEDIDO_ITEM (ID_PEDIDO_ITEM, ID_PEDIDO, ID_SINCRONISMO) VALUES (-8, -5, -1)",
               "INSERT INTO PEDIDO_ITEM (ID_PEDIDO_ITEM, ID_PEDIDO, ID_SINCRONISMO) VALUES (9, 12, 0)",
               "INSERT INTO PEDIDO_ITEM_DERIVACAO (ID_PEDIDO_DERIVACAO, ID_PEDIDO_ITEM, ID_SINCRONISMO) "
               "VALUES (-71, -7, -1)" })
            t.executeImmediate(QString::fromLatin1(sql));
        t.commit();
        // This form of ignoreMessage compares the whole text literally, so the brackets need no
        // escaping, unlike in the patterns of the previous test.
        QTest::ignoreMessage(QtInfoMsg,
                             "Linha de PEDIDO_ITEM (ID_PEDIDO_ITEM = -7) a enviar, cujo ID_PEDIDO = 0 "
                             "não existe, removida.");
        QTest::ignoreMessage(QtInfoMsg,
                             "Linha de PEDIDO_ITEM_DERIVACAO (ID_PEDIDO_DERIVACAO = -71) a enviar, cujo "
                             "ID_PEDIDO_ITEM = -7 não existe, removida.");
        QVERIFY(m_banco->ConectarBancoDados());
        FbTransaction &depois = m_banco->SessaoInterbase().defaultTransaction();
        QVERIFY(EstruturaConferida(depois));
        QCOMPARE(queryValue(depois, QStringLiteral("SELECT LIST(ID_PEDIDO_ITEM) FROM PEDIDO_ITEM")).toString(),
                 QStringLiteral("-8,9"));
        QCOMPARE(queryValue(depois, QStringLiteral("SELECT COUNT(*) FROM PEDIDO_ITEM_DERIVACAO")).toInt(), 0);
        QFile log(caminho(QStringLiteral("log.txt")));
        QVERIFY(log.open(QIODevice::ReadOnly));
        // log.txt is written in Latin-1 with CRLF line ends, so the letter ã is the single byte
        // E3. The escape ends at the o that follows it, because o is not a hexadecimal digit.
        QVERIFY(log.readAll().contains("Linha de PEDIDO_ITEM (ID_PEDIDO_ITEM = -7) a enviar, cujo ID_PEDIDO = 0 "
                                       "n\xE3o existe, removida.\r\n"));
    }

    void limparMensagemErro_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("limpa");

        // The full message of FbError also carries the codes and the statement. Cleaning keeps the
        // engine's text alone, including its inner line break, and makes the first letter a
        // capital.
        QTest::newRow("engine error") << FbError(335544665, -803, QStringLiteral("violation of key\n-Problematic key"),
                                                 QStringLiteral("INSERT INTO X VALUES (1)"))
                                             .message()
                                      << QStringLiteral("Violation of key\n-Problematic key");
        // Without a statement part, the text runs to the end of the message and loses its trailing
        // blanks.
        QTest::newRow("no statement") << QStringLiteral("ISC ERROR CODE:1\n\nISC ERROR MESSAGE:\nfalhou  ")
                                      << QStringLiteral("Falhou");
        QTest::newRow("plain text") << QStringLiteral("  registro em uso ") << QStringLiteral("Registro em uso");
        QTest::newRow("capital kept") << QStringLiteral("Senha incorreta") << QStringLiteral("Senha incorreta");
        // The first letter ç lies outside a-z and so stays small.
        QTest::newRow("only a-z made capital") << QStringLiteral("ção") << QStringLiteral("ção");
        QTest::newRow("empty") << QString() << QString();
    }

    void limparMensagemErro()
    {
        QFETCH(QString, texto);
        QTEST(LimparMensagemErro(texto), "limpa");
    }

    void logonRoundTrip_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::newRow("empty") << QString();
        QTest::newRow("user") << QStringLiteral("SYSDBA");
        // ÿ is U+00FF, the last Latin-1 character. The non-breaking space at the end would be lost
        // if either direction trimmed blanks.
        QTest::newRow("Latin-1") << QStringLiteral("Senha-Ação ÿ\u00A0");
        QTest::newRow("long, groups wrap round") << QStringLiteral("x").repeated(200);
    }

    void logonRoundTrip()
    {
        QFETCH(QString, texto);
        const QString cifrado = LogonEncrypt(texto);
        // Four digits for each character and one extra group: the empty text gives 4 digits,
        // "SYSDBA" gives 28 and the text of 200 letters gives 804.
        QCOMPARE(cifrado.size(), 4 * (texto.size() + 1));
        QVERIFY(QRegularExpression(QStringLiteral("^[0-9]+$")).match(cifrado).hasMatch());
        QCOMPARE(LogonDecrypt(cifrado), texto);
    }

    void logonDecryptStopsAtTheFirstBadGroup_data()
    {
        QTest::addColumn<QString>("cifrado");
        QTest::addColumn<QString>("claro");

        // Sixteen digits in four groups. The first is the extra one and gives no character; the
        // next three give A, B and C.
        const QString abc = LogonEncrypt(QStringLiteral("ABC"));
        QTest::newRow("clear text") << QStringLiteral("sysdba") << QString();
        QTest::newRow("too short") << QStringLiteral("12") << QString();
        // Keeps the extra group and the one for A, then breaks the group for B. The good group for
        // C that follows must be ignored, leaving "A".
        QTest::newRow("bad second group") << abc.left(8) + QStringLiteral("12x4") + abc.mid(12) << QStringLiteral("A");
        // Three whole groups give "AB"; the two digits left over do not make a group and end the
        // text without an error.
        QTest::newRow("partial last group") << abc.left(12) + QStringLiteral("12") << QStringLiteral("AB");
        // "+123" has four characters and would pass as a number, but a group must consist of
        // digits alone, so nothing is decoded.
        QTest::newRow("signed group") << abc.left(4) + QStringLiteral("+123") << QString();
    }

    void logonDecryptStopsAtTheFirstBadGroup()
    {
        QFETCH(QString, cifrado);
        QTEST(LogonDecrypt(cifrado), "claro");
    }
};

// The class with Q_OBJECT is defined in this .cpp, so the code moc generates for it has to be
// included here, after the class.
QTEST_MAIN(tst_BancoLocal)
#include "tst_bancolocal.moc"
