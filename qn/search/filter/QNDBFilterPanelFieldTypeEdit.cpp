/*
 * Holds the rule for which search boxes an editor kind uses, and a dialog that edits one set of
 * search properties with it. EditorKindState turns a combo index into flags and
 * ApplyEditorKindState puts these on four boxes; TFQNDBFilterPanelEdit uses the same pair. In the
 * dialog, LoadFrom fills the controls and StoreInto writes them to a TQNSearchProperties, turning
 * the chosen name into an ID. OK only accepts the dialog, so the caller has to call StoreInto.
 */
#include "qn/search/filter/QNDBFilterPanelFieldTypeEdit.h"

#include "qn/search/filter/QNDBFilterPanel.h"
#include "qn/search/filter/QNFilterModel.h"
#include "qn/search/filter/QNSearchDesignerIntf.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// The index is the position in the edFieldTypeEditor lists, whose item order has to match these
// cases. A case sets only what differs from the struct's defaults.
TEditorKindState EditorKindState(int kindIndex)
{
    TEditorKindState s;
    switch (kindIndex) {
    case 0:
        break;
    case 1:
        s.system = s.fieldSelect = true;
        s.emptySystem = s.emptyFieldSelect = false;
        break;
    case 2:
        s.data = s.fieldSelect = true;
        s.emptyData = s.emptyFieldSelect = false;
        break;
    // Here no box is to be emptied, so names entered for another kind survive: a data search name
    // typed under kind 2 is still in its box after a switch to kind 3. An index of -1 is treated
    // like a list of values.
    default: // 3, 4 or none
        s.listValues = true;
        s.emptySystem = s.emptyData = s.emptyFieldSelect = s.emptyListValues = false;
        break;
    }
    return s;
}

// The boxes have to be editable, since setEditText has no effect on one without an edit field.
// Callers that listen to editTextChanged should suppress their handler, because emptying a box
// raises it.
void ApplyEditorKindState(const TEditorKindState &state, QComboBox *system, QComboBox *data, QComboBox *fieldSelect,
                          QComboBox *listValues)
{
    auto apply = [](QComboBox *box, bool enabled, bool empty) {
        // Both flags count: an enabled box keeps its text whatever the empty flag says, and a
        // disabled one loses it only if the flag is set.
        if (!enabled && empty)
            box->setEditText(QString());
        box->setEnabled(enabled);
        QPalette palette = box->palette();
        // Sets the background for all colour groups of the palette, so the grey also shows in the
        // disabled state.
        palette.setColor(QPalette::Base, enabled ? QColor(Qt::white) : QColor(0xC0, 0xC0, 0xC0));
        box->setPalette(palette);
    };
    apply(system, state.system, state.emptySystem);
    apply(data, state.data, state.emptyData);
    apply(fieldSelect, state.fieldSelect, state.emptyFieldSelect);
    apply(listValues, state.listValues, state.emptyListValues);
}

namespace {

QComboBox *editableBox(QWidget *parent, const char *name)
{
    auto *box = new QComboBox(parent);
    box->setEditable(true);
    box->setObjectName(QString::fromLatin1(name));
    return box;
}

QComboBox *listBox(QWidget *parent, const char *name, const QStringList &items)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->addItems(items);
    return box;
}

} // namespace

