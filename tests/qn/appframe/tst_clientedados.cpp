/*
 * Tests a customer and address data module against a test context built anew for each test. Rows
 * are appended, edited and posted through the datasets, and the writing tests then commit and read
 * the database itself, so they check what was stored and not only what the datasets show. The
 * customers are opened before the addresses, because the addresses depend on the current customer
 * row.
 */
#include "support/ClienteDados.h"
#include "support/ScreenTestContext.h"

#include "platform/data/FbTransaction.h"
#include "platform/data/QueryDataSet.h"

#include <QTest>

using namespace Qt::StringLiterals;

// The worked example's data module without its form: new rows' defaults, the
// addresses following their customer, and the rows written by their keys.
// (The form's template control opens and closes the addresses with the
// customer; here the test opens them.)
class tst_ClienteDados : public QObject
{
    Q_OBJECT

private slots:
    void init() { m_db = std::make_unique<ScreenTestContext>(); }
    // Runs after the test function has returned, so the data module, a local there, is gone before
    // the context it uses.
    void cleanup() { m_db.reset(); }

    void newRowsTakeNewKeysAndWaitToBeSent()
    {
        TClienteDados dados(m_db->context);
        dados.TCliente().open();
        dados.TCliente().append();
        const qint64 cliente = dados.TCliente().fieldByName(u"ID_PESSOA").asLargeInt();
        // The key is there right after append, before any post, and new keys are negative. It is
        // kept for the query at the end.
        QVERIFY(cliente < 0);
        dados.TCliente().fieldByName(u"RAZAO_SOCIAL").setAsString(u"MOVEIS AVILA"_s);
        dados.TCliente().post();

        dados.TEndereco().open();
        dados.TEndereco().append();
        QCOMPARE(dados.TEndereco().fieldByName(u"ID_PESSOA").asLargeInt(), cliente);
        const qint64 endereco = dados.TEndereco().fieldByName(u"ID_ENDERECO").asLargeInt();
        QVERIFY(endereco < 0 && endereco != cliente);
        dados.TEndereco().post();
        // Posting writes inside the transaction only; the commit makes the rows visible to
        // committedValue, and the retaining form leaves the transaction usable.
        m_db->context.transaction().commitRetaining();
        // Marked by the post, as every writer's rows are.
        QCOMPARE(m_db->committedValue(u"SELECT COUNT(*) FROM CLIENTE C JOIN ENDERECO E ON E.ID_PESSOA = C.ID_PESSOA "
                                      "WHERE C.ID_PESSOA = %1 AND E.ID_ENDERECO = %2 AND C.ID_SINCRONISMO = -1 "
                                      "AND E.ID_SINCRONISMO = -1"_s.arg(cliente)
                                          .arg(endereco))
                     .toInt(),
                 1);
    }

    void addressesFollowTheirCustomer()
    {
        // The keys run against the names: ALFA has key 2 and BETA key 1, so a list sorted by key
        // would start with the wrong customer.
        m_db->run(u"EXECUTE BLOCK AS BEGIN "
                  "INSERT INTO CLIENTE (ID_PESSOA, RAZAO_SOCIAL) VALUES (1, 'BETA'); "
                  "INSERT INTO CLIENTE (ID_PESSOA, RAZAO_SOCIAL) VALUES (2, 'ALFA'); "
                  "INSERT INTO ENDERECO (ID_ENDERECO, ID_PESSOA, DS_LOGRADOURO) VALUES (10, 1, 'RUA B1'); "
                  "INSERT INTO ENDERECO (ID_ENDERECO, ID_PESSOA, DS_LOGRADOURO) VALUES (11, 1, 'RUA B2'); "
                  "INSERT INTO ENDERECO (ID_ENDERECO, ID_PESSOA, DS_LOGRADOURO) VALUES (20, 2, 'RUA A1'); END"_s);
        TClienteDados dados(m_db->context);
        dados.TCliente().open();
        dados.TEndereco().open();
        QCOMPARE(dados.TCliente().fieldByName(u"RAZAO_SOCIAL").asString(), u"ALFA"_s); // by name
        QCOMPARE(logradouros(dados.TEndereco()), u"RUA A1"_s);
        // Moves on to BETA, key 1. The addresses must follow without being reopened, giving 11 and
        // then 10.
        dados.TCliente().next();
        QCOMPARE(logradouros(dados.TEndereco()), u"RUA B2,RUA B1"_s); // the newest key first
    }

    void postedRowsAreWrittenByTheirKeys()
    {
        TClienteDados dados(m_db->context);
        dados.TCliente().open();
        dados.TCliente().append();
        dados.TCliente().fieldByName(u"RAZAO_SOCIAL").setAsString(u"LOJA NOVA"_s);
        dados.TCliente().post();
        dados.TEndereco().open();
        dados.TEndereco().append();
        dados.TEndereco().fieldByName(u"DS_LOGRADOURO").setAsString(u"RUA A"_s);
        dados.TEndereco().post();
        // Edits the row that was just inserted, so the second post has to find it by its key and
        // update it.
        dados.TEndereco().edit();
        dados.TEndereco().fieldByName(u"DS_LOGRADOURO").setAsString(u"RUA B"_s);
        dados.TEndereco().post();
        m_db->context.transaction().commitRetaining();

        const qint64 id = dados.TCliente().fieldByName(u"ID_PESSOA").asLargeInt();
        // LIST joins the streets of all matching rows with commas. A plain "RUA B" therefore
        // proves that there is one address row and that the edit replaced "RUA A" instead of
        // adding a second row.
        QCOMPARE(m_db->committedValue(u"SELECT LIST(E.DS_LOGRADOURO) FROM ENDERECO E JOIN CLIENTE C "
                                      "ON C.ID_PESSOA = E.ID_PESSOA WHERE C.ID_PESSOA = %1 "
                                      "AND C.RAZAO_SOCIAL = 'LOJA NOVA'"_s.arg(id))
                     .toString(),
                 u"RUA B"_s);
    }

private:
    // Walks the dataset itself, so its cursor is left at the end.
    static QString logradouros(QueryDataSet &enderecos)
    {
        QStringList nomes;
        for (enderecos.first(); !enderecos.eof(); enderecos.next())
            nomes << enderecos.fieldByName(u"DS_LOGRADOURO").asString();
        return nomes.join(u',');
    }

    std::unique_ptr<ScreenTestContext> m_db;
};

QTEST_MAIN(tst_ClienteDados)
#include "tst_clientedados.moc"
