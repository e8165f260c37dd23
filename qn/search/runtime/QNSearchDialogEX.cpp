/*
 * Holds the definition of one search (SQL, fields, filters, variables and window settings), runs
 * it and converts it to and from component text. Database work is passed to the data component,
 * and the search window and property editor are callbacks shared by every search object.
 * CreateDatasetSearch is called ahead of running or editing and creates the dataset on demand. A
 * definition is saved by SaveSearchToStr and read back by readText, both checked against the
 * property table in StoredClass. EventoOnClickSearchData joins this to an edit control by running
 * the search and storing the chosen value in it.
 */
#include "qn/search/runtime/QNSearchDialogEX.h"

#include "platform/Exception.h"
#include "platform/data/DataSet.h"
#include "qn/controls/edits/QNComboEdit.h"
#include "qn/messagebox/QNMessageDlg.h"
#include "qn/search/runtime/QNSearchDialogData.h"

#include <array>

using namespace Qt::StringLiterals;

namespace {

using Kind = ComponentValue::Kind;

// Indexed by the numeric value of TPosition, both when saving and when loading, so the order here
// must follow that enumeration. The saved text holds the name, not the number.
constexpr std::array positionNames{ "poDesigned",     "poDefault",       "poDefaultPosOnly", "poDefaultSizeOnly",
                                    "poScreenCenter", "poDesktopCenter", "poMainFormCenter", "poOwnerFormCenter" };
// Indexed by TWindowState in the same way.
constexpr std::array windowStateNames{ "wsNormal", "wsMinimized", "wsMaximized" };

// Gives the index of a name, ignoring case, or the fallback when it is not in the table.
// "POSCREENCENTER" gives 4 in positionNames; the callers pass the current setting as fallback, so
// an unknown name changes nothing.
template<std::size_t N>
int indexOfName(const std::array<const char *, N> &names, const QString &name, int fallback)
{
    for (std::size_t i = 0; i < N; ++i) {
        if (name.compare(QLatin1StringView(names[i]), Qt::CaseInsensitive) == 0)
            return int(i);
    }
    return fallback;
}

// A static inside a function is built at first use, so another file may install its callback
// during its own static initialisation. It is empty until then, and callers test it before the
// call.
TQNSearchDialogEX::SearchView &searchView()
{
    static TQNSearchDialogEX::SearchView view;
    return view;
}

TQNSearchDialogEX::PropertiesEditor &propertiesEditor()
{
    static TQNSearchDialogEX::PropertiesEditor editor;
    return editor;
}

void noDataComponent()
{
    QNMessageDlg::MensagemDlg(u"Componente de Acesso ao Banco de Dados da Consulta não foi definido !"_s,
                              QNMessageDlg::mtError, QNMessageDlg::mbOK, 0, QNMessageDlg::mbOK);
}

const QString SearchClassName = u"TQNSearchDialogEX"_s;

} // namespace

TQNSearchDialogEX::TQNSearchDialogEX(QObject *parent)
    : TQNSearchDialog(parent)
{
}

TQNSearchDialogEX::~TQNSearchDialogEX() = default;

// Replaces the window for all searches of the process, not for one object; an empty function
// removes it.
void TQNSearchDialogEX::setSearchView(SearchView view)
{
    searchView() = std::move(view);
}

void TQNSearchDialogEX::setPropertiesEditor(PropertiesEditor editor)
{
    propertiesEditor() = std::move(editor);
}

// Resets the definition only. A dataset that was already created stays, and later calls use it
// again.
void TQNSearchDialogEX::Clear()
{
    TQNSearchDialog::Clear();
    m_sqlSearch.clear();
    m_fieldsFilter.clear();
    m_fields.clear();
    m_params.clear();
}

void TQNSearchDialogEX::CreateDatasetSearch()
{
    if (!searchDialogData())
        return;
    searchDialogData()->CreateDatasetSearch(m_datasetSearch, this);
    // Named again here because the data component may have taken a dataset supplied by the host,
    // or kept an earlier one, whose name does not follow this search.
    if (m_datasetSearch)
        m_datasetSearch->setObjectName(u"DatasetSearch_"_s + objectName());
}

