/*
 * Exercises a store of saved searches by calling it and then checking its return values, its SQL
 * tables and the messages and transaction events it raised. Before each test a new fixture
 * supplies the store, the database transaction and the logs of events and messages; the tests read
 * these through that one shared member. The cases go from ID allocation and plain edits to failed
 * writes, and then to exporting a search as a zip archive and importing it again. Hand-built
 * archives cover the imports that must be refused, rolled back or kept inside their folder.
 */
#include "CatalogueFixture.h"
#include "qn/search/designer/QNDataPacket.h"
#include "qn/search/designer/QNSearchDesignerDataCDS.h"

#include "platform/core/IniFile.h"
#include "qn/archive/QNZLib.h"
#include "qn/archive/QNZip.h"
#include "qn/messagebox/QNMessageDlg.h"
#include "qn/utils/QNClock.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <zip.h>

using namespace QNMessageDlg;

// The catalogue of stored searches over the real schema: writes inside the
// transaction events, IDs, field rows, stored objects and model archives.
class tst_SearchDesignerData : public QObject
{
    Q_OBJECT

    std::optional<CatalogueFixture> f;

    FbTransaction &tr() { return f->tr(); }

    // Reads the table through the fixture's own transaction, so the tests check stored rows rather
    // than what the store reports about itself.
    int count(const QString &sql) { return queryValue(tr(), sql).toInt(); }

    // Returns the entry names sorted, so that comparisons don't depend on the order in which the
    // entries were added. An archive that can't be opened gives an empty list, which then fails
    // the caller's comparison.
    static QStringList entries(const QString &archive)
    {
        int error = 0;
        zip_t *za = zip_open(QFile::encodeName(archive).constData(), ZIP_RDONLY, &error);
        QStringList names;
        if (!za)
            return names;
        for (zip_int64_t i = 0; i < zip_get_num_entries(za, 0); ++i)
            names << QString::fromUtf8(zip_get_name(za, zip_uint64_t(i), 0));
        // Closes the archive without writing anything back, which suits a handle opened read-only.
        zip_discard(za);
        names.sort();
        return names;
    }

