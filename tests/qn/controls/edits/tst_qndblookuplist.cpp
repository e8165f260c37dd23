/*
 * Checks the lookup list and the locate object it searches with, over ten cities whose code is
 * their place in kCities. ListFixture opens the cities ordered by code, so record n holds code(n)
 * and kCities[n - 1], and the expected values are worked out from that. An unbound list keeps its
 * choice to itself; after bind() the choice goes through the CODCID field of an address held in
 * memory. Moving the list also moves the cities' own cursor, which several tests read directly.
 * The database is written only by initTestCase, so the tests need no clean-up between them.
 */
#include "qn/controls/edits/QNDBLookupList.h"

#include "ShownMessages.h"
#include "support/ScreenTestContext.h"

#include "platform/core/Clock.h"
#include "platform/data/MemTable.h"
#include "platform/data/QueryDataSet.h"

#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

// The order matters: a city's place gives its code. Santos, São Paulo and Salvador, at 2, 3 and 4,
// share a first letter, and Santos and Salvador also share Sa, so searches have several candidates
// to choose between.
const QStringList kCities
    = { QStringLiteral("Rio de Janeiro"), QStringLiteral("Santos"),         QStringLiteral("São Paulo"),
        QStringLiteral("Salvador"),       QStringLiteral("Belo Horizonte"), QStringLiteral("Curitiba"),
        QStringLiteral("Manaus"),         QStringLiteral("Recife"),         QStringLiteral("Natal"),
        QStringLiteral("Palmas") };

// The code of the nth city (1-based): "01".."10".
QString code(int n)
{
    // The leading zero makes text order agree with number order: 02 sorts before 10, where a bare
    // 2 would come after it.
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

// A locate object that never uses the dataset's locate.
class ScanningLocate : public TLocateObject
{
public:
    using TLocateObject::TLocateObject;

protected:
    // Answering false sends the search through the rows one at a time, so the same cases can be
    // run against both ways of finding a record.
    bool CanUseDataSetLocate() const override { return false; }
};

// 20 rows whose reading fails past the 10th once `fail` is set.
class FailingRows : public DataSet
{
public:
    // Left false while the dataset is opened and bound, so that only the later search meets the
    // failure.
    bool fail = false;

protected:
    void openCursor() override
    {
        fieldDefs().clear();
        fieldDefs().add(QStringLiteral("CODCID"), FieldType::String, 10);
        fieldDefs().add(QStringLiteral("DS_CIDADE"), FieldType::String, 30);
        // Every opening counts from the first row again.
        m_next = 0;
    }
    bool fetchRows(int rows) override
    {
        for (int i = 0; i < rows && m_next < 20; ++i) {
            // Checked before the row is counted or added: rows 1 to 10 arrive whole, and the
            // request for the 11th throws.
            if (fail && m_next >= 10)
                throw Exception(QStringLiteral("Connection lost"));
            ++m_next;
            appendRecord({ QString::number(m_next), QStringLiteral("Natal") });
        }
        // Tells the dataset whether more rows can be asked for; false once all 20 have been handed
        // over.
        return m_next < 20;
    }

private:
    int m_next = 0;
};

} // namespace

// The cities of a database made from the creation scripts, and a record
// (an address with a city code) to bind the list to.
struct ListFixture
{
    explicit ListFixture(ScreenTestContext &db)
    {
        cities.setTransaction(&db.context.transaction());
        // Ordering by code is what ties record numbers to kCities; ordered by name, the expected
        // codes in the tests would no longer hold.
        cities.setSql(QStringLiteral("SELECT CODCID, DS_CIDADE, SIGLA FROM CIDADE ORDER BY CODCID"));
        cities.open();
        address.fieldDefs().add(QStringLiteral("ID"), FieldType::Integer);
        address.fieldDefs().add(QStringLiteral("CODCID"), FieldType::String, 10);
        address.createTable();
        address.open();
        // The single address starts with no city: CODCID is left null.
        address.append();
        address.fieldByName(u"ID").setAsInteger(1);
        address.post();
        list.setObjectName(QStringLiteral("lstCidade"));
        list.setLookupSource(&citySource);
        list.setLookupField(QStringLiteral("CODCID"));
        // Two fields are displayed, but displayValue() and the typed search work on the first, the
        // city name.
        list.setLookupDisplay(QStringLiteral("DS_CIDADE;SIGLA"));
        list.resize(200, list.height());
    }

