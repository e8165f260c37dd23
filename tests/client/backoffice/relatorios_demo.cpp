// The report screens over the reports' test company, for looking at them
// alone: relatorios_demo clientes|compras|pedidos|comissao|previsao|pecas|
// tabela|tabelade, with -r the screen's report in the preview.
#include "RelatoriosFixture.h"

#include "client/backoffice/ClientesRelCompras.h"
#include "client/backoffice/ClientesRelatorio.h"
#include "client/backoffice/ComissaoRelatorio.h"
#include "client/backoffice/PrevisaoComissao.h"
#include "client/backoffice/RelatorioPedidoSituacao.h"
#include "client/backoffice/ResPcFaturada.h"
#include "client/backoffice/TabelaDePreco.h"
#include "client/backoffice/TabelaPreco.h"
#include "qn/appframe/QNAction.h"
#include "qn/appframe/QNTransactionControlManager.h"
#include "qn/controls/edits/QNDateEdit.h"
#include "qn/controls/grids/QNcxGridDBTableView.h"
#include "qn/controls/visual/QNSelectPeriodDates.h"
#include "qn/utils/ProgramSetup.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QTimer>

using namespace Qt::StringLiterals;

// Each branch builds one screen, fills in what its query needs and hands the window to a common
// end that sizes, shows and, with -r, prints it.
int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    ProgramSetup::Apply();
    const QString tela = argc > 1 ? QString::fromLocal8Bit(argv[1]) : u"clientes"_s;
    // Looked for in second place only: "-r" as the first argument would be taken as the name of a
    // screen.
    const bool relatorio = argc > 2 && QString::fromLocal8Bit(argv[2]) == u"-r";
    ScreenTestContext db;
    RelatoriosFixture::semear(db);
    // December 2026 is the period typed into the screens that ask for one; the others open as they
    // are.
    const QDateTime inicio(QDate(2026, 12, 1), QTime(0, 0)), fim(QDate(2026, 12, 31), QTime(0, 0));

    QWidget principal;
    new TQNTransactionControlManager(&principal);
    std::unique_ptr<QWidget> janela;
    // Points at a button owned by its screen. It stays null for tabelade, which prints through an
    // action, so the test before the last timer is needed.
    QPushButton *imprimir = nullptr;
    if (tela == u"clientes") {
        auto *f = new TFClientesRelatorio(db.context);
        f->edOrdem->setCurrentIndex(0);
        f->edSituacao->setCurrentIndex(2);
        imprimir = f->btnImprimir;
        janela.reset(f);
    } else if (tela == u"compras") {
        auto *f = new TFClientesRelCompras(db.context);
        f->btnSelecionar->click();
        imprimir = f->btnImprimir;
        janela.reset(f);
    } else if (tela == u"pedidos") {
        auto *f = new TFRelatorioPedidoSituacao(db.context);
        f->edPeriodo->SetStartDate(inicio);
        f->edPeriodo->SetEndDate(fim);
        // The situations are ticked before the click on btnSelecionar, so that the query runs with
        // all of them chosen.
        for (QCheckBox *caixa : f->cbSituacoes)
            caixa->setChecked(true);
        f->btnSelecionar->click();
        imprimir = f->btnImprimir;
        janela.reset(f);
    } else if (tela == u"comissao") {
        auto *f = new TFComissaoRelatorio(db.context);
        imprimir = f->btnImprimir;
        janela.reset(f);
    } else if (tela == u"previsao") {
        auto *f = new TFPrevisaoComissao(db.context);
        f->edPeriodo->SetStartDate(inicio);
        f->edPeriodo->SetEndDate(fim);
        imprimir = f->btnImprimir;
        janela.reset(f);
    } else if (tela == u"pecas") {
        auto *f = new TFResPcFaturada(db.context);
        f->edPeriodo1->setDate(inicio.date());
        f->edPeriodo2->setDate(fim.date());
        f->btnSelecionar->click();
        imprimir = f->btnImprimir;
        janela.reset(f);
    } else if (tela == u"tabelade") {
        auto *f = new TFTabelaDePreco(db.context);
        janela.reset(f);
        // The timer starts counting before show() but can fire only once exec() runs, so focus is
        // set on a window that is already up. With f as context the call is dropped if the screen
        // is gone by then.
        QTimer::singleShot(300, f, [f, relatorio] {
            f->activateWindow();
            f->quadro->cbTabela->setFocus();
            f->quadro->cbTabela->setCurrentIndex(0);
            // Moving the focus on to the grid makes the combo lose it, just as when a user picks a
            // table and goes on.
            f->quadro->grdItens->setFocus();
            if (relatorio)
                f->actPrint->trigger();
        });
    } else {
        // The last branch takes tabela and also a name that matches no other, so a mistyped screen
        // opens the price table.
        auto *f = new TFTabelaPreco(db.context);
        imprimir = f->btnImprimir;
        janela.reset(f);
        QTimer::singleShot(300, f, [f] {
            f->activateWindow();
            f->quadro->cbTabela->setFocus();
            f->quadro->cbTabela->setCurrentIndex(0);
            f->quadro->grdItens->setFocus();
        });
    }
    // The customer report keeps the size it gives itself; the others are widened for their grids.
    if (tela != u"clientes")
        janela->resize(1000, 560);
    janela->show();
    // At 600 ms the click comes after the 300 ms step that picks the price table, so the report
    // prints the chosen table and not an empty one.
    if (relatorio && imprimir)
        QTimer::singleShot(600, imprimir, &QPushButton::click);
    return app.exec();
}
