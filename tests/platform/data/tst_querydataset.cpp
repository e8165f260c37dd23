/*
 * Runs query datasets against a Firebird test database: column types, fetching on demand,
 * parameters, master-detail links, storing changes, refreshing and display in a view. Each test
 * starts from the same two cities, three orders and three items, and its datasets share the
 * attachment's default transaction. A second transaction plays another user where visibility or
 * lost rows matter. What was stored is read back by separate statements, so a test can tell the
 * database's content from what the dataset shows.
 */
#include "support/DataSetFixtures.h"
#include "support/FbTestDatabase.h"

#include "platform/data/DataSetModel.h"
#include "platform/data/DataSource.h"
#include "platform/data/FbError.h"
#include "platform/data/QueryDataSet.h"

#include <QTableView>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The outer join keeps order 3, which has no city, and brings in CIDADE, a field that is not a
// column of PEDIDO and so cannot be stored there.
const QString pedidosSql = u"SELECT P.ID_PEDIDO, P.NR_PEDIDO, P.CLIENTE, P.ID_CIDADE, P.TOTAL, C.NOME AS CIDADE "
                           "FROM PEDIDO P LEFT JOIN CIDADE C ON C.ID_CIDADE = P.ID_CIDADE ORDER BY P.NR_PEDIDO"_s;

// The message of the exception fn raises; empty when it raises none.
template<typename Fn>
QString errorOf(Fn &&fn)
{
    // A changed record is told by its kind and reported as a fixed word, so those tests do not
    // depend on the message text. Exceptions of other types pass through and fail the test.
    try {
        fn();
    } catch (const FbError &error) {
        return error.kind() == FbError::Kind::RecordChanged ? u"changed"_s : error.message();
    } catch (const Exception &error) {
        return error.message();
    }
    return {};
}

// The PEDIDO row with the id as "NR|CLIENTE|TOTAL" read in transaction; empty when absent.
QString storedPedido(FbTransaction &transaction, qint64 id)
{
    // Reads past the dataset with a statement of its own; the transaction passed in decides
    // whether uncommitted changes are seen.
    FbStatement select(transaction, u"SELECT NR_PEDIDO, CLIENTE, TOTAL FROM PEDIDO WHERE ID_PEDIDO = :ID"_s);
    select.setInt64(u"ID", id);
    select.open();
    if (!select.fetch())
        return {};
    return QStringList{ select.getString(0), select.getString(1), select.getString(2) }.join(u'|');
}

} // namespace

class tst_QueryDataSet : public QObject
{
    Q_OBJECT

    std::unique_ptr<FbTestDatabase> m_db;

    // The datasets made by query() share this transaction, so a commit here affects each of them
    // that is still fetching.
    FbTransaction &transaction() { return m_db->attachment.defaultTransaction(); }

    std::unique_ptr<QueryDataSet> query(const QString &sql)
    {
        auto dataSet = std::make_unique<QueryDataSet>();
        dataSet->setTransaction(&transaction());
        dataSet->setSql(sql);
        return dataSet;
    }

    // The pedidos query, stored through generated statements or explicit ones.
    std::unique_ptr<QueryDataSet> updatablePedidos(bool explicitStatements)
    {
        auto pedidos = query(pedidosSql);
        if (!explicitStatements) {
            // The name is in lower case while the table is PEDIDO, so the generated statements
            // work only if the match ignores case.
            pedidos->setUpdateTable(u"pedido"_s);
            pedidos->setKeyFields(u"ID_PEDIDO"_s);
            return pedidos;
        }
        pedidos->setInsertSql(u"INSERT INTO PEDIDO (ID_PEDIDO, NR_PEDIDO, CLIENTE, ID_CIDADE, TOTAL) "
                              "VALUES (:ID_PEDIDO, :NR_PEDIDO, :CLIENTE, :ID_CIDADE, :TOTAL)"_s);
        // An OLD_ parameter takes the field's value from before the edit. Without it, changing the
        // key from -12 to -22 would look for a row -22 and miss the stored one.
        pedidos->setEditSql(u"UPDATE PEDIDO SET ID_PEDIDO = :ID_PEDIDO, NR_PEDIDO = :NR_PEDIDO, CLIENTE = :CLIENTE, "
                            "ID_CIDADE = :ID_CIDADE, TOTAL = :TOTAL WHERE ID_PEDIDO = :OLD_ID_PEDIDO"_s);
        pedidos->setDeleteSql(u"DELETE FROM PEDIDO WHERE ID_PEDIDO = :OLD_ID_PEDIDO"_s);
        return pedidos;
    }

    // PEDIDO rows with ids 1..count, NR_PEDIDO = id, committed.
    void addPedidos(int count)
    {
        m_db->run(
            u"EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= %1) DO BEGIN "
            "INSERT INTO PEDIDO (ID_PEDIDO, NR_PEDIDO, CLIENTE, TOTAL) VALUES (:I, :I, 'Cliente ' || :I, :I / 100.00); "
            "I = I + 1; END END"_s.arg(count));
    }

    int pedidoCount() { return queryValue(transaction(), u"SELECT COUNT(*) FROM PEDIDO"_s).toInt(); }

