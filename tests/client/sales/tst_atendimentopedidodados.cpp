#include "PedidoFixture.h"

#include "client/sales/AtendimentoPedidoDados.h"
#include "client/sales/AtendimentoRegras.h"
#include "client/sales/ItemPedidoDados.h"
#include "client/sales/PedidoDivisao.h"
#include "client/sales/ProdutosPedidoRegras.h"
#include "platform/data/DataSource.h"
#include "platform/data/FbStatement.h"
#include "platform/data/FbTransaction.h"
#include "platform/data/Field.h"
#include "platform/data/QueryDataSet.h"
#include "qn/utils/QNClock.h"

#include <QTest>

using namespace Qt::StringLiterals;
using PedidoDivisao::TExigenciaDivisao;

// The order screen's data without its widgets, on the order fixture: the
// call screen's order row and savepoint stood in for, the save's questions
// and dialogs answered by steps that record them.
class tst_AtendimentoPedidoDados : public QObject
{
    Q_OBJECT

    std::unique_ptr<ScreenTestContext> m_db;
    std::unique_ptr<QueryDataSet> m_pedido; // the call screen's TPedido
    std::unique_ptr<TChamadaPedidoTeste> m_chamada;
    std::unique_ptr<TAtendimentoPedidoDados> m_dados;
    QStringList m_ditos; // questions and notices of the save, in turn
    QStringList m_log;
    QNClock::Fixed m_relogio{ QDateTime(QDate(2026, 12, 15), QTime(10, 0)) };

    FbTransaction &transacao() { return m_db->context.transaction(); }
    QString valor(const QString &sql)
    {
        FbStatement consulta(transacao(), sql);
        consulta.open();
        return consulta.fetch() && !consulta.isNull(0) ? consulta.getString(0) : QString();
    }
    QStringList coluna(DataSet &dados, QStringView campo)
    {
        QStringList valores;
        for (dados.first(); !dados.eof(); dados.next())
            valores << dados.fieldByName(campo).asString();
        return valores;
    }

    // The call screen's side, one per test: its savepoint, the log kept.
    TChamadaPedidoTeste &chamada()
    {
        if (!m_chamada) {
            m_chamada = std::make_unique<TChamadaPedidoTeste>(*m_pedido);
            m_chamada->aoGravarLog = [this](const QString &linha) { m_log << linha; };
        }
        return *m_chamada;
    }

    // The call screen's savepoint, then a new order of that modality.
    TAtendimentoPedidoDados &novoPedido(qint64 modalidade)
    {
        chamada().SalvarTransacao();
        m_dados = std::make_unique<TAtendimentoPedidoDados>(m_db->context, chamada());
        m_dados->IniciarNovoPedido();
        m_dados->TPedido().fieldByName(u"ID_MODALIDADE_NEGOCIACAO").setValue(modalidade);
        m_dados->CarregarNovoPedido();
        return *m_dados;
    }

    // Items as the item dialog leaves them: product, quantity, table price.
    void adicionar(TAtendimentoPedidoDados &dados, const QList<std::pair<QString, double>> &itens)
    {
        for (const auto &[produto, quantidade] : itens) {
            dados.NovoItem();
            QVERIFY(dados.AbrirTabelasPreco());
            const double preco = produto == u"P1" ? 100 : produto == u"T2" ? 250 : 400;
            DataSet &item = dados.TPedidoItem();
            item.fieldByName(u"CD_PRODUTO").setAsString(produto);
            item.fieldByName(u"ID_TABELA_PRECO").setValue(1);
            item.fieldByName(u"QT_PRODUTO").setAsNumeric(Numeric::fromDouble(quantidade, 2));
            item.fieldByName(u"VL_UNITARIO_ORIGINAL").setAsNumeric(Numeric::fromDouble(preco, 2));
            item.fieldByName(u"VL_UNITARIO").setAsNumeric(Numeric::fromDouble(preco, 2));
            AtendimentoPedidoEdicao::RecalcularItem(item, transacao(), 1, -20, u"S"_s);
            dados.TItemDerivacaoConsulta().cancel();
            dados.ItemPedido().Postar();
            dados.ItemGravado();
        }
    }

