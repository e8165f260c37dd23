/*
 * Checks the rules that turn a search definition into a form name, an SQL text, a set of dataset
 * fields and a returned text. The SQL rules wrap the base query as a derived table and then filter
 * and sort its result, so a filter field has to be renamed to the result column that carries it.
 * Expected texts are compared first, and the statements are then run on a Firebird test database
 * to prove that they mean what they say. The result rules work on tables in memory and need no
 * database.
 */
#include "platform/data/FbStatement.h"
#include "platform/data/FbTransaction.h"
#include "platform/data/MemTable.h"
#include "platform/data/QueryDataSet.h"
#include "qn/search/runtime/QNSearchDialogEX.h"
#include "qn/search/runtime/QNSearchViewRules.h"
#include "support/SchemaDatabase.h"

#include <QTest>

using namespace Qt::StringLiterals;

class tst_QNSearchViewRules : public QObject
{
    Q_OBJECT

private slots:
    // The number is padded with zeros to five digits but not cut, so 123456 keeps its six. A
    // string id that is not empty takes the place of the number, here 7.
    void formName_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("stringId");
        QTest::addColumn<QString>("name");
        QTest::newRow("padded") << 7 << QString() << u"FQNSearchDialogExView_00007"_s;
        QTest::newRow("six digits") << 123456 << QString() << u"FQNSearchDialogExView_123456"_s;
        QTest::newRow("string id") << 7 << u"CLIENTES"_s << u"FQNSearchDialogExView_CLIENTES"_s;
    }
    void formName()
    {
        QFETCH(int, id);
        QFETCH(QString, stringId);
        QFETCH(QString, name);
        TQNSearchDialogEX search;
        search.setIDSearchSQL(id);
        search.setStringID(stringId);
        QCOMPARE(SearchViewRules::FormName(search), name);
    }

    // The ticks are row indexes counted from zero, while recNo counts from one. Without ticks the
    // current record is used, which the test puts at 2, hence 'b'.
    void resultText_data()
    {
        QTest::addColumn<QList<int>>("ticked");
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("format");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("missing");
        // The ticks come as 2, 0, 1 but the text follows the order of the records. Each text is
        // quoted and an inner quote is doubled, so D'Ávila becomes 'D''Ávila'.
        QTest::newRow("ticked texts") << QList<int>{ 2, 0, 1 } << u"NAME"_s << int(tffAlfaNumericList)
                                      << u"'a','b','D''Ávila'"_s << false;
        // Numbers are written with a decimal point, since the comma separates the items, and 2.0
        // loses its empty fraction.
        QTest::newRow("ticked numbers") << QList<int>{ 0, 1 } << u"VALOR"_s << int(tffNumericList) << u"1.5,2"_s
                                        << false;
        QTest::newRow("current record") << QList<int>{} << u"NAME"_s << int(tffAlfaNumericList) << u"'b'"_s << false;
        // An empty field name gives an empty text and is no error; the missing flag is kept for a
        // name that the table does not have.
        QTest::newRow("no field chosen") << QList<int>{ 0 } << QString() << int(tffNumericList) << QString() << false;
        QTest::newRow("unknown field") << QList<int>{ 0 } << u"X"_s << int(tffNumericList) << QString() << true;
    }
    void resultText()
    {
        QFETCH(QList<int>, ticked);
        QFETCH(QString, field);
        QFETCH(int, format);
        QFETCH(QString, text);
        QFETCH(bool, missing);
        MemTable table;
        table.fieldDefs().add(u"NAME"_s, FieldType::String, 20);
        table.fieldDefs().add(u"VALOR"_s, FieldType::Float);
        table.createTable();
        table.open();
        for (const auto &[name, value] : { std::pair{ u"a"_s, 1.5 }, { u"b"_s, 2.0 }, { u"D'Ávila"_s, 3.25 } }) {
            table.append();
            table.fieldByName(u"NAME").setAsString(name);
            table.fieldByName(u"VALOR").setAsFloat(value);
            table.post();
        }
        table.setRecNo(2);
        bool fieldMissing = false;
        QCOMPARE(
            SearchViewRules::ResultText(table, ticked, field, TFieldFilterEditorEditListFormat(format), fieldMissing),
            text);
        QCOMPARE(fieldMissing, missing);
        // Collecting ticked rows may move through the table, so the record that was current before
        // has to be current again afterwards.
        QCOMPARE(table.recNo(), 2);
    }

    // A filter of "()" counts as no filter. With no order either, the base comes back untouched,
    // semicolon included; otherwise the semicolon is taken off, because it would end the statement
    // inside the brackets of the derived table.
    void selectSQL_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("order");
        QTest::addColumn<QString>("sql");
        QTest::newRow("cleared filter, no order") << u"()"_s << QString() << u"SELECT 1 FROM RDB$DATABASE;"_s;
        QTest::newRow("filter and order")
            << u"(A = 1)"_s << u"B DESC"_s
            << u"SELECT * FROM (\r\nSELECT 1 FROM RDB$DATABASE\r\n) SEARCH_VIEW WHERE (A = 1) \r ORDER BY B DESC"_s;
        QTest::newRow("order only") << u"()"_s << u"B"_s
                                    << u"SELECT * FROM (\r\nSELECT 1 FROM RDB$DATABASE\r\n) SEARCH_VIEW ORDER BY B"_s;
    }
    void selectSQL()
    {
        QFETCH(QString, filter);
        QFETCH(QString, order);
        QFETCH(QString, sql);
        QCOMPARE(SearchViewRules::SelectSQL(u"SELECT 1 FROM RDB$DATABASE;"_s, filter, order), sql);
    }

    // Bases that broke when the filter was appended to their text.
    void selectSQLRunsOnFirebird_data()
    {
        QTest::addColumn<QString>("base");
        // The only WHERE belongs to the sub-select, so looking for that word in the text does not
        // tell whether the outer query has a condition. Wrapping the base makes the question
        // needless.
        QTest::newRow("where only in a sub-select")
            << u"SELECT C.ID_PESSOA, C.RAZAO_SOCIAL, (SELECT COUNT(*) FROM CLIENTE X WHERE X.ID_PESSOA < "
               "C.ID_PESSOA) AS ANTES FROM CLIENTE C"_s;
        QTest::newRow("group by") << u"SELECT ID_PESSOA, MAX(RAZAO_SOCIAL) AS RAZAO_SOCIAL FROM CLIENTE GROUP BY 1"_s;
        QTest::newRow("order by") << u"SELECT ID_PESSOA, RAZAO_SOCIAL FROM CLIENTE ORDER BY RAZAO_SOCIAL"_s;
    }
    void selectSQLRunsOnFirebird()
    {
        QFETCH(QString, base);
        // Declared before the query that uses its transaction, so the query is destroyed first.
        auto db = schemaDatabase();
        for (const char *row : { "1, 'ACME'", "2, 'Outro'", "3, 'O''Brien'" })
            db->run(u"INSERT INTO CLIENTE (ID_PESSOA, RAZAO_SOCIAL) VALUES ("_s + QLatin1String(row) + u')');
        QueryDataSet query;
        query.setTransaction(&db->attachment.defaultTransaction());
        // The filter keeps 'Outro' and 'O'Brien', ids 2 and 3, and the outer descending order
        // gives 3, 2 whatever order the base had.
        query.setSql(SearchViewRules::SelectSQL(base, u"(RAZAO_SOCIAL LIKE 'O%')"_s, u"ID_PESSOA DESC"_s));
        query.open();
        QStringList ids;
        for (; !query.eof(); query.next())
            ids << query.fieldByName(u"ID_PESSOA").asString();
        QCOMPARE(ids, QStringList({ u"3"_s, u"2"_s }));
    }

    // Filter fields written over the base's tables reach the derived table
    // as its result columns.
    void filterFieldsOverResult_data()
    {
        QTest::addColumn<QString>("fieldName");
        QTest::addColumn<QString>("fieldNameSQL");
        QTest::addColumn<bool>("isVirtual");
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("condition"); // %1: the SQL; empty: not run
        QTest::addColumn<QString>("ids");
        // A name that already is a result column passes as written, small letters included,
        // because Firebird reads an unquoted name in capitals.
        QTest::newRow("result column") << u"NOME"_s << u"NOME"_s << false << u"NOME"_s << u"%1 = 'Outro'"_s << u"2"_s;
        QTest::newRow("result column in small letters")
            << u"NOME"_s << u"nome"_s << false << u"nome"_s << u"%1 = 'Outro'"_s << u"2"_s;
        // Inside the derived table C.RAZAO_SOCIAL is renamed to NOME and the alias C is not
        // visible outside it, so the filter must say NOME. The base column is found with or
        // without its qualifier.
        QTest::newRow("qualified base column")
            << u"RAZAO_SOCIAL"_s << u"C.RAZAO_SOCIAL"_s << false << u"NOME"_s << u"%1 LIKE 'O%'"_s << u"2,3"_s;
        QTest::newRow("unqualified base column")
            << u"RAZAO_SOCIAL"_s << u"razao_social"_s << false << u"NOME"_s << u"%1 LIKE 'O%'"_s << u"2,3"_s;
        // Both tables have an ID_PESSOA, so the qualifier decides: E, or the table name ENDERECO,
        // leads to ID_DONO, and C leads to ID_PESSOA. Matching by column name alone would filter
        // on the wrong table.
        QTest::newRow("qualifier names the table by its alias")
            << u"ID_PESSOA"_s << u"E.ID_PESSOA"_s << false << u"ID_DONO"_s << u"%1 = 1"_s << u"1"_s;
        QTest::newRow("qualifier names the table")
            << u"ID_PESSOA"_s << u"ENDERECO.ID_PESSOA"_s << false << u"ID_DONO"_s << u"%1 = 1"_s << u"1"_s;
        QTest::newRow("the other table") << u"ID_PESSOA"_s << u"C.ID_PESSOA"_s << false << u"ID_PESSOA"_s << u"%1 > 1"_s
                                         << u"2,3"_s;
        // The alias was declared in mixed case, so it needs its quotes; without them Firebird
        // would look for BAIRRO and not find the column.
        QTest::newRow("quoted result column")
            << u"BAIRRO"_s << u"E.BAIRRO"_s << false << u"\"Bairro\""_s << u"%1 = 'Centro'"_s << u"1,3"_s;
        // An expression has no base column to look up, so the field's own name is tried among the
        // result columns. ANTES counts the clients with a smaller id: 0, 1 and 2 for the ids 1, 2
        // and 3, so the condition leaves 2 and 3.
        QTest::newRow("expression by its field's name")
            << u"ANTES"_s << u"(SELECT COUNT(*) FROM CLIENTE X WHERE X.ID_PESSOA < C.ID_PESSOA)"_s << false
            << u"ANTES"_s << u"%1 >= 1"_s << u"2,3"_s;
        QTest::newRow("unknown expression kept")
            << u"FANTASIA"_s << u"UPPER(C.FANTASIA)"_s << false << u"UPPER(C.FANTASIA)"_s << QString() << QString();
        // C.RAZAO_SOCIAL would become NOME for an ordinary field, as in the qualified row above;
        // the virtual flag alone keeps it as it is.
        QTest::newRow("virtual field kept")
            << u"NOME"_s << u"C.RAZAO_SOCIAL"_s << true << u"C.RAZAO_SOCIAL"_s << QString() << QString();
    }
    void filterFieldsOverResult()
    {
        QFETCH(QString, fieldName);
        QFETCH(QString, fieldNameSQL);
        QFETCH(bool, isVirtual);
        QFETCH(QString, sql);
        QFETCH(QString, condition);
        QFETCH(QString, ids);
        // Built by the first data row and shared by the others, which is possible because the rows
        // after that only read. As a static local it lives until the program ends.
        static const std::unique_ptr<FbTestDatabase> db = [] {
            auto created = schemaDatabase();
            for (const char *row : { "1, 'ACME'", "2, 'Outro'", "3, 'O''Brien'" })
                created->run(u"INSERT INTO CLIENTE (ID_PESSOA, RAZAO_SOCIAL) VALUES ("_s + QLatin1String(row) + u')');
            for (const char *row : { "10, 1, 'Centro'", "11, 2, 'Norte'", "12, 3, 'Centro'" })
                created->run(u"INSERT INTO ENDERECO (ID_ENDERECO, ID_PESSOA, BAIRRO) VALUES ("_s + QLatin1String(row)
                             + u')');
            return created;
        }();
        const QString base = u"SELECT C.ID_PESSOA, C.RAZAO_SOCIAL AS NOME, E.ID_PESSOA AS ID_DONO, "
                             "E.BAIRRO AS \"Bairro\",\r\n"
                             "  (SELECT COUNT(*) FROM CLIENTE X WHERE X.ID_PESSOA < C.ID_PESSOA) AS ANTES\r\n"
                             "FROM CLIENTE C JOIN ENDERECO AS E ON E.ID_PESSOA = C.ID_PESSOA"_s;
        QList<FbColumn> columns;
        {
            // The statement serves only to describe the columns of the base; no row is fetched.
            // The list holds copies, so it stays usable after the block has released the
            // statement.
            FbStatement prepared(db->attachment.defaultTransaction(), base);
            for (int i = 0; i < prepared.columnCount(); ++i)
                columns << prepared.column(i);
        }
        TFieldFilter field;
        field.FieldName = fieldName;
        field.FieldNameSQL = fieldNameSQL;
        field.FieldVirtual = isVirtual;
        const TFieldsFilter over = SearchViewRules::FilterFieldsOverResult({ field }, columns, base);
        QCOMPARE(over.first().FieldNameSQL, sql);
        QCOMPARE(over.first().FieldName, fieldName);
        // The two rows without a condition keep a text that the derived table does not know as a
        // column, so running them would fail.
        if (condition.isEmpty())
            return;
        QueryDataSet query;
        query.setTransaction(&db->attachment.defaultTransaction());
        // Only %1 is replaced by arg; the percent sign in 'O%' is followed by no digit and reaches
        // the server unchanged. Sorting by ID_PESSOA gives the found ids a fixed order to compare.
        query.setSql(SearchViewRules::SelectSQL(base, u'(' + condition.arg(sql) + u')', u"ID_PESSOA"_s));
        query.open();
        QStringList found;
        for (; !query.eof(); query.next())
            found << query.fieldByName(u"ID_PESSOA").asString();
        QCOMPARE(found.join(u','), ids);
    }

    void resultFieldsAndCaptions()
    {
        MemTable table;
        table.fieldDefs().add(u"ID"_s, FieldType::Integer);
        table.fieldDefs().add(u"NOME"_s, FieldType::String, 40);
        table.fieldDefs().add(u"TOTAL"_s, FieldType::LargeInt);
        table.createTable();
        table.setObjectName(u"DatasetSearch_X"_s);
        TFieldsSearchSQL fields(4);
        // The name of the tick column is recognised in any case: "Selected" is found here and
        // answers to SELECTED below. It comes from no data, so its field is created as a
        // calculated one.
        fields[0].FieldSearchName = u"Selected"_s;
        fields[1].FieldSearchName = u"NOME"_s;
        fields[1].FieldSearchSize = 40;
        fields[1].FieldSearchSizeInGrid = 30;
        fields[1].FieldSearchCaption = u"Nome"_s;
        fields[1].FieldSearchMask = u">ccc;0;_"_s;
        fields[2].FieldSearchName = u"total"_s;
        fields[2].FieldSearchType = ftLargeint;
        fields[2].FieldSearchMask = u"#,##0"_s;
        fields[3].FieldSearchName = u"DATA"_s;
        fields[3].FieldSearchType = ftDate; // no field class for it
        QVERIFY(SearchViewRules::HasSelectedColumn(fields));
        // The fields are created while the table is still closed. Each takes the dataset's object
        // name followed by its own field name, as DatasetSearch_X and NOME give
        // DatasetSearch_XNOME.
        SearchViewRules::CreateResultFields(table, fields);
        QVERIFY(table.findField(u"SELECTED"));
        QCOMPARE(table.fieldByName(u"SELECTED").fieldKind(), FieldKind::Calculated);
        QCOMPARE(table.fieldByName(u"NOME").objectName(), u"DatasetSearch_XNOME"_s);
        QVERIFY(!table.findField(u"DATA"));
        table.open();
        // The last argument asks for names that match exactly. Where the mask goes depends on the
        // field: for the text field NOME it becomes the edit mask, for the number TOTAL the
        // display format.
        SearchViewRules::ApplyCaptionsAndMasks(table, fields, true);
        QCOMPARE(table.fieldByName(u"NOME").displayLabel(), u"Nome"_s);
        QCOMPARE(table.fieldByName(u"NOME").editMask(), u">ccc;0;_"_s);
        QCOMPARE(table.fieldByName(u"TOTAL").displayFormat(), QString()); // exact names: "total" is not TOTAL
        // With loose matching "total" reaches TOTAL, and its mask is applied to the same open
        // table.
        SearchViewRules::ApplyCaptionsAndMasks(table, fields, false);
        QCOMPARE(table.fieldByName(u"TOTAL").displayFormat(), u"#,##0"_s);
    }
};

QTEST_MAIN(tst_QNSearchViewRules)
#include "tst_qnsearchviewrules.moc"
