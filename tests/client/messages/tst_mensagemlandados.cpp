/*
 * Exercises the editor's data class without a window, from creating a message to sending,
 * answering, reading or dropping it. A data object is made for one user, one method starts the
 * message, recipients and attachments are added, and Enviar commits it all. Other screens share
 * the same transaction, so several tests look at what is committed and at what must survive. The
 * private helper enviar produces the received messages that the answer and reading tests start
 * from.
 */
#include "MensagemFixture.h"

#include "client/messages/MensagemLanDados.h"
#include "platform/Exception.h"
#include "platform/data/FbTransaction.h"
#include "platform/data/QueryDataSet.h"

#include <QTest>

using namespace Qt::StringLiterals;

// The message editor's data: new messages, answers, reading and recipients,
// on the real schema.
class tst_MensagemLanDados : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_db = std::make_unique<ScreenTestContext>();
        inserirUsuarios(*m_db);
        // The context asks this callback for the time whenever it needs it, so a test moves the
        // clock by assigning m_agora. It is captured through this, and the context is destroyed in
        // cleanup, while the test object still exists.
        m_db->context.setClock([this] { return m_agora; });
        m_agora = QDateTime(QDate(2024, 3, 15), QTime(14, 30, 5));
    }

    void cleanup() { m_db.reset(); }

    void newMessageToOneUser()
    {
        TMensagemLanDados dados(m_db->context, usuario(1));
        QVERIFY(dados.UsuarioEncontrado());
        dados.NovaMensagem(u"Pedido"_s, u"Segue o pedido."_s);
        QCOMPARE(dados.Titulo(), u"Ana - Nova Mensagem"_s);
        // One line break is put before the text given, so it is part of what is stored.
        QCOMPARE(dados.Texto(), u"\r\nSegue o pedido."_s);
        QCOMPARE(dados.AdicionarDestinatarioLogin(u"BIA"_s), TMensagemLanDados::TResultadoLogin::Adicionado);
        QCOMPARE(dados.AdicionarDestinatarioLogin(u"BIA"_s), TMensagemLanDados::TResultadoLogin::JaDestinatario);
        // Davi has a row but does not receive messages, and gets the same answer as a login that
        // does not exist.
        QCOMPARE(dados.AdicionarDestinatarioLogin(u"DAVI"_s), TMensagemLanDados::TResultadoLogin::NaoCadastrado);
        // Logins are matched exactly, capitals included. Callers have to pass them in capitals, as
        // the editor's field does.
        QCOMPARE(dados.AdicionarDestinatarioLogin(u"bia"_s), TMensagemLanDados::TResultadoLogin::NaoCadastrado);
        QCOMPARE(count(u"MENSAGEM"_s), 0); // nothing committed before sending
        dados.Enviar();
        QVERIFY(dados.Enviada());
        QCOMPARE(count(u"MENSAGEM"_s), 1);
        // In SQL one null part makes the whole joined text null, so this comparison also shows
        // that all five columns are filled.
        QCOMPARE(value(u"SELECT TIPO_MENSAGEM || '|' || PRIORIDADE_MENSAGEM || '|' || ID_SINCRONISMO || '|' || "
                       u"ID_REMETENTE || '|' || ASSUNTO FROM MENSAGEM"_s),
                 u"EMAIL|1|-1|1|Pedido"_s);
        // A new message keeps just the day in DH_MENSAGEM, while DH_ENVIO below holds the full
        // time of sending, 14:30:05.
        QCOMPARE(m_db->committedValue(u"SELECT DH_MENSAGEM FROM MENSAGEM"_s).toDateTime(),
                 QDateTime(QDate(2024, 3, 15), QTime(0, 0)));
        QCOMPARE(m_db->committedValue(u"SELECT DH_ENVIO FROM MENSAGEM"_s).toDateTime(), m_agora);
        QCOMPARE(count(u"MENSAGEM_DESTINO"_s), 1);
        // With one message and one recipient the join without a condition gives one row. IIF turns
        // the link to the message and the missing reading date into letters, as a null would blank
        // the whole text: M for the right message, - for not read.
        QCOMPARE(value(u"SELECT D.BO_LIDA || '|' || D.ID_SINCRONISMO || '|' || D.EMAIL || '|' || D.NOME_EMAIL || '|' "
                       u"|| D.ID_DESTINATARIO || '|' || IIF(D.ID_MENSAGEM = M.ID_MENSAGEM, 'M', '?') || '|' || "
                       u"IIF(D.DH_LEITURA IS NULL, '-', 'L') FROM MENSAGEM_DESTINO D, MENSAGEM M"_s),
                 u"N|-1|BIA|Bia|2|M|-"_s);
    }

    // The checks run in the order recipient, subject, text, and the first that fails gives the
    // error. The row "nothing" lacks all three and reports the recipient; "no subject" also lacks
    // the text but reports the subject. A field with spaces alone counts as empty.
    void sendingIsRefusedInOrder_data()
    {
        QTest::addColumn<QString>("destinatario");
        QTest::addColumn<QString>("assunto");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("erro");
        QTest::newRow("nothing") << QString() << QString() << QString()
                                 << u"Informe ao menos um destinatário para a mensagem."_s;
        QTest::newRow("no recipient") << QString() << u"A"_s << u"T"_s
                                      << u"Informe ao menos um destinatário para a mensagem."_s;
        QTest::newRow("no subject") << u"BIA"_s << u"  "_s << QString() << u"Informe o assunto para a mensagem."_s;
        QTest::newRow("no text") << u"BIA"_s << u"A"_s << u" "_s << u"Informe o conteúdo para a mensagem."_s;
    }

    void sendingIsRefusedInOrder()
    {
        QFETCH(QString, destinatario);
        QFETCH(QString, assunto);
        QFETCH(QString, texto);
        QFETCH(QString, erro);
        TMensagemLanDados dados(m_db->context, usuario(1));
        dados.NovaMensagem(assunto, texto);
        if (!destinatario.isEmpty())
            dados.AdicionarDestinatarioLogin(destinatario);
        // Validar returns the reason as text, while Enviar throws for the same state and leaves
        // the message unsent, with nothing committed.
        QCOMPARE(dados.Validar(), erro);
        QVERIFY_THROWS_EXCEPTION(Exception, dados.Enviar());
        QVERIFY(!dados.Enviada());
        QCOMPARE(count(u"MENSAGEM"_s), 0);
    }

    void cancellingLeavesNoRowAndKeepsOtherScreensWork()
    {
        // Another screen's uncommitted work in the shared transaction.
        m_db->context.transaction().executeImmediate(u"INSERT INTO GRUPO (ID_GRUPO, NOME) VALUES (7, 'Outro')"_s);
        {
            TMensagemLanDados dados(m_db->context, usuario(1));
            dados.NovaMensagem(u"A"_s, u"T"_s);
            dados.AdicionarDestinatarioLogin(u"BIA"_s);
            dados.AdicionarUsuarios({ 3 });
            dados.AdicionarAnexo(u"foto.png"_s, u"foto.png"_s, u"IMAGEM"_s, "PNG");
            // Cancelar has to undo this object's rows and no others. Rolling back the whole
            // transaction would also lose the GRUPO row inserted above.
            dados.Cancelar();
        }
        {
            // Here neither Enviar nor Cancelar is called, so the end of the block, where the
            // object is destroyed, must undo the rows.
            TMensagemLanDados dados(m_db->context, usuario(1)); // closed without sending
            dados.NovaMensagem(u"A"_s, u"T"_s);
            dados.AdicionarDestinatarioLogin(u"BIA"_s);
        }
        // The commit gives the counts their meaning: a row left behind by either block would
        // become permanent here and be found, whereas uncommitted it would go unnoticed.
        m_db->context.transaction().commit();
        for (const QString &tabela : { u"MENSAGEM"_s, u"MENSAGEM_DESTINO"_s, u"ANEXO"_s })
            QCOMPARE(count(tabela), 0);
        QCOMPARE(count(u"GRUPO"_s), 1);
    }

    void pickedUsersAreAddedOnce()
    {
        TMensagemLanDados dados(m_db->context, usuario(1));
        dados.NovaMensagem(u"A"_s, u"T"_s);
        dados.AdicionarDestinatarioLogin(u"BIA"_s);
        // Bia, 2, is already a recipient and Caio, 3, is given twice, so one user is added. The
        // result counts the additions, not the ids passed.
        QCOMPARE(dados.AdicionarUsuarios({ 2, 3, 3 }), 1);
        QCOMPARE(dados.TDestino().recordCount(), 2);
        dados.RemoverDestinatario();
        QCOMPARE(dados.TDestino().recordCount(), 1);
    }

    void replyToAllKeepsEveryRecipient()
    {
        const QVariant id = enviar(1, { u"BIA"_s, u"CAIO"_s }, u"Reunião"_s);
        TMensagemLanDados dados(m_db->context, usuario(2));
        dados.ResponderMensagem(u"RESPONDER_TODOS"_s, id);
        QCOMPARE(dados.Titulo(), u"RES: Reunião"_s);
        // An answer differs from a new message here: its type is NORMAL and not EMAIL, and
        // DH_MENSAGEM keeps the time of day.
        QCOMPARE(dados.TMensagem().fieldByName(u"TIPO_MENSAGEM").asString(), u"NORMAL"_s);
        QCOMPARE(dados.TMensagem().fieldByName(u"DH_MENSAGEM").asDateTime(), m_agora);
        QVERIFY(dados.Texto().startsWith(u"\r\n\r\n\r\n\r\nTexto de Reunião"_s));
        // The original sender, Ana, joins the earlier recipients. Bia stays among them although
        // she is the one answering.
        QCOMPARE(emails(dados), (QStringList{ u"ANA"_s, u"BIA"_s, u"CAIO"_s }));
        dados.Enviar();
        // The two recipients of the original are untouched, and the answer adds its own three.
        QCOMPARE(count(u"MENSAGEM_DESTINO"_s), 2 + 3);
    }

    void replyGoesToTheSenderAndForwardToNobody_data()
    {
        QTest::addColumn<QString>("operacao");
        QTest::addColumn<QString>("assunto");
        QTest::addColumn<QStringList>("destinatarios");
        QTest::newRow("reply") << u"RESPONDER"_s << u"RES: Fotos"_s << QStringList{ u"ANA"_s };
        QTest::newRow("forward") << u"ENCAMINHAR"_s << u"ENC: Fotos"_s << QStringList();
    }

    void replyGoesToTheSenderAndForwardToNobody()
    {
        QFETCH(QString, operacao);
        QFETCH(QString, assunto);
        QFETCH(QStringList, destinatarios);
        const QVariant id = enviar(1, { u"BIA"_s }, u"Fotos"_s, 2);
        // A new message has priority '1', so changing the original to '2' shows that the value is
        // copied and not set afresh.
        m_db->run(u"UPDATE MENSAGEM SET PRIORIDADE_MENSAGEM = '2'"_s);
        TMensagemLanDados dados(m_db->context, usuario(2));
        dados.ResponderMensagem(operacao, id);
        QCOMPARE(dados.TMensagem().fieldByName(u"ASSUNTO").asString(), assunto);
        QCOMPARE(dados.TMensagem().fieldByName(u"PRIORIDADE_MENSAGEM").asString(), u"2"_s);
        QCOMPARE(emails(dados), destinatarios);
        // Both replying and forwarding take over the attachments of the original.
        QCOMPARE(dados.TAnexo().recordCount(), 2);
        // A forward starts with no recipient and could not be sent without this one.
        dados.AdicionarDestinatarioLogin(u"CAIO"_s);
        dados.Enviar();
        // Two attachments of the original plus two of the answer: they are copied, not moved.
        QCOMPARE(count(u"ANEXO"_s), 4);
        // Two different ids and two different contents show that each copy has its own row and its
        // own bytes, and that one attachment was not copied twice. The cast lets DISTINCT compare
        // the content as text.
        QCOMPARE(value(u"SELECT COUNT(DISTINCT ID_ANEXO) || '|' || COUNT(DISTINCT CAST(CONTEUDO AS VARCHAR(20))) "
                       u"FROM ANEXO WHERE ID_MENSAGEM = "_s
                       + dados.idMensagem().toString()),
                 u"2|2"_s);
        // The helper attaches "../a.txt" and "../b.txt"; the folder part is dropped from the
        // stored name.
        QCOMPARE(value(u"SELECT LIST(NOME_ARQUIVO, ',') FROM (SELECT NOME_ARQUIVO FROM ANEXO WHERE ID_MENSAGEM = "_s
                       + dados.idMensagem().toString() + u" ORDER BY 1)"_s),
                 u"a.txt,b.txt"_s);
    }

    void unknownOperationIsRefused()
    {
        const QVariant id = enviar(1, { u"BIA"_s }, u"X"_s);
        TMensagemLanDados dados(m_db->context, usuario(2));
        // The exception is caught by hand because its text is compared as well. If nothing is
        // thrown, QFAIL records the failure and leaves the test.
        try {
            dados.ResponderMensagem(u"APAGAR"_s, id);
            QFAIL("accepted");
        } catch (const Exception &erro) {
            QCOMPARE(erro.message(), u"Tipo de Operação \"APAGAR\" invalida!"_s);
        }
        QCOMPARE(count(u"MENSAGEM"_s), 1);
    }

    void readingMarksTheReadersRowOnce()
    {
        // Ana sends to herself too, so the message has three recipient rows and the reader is also
        // the sender. Just the row of the reader may change.
        const QVariant id = enviar(1, { u"BIA"_s, u"ANA"_s, u"CAIO"_s }, u"Aviso"_s);
        m_db->run(u"UPDATE MENSAGEM_DESTINO SET ID_SINCRONISMO = 0"_s); // as received from the company
        {
            TMensagemLanDados dados(m_db->context, usuario(1));
            dados.VisualizarMensagem(u"RECEBIDA"_s, id);
            QCOMPARE(dados.Titulo(), u"Ana - Mensagem: Aviso"_s);
            QVERIFY(!dados.PodeAlterar());
            QVERIFY(dados.Habilitacao().Responder);
        }
        // Reading sets Ana's row to S and puts its ID_SINCRONISMO back to -1, so that the reading
        // is sent in turn. Bia and Caio keep N and 0.
        QCOMPARE(value(u"SELECT LIST(EMAIL || ':' || BO_LIDA || ':' || ID_SINCRONISMO, ',') FROM "
                       u"(SELECT * FROM MENSAGEM_DESTINO ORDER BY EMAIL)"_s),
                 u"ANA:S:-1,BIA:N:0,CAIO:N:0"_s);
        // The reading date holds the day without the time, as for DH_MENSAGEM of a new message.
        QCOMPARE(m_db->committedValue(u"SELECT DH_LEITURA FROM MENSAGEM_DESTINO WHERE EMAIL = 'ANA'"_s).toDateTime(),
                 QDateTime(QDate(2024, 3, 15), QTime(0, 0)));
        m_db->run(u"UPDATE MENSAGEM_DESTINO SET ID_SINCRONISMO = 0"_s); // sent since
        m_agora = m_agora.addDays(3);
        TMensagemLanDados dados(m_db->context, usuario(1));
        dados.VisualizarMensagem(u"RECEBIDA"_s, id);
        // A second mark would have put -1 and 2024-03-18 here, three days later. The row keeps 0
        // and the first date, so reading again neither changes the date nor queues the row once
        // more.
        QCOMPARE(value(u"SELECT ID_SINCRONISMO || '|' || CAST(DH_LEITURA AS DATE) FROM MENSAGEM_DESTINO "
                       u"WHERE EMAIL = 'ANA'"_s),
                 u"0|2024-03-15"_s);
    }

    void unknownUserCanDoNothing()
    {
        TMensagemLanDados dados(m_db->context, usuario(9));
        QVERIFY(!dados.UsuarioEncontrado());
        dados.NovaMensagem(u"A"_s, u"T"_s);
        // Starting a message for a user without a row does not throw; it leaves the message
        // dataset closed, so callers must check that before using its fields.
        QVERIFY(!dados.TMensagem().isActive());
        const THabilitacaoMensagemLan h = dados.Habilitacao();
        QVERIFY(!h.Enviar && !h.Encaminhar && !h.Responder && !h.AdicionarAnexo && !h.Login);
    }

    void enabling_data()
    {
        QTest::addColumn<bool>("escrevendo");
        QTest::addColumn<QString>("caixa");
        QTest::addColumn<bool>("anexos");
        QTest::addColumn<QString>("habilitadas");
        QTest::newRow("writing") << true << QString() << false
                                 << u"Enviar Pessoas Usuario RemDest AddAnexo Scan Login"_s;
        QTest::newRow("writing with attachments")
            << true << QString() << true
            << u"Enviar Pessoas Usuario RemDest AddAnexo Scan Login RemAnexo Salvar Todos VerAnexo"_s;
        QTest::newRow("reading received") << false << u"RECEBIDA"_s << false << u"Encaminhar Responder Todos2"_s;
        // A message in the sent box can be forwarded but not answered. It has attachments in this
        // row, so saving and viewing are on, while removing stays off because nothing is being
        // written.
        QTest::newRow("reading sent") << false << u"ENVIADA"_s << true << u"Encaminhar Salvar Todos VerAnexo"_s;
    }

    void enabling()
    {
        QFETCH(bool, escrevendo);
        QFETCH(QString, caixa);
        QFETCH(bool, anexos);
        QFETCH(QString, habilitadas);
        const THabilitacaoMensagemLan h = HabilitarAcoes(true, escrevendo, caixa, anexos);
        const QList<std::pair<QString, bool>> todas = {
            { u"Enviar"_s, h.Enviar },
            { u"Pessoas"_s, h.Pessoas },
            { u"Usuario"_s, h.AdicionarUsuario },
            { u"RemDest"_s, h.RemoverDestinatario },
            { u"AddAnexo"_s, h.AdicionarAnexo },
            { u"Scan"_s, h.Digitalizar },
            { u"Login"_s, h.Login },
            { u"Encaminhar"_s, h.Encaminhar },
            { u"Responder"_s, h.Responder },
            { u"Todos2"_s, h.ResponderTodos },
            { u"RemAnexo"_s, h.RemoverAnexo },
            { u"Salvar"_s, h.SalvarAnexo },
            { u"Todos"_s, h.SalvarTodos },
            { u"VerAnexo"_s, h.VisualizarAnexo },
        };
        // Joining the names of the enabled actions makes a failure show the whole set at once,
        // including an action that is on when it should be off.
        QStringList ligadas;
        for (const auto &[nome, ligada] : todas)
            if (ligada)
                ligadas << nome;
        QCOMPARE(ligadas.join(u' '), habilitadas);
    }

