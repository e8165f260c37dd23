#include "Journey.h"
#include "client/app/RegistroAtendimento.h"
#include "client/sales/AtendimentoPedido.h"
#include "client/sales/AtendimentoPedidoEdicao.h"
#include "client/sales/ItemPedidoDados.h"
#include "client/sales/LocalEntrega.h"
#include "client/sales/PedidoDivisao.h"
#include "client/sales/ProdutosPedido.h"
#include "client/shell/BancoLocal.h"
#include "client/shell/Menu.h"
#include "platform/data/FbStatement.h"
#include "platform/data/FbTransaction.h"
#include "platform/data/Field.h"
#include "platform/data/QueryDataSet.h"
#include "platform/report/ReportTestSupport.h"
#include "platform/ui/Application.h"
#include "qn/appframe/QNAction.h"
#include "qn/controls/edits/QNDBLookupComboBox.h"
#include "qn/controls/edits/QNEdit.h"
#include "qn/controls/edits/QNNumber.h"
#include "qn/controls/grids/QNcxGridDBTableView.h"
#include "qn/search/filter/QNDBFilterPanel.h"
#include "server/StandInServer.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QSet>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

void escolher(QComboBox &combo, const QString &texto)
{
    const int item = combo.findText(texto);
    QVERIFY2(item >= 0, qPrintable(u"%1 lacks %2"_s.arg(combo.objectName(), texto)));
    combo.setFocus();
    combo.setCurrentIndex(item);
    emit combo.activated(item);
}

using Produtos = QList<std::pair<QString, qint64>>; // code, table price in cents

// The price tables the item dialog was offered, each time it opened.
QSet<qint64> tabelasOferecidas;

// Until the order's dialogs are wired into the program: the modality, and
// the item dialog adding the demo's products at their table prices, priced
// by the pricing rules (the chair with its colour).
TDialogosPedido dialogos(TFMenu &menu, qint64 modalidade, const Produtos &produtos)
{
    TDialogosPedido d;
    d.Modalidade = [modalidade](QueryDataSet *pedido, QWidget *) {
        pedido->fieldByName(u"ID_MODALIDADE_NEGOCIACAO").setValue(modalidade);
        return true;
    };
    auto restantes = std::make_shared<Produtos>(produtos);
    d.ProdutosPedido = [&menu, restantes](TAtendimentoPedidoDados &dados, QWidget *) {
        QueryDataSet *itens = &dados.TPedidoItem();
        QueryDataSet *derivacao = &dados.TItemDerivacaoConsulta();
        QueryDataSet *tabelas = &dados.TTabelaPrecoCliente();
        for (tabelas->first(); !tabelas->eof(); tabelas->next())
            tabelasOferecidas.insert(tabelas->fieldByName(u"ID_TABELA_PRECO").asLargeInt());
        if (restantes->isEmpty())
            return false;
        const auto [produto, preco] = restantes->takeFirst();
        itens->fieldByName(u"CD_PRODUTO").setAsString(produto);
        itens->fieldByName(u"ID_TABELA_PRECO").setValue(1);
        itens->fieldByName(u"QT_PRODUTO").setAsNumeric(Numeric(200, 2));
        itens->fieldByName(u"VL_UNITARIO_ORIGINAL").setAsNumeric(Numeric(preco, 2));
        itens->fieldByName(u"VL_UNITARIO").setAsNumeric(Numeric(preco, 2));
        AtendimentoPedidoEdicao::RecalcularItem(*itens, menu.context().transaction(), 1, dados.idPessoa(), u"S"_s);
        if (produto == u"CAD200") {
            derivacao->fieldByName(u"CD_DERIVACAO").setValue(3);
            derivacao->fieldByName(u"QT_DERIVACAO").setAsNumeric(Numeric(200, 2));
        } else {
            derivacao->cancel();
        }
        dados.ItemPedido().Postar(); // the dialog's OK writes through the module
        return true;
    };
    return d;
}

// The sale: the chair, the table and the wardrobe.
TDialogosPedido venda(TFMenu &menu)
{
    return dialogos(menu, 1, { { u"CAD200"_s, 32000 }, { u"MES300"_s, 145000 }, { u"ARM400"_s, 219000 } });
}

// A warranty of the chair and the wardrobe: two groups, so the order is split.
TDialogosPedido garantia(TFMenu &menu)
{
    return dialogos(menu, 2, { { u"CAD200"_s, 32000 }, { u"ARM400"_s, 219000 } });
}

// The sale, with the real delivery-address dialog.
TDialogosPedido vendaComEndereco(TFMenu &menu)
{
    TDialogosPedido d = venda(menu);
    d.LocalEntrega = [&menu](TAtendimentoPedidoDados &dados, QWidget *dono) {
        TFLocalEntrega dialogo(menu.context(), dados, dono);
        return menu.ExecutarDialogo(dialogo) == QDialog::Accepted;
    };
    return d;
}

// The keys ticked in a grid's selection column.
QStringList marcados(const TQNcxGridDBTableView &grade)
{
    QStringList ids;
    for (const TQNSelectedRecordPtr &marcado : grade.GetSelectedRecords())
        ids << marcado->recordId().toString();
    return ids;
}

// The split's condition dialogs opened, by group.
QStringList condicoesAbertas;

// A sale of the chair and the wardrobe to a city that demands the split;
// each order's condition dialog keeps the first condition offered.
TDialogosPedido vendaDividida(TFMenu &menu)
{
    TDialogosPedido d = dialogos(menu, 1, { { u"CAD200"_s, 32000 }, { u"ARM400"_s, 219000 } });
    const auto escolher = [](const QString &grupo, QueryDataSet *pedido, QueryDataSet *condicoes) {
        condicoesAbertas << grupo;
        condicoes->first();
        pedido->fieldByName(u"CD_CONDICAO_PGTO").setValue(condicoes->fieldByName(u"CD_CONDICAO_PGTO").value());
        return true;
    };
    d.CondicaoPagamentoARMARIO = [escolher](QueryDataSet *pedido, QueryDataSet *condicoes, QWidget *) {
        return escolher(u"ARMARIO"_s, pedido, condicoes);
    };
    d.CondicaoPagamentoOUTROS = [escolher](QueryDataSet *pedido, QueryDataSet *condicoes, QWidget *) {
        return escolher(u"OUTROS"_s, pedido, condicoes);
    };
    return d;
}

// A new call for a demo customer (ALVORADA unless told), in person, with that comment.
void novoAtendimento(Journey &j, FormDriver &tela, const QString &comentario, const QString &cliente = u"alvorada"_s)
{
    tela.trigger(u"actAdd"_s);
    j.whenOpens(u"FClientesConsulta"_s, Journey::customerContaining(cliente));
    j.whenOpens(u"FConsultaContato"_s, [](FormDriver &contato) { contato.key(u"GConsultaContato"_s, Qt::Key_Return); });
    tela.click(u"bCodCliente"_s);
    j.menu().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&j.menu()));
    auto *modalidade = qobject_cast<QComboBox *>(tela.widget(u"dbTP_MODALIDADE"_s));
    QVERIFY(modalidade);
    escolher(*modalidade, u"PRESENCIAL"_s);
    tela.type(u"dbMemoComentario"_s, comentario);
}

// The ribbon's visible button of that action.
QToolButton *botaoDaFita(Journey &j, const QAction *acao)
{
    const QList<QToolButton *> botoes = j.menu().findChildren<QToolButton *>();
    for (QToolButton *botao : botoes) {
        if (botao->defaultAction() == acao && botao->isVisible())
            return botao;
    }
    return nullptr;
}

