/*
 * Checks the search designer against a real catalogue: entries are added through the designer and
 * read back through it or straight from the store. Each test gets its own catalogue from init, so
 * the ids start at 1 and the expected texts can name them. Whatever would need a user is answered
 * by code: messages by the fixture's handler, system forms by an exec callback, data searches by a
 * view callback on the dialog class, and the list form by a timer. That view callback is shared by
 * the whole class, so the tests that set it clear it again.
 */
#include "qn/search/designer/QNSearchDesigner.h"

#include "CatalogueFixture.h"
#include "platform/data/DataSource.h"
#include "qn/controls/edits/QNComboBoxEdit.h"
#include "qn/controls/edits/QNDBNumber.h"
#include "qn/controls/edits/QNDateEdit.h"
#include "qn/controls/edits/QNEdit.h"
#include "qn/controls/edits/QNListValuesDialog.h"
#include "qn/controls/edits/QNListValuesDialogView.h"
#include "qn/controls/edits/QNNumber.h"
#include "qn/controls/grids/QNcxGridDBTableView.h"
#include "qn/search/designer/QNSearchDialogFactory.h"
#include "qn/search/designer/QNStoreEditsCfgEX.h"
#include "qn/search/runtime/QNSearchDialogData.h"
#include "qn/search/runtime/QNSearchDialogEX.h"
#include "support/DataSetFixtures.h"

#include <QApplication>
#include <QDialog>
#include <QTest>
#include <QTimer>

namespace {

// The stored text of a list of values with these values, in order.
QString listText(const QStringList &values)
{
    // The name is the value with a d in front, SP becoming dSP, so a result that took the name
    // instead of the value fails the comparison.
    TQNListValuesDialog list;
    for (const QString &value : values) {
        TListValue &item = list.listValues().Add();
        item.setListValueValue(value);
        item.setListValueName(QStringLiteral("d") + value);
    }
    return list.SaveListToStr();
}

} // namespace

using namespace QNMessageDlg;

// The designer over the catalogue: lists by kind, fields kept in step,
// searches added with object and fields, the checks before a run.
class tst_SearchDesigner : public QObject
{
    Q_OBJECT

    std::optional<CatalogueFixture> f;
    // Declared after the fixture and so destroyed before it; store is a plain pointer to the
    // object the fixture owns.
    std::unique_ptr<TQNSearchDesignerEX> designer;
    TQNSearchDesignerDataCDS *store = nullptr;

private slots:
    // Qt Test calls this before every test function and again for every data row, so rows do not
    // see each other's entries.
    void init()
    {
        // The fixture's handlers capture its own address, so it is built in place in the optional
        // and not copied or moved there.
        f.emplace();
        f->answer = mrOk;
        store = f->store.get();
        designer = std::make_unique<TQNSearchDesignerEX>();
        // The store serves as both data roles, which lets the tests check through it what the
        // designer wrote.
        designer->setSearchDesignerData(store, store);
    }

    // Also runs after a failed test. The designer goes first because it was given the store that
    // the fixture destroys.
    void cleanup()
    {
        designer.reset();
        f.reset();
    }

