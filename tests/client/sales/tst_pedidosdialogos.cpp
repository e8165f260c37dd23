/*
 * Drives the dialogs of an order-entry screen against a database filled by one fixture script, and
 * compares prices, totals, texts and stored rows with hand-computed values. PedidoAntigoTeste
 * plays the order form: it owns the transaction and the datasets, and the dialogs reach the order
 * through its IPedidoEdicao methods. init() builds a fresh database and loads order 900 before
 * each test or data row, so tests share no state. Modal dialogs are answered through callbacks or
 * through timers, and the timers have to be armed before the click that opens the dialog.
 */
#include "support/MessageAnswers.h"
#include "support/ScreenTestContext.h"

#include "client/backoffice/CidadesProcura.h"
#include "client/backoffice/CidadesProcuraRegras.h"
#include "client/sales/CoresConsulta.h"
#include "client/sales/DescontoAcrescimoRegras.h"
#include "client/sales/PedidoRelatorioAntigo.h"
#include "client/sales/PedidosConsulta.h"
#include "client/sales/PedidosDesc.h"
#include "client/sales/PedidosDescPerc.h"
#include "client/sales/PedidosDescRegras.h"
#include "client/sales/PedidosEdicao.h"
#include "client/sales/PedidosLocEntr.h"
#include "client/sales/PedidosVerificarProduto.h"
#include "client/sales/ProdutosConsulta.h"
#include "client/sales/ProdutosFoto.h"

#include "platform/data/FbStatement.h"
#include "platform/data/FbTransaction.h"
#include "platform/data/Numeric.h"
#include "platform/data/QueryDataSet.h"
#include "platform/report/ReportOutput.h"
#include "qn/controls/edits/QNDBEdit.h"
#include "qn/controls/edits/QNDateEdit.h"
#include "qn/controls/edits/QNNumber.h"
#include "qn/controls/grids/QNcxGridDBTableView.h"
#include "qn/utils/QNFunctions.h"

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

// Branch 1 of company 1, region 10, representative 3. Customers 5 and 6 of
// the region; table 1 of the region, table 2 related to customer 5. Order 900
// of customer 5: MESA 2 × 100.00 (floor 85 on table 1), ARMARIO 1 × 99.99
// (ceiling 150 % of the table price), CADEIRA 2 × 50.00; MESA is associated
// with CADEIRA (both 2) and ARMARIO with a product the order lacks. Orders
// 901 (sent), 902 (customer 6) and 903 (another region) for the search.
const QString FixturePedidosAntigos = uR"(EXECUTE BLOCK AS BEGIN
INSERT INTO TBPAISES (PAIS, NOME_PAIS) VALUES ('BR', 'BRASIL');
INSERT INTO TBESTADOS (PAIS, ESTADO, ICMSSAI_CONT) VALUES ('BR', 'SP', 12);
INSERT INTO TBESTADOS (PAIS, ESTADO, ICMSSAI_CONT) VALUES ('BR', 'RJ', 12);
INSERT INTO TBCIDADES (CODCID, CIDADE, ESTADO, PAIS, CEP, FAIXA) VALUES ('3550308', 'SAO PAULO', 'SP', 'BR', '01310', 0);
INSERT INTO TBCIDADES (CODCID, CIDADE, ESTADO, PAIS, CEP, FAIXA) VALUES ('3304557', 'RIO DE JANEIRO', 'RJ', 'BR',
  '20040', 0);
INSERT INTO TBCIDADES (CODCID, CIDADE, ESTADO, PAIS, CEP, FAIXA) VALUES ('3304558', 'RIO FAIXA', 'RJ', 'BR',
  '20050', 1);
INSERT INTO TBCLIENTES (CODEMP, CODCLI, RAZSOC, ENDERECO, NR_ENDERECO, BAIRRO, CEP, CGC, INSCEST, FONE1, CODCID,
  CODCID_1, ENDER_ENT, COMPL_ENT, CEP_ENT, BAIRRO_ENT, CODREG, ROTEIRO)
  VALUES (1, 5, 'LOJA CINCO', 'RUA DAS FLORES', '12', 'CENTRO', '01310100', '12345678000199', 'ISENTO', '1133334444',
  '3550308', '3304557', 'AV RIO BRANCO', 'LOJA 2', '20040002', 'CENTRO RJ', 10, 'R1');
INSERT INTO TBCLIENTES (CODEMP, CODCLI, RAZSOC, CODREG) VALUES (1, 6, 'LOJA SEIS', 10);
INSERT INTO TBREPRESE (CODEMP, CODREP, RAZSOC) VALUES (1, 3, 'REPRESENTANTE TRES');
INSERT INTO TBTIPCOBR (CODEMP, TIPOCOB, DESCRICAO) VALUES (1, 2, 'BOLETO');
INSERT INTO TBCONDPAG (CODEMP, CODCPG, SIGLA, TP_CONDICAO) VALUES (1, '30', '30 DIAS', 'P');
INSERT INTO TBPRODUTOS (CODEMP, CODPRO, CODREF, DESCRICAO, VALORIPI, PMINIMO, PMAXIMO)
  VALUES (1, '001000001', 100, 'MESA', 10, 50, 200);
INSERT INTO TBPRODUTOS (CODEMP, CODPRO, CODREF, DESCRICAO, VALORIPI, PMINIMO, PMAXIMO)
  VALUES (1, '002000001', 200, 'ARMARIO', 0, 0, 150);
INSERT INTO TBPRODUTOS (CODEMP, CODPRO, CODREF, DESCRICAO, VALORIPI, PMINIMO, PMAXIMO)
  VALUES (1, '003000001', 300, 'CADEIRA', 0, 0, 0);
INSERT INTO TBPRODUTOS (CODEMP, CODPRO, CODREF, DESCRICAO) VALUES (1, '009000001', 900, 'PUXADOR');
INSERT INTO TBCORES (CODEMP, COR, SIGLA, DESCRICAO, FLINHA, FESTOQUE) VALUES (1, 1, 'NOG', 'NOGUEIRA', 'N', 'N');
INSERT INTO TBCORES (CODEMP, COR, SIGLA, DESCRICAO, FLINHA, FESTOQUE) VALUES (1, 2, 'BRA', 'BRANCO', 'S', 'N');
INSERT INTO TBPRODUTOSCOR (CODEMP, CODPRO, COR) VALUES (1, '001000001', 2);
INSERT INTO TBPRODUTOSCOR (CODEMP, CODPRO, COR) VALUES (1, '001000001', 1);
INSERT INTO TBPRODUTOSASSOCIADOS (CODEMP, CODPRO, CODPRO_ASSOCIADO) VALUES (1, '001000001', '003000001');
INSERT INTO TBPRODUTOSASSOCIADOS (CODEMP, CODPRO, CODPRO_ASSOCIADO) VALUES (1, '002000001', '009000001');
INSERT INTO TBTABPRECO (CODEMP, CODFIL, CODREG, CODTAB, NOME_TABELA) VALUES (1, 1, 10, 1, 'TABELA REGIAO');
INSERT INTO TBTABPRECO (CODEMP, CODFIL, CODREG, CODTAB, NOME_TABELA) VALUES (1, 1, 10, 2, 'TABELA CLIENTE');
INSERT INTO TBTABPRECORELACIONAMENTO (CODEMP, CODFIL, CODREG, CODTAB, CODCLI) VALUES (1, 1, 10, 2, 5);
INSERT INTO TBTABPRECPRO (CODEMP, CODFIL, CODREG, CODTAB, CODPRO, SEQUENCIA, DATATAB, PVENDA, VL_ABAIXO, VL_ACIMA)
  VALUES (1, 1, 10, 1, '001000001', 1, '2026-11-01', 100, 85, 0);
INSERT INTO TBTABPRECPRO (CODEMP, CODFIL, CODREG, CODTAB, CODPRO, SEQUENCIA, DATATAB, PVENDA, VL_ABAIXO, VL_ACIMA)
  VALUES (1, 1, 10, 1, '002000001', 1, '2026-11-01', 99.99, 0, 0);
