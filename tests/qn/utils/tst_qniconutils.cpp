/*
 * Tests the icon helpers mostly on icon files built in memory, so the expected sizes, colours and
 * byte positions follow from known numbers. A small builder writes a valid file; the tests read it
 * back as an icon, or damage a copy at a known byte and expect an exception. Depth-to-colour-count
 * and entry choice are also tested alone, with tables of rows. Order matters at both ends: the
 * plugin check needs a process that has read no picture yet, and the last test changes the style
 * of the whole application.
 */
#include "qn/utils/QNIconUtils.h"

#include <QApplication>
#include <QBuffer>
#include <QDataStream>
#include <QFile>
#include <QPainter>
#include <QStyle>
#include <QStyleFactory>
#include <QTest>

using namespace QNIconUtils;

namespace {

struct IconImage
{
    // Side in pixels. It is written to the directory as one byte, so it must stay below 256.
    int size;
    quint8 colorCount; // as the directory states it
    QRgb color;
};

// A 32-bit .ico file, one square opaque image of one colour per entry.
QByteArray iconFile(const QList<IconImage> &images, quint16 type = 1)
{
    // Header, 4 bytes a pixel, then a 1-bit mask whose rows are padded to 32 bits. Size 16 gives
    // 40 + 1024 + 64 = 1128 bytes; size 48 needs two words a mask row.
    const auto imageBytes = [](int size) { return 40 + size * size * 4 + (size + 31) / 32 * 4 * size; };
    QByteArray file;
    QDataStream out(&file, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    out << quint16(0) << type << quint16(images.size());
    // Image data starts after the 6-byte header and the 16-byte entries: at 22 for one image, at
    // 38 for two.
    quint32 offset = 6 + 16 * images.size();
    for (const IconImage &image : images) {
        out << quint8(image.size) << quint8(image.size) << image.colorCount << quint8(0) << quint16(1) << quint16(32)
            << quint32(imageBytes(image.size)) << offset;
        offset += imageBytes(image.size);
    }
    for (const IconImage &image : images) {
        // The height is doubled because an icon's image header counts the colour rows and the mask
        // rows together.
        out << quint32(40) << qint32(image.size) << qint32(2 * image.size) << quint16(1) << quint16(32) << quint32(0)
            << quint32(image.size * image.size * 4) << qint32(0) << qint32(0) << quint32(0) << quint32(0);
        for (int i = 0; i < image.size * image.size; ++i)
            out << quint8(qBlue(image.color)) << quint8(qGreen(image.color)) << quint8(qRed(image.color))
                << quint8(255);
        // Zero mask bits leave the pixels opaque.
        for (int i = 0; i < (image.size + 31) / 32 * 4 * image.size; ++i)
            out << quint8(0);
    }
    return file;
}

} // namespace

class tst_QNIconUtils : public QObject
{
    Q_OBJECT

private slots:
    // First, before another test reads a picture through a plugin: the
    // splash's picture is read on a thread while the first windows are made,
    // and every image-format plugin loaded there would slow them.
    void programIconImageLoadsNoFormatPlugin()
    {
        QCOMPARE(ProgramIconImage(96).size(), QSize(96, 96));
        // Linux lists the files mapped into the process here, so a loaded plugin would show by its
        // path.
        QFile mapas(QStringLiteral("/proc/self/maps"));
        QVERIFY(mapas.open(QIODevice::ReadOnly));
        QVERIFY2(!mapas.readAll().contains("/imageformats/"), "an image-format plugin was loaded");
    }

    void iconKeepsItsStoredSize()
    {
        const QIcon icon = IconHandleAtRealSize(iconFile({ { 48, 0, qRgb(255, 0, 0) } }));
        QCOMPARE(IconPixelSize(icon), QSize(48, 48));

        // Drawn centred in a 64 x 64 row picture it stays 48 x 48.
        QImage row(64, 64, QImage::Format_RGB32);
        row.fill(Qt::white);
        QPainter painter(&row);
        icon.paint(&painter, row.rect());
        painter.end();
        // (64 - 48) / 2 leaves 8 white columns on either side, so red must cover columns 8 to 55
        // exactly; scaling or a shift would move an edge.
        QCOMPARE(row.pixel(7, 32), qRgb(255, 255, 255));
        QCOMPARE(row.pixel(8, 32), qRgb(255, 0, 0));
        QCOMPARE(row.pixel(55, 32), qRgb(255, 0, 0));
        QCOMPARE(row.pixel(56, 32), qRgb(255, 255, 255));
    }

    void laterEntryIsRead()
    {
        // Whether the screen has 24 or 32 bits, the true-colour entry is chosen.
        const QByteArray file = iconFile({ { 16, 16, qRgb(0, 0, 255) }, { 40, 0, qRgb(0, 255, 0) } });
        const QIcon icon = IconHandleAtRealSize(file);
        QCOMPARE(IconPixelSize(icon), QSize(40, 40));
        QCOMPARE(icon.pixmap(40).toImage().pixel(20, 20), qRgb(0, 255, 0));
    }

