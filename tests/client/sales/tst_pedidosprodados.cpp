/*
 * Runs the order line editor's data class, without its dialog, against a database loaded with a
 * small set of products, price tables, colours and quotas. The test's own order object opens the
 * datasets of order 900 in one transaction and hands them to the class, which reads the typed
 * reference, writes code, table and price into the line in insert, and calls back to have the line
 * recalculated. So a test first calls dados(), then appends a line, and only then calls the method
 * it checks. The count of recalculations, the line's fields and the stored rows show the result.
 */
#include "support/ScreenTestContext.h"

#include "client/sales/PedidosEdicao.h"
#include "client/sales/PedidosProDados.h"
#include "platform/data/FbStatement.h"
#include "platform/data/FbTransaction.h"
#include "platform/data/MemTable.h"
#include "platform/data/QueryDataSet.h"

#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Company 1, branch 1, region 10, customer 5. MESA (100: IPI 10 %, limits
// 50-200 % of the table price, quota 3 in the region) in region table 1 at
// 100 (floor 85) and in table 2, related to customer 5, at 95; CADEIRA (300)
// in table 1 only; POLTRONA (500) in table 1 and at the customer's own price
// 77 in table 3; BANCO (400) in no table; 200 out of line, 250 suspended.
// Colours: 1 NOG (made for MESA, sold in the region), 2 out of line, 3 not
// made for MESA, 4 made but not sold in the region. Order 900 is being
// typed; order 901, not sent, has one MESA.
const QString Fixture
    = u"EXECUTE BLOCK AS BEGIN "
      "INSERT INTO TBPRODUTOS (CODEMP, CODPRO, CODREF, DESCRICAO, VALORIPI, PMINIMO, PMAXIMO, CODTIP, CODFAM) "
      "VALUES (1, '001000001', 100, 'MESA', 10, 50, 200, 'MS', 'MES'); "
      "INSERT INTO TBPRODUTOS (CODEMP, CODPRO, CODREF, DESCRICAO) VALUES (1, '003000001', 300, 'CADEIRA'); "
      "INSERT INTO TBPRODUTOS (CODEMP, CODPRO, CODREF, DESCRICAO) VALUES (1, '005000001', 500, 'POLTRONA'); "
      "INSERT INTO TBPRODUTOS (CODEMP, CODPRO, CODREF, DESCRICAO) VALUES (1, '004000001', 400, 'BANCO'); "
      "INSERT INTO TBPRODUTOS (CODEMP, CODPRO, CODREF, DESCRICAO, FLINHA) VALUES (1, '002000001', 200, 'ARCA', 'S'); "
      "INSERT INTO TBPRODUTOS (CODEMP, CODPRO, CODREF, DESCRICAO, BO_VENDA_SUSPENSA, DT_VENDA_SUSPENSA) "
      "VALUES (1, '002500001', 250, 'BAU', 'S', '2026-10-01'); "
      "INSERT INTO TBTABPRECO (CODEMP, CODFIL, CODREG, CODTAB, NOME_TABELA) VALUES (1, 1, 10, 1, 'REGIAO'); "
      "INSERT INTO TBTABPRECO (CODEMP, CODFIL, CODREG, CODTAB, NOME_TABELA) VALUES (1, 1, 10, 2, 'CLIENTE'); "
      "INSERT INTO TBTABPRECO (CODEMP, CODFIL, CODREG, CODTAB, NOME_TABELA) VALUES (1, 1, 10, 3, 'PROPRIA'); "
      "INSERT INTO TBTABPRECORELACIONAMENTO (CODEMP, CODFIL, CODREG, CODTAB, CODCLI) VALUES (1, 1, 10, 2, 5); "
      "INSERT INTO TBTABPRECPRO (CODEMP, CODFIL, CODREG, CODTAB, CODPRO, SEQUENCIA, PVENDA, VL_ABAIXO, VL_ACIMA) "
      "VALUES (1, 1, 10, 1, '001000001', 1, 100, 85, 0); "
      "INSERT INTO TBTABPRECPRO (CODEMP, CODFIL, CODREG, CODTAB, CODPRO, SEQUENCIA, PVENDA, VL_ABAIXO, VL_ACIMA) "
      "VALUES (1, 1, 10, 2, '001000001', 1, 95, 0, 0); "
      "INSERT INTO TBTABPRECPRO (CODEMP, CODFIL, CODREG, CODTAB, CODPRO, SEQUENCIA, PVENDA) "
      "VALUES (1, 1, 10, 1, '003000001', 1, 50); "
      "INSERT INTO TBTABPRECPRO (CODEMP, CODFIL, CODREG, CODTAB, CODPRO, SEQUENCIA, PVENDA) "
      "VALUES (1, 1, 10, 1, '005000001', 1, 80); "
      "INSERT INTO TBTABPRECPROCLIENTE (CODEMP, CODFIL, CODTAB, CODPRO, SEQUENCIA, ID_PESSOA, PVENDA) "
      "VALUES (1, 1, 3, '005000001', 1, 5, 77); "
      "INSERT INTO TBCORES (CODEMP, COR, SIGLA, FLINHA, FESTOQUE) VALUES (1, 1, 'NOG', 'N', 'N'); "
      "INSERT INTO TBCORES (CODEMP, COR, SIGLA, FLINHA, DTLINHA) VALUES (1, 2, 'BRA', 'S', '2026-09-30'); "
      "INSERT INTO TBCORES (CODEMP, COR, SIGLA) VALUES (1, 3, 'AZU'); "
      "INSERT INTO TBCORES (CODEMP, COR, SIGLA) VALUES (1, 4, 'VER'); "
      "INSERT INTO TBPRODUTOSCOR (CODEMP, CODPRO, COR) VALUES (1, '001000001', 1); "
      "INSERT INTO TBPRODUTOSCOR (CODEMP, CODPRO, COR) VALUES (1, '001000001', 4); "
      "INSERT INTO TBREGIOESCORES (CODEMP, CODREG, COR) VALUES (1, 10, 1); "
      "INSERT INTO VDCOTASREGIAO (ID_COTAREG, CODEMP, CODREG, DT_INICIO, DT_FIM) "
      "VALUES (1, 1, 10, '2026-12-01', '2026-12-31'); "
      "INSERT INTO VDCOTASREGIAOPRODUTOS (ID_COTAREG, CODEMP, CODPRO, QT_COTA, QT_PEDIDO, QT_CANCELADA, "
      "QT_EXCLUIDA) VALUES (1, 1, '001000001', 3, 1, 0, 0); "
      "INSERT INTO TBCONDPAG (CODEMP, CODCPG, SIGLA, TP_CONDICAO) VALUES (1, '30', '30 DIAS', 'P'); "
      "INSERT INTO VDPEDIDOS (CODEMP, CODFIL, PEDIDO, TIPO, DTPEDIDO, CODCLI, CODREG, ENVIADO, CODCPG) "
      "VALUES (1, 1, 900, 'P', '2026-12-10', 5, 10, 'N', '30'); "
      "INSERT INTO VDPEDIDOS (CODEMP, CODFIL, PEDIDO, TIPO, DTPEDIDO, CODCLI, CODREG, ENVIADO) "
      "VALUES (1, 1, 901, 'P', '2026-12-05', 5, 10, 'N'); "
      "INSERT INTO VDPEDIDOSPRO (CODEMP, CODFIL, PEDIDO, TIPO, CODPRO, QUANT, PVENDA) "
      "VALUES (1, 1, 901, 'P', '001000001', 1, 100); END"_s;

