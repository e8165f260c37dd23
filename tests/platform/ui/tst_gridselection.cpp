/*
 * Checks the store of ticked records, GridSelection, first alone and then through the views that
 * show it. The early tests drive it from a dataset's cursor: ticking, removing, finding a record
 * by key once its bookmark is stale, and deleting. The later ones reach the store through the
 * check column model, the table view with its header box and the card view, where clicks and the
 * space key act on the current record. Every test that ticks sets the dataset or source and the
 * key field names before its first tick.
 */
#include "platform/data/DataSetModel.h"
#include "platform/data/DataSource.h"
#include "platform/ui/GridCardView.h"
#include "platform/ui/GridCheckColumnModel.h"
#include "platform/ui/GridSelection.h"
#include "platform/ui/GridTableView.h"
#include "support/DataSetFixtures.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

// The names of the selected records, in ticking order.
static QString selectedNames(DataSet &set, const GridSelection &selection)
{
    // Each name is looked up by the entry's key, not by its bookmark, so this works only for a
    // selection whose key is the single field ID.
    QStringList names;
    for (const GridSelectedRecordPtr &entry : selection.records())
        names.append(set.lookup(u"ID", entry->recordId(), u"NAME").toString());
    return names.join(u',');
}

class tst_GridSelection : public QObject
{
    Q_OBJECT

private slots:
    void keyText_data();
    void keyText();
    void tickingOrder();
    void selectAllKeepsCursorAndReadsOnce();
    void staleBookmarkFoundByKey();
    void staleEntryReadsUpToItsRecord();
    void deleteAllSkipsGoneRecords();
    void checkColumnShowsStoreNotField();
    void gridViewTogglesAndHeaderClick();
    void headerBoxShowsTheSelection_data();
    void headerBoxShowsTheSelection();
    void headerBoxOverRowsNotYetRead();
    void headerBoxIsDrawn();
    void bandHeader();
    void cardViewTicksCards();
};

void tst_GridSelection::keyText_data()
{
    QTest::addColumn<QVariant>("id");
    QTest::addColumn<QString>("text");
    QTest::newRow("one value") << QVariant(42) << QStringLiteral("42");
    QTest::newRow("two fields") << QVariant(QVariantList{ 12, QStringLiteral("AB") }) << QStringLiteral("12_AB");
    // Unescaped, this key and the next row's would both read 1_2_3, and two different records
    // would count as one. The escaped forms 1\_2_3 and 1_2\_3 stay apart.
    QTest::newRow("underscore in a part")
        << QVariant(QVariantList{ QStringLiteral("1_2"), QStringLiteral("3") }) << QStringLiteral("1\\_2_3");
    QTest::newRow("underscore in the other part")
        << QVariant(QVariantList{ QStringLiteral("1"), QStringLiteral("2_3") }) << QStringLiteral("1_2\\_3");
    QTest::newRow("backslash") << QVariant(QVariantList{ QStringLiteral("a\\"), QStringLiteral("_b") })
                               << QStringLiteral("a\\\\_\\_b");
}

void tst_GridSelection::keyText()
{
    QFETCH(QVariant, id);
    QFETCH(QString, text);
    QCOMPARE(GridSelection::keyText(id), text);
}