// "Atendimento" opened by a click on its ribbon button with a new call for a
// demo customer (ALVORADA unless told), its orders' tab shown; null (the
// test failed) when a step did not pass.
QMdiSubWindow *chamadaNosPedidos(Journey &j, const QString &comentario, const QString &cliente = u"alvorada"_s)
{
    QToolButton *botao = botaoDaFita(j, j.menu().acao(u"actAtendimento"_s));
    if (!botao) {
        QTest::qFail("no ribbon button for actAtendimento", __FILE__, __LINE__);
        return nullptr;
    }
    Journey::click(*botao);
    QMdiSubWindow *janela = j.menu().mdiArea()->activeSubWindow();
    if (QTest::currentTestFailed() || !janela || janela->widget()->objectName() != u"FAtendimento") {
        QTest::qFail("Atendimento did not open", __FILE__, __LINE__);
        return nullptr;
    }
    FormDriver tela(*janela->widget());
    novoAtendimento(j, tela, comentario, cliente);
    auto *itens = qobject_cast<QTabWidget *>(tela.widget(u"pgItens"_s));
    if (QTest::currentTestFailed() || !itens)
        return nullptr;
    itens->setCurrentWidget(tela.widget(u"tabAssistencia"_s));
    itens->setCurrentWidget(tela.widget(u"tabPedido"_s));
    return janela;
}

// "Pedido > Adicionar" over the call `tela` (in its window `janela`): the
// order's window, paid in cash by deposit; null (the test failed) when it did not open.
QMdiSubWindow *pedidoAVista(Journey &j, FormDriver &tela, const QMdiSubWindow *janela)
{
    tela.trigger(u"actAddPedido"_s);
    QMdiSubWindow *janelaPedido = j.menu().mdiArea()->activeSubWindow();
    if (QTest::currentTestFailed() || !janelaPedido || janelaPedido == janela) {
        QTest::qFail("the order's window did not open", __FILE__, __LINE__);
        return nullptr;
    }
    FormDriver pedido(*janelaPedido->widget());
    pedido.choose(u"dbTipoCob"_s, u"DEPÓSITO EM CONTA"_s);
    pedido.choose(u"dbCodPag"_s, u"À VISTA"_s);
    return QTest::currentTestFailed() ? nullptr : janelaPedido;
}

// The order saved from its screen, which closes, then the call saved.
void salvarPedidoEChamada(FormDriver &pedido, FormDriver &tela)
{
    {
        MessageAnswers gravar({ QNMessageDlg::mrYes });
        pedido.trigger(u"actSave"_s);
        QCOMPARE(gravar.texts(), QStringList{ u"Gravar o Pedido ?"_s });
    }
    QPointer<QWidget> editor(&pedido.window());
    QVERIFY(Journey::waitUntil([&editor] { return !editor; }));
    MessageAnswers gravar({ QNMessageDlg::mrYes });
    tela.trigger(u"actSave"_s);
    QCOMPARE(gravar.texts(), QStringList{ u"Gravar os Dados ?"_s });
}

// A sale over the call `tela` (the real modality chooser's first choice,
// taken with "OK"), paid in cash by deposit, and the chair through the real
// item dialog: `aoAbrir` sees the dialog as it opens; then `tabela` is picked
// in its combo, the chair typed by its reference, four of it, "OK"; the next
// item is cancelled. The order's screen, still in edit; null when a step failed.
TFAtendimentoPedido *vendaDaCadeira(Journey &j, FormDriver &tela, const QString &tabela,
                                    const std::function<void(TFProdutosPedido &)> &aoAbrir)
{
    j.whenOpens(u"FModalidade"_s, [](FormDriver &modalidade) { modalidade.click(u"bOk"_s); });
    tela.trigger(u"actAddPedido"_s);
    QMdiSubWindow *janela = j.menu().mdiArea()->activeSubWindow();
    auto *pedido = janela ? qobject_cast<TFAtendimentoPedido *>(janela->widget()) : nullptr;
    if (QTest::currentTestFailed() || !pedido)
        return nullptr;
    FormDriver tela9(*pedido);
    tela9.choose(u"dbTipoCob"_s, u"DEPÓSITO EM CONTA"_s);
    tela9.choose(u"dbCodPag"_s, u"À VISTA"_s);
    j.whenOpens(u"FProdutosPedido"_s, [&tabela, &aoAbrir](FormDriver &item) {
        auto *dialogo = qobject_cast<TFProdutosPedido *>(&item.window());
        QVERIFY(dialogo);
        QCOMPARE(QApplication::activeWindow(), dialogo); // the second of the run too
        aoAbrir(*dialogo);
        const int linha = dialogo->dbRamoAtv->findText(tabela, Qt::MatchStartsWith);
        QVERIFY2(linha >= 0, qPrintable(tabela));
        dialogo->dbRamoAtv->setFocus();
        dialogo->dbRamoAtv->setCurrentIndex(linha);
        emit dialogo->dbRamoAtv->activated(linha);
        item.type(u"dbIdProduto"_s, u"2001"_s);
        item.key(u"dbIdProduto"_s, Qt::Key_Tab);
        dialogo->dbQuantidade->setValue(4); // over the region's least sale, R$ 500,00, net
        item.click(u"bOk"_s);
    });
    j.whenOpens(u"FProdutosPedido"_s, [](FormDriver &item) { item.click(u"bCancela"_s); });
    MessageAnswers avisos;
    tela9.trigger(u"actAdicionarProduto"_s);
    if (!avisos.texts().isEmpty())
        QTest::qFail(qPrintable(avisos.texts().join(u" | ")), __FILE__, __LINE__);
    return QTest::currentTestFailed() ? nullptr : pedido;
}

} // namespace

