/*
 * Runs the complete message centre form on a new database for each test, triggers its actions and
 * buttons, and compares what it shows with what was committed. The tests share the four messages
 * written by init and get the form from open, while cleanup takes everything down in dependency
 * order. Message boxes are answered by a MessageAnswers object, which has to exist before the
 * action that raises the box. The removal tests count rows in the dependent tables too, so a
 * message that left its recipients or attachments behind would be noticed.
 */
#include "MensagemFixture.h"
#include "qn/appframe/FormTestSupport.h"

#include "client/messages/Mensagem.h"
#include "client/messages/MensagemDados.h"
#include "client/messages/MensagemLanDados.h"
#include "platform/core/Clock.h"
#include "platform/data/DataSetModel.h"
#include "platform/data/QueryDataSet.h"
#include "qn/appframe/QNAction.h"
#include "qn/appframe/QNTransactionControlManager.h"
#include "qn/controls/grids/QNcxGridDBTableView.h"
#include "qn/controls/visual/QNOutlookBar.h"

#include <QPointer>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace QNMessageDlg;

// The message centre as a user drives it, with the editor's reading done by
// its data class (the editor itself is modal).
class tst_Mensagem : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before each test function and each data row, so no test sees the changes
    // of another.
    void init()
    {
        // The messages below date from 5 to 12 March 2024. Fixing the clock at 20 March keeps them
        // equally recent whatever day the tests run, and it comes first so that all that is
        // created later sees that date.
        m_clock = std::make_unique<Clock::Fixed>(QDateTime(QDate(2024, 3, 20), QTime(9, 0)));
        m_main = std::make_unique<QWidget>();
        new TQNTransactionControlManager(m_main.get());
        m_errors = std::make_unique<ShownErrors>();
        m_db = std::make_unique<ScreenTestContext>();
        inserirUsuarios(*m_db);
        // 10: Bia to Ana, received from the company (synchronised), unread.
        m_db->run(u"INSERT INTO MENSAGEM (ID_MENSAGEM, ID_REMETENTE, DH_MENSAGEM, ASSUNTO, PRIORIDADE_MENSAGEM, "
                  u"ID_SINCRONISMO) VALUES (10, 2, '2024-03-05 10:00:00', 'Recebida', '2', 0)"_s);
        m_db->run(u"INSERT INTO MENSAGEM_DESTINO (ID_MENSAGEMDESTINO, ID_MENSAGEM, ID_DESTINATARIO, EMAIL, "
                  u"NOME_EMAIL, BO_LIDA, ID_SINCRONISMO) VALUES (101, 10, 1, 'ANA', 'Ana', 'N', 0)"_s);
        // 20 and 21: Ana to Bia and Caio, written here and not sent yet; 22 sent.
        for (int id : { 20, 21, 22 }) {
            // arg fills both places of %1 at once, then %2, then %3: id 21 gives the date
            // 2024-03-11, the subject 'Enviada 21' and -1. The value -1 marks a message waiting to
            // be sent; 0, given to 22, one already synchronised.
            m_db->run(u"INSERT INTO MENSAGEM (ID_MENSAGEM, ID_REMETENTE, DH_MENSAGEM, ASSUNTO, ID_SINCRONISMO) "
                      u"VALUES (%1, 1, '2024-03-1%2 10:00:00', 'Enviada %1', %3)"_s.arg(id)
                          .arg(id - 20)
                          .arg(id == 22 ? 0 : -1));
            // Recipient ids derive from the message id to stay unique: message 20 gets 201 for Bia
            // and 202 for Caio, clear of the 101 used above.
            m_db->run(u"INSERT INTO MENSAGEM_DESTINO (ID_MENSAGEMDESTINO, ID_MENSAGEM, ID_DESTINATARIO, EMAIL, "
                      u"NOME_EMAIL, BO_LIDA) VALUES (%1, %2, 2, 'BIA', 'Bia', 'N')"_s.arg(id * 10 + 1)
                          .arg(id));
            m_db->run(u"INSERT INTO MENSAGEM_DESTINO (ID_MENSAGEMDESTINO, ID_MENSAGEM, ID_DESTINATARIO, EMAIL, "
                      u"NOME_EMAIL, BO_LIDA) VALUES (%1, %2, 3, 'CAIO', 'Caio', 'N')"_s.arg(id * 10 + 2)
                          .arg(id));
            m_db->run(u"INSERT INTO ANEXO (ID_ANEXO, ID_MENSAGEM) VALUES (%1, %1)"_s.arg(id));
        }
    }

    void cleanup()
    {
        // The form goes first because it works on the database context. m_form is a QPointer, so
        // if the form has already destroyed itself this deletes null, which does nothing.
        delete m_form;
        m_errors.reset();
        m_main.reset();
        m_db.reset();
        m_clock.reset();
    }

    void inboxShowsTheUnreadMessageInBoldUntilRead()
    {
        TFMensagem &form = open();
        QCOMPARE(form.TIPO(), u"RECEBIDA"_s);
        QCOMPARE(form.dados().TMensagens().recordCount(), 1);
        const QModelIndex linha = form.grdEntrada->model()->index(0, 1);
        QVERIFY(TFMensagem::LinhaNaoLida(linha));
        QVERIFY(form.actResponder->isEnabled());
        QVariantList vistas;
        // The third entry is what actEdit calls to open a message. Here it records the box and id
        // it was given and then marks the message as read, with no window to block the test.
        form.setEditor({ {}, {}, [&](const QString &caixa, const QVariant &id) {
                            vistas << caixa << id;
                            TMensagemLanDados(m_db->context, usuario(1)).VisualizarMensagem(caixa, id);
                        } });
        form.actEdit->trigger();
        QCOMPARE(vistas, (QVariantList{ u"RECEBIDA"_s, 10LL }));
        // The index is fetched anew because reloading the list makes the earlier one stale.
        QVERIFY(!TFMensagem::LinhaNaoLida(form.grdEntrada->model()->index(0, 1))); // the list was read again
        QCOMPARE(m_errors->messages, QStringList());
    }

    void sentBoxListsEachMessageOnceWithItsRecipients()
    {
        TFMensagem &form = open();
        form.nbiCaixaSaida->click();
        QCOMPARE(form.TIPO(), u"ENVIADA"_s);
        // Three messages with two recipients each make six recipient rows; the list must still
        // show three, with the names joined in one field.
        QCOMPARE(form.dados().TMensagens().recordCount(), 3);
        QCOMPARE(form.dados().TMensagens().fieldByName(u"DESTINATARIO").asString(), u"Bia,Caio"_s);
        QVERIFY(!form.actResponder->isEnabled());
        QVERIFY(!form.actResponderTodos->isEnabled());
        QVERIFY(form.actEncaminhar->isEnabled());
        QVERIFY(!form.actSave->isEnabled());
    }

    // Nothing is ticked, so the removal works on the current row, message 10, whose ID_SINCRONISMO
    // is 0. The refusal is the single box shown, and all four messages stay.
    void removalRefusesSynchronisedMessages()
    {
        TFMensagem &form = open();
        MessageAnswers answers({ mrYes });
        form.actRemove->trigger();
        QCOMPARE(answers.texts(),
                 QStringList{ u"Esta mensagem foi sincronizada com a empresa, a mesma não poderá ser excluída."_s });
        QCOMPARE(count(u"MENSAGEM"_s), 4);
    }

    void removalOfTickedSentMessages_data()
    {
        QTest::addColumn<QList<int>>("marcadas");
        QTest::addColumn<QString>("restantes");
        QTest::newRow("two pending") << QList<int>{ 20, 21 } << u"10,22"_s;
        // Message 22 is already synchronised, so it holds back message 20 as well: the removal
        // takes all the ticked messages or none.
        QTest::newRow("one synchronised among them") << QList<int>{ 20, 22 } << u"10,20,21,22"_s;
    }

    void removalOfTickedSentMessages()
    {
        QFETCH(QList<int>, marcadas);
        QFETCH(QString, restantes);
        TFMensagem &form = open();
        form.nbiCaixaSaida->click();
        for (int id : marcadas) {
            QVERIFY(form.dados().TMensagens().locate(u"ID_MENSAGEM", id));
            form.grdSaida->SelectCurrentRecord();
        }
        // Message 21 is a useful trap: removing by current row would leave 10,20,22 in both cases,
        // which matches neither expected list.
        QVERIFY(form.dados().TMensagens().locate(u"ID_MENSAGEM", 21)); // the current row is not what counts
        MessageAnswers answers({ mrYes });
        form.actRemove->trigger();
        // The inner ORDER BY settles the order in which LIST joins the ids, so the text can be
        // compared as a whole.
        QCOMPARE(m_db->committedValue(u"SELECT LIST(ID_MENSAGEM, ',') FROM (SELECT ID_MENSAGEM FROM MENSAGEM "
                                      u"ORDER BY 1)"_s)
                     .toString(),
                 restantes);
        // The commas count the sent messages left, as message 10 is always first. For "10,22" that
        // is one: 1 recipient of message 10 plus 2 of message 22 makes 3, and one attachment,
        // since message 10 has none.
        QCOMPARE(count(u"MENSAGEM_DESTINO"_s), 1 + 2 * restantes.count(u','));
        QCOMPARE(count(u"ANEXO"_s), restantes.count(u','));
        QCOMPARE(form.grdSaida->GetSelectedCount(), 0);
    }

    void closingIsRefusedWhileUnreadMessagesRemain()
    {
        // A QPointer turns null when its object is destroyed, which is how the end of the test
        // sees that the form is gone.
        QPointer<TFMensagem> form = &open();
        MessageAnswers answers;
        QVERIFY(!form->close());
        QCOMPARE(answers.texts(),
                 QStringList{ u"Você possui 1 mensagem(ns) não lida(s) na sua caixa de entrada. "
                              u"É obrigatório ler para continuar!"_s });
        // The message is marked as read behind the form's back. The next close succeeds, so the
        // form must count the unread messages again at each attempt.
        TMensagemLanDados(m_db->context, usuario(1)).VisualizarMensagem(u"RECEBIDA"_s, 10);
        QVERIFY(form->close());
        // The form is not destroyed inside close but later by the event loop, so the check has to
        // poll.
        QTRY_VERIFY(form.isNull());
        m_form = nullptr;
    }

private:
    // Creates and shows the form as Ana. The reference stays valid until the form closes or
    // cleanup deletes it, so a test must not use it after an accepted close. A window that fails
    // to become active gives a warning and not a failure.
    TFMensagem &open()
    {
        m_form = new TFMensagem(m_db->context, usuario(1));
        m_form->show();
        if (!QTest::qWaitForWindowActive(m_form))
            qWarning("the form is not active");
        return *m_form;
    }

    // Counts committed rows, so a change the form has made but not yet committed does not show.
    int count(const QString &tabela) const { return m_db->committedValue(u"SELECT COUNT(*) FROM "_s + tabela).toInt(); }

    std::unique_ptr<Clock::Fixed> m_clock;
    std::unique_ptr<QWidget> m_main;
    std::unique_ptr<ShownErrors> m_errors;
    std::unique_ptr<ScreenTestContext> m_db;
    QPointer<TFMensagem> m_form;
};

QTEST_MAIN(tst_Mensagem)
#include "tst_mensagem.moc"
