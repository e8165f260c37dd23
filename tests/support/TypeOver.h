// Typing into a line edit as a user does: its text selected, typed over and
// ended with Enter.
#pragma once

#include <QLineEdit>
#include <QTest>

inline void typeOver(QLineEdit &edit, const QString &text)
{
    edit.setFocus();
    edit.selectAll();
    QTest::keyClicks(&edit, text);
    QTest::keyClick(&edit, Qt::Key_Return);
}
