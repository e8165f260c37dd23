/*
 * Holds the searches of one kind and the fields of the current search in two memory tables, and
 * runs the catalogue actions on them through the designer's data interface. LoadKind fills the
 * first table, and LoadFields refills the second whenever the current row moves, unless
 * m_openFields is off. An action takes its target from currentId, calls the data interface, then
 * reloads the table it changed and, where a search was added or edited, tries to make it current
 * again. An ID of -1 stands for "no search" throughout. setDesigner has to come before LoadKind,
 * because without a designer the actions do nothing.
 */
#include "qn/search/designer/QNSearchDesignerEditorRules.h"

#include "platform/Exception.h"
#include "platform/data/MemTable.h"
#include "qn/controls/edits/QNListValuesDialog.h"
#include "qn/messagebox/QNMessageDlg.h"
#include "qn/search/designer/QNSearchDesigner.h"
#include "qn/search/designer/QNSearchDialogFactory.h"
#include "qn/search/runtime/QNSearchDialogEX.h"

#include <memory>

using namespace QNMessageDlg;

// Blank means empty after trimming, but the texts themselves are left as typed: " abc " passes and
// keeps its spaces. The first failing check wins, so a definition with name and description but
// the default kind of -1 stops at the kind check with focus 2. When all checks pass, focus stays
// -1.
QString NewSearchCheck(TSearchDefinition &definition, int &focus)
{
    focus = -1;
    if (definition.name.trimmed().isEmpty()) {
        focus = 0;
        return QStringLiteral("Informe o nome da Consulta !");
    }
    if (definition.description.trimmed().isEmpty()) {
        focus = 1;
        return QStringLiteral("Informe o descrição da Consulta !");
    }
    // The range test also guards later code, which casts kind straight to TQNSearchDesignerType.
    if (definition.kind < 0 || definition.kind > 2) {
        focus = 2;
        return QStringLiteral("Informe o Tipo de Consulta !");
    }
    if (definition.kind == sdtSearchSystem && definition.formName.trimmed().isEmpty()) {
        focus = 3;
        return QStringLiteral("Informe o Nome do Formulário do Sistema !");
    }
    // The caller's definition is changed here, so a form name typed before the user switched to
    // another kind isn't stored with a search that has no form.
    if (definition.kind != sdtSearchSystem)
        definition.formName.clear();
    return {};
}

namespace {

// No is the default button and only mrYes counts as consent, so any other result of the box leaves
// the catalogue untouched.
bool confirmed(const QString &question, TMsgDlgType kind)
{
    return MensagemDlg(question, kind, TMsgDlgButtons(mbYes) | mbNo, 0, mbNo) == mrYes;
}

} // namespace

// Both tables are children of this object and are open from here on, so the other methods can read
// them before any LoadKind; they are simply empty. The signals are connected last, after the
// tables are created and opened, so that setting them up can't call LoadFields or emit changed.
TSearchDesignerEditorRules::TSearchDesignerEditorRules(QObject *owner)
    : QObject(owner)
    , cdsSearchs(new MemTable(this))
    , cdsSearchFields(new MemTable(this))
{
    cdsSearchs->setObjectName(QStringLiteral("cdsSearchs"));
    FieldDefs &searchs = cdsSearchs->fieldDefs();
    searchs.add(QStringLiteral("ID"), FieldType::Integer);
    searchs.add(QStringLiteral("NOMECONSULTA"), FieldType::String, 30);
    searchs.add(QStringLiteral("DESCRICAO"), FieldType::String, 100);
    searchs.add(QStringLiteral("TIPO_CONSULTA"), FieldType::Integer);
    searchs.add(QStringLiteral("INCLUIU"), FieldType::String, 8);
    searchs.add(QStringLiteral("DATAINC"), FieldType::DateTime);
    searchs.add(QStringLiteral("ALTEROU"), FieldType::String, 8);
    searchs.add(QStringLiteral("DATAALT"), FieldType::DateTime);
    searchs.add(QStringLiteral("NOMEFORM"), FieldType::String, 50);
    cdsSearchs->createTable();
    cdsSearchs->open();

    cdsSearchFields->setObjectName(QStringLiteral("cdsSearchFields"));
    cdsSearchFields->fieldDefs().add(QStringLiteral("ID"), FieldType::Integer);
    cdsSearchFields->fieldDefs().add(QStringLiteral("CAMPO"), FieldType::String, 30);
    cdsSearchFields->createTable();
    cdsSearchFields->open();

    // Moving to another search replaces the field list. The flag is read at each scroll, which
    // lets LoadKind fill the table without a reload for each row.
    connect(cdsSearchs, &DataSet::afterScroll, this, [this] {
        if (m_openFields)
            LoadFields();
    });
    // The action states depend on the field table too (removeField), so moves in it are announced
    // as well.
    connect(cdsSearchFields, &DataSet::afterScroll, this, &TSearchDesignerEditorRules::changed);
}