// Conditions are joined by exactly " AND " because the order's query splits on that text to put
// the alias P in front of each column. The colours' query uses the text as it stands.
const QString ChaveLinha = u"CODEMP = 1 AND CODFIL = 1 AND PEDIDO = 900 AND TIPO = 'P'"_s;

// Order 900's datasets in a transaction of their own, as the order form
// gives them to its line editor.
class PedidoTeste : public IPedidoEdicao
{
public:
    // The codes of company, branch and region are those of the fixture's rows; with others the
    // price tables, region colours and quotas would not be found.
    explicit PedidoTeste(ScreenTestContext &db)
        : m_transacao(db.attachment)
    {
        m_contexto.codEmp = 1;
        m_contexto.codFil = 1;
        m_contexto.codReg = 10;
        // The queries for the order and its lines also bring columns of joined tables, so each
        // dataset is told which table its rows are stored in and which columns identify a row
        // there.
        const auto preparar
            = [this](QueryDataSet &dados, const QString &sql, const QString &tabela, const QString &chave) {
                  dados.setTransaction(&m_transacao);
                  dados.setSql(sql);
                  dados.setUpdateTable(tabela);
                  dados.setKeyFields(chave);
                  dados.open();
              };
        // The query ends in "WHERE P." and the join adds "P." after every AND, giving "P.CODEMP =
        // 1 AND P.CODFIL = 1 AND ...". Without the alias CODEMP would be ambiguous, as TBCONDPAG
        // has it too.
        preparar(m_pedido,
                 u"SELECT P.*, G.TP_CONDICAO FROM VDPEDIDOS P LEFT JOIN TBCONDPAG G ON G.CODEMP = P.CODEMP "
                 "AND G.CODCPG = P.CODCPG WHERE P."_s
                     + ChaveLinha.split(u" AND "_s).join(u" AND P."_s),
                 u"VDPEDIDOS"_s, u"CODEMP;CODFIL;PEDIDO;TIPO"_s);
        // CODREF and DESCRICAO come from TBPRODUTOS, so a line just typed has them only after it
        // has been stored and read again.
        preparar(m_linhas,
                 u"SELECT L.*, PR.CODREF, PR.DESCRICAO FROM VDPEDIDOSPRO L LEFT JOIN TBPRODUTOS PR "
                 "ON PR.CODEMP = L.CODEMP AND PR.CODPRO = L.CODPRO WHERE L.CODEMP = 1 AND L.CODFIL = 1 "
                 "AND L.PEDIDO = 900 AND L.TIPO = 'P'"_s,
                 u"VDPEDIDOSPRO"_s, u"CODEMP;CODFIL;PEDIDO;TIPO;CODPRO"_s);
        preparar(m_cores, u"SELECT * FROM VDPEDIDOSCOR WHERE "_s + ChaveLinha, u"VDPEDIDOSCOR"_s,
                 u"CODEMP;CODFIL;PEDIDO;TIPO;CODPRO;COR;COR2"_s);
        // The customer's dataset gets the transaction but no query, and is not opened here.
        m_cliente.setTransaction(&m_transacao);
    }

