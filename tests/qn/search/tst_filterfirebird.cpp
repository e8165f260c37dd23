/*
 * Checks that the SQL text built by the filter model finds the right rows in a real Firebird
 * database, and that a filter survives being packed into a column and read back. All tests share
 * one database, filled once in initTestCase, and a clock fixed at one moment, so periods such as
 * last week have known borders. Each test binds a model to an empty result set that supplies the
 * column types, adds conditions, and compares rows or restored conditions. Tests must leave the
 * calls and customers as they are, since later ones count on them.
 */
#include "FilterFixture.h"
#include "platform/core/Windows1252.h"

#include "client/shell/BancoLocal.h"
#include "platform/data/FbStatement.h"
#include "platform/data/FbTransaction.h"
#include "platform/data/QueryDataSet.h"
#include "qn/utils/QNClock.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <zlib.h>

// Filter texts run against a database made by the program's creation script.
class tst_FilterFirebird : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> folder;
    // The dataset below works on this database's transaction, and the database lives in the folder
    // above, so cleanup goes in the reverse order.
    std::unique_ptr<TBancoLocal> database;
    std::unique_ptr<QueryDataSet> shape;
    // Fixes the present moment for the relative periods; without it the expected rows would depend
    // on the day the test runs.
    std::optional<QNClock::Fixed> clock;

    FbTransaction &transaction() { return database->SessaoInterbase().defaultTransaction(); }

    void run(const QString &sql)
    {
        transaction().executeImmediate(sql);
        transaction().commit();
    }

    // Reads the first column of each row as a number and keeps the order of the query, so queries
    // with several rows need an ORDER BY to be comparable.
    QList<qint64> ids(const QString &sql)
    {
        FbStatement statement(transaction(), sql);
        statement.open();
        QList<qint64> result;
        while (statement.fetch())
            result << statement.value(0).toLongLong();
        return result;
    }

    // Service-call fields whose types come from the query's own columns.
    void bindFields(TQNFilterModel &model)
    {
        addServiceCallFields(model);
        // Clears the types the field list came with, so the model has to take them from the
        // dataset bound next.
        for (TFieldFilter &f : model.fieldsFilter())
            f.Datatype = ftUnknown;
        model.setDataSet(shape.get());
    }