    void listsByKind()
    {
        // The expected ids 1, 2 and 3 follow the order of the calls, and the list texts below
        // depend on them.
        QCOMPARE(designer->AddNewSearch(QStringLiteral("Clientes"), QStringLiteral("Cadastro"), sdtSearchSystem,
                                        QStringLiteral("U"), QStringLiteral("FClientes"), QString(), {}),
                 1);
        QCOMPARE(designer->AddNewSearch(QStringLiteral("Pedidos"), QStringLiteral("Do mês"), sdtSearchData,
                                        QStringLiteral("U"), QString(), QStringLiteral("object SearchDlg2: T\nend"),
                                        { QStringLiteral("NUMERO"), QStringLiteral("CLIENTE") }),
                 2);
        QCOMPARE(designer->AddNewSearch(QStringLiteral("Estados"), QStringLiteral("UF"), sdtSeachListValues,
                                        QStringLiteral("U"), QString(), QString(), {}),
                 3);
        // The old entry must disappear, which shows that the list is replaced and not appended to.
        QStringList list{ QStringLiteral("old") };
        designer->GetListSearchSystem(list);
        // A system entry puts the form name before the search name and leaves out the description;
        // the other two kinds give id, name and description.
        QCOMPARE(list, QStringList({ QStringLiteral("1;FClientes;Clientes") }));
        designer->GetListSearchData(list);
        QCOMPARE(list, QStringList({ QStringLiteral("2;Pedidos;Do mês") }));
        designer->GetListSearchListValues(list);
        QCOMPARE(list, QStringList({ QStringLiteral("3;Estados;UF") }));
        designer->GetListSearchFields(2, list);
        // The fields were added as NUMERO, CLIENTE and come back in alphabetical order.
        QCOMPARE(list, QStringList({ QStringLiteral("CLIENTE"), QStringLiteral("NUMERO") }));
        QCOMPARE(store->GetSearchObjectStr(2), QStringLiteral("object SearchDlg2: T\nend"));

        // The catalogue gone: empty lists, no crash.
        f->store.reset();
        // The list still holds the two field names here, so finding it empty proves that the call
        // clears it without a catalogue. From here on the store pointer of the test class must not
        // be used; init sets it again.
        designer->GetListSearchData(list);
        QVERIFY(list.isEmpty());
        QCOMPARE(designer->AddNewSearch(QStringLiteral("X"), QString(), sdtSearchData, QStringLiteral("U"), QString(),
                                        QString(), {}),
                 -1);
    }

    void updateFieldsIgnoresLetterCase()
    {
        const int id = designer->AddNewSearch(QStringLiteral("P"), QString(), sdtSearchData, QStringLiteral("U"),
                                              QString(), QString(), { QStringLiteral("A"), QStringLiteral("B") });
        // The names differ only in case, so the stored A and B stay as they were; a delete and
        // insert would have left a and b.
        QVERIFY(designer->UpdateFieldsSearch(id, { QStringLiteral("a"), QStringLiteral("b") }));
        QCOMPARE(store->GetListFieldsSearch(id), QStringList({ QStringLiteral("A"), QStringLiteral("B") }));
        // A is dropped, C is added and B remains, so the stored set follows the new list.
        QVERIFY(designer->UpdateFieldsSearch(id, { QStringLiteral("B"), QStringLiteral("C") }));
        QCOMPARE(store->GetListFieldsSearch(id), QStringList({ QStringLiteral("B"), QStringLiteral("C") }));
        QVERIFY(f->messages.isEmpty());
    }

    void runOfAnotherKindIsRefused()
    {
        // The first entry of the fresh catalogue, hence the number 1 in the expected message.
        const int id = designer->AddNewSearch(QStringLiteral("P"), QString(), sdtSearchData, QStringLiteral("U"),
                                              QString(), QStringLiteral("object SearchDlg1: T\nend"), {});
        QString text;
        std::optional<TSearch> entry;
        // Asking for a list of values on a data search is refused with a message, and the entry
        // stays unset; the same id with the right kind then fills both outputs.
        QVERIFY(!designer->PrepareStoredRun(id, sdtSeachListValues, text, entry));
        QCOMPARE(f->texts(), QStringList({ QStringLiteral("Consulta 1 formato incorreto !") }));
        QVERIFY(!entry);
        QVERIFY(designer->PrepareStoredRun(id, sdtSearchData, text, entry));
        QVERIFY(entry);
        QCOMPARE(entry->SearchName, QStringLiteral("P"));
        QCOMPARE(text, QStringLiteral("object SearchDlg1: T\nend"));

        // Without a stored object a data search does not run, silently.
        f->messages.clear();
        // The refusal above left a message, so the list is cleared first to show that this second
        // refusal adds none. Its object text is empty, which alone makes the run fail.
        const int empty = designer->AddNewSearch(QStringLiteral("Q"), QString(), sdtSearchData, QStringLiteral("U"),
                                                 QString(), QString(), {});
        QVERIFY(!designer->PrepareStoredRun(empty, sdtSearchData, text, entry));
        QVERIFY(f->messages.isEmpty());
    }