// Use this rather than setObjectName() to rename a search, so the dataset's name changes with it.
void TQNSearchDialogEX::SetName(const QString &name)
{
    setObjectName(name);
    if (m_datasetSearch)
        m_datasetSearch->setObjectName(u"DatasetSearch_"_s + name);
}

bool TQNSearchDialogEX::ExecuteSearchDialog(QString &value, bool replaceFieldsGrid, const QString &fieldSelect,
                                            TFieldFilterEditorEditListFormat listFormat)
{
    if (!searchDialogData()) {
        noDataComponent();
        return false;
    }
    CreateDatasetSearch();
    // Starts as cancelled, so the call answers false when no view is installed or the view does
    // not report a choice.
    bool cancelled = true;
    QString chosen;
    if (searchView())
        searchView()(*this, cancelled, replaceFieldsGrid, chosen, listFormat, fieldSelect);
    // Assigned on cancel too, so the caller's earlier text is replaced by whatever the view left
    // in chosen, which starts empty. Only the result tells whether the value counts.
    value = chosen;
    return !cancelled;
}

void TQNSearchDialogEX::EditPropertiesSearchDialog()
{
    // Does nothing without a data component, so it can run ahead of the check below.
    CreateDatasetSearch();
    if (!searchDialogData()) {
        noDataComponent();
        return;
    }
    if (propertiesEditor())
        propertiesEditor()(*this, u"Propriedades da Consulta -> "_s + searchCaption());
}

bool TQNSearchDialogEX::OpenSearchSQL(bool viewSQL)
{
    if (!searchDialogData())
        return false;
    CreateDatasetSearch();
    // The definition is passed along at each opening, so changes made to the SQL or the variables
    // since the last run take effect. The SQL actually used comes back in m_sqlOpen.
    return searchDialogData()->OpenSearchSQL(viewSQL, m_datasetSearch, m_sqlSearch, searchCaption(), m_params,
                                             idSearchSQL(), m_fields, m_sqlOpen);
}

void TQNSearchDialogEX::ShowSQL()
{
    // The dataset may still be null if the search was never run or edited, and the receiver has to
    // allow for that.
    if (searchDialogData())
        searchDialogData()->ShowSQL(m_datasetSearch, m_sqlSearch, m_params);
}

QString TQNSearchDialogEX::GetSQLDataSetSearch()
{
    return searchDialogData() ? searchDialogData()->GetSQLDataSetSearch(m_datasetSearch) : QString();
}

void TQNSearchDialogEX::SetSQLDataSetSearch(const QString &newSQL)
{
    if (searchDialogData())
        searchDialogData()->SetSQLDatasetSearch(m_datasetSearch, newSQL);
}

// Ignores case, unlike the data component's lookup of the same name. The pointer leads into
// m_fields, so the caller can edit the field in place, but Clear, a load or any other change to
// the list makes it unusable.
TFieldSearchSQL *TQNSearchDialogEX::FindFieldSearchSQL(const QString &fieldSearchName)
{
    for (TFieldSearchSQL &field : m_fields) {
        if (field.FieldSearchName.compare(fieldSearchName, Qt::CaseInsensitive) == 0)
            return &field;
    }
    return nullptr;
}

// Sets the value of each variable with this name, without stopping at the first. Stored names may
// begin with a colon, which is dropped before comparing: ":CODE" is matched by "CODE". The
// comparison respects case, and paramName is given without the colon. A null or invalid value
// becomes an empty text.
void TQNSearchDialogEX::SetValueParamSearch(const QString &paramName, const QVariant &paramValue)
{
    const QString text = paramValue.isNull() || !paramValue.isValid() ? QString() : paramValue.toString();
    for (TParamSearchSQL &param : m_params) {
        QString name = param.ParamSearchName;
        if (name.startsWith(u':'))
            name.remove(0, 1);
        if (name == paramName)
            param.ParamSearchValue = text;
    }
}