    // Every question answered `sim`; each split condition dialog picks "30",
    // unless it is the one given up.
    TPassosSalvarPedido passos(bool sim = true, const QString &desistir = {})
    {
        TPassosSalvarPedido p;
        p.Confirmar = [this, sim](const QString &pergunta) {
            m_ditos << pergunta;
            return sim;
        };
        p.Avisar = [this](const QString &texto) { m_ditos << texto; };
        p.Informar = [this](const QString &texto) { m_ditos << texto; };
        const auto escolher = [this, desistir](const QString &grupo, QueryDataSet &pedido) {
            m_ditos << u"condição "_s + grupo;
            if (grupo == desistir)
                return false;
            pedido.fieldByName(u"CD_CONDICAO_PGTO").setAsString(u"30"_s);
            return true;
        };
        p.CondicaoARMARIO = [escolher](QueryDataSet &pedido, QueryDataSet &) { return escolher(u"ARMARIO"_s, pedido); };
        p.CondicaoOUTROS = [escolher](QueryDataSet &pedido, QueryDataSet &) { return escolher(u"OUTROS"_s, pedido); };
        return p;
    }

private slots:
    void init()
    {
        m_db = std::make_unique<ScreenTestContext>();
        m_db->context.setRegiaoLogada([] { return qint64(7); });
        semearPedido(*m_db);
        m_pedido = pedidoDaChamada(*m_db, u"SELECT P.* FROM PEDIDO P WHERE P.ID_PEDIDO = :PID_PEDIDO"_s);
        m_ditos.clear();
        m_log.clear();
    }

    void cleanup()
    {
        m_dados.reset();
        m_chamada.reset();
        m_pedido.reset();
        m_db.reset();
    }

    // A new item, its variant, a delivery address and its phone and e-mail
    // get new keys, their parent's key, the company and the send marker; a new
    // item starts with no discount (0, not an empty cell in the list).
    void novasLinhas()
    {
        TAtendimentoPedidoDados &dados = novoPedido(1);
        const qint64 pedido = dados.idPedido();
        dados.NovoItem();
        DataSet &item = dados.TPedidoItem();
        QVERIFY(item.fieldByName(u"ID_PEDIDO_ITEM").asLargeInt() < 0);
        QCOMPARE(item.fieldByName(u"ID_PEDIDO").asLargeInt(), pedido);
        QCOMPARE(item.fieldByName(u"CD_EMPRESA").asLargeInt(), 1);
        QCOMPARE(item.fieldByName(u"PC_DESCONTO").displayText(), u"0,00"_s);
        DataSet &derivacao = dados.TItemDerivacaoConsulta();
        QVERIFY(derivacao.fieldByName(u"ID_PEDIDO_DERIVACAO").asLargeInt() < 0);
        QCOMPARE(derivacao.fieldByName(u"ID_PEDIDO_ITEM").asLargeInt(),
                 item.fieldByName(u"ID_PEDIDO_ITEM").asLargeInt());
        QCOMPARE(derivacao.fieldByName(u"CD_EMPRESA").asLargeInt(), 1);
        dados.CancelarItem(true);

        dados.Enderecos().ReabrirEnderecos();
        DataSet &endereco = dados.Enderecos().TEndereco();
        endereco.append();
        QVERIFY(endereco.fieldByName(u"ID_ENDERECO").asLargeInt() < 0);
        QCOMPARE(endereco.fieldByName(u"ID_PESSOA").asLargeInt(), -20);
        QCOMPARE(endereco.fieldByName(u"TP_STATUS").asString(), u"ATIVO"_s);
        QCOMPARE(endereco.fieldByName(u"BO_ENDERECO_ENTREGA").asString(), u"S"_s);
        for (QStringView flag : { u"BO_ENDERECO_COBRANCA", u"BO_ENDERECO_PRINCIPAL", u"BO_ENDERECO_RETIRADA",
                                  u"BO_ENDERECO_FATURAMENTO", u"BO_ENDERECO_CORRESPONDENCIA" })
            QCOMPARE(endereco.fieldByName(flag).asString(), u"N"_s);
        endereco.fieldByName(u"DS_LOGRADOURO").setAsString(u"DOS IPES"_s);
        endereco.post();
        QCOMPARE(endereco.fieldByName(u"ID_SINCRONISMO").asLargeInt(), -1);
        const qint64 idEndereco = endereco.fieldByName(u"ID_ENDERECO").asLargeInt();
        for (DataSet *contatos : { &dados.Enderecos().TEnderecoTelefone(), &dados.Enderecos().TEnderecoEmail() }) {
            contatos->append();
            QCOMPARE(contatos->fieldByName(u"ID_ENDERECO").asLargeInt(), idEndereco);
            QCOMPARE(contatos->fieldByName(u"TP_STATUS").asString(), u"ATIVO"_s);
            contatos->cancel();
        }
    }

