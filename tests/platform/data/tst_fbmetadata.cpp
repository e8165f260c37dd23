/*
 * Creates one schema for the whole run and compares what FbMetadata reads back from it with the
 * expected names, types, constraints and parameters. The tests only query, so they share the one
 * database in m_db and do not depend on each other's order. Most of them flatten the returned
 * structures into strings and compare whole lists, so an extra, missing or misplaced entry fails
 * as surely as a wrong one. Anything added to the schema in initTestCase therefore has to be added
 * to the expected lists too.
 */
#include "support/FbTestDatabase.h"

#include "platform/data/FbMetadata.h"

class tst_FbMetadata : public QObject
{
    Q_OBJECT

    std::unique_ptr<FbTestDatabase> m_db;

    // Built anew for each call on the attachment's default transaction, so no test sees state kept
    // by an earlier FbMetadata. It is valid only between initTestCase and cleanupTestCase, while
    // m_db is set.
    FbMetadata metadata() { return FbMetadata(m_db->attachment.defaultTransaction()); }

private slots:
    void initTestCase()
    {
        m_db = std::make_unique<FbTestDatabase>();
        // VALOR in FILHO names only this domain, so its type, default and NOT NULL can be found
        // only by following the column to the domain.
        m_db->run(QStringLiteral("CREATE DOMAIN DM_VALOR AS NUMERIC(13,2) DEFAULT 0 NOT NULL"));
        // PAI has to exist before FILHO and V_PAI, which refer to it. Its two-column key lets the
        // tests check that the column order of a composite key is kept.
        m_db->run(QStringLiteral("CREATE TABLE PAI (ID NUMERIC(18) NOT NULL, SUB INTEGER NOT NULL, NOME VARCHAR(60), "
                                 "CONSTRAINT PK_PAI PRIMARY KEY (ID, SUB))"));
        m_db->run(QStringLiteral(
            "CREATE TABLE FILHO (ID_FILHO INTEGER NOT NULL PRIMARY KEY, ID_PAI NUMERIC(18), SUB_PAI INTEGER, "
            "VALOR DM_VALOR, TAXA DECIMAL(9,4), SIGLA CHAR(2) DEFAULT 'SP', OBS BLOB SUB_TYPE TEXT, FOTO BLOB, "
            "QUANDO TIMESTAMP, DIA DATE, HORA TIME, ATIVO BOOLEAN, GRANDE BIGINT, PESO DOUBLE PRECISION, "
            "CURTO SMALLINT, ALTURA FLOAT, "
            "CONSTRAINT FK_FILHO_PAI FOREIGN KEY (ID_PAI, SUB_PAI) REFERENCES PAI (ID, SUB), "
            "CONSTRAINT UQ_FILHO UNIQUE (SIGLA))"));
        m_db->run(QStringLiteral("CREATE VIEW V_PAI (CODIGO, NOME) AS SELECT ID, NOME FROM PAI"));
        m_db->run(QStringLiteral("CREATE PROCEDURE PROC (P1 INTEGER, P2 VARCHAR(10)) RETURNS (R1 NUMERIC(15,2)) "
                                 "AS BEGIN R1 = P1; SUSPEND; END"));
        m_db->run(QStringLiteral("CREATE FUNCTION DOBRO (X INTEGER, Y VARCHAR(5)) RETURNS BIGINT AS "
                                 "BEGIN RETURN X * 2; END"));
    }
    void cleanupTestCase() { m_db.reset(); }

    void objectNames()
    {
        QCOMPARE(metadata().tableNames(), (QStringList{ "FILHO", "PAI" }));
        QCOMPARE(metadata().viewNames(), QStringList{ "V_PAI" });
        QCOMPARE(metadata().procedureNames(), QStringList{ "PROC" });
        QCOMPARE(metadata().functionNames(), QStringList{ "DOBRO" });
        QVERIFY(metadata().relationExists(QStringLiteral("V_PAI")));
        QVERIFY(!metadata().relationExists(QStringLiteral("NADA")));
    }

