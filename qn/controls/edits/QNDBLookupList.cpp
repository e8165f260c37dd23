/*
 * Finds records by key in a dataset and keeps a list of lookup rows, a bound field and the chosen
 * key in step. From the bound side, the link handlers run bindField or dataLinkRecordChanged,
 * storeValue takes the field's key, and KeyValueUpdated moves the list dataset to that row. From
 * the user's side, keys, mouse and typed text first move the list dataset, then SelectKeyValue
 * writes the current row's key through WriteLookupKey. Both directions share m_value,
 * m_displayValue and the list dataset's own position. ListFieldsChanged caches Field pointers, so
 * it must run after each change of list source, key field name or mode.
 */
#include "qn/controls/edits/QNDBLookupList.h"

#include "platform/core/Clock.h"
#include "qn/messagebox/QNMessageDlg.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScopeGuard>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionViewItem>

#include <algorithm>

// --- TLocateObject

TLocateObject::TLocateObject(DataSet *dataSet)
{
    setDataSet(dataSet);
}

// DataSetChanging runs while m_dataSet still holds the old dataset, so whatever depends on it can
// be released before the pointer is replaced.
void TLocateObject::setDataSet(DataSet *dataSet)
{
    DataSetChanging();
    m_dataSet = dataSet;
}

// A partial match cuts the field's text to the length of the value: with "sil" sought, "Silva"
// becomes "Sil", which is equal when case is ignored. An exact match compares the whole text.
bool TLocateObject::MatchesCurrent() const
{
    QString text = m_keyField->asString();
    if (!m_exact)
        text.truncate(m_value.size());
    return text.compare(m_value, m_caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive) == 0;
}

// A lookup field's values are computed from another dataset, so such a key is left to the
// record-by-record scan.
bool TLocateObject::CanUseDataSetLocate() const
{
    return m_keyField && m_keyField->fieldKind() != FieldKind::Lookup;
}

// Hands the search to the dataset under a wait cursor; the scope guard restores the cursor even if
// locate throws. An empty value is passed as a null variant, so it looks for a null key and not
// for an empty text.
bool TLocateObject::LocateByDataSet()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const auto restore = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    LocateOptions options;
    if (!m_caseSensitive)
        options |= LocateOption::CaseInsensitive;
    if (!m_exact)
        options |= LocateOption::PartialKey;
    return m_dataSet->locate(m_keyField->fieldName(), m_value.isEmpty() ? QVariant() : QVariant(m_value), options);
}

// Reads from the first record on and stops on the first match, leaving the dataset there. After a
// miss the dataset is at its end, and Locate's guard takes it back to the starting bookmark.
bool TLocateObject::LocateByScan()
{
    m_dataSet->first();
    for (; !m_dataSet->eof(); m_dataSet->next()) {
        if (MatchesCurrent())
            return true;
    }
    return false;
}

// Leaves the dataset on the matching record and returns true, or returns to the record it started
// from and returns false. The key field and value are members just for the length of the call,
// because MatchesCurrent and the strategies read them from there.
bool TLocateObject::Locate(const QString &keyField, const QString &value, bool exact, bool caseSensitive)
{
    if (!m_dataSet)
        return false;
    DataSet &set = *m_dataSet;
    // Pending edits are settled before the bookmark is taken, since the search is about to leave
    // the current record.
    set.checkBrowseMode();
    m_keyField = &set.fieldByName(keyField);
    m_value = value;
    m_exact = exact;
    m_caseSensitive = caseSensitive;
    const Bookmark start = set.bookmark();
    set.disableControls();
    bool found = false;
    // Runs on each way out, exceptions included. The position is restored before controls are
    // enabled again, so attached controls do not follow the records visited by a failed search.
    const auto done = qScopeGuard([&] {
        if (!found)
            DataSetGotoBookmark(&set, start);
        set.enableControls();
        m_value.clear();
        m_keyField = nullptr;
    });
    // Keys that are not text are compared by their text form with case kept, and the value must
    // first pass VerifyKeyField; a refusal counts as a miss.
    const FieldType type = m_keyField->dataType();
    if (type != FieldType::String && type != FieldType::FixedChar) {
        m_caseSensitive = true;
        if (!VerifyKeyField(*m_keyField))
            return false;
    }
    // The current record is tried first, so a search that already stands on a match does not move,
    // even if an earlier record matches too. After that one strategy is picked, index before
    // dataset before scan, and its miss is final.
    if (!set.isEmpty() && MatchesCurrent())
        found = true;
    else if (CanUseIndex())
        found = LocateByIndex();
    else if (CanUseDataSetLocate())
        found = LocateByDataSet();
    else
        found = LocateByScan();
    return found;
}

std::unique_ptr<TLocateObject> CreateLocate(DataSet *dataSet)
{
    return std::make_unique<TLocateObject>(dataSet);
}

// Returns false for a null or closed dataset, a null or invalid bookmark, and an empty dataset,
// which is at both bof and eof. Exceptions of type Exception become false as well: Locate calls
// this from a scope guard, where an escaping exception would end the program.
bool DataSetGotoBookmark(DataSet *dataSet, const Bookmark &bookmark)
{
    if (!dataSet || !dataSet->isActive() || bookmark.isNull() || (dataSet->bof() && dataSet->eof())
        || !dataSet->bookmarkValid(bookmark))
        return false;
    try {
        dataSet->gotoBookmark(bookmark);
        return true;
    } catch (const Exception &) {
        return false;
    }
}

// Splits a lookup field into the field that stores the key, the dataset listed, and that dataset's
// key and result fields. Null or a field of another kind gives no value, which callers take as
// "not in lookup mode".
std::optional<TLookupFieldParts> LookupFieldParts(const Field *bound)
{
    if (!bound || bound->fieldKind() != FieldKind::Lookup)
        return std::nullopt;
    const LookupDef def = bound->lookup();
    return TLookupFieldParts{ bound->dataSet()->findField(def.keyFields), def.dataSet, def.lookupKeyFields,
                              def.resultField };
}