    // Kept apart from the constructor so that a test can use the list either alone or writing to
    // the address.
    void bind()
    {
        list.setDataSource(&addressSource);
        list.setDataField(QStringLiteral("CODCID"));
    }
    // Returned as a variant so that a null code can be told from an empty text.
    QVariant boundCode() const { return address.fieldByName(u"CODCID").value(); }

    QueryDataSet cities;
    DataSource citySource{ &cities };
    MemTable address;
    DataSource addressSource{ &address };
    // Declared last and so destroyed first, while the sources and datasets it is bound to still
    // exist.
    TQNDBLookupList list;
};

class tst_QNDBLookupList : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void locateObject_data();
    void locateObject();
    void locateObjectMissGoesBack();
    void locateObjectPassesErrorsOnAfterCleaningUp();
    void listReportsLocateErrors();
    void defaults();
    void rowCountAndHeight_data();
    void rowCountAndHeight();
    void autoScrollInterval_data();
    void autoScrollInterval();
    void typingSearchesThePrefix();
    void pauseStartsNewSearch();
    void choosingWritesTheBoundField();
    void boundRecordMovesTheList();
    void keysMoveTheChoice_data();
    void keysMoveTheChoice();
    void upFromFirstChoosesEmptyRow();
    void mouseChoosesTheRowUnderIt();
    void draggingBelowScrollsOneRecord();
    void scrollBarScrollsRecords_data();
    void scrollBarScrollsRecords();
    void removedLookupSourceIsForgotten();
    void circularBindingRefused();
    void lookupFieldBindsItsKeyField();
    void paintsWithoutErrors();

private:
    std::unique_ptr<ScreenTestContext> m_db;
};

void tst_QNDBLookupList::initTestCase()
{
    m_db = std::make_unique<ScreenTestContext>();
    for (int i = 0; i < kCities.size(); ++i)
        m_db->run(QStringLiteral("INSERT INTO CIDADE (CODCID, DS_CIDADE, SIGLA) VALUES ('%1', '%2', 'UF')")
                      .arg(code(i + 1), kCities[i]));
}

void tst_QNDBLookupList::locateObject_data()
{
    QTest::addColumn<bool>("scan");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("exact");
    QTest::addColumn<bool>("caseSensitive");
    QTest::addColumn<QString>("found"); // empty: not found
    // Each case is made twice, once per way of searching, with the same expected result. The
    // prefix in the name keeps the ten rows apart in the output.
    for (const bool scan : { false, true }) {
        const char *how = scan ? "scan" : "dataset";
        QTest::addRow("%s: partial, any case", how) << scan << QStringLiteral("sÃo") << false << false << kCities[2];
        QTest::addRow("%s: partial, case counts", how) << scan << QStringLiteral("sÃo") << false << true << QString();
        // Santos begins with Santo, so only the exact flag makes this one a miss.
        QTest::addRow("%s: exact needs the whole text", how)
            << scan << QStringLiteral("Santo") << true << false << QString();
        QTest::addRow("%s: exact", how) << scan << QStringLiteral("santos") << true << false << kCities[1];
        // Santos, record 2, and Salvador, record 4, both begin with Sa; the lower record must win.
        QTest::addRow("%s: first of several", how) << scan << QStringLiteral("Sa") << false << true << kCities[1];
    }
}

