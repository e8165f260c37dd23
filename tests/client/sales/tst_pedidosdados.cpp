/*
 * Checks TPedidosDados, the data behind the older order form, through its own calls and the rows
 * it leaves in a test database. A fresh database is seeded before a test runs, then dados() builds
 * the object on it with a fixed clock and an empty order. A test loads a stored order or enters a
 * new one through novoPedido and novaLinha, drives the step under test, and reads the result from
 * the data sets or, through gravado, from the committed rows. The data object works on the
 * database's attachment, so it has to go first at the end.
 */
#include "PedidosAntigosFixture.h"

#include "client/backoffice/DadosLeitura.h"
#include "client/sales/PedidosDados.h"
#include "platform/Exception.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/data/QueryDataSet.h"

#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

// The older order's data without its form: the new rows' defaults, the
// queries' joins and filters on the small older table set, the checks
// before the posts, save (commits) and cancel (leaves nothing).
class tst_PedidosDados : public QObject
{
    Q_OBJECT

    const QDateTime m_agora{ QDate(2026, 12, 15), QTime(10, 0) };
    // Declared before m_dados so that, members being destroyed in reverse order, the attachment
    // outlives the object that works on it.
    std::unique_ptr<ScreenTestContext> m_db;
    std::unique_ptr<TPedidosDados> m_dados;

    // Builds a new object on each call and drops the one before it, so a reference from an earlier
    // call dangles; a test calls it once and keeps the result. Rows a test adds with m_db->run
    // before this call are in place when the lists open.
    TPedidosDados &dados()
    {
        TDataContext contexto(m_db->attachment);
        // Pins today to 15 December 2026, which the date defaults, the header's 15 day limit and
        // the overdue instalments depend on.
        contexto.setClock([this] { return m_agora; });
        m_dados = std::make_unique<TPedidosDados>(contexto, contextoPedidosAntigos());
        m_dados->AbrirListas();
        // A null number opens the order empty, so a test begins with no order loaded and the data
        // sets ready for append.
        m_dados->ReabrirPedido(QVariant());
        return *m_dados;
    }

    // Reads what is committed, apart from the transaction of the data object. That is how the
    // tests tell a row that is only posted from one that is saved.
    QVariant gravado(const QString &sql) const { return m_db->committedValue(sql); }

    // The text a step is refused with; empty when it passes.
    static QString recusa(const std::function<void()> &passo)
    {
        // Only Exception is turned into text; another type passes through and fails the test. A
        // refusal with an empty message would look the same as a pass.
        try {
            passo();
        } catch (const Exception &erro) {
            return erro.message();
        }
        return QString();
    }

    // A new order -7 of customer 100 with its header posted.
    void novoPedido(TPedidosDados &dados)
    {
        // The row must be in append before it is numbered and filled, and the customer is read
        // before the post, which takes the CGC from it. PostarCabecalho posts but does not commit,
        // so the order can still be cancelled.
        DataSet &pedido = dados.Pedido();
        pedido.append();
        dados.NumerarNovoPedido(-7);
        pedido.fieldByName(u"CODCLI").setAsInteger(100);
        QVERIFY(dados.LerCliente(100));
        pedido.fieldByName(u"CODTNS").setAsInteger(5);
        pedido.fieldByName(u"DTPEDIDO").setAsDateTime(QDateTime(m_agora.date(), QTime()));
        pedido.fieldByName(u"CODCPG").setAsString(u"30"_s);
        pedido.fieldByName(u"TIPOCOB").setAsInteger(1);
        pedido.fieldByName(u"NOME_CONTATO").setAsString(u"JOAO"_s);
        dados.PostarCabecalho();
    }