// The base link's edit: the lookup field itself is never modifiable.
bool WriteLookupKey(FieldDataLink &link, Field *target, const QString &key)
{
    // The target is tested here, not the link's own field, since in lookup mode the two differ.
    if (!target || link.isReadOnly() || !target->canModify())
        return false;
    DataLink &base = link;
    base.edit();
    // The edit request may be refused, so the dataset's state is checked before the field is
    // touched. True means the field was given the key; the record is not posted here.
    DataSet *set = target->dataSet();
    if (!set || !set->isEditing())
        return false;
    // An empty key is stored as null, so a cleared choice does not leave an empty text in the key
    // field.
    if (key.isEmpty())
        target->clear();
    else
        target->setAsString(key);
    return true;
}

// --- TQNLookupListLink

void TQNLookupListLink::activeChanged()
{
    // Opening, closing or a new layout can invalidate the cached Field pointers, so the fields are
    // looked up again and not merely repainted.
    m_control.ListFieldsChanged();
}

void TQNLookupListLink::layoutChanged()
{
    m_control.ListFieldsChanged();
}

void TQNLookupListLink::dataSetChanged()
{
    m_control.ListRowsChanged();
}

void TQNLookupListLink::dataSetScrolled(int)
{
    // A scroll changes which rows are shown, not the chosen key, so no new search is made;
    // searching here would pull the list back to the key at each scroll.
    m_control.ListRowsChanged();
}

// --- TQNLookupControl

namespace {

[[noreturn]] void raiseDatabaseError(const QString &message)
{
    throw Exception(message);
}

} // namespace

TQNLookupControl::TQNLookupControl(QWidget *parent)
    : QAbstractScrollArea(parent)
    , m_lookupLink(*this)
    , m_locate(CreateLocate(nullptr))
{
    m_dataLink.setControl(this);
    m_dataLink.setOnActiveChange([this] { dataLinkActiveChanged(); });
    m_dataLink.setOnDataChange([this] { dataLinkRecordChanged(); });
    // Returns false when the control cannot take the focus (hidden, disabled or without a focus
    // policy), so the link knows the request was not met.
    m_dataLink.setFocusHandler([this] {
        if (!isVisible() || !isEnabled() || focusPolicy() == Qt::NoFocus)
            return false;
        setFocus(Qt::OtherFocusReason);
        return true;
    });
}

// The handlers are removed before the sources, so detaching cannot call back into bindField on an
// object that is being destroyed.
TQNLookupControl::~TQNLookupControl()
{
    m_dataLink.setOnActiveChange({});
    m_dataLink.setOnDataChange({});
    m_dataLink.setDataSource(nullptr);
    m_lookupLink.setDataSource(nullptr);
}

// In lookup mode the field's definition supplies the list source and key field, so the setters for
// them refuse with an exception before changing anything.
void TQNLookupControl::checkNotLookupMode() const
{
    if (m_lookupMode)
        raiseDatabaseError(QStringLiteral("Property already defined by lookup field"));
}

// The list moves its dataset freely while choosing. If that were also the bound dataset, each move
// would leave the record being edited. Both the same source and two sources over one dataset are
// refused; two missing sources are not a circle.
void TQNLookupControl::checkNotCircular() const
{
    const DataSet *bound = m_dataLink.dataSet();
    const DataSet *listed = m_lookupLink.dataSet();
    const bool sameSource = m_dataLink.dataSource() && m_dataLink.dataSource() == m_lookupLink.dataSource();
    if (sameSource || (bound && bound == listed))
        raiseDatabaseError(QStringLiteral("Circular datalinks are not allowed"));
}

void TQNLookupControl::setDataSource(::DataSource *source)
{
    if (source == m_dataLink.dataSource())
        return;
    m_dataLink.setDataSource(source);
    // Without a source there is no record to follow, so the old master field and lookup mode are
    // dropped here at once.
    if (!source)
        bindField();
}

void TQNLookupControl::setDataField(const QString &name)
{
    m_dataLink.setFieldName(name);
    bindField();
}

::DataSource *TQNLookupControl::lookupSource() const
{
    return m_lookupMode ? nullptr : m_ownLookupSource;
}

// The form's own source is remembered apart from the link's, so updateLookupMode can put it back
// after a lookup field is unbound.
void TQNLookupControl::setLookupSource(::DataSource *source)
{
    checkNotLookupMode();
    m_ownLookupSource = source;
    m_lookupLink.setDataSource(source);
    m_locate->setDataSet(source ? source->dataSet() : nullptr);
    ListFieldsChanged();
}

QString TQNLookupControl::lookupField() const
{
    return m_lookupMode ? QString() : m_ownLookupField;
}

void TQNLookupControl::setLookupField(const QString &name)
{
    checkNotLookupMode();
    m_ownLookupField = name;
    m_lookupFieldName = name;
    ListFieldsChanged();
}

void TQNLookupControl::setLookupDisplay(const QString &names)
{
    m_lookupDisplay = names;
    ListFieldsChanged();
}

// The zero-based index is only stored; ListFieldsChanged uses it the next time the fields are
// rebuilt.
void TQNLookupControl::setLookupDisplayIndex(int index)
{
    m_lookupDisplayIndex = index;
}

void TQNLookupControl::dataLinkActiveChanged()
{
    bindField();
}

// The bound field; a lookup field switches to lookup mode.
void TQNLookupControl::bindField()
{
    // A closed link counts as no field. The circular check throws before m_masterField changes.
    Field *bound = m_dataLink.isActive() ? m_dataLink.field() : nullptr;
    if (bound)
        checkNotCircular();
    // The bound field is the master by default; updateLookupMode replaces it with the key field
    // when the bound one is a lookup field. The value is read last, once the master and the list
    // are both settled.
    m_masterField = bound;
    updateLookupMode();
    dataLinkRecordChanged();
}

