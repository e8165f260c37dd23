/*
 * Tests FbStatement against a real engine: preparing, setting named parameters, executing,
 * fetching and converting values, and the errors raised on the way. init gives each test, and each
 * row of a data-driven test, its own database, so the tests can all create a table T without
 * clashing. Statements run in the attachment's default transaction, which means a SELECT sees rows
 * inserted just before it even when nothing was committed. Several tests have the engine itself
 * convert or measure a value, so that matching mistakes in writing and reading cannot cancel out.
 */
#include "support/FbTestDatabase.h"

#include "platform/core/Windows1252.h"
#include "platform/data/FbError.h"

namespace {

// Eight characters, three of them outside ASCII: 8 bytes in a single-byte character set but 11 in
// UTF-8, so a length alone tells which encoding was used.
const QString joao = QStringLiteral("JOÃO ção");

// 256 values repeated 300 times make 76800 bytes, above the 65535 a single BLOB segment can carry.
// Zero bytes and control codes are among them, so code that stops at a terminator or treats the
// data as text shows up.
QByteArray allBytes()
{
    QByteArray bytes;
    for (int i = 0; i < 256; ++i)
        bytes.append(char(i));
    return bytes.repeated(300); // more than one segment
}

} // namespace

class tst_FbStatement : public QObject
{
    Q_OBJECT

    std::unique_ptr<FbTestDatabase> m_db;

    // Asked for anew at each use, because init replaces the database and a kept reference would
    // outlive its attachment.
    FbTransaction &transaction() { return m_db->attachment.defaultTransaction(); }

private slots:
    void init()
    {
        // Qt Test calls init before each data row as well as before each plain test. The empty
        // callback adds no tables, so a test has to create what it uses.
        m_db = FbTestDatabase::fromTemplate(QStringLiteral("empty"), [](FbTestDatabase &) {});
    }
    void cleanup() { m_db.reset(); }