    // One line of 2 at 100 with IPI 10 %, in colour 3.
    void novaLinha(TPedidosDados &dados)
    {
        // The amounts are chosen for easy totals: 2 x 100 gives 200 of goods, 10 % IPI adds 20,
        // and the order comes to 220.
        dados.NovaLinha();
        DataSet &linha = dados.Linhas();
        linha.fieldByName(u"CODPRO").setAsString(u"010010001"_s);
        linha.fieldByName(u"QUANT").setAsFloat(2);
        linha.fieldByName(u"PVENDA").setAsFloat(100);
        linha.fieldByName(u"PRECO_ORIGINAL").setAsFloat(100);
        linha.fieldByName(u"ALIQIPI").setAsFloat(10);
        // Called while the line is still being edited, after the quantity, price and rate are in,
        // so that what it works out goes into the same post.
        dados.CalcularProduto();
        linha.post();
        // The line is posted first because the colour row hangs from it and takes its keys, as
        // novasLinhas shows. The colour's 2 matches the line's quantity.
        DataSet &cor = dados.Cores();
        cor.append();
        cor.fieldByName(u"COR").setAsInteger(3);
        cor.fieldByName(u"QUANT").setAsFloat(2);
        cor.post();
        // Comes last, once the line and its colour are posted; the tests read the line's colour
        // text and the order's totals after it.
        dados.LinhasIncluidas();
    }

private slots:
    // Runs before each test function and each data row, so no case sees another's changes. Order
    // 500 also gets a row in branch 2, for customer 200: a query that forgets CODFIL would find
    // two orders or the wrong customer.
    void init()
    {
        m_db = std::make_unique<ScreenTestContext>();
        semearPedidosAntigos(*m_db);
        // The same number in another branch, and the customer's debts there.
        for (const QString &sql :
             { u"INSERT INTO TBFILIAIS (CODEMP, CODFIL, RAZSOC, VLRMINPED) VALUES (1, 2, 'FILIAL', 0)"_s,
               u"INSERT INTO VDPEDIDOS (CODEMP, CODFIL, PEDIDO, TIPO, CODCLI, CODREG, CODREP, ENVIADO) "
               "VALUES (1, 2, 500, 'P', 200, 8, 9, 'S')"_s })
            m_db->run(sql);
    }

    void cleanup()
    {
        // The data object goes before the database it is attached to.
        m_dados.reset();
        m_db.reset();
    }

    // A new order, line and colour row take their defaults and the keys of
    // the row above them.
    void novasLinhas()
    {
        TPedidosDados &d = dados();
        DataSet &pedido = d.Pedido();
        pedido.append();
        // Midnight of the clock's day. The clock stands at 10:00, so the date defaults must drop
        // the time to be equal to this.
        const QDateTime hoje(m_agora.date(), QTime());
        const QList<std::pair<QString, QVariant>> esperados{
            { u"CODEMP"_s, 1 },
            { u"CODFIL"_s, 1 },
            { u"TIPO"_s, u"P"_s },
            { u"SITUACAO"_s, u"BLOQUEADO"_s },
            { u"ESTAGIO"_s, u"BLOQUEADO"_s },
            { u"CODREG"_s, 7 },
            { u"CODREP"_s, 9 },
            { u"MODELO"_s, 1 },
            { u"ENVIADO"_s, u"N"_s },
            { u"COPIAR"_s, u"S"_s },
            { u"CONFIRMADO"_s, u"S"_s },
            { u"IDCOMP"_s, 4 },
            { u"BO_EXIGE_AGENDAMENTO_ENTREGA"_s, u"N"_s },
        };
        // Compared as text so that one list can hold both numbers and strings.
        for (const auto &[campo, valor] : esperados)
            QCOMPARE(pedido.fieldByName(campo).asString(), valor.toString());
        for (QStringView data : { u"DTSISTEMA", u"DTEMISSAO", u"DTSAIDA" })
            QCOMPARE(pedido.fieldByName(data).asDateTime(), hoje);
        // Drops the unposted new order before a stored one is opened in the same data set.
        pedido.cancel();

        d.ReabrirPedido(500);
        d.NovaLinha();
        DataSet &linha = d.Linhas();
        QCOMPARE(linha.fieldByName(u"PEDIDO").asInteger(), 500);
        QCOMPARE(linha.fieldByName(u"CODTNS").asInteger(), 5);
        QCOMPARE(linha.fieldByName(u"QUANT").asFloat(), 0.0);
        QCOMPARE(linha.fieldByName(u"UNIDADE").asString(), u"PC"_s);
        QCOMPARE(linha.fieldByName(u"COMISSAO_FIXA").asString(), u"N"_s);
        // The product is set on the line while it is still being entered, and the colour appended
        // next must pick it up from there. X1 is just a marker to recognise in the colour row.
        linha.fieldByName(u"CODPRO").setAsString(u"X1"_s);
        d.Cores().append();
        QCOMPARE(d.Cores().fieldByName(u"CODPRO").asString(), u"X1"_s);
        QCOMPARE(d.Cores().fieldByName(u"PEDIDO").asInteger(), 500);
        QCOMPARE(d.Cores().fieldByName(u"MOTIVO").asString(), u"VENDA"_s);
        QCOMPARE(d.Cores().fieldByName(u"COR2").asInteger(), 0);
        d.DescartarLinha();
        d.Voltar_Transacao();
    }