    // The item list joins the product (reference, weight) and the variant's
    // name; the totals are the sums of the order's items alone.
    void itensETotais()
    {
        TAtendimentoPedidoDados &dados = novoPedido(1);
        adicionar(dados, { { u"P1"_s, 10 }, { u"P3"_s, 1 } });
        m_db->context.transaction().executeImmediate(
            u"INSERT INTO PEDIDO_ITEM_DERIVACAO (ID_PEDIDO_DERIVACAO, ID_PEDIDO_ITEM, CD_EMPRESA, CD_DERIVACAO, "
            "QT_DERIVACAO) SELECT -500, ID_PEDIDO_ITEM, 1, 11, 10 FROM PEDIDO_ITEM WHERE CD_PRODUTO = 'P1'"_s);
        // Another order's item counts in neither.
        m_db->context.transaction().executeImmediate(
            u"INSERT INTO PEDIDO_ITEM (ID_PEDIDO_ITEM, ID_PEDIDO, CD_EMPRESA, CD_PRODUTO, QT_PRODUTO, "
            "VL_TOTAL_LIQUIDO) VALUES (-600, -601, 1, 'T2', 1, 1000)"_s);
        dados.ItemGravado();
        QCOMPARE(coluna(dados.TPedidoItem(), u"CODREF"), (QStringList{ u"101"_s, u"103"_s }));
        QCOMPARE(coluna(dados.TPedidoItem(), u"DS_DERIVACAO"), (QStringList{ u"NOGUEIRA"_s, QString() }));
        dados.TPedidoItem().first();
        QCOMPARE(dados.TPedidoItem().fieldByName(u"PESOBRUTO").asFloat(), 50.0); // 5 kg a chair
        QCOMPARE(dados.TValoresPedido().fieldByName(u"VALORLIQUIDO").asFloat(),
                 valor(u"SELECT SUM(VL_TOTAL_LIQUIDO) FROM PEDIDO_ITEM WHERE ID_PEDIDO = %1"_s.arg(dados.idPedido()))
                     .toDouble());
        QCOMPARE(dados.TValoresPedido().fieldByName(u"PESOBRUTO").asFloat(), 50.0);
    }

    // The condition list: the customer's own conditions when it has any,
    // else its region's.
    void condicoesDoClienteOuDaRegiao_data()
    {
        QTest::addColumn<QStringList>("doCliente");
        QTest::addColumn<QStringList>("oferecidas");
        QTest::newRow("the region's") << QStringList() << QStringList{ u"30"_s, u"4X"_s };
        QTest::newRow("the customer's own") << QStringList{ u"60"_s } << QStringList{ u"60"_s };
    }

    void condicoesDoClienteOuDaRegiao()
    {
        QFETCH(QStringList, doCliente);
        QFETCH(QStringList, oferecidas);
        m_db->run(u"INSERT INTO CONDICAO_PAGAMENTO (CD_EMPRESA, CD_CONDICAO_PGTO, DS_CONDICAO_PGTO, QT_PARCELAS, "
                  "PRAZOMEDIO, TP_CONDICAO) VALUES (1, '60', '60 DIAS', 1, 60, 'A PRAZO')"_s);
        for (const QString &condicao : doCliente)
            m_db->run(u"INSERT INTO CLIENTE_CONDICAO_PAGAMENTO (ID_PESSOA, CD_EMPRESA, CD_CONDICAO_PGTO) "
                      "VALUES (-20, 1, '%1')"_s.arg(condicao));
        TAtendimentoPedidoDados &dados = novoPedido(1);
        QStringList lista = coluna(dados.TCondicaoPagamento(), u"CD_CONDICAO_PGTO");
        lista.sort();
        QCOMPARE(lista, oferecidas);
    }

    // When an order is split: items of two groups in a special modality, or
    // in a sale to a city that demands it (where a protocol is refused).
    void exigeDivisao_data()
    {
        QTest::addColumn<int>("grupos");
        QTest::addColumn<bool>("especial");
        QTest::addColumn<bool>("venda");
        QTest::addColumn<bool>("cidade");
        QTest::addColumn<bool>("protocolo");
        QTest::addColumn<TExigenciaDivisao>("exigencia");
        QTest::newRow("one group, special") << 1 << true << false << true << false << TExigenciaDivisao::Nenhuma;
        QTest::newRow("special modality") << 2 << true << false << false << true << TExigenciaDivisao::Dividir;
        QTest::newRow("plain sale") << 2 << false << true << false << false << TExigenciaDivisao::Nenhuma;
        QTest::newRow("sale, city demands") << 2 << false << true << true << false << TExigenciaDivisao::Dividir;
        QTest::newRow("sale, city demands, protocol")
            << 3 << true << true << true << true << TExigenciaDivisao::RecusarProtocolo;
        QTest::newRow("no sale, city demands") << 2 << false << false << true << true << TExigenciaDivisao::Nenhuma;
    }