    // A new line of order 900 in insert.
    DataSet &novaLinha()
    {
        // Fills four of the five key columns and a quantity of 1; CODPRO is left to the reference
        // or to the test. The line stays in insert, and the caller must post or cancel it. What is
        // returned is the dataset itself, not a row, so references from two calls are the same
        // object and show whichever row is current.
        m_linhas.append();
        m_linhas.fieldByName(u"CODEMP").setValue(1);
        m_linhas.fieldByName(u"CODFIL").setValue(1);
        m_linhas.fieldByName(u"PEDIDO").setValue(900);
        m_linhas.fieldByName(u"TIPO").setAsString(u"P"_s);
        m_linhas.fieldByName(u"QUANT").setAsFloat(1);
        return m_linhas;
    }

    // First column of the first row, or a null string when there is no row. It reads in the
    // order's own transaction and so sees rows that are posted but not committed, which the
    // savepoint test relies on.
    QString valor(const QString &sql)
    {
        FbStatement consulta(m_transacao, sql);
        consulta.open();
        return consulta.fetch() ? consulta.getString(0) : QString();
    }

    const TContextoPedidos &Contexto() const override { return m_contexto; }
    FbTransaction &Transacao() override { return m_transacao; }
    // Both savepoint methods must use the same name. Going back undoes what was stored after the
    // savepoint but leaves the transaction open, so the datasets can be read again in it.
    // Salvar_Transacao has to come first, or there is no PONTO1 to return to.
    void Salvar_Transacao() override { m_transacao.executeImmediate(u"SAVEPOINT PONTO1"_s); }
    void Voltar_Transacao() override { m_transacao.executeImmediate(u"ROLLBACK TO PONTO1"_s); }
    DataSet &Pedido() override { return m_pedido; }
    DataSet &Linhas() override { return m_linhas; }
    DataSet &Cores() override { return m_cores; }
    DataSet &Cliente() override { return m_cliente; }
    // Simplified to quantity times price, without rounding, IPI or weights. With novaLinha's
    // quantity of 1 the total equals the price, so a total of 95 shows that the recalculation ran
    // after the price was set.
    void CalcularProduto() override
    {
        m_linhas.fieldByName(u"TOT_PRODUTO")
            .setAsFloat(m_linhas.fieldByName(u"QUANT").asFloat() * m_linhas.fieldByName(u"PVENDA").asFloat());
        ++calculados;
    }
    // Order totals are not kept up here, so no test in this class can check them.
    void CalcularTotais() override { }

