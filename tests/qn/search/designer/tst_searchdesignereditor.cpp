/*
 * Exercises the catalogue editor from the rules object up to the form, with a fresh catalogue for
 * each test. init() links store, designer and rules by raw pointers, so a test changes the
 * catalogue through the designer or the rules and reads the outcome back from the store or the
 * rules' datasets. The fixture answers the confirmation questions and records their texts, which
 * lets a test check both the result and what was asked. Expected IDs count from 1 in the order the
 * searches are stored. Kinds are numbered 0 for system forms, 1 for data searches and 2 for lists
 * of values.
 */
#include "qn/search/designer/QNSearchDesignerEditor.h"

#include "CatalogueFixture.h"
#include "platform/data/MemTable.h"
#include "qn/controls/grids/QNcxGridDBTableView.h"
#include "qn/search/designer/QNSearchDesigner.h"
#include "qn/search/designer/QNSearchDesignerDialogs.h"
#include "qn/search/designer/QNSearchDialogFactory.h"
#include "qn/search/runtime/QNSearchDialogData.h"
#include "qn/search/runtime/QNSearchDialogEX.h"

#include <QAbstractButton>
#include <QAction>
#include <QButtonGroup>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

using namespace QNMessageDlg;

// The catalogue editor: its rules over a real catalogue (lists by kind,
// action states, new, duplicate, properties, remove, fields, the stored
// object edited and previewed, import) and the form wiring them.
class tst_SearchDesignerEditor : public QObject
{
    Q_OBJECT

    std::optional<CatalogueFixture> f;
    // The designer is given bare pointers to the store, the factory and the data object, and the
    // rules get one to the designer. Ownership stays here, so cleanup() has to release them in
    // dependency order.
    std::unique_ptr<TQNSearchDesignerEX> designer;
    std::unique_ptr<TQNSearchDialogFactoryEx> factory;
    std::unique_ptr<TQNSearchDialogData> data;
    std::unique_ptr<TSearchDesignerEditorRules> rules;

    // Reads the names in dataset order, so a comparison with a fixed list checks the sorting as
    // well as the content. Tests ask for currentId() right after it, so walking the rows must not
    // move the current record; the row scope is there for that.
    QStringList names() const
    {
        QStringList list;
        for (int row = 0; row < rules->cdsSearchs->recordCount(); ++row) {
            DataSet::RowScope scope(*rules->cdsSearchs, row);
            list << rules->cdsSearchs->fieldByName(u"NOMECONSULTA").asString();
        }
        return list;
    }

    // A data search stored with its SQL (none: no SQL text).
    int addDataSearch(const QString &name, const QString &sql, const QStringList &fields = {})
    {
        // The return value is the ID given by the designer. With an empty sql the stored object
        // has no SQL line at all, which is the state Preview() has to recognise.
        TQNSearchDialogEX search;
        if (!sql.isEmpty())
            search.SQLSearch() << sql;
        return designer->AddNewSearch(name, name + QStringLiteral(" desc"), sdtSearchData, QStringLiteral("U"),
                                      QString(), &search, fields);
    }

private slots:
    void init()
    {
        // The catalogue comes first because the designer is pointed at its store, and the rules
        // come last because they need a designer that is already set up. The default answer is
        // yes; tests that need a refusal switch it for one call.
        f.emplace();
        f->answer = mrYes;
        designer = std::make_unique<TQNSearchDesignerEX>();
        designer->setSearchDesignerData(f->store.get(), f->store.get());
        // This name is what the tests expect in the ALTEROU field and in the user argument of the
        // before-action handler.
        designer->setUserName(QStringLiteral("ADM"));
        factory = std::make_unique<TQNSearchDialogFactoryEx>();
        data = std::make_unique<TQNSearchDialogData>();
        designer->setSearchDialogFactory(factory.get());
        designer->setSearchDialogData(data.get());
        rules = std::make_unique<TSearchDesignerEditorRules>();
        rules->setDesigner(designer.get());
    }

    void cleanup()
    {
        // Both hooks are static, so they would outlive the test that set them. Their lambdas
        // capture locals of that test by reference, and a later call would reach destroyed
        // variables.
        TQNSearchDialogEX::setPropertiesEditor({});
        TQNSearchDialogEX::setSearchView({});
        // Users go before what they point to: rules, then designer, then the data object and
        // factory, and at the end the fixture with the store.
        rules.reset();
        designer.reset();
        data.reset();
        factory.reset();
        f.reset();
    }

