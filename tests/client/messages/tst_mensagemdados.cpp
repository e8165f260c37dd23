/*
 * Removes two messages directly through the data class, once normally and once with a database
 * trigger that refuses the second. The committed counts of the three tables show whether part of
 * the work was kept. A selection on the same object then shows that it can still be used after the
 * failure.
 */
#include "MensagemFixture.h"

#include "client/messages/MensagemDados.h"
#include "platform/Exception.h"
#include "platform/data/QueryDataSet.h"

#include <QTest>

using namespace Qt::StringLiterals;

// The message centre's removal without its form: all of it committed, or
// none of it when a message cannot go.
class tst_MensagemDados : public QObject
{
    Q_OBJECT

    // Ana's messages 20 and 21 to Bia, each with an attachment.
    static void semear(ScreenTestContext &db)
    {
        inserirUsuarios(db);
        for (int id : { 20, 21 }) {
            db.run(u"INSERT INTO MENSAGEM (ID_MENSAGEM, ID_REMETENTE, DH_MENSAGEM, ASSUNTO, ID_SINCRONISMO) "
                   u"VALUES (%1, 1, '2024-03-10 10:00:00', 'Enviada', -1)"_s.arg(id));
            db.run(u"INSERT INTO MENSAGEM_DESTINO (ID_MENSAGEMDESTINO, ID_MENSAGEM, ID_DESTINATARIO, EMAIL, "
                   u"NOME_EMAIL, BO_LIDA) VALUES (%1, %2, 2, 'BIA', 'Bia', 'N')"_s.arg(id * 10)
                       .arg(id));
            db.run(u"INSERT INTO ANEXO (ID_ANEXO, ID_MENSAGEM) VALUES (%1, %1)"_s.arg(id));
        }
    }

    // Joins the committed counts of messages, recipients and attachments, so one comparison covers
    // the three tables: "2 2 2" is the seeded state and "0 0 0" an empty one.
    static QString restantes(ScreenTestContext &db)
    {
        QStringList contagens;
        for (const char *tabela : { "MENSAGEM", "MENSAGEM_DESTINO", "ANEXO" })
            contagens << db.committedValue(u"SELECT COUNT(*) FROM "_s + QLatin1StringView(tabela)).toString();
        return contagens.join(u' ');
    }

private slots:
    void excluirGravaTudoOuNada_data()
    {
        QTest::addColumn<bool>("recusada");
        QTest::addColumn<QString>("restam");
        QTest::newRow("ambas saem") << false << u"0 0 0"_s;
        // the second message's removal refused: the first stays too
        QTest::newRow("uma recusada") << true << u"2 2 2"_s;
    }

    void excluirGravaTudoOuNada()
    {
        QFETCH(bool, recusada);
        QFETCH(QString, restam);
        // A new database for each data row, so the trigger of the refused case cannot reach
        // another one.
        ScreenTestContext db;
        semear(db);
        if (recusada) {
            db.run(u"CREATE EXCEPTION E_RECUSA 'recusada'"_s);
            // The trigger refuses message 21 and lets 20 go. As 20 comes first in the list, its
            // deletion has to be undone for the counts to stay at two. The exception is created
            // beforehand because the trigger names it.
            db.run(u"CREATE TRIGGER T_RECUSA FOR MENSAGEM BEFORE DELETE AS BEGIN "
                   u"IF (OLD.ID_MENSAGEM = 21) THEN EXCEPTION E_RECUSA; END"_s);
        }
        TMensagemDados dados(db.context, usuario(1));
        // Each pair is a message id and its ID_SINCRONISMO, -1 as in the seeded rows, which marks
        // a message not sent yet and so removable.
        const QList<MensagemRegras::TMensagemRemovida> mensagens{ { 20, -1 }, { 21, -1 } };
        if (recusada)
            QVERIFY_THROWS_EXCEPTION(Exception, dados.Excluir(mensagens));
        else
            dados.Excluir(mensagens);
        QCOMPARE(restantes(db), restam);
        // the shared transaction goes on
        dados.Selecionar(QDate(2024, 3, 1), QDate(2024, 3, 31), MensagemRegras::CaixaEnviada);
        // This reads through the data object's own transaction, where a deletion merely left
        // uncommitted would still show. Two rows after the refusal mean it was undone there as
        // well.
        QCOMPARE(dados.TMensagens().recordCount(), recusada ? 2 : 0);
    }
};

QTEST_MAIN(tst_MensagemDados)
#include "tst_mensagemdados.moc"