void tst_QNDBLookupList::locateObject()
{
    QFETCH(bool, scan);
    QFETCH(QString, value);
    QFETCH(bool, exact);
    QFETCH(bool, caseSensitive);
    QFETCH(QString, found);
    ListFixture f(*m_db);
    // Starting on the last record, Palmas, makes both outcomes visible: a hit has to move back up
    // the table, and a miss has to end on Palmas again.
    f.cities.last();
    const std::unique_ptr<TLocateObject> locate
        = scan ? std::make_unique<ScanningLocate>(&f.cities) : CreateLocate(&f.cities);
    QCOMPARE(locate->Locate(QStringLiteral("DS_CIDADE"), value, exact, caseSensitive), !found.isEmpty());
    QCOMPARE(f.cities.fieldByName(u"DS_CIDADE").asString(), found.isEmpty() ? kCities.last() : found);
    // The search holds bound controls still while it moves the cursor. They must be released on a
    // hit and on a miss alike, or they would stop following the dataset.
    QVERIFY(!f.cities.controlsDisabled());
}

void tst_QNDBLookupList::locateObjectMissGoesBack()
{
    ListFixture f(*m_db);
    // Record 4 is neither first nor last, so being there after the miss means the position was
    // restored and not just left at one end.
    f.cities.locate(u"CODCID", code(4));
    ScanningLocate locate(&f.cities);
    QVERIFY(!locate.Locate(QStringLiteral("DS_CIDADE"), QStringLiteral("Xique-Xique"), false, false));
    QCOMPARE(f.cities.fieldByName(u"CODCID").asString(), code(4));
    // With no dataset to search, the answer is a plain false, not an error.
    TLocateObject none;
    QVERIFY(!none.Locate(QStringLiteral("DS_CIDADE"), QStringLiteral("Natal"), false, false));
}

// The field NADA does not exist, so the search fails with an exception. It must reach the caller,
// but only after the controls have been enabled again.
void tst_QNDBLookupList::locateObjectPassesErrorsOnAfterCleaningUp()
{
    ListFixture f(*m_db);
    const std::unique_ptr<TLocateObject> locate = CreateLocate(&f.cities);
    QVERIFY_THROWS_EXCEPTION(Exception, locate->Locate(QStringLiteral("NADA"), QStringLiteral("x"), false, false));
    QVERIFY(!f.cities.controlsDisabled());
}

// A dataset that fails while searching is said, not taken for a miss.
void tst_QNDBLookupList::listReportsLocateErrors()
{
    FailingRows rows;
    rows.open();
    DataSource source(&rows);
    TQNDBLookupList list;
    list.setLookupSource(&source);
    list.setLookupField(QStringLiteral("CODCID"));
    list.setLookupDisplay(QStringLiteral("DS_CIDADE"));
    // All the names are Natal, so a search for Xique matches none and has to read on past the
    // tenth row, where the failure waits.
    rows.fail = true;
    ShownMessages shown;
    // Unlike the locate object, the list does not let the exception out: it shows the message and
    // answers false. The message is what sets a failure apart from a miss.
    QVERIFY(!list.Locate(list.displayField(), QStringLiteral("Xique"), false));
    QCOMPARE(shown.texts, QStringList{ QStringLiteral("Connection lost") });
    QVERIFY(!rows.controlsDisabled());
}

// No source is set, so the list has no rows: its value is the empty value and its key is null.
void tst_QNDBLookupList::defaults()
{
    TQNDBLookupList list;
    QCOMPARE(list.width(), 121);
    QCOMPARE(list.rowCount(), 7);
    QCOMPARE(list.listStyle(), lsFixed);
    QCOMPARE(list.fieldsDelimiter(), QLatin1Char(','));
    QVERIFY(list.ignoreCase());
    QVERIFY(list.indexSwitch());
    QVERIFY(!list.readOnly());
    QCOMPARE(list.value(), list.emptyValue());
    QVERIFY(list.keyValue().isNull());
    QCOMPARE(list.focusPolicy(), Qt::StrongFocus);
}