TSearchDesignerEditorRules::~TSearchDesignerEditorRules() = default;

// m_designerObject is a QPointer and turns null when the designer is destroyed, while the plain
// m_designer would keep the old address. Go through this method, or through data(), before using
// m_designer.
TQNSearchDesignerEX *TSearchDesignerEditorRules::designer() const
{
    return m_designerObject ? m_designer : nullptr;
}

// Only the pointers are stored. The tables keep their rows until the next LoadKind. Both members
// must be set together, since one is the liveness test for the other.
void TSearchDesignerEditorRules::setDesigner(TQNSearchDesignerEX *designer)
{
    m_designer = designer;
    m_designerObject = designer;
}

// A non-null result also means that the designer is alive. The actions rely on this: they test
// only data() and then use m_designer directly, for instance for userName().
IQNSearchDesignerData *TSearchDesignerEditorRules::data() const
{
    return designer() ? m_designer->SearchDesignerData() : nullptr;
}

// The kind is remembered even without a designer, so kind() and fieldsEnabled() follow it while
// the tables keep their old rows.
void TSearchDesignerEditorRules::LoadKind(int kind)
{
    m_kind = kind;
    IQNSearchDesignerData *data = this->data();
    if (!data)
        return;
    cdsSearchs->disableControls();
    // With the flag off, the appends and posts below don't reach LoadFields. With 50 searches, the
    // fields would otherwise be read again and again for rows that are only passing by. One
    // explicit LoadFields at the end replaces all of that.
    m_openFields = false;
    cdsSearchs->emptyTable();
    cdsSearchFields->emptyTable();
    const QList<TSearch> searches = data->GetListSearch(TQNSearchDesignerType(kind));
    for (const TSearch &search : searches) {
        cdsSearchs->append();
        cdsSearchs->fieldByName(u"ID").setAsInteger(search.SearchID);
        cdsSearchs->fieldByName(u"NOMECONSULTA").setAsString(search.SearchName);
        cdsSearchs->fieldByName(u"DESCRICAO").setAsString(search.SearchDescription);
        cdsSearchs->fieldByName(u"TIPO_CONSULTA").setAsInteger(int(search.SearchType));
        cdsSearchs->fieldByName(u"INCLUIU").setAsString(search.SearchUserInsert);
        cdsSearchs->fieldByName(u"DATAINC").setValue(search.SearchDateInsert);
        cdsSearchs->fieldByName(u"ALTEROU").setAsString(search.SearchUserEdit);
        // DATAALT stays null for a search without a valid edit date, instead of receiving an
        // invalid value.
        if (search.SearchDateEdit.isValid())
            cdsSearchs->fieldByName(u"DATAALT").setValue(search.SearchDateEdit);
        cdsSearchs->fieldByName(u"NOMEFORM").setAsString(search.SearchFormName);
        cdsSearchs->post();
    }
    cdsSearchs->first();
    // The flag is set to true whatever it was before the call, so a caller that had turned it off
    // through setOpenFields must do so again after loading.
    m_openFields = true;
    cdsSearchs->enableControls();
    LoadFields();
}

// The table is emptied first, so an empty search list or a missing designer leaves no fields of
// the previous search behind. The signal goes out in those cases too, because the action states
// change just as much when the list becomes empty.
void TSearchDesignerEditorRules::LoadFields()
{
    cdsSearchFields->emptyTable();
    const int id = currentId();
    IQNSearchDesignerData *data = this->data();
    if (data && id != -1) {
        for (const QString &field : data->GetListFieldsSearch(id)) {
            cdsSearchFields->append();
            cdsSearchFields->fieldByName(u"ID").setAsInteger(id);
            cdsSearchFields->fieldByName(u"CAMPO").setAsString(field);
            cdsSearchFields->post();
        }
        cdsSearchFields->first();
    }
    emit changed();
}

bool TSearchDesignerEditorRules::Locate(int id)
{
    return cdsSearchs->locate(u"ID", id);
}

// Sorting may leave another row current, so the search is remembered by ID and located again.
// Nothing is located when the list was empty.
void TSearchDesignerEditorRules::SortBy(const QString &fieldName)
{
    const int id = currentId();
    cdsSearchs->sortOn(fieldName);
    if (id != -1)
        Locate(id);
}

