// Shows the edit configuration form of a data search, with a few names.
#include "qn/search/designer/QNStoreEditsCfgEX.h"

#include <QApplication>
#include <QComboBox>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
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