// The shown column is the row count after limiting it to 1 through 50. The buffered column is how
// many records are held for those rows: the empty row takes one line without a record, so 7 rows
// need only 6.
void tst_QNDBLookupList::rowCountAndHeight_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("displayEmpty");
    QTest::addColumn<int>("shown");
    QTest::addColumn<int>("buffered");
    QTest::newRow("7") << 7 << QString() << 7 << 7;
    QTest::newRow("7 with the empty row") << 7 << QStringLiteral("(nenhuma)") << 7 << 6;
    QTest::newRow("0 -> 1") << 0 << QString() << 1 << 1;
    QTest::newRow("80 -> 50") << 80 << QString() << 50 << 50;
}

void tst_QNDBLookupList::rowCountAndHeight()
{
    QFETCH(int, rows);
    QFETCH(QString, displayEmpty);
    QFETCH(int, shown);
    QFETCH(int, buffered);
    ListFixture f(*m_db);
    f.list.setDisplayEmpty(displayEmpty);
    f.list.setRowCount(rows);
    QCOMPARE(f.list.rowCount(), shown);
    // The height is always the border plus a whole number of rows, so no row is cut off at the
    // bottom.
    QCOMPARE(f.list.height(), f.list.borderSize() + shown * f.list.itemHeight());
    QCOMPARE(f.list.lookupLink().bufferCount(), buffered);
    // Bounds keep whole rows.
    f.list.show();
    // Room for three and a half rows is cut down to three. The list is shown first because Qt
    // holds back a hidden widget's resize event until it appears.
    f.list.resize(f.list.width(), f.list.borderSize() + 3 * f.list.itemHeight() + f.list.itemHeight() / 2);
    QCOMPARE(f.list.rowCount(), 3);
    QCOMPARE(f.list.height(), f.list.borderSize() + 3 * f.list.itemHeight());
}

// The expected times fit 200 - 15 × distance, never below zero: 1 px gives 185, 4 px gives 140 and
// 13 px gives 5, while 14 px would give -10 and so gives 0. The further out the mouse is, the
// faster the list scrolls.
void tst_QNDBLookupList::autoScrollInterval_data()
{
    QTest::addColumn<int>("distance");
    QTest::addColumn<int>("interval");
    QTest::newRow("1 px") << 1 << 185;
    QTest::newRow("4 px") << 4 << 140;
    QTest::newRow("13 px") << 13 << 5;
    QTest::newRow("14 px") << 14 << 0;
    QTest::newRow("40 px") << 40 << 0;
}

void tst_QNDBLookupList::autoScrollInterval()
{
    QFETCH(int, distance);
    QFETCH(int, interval);
    QCOMPARE(TQNDBLookupList::AutoScrollInterval(distance), interval);
}

void tst_QNDBLookupList::typingSearchesThePrefix()
{
    ListFixture f(*m_db);
    // With the clock standing still, no time passes between keys, so a slow machine cannot turn
    // the typing into several searches.
    Clock::Fixed clock(QDateTime(QDate(2024, 3, 15), QTime(10, 0)));
    QTest::keyClicks(&f.list, QStringLiteral("sÃ"));
    // Santos comes before São Paulo in the table, but it fails at the second letter. Case is
    // ignored, so sÃ finds São Paulo, record 3.
    QCOMPARE(f.list.displayValue(), kCities[2]);
    QCOMPARE(f.list.value(), code(3));
    // The search text takes the record's letters.
    QCOMPARE(f.list.searchText(), QStringLiteral("Sã"));
    // A prefix no row has changes nothing; Backspace shortens the search.
    QTest::keyClicks(&f.list, QStringLiteral("x"));
    QCOMPARE(f.list.value(), code(3));
    QCOMPARE(f.list.searchText(), QStringLiteral("Sã"));
    QTest::keyClick(&f.list, Qt::Key_Backspace);
    QCOMPARE(f.list.searchText(), QStringLiteral("S"));
    QCOMPARE(f.list.value(), code(3)); // the current record still starts so
    QTest::keyClick(&f.list, Qt::Key_Backspace);
    QCOMPARE(f.list.searchText(), QString());
    QCOMPARE(f.list.value(), code(1)); // an empty search goes to the first record
    QTest::keyClick(&f.list, Qt::Key_Escape);
    QCOMPARE(f.list.searchText(), QString());
}