// J9: after the demo's first synchronisation, a call for a demo customer
// with a new order of three items (a chair in its colour, a table, a
// wardrobe) priced with IPI, ICMS and substitution, saved with the call; the
// next synchronisation sends the order with its items once. The region's
// second price table, its relationship ended last month, is not offered.
class tst_J9Pedido : public QObject
{
    Q_OBJECT

private slots:
    void orderReachesTheCompanyOnce()
    {
        RegistroAtendimento::DefinirDialogosPedido(&venda);
        Journey j;
        j.companyServer().run(u"UPDATE TABELA_PRECO_RELACIONAMENTO SET DT_TERMINO_VIGENCIA = "
                              "DATEADD(-1 MONTH TO CURRENT_DATE) WHERE ID_TABELA_PRECO = 2"_s);
        QVERIFY(j.firstSynchronisation());
        QVERIFY(j.clientValue(u"SELECT COUNT(*) FROM TABELA_PRECO_RELACIONAMENTO WHERE ID_TABELA_PRECO = 2 "
                              "AND DT_TERMINO_VIGENCIA < CURRENT_DATE"_s)
                    .toInt()
                > 0);
        tabelasOferecidas.clear();
        QVERIFY(j.trigger(u"actAtendimento"_s));
        QMdiSubWindow *janela = j.menu().mdiArea()->activeSubWindow();
        QVERIFY(janela);
        FormDriver tela(*janela->widget());
        novoAtendimento(j, tela, u"visita com pedido"_s);
        if (QTest::currentTestFailed())
            return;

        // The order screen over the call, its charge type and condition, three items, saved.
        auto *itens = qobject_cast<QTabWidget *>(tela.widget(u"pgItens"_s));
        QVERIFY(itens);
        itens->setCurrentWidget(tela.widget(u"tabAssistencia"_s));
        itens->setCurrentWidget(tela.widget(u"tabPedido"_s));
        tela.trigger(u"actAddPedido"_s);
        QMdiSubWindow *janelaPedido = j.menu().mdiArea()->activeSubWindow();
        QVERIFY(janelaPedido && janelaPedido != janela);
        FormDriver pedido(*janelaPedido->widget());
        QCOMPARE(pedido.window().objectName(), u"FAtendimentoPedido"_s);
        auto *cobranca = qobject_cast<QComboBox *>(pedido.widget(u"dbTipoCob"_s));
        auto *condicao = qobject_cast<QComboBox *>(pedido.widget(u"dbCodPag"_s));
        QVERIFY(cobranca && condicao);
        escolher(*cobranca, u"DEPÓSITO EM CONTA"_s);
        escolher(*condicao, u"À VISTA"_s);
        pedido.trigger(u"actAdicionarProduto"_s);
        QCOMPARE(tabelasOferecidas, QSet<qint64>{ 1 });

        // A delivery address made on this computer, removed on the order's
        // delivery page: found in no order or request through their indexes.
        j.clientRun(u"INSERT INTO ENDERECO (ID_ENDERECO, ID_PESSOA, BO_ENDERECO_ENTREGA, BO_ENDERECO_PRINCIPAL, "
                    "ID_SINCRONISMO) SELECT FIRST 1 -2612160000001, ID_PESSOA, 'S', 'N', -1 FROM CLIENTE "
                    "WHERE RAZAO_SOCIAL CONTAINING 'ALVORADA'"_s);
        auto *paginas = qobject_cast<QListWidget *>(pedido.widget(u"nbPedido"_s));
        auto *pilha = qobject_cast<QStackedWidget *>(pedido.widget(u"pgPedido"_s));
        QVERIFY(paginas && pilha);
        paginas->setCurrentRow(pilha->indexOf(pedido.widget(u"tabEntrega"_s)));
        {
            MessageAnswers excluir({ QNMessageDlg::mrYes });
            pedido.trigger(u"actExcluirEndereco"_s);
            QCOMPARE(excluir.texts(), QStringList{ u"Excluir o Endereço selecionado?"_s });
        }
        paginas->setCurrentRow(0);
        salvarPedidoEChamada(pedido, tela);
        if (QTest::currentTestFailed())
            return;
        const QString doPedido = u" WHERE ID_PEDIDO = (SELECT FIRST 1 P.ID_PEDIDO FROM PEDIDO P JOIN ATENDIMENTO A "
                                 "ON A.ID_ATENDIMENTO = P.ID_ATENDIMENTO WHERE A.COMENTARIO = 'visita com pedido')"_s;
        const QString pedidoNoCliente = j.clientValue(u"SELECT ID_PEDIDO FROM PEDIDO"_s + doPedido).toString();
        QVERIFY(!pedidoNoCliente.isEmpty());
        QCOMPARE(j.clientValue(u"SELECT COUNT(*) FROM ENDERECO WHERE ID_ENDERECO = -2612160000001"_s).toInt(), 0);
        QCOMPARE(j.clientValue(u"SELECT COUNT(*) FROM PEDIDO_ITEM"_s + doPedido).toInt(), 3);
        // Priced with IPI, ICMS, substitution and both discounts; its totals the sums of its items.
        QCOMPARE(j.clientValue(u"SELECT COUNT(*) FROM PEDIDO"_s + doPedido
                               + u" AND VL_IPI > 0 AND VL_ICMS > 0 AND VL_ICMS_SUBST > 0 AND VL_ICMS_DESC > 0 "
                                 "AND VL_DESC_PIS_COFINS > 0 AND VL_TOTAL_LIQUIDO = (SELECT SUM(I.VL_TOTAL_LIQUIDO) "
                                 "FROM PEDIDO_ITEM I WHERE I.ID_PEDIDO = PEDIDO.ID_PEDIDO)"_s)
                     .toInt(),
                 1);

        tela.trigger(u"actClose"_s);
        QPointer<QWidget> aberta(&tela.window());
        QVERIFY(Journey::waitUntil([&aberta] { return !aberta; }));
        const QString noServidor = u" WHERE ID_PEDIDO = "_s + pedidoNoCliente;
        QVERIFY(j.synchronise());
        QCOMPARE(j.serverValue(u"SELECT COUNT(*) FROM PEDIDO"_s + noServidor).toInt(), 1);
        QCOMPARE(j.serverValue(u"SELECT COUNT(*) FROM PEDIDO_ITEM"_s + noServidor).toInt(), 3);
        QVERIFY(j.synchronise());
        QCOMPARE(j.serverValue(u"SELECT COUNT(*) FROM PEDIDO"_s + noServidor).toInt(), 1);
        QCOMPARE(j.serverValue(u"SELECT COUNT(*) FROM PEDIDO_ITEM"_s + noServidor).toInt(), 3);
        RegistroAtendimento::DefinirDialogosPedido({});
    }