    // A value written through a parameter and read back through value().
    void roundTrip_data()
    {
        // "read" can differ from "written": it holds the type and value expected after the
        // column's own conversion. "text" is what getString must give for the same field.
        QTest::addColumn<QString>("type");
        QTest::addColumn<QVariant>("written");
        QTest::addColumn<QVariant>("read");
        QTest::addColumn<QString>("text");

        // Written as a Numeric but read as a qlonglong: at scale 0 value() returns a plain
        // integer.
        const QVariant id = QVariant::fromValue(Numeric(-2612141300123, 0));
        QTest::newRow("NUMERIC(18) key") << "NUMERIC(18)" << id << QVariant(qlonglong(-2612141300123))
                                         << "-2612141300123";
        QTest::newRow("NUMERIC(13,2)") << "NUMERIC(13,2)" << QVariant::fromValue(Numeric(123456, 2))
                                       << QVariant::fromValue(Numeric(123456, 2)) << "1234.56";
        // -5 at scale 1 is -0.5, which the column holds as -5000 at scale 4. The value is the
        // same, but the scale read back is the column's.
        QTest::newRow("NUMERIC(15,4) from fewer decimals") << "NUMERIC(15,4)" << QVariant::fromValue(Numeric(-5, 1))
                                                           << QVariant::fromValue(Numeric(-5000, 4)) << "-0.5000";
        // -10055 at scale 4 is -100.55 hundredths and becomes -101; cutting the digits off would
        // give -100.
        QTest::newRow("NUMERIC(15,2) rounds half away") << "NUMERIC(15,2)" << QVariant::fromValue(Numeric(-10055, 4))
                                                        << QVariant::fromValue(Numeric(-101, 2)) << "-1.01";
        // The scaled value is the largest signed 64-bit integer. A double cannot hold all its
        // digits, so the text has to be turned into an integer directly.
        QTest::newRow("DECIMAL(18,4) from text")
            << "DECIMAL(18,4)" << QVariant(QStringLiteral("922337203685477.5807"))
            << QVariant::fromValue(Numeric(9223372036854775807, 4)) << "922337203685477.5807";
        // The sum is slightly more than 0.3 in binary; rounding to the column's scale gives
        // exactly 30 hundredths.
        QTest::newRow("NUMERIC(9,2) from double")
            << "NUMERIC(9,2)" << QVariant(0.1 + 0.2) << QVariant::fromValue(Numeric(30, 2)) << "0.30";
        QTest::newRow("SMALLINT") << "SMALLINT" << QVariant(-32768) << QVariant(-32768) << "-32768";
        QTest::newRow("INTEGER") << "INTEGER" << QVariant(2147483647) << QVariant(2147483647) << "2147483647";
        QTest::newRow("BIGINT") << "BIGINT" << QVariant(qlonglong(-9223372036854775807LL))
                                << QVariant(qlonglong(-9223372036854775807LL)) << "-9223372036854775807";
        // The text stops at 15 digits, while value() still has to return the same double that was
        // written.
        QTest::newRow("DOUBLE") << "DOUBLE PRECISION" << QVariant(1.0 / 3) << QVariant(1.0 / 3) << "0.333333333333333";
        QTest::newRow("FLOAT") << "FLOAT" << QVariant(0.5) << QVariant(0.5) << "0.5";
        // The engine counts days from 17 November 1858, so this date is day -1 and checks that
        // negative day numbers work.
        QTest::newRow("DATE") << "DATE" << QVariant(QDate(1858, 11, 16)) << QVariant(QDate(1858, 11, 16))
                              << "1858-11-16";
        QTest::newRow("TIME") << "TIME" << QVariant(QTime(23, 59, 59, 999)) << QVariant(QTime(23, 59, 59, 999))
                              << "23:59:59.999";
        const QDateTime stamp(QDate(2024, 3, 15), QTime(13, 14, 15, 678));
        QTest::newRow("TIMESTAMP") << "TIMESTAMP" << QVariant(stamp) << QVariant(stamp) << "2024-03-15 13:14:15.678";
        QTest::newRow("TIMESTAMP from a date")
            << "TIMESTAMP" << QVariant(QDate(2024, 3, 15)) << QVariant(QDateTime(QDate(2024, 3, 15), QTime(0, 0)))
            << "2024-03-15 00:00:00.000";
        QTest::newRow("VARCHAR") << "VARCHAR(20)" << QVariant(joao) << QVariant(joao) << joao;
        // The euro sign, curly quotes and dash have no place among the printable characters of ISO
        // 8859-1 but do have codes in Windows-1252. They must come back unchanged all the same.
        QTest::newRow("VARCHAR in Windows-1252") << "VARCHAR(20)" << QVariant(QStringLiteral("€ “5” – ç"))
                                                 << QVariant(QStringLiteral("€ “5” – ç")) << "€ “5” – ç";
        // Three characters are padded to the declared ten, and neither value() nor getString trims
        // the seven blanks.
        QTest::newRow("CHAR keeps the blanks")
            << "CHAR(10)" << QVariant(QStringLiteral("ção")) << QVariant(QStringLiteral("ção       ")) << "ção       ";
        QTest::newRow("VARCHAR from a number")
            << "VARCHAR(20)" << QVariant::fromValue(Numeric(-5, 2)) << QVariant(QStringLiteral("-0.05")) << "-0.05";
        QTest::newRow("text BLOB") << "BLOB SUB_TYPE TEXT" << QVariant(joao.repeated(5000))
                                   << QVariant(joao.repeated(5000)) << joao.repeated(5000);
        // As text, binary data is decoded as Windows-1252, one character for each byte.
        QTest::newRow("binary BLOB") << "BLOB" << QVariant(allBytes()) << QVariant(allBytes())
                                     << Windows1252::decode(allBytes());
        // QByteArray("") is empty but not null, so it is stored as a BLOB of length zero. The null
        // QByteArray() in the last row becomes NULL instead.
        QTest::newRow("empty BLOB") << "BLOB" << QVariant(QByteArray("")) << QVariant(QByteArray("")) << "";
        QTest::newRow("BOOLEAN") << "BOOLEAN" << QVariant(true) << QVariant(true) << "TRUE";
        // NULL comes back as a null QVariant that still carries the column's type, so a caller can
        // tell what the field would have held.
        QTest::newRow("NULL NUMERIC") << "NUMERIC(13,2)" << QVariant() << QVariant(QMetaType::fromType<Numeric>())
                                      << "";
        QTest::newRow("NULL VARCHAR") << "VARCHAR(5)" << QVariant() << QVariant(QMetaType::fromType<QString>()) << "";
        QTest::newRow("NULL DATE from an empty date")
            << "DATE" << QVariant(QDate()) << QVariant(QMetaType::fromType<QDate>()) << "";
        QTest::newRow("NULL BLOB") << "BLOB" << QVariant(QByteArray()) << QVariant(QMetaType::fromType<QByteArray>())
                                   << "";
    }

