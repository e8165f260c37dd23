#pragma once

#include <QPlainTextEdit>
#include <QPointer>

class TQNSynSQLSyn;

// The SQL text editor: a plain-text editor with line numbers in a left
// margin, an optional right-margin line, and the SQL highlighter that the
// completion components read.
class TQNSQLEditor : public QPlainTextEdit
{
    Q_OBJECT
public:
    explicit TQNSQLEditor(QWidget *parent = nullptr);

    // Colours the editor's text; not owned (the search carries it).
    void SetHighlighter(TQNSynSQLSyn *highlighter);
    TQNSynSQLSyn *Highlighter() const { return m_highlighter; }

    bool ShowLineNumbers() const { return m_showLineNumbers; }
    void SetShowLineNumbers(bool show);
    // The column of the right-margin line; 0 hides it.
    int RightEdge() const { return m_rightEdge; }
    void SetRightEdge(int column);

    int LineNumberAreaWidth() const;
    void PaintLineNumbers(QPaintEvent *event);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void updateMargins();

    QWidget *m_lineNumbers;
    QPointer<TQNSynSQLSyn> m_highlighter;
    bool m_showLineNumbers = true;
    int m_rightEdge = 0;
};
