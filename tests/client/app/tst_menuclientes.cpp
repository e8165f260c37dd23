/*
 * Drives the main menu's customer search against a real local database in a temporary folder, with
 * the dialogs answered by code instead of a user. Before each test a new menu is built, the search
 * registered on it, the tables seeded and region 12 logged in; afterwards the menu is destroyed.
 * One test reads the customers the search lists, the other takes the region away and expects an
 * error in place of the dialog. The folder and its database are shared by all the tests, so the
 * seeding has to start by deleting.
 */
#include "client/app/RegistroClientes.h"
#include "client/backoffice/ClientesConsulta.h"
#include "client/shell/DialogosMenu.h"
#include "client/shell/Entrada.h"
#include "client/shell/Menu.h"
#include "platform/core/IniFile.h"
#include "platform/data/FbTransaction.h"
#include "platform/data/QueryDataSet.h"
#include "support/MessageAnswers.h"

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

// The main form's "Consulta de Clientes": the customer search of the logged
// region, for browsing, after the logged-region guard.
class tst_MenuClientes : public QObject
{
    Q_OBJECT

private:
    // Declared before the menu, the folders are destroyed after it, so the database is not removed
    // under an open menu.
    QTemporaryDir m_programFolder;
    QTemporaryDir m_configFolder;
    Dialogos m_dialogos;
    std::unique_ptr<TFMenu> m_menu;

    // Runs one statement and commits it at once, keeping the transaction open for the next. It
    // needs m_menu to exist.
    void executar(const QString &sql)
    {
        FbTransaction &transacao = m_menu->BancoLocal().SessaoInterbase().defaultTransaction();
        transacao.executeImmediate(sql);
        transacao.commitRetaining();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_programFolder.isValid());
        qputenv("TAVIMOR_HOME", QFile::encodeName(m_programFolder.path()));
        qputenv("TAVIMOR_PASSWORD_STORE", "file");
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_configFolder.path()));
        TIniFile(m_programFolder.filePath(u"Tavimor-ZorirOdedoza.ini"_s))
            .WriteInteger(u"ID_EQUIPAMENTO"_s, u"ID_EQUIPAMENTO"_s, 4);
    }

    // Region 12 logged in; a customer of it in the route and one of region 13.
    void init()
    {
        // A fresh object drops the answers and records of the test before. An answer left from
        // abreParaConsulta would hold a reference to a list that no longer exists.
        m_dialogos = Dialogos();
        m_dialogos.respostas[u"FEntrada"_s] = [](QDialog &dialogo) {
            auto &entrada = static_cast<TFEntrada &>(dialogo);
            entrada.edSenha->setText(u"ABC"_s);
            entrada.chSenha->setChecked(false);
            entrada.btnOk->click();
            return entrada.result();
        };
        m_menu = std::make_unique<TFMenu>();
        m_menu->BancoLocal().setGravacaoForcada(false);
        m_menu->setExecutarDialogo(m_dialogos.executor());
        // The action starts disabled; registering is what enables it, hence the check on both
        // sides of the call.
        QVERIFY(!m_menu->acao(u"actConsultaCadastroCliente"_s)->isEnabled());
        RegistroClientes::Registrar(*m_menu);
        QVERIFY(m_menu->acao(u"actConsultaCadastroCliente"_s)->isEnabled());

        MessageAnswers respostas;
        m_menu->FormShow(); // the first start: nobody to log in yet
        // The ids below are fixed, so rows left by an earlier test would collide or add to the
        // result.
        for (const char *tabela : { "ROTAPLANEJAMENTO", "CLIENTE", "USUARIO", "REGIAO" })
            executar(u"DELETE FROM "_s + QLatin1String(tabela));
        executar(u"INSERT INTO REGIAO (ID_REGIAO, DS_REGIAO, ID_EMPRESA) VALUES (12, 'NORTE', 3)"_s);
        executar(u"INSERT INTO USUARIO (ID_USUARIO, LOGIN, NOME, SENHA, BO_USUARIO_PRINCIPAL) "
                 u"VALUES (5, 'REP', 'Representante', 'ABC', 'S')"_s);
        executar(u"INSERT INTO CLIENTE (ID_PESSOA, RAZAO_SOCIAL, ID_REGIAO) VALUES (101, 'DA REGIAO', 12)"_s);
        executar(u"INSERT INTO CLIENTE (ID_PESSOA, RAZAO_SOCIAL, ID_REGIAO) VALUES (102, 'DE OUTRA', 13)"_s);
        // Both customers have a route in their own region, so only the region can keep 102 out of
        // the list.
        executar(u"INSERT INTO ROTAPLANEJAMENTO (ID_ROTA, ID_REGIAO, ID_PESSOA, NR_ROTEIRO) VALUES (1, 12, 101, 1)"_s);
        executar(u"INSERT INTO ROTAPLANEJAMENTO (ID_ROTA, ID_REGIAO, ID_PESSOA, NR_ROTEIRO) VALUES (2, 13, 102, 1)"_s);
        // Shows the login again, now with a user whose SENHA matches the ABC typed by the FEntrada
        // answer.
        m_menu->btnLogoffClick();
        QVERIFY(m_menu->isLogged());
        // Forgets the dialogs shown while logging in, so that a test can compare the whole list
        // with what it opened itself.
        m_dialogos.mostrados.clear();
    }

    void cleanup() { m_menu.reset(); }

    void abreParaConsulta()
    {
        QStringList clientes;
        // Stands in for the user: walks the result from first to last, noting each name, then
        // closes with the select button. The cast to a reference throws if another kind of dialog
        // arrives under this name.
        m_dialogos.respostas[u"FClientesConsulta"_s] = [&clientes](QDialog &dialogo) {
            auto &consulta = dynamic_cast<TFClientesConsulta &>(dialogo);
            consulta.show();
            for (consulta.TTBClientes->first(); !consulta.TTBClientes->eof(); consulta.TTBClientes->next())
                clientes << consulta.TTBClientes->fieldByName(u"RAZAO_SOCIAL").asString();
            consulta.bSelecionar->click();
            return consulta.result();
        };
        m_menu->acao(u"actConsultaCadastroCliente"_s)->trigger();
        QCOMPARE(m_dialogos.mostrados, QStringList{ u"FClientesConsulta"_s });
        QCOMPARE(clientes, QStringList{ u"DA REGIAO"_s });
        QVERIFY(!m_menu->findChild<TFClientesConsulta *>()); // released
    }

    void recusadaSemRegiao()
    {
        ShownErrors erros;
        // Replaces the 12 set at login with 0, meaning no region. The action stays enabled, so the
        // refusal comes from the guard run on trigger.
        m_menu->SetIdRegiaoLogado(0);
        m_menu->acao(u"actConsultaCadastroCliente"_s)->trigger();
        QCOMPARE(erros.messages,
                 QStringList{ u"É necessário sincronizar e selecionar uma Região para ter acesso aos dados."_s });
        QVERIFY(m_dialogos.mostrados.isEmpty());
    }
};

QTEST_MAIN(tst_MenuClientes)
#include "tst_menuclientes.moc"
