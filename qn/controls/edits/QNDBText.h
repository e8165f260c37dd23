#pragma once

#include "qn/controls/edits/QNComboEdit.h"
#include "qn/controls/edits/QNDataBinding.h"
#include "qn/controls/edits/QNSearchRecordDetails.h"

// The kinds of document number a text box shows, in the order of TEditType;
// registered so that the component text names them, the names stay usable
// unqualified.
namespace QNDBTextTypes {
Q_NAMESPACE

enum TFormatType { tfCNPJ, tfInscEst, tfSUFRAMA, tfCPF, tfCEP, tfTelDDD, tfCustom };
Q_ENUM_NS(TFormatType)

} // namespace QNDBTextTypes

using QNDBTextTypes::TFormatType;
using enum QNDBTextTypes::TFormatType;

// A flat read-only box showing one field, through a display mask given
// directly (MaskDisplay) or by the kind of document the field holds
// (FormatType: tfCPF shows "12345678901" as "123.456.789-01"). Linked to an
// edit's record details (LinkRecordDetails) it shows a column of the record
// found for the code typed in that edit.
class TQNDBText : public TQNCustomComboEdit
{
    Q_OBJECT
    Q_PROPERTY(::DataSource *DataSource READ dataSource WRITE setDataSource)
    Q_PROPERTY(QString DataField READ dataField WRITE setDataField)
    Q_PROPERTY(QNDBTextTypes::TFormatType FormatType READ formatType WRITE setFormatType)
    Q_PROPERTY(QString MaskDisplay READ maskDisplay WRITE setMaskDisplay)
    Q_PROPERTY(bool ReadOnly READ readOnlyFlag WRITE setReadOnlyFlag)
    Q_PROPERTY(TQNCustomComboEdit *LinkRecordDetails READ linkRecordDetails WRITE setLinkRecordDetails)

public:
    explicit TQNDBText(QWidget *parent = nullptr);

    ::DataSource *dataSource() const { return m_binding->dataSource(); }
    void setDataSource(::DataSource *source) { m_binding->setDataSource(source); }
    const QString &dataField() const { return m_binding->dataField(); }
    void setDataField(const QString &fieldName);
    Field *field() const { return m_binding->field(); }

    TFormatType formatType() const { return m_formatType; }
    // Sets MaskDisplay to the kind's mask; tfCustom keeps the mask.
    void setFormatType(TFormatType type);
    const QString &maskDisplay() const { return m_maskDisplay; }
    void setMaskDisplay(const QString &mask);
    TQNCustomComboEdit *linkRecordDetails() const
    {
        return static_cast<TQNCustomComboEdit *>(m_linkRecordDetails.edit());
    }
    void setLinkRecordDetails(TQNCustomComboEdit *edit) { m_linkRecordDetails.setEdit(edit); }
    // The link's read-only flag; whatever is set, the link becomes read-only
    // (the box is read-only anyway).
    bool readOnlyFlag() const { return m_binding->readOnly(); }
    void setReadOnlyFlag(bool) { m_binding->setReadOnly(true); }

protected:
    bool GetReadOnly() const override { return true; }

private:
    void show(const Field *field);

    TQNDataBinding *m_binding;
    TQNRecordDetailsLink m_linkRecordDetails{ *this, [this](::DataSource *source) { setDataSource(source); } };
    TFormatType m_formatType = tfCustom;
    QString m_maskDisplay;
};
