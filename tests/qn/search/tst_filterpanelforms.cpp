/*
 * Tests the dialogs and helpers around the filter panel by setting their controls and then reading
 * the panel's field records, row editors or filter text. FakeDesigner takes the place of the
 * search catalogue: the panel loads its lists in InitializeFilter and later asks it for a value
 * when a search button is clicked. A modal dialog blocks its caller, so onModal has to queue the
 * steps before the call that opens it.
 */
#include "FilterPanelFixture.h"

#include "qn/controls/edits/QNComboBoxEdit.h"
#include "qn/messagebox/QNMessageDlg.h"
#include "qn/search/filter/QNDBFilterPanelEdit.h"
#include "qn/search/filter/QNDBFilterPanelFieldTypeEdit.h"
#include "qn/search/filter/QNDBSortPanel.h"
#include "qn/search/filter/QNSQLDesignerFilterFactory.h"
#include "qn/utils/QNClock.h"

#include "qn/controls/edits/QNComboBox.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

// A catalogue that answers from fixed lists and records what it was asked.
class FakeDesigner : public TQNSearchDesigner
{
public:
    // An entry holds three parts split by semicolons: a number, a name and a caption. Field
    // records refer to the name, and the panel passes the number back, so "Regioes" leads to a
    // call with 42.
    QStringList GetListSearchSystem() const override { return { QStringLiteral("7;FCliente;Clientes") }; }
    QStringList GetListSearchData() const override { return { QStringLiteral("42;Regioes;Regiões") }; }
    QStringList GetListSearchListValues() const override { return { QStringLiteral("9;Cidades;Cidades") }; }
    QStringList GetListSearchFields(int, TFieldFilterEditorType) const override
    {
        return { QStringLiteral("ID_REGIAO"), QStringLiteral("NOME") };
    }
    bool ExecuteSearchSystemDialog(int, TFieldFilterEditorEditListFormat, const QString &, const QString &,
                                   QString &) override
    {
        return false;
    }
    bool ExecuteSearchDialog(int id, TFieldFilterEditorEditListFormat, const QString &field, QString &value) override
    {
        // Noted as number and field, such as "42 ID_REGIAO", so a test can see what the panel
        // passed on.
        asked << QStringLiteral("%1 %2").arg(id).arg(field);
        value = QStringLiteral("3");
        return true;
    }
    // Answers false and leaves the value as it was, like the system search above; only
    // ExecuteSearchDialog delivers a value.
    bool ExecuteListValuesDialog(int, TFieldFilterEditorEditListFormat, QString &) override { return false; }
    QStringList GetListSearchListValuesItems(int) const override { return { QStringLiteral("Curitiba") }; }

    QStringList asked;
};

// The filter panel's forms: the field editor, the field-type dialog, the
// WHERE view, the search buttons and the factory.
class tst_FilterPanelForms : public QObject
{
    Q_OBJECT

    std::optional<PanelTestSetup> setup;

    // Runs `step` on the next modal dialog once it shows.
    template<typename Dialog>
    static void onModal(std::function<void(Dialog &)> step)
    {
        // The timer fires inside the dialog's own event loop, after exec() has begun. `step` is
        // captured by copy because onModal has returned by then.
        QTimer::singleShot(0, [step] {
            auto *dialog = qobject_cast<Dialog *>(QApplication::activeModalWidget());
            // If another kind of window or none is modal, the cast gives null and the step is not
            // run.
            QVERIFY(dialog);
            step(*dialog);
        });
    }

private slots:
    void initTestCase() { setup.emplace(); }
    void init() { setup->shown.clear(); }

