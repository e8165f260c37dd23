/*
 * Checks a dictionary of field captions kept in a Firebird table: filtering its rows, adding the
 * fields of given datasets, putting stored captions on those datasets and editing the rows in a
 * form. The store leaves the end of a transaction to a callback, which here commits or rolls back
 * and counts the commits. The tests share the database, store, sample dataset and message list as
 * members. They are built anew before each test and released in reverse order after it, since the
 * store works on the database's transaction.
 */
#include "platform/data/FbTransaction.h"
#include "platform/data/MemTable.h"
#include "qn/messagebox/QNMessageDlg.h"
#include "qn/search/runtime/QNStoreFieldsLabelCDS.h"
#include "qn/search/runtime/QNStoreFieldsLabelEdit.h"
#include "support/SchemaDatabase.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

using namespace Qt::StringLiterals;

// The caption dictionary over RPDICFIELDS of the real creation script.
class tst_QNStoreFieldsLabel : public QObject
{
    Q_OBJECT

    std::unique_ptr<FbTestDatabase> db;
    std::unique_ptr<TQNStoreFieldsLabelCDS> store;
    std::unique_ptr<MemTable> clientes;
    QStringList messages;
    std::optional<QNMessageDlg::ScopedHandler> answers;
    int commits = 0;

    // Usable between init and cleanup only, as it reaches into the database that they create and
    // destroy.
    FbTransaction &transaction() { return db->attachment.defaultTransaction(); }

    // Lists what the current filter lets through, not the whole table, and leaves the set at its
    // end.
    QString names(DataSet &set)
    {
        QStringList names;
        for (set.first(); !set.eof(); set.next())
            names << set.fieldByName(u"FIELDNAME").asString();
        return names.join(u',');
    }

    // The model may hand out its rows in portions, so rowCount is right only after the rest has
    // been fetched.
    static int rows(QTableView *grid)
    {
        while (grid->model()->canFetchMore({}))
            grid->model()->fetchMore({});
        return grid->model()->rowCount();
    }

private slots:
    // Qt Test runs this before each data row too, so a change made by one test is not seen by the
    // next. The four rows cover a caption of its own (ID), a caption equal to the name (O'BRIEN
    // and name) and no caption at all (TOTAL).
    void init()
    {
        db = schemaDatabase();
        db->run(u"INSERT INTO RPDICFIELDS VALUES ('ID', 'Código')"_s);
        db->run(u"INSERT INTO RPDICFIELDS VALUES ('O''BRIEN', 'O''BRIEN')"_s);
        db->run(u"INSERT INTO RPDICFIELDS VALUES ('TOTAL', NULL)"_s);
        db->run(u"INSERT INTO RPDICFIELDS VALUES ('name', 'name')"_s);
        store = std::make_unique<TQNStoreFieldsLabelCDS>();
        store->setTransaction(&transaction());
        commits = 0;
        store->setOnEndTransaction([this](bool commit, QObject *) {
            if (commit) {
                // The retaining forms end the work but keep the transaction's context, so the
                // store can go on using the transaction and its open rows.
                transaction().commitRetaining();
                ++commits;
            } else {
                transaction().rollbackRetaining();
            }
        });
        messages.clear();
        answers.emplace([this](const QNMessageDlg::MessageRequest &request) {
            messages << request.text;
            return int(QNMessageDlg::mrOk);
        });

        clientes = std::make_unique<MemTable>();
        clientes->fieldDefs().add(u"ID"_s, FieldType::Integer);
        clientes->fieldDefs().add(u"NAME"_s, FieldType::String, 30);
        // TOTAL is calculated and, unlike NAME, has a dictionary row. This tells apart what adding
        // fields and applying captions do with calculated fields.
        clientes->addCalculatedField(FieldDef{ u"TOTAL"_s, FieldType::Float });
        clientes->createTable();
        clientes->open();
        clientes->fieldByName(u"NAME").setDisplayLabel(u"Nome"_s);
    }
    void cleanup()
    {
        // The message handler holds a pointer to this object and goes first; the database goes
        // last, after the store that uses its transaction.
        answers.reset();
        clientes.reset();
        store.reset();
        db.reset();
    }

    void openDataSetFilters_data()
    {
        QTest::addColumn<QString>("search");
        QTest::addColumn<bool>("notModified");
        QTest::addColumn<QString>("expected");
        QTest::newRow("all") << QString() << false << u"ID,O'BRIEN,TOTAL,name"_s;
        // A row counts as not modified when its caption equals its name. TOTAL has no caption and
        // is left out, just like ID with a caption of its own.
        QTest::newRow("not modified") << QString() << true << u"O'BRIEN,name"_s;
        QTest::newRow("prefix") << u"T"_s << false << u"TOTAL"_s;
        QTest::newRow("quote is a value") << u"O'B"_s << true << u"O'BRIEN"_s;
        // Quotes and comment signs in the search are compared as plain characters, and since no
        // name begins with them the result is empty.
        QTest::newRow("injection stays text") << u"' OR 1=1 --"_s << false << QString();
    }
    void openDataSetFilters()
    {
        QFETCH(QString, search);
        QFETCH(bool, notModified);
        QFETCH(QString, expected);
        // The result is false for each of these rows, whether names are found or not, so it does
        // not say that the set is empty.
        QCOMPARE(store->OpenDataSet(*store, search, notModified), false);
        QCOMPARE(names(*store), expected);
    }