    void listValuesRuns()
    {
        // The three entries get the ids 1, 2 and 3 in this order, which the message and the list
        // texts below rely on.
        const int data = designer->AddNewSearch(QStringLiteral("P"), QString(), sdtSearchData, QStringLiteral("U"),
                                                QString(), QStringLiteral("object SearchDlg1: T\nend"), {});
        const int list = designer->AddNewSearch(QStringLiteral("UF"), QStringLiteral("Estados"), sdtSeachListValues,
                                                QStringLiteral("U"), QString(), listText({ "SP", "RJ", "MG" }), {});
        const int empty = designer->AddNewSearch(QStringLiteral("Vazia"), QString(), sdtSeachListValues,
                                                 QStringLiteral("U"), QString(), QString(), {});
        QString value = QStringLiteral("x");
        QVERIFY(!designer->ExecuteListValuesDialog(data, tffAlfaNumericList, value));
        QCOMPARE(f->texts(), QStringList({ QStringLiteral("Consulta 1 formato incorreto !") }));

        // An entry without stored values leaves the caller's list untouched, while one with values
        // replaces it, so kept survives the first call and not the second.
        QStringList items{ QStringLiteral("kept") };
        designer->GetListSearchListValuesItems(empty, items);
        QCOMPARE(items, QStringList({ QStringLiteral("kept") }));
        designer->GetListSearchListValuesItems(list, items);
        QCOMPARE(items, QStringList({ "SP", "RJ", "MG" }));
        // The filter panel's view of the same catalogue.
        TQNSearchDesigner &panelView = *designer;
        // The base class offers the same lists as return values instead of output parameters, and
        // both must agree.
        QCOMPARE(panelView.GetListSearchListValuesItems(list), items);
        // The data search with id 1 is left out, and the empty description of Vazia leaves a
        // trailing semicolon.
        QCOMPARE(panelView.GetListSearchListValues(),
                 QStringList({ QStringLiteral("2;UF;Estados"), QStringLiteral("3;Vazia;") }));
    }

    void dataSearchRunsThroughTheFactory()
    {
        TQNSearchDialogEX stored;
        stored.SQLSearch() << QStringLiteral("SELECT * FROM CIDADE");
        // The id is saved within the object text and matches the catalogue id the entry is about
        // to get; the view sees it again as SearchDlg1 and 1.
        stored.setIDSearchSQL(1);
        const int id
            = designer->AddNewSearch(QStringLiteral("Cidades"), QStringLiteral("Todas as cidades"), sdtSearchData,
                                     QStringLiteral("U"), QString(), stored.SaveSearchToStr(), {});
        QString value = QStringLiteral("x");
        // No factory has been set yet, so nothing can create the dialog and the run reports false.
        QVERIFY(!designer->ExecuteSearchDialog(id, tffAlfaNumericList, QStringLiteral("NOME"), value));

        TQNSearchDialogFactoryEx factory;
        TQNSearchDialogData data;
        designer->setSearchDialogFactory(&factory);
        designer->setSearchDialogData(&data);
        designer->setUserName(QStringLiteral("ADM"));
        QStringList seen;
        // The view is static and replaces the dialog's form for all instances. It captures locals
        // by reference, so it has to be removed before they go out of scope.
        TQNSearchDialogEX::setSearchView([&](TQNSearchDialogEX &search, bool &cancelled, bool replace, QString &chosen,
                                             TFieldFilterEditorEditListFormat, const QString &field) {
            // Records what the dialog looks like when it reaches the view: the SQL comes from the
            // stored text, the name and caption from the catalogue entry, and the user and data
            // object from the designer.
            seen << search.objectName() << search.searchName() << search.searchCaption() << search.userName()
                 << QString::number(search.idSearchSQL()) << search.SQLSearch().join(QString())
                 << (search.searchDialogData() == &data ? "data" : "no data") << (replace ? "replace" : "keep");
            // The field name is built into the answer, so the final value NOME='1' proves that the
            // field was passed through to the view.
            chosen = field + QStringLiteral("='1'");
            // Clearing the flag is what makes the run count as accepted and return true.
            cancelled = false;
        });
        QVERIFY(designer->ExecuteSearchDialog(id, tffAlfaNumericList, QStringLiteral("NOME"), value));
        TQNSearchDialogEX::setSearchView({});
        QCOMPARE(value, QStringLiteral("NOME='1'"));
        QCOMPARE(seen,
                 QStringList({ "SearchDlg1", "Cidades", "Todas as cidades", "ADM", "1", "SELECT * FROM CIDADE", "data",
                               "keep" }));
    }

