#pragma once

#include "qn/update/QNSignature.h"

#include <QString>

class QFileDevice;
class QIODevice;

namespace QNInstall {

// Puts the verified program of a signed file in place: copies it in pieces to
// a temporary file beside target, makes it executable (mode 0755) and renames
// it over target only when the copied bytes still hash to release.digest, so
// target is either the old program or the whole new one. Raises Exception;
// target is then unchanged.
void InstallProgram(const QString &target, QIODevice &signedFile, const QNSignature::Release &release);

// Why a write to file failed, in Portuguese, naming the file: a full disk (or
// quota) is told as such, also when the write was only cut short.
QString WriteFailure(const QFileDevice &file);
// The failed write was for want of room (a full disk or quota).
bool DiskFull(const QFileDevice &file);

} // namespace QNInstall
