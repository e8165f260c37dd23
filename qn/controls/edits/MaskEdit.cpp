/*
 * Passes what the user types, composes or pastes through a letter case and an edit mask before it
 * reaches QLineEdit. Without a mask the handlers mostly hand the input on to QLineEdit; with one
 * they end in typeMaskedChar or in the blanking methods, which overwrite positions through
 * replaceRange. With a mask the shown text has to keep one character per mask position, because
 * positions in the text are used directly as indexes into m_mask. storedText and setStoredText
 * translate between that shown text and the stored value.
 */
#include "qn/controls/edits/MaskEdit.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>

namespace {

// QLineEdit's own limit when ours is not in force.
constexpr int kNoLimit = 32767;

} // namespace

MaskEdit::MaskEdit(QWidget *parent)
    : QLineEdit(parent)
{
}

void MaskEdit::setEditMask(const QString &mask)
{
    if (mask == m_maskText)
        return;
    // Read while m_mask is still the old mask, since only that one can take the shown text apart.
    // The qualified calls here and below use this class's versions even when a subclass overrides
    // them.
    const QString stored = MaskEdit::storedText();
    m_maskText = mask;
    m_mask = EditMask(mask);
    // Comes before the text is set: with a MaxLength of 11 still in force, the 14 characters of
    // "529.982.247-25" would be cut.
    applyLineEditMaxLength();
    MaskEdit::setStoredText(stored);
}

QString MaskEdit::storedText() const
{
    return isMasked() ? m_mask.text(text()) : text();
}

void MaskEdit::setStoredText(const QString &text)
{
    // QLineEdit::setText drops the undo history and sends no textEdited. The case is not converted
    // here.
    QLineEdit::setText(isMasked() ? m_mask.editText(text) : text);
}

void MaskEdit::typeText(const QString &chars)
{
    // canEditText is not asked here, unlike in the handlers of user input.
    if (isMasked())
        typeMasked(cased(chars));
    else
        insert(cased(chars));
}

void MaskEdit::setCharCase(TEditCharCase charCase)
{
    m_charCase = charCase;
    const QString stored = storedText();
    // Set again only when the case really changes something, so that otherwise the cursor and the
    // undo history stay.
    if (cased(stored) != stored)
        setStoredText(cased(stored));
}

QString MaskEdit::cased(const QString &text) const
{
    switch (m_charCase) {
    case ecUpperCase:
        return text.toUpper();
    case ecLowerCase:
        return text.toLower();
    case ecNormal:
        break;
    }
    return text;
}

void MaskEdit::setMaxLength(int length)
{
    // A negative length counts as 0, no limit.
    m_maxLength = qMax(0, length);
    applyLineEditMaxLength();
}

void MaskEdit::applyLineEditMaxLength()
{
    QLineEdit::setMaxLength(isMasked() || m_maxLength == 0 ? kNoLimit : m_maxLength);
}

bool MaskEdit::changesText(const QKeyEvent &event)
{
    static constexpr QKeySequence::StandardKey kEditingKeys[] = { QKeySequence::Paste,
                                                                  QKeySequence::Cut,
                                                                  QKeySequence::Undo,
                                                                  QKeySequence::Redo,
                                                                  QKeySequence::Delete,
                                                                  QKeySequence::DeleteStartOfWord,
                                                                  QKeySequence::DeleteEndOfWord,
                                                                  QKeySequence::DeleteEndOfLine,
                                                                  QKeySequence::DeleteCompleteLine };
    for (const QKeySequence::StandardKey key : kEditingKeys) {
        if (event.matches(key))
            return true;
    }
    // Catches these keys with modifiers that none of the standard sequences above covers.
    if (event.key() == Qt::Key_Backspace || event.key() == Qt::Key_Delete)
        return true;
    // Shortcuts such as Ctrl+A carry no text or a control character, so they do not count as a
    // change.
    const QString text = event.text();
    return !text.isEmpty() && text.front().isPrint();
}

