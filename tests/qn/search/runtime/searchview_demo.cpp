// A data search in its view form over a temporary database, with a filter
// row and a saved filter, for a look on a display. "--fields" opens
// "Propriedades do Filtro".
#include "platform/data/FbTransaction.h"
#include "qn/search/filter/QNDBFilterPanel.h"
#include "qn/search/filter/QNFilterData.h"
#include "qn/search/runtime/QNSearchDialogDataCDS.h"
#include "qn/search/runtime/QNSearchDialogEX.h"
#include "qn/search/runtime/QNSearchDialogExView.h"
#include "qn/utils/ProgramSetup.h"
#include "support/SchemaDatabase.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

using namespace Qt::StringLiterals;

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    ProgramSetup::Apply();
    // Must come before the search is executed: the timer below looks for the view form.
    InstallSearchView();
    QTemporaryDir settings;
    // Points the XDG configuration folder at a temporary directory, which is removed at the end of
    // the run, so the user's own settings stay as they are.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(settings.path()));
    auto db = schemaDatabase();
    // Each entry goes unchanged into the VALUES list, so it must already be valid SQL: the quote
    // in O'Brien is doubled.
    const char *rows[] = { "1, 'ACME Móveis', 'Curitiba'", "2, 'Braga & Filhos', 'Londrina'",
                           "3, 'Casa O''Brien', 'Maringá'", "4, 'Dantas Decorações', 'Curitiba'" };
    for (const char *row : rows)
        db->run(u"INSERT INTO CLIENTE (ID_PESSOA, RAZAO_SOCIAL, FANTASIA) VALUES ("_s + QString::fromUtf8(row) + u')');
    FbTransaction &transaction = db->attachment.defaultTransaction();

    TQNFilterDataCDS store;
    store.setSystemOwner(u"Tavimor-ZorirOdedoza"_s);
    store.setUserName(u"ADMIN"_s);
    store.setUserIsAdmin(true);
    store.setTransaction(&transaction);
    // The transaction is shared with the catalogue, so nothing is started here and the store is
    // simply told yes. Ending it uses the retaining calls, which commit or roll back but keep the
    // transaction usable for the open query.
    store.setOnStartTransaction([](QObject *, bool &started) { started = true; });
    store.setOnEndTransaction([&transaction](bool commit, QObject *) {
        commit ? transaction.commitRetaining() : transaction.rollbackRetaining();
    });
    QObject designer;
    // The filter store is handed over as a dynamic property, so a plain QObject is enough in the
    // designer's place.
    designer.setProperty("FilterData", QVariant::fromValue<QObject *>(&store));

    QueryDataSet catalogue;
    catalogue.setTransaction(&transaction);
    TQNSearchDialogDataCDS data;
    data.setQuerySQL(&catalogue);
    TQNSearchDialogEX search;
    search.SetName(u"Clientes"_s);
    search.setSearchCaption(u"Clientes"_s);
    search.setIDSearchSQL(7);
    search.setSearchDialogData(&data);
    search.setSearchDesigner(&designer);
    // The sample rows keep their cities in FANTASIA, which the alias presents as CIDADE.
    search.SQLSearch() = { u"SELECT C.ID_PESSOA, C.RAZAO_SOCIAL, C.FANTASIA AS CIDADE"_s, u"FROM CLIENTE C"_s };
    // The SELECT has no column of this name; the field is described only in the list of search
    // fields.
    TFieldSearchSQL selected;
    selected.FieldSearchName = u"SELECTED"_s;
    selected.FieldSearchType = ftBoolean;
    TFieldSearchSQL id;
    id.FieldSearchName = u"ID_PESSOA"_s;
    id.FieldSearchCaption = u"Código"_s;
    id.FieldSearchType = ftLargeint;
    id.FieldSearchSizeInGrid = 70;
    TFieldSearchSQL name;
    name.FieldSearchName = u"RAZAO_SOCIAL"_s;
    name.FieldSearchCaption = u"Razão Social"_s;
    name.FieldSearchSize = 250;
    name.FieldSearchSizeInGrid = 260;
    name.FieldSearchDefaultSort = true;
    TFieldSearchSQL city;
    city.FieldSearchName = u"CIDADE"_s;
    city.FieldSearchCaption = u"Cidade"_s;
    city.FieldSearchSize = 250;
    city.FieldSearchSizeInGrid = 160;
    search.FieldsSearchSQL() = { selected, id, name, city };
    TFieldFilter byName;
    byName.FieldName = u"RAZAO_SOCIAL"_s;
    byName.FieldNameSQL = u"C.RAZAO_SOCIAL"_s;
    byName.DisplayLabel = u"Razão Social"_s;
    byName.Datatype = ftString;
    // Copied for its string data type; the names and the label are replaced.
    TFieldFilter byCity = byName;
    byCity.FieldName = u"CIDADE"_s;
    // The table's column and not the alias, because a WHERE clause cannot refer to a name given in
    // the SELECT list.
    byCity.FieldNameSQL = u"C.FANTASIA"_s;
    byCity.DisplayLabel = u"Cidade"_s;
    search.FieldsFilterSearchSQL() = { byName, byCity };

    const bool fields = app.arguments().contains(u"--fields"_s);
    // Armed before ExecuteSearchDialog, which blocks: the timer fires inside the modal form's
    // event loop and finds it as the active modal widget. If no view form is up by then, the demo
    // goes on without a filter.
    QTimer::singleShot(200, [fields] {
        auto *form = qobject_cast<TFQNSearchDialogExView *>(QApplication::activeModalWidget());
        if (!form)
            return;
        TQNDBFilterPanel &panel = *form->filterPanel();
        panel.AddCustomCondition(u"CIDADE"_s, u"="_s, QString());
        panel.AddCustomCondition(u"RAZAO_SOCIAL"_s, u"Contains"_s, QString());
        // Saved while both conditions still have empty values, under a fixed name and without
        // asking.
        panel.ExecuteSaveFilterOperation(&panel, topSaveAsWithoutAsking, u"POR CIDADE E NOME"_s);
        // The values typed into the saved filter's rows.
        const QStringList values{ u"Curitiba"_s, u"a"_s };
        // Fetched after the save, so that the values go into the rows the panel has now.
        const QList<TFilterControl *> rows = panel.model().MainButton().ChildButtons();
        for (qsizetype i = 0; i < rows.size() && i < values.size(); ++i) {
            // Component 3 of a row is its value. A row whose editor is not a line edit is left
            // alone.
            if (auto *edit = qobject_cast<QLineEdit *>(panel.controlOf(*rows.at(i)->Component(3))))
                edit->setText(values.at(i));
        }
        // Runs the search with the typed values; of the four customers only 1 and 4 are in
        // Curitiba.
        form->findChild<QPushButton *>(u"bSelecionar"_s)->click();
        if (fields)
            QTimer::singleShot(
                0, form, [form] { form->findChild<QMenu *>(u"PopupMenuFiltro"_s)->actions().first()->trigger(); });
    });
    QString value;
    // Blocks until the search form is closed; the store, the catalogue and the designer are locals
    // of main and outlive it.
    search.ExecuteSearchDialog(value, false, u"ID_PESSOA"_s, tffNumericList);
    return 0;
}
