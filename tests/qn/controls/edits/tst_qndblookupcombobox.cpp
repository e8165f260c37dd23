/*
 * Checks the city combo box against a real database: the key in an address row decides which city
 * is shown, and a city picked in the list puts its key back in the row. ComboFixture opens both
 * queries, binds the combo and rolls the shared transaction back at the end. The tests share one
 * database, filled by initTestCase, and start from a single address row holding 3548500, Santos. A
 * test that commits another key therefore has to restore that one. Tests that need focus or the
 * combo's loading step call show() before sending keys.
 */
#include "qn/controls/edits/QNDBLookupComboBox.h"

#include "SearchHookStubs.h"

#include "qn/controls/edits/QNSearchRecordDetailsQuery.h"

#include "support/ScreenTestContext.h"

#include "platform/data/FbTransaction.h"
#include "platform/data/MemTable.h"
#include "platform/data/QueryDataSet.h"

#include <QAbstractItemView>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

// An address row whose city is chosen from the cities, both in a database
// made from the creation scripts, in a window with a control before and after.
struct ComboFixture
{
    // Both queries are open before the combo is bound, and the bindings alone make it show Santos:
    // showsTheRowOfTheFieldsKey reads the text without ever showing the window.
    explicit ComboFixture(ScreenTestContext &db)
        : db(db)
    {
        cities.setTransaction(&db.context.transaction());
        cities.setSql(QStringLiteral("SELECT CODCID, DS_CIDADE FROM CIDADE ORDER BY DS_CIDADE"));
        cities.open();
        address.setTransaction(&db.context.transaction());
        address.setSql(QStringLiteral("SELECT ID, CODCID FROM TESTE_ENDERECO"));
        // The update table and the key field let post() write the joined-in change back to its own
        // row. The cities need neither, because they are only read.
        address.setUpdateTable(QStringLiteral("TESTE_ENDERECO"));
        address.setKeyFields(QStringLiteral("ID"));
        address.open();
        combo->setObjectName(QStringLiteral("cbCidade"));
        combo->setLookupSource(&citySource);
        combo->setLookupField(QStringLiteral("CODCID"));
        combo->setLookupDisplay(QStringLiteral("DS_CIDADE"));
        combo->setDataSource(&addressSource);
        combo->setDataField(QStringLiteral("CODCID"));
        layout->addWidget(before);
        layout->addWidget(combo);
        layout->addWidget(after);
    }
    // The transaction belongs to the shared database, not to the fixture. Rolling it back drops
    // what a test left uncommitted, so the next fixture finds Santos in the row again; a commit is
    // beyond its reach.
    ~ComboFixture()
    {
        address.close();
        db.context.transaction().rollback();
    }

    // Qt gives keyboard focus only inside an active window, so the window is waited for before the
    // combo asks for focus. The first showing also runs the combo's loading step, on which the
    // caption, stored configuration and record details tests depend.
    void show()
    {
        window->show();
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        combo->setFocus();
        QTRY_VERIFY(combo->hasFocus());
    }

    ScreenTestContext &db;
    QueryDataSet cities;
    DataSource citySource{ &cities };
    QueryDataSet address;
    DataSource addressSource{ &address };
    // Declared after the data sources and datasets, so it is destroyed before them. It owns the
    // layout and the three controls, which means the combo is gone before anything it is bound to.
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    QVBoxLayout *layout = new QVBoxLayout(window.get());
    // Qt's tab order follows the order in which children are created. Since members are made in
    // declaration order, before, combo, after is also the focus order that keysWhileClosed counts
    // on.
    QLineEdit *before = new QLineEdit(window.get());
    TQNDBLookupComboBox *combo = new TQNDBLookupComboBox(window.get());
    QLineEdit *after = new QLineEdit(window.get());
};

class tst_QNDBLookupComboBox : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void defaults();
    void showsTheRowOfTheFieldsKey();
    void choosingWritesTheKey();
    void recordThatWillNotEditShowsItsValueAgain();
    void keysWhileClosed_data();
    void keysWhileClosed();
    void ctrlOpensTheList();
    void captionFollowsTheFieldUntilTheFormSetsOne();
    void searchHooksExcludeEachOther();
    void storedConfiguration();
    void boundToALookupField();
    void recordDetailsAreTheLookupTable();

