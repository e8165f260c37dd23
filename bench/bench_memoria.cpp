// Memory kept by opening and closing screens as a user does: the main form
// built as the program builds it (its locale, fonts and message box set up
// as main does), synchronised with the demo company and logged in (the
// journeys' way), the older table set filled; then ten cycles, each opening
// every screen the ribbon offers (all but the synchronisation and the main
// form's own work) from its entry, letting it draw, and closing its window.
// After each screen and each cycle the heap in use (malloc's own count, what
// the program holds whatever it has given back) and the resident memory,
// every free page of the heap given back, are read; a cycle keeps what each
// grew by, and each screen what the heap grew by from its opening to its
// closing. Target: from the fourth cycle on a cycle keeps at most 50 KB of
// heap (caches that fill in the first cycles have their ceilings in bytes:
// the grids' measurements, Qt's pixmap cache).
#include "BenchSupport.h"

#include "client/shell/Menu.h"
#include "client/shell/MenuRegras.h"
#include "journeys/Journey.h"
#include "platform/core/HeapSettings.h"
#include "qn/utils/ProgramSetup.h"
#include "schema/geracao-anterior/GeracaoAnterior.h"

#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>

#include <iostream>
#include <map>

using namespace Qt::StringLiterals;

namespace {

// Heap in use and resident memory after each cycle, the first pair before
// the first cycle; what each screen kept, cycle by cycle.
struct Medidas
{
    std::vector<double> heapKb, residenteMb;
    std::map<QString, std::vector<double>> telaKb;
    bool ok = false;
};

Medidas &medidas()
{
    static Medidas m;
    return m;
}

double heapKb()
{
    // What closing left for the event loop (deferred deletes) done first.
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
    return double(BenchSupport::heapInUse()) / 1024;
}

void anotar()
{
    medidas().heapKb.push_back(heapKb());
    // Resident with every free page of the heap given back: the program
    // waiting for the user gives back only past a few megabytes free, which
    // would show as kept or returned at random.
    HeapSettings::giveBackNow();
    medidas().residenteMb.push_back(BenchSupport::residentMegabytes());
}

// The time a user gives a screen before closing it: its first paint and
// what its timers start.
void olhar()
{
    QTest::qWait(BenchSupport::size(150, 20));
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
        // A dialog screen is looked at and closed; a screen's own question
        // on its way in or out is answered No (the journey's messages).
        j.whenOthersOpen([](FormDriver &dialogo) {
            olhar();
            dialogo.window().close();
        });
        // The main form's own work: the synchronisation logs off, the
        // support and the version check reach outside.
        const QStringList fora{ u"actSincronismo"_s, u"actSuporte"_s, u"actVerificarAtualizacao"_s };
        QList<MenuRegras::TEntradaMenu> telas;
        for (const MenuRegras::TEntradaMenu &entrada : MenuRegras::Entradas()) {
            const QAction *acao = j.menu().acao(entrada.Acao);
            if (!fora.contains(entrada.Acao) && acao && acao->isEnabled())
                telas << entrada;
        }
        QMdiArea *area = j.menu().mdiArea();
        const int ciclos = BenchSupport::size(10, 2);
        anotar();
        for (int ciclo = 0; ciclo < ciclos; ++ciclo) {
            for (const MenuRegras::TEntradaMenu &tela : std::as_const(telas)) {
                const double antes = heapKb();
                QVERIFY2(j.trigger(tela.Acao), qPrintable(tela.Acao));
                // A tab stays for its close; a dialog came and went in the trigger.
                if (tela.Abertura == MenuRegras::TAbertura::FilhoMdi) {
                    QMdiSubWindow *janela = area->activeSubWindow();
                    QVERIFY2(janela, qPrintable(tela.Acao + u" opened no window"_s));
                    olhar();
                    janela->close();
                    QVERIFY(Journey::waitUntil([area] { return area->subWindowList().isEmpty(); }));
                }
                medidas().telaKb[tela.Acao].push_back(heapKb() - antes);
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
    double maiorDesdeQuarto = 0, residenteDesdeQuarto = 0;
    for (std::size_t ciclo = 1; ciclo < m.heapKb.size(); ++ciclo) {
        const double guardou = m.heapKb[ciclo] - m.heapKb[ciclo - 1];
        if (ciclo >= 4)
            residenteDesdeQuarto = std::max(residenteDesdeQuarto, m.residenteMb[ciclo] - m.residenteMb[ciclo - 1]);
        std::cout << "ciclo " << ciclo << ": heap " << m.heapKb[ciclo] << " KB (" << (guardou >= 0 ? "+" : "")
                  << guardou << "), residente " << m.residenteMb[ciclo] << " MB" << std::endl;
        state.counters["ciclo" + std::to_string(ciclo) + "_kb"] = guardou;
        if (ciclo >= 4)
            maiorDesdeQuarto = std::max(maiorDesdeQuarto, guardou);
    }
    // Each screen: what it kept in each cycle, the first three apart.
    for (const auto &[tela, kb] : m.telaKb) {
        std::cout << qPrintable(tela) << ":";
        for (const double guardou : kb)
            std::cout << ' ' << qRound(guardou);
        std::cout << " KB" << std::endl;
    }
    if (m.heapKb.size() > 4) {
        state.counters["desde_quarto_max_kb"] = maiorDesdeQuarto;
        state.counters["residente_desde_quarto_max_mb"] = residenteDesdeQuarto;
        state.counters["residente_desde_quarto_mb"] = m.residenteMb.back() - m.residenteMb[3];
    }
    state.counters["tres_primeiros_kb"] = m.heapKb[std::min<std::size_t>(3, m.heapKb.size() - 1)] - m.heapKb[0];
    state.counters["residente_mb"] = m.residenteMb.back();
    state.counters["telas"] = double(m.telaKb.size());
}

} // namespace

BENCHMARK(BM_CicloTelas)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

int main(int argc, char **argv)
{
    return BenchSupport::runBenchmarks<QApplication>(
        argc, argv,
        { .ratios
          = { { "desde_quarto_max_kb", "Heap kept by a cycle, fourth on, greatest (KB)", " (target at most 50)" },
              { "tres_primeiros_kb", "Heap kept by the first three cycles (KB)" },
              { "residente_desde_quarto_max_mb", "Resident kept by a cycle, fourth on, greatest (MB)" },
              { "residente_desde_quarto_mb", "Resident kept from the fourth cycle to the last (MB)" } },
          .before = [] { ProgramSetup::Apply(); } });
}

#include "bench_memoria.moc"
