/*
 * Runs backups and restores through FbService on small databases built inside each test, then
 * looks at the files, the log lines and the restored rows. The main test goes the full way: fill
 * two tables, commit, back up, restore to a new file, attach to it and compare with the counts
 * taken before. The others cover an old backup file in the way, a restore onto an existing file,
 * and missing source files. No database is shared between tests, so each one can detach or
 * overwrite what it made.
 */
#include "support/FbTestDatabase.h"

#include "platform/data/FbError.h"
#include "platform/data/FbService.h"

#include <QCryptographicHash>
#include <QFile>

namespace {

// Returns the 32-byte SHA-256 of the content, or an empty array when the file cannot be opened.
// Comparing two results shows whether a file changed without keeping its bytes in memory.
QByteArray fileHash(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(&file);
    return hash.result();
}

// Counts orders first, then items, through the attachment's default transaction. Both tables must
// exist, so it fits only the schema of backupAndRestore and the copy restored from it.
QList<qlonglong> rowCounts(FbAttachment &attachment)
{
    FbTransaction &transaction = attachment.defaultTransaction();
    return { queryValue(transaction, QStringLiteral("SELECT COUNT(*) FROM PEDIDO")).toLongLong(),
             queryValue(transaction, QStringLiteral("SELECT COUNT(*) FROM PEDIDO_ITEM")).toLongLong() };
}

} // namespace

class tst_FbService : public QObject
{
    Q_OBJECT

private slots:
    void backupAndRestore()
    {
        FbTestDatabase db;
        db.run(QStringLiteral("CREATE TABLE PEDIDO (ID NUMERIC(18) NOT NULL PRIMARY KEY, OBS BLOB SUB_TYPE TEXT)"));
        db.run(QStringLiteral("CREATE TABLE PEDIDO_ITEM (ID NUMERIC(18), VALOR NUMERIC(13,2))"));
        FbTransaction &transaction = db.attachment.defaultTransaction();
        FbStatement pedido(transaction, QStringLiteral("INSERT INTO PEDIDO VALUES (:ID, :OBS)"));
        FbStatement item(transaction, QStringLiteral("INSERT INTO PEDIDO_ITEM VALUES (:ID, :VALOR)"));
        // Fifty orders with three items each give the 50 and 150 rows checked below. For i = 7 and
        // j = 2 the item has ID -7 and VALOR 702 at scale 2, that is 7.02.
        for (int i = 1; i <= 50; ++i) {
            pedido.setInt64(u"ID", -i);
            pedido.setString(u"OBS", QStringLiteral("observação %1").arg(i));
            pedido.execute();
            for (int j = 0; j < 3; ++j) {
                item.setInt64(u"ID", -i);
                item.setNumeric(u"VALOR", Numeric(i * 100 + j, 2));
                item.execute();
            }
        }
        // The backup works through a connection of its own and sees committed rows only; without
        // this commit it would find both tables empty.
        transaction.commit();
        const QList<qlonglong> counts = rowCounts(db.attachment);
        QCOMPARE(counts, (QList<qlonglong>{ 50, 150 }));

        // While attached: the backup reads a consistent snapshot.
        const QString backupFile = db.folder.filePath(QStringLiteral("copia.GBK"));
        QStringList backupLog;
        FbService::backup(db.path, backupFile, [&](const QString &line) { backupLog << line; });
        QVERIFY(QFile::exists(backupFile));
        // contains() on a string list matches whole lines, so the spacing in these texts counts.
        // The lines also prove that the callback receives the log line by line.
        QVERIFY(backupLog.contains(QStringLiteral("gbak:    writing data for table PEDIDO_ITEM")));
        QVERIFY(backupLog.contains(QStringLiteral("gbak:150 records written")));

        const QString restored = db.folder.filePath(QStringLiteral("restaurado.fdb"));
        QStringList restoreLog;
        FbService::restore(backupFile, restored, 4096, [&](const QString &line) { restoreLog << line; });
        QVERIFY(restoreLog.contains(QStringLiteral("gbak:finishing, closing, and going home")));

        // Declared after db and so destroyed before it, which ends the use of the restored file
        // before the folder holding it goes away.
        FbAttachment copy;
        FbConnectionParams params = db.params();
        params.database = restored;
        copy.attach(params);
        QCOMPARE(rowCounts(copy), counts);
        QCOMPARE(queryValue(copy.defaultTransaction(), QStringLiteral("SELECT OBS FROM PEDIDO WHERE ID = -7")),
                 QVariant(QStringLiteral("observação 7")));
        // Confirms that the page size passed to restore reached the new database.
        QCOMPARE(queryValue(copy.defaultTransaction(), QStringLiteral("SELECT MON$PAGE_SIZE FROM MON$DATABASE")),
                 QVariant(4096));
    }

    void backupReplacesAnOldBackupAndRunsQuietly()
    {
        FbTestDatabase db;
        db.run(QStringLiteral("CREATE TABLE T (ID INTEGER)"));
        const QString backupFile = db.folder.filePath(QStringLiteral("copia.gbk"));
        QFile old(backupFile);
        QVERIFY(old.open(QIODevice::WriteOnly));
        // Far larger than the backup of a database with one empty table. A final size below 100000
        // shows that the old content was replaced, neither appended to nor left as a tail.
        old.write(QByteArray(100000, 'x'));
        old.close();
        // No callback is given here: a backup must also work with nobody listening to its log.
        FbService::backup(db.path, backupFile);
        QVERIFY(QFileInfo(backupFile).size() < 100000);
    }

    void restoreNeverReplacesAFile()
    {
        FbTestDatabase db;
        db.run(QStringLiteral("CREATE TABLE T (ID INTEGER)"));
        const QString backupFile = db.folder.filePath(QStringLiteral("copia.gbk"));
        FbService::backup(db.path, backupFile);
        db.run(QStringLiteral("INSERT INTO T VALUES (1)"));
        // Detached before hashing, so that this connection can no longer write to the file between
        // the two hashes.
        db.attachment.detach();
        const QByteArray before = fileHash(db.path);

        try {
            FbService::restore(backupFile, db.path);
            QFAIL("restored over an existing file");
        } catch (const FbError &) {
            // FbError is caught ahead of the broader Exception; otherwise an engine failure would
            // pass for the refusal expected here, which has to come before the engine is asked.
            QFAIL("the refusal must not wait for the engine");
        } catch (const Exception &error) {
            QVERIFY(error.message().contains(db.path));
        }
        QCOMPARE(fileHash(db.path), before);
    }

    void serviceErrors()
    {
        QTemporaryDir folder;
        try {
            FbService::backup(folder.filePath(QStringLiteral("nada.fdb")), folder.filePath(QStringLiteral("nada.gbk")));
            QFAIL("backed up a missing database");
        } catch (const FbError &error) {
            QCOMPARE(error.iscCode(), 335544344); // I/O error
            QVERIFY(error.engineText().contains(QStringLiteral("nada.fdb")));
        }
        const QString target = folder.filePath(QStringLiteral("novo.fdb"));
        QVERIFY_THROWS_EXCEPTION(FbError, FbService::restore(folder.filePath(QStringLiteral("nada.gbk")), target));
        // A failed restore must not leave a database file behind, since a later restore to the
        // same path would then be refused.
        QVERIFY(!QFile::exists(target));
    }
};

QTEST_GUILESS_MAIN(tst_FbService)
#include "tst_fbservice.moc"