private slots:
    void initTestCase()
    {
        // A Friday. The last full week is then Monday 4 to Sunday 10 March, and the last month is
        // February with its 29 days.
        clock.emplace(QDateTime(QDate(2024, 3, 15), QTime(10, 30)));
        folder = std::make_unique<QTemporaryDir>();
        QVERIFY(folder->isValid());
        // Set before the database object is made, so its files go to the temporary folder and not
        // to the user's own place.
        qputenv("TAVIMOR_HOME", QFile::encodeName(folder->path()));
        database = std::make_unique<TBancoLocal>(TServicosBancoLocal{
            [](TTipoMensagem, const QString &text) { QFAIL(qPrintable(text)); },
            [] { return std::optional<TConfiguracaoBancoDados>(); },
        });
        database->setGravacaoForcada(false); // a test database: no disk sync per commit
        QVERIFY(database->ConectarBancoDados());

        // The times sit on the borders: call 1 is an hour before the week from 4 March, 2 its
        // first moment, 3 on its last evening and 4 the first moment after it. Call 7 does the
        // same for the end of March. The id also serves as ID_PESSOA, so only calls 1 to 3 have a
        // customer.
        const QList<std::pair<int, const char *>> calls{ { 1, "2024-03-03 23:00:00" }, { 2, "2024-03-04 00:00:00" },
                                                         { 3, "2024-03-10 18:00:00" }, { 4, "2024-03-11 00:00:00" },
                                                         { 5, "2024-03-01 08:00:00" }, { 6, "2024-03-31 22:00:00" },
                                                         { 7, "2024-04-01 00:00:00" }, { 15, "2024-02-29 12:00:00" } };
        for (const auto &[id, when] : calls)
            run(QStringLiteral("INSERT INTO ATENDIMENTO (ID_ATENDIMENTO, DH_INICIO, ID_PESSOA) VALUES (%1, '%2', %1)")
                    .arg(id)
                    .arg(QString::fromLatin1(when)));
        run(QStringLiteral("INSERT INTO CLIENTE (ID_PESSOA, RAZAO_SOCIAL) VALUES (1, 'ACME Ltda')"));
        // The doubled apostrophe is SQL's way of writing one; the stored name is O'Brien.
        run(QStringLiteral("INSERT INTO CLIENTE (ID_PESSOA, RAZAO_SOCIAL) VALUES (2, 'O''Brien')"));
        run(QStringLiteral("INSERT INTO CLIENTE (ID_PESSOA, RAZAO_SOCIAL) VALUES (3, 'Outro')"));

        shape = std::make_unique<QueryDataSet>();
        shape->setTransaction(&transaction());
        // The condition 1=0 gives no rows; the query is opened only for the names and types of its
        // columns.
        shape->setSql(QStringLiteral("SELECT ATD.ID_ATENDIMENTO, ATD.DH_INICIO, C.RAZAO_SOCIAL FROM ATENDIMENTO ATD "
                                     "LEFT JOIN CLIENTE C ON C.ID_PESSOA = ATD.ID_PESSOA WHERE 1=0"));
        shape->open();
    }

    void cleanupTestCase()
    {
        // Each object depends on the next one released, so this order has to stay.
        shape.reset();
        database.reset();
        folder.reset();
    }

    void rowsFound_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("logic");
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<QList<qint64>>("found");

        QTest::newRow("equal") << "Id Atendimento"
                               << "Igual" << QStringList{ "15" } << QList<qint64>{ 15 };
        QTest::newRow("contains") << "Razão Social"
                                  << "Contém" << QStringList{ "ACME" } << QList<qint64>{ 1 };
        // Finds call 2 only if the apostrophe is doubled on its way into the SQL; otherwise the
        // statement would not parse.
        QTest::newRow("apostrophe") << "Razão Social"
                                    << "Igual" << QStringList{ "O'Brien" } << QList<qint64>{ 2 };
        // The text has to stay a plain value, equal to no customer's name. The customer count in
        // rowsFound shows that nothing in it was executed.
        QTest::newRow("injection") << "Razão Social"
                                   << "Igual" << QStringList{ "1); DELETE FROM CLIENTE; --" } << QList<qint64>{};
        // The list form splits and quotes its entries by itself, so it gets its own case; a
        // condition that escaped from the list would bring back every call.
        QTest::newRow("in list injection") << "Razão Social"
                                           << "Na Lista" << QStringList{ "'x') OR (1=1" } << QList<qint64>{};
        // Call 1, at 23:00 on Sunday the 3rd, and call 4, at midnight on Monday the 11th, both
        // fall just outside.
        QTest::newRow("last week") << "Início"
                                   << "Última Semana" << QStringList{} << QList<qint64>{ 2, 3 };
        QTest::newRow("current month") << "Início"
                                       << "Mês Atual" << QStringList{} << QList<qint64>{ 1, 2, 3, 4, 5, 6 };
        QTest::newRow("last month") << "Início"
                                    << "Último Mês" << QStringList{} << QList<qint64>{ 15 };
        // A closing day counts in full: call 3 at 18:00 on the 10th is in, call 4 at midnight on
        // the 11th is out.
        QTest::newRow("between days") << "Início"
                                      << "Entre" << QStringList{ "04/03/2024", "10/03/2024" } << QList<qint64>{ 2, 3 };
        // Here too the day counts to its end, so call 1 at 23:00 on the 3rd is found.
        QTest::newRow("up to a day") << "Início"
                                     << "Menor Igual" << QStringList{ "03/03/2024" } << QList<qint64>{ 1, 5, 15 };
        // Blanks around the entries do no harm, and 99, which matches no call, is simply not
        // found.
        QTest::newRow("in numbers") << "Id Atendimento"
                                    << "Na Lista" << QStringList{ "2, 4,99" } << QList<qint64>{ 2, 4 };
        // An empty text adds no restriction, so all eight calls come back, including those without
        // a customer.
        QTest::newRow("empty contains skipped")
            << "Razão Social"
            << "Contém" << QStringList{ "" } << QList<qint64>{ 1, 2, 3, 4, 5, 6, 7, 15 };
    }

    void rowsFound()
    {
        QFETCH(QString, field);
        QFETCH(QString, logic);
        QFETCH(QStringList, values);
        TQNFilterModel model;
        bindFields(model);
        // The values go in after the condition exists, because its field and comparison decide
        // which editors the row has.
        setRowValues(model.AddCondition(model.MainButton(), field, logic), values);
        // The table aliases must match those of the dataset's query, since the model's text is
        // placed after WHERE unchanged.
        const QString sql = QStringLiteral("SELECT ATD.ID_ATENDIMENTO FROM ATENDIMENTO ATD "
                                           "LEFT JOIN CLIENTE C ON C.ID_PESSOA = ATD.ID_PESSOA WHERE ")
            + model.GetFilter() + QStringLiteral(" ORDER BY 1");
        QTEST(ids(sql), "found");
        QCOMPARE(ids(QStringLiteral("SELECT COUNT(*) FROM CLIENTE")), QList<qint64>{ 3 });
    }

    void timeStampFromDataSet()
    {
        TQNFilterModel model;
        bindFields(model);
        bool timeStamp = false;
        // A timestamp column counts as a date, and the flag alone tells that it has a time of day.
        // Date conditions need this to cover whole days.
        QCOMPARE(model.FieldClassOfLabel(QStringLiteral("Início"), &timeStamp), TFieldClass::Date);
        QVERIFY(timeStamp);
        QCOMPARE(model.FieldClassOfLabel(QStringLiteral("Id Atendimento")), TFieldClass::Numeric);
        QCOMPARE(model.FieldClassOfLabel(QStringLiteral("Razão Social")), TFieldClass::Text);
    }

    void storedFilterColumn()
    {
        TQNFilterModel saved;
        bindFields(saved);
        setRowValues(saved.AddCondition(saved.MainButton(), QStringLiteral("Início"), QStringLiteral("Entre")),
                     { QStringLiteral("04/03/2024"), QStringLiteral("10/03/2024") });
        setRowValues(saved.AddCondition(saved.MainButton(), QStringLiteral("Razão Social"), QStringLiteral("Igual")),
                     { QStringLiteral("O'Brien") });
        const QString text = saved.GetFilterObjectStr();

        FbStatement insert(transaction(),
                           QStringLiteral("INSERT INTO RPFILTRO (ID_FILTRO, NOMEFILTRO, OBJETO_FILTRO) "
                                          "VALUES (1, 'Semana', :OBJETO)"));
        // Two steps: the text is packed for the column, then its characters become bytes in
        // Windows-1252. Reading back has to undo them in the opposite order.
        insert.setBytes(u"OBJETO", Windows1252::encode(QNFilterStoredText::ToColumn(text), QString()));
        insert.execute();
        transaction().commit();

        FbStatement select(transaction(), QStringLiteral("SELECT OBJETO_FILTRO FROM RPFILTRO WHERE ID_FILTRO = 1"));
        select.open();
        QVERIFY(select.fetch());
        const QByteArray column = select.getBytes(0);
        select.close();

        // The buffer offers 1,048,576 bytes. On entry size tells zlib this room and on return the
        // length used; a longer text would give an error code and fail the check.
        QByteArray plain(1 << 20, '\0');
        uLongf size = uLongf(plain.size());
        // Unpacks with zlib directly and not with the program's own reader, which proves that the
        // column holds an ordinary zlib stream.
        QCOMPARE(uncompress(reinterpret_cast<Bytef *>(plain.data()), &size,
                            reinterpret_cast<const Bytef *>(column.constData()), uLong(column.size())),
                 Z_OK);
        plain.truncate(qsizetype(size));
        QVERIFY(plain.startsWith("object"));

        TQNFilterModel restored;
        bindFields(restored);
        QVERIFY(restored.LoadFilterFromStr(QNFilterStoredText::FromColumn(Windows1252::decode(column))));
        const TListConditions records = saved.listConditions();
        // The result is dropped; the call is there so that restored has gone through the same step
        // as saved before their condition lists are compared.
        restored.GetFilterObjectStr();
        QCOMPARE(restored.listConditions(), records);
    }
};

// The models and the database need no widgets, so a core application is enough.
QTEST_GUILESS_MAIN(tst_FilterFirebird)
#include "tst_filterfirebird.moc"
