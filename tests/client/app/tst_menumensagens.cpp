/*
 * Drives a TFMenu as a user would, through its actions and the log-off button, and checks the
 * texts, dialogs and rows that result. init() builds the menu, registers the entries, replaces the
 * rows and logs in, so a test starts logged in with empty records. One handler answers the message
 * boxes for the whole run, and m_dialogos answers the dialogs by name; both note what was shown,
 * and the tests compare those notes in order. The tests share the program folder, so what one
 * leaves there meets the next.
 */
#include "client/app/RegistroMensagens.h"
#include "client/maintenance/ManutencaoBancoDados.h"
#include "client/maintenance/RestaurarCopia.h"
#include "client/messages/Mensagem.h"
#include "client/messages/MensagemDados.h"
#include "client/shell/DialogosMenu.h"
#include "client/shell/Entrada.h"
#include "client/shell/Menu.h"
#include "platform/core/IniFile.h"
#include "platform/data/FbAttachment.h"
#include "platform/data/FbStatement.h"
#include "platform/data/FbTransaction.h"
#include "platform/data/MemTable.h"
#include "platform/data/QueryDataSet.h"
#include "platform/ui/Application.h"
#include "qn/messagebox/QNMessageDlg.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

const QString NaoLidaAviso = u"Você possui 1 mensagem(ns) não lida(s) na sua caixa de entrada."_s;
const QString NaoLidaRecusa
    = u"Você possui 1 mensagem(ns) não lida(s) na sua caixa de entrada. É obrigatório ler para continuar!"_s;

// The main user's login.
int entrar(QDialog &dialogo)
{
    // Only the password is typed, the one init() gives user 5; the login stays as the dialog
    // offers it. The cast holds because init() registers this answer under "FEntrada" only.
    auto &entrada = static_cast<TFEntrada &>(dialogo);
    entrada.edSenha->setText(u"ABC"_s);
    entrada.chSenha->setChecked(false);
    entrada.btnOk->click();
    return entrada.result();
}

} // namespace

// The main form's entries of the messages, the database maintenance and the
// restore from copy files, as the program registers them.
class tst_MenuMensagens : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_programFolder;
    QTemporaryDir m_configFolder;
    QStringList m_mensagens;
    QList<QNMessageDlg::TMsgDlgType> m_tipos; // of m_mensagens
    std::unique_ptr<QNMessageDlg::ScopedHandler> m_respostas;
    Dialogos m_dialogos;
    std::unique_ptr<TFMenu> m_menu;

    // Runs one statement in the connection's default transaction and commits it at once, so that
    // valor() and other transactions see it. Retaining keeps that transaction in use for whatever
    // else is open on it. Needs an attached database.
    void executar(const QString &sql)
    {
        FbTransaction &transacao = m_menu->BancoLocal().SessaoInterbase().defaultTransaction();
        transacao.executeImmediate(sql);
        transacao.commitRetaining();
    }

    // Gives the first column of the first row, or a null QVariant when no row comes. It reads in a
    // transaction of its own, started after the earlier commits, so it sees what the program
    // committed and not what is pending elsewhere.
    QVariant valor(const QString &sql)
    {
        FbTransaction transacao(m_menu->BancoLocal().SessaoInterbase());
        FbStatement consulta(transacao, sql);
        consulta.open();
        const QVariant resultado = consulta.fetch() ? consulta.value(0) : QVariant();
        consulta.close();
        transacao.commit();
        return resultado;
    }

    // Looked up afresh on each call, so it turns null once the centre is destroyed; the tests take
    // that as the sign that it closed.
    TFMensagem *centro() const { return m_menu->findChild<TFMensagem *>(u"FMensagem"_s); }

