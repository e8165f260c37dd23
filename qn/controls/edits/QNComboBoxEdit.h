#pragma once

#include "qn/controls/edits/QNComboEdit.h"

// The plain edit the search framework's filter panels create as the value
// editor of a condition: its button (F5) runs the attached search; Enter and
// the Up and Down keys move between the controls of the form.
class TQNComboBoxEdit : public TQNComboEdit, public TQNFilterTags
{
    Q_OBJECT

public:
    explicit TQNComboBoxEdit(QWidget *parent = nullptr);

    bool editTypeValidate() const { return m_editTypeValidate; }
    void setEditTypeValidate(bool validate) { m_editTypeValidate = validate; }

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    bool m_editTypeValidate = false;
};
