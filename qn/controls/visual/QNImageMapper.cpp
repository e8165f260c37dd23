/*
 * Shows a picture in a graphics view with shapes laid over it, and lets the user draw, edit, group
 * and remove those shapes. The mapper owns the shapes, and a shape builds its scene item when it
 * is first shown. Mouse positions are converted to picture coordinates, then go to hover and click
 * handling or, in mapping mode, to the press, move and release steps that merge marquees into
 * m_selection. Saving turns that selection into a shape. Saving and cancelling both end in
 * CancelMapping, which restores the snapshot of the shapes if m_modified is still set.
 */
#include "qn/controls/visual/QNImageMapper.h"

#include "qn/controls/visual/QNImageMapperPropertiesShape.h"
#include "qn/dialogs/QNInputQuery.h"
#include "qn/messagebox/QNMessageDlg.h"
#include "qn/utils/QNFunctions.h"

#include <QAction>
#include <QBitmap>
#include <QGraphicsPathItem>
#include <QGraphicsPixmapItem>
#include <QMouseEvent>
#include <QTimer>
#include <QToolTip>
#include <stdexcept>

// --- TShapeItem

TShapeItem::TShapeItem(TQNImageMapper &view)
    : m_view(view)
{
}

// Deleting a graphics item also takes it out of its scene, so a shape can be erased from the
// mapper without further cleanup. Either pointer may be null if the shape was not drawn or framed.
TShapeItem::~TShapeItem()
{
    delete m_designer;
    delete m_layer;
}

// A change of type throws away the drawing, the colours and the geometry, so callers have to set
// the type before any of those. Setting the type the shape already has returns early and keeps
// them.
void TShapeItem::SetShapeType(TShapeType type)
{
    if (m_type == type)
        return;
    clearDesignerFrame();
    delete m_layer;
    m_layer = nullptr;
    m_type = type;
    m_colors = TShapeColors();
    m_bounds = QRect();
    m_points.clear();
}

void TShapeItem::SetEnabled(bool enabled)
{
    if (m_enabled != enabled)
        m_enabled = enabled, ApplyColors();
}

void TShapeItem::SetVisible(bool visible)
{
    m_visible = visible;
    if (m_layer) {
        m_layer->setVisible(visible);
        ApplyColors();
    }
}

// Selection is shared by a group: the other members with the same group name follow this one.
// Their m_selected is written directly rather than through SetSelected, so the group is not walked
// again for each member.
void TShapeItem::SetSelected(bool selected)
{
    if (m_selected == selected)
        return;
    m_selected = selected;
    ApplyColors();
    if (!m_groupName.isEmpty())
        for (TShapeItem *each : m_view.GetShapesByGroupName(m_groupName))
            if (each->m_selected != selected)
                each->m_selected = selected, each->ApplyColors();
}

// Turns a percentage into an alpha value with integer division: 50 gives 12750 / 100 = 127, and
// 100 gives 255. Values outside 0 to 100 are clamped, so 150 also gives 255.
int TShapeItem::AlphaOf(int opacity)
{
    return qBound(0, opacity * 255 / 100, 255);
}

QColor TShapeItem::FillArgb() const
{
    QColor color;
    int opacity;
    // Disabled wins over selected, and selected over normal. ApplyColors picks the border colour
    // and width in the same order.
    if (!m_enabled)
        color = m_colors.DisabledColor, opacity = m_colors.DisabledOpacity;
    else if (m_selected)
        color = m_colors.SelectedColor, opacity = m_colors.SelectedOpacity;
    else
        color = m_colors.FillColor, opacity = m_colors.FillOpacity;
    color.setAlpha(AlphaOf(opacity));
    return color;
}

void TShapeItem::ApplyColors()
{
    // Before the first Show there is nothing to paint. Setters may therefore call this at any
    // time, and Show calls it again once the layer exists.
    if (!m_layer)
        return;
    QColor border = !m_enabled ? m_colors.DisabledBorderColor
        : m_selected           ? m_colors.SelectedBorderColor
                               : m_colors.BorderColor;
    const int width = !m_enabled ? m_colors.DisabledBorderWith
        : m_selected             ? m_colors.SelectedBorderWith
                                 : m_colors.BorderWidth;
    // The opacities apply to the fill alone; the border is forced to be fully opaque whatever
    // alpha its colour carries.
    border.setAlpha(255);
    m_layer->setBrush(FillArgb());
    m_layer->setPen(QPen(border, width));
    m_layer->update();
}

QPainterPath TShapeItem::path() const
{
    QPainterPath path;
    // The corners may have been given in any order, so the box is normalized to a positive width
    // and height before use.
    const QRectF box = QRectF(m_bounds).normalized();
    switch (m_type) {
    case stRectangle:
        path.addRect(box);
        break;
    case stRoundRectangle:
        // Qt expects the horizontal and vertical radius of a corner, while CornerRadius is used as
        // the full width of the corner's ellipse. A value of 20 therefore gives radii of 10.
        path.addRoundedRect(box, m_view.CornerRadius() / 2.0, m_view.CornerRadius() / 2.0);
        break;
    case stEllipse:
        path.addEllipse(box);
        break;
    case stPolygon:
        path.addPolygon(QPolygonF(m_points));
        path.closeSubpath();
        // Winding fill keeps the overlapping parts of a self-crossing polygon filled, and matches
        // the rule isInArea uses for its hit test.
        path.setFillRule(Qt::WindingFill);
        break;
    }
    return path;
}

