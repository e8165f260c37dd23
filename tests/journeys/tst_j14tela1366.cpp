#include "Journey.h"
#include "client/shell/Menu.h"
#include "client/shell/MenuRegras.h"
#include "schema/geracao-anterior/GeracaoAnterior.h"
#include "support/FitChecks.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// J14: on a 1366x768 notebook, after the demo's first synchronisation and the
// older set filled, every entry of the ribbon opens its screen or dialog, and
// the call screen its dialogs and editors (customer search, contact, order
// and its item, phone and e-mail dialogs, after-sales), and each fits:
// nothing shown past its holder, no ribbon bar overflowing into its » menu,
// no grid caption cut, no dialog larger than the screen.
class tst_J14Tela1366 : public QObject
{
    Q_OBJECT

private slots:
    void everyRibbonEntryFitsTheNotebook()
    {
        QCOMPARE(QGuiApplication::primaryScreen()->size(), QSize(1366, 768));
        Journey j;
        QVERIFY(j.firstSynchronisation());
        QVERIFY(GeracaoAnterior::Preencher(j.programFile(u"BANCODADOS/TAVIMOR.GDB"_s), QDate::currentDate()) > 0);
        // Maximised on the screen, inside its frame.
        QVERIFY(Journey::waitUntil([&j] { return j.menu().isMaximized() && j.menu().width() > 1300; }));
        QVERIFY2(j.menu().frameGeometry().width() <= 1366 && j.menu().frameGeometry().height() <= 768,
                 qPrintable(u"%1x%2"_s.arg(j.menu().frameGeometry().width()).arg(j.menu().frameGeometry().height())));

        j.messages.shown.clear(); // the synchronisation's own
        QStringList problemas;
        QString entradaAtual;
        // With TAVIMOR_TELAS naming a folder, each screen and dialog is saved there as a picture.
        const QString pastaTelas = qEnvironmentVariable("TAVIMOR_TELAS");
        const auto guardar = [&](QWidget &janela) {
            if (!pastaTelas.isEmpty())
                janela.grab().save(u"%1/%2-%3.png"_s.arg(pastaTelas, entradaAtual, janela.objectName()));
        };
        const auto conferir = [&](QWidget &janela) {
            QCoreApplication::processEvents();
            guardar(janela);
            for (const QString &problema : FitChecks::problems(janela))
                problemas << entradaAtual + u" > "_s + problema;
        };
        int dialogosAbertos = 0;
        j.whenOthersOpen([&](FormDriver &dialogo) {
            ++dialogosAbertos;
            conferir(dialogo.window());
            // An entry that asks for its customer first goes on into its screen.
            if (dialogo.window().objectName() == u"FClientesConsulta")
                Journey::customerContaining(u"alvorada"_s)(dialogo);
            else if (auto *janela = qobject_cast<QDialog *>(&dialogo.window()))
                janela->done(QDialog::Rejected);
            else
                dialogo.window().close();
        });
        // The main form's own work: a synchronisation, the remote support
        // program, the version check and the log-off leave the screens.
        const QStringList fora{ u"actSincronismo"_s, u"actSuporte"_s, u"actVerificarAtualizacao"_s, u"btnLogoff"_s };
        QMdiArea *area = j.menu().mdiArea();
        for (const MenuRegras::TEntradaMenu &entrada : MenuRegras::Entradas()) {
            QAction *acao = j.menu().acao(entrada.Acao);
            if (fora.contains(entrada.Acao) || !acao || !acao->isEnabled())
                continue;
            entradaAtual = entrada.Acao;
            dialogosAbertos = 0;
            const qsizetype mensagens = j.messages.shown.size();
            QVERIFY2(j.trigger(entrada.Acao), qPrintable(entrada.Acao));
            // Every entry opens its screen: a message in its place (a refusal
            // answered and passed over) leaves the screen unchecked.
            QVERIFY2(j.messages.shown.size() == mensagens,
                     qPrintable(entrada.Acao + u": "_s + j.messages.texts().mid(mensagens).join(u" | "_s)));
            QMdiSubWindow *janela = area->activeSubWindow();
            if (entrada.Abertura == MenuRegras::TAbertura::FilhoMdi)
                QVERIFY2(janela, qPrintable(entrada.Acao + u" opened no screen"_s));
            else if (entrada.Abertura != MenuRegras::TAbertura::Interna)
                QVERIFY2(dialogosAbertos > 0, qPrintable(entrada.Acao + u" opened no dialog"_s));
            if (janela) {
                j.menu().activateWindow();
                QVERIFY(QTest::qWaitForWindowActive(&j.menu()));
                QCoreApplication::processEvents();
                guardar(j.menu());
                for (const QString &problema : FitChecks::problems(j.menu()))
                    problemas << entradaAtual + u" > "_s + problema;
                // Gone, not only closed: a closed screen still waiting for
                // its deletion holds the editing lock and refuses the next.
                QPointer<QWidget> tela(janela->widget());
                janela->close();
                QVERIFY(Journey::waitUntil([area, &tela] { return !tela && area->subWindowList().isEmpty(); }));
            }
        }

        // The call screen's own dialogs and editors, on a new call for the
        // demo's ALVORADA; each dialog not driven here is checked and closed.
        entradaAtual = u"actAtendimento"_s;
        QVERIFY(j.trigger(entradaAtual));
        QMdiSubWindow *janelaAtendimento = area->activeSubWindow();
        QVERIFY(janelaAtendimento);
        FormDriver tela(*janelaAtendimento->widget());
        tela.trigger(u"actAdd"_s);
        j.whenOpens(u"FClientesConsulta"_s, [&](FormDriver &consulta) {
            conferir(consulta.window());
            Journey::customerContaining(u"alvorada"_s)(consulta);
        });
        j.whenOpens(u"FConsultaContato"_s, [&](FormDriver &contato) {
            conferir(contato.window());
            contato.key(u"GConsultaContato"_s, Qt::Key_Return);
        });
        tela.click(u"bCodCliente"_s);
        j.menu().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&j.menu()));
        tela.choose(u"dbTP_MODALIDADE"_s, u"PRESENCIAL"_s);
        tela.type(u"dbMemoComentario"_s, u"tela do notebook"_s); // the modality written as the focus leaves it
        // The order editor over the call, its modality chosen, then its dialogs.
        j.whenOpens(u"FModalidade"_s, [&](FormDriver &modalidade) {
            conferir(modalidade.window());
            static_cast<QDialog &>(modalidade.window()).accept();
        });
        auto *itens = qobject_cast<QTabWidget *>(tela.widget(u"pgItens"_s));
        QVERIFY(itens);
        itens->setCurrentWidget(tela.widget(u"tabAssistencia"_s));
        itens->setCurrentWidget(tela.widget(u"tabPedido"_s));
        tela.trigger(u"actAddPedido"_s);
        entradaAtual = u"actAtendimento.actAddPedido"_s;
        QMdiSubWindow *janelaPedido = area->activeSubWindow();
        QVERIFY(janelaPedido && janelaPedido != janelaAtendimento);
        FormDriver pedido(*janelaPedido->widget());
        QCOMPARE(pedido.window().objectName(), u"FAtendimentoPedido"_s);
        conferir(j.menu());
        pedido.choose(u"dbTipoCob"_s, u"DEPÓSITO EM CONTA"_s);
        pedido.choose(u"dbCodPag"_s, u"À VISTA"_s);
        for (const QString &acao :
             { u"actAdicionarProduto"_s, u"actAdicionarTelefoneEndereco"_s, u"actAdicionarEmailEndereco"_s }) {
            auto *dialogo = pedido.window().findChild<QAction *>(acao);
            if (dialogo && dialogo->isEnabled())
                dialogo->trigger();
        }
        {
            MessageAnswers cancelar({ QNMessageDlg::mrYes });
            pedido.trigger(u"actCancel"_s);
            QCOMPARE(cancelar.texts(), QStringList{ u"Cancelar as alterações no pedido?"_s });
        }
        QPointer<QWidget> editorPedido(&pedido.window());
        QVERIFY(Journey::waitUntil([&editorPedido] { return !editorPedido; }));
        // The after-sales editor over the same call.
        itens->setCurrentWidget(tela.widget(u"tabAssistencia"_s));
        tela.trigger(u"actAdicionarAssistencia"_s);
        entradaAtual = u"actAtendimento.actAdicionarAssistencia"_s;
        QMdiSubWindow *janelaAssistencia = area->activeSubWindow();
        QVERIFY(janelaAssistencia && janelaAssistencia != janelaAtendimento);
        conferir(j.menu());
        {
            FormDriver assistencia(*janelaAssistencia->widget());
            MessageAnswers cancelar({ QNMessageDlg::mrYes });
            assistencia.trigger(u"actCancel"_s);
            QCOMPARE(cancelar.texts(), QStringList{ u"Cancelar as alterações na Assistência?"_s });
        }
        // Gone before the call is cancelled: until then it holds the call.
        QPointer<QWidget> editorAssistencia(janelaAssistencia->widget());
        QVERIFY(Journey::waitUntil([&editorAssistencia] { return !editorAssistencia; }));
        {
            MessageAnswers cancelar({ QNMessageDlg::mrYes });
            tela.trigger(u"actCancel"_s);
            QCOMPARE(
                cancelar.texts(),
                QStringList{ u"Ao cancelar o atendimento, todos as alterações serão perdidas. Deseja continuar?"_s });
        }
        // The call screen's dialogs and editors raised no message either.
        QCOMPARE(j.messages.texts(), QStringList());

        for (const QString &problema : std::as_const(problemas))
            qInfo().noquote() << problema;
        QCOMPARE(problemas.size(), 0);
    }
};

// The offscreen platform's screen as a notebook's: 1366x768.
int main(int argc, char *argv[])
{
    QTemporaryDir pasta;
    const QString configuracao = pasta.filePath(u"tela.json"_s);
    QFile arquivo(configuracao);
    if (!arquivo.open(QIODevice::WriteOnly))
        return 1;
    arquivo.write(R"({"screens": [{"name": "notebook", "x": 0, "y": 0, "width": 1366, "height": 768,
                     "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
    arquivo.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(configuracao));
    QApplication::setAttribute(Qt::AA_Use96Dpi, true);
    QApplication app(argc, argv);
    tst_J14Tela1366 teste;
    return QTest::qExec(&teste, argc, argv);
}

#include "tst_j14tela1366.moc"
