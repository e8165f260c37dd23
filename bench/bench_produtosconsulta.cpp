// The older order's price-table product lookup over 20,000 older products
// (each in the region's table, one in ten also in the customer's own): from
// the lookup asked for (F5) to the first screen of rows in the dialog's grid,
// against the same prepared SELECT run straight through FbStatement, reading
// as many rows. The run ends with the ratio of the two, timed in turns.

#include "BenchSupport.h"

#include "client/sales/PedidosEdicao.h"
#include "client/sales/ProdutosConsulta.h"
#include "client/sales/ProdutosConsultaRegras.h"
#include "client/shell/CriacaoBancoDados.h"
#include "platform/data/FbStatement.h"
#include "platform/data/QueryDataSet.h"
#include "qn/controls/grids/QNcxGridDBTableView.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>

#include <chrono>
#include <iostream>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr int produtos = 20000;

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
            QStringList comandos;
            for (const QString &script : ScriptsBancoDados())
                comandos += SepararComandosSql(script);
            comandos << Carga.arg(produtos);
            BenchSupport::createDatabase(criacao, path, comandos);
        }
        FbConnectionParams params;
        params.database = path;
        attachment.attach(params);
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

Dialogo &dialogo()
{
    static Dialogo d;
    return d;
}

// The same statement, prepared once, run straight.
struct Direto
{
    Direto()
        : transacao(database().attachment)
        , consulta(transacao, ProdutosConsultaRegras::SqlProdutosConsulta())
    {
    }

    int consultar(int linhas)
    {
        consulta.setInt64(u"PCODEMP", 1);
        consulta.setInt64(u"PCODFIL", 1);
        consulta.setInt64(u"PCODREG", 10);
        consulta.setInt64(u"PCODCLI", 5);
        consulta.open();
        int lidas = 0;
        while (lidas < linhas && consulta.fetch()) {
            for (int coluna = 0; coluna < 7; ++coluna)
                benchmark::DoNotOptimize(consulta.value(coluna));
            ++lidas;
        }
        consulta.close();
        return lidas;
    }

    FbTransaction transacao;
    FbStatement consulta;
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

double segundos(const std::function<void()> &trabalho)
{
    const auto inicio = std::chrono::steady_clock::now();
    trabalho();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count();
}

} // namespace

int main(int argc, char **argv)
{
    BenchSupport::prepareProcess();
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    const double preparo = segundos([] {
        database();
        dialogo();
        direto();
    });
    std::cout << "Base de " << produtos << " produtos pronta em " << preparo << " s" << std::endl;
    benchmark::RunSpecifiedBenchmarks();

    // In turns: the dialog's lookup against the raw one, same rows.
    std::vector<double> tela, cru;
    for (int vez = 0; vez < 30; ++vez) {
        tela.push_back(segundos([] { linhasPrimeiraTela = dialogo().consultar(); }));
        cru.push_back(segundos([] { direto().consultar(linhasPrimeiraTela); }));
    }
    const double mTela = BenchSupport::median(tela), mCru = BenchSupport::median(cru);
    std::cout << "Consulta até a primeira tela (" << linhasPrimeiraTela << " linhas): diálogo " << mTela * 1000
              << " ms, FbStatement " << mCru * 1000 << " ms, razão " << mTela / mCru << std::endl;
    benchmark::Shutdown();
    return 0;
}