    void exigeDivisao()
    {
        PedidoDivisao::TPedidoGrupos pedido;
        QFETCH(int, grupos);
        pedido.grupos = grupos;
        QFETCH(bool, especial);
        pedido.modalidadeEspecial = especial;
        QFETCH(bool, venda);
        pedido.modalidadeVenda = venda;
        QFETCH(bool, cidade);
        pedido.cidadeExigeDivisao = cidade;
        QFETCH(bool, protocolo);
        pedido.temProtocolo = protocolo;
        QFETCH(TExigenciaDivisao, exigencia);
        QCOMPARE(PedidoDivisao::ExigeDivisao(pedido), exigencia);
    }

    // The run's last table is offered to a new item only where the order's
    // list holds it: not on a sale after a showroom order, nor past its last day.
    void tabelaDoProximoItem()
    {
        using namespace ProdutosPedidoRegras;
        m_db->run(u"UPDATE TABELA_PRECO_RELACIONAMENTO SET DT_TERMINO_VIGENCIA = '2026-12-15' "
                  u"WHERE ID_TABPRECO_RELAC = 1"_s);
        TAtendimentoPedidoDados &mostruario = novoPedido(2);
        mostruario.NovoItem();
        QVERIFY(mostruario.AbrirTabelasPreco());
        const QList<qint64> doMostruario = TabelasOferecidas(mostruario.TTabelaPrecoCliente());
        QCOMPARE(doMostruario, QList<qint64>{ 2 });
        QCOMPARE(TabelaInicial(2, doMostruario), 2);
        mostruario.CancelarItem(true);
        mostruario.Cancelar();

        TAtendimentoPedidoDados &venda = novoPedido(1);
        venda.NovoItem();
        QVERIFY(venda.AbrirTabelasPreco());
        const QList<qint64> daVenda = TabelasOferecidas(venda.TTabelaPrecoCliente());
        QCOMPARE(daVenda, QList<qint64>{ 1 });
        QCOMPARE(TabelaInicial(2, daVenda), 0);
        QCOMPARE(VerificaTabela(2, daVenda).value_or(QString()), u"Tabela de preço não informada."_s);
        QCOMPARE(TabelaInicial(1, daVenda), 1);
        QVERIFY(!VerificaTabela(1, daVenda));

        // After midnight the list, read again for the next item, has lost table 1.
        QNClock::Fixed amanha(QDateTime(QDate(2026, 12, 16), QTime(0, 5)));
        QVERIFY(!venda.AbrirTabelasPreco());
        const QList<qint64> amanhaOferecidas = TabelasOferecidas(venda.TTabelaPrecoCliente());
        QCOMPARE(TabelaInicial(1, amanhaOferecidas), 0);
        QCOMPARE(VerificaTabela(1, amanhaOferecidas).value_or(QString()), u"Tabela de preço não informada."_s);
    }