private:
    std::unique_ptr<ScreenTestContext> m_db;
};

// Qt Test runs this once, ahead of the other slots. The rows must survive the rollback at the end
// of each fixture, so they go in through run() and not through a fixture's queries.
void tst_QNDBLookupComboBox::initTestCase()
{
    m_db = std::make_unique<ScreenTestContext>();
    // Sorted by name, as the fixture reads them, the cities become Rio de Janeiro at index 0,
    // Santos at 1 and São Paulo at 2. Tests that pick index 0 expect 3304557.
    m_db->run(QStringLiteral("INSERT INTO CIDADE (CODCID, DS_CIDADE) VALUES ('3550308', 'São Paulo')"));
    m_db->run(QStringLiteral("INSERT INTO CIDADE (CODCID, DS_CIDADE) VALUES ('3304557', 'Rio de Janeiro')"));
    m_db->run(QStringLiteral("INSERT INTO CIDADE (CODCID, DS_CIDADE) VALUES ('3548500', 'Santos')"));
    m_db->run(QStringLiteral("CREATE TABLE TESTE_ENDERECO (ID INTEGER NOT NULL PRIMARY KEY, CODCID VARCHAR(10))"));
    m_db->run(QStringLiteral("INSERT INTO TESTE_ENDERECO (ID, CODCID) VALUES (1, '3548500')"));
}

// The combo gets no parent, source or field, so the values read are those its construction leaves
// behind.
void tst_QNDBLookupComboBox::defaults()
{
    TQNDBLookupComboBox combo;
    QCOMPARE(combo.font().family(), QStringLiteral("Courier New"));
    QCOMPARE(combo.font().pointSize(), 9);
    QCOMPARE(combo.height(), 21);
    QVERIFY(combo.hasFrame());
    QCOMPARE(combo.attachedLabel().position(), lpLeft);
    QCOMPARE(combo.attachedLabel().spacing(), 3);
    QVERIFY(combo.attachedLabel().font().bold());
}

void tst_QNDBLookupComboBox::showsTheRowOfTheFieldsKey()
{
    ComboFixture f(*m_db);
    QCOMPARE(f.combo->count(), 3);
    QCOMPARE(f.combo->itemText(0), QStringLiteral("Rio de Janeiro"));
    QCOMPARE(f.combo->currentText(), QStringLiteral("Santos"));
    QCOMPARE(f.combo->currentKey(), QStringLiteral("3548500"));
    // The lookup table's cursor is not moved by reading its rows.
    QCOMPARE(f.cities.recNo(), 1);
    // Setting the field is enough for the combo to follow; nothing is posted here.
    f.address.edit();
    f.address.fieldByName(u"CODCID").setAsString(QStringLiteral("3550308"));
    QCOMPARE(f.combo->currentText(), QStringLiteral("São Paulo"));
    f.address.fieldByName(u"CODCID").clear();
    QCOMPARE(f.combo->currentIndex(), -1);
    // A key that no city has is shown like a null one, with no row selected, instead of keeping
    // the last city on display.
    f.address.fieldByName(u"CODCID").setAsString(QStringLiteral("9999999"));
    QCOMPARE(f.combo->currentIndex(), -1);
}

void tst_QNDBLookupComboBox::choosingWritesTheKey()
{
    ComboFixture f(*m_db);
    f.show();
    f.combo->showPopup();
    QAbstractItemView *view = f.combo->view();
    // Making a row current in the popup only highlights it. The Return key sent to the view is
    // what makes it the choice.
    view->setCurrentIndex(view->model()->index(0, 0));
    QTest::keyClick(view, Qt::Key_Return);
    // The choice starts the edit by itself and stops there: the key is in the field, but posting
    // is left to the caller.
    QCOMPARE(f.address.state(), DataSetState::Edit);
    QCOMPARE(f.address.fieldByName(u"CODCID").asString(), QStringLiteral("3304557"));
    f.address.post();
    f.db.context.transaction().commit();
    QCOMPARE(f.db.committedValue(QStringLiteral("SELECT CODCID FROM TESTE_ENDERECO WHERE ID = 1")).toString(),
             QStringLiteral("3304557"));
    // The commit above cannot be rolled back by the fixture, so Santos is put back by hand.
    // Without this, later tests that expect 3548500 would start from Rio de Janeiro.
    f.db.run(QStringLiteral("UPDATE TESTE_ENDERECO SET CODCID = '3548500' WHERE ID = 1"));
}

