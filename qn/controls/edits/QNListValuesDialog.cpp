/*
 * Keeps a list of values with their descriptions, lets the user pick from it into an edit, and
 * turns it into component text and back. A pick runs from the edit's click through
 * ExecuteListValuesDialog, and its result goes into the edit, by way of the data binding when
 * there is one. SaveListToStr and LoadListFromStr share the two class descriptions, so a new
 * stored property needs a change in the description and in both methods. The object name is part
 * of the stored text and is kept apart from the siblings' names.
 */
#include "qn/controls/edits/QNListValuesDialog.h"

#include "platform/data/ComponentText.h"
#include "platform/data/Field.h"
#include "platform/data/MemTable.h"
#include "platform/ui/ApplicationErrors.h"
#include "qn/controls/edits/FQNListValuesDialogEdit.h"
#include "qn/controls/edits/QNComboEdit.h"
#include "qn/controls/edits/QNDataBinding.h"
#include "qn/controls/edits/QNListValuesDialogView.h"
#include "qn/controls/edits/QNNumber.h"

#include <QRegularExpression>
#include <QScopeGuard>

namespace QNListValues {

// Joins the values with commas. For tffAlfaNumericList each is quoted and its inner quotes
// doubled, so D'Avila becomes 'D''Avila'; in other formats each must be a plain number. No values
// give an empty text.
QString ListValuesResult(const QStringList &values, TFieldFilterEditorEditListFormat format)
{
    static const QRegularExpression number(QStringLiteral("^[+-]?\\d+(\\.\\d+)?$"));
    QStringList items;
    for (const QString &value : values) {
        if (format == tffAlfaNumericList) {
            items << u'\'' + QString(value).replace(u'\'', QStringLiteral("''")) + u'\'';
            continue;
        }
        // The comma separates items, so a decimal comma has to become a point: "1,5" gives "1.5".
        // A number with a thousands point fails the test, as "1.234,5" turns into "1.234.5".
        const QString item = QString(value).replace(u',', u'.').trimmed();
        if (!number.match(item).hasMatch())
            throw Exception(QStringLiteral("O valor '%1' da lista não é um número !").arg(value));
        items << item;
    }
    return items.join(u',');
}

// The table comes back open and empty, with `owner` as its parent; `required` applies to both
// columns.
MemTable *CreateListValuesTable(QObject *owner, bool required)
{
    auto *table = new MemTable(owner);
    table->setObjectName(QStringLiteral("TTListValues"));
    table->fieldDefs().add(QStringLiteral("VALOR"), FieldType::String, 100, required);
    table->fieldDefs().add(QStringLiteral("DESCRICAO"), FieldType::String, 100, required);
    table->createTable();
    table->open();
    return table;
}

// Replaces the rows already there, keeps the order of the list and leaves the table on its first
// record.
void FillListValuesTable(MemTable &table, const TListValues &values)
{
    table.emptyTable();
    for (int i = 0; i < values.Count(); ++i) {
        table.append();
        table.fieldByName(u"VALOR").setAsString(values.ListValue(i).listValueValue());
        table.fieldByName(u"DESCRICAO").setAsString(values.ListValue(i).listValueName());
        table.post();
    }
    table.first();
}

} // namespace QNListValues

TListValue &TListValues::Add()
{
    // The reference points into m_items, which can move its entries as it grows: fill the new
    // entry before calling Add again.
    m_items.append(TListValue());
    return m_items.last();
}

namespace {

// Written into the stored text and compared on loading, so changing it makes texts already saved
// unreadable here.
const QString kClassName = QStringLiteral("TQNListValuesDialog");
const QString kNamePrefix = QStringLiteral("ListValuesDlg");

const ComponentClass &listValueClass()
{
    using Kind = ComponentValue::Kind;
    // A description is never left empty; one missing from a text was empty.
    static const ComponentClass c(
        QStringLiteral("TListValue"),
        { { QStringLiteral("ListValueName"), Kind::String, ComponentValue::fromString({}) },
          { QStringLiteral("ListValueValue"), Kind::String, ComponentValue::fromString({}) } });
    return c;
}

const ComponentClass &listValuesDialogClass()
{
    using Kind = ComponentValue::Kind;
    // IDList has no default, unlike the caption and the name, so LoadListFromStr has to allow for
    // its absence.
    static const ComponentClass c(
        kClassName,
        { { QStringLiteral("IDList"), Kind::Integer },
          { QStringLiteral("ListCaption"), Kind::String, ComponentValue::fromString({}) },
          { QStringLiteral("ListName"), Kind::String, ComponentValue::fromString({}) },
          { QStringLiteral("ListValues"), Kind::Collection, std::nullopt, &listValueClass() } });
    return c;
}

// Ignores case and skips the object itself. Without a parent there are no siblings, so no name is
// taken.
bool siblingNamed(const QObject &object, const QString &name)
{
    if (!object.parent())
        return false;
    const QList<QObject *> siblings = object.parent()->children();
    return std::any_of(siblings.cbegin(), siblings.cend(), [&](const QObject *sibling) {
        return sibling != &object && sibling->objectName().compare(name, Qt::CaseInsensitive) == 0;
    });
}

} // namespace

// The object name is left alone; only the list and its identification are reset.
void TQNListValuesDialog::Clear()
{
    m_listValues.Clear();
    m_listName.clear();
    m_listCaption.clear();
    m_idList = 0;
}