    // The item dialog's work through the order's module: the product by its
    // reference, OK's checks, the floor, and one post of the item and its
    // variant priced by the rules; the order keeps the sums its labels show.
    void itemPrecificadoPeloModulo()
    {
        TAtendimentoPedidoDados &dados = novoPedido(1);
        dados.TPedido().fieldByName(u"TIPOCOB").setValue(1);
        dados.TPedido().fieldByName(u"CD_CONDICAO_PGTO").setAsString(u"30"_s);
        const auto novoItem = [&dados]() -> TItemPedidoDados & {
            dados.NovoItem();
            dados.AbrirTabelasPreco();
            TItemPedidoDados &item = dados.ItemPedido();
            item.Ativar();
            item.TPedidoItem().fieldByName(u"ID_TABELA_PRECO").setValue(1);
            item.LembrarTabela();
            return item;
        };
        const auto recusa = [](const std::optional<TItemPedidoDados::TRecusa> &r) { return r ? r->texto : QString(); };
        TItemPedidoDados &item = novoItem();
        QCOMPARE(recusa(item.VerificarItem(2)), u"Produto não informado."_s);
        QCOMPARE(item.ProcurarReferencia(999).value_or(QString()),
                 u"Produto não encontrado na tabela de preço selecionada!"_s);
        QVERIFY(!item.ProcurarReferencia(101));
        QCOMPARE(item.DsProduto(), u"CADEIRA"_s);
        QCOMPARE(item.DsDerivacao(), u"NOGUEIRA"_s);
        QCOMPARE(item.TPedidoItem().fieldByName(u"VL_UNITARIO").asFloat(), 100.0);
        QCOMPARE(recusa(item.VerificarItem(0)), u"Quantidade deve ser informada."_s);
        item.TPedidoItem().fieldByName(u"VL_UNITARIO").setValue(89.99);
        const auto abaixo = item.GravarItem(2);
        QCOMPARE(recusa(abaixo), u"Produto 101 CADEIRA. Preço mínimo R$ 90,00 atingido."_s);
        QCOMPARE(abaixo->campo, TItemPedidoDados::TRecusa::Preco);
        QVERIFY(item.TPedidoItem().isEditing());
        item.TPedidoItem().fieldByName(u"VL_UNITARIO").setValue(95);
        QVERIFY(!item.GravarItem(2));
        QVERIFY(!item.TPedidoItem().isEditing());
        QVERIFY(!item.TItemDerivacaoConsulta().isEditing());
        dados.ItemGravado();
        const qint64 id = dados.idPedido();
        QCOMPARE(
            valor(
                u"SELECT LIST(CD_PRODUTO || '/' || ID_TABELA_PRECO || '/' || QT_PRODUTO || '/' || VL_UNITARIO "
                u"|| '/' || VL_UNITARIO_ORIGINAL || '/' || ID_SINCRONISMO) FROM PEDIDO_ITEM WHERE ID_PEDIDO = %1"_s.arg(
                    id)),
            u"P1/1/2.00/95.00/100.00/-1"_s);
        QCOMPARE(valor(u"SELECT LIST(D.CD_DERIVACAO || '/' || D.QT_DERIVACAO) FROM PEDIDO_ITEM_DERIVACAO D "
                       u"JOIN PEDIDO_ITEM I ON I.ID_PEDIDO_ITEM = D.ID_PEDIDO_ITEM WHERE I.ID_PEDIDO = %1"_s.arg(id)),
                 u"11/2.00"_s);

        // The same product again is refused; the new row is left for Cancela.
        TItemPedidoDados &outro = novoItem();
        QVERIFY(!outro.ProcurarReferencia(101));
        QCOMPARE(recusa(outro.GravarItem(1)), u"O pedido já possui o produto informado."_s);
        outro.Cancelar();
        QCOMPARE(valor(u"SELECT COUNT(*) FROM PEDIDO_ITEM WHERE ID_PEDIDO = %1"_s.arg(id)), u"1"_s);

        // The labels' sums are what the save writes.
        const QString rotulo = QString::number(dados.TValoresPedido().fieldByName(u"VALORLIQUIDO").asFloat(), 'f', 2);
        QVERIFY(dados.Salvar(passos()));
        QCOMPARE(valor(u"SELECT VL_TOTAL_LIQUIDO FROM PEDIDO WHERE ID_PEDIDO = %1"_s.arg(id)), rotulo);
        QCOMPARE(valor(u"SELECT VL_TOTAL_LIQUIDO FROM PEDIDO WHERE ID_PEDIDO = %1"_s.arg(id)),
                 valor(u"SELECT SUM(VL_TOTAL_LIQUIDO) FROM PEDIDO_ITEM WHERE ID_PEDIDO = %1"_s.arg(id)));
    }

