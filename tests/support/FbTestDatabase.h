#pragma once

#include "platform/data/FbAttachment.h"
#include "platform/data/FbStatement.h"
#include "platform/data/FbTransaction.h"

#include <QFile>
#include <QHash>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>

// A database file in its own temporary folder, with an attachment to it.
// Test databases are made with forced writes off: a test that crashes loses
// nothing worth keeping, and a commit costs no disk sync.
struct FbTestDatabase
{
    // Forced writes off; the rest the engine's defaults.
    static FbCreateOptions testOptions()
    {
        FbCreateOptions options;
        options.forcedWrites = false;
        return options;
    }

    // A new, empty database file.
    explicit FbTestDatabase(const FbCreateOptions &options = testOptions()) { attachment.create(params(), options); }

    // The file of the database that `setup` fills, made once per test
    // program for each name (detached: ready to be copied).
    static QString templateFile(const QString &name, const std::function<void(FbTestDatabase &)> &setup)
    {
        static QHash<QString, std::shared_ptr<QTemporaryDir>> templates;
        std::shared_ptr<QTemporaryDir> &folder = templates[name];
        const QString fileName = QStringLiteral("template.fdb");
        if (!folder) {
            auto made = std::make_unique<FbTestDatabase>();
            setup(*made);
            made->attachment.detach();
            auto kept = std::make_shared<QTemporaryDir>();
            if (!QFile::copy(made->path, kept->filePath(fileName)))
                qFatal("Could not keep the template database %s", qPrintable(name));
            folder = std::move(kept);
        }
        return folder->filePath(fileName);
    }

    // A copy of the template database `name`, attached: copying a file takes
    // a few milliseconds, running DDL on a new file hundreds.
    static std::unique_ptr<FbTestDatabase> fromTemplate(const QString &name,
                                                        const std::function<void(FbTestDatabase &)> &setup)
    {
        return std::unique_ptr<FbTestDatabase>(new FbTestDatabase(templateFile(name, setup)));
    }

    // Copies the template database `name` to `path` (a file that does not
    // exist yet), writable.
    static bool copyTemplate(const QString &name, const std::function<void(FbTestDatabase &)> &setup,
                             const QString &path)
    {
        return QFile::copy(templateFile(name, setup), path)
            && QFile(path).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }

    FbConnectionParams params() const
    {
        FbConnectionParams params;
        params.database = path;
        return params;
    }

    // Runs DDL or DML in the default transaction and commits.
    void run(const QString &sql)
    {
        attachment.defaultTransaction().executeImmediate(sql);
        attachment.defaultTransaction().commit();
    }

    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("test.fdb"));
    FbAttachment attachment;

private:
    // Attaches to a copy of the file `source`.
    explicit FbTestDatabase(const QString &source)
    {
        if (!QFile::copy(source, path) || !QFile(path).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
            qFatal("Could not copy the template database %s", qPrintable(source));
        attachment.attach(params());
    }
};

// The one value of a single-row query.
inline QVariant queryValue(FbTransaction &transaction, const QString &sql)
{
    FbStatement statement(transaction, sql);
    statement.open();
    if (!statement.fetch())
        return QVariant();
    return statement.value(0);
}
