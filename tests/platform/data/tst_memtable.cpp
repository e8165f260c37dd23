/*
 * Exercises the in-memory table: sorting, bookmarks, named indexes, filtering, rebuilding its
 * fields and copying rows to and from other datasets. A helper builds a new open table with known
 * rows for each test, so no test depends on what another left behind. The tests then move, sort or
 * edit, and compare a column joined into one comma-separated string, which shows both the order
 * and which rows are visible. Record numbers count from 1 in the order now in force.
 */
#include "platform/data/MemTable.h"
#include "support/DataSetFixtures.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// NAME and AGE rows, AGE empty when negative.
std::unique_ptr<MemTable> peopleTable(const QList<std::pair<QString, int>> &people)
{
    // The steps depend on each other: the definitions shape the fields createTable makes, and the
    // rows go in after open.
    auto table = std::make_unique<MemTable>();
    table->fieldDefs().add(u"NAME"_s, FieldType::String, 30);
    table->fieldDefs().add(u"AGE"_s, FieldType::Integer);
    table->createTable();
    table->open();
    for (const auto &[name, age] : people) {
        table->append();
        table->fieldByName(u"NAME").setAsString(name);
        // A skipped AGE stays null, so it later reads as empty text and not as 0.
        if (age >= 0)
            table->fieldByName(u"AGE").setAsInteger(age);
        table->post();
    }
    // The appends leave the cursor on the last row; tests count on starting at record 1.
    table->first();
    return table;
}

// The rows hold the awkward cases: Ana and ana differ only in case, beatriz and ana tie at 40, and
// Álvaro has an accent and no age.
const QList<std::pair<QString, int>> People = {
    { u"beatriz"_s, 40 }, { u"Ana"_s, 25 }, { u"ana"_s, 40 }, { u"Álvaro"_s, -1 }, { u"Bruno"_s, 31 },
};

} // namespace

class tst_MemTable : public QObject
{
    Q_OBJECT

private slots:
    void sortOn_data()
    {
        QTest::addColumn<QString>("fields");
        QTest::addColumn<SortOptions>("options");
        QTest::addColumn<QString>("names");

        QTest::newRow("insertion order") << "" << SortOptions() << "beatriz,Ana,ana,Álvaro,Bruno";
        QTest::newRow("collation, lower case first") << "NAME" << SortOptions() << "Álvaro,ana,Ana,beatriz,Bruno";
        // Ana (row 2) and ana (row 3) are equal here, so they must come out in insertion order.
        QTest::newRow("case-insensitive keeps ties in place")
            << "NAME" << SortOptions(SortOption::CaseInsensitive) << "Álvaro,Ana,ana,beatriz,Bruno";
        QTest::newRow("descending") << "NAME" << SortOptions(SortOption::Descending) << "Bruno,beatriz,Ana,ana,Álvaro";
        // Álvaro's null age comes before 25 and 31; ana and beatriz tie at 40, and NAME decides
        // between them.
        QTest::newRow("null first, then the second field")
            << "AGE;NAME" << SortOptions() << "Álvaro,Ana,Bruno,ana,beatriz";
    }

    void sortOn()
    {
        QFETCH(QString, fields);
        QFETCH(SortOptions, options);
        QFETCH(QString, names);

        auto table = peopleTable(People);
        // AGE descending puts ana (40) ahead of Ana (25), so the case-insensitive row would give
        // "ana,Ana" if ties kept the previous order and not the insertion order.
        table->sortOn(u"AGE"_s, SortOption::Descending); // a different order first
        table->sortOn(fields, options);
        QCOMPARE(columnText(*table, u"NAME"), names);
    }