void TQNLookupControl::updateLookupMode()
{
    Field *bound = m_dataLink.isActive() ? m_dataLink.field() : nullptr;
    if (const auto parts = LookupFieldParts(bound)) {
        // Mode, master and key field name are set before the link gets its source, because a
        // rebuild started by the link reads them.
        m_lookupMode = true;
        m_masterField = parts->masterField;
        m_internalSource.setDataSet(parts->dataSet);
        m_lookupFieldName = parts->keyField;
        m_lookupLink.setDataSource(&m_internalSource);
        m_locate->setDataSet(parts->dataSet);
    } else if (m_lookupMode) {
        // Leaving lookup mode restores the source and key field set by the form. A control that
        // was not in lookup mode skips both branches and just rebuilds its fields.
        m_lookupMode = false;
        m_masterField = bound;
        m_internalSource.setDataSet(nullptr);
        m_lookupFieldName = m_ownLookupField;
        m_lookupLink.setDataSource(m_ownLookupSource.data());
        m_locate->setDataSet(m_ownLookupSource ? m_ownLookupSource->dataSet() : nullptr);
    }
    ListFieldsChanged();
}

// Takes the key from the master field without writing anything back. With no field or a closed
// link the control shows the empty value.
void TQNLookupControl::dataLinkRecordChanged()
{
    if (m_masterField && m_dataLink.isActive())
        storeValue(m_masterField->asString());
    else
        storeValue(m_emptyValue);
}

void TQNLookupControl::ListFieldsChanged()
{
    // Everything cached is dropped first, so if the circular check or a missing field throws, the
    // list is left inactive and holds no pointers from the previous dataset.
    m_listActive = false;
    m_keyField = nullptr;
    m_displayField = nullptr;
    m_listFields.clear();
    DataSet *set = m_lookupLink.dataSet();
    if (m_lookupLink.isActive() && set && !m_lookupFieldName.isEmpty()) {
        checkNotCircular();
        m_keyField = &set->fieldByName(m_lookupFieldName);
        m_listFields = set->fieldsByNames(m_lookupDisplay);
        if (m_lookupMode) {
            // The field's result field supplies the text in lookup mode. It is put in front when
            // LookupDisplay does not name it, so the chosen text is visible among the columns.
            Field *result = set->findField(field()->lookup().resultField);
            m_displayField = result;
            if (result && !m_listFields.contains(result))
                m_listFields.prepend(result);
        } else {
            // With no display fields the key itself is shown. An index outside the list falls back
            // to the first field: for "A;B", index 1 gives B and index 5 gives A.
            if (m_listFields.isEmpty())
                m_listFields.append(m_keyField);
            m_displayField = m_lookupDisplayIndex >= 0 && m_lookupDisplayIndex < m_listFields.size()
                ? m_listFields.at(m_lookupDisplayIndex)
                : m_listFields.first();
        }
        m_listActive = true;
    }
    m_locate->setDataSet(set);
    // While SelectKeyValue holds the position, or with no active list, a repaint is enough.
    // Otherwise the key is read again and its row searched for in the rebuilt list; m_value is set
    // directly, so no changed signal is sent from here.
    if (!m_listActive || m_lockPosition) {
        ListRowsChanged();
    } else {
        if (m_masterField && m_dataLink.isActive())
            m_value = m_masterField->asString();
        KeyValueUpdated();
    }
}

// Without a handler the picture and margin stay as the caller set them, which for paintEvent means
// no picture and a margin of 0.
void TQNLookupControl::RowPicture(bool emptyRow, QPixmap &picture, int &textMargin)
{
    if (m_onGetImage)
        m_onGetImage(this, emptyRow, picture, textMargin);
}

void TQNLookupControl::setListStyleValue(TLookupListStyle style)
{
    m_listStyle = style;
}

void TQNLookupControl::setFieldsDelimiterValue(QChar delimiter)
{
    m_fieldsDelimiter = delimiter;
}

// An unbound control needs just an active list and no read-only flag. A bound one also needs an
// open, writable link and a master field that accepts changes.
bool TQNLookupControl::canModify() const
{
    if (!m_listActive || m_readOnly)
        return false;
    if (!m_dataLink.dataSource())
        return true;
    return m_dataLink.isActive() && !m_dataLink.isReadOnly() && m_masterField && m_masterField->canModify();
}

// The empty value is reported as a null variant, so callers can tell "nothing chosen" from a key.
QVariant TQNLookupControl::keyValue() const
{
    return m_value == m_emptyValue ? QVariant() : QVariant(m_value);
}

void TQNLookupControl::setKeyValue(const QVariant &value)
{
    setValue(value.toString());
}

// The inward path: it adopts a key without writing to the field. KeyValueUpdated precedes the
// signal so that listeners find the display text already matching the key. An equal value ends
// here, which also stops repeated notices.
void TQNLookupControl::storeValue(const QString &value)
{
    if (value == m_value)
        return;
    m_value = value;
    KeyValueUpdated();
    emit changed();
}

void TQNLookupControl::storeDisplayValue(const QString &text)
{
    m_displayValue = text;
}


// The outward path: a bound, modifiable control writes the key to the field and returns, leaving
// m_value to the link's data-change handler. If nothing could be written, the key is held by the
// control alone.
void TQNLookupControl::setValue(const QString &value)
{
    if (value == m_value)
        return;
    if (canModify() && m_dataLink.dataSource()
        && WriteLookupKey(m_dataLink, m_masterField ? m_masterField : field(), value))
        return;
    m_value = value;
    KeyValueUpdated();
    emit changed();
}

