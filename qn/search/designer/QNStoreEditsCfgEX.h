#pragma once

#include "qn/controls/edits/QNSearchHooks.h"

#include <QDialog>
#include <QPointer>

#include <functional>

class IQNStoreEditsCfgData;
class QComboBox;
class QLineEdit;
class TQNSearchDesignerEX;

// "Propriedades da Edição do Campo": the search settings of one control.
// The rules (which controls a kind enables, which texts it clears) are
// TStoreEditsKindRule's.
class TFQNStoreEditsCfgFieldTypeEdit : public QDialog
{
    Q_OBJECT
public:
    explicit TFQNStoreEditsCfgFieldTypeEdit(QWidget *parent = nullptr);

    bool chAllowChange = true;
    bool OnlyListValues = false;

    QComboBox *edFieldTypeEditor;
    QComboBox *edFieldEditType;
    QComboBox *edFieldEditListFormat;
    QComboBox *edSearchSystemFormName;
    QComboBox *edSearchDataName;
    QComboBox *edSearchFieldSelect;
    QComboBox *edSearchListValuesName;
    QLineEdit *edSearchParams;

    // Fills the controls (the kind rule applied once afterwards).
    void setProperties(const TQNSearchProperties &properties);
    TQNSearchProperties properties() const;

    // Applies the kind rule (while chAllowChange).
    void edFieldTypeEditorChange();
    // The fields of the chosen search, asked for when the field combo is entered.
    std::function<QStringList()> OnSearchFields;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

// The framework's stored edit configuration: the configuration of a control
// is read from StoreEditsData when the control has loaded, and edited with
// Ctrl+F12 in the control.
class TQNStoreEditsCfgEX : public TQNStoreEditsCfg
{
    Q_OBJECT
public:
    explicit TQNStoreEditsCfgEX(QObject *owner = nullptr);

    QPointer<TQNSearchDesignerEX> SearchDesigner;
    QString SystemName;
    QString UserName;

    IQNStoreEditsCfgData *StoreEditsData() const;
    void setStoreEditsData(IQNStoreEditsCfgData *data, QObject *implementer);

    // Shows the form modally; tests replace it.
    std::function<int(TFQNStoreEditsCfgFieldTypeEdit &)> ExecForm;

    void LoadPropertiesComponent(QWidget *control) override;
    void EditPropertiesComponent(QWidget *control) override;

    // The catalogue ID of the text that belongs to the kind, 0 for kind 0,
    // -1 when no search of that kind has the text.
    int SearchIdOf(TFieldFilterEditorType kind, const QString &text) const;

private:
    IQNStoreEditsCfgData *m_data = nullptr;
    QPointer<QObject> m_dataObject;
};
