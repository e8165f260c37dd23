// Opening one record as the data grows. The demo company is seeded at each
// scale (eight customers a copy) into a database made as the client makes its
// own (its creation scripts, then forced writes on); the first copy's keys
// are the same at every scale, so each screen opens the same record with the
// same rows, among more of them. In turns, each screen as the client opens
// it: a customer in "Clientes" (the register built, the customer loaded,
// shown), a service call in "Atendimento" (the screen built, the list on the
// call, its record page with its orders, requests and attachments shown), an
// order in the order screen's view (as the call screen opens it), and the
// call list's first page after "Selecionar" with the stored standard filter
// "TODOS ATENDIMENTOS", in its stored order (the key descending), the
// customer search as it opens (the route of the day), and the call list
// with "TODOS ATENDIMENTOS FORA DA ROTA" (empty: every demo customer is on
// the route). Each is timed to its
// first paint; per scale it prints the minimum, median and maximum of the
// turns, and at the end each
// screen's growth from the smallest scale to the largest, of the medians and
// of the minimums (target at most 1.5; on a busy machine the minimums are the
// steadier).
//
// Scales: 1, 100 and 1,000 (8 to 8,000 customers); others by hand with
// --escalas=1,100,1000,6250 or TAVIMOR_BENCH_ESCALAS. The quick mode runs
// scales 1 and 2 and judges nothing. TAVIMOR_BENCH_PLANOS=1 prints every
// statement a timed screen prepares that reads a table whole.

#include "BancoDemo.h"
#include "BenchSupport.h"

#include "client/backoffice/ClientesConsulta.h"
#include "client/backoffice/Pessoa.h"
#include "client/backoffice/PessoaDados.h"
#include "client/sales/Atendimento.h"
#include "client/sales/AtendimentoDados.h"
#include "client/sales/AtendimentoPedido.h"
#include "client/sales/AtendimentoPedidoDados.h"
#include "client/sales/AtendimentoRegras.h"
#include "platform/data/FbStatement.h"
#include "platform/data/QueryDataSet.h"
#include "qn/appframe/QNTransactionControlManager.h"
#include "qn/controls/edits/QNComboBox.h"
#include "qn/controls/grids/QNcxGridDBTableView.h"
#include "qn/search/filter/QNDBFilterPanel.h"
#include "qn/search/filter/QNDBSortPanel.h"
#include "qn/search/filter/QNFilterData.h"
#include "schema/CriacaoBanco.h"
#include "server/EmpresaDemo.h"
#include "server/EmpresaDemoAreas.h"
#include "server/StandInServer.h"
#include "support/FbTestDatabase.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTemporaryDir>

#include <array>
#include <iomanip>
#include <iostream>
#include <map>
#include <memory>
#include <set>

using namespace Qt::StringLiterals;

namespace {

using BenchSupport::settle;

// The screens timed, in the order of their columns.
enum Tela { Cliente, Chamado, Pedido, Lista, Consulta, Fora, Telas };
const std::array<const char *, Telas> nomes{ "cliente", "atendimento", "pedido", "lista", "consulta", "fora" };

QList<int> escalas()
{
    return BenchSupport::escalasPedidas(u"1,100,1000"_s);
}

using BenchSupport::carga;

// The demo company at one scale, with the records each screen opens.
struct BancoDemo : BenchSupport::BancoDemo
{
    explicit BancoDemo(int escala)
        : BenchSupport::BancoDemo(escala)
    {
        // The first customer with service calls, its first call and its first order with items.
        FbTransaction leitura(attachment);
        cliente = queryValue(leitura, u"SELECT MIN(ID_PESSOA) FROM ATENDIMENTO"_s).toLongLong();
        const QString doCliente = u" WHERE ID_PESSOA = "_s + QString::number(cliente);
        atendimento = queryValue(leitura, u"SELECT MIN(ID_ATENDIMENTO) FROM ATENDIMENTO"_s + doCliente).toLongLong();
        pedido = queryValue(leitura,
                            u"SELECT MIN(ID_PEDIDO) FROM PEDIDO P"_s + doCliente
                                + u" AND EXISTS (SELECT 1 FROM PEDIDO_ITEM I WHERE I.ID_PEDIDO = P.ID_PEDIDO)"_s)
                     .toLongLong();
        itensPedido
            = queryValue(leitura, u"SELECT COUNT(*) FROM PEDIDO_ITEM WHERE ID_PEDIDO = "_s + QString::number(pedido))
                  .toInt();
        leitura.commit();
    }