// The item order of the three list boxes is part of the contract, because LoadFrom and StoreInto
// cast between index and enum value.
TFQNDBFilterPanelFieldTypeEdit::TFQNDBFilterPanelFieldTypeEdit(QWidget *parent)
    : QDialog(parent)
    , edFieldTypeEditor(listBox(this, "edFieldTypeEditor",
                                { QStringLiteral("Edição Simples"), QStringLiteral("Formulário Consulta Sistema"),
                                  QStringLiteral("Consulta de Dados"), QStringLiteral("Lista Seleção Valores"),
                                  QStringLiteral("Lista Seleção Simples") }))
    , edFieldEditType(listBox(this, "edFieldEditType", { QStringLiteral("Edição"), QStringLiteral("Seleção") }))
    , edFieldEditListFormat(listBox(this, "edFieldEditListFormat",
                                    { QStringLiteral("Lista Numérica"), QStringLiteral("Lista AlfaNumérica") }))
    , edSearchSystemFormName(editableBox(this, "edSearchSystemFormName"))
    , edSearchDataName(editableBox(this, "edSearchDataName"))
    , edSearchFieldSelect(editableBox(this, "edSearchFieldSelect"))
    , edSearchListValuesName(editableBox(this, "edSearchListValuesName"))
    , edSearchParams(new QLineEdit(this))
    , bOk(new QPushButton(QStringLiteral("OK"), this))
    , bCancel(new QPushButton(QStringLiteral("Cancela"), this))
{
    setObjectName(QStringLiteral("FQNDBFilterPanelFieldTypeEdit"));
    setWindowTitle(QStringLiteral("Propriedades da Edição do Campo"));
    edSearchParams->setObjectName(QStringLiteral("edSearchParams"));
    bOk->setObjectName(QStringLiteral("bOk"));
    bCancel->setObjectName(QStringLiteral("bCancel"));
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Tipo de Campo"), edFieldTypeEditor);
    form->addRow(QStringLiteral("Tipo de Edição do Campo"), edFieldEditType);
    form->addRow(QStringLiteral("Tipo de Lista do Campo"), edFieldEditListFormat);
    form->addRow(QStringLiteral("Formulário Consulta Sistema"), edSearchSystemFormName);
    form->addRow(QStringLiteral("Nome Consulta Dados"), edSearchDataName);
    form->addRow(QStringLiteral("Nome Campo p/ Seleção da Consulta"), edSearchFieldSelect);
    form->addRow(QStringLiteral("Nome Lista Valores"), edSearchListValuesName);
    form->addRow(QStringLiteral("Lista Parâmetros"), edSearchParams);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(bOk);
    buttons->addWidget(bCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    bOk->setDefault(true);
    connect(bOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(bCancel, &QPushButton::clicked, this, &QDialog::reject);
    // The flag holds the rule back while LoadFrom is filling the boxes; otherwise it would act on
    // texts of the previous load.
    connect(edFieldTypeEditor, &QComboBox::currentIndexChanged, this, [this] {
        if (m_chAllowChange)
            ApplyEditorKindRule();
    });
}

// Can be called again for other properties: the three boxes with names from the model are cleared
// before they are filled.
void TFQNDBFilterPanelFieldTypeEdit::LoadFrom(const TQNSearchProperties &p, const TQNFilterModel &model)
{
    m_chAllowChange = false;
    edFieldTypeEditor->setCurrentIndex(int(p.FieldTypeEditor));
    edFieldEditType->setCurrentIndex(int(p.FieldEditType));
    edFieldEditListFormat->setCurrentIndex(int(p.FieldEditListFormat));
    edSearchSystemFormName->clear();
    for (const TFormSearchSystem &s : model.formsSearchSystem())
        edSearchSystemFormName->addItem(s.SearchSystemTitle);
    edSearchDataName->clear();
    for (const TFormSearchData &s : model.formsSearchData())
        edSearchDataName->addItem(s.SearchDataName);
    edSearchListValuesName->clear();
    for (const TFormSearchListValues &s : model.formsSearchListValues())
        edSearchListValuesName->addItem(s.SearchListValuesName);
    // The texts are set after the items, because adding the first item to an empty box writes that
    // item into the edit field. The stored name is shown even if the model no longer lists it.
    edSearchSystemFormName->setEditText(p.SearchSystemFormName);
    edSearchDataName->setEditText(p.SearchDataName);
    edSearchListValuesName->setEditText(p.SearchListValuesName);
    edSearchFieldSelect->setEditText(p.SearchFieldSelect);
    edSearchParams->setText(p.SearchParams);
    m_chAllowChange = true;
    // Applied explicitly, since the handler was held back during the fill. It has to come before
    // fillSearchFields, which does nothing while the field box is disabled.
    ApplyEditorKindRule();
    fillSearchFields();
}

// Writes the controls to p and derives SearchID from the name that belongs to the chosen kind. A
// box without a selection (-1) is stored as 0, so no negative value is cast to an enum.
void TFQNDBFilterPanelFieldTypeEdit::StoreInto(TQNSearchProperties &p, const TQNFilterModel &model) const
{
    p.FieldTypeEditor = TFieldFilterEditorType(std::max(0, edFieldTypeEditor->currentIndex()));
    p.FieldEditType = TFieldFilterEditorEditType(std::max(0, edFieldEditType->currentIndex()));
    p.FieldEditListFormat = TFieldFilterEditorEditListFormat(std::max(0, edFieldEditListFormat->currentIndex()));
    p.SearchSystemFormName = edSearchSystemFormName->currentText();
    p.SearchDataName = edSearchDataName->currentText();
    p.SearchListValuesName = edSearchListValuesName->currentText();
    p.SearchFieldSelect = edSearchFieldSelect->currentText();
    p.SearchParams = edSearchParams->text();
    // Reads the kind and names just stored in p, so it has to stay after those assignments. The ID
    // comes from the model passed in, and a kind without a search gets 0.
    switch (p.FieldTypeEditor) {
    case tfeFormSearchSystem:
        p.SearchID = model.GetIDSearchSystem(p.SearchSystemFormName);
        break;
    case tfeFormSearchData:
        p.SearchID = model.GetIDSearchData(p.SearchDataName);
        break;
    case tfeFormSearchListValuesSelect:
    case tfeFormSearchListValuesSimple:
        p.SearchID = model.GetIDListValues(p.SearchListValuesName);
        break;
    default:
        p.SearchID = 0;
    }
}

void TFQNDBFilterPanelFieldTypeEdit::ApplyEditorKindRule()
{
    ApplyEditorKindState(EditorKindState(edFieldTypeEditor->currentIndex()), edSearchSystemFormName, edSearchDataName,
                         edSearchFieldSelect, edSearchListValuesName);
}

// Offers the fields of the chosen search in edSearchFieldSelect. It needs a filter with a search
// designer and an enabled box; otherwise the box keeps its items and text. Names are looked up in
// the model of m_dbFilterSQL, not in the one given to LoadFrom.
void TFQNDBFilterPanelFieldTypeEdit::fillSearchFields()
{
    if (!m_dbFilterSQL || !m_dbFilterSQL->searchDesigner() || !edSearchFieldSelect->isEnabled())
        return;
    const int kind = edFieldTypeEditor->currentIndex();
    const TQNFilterModel &model = m_dbFilterSQL->model();
    // Stays -1 for a kind without a search form or data search, and for an empty name, so the list
    // is left untouched.
    int id = -1;
    if (kind == tfeFormSearchSystem && !edSearchSystemFormName->currentText().isEmpty())
        id = model.GetIDSearchSystem(edSearchSystemFormName->currentText());
    else if (kind == tfeFormSearchData && !edSearchDataName->currentText().isEmpty())
        id = model.GetIDSearchData(edSearchDataName->currentText());
    if (id == -1)
        return;
    // Clearing and refilling the box replaces its edit text, so the user's field name is saved
    // here and put back at the end, even if the new list does not contain it.
    const QString text = edSearchFieldSelect->currentText();
    edSearchFieldSelect->clear();
    edSearchFieldSelect->addItems(
        m_dbFilterSQL->searchDesigner()->GetListSearchFields(id, TFieldFilterEditorType(kind)));
    edSearchFieldSelect->setEditText(text);
}
