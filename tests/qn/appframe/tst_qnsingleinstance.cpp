#include "qn/appframe/QNSingleInstance.h"

#include "qn/utils/QNEnvironment.h"
#include "qn/utils/QNInstanceLock.h"

#include <QApplication>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QWidget>
#include <QtTest>

#include <cstdlib>

namespace {

const QString ProgramName = QStringLiteral("TavimorTeste");
const char *CopyOption = "--copy";

// This executable started as a copy of the program: `probe` answers 1 when it
// could run, 0 when it handed over; `crash` takes the guard and dies without
// letting it go.
int runCopy(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(ProgramName);
    // A hand-over that waited for the running copy's answer would take this
    // long, well past startCopy's wait.
    if (!QNSingleInstance::StartUpCheck(std::chrono::minutes(10)))
        return 0;
    if (qstrcmp(argv[2], "crash") == 0)
        std::_Exit(3);
    return 1;
}

} // namespace

class TstQNSingleInstance : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void secondCopyHandsOverAndEnds();
    void renamedCopyInTheSameFolderIsRefused();
    void secondRunEventReplacesShowing();
    void copyInAnotherFolderRuns();
    void guardOfACrashedCopyIsTakenOver();
    void isRunningTellsTheRunningCopyNothing();

private:
    // Starts a copy with the program folder `home`; answers its exit code.
    int startCopy(const QString &home, const QString &mode, const QString &program = QString());

    QTemporaryDir m_home;
    QWidget m_mainForm;
    std::unique_ptr<TQNSingleInstance> m_guard;
};

void TstQNSingleInstance::initTestCase()
{
    QVERIFY(m_home.isValid());
    qputenv(QNEnvironment::HomeVariable, QFile::encodeName(m_home.path()));
    QCoreApplication::setApplicationName(ProgramName);
    QVERIFY(QNSingleInstance::StartUpCheck());
    m_guard = std::make_unique<TQNSingleInstance>(&m_mainForm);
}

int TstQNSingleInstance::startCopy(const QString &home, const QString &mode, const QString &program)
{
    QProcess copy;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(QNEnvironment::HomeVariable), home);
    copy.setProcessEnvironment(environment);
    copy.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    copy.start(program.isEmpty() ? QCoreApplication::applicationFilePath() : program,
               { QString::fromLatin1(CopyOption), mode });
    // Blocks this process's event loop: the hand-over must not wait for the running copy.
    if (!copy.waitForFinished(180000))
        return -1;
    return copy.exitStatus() == QProcess::NormalExit ? copy.exitCode() : -2;
}

void TstQNSingleInstance::secondCopyHandsOverAndEnds()
{
    m_mainForm.hide();
    QCOMPARE(startCopy(m_home.path(), QStringLiteral("probe")), 0);
    QTRY_VERIFY(m_mainForm.isVisible());
}

void TstQNSingleInstance::renamedCopyInTheSameFolderIsRefused()
{
    m_mainForm.hide();
    const QString renamed = m_home.filePath(QStringLiteral("OutroNome"));
    QVERIFY(QFile::copy(QCoreApplication::applicationFilePath(), renamed));
    QCOMPARE(startCopy(m_home.path(), QStringLiteral("probe"), renamed), 0);
    QTRY_VERIFY(m_mainForm.isVisible());
}

void TstQNSingleInstance::secondRunEventReplacesShowing()
{
    m_mainForm.hide();
    QSignalSpy secondRun(m_guard.get(), &TQNSingleInstance::OnSecondRun);
    QCOMPARE(startCopy(m_home.path(), QStringLiteral("probe")), 0);
    QTRY_COMPARE(secondRun.count(), 1);
    QVERIFY(!m_mainForm.isVisible());
}

void TstQNSingleInstance::copyInAnotherFolderRuns()
{
    QTemporaryDir otherHome;
    QCOMPARE(startCopy(otherHome.path(), QStringLiteral("probe")), 1);
}

void TstQNSingleInstance::guardOfACrashedCopyIsTakenOver()
{
    QTemporaryDir otherHome;
    QCOMPARE(startCopy(otherHome.path(), QStringLiteral("crash")), 3);
    QCOMPARE(startCopy(otherHome.path(), QStringLiteral("probe")), 1);
    // The copy that took over let the guard go when it ended.
    QCOMPARE(startCopy(otherHome.path(), QStringLiteral("probe")), 1);
}

void TstQNSingleInstance::isRunningTellsTheRunningCopyNothing()
{
    m_mainForm.hide();
    QVERIFY(QNInstanceLock::IsRunning(m_home.path(), ProgramName));
    QTest::qWait(50);
    QVERIFY(!m_mainForm.isVisible());

    QVERIFY(!QNInstanceLock::IsRunning(m_home.path(), QStringLiteral("OutroPrograma")));
    QTemporaryDir otherHome;
    QVERIFY(!QNInstanceLock::IsRunning(otherHome.path(), ProgramName));

    // The lock file of a copy that died is no running copy, and goes.
    const QString lockFile = QNInstanceLock::BasePath(otherHome.path(), ProgramName) + QStringLiteral(".lock");
    QCOMPARE(startCopy(otherHome.path(), QStringLiteral("crash")), 3);
    QVERIFY(QFile::exists(lockFile));
    QVERIFY(!QNInstanceLock::IsRunning(otherHome.path(), ProgramName));
    QVERIFY(!QFile::exists(lockFile));
}

int main(int argc, char *argv[])
{
    if (argc == 3 && qstrcmp(argv[1], CopyOption) == 0)
        return runCopy(argc, argv);
    // The guard's files outlive the test object: a runtime folder of our own, kept until the end.
    const QTemporaryDir runtime;
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    QApplication app(argc, argv);
    TstQNSingleInstance test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_qnsingleinstance.moc"
