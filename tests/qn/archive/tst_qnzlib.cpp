#include "qn/archive/QNZLib.h"

#include <QTest>

using namespace QNZLib;

namespace {

QString compressed(QString text, CompressionLevel level = CompressionLevel::Default)
{
    CompressText(text, level);
    return text;
}

QString decompressed(QString text)
{
    DecompressText(text);
    return text;
}

// About 20 KB of filter-like text.
QString longText()
{
    QString text;
    for (int i = 0; i < 400; ++i)
        text += QStringLiteral("object Filtro%1: TQNFilter Campo = 'DESCRIÇÃO' Valor = %2\r\n").arg(i).arg(i * 7919);
    return text;
}

// Every Latin-1 character in a scrambled order, which deflate keeps nearly as
// it is, so the stream holds every byte value.
QString everyLatin1Character()
{
    QString text;
    quint32 seed = 12345;
    for (int i = 0; i < 4096; ++i) {
        seed = seed * 1103515245u + 12345u;
        text += QChar(char16_t((seed >> 16) & 0xFF));
    }
    return text;
}

} // namespace

class tst_QNZLib : public QObject
{
    Q_OBJECT

private slots:
    void emptyTextIsTheEmptyStream()
    {
        const QString stream = compressed(QString());
        QCOMPARE(stream, QString::fromLatin1(QByteArrayView("\x78\x9C\x03\x00\x00\x00\x00\x01", 8)));
        QCOMPARE(decompressed(stream), QString());
    }

    void roundTrip_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("Portuguese") << QStringLiteral("Pedido nº 12: não é ação?");
        QTest::newRow("20 KB") << longText();
        QTest::newRow("every Latin-1 character") << everyLatin1Character();
    }
    void roundTrip()
    {
        QFETCH(QString, text);
        const QString stream = compressed(text);
        QCOMPARE(decompressed(stream), text);
        QCOMPARE(QString::fromLatin1(DecompressBytes(stream.toLatin1(), text.size())), text);
    }

    // The stored form is one Latin-1 character per byte of the stream, the
    // bytes that Windows-1252 leaves undefined and byte 0 included.
    void streamBytesMapOneToOne()
    {
        const QString text = everyLatin1Character();
        const QByteArray stream = CompressBytes(text.toLatin1(), CompressionLevel::Default);
        for (const char byte : { '\x00', '\x81', '\x8D', '\x8F', '\x90', '\x9D' })
            QVERIFY2(stream.contains(byte), "the stream should hold this byte");

        const QString stored = compressed(text);
        QCOMPARE(stored.size(), stream.size());
        QCOMPARE(stored.toLatin1(), stream);
    }

    void levelCodes_data()
    {
        QTest::addColumn<CompressionLevel>("level");
        QTest::addColumn<int>("headerLevelByte"); // the second byte of the zlib header
        QTest::newRow("store only") << CompressionLevel::None << 0x01;
        QTest::newRow("fastest") << CompressionLevel::Fastest << 0x01;
        QTest::newRow("default") << CompressionLevel::Default << 0x9C;
        QTest::newRow("max") << CompressionLevel::Max << 0xDA;
        QTest::newRow("level 1") << CompressionLevel::Level1 << 0x01;
        QTest::newRow("level 2") << CompressionLevel::Level2 << 0x5E;
        QTest::newRow("level 6") << CompressionLevel::Level6 << 0x9C;
        QTest::newRow("level 9") << CompressionLevel::Level9 << 0xDA;
    }
    void levelCodes()
    {
        QFETCH(CompressionLevel, level);
        QFETCH(int, headerLevelByte);
        const QString text = longText();
        const QString stream = compressed(text, level);
        QCOMPARE(stream.at(1).unicode(), headerLevelByte);
        QCOMPARE(stream.size() > text.size(), level == CompressionLevel::None);
        QCOMPARE(decompressed(stream), text);
    }

    void charactersBeyondLatin1AreReplaced()
    {
        QCOMPARE(decompressed(compressed(QStringLiteral("Őrs € ção"))), QStringLiteral("Ors ? ção"));
    }

    void badStreams_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");

        const QString stream = compressed(longText());
        QString wrongChecksum = stream;
        wrongChecksum.back() = QChar(char16_t(wrongChecksum.back().unicode() ^ 0x01));
        QTest::newRow("empty") << QString() << -2 << "Stream error";
        QTest::newRow("last character cut off") << stream.chopped(1) << -5 << "Buffer error";
        QTest::newRow("half of the stream") << stream.left(stream.size() / 2) << -5 << "Buffer error";
        QTest::newRow("plain text") << QStringLiteral("object Filtro: TQNFilter") << -3 << "Data error";
        QTest::newRow("checksum") << wrongChecksum << -3 << "Data error";
        QTest::newRow("preset dictionary")
            << QString::fromLatin1(QByteArrayView("\x78\xBB\x00\x00\x00\x01\x03\x00", 8)) << 2 << "Need dictionary";
    }
    void badStreams()
    {
        QFETCH(QString, text);
        QFETCH(int, code);
        QFETCH(QString, message);

        QString stored = text;
        try {
            DecompressText(stored);
            QFAIL("DecompressText should raise");
        } catch (const EZDecompressionError &e) {
            QCOMPARE(e.ErrorCode(), code);
            QCOMPARE(e.message(), message);
        }
        QCOMPARE(stored, text);
    }

    void errorKinds_data()
    {
        QTest::addColumn<ZErrorKind>("kind");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        QTest::newRow("error") << zeError << -1 << "File error";
        QTest::newRow("stream") << zeStreamError << -2 << "Stream error";
        QTest::newRow("memory") << zeMemoryError << -4 << "Insufficient memory";
        QTest::newRow("version") << zeVersionError << -6 << "Incompatible version";
    }
    void errorKinds()
    {
        QFETCH(ZErrorKind, kind);
        QFETCH(int, code);
        QFETCH(QString, message);
        const EZCompressionError error(kind);
        QCOMPARE(error.ErrorCode(), code);
        QCOMPARE(error.message(), message);
        QCOMPARE(QString::fromUtf8(error.what()), message);
    }
};

QTEST_GUILESS_MAIN(tst_QNZLib)
#include "tst_qnzlib.moc"
