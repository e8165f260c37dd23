/*
 * Shows one field of a dataset in a plain text edit and writes the edited text back through a
 * field link. The link's callbacks drive it: a data or active change picks the text to show, an
 * editing change sets the read-only state, and a request for data stores the text in the field.
 * The loaded flag gates both editing and writing, so a placeholder or error text cannot reach the
 * field. A second flag marks text set by the program, which must not count as typing. The form
 * variant adds a caption and turns Enter, Up and Down into focus moves.
 */
#include "qn/controls/edits/QNDBMemo.h"

#include "platform/Exception.h"
#include "qn/controls/edits/QNDataBinding.h"
#include "qn/controls/edits/QNExitCheck.h"

#include <QApplication>
#include <QKeyEvent>
#include <QScopedValueRollback>

TQNDBMemoCustom::TQNDBMemoCustom(QWidget *parent)
    : QPlainTextEdit(parent)
{
    // Stays read-only until editingChange() finds a loaded, modifiable field.
    setReadOnly(true);
    m_link.setControl(this);
    m_link.setOnDataChange([this] { dataChange(); });
    m_link.setOnEditingChange([this] { editingChange(); });
    m_link.setOnActiveChange([this] { dataChange(); });
    m_link.setOnUpdateData([this] { updateData(); });
    m_link.setFocusHandler([this] {
        if (!QNExitCheck::CanTakeFocus(*this))
            return false;
        setFocus();
        return true;
    });
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        // Only typing into a loaded field of a record in edit marks the link modified; text put in
        // by setShownText() also raises textChanged and is kept out by m_showing.
        if (!m_showing && m_loaded && m_link.isEditing())
            m_link.setModified();
    });
}

void TQNDBMemoCustom::setDataSource(::DataSource *source)
{
    m_link.setDataSource(source);
    dataChange();
}

void TQNDBMemoCustom::setDataField(const QString &fieldName)
{
    m_link.setFieldName(fieldName);
    dataChange();
}

void TQNDBMemoCustom::setAutoDisplay(bool autoDisplay)
{
    // Turning it off leaves a blob already read on screen; the setting then counts from the next
    // data change.
    if (autoDisplay == m_autoDisplay)
        return;
    m_autoDisplay = autoDisplay;
    if (autoDisplay)
        LoadMemo();
}

bool TQNDBMemoCustom::isBlob() const
{
    const Field *bound = field();
    return bound && (bound->dataType() == FieldType::Memo || bound->dataType() == FieldType::Blob);
}

void TQNDBMemoCustom::setShownText(const QString &text)
{
    if (text == toPlainText())
        return; // the cursor stays where it is (the record going into edit)
    const QScopedValueRollback showing(m_showing, true);
    setPlainText(text);
}

void TQNDBMemoCustom::dataChange()
{
    const Field *bound = m_link.isActive() ? field() : nullptr;
    if (!bound) {
        setShownText(QString());
        m_loaded = false;
    } else if (!isBlob()) {
        try {
            // With the focus and a modifiable field the editable text is shown, otherwise the
            // formatted one.
            setShownText(hasFocus() && m_link.canModify() ? bound->text() : bound->displayText());
        } catch (const Exception &) {
            setShownText(QString());
        }
        // A blob loaded by hand is read again while its record is in edit, even without
        // AutoDisplay, so it does not fall back to the label.
        m_loaded = true;
    } else if (m_autoDisplay || (m_link.isEditing() && m_loaded)) {
        // Cleared first, as LoadMemo() returns at once for a loaded memo; it also calls
        // editingChange() itself, hence the return.
        m_loaded = false;
        LoadMemo();
        return;
    } else {
        // A field labelled Notes shows as (Notes) until it is loaded.
        setShownText(QStringLiteral("(%1)").arg(bound->displayLabel()));
        m_loaded = false;
    }
    editingChange();
}

void TQNDBMemoCustom::LoadMemo()
{
    if (m_loaded || !isBlob() || !m_link.isActive())
        return;
    try {
        setShownText(field()->asString());
        m_loaded = true;
    } catch (const Exception &error) {
        // Shown only: the memo stays unloaded, so this text is never written.
        setShownText(QStringLiteral("(%1)").arg(error.message()));
    }
    editingChange();
}

