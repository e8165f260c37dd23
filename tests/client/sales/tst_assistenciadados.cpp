/*
 * Runs the after-sales data object against a test database and checks both its live datasets and
 * what reaches the tables. Before a test function or data row, a fresh database is built and
 * loaded with the fixture; the test then builds its object with dados(), fills the list through
 * Selecionar or AbrirLista, and drives edits, saves, cancels or removals. SolicitacaoMudou is
 * called after moving to a request, so that the customer and items match it. The outcome is judged
 * twice: through the object's datasets, and through gravado(), which reads committed values from
 * outside the object's transaction.
 */
#include "AssistenciaFixture.h"
#include "support/DataSetFixtures.h"
#include "support/ScreenTestContext.h"

#include "client/sales/AssistenciaDados.h"
#include "platform/Exception.h"
#include "platform/data/FbStatement.h"
#include "platform/data/FbTransaction.h"
#include "platform/data/QueryDataSet.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Region 7 of branch 1: customer 100 with the contact JOAO, 400 without;
// request -900 of customer 100 on 2026-12-03 with an item (the top of the
// table MESA in colour 3); request -800 on 2026-11-30; request -700 of
// region 8 on 2026-12-02.
const QString Fixture
    = u"EXECUTE BLOCK AS BEGIN "
      "INSERT INTO TBCLIENTES (CODEMP, CODCLI, RAZSOC, CODREG) VALUES (1, 100, 'MOVEIS CENTRO', 7); "
      "INSERT INTO TBCLIENTES (CODEMP, CODCLI, RAZSOC, CODREG) VALUES (1, 400, 'SEM CONTATO', 7); "
      "INSERT INTO TBCLIENTESCONT (CODEMP, CODCLI, SEQUENCIA, NOME) VALUES (1, 100, 1, 'JOAO'); "
      "INSERT INTO TBPRODUTOS (CODEMP, CODPRO, DESCRICAO, CODREF) VALUES (1, '010010001', 'MESA', 101); "
      "INSERT INTO TBPRODUTOS (CODEMP, CODPRO, DESCRICAO, CODREF) VALUES (1, '020020002', 'TAMPO', 202); "
      "INSERT INTO TBPRODUTOS (CODEMP, CODPRO, DESCRICAO, CODREF) VALUES (1, '030030003', 'PE', 303); "
      "INSERT INTO TBCORES (CODEMP, COR, SIGLA) VALUES (1, 3, 'AZUL'); "
      "INSERT INTO TBASSISTENCIAS (ID_ASSISTENCIA, CODEMP, CODFIL, CODREG, CODCLI, DT_ASSISTENCIA, TRANSMITIDO, "
      "COPIAR) VALUES (-900, 1, 1, 7, 100, '2026-12-03 15:00', 'N', 'N'); "
      "INSERT INTO TBASSISTENCIASPRODUTOS (ID_ASSISTENCIA_PRODUTO, ID_ASSISTENCIA, CODEMP, CODPRO, CD_DERIVACAO, "
      "CODPRO_PAI, CD_DERIVACAO_PAI, QUANTIDADE, MOTIVO) VALUES (-901, -900, 1, '020020002', 3, '010010001', 3, 1, "
      "'TROCAR'); "
      "INSERT INTO TBASSISTENCIAS (ID_ASSISTENCIA, CODEMP, CODFIL, CODREG, CODCLI, DT_ASSISTENCIA) "
      "VALUES (-800, 1, 1, 7, 400, '2026-11-30 23:00'); "
      "INSERT INTO TBASSISTENCIAS (ID_ASSISTENCIA, CODEMP, CODFIL, CODREG, CODCLI, DT_ASSISTENCIA) "
      "VALUES (-700, 1, 1, 8, 100, '2026-12-02 10:00'); END"_s;

} // namespace

// The older after-sales form's data without its form: the list of a
// period, the request's customer and items, new rows' defaults, save,
// cancel and removal in the requests' own transaction.
class tst_AssistenciaDados : public QObject
{
    Q_OBJECT

    std::unique_ptr<ScreenTestContext> m_db;
    std::unique_ptr<TAssistenciaDados> m_dados;

    TAssistenciaDados &dados()
    {
        // The object is built on m_db's context, so init() must have run first. Another call
        // within the same test would destroy the previous object and leave earlier references
        // dangling, which is why a test calls this once and keeps the reference.
        m_dados = std::make_unique<TAssistenciaDados>(m_db->context, contextoAssistencia());
        return *m_dados;
    }
    // Uncommitted edits don't show up here, so an unchanged value after a refused save or a cancel
    // proves that nothing was committed.
    QString gravado(const QString &sql) const { return m_db->committedValue(sql).toString(); }