// Copies the variables from this object into the table, one record each, replacing its contents.
// WriteParamsSearchSQL goes the other way, from the table into this object.
void TQNSearchDialogEX::ReadParamsSearchSQL(DataSet &tableSQL)
{
    if (!tableSQL.isActive())
        tableSQL.open();
    tableSQL.first();
    // Old rows are removed first, so filling the table again does not double the variables.
    while (!tableSQL.isEmpty())
        tableSQL.deleteRecord();
    for (const TParamSearchSQL &param : m_params) {
        tableSQL.append();
        tableSQL.fieldByName(u"VARNAME").setAsString(param.ParamSearchName);
        tableSQL.fieldByName(u"VARVALUE").setAsString(param.ParamSearchValue);
        // The type travels as its caption, which WriteParamsSearchSQL turns back with
        // ParamTypeSearchFromCaption; the two functions must agree on the captions.
        tableSQL.fieldByName(u"VARTYPE").setAsString(ParamTypeSearchCaption(param.ParamSearchType));
        tableSQL.post();
    }
}

void TQNSearchDialogEX::WriteParamsSearchSQL(DataSet &tableSQL)
{
    // The list is rebuilt from nothing in the table's record order, so variables deleted in the
    // table disappear here as well.
    m_params.clear();
    tableSQL.checkBrowseMode();
    for (tableSQL.first(); !tableSQL.eof(); tableSQL.next()) {
        TParamSearchSQL param;
        param.ParamSearchName = tableSQL.fieldByName(u"VARNAME").asString();
        param.ParamSearchValue = tableSQL.fieldByName(u"VARVALUE").asString();
        param.ParamSearchType = ParamTypeSearchFromCaption(tableSQL.fieldByName(u"VARTYPE").asString());
        m_params.append(param);
    }
}

// The table of properties a stored search may have, with the kind of each. Both saving and loading
// go through it, so a new property needs an entry here as well as a line in SaveSearchToStr and
// one in readText. OnReplaceVarSystem is listed though neither of those two handles it, so a text
// that holds it can still be loaded, without effect on the handler.
const ComponentClass &TQNSearchDialogEX::StoredClass()
{
    static const ComponentClass c(SearchClassName,
                                  {
                                      { u"DestroyFormOnClose"_s, Kind::Boolean },
                                      { u"FormHeight"_s, Kind::Integer },
                                      { u"FormLeft"_s, Kind::Integer },
                                      { u"FormTop"_s, Kind::Integer },
                                      { u"FormWidth"_s, Kind::Integer },
                                      { u"IDSearchSQL"_s, Kind::Integer },
                                      { u"Position"_s, Kind::Identifier },
                                      { u"SearchCaption"_s, Kind::String, ComponentValue() },
                                      { u"SearchDesigner"_s, Kind::Identifier },
                                      { u"SearchDialogData"_s, Kind::Identifier },
                                      { u"SearchName"_s, Kind::String, ComponentValue() },
                                      { u"StringID"_s, Kind::String, ComponentValue() },
                                      { u"UserName"_s, Kind::String, ComponentValue() },
                                      { u"WindowState"_s, Kind::Identifier },
                                      { u"OnReplaceVarSystem"_s, Kind::Identifier },
                                      { u"SynSQLSyn"_s, Kind::Identifier },
                                      { u"FieldsFilterSearchSQL"_s, Kind::Collection },
                                      { u"FieldsSearchSQL"_s, Kind::Collection },
                                      { u"ParamsSearchSQL"_s, Kind::Collection },
                                      { u"SQLSearch.Strings"_s, Kind::StringList, ComponentValue::fromStringList({}) },
                                  });
    return c;
}

