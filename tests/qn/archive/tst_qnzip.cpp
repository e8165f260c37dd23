/*
 * Exercises TQNZip on real archives in a temporary folder: creating, adding, extracting, deleting,
 * comments, size caps and passwords. A typical case names the archive with setFilename(), which
 * opens or creates it, sets paths and file list, then calls Add(), Extract() or Delete() and
 * compares the returned count. Results are also checked from outside the class, with the unzip
 * program and with libzip, which builds or probes archives directly. Cases that expect prompts
 * collect them in m_prompts through setupPrompts(), which answers with the default button.
 */
#include "qn/archive/QNZip.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <zip.h>

using namespace Qt::StringLiterals;

namespace {

// A file that cannot be opened reads as empty, so a match with an empty array does not prove that
// the file exists; the count from Extract() covers that for vazio.bin.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString &path, const QByteArray &data)
{
    QFile f(path);
    // A failure here returns from this helper only; the calling case is marked as failed but runs
    // on.
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(data);
}

// Runs unzip with the arguments; answers its exit code and output.
std::pair<int, QString> unzip(const QStringList &args)
{
    // Needs unzip on the PATH. With -t it tests the archive, and exit code 0 means no errors.
    QProcess p;
    p.start(QStringLiteral("unzip"), args);
    p.waitForFinished(30000);
    return { p.exitCode(), QString::fromLocal8Bit(p.readAllStandardOutput()) };
}

} // namespace

