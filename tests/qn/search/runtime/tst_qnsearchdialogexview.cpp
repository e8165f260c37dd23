/*
 * Runs searches in their real view form over a CLIENTE table and checks the returned values, the
 * sorting and the filters. ExecuteSearchDialog blocks while the form is open, so a test first
 * queues its work with whenShown and then makes the call; the queued lambda drives the form and
 * clicks bOk or bCancela, which lets the call return. What the lambda sees is carried out in
 * locals and compared afterwards. The table rows and the settings folder last for the whole run,
 * whereas the search and its data components are new for each test.
 */
#include "platform/data/DataSetModel.h"
#include "platform/data/FbTransaction.h"
#include "qn/controls/edits/QNComboBox.h"
#include "qn/controls/grids/QNcxGridDBTableView.h"
#include "qn/messagebox/QNMessageDlg.h"
#include "qn/search/filter/QNDBFilterPanel.h"
#include "qn/search/filter/QNDBFilterPanelEdit.h"
#include "qn/search/filter/QNFilterData.h"
#include "qn/search/runtime/QNSearchDialogDataCDS.h"
#include "qn/search/runtime/QNSearchDialogEX.h"
#include "qn/search/runtime/QNSearchDialogExView.h"
#include "support/SchemaDatabase.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

// A data search run in its view form against the real schema.
class tst_QNSearchDialogExView : public QObject
{
    Q_OBJECT

    std::unique_ptr<FbTestDatabase> db;
    std::unique_ptr<QueryDataSet> catalogue;
    std::unique_ptr<TQNSearchDialogDataCDS> data;
    std::unique_ptr<TQNSearchDialogEX> search;
    QStringList messages;
    std::optional<QNMessageDlg::ScopedHandler> answers;
    QTemporaryDir settingsFolder; // the filter panel's memory

    // Runs `work` on the view form once it shows modally.
    static void whenShown(std::function<void(TFQNSearchDialogExView &)> work)
    {
        // The timer fires inside the modal event loop of the form. If the active modal widget is
        // not a view form yet, the work is queued again rather than dropped. The lambda holds its
        // own copy of work; the locals that work refers to stay alive because the test is still
        // waiting in ExecuteSearchDialog.
        QTimer::singleShot(10, [work] {
            auto *form = qobject_cast<TFQNSearchDialogExView *>(QApplication::activeModalWidget());
            if (!form) {
                whenShown(work);
                return;
            }
            work(*form);
        });
    }

    // The filter fields as the catalogue keeps them: over the base's tables.
    void qualifiedFilterFields()
    {
        TFieldFilter id;
        id.FieldName = u"ID_PESSOA"_s;
        // C is the table's alias inside the base SQL. The view filters with plain names, so it is
        // expected to turn C.ID_PESSOA into ID_PESSOA.
        id.FieldNameSQL = u"C.ID_PESSOA"_s;
        id.DisplayLabel = u"Código"_s;
        id.Datatype = ftLargeint;
        TFieldFilter name;
        name.FieldName = u"RAZAO_SOCIAL"_s;
        name.FieldNameSQL = u"C.RAZAO_SOCIAL"_s;
        name.DisplayLabel = u"Razão Social"_s;
        name.Datatype = ftString;
        search->FieldsFilterSearchSQL() = { id, name };
    }

    // The header marks of the grid's column of a field: whether it has an
    // arrow, its arrow's key and whether its text is bold.
    static std::tuple<bool, qint64, bool> headerMark(TFQNSearchDialogExView &form, const QString &fieldName)
    {
        DataSetModel *model = form.grid()->dataModel();
        // The model is asked for its own column of the field, as the header data is kept by model
        // section.
        const int section = model->columnOf(form.SearchDlg()->DatasetSearch()->findField(fieldName));
        const QVariant icon = model->headerData(section, Qt::Horizontal, Qt::DecorationRole);
        // The cache key identifies the icon, so two arrows can be told apart without comparing
        // their pixels.
        return { icon.isValid(), icon.value<QIcon>().cacheKey(),
                 model->headerData(section, Qt::Horizontal, Qt::FontRole).value<QFont>().bold() };
    }