QString TQNSearchDialogEX::SaveSearchToStr()
{
    // The text carries a name made from the search's number, for example "SearchDlg42" for 42,
    // whatever the object is called now. The rename is temporary: the current name is kept here
    // and set back once the text is written.
    const QString kept = objectName();
    SetName(u"SearchDlg"_s + QString::number(idSearchSQL()));

    // A reference by the component's name, after its owner's when the owner
    // is not the search.
    const auto reference = [this](const QObject *target) {
        QString name = target->objectName();
        // A target "Data" whose parent is "Main" is written as "Main.Data". One that belongs to
        // this search, or whose parent has no name, is written as "Data" alone.
        if (target->parent() && target->parent() != this && !target->parent()->objectName().isEmpty())
            name = target->parent()->objectName() + u'.' + name;
        return ComponentValue::fromIdentifier(name);
    };
    ComponentProperties values{
        { u"DestroyFormOnClose"_s, ComponentValue::fromBool(destroyFormOnClose()) },
        { u"FormHeight"_s, ComponentValue::fromInteger(formHeight()) },
        { u"FormLeft"_s, ComponentValue::fromInteger(formLeft()) },
        { u"FormTop"_s, ComponentValue::fromInteger(formTop()) },
        { u"FormWidth"_s, ComponentValue::fromInteger(formWidth()) },
        { u"IDSearchSQL"_s, ComponentValue::fromInteger(idSearchSQL()) },
        { u"Position"_s,
          ComponentValue::fromIdentifier(QString::fromLatin1(positionNames.at(std::size_t(position())))) },
        { u"SearchCaption"_s, ComponentValue::fromString(searchCaption()) },
        { u"SearchName"_s, ComponentValue::fromString(searchName()) },
        { u"StringID"_s, ComponentValue::fromString(stringID()) },
        { u"UserName"_s, ComponentValue::fromString(userName()) },
        { u"WindowState"_s,
          ComponentValue::fromIdentifier(QString::fromLatin1(windowStateNames.at(std::size_t(windowState())))) },
        { u"FieldsFilterSearchSQL"_s, CollectionText::FieldsToValue(m_fieldsFilter) },
        { u"FieldsSearchSQL"_s, SearchDialogText::FieldsToValue(m_fields) },
        { u"ParamsSearchSQL"_s, SearchDialogText::ParamsToValue(m_params) },
        { u"SQLSearch.Strings"_s, ComponentValue::fromStringList(m_sqlSearch) },
    };
    // References are written only when the target has a name, as the name is all the text can
    // hold.
    if (searchDesigner() && !searchDesigner()->objectName().isEmpty())
        values.set(u"SearchDesigner"_s, reference(searchDesigner()));
    if (auto *data = searchDialogData(); data && !data->objectName().isEmpty())
        values.set(u"SearchDialogData"_s, reference(data));
    if (synSQLSyn() && !synSQLSyn()->objectName().isEmpty())
        values.set(u"SynSQLSyn"_s, reference(synSQLSyn()));

    const QString text
        = WriteComponentText(ComponentNode{ objectName(), SearchClassName, StoredClass().store(values) });
    // Goes through SetName so that the dataset, renamed along with the search above, gets its
    // former name back too.
    SetName(kept);
    return text;
}

void TQNSearchDialogEX::LoadSearchFromStr(const QString &value)
{
    // Cleared first because readText sets only what the text holds; an empty text therefore leaves
    // an empty search.
    Clear();
    if (!value.isEmpty())
        readText(value);
}