INSERT INTO TBTABPRECPRO (CODEMP, CODFIL, CODREG, CODTAB, CODPRO, SEQUENCIA, DATATAB, PVENDA, VL_ABAIXO, VL_ACIMA)
  VALUES (1, 1, 10, 1, '003000001', 1, '2026-11-01', 50, 0, 0);
INSERT INTO TBTABPRECPRO (CODEMP, CODFIL, CODREG, CODTAB, CODPRO, SEQUENCIA, DATATAB, PVENDA, VL_ABAIXO, VL_ACIMA)
  VALUES (1, 1, 10, 2, '001000001', 1, '2026-11-15', 95, 0, 0);
INSERT INTO VDPEDIDOS (CODEMP, CODFIL, PEDIDO, TIPO, DTPEDIDO, DTSISTEMA, DTEMISSAO, SITUACAO, CODCLI, CODREG, CODREP,
  CODTNS, CODCPG, TIPOCOB, ENVIADO, CODCID, ENDER_ENT, BAIRRO_ENT, TOTAL_PRODS, VALORIPI, VALOR_NOTA, OBSERV1)
  VALUES (1, 1, 900, 'P', '2026-12-01 10:00', '2026-12-01', '2026-12-01', 'BLOQUEADO', 5, 10, 3, 510, '30', 2, 'N',
  '3550308', 'RUA DA ENTREGA 1', 'JARDINS', 399.99, 20, 419.99, 'ENTREGAR PELA MANHA');
INSERT INTO VDPEDIDOS (CODEMP, CODFIL, PEDIDO, TIPO, DTPEDIDO, CODCLI, CODREG, ENVIADO)
  VALUES (1, 1, 901, 'P', '2026-11-10 09:00', 5, 10, 'S');
INSERT INTO VDPEDIDOS (CODEMP, CODFIL, PEDIDO, TIPO, DTPEDIDO, CODCLI, CODREG, ENVIADO)
  VALUES (1, 1, 902, 'P', '2026-12-05 15:00', 6, 10, 'N');
INSERT INTO VDPEDIDOS (CODEMP, CODFIL, PEDIDO, TIPO, DTPEDIDO, CODCLI, CODREG, ENVIADO)
  VALUES (1, 1, 903, 'P', '2026-12-02 15:00', 5, 11, 'N');
INSERT INTO VDPEDIDOSPRO (CODEMP, CODFIL, PEDIDO, TIPO, CODPRO, QUANT, UNIDADE, PVENDA, PRECO_ORIGINAL, ALIQIPI,
  BASEIPI, VALORIPI, TOT_PRODUTO, TOT_LIQUIDO, CODTAB)
  VALUES (1, 1, 900, 'P', '001000001', 2, 'PC', 100, 100, 10, 200, 20, 200, 220, 1);
INSERT INTO VDPEDIDOSPRO (CODEMP, CODFIL, PEDIDO, TIPO, CODPRO, QUANT, UNIDADE, PVENDA, PRECO_ORIGINAL, ALIQIPI,
  BASEIPI, VALORIPI, TOT_PRODUTO, TOT_LIQUIDO, CODTAB)
  VALUES (1, 1, 900, 'P', '002000001', 1, 'PC', 99.99, 99.99, 0, 0, 0, 99.99, 99.99, 1);
INSERT INTO VDPEDIDOSPRO (CODEMP, CODFIL, PEDIDO, TIPO, CODPRO, QUANT, UNIDADE, PVENDA, PRECO_ORIGINAL, ALIQIPI,
  BASEIPI, VALORIPI, TOT_PRODUTO, TOT_LIQUIDO, CODTAB)
  VALUES (1, 1, 900, 'P', '003000001', 2, 'PC', 50, 50, 0, 0, 0, 100, 100, 1);
INSERT INTO VDPEDIDOSCOR (CODEMP, CODFIL, PEDIDO, TIPO, CODPRO, COR, MOTIVO, QUANT, COR2)
  VALUES (1, 1, 900, 'P', '001000001', 1, 'VENDA', 2, 0);
END)"_s;

// The key predicate is shared so that the parameter names stay the same wherever it is used. The
// colours and the totals take it as it stands; the lines query splits it at " AND " to put the
// alias L in front of each column. Keep that exact separator when changing it.
const QString ChaveLinha = u"CODEMP = :PCODEMP AND CODFIL = :PCODFIL AND PEDIDO = :PPEDIDO AND TIPO = :PTIPO"_s;

// The older order form's datasets as the form builds them, over the order
// 900 loaded in a transaction of their own, with the line amounts and the
// order totals (products and IPI) the form computes.
class PedidoAntigoTeste : public IPedidoEdicao
{
public:
    // Prepares the statements without opening them; carregar() has to run before any field is
    // read.
    explicit PedidoAntigoTeste(ScreenTestContext &db)
        : m_transacao(db.attachment)
    {
        // These values have to match the fixture: region 10 is the region of order 900 and of both
        // price tables, and 3 is the representative whose name the printout must show.
        m_contexto.codEmp = 1;
        m_contexto.codFil = 1;
        m_contexto.razSocFilial = u"MOVEIS TAVIMOR LTDA"_s;
        m_contexto.siglaFilial = u"MTV"_s;
        m_contexto.codReg = 10;
        m_contexto.ultimoCodRep = 3;
        // The update table and key fields tell a dataset which row a post writes back to. The
        // customer gets neither, because nothing in this class changes it.
        const auto preparar
            = [this](QueryDataSet &dados, const QString &sql, const QString &tabela, const QString &chave) {
                  dados.setTransaction(&m_transacao);
                  dados.setSql(sql);
                  dados.setUpdateTable(tabela);
                  dados.setKeyFields(chave);
              };
        // LEFT JOINs keep the order's row when the city, charge type or payment condition is
        // missing. impressao() sets CODCID to NULL and still needs the header to load.
        preparar(m_pedido,
                 u"SELECT P.*, C.CIDADE AS CIDADE_LOCENTR, C.ESTADO AS UF_LOCENTR, T.DESCRICAO AS TIPOCOBRANCA, "
                 "G.SIGLA AS CONDPAGAMENTO FROM VDPEDIDOS P LEFT JOIN TBCIDADES C ON C.CODCID = P.CODCID "
                 "LEFT JOIN TBTIPCOBR T ON T.CODEMP = P.CODEMP AND T.TIPOCOB = P.TIPOCOB "
                 "LEFT JOIN TBCONDPAG G ON G.CODEMP = P.CODEMP AND G.CODCPG = P.CODCPG "
                 "WHERE P.CODEMP = :PCODEMP AND P.CODFIL = :PCODFIL AND P.PEDIDO = :PPEDIDO AND P.TIPO = :PTIPO"_s,
                 u"VDPEDIDOS"_s, u"CODEMP;CODFIL;PEDIDO;TIPO"_s);
        // NDESCONTO is the difference from the original price in percent: 90 over 100 gives 90 /
        // 100 * 100 - 100 = -10. The CASE yields NULL when either price is zero, which also avoids
        // a division by zero. CORES joins quantity and colour code into one text, "2-NOG" for
        // MESA. The key columns need the prefix L because TBPRODUTOS has a CODEMP and a CODPRO
        // too.
        preparar(m_linhas,
                 u"SELECT L.*, PR.CODREF, PR.DESCRICAO, CASE WHEN L.PVENDA > 0 AND L.PRECO_ORIGINAL > 0 THEN "
                 "CAST(L.PVENDA / L.PRECO_ORIGINAL * 100 - 100 AS NUMERIC(15, 2)) END AS NDESCONTO, "
                 "(SELECT LIST(CAST(C.QUANT AS INTEGER) || '-' || K.SIGLA, ' ') FROM VDPEDIDOSCOR C "
                 "JOIN TBCORES K ON K.CODEMP = C.CODEMP AND K.COR = C.COR WHERE C.CODEMP = L.CODEMP "
                 "AND C.CODFIL = L.CODFIL AND C.PEDIDO = L.PEDIDO AND C.TIPO = L.TIPO AND C.CODPRO = L.CODPRO) "
                 "AS CORES FROM VDPEDIDOSPRO L LEFT JOIN TBPRODUTOS PR ON PR.CODEMP = L.CODEMP "
                 "AND PR.CODPRO = L.CODPRO WHERE L."_s
                     + ChaveLinha.split(u" AND "_s).join(u" AND L."_s) + u" ORDER BY PR.CODREF"_s,
                 u"VDPEDIDOSPRO"_s, u"CODEMP;CODFIL;PEDIDO;TIPO;CODPRO"_s);
        // The key includes COR and COR2, as one product may have several colour rows in the same
        // order.
        preparar(m_cores, u"SELECT * FROM VDPEDIDOSCOR WHERE "_s + ChaveLinha + u" ORDER BY CODPRO, COR"_s,
                 u"VDPEDIDOSCOR"_s, u"CODEMP;CODFIL;PEDIDO;TIPO;CODPRO;COR;COR2"_s);
        preparar(m_cliente,
                 u"SELECT C.*, CI.CIDADE, CI.ESTADO FROM TBCLIENTES C LEFT JOIN TBCIDADES CI ON "
                 "CI.CODCID = C.CODCID WHERE C.CODEMP = :PCODEMP AND C.CODCLI = :PCODCLI"_s,
                 QString(), QString());
    }

