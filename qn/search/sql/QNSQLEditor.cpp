/*
 * Extends a plain text edit with a line-number strip, a right-edge line and an exchangeable SQL
 * highlighter. The strip is a child widget lying in the left viewport margin, and it asks the
 * editor for its width and its painting. updateMargins keeps margin and strip equally wide after
 * changes of the line count, the editor's size or the strip's visibility, while updateRequest
 * passes on scrolling and repainting.
 */
#include "qn/search/sql/QNSQLEditor.h"

#include "qn/search/sql/QNSynSQLSyn.h"

#include <QPainter>
#include <QTextBlock>

namespace {

// Keeps only a pointer to the editor, which is also its parent and so outlives its use.
class LineNumberArea : public QWidget
{
public:
    explicit LineNumberArea(TQNSQLEditor *editor)
        : QWidget(editor)
        , m_editor(editor)
    {
        setObjectName(QStringLiteral("lineNumbers"));
    }
    QSize sizeHint() const override { return QSize(m_editor->LineNumberAreaWidth(), 0); }

protected:
    void paintEvent(QPaintEvent *event) override { m_editor->PaintLineNumbers(event); }

private:
    TQNSQLEditor *m_editor;
};

} // namespace

TQNSQLEditor::TQNSQLEditor(QWidget *parent)
    : QPlainTextEdit(parent)
    , m_lineNumbers(new LineNumberArea(this))
{
    setObjectName(QStringLiteral("EditorSQL"));
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setFont(QFont(QStringLiteral("Courier New"), 10));
    connect(this, &QPlainTextEdit::blockCountChanged, this, [this] { updateMargins(); });
    connect(this, &QPlainTextEdit::updateRequest, this, [this](const QRect &rect, int dy) {
        // A non-zero dy means the text was scrolled, so the strip's pixels move along; otherwise
        // just the band of the changed text is repainted.
        if (dy)
            m_lineNumbers->scroll(0, dy);
        else
            m_lineNumbers->update(0, rect.y(), m_lineNumbers->width(), rect.height());
    });
    updateMargins();
}

void TQNSQLEditor::SetHighlighter(TQNSynSQLSyn *highlighter)
{
    // Let go of the one it had, unless it colours another editor by now.
    if (m_highlighter && m_highlighter != highlighter && m_highlighter->document() == document())
        m_highlighter->setDocument(nullptr);
    m_highlighter = highlighter;
    if (highlighter)
        highlighter->setDocument(document());
}

void TQNSQLEditor::SetShowLineNumbers(bool show)
{
    // Set before updateMargins, since LineNumberAreaWidth answers 0 while the numbers are off.
    m_showLineNumbers = show;
    m_lineNumbers->setVisible(show);
    updateMargins();
}

void TQNSQLEditor::SetRightEdge(int column)
{
    m_rightEdge = column;
    viewport()->update();
}

int TQNSQLEditor::LineNumberAreaWidth() const
{
    if (!m_showLineNumbers)
        return 0;
    const int digits = QString::number(qMax(1, blockCount())).size();
    // Room for at least three digits, so the text does not shift while it grows to 999 lines; 1000
    // lines make it four. The 8 pixels are padding.
    return 8 + fontMetrics().horizontalAdvance(u'9') * qMax(3, digits);
}

void TQNSQLEditor::updateMargins()
{
    setViewportMargins(LineNumberAreaWidth(), 0, 0, 0);
    const QRect area = contentsRect();
    m_lineNumbers->setGeometry(QRect(area.left(), area.top(), LineNumberAreaWidth(), area.height()));
}

void TQNSQLEditor::resizeEvent(QResizeEvent *event)
{
    QPlainTextEdit::resizeEvent(event);
    updateMargins();
}

void TQNSQLEditor::paintEvent(QPaintEvent *event)
{
    QPlainTextEdit::paintEvent(event);
    // A column of zero or less turns the line off.
    if (m_rightEdge <= 0)
        return;
    QPainter painter(viewport());
    // For column 80 this is the width of 80 nines plus the document margin, which fits because the
    // font is fixed-width. The content offset makes the line follow horizontal scrolling.
    const int x = int(contentOffset().x() + document()->documentMargin()
                      + fontMetrics().horizontalAdvance(QString(m_rightEdge, u'9')));
    painter.setPen(QColor(Qt::lightGray));
    painter.drawLine(x, 0, x, viewport()->height());
}

void TQNSQLEditor::PaintLineNumbers(QPaintEvent *event)
{
    QPainter painter(m_lineNumbers);
    painter.fillRect(event->rect(), palette().color(QPalette::Window));
    painter.setPen(palette().color(QPalette::PlaceholderText));
    painter.setFont(font());
    // Starts at the first visible block and stops below the area to repaint, so the cost does not
    // grow with the length of the text.
    QTextBlock block = firstVisibleBlock();
    int top = qRound(blockBoundingGeometry(block).translated(contentOffset()).top());
    const int height = fontMetrics().height();
    while (block.isValid() && top <= event->rect().bottom()) {
        const int bottom = top + qRound(blockBoundingRect(block).height());
        // Blocks that are hidden or above the area draw nothing but still pass through the step
        // below, which keeps top right for the next one.
        if (block.isVisible() && bottom >= event->rect().top())
            painter.drawText(0, top, m_lineNumbers->width() - 4, height, Qt::AlignRight,
                             QString::number(block.blockNumber() + 1));
        block = block.next();
        top = bottom;
    }
}
