/*
 * Keeps a caption label next to a control by filtering the control's events. The setters store
 * their values, so what is set while no label exists is applied when setup creates one. setup then
 * ends in followParent, for parent and visibility, and updatePosition, for the place; the event
 * filter calls the same two when the control changes. The control is held by reference and must
 * live as long as this object uses it.
 */
#include "qn/controls/edits/QNAttachedLabel.h"

#include "platform/data/Field.h"

#include <QEvent>
#include <QLabel>
#include <QWidget>

QNAttachedLabel::QNAttachedLabel(QWidget &control)
    : m_control(control)
    , m_font(QStringLiteral("Tahoma"), 8)
{
    m_control.installEventFilter(this);
    connect(&m_control, &QObject::objectNameChanged, this, [this] {
        if (m_label)
            m_label->setObjectName(m_control.objectName() + QStringLiteral("SubLabel"));
    });
}

QNAttachedLabel::~QNAttachedLabel()
{
    // m_label is a QPointer, so it is already null when the parent widget has deleted the label
    // first.
    delete m_label;
}

void QNAttachedLabel::setPosition(TLabelPosition position)
{
    m_position = position;
    updatePosition();
}

void QNAttachedLabel::setSpacing(int spacing)
{
    m_spacing = spacing;
    updatePosition();
}

void QNAttachedLabel::setAttached(bool attached)
{
    m_attached = attached;
    if (!attached)
        m_modified = false;
    setup();
}

void QNAttachedLabel::setCaption(const QString &caption)
{
    // A first caption or a cleared one does not count as modified. setModified runs setup while
    // the old caption is still stored, and the new text follows below.
    if (!m_caption.isEmpty() && !caption.isEmpty())
        setModified(true);
    m_caption = caption;
    if (m_label) {
        m_label->setText(caption);
        // The new size comes before the placing, because the places above and to the left depend
        // on it.
        m_label->adjustSize();
        updatePosition();
    }
}

void QNAttachedLabel::setFont(const QFont &font)
{
    m_font = font;
    if (m_label) {
        m_label->setFont(font);
        m_label->adjustSize();
        updatePosition();
    }
}

void QNAttachedLabel::setModified(bool modified)
{
    // Switching this off lets setup take the field's display label again at once.
    m_modified = modified;
    setup();
}

void QNAttachedLabel::setCaptionField(FieldSource source, bool onlyWhenEmpty)
{
    // Only stored; the caption changes at the next setup.
    m_captionField = std::move(source);
    m_captionOnlyWhenEmpty = onlyWhenEmpty;
}

void QNAttachedLabel::setup()
{
    if (!m_attached) {
        // Deleting the label also nulls the QPointer, so a later setup creates a new one.
        delete m_label;
        return;
    }
    if (!m_label)
        m_label = new QLabel(m_control.parentWidget());
    m_label->setAlignment(Qt::AlignRight | Qt::AlignTop);
    m_label->setObjectName(m_control.objectName() + QStringLiteral("SubLabel"));
    if (m_captionField && !m_modified && (!m_captionOnlyWhenEmpty || m_caption.isEmpty())) {
        if (const Field *field = m_captionField())
            m_caption = field->displayLabel();
    }
    if (!m_caption.isEmpty())
        m_label->setText(m_caption);
    m_label->setFont(m_font);
    m_label->setBuddy(&m_control);
    m_label->adjustSize();
    followParent();
    updatePosition();
}

void QNAttachedLabel::updatePosition()
{
    if (!m_label)
        return;
    // With the control's left at 100, a label 40 wide and a spacing of 3, lpLeft gives 57. Top
    // plus height is used below because QRect::bottom() is one pixel less.
    const QRect control = m_control.geometry();
    const QSize label = m_label->size();
    switch (m_position) {
    case lpAbove:
        m_label->move(control.left(), control.top() - label.height() - m_spacing);
        break;
    case lpBelow:
        m_label->move(control.left(), control.top() + control.height() + m_spacing);
        break;
    case lpLeft:
        m_label->move(control.left() - label.width() - m_spacing, control.top());
        break;
    case lpRight:
        m_label->move(control.left() + control.width() + m_spacing, control.top());
        break;
    }
}

// The label lives beside the control, so it takes the control's parent; a
// label without a parent would be a window of its own, and stays hidden.
void QNAttachedLabel::followParent()
{
    QWidget *parent = m_control.parentWidget();
    if (m_label->parentWidget() != parent)
        m_label->setParent(parent);
    // setParent hides a widget, so the visibility is set after it. isHidden() asks only about the
    // control itself, so a window not shown yet does not hide the label.
    m_label->setVisible(parent && !m_control.isHidden());
}

bool QNAttachedLabel::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != &m_control || !m_label)
        return false;
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
        updatePosition();
        break;
    case QEvent::ShowToParent:
        m_label->setVisible(m_control.parentWidget() != nullptr);
        break;
    case QEvent::HideToParent:
        m_label->hide();
        break;
    case QEvent::ParentChange:
        followParent();
        updatePosition();
        break;
    case QEvent::LayoutDirectionChange:
        m_label->setLayoutDirection(m_control.layoutDirection());
        break;
    default:
        break;
    }
    // The control still gets each event.
    return false;
}