    // The items of the first order in insert of a new item, which PEDIDO_ITEM's
    // primary key takes (-110) or refuses (-103 is the item of another order).
    struct PedidoComItemNovo
    {
        // Members are destroyed in reverse order, so at the end of a test the detail goes first,
        // then the source, then the master. Holding them by pointer also keeps their addresses the
        // same when the struct is moved, which the links between them need.
        std::unique_ptr<QueryDataSet> pedidos;
        std::unique_ptr<DataSource> source;
        std::unique_ptr<QueryDataSet> itens;
    };
    PedidoComItemNovo pedidoComItemNovo(qint64 itemId)
    {
        PedidoComItemNovo dados{ query(u"SELECT ID_PEDIDO, NR_PEDIDO FROM PEDIDO ORDER BY NR_PEDIDO"_s),
                                 {},
                                 query(u"SELECT ID_PEDIDO_ITEM, ID_PEDIDO, DESCRICAO FROM PEDIDO_ITEM "
                                       "WHERE ID_PEDIDO = :ID_PEDIDO ORDER BY ID_PEDIDO_ITEM DESC"_s) };
        // The source can be made only now, as it needs the address of the master created just
        // above.
        dados.source = std::make_unique<DataSource>(dados.pedidos.get());
        dados.itens->setMasterSource(dados.source.get());
        dados.itens->setMasterFields(u"ID_PEDIDO"_s);
        dados.itens->setUpdateTable(u"PEDIDO_ITEM"_s);
        dados.itens->setKeyFields(u"ID_PEDIDO_ITEM"_s);
        // The master opens first so that the detail finds a current order, -11, to read its items
        // by.
        dados.pedidos->open();
        dados.itens->open();
        // ID_PEDIDO is not set here: the link to the master fills it in. The row is returned
        // unposted, and each test decides what happens to it.
        dados.itens->append();
        dados.itens->fieldByName(u"ID_PEDIDO_ITEM").setAsLargeInt(itemId);
        dados.itens->fieldByName(u"DESCRICAO").setAsString(u"Banco"_s);
        return dados;
    }

    // Every PEDIDO_ITEM row as "ID|ID_PEDIDO|DESCRICAO", by key.
    QString storedItens()
    {
        // The inner query sorts before LIST joins the rows; LIST itself promises no order. Keys
        // are negative, so -110 comes before -103.
        return queryValue(transaction(),
                          u"SELECT LIST(ID_PEDIDO_ITEM || '|' || ID_PEDIDO || '|' || DESCRICAO, ',') "
                          "FROM (SELECT * FROM PEDIDO_ITEM ORDER BY ID_PEDIDO_ITEM)"_s)
            .toString();
    }

private slots:
    void init()
    {
        m_db = FbTestDatabase::fromTemplate(u"pedidos"_s, [](FbTestDatabase &db) {
            // The tables are created by separate run calls, since Firebird needs a new table
            // committed before rows can be inserted into it.
            db.run(u"CREATE TABLE CIDADE (ID_CIDADE INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(40))"_s);
            db.run(u"CREATE TABLE PEDIDO (ID_PEDIDO NUMERIC(18) NOT NULL PRIMARY KEY, NR_PEDIDO INTEGER, "
                   "CLIENTE VARCHAR(60), ID_CIDADE INTEGER, TOTAL NUMERIC(13,2))"_s);
            db.run(u"CREATE TABLE PEDIDO_ITEM (ID_PEDIDO_ITEM NUMERIC(18) NOT NULL PRIMARY KEY, "
                   "ID_PEDIDO NUMERIC(18) NOT NULL, DESCRICAO VARCHAR(40))"_s);
            // Order 1 has two items, order 2 has one and order 3 has none, nor a city or a total;
            // tests rely on these differences. The doubled quote stores a single one, as in Casa
            // D'Ávila.
            for (const QString &row : { u"INSERT INTO CIDADE VALUES (1, 'Bento Gonçalves')"_s,
                                        u"INSERT INTO CIDADE VALUES (2, 'Caxias do Sul')"_s,
                                        u"INSERT INTO PEDIDO VALUES (-11, 1, 'Móveis Ávila', 1, 1234.56)"_s,
                                        u"INSERT INTO PEDIDO VALUES (-12, 2, 'Casa D''Ávila', 2, 0.10)"_s,
                                        u"INSERT INTO PEDIDO VALUES (-13, 3, 'Lar Feliz', NULL, NULL)"_s,
                                        u"INSERT INTO PEDIDO_ITEM VALUES (-101, -11, 'Cadeira')"_s,
                                        u"INSERT INTO PEDIDO_ITEM VALUES (-102, -11, 'Mesa')"_s,
                                        u"INSERT INTO PEDIDO_ITEM VALUES (-103, -12, 'Sofá')"_s })
                db.attachment.defaultTransaction().executeImmediate(row);
            // Without this commit, a second transaction would not see the starting rows.
            db.attachment.defaultTransaction().commit();
        });
    }
    // The datasets are local to the tests and gone by now, so none outlives the attachment whose
    // transaction it points to.
    void cleanup() { m_db.reset(); }