void TQNLookupControl::setDisplayValue(const QString &text)
{
    if (text == m_displayValue)
        return;
    if (canModify() && m_dataLink.dataSource() && m_displayField && m_keyField) {
        // Locate on the display field overwrites m_value with the key found. The old value is put
        // back before writing, so that storeValue, called when the field changes, sees a
        // difference and updates the row and sends the signal. If the write is refused, the found
        // key is kept.
        const QString previous = m_value;
        if (Locate(m_displayField, text, true)) {
            const QString key = m_keyField->asString();
            m_value = previous;
            if (WriteLookupKey(m_dataLink, m_masterField ? m_masterField : field(), key))
                return;
            m_value = key;
        }
    }
    m_displayValue = text;
    DisplayValueUpdated();
    emit changed();
}

// A control that was empty stays empty under the new marker. storeValue is used so that changing
// the marker does not write to the field.
void TQNLookupControl::setEmptyValue(const QString &value)
{
    if (value == m_emptyValue)
        return;
    const bool wasEmpty = m_value == m_emptyValue;
    m_emptyValue = value;
    if (wasEmpty)
        storeValue(value);
}

// Success moves the list dataset and takes the row's text as display value; a search on the
// display field takes its key as well. The empty value is not searched for and counts as a miss.
bool TQNLookupControl::Locate(Field *searchField, const QString &value, bool exact)
{
    if (!searchField || value == m_emptyValue)
        return false;
    m_locate->setIndexSwitch(m_indexSwitch);
    try {
        if (!m_locate->Locate(searchField->fieldName(), value, exact, !m_ignoreCase))
            return false;
        if (searchField == m_displayField && m_keyField)
            m_value = m_keyField->asString();
        m_displayValue = m_displayField ? m_displayField->asString() : QString();
        return true;
    } catch (const Exception &error) {
        // A failing dataset is said, not taken for a miss.
        QNMessageDlg::MensagemDlg(error.message(), QNMessageDlg::mtError, QNMessageDlg::mbOK, 0, QNMessageDlg::mbOK);
        return false;
    }
}

// Does nothing when a bound control cannot be modified. Otherwise the empty value goes to the
// master field, if there is one, and the control's key and text are cleared.
void TQNLookupControl::ResetField()
{
    if (m_dataLink.dataSource() && !canModify())
        return;
    if (m_dataLink.dataSource() && m_masterField)
        WriteLookupKey(m_dataLink, m_masterField, m_emptyValue);
    m_value = m_emptyValue;
    m_displayValue.clear();
    EmptyTextChanging(m_emptyValue);
    viewport()->update();
    emit clicked();
}

// Expects the list dataset to stand on the row of the key already, since the display text is read
// from that row.
void TQNLookupControl::SelectKeyValue(const QString &key)
{
    if (m_masterField) {
        if (canModify()) {
            // The write comes back through the data link as a key change. The lock makes
            // KeyValueUpdated accept the current row and not search again, so the list does not
            // jump while the user is choosing.
            m_lockPosition = true;
            const auto unlock = qScopeGuard([this] { m_lockPosition = false; });
            WriteLookupKey(m_dataLink, m_masterField, key);
        }
    } else {
        m_value = key;
        emit changed();
    }
    m_displayValue = m_value == m_emptyValue || !m_displayField ? QString() : m_displayField->asString();
    viewport()->update();
    emit clicked();
}

// Selects the first row whose text starts with the proposal. An empty proposal selects the first
// row and ends the search, returning false.
bool TQNLookupControl::SearchText(const QString &proposal)
{
    DataSet *set = listDataSet();
    if (!set || !m_keyField || !m_displayField)
        return false;
    if (proposal.isEmpty()) {
        set->first();
        SelectKeyValue(m_keyField->asString());
        m_searchText.clear();
        return false;
    }
    // A miss leaves m_searchText as it was, so a letter that matches nothing is dropped and the
    // next one extends the last good prefix.
    if (!Locate(m_displayField, proposal, false))
        return false;
    SelectKeyValue(m_keyField->asString());
    // The prefix is kept in the record's own spelling: typing "sil" on "Silva" stores "Sil".
    m_searchText = m_displayField->asString().left(proposal.size());
    return true;
}

void TQNLookupControl::ProcessSearchKey(QChar key, bool backspace)
{
    if (!m_displayField)
        return;
    if (!canModify())
        return;
    static QDateTime lastKey; // shared by every list
    const QDateTime now = Clock::now();
    // A pause longer than SearchResetMs starts a new search text. A popup list is exempt and keeps
    // collecting until the text is cleared.
    if (!m_popup && (!lastKey.isValid() || lastKey.msecsTo(now) > TQNDBLookupList::SearchResetMs))
        m_searchText.clear();
    lastKey = now;
    QString proposal;
    // Backspace shortens the prefix and searches again: "Sil" becomes "Si", and removing the last
    // letter goes back to the first row.
    if (backspace)
        proposal = m_searchText.left(qMax(0, m_searchText.size() - 1));
    else if (m_searchText.size() < TQNDBLookupList::MaxSearchLength)
        proposal = m_searchText + key;
    SearchText(proposal);
}

// --- TQNDBLookupList

TQNDBLookupList::TQNDBLookupList(QWidget *parent)
    : TQNLookupControl(parent)
    , m_emptyItemColor(palette().color(QPalette::Base))
{
    // The bar shows while there are more records than rows.
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    setFocusPolicy(Qt::StrongFocus);
    // Without an input method the typed characters arrive as key events, which the search in
    // keyPressEvent relies on.
    setAttribute(Qt::WA_InputMethodEnabled, false);
    viewport()->setBackgroundRole(QPalette::Base);
    // User actions on the bar are turned into record moves; the bar's value is derived from the
    // dataset afterwards.
    connect(verticalScrollBar(), &QScrollBar::actionTriggered, this, [this](int action) { scrollAction(action); });
    lookupLink().setBufferCount(m_rowCount);
    resize(121, borderSize() + rowsHeight());
}