    static QString names(DataSet &set)
    {
        QStringList names;
        for (int row = 0; row < set.recordCount(); ++row) {
            // Reads the given row through a scope object, so no loop over first and next is
            // needed.
            DataSet::RowScope scope(set, row);
            names << set.fieldByName(u"RAZAO_SOCIAL").asString();
        }
        return names.join(u',');
    }

private slots:
    void initTestCase()
    {
        QVERIFY(settingsFolder.isValid());
        // Has to be set before a view form is opened, so that what the filter panel remembers goes
        // to the temporary folder and not to the user's settings.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(settingsFolder.path()));
        db = schemaDatabase();
        // The names are not in the order of the IDs, so sorting by name (a,b,c,d) and by ID
        // (b,a,c,d) give different results.
        for (const char *row : { "1, 'b'", "2, 'a'", "3, 'c'", "4, 'd'" })
            db->run(u"INSERT INTO CLIENTE (ID_PESSOA, RAZAO_SOCIAL) VALUES ("_s + QLatin1String(row) + u')');
        // Once is enough, as the view is shared by all searches.
        InstallSearchView();
    }

    void init()
    {
        // Each object is given to the one after it, so the order of creation matters; cleanup
        // releases them in reverse.
        catalogue = std::make_unique<QueryDataSet>();
        catalogue->setTransaction(&db->attachment.defaultTransaction());
        data = std::make_unique<TQNSearchDialogDataCDS>();
        data->setQuerySQL(catalogue.get());
        search = std::make_unique<TQNSearchDialogEX>();
        search->setObjectName(u"Clientes"_s);
        search->setSearchCaption(u"Clientes"_s);
        // The ID also ends the name of the view form, padded to five digits: 00007.
        search->setIDSearchSQL(7);
        search->setSearchDialogData(data.get());
        // The only WHERE is inside a sub-select.
        search->SQLSearch()
            = { u"SELECT C.ID_PESSOA, C.RAZAO_SOCIAL,"_s,
                u"  (SELECT COUNT(*) FROM CLIENTE X WHERE X.ID_PESSOA < C.ID_PESSOA) AS ANTES"_s, u"FROM CLIENTE C"_s };
        // Holds the ticks of the grid. It is not a column of the SELECT, so it has to come from
        // the field list.
        TFieldSearchSQL selected;
        selected.FieldSearchName = u"SELECTED"_s;
        selected.FieldSearchType = ftBoolean;
        TFieldSearchSQL id;
        id.FieldSearchName = u"ID_PESSOA"_s;
        id.FieldSearchCaption = u"Código"_s;
        id.FieldSearchType = ftLargeint;
        id.FieldSearchSizeInGrid = 60;
        TFieldSearchSQL name;
        name.FieldSearchName = u"RAZAO_SOCIAL"_s;
        name.FieldSearchCaption = u"Razão Social"_s;
        name.FieldSearchSize = 250;
        name.FieldSearchSizeInGrid = 200;
        // The form opens sorted by this column, and its header is marked from the start.
        name.FieldSearchDefaultSort = true;
        search->FieldsSearchSQL() = { selected, id, name };
        messages.clear();
        // Answering at once keeps a message from opening a second modal box, which would stop the
        // test.
        answers.emplace([this](const QNMessageDlg::MessageRequest &request) {
            messages << request.text;
            return int(QNMessageDlg::mrOk);
        });
    }
    void cleanup()
    {
        // The handler refers to this object and its messages, so it is removed before the rest is
        // taken down.
        answers.reset();
        search.reset();
        data.reset();
        catalogue.reset();
    }

