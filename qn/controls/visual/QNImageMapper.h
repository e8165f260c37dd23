#pragma once

#include <QColor>
#include <QGraphicsView>
#include <QImage>
#include <QList>
#include <QPolygon>
#include <functional>
#include <memory>

class QGraphicsPathItem;
class QGraphicsPixmapItem;
class TQNImageMapper;

enum TShapeType { stRectangle, stEllipse, stPolygon, stRoundRectangle };
enum TBehaviorType { btClickable, btSelectable };

// Drawing attributes of a shape: colours with opacities in percent, border widths in pixels.
struct TShapeColors
{
    QColor FillColor = QColor(0, 0x80, 0);
    int FillOpacity = 30;
    QColor BorderColor = QColor(0, 0x80, 0);
    int BorderWidth = 1;
    QColor SelectedColor = QColor(0xFF, 0, 0);
    int SelectedOpacity = 30;
    QColor SelectedBorderColor = QColor(0xFF, 0, 0);
    int SelectedBorderWith = 1;
    QColor DisabledColor = QColor(207, 221, 238);
    int DisabledOpacity = 30;
    QColor DisabledBorderColor = QColor(0xFF, 0xFF, 0xFF);
    int DisabledBorderWith = 1;
};

// One clickable shape over the picture. Shapes with the same non-empty group
// name select, show and hide together.
class TShapeItem
{
    friend class TQNImageMapper;

public:
    explicit TShapeItem(TQNImageMapper &view);
    ~TShapeItem();

    TShapeType ShapeType() const { return m_type; }
    // Another kind drops the geometry and the drawing.
    void SetShapeType(TShapeType type);
    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool enabled);
    QString Title() const { return m_title; }
    void SetTitle(const QString &title) { m_title = title; }
    QString Text() const { return m_text; }
    void SetText(const QString &text) { m_text = text; }
    bool Visible() const { return m_visible; }
    void SetVisible(bool visible);
    bool Selected() const { return m_selected; }
    // Spreads over the group.
    void SetSelected(bool selected);
    QString GroupName() const { return m_groupName; }
    void SetGroupName(const QString &name) { m_groupName = name; }
    int Id() const { return m_id; }
    void SetId(int id) { m_id = id; }
    TShapeColors &Colors() { return m_colors; }
    const TShapeColors &Colors() const { return m_colors; }
    // X1, Y1, X2, Y2 as given (not put in order); polygon points.
    QRect Bounds() const { return m_bounds; }
    void SetBounds(int x1, int y1, int x2, int y2) { m_bounds = QRect(QPoint(x1, y1), QPoint(x2, y2)); }
    QPolygon Points() const { return m_points; }
    void SetPoints(const QPolygon &points) { m_points = points; }

    // The fill as drawn: alpha = opacity × 255 div 100, limited to 0..255.
    QColor FillArgb() const;
    static int AlphaOf(int opacity);
    bool isInArea(int x, int y) const;
    void Show();
    void Hide();
    bool isHide() const;
    // Copies everything, Id and Text included.
    void Assign(const TShapeItem &source);
    QGraphicsPathItem *DrawingLayer() const { return m_layer; }
    void ApplyColors();

private:
    QPainterPath path() const;

    TQNImageMapper &m_view;
    TShapeType m_type = stRectangle;
    bool m_enabled = true;
    QString m_title;
    QString m_text;
    bool m_visible = true;
    bool m_selected = false;
    QString m_groupName;
    int m_id = 0;
    TShapeColors m_colors;
    QRect m_bounds;
    QPolygon m_points;
    QGraphicsPathItem *m_layer = nullptr;
};

// A picture with shapes over it; clickable shapes show while under the pointer,
// selectable ones are always drawn and selected by a click.
class TQNImageMapper : public QGraphicsView
{
    Q_OBJECT

public:
    explicit TQNImageMapper(QWidget *parent = nullptr);
    ~TQNImageMapper() override;

    TBehaviorType Behavior() const { return m_behavior; }
    void SetBehavior(TBehaviorType behavior) { m_behavior = behavior; }
    int Tolerance() const { return m_tolerance; }
    void SetTolerance(int tolerance) { m_tolerance = tolerance; }
    int CornerRadius() const { return m_cornerRadius; }
    void SetCornerRadius(int radius) { m_cornerRadius = radius; }

    // The picture; loading removes every shape. Throws std::runtime_error
    // "Tipo de imagem inválido." for bytes that are no picture; 44 bytes or
    // fewer are ignored.
    const QImage &Picture() const { return m_picture; }
    void LoadFromStream(const QByteArray &bytes);
    void SetPicture(const QImage &picture);
    bool HasPicture() const { return !m_picture.isNull() && (m_picture.width() > 0 || m_picture.height() > 0); }
    void Clear();

    // Shapes, in drawing order.
    int Count() const { return int(m_shapes.size()); }
    TShapeItem *GetItem(int index) const { return m_shapes.at(index).get(); }
    TShapeItem *Add();
    TShapeItem *AddShape(TShapeType type, int id, const QString &title, const QString &groupName, bool enabled,
                         bool visible, const TShapeColors &colors, const QRect &coords);
    TShapeItem *AddRectangleShape(int id, const QString &title, const QString &groupName, bool enabled, bool visible,
                                  const TShapeColors &colors, int x1, int y1, int x2, int y2);
    TShapeItem *AddEllipseShape(int id, const QString &title, const QString &groupName, bool enabled, bool visible,
                                const TShapeColors &colors, int x1, int y1, int x2, int y2);
    TShapeItem *AddRoundRectangleShape(int id, const QString &title, const QString &groupName, bool enabled,
                                       bool visible, const TShapeColors &colors, int x1, int y1, int x2, int y2);
    TShapeItem *AddPolygonShape(int id, const QString &title, const QString &groupName, bool enabled, bool visible,
                                const TShapeColors &colors, const QPolygon &points);
    QList<TShapeItem *> GetShapesByGroupName(const QString &groupName) const;

    void refresh();
    void SelectAll();
    void UnselectAll();
    int countSelectedShapes() const;
    TShapeItem *GetFirstShapeSelected() const;
    QList<TShapeItem *> getSelectedShapes() const;

    // The pointer's place in picture coordinates.
    QPoint PicturePoint(const QPoint &viewPoint) const;
    // Hover and click at a picture point (what the mouse handlers do).
    void HoverAt(const QPoint &picturePoint);
    void ClickAt(const QPoint &picturePoint, bool control);

signals:
    void showShape(TShapeItem *shape);
    void hideShape(TShapeItem *shape);
    void clickShape(TShapeItem *shape);
    void selectShape(TShapeItem *shape);

protected:
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    friend class TShapeItem;
    void removeShapes();
    void showHint(const TShapeItem *shape, const QPoint &picturePoint);

    QGraphicsScene *m_scene;
    QGraphicsPixmapItem *m_pictureLayer = nullptr;
    QImage m_picture;
    std::vector<std::unique_ptr<TShapeItem>> m_shapes;
    TBehaviorType m_behavior = btClickable;
    int m_tolerance = 15;
    int m_cornerRadius = 30;
};
