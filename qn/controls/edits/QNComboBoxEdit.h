#pragma once

#include "qn/controls/edits/QNComboEdit.h"
#include "qn/controls/edits/QNSearchRecordDetails.h"

// The plain edit the search framework's filter panels create as the value
// editor of a condition: its button (F5) runs the attached search; Enter and
// the Up and Down keys move between the controls of the form. Its record
// details look up the typed text on leaving.
class TQNComboBoxEdit : public TQNComboEdit, public TQNFilterTags, public TQNRecordDetailsOwner
{
    Q_OBJECT
    Q_PROPERTY(TQNSearchRecordDetails *SearchRecordDetails READ searchRecordDetails)
    Q_PROPERTY(TQNSearchRecordDetailsData *RecordDetails READ recordDetails)
    Q_PROPERTY(bool EditTypeValidate READ editTypeValidate WRITE setEditTypeValidate)
    Q_PROPERTY(QString FieldNameFilter READ fieldNameFilter WRITE setFieldNameFilter)
    Q_PROPERTY(int TagID READ tagID WRITE setTagID)

public:
    explicit TQNComboBoxEdit(QWidget *parent = nullptr);

    bool editTypeValidate() const { return m_editTypeValidate; }
    void setEditTypeValidate(bool validate) { m_editTypeValidate = validate; }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void DoExit() override;
    void AfterLoaded() override;

private:
    bool m_editTypeValidate = false;
};
