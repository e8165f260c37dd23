/*
 * Checks the colour conversions and the colour combo box built on ColorValue numbers, which keep
 * red in the low byte. The conversion slots go from RGB to HLS and back, then cover the range
 * errors and the highlight and shadow pair. The box slots set a style, which decides the entries
 * and their names, and then select colours by value, including the custom entry whose colour comes
 * from a replaceable dialog.
 */
#include "qn/controls/visual/QNColors.h"
#include "qn/controls/visual/QNCombos.h"

#include <QTest>

using namespace QNColors;
using Box = TQNCustomColorBox;

class tst_QNColors : public QObject
{
    Q_OBJECT

private slots:
    void rgbToHls_data()
    {
        QTest::addColumn<double>("r");
        QTest::addColumn<double>("g");
        QTest::addColumn<double>("b");
        QTest::addColumn<double>("h");
        QTest::addColumn<double>("l");
        QTest::addColumn<double>("s");
        QTest::newRow("grey") << 0.5 << 0.5 << 0.5 << 0.0 << 0.5 << 0.0;
        // Luminance is the mean of the largest and smallest component: (0.5 + 0) / 2 = 0.25.
        QTest::newRow("dark red: hue 1") << 0.5 << 0.0 << 0.0 << 1.0 << 0.25 << 1.0;
        QTest::newRow("orange") << 1.0 << 0.5 << 0.0 << 1.0 / 12 << 0.5 << 1.0;
        QTest::newRow("green") << 0.0 << 1.0 << 0.0 << 2.0 / 6 << 0.5 << 1.0;
        QTest::newRow("blue") << 0.0 << 0.0 << 1.0 << 4.0 / 6 << 0.5 << 1.0;
        QTest::newRow("black") << 0.0 << 0.0 << 0.0 << 0.0 << 0.0 << 0.0;
        QTest::newRow("white") << 1.0 << 1.0 << 1.0 << 0.0 << 1.0 << 0.0;
        // Largest 1 and smallest 0.6 give luminance 0.8; the hue is (0.6 - 0.8) / 0.4 = -0.5,
        // wrapped to 5.5 of 6 sectors.
        QTest::newRow("light pink") << 1.0 << 0.6 << 0.8 << 5.5 / 6 << 0.8 << 1.0;
    }

    void rgbToHls()
    {
        QFETCH(double, r);
        QFETCH(double, g);
        QFETCH(double, b);
        const THLS hls = RGB2HLS(r, g, b);
        QFETCH(double, h);
        QFETCH(double, l);
        QFETCH(double, s);
        // The values are doubles that come from divisions, so they are compared within a
        // tolerance, and a failure prints the value found.
        QVERIFY2(qAbs(hls.Hue - h) < 1e-9, qPrintable(QString::number(hls.Hue)));
        QVERIFY2(qAbs(hls.Luminance - l) < 1e-9, qPrintable(QString::number(hls.Luminance)));
        QVERIFY2(qAbs(hls.Saturation - s) < 1e-9, qPrintable(QString::number(hls.Saturation)));

        // Back again (hue 1 and hue 0 are the same red).
        const TRGB back = HLS2RGB(hls);
        QVERIFY(qAbs(back.Red - r) < 1e-9 && qAbs(back.Green - g) < 1e-9 && qAbs(back.Blue - b) < 1e-9);
    }

    void hueJustBelowOne()
    {
        const THLS hls = RGB2HLS(1, 0, 0.2);
        // The hue works out as (6 - 0.2) / 6, about 0.967: reds with a little blue sit just below
        // 1, not below 0.
        QVERIFY(hls.Hue < 1 && hls.Hue > 0.95);
        const TRGB zero = HLS2RGB(0, 0.4, 0.7);
        const TRGB one = HLS2RGB(1, 0.4, 0.7);
        QCOMPARE(zero.Red, one.Red);
        QCOMPARE(zero.Green, one.Green);
        QCOMPARE(zero.Blue, one.Blue);
    }

    void outOfRangeNamesTheComponent()
    {
        try {
            // Green and blue are both out of range; the error names green, the first one in
            // argument order.
            RGB2HLS(0.2, 1.5, 2);
            QFAIL("no error");
        } catch (const EColorConv &error) {
            QCOMPARE(error.message(), u"RGB2HLS: 0 <= Green value <= 1 required"_qs);
        }
        try {
            HLS2RGB(0.5, 0.5, -0.1);
            QFAIL("no error");
        } catch (const EColorConv &error) {
            QCOMPARE(error.message(), u"HLS2RGB: 0 <= Saturation value <= 1 required"_qs);
        }
    }

    void threeDColors()
    {
        // Both start at 1 so that the expected 0 proves shadow is really written.
        ColorValue highlight = 1, shadow = 1;
        QCOMPARE(Get3DColors(0, highlight, shadow, 0.6f, 0.5f), ColorValue(0));
        QCOMPARE(highlight, ColorValue(101 | 101 << 8 | 101 << 16));
        QCOMPARE(shadow, ColorValue(0));
        // Red (0x0000FF): the shadow has half the luminance.
        Get3DColors(0x0000FF, highlight, shadow, 0.5f, 0.5f);
        // Full red has luminance 0.5; moving half way to white gives 0.75, which leaves red at 255
        // and lifts green and blue to about half.
        QCOMPARE(highlight, ColorValue(255 | (255 - 128) << 8 | (255 - 128) << 16));
        QCOMPARE(shadow, ColorValue(128)); // round(127.5) to even
    }

