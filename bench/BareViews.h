// The yardstick of a screen's first paint: one plain QTableView per query,
// each over its own dataset and model, all in one shown window.
#pragma once

#include "platform/data/DataSetModel.h"
#include "platform/data/DataSource.h"
#include "platform/data/FbAttachment.h"
#include "platform/data/FbTransaction.h"
#include "platform/data/QueryDataSet.h"

#include <QStringList>
#include <QTableView>
#include <QVBoxLayout>
#include <QWidget>

struct BareViews
{
    BareViews(FbAttachment &attachment, const QStringList &sqls)
    {
        auto *layout = new QVBoxLayout(&window);
        for (const QString &sql : sqls) {
            auto *query = new QueryDataSet(&window);
            query->setTransaction(&attachment.defaultTransaction());
            query->setSql(sql);
            auto *model = new DataSetModel(new DataSource(query, &window), &window);
            auto *view = new QTableView(&window);
            view->setModel(model);
            layout->addWidget(view);
            query->open();
        }
        window.resize(1000, 640);
        window.show();
    }
    QWidget window;
};
