#include "Journey.h"
#include "client/sales/ResumoPedidos.h"
#include "client/sales/ResumoPedidosDados.h"
#include "client/sales/VisualizarPedido.h"
#include "client/shell/Menu.h"
#include "platform/data/QueryDataSet.h"
#include "platform/ui/Application.h"
#include "qn/appframe/QNAction.h"
#include "qn/archive/QNAttachments.h"
#include "qn/controls/edits/QNComboBox.h"
#include "qn/search/filter/QNDBFilterPanel.h"
#include "qn/search/filter/QNFilterModel.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

// Picks an item of a combo box as a click in its list does.
void escolher(QComboBox &combo, const QString &texto)
{
    const int item = combo.findText(texto);
    QVERIFY2(item >= 0, qPrintable(u"%1 lacks %2"_s.arg(combo.objectName(), texto)));
    combo.setFocus();
    combo.setCurrentIndex(item);
    emit combo.activated(item);
}

// The ribbon's visible button of the action with this caption.
QToolButton *botaoDaFaixa(QWidget &menu, const QString &legenda)
{
    for (QToolButton *botao : menu.findChildren<QToolButton *>()) {
        if (botao->isVisible() && botao->defaultAction() && botao->defaultAction()->text().remove(u'&') == legenda)
            return botao;
    }
    return nullptr;
}

// Types a date into a filter's date box, as a user does.
void digitarData(QWidget &data, QDate dia)
{
    data.setFocus();
    QTest::keyClick(&data, Qt::Key_Home);
    QTest::keyClicks(&data, dia.toString(u"ddMMyyyy"_s));
}

} // namespace

