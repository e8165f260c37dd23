#include "qn/utils/QNInstanceLock.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QStandardPaths>

namespace QNInstanceLock {

QString BasePath(const QString &folder, const QString &programName)
{
    QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (runtime.isEmpty())
        runtime = QDir::tempPath();
    const QFileInfo info(folder);
    const QString canonical = info.canonicalFilePath();
    const QString program = canonical.isEmpty() ? info.absoluteFilePath() : canonical;
    const QByteArray key = (program + QLatin1Char('/') + programName).toUtf8();
    const QByteArray digest = QCryptographicHash::hash(key, QCryptographicHash::Sha1).toHex().left(16);
    return runtime + QLatin1Char('/') + programName + QLatin1Char('-') + QString::fromLatin1(digest);
}

std::unique_ptr<QLockFile> Lock(const QString &basePath)
{
    auto lock = std::make_unique<QLockFile>(basePath + QStringLiteral(".lock"));
    lock->setStaleLockTime(0);
    return lock;
}

bool IsRunning(const QString &folder, const QString &programName)
{
    const std::unique_ptr<QLockFile> lock = Lock(BasePath(folder, programName));
    // Taking a free lock, even for a moment, could refuse a copy starting
    // just then: only a lock file that exists is tried.
    if (!QFileInfo::exists(lock->fileName()))
        return false;
    if (lock->tryLock(0)) {
        lock->unlock(); // left by a copy that died
        return false;
    }
    return lock->error() == QLockFile::LockFailedError;
}

} // namespace QNInstanceLock