    void roundTrip()
    {
        QFETCH(QString, type);
        QFETCH(QVariant, written);
        QFETCH(QVariant, read);
        QFETCH(QString, text);
        m_db->run(QStringLiteral("CREATE TABLE T (V %1)").arg(type));
        FbStatement insert(transaction(), QStringLiteral("INSERT INTO T (V) VALUES (:V)"));
        insert.setValue(u"V", written);
        insert.execute();
        // Ends the writing transaction, so the SELECT below reads committed data in a new one.
        transaction().commit();

        FbStatement select(transaction(), QStringLiteral("SELECT V FROM T"));
        select.open();
        QVERIFY(select.fetch());
        const QVariant value = select.value(0);
        // Checked apart from the value because QVariant treats an int and a qlonglong of the same
        // number as equal; comparing values alone would let a wrong type through.
        QCOMPARE(value.metaType(), read.metaType());
        // A null QVariant and an empty one of the same type can compare equal, so NULL needs its
        // own check.
        QCOMPARE(value.isNull(), read.isNull());
        QCOMPARE(value, read);
        QCOMPARE(select.isNull(0), read.isNull());
        QCOMPARE(select.getString(0), text);
        QVERIFY(!select.fetch());
    }

    void exactNumerics()
    {
        m_db->run(QStringLiteral("CREATE TABLE T (ID NUMERIC(18), VALOR NUMERIC(13,2))"));
        FbStatement insert(transaction(), QStringLiteral("INSERT INTO T VALUES (:ID, :VALOR)"));
        insert.setInt64(u"ID", -2612141300123);
        insert.setNumeric(u"VALOR", Numeric(123456, 2));
        insert.execute();
        // The cast makes the engine write the number as text. This shows what was stored without
        // relying on getNumeric, which could undo a scaling mistake made by setNumeric.
        FbStatement select(transaction(), QStringLiteral("SELECT ID, VALOR, CAST(VALOR AS VARCHAR(20)) FROM T"));
        select.open();
        QVERIFY(select.fetch());
        QCOMPARE(select.getInt64(0), -2612141300123);
        QCOMPARE(select.getNumeric(0), Numeric(-2612141300123, 0));
        QCOMPARE(select.getNumeric(1).scaled(), 123456);
        QCOMPARE(select.getNumeric(1).scale(), 2);
        QCOMPARE(select.getString(2), QStringLiteral("1234.56")); // stored exactly
        QCOMPARE(select.getInt64(1), 1235); // rounded half away from zero
    }

    // What lands on disk is ISO8859_1: one byte per character, never UTF-8.
    void latin1BytesOnDisk()
    {
        m_db->run(QStringLiteral("CREATE TABLE T (NOME VARCHAR(20), OBS BLOB SUB_TYPE TEXT)"));
        // The one name stands in two places, so a single setString fills both the VARCHAR and the
        // BLOB with the same text.
        FbStatement insert(transaction(), QStringLiteral("INSERT INTO T VALUES (:TEXTO, :TEXTO)"));
        insert.setString(u"TEXTO", joao);
        insert.execute();
        transaction().commit();

        // OCTET_LENGTH counts bytes inside the engine, and the cast to OCTETS stops any character
        // set conversion on the way out. Together they show the stored bytes, not a decoded form
        // of them.
        FbStatement select(transaction(),
                           QStringLiteral("SELECT NOME, OBS, OCTET_LENGTH(NOME), OCTET_LENGTH(OBS), "
                                          "CAST(NOME AS VARCHAR(20) CHARACTER SET OCTETS), "
                                          "CAST(SUBSTRING(OBS FROM 1 FOR 20) AS VARCHAR(20) CHARACTER SET OCTETS) "
                                          "FROM T"));
        select.open();
        QVERIFY(select.fetch());
        QCOMPARE(select.getString(0), joao);
        QCOMPARE(select.getString(1), joao);
        // Eight characters in eight bytes; UTF-8 would make it 11.
        QCOMPARE(select.getInt64(2), 8);
        QCOMPARE(select.getInt64(3), 8);
        const QByteArray latin1 = joao.toLatin1();
        QCOMPARE(select.getBytes(4), latin1);
        QCOMPARE(select.getBytes(5), latin1);
        QCOMPARE(select.getBytes(1), latin1);
        QCOMPARE(select.column(4).charset, FbCharset::Octets);
    }