    void readFieldsAddsMissingDataFieldsOnce()
    {
        // ID's row is hidden by the filter, yet is not added again.
        store->OpenDataSet(*store, QString(), true);
        // NAME is the one field added: the existing 'name' differs in case and counts as another
        // name. The new row takes the field's display label, "Nome", as its caption.
        QCOMPARE(store->ReadFields({ clientes.get() }), 1);
        QCOMPARE(messages, QStringList(u"1 Campos alterados !"_s));
        QCOMPARE(commits, 1);
        QCOMPARE(queryValue(transaction(), u"SELECT DISPLAYLABEL FROM RPDICFIELDS WHERE FIELDNAME = 'NAME'"_s),
                 QVariant(u"Nome"_s));
        // Calculated TOTAL has a row already; nothing more to add, no message.
        messages.clear();
        QCOMPARE(store->ReadFields({ clientes.get(), clientes.get() }), 0);
        QVERIFY(messages.isEmpty());

        // CALC has no dictionary row, yet nothing is added, because calculated fields are left
        // out. NAME was stored by the first call.
        MemTable other;
        other.addCalculatedField(FieldDef{ u"CALC"_s, FieldType::String, 10 });
        other.fieldDefs().add(u"NAME"_s, FieldType::String, 10);
        other.createTable();
        QCOMPARE(store->ReadFields({ &other }), 0);
    }

    // ID and TOTAL have rows under exactly their names, which makes two. A calculated field takes
    // part here, although reading does not add one.
    void applyLabelsByExactName()
    {
        store->OpenDataSet(*store, u"ZZZ"_s, true); // rows on show do not matter
        QCOMPARE(store->ApplyLabels({ clientes.get() }), 2);
        QCOMPARE(clientes->fieldByName(u"ID").displayLabel(), u"Código"_s);
        // A row without a caption gives a single blank as label. An empty label would make the
        // field show its own name.
        QCOMPARE(clientes->fieldByName(u"TOTAL").displayLabel(), u" "_s);
        QCOMPARE(clientes->fieldByName(u"NAME").displayLabel(), u"Nome"_s); // 'name' is another name
        QCOMPARE(messages, QStringList(u"2 Campos alterados !"_s));
    }

    void missingHandlersAndDatasets()
    {
        // Takes away the callback set in init; a start callback was not set at all. Each missing
        // one is reported by a message and not by an exception, and a start without its callback
        // returns false.
        store->setOnEndTransaction({});
        store->Commit();
        QVERIFY(!store->StartTransaction());
        store->EditFieldsLabel({});
        QCOMPARE(messages,
                 QStringList({ u"Evento para Finalizar Transação não foi preenchido !"_s,
                               u"Evento para Iniciar Transação não foi preenchido !"_s,
                               u"Não foram informado(s) o(s) DataSet(s) para Ler/Gravar os Campos !"_s }));
    }

    void editorSearchesAndReads()
    {
        // The filter is chosen before the form exists, and the form's check box takes its state
        // from the store.
        store->OpenDataSet(*store, QString(), true);
        TFQNStoreFieldsLabelEdit form(*store, { clientes.get() });
        form.show();
        auto *grid = form.findChild<QTableView *>(u"GDicFields"_s);
        auto *search = form.findChild<QLineEdit *>(u"edPesquisa"_s);
        QCOMPARE(form.findChild<QCheckBox *>(u"chNaoAlterados"_s)->isChecked(), true);
        QCOMPARE(rows(grid), 2);

        // A letter typed in the grid starts a search.
        grid->setFocus();
        QTest::keyClick(grid, Qt::Key_N);
        QCOMPARE(search->text(), u"n"_s);
        // Applies the typed text at once: "n" leaves name and hides O'BRIEN. After the Backspace
        // no such call is needed, as both rows are back directly.
        form.RefreshRows();
        QCOMPARE(rows(grid), 1);
        QTest::keyClick(grid, Qt::Key_Backspace);
        QCOMPARE(search->text(), QString());
        QCOMPARE(rows(grid), 2);

        form.findChild<QPushButton *>(u"btnLerCampos"_s)->click();
        QCOMPARE(messages, QStringList(u"1 Campos alterados !"_s));
        QCOMPARE(names(*store), u"O'BRIEN,name"_s); // NAME's caption is its own: hidden

        // A caption typed in the grid is committed with its row.
        store->first();
        store->edit();
        store->fieldByName(u"DISPLAYLABEL").setAsString(u"Nome do cliente"_s);
        store->post();
        QCOMPARE(commits, 2);
    }
};

QTEST_MAIN(tst_QNStoreFieldsLabel)
#include "tst_qnstorefieldslabel.moc"
