#pragma once

#include "platform/data/FbAttachment.h"
#include "qn/appframe/ScreenContext.h"

#include <QTemporaryDir>
#include <QVariant>

#include <memory>

// A screen context over a copy of the database the program's creation
// scripts make, in a temporary folder of its own, in one line:
//
//     ScreenTestContext db;
//     TFClienteTeste form(db.context);
struct ScreenTestContext
{
    ScreenTestContext();

    // Runs DDL or DML in a transaction of its own and commits.
    void run(const QString &sql);
    // A second attachment to the file: it sees what the screens committed.
    std::unique_ptr<FbAttachment> attachAgain() const;
    // The first column of the first row of a query on a new attachment.
    QVariant committedValue(const QString &sql) const;

    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("tavimor.fdb"));
    FbAttachment attachment;
    TScreenContext context;
};
