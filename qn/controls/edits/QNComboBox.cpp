/*
 * Implements a combo box that moves the focus with Enter and the arrow keys, and a data-bound
 * descendant that keeps the shown item in step with a record's field. Field content reaches the
 * box through dataChange(). A user's choice goes the other way: chosen() puts the record into edit
 * and marks the link modified, and the update callback writes the value once the focus leaves.
 * Both directions share m_showing, which keeps the box's own changes from being taken for choices.
 */
#include "qn/controls/edits/QNComboBox.h"

#include "platform/Exception.h"
#include "qn/controls/edits/QNDataBinding.h"
#include "qn/controls/edits/QNExitCheck.h"

#include <QAbstractItemView>
#include <QKeyEvent>
#include <QPainter>
#include <QScopedValueRollback>

TQNComboBox::TQNComboBox(QWidget *parent)
    : QComboBox(parent)
    , m_label(*this)
{
    {
        // setFont() delivers its FontChange at once, so the flag need only stand around this call;
        // later font changes take the full QComboBox route.
        const QScopedValueRollback making(m_making, true);
        setFont(QFont(QStringLiteral("Courier New"), 9));
    }
    m_label.setPosition(lpLeft);
    m_label.setSpacing(3);
    QFont labelFont(QStringLiteral("Tahoma"), 8);
    labelFont.setBold(true);
    m_label.setFont(labelFont);
}

void TQNComboBox::SetItemIndexByText(const QString &text)
{
    // The first exact match wins; without one the current item stays as it is.
    for (int i = 0; i < count(); ++i) {
        if (itemText(i) == text) {
            setCurrentIndex(i);
            return;
        }
    }
}

void TQNComboBox::Loaded()
{
    // Polish can arrive more than once, so the exchange lets the setup below run a single time.
    if (std::exchange(m_loaded, true))
        return;
    m_label.setup();
    if (storeEditsCfg() && !searchDialog() && !searchListValuesDialog())
        storeEditsCfg()->LoadPropertiesComponent(this);
    AfterLoaded();
}

bool TQNComboBox::event(QEvent *event)
{
    if (event->type() == QEvent::Polish) {
        Loaded();
    } else if (event->type() == QEvent::ShortcutOverride && storeEditsCfg()) {
        // Accepting the override makes Qt send Ctrl+F12 on as an ordinary key press, which
        // keyPressEvent() handles, instead of triggering a shortcut bound to it.
        const auto *key = static_cast<QKeyEvent *>(event);
        if (QNShortCut::ShortCutOf(key->key(), key->modifiers()) == QNShortCut::CtrlF12) {
            event->accept();
            return true;
        }
    }
    return QComboBox::event(event);
}

// QComboBox gives its list (a window of its own) each new font, making the
// list for it; the list takes the box's font anyway, so the font the box is
// made with leaves the list to be made when it is first needed.
void TQNComboBox::changeEvent(QEvent *event)
{
    if (m_making && event->type() == QEvent::FontChange) {
        QWidget::changeEvent(event);
        return;
    }
    QComboBox::changeEvent(event);
}

void TQNComboBox::keyPressEvent(QKeyEvent *event)
{
    if (QNShortCut::ShortCutOf(event->key(), event->modifiers()) == QNShortCut::CtrlF12 && storeEditsCfg()) {
        storeEditsCfg()->EditPropertiesComponent(this);
        event->accept();
        return;
    }
    // With the list open, or with Alt held, the keys keep their QComboBox meaning, so Alt+Down
    // still opens the list.
    const bool closed = !view()->isVisible();
    const bool alt = event->modifiers() & Qt::AltModifier;
    if (closed && !alt) {
        switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Down:
            focusNextPrevChild(true);
            event->accept();
            return;
        case Qt::Key_Up:
            focusNextPrevChild(false);
            event->accept();
            return;
        default:
            break;
        }
    }
    QComboBox::keyPressEvent(event);
}

