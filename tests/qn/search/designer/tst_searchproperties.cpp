// The Delphi-named properties of the search catalogue, its editors and the
// data searches, read and written through the meta-object: each must reach
// the getter and setter it names.
#include "platform/data/QueryDataSet.h"
#include "qn/search/designer/QNSearchDesigner.h"
#include "qn/search/designer/QNSearchDesignerEditorRules.h"
#include "qn/search/designer/QNSearchDialogExEditor.h"
#include "qn/search/designer/QNSearchDialogFactory.h"
#include "qn/search/designer/QNStoreEditsCfgEX.h"
#include "qn/search/filter/QNDBFilterPanel.h"
#include "qn/search/runtime/QNExportDataSelector.h"
#include "qn/search/runtime/QNSaveFormInfo.h"
#include "qn/search/runtime/QNSearchDialogDataCDS.h"
#include "qn/search/runtime/QNSearchDialogEX.h"
#include "qn/search/runtime/QNSearchDialogExView.h"
#include "support/PropertyCheck.h"

#include <QTest>
#include <QWidget>

using namespace Qt::StringLiterals;

// The tests share no state: each builds its own objects on the stack, so they can run alone or in
// another order.
class tst_SearchProperties : public QObject
{
    Q_OBJECT

private slots:
    void catalogue();
    void editConfiguration();
    void searchesAndTheirForms();
    void savedArgsByName();
    void filterPanel();
};

void tst_SearchProperties::catalogue()
{
    TQNSearchDesignerEX designer;
    // The property is typed as a plain QObject pointer, so a bare object is enough to test it; no
    // real store is needed.
    QObject store;
    TQNSearchDialogDataCDS data;
    TQNSearchDialogFactoryEx factory;
    PropertyCheck::readWrite(designer, "FilterData", QVariant::fromValue<QObject *>(&store),
                             [&] { return QVariant::fromValue(designer.filterData()); });
    PropertyCheck::readWrite(designer, "UserName", u"ANA"_s, [&] { return designer.userName(); });
    // The template argument names the base class because the property has that type. Left to
    // deduction, the variant would carry a pointer to the derived class. The factory below is
    // wrapped the same way.
    PropertyCheck::readWrite(designer, "SearchDialogData", QVariant::fromValue<TQNSearchDialogData *>(&data),
                             [&] { return QVariant::fromValue(designer.SearchDialogData()); });
    PropertyCheck::readWrite(designer, "SearchDialogFactory", QVariant::fromValue<TQNSearchDialogFactory *>(&factory),
                             [&] { return QVariant::fromValue(designer.SearchDialogFactory()); });
    PropertyCheck::readWrite(factory, "SynSQLSyn", QVariant::fromValue<QObject *>(&store),
                             [&] { return QVariant::fromValue(factory.SynSQLSyn()); });

    // The rules are used without a designer here, as the property can be written and read on its
    // own.
    TSearchDesignerEditorRules rules;
    PropertyCheck::readWrite(rules, "OpenFields", false, [&] { return rules.openFields(); });
}

void tst_SearchProperties::editConfiguration()
{
    TQNStoreEditsCfgEX cfg;
    TQNSearchDesignerEX designer;
    PropertyCheck::readWrite(cfg, "SearchDesigner", QVariant::fromValue(&designer),
                             [&] { return QVariant::fromValue(cfg.searchDesigner()); });
    PropertyCheck::readWrite(cfg, "SystemName", u"VENDAS"_s, [&] { return cfg.systemName(); });
    PropertyCheck::readWrite(cfg, "UserName", u"RUI"_s, [&] { return cfg.userName(); });

    // The property is checked on a form that is never shown.
    TFQNStoreEditsCfgFieldTypeEdit form;
    PropertyCheck::readWrite(form, "OnlyListValues", true, [&] { return form.onlyListValues(); });
}

