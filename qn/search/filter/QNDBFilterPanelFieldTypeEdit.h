#pragma once

#include "qn/controls/edits/QNSearchProperties.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;
class TQNDBFilterPanel;
class TQNFilterModel;

// The editor kind and search settings of one condition row.
class TFQNDBFilterPanelFieldTypeEdit : public QDialog
{
    Q_OBJECT
    Q_MOC_INCLUDE("qn/search/filter/QNDBFilterPanel.h")
    Q_PROPERTY(TQNDBFilterPanel *dbFilterSQL READ dbFilterSQL WRITE setDbFilterSQL)
    Q_PROPERTY(bool chAllowChange READ chAllowChange WRITE setChAllowChange)

public:
    explicit TFQNDBFilterPanelFieldTypeEdit(QWidget *parent = nullptr);

    // The panel whose search designer lists the fields a search can select.
    TQNDBFilterPanel *dbFilterSQL() const { return m_dbFilterSQL; }
    void setDbFilterSQL(TQNDBFilterPanel *panel) { m_dbFilterSQL = panel; }
    // False while the controls are being filled: the kind rule is not applied.
    bool chAllowChange() const { return m_chAllowChange; }
    void setChAllowChange(bool allow) { m_chAllowChange = allow; }

    QComboBox *const edFieldTypeEditor;
    QComboBox *const edFieldEditType;
    QComboBox *const edFieldEditListFormat;
    QComboBox *const edSearchSystemFormName;
    QComboBox *const edSearchDataName;
    QComboBox *const edSearchFieldSelect;
    QComboBox *const edSearchListValuesName;
    QLineEdit *const edSearchParams;
    QPushButton *const bOk;
    QPushButton *const bCancel;

    // Fills the controls from a row's settings and the panel's search lists.
    void LoadFrom(const TQNSearchProperties &properties, const TQNFilterModel &model);
    // Reads them back; SearchID resolved by kind.
    void StoreInto(TQNSearchProperties &properties, const TQNFilterModel &model) const;
    // Enables the search drop-downs that the chosen kind uses.
    void ApplyEditorKindRule();

private:
    void fillSearchFields();

    TQNDBFilterPanel *m_dbFilterSQL = nullptr;
    bool m_chAllowChange = false;
};

// The search drop-downs a kind of editor uses (system form, data search,
// field to select, list of values); the others are emptied and disabled.
struct TEditorKindState
{
    bool system = false;
    bool data = false;
    bool fieldSelect = false;
    bool listValues = false;
    bool emptySystem = true;
    bool emptyData = true;
    bool emptyFieldSelect = true;
    bool emptyListValues = true;
};
TEditorKindState EditorKindState(int kindIndex);
void ApplyEditorKindState(const TEditorKindState &state, QComboBox *system, QComboBox *data, QComboBox *fieldSelect,
                          QComboBox *listValues);
