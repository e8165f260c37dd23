#pragma once

#include <QFile>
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

} // namespace ProcessState