    // Loads an order, replacing whatever was open. The header is opened before the customer, whose
    // parameter is the header's CODCLI. A number without a row, such as the 999 in impressao(),
    // leaves the header empty.
    void carregar(qint64 numero)
    {
        for (QueryDataSet *dados : { &m_pedido, &m_linhas, &m_cores }) {
            // Closing first makes the query run again with the new parameters. Tests that change
            // rows through m_db->run() depend on this to see the change in the datasets.
            dados->close();
            dados->paramByName(u"PCODEMP").setValue(1);
            dados->paramByName(u"PCODFIL").setValue(1);
            dados->paramByName(u"PPEDIDO").setValue(numero);
            dados->paramByName(u"PTIPO").setValue(u"P"_s);
            dados->open();
        }
        m_cliente.close();
        m_cliente.paramByName(u"PCODEMP").setValue(1);
        m_cliente.paramByName(u"PCODCLI").setValue(m_pedido.fieldByName(u"CODCLI").value());
        m_cliente.open();
    }

    // An amount of the order's lines (or of the order) in the form's transaction.
    double valor(const QString &sql)
    {
        // Reading through the order's own transaction shows what the dialogs posted but did not
        // commit. A query without a row gives -1, a value no price or total of the fixture has, so
        // the comparison fails visibly.
        FbStatement consulta(m_transacao, sql);
        consulta.open();
        return consulta.fetch() ? consulta.getDouble(0) : -1;
    }
    double preco(const QString &codPro)
    {
        // Tied to order 900, so it tells nothing about another order passed to carregar().
        return valor(u"SELECT PVENDA FROM VDPEDIDOSPRO WHERE PEDIDO = 900 AND CODPRO = '%1'"_s.arg(codPro));
    }

    const TContextoPedidos &Contexto() const override { return m_contexto; }
    FbTransaction &Transacao() override { return m_transacao; }
    // One fixed name serves as the mark. Firebird drops an earlier savepoint of the same name
    // within a transaction, so a second call moves the mark and the older state can no longer be
    // reached.
    void Salvar_Transacao() override { m_transacao.executeImmediate(u"SAVEPOINT PONTO1"_s); }
    // Undoes the database work since the mark but does not touch the rows the datasets hold. Those
    // need a refresh of their own, which is why cancelaRestaura() checks both sides.
    void Voltar_Transacao() override { m_transacao.executeImmediate(u"ROLLBACK TO PONTO1"_s); }
    DataSet &Pedido() override { return m_pedido; }
    DataSet &Linhas() override { return m_linhas; }
    DataSet &Cores() override { return m_cores; }
    DataSet &Cliente() override { return m_cliente; }

    // Recomputes the amounts of the current line from QUANT, PVENDA and ALIQIPI. It neither starts
    // an edit nor posts, so both are left to the caller. MESA at 90.00: 2 × 90 = 180.00, IPI of 10
    // % = 18.00, net 198.00.
    void CalcularProduto() override
    {
        using QNFunctions::ArredondaValor;
        const auto f = [this](QStringView campo) -> Field & { return m_linhas.fieldByName(campo); };
        const double total = ArredondaValor((long double)f(u"QUANT").asFloat() * f(u"PVENDA").asFloat(), 2);
        const double aliquota = f(u"ALIQIPI").asFloat();
        // Without an IPI rate the base keeps its stored value, 0 for ARMARIO and CADEIRA.
        if (aliquota > 0)
            f(u"BASEIPI").setAsNumeric(Numeric::fromDouble(total, 2));
        // The tax is taken from the rounded total and rounded again, so TOT_LIQUIDO is the sum of
        // the two amounts shown on the line.
        const double ipi = ArredondaValor((long double)total * aliquota / 100, 2);
        f(u"TOT_PRODUTO").setAsNumeric(Numeric::fromDouble(total, 2));
        f(u"VALORIPI").setAsNumeric(Numeric::fromDouble(ipi, 2));
        f(u"TOT_LIQUIDO").setAsNumeric(Numeric::fromDouble(total + ipi, 2));
        ++calculados;
    }
    void CalcularTotais() override
    {
        // The sums come from the stored rows, not from the dataset, so changed lines must be
        // posted before this is called; a line still in edit would count with its old amounts.
        FbStatement soma(m_transacao,
                         u"SELECT SUM(TOT_PRODUTO), SUM(VALORIPI) FROM VDPEDIDOSPRO WHERE "_s + ChaveLinha);
        soma.setInt64(u"PCODEMP", 1);
        soma.setInt64(u"PCODFIL", 1);
        soma.setValue(u"PPEDIDO", m_pedido.fieldByName(u"PEDIDO").value());
        soma.setString(u"PTIPO", u"P");
        soma.open();
        // The result is not tested because an aggregate without GROUP BY returns one row even when
        // no line matches.
        soma.fetch();
        const Numeric produtos = soma.getNumeric(0);
        const Numeric ipi = soma.getNumeric(1);
        // Writes the sums to the header and posts it. With MESA at 90.00 the products are 180.00 +
        // 99.99 + 100.00 = 379.99, the IPI is 18.00 and VALOR_NOTA becomes 397.99.
        m_pedido.edit();
        m_pedido.fieldByName(u"TOTAL_PRODS").setAsNumeric(produtos);
        m_pedido.fieldByName(u"VALORIPI").setAsNumeric(ipi);
        m_pedido.fieldByName(u"VALOR_NOTA").setAsNumeric(Numeric::fromDouble(produtos.toDouble() + ipi.toDouble(), 2));
        m_pedido.post();
        ++totais;
    }

    int calculados = 0;
    // Counts the recalculations so that a test can prove one was skipped (descontoSemEfeito
    // expects 0) or ran once for several lines (voltarPrecoTabela expects 1).
    int totais = 0;

private:
    TContextoPedidos m_contexto;
    // Declared before the datasets on purpose: members are destroyed in reverse order, so the
    // datasets, which hold a pointer to this transaction, go first.
    FbTransaction m_transacao;
    QueryDataSet m_pedido;
    QueryDataSet m_linhas;
    QueryDataSet m_cores;
    QueryDataSet m_cliente;
};

// Runs `passo` on the modal dialog of that objectName once it opens.
void quandoAbrir(const QString &nome, std::function<void(QDialog &)> passo)
{
    // Call this before the click that opens the dialog, because that click does not return until
    // the dialog closes. The timer then fires inside the dialog's own event loop. It lives on the
    // heap under qApp since it has to outlast this function, and it keeps polling every 5 ms until
    // a modal dialog with the right name is active.
    auto *espera = new QTimer(qApp);
    espera->setInterval(5);
    QObject::connect(espera, &QTimer::timeout, [espera, nome, passo = std::move(passo)] {
        auto *dialogo = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!dialogo || dialogo->objectName() != nome)
            return;
        // Stopped before the step runs, so that an event loop started by the step cannot trigger
        // it a second time. deleteLater() is needed because this code runs inside the timer's own
        // signal, and deleting the timer at once would destroy the closure in use.
        espera->stop();
        espera->deleteLater();
        passo(*dialogo);
    });
    espera->start();
}

