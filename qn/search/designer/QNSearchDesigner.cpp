/*
 * Lists, runs and adds the searches held in a catalogue that the designer does not own. Reads and
 * writes fetch the catalogue through SearchDesignerData(), which answers null once the object
 * behind it is gone. A run starts in PrepareStoredRun, which yields the catalogue entry and, for
 * data searches and lists of values, the stored component text. That text is loaded into a found
 * or newly made dialog component, the entry's name, caption and ID are set on it, and it is
 * executed; a system form comes from a handler instead. The choice goes back to the caller as one
 * comma-joined string.
 */
#include "qn/search/designer/QNSearchDesigner.h"

#include "platform/data/DataSet.h"
#include "qn/controls/edits/QNListValuesDialog.h"
#include "qn/controls/grids/QNcxGridDBTableView.h"
#include "qn/messagebox/QNMessageDlg.h"
#include "qn/search/designer/QNSearchDesignerEditor.h"
#include "qn/search/designer/QNSearchDialogFactory.h"
#include "qn/search/runtime/QNSearchDialogData.h"
#include "qn/search/runtime/QNSearchDialogEX.h"

#include <QDialog>

using namespace QNMessageDlg;

namespace {

// The prefixes get the search ID appended to form a component's object name: search 12 looks for
// "SearchDlg12", list 12 for "ListValuesDlg12".
const QString kSearchDlg = QStringLiteral("SearchDlg");
const QString kListValuesDlg = QStringLiteral("ListValuesDlg");

// The child of `owner` named so, of type T.
template<typename T>
T *childNamed(QObject *owner, const QString &name)
{
    if (!owner)
        return nullptr;
    // Only direct children count, so an object of the same name deeper in the tree is not picked
    // up. A child with the right name but another type gives null as well.
    return owner->findChild<T *>(name, Qt::FindDirectChildrenOnly);
}

} // namespace

// The default runner is modal and returns the dialog's result code. A replacement must keep to
// those codes, since ExecuteSearchSystemDialog compares the answer with QDialog::Accepted.
TQNSearchDesignerEX::TQNSearchDesignerEX(QObject *owner)
    : TQNSearchDesigner(owner)
    , m_execForm([](QDialog &form) { return form.exec(); })
{
}

TQNSearchDesignerEX::~TQNSearchDesignerEX() = default;

IQNSearchDesignerData *TQNSearchDesignerEX::SearchDesignerData() const
{
    // m_data is a plain pointer and would dangle after its object dies; m_dataObject is a QPointer
    // that turns null at that moment, so it decides whether m_data may be handed out. Read the
    // catalogue through here, not from m_data directly.
    return m_dataObject ? m_data : nullptr;
}

TQNSearchDialogData *TQNSearchDesignerEX::SearchDialogData() const
{
    return m_searchDialogDataObject ? m_searchDialogData : nullptr;
}

void TQNSearchDesignerEX::setSearchDialogData(TQNSearchDialogData *data)
{
    m_searchDialogData = data;
    // The same object is kept twice: the typed pointer for use, the QPointer to notice its
    // destruction. Both must be set together.
    m_searchDialogDataObject = data;
}

void TQNSearchDesignerEX::setSearchDesignerData(IQNSearchDesignerData *data, QObject *implementer)
{
    m_data = data;
    // Without an implementer there is nothing to watch, so a catalogue passed with a null one
    // counts as absent.
    m_dataObject = data ? implementer : nullptr;
}

QWidget *TQNSearchDesignerEX::Execute()
{
    auto *editor = new TFQNSearchDesignerEditor();
    // The editor has no parent and deletes itself on closing, so the returned pointer is good only
    // until then.
    editor->setAttribute(Qt::WA_DeleteOnClose);
    // The editor gets its designer before it is shown, whichever way of showing is used.
    editor->SetSearchDesigner(this);
    if (m_showEditor)
        m_showEditor(*editor);
    else
        editor->showMaximized();
    return editor;
}

QObject *TQNSearchDesignerEX::runComponentOwner() const
{
    // The designer's parent, not the designer, is passed as owner to new dialog components; it may
    // be null.
    return parent();
}