    // Counts calls of CalcularProduto, to tell a line that was recalculated from one whose values
    // merely look right.
    int calculados = 0;

private:
    // Declared before the datasets so that it is destroyed after them; they are given its address
    // in the constructor.
    FbTransaction m_transacao;
    TContextoPedidos m_contexto;
    QueryDataSet m_pedido;
    QueryDataSet m_linhas;
    QueryDataSet m_cores;
    QueryDataSet m_cliente;
};

} // namespace

using TReferencia = TPedidosProDados::TReferencia;
// Lets QTest keep the type in a data column and QFETCH read it back. The macro has to stand
// outside any namespace.
Q_DECLARE_METATYPE(TReferencia)

// The older order's line editor's data without its dialog: the product and
// price tables a reference brings, the price limits, the colour checks, the
// region's quotas and the return to the savepoint.
class tst_PedidosProDados : public QObject
{
    Q_OBJECT

    std::unique_ptr<ScreenTestContext> m_db;
    // Members are destroyed in reverse order, so the object under test goes before the order it
    // was built on, and the order before the database context.
    std::unique_ptr<PedidoTeste> m_pedido;
    std::unique_ptr<TPedidosProDados> m_dados;

    // Call it once per test, before novaLinha: a second call replaces the order and the object
    // under test, and references taken from the first would dangle. The order has its own
    // transaction, while the second argument is the one of the screen context.
    TPedidosProDados &dados()
    {
        m_pedido = std::make_unique<PedidoTeste>(*m_db);
        m_dados = std::make_unique<TPedidosProDados>(*m_pedido, m_db->context.transaction());
        return *m_dados;
    }

    // Writes the price list as "table=price" pairs, such as "2=95 1=100", in the order of the
    // rows, so a comparison also checks which table is offered first. An empty list gives an empty
    // string. The cursor is left at the end.
    static QString tabelas(MemTable &memoria)
    {
        QStringList lista;
        for (memoria.first(); !memoria.eof(); memoria.next())
            lista << memoria.fieldByName(u"CODTAB").asString() + u'='
                    + QString::number(memoria.fieldByName(u"PVENDA").asFloat());
        return lista.join(u' ');
    }

private slots:
    // QTest calls this before every data row as well as before every test, so no row sees lines or
    // edits left by another.
    void init()
    {
        m_db = std::make_unique<ScreenTestContext>();
        m_db->run(Fixture);
    }

    // Runs after a failed check too. The order is that of dependence: object under test, then
    // order, then database.
    void cleanup()
    {
        m_dados.reset();
        m_pedido.reset();
        m_db.reset();
    }