// Since -1 is the answer for a closed or empty table, no real search may carry that ID.
int TSearchDesignerEditorRules::currentId() const
{
    if (!cdsSearchs->isActive() || cdsSearchs->isEmpty())
        return -1;
    return cdsSearchs->fieldByName(u"ID").asInteger();
}

// On an empty list the result is a default definition: empty texts and kind -1, which
// NewSearchCheck would refuse.
TSearchDefinition TSearchDesignerEditorRules::currentDefinition() const
{
    TSearchDefinition definition;
    if (currentId() == -1)
        return definition;
    definition.name = cdsSearchs->fieldByName(u"NOMECONSULTA").asString();
    definition.description = cdsSearchs->fieldByName(u"DESCRICAO").asString();
    definition.kind = cdsSearchs->fieldByName(u"TIPO_CONSULTA").asInteger();
    definition.formName = cdsSearchs->fieldByName(u"NOMEFORM").asString();
    return definition;
}

// Works only from the tables and the kind shown; the designer's own leave is asked separately in
// Allowed. For a list of values (kind 2) with rows, edit, remove and the others are on, but
// addField and removeField stay off because fieldsEnabled() is false.
TSearchDesignerEditorRules::TActionStates TSearchDesignerEditorRules::actionStates() const
{
    TActionStates states;
    const bool any = currentId() != -1;
    states.edit = states.remove = states.exportModel = states.duplicate = states.properties = states.preview = any;
    states.addField = any && fieldsEnabled();
    states.removeField = fieldsEnabled() && cdsSearchFields->isActive() && !cdsSearchFields->isEmpty();
    return states;
}

// The handler is asked before the empty-list test, so it can be called with ID -1 for an action
// that is refused afterwards. A new search is reported as -1 even when a row is current, while an
// import passes the current ID although it doesn't act on it.
bool TSearchDesignerEditorRules::Allowed(TQNSearchDesignerActionType action, QObject *sender) const
{
    if (!designer())
        return false;
    const bool onCurrent = action != sdnAddNewSearch && action != sdnImportSearchFromZip;
    if (m_designer->onBeforeExecuteSearchAction()) {
        // Starts as true, so a handler that leaves the argument alone permits the action.
        bool allow = true;
        m_designer->onBeforeExecuteSearchAction()(sender, action, action == sdnAddNewSearch ? -1 : currentId(),
                                                  m_designer->userName(), allow);
        if (!allow)
            return false;
    }
    return !onCurrent || currentId() != -1;
}

// The definition isn't checked here; run NewSearchCheck on it first. The reload uses the kind
// shown, not the new one: if the two differ, Locate finds nothing, the first row stays current and
// the new ID is still returned.
int TSearchDesignerEditorRules::NewSearch(const TSearchDefinition &definition)
{
    IQNSearchDesignerData *data = this->data();
    if (!data)
        return -1;
    const int id = data->AddNewSearch(definition.name, definition.description, TQNSearchDesignerType(definition.kind),
                                      m_designer->userName(), definition.formName);
    if (id != -1) {
        LoadKind(m_kind);
        Locate(id);
    }
    return id;
}

int TSearchDesignerEditorRules::Duplicate()
{
    IQNSearchDesignerData *data = this->data();
    const int id = currentId();
    // The question comes last in the condition, so the user isn't asked when there is nothing to
    // duplicate.
    if (!data || id == -1 || !confirmed(QStringLiteral("Duplicar a Consulta ? "), mtInformation))
        return -1;
    try {
        const TSearchDefinition current = currentDefinition();
        // A system search is a form named in the definition, so no object text is read for it and
        // the empty string skips ChangeSearchObject below.
        const QString object = current.kind == sdtSearchSystem ? QString() : data->GetSearchObjectStr(id);
        const int copy
            = data->AddNewSearch(QStringLiteral("Cópia de ") + current.name, current.description,
                                 TQNSearchDesignerType(current.kind), m_designer->userName(), current.formName);
        if (copy == -1)
            return -1;
        if (!object.isEmpty())
            data->ChangeSearchObject(copy, object);
        // Copying stops at the first field the catalogue refuses; the copy is kept with the fields
        // added so far and its ID is returned.
        for (const QString &field : data->GetListFieldsSearch(id))
            if (!data->AddNewFieldSearch(copy, field))
                break;
        LoadKind(m_kind);
        Locate(copy);
        return copy;
    } catch (const Exception &error) {
        MensagemDlg(error.message(), mtWarning, mbOK, 0, mbOK);
        return -1;
    }
}

