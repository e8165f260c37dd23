/*
 * Computes where the filter tree's controls sit, the dates behind the month buttons and the
 * settings paths, keeping no state between calls. LayoutTree first resets the editors' widths over
 * the whole tree, then a Placer walks the same tree and carries one running bottom edge through
 * its recursion, so each button lands below the one before it. The controls are changed in place;
 * only the spot for the button under the tree is returned. The date and name functions depend on
 * their arguments alone.
 */
#include "qn/search/filter/QNFilterPanelRules.h"

#include <algorithm>
#include <functional>

namespace QNFilterPanelRules {

namespace {

bool isMonthButton(const TFilterControl &c)
{
    return c.Class == TFilterControlClass::MonthButton;
}

// Editors that may stretch to the panel's edge; the date and number classes keep a fixed width.
bool fills(const TFilterControl &c)
{
    return c.Class == TFilterControlClass::ComboBoxEdit || c.Class == TFilterControlClass::DBComboBox;
}

// A combo edit takes 80 for a numeric field and 120 otherwise; a class without a case here keeps
// the width it has.
int editorWidth(const TFilterControl &c, bool numeric)
{
    switch (c.Class) {
    case TFilterControlClass::DateEdit:
        return DateWidth;
    case TFilterControlClass::Number:
    case TFilterControlClass::DBComboBox:
        return NumberWidth;
    case TFilterControlClass::ComboBoxEdit:
        return numeric ? NumberWidth : TextMinWidth;
    default:
        return c.Width;
    }
}

} // namespace

// The caption of component 2 is turned into a logic key before the test, so the wording on screen
// need not be "Between". A row without that component is no range.
bool IsRangeRow(const TQNFilterModel &model, const TFilterControl &row)
{
    const TFilterControl *logic = row.Component(2);
    return logic && model.GetLogicKey(logic->Caption).compare(QStringLiteral("Between"), Qt::CaseInsensitive) == 0;
}

namespace {

struct Placer
{
    int panelWidth;
    // Top and height of the last button placed, shared by all levels of the recursion.
    int lastTop;
    int lastHeight;
    TFilterControl *last;

    // x is the next free left edge: a row button at left 27 and 15 wide starts it at 27 + 15 + 6 =
    // 48.
    void placeRow(TFilterControl &row)
    {
        int x = row.Left + row.Width + Gap;
        TFilterControl *lastEditor = nullptr;
        bool range = false;
        for (const auto &owned : row.Components) {
            TFilterControl &c = *owned;
            if (c.IsTreeButton() && !isMonthButton(c))
                continue;
            c.Left = x;
            switch (c.Class) {
            case TFilterControlClass::CheckBox:
                c.Top = row.Top + 1;
                c.Width = CheckBoxWidth;
                c.Height = CheckBoxWidth;
                break;
            case TFilterControlClass::StaticText:
                c.Top = row.Top + 2;
                break;
            case TFilterControlClass::Label:
                c.Top = row.Top + 2;
                // A label marks the row as a range, which keeps its last editor from stretching.
                range = true;
                break;
            default:
                c.Top = row.Top;
                c.Height = 21;
                break;
            }
            if (c.IsValueEditor()) {
                c.Width = std::max(c.Width, 0);
                lastEditor = &c;
            }
            x = c.Left + c.Width + Gap;
            // A second date's month buttons follow it.
            int bx = c.Left + c.Width + Gap;
            // Month buttons owned by an editor sit edge to edge: after a date at left 200 and 110
            // wide they start at 316, 337 and so on, and x then moves past the last one.
            for (const auto &button : c.Components) {
                if (!isMonthButton(*button))
                    continue;
                button->Left = bx;
                button->Top = c.Top;
                button->Width = MonthButtonSize;
                button->Height = MonthButtonSize;
                bx += MonthButtonSize;
                x = bx + Gap;
            }
        }
        // With the panel 600 wide and the editor at 300 it gets 600 - 300 - 20 = 280; in a narrow
        // panel it keeps its own width.
        if (lastEditor && !range && fills(*lastEditor))
            lastEditor->Width = std::max(lastEditor->Width, panelWidth - lastEditor->Left - FillMargin);
    }

