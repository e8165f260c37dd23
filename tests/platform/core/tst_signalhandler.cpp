#include "platform/core/SignalHandler.h"

#include "platform/data/FbAttachment.h"
#include "platform/data/FbStatement.h"
#include "platform/data/FbTransaction.h"

#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

namespace {

// The rows of T as "ID=NOME;..." read in a new attachment.
QString rows(const QString &path)
{
    FbConnectionParams params;
    params.database = path;
    FbAttachment banco;
    banco.attach(params);
    FbStatement select(banco.defaultTransaction(), QStringLiteral("SELECT ID, NOME FROM T ORDER BY ID"));
    select.open();
    QStringList lines;
    while (select.fetch())
        lines.append(select.getString(0) + QLatin1Char('=') + select.getString(1));
    return lines.join(QLatin1Char(';'));
}

} // namespace

class tst_SignalHandler : public QObject
{
    Q_OBJECT

private slots:
    // The handler itself only wakes the event loop, which emits received.
    void deliversEachSignal_data()
    {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGTERM") << SIGTERM;
        QTest::newRow("SIGINT") << SIGINT;
        QTest::newRow("SIGHUP") << SIGHUP;
    }
    void deliversEachSignal()
    {
        QFETCH(int, signal);
        SignalHandler handler;
        handler.setEndApplication(false);
        QSignalSpy received(&handler, &SignalHandler::received);
        QVERIFY(SignalHandler::installed());

        QCOMPARE(raise(signal), 0);

        QTRY_COMPARE(received.size(), 1);
        QCOMPARE(received.first().first().toInt(), signal);
    }

    // The embedded engine puts its SIGINT and SIGTERM handlers in place at
    // its first attach in the process (the program may be creating its
    // database): a signal then reaches ours through them and shuts nothing
    // down. Ours come back, so the program keeps its connection and decides
    // what happens.
    void winsOverTheEngine()
    {
        SignalHandler handler;
        handler.setEndApplication(false);
        QSignalSpy received(&handler, &SignalHandler::received);
        criarModelo();
        FbConnectionParams params;
        params.database = m_modelo;
        FbAttachment banco;
        banco.attach(params);
        QVERIFY(!SignalHandler::installed());

        QCOMPARE(raise(SIGTERM), 0);
        QTRY_COMPARE(received.size(), 1);
        QTRY_VERIFY(SignalHandler::installed());
        QCOMPARE(raise(SIGTERM), 0);
        QTRY_COMPARE(received.size(), 2);

        FbStatement select(banco.defaultTransaction(), QStringLiteral("SELECT COUNT(*) FROM T"));
        select.open();
        QVERIFY(select.fetch());
        QCOMPARE(select.getInt64(0), 2);
    }

    // A program with a record in edit, an uncommitted update and a modal
    // dialog ends within five seconds of the signal; nothing it had not saved
    // is written and the database file is sound.
    void programEndsWithoutWriting_data()
    {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGTERM") << SIGTERM;
        QTest::newRow("SIGINT") << SIGINT;
        QTest::newRow("SIGHUP") << SIGHUP;
    }
    void programEndsWithoutWriting()
    {
        QFETCH(int, signal);
        QTemporaryDir pasta;
        const QString banco = pasta.filePath(QStringLiteral("banco.fdb"));
        QVERIFY(QFile::copy(m_modelo, banco));
        QProcess programa;
        programa.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        programa.start(QStringLiteral(SIGNAL_CLIENT), { banco });
        QVERIFY(programa.waitForStarted());
        QByteArray saida;
        QTRY_VERIFY_WITH_TIMEOUT((saida += programa.readAllStandardOutput()).contains("pronto"), 20000);

        QCOMPARE(::kill(pid_t(programa.processId()), signal), 0);

        QVERIFY2(programa.waitForFinished(5000), "still running 5 s after the signal");
        QCOMPARE(programa.exitStatus(), QProcess::NormalExit);
        QCOMPARE(programa.exitCode(), 128 + signal);
        QCOMPARE(rows(banco), QStringLiteral("1=um;2=dois"));
        QProcess gfix;
        gfix.setProcessChannelMode(QProcess::MergedChannels);
        gfix.start(QStringLiteral("gfix"), { QStringLiteral("-v"), QStringLiteral("-full"), banco });
        QVERIFY(gfix.waitForFinished(60000));
        const QByteArray report = gfix.readAll();
        QVERIFY2(gfix.exitCode() == 0 && report.trimmed().isEmpty(), report.constData());
    }

private:
    // The model database; its creation is the process's first attach.
    void criarModelo()
    {
        FbConnectionParams params;
        params.database = m_modelo;
        FbAttachment banco;
        banco.create(params);
        banco.defaultTransaction().executeImmediate(
            QStringLiteral("CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(20))"));
        banco.defaultTransaction().commit();
        banco.defaultTransaction().executeImmediate(QStringLiteral("INSERT INTO T VALUES (1, 'um')"));
        banco.defaultTransaction().executeImmediate(QStringLiteral("INSERT INTO T VALUES (2, 'dois')"));
        banco.defaultTransaction().commit();
    }

    QTemporaryDir m_pasta;
    const QString m_modelo = m_pasta.filePath(QStringLiteral("modelo.fdb"));
};

QTEST_MAIN(tst_SignalHandler)
#include "tst_signalhandler.moc"