// J6: after the demo's first synchronisation, "Atendimento" records a call
// for a demo customer that sold nothing, with a no-sale reason ticked in the
// reasons dialog and a file attached; a saved filter of the list finds it
// again, and the next synchronisation sends it, with its reason, once.
class tst_J6Atendimento : public QObject
{
    Q_OBJECT

private slots:
    void callWithoutSaleReachesTheCompany()
    {
        Journey j;
        QVERIFY(j.firstSynchronisation());
        QTemporaryDir pasta;
        const QString arquivo = pasta.filePath(u"proposta.txt"_s);
        {
            QFile f(arquivo);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("mesa de jantar, 8 lugares");
        }

        QVERIFY(j.trigger(u"actAtendimento"_s));
        QMdiSubWindow *janela = j.menu().mdiArea()->activeSubWindow();
        QVERIFY(janela);
        FormDriver tela(*janela->widget());
        QCOMPARE(tela.window().objectName(), u"FAtendimento"_s);

        tela.trigger(u"actAdd"_s);
        QVERIFY(!tela.text(u"dbIdRota"_s).isEmpty()); // the route planned for today
        // The customer through the customer search, then its contact from the picker.
        j.whenOpens(u"FClientesConsulta"_s, Journey::customerContaining(u"alvorada"_s));
        j.whenOpens(u"FConsultaContato"_s,
                    [](FormDriver &contato) { contato.key(u"GConsultaContato"_s, Qt::Key_Return); });
        tela.click(u"bCodCliente"_s);
        QCOMPARE(tela.text(u"dbRAZAO_SOCIAL1"_s), u"MÓVEIS ALVORADA LTDA"_s);
        QVERIFY(!tela.text(u"dbContatoNome"_s).isEmpty());
        // The main window active again once the dialogs closed, as on a desktop:
        // the edits write their values as the focus leaves them.
        j.menu().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&j.menu()));
        auto *modalidade = qobject_cast<QComboBox *>(tela.widget(u"dbTP_MODALIDADE"_s));
        QVERIFY(modalidade);
        escolher(*modalidade, u"PRESENCIAL"_s);
        tela.type(u"dbMemoComentario"_s, u"visita sem pedido"_s);

        // A file attached through the attachments tab.
        auto *itens = qobject_cast<QTabWidget *>(tela.widget(u"pgItens"_s));
        QVERIFY(itens);
        itens->setCurrentWidget(tela.widget(u"tabAnexos"_s));
        auto *anexos = tela.window().findChild<TFQNAttachments *>(u"Anexos"_s);
        QVERIFY(anexos);
        anexos->setFileDialogRunner([&arquivo](QFileDialog &dialogo) {
            dialogo.setDirectory(QFileInfo(arquivo).path());
            dialogo.selectFile(QFileInfo(arquivo).fileName());
            return true;
        });
        tela.trigger(u"actAdicionarAnexo"_s);

        // While the call is in edit, a copy of a sale order the company sent is
        // asked for from the order summary: it is committed alone, the call's
        // attachment is not.
        QVERIFY(j.trigger(u"actResumoPedidos"_s));
        auto *resumo = qobject_cast<TFResumoPedidos *>(j.menu().mdiArea()->activeSubWindow()->widget());
        QVERIFY(resumo);
        QTRY_VERIFY(resumo->dados().TResumoPedidos().isActive());
        QVERIFY(resumo->dados().TResumoPedidos().locate(u"NOME"_s, u"VENDA"_s));
        resumo->actVisualizar->trigger();
        auto *vista = qobject_cast<TFVisualizarPedido *>(j.menu().mdiArea()->activeSubWindow()->widget());
        QVERIFY(vista);
        QVERIFY(vista->actEnviarPedido->isEnabled());
        {
            MessageAnswers copia;
            vista->actEnviarPedido->trigger();
            QCOMPARE(copia.texts(), QStringList{ u"O pedido foi adicionado na lista de envio com sucesso."_s });
        }
        QCOMPARE(j.clientValue(u"SELECT COUNT(*) FROM PEDIDOEMAIL WHERE ID_SINCRONISMO = -1"_s).toInt(), 1);
        QCOMPARE(j.clientValue(u"SELECT COUNT(*) FROM ANEXO WHERE NOME_ARQUIVO = 'proposta.txt'"_s).toInt(), 0);
        for (QWidget *aberta : { static_cast<QWidget *>(vista), static_cast<QWidget *>(resumo) }) {
            QPointer<QWidget> janelaAberta(aberta);
            aberta->parentWidget()->close();
            QVERIFY(Journey::waitUntil([&janelaAberta] { return !janelaAberta; }));
        }
        j.menu().mdiArea()->setActiveSubWindow(janela);

        // No order: the save asks for a reason, ticked in its dialog.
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
        const QString comentario = u"WHERE COMENTARIO = 'visita sem pedido'"_s;
        const qint64 id = j.clientValue(u"SELECT ID_ATENDIMENTO FROM ATENDIMENTO "_s + comentario).toLongLong();
        QVERIFY(id != 0);
        const QString doAtendimento = u" WHERE ID_ATENDIMENTO = "_s + QString::number(id);
        QCOMPARE(j.clientValue(u"SELECT COUNT(*) FROM ATENDIMENTO_MOTIVO_NVENDA"_s + doAtendimento).toInt(), 1);
        QCOMPARE(j.clientValue(u"SELECT NOME_ARQUIVO FROM ANEXO"_s + doAtendimento).toString(), u"proposta.txt"_s);

        // Found again in the list through the saved filter "POR CLIENTE".
        const QString cliente = j.clientValue(u"SELECT ID_PESSOA FROM ATENDIMENTO"_s + doAtendimento).toString();
        auto *paginas = qobject_cast<QTabWidget *>(tela.widget(u"pageControl"_s));
        QVERIFY(paginas);
        paginas->setCurrentWidget(tela.widget(u"tabConsulta"_s));
        auto *filtro = tela.window().findChild<TQNDBFilterPanel *>(u"dbFilter"_s);
        QVERIFY(filtro && filtro->comboListFilters());
        escolher(*filtro->comboListFilters(), u"POR CLIENTE"_s);
        QCOMPARE(filtro->model().MainButton().ChildButtons().size(), 1);
        TFilterControl &linha = *filtro->model().MainButton().ChildButtons().at(0);
        auto *valor = qobject_cast<QLineEdit *>(filtro->controlOf(*linha.Component(3)));
        QVERIFY(valor);
        valor->setFocus();
        QTest::keyClicks(valor, cliente);
        QTest::keyClick(valor, Qt::Key_Tab); // leaving the last condition runs the query
        auto *lista = tela.window().findChild<QueryDataSet *>(u"TAtendimentoConsulta"_s);
        QVERIFY(lista && lista->isActive());
        QVERIFY(lista->locate(u"ID_ATENDIMENTO", id));
        for (lista->first(); !lista->eof(); lista->next())
            QCOMPARE(lista->fieldByName(u"ID_PESSOA").asString(), cliente);

        // "POR DATA" with the dates typed, then "Selecionar" on the ribbon:
        // the list follows the dates as typed, the last one still in its box.
        const QDate dia = j.clientValue(u"SELECT DH_INICIO FROM ATENDIMENTO"_s + doAtendimento).toDate();
        escolher(*filtro->comboListFilters(), u"POR DATA"_s);
        TFilterControl &periodo = *filtro->model().MainButton().ChildButtons().at(0);
        QWidget *de = filtro->controlOf(*periodo.Component(3));
        QWidget *ate = filtro->controlOf(*periodo.Component(5));
        QToolButton *selecionar = botaoDaFaixa(j.menu(), u"Selecionar"_s);
        QVERIFY(de && ate && selecionar);
        const auto selecionarEntre = [&](QDate inicio, QDate fim) {
            digitarData(*de, inicio);
            QTest::keyClick(de, Qt::Key_Tab);
            digitarData(*ate, fim);
            QTest::mouseClick(selecionar, Qt::LeftButton);
        };
        selecionarEntre(dia.addDays(1), dia.addDays(2));
        QVERIFY(lista->isActive());
        QVERIFY(!lista->locate(u"ID_ATENDIMENTO", id));
        selecionarEntre(dia, dia);
        QVERIFY(lista->locate(u"ID_ATENDIMENTO", id));

        tela.trigger(u"actClose"_s);
        QPointer<QWidget> aberta(&tela.window());
        QVERIFY(Journey::waitUntil([&aberta] { return !aberta; }));
        QVERIFY(j.synchronise());
        QCOMPARE(j.serverValue(u"SELECT COUNT(*) FROM ATENDIMENTO"_s + doAtendimento).toInt(), 1);
        QCOMPARE(j.serverValue(u"SELECT COUNT(*) FROM ATENDIMENTO_MOTIVO_NVENDA"_s + doAtendimento).toInt(), 1);
        // Sent once: a later synchronisation sends it no more.
        QVERIFY(j.synchronise());
        QCOMPARE(j.serverValue(u"SELECT COUNT(*) FROM ATENDIMENTO "_s + comentario).toInt(), 1);
        QCOMPARE(j.serverValue(u"SELECT COUNT(*) FROM ATENDIMENTO_MOTIVO_NVENDA"_s + doAtendimento).toInt(), 1);
        QCOMPARE(j.serverValue(u"SELECT COUNT(*) FROM ANEXO"_s + doAtendimento).toInt(), 1);
    }
};

int main(int argc, char *argv[])
{
    Application app(argc, argv);
    tst_J6Atendimento test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_j6atendimento.moc"
