#pragma once

#include "platform/data/Field.h"
#include "qn/controls/edits/QNComboEdit.h"
#include "qn/controls/edits/QNSearchRecordDetails.h"

#include <QPointer>

namespace QNEditTypes {
Q_NAMESPACE

// The kinds of document number an edit can take, each with its mask.
enum TEditType { etCNPJ, etInscEst, etSUFRAMA, etCPF, etCEP, etTelDDD, etDefault };
Q_ENUM_NS(TEditType)

} // namespace QNEditTypes

using QNEditTypes::TEditType;
using enum QNEditTypes::TEditType;

namespace QNEditTypes {

// The mask of an edit type ("999.999.999-99;0;_" for etCPF); empty for
// etInscEst (its mask comes from the registration mask) and etDefault.
QString EditTypeMask(TEditType type);

} // namespace QNEditTypes

// The plain text edit: flat, Enter and the arrow keys move between the
// controls, and an edit type that gives the mask of a Brazilian document
// number. With etInscEst the length follows a state code and the mask a
// registration mask, each given as text or taken from a dataset field that the
// edit follows from record to record. storedText() holds the digits only.
// Its record details look up the typed text on leaving.
class TQNEdit : public TQNCustomComboEdit, public TQNRecordDetailsOwner
{
    Q_OBJECT
    Q_PROPERTY(TQNSearchRecordDetails *SearchRecordDetails READ searchRecordDetails)
    Q_PROPERTY(TQNSearchRecordDetailsData *RecordDetails READ recordDetails)
    Q_PROPERTY(QString MaskEdition READ maskEdition WRITE setMaskEdition)
    Q_PROPERTY(QNEditTypes::TEditType EditType READ editType WRITE setEditType)
    Q_PROPERTY(Field *FieldEstado READ fieldEstado WRITE setFieldEstado)
    Q_PROPERTY(QString FieldEstadoStr READ fieldEstadoStr WRITE setFieldEstadoStr)
    Q_PROPERTY(Field *FieldMaskInscEst READ fieldMaskInscEst WRITE setFieldMaskInscEst)
    Q_PROPERTY(QString FieldMaskInscEstStr READ fieldMaskInscEstStr WRITE setFieldMaskInscEstStr)
    Q_PROPERTY(bool EditTypeValidate READ editTypeValidate WRITE setEditTypeValidate)

public:
    explicit TQNEdit(QWidget *parent = nullptr);

    // Setting it sets the edit mask to the same text.
    const QString &maskEdition() const { return m_maskEdition; }
    void setMaskEdition(const QString &mask);
    TEditType editType() const { return m_editType; }
    // The type's mask; etDefault leaves the mask as it is.
    void setEditType(TEditType type);

    // The state code now in force; with etInscEst it sets the maximum length.
    const QString &fieldEstadoStr() const { return m_fieldEstadoStr; }
    void setFieldEstadoStr(const QString &uf);
    // The registration mask now in force; a mask without ";" gets ";0;_".
    // With etInscEst it becomes the edit's mask.
    const QString &fieldMaskInscEstStr() const { return m_fieldMaskInscEstStr; }
    void setFieldMaskInscEstStr(const QString &mask);
    // Fields (not owned) whose value, on every record of their dataset, is
    // the state code and the registration mask.
    Field *fieldEstado() const { return m_fieldEstado; }
    void setFieldEstado(Field *field);
    Field *fieldMaskInscEst() const { return m_fieldMaskInscEst; }
    void setFieldMaskInscEst(Field *field);

    bool editTypeValidate() const { return m_editTypeValidate; }
    void setEditTypeValidate(bool validate) { m_editTypeValidate = validate; }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    // The record-details step of the typed text, then OnExit.
    void DoExit() override;
    // The record-details step of leaving the edit.
    virtual void RecordDetailsOnExit();
    void AfterLoaded() override;

private:
    void enterStep();
    void follow(QPointer<Field> &target, Field *field, QMetaObject::Connection &connection, void (TQNEdit::*update)());
    void stateFieldScrolled();
    void maskFieldScrolled();

    QString m_maskEdition;
    TEditType m_editType = etDefault;
    QPointer<Field> m_fieldEstado;
    QPointer<Field> m_fieldMaskInscEst;
    QMetaObject::Connection m_stateConnection;
    QMetaObject::Connection m_maskConnection;
    QString m_fieldEstadoStr;
    QString m_fieldMaskInscEstStr;
    bool m_editTypeValidate = false;
};
