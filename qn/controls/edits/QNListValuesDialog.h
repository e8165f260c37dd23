#pragma once

#include "qn/controls/edits/QNSearchHooks.h"
#include "qn/controls/edits/QNSearchProperties.h"

#include <QList>
#include <QString>
#include <QStringList>

class Field;
class MemTable;
class TListValues;

// The rules of a list of values, without widgets.
namespace QNListValues {

// The chosen values as a list for an SQL condition, in the given order:
// texts quoted with their quotes doubled ('A','D''Ávila'); numbers with the
// decimal comma made a point (1.5,2). Raises for a value of a numeric list
// that is no number.
QString ListValuesResult(const QStringList &values, TFieldFilterEditorEditListFormat format);

// The table of the forms, "TTListValues": VALOR and DESCRICAO, strings of 100
// (required or not), open and empty.
MemTable *CreateListValuesTable(QObject *owner, bool required);
// The pairs as its rows (VALOR = value, DESCRICAO = description), in order,
// the first one current.
void FillListValuesTable(MemTable &table, const TListValues &values);

} // namespace QNListValues

// One pair of a list: the value returned and the description shown beside it.
class TListValue
{
public:
    const QString &listValueName() const { return m_name; }
    void setListValueName(const QString &name) { m_name = name; }
    const QString &listValueValue() const { return m_value; }
    void setListValueValue(const QString &value) { m_value = value; }
    // The display name is the description.
    QString GetDisplayName() const { return m_name; }
    void SetDisplayName(const QString &name) { m_name = name; }

    friend bool operator==(const TListValue &, const TListValue &) = default;

private:
    QString m_name = QStringLiteral("ListValueName");
    QString m_value;
};

class TListValues
{
public:
    int Count() const { return int(m_items.size()); }
    TListValue &Add();
    void Clear() { m_items.clear(); }
    TListValue &ListValue(int index) { return m_items[index]; }
    const TListValue &ListValue(int index) const { return m_items.at(index); }

    friend bool operator==(const TListValues &, const TListValues &) = default;

private:
    QList<TListValue> m_items;
};
Q_DECLARE_METATYPE(TListValues)

// A named list of value/description pairs that an edit offers for choosing:
// the user ticks rows in a modal grid and the edit receives the values as a
// list for an SQL condition. Stored as component text, the object
// "ListValuesDlg" + IDList of class TQNListValuesDialog.
class TQNListValuesDialog : public TQNSearchListValuesDialog
{
    Q_OBJECT
    Q_PROPERTY(int IDList READ idList WRITE setIDList)
    Q_PROPERTY(QString ListCaption READ listCaption WRITE setListCaption)
    Q_PROPERTY(QString ListName READ listName WRITE setListName)
    Q_PROPERTY(TListValues ListValues READ listValues WRITE setListValues)

public:
    using TQNSearchListValuesDialog::TQNSearchListValuesDialog;

    int idList() const { return m_idList; }
    void setIDList(int id) { m_idList = id; }
    const QString &listCaption() const { return m_listCaption; }
    void setListCaption(const QString &caption) { m_listCaption = caption; }
    const QString &listName() const { return m_listName; }
    void setListName(const QString &name) { m_listName = name; }
    TListValues &listValues() { return m_listValues; }
    const TListValues &listValues() const { return m_listValues; }
    void setListValues(const TListValues &values) { m_listValues = values; }

    // No pairs, no name or caption, IDList 0.
    void Clear();

    // Shows the choosing form; answers whether values were chosen, in
    // `result`. A list without pairs answers false without a form.
    bool ExecuteListValuesDialog(QString &result, TFieldFilterEditorEditListFormat format);
    // The button handler of an edit: the format from its search properties,
    // the values chosen into its text (a data-aware edit's record into edit
    // first; a number edit reads the decimal point as its comma). Errors go
    // to the application's error handler.
    void EventoOnClickSearchListValues(QObject *sender) override;
    // The editing form over the pairs; they are rebuilt from its rows when it
    // closes.
    void EditPropertiesListValuesDialog();

    // The component text, written under the name "ListValuesDlg" + IDList
    // (the object's name is put back afterwards). Raises when another child
    // of the owner has that name.
    QString SaveListToStr();
    void SaveListToBlobField(Field &field);
    // Clear, then read a component text (nothing for an empty one). The
    // object takes the stored name, made unique among its owner's children.
    // A text that cannot be read raises, the list cleared.
    void LoadListFromStr(const QString &text);
    void LoadListFromBlobField(const Field &field);

private:
    int m_idList = 0;
    QString m_listCaption;
    QString m_listName;
    TListValues m_listValues;
};