// Ticks the lines of these products in the discount dialog's grid.
void marcar(TFPedidosDesc &dialogo, DataSet &linhas, const QStringList &codPros)
{
    // Selection works on the current record, so the dataset is moved to the line first; the cursor
    // ends on the last product ticked. A failing QVERIFY leaves only this helper: the test is
    // marked as failed, but its caller goes on.
    for (const QString &codPro : codPros) {
        QVERIFY(linhas.locate(u"CODPRO", codPro));
        dialogo.GProdutosView->SelectCurrentRecord();
    }
}

// Needs the pdftotext program on the search path. "-layout" keeps the columns apart and "-" sends
// the text to standard output. If the program cannot run, the result is empty and the text checks
// of the caller fail.
QString textoPdf(const QString &arquivo)
{
    QProcess pdftotext;
    pdftotext.start(u"pdftotext"_s, { u"-layout"_s, arquivo, u"-"_s });
    pdftotext.waitForFinished();
    return QString::fromUtf8(pdftotext.readAllStandardOutput());
}

// Product codes of the fixture. The messages and lists show the reference instead: 100 for MESA,
// 200 for ARMARIO and 300 for CADEIRA.
const QString Mesa = u"001000001"_s;
const QString Armario = u"002000001"_s;
const QString Cadeira = u"003000001"_s;

} // namespace

// The older order's dialogs over datasets built as its form builds them:
// the discount over selected lines and its limits, the missing associated
// products, the delivery place, the product and colour lookups, the search
// page and the printout.
class tst_PedidosDialogos : public QObject
{
    Q_OBJECT

    std::unique_ptr<ScreenTestContext> m_db;
    // Holds a transaction opened on the attachment inside m_db, so it must never outlive it.
    std::unique_ptr<PedidoAntigoTeste> m_pedido;

private slots:
    // Qt Test calls this before every test function and again for each data row, so a price
    // changed by one row is back at its fixture value in the next.
    void init()
    {
        m_db = std::make_unique<ScreenTestContext>();
        m_db->run(FixturePedidosAntigos);
        m_pedido = std::make_unique<PedidoAntigoTeste>(*m_db);
        m_pedido->carregar(900);
    }
    // The order is released first, because its transaction belongs to the attachment that m_db
    // closes.
    void cleanup()
    {
        m_pedido.reset();
        m_db.reset();
    }

    void precoELimites_data();
    void precoELimites();
    void desconto_data();
    void desconto();
    void descontoSemEfeito();
    void percentualGrandeRecusado();
    void cancelaRestaura();
    void voltarPrecoTabela();
    void verificarProduto();
    void localEntrega();
    void produtosConsulta_data();
    void produtosConsulta();
    void coresEFoto();
    void pedidosConsulta_data();
    void pedidosConsulta();
    void impressao();
};

// The new price and the limit refusal of the discount dialog.
void tst_PedidosDialogos::precoELimites_data()
{
    QTest::addColumn<double>("percentual");
    QTest::addColumn<double>("preco");
    QTest::addColumn<double>("esperado");
    QTest::addColumn<QList<double>>("limites"); // VL_ABAIXO, VL_ACIMA, PMINIMO, PMAXIMO, PRECO_ORIGINAL
    QTest::addColumn<QString>("recusa");

    // A zero stands for "no limit" in the first four places; the fifth is the original price, the
    // base of the percentage limits.
    const QList<double> semLimites{ 0, 0, 0, 0, 100 };
    QTest::newRow("desconto de 10 sobre 100,00") << -10.0 << 100.0 << 90.0 << semLimites << QString();
    QTest::newRow("acréscimo de 10 sobre 99,99 (9,999 vira 10,00)")
        << 10.0 << 99.99 << 109.99 << semLimites << QString();
    // Both lower limits are set here: the amount 85 and 50 % of 100.00 = 50.00. The message has to
    // name 85,00, so the table's amount takes precedence over the product's percentage.
    QTest::newRow("abaixo do mínimo da tabela") << -20.0 << 100.0 << 80.0 << QList<double>{ 85, 0, 50, 0, 100 }
                                                << u"Produto 100 MESA Preço mínimo (     85,00) atingido."_s;
    // With no amount in the table the percentage decides: 50 % of 100.00 is 50.00, and 40.00 lies
    // below it.
    QTest::newRow("mínimo pelo percentual do produto") << -60.0 << 100.0 << 40.0 << QList<double>{ 0, 0, 50, 0, 100 }
                                                       << u"Produto 100 MESA Preço mínimo (     50,00) atingido."_s;
    // 60 % of 99.99 is 59.994, rounded to 59.99, which gives 159.98. The ceiling is 150 % of 99.99
    // = 149.985, reported as 149,99.
    QTest::newRow("acima do máximo pelo percentual") << 60.0 << 99.99 << 159.98 << QList<double>{ 0, 0, 0, 150, 99.99 }
                                                     << u"Produto 100 MESA Preço máximo (    149,99) atingido."_s;
    // The limits are inclusive: 85.00 equals the minimum and is accepted, and 120 is not reached.
    QTest::newRow("no mínimo exato passa")
        << -15.0 << 100.0 << 85.0 << QList<double>{ 85, 120, 0, 0, 100 } << QString();
}

void tst_PedidosDialogos::precoELimites()
{
    QFETCH(double, percentual);
    QFETCH(double, preco);
    QFETCH(double, esperado);
    QFETCH(QList<double>, limites);
    QFETCH(QString, recusa);
    const double novo = DescontoAcrescimoRegras::NovoPreco(percentual, preco);
    QCOMPARE(novo, esperado);
    // The order of the five values is the one noted at the "limites" column; swapping two of them
    // would still compile.
    const auto faixa
        = PedidosDescRegras::LimitesPedidosDesc(limites[0], limites[1], limites[2], limites[3], limites[4]);
    // No refusal comes back as an empty optional, which is turned into the empty text the table
    // uses for "accepted".
    QCOMPARE(PedidosDescRegras::RecusaPedidosDesc(novo, faixa, u"100"_s, u"MESA"_s).value_or(QString()), recusa);
}

// The percentage over the ticked lines, through the dialog: the prices, the
// refusal naming the line and leaving every ticked line at its table price,
// the totals, and the protocol that lets any price pass.
void tst_PedidosDialogos::desconto_data()
{
    QTest::addColumn<double>("percentual");
    QTest::addColumn<QStringList>("marcados");
    QTest::addColumn<QString>("protocolo");
    QTest::addColumn<QList<double>>("precos"); // MESA, ARMARIO, CADEIRA
    QTest::addColumn<QString>("mensagem");

    QTest::newRow("desconto em MESA") << -10.0 << QStringList{ Mesa } << QString() << QList<double>{ 90, 99.99, 50 }
                                      << QString();
    // 10 % of 99.99 is 9.999, rounded to 10.00, so ARMARIO goes to 109.99, still under its ceiling
    // of 149.99. CADEIRA has no limits and goes from 50 to 55.
    QTest::newRow("acréscimo em ARMARIO e CADEIRA")
        << 10.0 << QStringList{ Armario, Cadeira } << QString() << QList<double>{ 100, 109.99, 55 } << QString();
    // CADEIRA is ticked along with MESA and would be allowed at 40 on its own. MESA would fall to
    // 80, below 85, and that one refusal has to undo both lines.
    QTest::newRow("MESA abaixo do mínimo: tudo volta")
        << -20.0 << QStringList{ Cadeira, Mesa } << QString() << QList<double>{ 100, 99.99, 50 }
        << u"Produto 100 MESA Preço mínimo (     85,00) atingido."_s;
    // Same lines and percentage as the row before, so the protocol is the sole difference: MESA
    // may go to 80 and CADEIRA to 40.
    QTest::newRow("com protocolo qualquer preço")
        << -20.0 << QStringList{ Cadeira, Mesa } << u"1234567897"_s << QList<double>{ 80, 99.99, 40 } << QString();
}

