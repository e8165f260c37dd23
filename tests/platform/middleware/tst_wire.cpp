#include "platform/Exception.h"
#include "platform/data/Numeric.h"
#include "platform/middleware/Wire.h"

#include <QDateTime>
#include <QTest>

class tst_Wire : public QObject
{
    Q_OBJECT
private slots:
    void valuesRoundTrip_data();
    void valuesRoundTrip();
    void dateTimeTexts_data();
    void dateTimeTexts();
    void numericTravelsAsDecimalFraction();
    void requestKeepsOrder();
    void dataSetRowByRow();
    void malformedIsRefused_data();
    void malformedIsRefused();
    void inflateCapsAndDamage();
    void streamInPieces_data();
    void streamInPieces();
};

void tst_Wire::valuesRoundTrip_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::newRow("null") << QVariant();
    QTest::newRow("integer") << QVariant(qint64(-1234567890123LL));
    QTest::newRow("numeric") << QVariant::fromValue(Numeric(-123456789012345678LL, 2));
    QTest::newRow("numeric scale 0") << QVariant::fromValue(Numeric(42, 0));
    QTest::newRow("float") << QVariant(1234.5);
    QTest::newRow("text") << QVariant(QStringLiteral("Ação € ü"));
    QTest::newRow("empty text") << QVariant(QString(""));
    QTest::newRow("date-time") << QVariant(QDateTime(QDate(2024, 3, 15), QTime(23, 59, 58, 999)));
    QTest::newRow("date") << QVariant(QDate(2024, 2, 29));
    QTest::newRow("bytes") << QVariant(QByteArray("\x00\x01\xff", 3));
    QTest::newRow("bool") << QVariant(true);
}

void tst_Wire::valuesRoundTrip()
{
    QFETCH(QVariant, value);
    const Wire::Params back = Wire::decodeParams(Wire::encodeParams({ { QStringLiteral("V"), value } }));
    const QVariant read = back.value(u"V");
    QCOMPARE(read.isNull(), value.isNull() && value.typeId() != QMetaType::QString);
    if (value.metaType() == QMetaType::fromType<Numeric>()) {
        QCOMPARE(read.value<Numeric>().scaled(), value.value<Numeric>().scaled());
        QCOMPARE(read.value<Numeric>().scale(), value.value<Numeric>().scale());
    } else if (!value.isNull() || value.typeId() == QMetaType::QString) {
        QCOMPARE(read, value);
    }
}

void tst_Wire::dateTimeTexts_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QDateTime>("esperado"); // invalid: refused
    const QDate dia(2024, 3, 15);
    QTest::newRow("with milliseconds") << u"2024-03-15T08:07:06.250"_qs << QDateTime(dia, QTime(8, 7, 6, 250));
    QTest::newRow("without milliseconds") << u"2024-03-15T08:07:06"_qs << QDateTime(dia, QTime(8, 7, 6));
    QTest::newRow("year one") << u"0001-01-01T00:00:00.000"_qs << QDateTime(QDate(1, 1, 1), QTime(0, 0));
    QTest::newRow("in UTC") << u"2024-03-15T08:07:06.250Z"_qs << QDateTime(dia, QTime(8, 7, 6, 250), Qt::UTC);
    QTest::newRow("no such day") << u"2024-02-30T08:07:06.250"_qs << QDateTime();
    QTest::newRow("letters") << u"2024-03-15T08:07:0x.250"_qs << QDateTime();
}

void tst_Wire::dateTimeTexts()
{
    QFETCH(QString, texto);
    QFETCH(QDateTime, esperado);
    QByteArray body;
    {
        QCborStreamWriter writer(&body);
        writer.append(QCborKnownTags::DateTimeString);
        writer.append(texto);
    }
    QCborStreamReader reader(body);
    if (!esperado.isValid()) {
        QVERIFY_THROWS_EXCEPTION(Exception, Wire::readValue(reader));
        return;
    }
    const QVariant lido = Wire::readValue(reader);
    QCOMPARE(lido.toDateTime(), esperado);
    QCOMPARE(lido.toDateTime().timeSpec(), esperado.timeSpec());
}

void tst_Wire::numericTravelsAsDecimalFraction()
{
    // 0.1 + 0.2 style values never pass through a double.
    QByteArray body;
    QCborStreamWriter writer(&body);
    Wire::writeValue(writer, QVariant::fromValue(Numeric(999999999999999999LL, 2)));
    QCOMPARE(body.toHex(), QByteArray("c482211b0de0b6b3a763ffff"));
}

