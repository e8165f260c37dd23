/*
 * Drives the phone and e-mail dialogs with rows of a test database. Each test selects the rows of
 * address 5, brings one into insert or edit, mostly writes the fields itself, and hands the data
 * set to the dialog, whose OK button either refuses with a message or accepts. Posting is left to
 * the test, as it is to the dialog's caller, so the change mask and the ID_SINCRONISMO marker are
 * final only after post(). Data sets and dialogs are locals declared in that order, so a dialog
 * goes before the row it refers to, and both go before m_db.
 */
#include "RegistroFixture.h"
#include "support/MessageAnswers.h"
#include "support/WindowManagerRun.h"

#include "client/backoffice/Email.h"
#include "client/backoffice/Telefone.h"

#include "qn/controls/edits/QNComboBox.h"
#include "qn/controls/edits/QNDBEdit.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

// The phone and e-mail dialogs on a row the caller put into insert or edit:
// their checks, and the change mask an edited row gets (a new one none).
class tst_Telefone : public QObject
{
    Q_OBJECT

    std::unique_ptr<ScreenTestContext> m_db;

    // The condition matches the row init() stores, so edit() can follow at once with no search for
    // a record. CAMPOS_ALTERADOS and ID_SINCRONISMO are selected because the tests read them back
    // from this same data set after the post.
    std::unique_ptr<QueryDataSet> telefones()
    {
        return linhasDe(*m_db, u"TEnderecoTelefone"_s,
                        u"SELECT ID_TELEFONE, NUMERO, TP_TELEFONE, ID_ENDERECO, CAMPOS_ALTERADOS, TP_STATUS, "
                        "ID_SINCRONISMO FROM TELEFONE WHERE ID_ENDERECO = 5 ORDER BY ID_TELEFONE"_s,
                        u"TELEFONE"_s, u"ID_TELEFONE"_s);
    }

    // The name is a parameter because the dialog behaves differently by data set name, though the
    // query stays the same: see noteOnlyForAnAddresssEmails().
    std::unique_ptr<QueryDataSet> emails(const QString &nome)
    {
        return linhasDe(*m_db, nome,
                        u"SELECT ID_ENDERECO_EMAIL, DS_EMAIL, TP_FINALIDADE, ID_ENDERECO, CAMPOS_ALTERADOS, "
                        "TP_STATUS, ID_SINCRONISMO FROM ENDERECO_EMAIL WHERE ID_ENDERECO = 5 "
                        "ORDER BY ID_ENDERECO_EMAIL"_s,
                        u"ENDERECO_EMAIL"_s, u"ID_ENDERECO_EMAIL"_s);
    }

    // A new row as the register appends it, or the stored row put into edit.
    static void preparar(QueryDataSet &linhas, bool novo, const QString &chave)
    {
        if (novo) {
            linhas.append();
            // A negative key cannot collide with the stored row, whose key is 9.
            linhas.fieldByName(chave).setAsLargeInt(-7);
            linhas.fieldByName(u"ID_ENDERECO").setAsLargeInt(5);
            linhas.fieldByName(u"TP_STATUS").setAsString(u"ATIVO"_s);
            // A new row starts with the marker at -1, the value the tests also expect after its
            // post; the stored row starts at 0, so there a -1 proves that the post changed it.
            linhas.fieldByName(u"ID_SINCRONISMO").setAsLargeInt(-1);
        } else {
            linhas.edit();
        }
    }

private slots:
    void init()
    {
        m_db = std::make_unique<ScreenTestContext>();
        // EXECUTE BLOCK sends both inserts as one statement. The 'NNN' masks and the 0 markers are
        // the starting point of each edited case: an S or a -1 found later can only come from the
        // test's own edit.
        m_db->run(u"EXECUTE BLOCK AS BEGIN "
                  "INSERT INTO TELEFONE (ID_TELEFONE, NUMERO, TP_TELEFONE, ID_ENDERECO, CAMPOS_ALTERADOS, TP_STATUS, "
                  "ID_SINCRONISMO) VALUES (9, '4733334444', 'COMERCIAL', 5, 'NNN', 'ATIVO', 0); "
                  "INSERT INTO ENDERECO_EMAIL (ID_ENDERECO_EMAIL, DS_EMAIL, TP_FINALIDADE, ID_ENDERECO, "
                  "CAMPOS_ALTERADOS, TP_STATUS, ID_SINCRONISMO) VALUES (9, 'compras@loja.com.br', 'COMPRA', 5, "
                  "'NNN', 'ATIVO', 0); END"_s);
    }
    // Runs after the test function has returned, so its data sets and dialogs are gone before the
    // context they were built on.
    void cleanup() { m_db.reset(); }

