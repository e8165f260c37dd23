/*
 * Keeps a date editor and a bound field in step through a TQNDataBinding, which calls show to
 * display and write to store. Typed text reaches the field in write, whereas AcceptValue puts a
 * picked value into the field directly and needs the record to be editing already. m_showing marks
 * the control's own updates so that Change does not report them as typing.
 */
#include "qn/controls/edits/QNDBDateEdit.h"

#include "platform/data/DataSet.h"
#include "qn/utils/QNClock.h"
#include "qn/utils/QNDateUtil.h"

#include <QApplication>
#include <QKeyEvent>
#include <QScopedValueRollback>

QDateTime QNDBDateEdit::KeepTime(const QDate &date, const QVariant &current)
{
    // Date 5 March over a field holding 1 March 14:30 gives 5 March 14:30; a null value, or one
    // that yields no valid time, gives midnight.
    const QTime time = current.isValid() && !current.isNull() ? current.toDateTime().time() : QTime(0, 0);
    return QDateTime(date, time.isValid() ? time : QTime(0, 0));
}

TQNDBDateEdit::TQNDBDateEdit(QWidget *parent)
    : TQNCustomDateEdit(parent)
{
    m_binding = TQNDataBinding::Bind(*this, nullptr, QString());
    setOnAcceptDate([this](QObject *, QDate &, bool &action) { acceptPickedDate(action); });
    setAlwaysEnable(true);
    setFont(QFont(QStringLiteral("Courier New"), 9));
    setCtl3D(false);
    setCheckOnExit(true);
    setCalendarStyle(csPopup);
    setDialogTitle(QStringLiteral("Selecione a Data"));
    setClickKey(QNShortCut::F5);
    m_binding->setOnShow([this](const Field *field) { show(field); });
    m_binding->setOnWrite([this](Field &field) { write(field); });
}

void TQNDBDateEdit::setDataField(const QString &fieldName)
{
    m_binding->setDataField(fieldName);
    TQNDataBinding::CaptionFromField(attachedLabel(), field());
}

void TQNDBDateEdit::UpdateMask()
{
    TQNCustomDateEdit::UpdateMask();
    if (m_binding)
        show(field());
}

void TQNDBDateEdit::show(const Field *bound)
{
    // The rollback restores the former value, so a show nested in this one leaves the flag set
    // until the outer call ends.
    const QScopedValueRollback showing(m_showing, true);
    setEditMask(GetDateMask());
    if (!bound) {
        setDate(defaultToday() ? QNClock::today() : QDate());
        return;
    }
    Field *editable = m_binding->field();
    // The show that follows finds the field filled, so it does not come back into this branch.
    if (m_binding->isEditing() && defaultToday() && editable->isNull()) {
        editable->setAsDateTime(QNClock::now()); // shown again through the data change
        return;
    }
    setDateTime(bound->isNull() ? QDateTime() : bound->asDateTime());
}

// The invalid-date error whatever CheckOnExit says: a date that does not
// read is never stored as null.
void TQNDBDateEdit::write(Field &bound)
{
    CheckValidDate();
    const QDate typed = date();
    if (typed.isNull())
        bound.clear();
    else if (kind() == dkDateTime)
        bound.setAsDateTime(dateTime());
    else
        bound.setAsDateTime(QNDBDateEdit::KeepTime(typed, bound.value()));
}

// An action that comes in false stays false. Edit runs here so that the record is already editing
// when AcceptValue stores the date, and its exception becomes a refusal.
void TQNDBDateEdit::acceptPickedDate(bool &action)
{
    const ::DataSource *source = dataSource();
    const DataSet *set = source ? source->dataSet() : nullptr;
    action = action && set && field() && field()->canModify();
    if (!action)
        return;
    try {
        action = m_binding->Edit();
    } catch (const Exception &) {
        action = false;
    }
}

void TQNDBDateEdit::AcceptValue(const QVariant &value)
{
    Field *bound = field();
    if (!bound || !m_binding->isEditing())
        return;
    const QDate picked = value.toDate();
    if (value.isNull() || !picked.isValid())
        bound->clear();
    else
        bound->setAsDateTime(QNDBDateEdit::KeepTime(picked, bound->value()));
    emit changed();
}

void TQNDBDateEdit::ApplyDate(const QDate &date)
{
    try {
        // Edit comes before the base call, so a record that will not edit leaves the shown date as
        // it was.
        if (!m_binding->Edit())
            return;
    } catch (const Exception &) {
        return;
    }
    TQNCustomDateEdit::ApplyDate(date);
}

void TQNDBDateEdit::Change()
{
    if (!m_showing && m_binding && m_binding->isEditing())
        m_binding->Modified();
    TQNCustomDateEdit::Change();
}

void TQNDBDateEdit::keyPressEvent(QKeyEvent *event)
{
    const QString text = event->text();
    // Control characters such as Backspace (code 8) and Ctrl or Alt combinations do not count as
    // characters, so the filter lets them through. With a field bound, 'x' is dropped while '7',
    // '+', '-' and 'T' go on to the base class.
    const bool character = text.size() == 1 && text.at(0).unicode() >= 32 && text.at(0).unicode() <= 255
        && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    const QChar separator = QNDateUtil::LocaleFormatSettings().dateSeparator;
    const bool timeSeparator = kind() == dkDateTime && text == u":";
    if (character && field() && !text.at(0).isDigit() && text.at(0) != separator && !timeSeparator && text != u"+"
        && text != u"-" && text.at(0).toUpper() != u'T') {
        QApplication::beep();
        event->accept();
        return;
    }
    if (!isReadOnly())
        m_binding->EditForKey(*event);
    TQNCustomDateEdit::keyPressEvent(event);
}
