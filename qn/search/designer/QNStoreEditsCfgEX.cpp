/*
 * Lets the user choose, store and reapply the search that a control's button or list uses. Editing
 * opens a dialog filled from the control's current properties and the designer's catalogue,
 * resolves the chosen name to an ID, saves through StoreEditsData and, on success, updates the
 * control. Loading reads the stored row, then wires the button or fills the items.
 * TStoreEditsKindRule drives what the dialog enables and clears. The designer and the store's
 * object are held through QPointer, so their destruction is noticed before they are used.
 */
#include "qn/search/designer/QNStoreEditsCfgEX.h"

#include "qn/controls/edits/QNComboBox.h"
#include "qn/controls/edits/QNComboBoxEdit.h"
#include "qn/controls/edits/QNComboEdit.h"
#include "qn/controls/edits/QNDBComboBoxEdit.h"
#include "qn/controls/edits/QNDBEdit.h"
#include "qn/controls/edits/QNDBLookupComboBox.h"
#include "qn/controls/edits/QNDBNumber.h"
#include "qn/controls/edits/QNEdit.h"
#include "qn/controls/edits/QNNumber.h"
#include "qn/messagebox/QNMessageDlg.h"
#include "qn/search/designer/QNSearchDesigner.h"
#include "qn/search/designer/QNStoreEditsCfg.h"
#include "qn/search/designer/QNStoreEditsCfgData.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace QNMessageDlg;

namespace {

// A label and the combo box under it.
void addCombo(QVBoxLayout *layout, QWidget *parent, const QString &label, QComboBox *combo, const QString &name,
              bool editable)
{
    layout->addWidget(new QLabel(label, parent));
    combo->setObjectName(name);
    combo->setEditable(editable);
    layout->addWidget(combo);
}

void setEnabledLook(QWidget *control, bool enabled)
{
    control->setEnabled(enabled);
    QPalette palette = control->palette();
    // A colour set without a palette group counts for active, inactive and disabled alike, so the
    // gray also shows while the control is disabled.
    palette.setColor(QPalette::Base, enabled ? QColor(Qt::white) : QColor(0xC0, 0xC0, 0xC0));
    control->setPalette(palette);
}

// The column of "ID;a;b" lines that a kind's texts are in: the search name
// of a system search, the name of a data search or list.
QStringList column(const QStringList &lines, int index)
{
    QStringList texts;
    // For "12;Vendas;Vendas por Mês", index 1 gives "Vendas" and index 2 gives "Vendas por Mês"; a
    // line with too few parts adds an empty text, so positions still match `lines`.
    for (const QString &line : lines)
        texts << line.section(QLatin1Char(';'), index, index);
    return texts;
}

// The edits the configuration gives a search button.
TQNCustomComboEdit *handledEdit(QWidget *control)
{
    if (qobject_cast<TQNDBComboBoxEdit *>(control) || qobject_cast<TQNDBNumber *>(control)
        || qobject_cast<TQNEdit *>(control) || qobject_cast<TQNComboBoxEdit *>(control)
        || qobject_cast<TQNNumber *>(control))
        return static_cast<TQNCustomComboEdit *>(control);
    return nullptr;
}

// The search properties of the controls the configuration handles; the
// combo boxes (plain, data-aware and lookup) take lists only.
TQNSearchProperties *searchPropertiesOf(QWidget *control, TQNSearchProperties &copy, bool &onlyLists)
{
    onlyLists = false;
    if (TQNCustomComboEdit *edit = handledEdit(control)) {
        // The returned pointer mainly tells that the control is handled: it points at `copy`, so a
        // change made through it reaches the control only when setSearchPropertiesOf writes it
        // back.
        copy = edit->searchProperties();
        return &copy;
    }
    if (auto *combo = qobject_cast<TQNComboBox *>(control)) {
        onlyLists = true;
        copy = combo->searchProperties();
        return &copy;
    }
    return nullptr;
}

void setSearchPropertiesOf(QWidget *control, const TQNSearchProperties &properties)
{
    if (TQNCustomComboEdit *edit = handledEdit(control))
        edit->setSearchProperties(properties);
    else if (auto *combo = qobject_cast<TQNComboBox *>(control))
        combo->setSearchProperties(properties);
}

// Gives the edit the search button of the kind: its glyph and the
// designer's handler.
void attachButton(TQNCustomComboEdit &edit, TFieldFilterEditorType kind, TQNSearchDesignerEX *designer)
{
    // The click handlers stay with the edit after this call and may outlive the designer, so they
    // hold a QPointer; a click after the designer is gone does nothing.
    QPointer<TQNSearchDesignerEX> target(designer);
    switch (kind) {
    case tfeFormSearchSystem:
        edit.setGlyphKind(gkSearchSystem);
        edit.setOnButtonClick([target](QObject *sender) {
            if (target)
                target->EventoOnClickBtnSearchSystem(sender);
        });
        break;
    case tfeFormSearchData:
        edit.setGlyphKind(gkSearchData);
        edit.setOnButtonClick([target](QObject *sender) {
            if (target)
                target->EventoOnClickBtnSearchData(sender);
        });
        break;
    default:
        edit.setGlyphKind(gkSearchListValuesSelect);
        edit.setOnButtonClick([target](QObject *sender) {
            if (target)
                target->EventoOnClickBtnSearchListValues(sender);
        });
        break;
    }
}

// Applies a configuration to the control: the search button of kinds 1 to
// 3 (and 4 on the data-aware combo edit), the list's values as the items
// of the plain and data-aware combo boxes for kind 4.
void applyKind(QWidget *control, const TQNSearchProperties &p, TQNSearchDesignerEX *designer)
{
    const TFieldFilterEditorType kind = p.FieldTypeEditor;
    if (TQNCustomComboEdit *edit = handledEdit(control)) {
        const bool button = kind == tfeFormSearchSystem || kind == tfeFormSearchData
            || kind == tfeFormSearchListValuesSelect
            || (kind == tfeFormSearchListValuesSimple && qobject_cast<TQNDBComboBoxEdit *>(control));
        if (button)
            attachButton(*edit, kind, designer);
        // These edits stop here whether or not a button was attached, so the item filling below is
        // not for them.
        return;
    }
    if (kind != tfeFormSearchListValuesSimple || qobject_cast<TQNDBLookupComboBox *>(control))
        return;
    if (auto *combo = qobject_cast<TQNComboBox *>(control)) {
        QStringList items;
        designer->GetListSearchListValuesItems(p.SearchID, items);
        combo->clear();
        combo->addItems(items);
    }
}

// Uses the top-level window, not the direct parent, so a control nested in panels is stored under
// its form. In "FCadastro_3" the key part is "FCadastro", which lets numbered copies of a form
// share one configuration.
QString formNameOf(const QWidget *control)
{
    const QObject *owner = control->window();
    return StoreEditsFormName(owner->objectName(), true);
}

} // namespace

