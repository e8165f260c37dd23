/*
 * Checks TPessoaHistoricoDados on a seeded database, with no form involved. semear stores two
 * customers whose rows carry different values, and each test then loads a customer through
 * CarregarCliente and reads the data sets the object hands out. coluna turns one field of a set
 * into a list, so that a missing row and a surplus row both fail the comparison. The second
 * customer is there to expose a query that does not filter by customer.
 */
#include "client/sales/PessoaHistoricoDados.h"
#include "platform/data/Field.h"
#include "platform/data/QueryDataSet.h"
#include "support/ScreenTestContext.h"

#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Walks the set from its first row to its end, so the cursor is moved; a check that needs a
// current row must locate it afterwards. An empty set gives an empty list.
QStringList coluna(DataSet &dados, const QString &campo)
{
    // Values are kept in the order of the set, so comparing the list also checks that order when
    // there are several rows.
    QStringList valores;
    for (dados.first(); !dados.eof(); dados.next())
        valores << dados.fieldByName(campo).asString();
    return valores;
}

// Customers 10 and 11, each with an address, a contact, orders, receivables
// and a returned cheque; order 1 of customer 10 has status history.
void semear(ScreenTestContext &db)
{
    // Parents go in before the rows that point to them: customer 10, then address 100, then phone
    // 1.
    for (const QString &sql : {
             u"INSERT INTO CLIENTE (ID_PESSOA, RAZAO_SOCIAL) VALUES (10, 'MOVEIS SILVA')"_s,
             u"INSERT INTO CLIENTE (ID_PESSOA, RAZAO_SOCIAL) VALUES (11, 'OUTRO')"_s,
             u"INSERT INTO ENDERECO (ID_ENDERECO, ID_PESSOA, DS_LOGRADOURO) VALUES (100, 10, 'RUA XV')"_s,
             u"INSERT INTO ENDERECO (ID_ENDERECO, ID_PESSOA, DS_LOGRADOURO) VALUES (110, 11, 'RUA OUTRA')"_s,
             u"INSERT INTO TELEFONE (ID_TELEFONE, ID_ENDERECO, NUMERO) VALUES (1, 100, '4133334444')"_s,
             u"INSERT INTO TELEFONE (ID_TELEFONE, ID_ENDERECO, NUMERO) VALUES (2, 110, '4199998888')"_s,
             u"INSERT INTO CONTATO (ID_CONTATO, DS_NOME) VALUES (5, 'ANA')"_s,
             u"INSERT INTO CLIENTE_CONTATO (ID_CONTATO, ID_PESSOA) VALUES (5, 10)"_s,
             u"INSERT INTO PEDIDO (ID_PEDIDO, NR_PEDIDO, ID_PESSOA, CD_EMPRESA) VALUES (1, 501, 10, 1)"_s,
             u"INSERT INTO PEDIDO (ID_PEDIDO, NR_PEDIDO, ID_PESSOA, CD_EMPRESA) VALUES (2, 502, 10, 1)"_s,
             u"INSERT INTO PEDIDO (ID_PEDIDO, NR_PEDIDO, ID_PESSOA, CD_EMPRESA) VALUES (3, 503, 11, 1)"_s,
             u"INSERT INTO PEDIDO_HISTORICO (ID_HISTORICOPEDIDO, ID_PEDIDO, DS_HISTORICO) VALUES (1, 1, 'BLOQ')"_s,
             u"INSERT INTO CONTASRECEBER (ID_CONTASRECEBER, ID_PESSOA, DUPLICATA, DT_VENCIMENTO, VL_DUPLICATA) "
             u"VALUES (1, 10, 'D1', '2024-03-01', 100.10)"_s,
             u"INSERT INTO CONTASRECEBER (ID_CONTASRECEBER, ID_PESSOA, DUPLICATA, DT_VENCIMENTO, VL_DUPLICATA) "
             u"VALUES (2, 10, 'D2', '2024-04-01', 300.30)"_s,
             u"INSERT INTO CONTASRECEBER (ID_CONTASRECEBER, ID_PESSOA, DUPLICATA, DT_VENCIMENTO, VL_DUPLICATA) "
             u"VALUES (3, 11, 'D3', '2024-03-01', 999.99)"_s,
             u"INSERT INTO CHEQUEDEVOLVIDO (ID_CHEQUEDEVOLVIDO, ID_PESSOA, NR_CHEQUE, VL_CHEQUE) "
             u"VALUES (1, 10, '000123', 300.00)"_s,
             u"INSERT INTO CHEQUEDEVOLVIDO (ID_CHEQUEDEVOLVIDO, ID_PESSOA, NR_CHEQUE, VL_CHEQUE) "
             u"VALUES (2, 11, '000999', 50.00)"_s,
         })
        db.run(sql);
    // Today is pinned to 10 March 2024, between the due dates of D1 (1 March) and D2 (1 April).
    // With the real clock both would be overdue and A_VENCER could not be checked.
    db.context.setClock([] { return QDateTime(QDate(2024, 3, 10), QTime(15, 0)); });
}

} // namespace