    // An empty recusa means that OK must accept. mascara and marcador are what the row holds at
    // the end, whether it was posted or refused.
    void telefone_data()
    {
        QTest::addColumn<bool>("novo");
        QTest::addColumn<QString>("numero");
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("recusa");
        QTest::addColumn<QString>("mascara");
        QTest::addColumn<int>("marcador");
        // Nine digits laid into the eleven places of the pattern: 47, 3333 and 444 are filled, and
        // the two places left over show as underscores.
        const QString curto = u"O telefone (47)3333-444__deve possuir mais do que 10 digitos!"_s;
        const QString semTipo = u"Tipo do telefone deve ser preenchido."_s;
        QTest::newRow("new, 10 digits: no mask")
            << true << u"4733334444"_s << u"CELULAR"_s << QString() << QString() << -1;
        QTest::newRow("new, 11 digits") << true << u"47999994444"_s << u"CELULAR"_s << QString() << QString() << -1;
        QTest::newRow("9 digits, shown in the pattern")
            << true << u"473333444"_s << u"CELULAR"_s << curto << QString() << -1;
        // Both faults are present but one message is expected, which fixes the order of the
        // checks: number first, then type, stopping at the first refusal.
        QTest::newRow("digits counted before the type")
            << true << u"473333444"_s << QString() << curto << QString() << -1;
        QTest::newRow("no type") << true << u"4733334444"_s << QString() << semTipo << QString() << -1;
        // The first letter of the mask stands for NUMERO and the second for TP_TELEFONE. Here
        // COMERCIAL becomes FAX with the number unchanged, so NNN turns into NSN and the marker
        // goes from 0 to -1.
        QTest::newRow("edited type: NSN, pending")
            << false << u"4733334444"_s << u"FAX"_s << QString() << u"NSN"_s << -1;
        QTest::newRow("edited number: SNN")
            << false << u"4733335555"_s << u"COMERCIAL"_s << QString() << u"SNN"_s << -1;
        // Both fields are written, but with the values they already had. The mask goes by a
        // difference in value, not by the assignment, so it stays NNN and the marker stays 0.
        QTest::newRow("edited, nothing changed: kept")
            << false << u"4733334444"_s << u"COMERCIAL"_s << QString() << u"NNN"_s << 0;
        // A refused row is not posted, so the mask and marker are still the stored ones although
        // the type differs in the edit buffer.
        QTest::newRow("edited, type emptied") << false << u"4733334444"_s << QString() << semTipo << u"NNN"_s << 0;
    }

