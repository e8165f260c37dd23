#include "qn/controls/edits/QNDBEdit.h"

#include "platform/data/DataSet.h"
#include "qn/controls/edits/QNInscEstaduais.h"

#include <QApplication>
#include <QKeyEvent>

namespace {

bool isStringField(const Field &field)
{
    return field.dataType() == FieldType::String || field.dataType() == FieldType::FixedChar;
}

} // namespace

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
    ReleaseFieldMaxLength();
    m_binding->setDataField(fieldName);
    TQNDataBinding::CaptionFromField(attachedLabel(), field());
}

// A maximum length equal to the size of the string field bound so far came
// from that field: it goes with it.
void TQNDBEdit::ReleaseFieldMaxLength()
{
    if (maxLength() <= 0 || !dataSource() || !dataSource()->dataSet())
        return;
    const Field *old = dataSource()->dataSet()->findField(dataField());
    if (old && isStringField(*old) && old->size() == maxLength())
        setMaxLength(0);
}

void TQNDBEdit::show(const Field *field)
{
    if (field) {
        if (maskEdition().isEmpty() && editType() == etDefault)
            setEditMask(field->editMask());
        if (isStringField(*field) && maxLength() == 0)
            setMaxLength(field->size());
    }
    m_binding->ShowText();
}

void TQNDBEdit::CheckExitValue()
{
    if (!editTypeValidate() || !m_binding->isModified())
        return;
    const QString value = storedText();
    switch (editType()) {
    case etCPF:
        if (!QNInscEstaduais::IsValidCPF(value))
            throw Exception(QStringLiteral("C.P.F. Inválido !"));
        break;
    case etCNPJ:
        if (!QNInscEstaduais::IsValidCNPJ(value))
            throw Exception(QStringLiteral("C.N.P.J. Inválido !"));
        break;
    case etInscEst:
        if (!QNInscEstaduais::IsValidInscEstadual(value, fieldEstadoStr()))
            throw Exception(QStringLiteral("Inscrição Estadual Inválida para o Estado ->") + fieldEstadoStr()
                            + QStringLiteral(" !"));
        break;
    default:
        break;
    }
}

void TQNDBEdit::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    if (key == Qt::Key_Escape) {
        m_binding->Reset();
        event->accept();
        return;
    }
    m_binding->EditForKey(*event);
    const QString text = event->text();
    if (text.size() == 1 && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
        && text.at(0).unicode() >= 32 && text.at(0).unicode() <= 255 && field()
        && !field()->isValidChar(text.at(0))) {
        QApplication::beep();
        event->accept();
        return;
    }
    TQNEdit::keyPressEvent(event);
}
