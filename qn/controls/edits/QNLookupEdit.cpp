/*
 * Keeps three things in step: the edit's text, the key chosen in a lookup list and the popup
 * window showing that list. Typing looks for the first row with the typed prefix and completes the
 * text; a click in the list goes through the window's rowClicked and writes the row's display text
 * into the edit. m_changing marks the edit's own writes so that they start no further completion,
 * and m_ignoreChange does the same for deletions. The edit does not store the key: lookupValue
 * finds it again from the text.
 */
#include "qn/controls/edits/QNLookupEdit.h"

#include <QApplication>
#include <QKeyEvent>
#include <QScopeGuard>
#include <QScreen>
#include <QVBoxLayout>

// The list of a drop-down: choosing writes the editor, the release closes.
class TPopupDataListView : public TQNPopupDataList
{
public:
    TPopupDataListView(TPopupDataWindow &window, TQNCustomLookupEdit &editor)
        : TQNPopupDataList(&window)
        , m_window(window)
        , m_editor(editor)
    {
        connect(this, &TQNLookupControl::clicked, &window, [this] { m_window.rowClicked(); });
    }

protected:
    // The display text found exactly gives the key; otherwise no key.
    void DisplayValueUpdated() override
    {
        if (!lockPosition()) {
            DataSet *set = listDataSet();
            const QString wanted = displayValue();
            if (!listActive() || !set || !set->isActive()) {
                storeValue(emptyValue());
            } else if (!wanted.isEmpty() && Locate(displayField(), wanted, true)) {
                storeValue(keyField()->asString());
            } else {
                set->first();
                storeValue(emptyValue());
            }
            // The asked text is kept even when no row matched; the empty key then tells that it
            // belongs to no record.
            storeDisplayValue(wanted);
        }
        ListRowsChanged();
    }

    void RowPicture(bool emptyRow, QPixmap &picture, int &textMargin) override
    {
        if (m_editor.onGetImage())
            m_editor.onGetImage()(&m_editor, emptyRow, picture, textMargin);
    }

    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // Read before the base handler runs, as that may end the tracking; a release without
        // tracking does not close the window.
        const bool wasTracking = tracking();
        TQNPopupDataList::mouseReleaseEvent(event);
        if (event->button() == Qt::LeftButton && wasTracking)
            m_window.releasedOverList(viewport()->rect().contains(event->position().toPoint()));
    }

private:
    TPopupDataWindow &m_window;
    TQNCustomLookupEdit &m_editor;
};

// --- TPopupDataWindow

TPopupDataWindow::TPopupDataWindow(TQNCustomLookupEdit &editor)
    : TQNPopupWindow(editor)
    , m_editor(editor)
    , m_list(new TPopupDataListView(*this, editor))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0); // the frame is outside the contents
    layout->setSpacing(0);
    // The window takes its size from the layout, so the fixed size that fitToList gives the list
    // decides it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(m_list);
}

void TPopupDataWindow::fitToList()
{
    m_list->setFixedSize(m_list->width(), m_list->borderSize() + m_list->rowCount() * m_list->itemHeight());
    adjustSize();
}

QVariant TPopupDataWindow::GetValue() const
{
    return m_editor.GetPopupValue();
}

void TPopupDataWindow::SetValue(const QVariant &value)
{
    m_editor.SetPopupValue(value);
}

void TPopupDataWindow::rowClicked()
{
    if (m_list->value().isEmpty() || m_editor.changing() || m_editor.isReadOnly())
        return;
    m_editor.setOwnText(m_list->displayValue());
    m_editor.SelectAll(); // AutoSelect
    m_editor.update();
}

void TPopupDataWindow::releasedOverList(bool inside)
{
    CloseUp(inside);
}

// --- TQNCustomLookupEdit

TQNCustomLookupEdit::TQNCustomLookupEdit(QWidget *parent)
    : TQNComboEdit(parent)
{
    setGlyphKind(gkDropDown);
    m_dataList = new TPopupDataWindow(*this);
    m_dataList->setOnCloseUp([this](QObject *, bool accept) { PopupCloseUp(accept); });
    setPopup(m_dataList);
}

TQNCustomLookupEdit::~TQNCustomLookupEdit()
{
    // The handlers go first, so that taking the popup away and deleting it cannot call back into
    // an edit being destroyed.
    m_onGetImage = {};
    m_dataList->setOnCloseUp({});
    setPopup(nullptr);
    delete m_dataList;
}

void TQNCustomLookupEdit::setDropDownCount(int count)
{
    m_dropDownCount = qBound(1, count, TQNDBLookupList::MaxRows);
}

void TQNCustomLookupEdit::setOwnText(const QString &text)
{
    m_changing = true;
    // The guard clears the flag on every way out, including an exception from setText.
    const auto done = qScopeGuard([this] { m_changing = false; });
    setText(text);
}

QString TQNCustomLookupEdit::lookupValue() const
{
    // Although const, this changes the list: it is handed the text and then holds the key of the
    // matching row or the empty one.
    list().setDisplayValue(text());
    return list().value();
}

void TQNCustomLookupEdit::setLookupValue(const QString &value)
{
    list().setValue(value);
    setOwnText(list().displayValue());
}