    void systemFormRun_data()
    {
        // The ticked column holds record numbers, starting at 1, in the order in which they are
        // ticked.
        QTest::addColumn<bool>("execute");
        QTest::addColumn<int>("result");
        QTest::addColumn<QList<int>>("ticked");
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("format");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("values without a form")
            << false << 0 << QList<int>() << "NAME" << int(tffAlfaNumericList) << true << "'given'" << QStringList();
        QTest::newRow("form cancelled") << true << int(QDialog::Rejected) << QList<int>{ 1 } << "NAME"
                                        << int(tffAlfaNumericList) << false << "" << QStringList();
        // The values follow the order of ticking and not of the table: 3, 1, 2 gives C, A, B.
        QTest::newRow("three ticked") << true << int(QDialog::Accepted) << QList<int>{ 3, 1, 2 } << "NAME"
                                      << int(tffAlfaNumericList) << true << "'C','A','B'" << QStringList();
        QTest::newRow("none ticked: the current one") << true << int(QDialog::Accepted) << QList<int>() << "NAME"
                                                      << int(tffAlfaNumericList) << true << "'B'" << QStringList();
        QTest::newRow("numeric") << true << int(QDialog::Accepted) << QList<int>{ 1, 2 } << "ID" << int(tffNumericList)
                                 << true << "1,2" << QStringList();
        // A missing field does not count as a cancel: the call still answers true, but with an
        // empty value and a message.
        QTest::newRow("no such field") << true << int(QDialog::Accepted) << QList<int>{ 1 } << "CODIGO"
                                       << int(tffAlfaNumericList) << true << ""
                                       << QStringList{ "Campo CODIGO não encontrado na Consulta !" };
    }

    void systemFormRun()
    {
        QFETCH(bool, execute);
        QFETCH(int, result);
        QFETCH(QList<int>, ticked);
        QFETCH(QString, field);
        QFETCH(int, format);
        QFETCH(bool, answer);
        QFETCH(QString, value);
        QFETCH(QStringList, messages);

        const int id = designer->AddNewSearch(QStringLiteral("Clientes"), QString(), sdtSearchSystem,
                                              QStringLiteral("U"), QStringLiteral("FClientes"), QString(), {});
        auto table = namesTable({ "A", "B", "C" });
        DataSource source(table.get());
        // Declared after the table and the data source, so the form and the grid it owns are
        // destroyed before the data they show.
        QDialog form;
        auto *grid = new TQNcxGridDBTableView(&form);
        grid->setDataSource(&source);
        grid->setKeyFieldNames(QStringLiteral("ID"));
        grid->setColumnSelectedRecord(grid->CreateColumn());
        grid->CreateColumn()->setFieldName(QStringLiteral("NAME"));
        for (int row : ticked) {
            // SelectCurrentRecord ticks the record the table stands on, so the table is moved
            // first.
            table->setRecNo(row);
            grid->SelectCurrentRecord();
        }
        // Leaves B as the current record: with nothing ticked it is the value expected, and with
        // ticks it must not add itself to them.
        table->setRecNo(2);
        QStringList asked;
        // The handler supplies the form, grid and data set through its reference parameters. With
        // run false the form is skipped and listValues is taken as the answer, as it stands.
        designer->setOnBeforeExecuteFormSystem([&](QObject *, const QString &formName, QDialog *&formDef,
                                                   TQNcxGridDBTableView *&view, DataSet *&set, bool &run,
                                                   const QString &params, QString &listValues) {
            asked << formName << params;
            formDef = &form;
            view = grid;
            set = table.get();
            run = execute;
            if (!execute)
                listValues = QStringLiteral("'given'");
        });
        int shown = 0;
        // Called instead of opening the form, so no modal loop starts; it counts the calls and
        // returns the row's dialog result.
        designer->setExecForm([&](QDialog &) {
            ++shown;
            return result;
        });
        // The cancelled row expects an empty value, so the old text must be cleared even when
        // nothing is chosen.
        QString chosen = QStringLiteral("old");
        QCOMPARE(designer->ExecuteSearchSystemDialog(id, TFieldFilterEditorEditListFormat(format),
                                                     QStringLiteral("P=1"), field, chosen),
                 answer);
        QCOMPARE(chosen, value);
        QCOMPARE(asked, QStringList({ "FClientes", "P=1" }));
        QCOMPARE(shown, execute ? 1 : 0);
        QCOMPARE(f->texts(), messages);
    }