void tst_QNDBLookupList::pauseStartsNewSearch()
{
    ListFixture f(*m_db);
    const QDateTime start(QDate(2024, 3, 15), QTime(10, 0));
    {
        // Each block sets its own time and lets go of it at the end, so only one fixed clock
        // exists at once.
        Clock::Fixed clock(start);
        QTest::keyClicks(&f.list, QStringLiteral("s"));
    }
    {
        Clock::Fixed clock(start.addMSecs(1500));
        // 1.5 seconds after the first letter the search still goes on: s and a make Sa.
        QTest::keyClicks(&f.list, QStringLiteral("a"));
        QCOMPARE(f.list.searchText(), QStringLiteral("Sa"));
    }
    {
        Clock::Fixed clock(start.addMSecs(4000));
        // 2.5 seconds have gone by since the last key, so p begins a new search and finds Palmas.
        // Added to the old text it would make Sap, which no city matches.
        QTest::keyClicks(&f.list, QStringLiteral("p"));
        QCOMPARE(f.list.searchText(), QStringLiteral("P"));
        QCOMPARE(f.list.displayValue(), QStringLiteral("Palmas"));
    }
}

void tst_QNDBLookupList::choosingWritesTheBoundField()
{
    ListFixture f(*m_db);
    f.bind();
    QSignalSpy clicks(&f.list, &TQNLookupControl::clicked);
    // The list edits the record by itself: typing cur reaches Curitiba, record 6, and its code
    // lands in the field with the record left in Edit for the caller to post.
    QTest::keyClicks(&f.list, QStringLiteral("cur"));
    QCOMPARE(f.address.state(), DataSetState::Edit);
    QCOMPARE(f.boundCode().toString(), code(6));
    QCOMPARE(f.list.value(), code(6));
    QCOMPARE(f.list.displayValue(), QStringLiteral("Curitiba"));
    QVERIFY(!clicks.isEmpty());
    // Read-only: the choice stays.
    f.address.post();
    f.list.setReadOnly(true);
    QTest::keyClick(&f.list, Qt::Key_Down);
    // Down would go to record 7, Manaus. The read-only list neither writes that code nor puts the
    // record into Edit.
    QCOMPARE(f.boundCode().toString(), code(6));
    QCOMPARE(f.address.state(), DataSetState::Browse);
}

void tst_QNDBLookupList::boundRecordMovesTheList()
{
    ListFixture f(*m_db);
    f.bind();
    f.address.edit();
    // The binding works in this direction too: a new code in the address moves the list and, with
    // it, the cursor of the cities.
    f.address.fieldByName(u"CODCID").setAsString(code(7));
    QCOMPARE(f.list.value(), code(7));
    QCOMPARE(f.list.displayValue(), QStringLiteral("Manaus"));
    QCOMPARE(f.cities.fieldByName(u"CODCID").asString(), code(7));
    f.address.fieldByName(u"CODCID").clear();
    QCOMPARE(f.list.value(), QString());
    QCOMPARE(f.list.displayValue(), QString());
    // Value set by code goes through the field.
    f.list.setValue(code(9));
    QCOMPARE(f.boundCode().toString(), code(9));
    QCOMPARE(f.list.displayValue(), QStringLiteral("Natal"));
    // Set by the displayed text, the list looks the city up and writes its code: Recife is record
    // 8.
    f.list.setDisplayValue(QStringLiteral("Recife"));
    QCOMPARE(f.boundCode().toString(), code(8));
}

