/*
 * Runs the stored edit configuration against real controls. TQNStoreEditsCfgEX takes the searches
 * from a designer and the rows from a TQNStoreEditsCfgDataDB, both built over the CatalogueFixture
 * that init creates anew for each test. Tests that open the form replace its modal run through
 * setExecForm: the callback fills the editors and returns the dialog result, and an accepted form
 * is checked, stored and applied to the control. The others write a row directly and let the
 * control load it, or use the form by itself.
 */
#include "qn/search/designer/QNSearchDesigner.h"
#include "qn/search/designer/QNStoreEditsCfgDataDB.h"
#include "qn/search/designer/QNStoreEditsCfgEX.h"

#include "CatalogueFixture.h"
#include "qn/controls/edits/QNComboBox.h"
#include "qn/controls/edits/QNDBComboBoxEdit.h"
#include "qn/controls/edits/QNDBLookupComboBox.h"
#include "qn/controls/edits/QNEdit.h"
#include "qn/controls/edits/QNListValuesDialog.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTest>

using namespace QNMessageDlg;

// The stored edit configuration on a control: Ctrl+F12 opens the form, OK
// stores under the form's base name and applies it; the kind rule on the
// form; a search name that matches nothing is refused.
class tst_StoreEditsCfgEX : public QObject
{
    Q_OBJECT

    std::optional<CatalogueFixture> f;
    // Declared after the fixture, so that these members are destroyed before it, also when cleanup
    // has not run.
    std::unique_ptr<TQNSearchDesignerEX> designer;
    std::unique_ptr<TQNStoreEditsCfgDataDB> store;
    std::unique_ptr<TQNStoreEditsCfgEX> cfg;

private slots:
    void init()
    {
        f.emplace();
        // Messages raised during a test are answered with OK; the tests read them back through
        // messages and texts().
        f->answer = mrOk;
        designer = std::make_unique<TQNSearchDesignerEX>();
        designer->setSearchDesignerData(f->store.get(), f->store.get());
        designer->AddNewSearch(QStringLiteral("Clientes"), QString(), sdtSearchSystem, QStringLiteral("U"),
                               QStringLiteral("FClientes"), QString(), { QStringLiteral("CODIGO") });
        // Added second, and the Ctrl+F12 test expects ID 2 for this search, so keep the order of
        // these two calls.
        designer->AddNewSearch(QStringLiteral("Cidades"), QStringLiteral("Cidades"), sdtSearchData, QStringLiteral("U"),
                               QString(), QStringLiteral("object SearchDlg2: T\nend"),
                               { QStringLiteral("NOME"), QStringLiteral("CODIGO") });
        store = std::make_unique<TQNStoreEditsCfgDataDB>();
        store->setTransaction(&f->tr());
        cfg = std::make_unique<TQNStoreEditsCfgEX>();
        cfg->setSearchDesigner(designer.get());
        cfg->setStoreEditsData(store.get(), store.get());
        // First part of the storage key; the tests read and write their rows under this same name.
        cfg->setSystemName(QStringLiteral("VENDAS"));
    }

    void cleanup()
    {
        // The reverse of init: the configuration points to the designer and the store, and both of
        // those point into the fixture, so the users go before what they use.
        cfg.reset();
        store.reset();
        designer.reset();
        f.reset();
    }