    void newSearchCheck_data()
    {
        // The focus column is the index of the input to return to: 0 name, 1 description, 2 kind,
        // 3 form name, and -1 when the definition is accepted. keptForm is the form name left in
        // the definition after the check.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("description");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("formName");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("focus");
        QTest::addColumn<QString>("keptForm");
        // The name is a single blank, not an empty string, so the row also shows that blanks do
        // not count as a name.
        QTest::newRow("no name") << " "
                                 << "d" << 0 << "F"
                                 << "Informe o nome da Consulta !" << 0 << "F";
        QTest::newRow("no description") << "n"
                                        << "" << 0 << "F"
                                        << "Informe o descrição da Consulta !" << 1 << "F";
        // A kind of -1 means that no kind was chosen.
        QTest::newRow("no kind") << "n"
                                 << "d" << -1 << "F"
                                 << "Informe o Tipo de Consulta !" << 2 << "F";
        QTest::newRow("system form without form") << "n"
                                                  << "d" << 0 << ""
                                                  << "Informe o Nome do Formulário do Sistema !" << 3 << "";
        QTest::newRow("system form") << "n"
                                     << "d" << 0 << "FClientes"
                                     << "" << -1 << "FClientes";
        // The definition is accepted, but a form name belongs to kind 0, so the check itself
        // empties it: "FClientes" goes in with kind 1 and "" comes out.
        QTest::newRow("data search loses the form") << "n"
                                                    << "d" << 1 << "FClientes"
                                                    << "" << -1 << "";
    }

    void newSearchCheck()
    {
        QFETCH(QString, name);
        QFETCH(QString, description);
        QFETCH(int, kind);
        QFETCH(QString, formName);
        QFETCH(QString, message);
        QFETCH(int, focus);
        QFETCH(QString, keptForm);
        TSearchDefinition definition{ name, description, kind, formName };
        // No row expects -2, so the comparison below fails if the check leaves the argument
        // untouched. Accepted definitions must set it to -1 explicitly.
        int shown = -2;
        QCOMPARE(NewSearchCheck(definition, shown), message);
        QCOMPARE(shown, focus);
        // The check takes the definition by reference and may change it, so the form name is
        // compared after the call.
        QCOMPARE(definition.formName, keptForm);
    }

    void actionStatesByKind()
    {
        // No search is stored yet, so there is no current record for edit, remove, duplicate or
        // preview to act on. Adding a new search needs none and stays allowed.
        rules->LoadKind(1);
        TSearchDesignerEditorRules::TActionStates states = rules->actionStates();
        QVERIFY(!states.edit && !states.remove && !states.duplicate && !states.preview && !states.addField);
        QVERIFY(!rules->Allowed(sdnDuplicateSearch, nullptr)); // nothing to duplicate, silently
        QVERIFY(rules->Allowed(sdnAddNewSearch, nullptr));

        // This search becomes ID 1 and the list of values below becomes ID 2. They are written
        // through the designer, so the rules see them only after LoadKind() is called again.
        addDataSearch(QStringLiteral("Cidades"), QString(), { QStringLiteral("NOME") });
        designer->AddNewSearch(QStringLiteral("UF"), QStringLiteral("Estados"), sdtSeachListValues, QStringLiteral("U"),
                               QString(), QString(), { QStringLiteral("X") });
        rules->LoadKind(1);
        states = rules->actionStates();
        QVERIFY(states.edit && states.remove && states.duplicate && states.preview && states.addField
                && states.removeField);
        // The list of values was stored with a field name, yet the field actions stay off: the
        // kind decides, not the presence of fields.
        rules->LoadKind(2);
        states = rules->actionStates();
        QVERIFY(states.edit && !states.addField && !states.removeField);
        QVERIFY(!rules->fieldsEnabled());

        // The designer's leave: asked with the action and the current ID.
        QList<int> asked;
        // The handler is called from Allowed() and decides through its last argument, which it
        // receives by reference. Here it refuses removal and grants the rest.
        designer->setOnBeforeExecuteSearchAction(
            [&](QObject *, TQNSearchDesignerActionType action, int id, const QString &user, bool &allow) {
                asked << int(action) << id;
                QCOMPARE(user, QStringLiteral("ADM"));
                allow = action != sdnRemoveSearch;
            });
        QVERIFY(!rules->Allowed(sdnRemoveSearch, nullptr));
        QVERIFY(rules->Allowed(sdnAddNewSearch, nullptr));
        // The recorded values are pairs of action and ID. Removing concerns the current search, ID
        // 2, while adding concerns no stored search and passes -1.
        QCOMPARE(asked, QList<int>({ int(sdnRemoveSearch), 2, int(sdnAddNewSearch), -1 }));
    }

