/*
 * Checks text compression in which a string is replaced in place by its zlib stream, held as one
 * Windows-1252 character per stream byte. Helpers turn the in-place calls into functions that
 * return a value, and build the inputs: repetitive text, scrambled characters and streams of zeros
 * of a chosen size. The tests send text through compression and back, directly, through a database
 * table and through an INI file. Others pin the zlib header byte of each level, the output limit,
 * and the code and message of each error.
 */
#include "qn/archive/QNZLib.h"

#include "platform/core/IniFile.h"
#include "platform/core/Windows1252.h"
#include "support/FbTestDatabase.h"

#include <QTemporaryDir>
#include <QTest>

#define ZLIB_CONST
#include <zlib.h>

#include <sys/resource.h>

using namespace QNZLib;

namespace {

// Works on its by-value copy, because CompressText overwrites its argument; the caller's string
// stays as the reference to compare with.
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

// Every Windows-1252 character in a scrambled order, which deflate keeps
// nearly as it is, so the stream holds every byte value.
QString everyAnsiCharacter()
{
    QByteArray bytes;
    quint32 seed = 12345;
    for (int i = 0; i < 4096; ++i) {
        // Unsigned arithmetic wraps modulo 2^32 by definition, and the seed is fixed, so each run
        // yields the same 4096 bytes.
        seed = seed * 1103515245u + 12345u;
        // Takes bits 16 to 23: the low bits of such a generator repeat after short periods, the
        // lowest eight after at most 256 steps.
        bytes += char((seed >> 16) & 0xFF);
    }
    return Windows1252::decode(bytes);
}

// The peak resident memory of this process so far, in bytes.
qint64 peakMemory()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // Linux reports ru_maxrss in kilobytes, hence the factor. It is a high-water mark that does
    // not fall when memory is freed.
    return qint64(usage.ru_maxrss) * 1024;
}

// A zlib stream of `size` zero bytes, made without holding them.
QByteArray zeroStream(qint64 size)
{
    // Zeroed fields leave the allocator pointers null, which makes zlib use its own allocation
    // functions.
    z_stream stream{};
    deflateInit(&stream, Z_BEST_COMPRESSION);
    const QByteArray zeros(1 << 20, '\0');
    QByteArray output;
    char buffer[1 << 16];
    // Feeds the same 1 MB block again and again: 256 MB takes 256 passes, 4097 bytes just one. The
    // pass that brings left to 0 asks for Z_FINISH, and only Z_STREAM_END leaves the loop.
    for (qint64 left = size;;) {
        const qint64 chunk = qMin<qint64>(left, zeros.size());
        stream.next_in = reinterpret_cast<const Bytef *>(zeros.constData());
        stream.avail_in = uInt(chunk);
        left -= chunk;
        const int flush = left == 0 ? Z_FINISH : Z_NO_FLUSH;
        int answer = Z_OK;
        // A completely filled buffer may mean that more output is waiting, so deflate is called
        // again until it leaves room; by then the chunk is consumed and next_in may be reset.
        do {
            stream.next_out = reinterpret_cast<Bytef *>(buffer);
            stream.avail_out = sizeof buffer;
            answer = deflate(&stream, flush);
            output.append(buffer, sizeof buffer - stream.avail_out);
        } while (stream.avail_out == 0);
        if (answer == Z_STREAM_END)
            break;
    }
    deflateEnd(&stream);
    return output;
}

} // namespace

class tst_QNZLib : public QObject
{
    Q_OBJECT

private slots:
    void emptyTextIsTheEmptyStream()
    {
        const QString stream = compressed(QString());
        // 78 9C is the header, 03 00 an empty final block and 00 00 00 01 the Adler-32 of no data.
        // The length 8 is explicit because the literal contains zero bytes.
        QCOMPARE(stream, Windows1252::decode(QByteArrayView("\x78\x9C\x03\x00\x00\x00\x00\x01", 8)));
        QCOMPARE(decompressed(stream), QString());
    }

