/*
 * Checks how changed columns are recorded for sending: a mask of S and N, one letter for each
 * tracked column of a table, and the marker ID_SINCRONISMO, which turns to -1 when a row is
 * pending. The mask itself is tested on plain value maps; the saving is tested on real rows,
 * edited through a dataset, passed to applyMaskOnSave and then posted. All tests share one
 * database and one transaction, rolled back after each. The two tests of CancelarAlteracoes also
 * delete what they inserted and commit.
 */
#include "platform/data/Field.h"
#include "platform/data/Numeric.h"
#include "platform/data/QueryDataSet.h"
#include "schema/CamposAlterados.h"
#include "support/BancoTeste.h"

#include <QDateTime>
#include <QTest>

#include <memory>

using namespace CamposAlterados;

namespace {

// An invalid QVariant is what the cases below use as the stored mask of a row that has none. Such
// a mask counts as all N: a change in the third and ninth columns of CLIENTE gives "NNSNNNNNSNN".
QVariant nulo()
{
    return QVariant();
}

} // namespace

class tst_CamposAlterados : public QObject
{
    Q_OBJECT

private:
    // Built once for the whole run, since one database serves all tests. That is why each test has
    // to leave it as it found it.
    std::unique_ptr<BancoTeste> m_banco;

    // The rows of `tabela` whose key column is `chave`, editable by key.
    std::unique_ptr<QueryDataSet> linhas(const QString &tabela, const QString &chave, qint64 valor)
    {
        // The update table and key columns tell the dataset which row a post() writes to; without
        // them a free SELECT, possibly with a join, would not say. After open() the cursor stands
        // on the first row, so callers can go straight to edit().
        auto dados = std::make_unique<QueryDataSet>();
        // Runs in the transaction of the tests' own inserts, so the rows are seen without a commit
        // and a posted edit goes away with cleanup()'s rollback.
        dados->setTransaction(&m_banco->transacao());
        dados->setSql(QStringLiteral("SELECT * FROM %1 WHERE %2 = %3").arg(tabela, chave).arg(valor));
        dados->setUpdateTable(tabela);
        dados->setKeyFields(chave);
        dados->open();
        return dados;
    }

    // Gives the two columns as two texts, mask first, with a null read as "<null>". It asks the
    // database and not the dataset, so it shows what post() really wrote.
    QStringList mascaraEMarcador(const QString &tabela, const QString &chave, qint64 valor)
    {
        return m_banco->linha(QStringLiteral("SELECT CAMPOS_ALTERADOS, ID_SINCRONISMO FROM %1 WHERE %2 = %3")
                                  .arg(tabela, chave)
                                  .arg(valor));
    }

private slots:
    void initTestCase() { m_banco = std::make_unique<BancoTeste>(); }
    void cleanupTestCase() { m_banco.reset(); }
    // Undoes the test's rows but keeps the transaction open for the next test, which uses the same
    // one without starting it again.
    void cleanup() { m_banco->transacao().rollbackRetaining(); }

    void positionLists()
    {
        // The size of a list is the length of its table's mask, so one column too many or too few
        // would shift or cut the masks already stored. PEDIDO, which is not tracked, gives an
        // empty list and not an error.
        const QList<std::pair<QString, int>> tamanhos{
            { QStringLiteral("CLIENTE"), 11 }, { QStringLiteral("ENDERECO"), 16 },
            { QStringLiteral("TELEFONE"), 3 }, { QStringLiteral("ENDERECO_EMAIL"), 3 },
            { QStringLiteral("CONTATO"), 1 },  { QStringLiteral("PEDIDO"), 0 },
        };
        for (const auto &[tabela, tamanho] : tamanhos)
            QCOMPARE(CamposRastreados(tabela).size(), tamanho);
        // Positions count from 0: BAIRRO at 4 is the fifth letter of an address mask, the one set
        // in addressKeepsEachFlagInItsPosition.
        QCOMPARE(CamposRastreados(QStringLiteral("ENDERECO")).at(4).nome, QStringLiteral("BAIRRO"));
        QCOMPARE(CamposRastreados(QStringLiteral("CLIENTE")).at(2).tipo, TTipoCampo::DataHora);
    }

