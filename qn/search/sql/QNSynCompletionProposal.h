#pragma once

#include "qn/search/sql/QNSynSQLSyn.h"

#include <QIcon>
#include <QKeySequence>
#include <QObject>
#include <QPointer>
#include <QTimer>

class QListWidget;
class QPlainTextEdit;

// The rules of the SQL code completion and parameter hints, on a text and a
// position in it (a document position: line ends count one character).
namespace QNSQLCompletion {

// Asks the metadata to load what the code-assist options show. False (and
// nothing loaded) without a metadata link.
bool LoadMetadata(TQNSynSQLSyn &highlighter);
// Refills the highlighter's ItemList/InsertList with the tables, views,
// procedures and functions, entering their names as keywords.
void LoadHelpKeyword(TQNSynSQLSyn &highlighter);
// The fields (or input parameters) of the object called `name`; true when
// such an object was found, even without items.
bool FillFieldItems(TQNSynSQLSyn &highlighter, const QString &name, QStringList &items, QStringList &inserts);
// The note of a foreign-key field: the tables and fields it refers to.
QString ForeignKeyNote(TQNSQLTable &table, const QString &fieldName);
// The word just before the first occurrence of `word` in the text (comments
// skipped); false when the word does not occur.
bool FindIdentifierBefore(const QString &text, const QString &word, QString &before);
// After "name." (also with part of a field typed): fills the field list of
// the table, view, procedure or function, or of the table an alias stands for.
bool FindDotContext(TQNSynSQLSyn &highlighter, const QString &text, int position, QStringList &items,
                    QStringList &inserts);
// The procedure or function whose parentheses hold the position, and the
// index of the parameter there (commas before it at that level).
bool FindEnclosingCall(TQNSynSQLSyn &highlighter, const QString &text, int position, QString &name, int &parameter);
// The hint line of a procedure's or function's input parameters:
// "P1: integer,", "P2: varchar". False when neither exists.
bool FillParamsHint(TQNSynSQLSyn &highlighter, const QString &name, QString &hint);

// A display text with its formatting commands (\image, \color, \style) as
// rich text; the picture number, when there is one, goes to `image`.
QString DisplayTextToHtml(const QString &display, int *image = nullptr);

} // namespace QNSQLCompletion

// When a completion or hint opens: after the timer interval once a trigger
// character is typed, or on the shortcut; a word ends at an end-of-token
// character. Width: of the popup, in pixels.
class TQNCompletionTrigger
{
public:
    TQNCompletionTrigger(const QString &triggerChars, const QKeySequence &shortCut)
        : m_triggerChars(triggerChars)
        , m_shortCut(shortCut)
    {
    }

    int TimerInterval() const { return m_timerInterval; }
    void SetTimerInterval(int interval) { m_timerInterval = interval; }
    int Width() const { return m_width; }
    void SetWidth(int width) { m_width = width; }
    const QString &TriggerChars() const { return m_triggerChars; }
    void SetTriggerChars(const QString &chars) { m_triggerChars = chars; }
    const QString &EndOfTokenChr() const { return m_endOfTokenChr; }
    void SetEndOfTokenChr(const QString &chars) { m_endOfTokenChr = chars; }
    const QKeySequence &ShortCut() const { return m_shortCut; }
    void SetShortCut(const QKeySequence &shortCut) { m_shortCut = shortCut; }

protected:
    int m_timerInterval = 300;
    int m_width = 400;
    QString m_triggerChars;
    QString m_endOfTokenChr = QStringLiteral("()[]. ");
    QKeySequence m_shortCut;
};