bool TQNListValuesDialog::ExecuteListValuesDialog(QString &result, TFieldFilterEditorEditListFormat format)
{
    result.clear();
    // With no pairs there is nothing to choose: the dialog does not open and the answer is the
    // same as for a cancel, with an empty result.
    if (m_listValues.Count() == 0)
        return false;
    TQNListValuesDialogView view(qobject_cast<QWidget *>(parent()));
    view.setListFormat(format);
    view.setPairs(m_listValues);
    if (view.exec() != QDialog::Accepted)
        return false;
    result = view.result();
    return true;
}

void TQNListValuesDialog::EventoOnClickSearchListValues(QObject *sender)
{
    auto *edit = qobject_cast<TQNCustomComboEdit *>(sender);
    if (!edit)
        return;
    try {
        QString result;
        if (!ExecuteListValuesDialog(result, edit->searchProperties().FieldEditListFormat))
            return;
        // A number edit reads the program's decimal comma: "1.5" would be 15.
        if (qobject_cast<TQNCustomNumEdit *>(edit))
            result.replace(u'.', u',');
        if (TQNDataBinding *binding = TQNDataBinding::Of(*edit)) {
            // The binding must agree to edit before the text changes; when it refuses, the edit
            // keeps its text. Modified follows the new text, so the binding is told once the value
            // is in place.
            if (!binding->Edit())
                return;
            edit->setStoredText(result);
            binding->Modified();
        } else {
            edit->setStoredText(result);
        }
        edit->setModified(true);
    } catch (const Exception &error) {
        ApplicationErrors::show(error);
    }
}

void TQNListValuesDialog::EditPropertiesListValuesDialog()
{
    TFQNListValuesDialogEdit form(qobject_cast<QWidget *>(parent()));
    form.setPairs(m_listValues);
    form.exec();
    // What the form holds when it closes becomes the list; the answer of exec is not consulted.
    m_listValues = form.Pairs();
}

// The stored name is built from the id, so 7 gives "ListValuesDlg7". A sibling already using it
// stops the save before anything has changed.
QString TQNListValuesDialog::SaveListToStr()
{
    const QString name = kNamePrefix + QString::number(m_idList);
    if (siblingNamed(*this, name))
        throw Exception(QStringLiteral("Já existe um componente com o nome %1 !").arg(name));
    const QString former = objectName();
    setObjectName(name);
    // The object carries the stored name only while the text is built; the guard gives the former
    // one back even when an exception ends the method.
    const auto restore = qScopeGuard([&] { setObjectName(former); });

    QList<ComponentProperties> items;
    for (int i = 0; i < m_listValues.Count(); ++i) {
        const TListValue &value = m_listValues.ListValue(i);
        items << listValueClass().store(
            { { QStringLiteral("ListValueName"), ComponentValue::fromString(value.listValueName()) },
              { QStringLiteral("ListValueValue"), ComponentValue::fromString(value.listValueValue()) } });
    }
    ComponentNode node;
    node.name = objectName();
    node.className = kClassName;
    node.properties = listValuesDialogClass().store({
        { QStringLiteral("IDList"), ComponentValue::fromInteger(m_idList) },
        { QStringLiteral("ListCaption"), ComponentValue::fromString(m_listCaption) },
        { QStringLiteral("ListName"), ComponentValue::fromString(m_listName) },
        { QStringLiteral("ListValues"), ComponentValue::fromCollection(items) },
    });
    return WriteComponentText(node);
}

void TQNListValuesDialog::SaveListToBlobField(Field &field)
{
    field.setAsString(SaveListToStr());
}

// Replaces the whole list. Clear runs before the text is read, so an empty text, or one that is
// refused, leaves an empty list and not the former one.
void TQNListValuesDialog::LoadListFromStr(const QString &text)
{
    Clear();
    if (text.isEmpty())
        return;
    const ComponentNode node = ReadComponentText(text);
    if (node.className.compare(kClassName, Qt::CaseInsensitive) != 0)
        throw Exception(QStringLiteral("O texto não é de uma Lista de Valores: formato inválido !"));
    const ComponentProperties properties = listValuesDialogClass().load(node.properties);
    // The pairs are gathered apart and assigned after the last one has been read, so a failure on
    // the way leaves no half-filled list.
    TListValues values;
    for (const ComponentProperties &stored : properties.find(u"ListValues")->toCollection()) {
        const ComponentProperties item = listValueClass().load(stored);
        TListValue &value = values.Add();
        value.setListValueName(item.find(u"ListValueName")->toString());
        value.setListValueValue(item.find(u"ListValueValue")->toString());
    }
    const ComponentValue *id = properties.find(u"IDList");
    m_idList = id ? int(id->toInteger()) : 0;
    m_listCaption = properties.find(u"ListCaption")->toString();
    m_listName = properties.find(u"ListName")->toString();
    m_listValues = values;

    QString name = node.name;
    // Counts up until no sibling has the name, adding each number to the stored name:
    // "ListValuesDlg7", then "ListValuesDlg7_1", then "ListValuesDlg7_2". The suffix is not saved,
    // as SaveListToStr builds the name from the id again.
    for (int n = 1; !name.isEmpty() && siblingNamed(*this, name); ++n)
        name = node.name + u'_' + QString::number(n);
    setObjectName(name);
}

void TQNListValuesDialog::LoadListFromBlobField(const Field &field)
{
    // A null field counts as an empty text, so it clears the list and raises nothing.
    LoadListFromStr(field.isNull() ? QString() : field.asString());
}
