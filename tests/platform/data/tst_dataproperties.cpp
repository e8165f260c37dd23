// The Delphi-named properties of the data classes, read and written through
// the meta-object: each must reach the Qt-style getter and setter it names.
#include "platform/data/DataSetModel.h"
#include "platform/data/FbTransaction.h"
#include "platform/data/MemTable.h"
#include "platform/data/QueryDataSet.h"

#include "support/PropertyCheck.h"

#include <QTest>

#include <functional>

using namespace Qt::StringLiterals;

// Each row of readWrite_data pairs a property name and a value with two functions, one that finds
// the object and one that calls the Qt getter. QTest runs readWrite once per row, and it hands the
// lot to PropertyCheck::readWrite. objectProperties stands apart because its cases need a second
// table or check a property that is never written.
class tst_DataProperties : public QObject
{
    Q_OBJECT

private slots:
    void readWrite_data();
    void readWrite();
    void objectProperties();
};

// Members are built from the top down and destroyed from the bottom up. The source takes the
// address of the table and the model that of the source, so moving a declaration would leave a
// pointer to an object not yet built or already gone.
struct Fixture
{
    MemTable table;
    DataSource source{ &table };
    QueryDataSet query;
    DataSetModel model{ &source };

    Fixture()
    {
        // NAME and AGE give the rows a text field and a number field: masks and texts are tried on
        // the first, number formats and integers on the second.
        table.fieldDefs().add(u"NAME"_s, FieldType::String, 30);
        table.fieldDefs().add(u"AGE"_s, FieldType::Integer);
        table.createTable();
        // The MemTable.IndexName row writes BYNAME, so an index of that name has to exist by then.
        table.addIndex(u"BYNAME"_s, u"NAME"_s);
        table.open();
        // Leaves the table in insert state. The rows that write AsString, AsInteger, Value and
        // Text need it, because a field refuses a value while its data set is only browsing.
        table.append();
    }
    Field &name() { return table.fieldByName(u"NAME"); }
    Field &age() { return table.fieldByName(u"AGE"); }
};

using ObjectOf = std::function<QObject *(Fixture &)>;
using GetterOf = std::function<QVariant(Fixture &)>;
// Both function types travel through QTest columns, which hold their cells by meta-type, so Qt has
// to know them.
Q_DECLARE_METATYPE(ObjectOf)
Q_DECLARE_METATYPE(GetterOf)