    // A new request of customer `codCli` on `data`.
    void novaSolicitacao(TAssistenciaDados &d, const QVariant &codCli, const QVariant &data)
    {
        // The list has to be open before a row can be appended. The new row is left unposted on
        // purpose: the callers go on to open its items or save it. A null codCli or data stays
        // null, which the refusal cases rely on.
        d.AbrirLista();
        d.TTBAssistencias().append();
        d.TTBAssistencias().fieldByName(u"CODCLI").setValue(codCli);
        d.TTBAssistencias().fieldByName(u"DT_ASSISTENCIA").setValue(data);
    }

private slots:
    void init()
    {
        m_db = std::make_unique<ScreenTestContext>();
        m_db->run(Fixture);
    }

    void cleanup()
    {
        // The data object goes first because it was built on the context that m_db owns.
        m_dados.reset();
        m_db.reset();
    }

    // The region's requests of the period, its last day whole; the current
    // one's customer and items follow it.
    void listOfAPeriod()
    {
        TAssistenciaDados &d = dados();
        QSignalSpy cliente(&d, &TAssistenciaDados::clienteLido);
        // Request -900 is dated the 3rd at 15:00, so it would be lost if the end date were
        // compared as midnight. Request -700 falls on the 2nd, inside the period, and is left out
        // because it belongs to region 8.
        d.Selecionar(QDate(2026, 12, 1), QDate(2026, 12, 3));
        QCOMPARE(columnText(d.TTBAssistencias(), u"ID_ASSISTENCIA"), u"-900"_s);
        d.SolicitacaoMudou();
        QVERIFY(!cliente.isEmpty());
        QCOMPARE(d.RazaoSocial(), u"MOVEIS CENTRO"_s);
        QCOMPARE(columnText(d.TTBAssistenciasProdutos(), u"CODPRO"), u"020020002"_s);
        // The text comes from the parent product 010010001, reference 101 and description MESA,
        // not from the item's own product, which is 202 TAMPO. Matching the prefix leaves the rest
        // of the text open.
        QVERIFY(d.TTBAssistenciasProdutos().fieldByName(u"PRODUTO_PAI").asString().startsWith(u"101 MESA"_s));
        QCOMPARE(d.Contatos(), QStringList{ u"JOAO"_s });

        // The same last-day rule at a month's end: request -800 is at 23:00 on the 30th. Its
        // customer has no contact and it has no items, so this also shows that the previous
        // request's details don't linger.
        d.Selecionar(QDate(2026, 11, 1), QDate(2026, 11, 30));
        QCOMPARE(columnText(d.TTBAssistencias(), u"ID_ASSISTENCIA"), u"-800"_s);
        d.SolicitacaoMudou();
        QCOMPARE(d.RazaoSocial(), u"SEM CONTATO"_s);
        QVERIFY(!d.TemItens());
        QVERIFY(d.Contatos().isEmpty());

        // No SolicitacaoMudou call follows here: closing the list must by itself empty the
        // customer's name and close the items.
        d.TTBAssistencias().close();
        QCOMPARE(d.RazaoSocial(), QString());
        QVERIFY(!d.TTBAssistenciasProdutos().isActive());
    }

    // A new request and its items take the branch's keys and markers; an
    // item picked again is changed, not added.
    void newRowsTakeTheirDefaults()
    {
        TAssistenciaDados &d = dados();
        novaSolicitacao(d, 100, QDateTime(QDate(2026, 12, 15), QTime()));
        DataSet &solicitacao = d.TTBAssistencias();
        // New keys are negative, like those of the fixture rows.
        QVERIFY(solicitacao.fieldByName(u"ID_ASSISTENCIA").asLargeInt() < 0);
        QStringList campos;
        for (QStringView campo : { u"CODEMP", u"CODFIL", u"CODREG", u"TRANSMITIDO", u"COPIAR", u"ID_COMP" })
            campos << solicitacao.fieldByName(campo).asString();
        QCOMPARE(campos.join(u'/'), u"1/1/7/N/S/4"_s);

        d.AbrirItens();
        // The first argument chooses between adding (false) and changing the current item (true).
        // The parent product and its colour come before the item's own, then quantity and reason;
        // the joined values below confirm it, with 030030003 in CODPRO and 010010001 in
        // CODPRO_PAI.
        d.GravarItem(false, u"010010001"_s, 3, u"030030003"_s, 3, 2, u"TROCAR"_s);
        DataSet &item = d.TTBAssistenciasProdutos();
        QVERIFY(item.fieldByName(u"ID_ASSISTENCIA_PRODUTO").asLargeInt() < 0);
        QCOMPARE(item.fieldByName(u"ID_ASSISTENCIA").value(), solicitacao.fieldByName(u"ID_ASSISTENCIA").value());
        campos.clear();
        for (QStringView campo :
             { u"CODEMP", u"CODPRO", u"CODPRO_PAI", u"TRANSMITIDO", u"ID_COMP", u"CODREG", u"QUANTIDADE", u"MOTIVO" })
            campos << item.fieldByName(campo).asString();
        QCOMPARE(campos.join(u'/'), u"1/030030003/010010001/N/4/7/2/TROCAR"_s);

        // Both searches share the parent and the colours and differ only in the item's product, so
        // the miss shows that the product takes part in the match. The hit comes last because the
        // change below applies to the item it finds.
        QVERIFY(!d.LocalizarItem(u"010010001"_s, 3, u"020020002"_s, 3));
        QVERIFY(d.LocalizarItem(u"010010001"_s, 3, u"030030003"_s, 3));
        d.GravarItem(true, u"010010001"_s, 3, u"030030003"_s, 3, 5, u"FALTA"_s);
        QCOMPARE(item.recordCount(), 1);
        QCOMPARE(item.fieldByName(u"QUANTIDADE").asFloat(), 5.0);
        QCOMPARE(item.fieldByName(u"MOTIVO").asString(), u"FALTA"_s);
    }