bool TShapeItem::isInArea(int x, int y) const
{
    // QRect::contains includes the right and bottom edges, so one pixel is taken off each to leave
    // them out. A box with left 10 and right 20 accepts x from 10 to 19. A round rectangle is
    // tested as its whole box, corners included.
    const QRect box = m_bounds.normalized().adjusted(0, 0, -1, -1);
    switch (m_type) {
    case stRectangle:
    case stRoundRectangle:
        return box.contains(x, y);
    case stEllipse:
        // The ellipse needs the full box back, because QRegion already treats the width and height
        // as the extent of the figure.
        return QRegion(box.adjusted(0, 0, 1, 1), QRegion::Ellipse).contains(QPoint(x, y));
    case stPolygon:
        return !m_points.isEmpty() && m_points.containsPoint(QPoint(x, y), Qt::WindingFill);
    }
    return false;
}

// Builds the scene item on first use and afterwards just makes it visible. It does not look at
// m_visible, so callers that want to respect that flag test Visible() first.
void TShapeItem::Show()
{
    if (!m_layer) {
        m_layer = m_view.m_scene->addPath(path());
        // The stacking order is the picture at 0, shapes at 1, editing frames at 2, and the
        // marquee and marked selection at 3.
        m_layer->setZValue(1);
        if (!m_text.isEmpty()) {
            auto *text = new QGraphicsSimpleTextItem(m_text, m_layer);
            // Moves the text so that its centre falls on the centre of the shape. For a shape
            // centred at (50, 40) and a text whose own centre is (15, 5), the position becomes
            // (35, 35). As a child of the layer, the text is hidden and deleted along with it.
            text->setPos(path().boundingRect().center() - text->boundingRect().center());
        }
        ApplyColors();
    }
    m_layer->setVisible(true);
}

void TShapeItem::Hide()
{
    if (m_layer)
        m_layer->setVisible(false);
}

// A shape that has not been drawn yet counts as hidden.
bool TShapeItem::isHide() const
{
    return !m_layer || !m_layer->isVisible();
}

// Copies the data of a shape but not its scene items or its editing pick. A fresh copy stays
// undrawn until Show, which lets the snapshot hold copies without putting anything in the scene.
void TShapeItem::Assign(const TShapeItem &source)
{
    // The type goes first because changing it resets the colours, bounds and points that are
    // copied below.
    SetShapeType(source.m_type);
    SetEnabled(source.m_enabled);
    SetVisible(source.m_visible);
    SetTitle(source.m_title);
    SetGroupName(source.m_groupName);
    m_selected = source.m_selected; // a copy, not a click: the group is left alone
    m_bounds = source.m_bounds;
    m_points = source.m_points;
    m_colors = source.m_colors;
    m_id = source.m_id;
    m_text = source.m_text;
    ApplyColors();
}

void TShapeItem::clearDesignerFrame()
{
    delete m_designer;
    m_designer = nullptr;
}

// Marks the shape as picked in editing mode, which is separate from m_selected, and draws a dashed
// frame two units outside its bounds. The frame item is reused if the shape is already picked.
void TShapeItem::selectForEditing()
{
    if (!m_layer)
        Show();
    if (!m_designer) {
        m_designer = m_view.m_scene->addPath(QPainterPath());
        m_designer->setZValue(2);
        QPen pen(Qt::black, 1, Qt::DashLine);
        // A cosmetic pen stays one pixel wide at any zoom of the view.
        pen.setCosmetic(true);
        m_designer->setPen(pen);
    }
    QPainterPath frame;
    frame.addRect(path().boundingRect().adjusted(-2, -2, 2, 2));
    m_designer->setPath(frame);
    m_designer->setVisible(true);
    m_selectedForEditing = true;
    m_view.UpdateMapperActions();
}

void TShapeItem::unselectForEditing()
{
    if (!m_layer)
        Show();
    clearDesignerFrame();
    m_selectedForEditing = false;
    m_view.UpdateMapperActions();
}

bool TShapeItem::isSelectedForEditing() const
{
    return m_layer && m_selectedForEditing;
}

// Makes sure the shape is drawn when editing starts, without picking it. Picking is left to the
// clicks handled in ClickAt.
void TShapeItem::toggleToSelectedMode()
{
    if (!m_layer)
        Show();
}

// Does the same as unselectForEditing but without refreshing the actions, since SaveMapping and
// CancelMapping run it over all shapes and the refresh comes later.
void TShapeItem::toggleToUnselectedMode()
{
    if (!m_layer)
        Show();
    clearDesignerFrame();
    m_selectedForEditing = false;
}

void TShapeItem::invalidate()
{
    if (m_designer)
        m_designer->update();
}

// --- Marked areas

QPainterPath CombineSelection(const QPainterPath &marked, const QPainterPath &region, TMarqueeMode mode)
{
    // With marked covering x 0 to 10 and region covering 5 to 15, add gives 0 to 15, subtract 0 to
    // 5, intersect 5 to 10, and exclude overlap leaves 0 to 5 and 10 to 15. A new selection
    // ignores marked altogether.
    switch (mode) {
    case mmNew:
        return region.simplified();
    case mmAdd:
        return marked.united(region);
    case mmSubtract:
        return marked.subtracted(region);
    case mmIntersect:
        return marked.intersected(region);
    case mmExcludeOverlap:
        return marked.subtracted(region).united(region.subtracted(marked));
    }
    return marked;
}