    // A bracket picked from the list prices the item with its own row, not
    // the product's main row; a typed reference takes the main row.
    void linhaEscolhidaDaLista()
    {
        m_db->run(u"INSERT INTO TABELA_PRECO_ITEM (ID_TABELA_PRECO_ITEM, ID_TABELA_PRECO, CD_EMPRESA, CD_PRODUTO, "
                  u"QUANTIDADE, VL_PRECO_VENDA, VL_PRECO_VENDA_ABAIXO, VL_PRECO_VENDA_ABAIXO_AVISTA, "
                  u"VL_PRECO_VENDA_ACIMA, PC_COMISSAO, PRAZO_MEDIO, BO_PRINCIPAL) "
                  u"VALUES (9, 1, 1, 'P1', 10, 92, 80, 80, 110, 3, 999, 'N')"_s);
        TAtendimentoPedidoDados &dados = novoPedido(1);
        dados.TPedido().fieldByName(u"TIPOCOB").setValue(1);
        dados.TPedido().fieldByName(u"CD_CONDICAO_PGTO").setAsString(u"30"_s);
        dados.NovoItem();
        dados.AbrirTabelasPreco();
        TItemPedidoDados &item = dados.ItemPedido();
        item.Ativar();
        item.TPedidoItem().fieldByName(u"ID_TABELA_PRECO").setValue(1);
        item.AbrirProdutosTabela();
        QueryDataSet &lista = item.TProdutosTabela();
        QVERIFY(lista.locate(u"VL_PRECO_VENDA"_s, 92, {}));
        item.EscolherDaLista();
        QCOMPARE(item.TPedidoItem().fieldByName(u"VL_UNITARIO").asFloat(), 92.0);
        // Above the bracket's floor, below the main row's: the chosen row holds.
        item.TPedidoItem().fieldByName(u"VL_UNITARIO").setValue(85);
        QVERIFY(!item.GravarItem(10));

        dados.NovoItem();
        TItemPedidoDados &digitado = dados.ItemPedido();
        digitado.Ativar();
        digitado.TPedidoItem().fieldByName(u"ID_TABELA_PRECO").setValue(1);
        QVERIFY(!digitado.ProcurarReferencia(101));
        QCOMPARE(digitado.TPedidoItem().fieldByName(u"VL_UNITARIO").asFloat(), 100.0);
        digitado.Cancelar();
        m_db->run(u"DELETE FROM TABELA_PRECO_ITEM WHERE ID_TABELA_PRECO_ITEM = 9"_s);
    }

    // Save posts the order with its totals the sums of its items, in the
    // call's transaction (the call commits); Cancel rolls back to the
    // call's savepoint and leaves nothing of the order.
    void salvarECancelar()
    {
        TAtendimentoPedidoDados &dados = novoPedido(1);
        dados.TPedido().fieldByName(u"TIPOCOB").setValue(1);
        dados.TPedido().fieldByName(u"CD_CONDICAO_PGTO").setAsString(u"30"_s);
        adicionar(dados, { { u"P1"_s, 10 }, { u"T2"_s, 2 } });
        const qint64 id = dados.idPedido();
        QVERIFY(dados.Salvar(passos()));
        QCOMPARE(m_ditos, QStringList{ u"Gravar o Pedido ?"_s });
        QVERIFY(!dados.pedidoEmEdicao());
        QCOMPARE(m_log, QStringList{ u"Salvou pedido ID "_s + QString::number(id) });
        QCOMPARE(valor(u"SELECT VL_TOTAL_LIQUIDO FROM PEDIDO WHERE ID_PEDIDO = %1"_s.arg(id)),
                 valor(u"SELECT SUM(VL_TOTAL_LIQUIDO) FROM PEDIDO_ITEM WHERE ID_PEDIDO = %1"_s.arg(id)));
        QCOMPARE(m_db->committedValue(u"SELECT COUNT(*) FROM PEDIDO"_s).toInt(), 0);

        // Edited again and cancelled: back to the savepoint before the order.
        dados.EditarPedido(id);
        QVERIFY(dados.pedidoEmEdicao());
        dados.Cancelar();
        QVERIFY(!dados.pedidoEmEdicao());
        QCOMPARE(valor(u"SELECT COUNT(*) FROM PEDIDO"_s), u"0"_s);
        QCOMPARE(valor(u"SELECT COUNT(*) FROM PEDIDO_ITEM"_s), u"0"_s);
        QCOMPARE(m_log.last(), u"Cancelou pedido ID "_s + QString::number(id));
    }

    // A refusal or a "No" leaves the order in edit and nothing posted.
    void salvarRecusado_data()
    {
        QTest::addColumn<bool>("sim");
        QTest::addColumn<bool>("comItem");
        QTest::addColumn<QStringList>("ditos");
        QTest::newRow("no item") << true << false << QStringList{ u"Pedido não contém itens."_s };
        QTest::newRow("No to the question") << false << true << QStringList{ u"Gravar o Pedido ?"_s };
    }

    void salvarRecusado()
    {
        QFETCH(bool, sim);
        QFETCH(bool, comItem);
        QFETCH(QStringList, ditos);
        TAtendimentoPedidoDados &dados = novoPedido(1);
        dados.TPedido().fieldByName(u"TIPOCOB").setValue(1);
        dados.TPedido().fieldByName(u"CD_CONDICAO_PGTO").setAsString(u"30"_s);
        if (comItem)
            adicionar(dados, { { u"P1"_s, 10 } });
        QVERIFY(!dados.Salvar(passos(sim)));
        QCOMPARE(m_ditos, ditos);
        QVERIFY(dados.pedidoEmEdicao());
        QCOMPARE(valor(u"SELECT COUNT(*) FROM PEDIDO"_s), u"0"_s);
    }

