// The business-volume dashboard over a region of 5,000 customers and 50,000
// summary rows (25,000 family rows of sales, 25,000 of customers per
// family), opened and paged to its last page so that both charts are drawn,
// against the same seven queries in bare QTableViews plus an empty
// QChartView per chart, in turns: each side reads every row of each query
// (the dashboard's grouped summaries read theirs whole as they open). Target:
// the dashboard within twice the bare views.
//
// Also the delivery sequence of a load: swapping a stop with its neighbour
// in a list of 20 and of 200 stops; the time per move must not grow with
// the list (two rows change, no renumbering).
#include "BareViews.h"
#include "BenchSupport.h"

#include "client/backoffice/ComposicaoCargaRegras.h"
#include "client/backoffice/VolumeNegocio.h"
#include "client/backoffice/VolumeNegocioDados.h"
#include "client/backoffice/VolumeNegocioRegras.h"
#include "platform/data/Field.h"
#include "platform/data/MemTable.h"
#include "platform/data/QueryDataSet.h"
#include "qn/appframe/QNTransactionControlManager.h"
#include "support/SchemaDatabase.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QChartView>
#include <QTableView>

#include <chrono>

using namespace Qt::StringLiterals;

namespace {

using BenchSupport::seconds;
using BenchSupport::settle;

struct DashboardDatabase
{
    DashboardDatabase()
    {
        FbTransaction &t = db->attachment.defaultTransaction();
        for (const QString &sql :
             { u"EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= 5000) DO BEGIN "
               "INSERT INTO CLIENTE (ID_PESSOA, RAZAO_SOCIAL, ID_REGIAO, SITUACAO_COMERCIAL) VALUES "
               "(:I, 'CLIENTE ' || :I, 10, DECODE(MOD(:I, 5), 0, 'ATIVO', 1, 'INATIVO', 2, 'NOVO', "
               "3, 'REATIVADO', 'ATIVO_SEM_COMPRAS')); I = I + 1; END END"_s,
               u"INSERT INTO SITUACAO_CLIENTE (ID_SITUACAO_CLIENTE, ID_REGIAO, SITUACAO_COMERCIAL, QT_ATUAL, "
               "QT_SEMANA_ANTERIOR) SELECT ROW_NUMBER() OVER (ORDER BY SITUACAO_COMERCIAL), 10, "
               "SITUACAO_COMERCIAL, COUNT(*), COUNT(*) - 3 FROM CLIENTE GROUP BY SITUACAO_COMERCIAL"_s,
               u"EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= 25000) DO BEGIN "
               "INSERT INTO GRUPO_VOLUME_NEGOCIO (ID_RESUMO_GRUPO_VOL_NEGOCIO, ID_REGIAO, "
               "DS_GRUPO_VOLUME_NEGOCIO, FAMILIA, QT_SEMANA_ANTERIOR, QT_SEMANA_ATUAL, QT_MES_ANTERIOR, "
               "QT_MES_ATUAL, QT_ANO_ATUAL, VL_SEMANA_ANTERIOR, VL_SEMANA_ATUAL, VL_MES_ANTERIOR, VL_MES_ATUAL, "
               "VL_ANO_ATUAL) VALUES (:I, 10, 'GRUPO ' || MOD(:I, 12), 'FAMILIA ' || :I, MOD(:I, 50), "
               "MOD(:I, 40), MOD(:I, 200), MOD(:I, 150), MOD(:I, 900), :I * 1.25, :I * 1.5, :I * 2.5, "
               ":I * 3.25, :I * 20.5); "
               "INSERT INTO RESUMO_FAMILIA_CLIENTE (ID_RESUMO_FAM_CLIENTE, ID_REGIAO, DS_GRUPO_VOLUME_NEGOCIO, "
               "FAMILIA, QT_PRODUTO_SEMANA_ANTERIOR, QT_PRODUTO_SEMANA_ATUAL, QT_PRODUTO_MES_ATUAL, "
               "QT_PRODUTO_ANO_ATUAL, QT_CLIENTE_SEMANA_ANTERIOR, QT_CLIENTE_SEMANA_ATUAL, QT_CLIENTE_MES_ATUAL, "
               "QT_CLIENTE_ANO_ATUAL) VALUES (:I, 10, 'GRUPO ' || MOD(:I, 12), 'FAMILIA ' || :I, MOD(:I, 30), "
               "MOD(:I, 31), MOD(:I, 90), MOD(:I, 700), MOD(:I, 4000), MOD(:I, 4200), MOD(:I, 4500), "
               "MOD(:I, 5000)); I = I + 1; END END"_s })
            t.executeImmediate(sql);
        t.commit();
        db->attachment.setForcedWrites(true); // as the client's own file
    }