QPainterPath MagicWandArea(const QImage &picture, const QPoint &point, double tolerance)
{
    // An empty path is the answer for a null picture or a point outside it; with mmAdd, combining
    // it leaves the marked area as it was.
    if (picture.isNull() || !picture.rect().contains(point))
        return {};
    // Converting to one 32-bit format makes pixel values directly comparable and leaves
    // transparency out of the match.
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);
    const int width = image.width(), height = image.height();
    const QRgb seed = image.pixel(point);
    // Scales the tolerance from 0..1 to a channel difference, rounded to the nearest step: 0.2
    // gives 51. Red, green and blue must each lie within that distance.
    const int limit = int(qBound(0.0, tolerance, 1.0) * 255 + 0.5);
    // Pixels are compared with the starting pixel and not with their neighbour, so the fill cannot
    // creep along a gradual change of colour.
    const auto close = [&](QRgb c) {
        return qAbs(qRed(c) - qRed(seed)) <= limit && qAbs(qGreen(c) - qGreen(seed)) <= limit
            && qAbs(qBlue(c) - qBlue(seed)) <= limit;
    };
    QImage mask(width, height, QImage::Format_Mono);
    mask.setColorTable({ qRgb(255, 255, 255), qRgb(0, 0, 0) }); // 1: black, a set bit of a bitmap
    mask.fill(0);
    // The size_t cast keeps width times height from overflowing int on a very large picture.
    std::vector<bool> seen(size_t(width) * height, false);
    std::vector<QPoint> pending{ point };
    seen[size_t(point.y()) * width + point.x()] = true;
    // Flood fill with an explicit stack, so a large area cannot exhaust the call stack. Just the
    // four direct neighbours are followed; areas touching at a corner alone stay apart.
    while (!pending.empty()) {
        const QPoint p = pending.back();
        pending.pop_back();
        mask.setPixel(p, 1);
        for (const QPoint step : { QPoint(1, 0), QPoint(-1, 0), QPoint(0, 1), QPoint(0, -1) }) {
            const QPoint n = p + step;
            if (n.x() < 0 || n.y() < 0 || n.x() >= width || n.y() >= height)
                continue;
            const size_t at = size_t(n.y()) * width + n.x();
            if (!seen[at] && close(image.pixel(n))) {
                // Marked when pushed, not when popped, so a pixel reachable from several sides
                // enters the stack once.
                seen[at] = true;
                pending.push_back(n);
            }
        }
    }
    QPainterPath area;
    // The set bits become a region made of many small rectangles, and simplified() merges them
    // into outlines.
    area.addRegion(QRegion(QBitmap::fromImage(mask)));
    return area.simplified();
}

QPolygon SelectionOutline(const QPainterPath &marked)
{
    // Joins the subpaths into a single polygon and rounds it to whole pixels. Qt repeats the first
    // point at the end, so a square comes back with five points and leaves with four. An empty
    // path gives an empty outline, which SaveMapping takes as nothing to add.
    QPolygon outline = marked.simplified().toFillPolygon().toPolygon();
    if (outline.size() > 1 && outline.first() == outline.last())
        outline.removeLast();
    return outline;
}

// --- TQNImageMapper

// The marquee being drawn: a drag for the box tools, clicks closed by a
// double click for the polygon.
struct TQNImageMapper::Marquee
{
    // Tool and corner radius are copied when the marquee starts, so the figure does not depend on
    // the mapper's current settings while it is being drawn.
    TMarqueeTool tool;
    int cornerRadius;
    QPoint start, end;
    QPolygon points;
    bool closed = false;

    // Tells whether the gesture is over, whereas valid() tells whether it enclosed something. A
    // box is over at its first release, a polygon not before the double click.
    bool complete() const { return tool != mtPolygonal || closed; }
    bool valid() const
    {
        if (tool == mtPolygonal)
            return closed && points.size() >= 3;
        // A plain click or a perfectly horizontal or vertical drag has no area and is rejected.
        return start.x() != end.x() && start.y() != end.y();
    }
    QPainterPath path() const
    {
        QPainterPath p;
        const QRectF box = QRectF(QPointF(start), QPointF(end)).normalized();
        switch (tool) {
        case mtRectangular:
            p.addRect(box);
            break;
        case mtRoundRectangular:
            p.addRoundedRect(box, cornerRadius / 2.0, cornerRadius / 2.0);
            break;
        case mtElliptical:
            p.addEllipse(box);
            break;
        case mtPolygonal:
            p.addPolygon(QPolygonF(points));
            // Until the double click the polygon is drawn as an open line through the points
            // clicked so far.
            if (closed)
                p.closeSubpath();
            break;
        default:
            break;
        }
        return p;
    }
};

TQNImageMapper::TQNImageMapper(QWidget *parent)
    : QGraphicsView(parent)
    , m_scene(new QGraphicsScene(this))
    , m_antsTimer(new QTimer(this))
{
    setScene(m_scene);
    // Without tracking, Qt sends move events only while a button is held, and HoverAt would miss
    // plain pointer movement.
    setMouseTracking(true);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_antsTimer->setInterval(120);
    // Shifts the dash pattern by one step per tick, which makes the outline of the selection
    // appear to run. The item may be gone between ticks, hence the test.
    connect(m_antsTimer, &QTimer::timeout, this, [this] {
        if (!m_antsItem)
            return;
        QPen pen = m_antsItem->pen();
        pen.setDashOffset(pen.dashOffset() + 1);
        m_antsItem->setPen(pen);
    });
}

