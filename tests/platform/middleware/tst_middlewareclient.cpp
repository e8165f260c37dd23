#include "platform/middleware/MiddlewareClient.h"

#include <QTcpServer>
#include <QTest>

class tst_MiddlewareClient : public QObject
{
    Q_OBJECT

private slots:
    // Said in Portuguese, with the server it concerns; never Qt's English.
    void refusedConnectionNamesTheServer()
    {
        QTcpServer livre; // a port nobody listens on once it is closed
        QVERIFY(livre.listen(QHostAddress::LocalHost));
        const quint16 porta = livre.serverPort();
        livre.close();

        TMiddlewareClient cliente;
        cliente.setServer(QStringLiteral("127.0.0.1"), porta);
        QVERIFY(!cliente.request(9003, {}));
        QCOMPARE(cliente.lastError(),
                 QStringLiteral("Falha na comunicação com o servidor 127.0.0.1:%1: conexão recusada pelo servidor.")
                     .arg(porta));
    }
};

QTEST_GUILESS_MAIN(tst_MiddlewareClient)
#include "tst_middlewareclient.moc"
