/*
 * Runs one test body over three rows: a library and function that both load, a library that does
 * not exist, and an existing library without the function. The complete column says which outcome
 * is due, and only the failing rows go on to check the error text and the message for the user.
 */
#include "platform/core/RuntimeLibrary.h"

#include <QRegularExpression>
#include <QTest>

class tst_RuntimeLibrary : public QObject
{
    Q_OBJECT

private slots:
    void opensOrSaysWhich_data()
    {
        QTest::addColumn<QByteArray>("soname");
        QTest::addColumn<QByteArray>("symbol");
        QTest::addColumn<bool>("complete");
        QTest::newRow("present") << QByteArray("libz.so.1") << QByteArray("deflate") << true;
        QTest::newRow("missing library") << QByteArray("libnaoexiste.so.9") << QByteArray("deflate") << false;
        QTest::newRow("missing function") << QByteArray("libz.so.1") << QByteArray("nao_existe") << false;
    }

    // A user is told in Portuguese which file failed; the loader's English
    // words stay in the log.
    void opensOrSaysWhich()
    {
        QFETCH(QByteArray, soname);
        QFETCH(QByteArray, symbol);
        QFETCH(bool, complete);
        RuntimeLibrary library(soname.constData());
        // Starts null, so the successful row proves that resolve stored an address here.
        void *function = nullptr;
        library.resolve(function, symbol.constData());
        QCOMPARE(library.isComplete(), complete);
        QCOMPARE(function != nullptr, complete);
        if (complete)
            return;
        QVERIFY(!library.errorString().isEmpty());
        // Must come before failureMessage: ignoreMessage covers only a later warning, and the test
        // fails if none arrives.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral(".+")));
        QCOMPARE(
            library.failureMessage(QStringLiteral("a biblioteca de teste")),
            QStringLiteral("Não foi possível carregar a biblioteca de teste (%1).").arg(QString::fromLatin1(soname)));
    }
};

QTEST_GUILESS_MAIN(tst_RuntimeLibrary)
#include "tst_runtimelibrary.moc"
