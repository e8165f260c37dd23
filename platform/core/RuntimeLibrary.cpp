/*
 * Opens a shared library at run time and looks up its functions by name. Failures do not throw:
 * they collect in the object, to be asked about once all symbols have been resolved.
 */
#include "platform/core/RuntimeLibrary.h"

#include <QDebug>

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

// RTLD_NOW makes unresolved references fail here rather than at a later call.
RuntimeLibrary::RuntimeLibrary(const char *soname)
    : m_handle(dlopen(soname, RTLD_NOW | RTLD_LOCAL))
    , m_soname(QString::fromUtf8(soname))
{
    if (!m_handle) {
        const char *error = dlerror();
        m_error = error ? QString::fromLocal8Bit(error) : m_soname;
    }
}

void *RuntimeLibrary::symbol(const char *name)
{
    void *address = m_handle ? dlsym(m_handle, name) : nullptr;
    // Names are only ever added, so one missing symbol leaves the library incomplete for good.
    if (m_handle && !address)
        m_missing += (m_missing.isEmpty() ? QString() : QStringLiteral(", ")) + QString::fromUtf8(name);
    return address;
}

QString RuntimeLibrary::errorString() const
{
    if (!m_handle)
        return m_error;
    if (!m_missing.isEmpty())
        return m_soname + QStringLiteral(": ") + m_missing;
    return {};
}

QString RuntimeLibrary::failureMessage(const QString &what) const
{
    qWarning().noquote() << errorString();
    return QStringLiteral("Não foi possível carregar %1 (%2).").arg(what, m_soname);
}

bool isOwnedAndClosed(const QByteArray &path)
{
    // A failed stat counts as no. Mode 0755 passes, 0775 does not.
    struct stat info = {};
    return stat(path.constData(), &info) == 0 && (info.st_uid == 0 || info.st_uid == getuid())
        && (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}