    // Loading an order reads its own branch's row with its joins, its lines
    // with their colour text, the customer and the representative; the
    // lookups hold the region's rows.
    void carregarPedido()
    {
        TPedidosDados &d = dados();
        // Made after dados(), which has already opened the empty order, so only the load of order
        // 500 is counted. At least one signal is asked for, not an exact number.
        QSignalSpy lido(&d, &TPedidosDados::pedidoLido);
        d.ReabrirPedido(500);
        QVERIFY(lido.count() >= 1);
        // One row although number 500 exists in two branches; the next check shows that it is
        // branch 1's.
        QCOMPARE(d.Pedido().recordCount(), 1);
        QCOMPARE(d.Pedido().fieldByName(u"CODFIL").asInteger(), 1);
        QCOMPARE(d.Pedido().fieldByName(u"TIPOCOBRANCA").asString(), u"CARTEIRA"_s);
        QCOMPARE(d.Pedido().fieldByName(u"CONDPAGAMENTO").asString(), u"30 DIAS"_s);
        QCOMPARE(d.Pedido().fieldByName(u"TRANSACAO").asString(), u"VENDA"_s);
        QCOMPARE(d.Linhas().recordCount(), 1);
        QCOMPARE(d.Linhas().fieldByName(u"DESCRICAO").asString(), u"MESA JANTAR"_s);
        // The text is the quantity, a hyphen, the first three letters of the colour's SIGLA and a
        // space: 2 of AZUL gives "2-AZU ". The trailing space is part of the value.
        QCOMPARE(d.Linhas().fieldByName(u"CORES").asString(), u"2-AZU "_s);
        QCOMPARE(d.Linhas().fieldByName(u"NDESCONTO").asFloat(), 0.0);
        QCOMPARE(d.Cores().recordCount(), 1);
        QCOMPARE(d.Cores().fieldByName(u"SIGLA").asString(), u"AZUL"_s);
        QCOMPARE(d.Cliente().fieldByName(u"RAZSOC").asString(), u"MOVEIS CENTRO"_s);
        QCOMPARE(d.Cliente().fieldByName(u"ICMSSAI_CONT").asFloat(), 12.0);
        QCOMPARE(textoCampo(d.TTBReprese(), u"RAZSOC"), u"REPRESENTANTE NOVE"_s);
        QVERIFY(d.PedidoCarregado());
        QVERIFY(!d.PedidoEnviado());
        QCOMPARE(d.TTBCondPag().recordCount(), 2);
        QCOMPARE(d.TTBTipCobr().recordCount(), 1);
        QCOMPARE(d.TTBTransEmp().recordCount(), 1);
        QCOMPARE(d.Contatos(), QStringList{ u"JOAO"_s });
        QVERIFY(d.ClienteTemContato(100));
        QVERIFY(!d.ClienteTemContato(999));

        QVERIFY(d.PedidoExiste(500));
        QVERIFY(!d.PedidoExiste(501));
        // Opening with a null number also clears an order that was loaded, its lines included, and
        // PedidoCarregado turns false.
        d.ReabrirPedido(QVariant());
        QVERIFY(d.Pedido().isEmpty());
        QVERIFY(d.Linhas().isEmpty());
        QVERIFY(!d.PedidoCarregado());
    }

    // A sent order refuses an edit, a removal and a new line.
    void pedidoEnviadoRecusaAlteracao()
    {
        TPedidosDados &d = dados();
        d.ReabrirPedido(600);
        QVERIFY(d.PedidoEnviado());
        // The refusal comes on entering the edit, before a field can change, so the row is left
        // out of edit state, as the last check confirms.
        QVERIFY_THROWS_EXCEPTION(Exception, d.Pedido().edit());
        QVERIFY_THROWS_EXCEPTION(Exception, d.Pedido().deleteRecord());
        QVERIFY_THROWS_EXCEPTION(Exception, d.Linhas().append());
        // The checks above accept an Exception with whatever text; the wording is pinned here.
        QCOMPARE(TPedidosDados::PedidoEnviadoAlterado(), u"Pedido já Enviado para a Empresa não pode ser Alterado !"_s);
        QVERIFY(!d.Pedido().isEditing());
    }