private slots:
    void initTestCase()
    {
        QVERIFY(m_programFolder.isValid());
        // The environment and the settings file must be in place before init() builds the first
        // menu. XDG_CONFIG_HOME keeps the user's own configuration folder out of the run.
        qputenv("TAVIMOR_HOME", QFile::encodeName(m_programFolder.path()));
        qputenv("TAVIMOR_PASSWORD_STORE", "file");
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_configFolder.path()));
        TIniFile(m_programFolder.filePath(u"Tavimor-ZorirOdedoza.ini"_s))
            .WriteInteger(u"ID_EQUIPAMENTO"_s, u"ID_EQUIPAMENTO"_s, 4);
        // Questions answered Yes, boxes OK.
        m_respostas = std::make_unique<QNMessageDlg::ScopedHandler>([this](const QNMessageDlg::MessageRequest &r) {
            // Text and kind are added together, but init() and the tests clear only m_mensagens;
            // m_tipos keeps growing through the whole run.
            m_mensagens << r.text;
            m_tipos << r.kind;
            return int(r.buttons & QNMessageDlg::mbYes ? QNMessageDlg::mrYes : QNMessageDlg::mrOk);
        });
    }

    // A logged representative (user 5, region 12 of company 3, a route
    // today) and a company user (6) who writes to him.
    void init()
    {
        m_mensagens.clear();
        // A new object drops the answers of the test before, whose lambdas refer to local
        // variables that are gone.
        m_dialogos = Dialogos();
        m_dialogos.respostas[u"FEntrada"_s] = entrar;
        m_menu = std::make_unique<TFMenu>();
        m_menu->BancoLocal().setGravacaoForcada(false);
        m_menu->setExecutarDialogo(m_dialogos.executor());
        QVERIFY(!m_menu->acao(u"btnManutencaoBancoDados"_s)->isEnabled());
        QVERIFY(!m_menu->acao(u"btnRestaurarBancoDados"_s)->isEnabled());
        RegistroMensagens::Registrar(*m_menu);
        for (const char *acao : { "actMensagens", "btnManutencaoBancoDados", "btnRestaurarBancoDados" })
            QVERIFY2(m_menu->acao(QLatin1String(acao))->isEnabled(), acao);

        m_menu->FormShow(); // the first start: nobody to log in yet
        // The database outlives a test, so rows with the fixed keys used below are removed first.
        // Rows that point at others go before those: destinations, then messages, then users.
        for (const char *tabela : { "MENSAGEM_DESTINO", "MENSAGEM", "ROTA", "USUARIO", "REGIAO" })
            executar(u"DELETE FROM "_s + QLatin1String(tabela));
        executar(u"INSERT INTO REGIAO (ID_REGIAO, DS_REGIAO, ID_EMPRESA) VALUES (12, 'NORTE', 3)"_s);
        executar(u"INSERT INTO USUARIO (ID_USUARIO, LOGIN, NOME, SENHA, BO_USUARIO_PRINCIPAL) "
                 u"VALUES (5, 'REP', 'Representante', 'ABC', 'S')"_s);
        executar(u"INSERT INTO USUARIO (ID_USUARIO, LOGIN, NOME, BO_USUARIO_PRINCIPAL) "
                 u"VALUES (6, 'EMP', 'Empresa', 'N')"_s);
        // Yesterday to two days ahead: run on the 10th, the route covers the 9th to the 12th, so
        // passing midnight during the test does not end it.
        executar(u"INSERT INTO ROTA (ID_ROTA, ID_REGIAO, DT_INICIO_ROTA, DT_FINAL_ROTA) "
                 u"VALUES (1, 12, CURRENT_DATE - 1, CURRENT_DATE + 2)"_s);
        // Logging off also logs in again through entrar(), this time as the user just inserted.
        // The records are emptied after it, so a test sees only what it causes itself.
        m_menu->btnLogoffClick();
        QVERIFY(m_menu->isLogged());
        m_mensagens.clear();
        m_dialogos.mostrados.clear();
    }

    void cleanup()
    {
        if (m_menu && m_menu->BancoLocal().SessaoInterbase().isAttached()) {
            executar(u"DELETE FROM MENSAGEM_DESTINO"_s); // lets the centre close
            executar(u"DELETE FROM MENSAGEM"_s);
        }
        m_menu.reset();
    }

    void unreadNoticeOpensTheCentreWhichHoldsTheLogoff()
    {
        executar(u"INSERT INTO MENSAGEM (ID_MENSAGEM, ID_REMETENTE, ASSUNTO, DH_MENSAGEM, ID_SINCRONISMO) "
                 u"VALUES (1, 6, 'Pedido 10', CURRENT_TIMESTAMP, 0)"_s);
        // BO_LIDA 'N' for user 5 is what makes the message unread; the same column set to 'S'
        // later releases the log-off.
        executar(u"INSERT INTO MENSAGEM_DESTINO (ID_MENSAGEMDESTINO, ID_MENSAGEM, ID_DESTINATARIO, BO_LIDA) "
                 u"VALUES (1, 1, 5, 'N')"_s);
        m_menu->btnLogoffClick();
        QCOMPARE(m_mensagens, QStringList{ NaoLidaAviso });
        // Drops the login just made, so the empty list checked below means that neither the login
        // nor the maintenance dialog opened.
        m_dialogos.mostrados.clear();
        TFMensagem *mensagens = centro();
        QVERIFY(mensagens);
        QCOMPARE(m_menu->mdiArea()->subWindowList().size(), 1);
        // The logged user's inbox: the company's message.
        QCOMPARE(mensagens->dados().TMensagens().recordCount(), 1);
        QCOMPARE(mensagens->dados().TMensagens().fieldByName(u"USUARIO_ENVIOU").asString(), u"Empresa"_s);

        // Unread: the centre stays, and so do the login and the connection;
        // neither maintenance nor a second centre starts under it.
        m_mensagens.clear();
        m_menu->btnLogoffClick();
        m_menu->acao(u"btnManutencaoBancoDados"_s)->trigger();
        QCOMPARE(m_mensagens, (QStringList{ NaoLidaRecusa, NaoLidaRecusa }));
        QCOMPARE(m_dialogos.mostrados.join(u'|'), QString());
        QVERIFY(m_menu->BancoLocal().SessaoInterbase().isAttached());
        QCOMPARE(centro(), mensagens);
        m_menu->acao(u"actMensagens"_s)->trigger();
        QCOMPARE(m_menu->mdiArea()->subWindowList().size(), 1);

        // Read: the log-off closes it and logs in again, without a notice.
        executar(u"UPDATE MENSAGEM_DESTINO SET BO_LIDA = 'S'"_s);
        m_mensagens.clear();
        m_menu->btnLogoffClick();
        QCOMPARE(m_dialogos.mostrados, QStringList{ u"FEntrada"_s });
        QVERIFY(m_mensagens.isEmpty());
        // The closed window may be destroyed only when the event loop runs, so the check is
        // repeated while events are processed.
        QTRY_VERIFY(!centro());

        // The ribbon's entry opens it as a tab.
        m_menu->acao(u"actMensagens"_s)->trigger();
        QVERIFY(centro());
        QCOMPARE(m_menu->mdiArea()->subWindowList().size(), 1);
        QCOMPARE(m_menu->mdiArea()->subWindowList().constFirst()->widget(), centro());
        QCOMPARE(centro()->TIPO(), u"RECEBIDA"_s);
    }

    // A backup got back as the guide tells it: "Copiar Banco de Dados";
    // later "Restaurar Banco de Dados" refuses while the file is there and
    // says what to do; the file moved aside with the dialog open, the
    // restore makes it again and the log-off opens it.
    void backupRestoredAfterTheFileIsMovedAside()
    {
        const QString banco = m_menu->BancoLocal().SessaoInterbase().params().database;
        const QDir pasta = QFileInfo(banco).dir();
        const QString antigo = pasta.filePath(u"TAVIMOR-ANTIGO.GDB"_s);
        QStringList propostos;
        // Sets the answer and triggers the entry in one go. The stored lambda refers to `passos`
        // and to local variables, which works because the dialog runs inside trigger(); it must
        // not be called after this helper returns.
        const auto manutencao = [&](const std::function<void(TFManutencaoBancoDados &)> &passos) {
            m_dialogos.respostas[u"FManutencaoBancoDados"_s] = [&](QDialog &dialogo) {
                auto &tela = static_cast<TFManutencaoBancoDados &>(dialogo);
                tela.setEscolherArquivo([&](const QString &, const QString &proposto, bool) {
                    propostos << proposto;
                    return proposto;
                });
                passos(tela);
                tela.btnSair->click();
                return tela.result();
            };
            m_menu->acao(u"btnManutencaoBancoDados"_s)->trigger();
        };

        manutencao([](TFManutencaoBancoDados &tela) { tela.btnCopiar->click(); });
        QCOMPARE(propostos, QStringList{ pasta.filePath(u"TAVIMOR.GBK"_s) });
        QCOMPARE(m_mensagens, QStringList{ u"Backup Efetuado com Sucesso !"_s });
        QVERIFY(m_menu->isLogged());
        // Deleted after the backup: the open database holds 1 user, the backup 2. The count of 2
        // at the end can thus come only from the restored file.
        executar(u"DELETE FROM USUARIO WHERE ID_USUARIO = 6"_s);

        m_mensagens.clear();
        bool movido = false;
        manutencao([&](TFManutencaoBancoDados &tela) {
            tela.btnRestaurar->click();
            // The file can be moved between the two clicks because the connection is closed while
            // the dialog is open. The outcome is kept in a variable, as a QVERIFY here would leave
            // only the lambda.
            movido = QFile::rename(banco, antigo);
            tela.btnRestaurar->click();
        });
        QVERIFY(movido);
        QCOMPARE(m_mensagens,
                 (QStringList{ u"O arquivo \"%1\" já existe: a restauração não substitui um banco de dados existente. "
                               u"Com esta janela aberta o banco de dados está fechado: mova esse arquivo para outra "
                               u"pasta (ou renomeie-o) e clique de novo em \"Restaurar Banco de Dados\"."_s.arg(banco),
                               u"Banco de Dados Restaurado com Sucesso !"_s }));
        // The list is not cleared between the two visits, so it holds both, each followed by the
        // login of its log-off.
        QCOMPARE(m_dialogos.mostrados.join(u'|'), u"FManutencaoBancoDados|FEntrada|FManutencaoBancoDados|FEntrada"_s);
        QVERIFY(m_menu->isLogged());
        QCOMPARE(valor(u"SELECT COUNT(*) FROM USUARIO"_s).toInt(), 2);
        QVERIFY(QFile::exists(antigo));
    }

    void maintenanceRunsDisconnectedAndTheLogoffReconnects()
    {
        const QString banco = m_menu->BancoLocal().SessaoInterbase().params().database;
        bool desconectado = false;
        m_dialogos.respostas[u"FManutencaoBancoDados"_s] = [&](QDialog &dialogo) {
            // Asked while the dialog is open; after trigger() the connection is back and would
            // tell nothing.
            desconectado = !m_menu->BancoLocal().SessaoInterbase().isAttached();
            // Backup, drop, restore and connect again.
            static_cast<TFManutencaoBancoDados &>(dialogo).btnCompactar->click();
            return int(QDialog::Accepted);
        };
        m_menu->acao(u"btnManutencaoBancoDados"_s)->trigger();
        QVERIFY(desconectado);
        QCOMPARE(m_mensagens.join(u'|'),
                 u"Deseja Compactar o Banco de Dados ?|Banco de Dados Compactado com Sucesso !"_s);
        // m_tipos still holds the kinds noted earlier in the run, so only its last two entries
        // belong here: the question and the result.
        QCOMPARE(m_tipos.mid(m_tipos.size() - 2), QList({ QNMessageDlg::mtConfirmation, QNMessageDlg::mtInformation }));
        QCOMPARE(m_dialogos.mostrados.join(u'|'), u"FManutencaoBancoDados|FEntrada"_s);
        QVERIFY(QFile::exists(QFileInfo(banco).dir().filePath(u"copia.gbk"_s)));
        QVERIFY(m_menu->BancoLocal().SessaoInterbase().isAttached());
        QVERIFY(m_menu->isLogged());
        QCOMPARE(valor(u"SELECT COUNT(*) FROM USUARIO"_s).toInt(), 2);
    }

    void restoreFromCopyFilesWritesAndLogsOff()
    {
        // Both tables are emptied so that the row added below is the only one the restore dialog
        // can list, hence the 1 expected in `tabelas`.
        executar(u"DELETE FROM TBCLIENTES"_s);
        executar(u"DELETE FROM PLUVAN_TABELAS"_s);
        executar(
            u"INSERT INTO PLUVAN_TABELAS (NOMETABELA, NOMEFANTASIA, PADRAO) VALUES ('TBCLIENTES', 'Clientes', 1)"_s);
        executar(u"INSERT INTO TBCLIENTES (CODEMP, CODCLI, RAZSOC) VALUES (3, 1, 'Primeiro')"_s);
        executar(u"UPDATE OR INSERT INTO TBPRODUTOS (CODEMP, CODPRO, DESCRICAO) VALUES (3, 'P1', 'Mesa') "
                 u"MATCHING (CODEMP, CODPRO)"_s);
        const QDir pasta(m_programFolder.filePath(u"BANCODADOS"_s));
        QFile copia(pasta.filePath(u"TBClientesCopia1.BAK"_s));
        QVERIFY(copia.open(QIODevice::WriteOnly));
        // The copy's layout: a name=type,size line per column between the markers, then a line of
        // quoted column names and one line of quoted values per row, these ending in a comma. The
        // one row is customer 30 of company 3, a key not yet in the table, since only customer 1
        // was inserted.
        copia.write("@@TABLEDEF START@@\r\nCODEMP=Float,0\r\nCODCLI=Float,0\r\nRAZSOC=String,40\r\n"
                    "@@TABLEDEF END@@\r\n\"CODEMP\",\"CODCLI\",\"RAZSOC\",\r\n\"3\",\"30\",\"Trinta\",\r\n");
        copia.close();

        int tabelas = -1;
        m_dialogos.respostas[u"FRestaurarCopia"_s] = [&](QDialog &dialogo) {
            auto &restauracao = static_cast<TFRestaurarCopia &>(dialogo);
            tabelas = restauracao.TLista->recordCount();
            TServicosRestauracao servicos;
            // Takes the place of the window that picks the rows. Each change to SELECTED needs its
            // own edit() and post(); returning true lets the restore go on.
            servicos.EscolherLinhas = [](MemTable &linhas, const QString &) {
                for (linhas.first(); !linhas.eof(); linhas.next()) {
                    linhas.edit();
                    linhas.fieldByName(u"SELECTED").setAsBoolean(true);
                    linhas.post();
                }
                return true;
            };
            restauracao.setServicos(servicos);
            restauracao.Todas();
            restauracao.Restaurar();
            return int(QDialog::Accepted);
        };
        m_menu->acao(u"btnRestaurarBancoDados"_s)->trigger();
        QCOMPARE(tabelas, 1);
        QCOMPARE(m_mensagens, QStringList{ u"Restaurar as Tabelas Selecionadas ?"_s });
        // Written for the logged company, then the log-off connected again.
        QCOMPARE(valor(u"SELECT RAZSOC FROM TBCLIENTES WHERE CODEMP = 3 AND CODCLI = 30"_s).toString(), u"Trinta"_s);
        QCOMPARE(m_dialogos.mostrados, (QStringList{ u"FRestaurarCopia"_s, u"FEntrada"_s }));
        QVERIFY(m_menu->isLogged());
        QVERIFY(copia.remove());
    }
};

int main(int argc, char *argv[])
{
    Application app(argc, argv);
    // Declared after the Application so that it is destroyed first: the test owns a menu, and
    // widgets must not outlive the application object.
    tst_MenuMensagens test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_menumensagens.moc"
