/*
 * Runs transactions and savepoints against a Firebird table T that holds the single row 1, 'A'
 * when a test begins. Most tests insert numbered rows, end the transaction or undo part of it,
 * then read the IDs back, so the list shows which work survived. Transactions start on demand: a
 * read after a commit or rollback begins a new one and sees just what was kept. Savepoint guards a
 * scope, HeldSavepoint is set and undone by explicit calls, and both are also tried on a
 * transaction that ends underneath them.
 */
#include "support/FbTestDatabase.h"

#include "platform/Exception.h"
#include "platform/data/FbError.h"
#include "platform/data/Savepoint.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

using Isolation = FbTransactionOptions::Isolation;

// Reads inside the given transaction, so its own uncommitted rows are included, and starts it if
// it had ended. The transaction is active afterwards. The ORDER BY is what allows a comparison
// with a fixed list.
QList<int> ids(FbTransaction &transaction)
{
    FbStatement select(transaction, QStringLiteral("SELECT ID FROM T ORDER BY ID"));
    select.open();
    QList<int> result;
    while (select.fetch())
        result << int(select.getInt64(0));
    return result;
}

// Leaves NOME null, which the table permits. ID is the primary key, so a test has to pass a number
// not yet in T or the engine refuses the row.
void insert(FbTransaction &transaction, int id)
{
    transaction.executeImmediate(QStringLiteral("INSERT INTO T (ID) VALUES (%1)").arg(id));
}

// Turns the text of a data row into the matching call. Whatever is not one of the first three
// names ends in rollbackRetaining, so a further way to end needs its own branch before the last
// else.
void endTransaction(FbTransaction &transaction, const QString &end)
{
    if (end == u"commit")
        transaction.commit();
    else if (end == u"rollback")
        transaction.rollback();
    else if (end == u"commitRetaining")
        transaction.commitRetaining();
    else
        transaction.rollbackRetaining();
}

} // namespace

// Qt Test calls init before and cleanup after each data row, not just once per function, so rows
// inserted for one case don't reach the next.
class tst_FbTransaction : public QObject
{
    Q_OBJECT

    std::unique_ptr<FbTestDatabase> m_db;

    // The reference is into the attachment owned by m_db, so it must not be kept past cleanup.
    FbTransaction &defaultTransaction() { return m_db->attachment.defaultTransaction(); }

private slots:
    void init()
    {
        // The lambda creates the table and the one row that the expected ID lists start with.
        m_db = FbTestDatabase::fromTemplate(QStringLiteral("T"), [](FbTestDatabase &db) {
            db.run(QStringLiteral("CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(20))"));
            db.run(QStringLiteral("INSERT INTO T VALUES (1, 'A')"));
        });
    }

    // Runs after a failed check too. The transactions and statements of a test are locals of its
    // function, so they are gone before the database is.
    void cleanup() { m_db.reset(); }

    // The parameters as the engine reports them (MON$TRANSACTIONS).
    void parameters_data()
    {
        QTest::addColumn<FbTransactionOptions>("options");
        QTest::addColumn<QString>("expected"); // isolation mode, lock timeout, read only

        // The lock timeout reads -1 for waiting without limit, 0 for not waiting, and otherwise
        // the seconds. Record version on or off shows in the first number, 2 or 3, not in a column
        // of its own.
        QTest::newRow("default: read committed, record version, wait") << FbTransactionOptions() << "2 -1 0";
        FbTransactionOptions snapshot;
        snapshot.isolation = Isolation::Snapshot;
        snapshot.wait = false;
        QTest::newRow("snapshot, no wait") << snapshot << "1 0 0";
        FbTransactionOptions stability;
        stability.isolation = Isolation::SnapshotTableStability;
        // wait keeps its default here, so the 5 seconds replace the -1 that plain waiting reports.
        stability.lockTimeoutSeconds = 5;
        stability.readOnly = true;
        QTest::newRow("table stability, timeout, read only") << stability << "0 5 1";
        FbTransactionOptions noRecordVersion;
        noRecordVersion.recordVersion = false;
        QTest::newRow("read committed, no record version") << noRecordVersion << "3 -1 0";
    }