    // The header's checks before its post: the refusal and the field to go to.
    void recusasDoCabecalho_data()
    {
        // campo and valor are the one change made to stored order 500; recusado is the field the
        // signal must name and mensagem the refusal. Both are empty for the row that passes.
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QVariant>("valor");
        QTest::addColumn<QString>("recusado");
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("customer") << u"CODCLI"_s << QVariant() << u"CODCLI"_s
                                  << u"Código do Cliente deve ser preenchido !"_s;
        // Zero counts as not filled in, the same as an empty value.
        QTest::newRow("charge type 0") << u"TIPOCOB"_s << QVariant(0) << u"TIPOCOB"_s
                                       << u"Tipo de Cobrança deve ser preenchido !"_s;
        // 28 November lies 17 days before the fixed 15 December, beyond the 15 days allowed.
        QTest::newRow("16 days before") << u"DTPEDIDO"_s << QVariant(QDateTime(QDate(2026, 11, 28), QTime()))
                                        << u"DTPEDIDO"_s
                                        << u"DATA do PEDIDO dever ser menor ou igual a DATA do SISTEMA e não pode "
                                           "ser Inferior a 15 dias da DATA DO SISTEMA."_s;
        // Condition 60 is refused for the same customer who may use 30, as the next row shows.
        QTest::newRow("condition refused for the customer")
            << u"CODCPG"_s << QVariant(u"60"_s) << u"CODCPG"_s << u"Condição de Pagamento Inválida para o Cliente !"_s;
        QTest::newRow("passes") << u"CODCPG"_s << QVariant(u"30"_s) << QString() << QString();
    }
    void recusasDoCabecalho()
    {
        QFETCH(QString, campo);
        QFETCH(QVariant, valor);
        QFETCH(QString, recusado);
        QFETCH(QString, mensagem);
        TPedidosDados &d = dados();
        d.ReabrirPedido(500);
        d.Pedido().edit();
        d.Pedido().fieldByName(campo).setValue(valor);
        // Attached after the field is set, so it counts only signals from the post.
        QSignalSpy campos(&d, &TPedidosDados::campoRecusado);
        QCOMPARE(recusa([&d] { d.PostarCabecalho(); }), mensagem);
        QCOMPARE(campos.count(), recusado.isEmpty() ? 0 : 1);
        if (!recusado.isEmpty())
            QCOMPARE(campos.at(0).at(0).toString(), recusado);
        // A refused post leaves the row in edit, so the user can correct the field and try again;
        // a good one ends the edit.
        QCOMPARE(d.Pedido().isEditing(), !mensagem.isEmpty());
        if (mensagem.isEmpty())
            QCOMPARE(d.Pedido().fieldByName(u"CGC").asString(), u"11222333000181"_s); // the customer's
    }

    // The checks before "Salvar", in their order, with the field to go to.
    void verificarGravacao_data()
    {
        QTest::addColumn<bool>("semLinhas");
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QVariant>("valor");
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<QString>("foco");
        QTest::newRow("no lines") << true << QString() << QVariant() << u"Informe os Produtos do Pedido !"_s
                                  << QString();
        // A single space must count as no contact, so a plain test for an empty string would not
        // be enough.
        QTest::newRow("no contact") << false << u"NOME_CONTATO"_s << QVariant(u" "_s)
                                    << u"Para gravar o Pedido é necessário informar o nome do contato do cliente"_s
                                    << u"NOME_CONTATO"_s;
        QTest::newRow("no modality") << false << u"CODTNS"_s << QVariant(0)
                                     << u"Para gravar o Pedido é necessário informar a modalidade do negócio"_s
                                     << u"CODTNS"_s;
        // This refusal has a text but no field to go to, so foco stays empty, as it does for the
        // order without lines.
        QTest::newRow("bad protocol") << false << u"NR_PROTOCOLO"_s << QVariant(u"1234567808"_s)
                                      << u"O número do protocolo de autorização é inválido "_s << QString();
        QTest::newRow("passes") << false << QString() << QVariant() << QString() << QString();
    }
    void verificarGravacao()
    {
        QFETCH(bool, semLinhas);
        QFETCH(QString, campo);
        QFETCH(QVariant, valor);
        QFETCH(QString, mensagem);
        QFETCH(QString, foco);
        // Done before the order is loaded, so that the load finds no lines. The colour rows go
        // before the lines they belong to.
        if (semLinhas) {
            m_db->run(u"DELETE FROM VDPEDIDOSCOR"_s);
            m_db->run(u"DELETE FROM VDPEDIDOSPRO"_s);
        }
        TPedidosDados &d = dados();
        d.ReabrirPedido(500);
        // The changed value is left unposted, so the check has to see what is still being edited
        // and not only the stored row.
        if (!campo.isEmpty()) {
            d.Pedido().edit();
            d.Pedido().fieldByName(campo).setValue(valor);
        }
        // Unlike PostarCabecalho, this check returns its refusal instead of throwing; an empty
        // texto means the order may be saved.
        const TPedidosDados::TRecusa recusa = d.VerificarGravacao();
        QCOMPARE(recusa.texto, mensagem);
        QCOMPARE(recusa.campo, foco);
    }

