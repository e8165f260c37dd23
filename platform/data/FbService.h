#pragma once

#include <QString>

#include <functional>

// Backup and restore of database files through the embedded engine's
// service manager (the work of gbak, done inside this process).
namespace FbService {

// Receives the service's verbose output, one line at a time, while it runs.
using OutputHandler = std::function<void(const QString &line)>;

// Writes a backup of the database file into backupFile (replaced when it
// exists) and returns when the service has finished. With onOutput the
// service runs verbose and hands every line to it. Raises FbError.
void backup(const QString &database, const QString &backupFile, const OutputHandler &onOutput = {});

// Creates the database file from backupFile and returns when the service has
// finished. Never replaces a file: when database exists, Exception is raised
// and nothing is done. Raises FbError on the engine's errors.
void restore(const QString &backupFile, const QString &database, int pageSize = 4096,
             const OutputHandler &onOutput = {});

} // namespace FbService
