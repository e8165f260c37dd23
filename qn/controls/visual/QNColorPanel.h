#pragma once

#include <QColor>
#include <QList>
#include <QPolygon>
#include <QWidget>

enum TCellKind { ckPredefined, ckHexagon, ckGrayscale };

struct TCell
{
    TCellKind ck;
    QColor Color; // a hexagon's colour before darkening
    QString Name; // palette cells only
    QPoint pt; // centre of a hexagon
    QPolygon Points; // hexagon corners; else top-left and bottom-right
};

// An always-open colour picker: preview bar, a palette of 40 named colours, a
// honeycomb of 127 hues around white, a strip of greys and a blackness slider.
class TQNColorPanel : public QWidget
{
    Q_OBJECT

public:
    static constexpr int R = 4, S = 7, M = 4;

    explicit TQNColorPanel(QWidget *parent = nullptr);

    // The shown colour of the chosen cell; white when none is chosen.
    QColor Color() const;
    // Chooses the first cell showing the colour; none when no cell shows it.
    void SetColor(const QColor &color);
    int Blackness() const { return m_blackness; }
    void SetBlackness(int value);

    const QList<TCell> &Cells() const { return m_cells; }
    int ChosenIndex() const { return m_chosen; }
    void ChooseCell(int index);
    QColor ShownColor(const TCell &cell) const;
    // The first cell containing the point, -1 for none.
    int CellAt(const QPoint &point) const;
    QString HintAt(const QPoint &point) const;
    QRect PreviewRect() const { return m_preview; }
    QRect SliderRect() const;

signals:
    // OnSelected: the user confirmed the colour.
    void selected();
    // OnChange: the chosen cell or the blackness changed.
    void changed();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool event(QEvent *event) override;

private:
    void buildCells();
    int firstOf(TCellKind kind) const;
    int lastOf(TCellKind kind) const;
    void sliderTo(int y, bool starting);

    QList<TCell> m_cells;
    int m_chosen = -1;
    int m_blackness = 0;
    QRect m_preview;
    int m_honeyTop = 0;
    int m_honeyBottom = 0;
    bool m_dragging = false;
};