    // A sale to a city that demands the split: the cabinets go to an order of
    // their own, each order's condition chosen from the restricted list; a
    // choice given up, or a list left empty, takes the split back.
    void dividir_data()
    {
        QTest::addColumn<int>("prazo"); // the price rows' average term
        QTest::addColumn<QString>("desistir");
        QTest::addColumn<QStringList>("ditos");
        QTest::addColumn<int>("pedidos");
        const QString gravar = u"Gravar o Pedido ?"_s;
        QTest::newRow("split") << 60 << QString()
                               << QStringList{ gravar, PedidoDivisao::PerguntaDivisao, u"condição ARMARIO"_s,
                                               u"condição OUTROS"_s }
                               << 2;
        QTest::newRow("cabinets given up")
            << 60 << u"ARMARIO"_s << QStringList{ gravar, PedidoDivisao::PerguntaDivisao, u"condição ARMARIO"_s } << 0;
        QTest::newRow("others given up") << 60 << u"OUTROS"_s
                                         << QStringList{ gravar, PedidoDivisao::PerguntaDivisao, u"condição ARMARIO"_s,
                                                         u"condição OUTROS"_s }
                                         << 0;
        QTest::newRow("no condition fits")
            << 1 << QString()
            << QStringList{ gravar, PedidoDivisao::PerguntaDivisao, PedidoDivisao::SemCondicoes(u"ARMARIO"_s) } << 0;
    }

    void dividir()
    {
        QFETCH(int, prazo);
        QFETCH(QString, desistir);
        QFETCH(QStringList, ditos);
        QFETCH(int, pedidos);
        m_db->run(u"UPDATE CIDADE SET BO_EXIGE_DIVIDIR_PEDIDOS = 'S'"_s);
        m_db->run(u"UPDATE TABELA_PRECO_ITEM SET PRAZO_MEDIO = %1"_s.arg(prazo));
        TAtendimentoPedidoDados &dados = novoPedido(1);
        dados.TPedido().fieldByName(u"TIPOCOB").setValue(1);
        dados.TPedido().fieldByName(u"CD_CONDICAO_PGTO").setAsString(u"4X"_s);
        adicionar(dados, { { u"P1"_s, 10 }, { u"P3"_s, 2 } });
        const QString total = dados.TPedido().fieldByName(u"VL_TOTAL_LIQUIDO").asString();
        const QString somaItens = valor(u"SELECT SUM(VL_TOTAL_LIQUIDO) FROM PEDIDO_ITEM"_s);
        const int condicoes = dados.TCondicaoPagamento().recordCount();
        QCOMPARE(dados.Salvar(passos(true, desistir)), pedidos > 0);
        QCOMPARE(m_ditos, ditos);
        QCOMPARE(valor(u"SELECT COUNT(*) FROM PEDIDO"_s), QString::number(pedidos));
        QCOMPARE(valor(u"SELECT COUNT(*) FROM PEDIDO_ITEM"_s), u"2"_s);
        if (pedidos > 0) {
            QCOMPARE(valor(u"SELECT SUM(VL_TOTAL_LIQUIDO) FROM PEDIDO"_s), somaItens);
            QCOMPARE(valor(u"SELECT LIST(CD_CONDICAO_PGTO) FROM PEDIDO"_s), u"30,30"_s);
            return;
        }
        // Nothing lost: the order in edit as it was, its items with it.
        QVERIFY(dados.pedidoEmEdicao());
        QCOMPARE(dados.TPedido().fieldByName(u"CD_CONDICAO_PGTO").asString(), u"4X"_s);
        QCOMPARE(dados.TPedido().fieldByName(u"VL_TOTAL_LIQUIDO").asString(), total);
        QCOMPARE(dados.TCondicaoPagamento().recordCount(), condicoes);
        QCOMPARE(dados.TPedidoItem().recordCount(), 2);
        QCOMPARE(valor(u"SELECT COUNT(DISTINCT ID_PEDIDO) FROM PEDIDO_ITEM"_s), u"1"_s);
    }