void MaskEdit::keyPressEvent(QKeyEvent *event)
{
    // Text that differs from its converted form cannot be empty, so front() has a character to
    // look at.
    if (const QString text = cased(event->text()); text != event->text() && text.front().isPrint()) {
        QKeyEvent converted(event->type(), event->key(), event->modifiers(), event->nativeScanCode(),
                            event->nativeVirtualKey(), event->nativeModifiers(), text, event->isAutoRepeat(),
                            quint16(event->count()));
        // Runs once more with the converted text: with ecUpperCase "a" comes back as "A", which no
        // longer differs, so the recursion ends there. The qualified call keeps a subclass's
        // override from seeing the key twice.
        MaskEdit::keyPressEvent(&converted);
        event->setAccepted(converted.isAccepted());
        return;
    }
    // Paste and cut are tested ahead of changesText, which is true for them too, so that they
    // reach the virtual methods. Those ask canEditText themselves.
    if (event->matches(QKeySequence::Paste)) {
        pasteText();
    } else if (event->matches(QKeySequence::Cut)) {
        cutText();
    } else if (!changesText(*event)) {
        // Cursor movement, selection and copying work as in any line edit, also when the text may
        // not change.
        QLineEdit::keyPressEvent(event);
        return;
    } else if (!canEditText()) {
        // Swallowed: the text may not change now.
    } else if (!isMasked() || event->matches(QKeySequence::Undo) || event->matches(QKeySequence::Redo)) {
        // Undo and redo bring back whole texts of the mask's length.
        QLineEdit::keyPressEvent(event);
        return;
    } else if (event->key() == Qt::Key_Backspace) {
        backspaceMasked();
    } else if (event->key() != Qt::Key_Delete && !event->text().isEmpty() && event->text().front().isPrint()) {
        typeMasked(event->text());
    } else {
        // Delete arrives here, and so do shortcuts such as delete to the end of the word; with a
        // mask each blanks the selection or a single position.
        deleteMasked();
    }
    // Also accepts a key that was swallowed, so that it does not travel on to the parent widget.
    event->accept();
}

void MaskEdit::mouseReleaseEvent(QMouseEvent *event)
{
    // QLineEdit goes first, so that the cursor and selection left by the click are settled before
    // they are examined.
    QLineEdit::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton)
        cursorToFirstBlank();
}

void MaskEdit::cursorToFirstBlank()
{
    // Typing past the blanks would find none: the digits would be lost.
    if (!isMasked() || hasSelectedText())
        return;
    const QString shown = text();
    // Stops at the cursor, so the cursor can only move left. With "529.___.___-__", "_" being the
    // blank, a click at the end (14) moves it to 4, as position 3 is a literal.
    for (int blank = 0; blank < m_mask.length() && blank < shown.size() && blank < cursorPosition(); ++blank) {
        if (!m_mask.isLiteral(blank) && shown.at(blank) == m_mask.blank()) {
            setCursorPosition(blank);
            return;
        }
    }
}

void MaskEdit::inputMethodEvent(QInputMethodEvent *event)
{
    // Same scheme as in keyPressEvent: a copy of the event with converted text is handled, and its
    // accepted state is handed back.
    if (const QString text = cased(event->commitString()); text != event->commitString()) {
        QInputMethodEvent converted(event->preeditString(), event->attributes());
        converted.setCommitString(text, event->replacementStart(), event->replacementLength());
        MaskEdit::inputMethodEvent(&converted);
        event->setAccepted(converted.isAccepted());
        return;
    }
    if (!canEditText()) {
        event->accept();
        return;
    }
    if (!isMasked()) {
        QLineEdit::inputMethodEvent(event);
        return;
    }
    // With a mask only the committed text is used; text still being composed is not shown.
    typeMasked(event->commitString());
    event->accept();
}

// The edit menu of the platform (its Portuguese captions), with paste, cut and
// delete going through the mask and canEditText().
void MaskEdit::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu menu;
    const bool editable = canEditText();
    const bool selected = hasSelectedText();
    const bool clipboardHasText = !QApplication::clipboard()->text().isEmpty();
    menu.addAction(QStringLiteral("&Desfazer"), this, &QLineEdit::undo)->setEnabled(editable && isUndoAvailable());
    menu.addSeparator();
    // A pointer to a virtual method still calls the override, so a subclass's cutText and
    // pasteText are reached from the menu.
    menu.addAction(QStringLiteral("Recor&tar"), this, &MaskEdit::cutText)->setEnabled(editable && selected);
    menu.addAction(QStringLiteral("&Copiar"), this, &QLineEdit::copy)->setEnabled(selected);
    menu.addAction(QStringLiteral("Co&lar"), this, &MaskEdit::pasteText)->setEnabled(editable && clipboardHasText);
    menu.addAction(QStringLiteral("&Excluir"), this, &MaskEdit::deleteSelection)->setEnabled(editable && selected);
    menu.addSeparator();
    menu.addAction(QStringLiteral("Selecionar &tudo"), this, &QLineEdit::selectAll)->setEnabled(!text().isEmpty());
    menu.exec(event->globalPos());
}

void MaskEdit::deleteSelection()
{
    if (!canEditText())
        return;
    if (isMasked())
        clearMaskedSelection();
    else
        del();
}