    void telefone()
    {
        QFETCH(bool, novo);
        QFETCH(QString, numero);
        QFETCH(QString, tipo);
        QFETCH(QString, recusa);
        QFETCH(QString, mascara);
        QFETCH(int, marcador);
        auto linhas = telefones();
        preparar(*linhas, novo, u"ID_TELEFONE"_s);
        // The values go into the row before the dialog exists, so the checks are tested apart from
        // what the edits let a user type.
        linhas->fieldByName(u"NUMERO").setAsString(numero);
        linhas->fieldByName(u"TP_TELEFONE").setAsString(tipo);
        // Has to exist before the click, as it collects the texts of the messages that the click
        // raises.
        MessageAnswers respostas;
        TFTelefone dialogo(m_db->context, *linhas);
        dialogo.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialogo));
        pressionar(dialogo, "bOk");
        QCOMPARE(respostas.texts(), recusa.isEmpty() ? QStringList() : QStringList{ recusa });
        QCOMPARE(dialogo.result(), recusa.isEmpty() ? int(QDialog::Accepted) : int(QDialog::Rejected));
        // The result alone cannot tell a refusal from a cancel, because a QDialog that has not
        // finished also reports Rejected (0). Being still visible shows that the refusal kept it
        // open.
        QCOMPARE(dialogo.isVisible(), !recusa.isEmpty());
        QVERIFY(linhas->isEditing()); // the caller posts, which writes the mask
        if (recusa.isEmpty())
            linhas->post();
        QCOMPARE(linhas->fieldByName(u"CAMPOS_ALTERADOS").asString(), mascara);
        QCOMPARE(linhas->fieldByName(u"ID_SINCRONISMO").asInteger(), marcador);
    }

    // A click right of the empty mask, then digits; digits, then a click
    // right of them: the number typed is the number kept.
    void cliqueAlemDaMascara()
    {
        auto linhas = telefones();
        linhas->fieldByName(u"NUMERO").setEditMask(u"(99)9999-99999;0;_"_s); // as the register gives it
        preparar(*linhas, true, u"ID_TELEFONE"_s);
        TFTelefone dialogo(m_db->context, *linhas);
        dialogo.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialogo));
        // Mouse and key events need the edit to take the focus, which it has only in an active
        // window.
        dialogo.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&dialogo));
        auto *numero = dialogo.findChild<QLineEdit *>(u"dbNR_TELEFONE"_s);
        QVERIFY(numero);
        // Four pixels inside the right edge at mid height: still within the edit, but beyond the
        // text.
        const QPoint direita(numero->width() - 4, numero->height() / 2);
        QTest::mouseClick(numero, Qt::LeftButton, {}, direita);
        QTest::keyClicks(numero, u"47333"_s);
        // After 47333 the cursor has to land behind the fifth digit, not at the end of the mask,
        // where the next five would find no free place.
        QTest::mouseClick(numero, Qt::LeftButton, {}, direita);
        QTest::keyClicks(numero, u"34444"_s);
        QTest::mouseClick(numero, Qt::LeftButton, {}, direita);
        // Ten digits in eleven places, so the last place still shows its underscore.
        QCOMPARE(numero->text(), u"(47)3333-4444_"_s);
    }

    void cancelaChangesNothing()
    {
        auto linhas = telefones();
        linhas->edit();
        linhas->fieldByName(u"TP_TELEFONE").setAsString(u"FAX"_s);
        TFTelefone dialogo(m_db->context, *linhas);
        dialogo.show();
        // QDialog turns Escape into reject(). FAX is by then in the edit buffer only; with no
        // post, the mask and marker keep their stored values.
        QTest::keyClick(&dialogo, Qt::Key_Escape);
        QCOMPARE(dialogo.result(), int(QDialog::Rejected));
        QCOMPARE(linhas->fieldByName(u"CAMPOS_ALTERADOS").asString(), u"NNN"_s);
        QCOMPARE(linhas->fieldByName(u"ID_SINCRONISMO").asInteger(), 0);
    }

    void email_data()
    {
        QTest::addColumn<bool>("novo");
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("finalidade");
        QTest::addColumn<QString>("recusa");
        QTest::addColumn<QString>("mascara");
        const QString invalido = u"O E-mail informado é inválido."_s;
        QTest::newRow("new: no mask") << true << u"a@bc.com"_s << u"NFE"_s << QString() << QString();
        QTest::newRow("empty") << true << QString() << u"NFE"_s << u"É obrigatório preencher o E-mail."_s << QString();
        QTest::newRow("nothing before @") << true << u"@bc.com"_s << u"NFE"_s << invalido << QString();
        QTest::newRow("no @") << true << u"abc.com"_s << u"NFE"_s << invalido << QString();
        QTest::newRow("one character before the dot") << true << u"a@b.com"_s << u"NFE"_s << invalido << QString();
        QTest::newRow("two characters and a dot") << true << u"a@bc."_s << u"NFE"_s << QString() << QString();
        QTest::newRow("no purpose") << true << u"a@bc.com"_s << QString() << u"É obrigatório preencher a Finalidade."_s
                                    << QString();
        // DS_EMAIL holds the first letter of the mask and TP_FINALIDADE the second, as number and
        // type do for a phone.
        QTest::newRow("edited purpose: NSN") << false << u"compras@loja.com.br"_s << u"NFE"_s << QString() << u"NSN"_s;
        QTest::newRow("edited address: SNN") << false << u"nfe@loja.com.br"_s << u"COMPRA"_s << QString() << u"SNN"_s;
    }

    void email()
    {
        QFETCH(bool, novo);
        QFETCH(QString, email);
        QFETCH(QString, finalidade);
        QFETCH(QString, recusa);
        QFETCH(QString, mascara);
        auto linhas = emails(u"TEnderecoEmail"_s);
        preparar(*linhas, novo, u"ID_ENDERECO_EMAIL"_s);
        linhas->fieldByName(u"DS_EMAIL").setAsString(email);
        linhas->fieldByName(u"TP_FINALIDADE").setAsString(finalidade);
        MessageAnswers respostas;
        TFEmail dialogo(m_db->context, *linhas);
        dialogo.show();
        pressionar(dialogo, "bOk");
        QCOMPARE(respostas.texts(), recusa.isEmpty() ? QStringList() : QStringList{ recusa });
        QCOMPARE(dialogo.result(), recusa.isEmpty() ? int(QDialog::Accepted) : int(QDialog::Rejected));
        if (recusa.isEmpty())
            linhas->post(); // as the caller does; the post writes the mask
        QCOMPARE(linhas->fieldByName(u"CAMPOS_ALTERADOS").asString(), mascara);
        // The condition groups as (S in the mask, or new row) ? -1 : 0. An edited purpose gives
        // NSN and so -1; a new row has an empty mask but was given -1 by preparar().
        QCOMPARE(linhas->fieldByName(u"ID_SINCRONISMO").asInteger(), mascara.contains(u'S') || novo ? -1 : 0);
    }

    void emailPurposeStoresItsValue()
    {
        auto linhas = emails(u"TEnderecoEmail"_s);
        preparar(*linhas, true, u"ID_ENDERECO_EMAIL"_s);
        TFEmail dialogo(m_db->context, *linhas);
        dialogo.show();
        QTest::keyClicks(dialogo.dbEMAIL, u"Ab c,"_s);
        // keyClicks() works from single-byte characters, so the accented letter is sent as a key
        // event that carries its own text.
        QKeyEvent acento(QEvent::KeyPress, Qt::Key_Eacute, Qt::NoModifier, u"é"_s);
        QApplication::sendEvent(dialogo.dbEMAIL, &acento);
        QTest::keyClicks(dialogo.dbEMAIL, u"@Loja.com"_s);
        QCOMPARE(dialogo.dbEMAIL->text(), u"abc@loja.com"_s); // lower case; space, comma, accent dropped
        // The item is chosen by its label. A missing label would give index -1 and no selection,
        // and the comparison of the stored value below would fail.
        dialogo.dbTP_FINALIDADE_EMAIL->setCurrentIndex(
            dialogo.dbTP_FINALIDADE_EMAIL->findText(u"AGENDAMENTO DE ENTREGA"_s));
        MessageAnswers respostas;
        pressionar(dialogo, "bOk");
        QCOMPARE(respostas.texts(), QStringList());
        QCOMPARE(linhas->fieldByName(u"DS_EMAIL").asString(), u"abc@loja.com"_s);
        // The label has spaces and a DE that the stored value lacks, so this shows that the item's
        // value, not its text, reaches the field.
        QCOMPARE(linhas->fieldByName(u"TP_FINALIDADE").asString(), u"AGENDAMENTO_ENTREGA"_s);
    }

    void noteOnlyForAnAddresssEmails()
    {
        // The two runs differ only in the data set's name, so the name alone decides whether the
        // note is shown.
        for (const auto &[nome, nota] :
             { std::pair{ u"TEnderecoEmail"_s, true }, std::pair{ u"TContatoEmail"_s, false } }) {
            auto linhas = emails(nome);
            preparar(*linhas, true, u"ID_ENDERECO_EMAIL"_s);
            TFEmail dialogo(m_db->context, *linhas);
            dialogo.show();
            QCOMPARE(dialogo.lblobs->isVisible(), nota);
            // As tall as what it shows: the note whole, no blank room in its place.
            QVERIFY(QTest::qWaitForWindowExposed(&dialogo));
            // Rows of pixels below the buttons. QRect::bottom() is the last row inside the
            // rectangle, hence the - 1: with a height of 200 and buttons ending at row 189, 10
            // rows are left.
            const int folga = dialogo.height() - 1 - dialogo.botoes->geometry().bottom();
            QVERIFY2(folga <= dialogo.layout()->contentsMargins().bottom() + 2, qPrintable(QString::number(folga)));
            // The note wraps, so the height it needs depends on the width it was given.
            if (nota)
                QVERIFY(dialogo.lblobs->height() >= dialogo.lblobs->heightForWidth(dialogo.lblobs->width()));
        }
    }

    // Under a window manager, shown modally over the window that opens them:
    // no title-bar button asked for, and the size fixed, so openbox gives
    // them neither maximise nor resizing (it keeps minimise and close for
    // every framed window).
    void semBotoesNaBarraDeTitulo()
    {
        // Without a window manager there are no hints to read, so the test is handed to again()
        // and the checks below are left to the run where inside() holds.
        if (!WindowManagerRun::inside()) {
            WindowManagerRun::again(*this);
            return;
        }
        // Declared before the dialogs so that it is destroyed after them; as their parent it would
        // otherwise delete objects that live on the stack.
        const std::unique_ptr<QWidget> dono = WindowManagerRun::activeOwner();
        QVERIFY(dono);
        auto telefones = this->telefones();
        auto enderecoEmails = emails(u"TEnderecoEmail"_s);
        preparar(*telefones, true, u"ID_TELEFONE"_s);
        preparar(*enderecoEmails, true, u"ID_ENDERECO_EMAIL"_s);
        TFTelefone telefone(m_db->context, *telefones, dono.get());
        TFEmail email(m_db->context, *enderecoEmails, dono.get());
        for (QDialog *dialogo : std::initializer_list<QDialog *>{ &telefone, &email }) {
            WindowManagerRun::WindowHints dicas;
            QSize antes;
            // Queued before exec(), which blocks: the function runs inside the dialog's own event
            // loop, reads the hints while the window is managed, and ends that loop with reject().
            QTimer::singleShot(0, dialogo, [&] {
                // Only a warning, because a QVERIFY here would return before reject() and leave
                // exec() waiting.
                if (!QTest::qWaitForWindowActive(dialogo))
                    qWarning("not active");
                dicas = WindowManagerRun::managedHints(*dialogo);
                antes = dialogo->size();
                dialogo->reject();
            });
            const QSize pedido = dialogo->sizeHint();
            dialogo->exec();
            QCOMPARE(dicas.motifHints, u"0x1, 0x6, 0x0, 0x0, 0x0"_s); // functions: move and resize only
            // An empty list would also satisfy the next check, so hints that were never read must
            // fail here first.
            QVERIFY2(!dicas.allowedActions.isEmpty(), qPrintable(dialogo->objectName()));
            QCOMPARE(WindowManagerRun::resizing(dicas), QStringList());
            // Minimum and maximum both equal to the size shown is what makes the size fixed; the
            // height check below makes sure it was not fixed too small for the contents.
            QCOMPARE(dialogo->minimumSize(), antes);
            QCOMPARE(dialogo->maximumSize(), antes);
            QVERIFY(antes.height() >= pedido.height());
        }
    }
};

// Provides the QApplication that the widgets need. The moc file is included because the class with
// Q_OBJECT is defined in this source file.
QTEST_MAIN(tst_Telefone)
#include "tst_telefone.moc"
