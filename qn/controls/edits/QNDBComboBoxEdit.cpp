/*
 * Ties a combo edit to one data field through a TQNDataBinding: the binding calls back to show the
 * field, keystrokes ask it to start editing, and the leaving check hands modified text to the
 * record details.
 */
#include "qn/controls/edits/QNDBComboBoxEdit.h"

#include <QApplication>
#include <QKeyEvent>

TQNDBComboBoxEdit::TQNDBComboBoxEdit(QWidget *parent)
    : TQNCustomComboEdit(parent)
    , TQNRecordDetailsOwner(static_cast<QWidget &>(*this))
    , m_binding(TQNDataBinding::Bind(*this, nullptr, QString()))
{
    setFont(QFont(QStringLiteral("Courier New"), 9));
    setCtl3D(false);
    setFixedHeight(DefaultHeight);
    setClickKey(QNShortCut::F5);
    setAlwaysEnable(true);
    m_binding->setOnShow([this](const Field *field) {
        if (field)
            TQNDataBinding::TakeFieldMaskAndLength(*this, *field, false);
        else
            setEditMask(QString());
        m_binding->ShowText();
        RecordDetailsFollowField(field);
    });
}

void TQNDBComboBoxEdit::CheckExitValue()
{
    if (m_binding->isModified())
        searchRecordDetails()->AcceptValue(storedText());
}

void TQNDBComboBoxEdit::AfterLoaded()
{
    RecordDetailsLoaded(dataSource());
}

void TQNDBComboBoxEdit::setDataField(const QString &fieldName)
{
    // The length limit taken from the old field goes before the new one is bound.
    m_binding->ReleaseFieldMaxLength(*this);
    m_binding->setDataField(fieldName);
    TQNDataBinding::CaptionFromField(attachedLabel(), field());
}

void TQNDBComboBoxEdit::keyPressEvent(QKeyEvent *event)
{
    // Refusal is tested before EditForKey, so a dropped character does not start an edit.
    if (m_binding->RefusesKey(*event)) {
        QApplication::beep();
        event->accept();
        return;
    }
    m_binding->EditForKey(*event);
    TQNCustomComboEdit::keyPressEvent(event);
}
