// The older order's price-table product lookup over 20,000 older products
// (each in the region's table, one in ten also in the customer's own): from
// the lookup asked for (F5) to the first screen of rows in the dialog's grid,
// against the same prepared SELECT run straight through FbStatement, reading
// as many rows. The run ends with the ratio of the two, timed in turns.

#include "BenchSupport.h"

#include "client/sales/PedidosEdicao.h"
#include "client/sales/ProdutosConsulta.h"
#include "client/sales/ProdutosConsultaRegras.h"
#include "platform/data/QueryDataSet.h"
#include "qn/controls/grids/QNcxGridDBTableView.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

const int produtos = BenchSupport::size(20000, 300);

const QString Carga = uR"(EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN
INSERT INTO TBTABPRECO (CODEMP, CODFIL, CODREG, CODTAB, NOME_TABELA) VALUES (1, 1, 10, 1, 'REGIAO');
INSERT INTO TBTABPRECO (CODEMP, CODFIL, CODREG, CODTAB, NOME_TABELA) VALUES (1, 1, 10, 2, 'CLIENTE');
INSERT INTO TBTABPRECORELACIONAMENTO (CODEMP, CODFIL, CODREG, CODTAB, CODCLI) VALUES (1, 1, 10, 2, 5);
WHILE (I < %1) DO BEGIN
  INSERT INTO TBPRODUTOS (CODEMP, CODPRO, CODREF, DESCRICAO) VALUES (1, LPAD(:I, 9, '0'), :I, 'PRODUTO ' || :I);
  INSERT INTO TBTABPRECPRO (CODEMP, CODFIL, CODREG, CODTAB, CODPRO, SEQUENCIA, DATATAB, PVENDA)
    VALUES (1, 1, 10, 1, LPAD(:I, 9, '0'), 1, '2026-11-01', 100 + MOD(:I, 500));
  IF (MOD(I, 10) = 0) THEN
    INSERT INTO TBTABPRECPRO (CODEMP, CODFIL, CODREG, CODTAB, CODPRO, SEQUENCIA, DATATAB, PVENDA)
      VALUES (1, 1, 10, 2, LPAD(:I, 9, '0'), 1, '2026-11-15', 90 + MOD(:I, 500));
  I = I + 1;
END
END)"_s;

struct BenchDatabase
{
    BenchDatabase()
    {
        const QString path = folder.filePath(u"produtos.fdb"_s);
        {
            FbAttachment criacao;
            BenchSupport::createDatabase(criacao, path, BenchSupport::clientStatements() << Carga.arg(produtos));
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

// The order form as the lookup sees it: branch 1, region 10, customer 5.
class PedidoBench : public IPedidoEdicao
{
public:
    PedidoBench()
        : m_transacao(database().attachment)
    {
        m_contexto.codEmp = 1;
        m_contexto.codFil = 1;
        m_contexto.codReg = 10;
        m_pedido.setTransaction(&m_transacao);
        m_pedido.setSql(u"SELECT 5 AS CODCLI FROM RDB$DATABASE"_s);
        m_pedido.open();
    }
    const TContextoPedidos &Contexto() const override { return m_contexto; }
    FbTransaction &Transacao() override { return m_transacao; }
    void Salvar_Transacao() override { }
    void Voltar_Transacao() override { }
    DataSet &Pedido() override { return m_pedido; }
    DataSet &Linhas() override { return m_pedido; }
    DataSet &Cores() override { return m_pedido; }
    DataSet &Cliente() override { return m_pedido; }
    void CalcularProduto() override { }
    void CalcularTotais() override { }

private:
    TContextoPedidos m_contexto;
    FbTransaction m_transacao;
    QueryDataSet m_pedido;
};

// The dialog shown once; each lookup runs its query again.
struct Dialogo
{
    Dialogo()
        : context(database().attachment)
    {
        consulta = std::make_unique<TFProdutosConsulta>(context, pedido);
        consulta->resize(1000, 600);
        consulta->show();
        BenchSupport::settle();
    }

    // The rows the grid holds once shown.
    int consultar()
    {
        consulta->Abrir();
        BenchSupport::settle();
        return consulta->GProdutos->model()->rowCount();
    }

    PedidoBench pedido;
    TScreenContext context;
    std::unique_ptr<TFProdutosConsulta> consulta;
};

// Closed before the application goes, as the program's dialogs are.
std::unique_ptr<Dialogo> dialogoAberto;

Dialogo &dialogo()
{
    if (!dialogoAberto)
        dialogoAberto = std::make_unique<Dialogo>();
    return *dialogoAberto;
}

// The same statement, prepared once, run straight.
struct Direto
{
    int consultar(int linhas)
    {
        consulta.statement().setInt64(u"PCODEMP", 1);
        consulta.statement().setInt64(u"PCODFIL", 1);
        consulta.statement().setInt64(u"PCODREG", 10);
        consulta.statement().setInt64(u"PCODCLI", 5);
        return consulta.read(linhas, 7);
    }

    BenchSupport::RawQuery consulta{ database().attachment, ProdutosConsultaRegras::SqlProdutosConsulta() };
};

Direto &direto()
{
    static Direto d;
    return d;
}

int linhasPrimeiraTela = 0;

void BM_DialogoConsulta(benchmark::State &state)
{
    for (auto _ : state)
        linhasPrimeiraTela = dialogo().consultar();
    state.counters["linhas"] = linhasPrimeiraTela;
}
BENCHMARK(BM_DialogoConsulta)->Unit(benchmark::kMillisecond);

void BM_FbStatementConsulta(benchmark::State &state)
{
    if (linhasPrimeiraTela == 0)
        linhasPrimeiraTela = dialogo().consultar();
    for (auto _ : state)
        benchmark::DoNotOptimize(direto().consultar(linhasPrimeiraTela));
}
BENCHMARK(BM_FbStatementConsulta)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    const auto preparar = [] {
        BenchSupport::printReady(std::to_string(produtos) + " produtos", [] {
            database();
            dialogo();
            direto();
        });
    };
    // In turns: the dialog's lookup against the raw one, same rows.
    const auto comparar = [] {
        BenchSupport::printFirstScreenRatio(
            "Consulta", 30, [](int) { return dialogo().consultar(); },
            [](int, int linhas) { direto().consultar(linhas); });
    };
    const auto terminar = [&comparar] {
        comparar();
        dialogoAberto.reset();
    };
    return BenchSupport::runBenchmarks<QApplication>(argc, argv, { .before = preparar, .after = terminar });
}