void tst_PedidosDialogos::desconto()
{
    QFETCH(double, percentual);
    QFETCH(QStringList, marcados);
    QFETCH(QString, protocolo);
    QFETCH(QList<double>, precos);
    QFETCH(QString, mensagem);
    PedidoAntigoTeste &pedido = *m_pedido;
    // Posted before the dialog opens, so the calculation finds the protocol on the order.
    if (!protocolo.isEmpty()) {
        pedido.Pedido().edit();
        pedido.Pedido().fieldByName(u"NR_PROTOCOLO").setAsString(protocolo);
        pedido.Pedido().post();
    }
    // Has to exist before the dialog runs, since the messages shown meanwhile are compared
    // afterwards through texts().
    MessageAnswers respostas;
    int selecionadosDepois = -1;
    // The callback takes the place of the user's session with the dialog, and the value it returns
    // comes back as the result of Executar().
    const int resultado = TFPedidosDesc::Executar(m_db->context, pedido, nullptr, [&](TFPedidosDesc &dialogo) {
        dialogo.show();
        marcar(dialogo, pedido.Linhas(), marcados);
        // Armed before the click below, which blocks while the percentage dialog is open. The cast
        // relies on the object name that quandoAbrir() has already checked.
        quandoAbrir(u"FPedidosDescPerc"_s, [percentual](QDialog &d) {
            static_cast<TFPedidosDescPerc &>(d).edPDesconto->setValue(percentual);
            d.accept();
        });
        dialogo.btnCalcular->click();
        selecionadosDepois = dialogo.GProdutosView->GetSelectedCount();
        return int(QDialog::Accepted);
    });
    QCOMPARE(resultado, int(QDialog::Accepted));
    QCOMPARE(respostas.texts(), mensagem.isEmpty() ? QStringList() : QStringList{ mensagem });
    // The selection is empty after a calculation whether it succeeded or was refused, so a
    // repeated click cannot apply the percentage twice to the same lines.
    QCOMPARE(selecionadosDepois, 0);
    QCOMPARE(pedido.preco(Mesa), precos[0]);
    QCOMPARE(pedido.preco(Armario), precos[1]);
    QCOMPARE(pedido.preco(Cadeira), precos[2]);
    // The totals follow the stored lines: MESA with 10 % IPI.
    const double totalProdutos = 2 * precos[0] + precos[1] + 2 * precos[2];
    // The 0.2 is the quantity 2 times the 10 % rate of MESA, the one line that has IPI. For the
    // refused row this gives 399.99 + 20.00 = 419.99, the fixture's own total.
    const double esperado = QNFunctions::ArredondaValor(totalProdutos + 0.2 * precos[0], 2);
    // Checked in the stored row and in the dataset, since a total written to just one of them
    // would show the user a wrong value or save one.
    QCOMPARE(pedido.valor(u"SELECT VALOR_NOTA FROM VDPEDIDOS WHERE PEDIDO = 900"_s), esperado);
    QCOMPARE(pedido.Pedido().fieldByName(u"VALOR_NOTA").asFloat(), esperado);
}

// A percentage of 0 keeps the selection; with nothing ticked nothing
// changes and the totals are not recomputed.
void tst_PedidosDialogos::descontoSemEfeito()
{
    PedidoAntigoTeste &pedido = *m_pedido;
    MessageAnswers respostas;
    TFPedidosDesc::Executar(m_db->context, pedido, nullptr, [&](TFPedidosDesc &dialogo) {
        dialogo.show();
        marcar(dialogo, pedido.Linhas(), { Mesa });
        // Accepts the percentage dialog without typing anything, which is the case of a percentage
        // of 0.
        quandoAbrir(u"FPedidosDescPerc"_s, [](QDialog &d) { d.accept(); });
        dialogo.btnCalcular->click();
        // QCOMPARE leaves its function with a plain return, which does not compile in a callback
        // that returns int. Wrapping it in a void lambda called on the spot solves that; a failure
        // is still recorded, but the callback goes on.
        [&] { QCOMPARE(dialogo.GProdutosView->GetSelectedCount(), 1); }();
        // Clears the tick that the 0 % run kept, so the -5 % below meets an empty selection.
        dialogo.GProdutosView->UnSelectAllRecords();
        quandoAbrir(u"FPedidosDescPerc"_s, [](QDialog &d) {
            static_cast<TFPedidosDescPerc &>(d).edPDesconto->setValue(-5);
            d.accept();
        });
        dialogo.btnCalcular->click();
        return int(QDialog::Accepted);
    });
    QVERIFY(respostas.texts().isEmpty());
    QCOMPARE(pedido.totais, 0);
    QCOMPARE(pedido.preco(Mesa), 100.0);
}

// Cancel after several calculations: the prices and totals the order had
// when the dialog opened, in the database and in the datasets.
void tst_PedidosDialogos::cancelaRestaura()
{
    PedidoAntigoTeste &pedido = *m_pedido;
    MessageAnswers respostas;
    const int resultado = TFPedidosDesc::Executar(m_db->context, pedido, nullptr, [&](TFPedidosDesc &dialogo) {
        dialogo.show();
        // The lines are ticked again in each pass because a calculation clears the selection.
        for (double percentual : { -10.0, 5.0 }) {
            marcar(dialogo, pedido.Linhas(), { Mesa, Armario });
            quandoAbrir(u"FPedidosDescPerc"_s, [percentual](QDialog &d) {
                static_cast<TFPedidosDescPerc &>(d).edPDesconto->setValue(percentual);
                d.accept();
            });
            dialogo.btnCalcular->click();
        }
        // The second percentage starts from the current price and not from the table: 100 less 10
        // % is 90, and 90 plus 5 % is 94.50. Starting from the table would give 105.
        [&] { QCOMPARE(pedido.preco(Mesa), 94.5); }();
        return int(QDialog::Rejected);
    });
    QCOMPARE(resultado, int(QDialog::Rejected));
    QCOMPARE(pedido.preco(Mesa), 100.0);
    QCOMPARE(pedido.preco(Armario), 99.99);
    QCOMPARE(pedido.valor(u"SELECT VALOR_NOTA FROM VDPEDIDOS WHERE PEDIDO = 900"_s), 419.99);
    QCOMPARE(pedido.Pedido().fieldByName(u"VALOR_NOTA").asFloat(), 419.99);
    // The dialog may leave the lines on another row, so MESA is located again before its price in
    // the dataset is read.
    QVERIFY(pedido.Linhas().locate(u"CODPRO", Mesa));
    QCOMPARE(pedido.Linhas().fieldByName(u"PVENDA").asFloat(), 100.0);

    // A header still being typed keeps what was typed.
    pedido.Pedido().edit();
    pedido.Pedido().fieldByName(u"NR_ORDEMCOMPRA").setAsString(u"OC-77"_s);
    TFPedidosDesc::Executar(m_db->context, pedido, nullptr, [](TFPedidosDesc &) { return int(QDialog::Rejected); });
    QVERIFY(pedido.Pedido().isEditing());
    QCOMPARE(pedido.Pedido().fieldByName(u"NR_ORDEMCOMPRA").asString(), u"OC-77"_s);
}

// "Voltar Preço Tabela" puts the ticked lines back after Yes, not after No.
void tst_PedidosDialogos::voltarPrecoTabela()
{
    PedidoAntigoTeste &pedido = *m_pedido;
    // Raises all three lines to 120 and leaves PRECO_ORIGINAL at 100, 99.99 and 50, so a restored
    // price can be told from an untouched one. The datasets still hold the old prices until the
    // order is loaded again.
    m_db->run(u"UPDATE VDPEDIDOSPRO SET PVENDA = 120 WHERE PEDIDO = 900"_s);
    pedido.carregar(900);
    TFPedidosDesc dialogo(m_db->context, pedido);
    dialogo.show();
    marcar(dialogo, pedido.Linhas(), { Mesa, Cadeira });
    {
        // The inner block ends this set of answers before the one with Yes is created, so the two
        // clicks do not share an answer.
        MessageAnswers respostas({ QNMessageDlg::mrNo });
        dialogo.btnVoltarPreco->click();
        QCOMPARE(respostas.texts(),
                 QStringList{ u"Voltar os Preços dos Produtos selecionadas para os Preços Originais da Tabela ?"_s });
    }
    QCOMPARE(pedido.preco(Mesa), 120.0);
    // The second click ticks nothing anew: it works only if the selection survived the No.
    MessageAnswers respostas({ QNMessageDlg::mrYes });
    dialogo.btnVoltarPreco->click();
    QCOMPARE(pedido.preco(Mesa), 100.0);
    QCOMPARE(pedido.preco(Cadeira), 50.0);
    // ARMARIO was not ticked and keeps 120, so the button does not reach beyond the selection. The
    // totals are computed once for the two lines and not at all for the No.
    QCOMPARE(pedido.preco(Armario), 120.0);
    QCOMPARE(pedido.totais, 1);
    QCOMPARE(dialogo.GProdutosView->GetSelectedCount(), 0);
}

