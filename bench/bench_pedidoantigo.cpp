// An older order of 300 lines with 3 colours each: loaded in the older order
// form by its number (the order, its customer, representative, lines with
// their colour text, the first line's colours, the check for lines lacking
// their associated products) and its totals recomputed and posted, against
// the same queries run raw with the same rows read and the same update, in
// turns (target ratio 1.5). The form's paint afterwards is reported
// apart (paint_ms): the raw side draws nothing.
#include "BenchSupport.h"
#include "client/sales/Pedidos.h"
#include "client/sales/PedidosAntigosFixture.h"
#include "client/sales/PedidosVerificarProdutoRegras.h"
#include "platform/data/FbStatement.h"
#include "platform/data/FbTransaction.h"
#include "platform/data/Field.h"
#include "platform/data/QueryDataSet.h"
#include "qn/appframe/QNTransactionControlManager.h"
#include "qn/controls/edits/QNEdit.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <chrono>

using namespace Qt::StringLiterals;

namespace {

using Relogio = std::chrono::steady_clock;

// The fixture's older set and order 700: 300 products, 3 colours a line.
struct BancoAntigo
{
    BancoAntigo()
    {
        semearPedidosAntigos(db);
        db.run(u"INSERT INTO TBCORES (CODEMP, COR, SIGLA) VALUES (1, 4, 'VERMELHO')"_s);
        db.run(u"INSERT INTO TBCORES (CODEMP, COR, SIGLA) VALUES (1, 5, 'BRANCO')"_s);
        db.run(u"INSERT INTO VDPEDIDOS (CODEMP, CODFIL, PEDIDO, TIPO, DTPEDIDO, DTSISTEMA, DTEMISSAO, CODCLI, CODREG, "
               "CODREP, CODTNS, CODCPG, TIPOCOB, ENVIADO, CONFIRMADO, NOME_CONTATO) VALUES (1, 1, 700, 'P', "
               "CURRENT_DATE, CURRENT_DATE, CURRENT_DATE, 100, 7, 9, 5, '30', 1, 'N', 'S', 'JOAO')"_s);
        db.run(u"EXECUTE BLOCK AS DECLARE I INTEGER = 1; DECLARE P VARCHAR(9); BEGIN WHILE (I <= 300) DO BEGIN "
               "P = 'B' || LPAD(I, 8, '0'); "
               "INSERT INTO TBPRODUTOS (CODEMP, CODPRO, DESCRICAO, CODREF, PESOBRUTO, PESOLIQUIDO, CUBICO, VALORIPI) "
               "VALUES (1, :P, 'PRODUTO ' || :I, 1000 + :I, 10, 8, 0.2, 10); "
               "INSERT INTO TBPRODUTOSICMSSUB (CODEMP, PAIS, ESTADO, CODPRO, ALIQUOTA, PERCPREVISTO) "
               "VALUES (1, 'BR', 'SP', :P, 18, 40); "
               "INSERT INTO VDPEDIDOSPRO (CODEMP, CODFIL, PEDIDO, TIPO, CODPRO, QUANT, PVENDA, PRECO_ORIGINAL, "
               "ALIQIPI, BASEIPI, VALORIPI, TOT_PRODUTO, TOT_LIQUIDO) VALUES (1, 1, 700, 'P', :P, 3, 90, 100, 10, "
               "270, 27, 270, 297); "
               "INSERT INTO VDPEDIDOSCOR (CODEMP, CODFIL, PEDIDO, TIPO, CODPRO, COR, COR2, QUANT) "
               "VALUES (1, 1, 700, 'P', :P, 3, 0, 1); "
               "INSERT INTO VDPEDIDOSCOR (CODEMP, CODFIL, PEDIDO, TIPO, CODPRO, COR, COR2, QUANT) "
               "VALUES (1, 1, 700, 'P', :P, 4, 0, 1); "
               "INSERT INTO VDPEDIDOSCOR (CODEMP, CODFIL, PEDIDO, TIPO, CODPRO, COR, COR2, QUANT) "
               "VALUES (1, 1, 700, 'P', :P, 5, 0, 1); "
               "I = I + 1; END END"_s);
        db.attachment.setForcedWrites(true); // as the client's own file
    }

