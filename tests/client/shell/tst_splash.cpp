#include "client/shell/Splash.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QTest>

class tst_Splash : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QCoreApplication::setApplicationVersion(QStringLiteral("1.2.3.4")); }

    // Shown first with the picture's background alone, which needs no font
    // or image file; the picture, the version and the gauge come with it.
    void pictureFirstThenVersionAndGauge()
    {
        TfrmSplash splash;
        QVERIFY(splash.LVersao->isHidden());
        QVERIFY(splash.BarraProgresso->isHidden());
        const QImage fundo = splash.grab().toImage();
        QCOMPARE(fundo.size(), QSize(455, 325));
        const QRgb topo = fundo.pixel(0, 0);
        QCOMPARE(fundo.pixel(splash.width() - 1, 0), topo); // a vertical gradient
        QVERIFY(fundo.pixel(0, splash.height() - 1) != topo);

        splash.setFigura(TfrmSplash::Figura());
        QVERIFY(!splash.LVersao->isHidden());
        QVERIFY(!splash.BarraProgresso->isHidden());
        QCOMPARE(splash.LVersao->text(), QStringLiteral("Versão 1.2.3.4"));
        QCOMPARE(splash.Versao(), QStringLiteral("1.2.3.4"));
        const QImage figura = splash.grab().toImage();
        QVERIFY(figura.pixel(72, 72) != fundo.pixel(72, 72)); // the program's icon

        splash.setProgresso(70);
        QCOMPARE(splash.BarraProgresso->value(), 70);
    }
};

QTEST_MAIN(tst_Splash)
#include "tst_splash.moc"