void tst_GridSelection::tickingOrder()
{
    auto table = namesTable({ QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D") });
    GridSelection selection;
    selection.setDataSet(table.get());
    selection.setKeyFieldNames(QStringLiteral("ID"));
    // insertCurrent ticks the record at the cursor, so each one is located first.
    for (const char *name : { "A", "B", "C" }) {
        QVERIFY(table->locate(u"NAME", QString::fromLatin1(name)));
        QVERIFY(selection.insertCurrent());
    }
    QVERIFY(!selection.insertCurrent()); // C again
    // The 1 is A's key, not a position: taking out position 1 would leave A and C, and the list
    // below would not read B,C,D.
    QVERIFY(selection.remove(1));
    QVERIFY(table->locate(u"NAME", QStringLiteral("D")));
    QVERIFY(selection.insertCurrent());
    QCOMPARE(selectedNames(*table, selection), QStringLiteral("B,C,D"));
    const QList<GridSelectedRecordPtr> records = selection.records();
    // An order number taken from the count would fail here. Counting from 0, C has 2; with A
    // removed two entries are left, so D would get 2 as well.
    QVERIFY(records[1]->index() < records[2]->index()); // never two entries of one order
}

void tst_GridSelection::selectAllKeepsCursorAndReadsOnce()
{
    GeneratedRows rows(5000);
    rows.open();
    // Nine steps from the first row put the cursor on record 10, away from both ends, so a cursor
    // that is not put back is noticed below.
    rows.moveBy(9);
    GridSelection selection;
    selection.setDataSet(&rows);
    selection.setKeyFieldNames(QStringLiteral("N"));
    QCOMPARE(selection.selectAll(), 5000);
    // The counter equals the number of rows, so no row was fetched twice on the way.
    QCOMPARE(rows.fetched, 5000);
    QCOMPARE(rows.recNo(), 10);
    // The result counts newly ticked records only: all 5000 are in the store already, so a second
    // call adds none.
    QCOMPARE(selection.selectAll(), 0);
    QCOMPARE(selection.count(), 5000);
}

void tst_GridSelection::staleBookmarkFoundByKey()
{
    auto table = namesTable({ QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C") });
    GridSelection selection;
    selection.setDataSet(table.get());
    selection.setKeyFieldNames(QStringLiteral("ID"));
    QVERIFY(table->locate(u"NAME", QStringLiteral("B")));
    selection.insertCurrent();
    // The rows are made again: the old bookmarks mean nothing.
    table->close();
    table->createTable();
    table->open();
    for (const QString &name : { QStringLiteral("X"), QStringLiteral("B") }) {
        table->append();
        // B comes back under its old key 2 while X gets 9, so only a search by key leads to the
        // right row.
        table->fieldByName(u"ID").setAsInteger(name == u"B" ? 2 : 9);
        table->fieldByName(u"NAME").setAsString(name);
        table->post();
    }
    // The last post leaves the cursor near B; moving to X first makes gotoRecord do the work.
    table->first();
    QVERIFY(selection.gotoRecord(2));
    QCOMPARE(currentName(*table), QStringLiteral("B"));
}

void tst_GridSelection::staleEntryReadsUpToItsRecord()
{
    // Far more rows than the search may read, so that a full read is told apart from one that
    // stops at the record.
    GeneratedRows rows(100000);
    rows.open();
    rows.moveBy(4);
    GridSelection selection;
    selection.setDataSet(&rows);
    selection.setKeyFieldNames(QStringLiteral("N"));
    QVERIFY(selection.insertCurrent());
    rows.refresh(); // rows read again: new bookmarks
    // Makes sure the case is really the stale one; with a bookmark still valid the search by key
    // would not be tested.
    QVERIFY(!rows.bookmarkValid(selection.records().first()->bookmark()));
    rows.first();
    QVERIFY(selection.gotoRecord(5));
    QCOMPARE(rows.fieldByName(u"N").asInteger(), 5);
    // Record 5 lies near the start, so the search has to stop soon after it and not read all
    // 100000 rows.
    QVERIFY(rows.fetched < 1000);
    // Finding the record by key also renews the entry's bookmark, which was invalid a few lines
    // above.
    QVERIFY(rows.bookmarkValid(selection.records().first()->bookmark()));
}

void tst_GridSelection::deleteAllSkipsGoneRecords()
{
    auto table = namesTable({ QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D") });
    GridSelection selection;
    selection.setDataSet(table.get());
    selection.setKeyFieldNames(QStringLiteral("ID"));
    for (const char *name : { "B", "D" }) {
        QVERIFY(table->locate(u"NAME", QString::fromLatin1(name)));
        selection.insertCurrent();
    }
    // D goes away by other means; its entry must not delete another row.
    QVERIFY(table->locate(u"NAME", QStringLiteral("D")));
    table->deleteRecord();
    // Drops the entries whose records are gone and answers true because there was one; B's entry
    // stays.
    QVERIFY(selection.refresh());
    QCOMPARE(selection.count(), 1);
    selection.deleteAll();
    // B was deleted through its entry and D by hand before that; A and C were never ticked and
    // must remain.
    QCOMPARE(columnText(*table, u"NAME"), QStringLiteral("A,C"));
    QVERIFY(selection.isEmpty());
}

void tst_GridSelection::checkColumnShowsStoreNotField()
{
    MemTable table;
    table.fieldDefs().add(QStringLiteral("SELECTED"), FieldType::Boolean);
    table.fieldDefs().add(QStringLiteral("ID"), FieldType::Integer);
    table.createTable();
    table.open();
    for (int id = 1; id <= 3; ++id) {
        table.append();
        // The field says true in every row while the store is empty, so a check column that read
        // the field would show ticks.
        table.fieldByName(u"SELECTED").setAsBoolean(true);
        table.fieldByName(u"ID").setAsInteger(id);
        table.post();
    }
    table.first();
    DataSource source(&table);
    DataSetModel model(&source);
    model.setColumns({ { QStringLiteral("ID"), {}, 0, true } });
    GridSelection selection;
    selection.setDataSet(&table);
    selection.setKeyFieldNames(QStringLiteral("ID"));
    GridCheckColumnModel checks(&selection);
    checks.setSourceModel(&model);
    checks.setCheckColumnVisible(true);
    // Stays attached to the end of the test and checks the model's answers and signals against
    // Qt's rules as ticks change.
    QAbstractItemModelTester tester(&checks, QAbstractItemModelTester::FailureReportingMode::QtTest);
    // The check column comes before the source's only column, so ID moves from column 0 to column
    // 1.
    QCOMPARE(checks.columnCount(), 2);
    QCOMPARE(checks.index(0, 0).data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    QCOMPARE(checks.index(1, 1).data().toString(), QStringLiteral("2"));
    QSignalSpy changed(&checks, &QAbstractItemModel::dataChanged);
    // Record numbers start at 1 and model rows at 0: record 2 is row 1 in the checks below.
    table.setRecNo(2);
    selection.insertCurrent();
    QVERIFY(!changed.isEmpty());
    QCOMPARE(checks.index(1, 0).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
    QCOMPARE(checks.index(0, 0).data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    // The box is changed through the store, so the cell must not offer an editor.
    QVERIFY(!(checks.flags(checks.index(0, 0)) & Qt::ItemIsEditable));
}

void tst_GridSelection::gridViewTogglesAndHeaderClick()
{
    auto table = namesTable({ QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C") });
    DataSource source(table.get());
    GridTableView view;
    view.setDataSource(&source);
    view.setGridColumns({ { QStringLiteral("ID"), {}, 40 }, { QStringLiteral("NAME"), QStringLiteral("Nome"), 120 } });
    view.setSelectionFieldName(QStringLiteral("SELECTED"));
    view.setKeyFieldNames(QStringLiteral("ID"));
    view.resize(300, 200);
    view.show();
    // Cell and section positions can be relied on for the clicks only once the window is on
    // screen.
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    // Two columns were given; naming the selection field puts the check column in front of them,
    // which makes Nome section 2.
    QCOMPARE(view.model()->columnCount(), 3);
    QCOMPARE(view.horizontalHeader()->sectionSize(0), 20);
    QCOMPARE(view.model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Nome"));

    QSignalSpy selected(&view, &GridTableView::recordSelected);
    // A click in B's check cell moves to B and ticks it.
    const QRect cell = view.visualRect(view.model()->index(1, 0));
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, cell.center());
    QCOMPARE(currentName(*table), QStringLiteral("B"));
    QCOMPARE(selected.size(), 1);
    QCOMPARE(selected.first().first().toInt(), 1);
    QVERIFY(view.selection()->exists(2));
    // The click left B current and ticked, so the space key takes the tick away again.
    QTest::keyClick(&view, Qt::Key_Space);
    QVERIFY(view.selection()->isEmpty());

    // The header ticks all, then clears.
    const int x = view.horizontalHeader()->sectionViewportPosition(0) + 10;
    // The point lies 10 pixels into a section 20 wide, the middle of the check column's header.
    QTest::mouseClick(view.horizontalHeader()->viewport(), Qt::LeftButton, {}, QPoint(x, 10));
    QCOMPARE(view.selection()->count(), 3);
    // Ticking all goes through every record, yet the cursor must still stand on B afterwards.
    QCOMPARE(currentName(*table), QStringLiteral("B"));
    QTest::mouseClick(view.horizontalHeader()->viewport(), Qt::LeftButton, {}, QPoint(x, 10));
    QVERIFY(view.selection()->isEmpty());

    view.setAllowSelectRecords(false);
    // Nothing is ticked at this point, so a key press that still worked would leave one entry.
    QTest::keyClick(&view, Qt::Key_Space);
    QVERIFY(view.selection()->isEmpty());
    // Still the one signal from the click on B: neither unticking, nor the two header clicks, nor
    // the key press just refused has added another.
    QCOMPARE(selected.size(), 1);
}

void tst_GridSelection::headerBoxShowsTheSelection_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("ticked");
    QTest::addColumn<int>("state");
    const QStringList abc{ QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C") };
    QTest::newRow("none") << abc << QStringList() << int(Qt::Unchecked);
    QTest::newRow("some") << abc << QStringList{ QStringLiteral("B") } << int(Qt::PartiallyChecked);
    QTest::newRow("all, one by one") << abc << abc << int(Qt::Checked);
    // Four toggles: A, B and C go on, then B goes off, which leaves two of three ticked.
    QTest::newRow("all, then one unticked")
        << abc << QStringList{ QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("-B") }
        << int(Qt::PartiallyChecked);
    QTest::newRow("all, then every one unticked")
        << abc << QStringList{ QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("-A"), QStringLiteral("-B") }
        << int(Qt::Unchecked);
    // No row is unticked here, but none is ticked either; the box must not take zero of zero for
    // all.
    QTest::newRow("empty grid") << QStringList() << QStringList() << int(Qt::Unchecked);
}

// The check column's header box: ticked, partly ticked or empty, repainted
// as ticks change.
void tst_GridSelection::headerBoxShowsTheSelection()
{
    QFETCH(QStringList, names);
    QFETCH(QStringList, ticked);
    QFETCH(int, state);
    auto table = namesTable(names);
    DataSource source(table.get());
    GridTableView view;
    view.setDataSource(&source);
    view.setGridColumns({ { QStringLiteral("NAME") } });
    view.setSelectionFieldName(QStringLiteral("SELECTED"));
    view.setKeyFieldNames(QStringLiteral("ID"));
    const auto header = [&view] { return view.model()->headerData(0, Qt::Horizontal, Qt::CheckStateRole).toInt(); };
    QCOMPARE(header(), int(Qt::Unchecked));
    QSignalSpy repaint(view.model(), &QAbstractItemModel::headerDataChanged);
    for (const QString &tick : ticked) {
        // The minus only tells the reader that this toggle unticks; it is cut off before the
        // search, and the toggle itself goes by the store.
        QVERIFY(table->locate(u"NAME", tick.startsWith(u'-') ? tick.mid(1) : tick));
        view.toggleCurrentRecord();
    }
    QCOMPARE(header(), state);
    // One header signal for each toggle, even where the state stays the same: from A to A and B
    // ticked the box is partly ticked both times.
    QCOMPARE(repaint.size(), ticked.size());
    // The header click follows the same rule: ticks all when none is ticked.
    view.selectAllRecords();
    QCOMPARE(header(), int(names.isEmpty() ? Qt::Unchecked : Qt::Checked));
    view.unselectAllRecords();
    QCOMPARE(header(), int(Qt::Unchecked));
}

// Rows the dataset has not read yet are not ticked: every row shown ticked
// is not all of them, until all are read.
void tst_GridSelection::headerBoxOverRowsNotYetRead()
{
    GeneratedRows rows(5000);
    rows.open();
    DataSource source(&rows);
    GridTableView view;
    view.setDataSource(&source);
    view.setSelectionFieldName(QStringLiteral("SELECTED"));
    view.setKeyFieldNames(QStringLiteral("N"));
    const auto header = [&view] { return view.model()->headerData(0, Qt::Horizontal, Qt::CheckStateRole).toInt(); };
    // The case holds only while part of the rows is unread.
    QVERIFY(rows.fetched < 5000);
    for (int row = 0; row < rows.fetchedRowCount(); ++row) {
        // Makes the given row the one the fields read from, so that the key and the bookmark
        // passed to insert belong to the same row.
        DataSet::RowScope scope(rows, row);
        view.selection()->insert(rows.fieldByName(u"N").asInteger(), rows.bookmarkAt(row));
    }
    QCOMPARE(header(), int(Qt::PartiallyChecked));
    // Ticking all has to read the remaining rows too, and only then does the box turn from partly
    // to fully ticked.
    view.selectAllRecords();
    QCOMPARE(header(), int(Qt::Checked));
    rows.close();
    QCOMPARE(header(), int(Qt::Unchecked)); // an empty grid, whatever the store keeps
}

// The three states look different, and unlike a section without a box.
void tst_GridSelection::headerBoxIsDrawn()
{
    auto table = namesTable({ QStringLiteral("A"), QStringLiteral("B") });
    DataSource source(table.get());
    GridTableView view;
    view.setDataSource(&source);
    view.setGridColumns({ { QStringLiteral("NAME") } });
    view.setSelectionFieldName(QStringLiteral("SELECTED"));
    view.setKeyFieldNames(QStringLiteral("ID"));
    view.resize(300, 200);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QHeaderView *header = view.horizontalHeader();
    // Pending events run first so that a change just made is in the picture. The position and
    // width of section 0 are asked anew at each grab.
    const auto box = [header] {
        QCoreApplication::processEvents();
        return header->grab(QRect(header->sectionViewportPosition(0), 0, header->sectionSize(0), header->height()))
            .toImage();
    };
    // With the selection field cleared, this picture serves as the section without a box; setting
    // the field again brings the box back.
    view.setSelectionFieldName({});
    const QImage none = box();
    view.setSelectionFieldName(QStringLiteral("SELECTED"));
    const QImage off = box();
    // One record of two ticked gives the partly ticked box.
    view.toggleCurrentRecord();
    const QImage partly = box();
    view.selectAllRecords();
    const QImage on = box();
    QVERIFY(off != none);
    QVERIFY(partly != off);
    QVERIFY(on != partly);
    // Not implied by the two checks before it: on and off could each differ from partly and still
    // look the same.
    QVERIFY(on != off);
}

void tst_GridSelection::bandHeader()
{
    auto table = namesTable({ QStringLiteral("A") });
    DataSource source(table.get());
    GridTableView view;
    view.setDataSource(&source);
    // Measured before there are bands, to be compared with the header with bands and again once
    // they are hidden.
    const int plain = view.horizontalHeader()->sizeHint().height();
    view.setBands({ { QStringLiteral("Registro") } });
    // The last value of each column is the index of its band; both columns stand under band 0, as
    // bandOf confirms for the second.
    view.setGridColumns({ { QStringLiteral("ID"), {}, 40, true, 0 }, { QStringLiteral("NAME"), {}, 80, true, 0 } });
    auto *header = static_cast<GridHeaderView *>(view.horizontalHeader());
    QVERIFY(header->sizeHint().height() > plain);
    QCOMPARE(header->bandOf(1), 0);
    // A click on the band strip is no section click.
    view.resize(300, 200);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QSignalSpy clicked(header, &QHeaderView::sectionClicked);
    // Both clicks have the same x and differ only in height: 3 pixels from the top falls on the
    // band strip, 4 from the bottom on the section's own caption.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(10, 3));
    QVERIFY(clicked.isEmpty());
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(10, header->height() - 4));
    QCOMPARE(clicked.size(), 1);
    header->setBandsVisible(false);
    QCOMPARE(header->sizeHint().height(), plain);
}

void tst_GridSelection::cardViewTicksCards()
{
    auto table = namesTable({ QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C") });
    DataSource source(table.get());
    GridCardView cards;
    cards.setDataSource(&source);
    cards.setCardFields({ QStringLiteral("NAME"), QStringLiteral("ID") });
    cards.setKeyFieldNames(QStringLiteral("ID"));
    cards.resize(500, 300);
    cards.show();
    QVERIFY(QTest::qWaitForWindowExposed(&cards));
    const QModelIndex third = cards.model()->index(2, 0);
    QTest::mouseClick(cards.viewport(), Qt::LeftButton, {}, cards.visualRect(third).center());
    QCOMPARE(currentName(*table), QStringLiteral("C"));
    QVERIFY(cards.selection()->isEmpty()); // a click outside the box only moves
    // checkBoxRect works out the box from the card's rectangle, so the click follows the layout
    // instead of fixed pixels.
    QTest::mouseClick(cards.viewport(), Qt::LeftButton, {},
                      GridCardView::checkBoxRect(cards.visualRect(third)).center());
    // Row 2 of the model is the third record, C, whose key is 3.
    QVERIFY(cards.selection()->exists(3));
    QCOMPARE(third.data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
    // The clicks made C the current card, so the space key unticks that one.
    QTest::keyClick(&cards, Qt::Key_Space);
    QVERIFY(cards.selection()->isEmpty());
}

// Widgets need an application object, which this macro creates before it runs the tests.
QTEST_MAIN(tst_GridSelection)
#include "tst_gridselection.moc"