    // A failure of the save after the split keeps the split as far as it
    // went, as the order row keeps it; the order stays in edit.
    void falhaDepoisDaDivisao()
    {
        m_db->run(u"UPDATE CIDADE SET BO_EXIGE_DIVIDIR_PEDIDOS = 'S'"_s);
        m_db->run(u"UPDATE TABELA_PRECO_ITEM SET PRAZO_MEDIO = 60"_s);
        TAtendimentoPedidoDados &dados = novoPedido(1);
        dados.TPedido().fieldByName(u"TIPOCOB").setValue(1);
        dados.TPedido().fieldByName(u"CD_CONDICAO_PGTO").setAsString(u"4X"_s);
        adicionar(dados, { { u"P1"_s, 10 }, { u"P3"_s, 2 } });
        m_db->run(u"CREATE EXCEPTION E_RECUSA 'pedido recusado'"_s);
        m_db->run(u"CREATE TRIGGER T_RECUSA FOR PEDIDO BEFORE INSERT OR UPDATE AS BEGIN "
                  u"IF (NEW.ID_PEDIDO = %1) THEN EXCEPTION E_RECUSA; END"_s.arg(dados.idPedido()));
        QVERIFY(!dados.Salvar(passos()));
        QCOMPARE(m_ditos.mid(0, 4),
                 (QStringList{ u"Gravar o Pedido ?"_s, PedidoDivisao::PerguntaDivisao, u"condição ARMARIO"_s,
                               u"condição OUTROS"_s }));
        QCOMPARE(m_ditos.size(), 5); // the failure, as information
        QVERIFY(dados.pedidoEmEdicao());
        QCOMPARE(valor(u"SELECT COUNT(DISTINCT ID_PEDIDO) FROM PEDIDO_ITEM"_s), u"2"_s);
    }

    // Deleting a delivery address clears the order's reference to it.
    // A new order given up (its modality chooser cancelled) takes no item:
    // the item's post is refused and nothing reaches PEDIDO_ITEM.
    void itemSemPedidoRecusado()
    {
        chamada().SalvarTransacao();
        m_dados = std::make_unique<TAtendimentoPedidoDados>(m_db->context, chamada());
        m_dados->IniciarNovoPedido();
        m_dados->DesistirNovoPedido();
        QVERIFY(!m_dados->pedidoEmEdicao());
        const QString antes = valor(u"SELECT COUNT(*) FROM PEDIDO_ITEM"_s);
        m_dados->NovoItem();
        m_dados->TPedidoItem().fieldByName(u"CD_PRODUTO").setAsString(u"P1"_s);
        QVERIFY_THROWS_EXCEPTION(Exception, m_dados->TPedidoItem().post());
        m_dados->CancelarItem(true);
        QCOMPARE(valor(u"SELECT COUNT(*) FROM PEDIDO_ITEM"_s), antes);
        QCOMPARE(valor(u"SELECT COUNT(*) FROM PEDIDO_ITEM WHERE ID_PEDIDO = 0 OR ID_PEDIDO IS NULL"_s), u"0"_s);
    }

    void excluirEnderecoDeEntrega()
    {
        m_db->run(u"INSERT INTO ENDERECO (ID_ENDERECO, ID_PESSOA, DS_LOGRADOURO, BO_ENDERECO_ENTREGA, TP_STATUS) "
                  "VALUES (-79, -20, 'DOS IPES', 'S', 'ATIVO')"_s);
        m_db->run(u"INSERT INTO TELEFONE (ID_TELEFONE, ID_ENDERECO, NUMERO) VALUES (-1, -79, '4133334444')"_s);
        TAtendimentoPedidoDados &dados = novoPedido(1);
        dados.Enderecos().ReabrirEnderecos();
        QVERIFY(dados.Enderecos().TEndereco().locate(u"ID_ENDERECO", QVariant(-79)));
        QCOMPARE(dados.Enderecos().TEnderecoTelefone().recordCount(), 1);
        dados.Enderecos().DefinirEndereco();
        QCOMPARE(dados.TPedido().fieldByName(u"ID_ENDERECO_LOCAL_ENTREGA").asLargeInt(), -79);
        QCOMPARE(dados.Enderecos().ExcluirEndereco(), std::nullopt);
        QVERIFY(dados.TPedido().fieldByName(u"ID_ENDERECO_LOCAL_ENTREGA").isNull());
        QCOMPARE(coluna(dados.Enderecos().TEndereco(), u"ID_ENDERECO"), QStringList{ u"-21"_s });
        QCOMPARE(valor(u"SELECT COUNT(*) FROM TELEFONE WHERE ID_ENDERECO = -79"_s), u"0"_s);
    }
};

QTEST_GUILESS_MAIN(tst_AtendimentoPedidoDados)
#include "tst_atendimentopedidodados.moc"
