/*
 * Checks a panel with a gradient caption strip, a chevron and a frame. The rectangles are compared
 * as numbers for each alignment and layout direction, the painting by rendering the panel into an
 * image and reading pixels, and the caption by the text left after shortening it to the width.
 */
#include "qn/controls/visual/QNPanel.h"

#include <QPainter>
#include <QtTest>

class tst_QNPanel : public QObject
{
    Q_OBJECT

private slots:
    // In a panel 300 wide the 16 pixel chevron keeps 4 from the edge: left 4, right 300 - 16 - 4 =
    // 280, centre (300 - 16) / 2 = 142. A right-to-left layout swaps left and right.
    void chevron_data()
    {
        QTest::addColumn<int>("alignment");
        QTest::addColumn<bool>("rightToLeft");
        QTest::addColumn<int>("left");
        QTest::newRow("left") << int(Qt::AlignLeft) << false << 4;
        QTest::newRow("right") << int(Qt::AlignRight) << false << 280;
        QTest::newRow("centre") << int(Qt::AlignHCenter) << false << 142;
        QTest::newRow("right, right to left") << int(Qt::AlignRight) << true << 4;
        QTest::newRow("left, right to left") << int(Qt::AlignLeft) << true << 280;
    }

    void chevron()
    {
        QFETCH(int, alignment);
        QFETCH(bool, rightToLeft);
        QFETCH(int, left);
        TQNPanel panel;
        panel.resize(300, 200);
        panel.SetChevronAlignment(Qt::Alignment(alignment));
        if (rightToLeft)
            panel.setLayoutDirection(Qt::RightToLeft);
        QCOMPARE(panel.ChevronRect(), QRect(left, 3, 16, 16));
        // The caption area is the same in each row, 252 wide from 24, wherever the chevron stands.
        QCOMPARE(panel.CaptionRect(), QRect(24, 0, 300 - 16 - 8 - 24, 23));
    }

    void borderAndStrip()
    {
        TQNPanel panel;
        panel.resize(100, 60);
        panel.SetGradientBaseColor(Qt::white);
        panel.SetGradientColor(Qt::blue);
        QImage image(panel.size(), QImage::Format_RGB32);
        panel.render(&image);
        QCOMPARE(image.pixelColor(0, 40), QColor(Qt::black)); // the frame
        // Red tells the colours apart, 255 in white and 0 in blue. Limits are used instead of
        // exact values because these rows lie near the ends of the gradient.
        QVERIFY(image.pixelColor(50, 1).red() > 240); // gradient starts white at the top
        QVERIFY(image.pixelColor(50, 22).red() < 40); // and ends blue at the bottom
        panel.SetBorderColor(QColor()); // clNone
        // Wipes the black frame of the first rendering, which could otherwise still be found at
        // the edge.
        image.fill(Qt::red);
        panel.render(&image);
        QVERIFY(image.pixelColor(0, 40) != QColor(Qt::black));

        panel.SetGradientDirection(gdHorizontal);
        panel.render(&image);
        QVERIFY(image.pixelColor(2, 12).red() > 240);
        QVERIFY(image.pixelColor(97, 12).red() < 20);
    }

    void longCaptionIsElided()
    {
        TQNPanel panel;
        panel.resize(120, 60);
        panel.SetCaption(QStringLiteral("Dados do Pedido com um texto longo demais"));
        // Shortening ends in the single ellipsis character and affects only the text shown. Once
        // the panel is wide enough, the full caption returns.
        QVERIFY(panel.ShownCaption().endsWith(QChar(0x2026)));
        panel.resize(800, 60);
        QCOMPARE(panel.ShownCaption(), panel.Caption());
        QCOMPARE(panel.height(), 60);
    }
};

QTEST_MAIN(tst_QNPanel)
#include "tst_qnpanel.moc"