    // The line column shows what the line holds right after the reference is typed. An empty
    // CODTAB reads as "" and an unset price as 0, so "001000001//0/10" is a line with product and
    // IPI rate but no table or price yet.
    void referenceTypedOnALine_data()
    {
        QTest::addColumn<qint64>("referencia");
        QTest::addColumn<TReferencia>("resultado");
        QTest::addColumn<QString>("tabelas"); // what the table list offers
        QTest::addColumn<QString>("linha"); // CODPRO/CODTAB/PVENDA/ALIQIPI

        // MESA is in table 2, related to the customer, and in region table 1, so both are offered,
        // the customer's first. The price stays 0 until one is chosen.
        QTest::newRow("customer's related and region's tables")
            << qint64(100) << TReferencia::VariasTabelas << u"2=95 1=100"_s << u"001000001//0/10"_s;
        QTest::newRow("one table") << qint64(300) << TReferencia::UmaTabela << u"1=50"_s << u"003000001/1/50/0"_s;
        // Table 1 has POLTRONA at 80, but the customer's own 77 in table 3 takes its place instead
        // of joining it. One table is left, so it is applied at once.
        QTest::newRow("customer's own price first")
            << qint64(500) << TReferencia::UmaTabela << u"3=77"_s << u"005000001/3/77/0"_s;
        // The product is accepted and its code written, though no table gives it a price; the
        // refused references below leave the code empty.
        QTest::newRow("in no table") << qint64(400) << TReferencia::SemTabela << QString() << u"004000001//0/0"_s;
        QTest::newRow("out of line") << qint64(200) << TReferencia::ForaDeLinha << QString() << u"//0/0"_s;
        QTest::newRow("suspended") << qint64(250) << TReferencia::VendaSuspensa << QString() << u"//0/0"_s;
        QTest::newRow("unknown") << qint64(999) << TReferencia::NaoEncontrado << QString() << u"//0/0"_s;
    }
    void referenceTypedOnALine()
    {
        QFETCH(qint64, referencia);
        QFETCH(TReferencia, resultado);
        QFETCH(QString, tabelas);
        QFETCH(QString, linha);
        TPedidosProDados &d = dados();
        // The line must be in insert before the reference is applied, because the result is
        // written into it.
        DataSet &nova = m_pedido->novaLinha();
        QCOMPARE(d.AplicarReferencia(referencia), resultado);
        // The fetched column hides the method of the same name, hence this->.
        QCOMPARE(this->tabelas(d.TMemTabelaPreco()), tabelas);
        QStringList campos;
        for (QStringView campo : { u"CODPRO", u"CODTAB" })
            campos << nova.fieldByName(campo).asString();
        for (QStringView campo : { u"PVENDA", u"ALIQIPI" })
            campos << QString::number(nova.fieldByName(campo).asFloat());
        QCOMPARE(campos.join(u'/'), linha);
        // With several tables the line is recalculated once even though no price is chosen yet;
        // with no table, or a refused product, it is not recalculated.
        const bool calculada = resultado == TReferencia::UmaTabela || resultado == TReferencia::VariasTabelas;
        QCOMPARE(m_pedido->calculados, calculada ? 1 : 0);
    }

    // Several tables: the table list's choice gives the line its price; the
    // table chosen before is offered to the next line.
    void tableChosenGivesThePrice()
    {
        TPedidosProDados &d = dados();
        DataSet &linha = m_pedido->novaLinha();
        QCOMPARE(d.AplicarReferencia(100), TReferencia::VariasTabelas);
        d.LembrarTabela();
        linha.fieldByName(u"CODTAB").setValue(2);
        d.AplicarTabela();
        // Table 2's price goes into both fields. PVENDA may change afterwards, while
        // PRECO_ORIGINAL keeps the table price to go back to.
        QCOMPARE(linha.fieldByName(u"PVENDA").asFloat(), 95.0);
        QCOMPARE(linha.fieldByName(u"PRECO_ORIGINAL").asFloat(), 95.0);
        QCOMPARE(linha.fieldByName(u"TOT_PRODUTO").asFloat(), 95.0);
        d.AplicarIndice(10);
        // The index is a percentage on the price: 95 + 10 % = 104.5.
        QCOMPARE(linha.fieldByName(u"PVENDA").asFloat(), 104.5);
        d.PrecoOriginal();
        QCOMPARE(linha.fieldByName(u"PVENDA").asFloat(), 95.0);
        // The line is dropped unposted, so the table offered below cannot come from a stored row.
        linha.cancel();

        // Empties the price list for the next line but must keep the remembered table.
        d.NovaLinha();
        QCOMPARE(d.TMemTabelaPreco().recordCount(), 0);
        DataSet &outra = m_pedido->novaLinha();
        QCOMPARE(d.AplicarReferencia(100), TReferencia::VariasTabelas);
        // The first time, reference 100 left CODTAB empty; now the same result comes with table 2
        // already filled in.
        QCOMPARE(outra.fieldByName(u"CODTAB").asLargeInt(), 2);
    }

