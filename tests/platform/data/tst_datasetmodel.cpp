/*
 * Drives a DataSetModel over in-memory and generated datasets and checks that its rows, columns,
 * current row and cell edits agree with the dataset at each step. A test builds the dataset first,
 * then a DataSource on it, then the model on that source, so destruction runs the other way round.
 * Changes are made from both ends: through the table, to see the model follow, and through the
 * model, a selection model or a real view, to see the table follow. Many tests also attach
 * QAbstractItemModelTester, which turns an inconsistent model signal into a test failure, and
 * signal spies tell fine-grained row changes from resets.
 */
#include "platform/data/DataSetModel.h"
#include "platform/data/MemTable.h"
#include "support/DataSetFixtures.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QItemSelectionModel>
#include <QSignalSpy>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// One column of the model as text, rows joined with ','.
QString modelColumn(const QAbstractItemModel &model, int column, int role = Qt::DisplayRole)
{
    // Reads only the rows the model reports now. It never calls fetchMore, so for a source read in
    // batches the text ends at the last fetched row.
    QStringList values;
    for (int row = 0; row < model.rowCount(); ++row)
        values.append(model.index(row, column).data(role).toString());
    return values.join(u',');
}

// The first and last rows of each rowsInserted or rowsRemoved emission.
QString rowRanges(const QSignalSpy &spy)
{
    // Both signals carry the parent index, the first row and the last row, hence arguments 1 and
    // 2. Removing row 0 and later row 2 gives "0-0,2-2".
    QStringList ranges;
    for (const QList<QVariant> &arguments : spy)
        ranges.append(arguments.at(1).toString() + u'-' + arguments.at(2).toString());
    return ranges.join(u',');
}

} // namespace

// The test functions share no members: each builds its own table, source and model, so they can
// run alone or in any order.
class tst_DataSetModel : public QObject
{
    Q_OBJECT

private slots:
    // Takes one table through the changes a dataset can make and compares the model after each.
    // The names start as C,A,B and gain D and X; sorting gives A,B,C,D,X; A edited to Z goes last
    // and is then deleted; the filter drops B; E is added. That leaves C,D,E,X, the text expected
    // at the end.
    void modelStaysConsistentThroughDataSetChanges()
    {
        auto table = namesTable({ u"C"_s, u"A"_s, u"B"_s });
        DataSource source(table.get());
        DataSetModel model(&source);
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        const int name = model.columnOf(&table->fieldByName(u"NAME"));
        // The expected text is read from the table at each call, so the same check serves after
        // every step without a list of names to keep up to date.
        auto sameRows = [&] { return modelColumn(model, name) == columnText(*table, u"NAME"); };

        table->append();
        table->fieldByName(u"NAME").setAsString(u"D"_s);
        QCOMPARE(model.rowCount(), 4); // the new record is a row from append() on
        QCOMPARE(model.index(3, name).data().toString(), u"D"_s);
        table->post();
        QVERIFY(sameRows());
        // A cancelled insert has to take its row out of the model again, or the model would be one
        // row longer than the table.
        table->insert();
        table->cancel();
        QVERIFY(sameRows());
        table->setRecNo(2);
        table->insert();
        table->fieldByName(u"NAME").setAsString(u"X"_s);
        table->post();
        QVERIFY(sameRows());
        table->sortOn(u"NAME"_s);
        QVERIFY(sameRows());
        // The edited value is the sort key, so posting moves the record from the first place to
        // the last. The delete that follows must hit the moved record, not whatever now stands
        // first.
        table->first();
        table->edit();
        table->fieldByName(u"NAME").setAsString(u"Z"_s);
        table->post();
        QVERIFY(sameRows());
        table->deleteRecord();
        QVERIFY(sameRows());
        table->setFilter([](DataSet &set) { return set.fieldByName(u"NAME").asString() != u"B"; });
        QVERIFY(sameRows());
        // Append and post both happen while controls are disabled, so the model is compared only
        // after enableControls(), when it has to show the new record.
        table->disableControls();
        table->append();
        table->fieldByName(u"NAME").setAsString(u"E"_s);
        table->post();
        table->enableControls();
        QVERIFY(sameRows());
        table->close();
        QCOMPARE(model.rowCount(), 0);
        QCOMPARE(model.columnCount(), 0);
        // The column number in name was taken before the close and is used again here, so
        // reopening must put the fields back in the same columns. The sort order and the filter
        // must also outlast the close for the final text to hold.
        table->open();
        QVERIFY(sameRows());
        QCOMPARE(modelColumn(model, name), u"C,D,E,X"_s);
    }

