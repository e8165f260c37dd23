/*
 * Checks that an image control shows a JPEG held in a field and writes a pasted picture back, and
 * that it refuses the paste when the field is read-only. Pictures come from two helpers, one that
 * paints a plain image and one that encodes it to bytes. The tests use the application's
 * clipboard, which they share, so each fills it before pasting.
 */
#include "DataEditFixture.h"

#include "qn/controls/edits/QNDBImage.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>

using namespace Qt::StringLiterals;

namespace {

QImage sample(int width, int height, QColor colour)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// The buffer writes straight into bytes, which is complete once save() returns.
QByteArray encoded(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

} // namespace

class tst_QNDBImage : public QObject
{
    Q_OBJECT

private slots:
    void showsAJpegAndStoresWhatIsPasted()
    {
        DataEditFixture data;
        data.query.edit();
        data.query.fieldByName(u"FOTO").setAsBytes(encoded(sample(40, 30, Qt::red), "JPEG"));
        data.query.post();
        auto *image = new TQNDBImage;
        image->setFixedSize(80, 60);
        data.show(image);
        image->setDataSource(&data.source);
        image->setDataField(u"FOTO"_s);
        QCOMPARE(image->picture().size(), QSize(40, 30));
        QVERIFY(!image->pixmap().isNull());

        const QImage pasted = sample(12, 7, Qt::blue);
        QGuiApplication::clipboard()->setImage(pasted);
        image->setFocus();
        QTest::keyClick(image, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(data.query.state(), DataSetState::Edit);
        QCOMPARE(image->picture().size(), QSize(12, 7));
        // The bytes are decoded again and compared pixel by pixel, so a pasted picture has to be
        // stored without loss. The conversion comes first because images of different formats do
        // not compare equal.
        const QImage stored = QImage::fromData(data.stored(u"FOTO"_s).toByteArray());
        QCOMPARE(stored.convertToFormat(QImage::Format_RGB32), pasted);
    }

    void pasteRefusedWhileTheFieldCannotChange()
    {
        DataEditFixture data;
        data.query.fieldByName(u"FOTO").setReadOnly(true);
        auto *image = new TQNDBImage;
        data.show(image);
        image->setDataSource(&data.source);
        image->setDataField(u"FOTO"_s);
        QVERIFY(image->picture().isNull());
        // The clipboard holds a usable picture, so the refusal comes from the read-only field and
        // not from having nothing to paste.
        QGuiApplication::clipboard()->setImage(sample(5, 5, Qt::green));
        QVERIFY(!image->PasteFromClipboard());
        QCOMPARE(data.query.state(), DataSetState::Browse);
    }
};

QTEST_MAIN(tst_QNDBImage)
#include "tst_qndbimage.moc"
