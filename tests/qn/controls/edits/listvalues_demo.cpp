// Shows the choosing form of a list of values with two rows ticked, or with
// "edit" its editing form: for looking at them on a display (not a test).

#include "platform/data/MemTable.h"
#include "qn/controls/edits/FQNListValuesDialogEdit.h"
#include "qn/controls/edits/QNListValuesDialog.h"
#include "qn/controls/edits/QNListValuesDialogView.h"
#include "qn/controls/grids/QNcxGridDBTableView.h"
#include "qn/utils/ProgramSetup.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    ProgramSetup::Apply();
    TListValues values;
    const char *const pairs[][2] = { { "PR", "Paraná" },    { "SC", "Santa Catarina" }, { "RS", "Rio Grande do Sul" },
                                     { "SP", "São Paulo" }, { "MG", "Minas Gerais" },   { "RJ", "Rio de Janeiro" } };
    for (const auto &pair : pairs) {
        TListValue &value = values.Add();
        value.setListValueValue(QString::fromUtf8(pair[0]));
        value.setListValueName(QString::fromUtf8(pair[1]));
    }
    if (argc > 1 && qstrcmp(argv[1], "edit") == 0) {
        TFQNListValuesDialogEdit form;
        form.setPairs(values);
        form.show();
        return application.exec();
    }
    TQNListValuesDialogView view;
    view.setPairs(values);
    view.show();
    for (const char *value : { "SP", "SC" }) {
        view.listValuesTable().locate(u"VALOR", QString::fromLatin1(value));
        view.grid().ToggleCurrentRecord();
    }
    view.listValuesTable().locate(u"VALOR", QStringLiteral("RS"));
    return application.exec();
}
