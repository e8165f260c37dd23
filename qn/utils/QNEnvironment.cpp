#include "qn/utils/QNEnvironment.h"

#include <QCoreApplication>
#include <QDir>

namespace {

QString withSlash(QString folder)
{
    folder = QDir::fromNativeSeparators(folder);
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

QString homeOverride()
{
    return qEnvironmentVariable(QNEnvironment::HomeVariable);
}

} // namespace

namespace QNEnvironment {

QString ProgramFolder()
{
    const QString home = homeOverride();
    if (!home.isEmpty())
        return withSlash(home);
    return withSlash(QCoreApplication::applicationDirPath());
}

QString InstallFolder()
{
    const QString home = homeOverride();
    return withSlash(home.isEmpty() ? QStringLiteral("/opt/TavimorZorirOdedoza") : home);
}

} // namespace QNEnvironment