    void bookmarkAndCursorSurviveSorting()
    {
        auto table = peopleTable(People);
        QVERIFY(table->locate(u"NAME", u"Bruno"_s));
        const Bookmark bruno = table->bookmark();
        // Record 2 is Ana; sorting by NAME gives Álvaro, ana, Ana, so the same record becomes
        // number 3.
        table->setRecNo(2);
        table->sortOn(u"NAME"_s);
        QCOMPARE(currentName(*table), u"Ana"_s); // the cursor stays on its record
        QCOMPARE(table->recNo(), 3);
        table->sortOn(u"AGE"_s, SortOption::Descending);
        QVERIFY(table->bookmarkValid(bruno));
        table->gotoBookmark(bruno);
        QCOMPARE(currentName(*table), u"Bruno"_s);
        QCOMPARE(table->recNo(), 3);
    }

    void postedRecordTakesItsPlaceInTheOrder()
    {
        auto table = peopleTable(People);
        table->sortOn(u"NAME"_s, SortOption::CaseInsensitive);
        table->append();
        table->fieldByName(u"NAME").setAsString(u"Bia"_s);
        table->post();
        // Reading the column must leave the cursor alone, since the next checks expect it on the
        // new record.
        QCOMPARE(columnText(*table, u"NAME"), u"Álvaro,Ana,ana,beatriz,Bia,Bruno"_s);
        QCOMPARE(currentName(*table), u"Bia"_s);
        QCOMPARE(table->recNo(), 5);

        // The first record is Álvaro; renaming it to Zé moves it from place 1 to place 6, and the
        // cursor goes with it.
        table->first();
        table->edit();
        table->fieldByName(u"NAME").setAsString(u"Zé"_s);
        table->post();
        QCOMPARE(columnText(*table, u"NAME"), u"Ana,ana,beatriz,Bia,Bruno,Zé"_s);
        QCOMPARE(table->recNo(), 6);

        table->sortOn(QString()); // insertion order: Bia was appended last
        QCOMPARE(columnText(*table, u"NAME"), u"beatriz,Ana,ana,Zé,Bruno,Bia"_s);
    }

    void insertKeepsItsPlaceInInsertionOrder()
    {
        auto table = peopleTable(People);
        // insert puts the new record before the current one, so Novo belongs between beatriz and
        // Ana even after sorting and unsorting.
        table->setRecNo(2);
        table->insert();
        table->fieldByName(u"NAME").setAsString(u"Novo"_s);
        table->post();
        table->sortOn(u"NAME"_s);
        table->sortOn(QString());
        QCOMPARE(columnText(*table, u"NAME"), u"beatriz,Novo,Ana,ana,Álvaro,Bruno"_s);
    }

    void namedIndexes()
    {
        auto table = peopleTable(People);
        // Descending covers both fields: at age 40, beatriz comes before ana.
        table->addIndex(u"porIdade"_s, u"AGE;NAME"_s, SortOption::Descending);
        // The lookup ignores case, and indexName returns the spelling given here, not the one from
        // addIndex.
        table->setIndexName(u"PORIDADE"_s);
        QCOMPARE(table->indexName(), u"PORIDADE"_s);
        QCOMPARE(columnText(*table, u"NAME"), u"beatriz,ana,Bruno,Ana,Álvaro"_s);
        table->setIndexName(QString());
        QCOMPARE(columnText(*table, u"NAME"), u"beatriz,Ana,ana,Álvaro,Bruno"_s);
        QVERIFY_THROWS_EXCEPTION(Exception, table->setIndexName(u"porNome"_s));
        // An unknown field is accepted when the index is added and refused when it is chosen; the
        // failed choice leaves the order as it was.
        table->addIndex(u"ruim"_s, u"NADA"_s);
        QVERIFY_THROWS_EXCEPTION(Exception, table->setIndexName(u"ruim"_s));
        QCOMPARE(columnText(*table, u"NAME"), u"beatriz,Ana,ana,Álvaro,Bruno"_s);
        table->setIndexName(u"porIdade"_s);
        table->deleteIndex(u"porIdade"_s);
        QVERIFY(table->indexName().isEmpty());
        QCOMPARE(columnText(*table, u"NAME"), u"beatriz,Ana,ana,Álvaro,Bruno"_s);
    }

