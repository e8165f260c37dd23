/*
 * Checks the plain and the banded table view: ticking records, selecting all from the header,
 * deleting, locating by typing, the lookup mode, custom drawing and the merging of equal cells.
 * Most slots fill a table in memory, bind it to a view through ViewFixture, send clicks or keys,
 * and read back the selection, the current record or the painted pixels. Slots that need a query
 * use a temporary database with AddressGrid. Ticks belong to the view and are kept by key, while
 * the current record belongs to the data set. Objects that catch messages or answer prompts must
 * exist before the event that raises them.
 */
#include "platform/data/DataSetModel.h"
#include "platform/data/DataSource.h"
#include "platform/data/FbStatement.h"
#include "platform/data/FbTransaction.h"
#include "platform/data/FieldValue.h"
#include "platform/data/QueryDataSet.h"
#include "platform/ui/ApplicationErrors.h"
#include "qn/appframe/FormTestSupport.h"
#include "qn/controls/grids/QNcxGridDBBandedTableView.h"
#include "qn/controls/grids/QNcxGridDBTableView.h"
#include "qn/dialogs/QNInputQuery.h"
#include "support/DataSetFixtures.h"
#include "support/PropertyCheck.h"
#include "support/ScreenTestContext.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

namespace {

// A view with the columns SELECTED (the selection column), ID and NAME.
template<typename View = TQNcxGridDBTableView>
struct ViewFixture
{
    // The order of creation fixes the model columns the slots use: 0 is SELECTED, 1 ID and 2 NAME,
    // or 0 ID and 1 NAME without the selection column. The data set is only referred to and must
    // outlive the fixture.
    explicit ViewFixture(DataSet &set, bool withSelection = true)
        : source(&set)
    {
        view.setDataSource(&source);
        if (withSelection)
            view.setColumnSelectedRecord(view.CreateColumn());
        for (const QString &name : { QStringLiteral("ID"), QStringLiteral("NAME") })
            view.CreateColumn()->setFieldName(name);
        view.resize(400, 300);
        view.show();
        // Clicks and grabs need a laid out window, so the slots start only once it is exposed.
        QVERIFY(QTest::qWaitForWindowExposed(&view));
    }

    // Clicks the middle of a section, away from its edges, where a press would start a resize
    // instead.
    void clickHeader(int section = 0)
    {
        QHeaderView *header = view.horizontalHeader();
        const int x = header->sectionViewportPosition(section) + header->sectionSize(section) / 2;
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() - 5));
    }

    // Declared before the view, so it is destroyed after it.
    DataSource source;
    View view;
};

// A grid with the selection column over ID_ENDERECO and DS_LOGRADOURO of
// ENDERECO; the query is left closed.
struct AddressGrid
{
    // No key field names are set here: a slot sets them itself or relies on those the view derives
    // from its columns.
    explicit AddressGrid(FbTransaction &transaction)
    {
        query.setTransaction(&transaction);
        query.setSql(QStringLiteral("SELECT ID_ENDERECO, DS_LOGRADOURO FROM ENDERECO ORDER BY ID_ENDERECO"));
        view.setDataSource(&source);
        view.setColumnSelectedRecord(view.CreateColumn());
        view.CreateColumn()->setFieldName(QStringLiteral("ID_ENDERECO"));
        view.CreateColumn()->setFieldName(QStringLiteral("DS_LOGRADOURO"));
    }

    // The order of the members matters: the source is initialised with the query's address, and
    // the view goes first on destruction.
    QueryDataSet query;
    DataSource source{ &query };
    TQNcxGridDBTableView view;
};

// ENDERECO rows with ID_ENDERECO 1..count.
void addAddresses(ScreenTestContext &db, int count)
{
    // The loop runs on the server as a single statement, so even 100,000 rows cost one round trip.
    db.run(QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= %1) DO BEGIN "
                          "INSERT INTO ENDERECO (ID_ENDERECO, DS_LOGRADOURO, ID_PESSOA) VALUES (:I, 'Rua ' || :I, 1); "
                          "I = I + 1; END END")
               .arg(count));
}

// The ids ENDERECO holds for another attachment, in order, joined with ",".
QString committedAddressIds(const ScreenTestContext &db)
{
    // A second attachment sees committed rows only, so the slot must commit its transaction before
    // calling this.
    const std::unique_ptr<FbAttachment> other = db.attachAgain();
    FbStatement statement(other->defaultTransaction(),
                          QStringLiteral("SELECT ID_ENDERECO FROM ENDERECO ORDER BY ID_ENDERECO"));
    statement.open();
    QStringList ids;
    while (statement.fetch())
        ids.append(FieldValue::toText(statement.value(0)));
    return ids.join(u',');
}

// The keys in the order of ticking. With several key fields the values of one record are joined
// with "_", so ID 2 and NAME "B" read "2_B".
QString selectedIds(const TQNcxGridDBTableView &view)
{
    QStringList ids;
    for (const TQNSelectedRecordPtr &record : view.GetSelectedRecords())
        ids.append(GridSelection::keyText(record->recordId()));
    return ids.join(u',');
}

} // namespace

// Each slot creates its own data and views, so none depends on one that ran before. The slots
// ending in _data supply the rows for the slot of the same name.
class tst_QNcxGridDBTableView : public QObject
{
    Q_OBJECT

private slots:
    void keyFieldNamesFromColumns();
    void columnSelectedRecordProperty();
    void headerClickWithoutKey();
    void tickOrderThroughTheView();
    void headerClickSelectsAllAndClears();
    void disallowedSelection();
    void unSelectRecord();
    void deleteAllAfterReopen();
    void locateByTyping_data();
    void locateByTyping();
    void keysThatDoNotLocate();
    void lookupPreset();
    void lookupChoosesByEnterAndDoubleClick();
    void lookupWithItsOwnWidths();
    void bandedDifferences();
    void largeQuery();
    void customDrawCell();
    void customDrawnFontSizesTheColumn();
    void mergedRuns_data();
    void mergedRuns();
    void mergedCellsInTheView();
    void mergedCellsFollowTheRowsShown();
};