    void parameters()
    {
        QFETCH(FbTransactionOptions, options);
        QFETCH(QString, expected);
        FbTransaction transaction(m_db->attachment, options);
        // CURRENT_TRANSACTION picks the row of the transaction that runs this query, whatever
        // others the attachment has open. Joining the three columns lets one value check them all.
        QCOMPARE(queryValue(transaction,
                            QStringLiteral("SELECT MON$ISOLATION_MODE || ' ' || MON$LOCK_TIMEOUT || ' ' || "
                                           "MON$READ_ONLY FROM MON$TRANSACTIONS "
                                           "WHERE MON$TRANSACTION_ID = CURRENT_TRANSACTION")),
                 QVariant(expected));
    }

    void retainingKeepsOpenCursor_data()
    {
        // Row 4 is inserted while the cursor is open, so it alone depends on how the transaction
        // is ended.
        QTest::addColumn<bool>("commit");
        QTest::addColumn<QList<int>>("afterwards");
        QTest::newRow("commit retaining") << true << QList<int>{ 1, 2, 3, 4 };
        QTest::newRow("rollback retaining") << false << QList<int>{ 1, 2, 3 };
    }

    void retainingKeepsOpenCursor()
    {
        QFETCH(bool, commit);
        QFETCH(QList<int>, afterwards);
        m_db->run(QStringLiteral("INSERT INTO T VALUES (2, 'B')"));
        m_db->run(QStringLiteral("INSERT INTO T VALUES (3, 'C')"));
        FbTransaction &transaction = defaultTransaction();
        // The limit on ID keeps row 4 out of the cursor, so both data rows must read 1, 2, 3 from
        // it.
        FbStatement select(transaction, QStringLiteral("SELECT ID FROM T WHERE ID <= 3 ORDER BY ID"));
        select.open();
        QVERIFY(select.fetch());
        transaction.executeImmediate(QStringLiteral("INSERT INTO T VALUES (4, 'D')"));
        if (commit)
            transaction.commitRetaining();
        else
            transaction.rollbackRetaining();
        QVERIFY(transaction.isActive());
        QVERIFY(select.isOpen());
        // The row fetched before the retaining call must still be readable, so its value goes in
        // first; the loop then continues with rows 2 and 3.
        QList<int> read{ int(select.getInt64(0)) };
        while (select.fetch())
            read << int(select.getInt64(0));
        QCOMPARE(read, (QList<int>{ 1, 2, 3 }));
        // Takes back whatever the retaining call left uncommitted. Row 4 still being there after
        // it proves that commitRetaining made it permanent.
        transaction.rollback();
        QCOMPARE(ids(transaction), afterwards);
    }

    void commitClosesCursors()
    {
        FbStatement select(defaultTransaction(), QStringLiteral("SELECT ID FROM T"));
        select.open();
        defaultTransaction().commit();
        QVERIFY(!select.isOpen());
        QVERIFY(!select.hasRow());
        // A closed cursor throws instead of returning false, which a caller would take for the end
        // of the rows.
        QVERIFY_THROWS_EXCEPTION(Exception, select.fetch());
        // The statement stays prepared and the transaction starts again on demand.
        select.open();
        QVERIFY(select.fetch());
        QVERIFY(defaultTransaction().isActive());
    }

    // Uses the plain SQL statements, without a guard. Row 2 precedes the savepoint and stays, row
    // 3 and the new name of row 1 are undone together, and row 4 goes into the same, still active
    // transaction.
    void rollbackToSavepoint()
    {
        FbTransaction &transaction = defaultTransaction();
        transaction.executeImmediate(QStringLiteral("INSERT INTO T VALUES (2, 'antes')"));
        transaction.executeImmediate(QStringLiteral("SAVEPOINT PONTO1"));
        transaction.executeImmediate(QStringLiteral("INSERT INTO T VALUES (3, 'depois')"));
        transaction.executeImmediate(QStringLiteral("UPDATE T SET NOME = 'mudou' WHERE ID = 1"));
        transaction.executeImmediate(QStringLiteral("ROLLBACK TO PONTO1"));
        transaction.executeImmediate(QStringLiteral("INSERT INTO T VALUES (4, 'seguinte')"));
        transaction.commit();
        QCOMPARE(ids(transaction), (QList<int>{ 1, 2, 4 }));
        // The ID list cannot show whether the UPDATE was undone, so the name is checked as well.
        QCOMPARE(queryValue(transaction, QStringLiteral("SELECT NOME FROM T WHERE ID = 1")),
                 QVariant(QStringLiteral("A")));
    }