void TQNDBLookupList::setDisplayEmpty(const QString &text)
{
    if (text == m_displayEmpty)
        return;
    // A text for the empty choice takes the top row, leaving one record fewer: 7 rows hold 6
    // records. The count uses the new text because m_displayEmpty still has the old one.
    lookupLink().setBufferCount(m_rowCount - (text.isEmpty() ? 0 : 1));
    m_displayEmpty = text;
    ListRowsChanged();
}

void TQNDBLookupList::setEmptyItemColor(const QColor &color)
{
    m_emptyItemColor = color;
    if (!m_displayEmpty.isEmpty())
        viewport()->update();
}

void TQNDBLookupList::setOnGetImage(TGetImageEvent handler)
{
    m_onGetImage = std::move(handler);
    viewport()->update();
}

void TQNDBLookupList::setListStyleValue(TLookupListStyle style)
{
    m_listStyle = style;
    viewport()->update();
}

void TQNDBLookupList::setFieldsDelimiterValue(QChar delimiter)
{
    m_fieldsDelimiter = delimiter;
    if (m_listStyle == lsDelimited)
        viewport()->update();
}

int TQNDBLookupList::itemHeight() const
{
    return qMax(textRowHeight(), m_itemHeight);
}

// A row of text as the style sizes an item view's row, with room for the
// accents over capitals and the descenders: never the bare line height.
int TQNDBLookupList::textRowHeight() const
{
    const QFontMetrics metrics = fontMetrics();
    QStyleOptionViewItem option;
    option.initFrom(this);
    option.font = font();
    option.fontMetrics = metrics;
    option.features = QStyleOptionViewItem::HasDisplay;
    option.text = QStringLiteral("ÃÇÉÕgjy");
    const int styled = style()->sizeFromContents(QStyle::CT_ItemViewItem, &option, QSize(), this).height();
    const int margin = qMax(1, style()->pixelMetric(QStyle::PM_FocusFrameVMargin, nullptr, this));
    const QRect ink = metrics.boundingRect(option.text);
    return std::max({ styled, metrics.height() + 2 * margin, ink.height() + 2 * margin });
}

// A height that is not above the text's own is stored as 0, meaning "follow the font". With a text
// row of 20, setting 18 gives 20 and setting 30 gives 30.
void TQNDBLookupList::setItemHeight(int height)
{
    m_itemHeight = height > textRowHeight() ? height : 0;
    applyHeight();
}

int TQNDBLookupList::rowsHeight() const
{
    return m_rowCount * itemHeight();
}

int TQNDBLookupList::borderSize() const
{
    return 2 * frameWidth();
}

// The count is held between 1 and MaxRows. The record buffer gives up one place when the empty row
// is shown.
void TQNDBLookupList::setRowCount(int rows)
{
    m_rowCount = qBound(1, rows, MaxRows);
    lookupLink().setBufferCount(m_rowCount - emptyRow());
    applyHeight();
    ListRowsChanged();
}

void TQNDBLookupList::applyHeight()
{
    // resize may deliver resizeEvent at once; the flag makes it return, so the row count is not
    // recomputed from a height that was just derived from it.
    m_sizing = true;
    const auto done = qScopeGuard([this] { m_sizing = false; });
    resize(width(), borderSize() + rowsHeight());
    updateGeometry();
}

QSize TQNDBLookupList::sizeHint() const
{
    return { 121, borderSize() + rowsHeight() };
}

// Uses the column width of DrawItemText, displayWidth times the width of "M" plus 4, and adds room
// for the bar. With "M" 8 wide, fields of 10 and 20 give 84 + 164 = 248 before the bar.
int TQNDBLookupList::naturalWidth() const
{
    const int m = fontMetrics().horizontalAdvance(QLatin1Char('M'));
    int width = 0;
    for (const Field *shown : listFields())
        width += shown->displayWidth() * m + 4;
    return width + style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
}

// Setting the bounds fits whole rows.
void TQNDBLookupList::resizeEvent(QResizeEvent *event)
{
    TQNLookupControl::resizeEvent(event);
    if (m_sizing)
        return;
    // A height of 100 with borders of 2 and rows of 20 holds 98 / 20 = 4 rows, so the list shrinks
    // to 82. At least one row is kept, however low the list is made.
    const int rows = qBound(1, (height() - borderSize()) / itemHeight(), MaxRows);
    if (rows != m_rowCount || height() != borderSize() + rows * itemHeight()) {
        m_rowCount = rows;
        lookupLink().setBufferCount(m_rowCount - emptyRow());
        applyHeight();
        ListRowsChanged();
    }
}

void TQNDBLookupList::changeEvent(QEvent *event)
{
    // A new font or style can change the row height; the row count is kept and the list's height
    // follows.
    TQNLookupControl::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        applyHeight();
}

void TQNDBLookupList::KeyValueUpdated()
{
    // A key no row has shows no text.
    bool found = false;
    // Unlocked, the list goes to the row of the key, or to the first row when the key is empty or
    // missing. Locked, the current row is taken to be the chosen one.
    if (listActive() && !lockPosition()) {
        DataSet *set = listDataSet();
        found = value() != emptyValue() && Locate(keyField(), value(), true);
        if (!found && set->isActive())
            set->first();
    } else {
        found = listActive() && value() != emptyValue();
    }
    storeDisplayValue(found && displayField() ? displayField()->asString() : QString());
    ListRowsChanged();
}

void TQNDBLookupList::DisplayValueUpdated()
{
    if (listActive() && !lockPosition()) {
        DataSet *set = listDataSet();
        // The text is copied first because a successful Locate replaces the display value with the
        // row's own text; the requested text is put back afterwards, found or not.
        const QString wanted = displayValue();
        if (!Locate(displayField(), wanted, true) && set->isActive())
            set->first();
        storeDisplayValue(wanted);
    }
    ListRowsChanged();
}

void TQNDBLookupList::ListRowsChanged()
{
    DataSet *set = listDataSet();
    // False means no key is chosen and the list stands at its beginning; paintEvent then
    // highlights the first record, unless there is an empty row.
    m_keySelected = value() != emptyValue() || (set && set->isActive() && !set->bof());
    updateScrollBar();
    viewport()->update();
}

