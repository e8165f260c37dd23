/*
 * Builds filter and sort panels and moves their settings to and from text for a designer that
 * handles them as plain QObject pointers. Methods given an existing object find its real class
 * with qobject_cast and leave an object of another class alone. Creation places the panel in the
 * container's layout as its last step, and a sort panel is first linked with its filter panel in
 * both directions. The factory keeps no pointer to what it creates, so lifetime rests with the Qt
 * parent.
 */
#include "qn/search/filter/QNSQLDesignerFilterFactory.h"

#include "qn/search/filter/QNDBFilterPanel.h"
#include "qn/search/filter/QNDBSortPanel.h"

#include <QLayout>
#include <QVBoxLayout>

namespace {

// The new panel fills its container.
void fill(QWidget *container, QWidget *panel)
{
    if (!container)
        return;
    // A widget holds only one layout, so one already there is reused and the panel is appended to
    // it.
    QLayout *layout = container->layout();
    if (!layout) {
        layout = new QVBoxLayout(container);
        layout->setContentsMargins(0, 0, 0, 0);
    }
    layout->addWidget(panel);
}

} // namespace

bool TQNSQLDesignerFilterFactoryEX::EditFilterProperties(QObject *filterComp, QObject *, DataSet *)
{
    if (auto *panel = qobject_cast<TQNDBFilterPanel *>(filterComp))
        panel->EditFieldsFilterPanel();
    return true;
}

QObject *TQNSQLDesignerFilterFactoryEX::GetFilterComponentInstance(QObject *owner, QWidget *container, DataSet *dataSet,
                                                                   TQNFilterData *filterData)
{
    auto *panel = new TQNDBFilterPanel(container);
    // Without a container the owner becomes the parent, but only if it is a widget. Otherwise the
    // cast gives null and the panel has no parent to delete it.
    if (!container && owner)
        panel->setParent(qobject_cast<QWidget *>(owner));
    panel->setFilterData(filterData);
    panel->setDataSet(dataSet);
    fill(container, panel);
    return panel;
}

QString TQNSQLDesignerFilterFactoryEX::GetObjectFilterStr(QObject *filter)
{
    auto *panel = qobject_cast<TQNDBFilterPanel *>(filter);
    return panel ? panel->model().GetConfigFilterObjectStr() : QString();
}

QString TQNSQLDesignerFilterFactoryEX::GetObjectSortStr(QObject *sort)
{
    auto *panel = qobject_cast<TQNDBSortPanel *>(sort);
    return panel ? panel->GetSortObjectStr() : QString();
}

QObject *TQNSQLDesignerFilterFactoryEX::GetSortComponentInstance(QObject *owner, QWidget *container, DataSet *,
                                                                 QObject *filterComp, TQNFilterData *)
{
    auto *sort = new TQNDBSortPanel(container);
    if (!container && owner)
        sort->setParent(qobject_cast<QWidget *>(owner));
    // The sort panel receives the address of the filter's own model, not a copy, so both work on
    // the same field records.
    if (auto *filter = qobject_cast<TQNDBFilterPanel *>(filterComp)) {
        sort->SetFilterPanel(&filter->model(), filter->objectName());
        filter->setSortPanel(sort);
    }
    fill(container, sort);
    return sort;
}

void TQNSQLDesignerFilterFactoryEX::LoadFilterComponentFromString(QObject *filter, const QString &value)
{
    auto *panel = qobject_cast<TQNDBFilterPanel *>(filter);
    // ClearAllClick follows the load so that it acts on the new configuration; an empty text skips
    // both.
    if (panel && !value.isEmpty()) {
        panel->model().LoadConfigFilterFromStr(value);
        panel->ClearAllClick();
    }
}

void TQNSQLDesignerFilterFactoryEX::LoadSortComponentFromString(QObject *sort, const QString &value, QObject *filter)
{
    auto *panel = qobject_cast<TQNDBSortPanel *>(sort);
    // An empty text also skips the binding to the filter panel below.
    if (!panel || value.isEmpty())
        return;
    panel->LoadSortFromStr(value);
    if (auto *filterPanel = qobject_cast<TQNDBFilterPanel *>(filter))
        panel->SetFilterPanel(&filterPanel->model(), filterPanel->objectName());
}

void TQNSQLDesignerFilterFactoryEX::SetDataSetFilter(QObject *filterComp, DataSet *dataSet)
{
    if (auto *panel = qobject_cast<TQNDBFilterPanel *>(filterComp))
        panel->setDataSet(dataSet);
}

void TQNSQLDesignerFilterFactoryEX::SetDataSetSort(QObject *, DataSet *) { }

void TQNSQLDesignerFilterFactoryEX::SetFilterSortParent(QObject *comp, QWidget *container)
{
    // Unlike creation, this does not add the widget to the container's layout. Qt hides a widget
    // whose parent changes, so it has to be shown again; a null container makes it a top-level
    // widget.
    if (auto *w = qobject_cast<QWidget *>(comp))
        w->setParent(container);
}

void TQNSQLDesignerFilterFactoryEX::LoadFieldsSortFromFilter(QObject *, QObject *) { }