    // Follows fields between the data set's list on the left and the filter's list on the right,
    // checking that the records in the model keep pace with the items shown.
    void fieldEditorMovesFields()
    {
        FilterPanelForm f(setup->table.get());
        // Emptied before the editor is built, since it lists on the left only the fields that have
        // no record yet.
        f.panel->model().fieldsFilter().clear();
        TFQNDBFilterPanelEdit editor(f.panel);
        QCOMPARE(editor.lstFieldsDataset->count(), 4);
        QVERIFY(!editor.ExcludeBtn->isEnabled());
        // Fields B and D: appended from the bottom up.
        editor.lstFieldsDataset->item(1)->setSelected(true);
        editor.lstFieldsDataset->item(3)->setSelected(true);
        editor.IncludeClick();
        // A reference to the live list, so the later checks see what each click changed.
        const TFieldsFilter &fields = f.panel->model().fieldsFilter();
        QCOMPARE(fields.size(), 2);
        // Taken from the bottom, item 3 (VL) is appended before item 1 (RAZAO_SOCIAL). Going
        // upwards also keeps the remaining row numbers right while items are removed.
        QCOMPARE(fields[0].FieldName, QStringLiteral("VL"));
        QCOMPARE(fields[1].FieldName, QStringLiteral("RAZAO_SOCIAL"));
        QCOMPARE(fields[1].DisplayLabel, QStringLiteral("Razão Social"));
        QCOMPARE(fields[1].Datatype, ftString);
        QCOMPARE(editor.lstFieldsDataset->count(), 2);
        QCOMPARE(editor.lstFieldsDataset->currentRow(), 1);

        editor.IncludeAllClick();
        QCOMPARE(editor.lstFieldsDataset->count(), 0);
        QVERIFY(!editor.IncludeBtn->isEnabled() && !editor.IncAllBtn->isEnabled());

        // A virtual record goes without coming back to the left.
        editor.AddVirtualFieldClick();
        QCOMPARE(editor.lstFieldsFilter->currentItem()->text(), QStringLiteral("VIRTUAL"));
        QVERIFY(editor.edFieldName->isEnabled());
        QVERIFY(!editor.chViewInFilter->isEnabled());
        // Exclude works on the selection, so it is narrowed to the virtual record. Of the five
        // records, the four real ones stay.
        editor.lstFieldsFilter->clearSelection();
        editor.lstFieldsFilter->currentItem()->setSelected(true);
        editor.ExcludeClick();
        QCOMPARE(fields.size(), 4);
        QCOMPARE(editor.lstFieldsDataset->count(), 0);

        // Up and down move the record and its item together.
        editor.lstFieldsFilter->setCurrentRow(1);
        editor.MoveUpClick();
        QCOMPARE(fields[0].FieldName, QStringLiteral("RAZAO_SOCIAL"));
        QCOMPARE(editor.lstFieldsFilter->item(0)->text(), QStringLiteral("RAZAO_SOCIAL"));
        editor.ExcludeAllClick();
        QVERIFY(fields.isEmpty());
        QCOMPARE(editor.lstFieldsDataset->count(), 4);
    }

    // Edits to a record's controls must reach the model at once, with no separate save. The
    // fixture has eight records over four data set fields, so record 7 is the last.
    void fieldEditorProperties()
    {
        FilterPanelForm f(setup->table.get());
        TFQNDBFilterPanelEdit editor(f.panel);
        QCOMPARE(editor.lstFieldsFilter->count(), 8);
        // Fields already offered are not on the left.
        QCOMPARE(editor.lstFieldsDataset->count(), 0);
        editor.lstFieldsFilter->setCurrentRow(4); // Valor, ftBCD
        editor.ShowSelected();
        // The type list has no entry for ftBCD, so nothing is selected; picking entry 1 then
        // changes the record to ftFloat.
        QCOMPARE(editor.edDataType->currentIndex(), -1);
        editor.edDataType->setCurrentIndex(1);
        // Setting the index in code does not emit activated(), which Qt keeps for choices made by
        // the user, so the test emits it. The same goes for setText() and textEdited() below.
        emit editor.edDataType->activated(1);
        QCOMPARE(f.panel->model().fieldsFilter()[4].Datatype, ftFloat);
        editor.edDisplayLabel->setText(QStringLiteral("Valor Total"));
        emit editor.edDisplayLabel->textEdited(QStringLiteral("Valor Total"));
        QCOMPARE(f.panel->model().fieldsFilter()[4].DisplayLabel, QStringLiteral("Valor Total"));

        // Region searches data; back to a simple edit clears the searches.
        editor.lstFieldsFilter->setCurrentRow(7);
        editor.ShowSelected();
        QVERIFY(editor.edSearchDataName->isEnabled());
        QVERIFY(!editor.edSearchListValuesName->isEnabled());
        editor.edFieldTypeEditor->setCurrentIndex(0);
        emit editor.edFieldTypeEditor->activated(0);
        for (QComboBox *box : { editor.edSearchSystemFormName, editor.edSearchDataName, editor.edSearchFieldSelect,
                                editor.edSearchListValuesName })
            QVERIFY(!box->isEnabled());
        QCOMPARE(f.panel->model().fieldsFilter()[7].FieldTypeEditor, tfeSimple);

        // "Next Field" on the last record changes nothing.
        editor.NextFieldClick();
        QCOMPARE(editor.selectedRecord(), 7);
        editor.PriorFieldClick();
        QCOMPARE(editor.selectedRecord(), 6);
    }

