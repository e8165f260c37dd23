#include "client/app/RegistroAtendimento.h"
#include "client/sales/Atendimento.h"
#include "client/sales/AtendimentoDados.h"
#include "client/sales/ConsultaContato.h"
#include "client/sales/MotivoNaoVenda.h"
#include "client/shell/DialogosMenu.h"
#include "client/shell/Entrada.h"
#include "client/shell/Menu.h"
#include "platform/core/IniFile.h"
#include "platform/data/FbStatement.h"
#include "platform/data/FbTransaction.h"
#include "platform/data/QueryDataSet.h"
#include "platform/ui/Bar.h"
#include "qn/appframe/QNAction.h"
#include "qn/controls/grids/QNcxGridDBTableView.h"
#include "support/MessageAnswers.h"
#include "support/WindowManagerRun.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <memory>

using namespace Qt::StringLiterals;
using namespace QNMessageDlg;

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

    // Customer 105 of the region, with its contact, a route for today and a
    // no-sale reason; the contact picker and the reasons dialog answer OK.
    void semearChamada()
    {
        for (const char *tabela : { "ATENDIMENTO_MOTIVO_NVENDA", "ATENDIMENTO", "ROTA", "TELEFONE", "CLIENTE_CONTATO",
                                    "CONTATO", "CLIENTE", "MOTIVO_NAO_VENDA" })
            executar(u"DELETE FROM "_s + QLatin1String(tabela));
        executar(u"INSERT INTO ROTA (ID_ROTA, DS_ROTA, ID_REGIAO, DT_INICIO_ROTA, DT_FINAL_ROTA) VALUES "
                 "(1, 'ROTA DO DIA', 12, DATEADD(-1 DAY TO CURRENT_DATE), DATEADD(2 DAY TO CURRENT_DATE))"_s);
        executar(
            u"INSERT INTO CLIENTE (ID_PESSOA, RAZAO_SOCIAL, ID_REGIAO) VALUES (105, 'MOVEIS CENTO E CINCO', 12)"_s);
        executar(u"INSERT INTO CONTATO (ID_CONTATO, DS_NOME) VALUES (-30, 'ANA')"_s);
        executar(u"INSERT INTO CLIENTE_CONTATO (ID_CONTATO, ID_PESSOA) VALUES (-30, 105)"_s);
        executar(u"INSERT INTO TELEFONE (ID_TELEFONE, ID_CONTATO, NUMERO) VALUES (-31, -30, '1133334444')"_s);
        executar(u"INSERT INTO MOTIVO_NAO_VENDA (ID_MOTIVO, DS_MOTIVO) VALUES (1, 'SEM ESTOQUE')"_s);
        m_dialogos.respostas[u"FConsultaContato"_s] = [](QDialog &dialogo) {
            dialogo.accept();
            return dialogo.result();
        };
        m_dialogos.respostas[u"FMotivoNaoVenda"_s] = [](QDialog &dialogo) {
            auto &motivos = static_cast<TFMotivoNaoVenda &>(dialogo);
            motivos.show(); // opens the reasons
            motivos.gItens->SelectAllRecords();
            motivos.accept();
            return motivos.result();
        };
    }

    // The call screen opened from the menu, its window active.
    TFAtendimento *abrirChamada()
    {
        m_menu->resize(1366, 768);
        m_menu->show();
        if (!QTest::qWaitForWindowActive(m_menu.get()))
            return nullptr;
        m_menu->acao(u"actAtendimento"_s)->trigger();
        TFAtendimento *tela = aberto();
        if (tela && !QTest::qWaitFor([tela] { return tela->isVisible() && tela->actAdd->isEnabled(); }))
            return nullptr;
        return tela;
    }

    // The first call saved or cancelled, then a second in the same window.
    void segundaChamada(bool gravar)
    {
        semearChamada();
        MessageAnswers abrindo;
        QPointer<TFAtendimento> tela = abrirChamada();
        QVERIFY(tela);
        auto *cliente = tela->findChild<QLineEdit *>(u"dbCodCliente"_s);
        auto *razao = tela->findChild<QLineEdit *>(u"dbRAZAO_SOCIAL1"_s);
        auto *modalidade = tela->findChild<QComboBox *>(u"dbTP_MODALIDADE"_s);
        auto *inicio = tela->findChild<QLineEdit *>(u"dbDhInicio"_s);
        QVERIFY(cliente && razao && modalidade && inicio);
        DataSet &chamada = tela->dados().TAtendimentoCadastro();

        // The first call: customer, contact and modality given, left on the modality.
        clicar(tela->toolBarActionEdit, tela->actAdd);
        inicioTomaAsTeclas(inicio);
        digitar(cliente, u"105"_s);
        QCOMPARE(chamada.fieldByName(u"ID_CONTATO").asLargeInt(), -30);
        escolherModalidade(modalidade);
        modalidade->setCurrentIndex(modalidade->findText(u"TELEFONE"_s));
        QVERIFY(modalidade->hasFocus());
        QCOMPARE(abrindo.texts(), QStringList());

        MessageAnswers primeira(gravar ? QList<int>{ mrOk, mrYes } : QList<int>{ mrYes });
        if (gravar) {
            clicar(tela->toolBarSave, tela->actSave);
            QCOMPARE(primeira.texts(),
                     (QStringList{ u"O Atendimento não possui pedidos de venda. Informe o motivo não venda."_s,
                                   u"Gravar os Dados ?"_s }));
        } else {
            clicar(tela->toolBarSave, tela->actCancel);
            QCOMPARE(
                primeira.texts(),
                QStringList{ u"Ao cancelar o atendimento, todos as alterações serão perdidas. Deseja continuar?"_s });
        }
        QVERIFY(!chamada.isEditing());

        // The second: nothing said on "Adicionar", the customer taken.
        MessageAnswers segunda;
        clicar(tela->toolBarActionEdit, tela->actAdd);
        QCoreApplication::processEvents();
        QCOMPARE(chamada.state(), DataSetState::Insert);
        QCOMPARE(segunda.texts(), QStringList());
        inicioTomaAsTeclas(inicio);
        digitar(cliente, u"105"_s);
        QCOMPARE(segunda.texts(), QStringList());
        QCOMPARE(chamada.fieldByName(u"ID_PESSOA").asLargeInt(), 105);
        QCOMPARE(razao->text(), u"MOVEIS CENTO E CINCO"_s);
        QCOMPARE(chamada.fieldByName(u"ID_CONTATO").asLargeInt(), -30);
        QCOMPARE(m_dialogos.mostrados.count(u"FConsultaContato"_s), 2);

        // Its own modality left empty still speaks, once, and keeps the focus.
        escolherModalidade(modalidade);
        QTest::mouseClick(cliente, Qt::LeftButton);
        QTRY_COMPARE(segunda.texts(), QStringList{ u"Informe a MODALIDADE do atendimento!"_s });
        QTRY_VERIFY(modalidade->hasFocus());
        QCoreApplication::processEvents();
        QCOMPARE(segunda.texts(), QStringList{ u"Informe a MODALIDADE do atendimento!"_s });
        chamada.cancel();
    }

    // A new call starts in "Dh.Inicio": keys typed at once, as a user types
    // them (to the window that has the focus), land there; Esc brings its
    // value back.
    static void inicioTomaAsTeclas(QLineEdit *inicio)
    {
        QTRY_VERIFY(QGuiApplication::focusWindow());
        const QString antes = inicio->text();
        QTest::keyClicks(static_cast<QWidget *>(nullptr), u"01122026083000"_s);
        QCOMPARE(inicio->text(), u"01/12/2026 08:30:00"_s);
        QTest::keyClick(static_cast<QWidget *>(nullptr), Qt::Key_Escape);
        QCOMPARE(inicio->text(), antes);
    }

    // A click on the ribbon's button of the screen's action.
    static void clicar(const ui::Bar *barra, QAction *acao)
    {
        auto *botao = qobject_cast<QToolButton *>(barra->mergedWith()->widgetForAction(acao));
        QVERIFY2(botao && botao->isVisible() && botao->isEnabled(), qPrintable(acao->objectName()));
        QTest::mouseClick(botao, Qt::LeftButton);
    }

    // A click into the modality, its list (dropped for an empty one) closed.
    static void escolherModalidade(QComboBox *modalidade)
    {
        QTest::mouseClick(modalidade, Qt::LeftButton);
        QTest::qWait(50);
        if (QWidget *lista = QApplication::activePopupWidget())
            lista->close();
        QTRY_VERIFY(modalidade->hasFocus());
    }

    // A click into the field, text typed, Tab.
    static void digitar(QWidget *campo, const QString &texto)
    {
        QTest::mouseClick(campo, Qt::LeftButton);
        QTRY_VERIFY(campo->hasFocus());
        QTest::keyClicks(campo, texto);
        QTest::keyClick(campo, Qt::Key_Tab);
        QCoreApplication::processEvents(); // a refusal is shown after the focus change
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

    // A second call in the same window starts clean after the first was saved
    // or cancelled: "Adicionar" runs no check of the last call's fields, puts
    // the focus in "Dh.Inicio" as in a fresh window, and a customer typed
    // into "Cliente" is taken.
    void segundaChamadaComecaLimpa_data()
    {
        QTest::addColumn<bool>("gravar");
        QTest::newRow("after a save") << true;
        QTest::newRow("after a cancel") << false;
    }

    void segundaChamadaComecaLimpa()
    {
        QFETCH(bool, gravar);
        segundaChamada(gravar);
    }

    // The same under a window manager, which activates the windows itself.
    void segundaChamadaComecaLimpaSobGerenciador_data() { segundaChamadaComecaLimpa_data(); }
    void segundaChamadaComecaLimpaSobGerenciador()
    {
        if (!WindowManagerRun::inside()) {
            WindowManagerRun::again(*this);
            return;
        }
        QFETCH(bool, gravar);
        segundaChamada(gravar);
    }

    // The customer step runs when the focus moves to another control of the
    // call's window, changed or not; not when another window takes the focus
    // with "Cliente" current, nor when the focus comes back to it.
    void passoDoClienteSoNaJanelaDaChamada()
    {
        semearChamada();
        QPointer<TFAtendimento> tela = abrirChamada();
        QVERIFY(tela);
        auto *cliente = tela->findChild<QLineEdit *>(u"dbCodCliente"_s);
        QVERIFY(cliente);
        DataSet &chamada = tela->dados().TAtendimentoCadastro();
        MessageAnswers respostas;
        clicar(tela->toolBarActionEdit, tela->actAdd);
        digitar(cliente, u"105"_s);
        QCOMPARE(m_dialogos.mostrados.count(u"FConsultaContato"_s), 1);
        QCOMPARE(chamada.fieldByName(u"ID_CONTATO").asLargeInt(), -30);
        // Picked again, the contact would be cancelled.
        m_dialogos.respostas[u"FConsultaContato"_s] = [](QDialog &dialogo) {
            dialogo.reject();
            return dialogo.result();
        };
        QTest::mouseClick(cliente, Qt::LeftButton);
        QTRY_VERIFY(cliente->hasFocus());
        QMdiSubWindow *janelaChamada = m_menu->mdiArea()->activeSubWindow();
        QVERIFY(janelaChamada);

        // Another window of the program clicked, then closed, and "Cliente" clicked again.
        auto *outra = new QLineEdit;
        QMdiSubWindow *janelaOutra = m_menu->mdiArea()->addSubWindow(outra);
        janelaOutra->setAttribute(Qt::WA_DeleteOnClose);
        janelaOutra->show();
        QTest::mouseClick(outra, Qt::LeftButton);
        QTRY_VERIFY(outra->hasFocus());
        QCOMPARE(m_dialogos.mostrados.count(u"FConsultaContato"_s), 1);
        janelaOutra->close();
        QTRY_COMPARE(m_menu->mdiArea()->activeSubWindow(), janelaChamada);
        QTest::mouseClick(cliente, Qt::LeftButton);
        QTRY_VERIFY(cliente->hasFocus());
        QCoreApplication::processEvents();
        QCOMPARE(m_dialogos.mostrados.count(u"FConsultaContato"_s), 1);
        QCOMPARE(chamada.fieldByName(u"ID_CONTATO").asLargeInt(), -30);

        // Another control of the call's window: the step runs, the customer unchanged.
        m_dialogos.respostas[u"FConsultaContato"_s] = [](QDialog &dialogo) {
            dialogo.accept();
            return dialogo.result();
        };
        auto *comentario = tela->findChild<QWidget *>(u"dbMemoComentario"_s);
        QTest::mouseClick(comentario, Qt::LeftButton);
        QTRY_COMPARE(m_dialogos.mostrados.count(u"FConsultaContato"_s), 2);
        QCOMPARE(chamada.fieldByName(u"ID_CONTATO").asLargeInt(), -30);
        QCOMPARE(respostas.texts(), QStringList());
        chamada.cancel();
    }

    // The same under a window manager, which activates the windows itself.
    void passoDoClienteSoNaJanelaDaChamadaSobGerenciador()
    {
        if (!WindowManagerRun::inside()) {
            WindowManagerRun::again(*this);
            return;
        }
        passoDoClienteSoNaJanelaDaChamada();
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
