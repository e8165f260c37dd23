/*
 * Turns Enter and the plain Up and Down keys into moves between controls, makes F5 the button key,
 * and has the record details take the text when the edit is left.
 */
#include "qn/controls/edits/QNComboBoxEdit.h"

#include <QKeyEvent>

TQNComboBoxEdit::TQNComboBoxEdit(QWidget *parent)
    : TQNComboEdit(parent)
    , TQNRecordDetailsOwner(static_cast<QWidget &>(*this))
{
    setFont(QFont(QStringLiteral("Courier New"), 9));
    setCtl3D(false);
    resize(width(), DefaultHeight);
    setClickKey(QNShortCut::F5);
}

void TQNComboBoxEdit::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    const bool arrow = (key == Qt::Key_Up || key == Qt::Key_Down) && !(event->modifiers() & Qt::AltModifier);
    if (enter || arrow) {
        focusNextPrevChild(key != Qt::Key_Up);
        event->accept();
        return;
    }
    TQNComboEdit::keyPressEvent(event);
}

// The record details take the text first; an exception from them keeps the base from raising
// OnExit.
void TQNComboBoxEdit::DoExit()
{
    searchRecordDetails()->AcceptValue(storedText());
    TQNComboEdit::DoExit();
}

void TQNComboBoxEdit::AfterLoaded()
{
    searchRecordDetails()->Loaded(false);
}
