// What reaches the database from statements and query datasets: text as
// Windows-1252 bytes (refused when it cannot be), text no longer than its
// field, doubles rounded as amounts; and the forward-only query dataset.

#include "support/FbTestDatabase.h"

#include "platform/data/QueryDataSet.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const QString mixedText = u"€ “x” – ção"_s;
const QByteArray mixedBytes("\x80 \x93x\x94 \x96 \xe7\xe3o");

template<typename Fn>
QString errorOf(Fn &&fn)
{
    try {
        fn();
    } catch (const Exception &error) {
        return error.message();
    }
    return {};
}

} // namespace

class tst_TextAndNumbers : public QObject
{
    Q_OBJECT

    std::unique_ptr<FbTestDatabase> m_db;

    FbTransaction &transaction() { return m_db->attachment.defaultTransaction(); }

    std::unique_ptr<QueryDataSet> notas()
    {
        auto set = std::make_unique<QueryDataSet>();
        set->setTransaction(&transaction());
        set->setSql(u"SELECT ID, NOME, MEMO, DADOS, VALOR FROM NOTA ORDER BY ID"_s);
        set->setUpdateTable(u"NOTA"_s);
        set->setKeyFields(u"ID"_s);
        return set;
    }

    // The stored bytes of row id's text columns, through OCTETS.
    QList<QByteArray> storedBytes(int id)
    {
        FbStatement select(transaction(),
                           u"SELECT CAST(NOME AS VARCHAR(20) CHARACTER SET OCTETS), "
                           "CAST(MEMO AS BLOB SUB_TYPE 0), DADOS FROM NOTA WHERE ID = :ID"_s);
        select.setInt64(u"ID", id);
        select.open();
        if (!select.fetch())
            return {};
        return { select.getBytes(0), select.getBytes(1), select.getBytes(2) };
    }

    int notaCount() { return queryValue(transaction(), u"SELECT COUNT(*) FROM NOTA"_s).toInt(); }

private slots:
    void init()
    {
        FbCreateOptions options;
        options.forcedWrites = false;
        m_db = std::make_unique<FbTestDatabase>(options);
        m_db->run(u"CREATE TABLE NOTA (ID INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(20), "
                  "MEMO BLOB SUB_TYPE 1, DADOS BLOB SUB_TYPE 0, VALOR NUMERIC(15,2))"_s);
    }
    void cleanup() { m_db.reset(); }

    void textRoundTripsAsWindows1252()
    {
        FbStatement insert(transaction(),
                           u"INSERT INTO NOTA (ID, NOME, MEMO, DADOS) VALUES (1, :NOME, :MEMO, :DADOS)"_s);
        insert.setString(u"NOME", mixedText);
        insert.setString(u"MEMO", mixedText);
        insert.setString(u"DADOS", mixedText);
        insert.execute();

        auto set = notas();
        set->open();
        set->append();
        set->fieldByName(u"ID").setAsInteger(2);
        for (const char16_t *name : { u"NOME", u"MEMO", u"DADOS" })
            set->fieldByName(name).setAsString(mixedText);
        set->post();
        transaction().commit();

        for (int id : { 1, 2 }) {
            QCOMPARE(storedBytes(id), QList<QByteArray>({ mixedBytes, mixedBytes, mixedBytes }));
            FbStatement select(transaction(), u"SELECT NOME, MEMO FROM NOTA WHERE ID = :ID"_s);
            select.setInt64(u"ID", id);
            select.open();
            QVERIFY(select.fetch());
            QCOMPARE(select.getString(0), mixedText);
            QCOMPARE(select.getString(1), mixedText);
            QCOMPARE(select.getString(0), select.value(0).toString());
        }
        set->close();
        set->open();
        for (const char16_t *name : { u"NOME", u"MEMO", u"DADOS" })
            QCOMPARE(set->fieldByName(name).asString(), mixedText);
        QCOMPARE(set->fieldByName(u"DADOS").asBytes(), mixedBytes);
    }

    // The five bytes Windows-1252 leaves unassigned read back as the same bytes.
    void everyByteRoundTrips()
    {
        QByteArray all;
        for (int byte = 1; byte < 256; ++byte)
            all += char(byte);
        FbStatement insert(transaction(), u"INSERT INTO NOTA (ID, DADOS) VALUES (1, :DADOS)"_s);
        insert.setBytes(u"DADOS", all);
        insert.execute();
        auto set = notas();
        set->open();
        const QString text = set->fieldByName(u"DADOS").asString();
        QCOMPARE(text.size(), 255);
        set->edit();
        set->fieldByName(u"MEMO").setAsString(text);
        set->post();
        QCOMPARE(storedBytes(1).value(1), all);
    }

