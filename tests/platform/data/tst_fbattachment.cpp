/*
 * Runs the Firebird wrapper classes against real database files through the embedded engine.
 * FbTestDatabase supplies a database with an open attachment, and the tests work through its
 * default transaction, extra FbTransaction objects and second attachments to the same file. The
 * recurring method is to insert without committing, end the connection in some way and attach
 * again, so that the row count tells what was really kept. Other cases check creation options, the
 * layout of error messages and what state the objects are in after a call has failed.
 */
#include "support/FbTestDatabase.h"

#include "platform/data/FbError.h"

#include <QDir>
#include <QFile>

#include <dlfcn.h>

namespace {

// The table name is joined into the SQL as it stands, so callers must pass a plain identifier. The
// count is what the given transaction can see, its own uncommitted rows included.
int countRows(FbTransaction &transaction, const QString &table)
{
    return queryValue(transaction, QStringLiteral("SELECT COUNT(*) FROM ") + table).toInt();
}

// Names of running processes that are a Firebird server.
QStringList serverProcesses()
{
    QStringList found;
    // Under /proc the directories whose names start with a digit are the process ids.
    const QStringList pids = QDir(QStringLiteral("/proc")).entryList({ QStringLiteral("[0-9]*") }, QDir::Dirs);
    for (const QString &pid : pids) {
        QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
        // A process may end between the listing and this open; it is then skipped, not treated as
        // an error.
        if (!comm.open(QIODevice::ReadOnly))
            continue;
        // The kernel ends the name with a newline, which has to go before the comparison.
        const QString name = QString::fromLocal8Bit(comm.readAll()).trimmed();
        if (name.contains(QStringLiteral("firebird"), Qt::CaseInsensitive) || name.startsWith(QStringLiteral("fb")))
            found << name;
    }
    return found;
}

// Ends the attachment's connection from a second one, as an administrator
// does through the monitoring tables: its next call meets "connection
// shutdown".
void killConnection(FbTestDatabase &db)
{
    // The id must be asked for on the connection that is to die, since CURRENT_CONNECTION answers
    // for whoever runs the query. RDB$DATABASE serves as a table of exactly one row.
    const QVariant id
        = queryValue(db.attachment.defaultTransaction(), QStringLiteral("SELECT CURRENT_CONNECTION FROM RDB$DATABASE"));
    // A separate attachment does the deleting, so the error shows up on the victim's next call and
    // not here.
    FbAttachment killer;
    killer.attach(db.params());
    FbStatement kill(killer.defaultTransaction(),
                     QStringLiteral("DELETE FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID = ") + id.toString());
    kill.execute();
    killer.defaultTransaction().commit();
}

} // namespace

class tst_FbAttachment : public QObject
{
    Q_OBJECT

private slots:
    void embeddedEngine()
    {
        FbTestDatabase db;
        FbTransaction &transaction = db.attachment.defaultTransaction();
        // An embedded attachment has no network protocol.
        QVERIFY(queryValue(transaction,
                           QStringLiteral("SELECT MON$REMOTE_PROTOCOL FROM MON$ATTACHMENTS "
                                          "WHERE MON$ATTACHMENT_ID = CURRENT_CONNECTION"))
                    .isNull());
        // Compares with an empty list so that a failure prints the names found. A Firebird server
        // running on the machine for any other reason fails this test too.
        QCOMPARE(serverProcesses(), QStringList());
        for (const char *variable : { "FIREBIRD_LOCK", "FIREBIRD_TMP" }) {
            // An unset variable gives an empty path, which is no folder, so the check also covers
            // a missing setting. The variable's name is the failure message.
            const QFileInfo folder(qEnvironmentVariable(variable));
            QVERIFY2(folder.isDir() && folder.isWritable(), variable);
        }
    }

