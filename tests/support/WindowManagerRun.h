#pragma once

#include <QCoreApplication>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QWidget>

// A test function run again on a virtual display of 1366x768 under openbox,
// where the window manager places, frames and activates the windows itself:
//
//     if (!WindowManagerRun::inside()) {
//         WindowManagerRun::again(*this);
//         return;
//     }
namespace WindowManagerRun {

// Inside the run under the window manager.
inline bool inside()
{
    return QGuiApplication::platformName() == QLatin1String("xcb") && !qEnvironmentVariableIsEmpty("TAVIMOR_WM_TEST");
}

// Runs the current test function (its current row only) in a program of its
// own under the window manager; skipped where those programs are missing,
// failed when that run does not pass.
inline void again(const QObject &teste)
{
    for (const char *programa : { "xvfb-run", "xauth", "Xvfb", "openbox", "xwininfo", "xprop" })
        if (QStandardPaths::findExecutable(QString::fromLatin1(programa)).isEmpty())
            QSKIP(qPrintable(QStringLiteral("%1 is not installed").arg(QString::fromLatin1(programa))));
    const QString funcao = QString::fromLatin1(QTest::currentTestFunction());
    const QString linha = QString::fromUtf8(QTest::currentDataTag());
    QProcess filho;
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    ambiente.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    ambiente.insert(QStringLiteral("TAVIMOR_WM_TEST"), QStringLiteral("1"));
    filho.setProcessEnvironment(ambiente);
    filho.setProcessChannelMode(QProcess::MergedChannels);
    filho.start(QStringLiteral("xvfb-run"),
                { QStringLiteral("-a"), QStringLiteral("-s"), QStringLiteral("-screen 0 1366x768x24"),
                  QStringLiteral("sh"), QStringLiteral("-c"),
                  QStringLiteral("openbox & sleep 1; \"$0\" \"$1\"; r=$?; kill $!; exit $r"),
                  QCoreApplication::applicationFilePath(), linha.isEmpty() ? funcao : funcao + u':' + linha });
    QVERIFY(filho.waitForFinished(60000));
    const QString saida = QString::fromLocal8Bit(filho.readAll());
    QVERIFY2(filho.exitStatus() == QProcess::NormalExit && filho.exitCode() == 0, qPrintable(saida));
    const QString passou = QStringLiteral("PASS   : %1::%2(%3)\n")
                               .arg(QString::fromLatin1(teste.metaObject()->className()), funcao, linha);
    QVERIFY2(saida.contains(passou), qPrintable(saida));
}

// What the window manager lets the user do with a window, by the names of
// its _NET_WM_ALLOWED_ACTIONS ("_NET_WM_ACTION_MINIMIZE", ...), and the
// Motif hint the program gave it ("0x1, 0x6, 0x0, 0x0, 0x0"), read with xprop.
struct WindowHints
{
    QStringList allowedActions;
    QString motifHints;
};
inline WindowHints windowHints(const QWidget &window)
{
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"),
                { QStringLiteral("-id"), QString::number(window.winId()), QStringLiteral("_NET_WM_ALLOWED_ACTIONS"),
                  QStringLiteral("_MOTIF_WM_HINTS") });
    xprop.waitForFinished();
    WindowHints hints;
    for (const QString &line : QString::fromLocal8Bit(xprop.readAllStandardOutput()).split(u'\n')) {
        const QString value = line.section(QStringLiteral(" = "), 1);
        if (line.startsWith(QStringLiteral("_NET_WM_ALLOWED_ACTIONS")))
            hints.allowedActions = value.split(QStringLiteral(", "), Qt::SkipEmptyParts);
        else if (line.startsWith(QStringLiteral("_MOTIF_WM_HINTS")))
            hints.motifHints = value;
    }
    return hints;
}

} // namespace WindowManagerRun
