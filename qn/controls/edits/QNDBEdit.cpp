/*
 * Ties a text edit to one data field through a TQNDataBinding, which calls show when the field is
 * to be displayed. Keys pass through the binding too, which can start an edit or refuse the
 * character. On leaving, CheckExitValue can reject modified text by throwing, first for a
 * malformed document number and then through the record details.
 */
#include "qn/controls/edits/QNDBEdit.h"

#include "platform/data/DataSet.h"
#include "qn/utils/QNInscEstaduais.h"

#include <QApplication>
#include <QKeyEvent>

TQNDBEdit::TQNDBEdit(QWidget *parent)
    : TQNEdit(parent)
    , m_binding(TQNDataBinding::Bind(*this, nullptr, QString()))
{
    setEditTypeValidate(false);
    setClickKey(QNShortCut::F5);
    m_binding->setOnShow([this](const Field *field) { show(field); });
}

void TQNDBEdit::setDataSource(::DataSource *source)
{
    m_binding->setDataSource(source);
}

void TQNDBEdit::setDataField(const QString &fieldName)
{
    m_binding->ReleaseFieldMaxLength(*this);
    m_binding->setDataField(fieldName);
    TQNDataBinding::CaptionFromField(attachedLabel(), field());
}

void TQNDBEdit::show(const Field *field)
{
    if (field)
        TQNDataBinding::TakeFieldMaskAndLength(*this, *field, !maskEdition().isEmpty() || editType() != etDefault);
    // Mask and length are set first so that the text is shown under them.
    m_binding->ShowText();
    RecordDetailsFollowField(field);
}

void TQNDBEdit::AfterLoaded()
{
    RecordDetailsLoaded(dataSource());
}

void TQNDBEdit::CheckExitValue()
{
    if (!m_binding->isModified())
        return;
    const QString value = storedText();
    // With EditTypeValidate off this becomes etDefault: no document check is made, yet the lookup
    // after the switch still runs.
    switch (editTypeValidate() ? editType() : etDefault) {
    case etCPF:
        if (!QNInscEstaduais::IsValidCPF(value))
            throw Exception(QStringLiteral("C.P.F. Inválido !"));
        break;
    case etCNPJ:
        if (!QNInscEstaduais::IsValidCNPJ(value))
            throw Exception(QStringLiteral("C.N.P.J. Inválido !"));
        break;
    // The rules for this number differ from state to state, so the state is part of the check.
    case etInscEst:
        if (!QNInscEstaduais::IsValidInscEstadual(value, fieldEstadoStr()))
            throw Exception(QStringLiteral("Inscrição Estadual Inválida para o Estado ->") + fieldEstadoStr()
                            + QStringLiteral(" !"));
        break;
    default:
        break;
    }
    searchRecordDetails()->AcceptValue(value);
}

void TQNDBEdit::keyPressEvent(QKeyEvent *event)
{
    m_binding->EditForKey(*event);
    if (m_binding->RefusesKey(*event)) {
        QApplication::beep();
        event->accept();
        return;
    }
    TQNEdit::keyPressEvent(event);
}