    qint64 cliente = 0, atendimento = 0, pedido = 0;
    int itensPedido = 0;
};

// The call list as users get it: the screen stores its standard filters at
// its first activation, and "TODOS ATENDIMENTOS" (with its stored order, the
// key descending) or "TODOS ATENDIMENTOS FORA DA ROTA" is picked from the
// panel's saved filters before each turn, which runs "Selecionar".
struct TelaLista
{
    explicit TelaLista(BancoDemo &banco)
        : tela(banco.contexto, servicos(banco))
    {
        tela.resize(1000, 640);
        tela.show();
        settle();
        tela.FormActivate();
        escolher(u"TODOS ATENDIMENTOS"_s);
        if (!tela.dbSort->Sort().contains(u" DESC"_s))
            qFatal("the stored filter's order is not the key descending");
    }

    void escolher(const QString &filtro)
    {
        QComboBox *salvos = tela.dbFilter->comboListFilters();
        const int indice = salvos ? salvos->findText(filtro) : -1;
        if (indice < 0)
            qFatal("the standard filters were not stored");
        if (salvos->currentIndex() == indice)
            return;
        salvos->setCurrentIndex(indice);
        emit salvos->activated(indice);
        settle();
    }

    TServicosAtendimento servicos(BancoDemo &banco)
    {
        filtros.setObjectName(u"FiltroBancoDados"_s);
        filtros.setSystemOwner(u"TAVIMOR"_s);
        filtros.setUserIsAdmin(true);
        filtros.setUserName(u"DEMO"_s);
        // A transaction of their own, as the main form gives them.
        transacaoFiltros = std::make_unique<FbTransaction>(banco.attachment);
        filtros.setTransaction(transacaoFiltros.get());
        filtros.setOnStartTransaction([this](QObject *, bool &iniciada) {
            transacaoFiltros->start();
            iniciada = true;
        });
        filtros.setOnEndTransaction([this](bool gravar, QObject *) {
            if (gravar)
                transacaoFiltros->commitRetaining();
            else
                transacaoFiltros->rollbackRetaining();
        });
        TServicosAtendimento s;
        s.FiltroBancoDados = &filtros;
        return s;
    }