    void newDuplicatePropertiesRemove()
    {
        // Stored first, so it is ID 1, the source of the duplicate made further down.
        addDataSearch(QStringLiteral("Pedidos"), QStringLiteral("SELECT * FROM PEDIDO"),
                      { QStringLiteral("NUMERO"), QStringLiteral("CLIENTE") });
        rules->LoadKind(1);
        // A new search of another kind is stored but not shown.
        QCOMPARE(rules->NewSearch({ QStringLiteral("Clientes"), QStringLiteral("c"), 0, QStringLiteral("FCli") }), 2);
        QCOMPARE(names(), QStringList({ "Pedidos" }));
        // This kind is the one loaded, so the new record appears in the list and becomes current.
        // It sorts before "Pedidos" although its ID, 3, is higher: the order is by name.
        QCOMPARE(rules->NewSearch({ QStringLiteral("Cidades"), QStringLiteral("c"), 1, QString() }), 3);
        QCOMPARE(names(), QStringList({ "Cidades", "Pedidos" }));
        QCOMPARE(rules->currentId(), 3);

        QVERIFY(rules->Locate(1));
        // A refused question gives -1 and uses up no ID, which is why the accepted call that
        // follows returns 4 and not 5.
        f->answer = mrNo;
        QCOMPARE(rules->Duplicate(), -1);
        f->answer = mrYes;
        QCOMPARE(rules->Duplicate(), 4);
        QCOMPARE(names(), QStringList({ "Cidades", "Cópia de Pedidos", "Pedidos" }));
        QCOMPARE(rules->currentId(), 4);
        // The copy gets a prefixed name but keeps the description, the fields and the stored
        // object of its source. The fields and the object are read from the store, so the checks
        // do not depend on what the list shows.
        QCOMPARE(rules->currentDefinition().description, QStringLiteral("Pedidos desc"));
        QCOMPARE(f->store->GetListFieldsSearch(4), f->store->GetListFieldsSearch(1));
        TQNSearchDialogEX copy;
        copy.LoadSearchFromStr(f->store->GetSearchObjectStr(4));
        QCOMPARE(copy.SQLSearch(), QStringList({ "SELECT * FROM PEDIDO" }));

        // Properties() rewrites the current record in place: the ID stays 4 while the name
        // changes, and ALTEROU receives the designer's user.
        QVERIFY(rules->Properties({ QStringLiteral("Pedidos 2"), QStringLiteral("outra"), 1, QString() }));
        QCOMPARE(rules->currentId(), 4);
        QCOMPARE(rules->currentDefinition().name, QStringLiteral("Pedidos 2"));
        QCOMPARE(rules->cdsSearchs->fieldByName(u"ALTEROU").asString(), QStringLiteral("ADM"));

        // The copy has two fields, so this one makes three. RemoveField() works on the current row
        // of the fields dataset, hence the locate() before it.
        QVERIFY(rules->AddField(QStringLiteral("TOTAL")));
        QCOMPARE(rules->cdsSearchFields->recordCount(), 3);
        rules->cdsSearchFields->locate(u"CAMPO", QStringLiteral("TOTAL"));
        QVERIFY(rules->RemoveField());
        QCOMPARE(f->store->GetListFieldsSearch(4), QStringList({ "CLIENTE", "NUMERO" }));

        // Removal is asked twice, refused and then accepted, and the list is checked after the
        // second call. The current search is still the copy, ID 4, so the two other names remain.
        f->answer = mrNo;
        QVERIFY(!rules->Remove());
        f->answer = mrYes;
        QVERIFY(rules->Remove());
        QCOMPARE(names(), QStringList({ "Cidades", "Pedidos" }));
        // Refused questions are recorded too: two for duplicating, one for the field and two for
        // the search. Nothing is asked by NewSearch(), Properties() or AddField().
        QCOMPARE(f->texts(),
                 QStringList({ "Duplicar a Consulta ? ", "Duplicar a Consulta ? ",
                               "Remover o Campo da Seleção da Consulta ?", "Remover a Consulta ?",
                               "Remover a Consulta ?" }));
    }

