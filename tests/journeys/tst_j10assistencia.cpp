/*
 * Plays one scenario in which a single Journey holds both ends: the client, driven through its
 * windows, and the company server, queried afterwards. Steps for modal dialogs are registered
 * before the action that opens them, because a dialog without a step fails the test. The call and
 * the request editor are MDI screens, so they are picked up through janelaAtiva once their action
 * has run. Short-lived MessageAnswers objects answer the boxes of one block and let their texts be
 * compared. Row counts in both databases then tie the screens' work to what was stored and sent.
 */
#include "Journey.h"
#include "client/shell/Menu.h"
#include "platform/ui/Application.h"
#include "qn/controls/visual/QNImageMapper.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTabWidget>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Takes whichever screen is active at that moment, so it belongs right after the trigger that
// opened one. The driver refers to the widget inside the MDI frame and must not be used once that
// screen is destroyed. A FormDriver needs a real widget, hence the abort when there is none.
FormDriver janelaAtiva(Journey &j)
{
    QMdiSubWindow *janela = j.menu().mdiArea()->activeSubWindow();
    if (!janela)
        qFatal("no active screen");
    return FormDriver(*janela->widget());
}

} // namespace

// J10: after the demo's first synchronisation, a call of a demo customer gets
// an after-sales request with a collected table (one manufacture date) and
// a glass top picked on the table's exploded view; the call is saved and the
// next synchronisation sends both requests (split by reason) exactly once.
class tst_J10Assistencia : public QObject
{
    Q_OBJECT

private slots:
    void requestReachesTheCompany()
    {
        Journey j;
        QVERIFY(j.firstSynchronisation());
        QVERIFY(j.clientValue(u"SELECT COUNT(*) FROM COORDENADA"_s).toInt() > 0);

        QVERIFY(j.trigger(u"actAtendimento"_s));
        FormDriver tela = janelaAtiva(j);
        QCOMPARE(tela.window().objectName(), u"FAtendimento"_s);
        tela.trigger(u"actAdd"_s);
        j.whenOpens(u"FClientesConsulta"_s, Journey::customerContaining(u"alvorada"_s));
        j.whenOpens(u"FConsultaContato"_s,
                    [](FormDriver &contato) { contato.key(u"GConsultaContato"_s, Qt::Key_Return); });
        tela.click(u"bCodCliente"_s);
        // The dialogs took the activation; typing and choosing need keyboard focus, which follows
        // the active window.
        j.menu().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&j.menu()));
        tela.choose(u"dbTP_MODALIDADE"_s, u"PRESENCIAL"_s);
        tela.type(u"dbMemoComentario"_s, u"troca do tampo"_s);

        // The request's editor, from the call's after-sales tab.
        auto *itens = qobject_cast<QTabWidget *>(tela.widget(u"pgItens"_s));
        QVERIFY(itens);
        itens->setCurrentWidget(tela.widget(u"tabAssistencia"_s));
        tela.trigger(u"actAdicionarAssistencia"_s);
        // A second MDI screen on top of the call: `tela` stays valid underneath and is used again
        // after the editor has gone.
        FormDriver editor = janelaAtiva(j);
        QCOMPARE(editor.window().objectName(), u"FAtendimentoAssistencia"_s);
        // In edit, Ctrl+F4 refuses as the close box does; the editor stays.
        for (const bool teclado : { true, false }) {
            // Created anew in each pass, so the expected list holds exactly one refusal for the
            // key and one for the close box.
            MessageAnswers fechar;
            QMdiSubWindow *moldura = j.menu().mdiArea()->activeSubWindow();
            QVERIFY(moldura && moldura->widget() == &editor.window());
            if (teclado) {
                // keyClick needs a receiver, and focusWidget() is null when nothing has focus; the
                // editor itself then gets the key.
                QWidget *foco = QApplication::focusWidget() ? QApplication::focusWidget() : &editor.window();
                QTest::keyClick(foco, Qt::Key_F4, Qt::ControlModifier);
            } else {
                moldura->close();
            }
            QCOMPARE(fechar.texts(), QStringList{ u"Salve ou cancele a assistência."_s });
            QCOMPARE(j.menu().mdiArea()->activeSubWindow(), moldura);
        }

        // A collected table with one manufacture date.
        j.whenOpens(u"FMotivosAssistencia"_s, [](FormDriver &motivo) {
            motivo.choose(u"dbMotivo"_s, u"RETIRAR"_s);
            motivo.click(u"bOk"_s);
        });
        j.whenOpens(u"FProdutosAssistencia"_s, [](FormDriver &produtos) { produtos.click(u"bOk"_s); });
        // A step may register further steps: the date dialog opens from inside this one, so its
        // step is added just before the click on btnAdicionar.
        j.whenOpens(u"FAssistenciaRetirada"_s, [&j](FormDriver &retirada) {
            retirada.type(u"dbQuantidade"_s, u"1"_s);
            j.whenOpens(u"FAssistRetiradaData"_s, [](FormDriver &data) {
                data.type(u"dbDataFabricacao"_s, u"01032025"_s);
                data.type(u"dbQuantidade"_s, u"1"_s);
                data.click(u"bOk"_s);
            });
            retirada.click(u"btnAdicionar"_s);
            retirada.click(u"bOk"_s);
        });
        editor.trigger(u"actAdicionarProduto"_s);

        // The glass top picked on the table's exploded view; the second pass cancelled.
        j.whenOpens(u"FMotivosAssistencia"_s, [](FormDriver &motivo) {
            motivo.choose(u"dbMotivo"_s, u"TROCA DE COMPONENTE"_s);
            motivo.click(u"bOk"_s);
        });
        j.whenOpens(u"FProdutosAssistencia"_s, [](FormDriver &produtos) { produtos.click(u"bOk"_s); });
        j.whenOpens(u"FAssistenciaTroca"_s, [&j](FormDriver &troca) {
            auto *mapa = troca.window().findChild<TQNImageMapper *>(u"impImagem"_s);
            // A failed check in a step returns from the lambda alone; the dialog left open is then
            // closed by the Journey and the test fails.
            QVERIFY(mapa && mapa->Count() == 4);
            mapa->ClickAt(QPoint(400, 150), false);
            troca.click(u"bOk"_s);
            // Registered after OK because the quantity dialog follows once the picture has closed.
            // Its own step then registers the picture again, under a name whose first step is
            // already used up, and cancels it to end the picking.
            j.whenOpens(u"FAssistenciaTrocaForm"_s, [&j](FormDriver &quantidade) {
                quantidade.type(u"dbQuantidade"_s, u"1"_s);
                quantidade.click(u"bOk"_s);
                j.whenOpens(u"FAssistenciaTroca"_s, [](FormDriver &outra) { outra.click(u"bCancela"_s); });
            });
        });
        editor.trigger(u"actAdicionarProduto"_s);
        // Two products have been added, yet no row with ID_SINCRONISMO -1 may exist before the
        // save.
        QCOMPARE(j.clientValue(u"SELECT COUNT(*) FROM ASSISTENCIA_PRODUTO WHERE ID_SINCRONISMO = -1"_s).toInt(), 0);
        // After the item dialogs too (no control of the editor focused).
        {
            MessageAnswers fechar;
            QTest::keyClick(&editor.window(), Qt::Key_F4, Qt::ControlModifier);
            QCOMPARE(fechar.texts(), QStringList{ u"Salve ou cancele a assistência."_s });
        }
        {
            // Answers are given in order: Yes to saving, Yes to splitting. The second question
            // comes up because RETIRAR and TROCA DE COMPONENTE are different reasons.
            MessageAnswers gravar({ QNMessageDlg::mrYes, QNMessageDlg::mrYes });
            editor.trigger(u"actSave"_s);
            QCOMPARE(gravar.texts(),
                     (QStringList{ u"Gravar a Assistência ?"_s,
                                   u"Esta assistência precisa ser dividida pois foram adicionados motivos diferentes. "
                                   u"Para dividir automaticamente clique em SIM."_s }));
        }
        // The QPointer turns null when the editor is destroyed, which happens while events are
        // processed; `editor` must not be touched after that.
        QPointer<QWidget> aberto(&editor.window());
        QVERIFY(Journey::waitUntil([&aberto] { return !aberto; }));

        // The call saved: what the editor wrote is committed with it.
        j.whenOpens(u"FMotivoNaoVenda"_s, [](FormDriver &motivos) {
            motivos.key(u"gItens"_s, Qt::Key_Space);
            motivos.click(u"bOk"_s);
        });
        {
            MessageAnswers gravar({ QNMessageDlg::mrOk, QNMessageDlg::mrYes });
            tela.trigger(u"actSave"_s);
            QCOMPARE(gravar.texts(),
                     (QStringList{ u"O Atendimento não possui pedidos de venda. Informe o motivo não venda."_s,
                                   u"Gravar os Dados ?"_s }));
        }
        // The comment typed at the start identifies the call. Without a matching row the
        // conversion gives 0, which the next check catches.
        const qint64 id = j.clientValue(u"SELECT ID_ATENDIMENTO FROM ATENDIMENTO WHERE COMENTARIO = 'troca do tampo'"_s)
                              .toLongLong();
        QVERIFY(id != 0);
        // Used on client and server alike, since the call keeps its ID_ATENDIMENTO when sent; the
        // leading space lets it follow a table name.
        const QString daChamada = u" WHERE ID_ASSISTENCIA IN (SELECT ID_ASSISTENCIA FROM ASSISTENCIA WHERE "
                                  "ID_ATENDIMENTO = %1)"_s.arg(id);
        QCOMPARE(j.clientValue(u"SELECT COUNT(*) FROM ASSISTENCIA_PRODUTO"_s + daChamada).toInt(), 2);

        tela.trigger(u"actClose"_s);
        QPointer<QWidget> chamada(&tela.window());
        QVERIFY(Journey::waitUntil([&chamada] { return !chamada; }));
        for (int vez = 0; vez < 2; ++vez) { // sent once: the second synchronisation sends nothing more
            QVERIFY(j.synchronise());
            QCOMPARE(j.serverValue(u"SELECT COUNT(*) FROM ASSISTENCIA WHERE ID_ATENDIMENTO = %1"_s.arg(id)).toInt(), 2);
            // The inner ORDER BY fixes the sequence in which LIST joins the rows, so RETIRAR comes
            // before TROCAR. The second entry also proves which component the click on the picture
            // chose.
            QCOMPARE(j.serverValue(u"SELECT LIST(MOTIVO || ':' || CD_COMPONENTE, ',') FROM (SELECT * FROM "
                                   "ASSISTENCIA_PRODUTO"_s
                                   + daChamada + u" ORDER BY MOTIVO)"_s)
                         .toString(),
                     u"RETIRAR:MES500,TROCAR:MES500-TAM"_s);
            // The collected table brought one manufacture date and the glass top none, so two
            // products give one row, in the second pass too.
            QCOMPARE(j.serverValue(u"SELECT COUNT(*) FROM ASSISTENCIA_DTFABRICACAO WHERE ID_ASSISTENCIA_PRODUTO IN "
                                   "(SELECT ID_ASSISTENCIA_PRODUTO FROM ASSISTENCIA_PRODUTO"_s
                                   + daChamada + u")"_s)
                         .toInt(),
                     1);
        }
    }
};

// Written out because QTEST_MAIN would create Qt's own application object, whereas this test runs
// under the project's Application.
int main(int argc, char *argv[])
{
    Application app(argc, argv);
    tst_J10Assistencia test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_j10assistencia.moc"
