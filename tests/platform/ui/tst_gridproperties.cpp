// The Delphi-named properties of the grid classes, read and written through
// the meta-object: each must reach the Qt-style getter and setter it names.
#include "platform/data/DataSource.h"
#include "platform/data/MemTable.h"
#include "platform/ui/GridCardView.h"
#include "platform/ui/GridCheckColumnModel.h"
#include "platform/ui/GridSelection.h"
#include "platform/ui/GridTableView.h"

#include "support/PropertyCheck.h"

#include <QTest>

#include <functional>

using namespace Qt::StringLiterals;

// Runs one test body over a table of rows, so a new property needs only a row in readWrite_data.
class tst_GridProperties : public QObject
{
    Q_OBJECT

private slots:
    void readWrite_data();
    void readWrite();
};

// One fresh set of objects for each row, so a value written by one row cannot be seen by the next.
// The order of the members matters: the source is built on the table and the check model on the
// selection, and destruction runs the other way round.
struct GridFixture
{
    MemTable table;
    DataSource source{ &table };
    GridTableView tableView;
    GridCardView cardView;
    GridSelection selection;
    GridCheckColumnModel checkModel{ &selection };
};

using ObjectOf = std::function<QObject *(GridFixture &)>;
using GetterOf = std::function<QVariant(GridFixture &)>;
// Lets the two function types travel in QVariant, as the columns of a QTest table need.
Q_DECLARE_METATYPE(ObjectOf)
Q_DECLARE_METATYPE(GetterOf)

void tst_GridProperties::readWrite_data()
{
    // Each row: the object, the property, the value written, and the Qt
    // getter that must then answer it.
    QTest::addColumn<ObjectOf>("object");
    // A plain string literal would be stored as a QString and not match this column, hence the _ba
    // suffix in the rows.
    QTest::addColumn<QByteArray>("property");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<GetterOf>("getter");

    using G = GetterOf;
    // The rows are made before any fixture exists, so they hold functions that pick the object out
    // of the fixture given later.
    const ObjectOf table = [](GridFixture &f) -> QObject * { return &f.tableView; };
    const ObjectOf card = [](GridFixture &f) -> QObject * { return &f.cardView; };
    const ObjectOf selection = [](GridFixture &f) -> QObject * { return &f.selection; };

    // The lambda is wrapped in G because a test column takes only a value of exactly its own type,
    // and a bare lambda has a type of its own.
    QTest::newRow("GridTableView.KeyFieldNames") << table << "KeyFieldNames"_ba << QVariant(u"ID"_s)
                                                 << G([](GridFixture &f) { return f.tableView.keyFieldNames(); });
    // The value written is the opposite of a new view's default, so a setter that does nothing, or
    // a property bound to the wrong one, cannot pass by luck. The other boolean rows do the same.
    QTest::newRow("GridTableView.AllowSelectRecords")
        << table << "AllowSelectRecords"_ba << QVariant(!GridTableView().allowSelectRecords())
        << G([](GridFixture &f) { return f.tableView.allowSelectRecords(); });
    QTest::newRow("GridTableView.EditingEnabled")
        << table << "EditingEnabled"_ba << QVariant(!GridTableView().editingEnabled())
        << G([](GridFixture &f) { return f.tableView.editingEnabled(); });
    QTest::newRow("GridHeaderView.BandsVisible")
        << ObjectOf([](GridFixture &f) -> QObject * { return f.tableView.header(); }) << "BandsVisible"_ba
        << QVariant(!GridTableView().header()->bandsVisible())
        << G([](GridFixture &f) { return f.tableView.header()->bandsVisible(); });
    QTest::newRow("GridCardView.CardFields")
        << card << "CardFields"_ba << QVariant(QStringList{ u"NOME"_s, u"CIDADE"_s })
        << G([](GridFixture &f) { return f.cardView.cardFields(); });
    // Width and height differ, so a swap of the two would show.
    QTest::newRow("GridCardView.CardSize")
        << card << "CardSize"_ba << QVariant(QSize(211, 97)) << G([](GridFixture &f) { return f.cardView.cardSize(); });
    QTest::newRow("GridCardView.KeyFieldNames") << card << "KeyFieldNames"_ba << QVariant(u"ID"_s)
                                                << G([](GridFixture &f) { return f.cardView.keyFieldNames(); });
    QTest::newRow("GridCardView.SelectionVisible")
        << card << "SelectionVisible"_ba << QVariant(!GridCardView().selectionVisible())
        << G([](GridFixture &f) { return f.cardView.selectionVisible(); });
    // The invalid QVariant is a mark: the pointer to write belongs to a fixture not yet built, and
    // readWrite fills it in.
    QTest::newRow("GridTableView.DataSource")
        << table << "DataSource"_ba << QVariant() /* the fixture's source, below */
        << G([](GridFixture &f) { return QVariant::fromValue(f.tableView.dataSource()); });
    QTest::newRow("GridCardView.DataSource")
        << card << "DataSource"_ba << QVariant() /* the fixture's source, below */
        << G([](GridFixture &f) { return QVariant::fromValue(f.cardView.dataSource()); });
    QTest::newRow("GridSelection.DataSet")
        << selection << "DataSet"_ba << QVariant() /* the fixture's table, below */
        << G([](GridFixture &f) { return QVariant::fromValue(f.selection.dataSet()); });
    // Two names in one string, so the whole list must come back, not just its first field.
    QTest::newRow("GridSelection.KeyFieldNames") << selection << "KeyFieldNames"_ba << QVariant(u"A;B"_s)
                                                 << G([](GridFixture &f) { return f.selection.keyFieldNames(); });
    QTest::newRow("GridCheckColumnModel.CheckColumnVisible")
        << ObjectOf([](GridFixture &f) -> QObject * { return &f.checkModel; }) << "CheckColumnVisible"_ba
        << QVariant(!GridCheckColumnModel(nullptr).checkColumnVisible())
        << G([](GridFixture &f) { return f.checkModel.checkColumnVisible(); });
}

void tst_GridProperties::readWrite()
{
    QFETCH(ObjectOf, object);
    QFETCH(QByteArray, property);
    QFETCH(QVariant, value);
    QFETCH(GetterOf, getter);

    GridFixture fixture;
    // Rows without a value get a pointer into this run's fixture. The table is cast so that the
    // variant holds a DataSet pointer, not a MemTable one.
    if (!value.isValid())
        value = property == "DataSource" ? QVariant::fromValue(&fixture.source)
                                         : QVariant::fromValue(static_cast<DataSet *>(&fixture.table));
    // The getter goes in as a function, so that it can be asked after the write and not before it.
    PropertyCheck::readWrite(*object(fixture), property, value, [&] { return getter(fixture); });
}

QTEST_MAIN(tst_GridProperties)
#include "tst_gridproperties.moc"
