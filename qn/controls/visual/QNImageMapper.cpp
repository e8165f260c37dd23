#include "qn/controls/visual/QNImageMapper.h"

#include "qn/utils/QNFunctions.h"

#include <QGraphicsPathItem>
#include <QGraphicsPixmapItem>
#include <QMouseEvent>
#include <QToolTip>
#include <stdexcept>

// --- TShapeItem

TShapeItem::TShapeItem(TQNImageMapper &view)
    : m_view(view)
{
}

TShapeItem::~TShapeItem()
{
    delete m_layer;
}

void TShapeItem::SetShapeType(TShapeType type)
{
    if (m_type == type)
        return;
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

int TShapeItem::AlphaOf(int opacity)
{
    return qBound(0, opacity * 255 / 100, 255);
}

QColor TShapeItem::FillArgb() const
{
    QColor color;
    int opacity;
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
    if (!m_layer)
        return;
    QColor border = !m_enabled ? m_colors.DisabledBorderColor
        : m_selected           ? m_colors.SelectedBorderColor
                               : m_colors.BorderColor;
    const int width = !m_enabled ? m_colors.DisabledBorderWith
        : m_selected             ? m_colors.SelectedBorderWith
                                 : m_colors.BorderWidth;
    border.setAlpha(255);
    m_layer->setBrush(FillArgb());
    m_layer->setPen(QPen(border, width));
    m_layer->update();
}

QPainterPath TShapeItem::path() const
{
    QPainterPath path;
    const QRectF box = QRectF(m_bounds).normalized();
    switch (m_type) {
    case stRectangle:
        path.addRect(box);
        break;
    case stRoundRectangle:
        path.addRoundedRect(box, m_view.CornerRadius() / 2.0, m_view.CornerRadius() / 2.0);
        break;
    case stEllipse:
        path.addEllipse(box);
        break;
    case stPolygon:
        path.addPolygon(QPolygonF(m_points));
        path.closeSubpath();
        path.setFillRule(Qt::WindingFill);
        break;
    }
    return path;
}

bool TShapeItem::isInArea(int x, int y) const
{
    const QRect box = m_bounds.normalized().adjusted(0, 0, -1, -1);
    switch (m_type) {
    case stRectangle:
    case stRoundRectangle:
        return box.contains(x, y);
    case stEllipse:
        return QRegion(box.adjusted(0, 0, 1, 1), QRegion::Ellipse).contains(QPoint(x, y));
    case stPolygon:
        return !m_points.isEmpty() && m_points.containsPoint(QPoint(x, y), Qt::WindingFill);
    }
    return false;
}

void TShapeItem::Show()
{
    if (!m_layer) {
        m_layer = m_view.m_scene->addPath(path());
        m_layer->setZValue(1);
        if (!m_text.isEmpty()) {
            auto *text = new QGraphicsSimpleTextItem(m_text, m_layer);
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

bool TShapeItem::isHide() const
{
    return !m_layer || !m_layer->isVisible();
}

void TShapeItem::Assign(const TShapeItem &source)
{
    SetShapeType(source.m_type);
    SetEnabled(source.m_enabled);
    SetVisible(source.m_visible);
    SetTitle(source.m_title);
    SetGroupName(source.m_groupName);
    SetSelected(source.m_selected);
    m_bounds = source.m_bounds;
    m_points = source.m_points;
    m_colors = source.m_colors;
    m_id = source.m_id;
    m_text = source.m_text;
    ApplyColors();
}

// --- TQNImageMapper

TQNImageMapper::TQNImageMapper(QWidget *parent)
    : QGraphicsView(parent)
    , m_scene(new QGraphicsScene(this))
{
    setScene(m_scene);
    setMouseTracking(true);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

TQNImageMapper::~TQNImageMapper()
{
    m_shapes.clear();
}

void TQNImageMapper::removeShapes()
{
    m_shapes.clear();
}

void TQNImageMapper::SetPicture(const QImage &picture)
{
    m_picture = picture;
    removeShapes();
    delete m_pictureLayer;
    m_pictureLayer = m_scene->addPixmap(QPixmap::fromImage(picture));
    m_pictureLayer->setZValue(0);
    m_scene->setSceneRect(QRectF(QPointF(0, 0), QSizeF(picture.size())));
}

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

TShapeItem *TQNImageMapper::Add()
{
    m_shapes.push_back(std::make_unique<TShapeItem>(*this));
    return m_shapes.back().get();
}

TShapeItem *TQNImageMapper::AddShape(TShapeType type, int id, const QString &title, const QString &groupName,
                                     bool enabled, bool visible, const TShapeColors &colors, const QRect &coords)
{
    TShapeItem *item = Add();
    item->SetShapeType(type);
    item->SetTitle(title);
    item->SetGroupName(groupName);
    item->SetEnabled(enabled);
    item->SetVisible(visible);
    item->SetId(id);
    item->Colors() = colors;
    item->SetBounds(coords.left(), coords.top(), coords.right(), coords.bottom());
    return item;
}

TShapeItem *TQNImageMapper::AddRectangleShape(int id, const QString &title, const QString &groupName, bool enabled,
                                              bool visible, const TShapeColors &colors, int x1, int y1, int x2, int y2)
{
    TShapeItem *item = AddShape(stRectangle, id, title, groupName, enabled, visible, colors, {});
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
    if (m_behavior == btSelectable)
        for (const auto &shape : m_shapes)
            if (shape->Visible())
                shape->Show();
    for (const auto &shape : m_shapes)
        shape->ApplyColors();
}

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

void TQNImageMapper::ClickAt(const QPoint &p, bool control)
{
    for (const auto &owned : m_shapes) {
        TShapeItem *shape = owned.get();
        // A click reaches the topmost drawn shape holding the point.
        if (!shape->isInArea(p.x(), p.y()) || shape->isHide())
            continue;
        if (m_behavior == btSelectable) {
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
    HoverAt(PicturePoint(event->position().toPoint()));
}

void TQNImageMapper::mousePressEvent(QMouseEvent *event)
{
    QGraphicsView::mousePressEvent(event);
    if (event->button() == Qt::LeftButton)
        ClickAt(PicturePoint(event->position().toPoint()), event->modifiers() & Qt::ControlModifier);
}
