#include "platform/Exception.h"
#include "platform/data/Numeric.h"
#include "platform/middleware/Wire.h"

#include <QCborValue>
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
    void requestReadInPlace();
    void dataSetRowByRow();
    void malformedIsRefused_data();
    void malformedIsRefused();
    void longTextsAndChunks_data();
    void longTextsAndChunks();
    void requestBodiesRoundTrip();
    void refusalNamesThePart();
    void inflateCapsAndDamage();
    void inflateStopsABombAtTheCap();
    void streamWholeOrInPieces_data();
    void streamWholeOrInPieces();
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

// A send's bytes are read where they lie in the body, the rest as a copy
// would read it; bytes sent in chunks are joined.
void tst_Wire::requestReadInPlace()
{
    const QByteArray rows(1000, 'r');
    QByteArray body = Wire::encodeRequest(
        9001, { { u"N"_qs, qint64(-7) }, { u"T"_qs, u"ação"_qs }, { u"D"_qs, rows }, { u"E"_qs, QByteArray("") } });
    // A last param of bytes in two chunks: 5f 41 'a' 42 'bc' ff.
    body[body.indexOf('\x84', 1)] = '\x85';
    body += QByteArray::fromHex("826143")
        + QByteArray::fromHex("5f416142626"
                              "3ff");
    int code = 0, copiedCode = 0;
    Wire::Params inPlace, copied;
    Wire::decodeRequestInPlace(body, code, inPlace);
    Wire::decodeRequest(body, copiedCode, copied);
    QCOMPARE(code, 9001);
    QCOMPARE(copiedCode, code);
    QCOMPARE(inPlace.names(), copied.names());
    for (const Wire::Param &param : copied.list())
        QCOMPARE(inPlace.value(param.name), param.value);
    QCOMPARE(inPlace.value(u"C").toByteArray(), QByteArray("abc"));
    const QByteArray view = inPlace.value(u"D").toByteArray();
    QCOMPARE(view, rows);
    QVERIFY(view.constData() > body.constData() && view.constData() + view.size() <= body.constData() + body.size());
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

namespace {

// Runs the named decoder over the whole body, as the server reads a request
// and the client a reply; a dataset is read to its end, and streamed in
// pieces of 3 bytes as it arrives from the network.
void decode(const QString &decoder, const QByteArray &body)
{
    if (decoder == u"params") {
        Wire::decodeParams(body);
    } else if (decoder == u"request") {
        int code = 0;
        Wire::Params params;
        Wire::decodeRequest(body, code, params);
    } else if (decoder == u"request in place") {
        int code = 0;
        Wire::Params params;
        Wire::decodeRequestInPlace(body, code, params);
    } else if (decoder == u"map") {
        Wire::decodeMap(body);
    } else if (decoder == u"value") {
        Wire::decodeValue(body);
    } else if (decoder == u"query") {
        QString sql;
        Wire::Params params;
        Wire::decodeQuery(body, sql, params);
    } else if (decoder == u"blob") {
        Wire::decodeBlobRequest(body);
    } else if (decoder == u"dataset") {
        Wire::DataSetReader reader(body);
        QVariantList row;
        while (reader.next(row)) { }
    } else if (decoder == u"stream") {
        Wire::DataSetStream stream([](const QList<Wire::Column> &) {}, [](const QVariantList &) {});
        for (qsizetype at = 0; at < body.size(); at += 3)
            stream.feed(body.mid(at, 3));
        if (!stream.finished())
            throw Wire::Malformed(u"conjunto de dados incompleto"_qs);
    } else {
        QFAIL("unknown decoder");
    }
}

} // namespace

void tst_Wire::malformedIsRefused_data()
{
    QTest::addColumn<QString>("decoder");
    QTest::addColumn<QByteArray>("body");
    const auto row = [](const char *name, const char *decoder, const char *hex) {
        QTest::newRow(name) << QString::fromLatin1(decoder) << QByteArray::fromHex(hex);
    };
    row("not an array", "params", "a0");
    row("param without value", "params", "8181614e");
    row("decimal with positive exponent", "params", "81826156c4820101");
    row("unknown tag", "params", "81826156d82a01");
    row("bad date", "params", "81826156c0627878");
    // Lengths declared far beyond the body: refused before anything is allocated.
    row("10-byte map, a 3 GB text", "map", "a863ffc1ff7ac1ffe8ff");
    row("12-byte reply, a 2^62-byte text", "params", "8182607b4000000000000000");
    row("a 2^62-byte byte string", "params", "8182605b4000000000000000");
    row("a 2^62-byte key", "map", "a17b4000000000000000");
    row("a 2^62-byte date-time", "params", "818260c07b4000000000000000");
    row("a 2^62-byte blob", "value", "5b4000000000000000");
    row("26-byte rows reply, a row of 2^32 values", "dataset",
        "9f81826141676e756d65726963"
        "9b0000000100000000"
        "010203ff");
    row("the same, as it arrives", "stream",
        "9f81826141676e756d65726963"
        "9b0000000100000000"
        "010203ff");
    row("22-byte table send, 2^31 columns", "dataset", "9f9a80000000826141617482614261749f");
    row("11-byte column list of 2,924,418 columns holding one", "dataset", "9f9a002c9f82826249ffff");
    row("the same, as it arrives", "stream", "9f9a002c9f82826249ffff");
    row("a row of 2^62 rows", "dataset", "9b400000000000000080");
    // Containers that never end, or end in the wrong place.
    row("indefinite map without its end", "map", "bf616101616202");
    row("indefinite text without its end", "map", "a161617f616261");
    row("indefinite text holding a number", "map", "a161617f01ff");
    row("indefinite list without its end", "params", "9f826161019f");
    row("decimal of three items", "params", "81826156c483010203");
    row("decimal as an indefinite list", "params", "81826156c49f0101ff");
    row("param of three items", "params", "8183614e0102");
    row("column of three texts", "dataset", "9f818361416174617880ff");
    row("row with a value more than the columns", "dataset", "9f81826141617482010280ff");
    row("row with a value less", "dataset", "9f81826141617480ff");
    row("rows without their end", "dataset", "9f8182614161748101");
    row("rows without their end, streamed", "stream", "9f8182614161748101");
    // Values out of range and data after the item.
    row("integer beyond 64 bits", "params", "8182613b3bffffffffffffffff");
    row("integer above qint64", "params", "8182611b1bffffffffffffffff");
    row("request code beyond int", "request", "821b000000010000000080");
    row("data after the params", "params", "8000");
    row("data after the request", "request", "82018000");
    row("data after the request, read in place", "request in place", "82018000");
    row("bytes read in place, 2^62 declared", "request in place", "8201818261445b4000000000000000");
    row("bytes read in place, 10 declared, 2 sent", "request in place", "8201818261444a0102");
    row("request of three items", "request", "83018001");
    row("data after the map", "map", "a0a0");
    row("data after the rows", "dataset", "9f80ff00");
    row("data after the rows, streamed", "stream", "9f80ff00");
    row("query without its params", "query", "8161");
    row("blob request with a text key", "blob", "846154614361476149");
    row("empty body", "params", "");
    row("empty map body", "map", "");
}

// Each hostile body is one Malformed error, never a hang, an escaping
// std::bad_alloc or a decoder that reads on past the body.
void tst_Wire::malformedIsRefused()
{
    QFETCH(QString, decoder);
    QFETCH(QByteArray, body);
    QVERIFY_THROWS_EXCEPTION(Wire::Malformed, decode(decoder, body));
    try {
        decode(decoder, body);
    } catch (const Wire::Malformed &error) {
        QVERIFY2(error.message().startsWith(u"Resposta malformada do servidor ("), qPrintable(error.message()));
    }
}

void tst_Wire::longTextsAndChunks_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("chunk");
    QTest::newRow("empty") << QString() << 0;
    QTest::newRow("short") << u"Razão"_qs << 0;
    QTest::newRow("as long as the stack buffer") << QString(256, u'a') << 0;
    QTest::newRow("longer than the stack buffer") << QString(300, u'é') << 0;
    QTest::newRow("in short chunks") << u"Razão social"_qs << 3;
    QTest::newRow("long, in chunks") << QString(1000, u'ç') << 100;
}

