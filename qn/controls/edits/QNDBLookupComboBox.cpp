/*
 * Fills a combo with the rows of a lookup table, each item showing a display text and carrying its
 * key, and selects the item whose key the bound field holds. bindField decides where the rows come
 * from: a lookup field supplies its own table and names, any other field uses the table and names
 * set on the combo. Table changes lead to reloadItems and field changes to showField, while a
 * user's choice goes through chosen into the field. m_showing is set while the code itself changes
 * the items or the selection.
 */
#include "qn/controls/edits/QNDBLookupComboBox.h"

#include "platform/Exception.h"
#include "qn/controls/edits/QNComboEdit.h"
#include "qn/controls/edits/QNDBLookupList.h"
#include "qn/controls/edits/QNDataBinding.h"
#include "qn/controls/edits/QNExitCheck.h"
#include "qn/messagebox/QNMessageDlg.h"

#include <QAbstractItemView>
#include <QKeyEvent>
#include <QScopedValueRollback>

namespace {

// addItem stores its second argument under Qt::UserRole, so this role has to stay the same for
// keyAt and findData to find the key.
constexpr int kKeyRole = Qt::UserRole;

} // namespace

void TQNLookupComboTableLink::activeChanged()
{
    m_combo.reloadItems();
}

void TQNLookupComboTableLink::dataSetChanged()
{
    m_combo.reloadItems();
}

void TQNLookupComboTableLink::layoutChanged()
{
    m_combo.reloadItems();
}

TQNDBLookupComboBox::TQNDBLookupComboBox(QWidget *parent)
    : TQNComboBox(parent)
    , TQNRecordDetailsOwner(static_cast<QWidget &>(*this), QStringLiteral("LookupDetails"))
    , m_tableLink(*this)
{
    setFixedHeight(TQNCustomComboEdit::DefaultHeight);
    setFrame(true); // the 3-D look
    attachedLabel().setCaptionField([this] { return field(); }, true);
    m_link.setControl(this);
    m_link.setOnDataChange([this] { showField(); });
    m_link.setOnActiveChange([this] { bindField(); });
    m_link.setFocusHandler([this] {
        if (!QNExitCheck::CanTakeFocus(*this))
            return false;
        setFocus();
        return true;
    });
    // The activated signal comes from the user's choice and not from setCurrentIndex, so showing a
    // field does not write it back.
    connect(this, &QComboBox::activated, this, [this](int index) { chosen(index); });
}

TQNDBLookupComboBox::~TQNDBLookupComboBox()
{
    // With the callbacks gone, detaching the source cannot call showField or bindField on a combo
    // being destroyed.
    m_link.setOnDataChange({});
    m_link.setOnActiveChange({});
    m_link.setDataSource(nullptr);
    m_tableLink.setDataSource(nullptr);
}

void TQNDBLookupComboBox::setDataSource(::DataSource *source)
{
    m_link.setDataSource(source);
    bindField();
}

void TQNDBLookupComboBox::setDataField(const QString &fieldName)
{
    m_link.setFieldName(fieldName);
    bindField();
    TQNDataBinding::CaptionFromField(attachedLabel(), field());
}

// A lookup field brings its own rows and key field; any other field uses
// the combo's lookup table.
void TQNDBLookupComboBox::bindField()
{
    // Without this, the key field of an earlier binding would go on refreshing the combo.
    disconnect(m_keyFieldChange);
    // For a lookup field with master CODE, key ID and result NAME, the items show NAME and carry
    // ID, and the chosen ID goes to CODE. An inactive link counts as no lookup field.
    const auto parts = LookupFieldParts(m_link.isActive() ? field() : nullptr);
    m_lookupMode = parts.has_value();
    m_fieldKeyField = parts ? parts->masterField : nullptr;
    m_fieldLookupKey = parts ? parts->keyField : QString();
    m_fieldLookupResult = parts ? parts->resultField : QString();
    m_fieldLookupSource.setDataSet(parts ? parts->dataSet : nullptr);
    // The bound field's link hears of its own changes only.
    if (m_fieldKeyField)
        m_keyFieldChange = connect(m_fieldKeyField, &Field::change, this, [this] { showField(); });
    m_tableLink.setDataSource(m_lookupMode ? &m_fieldLookupSource : m_lookupSource.data());
    // The key and display names may have changed even where the table's source did not, so the
    // items are rebuilt explicitly.
    reloadItems();
}

Field *TQNDBLookupComboBox::masterField() const
{
    return m_lookupMode ? m_fieldKeyField.data() : field();
}

QString TQNDBLookupComboBox::lookupValue() const
{
    const Field *master = m_link.isActive() ? masterField() : nullptr;
    if (master)
        return master->asString();
    // A bound field without a readable master gives an empty value; only a combo with no field at
    // all answers with the key of its selected item.
    return field() ? QString() : currentKey();
}

