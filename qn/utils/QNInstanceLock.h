#pragma once

#include <QString>

#include <memory>

class QLockFile;

// The lock that marks a running copy of a program per installation: a lock
// file in the user's runtime folder, named after the program folder and the
// program's name. The single-instance guard holds it (and listens on a local
// socket beside it); the updater reads it to know whether the client runs.
namespace QNInstanceLock {

// The path, without extension, of the guard's files for `programName` run
// from `folder`.
QString BasePath(const QString &folder, const QString &programName);

// The guard's lock under `basePath`. It goes stale only when its holder has
// died, never by age.
std::unique_ptr<QLockFile> Lock(const QString &basePath);

// True while a copy of `programName` run from `folder` holds its lock. Only
// the lock file is read: the running copy is told nothing. A lock left by a
// copy that died is cleared on the way.
bool IsRunning(const QString &folder, const QString &programName);

} // namespace QNInstanceLock