    // The text view has three lines: a heading, a rule of 56 dashes and the filter. A sort panel
    // adds three more, with its heading at index 3.
    void whereLines()
    {
        FilterPanelForm f(setup->table.get());
        f.panel->AddCustomCondition(QStringLiteral("VL"), QStringLiteral("<"), QStringLiteral("5"));
        QCOMPARE(f.panel->WhereLines(),
                 (QStringList{ QStringLiteral("Filtro->"), QString(56, u'-'), QStringLiteral("((VL < 5))") }));
        TQNDBSortPanel sort;
        f.panel->setSortPanel(&sort);
        QCOMPARE(f.panel->WhereLines().size(), 6);
        QCOMPARE(f.panel->WhereLines().at(3), QStringLiteral("Ordenação->"));
    }

    void searchButtons()
    {
        FilterPanelForm f(setup->table.get());
        TQNDBFilterPanel &panel = *f.panel;
        // The name has to match the middle part of a catalogue entry, as that is how the panel
        // finds the number 42.
        panel.model().fieldsFilter()[7].SearchDataName = QStringLiteral("Regioes");
        panel.model().fieldsFilter()[7].SearchFieldSelect = QStringLiteral("ID_REGIAO");
        panel.NewConditionClick();
        TFilterControl &row = *panel.model().MainButton().ChildButtons().at(0);
        panel.FieldsLabelClick(row.Component(1)->Name);
        panel.FieldsMenu->hide();
        panel.BuildValueEditors(QStringLiteral("Região"));
        auto *edit = qobject_cast<TQNComboBoxEdit *>(f.control(row, 3));
        QVERIFY(edit && edit->buttonVisible());
        QCOMPARE(edit->buttonHint(), QStringLiteral("Consulta [F5]"));
        // With no designer set, the click ends in a message and not in an exception.
        edit->DoClick();
        QCOMPARE(setup->shown,
                 QStringList{ QStringLiteral("Filtro não está associado ao Gerenciador de Consultas. Não é "
                                             "possível executar a operação !") });
        FakeDesigner designer;
        panel.setSearchDesigner(&designer);
        panel.InitializeFilter();
        QCOMPARE(panel.model().formsSearchData().size(), 1);
        // Loading again replaces the list; adding to it would give two entries.
        panel.InitializeFilter();
        QCOMPARE(panel.model().formsSearchData().size(), 1);
        // Builds the row's editors again now that a designer is set, so the old pointer must not
        // be used and the editor is looked up once more.
        panel.RefreshRowEditors(row);
        edit = qobject_cast<TQNComboBoxEdit *>(f.control(row, 3));
        edit->DoClick();
        QCOMPARE(designer.asked, QStringList{ QStringLiteral("42 ID_REGIAO") });
        QCOMPARE(edit->text(), QStringLiteral("3"));
        // The value "3" from the dialog goes in without quotes, Região being a numeric field.
        QCOMPARE(panel.Filter(), QStringLiteral("((ID_REGIAO = 3))"));
    }

