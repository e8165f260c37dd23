#pragma once

#include "qn/search/filter/QNSortModel.h"

#include <QFrame>

class QLabel;
class QListWidget;
class QListWidgetItem;
class QToolButton;

// The sort panel: a checked list of fields, each ascending or descending, in
// the order the user arranges with the up and down buttons; a double click
// flips an entry's direction. The host appends Sort() after ORDER BY.
class TQNDBSortPanel : public QFrame
{
    Q_OBJECT

public:
    explicit TQNDBSortPanel(QWidget *parent = nullptr);

    TQNSortModel &model() { return m_model; }

    // Binding to a filter panel clears the data set and the reverse; both rebuild the list.
    void SetFilterPanel(TQNFilterModel *panel, const QString &panelName = {});
    void SetDataSet(DataSet *dataSet, const QString &dataSetName = {});
    void SetCaptionPanel(const QString &caption);

    QString Sort() const { return m_model.GetSort(); }
    void SelectField(const QString &fieldName);
    void LoadFieldsListBox();
    QString GetSortObjectStr();
    void LoadSortFromStr(const QString &value);
    void SaveSortToBlobField(Field &field);
    void LoadSortFromBlobField(const Field &field);

signals:
    void SelectFilter();

private:
    void refresh(int current = -1);
    void applyCaptionFont();
    void itemChanged(QListWidgetItem *item);

    TQNSortModel m_model;
    QToolButton *m_up;
    QToolButton *m_down;
    QLabel *m_caption;
    QListWidget *m_list;
    bool m_refreshing = false;
};