    // A zip holding the given entries (names as given, folders included).
    static void writeArchive(const QString &archive, const QList<std::pair<QString, QByteArray>> &files)
    {
        int error = 0;
        // ZIP_TRUNCATE drops whatever an existing file held, so the archive contains just the
        // entries passed in.
        zip_t *za = zip_open(QFile::encodeName(archive).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
        QVERIFY(za);
        for (const auto &[name, data] : files) {
            // libzip reads the source only at zip_close, after the loop is done, so it gets a heap
            // copy of its own. The last argument of zip_source_buffer makes libzip release that
            // copy with free(), which is why it must come from malloc and not from new.
            auto *copy = static_cast<char *>(malloc(size_t(data.size())));
            memcpy(copy, data.constData(), size_t(data.size()));
            zip_source_t *source = zip_source_buffer(za, copy, zip_uint64_t(data.size()), 1);
            QVERIFY(zip_file_add(za, name.toUtf8().constData(), source, ZIP_FL_OVERWRITE) >= 0);
        }
        // The file is written here; until this call the entries are only queued. A failed check in
        // this helper returns from the helper alone, and the calling test goes on.
        QCOMPARE(zip_close(za), 0);
    }

private slots:
    // Qt Test calls this before each test function and again before each data row. Every case
    // therefore starts with a fixture of its own, which is why the tests can expect the first new
    // search to get ID 1.
    void init() { f.emplace(); }

    // Destroys the fixture after each case, also when a check failed halfway through.
    void cleanup() { f.reset(); }

    // Checks that a number comes from a stored counter and not from the highest existing row:
    // after search 2 is deleted only 1 is left, yet the next search gets 3.
    void idsStartAtOneAndAreNeverGivenAgain()
    {
        // Freezes the time for this scope, so the insertion date read back below can be compared
        // exactly.
        const QNClock::Fixed clock(QDateTime(QDate(2026, 12, 14), QTime(9, 30)));
        QCOMPARE(f->store->AddNewSearch(QStringLiteral("Clientes"), QStringLiteral("Todos os clientes"), sdtSearchData,
                                        QStringLiteral("ADMIN"), QString()),
                 1);
        // One write gives exactly one start and one commit, in that order.
        QCOMPARE(f->events, QStringList({ QStringLiteral("start"), QStringLiteral("commit") }));
        QCOMPARE(f->store->AddNewSearch(QStringLiteral("Cidades"), QString(), sdtSeachListValues,
                                        QStringLiteral("ADMIN"), QString()),
                 2);
        QVERIFY(f->store->AddNewFieldSearch(2, QStringLiteral("CODIGO")));
        QVERIFY(f->store->AddNewFieldSearch(2, QStringLiteral("NOME")));

        // Deleting the last search takes its fields; its ID is not reused.
        QVERIFY(f->store->DeleteSearch(2));
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM RPCONSULTACAMPOS")), 0);
        const int next = f->store->AddNewSearch(QStringLiteral("Nova"), QString(), sdtSearchData,
                                                QStringLiteral("ADMIN"), QString());
        QCOMPARE(next, 3);
        // Had ID 2 been handed out again, field rows left behind by the old search would show up
        // under the new one.
        QVERIFY(f->store->GetListFieldsSearch(next).isEmpty());

        const std::optional<TSearch> search = f->store->GetSearchProperties(1);
        QVERIFY(search);
        QCOMPARE(search->SearchName, QStringLiteral("Clientes"));
        QCOMPARE(search->SearchType, sdtSearchData);
        QCOMPARE(search->SearchUserInsert, QStringLiteral("ADMIN"));
        QCOMPARE(search->SearchDateInsert, QDateTime(QDate(2026, 12, 14), QTime(9, 30)));
        QVERIFY(f->messages.isEmpty());
    }

    // Each row picks an operation by number and gives the warning it must produce. Nothing has
    // been inserted, so ID 9 can't exist.
    void missingRowsWarnAndStartNothing_data()
    {
        QTest::addColumn<int>("operation");
        QTest::addColumn<QString>("message");
        const QString search = QStringLiteral("Consulta 9 não encontrada !");
        QTest::newRow("edit") << 0 << search;
        QTest::newRow("delete") << 1 << search;
        QTest::newRow("object") << 2 << search;
        // Deleting a field reports the field's name, not the number of the search.
        QTest::newRow("field") << 3 << QStringLiteral("Campo X não encontrado !");
        QTest::newRow("properties") << 4 << search;
    }

    // Runs one operation against a row that doesn't exist. It must fail with a single warning, and
    // before any transaction is started.
    void missingRowsWarnAndStartNothing()
    {
        QFETCH(int, operation);
        QFETCH(QString, message);
        // Starts as true so that an operation number without a case fails the check below instead
        // of passing unnoticed.
        bool result = true;
        switch (operation) {
        case 0:
            result = f->store->EditSearch(9, QStringLiteral("A"), QString(), sdtSearchData, QStringLiteral("U"), {});
            break;
        case 1:
            result = f->store->DeleteSearch(9);
            break;
        case 2:
            result = f->store->ChangeSearchObject(9, QStringLiteral("object X: T\nend"));
            break;
        case 3:
            result = f->store->DeleteFieldSearch(9, QStringLiteral("X"));
            break;
        case 4:
            result = f->store->GetSearchProperties(9).has_value();
            break;
        }
        QVERIFY(!result);
        QCOMPARE(f->messages.size(), 1);
        QCOMPARE(f->messages[0].text, message);
        QCOMPARE(f->messages[0].kind, mtWarning);
        // The empty list shows that the lookup comes before the start event, so there is no open
        // transaction to end.
        QVERIFY(f->events.isEmpty());
    }

    // Editing replaces the name, type, form and editor, but must leave the stored object and the
    // inserting user as they were.
    void editKeepsObjectAndInsertion()
    {
        const QNClock::Fixed clock(QDateTime(QDate(2026, 12, 1), QTime(8, 0)));
        const int id = f->store->AddNewSearch(QStringLiteral("A"), QStringLiteral("d"), sdtSearchData,
                                              QStringLiteral("ANA"), QString());
        // The accented caption also checks that the text encoding survives the trip through
        // compression and back.
        const QString object = QStringLiteral("object SearchDlg1: TQNSearchDialogEX\n  Caption = 'Ação'\nend\n");
        QVERIFY(f->store->ChangeSearchObject(id, object));
        // Takes over from the first clock for the rest of the test, so the edit is stamped one day
        // after the insertion and the two can't be confused.
        const QNClock::Fixed later(QDateTime(QDate(2026, 12, 2), QTime(9, 0)));
        QVERIFY(f->store->EditSearch(id, QStringLiteral("B"), QStringLiteral("e"), sdtSearchSystem,
                                     QStringLiteral("RUI"), QStringLiteral("FClientes")));
        const std::optional<TSearch> search = f->store->FindSearch(QStringLiteral("B"));
        QVERIFY(search);
        QCOMPARE(search->SearchType, sdtSearchSystem);
        QCOMPARE(search->SearchFormName, QStringLiteral("FClientes"));
        QCOMPARE(search->SearchUserInsert, QStringLiteral("ANA"));
        QCOMPARE(search->SearchUserEdit, QStringLiteral("RUI"));
        QCOMPARE(search->SearchDateEdit, QDateTime(QDate(2026, 12, 2), QTime(9, 0)));
        QCOMPARE(f->store->GetSearchObjectStr(id), object);
        // Stored compressed: the column does not hold the text itself.
        QVERIFY(!queryValue(tr(), QStringLiteral("SELECT OBJETO_CONSULTA FROM RPCONSULTA"))
                     .toByteArray()
                     .contains("object"));
        // The old name no longer finds anything, so the edit changed the row in place and didn't
        // add a second one.
        QVERIFY(!f->store->FindSearch(QStringLiteral("A")));
    }

    // Object text that was stored without compression must come back unchanged, so reading has to
    // cope with both forms.
    void uncompressedObjectIsReadAsItIs()
    {
        const int id = f->store->AddNewSearch(QStringLiteral("A"), QString(), sdtSearchData, QStringLiteral("U"), {});
        // Writes the column directly, bypassing the store's compression. No WHERE is needed
        // because the table has a single row.
        f->db->run(
            QStringLiteral("UPDATE RPCONSULTA SET OBJETO_CONSULTA = 'object ListValuesDlg1: TQNListValuesDialog end'"));
        QCOMPARE(f->store->GetSearchObjectStr(id), QStringLiteral("object ListValuesDlg1: TQNListValuesDialog end"));
    }

    void listsByKindInNameOrderAndFieldsWithQuotes()
    {
        // Added in reverse alphabetical order, so a list in insertion order would fail the
        // comparison. The third search has another type and must not appear in the list.
        f->store->AddNewSearch(QStringLiteral("Zeta"), QString(), sdtSearchData, QStringLiteral("U"), {});
        f->store->AddNewSearch(QStringLiteral("Alfa"), QString(), sdtSearchData, QStringLiteral("U"), {});
        f->store->AddNewSearch(QStringLiteral("Lista"), QString(), sdtSeachListValues, QStringLiteral("U"), {});
        QStringList names;
        for (const TSearch &search : f->store->GetListSearch(sdtSearchData))
            names << search.SearchName;
        QCOMPARE(names, QStringList({ QStringLiteral("Alfa"), QStringLiteral("Zeta") }));
        QCOMPARE(f->store->GetListSearch(sdtSearchSystem).size(), 0);

        // The apostrophe must be kept as data when the field is added, listed and deleted. This
        // field goes in first but is listed after B, which shows that fields are sorted by name
        // too.
        QVERIFY(f->store->AddNewFieldSearch(1, QStringLiteral("D'AGUA")));
        QVERIFY(f->store->AddNewFieldSearch(1, QStringLiteral("B")));
        QCOMPARE(f->store->GetListFieldsSearch(1), QStringList({ QStringLiteral("B"), QStringLiteral("D'AGUA") }));
        QVERIFY(f->store->DeleteFieldSearch(1, QStringLiteral("D'AGUA")));
        QCOMPARE(f->store->GetListFieldsSearch(1), QStringList({ QStringLiteral("B") }));
        // The whole text is compared as a name. If its quotes ended the SQL literal, the condition
        // would hold for every row and a search would be found.
        QVERIFY(!f->store->FindSearch(QStringLiteral("x' OR '1'='1")));
    }

    void failedWriteRollsBackAndShowsTheError()
    {
        // Search 5 doesn't exist, yet its field is accepted: adding a field doesn't require the
        // search row.
        QVERIFY(f->store->AddNewFieldSearch(5, QStringLiteral("A")));
        // Forgets the events of the successful insert, so the list below holds those of the
        // failing one alone.
        f->events.clear();
        QVERIFY(!f->store->AddNewFieldSearch(5, QStringLiteral("A"))); // key violation
        QCOMPARE(f->events, QStringList({ QStringLiteral("start"), QStringLiteral("rollback") }));
        QCOMPARE(f->messages.size(), 1);
        QCOMPARE(f->messages[0].kind, mtError);
        // The row from the first insert remains; the rollback undoes only the second attempt.
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM RPCONSULTACAMPOS")), 1);
    }

    // With no handlers set, the write still takes place and returns its ID. The store reports one
    // message for the start it couldn't request and another for the end, in that order.
    void withoutEventsTheWriteGoesOnWithErrors()
    {
        f->store->setOnStartTransaction(nullptr);
        f->store->setOnEndTransaction(nullptr);
        QCOMPARE(f->store->AddNewSearch(QStringLiteral("A"), QString(), sdtSearchData, QStringLiteral("U"), {}), 1);
        QStringList texts;
        for (const MessageRequest &m : f->messages)
            texts << m.text;
        QCOMPARE(texts,
                 QStringList({ QStringLiteral("Evento para Iniciar Transação não foi preenchido !"),
                               QStringLiteral("Evento para Finalizar Transação não foi preenchido !") }));
    }

    // The ID is padded with zeros to at least four digits: 7 becomes 0007, while 12345 is longer
    // and is kept whole.
    void packetNames_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("search");
        QTest::addColumn<QString>("fields");
        QTest::newRow("7") << 7 << QStringLiteral("C0007.XML") << QStringLiteral("C0007_C.XML");
        QTest::newRow("12345") << 12345 << QStringLiteral("C12345.XML") << QStringLiteral("C12345_C.XML");
    }

