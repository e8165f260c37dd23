#include "platform/data/DataSetFixtures.h"
#include "platform/data/DataSetModel.h"
#include "platform/data/MemTable.h"

#include <QAbstractItemModelTester>
#include <QItemSelectionModel>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// One column of the model as text, rows joined with ','.
QString modelColumn(const QAbstractItemModel &model, int column, int role = Qt::DisplayRole)
{
    QStringList values;
    for (int row = 0; row < model.rowCount(); ++row)
        values.append(model.index(row, column).data(role).toString());
    return values.join(u',');
}

// The first and last rows of each rowsInserted or rowsRemoved emission.
QString rowRanges(const QSignalSpy &spy)
{
    QStringList ranges;
    for (const QList<QVariant> &arguments : spy)
        ranges.append(arguments.at(1).toString() + u'-' + arguments.at(2).toString());
    return ranges.join(u',');
}

} // namespace

class tst_DataSetModel : public QObject
{
    Q_OBJECT

private slots:
    void modelStaysConsistentThroughDataSetChanges()
    {
        auto table = namesTable({ u"C"_s, u"A"_s, u"B"_s });
        DataSource source(table.get());
        DataSetModel model(&source);
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        const int name = model.columnOf(&table->fieldByName(u"NAME"));
        auto sameRows = [&] { return modelColumn(model, name) == columnText(*table, u"NAME"); };

        table->append();
        table->fieldByName(u"NAME").setAsString(u"D"_s);
        QCOMPARE(model.rowCount(), 3); // the new record is no row until it is posted
        table->post();
        QVERIFY(sameRows());
        table->setRecNo(2);
        table->insert();
        table->fieldByName(u"NAME").setAsString(u"X"_s);
        table->post();
        QVERIFY(sameRows());
        table->sortOn(u"NAME"_s);
        QVERIFY(sameRows());
        table->first();
        table->edit();
        table->fieldByName(u"NAME").setAsString(u"Z"_s);
        table->post();
        QVERIFY(sameRows());
        table->deleteRecord();
        QVERIFY(sameRows());
        table->setFilter([](DataSet &set) { return set.fieldByName(u"NAME").asString() != u"B"; });
        QVERIFY(sameRows());
        table->disableControls();
        table->append();
        table->fieldByName(u"NAME").setAsString(u"E"_s);
        table->post();
        table->enableControls();
        QVERIFY(sameRows());
        table->close();
        QCOMPARE(model.rowCount(), 0);
        QCOMPARE(model.columnCount(), 0);
        table->open();
        QVERIFY(sameRows());
        QCOMPARE(modelColumn(model, name), u"C,D,E,X"_s);
    }

    void modelOfARowSourceFetchesInBatches()
    {
        GeneratedRows rows(1000);
        rows.open();
        DataSource source(&rows);
        DataSetModel model(&source);
        QCOMPARE(model.rowCount(), 1);
        QVERIFY(model.canFetchMore({}));
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QVERIFY(rows.fetched > 1); // the tester fetches a batch, as a view would
        QVERIFY(rows.fetched < 1000);
        QCOMPARE(model.rowCount(), rows.fetchedRowCount());

        rows.last(); // rows read by the dataset itself reach the model too
        QCOMPARE(model.rowCount(), 1000);
        QCOMPARE(model.currentRow(), 999);
        QVERIFY(!model.canFetchMore({}));
    }