    void tickedRowsGiveTheValueList()
    {
        QString formName;
        QString order;
        whenShown([&](TFQNSearchDialogExView &form) {
            formName = form.objectName();
            QueryDataSet &set = *search->DatasetSearch();
            // Read before the loop below moves the current record.
            order = names(set); // the default sort
            TQNcxGridDBTableView *grid = form.grid();
            // Ticked in a different order from the sorting. The result is 'a','b','c', so the list
            // follows the rows of the dataset and not the order of the clicks.
            for (const QString &wanted : { u"c"_s, u"a"_s, u"b"_s }) {
                // The toggle acts on the current record, so the row has to be located first.
                set.locate(u"RAZAO_SOCIAL", wanted);
                grid->ToggleCurrentRecord();
            }
            form.findChild<QPushButton *>(u"bOk"_s)->click();
        });
        QString value;
        // The alphanumeric format puts each value in quotes; the unticked d is left out.
        QVERIFY(search->ExecuteSearchDialog(value, false, u"RAZAO_SOCIAL"_s, tffAlfaNumericList));
        QCOMPARE(formName, u"FQNSearchDialogExView_00007"_s);
        QCOMPARE(order, u"a,b,c,d"_s);
        QCOMPARE(value, u"'a','b','c'"_s);
        QVERIFY(messages.isEmpty());
    }

    void headerClickedTwiceReverses()
    {
        QStringList orders;
        QList<std::tuple<bool, qint64, bool>> marks;
        whenShown([&](TFQNSearchDialogExView &form) {
            QHeaderView *header = form.grid()->horizontalHeader();
            // The signal carries a section number, so the column is looked up by its field name
            // instead of being assumed.
            const int column = form.grid()->Columns().indexOf(form.grid()->columnByFieldName(u"ID_PESSOA"_s));
            // Emitting the signal takes the place of a mouse click, and the sorting is done by the
            // time it returns.
            emit header->sectionClicked(column);
            orders << names(*search->DatasetSearch());
            // Entry 0 is the ID column and entry 1 the name column after the first click; entry 2
            // is the ID column after the second.
            marks << headerMark(form, u"ID_PESSOA"_s) << headerMark(form, u"RAZAO_SOCIAL"_s);
            emit header->sectionClicked(column);
            orders << names(*search->DatasetSearch());
            marks << headerMark(form, u"ID_PESSOA"_s);
            form.findChild<QPushButton *>(u"bCancela"_s)->click();
        });
        // Starts with a text so that the check below can see that cancelling empties it.
        QString value = u"x"_s;
        QVERIFY(!search->ExecuteSearchDialog(value, false, u"ID_PESSOA"_s, tffNumericList));
        QCOMPARE(value, QString());
        // By ID ascending the names read b,a,c,d; the second click on the same header reverses
        // them to d,c,a,b.
        QCOMPARE(orders, QStringList({ u"b,a,c,d"_s, u"d,c,a,b"_s }));
        // The sorted column is marked and bold, the other no longer; the
        // mark turns with the direction.
        QCOMPARE(marks.size(), 3);
        QVERIFY(std::get<0>(marks[0]) && std::get<2>(marks[0]));
        QVERIFY(!std::get<0>(marks[1]) && !std::get<2>(marks[1]));
        QVERIFY(std::get<0>(marks[2]) && std::get<2>(marks[2]));
        // Different keys mean that another icon is shown, not just that there still is one.
        QVERIFY(std::get<1>(marks[0]) != std::get<1>(marks[2]));
    }