// Only ARMARIO lacks its associated product; MESA has as many CADEIRAs as
// it needs, and CADEIRA has none associated.
void tst_PedidosDialogos::verificarProduto()
{
    PedidoAntigoTeste &pedido = *m_pedido;
    QString alerta;
    QStringList linhas;
    const bool mostrado
        = TFPedidosVerificarProduto::Verificar(m_db->context, pedido, nullptr, [&](TFPedidosVerificarProduto &d) {
              // The texts are copied out here because the dialog is handed to the callback alone.
              alerta = d.LAlerta->text();
              for (d.TVerifica_Produtos->first(); !d.TVerifica_Produtos->eof(); d.TVerifica_Produtos->next())
                  linhas << d.TVerifica_Produtos->fieldByName(u"PRODUTO").asString() + u" / "_s
                          + d.TVerifica_Produtos->fieldByName(u"ASSOCIADO").asString();
              return int(QDialog::Accepted);
          });
    QVERIFY(mostrado);
    QCOMPARE(alerta, u"ATENÇÃO: OS PRODUTOS DO PEDIDO 900 ABAIXO PODEM ESTAR\nSEM OS SEUS PRODUTOS ASSOCIADOS !"_s);
    QCOMPARE(linhas, QStringList{ u"200 ARMARIO / 900 PUXADOR"_s });

    // One CADEIRA less: MESA is listed too.
    m_db->run(u"UPDATE VDPEDIDOSPRO SET QUANT = 1 WHERE PEDIDO = 900 AND CODPRO = '003000001'"_s);
    // MESA needs 2 CADEIRAs and the stored line now has 1. The order is not reloaded, so its
    // dataset still says 2, and the second warning can only come from reading the database.
    TFPedidosVerificarProduto dialogo(m_db->context, pedido);
    QVERIFY(dialogo.Abrir());
    QCOMPARE(dialogo.TVerifica_Produtos->recordCount(), 2);
    // No associated product at all: no warning.
    m_db->run(u"DELETE FROM TBPRODUTOSASSOCIADOS"_s);
    // With nothing to list, Verificar() returns false, whatever the callback would have answered.
    QVERIFY(!TFPedidosVerificarProduto::Verificar(m_db->context, pedido, nullptr,
                                                  [](TFPedidosVerificarProduto &) { return 0; }));
}

// The delivery place: the city of a typed CEP (none for an unknown one or a
// range other than 0), the customer's delivery place, "Zerar" putting the
// browsing order into edit; a CEP left unchanged on a posted order changes
// nothing.
void tst_PedidosDialogos::localEntrega()
{
    PedidoAntigoTeste &pedido = *m_pedido;
    DataSet &dados = pedido.Pedido();
    TFPedidosLocEntr dialogo(m_db->context, pedido);
    dialogo.show();
    // Focus changes drive the CEP checks below, and they need a window that is really on screen.
    QVERIFY(QTest::qWaitForWindowExposed(&dialogo));
    QCOMPARE(dialogo.edCidade->text(), u"SAO PAULO"_s);
    QCOMPARE(dialogo.edEstado->text(), u"SP"_s);
    QCOMPARE(dialogo.edPais->text(), u"BRASIL"_s);
    QVERIFY(dialogo.bCidade->isEnabled());

    // Browsing: passing through "Cep" changes nothing.
    dialogo.dbCepEnt->setFocus();
    dialogo.dbEnderEnt->setFocus();
    QVERIFY(!dados.isEditing());
    QCOMPARE(dados.fieldByName(u"CODCID").asString(), u"3550308"_s);

    // The city is looked up when the focus leaves the CEP field, hence the move to the address
    // field at the end. Selecting the text first makes the typed CEP replace the old one.
    const auto digitarCep = [&](const QString &cep) {
        dialogo.dbCepEnt->setFocus();
        dialogo.dbCepEnt->selectAll();
        QTest::keyClicks(dialogo.dbCepEnt, cep);
        dialogo.dbEnderEnt->setFocus();
    };
    dados.edit();
    // The fixture stores five-digit CEPs, so 20040001 has to match on its first five digits: 20040
    // is RIO DE JANEIRO with FAIXA 0. The next CEP starts with 20050, which exists only with FAIXA
    // 1, and must clear the city.
    digitarCep(u"20040001"_s);
    QCOMPARE(dados.fieldByName(u"CEP_ENT").asString(), u"20040001"_s);
    QCOMPARE(dados.fieldByName(u"CODCID").asString(), u"3304557"_s);
    QCOMPARE(dialogo.edCidade->text(), u"RIO DE JANEIRO"_s);
    digitarCep(u"20050001"_s); // range 1 only
    QVERIFY(dados.fieldByName(u"CODCID").isNull());
    QCOMPARE(dialogo.edCidade->text(), QString());
    // Back to browsing with an empty city, so the lookup below has to start the edit by itself.
    dados.post();

    // The city lookup puts the browsing order into edit with the chosen city.
    QTimer::singleShot(0, &dialogo, [&dialogo] {
        auto *procura = dialogo.findChild<TFCidadesProcura *>();
        QVERIFY(procura);
        CidadesProcuraRegras::procurarCidades(*procura->TTBCidades, u"RIO DE"_s);
        procura->accept();
        if (procura->isVisible())
            procura->reject(); // found nothing: the comparisons below fail
    });
    dialogo.bCidade->click();
    QVERIFY(dados.isEditing());
    QCOMPARE(dados.fieldByName(u"CODCID").asString(), u"3304557"_s);
    QCOMPARE(dialogo.edCidade->text(), u"RIO DE JANEIRO"_s);
    dados.post();

    // The customer has two cities: CODCID, SAO PAULO, for the main address and CODCID_1, RIO DE
    // JANEIRO, for the delivery. The second is expected here.
    dialogo.bLocalCliente->click();
    QVERIFY(dados.isEditing());
    QCOMPARE(dados.fieldByName(u"ENDER_ENT").asString(), u"AV RIO BRANCO"_s);
    QCOMPARE(dados.fieldByName(u"COMPL_ENT").asString(), u"LOJA 2"_s);
    QCOMPARE(dados.fieldByName(u"CEP_ENT").asString(), u"20040002"_s);
    QCOMPARE(dados.fieldByName(u"BAIRRO_ENT").asString(), u"CENTRO RJ"_s);
    QCOMPARE(dados.fieldByName(u"CODCID").asString(), u"3304557"_s);
    QCOMPARE(dialogo.edEstado->text(), u"RJ"_s);
    dados.post();

    // Ctrl+Z in an edit is "Zerar", not the edit's undo.
    dialogo.activateWindow();
    // A key press sent to a window that is not active may not reach its shortcuts, so activation
    // is awaited first.
    QVERIFY(QTest::qWaitForWindowActive(&dialogo));
    dialogo.dbEnderEnt->setFocus();
    QTest::keyClick(dialogo.dbEnderEnt, Qt::Key_Z, Qt::ControlModifier);
    QVERIFY(dados.isEditing());
    for (QStringView coluna : { u"ENDER_ENT", u"COMPL_ENT", u"CEP_ENT", u"BAIRRO_ENT", u"CODCID" })
        QVERIFY2(dados.fieldByName(coluna).isNull(), qPrintable(coluna.toString()));
    QCOMPARE(dialogo.edCidade->text(), QString());
    // Nothing was committed: the order's cancel decides.
    dados.cancel();
    // The customer's address was posted above, yet another view of the database still sees the
    // fixture's street: the dialog works inside the order's transaction and leaves the commit to
    // others.
    QCOMPARE(m_db->committedValue(u"SELECT ENDER_ENT FROM VDPEDIDOS WHERE PEDIDO = 900"_s).toString(),
             u"RUA DA ENTREGA 1"_s);
}