private:
    // A message sent by user `de` to the logins, with `anexos` attachments.
    QVariant enviar(int de, const QStringList &para, const QString &assunto, int anexos = 0)
    {
        TMensagemLanDados dados(m_db->context, usuario(de));
        dados.NovaMensagem(assunto, u"Texto de "_s + assunto);
        for (const QString &login : para)
            dados.AdicionarDestinatarioLogin(login);
        // For i = 0 this attaches "Anexo 0" from "../a.txt" with the content "conteudo 0", and for
        // i = 1 "../b.txt" with "conteudo 1". Names and contents all differ, so a mixed-up copy
        // can be noticed.
        for (int i = 0; i < anexos; ++i)
            dados.AdicionarAnexo(u"Anexo %1"_s.arg(i), u"../%1.txt"_s.arg(QChar(u'a' + i)), u"TEXTO"_s,
                                 QByteArray("conteudo ") + QByteArray::number(i));
        // Sending comes before the object goes out of scope, since an unsent message is undone
        // when its object is destroyed. The id returned stays usable afterwards.
        dados.Enviar();
        return dados.idMensagem();
    }

    // Lists the recipients in dataset order, so the comparisons check the order too. It moves the
    // cursor and leaves it past the last row.
    static QStringList emails(TMensagemLanDados &dados)
    {
        QStringList lista;
        for (dados.TDestino().first(); !dados.TDestino().eof(); dados.TDestino().next())
            lista << dados.TDestino().fieldByName(u"EMAIL").asString();
        return lista;
    }

    // Sees committed rows alone, which lets a test tell a message still being written, count 0,
    // from one that was sent.
    int count(const QString &tabela) const { return m_db->committedValue(u"SELECT COUNT(*) FROM "_s + tabela).toInt(); }

    QString value(const QString &sql) const { return m_db->committedValue(sql).toString(); }

    std::unique_ptr<ScreenTestContext> m_db;
    // The current time as the context sees it; init resets it for each test, so moving it in one
    // does not affect the next.
    QDateTime m_agora;
};

QTEST_MAIN(tst_MensagemLanDados)
#include "tst_mensagemlandados.moc"