    std::unique_ptr<FbTestDatabase> db = schemaDatabase();
};

DashboardDatabase &database()
{
    static DashboardDatabase db;
    return db;
}

// The same queries with the region in place of the parameter.
QStringList consultas()
{
    QStringList sqls;
    for (const QString &sql :
         { VolumeNegocioRegras::SqlGrupoVolumeNegocio(), VolumeNegocioRegras::SqlGrupoVolumeNegocioGrafico(),
           VolumeNegocioRegras::SqlGrupoVolumeNegocioPaineis(), VolumeNegocioRegras::SqlClientesFamiliaTotal(),
           VolumeNegocioRegras::SqlClientesFamilia(), VolumeNegocioRegras::SqlClienteCarteiraTotal(),
           VolumeNegocioRegras::SqlCarteiraCliente() })
        sqls << QString(sql).replace(u":PID_REGIAO"_s, u"10"_s);
    return sqls;
}

// The dashboard and the bare views in turns, each first in every other turn.
void BM_VolumeNegocioContraBareViews(benchmark::State &state)
{
    FbAttachment &attachment = database().db->attachment;
    BenchSupport::mainWindow<TQNTransactionControlManager>();
    const QStringList sqls = consultas();
    const auto painel = [&] {
        double took = 0;
        {
            const auto start = std::chrono::steady_clock::now();
            TScreenContext context(attachment);
            context.setRegiaoLogada([] { return qint64(10); });
            TFVolumeNegocio form(context);
            form.resize(1200, 800);
            form.show();
            settle();
            form.cxImage2Click();
            form.cxImage2Click();
            settle();
            took = seconds(start);
            if (form.BarrasGrafico().size() != 12 || form.dados().TGrupoVolumeNegocio().fetchedRowCount() != 25000
                || form.dados().TClientesFamilia().fetchedRowCount() != 25000)
                state.SkipWithError("the dashboard did not load");
            form.close();
        }
        attachment.defaultTransaction().commit();
        return took;
    };
    const auto bare = [&] {
        double took = 0;
        {
            const auto start = std::chrono::steady_clock::now();
            BareViews views(attachment, sqls);
            auto *layout = views.window.layout();
            layout->addWidget(new QChartView(&views.window));
            layout->addWidget(new QChartView(&views.window));
            settle();
            took = seconds(start);
        }
        attachment.defaultTransaction().commit();
        return took;
    };
    BenchSupport::runInTurns(state, painel, bare, "dashboard", "bare");
}

// A stop moved down and back up, 100 times, in a list of state.range(0).
void BM_MoveStop(benchmark::State &state)
{
    MemTable lista;
    lista.fieldDefs().add(u"ID"_s, FieldType::Integer);
    lista.fieldDefs().add(u"SEQUENCIAENTREGA"_s, FieldType::Integer);
    lista.createTable();
    lista.open();
    for (int i = 1; i <= state.range(0); ++i) {
        lista.append();
        lista.fieldByName(u"ID").setValue(i);
        lista.fieldByName(u"SEQUENCIAENTREGA").setValue(i);
        lista.post();
    }
    lista.sortOn(u"SEQUENCIAENTREGA"_s);
    lista.locate(u"SEQUENCIAENTREGA", int(state.range(0) / 2));
    for (auto _ : state) {
        for (int i = 0; i < 50; ++i) {
            ComposicaoCargaRegras::TrocarSequencia(lista, u"SEQUENCIAENTREGA"_s, +1);
            ComposicaoCargaRegras::TrocarSequencia(lista, u"SEQUENCIAENTREGA"_s, -1);
        }
    }
    state.SetItemsProcessed(state.iterations() * 100);
}

} // namespace

BENCHMARK(BM_VolumeNegocioContraBareViews)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(BenchSupport::iterations(6));
BENCHMARK(BM_MoveStop)->Arg(20)->Arg(200)->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv)
{
    return BenchSupport::runBenchmarks<QApplication>(
        argc, argv, { .ratios = BenchSupport::pairLines("ratio", "Dashboard / bare views", " (target at most 2)") });
}