void tst_QNcxGridDBTableView::keyFieldNamesFromColumns()
{
    auto table = namesTable({ QStringLiteral("A") });
    ViewFixture fixture(*table);
    // Nothing set the key names, so the view took its data columns; the selection column is no
    // part of the key.
    QCOMPARE(fixture.view.keyFieldNames(), QStringLiteral("ID;NAME"));
    QCOMPARE(fixture.view.Columns().first(), fixture.view.columnSelectedRecord());
    QCOMPARE(fixture.view.columnSelectedRecord()->fieldName(), QStringLiteral("SELECTED"));
    QCOMPARE(fixture.view.horizontalHeader()->sectionSize(0), 20);
    // Set by the form: kept.
    TQNcxGridDBTableView other;
    other.setKeyFieldNames(QStringLiteral("ID"));
    other.setColumnSelectedRecord(other.CreateColumn());
    other.CreateColumn()->setFieldName(QStringLiteral("NAME"));
    // There is neither a data source nor a shown window here, so the step that fills in missing
    // key names is called by hand. It must not replace "ID" by "NAME".
    other.Loaded();
    QCOMPARE(other.keyFieldNames(), QStringLiteral("ID"));
}

// Set through its Delphi name as through the setter: the column is
// configured; none clears the property only.
void tst_QNcxGridDBTableView::columnSelectedRecordProperty()
{
    TQNcxGridDBBandedTableView view;
    view.CreateColumn()->setFieldName(QStringLiteral("NAME"));
    TQNcxGridDBColumn *column = view.CreateColumn();
    // Writes the column by property name and reads it back through the getter.
    PropertyCheck::readWrite(view, "ColumnSelectedRecord", QVariant::fromValue(column),
                             [&] { return QVariant::fromValue(view.columnSelectedRecord()); });
    // The column was created second; becoming the selection column moved it to the front.
    QCOMPARE(view.Columns().first(), column);
    QCOMPARE(column->fieldName(), QStringLiteral("SELECTED"));
    QVERIFY(view.setProperty("ColumnSelectedRecord", QVariant::fromValue<TQNcxGridDBColumn *>(nullptr)));
    QVERIFY(!view.columnSelectedRecord());
    // Clearing the property does not delete the column or take it from the view.
    QVERIFY(view.Columns().contains(column));
}

void tst_QNcxGridDBTableView::headerClickWithoutKey()
{
    auto table = namesTable({ QStringLiteral("A"), QStringLiteral("B") });
    DataSource source(table.get());
    TQNcxGridDBTableView view;
    view.setDataSource(&source);
    view.setColumnSelectedRecord(view.CreateColumn());
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    // The only column is the selection column, so there is no field to derive a key from.
    QCOMPARE(view.keyFieldNames(), QString());
    ShownErrors errors;
    const int x = view.horizontalHeader()->sectionViewportPosition(0) + 5;
    QTest::mouseClick(view.horizontalHeader()->viewport(), Qt::LeftButton, {}, QPoint(x, 10));
    // The click reports the missing key once and ticks nothing.
    QCOMPARE(errors.messages,
             QStringList{
                 QStringLiteral("Para selecionar vários registros na grid é necessário preencher o KeyFieldNames.") });
    QCOMPARE(view.GetSelectedCount(), 0);
}

