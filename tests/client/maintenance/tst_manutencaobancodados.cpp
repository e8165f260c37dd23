/*
 * Runs file copy, backup, restore and compaction on a Firebird database built anew in a temporary
 * folder for each test. The rules class and the dialog receive their messages, questions and
 * connect, disconnect and drop steps as callbacks; servicos() supplies ones that record into
 * members and answer from m_answer and m_connects. A test sets those members, runs an operation,
 * and judges it by file hashes, row counts and recorded messages. The helpers here attach within
 * their own scope, so the file is free again when they return.
 */
#include "client/maintenance/ManutencaoBancoDados.h"
#include "client/maintenance/ManutencaoBancoDadosRegras.h"
#include "platform/Exception.h"
#include "platform/data/FbAttachment.h"
#include "platform/data/FbStatement.h"
#include "platform/data/FbTransaction.h"
#include "support/SchemaDatabase.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// A file that cannot be opened gives an empty array, which differs from any real hash: SHA-256
// gives 32 bytes even for an empty file.
QByteArray hashOf(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

FbConnectionParams paramsOf(const QString &path)
{
    FbConnectionParams params;
    params.database = path;
    return params;
}

// Opens its own attachment, so it counts committed rows only and also proves that the file still
// opens as a database. The table name is joined into the text because SQL takes no parameter
// there. COUNT gives exactly one row, hence the single fetch.
qint64 countOf(const QString &path, const QString &table)
{
    FbAttachment attachment;
    attachment.attach(paramsOf(path));
    FbStatement statement(attachment.defaultTransaction(), u"SELECT COUNT(*) FROM "_s + table);
    statement.open();
    statement.fetch();
    return statement.getInt64(0);
}

void writeFile(const QString &path, qint64 size)
{
    QFile file(path);
    // In a helper, a failed QVERIFY marks the test as failed but returns only from here, not from
    // the caller.
    QVERIFY(file.open(QIODevice::WriteOnly));
    QByteArray bytes(size, Qt::Uninitialized);
    // The pattern repeats every 251 bytes, which does not divide 16384, so blocks differ: the
    // first starts with 0, the second with 16384 * 7 % 251 = 232. A block repeated or out of place
    // therefore changes the hash.
    for (qint64 i = 0; i < size; ++i)
        bytes[i] = char(i * 7 % 251);
    file.write(bytes);
}

} // namespace

