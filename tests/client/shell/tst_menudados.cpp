/*
 * Runs TMenuDados against a database built from the schema and checks what its queries return.
 * Each test inserts its rows through executar(), which commits them, then builds a TMenuDados over
 * the same attachment and compares results. The database in m_db is the only state the tests
 * share, and it is replaced around every test.
 */
#include "client/shell/MenuDados.h"
#include "platform/data/FbTransaction.h"
#include "platform/data/QueryDataSet.h"
#include "support/SchemaDatabase.h"

#include <QTest>

using namespace Qt::StringLiterals;

// The main form's data on the real schema, without the form.
class tst_MenuDados : public QObject
{
    Q_OBJECT

private:
    // Owns the attachment that each local TMenuDados works on. Those locals end with the test
    // function, before cleanup() resets this pointer.
    std::unique_ptr<FbTestDatabase> m_db;

    FbTransaction &transacao() { return m_db->attachment.defaultTransaction(); }
    void executar(const QString &sql)
    {
        transacao().executeImmediate(sql);
        // Commits the row but keeps the transaction context open, so the same transaction serves
        // the next statement and the data sets.
        transacao().commitRetaining();
    }

private slots:
    // Qt Test calls init() and cleanup() around each data row too, so accessPassword() can insert
    // user 5 again for every row.
    void init() { m_db = schemaDatabase(); }
    void cleanup() { m_db.reset(); }

    // The unread messages of the logged user alone; none before a login or
    // for a user the table lacks.
    void unreadMessagesOfTheLoggedUser()
    {
        executar(u"INSERT INTO USUARIO (ID_USUARIO, LOGIN, NOME) VALUES (5, 'REP', 'Rep')"_s);
        executar(u"INSERT INTO USUARIO (ID_USUARIO, LOGIN, NOME) VALUES (6, 'OUTRO', 'Outro')"_s);
        int id = 0;
        // The first element names std::pair so the list's type can be deduced. User 5 gets two
        // unread messages and one read, user 6 one unread: hence the 2 and 1 below.
        for (const auto &[destinatario, lida] : { std::pair{ 5, 'N' }, { 5, 'N' }, { 5, 'S' }, { 6, 'N' } })
            executar(u"INSERT INTO MENSAGEM_DESTINO (ID_MENSAGEMDESTINO, ID_DESTINATARIO, BO_LIDA) "
                     "VALUES (%1, %2, '%3')"_s.arg(++id)
                         .arg(destinatario)
                         .arg(QChar::fromLatin1(lida)));
        TMenuDados dados(TDataContext(m_db->attachment));
        QCOMPARE(dados.MensagensNaoLidas(), 0);
        dados.AbrirUsuarioLogado(5);
        QCOMPARE(dados.TUsuarioLogado().fieldByName(u"LOGIN").asString(), u"REP"_s);
        QCOMPARE(dados.MensagensNaoLidas(), 2);
        // Opening another user replaces the previous one without a close in between.
        dados.AbrirUsuarioLogado(6);
        QCOMPARE(dados.MensagensNaoLidas(), 1);
        dados.AbrirUsuarioLogado(99);
        QCOMPARE(dados.MensagensNaoLidas(), 0);
    }

    // The region's description and its route of today: only a route of the
    // region whose period holds the engine's now counts.
    void regionAndRouteOfToday()
    {
        executar(u"INSERT INTO REGIAO (ID_REGIAO, DS_REGIAO, ID_EMPRESA) VALUES (12, 'NORTE', 3)"_s);
        executar(u"INSERT INTO REGIAO (ID_REGIAO, DS_REGIAO, ID_EMPRESA) VALUES (7, 'SUL', 1)"_s);
        // Periods are relative to the engine's clock, so the test holds on any day: route 1 spans
        // yesterday to tomorrow, route 2 ended a day ago.
        executar(u"INSERT INTO ROTA (ID_ROTA, ID_REGIAO, DT_INICIO_ROTA, DT_FINAL_ROTA) VALUES "
                 "(1, 12, DATEADD(-1 DAY TO CURRENT_TIMESTAMP), DATEADD(1 DAY TO CURRENT_TIMESTAMP))"_s);
        executar(u"INSERT INTO ROTA (ID_ROTA, ID_REGIAO, DT_INICIO_ROTA, DT_FINAL_ROTA) VALUES "
                 "(2, 7, DATEADD(-3 DAY TO CURRENT_TIMESTAMP), DATEADD(-1 DAY TO CURRENT_TIMESTAMP))"_s);
        TMenuDados dados(TDataContext(m_db->attachment));
        QCOMPARE(dados.DescricaoRegiao(12), u"NORTE"_s);
        // A null QString equals an empty one, so this accepts either for an unknown region.
        QCOMPARE(dados.DescricaoRegiao(99), QString());
        QVERIFY(dados.ExisteRotaHoje(12));
        // Read before the next ExisteRotaHoje() call, while TValidaRota still holds the route
        // found for region 12.
        QCOMPARE(dados.TValidaRota().fieldByName(u"ID_ROTA").asInteger(), 1);
        QVERIFY(!dados.ExisteRotaHoje(7)); // past
        QVERIFY(!dados.ExisteRotaHoje(99));
    }