    void fieldsWithTypes()
    {
        const QList<FbFieldInfo> fields = metadata().fields(QStringLiteral("FILHO"));
        QStringList described;
        // An absent part leaves no trace: ID_PAI gives "ID_PAI NUMERIC(18)", while VALOR gives
        // "VALOR NUMERIC(13,2) NOT NULL DEFAULT 0". The word DEFAULT comes from defaultSource
        // itself, not from the format.
        for (const FbFieldInfo &f : fields)
            described << QStringLiteral("%1 %2%3%4")
                             .arg(f.name, f.type.name(), f.notNull ? QStringLiteral(" NOT NULL") : QString(),
                                  f.defaultSource.isEmpty() ? QString() : u' ' + f.defaultSource);
        QCOMPARE(described,
                 (QStringList{ "ID_FILHO INTEGER NOT NULL", "ID_PAI NUMERIC(18)", "SUB_PAI INTEGER",
                               "VALOR NUMERIC(13,2) NOT NULL DEFAULT 0", "TAXA DECIMAL(9,4)",
                               "SIGLA CHAR(2) DEFAULT 'SP'", "OBS BLOB SUB_TYPE TEXT", "FOTO BLOB", "QUANDO TIMESTAMP",
                               "DIA DATE", "HORA TIME", "ATIVO BOOLEAN", "GRANDE BIGINT", "PESO DOUBLE PRECISION",
                               "CURTO SMALLINT", "ALTURA FLOAT" }));
        QCOMPARE(fields[3].domain, QStringLiteral("DM_VALOR"));
        QCOMPARE(fields[0].position, 0);

        // A view column takes its name from the view's own list and its type from the table
        // beneath: ID of PAI appears as CODIGO NUMERIC(18).
        QStringList view;
        for (const FbFieldInfo &f : metadata().fields(QStringLiteral("V_PAI")))
            view << f.name + u' ' + f.type.name();
        QCOMPARE(view, (QStringList{ "CODIGO NUMERIC(18)", "NOME VARCHAR(60)" }));
        // An unknown relation gives an empty list, not an exception.
        QVERIFY(metadata().fields(QStringLiteral("NADA")).isEmpty());
    }

    void constraintsWithForeignColumns()
    {
        const QList<FbConstraintInfo> constraints = metadata().constraints(QStringLiteral("FILHO"));
        QStringList described;
        for (const FbConstraintInfo &c : constraints)
            described << QStringLiteral("%1 (%2) %3 (%4)")
                             .arg(c.type, c.fields.join(u','), c.foreignTable, c.foreignFields.join(u','));
        // Sorted here so that the test does not depend on the order in which constraints are
        // returned. Keys without a foreign table leave an empty name and empty brackets, hence the
        // double space in the expected text.
        described.sort();
        QCOMPARE(described,
                 (QStringList{ "FOREIGN KEY (ID_PAI,SUB_PAI) PAI (ID,SUB)", "PRIMARY KEY (ID_FILHO)  ()",
                               "UNIQUE (SIGLA)  ()" }));
        const QList<FbConstraintInfo> pai = metadata().constraints(QStringLiteral("PAI"));
        // ID and SUB are both NOT NULL, yet only the primary key is counted: NOT NULL belongs to
        // the fields, not to this list.
        QCOMPARE(pai.size(), 1);
        QCOMPARE(pai[0].name, QStringLiteral("PK_PAI"));
        QCOMPARE(pai[0].fields, (QStringList{ "ID", "SUB" }));
    }

    void parameters()
    {
        QStringList proc;
        for (const FbParamInfo &p : metadata().procedureParams(QStringLiteral("PROC")))
            proc << QStringLiteral("%1 %2 %3").arg(p.name, p.type.name(), p.output ? "out" : "in");
        QCOMPARE(proc, (QStringList{ "P1 INTEGER in", "P2 VARCHAR(10) in", "R1 NUMERIC(15,2) out" }));

        QStringList function;
        for (const FbParamInfo &p : metadata().functionArguments(QStringLiteral("DOBRO")))
            function << QStringLiteral("%1 %2 %3").arg(p.name, p.type.name(), p.output ? "out" : "in");
        // The return value comes first and has no name, so its text begins with a blank; the
        // procedure above lists its output after the inputs.
        QCOMPARE(function, (QStringList{ " BIGINT out", "X INTEGER in", "Y VARCHAR(5) in" }));
    }
};

QTEST_GUILESS_MAIN(tst_FbMetadata)
#include "tst_fbmetadata.moc"