// Texts of any length and texts in chunks (an indefinite-length string)
// read whole, through the stack buffer or through Qt.
void tst_Wire::longTextsAndChunks()
{
    QFETCH(QString, text);
    QFETCH(int, chunk);
    QByteArray value;
    if (chunk == 0) {
        value = QCborValue(text).toCbor();
    } else {
        // Chunks split between characters, as CBOR asks.
        value = "\x7f";
        const QByteArray utf8 = text.toUtf8();
        for (qsizetype at = 0; at < utf8.size();) {
            qsizetype end = std::min(at + chunk, utf8.size());
            while (end < utf8.size() && (static_cast<unsigned char>(utf8[end]) & 0xc0) == 0x80)
                ++end;
            value += QCborValue(QString::fromUtf8(utf8.sliced(at, end - at))).toCbor();
            at = end;
        }
        value += '\xff';
    }
    const QByteArray body = QByteArray::fromHex("81826154") + value; // [["T", value]]
    const QVariant read = Wire::decodeParams(body).value(u"T");
    QCOMPARE(read.typeId(), QMetaType::QString);
    QVERIFY(!read.toString().isNull()); // an empty text stays a text
    QCOMPARE(read.toString(), text);
}

void tst_Wire::requestBodiesRoundTrip()
{
    const Wire::Params params{ { u"ID"_qs, qint64(7) }, { u"TX"_qs, u"ação"_qs } };
    QString sql;
    Wire::Params back;
    Wire::decodeQuery(Wire::encodeQuery(u"SELECT 1 FROM RDB$DATABASE"_qs, params), sql, back);
    QCOMPARE(sql, u"SELECT 1 FROM RDB$DATABASE"_qs);
    QCOMPARE(back.names(), params.names());
    QCOMPARE(back.value(u"TX"), params.value(u"TX"));

    const Wire::BlobRequest blob
        = Wire::decodeBlobRequest(Wire::encodeBlobRequest({ u"PRODUTO"_qs, u"IMAGEM"_qs, u"ID_PRODUTO"_qs, -42 }));
    QCOMPARE(blob.table, u"PRODUTO"_qs);
    QCOMPARE(blob.column, u"IMAGEM"_qs);
    QCOMPARE(blob.keyColumn, u"ID_PRODUTO"_qs);
    QCOMPARE(blob.key, qint64(-42));

    QCOMPARE(Wire::decodeValue(QCborValue(QByteArray("\x01\x02", 2)).toCbor()), QVariant(QByteArray("\x01\x02", 2)));
    QVERIFY(Wire::decodeValue(QByteArray::fromHex("f6")).isNull());
}

