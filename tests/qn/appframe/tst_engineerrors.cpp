/*
 * Provokes database failures on a schema of its own and checks which kind the resulting FbError
 * has and what the user reads in the message box. A ClienteEditor joins one seeded CLIENTE row, a
 * data set, the form rules and a second attachment that commits changes from outside. The
 * table-driven test gets its error from provoke(), which builds an editor, raises one failure and
 * hands the error back, and then passes it to MensagemDlg. The two Save tests go through the form
 * rules instead and queue their answers first, because Save asks for confirmation before it
 * reports the error.
 */
#include "platform/data/DataSource.h"
#include "platform/data/FbError.h"
#include "platform/data/QueryDataSet.h"
#include "qn/appframe/FormTestSupport.h"
#include "qn/appframe/QNTemplateControl.h"
#include "qn/appframe/StandardFormRules.h"
#include "support/SchemaDatabase.h"

#include <QAction>
#include <QActionGroup>
#include <QTest>

#include <functional>
#include <memory>

using namespace QNMessageDlg;

namespace {

// Engine failures provoked on the real schema.
enum class Failure { DuplicateKey, MissingReference, UpdateConflict, RowDeletedMeanwhile, UnknownColumn };

// Run by the ClienteEditor constructor, this seeds the customer with key -1; run again by
// provoke(), it is the duplicate key. The other statements and the Save tests repeat the literal
// -1, so the key must change in all of them together.
const QString InsertCliente
    = QStringLiteral("INSERT INTO CLIENTE (ID_PESSOA, RAZAO_SOCIAL) VALUES (-1, 'Móveis Ávila')");

// A customer screen's rules over CLIENTE in the first attachment's default
// transaction, and a second attachment playing another user.
struct ClienteEditor
{
    ClienteEditor()
    {
        // The row has to exist before clientes.open(), since the edit tests work on the record the
        // data set stands on.
        db->run(InsertCliente);
        other.attach(db->params());
        clientes.setTransaction(&transaction());
        clientes.setSql(QStringLiteral(
            "SELECT ID_PESSOA, RAZAO_SOCIAL, ID_SINCRONISMO, CAMPOS_ALTERADOS FROM CLIENTE ORDER BY ID_PESSOA"));
        clientes.setUpdateTable(QStringLiteral("CLIENTE"));
        clientes.setKeyFields(QStringLiteral("ID_PESSOA"));
        control.setActionList(&group);
        control.setDataSource(&source);
        control.setTransaction(&transaction());
        clientes.open();
    }

    FbTransaction &transaction() { return db->attachment.defaultTransaction(); }
    // What another user runs, committed.
    void runElsewhere(const QString &sql)
    {
        other.defaultTransaction().executeImmediate(sql);
        // Without the commit the change would stay an open rival transaction: the editor would
        // meet a lock instead of a finished deletion.
        other.defaultTransaction().commit();
    }