// The customer history's data without its form: the customer's rows only,
// the details following their masters, the totals against today.
class tst_PessoaHistoricoDados : public QObject
{
    Q_OBJECT

private slots:
    void clienteEListasSoDoCliente()
    {
        ScreenTestContext db;
        semear(db);
        TPessoaHistoricoDados dados(db.context);
        // The spy must exist before the load, since it records only signals emitted after it is
        // attached.
        QSignalSpy carregado(&dados, &TPessoaHistoricoDados::clienteCarregado);
        QVERIFY(dados.CarregarCliente(10));
        QCOMPARE(carregado.count(), 1);
        QCOMPARE(dados.TCliente().fieldByName(u"RAZAO_SOCIAL").asString(), u"MOVEIS SILVA"_s);
        QCOMPARE(coluna(dados.TEndereco(), u"DS_LOGRADOURO"_s), QStringList{ u"RUA XV"_s });
        QCOMPARE(coluna(dados.TEnderecoTelefone(), u"NUMERO"_s), QStringList{ u"4133334444"_s });
        // The grids show the phone table's number in the phone mask.
        QCOMPARE(dados.TEnderecoTelefone().fieldByName(u"NUMERO").listText(), u"(41)3333-4444"_s);
        QCOMPARE(coluna(dados.TContatoDados(), u"DS_NOME"_s), QStringList{ u"ANA"_s });
        QCOMPARE(dados.THistoricoPedidos().recordCount(), 2);
        // AbrirHistoricoPedido takes no argument, so the cursor is put on order 501 before it is
        // called.
        QVERIFY(dados.THistoricoPedidos().locate(u"NR_PEDIDO", 501));
        QCOMPARE(dados.THistoricoPedidos().fieldByName(u"BO_POSSUI_HIST").asString(), u"S"_s);
        dados.AbrirHistoricoPedido();
        QCOMPARE(coluna(dados.THistPedidoBloqueado(), u"DS_HISTORICO"_s), QStringList{ u"BLOQ"_s });
        QVERIFY(dados.THistoricoPedidos().locate(u"NR_PEDIDO", 502));
        QCOMPARE(dados.THistoricoPedidos().fieldByName(u"BO_POSSUI_HIST").asString(), u"N"_s);
        QCOMPARE(dados.THistoricoDuplicatas().recordCount(), 2);
        // Only D1 counts here. D3 is due on the same day but belongs to customer 11; adding its
        // 999.99 would give 1.100,09.
        QCOMPARE(dados.TTotalHistDup().fieldByName(u"VENCIDAS").displayText(), u"100,10"_s);
        QCOMPARE(dados.TTotalHistDup().fieldByName(u"A_VENCER").displayText(), u"300,30"_s);
        QCOMPARE(coluna(dados.TCheques(), u"NR_CHEQUE"_s), QStringList{ u"000123"_s });

        // another customer replaces every list
        QVERIFY(dados.CarregarCliente(11));
        QCOMPARE(coluna(dados.TEnderecoTelefone(), u"NUMERO"_s), QStringList{ u"4199998888"_s });
        // Customer 11 has no CLIENTE_CONTATO row, so ANA from the previous load must be gone.
        QCOMPARE(dados.TContatoDados().recordCount(), 0);
        QCOMPARE(coluna(dados.THistoricoPedidos(), u"NR_PEDIDO"_s), QStringList{ u"503"_s });
        QCOMPARE(coluna(dados.TCheques(), u"NR_CHEQUE"_s), QStringList{ u"000999"_s });
    }

    void clienteInexistente()
    {
        ScreenTestContext db;
        semear(db);
        TPessoaHistoricoDados dados(db.context);
        // No row has id 77: the load reports failure and the lists can still be asked for their
        // count, which is zero.
        QVERIFY(!dados.CarregarCliente(77));
        QCOMPARE(dados.THistoricoPedidos().recordCount(), 0);
        QCOMPARE(dados.THistoricoDuplicatas().recordCount(), 0);
    }
};

QTEST_MAIN(tst_PessoaHistoricoDados)
#include "tst_pessoahistoricodados.moc"
