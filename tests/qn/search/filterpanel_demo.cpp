// The filter panel with a few rows of each kind, for a look on a display.
#include "FilterPanelFixture.h"

#include "qn/controls/edits/QNComboBoxEdit.h"
#include "qn/search/filter/QNDBSortPanel.h"
#include "qn/utils/ProgramSetup.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QTimer>

// Drives the panel through the handlers its mouse clicks use. The order matters: a menu command
// carries no row of its own and works on the row whose button was clicked last.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    ProgramSetup::Apply();
    auto table = serviceCallTable();
    FilterPanelForm f(table.get());
    TQNDBFilterPanel &panel = *f.panel;
    f.form->resize(760, 300);
    panel.AddCustomCondition(QStringLiteral("RAZAO_SOCIAL"), QStringLiteral("Contains"), QStringLiteral("ACME"));
    panel.AddCustomCondition(QStringLiteral("DH_INICIO"), QStringLiteral("Between"),
                             QStringLiteral("01/03/2024 31/03/2024"));
    panel.AddCustomCondition(QStringLiteral("ID_ATENDIMENTO"), QStringLiteral(">="), QStringLiteral("100"));
    // The third condition added above, ID_ATENDIMENTO.
    TFilterControl *row = panel.model().MainButton().ChildButtons().at(2);
    panel.RowButtonClick(row->Name);
    // The click also pops up its menu; it is hidden because the command is called directly.
    panel.ButtonMenu->hide();
    panel.NewGroupClick();
    panel.RowButtonClick(row->ChildButtons().at(0)->Name);
    panel.ButtonMenu->hide();
    panel.NewConditionClick();
    // The group's first child came with NewGroupClick, this second one with NewConditionClick.
    TFilterControl *inGroup = row->ChildButtons().at(1);
    // Component 1 is the field label and component 2 the operator label. BuildValueEditors then
    // takes the caption picked in that menu, first "Região", then "Entre".
    panel.FieldsLabelClick(inGroup->Component(1)->Name);
    panel.FieldsMenu->hide();
    panel.BuildValueEditors(QStringLiteral("Região"));
    panel.LogicLabelClick(inGroup->Component(2)->Name);
    panel.LogicMenu->hide();
    panel.BuildValueEditors(QStringLiteral("Entre"));
    panel.NewConditionClick();
    panel.CreateComboListFilters();
    f.form->show();
    if (app.arguments().contains(QStringLiteral("--menu")))
        panel.RowButtonClick(row->Name);
    // The zero timers let these actions start from the event loop, after app.exec has begun.
    if (app.arguments().contains(QStringLiteral("--fields")))
        QTimer::singleShot(0, &panel, [&panel] { panel.EditFieldsFilterPanel(); });
    if (app.arguments().contains(QStringLiteral("--type")))
        QTimer::singleShot(0, &panel, [&panel, inGroup] {
            panel.RowButtonClick(inGroup->Name);
            panel.ButtonMenu->hide();
            panel.EditorTypeClick();
        });
    if (app.arguments().contains(QStringLiteral("--where")))
        QTimer::singleShot(0, &panel, [&panel] { panel.ShowWhereSQL(); });
    return app.exec();
}