    // The savepoint guard: what each way out of its scope keeps.
    void savepointExits_data()
    {
        // Row 2 is inserted before the savepoint and row 4 after it has ended, so the exits differ
        // in row 3 alone.
        QTest::addColumn<QString>("exit");
        QTest::addColumn<QList<int>>("expected");
        QTest::newRow("released") << u"release"_s << QList<int>{ 1, 2, 3, 4 };
        QTest::newRow("rolled back") << u"rollback"_s << QList<int>{ 1, 2, 4 };
        QTest::newRow("an exception") << u"throw"_s << QList<int>{ 1, 2, 4 };
        QTest::newRow("an early return") << u"return"_s << QList<int>{ 1, 2, 4 };
    }
    void savepointExits()
    {
        QFETCH(QString, exit);
        FbTransaction &t = defaultTransaction();
        insert(t, 2);
        // The block is the guard's scope. On a throw, ponto is destroyed while the stack unwinds,
        // before the empty handler is entered. "return" matches no branch: the scope is simply
        // left without a release, and the destructor undoes row 3.
        try {
            Savepoint ponto(t, QStringLiteral("PONTO_TESTE"));
            insert(t, 3);
            if (exit == u"release")
                ponto.release();
            else if (exit == u"rollback")
                ponto.rollback();
            else if (exit == u"throw")
                throw Exception(QStringLiteral("falhou"));
        } catch (const Exception &) {
        }
        // The savepoint ended either way: the same name may be set again.
        Savepoint seguinte(t, QStringLiteral("PONTO_TESTE"));
        insert(t, 4);
        seguinte.release();
        t.commit();
        QTEST(ids(t), "expected");
    }

    // Nested: the inner one undone, the outer kept.
    void nestedSavepoints()
    {
        FbTransaction &t = defaultTransaction();
        Savepoint fora(t, QStringLiteral("FORA"));
        insert(t, 2);
        {
            // Left without a release, so its destructor undoes row 3 while FORA, set earlier,
            // still covers row 2.
            Savepoint dentro(t, QStringLiteral("DENTRO"));
            insert(t, 3);
        }
        fora.release();
        t.commit();
        QCOMPARE(ids(t), (QList<int>{ 1, 2 }));
    }

    // Committed (retaining) within its scope: kept, nothing left to undo.
    void savepointCommittedRetaining()
    {
        FbTransaction &t = defaultTransaction();
        {
            Savepoint ponto(t, QStringLiteral("PONTO_TESTE"));
            insert(t, 2);
            // Called on the guard rather than on t, so the guard itself takes part in the commit.
            // The rollback after the scope then finds row 2 already permanent.
            ponto.commitRetaining();
        }
        t.rollback();
        QCOMPARE(ids(t), (QList<int>{ 1, 2 }));
    }

    // The transaction ended under it: leaving the scope does nothing.
    void savepointOfAnEndedTransaction()
    {
        FbTransaction &t = defaultTransaction();
        {
            Savepoint ponto(t, QStringLiteral("PONTO_TESTE"));
            insert(t, 2);
            // Removes row 2 and the savepoint together, so the destructor meets a transaction that
            // no longer has it.
            t.rollback();
        }
        QCOMPARE(ids(t), (QList<int>{ 1 }));
    }

    // Ended and started again under it: the new transaction's work stays.
    void savepointOfATransactionStartedAgain_data()
    {
        // Row 3 comes after the end and is expected in every case; row 2 stays or goes with the
        // way the transaction ended.
        QTest::addColumn<QString>("end");
        QTest::addColumn<QList<int>>("expected");
        QTest::newRow("committed") << u"commit"_s << QList<int>{ 1, 2, 3 };
        QTest::newRow("rolled back") << u"rollback"_s << QList<int>{ 1, 3 };
        QTest::newRow("committed retaining") << u"commitRetaining"_s << QList<int>{ 1, 2, 3 };
        QTest::newRow("rolled back retaining") << u"rollbackRetaining"_s << QList<int>{ 1, 3 };
    }
    void savepointOfATransactionStartedAgain()
    {
        QFETCH(QString, end);
        // Set before the guard exists so that a warning from its destructor counts. The ID list
        // alone could be right even after a failed attempt to undo.
        QTest::failOnWarning(QRegularExpression(u"SAVEPOINT"_s)); // no undo tried
        FbTransaction &t = defaultTransaction();
        {
            Savepoint ponto(t, QStringLiteral("PONTO_TESTE"));
            insert(t, 2);
            endTransaction(t, end);
            // After a plain commit or rollback this insert starts a new transaction. The guard
            // then finds an active transaction that is not the one its savepoint was set in, so
            // being active is not enough reason to undo.
            insert(t, 3);
        }
        t.commit();
        QTEST(ids(t), "expected");
    }