    // Each column type becomes the field type that holds its values exactly.
    void fieldsFollowColumnTypes_data()
    {
        QTest::addColumn<QString>("sqlType");
        QTest::addColumn<QString>("literal");
        QTest::addColumn<FieldType>("fieldType");
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("scale");
        QTest::addColumn<QVariant>("value");

        // With no decimals the field is a plain 64-bit integer; a Numeric field is used only where
        // the column has a scale.
        QTest::newRow("NUMERIC(18)") << "NUMERIC(18)"
                                     << "-2612141300123" << FieldType::LargeInt << 0 << 0
                                     << QVariant(qlonglong(-2612141300123));
        QTest::newRow("NUMERIC(13,2)") << "NUMERIC(13,2)"
                                       << "99999999999.99" << FieldType::Numeric << 0 << 2
                                       << QVariant::fromValue(Numeric(9999999999999, 2));
        QTest::newRow("NUMERIC(4,1) on SMALLINT")
            << "NUMERIC(4,1)"
            << "-123.4" << FieldType::Numeric << 0 << 1 << QVariant::fromValue(Numeric(-1234, 1));
        QTest::newRow("INTEGER") << "INTEGER"
                                 << "7" << FieldType::Integer << 0 << 0 << QVariant(7);
        QTest::newRow("BIGINT") << "BIGINT"
                                << "-9" << FieldType::LargeInt << 0 << 0 << QVariant(qlonglong(-9));
        QTest::newRow("DOUBLE") << "DOUBLE PRECISION"
                                << "0.5" << FieldType::Float << 0 << 0 << QVariant(0.5);
        QTest::newRow("VARCHAR") << "VARCHAR(60)"
                                 << "'Móveis'" << FieldType::String << 60 << 0 << QVariant(u"Móveis"_s);
        // The size counts characters and not bytes, though a UTF8 column may take up to four bytes
        // for each.
        QTest::newRow("VARCHAR UTF8") << "VARCHAR(10) CHARACTER SET UTF8"
                                      << "'Ação'" << FieldType::String << 10 << 0 << QVariant(u"Ação"_s);
        // The engine pads CHAR to its full length, and the field keeps the blanks: 'S' in CHAR(3)
        // reads as "S" and two spaces.
        QTest::newRow("CHAR") << "CHAR(3)"
                              << "'S'" << FieldType::FixedChar << 3 << 0 << QVariant(u"S  "_s);
        QTest::newRow("DATE") << "DATE"
                              << "'2024-03-15'" << FieldType::Date << 0 << 0 << QVariant(QDate(2024, 3, 15));
        QTest::newRow("TIME") << "TIME"
                              << "'10:30:05'" << FieldType::Time << 0 << 0 << QVariant(QTime(10, 30, 5));
        QTest::newRow("TIMESTAMP") << "TIMESTAMP"
                                   << "'2024-03-15 10:30:00'" << FieldType::DateTime << 0 << 0
                                   << QVariant(QDateTime(QDate(2024, 3, 15), QTime(10, 30)));
        QTest::newRow("BOOLEAN") << "BOOLEAN"
                                 << "TRUE" << FieldType::Boolean << 0 << 0 << QVariant(true);
        QTest::newRow("text BLOB") << "BLOB SUB_TYPE 1"
                                   << "'observação'" << FieldType::Memo << 0 << 0 << QVariant(u"observação"_s);
        // The length is given because the data starts with a zero byte, which would otherwise end
        // the string at once.
        QTest::newRow("binary BLOB") << "BLOB SUB_TYPE 0"
                                     << "x'00FF'" << FieldType::Blob << 0 << 0 << QVariant(QByteArray("\x00\xff", 2));
    }
    void fieldsFollowColumnTypes()
    {
        QFETCH(QString, sqlType);
        QFETCH(QString, literal);
        QFETCH(FieldType, fieldType);
        QFETCH(int, size);
        QFETCH(int, scale);
        QFETCH(QVariant, value);

        // RDB$DATABASE has exactly one row, so the query returns one value of the wanted type and
        // one null. N shows that the field type comes from the column and not from the value in
        // it.
        auto row
            = query(u"SELECT CAST(%1 AS %2) AS V, CAST(NULL AS %2) AS N FROM RDB$DATABASE"_s.arg(literal, sqlType));
        row->open();
        const Field &field = row->fieldByName(u"V");
        QCOMPARE(field.dataType(), fieldType);
        QCOMPARE(field.size(), size);
        QCOMPARE(field.scale(), scale);
        QCOMPARE(field.value(), value);
        QCOMPARE(row->fieldByName(u"N").dataType(), fieldType);
        QVERIFY(row->fieldByName(u"N").isNull());
    }

    // A field declared before open only for its display format takes its
    // column's type, and with it a number's right alignment.
    void declaredFieldTakesItsColumnType()
    {
        auto pedidos = query(u"SELECT CLIENTE, TOTAL FROM PEDIDO ORDER BY NR_PEDIDO"_s);
        // Only the name is given, no type; open has to supply it and keep the display format.
        pedidos->addField({ u"TOTAL"_s }).setDisplayFormat(u"###,###,##0.00"_s);
        pedidos->addField({ u"CLIENTE"_s });
        pedidos->open();
        const Field &total = pedidos->fieldByName(u"TOTAL");
        QCOMPARE(total.dataType(), FieldType::Numeric);
        // The comma and point in the format mark the places of the separators; the text shows the
        // local ones, so 1234.56 becomes 1.234,56.
        QCOMPARE(total.text(), u"1.234,56"_s);
        QCOMPARE(total.alignment(), Qt::AlignRight);
        QCOMPARE(pedidos->fieldByName(u"CLIENTE").alignment(), Qt::AlignLeft);
    }

    void repeatedColumnNamesGetSuffixes()
    {
        auto pedidos = query(u"SELECT P.ID_CIDADE, C.ID_CIDADE, C.NOME FROM PEDIDO P "
                             "JOIN CIDADE C ON C.ID_CIDADE = P.ID_CIDADE ORDER BY P.NR_PEDIDO"_s);
        // prepare alone is enough to fill the field definitions; no row has been read yet.
        pedidos->prepare();
        QCOMPARE(pedidos->fieldDefs().count(), 3);
        // The first ID_CIDADE keeps its name and the repeated one gets _1, so both can be reached
        // by name.
        QCOMPARE(pedidos->fieldDefs().at(1).name, u"ID_CIDADE_1"_s);
        pedidos->open();
        QCOMPARE(pedidos->fieldByName(u"ID_CIDADE_1").asInteger(), 1);
        QCOMPARE(pedidos->fieldByName(u"NOME").asString(), u"Bento Gonçalves"_s);
        // Each field knows the table column it came from (an expression none).
        QCOMPARE(pedidos->fieldByName(u"ID_CIDADE_1").origin(), u"CIDADE.ID_CIDADE"_s);
        auto soma = query(u"SELECT NOME, ID_CIDADE + 1 AS PROXIMA FROM CIDADE"_s);
        soma->open();
        QCOMPARE(soma->fieldByName(u"NOME").origin(), u"CIDADE.NOME"_s);
        QCOMPARE(soma->fieldByName(u"PROXIMA").origin(), QString());
    }

