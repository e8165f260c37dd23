/*
 * Edits a filter panel's field records in place: two lists move fields in and out, a property tab
 * changes one record at a time, and each change goes straight into
 * dbFilterPanel->model().fieldsFilter(). Row i of lstFieldsFilter stands for record i, so the
 * methods that add, remove or reorder do so in both. ShowSelected copies a record into the
 * controls and notes its index in m_selected; the store methods write the controls back to the
 * record at that index. m_chAllowChange keeps a fill made by code from being taken for user input.
 * LoadFields rebuilds both lists from the model and the data set.
 */
#include "qn/search/filter/QNDBFilterPanelEdit.h"

#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "qn/messagebox/QNMessageDlg.h"
#include "qn/search/filter/QNDBFilterPanel.h"
#include "qn/search/filter/QNDBFilterPanelFieldTypeEdit.h"
#include "qn/search/sql/QNSQLEditor.h"
#include "qn/search/sql/QNSynSQLSyn.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The object name lets findChild locate the control. An empty hint leaves the button without a
// tooltip.
QToolButton *toolButton(QWidget *parent, const char *name, const QString &text, const QString &hint = {})
{
    auto *b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(text);
    b->setToolTip(hint);
    return b;
}

QPushButton *pushButton(QWidget *parent, const char *name, const QString &text)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

QLineEdit *lineEdit(QWidget *parent, const char *name)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    return e;
}

// Filling an empty box makes Qt select its first item, so the fixed lists start at index 0. An
// editable box also accepts text that is not among its items.
QComboBox *combo(QWidget *parent, const char *name, const QStringList &items, bool editable)
{
    auto *c = new QComboBox(parent);
    c->setObjectName(QString::fromLatin1(name));
    c->setEditable(editable);
    c->addItems(items);
    return c;
}

QCheckBox *checkBox(QWidget *parent, const char *name, const QString &text)
{
    auto *c = new QCheckBox(text, parent);
    c->setObjectName(QString::fromLatin1(name));
    return c;
}

} // namespace

// The results are positions in edDataType, so the order of its four items has to match 0 to 3. A
// type outside the groups gives -1, which setCurrentIndex shows as no selection.
int TFQNDBFilterPanelEdit::DataTypeIndex(TFieldType type)
{
    switch (type) {
    case ftSmallint:
    case ftInteger:
    case ftAutoInc:
    case ftLargeint:
    case ftShortint:
        return 0;
    case ftFloat:
    case ftCurrency:
    case ftExtended:
    case ftSingle:
        return 1;
    case ftString:
    case ftMemo:
    case ftWideString:
    case ftOraClob:
    case ftWideMemo:
        return 2;
    case ftDate:
    case ftDateTime:
    case ftTimeStamp:
    case ftOraTimeStamp:
        return 3;
    default:
        return -1;
    }
}

// Returns one representative per group, so a round trip can change the type: ftLargeint gives
// index 0, and index 0 gives ftInteger. An index outside 0 to 3 gives ftUnknown instead of reading
// past the table.
TFieldType TFQNDBFilterPanelEdit::DataTypeOfIndex(int index)
{
    static const TFieldType types[] = { ftInteger, ftFloat, ftString, ftDate };
    return index >= 0 && index < 4 ? types[index] : ftUnknown;
}

