// Shows the catalogue editor over a fresh database with a few searches.
#include "qn/search/designer/QNSearchDesigner.h"
#include "qn/search/designer/QNSearchDesignerDataCDS.h"
#include "qn/search/designer/QNSearchDesignerEditor.h"
#include "qn/search/designer/QNSearchDialogFactory.h"
#include "qn/search/runtime/QNSearchDialogEX.h"
#include "qn/utils/ProgramSetup.h"
#include "support/SchemaDatabase.h"

#include <QApplication>
#include <QTreeWidget>

// The locals are destroyed in reverse order, so the editor goes before the designer, the designer
// before the store, and the store before the database that owns the transaction.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    ProgramSetup::Apply();
    std::unique_ptr<FbTestDatabase> db = schemaDatabase();
    FbTransaction &tr = db->attachment.defaultTransaction();
    TQNSearchDesignerDataCDS store;
    store.setTransaction(&tr);
    store.setOnStartTransaction([](QObject *, bool &started) { started = true; });
    // The transaction is captured by reference and lives inside db, which therefore has to outlive
    // the store.
    store.setOnEndTransaction([&tr](bool commit, QObject *) { commit ? tr.commit() : tr.rollback(); });
    TQNSearchDesignerEX designer;
    // The one store object fills both data roles of the designer.
    designer.setSearchDesignerData(&store, &store);
    designer.setUserName(QStringLiteral("ADM"));
    TQNSearchDialogFactoryEx factory;
    designer.setSearchDialogFactory(&factory);
    for (const char *name : { "Pedidos do mês", "Clientes ativos", "Cidades" }) {
        // A new dialog for each name, because the SQL line is appended and would pile up in a
        // shared one.
        TQNSearchDialogEX search;
        search.SQLSearch() << QStringLiteral("SELECT * FROM CIDADE");
        designer.AddNewSearch(QString::fromUtf8(name), QStringLiteral("Consulta de ") + QString::fromUtf8(name),
                              sdtSearchData, QStringLiteral("ADM"), QString(), &search,
                              { QStringLiteral("ID_CIDADE"), QStringLiteral("NOME") });
    }
    // A system search is stored with a form name and an empty object text, where the data searches
    // pass a dialog.
    designer.AddNewSearch(QStringLiteral("Clientes"), QStringLiteral("Cadastro de clientes"), sdtSearchSystem,
                          QStringLiteral("ADM"), QStringLiteral("FCliente"), QString(),
                          { QStringLiteral("ID_PESSOA") });
    TFQNSearchDesignerEditor editor;
    editor.SetSearchDesigner(&designer);
    // The argument is a zero-based position in the list; without one the second entry is selected,
    // and text that is no number counts as 0.
    editor.ListaConsultas->setCurrentItem(editor.ListaConsultas->topLevelItem(argc > 1 ? atoi(argv[1]) : 1));
    editor.show();
    return app.exec();
}
