#include "platform/core/Windows1252.h"

#include <QTest>

class tst_Windows1252 : public QObject
{
    Q_OBJECT

private slots:
    // The decoder looks for bytes 0x80..0x9F eight at a time: one found at
    // every place of a word and of the tail, and its neighbours (0x7F,
    // 0xA0, 0xBF, 0xE0) taken as Latin-1.
    void decodesEveryByteWherePlaced_data()
    {
        QTest::addColumn<int>("byte");
        for (int byte : { 0x7F, 0x80, 0x81, 0x93, 0x9F, 0xA0, 0xBF, 0xE0, 0xFF })
            QTest::addRow("0x%02X", byte) << byte;
    }
    void decodesEveryByteWherePlaced()
    {
        QFETCH(int, byte);
        const QChar expected = Windows1252::toChar(static_cast<unsigned char>(byte));
        for (qsizetype length = 1; length <= 19; ++length) {
            for (qsizetype place = 0; place < length; ++place) {
                QByteArray bytes(length, '\xE7'); // 'ç': high bit set, Latin-1
                bytes[place] = char(byte);
                QString wanted(length, QChar(0xE7));
                wanted[place] = expected;
                QCOMPARE(Windows1252::decode(bytes), wanted);
            }
        }
        QCOMPARE(Windows1252::decode(QByteArrayView("\x80", 1)), QString(QChar(0x20AC)));
        QVERIFY(Windows1252::decode(QByteArrayView()).isEmpty());
    }
};

QTEST_MAIN(tst_Windows1252)
#include "tst_windows1252.moc"