    ScreenTestContext db;
};

BancoAntigo &bancoAntigo()
{
    static BancoAntigo b;
    return b;
}

double medirPedidoAntigo(const std::function<void()> &trabalho)
{
    const Relogio::time_point inicio = Relogio::now();
    trabalho();
    return std::chrono::duration<double>(Relogio::now() - inicio).count();
}

// Every row of a statement read, each value taken.
int lerTudo(FbStatement &consulta)
{
    consulta.open();
    int linhas = 0;
    while (consulta.fetch()) {
        benchmark::DoNotOptimize(consulta.values());
        ++linhas;
    }
    consulta.close();
    return linhas;
}

// The form's statements, run without the form: the same texts and rows.
void carregarBruto(FbTransaction &transacao, TFPedidos &form)
{
    const auto chave = [](FbStatement &s) {
        s.setInt64(u"PCODEMP", 1);
        s.setInt64(u"PCODFIL", 1);
        s.setInt64(u"PPEDIDO", 700);
        s.setString(u"PTIPO", u"P");
    };
    FbStatement pedido(transacao, form.dados().TVDPedidos().sql());
    chave(pedido);
    lerTudo(pedido);
    FbStatement cliente(transacao, form.dados().TTBClientes().sql());
    cliente.setInt64(u"PCODEMP", 1);
    cliente.setInt64(u"PCODCLI", 100);
    lerTudo(cliente);
    FbStatement representante(transacao, form.dados().TTBReprese().sql());
    representante.setInt64(u"PCODEMP", 1);
    representante.setInt64(u"PCODREP", 9);
    lerTudo(representante);
    FbStatement cores(transacao, form.dados().TCoresPedido().sql());
    chave(cores);
    lerTudo(cores);
    FbStatement linhas(transacao, form.dados().TVDPedidosPro().sql());
    chave(linhas);
    lerTudo(linhas);
    FbStatement coresLinha(transacao, form.dados().TVDPedidosCor().sql());
    chave(coresLinha);
    coresLinha.setString(u"PCODPRO", u"B00000001");
    lerTudo(coresLinha);
    FbStatement modalidade(transacao, form.dados().TAliquotaDescICMS().sql());
    modalidade.setInt64(u"PCODEMP", 1);
    modalidade.setInt64(u"PCODFIL", 1);
    modalidade.setInt64(u"PCODTNS", 5);
    lerTudo(modalidade);
    FbStatement totais(transacao, form.dados().TTotais().sql());
    chave(totais);
    totais.setString(u"PPAIS", u"BR");
    totais.setString(u"PESTADO", u"SP");
    lerTudo(totais);
    // The check for lines lacking their associated products, run after the load.
    FbStatement verificacao(transacao, PedidosVerificarProdutoRegras::SqlVerificaProdutos());
    chave(verificacao);
    lerTudo(verificacao);
    // The payment condition of the customer's region, looked up by the totals' post.
    FbStatement condicao(transacao, form.dados().TTBRegioesCondPagCli().sql());
    condicao.setInt64(u"PCODEMP", 1);
    condicao.setValue(u"PCODREG", contextoPedidosAntigos().codReg);
    condicao.setValue(u"PCODCPG", form.dados().TVDPedidos().fieldByName(u"CODCPG").value());
    condicao.setValue(u"PCODCLI", form.dados().TVDPedidos().fieldByName(u"CODCLI").value());
    lerTudo(condicao);
    FbStatement gravar(transacao,
                       u"UPDATE VDPEDIDOS SET BASEIPI = 8100, TOTAL_PRODS = 8100, VDESCONTO = 9000, "
                       "VALORIPI = 8100, VALOR_NOTA = 9000, VALORSUBST = 0 WHERE CODEMP = 1 AND CODFIL = 1 "
                       "AND PEDIDO = 700 AND TIPO = 'P'"_s);
    gravar.execute();
}

// Both in turns within each iteration, so that a busy machine slows both alike.
void BM_PedidoAntigoSobreBruto(benchmark::State &state)
{
    BancoAntigo &b = bancoAntigo();
    static QWidget janela;
    static auto *gerente = new TQNTransactionControlManager(&janela);
    Q_UNUSED(gerente);
    TFPedidos form(b.db.context, contextoPedidosAntigos(), {});
    form.show();
    BenchSupport::settle();
    auto *edPedido = form.findChild<TQNEdit *>(u"edPedido"_s);
    // The raw statements run in the form's transaction, which holds its posted totals.
    FbTransaction &transacao = form.dados().Transacao();

    std::vector<double> pinturas;
    const auto pelaTela = [&] {
        const double tempo = medirPedidoAntigo([&] {
            edPedido->setText(u"700"_s);
            form.edPedidoExit();
            if (form.dados().Linhas().recordCount() != 300)
                state.SkipWithError("the order's lines were not loaded");
            form.dados().CalcularTotais();
        });
        // Shown: the grid's layout and paint, which the raw side has none of.
        pinturas.push_back(medirPedidoAntigo([] { BenchSupport::settle(); }));
        return tempo;
    };
    const auto peloBruto = [&] { return medirPedidoAntigo([&] { carregarBruto(transacao, form); }); };
    BenchSupport::runInTurns(state, pelaTela, peloBruto, "screen", "raw");
    state.counters["paint_ms"] = 1000 * BenchSupport::median(pinturas);
}
BENCHMARK(BM_PedidoAntigoSobreBruto)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(BenchSupport::iterations(30));

} // namespace

int main(int argc, char **argv)
{
    return BenchSupport::runBenchmarks<QApplication>(
        argc, argv,
        { .ratios = BenchSupport::pairLines("ratio", "Older order form / raw statements", " (target at most 1.5)") });
}