// The server's side: the reason for its 400, or nothing when the body decoded.
void tst_Wire::refusalNamesThePart()
{
    int code = 0;
    Wire::Params params;
    const QByteArray good = Wire::encodeRequest(9003, { { u"A"_qs, qint64(1) } });
    QCOMPARE(Wire::refusal([&] { Wire::decodeRequest(good, code, params); }), QString());
    QCOMPARE(code, 9003);
    QCOMPARE(Wire::refusal([&] { Wire::decodeRequest(good + '\0', code, params); }), u"Pedido malformado (pedido)."_qs);
    QCOMPARE(Wire::refusal([&] { Wire::decodeMap(QByteArray::fromHex("a17b4000000000000000")); }),
             u"Pedido malformado (texto)."_qs);
}

void tst_Wire::inflateCapsAndDamage()
{
    const QByteArray big(100000, 'x');
    const QByteArray packed = Wire::deflate(big);
    QCOMPARE(Wire::inflate(packed, big.size()), big);
    QVERIFY_THROWS_EXCEPTION(Wire::TooLarge, Wire::inflate(packed, big.size() - 1));
    QVERIFY_THROWS_EXCEPTION(Exception, Wire::inflate(packed.left(packed.size() / 2), big.size()));
    QVERIFY_THROWS_EXCEPTION(Exception, Wire::inflate(QByteArray("garbage"), 100));
}