    void accessPassword_data()
    {
        // Holds the SQL text of the last two inserted values, quotes included, so that NULL can be
        // given as well. Empty means no user is inserted.
        QTest::addColumn<QString>("usuario");
        QTest::addColumn<bool>("pedida");
        QTest::newRow("no main user") << QString() << false;
        QTest::newRow("main user, asked") << u"'S', 'S'"_s << true;
        QTest::newRow("main user, not asked") << u"'S', 'N'"_s << false;
        QTest::newRow("main user, unmarked") << u"'S', NULL"_s << false;
        QTest::newRow("asked, but not the main user") << u"'N', 'S'"_s << false;
    }

    // The password before restricted screens: the main user's, when marked.
    void accessPassword()
    {
        QFETCH(QString, usuario);
        QFETCH(bool, pedida);
        if (!usuario.isEmpty())
            executar(u"INSERT INTO USUARIO (ID_USUARIO, LOGIN, SENHA, BO_USUARIO_PRINCIPAL, BO_INFORMAR_SENHA) "
                     "VALUES (5, 'REP', 'ABC', %1)"_s.arg(usuario));
        TMenuDados dados(TDataContext(m_db->attachment));
        // The optional keeps "no password to ask" apart from an empty password.
        QCOMPARE(dados.SenhaAcesso(), pedida ? std::optional<QString>(u"ABC"_s) : std::nullopt);
    }

    // The older set: regions and representatives follow the current company.
    void olderSetFollowsTheCompany()
    {
        for (const QString &sql : { u"INSERT INTO TBEMPRESAS (CODEMP, RAZSOC) VALUES (1, 'Um')"_s,
                                    u"INSERT INTO TBEMPRESAS (CODEMP, RAZSOC) VALUES (2, 'Dois')"_s,
                                    u"INSERT INTO TBREPRESE (CODEMP, CODREP, RAZSOC) VALUES (1, 9, 'Rep Um')"_s,
                                    u"INSERT INTO TBREPRESE (CODEMP, CODREP, RAZSOC) VALUES (2, 8, 'Rep Dois')"_s,
                                    u"INSERT INTO TBCOMP_PLUVAN (IDCOMP, DESCRICAO) VALUES (3, 'Contador')"_s })
            executar(sql);
        TMenuDados dados(TDataContext(m_db->attachment));
        // SeguirEmpresa() works from the current company row, so the companies are opened first.
        dados.TTBEmpresas().open();
        dados.SeguirEmpresa();
        QCOMPARE(dados.TTBReprese().recordCount(), 1);
        QCOMPARE(dados.TTBReprese().fieldByName(u"CODREP").asInteger(), 9);
        QCOMPARE(dados.TTBComp_Pluvan().fieldByName(u"IDCOMP").asInteger(), 3);
        dados.TTBEmpresas().next();
        // Called again after next() to bring the representatives to company 2, moving CODREP from
        // 9 to 8.
        dados.SeguirEmpresa();
        QCOMPARE(dados.TTBReprese().fieldByName(u"CODREP").asInteger(), 8);
        // Adding or removing a data set in Conjuntos() means changing this count.
        QCOMPARE(dados.Conjuntos().size(), 11);
        for (QueryDataSet *conjunto : dados.Conjuntos())
            QCOMPARE(conjunto->transaction(), &transacao());
    }
};

// Runs under QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(tst_MenuDados)
#include "tst_menudados.moc"