bool TQNDBLookupList::moreRecordsThanRows() const
{
    DataSet *set = listDataSet();
    const int rows = lookupLink().bufferCount();
    if (!listActive() || !set || !set->isActive() || lookupLink().recordCount() < rows)
        return false;
    // Reads one record past the rows at most.
    if (set->fetchedRowCount() <= rows && !set->allRowsFetched())
        set->fetchMore(rows + 1 - set->fetchedRowCount());
    // If the buffer holds 6 rows and 6 records are fetched, one more is requested; 7 then proves
    // there is something to scroll to without reading the whole table.
    return set->fetchedRowCount() > rows;
}

void TQNDBLookupList::updateScrollBar()
{
    QScrollBar *bar = verticalScrollBar();
    DataSet *set = listDataSet();
    // The bar shows a coarse position, not a record number: 0 is the beginning, 2 somewhere
    // between, 4 the end. A range of 0 hides it under the as-needed policy.
    const int max = moreRecordsThanRows() ? 4 : 0;
    if (bar->maximum() != max)
        bar->setRange(0, max);
    int pos = 2;
    if (!set || !set->isActive() || set->bof())
        pos = 0;
    else if (set->eof())
        pos = 4;
    if (bar->value() != pos) {
        // The bar is just following the dataset here, so the scroll area must not take the new
        // value as a scroll of its contents.
        bar->blockSignals(true);
        bar->setValue(pos);
        bar->blockSignals(false);
    }
}

// The bar scrolls records: lines past the visible rows, pages, the ends.
void TQNDBLookupList::scrollAction(int action)
{
    clearSearchText();
    DataSet *set = listDataSet();
    if (!listActive() || !set || !set->isActive()) {
        updateScrollBar();
        return;
    }
    // Moves count from the current record, so its place in the window is included. With 6 records
    // and index 2, a line up moves -3, to just above the window, and a line down moves 4, to just
    // below it. A page up moves -7 and a page down 8, each keeping one old row in view.
    const int count = lookupLink().recordCount();
    const int index = lookupLink().activeRecord();
    QScrollBar *bar = verticalScrollBar();
    switch (action) {
    case QAbstractSlider::SliderSingleStepSub:
        set->moveBy(-index - 1);
        break;
    case QAbstractSlider::SliderSingleStepAdd:
        set->moveBy(count - index);
        break;
    case QAbstractSlider::SliderPageStepSub:
        set->moveBy(1 - count - index);
        break;
    case QAbstractSlider::SliderPageStepAdd:
        set->moveBy(2 * count - index - 2);
        break;
    case QAbstractSlider::SliderToMinimum:
        set->first();
        break;
    case QAbstractSlider::SliderToMaximum:
        set->last();
        break;
    case QAbstractSlider::SliderMove:
        // A dragged slider has five stops: the ends go to the first and last record, 1 and 3 move
        // a page, and 2 leaves the records alone.
        switch (bar->sliderPosition()) {
        case 0:
            set->first();
            break;
        case 1:
            set->moveBy(1 - count - index);
            break;
        case 3:
            set->moveBy(2 * count - index - 2);
            break;
        case 4:
            set->last();
            break;
        default:
            break;
        }
        break;
    default:
        break;
    }
    updateScrollBar();
    // The slider is put back on the value derived from the dataset, so a drag or click does not
    // leave it at a place the records do not match.
    bar->setSliderPosition(bar->value());
}

void TQNDBLookupList::chooseCurrent()
{
    if (keyField())
        SelectKeyValue(keyField()->asString());
}

void TQNDBLookupList::selectEmpty()
{
    ResetField();
}

void TQNDBLookupList::MoveChoice(int key)
{
    DataSet *set = listDataSet();
    if (!canModify() || !set || !set->isActive())
        return;
    const int rows = m_rowCount - emptyRow();
    // Left and Right act as Up and Down. A page keeps one row of overlap: with 6 record rows it
    // moves 5. Home and End keep delta at 0 and are handled apart.
    int delta = 0;
    switch (key) {
    case Qt::Key_Up:
    case Qt::Key_Left:
        delta = -1;
        break;
    case Qt::Key_Down:
    case Qt::Key_Right:
        delta = 1;
        break;
    case Qt::Key_PageUp:
        delta = 1 - rows;
        break;
    case Qt::Key_PageDown:
        delta = rows - 1;
        break;
    default:
        break;
    }
    // Already on the empty row, an upward key has nowhere to go and chooses it again.
    if (value() == emptyValue() && emptyRow() && delta < 0) {
        selectEmpty();
        return;
    }
    clearSearchText();
    bool empty = false;
    if (key == Qt::Key_Home) {
        set->first();
    } else if (key == Qt::Key_End) {
        set->last();
    } else {
        // Looks for the chosen key among the buffered rows by shifting the link's active record,
        // which reads other rows without moving the dataset. The original index must be restored
        // before moveBy, which counts from the current record.
        int found = -1;
        const int current = lookupLink().activeRecord();
        for (int row = 0; row < lookupLink().recordCount() && found < 0; ++row) {
            lookupLink().setActiveRecord(row);
            if (keyField()->asString() == value())
                found = row;
        }
        lookupLink().setActiveRecord(current);
        // Scrolling may have left the current record away from the choice, so the step starts from
        // the chosen row: current 1 and found 4 means moveBy(3), then delta.
        if (found >= 0) {
            set->moveBy(found - current);
        } else {
            // A key outside the buffer is searched for in the whole dataset, and the key press is
            // spent on bringing it back into view. Should that fail, the record the list stands on
            // is chosen.
            Locate(keyField(), value(), true);
            delta = 0;
        }
        set->moveBy(delta);
        // An upward move that ends at bof goes on to the empty row when there is one.
        empty = delta < 0 && set->bof() && emptyRow();
    }
    if (empty)
        selectEmpty();
    else
        chooseCurrent();
}