// Qt Test runs the private slots as cases, with init() before each. sizeCaps_data() is not a case
// of its own: it fills the rows for which sizeCaps() runs once each.
class tst_QNZip : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_dir.reset(new QTemporaryDir);
        m_prompts.clear();
    }

    void newArchiveIsTheEmptyEndRecord()
    {
        TQNZip zip;
        int changed = 0;
        connect(&zip, &TQNZip::OnContentsChanged, this, [&] { ++changed; });
        const QString name = m_dir->filePath(QStringLiteral("novo.zip"));
        zip.setFilename(name);
        // Naming a file that does not exist creates it at once: the end record alone, 4 signature
        // bytes and 18 zeros, 22 bytes with no entries and no comment.
        QCOMPARE(readAll(name), QByteArray::fromHex("504b0506") + QByteArray(18, '\0'));
        QCOMPARE(zip.count(), 0);
        QCOMPARE(changed, 1);
        QCOMPARE(zip.Extract(), 0);
    }

    void addedFilesExtractIdentical()
    {
        const QString src = m_dir->filePath(QStringLiteral("src"));
        QDir().mkpath(src);
        QByteArray big;
        // Makes over 400 KB of varied digits. The largest product, 49999 * 7919 = 395942081, still
        // fits an int.
        for (int i = 0; i < 50000; ++i)
            big += QByteArray::number(i * 7919);
        const QList<std::pair<QString, QByteArray>> files = { { QStringLiteral("a.txt"), QByteArray("alfa\r\n") },
                                                              { QStringLiteral("Busca Clientes.xml"), big },
                                                              { QStringLiteral("vazio.bin"), QByteArray() } };
        for (const auto &[name, data] : files)
            writeFile(src + QLatin1Char('/') + name, data);

        // The file list holds names relative to the add path; working through them must not leave
        // the process in another current folder.
        const QString before = QDir::currentPath();
        TQNZip zip;
        setupPrompts(zip);
        zip.setShowProgressDialog(false);
        int begun = 0;
        QObject::connect(&zip, &TQNZip::OnZEDBeginFileEvent, [&](const QString &, qint64, int batch, qint64) {
            ++begun;
            // The batch argument is the number of files in the whole run, the same at each call.
            QCOMPARE(batch, 3);
        });
        const QString name = m_dir->filePath(QStringLiteral("busca.zip"));
        zip.setFilename(name);
        zip.setAddPath(src);
        QStringList specs;
        for (const auto &f : files)
            specs << f.first;
        zip.setFileSpecList(specs);
        QCOMPARE(zip.Add(), 3);
        QCOMPARE(begun, 3);
        QCOMPARE(zip.count(), 3);
        // Add() clears its path and list, so both must be set again before the next operation; the
        // Delete() below gets its own list.
        QVERIFY(zip.addPath().isEmpty());
        QVERIFY(zip.fileSpecList().isEmpty());
        QCOMPARE(zip.GetFileInfo(1).Filename, QStringLiteral("Busca Clientes.xml"));
        QCOMPARE(unzip({ QStringLiteral("-t"), name }).first, 0);

        const QString out = m_dir->filePath(QStringLiteral("out"));
        QDir().mkpath(out);
        TQNZip reader;
        reader.setShowProgressDialog(false);
        reader.setFilename(name);
        reader.setExtractPath(out);
        // No file list is set on the reader, and all three entries come out.
        QCOMPARE(reader.Extract(), 3);
        for (const auto &[file, data] : files)
            QCOMPARE(readAll(out + QLatin1Char('/') + file), data);
        QCOMPARE(QDir::currentPath(), before);

        // Deleting every entry leaves the empty archive, not a missing file.
        zip.setFileSpecList({ QStringLiteral("*") });
        QCOMPARE(zip.Delete(), 3);
        QCOMPARE(readAll(name), QByteArray::fromHex("504b0506") + QByteArray(18, '\0'));
        QCOMPARE(zip.count(), 0);
    }

    void commentsReadBackAndUnzipShowsThem()
    {
        const QString name = m_dir->filePath(QStringLiteral("c.zip"));
        {
            // The writer ends with this block, so the comments checked afterwards come from the
            // file and not from its memory.
            TQNZip zip;
            addOneFile(zip, name);
            zip.setZipComment(QStringLiteral("Comentário"));
            zip.SetFileComment(0, QStringLiteral("nota longa da entrada"));
        }
        TQNZip zip;
        zip.setFilename(name);
        QCOMPARE(zip.zipComment(), QStringLiteral("Comentário"));
        QCOMPARE(zip.GetFileComment(0), QStringLiteral("nota longa da entrada"));
        QCOMPARE(zip.sfxSize(), 0);
        QCOMPARE(unzip({ QStringLiteral("-t"), name }).first, 0);
        const auto [code, text] = unzip({ QStringLiteral("-z"), name });
        QCOMPARE(code, 0);
        // Only the part before the accented letter is compared, as the bytes of the accent depend
        // on the character set in use.
        QVERIFY2(text.contains(QStringLiteral("Coment")), qPrintable(text));

        // Shortening the entry comment keeps the archive sound.
        zip.SetFileComment(0, QStringLiteral("n"));
        // The comment shrinks from 21 characters to 1, so what follows it in the file moves
        // forward. A second reader and unzip must both still find everything in place.
        TQNZip again;
        again.setFilename(name);
        QCOMPARE(again.GetFileComment(0), QStringLiteral("n"));
        QCOMPARE(unzip({ QStringLiteral("-t"), name }).first, 0);
        // The archive has one entry, index 0, so index 1 is the first one out of range.
        QVERIFY_THROWS_EXCEPTION(ZipException, again.GetFileInfo(1));
    }

    void selfExtractorPrefixIsMeasured()
    {
        const QString name = m_dir->filePath(QStringLiteral("p.zip"));
        TQNZip zip;
        addOneFile(zip, name);
        const QString sfx = m_dir->filePath(QStringLiteral("sfx.exe"));
        // With 1000 bytes in front, the offsets stored in the archive are all short by 1000. The
        // reader must work out that shift to find the entry, and reports it as sfxSize().
        writeFile(sfx, QByteArray(1000, 'M') + readAll(name));
        TQNZip reader;
        reader.setFilename(sfx);
        QCOMPARE(reader.count(), 1);
        QCOMPARE(reader.sfxSize(), 1000);
    }

    void notAZipFile()
    {
        const QString name = m_dir->filePath(QStringLiteral("lixo.zip"));
        // A valid end record, but too far from the end to count. The comment after it can have at
        // most 65535 bytes, and here 70 * 1024 = 71680 follow.
        writeFile(name, QByteArray::fromHex("504b0506") + QByteArray(18, '\0') + QByteArray(70 * 1024, 'j'));
        TQNZip zip;
        try {
            zip.setFilename(name);
            QFAIL("no exception");
        } catch (const ZipException &e) {
            QCOMPARE(e.message(), QLatin1Char('"') + name + QStringLiteral("\"\nis not a valid Zip file."));
        }
    }

    void entryLeavingTheFolderIsRefused()
    {
        const QString name = m_dir->filePath(QStringLiteral("evil.zip"));
        int error = 0;
        // Built with libzip directly, to get entry names that point outside the extraction folder:
        // one relative, one absolute.
        zip_t *za = zip_open(QFile::encodeName(name).constData(), ZIP_CREATE, &error);
        QVERIFY(za);
        // zip_source_buffer() does not copy, and the data is read only in zip_close(), so the
        // buffers must live until then.
        static const char evil[] = "owned";
        static const char good[] = "fine";
        zip_file_add(za, "../evil", zip_source_buffer(za, evil, 5, 0), 0);
        zip_file_add(za, "/tmp/abs_evil", zip_source_buffer(za, evil, 5, 0), 0);
        zip_file_add(za, "ok.txt", zip_source_buffer(za, good, 4, 0), 0);
        QCOMPARE(zip_close(za), 0);

        // Two levels deep, so that "../evil" followed literally would land in a/evil, inside the
        // temporary folder, where it can be looked for.
        const QString out = m_dir->filePath(QStringLiteral("a/b"));
        QDir().mkpath(out);
        TQNZip zip;
        zip.setShowProgressDialog(false);
        zip.setFilename(name);
        zip.setExtractPath(out);
        zip.setExtractOptions(eoWithPaths);
        // Both bad entries come first in the archive; each counts as an error and the good one
        // after them is still extracted.
        QCOMPARE(zip.Extract(), 1);
        QCOMPARE(zip.extractErrorCnt(), 2);
        QVERIFY(QFile::exists(out + QStringLiteral("/ok.txt")));
        QVERIFY(!QFile::exists(m_dir->filePath(QStringLiteral("a/evil"))));
        // The entry is refused outright, not written under its bare name inside the folder.
        QVERIFY(!QFile::exists(out + QStringLiteral("/evil")));
    }

    void sizeCaps_data()
    {
        QTest::addColumn<qint64>("maxEntry");
        QTest::addColumn<qint64>("maxTotal");
        QTest::addColumn<QStringList>("extracted");
        QTest::addColumn<QString>("refusal");
        const qint64 mb = 1 << 20;
        const QStringList all{ u"a.txt"_s, u"z.txt"_s, u"zeros.bin"_s }; // in name order
        // 8 MB is under the 16 MB cap for an entry, and the three entries together stay under 32
        // MB.
        QTest::newRow("within both") << 16 * mb << 32 * mb << all << QString();
        // 8 MB against a cap of 1 MB for an entry: only that entry is skipped, and z.txt, which
        // follows it in the archive, still comes out.
        QTest::newRow("the large entry past its cap")
            << 1 * mb << 32 * mb << QStringList{ u"a.txt"_s, u"z.txt"_s }
            << u"\"zeros.bin\" passa do tamanho permitido para um arquivo (1 MB) e não foi extraído."_s;
        // The entry passes its own cap, 8 under 16 MB, but takes the batch over 4 MB. That ends
        // the run, so z.txt is missing too.
        QTest::newRow("the batch past its total: stops there")
            << 16 * mb << 4 * mb << QStringList{ u"a.txt"_s }
            << u"Os arquivos passam do tamanho total permitido (4 MB): \"zeros.bin\" e os seguintes não foram "
               u"extraídos."_s;
    }

    // A small archive holding an 8 MB entry of zeros: streamed to its file
    // within the caps, refused with a message past them, nothing half written.
    void sizeCaps()
    {
        QFETCH(qint64, maxEntry);
        QFETCH(qint64, maxTotal);
        QFETCH(QStringList, extracted);
        QFETCH(QString, refusal);
        const QString name = m_dir->filePath(u"bomba.zip"_s);
        const QByteArray zeros(8 << 20, '\0');
        int error = 0;
        zip_t *za = zip_open(QFile::encodeName(name).constData(), ZIP_CREATE, &error);
        QVERIFY(za);
        zip_file_add(za, "a.txt", zip_source_buffer(za, "primeiro", 8, 0), 0);
        zip_file_add(za, "zeros.bin", zip_source_buffer(za, zeros.constData(), zip_uint64_t(zeros.size()), 0), 0);
        // 7 bytes for six letters, as the accented one takes two in UTF-8.
        zip_file_add(za, "z.txt", zip_source_buffer(za, "último", 7, 0), 0);
        QCOMPARE(zip_close(za), 0);
        // Zeros compress so well that the size of the archive says nothing about the 8 MB inside.
        QVERIFY(QFileInfo(name).size() < 64 * 1024);

        const QString out = m_dir->filePath(u"saida"_s);
        QDir().mkpath(out);
        TQNZip zip;
        setupPrompts(zip);
        zip.setShowProgressDialog(false);
        zip.setMaxEntrySize(maxEntry);
        zip.setMaxTotalSize(maxTotal);
        zip.setFilename(name);
        zip.setExtractPath(out);
        QCOMPARE(zip.Extract(), int(extracted.size()));
        // Hidden files are listed too, so that a leftover partial or temporary file would show up.
        QCOMPARE(QDir(out).entryList(QDir::Files | QDir::Hidden, QDir::Name), extracted);
        QCOMPARE(m_prompts, refusal.isEmpty() ? QStringList() : QStringList{ refusal });
        // One error even when the batch stops early: the entries not reached are not counted.
        QCOMPARE(zip.extractErrorCnt(), refusal.isEmpty() ? 0 : 1);
        if (extracted.contains(u"zeros.bin"_s))
            QCOMPARE(readAll(out + u"/zeros.bin"_s), zeros);
        QCOMPARE(readAll(out + u"/a.txt"_s), QByteArray("primeiro"));
    }

    void refusalsAndLimits()
    {
        TQNZip zip;
        setupPrompts(zip);
        zip.setFileSpecList({ QStringLiteral("x") });
        // No archive is open yet. This and the next two refusals return 0 and prompt, without an
        // exception; the texts are compared together further down, in this order.
        QCOMPARE(zip.Add(), 0);
        zip.setFilename(m_dir->filePath(QStringLiteral("r.zip")));
        zip.setFileSpecList({});
        QCOMPARE(zip.Add(), 0);
        writeFile(m_dir->filePath(QStringLiteral("x.txt")), "x");
        zip.setAddPath(m_dir->path());
        zip.setFileSpecList({ QStringLiteral("x.txt") });
        zip.setShowProgressDialog(false);
        QCOMPARE(zip.Add(), 1);
        // A missing extraction folder is refused, not created.
        zip.setExtractPath(m_dir->filePath(QStringLiteral("nao existe")));
        QCOMPARE(zip.Extract(), 0);
        QCOMPARE(
            m_prompts,
            QStringList({ QStringLiteral("A Zip file must be openned or created before\nAdding, Deleting or Extracting "
                                         "files."),
                          QStringLiteral("No files have been selected."),
                          QStringLiteral("Unable to extract files to:\n\"") + zip.extractPath()
                              + QStringLiteral("\"\nThis folder does not exist.") }));

        zip.setPassword(QString(80, QLatin1Char('p')));
        // 80 characters is the longest password taken. The refused one of 81 must leave the
        // earlier one in place.
        QVERIFY_THROWS_EXCEPTION(ZipException, zip.setPassword(QString(81, QLatin1Char('q'))));
        QCOMPARE(zip.password(), QString(80, QLatin1Char('p')));
        try {
            zip.SpanArchiveTo(m_dir->filePath(QStringLiteral("disk.zip")), 200000, 0);
            QFAIL("no exception");
        } catch (const ZipException &e) {
            QCOMPARE(e.message(), QStringLiteral("Multiple disk Zip files can only be created on floppy disks."));
        }
    }

    void passwordProtectedEntries()
    {
        const QString name = m_dir->filePath(QStringLiteral("s.zip"));
        writeFile(m_dir->filePath(QStringLiteral("x.txt")), "segredo");
        TQNZip zip;
        zip.setShowProgressDialog(false);
        zip.setFilename(name);
        zip.setPassword(QStringLiteral("abc"));
        zip.setAddPath(m_dir->path());
        zip.setFileSpecList({ QStringLiteral("x.txt") });
        QCOMPARE(zip.Add(), 1);
        QVERIFY(zip.GetFileInfo(0).PasswordUsed);

        QStringList asked;
        // The first answer is wrong and the second right: two questions, and the entry still
        // counts as extracted.
        QCOMPARE(extractAnswering(name, { QStringLiteral("errada"), QStringLiteral("abc") }, asked), 1);
        QCOMPARE(asked.size(), 2);
        QCOMPARE(readAll(m_dir->filePath(QStringLiteral("o/x.txt"))), QByteArray("segredo"));
    }

    // The encryption header checks one byte only: a wrong password that passes it opens the
    // entry and fails while reading, and must be asked again like any wrong password.
    void wrongPasswordPassingTheHeaderCheckIsAskedAgain()
    {
        const QString name = m_dir->filePath(QStringLiteral("c.zip"));
        writeFile(m_dir->filePath(QStringLiteral("x.txt")), QByteArray("segredo guardado ").repeated(50));
        TQNZip zip;
        zip.setShowProgressDialog(false);
        zip.setFilename(name);
        zip.setPassword(QStringLiteral("abc"));
        zip.setAddPath(m_dir->path());
        zip.setFileSpecList({ QStringLiteral("x.txt") });
        QCOMPARE(zip.Add(), 1);

        QByteArray colliding;
        {
            int error = 0;
            zip_t *za = zip_open(QFile::encodeName(name).constData(), ZIP_RDONLY, &error);
            QVERIFY(za);
            // Looks for a wrong password that passes the check. With one byte tested, about 1 in
            // 256 does, so the loop normally ends long before its limit.
            for (int i = 0; i < 100000 && colliding.isEmpty(); ++i) {
                const QByteArray candidate = "errada" + QByteArray::number(i);
                zip_file_t *zf = zip_fopen_index_encrypted(za, 0, 0, candidate.constData());
                if (!zf) {
                    // This candidate failed the header check, the usual result. The error is
                    // cleared before the archive is used again.
                    zip_error_clear(za);
                    continue;
                }
                char buffer[4096];
                zip_int64_t n = 0;
                // Reads to the end, because the damage may show only there, in bad compressed data
                // or the final checksum.
                while ((n = zip_fread(zf, buffer, sizeof buffer)) > 0) {
                }
                zip_fclose(zf);
                // Kept only if reading failed, which proves that the password opened the entry but
                // is not the right one.
                if (n < 0)
                    colliding = candidate;
            }
            // Closes without writing, so the archive is unchanged for the extraction below.
            zip_discard(za);
        }
        QVERIFY2(!colliding.isEmpty(), "no wrong password passed the header check");

        QStringList asked;
        QCOMPARE(extractAnswering(name, { QString::fromLatin1(colliding), QStringLiteral("abc") }, asked), 1);
        // Both questions carry the same text, so the late failure looks to the user like any wrong
        // password, and no other prompt may appear.
        QCOMPARE(asked, QStringList(2, QStringLiteral("Password is invalid, please retry ...")));
        QCOMPARE(m_prompts, QStringList());
        QCOMPARE(readAll(m_dir->filePath(QStringLiteral("o/x.txt"))), QByteArray("segredo guardado ").repeated(50));
    }

