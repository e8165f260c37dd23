#include "platform/data/FbEngine.h"

#include "platform/Exception.h"
#include "platform/core/RuntimeLibrary.h"
#include "platform/core/SignalHandler.h"

#include <firebird/Interface.h>

#include <QDir>
#include <QFileInfo>

#include <atomic>
#include <ctime>
#include <dlfcn.h>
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

// With TZ unset the C library checks /etc/localtime at every local-time
// conversion; naming the zone once makes it load the rules one time.
void setTimeZoneIfUnset()
{
    if (qEnvironmentVariableIsSet("TZ"))
        return;
    const QString alvo = QFileInfo(QStringLiteral("/etc/localtime")).symLinkTarget();
    const qsizetype zoneinfo = alvo.indexOf(QStringLiteral("/zoneinfo/"));
    QString zona = zoneinfo >= 0 ? alvo.mid(zoneinfo + qsizetype(qstrlen("/zoneinfo/"))) : QString();
    if (zona.isEmpty()) {
        QFile arquivo(QStringLiteral("/etc/timezone"));
        if (arquivo.open(QIODevice::ReadOnly))
            zona = QString::fromLatin1(arquivo.readLine()).trimmed();
    }
    if (zona.isEmpty() || !QFileInfo::exists(QStringLiteral("/usr/share/zoneinfo/") + zona))
        return;
    qputenv("TZ", zona.toLatin1());
    tzset();
}

// The engine's conversions (Firebird 3) look for ICU 5.2 first, then try
// every version from 4.0 up, each under three file names and through the
// whole library path, until one answers: some hundreds of failed library
// loads at the first attach, each mapping and unmapping the loader's cache.
// The two aliases built with the program carry the names looked for first
// (as sonames, which the loader matches among the loaded libraries, and as
// file names, which the engine checks) and forward to the installed ICU. Both or neither: the engine takes its
// collations from the same version as its conversions.
void loadIcuAliases()
{
    QStringList folders{ QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath()).absolutePath() };
#ifdef TAVIMOR_ICU_ALIAS_DIR
    folders.append(QStringLiteral(TAVIMOR_ICU_ALIAS_DIR));
#endif
    for (const QString &folder : std::as_const(folders)) {
        const QByteArray common = QFile::encodeName(folder + QStringLiteral("/libicuuc.so.5"));
        const QByteArray collation = QFile::encodeName(folder + QStringLiteral("/libicui18n.so.5"));
        if (!isOwnedAndClosed(QFile::encodeName(folder)) || !isOwnedAndClosed(common) || !isOwnedAndClosed(collation))
            continue;
        void *const commonAlias = dlopen(common.constData(), RTLD_NOW | RTLD_LOCAL);
        if (!commonAlias)
            continue;
        if (dlopen(collation.constData(), RTLD_NOW | RTLD_LOCAL))
            return;
        dlclose(commonAlias);
    }
}

void prepareEnvironment()
{
    setTimeZoneIfUnset();
    loadIcuAliases();
    // The engine's default, /tmp/firebird, belongs to whoever made it first.
    const QString own = QDir::tempPath() + QStringLiteral("/firebird-") + QString::number(getuid());
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    setFolderIfUnset("FIREBIRD_TMP", own);
    setFolderIfUnset("FIREBIRD_LOCK",
                     runtime.isEmpty() ? own + QStringLiteral("/lock") : runtime + QStringLiteral("/firebird"));
}

std::atomic_bool started{ false };

// The client library's entry points this layer calls, typed as it declares them.
struct Client
{
    decltype(&Firebird::fb_get_master_interface) masterInterface = nullptr;
    decltype(&isc_portable_integer) portableInteger = nullptr;
    decltype(&isc_sqlcode) sqlCode = nullptr;
    decltype(&fb_shutdown_callback) shutdownCallback = nullptr;
};

// Raises Exception when the library cannot be opened.
const Client &client()
{
    static RuntimeLibrary library(FBCLIENT_LIBRARY);
    static const Client api = [] {
        Client loaded;
        library.resolve(loaded.masterInterface, "fb_get_master_interface");
        library.resolve(loaded.portableInteger, "isc_portable_integer");
        library.resolve(loaded.sqlCode, "isc_sqlcode");
        library.resolve(loaded.shutdownCallback, "fb_shutdown_callback");
        return loaded;
    }();
    if (!library.isComplete())
        throw Exception(library.failureMessage(QStringLiteral("a biblioteca do Firebird")));
    return api;
}

// The engine's SIGINT and SIGTERM handlers, put in place at its first attach,
// call the handler the program had then and shut the engine down on a thread
// of their own: every attachment is closed under the program, which may be
// creating its database. A program that ends itself on these signals refuses
// that shutdown and ends in order, rolling back what it had begun.
int refuseShutdownOnSignal(const int reason, const int, void *)
{
    return reason == fb_shutrsn_signal && SignalHandler::exists() ? 1 : 0;
}

void leaveSignalsToProgram(const Client &api)
{
    ISC_STATUS_ARRAY status{};
    api.shutdownCallback(status, &refuseShutdownOnSignal, fb_shut_confirmation, nullptr);
}

} // namespace

QString FbEngine::systemRoot()
{
    Dl_info info{};
    try {
        if (dladdr(reinterpret_cast<void *>(client().masterInterface), &info) != 0 && info.dli_fname)
            return QFileInfo(QFileInfo(QFile::decodeName(info.dli_fname)).canonicalFilePath()).absolutePath()
                + QStringLiteral("/firebird/3.0");
    } catch (const Exception &) {
        // No client library: where Debian installs the engine.
    }
    return QStringLiteral("/usr/lib/x86_64-linux-gnu/firebird/3.0");
}

bool FbEngine::useRoot(const QString &folder)
{
    if (started)
        return false;
    if (!qEnvironmentVariableIsSet("FIREBIRD")) {
        qputenv("FIREBIRD", QFile::encodeName(folder));
        // Without it the engine takes its modules' and intl folders from the
        // build and reads the system's intl/fbintl.conf.
        qputenv("FIREBIRD_BOOT_BUILD", "1");
    }
    return true;
}

void FbEngine::initialize()
{
    static const bool prepared = (prepareEnvironment(), true);
    Q_UNUSED(prepared);
}

Firebird::IMaster *FbEngine::master()
{
    initialize();
    started = true;
    static Firebird::IMaster *const master = [] {
        const Client &api = client();
        leaveSignalsToProgram(api);
        return api.masterInterface();
    }();
    return master;
}

qint64 FbEngine::portableInteger(const unsigned char *bytes, short length)
{
    return client().portableInteger(bytes, length);
}

int FbEngine::sqlCode(const intptr_t *status)
{
    return int(client().sqlCode(status));
}

Firebird::IUtil *FbEngine::util()
{
    static Firebird::IUtil *const util = master()->getUtilInterface();
    return util;
}