void MaskEdit::pasteText()
{
    if (!canEditText())
        return;
    const QString pasted = cased(QApplication::clipboard()->text());
    if (!isMasked()) {
        // insert replaces a selection just as paste does, but takes the text with its case
        // converted.
        if (m_charCase == ecNormal)
            QLineEdit::paste();
        else
            insert(pasted);
        return;
    }
    // Puts the cursor at the start of the selection, from where typeMasked then looks for a free
    // position.
    if (hasSelectedText())
        clearMaskedSelection();
    typeMasked(pasted);
}

void MaskEdit::cutText()
{
    if (!canEditText() || !hasSelectedText())
        return;
    if (!isMasked()) {
        QLineEdit::cut();
        return;
    }
    // Copied before the blanking, and as shown, with the literals.
    copy();
    clearMaskedSelection();
}

void MaskEdit::typeMasked(QStringView chars)
{
    // Looks for a position that can be typed in at or after the cursor. Only when there is none
    // does the cursor go back to the first blank.
    int position = cursorPosition();
    while (position < m_mask.length() && m_mask.isLiteral(position))
        ++position;
    if (position >= m_mask.length())
        cursorToFirstBlank();
    bool refused = false;
    // The call stands left of ||, so the characters after a refused one are still typed. Pasting
    // several bad characters gives one beep.
    for (const QChar ch : chars)
        refused = !typeMaskedChar(ch) || refused;
    if (refused)
        QApplication::beep();
}

bool MaskEdit::typeMaskedChar(QChar ch)
{
    // Text of another length, such as an empty one, is rebuilt through the mask, because the code
    // below expects a character at each mask position.
    if (text().size() != m_mask.length())
        QLineEdit::setText(m_mask.editText(m_mask.text(text())));
    if (hasSelectedText())
        clearMaskedSelection();
    const int length = m_mask.length();
    int position = cursorPosition();
    // Typing the literal that comes next moves past it.
    for (int literal = position; literal < length && m_mask.isLiteral(literal); ++literal) {
        if (text().at(literal) == ch) {
            setCursorPosition(literal + 1);
            return true;
        }
    }
    while (position < length && m_mask.isLiteral(position))
        ++position;
    // What goes in is the character acceptChar returns, not necessarily the one typed. A refusal
    // leaves the text as it is.
    const std::optional<QChar> accepted = m_mask.acceptChar(position, ch);
    if (!accepted)
        return false;
    replaceRange(position, QString(*accepted));
    // Moves past the literals after the new character: typing at position 2 of "529.982.247-25"
    // leaves the cursor at 4.
    int next = position + 1;
    while (next < length && m_mask.isLiteral(next))
        ++next;
    setCursorPosition(next);
    return true;
}

void MaskEdit::backspaceMasked()
{
    if (hasSelectedText()) {
        clearMaskedSelection();
        return;
    }
    // Steps left over literals: in "529.982.247-25" with the cursor at 4, position 3 is a literal,
    // so the 9 at position 2 is blanked and the cursor ends there. With only literals to the left
    // nothing happens.
    int position = cursorPosition() - 1;
    while (position >= 0 && m_mask.isLiteral(position))
        --position;
    if (position < 0)
        return;
    replaceRange(position, QString(m_mask.blank()));
    setCursorPosition(position);
}

void MaskEdit::deleteMasked()
{
    if (hasSelectedText()) {
        clearMaskedSelection();
        return;
    }
    const int cursor = cursorPosition();
    int position = cursor;
    while (position < m_mask.length() && m_mask.isLiteral(position))
        ++position;
    if (position >= m_mask.length())
        return;
    replaceRange(position, QString(m_mask.blank()));
    // insert has left the cursor behind the blank, but Delete keeps it where it was, even in front
    // of a literal that was skipped.
    setCursorPosition(cursor);
}

// The selected positions become blanks; the literals stay.
void MaskEdit::clearMaskedSelection()
{
    // Start and text are taken now, since replaceRange sets a selection of its own and ends it.
    const int from = selectionStart();
    const QString selected = selectedText();
    QString blanks = selected;
    for (int i = 0; i < selected.size(); ++i) {
        if (!m_mask.isLiteral(from + i))
            blanks[i] = m_mask.blank();
    }
    replaceRange(from, blanks);
    setCursorPosition(from);
}

// Overwrites the text from `from` as an edit of the user's (undo, textEdited).
void MaskEdit::replaceRange(int from, const QString &replacement)
{
    // insert replaces the selection, so a replacement that fits inside the text keeps its length.
    // The range must not run past the end.
    setSelection(from, int(replacement.size()));
    insert(replacement);
}