// Applies a stored text to this object. The class and the properties are checked before the first
// setter runs, so a text refused there assigns nothing. Callers must clear the search beforehand,
// as whatever the text leaves out keeps its present value.
void TQNSearchDialogEX::readText(const QString &value)
{
    const ComponentNode node = ReadComponentText(value);
    if (node.className.compare(SearchClassName, Qt::CaseInsensitive) != 0)
        throw Exception(u"Class "_s + node.className + u" not found"_s);
    const ComponentProperties &stored = node.properties;
    StoredClass().load(stored); // refuses properties the class lacks and values of the wrong kind

    // Each property is guarded by this test, so that an absent one does not overwrite the member
    // with a default of the reader.
    const auto has = [&](QStringView name) { return stored.find(name) != nullptr; };
    if (has(u"DestroyFormOnClose"))
        setDestroyFormOnClose(CollectionText::ReadBool(stored, u"DestroyFormOnClose", true));
    if (has(u"FormHeight"))
        setFormHeight(int(CollectionText::ReadInteger(stored, u"FormHeight")));
    if (has(u"FormLeft"))
        setFormLeft(int(CollectionText::ReadInteger(stored, u"FormLeft")));
    if (has(u"FormTop"))
        setFormTop(int(CollectionText::ReadInteger(stored, u"FormTop")));
    if (has(u"FormWidth"))
        setFormWidth(int(CollectionText::ReadInteger(stored, u"FormWidth")));
    if (has(u"IDSearchSQL"))
        setIDSearchSQL(int(CollectionText::ReadInteger(stored, u"IDSearchSQL")));
    if (has(u"Position"))
        setPosition(
            TPosition(indexOfName(positionNames, CollectionText::ReadString(stored, u"Position"), int(position()))));
    if (has(u"SearchCaption"))
        setSearchCaption(CollectionText::ReadString(stored, u"SearchCaption"));
    if (has(u"SearchName"))
        setSearchName(CollectionText::ReadString(stored, u"SearchName"));
    if (has(u"StringID"))
        setStringID(CollectionText::ReadString(stored, u"StringID"));
    if (has(u"UserName"))
        setUserName(CollectionText::ReadString(stored, u"UserName"));
    if (has(u"WindowState"))
        setWindowState(TWindowState(
            indexOfName(windowStateNames, CollectionText::ReadString(stored, u"WindowState"), int(windowState()))));
    // The collections replace the whole list instead of adding to it.
    if (has(u"FieldsFilterSearchSQL"))
        m_fieldsFilter = CollectionText::FieldsFromValue(stored.find(u"FieldsFilterSearchSQL"));
    if (has(u"FieldsSearchSQL"))
        m_fields = SearchDialogText::FieldsFromValue(stored.find(u"FieldsSearchSQL"));
    if (has(u"ParamsSearchSQL"))
        m_params = SearchDialogText::ParamsFromValue(stored.find(u"ParamsSearchSQL"));
    if (has(u"SQLSearch.Strings"))
        m_sqlSearch = CollectionText::ReadLines(stored, u"SQLSearch.Strings");
    // References (SearchDesigner, SearchDialogData, SynSQLSyn) stay as the
    // host set them: the text only names them.
    if (!node.name.isEmpty())
        SetName(node.name);
}

void TQNSearchDialogEX::SaveSearchToBlobField(Field &fieldB)
{
    fieldB.setAsString(SaveSearchToStr());
}

void TQNSearchDialogEX::LoadSearchFromBlobField(const Field &fieldB)
{
    // A null field is treated like an empty text: both give a cleared search, not an error.
    const QString text = fieldB.isNull() ? QString() : fieldB.asString();
    if (text.isEmpty()) {
        Clear();
        return;
    }
    Clear();
    readText(text);
}

// Runs the search on behalf of the combo edit that sent the click. The edit's before-handler is
// called first, then the search window; on cancel or failure the edit keeps its text. A chosen
// value is offered to the edit's own handler and is stored here only if that handler did not deal
// with it.
void TQNSearchDialogEX::EventoOnClickSearchData(QObject *sender)
{
    // The cast gives null for a null sender or another kind of object, and the click is then
    // ignored.
    auto *edit = qobject_cast<TQNCustomComboEdit *>(sender);
    if (!edit)
        return;
    const TQNSearchProperties properties = edit->searchProperties();
    if (edit->onBeforeExecuteSearch())
        edit->onBeforeExecuteSearch()(this);
    QString value;
    if (!ExecuteSearchDialog(value, false, properties.SearchFieldSelect, properties.FieldEditListFormat))
        return;
    // Starts as false, so with no handler, or one that leaves it alone, the value goes into the
    // edit. A handler that sets it to true takes over the storing, and the modified mark is then
    // its task too.
    bool done = false;
    if (edit->onProcessSelectData())
        edit->onProcessSelectData()(this, properties.SearchFieldSelect, value, done);
    if (done)
        return;
    edit->setStoredText(value);
    edit->setModified(true);
}