    // "Pedido > Adicionar" with the real modality chooser left by Esc, then
    // by "Cancela": no order screen stays, nothing is asked, no order row nor
    // item waits to be sent, and the call saves with a no-sale reason.
    void modalityChooserCancelledLeavesNoOrder()
    {
        Journey j;
        QVERIFY(j.firstSynchronisation());
        QMdiSubWindow *janela = chamadaNosPedidos(j, u"modalidade desistida"_s);
        QVERIFY(janela);
        FormDriver tela(*janela->widget());
        const QList<Journey::Step> desistencias{
            [](FormDriver &modalidade) { modalidade.key(u"grdModalidade"_s, Qt::Key_Escape); },
            [](FormDriver &modalidade) { modalidade.click(u"bCancela"_s); },
        };
        for (const Journey::Step &desistir : desistencias) {
            j.whenOpens(u"FModalidade"_s, desistir);
            MessageAnswers perguntas;
            tela.trigger(u"actAddPedido"_s);
            QVERIFY(Journey::waitUntil([&] { return !j.menu().findChild<QWidget *>(u"FAtendimentoPedido"_s); }));
            QCOMPARE(perguntas.texts(), QStringList());
            QCOMPARE(j.menu().mdiArea()->subWindowList().size(), 1);
            QCOMPARE(j.menu().mdiArea()->activeSubWindow(), janela);
            QVERIFY(tela.window().findChild<QAction *>(u"actAddPedido"_s)->isEnabled());
        }
        // The main window's close box with the call in edit asks; "Não" keeps everything.
        {
            MessageAnswers fechar({ QNMessageDlg::mrNo });
            QVERIFY(!j.menu().close());
            QCOMPARE(fechar.texts(), QStringList{ u"Deseja cancelar as alterações ?"_s });
        }
        QVERIFY(j.menu().isVisible());
        QCOMPARE(j.menu().mdiArea()->activeSubWindow(), janela);
        QVERIFY(tela.window().findChild<QAction *>(u"actSave"_s)->isEnabled());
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
        const QString daChamada = u" WHERE ID_ATENDIMENTO = (SELECT FIRST 1 ID_ATENDIMENTO FROM ATENDIMENTO "
                                  "WHERE COMENTARIO = 'modalidade desistida')"_s;
        QCOMPARE(j.clientValue(u"SELECT COUNT(*) FROM ATENDIMENTO"_s + daChamada).toInt(), 1);
        QCOMPARE(j.clientValue(u"SELECT COUNT(*) FROM PEDIDO"_s + daChamada).toInt(), 0);
        QCOMPARE(j.clientValue(u"SELECT COUNT(*) FROM PEDIDO_ITEM WHERE ID_SINCRONISMO = -1"_s).toInt(), 0);
        QCOMPARE(j.clientValue(u"SELECT COUNT(*) FROM PEDIDO WHERE ID_SINCRONISMO = -1"_s).toInt(), 0);
        tela.trigger(u"actClose"_s);
        QPointer<QWidget> aberta(&tela.window());
        QVERIFY(Journey::waitUntil([&aberta] { return !aberta; }));

        // An item an earlier version posted under no order, with its variant,
        // in a file this version already opened: found at the next open,
        // removed and logged; the send goes through.
        {
            FbTransaction escrita(j.menu().BancoLocal().SessaoInterbase());
            for (const char *sql : { "INSERT INTO PEDIDO_ITEM (ID_PEDIDO_ITEM, ID_PEDIDO, CD_EMPRESA, CD_PRODUTO, "
                                     "QT_PRODUTO, ID_SINCRONISMO) VALUES (-26121510000001, 0, 1, 'CAD200', 1, -1)",
                                     "INSERT INTO PEDIDO_ITEM_DERIVACAO (ID_PEDIDO_DERIVACAO, ID_PEDIDO_ITEM, "
                                     "CD_EMPRESA, ID_SINCRONISMO) VALUES (-26121510000002, -26121510000001, 1, -1)" })
                FbStatement(escrita, QString::fromLatin1(sql)).execute();
            escrita.commit();
        }
        j.whenOpens(u"FEntrada"_s, [](FormDriver &entrada) {
            entrada.key(u"edRegiao"_s, Qt::Key_F5);
            entrada.key(u"edRegiao"_s, Qt::Key_PageDown);
            entrada.key(u"edRegiao"_s, Qt::Key_F5);
            entrada.type(u"edSenha"_s, u"DEMO"_s);
            entrada.click(u"btnOk"_s);
        });
        QVERIFY(j.trigger(u"btnLogoff"_s));
        QCOMPARE(j.clientValue(u"SELECT COUNT(*) FROM PEDIDO_ITEM WHERE ID_PEDIDO = 0"_s).toInt(), 0);
        QCOMPARE(j.clientValue(u"SELECT COUNT(*) FROM PEDIDO_ITEM_DERIVACAO WHERE ID_PEDIDO_ITEM = -26121510000001"_s)
                     .toInt(),
                 0);
        QFile log(j.programFile(u"log.txt"_s));
        QVERIFY(log.open(QIODevice::ReadOnly));
        QVERIFY(log.readAll().contains("(ID_PEDIDO_ITEM = -26121510000001) a enviar, cujo ID_PEDIDO = 0"));
        QVERIFY(j.synchronise());
        QCOMPARE(j.serverValue(u"SELECT COUNT(*) FROM PEDIDO_ITEM WHERE ID_PEDIDO = 0"_s).toInt(), 0);
        QCOMPARE(j.clientValue(u"SELECT COUNT(*) FROM ATENDIMENTO WHERE ID_SINCRONISMO = -1"_s).toInt(), 0);

        // Nothing in edit: the main window closes without a question.
        MessageAnswers fechar;
        QVERIFY(j.menu().close());
        QCOMPARE(fechar.texts(), QStringList());
    }

    // ALVORADA has a table of its own, the chair at 250,00, and a call sells
    // it from there; the next order, for CASA & CONFORTO, is not offered that
    // table: its item dialog opens with no table chosen, and the chair comes
    // from TABELA PADRÃO at this customer's own price there.
    void secondCustomerDoesNotTakeTheFirstsTable()
    {
        Journey j;
        for (const QString &sql :
             { u"INSERT INTO TABELA_PRECO (ID_TABELA_PRECO, DESCRICAO, BO_TABELA_MOSTRUARIO) "
               "VALUES (9, 'TABELA ALVORADA', 'N')"_s,
               u"INSERT INTO TABELA_PRECO_ITEM (ID_TABELA_PRECO_ITEM, ID_TABELA_PRECO, CD_EMPRESA, CD_PRODUTO, "
               "QUANTIDADE, VL_PRECO_VENDA, VL_PRECO_VENDA_ABAIXO, VL_PRECO_VENDA_ABAIXO_AVISTA, "
               "VL_PRECO_VENDA_ACIMA, PC_COMISSAO, PRAZO_MEDIO, BO_PRINCIPAL) "
               "VALUES (5901, 9, 1, 'CAD200', 0, 250, 225, 212.5, 300, 5, 120, 'S')"_s,
               u"INSERT INTO TABELA_PRECO_RELACIONAMENTO (ID_TABPRECO_RELAC, ID_TABELA_PRECO, ID_PESSOA, "
               "TP_RELACIONAMENTO, DT_INICIO_VIGENCIA) VALUES (809001, 9, 101, 'CLIENTE', "
               "DATEADD(-1 YEAR TO CURRENT_DATE))"_s })
            j.companyServer().run(sql);
        QVERIFY(j.firstSynchronisation());
        // ALVORADA's own table reached the notebook with the region's.
        QCOMPARE(j.clientValue(u"SELECT COUNT(*) FROM TABELA_PRECO_RELACIONAMENTO WHERE ID_PESSOA = 101 "
                               "AND ID_REGIAO IS NULL AND ID_TABELA_PRECO = 9"_s)
                     .toInt(),
                 1);
        // CASA & CONFORTO's own price of the chair on TABELA PADRÃO (the table's is 320,00).
        const int padrao = j.serverValue(u"SELECT CAST(C.VL_PRECO_VENDA AS INTEGER) FROM TABELA_PRECO_ITEM_CLIENTE C "
                                         u"JOIN TABELA_PRECO_ITEM I "
                                         "ON I.ID_TABELA_PRECO_ITEM = C.ID_TABELA_PRECO_ITEM WHERE C.ID_PESSOA = 102 "
                                         "AND I.ID_TABELA_PRECO = 1 AND I.CD_PRODUTO = 'CAD200'"_s)
                               .toInt();
        QCOMPARE(padrao, 310);

        QMdiSubWindow *janela = chamadaNosPedidos(j, u"tabela propria"_s);
        QVERIFY(janela);
        FormDriver tela(*janela->widget());
        TFAtendimentoPedido *pedido = vendaDaCadeira(j, tela, u"TABELA ALVORADA"_s, [](TFProdutosPedido &) {});
        QVERIFY(pedido);
        QCOMPARE(pedido->dados().TPedidoItem().fieldByName(u"VL_UNITARIO").asFloat(), 250.0);
        FormDriver tela9(*pedido);
        salvarPedidoEChamada(tela9, tela);
        if (QTest::currentTestFailed())
            return;
        tela.trigger(u"actClose"_s);
        QPointer<QWidget> aberta(&tela.window());
        QVERIFY(Journey::waitUntil([&aberta] { return !aberta; }));

        // CASA & CONFORTO's short phone mended, so its call asks for no correction.
        j.clientRun(u"UPDATE TELEFONE SET NUMERO = '1130000074' WHERE CHAR_LENGTH(NUMERO) < 10 AND ID_ENDERECO IN "
                    "(SELECT ID_ENDERECO FROM ENDERECO WHERE ID_PESSOA = 102)"_s);
        janela = chamadaNosPedidos(j, u"tabela de outro"_s, u"conforto"_s);
        QVERIFY(janela);
        FormDriver outra(*janela->widget());
        QStringList oferecidas;
        qint64 preescolhida = -1;
        QString mostrada = u"?"_s;
        pedido = vendaDaCadeira(j, outra, u"TABELA PADRÃO"_s, [&](TFProdutosPedido &dialogo) {
            auto *dono = qobject_cast<TFAtendimentoPedido *>(dialogo.parentWidget());
            QVERIFY(dono);
            preescolhida = dono->dados().TPedidoItem().fieldByName(u"ID_TABELA_PRECO").asLargeInt();
            mostrada = dialogo.dbRamoAtv->currentText();
            for (int linha = 0; linha < dialogo.dbRamoAtv->count(); ++linha)
                oferecidas << dialogo.dbRamoAtv->itemText(linha);
        });
        QVERIFY(pedido);
        QVERIFY(!oferecidas.filter(u"TABELA PADRÃO"_s).isEmpty());
        QCOMPARE(oferecidas.filter(u"TABELA ALVORADA"_s), QStringList());
        QCOMPARE(preescolhida, 0);
        QCOMPARE(mostrada, QString());
        QueryDataSet &item = pedido->dados().TPedidoItem();
        QCOMPARE(item.fieldByName(u"ID_TABELA_PRECO").asLargeInt(), 1);
        QCOMPARE(item.fieldByName(u"VL_UNITARIO").asFloat(), 310.0);
        // Saved with its call, as priced.
        {
            MessageAnswers gravar({ QNMessageDlg::mrYes });
            FormDriver(*pedido).trigger(u"actSave"_s);
            QCOMPARE(gravar.texts(), QStringList{ u"Gravar o Pedido ?"_s });
        }
        QPointer<QWidget> editor(pedido);
        QVERIFY(Journey::waitUntil([&editor] { return !editor; }));
        {
            // The call screen opened a second time in the run lists again
            // with the filter the first one left, and says nothing more.
            MessageAnswers gravar({ QNMessageDlg::mrYes });
            outra.trigger(u"actSave"_s);
            QCOMPARE(gravar.texts(), QStringList{ u"Gravar os Dados ?"_s });
        }
        auto *filtro = outra.window().findChild<TQNDBFilterPanel *>(u"dbFilter"_s);
        QVERIFY(filtro);
        QCOMPARE(filtro->GetFilterNameSelected(), u"POR DATA"_s);
        auto *lista = outra.window().findChild<QueryDataSet *>(u"TAtendimentoConsulta"_s);
        QVERIFY(lista && lista->isActive());
        QVERIFY(lista->locate(u"ID_ATENDIMENTO",
                              j.clientValue(u"SELECT ID_ATENDIMENTO FROM ATENDIMENTO WHERE COMENTARIO = "
                                            "'tabela de outro'"_s)));
        QCOMPARE(j.clientValue(u"SELECT LIST(I.ID_TABELA_PRECO || ':' || I.VL_UNITARIO) FROM PEDIDO_ITEM I "
                               "JOIN PEDIDO P ON P.ID_PEDIDO = I.ID_PEDIDO JOIN ATENDIMENTO A "
                               "ON A.ID_ATENDIMENTO = P.ID_ATENDIMENTO WHERE A.COMENTARIO = 'tabela de outro'"_s)
                     .toString(),
                 u"1:310.00"_s);
    }