    void timestampKeepsMilliseconds()
    {
        // The engine keeps ten-thousandths of a second, finer than the milliseconds of QTime. The
        // extra digit is dropped, not rounded: .1239 reads as 123 ms, and 10:20:30.9999 stays at
        // 999 ms instead of moving on to the next second.
        FbStatement select(transaction(),
                           QStringLiteral("SELECT CAST('2024-03-15 10:20:30.1239' AS TIMESTAMP), "
                                          "CAST('10:20:30.9999' AS TIME) FROM RDB$DATABASE"));
        select.open();
        QVERIFY(select.fetch());
        QCOMPARE(select.getDateTime(0), QDateTime(QDate(2024, 3, 15), QTime(10, 20, 30, 123)));
        // The engine's TIMESTAMP has no time zone, and it is read as local time.
        QCOMPARE(select.getDateTime(0).timeSpec(), Qt::LocalTime);
        // getDate on a TIMESTAMP keeps the day and leaves out the time.
        QCOMPARE(select.getDate(0), QDate(2024, 3, 15));
        QCOMPARE(select.getTime(1), QTime(10, 20, 30, 999));
    }

    void conversionsThroughText()
    {
        // The CHAR(8) value arrives as " 12.50" followed by two blanks, so the numeric getters
        // have to accept blanks on both sides. The parameter has no column to take its type from;
        // the cast gives it one.
        FbStatement select(transaction(),
                           QStringLiteral("SELECT CAST(:QUANDO AS TIMESTAMP), CAST(' 12.50' AS CHAR(8)), "
                                          "CAST('2024-03-15 10:20:30' AS VARCHAR(30)) FROM RDB$DATABASE"));
        select.setString(u"QUANDO", QStringLiteral("2024-03-15 10:20:30.5"));
        select.open();
        QVERIFY(select.fetch());
        QCOMPARE(select.getDateTime(0), QDateTime(QDate(2024, 3, 15), QTime(10, 20, 30, 500)));
        QCOMPARE(select.getNumeric(1), Numeric(1250, 2));
        QCOMPARE(select.getDouble(1), 12.5);
        // The text goes through the same rounding as a number: 12.5 becomes 13, half away from
        // zero.
        QCOMPARE(select.getInt64(1), 13);
        QCOMPARE(select.getDateTime(2), QDateTime(QDate(2024, 3, 15), QTime(10, 20, 30)));
        // A getter that cannot make sense of the text throws an FbError and does not return an
        // empty date.
        QVERIFY_THROWS_EXCEPTION(FbError, select.getDate(1));
    }

    void namedParameters()
    {
        m_db->run(QStringLiteral("CREATE TABLE T (A INTEGER, B INTEGER, C VARCHAR(30))"));
        // Names are folded to upper case, and a repeated name keeps a position of its own: three
        // parameters, two of them VALOR. The :NADA behind the comment mark is not a parameter.
        FbStatement insert(transaction(), QStringLiteral("INSERT INTO T VALUES (:Valor, :VALOR + 1, :C) -- :NADA"));
        QCOMPARE(insert.paramCount(), 3);
        QCOMPARE(insert.paramNames(), (QStringList{ "VALOR", "VALOR", "C" }));
        QVERIFY(insert.hasParam(u"valor"));
        QVERIFY(!insert.hasParam(u"NADA"));
        QVERIFY_THROWS_EXCEPTION(Exception, insert.setInt64(u"NADA", 1));

        // Setting a name fills all its positions, whatever the case used: A gets 10 and B gets 10
        // + 1 = 11.
        insert.setInt64(u"valor", 10);
        // Text reaches the engine as a value, never as SQL.
        insert.setString(u"C", QStringLiteral("x'); DELETE FROM T; --"));
        insert.execute();
        insert.setInt64(u"VALOR", 20); // the other values stay set
        insert.execute();

        // Finding both rows by the same odd text shows that it was stored whole and that the table
        // survived it.
        FbStatement select(transaction(), QStringLiteral("SELECT A, B, C FROM T WHERE C = :C ORDER BY A"));
        select.setString(u"C", QStringLiteral("x'); DELETE FROM T; --"));
        select.open();
        QVERIFY(select.fetch());
        QCOMPARE(select.getInt64(0), 10);
        QCOMPARE(select.getInt64(1), 11);
        QVERIFY(select.fetch());
        QCOMPARE(select.getInt64(0), 20);
        QVERIFY(!select.fetch());
    }

