#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

// What another process of this machine is ready for, read from Linux's
// /proc: a test waits on these (QTRY_VERIFY) instead of sleeping.
namespace ProcessState {

// The process has its own handler for `signal` (the caught-signals mask of
// its status).
inline bool CatchesSignal(qint64 pid, int signal)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("SigCgt:"))
            return (line.mid(7).trimmed().toULongLong(nullptr, 16) >> (signal - 1)) & 1U;
    return false;
}

// The process holds `path` open.
inline bool HoldsFile(qint64 pid, const QString &path)
{
    const QString wanted = QFileInfo(path).canonicalFilePath();
    if (wanted.isEmpty())
        return false;
    const QDir fds(QStringLiteral("/proc/%1/fd").arg(pid));
    for (const QFileInfo &fd : fds.entryInfoList(QDir::Files | QDir::System | QDir::NoDotAndDotDot))
        if (fd.symLinkTarget() == wanted)
            return true;
    return false;
}

} // namespace ProcessState