    void buildMask_data()
    {
        // "antes" and "agora" are the row before and after the edit, "armazenada" the mask it
        // already had. A column left out of a map counts as null.
        QTest::addColumn<QString>("tabela");
        QTest::addColumn<QVariantMap>("antes");
        QTest::addColumn<QVariantMap>("agora");
        QTest::addColumn<QVariant>("armazenada");
        QTest::addColumn<QString>("esperada");

        const QDateTime fundacao(QDate(2001, 5, 3), QTime(0, 0));
        // The five columns lie at positions 0, 1, 2, 5 and 8 of the CLIENTE mask, in the order
        // written here. The other six letters stay N in all the cases, as those columns are in
        // neither map.
        const QVariantMap cliente{ { "RAZAO_SOCIAL", "ACME" },
                                   { "FANTASIA", "ACME" },
                                   { "DT_FUNDACAO", fundacao },
                                   { "VL_CAPITAL", 1000.0 },
                                   { "ID_RAMO_ATIVIDADE_INTERNO", 3 } };
        QVariantMap editado = cliente;
        editado["FANTASIA"] = "ACME LTDA";
        // Flags add up: the stored S of RAZAO_SOCIAL stays although that column did not change
        // now, and FANTASIA adds its own at position 1.
        QTest::newRow("text changed") << "CLIENTE" << cliente << editado << QVariant("SNNNNNNNNNN") << "SSNNNNNNNNN";
        QTest::newRow("case counts") << "CONTATO" << QVariantMap{ { "DS_NOME", "ana" } }
                                     << QVariantMap{ { "DS_NOME", "Ana" } } << QVariant("N") << "S";
        editado = cliente;
        editado["DT_FUNDACAO"] = fundacao.addDays(1);
        editado["ID_RAMO_ATIVIDADE_INTERNO"] = 4;
        QTest::newRow("date and whole number") << "CLIENTE" << cliente << editado << nulo() << "NNSNNNNNSNN";
        editado = cliente;
        editado["VL_CAPITAL"] = 1000.5;
        QTest::newRow("amount") << "CLIENTE" << cliente << editado << nulo() << "NNNNNSNNNNN";
        // 100000 with two decimals and 1000 with none are both one thousand. Amounts are compared
        // by value, so a field that comes back with another scale does not flag the row.
        QTest::newRow("same amount, other scale")
            << "CLIENTE" << QVariantMap{ { "VL_CAPITAL", QVariant::fromValue(Numeric(100000, 2)) } }
            << QVariantMap{ { "VL_CAPITAL", QVariant::fromValue(Numeric(1000, 0)) } } << nulo() << "NNNNNNNNNNN";
        // For a number, null and 0 are the same, so clearing a 0 is no change. The case after it,
        // 7 to 8, shows that a real change in the same column is still seen, even with a Numeric
        // before and a plain int after.
        QTest::newRow("whole number cleared from 0")
            << "ENDERECO" << QVariantMap{ { "ID_TPLOGRADOURO", QVariant::fromValue(Numeric(0, 0)) } }
            << QVariantMap{ { "ID_TPLOGRADOURO", QVariant() } } << nulo() << "NNNNNNNNNNNNNNNN";
        QTest::newRow("whole number changed")
            << "ENDERECO" << QVariantMap{ { "ID_TPLOGRADOURO", QVariant::fromValue(Numeric(7, 0)) } }
            << QVariantMap{ { "ID_TPLOGRADOURO", 8 } } << nulo() << "SNNNNNNNNNNNNNNN";
        // A stored mask shorter than the list is filled up with N on the right: "NS" becomes "NS"
        // and nine more N for the eleven columns.
        QTest::newRow("short stored mask") << "CLIENTE" << cliente << cliente << QVariant("NS") << "NSNNNNNNNNN";
        // Only S counts as a flag; the x in the middle is read as N, and the result holds no other
        // letters.
        QTest::newRow("stored flags other than S")
            << "TELEFONE" << QVariantMap{} << QVariantMap{} << QVariant("SxS") << "SNS";
        // Blank before and now: unchanged for every kind.
        QTest::newRow("untouched nulls") << "CLIENTE" << QVariantMap{} << QVariantMap{ { "FANTASIA", "" } }
                                         << QVariant("NNNNNNNNNNN") << "NNNNNNNNNNN";
        // The same rule in the other direction: a null amount that becomes 0 is no change.
        QTest::newRow("amount typed as 0")
            << "CLIENTE" << QVariantMap{} << QVariantMap{ { "VL_CAPITAL", 0 } } << nulo() << "NNNNNNNNNNN";
        // With nothing before, each column that now holds a value is flagged, which gives S at 0,
        // 1, 2, 5 and 8.
        QTest::newRow("new row") << "CLIENTE" << QVariantMap{} << cliente << nulo() << "SSSNNSNNSNN";
        // Unlike a number going from 0 to null, a text that had content and is now empty has
        // changed.
        QTest::newRow("value cleared") << "TELEFONE" << QVariantMap{ { "NUMERO", "4133334444" } }
                                       << QVariantMap{ { "NUMERO", "" } } << QVariant("NNN") << "SNN";
    }
    void buildMask()
    {
        QFETCH(QString, tabela);
        QFETCH(QVariantMap, antes);
        QFETCH(QVariantMap, agora);
        QFETCH(QVariant, armazenada);
        QFETCH(QString, esperada);
        // The namespace has to be written out: inside the class the plain name means the test slot
        // of the same name.
        QCOMPARE(CamposAlterados::buildMask(tabela, antes, agora, armazenada), esperada);
    }

