#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

// The client program ends within five seconds of SIGTERM, SIGINT or SIGHUP
// once its database is open, and leaves the database file sound.
class tst_Encerramento : public QObject
{
    Q_OBJECT

private slots:
    void endsOnSignal_data()
    {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGTERM") << SIGTERM;
        QTest::newRow("SIGINT") << SIGINT;
        QTest::newRow("SIGHUP") << SIGHUP;
    }
    void endsOnSignal()
    {
        QFETCH(int, signal);
        QTemporaryDir pasta;
        const QString banco = pasta.filePath(QStringLiteral("BANCODADOS/TAVIMOR.GDB"));
        QProcess cliente;
        QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
        ambiente.insert(QStringLiteral("TAVIMOR_HOME"), pasta.path());
        ambiente.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        cliente.setProcessEnvironment(ambiente);
        cliente.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        cliente.start(QStringLiteral(CLIENT_PROGRAM), {});
        QVERIFY(cliente.waitForStarted());
        // The first start creates the database; the engine attaches to it.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(banco), 30000);
        QTest::qWait(1500);
        QCOMPARE(cliente.state(), QProcess::Running);

        QCOMPARE(::kill(pid_t(cliente.processId()), signal), 0);

        QVERIFY2(cliente.waitForFinished(5000), "still running 5 s after the signal");
        QCOMPARE(cliente.exitStatus(), QProcess::NormalExit);
        QCOMPARE(cliente.exitCode(), 128 + signal);
        QProcess gfix;
        gfix.setProcessChannelMode(QProcess::MergedChannels);
        gfix.start(QStringLiteral("gfix"), { QStringLiteral("-v"), QStringLiteral("-full"), banco });
        QVERIFY(gfix.waitForFinished(60000));
        const QByteArray relatorio = gfix.readAll();
        QVERIFY2(gfix.exitCode() == 0 && relatorio.trimmed().isEmpty(), relatorio.constData());
    }
};

QTEST_GUILESS_MAIN(tst_Encerramento)
#include "tst_encerramento.moc"
