/*
 * Puts a shape's attributes into a dialog and writes the user's edits back to the shape.
 * ShowShapeProperties fills the form from the shape, runs it through an installed runner or else
 * as an ordinary modal dialog, and on acceptance compares the form's values with the shape's and
 * stores the differences. Filling, reading back and storing go through one table of six colour and
 * number pairs, whose order also fixes which page and box each pair sits in. The form itself
 * doesn't change the shape, so cancelling has nothing to undo.
 */
#include "qn/controls/visual/QNImageMapperPropertiesShape.h"

#include "qn/controls/visual/QNColorPanel.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>

namespace {

// Holds the one runner that ShowShapeProperties consults. It is handed out by reference so that
// ScopedRunner can swap it in place; an empty function means the form runs by its own exec.
QNImageMapperPropertiesShape::Runner &currentRunner()
{
    static QNImageMapperPropertiesShape::Runner runner;
    return runner;
}

// The colour and the number of each of the six group boxes, in page order.
struct Slot
{
    // Pointers to members name a field without naming an object, so the same slot reads the shown
    // values, reads the edited ones and writes the shape.
    QColor TShapeColors::*color;
    int TShapeColors::*number;
};
// The first three entries pair a colour with an opacity and the last three with a border width.
// The constructor, setShapeItem and Values rely on this split at index 3, so reordering entries
// means changing the name arrays and box captions in step.
constexpr Slot colorSlots[6] = {
    { &TShapeColors::FillColor, &TShapeColors::FillOpacity },
    { &TShapeColors::DisabledColor, &TShapeColors::DisabledOpacity },
    { &TShapeColors::SelectedColor, &TShapeColors::SelectedOpacity },
    { &TShapeColors::BorderColor, &TShapeColors::BorderWidth },
    { &TShapeColors::DisabledBorderColor, &TShapeColors::DisabledBorderWith },
    { &TShapeColors::SelectedBorderColor, &TShapeColors::SelectedBorderWith },
};

} // namespace

TShapeProperties TShapeProperties::Of(const TShapeItem &item)
{
    return { item.Title(), item.GroupName(), item.Enabled(), item.Visible(), item.Colors() };
}

// Surrounding blanks are dropped before the conversion: " 3 " gives 3, while an empty field, "2.5"
// or a number too large for an int gives 1.
int ShapeBorderWidthOf(const QString &text)
{
    bool ok = false;
    const int width = text.trimmed().toInt(&ok);
    return ok ? width : 1;
}

// The setters run only for attributes that differ, so an untouched attribute causes none of its
// setter's effects. Colours and numbers have no setters here and are written through the reference
// that Colors() returns.
void ApplyShapeProperties(TShapeItem &item, const TShapeProperties &shown, const TShapeProperties &edited)
{
    if (edited.Enabled != shown.Enabled)
        item.SetEnabled(edited.Enabled);
    if (edited.Visible != shown.Visible)
        item.SetVisible(edited.Visible);
    if (edited.Title != shown.Title)
        item.SetTitle(edited.Title);
    if (edited.GroupName != shown.GroupName)
        item.SetGroupName(edited.GroupName);
    TShapeColors &colors = item.Colors();
    for (const Slot &slot : colorSlots) {
        // Colour and number are compared separately, so a new opacity on its own leaves the colour
        // beside it alone.
        if (edited.Colors.*slot.color != shown.Colors.*slot.color)
            colors.*slot.color = edited.Colors.*slot.color;
        if (edited.Colors.*slot.number != shown.Colors.*slot.number)
            colors.*slot.number = edited.Colors.*slot.number;
    }
}