void TQNDBLookupList::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    switch (key) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
        // With Alt these keys are not list moves; they fall through to the base class.
        if (event->modifiers() & Qt::AltModifier)
            break;
        MoveChoice(key);
        event->accept();
        return;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Escape:
        // These keys end the search text but are still passed on, so that focus changes and
        // closing work as usual.
        clearSearchText();
        TQNLookupControl::keyPressEvent(event);
        return;
    case Qt::Key_Backspace:
        ProcessSearchKey(QChar(), true);
        event->accept();
        return;
    default:
        break;
    }
    const QString text = event->text();
    // One printable character without Ctrl or Alt extends the search; anything else goes to the
    // base class.
    if (text.size() == 1 && text.at(0).isPrint() && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        ProcessSearchKey(text.at(0), false);
        event->accept();
        return;
    }
    TQNLookupControl::keyPressEvent(event);
}

void TQNDBLookupList::SelectItemAt(int y)
{
    DataSet *set = listDataSet();
    if (!set || !set->isActive())
        return;
    // A pointer dragged outside the viewport selects the nearest edge row.
    y = qBound(0, y, qMax(0, viewport()->height() - 1));
    const int row = y / itemHeight();
    if (row == 0 && emptyRow()) {
        selectEmpty();
        return;
    }
    // The move is relative to the current record and skips the empty row: with rows of 20, y 65 is
    // row 3, and with an empty row and active record 0 it moves 3 - 0 - 1 = 2 records.
    set->moveBy(row - lookupLink().activeRecord() - emptyRow());
    chooseCurrent();
}

void TQNDBLookupList::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    clearSearchText();
    // A list in a form must get the focus before it accepts a choice; if the focus is refused, the
    // click is ignored. A popup list works without it.
    if (!isPopup()) {
        if (!hasFocus() && focusPolicy() != Qt::NoFocus)
            setFocus(Qt::MouseFocusReason);
        if (!hasFocus())
            return;
    }
    if (!canModify())
        return;
    m_tracking = true;
    m_mouseY = event->position().toPoint().y();
    SelectItemAt(m_mouseY);
}

void TQNDBLookupList::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const int y = event->position().toPoint().y();
    // The row under the pointer must be the current record. The empty row gives 0 - 1 = -1, so a
    // double click there sends no signal.
    if (canModify() && y / itemHeight() - emptyRow() == lookupLink().activeRecord())
        emit doubleClicked();
}

void TQNDBLookupList::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_tracking)
        return;
    m_mouseY = event->position().toPoint().y();
    SelectItemAt(m_mouseY);
    autoScroll(m_mouseY);
}

void TQNDBLookupList::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_tracking)
        return;
    // Tracking and the timer end before the last selection, so no automatic scroll follows the
    // release.
    StopTracking();
    SelectItemAt(event->position().toPoint().y());
}

void TQNDBLookupList::StopTracking()
{
    m_tracking = false;
    m_scrollTimer.stop();
}

void TQNDBLookupList::focusOutEvent(QFocusEvent *event)
{
    // Losing the focus in mid-drag must also stop the timer, or the list would go on choosing
    // records by itself.
    StopTracking();
    TQNLookupControl::focusOutEvent(event);
    viewport()->update();
}

void TQNDBLookupList::focusInEvent(QFocusEvent *event)
{
    TQNLookupControl::focusInEvent(event);
    viewport()->update();
}

// Dragging d pixels beyond the rows moves one record and repeats after
// 200 - 15 d ms.
void TQNDBLookupList::autoScroll(int y)
{
    DataSet *set = listDataSet();
    const int bottom = viewport()->height();
    int distance = 0;
    // The first pixel outside counts as 1 on both sides: y -1 above, and y equal to the viewport
    // height below.
    if (y < 0)
        distance = -y;
    else if (y >= bottom)
        distance = y - bottom + 1;
    if (distance == 0 || !set || !set->isActive()) {
        m_scrollTimer.stop();
        return;
    }
    set->moveBy(y < 0 ? -1 : 1);
    chooseCurrent();
    // The timer is started again on each step, so the pace follows the pointer's latest distance.
    m_scrollTimer.start(AutoScrollInterval(distance), this);
}

void TQNDBLookupList::timerEvent(QTimerEvent *event)
{
    if (event->timerId() == m_scrollTimer.timerId()) {
        // Repeats with the last known pointer position, so scrolling continues while the mouse is
        // held still outside the rows.
        autoScroll(m_mouseY);
        return;
    }
    TQNLookupControl::timerEvent(event);
}