// Pops a list of tables, views, procedures and functions up in an SQL
// editor, or, after "name.", the fields of that table or view (an alias is
// resolved) or the parameters of that procedure or function. Opens on the
// shortcut, or after the timer interval once a trigger character is typed.
class TQNSynCompletionProposal : public QObject, public TQNCompletionTrigger
{
    Q_OBJECT
    Q_PROPERTY(int TimerInterval READ TimerInterval WRITE SetTimerInterval)
    Q_PROPERTY(int Width READ Width WRITE SetWidth)
    Q_PROPERTY(int ItemHeight READ ItemHeight WRITE SetItemHeight)
    Q_PROPERTY(QString TriggerChars READ TriggerChars WRITE SetTriggerChars)
    Q_PROPERTY(QString EndOfTokenChr READ EndOfTokenChr WRITE SetEndOfTokenChr)
    Q_PROPERTY(QKeySequence ShortCut READ ShortCut WRITE SetShortCut)
    Q_PROPERTY(QStringList ItemList READ ItemList WRITE SetItemList)
    Q_PROPERTY(QStringList InsertList READ InsertList WRITE SetInsertList)
public:
    explicit TQNSynCompletionProposal(QObject *owner = nullptr);

    void SetEditor(QPlainTextEdit *editor);
    QPlainTextEdit *Editor() const { return m_editor; }

    int ItemHeight() const { return m_itemHeight; }
    void SetItemHeight(int height) { m_itemHeight = height; }
    // The pictures the display texts name.
    const QList<QIcon> &Images() const { return m_images; }
    void SetImages(const QList<QIcon> &images) { m_images = images; }

    // The lists shown: display texts and the texts inserted for them.
    const QStringList &ItemList() const { return m_itemList; }
    void SetItemList(const QStringList &items) { m_itemList = items; }
    const QStringList &InsertList() const { return m_insertList; }
    void SetInsertList(const QStringList &inserts) { m_insertList = inserts; }

    void LoadHelpKeyword();
    // Fills the lists for the editor's caret; false when the highlighter
    // is not an SQL one with metadata.
    bool Execute();
    // Execute, then show the list at the caret (when it has items).
    void ActivateCompletion();
    bool IsShowing() const;
    QListWidget *Popup() const { return m_popup; }
    // Inserts the insert text of the list's current row in place of the word
    // typed since the list opened, and closes the list.
    void Complete();
    void Close();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TQNSynSQLSyn *sqlHighlighter() const;
    QString typedWord() const;
    void filter();

    QPointer<QPlainTextEdit> m_editor;
    QListWidget *m_popup = nullptr;
    QTimer m_timer;
    int m_start = 0; // where the word being completed starts
    int m_itemHeight = 16;
    QList<QIcon> m_images;
    QStringList m_itemList;
    QStringList m_insertList;
};

// Shows, inside the parentheses of a call, the input parameters of the
// procedure or function being called, the one at the caret in bold.
class TQNSynCompletionProposalParams : public QObject, public TQNCompletionTrigger
{
    Q_OBJECT
    Q_PROPERTY(int TimerInterval READ TimerInterval WRITE SetTimerInterval)
    Q_PROPERTY(int Width READ Width WRITE SetWidth)
    Q_PROPERTY(QString TriggerChars READ TriggerChars WRITE SetTriggerChars)
    Q_PROPERTY(QString EndOfTokenChr READ EndOfTokenChr WRITE SetEndOfTokenChr)
    Q_PROPERTY(QKeySequence ShortCut READ ShortCut WRITE SetShortCut)
    Q_PROPERTY(QStringList ItemList READ ItemList)
    Q_PROPERTY(int CurrentIndex READ CurrentIndex)
public:
    explicit TQNSynCompletionProposalParams(QObject *owner = nullptr);

    void SetEditor(QPlainTextEdit *editor);

    // The hint line, and the parameter at the caret in it.
    const QStringList &ItemList() const { return m_itemList; }
    int CurrentIndex() const { return m_currentIndex; }

    bool Execute();
    // Execute, then show the hint as a tool tip at the caret.
    void ActivateHint();
    // The hint as rich text with the current parameter in bold.
    QString HintHtml() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QPlainTextEdit> m_editor;
    QTimer m_timer;
    QStringList m_itemList;
    int m_currentIndex = -1;
};