    void roundTrip_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("Portuguese") << QStringLiteral("Pedido nº 12: não é ação?");
        QTest::newRow("20 KB") << longText();
        QTest::newRow("every Windows-1252 character") << everyAnsiCharacter();
    }
    void roundTrip()
    {
        QFETCH(QString, text);
        const QString stream = compressed(text);
        QCOMPARE(decompressed(stream), text);
        const QByteArray bytes = DecompressBytes(Windows1252::encode(stream, QString()), text.size());
        QCOMPARE(Windows1252::decode(bytes), text);
    }

    // The stored form is one Windows-1252 character per byte of the stream,
    // the bytes that Windows-1252 leaves undefined and byte 0 included.
    void streamBytesMapOneToOne()
    {
        const QString text = everyAnsiCharacter();
        const QByteArray stream = CompressBytes(Windows1252::encode(text, QString()), CompressionLevel::Default);
        // Must pass first: it makes the comparison below cover all 256 values, and guarantees that
        // indexOf finds 0x80.
        for (int byte = 0; byte < 256; ++byte)
            QVERIFY2(stream.contains(char(byte)), "the stream should hold every byte");

        const QString stored = compressed(text);
        QCOMPARE(stored, Windows1252::decode(stream));
        // Byte 0x80 is U+20AC in Windows-1252 but U+0080 in Latin-1, so this tells the two
        // mappings apart.
        QCOMPARE(stored.at(stream.indexOf('\x80')), QChar(u'€'));
    }

    // The stored form holds every byte value: the database keeps it byte for
    // byte in VARCHAR and both kinds of blob.
    void compressedTextSurvivesTheDatabase()
    {
        const QString text = everyAnsiCharacter();
        const QString stored = compressed(text);
        FbCreateOptions options;
        options.forcedWrites = false;
        FbTestDatabase db(options);
        db.run(
            QStringLiteral("CREATE TABLE FILTRO (TEXTO VARCHAR(8000), MEMO BLOB SUB_TYPE 1, DADOS BLOB SUB_TYPE 0)"));
        FbTransaction &transaction = db.attachment.defaultTransaction();
        // The one named parameter stands in three places, so a single setString fills all three
        // columns.
        FbStatement insert(transaction, QStringLiteral("INSERT INTO FILTRO VALUES (:T, :T, :T)"));
        insert.setString(u"T", stored);
        insert.execute();
        transaction.commit();
        FbStatement select(transaction, QStringLiteral("SELECT TEXTO, MEMO, DADOS FROM FILTRO"));
        select.open();
        QVERIFY(select.fetch());
        for (int column = 0; column < 3; ++column) {
            QCOMPARE(select.getString(column), stored);
            QCOMPARE(decompressed(select.getString(column)), text);
        }
        QCOMPARE(select.getBytes(2), CompressBytes(Windows1252::encode(text, QString()), CompressionLevel::Default));
    }

    // An INI value is one line, trimmed: a stored form without line breaks or
    // blanks at its ends round-trips; one with line breaks is refused whole.
    void compressedTextInAnIniFile()
    {
        QString text;
        QString stored;
        // Tries texts until one has a stream that fits an INI value; i = 3, for example, starts
        // with 23757 four times. The cap of 1000 turns a fruitless search into a failure instead
        // of an endless loop.
        for (int i = 0;; ++i) {
            QVERIFY(i < 1000);
            text = QString::number(i * 7919).repeated(1 + i % 5) + QStringLiteral(" não é ação? € “x”");
            stored = compressed(text);
            if (!stored.contains(u'\r') && !stored.contains(u'\n') && !stored.front().isSpace()
                && !stored.back().isSpace())
                break;
        }
        QTemporaryDir folder;
        TIniFile ini(folder.filePath(QStringLiteral("filtros.ini")));
        ini.WriteString(QStringLiteral("FILTROS"), QStringLiteral("Pedidos"), stored);
        QCOMPARE(ini.ReadString(QStringLiteral("FILTROS"), QStringLiteral("Pedidos"), QString()), stored);
        QCOMPARE(decompressed(ini.ReadString(QStringLiteral("FILTROS"), QStringLiteral("Pedidos"), QString())), text);

        // This stream holds every byte value, as streamBytesMapOneToOne checks, so both CR and LF
        // are in it.
        const QString withBreaks = compressed(everyAnsiCharacter());
        QVERIFY_THROWS_EXCEPTION(Exception,
                                 ini.WriteString(QStringLiteral("FILTROS"), QStringLiteral("Todos"), withBreaks));
        QVERIFY(!ini.ValueExists(QStringLiteral("FILTROS"), QStringLiteral("Todos")));
    }

    // The top two bits of the second header byte give the level class, and the low five make the
    // header a multiple of 31: 0x789C = 30876 = 31 × 996. Levels 0 and 1 share class 0, so both
    // show 0x01.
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
        // The character has to go back through the code page: byte 0x9C is stored as œ, whose code
        // unit is 0x153.
        QCOMPARE(Windows1252::toByte(stream.at(1).unicode()), headerLevelByte);
        // Storing adds header, block and checksum bytes to the text, so only that level grows; it
        // also separates None from Level1, which the header byte cannot.
        QCOMPARE(stream.size() > text.size(), level == CompressionLevel::None);
        QCOMPARE(decompressed(stream), text);
    }

    void charactersBeyondWindows1252AreReplaced()
    {
        // € and the curly quotes exist in Windows-1252 and survive, Ő falls back to a plain O, and
        // "Ł😀", three UTF-16 units, comes out as two question marks.
        QCOMPARE(decompressed(compressed(QStringLiteral("Őrs € “ção” Ł😀"))), QStringLiteral("Ors € “ção” ??"));
    }

    // A quarter of a megabyte of stream that expands to 256 MB (four times
    // the limit) stops at the limit, holding no more than about the limit.
    void decompressionStopsAtTheLimit()
    {
        const QByteArray bomb = zeroStream(qint64(256) << 20);
        QVERIFY(bomb.size() < 300 << 10);
        QString text = Windows1252::decode(bomb);
        const QString before = text;
        try {
            DecompressText(text);
            QFAIL("DecompressText should raise");
        } catch (const EZDecompressionError &e) {
            QVERIFY2(e.message().contains(QString::number(DefaultDecompressionLimit)), qPrintable(e.message()));
        }
        QCOMPARE(text, before);
        // The peak covers the whole process, earlier tests included. It stays meaningful because
        // zeroStream never holds the 256 MB; a test that needs over 100 MB before this one would
        // make it fail.
        QVERIFY2(peakMemory() < 100 << 20, qPrintable(QString::number(peakMemory())));

        // The limit is inclusive: 4097 bytes against 4096 raise, exactly 4096 pass. A second
        // argument of 100000, above the limit, neither raises nor changes the size of the result.
        QVERIFY_THROWS_EXCEPTION(EZDecompressionError, DecompressBytes(zeroStream(4097), 0, 4096));
        QCOMPARE(DecompressBytes(zeroStream(4096), 0, 4096).size(), 4096);
        QCOMPARE(DecompressBytes(zeroStream(4096), 100000, 4096).size(), 4096);
    }

    void badStreams_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");

        const QString stream = compressed(longText());
        QString wrongChecksum = stream;
        // The last character stands for the last Adler-32 byte, so the data itself inflates and
        // only the final check fails.
        wrongChecksum.back() = QChar(char16_t(wrongChecksum.back().unicode() ^ 0x01));
        QTest::newRow("empty") << QString() << -2 << "Stream error";
        QTest::newRow("last character cut off") << stream.chopped(1) << -5 << "Buffer error";
        QTest::newRow("half of the stream") << stream.left(stream.size() / 2) << -5 << "Buffer error";
        QTest::newRow("plain text") << QStringLiteral("object Filtro: TQNFilter") << -3 << "Data error";
        QTest::newRow("checksum") << wrongChecksum << -3 << "Data error";
        // Substituting "?" would give 78 3F, which passes the header check (0x783F = 30783 = 31 ×
        // 993) and would not end in a data error. The -3 therefore requires the character itself
        // to be refused, unlike when compressing.
        QTest::newRow("no code-page character") << QStringLiteral("x😀") << -3 << "Data error";
        // 0xBB has the dictionary bit 0x20 set and 0x78BB = 31 × 997 is a valid header. zlib
        // answers with 2, a positive code, so a test for negative results alone would miss it.
        QTest::newRow("preset dictionary")
            << Windows1252::decode(QByteArrayView("\x78\xBB\x00\x00\x00\x01\x03\x00", 8)) << 2 << "Need dictionary";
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
        // A caller that catches the error must still have its stored text, not a partly expanded
        // one.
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
        // Builds the exception directly, since failures such as lack of memory or a version
        // mismatch are hard to provoke through a stream.
        const EZCompressionError error(kind);
        QCOMPARE(error.ErrorCode(), code);
        QCOMPARE(error.message(), message);
        QCOMPARE(QString::fromUtf8(error.what()), message);
    }
};

QTEST_GUILESS_MAIN(tst_QNZLib)
#include "tst_qnzlib.moc"