    // The program ends with a call and its order editor open: nothing is
    // asked, nothing crashes.
    void endsWithAnOrderOpen()
    {
        RegistroAtendimento::DefinirDialogosPedido(&venda);
        {
            Journey j;
            QVERIFY(j.firstSynchronisation());
            QMdiSubWindow *janela = chamadaNosPedidos(j, u"fim com pedido"_s);
            QVERIFY(janela);
            FormDriver tela(*janela->widget());
            tela.trigger(u"actAddPedido"_s);
            QVERIFY(j.menu().findChild<QWidget *>(u"FAtendimentoPedido"_s));
        }
        RegistroAtendimento::DefinirDialogosPedido({});
    }

    // A comment the database cannot keep, then "Pedido > Adicionar" from the
    // ribbon: the refusal names the comment and comes first; no order window
    // opens behind the call. Mended, the order opens in front.
    void refusedCommentLeavesTheOrderInFront()
    {
        Journey j;
        QVERIFY(j.firstSynchronisation());
        QMdiSubWindow *janela = chamadaNosPedidos(j, u"comentario recusado"_s);
        QVERIFY(janela);
        FormDriver tela(*janela->widget());
        QWidget *memo = tela.widget(u"dbMemoComentario"_s);
        memo->setFocus();
        QKeyEvent coracao(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, u"\u2764"_s);
        QApplication::sendEvent(memo, &coracao);
        j.whenOpens(u"FModalidade"_s, [](FormDriver &modalidade) { modalidade.click(u"bOk"_s); });
        const QAction *adicionar = tela.window().findChild<QAction *>(u"actAddPedido"_s);
        QToolButton *botao = nullptr;
        QVERIFY(Journey::waitUntil([&] { return (botao = botaoDaFita(j, adicionar)) != nullptr; }));
        {
            MessageAnswers recusa;
            QTest::mouseClick(botao, Qt::LeftButton);
            QVERIFY(Journey::waitUntil([&] { return !recusa.texts().isEmpty(); }));
            QCoreApplication::processEvents();
            QVERIFY2(recusa.texts().first().startsWith(u"O campo \"Comentário\" não aceita"_s),
                     qPrintable(recusa.texts().first()));
        }
        QVERIFY(!j.menu().findChild<QWidget *>(u"FAtendimentoPedido"_s));
        QCOMPARE(j.menu().mdiArea()->activeSubWindow(), janela);
        tela.type(u"dbMemoComentario"_s, u"comentario recusado"_s);
        QTest::mouseClick(botao, Qt::LeftButton);
        QVERIFY(Journey::waitUntil([&] { return j.menu().findChild<QWidget *>(u"FAtendimentoPedido"_s); }));
        QCoreApplication::processEvents();
        QMdiSubWindow *frente = j.menu().mdiArea()->activeSubWindow();
        QVERIFY(frente && frente != janela);
        QCOMPARE(frente->widget()->objectName(), u"FAtendimentoPedido"_s);
        {
            MessageAnswers cancelar({ QNMessageDlg::mrYes });
            FormDriver(*frente->widget()).trigger(u"actCancel"_s);
            QCOMPARE(cancelar.texts(), QStringList{ u"Cancelar as alterações no pedido?"_s });
        }
        QPointer<QWidget> editor(frente->widget());
        QVERIFY(Journey::waitUntil([&editor] { return !editor; }));
        MessageAnswers cancelar({ QNMessageDlg::mrYes });
        tela.trigger(u"actCancel"_s);
        QCOMPARE(cancelar.texts(),
                 QStringList{ u"Ao cancelar o atendimento, todos as alterações serão perdidas. Deseja continuar?"_s });
    }