void tst_SearchProperties::searchesAndTheirForms()
{
    TQNSearchDialogDataCDS data;
    QueryDataSet query;
    PropertyCheck::readWrite(data, "VarSystem", QStringList{ u"$EMPRESA"_s }, [&] { return data.VarSystem(); });
    PropertyCheck::readWrite(data, "QuerySQL", QVariant::fromValue(&query),
                             [&] { return QVariant::fromValue(data.QuerySQL()); });

    TQNSearchDialogEX search;
    // Read back through getSQLSearch(), the getter that goes with the property. SQLSearch() hands
    // out the list itself for changing, as in `search.SQLSearch() << sql`.
    PropertyCheck::readWrite(search, "SQLSearch", QStringList{ u"SELECT * FROM CLIENTE"_s },
                             [&] { return search.getSQLSearch(); });
    // One entry with a recognisable name is enough to tell the written list from an empty default.
    // The parameters and filter fields below are built the same way.
    TFieldSearchSQL field;
    field.FieldSearchName = u"NOME"_s;
    PropertyCheck::readWrite(search, "FieldsSearchSQL", QVariant::fromValue(TFieldsSearchSQL{ field }),
                             [&] { return QVariant::fromValue(search.fieldsSearchSQL()); });
    TParamSearchSQL param;
    param.ParamSearchName = u"EMPRESA"_s;
    PropertyCheck::readWrite(search, "ParamsSearchSQL", QVariant::fromValue(TParamsSearchSQL{ param }),
                             [&] { return QVariant::fromValue(search.paramsSearchSQL()); });
    TFieldFilter filterField;
    filterField.FieldName = u"CIDADE"_s;
    // setProperty() returns true only for a declared property that accepts the value. With an
    // unknown name Qt would add a dynamic property and return false, so the result has to be
    // checked.
    QVERIFY(search.setProperty("FieldsFilterSearchSQL", QVariant::fromValue(TFieldsFilterSearchSQL{ filterField })));
    // The filter list is compared by size and name: first through the getter, then through the
    // property, so both ways of reading must show the written entry.
    QCOMPARE(search.fieldsFilterSearchSQL().size(), 1);
    QCOMPARE(search.property("FieldsFilterSearchSQL").value<TFieldsFilterSearchSQL>()[0].FieldName, u"CIDADE"_s);

    TFQNSearchDialogExView view;
    PropertyCheck::readWrite(view, "loading", true, [&] { return view.loading(); });
    // The view and the editor below receive the same search object. The property passes a pointer,
    // so the getter has to return that very object.
    PropertyCheck::readWrite(view, "SearchDlg", QVariant::fromValue(&search),
                             [&] { return QVariant::fromValue(view.SearchDlg()); });

    TFQNSearchDialogExEditor editor;
    PropertyCheck::readWrite(editor, "SearchDlg", QVariant::fromValue(&search),
                             [&] { return QVariant::fromValue(editor.SearchDlg()); });

    // Items: assignment copies the list.
    TQNExportDataSelector selector;
    TExportCollection items;
    // Add() returns the new item by reference, so the name is set inside the collection.
    items.Add().ExportName = u"Clientes"_s;
    QVERIFY(selector.setProperty("Items", QVariant::fromValue(items)));
    // Emptying the source after the assignment is the real test: a selector that shared the list
    // would now count 0 instead of 1.
    items.clear();
    QCOMPARE(selector.items().count(), 1);
    QCOMPARE(selector.property("Items").value<TExportCollection>()[0].ExportName, u"Clientes"_s);
}

// The flag set is registered: component text names its values.
void tst_SearchProperties::savedArgsByName()
{
    QWidget window;
    TQNSaveFormInfo info(&window);
    // The value is written as text, the form it has in a stored component. Qt splits it at the bar
    // and looks up the names, which works only while the flag type is registered with the
    // meta-object system.
    QVERIFY(info.setProperty("SavedArgs", u"saPosition|saSize"_s));
    QCOMPARE(info.savedArgs(), TQNSaveFormInfo::TSaveArgs(TQNSaveFormInfo::saPosition | TQNSaveFormInfo::saSize));
    // Now the other direction: set through the C++ setter and read as a property. The single flag
    // must replace the two set before, not join them.
    info.setSavedArgs(TQNSaveFormInfo::saState);
    QCOMPARE(info.property("SavedArgs").value<TQNSaveFormInfo::TSaveArgs>(), TQNSaveFormInfo::saState);
}

void tst_SearchProperties::filterPanel()
{
    TQNDBFilterPanel panel;
    TFieldFilter field;
    field.FieldName = u"CIDADE"_s;
    field.DisplayLabel = u"Cidade"_s;
    // The name and the label differ in their letters, "CIDADE" and "Cidade", so the two cannot be
    // mistaken for each other in the list read back.
    PropertyCheck::readWrite(panel, "FieldsFilter", QVariant::fromValue(TFieldsFilter{ field }),
                             [&] { return QVariant::fromValue(panel.fieldsFilter()); });
}

// The forms, the panel and the window are widgets, so they can be built only after the application
// object made here.
QTEST_MAIN(tst_SearchProperties)
#include "tst_searchproperties.moc"