    void editAndPreviewTheStoredObject()
    {
        const int id = addDataSearch(QStringLiteral("Cidades"), QStringLiteral("SELECT * FROM CIDADE"));
        const int empty = addDataSearch(QStringLiteral("Vazia"), QString());
        rules->LoadKind(1);
        QObject owner;
        QString caption;
        // The hook takes the place of the properties dialog and changes the component handed to
        // it. EditStoredObject() must load that component before the call and store it afterwards
        // for the added line to reach the catalogue.
        TQNSearchDialogEX::setPropertiesEditor([&](TQNSearchDialogEX &search, const QString &title) {
            caption = title;
            search.SQLSearch() << QStringLiteral("WHERE 1 = 1");
        });
        QVERIFY(rules->Locate(id));
        rules->EditStoredObject(&owner);
        // The title ends with the description, "Cidades desc", not with the name.
        QCOMPARE(caption, QStringLiteral("Propriedades da Consulta -> Cidades desc"));
        TQNSearchDialogEX stored;
        // Loading into a separate component shows that the change was saved and does not just live
        // in the one that was edited.
        stored.LoadSearchFromStr(f->store->GetSearchObjectStr(id));
        QCOMPARE(stored.SQLSearch(), QStringList({ "SELECT * FROM CIDADE", "WHERE 1 = 1" }));
        // The component stays with its owner and is used again.
        QVERIFY(owner.findChild<TQNSearchDialogEX *>(QStringLiteral("SearchDlg1")));

        int runs = 0;
        // This hook replaces the search window, so the arguments chosen by Preview() can be
        // checked: the ID of the current search, no replacing, and no field name.
        TQNSearchDialogEX::setSearchView([&](TQNSearchDialogEX &search, bool &cancelled, bool replace, QString &,
                                             TFieldFilterEditorEditListFormat format, const QString &field) {
            ++runs;
            QCOMPARE(search.idSearchSQL(), id);
            QVERIFY(!replace);
            QCOMPARE(format, tffAlfaNumericList);
            QVERIFY(field.isEmpty());
            cancelled = true;
        });
        rules->Preview(&owner);
        QCOMPARE(runs, 1);
        // The second search has no SQL, so Preview() shows a message instead of opening the view.
        // The counter therefore stays at 1.
        QVERIFY(rules->Locate(empty));
        rules->Preview(&owner);
        QCOMPARE(runs, 1);
        QCOMPARE(f->texts(), QStringList({ "Consulta SQL ainda não foi definida !" }));
    }

    void importReportsTheArchivesImported()
    {
        const int id = addDataSearch(QStringLiteral("Cidades"), QStringLiteral("SELECT * FROM CIDADE"),
                                     { QStringLiteral("NOME") });
        QTemporaryDir folder;
        const QString tmp = folder.path() + QLatin1Char('/');
        const QString a = folder.filePath(QStringLiteral("a.zip"));
        const QString b = folder.filePath(QStringLiteral("b.zip"));
        const QString bad = folder.filePath(QStringLiteral("bad.zip"));
        // The first archive is a real export and the second a copy of it, so both can be imported.
        // The third holds plain text and must fail.
        QVERIFY(f->store->ExportSearchToZipFile(id, a, tmp));
        QVERIFY(QFile::copy(a, b));
        QFile broken(bad);
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write("not a zip");
        broken.close();
        rules->LoadKind(1);
        // Drops what was recorded before, so the last text checked below comes from the import.
        f->messages.clear();
        // The bad archive stands in the middle to show that a failure does not stop the ones after
        // it. The result joins the names that succeeded, a and b, with a comma, a blank and a line
        // break.
        QCOMPARE(rules->Import({ a, bad, b }, tmp), a + QStringLiteral(", \n") + b);
        QVERIFY(f->texts().last().startsWith(QStringLiteral("Arquivo(s) Importado(s) Com sucesso -> ")));
        // One original and two imports of the same search make three: an existing name does not
        // block an import.
        QCOMPARE(f->store->GetListSearch(sdtSearchData).size(), 3);
        QCOMPARE(names(), QStringList({ "Cidades" })); // the list is not reloaded
    }