    void priceLimits_data()
    {
        QTest::addColumn<double>("preco");
        QTest::addColumn<QString>("protocolo");
        QTest::addColumn<int>("resultado");
        QTest::addColumn<double>("limite");
        QTest::addColumn<double>("precoFinal");

        using L = TPedidosProDados::TLimitePreco;
        // The product's lower limit is 50 % of 100 = 50, which 80 would pass, but the table's
        // floor of 85 is stricter and is the limit reported. The refused price goes back to the
        // table's 100.
        QTest::newRow("below the table's floor") << 80.0 << QString() << int(L::Minimo) << 85.0 << 100.0;
        // The table has 0 in VL_ACIMA, so it sets no ceiling and the product's 200 % of 100 = 200
        // applies.
        QTest::newRow("above the product's ceiling") << 250.0 << QString() << int(L::Maximo) << 200.0 << 100.0;
        QTest::newRow("within") << 90.0 << QString() << int(L::Aceito) << 0.0 << 90.0;
        // Any limit is waived by the order's protocol; "P-1" is accepted although it is not a
        // ten-character number.
        QTest::newRow("authorised") << 80.0 << u"P-1"_s << int(L::Aceito) << 0.0 << 80.0;
    }
    void priceLimits()
    {
        QFETCH(double, preco);
        QFETCH(QString, protocolo);
        QFETCH(int, resultado);
        QFETCH(double, limite);
        QFETCH(double, precoFinal);
        TPedidosProDados &d = dados();
        if (!protocolo.isEmpty()) {
            // The protocol belongs to the order, not to the line, and is posted before the price
            // is checked.
            m_pedido->Pedido().edit();
            m_pedido->Pedido().fieldByName(u"NR_PROTOCOLO").setAsString(protocolo);
            m_pedido->Pedido().post();
        }
        DataSet &linha = m_pedido->novaLinha();
        QCOMPARE(d.AplicarReferencia(100), TReferencia::VariasTabelas);
        // Table 1 is chosen because it has the floor of 85; table 2 has 0 there and a price of 95.
        // The typed price is set after AplicarTabela, which would overwrite it.
        linha.fieldByName(u"CODTAB").setValue(1);
        d.AplicarTabela();
        linha.fieldByName(u"PVENDA").setAsFloat(preco);
        // Besides returning the limit, the call puts the table price back into the line when the
        // price is refused, so the field is compared afterwards.
        const TPedidosProDados::TLimitePreco calculado = d.CalcPrecoVenda(100);
        QCOMPARE(int(calculado.resultado), resultado);
        QCOMPARE(calculado.valor, limite);
        QCOMPARE(linha.fieldByName(u"PVENDA").asFloat(), precoFinal);
        QCOMPARE(int(d.CalcPrecoVenda(999).resultado), int(TPedidosProDados::TLimitePreco::ProdutoNaoEncontrado));
    }

    void colourChecks_data()
    {
        QTest::addColumn<int>("cor");
        QTest::addColumn<double>("quant");
        QTest::addColumn<QString>("sigla");
        QTest::addColumn<QString>("aviso");

        QTest::newRow("made and sold") << 1 << 1.0 << u"NOG"_s << QString();
        // The warning names the date on which the colour left the line, DTLINHA, written day
        // first.
        QTest::newRow("out of line") << 2 << 1.0 << u"BRA"_s << u"Cor fora de linha a partir de 30/09/2026"_s;
        // Colour 3 is missing from the region's colours as well, so this row also fixes the order
        // of the checks: not made is reported before not sold.
        QTest::newRow("not made") << 3 << 1.0 << u"AZU"_s << u"Produto não produzido na Cor selecionada !"_s;
        QTest::newRow("not sold in the region")
            << 4 << 1.0 << u"VER"_s << u"Esta Cor não está disponível para esta Região !"_s;
        // The same colour as in "not made": without a quantity there is no warning, but the
        // abbreviation is still read.
        QTest::newRow("no quantity yet") << 3 << 0.0 << u"AZU"_s << QString();
        QTest::newRow("unknown") << 9 << 0.0 << QString() << QString();
    }
    void colourChecks()
    {
        QFETCH(int, cor);
        QFETCH(double, quant);
        QFETCH(QString, sigla);
        QFETCH(QString, aviso);
        TPedidosProDados &d = dados();
        DataSet &linha = m_pedido->novaLinha();
        // Reference 300 has a single table, so the line is complete without a choice. MESA's code
        // then replaces CADEIRA's, since only MESA has colours; colour 1 passes only if the check
        // goes by the line's current CODPRO.
        QCOMPARE(d.AplicarReferencia(300), TReferencia::UmaTabela);
        linha.fieldByName(u"CODPRO").setAsString(u"001000001"_s);
        DataSet &cores = m_pedido->Cores();
        cores.append();
        cores.fieldByName(u"CODEMP").setValue(1);
        cores.fieldByName(u"COR").setValue(cor);
        cores.fieldByName(u"QUANT").setAsFloat(quant);
        // Starts with a mark no colour has, so the unknown colour passes only if the call really
        // clears the text.
        QString lida = u"?"_s;
        QCOMPARE(d.VerificarCor(lida), aviso);
        QCOMPARE(lida, sigla);
    }

