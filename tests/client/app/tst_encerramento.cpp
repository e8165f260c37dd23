#include "support/ProcessState.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <memory>

// The client program ends on SIGTERM, SIGINT or SIGHUP at any moment of its
// start and after it, with 128 + the signal, and leaves its database sound.
class tst_Encerramento : public QObject
{
    Q_OBJECT

    // When the signal is sent.
    enum class Momento {
        Instalado, // as soon as the program catches it: the start has just begun
        Criacao, // as soon as the database file appears: the engine creates it
        Abertura, // as soon as it holds the file an earlier start made: the engine attaches
        Entrada, // once the login is shown: the start is over
    };

private slots:
    void endsOnSignal_data()
    {
        QTest::addColumn<Momento>("momento");
        QTest::addColumn<int>("signal");
        const std::pair<const char *, Momento> momentos[] = { { "installed", Momento::Instalado },
                                                              { "creating", Momento::Criacao },
                                                              { "attaching", Momento::Abertura },
                                                              { "login", Momento::Entrada } };
        const std::pair<const char *, int> sinais[]
            = { { "SIGTERM", SIGTERM }, { "SIGINT", SIGINT }, { "SIGHUP", SIGHUP } };
        for (const auto &[nomeMomento, momento] : momentos)
            for (const auto &[nomeSinal, sinal] : sinais)
                QTest::addRow("%s %s", nomeMomento, nomeSinal) << momento << sinal;
    }
    void endsOnSignal()
    {
        QFETCH(Momento, momento);
        QFETCH(int, signal);
        QTemporaryDir pasta;
        const QString banco = pasta.filePath(QStringLiteral("BANCODADOS/TAVIMOR.GDB"));
        if (momento == Momento::Abertura) {
            // A database from an earlier start, ended once it had made it.
            QProcess anterior;
            iniciar(anterior, pasta.path(), false);
            if (QTest::currentTestFailed())
                return;
            QTRY_VERIFY_WITH_TIMEOUT(ProcessState::CatchesSignal(anterior.processId(), SIGTERM), 30000);
            QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(banco), 30000);
            QCOMPARE(::kill(pid_t(anterior.processId()), SIGTERM), 0);
            QVERIFY(anterior.waitForFinished(30000));
            QCOMPARE(anterior.exitCode(), 128 + SIGTERM);
        }
        QProcess cliente;
        if (momento == Momento::Entrada && tela().isEmpty())
            QSKIP("Xvfb or xdotool is not installed");
        iniciar(cliente, pasta.path(), momento == Momento::Entrada);
        if (QTest::currentTestFailed())
            return;
        const qint64 pid = cliente.processId();
        QTRY_VERIFY_WITH_TIMEOUT(ProcessState::CatchesSignal(pid, signal), 30000);
        if (momento == Momento::Criacao)
            QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(banco), 30000);
        if (momento == Momento::Abertura)
            QTRY_VERIFY_WITH_TIMEOUT(ProcessState::HoldsFile(pid, banco), 30000);
        if (momento == Momento::Entrada)
            QTRY_VERIFY_WITH_TIMEOUT(entradaVisivel(), 60000);
        QCOMPARE(cliente.state(), QProcess::Running);

        QCOMPARE(::kill(pid_t(pid), signal), 0);

        QVERIFY2(cliente.waitForFinished(30000), "still running 30 s after the signal");
        QCOMPARE(cliente.exitStatus(), QProcess::NormalExit);
        QCOMPARE(cliente.exitCode(), 128 + signal);
        if (momento == Momento::Instalado && !QFile::exists(banco))
            return; // ended before it began the database
        QProcess gfix;
        gfix.setProcessChannelMode(QProcess::MergedChannels);
        gfix.start(QStringLiteral("gfix"), { QStringLiteral("-v"), QStringLiteral("-full"), banco });
        QVERIFY(gfix.waitForFinished(60000));
        const QByteArray relatorio = gfix.readAll();
        QVERIFY2(gfix.exitCode() == 0 && relatorio.trimmed().isEmpty(), relatorio.constData());
    }

    void cleanupTestCase()
    {
        if (m_xvfb) {
            m_xvfb->terminate();
            m_xvfb->waitForFinished();
        }
    }

private:
    // Starts the client on the folder, offscreen or on the test's display.
    void iniciar(QProcess &cliente, const QString &pasta, bool naTela)
    {
        QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
        ambiente.insert(QStringLiteral("TAVIMOR_HOME"), pasta);
        if (naTela) {
            ambiente.insert(QStringLiteral("DISPLAY"), m_display);
            ambiente.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        } else {
            ambiente.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        }
        cliente.setProcessEnvironment(ambiente);
        cliente.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        cliente.start(QStringLiteral(CLIENT_PROGRAM), {});
        QVERIFY(cliente.waitForStarted());
    }

    // A virtual display started for this test, ":N"; empty without Xvfb or
    // xdotool.
    QString tela()
    {
        if (m_xvfb)
            return m_display;
        m_xvfb = std::make_unique<QProcess>();
        for (const char *programa : { "Xvfb", "xdotool" })
            if (QStandardPaths::findExecutable(QString::fromLatin1(programa)).isEmpty())
                return {};
        // It writes the number it took, free of any other display's, once it
        // accepts connections.
        m_xvfb->start(QStringLiteral("Xvfb"),
                      { QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                        QStringLiteral("0"), QStringLiteral("1366x768x24"), QStringLiteral("-nolisten"),
                        QStringLiteral("tcp") });
        QByteArray numero;
        while (!numero.endsWith('\n') && m_xvfb->waitForReadyRead(30000))
            numero += m_xvfb->readAllStandardOutput();
        if (numero.trimmed().isEmpty())
            qFatal("Xvfb gave no display number");
        m_display = u':' + QString::fromLatin1(numero.trimmed());
        return m_display;
    }

    // The login window is mapped on the test's display.
    bool entradaVisivel() const
    {
        QProcess xdotool;
        QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
        ambiente.insert(QStringLiteral("DISPLAY"), m_display);
        xdotool.setProcessEnvironment(ambiente);
        xdotool.start(QStringLiteral("xdotool"),
                      { QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                        QStringLiteral("^Tavimor Zorir Odedoza $") });
        return xdotool.waitForFinished(10000) && xdotool.exitCode() == 0;
    }

    std::unique_ptr<QProcess> m_xvfb;
    QString m_display;
};

QTEST_GUILESS_MAIN(tst_Encerramento)
#include "tst_encerramento.moc"
