// The load screens, the delivery route, the labels and the dashboard over the
// loads' test company, for looking at them alone: cargas_demo composicao|
// seletor|rota|roteiro|etiquetas|volume; "etiquetas -r" previews the sheet,
// "volume 2" opens the dashboard on its second page.
#include "CargasFixture.h"

#include "client/backoffice/ComposicaoCarga.h"
#include "client/backoffice/ComposicaoCargaMudarRota.h"
#include "client/backoffice/ComposicaoCargaSelecionarPedido.h"
#include "client/backoffice/Etiquetas.h"
#include "client/backoffice/Roteiro.h"
#include "client/backoffice/VolumeNegocio.h"
#include "platform/data/MemTable.h"
#include "platform/data/QueryDataSet.h"
#include "qn/appframe/QNAction.h"
#include "qn/appframe/QNTransactionControlManager.h"
#include "qn/controls/edits/QNDateEdit.h"
#include "qn/controls/edits/QNNumber.h"
#include "qn/controls/grids/QNcxGridDBTableView.h"
#include "qn/utils/ProgramSetup.h"

#include <QApplication>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>

using namespace Qt::StringLiterals;

// The first argument picks one branch, which builds its screen over the seeded database and works
// its widgets from code until there is something to look at. Most branches leave the window in
// janela, to be shown at the end; the load screen lives in carga and is shown at once. A name that
// matches no branch opens no screen.
int main(int argc, char *argv[])
{
    // Qt requires the application object before the first widget is made.
    QApplication app(argc, argv);
    ProgramSetup::Apply();
    const QString tela = argc > 1 ? QString::fromLocal8Bit(argv[1]) : u"composicao"_s;
    // Declared ahead of the windows, so it is destroyed after them and its context outlives the
    // screens that were given it.
    ScreenTestContext db;
    CargasFixture::semear(db);
    QWidget principal;
    new TQNTransactionControlManager(&principal);
    std::unique_ptr<QWidget> janela;
    std::unique_ptr<TFComposicaoCarga> carga;
    if (tela == u"composicao" || tela == u"rota") {
        carga = std::make_unique<TFComposicaoCarga>(db.context);
        carga->resize(1100, 640);
        carga->show();
        carga->actAdd->trigger();
        // Order 102 goes in before 101, so the order of adding differs from the order of the
        // numbers.
        for (qint64 pedido : { 102, 101, 103, 104 })
            carga->dados().AdicionarPedidoPorNumero(pedido);
        if (tela == u"rota") {
            // The route dialog works on the memory table rather than on the load's own dataset, so
            // the table is filled from that dataset before the dialog is built.
            carga->dados().TComposicaoCargaPedidoMem().loadFromDataSet(carga->dados().TComposicaoCargaPedido());
            auto *rota = new TFComposicaoCargaMudarRota(db.context, &carga->dados().TComposicaoCargaPedidoMem());
            janela.reset(rota);
        }
    } else if (tela == u"seletor") {
        auto *f = new TFComposicaoCargaSelecionarPedido(db.context, 1);
        f->edPeriodo1->setDate(QDate(2026, 12, 1));
        f->edPeriodo2->setDate(QDate(2026, 12, 15));
        f->BSelecionar->click();
        // The toggle acts on the current record, so it runs only when locate has found the order;
        // otherwise it would tick whichever row happened to be current.
        for (qint64 pedido : { 105, 102 })
            if (f->TPedidoMem->locate(u"NR_PEDIDO", pedido))
                f->gPedido->ToggleCurrentRecord();
        janela.reset(f);
    } else if (tela == u"roteiro") {
        // A name and a city as long as their columns.
        db.run(u"UPDATE CLIENTE SET RAZAO_SOCIAL = 'DISTRIBUIDORA DE MÓVEIS E COLCHÕES WXYZW' WHERE ID_PESSOA = 2"_s);
        // Built after the UPDATE above, so that its search already reads the long name.
        auto *f = new TFRoteiro(db.context);
        f->edPeriodo1->setDate(QDate(2026, 12, 1));
        f->edPeriodo2->setDate(QDate(2026, 12, 31));
        f->btnSelecionar->click();
        janela.reset(f);
    } else if (tela == u"etiquetas") {
        auto *f = new TFEtiquetas(db.context);
        f->edQtde->setValue(2);
        // Setting a value from code does not move the focus, so the handler for leaving the field
        // is called by hand for each customer.
        for (int cliente : { 1, 2, 3, 4 }) {
            f->edCodigo->setValue(cliente);
            f->edCodigoExit();
        }
        // Texts as long as their fields.
        f->Insere(123456, u"COMÉRCIO DE MÓVEIS SÃO JOSÉ D'ÁGUAS LTDA"_s, u"SÃO JOSÉ DO CAMPESTRE DAS ÁGUAS CLARAS I"_s,
                  u"SC"_s, u"89010100"_s, u"AVENIDA PRESIDENTE GETÚLIO VARGAS, 1500"_s,
                  u"BLOCO B SALA 1204 FUNDOS DO PREDIO AZUL"_s, u"JARDIM DAS PALMEIRAS"_s, 1);
        // A zero timer fires once the event loop runs, by which time the window below has been
        // shown. Passing f as context drops the call if the screen is gone by then.
        if (argc > 2 && QString::fromLocal8Bit(argv[2]) == u"-r")
            QTimer::singleShot(0, f, [f] { f->btnImprimirClick(); });
        janela.reset(f);
    } else if (tela == u"volume") {
        int id = 0;
        for (const char *familia : { "SOFA", "POLTRONA", "MESA", "CADEIRA", "CAMA" }) {
            // The id also drives the figures, so each family gets different ones. MESA is the
            // third: %4 is 21, the current week 21 + 3 = 24 and the current month 21 x 3 = 63. The
            // first two families fall under ESTOFADOS, the rest under MADEIRA.
            ++id;
            db.run(u"INSERT INTO GRUPO_VOLUME_NEGOCIO (ID_RESUMO_GRUPO_VOL_NEGOCIO, ID_REGIAO, "
                   "DS_GRUPO_VOLUME_NEGOCIO, FAMILIA, QT_SEMANA_ANTERIOR, QT_SEMANA_ATUAL, QT_MES_ANTERIOR, "
                   "QT_MES_ATUAL, QT_ANO_ATUAL, VL_SEMANA_ANTERIOR, VL_SEMANA_ATUAL, VL_MES_ANTERIOR, VL_MES_ATUAL, "
                   "VL_ANO_ATUAL) VALUES (%1, 10, '%2', '%3', %4, %4 + 3, %4 * 4, %4 * 3, %4 * 40, %4 * 190.5, "
                   "%4 * 210, %4 * 800, %4 * 600.25, %4 * 8000)"_s.arg(id)
                       .arg(id < 3 ? u"ESTOFADOS"_s : u"MADEIRA"_s, QLatin1StringView(familia))
                       .arg(id * 7));
            db.run(u"INSERT INTO RESUMO_FAMILIA_CLIENTE (ID_RESUMO_FAM_CLIENTE, ID_REGIAO, DS_GRUPO_VOLUME_NEGOCIO, "
                   "FAMILIA, QT_PRODUTO_SEMANA_ANTERIOR, QT_PRODUTO_SEMANA_ATUAL, QT_PRODUTO_MES_ATUAL, "
                   "QT_PRODUTO_ANO_ATUAL, QT_CLIENTE_SEMANA_ANTERIOR, QT_CLIENTE_SEMANA_ATUAL, QT_CLIENTE_MES_ATUAL, "
                   "QT_CLIENTE_ANO_ATUAL) VALUES (%1, 10, '%2', '%3', %4, %4, %4 * 3, %4 * 30, %1 * 2, %1 * 3, "
                   "%1 * 4, %1 * 5)"_s.arg(id)
                       .arg(id < 3 ? u"ESTOFADOS"_s : u"MADEIRA"_s, QLatin1StringView(familia))
                       .arg(id * 5));
        }
        // The counter goes on from the five families, so these rows get ids 6 to 11.
        for (const auto &[situacao, n] :
             { std::pair{ "ATIVO", 12 }, std::pair{ "ATIVO_SEM_COMPRAS", 4 }, std::pair{ "NOVO", 3 },
               std::pair{ "INATIVO", 5 }, std::pair{ "EM_REATIVACAO", 2 }, std::pair{ "DESABILITADO", 9 } })
            db.run(u"INSERT INTO SITUACAO_CLIENTE (ID_SITUACAO_CLIENTE, ID_REGIAO, SITUACAO_COMERCIAL, QT_ATUAL, "
                   "QT_SEMANA_ANTERIOR) VALUES (%1, 10, '%2', %3, %3)"_s.arg(++id)
                       .arg(QLatin1StringView(situacao))
                       .arg(n));
        auto *f = new TFVolumeNegocio(db.context);
        f->resize(1200, 740);
        const QString pagina = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
        janela.reset(f);
        f->show();
        // The screen opens on its first page, so page 2 takes one click. A missing or non-numeric
        // argument converts to 0 and leaves the loop without a pass.
        for (int i = 1; i < pagina.toInt(); ++i)
            f->cxImage2Click();
    }
    // Empty for "composicao", whose window is already open.
    if (janela)
        janela->show();
    return app.exec();
}
