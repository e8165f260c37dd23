#pragma once

#include "qn/messagebox/QNMessageDlg.h"
#include "qn/search/designer/QNSearchDesignerDataCDS.h"
#include "support/SchemaDatabase.h"

#include <optional>

// A catalogue over a fresh copy of the real schema whose transaction events
// commit or roll back the database's default transaction (and are
// recorded), with every message recorded and answered by `answer`.
struct CatalogueFixture
{
    std::unique_ptr<FbTestDatabase> db = schemaDatabase();
    std::unique_ptr<TQNSearchDesignerDataCDS> store = std::make_unique<TQNSearchDesignerDataCDS>();
    QList<QNMessageDlg::MessageRequest> messages;
    QStringList events;
    int answer = QNMessageDlg::mrYes;
    QNMessageDlg::ScopedHandler answers{ [this](const QNMessageDlg::MessageRequest &request) {
        messages << request;
        return answer;
    } };

    CatalogueFixture()
    {
        store->setTransaction(&tr());
        store->setOnStartTransaction([this](QObject *, bool &started) {
            events << QStringLiteral("start");
            started = true;
        });
        store->setOnEndTransaction([this](bool commit, QObject *) {
            events << (commit ? QStringLiteral("commit") : QStringLiteral("rollback"));
            commit ? tr().commit() : tr().rollback();
        });
    }

    FbTransaction &tr() { return db->attachment.defaultTransaction(); }

    QStringList texts() const
    {
        QStringList list;
        for (const QNMessageDlg::MessageRequest &m : messages)
            list << m.text;
        return list;
    }
};