    // A new order with a line and its colour: Salvar commits the order with
    // its totals, the line's amounts and the colour row.
    void salvarGrava()
    {
        TPedidosDados &d = dados();
        novoPedido(d);
        novaLinha(d);
        QCOMPARE(d.Linhas().recordCount(), 1);
        QCOMPARE(d.Linhas().fieldByName(u"CORES").asString(), u"2-AZU "_s);
        // Header, line and colour are posted by now, yet nothing is committed until Salvar.
        QCOMPARE(gravado(u"SELECT COUNT(*) FROM VDPEDIDOS WHERE PEDIDO = -7"_s).toInt(), 0);
        d.Salvar();
        // 200 of goods plus 20 of IPI; the goods alone are checked next.
        QCOMPARE(gravado(u"SELECT CAST(VALOR_NOTA AS DOUBLE PRECISION) FROM VDPEDIDOS WHERE PEDIDO = -7"_s).toDouble(),
                 220.0);
        QCOMPARE(gravado(u"SELECT CAST(TOTAL_PRODS AS DOUBLE PRECISION) FROM VDPEDIDOS WHERE PEDIDO = -7"_s).toDouble(),
                 200.0);
        QCOMPARE(gravado(u"SELECT CGC FROM VDPEDIDOS WHERE PEDIDO = -7"_s).toString(), u"11222333000181"_s);
        QCOMPARE(gravado(u"SELECT CAST(VALORIPI AS DOUBLE PRECISION) FROM VDPEDIDOSPRO WHERE PEDIDO = -7"_s).toDouble(),
                 20.0);
        // novaLinha enters no weight, so the 60 for a quantity of 2 must be filled in by the data
        // object.
        QCOMPARE(
            gravado(u"SELECT CAST(PESO_BRUTO AS DOUBLE PRECISION) FROM VDPEDIDOSPRO WHERE PEDIDO = -7"_s).toDouble(),
            60.0);
        // The line's CODTNS was not entered either; it comes from the header, where novoPedido put
        // 5.
        QCOMPARE(gravado(u"SELECT CAST(CODTNS AS INTEGER) FROM VDPEDIDOSPRO WHERE PEDIDO = -7"_s).toInt(), 5);
        QCOMPARE(
            gravado(u"SELECT CAST(SUM(QUANT) AS DOUBLE PRECISION) FROM VDPEDIDOSCOR WHERE PEDIDO = -7"_s).toDouble(),
            2.0);
    }

    // Cancel after a posted header, line and colour leaves nothing and
    // empties the order.
    void cancelarNaoDeixaNada()
    {
        TPedidosDados &d = dados();
        novoPedido(d);
        novaLinha(d);
        d.Cancelar();
        QVERIFY(d.Pedido().isEmpty());
        // The commit also gives the counts below their meaning: gravado sees only committed rows,
        // so without it they would be zero even if Cancelar had left posted rows behind.
        d.Salvar_Transacao(); // the transaction still works
        for (const QString &tabela : { u"VDPEDIDOS"_s, u"VDPEDIDOSPRO"_s, u"VDPEDIDOSCOR"_s })
            QCOMPARE(gravado(u"SELECT COUNT(*) FROM %1 WHERE PEDIDO = -7"_s.arg(tabela)).toInt(), 0);
        QVERIFY(!d.PedidoExiste(-7));
    }

