#include "qn/update/QNInstall.h"

#include "platform/Exception.h"

#include <QDir>
#include <QSaveFile>

namespace QNInstall {

void InstallProgram(const QString &target, const QByteArray &program)
{
    QSaveFile file(target);
    const bool written = file.open(QIODevice::WriteOnly)
        && file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                               | QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther
                               | QFileDevice::ExeOther)
        && file.write(program) == program.size() && file.commit();
    if (!written)
        throw Exception(QStringLiteral("Não foi possível instalar \"%1\": %2")
                            .arg(QDir::toNativeSeparators(target), file.errorString()));
}

} // namespace QNInstall