private:
    // Opens the archive and adds x.txt ("xyz") to it.
    void addOneFile(TQNZip &zip, const QString &archive)
    {
        // Needs m_dir from init(), and replaces any x.txt already there.
        writeFile(m_dir->filePath(QStringLiteral("x.txt")), "xyz");
        zip.setShowProgressDialog(false);
        zip.setFilename(archive);
        zip.setAddPath(m_dir->path());
        zip.setFileSpecList({ QStringLiteral("x.txt") });
        QCOMPARE(zip.Add(), 1);
    }

    // Extracts the archive into o/, answering the password questions in turn; collects them.
    int extractAnswering(const QString &archive, const QStringList &answers, QStringList &asked)
    {
        const QString out = m_dir->filePath(QStringLiteral("o"));
        QDir().mkpath(out);
        TQNZip reader;
        setupPrompts(reader);
        reader.setShowProgressDialog(false);
        reader.setFilename(archive);
        reader.setExtractPath(out);
        reader.setOnPasswordQuery([&](const QString &q) -> std::optional<QString> {
            asked << q;
            // The question is logged first, so on the first one asked.size() is 1 and answer 0 is
            // used. Once the answers run out, it returns an empty string.
            return asked.size() <= answers.size() ? answers.at(asked.size() - 1) : QString();
        });
        return reader.Extract();
    }

    void setupPrompts(TQNZip &zip)
    {
        // Answering at once with the prompt's own default keeps a case from waiting on a dialog.
        zip.setOnPrompt([this](const ZipPrompt &p) {
            m_prompts << p.text;
            return int(p.defaultButton);
        });
    }

    std::unique_ptr<QTemporaryDir> m_dir;
    QStringList m_prompts;
};

QTEST_MAIN(tst_QNZip)
#include "tst_qnzip.moc"