    void filterPanelFiltersTheBase()
    {
        qualifiedFilterFields();
        QString filtered;
        QStringList fieldsSQL;
        std::tuple<bool, qint64, bool> idMark, nameMark;
        int panel1Height = 0;
        whenShown([&](TFQNSearchDialogExView &form) {
            TQNDBFilterPanel &panel = *form.filterPanel();
            // Taken while the panel has no conditions yet.
            panel1Height = form.findChild<QWidget *>(u"Panel1"_s)->height();
            for (const TFieldFilter &field : panel.fieldsFilter())
                fieldsSQL << field.FieldNameSQL;
            // Both marks are read before the filter runs, so they show the state in which the form
            // opens.
            nameMark = headerMark(form, u"RAZAO_SOCIAL"_s); // the default sort
            idMark = headerMark(form, u"ID_PESSOA"_s);
            // Adding a condition does not filter yet; that happens with the click on bSelecionar.
            // ID_PESSOA >= 2 then drops row 1, named b.
            panel.AddCustomCondition(u"ID_PESSOA"_s, u">="_s, u"2"_s);
            form.findChild<QPushButton *>(u"bSelecionar"_s)->click();
            filtered = names(*search->DatasetSearch());
            form.findChild<QPushButton *>(u"bOk"_s)->click();
        });
        QString value;
        QVERIFY(search->ExecuteSearchDialog(value, true, u"ID_PESSOA"_s, tffNumericList));
        QVERIFY2(messages.isEmpty(), qPrintable(messages.join(u'|')));
        QCOMPARE(fieldsSQL, QStringList({ u"ID_PESSOA"_s, u"RAZAO_SOCIAL"_s }));
        QCOMPARE(filtered, u"a,c,d"_s);
        // No row was ticked, so the value comes from one record. The filtered rows are sorted
        // a,c,d, and 2 is the ID of a, the first of them.
        QCOMPARE(value, u"2"_s);
        QCOMPARE(panel1Height, 153);
        // The key is compared with itself because its value does not matter here; the two flags
        // are what is checked.
        QCOMPARE(nameMark, std::make_tuple(true, std::get<1>(nameMark), true));
        QCOMPARE(std::get<0>(idMark), false);
        QCOMPARE(std::get<2>(idMark), false);
        // Kept by the search, as the view filters with them.
        QCOMPARE(search->FieldsFilterSearchSQL().at(1).FieldNameSQL, u"RAZAO_SOCIAL"_s);
    }

    void savedFilterComesBackInTheNextRun()
    {
        qualifiedFilterFields();
        TQNFilterDataCDS store;
        store.setSystemOwner(u"Tavimor-ZorirOdedoza"_s);
        store.setUserName(u"ADMIN"_s);
        store.setTransaction(&db->attachment.defaultTransaction());
        // Reports a transaction as started without starting one: the store shares the default
        // transaction with the other components.
        store.setOnStartTransaction([](QObject *, bool &started) { started = true; });
        // The retaining forms end the unit of work but keep the transaction open, so queries
        // already running on it are not closed by a save.
        store.setOnEndTransaction([this](bool commit, QObject *) {
            if (commit)
                db->attachment.defaultTransaction().commitRetaining();
            else
                db->attachment.defaultTransaction().rollbackRetaining();
        });
        // The catalogue hands its store to the view.
        QObject designer;
        // The view finds the store through this property by its name, so a plain QObject will do
        // as designer. The value must be stored as a QObject pointer.
        designer.setProperty("FilterData", QVariant::fromValue<QObject *>(&store));
        search->setSearchDesigner(&designer);

        whenShown([&](TFQNSearchDialogExView &form) {
            TQNDBFilterPanel &panel = *form.filterPanel();
            // The filter is saved with 0, which lets all four rows through. That makes it possible
            // to tell the saved value from the one typed later.
            panel.AddCustomCondition(u"ID_PESSOA"_s, u">="_s, u"0"_s);
            // Saving without asking avoids a name prompt, which would be another modal window
            // inside this one.
            panel.ExecuteSaveFilterOperation(&panel, topSaveAsWithoutAsking, u"DO 2 EM DIANTE"_s);
            // The value typed is remembered when the focus leaves the panel.
            const TFilterControl &row = *panel.model().MainButton().ChildButtons().at(0);
            // Component 3 of the condition's row is where its value is typed; the cast confirms
            // that it is a line edit.
            auto *number = qobject_cast<QLineEdit *>(panel.controlOf(*row.Component(3)));
            QVERIFY(number);
            // Changes the control but not the saved filter, so the 2 has to reach the next run
            // through the panel's remembered state.
            number->setText(u"2"_s);
            panel.SaveLastFilterToRegistry();
            form.findChild<QPushButton *>(u"bCancela"_s)->click();
        });
        QString value;
        QVERIFY(!search->ExecuteSearchDialog(value, false, u"ID_PESSOA"_s, tffNumericList));
        // The saved filter is filed under the form's name and the panel's name, here
        // FQNSearchDialogExView_00007 and dbFiltroSQL. A form name that changed between runs would
        // no longer find it.
        FbStatement saved(db->attachment.defaultTransaction(),
                          u"SELECT FORMULARIO_ORIGEM || '|' || COMPONENTE_FILTRO FROM RPFILTRO "
                          "WHERE NOMEFILTRO = 'DO 2 EM DIANTE'"_s);
        saved.open();
        QVERIFY(saved.fetch());
        QCOMPARE(saved.getString(0), u"FQNSearchDialogExView_00007|dbFiltroSQL"_s);
        saved.close();

        QString selected, firstResult;
        // The same search is run again in a new form. Nothing is clicked before the rows are read,
        // so the filter must have been chosen and applied while the form was opening.
        whenShown([&](TFQNSearchDialogExView &form) {
            selected = form.filterPanel()->GetFilterNameSelected();
            firstResult = names(*search->DatasetSearch());
            form.findChild<QPushButton *>(u"bCancela"_s)->click();
        });
        QVERIFY(!search->ExecuteSearchDialog(value, false, u"ID_PESSOA"_s, tffNumericList));
        QCOMPARE(selected, u"DO 2 EM DIANTE"_s);
        // Rows 2, 3 and 4 by name. With the saved 0 instead of the remembered 2, b would be there
        // as well.
        QCOMPARE(firstResult, u"a,c,d"_s);
        QVERIFY2(messages.isEmpty(), qPrintable(messages.join(u'|')));
        // The table is shared with the other tests, which would otherwise find this filter.
        db->run(u"DELETE FROM RPFILTRO"_s);
    }