// The item order of the three editor combos matters, because ShowSelected and storeLists convert
// between their indexes and enum values by a plain cast. While the body runs, m_chAllowChange is
// still false and m_selected is -1, so the signals raised by filling the boxes store nothing.
// Storing starts once ShowSelected has shown a record.
TFQNDBFilterPanelEdit::TFQNDBFilterPanelEdit(TQNDBFilterPanel *panel, QWidget *parent)
    : QDialog(parent)
    , dbFilterPanel(panel)
    , pgFields(new QTabWidget(this))
    , lstFieldsDataset(new QListWidget(this))
    , lstFieldsFilter(new QListWidget(this))
    , bAlterarRotulos(pushButton(this, "bAlterarRotulos", QStringLiteral("Alterar >>")))
    , bEditarRotulos(pushButton(this, "bEditarRotulos", QStringLiteral("Editar Rótulos")))
    , bCampoVirtual(pushButton(this, "bCampoVirtual", QStringLiteral("Adicionar Campo virtual")))
    , IncludeBtn(toolButton(this, "IncludeBtn", QStringLiteral(">")))
    , IncAllBtn(toolButton(this, "IncAllBtn", QStringLiteral(">>")))
    , ExcludeBtn(toolButton(this, "ExcludeBtn", QStringLiteral("<")))
    , ExAllBtn(toolButton(this, "ExAllBtn", QStringLiteral("<<")))
    , bAcima(toolButton(this, "bAcima", QStringLiteral("▲")))
    , bAbaixo(toolButton(this, "bAbaixo", QStringLiteral("▼")))
    , bFechar(pushButton(this, "bFechar", QStringLiteral("Fechar")))
    , edFieldName(lineEdit(this, "edFieldName"))
    , edDisplayLabel(lineEdit(this, "edDisplayLabel"))
    , edFieldNameSQL(lineEdit(this, "edFieldNameSQL"))
    , edDataType(combo(this, "edDataType",
                       { QStringLiteral("Num.Inteiros"), QStringLiteral("Valores"), QStringLiteral("Texto"),
                         QStringLiteral("Data") },
                       false))
    , edEditMask(lineEdit(this, "edEditMask"))
    , edFieldTypeEditor(combo(this, "edFieldTypeEditor",
                              { QStringLiteral("Edição Simples"), QStringLiteral("Formulário Consulta Sistema"),
                                QStringLiteral("Consulta de Dados"), QStringLiteral("Lista Seleção Valores"),
                                QStringLiteral("Lista Seleção Simples") },
                              false))
    , edFieldEditType(combo(this, "edFieldEditType", { QStringLiteral("Edição"), QStringLiteral("Seleção") }, false))
    , edFieldEditListFormat(combo(this, "edFieldEditListFormat",
                                  { QStringLiteral("Lista Numérica"), QStringLiteral("Lista AlfaNumérica") }, false))
    , edSearchSystemFormName(combo(this, "edSearchSystemFormName", {}, true))
    , edSearchDataName(combo(this, "edSearchDataName", {}, true))
    , edSearchFieldSelect(combo(this, "edSearchFieldSelect", {}, true))
    , edSearchListValuesName(combo(this, "edSearchListValuesName", {}, true))
    , chViewInFilter(checkBox(this, "chViewInFilter", QStringLiteral("Filtro")))
    , chViewInSort(checkBox(this, "chViewInSort", QStringLiteral("Ordenação")))
    , chFieldVirtual(checkBox(this, "chFieldVirtual", QStringLiteral("Campo virtual (subselect)")))
    , edSubSelect(new TQNSQLEditor(this))
    , bPriorField(toolButton(this, "bPriorField", QStringLiteral("◀"), QStringLiteral("Prior Field")))
    , bNextField(toolButton(this, "bNextField", QStringLiteral("▶"), QStringLiteral("Next Field")))
    , bOKField(pushButton(this, "bOKField", QStringLiteral("Ok")))
{
    setObjectName(QStringLiteral("FQNDBFilterPanelEdit"));
    setWindowTitle(QStringLiteral("Propriedades do Filtro"));
    lstFieldsDataset->setObjectName(QStringLiteral("lstFieldsDataset"));
    lstFieldsFilter->setObjectName(QStringLiteral("lstFieldsFilter"));
    edSubSelect->setObjectName(QStringLiteral("edSubSelect"));
    // Several rows can be included or excluded in one go, while the reordering buttons and the
    // property tab work on the current row alone.
    lstFieldsDataset->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lstFieldsFilter->setSelectionMode(QAbstractItemView::ExtendedSelection);

    // Left: the data set's fields.
    auto *left = new QVBoxLayout;
    left->addWidget(lstFieldsDataset);
    left->addWidget(bAlterarRotulos);
    left->addWidget(bEditarRotulos);
    left->addWidget(bCampoVirtual);
    // "Campos": the moves and the records.
    auto *fieldsPage = new QWidget;
    auto *moves = new QVBoxLayout;
    moves->addStretch();
    for (QToolButton *b : { IncludeBtn, IncAllBtn, ExcludeBtn, ExAllBtn })
        moves->addWidget(b);
    moves->addStretch();
    auto *order = new QVBoxLayout;
    order->addStretch();
    order->addWidget(bAcima);
    order->addWidget(bAbaixo);
    order->addStretch();
    auto *fieldsLayout = new QHBoxLayout(fieldsPage);
    fieldsLayout->addLayout(moves);
    fieldsLayout->addWidget(lstFieldsFilter);
    fieldsLayout->addLayout(order);
    // "Propriedades".
    auto *propertiesPage = new QWidget;
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Nome do campo"), edFieldName);
    form->addRow(QStringLiteral("Nome do campo p/ apresentação"), edDisplayLabel);
    form->addRow(QStringLiteral("Nome Campo SQL"), edFieldNameSQL);
    form->addRow(QStringLiteral("Tipo de dado"), edDataType);
    form->addRow(QStringLiteral("Máscara Edição"), edEditMask);
    form->addRow(QStringLiteral("Tipo de Editor do Campo"), edFieldTypeEditor);
    form->addRow(QStringLiteral("Tipo Edição"), edFieldEditType);
    form->addRow(QStringLiteral("Formato Lista Edição ( 1,2,3  or '1','2','3')"), edFieldEditListFormat);
    form->addRow(QStringLiteral("Formulário Consulta Sistema"), edSearchSystemFormName);
    form->addRow(QStringLiteral("Nome Consulta de Dados"), edSearchDataName);
    form->addRow(QStringLiteral("Nome Campo para Seleção da Consulta"), edSearchFieldSelect);
    form->addRow(QStringLiteral("Nome da Lista de Valores"), edSearchListValuesName);
    auto *checks = new QHBoxLayout;
    checks->addWidget(chViewInFilter);
    checks->addWidget(chViewInSort);
    checks->addWidget(chFieldVirtual);
    auto *navigation = new QHBoxLayout;
    navigation->addWidget(bPriorField);
    navigation->addWidget(bNextField);
    navigation->addStretch();
    navigation->addWidget(bOKField);
    auto *propertiesLayout = new QVBoxLayout(propertiesPage);
    propertiesLayout->addLayout(form);
    propertiesLayout->addLayout(checks);
    propertiesLayout->addWidget(edSubSelect, 1);
    propertiesLayout->addLayout(navigation);
    // The pages were created without a parent, and addTab makes the tab widget their owner. The
    // controls were created as children of the dialog and moved to their page when its layout took
    // them.
    pgFields->addTab(fieldsPage, QStringLiteral("Campos"));
    pgFields->addTab(propertiesPage, QStringLiteral("Propriedades"));
    auto *outer = new QTabWidget(this);
    auto *outerPage = new QWidget;
    auto *outerLayout = new QHBoxLayout(outerPage);
    outerLayout->addLayout(left);
    outerLayout->addWidget(pgFields, 1);
    outer->addTab(outerPage, QStringLiteral("Campos Filtro"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(outer);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(bFechar);
    layout->addLayout(bottom);
    resize(760, 560);

    connect(IncludeBtn, &QToolButton::clicked, this, &TFQNDBFilterPanelEdit::IncludeClick);
    connect(IncAllBtn, &QToolButton::clicked, this, &TFQNDBFilterPanelEdit::IncludeAllClick);
    connect(ExcludeBtn, &QToolButton::clicked, this, &TFQNDBFilterPanelEdit::ExcludeClick);
    connect(ExAllBtn, &QToolButton::clicked, this, &TFQNDBFilterPanelEdit::ExcludeAllClick);
    connect(bAcima, &QToolButton::clicked, this, &TFQNDBFilterPanelEdit::MoveUpClick);
    connect(bAbaixo, &QToolButton::clicked, this, &TFQNDBFilterPanelEdit::MoveDownClick);
    connect(bCampoVirtual, &QPushButton::clicked, this, &TFQNDBFilterPanelEdit::AddVirtualFieldClick);
    connect(bAlterarRotulos, &QPushButton::clicked, this, &TFQNDBFilterPanelEdit::SyncLabelsClick);
    connect(bPriorField, &QToolButton::clicked, this, &TFQNDBFilterPanelEdit::PriorFieldClick);
    connect(bNextField, &QToolButton::clicked, this, &TFQNDBFilterPanelEdit::NextFieldClick);
    // Closing neither commits nor rolls back anything: the records were already changed as the
    // user worked, so leaving with Esc keeps the changes as well.
    connect(bFechar, &QPushButton::clicked, this, &QDialog::accept);
    // Only returns to the list; the values of the property tab were stored while they were being
    // edited.
    connect(bOKField, &QPushButton::clicked, this, [this] {
        pgFields->setCurrentIndex(0);
        lstFieldsFilter->setFocus();
    });
    connect(lstFieldsFilter, &QListWidget::itemClicked, this, &TFQNDBFilterPanelEdit::ShowSelected);
    // ShowSelected has to run before the tab changes, because the currentChanged handler sends the
    // user back while m_selected is negative.
    connect(lstFieldsFilter, &QListWidget::itemDoubleClicked, this, [this] {
        ShowSelected();
        pgFields->setCurrentIndex(1);
        edDisplayLabel->setFocus();
    });
    // The property tab has nothing to edit until a record is shown. Switching back raises
    // currentChanged again with index 0, which fails the test, so the handler does not loop.
    connect(pgFields, &QTabWidget::currentChanged, this, [this](int index) {
        if (index == 1 && m_selected < 0) {
            pgFields->setCurrentIndex(0);
            lstFieldsFilter->setFocus();
        }
    });
    // textEdited is raised by typing and not by setText, so filling these boxes from a record does
    // not reach storeTexts.
    for (QLineEdit *e : { edFieldName, edDisplayLabel, edFieldNameSQL, edEditMask })
        connect(e, &QLineEdit::textEdited, this, &TFQNDBFilterPanelEdit::storeTexts);
    // Unlike textEdited, editTextChanged also follows changes made by code, and so does
    // textChanged of the SQL editor below. For these controls the m_chAllowChange test in
    // storeTexts is what stops a fill from being stored.
    for (QComboBox *c : { edSearchSystemFormName, edSearchDataName, edSearchFieldSelect, edSearchListValuesName })
        connect(c, &QComboBox::editTextChanged, this, &TFQNDBFilterPanelEdit::storeTexts);
    connect(edSubSelect, &QPlainTextEdit::textChanged, this, &TFQNDBFilterPanelEdit::storeTexts);
    // activated is raised only when the user picks an item, so setCurrentIndex in ShowSelected
    // does not trigger a store.
    for (QComboBox *c : { edFieldTypeEditor, edFieldEditType, edFieldEditListFormat, edDataType })
        connect(c, &QComboBox::activated, this, &TFQNDBFilterPanelEdit::storeLists);
    // currentIndexChanged follows code as well as the user. While ShowSelected fills the controls
    // the flag suppresses the rule, and ShowSelected applies it once at the end, when the search
    // boxes hold the new record's texts.
    connect(edFieldTypeEditor, &QComboBox::currentIndexChanged, this, [this] {
        if (m_chAllowChange)
            applyKindRule();
    });
    // clicked is not raised by setChecked, so showing a record does not come through here. One
    // click stores all three flags, which is harmless because the other two still show the
    // record's values.
    for (QCheckBox *c : { chViewInFilter, chViewInSort, chFieldVirtual })
        connect(c, &QCheckBox::clicked, this, [this] {
            if (!m_chAllowChange || m_selected < 0)
                return;
            TFieldFilter &r = dbFilterPanel->model().fieldsFilter()[m_selected];
            r.ViewInFilter = chViewInFilter->isChecked();
            r.ViewInSort = chViewInSort->isChecked();
            r.FieldVirtual = chFieldVirtual->isChecked();
        });

    // Only the names to choose from are loaded here. The boxes stay editable, so a record may hold
    // a name that is not in the model's lists.
    const TQNFilterModel &model = dbFilterPanel->model();
    for (const TFormSearchSystem &s : model.formsSearchSystem())
        edSearchSystemFormName->addItem(s.SearchSystemTitle);
    for (const TFormSearchData &s : model.formsSearchData())
        edSearchDataName->addItem(s.SearchDataName);
    for (const TFormSearchListValues &s : model.formsSearchListValues())
        edSearchListValuesName->addItem(s.SearchListValuesName);
    // Adding items to an empty box puts its first name into the edit field. Applying the rule now
    // brings the search boxes in line with the initial kind before a record is shown; with
    // m_selected at -1 it writes to no record.
    applyKindRule();
    LoadFields();
}

// Builds the starting record for a field that is being included. The SQL name starts equal to the
// field name. Without a data set, or when it lacks the field, label, mask and data type keep the
// defaults of TFieldFilter.
TFieldFilter TFQNDBFilterPanelEdit::recordOf(const QString &fieldName) const
{
    TFieldFilter r;
    r.FieldName = fieldName;
    r.FieldNameSQL = fieldName;
    if (const DataSet *ds = dbFilterPanel->dataSet())
        if (const Field *f = ds->findField(fieldName)) {
            r.DisplayLabel = f->displayLabel();
            r.EditMask = f->editMask();
            r.Datatype = FieldTypeOf(f->dataType());
        }
    return r;
}

// Puts each record in the right list and, in the left one, the data set's fields whose names no
// record uses. With fields A, B, C and a record for B, the left list gets A and C. A record whose
// name is not in the data set, such as a virtual one, still appears at the right.
void TFQNDBFilterPanelEdit::LoadFields()
{
    lstFieldsFilter->clear();
    lstFieldsDataset->clear();
    QStringList offered;
    for (const TFieldFilter &r : std::as_const(dbFilterPanel->model().fieldsFilter())) {
        lstFieldsFilter->addItem(r.FieldName);
        offered << r.FieldName;
    }
    if (const DataSet *ds = dbFilterPanel->dataSet())
        for (const Field *f : ds->fields())
            if (!offered.contains(f->fieldName()))
                lstFieldsDataset->addItem(f->fieldName());
    // The rows have been rebuilt, so an index noted earlier may stand for another record. Clearing
    // it also closes the property tab to the user until a record is shown again.
    m_selected = -1;
    updateButtons();
}

// Looks at the number of rows, not at the selection, so a move button can be enabled with nothing
// selected; the handlers cope with an empty selection. Call it after rows are added or removed.
void TFQNDBFilterPanelEdit::updateButtons()
{
    IncludeBtn->setEnabled(lstFieldsDataset->count() > 0);
    IncAllBtn->setEnabled(lstFieldsDataset->count() > 0);
    ExcludeBtn->setEnabled(lstFieldsFilter->count() > 0);
    ExAllBtn->setEnabled(lstFieldsFilter->count() > 0);
}

// Moves the selected fields to the end of the records, last row first. With A, B, C, D at the left
// and B and D selected, D is appended before B, A and C remain, and the cursor goes to row 1,
// which is C.
void TFQNDBFilterPanelEdit::IncludeClick()
{
    QList<int> rows;
    for (const QListWidgetItem *item : lstFieldsDataset->selectedItems())
        rows << lstFieldsDataset->row(item);
    // selectedItems promises no row order. Sorting allows the loop to take the highest row first,
    // so the row numbers still waiting are not shifted by a removal.
    std::sort(rows.begin(), rows.end());
    const int first = rows.isEmpty() ? 0 : rows.first();
    // From the bottom of the list upwards.
    for (auto it = rows.crbegin(); it != rows.crend(); ++it) {
        // takeItem hands the item over to the caller, hence the delete once its text has been
        // used.
        QListWidgetItem *item = lstFieldsDataset->takeItem(*it);
        dbFilterPanel->model().fieldsFilter().append(recordOf(item->text()));
        lstFieldsFilter->addItem(item->text());
        delete item;
    }
    if (lstFieldsDataset->count() > 0) {
        lstFieldsDataset->clearSelection();
        // The cursor stays where the first moved row was, or goes to the new last row if the list
        // became shorter than that.
        const int at = std::min(first, lstFieldsDataset->count() - 1);
        lstFieldsDataset->setCurrentRow(at);
        lstFieldsDataset->setFocus();
    }
    m_selected = -1;
    updateButtons();
}

// Takes row 0 until the list is empty, so the fields are appended in the order shown, unlike
// IncludeClick, which appends from the bottom. Records are only added at the end, so the index in
// m_selected still points to the same record.
void TFQNDBFilterPanelEdit::IncludeAllClick()
{
    while (lstFieldsDataset->count() > 0) {
        QListWidgetItem *item = lstFieldsDataset->takeItem(0);
        dbFilterPanel->model().fieldsFilter().append(recordOf(item->text()));
        lstFieldsFilter->addItem(item->text());
        delete item;
    }
    lstFieldsFilter->setFocus();
    if (lstFieldsFilter->count() > 0)
        lstFieldsFilter->setCurrentRow(0);
    updateButtons();
}

// Removes the selected records together with their settings; including a field again starts from a
// fresh recordOf. Fields that come back are added at the end of the left list, and LoadFields puts
// them in data set order again.
void TFQNDBFilterPanelEdit::ExcludeClick()
{
    lstFieldsFilter->setFocus();
    QList<int> rows;
    for (const QListWidgetItem *item : lstFieldsFilter->selectedItems())
        rows << lstFieldsFilter->row(item);
    std::sort(rows.begin(), rows.end());
    const int first = rows.isEmpty() ? 0 : rows.first();
    TFieldsFilter &fields = dbFilterPanel->model().fieldsFilter();
    const DataSet *ds = dbFilterPanel->dataSet();
    for (auto it = rows.crbegin(); it != rows.crend(); ++it) {
        // A copy, because the name is needed before the record is removed and the list shifts.
        const TFieldFilter record = fields.at(*it);
        // Only a field the data set knows can be offered again, so a virtual field without such a
        // counterpart disappears with its record.
        if (ds && ds->findField(record.FieldName))
            lstFieldsDataset->addItem(record.FieldName);
        // Record and row are removed at the same index in the same pass. Going from high to low
        // keeps both in step: for rows 0 and 2, index 2 goes first and index 0 is unaffected.
        fields.removeAt(*it);
        delete lstFieldsFilter->takeItem(*it);
    }
    if (lstFieldsFilter->count() > 0) {
        lstFieldsFilter->clearSelection();
        lstFieldsFilter->setCurrentRow(std::min(first, lstFieldsFilter->count() - 1));
    }
    m_selected = -1;
    updateButtons();
}

void TFQNDBFilterPanelEdit::ExcludeAllClick()
{
    const DataSet *ds = dbFilterPanel->dataSet();
    // The names have to be collected before the records are cleared below. Without a data set
    // nothing returns to the left list.
    for (const TFieldFilter &r : std::as_const(dbFilterPanel->model().fieldsFilter()))
        if (ds && ds->findField(r.FieldName))
            lstFieldsDataset->addItem(r.FieldName);
    dbFilterPanel->model().fieldsFilter().clear();
    lstFieldsFilter->clear();
    lstFieldsDataset->setFocus();
    if (lstFieldsDataset->count() > 0)
        lstFieldsDataset->setCurrentRow(0);
    m_selected = -1;
    updateButtons();
}

// Moves the current row, whatever else is selected. Row -1 (no current row) and row 0 leave
// everything as it is.
void TFQNDBFilterPanelEdit::MoveUpClick()
{
    const int row = lstFieldsFilter->currentRow();
    if (row <= 0)
        return;
    dbFilterPanel->model().fieldsFilter().move(row, row - 1);
    // The argument is evaluated first, so the item is already out of the list when it is inserted.
    // Making it current again lets repeated clicks carry the same field further up.
    lstFieldsFilter->insertItem(row - 1, lstFieldsFilter->takeItem(row));
    lstFieldsFilter->setCurrentRow(row - 1);
}

void TFQNDBFilterPanelEdit::MoveDownClick()
{
    const int row = lstFieldsFilter->currentRow();
    if (row < 0 || row >= lstFieldsFilter->count() - 1)
        return;
    dbFilterPanel->model().fieldsFilter().move(row, row + 1);
    // Taking the item out shifts the following ones up by one, so row + 1 lands behind the old
    // neighbour: from A, B, C with row 0, taking A leaves B, C, and inserting at 1 gives B, A, C.
    lstFieldsFilter->insertItem(row + 1, lstFieldsFilter->takeItem(row));
    lstFieldsFilter->setCurrentRow(row + 1);
}

// Appends a record with placeholder texts for the user to replace and opens it at once. The record
// has to be appended before ShowSelected runs, which refuses a row beyond the end of the records.
void TFQNDBFilterPanelEdit::AddVirtualFieldClick()
{
    TFieldFilter r;
    r.FieldName = QStringLiteral("Informe aqui o nome do campo virtual");
    r.DisplayLabel = QStringLiteral("Informe o label");
    r.ViewInSort = false;
    r.ViewInFilter = true;
    r.FieldNameSQL = QStringLiteral("Nome do campo no SubSelect");
    r.FieldVirtual = true;
    dbFilterPanel->model().fieldsFilter().append(r);
    // This text is only provisional: storeTexts replaces it with the field name at the first edit
    // of the record, and LoadFields shows the field name too.
    lstFieldsFilter->addItem(QStringLiteral("VIRTUAL"));
    lstFieldsFilter->clearSelection();
    lstFieldsFilter->setCurrentRow(lstFieldsFilter->count() - 1);
    // Sets m_selected, without which the tab change that follows would be reversed.
    ShowSelected();
    pgFields->setCurrentIndex(1);
    edDisplayLabel->setFocus();
    updateButtons();
}

// Overwrites the labels with those of the data set, including labels typed by hand, hence the
// question first. Records whose field is not found, and all of them when there is no data set,
// keep their label.
void TFQNDBFilterPanelEdit::SyncLabelsClick()
{
    using namespace QNMessageDlg;
    if (lstFieldsFilter->count() == 0)
        return;
    if (MensagemDlg(QStringLiteral("Sincronizar os Rótulos já adicionados com os Campos da  Consulta ?"),
                    mtConfirmation, TMsgDlgButtons(mbYes) | mbNo, 0, mbNo)
        != mrYes)
        return;
    const DataSet *ds = dbFilterPanel->dataSet();
    for (TFieldFilter &r : dbFilterPanel->model().fieldsFilter())
        if (const Field *f = ds ? ds->findField(r.FieldName) : nullptr)
            r.DisplayLabel = f->displayLabel();
    // The label box has to be refreshed, because storeTexts writes all text boxes at once and an
    // edit elsewhere would put the old label back.
    if (m_selected >= 0)
        ShowSelected();
}

// Steps through the records without leaving the property tab. At the first row, or without a
// current row, the record shown stays.
void TFQNDBFilterPanelEdit::PriorFieldClick()
{
    const int row = lstFieldsFilter->currentRow();
    if (row >= 1) {
        lstFieldsFilter->clearSelection();
        lstFieldsFilter->setCurrentRow(row - 1);
        ShowSelected();
    }
}

void TFQNDBFilterPanelEdit::NextFieldClick()
{
    const int row = lstFieldsFilter->currentRow();
    if (row >= 0 && row < lstFieldsFilter->count() - 1) {
        lstFieldsFilter->clearSelection();
        lstFieldsFilter->setCurrentRow(row + 1);
        ShowSelected();
    }
}

// Fills the controls from the current row's record and makes it the one being edited. Without a
// current row it returns early and leaves both the controls and m_selected as they were.
void TFQNDBFilterPanelEdit::ShowSelected()
{
    const int row = lstFieldsFilter->currentRow();
    if (row < 0 || row >= dbFilterPanel->model().fieldsFilter().size())
        return;
    // m_selected already points to the new record while the controls still hold the previous one's
    // values. A signal stored halfway through the fill would write those old values into the new
    // record.
    m_chAllowChange = false;
    m_selected = row;
    const TFieldFilter &r = dbFilterPanel->model().fieldsFilter().at(row);
    edFieldName->setText(r.FieldName);
    edDisplayLabel->setText(r.DisplayLabel);
    edFieldNameSQL->setText(r.FieldNameSQL);
    // A type outside the four groups leaves the box without a selection.
    edDataType->setCurrentIndex(DataTypeIndex(r.Datatype));
    edEditMask->setText(r.EditMask);
    edFieldTypeEditor->setCurrentIndex(int(r.FieldTypeEditor));
    edFieldEditType->setCurrentIndex(int(r.FieldEditType));
    edFieldEditListFormat->setCurrentIndex(int(r.FieldEditListFormat));
    edSearchSystemFormName->setEditText(r.SearchSystemFormName);
    edSearchDataName->setEditText(r.SearchDataName);
    edSearchFieldSelect->setEditText(r.SearchFieldSelect);
    edSearchListValuesName->setEditText(r.SearchListValuesName);
    chViewInFilter->setChecked(r.ViewInFilter);
    chViewInSort->setChecked(r.ViewInSort);
    chFieldVirtual->setChecked(r.FieldVirtual);
    edSubSelect->setPlainText(r.SubSelect.join(u'\n'));
    // The name of a data set field is the key for findField and therefore locked; only a virtual
    // field has a name and a subselect to edit. The two view flags are locked for a virtual field
    // instead.
    edFieldName->setEnabled(r.FieldVirtual);
    edSubSelect->setEnabled(r.FieldVirtual);
    chViewInFilter->setEnabled(!r.FieldVirtual);
    chViewInSort->setEnabled(!r.FieldVirtual);
    m_chAllowChange = true;
    // Storing is on again, so texts that the rule empties for this kind are emptied in the record
    // as soon as it is shown, without any edit by the user.
    applyKindRule();
}

// Writes all text controls whichever one changed, so each of them has to show the current record
// whenever storing is allowed. The name in the right-hand list follows the name box.
void TFQNDBFilterPanelEdit::storeTexts()
{
    if (!m_chAllowChange || m_selected < 0)
        return;
    TFieldFilter &r = dbFilterPanel->model().fieldsFilter()[m_selected];
    if (QListWidgetItem *item = lstFieldsFilter->item(m_selected))
        item->setText(edFieldName->text());
    r.FieldName = edFieldName->text();
    r.DisplayLabel = edDisplayLabel->text();
    r.FieldNameSQL = edFieldNameSQL->text();
    const QString sub = edSubSelect->toPlainText();
    // Splitting an empty string would give a list with one empty line, so an empty editor is
    // stored as an empty list.
    r.SubSelect = sub.isEmpty() ? QStringList() : sub.split(u'\n');
    r.EditMask = edEditMask->text();
    r.SearchSystemFormName = edSearchSystemFormName->currentText();
    r.SearchDataName = edSearchDataName->currentText();
    r.SearchListValuesName = edSearchListValuesName->currentText();
    r.SearchFieldSelect = edSearchFieldSelect->currentText();
}

// Writes all four lists whichever one was used. An index of -1 leaves the stored value alone, so a
// data type that the box cannot show survives a change of another list.
void TFQNDBFilterPanelEdit::storeLists()
{
    if (!m_chAllowChange || m_selected < 0)
        return;
    TFieldFilter &r = dbFilterPanel->model().fieldsFilter()[m_selected];
    if (edFieldTypeEditor->currentIndex() >= 0)
        r.FieldTypeEditor = TFieldFilterEditorType(edFieldTypeEditor->currentIndex());
    if (edFieldEditType->currentIndex() >= 0)
        r.FieldEditType = TFieldFilterEditorEditType(edFieldEditType->currentIndex());
    if (edFieldEditListFormat->currentIndex() >= 0)
        r.FieldEditListFormat = TFieldFilterEditorEditListFormat(edFieldEditListFormat->currentIndex());
    if (edDataType->currentIndex() >= 0)
        r.Datatype = DataTypeOfIndex(edDataType->currentIndex());
}

// Enables, greys and empties the search boxes for the chosen kind. It reads the combo, not the
// record, because currentIndexChanged can arrive before storeLists has stored the new kind.
void TFQNDBFilterPanelEdit::applyKindRule()
{
    // Emptying a box raises editTextChanged, which would run storeTexts in the middle of the
    // update. The previous value is restored rather than true, so a call during construction does
    // not turn storing on.
    const bool allow = m_chAllowChange;
    m_chAllowChange = false;
    ApplyEditorKindState(EditorKindState(edFieldTypeEditor->currentIndex()), edSearchSystemFormName, edSearchDataName,
                         edSearchFieldSelect, edSearchListValuesName);
    m_chAllowChange = allow;
    // The searches emptied by the rule are emptied in the record too.
    if (!m_chAllowChange || m_selected < 0)
        return;
    TFieldFilter &r = dbFilterPanel->model().fieldsFilter()[m_selected];
    r.SearchSystemFormName = edSearchSystemFormName->currentText();
    r.SearchDataName = edSearchDataName->currentText();
    r.SearchListValuesName = edSearchListValuesName->currentText();
    r.SearchFieldSelect = edSearchFieldSelect->currentText();
}
