// Memory kept by opening and closing screens: the main form built as the
// program builds it, synchronised with the demo company and logged in (the
// journeys' way), the older table set filled; then ten cycles, each opening
// "Atendimento", "Tabela de preços", "Contas a receber", "Resumo dos
// pedidos" and "Notas fiscais" from their ribbon entries and closing them.
// After each cycle the heap in use (malloc's own count, what the program
// holds whatever it has given back) and the resident memory are read; a
// cycle keeps what the heap grew by. Target: from the fourth cycle on a cycle
// keeps at most 50 KB (caches that fill in the first cycles have their
// ceilings in bytes: the grids' measurements, Qt's pixmap cache).
#include "BenchSupport.h"

#include "client/shell/Menu.h"
#include "journeys/Journey.h"
#include "tools/geracao-anterior/GeracaoAnterior.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>

#include <iostream>

using namespace Qt::StringLiterals;

namespace {

const QStringList telas{ u"actAtendimento"_s, u"actTabelaPrecos"_s, u"actConsultaDupllicatas"_s, u"actResumoPedidos"_s,
                         u"actNotasFiscais"_s };

// Heap in use and resident memory after each cycle; the first pair before
// the first cycle.
struct Medidas
{
    std::vector<double> heapKb, residenteMb;
    bool ok = false;
};

Medidas &medidas()
{
    static Medidas m;
    return m;
}

void anotar()
{
    // What closing left for the event loop (deferred deletes) done first.
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
    medidas().heapKb.push_back(double(BenchSupport::heapInUse()) / 1024);
    medidas().residenteMb.push_back(BenchSupport::residentMegabytes());
}

// The cycles as a Qt Test run: the journey reports through it.
class CicloTelas : public QObject
{
    Q_OBJECT

private slots:
    void abrirEFecharTelas()
    {
        Journey j;
        QVERIFY(j.firstSynchronisation());
        QVERIFY(GeracaoAnterior::Preencher(j.programFile(u"BANCODADOS/TAVIMOR.GDB"_s), QDate::currentDate()) > 0);
        // A screen's own question on its way in or out is answered No.
        j.whenOthersOpen([](FormDriver &dialogo) { dialogo.window().close(); });
        QMdiArea *area = j.menu().mdiArea();
        const int ciclos = BenchSupport::size(10, 2);
        anotar();
        for (int ciclo = 0; ciclo < ciclos; ++ciclo) {
            for (const QString &acao : telas) {
                QVERIFY2(j.trigger(acao), qPrintable(acao));
                QVERIFY2(area->activeSubWindow(), qPrintable(acao + u" opened no window"_s));
                BenchSupport::settle();
                area->activeSubWindow()->close();
                QVERIFY(Journey::waitUntil([area] { return area->subWindowList().isEmpty(); }));
            }
            anotar();
        }
        medidas().ok = true;
    }
};

void BM_CicloTelas(benchmark::State &state)
{
    for (auto _ : state) {
        CicloTelas teste;
        const char *argumentos[] = { "bench_memoria", "-silent" };
        medidas() = {};
        if (QTest::qExec(&teste, 2, const_cast<char **>(argumentos)) != 0 || !medidas().ok) {
            state.SkipWithError("the cycles did not run");
            return;
        }
    }
    const Medidas &m = medidas();
    double maiorDesdeQuarto = 0;
    for (std::size_t ciclo = 1; ciclo < m.heapKb.size(); ++ciclo) {
        const double guardou = m.heapKb[ciclo] - m.heapKb[ciclo - 1];
        std::cout << "ciclo " << ciclo << ": heap " << m.heapKb[ciclo] << " KB (" << (guardou >= 0 ? "+" : "")
                  << guardou << "), residente " << m.residenteMb[ciclo] << " MB" << std::endl;
        state.counters["ciclo" + std::to_string(ciclo) + "_kb"] = guardou;
        if (ciclo >= 4)
            maiorDesdeQuarto = std::max(maiorDesdeQuarto, guardou);
    }
    if (m.heapKb.size() > 4)
        state.counters["desde_quarto_max_kb"] = maiorDesdeQuarto;
    state.counters["tres_primeiros_kb"] = m.heapKb[std::min<std::size_t>(3, m.heapKb.size() - 1)] - m.heapKb[0];
    state.counters["residente_mb"] = m.residenteMb.back();
}

} // namespace

BENCHMARK(BM_CicloTelas)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

int main(int argc, char **argv)
{
    return BenchSupport::runBenchmarks<QApplication>(
        argc, argv,
        { .ratios
          = { { "desde_quarto_max_kb", "Heap kept by a cycle, fourth on, greatest (KB)", " (target at most 50)" },
              { "tres_primeiros_kb", "Heap kept by the first three cycles (KB)" } } });
}

#include "bench_memoria.moc"