// The shapes delete their own scene items, so they have to go while the scene still exists. The
// scene is a child object and is destroyed later, along with the other items it holds.
TQNImageMapper::~TQNImageMapper()
{
    m_snapshot.clear();
    m_shapes.clear();
}

void TQNImageMapper::removeShapes()
{
    m_shapes.clear();
}

// A new picture discards the shapes as well, so pointers returned earlier by Add are no longer
// valid.
void TQNImageMapper::SetPicture(const QImage &picture)
{
    m_picture = picture;
    removeShapes();
    delete m_pictureLayer;
    m_pictureLayer = m_scene->addPixmap(QPixmap::fromImage(picture));
    m_pictureLayer->setZValue(0);
    // One scene unit is one picture pixel with the origin at the top left, so scene coordinates
    // serve directly as shape coordinates.
    m_scene->setSceneRect(QRectF(QPointF(0, 0), QSizeF(picture.size())));
    UpdateMapperActions();
}

// Input of 44 bytes or less is ignored without an error. Unrecognised or undecodable data throws
// before SetPicture is reached, so the current picture and its shapes survive a failed load.
void TQNImageMapper::LoadFromStream(const QByteArray &bytes)
{
    if (bytes.size() <= 44)
        return;
    if (!QNFunctions::FindPictureClass(bytes))
        throw std::runtime_error("Tipo de imagem inválido.");
    QImage image;
    if (!image.loadFromData(bytes))
        throw std::runtime_error("Tipo de imagem inválido.");
    SetPicture(image);
}

void TQNImageMapper::Clear()
{
    SetPicture(QImage());
}

// The mapper keeps ownership. Shapes are allocated one by one, so the returned pointer stays valid
// as more are added, until the shape is removed, the picture changes or a snapshot is restored.
TShapeItem *TQNImageMapper::Add()
{
    m_shapes.push_back(std::make_unique<TShapeItem>(*this));
    UpdateMapperActions();
    return m_shapes.back().get();
}

TShapeItem *TQNImageMapper::AddShape(TShapeType type, int id, const QString &title, const QString &groupName,
                                     bool enabled, bool visible, const TShapeColors &colors, const QRect &coords)
{
    TShapeItem *item = Add();
    // Has to precede the colours and bounds, which a change of type would clear.
    item->SetShapeType(type);
    item->SetTitle(title);
    item->SetGroupName(groupName);
    item->SetEnabled(enabled);
    item->SetVisible(visible);
    item->SetId(id);
    item->Colors() = colors;
    // QRect::right() is left + width - 1, so a rectangle at x 10 with width 20 passes 10 and 29 as
    // its corners.
    item->SetBounds(coords.left(), coords.top(), coords.right(), coords.bottom());
    return item;
}

TShapeItem *TQNImageMapper::AddRectangleShape(int id, const QString &title, const QString &groupName, bool enabled,
                                              bool visible, const TShapeColors &colors, int x1, int y1, int x2, int y2)
{
    TShapeItem *item = AddShape(stRectangle, id, title, groupName, enabled, visible, colors, {});
    // The corners are passed on as given, replacing the empty rectangle handed to AddShape.
    item->SetBounds(x1, y1, x2, y2);
    return item;
}

TShapeItem *TQNImageMapper::AddEllipseShape(int id, const QString &title, const QString &groupName, bool enabled,
                                            bool visible, const TShapeColors &colors, int x1, int y1, int x2, int y2)
{
    TShapeItem *item = AddShape(stEllipse, id, title, groupName, enabled, visible, colors, {});
    item->SetBounds(x1, y1, x2, y2);
    return item;
}

TShapeItem *TQNImageMapper::AddRoundRectangleShape(int id, const QString &title, const QString &groupName, bool enabled,
                                                   bool visible, const TShapeColors &colors, int x1, int y1, int x2,
                                                   int y2)
{
    TShapeItem *item = AddShape(stRoundRectangle, id, title, groupName, enabled, visible, colors, {});
    item->SetBounds(x1, y1, x2, y2);
    return item;
}

TShapeItem *TQNImageMapper::AddPolygonShape(int id, const QString &title, const QString &groupName, bool enabled,
                                            bool visible, const TShapeColors &colors, const QPolygon &points)
{
    TShapeItem *item = AddShape(stPolygon, id, title, groupName, enabled, visible, colors, {});
    item->SetPoints(points);
    return item;
}

// Shapes come back in the order they were added. An empty name would match all ungrouped shapes,
// which is why callers check for one before asking.
QList<TShapeItem *> TQNImageMapper::GetShapesByGroupName(const QString &groupName) const
{
    QList<TShapeItem *> found;
    for (const auto &shape : m_shapes)
        if (shape->GroupName() == groupName)
            found << shape.get();
    return found;
}

void TQNImageMapper::refresh()
{
    // Selectable shapes are drawn permanently, whereas clickable ones wait for the pointer to
    // reach them in HoverAt.
    if (m_behavior == btSelectable)
        for (const auto &shape : m_shapes)
            if (shape->Visible())
                shape->Show();
    for (const auto &shape : m_shapes)
        shape->ApplyColors();
}

// Writes the flags directly, so neither group handling nor the selectShape signal comes into play.
void TQNImageMapper::SelectAll()
{
    for (const auto &shape : m_shapes)
        shape->m_selected = true, shape->ApplyColors();
}

