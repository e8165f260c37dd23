// The customer search over 50,000 customers of the demo company (its seed at
// scale 6,250): from the text typed to the first screen of rows in the
// dialog's grid, against the same prepared SELECT run straight through
// FbStatement, reading as many rows into a plain QTableView, shown. The run
// ends with the ratio of the two, timed in turns.
//
// TAVIMOR_BENCH_BASE names a file to keep the seeded database in: seeded
// there when it does not exist, used as it is when it does (seeding takes
// minutes).

#include "BareViews.h"
#include "BenchSupport.h"

#include "client/backoffice/ClientesConsulta.h"
#include "client/backoffice/ClientesConsultaRegras.h"
#include "platform/data/QueryDataSet.h"
#include "qn/controls/edits/QNEdit.h"
#include "qn/controls/grids/QNcxGridDBTableView.h"
#include "server/EmpresaDemo.h"
#include "server/StandInServer.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QListWidget>
#include <QTableView>
#include <QTemporaryDir>

#include <memory>

using namespace Qt::StringLiterals;
using namespace ClientesConsultaRegras;

namespace {

const int escala = BenchSupport::size(6250, 2); // eight demo customers each
constexpr qint64 regiao = 10;

// Searched in turns, so that no search finds the rows of the one before in
// the dialog: each matches 6,250 customers.
const QStringList textos = { u"ALVORADA"_s, u"PRIMAVERA"_s, u"BOM LAR"_s, u"MADEIRA"_s };

struct BenchDatabase
{
    BenchDatabase()
    {
        const QString guardada = qEnvironmentVariable("TAVIMOR_BENCH_BASE");
        const QString path = guardada.isEmpty() ? folder.filePath(u"clientes.fdb"_s) : guardada;
        if (!QFile::exists(path)) {
            {
                FbAttachment criacao;
                BenchSupport::createDatabase(criacao, path, BenchSupport::clientStatements());
            }
            TStandInServer servidor(path);
            SemearEmpresaDemo(servidor, u"DEMO"_s, u"DEMO"_s, escala);
        }
        BenchSupport::attachDatabase(attachment, path);
    }

    QTemporaryDir folder;
    FbAttachment attachment;
};

BenchDatabase &database()
{
    static BenchDatabase db;
    return db;
}

// The dialog shown once; each search types a text and leaves the edit.
struct Dialogo
{
    Dialogo()
        : context(database().attachment)
    {
        context.setRegiaoLogada([] { return regiao; });
        consulta = std::make_unique<TFClientesConsulta>(context);
        consulta->resize(1200, 600);
        consulta->show();
        BenchSupport::settle();
        consulta->ListaOpcoes->setCurrentRow(int(TOpcao::ContidoRazaoSocial));
    }

    // The rows the grid holds after the search.
    int pesquisar(const QString &texto)
    {
        consulta->edContido->setText(texto);
        emit consulta->edContido->exited();
        BenchSupport::settle();
        return consulta->GConsulta->model()->rowCount();
    }

    TScreenContext context;
    std::unique_ptr<TFClientesConsulta> consulta;
};

// Closed before the application goes, as the program's dialogs are.
std::unique_ptr<Dialogo> dialogoAberto;

Dialogo &dialogo()
{
    if (!dialogoAberto)
        dialogoAberto = std::make_unique<Dialogo>();
    return *dialogoAberto;
}

// The same statement, prepared once, run straight; its rows shown in a plain
// table view.
struct Direto
{
    Direto()
    {
        vista.setModel(&linhas);
        vista.resize(1200, 600);
        vista.show();
        BenchSupport::settle();
    }

    int pesquisar(const QString &texto, int quantas)
    {
        consulta.statement().setInt64(u"PID_REGIAO", regiao);
        consulta.statement().setString(u"TEXTO", u'%' + texto + u'%');
        linhas.read(consulta.statement(), quantas);
        BenchSupport::settle();
        return linhas.rowCount();
    }

    BenchSupport::RawQuery consulta{ database().attachment,
                                     Comando({ TOpcao::ContidoRazaoSocial, u"X"_s }, TFiltro::Todos)->sql };
    BareRowsModel linhas;
    QTableView vista;
};

// Closed with the dialog: its view goes before the application.
std::unique_ptr<Direto> diretoAberto;

Direto &direto()
{
    if (!diretoAberto)
        diretoAberto = std::make_unique<Direto>();
    return *diretoAberto;
}

int linhasPrimeiraTela = 0;

void BM_DialogoPesquisa(benchmark::State &state)
{
    int vez = 0;
    for (auto _ : state)
        linhasPrimeiraTela = dialogo().pesquisar(textos.at(vez++ % textos.size()));
    state.counters["linhas"] = linhasPrimeiraTela;
}
BENCHMARK(BM_DialogoPesquisa)->Unit(benchmark::kMillisecond);

void BM_FbStatementPesquisa(benchmark::State &state)
{
    if (linhasPrimeiraTela == 0)
        linhasPrimeiraTela = dialogo().pesquisar(textos.first());
    int vez = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(direto().pesquisar(textos.at(vez++ % textos.size()), linhasPrimeiraTela));
}
BENCHMARK(BM_FbStatementPesquisa)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    const auto preparar = [] {
        BenchSupport::printReady("50.000 clientes", [] {
            database();
            dialogo();
            direto();
        });
    };
    // In turns: the dialog's search against the raw one, same text, same rows.
    const auto comparar = [] {
        BenchSupport::printFirstScreenRatio(
            "Pesquisa", 40, [](int vez) { return dialogo().pesquisar(textos.at(vez % textos.size())); },
            [](int vez, int linhas) { direto().pesquisar(textos.at(vez % textos.size()), linhas); });
    };
    const auto terminar = [&comparar] {
        comparar();
        dialogoAberto.reset();
        diretoAberto.reset();
    };
    return BenchSupport::runBenchmarks<QApplication>(argc, argv, { .before = preparar, .after = terminar });
}