    std::unique_ptr<FbTransaction> transacaoFiltros;
    TQNFilterDataCDS filtros;
    TFAtendimento tela;
    int linhas = 0; // of the list's first page in its last turn
};

struct Falha
{
    QString texto;
};

void exigir(bool condicao, const QString &texto)
{
    if (!condicao)
        throw Falha{ texto };
}

double abrir(Tela qual, BancoDemo &banco, TAtendimentoDados &chamada, TelaLista &lista)
{
    if (qual == Lista || qual == Fora)
        lista.escolher(qual == Lista ? u"TODOS ATENDIMENTOS"_s : u"TODOS ATENDIMENTOS FORA DA ROTA"_s);
    const BenchSupport::Clock::time_point inicio = BenchSupport::Clock::now();
    double segundos = 0;
    switch (qual) {
    case Cliente: {
        TFPessoa tela(banco.contexto, {});
        tela.resize(1000, 640);
        tela.CarregarCliente(banco.cliente);
        tela.show();
        settle();
        segundos = BenchSupport::seconds(inicio);
        exigir(tela.dados().TEndereco().recordCount() == 2, u"the customer's addresses did not load"_s);
        tela.close();
        break;
    }
    case Chamado: {
        TFAtendimento tela(banco.contexto, {});
        tela.resize(1000, 640);
        tela.show();
        settle();
        // The list on the call (as "POR ATENDIMENTO" gives it), then its
        // record page, as a double click on its row opens it.
        tela.dados().AbrirConsulta(AtendimentoRegras::ComporConsulta(
            AtendimentoRegras::SqlConsulta(), u"ATD.ID_ATENDIMENTO = "_s + QString::number(banco.atendimento), {}));
        tela.pageControl->setCurrentIndex(1);
        settle();
        segundos = BenchSupport::seconds(inicio);
        exigir(tela.dados().idAtendimento() == banco.atendimento && !tela.dados().TConsultaAssistencia().isEmpty(),
               u"the call did not load"_s);
        tela.close();
        break;
    }
    case Pedido: {
        std::unique_ptr<TFAtendimentoPedido> tela(
            TFAtendimentoPedido::AbrirVisualizarPedido(banco.contexto, chamada, banco.pedido));
        tela->resize(1000, 640);
        tela->show();
        settle();
        segundos = BenchSupport::seconds(inicio);
        exigir(tela->dados().TPedidoItem().recordCount() == banco.itensPedido && banco.itensPedido > 0,
               u"the order's items did not load"_s);
        tela->close();
        break;
    }
    case Lista:
        lista.tela.actSelectDataExecute();
        settle();
        segundos = BenchSupport::seconds(inicio);
        exigir(!lista.tela.dados().TAtendimentoConsulta().isEmpty(), u"the call list is empty"_s);
        lista.linhas = lista.tela.GConsulta->model()->rowCount();
        break;
    case Fora: // every demo customer is on the route
        lista.tela.actSelectDataExecute();
        settle();
        segundos = BenchSupport::seconds(inicio);
        exigir(lista.tela.dados().TAtendimentoConsulta().isEmpty(), u"calls out of the route were listed"_s);
        break;
    case Consulta: {
        TFClientesConsulta tela(banco.contexto);
        tela.resize(1200, 600);
        tela.show();
        settle();
        segundos = BenchSupport::seconds(inicio);
        exigir(tela.GConsulta->model()->rowCount() > 0, u"the customer search listed no route"_s);
        tela.close();
        break;
    }
    case Telas:
        break;
    }
    banco.attachment.defaultTransaction().commit();
    return segundos * 1000;
}

// Per scale, each screen's times of the turns (ms).
std::map<int, std::array<std::vector<double>, Telas>> tempos;

// Per scale, each screen's page fetches of the engine in its last turn.
std::map<int, std::array<qint64, Telas>> paginas;

// Statements a timed screen prepared that read a table whole, each once.
std::set<std::string> leiturasInteiras;

void observarPlanos()
{
    if (!qEnvironmentVariableIsSet("TAVIMOR_BENCH_PLANOS"))
        return;
    FbStatement::setPrepareObserver([](const FbStatement &comando) {
        static const QRegularExpression leituraInteira(u"Table \"(\\w+)\"[^\\n]*Full Scan"_s);
        QRegularExpressionMatchIterator leitura = leituraInteira.globalMatch(comando.plan(true));
        while (leitura.hasNext())
            leiturasInteiras.insert(leitura.next().captured(1).toStdString() + " em "
                                    + comando.sql().simplified().toStdString());
    });
}

void imprimirPlanos()
{
    FbStatement::setPrepareObserver({});
    for (const std::string &leitura : leiturasInteiras)
        std::cout << "  lida inteira: " << leitura << "\n";
    leiturasInteiras.clear();
}

void BM_AbrirRegistros(benchmark::State &state)
{
    const int escala = int(state.range(0));
    BancoDemo banco(escala);
    BenchSupport::mainWindow<TQNTransactionControlManager>();
    // The call screen's data module, which the order view is opened over as the call screen opens it.
    TAtendimentoDados chamada(banco.contexto, EmpresaDemo::Empresa);
    TelaLista lista(banco);
    auto &medidos = tempos[escala];
    try {
        // The list out of the route reads every call of the region, which
        // would push the other screens' pages out of the engine's cache: its
        // turns come after theirs.
        const auto medir = [&](Tela tela) {
            const qint64 antes = BenchSupport::paginasLidas(banco.attachment);
            medidos[tela].push_back(abrir(tela, banco, chamada, lista));
            paginas[escala][tela] = BenchSupport::paginasLidas(banco.attachment) - antes;
        };
        for (int tela = 0; tela < Fora; ++tela) // one turn unmeasured: first uses of each screen
            abrir(Tela(tela), banco, chamada, lista);
        observarPlanos();
        int vez = 0;
        for (auto _ : state) {
            for (int passo = 0; passo < Fora; ++passo) // each first in its turn
                medir(Tela((vez + passo) % Fora));
            ++vez;
        }
        abrir(Fora, banco, chamada, lista);
        for (int turno = 0; turno < vez; ++turno)
            medir(Fora);
    } catch (const Falha &falha) {
        state.SkipWithError(qPrintable(falha.texto));
    }
    imprimirPlanos();
    for (int tela = 0; tela < Telas; ++tela) {
        const std::vector<double> &t = medidos[tela];
        if (t.empty())
            continue;
        const std::string nome = nomes[tela];
        state.counters[nome + "_min"] = *std::min_element(t.begin(), t.end());
        state.counters[nome + "_med"] = BenchSupport::median(t);
        state.counters[nome + "_max"] = *std::max_element(t.begin(), t.end());
        state.counters[nome + "_paginas"] = double(paginas[escala][tela]);
    }
    state.counters["clientes"] = 8.0 * escala;
    state.counters["carga"] = carga();
    // The rows of the list's first page: a full batch once the region has that many calls.
    state.counters["lista_linhas"] = lista.linhas;
    lista.tela.dados().TAtendimentoConsulta().close();
    banco.attachment.defaultTransaction().commit();
}

// Each scale's figures, then each screen's growth from the smallest scale
// to the largest.
void imprimirCrescimento()
{
    if (tempos.empty())
        return;
    std::cout << "\nms por tela, mínimo / mediana / máximo dos turnos:\n";
    for (const auto &[escala, medidos] : tempos) {
        std::cout << "escala " << escala << " (" << 8 * escala << " clientes):";
        for (int tela = 0; tela < Telas; ++tela) {
            const std::vector<double> &t = medidos[tela];
            if (t.empty())
                continue;
            std::cout << "  " << nomes[tela] << " " << std::fixed << std::setprecision(1)
                      << *std::min_element(t.begin(), t.end()) << " / " << BenchSupport::median(t) << " / "
                      << *std::max_element(t.begin(), t.end());
        }
        std::cout << "\n";
    }
    const auto &menor = tempos.begin()->second;
    const auto &maior = tempos.rbegin()->second;
    const auto crescimento = [&](const char *qual, auto &&medida) {
        std::cout << "crescimento da escala " << tempos.begin()->first << " à " << tempos.rbegin()->first << " ("
                  << qual << "; meta até 1.5):";
        for (int tela = 0; tela < Telas; ++tela)
            if (!menor[tela].empty() && !maior[tela].empty())
                std::cout << "  " << nomes[tela] << " " << std::setprecision(2)
                          << medida(maior[tela]) / medida(menor[tela]);
        std::cout << "\n";
    };
    crescimento("medianas", [](const std::vector<double> &t) { return BenchSupport::median(t); });
    crescimento("mínimos", [](const std::vector<double> &t) { return *std::min_element(t.begin(), t.end()); });
    std::cout << std::flush;
}

} // namespace

int main(int argc, char **argv)
{
    // --escalas=LIST, read before the benchmark's own arguments.
    std::vector<char *> argumentos
        = BenchSupport::opcoesNoAmbiente(argc, argv, { { "--escalas=", "TAVIMOR_BENCH_ESCALAS" } });
    int restantes = int(argumentos.size());
    auto *bench = benchmark::RegisterBenchmark("BM_AbrirRegistros", BM_AbrirRegistros);
    for (const int escala : escalas())
        bench->Arg(escala);
    bench->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(BenchSupport::iterations(11));
    return BenchSupport::runBenchmarks<QApplication>(restantes, argumentos.data(), { .after = imprimirCrescimento });
}