    void customerSavedTwice()
    {
        m_banco->executar(QStringLiteral("INSERT INTO CLIENTE (ID_PESSOA, RAZAO_SOCIAL, FANTASIA, "
                                         "DT_FUNDACAO, VL_CAPITAL, BO_CONSUMIDOR_FINAL, "
                                         "CAMPOS_ALTERADOS, ID_SINCRONISMO) VALUES (10, 'ACME', 'ACME', "
                                         "NULL, NULL, 'N', 'SNNNNNNNNNN', 0)"));
        auto cliente = linhas(QStringLiteral("CLIENTE"), QStringLiteral("ID_PESSOA"), 10);

        cliente->edit();
        cliente->fieldByName(u"FANTASIA").setAsString(QStringLiteral("ACME LTDA"));
        // Called between edit() and post(), while the row can still be written: mask and marker
        // become part of the same update as the edited column. It returns true when the row is now
        // to be sent.
        QVERIFY(applyMaskOnSave(*cliente, QStringLiteral("CLIENTE")));
        cliente->post();
        QCOMPARE(mascaraEMarcador(QStringLiteral("CLIENTE"), QStringLiteral("ID_PESSOA"), 10),
                 QStringList({ "SSNNNNNNNNN", "-1" }));

        // Marked "sent" meanwhile; only RAZAO_SOCIAL, flagged already, changes:
        // the mask stays, the row goes again.
        m_banco->executar(QStringLiteral("UPDATE CLIENTE SET ID_SINCRONISMO = 5 WHERE ID_PESSOA = 10"));
        // Read anew, because the marker was changed by a direct UPDATE that the dataset already
        // open knows nothing of.
        cliente = linhas(QStringLiteral("CLIENTE"), QStringLiteral("ID_PESSOA"), 10);
        cliente->edit();
        cliente->fieldByName(u"RAZAO_SOCIAL").setAsString(QStringLiteral("ACME S/A"));
        QVERIFY(applyMaskOnSave(*cliente, QStringLiteral("CLIENTE")));
        cliente->post();
        QCOMPARE(mascaraEMarcador(QStringLiteral("CLIENTE"), QStringLiteral("ID_PESSOA"), 10),
                 QStringList({ "SSNNNNNNNNN", "-1" }));
    }

