/*
 * Drives the editor window with key presses and button clicks and checks its fields, its message
 * boxes and the rows it commits. Each test constructs the editor for a user and then calls one of
 * the Preparar methods, which decides whether the window writes, answers or only reads. File,
 * folder and user choices come from callbacks given to setDialogos, so no system dialog blocks the
 * run. Where a received message is needed, it is first sent by another user, either through the
 * data class or a second editor.
 */
#include "MensagemFixture.h"
#include "qn/appframe/FormTestSupport.h"

#include "client/messages/MensagemLan.h"
#include "client/messages/UsuariosMenConsulta.h"
#include "platform/data/QueryDataSet.h"
#include "qn/archive/QNAttachments.h"
#include "qn/controls/edits/MaskEdit.h"
#include "qn/controls/grids/QNcxGridDBTableView.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace Qt::StringLiterals;
using namespace QNMessageDlg;

// The message editor window, typed into as a user would.
class tst_MensagemLan : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_db = std::make_unique<ScreenTestContext>();
        inserirUsuarios(*m_db);
    }

    void cleanup() { m_db.reset(); }

    // Follows one message from an empty form to the committed row, meeting a warning at each thing
    // still missing. The subject and text start empty on purpose, so that the checks made on
    // sending can be reached.
    void writesAndSendsANewMessage()
    {
        TFMensagemLan editor(m_db->context, usuario(1));
        editor.PrepararNova(QString(), QString());
        editor.show();
        QCOMPARE(editor.windowTitle(), u"Ana - Nova Mensagem"_s);
        QCOMPARE(editor.lbNomeRemetente->text(), u"Ana"_s);
        QCOMPARE(editor.cbPrioridade->currentText(), u"Média"_s);
        QVERIFY(!editor.btnResponder->isEnabled());
        // The texts pile up for the whole test, which is why the later checks look at the last
        // one.
        MessageAnswers answers;
        editor.edLogin->setFocus();
        QTest::keyClicks(editor.edLogin, u"xyz"_s);
        QTest::keyClick(editor.edLogin, Qt::Key_Return);
        QCOMPARE(answers.texts(), QStringList{ u"Login XYZ não cadastrado."_s });
        // A refused login stays in the field for correction, so it has to be cleared here; an
        // accepted one is cleared by the editor.
        editor.edLogin->clear();
        QTest::keyClicks(editor.edLogin, u"bia"_s);
        QTest::keyClick(editor.edLogin, Qt::Key_Return);
        QVERIFY(editor.edLogin->text().isEmpty());
        QCOMPARE(editor.dados().TDestino().recordCount(), 1);

        // With Bia added, the check for a recipient passes and the next one, for the subject,
        // stops the sending. The window stays open with what was typed.
        editor.btnEnviar->click();
        QCOMPARE(answers.texts().constLast(), u"Informe o assunto para a mensagem."_s);
        QVERIFY(editor.isVisible());
        QTest::keyClicks(editor.edAssunto, u"Visita"_s);
        // The list position is also the stored value: index 2 is committed as '2', where a new
        // message starts at Média, stored as '1'.
        editor.cbPrioridade->setCurrentIndex(2);
        editor.mmTexto->setFocus();
        editor.mmTexto->setPlainText(u"Amanhã às 10h."_s);
        editor.btnEnviar->click();
        QCOMPARE(answers.texts().constLast(), u"Mensagem enviada com sucesso."_s);
        // A successful send closes the window by itself, with no question about cancelling.
        QVERIFY(!editor.isVisible());
        QCOMPARE(m_db->committedValue(u"SELECT ASSUNTO || '|' || PRIORIDADE_MENSAGEM FROM MENSAGEM"_s).toString(),
                 u"Visita|2"_s);
        QCOMPARE(m_db->committedValue(u"SELECT COUNT(*) FROM MENSAGEM_DESTINO"_s).toInt(), 1);
    }

    // Each row gives what is typed, the key that ends it, the warnings expected and the recipients
    // expected. Just one of the last two is filled: an unknown login warns and adds nobody, a
    // known one is added silently.
    void eachLoginTypedIsTriedOnce_data()
    {
        QTest::addColumn<QString>("digitado");
        QTest::addColumn<int>("tecla");
        QTest::addColumn<QStringList>("avisos");
        QTest::addColumn<QStringList>("destinatarios");
        const QStringList aviso{ u"Login XYZ não cadastrado."_s };
        QTest::newRow("unknown, Enter") << u"xyz"_s << int(Qt::Key_Return) << aviso << QStringList();
        QTest::newRow("unknown, keypad Enter") << u"xyz"_s << int(Qt::Key_Enter) << aviso << QStringList();
        QTest::newRow("unknown, Tab") << u"xyz"_s << int(Qt::Key_Tab) << aviso << QStringList();
        QTest::newRow("typed small, Enter")
            << u"bia"_s << int(Qt::Key_Return) << QStringList() << QStringList{ u"BIA"_s };
        QTest::newRow("typed small, Tab") << u"caio"_s << int(Qt::Key_Tab) << QStringList() << QStringList{ u"CAIO"_s };
    }

    // Enter or leaving "Para" adds the login once, however the message box
    // takes the focus; what is typed is matched as logins are stored, in
    // capitals.
    void eachLoginTypedIsTriedOnce()
    {
        QFETCH(QString, digitado);
        QFETCH(int, tecla);
        QFETCH(QStringList, avisos);
        QFETCH(QStringList, destinatarios);
        TFMensagemLan editor(m_db->context, usuario(1));
        editor.PrepararNova(u"Assunto"_s, u"Texto"_s);
        editor.show();
        QVERIFY(QTest::qWaitForWindowActive(&editor));
        // The box a user sees: a window of its own that takes the focus.
        QStringList mostrados;
        // Replaces the message box with a real window that takes the focus from the login field
        // while the key is still being handled. An editor that tried the login again on losing the
        // focus would leave a second warning in mostrados.
        QNMessageDlg::ScopedHandler caixa([&](const MessageRequest &pedido) {
            mostrados << pedido.text;
            QDialog janela(&editor);
            janela.show();
            QApplication::setActiveWindow(&janela);
            // Focus changes arrive as events, so they must be delivered while the window is still
            // up, as they would be for a user.
            QApplication::processEvents();
            janela.close();
            QApplication::setActiveWindow(&editor);
            return int(mrOk);
        });
        editor.edLogin->setFocus();
        QTest::keyClicks(editor.edLogin, digitado);
        // The field turns letters into capitals as they are typed. The lookup itself is
        // case-sensitive, so "bia" would find nobody without this.
        QCOMPARE(editor.edLogin->text(), digitado.toUpper());
        QTest::keyClick(editor.edLogin, Qt::Key(tecla));
        // Lets events still in the queue run, so that a late second attempt is counted too.
        QApplication::processEvents();
        QCOMPARE(mostrados, avisos);
        QStringList emails;
        for (editor.dados().TDestino().first(); !editor.dados().TDestino().eof(); editor.dados().TDestino().next())
            emails << editor.dados().TDestino().fieldByName(u"EMAIL").asString();
        QCOMPARE(emails, destinatarios);
        // The field is emptied exactly when no warning was shown: "bia" leaves it empty, "xyz"
        // leaves XYZ in place.
        QCOMPARE(editor.edLogin->text().isEmpty(), avisos.isEmpty());
    }

    void closingWhileWritingAsksAndRollsBack()
    {
        TFMensagemLan editor(m_db->context, usuario(1));
        editor.PrepararNova(u"Assunto"_s, u"Texto"_s);
        editor.show();
        // The four entries choose files, choose a folder, choose users and open a file. This test
        // needs the third, which picks Bia and Caio by id without showing the picker.
        editor.setDialogos({ {}, {}, [](const TScreenContext &) { return QList<QVariant>{ 2, 3 }; }, {} });
        editor.btnAdicionarUsuario->click();
        QCOMPARE(editor.dados().TDestino().recordCount(), 2);
        {
            // The block ends this set of answers before the next one is created. Answering No must
            // leave the message being written as it was.
            MessageAnswers answers({ mrNo });
            editor.btnFechar->click();
            QCOMPARE(answers.texts(), QStringList{ u"Deseja cancelar o envio da mensagem ?"_s });
            // No is the default button, so a stray Enter at this question keeps the message.
            QCOMPARE(answers.shown.constFirst().defaultButton, mbNo);
            QVERIFY(editor.isVisible());
        }
        MessageAnswers answers({ mrYes });
        editor.btnFechar->click();
        QVERIFY(!editor.isVisible());
        // Two recipients had been added before the window closed, so zero rows here mean that
        // neither they nor the message were committed.
        QCOMPARE(m_db->committedValue(u"SELECT COUNT(*) FROM MENSAGEM"_s).toInt(), 0);
        QCOMPARE(m_db->committedValue(u"SELECT COUNT(*) FROM MENSAGEM_DESTINO"_s).toInt(), 0);
    }

    void attachmentsAreAddedSavedAndViewedByTheirBaseName()
    {
        QTemporaryDir pasta;
        const QString arquivo = pasta.filePath(u"nota.txt"_s);
        {
            // The block closes the file, so its content is on disk before the editor reads it.
            QFile file(arquivo);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("conteudo da nota");
        }
        TFMensagemLan editor(m_db->context, usuario(1));
        editor.PrepararNova(u"A"_s, u"T"_s);
        QString aberto;
        // A folder of its own for saving: the saved copy has the same name as the source, and in
        // one folder the test could not tell them apart.
        QTemporaryDir destino;
        editor.setDialogos({ [&] { return QStringList{ arquivo }; },
                             [&] { return destino.path(); },
                             {},
                             [&](const QString &path) { aberto = path; } });
        // Removing is possible just while there is something to remove: off here, on after the
        // file is added, and off again at the end.
        QVERIFY(!editor.btnRemoverAnexo->isEnabled());
        editor.btnAdicionarAnexo->click();
        QVERIFY(editor.btnRemoverAnexo->isEnabled());
        editor.btnSalvarTodosAnexos->click();
        // The attachment was picked by its full path but is saved as nota.txt, without the source
        // folder.
        QFile salvo(destino.filePath(u"nota.txt"_s));
        QVERIFY(salvo.open(QIODevice::ReadOnly));
        QCOMPARE(salvo.readAll(), QByteArray("conteudo da nota"));
        MessageAnswers answers({ mrYes, mrYes }); // view it? remove it?
        editor.btnVisualizarAnexo->click();
        // Where the file is put for viewing is the editor's choice, so just the name is compared.
        QCOMPARE(QFileInfo(aberto).fileName(), u"nota.txt"_s);
        editor.btnRemoverAnexo->click();
        QCOMPARE(editor.dados().TAnexo().recordCount(), 0);
        QVERIFY(!editor.btnRemoverAnexo->isEnabled());
    }

    void frameAttachmentsAreSentAndOnlyReadWhenReading()
    {
        QTemporaryDir pasta;
        QStringList arquivos;
        for (const QString &nome : { u"a.txt"_s, u"b.csv"_s }) {
            QFile file(pasta.filePath(nome));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(nome.toUtf8());
            // fileName gives the full path, as a file dialog would. The file closes at the end of
            // the pass, before the editor opens it.
            arquivos << file.fileName();
        }
        TFMensagemLan editor(m_db->context, usuario(1));
        editor.PrepararNova(u"Fotos"_s, u"Seguem."_s);
        // The recipient is added through the editor's data object, which the window shares, so the
        // send below accepts it as if it had been typed.
        editor.dados().AdicionarDestinatarioLogin(u"BIA"_s);
        editor.setDialogos({ [&] { return arquivos; }, {}, {}, {} });
        QVERIFY(editor.btnDigitalizar->isEnabled());
        editor.btnAdicionarAnexo->click();
        // Taken before sending and used twice later: to count the attachments committed and to
        // open the message as its recipient.
        const QVariant id = editor.dados().idMensagem();
        {
            MessageAnswers answers;
            editor.btnEnviar->click();
            QCOMPARE(answers.texts(), QStringList{ u"Mensagem enviada com sucesso."_s });
        }
        // The frame's rows are the message's, waiting to be sent; the size stays empty.
        QCOMPARE(m_db->committedValue(u"SELECT COUNT(DISTINCT ID_ANEXO) FROM ANEXO WHERE ID_SINCRONISMO = -1 "
                                      u"AND TAMANHO_ARQUIVO IS NULL AND ID_MENSAGEM = "_s
                                      + id.toString())
                     .toInt(),
                 2);
        // The content type follows from the file extension, .txt giving TEXTO and .csv PLANILHA.
        // The inner query sorts the names so that the joined text has a fixed order.
        QCOMPARE(m_db->committedValue(u"SELECT LIST(NOME_ARQUIVO || '=' || TP_CONTEUDO, ',') FROM "
                                      u"(SELECT NOME_ARQUIVO, TP_CONTEUDO FROM ANEXO ORDER BY NOME_ARQUIVO)"_s)
                     .toString(),
                 u"a.txt=TEXTO,b.csv=PLANILHA"_s);

        // A second editor, for Bia, opens the message as received. It works from the committed
        // rows and shares the database with the first one.
        TFMensagemLan leitor(m_db->context, usuario(2));
        leitor.PrepararVisualizacao(u"RECEBIDA"_s, id);
        QVERIFY(leitor.frmAnexos->readOnly());
        QVERIFY(!leitor.btnAdicionarAnexo->isEnabled());
        QVERIFY(!leitor.btnRemoverAnexo->isEnabled());
        QVERIFY(!leitor.btnDigitalizar->isEnabled());
        // Saving copies the attachments out without altering the message, so it stays available
        // where adding, removing and scanning are off.
        QVERIFY(leitor.btnSalvarTodosAnexos->isEnabled());
        QCOMPARE(leitor.dados().TAnexo().recordCount(), 2);
    }

    void readingIsReadOnlyAndAnswerOpensItsOwnEditor()
    {
        TMensagemLanDados envio(m_db->context, usuario(2));
        envio.NovaMensagem(u"Oi"_s, u"Tudo bem?"_s);
        envio.AdicionarDestinatarioLogin(u"ANA"_s);
        // The message must be sent before Ana can open it as received, and a second object under
        // Bia's name does that without a window.
        envio.Enviar();
        TFMensagemLan editor(m_db->context, usuario(1));
        editor.PrepararVisualizacao(u"RECEBIDA"_s, envio.idMensagem());
        QCOMPARE(editor.windowTitle(), u"Ana - Mensagem: Oi"_s);
        QVERIFY(editor.mmTexto->isReadOnly());
        QVERIFY(!editor.btnEnviar->isEnabled());
        QVERIFY(!editor.edLogin->isEnabled());
        QVERIFY(editor.btnResponder->isEnabled());
        // The read mark is committed by opening the message, while the editor still exists, so it
        // does not depend on how the window is closed.
        QCOMPARE(m_db->committedValue(u"SELECT BO_LIDA FROM MENSAGEM_DESTINO"_s).toString(), u"S"_s);
        MessageAnswers answers;
        editor.close(); // nothing to ask
        // An empty list shows that closing asks nothing when the message was opened for reading,
        // in contrast to closing while writing.
        QCOMPARE(answers.texts(), QStringList());
    }

    // The form's fields are bound to the message row: an answer shows what
    // it took from the message answered, and what is typed is sent.
    void answerShowsItsFieldsAndSendsWhatIsTyped()
    {
        TMensagemLanDados envio(m_db->context, usuario(2));
        envio.NovaMensagem(u"Oi"_s, u"Tudo bem?"_s);
        // A field can be changed only while the row is in edit mode. The priority '0' differs from
        // the '1' of a new message, so the answer can show Baixa only by copying it.
        envio.TMensagem().edit();
        envio.TMensagem().fieldByName(u"PRIORIDADE_MENSAGEM").setAsString(u"0"_s);
        envio.AdicionarDestinatarioLogin(u"ANA"_s);
        envio.Enviar();
        TFMensagemLan editor(m_db->context, usuario(1));
        // The result tells whether the editor is ready; an operation it does not know gives false.
        QVERIFY(editor.PrepararResposta(u"RESPONDER"_s, envio.idMensagem()));
        editor.show();
        QVERIFY(QTest::qWaitForWindowActive(&editor));
        // The sender shown is Ana, id 1, who is answering, and not Bia, who sent the original.
        QCOMPARE(editor.edRemetente->text(), u"1"_s);
        QVERIFY(editor.edRemetente->isReadOnly());
        QCOMPARE(editor.edAssunto->text(), u"RES: Oi"_s);
        QCOMPARE(editor.cbPrioridade->currentText(), u"Baixa"_s);
        // Four line breaks leave room for the answer above the original text. The control gives
        // them as \n, whatever line ending is stored.
        QCOMPARE(editor.mmTexto->toPlainText(), u"\n\n\n\nTudo bem?"_s);

        editor.mmTexto->setFocus();
        // The answer is typed above the original text, so the cursor must be at the start.
        editor.mmTexto->moveCursor(QTextCursor::Start);
        QTest::keyClicks(editor.mmTexto, u"Sim"_s);
        QTest::keyClick(editor.mmTexto, Qt::Key_Return); // a new line, the focus stays
        QTest::keyClicks(editor.mmTexto, u"Abs"_s);
        QVERIFY(editor.mmTexto->hasFocus());
        QVERIFY(editor.edRemetente->isReadOnly()); // while the message is edited too
        MessageAnswers answers;
        editor.btnEnviar->click();
        QCOMPARE(answers.texts(), QStringList{ u"Mensagem enviada com sucesso."_s });
        // Two messages are now in the table, the original and the answer, so the queries below
        // have to name the one they mean.
        const QString resposta = u" WHERE ID_MENSAGEM = "_s + editor.dados().idMensagem().toString();
        QCOMPARE(m_db->committedValue(u"SELECT PRIORIDADE_MENSAGEM FROM MENSAGEM"_s + resposta).toString(), u"0"_s);
        // The first \n is the Enter typed; the second is the first of the four breaks that were
        // already there. The text typed therefore reached the row without a separate step to save
        // it.
        QVERIFY(
            m_db->committedValue(u"SELECT TEXTO FROM MENSAGEM"_s + resposta).toByteArray().startsWith("Sim\nAbs\n"));
    }

    void missingUserIsWarnedAndCanDoNothing()
    {
        // Comes before the editor because the warning is raised while the editor is being
        // constructed. User 9 has a record in memory but no row in USUARIO.
        MessageAnswers answers;
        TFMensagemLan editor(m_db->context, usuario(9));
        QCOMPARE(answers.texts(),
                 QStringList{ u"O sistema não encontrou o registro do Usuário Logado no Cadastro de Pessoas.\n"
                              u"Não é possível Enviar e Receber mensagens."_s });
        // Preparing a new message is still allowed for such a user; the window simply keeps its
        // actions off.
        editor.PrepararNova(QString(), QString());
        QVERIFY(!editor.btnEnviar->isEnabled());
        QVERIFY(!editor.btnEncaminhar->isEnabled());
    }

    void unknownOperationShowsTheErrorAndNoEditor()
    {
        TFMensagemLan editor(m_db->context, usuario(1));
        MessageAnswers answers;
        // There is no message 1 either, yet the error is about the operation. It is shown in a box
        // and reported as false, and does not reach the caller as an exception.
        QVERIFY(!editor.PrepararResposta(u"OUTRA"_s, 1));
        QCOMPARE(answers.texts(), QStringList{ u"Tipo de Operação \"OUTRA\" invalida!"_s });
    }

    void pickerListsUsersWhoReceiveMessagesByName()
    {
        TFUsuariosMenConsulta picker(m_db->context);
        // Four users exist, but Davi has BO_ENVIA_MENSAGEM 'N' and is left out.
        QCOMPARE(picker.TUsuarios->recordCount(), 3);
        QCOMPARE(picker.TUsuarios->fieldByName(u"NOME").asString(), u"Ana"_s);
        // With nothing ticked, the current row counts as the choice, here Ana, the first by name.
        QCOMPARE(picker.UsuariosEscolhidos(), QList<QVariant>{ 1LL });
        picker.TUsuarios->last();
        picker.grdUsuarios->SelectCurrentRecord();
        picker.TUsuarios->first();
        picker.grdUsuarios->SelectCurrentRecord();
        // The choice comes back in the order of ticking, not of the list: Caio was ticked first,
        // so 3 comes before 1.
        QCOMPARE(picker.UsuariosEscolhidos(), (QList<QVariant>{ 3LL, 1LL }));
        picker.LimparSelecao();
        QCOMPARE(picker.grdUsuarios->GetSelectedCount(), 0);
    }

private:
    std::unique_ptr<ScreenTestContext> m_db;
};

QTEST_MAIN(tst_MensagemLan)
#include "tst_mensagemlan.moc"