    // The edits' buttons write the chosen value by the edit's class.
    void editButtons_data()
    {
        QTest::addColumn<QString>("editClass");
        QTest::addColumn<int>("button"); // 0 system, 1 data, 2 list
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("modified");
        // Every row chooses 1.5. A number edit shows it with a decimal comma from all three
        // buttons, a plain edit only from the data button, and only the system button leaves the
        // edit marked as modified.
        QTest::newRow("edit, data: decimal comma") << "TQNEdit" << 1 << "1,5" << false;
        QTest::newRow("edit, system") << "TQNEdit" << 0 << "1.5" << true;
        QTest::newRow("combo edit, data") << "TQNComboBoxEdit" << 1 << "1.5" << false;
        QTest::newRow("number, data") << "TQNNumber" << 1 << "1,5" << false;
        QTest::newRow("number, list: decimal comma") << "TQNNumber" << 2 << "1,5" << false;
        QTest::newRow("number, system: decimal comma") << "TQNNumber" << 0 << "1,5" << true;
        QTest::newRow("edit, list") << "TQNEdit" << 2 << "1.5" << false;
        // The date edit keeps its blank mask, and no message appears.
        QTest::newRow("date edit: not served") << "TQNDateEdit" << 1 << "  /  /    " << false;
    }

    void editButtons()
    {
        QFETCH(QString, editClass);
        QFETCH(int, button);
        QFETCH(QString, text);
        QFETCH(bool, modified);

        // The order of the three AddNewSearch calls fixes the ids used further down: 1 for the
        // system form, 2 for the list and 3 for the data search.
        designer->AddNewSearch(QStringLiteral("Clientes"), QString(), sdtSearchSystem, QStringLiteral("U"),
                               QStringLiteral("FClientes"), QString(), {});
        designer->AddNewSearch(QStringLiteral("Valores"), QString(), sdtSeachListValues, QStringLiteral("U"), QString(),
                               listText({ "1.5" }), {});
        auto table = namesTable({ "1.5" });
        // Leaving run false answers the system button without any form or grid.
        designer->setOnBeforeExecuteFormSystem([&](QObject *, const QString &, QDialog *&, TQNcxGridDBTableView *&,
                                                   DataSet *&, bool &run, const QString &, QString &listValues) {
            run = false;
            listValues = QStringLiteral("1.5");
        });
        TQNSearchDialogFactoryEx factory;
        TQNSearchDialogData data;
        designer->setSearchDialogFactory(&factory);
        designer->setSearchDialogData(&data);
        TQNSearchDialogEX stored;
        stored.setIDSearchSQL(3);
        designer->AddNewSearch(QStringLiteral("Dados"), QString(), sdtSearchData, QStringLiteral("U"), QString(),
                               stored.SaveSearchToStr(), {});
        TQNSearchDialogEX::setSearchView([](TQNSearchDialogEX &, bool &cancelled, bool, QString &chosen,
                                            TFieldFilterEditorEditListFormat, const QString &) {
            chosen = QStringLiteral("1.5");
            cancelled = false;
        });

        TQNStoreEditsCfgEX cfg;
        cfg.setSearchDesigner(designer.get());
        std::unique_ptr<TQNCustomComboEdit> edit;
        if (editClass == "TQNEdit")
            edit = std::make_unique<TQNEdit>();
        else if (editClass == "TQNComboBoxEdit")
            edit = std::make_unique<TQNComboBoxEdit>();
        else if (editClass == "TQNNumber")
            edit = std::make_unique<TQNNumber>();
        else
            edit = std::make_unique<TQNDateEdit>();
        edit->setStoreEditsCfg(&cfg);
        TQNSearchProperties p;
        // Turns the button number into the id of its entry: 0 gives 1, 1 gives 3 and 2 gives 2.
        p.SearchID = button == 0 ? 1 : button == 1 ? 3 : 2;
        p.SearchSystemFormName = QStringLiteral("Clientes");
        p.SearchDataName = QStringLiteral("Dados");
        p.SearchListValuesName = QStringLiteral("Valores");
        p.SearchFieldSelect = QStringLiteral("NAME");
        // The numeric format keeps the list's value free of quotes; the alphanumeric one would
        // join it as '1.5'.
        p.FieldEditListFormat = tffNumericList;
        edit->setSearchProperties(p);
        if (button == 0)
            designer->EventoOnClickBtnSearchSystem(edit.get());
        else if (button == 1)
            designer->EventoOnClickBtnSearchData(edit.get());
        else {
            // The list's form, answered with every row ticked.
            QTimer::singleShot(0, [] {
                if (auto *view = qobject_cast<TQNListValuesDialogView *>(QApplication::activeModalWidget())) {
                    view->grid().SelectAllRecords();
                    view->accept();
                }
            });
            designer->EventoOnClickBtnSearchListValues(edit.get());
        }
        // Removed before the checks, since a failing check returns at once and would leave the
        // view set for later tests.
        TQNSearchDialogEX::setSearchView({});
        QCOMPARE(edit->storedText(), text);
        QCOMPARE(edit->isModified(), modified);
        QVERIFY(f->messages.isEmpty());
    }