    // The engine takes its ICU from the aliases built with the program, at
    // its first try: conversions and collations go through them.
    void unicodeThroughTheIcuAliases()
    {
        FbTestDatabase db;
        // RTLD_NOLOAD makes dlopen return a handle only if the library is already in the process,
        // so this checks what the engine loaded and loads nothing itself. The database above must
        // therefore be opened first.
        QVERIFY(dlopen("libicuuc.so.5", RTLD_LAZY | RTLD_NOLOAD));
        QVERIFY(dlopen("libicui18n.so.5", RTLD_LAZY | RTLD_NOLOAD));
        FbTransaction &transaction = db.attachment.defaultTransaction();
        // Evaluates a single SQL expression by selecting it from the one-row system table.
        const auto value = [&transaction](const QString &expression) {
            return queryValue(transaction, QStringLiteral("SELECT %1 FROM RDB$DATABASE").arg(expression));
        };
        // The cast gives the literal a UTF8 character set, so that the functions below work on
        // Unicode text.
        const QString utf8 = QStringLiteral("CAST('%1' AS VARCHAR(20) CHARACTER SET UTF8)");
        QCOMPARE(
            value(QStringLiteral("CAST(UPPER(%1) AS VARCHAR(20))").arg(utf8.arg(QStringLiteral("ação çé")))).toString(),
            QStringLiteral("AÇÃO ÇÉ"));
        // Counts characters and not bytes: the word has four letters but takes six bytes in UTF-8,
        // as ç and ã take two each.
        QCOMPARE(value(QStringLiteral("CHAR_LENGTH(%1)").arg(utf8.arg(QStringLiteral("ação")))).toInt(), 4);
        // The collation ignores both case and accents, so the capital and the two accented letters
        // must still match acao.
        QCOMPARE(
            value(QStringLiteral("IIF(%1 COLLATE UNICODE_CI_AI = 'acao', 1, 0)").arg(utf8.arg(QStringLiteral("Ação"))))
                .toInt(),
            1);
    }

    void createOptions_data()
    {
        // An empty optional means that the option is not passed on, which leaves the value to the
        // engine.
        QTest::addColumn<std::optional<bool>>("forcedWrites");
        QTest::addColumn<std::optional<int>>("sweepInterval");
        QTest::addColumn<QString>("expected"); // forced writes, sweep interval

        QTest::newRow("local database") << std::optional(false) << std::optional(1000) << "0 1000";
        // With nothing set the engine reports forced writes on and a sweep interval of 20000.
        QTest::newRow("engine defaults") << std::optional<bool>() << std::optional<int>() << "1 20000";
    }

    void createOptions()
    {
        QFETCH(std::optional<bool>, forcedWrites);
        QFETCH(std::optional<int>, sweepInterval);
        QFETCH(QString, expected);
        FbCreateOptions options;
        options.forcedWrites = forcedWrites;
        options.sweepInterval = sweepInterval;
        // The options matter while the file is being created, so they go into the fixture's
        // constructor.
        FbTestDatabase db(options);
        FbTransaction &transaction = db.attachment.defaultTransaction();
        // Joins both settings into one string, such as "0 1000", so a single comparison shows the
        // two values together.
        QCOMPARE(queryValue(transaction,
                            QStringLiteral("SELECT MON$FORCED_WRITES || ' ' || MON$SWEEP_INTERVAL "
                                           "FROM MON$DATABASE")),
                 QVariant(expected));
        // Page size, dialect and reserved space must come out the same in both rows, whatever the
        // two options say.
        QCOMPARE(queryValue(transaction,
                            QStringLiteral("SELECT MON$PAGE_SIZE || ' ' || MON$SQL_DIALECT || ' ' || "
                                           "MON$RESERVE_SPACE FROM MON$DATABASE")),
                 QVariant(QStringLiteral("4096 3 1")));
        // The system column is padded with spaces, hence the TRIM.
        QCOMPARE(queryValue(transaction, QStringLiteral("SELECT TRIM(RDB$CHARACTER_SET_NAME) FROM RDB$DATABASE")),
                 QVariant(QStringLiteral("ISO8859_1")));
    }

    void createRefusesAnExistingFile()
    {
        FbTestDatabase db;
        // The table marks the original file: had create() replaced it, the count at the end would
        // fail because T would be gone.
        db.run(QStringLiteral("CREATE TABLE T (ID INTEGER)"));
        FbAttachment second;
        QVERIFY_THROWS_EXCEPTION(FbError, second.create(db.params()));
        // The failed create must not leave the object half attached.
        QVERIFY(!second.isAttached());
        QCOMPARE(countRows(db.attachment.defaultTransaction(), QStringLiteral("T")), 0);
    }

