/*
 * Runs TQNAttachmentsData against an in-memory table: attaching, removing, saving, viewing and
 * scanning attachments, then the password dialog. init() gives each case a fresh folder and table
 * and points both the list and the content side of the component at one data source; cases that
 * need two data sets swap the content source. Message boxes are caught by a handler that logs
 * their text in m_messages and answers from m_answer, so cases compare the exact dialogs. The
 * logged user comes from m_login through a callback, so a case changes user by assigning that
 * field.
 */
#include "AttachmentTestTable.h"
#include "qn/archive/QNAttachmentsData.h"
#include "qn/archive/QNAttachmentsPassword.h"
#include "qn/security/QNSecurityControlManager.h"

#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/data/MemTable.h"
#include "qn/messagebox/QNMessageDlg.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace QNMessageDlg;

namespace {

std::unique_ptr<MemTable> attachmentTable(bool withList = true, bool withContent = true)
{
    return attachmentTestTable(withList, withContent);
}

} // namespace

class tst_QNAttachmentsData : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // m_login is not reset here and keeps the value of the previous case, so a case that
        // depends on the user must assign it first.
        m_dir.reset(new QTemporaryDir);
        m_messages.clear();
        m_answer = mrYes;
        m_table = attachmentTable();
        m_source = std::make_unique<DataSource>(m_table.get());
        m_data = std::make_unique<TQNAttachmentsData>();
        m_data->setDataSourceAttachment(m_source.get());
        m_data->setDataSourceContent(m_source.get());
        m_data->setOnGetLoggedUsername([this](QObject *, QString &name) { name = m_login; });
        m_handler = std::make_unique<ScopedHandler>([this](const MessageRequest &r) {
            m_messages << r.text;
            // A request that offers Yes gets m_answer; one without it is a plain notice and gets
            // OK.
            return r.buttons & mbYes ? m_answer : int(mrOk);
        });
    }

    void cleanup()
    {
        // Released in the reverse order of init(): the component was given a raw pointer to the
        // source, and the source one to the table, so each user goes before what it uses.
        m_handler.reset();
        m_data.reset();
        m_source.reset();
        m_table.reset();
    }

    void attachingOneSharedDataSetPostsOnce()
    {
        int posts = 0;
        // List and content fields sit in the same record here, so a second post would mean that
        // the record was written in two steps.
        connect(m_table.get(), &DataSet::afterPost, this, [&] { ++posts; });
        m_login = QStringLiteral("ana");
        QVERIFY(m_data->AttachFile(file(QStringLiteral("Foto.JPeG"), QByteArray(256, 'x')), QStringLiteral("s3")));
        QCOMPARE(posts, 1);
        QCOMPARE(m_table->fieldByName(u"TP_CONTEUDO").asString(), QStringLiteral("IMAGEM"));
        QCOMPARE(m_table->fieldByName(u"NOME_ARQUIVO").asString(), QStringLiteral("Foto.JPeG"));
        // 256 bytes are 0.25 KB, and the stored size is 0.2: the half is not rounded up to 0.3.
        QCOMPARE(m_table->fieldByName(u"TAMANHO_ARQUIVO").asFloat(), 0.2);
        QCOMPARE(m_table->fieldByName(u"SENHA").asString(), QStringLiteral("s3"));
        QCOMPARE(m_table->fieldByName(u"USUARIO_INCLUIU").asString(), QStringLiteral("ana"));
        QCOMPARE(m_table->fieldByName(u"CONTEUDO").asBytes(), QByteArray(256, 'x'));
        // The file gets whatever second the test runs at, so an even value each time needs the
        // two-second steps of DOS file times.
        QCOMPARE(m_table->fieldByName(u"DH_MODIFICACAO_ARQUIVO").asDateTime().time().second() % 2, 0);
        QVERIFY(m_messages.isEmpty());
    }

    void sizeLimitAndKinds()
    {
        // The two sizes are neighbours at the limit: 8192051 / 1024 is 8000.0498 and 8192052 /
        // 1024 is 8000.0508, which to one decimal are 8000.0 and 8000.1.
        const QString atLimit = sparseFile(QStringLiteral("limite.pdf"), 8192051);
        const QString above = sparseFile(QStringLiteral("acima.pdf"), 8192052);
        QVERIFY(m_data->AttachFile(atLimit, QString()));
        QVERIFY(!m_data->AttachFile(above, QString()));
        // The name has no extension, hence the two blanks in a row in the expected message.
        QVERIFY(!m_data->AttachFile(file(QStringLiteral("LEIAME"), "x"), QString()));
        QCOMPARE(m_table->recordCount(), 1);
        QCOMPARE(
            m_messages,
            QStringList({ QStringLiteral("Erro ao anexar o Arquivo \"") + above
                              + QStringLiteral("\".\nNão é possível anexar um arquivo maior do que 8 Mb no sistema."),
                          QStringLiteral("Não é possível anexar arquivos com a extensão  no sistema.") }));
    }

    void twoDataSetsPostTheListFirst_andAFailedLoadTakesItOut()
    {
        // This table has the content field but not the list fields, so the two halves of an
        // attachment go to different data sets.
        auto content = attachmentTable(false, true);
        DataSource contentSource(content.get());
        m_data->setDataSourceContent(&contentSource);
        QStringList order;
        connect(m_table.get(), &DataSet::afterPost, this, [&] { order << QStringLiteral("lista"); });
        connect(content.get(), &DataSet::afterPost, this, [&] { order << QStringLiteral("conteudo"); });
        QVERIFY(m_data->AttachFile(file(QStringLiteral("a.txt"), "abc"), QString()));
        QCOMPARE(order, QStringList({ QStringLiteral("lista"), QStringLiteral("conteudo") }));
        QCOMPARE(content->fieldByName(u"CONTEUDO").asBytes(), QByteArray("abc"));

        // With no content field the load fails. The count must stay at 1, the record of a.txt: a
        // list record for b.txt must not remain without its content.
        auto broken = attachmentTable(false, false);
        DataSource brokenSource(broken.get());
        m_data->setDataSourceContent(&brokenSource);
        QVERIFY(!m_data->AttachFile(file(QStringLiteral("b.txt"), "abc"), QString()));
        QCOMPARE(m_table->recordCount(), 1);
        QCOMPARE(m_messages, QStringList{ QStringLiteral("Field 'CONTEUDO' not found") });
    }

    void removalStopsAtAWrongPassword()
    {
        m_login = QStringLiteral("ana");
        QList<Bookmark> selection;
        // Three records of the same user: open, protected, open. The protected one in the middle
        // shows what happens on both sides of a refusal.
        for (const QString &password : { QString(), QStringLiteral("s3"), QString() }) {
            QVERIFY(m_data->AttachFile(file(QStringLiteral("a.txt"), "abc"), password));
            selection << m_table->bookmark();
        }
        m_login = QStringLiteral("rui");
        QStringList captions;
        m_data->setAskPassword([&](const QString &caption) -> std::optional<QString> {
            captions << caption;
            return QStringLiteral("errada");
        });
        int removedEvents = 0;
        m_data->setOnAfterRemoveAttachment([&](QObject *) { ++removedEvents; });
        // The first record goes, the wrong password stops the loop at the second, and the third is
        // not reached: 3 - 1 leaves 2. The open record asks nothing, so there is a single caption.
        QVERIFY(!m_data->Remove(selection));
        QCOMPARE(m_table->recordCount(), 2);
        QVERIFY(!m_table->bookmarkValid(selection[0]));
        QVERIFY(m_table->bookmarkValid(selection[1]));
        QCOMPARE(captions.size(), 1);
        QCOMPARE(m_messages,
                 QStringList({ QStringLiteral("Remover o(s) anexo(s) selecionado(s) ?"),
                               QStringLiteral("Senha inválida para o anexo.") }));
        // The event stays silent after a run that was cut short, even though one record was
        // already removed.
        QCOMPARE(removedEvents, 0);

        m_login = QStringLiteral("ana"); // the owner removes the rest without typing
        QVERIFY(m_data->Remove({ selection[1], selection[2] }));
        QCOMPARE(m_table->recordCount(), 0);
        // One event for the whole call, not one for each of the two records.
        QCOMPARE(removedEvents, 1);
    }

    void storedNameFromAnotherUserIsReduced()
    {
        QVERIFY(m_data->AttachFile(file(QStringLiteral("x.txt"), "echo"), QString()));
        // Writes the name straight into the table, past AttachFile, to get a stored name that
        // carries a path.
        m_table->edit();
        m_table->fieldByName(u"NOME_ARQUIVO").setAsString(QStringLiteral("../../x.sh"));
        m_table->post();
        // Two levels deep, so that "../../x.sh" followed literally would land in m_dir itself,
        // where the last check of this block looks.
        const QString folder = m_dir->filePath(QStringLiteral("a/b"));
        QDir().mkpath(folder);
        // With an empty selection the table's only record is saved. The 4 bytes expected below are
        // "echo".
        m_data->Save({}, folder);
        QCOMPARE(QFile(folder + QStringLiteral("/x.sh")).size(), 4);
        QVERIFY(!QFile::exists(m_dir->filePath(QStringLiteral("x.sh"))));

        QStringList opened;
        m_data->setOpenFile([&](const QString &path) { opened << path; });
        m_messages.clear();
        // The refusal is the last of two messages, and the open callback must not have run at all.
        m_data->View({});
        QVERIFY(opened.isEmpty());
        QCOMPARE(m_messages.size(), 2);
        QCOMPARE(m_messages.last(), QNAttachments::ViewRefusal(QStringLiteral("x.sh")));

        // Saving again asks before replacing; No keeps the file.
        m_answer = mrNo;
        m_messages.clear();
        m_data->Save({}, folder);
        QCOMPARE(m_messages,
                 QStringList{ QStringLiteral("Já existe o arquivo x.sh na pasta ") + folder
                              + QStringLiteral("/.\nDeseja substituí-lo?") });
    }

    void viewingWritesIntoThePrivateFolder()
    {
        QVERIFY(m_data->AttachFile(file(QStringLiteral("nota.txt"), "abc"), QString()));
        QStringList opened;
        m_data->setOpenFile([&](const QString &path) { opened << path; });
        m_data->View({});
        QCOMPARE(opened.size(), 1);
        QVERIFY(!opened.first().startsWith(m_dir->path()));
        QCOMPARE(QFileInfo(opened.first()).fileName(), QStringLiteral("nota.txt"));
        // 0x0077 covers Qt's group and other permission bits. The check is on the folder holding
        // the file, which must be closed to everyone but its owner.
        QCOMPARE(QFileInfo(QFileInfo(opened.first()).path()).permissions() & 0x0077, QFile::Permissions());
        QFile f(opened.first());
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("abc"));
    }

    void scannedPageRecordsTheUser()
    {
        m_login = QStringLiteral("ana");
        QImage page(20, 10, QImage::Format_Grayscale8);
        page.fill(128);
        m_data->AttachScannedPage(page, QString(), QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)));
        QCOMPARE(m_table->recordCount(), 1);
        // The name carries the given time as day, month, year, hour, minute, second: 5 March 2024,
        // 14:07:09 gives 05032024140709.
        QCOMPARE(m_table->fieldByName(u"NOME_ARQUIVO").asString(), QStringLiteral("DocDigitalizado05032024140709.png"));
        QCOMPARE(m_table->fieldByName(u"TP_CONTEUDO").asString(), QStringLiteral("IMAGEM"));
        QCOMPARE(m_table->fieldByName(u"USUARIO_INCLUIU").asString(), QStringLiteral("ana"));
        QImage back;
        QVERIFY(back.loadFromData(m_table->fieldByName(u"CONTEUDO").asBytes(), "PNG"));
        QCOMPARE(back.size(), QSize(20, 10));
    }

    void configurationNeedsAUserSource()
    {
        m_data->setOnGetLoggedUsername(nullptr);
        QVERIFY_THROWS_EXCEPTION(Exception, m_data->CheckConfiguration());
        // A manager alone satisfies the check, even though the user name it yields here is empty.
        TQNSecurityControlManager manager;
        m_data->setSecurityControlManager(&manager);
        m_data->CheckConfiguration();
        QCOMPARE(m_data->GetLoggedUsername(), QString());
    }

    void passwordDialog()
    {
        const auto answer = [](const char *button, const QString &typed) {
            // Ask() blocks in the dialog's own event loop. The timer is queued before that call
            // and fires inside the loop, when the dialog is already the active modal widget.
            QTimer::singleShot(0, [=] {
                auto *dialog = qobject_cast<TFAttachmentsPassword *>(QApplication::activeModalWidget());
                QVERIFY(dialog);
                QCOMPARE(dialog->windowTitle(), QStringLiteral("Informe a senha para Contrato"));
                QCOMPARE(dialog->edSenha->echoMode(), QLineEdit::Password);
                QTest::keyClicks(dialog->edSenha, typed);
                dialog->findChild<QPushButton *>(QString::fromLatin1(button))->click();
            });
            return TFAttachmentsPassword::Ask(QStringLiteral("Informe a senha para Contrato"));
        };
        QCOMPARE(answer("bOk", QStringLiteral("s3")), QStringLiteral("s3"));
        // Cancel gives nullopt although text was typed, so callers can tell it from an entered
        // password.
        QCOMPARE(answer("bCancela", QStringLiteral("s3")), std::nullopt);
    }

private:
    QString file(const QString &name, const QByteArray &data)
    {
        const QString path = m_dir->filePath(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(data);
        return path;
    }
    // Sets the length without writing the data, which keeps files of about 8 MB cheap to create.
    QString sparseFile(const QString &name, qint64 size)
    {
        const QString path = m_dir->filePath(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.resize(size);
        return path;
    }

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<MemTable> m_table;
    std::unique_ptr<DataSource> m_source;
    std::unique_ptr<TQNAttachmentsData> m_data;
    std::unique_ptr<ScopedHandler> m_handler;
    QStringList m_messages;
    // The answer to Yes/No questions; init() sets it back to Yes for each case.
    int m_answer = mrYes;
    QString m_login;
};

QTEST_MAIN(tst_QNAttachmentsData)
#include "tst_qnattachmentsdata.moc"
