#pragma once

#include "platform/data/FbAttachment.h"
#include "qn/appframe/ScreenContext.h"
#include "support/ModelChecks.h"

#include <QPointer>
#include <QTemporaryDir>
#include <QVariant>
#include <QWidget>

#include <memory>
#include <utility>
#include <vector>

class TQNTransactionControlManager;

// A screen context over a copy of the database the program's creation
// scripts make, in a temporary folder of its own, in one line:
//
//     ScreenTestContext db;
//     TClienteDados dados(db.context);                      // a module
//     TFClienteTeste &form = db.openScreen<TFClienteTeste>(); // a screen
struct ScreenTestContext
{
    ScreenTestContext();
    ~ScreenTestContext(); // the screens still open go first

    // A screen as the program makes it: on the heap (it releases itself when
    // closed, as every screen does: keep it in a QPointer, never delete or
    // hold it by value), its editing lock under the transaction-control
    // manager of a hidden main window, its views' models checked by
    // QAbstractItemModelTester (ModelChecks) from the start. Needs a QApplication.
    template<class Screen, class... Args>
    Screen &openScreen(Args &&...args)
    {
        transactionManager();
        auto *screen = new Screen(context, std::forward<Args>(args)...);
        ModelChecks::watch(*screen); // before it loads: at its first polish or in a method run later
        m_screens.emplace_back(screen);
        return *screen;
    }
    // The manager the screens' editing locks register with, made at the first call.
    TQNTransactionControlManager &transactionManager();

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

private:
    std::unique_ptr<QWidget> m_mainWindow;
    TQNTransactionControlManager *m_manager = nullptr;
    std::vector<QPointer<QWidget>> m_screens;
};