    // The dialog changes how one row is edited: it overrides the editor for the clicked row and
    // leaves the field's record, which other rows use, as it was.
    void editorTypeDialog()
    {
        FilterPanelForm f(setup->table.get());
        TQNDBFilterPanel &panel = *f.panel;
        FakeDesigner designer;
        panel.setSearchDesigner(&designer);
        panel.InitializeFilter();
        panel.AddCustomCondition(QStringLiteral("RAZAO_SOCIAL"), QStringLiteral("="), QStringLiteral("X"));
        TFilterControl &row = *panel.model().MainButton().ChildButtons().at(0);
        panel.RowButtonClick(row.Name);
        panel.ButtonMenu->hide();
        // The object's name serves as a mark: if it is the same after the cancel, the editor was
        // not replaced by one of another name.
        const QString before = f.control(row, 3)->objectName();
        // Cancelled: nothing changes.
        onModal<TFQNDBFilterPanelFieldTypeEdit>([](TFQNDBFilterPanelFieldTypeEdit &d) { d.reject(); });
        panel.EditorTypeClick();
        QCOMPARE(f.control(row, 3)->objectName(), before);
        // A list of values chosen: the row gets a drop-down of its items.
        onModal<TFQNDBFilterPanelFieldTypeEdit>([](TFQNDBFilterPanelFieldTypeEdit &d) {
            QCOMPARE(d.windowTitle(), QStringLiteral("Propriedades da Edição do Campo"));
            // The enum value is used as the index, so the entries of this box must stay in the
            // order of the enum.
            d.edFieldTypeEditor->setCurrentIndex(tfeFormSearchListValuesSimple);
            d.edSearchListValuesName->setEditText(QStringLiteral("Cidades"));
            d.accept();
        });
        panel.EditorTypeClick();
        auto *combo = qobject_cast<TQNDBComboBox *>(f.control(row, 3));
        QVERIFY(combo);
        // The single item comes from GetListSearchListValuesItems, reached through the name
        // "Cidades".
        QCOMPARE(combo->count(), 1);
        QCOMPARE(combo->itemText(0), QStringLiteral("Curitiba"));
        // The field record itself keeps its settings.
        QCOMPARE(panel.model().fieldsFilter()[1].FieldTypeEditor, tfeSimple);
    }

    // Makes panels through the factory, then copies one panel's set-up to another as a string: the
    // field records are added to the first panel, saved, loaded into the second and compared.
    void factory()
    {
        TQNSQLDesignerFilterFactoryEX factory;
        QWidget container;
        auto *panel = qobject_cast<TQNDBFilterPanel *>(
            factory.GetFilterComponentInstance(&container, &container, setup->table.get(), nullptr));
        QVERIFY(panel);
        QCOMPARE(panel->dataSet(), setup->table.get());
        addServiceCallFields(panel->model());
        const QString config = factory.GetObjectFilterStr(panel);
        QWidget other;
        auto *copy = qobject_cast<TQNDBFilterPanel *>(
            factory.GetFilterComponentInstance(&other, &other, setup->table.get(), nullptr));
        factory.LoadFilterComponentFromString(copy, config);
        QCOMPARE(copy->model().fieldsFilter(), panel->model().fieldsFilter());
        // The sort panel is given the filter panel as an argument, and creating it is enough to
        // link the two.
        QObject *sort = factory.GetSortComponentInstance(&container, &container, nullptr, panel, nullptr);
        QCOMPARE(panel->sortPanel(), qobject_cast<TQNDBSortPanel *>(sort));
    }
};

// A main() of its own again, so these tests run as a program apart from the panel tests.
QTEST_MAIN(tst_FilterPanelForms)
#include "tst_filterpanelforms.moc"