    void packetNames()
    {
        QFETCH(int, id);
        QFETCH(QString, search);
        QFETCH(QString, fields);
        QCOMPARE(TQNSearchDesignerDataCDS::SearchPacketName(id), search);
        QCOMPARE(TQNSearchDesignerDataCDS::FieldsPacketName(id), fields);
    }

    // Takes a search with an object and two fields through export and two imports. Each import
    // must create a new search and never overwrite the original or the earlier copy.
    void exportAndImportTwice()
    {
        const QNClock::Fixed clock(QDateTime(QDate(2026, 12, 10), QTime(14, 15, 16)));
        // Sets the last used ID to 6, so the next search gets 7 and its packets are named C0007.
        f->db->run(QStringLiteral("INSERT INTO RPCONSULTAID (CHAVE, ULTIMO_ID) VALUES (1, 6)"));
        QCOMPARE(f->store->AddNewSearch(QStringLiteral("Pedidos"), QStringLiteral("Pedidos do mês"), sdtSearchData,
                                        QStringLiteral("ANA"), QString()),
                 7);
        // The SQL lines inside this object are what the import shows in its confirmation, joined
        // by line breaks and without their quotes.
        const QString object = QStringLiteral("object SearchDlg7: TQNSearchDialogEX\n  SQLSearch.Strings = (\n"
                                              "    'SELECT * FROM PEDIDOS'\n    'WHERE VALOR > 0')\nend\n");
        QVERIFY(f->store->ChangeSearchObject(7, object));
        // Gives the search an editor and an edit date under the first clock, which the imported
        // copies are later expected to carry.
        QVERIFY(f->store->EditSearch(7, QStringLiteral("Pedidos"), QStringLiteral("Pedidos do mês"), sdtSearchData,
                                     QStringLiteral("RUI"), QString()));
        QVERIFY(f->store->AddNewFieldSearch(7, QStringLiteral("NUMERO")));
        QVERIFY(f->store->AddNewFieldSearch(7, QStringLiteral("CLIENTE")));

        QTemporaryDir folder;
        const QString archive = folder.filePath(QStringLiteral("pedidos.zip"));
        const QString tmp = folder.filePath(QStringLiteral("tmp"));
        QVERIFY(QDir().mkpath(tmp));
        QVERIFY(f->store->ExportSearchToZipFile(7, archive, tmp + QLatin1Char('/')));
        QCOMPARE(
            entries(archive),
            QStringList({ QStringLiteral("C0007.XML"), QStringLiteral("C0007_C.XML"), QStringLiteral("ConfMod.ini") }));
        // The packets and the ini file are put together in this folder, and the export has to
        // remove them once they are in the archive.
        QVERIFY(QDir(tmp).isEmpty());

        // Moves the time to the next day, to tell values set by the import from those read out of
        // the archive.
        const QNClock::Fixed importing(QDateTime(QDate(2026, 12, 11), QTime(8, 0)));
        // The original still holds 7, so the copy gets 8. The number in the packet's file name
        // doesn't decide the new ID.
        QCOMPARE(f->store->ImportSearchFromZipFile(archive, tmp, QStringLiteral("JOAO")), 8);
        QCOMPARE(f->messages.last().text,
                 QStringLiteral("Confirma a Importação do Modelo de Consulta-> Pedidos\n\n"
                                "SELECT * FROM PEDIDOS\nWHERE VALOR > 0"));
        // No is the default button, so confirming by reflex doesn't import anything.
        QCOMPARE(f->messages.last().defaultButton, mbNo);
        // An existing search with the same name doesn't stop the import; the result is a third
        // row, with ID 9.
        QCOMPARE(f->store->ImportSearchFromZipFile(archive, tmp, QStringLiteral("JOAO")), 9);
        QVERIFY(QDir(tmp).isEmpty());
        // Insertion user and time come from the import, while the editor and edit time come from
        // the archive. Both copies must match, so the second import is as complete as the first.
        for (int id : { 8, 9 }) {
            const std::optional<TSearch> search = f->store->GetSearchProperties(id);
            QVERIFY(search);
            QCOMPARE(search->SearchName, QStringLiteral("Pedidos"));
            QCOMPARE(search->SearchDescription, QStringLiteral("Pedidos do mês"));
            QCOMPARE(search->SearchUserInsert, QStringLiteral("JOAO"));
            QCOMPARE(search->SearchDateInsert, QDateTime(QDate(2026, 12, 11), QTime(8, 0)));
            QCOMPARE(search->SearchUserEdit, QStringLiteral("RUI"));
            QCOMPARE(search->SearchDateEdit, QDateTime(QDate(2026, 12, 10), QTime(14, 15, 16)));
            QCOMPARE(f->store->GetListFieldsSearch(id),
                     QStringList({ QStringLiteral("CLIENTE"), QStringLiteral("NUMERO") }));
            QCOMPARE(f->store->GetSearchObjectStr(id), object);
        }
    }

