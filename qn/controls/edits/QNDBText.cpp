/*
 * Displays a field in a read-only combo edit through a mask. The mask comes from a format type,
 * from the form or, failing both, from the field, and each show by the binding reapplies it before
 * the text is filled in.
 */
#include "qn/controls/edits/QNDBText.h"

#include "platform/data/DataSet.h"
#include "qn/controls/edits/QNEdit.h"

#include <QKeyEvent>

TQNDBText::TQNDBText(QWidget *parent)
    : TQNCustomComboEdit(parent)
    , m_binding(TQNDataBinding::Bind(*this, nullptr, QString()))
{
    setFont(QFont(QStringLiteral("Courier New"), 9));
    setButtonVisible(false);
    setFocusPolicy(Qt::ClickFocus); // TabStop off
    setFrame(false);
    QPalette colours = palette();
    colours.setColor(QPalette::Base, QColor(232, 230, 225));
    setPalette(colours);
    m_binding->setReadOnly(true);
    m_binding->setOnShow([this](const Field *field) { show(field); });
}

void TQNDBText::setDataField(const QString &fieldName)
{
    // Must run before the name changes, because it finds the old field by the current name to drop
    // the length taken from it.
    m_binding->ReleaseFieldMaxLength(*this);
    m_binding->setDataField(fieldName);
}

void TQNDBText::setFormatType(TFormatType type)
{
    m_formatType = type;
    if (type != tfCustom)
        setMaskDisplay(QNEditTypes::EditTypeMask(TEditType(type)));
}

void TQNDBText::setMaskDisplay(const QString &mask)
{
    m_maskDisplay = mask;
    setEditMask(mask);
    m_binding->ShowText();
}

void TQNDBText::show(const Field *bound)
{
    if (bound) {
        setEditMask(m_maskDisplay);
        // A mask of the box's own keeps the field's edit mask from replacing it.
        TQNDataBinding::TakeFieldMaskAndLength(*this, *bound, !m_maskDisplay.isEmpty());
    } else {
        setEditMask(QString());
    }
    m_binding->ShowText();
}