void tst_Wire::requestKeepsOrder()
{
    const Wire::Params params{ { QStringLiteral("B"), 1 }, { QStringLiteral("A"), 2 }, { QStringLiteral("C"), 3 } };
    int code = 0;
    Wire::Params back;
    Wire::decodeRequest(Wire::encodeRequest(9004, params), code, back);
    QCOMPARE(code, 9004);
    QCOMPARE(back.names(), QStringList({ "B", "A", "C" }));
}

void tst_Wire::dataSetRowByRow()
{
    QByteArray data;
    {
        Wire::DataSetWriter writer(&data);
        writer.begin({ { QStringLiteral("ID"), QStringLiteral("integer") },
                       { QStringLiteral("VL"), QStringLiteral("numeric") } });
        for (int i = 0; i < 1000; ++i)
            writer.addRow({ qint64(i), QVariant::fromValue(Numeric(i * 101, 2)) });
        writer.end();
    }
    Wire::DataSetReader reader(data);
    QCOMPARE(reader.columns().size(), 2);
    QCOMPARE(reader.columns()[1].name, QStringLiteral("VL"));
    QVariantList row;
    int count = 0;
    while (reader.next(row)) {
        QCOMPARE(row[0].toLongLong(), qint64(count));
        QCOMPARE(row[1].value<Numeric>(), Numeric(count * 101, 2));
        ++count;
    }
    QCOMPARE(count, 1000);
    QVERIFY(!reader.next(row));
}

void tst_Wire::malformedIsRefused_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::newRow("not an array") << QByteArray::fromHex("a0");
    QTest::newRow("param without value") << QByteArray::fromHex("8181614e");
    QTest::newRow("decimal with positive exponent") << QByteArray::fromHex("81826156c4820101");
    QTest::newRow("unknown tag") << QByteArray::fromHex("81826156d82a01");
    QTest::newRow("bad date") << QByteArray::fromHex("81826156c0627878");
}

void tst_Wire::malformedIsRefused()
{
    QFETCH(QByteArray, body);
    QVERIFY_THROWS_EXCEPTION(Exception, Wire::decodeParams(body));
}

void tst_Wire::inflateCapsAndDamage()
{
    const QByteArray big(100000, 'x');
    const QByteArray packed = Wire::deflate(big);
    QCOMPARE(Wire::inflate(packed, big.size()), big);
    QVERIFY_THROWS_EXCEPTION(Exception, Wire::inflate(packed, big.size() - 1));
    QVERIFY_THROWS_EXCEPTION(Exception, Wire::inflate(packed.left(packed.size() / 2), big.size()));
    QVERIFY_THROWS_EXCEPTION(Exception, Wire::inflate(QByteArray("garbage"), 100));
}

void tst_Wire::streamInPieces_data()
{
    QTest::addColumn<int>("piece");
    QTest::newRow("byte by byte") << 1;
    QTest::newRow("7 bytes") << 7;
    QTest::newRow("whole") << (1 << 30);
}

void tst_Wire::streamInPieces()
{
    QFETCH(int, piece);
    QByteArray data;
    {
        Wire::DataSetWriter writer(&data);
        writer.begin(
            { { QStringLiteral("ID"), QStringLiteral("integer") }, { QStringLiteral("TX"), QStringLiteral("text") } });
        for (int i = 0; i < 300; ++i)
            writer.addRow({ qint64(i), QString(i % 50, QChar(u'é')) });
        writer.end();
    }
    const QByteArray packed = Wire::deflate(data);
    Wire::Inflater inflater(data.size());
    int columns = 0, rows = 0;
    Wire::DataSetStream stream([&](const QList<Wire::Column> &c) { columns = int(c.size()); },
                               [&](const QVariantList &row) {
                                   QCOMPARE(row[0].toLongLong(), qint64(rows));
                                   QCOMPARE(row[1].toString().size(), rows % 50);
                                   ++rows;
                               });
    for (qsizetype at = 0; at < packed.size(); at += piece)
        stream.feed(inflater.feed(packed.mid(at, piece)));
    QVERIFY(inflater.finished());
    QVERIFY(stream.finished());
    QCOMPARE(columns, 2);
    QCOMPARE(rows, 300);
    QVERIFY_THROWS_EXCEPTION(Exception, stream.feed(QByteArray("\x01", 1)));
}

QTEST_GUILESS_MAIN(tst_Wire)
#include "tst_wire.moc"
