/*
 * Checks and orders sort fields and compares the resulting ORDER BY text. Most tests drive
 * TQNSortModel directly; the last operates the list and buttons of TQNDBSortPanel. The model takes
 * its entries from the filter model that init refills, or from its own field list when a data set
 * is used. LoadFieldsListBox must run after the source is set and before entries are reached by
 * index. Stored sorts are matched against the fields on offer at loading time, so order and
 * direction survive a changed field list.
 */
#include "FilterFixture.h"

#include "platform/Exception.h"
#include "platform/data/MemTable.h"
#include "qn/search/filter/QNDBSortPanel.h"

#include <QListWidget>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

// The ORDER BY text of the sort panel, its user actions and its stored form.
class tst_SortPanel : public QObject
{
    Q_OBJECT

    TQNFilterModel filter;

    // The name, such as DH_INICIO, identifies the entry in calls and stored items, while the SQL
    // expression, such as ATD.DH_INICIO, is what reaches the ORDER BY text.
    static TFieldFilter sortField(const char *label, const char *name, const char *sql)
    {
        return fieldRecord(QString::fromUtf8(label), QString::fromUtf8(name), QString::fromUtf8(sql), ftString);
    }

private slots:
    void init()
    {
        filter.setFieldsFilter({ sortField("Início", "DH_INICIO", "ATD.DH_INICIO"),
                                 sortField("Cliente", "ID_PESSOA", "ID_PESSOA"),
                                 sortField("Região", "ID_REGIAO", "ID_REGIAO") });
        // Hidden from sorting, so the entry list has two items although the filter knows three
        // fields.
        filter.fieldsFilter()[2].ViewInSort = false;
    }

    void sortText()
    {
        TQNSortModel sort;
        sort.setFilterPanel(&filter);
        sort.LoadFieldsListBox();
        QCOMPARE(sort.entries().size(), 2); // Região is not offered
        QCOMPARE(sort.GetSort(), QString());

        sort.SelectField(QStringLiteral("dh_inicio")); // any case
        QCOMPARE(sort.GetSort(), QStringLiteral("ATD.DH_INICIO"));
        // Selecting a field that is already checked reverses its direction. Ascending is written
        // without a keyword, descending with DESC.
        sort.SelectField(QStringLiteral("DH_INICIO")); // checked: flips
        QCOMPARE(sort.GetSort(), QStringLiteral("ATD.DH_INICIO DESC"));
        // Unlike SelectField, SetChecked leaves the other entries checked, so both fields appear,
        // in list order.
        sort.SetChecked(1, true);
        QCOMPARE(sort.GetSort(), QStringLiteral("ATD.DH_INICIO DESC,ID_PESSOA"));
        QVERIFY(sort.isSelectedField(QStringLiteral("DH_INICIO")));
        // These two queries compare the name exactly, whereas SelectField above accepts any case.
        QVERIFY(!sort.isSelectedField(QStringLiteral("dh_inicio")));
        QVERIFY(!sort.getFieldSort(QStringLiteral("id_pessoa")));
        QCOMPARE(sort.getFieldSort(QStringLiteral("ID_PESSOA"))->FieldSortName, QStringLiteral("ID_PESSOA"));

        // Selecting another field unchecks the rest and keeps its direction.
        sort.ToggleOrder(1);
        // ID_PESSOA is checked and was just turned to descending. Selecting it therefore reverses
        // it to ascending and unchecks DH_INICIO, which leaves the bare column name.
        sort.SelectField(QStringLiteral("ID_PESSOA"));
        QCOMPARE(sort.GetSort(), QStringLiteral("ID_PESSOA"));
        sort.SelectField(QStringLiteral("ID_PESSOA"));
        QCOMPARE(sort.GetSort(), QStringLiteral("ID_PESSOA DESC"));
    }

    void storedOrderSurvives()
    {
        TQNSortModel sort;
        sort.setFilterPanel(&filter);
        sort.setFilterPanelName(QStringLiteral("QNDBFilterPanel1"));
        sort.LoadFieldsListBox();
        sort.SetChecked(0, true);
        sort.ToggleOrder(0);
        sort.SetChecked(1, true);
        // MoveUp returns the entry's new index, so the caller can keep it selected. List order
        // decides the order of the sort columns.
        QCOMPARE(sort.MoveUp(1), 0); // B above A
        QCOMPARE(sort.GetSort(), QStringLiteral("ID_PESSOA,ATD.DH_INICIO DESC"));
        const QString text = sort.GetSortObjectStr(QStringLiteral("QNDBSortPanel1"));
        QVERIFY(text.startsWith(QStringLiteral("object QNDBSortPanel1: TQNDBSortPanel")));
        QVERIFY(text.contains(QStringLiteral("FilterPanel = QNDBFilterPanel1")));
        // Each item holds the field name, the check mark and the direction, in list order; the SQL
        // expression is not part of it.
        QCOMPARE(
            sort.itemsSort(),
            (QStringList{ QStringLiteral("ID_PESSOA;True;Ascending"), QStringLiteral("DH_INICIO;True;Descending") }));

        // A field gone is dropped, a new one appended unchecked.
        TQNFilterModel changed;
        // Compared with the stored items, ID_PESSOA is missing and ID_PEDIDO is new, while
        // DH_INICIO must keep its check mark and direction.
        changed.setFieldsFilter(
            { sortField("Início", "DH_INICIO", "ATD.DH_INICIO"), sortField("Pedido", "ID_PEDIDO", "P.ID_PEDIDO") });
        TQNSortModel restored;
        restored.setFilterPanel(&changed);
        restored.LoadSortFromStr(text);
        QCOMPARE(restored.filterPanel(), &changed); // the binding is not taken from the text
        QCOMPARE(restored.GetSort(), QStringLiteral("ATD.DH_INICIO DESC"));
        QCOMPARE(restored.entries().size(), 2);
        QCOMPARE(
            restored.entries()[1],
            (TSortEntry{ QStringLiteral("Pedido"),
                         { QStringLiteral("ID_PEDIDO"), QStringLiteral("P.ID_PEDIDO"), QStringLiteral("Ascending") },
                         false }));

        // With an unchanged field list the stored order, check marks and directions come back in
        // full.
        TQNSortModel same;
        same.setFilterPanel(&filter);
        same.LoadSortFromStr(text);
        QCOMPARE(same.GetSort(), QStringLiteral("ID_PESSOA,ATD.DH_INICIO DESC"));
        // The text breaks off inside a property, so reading throws. The entries must still match
        // the offered fields afterwards.
        QVERIFY_THROWS_EXCEPTION(Exception, same.LoadSortFromStr(QStringLiteral("object X: TQNDBSortPanel\r\n  A")));
        QCOMPARE(same.entries().size(), 2); // rebuilt also when reading fails
    }

