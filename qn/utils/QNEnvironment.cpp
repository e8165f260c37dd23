/*
 * Answers where the programs find their folders, letting one environment variable replace both
 * defaults. The variable is read afresh on each call and nothing is cached.
 */
#include "qn/utils/QNEnvironment.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {

// Callers can append a file name directly: "/a/b" becomes "/a/b/".
QString withSlash(QString folder)
{
    folder = QDir::fromNativeSeparators(folder);
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

// An unset variable and one set to nothing both read as empty, so both select the defaults.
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

QString HomeProblem()
{
    const QString home = homeOverride();
    if (home.isEmpty() || QFileInfo(home).isDir())
        return {};
    // Both texts go into one arg call, so a "%2" inside the folder name is not replaced in turn.
    return QStringLiteral("A pasta \"%1\" indicada na variável de ambiente %2 não existe. Crie essa pasta, ou "
                          "corrija ou remova a variável %2 (sem ela o programa usa a própria pasta), e abra o "
                          "programa novamente.")
        .arg(QDir::toNativeSeparators(home), QLatin1String(HomeVariable));
}

} // namespace QNEnvironment