TFQNStoreEditsCfgFieldTypeEdit::TFQNStoreEditsCfgFieldTypeEdit(QWidget *parent)
    : QDialog(parent)
    , edFieldTypeEditor(new QComboBox(this))
    , edFieldEditType(new QComboBox(this))
    , edFieldEditListFormat(new QComboBox(this))
    , edSearchSystemFormName(new QComboBox(this))
    , edSearchDataName(new QComboBox(this))
    , edSearchFieldSelect(new QComboBox(this))
    , edSearchListValuesName(new QComboBox(this))
    , edSearchParams(new QLineEdit(this))
{
    setObjectName(QStringLiteral("FQNStoreEditsCfgFieldTypeEdit"));
    setWindowTitle(QStringLiteral("Propriedades da Edição do Campo"));
    auto *layout = new QVBoxLayout(this);
    addCombo(layout, this, QStringLiteral("Tipo de Campo"), edFieldTypeEditor, QStringLiteral("edFieldTypeEditor"),
             false);
    // The position of each text is its enum value: properties() casts the index straight to
    // TFieldFilterEditorType, and the two combos below work the same way. Reordering or inserting
    // an entry would change the meaning of rows already saved.
    edFieldTypeEditor->addItems({ QStringLiteral("Edição Simples"), QStringLiteral("Formulário Consulta Sistema"),
                                  QStringLiteral("Consulta de Dados"), QStringLiteral("Lista Seleção Valores"),
                                  QStringLiteral("Lista Seleção Simples") });
    addCombo(layout, this, QStringLiteral("Tipo de Edição do Campo"), edFieldEditType,
             QStringLiteral("edFieldEditType"), false);
    edFieldEditType->addItems({ QStringLiteral("Edição"), QStringLiteral("Seleção") });
    addCombo(layout, this, QStringLiteral("Tipo de Lista do Campo"), edFieldEditListFormat,
             QStringLiteral("edFieldEditListFormat"), false);
    edFieldEditListFormat->addItems({ QStringLiteral("Lista Numérica"), QStringLiteral("Lista AlfaNumérica") });
    addCombo(layout, this, QStringLiteral("Formulário Consulta Sistema"), edSearchSystemFormName,
             QStringLiteral("edSearchSystemFormName"), true);
    addCombo(layout, this, QStringLiteral("Nome Consulta Dados"), edSearchDataName, QStringLiteral("edSearchDataName"),
             true);
    addCombo(layout, this, QStringLiteral("Nome Campo p/ Seleção da Consulta"), edSearchFieldSelect,
             QStringLiteral("edSearchFieldSelect"), true);
    addCombo(layout, this, QStringLiteral("Nome Lista Valores"), edSearchListValuesName,
             QStringLiteral("edSearchListValuesName"), true);
    layout->addWidget(new QLabel(QStringLiteral("Lista Parâmetros"), this));
    edSearchParams->setObjectName(QStringLiteral("edSearchParams"));
    layout->addWidget(edSearchParams);

    auto *buttons = new QDialogButtonBox(this);
    QPushButton *ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("btnOK"));
    ok->setDefault(true);
    QPushButton *cancel = buttons->addButton(QStringLiteral("Cancela"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("btnCancela"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    // Connected after the items are added, because filling an empty combo moves its index to 0 and
    // would run the rule on a half-built dialog.
    connect(edFieldTypeEditor, &QComboBox::currentIndexChanged, this, [this] { edFieldTypeEditorChange(); });
    // An editable combo is the focus proxy of its own line edit, so FocusIn arrives at the combo
    // even when the user clicks into the text.
    edSearchFieldSelect->installEventFilter(this);
}

void TFQNStoreEditsCfgFieldTypeEdit::setProperties(const TQNSearchProperties &properties)
{
    // Holds the rule back while the controls are half filled; otherwise selecting the kind would
    // run it on the old texts. The explicit call at the end is needed because setCurrentIndex
    // sends no signal when the index stays the same. setOnlyListValues must be called before this
    // method, since that run reads it.
    chAllowChange = false;
    edFieldTypeEditor->setCurrentIndex(int(properties.FieldTypeEditor));
    edFieldEditType->setCurrentIndex(int(properties.FieldEditType));
    edFieldEditListFormat->setCurrentIndex(int(properties.FieldEditListFormat));
    edSearchSystemFormName->setEditText(properties.SearchSystemFormName);
    edSearchDataName->setEditText(properties.SearchDataName);
    edSearchFieldSelect->setEditText(properties.SearchFieldSelect);
    edSearchListValuesName->setEditText(properties.SearchListValuesName);
    edSearchParams->setText(properties.SearchParams);
    chAllowChange = true;
    edFieldTypeEditorChange();
}

// Builds the settings from what is on screen. SearchID keeps its default, so the caller must get
// it from SearchIdOf before storing. qMax turns the -1 of a combo without a selection into 0, the
// first entry.
TQNSearchProperties TFQNStoreEditsCfgFieldTypeEdit::properties() const
{
    TQNSearchProperties p;
    p.FieldTypeEditor = TFieldFilterEditorType(qMax(0, edFieldTypeEditor->currentIndex()));
    p.FieldEditType = TFieldFilterEditorEditType(qMax(0, edFieldEditType->currentIndex()));
    p.FieldEditListFormat = TFieldFilterEditorEditListFormat(qMax(0, edFieldEditListFormat->currentIndex()));
    p.SearchSystemFormName = edSearchSystemFormName->currentText();
    p.SearchDataName = edSearchDataName->currentText();
    p.SearchFieldSelect = edSearchFieldSelect->currentText();
    p.SearchListValuesName = edSearchListValuesName->currentText();
    p.SearchParams = edSearchParams->text();
    return p;
}

void TFQNStoreEditsCfgFieldTypeEdit::edFieldTypeEditorChange()
{
    if (!chAllowChange)
        return;
    const TStoreEditsKindRule rule = TStoreEditsKindRule::For(
        TFieldFilterEditorType(qMax(0, edFieldTypeEditor->currentIndex())), m_onlyListValues);
    // The kind differs when a lists-only control was given one of kinds 1 to 3, or when the combo
    // had no selection: picking index 2 on a lists-only control puts it back to 0. The flag stops
    // that change from entering this method again, and the code below goes on with the corrected
    // rule.
    if (rule.kind != edFieldTypeEditor->currentIndex()) {
        chAllowChange = false;
        edFieldTypeEditor->setCurrentIndex(int(rule.kind));
        chAllowChange = true;
    }
    if (rule.clearSystem)
        edSearchSystemFormName->setEditText(QString());
    if (rule.clearData)
        edSearchDataName->setEditText(QString());
    if (rule.clearField)
        edSearchFieldSelect->setEditText(QString());
    if (rule.clearList)
        edSearchListValuesName->setEditText(QString());
    setEnabledLook(edSearchSystemFormName, rule.systemEnabled);
    setEnabledLook(edSearchDataName, rule.dataEnabled);
    setEnabledLook(edSearchFieldSelect, rule.fieldEnabled);
    setEnabledLook(edSearchListValuesName, rule.listEnabled);
    // The rule has no clear flag for the parameters, so their text stays in the disabled field and
    // properties() still returns it.
    setEnabledLook(edSearchParams, rule.paramsEnabled);
}

bool TFQNStoreEditsCfgFieldTypeEdit::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == edSearchFieldSelect && event->type() == QEvent::FocusIn && edSearchFieldSelect->isEnabled()
        && m_onSearchFields) {
        const QString text = edSearchFieldSelect->currentText();
        const QStringList fields = m_onSearchFields();
        if (!fields.isEmpty()) {
            // clear() empties the typed text and addItems puts the first field in its place, so
            // the text saved above is written back last.
            edSearchFieldSelect->clear();
            edSearchFieldSelect->addItems(fields);
            edSearchFieldSelect->setEditText(text);
        }
    }
    return QDialog::eventFilter(watched, event);
}

