#pragma once

#include <QFont>
#include <QLabel>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class Field;

// Registered, so that component text names the values; the names stay
// usable unqualified.
namespace QNAttachedLabelTypes {
Q_NAMESPACE

enum TLabelPosition { lpAbove, lpBelow, lpLeft, lpRight };
Q_ENUM_NS(TLabelPosition)

} // namespace QNAttachedLabelTypes

using QNAttachedLabelTypes::TLabelPosition;
using enum QNAttachedLabelTypes::TLabelPosition;

// The caption label an edit or combo shows beside itself: created, named
// "<control name>SubLabel" and placed by the control, and kept with it when the
// control moves, is resized, shown, hidden, renamed or given another parent.
// The label exists while Attached is on; it is a child of the control's parent
// widget and is deleted with this object. Disabling the control leaves it as it is.
class QNAttachedLabel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int Spacing READ spacing WRITE setSpacing)
    Q_PROPERTY(bool Attached READ attached WRITE setAttached)
    Q_PROPERTY(QString Caption READ caption WRITE setCaption)
    Q_PROPERTY(QFont Font READ font WRITE setFont)
    Q_PROPERTY(bool Modified READ modified WRITE setModified)
    Q_PROPERTY(QNAttachedLabelTypes::TLabelPosition Position READ position WRITE setPosition)

public:
    explicit QNAttachedLabel(QWidget &control);
    ~QNAttachedLabel() override;

    // The label, or none while Attached is off.
    QLabel *label() const { return m_label; }

    TLabelPosition position() const { return m_position; }
    void setPosition(TLabelPosition position);
    // Pixels between the control and the label.
    int spacing() const { return m_spacing; }
    void setSpacing(int spacing);
    bool attached() const { return m_attached; }
    // Off also clears Modified.
    void setAttached(bool attached);
    const QString &caption() const { return m_caption; }
    // Changing one non-empty caption to another sets Modified first.
    void setCaption(const QString &caption);
    const QFont &font() const { return m_font; }
    void setFont(const QFont &font);
    // The caption was set by the form and is not to be replaced from a data field.
    bool modified() const { return m_modified; }
    void setModified(bool modified);

    // Data-aware controls: the field whose display label becomes the caption
    // at every set-up while Modified is off (onlyWhenEmpty: only while the
    // caption is empty); null while the control has no field.
    using FieldSource = std::function<const Field *()>;
    void setCaptionField(FieldSource source, bool onlyWhenEmpty = false);

    // Creates or frees the label by Attached and gives it name, caption (from
    // the field, when one is given), font, parent and place.
    void setup();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void updatePosition();
    void followParent();

    QWidget &m_control;
    QPointer<QLabel> m_label;
    TLabelPosition m_position = lpLeft;
    int m_spacing = 3;
    bool m_attached = false;
    QString m_caption;
    QFont m_font;
    bool m_modified = false;
    FieldSource m_captionField;
    bool m_captionOnlyWhenEmpty = false;
};