void TQNDBLookupComboBox::setLookupSource(::DataSource *source)
{
    m_lookupSource = source;
    // A lookup field's own rows take precedence; the source is just remembered until bindField
    // finds an ordinary field.
    if (m_lookupMode)
        return;
    m_tableLink.setDataSource(source);
    reloadItems();
}

void TQNDBLookupComboBox::setLookupField(const QString &name)
{
    m_lookupField = name;
    reloadItems();
}

void TQNDBLookupComboBox::setLookupDisplay(const QString &names)
{
    m_lookupDisplay = names;
    reloadItems();
}

QString TQNDBLookupComboBox::keyAt(int index) const
{
    return index < 0 ? QString() : itemData(index, kKeyRole).toString();
}

// One item per row of the lookup table, read without moving its cursor.
void TQNDBLookupComboBox::reloadItems()
{
    const QScopedValueRollback showing(m_showing, true);
    clear();
    DataSet *table = m_tableLink.isActive() ? m_tableLink.dataSet() : nullptr;
    const QString keyName = m_lookupMode ? m_fieldLookupKey : m_lookupField;
    if (table && !keyName.isEmpty()) {
        const Field &key = table->fieldByName(keyName);
        const QStringList shown = m_lookupMode ? QStringList{ m_fieldLookupResult } : SplitFieldNames(m_lookupDisplay);
        // Of several display names only the first is shown, and with none the key itself is the
        // text.
        const Field &display = shown.isEmpty() ? key : table->fieldByName(shown.first());
        const int rows = table->recordCount();
        for (int row = 0; row < rows; ++row) {
            // The scope makes key and display read this row for one pass of the loop, so both
            // references can be fetched once beforehand.
            DataSet::RowScope scope(*table, row);
            addItem(display.displayText(), key.asString());
        }
    }
    // Qt makes the first item added to an empty combo current, so the selection has to be set
    // again from the field.
    showField();
}

void TQNDBLookupComboBox::showField()
{
    const QScopedValueRollback showing(m_showing, true);
    const Field *bound = m_link.isActive() ? masterField() : nullptr;
    // Keys are compared as text, so a field holding 7 selects the first item whose key is "7". A
    // null field or a key missing from the table gives -1, which is no selection.
    setCurrentIndex(bound && !bound->isNull() ? findData(bound->asString(), kKeyRole) : -1);
    update();
}

// The key chosen goes into the field; a record that will not edit shows
// its value again.
void TQNDBLookupComboBox::chosen(int index)
{
    // Without a field the selection simply stays, and lookupValue reads it from there.
    if (m_showing || !field())
        return;
    try {
        if (WriteLookupKey(m_link, masterField(), keyAt(index)))
            return;
    } catch (const Exception &error) {
        // The stored value is put back before the message opens, so the refused choice is not on
        // display behind it.
        showField();
        QNMessageDlg::MensagemDlg(error.message(), QNMessageDlg::mtError, QNMessageDlg::mbOK, 0, QNMessageDlg::mbOK);
        return;
    }
    showField();
}

void TQNDBLookupComboBox::RefreshRecordDetails()
{
    TQNSearchRecordDetails &details = *searchRecordDetails();
    if (!details.enabled())
        return;
    // The components are made once; RecordComponentsMade takes their data source as the lookup
    // source.
    if (!recordDetails()->datasetRecord())
        details.CreateComps(true);
    if (m_link.isActive())
        details.RefreshSQL();
}

void TQNDBLookupComboBox::RecordComponentsMade()
{
    if (recordDetails()->datasetRecord())
        setLookupSource(recordDetails()->dataSourceRecord());
}

// Record details still closed run before the list opens.
void TQNDBLookupComboBox::showPopup()
{
    m_droppedDown = true;
    const DataSet *record = recordDetails()->datasetRecord();
    // No record dataset means there are no details to run. A failure is reported, and the list
    // still opens with the items it has.
    if (record && !record->isActive()) {
        try {
            RefreshRecordDetails();
        } catch (const Exception &error) {
            QNMessageDlg::MensagemDlg(error.message(), QNMessageDlg::mtError, QNMessageDlg::mbOK, 0,
                                      QNMessageDlg::mbOK);
        }
    }
    TQNComboBox::showPopup();
}

void TQNDBLookupComboBox::hidePopup()
{
    m_droppedDown = false;
    TQNComboBox::hidePopup();
}

void TQNDBLookupComboBox::keyPressEvent(QKeyEvent *event)
{
    const bool configurationKey
        = storeEditsCfg() && QNShortCut::ShortCutOf(event->key(), event->modifiers()) == QNShortCut::CtrlF12;
    // While the list is closed, a key pressed with Ctrl opens it and goes no further, except
    // Ctrl+F12 when storeEditsCfg is on, which the base class receives.
    if (!configurationKey && !view()->isVisible() && (event->modifiers() & Qt::ControlModifier)) {
        showPopup();
        event->accept();
        return;
    }
    TQNComboBox::keyPressEvent(event);
}
