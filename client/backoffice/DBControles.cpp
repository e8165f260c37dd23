/*
 * Binds a check box and a group of radio buttons to a dataset field through a data link. The field
 * decides what is shown: a click writes to the field, and showField() then sets the control from
 * it. The link calls showField() as well when the record's data or the dataset's active state
 * changes. A click that cannot be stored is thus undone on screen by the same path.
 */
#include "client/backoffice/DBControles.h"

#include "platform/ui/ApplicationErrors.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QSignalBlocker>

TDBCheckBox::TDBCheckBox(QWidget *parent)
    : QCheckBox(parent)
{
    m_link.setControl(this);
    m_link.setOnDataChange([this] { showField(); });
    m_link.setOnActiveChange([this] { showField(); });
}

// Qt calls this on a click in place of its own toggling. The base is not called, so the tick
// changes through showField() alone.
void TDBCheckBox::nextCheckState()
{
    try {
        if (!m_link.field() || !m_link.edit())
            return;
        // isChecked() still gives the state before the click: an unticked box holding "N" stores
        // "S" here, and showField() then ticks it.
        m_link.field()->setAsString(isChecked() ? m_unchecked : m_checked);
    } catch (const Exception &error) {
        ApplicationErrors::show(error);
    }
    showField();
}

void TDBCheckBox::showField()
{
    // Showing a record is not a user's change, so the signals of setChecked() are held back.
    const QSignalBlocker blocker(this);
    const Field *field = m_link.isActive() ? m_link.field() : nullptr;
    // Whatever differs from the checked value shows as unticked, as does an inactive link or a
    // missing field.
    setChecked(field && field->asString() == m_checked);
}

TDBRadioGroup::TDBRadioGroup(QWidget *parent)
    : QGroupBox(parent)
    , m_buttons(new QButtonGroup(this))
{
    new QHBoxLayout(this);
    m_link.setControl(this);
    m_link.setOnDataChange([this] { showField(); });
    m_link.setOnActiveChange([this] { showField(); });
    // idClicked comes from user clicks and not from setChecked(), so showField() cannot lead back
    // into clicked().
    connect(m_buttons, &QButtonGroup::idClicked, this, &TDBRadioGroup::clicked);
}

void TDBRadioGroup::setItems(const QStringList &items)
{
    // A deleted button leaves its group and layout by itself, so the ids can start again from 0.
    qDeleteAll(m_buttons->buttons());
    m_items = items;
    for (int index = 0; index < items.size(); ++index) {
        auto *button = new QRadioButton(items.at(index), this);
        m_buttons->addButton(button, index);
        layout()->addWidget(button);
    }
    // The new buttons have no object names yet; setting the same values again names them and
    // checks the one that matches the field.
    setValues(m_values);
}

void TDBRadioGroup::setValues(const QStringList &values)
{
    m_values = values;
    const QList<QAbstractButton *> buttons = m_buttons->buttons();
    // A group named "grupo" with the value "S" names its button "grupo_S". The group's own name is
    // read at this moment, so it should be set before the items or values.
    for (QAbstractButton *button : buttons)
        button->setObjectName(objectName() + u'_' + valueAt(m_buttons->id(button)));
    showField();
}

QString TDBRadioGroup::valueAt(int index) const
{
    // With items A and B and the single value S, index 0 gives "S" and index 1 falls back to "B".
    // An index beyond both lists gives an empty string.
    return index < m_values.size() ? m_values.at(index) : m_items.value(index);
}

QString TDBRadioGroup::value() const
{
    const int checked = m_buttons->checkedId();
    return checked < 0 ? QString() : valueAt(checked);
}

QAbstractButton *TDBRadioGroup::button(const QString &value) const
{
    for (int index = 0; index < m_items.size(); ++index) {
        // Goes in item order, so the first button wins when two store the same value.
        if (valueAt(index) == value)
            return m_buttons->button(index);
    }
    return nullptr;
}

void TDBRadioGroup::clicked(int index)
{
    try {
        if (m_link.field() && m_link.edit()) {
            m_link.field()->setAsString(valueAt(index));
            // Shows what the field now holds before changed() is emitted, so a listener finds
            // value() in step with the field.
            showField();
            emit changed();
            return;
        }
    } catch (const Exception &error) {
        ApplicationErrors::show(error);
    }
    // Qt has already checked the clicked button by now. When the record could not be edited or the
    // write failed, this moves the check back to the field's value.
    showField();
}

void TDBRadioGroup::showField()
{
    const Field *field = m_link.isActive() ? m_link.field() : nullptr;
    QAbstractButton *checked = field ? button(field->asString()) : nullptr;
    // A group where one is always checked cannot uncheck the last one.
    m_buttons->setExclusive(false);
    for (QAbstractButton *button : m_buttons->buttons()) {
        const QSignalBlocker blocker(button);
        button->setChecked(button == checked);
    }
    m_buttons->setExclusive(true);
}