TQNStoreEditsCfgEX::TQNStoreEditsCfgEX(QObject *owner)
    : TQNStoreEditsCfg(owner)
    , m_execForm([](TFQNStoreEditsCfgFieldTypeEdit &form) { return form.exec(); })
{
}

TQNSearchDesignerEX *TQNStoreEditsCfgEX::searchDesigner() const
{
    return m_searchDesigner;
}

void TQNStoreEditsCfgEX::setSearchDesigner(TQNSearchDesignerEX *designer)
{
    m_searchDesigner = designer;
}

IQNStoreEditsCfgData *TQNStoreEditsCfgEX::StoreEditsData() const
{
    // m_data is a plain interface pointer that cannot tell when its object dies, so m_dataObject
    // watches for it: once the implementer is destroyed, this gives null.
    return m_dataObject ? m_data : nullptr;
}

void TQNStoreEditsCfgEX::setStoreEditsData(IQNStoreEditsCfgData *data, QObject *implementer)
{
    m_data = data;
    // `implementer` must be the object behind `data`; with a null implementer the store counts as
    // absent.
    m_dataObject = data ? implementer : nullptr;
}

int TQNStoreEditsCfgEX::SearchIdOf(TFieldFilterEditorType kind, const QString &text) const
{
    if (kind == tfeSimple)
        return 0;
    if (!m_searchDesigner)
        return -1;
    QStringList lines;
    // System searches are matched by their third part, the others by the second. If
    // "12;Vendas;Vendas por Mês" is the only system line, the text "Vendas por Mês" gives 12 and
    // "Vendas" gives -1. These must stay the same columns that EditPropertiesComponent offers in
    // its combos.
    int index = 1;
    switch (kind) {
    case tfeFormSearchSystem:
        m_searchDesigner->GetListSearchSystem(lines);
        index = 2;
        break;
    case tfeFormSearchData:
        m_searchDesigner->GetListSearchData(lines);
        break;
    default:
        m_searchDesigner->GetListSearchListValues(lines);
        break;
    }
    // The comparison is exact and case-sensitive, and the first match wins when a name occurs
    // twice.
    for (const QString &line : lines)
        if (line.section(QLatin1Char(';'), index, index) == text)
            return line.section(QLatin1Char(';'), 0, 0).toInt();
    return -1;
}