    void filterPropertiesOpensTheFieldEditor()
    {
        qualifiedFilterFields();
        QString title;
        QStringList listed;
        whenShown([&](TFQNSearchDialogExView &form) {
            // Queued before the menu action is triggered, as the action opens the field editor
            // modally and does not return until it is closed. By then the editor, not the view
            // form, is the active modal widget.
            QTimer::singleShot(10, [&] {
                auto *editor = qobject_cast<TFQNDBFilterPanelEdit *>(QApplication::activeModalWidget());
                if (editor) {
                    title = editor->windowTitle();
                    for (int i = 0; i < editor->lstFieldsFilter->count(); ++i)
                        listed << editor->lstFieldsFilter->item(i)->text();
                    // Closes the editor without accepting it, so the trigger call returns and the
                    // view form can be cancelled.
                    editor->reject();
                }
            });
            auto *menu = form.findChild<QMenu *>(u"PopupMenuFiltro"_s);
            menu->actions().first()->trigger();
            form.findChild<QPushButton *>(u"bCancela"_s)->click();
        });
        QString value;
        QVERIFY(!search->ExecuteSearchDialog(value, false, u"ID_PESSOA"_s, tffNumericList));
        QCOMPARE(title, u"Propriedades do Filtro"_s);
        // The editor shows the field names without the alias too.
        QCOMPARE(listed, QStringList({ u"ID_PESSOA"_s, u"RAZAO_SOCIAL"_s }));
    }

    void withoutFieldsOrSelectedColumn()
    {
        // The search is refused before a form opens, so no work is queued and the call returns by
        // itself with one message.
        search->FieldsSearchSQL().clear();
        QString value;
        QVERIFY(!search->ExecuteSearchDialog(value, false, u"ID_PESSOA"_s, tffNumericList));
        QCOMPARE(messages, QStringList(u"Campos da Consulta Clientes não foram definidos !"_s));
    }
};

QTEST_MAIN(tst_QNSearchDialogExView)
#include "tst_qnsearchdialogexview.moc"