void tst_QNDBLookupList::keysMoveTheChoice_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("chosen");
    QTest::newRow("Down") << 2 << int(Qt::Key_Down) << 3;
    QTest::newRow("Right") << 2 << int(Qt::Key_Right) << 3;
    QTest::newRow("Up") << 2 << int(Qt::Key_Up) << 1;
    QTest::newRow("Up at the first") << 1 << int(Qt::Key_Up) << 1;
    // A page is the 7 visible rows less one, so a row stays in common: 2 + 6 = 8. From 8 the step
    // would reach 14 and stops at 10; upwards, 9 - 6 = 3.
    QTest::newRow("Page Down: rows - 1") << 2 << int(Qt::Key_PageDown) << 8;
    QTest::newRow("Page Down near the end") << 8 << int(Qt::Key_PageDown) << 10;
    QTest::newRow("Page Up") << 9 << int(Qt::Key_PageUp) << 3;
    QTest::newRow("Home") << 6 << int(Qt::Key_Home) << 1;
    QTest::newRow("End") << 2 << int(Qt::Key_End) << 10;
}

// The list is not bound here, so the choice is kept in its own value.
void tst_QNDBLookupList::keysMoveTheChoice()
{
    QFETCH(int, start);
    QFETCH(int, key);
    QFETCH(int, chosen);
    ListFixture f(*m_db);
    f.list.setValue(code(start));
    QCOMPARE(f.list.displayValue(), kCities[start - 1]);
    QTest::keyClick(&f.list, Qt::Key(key));
    QCOMPARE(f.list.value(), code(chosen));
    QCOMPARE(f.list.displayValue(), kCities[chosen - 1]);
}

// Only a list with an empty-row text has a place above the first record. Without one, Up at the
// first record stays there, as keysMoveTheChoice checks.
void tst_QNDBLookupList::upFromFirstChoosesEmptyRow()
{
    ListFixture f(*m_db);
    f.bind();
    f.list.setDisplayEmpty(QStringLiteral("(nenhuma)"));
    f.list.setValue(code(2));
    QTest::keyClick(&f.list, Qt::Key_Up);
    QCOMPARE(f.boundCode().toString(), code(1));
    QTest::keyClick(&f.list, Qt::Key_Up);
    // The empty row writes null to the field, not an empty text.
    QVERIFY(f.boundCode().isNull());
    QCOMPARE(f.list.value(), f.list.emptyValue());
    QCOMPARE(f.list.displayValue(), QString());
    // With an EmptyValue it is written instead.
    f.list.setValue(code(1));
    f.list.setEmptyValue(QStringLiteral("00"));
    QTest::keyClick(&f.list, Qt::Key_Up);
    QCOMPARE(f.boundCode().toString(), QStringLiteral("00"));
    // The field now holds 00, but the key stays null, because the empty row still stands for no
    // record.
    QVERIFY(f.list.keyValue().isNull());
}

void tst_QNDBLookupList::mouseChoosesTheRowUnderIt()
{
    ListFixture f(*m_db);
    f.bind();
    f.list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.list));
    const int h = f.list.itemHeight();
    // One pixel into the fourth row: rows 0 to 2 take up 3 * h pixels, so this point belongs to
    // record 4.
    QTest::mouseClick(f.list.viewport(), Qt::LeftButton, {}, QPoint(10, 3 * h + 1));
    QCOMPARE(f.boundCode().toString(), code(4));
    // The empty row is the first one when shown.
    f.list.setDisplayEmpty(QStringLiteral("(nenhuma)"));
    QTest::mouseClick(f.list.viewport(), Qt::LeftButton, {}, QPoint(10, 1));
    QVERIFY(f.boundCode().isNull());
    // The empty row pushes the records down by one line, so the second line is now record 1.
    QTest::mouseClick(f.list.viewport(), Qt::LeftButton, {}, QPoint(10, h + 1));
    QCOMPARE(f.boundCode().toString(), code(1));
    // Below the last row: the last visible one.
    QTest::mouseClick(f.list.viewport(), Qt::LeftButton, {}, QPoint(10, f.list.viewport()->height() + 40));
    // Of the 7 lines one is the empty row, so the last visible record is number 6.
    QCOMPARE(f.boundCode().toString(), code(6));
}

