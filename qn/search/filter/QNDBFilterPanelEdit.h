#pragma once

#include "qn/search/filter/QNCollectionItems.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;
class QToolButton;
class TQNDBFilterPanel;
class TQNDBSortPanel;
class TQNSQLEditor;

// Which fields a filter panel offers and how each is edited: the data set's
// fields not yet offered at the left, the panel's field records at the right,
// the shown record's properties on the second tab.
class TFQNDBFilterPanelEdit : public QDialog
{
    Q_OBJECT
    Q_MOC_INCLUDE("qn/search/filter/QNDBSortPanel.h")
    Q_PROPERTY(TQNDBSortPanel *dbSortPanel READ dbSortPanel WRITE setDbSortPanel)
    Q_PROPERTY(bool chAllowChange READ chAllowChange WRITE setChAllowChange)

public:
    TFQNDBFilterPanelEdit(TQNDBFilterPanel *panel, QWidget *parent = nullptr);

    TQNDBFilterPanel *const dbFilterPanel;
    TQNDBSortPanel *dbSortPanel() const { return m_dbSortPanel; }
    void setDbSortPanel(TQNDBSortPanel *panel) { m_dbSortPanel = panel; }
    // False while the controls are being filled: their changes are not stored.
    bool chAllowChange() const { return m_chAllowChange; }
    void setChAllowChange(bool allow) { m_chAllowChange = allow; }

    QTabWidget *const pgFields;
    QListWidget *const lstFieldsDataset;
    QListWidget *const lstFieldsFilter;
    QPushButton *const bAlterarRotulos;
    QPushButton *const bEditarRotulos;
    QPushButton *const bCampoVirtual;
    QToolButton *const IncludeBtn;
    QToolButton *const IncAllBtn;
    QToolButton *const ExcludeBtn;
    QToolButton *const ExAllBtn;
    QToolButton *const bAcima;
    QToolButton *const bAbaixo;
    QPushButton *const bFechar;
    QLineEdit *const edFieldName;
    QLineEdit *const edDisplayLabel;
    QLineEdit *const edFieldNameSQL;
    QComboBox *const edDataType;
    QLineEdit *const edEditMask;
    QComboBox *const edFieldTypeEditor;
    QComboBox *const edFieldEditType;
    QComboBox *const edFieldEditListFormat;
    QComboBox *const edSearchSystemFormName;
    QComboBox *const edSearchDataName;
    QComboBox *const edSearchFieldSelect;
    QComboBox *const edSearchListValuesName;
    QCheckBox *const chViewInFilter;
    QCheckBox *const chViewInSort;
    QCheckBox *const chFieldVirtual;
    TQNSQLEditor *const edSubSelect;
    QToolButton *const bPriorField;
    QToolButton *const bNextField;
    QPushButton *const bOKField;

    void LoadFields();
    void IncludeClick();
    void IncludeAllClick();
    void ExcludeClick();
    void ExcludeAllClick();
    void MoveUpClick();
    void MoveDownClick();
    void AddVirtualFieldClick();
    void SyncLabelsClick();
    void PriorFieldClick();
    void NextFieldClick();
    // Shows the selected record's properties.
    void ShowSelected();
    // The record shown, or -1.
    int selectedRecord() const { return m_selected; }

    // The "Tipo de dado" item of a data type (-1: none) and the type an item stores.
    static int DataTypeIndex(TFieldType type);
    static TFieldType DataTypeOfIndex(int index);

private:
    TFieldFilter recordOf(const QString &fieldName) const;
    void updateButtons();
    void storeTexts();
    void storeLists();
    void applyKindRule();

    TQNDBSortPanel *m_dbSortPanel = nullptr;
    bool m_chAllowChange = false;
    int m_selected = -1;
};