void TQNImageMapper::UnselectAll()
{
    for (const auto &shape : m_shapes)
        shape->m_selected = false, shape->ApplyColors();
}

int TQNImageMapper::countSelectedShapes() const
{
    return int(std::count_if(m_shapes.begin(), m_shapes.end(), [](const auto &shape) { return shape->Selected(); }));
}

TShapeItem *TQNImageMapper::GetFirstShapeSelected() const
{
    for (const auto &shape : m_shapes)
        if (shape->Selected())
            return shape.get();
    return nullptr;
}

QList<TShapeItem *> TQNImageMapper::getSelectedShapes() const
{
    QList<TShapeItem *> found;
    for (const auto &shape : m_shapes)
        if (shape->Selected())
            found << shape.get();
    return found;
}

// Takes scrolling and zoom into account, then rounds to a whole picture pixel.
QPoint TQNImageMapper::PicturePoint(const QPoint &viewPoint) const
{
    return mapToScene(viewPoint).toPoint();
}

void TQNImageMapper::showHint(const TShapeItem *shape, const QPoint &picturePoint)
{
    if (shape->Title().isEmpty() || !shape->DrawingLayer())
        return;
    setToolTip(shape->Title());
    QToolTip::showText(mapToGlobal(mapFromScene(picturePoint)), shape->Title(), this);
}

// Shows the shape under the pointer with its whole group, and hides drawn shapes passed over on
// the way. The first hit ends the loop. Signals are sent for the shape itself, not for the group
// members shown or hidden with it.
void TQNImageMapper::HoverAt(const QPoint &p)
{
    if (!HasPicture() || m_behavior != btClickable)
        return;
    for (const auto &owned : m_shapes) {
        TShapeItem *shape = owned.get();
        if (shape->isInArea(p.x(), p.y())) {
            shape->Show();
            if (!shape->GroupName().isEmpty())
                for (TShapeItem *each : GetShapesByGroupName(shape->GroupName()))
                    each->Show();
            showHint(shape, p);
            emit showShape(shape);
            return;
        }
        if (!shape->isHide()) {
            shape->Hide();
            if (!shape->GroupName().isEmpty())
                for (TShapeItem *each : GetShapesByGroupName(shape->GroupName()))
                    each->Hide();
            emit hideShape(shape);
        }
    }
}

// Editing mode takes precedence over the behaviour setting: it picks shapes for editing, while
// outside it a click selects or just emits clickShape. Holding Control keeps the earlier picks or
// selection. A point on no drawn shape changes nothing.
void TQNImageMapper::ClickAt(const QPoint &p, bool control)
{
    for (const auto &owned : m_shapes) {
        TShapeItem *shape = owned.get();
        // A click reaches the topmost drawn shape holding the point.
        if (!shape->isInArea(p.x(), p.y()) || shape->isHide())
            continue;
        if (m_editing) {
            if (!control)
                for (const auto &each : m_shapes)
                    each->unselectForEditing();
            shape->selectForEditing();
        } else if (m_behavior == btSelectable) {
            // Clearing first also matters for a shape that is already selected: SetSelected would
            // return early on it and leave its group members as they were.
            if (!control)
                UnselectAll();
            shape->SetSelected(true);
            showHint(shape, p);
            emit selectShape(shape);
        } else {
            emit clickShape(shape);
        }
        setFocus();
        return;
    }
}

void TQNImageMapper::mouseMoveEvent(QMouseEvent *event)
{
    QGraphicsView::mouseMoveEvent(event);
    MoveTo(PicturePoint(event->position().toPoint()));
}

void TQNImageMapper::mousePressEvent(QMouseEvent *event)
{
    QGraphicsView::mousePressEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint at = PicturePoint(event->position().toPoint());
    // Editing mode has m_mapping off, so its presses go to ClickAt.
    if (m_mapping)
        PressAt(at);
    else
        ClickAt(at, event->modifiers() & Qt::ControlModifier);
}

void TQNImageMapper::mouseReleaseEvent(QMouseEvent *event)
{
    QGraphicsView::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton)
        ReleaseAt(PicturePoint(event->position().toPoint()));
}

void TQNImageMapper::mouseDoubleClickEvent(QMouseEvent *event)
{
    QGraphicsView::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton)
        DoubleClickAt(PicturePoint(event->position().toPoint()));
}

// --- Mapping mode

void TQNImageMapper::focusView()
{
    if (focusPolicy() != Qt::NoFocus && isEnabled())
        setFocus();
}

// The numbers are internal codes rather than Qt cursor ids. Those not listed, such as the 0 and 1
// passed elsewhere, restore the default cursor.
void TQNImageMapper::setMapperCursor(int number)
{
    m_cursorNumber = number;
    switch (number) {
    case 199:
    case 200:
    case 201:
        viewport()->setCursor(Qt::CrossCursor);
        break;
    case 202:
        viewport()->setCursor(Qt::PointingHandCursor);
        break;
    default:
        viewport()->unsetCursor();
        break;
    }
}

void TQNImageMapper::execute(TMapperAction which)
{
    if (QAction *action = m_actions.Action(which))
        action->trigger();
}