// The union of the region's free tables and the customer's own: customer 5
// sees MESA twice (tables 1 and 2), customer 6 only the region's table.
void tst_PedidosDialogos::produtosConsulta_data()
{
    QTest::addColumn<int>("cliente");
    QTest::addColumn<QStringList>("linhas"); // CODTAB/CODREF in the list's order

    // Table 2 is tied to customer 5 through TBTABPRECORELACIONAMENTO, while table 1 has no such
    // row and is open to the whole region. Expected order: by table, then by reference.
    QTest::newRow("cliente com tabela própria") << 5 << QStringList{ u"1/100"_s, u"1/200"_s, u"1/300"_s, u"2/100"_s };
    QTest::newRow("outro cliente da região") << 6 << QStringList{ u"1/100"_s, u"1/200"_s, u"1/300"_s };
}

void tst_PedidosDialogos::produtosConsulta()
{
    QFETCH(int, cliente);
    QFETCH(QStringList, linhas);
    PedidoAntigoTeste &pedido = *m_pedido;
    // The lookup receives the order and no customer of its own, so the customer is set on the
    // header before the lookup is built.
    pedido.Pedido().edit();
    pedido.Pedido().fieldByName(u"CODCLI").setAsInteger(cliente);
    pedido.Pedido().post();
    TFProdutosConsulta consulta(m_db->context, pedido);
    consulta.show();
    QVERIFY(QTest::qWaitForWindowExposed(&consulta));
    QStringList lidas;
    DataSet &produtos = *consulta.TTBProdutos;
    for (produtos.first(); !produtos.eof(); produtos.next())
        lidas << produtos.fieldByName(u"CODTAB").asString() + u'/' + produtos.fieldByName(u"CODREF").asString();
    QCOMPARE(lidas, linhas);
    QCOMPARE(consulta.GProdutos->model()->rowCount(), linhas.size());

    // Enter on the last row chooses it.
    produtos.last();
    consulta.GProdutos->setFocus();
    QTest::keyClick(consulta.GProdutos, Qt::Key_Return);
    QCOMPARE(consulta.result(), int(QDialog::Accepted));
    QCOMPARE(QString::number(consulta.codTab()) + u'/' + QString::number(consulta.codRef()), linhas.last());

    // The printout lists every row.
    QString impresso;
    // Replaces the preview with a PDF export whose text is read at once, since the temporary
    // folder disappears when the lambda ends. A failed export leaves the text empty and the checks
    // below fail.
    consulta.setVisualizar([&impresso](const report::ReportDocument &documento) {
        QTemporaryDir pasta;
        const QString arquivo = pasta.filePath(u"tabela.pdf"_s);
        if (report::exportReportPdf(documento, arquivo))
            impresso = textoPdf(arquivo);
    });
    consulta.bImprimir->click();
    QVERIFY(impresso.contains(u"TABELA DE PREÇOS"_s));
    QVERIFY(impresso.contains(u"MOVEIS TAVIMOR LTDA"_s));
    // MESA must appear once per price table: twice for customer 5, once for customer 6.
    QCOMPARE(impresso.count(u"MESA"_s), linhas.count(u"1/100"_s) + linhas.count(u"2/100"_s));
    QVERIFY(impresso.contains(u"99,99"_s));
}

// The product's colours by COR, the chosen one after OK; a photo that is no
// picture shows nothing and says why.
void tst_PedidosDialogos::coresEFoto()
{
    TFCoresConsulta cores(m_db->context);
    cores.Consultar(1, Mesa);
    // The fixture inserts colour 2 before colour 1, so finding NOG first shows that the list is
    // sorted and not in insertion order.
    QCOMPARE(cores.TCores->recordCount(), 2);
    QCOMPARE(cores.TCores->fieldByName(u"SIGLA").asString(), u"NOG"_s);
    cores.TCores->next();
    cores.accept();
    QCOMPARE(cores.cor(), qint64(2));

    // Plain text in place of picture data: the dialog must still be constructed, with an error
    // text and an empty picture.
    TFProdutosFoto semFoto(QByteArray("isto nao e uma imagem"));
    QVERIFY(!semFoto.erro().isEmpty());
    QVERIFY(semFoto.imgFoto->pixmap().isNull());
    // A small picture is encoded in memory, so the test needs no file; its size of 40 × 30 proves
    // that it was decoded and shown unscaled.
    QImage imagem(40, 30, QImage::Format_RGB32);
    imagem.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    imagem.save(&buffer, "PNG");
    TFProdutosFoto foto(png);
    QVERIFY(foto.erro().isEmpty());
    QCOMPARE(foto.imgFoto->pixmap().size(), QSize(40, 30));
}

// The search page: the refusals, the period including its last day, the
// customer, the unsent orders, the region always applied.
void tst_PedidosDialogos::pedidosConsulta_data()
{
    QTest::addColumn<int>("cliente");
    QTest::addColumn<QDate>("inicio");
    QTest::addColumn<QDate>("fim");
    QTest::addColumn<bool>("naoEnviados");
    QTest::addColumn<QStringList>("pedidos");
    QTest::addColumn<QString>("mensagem");
    QTest::addColumn<QString>("foco");

    const QDate d1(2026, 12, 1);
    // Order 902 was placed on this day at 15:00. A period that ended at midnight at the start of
    // the day would miss it.
    const QDate d5(2026, 12, 5);
    QTest::newRow("nada informado") << 0 << QDate() << QDate() << false << QStringList()
                                    << u"Informe o Cliente ou o Período para Consulta !"_s << u"edCodCli"_s;
    QTest::newRow("só data inicial") << 0 << d1 << QDate() << false << QStringList()
                                     << u"Informe o Cliente ou o Período para Consulta !"_s << u"edCodCli"_s;
    // Asking for unsent orders is a criterion of its own, so the search no longer complains about
    // the missing customer but about the half-filled period, and the focus goes to the empty date.
    QTest::newRow("só data inicial, não enviados")
        << 0 << d1 << QDate() << true << QStringList() << u"Informe a data final do Período para Consulta !"_s
        << u"edPeriodo2"_s;
    QTest::newRow("só data final, não enviados")
        << 0 << QDate() << d5 << true << QStringList() << u"Informe a data inicial do Período para Consulta !"_s
        << u"edPeriodo1"_s;
    // Order 903 is unsent as well but belongs to region 11, and 901 has been sent, so neither may
    // appear.
    QTest::newRow("não enviados da região")
        << 0 << QDate() << QDate() << true << QStringList{ u"900"_s, u"902"_s } << QString() << u"GConsulta"_s;
    QTest::newRow("período com todo o último dia")
        << 0 << d1 << d5 << false << QStringList{ u"900"_s, u"902"_s } << QString() << u"GConsulta"_s;
    // Next to a customer a single date is ignored: order 901 of 10 November is found although the
    // start date is 5 December.
    QTest::newRow("cliente e uma data: só o cliente")
        << 5 << d5 << QDate() << false << QStringList{ u"900"_s, u"901"_s } << QString() << u"GConsulta"_s;
    QTest::newRow("cliente e período") << 5 << QDate(2026, 11, 1) << QDate(2026, 11, 30) << false
                                       << QStringList{ u"901"_s } << QString() << u"GConsulta"_s;
    QTest::newRow("cliente não enviados")
        << 5 << QDate() << QDate() << true << QStringList{ u"900"_s } << QString() << u"GConsulta"_s;
}