void TQNDBLookupList::paintEvent(QPaintEvent *)
{
    QPainter painter(viewport());
    const QPalette &pal = palette();
    const QColor text = pal.color(QPalette::Text);
    const QColor background = pal.color(QPalette::Base);
    const int h = itemHeight();
    const int width = viewport()->width();
    const int records = listActive() ? lookupLink().recordCount() : 0;
    const int active = lookupLink().activeRecord();
    const bool empty = value() == emptyValue();
    const bool showsFocus = hasFocus() || isPopup();
    // Painting shifts the link's active record to read each row's fields. It must be restored on
    // leaving, or the link would stand on a different record than the dataset.
    const auto restore = qScopeGuard([&] {
        if (records > 0)
            lookupLink().setActiveRecord(active);
    });
    for (int i = 0; i < m_rowCount; ++i) {
        const QRect rect(0, i * h, width, h);
        const bool emptyLine = i == 0 && emptyRow();
        const int record = i - emptyRow();
        bool selected = false;
        QColor fore = text;
        QColor back = background;
        if (emptyLine) {
            selected = empty;
            back = selected ? pal.color(QPalette::Highlight) : m_emptyItemColor;
        } else if (record < records) {
            lookupLink().setActiveRecord(record);
            // The row is matched by key, not by the current record, so scrolling leaves the
            // highlight on the choice. With nothing chosen and no empty row, the first record is
            // highlighted.
            selected = (!empty && keyField() && keyField()->asString() == value())
                || (!m_keySelected && !emptyRow() && record == 0);
            if (selected)
                back = pal.color(QPalette::Highlight);
        } else {
            painter.fillRect(rect, background);
            continue;
        }
        if (selected)
            fore = pal.color(QPalette::HighlightedText);
        painter.fillRect(rect, back);
        painter.setPen(fore);
        QPixmap picture;
        int margin = 0;
        RowPicture(emptyLine, picture, margin);
        if (margin < 1) {
            painter.save();
            painter.setClipRect(rect);
            DrawItemText(painter, rect, emptyLine, selected);
            painter.restore();
        } else {
            const QRect marginRect(rect.left(), rect.top(), margin, h);
            painter.fillRect(marginRect, back);
            if (!picture.isNull()) {
                painter.save();
                painter.setClipRect(marginRect);
                // The logical size is used for centring, so pictures made for high-density screens
                // are placed properly: 16 wide in a margin of 24 starts at 4.
                const QSize size = picture.deviceIndependentSize().toSize();
                painter.drawPixmap(marginRect.left() + (margin - size.width()) / 2,
                                   marginRect.top() + (h - size.height()) / 2, picture);
                painter.restore();
            }
            const QRect textRect = rect.adjusted(margin, 0, 0, 0);
            painter.save();
            // The clip is set before the translation, so it is in untranslated coordinates.
            // DrawItemText then draws from the row's left edge into a width already reduced by the
            // margin.
            painter.setClipRect(textRect);
            painter.translate(margin, 0);
            DrawItemText(painter, QRect(rect.left(), rect.top(), textRect.width(), h), emptyLine, selected);
            painter.restore();
        }
        if (selected && showsFocus) {
            painter.save();
            painter.setPen(QPen(fore, 1, Qt::DotLine));
            // The outline drawn by drawRect reaches one pixel past the rectangle's width and
            // height, hence the reduction to stay inside the row.
            painter.drawRect(rect.adjusted(0, 0, -1, -1));
            painter.restore();
        }
    }
}

void TQNDBLookupList::DrawItemText(QPainter &painter, const QRect &rect, bool emptyRow, bool selected)
{
    Q_UNUSED(selected);
    const QFontMetrics metrics = fontMetrics();
    const int w = metrics.horizontalAdvance(QLatin1Char('M'));
    // bottom() is the last pixel inside, so 1 is added before centring: a row from 20 to 39 with
    // text 16 high starts at (20 + 39 + 1 - 16) / 2 = 22.
    const int top = (rect.top() + rect.bottom() + 1 - metrics.height()) / 2;
    const QList<Field *> &shown = listFields();
    painter.setFont(font());
    auto draw = [&](int x, const QString &text) { painter.drawText(QPoint(x, top + metrics.ascent()), text); };
    // The delimited style draws one run of text from the left, without columns, separators or
    // field alignment.
    if (m_listStyle == lsDelimited) {
        QString text;
        if (emptyRow) {
            text = m_displayEmpty;
        } else {
            for (int i = 0; i < shown.size(); ++i) {
                text += shown[i]->displayText();
                if (i + 1 < shown.size())
                    text += m_fieldsDelimiter + QLatin1Char(' ');
            }
        }
        draw(rect.left() + 2, text);
        return;
    }
    int left = rect.left();
    for (int i = 0; i < shown.size(); ++i) {
        if (left >= rect.right() + 1)
            break;
        const bool last = i + 1 == shown.size();
        // The last column takes all the width that remains, so the row is filled whatever the
        // fields' display widths are.
        const int columnWidth = last ? rect.right() + 1 - left : w * shown[i]->displayWidth() + 4;
        QString text;
        if (emptyRow)
            text = i == 0 ? m_displayEmpty : QString();
        else
            text = shown[i]->displayText();
        const int textWidth = metrics.horizontalAdvance(text);
        const Qt::Alignment align = shown[i]->alignment() & Qt::AlignHorizontal_Mask;
        int x = 2;
        // In a column of 84 a text of 50 starts at 31 when right-aligned and at 17 when centred. A
        // right-aligned text wider than the column starts left of it, and the clip then shows its
        // end.
        if (align & Qt::AlignRight)
            x = columnWidth - textWidth - 3;
        else if (align & Qt::AlignHCenter)
            x = (columnWidth - textWidth) / 2;
        painter.save();
        painter.setClipRect(QRect(left, rect.top(), columnWidth, rect.height()).intersected(rect));
        draw(left + x, text);
        painter.restore();
        if (!last) {
            // The separator has a pixel of its own: a first column of 84 from 0 puts it at 84 and
            // the next column starts at 85.
            const int line = left + columnWidth;
            painter.save();
            const QPalette &pal = palette();
            // When the base and button colours are equal, a separator in the button colour could
            // not be seen, so the dark colour is used.
            const bool buttonFace = pal.color(QPalette::Base) == pal.color(QPalette::Button);
            painter.setPen(pal.color(buttonFace ? QPalette::Dark : QPalette::Button));
            painter.drawLine(line, rect.top(), line, rect.bottom());
            painter.restore();
            left = line + 1;
        }
    }
}

// --- TQNPopupDataList

TQNPopupDataList::TQNPopupDataList(QWidget *parent)
    : TQNDBLookupList(parent)
{
    // The popup flag lets the mouse choose without focus, keeps the focus frame drawn and stops
    // the search text from timing out. The list neither takes focus nor activates its window, so
    // keys stay with the control that opened it.
    setPopupFlag(true);
    setFocusPolicy(Qt::NoFocus);
    setFrameStyle(QFrame::NoFrame);
    setAttribute(Qt::WA_ShowWithoutActivating);
}