    void columnsHeadersAndRoles()
    {
        MemTable table;
        table.fieldDefs().add(u"ID"_s, FieldType::Integer);
        table.fieldDefs().add(u"NAME"_s, FieldType::String, 20);
        table.fieldDefs().add(FieldDef{ u"PRECO"_s, FieldType::Numeric, 0, 15, 2 });
        table.createTable();
        table.addCalculatedField(FieldDef{ u"DOBRO"_s, FieldType::Numeric, 0, 15, 2 });
        connect(&table, &DataSet::calcFields, this, [](DataSet *set) {
            set->fieldByName(u"DOBRO").setAsFloat(set->fieldByName(u"PRECO").asFloat() * 2);
        });
        table.fieldByName(u"ID").setVisible(false);
        table.fieldByName(u"PRECO").setDisplayLabel(u"Preço"_s);
        table.fieldByName(u"PRECO").setDisplayFormat(u"#,##0.00"_s);
        table.open();
        table.append();
        table.fieldByName(u"NAME").setAsString(u"Mesa"_s);
        table.fieldByName(u"PRECO").setAsString(u"1234,5"_s);
        table.post();

        DataSource source(&table);
        DataSetModel model(&source);
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(model.columnCount(), 3);
        QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), u"NAME"_s);
        QCOMPARE(model.headerData(1, Qt::Horizontal).toString(), u"Preço"_s);
        QCOMPARE(model.index(0, 1).data().toString(), u"1.234,50"_s);
        QCOMPARE(model.index(0, 2).data().toString(), u"2469"_s);
        table.fieldByName(u"PRECO").setEditFormat(u"0.00"_s);
        QCOMPARE(model.index(0, 1).data(Qt::EditRole).toString(), u"1234,50"_s);
        QCOMPARE(model.index(0, 1).data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignRight | Qt::AlignVCenter));
        QCOMPARE(model.index(0, 0).data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignLeft | Qt::AlignVCenter));

        QVERIFY(model.flags(model.index(0, 0)).testFlag(Qt::ItemIsEditable));
        QVERIFY(!model.flags(model.index(0, 2)).testFlag(Qt::ItemIsEditable)); // calculated
        source.setAutoEdit(false);
        QVERIFY(!model.flags(model.index(0, 0)).testFlag(Qt::ItemIsEditable));

        table.fieldByName(u"ID").setVisible(true);
        QCOMPARE(model.columnCount(), 4);
        QCOMPARE(model.fieldAt(0), &table.fieldByName(u"ID"));
    }

    void currentRowFollowsTheDataSetBothWays()
    {
        auto table = namesTable({ u"A"_s, u"B"_s, u"C"_s, u"D"_s, u"E"_s });
        DataSource source(table.get());
        DataSetModel model(&source);
        QSignalSpy moved(&model, &DataSetModel::currentRowChanged);
        QCOMPARE(model.currentRow(), 0);
        table->setRecNo(3);
        QCOMPARE(moved.size(), 1);
        QCOMPARE(moved.last().first().toInt(), 2);
        model.setCurrentRow(4);
        QCOMPARE(table->recNo(), 5);

        QItemSelectionModel selection(&model);
        model.linkSelectionModel(&selection);
        QCOMPARE(selection.currentIndex().row(), 4);
        selection.setCurrentIndex(model.index(1, 0), QItemSelectionModel::ClearAndSelect);
        QCOMPARE(currentName(*table), u"B"_s);
        table->last();
        QCOMPARE(selection.currentIndex().row(), 4);

        // A move the dataset refuses (its pending edit cannot be posted) puts the view back.
        QSignalSpy failed(&model, &DataSetModel::operationFailed);
        table->fieldByName(u"NAME").setRequired(true);
        table->edit();
        table->fieldByName(u"NAME").clear();
        selection.setCurrentIndex(model.index(0, 0), QItemSelectionModel::ClearAndSelect);
        QCOMPARE(failed.size(), 1);
        QCOMPARE(failed.first().first().toString(), u"Field 'NAME' must have a value"_s);
        QCOMPARE(table->state(), DataSetState::Edit);
        QCOMPARE(table->recNo(), 5);
        QCOMPARE(selection.currentIndex().row(), 4);
    }

    void editingGoesThroughTheDataSet()
    {
        auto table = namesTable({ u"A"_s, u"B"_s, u"C"_s });
        DataSource source(table.get());
        DataSetModel model(&source);
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        const int id = model.columnOf(&table->fieldByName(u"ID"));
        const int name = model.columnOf(&table->fieldByName(u"NAME"));
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        QSignalSpy failed(&model, &DataSetModel::operationFailed);

        QVERIFY(model.setData(model.index(2, name), u"X"_s));
        QCOMPARE(table->state(), DataSetState::Browse);
        QCOMPARE(table->recNo(), 3);
        QCOMPARE(columnText(*table, u"NAME"), u"A,B,X"_s);
        QVERIFY(std::any_of(changed.cbegin(), changed.cend(),
                            [](const QList<QVariant> &arguments) { return arguments.first().toModelIndex().row() == 2; }));

        QVERIFY(model.setData(model.index(0, id), 7)); // a value that is not text
        QCOMPARE(columnText(*table, u"ID"), u"7,2,3"_s);

        QVERIFY(!model.setData(model.index(1, id), u"abc"_s));
        QCOMPARE(failed.size(), 1);
        QCOMPARE(failed.first().first().toString(), u"'abc' is not a valid integer value for field 'ID'"_s);
        QCOMPARE(table->state(), DataSetState::Browse); // the model's edit was cancelled
        QCOMPARE(columnText(*table, u"ID"), u"7,2,3"_s);

        source.setAutoEdit(false);
        QVERIFY(!model.setData(model.index(1, name), u"Y"_s));
        QCOMPARE(table->state(), DataSetState::Browse);
        QCOMPARE(columnText(*table, u"NAME"), u"A,B,X"_s);
    }

    void postAndDeleteInsertAndRemoveRows()
    {
        auto table = namesTable({ u"B"_s, u"D"_s, u"F"_s });
        table->sortOn(u"NAME"_s);
        DataSource source(table.get());
        DataSetModel model(&source);
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
        QSignalSpy reset(&model, &QAbstractItemModel::modelReset);

        table->append();
        table->fieldByName(u"NAME").setAsString(u"C"_s);
        table->post();
        QCOMPARE(rowRanges(inserted), u"1-1"_s);

        table->first();
        table->edit();
        table->fieldByName(u"NAME").setAsString(u"E"_s); // B moves behind D
        table->post();
        QCOMPARE(rowRanges(removed), u"0-0"_s);
        QCOMPARE(rowRanges(inserted), u"1-1,2-2"_s);
        QCOMPARE(model.currentRow(), 2);

        table->deleteRecord();
        QCOMPARE(rowRanges(removed), u"0-0,2-2"_s);
        QCOMPARE(reset.size(), 0);
        QCOMPARE(modelColumn(model, model.columnOf(&table->fieldByName(u"NAME"))), u"C,D,F"_s);
    }

    void viewFetchesRowsAsItScrolls()
    {
        GeneratedRows rows(1000);
        rows.open();
        DataSource source(&rows);
        DataSetModel model(&source);
        QTableView view;
        view.setModel(&model);
        view.resize(300, 200);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QVERIFY(rows.fetched < 1000);
        for (int i = 0; i < 20 && model.canFetchMore({}); ++i) {
            view.scrollToBottom();
            QCoreApplication::processEvents();
        }
        QVERIFY(rows.allRowsFetched());
        QCOMPARE(model.rowCount(), 1000);
        QCOMPARE(model.index(999, 0).data().toString(), u"1000"_s);
    }

    void hundredThousandRowsScrolledToTheEnd()
    {
        GeneratedRows rows(100'000);
        rows.open();
        MemTable table;
        table.loadFromDataSet(rows);
        table.fieldByName(u"N").setDisplayFormat(u"#,##0"_s);
        DataSource source(&table);
        DataSetModel model(&source);
        QTableView view;
        view.setModel(&model);
        model.linkSelectionModel(view.selectionModel());
        view.resize(400, 300);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QCOMPARE(model.rowCount(), 100'000);

        view.scrollToBottom();
        QCoreApplication::processEvents();
        const QModelIndex last = model.index(99'999, 0);
        QCOMPARE(last.data().toString(), u"100.000"_s);
        QVERIFY(view.viewport()->rect().intersects(view.visualRect(last)));

        table.last(); // the view's current row follows the dataset
        QCOMPARE(view.currentIndex().row(), 99'999);
        table.first();
        QCoreApplication::processEvents();
        QCOMPARE(view.currentIndex().row(), 0);
        QVERIFY(view.viewport()->rect().intersects(view.visualRect(model.index(0, 0))));
    }
};

QTEST_MAIN(tst_DataSetModel)
#include "tst_datasetmodel.moc"