// By the time the read-only dataset refuses the edit, the popup has already accepted Rio de
// Janeiro. The combo has to go back to the field's value, or it would show a city the record does
// not hold.
void tst_QNDBLookupComboBox::recordThatWillNotEditShowsItsValueAgain()
{
    ComboFixture f(*m_db);
    f.address.setReadOnly(true);
    f.show();
    f.combo->showPopup();
    QAbstractItemView *view = f.combo->view();
    view->setCurrentIndex(view->model()->index(0, 0));
    QTest::keyClick(view, Qt::Key_Return);
    QCOMPARE(f.address.state(), DataSetState::Browse);
    QCOMPARE(f.combo->currentText(), QStringLiteral("Santos"));
}

// The forward column names the neighbour that gets the focus: true for the control after the
// combo, false for the one before. Keys travel as int because the column is declared so.
void tst_QNDBLookupComboBox::keysWhileClosed_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("forward");
    QTest::newRow("Enter") << int(Qt::Key_Return) << true;
    QTest::newRow("Down") << int(Qt::Key_Down) << true;
    QTest::newRow("Up") << int(Qt::Key_Up) << false;
}

void tst_QNDBLookupComboBox::keysWhileClosed()
{
    QFETCH(int, key);
    QFETCH(bool, forward);
    ComboFixture f(*m_db);
    f.show();
    QTest::keyClick(f.combo, Qt::Key(key));
    QTRY_VERIFY((forward ? f.after : f.before)->hasFocus());
    // A plain QComboBox changes its row on Up and Down even when closed. Here the keys only move
    // the focus, so the city must be the same afterwards.
    QCOMPARE(f.combo->currentText(), QStringLiteral("Santos"));
}

void tst_QNDBLookupComboBox::ctrlOpensTheList()
{
    ComboFixture f(*m_db);
    f.show();
    // Ctrl is pressed alone, with no second key. droppedDown() must answer at once, while the
    // view's becoming visible is waited for.
    QTest::keyClick(f.combo, Qt::Key_Control, Qt::ControlModifier);
    QVERIFY(f.combo->droppedDown());
    QTRY_VERIFY(f.combo->view()->isVisible());
    f.combo->hidePopup();
    QVERIFY(!f.combo->droppedDown());
}

void tst_QNDBLookupComboBox::captionFollowsTheFieldUntilTheFormSetsOne()
{
    ComboFixture f(*m_db);
    // Both labels are set before show(), because loading is when the caption is first taken from
    // the field.
    f.address.fieldByName(u"CODCID").setDisplayLabel(QStringLiteral("Cidade"));
    f.address.fieldByName(u"ID").setDisplayLabel(QStringLiteral("Código"));
    f.combo->attachedLabel().setAttached(true);
    f.show(); // loading takes the caption from the field
    QVERIFY(f.combo->attachedLabel().label());
    QCOMPARE(f.combo->attachedLabel().label()->text(), QStringLiteral("Cidade"));
    QCOMPARE(f.combo->attachedLabel().label()->objectName(), QStringLiteral("cbCidadeSubLabel"));
    // The caption still comes from a field here, so changing the field replaces it: Cidade becomes
    // Código. Once the form's own text marks it as modified, the same call leaves it alone.
    f.combo->setDataField(QStringLiteral("ID"));
    QCOMPARE(f.combo->attachedLabel().caption(), QStringLiteral("Código"));
    // A caption typed over another is the form's: it stays.
    f.combo->attachedLabel().setCaption(QStringLiteral("Município"));
    QVERIFY(f.combo->attachedLabel().modified());
    f.combo->setDataField(QStringLiteral("CODCID"));
    QCOMPARE(f.combo->attachedLabel().caption(), QStringLiteral("Município"));
}

