#pragma once

#include "platform/data/DataSource.h"
#include "qn/controls/edits/QNComboEdit.h"
#include "qn/controls/edits/QNSearchRecordDetails.h"

#include <QImage>
#include <QLabel>

// Shows the picture held in a blob field (any format the image readers
// know, JPEG included) scaled to fit, and stores a picture pasted from the
// clipboard (Ctrl+V) into the field as PNG. Linked to an edit's record
// details (LinkRecordDetails) it shows a picture of the record found for the
// code typed in that edit.
class TQNDBImage : public QLabel
{
    Q_OBJECT
    Q_PROPERTY(::DataSource *DataSource READ dataSource WRITE setDataSource)
    Q_PROPERTY(QString DataField READ dataField WRITE setDataField)
    Q_PROPERTY(TQNCustomComboEdit *LinkRecordDetails READ linkRecordDetails WRITE setLinkRecordDetails)

public:
    explicit TQNDBImage(QWidget *parent = nullptr);

    ::DataSource *dataSource() const { return m_link.dataSource(); }
    void setDataSource(::DataSource *source);
    const QString &dataField() const { return m_link.fieldName(); }
    void setDataField(const QString &fieldName);
    Field *field() const { return m_link.field(); }
    TQNCustomComboEdit *linkRecordDetails() const
    {
        return static_cast<TQNCustomComboEdit *>(m_linkRecordDetails.edit());
    }
    void setLinkRecordDetails(TQNCustomComboEdit *edit) { m_linkRecordDetails.setEdit(edit); }

    // The picture shown; null while the field is empty or not a picture.
    const QImage &picture() const { return m_picture; }
    // Stores the clipboard's picture in the field (the record into edit);
    // answers whether it did.
    bool PasteFromClipboard();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void dataChange();
    void showPicture();

    FieldDataLink m_link;
    TQNRecordDetailsLink m_linkRecordDetails{ *this, [this](::DataSource *source) { setDataSource(source); } };
    QImage m_picture;
};
