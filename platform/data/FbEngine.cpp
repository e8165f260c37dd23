#include "platform/data/FbEngine.h"

#include <firebird/Interface.h>

#include <QDir>

#include <unistd.h>

namespace {

// Points variable at folder (created when missing) unless it is already set.
void setFolderIfUnset(const char *variable, const QString &folder)
{
    if (qEnvironmentVariableIsSet(variable) || folder.isEmpty() || !QDir().mkpath(folder))
        return;
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv(variable, QFile::encodeName(folder));
}

void prepareEnvironment()
{
    // The engine's default, /tmp/firebird, belongs to whoever made it first.
    const QString own = QDir::tempPath() + QStringLiteral("/firebird-") + QString::number(getuid());
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    setFolderIfUnset("FIREBIRD_TMP", own);
    setFolderIfUnset("FIREBIRD_LOCK", runtime.isEmpty() ? own + QStringLiteral("/lock") : runtime + QStringLiteral("/firebird"));
}

} // namespace

void FbEngine::initialize()
{
    static const bool prepared = (prepareEnvironment(), true);
    Q_UNUSED(prepared);
}

Firebird::IMaster *FbEngine::master()
{
    initialize();
    static Firebird::IMaster *const master = Firebird::fb_get_master_interface();
    return master;
}

Firebird::IUtil *FbEngine::util()
{
    static Firebird::IUtil *const util = master()->getUtilInterface();
    return util;
}
