#pragma once

#include <QCoreApplication>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QWidget>

#include <memory>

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
// its _NET_WM_ALLOWED_ACTIONS ("_NET_WM_ACTION_MINIMIZE", ...), the Motif
// hint the program gave it ("0x1, 0x6, 0x0, 0x0, 0x0") and the title it
// shows (_NET_WM_NAME, without its quotes), read with xprop.
struct WindowHints
{
    QStringList allowedActions;
    QString motifHints;
    QString title;
};
inline WindowHints windowHints(const QWidget &window)
{
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"),
                { QStringLiteral("-id"), QString::number(window.winId()), QStringLiteral("_NET_WM_ALLOWED_ACTIONS"),
                  QStringLiteral("_MOTIF_WM_HINTS"), QStringLiteral("_NET_WM_NAME") });
    xprop.waitForFinished();
    WindowHints hints;
    for (const QString &line : QString::fromLocal8Bit(xprop.readAllStandardOutput()).split(u'\n')) {
        const QString value = line.section(QStringLiteral(" = "), 1);
        if (line.startsWith(QStringLiteral("_NET_WM_ALLOWED_ACTIONS")))
            hints.allowedActions = value.split(QStringLiteral(", "), Qt::SkipEmptyParts);
        else if (line.startsWith(QStringLiteral("_MOTIF_WM_HINTS")))
            hints.motifHints = value;
        else if (line.startsWith(QStringLiteral("_NET_WM_NAME")))
            hints.title = value.mid(1, value.size() - 2);
    }
    return hints;
}

// A window of 800x600 that dialogs open over, shown and active; null when
// the manager did not activate it.
inline std::unique_ptr<QWidget> activeOwner()
{
    auto owner = std::make_unique<QWidget>();
    owner->resize(800, 600);
    owner->show();
    return QTest::qWaitForWindowActive(owner.get()) ? std::move(owner) : nullptr;
}

// The hints once the window manager has taken the window (its allowed
// actions set); empty ones when it has not within a second.
inline WindowHints managedHints(const QWidget &window)
{
    WindowHints hints;
    for (int i = 0; i < 50 && hints.allowedActions.isEmpty(); ++i, QTest::qWait(20))
        hints = windowHints(window);
    return hints;
}

// The allowed actions that maximise or resize the window.
inline QStringList resizing(const WindowHints &hints)
{
    QStringList found;
    for (const char *action :
         { "_NET_WM_ACTION_MAXIMIZE_HORZ", "_NET_WM_ACTION_MAXIMIZE_VERT", "_NET_WM_ACTION_RESIZE" })
        if (hints.allowedActions.contains(QLatin1String(action)))
            found << QLatin1String(action);
    return found;
}

} // namespace WindowManagerRun