void tst_PedidosDialogos::pedidosConsulta()
{
    QFETCH(int, cliente);
    QFETCH(QDate, inicio);
    QFETCH(QDate, fim);
    QFETCH(bool, naoEnviados);
    QFETCH(QStringList, pedidos);
    QFETCH(QString, mensagem);
    QFETCH(QString, foco);
    TPedidosConsulta pagina(m_db->context, *m_pedido);
    pagina.show();
    pagina.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&pagina));
    // 0 in the table means that the field is left untouched, as a user who gives no customer would
    // leave it.
    if (cliente)
        pagina.edCodCli->setValue(cliente);
    pagina.edPeriodo1->setDate(inicio);
    pagina.edPeriodo2->setDate(fim);
    pagina.chPedidosNaoEnviados->setChecked(naoEnviados);
    MessageAnswers respostas;
    pagina.bSeleciona->click();
    QCOMPARE(respostas.texts(), mensagem.isEmpty() ? QStringList() : QStringList{ mensagem });
    // A refusal puts the focus on the field to fill in, and a successful search puts it on the
    // result grid.
    QCOMPARE(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(), foco);
    QStringList achados;
    DataSet &resultado = *pagina.TVDPedidosCliente;
    // After a refusal the query may never have been opened, so the rows are read only from an
    // active dataset.
    if (resultado.isActive())
        for (resultado.first(); !resultado.eof(); resultado.next())
            achados << resultado.fieldByName(u"PEDIDO").asString();
    // Sorting takes the order of the rows out of the comparison. As text this works because the
    // numbers all have three digits.
    achados.sort();
    QCOMPARE(achados, pedidos);

    // "Retorna" hands the current row's number to the form.
    QSignalSpy retornos(&pagina, &TPedidosConsulta::retornar);
    // With no result the click must not emit anything. Otherwise the cursor stands past the last
    // row after the loop above, so first() and a second click follow, and the last signal is the
    // one compared.
    pagina.bRetorna->click();
    if (pedidos.isEmpty()) {
        QCOMPARE(retornos.count(), 0);
    } else {
        resultado.first();
        pagina.bRetorna->click();
        QCOMPARE(retornos.last().value(0).toLongLong(), resultado.fieldByName(u"PEDIDO").asLargeInt());
    }
}

// The printout as PDF: the header, the customer, the lines with their
// colours, the totals and the delivery place; an existing file is replaced
// and nothing else is written. Without an order: nothing to print.
void tst_PedidosDialogos::impressao()
{
    PedidoAntigoTeste &pedido = *m_pedido;
    QTemporaryDir pasta;
    // The upper-case extension checks that the chosen name is kept: a second suffix would add a
    // file to the folder listing below.
    const QString arquivo = pasta.filePath(u"pedido.PDF"_s);
    {
        // The block closes the old file before the export writes to the same path.
        QFile antigo(arquivo);
        QVERIFY(antigo.open(QIODevice::WriteOnly));
        antigo.write("conteudo anterior");
    }
    // The last argument stands in for the save dialog: it returns the chosen path, or an empty
    // text for a cancelled dialog.
    QVERIFY(PedidoRelatorioAntigo::SalvarParaArquivo(m_db->context, pedido, nullptr,
                                                     [&arquivo](QWidget *) { return arquivo; }));
    QCOMPARE(QDir(pasta.path()).entryList(QDir::Files), QStringList{ u"pedido.PDF"_s });
    const QString texto = textoPdf(arquivo);
    // Several texts are formatted forms of the fixture's values: CEP 01310100 becomes 01310-100,
    // the phone 1133334444 becomes (11)3333-4444 and the quantity 2 becomes 2,000. On failure the
    // whole extracted text is printed with the missing one.
    for (const QString &esperado : { u"MOVEIS TAVIMOR LTDA"_s,
                                     u"No. PEDIDO.:"_s,
                                     u"900"_s,
                                     u"01/12/2026"_s,
                                     u"REPRESENTANTE TRES"_s,
                                     u"LOJA CINCO"_s,
                                     u"01310-100"_s,
                                     u"12.345.678/0001-99"_s,
                                     u"(11)3333-4444"_s,
                                     u"CÓD."_s,
                                     u"CORES DOS PRODUTOS"_s,
                                     u"MESA"_s,
                                     u"2-NOG"_s,
                                     u"2,000"_s,
                                     u"99,99"_s,
                                     u"TOTAL PEDIDO"_s,
                                     u"419,99"_s,
                                     u"30 DIAS"_s,
                                     u"BOLETO"_s,
                                     u"RUA DA ENTREGA 1"_s,
                                     u"SAO PAULO"_s,
                                     u"ENTREGAR PELA MANHA"_s })
        QVERIFY2(texto.contains(esperado), qPrintable(esperado + u" em\n"_s + texto));
    // The lines stay where the form left them.
    QVERIFY(pedido.Linhas().locate(u"CODPRO", Armario));
    // ARMARIO is the middle line by reference. A printout that went through the lines and left the
    // cursor at the first or last one would fail the comparison.
    QVERIFY(PedidoRelatorioAntigo::SalvarParaArquivo(m_db->context, pedido, nullptr,
                                                     [&arquivo](QWidget *) { return arquivo; }));
    QCOMPARE(pedido.Linhas().fieldByName(u"CODPRO").asString(), Armario);
    // Cancelled save dialog: nothing written.
    QVERIFY(
        !PedidoRelatorioAntigo::SalvarParaArquivo(m_db->context, pedido, nullptr, [](QWidget *) { return QString(); }));

    // An order without delivery city prints empty city and state (the
    // customer's city stays in the header).
    QCOMPARE(texto.count(u"SAO PAULO"_s), 2);
    m_db->run(u"UPDATE VDPEDIDOS SET CODCID = NULL WHERE PEDIDO = 900"_s);
    pedido.carregar(900);
    QString semCidade;
    // Reads the texts straight from the first page instead of a PDF. Joined with "|", an item made
    // of an empty city and an empty state shows up as "| - |".
    PedidoRelatorioAntigo::Imprimir(m_db->context, pedido, nullptr, [&](const report::ReportDocument &documento) {
        semCidade = documento.pageTexts(0).join(u'|');
    });
    QVERIFY(semCidade.contains(u"RUA DA ENTREGA 1"_s));
    QCOMPARE(semCidade.count(u"SAO PAULO"_s), 1);
    QVERIFY(semCidade.contains(u"| - |"_s));

    // No order has this number, so the header is empty; the printout has to stop with a message
    // before any document is built for the preview.
    pedido.carregar(999);
    MessageAnswers respostas;
    bool mostrado = false;
    PedidoRelatorioAntigo::Imprimir(m_db->context, pedido, nullptr,
                                    [&mostrado](const report::ReportDocument &) { mostrado = true; });
    QVERIFY(!mostrado);
    QCOMPARE(respostas.texts(), QStringList{ u"Não há pedido selecionado !"_s });
}

// A percentage past its field's range is refused once; OK closes nothing.
void tst_PedidosDialogos::percentualGrandeRecusado()
{
    TFPedidosDescPerc dialogo;
    dialogo.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialogo));
    // The field must take the focus without help, so that a user can type the percentage as soon
    // as the dialog opens.
    QTRY_VERIFY(dialogo.edPDesconto->hasFocus());
    MessageAnswers respostas;
    // 99999999 is well above the field's maximum of 99.999,99, and the text stays in the field
    // while it is being typed. The range is checked on leaving the field or on OK.
    QTest::keyClicks(dialogo.edPDesconto, u"99999999"_s);
    QTest::mouseClick(dialogo.findChild<QPushButton *>(u"bOk"_s), Qt::LeftButton);
    QTRY_VERIFY(!respostas.texts().isEmpty());
    // Leaving the field and pressing OK could both report the same error. The short wait gives a
    // second message time to arrive, so the comparison with a single text is meaningful.
    QTest::qWait(20);
    QCOMPARE(respostas.texts(),
             QStringList{ u"O valor do campo \"% Desc/Acrésc\" deve estar entre -100,00 e 99.999,99."_s });
    QVERIFY(dialogo.isVisible());
    // Rejected is also the initial result of a dialog, so together with isVisible() this shows
    // that OK did not accept it.
    QCOMPARE(dialogo.result(), int(QDialog::Rejected));
    QCOMPARE(dialogo.edPDesconto->text(), u"99999999"_s);
}

QTEST_MAIN(tst_PedidosDialogos)
#include "tst_pedidosdialogos.moc"
