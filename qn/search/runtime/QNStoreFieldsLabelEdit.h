#pragma once

#include <QDialog>
#include <QList>

class DataSet;
class DataSetModel;
class DataSource;
class QCheckBox;
class QLineEdit;
class QTableView;
class TQNStoreFieldsLabelCDS;

// The caption dictionary's editor: the dictionary's rows, searched by the
// start of the field name; reads the datasets' fields into the dictionary
// and applies its captions to them.
class TFQNStoreFieldsLabelEdit : public QDialog
{
    Q_OBJECT

public:
    TFQNStoreFieldsLabelEdit(TQNStoreFieldsLabelCDS &storeLbls, QList<DataSet *> listDatasets,
                             QWidget *parent = nullptr);

    // OpenDataSet with the search text and "Somente não alterados".
    void RefreshRows();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void readFields();
    void applyLabels();

    TQNStoreFieldsLabelCDS &StoreLbls;
    QList<DataSet *> ListDatasets;
    bool m_reading = false; // Ler Campos commits its own rows
    QLineEdit *const edPesquisa;
    QTableView *const GDicFields;
    QCheckBox *const chNaoAlterados;
    DataSource *const dsDicFields;
    DataSetModel *const GDicFieldsModel;
};