    void ctrlF12StoresUnderTheFormsBaseName()
    {
        QWidget window;
        // The name of a further copy of the form. The row is expected under FCadastro, without the
        // number.
        window.setObjectName(QStringLiteral("FCadastro_3"));
        auto *edit = new TQNEdit(&window);
        edit->setObjectName(QStringLiteral("edCidade"));
        edit->setStoreEditsCfg(cfg.get());
        // A widget gets the keyboard focus only in an active window, so the window is shown and
        // exposed before setFocus and the key press.
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        edit->setFocus();

        QString caption;
        QStringList dataNames;
        QList<bool> enabled;
        cfg->setExecForm([&](TFQNStoreEditsCfgFieldTypeEdit &form) {
            caption = form.windowTitle();
            for (int i = 0; i < form.edSearchDataName->count(); ++i)
                dataNames << form.edSearchDataName->itemText(i);
            // The kind comes first, because choosing it enables and disables the other editors;
            // the states collected next belong to the data kind.
            form.edFieldTypeEditor->setCurrentIndex(tfeFormSearchData);
            enabled = { form.edSearchSystemFormName->isEnabled(), form.edSearchDataName->isEnabled(),
                        form.edSearchParams->isEnabled() };
            // Typed as text and not picked from the list: the search is looked up by this name
            // when the form is accepted.
            form.edSearchDataName->setEditText(QStringLiteral("Cidades"));
            form.edSearchFieldSelect->setEditText(QStringLiteral("NOME"));
            form.edFieldEditListFormat->setCurrentIndex(tffNumericList);
            return int(QDialog::Accepted);
        });
        // The callback stands in for the modal loop, so the form has been filled, accepted and
        // stored by the time keyClick returns.
        QTest::keyClick(edit, Qt::Key_F12, Qt::ControlModifier);
        QCOMPARE(caption, QStringLiteral("Propriedades da Edição do Campo"));
        // Of the two searches added by init only the data search is offered here; "Clientes" is a
        // system search.
        QCOMPARE(dataNames, QStringList({ QStringLiteral("Cidades") }));
        QCOMPARE(enabled, QList<bool>({ false, true, false })); // system, data, parameters
        QCOMPARE(edit->searchProperties().FieldTypeEditor, tfeFormSearchData);
        // No ID was entered in the form. It was found from the name "Cidades".
        QCOMPARE(edit->searchProperties().SearchID, 2);
        QCOMPARE(edit->searchProperties().SearchFieldSelect, QStringLiteral("NOME"));

        TQNSearchProperties stored;
        QVERIFY(store->GetPropertiesComponent(QStringLiteral("VENDAS"), QStringLiteral("FCadastro"),
                                              QStringLiteral("edCidade"), stored));
        // The control and the table must agree on the whole set of properties, not just on the
        // texts typed above.
        QCOMPARE(stored, edit->searchProperties());

        // Another copy of the form loads the same configuration.
        QWidget copy;
        copy.setObjectName(QStringLiteral("FCadastro"));
        auto *other = new TQNEdit(&copy);
        other->setObjectName(QStringLiteral("edCidade"));
        // Loaded directly, without setStoreEditsCfg on the control: the system name, the form's
        // name and the control's name are enough to find the row.
        cfg->LoadPropertiesComponent(other);
        QCOMPARE(other->searchProperties(), stored);
        QVERIFY(f->messages.isEmpty());
    }

    // A refused OK opens the form again instead of closing it, so the callback has to give up on
    // the second showing.
    void aNameThatMatchesNothingIsRefused()
    {
        QWidget window;
        window.setObjectName(QStringLiteral("FCadastro"));
        auto *edit = new TQNEdit(&window);
        edit->setObjectName(QStringLiteral("edCliente"));
        int shown = 0;
        cfg->setExecForm([&](TFQNStoreEditsCfgFieldTypeEdit &form) {
            // Without this way out each OK would be refused again and the test would not end.
            if (++shown > 1)
                return int(QDialog::Rejected);
            form.edFieldTypeEditor->setCurrentIndex(tfeFormSearchSystem);
            // No search was added under this name, so accepting the form raises the message
            // checked below.
            form.edSearchSystemFormName->setEditText(QStringLiteral("Nenhuma"));
            return int(QDialog::Accepted);
        });
        cfg->EditPropertiesComponent(edit);
        QCOMPARE(shown, 2);
        QCOMPARE(f->texts(), QStringList({ QStringLiteral("Consulta Nenhuma não encontrada !") }));
        TQNSearchProperties stored;
        // The refusal comes before anything is written: there is no row, and the control still has
        // default properties.
        QVERIFY(!store->GetPropertiesComponent(QStringLiteral("VENDAS"), QStringLiteral("FCadastro"),
                                               QStringLiteral("edCliente"), stored));
        QCOMPARE(edit->searchProperties(), TQNSearchProperties());
    }

