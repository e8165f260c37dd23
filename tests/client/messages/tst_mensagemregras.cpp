/*
 * Runs the message centre's rules against a database built anew for each test row: the list query,
 * the enabled actions, the removal check, the removal itself and the unread count. init() writes
 * four messages that differ in date, sender, recipients and read flag, and the expected rows and
 * counts are worked out from them, so changing one seeded row can move several tests. The list and
 * removal tests share the context's transaction, while the enabling table and the removal check
 * take plain values and do not look at the seeded rows.
 */
#include "MensagemFixture.h"

#include "client/messages/MensagemLanDados.h"
#include "platform/data/FbStatement.h"
#include "platform/data/FbTransaction.h"
#include "platform/data/QueryDataSet.h"

#include <QRegularExpression>
#include <QTest>

using namespace Qt::StringLiterals;

// The message centre's rules: the list of each box, the enabling table, the
// removal and the unread count.
class tst_MensagemRegras : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before every data row as well as every plain test, so the messages one
    // test deletes are back for the next. A recipient's key is its message's key with one more
    // digit, such as 101 and 102 for message 10, which keeps the keys unique.
    void init()
    {
        m_db = std::make_unique<ScreenTestContext>();
        inserirUsuarios(*m_db);
        m_db->run(u"INSERT INTO USUARIO (ID_USUARIO, LOGIN, NOME) VALUES (8, 'ze', 'Zé')"_s);
        // 10: Ana to Bia and Caio, in March, one attachment, read by Caio.
        mensagem(10, 1, u"2024-03-01 10:00:00"_s, u"Primeira"_s);
        destino(101, 10, 2, u"Bia"_s, u"N"_s);
        destino(102, 10, 3, u"Caio"_s, u"S"_s);
        m_db->run(u"INSERT INTO ANEXO (ID_ANEXO, ID_MENSAGEM) VALUES (1, 10)"_s);
        // 11: Bia to Ana on the last day of March, late.
        mensagem(11, 2, u"2024-03-31 23:59:00"_s, u"Tarde"_s);
        destino(111, 11, 1, u"Ana"_s, u"N"_s);
        // 12: a sender who is no user, to Bia.
        mensagem(12, 99, u"2024-03-10 08:00:00"_s, u"Sem remetente"_s);
        destino(121, 12, 2, u"Bia"_s, u"N"_s);
        // 13: Ana to Bia, in April.
        mensagem(13, 1, u"2024-04-01 00:00:00"_s, u"Abril"_s);
        destino(131, 13, 2, u"Bia"_s, u"N"_s);
    }

    // Qt Test calls this after a failed test too, so the old context is gone before init() builds
    // the next one.
    void cleanup() { m_db.reset(); }

    void listsEachBoxOfThePeriod_data()
    {
        QTest::addColumn<int>("usuario");
        QTest::addColumn<QString>("caixa");
        QTest::addColumn<QStringList>("linhas");
        // Bia has three messages, but 13 falls in April and 12 comes from user 99, who does not
        // exist, so only 10 is listed. The recipients' field stays empty in an inbox, hence the
        // two bars before the attachment count.
        QTest::newRow("Bia's inbox") << 2 << u"RECEBIDA"_s << QStringList{ u"RECEBIDA|Primeira|Ana|N||1"_s };
        // Message 11 is dated 23:59 on the 31st while the period ends at the bare date 2024-03-31,
        // so a query that stopped at that day's midnight would lose this row.
        QTest::newRow("Ana's inbox, last day included")
            << 1 << u"RECEBIDA"_s << QStringList{ u"RECEBIDA|Tarde|Bia|N||0"_s };
        // Two recipients still make one row, their names joined by a comma. Sender and read flag
        // are empty here, which gives the three bars in a row. Message 13, at midnight on 1 April,
        // is the first moment that must stay out.
        QTest::newRow("Ana's sent box") << 1 << u"ENVIADA"_s << QStringList{ u"ENVIADA|Primeira|||Bia,Caio|1"_s };
        // Caio received message 10 but sent none, so being a recipient must not put a message in
        // the sent box.
        QTest::newRow("Caio's sent box") << 3 << u"ENVIADA"_s << QStringList();
    }

    void listsEachBoxOfThePeriod()
    {
        QFETCH(int, usuario);
        QFETCH(QString, caixa);
        QFETCH(QStringList, linhas);
        QueryDataSet lista;
        lista.setTransaction(&m_db->context.transaction());
        lista.setSql(MensagemRegras::SqlMensagens());
        lista.paramByName(u"DT_INICIO").setValue(QDate(2024, 3, 1));
        lista.paramByName(u"DT_FIM").setValue(QDate(2024, 3, 31));
        lista.paramByName(u"ID_USUARIO").setValue(usuario);
        lista.paramByName(u"CAIXA").setValue(caixa);
        lista.open();
        QStringList lidas;
        for (; !lista.eof(); lista.next()) {
            QStringList campos;
            // The order of these names is the order of the fields in the expected rows; both must
            // change together.
            for (const QString &campo :
                 { u"TIPO"_s, u"ASSUNTO"_s, u"USUARIO_ENVIOU"_s, u"BO_LIDA"_s, u"DESTINATARIO"_s, u"QUANT_ANEXOS"_s })
                campos << lista.fieldByName(campo).asString();
            lidas << campos.join(u'|');
        }
        QCOMPARE(lidas, linhas);
    }

    // The list reads the user's messages of the period through indexes, never
    // a whole message table.
    void listReadsNoMessageTableWhole()
    {
        // Only the plan is asked for, so the query is not opened and its parameters stay unset.
        FbStatement lista(m_db->context.transaction(), MensagemRegras::SqlMensagens());
        const QString plano = lista.plan(true);
        // The quotes around the names keep MENSAGEM from matching a longer table name, and the
        // class without line breaks holds the match to one line of the plan. A full scan of a
        // table not named here, such as USUARIO, does not fail the test.
        static const QRegularExpression inteira(u"Table \"(MENSAGEM|MENSAGEM_DESTINO|ANEXO)\"[^\\n]*Full Scan"_s);
        QVERIFY2(!inteira.match(plano).hasMatch(), qPrintable(plano));
    }

    void enabling_data()
    {
        QTest::addColumn<bool>("aberta");
        QTest::addColumn<bool>("linhas");
        QTest::addColumn<bool>("entrada");
        QTest::addColumn<QString>("habilitadas");
        // With the list closed, the inbox flag alone must enable nothing beyond Selecionar.
        QTest::newRow("closed") << false << false << true << u"Selecionar"_s;
        QTest::newRow("empty") << true << false << true << u"Nova Selecionar"_s;
        QTest::newRow("inbox") << true << true << true
                               << u"Nova Visualizar Remover Imprimir Encaminhar Selecionar Responder Todos"_s;
        // Compared with the inbox, only the two replies drop out.
        QTest::newRow("sent box") << true << true << false
                                  << u"Nova Visualizar Remover Imprimir Encaminhar Selecionar"_s;
    }

    void enabling()
    {
        QFETCH(bool, aberta);
        QFETCH(bool, linhas);
        QFETCH(bool, entrada);
        QFETCH(QString, habilitadas);
        const MensagemRegras::THabilitacao h = MensagemRegras::Habilitacao(aberta, linhas, entrada);
        // The expected strings list the names in this order, so a new action needs its place in
        // both.
        const QList<std::pair<QString, bool>> todas = {
            { u"Nova"_s, h.NovaMensagem },   { u"Visualizar"_s, h.Visualizar }, { u"Remover"_s, h.Remover },
            { u"Imprimir"_s, h.Imprimir },   { u"Encaminhar"_s, h.Encaminhar }, { u"Selecionar"_s, h.Selecionar },
            { u"Responder"_s, h.Responder }, { u"Todos"_s, h.ResponderTodos },
        };
        QStringList ligadas;
        for (const auto &[nome, ligada] : todas)
            if (ligada)
                ligadas << nome;
        QCOMPARE(ligadas.join(u' '), habilitadas);
    }

    void removalChecksEveryMessage_data()
    {
        QTest::addColumn<QVariantList>("marcadores");
        QTest::addColumn<bool>("permitida");
        QTest::newRow("pending") << QVariantList{ -1, -1 } << true;
        // The refused marker stands last here and first in the row with 4711, so a check that
        // looked at only one end of the list would fail one of the two.
        QTest::newRow("one synchronised") << QVariantList{ -1, 0 } << false;
        QTest::newRow("one stamped for a send") << QVariantList{ 4711, -1 } << false;
        // A null marker is refused like a synchronised one: only -1 counts as pending.
        QTest::newRow("no marker") << QVariantList{ QVariant() } << false;
    }

    void removalChecksEveryMessage()
    {
        QFETCH(QVariantList, marcadores);
        QFETCH(bool, permitida);
        QList<MensagemRegras::TMensagemRemovida> mensagens;
        for (const QVariant &marcador : marcadores)
            mensagens << MensagemRegras::TMensagemRemovida{ 1, marcador };
        // An empty answer means the removal is allowed; otherwise it is the text for the user.
        QCOMPARE(MensagemRegras::VerificarRemocao(mensagens),
                 permitida ? QString()
                           : u"Esta mensagem foi sincronizada com a empresa, a mesma não poderá ser excluída."_s);
    }

    void removalDeletesRecipientsAndAttachments()
    {
        FbTransaction &transacao = m_db->context.transaction();
        // Each pair is a message's key and its marker. Message 10 brings two recipients and the
        // attachment, 13 a single recipient.
        MensagemRegras::ExcluirMensagens(transacao, { { 10, -1 }, { 13, -1 } });
        transacao.commit();
        QCOMPARE(m_db->committedValue(u"SELECT LIST(ID_MENSAGEM) FROM MENSAGEM"_s).toString(), u"11,12"_s);
        // Of the five seeded recipient rows 101, 102 and 131 go, leaving 111 and 121.
        QCOMPARE(m_db->committedValue(u"SELECT COUNT(*) FROM MENSAGEM_DESTINO"_s).toInt(), 2);
        QCOMPARE(m_db->committedValue(u"SELECT COUNT(*) FROM ANEXO"_s).toInt(), 0);
    }

    void unreadCountRefusesTheClosing()
    {
        FbTransaction &transacao = m_db->context.transaction();
        QCOMPARE(MensagemRegras::ContarNaoLidas(transacao, 1), 1);
        // All three of Bia's messages count, including 12 and 13, which her inbox list for March
        // leaves out: the count heeds neither the period nor a missing sender.
        QCOMPARE(MensagemRegras::ContarNaoLidas(transacao, 2), 3);
        QCOMPARE(MensagemRegras::ContarNaoLidas(transacao, 3), 0);
        QCOMPARE(
            MensagemRegras::MensagemNaoLidas(1),
            u"Você possui 1 mensagem(ns) não lida(s) na sua caixa de entrada. É obrigatório ler para continuar!"_s);
        QCOMPARE(MensagemRegras::MensagemNaoLidas(0), QString());
    }

