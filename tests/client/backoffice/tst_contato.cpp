/*
 * Drives the contact dialog over two editable data sets, one on CONTATO and one on
 * CLIENTE_CONTATO, built afresh on a seeded database for each test. A test puts both sets in
 * insert or edit, lets the dialog's OK or Escape finish them, then reads the sets' state and
 * contents. The two rows share ID_CONTATO and are expected to be posted or cancelled together.
 */
#include "RegistroFixture.h"
#include "support/MessageAnswers.h"

#include "client/backoffice/Contato.h"
#include "platform/data/FbStatement.h"

#include <QTest>

using namespace Qt::StringLiterals;

// The contact dialog over the register's contact and its link to the
// customer: the name's check, the mask it writes, both rows posted or both
// cancelled.
class tst_Contato : public QObject
{
    Q_OBJECT

    std::unique_ptr<ScreenTestContext> m_db;
    std::unique_ptr<QueryDataSet> m_contatos;
    std::unique_ptr<QueryDataSet> m_vinculos;

    // Rows the transaction holds (posted, not committed).
    int contar(const QString &sql)
    {
        FbStatement consulta(m_db->context.transaction(), sql);
        consulta.open();
        // -1 stands for a query without a row, a value no count can equal, so a failed read cannot
        // pass for an empty table.
        return consulta.fetch() ? int(consulta.getInt64(0)) : -1;
    }

    void novo()
    {
        // Both rows carry the same key, -3, which ties the link to the contact; customer 20 is the
        // one the seeded link uses too. The name and CAMPOS_ALTERADOS stay unset here, for the
        // test and the dialog to fill.
        m_contatos->append();
        m_contatos->fieldByName(u"ID_CONTATO").setAsLargeInt(-3);
        m_contatos->fieldByName(u"ID_SINCRONISMO").setAsLargeInt(-1);
        m_contatos->fieldByName(u"TP_STATUS").setAsString(u"ATIVO"_s);
        m_vinculos->append();
        m_vinculos->fieldByName(u"ID_CONTATO").setAsLargeInt(-3);
        m_vinculos->fieldByName(u"ID_PESSOA").setAsLargeInt(20);
        m_vinculos->fieldByName(u"ID_SINCRONISMO").setAsLargeInt(-1);
    }

private slots:
    void init()
    {
        m_db = std::make_unique<ScreenTestContext>();
        m_db->run(u"EXECUTE BLOCK AS BEGIN "
                  "INSERT INTO CONTATO (ID_CONTATO, DS_NOME, ID_SINCRONISMO, CAMPOS_ALTERADOS, TP_STATUS) "
                  "VALUES (8, 'MARIA', 0, 'N', 'ATIVO'); "
                  "INSERT INTO CLIENTE_CONTATO (ID_CONTATO, ID_PESSOA, ID_SINCRONISMO) VALUES (8, 20, 0); END"_s);
        m_contatos = linhasDe(*m_db, u"TContatoDados"_s,
                              u"SELECT ID_CONTATO, DS_NOME, TP_STATUS, ID_SINCRONISMO, CAMPOS_ALTERADOS FROM CONTATO"_s,
                              u"CONTATO"_s, u"ID_CONTATO"_s);
        m_vinculos
            = linhasDe(*m_db, u"TContato"_s, u"SELECT ID_CONTATO, ID_PESSOA, ID_SINCRONISMO FROM CLIENTE_CONTATO"_s,
                       u"CLIENTE_CONTATO"_s, u"ID_CONTATO;ID_PESSOA"_s);
    }
    void cleanup()
    {
        // The data sets were built on the context, so they go before it.
        m_vinculos.reset();
        m_contatos.reset();
        m_db.reset();
    }

    void ok_data()
    {
        QTest::addColumn<bool>("novo");
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("recusa");
        QTest::addColumn<QString>("mascara");
        QTest::addColumn<int>("marcador");
        QTest::addColumn<int>("contatos");
        const QString semNome = u"O nome do contato é obrigatório."_s;
        // An accepted new row raises the count from the seeded 1 to 2. A refused one leaves 1, and
        // its mask reads as empty because novo() does not set it.
        QTest::newRow("new: mask S, both posted") << true << u"JOSE"_s << QString() << u"S"_s << -1 << 2;
        QTest::newRow("new, spaces only") << true << u"   "_s << semNome << QString() << -1 << 1;
        QTest::newRow("new, no name") << true << QString() << semNome << QString() << -1 << 1;
        QTest::newRow("edited name: S, pending") << false << u"MARIA JOSE"_s << QString() << u"S"_s << -1 << 1;
        // Writing MARIA over MARIA is no change: the mask stays N and the marker 0, where a real
        // change gives S and -1.
        QTest::newRow("edited, name kept") << false << u"MARIA"_s << QString() << u"N"_s << 0 << 1;
        QTest::newRow("edited, name cleared") << false << QString() << semNome << u"N"_s << 0 << 1;
    }

    void ok()
    {
        QFETCH(bool, novo);
        QFETCH(QString, nome);
        QFETCH(QString, recusa);
        QFETCH(QString, mascara);
        QFETCH(int, marcador);
        QFETCH(int, contatos);
        if (novo) {
            // The fetched bool hides the method of the same name, hence this->.
            this->novo();
        } else {
            m_contatos->edit();
            m_vinculos->edit();
        }
        m_contatos->fieldByName(u"DS_NOME").setAsString(nome);
        MessageAnswers respostas;
        TFContato dialogo(m_db->context, *m_contatos, *m_vinculos);
        dialogo.show();
        pressionar(dialogo, "bOk");
        QCOMPARE(respostas.texts(), recusa.isEmpty() ? QStringList() : QStringList{ recusa });
        // Rejected is 0, also the result of a dialog not closed yet, so the isEditing checks below
        // are what show that a refusal keeps both rows open.
        QCOMPARE(dialogo.result(), recusa.isEmpty() ? int(QDialog::Accepted) : int(QDialog::Rejected));
        QCOMPARE(m_contatos->isEditing(), !recusa.isEmpty());
        QCOMPARE(m_vinculos->isEditing(), !recusa.isEmpty());
        QCOMPARE(m_contatos->fieldByName(u"CAMPOS_ALTERADOS").asString(), mascara);
        QCOMPARE(m_contatos->fieldByName(u"ID_SINCRONISMO").asInteger(), marcador);
        QCOMPARE(contar(u"SELECT COUNT(*) FROM CONTATO"_s), contatos);
        QCOMPARE(contar(u"SELECT COUNT(*) FROM CLIENTE_CONTATO"_s), contatos);
    }

    void cancelaLeavesNeitherRow()
    {
        novo();
        m_contatos->fieldByName(u"DS_NOME").setAsString(u"JOSE"_s);
        TFContato dialogo(m_db->context, *m_contatos, *m_vinculos);
        dialogo.show();
        // Escape reaches the dialog's reject; the appended rows must vanish, leaving the seeded
        // one in each set.
        QTest::keyClick(&dialogo, Qt::Key_Escape);
        QCOMPARE(dialogo.result(), int(QDialog::Rejected));
        QVERIFY(!m_contatos->isEditing());
        QVERIFY(!m_vinculos->isEditing());
        QCOMPARE(m_contatos->recordCount(), 1);
        QCOMPARE(m_vinculos->recordCount(), 1);
    }
};

QTEST_MAIN(tst_Contato)
#include "tst_contato.moc"