void TQNDBMemoCustom::editingChange()
{
    const ::DataSource *source = m_link.dataSource();
    // Outside edit the memo is writable only if the source has autoEdit, since the first key can
    // then start the edit.
    const bool writable = m_loaded && m_link.isActive() && field() && m_link.canModify()
        && (m_link.isEditing() || (source && source->autoEdit()));
    setReadOnly(!writable);
}

void TQNDBMemoCustom::updateData()
{
    if (m_loaded && field())
        field()->setAsString(toPlainText());
}

// The dataset into edit for a key that changes the text; answers whether
// the text may change.
bool TQNDBMemoCustom::askEdit()
{
    try {
        if (m_link.edit())
            return true;
    } catch (const Exception &) {
    }
    return false;
}

void TQNDBMemoCustom::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    const QString text = event->text();
    // Ctrl+C is thus not printable and passes without an edit, while Ctrl+V is caught below by the
    // Paste match.
    const bool control = event->modifiers() & (Qt::ControlModifier | Qt::AltModifier);
    const bool printable = !text.isEmpty() && text.front().isPrint() && !control;
    if (!m_loaded) {
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
            LoadMemo();
        // Keys that would change the text are swallowed while it is a placeholder; others, such as
        // the arrows, still work.
        if (printable || key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Backspace
            || key == Qt::Key_Delete) {
            event->accept();
            return;
        }
        QPlainTextEdit::keyPressEvent(event);
        return;
    }
    if (key == Qt::Key_Escape) {
        // Once, to bring the field back; otherwise the dialog's Cancel.
        if (m_link.isModified()) {
            m_link.reset();
            event->accept();
        } else {
            event->ignore();
        }
        return;
    }
    if (printable && field() && !field()->isValidChar(text.front())) {
        QApplication::beep();
        event->accept();
        return;
    }
    const bool changes = printable || key == Qt::Key_Backspace || key == Qt::Key_Delete || key == Qt::Key_Return
        || key == Qt::Key_Enter || key == Qt::Key_Tab || event->matches(QKeySequence::Paste)
        || event->matches(QKeySequence::Cut) || (key == Qt::Key_Insert && event->modifiers() & Qt::ShiftModifier);
    // The record must be in edit before the key alters the text, otherwise the textChanged handler
    // would not mark the change.
    if (changes && !askEdit()) {
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void TQNDBMemoCustom::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (!m_loaded) {
        LoadMemo();
        return;
    }
    QPlainTextEdit::mouseDoubleClickEvent(event);
}

void TQNDBMemoCustom::focusInEvent(QFocusEvent *event)
{
    // Reads a plain field again so that dataChange() can swap the formatted text for the editable
    // one; pending typing is left alone.
    if (!isBlob() && !m_link.isModified())
        m_link.reset();
    QPlainTextEdit::focusInEvent(event);
}

void TQNDBMemoCustom::focusOutEvent(QFocusEvent *event)
{
    QPlainTextEdit::focusOutEvent(event);
    if (m_link.isModified() && QNExitCheck::LeavesControl(*event))
        QNExitCheck::RunOnExit(*this, [this] { m_link.updateRecord(); });
}

TQNDBMemo::TQNDBMemo(QWidget *parent)
    : TQNDBMemoCustom(parent)
    , m_label(*this)
{
    setFont(QFont(QStringLiteral("Courier New"), 9));
    m_label.setPosition(lpLeft);
    m_label.setSpacing(3);
    QFont labelFont(QStringLiteral("Tahoma"), 8);
    labelFont.setBold(true);
    m_label.setFont(labelFont);
    // Passed as a function, so the label asks for the current field instead of holding a pointer
    // to an old one.
    m_label.setCaptionField([this] { return field(); }, true);
}

void TQNDBMemo::setDataField(const QString &fieldName)
{
    // The field is bound first because the caption is taken from field().
    TQNDBMemoCustom::setDataField(fieldName);
    TQNDataBinding::CaptionFromField(m_label, field());
}

void TQNDBMemo::keyPressEvent(QKeyEvent *event)
{
    // These keys do not reach the base class, so here Enter neither breaks a line nor loads a
    // blob; a double click still loads it.
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Down:
        QWidget::focusNextPrevChild(true); // the text edit keeps Tab-like moves to itself
        event->accept();
        return;
    case Qt::Key_Up:
        QWidget::focusNextPrevChild(false);
        event->accept();
        return;
    default:
        TQNDBMemoCustom::keyPressEvent(event);
    }
}