    void attachToAMissingFile()
    {
        QTemporaryDir folder;
        FbAttachment attachment;
        FbConnectionParams params;
        params.database = folder.filePath(QStringLiteral("nada.fdb"));
        try {
            attachment.attach(params);
            // Reached only if attach() did not throw. QFAIL records the failure and leaves the
            // function.
            QFAIL("attached to a missing file");
        } catch (const FbError &error) {
            QCOMPARE(error.iscCode(), 335544344); // I/O error
            // The engine's text must name the file, so that a user can tell which path was wrong.
            QVERIFY(error.engineText().contains(params.database));
        }
        QVERIFY(!attachment.isAttached());
    }

    // The layout the shell cuts: the engine's text between the two markers.
    void engineErrorLayout()
    {
        FbTestDatabase db;
        db.run(QStringLiteral("CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY)"));
        const QString sql = QStringLiteral("INSERT INTO T (ID) VALUES (:ID)");
        FbStatement insert(db.attachment.defaultTransaction(), sql);
        // The parameter is named without the colon it has in the SQL, and its value stays bound
        // for the second execute.
        insert.setInt64(u"ID", 7);
        insert.execute();
        try {
            // The same key again in the same transaction; the first row needs no commit to count
            // as a duplicate.
            insert.execute();
            QFAIL("duplicate key accepted");
        } catch (const FbError &error) {
            QCOMPARE(error.iscCode(), 335544665); // isc_unique_key_violation
            QCOMPARE(error.sqlCode(), -803);
            QVERIFY2(error.engineText().startsWith(QStringLiteral("violation of PRIMARY or UNIQUE KEY constraint")),
                     qPrintable(error.engineText()));
            QVERIFY(error.engineText().contains(QStringLiteral("Problematic key value is (\"ID\" = 7)")));
            // The statement is reported as it was written, with :ID still in it, not with a bound
            // value or a rewritten marker.
            QCOMPARE(error.statement(), sql);
            QCOMPARE(error.message(),
                     QStringLiteral("ISC ERROR CODE:335544665\n\nISC ERROR MESSAGE:\n") + error.engineText()
                         + QStringLiteral("\n\nSTATEMENT:\n") + sql);
            // The marker is 18 characters long, so this is the position right after it. The line
            // breaks around the text are left to trimmed().
            const qsizetype from = error.message().indexOf(QStringLiteral("ISC ERROR MESSAGE:")) + 18;
            const qsizetype to = error.message().indexOf(QStringLiteral("STATEMENT:"));
            QCOMPARE(error.message().mid(from, to - from).trimmed(), error.engineText());
        }
    }

    void secondAttachmentSeesCommittedRows()
    {
        FbTestDatabase db;
        db.run(QStringLiteral("CREATE TABLE T (ID INTEGER)"));
        FbAttachment second;
        second.attach(db.params());
        db.attachment.defaultTransaction().executeImmediate(QStringLiteral("INSERT INTO T VALUES (1)"));
        // The row is inserted but not committed, so the other attachment must not see it.
        QCOMPARE(countRows(second.defaultTransaction(), QStringLiteral("T")), 0);
        db.attachment.defaultTransaction().commit();
        // The test does not end the second attachment's transaction between the two counts, and
        // the new row must be visible all the same.
        QCOMPARE(countRows(second.defaultTransaction(), QStringLiteral("T")), 1);
    }

