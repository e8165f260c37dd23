/*
 * Checks which database columns count as declared NUMERIC or DECIMAL, and with what precision and
 * scale. Most cases read the columns of a real table and view through DeclaredNumerics(); storage
 * types the test database does not produce are given to IsDeclaredNumeric() as hand-filled
 * descriptors. One database, made before the first test, serves them all.
 */
#include "support/FbTestDatabase.h"

#include "platform/data/DeclaredNumeric.h"
#include "platform/data/FbMetadata.h"

using namespace Qt::StringLiterals;

class tst_DeclaredNumeric : public QObject
{
    Q_OBJECT

    std::unique_ptr<FbTestDatabase> m_db;

    // Valid only between initTestCase() and cleanupTestCase(), while m_db holds a database.
    FbTransaction &transaction() { return m_db->attachment.defaultTransaction(); }

private slots:
    void initTestCase()
    {
        // The order of the statements matters: the table uses the domain and the view selects from
        // the table.
        m_db = std::make_unique<FbTestDatabase>();
        m_db->run(u"CREATE DOMAIN DM_VALOR AS NUMERIC(13,2)"_s);
        m_db->run(u"CREATE TABLE TIPOS (CURTO NUMERIC(4,2), MEDIO NUMERIC(9,3), LONGO NUMERIC(18,4), "
                  "DECIMAL_10_2 DECIMAL(10,2), INTEIRO_9 NUMERIC(9), INTEIRO_18 NUMERIC(18), VALOR DM_VALOR, "
                  "PEQUENO SMALLINT, NUMERO INTEGER, GRANDE BIGINT, REAL_DUPLO DOUBLE PRECISION, "
                  "FLUTUANTE FLOAT, TEXTO VARCHAR(10))"_s);
        m_db->run(u"CREATE VIEW V_TIPOS AS SELECT CURTO, NUMERO FROM TIPOS"_s);
    }
    void cleanupTestCase() { m_db.reset(); }

    // Each kind of column of a table or view: its declared digits and scale,
    // or nothing (-1) for a column that is no NUMERIC or DECIMAL.
    void columnsOfEachKind_data()
    {
        QTest::addColumn<QString>("relation");
        QTest::addColumn<QString>("column");
        QTest::addColumn<int>("precision");
        QTest::addColumn<int>("scale");
        QTest::newRow("NUMERIC(4,2) kept as SMALLINT") << u"TIPOS"_s << u"CURTO"_s << 4 << 2;
        QTest::newRow("NUMERIC(9,3) kept as INTEGER") << u"TIPOS"_s << u"MEDIO"_s << 9 << 3;
        QTest::newRow("NUMERIC(18,4) kept as BIGINT") << u"TIPOS"_s << u"LONGO"_s << 18 << 4;
        QTest::newRow("DECIMAL(10,2)") << u"TIPOS"_s << u"DECIMAL_10_2"_s << 10 << 2;
        QTest::newRow("NUMERIC(9) of no scale") << u"TIPOS"_s << u"INTEIRO_9"_s << 9 << 0;
        QTest::newRow("NUMERIC(18) of no scale") << u"TIPOS"_s << u"INTEIRO_18"_s << 18 << 0;
        QTest::newRow("NUMERIC(13,2) of a domain") << u"TIPOS"_s << u"VALOR"_s << 13 << 2;
        QTest::newRow("through a view") << u"V_TIPOS"_s << u"CURTO"_s << 4 << 2;
        // These types have no declared precision, so the lookup must leave them out. Each row is
        // named after its column.
        for (const QString &column :
             { u"PEQUENO"_s, u"NUMERO"_s, u"GRANDE"_s, u"REAL_DUPLO"_s, u"FLUTUANTE"_s, u"TEXTO"_s })
            QTest::addRow("%s", qPrintable(column)) << u"TIPOS"_s << column << -1 << -1;
        QTest::newRow("INTEGER through a view") << u"V_TIPOS"_s << u"NUMERO"_s << -1 << -1;
    }
    void columnsOfEachKind()
    {
        QFETCH(QString, relation);
        QFETCH(QString, column);
        QFETCH(int, precision);
        QFETCH(int, scale);
        const QHash<QString, DeclaredNumeric> declared = DeclaredNumerics(transaction(), relation);
        // An absent column is checked with contains(), since value() would return a default
        // DeclaredNumeric and hide whether there was an entry.
        if (precision < 0)
            QVERIFY2(!declared.contains(column), qPrintable(column));
        else
            QCOMPARE(declared.value(column), (DeclaredNumeric{ precision, scale }));
    }

    // Types this engine's files do not make: an INT128 and the scaled integer
    // of an older file are NUMERIC; a dialect 1 NUMERIC kept as DOUBLE is not.
    void storedTypes_data()
    {
        QTest::addColumn<int>("fieldType");
        QTest::addColumn<int>("subType");
        QTest::addColumn<int>("scale");
        QTest::addColumn<bool>("numeric");
        // Scales are stored negative, so -2 means two decimals. An INT128 counts through its sub
        // type even at scale 0, while the older INTEGER counts through its scale alone.
        QTest::newRow("NUMERIC(38,2) kept as INT128") << 26 << 1 << -2 << true;
        QTest::newRow("DECIMAL(38) kept as INT128") << 26 << 2 << 0 << true;
        QTest::newRow("INT128") << 26 << 0 << 0 << false;
        QTest::newRow("older file's scaled INTEGER") << 8 << 0 << -2 << true;
        QTest::newRow("dialect 1 NUMERIC kept as DOUBLE") << 27 << 0 << -2 << false;
        // Sub type 1 marks a NUMERIC on an integer type only; on a BLOB it means text, so the
        // field type must be looked at as well.
        QTest::newRow("BLOB SUB_TYPE TEXT") << 261 << 1 << 0 << false;
    }
    void storedTypes()
    {
        QFETCH(int, fieldType);
        QFETCH(int, subType);
        QFETCH(int, scale);
        QFETCH(bool, numeric);
        FbFieldType type;
        type.fieldType = fieldType;
        type.subType = subType;
        type.scale = scale;
        // The precision is the same for every row, so the answers can differ only by type, sub
        // type and scale.
        type.precision = 18;
        QCOMPARE(IsDeclaredNumeric(type), numeric);
    }

    // A table read before it exists is read again once it does.
    void tableMadeLater()
    {
        // The empty answer for a missing table must not be remembered, or the second call would
        // still find no PRECO after the table is made.
        QVERIFY(DeclaredNumerics(transaction(), u"NOVA"_s).isEmpty());
        m_db->run(u"CREATE TABLE NOVA (PRECO NUMERIC(8,2))"_s);
        QCOMPARE(DeclaredNumerics(transaction(), u"NOVA"_s).value(u"PRECO"_s), (DeclaredNumeric{ 8, 2 }));
    }
};

// No widgets are used, so the test runs without a GUI application or a display.
QTEST_GUILESS_MAIN(tst_DeclaredNumeric)
#include "tst_declarednumeric.moc"