    void rowsAreFetchedOnDemand()
    {
        addPedidos(1000);
        auto pedidos = query(u"SELECT ID_PEDIDO, CLIENTE FROM PEDIDO WHERE ID_PEDIDO > 0 ORDER BY ID_PEDIDO"_s);
        pedidos->open();
        // open reads just the row it stands on.
        QCOMPARE(pedidos->fetchedRowCount(), 1);
        // Nine steps from row 1 reach row 10, and no row beyond it is fetched.
        for (int i = 0; i < 9; ++i)
            pedidos->next();
        QCOMPARE(pedidos->recNo(), 10);
        // Going back uses the rows already held, so the count stays at 10.
        pedidos->first();
        QCOMPARE(pedidos->fetchedRowCount(), 10);
        QVERIFY(!pedidos->allRowsFetched());
        // The total is not known until the cursor ends, so asking for it reads the other 990 rows.
        QCOMPARE(pedidos->recordCount(), 1000);
        QVERIFY(pedidos->allRowsFetched());

        pedidos->close();
        // Opening again drops the rows held before and starts from one.
        pedidos->open();
        QCOMPARE(pedidos->fetchedRowCount(), 1);
        pedidos->last();
        QCOMPARE(pedidos->fetchedRowCount(), 1000);
        QCOMPARE(pedidos->fieldByName(u"CLIENTE").asString(), u"Cliente 1000"_s);
    }

    // A commit ends the cursor (the rows read stay); a retaining one keeps it.
    void commitEndsFetching_data()
    {
        QTest::addColumn<bool>("retaining");
        QTest::addColumn<int>("rows");
        QTest::newRow("commit") << false << 3;
        QTest::newRow("commit retaining") << true << 100;
    }
    void commitEndsFetching()
    {
        QFETCH(bool, retaining);
        QFETCH(int, rows);
        addPedidos(100);
        auto pedidos = query(u"SELECT ID_PEDIDO FROM PEDIDO WHERE ID_PEDIDO > 0 ORDER BY ID_PEDIDO"_s);
        pedidos->open();
        // Two steps from row 1 put the cursor on row 3, with three rows fetched when the
        // transaction ends.
        pedidos->moveBy(2);
        if (retaining)
            transaction().commitRetaining();
        else
            transaction().commit();
        // recordCount tries to read the rest: after a full commit it finds the 3 rows already
        // held, after a retaining one all 100. In both cases the cursor stays on row 3.
        QCOMPARE(pedidos->recordCount(), rows);
        QCOMPARE(pedidos->fieldByName(u"ID_PEDIDO").asInteger(), 3);
    }

    void parametersAreBoundByName()
    {
        auto pedidos = query(u"SELECT NR_PEDIDO FROM PEDIDO WHERE (NR_PEDIDO >= :NR AND NR_PEDIDO < :NR + 2) "
                             "OR CLIENTE = :CLIENTE ORDER BY NR_PEDIDO"_s);
        // NR appears twice in the SQL but is one parameter; the list follows the order of first
        // appearance.
        QCOMPARE(pedidos->params().size(), std::size_t(2));
        QCOMPARE(pedidos->params().at(0).name(), u"NR"_s);
        QCOMPARE(pedidos->params().at(1).name(), u"CLIENTE"_s);

        // Names are matched without regard to case. CLIENTE is left null, and a comparison with
        // null is never true, so only the range from 1 up to but not including 3 selects rows.
        pedidos->paramByName(u"nr").setValue(1);
        pedidos->open();
        QCOMPARE(columnText(*pedidos, u"NR_PEDIDO"), u"1,2"_s);
        pedidos->close();
        pedidos->paramByName(u"NR").setValue(2);
        pedidos->open();
        QCOMPARE(columnText(*pedidos, u"NR_PEDIDO"), u"2,3"_s);

        pedidos->close();
        // With NR null the range matches nothing, so order 2 can only come from the customer's
        // name, whose quote needs no doubling in a bound value.
        pedidos->paramByName(u"NR").clear();
        pedidos->paramByName(u"CLIENTE").setValue(u"Casa D'Ávila"_s); // bound, not spliced
        pedidos->open();
        QCOMPARE(columnText(*pedidos, u"NR_PEDIDO"), u"2"_s);

        QCOMPARE(errorOf([&] { pedidos->paramByName(u"NADA"); }), u"Parameter 'NADA' not found"_s);

        // Values stay with their names when the SQL changes.
        pedidos->paramByName(u"NR").setValue(3);
        // Changing the SQL closes the dataset and rebuilds the list: NR keeps its 3, and CLIENTE,
        // no longer named, is gone.
        pedidos->setSql(u"SELECT CLIENTE FROM PEDIDO WHERE NR_PEDIDO = :NR"_s);
        QVERIFY(!pedidos->isActive());
        QVERIFY(!pedidos->findParam(u"CLIENTE"));
        pedidos->open();
        QCOMPARE(columnText(*pedidos, u"CLIENTE"), u"Lar Feliz"_s);
    }

    void execSqlRunsWithParameters()
    {
        auto update = query(u"UPDATE PEDIDO SET TOTAL = :TOTAL WHERE NR_PEDIDO >= :NR"_s);
        update->paramByName(u"TOTAL").setValue(QVariant::fromValue(Numeric(1, 2)));
        update->paramByName(u"NR").setValue(2);
        // The result is the number of rows changed, here orders 2 and 3.
        QCOMPARE(update->execSql(), qint64(2));
        QCOMPARE(storedPedido(transaction(), -13), u"3|Lar Feliz|0.01"_s);
        // An UPDATE returns no rows, so open must fail and leave the dataset closed.
        QVERIFY(!errorOf([&] { update->open(); }).isEmpty());
        QVERIFY(!update->isActive());

        auto pedidos = query(pedidosSql);
        pedidos->open();
        QCOMPARE(errorOf([&] { pedidos->execSql(); }), u"Cannot perform this operation on an open dataset"_s);
    }