// The maintenance operations on a real database file, through services that
// stand in for the main form's (drop and connect through the engine).
class tst_ManutencaoBancoDados : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // Replacing the pointer deletes the previous test's folder with all its files.
        m_folder = std::make_unique<QTemporaryDir>();
        m_path = m_folder->filePath(u"TAVIMOR.GDB"_s);
        QVERIFY(copySchemaDatabase(m_path));
        FbAttachment attachment;
        attachment.attach(paramsOf(m_path));
        FbTransaction &transaction = attachment.defaultTransaction();
        for (int i = 1; i <= 3; ++i)
            transaction.executeImmediate(
                u"INSERT INTO USUARIO (ID_USUARIO, LOGIN, NOME) VALUES (%1, 'u%1', 'Usuário %1')"_s.arg(i));
        transaction.executeImmediate(u"INSERT INTO TBCIDADES (CODCID, CIDADE, ESTADO) VALUES ('1', 'Avaré', 'SP')"_s);
        // Without the commit the later attachments would not see the rows, and countOf() would
        // give 0.
        transaction.commit();
        // One object serves all tests and data rows, so what an earlier one recorded or switched
        // must be set back here.
        m_messages.clear();
        m_kinds.clear();
        m_answer = true;
        m_connects = true;
        m_disconnected = 0;
    }

    void copyNameTakesGbk_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("expected");
        QTest::newRow("other extension") << u"/tmp/x.bak"_s << u"/tmp/x.GBK"_s;
        QTest::newRow("no extension") << u"/tmp/copia"_s << u"/tmp/copia.GBK"_s;
        // The extension is rewritten even when it already matches but for its case.
        QTest::newRow("already gbk") << u"/tmp/a.gbk"_s << u"/tmp/a.GBK"_s;
        // Only a dot in the file name starts an extension; the one in v1.2 must stay.
        QTest::newRow("dots in the folder") << u"/tmp/v1.2/banco.gdb"_s << u"/tmp/v1.2/banco.GBK"_s;
    }

    void copyNameTakesGbk()
    {
        QFETCH(QString, chosen);
        QFETCH(QString, expected);
        QCOMPARE(TManutencaoBancoDadosRegras::NomeCopia(chosen), expected);
    }

    void copiesFilesOfEveryBlockSize_data()
    {
        // The sizes lie around the 16384-byte block of the copy: none, exactly one, one byte more,
        // and five with a rest of 17 (81937 bytes).
        QTest::addColumn<qint64>("size");
        QTest::newRow("empty") << qint64(0);
        QTest::newRow("one block exactly") << qint64(16384);
        QTest::newRow("a block and a bit") << qint64(16385);
        QTest::newRow("several blocks") << qint64(5 * 16384 + 17);
    }

    void copiesFilesOfEveryBlockSize()
    {
        QFETCH(qint64, size);
        const QString source = m_folder->filePath(u"origem.bin"_s);
        const QString target = m_folder->filePath(u"destino.bin"_s);
        writeFile(source, size);
        // Longer than the largest source, 81937 bytes, so a target that was overwritten but not
        // cut would keep a tail and fail the hash.
        writeFile(target, 100000); // replaced, not kept
        const QDateTime modified(QDate(2020, 5, 6), QTime(7, 8, 9));
        {
            // setFileTime() needs an open file; the inner scope closes it before the copy starts.
            QFile file(source);
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.setFileTime(modified, QFileDevice::FileModificationTime));
        }
        int events = 0;
        TServicosManutencao services = servicos();
        services.ProcessarEventos = [&events] { ++events; };
        TManutencaoBancoDadosRegras regras(m_path, services);
        QVERIFY(regras.CopiarArquivo(source, target));
        QCOMPARE(hashOf(target), hashOf(source));
        QCOMPARE(QFileInfo(target).lastModified(), modified);
        // One call per block started, rounded up: 0 bytes give 0, 16384 give 1, 16385 give 2 and
        // 81937 give 6.
        QCOMPARE(events, int((size + 16383) / 16384));
        QCOMPARE(m_messages, QStringList());
    }

    void copyOfAMissingFileFailsQuietly()
    {
        TManutencaoBancoDadosRegras regras(m_path, servicos());
        // A missing source only returns false, while the target in a folder that does not exist,
        // below, also brings one message.
        QVERIFY(!regras.CopiarArquivo(m_folder->filePath(u"nada"_s), m_folder->filePath(u"copia"_s)));
        QCOMPARE(m_messages, QStringList());
        QVERIFY(!regras.CopiarArquivo(m_path, m_folder->filePath(u"sem/pasta/copia"_s)));
        QCOMPARE(m_messages.size(), 1);
    }

    void copyWritesARestorableGbk()
    {
        TManutencaoBancoDadosRegras regras(m_path, servicos());
        regras.CopiarBanco(m_folder->filePath(u"x.bak"_s));
        QCOMPARE(m_messages, QStringList{ u"Backup Efetuado com Sucesso !"_s });
        QVERIFY(!QFileInfo::exists(m_folder->filePath(u"x.bak"_s)));
        QVERIFY(QFileInfo::exists(m_folder->filePath(u"x.GBK"_s)));

        // Restored to a path where no file exists yet, as a restore does not replace one. Both
        // rule objects report into the same m_messages, so the second success is the last entry.
        const QString other = m_folder->filePath(u"outro.gdb"_s);
        TManutencaoBancoDadosRegras restorer(other, servicos());
        restorer.RestaurarBanco(m_folder->filePath(u"x.GBK"_s));
        QCOMPARE(countOf(other, u"USUARIO"_s), 3);
        QCOMPARE(m_messages.constLast(), u"Banco de Dados Restaurado com Sucesso !"_s);
        // Successes are information, not warnings.
        QCOMPARE(m_kinds, QList({ QNMessageDlg::mtInformation, QNMessageDlg::mtInformation }));
    }

    void restoreOntoAnExistingFileFailsAndChangesNothing()
    {
        TManutencaoBancoDadosRegras regras(m_path, servicos());
        regras.CopiarBanco(m_folder->filePath(u"copia.GBK"_s));
        const QByteArray before = hashOf(m_path);
        // Drops the message of the successful backup, so that the list shows only what the restore
        // says: nothing, as it reports by exception.
        m_messages.clear();
        QVERIFY_THROWS_EXCEPTION(Exception, regras.RestaurarBanco(m_folder->filePath(u"copia.GBK"_s)));
        QCOMPARE(m_messages, QStringList());
        QCOMPARE(hashOf(m_path), before);
    }

    void dialogCopiesToTheChosenFileAndReportsFailures()
    {
        TFManutencaoBancoDados dialog(m_path, servicos(), nullptr);
        QString proposed;
        // Takes the place of the file chooser: it notes the proposed name, picks y.txt for saving
        // and returns an empty name, meaning cancelled, for opening.
        dialog.setEscolherArquivo([&](const QString &title, const QString &file, bool save) {
            proposed = file;
            return save ? m_folder->filePath(u"y.txt"_s) : QString();
        });
        dialog.btnCopiar->click();
        // The proposal is the database's own name with the copy's extension. It is checked before
        // the restore click, which overwrites it.
        QCOMPARE(proposed, m_folder->filePath(u"TAVIMOR.GBK"_s));
        QVERIFY(QFileInfo::exists(m_folder->filePath(u"y.GBK"_s)));
        dialog.btnRestaurar->click(); // cancelled: nothing happens
        QCOMPARE(m_messages, QStringList{ u"Backup Efetuado com Sucesso !"_s });
    }

    // Enter on the dialog as it opens leaves it: the destructive
    // recreation, first in the list, is never the default button.
    void enterLeavesWithoutRecreating()
    {
        QStringList asked;
        TServicosManutencao services = servicos();
        // Records each question and answers no, so even a wrong default button could not recreate
        // the database.
        services.Confirmar = [&asked](const QString &question) {
            asked << question;
            return false;
        };
        TFManutencaoBancoDados dialog(m_path, services, nullptr);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        QVERIFY(!dialog.btnRecriar->isDefault());
        // Checked besides isDefault() because an autoDefault button becomes the default as soon as
        // it gets the focus.
        QVERIFY(!dialog.btnRecriar->autoDefault());
        QVERIFY(dialog.btnSair->isDefault());
        QVERIFY(QApplication::focusWidget()); // a button of the list has the focus
        // Sent to the focused widget, as a real key press would be, so it takes the same way to
        // the default button.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QVERIFY(dialog.isHidden());
        QCOMPARE(asked, QStringList());
    }

    void compactionKeepsEveryRow()
    {
        TManutencaoBancoDadosRegras regras(m_path, servicos());
        QVERIFY(regras.Compactar());
        QCOMPARE(m_messages, QStringList{ u"Banco de Dados Compactado com Sucesso !"_s });
        QCOMPARE(m_kinds, QList{ QNMessageDlg::mtInformation });
        QCOMPARE(countOf(m_path, u"USUARIO"_s), 3);
        QCOMPARE(countOf(m_path, u"TBCIDADES"_s), 1);
        // The intermediate database must be gone, while the backup made on the way stays in the
        // folder.
        QVERIFY(!QFileInfo::exists(m_folder->filePath(u"copia.gdb"_s)));
        QVERIFY(QFileInfo::exists(m_folder->filePath(u"copia.gbk"_s)));
        QCOMPARE(m_disconnected, 1);
    }

    // Each row stops the compaction at a later step: while writing the backup, while restoring
    // from it, and when the compacted file is already in place.
    void failedCompactionLeavesTheFileAsItWas_data()
    {
        QTest::addColumn<QString>("failure");
        QTest::newRow("backup") << u"backup"_s;
        QTest::newRow("restore") << u"restore"_s;
        QTest::newRow("connection refused after the swap") << u"connect"_s;
    }

    void failedCompactionLeavesTheFileAsItWas()
    {
        QFETCH(QString, failure);
        const QByteArray before = hashOf(m_path);
        TManutencaoBancoDadosRegras regras(m_path, servicos());
        if (failure == u"backup"_s)
            regras.setBackup([](const QString &, const QString &) { throw Exception(u"disco cheio"_s); });
        if (failure == u"restore"_s)
            regras.setRestore([](const QString &, const QString &destino) {
                // Leaves half a file behind before it throws, so that there is something to
                // remove; the check for compactando.gdb below would otherwise prove nothing.
                QFile partial(destino);
                partial.open(QIODevice::WriteOnly);
                partial.write("meio arquivo");
                throw Exception(u"restore interrompido"_s);
            });
        // Backup and restore are the real ones here. Only the connection afterwards fails, so the
        // original file has to be put back.
        if (failure == u"connect"_s)
            m_connects = false;
        QVERIFY(!regras.Compactar());
        // Compared byte for byte: a file restored from the backup would hold the same rows but
        // need not have the same bytes.
        QCOMPARE(hashOf(m_path), before);
        QVERIFY(!QFileInfo::exists(m_folder->filePath(u"copia.gdb"_s)));
        QVERIFY(!QFileInfo::exists(m_folder->filePath(u"compactando.gdb"_s)));
        // The refused connection is left out, as it need not bring this particular message.
        if (failure != u"connect"_s)
            QVERIFY(m_messages.contains(u"Ocorreu um Erro compactando o Banco de Dados !"_s));
        QVERIFY(!m_kinds.contains(QNMessageDlg::mtInformation));
        QCOMPARE(countOf(m_path, u"USUARIO"_s), 3);
    }

    void compactionNotConfirmedDoesNothing()
    {
        m_answer = false;
        const QByteArray before = hashOf(m_path);
        TManutencaoBancoDadosRegras regras(m_path, servicos());
        QVERIFY(!regras.Compactar());
        QCOMPARE(hashOf(m_path), before);
        // The answer comes before any work, so not even the backup file may exist.
        QVERIFY(!QFileInfo::exists(m_folder->filePath(u"copia.gbk"_s)));
    }