    void editButtonsCheckTheConfiguration()
    {
        TQNEdit edit;
        // Each of the seven clicks stops at the first thing missing and gives one message, in the
        // order expected below. This edit has no configuration at all yet.
        designer->EventoOnClickBtnSearchData(&edit);
        TQNStoreEditsCfgEX cfg;
        edit.setStoreEditsCfg(&cfg);
        // Now there is a configuration, but it has no designer, which gives the system button's
        // own wording of the same complaint.
        designer->EventoOnClickBtnSearchSystem(&edit);
        cfg.setSearchDesigner(designer.get());
        // With the designer in place, the three buttons miss the name of their search.
        designer->EventoOnClickBtnSearchData(&edit);
        designer->EventoOnClickBtnSearchListValues(&edit);
        designer->EventoOnClickBtnSearchSystem(&edit);
        // The names are set but SearchFieldSelect stays empty, so the data and system buttons now
        // complain about the field.
        TQNSearchProperties p;
        p.SearchDataName = QStringLiteral("Dados");
        p.SearchSystemFormName = QStringLiteral("Clientes");
        edit.setSearchProperties(p);
        designer->EventoOnClickBtnSearchData(&edit);
        designer->EventoOnClickBtnSearchSystem(&edit);
        QCOMPARE(f->texts(),
                 QStringList({ "Não foi definida o Gerenciador de Consultas para o Campo !",
                               "Não foi definida o gerenciador de consultas para o campo !",
                               "Não foi definida a Consulta de Dados para o Campo !",
                               "Não foi definida a Lista de Valores para este Campo !",
                               "Não foi definida a consulta do sistema para este campo !",
                               "Não foi definido campo p/seleção da Consulta de Dados para esta condição !",
                               "Não foi definido campo p/seleção da consulta do sistema para este campo !" }));
        // None of the refused clicks may write to the edit.
        QCOMPARE(edit.storedText(), QString());
    }

    void joinListValues_data()
    {
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<int>("format");
        QTest::addColumn<QString>("value");
        QTest::newRow("alfa") << QStringList{ "A", "B", "C" } << int(tffAlfaNumericList)
                              << QStringLiteral("'A','B','C'");
        // The comma separates the values in a numeric list, so a decimal comma becomes a point:
        // 1,5 and 2 give 1.5,2.
        QTest::newRow("numeric") << QStringList{ "1,5", "2" } << int(tffNumericList) << QStringLiteral("1.5,2");
        QTest::newRow("one") << QStringList{ "X" } << int(tffAlfaNumericList) << QStringLiteral("'X'");
        // The result is meant for SQL, where a quote inside a quoted text is written twice.
        QTest::newRow("alfa doubles quotes")
            << QStringList{ "O'Brien" } << int(tffAlfaNumericList) << QStringLiteral("'O''Brien'");
        // Inside quotes a comma cannot be taken for a separator, so it stays.
        QTest::newRow("alfa keeps commas")
            << QStringList{ "1,5" } << int(tffAlfaNumericList) << QStringLiteral("'1,5'");
    }

    void joinListValues()
    {
        QFETCH(QStringList, texts);
        QFETCH(int, format);
        QFETCH(QString, value);
        // JoinListValues is static and needs neither the designer nor the catalogue that init
        // prepared.
        QCOMPARE(TQNSearchDesignerEX::JoinListValues(texts, TFieldFilterEditorEditListFormat(format)), value);
    }
};

// Supplies a main with the application object that the edits and forms above need.
QTEST_MAIN(tst_SearchDesigner)
#include "tst_searchdesigner.moc"
