#pragma once

#include "qn/controls/visual/QNImageMapper.h"

#include <QDialog>

#include <array>
#include <functional>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class TQNColorPanel;

// What the shape properties form shows and changes of one shape.
struct TShapeProperties
{
    QString Title;
    QString GroupName;
    bool Enabled = true;
    bool Visible = true;
    TShapeColors Colors;

    static TShapeProperties Of(const TShapeItem &item);
    bool operator==(const TShapeProperties &) const = default;
};

// A border width as typed: a whole number, 1 for anything else.
int ShapeBorderWidthOf(const QString &text);

// Writes into the item only what differs between the values shown and the
// values edited, so a colour no cell of a colour panel shows stays as it was
// unless the user picked another.
void ApplyShapeProperties(TShapeItem &item, const TShapeProperties &shown, const TShapeProperties &edited);

// The attributes of one shape of the image mapper.
class TFQNImageMapperPropertiesShape : public QDialog
{
    Q_OBJECT

public:
    explicit TFQNImageMapperPropertiesShape(QWidget *parent = nullptr);

    TShapeItem *shapeItem() const { return m_shapeItem; }
    // Sets the item and fills the controls from it; shows the first page.
    void setShapeItem(TShapeItem *item);
    // The values of the controls; a colour panel the user left alone gives
    // the colour it was filled with.
    TShapeProperties Values() const;

    QLineEdit *const edTitle;
    QLineEdit *const edGroup;
    QCheckBox *const chEnabled;
    QCheckBox *const chVisible;
    QTabWidget *const PageControl;
    QPushButton *const bOk;
    QPushButton *const bCancel;

private:
    enum Panel { Fill, Disabled, Selected, Border, DisabledBorder, SelectedBorder };
    TQNColorPanel *panel(Panel which) const { return m_panels[which]; }

    TShapeItem *m_shapeItem = nullptr;
    TShapeProperties m_shown;
    std::array<TQNColorPanel *, 6> m_panels{};
    std::array<bool, 6> m_touched{};
    std::array<QSpinBox *, 3> m_opacity{};
    std::array<QLineEdit *, 3> m_width{};
};

namespace QNImageMapperPropertiesShape {

// Runs the form modally; answers whether OK closed it.
using Runner = std::function<bool(TFQNImageMapperPropertiesShape &form)>;

// Answers the form with the runner for the lifetime of the object (tests); nests.
class ScopedRunner
{
public:
    explicit ScopedRunner(Runner runner);
    ~ScopedRunner();
    ScopedRunner(const ScopedRunner &) = delete;
    ScopedRunner &operator=(const ScopedRunner &) = delete;

private:
    Runner m_previous;
};

} // namespace QNImageMapperPropertiesShape

// Shows the form on the item; on OK writes the changes back and answers true.
bool ShowShapeProperties(TShapeItem &item);