    void iconColorsForDepth_data()
    {
        QTest::addColumn<int>("depth");
        QTest::addColumn<qint64>("colors");
        QTest::newRow("1") << 1 << qint64(2);
        QTest::newRow("4") << 4 << qint64(16);
        QTest::newRow("8") << 8 << qint64(256);
        QTest::newRow("16") << 16 << qint64(65536);
        QTest::newRow("24") << 24 << qint64(0);
        QTest::newRow("32") << 32 << qint64(1);
    }
    void iconColorsForDepth()
    {
        QFETCH(int, depth);
        QFETCH(qint64, colors);
        QCOMPARE(IconColorsForDepth(depth), colors);
    }

    void chooseIconEntry_data()
    {
        QTest::addColumn<QList<int>>("counts");
        QTest::addColumn<qint64>("wanted");
        QTest::addColumn<int>("chosen");
        QTest::newRow("exact count wins at once") << QList<int>{ 16, 0, 2 } << qint64(0) << 1;
        QTest::newRow("richer later entry replaces the first fitting") << QList<int>{ 0, 16 } << qint64(1) << 1;
        QTest::newRow("first fitting stays") << QList<int>{ 16, 0, 0 } << qint64(1) << 1;
        // 2 is the first fitting; 16 and then 8 both exceed it, so the last one stays, although 8
        // is less than 16.
        QTest::newRow("compared with the first fitting only") << QList<int>{ 2, 16, 8 } << qint64(256) << 2;
        QTest::newRow("exact after a first fitting") << QList<int>{ 2, 16, 8 } << qint64(16) << 1;
        QTest::newRow("nothing fits") << QList<int>{ 16, 2 } << qint64(0) << 0;
        QTest::newRow("no entries") << QList<int>{} << qint64(0) << 0;
    }
    void chooseIconEntry()
    {
        QFETCH(QList<int>, counts);
        QFETCH(qint64, wanted);
        QFETCH(int, chosen);
        QCOMPARE(ChooseIconEntry(counts, wanted), chosen);
    }

    void headerTypeChoosesTheSource()
    {
        // Six zero bytes are a whole header with type 0, which must still give an icon.
        QVERIFY(!IconHandleAtRealSize(QByteArray(6, '\0')).isNull());

        QImage png(20, 10, QImage::Format_ARGB32);
        png.fill(Qt::blue);
        QByteArray pngBytes;
        QBuffer buffer(&pngBytes);
        QVERIFY(png.save(&buffer, "PNG"));
        QCOMPARE(IconPixelSize(IconHandleAtRealSize(pngBytes)), QSize(20, 10));

        // Three bytes are too few for a header; the result is a null icon, not an exception.
        QVERIFY(IconHandleAtRealSize(QByteArray("xyz")).isNull());
    }

    void standardSizeWithoutImage()
    {
        const int standard = QApplication::style()->pixelMetric(QStyle::PM_LargeIconSize);
        QCOMPARE(IconPixelSize(QIcon()), QSize(standard, standard));
    }

    void unreadableIconRaises_data()
    {
        QTest::addColumn<QByteArray>("file");
        const QByteArray good = iconFile({ { 16, 0, qRgb(255, 0, 0) } });
        QTest::newRow("no images") << iconFile({});
        // 15 bytes hold the header and only 9 of the entry's 16 bytes.
        QTest::newRow("directory cut short") << good.left(15);
        QTest::newRow("image cut short") << good.left(good.size() - 1);
        QByteArray inside = good;
        // The entry's offset field is bytes 18 to 21 and held 22; 10 points into the entry itself.
        inside[18] = 10; // image offset inside the directory
        QTest::newRow("image offset before the images") << inside;
        QByteArray huge = good;
        // Bytes 14 to 17 hold the byte size, low byte first; 1128 becomes 0x7F0004FF.
        huge[14] = char(0xff);
        huge[17] = char(0x7f); // byte size about 2 GB
        QTest::newRow("byte size beyond the data") << huge;
        QByteArray tooLarge = good;
        tooLarge[6] = 0; // width taken from the image header
        // The image header starts at 22 and its width fills bytes 26 to 29, so this sets the top
        // byte.
        tooLarge[29] = 0x40; // image header width 2^30
        QTest::newRow("image too large to build") << tooLarge;
    }
    void unreadableIconRaises()
    {
        QFETCH(QByteArray, file);
        try {
            IconHandleAtRealSize(file);
            // Reached only when nothing was thrown.
            QFAIL("no error raised");
        } catch (const EOutOfResources &error) {
            QCOMPARE(error.message(), QStringLiteral("Sistema sem recursos (memória)"));
        }
    }

    // A standard picture is made once per style: the same icon again, a new
    // one after the application's style changed.
    void standardIconOncePerStyle()
    {
        const QIcon first = StandardIcon(QStyle::SP_ArrowUp);
        QVERIFY(!first.isNull());
        // Copies of one icon share a cache key, so equal keys mean that the picture was not made
        // again.
        QCOMPARE(StandardIcon(QStyle::SP_ArrowUp).cacheKey(), first.cacheKey());
        QVERIFY(StandardIcon(QStyle::SP_ArrowDown).cacheKey() != first.cacheKey());
        // The new style stays in force for the rest of the run, so a test added after this one
        // would run under it.
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Windows")));
        QVERIFY(StandardIcon(QStyle::SP_ArrowUp).cacheKey() != first.cacheKey());
    }
};

QTEST_MAIN(tst_QNIconUtils)
#include "tst_qniconutils.moc"