    // Scrolling the master re-opens the detail with the master's values; a
    // record inserted into the detail takes them in its link field.
    void detailFollowsMaster_data()
    {
        QTest::addColumn<QString>("condition");
        QTest::addColumn<QString>("detailParams");
        QTest::addColumn<QString>("linkField");
        // With no detail parameters named, the master field's value goes to the parameter of the
        // same name.
        QTest::newRow("parameter named as the master field") << "ID_PEDIDO = :ID_PEDIDO"
                                                             << ""
                                                             << "ID_PEDIDO";
        QTest::newRow("parameter named by detailParams") << "ID_PEDIDO = :PID_PEDIDO"
                                                         << "PID_PEDIDO"
                                                         << "PID_PEDIDO";
    }
    void detailFollowsMaster()
    {
        QFETCH(QString, condition);
        QFETCH(QString, detailParams);
        QFETCH(QString, linkField);

        auto pedidos = query(u"SELECT ID_PEDIDO, NR_PEDIDO FROM PEDIDO ORDER BY NR_PEDIDO"_s);
        DataSource source(pedidos.get());
        // %1 takes the condition and %2 the name of the link column, so in the second case both
        // the parameter and the field differ from the master's field name.
        auto itens
            = query(u"SELECT DESCRICAO, ID_PEDIDO AS %2 FROM PEDIDO_ITEM WHERE %1 ORDER BY ID_PEDIDO_ITEM DESC"_s.arg(
                condition, linkField));
        itens->setMasterSource(&source);
        itens->setMasterFields(u"ID_PEDIDO"_s);
        itens->setDetailParams(detailParams);
        // The detail needs a way to store rows, or the append below would be refused as read-only.
        itens->setUpdateTable(u"PEDIDO_ITEM"_s);
        pedidos->open();
        itens->open();
        QCOMPARE(columnText(*itens, u"DESCRICAO"), u"Cadeira,Mesa"_s);
        // No call on the detail is needed: the move to order 2 makes it read that order's only
        // item.
        pedidos->next();
        QCOMPARE(columnText(*itens, u"DESCRICAO"), u"Sofá"_s);
        pedidos->next();
        QVERIFY(itens->isEmpty());
        pedidos->first();
        QCOMPARE(itens->fieldByName(u"DESCRICAO").asString(), u"Cadeira"_s);
        itens->append();
        QCOMPARE(itens->fieldByName(linkField).value(), pedidos->fieldByName(u"ID_PEDIDO").value());
        // The link value filled in by the dataset does not count as a change by the user.
        QVERIFY(!itens->isModified());
        itens->cancel();
        // Closing the master leaves the detail open but without rows.
        pedidos->close();
        QVERIFY(itens->isActive());
        QVERIFY(itens->isEmpty());
    }

    // A detail whose master has no record opens empty with its fields and
    // runs no statement (which would read every row its condition passes
    // with a null link); it reads its rows once the master has one.
    void detailOfEmptyMasterRunsNoStatement()
    {
        auto pedidos = query(u"SELECT ID_PEDIDO, NR_PEDIDO FROM PEDIDO WHERE NR_PEDIDO = :NR ORDER BY NR_PEDIDO"_s);
        // No order has number -1, so the master opens without a record.
        pedidos->paramByName(u"NR").setValue(-1);
        DataSource source(pedidos.get());
        // If this ran with a null link, its second condition would pass all three items, so an
        // empty detail shows that it did not run.
        auto itens = query(u"SELECT DESCRICAO FROM PEDIDO_ITEM WHERE ID_PEDIDO = :ID_PEDIDO OR :ID_PEDIDO IS NULL "
                           "ORDER BY ID_PEDIDO_ITEM DESC"_s);
        itens->setMasterSource(&source);
        itens->setMasterFields(u"ID_PEDIDO"_s);
        pedidos->open();
        itens->open();
        QVERIFY(pedidos->isEmpty());
        QVERIFY(itens->isActive());
        QVERIFY(itens->isEmpty());
        QVERIFY(itens->findField(u"DESCRICAO"));
        pedidos->close();
        // The new SQL has no NR parameter and returns all the orders. The detail stays open
        // throughout and reads order 1's items once the master opens again.
        pedidos->paramByName(u"NR").setValue(QVariant());
        pedidos->setSql(u"SELECT ID_PEDIDO, NR_PEDIDO FROM PEDIDO ORDER BY NR_PEDIDO"_s);
        pedidos->open();
        QCOMPARE(columnText(*itens, u"DESCRICAO"), u"Cadeira,Mesa"_s);
    }