    // A stored kind applied when the control has loaded: the search button
    // and its glyph, or the list's values as a combo's items.
    void storedKindIsApplied_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<int>("kind");
        // Checked for the controls with a button; the plain combos have none to check and carry
        // -1. For the button controls gkCustom also means that no click handler is set.
        QTest::addColumn<int>("glyph");
        QTest::addColumn<QStringList>("items");
        QTest::newRow("edit, system") << "TQNEdit" << int(tfeFormSearchSystem) << int(gkSearchSystem) << QStringList();
        QTest::newRow("edit, data") << "TQNEdit" << int(tfeFormSearchData) << int(gkSearchData) << QStringList();
        QTest::newRow("edit, list") << "TQNEdit" << int(tfeFormSearchListValuesSelect) << int(gkSearchListValuesSelect)
                                    << QStringList();
        // A plain edit has nowhere to show a simple list, so it keeps gkCustom and gets no
        // handler, although its properties are loaded all the same.
        QTest::newRow("edit, simple list: nothing")
            << "TQNEdit" << int(tfeFormSearchListValuesSimple) << int(gkCustom) << QStringList();
        QTest::newRow("data combo edit, list") << "TQNDBComboBoxEdit" << int(tfeFormSearchListValuesSelect)
                                               << int(gkSearchListValuesSelect) << QStringList();
        // The combo edit treats the simple list like the selecting one: the same button and glyph.
        QTest::newRow("data combo edit, simple list") << "TQNDBComboBoxEdit" << int(tfeFormSearchListValuesSimple)
                                                      << int(gkSearchListValuesSelect) << QStringList();
        QTest::newRow("data combo, simple list")
            << "TQNDBComboBox" << int(tfeFormSearchListValuesSimple) << -1 << QStringList{ "SP", "RJ", "MG" };
        QTest::newRow("combo, simple list")
            << "TQNComboBox" << int(tfeFormSearchListValuesSimple) << -1 << QStringList{ "SP", "RJ", "MG" };
        // The lookup combo takes the stored properties, SearchID included, but the list's values
        // are not put into its items.
        QTest::newRow("lookup combo: no items")
            << "TQNDBLookupComboBox" << int(tfeFormSearchListValuesSimple) << -1 << QStringList();
    }

    void storedKindIsApplied()
    {
        QFETCH(QString, control);
        QFETCH(int, kind);
        QFETCH(int, glyph);
        QFETCH(QStringList, items);

        // The list search is added from a live dialog object, where init passes a data search as
        // form text. The order of the values matters, as the combos must show SP, RJ, MG.
        TQNListValuesDialog list;
        for (const char *value : { "SP", "RJ", "MG" })
            list.listValues().Add().setListValueValue(QString::fromLatin1(value));
        // The returned ID is kept for the row and for the checks, so this test does not depend on
        // how many searches init adds.
        const int listId = designer->AddNewSearch(QStringLiteral("UF"), QString(), sdtSeachListValues,
                                                  QStringLiteral("U"), QString(), &list, {});
        // Written straight through the store, without the form, so that only loading and applying
        // are under test.
        QVERIFY(store->SavePropertiesComponent(QStringLiteral("VENDAS"), QStringLiteral("FCadastro"),
                                               QStringLiteral("edUF"), kind, 0, 1, QString(), QString(),
                                               QStringLiteral("UF"), QString(), listId, QString()));
        QWidget window;
        window.setObjectName(QStringLiteral("FCadastro"));
        QWidget *widget = nullptr;
        // The last branch takes any name not listed before it, so a new control in the data table
        // needs a branch of its own or it is tested as a lookup combo.
        if (control == "TQNEdit")
            widget = new TQNEdit(&window);
        else if (control == "TQNDBComboBoxEdit")
            widget = new TQNDBComboBoxEdit(&window);
        else if (control == "TQNDBComboBox")
            widget = new TQNDBComboBox(&window);
        else if (control == "TQNComboBox")
            widget = new TQNComboBox(&window);
        else
            widget = new TQNDBLookupComboBox(&window);
        widget->setObjectName(QStringLiteral("edUF"));
        // The edits with a button share TQNCustomComboEdit; the remaining controls of the table
        // are reached as TQNComboBox.
        if (auto *edit = qobject_cast<TQNCustomComboEdit *>(widget)) {
            edit->setStoreEditsCfg(cfg.get());
            // Called by hand because these controls are built in code. The object names of the
            // control and its window must be set by now, as the row is looked up by them.
            edit->Loaded();
            QCOMPARE(edit->searchProperties().SearchID, listId);
            QCOMPARE(int(edit->glyphKind()), glyph);
            // Glyph and handler go together: a button with a search glyph must do something, and
            // one with gkCustom must have no handler.
            QCOMPARE(bool(edit->onButtonClick()), glyph != int(gkCustom));
        } else {
            auto *combo = qobject_cast<TQNComboBox *>(widget);
            combo->setStoreEditsCfg(cfg.get());
            combo->Loaded();
            QCOMPARE(combo->searchProperties().SearchID, listId);
            QStringList shown;
            for (int i = 0; i < combo->count(); ++i)
                shown << combo->itemText(i);
            QCOMPARE(shown, items);
        }
        QVERIFY(f->messages.isEmpty());
    }

    // Ctrl+F12 on a combo box offers lists only: another kind turns back
    // into "Edição Simples".
    void comboBoxesTakeListsOnly()
    {
        QWidget window;
        window.setObjectName(QStringLiteral("FCadastro"));
        auto *combo = new TQNDBComboBox(&window);
        combo->setObjectName(QStringLiteral("cbUF"));
        combo->setStoreEditsCfg(cfg.get());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        combo->setFocus();
        // No kind has this value, so the last comparison fails if the callback did not run.
        int kind = -1;
        bool onlyLists = false;
        cfg->setExecForm([&](TFQNStoreEditsCfgFieldTypeEdit &form) {
            onlyLists = form.onlyListValues();
            // The form corrects the choice at once: the index read on the next line is already
            // tfeSimple, not the data kind just set.
            form.edFieldTypeEditor->setCurrentIndex(tfeFormSearchData);
            kind = form.edFieldTypeEditor->currentIndex();
            // Rejected, as only the form's behaviour matters here and nothing should be stored.
            return int(QDialog::Rejected);
        });
        QTest::keyClick(combo, Qt::Key_F12, Qt::ControlModifier);
        QVERIFY(onlyLists);
        QCOMPARE(kind, int(tfeSimple));
    }

    void withoutDesignerOnlyTheMessage()
    {
        // Taken away after init has set it, so everything but the designer is in place.
        cfg->setSearchDesigner(nullptr);
        bool shown = false;
        cfg->setExecForm([&](TFQNStoreEditsCfgFieldTypeEdit &) {
            shown = true;
            return int(QDialog::Rejected);
        });
        TQNEdit edit;
        cfg->EditPropertiesComponent(&edit);
        // The missing designer is noticed before the form opens; the message is all the user gets.
        QVERIFY(!shown);
        QCOMPARE(f->texts(),
                 QStringList(
                     { QStringLiteral("Componente Gerenciador de Consultas (QNSearchDesigner) não foi defindo !") }));
    }

    void formFieldsOfTheChosenSearch()
    {
        // The form by itself, without a TQNStoreEditsCfgEX: the texts come from setProperties and
        // the field names from the function given to setOnSearchFields.
        TFQNStoreEditsCfgFieldTypeEdit form;
        TQNSearchProperties p;
        p.FieldTypeEditor = tfeFormSearchData;
        p.SearchDataName = QStringLiteral("Cidades");
        // A text left over from another kind, which setProperties must drop since the kind is
        // data.
        p.SearchSystemFormName = QStringLiteral("sobra");
        form.setProperties(p);
        QCOMPARE(form.edSearchSystemFormName->currentText(), QString()); // cleared by the kind
        QCOMPARE(form.properties().SearchDataName, QStringLiteral("Cidades"));
        form.setOnSearchFields([] { return QStringList{ QStringLiteral("CODIGO"), QStringLiteral("NOME") }; });
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        form.edSearchFieldSelect->setFocus();
        // The field names are asked for when the combo gets the focus, which may happen only after
        // some events have run, so the count is polled.
        QTRY_COMPARE(form.edSearchFieldSelect->count(), 2);
    }
};

QTEST_MAIN(tst_StoreEditsCfgEX)
#include "tst_storeeditscfgex.moc"
