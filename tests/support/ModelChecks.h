#pragma once

#include <QAbstractItemModelTester>
#include <QAbstractItemView>
#include <QComboBox>
#include <QWidget>

// Puts a QAbstractItemModelTester (failures reported to Qt Test) on the model
// of every item view inside root (our grids' models, not those Qt's item
// widgets and combo boxes make for themselves), once per model; each lives as
// long as root. Call before the screen loads its data, so that the first load
// is checked.
namespace ModelChecks {

inline void watch(QWidget &root)
{
    const QList<QAbstractItemView *> views = root.findChildren<QAbstractItemView *>();
    for (const QAbstractItemView *view : views) {
        QAbstractItemModel *model = view->model();
        if (!model || model->property("modelTester").toBool())
            continue;
        const QObject *owner = model->parent();
        if (qobject_cast<const QAbstractItemView *>(owner) || qobject_cast<const QComboBox *>(owner))
            continue; // a model Qt keeps inside its own widget

        model->setProperty("modelTester", true);
        new QAbstractItemModelTester(model, QAbstractItemModelTester::FailureReportingMode::QtTest, &root);
    }
}

} // namespace ModelChecks