    // The delivery address the order keeps is the one ticked: a new address
    // defined by its dialog, then deleted (said, and the tick goes), then
    // DO COMÉRCIO ticked with a click; saved with the call, viewed (ticked
    // again), printed, and sent with it.
    void deliveryAddressTheOrderKeeps()
    {
        RegistroAtendimento::DefinirDialogosPedido(&vendaComEndereco);
        Journey j;
        QVERIFY(j.firstSynchronisation());
        QMdiSubWindow *janela = chamadaNosPedidos(j, u"entrega escolhida"_s);
        QVERIFY(janela);
        FormDriver tela(*janela->widget());
        QMdiSubWindow *janelaPedido = pedidoAVista(j, tela, janela);
        QVERIFY(janelaPedido);
        FormDriver pedido(*janelaPedido->widget());
        pedido.trigger(u"actAdicionarProduto"_s);

        auto *paginas = qobject_cast<QListWidget *>(pedido.widget(u"nbPedido"_s));
        QVERIFY(paginas);
        paginas->setCurrentRow(1);
        auto *grade = pedido.window().findChild<TQNcxGridDBTableView *>(u"GEndereco"_s);
        QVERIFY(grade);
        QCOMPARE(marcados(*grade), QStringList());
        j.whenOpens(u"FLocalEntrega"_s, [](FormDriver &endereco) {
            endereco.choose(u"dbCidade"_s, u"CURITIBA"_s);
            endereco.choose(u"dbId_TipoLogradouro"_s, u"RUA"_s);
            endereco.type(u"dbDS_LOGRADOURO"_s, u"do porto"_s);
            endereco.type(u"dbNR_LOGRADOURO"_s, u"55"_s);
            endereco.type(u"dbBAIRRO"_s, u"centro"_s);
            endereco.type(u"dbCEP"_s, u"80010000"_s);
            endereco.type(u"dbINSC_ESTADUAL"_s, u"isento"_s);
            endereco.type(u"dbCNPJ_ENTREGA"_s, u"12345678000195"_s);
            endereco.click(u"bOk"_s);
        });
        {
            MessageAnswers definido;
            pedido.trigger(u"actAdicionarEndereco"_s);
            QCOMPARE(definido.texts(), QStringList{ u"O endereço foi definido como o de entrega do pedido."_s });
        }
        auto *tela9 = qobject_cast<TFAtendimentoPedido *>(&pedido.window());
        QVERIFY(tela9);
        const QString novo = tela9->dados().TPedido().fieldByName(u"ID_ENDERECO_LOCAL_ENTREGA").asString();
        QVERIFY(novo.toLongLong() < 0);
        QCOMPARE(marcados(*grade), QStringList{ novo });
        QVERIFY(tela9->dados().Enderecos().TEndereco().locate(u"ID_ENDERECO", QVariant(novo.toLongLong())));
        {
            MessageAnswers excluir({ QNMessageDlg::mrYes });
            pedido.trigger(u"actExcluirEndereco"_s);
            QCOMPARE(excluir.texts(),
                     (QStringList{ u"Excluir o Endereço selecionado?"_s,
                                   AtendimentoPedidoEdicao::EnderecoEntregaExcluido }));
        }
        QCOMPARE(marcados(*grade), QStringList());
        QVERIFY(tela9->dados().TPedido().fieldByName(u"ID_ENDERECO_LOCAL_ENTREGA").isNull());
        QVERIFY(tela9->dados().Enderecos().TEndereco().locate(u"DS_LOGRADOURO", u"DO COMÉRCIO"_s));
        {
            MessageAnswers definido;
            const int linha = tela9->dados().Enderecos().TEndereco().recNo() - 1;
            QTest::mouseClick(grade->viewport(), Qt::LeftButton, {},
                              grade->visualRect(grade->model()->index(linha, 0)).center());
            QCOMPARE(definido.texts(),
                     QStringList{ u"O endereço DO COMÉRCIO foi definido como o de entrega do pedido."_s });
        }
        QCOMPARE(marcados(*grade), QStringList{ u"1011"_s });
        salvarPedidoEChamada(pedido, tela);
        if (QTest::currentTestFailed())
            return;
        const QString doPedido = u" WHERE ID_ATENDIMENTO = (SELECT FIRST 1 ID_ATENDIMENTO FROM ATENDIMENTO "
                                 "WHERE COMENTARIO = 'entrega escolhida')"_s;
        QCOMPARE(j.clientValue(u"SELECT ID_ENDERECO_LOCAL_ENTREGA FROM PEDIDO"_s + doPedido).toString(), u"1011"_s);

        // Viewed: the kept address ticked, and printed.
        tela.trigger(u"actVisualizarPedido"_s);
        auto *vista = qobject_cast<TFAtendimentoPedido *>(j.menu().mdiArea()->activeSubWindow()->widget());
        QVERIFY(vista);
        vista->findChild<QListWidget *>(u"nbPedido"_s)->setCurrentRow(1);
        QCOMPARE(marcados(*vista->findChild<TQNcxGridDBTableView *>(u"GEndereco"_s)), QStringList{ u"1011"_s });
        QStringList impressas;
        vista->setVisualizar(
            [&impressas](const report::ReportDocument &documento) { impressas = pdfPages(documento); });
        vista->actPrint->trigger();
        QCOMPARE(impressas.size(), 1);
        QVERIFY2(impressas.first().contains(u"LOCAL DE ENTREGA: DO COMÉRCIO"_s), qPrintable(impressas.first()));
        QPointer<QWidget> aberta(vista);
        vista->parentWidget()->close();
        QVERIFY(Journey::waitUntil([&aberta] { return !aberta; }));

        tela.trigger(u"actClose"_s);
        QPointer<QWidget> chamada(&tela.window());
        QVERIFY(Journey::waitUntil([&chamada] { return !chamada; }));
        QVERIFY(j.synchronise());
        QCOMPARE(j.serverValue(u"SELECT ID_ENDERECO_LOCAL_ENTREGA FROM PEDIDO"_s + doPedido).toString(), u"1011"_s);
        RegistroAtendimento::DefinirDialogosPedido({});
    }