// After a deletion the reload makes the first remaining search current. When the user declines or
// the catalogue refuses, the tables are not touched.
bool TSearchDesignerEditorRules::Remove()
{
    IQNSearchDesignerData *data = this->data();
    const int id = currentId();
    if (!data || id == -1 || !confirmed(QStringLiteral("Remover a Consulta ?"), mtConfirmation))
        return false;
    if (!data->DeleteSearch(id))
        return false;
    LoadKind(m_kind);
    return true;
}

// The ID is taken before the reload, which moves the current row. If the edit changed the kind,
// the search is no longer in the list shown, so Locate fails and the first row stays current.
bool TSearchDesignerEditorRules::Properties(const TSearchDefinition &definition)
{
    IQNSearchDesignerData *data = this->data();
    const int id = currentId();
    if (!data || id == -1)
        return false;
    if (!data->EditSearch(id, definition.name, definition.description, TQNSearchDesignerType(definition.kind),
                          m_designer->userName(), definition.formName))
        return false;
    LoadKind(m_kind);
    Locate(id);
    return true;
}

// Only the field table is reloaded, since the search's own row doesn't change. Afterwards its
// first field is current, not the one just added.
bool TSearchDesignerEditorRules::AddField(const QString &fieldName)
{
    IQNSearchDesignerData *data = this->data();
    const int id = currentId();
    if (!data || id == -1 || !data->AddNewFieldSearch(id, fieldName))
        return false;
    LoadFields();
    return true;
}

bool TSearchDesignerEditorRules::RemoveField()
{
    IQNSearchDesignerData *data = this->data();
    if (!data || !cdsSearchFields->isActive() || cdsSearchFields->isEmpty())
        return false;
    if (!confirmed(QStringLiteral("Remover o Campo da Seleção da Consulta ?"), mtConfirmation))
        return false;
    // The search ID comes from the field's own row, so the pair sent to the catalogue always
    // belongs together.
    if (!data->DeleteFieldSearch(cdsSearchFields->fieldByName(u"ID").asInteger(),
                                 cdsSearchFields->fieldByName(u"CAMPO").asString()))
        return false;
    LoadFields();
    return true;
}

namespace {

// The data search of the ID among `owner`'s children, or a new one from the
// factory, named "SearchDlg" + ID.
TQNSearchDialogEX *searchComponent(QObject *owner, TQNSearchDesignerEX &designer, int id)
{
    const QString name = QStringLiteral("SearchDlg") + QString::number(id);
    // Only direct children are looked at, so a component of the same name deeper inside the owner
    // isn't picked up. Reuse means that a component found here still carries what an earlier edit
    // or preview put in it.
    if (auto *found = owner->findChild<TQNSearchDialogEX *>(name, Qt::FindDirectChildrenOnly))
        return found;
    if (!designer.SearchDialogFactory())
        return nullptr;
    auto *made
        = qobject_cast<TQNSearchDialogEX *>(designer.SearchDialogFactory()->GetSearchDialogComponentInstance(owner));
    if (made)
        made->setObjectName(name);
    return made;
}

// Same reuse by name as searchComponent, under the prefix "ListValuesDlg", so that search 7 and
// list 7 can't be confused. It needs no factory and therefore never returns null. The owner
// deletes the component.
TQNListValuesDialog *listComponent(QObject *owner, int id)
{
    const QString name = QStringLiteral("ListValuesDlg") + QString::number(id);
    if (auto *found = owner->findChild<TQNListValuesDialog *>(name, Qt::FindDirectChildrenOnly))
        return found;
    auto *made = new TQNListValuesDialog(owner);
    made->setObjectName(name);
    return made;
}

} // namespace

void TSearchDesignerEditorRules::EditStoredObject(QObject *owner)
{
    IQNSearchDesignerData *data = this->data();
    const int id = currentId();
    if (!data || id == -1)
        return;
    const TSearchDefinition current = currentDefinition();
    if (current.kind == sdtSearchData) {
        TQNSearchDialogEX *search = searchComponent(owner, *m_designer, id);
        if (!search)
            return;
        // The component may be left over from an earlier call, so it is cleared before the stored
        // text is loaded.
        search->Clear();
        search->LoadSearchFromStr(data->GetSearchObjectStr(id));
        // Name and caption are set after loading, so the catalogue row has the last word over
        // whatever the stored text brings along.
        search->setSearchName(current.name);
        search->setSearchCaption(current.description);
        search->setSearchDialogData(m_designer->SearchDialogData());
        search->setUserName(m_designer->userName());
        search->setSearchDesigner(m_designer);
        search->setIDSearchSQL(id);
        search->EditPropertiesSearchDialog();
        // The tables don't contain the object text, so no reload is needed after storing it.
        data->ChangeSearchObject(id, search->SaveSearchToStr());
    } else if (current.kind == sdtSeachListValues) {
        TQNListValuesDialog *list = listComponent(owner, id);
        list->LoadListFromStr(data->GetSearchObjectStr(id));
        list->setListName(current.name);
        list->setListCaption(current.description);
        list->setIDList(id);
        list->EditPropertiesListValuesDialog();
        data->ChangeSearchObject(id, list->SaveListToStr());
    }
}