    void saveChecksThenCommits_data()
    {
        // An empty recusa means the save must succeed; otherwise it is the exact message expected.
        // Customer 555 is not in the fixture, so it is refused with a different message from a
        // missing customer.
        QTest::addColumn<QVariant>("codCli");
        QTest::addColumn<QVariant>("data");
        QTest::addColumn<QString>("recusa");

        const QVariant dia = QDateTime(QDate(2026, 12, 15), QTime());
        QTest::newRow("saved") << QVariant(100) << dia << QString();
        QTest::newRow("no customer") << QVariant() << dia << u"Cliente deve ser preenchido !"_s;
        QTest::newRow("not a customer") << QVariant(555) << dia << u"Cliente não Cadastrado !"_s;
        QTest::newRow("no date") << QVariant(100) << QVariant() << u"Data Assistência deve ser preenchida !"_s;
    }
    void saveChecksThenCommits()
    {
        QFETCH(QVariant, codCli);
        QFETCH(QVariant, data);
        QFETCH(QString, recusa);
        TAssistenciaDados &d = dados();
        QSignalSpy recusada(&d, &TAssistenciaDados::recusada);
        novaSolicitacao(d, codCli, data);
        d.AbrirItens();
        d.GravarItem(false, u"010010001"_s, 3, u"020020002"_s, 3, 1, u"TROCAR"_s);
        QVariant id;
        try {
            id = d.Salvar();
            // Reaching this line means nothing was thrown, so a row that expects a refusal fails
            // here. An unexpected exception in the "saved" row fails in the handler instead, as
            // its message is compared with an empty text.
            QVERIFY(recusa.isEmpty());
        } catch (const Exception &erro) {
            QCOMPARE(erro.message(), recusa);
        }
        // A refusal is reported twice with the same text, by the exception and by one recusada
        // signal; a successful save emits none.
        QCOMPARE(recusada.size(), recusa.isEmpty() ? 0 : 1);
        if (!recusa.isEmpty())
            QCOMPARE(recusada.first().first().toString(), recusa);
        // The fixture holds three requests and one item. A save adds one of each, giving 4 and 2,
        // while a refusal must leave 3 and 1, so the item can't be stored without its request.
        const int solicitacoes = recusa.isEmpty() ? 4 : 3;
        QCOMPARE(gravado(u"SELECT COUNT(*) FROM TBASSISTENCIAS"_s).toInt(), solicitacoes);
        QCOMPARE(gravado(u"SELECT COUNT(*) FROM TBASSISTENCIASPRODUTOS"_s).toInt(), recusa.isEmpty() ? 2 : 1);
        if (recusa.isEmpty())
            QCOMPARE(gravado(u"SELECT CODCLI FROM TBASSISTENCIAS WHERE ID_ASSISTENCIA = "_s + id.toString()), u"100"_s);
    }