    void boxLists_data()
    {
        QTest::addColumn<int>("style");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        // The 50 entries are 16 standard, 4 extended and 30 system colours; rows further down
        // count these groups separately.
        QTest::newRow("default") << int(Box::cbStandardColors | Box::cbExtendedColors | Box::cbSystemColors) << 50
                                 << u"clBlack"_qs << u"clWindowText"_qs;
        QTest::newRow("standard") << int(Box::cbStandardColors) << 16 << u"clBlack"_qs << u"clWhite"_qs;
        QTest::newRow("standard and custom")
            << int(Box::cbStandardColors | Box::cbCustomColor) << 17 << u"Personalizada..."_qs << u"clWhite"_qs;
        // None and default add one entry each, yet neither is first or last.
        QTest::newRow("all, none and default")
            << int(Box::cbStandardColors | Box::cbExtendedColors | Box::cbSystemColors | Box::cbIncludeNone
                   | Box::cbIncludeDefault)
            << 52 << u"clBlack"_qs << u"clWindowText"_qs;
        QTest::newRow("pretty extended") << int(Box::cbExtendedColors | Box::cbPrettyNames) << 4 << u"Verde-dinheiro"_qs
                                         << u"Cinza médio"_qs;
        QTest::newRow("pretty system") << int(Box::cbSystemColors | Box::cbPrettyNames | Box::cbIncludeNone) << 31
                                       << u"Borda ativa"_qs << u"Texto da janela"_qs;
    }

    void boxLists()
    {
        QFETCH(int, style);
        TQNColorComboBox box;
        box.setStyle(Box::TQNColorBoxStyle::fromInt(style));
        QTEST(box.count(), "count");
        QTEST(box.GetColorName(0), "first");
        QTEST(box.GetColorName(box.count() - 1), "last");
        // The custom entry comes first and holds black until a colour is given to it.
        if (style & Box::cbCustomColor)
            QCOMPARE(box.GetColor(0), ColorValue(0));
    }

    void prettyNameOfAnUnlistedColour()
    {
        TQNColorComboBox box;
        box.setStyle(Box::cbSystemColors | Box::cbPrettyNames);
        QStringList names;
        for (int i = 0; i < box.count(); ++i)
            names << box.GetColorName(i);
        QVERIFY(names.contains(u"Link"_qs));
        QVERIFY(names.contains(u"Gradiente do título ativo"_qs));
    }

    void selectedColour()
    {
        TQNColorComboBox box;
        QCOMPARE(box.selected(), ColorValue(0)); // clBlack
        box.setSelected(0x123456);
        // Without a custom entry there is nowhere to keep an unlisted colour, so the selection is
        // cleared and selected() gives NoColor.
        QCOMPARE(box.currentIndex(), -1);
        QCOMPARE(box.selected(), Box::NoColor);

        box.setStyle(Box::cbStandardColors | Box::cbCustomColor);
        box.setSelected(0x123456);
        // With the custom entry, an unlisted colour is stored in it and entry 0 becomes current.
        QCOMPARE(box.currentIndex(), 0);
        QCOMPARE(box.selected(), ColorValue(0x123456));

        // The custom entry holds red too: the named red wins.
        box.setSelected(0x0000FF);
        QVERIFY(box.currentIndex() > 0);
        // UserRole holds an entry's colour, so this makes entry 0 and clRed match at the same
        // time.
        box.setItemData(0, ColorValue(0x0000FF), Qt::UserRole);
        box.setSelected(0x0000FF);
        QCOMPARE(box.GetColorName(box.currentIndex()), u"clRed"_qs);
    }

    void customColourFromTheDialog()
    {
        TQNColorComboBox box;
        box.setStyle(Box::cbStandardColors | Box::cbCustomColor);
        box.setSelected(0x0000FF);
        // Empty stands for a cancelled dialog. The lambda captures by reference, so the test can
        // change the answer between the two key presses.
        std::optional<QColor> answer;
        QColor asked;
        box.setColorDialog([&](const QColor &initial) {
            asked = initial;
            return answer;
        });
        int selections = 0;
        connect(&box, &TQNCustomColorBox::colorSelected, this, [&] { ++selections; });

        box.setCurrentIndex(0);
        QTest::keyClick(&box, Qt::Key_Return); // cancelled
        QCOMPARE(selections, 0);
        // The dialog starts from the custom entry's own colour, still black, not from the red
        // selected before.
        QCOMPARE(asked, QColor(Qt::black));

        answer = QColor(10, 20, 30);
        QTest::keyClick(&box, Qt::Key_Return);
        QCOMPARE(selections, 1);
        QCOMPARE(box.selected(), ColorValue(10 | 20 << 8 | 30 << 16));
    }
};

QTEST_MAIN(tst_QNColors)
#include "tst_qncolors.moc"