    // Stores the sort in a blob field and checks that the caption text and font travel with it.
    void blobFieldAndCaptionFont()
    {
        MemTable table;
        table.fieldDefs().add(QStringLiteral("OBJETO_ORDENACAO"), FieldType::Blob);
        table.createTable();
        table.open();
        table.append();
        Field &blob = table.fieldByName(u"OBJETO_ORDENACAO");

        TQNSortModel sort;
        sort.setFilterPanel(&filter);
        sort.setCaptionPanel(QStringLiteral("Ordem de exibição"));
        sort.captionFont().Style = { QStringLiteral("fsBold") };
        sort.captionFont().Height = -13;
        sort.LoadFieldsListBox();
        sort.SetChecked(1, true);
        QString debugged;
        sort.setOnDebug([&](const QString &log) { debugged = log; });
        // The second argument becomes the object name in the first line of the stored text.
        sort.SaveSortToBlobField(blob, QStringLiteral("QNDBSortPanel1"));
        QVERIFY(debugged.startsWith(QStringLiteral("object QNDBSortPanel1: TQNDBSortPanel")));
        QVERIFY(debugged.contains(QStringLiteral("CaptionFont.Style = [fsBold]")));

        TQNSortModel restored;
        restored.setFilterPanel(&filter);
        restored.LoadSortFromBlobField(blob);
        QCOMPARE(restored.captionPanel(), sort.captionPanel());
        QCOMPARE(restored.captionFont(), sort.captionFont());
        QCOMPARE(restored.GetSort(), QStringLiteral("ID_PESSOA"));
    }

    // Without a filter panel, but with a data set, the entries come from FieldsSort and their
    // state from ItemsSort.
    void dataSetModeUsesFieldsSort()
    {
        TQNSortModel sort;
        sort.setFieldsSort({ sortField("~Data", "DATA", "DT") });
        // The leading tilde is dropped from the caption and from the direction, giving Data and
        // DESC. The item without separators matches no field and adds no entry.
        sort.setItemsSort({ QStringLiteral("DATA;True;~Descending"), QStringLiteral("nothing") });
        MemTable table;
        sort.setDataSet(&table);
        sort.LoadFieldsListBox();
        QCOMPARE(sort.entries().size(), 1);
        QCOMPARE(sort.entries()[0].Caption, QStringLiteral("Data"));
        QCOMPARE(sort.GetSort(), QStringLiteral("DT DESC"));
    }

    void panelWidget()
    {
        TQNDBSortPanel panel;
        panel.setObjectName(QStringLiteral("QNDBSortPanel1"));
        // Binding the filter fills the visible list at once, so no separate loading call is needed
        // here.
        panel.SetFilterPanel(&filter, QStringLiteral("QNDBFilterPanel1"));
        // Connected after the binding, so that only signals from the actions below are counted.
        QSignalSpy selected(&panel, &TQNDBSortPanel::SelectFilter);
        auto *list = panel.findChild<QListWidget *>(QStringLiteral("ListFields"));
        QVERIFY(list);
        QCOMPARE(list->count(), 2);
        list->item(1)->setCheckState(Qt::Checked);
        QCOMPARE(panel.Sort(), QStringLiteral("ID_PESSOA"));
        // The up and down buttons act on the current row, which then moves along with its entry.
        list->setCurrentRow(1);
        panel.findChild<QToolButton *>(QStringLiteral("btnUp"))->click();
        QCOMPARE(list->currentRow(), 0);
        QCOMPARE(list->item(0)->text(), QStringLiteral("Cliente"));
        // After the move, row 1 is Início. Both entries are now checked, and the text follows the
        // new order.
        list->item(1)->setCheckState(Qt::Checked);
        QCOMPARE(panel.Sort(), QStringLiteral("ID_PESSOA,ATD.DH_INICIO"));
        panel.findChild<QToolButton *>(QStringLiteral("btnDown"))->click();
        QCOMPARE(list->item(1)->text(), QStringLiteral("Cliente"));
        QCOMPARE(selected.count(), 3); // two checks and the up button; the down button raises nothing

        const QString text = panel.GetSortObjectStr();
        TQNDBSortPanel other;
        other.SetFilterPanel(&filter);
        other.LoadSortFromStr(text);
        // Cliente was moved back down before saving, so Início leads in the restored panel too.
        QCOMPARE(other.Sort(), QStringLiteral("ATD.DH_INICIO,ID_PESSOA"));
    }
};

// The panel test creates real widgets, so this needs a full QApplication and not just the core
// one.
QTEST_MAIN(tst_SortPanel)
#include "tst_sortpanel.moc"
