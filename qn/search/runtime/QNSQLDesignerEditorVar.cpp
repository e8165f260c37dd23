/*
 * Edits the table of a search's SQL variables, either by hand or by matching it against the
 * parameters found in the SQL. The dialog works directly on the caller's table: the data source
 * reports record changes, showRecord copies the current record into the three editors, and
 * writeField carries user input back to its fields. The m_showing flag separates the two
 * directions, so that filling the editors isn't taken for typing. Buttons act on the table and
 * report failures in a message, and closing goes through endEdit, which posts or cancels the
 * pending edit.
 */
#include "qn/search/runtime/QNSQLDesignerEditorVar.h"

#include "platform/data/DataSetModel.h"
#include "platform/data/DataSource.h"
#include "qn/messagebox/QNMessageDlg.h"
#include "qn/search/runtime/QNSearchDialogTypes.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// Works in two passes, adding missing names and then deleting rows that match none. The first
// compares exactly and the second ignores case: with "Codigo" in the SQL and a row "CODIGO", a row
// "Codigo" is added and the old one stays.
void ScanVariables(DataSet &table, const QString &sql)
{
    if (table.isEditing())
        table.cancel();
    const QStringList names = ParseSQLParamNames(sql);
    // The field reads and writes whichever record is current, so this one reference serves the
    // search, the appended row and the deletion pass.
    Field &name = table.fieldByName(u"VARNAME");
    for (const QString &found : names) {
        // The table is searched afresh for each name, so a name that appears twice in the list
        // finds the row just added and isn't appended again.
        bool exists = false;
        for (table.first(); !table.eof(); table.next()) {
            if (name.asString() == found) {
                exists = true;
                break;
            }
        }
        if (!exists) {
            table.append();
            name.setAsString(found);
            table.fieldByName(u"VARTYPE").setAsString(ParamTypeSearchCaption(ptsString));
            table.post();
        }
    }
    table.first();
    while (!table.eof()) {
        // There is no step forward after a deletion: the loop counts on deleteRecord to bring
        // another row into the deleted one's place, and calling next as well would skip that row
        // unchecked.
        if (!names.contains(name.asString(), Qt::CaseInsensitive))
            table.deleteRecord();
        else
            table.next();
    }
    table.first();
}