void TQNSearchDesignerEX::listOfKind(TQNSearchDesignerType kind, QStringList &list) const
{
    // Cleared before the catalogue is checked, so a missing catalogue gives an empty list and not
    // the previous content.
    list.clear();
    IQNSearchDesignerData *data = SearchDesignerData();
    if (!data)
        return;
    const QList<TSearch> searches = data->GetListSearch(kind);
    for (const TSearch &search : searches) {
        const QString id = QString::number(search.SearchID);
        // The second part differs by kind: system search 7 named "Clientes" on form "FrmCli" gives
        // "7;FrmCli;Clientes", while a data search puts its name second and its description third.
        if (kind == sdtSearchSystem)
            list << id + QLatin1Char(';') + search.SearchFormName + QLatin1Char(';') + search.SearchName;
        else
            list << id + QLatin1Char(';') + search.SearchName + QLatin1Char(';') + search.SearchDescription;
    }
}

void TQNSearchDesignerEX::GetListSearchSystem(QStringList &list) const
{
    listOfKind(sdtSearchSystem, list);
}

void TQNSearchDesignerEX::GetListSearchData(QStringList &list) const
{
    listOfKind(sdtSearchData, list);
}

void TQNSearchDesignerEX::GetListSearchListValues(QStringList &list) const
{
    listOfKind(sdtSeachListValues, list);
}

void TQNSearchDesignerEX::GetListSearchFields(int IDSearch, QStringList &list) const
{
    list.clear();
    if (IQNSearchDesignerData *data = SearchDesignerData())
        list = data->GetListFieldsSearch(IDSearch);
}

void TQNSearchDesignerEX::GetListSearchListValuesItems(int ListID, QStringList &list) const
{
    IQNSearchDesignerData *data = SearchDesignerData();
    if (!data)
        return;
    const QString text = data->GetSearchObjectStr(ListID);
    if (text.isEmpty())
        return;
    // A temporary component parses the stored text and goes away on return; no dialog is run.
    TQNListValuesDialog reader(runComponentOwner());
    reader.LoadListFromStr(text);
    // Cleared only once there is text to read, so that the early returns above leave the caller's
    // list alone.
    list.clear();
    for (int i = 0; i < reader.listValues().Count(); ++i)
        list << reader.listValues().ListValue(i).listValueValue();
}

QStringList TQNSearchDesignerEX::GetListSearchSystem() const
{
    QStringList list;
    GetListSearchSystem(list);
    return list;
}

QStringList TQNSearchDesignerEX::GetListSearchData() const
{
    QStringList list;
    GetListSearchData(list);
    return list;
}

QStringList TQNSearchDesignerEX::GetListSearchListValues() const
{
    QStringList list;
    GetListSearchListValues(list);
    return list;
}

// The editor type is ignored: the search's field names come back unfiltered.
QStringList TQNSearchDesignerEX::GetListSearchFields(int searchID, TFieldFilterEditorType) const
{
    QStringList list;
    GetListSearchFields(searchID, list);
    return list;
}

QStringList TQNSearchDesignerEX::GetListSearchListValuesItems(int searchID) const
{
    QStringList list;
    // The list starts empty here, so a list of values without stored text comes back as an empty
    // list.
    GetListSearchListValuesItems(searchID, list);
    return list;
}

bool TQNSearchDesignerEX::ExecuteSearchSystemDialog(int IDSearch, TFieldFilterEditorEditListFormat ListFormat,
                                                    const QString &SearchParams, const QString &FieldSelect,
                                                    QString &Value)
{
    Value.clear();
    QString listValues;
    QString objectText;
    std::optional<TSearch> entry;
    if (!PrepareStoredRun(IDSearch, sdtSearchSystem, objectText, entry))
        return false;
    // The handler is the only source of the form, so without one the run ends as if nothing was
    // chosen.
    if (!m_onBeforeExecuteFormSystem)
        return false;
    QDialog *form = nullptr;
    TQNcxGridDBTableView *grid = nullptr;
    DataSet *table = nullptr;
    bool execute = false;
    // The handler fills form, grid, table, execute and listValues through references; they start
    // out null, false or empty.
    m_onBeforeExecuteFormSystem(this, entry->SearchFormName, form, grid, table, execute, SearchParams, listValues);
    // With no form to show, the handler's own listValues is the answer and the run counts as
    // successful, even when that text is empty.
    if (!execute || !form) {
        Value = listValues;
        return true;
    }
    if (m_execForm(*form) != QDialog::Accepted) {
        // A dismissed form still passes on the handler's listValues, so Value can hold text
        // although the answer is false. Callers must test the result first.
        Value = listValues;
        return false;
    }
    // The table and grid are read after the form has closed, so closing it must not destroy them.
    // The form is not deleted here.
    listValues = SystemFormValues(table, grid, FieldSelect, ListFormat);
    Value = listValues;
    return true;
}