    void dropWhileAnotherAttachmentHoldsTheFile()
    {
        FbTestDatabase db;
        db.run(QStringLiteral("CREATE TABLE T (ID INTEGER)"));
        // Held by pointer so that the attachment can be released at a chosen moment, before the
        // second drop.
        auto second = std::make_unique<FbAttachment>();
        second->attach(db.params());
        try {
            db.attachment.drop();
            QFAIL("dropped a database in use");
        } catch (const FbError &error) {
            QVERIFY2(error.engineText().contains(QStringLiteral("is in use")), qPrintable(error.engineText()));
        }
        QVERIFY(QFile::exists(db.path));
        // A refused drop must leave the attachment usable; the count on the next line proves it
        // with a query.
        QVERIFY(db.attachment.isAttached());
        QCOMPARE(countRows(db.attachment.defaultTransaction(), QStringLiteral("T")), 0);

        // Destroying the second attachment frees the file, which is what lets the same drop
        // succeed now.
        second.reset();
        db.attachment.drop();
        QVERIFY(!db.attachment.isAttached());
        QVERIFY(!QFile::exists(db.path));
    }

    void detachRollsBackActiveTransactions()
    {
        FbTestDatabase db;
        db.run(QStringLiteral("CREATE TABLE T (ID INTEGER)"));
        // A transaction besides the default one, to show that detach() ends each transaction on
        // the attachment and not just its own default.
        FbTransaction other(db.attachment);
        other.executeImmediate(QStringLiteral("INSERT INTO T VALUES (1)"));
        db.attachment.defaultTransaction().executeImmediate(QStringLiteral("INSERT INTO T VALUES (2)"));
        db.attachment.detach();
        // The object outlives the connection, so it has to learn that its transaction is over.
        QVERIFY(!other.isActive());

        db.attachment.attach(db.params());
        // Zero means that both rows, 1 from the extra transaction and 2 from the default one, were
        // rolled back.
        QCOMPARE(countRows(db.attachment.defaultTransaction(), QStringLiteral("T")), 0);
    }

    // The connection moves, with its file, parameters and character set; what
    // the giver had not committed is rolled back, and the giver is detached.
    void takeOverMovesTheConnection()
    {
        FbTestDatabase db;
        db.run(QStringLiteral("CREATE TABLE T (ID INTEGER)"));
        // Left uncommitted on purpose: this row must not travel with the connection.
        db.attachment.defaultTransaction().executeImmediate(QStringLiteral("INSERT INTO T VALUES (1)"));
        FbAttachment taker;
        FbTestDatabase other; // what the taker held goes
        taker.attach(other.params());

        taker.takeOver(db.attachment);
        QVERIFY(!db.attachment.isAttached());
        QVERIFY(!db.attachment.defaultTransaction().isActive());
        QVERIFY(taker.isAttached());
        QCOMPARE(taker.params(), db.params());
        // Finding T at all shows that the taker now works on the giver's database, since its
        // former one has no such table. The count of zero shows the rollback.
        QCOMPARE(countRows(taker.defaultTransaction(), QStringLiteral("T")), 0);
        taker.defaultTransaction().executeImmediate(QStringLiteral("INSERT INTO T VALUES (2)"));
        taker.defaultTransaction().commit();

        // The drop would be refused as in use if the taker still held its former database.
        other.attachment.drop(); // nobody holds it any more
        taker.detach();
        db.attachment.attach(db.params());
        // The one row is the 2 that the taker committed; the 1 from before the move is gone.
        QCOMPARE(countRows(db.attachment.defaultTransaction(), QStringLiteral("T")), 1);
    }