    void blobParameterForEveryExecution()
    {
        m_db->run(QStringLiteral("CREATE TABLE T (ID INTEGER, DADOS BLOB)"));
        FbStatement insert(transaction(), QStringLiteral("INSERT INTO T VALUES (:ID, :DADOS)"));
        // Set once, outside the loop. All three executions have to store the full 76800 bytes, so
        // the data must remain available after the first one.
        insert.setBytes(u"DADOS", allBytes());
        for (int id = 1; id <= 3; ++id) {
            insert.setInt64(u"ID", id);
            insert.execute();
        }
        QCOMPARE(
            queryValue(transaction(),
                       QStringLiteral("SELECT COUNT(*) FROM T WHERE OCTET_LENGTH(DADOS) = %1").arg(allBytes().size())),
            QVariant(qlonglong(3)));
    }

    void metadata()
    {
        m_db->run(QStringLiteral("CREATE TABLE PEDIDO (ID_PEDIDO NUMERIC(18) NOT NULL, VALOR NUMERIC(15,4), "
                                 "NOME VARCHAR(60), SIGLA CHAR(2), OBS BLOB SUB_TYPE TEXT, FOTO BLOB, QTDE INTEGER)"));
        // The statement is prepared but not opened: columns and parameters are described as soon
        // as it has been constructed, before any parameter has a value.
        FbStatement select(transaction(),
                           QStringLiteral("SELECT P.ID_PEDIDO, P.VALOR AS TOTAL, NOME, SIGLA, OBS, FOTO, "
                                          "QTDE * 2 AS DOBRO FROM PEDIDO P WHERE NOME = :NOME AND QTDE > :Q"));
        QVERIFY(select.hasCursor());
        QCOMPARE(select.columnCount(), 7);
        const FbColumn id = select.column(0);
        QCOMPARE(id.name, QStringLiteral("ID_PEDIDO"));
        QCOMPARE(id.relation, QStringLiteral("PEDIDO"));
        // NUMERIC(18) is stored as a 64-bit integer, so the type says BigInt and isNumeric() is
        // what marks the column as declared NUMERIC.
        QCOMPARE(id.type, FbType::BigInt);
        QVERIFY(id.isNumeric());
        QVERIFY(!id.nullable);
        const FbColumn total = select.column(1);
        // The name stays that of the table column even when the query renames it; the new name is
        // found in alias.
        QCOMPARE(total.name, QStringLiteral("VALOR"));
        QCOMPARE(total.alias, QStringLiteral("TOTAL"));
        QCOMPARE(total.scale, 4);
        QVERIFY(total.nullable);
        QCOMPARE(select.column(2).type, FbType::VarChar);
        QCOMPARE(select.column(2).length, 60);
        QCOMPARE(select.column(2).charset, FbCharset::Iso8859_1);
        QCOMPARE(select.column(3).type, FbType::Char);
        QVERIFY(select.column(4).isTextBlob());
        QVERIFY(!select.column(5).isTextBlob());
        QCOMPARE(select.column(6).alias, QStringLiteral("DOBRO"));
        // A computed column belongs to no table, so its relation is empty.
        QCOMPARE(select.column(6).relation, QString());
        // Columns are found by alias or by name, in any letter case: "total" and "VALOR" both lead
        // to column 1. An unknown name gives -1, whereas setting an unknown parameter throws.
        QCOMPARE(select.columnIndex(u"total"), 1);
        QCOMPARE(select.columnIndex(u"VALOR"), 1);
        QCOMPARE(select.columnIndex(u"DOBRO"), 6);
        QCOMPARE(select.columnIndex(u"NADA"), -1);

        QCOMPARE(select.paramCount(), 2);
        // A parameter takes its type from what it is compared with: :NOME from a VARCHAR(60), :Q
        // from an INTEGER.
        QCOMPARE(select.paramInfo(0).type, FbType::VarChar);
        QCOMPARE(select.paramInfo(0).length, 60);
        QCOMPARE(select.paramInfo(1).type, FbType::Integer);
    }