    // The guide's first call with an order, as written: the call from the
    // ribbon, its modality left by Tab, "Pedido > Adicionar" through the real
    // modality chooser and item dialog, the order saved, viewed and printed,
    // then the call saved by F9. Nothing is asked as the call closes, and the
    // next synchronisation sends the call, its order and its item.
    void guideFirstCallWithAnOrder()
    {
        Journey j;
        QVERIFY(j.firstSynchronisation());
        QMdiSubWindow *janela = chamadaNosPedidos(j, u"guia passo seis"_s);
        QVERIFY(janela);
        FormDriver tela(*janela->widget());
        tela.key(u"dbTP_MODALIDADE"_s, Qt::Key_Tab);
        QVERIFY(tela.window().findChild<QAction *>(u"actAddPedido"_s)->isEnabled());
        TFAtendimentoPedido *pedido = vendaDaCadeira(j, tela, u"TABELA PADRÃO"_s, [](TFProdutosPedido &) {});
        QVERIFY(pedido);
        FormDriver telaPedido(*pedido);
        j.menu().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&j.menu()));
        {
            MessageAnswers gravar({ QNMessageDlg::mrYes });
            telaPedido.key(u"dbCodPag"_s, Qt::Key_F9);
            QCOMPARE(gravar.texts(), QStringList{ u"Gravar o Pedido ?"_s });
        }
        QPointer<QWidget> editor(pedido);
        QVERIFY(Journey::waitUntil([&editor] { return !editor; }));

        tela.trigger(u"actVisualizarPedido"_s);
        auto *vista = qobject_cast<TFAtendimentoPedido *>(j.menu().mdiArea()->activeSubWindow()->widget());
        QVERIFY(vista);
        QStringList impressas;
        vista->setVisualizar(
            [&impressas](const report::ReportDocument &documento) { impressas = pdfPages(documento); });
        vista->actPrint->trigger();
        QCOMPARE(impressas.size(), 1);
        QPointer<QWidget> aberta(vista);
        vista->parentWidget()->close();
        QVERIFY(Journey::waitUntil([&aberta] { return !aberta; }));

        j.menu().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&j.menu()));
        {
            MessageAnswers gravar({ QNMessageDlg::mrYes });
            tela.key(u"dbMemoComentario"_s, Qt::Key_F9);
            QCOMPARE(gravar.texts(), QStringList{ u"Gravar os Dados ?"_s });
        }
        {
            MessageAnswers nada;
            tela.trigger(u"actClose"_s);
            QPointer<QWidget> chamada(&tela.window());
            QVERIFY(Journey::waitUntil([&chamada] { return !chamada; }));
            QCOMPARE(nada.texts(), QStringList());
        }
        const QString daChamada = u" WHERE ID_ATENDIMENTO = (SELECT FIRST 1 ID_ATENDIMENTO FROM ATENDIMENTO "
                                  "WHERE COMENTARIO = 'guia passo seis')"_s;
        const QString pedidoNoCliente = j.clientValue(u"SELECT ID_PEDIDO FROM PEDIDO"_s + daChamada).toString();
        QVERIFY(!pedidoNoCliente.isEmpty());
        QVERIFY(j.synchronise());
        QCOMPARE(j.serverValue(u"SELECT COUNT(*) FROM ATENDIMENTO WHERE COMENTARIO = 'guia passo seis'"_s).toInt(), 1);
        QCOMPARE(j.serverValue(u"SELECT COUNT(*) FROM PEDIDO WHERE ID_PEDIDO = "_s + pedidoNoCliente).toInt(), 1);
        QCOMPARE(j.serverValue(u"SELECT COUNT(*) FROM PEDIDO_ITEM WHERE ID_PEDIDO = "_s + pedidoNoCliente).toInt(), 1);
    }

    // A chair and a wardrobe saved with a click on the ribbon's "Salvar".
    // A warranty is split on "Sim": the order's window closes under the click
    // and the call comes back with both orders, which the company receives.
    // A sale to a city that demands the split, where no condition's average
    // term is short enough for the price rows: said instead of an empty
    // condition dialog, the order stays in edit with both items; without the
    // wardrobe it is saved whole, and the company receives the chair's order.
    void splitSavedByAClickOnTheRibbon_data()
    {
        QTest::addColumn<bool>("venda");
        QTest::addColumn<QStringList>("servidor"); // run on the company's data before the first synchronisation
        QTest::newRow("warranty split") << false << QStringList();
        QTest::newRow("sale, no condition left")
            << true
            << QStringList{ u"UPDATE CIDADE SET BO_EXIGE_DIVIDIR_PEDIDOS = 'S'"_s,
                            u"UPDATE TABELA_PRECO_ITEM SET PRAZO_MEDIO = 5"_s,
                            u"UPDATE CONDICAO_PAGAMENTO SET PRAZOMEDIO = PRAZOMEDIO + 10"_s };
    }

    void splitSavedByAClickOnTheRibbon()
    {
        QFETCH(bool, venda);
        QFETCH(QStringList, servidor);
        RegistroAtendimento::DefinirDialogosPedido(venda ? &vendaDividida : &garantia);
        condicoesAbertas.clear();
        Journey j;
        for (const QString &sql : servidor)
            j.companyServer().run(sql);
        QVERIFY(j.firstSynchronisation());
        QVERIFY(j.trigger(u"actAtendimento"_s));
        QMdiSubWindow *janela = j.menu().mdiArea()->activeSubWindow();
        QVERIFY(janela);
        FormDriver tela(*janela->widget());
        novoAtendimento(j, tela, u"garantia dividida"_s);
        if (QTest::currentTestFailed())
            return;
        // The call's key takes no typing.
        auto *chave = qobject_cast<QLineEdit *>(tela.widget(u"dbIdAtendimento"_s));
        QVERIFY(chave && chave->isReadOnly());

        auto *itens = qobject_cast<QTabWidget *>(tela.widget(u"pgItens"_s));
        QVERIFY(itens);
        itens->setCurrentWidget(tela.widget(u"tabPedido"_s));
        j.menu().resize(1600, 1000); // room for every group of the order's ribbon tab
        tela.trigger(u"actAddPedido"_s);
        QMdiSubWindow *janelaPedido = j.menu().mdiArea()->activeSubWindow();
        QVERIFY(janelaPedido && janelaPedido != janela);
        FormDriver pedido(*janelaPedido->widget());
        if (venda) {
            auto *cobranca = qobject_cast<QComboBox *>(pedido.widget(u"dbTipoCob"_s));
            auto *condicao = qobject_cast<QComboBox *>(pedido.widget(u"dbCodPag"_s));
            QVERIFY(cobranca && condicao);
            escolher(*cobranca, u"DEPÓSITO EM CONTA"_s);
            escolher(*condicao, u"À VISTA"_s);
        }
        pedido.trigger(u"actAdicionarProduto"_s);
        // The ribbon's copy of the order's "Salvar", once the ribbon has laid it out.
        const QAction *acaoSalvar = pedido.window().findChild<QAction *>(u"actSave"_s);
        QToolButton *salvar = nullptr;
        QVERIFY(Journey::waitUntil([&] { return (salvar = botaoDaFita(j, acaoSalvar)) != nullptr; }));
        const QPointer<QWidget> editor(&pedido.window());
        {
            MessageAnswers gravar({ QNMessageDlg::mrYes, QNMessageDlg::mrYes, QNMessageDlg::mrOk });
            QTest::mouseClick(salvar, Qt::LeftButton);
            QCOMPARE(gravar.texts().size(), venda ? 3 : 2);
            QVERIFY(gravar.texts().at(1).startsWith(u"Este pedido precisa ser dividido"_s));
            if (venda)
                QCOMPARE(gravar.texts().at(2), PedidoDivisao::SemCondicoes(u"ARMARIO"_s));
        }
        if (venda) {
            // Nothing lost: the order in edit on this screen, both items and its condition kept.
            QVERIFY(condicoesAbertas.isEmpty());
            QCoreApplication::processEvents();
            QVERIFY(editor);
            auto *tela = qobject_cast<TFAtendimentoPedido *>(editor.data());
            QVERIFY(tela);
            TAtendimentoPedidoDados &dados = tela->dados();
            QVERIFY(dados.pedidoEmEdicao());
            QCOMPARE(dados.TPedidoItem().recordCount(), 2);
            QCOMPARE(dados.TPedido().fieldByName(u"CD_CONDICAO_PGTO").asString(), u"AV"_s);
            QCOMPARE(j.menu().mdiArea()->activeSubWindow(), janelaPedido);
            // The wardrobe taken out, the order is saved whole.
            QVERIFY(dados.TPedidoItem().locate(u"CD_PRODUTO", u"ARM400"_s));
            {
                MessageAnswers excluir({ QNMessageDlg::mrYes });
                pedido.trigger(u"actExcluirProduto"_s);
                QCOMPARE(excluir.texts(), QStringList{ u"Excluir o item selecionado?"_s });
            }
            MessageAnswers gravar({ QNMessageDlg::mrYes });
            QTest::mouseClick(salvar, Qt::LeftButton);
            QCOMPARE(gravar.texts(), QStringList{ u"Gravar o Pedido ?"_s });
        }
        QVERIFY(Journey::waitUntil([&editor] { return !editor; }));
        QCOMPARE(j.menu().mdiArea()->activeSubWindow(), janela);

        {
            MessageAnswers gravar({ QNMessageDlg::mrYes });
            tela.trigger(u"actSave"_s);
            QCOMPARE(gravar.texts(), QStringList{ u"Gravar os Dados ?"_s });
        }
        const QString daChamada = u" WHERE ID_ATENDIMENTO = (SELECT FIRST 1 ID_ATENDIMENTO FROM ATENDIMENTO "
                                  "WHERE COMENTARIO = 'garantia dividida')"_s;
        const int pedidos = venda ? 1 : 2;
        QCOMPARE(j.clientValue(u"SELECT COUNT(*) FROM PEDIDO"_s + daChamada).toInt(), pedidos);
        if (venda)
            QCOMPARE(j.clientValue(u"SELECT LIST(I.CD_PRODUTO) FROM PEDIDO_ITEM I JOIN PEDIDO P ON P.ID_PEDIDO = "
                                   "I.ID_PEDIDO JOIN ATENDIMENTO A ON A.ID_ATENDIMENTO = P.ID_ATENDIMENTO "
                                   "WHERE A.COMENTARIO = 'garantia dividida'"_s)
                         .toString(),
                     u"CAD200"_s);
        const QString idAtendimento
            = j.clientValue(u"SELECT ID_ATENDIMENTO FROM ATENDIMENTO WHERE COMENTARIO = 'garantia dividida'"_s)
                  .toString();
        tela.trigger(u"actClose"_s);
        QPointer<QWidget> aberta(&tela.window());
        QVERIFY(Journey::waitUntil([&aberta] { return !aberta; }));
        QVERIFY(j.synchronise());
        QCOMPARE(j.serverValue(u"SELECT COUNT(*) FROM PEDIDO WHERE ID_ATENDIMENTO = "_s + idAtendimento).toInt(),
                 pedidos);
        RegistroAtendimento::DefinirDialogosPedido({});
    }

    // DECORAÇÕES SÃO JOÃO (CURITIBA demands the split) buys 1.500 chairs and
    // 300 wardrobes through the real item dialog: a net total of
    // R$ 1.236.018,00, more than one order takes, but each of the two
    // orders the split makes is within it. A click on the ribbon's "Salvar"
    // asks to save, then to split; each order's condition is chosen in its
    // real dialog; the call is saved, and the company receives both orders.
    void splitOrdersEachWithinTheLimit()
    {
        Journey j;
        QVERIFY(j.firstSynchronisation());
        QMdiSubWindow *janela = chamadaNosPedidos(j, u"dividido no limite"_s, u"SÃO JOÃO"_s);
        QVERIFY(janela);
        FormDriver tela(*janela->widget());
        j.menu().resize(1600, 1000); // room for every group of the order's ribbon tab
        j.whenOpens(u"FModalidade"_s, [](FormDriver &modalidade) { modalidade.click(u"bOk"_s); });
        QMdiSubWindow *janelaPedido = pedidoAVista(j, tela, janela);
        QVERIFY(janelaPedido);
        FormDriver pedido(*janelaPedido->widget());
        for (const auto &linha : { std::pair{ u"2001"_s, 1500 }, std::pair{ u"2003"_s, 300 } }) {
            j.whenOpens(u"FProdutosPedido"_s, [referencia = linha.first, quantidade = linha.second](FormDriver &item) {
                auto *dialogo = qobject_cast<TFProdutosPedido *>(&item.window());
                QVERIFY(dialogo);
                const int linha = dialogo->dbRamoAtv->findText(u"TABELA PADRÃO"_s, Qt::MatchStartsWith);
                QVERIFY(linha >= 0);
                dialogo->dbRamoAtv->setFocus();
                dialogo->dbRamoAtv->setCurrentIndex(linha);
                emit dialogo->dbRamoAtv->activated(linha);
                item.type(u"dbIdProduto"_s, referencia);
                item.key(u"dbIdProduto"_s, Qt::Key_Tab);
                dialogo->dbQuantidade->setValue(quantidade);
                item.click(u"bOk"_s);
            });
        }
        j.whenOpens(u"FProdutosPedido"_s, [](FormDriver &item) { item.click(u"bCancela"_s); });
        {
            MessageAnswers avisos;
            pedido.trigger(u"actAdicionarProduto"_s);
            QCOMPARE(avisos.texts(), QStringList());
        }
        auto *telaPedido = qobject_cast<TFAtendimentoPedido *>(&pedido.window());
        QVERIFY(telaPedido);
        QCOMPARE(telaPedido->dados().TPedidoItem().recordCount(), 2);
        auto *totalLiquido = qobject_cast<QLabel *>(pedido.widget(u"totVALORLIQUIDO"_s));
        QVERIFY(totalLiquido);
        QCOMPARE(totalLiquido->text(), u"1.236.018,00"_s);

        // Each order's condition from its own restricted list.
        QStringList condicoes;
        for (const char *grupo : { "ARMARIO", "OUTROS" }) {
            j.whenOpens(u"FCondicaoPagamento"_s + QLatin1String(grupo), [&condicoes](FormDriver &dialogo) {
                auto *lista = qobject_cast<QComboBox *>(dialogo.widget(u"dbCondicaoPagamento"_s));
                QVERIFY(lista && lista->count() > 0);
                condicoes << dialogo.window().objectName();
                dialogo.choose(u"dbCondicaoPagamento"_s, u"À VISTA"_s);
                dialogo.click(u"bOk"_s);
            });
        }
        const QAction *acaoSalvar = pedido.window().findChild<QAction *>(u"actSave"_s);
        QToolButton *salvar = nullptr;
        QVERIFY(Journey::waitUntil([&] { return (salvar = botaoDaFita(j, acaoSalvar)) != nullptr; }));
        const QPointer<QWidget> editor(&pedido.window());
        {
            MessageAnswers gravar({ QNMessageDlg::mrYes, QNMessageDlg::mrYes });
            QTest::mouseClick(salvar, Qt::LeftButton);
            QCOMPARE(gravar.texts(), (QStringList{ u"Gravar o Pedido ?"_s, PedidoDivisao::PerguntaDivisao }));
        }
        QCOMPARE(condicoes, (QStringList{ u"FCondicaoPagamentoARMARIO"_s, u"FCondicaoPagamentoOUTROS"_s }));
        QVERIFY(Journey::waitUntil([&editor] { return !editor; }));
        {
            MessageAnswers gravar({ QNMessageDlg::mrYes });
            tela.trigger(u"actSave"_s);
            QCOMPARE(gravar.texts(), QStringList{ u"Gravar os Dados ?"_s });
        }
        const QString totais = u"SELECT LIST(T, ' | ') FROM (SELECT P.VL_TOTAL_LIQUIDO || ' ' || LIST(I.CD_PRODUTO) "
                               "AS T FROM PEDIDO P JOIN PEDIDO_ITEM I ON I.ID_PEDIDO = P.ID_PEDIDO "
                               "JOIN ATENDIMENTO A ON A.ID_ATENDIMENTO = P.ID_ATENDIMENTO "
                               "WHERE A.COMENTARIO = 'dividido no limite' GROUP BY P.VL_TOTAL_LIQUIDO "
                               "ORDER BY P.VL_TOTAL_LIQUIDO)"_s;
        const QString esperado = u"579018.00 CAD200 | 657000.00 ARM400"_s;
        QCOMPARE(j.clientValue(totais).toString(), esperado);
        tela.trigger(u"actClose"_s);
        QPointer<QWidget> aberta(&tela.window());
        QVERIFY(Journey::waitUntil([&aberta] { return !aberta; }));
        QVERIFY(j.synchronise());
        QCOMPARE(j.serverValue(totais).toString(), esperado);
    }
};

int main(int argc, char *argv[])
{
    Application app(argc, argv);
    tst_J9Pedido test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_j9pedido.moc"