    // Members are destroyed in reverse order, so the database, declared first, outlives the
    // attachment, data set and rules built on it.
    std::unique_ptr<FbTestDatabase> db = schemaDatabase();
    FbAttachment other;
    QueryDataSet clientes;
    // Takes the address of clientes, which must therefore be declared above it.
    DataSource source{ &clientes };
    QActionGroup group{ nullptr };
    QAction add{ QStringLiteral("add") };
    QAction edit{ QStringLiteral("edit") };
    QAction remove{ QStringLiteral("remove") };
    QAction save{ QStringLiteral("save") };
    QAction cancel{ QStringLiteral("cancel") };
    QAction close{ QStringLiteral("close") };
    QAction print{ QStringLiteral("print") };
    TQNTemplateControl control;
    // Declared last because its initializer refers to control and to the seven actions.
    TQNStandardFormRules rules{ control, { add, edit, remove, save, cancel, close, print } };
};

// The error a failure raises.
FbError provoke(Failure failure)
{
    // Local to the call, so the added constraint or the deleted row of one failure goes away with
    // this editor and does not reach the next.
    ClienteEditor editor;
    FbTransaction &transaction = editor.transaction();
    try {
        switch (failure) {
        case Failure::DuplicateKey:
            transaction.executeImmediate(InsertCliente);
            break;
        case Failure::MissingReference:
            // The constraint is created and committed before the insert, so that the insert has a
            // reference to violate.
            editor.runElsewhere(QStringLiteral("ALTER TABLE ENDERECO ADD CONSTRAINT FK_ENDERECO_CLIENTE "
                                               "FOREIGN KEY (ID_PESSOA) REFERENCES CLIENTE (ID_PESSOA)"));
            // The seeded customer is -1, so -99 refers to nobody.
            transaction.executeImmediate(
                QStringLiteral("INSERT INTO ENDERECO (ID_ENDERECO, ID_PESSOA) VALUES (-10, -99)"));
            break;
        case Failure::UpdateConflict: {
            FbTransactionOptions noWait;
            // Both transactions run in this one thread. If the second update waited for the lock,
            // the first could not end and the test would hang; without waiting, the conflict is
            // raised at once.
            noWait.wait = false;
            // Left uncommitted on purpose: it holds the row while the second transaction tries to
            // change it, and goes away when the exception unwinds this block.
            FbTransaction first(editor.other, noWait);
            first.executeImmediate(QStringLiteral("UPDATE CLIENTE SET FANTASIA = 'A' WHERE ID_PESSOA = -1"));
            FbTransaction second(editor.db->attachment, noWait);
            second.executeImmediate(QStringLiteral("UPDATE CLIENTE SET FANTASIA = 'B' WHERE ID_PESSOA = -1"));
            break;
        }
        case Failure::RowDeletedMeanwhile:
            // The order matters: the record enters edit while the row still exists, the other
            // attachment removes it, and post() is then left to save a row that is gone.
            editor.clientes.edit();
            editor.clientes.fieldByName(u"RAZAO_SOCIAL").setAsString(QStringLiteral("Móveis Ávila Ltda"));
            editor.runElsewhere(QStringLiteral("DELETE FROM CLIENTE WHERE ID_PESSOA = -1"));
            editor.clientes.post();
            break;
        case Failure::UnknownColumn:
            transaction.executeImmediate(QStringLiteral("UPDATE CLIENTE SET NADA = 1"));
            break;
        }
    } catch (const FbError &error) {
        // Returned by value, so the caller's copy does not depend on the editor, which is
        // destroyed here.
        return error;
    }
    // Reached when the chosen statement succeeds. There is no error to return then, so the whole
    // run stops instead of going on with a made-up one.
    qFatal("The failure raised nothing");
}

} // namespace

// Both enums travel through QVariant in addColumn and QFETCH. The declarations specialize a Qt
// template, so they stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Failure)
Q_DECLARE_METATYPE(FbError::Kind)

class tst_EngineErrors : public QObject
{
    Q_OBJECT

private slots:
    void kindsAndTheTextShown_data();
    void kindsAndTheTextShown();
    void duplicateKeyOnSaveKeepsTheFormInEdit();
    void updateOfARowDeletedMeanwhile();
};

// Each failure is told apart by the engine's codes and shown in the user's
// words (or the engine's own sentence), never with its codes or statement;
// the whole text stays behind "Detalhes".
void tst_EngineErrors::kindsAndTheTextShown_data()
{
    QTest::addColumn<Failure>("failure");
    QTest::addColumn<FbError::Kind>("kind");
    QTest::addColumn<QString>("shown"); // the start of the text shown

    QTest::newRow("primary key") << Failure::DuplicateKey << FbError::Kind::UniqueViolation << RegistroJaCadastrado();
    QTest::newRow("foreign key") << Failure::MissingReference << FbError::Kind::ForeignKeyViolation
                                 << QStringLiteral("O registro de \"ENDERECO\" está ligado a outro");
    // This row and the next expect the same sentence, so the kind alone tells a row locked by an
    // open transaction from one whose deletion is already committed.
    QTest::newRow("update conflict") << Failure::UpdateConflict << FbError::Kind::LockConflict << RegistroAlterado();
    QTest::newRow("row deleted meanwhile")
        << Failure::RowDeletedMeanwhile << FbError::Kind::RecordChanged << RegistroAlterado();
    QTest::newRow("other") << Failure::UnknownColumn << FbError::Kind::Other
                           << QStringLiteral("O banco de dados recusou a operação.");
}