// Setting either hook clears the other, in both directions, so at most one is bound at a time.
void tst_QNDBLookupComboBox::searchHooksExcludeEachOther()
{
    TQNDBLookupComboBox combo;
    auto search = std::make_unique<SearchStub>();
    auto values = std::make_unique<ListValuesStub>();
    combo.setSearchDialog(search.get());
    combo.setSearchListValuesDialog(values.get());
    QCOMPARE(combo.searchDialog(), nullptr);
    QCOMPARE(combo.searchListValuesDialog(), values.get());
    combo.setSearchDialog(search.get());
    QCOMPARE(combo.searchListValuesDialog(), nullptr);
    QCOMPARE(combo.searchDialog(), search.get());
    // The combo does not own its hooks. When one is destroyed elsewhere the combo must read null,
    // not a dangling pointer; the same is checked for the list of values below.
    search.reset();
    QCOMPARE(combo.searchDialog(), nullptr);
    combo.setSearchListValuesDialog(values.get());
    values.reset();
    QCOMPARE(combo.searchListValuesDialog(), nullptr);
}

// The stubs are declared before the combos and so outlive them. One store counts for both parts of
// the test: it must still read 0 after the first combo and 1 after the second.
void tst_QNDBLookupComboBox::storedConfiguration()
{
    StoreSpy store;
    ListValuesStub values;
    {
        TQNDBLookupComboBox combo;
        combo.setStoreEditsCfg(&store);
        combo.setSearchListValuesDialog(&values);
        combo.Loaded();
        QCOMPARE(store.loads, 0); // a list of values is bound instead
    }
    ComboFixture f(*m_db);
    f.combo->setStoreEditsCfg(&store);
    f.show();
    QCOMPARE(store.loads, 1);
    // Loading a second time must not read the store again, since show() has already done so.
    f.combo->Loaded();
    QCOMPARE(store.loads, 1);
    QTest::keyClick(f.combo, Qt::Key_F12, Qt::ControlModifier);
    QCOMPARE(store.edits, 1);
}

// CIDADE holds no data of its own: its text is found in the cities through CODCID. The combo bound
// to it must therefore work on CODCID, taking its rows from the field's definition and not from
// its own lookup settings.
void tst_QNDBLookupComboBox::boundToALookupField()
{
    ComboFixture f(*m_db);
    MemTable address;
    address.fieldDefs().add(QStringLiteral("CODCID"), FieldType::String, 10);
    address.addLookupField({ QStringLiteral("CIDADE"), FieldType::String, 30 },
                           { QStringLiteral("CODCID"), &f.cities, QStringLiteral("CODCID"), QStringLiteral("DS_CIDADE") });
    address.createTable();
    address.open();
    address.append();
    address.fieldByName(u"CODCID").setAsString(QStringLiteral("3548500"));
    address.post();
    DataSource source(&address);
    TQNDBLookupComboBox &combo = *f.combo;
    combo.setDataSource(&source);
    combo.setDataField(QStringLiteral("CIDADE"));
    QVERIFY(combo.lookupMode());
    QCOMPARE(combo.masterField(), &address.fieldByName(u"CODCID"));
    // In this mode the combo's own lookup source and field read as empty, yet the three rows are
    // there, because they come from the field's lookup dataset.
    QCOMPARE(combo.lookupSource(), nullptr);
    QCOMPARE(combo.lookupField(), QString());
    QCOMPARE(combo.count(), 3);
    QCOMPARE(combo.currentText(), QStringLiteral("Santos"));
    // The key field changed elsewhere: the combo follows.
    address.edit();
    address.fieldByName(u"CODCID").setAsString(QStringLiteral("3550308"));
    QCOMPARE(combo.currentText(), QStringLiteral("São Paulo"));
    address.post();

    // Choosing writes the key field; the lookup field shows the choice.
    f.show();
    // The record was posted just before, so the Edit state found below can only come from this
    // choice.
    combo.showPopup();
    combo.view()->setCurrentIndex(combo.view()->model()->index(0, 0));
    QTest::keyClick(combo.view(), Qt::Key_Return);
    QCOMPARE(address.state(), DataSetState::Edit);
    QCOMPARE(address.fieldByName(u"CODCID").asString(), QStringLiteral("3304557"));
    QCOMPARE(address.fieldByName(u"CIDADE").asString(), QStringLiteral("Rio de Janeiro"));
    address.post();

    // A data field again: the combo's own lookup table.
    combo.setDataField(QStringLiteral("CODCID"));
    QVERIFY(!combo.lookupMode());
    // The settings made by the fixture were set aside, not lost: they return without being set
    // again.
    QCOMPARE(combo.lookupSource(), &f.citySource);
    QCOMPARE(combo.lookupField(), QStringLiteral("CODCID"));
    QCOMPARE(combo.currentText(), QStringLiteral("Rio de Janeiro"));
}