    // An unknown ID must not leave an archive behind. A search without fields is exported without
    // a fields packet and can still be imported.
    void exportWithoutFieldsAndOfAMissingSearch()
    {
        QTemporaryDir folder;
        const QString archive = folder.filePath(QStringLiteral("m.zip"));
        QVERIFY(!f->store->ExportSearchToZipFile(3, archive, folder.path() + QLatin1Char('/')));
        QCOMPARE(f->messages.last().text,
                 QStringLiteral("Consulta 3 não Encontrada - Não foi possível executar a Exportação !"));
        QVERIFY(!QFile::exists(archive));

        const int id = f->store->AddNewSearch(QStringLiteral("S"), QString(), sdtSearchSystem, QStringLiteral("U"),
                                              QStringLiteral("FCadastro"));
        QVERIFY(f->store->ExportSearchToZipFile(id, archive, folder.path() + QLatin1Char('/')));
        QCOMPARE(entries(archive), QStringList({ QStringLiteral("C0001.XML"), QStringLiteral("ConfMod.ini") }));
        TQNZip zip;
        zip.setShowProgressDialog(false);
        zip.setFilename(archive);
        zip.setFileSpecList({ QStringLiteral("ConfMod.ini") });
        zip.setExtractPath(folder.path());
        zip.Extract();
        TIniFile ini(folder.filePath(QStringLiteral("ConfMod.ini")));
        // The default "?" would come back if the key were absent, so it tells a missing key from
        // an empty one. RPCONSULTACAMPOS below is expected to be present but empty.
        QCOMPARE(ini.ReadString(QStringLiteral("MODELO"), QStringLiteral("RPCONSULTA"), QStringLiteral("?")),
                 QStringLiteral("C0001.XML"));
        QCOMPARE(ini.ReadString(QStringLiteral("MODELO"), QStringLiteral("RPCONSULTACAMPOS"), QStringLiteral("?")),
                 QString());
        QCOMPARE(f->store->ImportSearchFromZipFile(archive, folder.path(), QStringLiteral("U")), 2);
        QVERIFY(f->store->GetListFieldsSearch(2).isEmpty());
    }