// Actions that are not set are skipped. Call this once for a given set of actions: a second call
// would add another connection and run the operations twice per trigger.
void TQNImageMapper::BindActions()
{
    const auto bind = [this](TMapperAction which, std::function<void()> operation) {
        if (QAction *action = m_actions.Action(which))
            connect(action, &QAction::triggered, this, [operation = std::move(operation)] { operation(); });
    };
    bind(ActStartMapping, [this] { BeginMapping(); });
    bind(ActEditMapping, [this] { BeginEditing(); });
    bind(ActSaveMapping, [this] { SaveMapping(); });
    bind(ActCancelMapping, [this] { CancelMapping(); });
    bind(ActRemoveMapping, [this] { RemoveMapping(); });
    bind(ActPolygon, [this] { ChooseMarqueeTool(mtPolygonal); });
    bind(ActRectangle, [this] { ChooseMarqueeTool(mtRectangular); });
    bind(ActRoundRectangle, [this] { ChooseMarqueeTool(mtRoundRectangular); });
    bind(ActEllipse, [this] { ChooseMarqueeTool(mtElliptical); });
    bind(ActMagicWand, [this] { ChooseMarqueeTool(mtMagicWand); });
    bind(ActNewSelection, [this] { ChooseMarqueeMode(mmNew); });
    bind(ActAddToSelection, [this] { ChooseMarqueeMode(mmAdd); });
    bind(ActSubtractFromSelection, [this] { ChooseMarqueeMode(mmSubtract); });
    bind(ActIntersectSelection, [this] { ChooseMarqueeMode(mmIntersect); });
    bind(ActExcludeOverlapSelection, [this] { ChooseMarqueeMode(mmExcludeOverlap); });
    bind(ActAddByCoordinates, [this] { AddByCoordinates(); });
    bind(ActProperties, [this] { EditProperties(); });
    bind(ActGroup, [this] { GroupMapping(); });
    UpdateMapperActions();
}

// The result follows the order of adding, not of clicking, so the first() used by EditProperties
// and GroupMapping is the oldest picked shape.
QList<TShapeItem *> TQNImageMapper::ShapesSelectedForEditing() const
{
    QList<TShapeItem *> found;
    for (const auto &shape : m_shapes)
        if (shape->isSelectedForEditing())
            found << shape.get();
    return found;
}

// Derives the enabled state of the actions from the mode flags, the picture, the picks and
// m_modified. Nothing watches those values, so code that changes them has to call this afterwards.
// The current tool and mode are disabled because choosing them again would change nothing in the
// state.
void TQNImageMapper::UpdateMapperActions()
{
    const bool picture = HasPicture();
    const bool idle = !m_editing && !m_mapping;
    const bool picked = m_editing && picture && !ShapesSelectedForEditing().isEmpty();
    const bool drawingTools = m_mapping && !m_editing && picture;
    const auto set = [this](TMapperAction which, bool enabled) {
        if (QAction *action = m_actions.Action(which))
            action->setEnabled(enabled);
    };
    set(ActStartMapping, idle && picture);
    set(ActEditMapping, idle && picture && !m_shapes.empty());
    set(ActSaveMapping, !idle && picture && m_modified);
    set(ActCancelMapping, !idle && picture);
    set(ActRemoveMapping, picked);
    set(ActProperties, picked);
    set(ActGroup, picked);
    set(ActNewSelection, m_mapping && picture && m_mode != mmNew);
    set(ActAddToSelection, m_mapping && picture && m_mode != mmAdd);
    set(ActSubtractFromSelection, drawingTools && m_mode != mmSubtract);
    set(ActIntersectSelection, drawingTools && m_mode != mmIntersect);
    set(ActExcludeOverlapSelection, drawingTools && m_mode != mmExcludeOverlap);
    set(ActPolygon, drawingTools && m_tool != mtPolygonal);
    set(ActRectangle, drawingTools && m_tool != mtRectangular);
    set(ActRoundRectangle, drawingTools && m_tool != mtRoundRectangular);
    set(ActEllipse, drawingTools && m_tool != mtElliptical);
    set(ActMagicWand, drawingTools && m_tool != mtMagicWand);
    set(ActAddByCoordinates, drawingTools);
}

// Keeps full copies, since later edits work on the live shapes in place. The copies stay outside
// m_shapes and are not found by group or hit searches.
void TQNImageMapper::takeSnapshot()
{
    m_snapshot.clear();
    for (const auto &shape : m_shapes) {
        auto copy = std::make_unique<TShapeItem>(*this);
        copy->Assign(*shape);
        m_snapshot.push_back(std::move(copy));
    }
}

// Replaces the shapes with new objects, so pointers to the old ones must not be used afterwards.
// The new shapes are undrawn; CancelMapping draws them in its next loop.
void TQNImageMapper::restoreSnapshot()
{
    m_shapes.clear();
    for (const auto &saved : m_snapshot)
        Add()->Assign(*saved);
    m_snapshot.clear();
}

void TQNImageMapper::BeginMapping()
{
    focusView();
    m_mapping = true;
    takeSnapshot();
    UpdateMapperActions();
    // Drawing needs a tool, so the polygon is chosen if none is active. It goes through the
    // action, which the refresh above has enabled if there is a picture.
    if (m_tool == mtNone)
        execute(ActPolygon);
}