    // A column without a place in the mask, changed alone, makes the row
    // pending with its mask as it was; a joined column, or a value typed back
    // as it was, does not.
    void columnWithoutPosition_data()
    {
        QTest::addColumn<QString>("tabela");
        QTest::addColumn<QString>("coluna");
        QTest::addColumn<QVariant>("valor");
        QTest::addColumn<QString>("marcador");

        QTest::newRow("address status") << "ENDERECO"
                                        << "TP_STATUS" << QVariant("INATIVO") << "-1";
        QTest::newRow("state registration") << "ENDERECO"
                                            << "INSC_ESTADUAL" << QVariant("ISENTO") << "-1";
        QTest::newRow("SUFRAMA") << "ENDERECO"
                                 << "INSC_SUFRAMA" << QVariant("200000000") << "-1";
        QTest::newRow("SUFRAMA date") << "ENDERECO"
                                      << "DT_VALIDADE_SUFRAMA" << QVariant(QDateTime(QDate(2031, 1, 2), QTime(0, 0)))
                                      << "-1";
        QTest::newRow("latitude") << "ENDERECO"
                                  << "LATITUDE" << QVariant(-25.5) << "-1";
        QTest::newRow("longitude cleared") << "ENDERECO"
                                           << "LONGITUDE" << QVariant() << "-1";
        QTest::newRow("contact status") << "CONTATO"
                                        << "TP_STATUS" << QVariant("INATIVO") << "-1";
        // DS_CIDADE comes from CIDADE through the join and is not a column of the address, so the
        // marker keeps its 7.
        QTest::newRow("city joined") << "ENDERECO"
                                     << "DS_CIDADE" << QVariant("OUTRA") << "7";
        QTest::newRow("typed back as it was") << "ENDERECO"
                                              << "TP_STATUS" << QVariant("ATIVO") << "7";
    }
    void columnWithoutPosition()
    {
        QFETCH(QString, tabela);
        QFETCH(QString, coluna);
        QFETCH(QVariant, valor);
        QFETCH(QString, marcador);
        m_banco->executar(QStringLiteral("INSERT INTO CIDADE (CODCID, DS_CIDADE) VALUES ('4106902', 'CURITIBA')"));
        m_banco->executar(QStringLiteral(
            "INSERT INTO ENDERECO (ID_ENDERECO, ID_PESSOA, CODCID, INSC_ESTADUAL, INSC_SUFRAMA, "
            "DT_VALIDADE_SUFRAMA, LATITUDE, LONGITUDE, TP_STATUS, CAMPOS_ALTERADOS, ID_SINCRONISMO) VALUES (60, 10, "
            "'4106902', '1234567890', '100000000', '2030-01-01', -25.4, -49.2, 'ATIVO', NULL, 7)"));
        // Both rows are inserted in each case, whichever table it tests, and both have key 60 and
        // marker 7; only the query below chooses between them.
        m_banco->executar(QStringLiteral("INSERT INTO CONTATO (ID_CONTATO, DS_NOME, TP_STATUS, CAMPOS_ALTERADOS, "
                                         "ID_SINCRONISMO) VALUES (60, 'ANA', 'ATIVO', 'N', 7)"));
        const QString chave = tabela == u"CONTATO" ? QStringLiteral("ID_CONTATO") : QStringLiteral("ID_ENDERECO");
        // Built by hand and not with linhas(), because the address query needs the join that
        // brings in DS_CIDADE, the column of one of the cases.
        auto dados = std::make_unique<QueryDataSet>();
        dados->setTransaction(&m_banco->transacao());
        dados->setSql(tabela == u"CONTATO" ? QStringLiteral("SELECT * FROM CONTATO WHERE ID_CONTATO = 60")
                                           : QStringLiteral("SELECT E.*, C.DS_CIDADE FROM ENDERECO E "
                                                            "JOIN CIDADE C ON C.CODCID = E.CODCID "
                                                            "WHERE E.ID_ENDERECO = 60"));
        dados->setUpdateTable(tabela);
        dados->setKeyFields(chave);
        dados->open();
        dados->edit();
        dados->fieldByName(coluna).setValue(valor);
        // The returned value must agree with the stored marker: true exactly where the row is
        // expected to become pending.
        QCOMPARE(applyMaskOnSave(*dados, tabela), marcador == u"-1");
        dados->post();
        // A full mask of N for the table, 16 letters for an address and one for a contact. The
        // address starts with a null mask, so this also shows that saving fills it in, even where
        // the marker stays 7.
        const QString semFlags = QString(CamposRastreados(tabela).size(), u'N');
        QCOMPARE(mascaraEMarcador(tabela, chave, 60), QStringList({ semFlags, marcador }));
    }

    void untouchedRowWithNullsStaysAsReceived()
    {
        // CAMPOS_ALTERADOS is left out and so starts as null, as are the tracked columns other
        // than RAZAO_SOCIAL; comparing null with null must flag none of them.
        m_banco->executar(QStringLiteral("INSERT INTO CLIENTE (ID_PESSOA, RAZAO_SOCIAL, ID_SINCRONISMO) "
                                         "VALUES (11, 'ACME', 0)"));
        auto cliente = linhas(QStringLiteral("CLIENTE"), QStringLiteral("ID_PESSOA"), 11);
        cliente->edit();
        QVERIFY(!applyMaskOnSave(*cliente, QStringLiteral("CLIENTE")));
        cliente->post();
        // The null mask becomes a full one, every flag N, and the row is not pending.
        QCOMPARE(mascaraEMarcador(QStringLiteral("CLIENTE"), QStringLiteral("ID_PESSOA"), 11),
                 QStringList({ "NNNNNNNNNNN", "0" }));
    }