    // A lost connection ends every cleanup quietly: the handles are
    // forgotten, nothing is raised from the catch that runs it, and the file
    // opens again without what was not committed.
    void cleanupOfALostConnection_data()
    {
        // Each row carries the cleanup itself as a function, so one test body serves several
        // orders of calls.
        QTest::addColumn<std::function<void(FbAttachment &)>>("cleanup");
        QTest::newRow("detach") << std::function<void(FbAttachment &)>([](FbAttachment &a) { a.detach(); });
        QTest::newRow("rollback, detach") << std::function<void(FbAttachment &)>([](FbAttachment &a) {
            a.defaultTransaction().rollback();
            // Inside the lambda a failed QVERIFY returns from the lambda alone; the test is still
            // marked as failed.
            QVERIFY(!a.defaultTransaction().isActive());
            a.detach();
        });
        QTest::newRow("rollback retaining, detach") << std::function<void(FbAttachment &)>([](FbAttachment &a) {
            // A retaining rollback normally keeps the transaction going. With the connection lost
            // there is nothing to keep, so it must end like a plain one.
            a.defaultTransaction().rollbackRetaining();
            QVERIFY(!a.defaultTransaction().isActive());
            a.detach();
        });
    }
    void cleanupOfALostConnection()
    {
        QFETCH(std::function<void(FbAttachment &)>, cleanup);
        FbTestDatabase db;
        db.run(QStringLiteral("CREATE TABLE T (ID INTEGER)"));
        FbTransaction other(db.attachment);
        other.executeImmediate(QStringLiteral("INSERT INTO T VALUES (1)"));
        // An open cursor on the extra transaction adds a third kind of handle that the cleanup has
        // to let go.
        FbStatement cursor(other, QStringLiteral("SELECT ID FROM T"));
        cursor.open();
        db.attachment.defaultTransaction().executeImmediate(QStringLiteral("INSERT INTO T VALUES (2)"));
        killConnection(db);
        try {
            // The first call after the kill is where the loss is noticed, so the cleanup below
            // starts from a connection known to be dead.
            db.attachment.defaultTransaction().executeImmediate(QStringLiteral("INSERT INTO T VALUES (3)"));
            QFAIL("the connection still works");
        } catch (const FbError &error) {
            QCOMPARE(error.iscCode(), 335544856); // connection shutdown
        }

        try {
            // An exception here is turned into a failure that shows the message, since a cleanup
            // often runs while another error is being handled.
            cleanup(db.attachment);
        } catch (const FbError &error) {
            QFAIL(qPrintable(error.message()));
        }
        QVERIFY(!db.attachment.isAttached());
        QVERIFY(!other.isActive());
        // The cursor was never closed by the test, so it is the cleanup that has to mark it
        // closed.
        QVERIFY(!cursor.isOpen());

        db.attachment.attach(db.params());
        // Neither row 1 nor row 2 was committed, so the file must open again with an empty table.
        QCOMPARE(countRows(db.attachment.defaultTransaction(), QStringLiteral("T")), 0);
    }

    // What did not happen is still said: a commit or a drop on a lost
    // connection raises, yet leaves nothing to clean up.
    void commitAndDropOfALostConnectionRaise()
    {
        FbTestDatabase db;
        db.run(QStringLiteral("CREATE TABLE T (ID INTEGER)"));
        db.attachment.defaultTransaction().executeImmediate(QStringLiteral("INSERT INTO T VALUES (1)"));
        killConnection(db);
        // A commit that raises tells the caller that the row was not saved, and the transaction
        // must still count as ended so that nobody tries to end it again.
        QVERIFY_THROWS_EXCEPTION(FbError, db.attachment.defaultTransaction().commit());
        QVERIFY(!db.attachment.defaultTransaction().isActive());
        // The drop cannot reach the engine, so it raises and the file stays, but the attachment
        // lets go of its dead handle.
        QVERIFY_THROWS_EXCEPTION(FbError, db.attachment.drop());
        QVERIFY(!db.attachment.isAttached());
        QVERIFY(QFile::exists(db.path));

        db.attachment.attach(db.params());
        QCOMPARE(countRows(db.attachment.defaultTransaction(), QStringLiteral("T")), 0);
    }

    void pathWithAccents()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("Pasta João/BANCO ção.fdb"));
        // Creates the accented subfolder first, so that both the folder and the file name go
        // through the path conversion.
        QVERIFY(QDir().mkpath(QFileInfo(path).path()));
        FbConnectionParams params;
        params.database = path;
        {
            // The inner scope destroys the creating attachment, so the second one opens an
            // existing file by the same accented path.
            FbAttachment attachment;
            attachment.create(params);
        }
        QVERIFY(QFile::exists(path));
        FbAttachment attachment;
        attachment.attach(params);
        // The drop has to find the file under that path as well, which the missing file on the
        // next line confirms.
        attachment.drop();
        QVERIFY(!QFile::exists(path));
    }
};

// A QCoreApplication is enough here, as the tests use the file system and the engine but no
// windows.
QTEST_GUILESS_MAIN(tst_FbAttachment)
#include "tst_fbattachment.moc"