TQNDBComboBox::TQNDBComboBox(QWidget *parent)
    : TQNComboBox(parent)
{
    setFixedHeight(TQNCustomComboEdit::DefaultHeight);
    attachedLabel().setCaptionField([this] { return field(); });
    m_link.setControl(this);
    m_link.setOnDataChange([this] { dataChange(); });
    m_link.setOnActiveChange([this] { dataChange(); });
    m_link.setOnUpdateData([this] {
        if (Field *bound = field())
            bound->setAsString(chosenValue());
    });
    m_link.setFocusHandler([this] {
        if (!QNExitCheck::CanTakeFocus(*this))
            return false;
        setFocus();
        return true;
    });
    connect(this, &QComboBox::currentTextChanged, this, [this] { chosen(); });
}

void TQNDBComboBox::setDataSource(::DataSource *source)
{
    m_link.setDataSource(source);
    dataChange();
}

void TQNDBComboBox::setDataField(const QString &fieldName)
{
    m_link.setFieldName(fieldName);
    dataChange();
    TQNDataBinding::CaptionFromField(attachedLabel(), field());
}

void TQNDBComboBox::setValues(const QStringList &values)
{
    m_values = values;
    dataChange();
}

QString TQNDBComboBox::itemValue(int index) const
{
    // Items beyond the value list stand for themselves: with items Yes, No, Maybe and values Y, N,
    // index 1 gives "N" and index 2 gives "Maybe".
    return index >= 0 && index < m_values.size() ? m_values.at(index) : itemText(index);
}

int TQNDBComboBox::findValue(const QString &value) const
{
    for (int index = 0; index < count(); ++index)
        if (itemValue(index) == value)
            return index;
    return -1;
}

QString TQNDBComboBox::chosenValue() const
{
    // Typed text need not belong to the current index, so an editable box looks it up; text
    // matching no item is itself the value.
    const int index = isEditable() ? findText(currentText()) : currentIndex();
    return index >= 0 ? itemValue(index) : currentText();
}

bool TQNDBComboBox::showsRequiredBar() const
{
    return field() && field()->isRequired();
}

void TQNDBComboBox::dataChange()
{
    const QScopedValueRollback showing(m_showing, true);
    // An inactive link counts as an empty value, which may still match an item.
    const Field *bound = m_link.isActive() ? field() : nullptr;
    const QString value = bound ? bound->asString() : QString();
    const int index = findValue(value);
    if (isEditable())
        setEditText(index >= 0 ? itemText(index) : value);
    else
        setCurrentIndex(index);
    update();
}

// A choice puts the record into edit; one the record refuses goes back.
void TQNDBComboBox::chosen()
{
    if (m_showing || !field())
        return;
    const QString choice = currentText(); // going into edit shows the field again
    bool editing = false;
    try {
        // A refusal by exception ends like a false result: the field's value is shown again.
        editing = m_link.edit();
    } catch (const Exception &) {
    }
    if (!editing) {
        dataChange();
        return;
    }
    {
        // Restoring the choice emits currentTextChanged again; the flag stops chosen() from
        // re-entering.
        const QScopedValueRollback showing(m_showing, true);
        if (isEditable())
            setEditText(choice);
        else
            setCurrentIndex(findText(choice));
    }
    m_link.setModified();
}

void TQNDBComboBox::focusOutEvent(QFocusEvent *event)
{
    TQNComboBox::focusOutEvent(event);
    if (m_link.isModified() && QNExitCheck::LeavesControl(*event))
        QNExitCheck::RunOnExit(*this, [this] { m_link.updateRecord(); });
}

void TQNDBComboBox::paintEvent(QPaintEvent *event)
{
    TQNComboBox::paintEvent(event);
    if (!showsRequiredBar())
        return;
    QPainter painter(this);
    // The pen is centred on x = 0, so only about half of its 8 pixels fall inside the box.
    painter.setPen(QPen(Qt::red, 8));
    painter.drawLine(QPoint(0, 0), QPoint(0, height()));
}