    void filterByPredicate()
    {
        auto table = peopleTable(People);
        QVERIFY(table->locate(u"NAME", u"Álvaro"_s));
        const Bookmark alvaro = table->bookmark();
        table->setFilter([](DataSet &set) { return set.fieldByName(u"AGE").asInteger() > 30; });
        QVERIFY(table->isFiltered());
        QCOMPARE(columnText(*table, u"NAME"), u"beatriz,ana,Bruno"_s);
        // A bookmark to a record the filter hides is not valid, but works again once the filter is
        // removed.
        QVERIFY(!table->bookmarkValid(alvaro));
        table->setFilter({});
        QCOMPARE(columnText(*table, u"NAME"), u"beatriz,Ana,ana,Álvaro,Bruno"_s);
        table->gotoBookmark(alvaro);
        QCOMPARE(currentName(*table), u"Álvaro"_s);
    }

    void emptyAndRecreate()
    {
        auto table = peopleTable(People);
        // emptyTable must also end a pending edit, or the state would stay Edit with no record
        // behind it.
        table->edit();
        table->emptyTable();
        QCOMPARE(table->state(), DataSetState::Browse);
        QVERIFY(table->isEmpty());

        table->fieldDefs().add(u"CITY"_s, FieldType::String, 20);
        table->fieldByName(u"NAME").setDisplayLabel(u"Nome"_s);
        table->createTable();
        QVERIFY(!table->isActive());
        QCOMPARE(table->fieldByName(u"CITY").size(), 20); // fields exist before opening
        table->open();
        QCOMPARE(table->fieldByName(u"NAME").displayLabel(), u"Nome"_s); // settings kept
        QCOMPARE(table->fieldCount(), 3);
    }

    void loadFromDataSetCopiesFieldsByName()
    {
        auto source = peopleTable(People);
        source->setRecNo(4);
        // The target differs in field order, type and letter case; a size of 3 cuts "beatriz" to
        // "bea", and EXTRA, absent from the source, stays null.
        MemTable copy;
        copy.fieldDefs().add(u"AGE"_s, FieldType::Float);
        copy.fieldDefs().add(u"name"_s, FieldType::String, 3);
        copy.fieldDefs().add(u"EXTRA"_s, FieldType::String, 5);
        copy.createTable();
        copy.loadFromDataSet(*source);
        QVERIFY(copy.isActive());
        QCOMPARE(columnText(copy, u"NAME"), u"bea,Ana,ana,Álv,Bru"_s);
        QCOMPARE(columnText(copy, u"AGE"), u"40,25,40,,31"_s);
        QCOMPARE(columnText(copy, u"EXTRA"), u",,,,"_s);
        QCOMPARE(copy.recNo(), 1);
        QCOMPARE(source->recNo(), 4);

        MemTable shaped; // takes the source's columns
        shaped.loadFromDataSet(*source);
        QCOMPARE(shaped.fieldCount(), 2);
        QCOMPARE(shaped.fieldByName(u"AGE").dataType(), FieldType::Integer);
        QCOMPARE(columnText(shaped, u"NAME"), columnText(*source, u"NAME"));
    }

    void saveToDataSetPostsEveryRow()
    {
        auto source = peopleTable({ { u"Ana"_s, 25 }, { u"Bia"_s, 30 } });
        auto destination = namesTable({ u"Zé"_s });
        int posts = 0;
        connect(destination.get(), &DataSet::afterPost, this, [&posts](DataSet *) { ++posts; });
        source->saveToDataSet(*destination);
        QCOMPARE(posts, 2);
        QCOMPARE(columnText(*destination, u"NAME"), u"Zé,Ana,Bia"_s);

        destination->fieldByName(u"ID").setRequired(true); // the source has no ID
        QVERIFY_THROWS_EXCEPTION(Exception, source->saveToDataSet(*destination));
        // The refused row is cancelled, not left pending, so the three earlier rows remain.
        QCOMPARE(destination->state(), DataSetState::Browse);
        QCOMPARE(destination->recordCount(), 3);
    }
};

QTEST_GUILESS_MAIN(tst_MemTable)
#include "tst_memtable.moc"