    void place(TFilterControl &group)
    {
        // The group's connective label after its button.
        if (TFilterControl *label = group.Component(0);
            label && label->Class == TFilterControlClass::StaticText && label->Tag == FilterTags::ConnectiveLabel) {
            label->Left = group.Left + group.Width + 10;
            label->Top = group.Top + 2;
        }
        for (TFilterControl *child : group.ChildButtons()) {
            child->Left = group.Left + Indent;
            // The root's first child lands at 27 + 19 + 4 = 50 and the next button at 73.
            child->Top = lastTop + lastHeight + RowSpacing;
            child->Width = RowButtonWidth;
            child->Height = ButtonHeight;
            // Updated before the recursion, so nested rows start below this button and the next
            // sibling starts below them.
            lastTop = child->Top;
            lastHeight = child->Height;
            last = child;
            // A group without children still goes through place, which positions its connective
            // label.
            if (child->Tag == FilterTags::Group || !child->ChildButtons().isEmpty())
                place(*child);
            else
                placeRow(*child);
        }
    }
};

} // namespace

QPoint LayoutTree(const TQNFilterModel &model, TFilterControl &root, int panelWidth)
{
    root.Left = RootLeft;
    root.Top = RootTop;
    root.Height = ButtonHeight;
    // Editors take their own widths before the rows are placed.
    std::function<void(TFilterControl &)> widths = [&](TFilterControl &node) {
        for (TFilterControl *child : node.ChildButtons()) {
            const TFilterControl *field = child->Component(1);
            const bool numeric = field && field->Class == TFilterControlClass::StaticText
                && model.FieldClassOfLabel(field->Caption) == TFieldClass::Numeric;
            for (const auto &c : child->Components)
                if (c->IsValueEditor())
                    c->Width = editorWidth(*c, numeric);
            widths(*child);
        }
    };
    // Must run before each placement, as it also undoes an earlier stretch. Otherwise the std::max
    // in placeRow would keep a width of 280 after the panel has shrunk.
    widths(root);
    Placer placer{ panelWidth, root.Top, root.Height, &root };
    placer.place(root);
    const TFilterControl *last = TQNFilterModel::FindLastRowButton(root);
    return { last->Left, placer.lastTop + placer.lastHeight + RowSpacing };
}

void MonthButtonDates(int tag, QDate &first, QDate &second, QDate today)
{
    auto firstDay = [](QDate d) { return QDate(d.year(), d.month(), 1); };
    auto lastDay = [](QDate d) { return QDate(d.year(), d.month(), d.daysInMonth()); };
    // The button still applies after this start, so without a first date the previous-month button
    // gives the month before today's.
    if (!first.isValid()) {
        first = firstDay(today);
        second = lastDay(today);
    }
    switch (tag) {
    case FilterTags::PreviousMonth:
        // Steps back from the first date: for 15 March, the day before 1 March is the last of
        // February, whatever that month's length.
        second = firstDay(first).addDays(-1);
        first = firstDay(second);
        break;
    case FilterTags::CurrentMonth:
        first = firstDay(today);
        second = lastDay(today);
        break;
    case FilterTags::NextMonth:
        if (!second.isValid())
            second = lastDay(first);
        // Steps on from the second date, so a range from January to March moves to April.
        first = lastDay(second).addDays(1);
        second = lastDay(first);
        break;
    default:
        break;
    }
}

QString FilterFormName(const QString &formName, bool searchView)
{
    if (searchView)
        return formName;
    // "Orders_1" becomes "Orders"; a name without "_" is used whole.
    const qsizetype bar = formName.indexOf(u'_');
    return bar < 0 ? formName : formName.left(bar);
}

QString RegistryFormKey(const QString &formName)
{
    return QStringLiteral("Filtros/") + formName;
}

QString RegistryPanelKey(const QString &formName, const QString &panelName)
{
    return RegistryFormKey(formName) + u'/' + panelName;
}

// Form "Orders", panel "Main" and filter 7 give "Filtros/Orders/Main/ID7". Each level builds on
// the one above, so changing a prefix here loses sight of settings saved below it.
QString RegistryEditorsKey(const QString &formName, const QString &panelName, int filterID)
{
    return RegistryPanelKey(formName, panelName) + QStringLiteral("/ID") + QString::number(filterID);
}

} // namespace QNFilterPanelRules