    // Each row breaks one thing a valid archive needs: the ini file, the model name, the packet it
    // refers to, or a packet name without a folder part.
    void importRefusesForeignArchives_data()
    {
        QTest::addColumn<QString>("ini");
        QTest::addColumn<bool>("withPacket");
        const QString ok = QStringLiteral("[MODELO]\r\nNOME=M\r\nRPCONSULTA=C0001.XML\r\nRPCONSULTACAMPOS=\r\n");
        // An empty text means that no ini entry is written at all.
        QTest::newRow("no ini") << QString() << true;
        QTest::newRow("no name") << QStringLiteral("[MODELO]\r\nRPCONSULTA=C0001.XML\r\n") << true;
        QTest::newRow("no packet") << ok << false;
        // The archive does hold C0001.XML, so this row is refused because of the path in the ini
        // and not because the packet is absent.
        QTest::newRow("path in ini") << QStringLiteral("[MODELO]\r\nNOME=M\r\nRPCONSULTA=../C0001.XML\r\n") << true;
    }

    // Every variant must end with -1 and the same message, with no row stored, no transaction
    // started and nothing left in the temporary folder.
    void importRefusesForeignArchives()
    {
        QFETCH(QString, ini);
        QFETCH(bool, withPacket);
        QTemporaryDir folder;
        const QString archive = folder.filePath(QStringLiteral("m.zip"));
        QList<std::pair<QString, QByteArray>> files;
        if (!ini.isEmpty())
            files.append({ QStringLiteral("ConfMod.ini"), ini.toLatin1() });
        if (withPacket) {
            TQNDataPacket packet;
            packet.Fields = { { QStringLiteral("ID_CONSULTA"), TQNDataPacket::Integer, 0 },
                              { QStringLiteral("NOMECONSULTA"), TQNDataPacket::Text, 100 } };
            // The values in a row follow the order of Fields: ID first, then name.
            packet.Rows = { { 1, QStringLiteral("M") } };
            files.append({ QStringLiteral("C0001.XML"), packet.toXml() });
        }
        writeArchive(archive, files);
        const QString tmp = folder.filePath(QStringLiteral("tmp"));
        QVERIFY(QDir().mkpath(tmp));
        QCOMPARE(f->store->ImportSearchFromZipFile(archive, tmp, QStringLiteral("U")), -1);
        QCOMPARE(f->messages.last().text, QStringLiteral("Formato incorreto do Modelo de Consulta !"));
        QCOMPARE(f->messages.last().kind, mtInformation);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM RPCONSULTA")), 0);
        QVERIFY(QDir(tmp).isEmpty());
        QVERIFY(f->events.isEmpty());
    }