    void addressKeepsEachFlagInItsPosition()
    {
        // The stored S is at position 6 and BAIRRO is at position 4, so the result must hold both,
        // "NNNNSNS" and then N. A mask built afresh would lose the first, and one that appended
        // flags would misplace the second.
        m_banco->executar(QStringLiteral(
            "INSERT INTO ENDERECO (ID_ENDERECO, ID_PESSOA, ID_TPLOGRADOURO, DS_LOGRADOURO, BAIRRO, CODCID, "
            "CEP, "
            "CAMPOS_ALTERADOS, ID_SINCRONISMO) VALUES (20, 10, 1, 'RUA A', 'CENTRO', '4106902', '80000000', "
            "'NNNNNNSNNNNNNNNN', 0)"));
        auto endereco = linhas(QStringLiteral("ENDERECO"), QStringLiteral("ID_ENDERECO"), 20);
        endereco->edit();
        endereco->fieldByName(u"BAIRRO").setAsString(QStringLiteral("BATEL"));
        QVERIFY(applyMaskOnSave(*endereco, QStringLiteral("ENDERECO")));
        endereco->post();
        QCOMPARE(mascaraEMarcador(QStringLiteral("ENDERECO"), QStringLiteral("ID_ENDERECO"), 20),
                 QStringList({ "NNNNSNSNNNNNNNNN", "-1" }));
    }

    void phoneTypeChanged()
    {
        m_banco->executar(QStringLiteral("INSERT INTO TELEFONE (ID_TELEFONE, NUMERO, TP_TELEFONE, TP_STATUS, "
                                         "CAMPOS_ALTERADOS, ID_SINCRONISMO) "
                                         "VALUES (30, '4133334444', 'FAX', 'ATIVO', 'NNN', 0)"));
        auto telefone = linhas(QStringLiteral("TELEFONE"), QStringLiteral("ID_TELEFONE"), 30);
        telefone->edit();
        telefone->fieldByName(u"TP_TELEFONE").setAsString(QStringLiteral("CELULAR"));
        // The answer is not checked here; the stored marker read below tells the same.
        applyMaskOnSave(*telefone, QStringLiteral("TELEFONE"));
        telefone->post();
        QCOMPARE(mascaraEMarcador(QStringLiteral("TELEFONE"), QStringLiteral("ID_TELEFONE"), 30),
                 QStringList({ "NSN", "-1" }));
    }