    // A master that goes away (destroyed, closed, its source destroyed)
    // takes the detail's pending row with it, as a form closed without
    // saving: cancelled, nothing written, whether the engine would have
    // stored it or refused it; a refusal must not end the program from the
    // master's destructor.
    void detailCancelledWhenMasterGoes_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<qint64>("itemId");
        // Three ways for the master to go, each with a free key and with a taken one, make six
        // cases.
        for (const auto &[name, id] :
             { std::pair("post would store", qint64(-110)), std::pair("post would be refused", qint64(-103)) }) {
            QTest::addRow("master destroyed, %s", name) << u"destroyed"_s << id;
            QTest::addRow("master closed, %s", name) << u"closed"_s << id;
            QTest::addRow("master's source destroyed, %s", name) << u"source destroyed"_s << id;
        }
    }
    void detailCancelledWhenMasterGoes()
    {
        QFETCH(QString, how);
        QFETCH(qint64, itemId);
        // Taken in the transaction the detail writes in, so a row written but not committed would
        // show in the later comparison.
        const QString before = storedItens();
        PedidoComItemNovo dados = pedidoComItemNovo(itemId);
        // The list records both signals, so the check below proves one cancel and no post.
        QStringList events;
        connect(dados.itens.get(), &DataSet::afterPost, this, [&events] { events += u"afterPost"_s; });
        connect(dados.itens.get(), &DataSet::afterCancel, this, [&events] { events += u"afterCancel"_s; });

        // In the first two cases the source outlives the master's rows and has to pass the loss on
        // to the detail; in the last the master stays open and only the link goes.
        if (how == u"destroyed")
            dados.pedidos.reset();
        else if (how == u"closed")
            dados.pedidos->close();
        else
            dados.source.reset();

        QCOMPARE(events, QStringList{ u"afterCancel"_s });
        QCOMPARE(dados.itens->state(), DataSetState::Browse);
        // Only the pending row and the link are lost; the detail itself stays open.
        QVERIFY(dados.itens->isActive());
        QVERIFY(dados.itens->isEmpty()); // no master, no rows
        QCOMPARE(storedItens(), before);
    }

    // The master moving to another row posts the detail's pending row
    // first: stored, the master moves; refused, the error reaches whoever
    // moved the master, which stays on its row with the detail's row still
    // in insert.
    void masterMovingPostsTheDetail()
    {
        PedidoComItemNovo stored = pedidoComItemNovo(-110);
        stored.pedidos->next();
        QCOMPARE(stored.pedidos->fieldByName(u"NR_PEDIDO").asInteger(), 2);
        // The new item carries -11, the order it was begun under, which shows that it was posted
        // before the master moved to order 2.
        QCOMPARE(storedItens(), u"-110|-11|Banco,-103|-12|Sofá,-102|-11|Mesa,-101|-11|Cadeira"_s);
        stored.pedidos->first();
        // Coming back reads the items again, from the highest key to the lowest: -101, -102, -110.
        QCOMPARE(columnText(*stored.itens, u"DESCRICAO"), u"Cadeira,Mesa,Banco"_s);

        // This second pair works in the same transaction, so the item -110 stored above is part of
        // what it sees.
        PedidoComItemNovo refused = pedidoComItemNovo(-103);
        try {
            refused.pedidos->next();
            QFAIL("the master moved past a refused detail row");
        } catch (const FbError &error) {
            // The error's kind is what matters here, so it is caught directly; errorOf would give
            // only the message.
            QCOMPARE(error.kind(), FbError::Kind::UniqueViolation);
        }
        QCOMPARE(refused.pedidos->fieldByName(u"NR_PEDIDO").asInteger(), 1);
        QCOMPARE(refused.itens->state(), DataSetState::Insert);
        // The typed values survive the refusal, so the user can correct the row and post it again.
        QCOMPARE(refused.itens->fieldByName(u"DESCRICAO").asString(), u"Banco"_s);
        QCOMPARE(storedItens(), u"-110|-11|Banco,-103|-12|Sofá,-102|-11|Mesa,-101|-11|Cadeira"_s);
    }

    // Insert, edit (the key too) and delete, stored in the dataset's
    // transaction and seen by others once it commits.
    void changesAreStored_data()
    {
        QTest::addColumn<bool>("explicitStatements");
        QTest::newRow("generated statements") << false;
        QTest::newRow("explicit statements") << true;
    }
    void changesAreStored()
    {
        QFETCH(bool, explicitStatements);
        auto pedidos = updatablePedidos(explicitStatements);
        pedidos->open();
        pedidos->append();
        pedidos->fieldByName(u"ID_PEDIDO").setAsLargeInt(-20);
        pedidos->fieldByName(u"NR_PEDIDO").setAsInteger(4);
        pedidos->fieldByName(u"CLIENTE").setAsString(u"Nova Loja"_s);
        // This is the largest value NUMERIC(13,2) is declared for, 13 digits with two of them
        // decimals.
        pedidos->fieldByName(u"TOTAL").setAsNumeric(Numeric(9999999999999, 2));
        // The value may be set on the record, but it belongs to the joined table, so the generated
        // insert has to leave it out.
        pedidos->fieldByName(u"CIDADE").setAsString(u"not a column of PEDIDO"_s);
        pedidos->post();
        QCOMPARE(storedPedido(transaction(), -20), u"4|Nova Loja|99999999999.99"_s);

        QVERIFY(pedidos->locate(u"ID_PEDIDO", -12));
        pedidos->edit();
        // Changing the key itself needs the old value in the WHERE clause; the row must move from
        // -12 to -22, not be missed or doubled.
        pedidos->fieldByName(u"ID_PEDIDO").setAsLargeInt(-22);
        pedidos->fieldByName(u"CLIENTE").setAsString(u"Casa Nova"_s);
        pedidos->post();
        QCOMPARE(storedPedido(transaction(), -12), QString());
        QCOMPARE(storedPedido(transaction(), -22), u"2|Casa Nova|0.10"_s);

        QVERIFY(pedidos->locate(u"ID_PEDIDO", -11));
        pedidos->deleteRecord();
        QCOMPARE(storedPedido(transaction(), -11), QString());
        // The edited row keeps its place under its new key, the deleted one is gone, and the
        // appended one is last; the query is not run again.
        QCOMPARE(columnText(*pedidos, u"ID_PEDIDO"), u"-22,-13,-20"_s);

        // A second transaction sees only what is committed: no -20 yet, and -11 still there
        // although the dataset has deleted it.
        FbTransaction other(m_db->attachment);
        QCOMPARE(storedPedido(other, -20), QString());
        QCOMPARE(storedPedido(other, -11), u"1|Móveis Ávila|1234.56"_s);
        // Ending this transaction first makes the reads below start a new one, so they can see
        // what the default transaction commits next.
        other.commit();
        transaction().commit();
        QCOMPARE(storedPedido(other, -20), u"4|Nova Loja|99999999999.99"_s);
        QCOMPARE(storedPedido(other, -22), u"2|Casa Nova|0.10"_s);
        QCOMPARE(storedPedido(other, -11), QString());
    }

    // A post the database refuses leaves the record in insert and nothing written.
    void refusedPostStaysInInsert_data() { changesAreStored_data(); }
    void refusedPostStaysInInsert()
    {
        QFETCH(bool, explicitStatements);
        auto pedidos = updatablePedidos(explicitStatements);
        pedidos->open();
        pedidos->append();
        pedidos->fieldByName(u"ID_PEDIDO").setAsLargeInt(-11); // taken
        pedidos->fieldByName(u"CLIENTE").setAsString(u"Duplicado"_s);
        try {
            pedidos->post();
            QFAIL("post stored a duplicate key");
        } catch (const FbError &error) {
            // The engine's own text is checked, to show that the refusal came from the database
            // and not from a test made by the dataset.
            QVERIFY2(error.engineText().contains(u"violation of PRIMARY or UNIQUE KEY constraint"),
                     qPrintable(error.message()));
        }
        QCOMPARE(pedidos->state(), DataSetState::Insert);
        QCOMPARE(pedidos->fieldByName(u"CLIENTE").asString(), u"Duplicado"_s);
        QCOMPARE(pedidoCount(), 3);
        QCOMPARE(storedPedido(transaction(), -11), u"1|Móveis Ávila|1234.56"_s);

        // Only the key needs correcting: the same pending record, with its CLIENTE, is posted
        // without another append.
        pedidos->fieldByName(u"ID_PEDIDO").setAsLargeInt(-30);
        pedidos->post();
        QCOMPARE(pedidos->state(), DataSetState::Browse);
        QCOMPARE(pedidoCount(), 4);
    }

    void generatedEditOfVanishedRowFails()
    {
        auto pedidos = updatablePedidos(false);
        pedidos->open();
        // The row disappears after the dataset has read it, so the dataset still shows an order
        // the database no longer has.
        FbTransaction other(m_db->attachment);
        other.executeImmediate(u"DELETE FROM PEDIDO WHERE ID_PEDIDO = -11"_s);
        other.commit();
        pedidos->edit();
        pedidos->fieldByName(u"CLIENTE").setAsString(u"Outro"_s);
        // To SQL, an UPDATE that matches no row is no error, so the dataset itself has to report
        // the loss. The edit stays open, which is why cancel follows.
        QCOMPARE(errorOf([&] { pedidos->post(); }), u"changed"_s);
        QCOMPARE(pedidos->state(), DataSetState::Edit);
        pedidos->cancel();
        QCOMPARE(errorOf([&] { pedidos->deleteRecord(); }), u"changed"_s);
        // The failed delete takes nothing out of the dataset: the three records read at open are
        // still there.
        QCOMPARE(pedidos->recordCount(), 3);
    }

    void updatesNeedTheirSettings()
    {
        auto pedidos = query(pedidosSql);
        pedidos->open();
        // With no statements and no update table there is no way to store a change, so edit is
        // refused at once.
        QVERIFY(!pedidos->canModify());
        QCOMPARE(errorOf([&] { pedidos->edit(); }), u"Cannot modify a read-only dataset"_s);

        // One statement is enough to make the dataset modifiable; whether the others exist is
        // found out only when they are needed, so append works and post fails.
        pedidos->setEditSql(u"UPDATE PEDIDO SET CLIENTE = :CLIENTE WHERE ID_PEDIDO = :OLD_ID_PEDIDO"_s);
        QVERIFY(pedidos->canModify());
        pedidos->append();
        pedidos->fieldByName(u"ID_PEDIDO").setAsLargeInt(-40);
        QCOMPARE(errorOf([&] { pedidos->post(); }), u"No insert statement and no update table"_s);
        pedidos->cancel();

        // The key field comes from PEDIDO, so no delete on CIDADE can be built from it. The error
        // comes before any statement runs.
        pedidos->setUpdateTable(u"CIDADE"_s);
        pedidos->setKeyFields(u"ID_PEDIDO"_s);
        QCOMPARE(errorOf([&] { pedidos->deleteRecord(); }),
                 u"Key field 'ID_PEDIDO' is not a column of table 'CIDADE'"_s);
        // An explicit statement is used ahead of the generated one. OLD_ID stands for the old
        // value of a field ID, which this query does not have, and the message names the whole
        // parameter.
        pedidos->setDeleteSql(u"DELETE FROM PEDIDO WHERE ID_PEDIDO = :OLD_ID"_s);
        QCOMPARE(errorOf([&] { pedidos->deleteRecord(); }), u"Field 'OLD_ID' not found"_s);
        QCOMPARE(pedidoCount(), 3);
    }

    void refreshReadsTheCurrentRowAgain()
    {
        auto pedidos = query(u"SELECT P.ID_PEDIDO, P.CLIENTE, P.TOTAL, P.ID_CIDADE, C.ID_CIDADE, C.NOME "
                             "FROM PEDIDO P LEFT JOIN CIDADE C ON C.ID_CIDADE = P.ID_CIDADE "
                             "WHERE P.NR_PEDIDO >= :NR ORDER BY P.NR_PEDIDO"_s);
        // Refreshing needs the key to find the row; no update table is set, since nothing is
        // stored here.
        pedidos->setKeyFields(u"ID_PEDIDO"_s);
        pedidos->paramByName(u"NR").setValue(2);
        pedidos->open();
        QCOMPARE(pedidos->fieldByName(u"CLIENTE").asString(), u"Casa D'Ávila"_s);

        FbTransaction other(m_db->attachment);
        // Both orders change, but only the current one is refreshed below, so Lar Feliz must keep
        // the name it was read with.
        other.executeImmediate(u"UPDATE PEDIDO SET CLIENTE = 'Casa Renovada', TOTAL = 10.05, ID_CIDADE = 1 "
                               "WHERE ID_PEDIDO IN (-12, -13)"_s);
        other.commit();
        pedidos->refreshCurrentRow();
        QCOMPARE(pedidos->fieldByName(u"CLIENTE").asString(), u"Casa Renovada"_s);
        QCOMPARE(pedidos->fieldByName(u"TOTAL").asNumeric(), Numeric(1005, 2));
        // The row is read through the whole query, so the joined city's columns change along with
        // the order's own.
        QCOMPARE(pedidos->fieldByName(u"ID_CIDADE_1").asInteger(), 1);
        QCOMPARE(pedidos->fieldByName(u"NOME").asString(), u"Bento Gonçalves"_s);
        QCOMPARE(columnText(*pedidos, u"CLIENTE"), u"Casa Renovada,Lar Feliz"_s);

        other.executeImmediate(u"DELETE FROM PEDIDO WHERE ID_PEDIDO = -12"_s);
        other.commit();
        // With the row gone, the refresh fails and leaves the values read last in place.
        QCOMPARE(errorOf([&] { pedidos->refreshCurrentRow(); }), u"changed"_s);
        QCOMPARE(pedidos->fieldByName(u"CLIENTE").asString(), u"Casa Renovada"_s);
    }

    // Rows are kept packed as read, over many blocks: a filter's refusals
    // leave no trace, blobs and NULLs come back, and an edit changes only
    // its record (the old values while editing, none after a cancel).
    void packedRowsFilteredAndEdited()
    {
        addPedidos(5000);
        auto pedidos = query(u"SELECT ID_PEDIDO, NR_PEDIDO, CLIENTE, ID_CIDADE, TOTAL, "
                             "CAST(CLIENTE AS BLOB SUB_TYPE 1) AS NOTA FROM PEDIDO WHERE ID_PEDIDO > 0 "
                             "ORDER BY ID_PEDIDO"_s);
        pedidos->setUpdateTable(u"PEDIDO"_s);
        pedidos->setKeyFields(u"ID_PEDIDO"_s);
        // The filter keeps the numbers divisible by 3: 5000 / 3 gives 1666 rows.
        pedidos->setFilter([](DataSet &dataSet) { return dataSet.fieldByName(u"NR_PEDIDO").asInteger() % 3 == 0; });
        pedidos->open();
        QCOMPARE(pedidos->recordCount(), 1666);
        // A failed check returns from this lambda only, not from the test, which goes on to the
        // next row.
        const auto checkRow = [&](int nr, const QString &cliente) {
            QCOMPARE(pedidos->fieldByName(u"NR_PEDIDO").asInteger(), nr);
            QCOMPARE(pedidos->fieldByName(u"CLIENTE").asString(), cliente);
            QCOMPARE(pedidos->fieldByName(u"NOTA").asString(), u"Cliente %1"_s.arg(nr));
            QVERIFY(pedidos->fieldByName(u"ID_CIDADE").isNull());
            QCOMPARE(pedidos->fieldByName(u"TOTAL").asNumeric(), Numeric(nr, 2));
        };
        // Record numbers count visible rows only, so the nth one holds NR_PEDIDO 3n: record 1000
        // is order 3000.
        for (pedidos->first(); !pedidos->eof(); pedidos->next())
            checkRow(3 * pedidos->recNo(), u"Cliente %1"_s.arg(3 * pedidos->recNo()));

        pedidos->setRecNo(1000);
        pedidos->edit();
        pedidos->fieldByName(u"CLIENTE").setAsString(u"Loja Nova"_s);
        QCOMPARE(pedidos->fieldByName(u"CLIENTE").oldValue(), QVariant(u"Cliente 3000"_s));
        // After the cancel the row must read as it did at first, with no trace of the new name.
        pedidos->cancel();
        checkRow(3000, u"Cliente 3000"_s);
        pedidos->edit();
        pedidos->fieldByName(u"CLIENTE").setAsString(u"Loja Nova"_s);
        pedidos->post();
        // NOTA still reads "Cliente 3000", since it was computed by the SELECT and does not follow
        // an edit of CLIENTE.
        checkRow(3000, u"Loja Nova"_s);
        QCOMPARE(storedPedido(transaction(), 3000), u"3000|Loja Nova|30.00"_s);
        // The neighbours on both sides are checked, since an edit that spilled over in the packed
        // rows would show there: one step back is 2997, two ahead is 3003.
        pedidos->prior();
        checkRow(2997, u"Cliente 2997"_s);
        pedidos->moveBy(2);
        checkRow(3003, u"Cliente 3003"_s);
    }

    void hundredThousandRowsScrolledToTheEndInAView()
    {
        addPedidos(100'000);
        auto pedidos = query(u"SELECT NR_PEDIDO, CLIENTE, TOTAL FROM PEDIDO WHERE ID_PEDIDO > 0 ORDER BY ID_PEDIDO"_s);
        pedidos->open();
        // The view is declared last and so destroyed first, then the model, then the source, each
        // before the object it uses.
        DataSource source(pedidos.get());
        DataSetModel model(&source);
        QTableView view;
        view.setModel(&model);
        // This ties the view's current row to the dataset's record; the recNo check below depends
        // on it.
        model.linkSelectionModel(view.selectionModel());
        view.resize(400, 300);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        // Showing the view may fetch enough rows to fill it, but must not read the whole table.
        QVERIFY(pedidos->fetchedRowCount() < 1000);

        view.setFocus();
        // Each Ctrl+End goes to the last row known so far, and the view then asks for more. The
        // limit of 1000 turns a fetch that makes no progress into a failed check, not an endless
        // loop.
        for (int i = 0; i < 1000 && model.canFetchMore({}); ++i) {
            QTest::keyClick(&view, Qt::Key_End, Qt::ControlModifier);
            QCoreApplication::processEvents();
        }
        // The last batch may have arrived after the key press, so one more is needed to reach the
        // real last row.
        QTest::keyClick(&view, Qt::Key_End, Qt::ControlModifier);
        QVERIFY(pedidos->allRowsFetched());
        QCOMPARE(model.rowCount(), 100'000);
        QCOMPARE(view.currentIndex().row(), 99'999);
        QCOMPARE(pedidos->recNo(), 100'000);
        const QModelIndex last = model.index(99'999, 2);
        // Row 100000 has a TOTAL of 100000 / 100, that is 1000.00, shown with the local
        // separators.
        QCOMPARE(last.data().toString(), u"1.000,00"_s);
        QVERIFY(view.viewport()->rect().intersects(view.visualRect(last)));
    }
};

// The view needs a full QApplication, so this test cannot use the GUILESS variant.
QTEST_MAIN(tst_QueryDataSet)
#include "tst_querydataset.moc"
