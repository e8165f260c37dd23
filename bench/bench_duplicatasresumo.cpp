// The receivables ageing summary over 50,000 open instalments of one branch
// and region with 6 day intervals: the grouping by due date read through the
// summary's dataset, then the totals and the interval summary, against the
// same grouping query fetched raw through the engine's statement. Both run in
// turns; the ratio is the median of the turns' ratios. Target: at most 1.5.
#include "BenchSupport.h"

#include "client/backoffice/DuplicatasResumoRegras.h"
#include "platform/data/FbStatement.h"
#include "platform/data/FbTransaction.h"
#include "platform/data/Field.h"
#include "platform/data/QueryDataSet.h"
#include "support/SchemaDatabase.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <algorithm>
#include <chrono>

using namespace Qt::StringLiterals;
namespace RegrasResumo = DuplicatasResumoRegras;

namespace {

const QDate HojeResumo(2024, 6, 1);

// 5,000 valid invoices of region 10 with 10 instalments each, due from a
// year before to a year after today, a tenth of them paid.
struct CarteiraDatabase
{
    CarteiraDatabase()
    {
        FbTransaction &t = db->attachment.defaultTransaction();
        t.executeImmediate(
            u"EXECUTE BLOCK AS DECLARE I INTEGER = 1; DECLARE P INTEGER; BEGIN WHILE (I <= 5000) DO BEGIN "
            "INSERT INTO FTNFSAIDA (CODEMP, CODFIL, NOTAFISC, NR_NOTAFISCAL, CODCLI, CODREG, SITUACAO, DTEMISSAO) "
            "VALUES (1, 2, :I, :I, MOD(:I, 300) + 1, 10, 'NORMAL', '2023-06-01'); P = 1; WHILE (P <= 10) DO BEGIN "
            "INSERT INTO FTNFSAIDADUP (CODEMP, CODFIL, DUPLICATA, NOTAFISC, NDIAS, DTVENC, VALOR, TIPOCOB, DTBAIXA) "
            "VALUES (1, 2, :I || '/' || :P, :I, 30 * :P, DATEADD(MOD(:I * 7 + :P * 31, 731) - 365 DAY TO "
            "DATE '2024-06-01'), 100 + MOD(:I, 50), 1, IIF(MOD(:I + :P, 10) = 0, DATE '2024-01-01', NULL)); "
            "P = P + 1; END I = I + 1; END END"_s);
        for (const QString &sql : { u"INSERT INTO INTERVALOS VALUES (1, 30, 'VENCIDOS', 'ATÉ 30 DIAS')"_s,
                                    u"INSERT INTO INTERVALOS VALUES (31, 90, 'VENCIDOS', '31 A 90 DIAS')"_s,
                                    u"INSERT INTO INTERVALOS VALUES (91, 9999, 'VENCIDOS', 'MAIS DE 90 DIAS')"_s,
                                    u"INSERT INTO INTERVALOS VALUES (0, 30, 'A VENCER', 'ATÉ 30 DIAS')"_s,
                                    u"INSERT INTO INTERVALOS VALUES (31, 90, 'A VENCER', '31 A 90 DIAS')"_s,
                                    u"INSERT INTO INTERVALOS VALUES (91, 9999, 'A VENCER', 'MAIS DE 90 DIAS')"_s })
            t.executeImmediate(sql);
        t.commit();
    }

    std::unique_ptr<FbTestDatabase> db = schemaDatabase();
};

CarteiraDatabase &database()
{
    static CarteiraDatabase db;
    return db;
}

void parametros(QueryDataSet &dados)
{
    dados.paramByName(u"PCODEMP").setValue(1);
    dados.paramByName(u"PCODFIL").setValue(2);
    dados.paramByName(u"PCODREG").setValue(10);
    dados.paramByName(u"PHOJE").setValue(HojeResumo);
}

QList<RegrasResumo::Intervalo> intervalos(FbTransaction &t)
{
    QueryDataSet dados;
    dados.setTransaction(&t);
    dados.setSql(u"SELECT INICIAL, FINAL, TIPO, DESCRICAO FROM INTERVALOS"_s);
    dados.open();
    QList<RegrasResumo::Intervalo> lista;
    for (; !dados.eof(); dados.next())
        lista.append({ int(dados.fieldByName(u"INICIAL").asLargeInt()), int(dados.fieldByName(u"FINAL").asLargeInt()),
                       dados.fieldByName(u"TIPO").asString(), dados.fieldByName(u"DESCRICAO").asString() });
    return lista;
}

// The summary as the screen makes it: the groups read through the dataset,
// the totals and the interval rows. Answers the rows of the summary.
qsizetype resumir()
{
    FbTransaction &t = database().db->attachment.defaultTransaction();
    const QList<RegrasResumo::Intervalo> faixas = intervalos(t);
    QueryDataSet dias;
    dias.setTransaction(&t);
    dias.setSql(RegrasResumo::SqlDiasVenc(false));
    parametros(dias);
    dias.open();
    QList<RegrasResumo::GrupoVencimento> grupos;
    for (; !dias.eof(); dias.next())
        grupos.append({ int(dias.fieldByName(u"DIASVENC").asLargeInt()), dias.fieldByName(u"VALOR").asFloat() });
    const RegrasResumo::Totais totais = RegrasResumo::SomarTotais(grupos);
    benchmark::DoNotOptimize(totais);
    return RegrasResumo::ResumoIntervalos(faixas, grupos).size();
}

// The grouping query alone, fetched raw. Answers the groups.
qsizetype agruparBruto()
{
    FbTransaction &t = database().db->attachment.defaultTransaction();
    FbStatement consulta(t, RegrasResumo::SqlDiasVenc(false));
    consulta.setInt64(u"PCODEMP", 1);
    consulta.setInt64(u"PCODFIL", 2);
    consulta.setInt64(u"PCODREG", 10);
    consulta.setDate(u"PHOJE", HojeResumo);
    consulta.open();
    qsizetype grupos = 0;
    while (consulta.fetch())
        ++grupos;
    return grupos;
}

template<class Passo>
double milissegundos(Passo passo)
{
    const auto inicio = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(passo());
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - inicio).count();
}

double mediana(std::vector<double> valores)
{
    std::sort(valores.begin(), valores.end());
    return valores[valores.size() / 2];
}

void BM_ResumoContraAgrupamentoBruto(benchmark::State &state)
{
    database();
    if (resumir() != 6 || agruparBruto() < 700)
        state.SkipWithError("the instalments did not load");
    std::vector<double> resumo, bruto, razoes;
    bool brutoPrimeiro = true;
    for (auto _ : state) {
        double brutoMs = brutoPrimeiro ? milissegundos(agruparBruto) : 0;
        const double resumoMs = milissegundos(resumir);
        if (!brutoPrimeiro)
            brutoMs = milissegundos(agruparBruto);
        brutoPrimeiro = !brutoPrimeiro;
        resumo.push_back(resumoMs);
        bruto.push_back(brutoMs);
        razoes.push_back(resumoMs / brutoMs);
    }
    state.counters["summary_ms"] = mediana(resumo);
    state.counters["raw_ms"] = mediana(bruto);
    state.counters["ratio"] = mediana(razoes);
}

} // namespace

BENCHMARK(BM_ResumoContraAgrupamentoBruto)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(BenchSupport::iterations(20))
    ->UseRealTime();

int main(int argc, char **argv)
{
    return BenchSupport::runBenchmarks<QCoreApplication>(
        argc, argv, { .ratios = { { "ratio", "Ageing summary / raw grouping query", " (target at most 1.5)" } } });
}
