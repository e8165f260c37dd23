#include "client/sales/PedidosRegras.h"

#include <QTest>

class tst_PedidosRegras : public QObject
{
    Q_OBJECT

private slots:
    void verificaProtocolo_data()
    {
        QTest::addColumn<QString>("protocolo");
        QTest::addColumn<bool>("valido");

        QTest::newRow("check digit") << "1234567809" << true;
        QTest::newRow("any ninth character") << "12345678X9" << true;
        QTest::newRow("wrong check digit") << "1234567808" << false;
        QTest::newRow("9 characters") << "123456780" << false;
        QTest::newRow("11 characters") << "12345678090" << false;
        QTest::newRow("letter in place 1") << "A234567809" << false;
        QTest::newRow("letter in place 10") << "123456780X" << false;
        QTest::newRow("remainder 0 gives 0") << "0000000000" << true;
        QTest::newRow("sum a multiple of 11") << "1000000100" << true; // 9 + 2
        QTest::newRow("remainder 1 gives 0") << "0000000600" << true; // 12
        QTest::newRow("remainder 1, digit 1") << "0000000601" << false;
        QTest::newRow("empty") << "" << false;
    }
    void verificaProtocolo()
    {
        QFETCH(QString, protocolo);
        QFETCH(bool, valido);
        QCOMPARE(PedidosRegras::VerificaProtocolo(protocolo), valido);
    }
};

QTEST_GUILESS_MAIN(tst_PedidosRegras)
#include "tst_pedidosregras.moc"