// Builds the controls at fixed pixel positions. Each has the form or one of its containers as
// parent, so Qt deletes them with the form and the members are plain pointers that own nothing.
TFQNImageMapperPropertiesShape::TFQNImageMapperPropertiesShape(QWidget *parent)
    : QDialog(parent)
    , edTitle(new QLineEdit(this))
    , edGroup(new QLineEdit(this))
    , chEnabled(new QCheckBox(QStringLiteral("Habilitado"), this))
    , chVisible(new QCheckBox(QStringLiteral("Visível"), this))
    , PageControl(new QTabWidget(this))
    , bOk(new QPushButton(QStringLiteral("Ok"), this))
    , bCancel(new QPushButton(QStringLiteral("Cancela"), this))
{
    setObjectName(QStringLiteral("FQNImageMapperPropertiesShape"));
    setWindowTitle(QStringLiteral("Propriedades da seleção"));
    setFixedSize(660, 439);
    auto *label1 = new QLabel(QStringLiteral("Título"), this);
    label1->move(8, 7 + 3);
    edTitle->setObjectName(QStringLiteral("edTitle"));
    edTitle->setGeometry(52, 8, 477, 21); // the captions are wider than in the old fonts
    auto *label14 = new QLabel(QStringLiteral("Grupo"), this);
    label14->move(8, 30 + 3);
    edGroup->setObjectName(QStringLiteral("edGroup"));
    edGroup->setGeometry(52, 31, 253, 21);
    chEnabled->setObjectName(QStringLiteral("chEnabled"));
    chEnabled->setGeometry(535, 8, 97, 17);
    chEnabled->adjustSize();
    chVisible->setObjectName(QStringLiteral("chVisible"));
    chVisible->setGeometry(535, 30, 97, 17);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    PageControl->setGeometry(4, 64, 653, 333);
    bOk->setObjectName(QStringLiteral("bOk"));
    bOk->setGeometry(505, 406, 75, 25);
    bOk->setDefault(true);
    bCancel->setObjectName(QStringLiteral("bCancel"));
    bCancel->setGeometry(582, 406, 75, 25);
    connect(bOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(bCancel, &QPushButton::clicked, this, &QDialog::reject);

    // Both name arrays follow the order of colorSlots: fill, disabled and selected for the first
    // page, then their borders for the second.
    const char *panelNames[6] = { "edFillColor",   "edDisabledColor",       "edSelectedColor",
                                  "edBorderColor", "edDisabledBorderColor", "edSelectedBorderColor" };
    const char *numberNames[6] = { "edFillOpacity", "edDisabledOpacity",     "edSelectedOpacity",
                                   "edBorderWidth", "edDisabledBorderWidth", "edSelectedBorderWidth" };
    const QString boxCaptions[3] = { QStringLiteral("Cor preenchimento"), QStringLiteral("Cor desabilitado"),
                                     QStringLiteral("Cor selecionado") };
    for (int page = 0; page < 2; ++page) {
        auto *sheet = new QWidget(PageControl);
        sheet->setObjectName(page == 0 ? QStringLiteral("TabSheet1") : QStringLiteral("TabSheet2"));
        PageControl->addTab(sheet, page == 0 ? QStringLiteral("Preenchimento") : QStringLiteral("Borda"));
        for (int i = 0; i < 3; ++i) {
            // Turns page and column into a slot index: the second page (1) and third column (2)
            // give 1 * 3 + 2 = 5, the selected border.
            const int index = page * 3 + i;
            auto *box = new QGroupBox(boxCaptions[i], sheet);
            // Boxes are 206 wide and start 212 apart, at 3, 215 and 427, which leaves a gap of 6
            // between them.
            box->setGeometry(3 + 212 * i, 3, 206, 299);
            (new QLabel(QStringLiteral("Cor"), box))->move(49 - 26, 27);
            auto *panel = new TQNColorPanel(box);
            panel->setObjectName(QLatin1String(panelNames[index]));
            panel->setGeometry(72, 27, 120, 210);
            panel->SetBlackness(0);
            panel->SetColor(Qt::white);
            panel->setFocusPolicy(Qt::StrongFocus);
            m_panels[index] = panel;
            // Connected after the initial white is set, so that setting doesn't count as a change.
            // The index is captured by value because each panel must keep its own after the loop
            // moves on.
            connect(panel, &TQNColorPanel::changed, this, [this, index] { m_touched[index] = true; });
            auto *label = new QLabel(page == 0 ? QStringLiteral("% Opacidade") : QStringLiteral("Largura borda"), box);
            label->move(3, 246);
            if (page == 0) {
                // Opacities get a spin box limited to percent; border widths get a free text
                // field, which ShapeBorderWidthOf interprets when the values are read.
                auto *spin = new QSpinBox(box);
                spin->setObjectName(QLatin1String(numberNames[index]));
                spin->setRange(0, 100);
                spin->setSingleStep(2);
                spin->setGeometry(88, 243, 57 + 20, 21);
                m_opacity[i] = spin;
            } else {
                auto *edit = new QLineEdit(QStringLiteral("0"), box);
                edit->setObjectName(QLatin1String(numberNames[index]));
                edit->setGeometry(100, 243, 57, 21);
                m_width[i] = edit;
            }
        }
    }
    setTabOrder(edTitle, edGroup);
    setTabOrder(edGroup, chEnabled);
    setTabOrder(chEnabled, chVisible);
    setTabOrder(chVisible, PageControl);
    setTabOrder(PageControl, bOk);
    setTabOrder(bOk, bCancel);
    PageControl->setCurrentIndex(0);
}

// The form keeps the pointer without owning the shape. Null is accepted and fills the controls
// with the default properties.
void TFQNImageMapperPropertiesShape::setShapeItem(TShapeItem *item)
{
    m_shapeItem = item;
    // This copy is the base that Values starts from, so it has to be taken before the controls are
    // filled.
    m_shown = item ? TShapeProperties::Of(*item) : TShapeProperties();
    chEnabled->setChecked(m_shown.Enabled);
    chVisible->setChecked(m_shown.Visible);
    edTitle->setText(m_shown.Title);
    edGroup->setText(m_shown.GroupName);
    for (int i = 0; i < 6; ++i) {
        m_panels[i]->SetColor(m_shown.Colors.*colorSlots[i].color);
        if (i < 3)
            m_opacity[i]->setValue(m_shown.Colors.*colorSlots[i].number);
        else
            m_width[i - 3]->setText(QString::number(m_shown.Colors.*colorSlots[i].number));
    }
    // Must follow the loop: a change signal raised while a panel is being filled would otherwise
    // pass for a colour picked by the user.
    m_touched.fill(false);
    PageControl->setCurrentIndex(0);
}

// Starts from the values read by setShapeItem and overlays the controls. A colour is replaced only
// if its panel reported a change, whereas text, check boxes and numbers are always taken from the
// controls.
TShapeProperties TFQNImageMapperPropertiesShape::Values() const
{
    TShapeProperties v = m_shown;
    v.Enabled = chEnabled->isChecked();
    v.Visible = chVisible->isChecked();
    v.Title = edTitle->text();
    v.GroupName = edGroup->text();
    for (int i = 0; i < 6; ++i) {
        if (m_touched[i])
            v.Colors.*colorSlots[i].color = m_panels[i]->Color();
        v.Colors.*colorSlots[i].number = i < 3 ? m_opacity[i]->value() : ShapeBorderWidthOf(m_width[i - 3]->text());
    }
    return v;
}

namespace QNImageMapperPropertiesShape {

// Installs the new runner and keeps the one it replaces in a single exchange. Nested objects must
// end in reverse order of creation, as block scope ensures, so that each puts back the runner it
// found.
ScopedRunner::ScopedRunner(Runner runner)
    : m_previous(std::exchange(currentRunner(), std::move(runner)))
{
}

ScopedRunner::~ScopedRunner()
{
    currentRunner() = std::move(m_previous);
}

} // namespace QNImageMapperPropertiesShape

bool ShowShapeProperties(TShapeItem &item)
{
    TFQNImageMapperPropertiesShape form;
    form.setShapeItem(&item);
    const auto &runner = currentRunner();
    // A runner takes the place of exec entirely, and its answer alone decides whether the values
    // are stored.
    const bool ok = runner ? runner(form) : form.exec() == QDialog::Accepted;
    // The values are read while the form still exists, and compared with the shape as it is now,
    // after the dialog has closed.
    if (ok)
        ApplyShapeProperties(item, TShapeProperties::Of(item), form.Values());
    return ok;
}