void tst_EngineErrors::kindsAndTheTextShown()
{
    QFETCH(Failure, failure);
    QFETCH(FbError::Kind, kind);
    QFETCH(QString, shown);
    const FbError error = provoke(failure);
    QCOMPARE(error.kind(), kind);

    // Must be alive before the message is asked for: it supplies the mrOk and records the request,
    // so the test does not stop at a box.
    MessageAnswers answers({ mrOk });
    MensagemDlg(error, mtError, mbOK, 0, mbOK);
    // Checked before constFirst(), which needs a non-empty list.
    QCOMPARE(answers.shown.size(), 1);
    const MessageRequest &request = answers.shown.constFirst();
    QVERIFY2(request.text.startsWith(shown), qPrintable(request.text));
    // The comparison is case sensitive, so it looks for the upper-case words of the statements and
    // not for similar words in a Portuguese sentence.
    for (const char *hidden : { "ISC ERROR", "STATEMENT", "INSERT", "UPDATE" })
        QVERIFY2(!request.text.contains(QLatin1String(hidden)), qPrintable(request.text));
    QCOMPARE(request.detail, error.message());
}

// F2 and Save of a customer whose key exists: the user's words, the form
// still inserting the record, Save still possible.
void tst_EngineErrors::duplicateKeyOnSaveKeepsTheFormInEdit()
{
    ClienteEditor editor;
    editor.rules.Add();
    editor.clientes.fieldByName(u"ID_PESSOA").setAsInteger(-1);
    editor.clientes.fieldByName(u"RAZAO_SOCIAL").setAsString(QStringLiteral("Outro cliente"));
    // Answers are used in order: mrYes for the question whether to save, mrOk for the error that
    // follows.
    MessageAnswers answers({ mrYes, mrOk });
    editor.rules.Save();
    QCOMPARE(
        answers.texts(),
        QStringList({ QStringLiteral("Gravar os Dados ?"), QStringLiteral("Registro já cadastrado em \"CLIENTE\".") }));
    // The last request is the error box. Its detail holds the failed statement, which the text
    // compared above does not.
    QVERIFY(answers.shown.constLast().detail.contains(QLatin1String("INSERT INTO")));
    QCOMPARE(editor.clientes.state(), DataSetState::Insert);
    QVERIFY(editor.rules.Saving());
}

// Another user deleted the customer being edited: Save tells the user so.
void tst_EngineErrors::updateOfARowDeletedMeanwhile()
{
    ClienteEditor editor;
    editor.rules.Edit();
    editor.clientes.fieldByName(u"RAZAO_SOCIAL").setAsString(QStringLiteral("Móveis Ávila Ltda"));
    // Comes after Edit() and before Save(), so the user has already typed into a record that then
    // disappears.
    editor.runElsewhere(QStringLiteral("DELETE FROM CLIENTE WHERE ID_PESSOA = -1"));
    MessageAnswers answers({ mrYes, mrOk });
    editor.rules.Save();
    QCOMPARE(answers.texts(), QStringList({ QStringLiteral("Gravar os Dados ?"), RegistroAlterado() }));
    QVERIFY(!answers.shown.constLast().text.contains(QLatin1String("UPDATE")));
    // The failed save leaves the record in edit, with the user still in control of what was typed.
    QCOMPARE(editor.clientes.state(), DataSetState::Edit);
}

// The .moc include below is needed because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(tst_EngineErrors)
#include "tst_engineerrors.moc"