void tst_QNcxGridDBTableView::tickOrderThroughTheView()
{
    // The key is ID and NAME together, hence entries such as "2_B" below.
    auto table = namesTable({ QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D") });
    ViewFixture fixture(*table);
    TQNcxGridDBTableView &view = fixture.view;
    QSignalSpy selected(&view, &GridTableView::recordSelected);
    QSignalSpy unselected(&view, &GridTableView::recordUnselected);
    // Clicks the middle of the row's tick cell, which toggles that row.
    auto tick = [&](int row) {
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.visualRect(view.model()->index(row, 0)).center());
    };
    tick(0);
    tick(1);
    tick(2);
    tick(0); // untick A
    // Record numbers start at 1, so 4 is D. Space toggles the current record, which needs no click
    // on its cell.
    table->setRecNo(4);
    QTest::keyClick(&view, Qt::Key_Space); // tick D
    // A, B, C and D fired four selections and the second click on A one unselection. What remains
    // keeps the order of ticking, not that of the table.
    QCOMPARE(selected.size(), 4);
    QCOMPARE(unselected.size(), 1);
    QCOMPARE(selectedIds(view), QStringLiteral("2_B,3_C,4_D"));
    // Selecting a selected record keeps one entry and fires again.
    view.SelectCurrentRecord();
    QCOMPARE(view.GetSelectedCount(), 3);
    QCOMPARE(selected.size(), 5);
    // Walking the list while unselecting each entry.
    QStringList walked;
    // The body unselects the very entries it walks; all three must still be visited, and
    // GotoSelectedRecord must find each one's record.
    for (const TQNSelectedRecordPtr &record : view.GetSelectedRecords()) {
        view.GotoSelectedRecord(record);
        walked.append(currentName(*table));
        view.UnSelectRecord(record);
    }
    QCOMPARE(walked.join(u','), QStringLiteral("B,C,D"));
    QCOMPARE(view.GetSelectedCount(), 0);
}

void tst_QNcxGridDBTableView::headerClickSelectsAllAndClears()
{
    auto table = namesTable(names(500));
    ViewFixture fixture(*table);
    table->setRecNo(3);
    QSignalSpy all(&fixture.view, &GridTableView::allRecordsSelected);
    QSignalSpy none(&fixture.view, &GridTableView::allRecordsUnselected);
    fixture.clickHeader();
    QCOMPARE(fixture.view.GetSelectedCount(), 500);
    // Selecting all must not leave the table on another record than before.
    QCOMPARE(table->recNo(), 3);
    QCOMPARE(all.size(), 1);
    // The last row was never on the screen, so its tick is read from the model.
    QCOMPARE(fixture.view.model()->index(499, 0).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
    // With all records ticked the same click clears them, again with one signal for the whole
    // list.
    fixture.clickHeader();
    QCOMPARE(fixture.view.GetSelectedCount(), 0);
    QCOMPARE(none.size(), 1);
}

void tst_QNcxGridDBTableView::disallowedSelection()
{
    auto table = namesTable({ QStringLiteral("A"), QStringLiteral("B") });
    ViewFixture fixture(*table);
    // Ticked while still allowed, so that one entry is there to survive the attempts below.
    fixture.view.ToggleCurrentRecord();
    fixture.view.setAllowSelectRecords(false);
    QSignalSpy any(&fixture.view, &GridTableView::recordSelected);
    QSignalSpy none(&fixture.view, &GridTableView::allRecordsUnselected);
    // Space, a click on a tick cell and a click on the header are the three ways to tick; each
    // must change nothing and fire nothing.
    QTest::keyClick(&fixture.view, Qt::Key_Space);
    QTest::mouseClick(fixture.view.viewport(), Qt::LeftButton, {},
                      fixture.view.visualRect(fixture.view.model()->index(1, 0)).center());
    fixture.clickHeader();
    QCOMPARE(fixture.view.GetSelectedCount(), 1);
    QVERIFY(any.isEmpty());
    fixture.view.UnSelectAllRecords(); // still empties, quietly
    QCOMPARE(fixture.view.GetSelectedCount(), 0);
    QVERIFY(none.isEmpty());
}

void tst_QNcxGridDBTableView::unSelectRecord()
{
    auto table = namesTable(names(3000));
    ViewFixture fixture(*table);
    TQNcxGridDBTableView &view = fixture.view;
    // With ID alone as the key a record's id is a single value, so it can be passed below as
    // QVariant(3000). It is set before the tick, as the entry stores the key of that moment.
    view.setKeyFieldNames(QStringLiteral("ID"));
    table->last();
    view.ToggleCurrentRecord();
    // Moves away from the ticked record, so the current record cannot be the one that is
    // unselected by chance.
    table->first();
    // Far from the rows shown: by key.
    view.UnSelectRecord(QVariant(3000));
    QCOMPARE(view.GetSelectedCount(), 0);
    QVERIFY_THROWS_EXCEPTION(Exception, view.UnSelectRecord(QVariant(99999)));
    // The macro above checks the type only; the call is repeated to read the message.
    try {
        view.UnSelectRecord(QVariant(99999));
    } catch (const Exception &error) {
        QCOMPARE(error.message(), QStringLiteral("Id não encontrado."));
    }
}

void tst_QNcxGridDBTableView::deleteAllAfterReopen()
{
    ScreenTestContext db;
    addAddresses(db, 10);
    FbTransaction &transaction = db.context.transaction();
    // The view is never shown: ticking and deleting work without a window.
    AddressGrid grid(transaction);
    QueryDataSet &query = grid.query;
    TQNcxGridDBTableView &view = grid.view;
    // The table and key the query deletes by, set before it is opened.
    query.setUpdateTable(QStringLiteral("ENDERECO"));
    query.setKeyFields(QStringLiteral("ID_ENDERECO"));
    query.open();
    view.setKeyFieldNames(QStringLiteral("ID_ENDERECO"));
    for (int id : { 3, 5, 8 }) {
        QVERIFY(query.locate(u"ID_ENDERECO", id));
        view.ToggleCurrentRecord();
    }
    // Reloaded with other rows in front: the old bookmarks point elsewhere.
    query.close();
    // The new row sorts first and row 5 disappears, so positions have shifted when the query opens
    // again.
    db.run(QStringLiteral("INSERT INTO ENDERECO (ID_ENDERECO, DS_LOGRADOURO) VALUES (-1, 'Nova')"));
    db.run(QStringLiteral("DELETE FROM ENDERECO WHERE ID_ENDERECO = 5"));
    query.open();
    // Must find 3 and 8 by their keys and pass over 5, which no longer exists.
    view.BookmarkList().DeleteAll();
    // The check below reads through another attachment and would still see the old rows without
    // this.
    transaction.commit();
    QCOMPARE(committedAddressIds(db), QStringLiteral("-1,1,2,4,6,7,9,10"));
    QCOMPARE(view.GetSelectedCount(), 0);
}

// Each row names the column typed in, the key pressed, the kind of input and mask the prompt must
// ask for, the answer given to it, and the name of the record that must then be current.
void tst_QNcxGridDBTableView::locateByTyping_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QVariant>("answer");
    QTest::addColumn<QString>("found");
    // The answer is a floating point number, as a numeric prompt gives it, and must still match
    // the integer 7.
    QTest::newRow("integer") << "ID"
                             << "7" << int(itNumericInteger) << "########0" << QVariant(7.0) << "N7";
    QTest::newRow("text, partial and any case") << "NAME"
                                                << "n" << int(itText) << "" << QVariant(QStringLiteral("n1")) << "N1";
}

void tst_QNcxGridDBTableView::locateByTyping()
{
    QFETCH(QString, field);
    QFETCH(QString, key);
    QFETCH(int, type);
    QFETCH(QString, mask);
    QFETCH(QVariant, answer);
    QFETCH(QString, found);
    // The ids count from 1 in this order, so N7 has ID 7 while N10 has ID 2 and is the first name
    // starting with "N1".
    auto table = namesTable({ QStringLiteral("X"), QStringLiteral("N10"), QStringLiteral("N3"), QStringLiteral("N4"),
                              QStringLiteral("N5"), QStringLiteral("N6"), QStringLiteral("N7") });
    table->last();
    table->fieldByName(u"NAME").setDisplayLabel(QStringLiteral("Nome"));
    ViewFixture fixture(*table);
    TQNcxGridDBTableView &view = fixture.view;
    table->first();
    // Column 0 holds the ticks, so ID is 1 and NAME is 2. The column of the current cell decides
    // which field is searched.
    const int column = field == u"ID" ? 1 : 2;
    view.setCurrentIndex(view.model()->index(0, column));
    QList<QNInputQuery::InputRequest> asked;
    // Takes the place of the prompt: it keeps the request for the checks below and returns the
    // row's answer at once.
    QNInputQuery::ScopedHandler handler([&](const QNInputQuery::InputRequest &request) -> std::optional<QVariant> {
        asked.append(request);
        return answer;
    });
    QTest::keyClicks(&view, key);
    // One key opens one prompt and is passed on in it, so the typed character is not lost.
    QCOMPARE(asked.size(), 1);
    QCOMPARE(asked[0].title, QStringLiteral("Localizar..."));
    QCOMPARE(asked[0].key, key);
    QCOMPARE(int(asked[0].type), type);
    QCOMPARE(asked[0].mask, mask);
    // The prompt is labelled with the field's display label; ID was given none and shows its name.
    QCOMPARE(asked[0].label, field == u"ID" ? QStringLiteral("ID") : QStringLiteral("Nome"));
    if (found == u"N1") // "n1" finds the first name starting with N1, whatever the case
        found = QStringLiteral("N10");
    QCOMPARE(currentName(*table), found);
}

void tst_QNcxGridDBTableView::keysThatDoNotLocate()
{
    auto table = namesTable({ QStringLiteral("A"), QStringLiteral("B") });
    ViewFixture fixture(*table);
    fixture.view.setCurrentIndex(fixture.view.model()->index(0, 1));
    int asked = 0;
    QNInputQuery::ScopedHandler answer([&](const QNInputQuery::InputRequest &) -> std::optional<QVariant> {
        ++asked;
        // No value means a cancelled prompt; here it should not be asked for at all.
        return std::nullopt;
    });
    // None of these starts a value to search for, although the current cell is in the ID column.
    QTest::keyClick(&fixture.view, Qt::Key_Minus);
    QTest::keyClick(&fixture.view, Qt::Key_Return);
    QTest::keyClick(&fixture.view, Qt::Key_Plus);
    QCOMPARE(asked, 0);
    // With editing on for the view and the column, typing edits the cell.
    fixture.view.setEditingEnabled(true);
    // Moves to NAME, where typing a letter now opens an editor instead of the prompt.
    fixture.view.setCurrentIndex(fixture.view.model()->index(0, 2));
    QTest::keyClick(&fixture.view, Qt::Key_Z);
    QCOMPARE(asked, 0);
    // The editor may be registered for the cell or merely be a child of the view; either will do.
    QVERIFY(fixture.view.indexWidget(fixture.view.currentIndex()) || fixture.view.findChild<QLineEdit *>());
}

void tst_QNcxGridDBTableView::lookupPreset()
{
    auto table = namesTable({ QStringLiteral("A"), QStringLiteral("B") });
    table->fieldByName(u"NAME").setDisplayWidth(33); // three times ID's 11
    ViewFixture fixture(*table);
    TQNcxGridDBTableView &view = fixture.view;
    // Editing is switched on first, to show that the preset switches it off.
    view.setEditingEnabled(true);
    view.configureAsLookup();
    QVERIFY(view.isLookup());
    QVERIFY(!view.editingEnabled());
    QVERIFY(!view.hasSelectionColumn());
    // The fixture made three columns; the preset takes the selection column away and leaves ID and
    // NAME.
    QCOMPARE(view.model()->columnCount(), 2);
    QCOMPARE(view.selectionBehavior(), QAbstractItemView::SelectRows);
    // Space ticks nothing in a lookup.
    QTest::keyClick(&view, Qt::Key_Space);
    QCOMPARE(view.GetSelectedCount(), 0);

    // Fitted: the columns fill the width in the proportion of their fields.
    auto widths
        = [&view] { return QPoint(view.horizontalHeader()->sectionSize(0), view.horizontalHeader()->sectionSize(1)); };
    QCOMPARE(widths().x() + widths().y(), view.viewport()->width());
    // The display widths 11 and 33 ask for 1 to 3, about 100 and 300 pixels of 400. The looser
    // bound leaves room for rounding and the frame.
    QVERIFY(widths().y() > 2 * widths().x());
    QVERIFY(!view.horizontalScrollBar()->isVisible());
    view.resize(700, 300);
    // The columns are fitted again on each change of size, not just once.
    QCOMPARE(widths().x() + widths().y(), view.viewport()->width());
}

void tst_QNcxGridDBTableView::lookupChoosesByEnterAndDoubleClick()
{
    auto table = namesTable({ QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C") });
    ViewFixture fixture(*table, false);
    TQNcxGridDBTableView &view = fixture.view;
    view.configureAsLookup();
    QSignalSpy chosen(&view, &TQNcxGridDBTableView::recordChosen);
    view.setCurrentIndex(view.model()->index(0, 0));
    // Down moves the table to the second record, so Enter chooses B. The signal carries the
    // choice, the table's current record says which one it is.
    QTest::keyClick(&view, Qt::Key_Down);
    QTest::keyClick(&view, Qt::Key_Return);
    QCOMPARE(chosen.size(), 1);
    QCOMPARE(table->fieldByName(u"NAME").asString(), QStringLiteral("B"));

    const QRect third = view.visualRect(view.model()->index(2, 1));
    QTest::mouseDClick(view.viewport(), Qt::LeftButton, {}, third.center());
    QCOMPARE(chosen.size(), 2);
    QCOMPARE(table->fieldByName(u"NAME").asString(), QStringLiteral("C"));
    // Five pixels above the lower edge is empty space under the three rows, where a double click
    // chooses nothing.
    QTest::mouseDClick(view.viewport(), Qt::LeftButton, {}, QPoint(5, view.viewport()->height() - 5));
    QCOMPARE(chosen.size(), 2); // below the rows

    table->close(); // no record: Enter goes on to the dialog
    // Sent by hand, since the key helpers do not tell whether the event was accepted. An ignored
    // key event goes on to the parent, where a dialog can act on it.
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(&view, &enter);
    QCOMPARE(chosen.size(), 2);
    QVERIFY(!enter.isAccepted());
}

// The sync screens' lists: a lookup whose columns keep their content's
// width, and whose Enter reaches the dialog while nothing chooses records.
void tst_QNcxGridDBTableView::lookupWithItsOwnWidths()
{
    const QString longName = QStringLiteral("São José dos Campos do Sul");
    auto table = namesTable({ QStringLiteral("A"), longName });
    ViewFixture fixture(*table, false);
    TQNcxGridDBTableView &view = fixture.view;
    // Keeps the rest of the lookup preset, whole row selection included, but does not fit the
    // columns to the view.
    view.configureAsLookup(TQNcxGridDBTableView::LookupColumns::OwnWidths);
    QCOMPARE(view.selectionBehavior(), QAbstractItemView::SelectRows);
    // Narrower than the long name, so a column as wide as its text must bring up the scroll bar.
    view.resize(120, 200);
    // The widths may be set after the event loop has run, so these two checks retry instead of
    // failing at once.
    QTRY_VERIFY(view.horizontalHeader()->sectionSize(1) > view.fontMetrics().horizontalAdvance(longName));
    QTRY_VERIFY(view.horizontalScrollBar()->isVisible());

    // There is a current record here, unlike in the closed table above, yet Enter is left
    // unaccepted.
    view.setCurrentIndex(view.model()->index(1, 0));
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(&view, &enter);
    QVERIFY(!enter.isAccepted());
}

void tst_QNcxGridDBTableView::bandedDifferences()
{
    auto table = namesTable({ QStringLiteral("abcd"), QStringLiteral("ABC"), QStringLiteral("abc") });
    ViewFixture<TQNcxGridDBBandedTableView> fixture(*table);
    TQNcxGridDBBandedTableView &view = fixture.view;
    QVERIFY(!view.bandHeaders());
    const int band = view.AddBand(QStringLiteral("Cliente"));
    // Entry 0 is the selection column, so these are ID and NAME, both put under the new band.
    view.Columns()[1]->setBandIndex(band);
    view.Columns()[2]->setBandIndex(band);
    view.setBandHeaders(true);
    QCOMPARE(view.header()->bandOf(2), band);

    // Without key field names: no message.
    view.setKeyFieldNames(QString());
    ShownErrors errors;
    fixture.clickHeader();
    // The plain view shows a message for the same click.
    QVERIFY(errors.messages.isEmpty());

    // Locate matches exactly, case included.
    view.setCurrentIndex(view.model()->index(0, 2));
    // A partial search would stop at "abcd" and one that ignores case at "ABC". Only an exact one
    // gets to the third row.
    QNInputQuery::ScopedHandler answer(
        [](const QNInputQuery::InputRequest &) -> std::optional<QVariant> { return QStringLiteral("abc"); });
    QTest::keyClick(&view, Qt::Key_A);
    QCOMPARE(currentName(*table), QStringLiteral("abc"));

    // UnSelectAllRecords empties also without a selection column.
    view.setKeyFieldNames(QStringLiteral("ID"));
    // Ticked while the key and the selection column are both there, then the column is taken away
    // before clearing.
    view.ToggleCurrentRecord();
    view.setColumnSelectedRecord(nullptr);
    view.UnSelectAllRecords();
    QCOMPARE(view.GetSelectedCount(), 0);
}

void tst_QNcxGridDBTableView::largeQuery()
{
    ScreenTestContext db;
    addAddresses(db, 100000);
    AddressGrid grid(db.context.transaction());
    QueryDataSet &query = grid.query;
    TQNcxGridDBTableView &view = grid.view;
    query.open();
    view.resize(400, 300);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    // Showing the grid must not fetch the whole result, or opening a large table would be slow.
    QVERIFY(query.fetchedRowCount() < 1000); // the first page only
    // Derived from the data columns, although the slot never calls Loaded() itself.
    QCOMPARE(view.keyFieldNames(), QStringLiteral("ID_ENDERECO;DS_LOGRADOURO"));

    QTest::keyClick(&view, Qt::Key_End, Qt::ControlModifier);
    // Going to the end has to fetch the remaining rows, so the check waits for the last record to
    // become current.
    QTRY_COMPARE(query.fieldByName(u"ID_ENDERECO").asInteger(), 100000);
    QVERIFY(view.verticalScrollBar()->value() > 0);

    view.SelectAllRecords();
    QCOMPARE(view.GetSelectedCount(), 100000);
    // Selecting all walks all 100,000 records and must come back to the one it started from.
    QCOMPARE(query.fieldByName(u"ID_ENDERECO").asInteger(), 100000);
}

// The handler colours the cells it is given by field and value; the view
// paints them so, and the other cells as before.
void tst_QNcxGridDBTableView::customDrawCell()
{
    auto table = namesTable({ QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C") });
    ViewFixture fixture(*table, false);
    TQNcxGridDBTableView &view = fixture.view;
    QStringList asked;
    // The colours come in by reference with the view's own values, so the handler changes just
    // what it wants different.
    view.setOnCustomDrawCell([&](const Field &field, const QVariant &value, TQNcxGridDBTableView::TCellColors &colors) {
        asked << field.fieldName() + u'=' + value.toString();
        if (field.fieldName() == u"NAME" && value.toString() == u"B") {
            colors.brush = Qt::red;
            colors.fontColor = Qt::white;
            colors.font.setBold(true);
        }
    });
    TQNcxGridDBTableView::TCellColors colors;
    // Row 1, column 1 is NAME of record B, as there is no selection column. The result tells
    // whether a handler was asked.
    QVERIFY(view.customDrawCell(view.model()->index(1, 1), colors));
    // Checked before the grab below, because painting asks the handler about the cells it draws
    // and would add to the list.
    QCOMPARE(asked, QStringList{ QStringLiteral("NAME=B") });
    QCOMPARE(colors.brush, QColor(Qt::red));
    QVERIFY(colors.font.bold());

    const QImage image = view.viewport()->grab().toImage();
    // Takes a point two pixels inside the cell's corner, clear of the grid lines and the text. The
    // image is in device pixels, so the point is scaled.
    auto pixel = [&](int row, int column) {
        const QRect cell = view.visualRect(view.model()->index(row, column));
        return image.pixelColor((cell.topLeft() + QPoint(2, 2)) * image.devicePixelRatio());
    };
    QCOMPARE(pixel(1, 1), QColor(Qt::red));
    // The neighbour in the same row and the cell below must keep their own background.
    QVERIFY(pixel(1, 0) != QColor(Qt::red));
    QVERIFY(pixel(2, 1) != QColor(Qt::red));

    view.setOnCustomDrawCell(nullptr);
    QVERIFY(!view.customDrawCell(view.model()->index(1, 1), colors));
}

// A column is as wide as its texts in the fonts the handler draws them in,
// the same text measured before in the view's own font notwithstanding.
void tst_QNcxGridDBTableView::customDrawnFontSizesTheColumn()
{
    const QString wide(10, u'W');
    auto table = namesTable({ QStringLiteral("A"), wide, QStringLiteral("C") });
    DataSource source(table.get());
    // NAME first: the last column stretches to the view's edge.
    const auto nameWidth = [&](TQNcxGridDBTableView &view, int least) {
        view.setDataSource(&source);
        for (const QString &name : { QStringLiteral("NAME"), QStringLiteral("ID") })
            view.CreateColumn()->setFieldName(name);
        view.resize(600, 300);
        view.show();
        if (!QTest::qWaitForWindowExposed(&view))
            return -1;
        if (!QTest::qWaitFor([&] { return view.horizontalHeader()->sectionSize(0) >= least; }, 2000))
            return view.horizontalHeader()->sectionSize(0); // too narrow: the caller's check says so
        // Lets pending layout work finish, so the width returned is the settled one.
        QCoreApplication::processEvents();
        return view.horizontalHeader()->sectionSize(0);
    };
    TQNcxGridDBTableView plainView;
    // The plain view is measured first on purpose: the same text has then been measured in the
    // normal font before the larger one is needed.
    const int plain = nameWidth(plainView, plainView.fontMetrics().horizontalAdvance(wide));
    QVERIFY(plain >= plainView.fontMetrics().horizontalAdvance(wide));

    TQNcxGridDBTableView view;
    view.setOnCustomDrawCell([&](const Field &field, const QVariant &value, TQNcxGridDBTableView::TCellColors &colors) {
        if (field.fieldName() == u"NAME" && value.toString() == wide)
            colors.font.setPointSizeF(colors.font.pointSizeF() * 2);
    });
    QFont larger = view.font();
    larger.setPointSizeF(larger.pointSizeF() * 2);
    const int largerText = QFontMetrics(larger).horizontalAdvance(wide);
    // Guards the check after it: if the normal width already held the larger text, that check
    // would prove nothing.
    QVERIFY(plain < largerText);
    QVERIFY(nameWidth(view, largerText) >= largerText);
}

// 20,000 rows: ID in runs of three, but for one run of 100 rows at 10,000;
// NAME the same text for two ids running, merged within ID.
void tst_QNcxGridDBTableView::mergedCellsFollowTheRowsShown()
{
    constexpr int Rows = 20000;
    // Dividing by 3 gives rows 0 to 2 the id 0 and rows 3 to 5 the id 1. The long run cuts into
    // its neighbours: row 9999 (id 3333) and row 10100 (id 3366) are left as single rows.
    const auto idOf = [](int row) { return row >= 10000 && row < 10100 ? 5000 : row / 3; };
    MemTable table;
    table.fieldDefs().add(QStringLiteral("ID"), FieldType::Integer);
    table.fieldDefs().add(QStringLiteral("NAME"), FieldType::String, 30);
    table.createTable();
    table.open();
    for (int row = 0; row < Rows; ++row) {
        table.append();
        table.fieldByName(u"ID").setAsInteger(idOf(row));
        // Ids 0 and 1 both give "N0", so a name runs over six rows and has to be cut at each
        // change of id.
        table.fieldByName(u"NAME").setAsString(QStringLiteral("N%1").arg(idOf(row) / 2));
        table.post();
    }
    table.first();
    // Counts how often a view asks a field for its text, which is the cost that merging could
    // raise.
    int reads = 0;
    for (const char *name : { "ID", "NAME" })
        table.fieldByName(QString::fromLatin1(name)).setOnGetText([&reads](const Field &field, bool) {
            ++reads;
            return field.asString();
        });

    // The grid merging its columns, and beside it, in the same window, one
    // with every run of the list spanned as the grid spanned them before.
    QWidget window;
    DataSource mergingSource(&table);
    DataSource spannedSource(&table);
    TQNcxGridDBTableView merging(&window);
    TQNcxGridDBTableView spanned(&window);
    for (const auto &[view, source, x] :
         { std::tuple{ &merging, &mergingSource, 0 }, { &spanned, &spannedSource, 400 } }) {
        view->setDataSource(source);
        for (const QString &name : { QStringLiteral("ID"), QStringLiteral("NAME") })
            view->CreateColumn()->setFieldName(name);
        // A focus frame on one of the two views would make their images differ. The keys sent
        // later go straight to the view and need no focus.
        view->setFocusPolicy(Qt::NoFocus);
        view->setGeometry(x, 0, 400, 300);
    }
    // Hidden while reads are counted, so that its own reads do not mix with those of the merging
    // grid.
    spanned.hide();
    window.resize(800, 300);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    // The list given back to the grid (as after a printout): merging the
    // columns reads their texts for about the rows shown, not for the list.
    const auto readsOfAReset = [&] {
        // Waits before the counter is cleared, so reads left over from earlier changes are not
        // counted. Enabling the controls again resets the grid, and the grab makes it paint.
        QTest::qWait(20);
        reads = 0;
        table.disableControls();
        table.enableControls();
        QTest::qWait(20);
        merging.viewport()->grab();
        return reads;
    };
    // The baseline: what the same reset costs without merging.
    const int plainReads = readsOfAReset();
    merging.Columns().at(0)->setCellMerging(true);
    merging.Columns().at(1)->setCellMerging(true);
    merging.Columns().at(1)->setCellMergingWithin(merging.Columns().at(0));
    QCOMPARE(merging.model()->rowCount(), Rows);
    const int mergingReads = readsOfAReset();
    // The rows between the top and bottom edge of the viewport, both included.
    const int shown = merging.rowAt(merging.viewport()->height() - 1) - merging.rowAt(0) + 1;
    // Reading the list for merging would add at least 20,000 texts, far above ten for each row
    // shown.
    QVERIFY2(mergingReads - plainReads < 10 * shown,
             qPrintable(QStringLiteral("%1 texts read merging, %2 not, %3 rows shown")
                            .arg(mergingReads)
                            .arg(plainReads)
                            .arg(shown)));

    QStringList ids;
    QStringList names;
    for (int row = 0; row < Rows; ++row) {
        ids.append(QString::number(idOf(row)));
        names.append(QStringLiteral("N%1").arg(idOf(row) / 2));
    }
    // The runs over the whole list, worked out from the expected texts instead of the grid, serve
    // as the reference.
    const QList<TQNcxGridDBTableView::MergedRun> idRuns = TQNcxGridDBTableView::MergedRuns(ids);
    for (const auto &[first, count] : idRuns)
        spanned.setSpan(first, 0, count, 1);
    // The names are bounded by the id runs, as setCellMergingWithin asks of the merging grid.
    for (const auto &[first, count] : TQNcxGridDBTableView::MergedRuns(names, idRuns, true))
        spanned.setSpan(first, 1, count, 1);
    spanned.show();
    QTest::qWait(20);

    // What the viewport shows, at the top, where a run of three crosses its
    // top edge, inside the long run (begun above, ended below), where it
    // begins and where it ends, and at the end.
    for (const int top : { 0, 3001, 9995, 10050, 10090, Rows }) {
        for (TQNcxGridDBTableView *view : { &merging, &spanned })
            view->verticalScrollBar()->setValue(top);
        QTest::qWait(20);
        const QImage shownImage = merging.viewport()->grab().toImage();
        // Two null images would compare equal, so an empty grab must fail here first.
        QVERIFY(!shownImage.isNull());
        QCOMPARE(shownImage, spanned.viewport()->grab().toImage());
    }
    merging.verticalScrollBar()->setValue(10050);
    QTest::qWait(20);
    // The span is reported for a row inside the run as for its first row, even though that first
    // row is above the viewport.
    QCOMPARE(merging.rowSpan(10050, 0), 100);
    QCOMPARE(merging.rowSpan(10000, 0), 100);
    QCOMPARE(merging.rowSpan(10050, 1), 100);
    QCOMPARE(merging.rowSpan(3001, 0), 1); // far from the rows shown: no span kept
    merging.verticalScrollBar()->setValue(3001);
    QTest::qWait(20);
    // The same cell had a span of 1 a moment ago: scrolling there made its span and dropped the
    // one around 10050.
    QCOMPARE(merging.rowSpan(3001, 0), 3);
    // Ids 1000 and 1001 both give "N500" for rows 3000 to 3005, and the id column cuts that at
    // 3003.
    QCOMPARE(merging.rowSpan(3000, 1), 3); // the same name for six rows, within each id's three
    QCOMPARE(merging.rowSpan(10050, 0), 1);

    // The arrow keys step over a merged cell as over a spanned one, the
    // view scrolling past the rows shown.
    const auto steps = [&](TQNcxGridDBTableView &view) {
        view.verticalScrollBar()->setValue(9990);
        view.setCurrentIndex(view.model()->index(9996, 0));
        QTest::qWait(20);
        QStringList rows;
        for (const Qt::Key key : { Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Up, Qt::Key_Up }) {
            QTest::keyClick(&view, key);
            QTest::qWait(20);
            rows.append(QString::number(view.currentIndex().row()));
        }
        return rows.join(u' ');
    };
    // The rows are compared with those of the fully spanned view rather than with fixed numbers,
    // so Qt's own stepping over spans is the rule.
    QCOMPARE(steps(merging), steps(spanned));
}

QTEST_MAIN(tst_QNcxGridDBTableView)
#include "tst_qncxgriddbtableview.moc"

// Equal neighbours make a run; empty cells never do; a run stops where its
// group (the bounding column's run, or a single row outside any) starts.
void tst_QNcxGridDBTableView::mergedRuns_data()
{
    // Groups and runs are written as "first+count", separated by spaces, with rows counted from 0.
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QString>("groups");
    QTest::addColumn<QString>("runs");
    const QStringList names{ QStringLiteral("A"), QStringLiteral("A"), QStringLiteral("B"),
                             QStringLiteral("B"), QStringLiteral("B"), QStringLiteral("A") };
    // A A makes 0+2 and B B B makes 2+3; the last A is alone, and a single row is not reported as
    // a run.
    QTest::newRow("free") << names << QString() << QStringLiteral("0+2 2+3");
    QTest::newRow("one group") << names << QStringLiteral("0+6") << QStringLiteral("0+2 2+3");
    // The second group starts at row 3, inside the three Bs. The B at row 2 is left alone, and the
    // other two make 3+2.
    QTest::newRow("groups cut runs") << names << QStringLiteral("0+3 3+3") << QStringLiteral("0+2 3+2");
    // Only rows 2 and 3 are in a group. The two As before it are equal but stay apart, and the B
    // at row 4 does not join.
    QTest::newRow("single rows outside groups") << names << QStringLiteral("2+2") << QStringLiteral("2+2");
    // The two empty cells are equal, yet only the X pair becomes a run.
    QTest::newRow("empty never merges") << QStringList{ QString(), QString(), QStringLiteral("X"), QStringLiteral("X") }
                                        << QString() << QStringLiteral("2+2");
    QTest::newRow("nothing equal") << QStringList{ QStringLiteral("A"), QStringLiteral("B") } << QString() << QString();
}

void tst_QNcxGridDBTableView::mergedRuns()
{
    QFETCH(QStringList, texts);
    QFETCH(QString, groups);
    QFETCH(QString, runs);
    QList<TQNcxGridDBTableView::MergedRun> groupRuns;
    // "0+3 3+3" becomes the pairs 0, 3 and 3, 3; an empty text gives no group at all.
    for (const QString &group : groups.split(u' ', Qt::SkipEmptyParts))
        groupRuns.append({ group.section(u'+', 0, 0).toInt(), group.section(u'+', 1, 1).toInt() });
    QStringList found;
    // The last argument tells an unbounded column from a bounded one. With it set, an empty list
    // of groups would leave each row on its own.
    for (const auto &[first, count] : TQNcxGridDBTableView::MergedRuns(texts, groupRuns, !groups.isEmpty()))
        found.append(QString::number(first) + u'+' + QString::number(count));
    QCOMPARE(found.join(u' '), runs);
}

// The view spans the merging column's runs, inside the bounding column's.
void tst_QNcxGridDBTableView::mergedCellsInTheView()
{
    auto table = std::make_unique<MemTable>();
    table->fieldDefs().add(QStringLiteral("ID"), FieldType::Integer);
    table->fieldDefs().add(QStringLiteral("NAME"), FieldType::String, 30);
    table->createTable();
    table->open();
    // The name runs on over a change of id: three times ANA, but only the first two under id 1.
    const std::pair<int, const char *> rows[] = { { 1, "ANA" }, { 1, "ANA" }, { 2, "ANA" }, { 3, "BIA" } };
    for (const auto &[id, name] : rows) {
        table->append();
        table->fieldByName(u"ID").setAsInteger(id);
        table->fieldByName(u"NAME").setAsString(QString::fromLatin1(name));
        table->post();
    }
    table->first();
    // Without the selection column, ID is column 0 and NAME column 1.
    ViewFixture fixture(*table, false);
    TQNcxGridDBTableView &view = fixture.view;
    TQNcxGridDBColumn *id = view.Columns().at(0);
    TQNcxGridDBColumn *name = view.Columns().at(1);
    id->setCellMerging(true);
    name->setCellMerging(true);
    // The spans are there as soon as merging is switched on, with no wait for the event loop.
    QCOMPARE(view.rowSpan(0, 0), 2);
    // Not bounded yet, so ANA spans rows 0 to 2 across the ids 1 and 2.
    QCOMPARE(view.rowSpan(0, 1), 3);
    name->setCellMergingWithin(id);
    // Bounded by ID, the run ends with id 1 after two rows, and the ANA of id 2 stands alone.
    QCOMPARE(view.rowSpan(0, 1), 2);
    QCOMPARE(view.rowSpan(2, 1), 1);
    id->setCellMerging(false);
    // Switching merging off removes the spans already made.
    QCOMPARE(view.rowSpan(0, 0), 1);
}