    // An edited request is copied again; Cancel rolls back only the
    // requests' transaction.
    void editThenCancel()
    {
        TAssistenciaDados &d = dados();
        d.Selecionar(QDate(2026, 12, 1), QDate(2026, 12, 31));
        QVERIFY(d.TTBAssistencias().locate(u"ID_ASSISTENCIA", -900));
        d.TTBAssistencias().edit();
        d.TTBAssistencias().fieldByName(u"PEDIDO").setValue(77);
        // The fixture stores COPIAR as 'N' for this request, and the test sets just PEDIDO, so the
        // 'S' checked next comes from the object itself.
        d.TTBAssistencias().post();
        QCOMPARE(d.TTBAssistencias().fieldByName(u"COPIAR").asString(), u"S"_s);
        // Loads the items of -900, so that the record deleted next is its item -901.
        d.SolicitacaoMudou();
        d.TTBAssistenciasProdutos().deleteRecord();
        d.Cancelar();
        // PEDIDO is null in the fixture, and joining null with || gives null in SQL, hence the
        // COALESCE. "0N" means that neither the order number nor the copy marker was committed.
        QCOMPARE(gravado(u"SELECT COALESCE(PEDIDO, 0) || COPIAR FROM TBASSISTENCIAS WHERE ID_ASSISTENCIA = -900"_s),
                 u"0N"_s);
        // The list is still open after the cancel, without a new Selecionar, and shows the stored
        // values; the deleted item is back too.
        QVERIFY(d.TTBAssistencias().locate(u"ID_ASSISTENCIA", -900));
        QCOMPARE(d.TTBAssistencias().fieldByName(u"COPIAR").asString(), u"N"_s);
        QCOMPARE(d.TTBAssistenciasProdutos().recordCount(), 1);

        // This edit is not posted before Salvar, which must therefore store the pending change
        // itself. It returns the key of the saved request, and the marker becomes 'S' again.
        d.TTBAssistencias().edit();
        d.TTBAssistencias().fieldByName(u"PEDIDO").setValue(78);
        QCOMPARE(d.Salvar().toLongLong(), -900);
        QCOMPARE(gravado(u"SELECT PEDIDO || COPIAR FROM TBASSISTENCIAS WHERE ID_ASSISTENCIA = -900"_s), u"78S"_s);
    }

    // Removal takes the items, then the request, in one commit; a failure
    // leaves both and reads the request again.
    void removalIsWholeOrNothing()
    {
        m_db->run(u"CREATE EXCEPTION E_RECUSA_ASSISTENCIA 'recusada'"_s);
        // The trigger refuses the request's deletion only while the session variable is '1'. An
        // unset variable reads as null, so the condition doesn't hold and deletions pass.
        m_db->run(u"CREATE TRIGGER T_RECUSA_ASSISTENCIA FOR TBASSISTENCIAS BEFORE DELETE AS BEGIN "
                  "IF (RDB$GET_CONTEXT('USER_SESSION', 'RECUSAR') = '1') THEN EXCEPTION E_RECUSA_ASSISTENCIA; END"_s);
        TAssistenciaDados &d = dados();
        d.Selecionar(QDate(2026, 12, 1), QDate(2026, 12, 31));
        QVERIFY(d.TTBAssistencias().locate(u"ID_ASSISTENCIA", -900));
        d.SolicitacaoMudou();
        {
            // USER_SESSION variables belong to a connection, so the value is set through the
            // object's own transaction for its deletion to see it. The fetch makes the server
            // evaluate the function, and the block ends the statement before Remover runs.
            FbStatement recusar(d.Transacao(),
                                u"SELECT RDB$SET_CONTEXT('USER_SESSION', 'RECUSAR', '1') FROM RDB$DATABASE"_s);
            recusar.open();
            recusar.fetch();
        }
        // The items go first, so by the time the trigger fires the item has already been deleted
        // within the transaction. Finding it in both the table and the dataset shows that the
        // deletion was undone.
        QVERIFY_THROWS_EXCEPTION(Exception, d.Remover());
        QCOMPARE(gravado(u"SELECT COUNT(*) FROM TBASSISTENCIASPRODUTOS"_s).toInt(), 1);
        QCOMPARE(d.TTBAssistenciasProdutos().recordCount(), 1);
        {
            // The variable outlives a rollback, so it has to be switched off explicitly before
            // trying again.
            FbStatement aceitar(d.Transacao(),
                                u"SELECT RDB$SET_CONTEXT('USER_SESSION', 'RECUSAR', '0') FROM RDB$DATABASE"_s);
            aceitar.open();
            aceitar.fetch();
        }
        QVERIFY(d.TTBAssistencias().locate(u"ID_ASSISTENCIA", -900));
        d.SolicitacaoMudou();
        d.Remover();
        // Of the three fixture requests, only -800 and -700 remain, so the removal didn't touch
        // its neighbours.
        QCOMPARE(gravado(u"SELECT COUNT(*) FROM TBASSISTENCIASPRODUTOS"_s).toInt(), 0);
        QCOMPARE(gravado(u"SELECT COUNT(*) FROM TBASSISTENCIAS WHERE ID_ASSISTENCIA = -900"_s).toInt(), 0);
        QCOMPARE(gravado(u"SELECT COUNT(*) FROM TBASSISTENCIAS"_s).toInt(), 2);
    }
};

// Supplies main() for the test program. The generated moc source is included after it because the
// Q_OBJECT class is declared in a source file rather than a header.
QTEST_MAIN(tst_AssistenciaDados)
#include "tst_assistenciadados.moc"
