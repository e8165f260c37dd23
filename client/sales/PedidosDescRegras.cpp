/*
 * Changes the selling price of chosen order lines, by a percentage within limits or back to the
 * table price. Each line goes through the same steps: locate it by CODPRO, write PVENDA, let
 * CalcularProduto recompute its amounts, then post. CalcularTotais comes last and once, because it
 * sums stored lines. The functions move the current line of the shared dataset and neither commit
 * nor roll back, so undoing is left to the caller's savepoint.
 */
#include "client/sales/PedidosDescRegras.h"

#include "client/sales/DescontoAcrescimoRegras.h"
#include "client/sales/PedidosEdicao.h"
#include "platform/Exception.h"
#include "platform/data/DataSet.h"
#include "platform/data/FbStatement.h"
#include "platform/data/FormatFloat.h"
#include "platform/data/Numeric.h"

using namespace Qt::StringLiterals;

namespace PedidosDescRegras {

namespace {

// A missing line has to stop the run: the steps that follow work on the current line and would
// otherwise reprice whichever one that happens to be.
void irParaLinhaDesc(DataSet &linhas, const QString &codPro)
{
    if (!linhas.locate(u"CODPRO", codPro))
        throw Exception(u"Produto %1 não encontrado no pedido."_s.arg(codPro));
}

// Leaves the line in edit on purpose, since CalcularProduto needs it so; the caller posts it. The
// price is written as a numeric of scale 4.
void gravarPrecoDesc(IPedidoEdicao &pedido, double preco)
{
    DataSet &linhas = pedido.Linhas();
    if (!linhas.isEditing())
        linhas.edit();
    linhas.fieldByName(u"PVENDA").setAsNumeric(Numeric::fromDouble(preco, 4));
}

// The limits of the current line's table (branch, the order's region, the
// line's product and table) and of its product by reference.
struct TLinhaLimitesDesc
{
    TLimitesPedidosDesc limites;
    QString codRef;
    QString descricao;
};

// Works on the current line, so irParaLinhaDesc must come first. Both queries run in the order's
// own transaction.
TLinhaLimitesDesc lerLimitesDesc(IPedidoEdicao &pedido)
{
    const TContextoPedidos &contexto = pedido.Contexto();
    DataSet &linhas = pedido.Linhas();
    const double original = linhas.fieldByName(u"PRECO_ORIGINAL").asFloat();
    double vlAbaixo = 0;
    double vlAcima = 0;
    FbStatement tabela(pedido.Transacao(),
                       u"SELECT FIRST 1 VL_ABAIXO, VL_ACIMA FROM TBTABPRECPRO "
                       "WHERE CODEMP = :CODEMP AND CODFIL = :CODFIL AND CODREG = :CODREG "
                       "AND CODPRO = :CODPRO AND CODTAB = :CODTAB"_s);
    tabela.setInt64(u"CODEMP", contexto.codEmp);
    tabela.setInt64(u"CODFIL", contexto.codFil);
    tabela.setValue(u"CODREG", pedido.Pedido().fieldByName(u"CODREG").value());
    tabela.setString(u"CODPRO", linhas.fieldByName(u"CODPRO").asString());
    tabela.setValue(u"CODTAB", linhas.fieldByName(u"CODTAB").value());
    tabela.open();
    if (tabela.fetch()) {
        // A null limit, like a missing table row, becomes 0, which LimitesPedidosDesc reads as not
        // set and replaces with the product's percentage.
        vlAbaixo = tabela.isNull(0) ? 0 : tabela.getDouble(0);
        vlAcima = tabela.isNull(1) ? 0 : tabela.getDouble(1);
    }
    // The reference and description start from the order line, so a refusal can still name the
    // product when TBPRODUTOS has no row for it.
    TLinhaLimitesDesc linha{ {},
                             linhas.fieldByName(u"CODREF").asString(),
                             linhas.fieldByName(u"DESCRICAO").asString() };
    double pMinimo = 0;
    double pMaximo = 0;
    FbStatement produto(pedido.Transacao(),
                        u"SELECT FIRST 1 CODREF, DESCRICAO, PMINIMO, PMAXIMO FROM TBPRODUTOS "
                        "WHERE CODEMP = :CODEMP AND CODREF = :CODREF"_s);
    produto.setInt64(u"CODEMP", contexto.codEmp);
    produto.setValue(u"CODREF", linhas.fieldByName(u"CODREF").value());
    produto.open();
    if (produto.fetch()) {
        linha.codRef = produto.getString(0);
        linha.descricao = produto.getString(1);
        pMinimo = produto.isNull(2) ? 0 : produto.getDouble(2);
        pMaximo = produto.isNull(3) ? 0 : produto.getDouble(3);
    }
    linha.limites = LimitesPedidosDesc(vlAbaixo, vlAcima, pMinimo, pMaximo, original);
    return linha;
}

} // namespace

// Each side is chosen on its own. With a table price of 200, VL_ABAIXO 0 and PMINIMO 90, the
// minimum is 90 * 200 / 100 = 180; with VL_ACIMA 230 the maximum is 230 whatever PMAXIMO says.
// When both sources of a side are 0 the result is 0, no limit.
TLimitesPedidosDesc LimitesPedidosDesc(double vlAbaixo, double vlAcima, double pMinimo, double pMaximo,
                                       double precoOriginal)
{
    return { vlAbaixo > 0 ? vlAbaixo : pMinimo * precoOriginal / 100,
             vlAcima > 0 ? vlAcima : pMaximo * precoOriginal / 100 };
}

// A price equal to a limit passes: with limits 180 and 230, 179.99 and 230.01 are refused, 180 and
// 230 are not.
std::optional<QString> RecusaPedidosDesc(double novoPreco, const TLimitesPedidosDesc &limites, const QString &codRef,
                                         const QString &descricao)
{
    if (limites.minimo != 0 && novoPreco < limites.minimo)
        return u"Produto %1 %2 Preço mínimo (%3) atingido."_s.arg(codRef, descricao,
                                                                  FormatNumber(u"%10.2n", limites.minimo));
    if (limites.maximo != 0 && novoPreco > limites.maximo)
        return u"Produto %1 %2 Preço máximo (%3) atingido."_s.arg(codRef, descricao,
                                                                  FormatNumber(u"%10.2n", limites.maximo));
    return std::nullopt;
}

// No limits are checked here, so AplicarPercentual can use it to recover from a refusal without
// being refused again.
void VoltarPrecoOriginal(IPedidoEdicao &pedido, const QStringList &codPros)
{
    DataSet &linhas = pedido.Linhas();
    for (const QString &codPro : codPros) {
        irParaLinhaDesc(linhas, codPro);
        gravarPrecoDesc(pedido, linhas.fieldByName(u"PRECO_ORIGINAL").asFloat());
        pedido.CalcularProduto();
        linhas.post();
    }
    // CalcularTotais posts the order, so an empty selection must not reach it.
    if (!codPros.isEmpty())
        pedido.CalcularTotais();
}

// Lines are posted one by one, so a refusal can come after some were changed. With -20 on two
// lines at 100 and a resulting price of 80, a first line with minimum 70 is posted and a second
// with minimum 90 is refused. Both then return to PRECO_ORIGINAL, which need not be the price they
// had before the call.
std::optional<QString> AplicarPercentual(IPedidoEdicao &pedido, const QStringList &codPros, double percentual)
{
    if (percentual == 0 || codPros.isEmpty())
        return std::nullopt;
    DataSet &linhas = pedido.Linhas();
    // A protocol made only of blanks counts as none, so the limits still apply.
    const bool protocolo = !pedido.Pedido().fieldByName(u"NR_PROTOCOLO").asString().trimmed().isEmpty();
    for (const QString &codPro : codPros) {
        irParaLinhaDesc(linhas, codPro);
        // The base is the current PVENDA, not PRECO_ORIGINAL, so a second percentage builds on the
        // first.
        const double novo = DescontoAcrescimoRegras::NovoPreco(percentual, linhas.fieldByName(u"PVENDA").asFloat());
        if (!protocolo) {
            // The check comes before the price is written, so a refused price does not reach the
            // line.
            const TLinhaLimitesDesc linha = lerLimitesDesc(pedido);
            if (auto recusa = RecusaPedidosDesc(novo, linha.limites, linha.codRef, linha.descricao)) {
                // A pending edit on the refused line is dropped before the reset moves through the
                // selection.
                if (linhas.isEditing())
                    linhas.cancel();
                VoltarPrecoOriginal(pedido, codPros);
                return recusa;
            }
        }
        gravarPrecoDesc(pedido, novo);
        pedido.CalcularProduto();
        linhas.post();
    }
    pedido.CalcularTotais();
    return std::nullopt;
}

} // namespace PedidosDescRegras