    // The form: the tree's kinds, the actions' grid results and states.
    void formShowsWhatTheActionsDo()
    {
        addDataSearch(QStringLiteral("Pedidos"), QStringLiteral("SELECT * FROM PEDIDO"), { QStringLiteral("NUMERO") });
        TFQNSearchDesignerEditor form;
        form.SetSearchDesigner(designer.get());
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QCOMPARE(form.windowTitle(), QStringLiteral("Gerenciador de Consultas"));
        QCOMPARE(form.ListaConsultas->topLevelItemCount(), 3);
        QAbstractItemModel *grid = form.GConsultasDBTableView->model();
        QCOMPARE(grid->rowCount(), 0); // system forms first
        // Selecting the second kind reloads the grid with data searches. The only one stored
        // becomes current, which enables the actions and fills the fields grid.
        form.ListaConsultas->setCurrentItem(form.ListaConsultas->topLevelItem(1));
        QCOMPARE(grid->rowCount(), 1);
        QVERIFY(form.actEditar->isEnabled());
        QVERIFY(form.actAddField->isEnabled());
        QCOMPARE(form.GCamposDBTableView->model()->rowCount(), 1);

        // Replaces the running of modal dialogs, which would otherwise block the test. The one
        // hook serves both New and Properties, telling them apart by the name input: empty for a
        // new search, filled when an existing one is opened. Other dialogs are rejected.
        form.setExecDialog([](QDialog &dialog) {
            auto *newSearch = qobject_cast<TFQNSearchDesignerNewSearch *>(&dialog);
            if (!newSearch)
                return int(QDialog::Rejected);
            if (newSearch->dbNome->text().isEmpty()) {
                newSearch->dbNome->setText(QStringLiteral("Cidades"));
                newSearch->dbDescricao->setText(QStringLiteral("Todas"));
                newSearch->GTipoConsulta->button(1)->setChecked(true);
            } else {
                newSearch->dbNome->setText(QStringLiteral("Municípios"));
            }
            // Goes through the dialog's own OK handler, so its result, and not a fixed value,
            // decides whether the form goes on.
            newSearch->btnOKClick();
            return newSearch->result();
        });
        // The grid goes from 1 row to 2 with the new search, to 3 with the duplicate, stays at 3
        // when the duplicate is renamed, and returns to 2 when it is removed. The fixture's
        // standing yes answers the two confirmations.
        form.actNovo->trigger();
        QCOMPARE(grid->rowCount(), 2);
        QCOMPARE(form.rules->currentDefinition().name, QStringLiteral("Cidades"));
        form.actDuplicarConsulta->trigger();
        QCOMPARE(grid->rowCount(), 3);
        QCOMPARE(form.rules->currentDefinition().name, QStringLiteral("Cópia de Cidades"));
        form.actPropriedades->trigger();
        QCOMPARE(form.rules->currentDefinition().name, QStringLiteral("Municípios"));
        QCOMPARE(grid->rowCount(), 3);
        form.actExcluir->trigger();
        QCOMPARE(grid->rowCount(), 2);

        // A double click on the kind column shows the stored component text.
        QVERIFY(form.rules->Locate(1));
        QString shown;
        form.setExecDialog([&shown](QDialog &dialog) {
            if (auto *viewer = qobject_cast<TFQNSearchDesignerEditorViewComp *>(&dialog))
                shown = viewer->Editor->toPlainText();
            return int(QDialog::Rejected);
        });
        // Only the column changes between the two double clicks; the row stays on ID 1, set by
        // Locate(). Column 2 must leave the text empty, and column 1 must open the viewer.
        form.GConsultasDBTableView->setCurrentIndex(grid->index(form.GConsultasDBTableView->currentIndex().row(), 2));
        form.GConsultasDblClick();
        QVERIFY(shown.isEmpty()); // another column
        form.GConsultasDBTableView->setCurrentIndex(grid->index(form.GConsultasDBTableView->currentIndex().row(), 1));
        form.GConsultasDblClick();
        QVERIFY2(shown.contains(QStringLiteral("SELECT * FROM PEDIDO")), qPrintable(shown));

        // Lists of values have no fields to choose from.
        form.ListaConsultas->setCurrentItem(form.ListaConsultas->topLevelItem(2));
        QVERIFY(!form.GCamposDBTableView->isEnabled());
        QVERIFY(!form.actAddField->isEnabled());
        QVERIFY(!form.actRemoveField->isEnabled());
        // No list of values was stored in this test, so editing is off because the grid is empty,
        // not because of the kind.
        QVERIFY(!form.actEditar->isEnabled());
    }
};

// Provides the application object that the form test needs and runs the private slots, with init()
// and cleanup() around each test. The moc file is included below because the class with Q_OBJECT
// is declared in this source file.
QTEST_MAIN(tst_SearchDesignerEditor)
#include "tst_searchdesignereditor.moc"