void TQNCustomLookupEdit::PopupDropDown(bool disableEdit)
{
    if (isReadOnly() || popupVisible())
        return;
    if (m_onDropDown)
        m_onDropDown(this);
    TQNPopupDataList &dataList = list();
    QPalette palette = dataList.palette();
    palette.setColor(QPalette::Base, this->palette().color(QPalette::Base));
    dataList.setPalette(palette);
    dataList.setFont(font());
    int width = this->width();
    if (m_dropDownWidth > 0) {
        width = m_dropDownWidth;
    } else if (m_dropDownWidth < 0) {
        // Only the natural width is cut to the screen; the edit's width stays the minimum. With an
        // edit of 120, a natural width of 300 gives 300 and one of 80 gives 120.
        int natural = dataList.naturalWidth();
        if (const QScreen *screen = this->screen())
            natural = qMin(natural, screen->geometry().width());
        width = qMax(width, natural);
    }
    dataList.setReadOnly(isReadOnly());
    // As tall as its records, up to DropDownCount rows.
    dataList.setRowCount(m_dropDownCount);
    // The full count has to be set before this question, which compares against it. With a count
    // of 8, three records and an empty row give 4 rows; an inactive list gives 0, raised to 1.
    if (!dataList.moreRecordsThanRows()) {
        const int shown = dataList.listActive() ? dataList.lookupLink().recordCount() + dataList.emptyRow() : 0;
        if (shown < m_dropDownCount)
            dataList.setRowCount(qMax(1, shown));
    }
    // The frame lies outside the list, so both sides are taken off to make the whole window as
    // wide as computed; fitToList then keeps this width.
    dataList.resize(width - 2 * m_dataList->frameWidth(), dataList.height());
    m_dataList->fitToList();
    // The edit takes typing while the list is open: that is how it completes.
    Q_UNUSED(disableEdit);
    TQNComboEdit::PopupDropDown(false);
}

bool TQNCustomLookupEdit::AcceptPopup(QVariant &)
{
    if (m_onCloseUp)
        m_onCloseUp(this);
    return true;
}

void TQNCustomLookupEdit::SetPopupValue(const QVariant &value)
{
    if (value.isNull() || !value.isValid())
        list().setValue(list().emptyValue());
    else
        list().setDisplayValue(value.toString());
}

QVariant TQNCustomLookupEdit::GetPopupValue() const
{
    return list().value() != list().emptyValue() ? list().displayValue() : text();
}

// Completes the typed text from the first row whose display text starts
// with it, selecting what was added.
void TQNCustomLookupEdit::PopupTextChange()
{
    if (m_changing || m_ignoreChange || isReadOnly()) {
        m_ignoreChange = false;
        return;
    }
    m_changing = true;
    const auto done = qScopeGuard([this] { m_changing = false; });
    const QString typed = text();
    if (!typed.isEmpty() && list().SearchPrefix(typed)) {
        const int length = int(typed.size());
        setText(list().displayValue());
        // Selected backwards from the end: typing Sa with the row Santos selects from 6 with
        // length -4, which marks ntos and leaves the cursor at 2, so the next key replaces the
        // completion.
        setSelection(int(text().size()), length - int(text().size()));
    } else {
        // No row starts with the text, so the key of an earlier match must not remain.
        list().setValue(list().emptyValue());
    }
}

void TQNCustomLookupEdit::Change()
{
    if (!m_popupOnlyLocate && !popupVisible())
        PopupTextChange();
    TQNComboEdit::Change();
}

void TQNCustomLookupEdit::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    const bool vertical = key == Qt::Key_Up || key == Qt::Key_Down;
    if (popupVisible() && (vertical || key == Qt::Key_PageUp || key == Qt::Key_PageDown)) {
        list().MoveChoice(key);
        event->accept();
        return;
    }
    // Deleting a completion does not complete again.
    m_ignoreChange = key == Qt::Key_Backspace || (key == Qt::Key_Delete && hasSelectedText());
    // With the list closed, a plain arrow steps through the rows; when that yields no key, the
    // base class gets the event.
    if (vertical && !popupVisible() && !isReadOnly() && event->modifiers() == Qt::NoModifier) {
        list().MoveChoice(key);
        m_ignoreChange = false;
        if (list().value() != list().emptyValue()) {
            event->accept();
            return;
        }
    }
    TQNComboEdit::keyPressEvent(event);
    // The flag counts for this key alone; left set, it would swallow the completion of a later
    // change.
    m_ignoreChange = false;
}

// --- TQNLookupEdit

TQNLookupEdit::TQNLookupEdit(QWidget *parent)
    : TQNCustomLookupEdit(parent)
{
    setFont(QFont(QStringLiteral("Courier New"), 9));
    setCtl3D(false);
    resize(width(), DefaultHeight);
    setClickKey(QNShortCut::F5);
}

void TQNLookupEdit::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    const bool arrow = (key == Qt::Key_Up || key == Qt::Key_Down) && !(event->modifiers() & Qt::AltModifier);
    // An arrow with Alt goes on to the inherited handler, while a plain one leaves the edit and
    // does not step through the rows.
    if (enter || arrow) {
        PopupCloseUp(false); // else closing takes the focus back
        focusNextPrevChild(key != Qt::Key_Up);
        event->accept();
        return;
    }
    TQNCustomLookupEdit::keyPressEvent(event);
}