void TQNImageMapper::ChooseMarqueeTool(TMarqueeTool tool)
{
    focusView();
    m_tool = tool;
    switch (tool) {
    case mtPolygonal:
        setMapperCursor(200);
        break;
    case mtRectangular:
    case mtRoundRectangular:
        setMapperCursor(201);
        break;
    case mtElliptical:
        setMapperCursor(199);
        break;
    case mtMagicWand:
        setMapperCursor(202);
        break;
    case mtNone:
        break;
    }
    m_editing = false;
    m_mapping = true;
    // Drops a half-drawn marquee, but not m_selection, so areas marked with different tools can be
    // combined.
    freeRegion();
    UpdateMapperActions();
}

// Takes effect at the next release, where ReleaseAt reads m_mode; what is already marked stays as
// it is.
void TQNImageMapper::ChooseMarqueeMode(TMarqueeMode mode)
{
    if (mode != mmExcludeOverlap)
        focusView();
    m_mode = mode;
    UpdateMapperActions();
}

void TQNImageMapper::AddByCoordinates()
{
    setMapperCursor(0);
    focusView();
}

void TQNImageMapper::BeginEditing()
{
    if (!m_pictureLayer)
        return;
    focusView();
    m_tool = mtNone;
    m_editing = true;
    m_mapping = false;
    setMapperCursor(1);
    for (const auto &shape : m_shapes)
        if (shape->Visible())
            shape->Show();
    for (const auto &shape : m_shapes)
        shape->toggleToSelectedMode();
    viewport()->update();
    // Cleared together with taking the snapshot, so cancelling rolls back only if something
    // changes from here on.
    m_modified = false;
    takeSnapshot();
    UpdateMapperActions();
}

void TQNImageMapper::freeRegion()
{
    m_region.reset();
    delete m_marqueeItem;
    m_marqueeItem = nullptr;
}

// The timer is stopped before its item is deleted, and the pointer is cleared so that
// showSelection builds a new one.
void TQNImageMapper::freeSelection()
{
    m_hasSelection = false;
    m_selection = QPainterPath();
    m_antsTimer->stop();
    delete m_antsItem;
    m_antsItem = nullptr;
}

void TQNImageMapper::showMarquee()
{
    if (!m_region)
        return;
    if (!m_marqueeItem) {
        m_marqueeItem = m_scene->addPath(QPainterPath());
        m_marqueeItem->setZValue(3);
        QPen pen(Qt::black, 1, Qt::DotLine);
        pen.setCosmetic(true);
        m_marqueeItem->setPen(pen);
        m_marqueeItem->setBrush(Qt::NoBrush);
    }
    m_marqueeItem->setPath(m_region->path());
}

void TQNImageMapper::showSelection()
{
    if (!m_antsItem) {
        m_antsItem = m_scene->addPath(QPainterPath());
        m_antsItem->setZValue(3);
        QPen pen(Qt::black, 1, Qt::DashLine);
        pen.setCosmetic(true);
        m_antsItem->setPen(pen);
        m_antsItem->setBrush(QColor(255, 255, 255, 60));
    }
    m_antsItem->setPath(m_selection);
    // An empty selection has no outline to animate, so the timer stays stopped.
    if (!m_selection.isEmpty())
        m_antsTimer->start();
}

void TQNImageMapper::PressAt(const QPoint &p)
{
    if (!m_pictureLayer || !m_mapping)
        return;
    m_antsTimer->stop();
    const bool regionTool
        = m_tool == mtRectangular || m_tool == mtRoundRectangular || m_tool == mtElliptical || m_tool == mtPolygonal;
    if (regionTool) {
        // A finished marquee gives way to a new one. An open polygon is not valid yet, so it is
        // kept and the press adds its next corner.
        if (m_region && m_region->valid())
            freeRegion();
        if (!m_region) {
            m_region = std::make_unique<Marquee>();
            m_region->tool = m_tool;
            m_region->cornerRadius = m_cornerRadius;
            m_region->start = m_region->end = p;
        }
        if (m_tool == mtPolygonal && !m_region->closed)
            m_region->points << p;
        showMarquee();
    }
    // Set for the magic wand too, although it draws nothing here: its work is done on release,
    // which is ignored without this flag.
    m_drawing = true;
}

void TQNImageMapper::MoveTo(const QPoint &p)
{
    if (!m_drawing) {
        HoverAt(p);
        return;
    }
    // A box follows the pointer while the button is down. A polygon changes only by clicks.
    if (m_region && m_region->tool != mtPolygonal) {
        m_region->end = p;
        showMarquee();
    }
}

// Ends a press: it merges the finished marquee or the magic wand area into m_selection. A marquee
// without area is dropped and the selection stays as it was. An open polygon is kept for further
// clicks.
void TQNImageMapper::ReleaseAt(const QPoint &p)
{
    if (!m_drawing)
        return;
    m_drawing = false;
    if (!m_hasSelection) {
        m_hasSelection = true;
        m_selection = QPainterPath();
    }
    if (m_region) {
        if (m_region->tool != mtPolygonal)
            m_region->end = p;
        if (!m_region->complete()) {
            showMarquee();
            showSelection();
            return;
        }
        if (m_region->valid()) {
            // A combined area can have any outline, so it is stored as a polygon. Only a single
            // figure drawn in new-selection mode can keep its own type.
            m_selectionType = stPolygon;
            if (m_mode == mmNew) {
                if (m_region->tool == mtRectangular)
                    m_selectionType = stRectangle;
                else if (m_region->tool == mtRoundRectangular)
                    m_selectionType = stRoundRectangle;
                else if (m_region->tool == mtElliptical)
                    m_selectionType = stEllipse;
            }
            m_selection = CombineSelection(m_selection, m_region->path(), m_mode);
            m_modified = true;
            UpdateMapperActions();
        }
        freeRegion();
    } else if (m_tool == mtMagicWand && m_picture.rect().contains(p)) {
        m_selectionType = stPolygon;
        // The tolerance is held as a percentage, so 20 reaches MagicWandArea as 0.2.
        m_selection = CombineSelection(m_selection, MagicWandArea(m_picture, p, m_tolerance / 100.0), m_mode);
        m_modified = true;
        UpdateMapperActions();
    }
    showSelection();
}