    void valuesTheTypeCannotHold_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<int>("iscCode");
        QTest::addColumn<QString>("engineText");

        QTest::newRow("string truncation") << "VARCHAR(5)" << QVariant(QStringLiteral("123456")) << 335544321
                                           << "arithmetic exception, numeric overflow, or string truncation\n"
                                              "-string right truncation\n-expected length 5, actual 6";
        QTest::newRow("SMALLINT overflow") << "SMALLINT" << QVariant(40000) << 335544321
                                           << "arithmetic exception, numeric overflow, or string truncation\n"
                                              "-numeric value is out of range";
        // 2 to the power 62 fits in 64 bits by itself, but at scale 2 it has to be multiplied by
        // 100, which does not. The range check must cover the scaled value.
        QTest::newRow("NUMERIC(18,2) overflow") << "NUMERIC(18,2)" << QVariant(qlonglong(1) << 62) << 335544321
                                                << "arithmetic exception, numeric overflow, or string truncation\n"
                                                   "-numeric value is out of range";
        QTest::newRow("text into INTEGER")
            << "INTEGER" << QVariant(QStringLiteral("12a")) << 335544334 << "conversion error from string \"12a\"";
        QTest::newRow("text into DATE") << "DATE" << QVariant(QStringLiteral("15/03/2024")) << 335544334
                                        << "conversion error from string \"15/03/2024\"";
    }

    void valuesTheTypeCannotHold()
    {
        QFETCH(QString, type);
        QFETCH(QVariant, value);
        QFETCH(int, iscCode);
        QFETCH(QString, engineText);
        m_db->run(QStringLiteral("CREATE TABLE T (V %1)").arg(type));
        const QString sql = QStringLiteral("INSERT INTO T VALUES (:V)");
        FbStatement insert(transaction(), sql);
        // The refusal comes from setValue itself, so execute is not called. The error still
        // carries the same kind of code and text the engine gives, along with the SQL of the
        // statement.
        try {
            insert.setValue(u"V", value);
            QFAIL("value accepted");
        } catch (const FbError &error) {
            QCOMPARE(error.iscCode(), iscCode);
            QCOMPARE(error.engineText(), engineText);
            QCOMPARE(error.statement(), sql);
        }
    }

    void decimalsBeyondTheColumn_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("stored"); // empty: refused
        QTest::addColumn<QString>("refusal");
        // Wraps the literal as a string, so the value reaches setValue as text with all its
        // digits; a double would already have lost some.
        const auto text = [](const char *t) { return QVariant(QString::fromLatin1(t)); };
        QTest::newRow("text, half rounds away from zero") << "NUMERIC(15,2)" << text("1.235") << "1.24"
                                                          << "";
        QTest::newRow("negative text") << "NUMERIC(15,2)" << text("-1.235") << "-1.24"
                                       << "";
        QTest::newRow("below half") << "NUMERIC(15,2)" << text("1.2349") << "1.23"
                                    << "";
        // -12345 at scale 4 is -123.45 hundredths; the part left over is below half, so it becomes
        // -123.
        QTest::newRow("exact value of more scale")
            << "NUMERIC(15,2)" << QVariant::fromValue(Numeric(-12345, 4)) << "-1.23"
            << "";
        QTest::newRow("more decimals than a value holds, half")
            << "NUMERIC(15,2)" << text("0.12500000000000000001") << "0.13"
            << "";
        // Just under half of the last decimal kept. Rounding in two steps, first to 18 decimals,
        // would give -7.00005 and then -7.0001; the digits have to be judged in one go.
        QTest::newRow("more decimals than a value holds, below half")
            << "NUMERIC(15,4)" << text("-7.0000499999999999999999") << "-7.0000"
            << "";
        // Nineteen digits starting with 1 still fit in a signed 64-bit integer, so the value is
        // accepted and its final 9 rounds the 8 before it up to 9.
        QTest::newRow("a column of 18 decimals, 19 given")
            << "NUMERIC(18,18)" << text("0.1234567890123456789") << "0.123456789012345679"
            << "";
        QTest::newRow("a column of 18 decimals, more than a value holds")
            << "NUMERIC(18,18)" << text("0.12345678901234567891") << ""
            << "O parâmetro \"V\" aceita até 18 casas decimais; o valor informado tem 20.";
    }

    // A NUMERIC given more decimals than its column: rounded half away from
    // zero, as amounts are; refused in Portuguese, naming it, only where the
    // column keeps every decimal a value can hold.
    void decimalsBeyondTheColumn()
    {
        QFETCH(QString, type);
        QFETCH(QVariant, value);
        QFETCH(QString, stored);
        QFETCH(QString, refusal);
        m_db->run(QStringLiteral("CREATE TABLE T (V %1)").arg(type));
        FbStatement insert(transaction(), QStringLiteral("INSERT INTO T VALUES (:V)"));
        // Covers both setValue and execute, so a refusal counts wherever it is raised. When none
        // is expected, refusal is empty and the comparison in the handler fails, showing the
        // message that came instead.
        try {
            insert.setValue(u"V", value);
            insert.execute();
            QVERIFY2(refusal.isEmpty(), "value accepted");
        } catch (const Exception &error) {
            QCOMPARE(error.message(), refusal);
            return;
        }
        FbStatement select(transaction(), QStringLiteral("SELECT V FROM T"));
        select.open();
        QVERIFY(select.fetch());
        QCOMPARE(select.getNumeric(0).toString(), stored);
    }

    void returningRowAndRowsAffected()
    {
        m_db->run(QStringLiteral("CREATE TABLE T (ID INTEGER, NOME VARCHAR(10))"));
        // An INSERT with RETURNING gives its row through execute, not through a cursor. That is
        // why hasCursor() is false while hasRow() turns true once it has run.
        FbStatement insert(transaction(), QStringLiteral("INSERT INTO T VALUES (:ID, 'X') RETURNING ID * 2, NOME"));
        QVERIFY(!insert.hasCursor());
        insert.setInt64(u"ID", 21);
        insert.execute();
        QVERIFY(insert.hasRow());
        QCOMPARE(insert.getInt64(0), 42);
        QCOMPARE(insert.getString(1), QStringLiteral("X"));
        // The same statement runs again although its returned row is still held, with no step
        // needed in between.
        insert.setInt64(u"ID", 22);
        insert.execute();

        FbStatement update(transaction(), QStringLiteral("UPDATE T SET NOME = 'Y'"));
        update.execute();
        // Two inserts were made, so the UPDATE without a WHERE changes two rows.
        QCOMPARE(update.rowsAffected(), 2);
        QVERIFY(!update.hasRow());
        // Without a row there is nothing to read, and without a cursor nothing to open; both calls
        // throw instead of returning a default value.
        QVERIFY_THROWS_EXCEPTION(Exception, update.getInt64(0));
        QVERIFY_THROWS_EXCEPTION(Exception, update.open());
    }

    void prepareErrorNamesTheStatement()
    {
        const QString sql = QStringLiteral("SELECT NADA FROM RDB$DATABASE");
        // Preparation happens in the constructor, so the construction has to be inside the try
        // block. The SQL is taken from the error, since no statement object exists by then.
        try {
            FbStatement select(transaction(), sql);
            QFAIL("prepared an invalid statement");
        } catch (const FbError &error) {
            QCOMPARE(error.sqlCode(), -206);
            QVERIFY(error.engineText().contains(QStringLiteral("NADA")));
            QCOMPARE(error.statement(), sql);
        }
    }
};

QTEST_GUILESS_MAIN(tst_FbStatement)
#include "tst_fbstatement.moc"
