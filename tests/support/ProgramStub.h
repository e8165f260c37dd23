#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

// Small file helpers for the tests of program installs and starts.
namespace ProgramStub {

// A shell script standing in for a program: when run it writes marker.
inline QByteArray WritingMarker(const QString &marker)
{
    return "#!/bin/sh\necho started > '" + marker.toUtf8() + "'\n";
}

inline bool WriteFile(const QString &path, const QByteArray &bytes,
                      QFile::Permissions permissions = QFile::ReadOwner | QFile::WriteOwner)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.setPermissions(permissions);
}

inline QByteArray Contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline constexpr QFile::Permissions Executable = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
    | QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;

// The permission bits that stand for the mode bits (QFile adds the
// current user's bits, which depend on who runs the test).
inline QFile::Permissions Mode(const QString &path)
{
    return QFile::permissions(path) & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser);
}

} // namespace ProgramStub
