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
    Q_PROPERTY(bool OnlyListValues READ onlyListValues WRITE setOnlyListValues)
public:
    explicit TFQNStoreEditsCfgFieldTypeEdit(QWidget *parent = nullptr);

    // A lists-only control: the kind rule turns kinds 1 to 3 into 0.
    bool onlyListValues() const { return m_onlyListValues; }
    void setOnlyListValues(bool onlyListValues) { m_onlyListValues = onlyListValues; }

    QComboBox *const edFieldTypeEditor;
    QComboBox *const edFieldEditType;
    QComboBox *const edFieldEditListFormat;
    QComboBox *const edSearchSystemFormName;
    QComboBox *const edSearchDataName;
    QComboBox *const edSearchFieldSelect;
    QComboBox *const edSearchListValuesName;
    QLineEdit *const edSearchParams;

    // Fills the controls (the kind rule applied once afterwards).
    void setProperties(const TQNSearchProperties &properties);
    TQNSearchProperties properties() const;

    // Applies the kind rule (while chAllowChange).
    void edFieldTypeEditorChange();
    // The fields of the chosen search, asked for when the field combo is entered.
    void setOnSearchFields(std::function<QStringList()> handler) { m_onSearchFields = std::move(handler); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool chAllowChange = true;
    bool m_onlyListValues = false;
    std::function<QStringList()> m_onSearchFields;
};

// The framework's stored edit configuration: the configuration of a control
// is read from StoreEditsData when the control has loaded, and edited with
// Ctrl+F12 in the control.
class TQNStoreEditsCfgEX : public TQNStoreEditsCfg
{
    Q_OBJECT
    Q_PROPERTY(TQNSearchDesignerEX *SearchDesigner READ searchDesigner WRITE setSearchDesigner)
    Q_PROPERTY(QString SystemName READ systemName WRITE setSystemName)
    Q_PROPERTY(QString UserName READ userName WRITE setUserName)
    Q_MOC_INCLUDE("qn/search/designer/QNSearchDesigner.h")
public:
    using ExecFormHandler = std::function<int(TFQNStoreEditsCfgFieldTypeEdit &)>;

    explicit TQNStoreEditsCfgEX(QObject *owner = nullptr);

    // The catalogue the searches are chosen from and run by; dropped when
    // it is destroyed.
    TQNSearchDesignerEX *searchDesigner() const;
    void setSearchDesigner(TQNSearchDesignerEX *designer);
    // The system part of the storage key.
    const QString &systemName() const { return m_systemName; }
    void setSystemName(const QString &name) { m_systemName = name; }
    const QString &userName() const { return m_userName; }
    void setUserName(const QString &name) { m_userName = name; }

    IQNStoreEditsCfgData *StoreEditsData() const;
    void setStoreEditsData(IQNStoreEditsCfgData *data, QObject *implementer);

    // Shows the form modally; tests replace it.
    void setExecForm(ExecFormHandler exec) { m_execForm = std::move(exec); }

    void LoadPropertiesComponent(QWidget *control) override;
    void EditPropertiesComponent(QWidget *control) override;

    // The catalogue ID of the text that belongs to the kind, 0 for kind 0,
    // -1 when no search of that kind has the text.
    int SearchIdOf(TFieldFilterEditorType kind, const QString &text) const;

private:
    QPointer<TQNSearchDesignerEX> m_searchDesigner;
    QString m_systemName;
    QString m_userName;
    ExecFormHandler m_execForm;
    IQNStoreEditsCfgData *m_data = nullptr;
    QPointer<QObject> m_dataObject;
};