void tst_QNDBLookupList::draggingBelowScrollsOneRecord()
{
    ListFixture f(*m_db);
    f.bind();
    f.list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.list));
    QWidget *rows = f.list.viewport();
    // The button stays down until the release at the end, which makes the move in between a drag.
    QTest::mousePress(rows, Qt::LeftButton, {}, QPoint(10, 1));
    QCOMPARE(f.boundCode().toString(), code(1));
    // 4 pixels below the rows: the last visible row, then one more.
    QMouseEvent move(QEvent::MouseMove, QPointF(10, rows->height() + 3),
                     rows->mapToGlobal(QPointF(10, rows->height() + 3)), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    // The event is built by hand to state that the left button is held. The drag first takes
    // record 7, the last visible one, then scrolls once to 8, leaving records 2 to 8 in view.
    QCoreApplication::sendEvent(rows, &move);
    QCOMPARE(f.boundCode().toString(), code(8));
    QTest::mouseRelease(rows, Qt::LeftButton, {}, QPoint(10, rows->height() - 1));
    QCOMPARE(f.boundCode().toString(), code(8)); // the last visible row now
}

// The bar shows a rough place, not a record number: 0 at the first record, 4 at the last and 2 in
// between.
void tst_QNDBLookupList::scrollBarScrollsRecords_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("action");
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("position");
    // The rows show records 1 to 7. Scrolling down a line brings in record 8, and that one becomes
    // current, not record 2.
    QTest::newRow("line down") << 1 << int(QAbstractSlider::SliderSingleStepAdd) << 8 << 2;
    QTest::newRow("line up at the top") << 1 << int(QAbstractSlider::SliderSingleStepSub) << 1 << 0;
    QTest::newRow("page down") << 1 << int(QAbstractSlider::SliderPageStepAdd) << 10 << 4;
    QTest::newRow("bottom") << 1 << int(QAbstractSlider::SliderToMaximum) << 10 << 4;
    QTest::newRow("top") << 9 << int(QAbstractSlider::SliderToMinimum) << 1 << 0;
}

void tst_QNDBLookupList::scrollBarScrollsRecords()
{
    QFETCH(int, start);
    QFETCH(int, action);
    QFETCH(int, current);
    QFETCH(int, position);
    ListFixture f(*m_db);
    f.cities.first();
    // The cursor is set on the dataset itself, not through the list's value, since it is the
    // records that the bar scrolls.
    f.cities.moveBy(start - 1);
    QScrollBar *bar = f.list.verticalScrollBar();
    QCOMPARE(bar->maximum(), 4); // the 7 rows are full
    // Goes through Qt's own slider action, as a click on the bar would. The list then moves the
    // dataset and puts the bar at the matching place.
    bar->triggerAction(QAbstractSlider::SliderAction(action));
    QCOMPARE(f.cities.fieldByName(u"CODCID").asString(), code(current));
    QCOMPARE(bar->value(), position);
}

void tst_QNDBLookupList::removedLookupSourceIsForgotten()
{
    ListFixture f(*m_db);
    auto source = std::make_unique<DataSource>(&f.cities);
    f.list.setLookupSource(source.get());
    QVERIFY(f.list.listActive());
    // Only the source is destroyed; the cities stay open. The list must drop its pointer and count
    // itself inactive, since the painting below would otherwise use rows it can no longer reach.
    source.reset();
    QCOMPARE(f.list.lookupSource(), nullptr);
    QVERIFY(!f.list.listActive());
    f.list.grab(); // paints without the rows
}