// Here the combo's rows come from a query that takes two parameters: INICIAL, supplied by a
// callback, and CODCID, taken from the key the combo holds. The key's own city is thus listed even
// when its name does not match the prefix.
void tst_QNDBLookupComboBox::recordDetailsAreTheLookupTable()
{
    ComboFixture f(*m_db);
    TQNDBLookupComboBox &combo = *f.combo;
    QCOMPARE(combo.recordDetails()->objectName(), QStringLiteral("LookupDetails"));
    QCOMPARE(combo.property("LookupDetails").value<TQNSearchRecordDetailsData *>(), combo.recordDetails());
    TQNSearchRecordDetailsQuery db;
    db.setTransaction(&f.db.context.transaction());
    QString initial = QStringLiteral("São");
    db.setVarSystem({ QStringLiteral("INICIAL") });
    // The variable is captured by reference, so assigning to initial changes what the next run of
    // the query asks for, not the rows already read.
    db.setOnReplaceVarSystem([&](QObject *, QString &, QVariant &value) { value = initial; });
    TQNSearchRecordDetails &details = *combo.searchRecordDetails();
    TParamRecordSQL &param = details.paramsRecordSQL().Add();
    param.setParamRecordName(QStringLiteral("CODCID")); // the key the combo holds
    details.setSql({ QStringLiteral("SELECT CODCID, DS_CIDADE FROM CIDADE"),
                     QStringLiteral(" WHERE DS_CIDADE STARTING WITH :INICIAL OR CODCID = :CODCID"),
                     QStringLiteral(" ORDER BY DS_CIDADE") });
    details.setSearchRecordDetailsDB(&db);
    details.setEnabled(true);
    DataSet *record = combo.recordDetails()->datasetRecord();
    QVERIFY(record);
    QCOMPARE(combo.lookupSource(), combo.recordDetails()->dataSourceRecord());
    // Enabling the details connects the record's source to the combo but runs nothing yet.
    QVERIFY(!record->isActive());

    f.show(); // loading runs the query
    QVERIFY(record->isActive());
    const auto items = [&combo] {
        QStringList texts;
        for (int i = 0; i < combo.count(); ++i)
            texts << combo.itemText(i);
        return texts;
    };
    // São Paulo matches the prefix São, and Santos comes in only through its key, 3548500.
    QCOMPARE(items(), (QStringList{ QStringLiteral("Santos"), QStringLiteral("São Paulo") }));
    QCOMPARE(combo.currentText(), QStringLiteral("Santos"));

    // Closed, it runs again for the key now held when the list opens.
    f.address.edit();
    f.address.fieldByName(u"CODCID").setAsString(QStringLiteral("3304557"));
    initial = QStringLiteral("Santos");
    // Closes the query, so that opening the list has a reason to run it. With key 3304557 and
    // prefix Santos it must then give Rio de Janeiro and Santos.
    details.SetOpenSQL(false);
    combo.showPopup();
    QVERIFY(record->isActive());
    QCOMPARE(items(), (QStringList{ QStringLiteral("Rio de Janeiro"), QStringLiteral("Santos") }));
    QCOMPARE(combo.currentText(), QStringLiteral("Rio de Janeiro"));
    // Open, the list opens as it is.
    initial = QStringLiteral("São");
    combo.hidePopup();
    combo.showPopup();
    QCOMPARE(combo.count(), 2);
    // The count alone would not tell: a fresh run with prefix São would also give two rows, but
    // with São Paulo as the second. Santos shows the query was not run again.
    QCOMPARE(combo.itemText(1), QStringLiteral("Santos"));
    combo.hidePopup();
}

// Provides the QApplication that widgets need. The include after it is required because a class
// with Q_OBJECT is declared in this source file.
QTEST_MAIN(tst_QNDBLookupComboBox)
#include "tst_qndblookupcombobox.moc"