// A deflate bomb of 300 MB: refused at the cap, counted as it
// inflates, in pieces as it arrives; what came out never passes the cap.
void tst_Wire::inflateStopsABombAtTheCap()
{
    QByteArray bomb;
    {
        Wire::Deflater deflater;
        const QByteArray zeros(1 << 20, '\0');
        for (int i = 0; i < 300; ++i)
            bomb += deflater.feed(zeros);
        bomb += deflater.feed({}, true);
    }
    QVERIFY(bomb.size() * 100 < qsizetype(300) << 20);
    constexpr qsizetype cap = 8 << 20;
    Wire::Inflater inflater(cap);
    qsizetype out = 0;
    try {
        for (qsizetype at = 0; at < bomb.size(); at += 4096)
            out += inflater.feed(bomb.mid(at, 4096)).size();
        QFAIL("the bomb went through");
    } catch (const Wire::TooLarge &error) {
        QCOMPARE(error.message(), u"Resposta do servidor maior que o permitido (mais de 8 MB)."_qs);
        QCOMPARE(error.maxSize(), cap);
    }
    QVERIFY(out <= cap);
    QVERIFY(inflater.total() <= cap + 65536);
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

namespace {

// What a stream makes of a body fed in pieces of `piece` bytes (all at
// once for 0): its columns, rows and end, or that it refused the body. Each
// piece's storage runs on past its end with bytes that are not zeros, as
// reused memory may: nothing past a piece's end may be read.
QString streamed(const QByteArray &body, qsizetype piece)
{
    QStringList seen;
    try {
        Wire::DataSetStream stream([&](const QList<Wire::Column> &c) { seen += u"columns %1"_qs.arg(c.size()); },
                                   [&](const QVariantList &row) { seen += u"row %1"_qs.arg(row.size()); });
        const qsizetype step = piece > 0 ? piece : std::max<qsizetype>(1, body.size());
        for (qsizetype at = 0; at < body.size(); at += step) {
            QByteArray piece = body.mid(at, step) + QByteArray(16, char(0xbe));
            piece.chop(16);
            stream.feed(piece);
        }
        seen += stream.finished() ? u"end"_qs : u"incomplete"_qs;
    } catch (const Wire::Malformed &) {
        seen += u"refused"_qs;
    }
    return seen.join(u", "_qs);
}

} // namespace

void tst_Wire::streamWholeOrInPieces_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("result");
    QByteArray rows;
    {
        Wire::DataSetWriter writer(&rows);
        writer.begin({ { QStringLiteral("ID"), QStringLiteral("integer") } });
        writer.addRow({ qint64(1) });
        writer.addRow({ qint64(2) });
        writer.end();
    }
    QTest::newRow("two rows") << rows << u"columns 1, row 1, row 1, end"_qs;
    QTest::newRow("cut short") << rows.chopped(2) << u"columns 1, row 1, incomplete"_qs;
    QTest::newRow("declared columns past what follows")
        << QByteArray::fromHex("9f9a002c9f82826249ffff") << u"refused"_qs;
    QTest::newRow("no columns, cut short") << QByteArray::fromHex("9f9a00000000") << u"incomplete"_qs;
    QTest::newRow("a column name not UTF-8") << QByteArray::fromHex("9f8182624aff6174ff") << u"columns 1, end"_qs;
    QTest::newRow("rows declared past what follows")
        << QByteArray::fromHex("9f81826141617481850101ff") << u"columns 1, refused"_qs;
}

// Fed whole or in pieces of any size, a stream makes the same of a body.
void tst_Wire::streamWholeOrInPieces()
{
    QFETCH(QByteArray, body);
    QFETCH(QString, result);
    for (qsizetype piece = 0; piece <= body.size(); ++piece)
        QVERIFY2(streamed(body, piece) == result, qPrintable(u"%1: %2"_qs.arg(piece).arg(streamed(body, piece))));
}

QTEST_GUILESS_MAIN(tst_Wire)
#include "tst_wire.moc"