// Qt sends press, release, double click, release. With clicks at A and B and a double click at C,
// the first press at C adds the third corner, this marks the polygon closed, and the last release
// merges it. With fewer than three corners it is discarded instead.
void TQNImageMapper::DoubleClickAt(const QPoint &)
{
    if (m_tool == mtPolygonal && m_region && m_region->tool == mtPolygonal) {
        m_region->closed = true;
        m_drawing = true; // the release that follows ends the polygon
    }
}

void TQNImageMapper::SaveMapping()
{
    focusView();
    for (const auto &shape : m_shapes)
        shape->toggleToUnselectedMode();
    if (m_hasSelection) {
        const QPolygon outline = SelectionOutline(m_selection);
        if (!outline.isEmpty()) {
            m_modified = true;
            TShapeItem *item = Add();
            item->SetShapeType(m_selectionType);
            if (m_selectionType == stPolygon) {
                item->SetPoints(outline);
            } else if (outline.size() >= 2) {
                // The box of the outline is enough to rebuild a rectangle or ellipse exactly as
                // such. For points from 10 to 50 the width is 41, so the right edge comes out as
                // 10 + 41 - 1 = 50.
                const QRect box = outline.boundingRect();
                item->SetBounds(box.left(), box.top(), box.left() + box.width() - 1, box.top() + box.height() - 1);
            }
            item->Show();
            UpdateMapperActions();
        }
    }
    // Must be cleared before cancelling: CancelMapping does the shared cleanup, and with the flag
    // still set it would restore the snapshot and lose what was just saved.
    m_modified = false;
    if (m_actions.Action(ActCancelMapping))
        execute(ActCancelMapping);
    else
        CancelMapping();
}

void TQNImageMapper::CancelMapping()
{
    focusView();
    freeRegion();
    freeSelection();
    m_drawing = m_editing = m_mapping = false;
    m_tool = mtNone;
    if (m_modified)
        restoreSnapshot();
    // Runs after the restore because restored shapes have no scene item yet, and this call draws
    // them.
    for (const auto &shape : m_shapes)
        shape->toggleToUnselectedMode();
    viewport()->update();
    setMapperCursor(0);
    m_modified = false;
    UpdateMapperActions();
}

void TQNImageMapper::RemoveMapping()
{
    UpdateMapperActions();
    if (ShapesSelectedForEditing().isEmpty())
        return;
    using namespace QNMessageDlg;
    if (MensagemDlg(QStringLiteral("Remover o(s) shape(s) selecionado(s)?"), mtConfirmation, mbYes | mbNo, 0, mbNo)
        != mrYes)
        return;
    m_modified = true;
    // Erasing destroys the shape along with its layer and frame, and erase returns the next valid
    // position. Until saving, the snapshot taken by BeginEditing can still bring it back.
    for (auto it = m_shapes.begin(); it != m_shapes.end();) {
        if ((*it)->isSelectedForEditing())
            it = m_shapes.erase(it);
        else
            ++it;
    }
    UpdateMapperActions();
    focusView();
}

void TQNImageMapper::EditProperties()
{
    const QList<TShapeItem *> picked = ShapesSelectedForEditing();
    if (picked.isEmpty())
        return;
    // With several shapes picked, the dialog works on the first one alone. The colours are applied
    // again because the dialog edits the shape's data, not its scene item.
    if (ShowShapeProperties(*picked.first())) {
        picked.first()->ApplyColors();
        m_modified = true;
        UpdateMapperActions();
    }
}

void TQNImageMapper::GroupMapping()
{
    using namespace QNMessageDlg;
    const QList<TShapeItem *> picked = ShapesSelectedForEditing();
    if (picked.size() < 2) {
        MensagemDlg(QStringLiteral("Selecione dois ou mais objetos para criar um grupo."), mtWarning, mbOK, 0, mbOK);
        return;
    }
    // The first picked shape decides the direction. Without a group, the picked shapes all receive
    // the entered name, replacing any they had; an empty name is ignored.
    const QString group = picked.first()->GroupName();
    if (group.isEmpty()) {
        TQNInputQuery query;
        query.setTitleDialog(QStringLiteral("Grupo"));
        query.setInputLabel(QStringLiteral("Informe o nome para o grupo"));
        if (query.Execute() && !query.AsString().isEmpty())
            for (TShapeItem *shape : picked)
                shape->SetGroupName(query.AsString());
    } else if (MensagemDlg(QStringLiteral("Desagrupar os objetos selecionados?"), mtConfirmation, mbYes | mbNo, 0, mbNo)
               == mrYes) {
        // Goes through all shapes, so members of the group that were not picked are released too.
        // Picked shapes belonging to another group keep their name.
        for (const auto &shape : m_shapes)
            if (shape->GroupName() == group)
                shape->SetGroupName(QString());
    }
    m_modified = true;
    UpdateMapperActions();
}