    // Product quota 3, 1 ordered, 1 in order 901 not sent yet.
    void quotaWarning_data()
    {
        QTest::addColumn<double>("quant");
        QTest::addColumn<QString>("aviso");

        // 1 ordered + 1 in order 901 + 1 on this line = 3, which still fits; 2 on the line make 4.
        // The line is already stored when checked, so counting it both as a stored and as a
        // current line would wrongly warn here.
        QTest::newRow("up to the quota") << 1.0 << QString();
        QTest::newRow("past it") << 2.0
                                 << u"Atenção: A quantidade informada ultrapassa a quantidade do Volume de Negócios "
                                    "do Produto 100 MESA !"_s;
    }
    void quotaWarning()
    {
        QFETCH(double, quant);
        QFETCH(QString, aviso);
        TPedidosProDados &d = dados();
        DataSet &linha = m_pedido->novaLinha();
        linha.fieldByName(u"CODPRO").setAsString(u"001000001"_s);
        linha.fieldByName(u"CODTAB").setValue(1);
        linha.fieldByName(u"QUANT").setAsFloat(quant);
        linha.post();
        // Reads the joined CODREF and DESCRICAO, which were not filled when the code was set by
        // hand.
        linha.refresh();
        QCOMPARE(d.VerificarCotas(100, u"100"_s), aviso);
    }

    // Cancela: the lines and colours stored since the savepoint go, the
    // datasets read again; the colours' sum counts the stored rows.
    void cancelGoesBackToTheSavepoint()
    {
        TPedidosProDados &d = dados();
        // Must come before the first post: rows stored earlier would survive the return.
        m_pedido->Salvar_Transacao();
        DataSet &linha = m_pedido->novaLinha();
        QCOMPARE(d.AplicarReferencia(300), TReferencia::UmaTabela);
        linha.post();
        DataSet &cores = m_pedido->Cores();
        // Two colours, because COR is part of the key and two equal rows would clash. They are
        // stored directly, without VerificarCor, so it does not matter that CADEIRA is not made in
        // them.
        for (int cor : { 1, 4 }) {
            cores.append();
            for (const auto &[campo, valor] :
                 std::initializer_list<std::pair<QStringView, QVariant>>{ { u"CODEMP", 1 },
                                                                          { u"CODFIL", 1 },
                                                                          { u"PEDIDO", 900 },
                                                                          { u"TIPO", u"P"_s },
                                                                          { u"CODPRO", u"003000001"_s },
                                                                          { u"COR", cor },
                                                                          { u"COR2", 0 },
                                                                          { u"QUANT", 1.5 } })
                cores.fieldByName(campo).setValue(valor);
            cores.post();
        }
        // 1.5 + 1.5 = 3.
        QCOMPARE(d.SomaCores(), 3.0);
        // A second line is left in insert on purpose, so that Cancelar also has an unfinished edit
        // to drop. It is not stored, and the count stays 1.
        m_pedido->novaLinha();
        QCOMPARE(m_pedido->valor(u"SELECT COUNT(*) FROM VDPEDIDOSPRO WHERE PEDIDO = 900"_s), u"1"_s);
        d.Cancelar();
        QVERIFY(!m_pedido->Linhas().isEditing());
        // The counts check the database and the isEmpty calls below check the datasets; a rollback
        // without a new read would pass the first and fail the second.
        QCOMPARE(m_pedido->valor(u"SELECT COUNT(*) FROM VDPEDIDOSPRO WHERE PEDIDO = 900"_s), u"0"_s);
        QCOMPARE(m_pedido->valor(u"SELECT COUNT(*) FROM VDPEDIDOSCOR WHERE PEDIDO = 900"_s), u"0"_s);
        QVERIFY(m_pedido->Linhas().isEmpty());
        QVERIFY(m_pedido->Cores().isEmpty());
        QCOMPARE(d.SomaCores(), 0.0);
    }
};

// The .moc file is included below because the class with Q_OBJECT is defined in a .cpp file.
QTEST_MAIN(tst_PedidosProDados)
#include "tst_pedidosprodados.moc"
