#include "client/app/RegistroAtendimento.h"
#include "client/sales/Atendimento.h"
#include "client/shell/DialogosMenu.h"
#include "client/shell/Entrada.h"
#include "client/shell/Menu.h"
#include "platform/core/IniFile.h"
#include "platform/data/FbStatement.h"
#include "platform/data/FbTransaction.h"
#include "support/MessageAnswers.h"

#include <QAction>
#include <QCheckBox>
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

const QString emUso = u"Não é possível iniciar uma nova transação pois o Formulário já esta em uso."_s;

} // namespace

// The main form's "Atendimento": the call screen of the logged region, after
// the guards; it and the other exclusive screens refuse one another.
class tst_MenuAtendimento : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_programFolder;
    QTemporaryDir m_configFolder;
    Dialogos m_dialogos;
    std::unique_ptr<TFMenu> m_menu;

    void executar(const QString &sql)
    {
        FbTransaction &transacao = m_menu->BancoLocal().SessaoInterbase().defaultTransaction();
        transacao.executeImmediate(sql);
        transacao.commitRetaining();
    }

    int contar(const QString &sql)
    {
        FbStatement consulta(m_menu->BancoLocal().SessaoInterbase().defaultTransaction(), sql);
        consulta.open();
        return consulta.fetch() ? int(consulta.getInt64(0)) : -1;
    }

    TFAtendimento *aberto() const { return m_menu->findChild<TFAtendimento *>(); }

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

    // Region 12 logged in.
    void init()
    {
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
        RegistroAtendimento::Registrar(*m_menu);
        QVERIFY(m_menu->acao(u"actAtendimento"_s)->isEnabled());

        MessageAnswers respostas;
        m_menu->FormShow();
        for (const char *tabela : { "USUARIO", "REGIAO" })
            executar(u"DELETE FROM "_s + QLatin1String(tabela));
        executar(u"INSERT INTO REGIAO (ID_REGIAO, DS_REGIAO, ID_EMPRESA) VALUES (12, 'NORTE', 3)"_s);
        executar(u"INSERT INTO USUARIO (ID_USUARIO, LOGIN, NOME, SENHA, BO_USUARIO_PRINCIPAL) "
                 u"VALUES (5, 'REP', 'Representante', 'ABC', 'S')"_s);
        m_menu->btnLogoffClick();
        QVERIFY(m_menu->isLogged());
    }

    void cleanup() { m_menu.reset(); }

    void abreOAtendimento()
    {
        m_menu->show();
        QVERIFY(QTest::qWaitForWindowActive(m_menu.get()));
        MessageAnswers respostas;
        m_menu->acao(u"actAtendimento"_s)->trigger();
        TFAtendimento *tela = aberto();
        QVERIFY(tela);
        QCOMPARE(tela->objectName(), u"FAtendimento"_s);
        QCOMPARE(tela->windowTitle(), u"Atendimento"_s);
        // The seven standard filters are stored at the first activation.
        QTRY_COMPARE(contar(u"SELECT COUNT(*) FROM RPFILTRO WHERE NOMEFILTRO IN ('POR RAZÃO SOCIAL', 'POR CLIENTE', "
                            "'POR ATENDIMENTO', 'TODOS ATENDIMENTOS', 'TODOS ATENDIMENTOS NA ROTA', "
                            "'TODOS ATENDIMENTOS FORA DA ROTA', 'POR DATA')"_s),
                     7);
        QVERIFY(respostas.texts().isEmpty());
    }

    // While another exclusive screen is open, "Atendimento" is refused.
    void recusadoComOutraTelaAberta_data()
    {
        QTest::addColumn<QString>("tela");
        for (const char *nome : { "FPessoa", "FAtendimento", "FComposicaoCarga", "Fmensagem", "FPessoaHistorico" })
            QTest::newRow(nome) << QString::fromLatin1(nome);
    }

    void recusadoComOutraTelaAberta()
    {
        QFETCH(QString, tela);
        QWidget outra;
        outra.setObjectName(tela);
        outra.show();
        MessageAnswers respostas;
        m_menu->acao(u"actAtendimento"_s)->trigger();
        QCOMPARE(respostas.texts(), QStringList{ emUso });
        QVERIFY(!aberto());
    }

    // With the call screen open, the synchronisation and the other exclusive screens are refused.
    void atendimentoExcluiAsOutras_data()
    {
        QTest::addColumn<QString>("acao");
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("sync") << u"actSincronismo"_s
                              << u"Não é possível iniciar uma nova transação, existe outro formulário em uso."_s;
        QTest::newRow("people register") << u"actClientes"_s << emUso;
        QTest::newRow("customer history") << u"actHistoricoCliente"_s << emUso;
        QTest::newRow("load composition") << u"actFormacaoCarga"_s << emUso;
    }

    void atendimentoExcluiAsOutras()
    {
        QFETCH(QString, acao);
        MessageAnswers respostas;
        m_menu->acao(u"actAtendimento"_s)->trigger();
        QVERIFY(aberto());
        respostas.shown.clear();
        QAction *entrada = m_menu->acao(acao);
        QVERIFY(entrada);
        entrada->setEnabled(true); // the screens of later issues: the guard runs all the same
        entrada->trigger();
        QTEST(respostas.texts().value(0), "mensagem");
    }

    void recusadoSemRegiao()
    {
        ShownErrors erros;
        m_menu->SetIdRegiaoLogado(0);
        m_menu->acao(u"actAtendimento"_s)->trigger();
        QCOMPARE(erros.messages,
                 QStringList{ u"É necessário sincronizar e selecionar uma Região para ter acesso aos dados."_s });
        QVERIFY(!aberto());
    }
};

QTEST_MAIN(tst_MenuAtendimento)
#include "tst_menuatendimento.moc"