private:
    // Writes a message with marker -1, the one value the removal check accepts.
    void mensagem(int id, int remetente, const QString &quando, const QString &assunto)
    {
        // The two texts go into one arg() call, so a percent marker inside the first is not taken
        // for the place of the second. They stand between quotes unescaped and must hold no
        // apostrophe.
        m_db->run(u"INSERT INTO MENSAGEM (ID_MENSAGEM, ID_REMETENTE, DH_MENSAGEM, ASSUNTO, TIPO_MENSAGEM, "
                  u"PRIORIDADE_MENSAGEM, ID_SINCRONISMO) VALUES (%1, %2, '%3', '%4', 'EMAIL', '1', -1)"_s.arg(id)
                      .arg(remetente)
                      .arg(quando, assunto));
    }

    void destino(int id, int mensagem, int para, const QString &nome, const QString &lida)
    {
        m_db->run(u"INSERT INTO MENSAGEM_DESTINO (ID_MENSAGEMDESTINO, ID_MENSAGEM, ID_DESTINATARIO, NOME_EMAIL, "
                  u"BO_LIDA) VALUES (%1, %2, %3, '%4', '%5')"_s.arg(id)
                      .arg(mensagem)
                      .arg(para)
                      .arg(nome, lida));
    }

    std::unique_ptr<ScreenTestContext> m_db;
};

// The class is defined in a .cpp file, so its moc output has to be included here, after the
// definition.
QTEST_MAIN(tst_MensagemRegras)
#include "tst_mensagemregras.moc"
