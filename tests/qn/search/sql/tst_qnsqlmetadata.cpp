/*
 * Checks the lists of tables, views, procedures and functions that describe a database, first
 * filled by hand and then read from a Firebird catalogue. The base metadata class only holds the
 * lists, and the loads tried on it throw; the Firebird class fills them through the transaction it
 * is given. Loading goes in two steps: names first, then the details of one item or, on request,
 * of the whole list.
 */
#include "support/SchemaDatabase.h"

#include "platform/Exception.h"
#include "qn/search/sql/QNFbSQLMetadata.h"

#include <QTest>

class tst_QNSQLMetadata : public QObject
{
    Q_OBJECT

private slots:
    void findByNameIgnoresCase()
    {
        TQNSQLMetadata metadata;
        metadata.Tables().Add().TableName = QStringLiteral("PEDIDO");
        // This reference is used after a further Add, so the list must not move its items when it
        // grows.
        TQNSQLTable &first = metadata.Tables().Add();
        first.TableName = QStringLiteral("CLIENTE");
        metadata.Tables().Add().TableName = QStringLiteral("cliente");
        // Both CLIENTE and cliente match when case is ignored; the one added first wins.
        QCOMPARE(metadata.Tables().FindTableName(QStringLiteral("cliente")), &first);
        QCOMPARE(metadata.Tables().FindTableName(QStringLiteral("NADA")), nullptr);
        QCOMPARE(&metadata.Tables()[1], &first); // items keep their address
    }

    // New items start with the name of their own name member as text, so a fresh table is called
    // "TableName". Fields are the exception and start empty.
    void newItemsAndCopies()
    {
        TQNSQLMetadata metadata;
        TQNSQLTable &table = metadata.Tables().Add();
        QCOMPARE(table.TableName, QStringLiteral("TableName"));
        QVERIFY(table.Fields.IsEmpty());
        QVERIFY(table.Constraints.IsEmpty());
        QCOMPARE(metadata.Views().Add().ViewName, QStringLiteral("ViewName"));
        QCOMPARE(metadata.Procedures().Add().ProcedureName, QStringLiteral("ProcedureName"));
        QCOMPARE(metadata.Functions().Add().FunctionName, QStringLiteral("FunctionName"));
        QCOMPARE(table.Constraints.Add().ConstraintName, QStringLiteral("ConstraintName"));
        QCOMPARE(table.Fields.Add().FieldName, QString());

        TQNSQLMetadata other;
        other.SetTables(metadata.Tables());
        // Renaming the copy must not reach the source, which shows that SetTables copies the items
        // instead of sharing them.
        other.Tables()[0].TableName = QStringLiteral("X");
        QCOMPARE(metadata.Tables()[0].TableName, QStringLiteral("TableName"));
    }

    void baseLoadsAreAbstract()
    {
        TQNSQLMetadata metadata;
        QVERIFY_THROWS_EXCEPTION(Exception, metadata.LoadTables(false, false));
        TQNSQLTable table;
        QVERIFY_THROWS_EXCEPTION(Exception, metadata.LoadTableProperties(table));
    }

    void firebirdCatalogue()
    {
        const std::unique_ptr<FbTestDatabase> db = schemaDatabase();
        db->run(QStringLiteral("CREATE VIEW V_CLIENTE (ID, NOME) AS SELECT ID_PESSOA, RAZAO_SOCIAL FROM CLIENTE"));
        db->run(QStringLiteral("CREATE PROCEDURE PROC (P1 INTEGER, P2 VARCHAR(10)) RETURNS (R NUMERIC(15,2)) AS "
                               "BEGIN R = P1; END"));
        TQNFbSQLMetadata metadata(&db->attachment.defaultTransaction());
        QCOMPARE(metadata.DialectSQL(), QNSQLMetadata::daFirebird);

        // The first argument asks for details as well. With false only the names are read, and
        // Fields stays empty until LoadTableProperties is called for the table.
        QVERIFY(metadata.LoadTables(false, false));
        // A lower bound, so tables added to the creation scripts do not break the test.
        QVERIFY(metadata.Tables().Count() >= 81);
        TQNSQLTable *cliente = metadata.Tables().FindTableName(QStringLiteral("cliente"));
        QVERIFY(cliente);
        QVERIFY(cliente->Fields.IsEmpty());
        QVERIFY(metadata.LoadTableProperties(*cliente));
        QCOMPARE(cliente->Fields[0].FieldName, QStringLiteral("ID_PESSOA"));
        QCOMPARE(cliente->Fields[0].FieldDataType, QStringLiteral("NUMERIC(18)"));
        QCOMPARE(cliente->Constraints.Count(), 1);
        QCOMPARE(cliente->Constraints[0].ConstraintType, QStringLiteral("PRIMARY KEY"));
        QCOMPARE(cliente->Constraints[0].Fields[0].FieldName, QStringLiteral("ID_PESSOA"));

        // Kept without ReLoad: the fields read stay, a new table shows only after a reload.
        db->run(QStringLiteral("CREATE TABLE NOVA (X INTEGER)"));
        QVERIFY(metadata.LoadTables(false, false));
        QVERIFY(!metadata.Tables().FindTableName(QStringLiteral("NOVA")));
        QVERIFY(!metadata.Tables().FindTableName(QStringLiteral("CLIENTE"))->Fields.IsEmpty());
        QVERIFY(metadata.LoadTables(false, true));
        QVERIFY(metadata.Tables().FindTableName(QStringLiteral("NOVA")));

        QVERIFY(metadata.LoadProcedures(true, false));
        // Only PROC is expected, so a procedure added to the creation scripts would break this
        // count.
        QCOMPARE(metadata.Procedures().Count(), 1);
        const TQNSQLProcedure &proc = metadata.Procedures()[0];
        // Inputs and outputs share one list, inputs first: P1 and P2 at 0 and 1, the output R at
        // 2.
        QCOMPARE(proc.Params.Count(), 3);
        QCOMPARE(proc.Params[1].ParamDataType, QStringLiteral("VARCHAR(10)"));
        QCOMPARE(proc.Params[2].ParamType, ptOut);

        QVERIFY(metadata.LoadViews(true, false));
        QCOMPARE(metadata.Views()[0].ViewName, QStringLiteral("V_CLIENTE"));
        QCOMPARE(metadata.Views()[0].Fields.Count(), 2);
    }

    // A missing transaction is reported by returning false, unlike the base class, whose loads
    // throw.
    void withoutTransactionNothingLoads()
    {
        TQNFbSQLMetadata metadata;
        QVERIFY(!metadata.LoadTables(true, true));
        QVERIFY(metadata.Tables().IsEmpty());
    }
};

QTEST_GUILESS_MAIN(tst_QNSQLMetadata)
#include "tst_qnsqlmetadata.moc"