    // The model shows the rows the dataset has fetched so far, not the rows it could deliver. Row
    // counts are therefore compared with fetchedRowCount() until the source is exhausted.
    void modelOfARowSourceFetchesInBatches()
    {
        GeneratedRows rows(1000);
        rows.open();
        DataSource source(&rows);
        DataSetModel model(&source);
        // Nothing has asked for more yet, so the model has the single row that opening fetched and
        // announces that others are waiting.
        QCOMPARE(model.rowCount(), 1);
        QVERIFY(model.canFetchMore({}));
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QVERIFY(rows.fetched > 1); // the tester fetches a batch, as a view would
        QVERIFY(rows.fetched < 1000);
        QCOMPARE(model.rowCount(), rows.fetchedRowCount());

        // Going to the last record forces the dataset to read all 1000 rows without a fetchMore()
        // from the model. Rows count from 0, so the current one is 999.
        rows.last(); // rows read by the dataset itself reach the model too
        QCOMPARE(model.rowCount(), 1000);
        QCOMPARE(model.currentRow(), 999);
        QVERIFY(!model.canFetchMore({}));

        // Opened again: a reset, after which the tester (as a view does)
        // fetches on the reset's own signal; no rows come while it is in flight.
        rows.close();
        rows.open();
        // The earlier full read must leave nothing behind: the count is that of the new opening,
        // and canFetchMore() is true again although it was false before the close.
        QCOMPARE(model.rowCount(), rows.fetchedRowCount());
        QVERIFY(model.canFetchMore({}));
        // Fetching outside the reset must work as usual, with the model growing by exactly what
        // the dataset read.
        model.fetchMore({});
        QCOMPARE(model.rowCount(), rows.fetchedRowCount());
    }