private:
    // The callbacks capture this and read the members when called, so a test may change m_answer
    // or m_connects after building the services.
    TServicosManutencao servicos()
    {
        TServicosManutencao services;
        services.Mensagem = [this](const QString &text, QNMessageDlg::TMsgDlgType kind) {
            m_messages << text;
            m_kinds << kind;
        };
        services.Confirmar = [this](const QString &) { return m_answer; };
        // Dropping needs an attachment of its own. A failure becomes false, since the caller
        // expects an answer and not an exception.
        services.ExcluirBancoDados = [this] {
            try {
                FbAttachment attachment;
                attachment.attach(paramsOf(m_path));
                attachment.drop();
                return true;
            } catch (const Exception &) {
                return false;
            }
        };
        // Attaching is the whole check: it shows that the file opens as a database, and the
        // attachment ends on return, leaving the file free.
        services.ConectarBancoDados = [this] {
            if (!m_connects)
                return false;
            FbAttachment attachment;
            attachment.attach(paramsOf(m_path));
            return true;
        };
        // No connection is kept open here, so there is nothing to close; the count shows how often
        // the operation asked.
        services.DesconectarBancoDados = [this] {
            ++m_disconnected;
            return true;
        };
        return services;
    }

    std::unique_ptr<QTemporaryDir> m_folder;
    QString m_path;
    QStringList m_messages;
    QList<QNMessageDlg::TMsgDlgType> m_kinds; // of m_messages
    bool m_answer = true;
    // False makes ConectarBancoDados refuse without touching the file.
    bool m_connects = true;
    int m_disconnected = 0;
};

// The dialog tests use real widgets and focus, so a full QApplication is needed.
QTEST_MAIN(tst_ManutencaoBancoDados)
#include "tst_manutencaobancodados.moc"