// The model's constructor receives dsVariaveis, so that member must stay declared before
// GVariaveisModel. The SQL lines are joined into one text for the later scan; opening the dialog
// doesn't scan by itself.
TFQNSQLDesignerEditorVar::TFQNSQLDesignerEditorVar(DataSet &variaveis, const QStringList &comandoSql, QWidget *parent)
    : QDialog(parent)
    , cdsVariaveis(variaveis)
    , cmdSQL(comandoSql.join(u"\r\n"_s))
    , ComandoSql(comandoSql)
    , dsVariaveis(new DataSource(this))
    , GVariaveisModel(new DataSetModel(dsVariaveis, this))
    , GVariaveis(new QTableView)
    , dbVarNome(new QLineEdit)
    , dbVarTipo(new QComboBox)
    , dbVarValor(new QComboBox)
{
    setObjectName(u"FQNSQLDesignerEditorVar"_s);
    setWindowTitle(u"Editor de Variáveis"_s);
    resize(458, 303);

    GVariaveis->setObjectName(u"GVariaveis"_s);
    dbVarNome->setObjectName(u"dbVarNome"_s);
    dbVarTipo->setObjectName(u"dbVarTipo"_s);
    dbVarValor->setObjectName(u"dbVarValor"_s);
    // VARTYPE stores these captions as text and showRecord finds them by text, so changing one
    // here leaves rows stored with the old caption showing no type.
    dbVarTipo->addItems({ u"Num.Inteiros"_s, u"Valores"_s, u"Texto"_s, u"Data"_s, u"Substituição"_s });
    dbVarValor->setEditable(true);
    dbVarValor->setInsertPolicy(QComboBox::NoInsert);

    GVariaveisModel->setColumns({ { u"VARNAME"_s, u" "_s, 181, true } });
    GVariaveis->setModel(GVariaveisModel);
    GVariaveis->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GVariaveis->setSelectionBehavior(QAbstractItemView::SelectRows);
    GVariaveis->setSelectionMode(QAbstractItemView::SingleSelection);
    GVariaveis->verticalHeader()->hide();
    GVariaveis->horizontalHeader()->setStretchLastSection(true);
    GVariaveis->setMaximumWidth(200);

    auto *MainGroupBox = new QGroupBox(u"Definição das Variáveis"_s);
    MainGroupBox->setObjectName(u"MainGroupBox"_s);
    auto *left = new QVBoxLayout;
    left->addWidget(new QLabel(u"Variáveis"_s));
    left->addWidget(GVariaveis, 1);
    auto *fields = new QFormLayout;
    fields->addRow(u"&Nome"_s, dbVarNome);
    fields->addRow(u"&Tipo"_s, dbVarTipo);
    fields->addRow(u"V&alor"_s, dbVarValor);
    auto *NewBtn = new QPushButton(u"Nova"_s);
    NewBtn->setObjectName(u"NewBtn"_s);
    auto *DeleteBtn = new QPushButton(u"Excluir"_s);
    DeleteBtn->setObjectName(u"DeleteBtn"_s);
    auto *ScanBtn = new QPushButton(u"Procurar"_s);
    ScanBtn->setObjectName(u"ScanBtn"_s);
    auto *rowButtons = new QHBoxLayout;
    for (QPushButton *button : { NewBtn, DeleteBtn, ScanBtn }) {
        // Keeps these buttons from becoming the default when focused, so that Enter doesn't add,
        // delete or scan rows by accident.
        button->setAutoDefault(false);
        rowButtons->addWidget(button);
    }
    auto *right = new QVBoxLayout;
    right->addLayout(fields);
    right->addStretch();
    right->addLayout(rowButtons);
    auto *box = new QHBoxLayout(MainGroupBox);
    box->addLayout(left);
    box->addLayout(right, 1);

    auto *OKBtn = new QPushButton(u"OK"_s);
    OKBtn->setObjectName(u"OKBtn"_s);
    OKBtn->setDefault(true);
    auto *CancelBtn = new QPushButton(u"Cancela"_s);
    CancelBtn->setObjectName(u"CancelBtn"_s);
    CancelBtn->setAutoDefault(false);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(OKBtn);
    bottom->addWidget(CancelBtn);
    // The widgets made without a parent come under this dialog through its layouts, and are
    // destroyed with it.
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(MainGroupBox, 1);
    layout->addLayout(bottom);

    connect(NewBtn, &QPushButton::clicked, this, &TFQNSQLDesignerEditorVar::newRow);
    connect(DeleteBtn, &QPushButton::clicked, this, &TFQNSQLDesignerEditorVar::deleteRow);
    connect(ScanBtn, &QPushButton::clicked, this, &TFQNSQLDesignerEditorVar::scan);
    connect(OKBtn, &QPushButton::clicked, this, &TFQNSQLDesignerEditorVar::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &TFQNSQLDesignerEditorVar::reject);
    connect(dbVarNome, &QLineEdit::textEdited, this, [this](const QString &text) { writeField(u"VARNAME"_s, text); });
    connect(dbVarTipo, &QComboBox::activated, this, [this] { writeField(u"VARTYPE"_s, dbVarTipo->currentText()); });
    // Unlike textEdited and activated above, editTextChanged also fires when code changes the
    // text, hence the test of m_showing before anything is written.
    connect(dbVarValor, &QComboBox::editTextChanged, this, [this](const QString &text) {
        if (m_showing)
            return;
        writeField(u"VARVALUE"_s, text);
        // A system variable is a text.
        if (IsSystemVariable(text)) {
            // Setting the combo from code doesn't emit activated, so the type has to be written to
            // the table explicitly.
            dbVarTipo->setCurrentText(ParamTypeSearchCaption(ptsString));
            writeField(u"VARTYPE"_s, dbVarTipo->currentText());
        }
    });
    // A notification without a field means the record as a whole may have changed. One that names
    // a field is ignored, so it doesn't reset an editor while the user types.
    connect(dsVariaveis, &DataSource::dataChange, this, [this](DataSource *, Field *field) {
        if (!field)
            showRecord();
    });

    dsVariaveis->setDataSet(&cdsVariaveis);
    GVariaveisModel->linkSelectionModel(GVariaveis->selectionModel());
    if (cdsVariaveis.isActive())
        cdsVariaveis.first();
    // Fills the editors even when the table is inactive and no move took place; they are then
    // blank.
    showRecord();
}