void TSearchDesignerEditorRules::Preview(QObject *owner)
{
    IQNSearchDesignerData *data = this->data();
    const int id = currentId();
    if (!data || id == -1)
        return;
    const TSearchDefinition current = currentDefinition();
    QString value;
    // A system search gets the current field of the field table as its search field, or an empty
    // one when it has no fields.
    if (current.kind == sdtSearchSystem) {
        const QString field
            = cdsSearchFields->isEmpty() ? QString() : cdsSearchFields->fieldByName(u"CAMPO").asString();
        m_designer->ExecuteSearchSystemDialog(id, tffAlfaNumericList, QString(), field, value);
    } else if (current.kind == sdtSearchData) {
        TQNSearchDialogEX *search = searchComponent(owner, *m_designer, id);
        if (!search)
            return;
        const QString text = data->GetSearchObjectStr(id);
        if (!text.isEmpty()) {
            search->setSearchDialogData(m_designer->SearchDialogData());
            search->LoadSearchFromStr(text);
        }
        // The lines are joined before trimming, so a query of only blank lines, such as "" and "
        // ", counts as undefined and is not run.
        if (search->SQLSearch().join(QString()).trimmed().isEmpty()) {
            MensagemDlg(QStringLiteral("Consulta SQL ainda não foi definida !"), mtError, mbOK, 0, mbOK);
            return;
        }
        search->setSearchName(current.name);
        search->setSearchCaption(current.description);
        search->setUserName(m_designer->userName());
        search->setIDSearchSQL(id);
        search->setSearchDialogData(m_designer->SearchDialogData());
        // The designer's handler is passed on only when there is one, so an empty one doesn't
        // replace the component's own.
        if (m_designer->onReplaceVarSystem())
            search->setOnReplaceVarSystem(m_designer->onReplaceVarSystem());
        search->setSearchDesigner(m_designer);
        search->ExecuteSearchDialog(value, false, QString(), tffAlfaNumericList);
    } else {
        TQNListValuesDialog *list = listComponent(owner, id);
        const QString text = data->GetSearchObjectStr(id);
        if (!text.isEmpty())
            list->LoadListFromStr(text);
        list->setListName(current.name);
        list->setListCaption(current.description);
        list->setIDList(id);
        list->ExecuteListValuesDialog(value, tffAlfaNumericList);
    }
}

// A file that fails (-1) is skipped and the rest still go in: with a.zip, b.zip and c.zip where
// b.zip fails, the result is "a.zip, \nc.zip". When nothing was imported the result is empty and
// no message appears. The tables aren't reloaded here; new searches show up after the next
// LoadKind.
QString TSearchDesignerEditorRules::Import(const QStringList &files, const QString &folderTmp)
{
    IQNSearchDesignerData *data = this->data();
    if (!data)
        return {};
    QStringList imported;
    for (const QString &file : files)
        if (data->ImportSearchFromZipFile(file, folderTmp, m_designer->userName()) != -1)
            imported << file;
    if (imported.isEmpty())
        return {};
    const QString names = imported.join(QStringLiteral(", \n"));
    MensagemDlg(QStringLiteral("Arquivo(s) Importado(s) Com sucesso -> \n") + names, mtInformation, mbOK, 0, mbOK);
    return names;
}

// The conditions are tested from left to right, so the export runs only with a designer, a current
// search and a file name. A false result doesn't tell which of them was missing or whether the
// export itself failed.
bool TSearchDesignerEditorRules::Export(const QString &fileName, const QString &folderTmp)
{
    IQNSearchDesignerData *data = this->data();
    const int id = currentId();
    return data && id != -1 && !fileName.isEmpty() && data->ExportSearchToZipFile(id, fileName, folderTmp);
}

// An empty text can mean that there is no designer, no current search or no stored object.
QString TSearchDesignerEditorRules::StoredObjectText() const
{
    IQNSearchDesignerData *data = this->data();
    const int id = currentId();
    return data && id != -1 ? data->GetSearchObjectStr(id) : QString();
}
