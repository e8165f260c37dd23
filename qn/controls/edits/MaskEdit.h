#pragma once

#include "platform/data/EditMask.h"

#include <QLineEdit>

namespace MaskEditTypes {
Q_NAMESPACE

// The case typed letters take.
enum TEditCharCase { ecNormal, ecUpperCase, ecLowerCase };
Q_ENUM_NS(TEditCharCase)

} // namespace MaskEditTypes

using MaskEditTypes::TEditCharCase;
using enum MaskEditTypes::TEditCharCase;

// A line edit that takes the Delphi edit-mask language (platform/data/EditMask):
// with a mask the edit text keeps the mask's length, typing overwrites one
// position at a time and skips the literals, Backspace and Delete blank
// positions, and a paste is typed in character by character.
//
// QLineEdit::text() is the edit text as shown ("529.982.247-25");
// storedText() is Delphi's Text, the value the mask keeps ("52998224725").
// Without a mask both are the same.
//
// CharCase converts what the user puts in (typed, pasted, composed) to upper
// or lower case as it comes in; setting it converts the text already there.
//
// Paste and cut, from the keyboard and from the context menu, go through the
// virtual pasteText() and cutText(); canEditText() decides whether typing,
// pasting and cutting may change the text at all.
class MaskEdit : public QLineEdit
{
    Q_OBJECT
    Q_PROPERTY(QString EditMask READ editMask WRITE setEditMask)
    Q_PROPERTY(int MaxLength READ maxLength WRITE setMaxLength)
    Q_PROPERTY(QString Text READ storedText WRITE setStoredText)
    Q_PROPERTY(MaskEditTypes::TEditCharCase CharCase READ charCase WRITE setCharCase)

public:
    explicit MaskEdit(QWidget *parent = nullptr);

    const QString &editMask() const { return m_maskText; }
    // Keeps the stored text and shows it through the new mask.
    void setEditMask(const QString &mask);
    bool isMasked() const { return !m_mask.isEmpty(); }
    const EditMask &mask() const { return m_mask; }

    virtual QString storedText() const;
    virtual void setStoredText(const QString &text);

    // Puts the characters in at the cursor as typed (through the mask).
    void typeText(const QString &chars);

    // Delphi's MaxLength: 0 for no limit, in force only while no mask is set
    // (a mask fixes the length itself). Hides QLineEdit's, which would cut a
    // masked text.
    int maxLength() const { return m_maxLength; }
    void setMaxLength(int length);

    TEditCharCase charCase() const { return m_charCase; }
    void setCharCase(TEditCharCase charCase);

protected:
    virtual bool canEditText() const { return !isReadOnly(); }
    virtual void pasteText();
    virtual void cutText();

    void keyPressEvent(QKeyEvent *event) override;
    // A click past what was typed puts the cursor on the first blank position;
    // so does typing where no position is left after the cursor (the cursor
    // a window's first focus left at the end).
    void mouseReleaseEvent(QMouseEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    static bool changesText(const QKeyEvent &event);
    QString cased(const QString &text) const;
    void deleteSelection();
    void applyLineEditMaxLength();
    void typeMasked(QStringView chars);
    bool typeMaskedChar(QChar ch);
    void backspaceMasked();
    void deleteMasked();
    void clearMaskedSelection();
    void replaceRange(int from, const QString &replacement);
    void cursorToFirstBlank();

    QString m_maskText;
    EditMask m_mask;
    int m_maxLength = 0;
    TEditCharCase m_charCase = ecNormal;
};