    // A line removed under the savepoint totals the order again; the
    // removal of the order takes its lines and colours and commits.
    void removerLinhaEPedido()
    {
        TPedidosDados &d = dados();
        d.ReabrirPedido(500);
        // Order 500 has a single line, so its removal leaves the order empty and the total must
        // fall to 0.
        QVERIFY(!d.RemoverLinha());
        QVERIFY(d.Linhas().isEmpty());
        QCOMPARE(d.Pedido().fieldByName(u"VALOR_NOTA").asFloat(), 0.0);
        // The committed line is still there, since the removal is not saved, and Cancelar then
        // undoes it so that the second half starts from the whole order.
        QCOMPARE(gravado(u"SELECT COUNT(*) FROM VDPEDIDOSPRO WHERE PEDIDO = 500"_s).toInt(), 1);
        d.Cancelar();

        d.ReabrirPedido(500);
        // No Salvar follows: Excluir commits by itself, and the counts below rely on that.
        d.Excluir();
        QCOMPARE(gravado(u"SELECT COUNT(*) FROM VDPEDIDOS WHERE PEDIDO = 500 AND CODFIL = 1"_s).toInt(), 0);
        QCOMPARE(gravado(u"SELECT COUNT(*) FROM VDPEDIDOSPRO WHERE PEDIDO = 500"_s).toInt(), 0);
        QCOMPARE(gravado(u"SELECT COUNT(*) FROM VDPEDIDOSCOR WHERE PEDIDO = 500"_s).toInt(), 0);
        // The order with the same number in branch 2 must survive, so the delete has to filter by
        // branch as well as by number.
        QCOMPARE(gravado(u"SELECT COUNT(*) FROM VDPEDIDOS WHERE PEDIDO = 500 AND CODFIL = 2"_s).toInt(), 1);
    }