void tst_DataProperties::readWrite_data()
{
    // Each row: the object, the property, the value written, and the Qt
    // getter that must then answer it.
    QTest::addColumn<ObjectOf>("object");
    QTest::addColumn<QByteArray>("property");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<GetterOf>("getter");

    using O = ObjectOf;
    using G = GetterOf;
    // The rows are built before any Fixture exists, so a row cannot hold a pointer to its object.
    // It holds a function instead, applied later to the fixture of that run.
    const O name = [](Fixture &f) -> QObject * { return &f.name(); };
    const O age = [](Fixture &f) -> QObject * { return &f.age(); };
    const O table = [](Fixture &f) -> QObject * { return &f.table; };
    const O query = [](Fixture &f) -> QObject * { return &f.query; };
    const O source = [](Fixture &f) -> QObject * { return &f.source; };

    QTest::newRow("Field.DisplayLabel") << name << "DisplayLabel"_ba << QVariant(u"Nome"_s)
                                        << G([](Fixture &f) { return f.name().displayLabel(); });
    QTest::newRow("Field.DisplayWidth") << name << "DisplayWidth"_ba << QVariant(12)
                                        << G([](Fixture &f) { return f.name().displayWidth(); });
    // The value written differs from the one a new field is expected to have; writing the starting
    // value would prove nothing about the setter.
    QTest::newRow("Field.Visible") << name << "Visible"_ba << QVariant(false)
                                   << G([](Fixture &f) { return f.name().isVisible(); });
    QTest::newRow("Field.EditMask") << name << "EditMask"_ba << QVariant(u"000;0;_"_s)
                                    << G([](Fixture &f) { return f.name().editMask(); });
    QTest::newRow("Field.DisplayFormat") << age << "DisplayFormat"_ba << QVariant(u"#,##0"_s)
                                         << G([](Fixture &f) { return f.age().displayFormat(); });
    QTest::newRow("Field.EditFormat") << age << "EditFormat"_ba << QVariant(u"0"_s)
                                      << G([](Fixture &f) { return f.age().editFormat(); });
    QTest::newRow("Field.Required") << name << "Required"_ba << QVariant(true)
                                    << G([](Fixture &f) { return f.name().isRequired(); });
    QTest::newRow("Field.ReadOnly") << name << "ReadOnly"_ba << QVariant(true)
                                    << G([](Fixture &f) { return f.name().isReadOnly(); });
    // AGE is defined second, so writing 0 asks the field to move in front of NAME, and the getter
    // must then answer the new place.
    QTest::newRow("Field.Index") << age << "Index"_ba << QVariant(0) << G([](Fixture &f) { return f.age().index(); });
    QTest::newRow("Field.AsString") << name << "AsString"_ba << QVariant(u"Ana"_s)
                                    << G([](Fixture &f) { return f.name().asString(); });
    QTest::newRow("Field.AsInteger") << age << "AsInteger"_ba << QVariant(42)
                                     << G([](Fixture &f) { return f.age().asInteger(); });
    QTest::newRow("Field.Value") << age << "Value"_ba << QVariant(7) << G([](Fixture &f) { return f.age().value(); });
    QTest::newRow("Field.Text") << name << "Text"_ba << QVariant(u"Bia"_s)
                                << G([](Fixture &f) { return f.name().text(); });
    QTest::newRow("DataSet.ReadOnly") << table << "ReadOnly"_ba << QVariant(true)
                                      << G([](Fixture &f) { return f.table.isReadOnly(); });
    QTest::newRow("DataSet.MasterFields")
        << table << "MasterFields"_ba << QVariant(u"ID"_s) << G([](Fixture &f) { return f.table.masterFields(); });
    QTest::newRow("MemTable.IndexName") << table << "IndexName"_ba << QVariant(u"BYNAME"_s)
                                        << G([](Fixture &f) { return f.table.indexName(); });
    QTest::newRow("MemTable.DetailFields")
        << table << "DetailFields"_ba << QVariant(u"ID"_s) << G([](Fixture &f) { return f.table.detailFields(); });
    QTest::newRow("QueryDataSet.SQL") << query << "SQL"_ba << QVariant(u"select 1 from RDB$DATABASE"_s)
                                      << G([](Fixture &f) { return f.query.sql(); });
    QTest::newRow("QueryDataSet.KeyFields")
        << query << "KeyFields"_ba << QVariant(u"A;B"_s) << G([](Fixture &f) { return f.query.keyFields(); });
    QTest::newRow("QueryDataSet.UpdateTable")
        << query << "UpdateTable"_ba << QVariant(u"CLIENTE"_s) << G([](Fixture &f) { return f.query.updateTable(); });
    QTest::newRow("QueryDataSet.InsertSQL")
        << query << "InsertSQL"_ba << QVariant(u"insert"_s) << G([](Fixture &f) { return f.query.insertSql(); });
    QTest::newRow("QueryDataSet.EditSQL")
        << query << "EditSQL"_ba << QVariant(u"update"_s) << G([](Fixture &f) { return f.query.editSql(); });
    QTest::newRow("QueryDataSet.DeleteSQL")
        << query << "DeleteSQL"_ba << QVariant(u"delete"_s) << G([](Fixture &f) { return f.query.deleteSql(); });
    QTest::newRow("QueryDataSet.DetailParams") << query << "DetailParams"_ba << QVariant(u"ID_PESSOA"_s)
                                               << G([](Fixture &f) { return f.query.detailParams(); });
    QTest::newRow("QueryDataSet.UniDirectional")
        << query << "UniDirectional"_ba << QVariant(true) << G([](Fixture &f) { return f.query.uniDirectional(); });
    QTest::newRow("DataSource.AutoEdit") << source << "AutoEdit"_ba << QVariant(false)
                                         << G([](Fixture &f) { return f.source.autoEdit(); });
    QTest::newRow("DataSource.Enabled") << source << "Enabled"_ba << QVariant(false)
                                        << G([](Fixture &f) { return f.source.isEnabled(); });
    // The source starts out on the fixture's table, so a null pointer is a real change. It is
    // wrapped with fromValue on both sides so that the variants carry the type DataSet * and can
    // be compared.
    QTest::newRow("DataSource.DataSet") << source << "DataSet"_ba
                                        << QVariant::fromValue(static_cast<DataSet *>(nullptr))
                                        << G([](Fixture &f) { return QVariant::fromValue(f.source.dataSet()); });
    // As above, the model starts on the fixture's source and is detached by a typed null. This
    // object is used by one row, hence the function written in place.
    QTest::newRow("DataSetModel.DataSource") << O([](Fixture &f) -> QObject * { return &f.model; }) << "DataSource"_ba
                                             << QVariant::fromValue(static_cast<DataSource *>(nullptr))
                                             << G([](Fixture &f) { return QVariant::fromValue(f.model.dataSource()); });
}

void tst_DataProperties::readWrite()
{
    QFETCH(ObjectOf, object);
    QFETCH(QByteArray, property);
    QFETCH(QVariant, value);
    QFETCH(GetterOf, getter);

    // A new fixture for each row: a value written by one row, such as ReadOnly or a cleared
    // DataSet, cannot change the result of the next.
    Fixture fixture;
    PropertyCheck::readWrite(*object(fixture), property, value, [&] { return getter(fixture); });
}

// The properties typed with a class the header only declares.
void tst_DataProperties::objectProperties()
{
    Fixture f;
    MemTable detail;
    // The detail is declared after the fixture and so is destroyed before the source it points to.
    PropertyCheck::readWrite(detail, "MasterSource", QVariant::fromValue(&f.source),
                             [&] { return QVariant::fromValue(detail.masterSource()); });
    // This check has to come first: property() answers an invalid variant for an unknown name, and
    // that too converts to a null pointer, so the comparison below would pass without the
    // property.
    QVERIFY(f.query.metaObject()->indexOfProperty("Transaction") >= 0);
    QCOMPARE(f.query.property("Transaction").value<FbTransaction *>(), nullptr);
}

// The main function creates a QCoreApplication, so the test runs without a display.
QTEST_GUILESS_MAIN(tst_DataProperties)
#include "tst_dataproperties.moc"