    // A savepoint held across calls: undone to, it stays set; set again, it
    // replaces the one before, whose work stays.
    void heldSavepoint()
    {
        FbTransaction &t = defaultTransaction();
        HeldSavepoint ponto(t, QStringLiteral("PONTO1"));
        ponto.rollback(); // none set yet: nothing to undo
        insert(t, 2);
        ponto.set();
        insert(t, 3);
        ponto.rollback();
        QCOMPARE(ids(t), (QList<int>{ 1, 2 }));
        // The same savepoint serves twice: row 4 is undone without another set(), back to the
        // state after row 2.
        insert(t, 4);
        ponto.rollback();
        QCOMPARE(ids(t), (QList<int>{ 1, 2 }));
        insert(t, 5);
        // Moves the savepoint past row 5. The next undo takes row 6 only, where the earlier
        // savepoint would have taken row 5 too.
        ponto.set();
        insert(t, 6);
        ponto.rollback();
        t.commit();
        QCOMPARE(ids(t), (QList<int>{ 1, 2, 5 }));
    }

    // Its transaction ended since it was set: nothing left to undo, no error,
    // and the work after the end stays.
    void heldSavepointAfterItsTransactionEnded_data() { savepointOfATransactionStartedAgain_data(); }
    // Shares the guard's data rows, but the undo is an explicit call here and not a destructor's
    // work. It must neither throw nor remove row 3.
    void heldSavepointAfterItsTransactionEnded()
    {
        QFETCH(QString, end);
        FbTransaction &t = defaultTransaction();
        HeldSavepoint ponto(t, QStringLiteral("PONTO1"));
        ponto.set();
        insert(t, 2);
        endTransaction(t, end);
        insert(t, 3);
        ponto.rollback();
        t.commit();
        QTEST(ids(t), "expected");
    }

    void secondTransactionOnTheSameAttachment()
    {
        FbTransaction &first = defaultTransaction();
        FbTransaction readCommitted(m_db->attachment);
        FbTransactionOptions snapshotOptions;
        snapshotOptions.isolation = Isolation::Snapshot;
        FbTransaction snapshot(m_db->attachment, snapshotOptions);
        // Fixes the snapshot before row 2 exists. Left to start on demand, the transaction would
        // begin at its first read, after the commit, and would see row 2.
        snapshot.start();

        first.executeImmediate(QStringLiteral("INSERT INTO T VALUES (2, 'B')"));
        // The insert is still uncommitted. With record versions the reader gets the last committed
        // state at once and does not wait for the writer.
        QCOMPARE(ids(readCommitted), QList<int>{ 1 });
        first.commit();
        QCOMPARE(ids(readCommitted), (QList<int>{ 1, 2 }));
        QCOMPARE(ids(snapshot), QList<int>{ 1 });
        // Ends the old view; the next read starts a new snapshot, which includes row 2.
        snapshot.commit();
        QCOMPARE(ids(snapshot), (QList<int>{ 1, 2 }));
    }

    void noWaitFailsOnALockedRow()
    {
        defaultTransaction().executeImmediate(QStringLiteral("UPDATE T SET NOME = 'X' WHERE ID = 1"));
        FbTransactionOptions options;
        // With the default wait this update would block for good, since the transaction holding
        // the row belongs to the same thread and is not ended in this test.
        options.wait = false;
        FbTransaction other(m_db->attachment, options);
        try {
            other.executeImmediate(QStringLiteral("UPDATE T SET NOME = 'Y' WHERE ID = 1"));
            QFAIL("updated a row locked by another transaction");
        } catch (const FbError &error) {
            // The engine files the conflict under its deadlock code, so the text is checked too
            // for the actual cause.
            QCOMPARE(error.iscCode(), 335544336); // isc_deadlock
            QVERIFY(error.engineText().contains(QStringLiteral("update conflicts with concurrent update")));
        }
    }

    void endingAnInactiveTransactionDoesNothing()
    {
        // Constructed but never started. None of the four calls may throw, nor start it as a
        // statement would.
        FbTransaction transaction(m_db->attachment);
        transaction.commit();
        transaction.rollback();
        transaction.commitRetaining();
        transaction.rollbackRetaining();
        QVERIFY(!transaction.isActive());
    }
};

QTEST_GUILESS_MAIN(tst_FbTransaction)
#include "tst_fbtransaction.moc"