void tst_QNDBLookupList::circularBindingRefused()
{
    ListFixture f(*m_db);
    // The try covers both calls, so the refusal may come from either. If neither throws, QFAIL
    // ends the test.
    try {
        f.list.setDataSource(&f.citySource);
        f.list.setDataField(QStringLiteral("CODCID"));
        QFAIL("bound to its own lookup dataset");
    } catch (const Exception &error) {
        QCOMPARE(error.message(), QStringLiteral("Circular datalinks are not allowed"));
    }
}

// CIDADE is looked up through CODCID, so the list binds to CODCID and takes its rows and display
// field from the field's definition. A new list is used because the fixture's own already has a
// lookup source.
void tst_QNDBLookupList::lookupFieldBindsItsKeyField()
{
    ListFixture f(*m_db);
    MemTable address;
    address.fieldDefs().add(QStringLiteral("CODCID"), FieldType::String, 10);
    address.addLookupField(
        { QStringLiteral("CIDADE"), FieldType::String, 30 },
        { QStringLiteral("CODCID"), &f.cities, QStringLiteral("CODCID"), QStringLiteral("DS_CIDADE") });
    address.createTable();
    address.open();
    address.append();
    address.fieldByName(u"CODCID").setAsString(code(5));
    address.post();
    DataSource source(&address);
    TQNDBLookupList list;
    list.setDataSource(&source);
    list.setDataField(QStringLiteral("CIDADE"));
    QVERIFY(list.lookupMode());
    QCOMPARE(list.masterField(), &address.fieldByName(u"CODCID"));
    QCOMPARE(list.lookupField(), QString());
    QCOMPARE(list.lookupSource(), nullptr);
    QCOMPARE(list.displayField(), &f.cities.fieldByName(u"DS_CIDADE"));
    QCOMPARE(list.value(), code(5));
    QCOMPARE(list.displayValue(), QStringLiteral("Belo Horizonte"));
    // While the field's definition decides the lookup, the list refuses a lookup field of its own
    // instead of ignoring it.
    QVERIFY_THROWS_EXCEPTION(Exception, list.setLookupField(QStringLiteral("SIGLA")));
    // One step from record 5 to 6 writes the code to CODCID, and CIDADE follows with the matching
    // name.
    QTest::keyClick(&list, Qt::Key_Down);
    QCOMPARE(address.fieldByName(u"CODCID").asString(), code(6));
    QCOMPARE(address.fieldByName(u"CIDADE").asString(), QStringLiteral("Curitiba"));
}

void tst_QNDBLookupList::paintsWithoutErrors()
{
    ListFixture f(*m_db);
    f.list.setDisplayEmpty(QStringLiteral("(nenhuma)"));
    f.list.setValue(code(3));
    int pictures = 0;
    // The check returns from the callback alone if it fails. The picture then goes uncounted, so
    // the total at the end is wrong as well.
    f.list.setOnGetImage([&](QObject *sender, bool, QPixmap &picture, int &margin) {
        QCOMPARE(sender, &f.list);
        picture = QPixmap(8, 8);
        picture.fill(Qt::red);
        margin = 12;
        ++pictures;
    });
    // Both styles are painted because the image callback must be called in each. grab() paints
    // into a pixmap without the list being shown.
    for (const TLookupListStyle style : { lsFixed, lsDelimited }) {
        f.list.setListStyle(style);
        const QImage image = f.list.grab().toImage();
        QVERIFY(!image.isNull());
    }
    // One picture for each visible line, the empty row included: 7 lines in 2 styles make 14.
    QCOMPARE(pictures, 2 * f.list.rowCount());
    // Painting leaves the rows' reading where it was.
    QCOMPARE(f.cities.fieldByName(u"CODCID").asString(), code(3));
}

// As the list is a widget, the tests run under a QApplication, which this macro creates before the
// test object.
QTEST_MAIN(tst_QNDBLookupList)
#include "tst_qndblookuplist.moc"
