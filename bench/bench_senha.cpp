// The password check against a stored verifier (Argon2id, 19 MiB, 2 passes,
// 1 lane), slow on purpose:
//
// - conferirSenha: one check alone; it should take between 50 and 500 ms;
// - entrar: the login dialog's "Ok" with the right password against the main
//   user's verifier, the dialog shown, until it closes logged in. Beside the
//   time, the longest stretch in which the window's thread did not turn its
//   event loop (ocupada_ms_max, the meter's 5 ms beat included): the check
//   runs off the window's thread, which keeps painting.

#include "BenchSupport.h"

#include "client/shell/Entrada.h"
#include "client/shell/MenuDados.h"
#include "platform/core/PasswordVerifier.h"
#include "platform/data/FbAttachment.h"
#include "qn/appframe/ScreenContext.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

void conferirSenha(benchmark::State &state)
{
    const QString verificador = PasswordVerifier::make(u"senha do usuário"_s);
    for (auto _ : state)
        benchmark::DoNotOptimize(PasswordVerifier::verify(u"senha do usuário"_s, verificador));
}

// A client's folder and database with a region and a main user whose
// password the company server sent as a verifier.
struct Bancada
{
    Bancada()
    {
        qputenv("TAVIMOR_HOME", QFile::encodeName(pasta.path()));
        qputenv("TAVIMOR_PASSWORD_STORE", "file");
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(pasta.filePath(u"config"_s)));
        BenchSupport::createClientDatabase(banco, pasta.filePath(u"TAVIMOR.GDB"_s));
        FbTransaction &transacao = banco.defaultTransaction();
        transacao.executeImmediate(u"INSERT INTO REGIAO (ID_REGIAO, DS_REGIAO, ID_EMPRESA) VALUES (12, 'NORTE', 3)"_s);
        transacao.executeImmediate(
            u"INSERT INTO USUARIO (ID_USUARIO, LOGIN, NOME, SENHA, BO_USUARIO_PRINCIPAL) "
            "VALUES (5, 'REP', 'Representante', '%1', 'S')"_s.arg(PasswordVerifier::make(u"ABC"_s)));
        transacao.commit();
    }

    QTemporaryDir pasta;
    FbAttachment banco;
};

void entrar(benchmark::State &state)
{
    static Bancada bancada;
    std::vector<double> ocupadas;
    for (auto _ : state) {
        state.PauseTiming();
        TMenuDados dados{ TDataContext(bancada.banco) };
        TFEntrada entrada(dados, TScreenContext(bancada.banco));
        entrada.selecionarRegiao(u"12 - NORTE"_s);
        entrada.edSenha->setText(u"ABC"_s);
        entrada.show();
        if (!QTest::qWaitForWindowExposed(&entrada))
            state.SkipWithError("the login was not shown");
        state.ResumeTiming();
        BenchSupport::BusyStretch ocupacao;
        QTest::mouseClick(entrada.btnOk, Qt::LeftButton);
        ocupadas.push_back(ocupacao.longestMs());
        if (entrada.result() != QDialog::Accepted || dados.IdRegiaoLogado() != 12)
            state.SkipWithError("the login refused the password");
    }
    state.counters["ocupada_ms_max"] = *std::max_element(ocupadas.begin(), ocupadas.end());
}

} // namespace

BENCHMARK(conferirSenha)->Unit(benchmark::kMillisecond)->Iterations(BenchSupport::iterations(10));
BENCHMARK(entrar)->Unit(benchmark::kMillisecond)->Iterations(BenchSupport::iterations(10));

int main(int argc, char **argv)
{
    return BenchSupport::runBenchmarks<QApplication>(argc, argv);
}