    // Entries whose names climb out of the temporary folder must not be written, but they don't
    // make the import fail either.
    void importWritesNothingOutsideItsFolder()
    {
        QTemporaryDir folder;
        const QString archive = folder.filePath(QStringLiteral("m.zip"));
        TQNDataPacket packet;
        // A packet with the name column alone is enough for an import.
        packet.Fields = { { QStringLiteral("NOMECONSULTA"), TQNDataPacket::Text, 100 } };
        packet.Rows = { { QStringLiteral("M") } };
        writeArchive(
            archive,
            { { QStringLiteral("ConfMod.ini"), "[MODELO]\r\nNOME=M\r\nRPCONSULTA=C0001.XML\r\nRPCONSULTACAMPOS=\r\n" },
              { QStringLiteral("C0001.XML"), packet.toXml() },
              { QStringLiteral("../x"), "fora" },
              { QStringLiteral("../C0001.XML"), "fora" } });
        // The folder is nested one level down so that "../x" would land in a/x, still inside the
        // test's own directory, where the checks below can look for it.
        const QString tmp = folder.filePath(QStringLiteral("a/tmp"));
        QVERIFY(QDir().mkpath(tmp));
        QCOMPARE(f->store->ImportSearchFromZipFile(archive, tmp, QStringLiteral("U")), 1);
        QVERIFY(!QFile::exists(folder.filePath(QStringLiteral("a/x"))));
        QVERIFY(!QFile::exists(folder.filePath(QStringLiteral("a/C0001.XML"))));
        QVERIFY(QDir(tmp).isEmpty());
    }