QString TQNSearchDesignerEX::SystemFormValues(DataSet *table, TQNcxGridDBTableView *grid, const QString &FieldSelect,
                                              TFieldFilterEditorEditListFormat format)
{
    // No field to read or no dataset gives an empty value without a message; only an unknown field
    // name warns.
    if (FieldSelect.isEmpty() || !table)
        return {};
    if (!table->findField(FieldSelect)) {
        MensagemDlg(QStringLiteral("Campo ") + FieldSelect + QStringLiteral(" não encontrado na Consulta !"), mtWarning,
                    mbOK, 0, mbOK);
        return {};
    }
    QStringList texts;
    if (grid && grid->GetSelectedCount() > 0) {
        for (const TQNSelectedRecordPtr &record : grid->GetSelectedRecords()) {
            // The field is read from the dataset's current record, so each selected record has to
            // be made current first. The dataset is not moved back afterwards.
            grid->GotoSelectedRecord(record);
            texts << table->fieldByName(FieldSelect).asString();
        }
    } else {
        texts << table->fieldByName(FieldSelect).asString();
    }
    return JoinListValues(texts, format);
}

bool TQNSearchDesignerEX::ExecuteSearchDialog(int IDSearch, TFieldFilterEditorEditListFormat ListFormat,
                                              const QString &FieldSelect, QString &Value)
{
    if (!m_factory)
        return false;
    QString objectText;
    std::optional<TSearch> entry;
    if (!PrepareStoredRun(IDSearch, sdtSearchData, objectText, entry))
        return false;
    const QString name = kSearchDlg + QString::number(IDSearch);
    // A run's component lives for the run only.
    std::unique_ptr<TQNSearchDialog> made;
    TQNSearchDialog *search = childNamed<TQNSearchDialog>(this, name);
    if (!search) {
        // Only a component made here goes into `made` and is destroyed on return; one found by
        // name is left alive for the next run.
        made.reset(m_factory->GetSearchDialogComponentInstance(runComponentOwner()));
        search = made.get();
        search->setObjectName(name);
    }
    if (auto *ex = qobject_cast<TQNSearchDialogEX *>(search)) {
        // Loading comes before the setters below, so the catalogue entry's name, caption and ID
        // win over whatever the text brought along.
        ex->LoadSearchFromStr(objectText);
        // An unset handler is not passed on, which leaves the component's own one in place.
        if (m_onReplaceVarSystem)
            ex->setOnReplaceVarSystem(m_onReplaceVarSystem);
    }
    search->setSearchName(entry->SearchName);
    search->setSearchCaption(entry->SearchDescription);
    search->setSearchDialogData(SearchDialogData());
    search->setUserName(m_userName);
    search->setIDSearchSQL(entry->SearchID);
    Value.clear();
    return search->ExecuteSearchDialog(Value, false, FieldSelect, ListFormat);
}

bool TQNSearchDesignerEX::ExecuteListValuesDialog(int IDList, TFieldFilterEditorEditListFormat ListFormat,
                                                  QString &Value)
{
    QString objectText;
    std::optional<TSearch> entry;
    if (!PrepareStoredRun(IDList, sdtSeachListValues, objectText, entry))
        return false;
    const QString name = kListValuesDlg + QString::number(IDList);
    std::unique_ptr<TQNListValuesDialog> made;
    TQNListValuesDialog *list = childNamed<TQNListValuesDialog>(this, name);
    if (!list) {
        // Unlike a data search, a list of values needs no factory: its component is built
        // directly. Lookup by name, lifetime and load-before-setters follow the same pattern as in
        // ExecuteSearchDialog.
        made = std::make_unique<TQNListValuesDialog>(runComponentOwner());
        list = made.get();
        list->setObjectName(name);
    }
    list->LoadListFromStr(objectText);
    list->setListName(entry->SearchName);
    list->setListCaption(entry->SearchDescription);
    list->setIDList(entry->SearchID);
    Value.clear();
    return list->ExecuteListValuesDialog(Value, ListFormat);
}

int TQNSearchDesignerEX::AddNewSearch(const QString &SearchName, const QString &SearchDescription,
                                      TQNSearchDesignerType SearchType, const QString &UserName,
                                      const QString &FormName, const QString &objectText, const QStringList &ListFields)
{
    IQNSearchDesignerData *data = SearchDesignerData();
    if (!data)
        return -1;
    const int id = data->AddNewSearch(SearchName, SearchDescription, SearchType, UserName, FormName);
    if (id == -1)
        return -1;
    if (!ListFields.isEmpty())
        UpdateFieldsSearch(id, ListFields);
    // System searches run from their form name and get no object text. For the other kinds an
    // empty text is not stored, and PrepareStoredRun refuses to run a search until it has one.
    if (SearchType != sdtSearchSystem && !objectText.isEmpty())
        data->ChangeSearchObject(id, objectText);
    return id;
}

