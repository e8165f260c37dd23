#pragma once

#include <QByteArray>
#include <QString>

namespace QNInstall {

// Puts a program in place: writes it to a temporary file beside target, makes
// it executable (mode 0755) and renames it over target, so target is either
// the old program or the whole new one. Raises Exception; target is then
// unchanged.
void InstallProgram(const QString &target, const QByteArray &program);

} // namespace QNInstall