    // A colour row is refused out of line, out of stock, or where the
    // line's product is not made in it.
    void recusasDaCor_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<int>("cor");
        QTest::addColumn<QString>("mensagem");
        // sql prepares the colour table before the data object is built. The date is stored as
        // 2026-11-03 and must come out day first in the message, 03/11/2026; like the out of stock
        // date, it lies before the fixed clock.
        QTest::newRow("out of line") << u"UPDATE TBCORES SET FLINHA = 'S', DTLINHA = '2026-11-03' WHERE COR = 3"_s << 3
                                     << u"Cor fora de linha a partir de 03/11/2026"_s;
        QTest::newRow("out of stock") << u"UPDATE TBCORES SET FESTOQUE = 'S', DTESTOQUE = '2026-10-02' WHERE COR = 3"_s
                                      << 3 << u"Cor fora de estoque a partir de 02/10/2026"_s;
        // Colour 4 exists and has both flags at N, so the two earlier refusals cannot apply; what
        // is missing is its link to the line's product.
        QTest::newRow("not made in it") << u"INSERT INTO TBCORES (CODEMP, COR, SIGLA, FLINHA, FESTOQUE) "
                                           "VALUES (1, 4, 'VERDE', 'N', 'N')"_s
                                        << 4 << u"Produto não produzido na Cor selecionada !"_s;
        QTest::newRow("passes") << QString() << 3 << QString();
    }
    void recusasDaCor()
    {
        QFETCH(QString, sql);
        QFETCH(int, cor);
        QFETCH(QString, mensagem);
        if (!sql.isEmpty())
            m_db->run(sql);
        TPedidosDados &d = dados();
        d.ReabrirPedido(500);
        DataSet &cores = d.Cores();
        // COR2 defaults to 0, so it is set to 1 below to keep this row apart from the one order
        // 500 already has.
        cores.append();
        cores.fieldByName(u"COR").setAsInteger(cor);
        cores.fieldByName(u"COR2").setAsInteger(1); // beside the stored row
        cores.fieldByName(u"QUANT").setAsFloat(1);
        // The check is part of the post itself, so a caller cannot store a refused colour by
        // skipping a separate call. As with the header, the refused row stays in edit.
        QCOMPARE(recusa([&cores] { cores.post(); }), mensagem);
        QCOMPARE(cores.isEditing(), !mensagem.isEmpty());
    }

    // The totals take the ICMS substitution of the line's product for the
    // customer's state only.
    void totaisComSubstituicao_data()
    {
        QTest::addColumn<QString>("estado");
        QTest::addColumn<double>("substituicao");
        // Own ICMS 12 % of 200 is 24; base 200 + 40 % = 280, at 18 % is 50.40.
        QTest::newRow("customer's state") << u"SP"_s << 26.4;
        QTest::newRow("another state") << u"RJ"_s << 0.0;
    }
    void totaisComSubstituicao()
    {
        QFETCH(QString, estado);
        QFETCH(double, substituicao);
        // The same rate and margin are stored for either state; only the state differs, so a
        // non-zero result for RJ would mean the customer's state was ignored.
        m_db->run(u"INSERT INTO TBPRODUTOSICMSSUB (CODEMP, PAIS, ESTADO, CODPRO, ALIQUOTA, PERCPREVISTO) "
                  "VALUES (1, 'BR', '%1', '010010001', 18, 40)"_s.arg(estado));
        TPedidosDados &d = dados();
        d.ReabrirPedido(500);
        d.CalcularTotais();
        // CalcularTotais writes into the header and must not leave it in edit.
        QVERIFY(!d.Pedido().isEditing());
        QCOMPARE(d.Pedido().fieldByName(u"TOTAL_PRODS").asFloat(), 200.0);
        QCOMPARE(d.Pedido().fieldByName(u"VALORIPI").asFloat(), 20.0);
        // QCOMPARE allows for rounding between doubles, but an expected 0.0 needs an exact zero.
        QCOMPARE(d.Pedido().fieldByName(u"VALORSUBST").asFloat(), substituicao);
        // The substitution is added on top: 246.40 for SP, 220 for RJ.
        QCOMPARE(d.Pedido().fieldByName(u"VALOR_NOTA").asFloat(), 220.0 + substituicao);
    }

    // Overdue instalments and open returned cheques of the customer in the
    // branch: not another customer's, not another branch's.
    void dividasCliente()
    {
        // An instalment carries no customer, so it is reached through its invoice. Invoice 10
        // exists in both branches, so the join needs CODFIL too: a leak from branch 2 would add
        // 700, one from customer 200 would add 500. The due date, 14 December, is one day before
        // the fixed clock, so the instalments are overdue.
        for (const QString &sql :
             { u"INSERT INTO FTNFSAIDA (CODEMP, CODFIL, NOTAFISC, CODCLI) VALUES (1, 1, 10, 100)"_s,
               u"INSERT INTO FTNFSAIDA (CODEMP, CODFIL, NOTAFISC, CODCLI) VALUES (1, 1, 11, 200)"_s,
               u"INSERT INTO FTNFSAIDA (CODEMP, CODFIL, NOTAFISC, CODCLI) VALUES (1, 2, 10, 100)"_s,
               u"INSERT INTO FTNFSAIDADUP (CODEMP, CODFIL, DUPLICATA, NOTAFISC, VALOR, NDIAS, DTVENC) "
               "VALUES (1, 1, '10/1', 10, 150, 30, '2026-12-14')"_s,
               u"INSERT INTO FTNFSAIDADUP (CODEMP, CODFIL, DUPLICATA, NOTAFISC, VALOR, NDIAS, DTVENC) "
               "VALUES (1, 1, '11/1', 11, 500, 30, '2026-12-14')"_s,
               u"INSERT INTO FTNFSAIDADUP (CODEMP, CODFIL, DUPLICATA, NOTAFISC, VALOR, NDIAS, DTVENC) "
               "VALUES (1, 2, '10/1', 10, 700, 30, '2026-12-14')"_s,
               u"INSERT INTO CRCHEQUESDEV (CODEMP, CODFIL, CODCLI, CHEQUE, VALOR) VALUES (1, 1, 100, 1, 40)"_s,
               u"INSERT INTO CRCHEQUESDEV (CODEMP, CODFIL, CODCLI, CHEQUE, VALOR) VALUES (1, 1, 200, 2, 90)"_s })
            m_db->run(sql);
        const TPedidosDados::TDividas dividas = dados().DividasCliente(100);
        QCOMPARE(dividas.duplicatas, 150.0);
        // Only customer 100's cheque of 40 counts; with customer 200's it would be 130.
        QCOMPARE(dividas.cheques, 40.0);
    }
};

// Runs the tests on a QCoreApplication, so no display is needed. The moc file is included after it
// because the class with Q_OBJECT is defined in this source and not in a header.
QTEST_GUILESS_MAIN(tst_PedidosDados)
#include "tst_pedidosdados.moc"
