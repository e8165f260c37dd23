#pragma once

#include <QColor>
#include <QGraphicsView>
#include <QImage>
#include <QList>
#include <QPainterPath>
#include <QPointer>
#include <QPolygon>
#include <array>
#include <functional>
#include <memory>

class QAction;
class QGraphicsPathItem;
class QGraphicsPixmapItem;
class QTimer;
class TQNImageMapper;

enum TShapeType { stRectangle, stEllipse, stPolygon, stRoundRectangle };
enum TBehaviorType { btClickable, btSelectable };
enum TMarqueeTool { mtNone, mtRectangular, mtRoundRectangular, mtElliptical, mtPolygonal, mtMagicWand };
enum TMarqueeMode { mmNew, mmAdd, mmSubtract, mmIntersect, mmExcludeOverlap };

// The actions of the owning form that drive the mapping mode, each none at
// first; a removed action is forgotten.
enum TMapperAction {
    ActStartMapping,
    ActEditMapping,
    ActSaveMapping,
    ActCancelMapping,
    ActRemoveMapping,
    ActNewSelection,
    ActAddToSelection,
    ActSubtractFromSelection,
    ActIntersectSelection,
    ActExcludeOverlapSelection,
    ActPolygon,
    ActRectangle,
    ActRoundRectangle,
    ActEllipse,
    ActAddByCoordinates,
    ActMagicWand,
    ActProperties,
    ActGroup,
};

class TActionsMapper
{
public:
    static constexpr int Count = ActGroup + 1;
    QAction *Action(TMapperAction which) const { return m_actions[which]; }
    void SetAction(TMapperAction which, QAction *action) { m_actions[which] = action; }

private:
    std::array<QPointer<QAction>, Count> m_actions;
};

// Combines a marked area with a new region by a marquee mode.
QPainterPath CombineSelection(const QPainterPath &marked, const QPainterPath &region, TMarqueeMode mode);
// The area grown from a picture point over neighbouring pixels (4-connected)
// whose every channel lies within tolerance (0..1) × 255 of the colour there;
// empty outside the picture.
QPainterPath MagicWandArea(const QImage &picture, const QPoint &point, double tolerance);
// The outline of a marked area as a polygon in picture coordinates (not
// closed by a repeated first point).
QPolygon SelectionOutline(const QPainterPath &marked);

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

    bool operator==(const TShapeColors &) const = default;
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

    // Picking for editing: a dashed frame marks the shape.
    void selectForEditing();
    void unselectForEditing();
    bool isSelectedForEditing() const;
    void toggleToSelectedMode();
    void toggleToUnselectedMode();
    void invalidate();

private:
    QPainterPath path() const;
    void clearDesignerFrame();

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
    QGraphicsPathItem *m_designer = nullptr;
    bool m_selectedForEditing = false;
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

    // Mapping mode. Bind the form's actions, then BindActions() connects them.
    TActionsMapper &Actions() { return m_actions; }
    void BindActions();
    void UpdateMapperActions();
    bool Mapping() const { return m_mapping; }
    bool Editing() const { return m_editing; }
    bool Modified() const { return m_modified; }
    TMarqueeTool MarqueeTool() const { return m_tool; }
    TMarqueeMode MarqueeMode() const { return m_mode; }
    // The cursor number shown: 199 ellipse, 200 polygon, 201 rectangle, 202 wand, else 0 or 1.
    int MapperCursor() const { return m_cursorNumber; }
    bool HasSelection() const { return m_hasSelection; }
    QPainterPath SelectionPath() const { return m_selection; }
    TShapeType SelectionShapeType() const { return m_selectionType; }

    void BeginMapping();
    void BeginEditing();
    void ChooseMarqueeTool(TMarqueeTool tool);
    void ChooseMarqueeMode(TMarqueeMode mode);
    void AddByCoordinates();
    void SaveMapping();
    void CancelMapping();
    void RemoveMapping();
    void EditProperties();
    void GroupMapping();
    QList<TShapeItem *> ShapesSelectedForEditing() const;

    // The left button at picture points (what the mouse handlers do in mapping mode).
    void PressAt(const QPoint &picturePoint);
    void MoveTo(const QPoint &picturePoint);
    void ReleaseAt(const QPoint &picturePoint);
    void DoubleClickAt(const QPoint &picturePoint);

signals:
    void showShape(TShapeItem *shape);
    void hideShape(TShapeItem *shape);
    void clickShape(TShapeItem *shape);
    void selectShape(TShapeItem *shape);

protected:
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    friend class TShapeItem;
    struct Marquee;
    void removeShapes();
    void showHint(const TShapeItem *shape, const QPoint &picturePoint);
    void focusView();
    void setMapperCursor(int number);
    void takeSnapshot();
    void restoreSnapshot();
    void freeRegion();
    void freeSelection();
    void showMarquee();
    void showSelection();
    void execute(TMapperAction which);

    QGraphicsScene *m_scene;
    QGraphicsPixmapItem *m_pictureLayer = nullptr;
    QImage m_picture;
    std::vector<std::unique_ptr<TShapeItem>> m_shapes;
    TBehaviorType m_behavior = btClickable;
    int m_tolerance = 15;
    int m_cornerRadius = 30;

    TActionsMapper m_actions;
    bool m_mapping = false;
    bool m_editing = false;
    bool m_drawing = false;
    bool m_modified = false;
    TMarqueeTool m_tool = mtNone;
    TMarqueeMode m_mode = mmNew;
    int m_cursorNumber = 0;
    std::unique_ptr<Marquee> m_region;
    bool m_hasSelection = false;
    QPainterPath m_selection;
    TShapeType m_selectionType = stPolygon;
    std::vector<std::unique_ptr<TShapeItem>> m_snapshot;
    QGraphicsPathItem *m_marqueeItem = nullptr;
    QGraphicsPathItem *m_antsItem = nullptr;
    QTimer *m_antsTimer;
};