    void cancelarAlteracoesOfACustomer()
    {
        // One customer with four kinds of row beneath it: an address changed here (41), one
        // untouched (42), one created here under a negative key (-43) and a pending phone (44).
        // Only what came from outside may be reset, as undoing it means receiving it again; a row
        // created here exists nowhere else.
        BancoTeste &b = *m_banco;
        b.executar(QStringLiteral("INSERT INTO CLIENTE (ID_PESSOA, CAMPOS_ALTERADOS, ID_SINCRONISMO) "
                                  "VALUES (40, 'SNNNNNNNNNN', -1)"));
        b.executar(QStringLiteral("INSERT INTO ENDERECO (ID_ENDERECO, ID_PESSOA, CAMPOS_ALTERADOS, ID_SINCRONISMO) "
                                  "VALUES (41, 40, 'NNNNSNNNNNNNNNNN', -1)"));
        b.executar(QStringLiteral("INSERT INTO ENDERECO (ID_ENDERECO, ID_PESSOA, CAMPOS_ALTERADOS, ID_SINCRONISMO) "
                                  "VALUES (42, 40, NULL, 0)"));
        // An address created here, with its phone.
        b.executar(QStringLiteral("INSERT INTO ENDERECO (ID_ENDERECO, ID_PESSOA, CAMPOS_ALTERADOS, ID_SINCRONISMO) "
                                  "VALUES (-43, 40, 'SSSSSSSSSSSSSSSS', -1)"));
        b.executar(QStringLiteral("INSERT INTO TELEFONE (ID_TELEFONE, ID_ENDERECO, CAMPOS_ALTERADOS, ID_SINCRONISMO) "
                                  "VALUES (44, 41, 'SNN', -1)"));
        // Emptied first, so that the list compared below holds exactly the four tables inserted
        // next, whatever the database came with.
        b.executar(QStringLiteral("DELETE FROM TABELA_SINCRONISMO"));
        int id = 0;
        for (const char *tabela : { "CLIENTE", "CONTATO", "ENDERECO", "TELEFONE" })
            b.executar(QStringLiteral("INSERT INTO TABELA_SINCRONISMO (ID_TABELASINCRONISMO, DS_NOME, DT_SINCRONISMO) "
                                      "VALUES (%1, '%2', '2026-12-01 08:00:00')")
                           .arg(++id)
                           .arg(QLatin1StringView(tabela)));

        // Takes only the key, reads the rows from the transaction and works on them directly; no
        // dataset is open on them here.
        CancelarAlteracoes(b.transacao(), 40);

        // Both tables loaded again whole at the next receive; the others as they were.
        QCOMPARE(
            b.linha(QStringLiteral("SELECT LIST(DS_NOME || ' ' || COALESCE(CAST(DT_SINCRONISMO AS VARCHAR(24)), "
                                   "'-'), ';') FROM (SELECT * FROM TABELA_SINCRONISMO ORDER BY DS_NOME)")),
            QStringList({ "CLIENTE -;CONTATO 2026-12-01 08:00:00.0000;ENDERECO -;TELEFONE 2026-12-01 08:00:00.0000" }));

        // An undone row goes back to a null mask and marker 0, not to a mask of N.
        QCOMPARE(mascaraEMarcador(QStringLiteral("CLIENTE"), QStringLiteral("ID_PESSOA"), 40),
                 QStringList({ "<null>", "0" }));
        QCOMPARE(mascaraEMarcador(QStringLiteral("ENDERECO"), QStringLiteral("ID_ENDERECO"), 41),
                 QStringList({ "<null>", "0" }));
        QCOMPARE(mascaraEMarcador(QStringLiteral("ENDERECO"), QStringLiteral("ID_ENDERECO"), 42),
                 QStringList({ "<null>", "0" }));
        // The negative key keeps its full mask and its -1: it must still be sent as a new address.
        QCOMPARE(mascaraEMarcador(QStringLiteral("ENDERECO"), QStringLiteral("ID_ENDERECO"), -43),
                 QStringList({ "SSSSSSSSSSSSSSSS", "-1" }));
        // The phone keeps its flags although its address was reset, so the cancelling does not go
        // down to phones.
        QCOMPARE(mascaraEMarcador(QStringLiteral("TELEFONE"), QStringLiteral("ID_TELEFONE"), 44),
                 QStringList({ "SNN", "-1" }));
        // Deleted from the phones up to the customer, each row before the one it refers to, and
        // committed, so that the rows are gone even if a rollback could no longer take them back.
        b.executar(QStringLiteral("DELETE FROM TELEFONE"));
        b.executar(QStringLiteral("DELETE FROM ENDERECO"));
        b.executar(QStringLiteral("DELETE FROM CLIENTE"));
        b.transacao().commitRetaining();
    }

    void localCustomerStaysPending()
    {
        BancoTeste &b = *m_banco;
        // The customer's own key is negative here, so the record was made on this machine and
        // there is nothing to receive in its place. Mask and marker must come out exactly as they
        // went in.
        b.executar(QStringLiteral("INSERT INTO CLIENTE (ID_PESSOA, CAMPOS_ALTERADOS, ID_SINCRONISMO) "
                                  "VALUES (-50, 'SSSNNSNNSNN', -1)"));
        CancelarAlteracoes(b.transacao(), -50);
        QCOMPARE(mascaraEMarcador(QStringLiteral("CLIENTE"), QStringLiteral("ID_PESSOA"), -50),
                 QStringList({ "SSSNNSNNSNN", "-1" }));
        b.executar(QStringLiteral("DELETE FROM CLIENTE"));
        b.transacao().commitRetaining();
    }
};

// The tests need no window, so they run on a QCoreApplication and work without a display.
QTEST_GUILESS_MAIN(tst_CamposAlterados)
#include "tst_camposalterados.moc"
