// Shows the edit configuration form of a data search, with a few names.
#include "qn/search/designer/QNStoreEditsCfgEX.h"
#include "qn/utils/ProgramSetup.h"

#include <QApplication>
#include <QComboBox>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    ProgramSetup::Apply();
    TFQNStoreEditsCfgFieldTypeEdit form;
    form.edSearchDataName->addItems({ QStringLiteral("Cidades"), QStringLiteral("Pedidos") });
    TQNSearchProperties p;
    p.FieldTypeEditor = tfeFormSearchData;
    p.SearchDataName = QStringLiteral("Cidades");
    p.SearchFieldSelect = QStringLiteral("NOME");
    form.setProperties(p);
    form.show();
    return app.exec();
}