    // Checks what a view gets per column: which fields appear, their captions, the display and
    // edit texts, the alignment and the editable flag. ID is hidden, so NAME, PRECO and DOBRO are
    // columns 0, 1 and 2.
    void columnsHeadersAndRoles()
    {
        MemTable table;
        table.fieldDefs().add(u"ID"_s, FieldType::Integer);
        table.fieldDefs().add(u"NAME"_s, FieldType::String, 20);
        table.fieldDefs().add(FieldDef{ u"PRECO"_s, FieldType::Numeric, 0, 15, 2 });
        table.createTable();
        table.addCalculatedField(FieldDef{ u"DOBRO"_s, FieldType::Numeric, 0, 15, 2 });
        // DOBRO has no stored value: the callback derives it from PRECO, so 1234,5 in PRECO has to
        // appear as 2469 in column 2.
        table.addCallback(DataSetCallback::CalcFields, [](DataSet &set) {
            set.fieldByName(u"DOBRO").setAsFloat(set.fieldByName(u"PRECO").asFloat() * 2);
        });
        table.fieldByName(u"ID").setVisible(false);
        table.fieldByName(u"PRECO").setDisplayLabel(u"Preço"_s);
        table.fieldByName(u"PRECO").setDisplayFormat(u"#,##0.00"_s);
        table.open();
        table.append();
        table.fieldByName(u"NAME").setAsString(u"Mesa"_s);
        // Text is entered with a decimal comma. In the display format the comma and point are
        // pattern signs for grouping and decimals; the text shown has them the other way round,
        // 1.234,50.
        table.fieldByName(u"PRECO").setAsString(u"1234,5"_s);
        table.post();

        DataSource source(&table);
        DataSetModel model(&source);
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(model.columnCount(), 3);
        QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), u"NAME"_s);
        QCOMPARE(model.headerData(1, Qt::Horizontal).toString(), u"Preço"_s);
        QCOMPARE(model.index(0, 1).data().toString(), u"1.234,50"_s);
        QCOMPARE(model.index(0, 2).data().toString(), u"2.469,00"_s); // a NUMERIC shows its decimals
        // The edit format has no grouping, so an editor starts from 1234,50 while the cell still
        // displays 1.234,50.
        table.fieldByName(u"PRECO").setEditFormat(u"0.00"_s);
        QCOMPARE(model.index(0, 1).data(Qt::EditRole).toString(), u"1234,50"_s);
        QCOMPARE(model.index(0, 1).data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignRight | Qt::AlignVCenter));
        QCOMPARE(model.index(0, 0).data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignLeft | Qt::AlignVCenter));

        QVERIFY(model.flags(model.index(0, 0)).testFlag(Qt::ItemIsEditable));
        QVERIFY(!model.flags(model.index(0, 2)).testFlag(Qt::ItemIsEditable)); // calculated
        // With automatic editing off and the table in Browse, no cell may open, not even one of an
        // ordinary stored field.
        source.setAutoEdit(false);
        QVERIFY(!model.flags(model.index(0, 0)).testFlag(Qt::ItemIsEditable));

        // Showing a field while the model is live adds its column at once. ID is the first field,
        // so it takes column 0 and moves the others one to the right.
        table.fieldByName(u"ID").setVisible(true);
        QCOMPARE(model.columnCount(), 4);
        QCOMPARE(model.fieldAt(0), &table.fieldByName(u"ID"));
    }

    // Fields declared on a table give the model its columns before there is any data, so a view
    // has headers from the start. Hidden fields are left out here as they are in an open table.
    void declaredFieldsHeadTheColumnsBeforeTheFirstOpen()
    {
        MemTable table;
        table.addField({ u"NAME"_s, FieldType::String, 20 }).setDisplayLabel(u"Nome"_s);
        table.addField({ u"ID"_s, FieldType::Integer }).setVisible(false);
        table.addField({ u"UF"_s, FieldType::String, 2 });
        DataSource source(&table);
        DataSetModel model(&source);
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // Asks the model again at each call, so the same lambda serves before and after the table
        // is opened.
        auto headers = [&model] {
            QStringList captions;
            for (int column = 0; column < model.columnCount(); ++column)
                captions << model.headerData(column, Qt::Horizontal).toString();
            return captions.join(u',');
        };
        QCOMPARE(headers(), u"Nome,UF"_s); // never opened
        QCOMPARE(model.rowCount(), 0);
        // There are columns but no rows, so even cell 0,0 must give an invalid index.
        QVERIFY(!model.index(0, 0).isValid());

        // The definitions repeat the names of the fields already declared. The headers checked
        // after opening show that those declared fields are kept, with the label Nome and the
        // hidden ID, and not replaced by plain ones.
        table.fieldDefs().add(u"NAME"_s, FieldType::String, 20);
        table.fieldDefs().add(u"ID"_s, FieldType::Integer);
        table.fieldDefs().add(u"UF"_s, FieldType::String, 2);
        table.createTable();
        table.open();
        table.append();
        table.fieldByName(u"NAME").setAsString(u"Curitiba"_s);
        table.post();
        QCOMPARE(headers(), u"Nome,UF"_s);
        QCOMPARE(modelColumn(model, 0), u"Curitiba"_s);
        table.close();
        QCOMPARE(model.columnCount(), 0); // closed after an open: nothing, as before
    }

    void declaredFieldsUnderAColumnListBeforeTheFirstOpen()
    {
        MemTable table;
        table.addField({ u"NAME"_s, FieldType::String, 20 }).setDisplayLabel(u"Nome"_s);
        table.addField({ u"UF"_s, FieldType::String, 2 });
        DataSource source(&table);
        DataSetModel model(&source);
        // The list decides the order, so UF comes first although it was declared second. Its
        // caption Estado is used as given, while the empty caption of NAME falls back to the
        // field's display label, Nome.
        model.setColumns({ { u"UF"_s, u"Estado"_s, 30, true }, { u"NAME"_s, {}, 0, true } });
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), u"Estado"_s);
        QCOMPARE(model.headerData(1, Qt::Horizontal).toString(), u"Nome"_s);
    }

    // A field relabelled or masked changes the rows' display only where a
    // column shows it: the others leave the model as it is, and so does a
    // label, mask, format or width set to what it already is (a screen
    // labelling its fields at every opening).
    void fieldShownOtherwise()
    {
        auto table = namesTable({ u"A"_s, u"B"_s });
        DataSource source(table.get());
        // Both models look at the same fields, but this one lists NAME only. A change to ID must
        // therefore reset the other model and leave this one alone.
        DataSetModel listed(&source);
        listed.setColumns({ { u"NAME"_s, {}, 0, true } });
        DataSetModel all(&source);
        // The spies are attached after setColumns(), so the counts start at zero for the field
        // changes below.
        QSignalSpy listedResets(&listed, &QAbstractItemModel::modelReset);
        QSignalSpy allResets(&all, &QAbstractItemModel::modelReset);
        table->fieldByName(u"ID").setDisplayLabel(u"Código"_s);
        QCOMPARE(listedResets.size(), 0);
        QCOMPARE(allResets.size(), 1);
        QCOMPARE(all.headerData(all.columnOf(&table->fieldByName(u"ID")), Qt::Horizontal).toString(), u"Código"_s);
        table->fieldByName(u"NAME").setDisplayLabel(u"Nome"_s);
        QCOMPARE(listedResets.size(), 1);
        QCOMPARE(listed.headerData(0, Qt::Horizontal).toString(), u"Nome"_s);
        Field &name = table->fieldByName(u"NAME");
        // A new width counts as a change of display just as a label does, which brings the resets
        // of the listing model to two.
        name.setDisplayWidth(30);
        QCOMPARE(listedResets.size(), 2);
        // Each setter from here on is given the value the field already has. The count must stay
        // at two, otherwise a screen that sets up its fields again would reset its views for
        // nothing.
        name.setDisplayLabel(u"Nome"_s);
        name.setEditMask(name.editMask());
        name.setDisplayFormat(name.displayFormat());
        name.setEditFormat(name.editFormat());
        name.setDisplayWidth(30);
        name.setAlignment(name.alignment());
        name.setVisible(true);
        QCOMPARE(listedResets.size(), 2);
    }

    // Record numbers count from 1 and model rows from 0: setRecNo(3) announces row 2, and
    // setCurrentRow(4) takes the table to record 5.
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
        // Linking brings the selection to the current record at once, without waiting for the next
        // move. From then on a move on either side carries over to the other.
        model.linkSelectionModel(&selection);
        QCOMPARE(selection.currentIndex().row(), 4);
        selection.setCurrentIndex(model.index(1, 0), QItemSelectionModel::ClearAndSelect);
        QCOMPARE(currentName(*table), u"B"_s);
        table->last();
        QCOMPARE(selection.currentIndex().row(), 4);

        // A move the dataset refuses (its pending edit cannot be posted) puts the view back.
        QSignalSpy failed(&model, &DataSetModel::operationFailed);
        // NAME becomes required and is then emptied, so the post that leaving the record calls for
        // must fail.
        table->fieldByName(u"NAME").setRequired(true);
        table->edit();
        table->fieldByName(u"NAME").clear();
        selection.setCurrentIndex(model.index(0, 0), QItemSelectionModel::ClearAndSelect);
        QCOMPARE(failed.size(), 1);
        QCOMPARE(failed.first().first().toString(), u"O campo \"NAME\" deve ser preenchido."_s);
        // The failed move loses nothing: the table is still editing record 5 with its pending
        // values, and the selection has returned to row 4, so the user can correct the field.
        QCOMPARE(table->state(), DataSetState::Edit);
        QCOMPARE(table->recNo(), 5);
        QCOMPARE(selection.currentIndex().row(), 4);
    }

    // Cell edits become edits of the dataset record: setData() moves to the row, starts an edit
    // when none is pending and sets the field. Posting is a separate step, made by submitRow(), by
    // submit() on the last column or by an edit in another row.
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
        QSignalSpy posted(table.get(), &DataSet::afterPost);

        // Cells of one row are typed without posting; leaving the row posts.
        QVERIFY(model.setData(model.index(2, name), u"X"_s));
        QVERIFY(model.setData(model.index(2, id), 9));
        QCOMPARE(table->state(), DataSetState::Edit);
        QCOMPARE(table->recNo(), 3);
        QCOMPARE(model.index(2, name).data().toString(), u"X"_s);
        // Other dataChanged signals may come as well, so it is enough that one of them starts at
        // row 2. The first argument is the top left index of the changed range.
        QVERIFY(std::any_of(changed.cbegin(), changed.cend(), [](const QList<QVariant> &arguments) {
            return arguments.first().toModelIndex().row() == 2;
        }));
        QCOMPARE(posted.size(), 0);
        QVERIFY(model.setData(model.index(0, id), 7)); // another row: the pending one is posted first
        QCOMPARE(posted.size(), 1);
        QCOMPARE(table->recNo(), 1);
        // submitRow() posts whatever column was typed last, here ID, where submit() would leave
        // the edit pending. The table then holds 7 in its first record and 9 and X in its third.
        QVERIFY(model.submitRow());
        QCOMPARE(columnText(*table, u"ID"), u"7,2,9"_s);
        QCOMPARE(columnText(*table, u"NAME"), u"A,B,X"_s);

        // Enter (submit) posts after the last column only; Esc (revert) cancels.
        QVERIFY(model.setData(model.index(1, id), 5));
        // submit() returns true whether or not it posts, so the table's state is what tells the
        // two cases apart. ID is followed by NAME, hence the edit stays open here and is posted
        // after the next cell.
        QVERIFY(model.submit());
        QCOMPARE(table->state(), DataSetState::Edit);
        QVERIFY(model.setData(model.index(1, name), u"Y"_s));
        QVERIFY(model.submit());
        QCOMPARE(table->state(), DataSetState::Browse);
        QCOMPARE(columnText(*table, u"NAME"), u"A,Y,X"_s);
        QVERIFY(model.setData(model.index(1, name), u"Z"_s));
        model.revert();
        QCOMPARE(table->state(), DataSetState::Browse);
        QCOMPARE(columnText(*table, u"NAME"), u"A,Y,X"_s);

        // A value the field cannot convert makes setData() return false and sends the message
        // through operationFailed. The table was browsing before the call, so it must be browsing
        // again afterwards.
        QVERIFY(!model.setData(model.index(1, id), u"abc"_s));
        QCOMPARE(failed.size(), 1);
        QCOMPARE(failed.first().first().toString(), u"'abc' não é um número inteiro válido para o campo \"ID\"."_s);
        QCOMPARE(table->state(), DataSetState::Browse); // the model's edit was cancelled

        source.setAutoEdit(false);
        QVERIFY(!model.flags(model.index(1, name)).testFlag(Qt::ItemIsEditable));
        // The refusal is in the model itself and not only in the flags: direct calls to setData()
        // and insertRows() fail too and leave the table in Browse.
        QVERIFY(!model.setData(model.index(1, name), u"W"_s));
        QVERIFY(!model.insertRows(0, 1));
        QCOMPARE(table->state(), DataSetState::Browse);
        table->edit(); // editing begun elsewhere (a form's Edit) opens the cells
        QVERIFY(model.flags(model.index(1, name)).testFlag(Qt::ItemIsEditable));
    }

    // Types a new record through a real table view, cell by cell and back again, and checks that
    // it stays one pending insert until another row becomes current.
    void insertRowIsTypedCellByCellAndPostedOnLeavingIt()
    {
        auto table = std::make_unique<MemTable>();
        table->fieldDefs().add(u"ID"_s, FieldType::Integer);
        table->fieldDefs().add(u"NAME"_s, FieldType::String, 30);
        // CITY is there so that NAME is not the last column. Return in an editor also submits the
        // model, and submitting on the last column would post the record before the test leaves
        // the row.
        table->fieldDefs().add(u"CITY"_s, FieldType::String, 30);
        table->createTable();
        table->open();
        for (const QString &name : { u"A"_s, u"B"_s }) {
            table->append();
            table->fieldByName(u"NAME").setAsString(name);
            table->post();
        }
        DataSource source(table.get());
        DataSetModel model(&source);
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QTableView view;
        view.setModel(&model);
        model.linkSelectionModel(view.selectionModel());
        view.show();
        // The editor is found later as the focus widget, which needs a window that is really on
        // screen.
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QSignalSpy posted(table.get(), &DataSet::afterPost);
        const int id = model.columnOf(&table->fieldByName(u"ID"));
        const int name = model.columnOf(&table->fieldByName(u"NAME"));

        QVERIFY(model.insertRows(model.rowCount(), 1));
        QCOMPARE(model.rowCount(), 3);
        // insertRow() reports the row being inserted and does not add one. It gives 2 here and -1
        // further down, once the record has been posted.
        QCOMPARE(model.insertRow(), 2);
        QCOMPARE(view.currentIndex().row(), 2);
        auto type = [&](int column, const QString &text) {
            const QModelIndex cell = model.index(2, column);
            view.setCurrentIndex(cell);
            view.edit(cell);
            QWidget *editor = QApplication::focusWidget();
            QVERIFY(editor && editor != &view);
            // Selecting the existing text first makes the typed text replace it. Without this the
            // second visit to ID would give a mix of 3 and 4.
            QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(editor, text);
            QTest::keyClick(editor, Qt::Key_Return); // commits the cell, stays in the row
            // Qt's item delegate queues the commit and closing of the editor on Return, so the
            // events must run before the table has the value.
            QCoreApplication::processEvents();
        };
        type(id, u"3"_s);
        type(name, u"C"_s);
        // Going back to a cell already filled is still within the same row, so it overwrites the 3
        // and posts nothing.
        type(id, u"4"_s);
        QCOMPARE(posted.size(), 0);
        QCOMPARE(table->state(), DataSetState::Insert);
        QCOMPARE(model.index(2, id).data().toString(), u"4"_s);
        QCOMPARE(model.index(2, name).data().toString(), u"C"_s);

        view.setCurrentIndex(model.index(0, name)); // leaving the row
        QCOMPARE(posted.size(), 1);
        QCOMPARE(table->state(), DataSetState::Browse);
        QCOMPARE(currentName(*table), u"A"_s);
        QCOMPARE(columnText(*table, u"NAME"), u"A,B,C"_s);
        QCOMPARE(model.insertRow(), -1);

        // Insert between rows, then Esc: the row goes away.
        QVERIFY(model.insertRows(1, 1));
        // The unposted record already takes up row 1, empty, and B has moved down to row 2.
        QCOMPARE(model.index(1, name).data().toString(), QString());
        QCOMPARE(model.index(2, name).data().toString(), u"B"_s);
        QVERIFY(model.setData(model.index(1, name), u"N"_s));
        model.revert();
        QCOMPARE(model.rowCount(), 3);
        QCOMPARE(columnText(*table, u"NAME"), u"A,B,C"_s);
        QVERIFY(model.removeRows(1, 1)); // deletes B
        QCOMPARE(columnText(*table, u"NAME"), u"A,C"_s);
    }

    // The table order is C,A,E,B,D and the proxy, sorting downwards, shows E,D,C,B,A. The two
    // numberings differ, so a current row passed on without mapping would land on the wrong
    // record.
    void currentRowThroughASortingProxy()
    {
        auto table = namesTable({ u"C"_s, u"A"_s, u"E"_s, u"B"_s, u"D"_s });
        DataSource source(table.get());
        DataSetModel model(&source);
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSortFilterProxyModel proxy;
        proxy.setSourceModel(&model);
        const int name = model.columnOf(&table->fieldByName(u"NAME"));
        proxy.sort(name, Qt::DescendingOrder);
        QAbstractItemModelTester proxyTester(&proxy, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QTableView view;
        view.setModel(&proxy);
        // The selection model belongs to the proxy and not to the DataSetModel, so the link has to
        // translate rows in both directions.
        model.linkSelectionModel(view.selectionModel());
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QCOMPARE(proxy.index(0, name).data().toString(), u"E"_s);

        // A click on proxy row 2 ("C") makes C current.
        const QModelIndex shown = proxy.index(2, name);
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.visualRect(shown).center());
        QCOMPARE(shown.data().toString(), u"C"_s);
        QCOMPARE(currentName(*table), u"C"_s);
        QCOMPARE(view.currentIndex().row(), 2);

        // The dataset's moves move the view.
        table->locate(u"NAME", u"B"_s);
        QCOMPARE(view.currentIndex().data().toString(), u"B"_s);
        QCOMPARE(view.currentIndex().row(), 3);
        // C is row 0 of the table and row 2 of the proxy. This tells a mapped row from an unmapped
        // one, which B, being row 3 in both, could not do.
        table->first(); // "C"
        QCOMPARE(view.currentIndex().row(), 2);

        // Insert, post, cancel and delete through the proxy stay consistent.
        table->append();
        // The sixth row is the record being inserted, which the proxy shows before it is posted.
        QCOMPARE(proxy.rowCount(), 6);
        table->fieldByName(u"NAME").setAsString(u"F"_s);
        table->post();
        QCOMPARE(proxy.index(0, name).data().toString(), u"F"_s);
        QCOMPARE(view.currentIndex().data().toString(), u"F"_s);
        // The cancelled insert must return to F, because the delete takes the current record and
        // the table has to end with its first five names. Their order is unchanged, as the proxy
        // sorts only what is shown.
        table->insert();
        table->cancel();
        table->deleteRecord();
        QCOMPARE(proxy.rowCount(), 5);
        QCOMPARE(columnText(*table, u"NAME"), u"C,A,E,B,D"_s);
    }

    // Column settings belong to one model: hiding, captions, widths and header roles set on one
    // must not reach the other model or the field itself.
    void columnsAreTheModelsOwn()
    {
        auto table = namesTable({ u"A"_s });
        DataSource source(table.get());
        DataSetModel one(&source);
        DataSetModel other(&source);
        one.setColumnVisible(u"ID"_s, false);
        QCOMPARE(one.columnCount(), 1);
        QCOMPARE(other.columnCount(), 2); // the field stays visible elsewhere
        QVERIFY(table->fieldByName(u"ID").isVisible());
        one.setColumns({ { u"NAME"_s, u"Nome"_s, 120, true }, { u"ID"_s, u"Código"_s, 40, true } });
        QCOMPARE(one.headerData(0, Qt::Horizontal).toString(), u"Nome"_s);
        // ValueRole gives the field's value with its type, here the integer 1, and not the display
        // text.
        QCOMPARE(one.index(0, 1).data(DataSetModel::ValueRole), QVariant(1));
        QCOMPARE(one.index(0, 0).data(DataSetModel::FieldRole).value<QObject *>(), &table->fieldByName(u"NAME"));
        QCOMPARE(one.columns().at(0).width, 120);
        // Other header roles stay with their field when the columns change;
        // the caption stays the list's. The value a role has already (a
        // screen setting it at every opening) signals nothing.
        QSignalSpy changed(&one, &QAbstractItemModel::headerDataChanged);
        // Column 1 is ID at this point. The same tooltip is set twice and the caption is refused
        // in between, so three calls give a single headerDataChanged.
        QVERIFY(one.setHeaderData(1, Qt::Horizontal, u"a chave"_s, Qt::ToolTipRole));
        QVERIFY(!one.setHeaderData(1, Qt::Horizontal, u"x"_s, Qt::DisplayRole));
        QVERIFY(one.setHeaderData(1, Qt::Horizontal, u"a chave"_s, Qt::ToolTipRole));
        QCOMPARE(changed.size(), 1);
        // The columns change places. The tooltip goes with ID to column 0, and column 1, now NAME,
        // has none.
        one.setColumns({ { u"ID"_s, u"Código"_s, 40, true }, { u"NAME"_s, u"Nome"_s, 120, true } });
        QCOMPARE(one.headerData(0, Qt::Horizontal, Qt::ToolTipRole).toString(), u"a chave"_s);
        QCOMPARE(one.headerData(0, Qt::Horizontal).toString(), u"Código"_s);
        QVERIFY(!one.headerData(1, Qt::Horizontal, Qt::ToolTipRole).isValid());
        // An invalid value removes the role, so the header has no tooltip again instead of an
        // empty one.
        QVERIFY(one.setHeaderData(0, Qt::Horizontal, QVariant(), Qt::ToolTipRole));
        QVERIFY(!one.headerData(0, Qt::Horizontal, Qt::ToolTipRole).isValid());
        one.setColumns({ { u"NAME"_s, u"Nome"_s, 120, true }, { u"ID"_s, u"Código"_s, 40, true } });
        table->fieldByName(u"ID").setVisible(false); // the model's list rules
        QCOMPARE(one.columnCount(), 2);
        // The other model has no list of its own, so it follows the field's visibility and drops
        // from two columns to one.
        QCOMPARE(other.columnCount(), 1);
    }

    void booleanFieldsAsCheckStates()
    {
        MemTable table;
        table.fieldDefs().add(u"BO"_s, FieldType::Boolean);
        table.createTable();
        table.open();
        table.append();
        table.fieldByName(u"BO").setAsBoolean(true);
        table.post();
        DataSource source(&table);
        DataSetModel model(&source);
        const QModelIndex cell = model.index(0, 0);
        QCOMPARE(cell.data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
        QVERIFY(model.flags(cell).testFlag(Qt::ItemIsUserCheckable));
        // The check state is written under its own role and opens an edit like any other cell, so
        // submitRow() is needed before the field is read back from the posted record.
        QVERIFY(model.setData(cell, int(Qt::Unchecked), Qt::CheckStateRole));
        QVERIFY(model.submitRow());
        QVERIFY(!table.fieldByName(u"BO").asBoolean());
    }

    // In a sorted table a post can change a record's place. The model must report that as single
    // row changes and never as a reset, which would make views lose their position and selection.
    void postAndDeleteInsertAndRemoveRows()
    {
        auto table = namesTable({ u"B"_s, u"D"_s, u"F"_s });
        table->sortOn(u"NAME"_s);
        DataSource source(table.get());
        DataSetModel model(&source);
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
        QSignalSpy reset(&model, &QAbstractItemModel::modelReset);

        QSignalSpy moved(&model, &QAbstractItemModel::rowsMoved);
        table->append();
        table->fieldByName(u"NAME").setAsString(u"C"_s);
        QCOMPARE(rowRanges(inserted), u"3-3"_s); // the insert row, at the end
        table->post();
        // Posting adds no second insertion: the row announced at the end is the one that then
        // moves to its sorted place. Argument 4 of rowsMoved is the destination row, 1, between B
        // and D.
        QCOMPARE(rowRanges(inserted), u"3-3"_s);
        QCOMPARE(moved.size(), 1); // to its sorted place
        QCOMPARE(moved.first().at(4).toInt(), 1);
        QCOMPARE(model.currentRow(), 1);
        // Clears the 3-3 of the append so that the next check sees the edit's own insertion only.
        inserted.clear();

        table->first();
        table->edit();
        table->fieldByName(u"NAME").setAsString(u"E"_s); // B moves behind D
        table->post();
        // An edited record that changes place is reported as a removal and an insertion. Taking
        // row 0 out of B,C,D,F leaves C,D,F, and E then goes in at row 2.
        QCOMPARE(rowRanges(removed), u"0-0"_s);
        QCOMPARE(rowRanges(inserted), u"2-2"_s);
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
        // A small view needs few rows, so showing it must not read the whole source.
        view.resize(300, 200);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QVERIFY(rows.fetched < 1000);
        // Each pass scrolls to the end of what is loaded, which makes the view ask for more. The
        // limit of 20 keeps the test from hanging if fetching stalls, and requires batches large
        // enough to finish 1000 rows within it.
        for (int i = 0; i < 20 && model.canFetchMore({}); ++i) {
            view.scrollToBottom();
            QCoreApplication::processEvents();
        }
        QVERIFY(rows.allRowsFetched());
        QCOMPARE(model.rowCount(), 1000);
        QCOMPARE(model.index(999, 0).data().toString(), u"1000"_s);
    }

    // The rows are loaded into a MemTable first, so unlike a source read in batches the model has
    // all 100,000 from the start. This checks that a view can reach both ends of a model that
    // large.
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
        // The cell's text alone would not prove that the view scrolled, so the last row's
        // rectangle must also lie within the visible area.
        QVERIFY(view.viewport()->rect().intersects(view.visualRect(last)));

        table.last(); // the view's current row follows the dataset
        QCOMPARE(view.currentIndex().row(), 99'999);
        table.first();
        // The view has to scroll back from the far end to show the first record; pending events
        // run first so that the rectangles reflect the new position.
        QCoreApplication::processEvents();
        QCOMPARE(view.currentIndex().row(), 0);
        QVERIFY(view.viewport()->rect().intersects(view.visualRect(model.index(0, 0))));
    }
};

// The tests use views, editors and focus, so they need the full application object this macro
// creates. The moc include below is required because the class with Q_OBJECT is defined in this
// source file.
QTEST_MAIN(tst_DataSetModel)
#include "tst_datasetmodel.moc"