int TQNSearchDesignerEX::AddNewSearch(const QString &SearchName, const QString &SearchDescription,
                                      TQNSearchDesignerType SearchType, const QString &UserName,
                                      const QString &FormName, QObject *ObjSearch, const QStringList &ListFields)
{
    // The entry is created first with an empty text, because the component has to carry the new ID
    // before it is turned into text.
    const int id = AddNewSearch(SearchName, SearchDescription, SearchType, UserName, FormName, QString(), ListFields);
    if (id == -1 || SearchType == sdtSearchSystem || !ObjSearch)
        return id;
    QString text;
    if (auto *ex = qobject_cast<TQNSearchDialogEX *>(ObjSearch)) {
        // These values are set on the caller's own component and stay there after the call.
        ex->setSearchName(SearchName);
        ex->setSearchCaption(SearchDescription);
        ex->setSearchDialogData(SearchDialogData());
        ex->setUserName(m_userName);
        ex->setSearchDesigner(this);
        ex->setIDSearchSQL(id);
        text = ex->SaveSearchToStr();
    } else if (auto *list = qobject_cast<TQNListValuesDialog *>(ObjSearch)) {
        list->setListName(SearchName);
        list->setListCaption(SearchDescription);
        list->setIDList(id);
        text = list->SaveListToStr();
    }
    // An object of neither class leaves the text empty: the entry and its fields remain and the ID
    // is still returned.
    if (!text.isEmpty())
        SearchDesignerData()->ChangeSearchObject(id, text);
    return id;
}

bool TQNSearchDesignerEX::UpdateFieldsSearch(int SearchID, const QStringList &ListFields)
{
    IQNSearchDesignerData *data = SearchDesignerData();
    if (!data)
        return true;
    // Both loops compare with this one snapshot. Stored A, B and wanted b, C: A is deleted, C is
    // added and B keeps its stored spelling.
    const QStringList stored = data->GetListFieldsSearch(SearchID);
    for (const QString &field : stored)
        if (!ListFields.contains(field, Qt::CaseInsensitive))
            data->DeleteFieldSearch(SearchID, field);
    for (const QString &field : ListFields)
        if (!stored.contains(field, Qt::CaseInsensitive))
            data->AddNewFieldSearch(SearchID, field);
    return true;
}

bool TQNSearchDesignerEX::PrepareStoredRun(int id, TQNSearchDesignerType kind, QString &objectText,
                                           std::optional<TSearch> &entry) const
{
    // Outputs are reset first, so entry is empty whenever the answer is false. objectText may
    // still be filled if a later check fails.
    entry.reset();
    objectText.clear();
    IQNSearchDesignerData *data = SearchDesignerData();
    if (!data)
        return false;
    if (kind != sdtSearchSystem) {
        // A missing text ends the run silently, before the entry is read.
        objectText = data->GetSearchObjectStr(id);
        if (objectText.isEmpty())
            return false;
    }
    entry = data->GetSearchProperties(id);
    if (!entry)
        return false;
    // Guards against an ID of one kind being run as another, such as a list of values opened as a
    // data search.
    if (entry->SearchType != kind) {
        MensagemDlg(QStringLiteral("Consulta ") + QString::number(id) + QStringLiteral(" formato incorreto !"),
                    mtWarning, mbOK, 0, mbOK);
        entry.reset();
        return false;
    }
    return true;
}

QString TQNSearchDesignerEX::JoinListValues(const QStringList &texts, TFieldFilterEditorEditListFormat format)
{
    // Only the alphanumeric list format adds surrounding quotes: O'Neil and Silva become
    // 'O''Neil','Silva'. Formats other than the two lists still double inner quotes but add none
    // around the value.
    const QString quote = format == tffAlfaNumericList ? QStringLiteral("'") : QString();
    QStringList values;
    for (QString text : texts) {
        // The comma separates the values, so a decimal comma has to go: "1,5" and "2" join to
        // "1.5,2".
        if (format == tffNumericList)
            text.replace(QLatin1Char(','), QLatin1Char('.'));
        else
            text.replace(QLatin1Char('\''), QStringLiteral("''")); // the value goes into SQL as a literal
        values << quote + text + quote;
    }
    return values.join(QLatin1Char(','));
}
