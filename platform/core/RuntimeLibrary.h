#pragma once

#include <QString>

// A shared library opened when first needed instead of linked, so that the
// program starts without loading it and what it needs.
class RuntimeLibrary
{
public:
    // Opens the library (its soname, "libsane.so.1"); see isComplete.
    explicit RuntimeLibrary(const char *soname);
    RuntimeLibrary(const RuntimeLibrary &) = delete;
    RuntimeLibrary &operator=(const RuntimeLibrary &) = delete;

    // Points function at the library's symbol name; null when missing.
    template<typename Function>
    void resolve(Function &function, const char *name)
    {
        function = reinterpret_cast<Function>(symbol(name));
    }

    // Whether the library opened and every symbol asked for was found.
    bool isComplete() const { return m_handle && m_missing.isEmpty(); }
    // Why not: the loader's message or the missing symbols.
    QString errorString() const;
    // What a user is told when it is not complete: "Não foi possível
    // carregar <what> (<soname>)." The loader's own, English, words go to
    // the log.
    QString failureMessage(const QString &what) const;

private:
    void *symbol(const char *name);

    void *m_handle = nullptr; // never closed: the functions stay callable
    QString m_soname;
    QString m_error;
    QString m_missing;
};

// Whether only its owner (this user or root) can change the file or folder:
// code is loaded only from where no one else could have put it.
bool isOwnedAndClosed(const QByteArray &path);