void TQNStoreEditsCfgEX::LoadPropertiesComponent(QWidget *control)
{
    IQNStoreEditsCfgData *data = StoreEditsData();
    if (!m_searchDesigner || !data || !control)
        return;
    TQNSearchProperties current;
    bool onlyLists = false;
    if (!searchPropertiesOf(control, current, onlyLists))
        return;
    TQNSearchProperties stored;
    // Without a stored row nothing below runs, so the control keeps its present properties and
    // button.
    if (!data->GetPropertiesComponent(m_systemName, formNameOf(control), control->objectName(), stored))
        return;
    setSearchPropertiesOf(control, stored);
    applyKind(control, stored, m_searchDesigner);
}

void TQNStoreEditsCfgEX::EditPropertiesComponent(QWidget *control)
{
    if (!m_searchDesigner) {
        MensagemDlg(QStringLiteral("Componente Gerenciador de Consultas (QNSearchDesigner) não foi defindo !"), mtError,
                    mbOK, 0, mbOK);
        return;
    }
    TQNSearchProperties current;
    bool onlyLists = false;
    if (!control || !searchPropertiesOf(control, current, onlyLists))
        return;

    TFQNStoreEditsCfgFieldTypeEdit form(control->window());
    form.setOnlyListValues(onlyLists);
    QStringList lines;
    m_searchDesigner->GetListSearchSystem(lines);
    form.edSearchSystemFormName->addItems(column(lines, 2));
    m_searchDesigner->GetListSearchData(lines);
    form.edSearchDataName->addItems(column(lines, 1));
    m_searchDesigner->GetListSearchListValues(lines);
    form.edSearchListValuesName->addItems(column(lines, 1));
    // Reads the form at the moment of the call, so the fields belong to the search now chosen, not
    // to the one in `current`. Capturing `form` by reference works because the form itself holds
    // the handler. An ID of 0 or -1 gives no fields.
    form.setOnSearchFields([this, &form]() -> QStringList {
        const TQNSearchProperties p = form.properties();
        if (p.FieldTypeEditor != tfeFormSearchSystem && p.FieldTypeEditor != tfeFormSearchData)
            return {};
        const int id = SearchIdOf(p.FieldTypeEditor, StoreEditsSearchText(p.FieldTypeEditor, p));
        QStringList fields;
        if (id > 0 && m_searchDesigner)
            m_searchDesigner->GetListSearchFields(id, fields);
        return fields;
    });
    // Comes after the lists are filled, because adding items to an empty combo would replace its
    // text with the first item.
    form.setProperties(current);

    // The same form is shown again after a refused name, so the user's other entries are still
    // there.
    for (;;) {
        if (m_execForm(form) != QDialog::Accepted)
            return;
        TQNSearchProperties chosen = form.properties();
        const QString text = StoreEditsSearchText(chosen.FieldTypeEditor, chosen);
        // A simple edit gets 0 here and passes the check below; only -1 is refused.
        chosen.SearchID = SearchIdOf(chosen.FieldTypeEditor, text);
        if (chosen.SearchID == -1) {
            // A name that matches no search would store a button that cannot run.
            MensagemDlg(QStringLiteral("Consulta ") + text + QStringLiteral(" não encontrada !"), mtWarning, mbOK, 0,
                        mbOK);
            continue;
        }
        // Storing comes first: without a store, or when saving fails, the control stays unchanged
        // and the dialog does not come back.
        IQNStoreEditsCfgData *data = StoreEditsData();
        if (data
            && data->SavePropertiesComponent(m_systemName, formNameOf(control), control->objectName(),
                                             int(chosen.FieldTypeEditor), int(chosen.FieldEditType),
                                             int(chosen.FieldEditListFormat), chosen.SearchSystemFormName,
                                             chosen.SearchDataName, chosen.SearchListValuesName,
                                             chosen.SearchFieldSelect, chosen.SearchID, chosen.SearchParams)) {
            setSearchPropertiesOf(control, chosen);
            // Reads the saved row back and runs applyKind, so the new button or items are in place
            // at once.
            LoadPropertiesComponent(control);
        }
        return;
    }
}
