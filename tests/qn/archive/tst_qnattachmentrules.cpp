/*
 * Checks the attachment rules with no window: content type by extension, size in KB and its limit,
 * refused files, target paths, the private view folder, the password gate, the configuration check
 * and the removal loop. The rules are free functions and small structs, and what would need a user
 * or a grid is passed in as a callback, so a test plays both with lambdas. The tests share no
 * state and can run in any order. Several compare whole messages, so a changed text fails here
 * even when the rule itself still holds.
 */
#include "qn/archive/QNAttachmentRules.h"

#include "platform/Exception.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace QNAttachments;

namespace {

// Turns the exception of CheckConfiguration into its message, so that a test can compare texts. An
// accepted configuration gives an empty string. Only the platform's Exception is caught; anything
// else fails the test.
QString refusalOf(const Configuration &c)
{
    try {
        CheckConfiguration(c);
    } catch (const Exception &e) {
        return e.message();
    }
    return QString();
}

} // namespace

class tst_QNAttachmentRules : public QObject
{
    Q_OBJECT

private slots:
    // Pairs of file name and expected kind. The case of the extension does not count, and an
    // unknown or absent one falls back to OUTROS.
    void kinds_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("kind");
        QTest::newRow("jpeg any case") << "foto.JPeG"
                                       << "IMAGEM";
        QTest::newRow("ods") << "conta.ods"
                             << "PLANILHA";
        QTest::newRow("htm") << "pagina.htm"
                             << "HTML";
        // Only the part after the last dot counts: docx, not b.docx.
        QTest::newRow("docx") << "a.b.docx"
                              << "DOCUMENTO";
        QTest::newRow("zip") << "x.zip"
                             << "ZIP";
        QTest::newRow("ad") << "x.Ad"
                            << "AD";
        QTest::newRow("shell") << "x.sh"
                               << "OUTROS";
        QTest::newRow("desktop") << "x.desktop"
                                 << "OUTROS";
        // The dot belongs to the folder. A search for the last dot in the whole path would find
        // one there, so the extension has to be looked for in the file name alone.
        QTest::newRow("dot in folder") << "pasta.pdf/leia"
                                       << "OUTROS";
        QTest::newRow("none") << "LEIAME"
                              << "OUTROS";
    }
    // Runs the two functions as a chain: the extension is cut from the path first and then looked
    // up, so a row fails if either step is wrong.
    void kinds()
    {
        QFETCH(QString, file);
        QFETCH(QString, kind);
        QCOMPARE(GetContentType(ExtensionOf(file)), kind);
    }

    // Sizes are bytes divided by 1024 and rounded to one decimal. The rows sit where the way of
    // rounding or the limit shows.
    void sizes_data()
    {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<double>("kb");
        QTest::newRow("empty") << qint64(0) << 0.0;
        // 256 / 1024 is exactly 0.25, halfway between 0.2 and 0.3; the even digit wins and gives
        // 0.2. In the next row 0.75 goes up to 0.8 by the same rule.
        QTest::newRow("256: half to even") << qint64(256) << 0.2;
        QTest::newRow("768: half to even") << qint64(768) << 0.8;
        QTest::newRow("1000") << qint64(1000) << 1.0;
        // 8192051 / 1024 is about 8000.0498 and rounds to 8000.0; one byte more gives about
        // 8000.0508 and rounds to 8000.1. These two byte counts are also the edge used in
        // refusals.
        QTest::newRow("limit") << qint64(8192051) << 8000.0;
        QTest::newRow("above") << qint64(8192052) << 8000.1;
    }
    void sizes()
    {
        QFETCH(qint64, bytes);
        QFETCH(double, kb);
        QCOMPARE(SizeInKB(bytes), kb);
    }

    // nullopt means the file may be attached; otherwise the result is the text for the user.
    void refusals()
    {
        // The limit is applied to the rounded KB, so a file 51 bytes over 8000 * 1024 = 8192000 is
        // still accepted.
        QCOMPARE(AttachRefusal(QStringLiteral("/tmp/a.pdf"), 8192051), std::nullopt);
        QCOMPARE(AttachRefusal(QStringLiteral("/tmp/a.pdf"), 8192052),
                 QStringLiteral("Erro ao anexar o Arquivo \"/tmp/a.pdf\".\nNão é possível anexar um arquivo maior do "
                                "que 8 Mb no sistema."));
        // Without an extension the file is refused too, and the message keeps two spaces where the
        // extension would stand.
        QCOMPARE(AttachRefusal(QStringLiteral("/tmp/LEIAME"), 10),
                 QStringLiteral("Não é possível anexar arquivos com a extensão  no sistema."));
        // The check ignores case, but the message repeats the extension as the user wrote it.
        QCOMPARE(AttachRefusal(QStringLiteral("/tmp/x.Exe"), 10),
                 QStringLiteral("Não é possível anexar arquivos com a extensão .Exe no sistema."));
    }

    // A stored name can carry folders. Only its last part may be used, or saving would write
    // outside the folder the user chose.
    void storedNamesStayInTheFolder()
    {
        QTemporaryDir dir;
        const QString target = SaveTargetPath(dir.path(), QStringLiteral("../../x.sh"));
        QCOMPARE(target, dir.path() + QStringLiteral("/x.sh"));
        // Backslashes separate folders as well, although they are ordinary characters in a Linux
        // file name. A slash already at the end of the folder is not doubled.
        QCOMPARE(SaveTargetPath(dir.path() + QLatin1Char('/'), QStringLiteral("..\\..\\a.pdf")),
                 dir.path() + QStringLiteral("/a.pdf"));
        // When nothing usable remains as a file name, as with a last part of .. or an empty name,
        // the function throws instead of returning the folder itself.
        QVERIFY_THROWS_EXCEPTION(Exception, SaveTargetPath(dir.path(), QStringLiteral("a/..")));
        QVERIFY_THROWS_EXCEPTION(Exception, SaveTargetPath(dir.path(), QString()));
        // Viewing hands the file to another program, so kinds that could be run are refused, with
        // or without folders before the name.
        QVERIFY(!ViewAllowed(QStringLiteral("../../x.sh")));
        QVERIFY(!ViewAllowed(QStringLiteral("abrir.desktop")));
        QVERIFY(ViewAllowed(QStringLiteral("../foto.jpg")));
    }

    // Follows a view folder through its whole life: created for the owner alone, written to, and
    // gone with the object.
    void viewFolderIsPrivate()
    {
        // Declared outside the block so that the path is still known after the ViewFolder is
        // destroyed.
        QString folder;
        {
            ViewFolder view;
            folder = view.Path();
            const auto perms = QFileInfo(folder).permissions();
            // The mask 0x7077 keeps the owner, group and other bits. It leaves out Qt's separate
            // user bits (0x0700), which tell what the current user may do and would upset the
            // comparison.
            QCOMPARE(perms & 0x7077, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner); // mode 0700
            const QString path = view.Write(QStringLiteral("../../nota.txt"), "conteúdo");
            QCOMPARE(path, folder + QStringLiteral("/nota.txt"));
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll(), QByteArray("conteúdo"));
            try {
                // Write has to apply the view rule itself and throw. The message names x.sh, the
                // cleaned name, not the path that was passed in.
                view.Write(QStringLiteral("../../x.sh"), "rm -rf ~");
                QFAIL("no exception");
            } catch (const Exception &e) {
                QCOMPARE(e.message(), ViewRefusal(QStringLiteral("x.sh")));
            }
            // The refusal must come before the file is created, not after.
            QVERIFY(!QFile::exists(folder + QStringLiteral("/x.sh")));
        }
        // The destructor removes the folder together with nota.txt, which is still in it.
        QVERIFY(!QFileInfo::exists(folder));
    }

    // Each row gives the stored password, the user who added the attachment, the current login and
    // what is typed, then whether the prompt appears and how the gate ends.
    void passwordGate_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("owner");
        QTest::addColumn<QString>("login");
        QTest::addColumn<QString>("typed"); // "<cancel>" cancels
        QTest::addColumn<bool>("asked");
        QTest::addColumn<int>("result");
        const int pass = int(GateResult::Pass), invalid = int(GateResult::Invalid),
                  cancelled = int(GateResult::Cancelled);
        QTest::newRow("unprotected") << ""
                                     << "ana"
                                     << "rui"
                                     << "" << false << pass;
        QTest::newRow("owner") << "s3"
                               << "ana"
                               << "ana"
                               << "" << false << pass;
        // Ana is not ana, so she is asked like anyone else, and passes here only because she types
        // the right password.
        QTest::newRow("owner is case-sensitive") << "s3"
                                                 << "ana"
                                                 << "Ana"
                                                 << "s3" << true << pass;
        // Two empty names are equal, but that must not count as ownership: a row with no recorded
        // user would otherwise open for a session without a login.
        QTest::newRow("empty login is no owner") << "s3"
                                                 << ""
                                                 << ""
                                                 << "x" << true << invalid;
        QTest::newRow("other right") << "s3"
                                     << "ana"
                                     << "rui"
                                     << "s3" << true << pass;
        QTest::newRow("other wrong") << "s3"
                                     << "ana"
                                     << "rui"
                                     << "s" << true << invalid;
        QTest::newRow("other cancels") << "s3"
                                       << "ana"
                                       << "rui"
                                       << "<cancel>" << true << cancelled;
    }
    // The prompt is a lambda that records its caption, so the test sees both the result and
    // whether the user was disturbed at all.
    void passwordGate()
    {
        QFETCH(QString, stored);
        QFETCH(QString, owner);
        QFETCH(QString, login);
        QFETCH(QString, typed);
        QFETCH(bool, asked);
        QFETCH(int, result);
        QStringList captions;
        const auto gate = PasswordGate(stored, owner, login, QStringLiteral("Contrato"), [&](const QString &caption) {
            captions << caption;
            // nullopt stands for a cancelled prompt, which is not the same as an empty password
            // typed.
            return typed == QStringLiteral("<cancel>") ? std::nullopt : std::optional<QString>(typed);
        });
        QCOMPARE(int(gate), result);
        // Exactly one prompt, naming the attachment, or none: the gate does not ask again after a
        // wrong password.
        QCOMPARE(captions, asked ? QStringList{ QStringLiteral("Informe a senha para Contrato") } : QStringList());
    }

    // The comparison covers the full length: a stored password that is a prefix of the typed one,
    // as abc is of abcd, does not match, nor does an empty one against a letter.
    void passwordsCompareWhole()
    {
        QVERIFY(PasswordsEqual(QStringLiteral("ção"), QStringLiteral("ção")));
        QVERIFY(!PasswordsEqual(QStringLiteral("abc"), QStringLiteral("abcd")));
        QVERIFY(!PasswordsEqual(QString(), QStringLiteral("a")));
        QVERIFY(PasswordsEqual(QString(), QString()));
    }

    // Only the first problem found is reported, so the order of the checks is part of what the
    // user sees. The test starts from a default Configuration, whose field names are already
    // filled in, and sets the missing sources one at a time.
    void configurationMessagesInOrder()
    {
        Configuration c;
        QCOMPARE(refusalOf(c),
                 QStringLiteral("Informe o SecurityControlManager ou o evento (OnGetLoggedUsernameEvent) "
                                "que retorna o usuário logado para que possa visualizar os anexos."));
        c.hasGetLoggedUsername = true;
        QCOMPARE(refusalOf(c), QStringLiteral("Informe o Datasource que contém os Anexos."));
        c.hasDataSourceAttachment = true;
        QCOMPARE(refusalOf(c), QStringLiteral("Informe o Datasource que contém o conteúdo do Anexo."));
        c.hasDataSourceContent = true;
        QCOMPARE(refusalOf(c), QString());
        // Emptying the fields one by one from the last: each gives its own message.
        const QList<std::pair<QString Configuration::*, QString>> fields = {
            { &Configuration::FieldPASSWORD, QStringLiteral("Informe o nome do campo que guarda a SENHA do Anexo.") },
            { &Configuration::FieldTAGS, QStringLiteral("Informe o nome do campo que guarda as TAGS do Anexo.") },
            { &Configuration::FieldSELECTED,
              QStringLiteral("Informe o nome do campo que controla a SELEÇÃO do Anexo.") },
            { &Configuration::FieldFILE_LAST_MODIFIED_DATE,
              QStringLiteral("Informe o nome do campo que contém a DATA/HORA que o anexo foi modificado.") },
            { &Configuration::FieldFILE_NAME,
              QStringLiteral("Informe o nome do campo que contém o NOME do ARQUIVO do Anexo.") },
            { &Configuration::FieldFILE_SIZE,
              QStringLiteral("Informe o nome do campo que contém o TAMANHO do Anexo.") },
            { &Configuration::FieldCONTENT, QStringLiteral("Informe o nome do campo que contém o CONTEÚDO do Anexo.") },
            { &Configuration::FieldCONTENT_TYPE,
              QStringLiteral("Informe o nome do campo que contém o TIPO DO CONTEÚDO do Anexo.") },
            { &Configuration::FieldNAME, QStringLiteral("Informe o nome do campo que contém o NOME do Anexo.") },
        };
        // Fields stay empty once cleared, so each round adds a problem and the newest must win.
        // That proves the checks run in the reverse of this list: name first, password last.
        for (const auto &[field, message] : fields) {
            c.*field = QString();
            QCOMPARE(refusalOf(c), message);
        }
        // With the user name and key fields empty too, the answer is still the attachment name.
        // The security manager alone also satisfies the first check, without the event.
        c.FieldUSERNAME.clear();
        c.KeyFieldNames.clear();
        c.hasSecurityControlManager = true;
        c.hasGetLoggedUsername = false;
        QCOMPARE(refusalOf(c), QStringLiteral("Informe o nome do campo que contém o NOME do Anexo."));
    }

    // Removal goes row by row through the password gate and stops at the first row that does not
    // pass; rows already deleted stay deleted.
    void removalStopsAtTheFirstWrongPassword()
    {
        QList<AttachmentRow> selection = {
            { QStringLiteral("1"), QStringLiteral("Primeiro"), QString(), QStringLiteral("ana") },
            { QStringLiteral("2"), QStringLiteral("Segundo"), QStringLiteral("s3"), QStringLiteral("ana") },
            { QStringLiteral("3"), QStringLiteral("Terceiro"), QString(), QStringLiteral("ana") },
        };
        QStringList removed;
        // Deleting a row drops it from the view's selection, as the grid does.
        const auto result = RemoveSelected(
            selection, QStringLiteral("rui"), [](const QString &) { return QStringLiteral("errada"); },
            [&](const QString &key) {
                // The list shrinks while RemoveSelected is still at work on the selection, so the
                // loop must not skip a row or run past the end because of it.
                removed << key;
                selection.removeIf([&](const AttachmentRow &r) { return r.key == key; });
            });
        // For rui, row 1 has no password and goes, row 2 gets the wrong password and stops the
        // run, and row 3 stays although it is unprotected.
        QCOMPARE(removed, QStringList{ QStringLiteral("1") });
        QCOMPARE(result.removed, 1);
        QVERIFY(!result.allRemoved);
        QCOMPARE(int(result.stoppedBy), int(GateResult::Invalid));

        removed.clear();
        // ana added the remaining rows, so she is not asked. The prompt would cancel if it were
        // called, and the run would then stop at row 2.
        const auto all = RemoveSelected(
            selection, QStringLiteral("ana"), [](const QString &) { return std::nullopt; },
            [&](const QString &key) {
                removed << key;
                selection.removeIf([&](const AttachmentRow &r) { return r.key == key; });
            });
        QCOMPARE(removed, QStringList({ QStringLiteral("2"), QStringLiteral("3") }));
        QVERIFY(all.allRemoved);
    }

    // Day, month, year, hour, minute and second, each padded with zeros: 05 03 2024 14 07 09.
    void scannedName()
    {
        QCOMPARE(ScannedFileName(QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9))),
                 QStringLiteral("DocDigitalizado05032024140709.png"));
    }
};

// Runs with a core application only, so these rules must stay free of widgets.
QTEST_GUILESS_MAIN(tst_QNAttachmentRules)
#include "tst_qnattachmentrules.moc"
