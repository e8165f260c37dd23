/*
 * Fits a masked line edit to the kind of document, postal code or phone number it holds, choosing
 * mask and maximum length from the edit type. For etInscEst both come from outside, as strings or
 * from two fields whose dataset is followed record by record. The setters apply these values only
 * while etInscEst is the edit type, so the type is set before them. On leaving, the stored text
 * goes to the record details search before the inherited exit step.
 */
#include "qn/controls/edits/QNEdit.h"

#include "platform/data/DataSet.h"
#include "platform/data/EditMask.h"
#include "qn/utils/QNInscEstaduais.h"

#include <QKeyEvent>

namespace QNEditTypes {

QString EditTypeMask(TEditType type)
{
    switch (type) {
    case etCNPJ:
        return QStringLiteral("99.999.999/9999-99;0;_");
    case etSUFRAMA:
        return QStringLiteral("99.9999.99-9;0;_");
    case etCPF:
        return QStringLiteral("999.999.999-99;0;_");
    case etCEP:
        return QStringLiteral("99999\\-999;0;_");
    case etTelDDD:
        return MascaraTelefone.toString();
    case etInscEst:
    case etDefault:
        break;
    }
    return {};
}

} // namespace QNEditTypes

namespace {

// The length an edit type allows without a mask in force.
int entryLength(TEditType type)
{
    // These are the digits without punctuation: 99.999.999/9999-99 has 2+3+3+4+2 = 14. A type
    // answering -1 keeps the maximum length it has.
    switch (type) {
    case etCNPJ:
        return 14;
    case etCPF:
    case etTelDDD:
        return 11;
    case etCEP:
        return 8;
    default:
        return -1;
    }
}

} // namespace

TQNEdit::TQNEdit(QWidget *parent)
    : TQNCustomComboEdit(parent)
    , TQNRecordDetailsOwner(static_cast<QWidget &>(*this))
{
    setFont(QFont(QStringLiteral("Courier New"), 9));
    setCtl3D(false);
    setButtonVisible(false);
    setAlwaysEnable(true);
}

void TQNEdit::setMaskEdition(const QString &mask)
{
    m_maskEdition = mask;
    setEditMask(mask);
}

void TQNEdit::setEditType(TEditType type)
{
    m_editType = type;
    // etInscEst starts with no mask, until setFieldMaskInscEstStr supplies one; etDefault leaves
    // the mask in force untouched.
    if (type == etInscEst)
        setMaskEdition(QString());
    else if (type != etDefault)
        setMaskEdition(QNEditTypes::EditTypeMask(type));
}

void TQNEdit::setFieldEstadoStr(const QString &uf)
{
    m_fieldEstadoStr = uf;
    if (m_editType == etInscEst)
        setMaxLength(QNInscEstaduais::InscEstadualLength(uf));
}

void TQNEdit::setFieldMaskInscEstStr(const QString &mask)
{
    m_fieldMaskInscEstStr = mask;
    // A bare pattern gets the remaining mask parts, so "999.999" becomes "999.999;0;_". An empty
    // mask stays empty, which means no mask.
    if (!mask.isEmpty() && !mask.contains(u';'))
        m_fieldMaskInscEstStr += QStringLiteral(";0;_");
    if (m_editType == etInscEst)
        setMaskEdition(m_fieldMaskInscEstStr);
    enterStep();
}

void TQNEdit::setFieldEstado(Field *field)
{
    follow(m_fieldEstado, field, m_stateConnection, &TQNEdit::stateFieldScrolled);
}

void TQNEdit::setFieldMaskInscEst(Field *field)
{
    follow(m_fieldMaskInscEst, field, m_maskConnection, &TQNEdit::maskFieldScrolled);
    enterStep();
}

// Follows the records of the field's dataset (after the handlers connected
// before) and takes the field's value now; the field replaced or cleared
// stops the following.
void TQNEdit::follow(QPointer<Field> &target, Field *field, QMetaObject::Connection &connection,
                     void (TQNEdit::*update)())
{
    // The old connection goes first, otherwise the previous dataset would keep updating this edit.
    // With a null field the last value taken stays in effect.
    disconnect(connection);
    target = field;
    if (!field)
        return;
    connection = connect(field->dataSet(), &DataSet::afterScroll, this, update);
    (this->*update)();
}

void TQNEdit::stateFieldScrolled()
{
    // The pointer turns null when the field is destroyed, which can happen while its dataset still
    // scrolls.
    if (m_fieldEstado)
        setFieldEstadoStr(m_fieldEstado->asString());
}

void TQNEdit::maskFieldScrolled()
{
    if (m_fieldMaskInscEst)
        setFieldMaskInscEstStr(m_fieldMaskInscEst->asString());
}

// The length of the edit type while no mask is in force.
void TQNEdit::enterStep()
{
    const int length = entryLength(m_editType);
    if (length > 0)
        setMaxLength(length);
}

void TQNEdit::focusInEvent(QFocusEvent *event)
{
    TQNCustomComboEdit::focusInEvent(event);
    enterStep();
}

void TQNEdit::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Up goes to the previous control, the other three keys to the next. The event is
        // accepted, so Enter does not travel on to the parent, where a dialog would press its
        // default button.
        focusNextPrevChild(event->key() != Qt::Key_Up);
        event->accept();
        return;
    default:
        TQNCustomComboEdit::keyPressEvent(event);
    }
}

void TQNEdit::DoExit()
{
    // The search gets the text before the inherited exit step runs.
    RecordDetailsOnExit();
    TQNCustomComboEdit::DoExit();
}

void TQNEdit::RecordDetailsOnExit()
{
    searchRecordDetails()->AcceptValue(storedText());
}

void TQNEdit::AfterLoaded()
{
    searchRecordDetails()->Loaded(false);
}