    // Declining the confirmation returns -1, the same value as a refused archive, and happens
    // before any transaction is started.
    void importAnsweredNoStoresNothing()
    {
        const int id = f->store->AddNewSearch(QStringLiteral("S"), QString(), sdtSearchData, QStringLiteral("U"), {});
        QTemporaryDir folder;
        const QString archive = folder.filePath(QStringLiteral("m.zip"));
        QVERIFY(f->store->ExportSearchToZipFile(id, archive, folder.path() + QLatin1Char('/')));
        // Adding the search has already logged a start and a commit; without this the final check
        // would see them.
        f->events.clear();
        // The fixture gives this reply to the confirmation question in place of a user.
        f->answer = mrNo;
        QCOMPARE(f->store->ImportSearchFromZipFile(archive, folder.path(), QStringLiteral("U")), -1);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM RPCONSULTA")), 1);
        QVERIFY(f->events.isEmpty());
    }

    // The search row and its fields are written in one transaction, so a field that fails must
    // take the search row with it.
    void importOfBadFieldsKeepsNoSearchRow()
    {
        QTemporaryDir folder;
        const QString archive = folder.filePath(QStringLiteral("m.zip"));
        TQNDataPacket search;
        search.Fields = { { QStringLiteral("NOMECONSULTA"), TQNDataPacket::Text, 100 } };
        search.Rows = { { QStringLiteral("M") } };
        TQNDataPacket fields;
        fields.Fields = { { QStringLiteral("CAMPO"), TQNDataPacket::Text, 100 } };
        fields.Rows = { { QStringLiteral("A") }, { QStringLiteral("A") } }; // the key twice
        writeArchive(archive,
                     { { QStringLiteral("ConfMod.ini"),
                         "[MODELO]\r\nNOME=M\r\nRPCONSULTA=C0001.XML\r\nRPCONSULTACAMPOS=C0001_C.XML\r\n" },
                       { QStringLiteral("C0001.XML"), search.toXml() },
                       { QStringLiteral("C0001_C.XML"), fields.toXml() } });
        QCOMPARE(f->store->ImportSearchFromZipFile(archive, folder.path(), QStringLiteral("U")), -1);
        // A single start followed by a rollback: a separate commit for the search row would appear
        // here and leave a search without its fields.
        QCOMPARE(f->events, QStringList({ QStringLiteral("start"), QStringLiteral("rollback") }));
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM RPCONSULTA")), 0);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM RPCONSULTACAMPOS")), 0);
    }
};

// Supplies main() with a Qt application and runs the private slots as tests. The moc file has to
// be included after it because the Q_OBJECT class is declared in a .cpp file and not in a header.
QTEST_MAIN(tst_SearchDesignerData)
#include "tst_searchdesignerdata.moc"