    void refusedCharactersWriteNothing_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("text");
        QTest::newRow("emoji in VARCHAR") << "NOME"
                                          << "Ana 😀";
        QTest::newRow("Ł in a text blob") << "MEMO"
                                          << "Łódź";
        QTest::newRow("emoji in a binary blob") << "DADOS"
                                                << "😀";
    }
    void refusedCharactersWriteNothing()
    {
        QFETCH(QString, column);
        QFETCH(QString, text);
        FbStatement insert(transaction(), u"INSERT INTO NOTA (ID, %1) VALUES (1, :%1)"_s.arg(column));
        const QString statementError = errorOf([&] {
            insert.setString(column, text);
            insert.execute();
        });
        QVERIFY2(statementError.contains(u"O parâmetro \"%1\" não aceita o caractere"_s.arg(column)),
                 qPrintable(statementError));

        auto set = notas();
        set->open();
        set->append();
        set->fieldByName(u"ID").setAsInteger(2);
        const QString fieldError = errorOf([&] { set->fieldByName(column).setAsString(text); });
        QVERIFY2(fieldError.startsWith(u"O campo \"%1\" não aceita o caractere"_s.arg(column)), qPrintable(fieldError));
        set->post();
        QCOMPARE(notaCount(), 1);
        QVERIFY(storedBytes(2).value(0).isNull());
        QVERIFY(storedBytes(1).isEmpty());
    }

    void textLongerThanItsFieldIsRefused()
    {
        auto set = notas();
        set->open();
        QCOMPARE(set->fieldByName(u"NOME").size(), 20);
        set->append();
        set->fieldByName(u"ID").setAsInteger(1);
        set->fieldByName(u"NOME").setAsString(QString(20, u'x'));
        QCOMPARE(errorOf([&] { set->fieldByName(u"NOME").setAsString(QString(21, u'y')); }),
                 u"O campo \"NOME\" aceita até 20 caracteres; o texto informado tem 21."_s);
        QCOMPARE(set->fieldByName(u"NOME").asString(), QString(20, u'x'));
        set->cancel();
        QCOMPARE(notaCount(), 0);
    }

    void doublesToNumericRoundAsAmounts_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("stored");
        QTest::newRow("1.005") << 1.005 << "1.01";
        QTest::newRow("2.675") << 2.675 << "2.68";
        QTest::newRow("0.285") << 0.285 << "0.29";
        QTest::newRow("negative") << -2.675 << "-2.68";
    }
    void doublesToNumericRoundAsAmounts()
    {
        QFETCH(double, value);
        QFETCH(QString, stored);
        FbStatement insert(transaction(), u"INSERT INTO NOTA (ID, VALOR) VALUES (1, :VALOR)"_s);
        insert.setDouble(u"VALOR", value);
        insert.execute();
        auto set = notas();
        set->open();
        set->append();
        set->fieldByName(u"ID").setAsInteger(2);
        set->fieldByName(u"VALOR").setAsFloat(value);
        set->post();
        FbStatement update(transaction(), u"UPDATE NOTA SET VALOR = :VALOR WHERE ID = 1"_s);
        update.setValue(u"VALOR", QVariant(value));
        update.execute();
        for (int id : { 1, 2 }) {
            const QVariant read = queryValue(transaction(), u"SELECT VALOR FROM NOTA WHERE ID = %1"_s.arg(id));
            QCOMPARE(read.value<Numeric>().toString(), stored);
        }
    }

    void forwardOnlyReleasesPassedRows()
    {
        m_db->run(u"EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= 500) DO BEGIN "
                  "INSERT INTO NOTA (ID, NOME) VALUES (:I, 'Nota ' || :I); I = I + 1; END END"_s);
        auto set = notas();
        set->setUniDirectional(true);
        set->open();
        int rows = 0;
        for (; !set->eof(); set->next()) {
            ++rows;
            QCOMPARE(set->recNo(), rows);
            QCOMPARE(set->fieldByName(u"ID").asInteger(), rows);
            QVERIFY(set->fetchedRowCount() <= 2);
        }
        QCOMPARE(rows, 500);
        QCOMPARE(set->fieldByName(u"NOME").asString(), u"Nota 500"_s);
        QVERIFY(!errorOf([&] { set->prior(); }).isEmpty());
        QVERIFY(!errorOf([&] { set->recordCount(); }).isEmpty());
        QVERIFY(!errorOf([&] { set->locate(u"ID", 3); }).isEmpty());

        set->first(); // read again from the start
        QCOMPARE(set->recNo(), 1);
        QCOMPARE(set->fieldByName(u"ID").asInteger(), 1);
        set->setRecNo(10);
        QCOMPARE(set->fieldByName(u"ID").asInteger(), 10);
        set->edit();
        set->fieldByName(u"NOME").setAsString(u"décima"_s);
        set->post();
        set->last();
        QVERIFY(set->eof());
        QCOMPARE(set->recNo(), 500);
        QCOMPARE(set->fetchedRowCount(), 1);
        QCOMPARE(queryValue(transaction(), u"SELECT NOME FROM NOTA WHERE ID = 10"_s).toString(), u"décima"_s);
        QVERIFY(!errorOf([&] { set->setUniDirectional(false); }).isEmpty());
    }
};

QTEST_GUILESS_MAIN(tst_TextAndNumbers)
#include "tst_textandnumbers.moc"