void TFQNSQLDesignerEditorVar::setProposedValues(const QStringList &values)
{
    // Clearing the combo also wipes its edit text, and adding items may select the first. The text
    // is therefore saved and put back, with m_showing set so that none of these changes reaches
    // the record.
    m_showing = true;
    const QString text = dbVarValor->currentText();
    dbVarValor->clear();
    dbVarValor->addItems(values);
    dbVarValor->setEditText(text);
    m_showing = false;
}

void TFQNSQLDesignerEditorVar::showRecord()
{
    m_showing = true;
    // Both eof and bof being true means there is no record. The texts are then empty, and findText
    // gives -1, which leaves the type combo without a selection.
    const bool has = cdsVariaveis.isActive() && !(cdsVariaveis.eof() && cdsVariaveis.bof());
    const auto text = [&](QStringView name) { return has ? cdsVariaveis.fieldByName(name).asString() : QString(); };
    dbVarNome->setText(text(u"VARNAME"));
    dbVarTipo->setCurrentIndex(dbVarTipo->findText(text(u"VARTYPE")));
    dbVarValor->setEditText(text(u"VARVALUE"));
    m_showing = false;
}

void TFQNSQLDesignerEditorVar::writeField(const QString &fieldName, const QString &text)
{
    if (m_showing)
        return;
    try {
        // A row just appended is already in an editing state and must stay the new row, so edit is
        // called only outside one. The change isn't posted here; on OK, endEdit does that.
        if (!cdsVariaveis.isEditing())
            cdsVariaveis.edit();
        cdsVariaveis.fieldByName(fieldName).setAsString(text);
    } catch (const Exception &error) {
        QNMessageDlg::MensagemDlg(error, QNMessageDlg::mtInformation, QNMessageDlg::mbOK, 0, QNMessageDlg::mbOK);
    }
}

void TFQNSQLDesignerEditorVar::newRow()
{
    try {
        cdsVariaveis.append();
        showRecord();
        dbVarNome->setFocus();
    } catch (const Exception &error) {
        QNMessageDlg::MensagemDlg(error, QNMessageDlg::mtInformation, QNMessageDlg::mbOK, 0, QNMessageDlg::mbOK);
        GVariaveis->setFocus();
    }
}

void TFQNSQLDesignerEditorVar::deleteRow()
{
    try {
        // The first test lets a new, still unposted row be removed even when the table holds no
        // other.
        if (cdsVariaveis.isEditing() || !cdsVariaveis.isEmpty())
            cdsVariaveis.deleteRecord();
    } catch (const Exception &error) {
        QNMessageDlg::MensagemDlg(error, QNMessageDlg::mtInformation, QNMessageDlg::mbOK, 0, QNMessageDlg::mbOK);
    }
}

void TFQNSQLDesignerEditorVar::scan()
{
    try {
        ScanVariables(cdsVariaveis, cmdSQL);
    } catch (const Exception &error) {
        QNMessageDlg::MensagemDlg(error, QNMessageDlg::mtInformation, QNMessageDlg::mbOK, 0, QNMessageDlg::mbOK);
    }
    // Outside the try block, so the editors match the table's current row even when the scan
    // stopped partway.
    showRecord();
    GVariaveis->setFocus();
}

// Answers whether the dialog may close: true when nothing was pending or the post or cancel
// worked, false after a failure, which is shown while the dialog stays open.
bool TFQNSQLDesignerEditorVar::endEdit(bool post)
{
    try {
        if (cdsVariaveis.isEditing()) {
            if (post)
                cdsVariaveis.post();
            else
                cdsVariaveis.cancel();
        }
        return true;
    } catch (const Exception &error) {
        QNMessageDlg::MensagemDlg(error, QNMessageDlg::mtInformation, QNMessageDlg::mbOK, 0, QNMessageDlg::mbOK);
        GVariaveis->setFocus();
        return false;
    }
}

void TFQNSQLDesignerEditorVar::accept()
{
    if (endEdit(true))
        QDialog::accept();
}

// Cancels just the edit in progress; rows posted, deleted or scanned earlier aren't restored here.
void TFQNSQLDesignerEditorVar::reject()
{
    if (endEdit(false))
        QDialog::reject();
}

// Changes go straight into the given table, which must outlive the call. The SQL lines are used
// when the user presses the scan button.
bool ExecuteVariablesEditor(DataSet &table, const QStringList &sqlLines, const QStringList *proposedValues)
{
    TFQNSQLDesignerEditorVar form(table, sqlLines);
    if (proposedValues)
        form.setProposedValues(*proposedValues);
    return form.exec() == QDialog::Accepted;
}
